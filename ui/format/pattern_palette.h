#pragma once
// The pattern picker: a palette button whose face shows the current pattern number in the
// object's colours, and its pop-up of the 63 patterns it offers (1 to 63; 64 is not offered),
// three named text cells over ten rows of six swatches.
#include <QString>

#include "platform/win32/types.h"
#include "toolbox/quickdraw.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr UINT kPatternPaletteTitle = 4227;

class CPatternPalette : public CPaletteMenu {
 public:
  CPatternPalette() = default;
  ~CPatternPalette() override;

  void BuildItems(int mode) override;
  // *selection is a pattern number on both sides: 0 comes back when nothing was chosen.
  int TrackPopup(CWnd* owner, POINT* at, int* selection) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;

  GrafPtr Port() const { return port_; }
  int FirstPatternCell() const { return firstPatternCell_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  GrafPtr port_ = nullptr;
  int firstPatternCell_ = 3;
  int patternCount_ = 63;
};

// The label of a text cell (its tip up to the first line feed) centred in the palette font.
void DrawPaletteTextCell(CPaletteMenu& palette, HDC dc, const RECT& inner, const QString& tip);

class CPatternButton : public CPaletteButton {
 public:
  CPatternButton() = default;
  ~CPatternButton() override;

  CPaletteMenu* GetPalette() override { return &palette_; }
  void DrawFace(HDC dc, const RECT& face) override;
  int SetSelection(int pattern) override;
  // Colour indices of the document colour set the face is drawn in.
  void SetPatternColor(int colourIndex, BOOL foreground);
  void SetPatternTransparency(int percent);

  CPatternPalette& Palette() { return palette_; }
  int ForeColor() const { return foreColor_; }
  int BackColor() const { return backColor_; }
  uint8_t Alpha() const { return alpha_; }
  GrafPtr Port() const { return port_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakePort();
  void Invalidate();

  CPatternPalette palette_;
  GrafPtr port_ = nullptr;
  int foreColor_ = 1;
  int backColor_ = 0;
  uint8_t alpha_ = 255;
};
