// The grid control's sheet growth and trimming, sizing limits, scrolling, selection blocks and the
// records of edits.
#include <algorithm>
#include <memory>

#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "model/data_link.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

// One flag each, shared by every grid, so that a growth step never starts itself again.
bool gGrowingRows = false;
// Being shared, a trim running in one grid also turns away trims asked of another.
bool gTrimmingRows = false;
bool gTrimmingColumns = false;

// Both scroll handlers use these codes; in the horizontal one, line up and page up mean left.
constexpr UINT kSbLineUp = 0;
constexpr UINT kSbLineDown = 1;
constexpr UINT kSbPageUp = 2;
constexpr UINT kSbPageDown = 3;
constexpr UINT kSbEndScroll = 8;
constexpr int kNewSheetRowsKept = 500;
constexpr int kColumnsKept = 255;
constexpr int kLeastCollectedRows = 20;

// Holds a flag at true for the length of a scope and clears it on each way out. It does not
// remember the former state, so callers test the flag before they create one. Copying is barred
// because the copy's destructor would clear the flag too early.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// ---- growth and trimming

int PWGridCtl::OnCanMove(int, int32_t, int newCol, int32_t newRow) {
  // Until the grid is ready, moves are allowed and nothing grows.
  if (!m_ready) return TRUE;
  // Indexes start at 0, so the index equal to the limit is the first one outside it.
  if (newCol == m_maxCols || newRow == m_maxRows) return FALSE;
  LockRedraw(FALSE, FALSE);
  if (m_GI && m_GI->m_rightCol >= m_GI->m_numberCols - 1 - 2)
    GrowColumns(m_GI->m_rightCol, m_GI->m_numberCols - 1, TRUE);
  // Growth starts before the end is reached: with 100 rows the last index is 99, and a view whose
  // bottom row is 96 already adds one.
  if (m_GI && m_GI->m_bottomRow >= m_GI->m_numberRows - 1 - 3)
    GrowRows(m_GI->m_bottomRow, m_GI->m_numberRows - 1, TRUE);
  LockRedraw(TRUE, FALSE);
  return TRUE;
}

int PWGridCtl::OnCanViewMove(int, int32_t, int, int32_t) { return TRUE; }

// Adds one row after the last, unless the sheet is at its limit, go is false or a growth step is
// already running. Selection, top row and update flag are saved around the insertion and put back.
void PWGridCtl::GrowRows(int32_t, int32_t, BOOL go) {
  if (!m_GI || m_GI->m_numberRows >= m_maxRows || !go || gGrowingRows) return;
  FlagScope running(gGrowingRows);
  CUGGridInfo* gi = m_GI;
  const int32_t top = gi->m_topRow;
  const BOOL update = m_enableUpdate;
  const int32_t oldLast = gi->m_numberRows - 1;
  // Whether the first block spans whole columns, read before the insertion clears it.
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  bool wholeColumns = false;
  if (gi->m_multiSelect && gi->m_multiSelect->EnumFirstBlock(&l, &t, &r, &b) == 0)
    wholeColumns = IsSelected(l, 0) && IsSelected(l, oldLast);
  LockRedraw(FALSE, FALSE);
  m_enableUpdate = FALSE;
  SaveSelection();
  // The insertion index equals the row count, so the new row goes behind the last one.
  InsertSheetRow(gi->m_numberRows, FALSE, -1);
  RestoreSelection();
  // The top row is restored before CalcView, so that the view is worked out from the position the
  // user had.
  gi->m_topRow = top;
  CalcView(gi);
  LockRedraw(TRUE, FALSE);
  m_enableUpdate = update;
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  // A column counts as whole only when its last row is selected, so the new row has to join the
  // selection. With 500 rows and column 2 selected from 0 to 499, row 500 is added as a further
  // block.
  if (wholeColumns) SelectRange(l, oldLast + 1, r, oldLast + 1, FALSE);
}

void PWGridCtl::GrowColumns(int, int, BOOL) {}

// Deletes at most one row, the last, and only when it lies beyond both the data and the first 500
// rows and is not the current row. With data in 620 rows, a sheet of 621 loses index 620, and a
// sheet of 620 loses nothing.
void PWGridCtl::TrimRows(int, BOOL go) {
  if (!go || gTrimmingRows || !m_GI) return;
  FlagScope running(gTrimmingRows);
  CPWMem* mem = SheetMem(m_currentSheet);
  const int32_t used = mem ? int32_t(mem->m_extent.cy) : 0;
  const int32_t keep = used <= kNewSheetRowsKept ? kNewSheetRowsKept : used;
  const int32_t last = m_GI->m_numberRows - 1;
  if (keep <= last && m_GI->m_currentRow != last) DeleteSheetRow(last, FALSE);
}

