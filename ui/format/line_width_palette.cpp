/*
 * Lists line widths in one column and converts between item numbers and widths in 1/256 point.
 * BuildItems lays out nine cells whose tips double as labels, and DrawLineWidthItem draws from
 * those tips for both the list and the button's face. While the item list is empty, neither shows
 * an item.
 */
#include "ui/format/line_width_palette.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/resources/string_table.h"

namespace {

// The item number indexes both tables, so their entries must stay in step: item 1 is 64/256 point,
// which is 25 hundredths.
constexpr int32_t kStandardWidths[8] = {0, 64, 128, 256, 512, 768, 1024, 1280};
constexpr int32_t kStandardHundredths[8] = {0, 25, 50, 100, 200, 300, 400, 500};
// The gap before the last item.
const std::vector<UINT> kWidthGroups{8, 0x10009};
const std::vector<UINT> kTipsVariant0{4294, 4235, 4236, 4237, 4238, 4239, 4240, 4241, 4243};
const std::vector<UINT> kTipsOther{4294, 4235, 4236, 4237, 4238, 4239, 4240, 4241, 4242};
constexpr int32_t kTitleId = 4219;

std::u16string LabelOf(const QString& text) {
  const qsizetype feed = text.indexOf(QLatin1Char('\n'));
  return (feed < 0 ? text : text.left(feed)).toStdU16String();
}

const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

}  // namespace

void CLineWidthPalette::BuildItems(int mode) {
  SetBuildMode(mode);
  PaletteLayout layout;
  layout.count = 9;
  layout.columns = 1;
  layout.cellSize = SIZE{100, 20};
  layout.boundaries = &kWidthGroups;
  layout.tipIds = mode == 0 ? &kTipsVariant0 : &kTipsOther;
  Layout(layout);
  if (const auto title = pwresources::LoadStringResource(kTitleId)) SetTitle(*title);
}

int CLineWidthPalette::TrackPopup(CWnd* owner, POINT* at, int* selection) {
  int copy = selection ? *selection : -1;
  const int result = CPaletteMenu::TrackPopup(owner, at, &copy);
  if (result >= 0 && selection) *selection = copy;
  return result;
}

// For example 0x01800008 has low word 8, so the high word 0x180 = 384 is the width, 1.5 points.
int32_t CLineWidthPalette::IndexToWidth(UINT value) {
  const UINT low = value & 0xFFFF;
  if (low < 8) return kStandardWidths[low];
  return value >= 0x10000 ? int32_t(value >> 16) : 256;
}

// The division drops the remainder, so a near width also matches: 66 gives 6600 / 256 = 25 and is
// item 1, while 67 gives 26 and is the last item.
int CLineWidthPalette::WidthToIndex(int32_t width) {
  const int32_t hundredths = width * 100 / 256;
  for (int i = 0; i < 8; ++i)
    if (hundredths == kStandardHundredths[i]) return i;
  return kLineWidthCustomItem;
}

void CLineWidthPalette::DrawCell(HDC dc, int index, const RECT& inner) { DrawLineWidthItem(*this, dc, index, inner); }

void DrawLineWidthItem(CPaletteMenu& palette, HDC dc, int index, const RECT& cell) {
  const auto& items = palette.Items();
  if (!dc || index < 0 || index > kLineWidthCustomItem || size_t(index) >= items.size()) return;
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const HGDIOBJ oldFont = SelectObject(dc, palette.GetPaletteFont());
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const std::u16string label = LabelOf(items[size_t(index)].tip);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, W(label), int(label.size()), &size);
  const int textY = cell.top + (cell.bottom - cell.top - size.cy) / 2;
  if (index == 0 || index == kLineWidthCustomItem) {
    TextOutW(dc, cell.left + (cell.right - cell.left - size.cx) / 2, textY, W(label), int(label.size()));
  } else {
    TextOutW(dc, cell.left + 4, textY, W(label), int(label.size()));
    // The first width's label sets where the lines start, so they share a left edge whatever the
    // length of their own labels.
    SIZE column{0, 0};
    if (items.size() > 1) {
      const std::u16string first = LabelOf(items[1].tip);
      GetTextExtentPoint32W(dc, W(first), int(first.size()), &column);
    }
    // Items 1 to 3 are one pixel thick, then one more per item: 4 gives 2 and 7 gives 5.
    const int thickness = index <= 3 ? 1 : index - 2;
    const int top = cell.top + (cell.bottom - cell.top) / 2 - thickness / 2;
    for (int i = 0; i < thickness; ++i) {
      MoveToEx(dc, cell.left + column.cx + 8, top + i, nullptr);
      LineTo(dc, cell.right - 8, top + i);
    }
  }
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
}

void CLineWidthButton::DrawFace(HDC dc, const RECT& face) {
  pwpalette::FillSolidRect(dc, face, RGB(255, 255, 255));
  // Only the low word names the item, as the high word can carry a custom width: 0x01800008
  // becomes 8 and the face stays white.
  if (int16_t(GetSelection()) != kLineWidthCustomItem) DrawLineWidthItem(palette_, dc, GetSelection(), face);
}
