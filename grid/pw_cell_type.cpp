/*
 * Paints one data sheet cell in layers: background over the whole rectangle, then borders, then
 * text inside what the borders leave. OnDraw settles which PWWinCell supplies the borders, the
 * stored one or the column default, and DrawCellBorder turns its flag bits into lines and shrinks
 * the inner rectangle by their width. SidePen picks a line's pen, falling back on the grey one
 * this object owns.
 */
#include "grid/pw_cell_type.h"

#include "grid/grid_ctl.h"
#include "grid/kit_data_source.h"
#include "grid/win_cell.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The cell's pen bytes are kept top, right, left, bottom.
constexpr int kPenSlot[4] = {2, 0, 1, 3};

}  // namespace

CPWCellType::CPWCellType(PWGridCtl* grid)
    : m_gridCtl(grid), m_gridLinePen(CreatePen(PS_SOLID, 1, kGridLineGrey)) {}

CPWCellType::~CPWCellType() {
  if (m_gridLinePen) DeleteObject(m_gridLinePen);
}

const char16_t* CPWCellType::GetName() { return u"Plotwell Cell Type"; }

const CUGID* CPWCellType::GetUGID() {
  static const CUGID id{0x78A705C1, 0xF3E9, 0x11D0, {0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x30}};
  return &id;
}

// The pen is borrowed and the caller must not delete it. The fallback applies when the cell sets
// no border property, names no pen, or names an id for which the grid has none.
HPEN CPWCellType::SidePen(PWWinCell* cell, int side) const {
  if (cell && m_gridCtl && cell->IsPropertySet(UGCELL_BORDER_SET)) {
    const int id = cell->GetBorderPenId(kPenSlot[side]);
    if (id != kWinCellNoPen)
      if (HPEN pen = m_gridCtl->GetGridPen(id)) return pen;
  }
  return m_gridLinePen;
}

void CPWCellType::OnDraw(HDC dc, RECT* rect, int col, int32_t row, CUGCell* cell, int selected,
                         int current) {
  if (!dc || !rect || !cell || !m_gridCtl) return;
  CUGGridInfo* gi = m_gridCtl->m_GI;
  if (!gi) return;
  // 1.
  bool stored = false;
  if (CUGDataSource* ds = gi->ColDataSource(col)) {
    CUGCell probe;
    // Only the result counts; the probe's content is not used. The data source takes the
    // translated column, the grid's lookups below the untranslated one.
    stored = ds->GetCell(gi->TranslateCol(col), row, &probe) == UG_SUCCESS;
  }
  // 2, 3.
  const bool sheetPosition = col >= 0 && row >= -1;
  PWWinCell* winCell = nullptr;
  // Row -1, the top heading, counts as a sheet position and asks for its grid cell directly; an
  // unstored row from 0 up takes the column default. If the lookup gives no cell, nothing is
  // painted, not even the background.
  if (sheetPosition) {
    if (stored || row < 0) winCell = m_gridCtl->GetGridCell(col, row);
    else m_gridCtl->GetColumnDefaultCell(m_gridCtl->GetCurrentSheetIndex(), col, &winCell);
    if (!winCell) return;
  }
  // 4.
  HPALETTE oldPalette = 0;
  if (HPALETTE palette = m_gridCtl->GetPalette()) {
    oldPalette = SelectPalette(dc, palette, TRUE);
    RealizePalette(dc);
  }
  // 5.
  const HBRUSH back = CreateSolidBrush(cell->GetBackColor());
  FillRect(dc, rect, back);
  DeleteObject(back);
  // 6. The store answers the overflow query with -1: text never spills into this cell.
  if (CanOverLap(cell) && (!cell->IsPropertySet(UGCELL_TEXT_SET) || cell->GetTextLength() == 0))
    if (CUGDataSource* ds = gi->m_defDataSource) {
      int from = col;
      ds->GetPrevNonBlankCol(&from, row);
    }
  // 7.
  RECT inner = *rect;
  if (sheetPosition) DrawCellBorder(dc, rect, &inner, winCell);
  else DrawBorder(dc, rect, &inner, cell);
  // 8.
  DrawText(dc, &inner, 0, col, row, cell, selected, current);
  if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
}