// Works as TrimRows does, with 255 columns as the least kept: a sheet of 256 nearly empty columns
// loses index 255 unless the current cell is in it.
void PWGridCtl::TrimColumns(int, BOOL go) {
  if (!go || gTrimmingColumns || !m_GI) return;
  FlagScope running(gTrimmingColumns);
  CPWMem* mem = SheetMem(m_currentSheet);
  const int used = mem ? int(mem->m_extent.cx) : 0;
  const int keep = std::max(used, kColumnsKept);
  const int last = m_GI->m_numberCols - 1;
  if (keep <= last && m_GI->m_currentCol != last) DeleteSheetColumn(last, FALSE);
}

// ---- sizing

void PWGridCtl::OnColSizing(int, int* width) {
  if (width && *width < m_minCellSize) *width = m_minCellSize;
}

void PWGridCtl::OnRowSizing(int32_t, int* height) {
  if (height && *height < m_minCellSize) *height = m_minCellSize;
}

// When the sized column is selected from the first row to the last, the other columns in
// whole-column blocks take its width as well.
void PWGridCtl::OnColSized(int col, int* width) {
  if (!m_GI || !width) return;
  const int32_t lastRow = m_GI->m_numberRows - 1;
  if (IsSelected(col, 0) && IsSelected(col, lastRow) && m_GI->m_multiSelect) {
    int l = 0, r = 0;
    int32_t t = 0, b = 0;
    for (int rc = m_GI->m_multiSelect->EnumFirstBlock(&l, &t, &r, &b); rc == 0;
         rc = m_GI->m_multiSelect->EnumNextBlock(&l, &t, &r, &b)) {
      // Blocks that do not span all rows are passed over, so columns with only some cells selected
      // keep their width.
      if (t != 0 || b != lastRow) continue;
      for (int c = l; c <= r; ++c)
        if (c != col) SetColWidth(c, *width);
    }
  } else if (m_hWnd && pwmessages::IsWindow(m_hWnd)) {
    pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  }
  RefreshGrid(FALSE);
}

// The counterpart for rows: the row must be selected in its first and last column, and then the
// other rows in whole-row blocks take its height.
void PWGridCtl::OnRowSized(int32_t row, int* height) {
  if (!m_GI || !height) return;
  const int lastCol = m_GI->m_numberCols - 1;
  if (!(IsSelected(0, row) && IsSelected(lastCol, row)) || !m_GI->m_multiSelect) return;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  for (int rc = m_GI->m_multiSelect->EnumFirstBlock(&l, &t, &r, &b); rc == 0;
       rc = m_GI->m_multiSelect->EnumNextBlock(&l, &t, &r, &b)) {
    if (l != 0 || r != lastCol) continue;
    for (int32_t i = t; i <= b; ++i)
      if (i != row) SetRowHeight(i, *height);
  }
  RefreshGrid(FALSE);
}

int PWGridCtl::OnCanSizeTopHdg() { return FALSE; }
int PWGridCtl::OnCanSizeSideHdg() { return FALSE; }

int PWGridCtl::OnTopHdgSizing(int* height) {
  if (!height || !m_GI) return TRUE;
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  // Room is left for the horizontal scroll bar and one smallest row. The lower limit wins when the
  // two cross: with a client height of 100, a bar of 17 and a smallest size of 10, the most is 73,
  // but ten heading rows still get 100.
  const int most = client.bottom - pwscreen::GetSystemMetrics(SM_CYHSCROLL) - m_minCellSize;
  const int least = m_minCellSize * m_GI->m_numberTopHdgRows;
  *height = std::max(least, std::min(*height, most));
  std::vector<int>& rows = m_GI->m_topHdgHeights;
  if (rows.size() > 1) {
    // Walks from the last heading row to the first and raises the first short one it meets. With a
    // smallest size of 8, heights of 20, 3 and 20 become 20, 8 and 20, and the reported height is
    // their sum, 48.
    for (size_t i = rows.size(); i-- > 0;)
      if (rows[i] < m_minCellSize) {
        rows[i] = m_minCellSize;
        break;
      }
    int sum = 0;
    for (int h : rows) sum += h;
    *height = sum;
  }
  return TRUE;
}

