#pragma once
// The dash picker: a palette button whose white face shows a sample line in the whole dash byte
// (its style in bits 0 to 3, its doubling, halving and rounding flags above), and its pop-up of
// the sixteen styles in two columns. The picker changes the style bits only; the flags stay.
#include "platform/win32/types.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr UINT kDashPaletteTitle = 4295;
inline constexpr UINT kDashOtherTip = 4234;

class CDashStylePalette : public CPaletteMenu {
 public:
  // Mode 0: the sixteen styles. Any other (the drawing tool bar): a wide "その他..." cell under them.
  void BuildItems(int mode) override;
  // *selection is a whole dash byte (or -1): its flags come back with the chosen style; a choice
  // of the other cell answers 16 and leaves style 0.
  int TrackPopup(CWnd* owner, POINT* at, int* selection) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;
  // A line in the dash byte, one pixel wide in colour 1 of the current canvas's document;
  // nothing without a current canvas or its colours.
  void DrawDashSample(HDC dc, int value, const RECT& rect);

  int OtherCell() const { return otherCell_; }

 private:
  int otherCell_ = 16;
};

class CDashStyleButton : public CPaletteButton {
 public:
  CPaletteMenu* GetPalette() override { return &palette_; }
  // Style into the selection, the whole value kept as the dash value.
  int SetSelection(int value) override;
  BOOL DropDown(int mouseButton) override;
  void DrawFace(HDC dc, const RECT& face) override;

  int DashValue() const { return dashValue_; }
  CDashStylePalette& Palette() { return palette_; }

 private:
  CDashStylePalette palette_;
  int dashValue_ = 0;
};
