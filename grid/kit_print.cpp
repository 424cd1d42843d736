// The grid kit's printing: a range of the current sheet laid out in pages for a printer and
// drawn page by page through the cells' own cell types.
#include <algorithm>
#include <cmath>

#include "grid/kit_cell.h"
#include "grid/kit_control.h"
#include "grid/kit_grid_info.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/cdc.h"
#include "platform/screen/screen.h"

namespace {

// The floor of 1 keeps Scale, which divides by this value, from dividing by zero.
int ScreenDpiX() { return std::max(1, pwscreen::Screen().logPixelsX); }
int ScreenDpiY() { return std::max(1, pwscreen::Screen().logPixelsY); }

// Screen pixels to printer pixels.
int Scale(int value, int dpi, int screenDpi) { return int((int64_t(value) * dpi + screenDpi / 2) / screenDpi); }

// Rounds to the nearest pixel: 10 mm at 600 dpi is 236.2, so 236.
int MillimetresToPixels(int mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

// Splits first..last into bands that each fit in room; a band holds at least one item, so an item
// wider than the room gets a page of its own.
template <typename Index, typename SizeOf>
std::vector<Index> Bands(Index first, Index last, int room, SizeOf sizeOf) {
  std::vector<Index> bands;
  int used = 0;
  for (Index i = first; i <= last; ++i) {
    const int size = sizeOf(i);
    // The used > 0 test keeps an oversized item in a band that so far holds only items of size 0.
    // With room 100 and sizes 40, 50, 30, 120, 10 from index 0, the bands start at 0, 2, 3 and 4.
    if (bands.empty() || (used > 0 && used + size > room)) {
      bands.push_back(i);
      used = 0;
    }
    used += size;
  }
  return bands;
}

void DrawCell(CUGCtrl* ctrl, HDC dc, const RECT& rect, int col, int32_t row, CUGCell* cell) {
  // One cell object serves a whole page, so whatever the previous cell left in it must go first.
  cell->ClearAll();
  if (ctrl->GetCell(col, row, cell) != UG_SUCCESS) return;
  CUGCellType* type = ctrl->GetCellType(cell->GetCellType());
  // A type index that names nothing in the list falls back to type 0; if that is missing too, the
  // cell stays unpainted.
  if (!type) type = ctrl->GetCellType(0);
  // OnDraw takes a writable rectangle, so it gets a copy.
  RECT r = rect;
  // The two FALSE values are selected and current: the screen's selection and current cell do not
  // show on paper.
  if (type) type->OnDraw(dc, &r, col, row, cell, FALSE, FALSE);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

int CUGCtrl::PrintSetOption(int option, long value) {
  switch (option) {
    case UG_PRINT_TOPHEADING: m_printTopHeading = value != 0; return UG_SUCCESS;
    case UG_PRINT_SIDEHEADING: m_printSideHeading = value != 0; return UG_SUCCESS;
    case UG_PRINT_LEFTMARGIN:
    case UG_PRINT_TOPMARGIN:
    case UG_PRINT_RIGHTMARGIN:
    case UG_PRINT_BOTTOMMARGIN:
      // Margins are whole millimetres, held within 0 to 1000. The subtraction needs the four
      // option codes to be consecutive, in the order left, top, right, bottom, because the layout
      // reads entries 0 and 2 across and 1 and 3 down.
      m_printMargins[option - UG_PRINT_LEFTMARGIN] = int(std::clamp<long>(value, 0, 1000));
      return UG_SUCCESS;
    case UG_PRINT_FRAME: m_printFrame = value != 0; return UG_SUCCESS;
    default: return UG_ERROR;
  }
}

int CUGCtrl::PrintGetOption(int option, long* value) const {
  long v = 0;
  switch (option) {
    case UG_PRINT_TOPHEADING: v = m_printTopHeading; break;
    case UG_PRINT_SIDEHEADING: v = m_printSideHeading; break;
    case UG_PRINT_LEFTMARGIN:
    case UG_PRINT_TOPMARGIN:
    case UG_PRINT_RIGHTMARGIN:
    case UG_PRINT_BOTTOMMARGIN: v = m_printMargins[option - UG_PRINT_LEFTMARGIN]; break;
    case UG_PRINT_FRAME: v = m_printFrame; break;
    default: return UG_ERROR;
  }
  // A null value is accepted, and an unknown option returns earlier with the output unchanged.
  if (value) *value = v;
  return UG_SUCCESS;
}

CUGPrintLayout CUGCtrl::LayoutPrintRange(int dpiX, int dpiY, int pageWidth, int pageHeight, int startCol,
                                         int32_t startRow, int endCol, int32_t endRow) const {
  CUGPrintLayout layout;
  layout.dpiX = dpiX;
  layout.dpiY = dpiY;
  const CUGGridInfo* gi = m_GI;
  if (!gi || dpiX <= 0 || dpiY <= 0) return layout;
  // The range is cut to the cells of the sheet, so heading numbers (negative) become 0. On a sheet
  // without columns or rows the end becomes -1, and the layout returns without bands.
  startCol = std::max(startCol, 0);
  startRow = std::max<int32_t>(startRow, 0);
  endCol = std::min(endCol, gi->m_numberCols - 1);
  endRow = std::min<int32_t>(endRow, gi->m_numberRows - 1);
  if (endCol < startCol || endRow < startRow) return layout;
  layout.startCol = startCol;
  layout.endCol = endCol;
  layout.startRow = startRow;
  layout.endRow = endRow;
  const int sx = ScreenDpiX(), sy = ScreenDpiY();
  int width = pageWidth - MillimetresToPixels(m_printMargins[0], dpiX) - MillimetresToPixels(m_printMargins[2], dpiX);
  int height = pageHeight - MillimetresToPixels(m_printMargins[1], dpiY) - MillimetresToPixels(m_printMargins[3], dpiY);
  // Headings are repeated on every page, so their size comes off the room of each one.
  if (m_printSideHeading) width -= Scale(gi->m_sideHdgWidth, dpiX, sx);
  if (m_printTopHeading) height -= Scale(gi->m_topHdgHeight, dpiY, sy);
  layout.colBands = Bands(startCol, endCol, width, [&](int c) { return Scale(gi->ColWidth(c), dpiX, sx); });
  if (gi->m_uniformRowHeightFlag || gi->m_rowHeights.empty()) {
    // One height for every row: the bands are equal and need no walk over the rows.
    const int h = std::max(1, Scale(gi->m_defRowHeight, dpiY, sy));
    // At least one row goes on a page, even when margins and headings leave no room. With height
    // 1000 and h 125 there are 8 rows a page, so rows 0 to 19 give bands at 0, 8 and 16.
    const int32_t perPage = std::max(1, height / h);
    for (int32_t r = startRow; r <= endRow; r += perPage) layout.rowBands.push_back(r);
  } else {
    layout.rowBands = Bands(startRow, endRow, height, [&](int32_t r) { return Scale(gi->RowHeight(r), dpiY, sy); });
  }
  return layout;
}

int CUGCtrl::PrintInit(CDC* dc, CPrintDialog*, int startCol, int32_t startRow, int endCol, int32_t endRow) {
  // The old layout is dropped first, so a call without a usable dc does not leave an earlier job's
  // bands behind.
  m_printLayout = CUGPrintLayout();
  if (!dc || !dc->m_hDC) return 0;
  const HDC h = dc->m_hDC;
  // HORZRES and VERTRES give the printable area in printer pixels, so the margins count from its
  // edges, not from those of the paper.
  m_printLayout = LayoutPrintRange(GetDeviceCaps(h, LOGPIXELSX), GetDeviceCaps(h, LOGPIXELSY),
                                   GetDeviceCaps(h, HORZRES), GetDeviceCaps(h, VERTRES), startCol, startRow,
                                   endCol, endRow);
  return m_printLayout.PageCount();
}

// Needs the layout that PrintInit stored. Widths, heights, margins and heading options are read
// again here, so they must not change between PrintInit and the last page, or the drawing no
// longer matches the bands.
int CUGCtrl::PrintPage(CDC* dc, int pageNum) {
  const CUGPrintLayout& layout = m_printLayout;
  CUGGridInfo* gi = m_GI;
  if (!dc || !dc->m_hDC || !gi || pageNum < 1 || pageNum > layout.PageCount()) return UG_ERROR;
  const HDC h = dc->m_hDC;
  const int rowBandCount = int(layout.rowBands.size());
  // Pages run down all row bands before moving to the next column band. With 3 row bands, page 5
  // gives across 1 and down 1: the second column band and the second row band.
  const size_t across = size_t((pageNum - 1) / rowBandCount), down = size_t((pageNum - 1) % rowBandCount);
  const int c0 = layout.colBands[across];
  // A band ends just before the next one starts; the last runs to the end of the range.
  const int c1 = across + 1 < layout.colBands.size() ? layout.colBands[across + 1] - 1 : layout.endCol;
  const int32_t r0 = layout.rowBands[down];
  const int32_t r1 = down + 1 < layout.rowBands.size() ? layout.rowBands[down + 1] - 1 : layout.endRow;

  // The page is drawn in screen pixels scaled to the printer, so that the cells' fonts and pens
  // keep their screen sizes on paper.
  const int saved = SaveDC(h);
  // The mode must be set before the extents, which GDI ignores in its fixed-scale modes.
  SetMapMode(h, MM_ANISOTROPIC);
  SetWindowExtEx(h, ScreenDpiX(), ScreenDpiY(), nullptr);
  SetViewportExtEx(h, layout.dpiX, layout.dpiY, nullptr);
  // The viewport origin is in printer pixels, hence the printer's dpi; after it, logical 0, 0 is
  // the inner corner of the margins.
  SetViewportOrgEx(h, MillimetresToPixels(m_printMargins[0], layout.dpiX),
                   MillimetresToPixels(m_printMargins[1], layout.dpiY), nullptr);

  const int left = m_printSideHeading ? gi->m_sideHdgWidth : 0;
  const int top = m_printTopHeading ? gi->m_topHdgHeight : 0;
  // Holds edges, one more than there are columns: left 30 and two widths of 75 give 30, 105, 180.
  // Neighbours share an edge, so no gaps arise.
  std::vector<int> xs{left};
  for (int c = c0; c <= c1; ++c) xs.push_back(xs.back() + gi->ColWidth(c));
  std::vector<int> ys{top};
  for (int32_t r = r0; r <= r1; ++r) ys.push_back(ys.back() + gi->RowHeight(r));

  CUGCell cell;
  if (m_printTopHeading)
    for (int c = c0; c <= c1; ++c) {
      // Heading rows stack upwards from the cells, so y starts at their top edge and shrinks. With
      // top 35 and heights 20 and 15, row -1 takes 15 to 35 and row -2 takes 0 to 15.
      int y = top;
      for (int32_t r = -1; r >= -gi->m_numberTopHdgRows; --r) {
        const int rh = gi->RowHeight(r);
        DrawCell(this, h, RECT{xs[size_t(c - c0)], y - rh, xs[size_t(c - c0 + 1)], y}, c, r, &cell);
        y -= rh;
      }
    }
  if (m_printSideHeading)
    for (int32_t r = r0; r <= r1; ++r) {
      // Works the same way leftwards: column -1 touches the cells.
      int x = left;
      for (int c = -1; c >= -gi->m_numberSideHdgCols; --c) {
        const int cw = gi->ColWidth(c);
        DrawCell(this, h, RECT{x - cw, ys[size_t(r - r0)], x, ys[size_t(r - r0 + 1)]}, c, r, &cell);
        x -= cw;
      }
    }
  // The corner is painted as a single rectangle, however many heading rows and columns meet there.
  if (m_printTopHeading && m_printSideHeading) {
    cell.ClearAll();
    GetHeadingDefault(&cell);
    RECT corner{0, 0, left, top};
    if (CUGCellType* type = GetCellType(0)) type->OnDraw(h, &corner, -1, -1, &cell, FALSE, FALSE);
  }
  for (int32_t r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      DrawCell(this, h, RECT{xs[size_t(c - c0)], ys[size_t(r - r0)], xs[size_t(c - c0 + 1)], ys[size_t(r - r0 + 1)]},
               c, r, &cell);

  if (m_printFrame) {
    // Hairlines of the printer, round every printed cell and heading.
    const HPEN pen = CreatePen(PS_SOLID, 0, 0x000000);
    const HGDIOBJ oldPen = SelectObject(h, pen);
    const int right = xs.back(), bottom = ys.back();
    for (int x : xs) Line(h, x, 0, x, bottom);
    for (int y : ys) Line(h, 0, y, right, y);
    // The edge lists begin at the cells, so with headings the outer line at 0 has to be drawn
    // separately.
    if (m_printSideHeading) Line(h, 0, 0, 0, bottom);
    if (m_printTopHeading) Line(h, 0, 0, right, 0);
    // The old pen goes back first, because GDI does not delete a pen that is still selected.
    SelectObject(h, oldPen);
    DeleteObject(pen);
  }
  // Brings back the mapping mode, extents and origin, so the next page does not start from this
  // one's scaling.
  RestoreDC(h, saved);
  return UG_SUCCESS;
}