int PWGridCtl::OnSideHdgSizing(int* width) {
  if (!width || !m_GI) return TRUE;
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  // The same limits as for the top heading, taken from the client width and the vertical scroll
  // bar.
  const int most = client.right - pwscreen::GetSystemMetrics(SM_CXVSCROLL) - m_minCellSize;
  const int least = m_minCellSize * m_GI->m_numberSideHdgCols;
  *width = std::max(least, std::min(*width, most));
  std::vector<int>& cols = m_GI->m_sideHdgWidths;
  if (cols.size() > 1) {
    for (size_t i = cols.size(); i-- > 0;)
      if (cols[i] < m_minCellSize) {
        cols[i] = m_minCellSize;
        break;
      }
    int sum = 0;
    for (int w : cols) sum += w;
    *width = sum;
  }
  return TRUE;
}

int PWGridCtl::OnTopHdgSized(int* height) {
  // Once the sizing is over only the lower limit is applied.
  if (height && m_GI) *height = std::max(*height, m_minCellSize * m_GI->m_numberTopHdgRows);
  return TRUE;
}

int PWGridCtl::OnSideHdgSized(int* width) {
  if (width && m_GI) *width = std::max(*width, m_minCellSize * m_GI->m_numberSideHdgCols);
  return TRUE;
}

// Adds up row heights until the sum passes y, which is measured from the top of row 0. Returns 0
// with the row, or 1 with row untouched when y lies below the last one.
int PWGridCtl::RowAtY(int y, int32_t* row) {
  if (!m_GI) return 1;
  int sum = 0;
  for (int32_t r = 0; r < m_GI->m_numberRows;) {
    sum += m_GI->RowHeight(r);
    if (sum > y) {
      if (row) *row = r;
      return 0;
    }
    // After the last locked row the walk jumps to the first scrolled row. With one locked row, top
    // row 40 and heights of 20, y of 25 passes row 0 and lands in row 40. The maximum keeps it
    // from stepping back into the locked rows.
    r = r + 1 == m_GI->m_numLockRows ? std::max(r + 1, m_GI->m_topRow) : r + 1;
  }
  return 1;
}

// Finds a column as RowAtY finds a row, with the jump from the locked columns to the left column.
int PWGridCtl::ColAtX(int x, int* col) {
  if (!m_GI) return 1;
  int sum = 0;
  for (int c = 0; c < m_GI->m_numberCols;) {
    sum += m_GI->ColWidth(c);
    if (sum > x) {
      if (col) *col = c;
      return 0;
    }
    c = c + 1 == m_GI->m_numLockCols ? std::max(c + 1, m_GI->m_leftCol) : c + 1;
  }
  return 1;
}

// ---- scrolling and size

LRESULT PWGridCtl::OnVScroll(UINT code) {
  if (!m_GI) return 0;
  const bool lastVisible = m_GI->m_bottomRow >= m_GI->m_numberRows - 1;
  // The row is added before the scroll below, so that a step down at the end of the sheet has
  // somewhere to go.
  if (code == kSbLineDown && lastVisible) GrowRows(m_GI->m_bottomRow, m_GI->m_numberRows - 1, TRUE);
  // Moving up from the end gives back one spare row, if TrimRows finds one.
  if ((code == kSbLineUp || code == kSbPageUp) && lastVisible) TrimRows(1, TRUE);
  // Measured after the growth or trim. A view from row 10 to row 30 moves by 20, so one edge row
  // stays in sight; the least step is 1.
  const int32_t page = std::max<int32_t>(1, m_GI->m_bottomRow - m_GI->m_topRow);
  switch (code) {
    case kSbLineUp: SetTopRow(m_GI->m_topRow - 1); break;
    case kSbLineDown: SetTopRow(m_GI->m_topRow + 1); break;
    case kSbPageUp: SetTopRow(m_GI->m_topRow - page); break;
    case kSbPageDown: SetTopRow(m_GI->m_topRow + page); break;
    default: break;
  }
  return 0;
}