void CPWCellType::DrawCellBorder(HDC dc, const RECT* rect, RECT* innerRect, PWWinCell* winCell) {
  if (!rect) return;
  const RECT r = *rect;
  // 1. Grid lines are on for every sheet.
  bool gridLines = true;
  // 2.
  const uint32_t flags = winCell ? uint32_t(winCell->GetBorders()) : 0;
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  // A raised or recessed cell gets its edge from the frame, so the default grid lines are dropped;
  // thin lines its flags ask for are still drawn.
  if (flags & (kCellBorderRaised | kCellBorderRecessed)) gridLines = false;
  // 3.
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  auto lined = [flags](int side) { return (flags & (kCellBorderThin[side] | kCellBorderMarks[side])) != 0; };
  auto unlined = [flags](int side) { return (flags & kCellBorderNone[side]) != 0; };
  // 4.
  const bool anyThin = (flags & 0xF) || (flags & 0xFF0000);
  if (anyThin || gridLines) {
    if (lined(0) && !unlined(0)) {
      SelectObject(dc, SidePen(winCell, 0));
      Line(dc, r.left, r.top, r.left, r.bottom);
      insetLeft = 1;
    }
    if (lined(1) && !unlined(1)) {
      SelectObject(dc, SidePen(winCell, 1));
      Line(dc, r.left, r.top, r.right, r.top);
      insetTop = 1;
    }
    // Right and bottom are drawn for the plain grid too, left and top only when flagged, so
    // neighbours do not double a grid line. Flags 0x1 in a rectangle 0,0,50,20 give a left line at
    // x 0, grid lines at x 49 and y 19, and an inner rectangle of 1,0,49,19.
    if ((lined(2) || gridLines) && !unlined(2)) {
      SelectObject(dc, lined(2) ? SidePen(winCell, 2) : m_gridLinePen);
      Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
      insetRight = -1;
    }
    if ((lined(3) || gridLines) && !unlined(3)) {
      SelectObject(dc, lined(3) ? SidePen(winCell, 3) : m_gridLinePen);
      Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
      insetBottom = -1;
    }
  }
  // 5, 6. Two or three lines one pixel apart, inward from each marked side.
  auto sideLines = [&](const uint32_t* bits, int count) {
    if (flags & bits[0]) {
      SelectObject(dc, SidePen(winCell, 0));
      for (int i = 0; i < count; ++i) Line(dc, r.left + i, r.top, r.left + i, r.bottom);
      insetLeft = count;
    }
    if (flags & bits[1]) {
      SelectObject(dc, SidePen(winCell, 1));
      for (int i = 0; i < count; ++i) Line(dc, r.left, r.top + i, r.right, r.top + i);
      insetTop = count;
    }
    if (flags & bits[2]) {
      SelectObject(dc, SidePen(winCell, 2));
      for (int i = 0; i < count; ++i) Line(dc, r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
      insetRight = -count;
    }
    if (flags & bits[3]) {
      SelectObject(dc, SidePen(winCell, 3));
      for (int i = 0; i < count; ++i) Line(dc, r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
      insetBottom = -count;
    }
  };
  // Thick follows medium, so a side with both flags ends with an inset of 3: insets are assigned,
  // not added. The no-line bits do not hold these lines back.
  sideLines(kCellBorderMedium, 2);
  sideLines(kCellBorderThick, 3);
  // 7, 8.
  auto frame = [&](COLORREF upperLeft, COLORREF lowerRight) {
    const HPEN first = CreatePen(PS_SOLID, 1, upperLeft);
    const HPEN second = CreatePen(PS_SOLID, 1, lowerRight);
    for (int i = 0; i < kFrameWidth; ++i) {
      // LineTo leaves out its end pixel, so at the top right and bottom left corners each pen
      // starts on the pixel where the other stops short.
      SelectObject(dc, first);
      MoveToEx(dc, r.left + i, r.bottom - i - 1, nullptr);
      LineTo(dc, r.left + i, r.top + i);
      LineTo(dc, r.right - i - 1, r.top + i);
      SelectObject(dc, second);
      MoveToEx(dc, r.right - i - 1, r.top + i, nullptr);
      LineTo(dc, r.right - i - 1, r.bottom - i - 1);
      LineTo(dc, r.left + i, r.bottom - i - 1);
    }
    // A pen still selected into a device context must not be deleted, so the stock pen goes in
    // first.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    DeleteObject(first);
    DeleteObject(second);
    insetLeft = insetTop = kFrameWidth;
    insetRight = insetBottom = -kFrameWidth;
  };
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  if (flags & kCellBorderRecessed) frame(shadow, highlight);
  if (flags & kCellBorderRaised) frame(highlight, shadow);
  // 9.
  if (innerRect)
    *innerRect = RECT{r.left + insetLeft, r.top + insetTop, r.right + insetRight, r.bottom + insetBottom};
  SelectObject(dc, oldPen);
}
