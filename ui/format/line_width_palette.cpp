#include "ui/format/line_width_palette.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ui/format/pattern_palette.h"

namespace {

constexpr int32_t kStandardWidths[8] = {0, 64, 128, 256, 512, 768, 1024, 1280};
constexpr int32_t kStandardHundredths[8] = {0, 25, 50, 100, 200, 300, 400, 500};
const std::vector<UINT> kWidthGroups{8, 0x10009};

}  // namespace

void CLineWidthPalette::BuildItems(int mode) {
  SetBuildMode(mode);
  PaletteLayout layout;
  layout.count = 9;
  layout.columns = 1;
  layout.cellSize = SIZE{80, 16};
  layout.boundaries = &kWidthGroups;
  Layout(layout);
}

int32_t CLineWidthPalette::WidthFromIndex(int32_t index) {
  if (index >= 0 && index < 8) return kStandardWidths[index];
  const int32_t carried = int32_t(uint32_t(index) >> 16);
  return carried ? carried : 256;
}

int CLineWidthPalette::IndexFromWidth(int32_t width) {
  const int32_t hundredths = width * 100 / 256;
  for (int i = 0; i < 8; ++i)
    if (hundredths == kStandardHundredths[i]) return i;
  return kLineWidthCustomItem;
}

void CLineWidthPalette::DrawCell(HDC dc, int index, const RECT& inner) { DrawLineWidthItem(*this, dc, index, inner); }

void DrawLineWidthItem(CPaletteMenu& palette, HDC dc, int index, const RECT& rect) {
  if (!dc || index < 0) return;
  if (index >= kLineWidthCustomItem) {
    DrawPaletteTextCell(palette, dc, rect, QStringLiteral("指定"));
    return;
  }
  const int32_t width = CLineWidthPalette::WidthFromIndex(index);
  if (width == 0) return;  // no line
  // A pixel a point, at least one.
  const int thickness = std::max(1, int(width / 256));
  const int top = (rect.top + rect.bottom - thickness) / 2;
  pwpalette::FillSolidRect(dc, RECT{rect.left + 6, top, rect.right - 6, top + thickness}, RGB(0, 0, 0));
}

void CLineWidthButton::DrawFace(HDC dc, const RECT& face) {
  pwpalette::FillSolidRect(dc, face, RGB(255, 255, 255));
  DrawLineWidthItem(palette_, dc, GetSelection(), face);
}
