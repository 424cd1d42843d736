#pragma once
// The line width picker: the eight standard widths (none to five points) and an item for any
// other width, which the lines page types in itself.
#include <cstdint>

#include "platform/win32/types.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr int kLineWidthCustomItem = 8;

class CLineWidthPalette : public CPaletteMenu {
 public:
  void BuildItems(int mode) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;

  // Width in 1/256 point of a standard item; for any other index the width carried in its high
  // 16 bits, or one point without one.
  static int32_t WidthFromIndex(int32_t index);
  // The standard item of a width, the custom item for any other; a hundredth rounds toward
  // zero, so the mixed width -1 reads as item 0.
  static int IndexFromWidth(int32_t width);
};

// A width sample, or the custom item's label, centred in rect.
void DrawLineWidthItem(CPaletteMenu& palette, HDC dc, int index, const RECT& rect);

class CLineWidthButton : public CPaletteButton {
 public:
  CPaletteMenu* GetPalette() override { return &palette_; }
  void DrawFace(HDC dc, const RECT& face) override;
  CLineWidthPalette& Palette() { return palette_; }

 private:
  CLineWidthPalette palette_;
};