LRESULT PWGridCtl::OnHScroll(UINT code) {
  if (!m_GI) return 0;
  const bool lastVisible = m_GI->m_rightCol >= m_GI->m_numberCols - 1;
  if (code == kSbLineUp && lastVisible) TrimColumns(1, TRUE);
  if (code == kSbLineDown && lastVisible) GrowColumns(m_GI->m_rightCol, m_GI->m_numberCols - 1, TRUE);
  if (code == kSbEndScroll) {
    GrowColumns(m_GI->m_rightCol, m_GI->m_numberCols - 1, TRUE);
    if (m_hWnd && pwmessages::IsWindow(m_hWnd)) {
      pwmessages::InvalidateRect(m_hWnd, nullptr, true);
      // Paints at once instead of waiting for the next paint message.
      pwmessages::UpdateWindow(m_hWnd);
    }
  }
  if (code == kSbPageUp) {
    // As many empty columns as fit in the view would be given back; a full sheet keeps them.
    const int fit = std::max(1, m_GI->m_rightCol - m_GI->m_leftCol + 1);
    // Each call removes at most one column, and TrimColumns itself refuses once it meets data, the
    // current column or the least count, so the remaining turns then do nothing.
    for (int i = 0; i < fit; ++i) TrimColumns(1, TRUE);
  }
  const int page = std::max(1, m_GI->m_rightCol - m_GI->m_leftCol);
  switch (code) {
    case kSbLineUp: SetLeftCol(m_GI->m_leftCol - 1); break;
    case kSbLineDown: SetLeftCol(m_GI->m_leftCol + 1); break;
    case kSbPageUp: SetLeftCol(m_GI->m_leftCol - page); break;
    case kSbPageDown: SetLeftCol(m_GI->m_leftCol + page); break;
    default: break;
  }
  return 0;
}

LRESULT PWGridCtl::OnSizeMessage(UINT, int width, int height) {
  // A size without area changes nothing, and the last real size stays remembered.
  if (width <= 0 || height <= 0 || !m_GI) return 0;
  if (m_hWnd && width > m_lastSize[0]) {
    // The strip begins one pixel inside the old edge, so what was drawn there is painted again.
    // Going from 300 to 400 wide repaints from 299.
    const RECT shown{m_lastSize[0] - 1, 0, width, height};
    pwmessages::InvalidateRect(m_hWnd, &shown, true);
  }
  if (m_hWnd && height > m_lastSize[1]) {
    const RECT shown{0, m_lastSize[1] - 1, width, height};
    pwmessages::InvalidateRect(m_hWnd, &shown, true);
  }
  if (m_GI->m_bottomRow >= m_GI->m_numberRows - 1 - 2) {
    // GrowRows adds one row per call, hence two calls. The first clears the running flag as it
    // returns, so the second is not turned away.
    GrowRows(m_GI->m_bottomRow, m_GI->m_numberRows - 1, TRUE);
    GrowRows(m_GI->m_bottomRow, m_GI->m_numberRows - 1, TRUE);
  }
  // While this is 0, SelectRange adds no blocks and GetSelectionRect reports none, so the
  // selection is left alone while the parts are resized.
  m_GI->m_multiSelectFlag = 0;
  const BOOL update = m_enableUpdate;
  m_enableUpdate = FALSE;
  AdjustComponentSizes();
  m_lastSize[0] = width;
  m_lastSize[1] = height;
  m_GI->m_multiSelectFlag = 1;
  m_enableUpdate = update;
  if (m_hWnd) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return 0;
}

// ---- selection blocks

int PWGridCtl::SelectRange(int startCol, int32_t startRow, int endCol, int32_t endRow, BOOL quiet) {
  if (!m_GI) return 0;
  CUGMultiSelect* ms = m_GI->m_multiSelect;
  // The block is added only while multiple selection is on, but the drag position below is updated
  // either way.
  if (m_GI->m_multiSelectFlag && ms) {
    ms->StartBlock(startCol, startRow);
    ms->EndBlock(endCol, endRow);
  }
  m_GI->m_dragCol = endCol;
  m_GI->m_dragRow = endRow;
  // A quiet call neither redraws nor reports the format, which lets RestoreSelection put back many
  // blocks without a message for each.
  if (!quiet) {
    RedrawRange(startCol, startRow, endCol, endRow);
    NotifyCurrentCellFormat();
  }
  return 0;
}

// Returns 0 with the rectangle around all blocks, 1 when multiple selection is off or absent, and
// 2 when it has no range to give.
int PWGridCtl::GetSelectionRect(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  if (!m_GI || !m_GI->m_multiSelectFlag || !m_GI->m_multiSelect) return 1;
  return m_GI->m_multiSelect->GetTotalRange(startCol, startRow, endCol, endRow) == 0 ? 0 : 2;
}

int PWGridCtl::GetCurrentBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  if (!m_GI || !m_GI->m_multiSelect) return 1;
  return m_GI->m_multiSelect->GetCurrentBlock(startCol, startRow, endCol, endRow);
}

