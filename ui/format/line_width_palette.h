#pragma once
// The line width picker: "none", seven widths from a quarter point to five points, and a last
// item for any other width, which the lines page types in itself.
#include <cstdint>

#include "platform/win32/types.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr int kLineWidthCustomItem = 8;

class CLineWidthPalette : public CPaletteMenu {
 public:
  // Nine cells of 100 by 20 in one column, the last one after a gap; variant 0 names the last
  // item "指定", any other "その他...".
  void BuildItems(int mode) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;
  // A cancel leaves *selection as the caller had it.
  int TrackPopup(CWnd* owner, POINT* at, int* selection) override;

  // The width in 1/256 point of an item: the low word picks items 0 to 7; any other low word
  // gives the high word when there is one, else one point.
  static int32_t IndexToWidth(UINT value);
  // The item of a width; every width but the seven standard ones (and none) is the last item.
  static int WidthToIndex(int32_t width);
};

// Item `index` of the palette's list drawn in rect: items 0 and 8 their label centred, the
// widths their label at the left and a line of their thickness.
void DrawLineWidthItem(CPaletteMenu& palette, HDC dc, int index, const RECT& rect);

class CLineWidthButton : public CPaletteButton {
 public:
  CPaletteMenu* GetPalette() override { return &palette_; }
  // A white face with the current item, except the last item, which leaves it white.
  void DrawFace(HDC dc, const RECT& face) override;
  CLineWidthPalette& Palette() { return palette_; }

 private:
  CLineWidthPalette palette_;
};