// Copies the selection's blocks for one later RestoreSelection. Earlier saved blocks are dropped
// first, so after a failure nothing is left to restore.
int PWGridCtl::SaveSelection() {
  CUGMultiSelect* ms = m_GI ? m_GI->m_multiSelect : nullptr;
  const int count = ms ? ms->GetNumberBlocks() : 0;
  m_savedBlocks.clear();
  m_savedBlockCount = 0;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  // The count is tested first; it is 0 without a selection object, so the null pointer is not
  // reached.
  if (count <= 0 || ms->EnumFirstBlock(&l, &t, &r, &b) != 0 || r < l || b < t) return 0;
  std::vector<RECT> blocks;
  try {
    blocks.reserve(size_t(count));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The first block has already been read, so the loop stores before it asks for the next. The
  // count also caps it at the reserved space, so storing needs no further memory.
  for (int rc = 0; rc == 0 && int(blocks.size()) < count; rc = ms->EnumNextBlock(&l, &t, &r, &b))
    blocks.push_back(RECT{l, t, r, b});
  m_savedBlocks = std::move(blocks);
  m_savedBlockCount = int(m_savedBlocks.size());
  return 1;
}

int PWGridCtl::RestoreSelection() {
  // With nothing saved the present selection is left as it is.
  if (m_savedBlockCount == 0 || !m_GI) return 0;
  ClearSelections();
  for (const RECT& block : m_savedBlocks)
    SelectRange(block.left, block.top, block.right, block.bottom, TRUE);
  // The saved blocks serve once; a second call without a new save returns 0.
  m_savedBlocks.clear();
  m_savedBlockCount = 0;
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (m_dataMgr)
    if (PWDataBridge* bridge = m_dataMgr->GetDataBridge()) bridge->StoreSelection();
  return 1;
}

// ---- edit records

int PWGridCtl::SetValueCellPosition(PWWinCell* cell, int col, int32_t row) {
  if (!cell) return 0;
  // Returns 1 only when the cell already had this position; a null cell or a corrected one gives
  // 0.
  if (cell->GetColumn() == col && cell->GetRow() == row) return 1;
  cell->SetColumn(col);
  cell->SetRow(int(row));
  return 0;
}

void PWGridCtl::CollectCellValues(std::vector<PWWinValueCell*>* list, const RECT& rect,
                                  BOOL selectedOnly) {
  // Appends one new value per place in the rectangle, both edges included. The list holds plain
  // pointers that its user must free or pass on.
  if (!list) return;
  for (int col = rect.left; col <= rect.right; ++col) {
    for (int32_t row = rect.top; row <= rect.bottom; ++row) {
      if (selectedOnly && !IsSelected(col, row)) continue;
      auto value = std::make_unique<PWWinValueCell>();
      // A place without a stored cell still gets a blank value with its position, so the record
      // covers it too.
      if (IsCellStored(m_currentSheet, col, row)) {
        PWWinCell* cell = GetGridCell(col, row);
        SetValueCellPosition(cell, col, row);
        if (cell) *value = *cell;
      }
      value->SetSheet(m_currentSheet);
      value->SetColumn(col);
      value->SetRow(int(row));
      list->push_back(value.release());
    }
  }
}

void PWGridCtl::CollectColumnValues(std::vector<PWWinValueCell*>* list, const RECT& rect,
                                    BOOL selectedOnly) {
  if (!list) return;
  SIZE used{};
  GetDataExtent(&used, FALSE, -1);
  RECT r = rect;
  // The rectangle's own bottom is ignored: the rows reach to the end of the data, but at least 20
  // are taken. With 6 used rows the last index is 19, with 50 it is 49.
  r.bottom = std::max<LONG>(used.cy, kLeastCollectedRows) - 1;
  for (int col = r.left; col <= r.right; ++col) {
    // Row 0 stands for the whole column in this test.
    if (selectedOnly && !IsSelected(col, 0)) continue;
    PWWinCell* def = nullptr;
    if (GetColumnDefaultCell(m_currentSheet, col, &def) != 0 || !def) break;
    auto value = std::make_unique<PWWinValueCell>();
    *value = *def;
    value->SetSheet(m_currentSheet);
    value->SetColumn(col);
    // Row -1 tells the column's default cell from a real one. It comes in the list just before the
    // cells of its column.
    value->SetRow(-1);
    list->push_back(value.release());
    CollectCellValues(list, RECT{col, r.top, col, r.bottom}, selectedOnly);
  }
}

void PWGridCtl::CollectSelectionValues(std::vector<PWWinValueCell*>* list, RECT* rect, BOOL clip) {
  if (!m_GI || !m_GI->m_multiSelectFlag) return;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) {
    // Without a selection the current cell is taken. Clipping is turned off then, because that
    // cell may lie outside the data.
    l = r = m_GI->m_currentCol;
    t = b = m_GI->m_currentRow;
    clip = FALSE;
  }
  if (clip) {
    SIZE used{};
    GetDataExtent(&used, FALSE, -1);
    r = std::min<int>(r, int(used.cx));
    b = std::min<int32_t>(b, int32_t(used.cy));
  }
  const RECT area{l, t, r, b};
  if (rect) *rect = area;
  // The whole surrounding rectangle is collected, not just the selected cells: single cells
  // selected at 1,1 and 3,3 give nine values.
  CollectCellValues(list, area, FALSE);
}

// Copies the cells an edit is about to change and sends them to the owner. It has to run before
// the edit, since it reads the present values. Returns 1 when the owner kept the record and 0
// otherwise, also for a kind outside 0 to 14.
int PWGridCtl::RecordEdit(int kind, const RECT* rect, int32_t a, int32_t b) {
  if (kind < 0 || kind > 14) return 0;
  // The paste of a move within this grid: its cells join the dragged ones in the move's record.
  if (m_moveRecordOpen && kind == 1 && rect) {
    // Closed at once, so one move record takes in one paste.
    m_moveRecordOpen = 0;
    PWGridEditRecord record;
    record.kind = 14;
    record.sheetId = GetSheetId(m_currentSheet);
    record.rect = *rect;
    record.values = std::move(m_moveValues);
    // A vector that was moved from has no promised contents, so it is emptied explicitly.
    m_moveValues.clear();
    std::vector<PWWinValueCell*> pasted;
    CollectCellValues(&pasted, *rect, FALSE);
    // A cell both dragged and pasted over keeps its value from before the move, once.
    for (PWWinValueCell* v : pasted) {
      const bool dragged = std::any_of(record.values.begin(), record.values.end(), [v](const PWWinValueCell* d) {
        return d && d->GetColumn() == v->GetColumn() && d->GetRow() == v->GetRow();
      });
      if (dragged) delete v;
      else record.values.push_back(v);
    }
    return SendEditRecord(&record);
  }
  PWGridEditRecord record;
  record.kind = kind;
  record.sheetId = GetSheetId(m_currentSheet);
  record.a = a;
  record.b = b;
  if (rect) record.rect = *rect;
  // Only kinds 5 to 8 carry the flag for selected lines.
  if (kind >= 5 && kind <= 8) record.selected = m_editSelectedLines;
  switch (kind) {
    // These kinds copy the selection clipped to the data, so a selected column does not yield a
    // value for each row of the sheet. Kind 9 below takes it without clipping.
    case 0: case 4: case 10: case 14:
      CollectSelectionValues(&record.values, nullptr, TRUE);
      break;
    case 9:
      CollectSelectionValues(&record.values, nullptr, FALSE);
      break;
    case 1: case 2: case 3: case 12:
      CollectCellValues(&record.values, record.rect, FALSE);
      break;
    // Kinds 5 and 7 hold the selected cells of the rectangle first, then the selected columns with
    // their default cells.
    case 5: case 7:
      CollectCellValues(&record.values, record.rect, TRUE);
      CollectColumnValues(&record.values, record.rect, TRUE);
      break;
    case 6: case 8:
      CollectColumnValues(&record.values, record.rect, TRUE);
      break;
    case 13:
      CollectColumnValues(&record.values, record.rect, FALSE);
      break;
    // Kind 11 ends up here and is sent without cell values.
    default:
      break;
  }
  return SendEditRecord(&record);
}

// A nonzero answer means the owner has taken over the value pointers. The record itself is a local
// of RecordEdit, so the owner must take what it needs before it answers. With no owner, or an
// answer of 0, the values are freed here.
int PWGridCtl::SendEditRecord(PWGridEditRecord* record) {
  const HWND owner = Owner();
  const LRESULT kept =
      owner ? pwmessages::SendMessage(owner, kGridMsgRecordAction, WPARAM(record->kind), LPARAM(record)) : 0;
  if (kept) return 1;
  for (PWWinValueCell* v : record->values) delete v;
  record->values.clear();
  return 0;
}
