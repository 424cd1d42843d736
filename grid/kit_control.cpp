/*
 * Runs a grid control: it owns the sheets, creates and lays out the child windows, moves the
 * current cell and the view, and passes cells between data sources, callbacks and the editor. A
 * sheet's state lives in a CUGGridInfo, and m_GI points at the current one, on which the setters
 * work. Sizes and counts are stored first; CalcView then derives the visible range that drawing,
 * scrolling and hit testing rely on. Cell moves go through GotoCell, which asks for permission
 * before it changes the position. An edit runs from StartEdit to EditCtrlFinished, and nothing is
 * shown until CreateGrid has made the windows.
 */
#include "grid/kit_control.h"

#include <QWidget>

#include <algorithm>
#include <utility>

#include "grid/kit_data_source.h"
#include "grid/kit_multi_select.h"
#include "grid/kit_widgets.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window_dc.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

int CUGMenu::AddMenuItem(UINT id, const std::u16string& text, UINT flags) {
  m_items.push_back(Item{id, text, flags, {}});
  return UG_SUCCESS;
}

// Removes the first item with this id; AddMenuItem does not check for duplicates, so another may
// remain.
int CUGMenu::RemoveMenuItem(UINT id) {
  auto it =
      std::find_if(m_items.begin(), m_items.end(), [id](const Item& i) { return i.id == id; });
  if (it == m_items.end()) return UG_ERROR;
  m_items.erase(it);
  return UG_SUCCESS;
}

// The pointer leads into m_items itself, so it must not be kept once the item is removed.
const CUGMenu::Item* CUGMenu::FindMenuItem(UINT id) const {
  for (const Item& i : m_items)
    if (i.id == id) return &i;
  return nullptr;
}

// The standard cell type is registered first and so gets index 0. One sheet is made here too, so
// that m_GI can be used before there is a window.
CUGCtrl::CUGCtrl() : m_menu(new CUGMenu), m_standardCellType(std::make_unique<CUGCellType>()) {
  AddCellType(m_standardCellType.get());
  m_GIList.push_back(MakeSheet());
  m_numberSheets = 1;
  m_currentSheet = 0;
  m_GI = m_GIList[0];
}

// Parts go first, then the window, then the sheets: messages sent while the window is destroyed
// still reach WindowProc, which reads m_GI.
CUGCtrl::~CUGCtrl() {
  DestroyKitWindows();
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  for (CUGGridInfo* gi : m_GIList) delete gi;
  m_GIList.clear();
  m_GI = nullptr;
  // RemoveFont leaves entries without a font behind; these are skipped.
  for (CUGFontEntry& f : m_fontList)
    if (f.font) pwfonts::DeleteFont(f.font);
  delete m_menu;
}

// The caller owns the new sheet, in practice by putting it into m_GIList, from which it is later
// deleted.
CUGGridInfo* CUGCtrl::MakeSheet() {
  auto* gi = new CUGGridInfo;
  gi->m_multiSelect->m_ctrl = this;
  if (gi->m_CUGMem) gi->m_CUGMem->m_ctrl = this;
  return gi;
}

// Refuses a second window while the first is alive. A grid whose window has gone may be created
// again.
BOOL CUGCtrl::CreateGrid(DWORD style, const RECT& rect, HWND parent, UINT) {
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) return FALSE;
  pwmessages::WindowSpec spec;
  spec.style = style;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = std::max<LONG>(0, rect.right - rect.left);
  spec.height = std::max<LONG>(0, rect.bottom - rect.top);
  spec.parent = parent;
  // The handler keeps a pointer to this object, so the object must outlive the window. Messages
  // can arrive before the creating call returns; the first one supplies m_hWnd, which WindowProc
  // needs.
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (!m_hWnd) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  HWND hwnd = 0;
  // With a host widget, or a parent that is itself a widget, the window is wrapped in a widget;
  // otherwise it is a plain native one.
  if (m_hostWidget || pwmessages::WindowWidget(parent)) {
    auto* widget = new pwmessages::NativeWindowWidget(spec, m_hostWidget);
    hwnd = widget->Hwnd();
    if (!hwnd) delete widget;
  } else {
    hwnd = pwmessages::CreateNativeWindow(spec);
  }
  if (!hwnd) {
    // A message during the failed creation may already have set the handle.
    m_hWnd = 0;
    return FALSE;
  }
  m_hWnd = hwnd;
  // The parts exist and have their places before the callbacks run, so OnSetup and OnSheetSetup
  // can work on them. Later sheets get their OnSheetSetup from SetNumberSheets.
  CreateKitWindows();
  AdjustComponentSizes();
  OnSetup();
  OnSheetSetup(0);
  return TRUE;
}

// The handle is copied first because WM_NCDESTROY clears m_hWnd, while the default handling of
// that same message still needs it.
LRESULT CUGCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = m_hWnd;
  if (message == WM_SIZE) {
    AdjustComponentSizes();
    return 0;
  }
  if (message == WM_NCDESTROY) m_hWnd = 0;
  return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
}

int CUGCtrl::SetNumberSheets(int number) {
  if (number < 1) return UG_ERROR;
  // Sheets are dropped from the end, and the current one may be among them. m_GI then points at a
  // deleted sheet until it is set again below, so nothing in between may use it.
  while (int(m_GIList.size()) > number) {
    delete m_GIList.back();
    m_GIList.pop_back();
  }
  // The index of the first new sheet. Going from 2 sheets to 5 sets up 2, 3 and 4; when the number
  // shrinks, first equals number and no setup runs.
  const int first = int(m_GIList.size());
  while (int(m_GIList.size()) < number) m_GIList.push_back(MakeSheet());
  m_numberSheets = number;
  if (m_currentSheet < 0) m_currentSheet = 0;
  if (m_currentSheet >= number) m_currentSheet = number - 1;
  m_GI = m_GIList[size_t(m_currentSheet)];
  for (int i = first; i < number; ++i) {
    // A new sheet is set up as the current grid information, as the program's own sheets are.
    m_GI = m_GIList[size_t(i)];
    OnSheetSetup(i);
  }
  m_GI = m_GIList[size_t(m_currentSheet)];
  return UG_SUCCESS;
}

// Heading sizes belong to the sheet, so a switch lays out the parts again even when no redraw is
// asked for.
int CUGCtrl::SetSheetNumber(int index, BOOL redraw) {
  if (index < 0 || index >= m_numberSheets || index >= int(m_GIList.size())) return UG_ERROR;
  m_currentSheet = index;
  m_GI = m_GIList[size_t(index)];
  AdjustComponentSizes();
  if (redraw) RedrawAll();
  return UG_SUCCESS;
}

// While updates are off, RedrawAll and RedrawRange return at once. Switching them on repaints
// everything, which makes up for what was skipped.
int CUGCtrl::EnableUpdate(BOOL state) {
  m_enableUpdate = state ? TRUE : FALSE;
  if (m_enableUpdate) RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetNumberRows(int32_t rows, BOOL redraw) {
  if (rows < 0) return UG_ERROR;
  CUGGridInfo* gi = m_GI;
  // Above this limit the sheet gives up separate row heights for a single one. Nothing in this
  // method clears the flag when the sheet shrinks again.
  if (rows > UG_MAX_ROW_HEIGHT_ROWS) gi->m_uniformRowHeightFlag = TRUE;
  if (gi->m_uniformRowHeightFlag) {
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<int>().swap(gi->m_rowHeights);
  } else {
    gi->m_rowHeights.resize(size_t(rows), gi->m_defRowHeight);
  }
  gi->m_numberRows = rows;
  // Keeps at least one row free to scroll: 5 locked rows in a sheet cut to 3 become 2.
  if (gi->m_numLockRows >= rows) gi->m_numLockRows = rows > 0 ? rows - 1 : 0;
  // An empty sheet has no current row, marked by -1. When rows come back, the -1 turns into row 0;
  // when the sheet is cut to 5 rows, a current row of 9 becomes 4.
  if (rows == 0) {
    gi->m_currentRow = gi->m_dragRow = -1;
  } else {
    if (gi->m_currentRow >= rows) gi->m_currentRow = gi->m_lastRow = rows - 1;
    if (gi->m_dragRow >= rows) gi->m_dragRow = rows - 1;
    if (gi->m_currentRow < 0) gi->m_currentRow = 0;
    if (gi->m_dragRow < 0) gi->m_dragRow = gi->m_currentRow;
  }
  CalcView(gi);
  if (redraw) RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetNumberCols(int cols, BOOL redraw) {
  if (cols < 0) return UG_ERROR;
  CUGGridInfo* gi = m_GI;
  while (int(gi->m_colInfo.size()) > cols) gi->m_colInfo.pop_back();
  while (int(gi->m_colInfo.size()) < cols) {
    CUGColInfo info;
    info.width = gi->m_defColWidth;
    info.colDefault = std::make_unique<CUGCell>();
    // The column takes its own copy of the grid defaults at this moment, which GetCell later uses
    // as the base of its cells.
    gi->m_gridDefaults->CopyInfoTo(info.colDefault.get());
    // A new column maps to the data column of the same number.
    info.colTranslation = int(gi->m_colInfo.size());
    gi->m_colInfo.push_back(std::move(info));
  }
  gi->m_numberCols = cols;
  // As with rows, one column stays free to scroll, and -1 stands for no current column.
  if (gi->m_numLockCols >= cols) gi->m_numLockCols = cols > 0 ? cols - 1 : 0;
  if (cols == 0) {
    gi->m_currentCol = gi->m_dragCol = -1;
  } else {
    if (gi->m_currentCol >= cols) gi->m_currentCol = gi->m_lastCol = cols - 1;
    if (gi->m_dragCol >= cols) gi->m_dragCol = cols - 1;
    if (gi->m_currentCol < 0) gi->m_currentCol = 0;
    if (gi->m_dragCol < 0) gi->m_dragCol = gi->m_currentCol;
  }
  CalcView(gi);
  if (redraw) RedrawAll();
  return UG_SUCCESS;
}

// A row equal to the number of rows appends. The data source goes first, and if it fails, the
// heights and the count stay as they were.
int CUGCtrl::InsertRow(int32_t row) {
  CUGGridInfo* gi = m_GI;
  if (row < 0 || row > gi->m_numberRows || !gi->m_defDataSource) return UG_ERROR;
  const int rc = gi->m_defDataSource->InsertRow(row);
  if (rc != UG_SUCCESS) return rc;
  // Inserted in place so that the rows below keep their own heights; SetNumberRows alone would add
  // the new height at the end.
  if (!gi->m_uniformRowHeightFlag && size_t(row) <= gi->m_rowHeights.size())
    gi->m_rowHeights.insert(gi->m_rowHeights.begin() + row, gi->m_defRowHeight);
  // No redraw here: the caller asks for one when its changes are done.
  return SetNumberRows(gi->m_numberRows + 1, FALSE);
}

int CUGCtrl::DeleteRow(int32_t row) {
  CUGGridInfo* gi = m_GI;
  if (row < 0 || row >= gi->m_numberRows || !gi->m_defDataSource) return UG_ERROR;
  const int rc = gi->m_defDataSource->DeleteRow(row);
  if (rc != UG_SUCCESS) return rc;
  // Takes out the deleted row's height; otherwise SetNumberRows would cut off the last row's
  // instead.
  if (!gi->m_uniformRowHeightFlag && size_t(row) < gi->m_rowHeights.size())
    gi->m_rowHeights.erase(gi->m_rowHeights.begin() + row);
  return SetNumberRows(gi->m_numberRows - 1, FALSE);
}

int CUGCtrl::DeleteCol(int col) {
  CUGGridInfo* gi = m_GI;
  if (col < 0 || col >= gi->m_numberCols) return UG_ERROR;
  CUGDataSource* ds = gi->ColDataSource(col);
  if (!ds) return UG_ERROR;
  // The data source knows columns by its own numbers, hence the translation. It must come before
  // the erase below, which shifts the column entries.
  const int rc = ds->DeleteCol(gi->TranslateCol(col));
  if (rc != UG_SUCCESS) return rc;
  gi->m_colInfo.erase(gi->m_colInfo.begin() + col);
  return SetNumberCols(gi->m_numberCols - 1, FALSE);
}

// Heading cells count as cells too: with 2 side heading columns, col may go down to -2.
int CUGCtrl::DeleteCell(int col, int32_t row) {
  CUGGridInfo* gi = m_GI;
  if (col < -gi->m_numberSideHdgCols || col >= gi->m_numberCols || row < -gi->m_numberTopHdgRows ||
      row >= gi->m_numberRows)
    return UG_ERROR;
  CUGDataSource* ds = gi->ColDataSource(col);
  return ds ? ds->DeleteCell(gi->TranslateCol(col), row) : UG_ERROR;
}

int CUGCtrl::SetColWidth(int col, int width) {
  CUGGridInfo* gi = m_GI;
  width = std::max(0, width);
  // Columns from 0 up are data columns; negative ones are side headings, where -1 is entry 0 and
  // -2 entry 1.
  if (col >= 0 && col < gi->m_numberCols) {
    gi->m_colInfo[size_t(col)].width = width;
  } else if (col < 0 && -col - 1 < int(gi->m_sideHdgWidths.size())) {
    gi->m_sideHdgWidths[size_t(-col - 1)] = width;
    int total = 0;
    for (int w : gi->m_sideHdgWidths) total += w;
    gi->m_sideHdgWidth = total;
  } else {
    return UG_ERROR;
  }
  CalcView(gi);
  return UG_SUCCESS;
}

int CUGCtrl::GetColWidth(int col, int* width) const {
  if (!width || col < -m_GI->m_numberSideHdgCols || col >= m_GI->m_numberCols) return UG_ERROR;
  *width = m_GI->ColWidth(col);
  return UG_SUCCESS;
}

int CUGCtrl::SetRowHeight(int32_t row, int height) {
  CUGGridInfo* gi = m_GI;
  height = std::max(0, height);
  if (row >= 0 && row < gi->m_numberRows) {
    // With uniform heights there is no entry for a single row, so setting one row's height sets it
    // for the whole sheet.
    if (gi->m_uniformRowHeightFlag) {
      gi->m_defRowHeight = height;
    } else {
      if (gi->m_rowHeights.size() < size_t(gi->m_numberRows))
        gi->m_rowHeights.resize(size_t(gi->m_numberRows), gi->m_defRowHeight);
      gi->m_rowHeights[size_t(row)] = height;
    }
  } else if (row < 0 && -row - 1 < int32_t(gi->m_topHdgHeights.size())) {
    gi->m_topHdgHeights[size_t(-row - 1)] = height;
    int total = 0;
    for (int h : gi->m_topHdgHeights) total += h;
    gi->m_topHdgHeight = total;
  } else {
    return UG_ERROR;
  }
  CalcView(gi);
  return UG_SUCCESS;
}

int CUGCtrl::GetRowHeight(int32_t row, int* height) const {
  if (!height || row < -m_GI->m_numberTopHdgRows || row >= m_GI->m_numberRows) return UG_ERROR;
  *height = m_GI->RowHeight(row);
  return UG_SUCCESS;
}

// Used by SetNumberCols for the columns it creates; the stored widths of existing ones are not
// touched.
int CUGCtrl::SetDefColWidth(int width) {
  if (width < 0) return UG_ERROR;
  m_GI->m_defColWidth = width;
  return UG_SUCCESS;
}

int CUGCtrl::SetDefRowHeight(int height) {
  if (height < 0) return UG_ERROR;
  m_GI->m_defRowHeight = height;
  // Without the uniform flag the rows have stored heights, which a new default leaves alone, so
  // the view stays the same.
  if (m_GI->m_uniformRowHeightFlag) CalcView(m_GI);
  return UG_SUCCESS;
}

namespace {
// Gives the last entry what the others leave of total.
void SpreadTotal(std::vector<int>& sizes, int total) {
  if (sizes.empty()) return;
  int others = 0;
  for (size_t i = 0; i + 1 < sizes.size(); ++i) others += sizes[i];
  // Sizes 20, 20, 30 with a total of 100 become 20, 20, 60. With a total of 30 the last one
  // becomes 0 and the sum stays 40.
  sizes.back() = std::max(0, total - others);
}
int Sum(const std::vector<int>& sizes) {
  int total = 0;
  for (int s : sizes) total += s;
  return total;
}
}  // namespace

int CUGCtrl::SetTH_Height(int height) {
  if (height < 0) return UG_ERROR;
  SpreadTotal(m_GI->m_topHdgHeights, height);
  // Summed again because the result can be larger than the height asked for, when the other rows
  // alone exceed it.
  m_GI->m_topHdgHeight = m_GI->m_topHdgHeights.empty() ? 0 : Sum(m_GI->m_topHdgHeights);
  // The heading pushes the cell area down, so the parts must be moved, not just the view
  // recalculated.
  AdjustComponentSizes();
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_Width(int width) {
  if (width < 0) return UG_ERROR;
  SpreadTotal(m_GI->m_sideHdgWidths, width);
  m_GI->m_sideHdgWidth = m_GI->m_sideHdgWidths.empty() ? 0 : Sum(m_GI->m_sideHdgWidths);
  AdjustComponentSizes();
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_NumberCols(int number) {
  if (number < 0) return UG_ERROR;
  std::vector<int>& widths = m_GI->m_sideHdgWidths;
  // Added heading columns repeat the last one's width, or take 30 if there was none.
  const int fill = widths.empty() ? 30 : widths.back();
  widths.resize(size_t(number), fill);
  m_GI->m_numberSideHdgCols = number;
  m_GI->m_sideHdgWidth = Sum(widths);
  AdjustComponentSizes();
  return UG_SUCCESS;
}

int CUGCtrl::SetTH_NumberRows(int number) {
  if (number < 0) return UG_ERROR;
  std::vector<int>& heights = m_GI->m_topHdgHeights;
  const int fill = heights.empty() ? 20 : heights.back();
  // Shrinking drops entries from the end; growing keeps the present heights and fills up with the
  // last one.
  heights.resize(size_t(number), fill);
  m_GI->m_numberTopHdgRows = number;
  m_GI->m_topHdgHeight = Sum(heights);
  AdjustComponentSizes();
  return UG_SUCCESS;
}

int CUGCtrl::SetTH_RowHeight(int32_t row, int height) {
  // Heading row -1 is entry 0, -2 entry 1. Rows from 0 up would give a negative index and are
  // refused.
  const int32_t index = -row - 1;
  if (row >= 0 || height < 0 || index >= int32_t(m_GI->m_topHdgHeights.size())) return UG_ERROR;
  m_GI->m_topHdgHeights[size_t(index)] = height;
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_ColWidth(int col, int width) {
  const int index = -col - 1;
  if (col >= 0 || width < 0 || index >= int(m_GI->m_sideHdgWidths.size())) return UG_ERROR;
  m_GI->m_sideHdgWidths[size_t(index)] = width;
  return UG_SUCCESS;
}

// Takes effect at the next layout, where AdjustComponentSizes limits it to the space left of the
// vertical scroll bar.
int CUGCtrl::SetTabWidth(int width) {
  if (width < 0) return UG_ERROR;
  m_GI->m_tabWidth = width;
  return UG_SUCCESS;
}

// CalcView then moves the first scrolled column behind the locked ones if it lay among them.
int CUGCtrl::LockColumns(int number) {
  if (number < 0 || number > m_GI->m_numberCols) return UG_ERROR;
  m_GI->m_numLockCols = number;
  CalcView(m_GI);
  return UG_SUCCESS;
}

int CUGCtrl::LockRows(int32_t number) {
  if (number < 0 || number > m_GI->m_numberRows) return UG_ERROR;
  m_GI->m_numLockRows = number;
  CalcView(m_GI);
  return UG_SUCCESS;
}

// Builds the cell in layers, each able to override the one before: the defaults, the data source,
// the display format and last OnGetCell.
int CUGCtrl::GetCell(int col, int32_t row, CUGCell* cell) {
  CUGGridInfo* gi = m_GI;
  if (!cell || col < -gi->m_numberSideHdgCols || col >= gi->m_numberCols ||
      row < -gi->m_numberTopHdgRows || row >= gi->m_numberRows)
    return UG_ERROR;
  if (col < 0 || row < 0) {
    // A negative column or row makes it a heading cell, which starts from the heading defaults.
    gi->m_hdgDefaults->CopyInfoTo(cell);
  } else if (const CUGCell* def = gi->m_colInfo[size_t(col)].colDefault.get()) {
    def->CopyInfoTo(cell);
    // A column's default cell lends its formats; its text is the column's formula, which no
    // cell of the column shows as its own.
    if (cell->IsPropertySet(UGCELL_TEXT_SET)) {
      // The type and the other flags are saved and put back around the emptied text; only the text
      // flag is taken out, so the cell counts as having no text.
      const uint32_t flags = cell->GetPropertyFlags() & ~UGCELL_TEXT_SET;
      const int16_t type = cell->GetDataType();
      cell->SetText(std::u16string());
      cell->SetDataType(type);
      cell->SetPropertyFlags(flags);
    }
  } else {
    gi->m_gridDefaults->CopyInfoTo(cell);
  }
  // The result is not checked: if the source has nothing for this cell, the defaults stand and
  // GetCell still succeeds.
  if (CUGDataSource* ds = gi->ColDataSource(col)) ds->GetCell(gi->TranslateCol(col), row, cell);
  if (cell->IsPropertySet(UGCELL_FORMAT_SET) && cell->GetFormatClass())
    cell->GetFormatClass()->ApplyDisplayFormat(cell);
  OnGetCell(col, row, cell);
  return UG_SUCCESS;
}

// Writes straight to the data source, without OnSetCell and without a redraw.
int CUGCtrl::SetCell(int col, int32_t row, CUGCell* cell) {
  CUGGridInfo* gi = m_GI;
  if (!cell || col < -gi->m_numberSideHdgCols || col >= gi->m_numberCols ||
      row < -gi->m_numberTopHdgRows || row >= gi->m_numberRows)
    return UG_ERROR;
  CUGDataSource* ds = gi->ColDataSource(col);
  return ds ? ds->SetCell(gi->TranslateCol(col), row, cell) : UG_ERROR;
}

int CUGCtrl::GetGridDefault(CUGCell* cell) {
  if (!cell) return UG_ERROR;
  m_GI->m_gridDefaults->CopyInfoTo(cell);
  return UG_SUCCESS;
}

// Changes the base for columns made from now on; existing columns have their own default cells.
int CUGCtrl::SetGridDefault(CUGCell* cell) {
  if (!cell) return UG_ERROR;
  cell->CopyInfoTo(m_GI->m_gridDefaults.get());
  return UG_SUCCESS;
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) {
  if (!cell) return UG_ERROR;
  m_GI->m_hdgDefaults->CopyInfoTo(cell);
  return UG_SUCCESS;
}

// GetCell reads these defaults anew for each heading cell, so a change shows at the next drawing.
int CUGCtrl::SetHeadingDefault(CUGCell* cell) {
  if (!cell) return UG_ERROR;
  cell->CopyInfoTo(m_GI->m_hdgDefaults.get());
  return UG_SUCCESS;
}

// The handle is only borrowed: the destructor deletes the fonts in m_fontList, not this one, so
// the caller keeps it alive.
int CUGCtrl::SetDefFont(HFONT font) {
  m_GI->m_defFont = font;
  return UG_SUCCESS;
}

// Returns the index that GetFont and RemoveFont take, or -1 if the font could not be made.
int CUGCtrl::AddFont(const LOGFONTW& logFont) {
  const HFONT font = pwfonts::CreateFontIndirectW(&logFont);
  if (!font) return -1;
  m_fontList.push_back(CUGFontEntry{font, logFont, 0});
  return int(m_fontList.size()) - 1;
}

HFONT CUGCtrl::GetFont(int index) const {
  return index >= 0 && index < int(m_fontList.size()) ? m_fontList[size_t(index)].font : 0;
}

int CUGCtrl::RemoveFont(int index) {
  if (index < 0 || index >= int(m_fontList.size()) || !m_fontList[size_t(index)].font)
    return UG_ERROR;
  pwfonts::DeleteFont(m_fontList[size_t(index)].font);
  // The slot is emptied, not erased, so that the indexes of later fonts stay valid. A second
  // removal finds no font and fails.
  m_fontList[size_t(index)] = CUGFontEntry{};
  return UG_SUCCESS;
}

// Adding a type twice returns its first index. The list does not own the types: they must live as
// long as the control uses them.
int CUGCtrl::AddCellType(CUGCellType* type) {
  if (!type) return -1;
  for (size_t i = 0; i < m_cellTypeList.size(); ++i)
    if (m_cellTypeList[i] == type) return int(i);
  type->m_ctrl = this;
  type->m_ID = int(m_cellTypeList.size());
  m_cellTypeList.push_back(type);
  return type->m_ID;
}

CUGCellType* CUGCtrl::GetCellType(int index) const {
  return index >= 0 && index < int(m_cellTypeList.size()) ? m_cellTypeList[size_t(index)] : nullptr;
}

// Derives the view from sizes, counts and locks, so it must run after any change to these. It
// corrects the first column and row if they no longer fit, but repaints nothing.
void CUGCtrl::CalcView(CUGGridInfo* gi) const {
  int lockWidth = 0;
  for (int c = 0; c < gi->m_numLockCols && c < gi->m_numberCols; ++c) lockWidth += gi->ColWidth(c);
  int lockHeight = 0;
  for (int32_t r = 0; r < gi->m_numLockRows && r < gi->m_numberRows; ++r)
    lockHeight += gi->RowHeight(r);
  gi->m_lockColWidth = lockWidth;
  gi->m_lockRowHeight = lockHeight;
  const int width = std::max(0, gi->m_gridWidth - lockWidth);
  const int height = std::max(0, gi->m_gridHeight - lockHeight);

  // The largest first column from which the columns up to the last fill the width.
  int c = gi->m_numberCols - 1;
  // Counts back from the last column. With ten columns of 30, none locked, and a width of 100,
  // columns 9, 8 and 7 make 90, column 6 would make 120, so c ends at 6 and the limit is 7.
  for (int sum = 0; c >= gi->m_numLockCols; --c) {
    sum += gi->ColWidth(c);
    if (sum > width) break;
  }
  // The inner limit matters when the last column alone is wider than the view: c + 1 would lie
  // past the end. The outer one holds for empty sheets and gives the clamp below a valid range.
  gi->m_maxLeftCol = std::max(gi->m_numLockCols, std::min(c + 1, gi->m_numberCols - 1));
  int32_t r = gi->m_numberRows - 1;
  for (int sum = 0; r >= gi->m_numLockRows; --r) {
    sum += gi->RowHeight(r);
    if (sum > height) break;
  }
  gi->m_maxTopRow = std::max(gi->m_numLockRows, std::min(r + 1, gi->m_numberRows - 1));

  gi->m_leftCol = std::clamp(gi->m_leftCol, gi->m_numLockCols, gi->m_maxLeftCol);
  gi->m_topRow = std::clamp(gi->m_topRow, gi->m_numLockRows, gi->m_maxTopRow);

  c = gi->m_leftCol;
  // Stops at the column that reaches the right edge, so a partly visible one counts: from column
  // 0, widths of 30 in a view of 100 give column 3.
  for (int sum = 0; c < gi->m_numberCols; ++c) {
    sum += gi->ColWidth(c);
    if (sum >= width) break;
  }
  // If the columns end before the edge, c is the column count and the last column is meant; an
  // empty sheet gives -1.
  gi->m_rightCol = std::min(c, gi->m_numberCols - 1);
  r = gi->m_topRow;
  for (int sum = 0; r < gi->m_numberRows; ++r) {
    sum += gi->RowHeight(r);
    if (sum >= height) break;
  }
  gi->m_bottomRow = std::min(r, gi->m_numberRows - 1);
}

// Answers which first column would bring col into view, without scrolling. It relies on a recent
// CalcView for the lock width and the limit.
int CUGCtrl::LeftColToShow(const CUGGridInfo* gi, int col) const {
  // Locked columns are in view at any scroll position.
  if (col < gi->m_numLockCols) return gi->m_leftCol;
  if (col < gi->m_leftCol) return col;
  const int width = std::max(0, gi->m_gridWidth - gi->m_lockColWidth);
  int sum = 0;
  // Adds up from the first column to col, and stops as soon as the view is overfull. If it all
  // fits, the view need not move.
  for (int c = gi->m_leftCol; c <= col && sum <= width; ++c) sum += gi->ColWidth(c);
  if (sum <= width) return gi->m_leftCol;
  int left = col;
  sum = gi->ColWidth(col);
  // Fills the view backwards from col, so that col ends up at the right. In a view of 100 with
  // widths of 30, column 5 takes columns 4 and 3 with it, and 3 becomes the first.
  while (left - 1 >= gi->m_numLockCols && sum + gi->ColWidth(left - 1) <= width)
    sum += gi->ColWidth(--left);
  return std::clamp(left, gi->m_numLockCols, std::max(gi->m_numLockCols, gi->m_maxLeftCol));
}

// Works for rows as LeftColToShow does for columns; a row taller than the view becomes the top row
// itself.
int32_t CUGCtrl::TopRowToShow(const CUGGridInfo* gi, int32_t row) const {
  if (row < gi->m_numLockRows) return gi->m_topRow;
  if (row < gi->m_topRow) return row;
  const int height = std::max(0, gi->m_gridHeight - gi->m_lockRowHeight);
  int sum = 0;
  for (int32_t r = gi->m_topRow; r <= row && sum <= height; ++r) sum += gi->RowHeight(r);
  if (sum <= height) return gi->m_topRow;
  int32_t top = row;
  sum = gi->RowHeight(row);
  while (top - 1 >= gi->m_numLockRows && sum + gi->RowHeight(top - 1) <= height)
    sum += gi->RowHeight(--top);
  return std::clamp(top, gi->m_numLockRows, std::max(gi->m_numLockRows, gi->m_maxTopRow));
}

// Gives the program a chance to load more rows. Asking for row 12 of 10 reports 3 rows too few,
// and the count is read again afterwards, since OnHitBottom may have raised it.
int CUGCtrl::VerifyRow(int32_t row) {
  if (row < 0) return UG_ERROR;
  if (row >= m_GI->m_numberRows) {
    OnHitBottom(m_GI->m_numberRows, row - m_GI->m_numberRows + 1, 0);
    if (row >= m_GI->m_numberRows) return UG_ERROR;
  }
  return UG_SUCCESS;
}

// Moves the position from inside a joined range to its first cell. With no join, or a start
// outside the sheet, it is left as it was.
void CUGCtrl::GetJoinStartCell(int* col, int32_t* row) {
  CUGGridInfo* gi = m_GI;
  CUGDataSource* ds = gi->ColDataSource(*col);
  if (!ds) return;
  CUGCell cell;
  if (ds->GetCell(gi->TranslateCol(*col), *row, &cell) != UG_SUCCESS ||
      !cell.IsPropertySet(UGCELL_JOIN_SET))
    return;
  int16_t origin = 0;
  int32_t joinCol = 0, joinRow = 0;
  // A cell that is not the origin holds the distance to it: cell 4, 7 with -1 and -2 leads to cell
  // 3, 5.
  cell.GetJoinInfo(&origin, &joinCol, &joinRow);
  if (origin) return;
  const int startCol = *col + joinCol;
  const int32_t startRow = *row + joinRow;
  if (startCol >= 0 && startCol < gi->m_numberCols && startRow >= 0 &&
      startRow < gi->m_numberRows) {
    *col = startCol;
    *row = startRow;
  }
}

void CUGCtrl::UpdateSelectionForMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow) {
  CUGGridInfo* gi = m_GI;
  CUGMultiSelect* ms = gi->m_multiSelect;
  if (!gi->m_multiSelectFlag || !ms) return;
  // Dragging and Shift stretch the last block; Ctrl starts a further block, but only on a click.
  // Other moves replace the selection with the new cell.
  const bool extend = gi->m_moveType == UG_MOVE_DRAG || (gi->m_moveFlags & MK_SHIFT);
  const bool add = !extend && gi->m_moveType == UG_MOVE_CLICK && (gi->m_moveFlags & MK_CONTROL);
  if (extend) {
    // With nothing selected yet, the range begins at the cell being left. An empty sheet's -1 is
    // no valid start.
    if (ms->GetNumberBlocks() == 0 && oldCol >= 0 && oldRow >= 0) ms->StartBlock(oldCol, oldRow);
    ms->EndBlock(newCol, newRow);
  } else if (add) {
    ms->StartBlock(newCol, newRow);
  } else {
    ms->ClearAll();
    ms->StartBlock(newCol, newRow);
  }
}

// The position and the selection change only after the last refusal is possible, so a refused move
// leaves the current cell where it was.
int CUGCtrl::GotoCell(int col, int32_t row) {
  if (!m_GI || col < 0 || col >= m_GI->m_numberCols) return UG_ERROR;
  // This may add rows, so it comes before the join lookup and before the old position is compared
  // with the new.
  if (VerifyRow(row) != UG_SUCCESS) return UG_ERROR;
  GetJoinStartCell(&col, &row);
  const int oldCol = m_GI->m_currentCol;
  const int32_t oldRow = m_GI->m_currentRow;
  // The data source may refuse first, then the control's own callback.
  if (CUGDataSource* ds = m_GI->m_defDataSource)
    if (!ds->OnCanMove(oldCol, oldRow, col, row)) return UG_REFUSED;
  if (!OnCanMove(oldCol, oldRow, col, row)) return UG_REFUSED;
  // The callbacks may have grown or trimmed the sheet.
  CUGGridInfo* gi = m_GI;
  if (col >= gi->m_numberCols || row >= gi->m_numberRows) return UG_ERROR;
  // Refreshed because the two methods below read limits that the callbacks may have made stale.
  CalcView(gi);
  const int left = LeftColToShow(gi, col);
  const int32_t top = TopRowToShow(gi, row);
  // Asked only when the view would scroll. A refusal here stops the whole move, not just the
  // scrolling.
  if ((left != gi->m_leftCol || top != gi->m_topRow) &&
      !OnCanViewMove(gi->m_leftCol, gi->m_topRow, left, top))
    return UG_REFUSED;
  gi->m_lastCol = oldCol;
  gi->m_lastRow = oldRow;
  gi->m_currentCol = gi->m_dragCol = col;
  gi->m_currentRow = gi->m_dragRow = row;
  UpdateSelectionForMove(oldCol, oldRow, col, row);
  const bool scrolled = left != gi->m_leftCol || top != gi->m_topRow;
  gi->m_leftCol = left;
  gi->m_topRow = top;
  // The first column and row are new, so the last visible ones must be worked out before the
  // repaint.
  CalcView(gi);
  // The selection may have changed anywhere in view.
  (void)scrolled;
  RedrawAll();
  // Comes last, so the callback sees the finished state. Going to the cell that is already current
  // does not report a change.
  if (oldCol != col || oldRow != row) OnCellChange(oldCol, col, oldRow, row);
  return UG_SUCCESS;
}

int CUGCtrl::GotoRow(int32_t row) { return GotoCell(m_GI->m_currentCol, row); }

int CUGCtrl::GotoCol(int col) { return GotoCell(col, m_GI->m_currentRow); }

int CUGCtrl::MoveCurrentRow(int direction) {
  const CUGGridInfo* gi = m_GI;
  const int32_t current = gi->m_currentRow;
  // One row less than the span in view, so paging keeps a row in sight: with rows 10 to 19 a page
  // is 9. At least 1, so that paging still moves in a very low view.
  const int32_t page = std::max<int32_t>(1, gi->m_bottomRow - gi->m_topRow);
  switch (direction) {
    case UG_LINEUP:
      return GotoRow(current - 1);
    case UG_LINEDOWN:
      // May point one past the last row, which lets VerifyRow ask for more rows. Paging down stops
      // at the last known row instead.
      return GotoRow(current + 1);
    case UG_PAGEUP:
      return GotoRow(std::max<int32_t>(0, current - page));
    case UG_PAGEDOWN:
      return GotoRow(std::min<int32_t>(gi->m_numberRows - 1, current + page));
    case UG_TOP: {
      // Row 0 may be a locked row, always in view: the sheet's start comes into view with it.
      const int result = GotoRow(0);
      return result == UG_SUCCESS ? SetTopRow(m_GI->m_numLockRows) : result;
    }
    case UG_BOTTOM:
      // On an empty sheet this asks for row -1, which GotoCell refuses.
      return GotoRow(gi->m_numberRows - 1);
    default:
      return UG_ERROR;
  }
}

int CUGCtrl::MoveCurrentCol(int direction) {
  const CUGGridInfo* gi = m_GI;
  const int current = gi->m_currentCol;
  const int page = std::max(1, gi->m_rightCol - gi->m_leftCol);
  switch (direction) {
    case UG_COLLEFT:
      return GotoCol(current - 1);
    case UG_COLRIGHT:
      // Unlike rows, columns are not fetched on demand: past the last one GotoCell returns an
      // error.
      return GotoCol(current + 1);
    case UG_PAGELEFT:
      return GotoCol(std::max(0, current - page));
    case UG_PAGERIGHT:
      return GotoCol(std::min(gi->m_numberCols - 1, current + page));
    case UG_LEFT: {
      const int result = GotoCol(0);
      // Column 0 may be locked and in view already, so going there need not scroll; this brings
      // the first unlocked column back.
      return result == UG_SUCCESS ? SetLeftCol(m_GI->m_numLockCols) : result;
    }
    case UG_RIGHT:
      return GotoCol(gi->m_numberCols - 1);
    default:
      return UG_ERROR;
  }
}

// Scrolls without moving the current cell. A row out of range is no error: it is moved to the
// nearest allowed one, 80 if 1000 is asked for and the limit is 80.
int CUGCtrl::SetTopRow(int32_t row) {
  CUGGridInfo* gi = m_GI;
  CalcView(gi);
  row = std::clamp(row, gi->m_numLockRows, std::max(gi->m_numLockRows, gi->m_maxTopRow));
  if (row == gi->m_topRow) return UG_SUCCESS;
  if (!OnCanViewMove(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row)) return UG_REFUSED;
  gi->m_topRow = row;
  // Updates the bottom row before the scroll bars and the parts are refreshed.
  CalcView(gi);
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetLeftCol(int col) {
  CUGGridInfo* gi = m_GI;
  CalcView(gi);
  col = std::clamp(col, gi->m_numLockCols, std::max(gi->m_numLockCols, gi->m_maxLeftCol));
  if (col == gi->m_leftCol) return UG_SUCCESS;
  if (!OnCanViewMove(gi->m_leftCol, gi->m_topRow, col, gi->m_topRow)) return UG_REFUSED;
  gi->m_leftCol = col;
  CalcView(gi);
  RedrawAll();
  return UG_SUCCESS;
}

// Places the parts around the cell area, then updates the view and the scroll bars. Any part may
// be missing, and before there is a window only the view is updated.
void CUGCtrl::AdjustComponentSizes() {
  CUGGridInfo* gi = m_GI;
  if (!gi) return;
  RECT client{};
  if (m_hWnd && pwmessages::GetClientRect(m_hWnd, &client)) {
    const int vs = pwscreen::GetSystemMetrics(SM_CXVSCROLL);
    const int hs = pwscreen::GetSystemMetrics(SM_CYHSCROLL);
    // The room for the scroll bar is set aside in any case: a client width of 400 with a side
    // heading of 30 and a bar of 17 leaves 353.
    gi->m_gridWidth = std::max<int>(0, client.right - gi->m_sideHdgWidth - vs);
    gi->m_gridHeight = std::max<int>(0, client.bottom - gi->m_topHdgHeight - hs);
    const int side = gi->m_sideHdgWidth, top = gi->m_topHdgHeight;
    const int right = side + gi->m_gridWidth, bottom = top + gi->m_gridHeight;
    // Tabs and horizontal scroll bar share the bottom strip; without tabs the bar starts at the
    // left edge.
    const int tabs = m_CUGTab ? std::min(gi->m_tabWidth, right) : 0;
    if (m_CUGCnrBtn) m_CUGCnrBtn->MoveWindow(RECT{0, 0, side, top});
    if (m_CUGTopHdg) m_CUGTopHdg->MoveWindow(RECT{side, 0, right, top});
    if (m_CUGSideHdg) m_CUGSideHdg->MoveWindow(RECT{0, top, side, bottom});
    if (m_CUGGrid) m_CUGGrid->MoveWindow(RECT{side, top, right, bottom});
    if (m_CUGVScroll) m_CUGVScroll->MoveWindow(RECT{right, 0, right + vs, bottom});
    if (m_CUGTab) m_CUGTab->MoveWindow(RECT{0, bottom, tabs, bottom + hs});
    if (m_CUGHScroll) m_CUGHScroll->MoveWindow(RECT{tabs, bottom, right, bottom + hs});
  }
  CalcView(gi);
  // The scroll bars are updated after CalcView, when the new range is known.
  if (m_CUGVScroll) m_CUGVScroll->Update();
  if (m_CUGHScroll) m_CUGHScroll->Update();
}

// Parts of a widget-backed control are created visible even if the control is not shown yet.
DWORD CUGCtrl::PartStyle() const {
  const bool shows = m_hWnd && (pwmessages::WindowWidget(m_hWnd) || pwmessages::IsWindowVisible(m_hWnd));
  return WS_CHILD | (shows ? WS_VISIBLE : 0);
}

void CUGCtrl::CreateKitWindows() {
  auto make = [this](auto* part, UINT id, HWND parent) {
    // The links are set before the window is made, so that messages sent during creation find
    // them. If creation fails, the slot stays null, which the other methods allow for.
    part->m_ctrl = this;
    part->m_GI = m_GI;
    if (!part->CreateWnd(PartStyle(), RECT{0, 0, 0, 0}, parent, id)) {
      delete part;
      return decltype(part)(nullptr);
    }
    return part;
  };
  m_CUGGrid = make(new CUGGrid, 1, m_hWnd);
  m_CUGTopHdg = make(new CUGTopHdg, 2, m_hWnd);
  m_CUGSideHdg = make(new CUGSideHdg, 3, m_hWnd);
  m_CUGCnrBtn = make(new CUGCnrBtn, 4, m_hWnd);
  m_CUGTab = make(new CUGTab, 5, m_hWnd);
  m_CUGVScroll = make(new CUGScroll(true), 7, m_hWnd);
  m_CUGHScroll = make(new CUGScroll(false), 8, m_hWnd);
  // A child of the cell area, so that area must exist first. Rectangles from GetCellRect can then
  // be used for the editor without shifting.
  if (m_CUGGrid) m_CUGEdit = make(new CUGEdit, 6, m_CUGGrid->GetSafeHwnd());
  if (m_CUGEdit) m_CUGEdit->Hide();
}

void CUGCtrl::DestroyKitWindows() {
  // With the edit marked as over, an EditCtrlFinished call during the teardown returns at once.
  m_editInProgress = FALSE;
  m_editCtrl = 0;
  m_editClass = nullptr;
  // The editor lies in the cell area: it goes first.
  CUGWnd* parts[] = {m_CUGEdit, m_CUGHScroll, m_CUGVScroll, m_CUGTab, m_CUGCnrBtn,
                     m_CUGSideHdg, m_CUGTopHdg, m_CUGGrid};
  // The members are cleared before anything is deleted, so that a layout or redraw triggered by
  // the teardown finds null and not a deleted part.
  m_CUGEdit = nullptr;
  m_CUGHScroll = m_CUGVScroll = nullptr;
  m_CUGTab = nullptr;
  m_CUGCnrBtn = nullptr;
  m_CUGSideHdg = nullptr;
  m_CUGTopHdg = nullptr;
  m_CUGGrid = nullptr;
  for (CUGWnd* p : parts) delete p;
}

template <typename Part>
int CUGCtrl::InstallPart(Part*& slot, Part* part) {
  if (!part) return UG_ERROR;
  if (slot == part) return UG_SUCCESS;
  // The slot holds the new part before the old one is deleted, so code running meanwhile does not
  // meet the old one. From here on the control owns the new part.
  Part* old = slot;
  slot = part;
  part->m_ctrl = this;
  part->m_GI = m_GI;
  // An edit in the replaced editor ends without OnEditFinish, and its text is dropped. The cast to
  // void pointer lets the comparison compile for part types unrelated to the editor.
  if (old && m_editClass == static_cast<void*>(old)) {
    m_editClass = nullptr;
    m_editInProgress = FALSE;
    m_editCtrl = 0;
  }
  delete old;
  AdjustComponentSizes();
  return UG_SUCCESS;
}

int CUGCtrl::SetNewGridClass(CUGGrid* grid) {
  // The kit's editor lies in the old cell area.
  if (grid && grid != m_CUGGrid && m_CUGEdit && m_CUGGrid &&
      pwmessages::GetParent(m_CUGEdit->GetSafeHwnd()) == m_CUGGrid->GetSafeHwnd()) {
    // Deleted here, ahead of the cell area that is its parent. No new one is made: StartEdit fails
    // until an editor is installed again.
    delete m_CUGEdit;
    m_CUGEdit = nullptr;
    m_editClass = nullptr;
    m_editInProgress = FALSE;
    m_editCtrl = 0;
  }
  return InstallPart(m_CUGGrid, grid);
}
int CUGCtrl::SetNewTopHeadingClass(CUGTopHdg* heading) { return InstallPart(m_CUGTopHdg, heading); }
int CUGCtrl::SetNewSideHeadingClass(CUGSideHdg* heading) {
  return InstallPart(m_CUGSideHdg, heading);
}
int CUGCtrl::SetNewCornerButtonClass(CUGCnrBtn* button) { return InstallPart(m_CUGCnrBtn, button); }
int CUGCtrl::SetNewTabClass(CUGTab* tab) { return InstallPart(m_CUGTab, tab); }
int CUGCtrl::SetNewEditClass(CUGEdit* edit) { return InstallPart(m_CUGEdit, edit); }

void CUGCtrl::SetCellAreaFocus() {
  if (m_CUGGrid)
    if (QWidget* w = m_CUGGrid->GetWidget()) w->setFocus(Qt::OtherFocusReason);
}

// A key other than 0 is the character that started the edit. Failures return before the edit state
// is set, so the control stays out of edit mode.
int CUGCtrl::StartEdit(int key) {
  CUGGridInfo* gi = m_GI;
  if (m_editInProgress || !gi || gi->m_currentCol < 0 || gi->m_currentRow < 0) return UG_ERROR;
  const int col = gi->m_currentCol;
  const int32_t row = gi->m_currentRow;
  CUGCell cell;
  if (GetCell(col, row, &cell) != UG_SUCCESS || cell.GetReadOnly()) return UG_ERROR;
  HWND edit = m_CUGEdit ? m_CUGEdit->GetSafeHwnd() : 0;
  // The callback may refuse, or change the handle; the check below then accepts it only if it is
  // the installed editor's.
  if (!OnEditStart(col, row, &edit) || !edit) return UG_ERROR;
  CUGEdit* editor = m_CUGEdit && m_CUGEdit->GetSafeHwnd() == edit ? m_CUGEdit : nullptr;
  if (!editor) return UG_ERROR;
  RECT rect{};
  if (GetCellRect(col, row, &rect) != UG_SUCCESS) return UG_ERROR;
  // Kept apart from the current cell, so the text goes back to the right cell even if the current
  // one has changed by then.
  m_editCol = col;
  m_editRow = row;
  m_editClass = editor;
  m_editCtrl = edit;
  m_editInProgress = TRUE;
  editor->m_cancel = FALSE;
  editor->m_continueFlag = FALSE;
  editor->m_lastKey = 0;
  editor->m_keyStart = key != 0;
  // Inside the grid lines, as the text is.
  rect.right -= 1;
  rect.bottom -= 1;
  if (key) {
    // A typed character replaces the old text: typing 5 on a cell with 120 starts with 5.
    // Otherwise the present text is offered for editing.
    editor->SetText(std::u16string(1, char16_t(key)));
  } else {
    editor->SetText(cell.IsPropertySet(UGCELL_TEXT_SET) ? cell.GetText() : std::u16string());
  }
  editor->ShowAt(rect);
  editor->TakeFocus();
  if (key) {
    // Typing goes on after the first character.
    editor->SetSel(1, 1);
    editor->OnCharAfter(UINT(key));
  }
  return UG_SUCCESS;
}

// Returns TRUE if the edit is over, also when none was running, and FALSE if OnEditFinish refused,
// in which case the editor stays open.
int CUGCtrl::EditCtrlFinished(const std::u16string& string, BOOL cancelFlag, BOOL continueFlag,
                              int continueCol, int32_t continueRow) {
  if (!m_editInProgress) return TRUE;
  // Copied because the members are cleared below, before further callbacks that may start another
  // edit.
  const int col = m_editCol;
  const int32_t row = m_editRow;
  CUGEdit* editor = m_editClass;
  if (!OnEditFinish(col, row, m_editCtrl, string, cancelFlag)) return FALSE;
  // Cleared before the editor is hidden: if hiding leads to a second call of this method, that
  // call returns at once.
  m_editInProgress = FALSE;
  m_editCtrl = 0;
  m_editClass = nullptr;
  if (editor) editor->Hide();
  if (!cancelFlag) {
    // Read afresh so that the typed text is set on a cell that still has its format and other
    // properties.
    CUGCell cell;
    if (GetCell(col, row, &cell) == UG_SUCCESS) {
      cell.SetText(string);
      // The program's grid stores what was typed; the kit's own answer keeps nothing.
      OnSetCell(col, row, &cell);
    }
  }
  RedrawCell(col, row);
  if (!cancelFlag && continueFlag) {
    int newCol = continueCol;
    int32_t newRow = continueRow;
    // The callback may change the target or end the chain. The next edit starts only if the move
    // itself succeeds.
    if (OnEditContinue(col, row, &newCol, &newRow) && GotoCell(newCol, newRow) == UG_SUCCESS)
      StartEdit();
  }
  return TRUE;
}

// One tab for each sheet, with the sheet index as the tab index.
int CUGCtrl::GetTabStripCount() { return m_numberSheets; }
std::u16string CUGCtrl::GetTabStripLabel(int) { return std::u16string(); }
int CUGCtrl::GetTabStripCurrent() { return m_currentSheet; }

// CalcView first brings the first column and row back into range, so the repaint works with a
// valid view.
void CUGCtrl::Moved() {
  if (m_GI) CalcView(m_GI);
  RedrawAll();
}

// Only marks the windows as needing paint; the scroll bars are updated directly.
void CUGCtrl::RedrawAll() {
  if (!m_enableUpdate || !m_hWnd || !pwmessages::IsWindow(m_hWnd)) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  for (CUGWnd* part : {static_cast<CUGWnd*>(m_CUGGrid), static_cast<CUGWnd*>(m_CUGTopHdg),
                       static_cast<CUGWnd*>(m_CUGSideHdg), static_cast<CUGWnd*>(m_CUGCnrBtn),
                       static_cast<CUGWnd*>(m_CUGTab)})
    if (part) part->Invalidate();
  if (m_CUGVScroll) m_CUGVScroll->Update();
  if (m_CUGHScroll) m_CUGHScroll->Update();
}

// The corners may come in either order. Headings and scroll bars are left alone.
void CUGCtrl::RedrawRange(int startCol, int32_t startRow, int endCol, int32_t endRow) {
  if (!m_enableUpdate || !m_hWnd || !pwmessages::IsWindow(m_hWnd)) return;
  RECT rect{};
  if (GetRangeRect(startCol, startRow, endCol, endRow, &rect) != UG_SUCCESS) return;
  // The cell area takes its own coordinates; the control's window needs them shifted by the
  // headings, so a left of 60 with a side heading of 30 becomes 90.
  if (m_CUGGrid) m_CUGGrid->Invalidate(&rect);
  // The cell area lies right of the side heading and below the top heading.
  rect.left += m_GI->m_sideHdgWidth;
  rect.right += m_GI->m_sideHdgWidth;
  rect.top += m_GI->m_topHdgHeight;
  rect.bottom += m_GI->m_topHdgHeight;
  pwmessages::InvalidateRect(m_hWnd, &rect, true);
}

namespace {
// The start of a column or row in the cell area; size gives one column's width or row's height.
template <typename Size>
int StartOf(int32_t index, int32_t locked, int32_t first, int lockedSize, Size size) {
  int pos = 0;
  if (index < locked) {
    for (int32_t i = 0; i < index; ++i) pos += size(i);
    return pos;
  }
  pos = lockedSize;
  // Counts from the first one in view, after the locked part. With one locked column of 30, the
  // first in view at 5 and widths of 30, column 7 starts at 30 + 60 = 90.
  if (index >= first) {
    for (int32_t i = first; i < index; ++i) pos += size(i);
  } else {
    // One scrolled out of view lies before the locked part's end: in the same example column 3
    // starts at 30 - 60 = -30.
    for (int32_t i = index; i < first; ++i) pos -= size(i);
  }
  return pos;
}
}  // namespace

// The rectangle is in cell area coordinates and is not cut to the visible part, so success does
// not mean that the cell can be seen.
int CUGCtrl::GetCellRect(int col, int32_t row, RECT* rect) const {
  const CUGGridInfo* gi = m_GI;
  if (!rect || col < 0 || row < 0 || col >= gi->m_numberCols || row >= gi->m_numberRows)
    return UG_ERROR;
  rect->left = StartOf(col, gi->m_numLockCols, gi->m_leftCol, gi->m_lockColWidth,
                       [gi](int32_t c) { return gi->ColWidth(int(c)); });
  rect->top = StartOf(row, gi->m_numLockRows, gi->m_topRow, gi->m_lockRowHeight,
                      [gi](int32_t r) { return gi->RowHeight(r); });
  rect->right = rect->left + gi->ColWidth(col);
  rect->bottom = rect->top + gi->RowHeight(row);
  return UG_SUCCESS;
}

int CUGCtrl::GetRangeRect(int startCol, int32_t startRow, int endCol, int32_t endRow,
                          RECT* rect) const {
  RECT a{}, b{};
  // A nonzero result counts as failure, which relies on UG_SUCCESS being zero.
  if (!rect || GetCellRect(std::min(startCol, endCol), std::min(startRow, endRow), &a) ||
      GetCellRect(std::max(startCol, endCol), std::max(startRow, endRow), &b))
    return UG_ERROR;
  *rect = RECT{a.left, a.top, b.right, b.bottom};
  return UG_SUCCESS;
}

// Takes a point in cell area coordinates. The results are written only if both a column and a row
// are found, and either pointer may be null.
int CUGCtrl::GetCellFromPoint(int x, int y, int* col, int32_t* row) const {
  const CUGGridInfo* gi = m_GI;
  if (x < 0 || y < 0 || x >= gi->m_gridWidth || y >= gi->m_gridHeight) return UG_ERROR;
  // Walks the locked ones, then the view from its first one.
  auto find = [](int32_t pos, int32_t count, int32_t locked, int32_t first, auto size) {
    int32_t i = locked > 0 ? 0 : first;
    // After the last locked one it jumps to the first in view. With 2 locked, the view starting at
    // 5 and widths of 30, position 70 passes 0 and 1 and ends in 5.
    for (int32_t end = 0; i < count; i = i + 1 == locked ? std::max(locked, first) : i + 1) {
      end += size(i);
      // A start edge belongs to its own column, an end edge to the next one; a column of width 0
      // is not found.
      if (pos < end) return i;
    }
    return int32_t(-1);
  };
  const int32_t c = find(x, gi->m_numberCols, gi->m_numLockCols, gi->m_leftCol,
                         [gi](int32_t i) { return gi->ColWidth(int(i)); });
  const int32_t r = find(y, gi->m_numberRows, gi->m_numLockRows, gi->m_topRow,
                         [gi](int32_t i) { return gi->RowHeight(i); });
  if (c < 0 || r < 0) return UG_ERROR;
  if (col) *col = int(c);
  if (row) *row = r;
  return UG_SUCCESS;
}

int CUGCtrl::SetMultiSelectMode(int mode) {
  m_GI->m_multiSelectFlag = mode;
  return UG_SUCCESS;
}

// Takes ownership for the current sheet only; other sheets keep their own. Passing the present
// object again does not delete it.
int CUGCtrl::SetNewMultiSelectClass(CUGMultiSelect* multiSelect) {
  if (!multiSelect) return UG_ERROR;
  if (multiSelect != m_GI->m_multiSelect) delete m_GI->m_multiSelect;
  m_GI->m_multiSelect = multiSelect;
  multiSelect->m_ctrl = this;
  multiSelect->m_GI = m_GI;
  return UG_SUCCESS;
}

int CUGCtrl::ClearSelections() {
  if (m_GI->m_multiSelect) m_GI->m_multiSelect->ClearAll();
  RedrawAll();
  return UG_SUCCESS;
}

// Adds a block without clearing earlier ones and without a redraw.
int CUGCtrl::SelectRange(int startCol, int32_t startRow, int endCol, int32_t endRow) {
  CUGMultiSelect* ms = m_GI->m_multiSelect;
  if (!m_GI->m_multiSelectFlag || !ms) return UG_ERROR;
  ms->StartBlock(startCol, startRow);
  ms->EndBlock(endCol, endRow);
  return UG_SUCCESS;
}

BOOL CUGCtrl::IsSelected(int col, int32_t row, int* block) const {
  return m_GI->m_multiSelect ? m_GI->m_multiSelect->IsSelected(col, row, block) : FALSE;
}

int CUGCtrl::FindFirst(std::u16string* text, int* col, int32_t* row, int flags) {
  CUGDataSource* ds = m_GI->m_defDataSource;
  return ds ? ds->FindFirst(text, col, row, flags) : UG_NA;
}

int CUGCtrl::FindNext(std::u16string* text, int* col, int32_t* row, int flags) {
  CUGDataSource* ds = m_GI->m_defDataSource;
  return ds ? ds->FindNext(text, col, row, flags) : UG_NA;
}

int CUGCtrl::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }

int CUGCtrl::SortBy(const int* cols, int num, int flags) {
  CUGDataSource* ds = m_GI->m_defDataSource;
  return ds ? ds->SortBy(cols, num, flags) : UG_NA;
}

int CUGCtrl::SetBallisticMode(int mode) {
  m_GI->m_ballisticMode = mode;
  return UG_SUCCESS;
}

int CUGCtrl::SetBallisticDelay(int delay) {
  m_GI->m_ballisticDelay = delay;
  return UG_SUCCESS;
}

int CUGCtrl::SetDoubleBufferMode(int mode) {
  m_GI->m_doubleBufferMode = mode;
  return UG_SUCCESS;
}

int CUGCtrl::EnableMenu(BOOL state) {
  m_menuEnabled = state;
  return UG_SUCCESS;
}

int CUGCtrl::UseHints(BOOL state) {
  m_useHints = state;
  return UG_SUCCESS;
}

int CUGCtrl::UseVScrollHints(BOOL state) {
  m_useVScrollHints = state;
  return UG_SUCCESS;
}

int CUGCtrl::UseHScrollHints(BOOL state) {
  m_useHScrollHints = state;
  return UG_SUCCESS;
}

int CUGCtrl::SetArrowCursor(HCURSOR cursor) {
  m_arrowCursor = cursor;
  return UG_SUCCESS;
}

int CUGCtrl::SetWEResizeCursor(HCURSOR cursor) {
  m_WEResizeCursor = cursor;
  return UG_SUCCESS;
}

int CUGCtrl::SetNSResizeCursor(HCURSOR cursor) {
  m_NSResizeCursor = cursor;
  return UG_SUCCESS;
}

void CUGCtrl::OnSetup() {}
void CUGCtrl::OnSheetSetup(int) {}
// A zero answer here, or from OnCanViewMove, makes GotoCell return UG_REFUSED.
int CUGCtrl::OnCanMove(int, int32_t, int, int32_t) { return TRUE; }
int CUGCtrl::OnCanViewMove(int, int32_t, int, int32_t) { return TRUE; }
// With no rows added, VerifyRow goes on to refuse the row past the end.
void CUGCtrl::OnHitBottom(int32_t, int32_t, int32_t) {}
void CUGCtrl::OnCellChange(int, int, int32_t, int32_t) {}
void CUGCtrl::OnColSizing(int, int*) {}
void CUGCtrl::OnColSized(int, int*) {}
void CUGCtrl::OnRowSizing(int32_t, int*) {}
void CUGCtrl::OnRowSized(int32_t, int*) {}
int CUGCtrl::OnCanSizeTopHdg() { return TRUE; }
int CUGCtrl::OnCanSizeSideHdg() { return TRUE; }
int CUGCtrl::OnTopHdgSizing(int*) { return TRUE; }
int CUGCtrl::OnSideHdgSizing(int*) { return TRUE; }
int CUGCtrl::OnTopHdgSized(int*) { return TRUE; }
int CUGCtrl::OnSideHdgSized(int*) { return TRUE; }
void CUGCtrl::OnLClicked(int, int32_t, int, RECT*, POINT*, int) {}
void CUGCtrl::OnDClicked(int, int32_t, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnMouseMove(int, int32_t, POINT*, UINT, BOOL) {}
void CUGCtrl::OnTH_LClicked(int, int32_t, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnSH_LClicked(int, int32_t, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnCB_LClicked(int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnKeyDown(UINT*, BOOL) {}
void CUGCtrl::OnCharDown(UINT*, BOOL) {}
void CUGCtrl::OnGetCell(int, int32_t, CUGCell*) {}
void CUGCtrl::OnSetCell(int, int32_t, CUGCell*) {}
// Leaves the handle as given, so StartEdit goes on with the installed editor.
int CUGCtrl::OnEditStart(int, int32_t, HWND*) { return TRUE; }
int CUGCtrl::OnEditVerify(int, int32_t, HWND, UINT*) { return TRUE; }
int CUGCtrl::OnEditFinish(int, int32_t, HWND, const std::u16string&, BOOL) { return TRUE; }
// Leaves the target as given, so editing goes on in the cell the caller asked for.
int CUGCtrl::OnEditContinue(int, int32_t, int*, int32_t*) { return TRUE; }
int CUGCtrl::OnMenuStart(int, int32_t, int) { return TRUE; }
void CUGCtrl::OnMenuCommand(int, int32_t, int, int) {}
int CUGCtrl::OnHint(int, int32_t, int, std::u16string*) { return TRUE; }
int CUGCtrl::OnVScrollHint(int32_t, std::u16string*) { return TRUE; }
int CUGCtrl::OnHScrollHint(int, std::u16string*) { return TRUE; }
int CUGCtrl::OnDragEnter(COleDataObject*) { return 0; }
int CUGCtrl::OnDragOver(COleDataObject*, int, int32_t) { return 0; }
int CUGCtrl::OnDragDrop(COleDataObject*, int, int32_t) { return 0; }
void CUGCtrl::OnScreenDCSetup(HDC, HDC, int) {}
void CUGCtrl::OnTabSelected(int) {}
void CUGCtrl::OnDrawFocusRect(HDC dc, RECT* rect) {
  // The kit's frame: two black lines inside the current cell's edges.
  if (!dc || !rect) return;
  // A stock object, so it is not deleted.
  const HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  RECT r = *rect;
  // Keeps the frame off the grid lines in the last column and row of pixels. A cell of 50 by 20
  // gets frames from 0, 0 to 49, 19 and from 1, 1 to 48, 18.
  r.right -= 1;
  r.bottom -= 1;
  for (int i = 0; i < 2; ++i) {
    FrameRect(dc, &r, black);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
}
void CUGCtrl::OnSetFocus(int) {}
void CUGCtrl::OnKillFocus(int) {}

// Returns -1, 0 or 1 for the order of the two cells. Descending order swaps them first, so the
// rules for missing and empty cells are reversed with it.
int CUGCtrl::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  if (flags & UG_SORT_DESCENDING) std::swap(cell1, cell2);
  if (!cell1 && !cell2) return 0;
  if (!cell1) return -1;
  if (!cell2) return 1;
  auto hasText = [](const CUGCell* c) {
    return c->IsPropertySet(UGCELL_TEXT_SET) && c->GetTextLength() > 0;
  };
  if (!hasText(cell1)) return hasText(cell2) ? -1 : 0;
  // The first cell's type decides how both are compared.
  const int16_t type = cell1->GetDataType();
  if (type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY) {
    double a = 0, b = 0;
    cell1->GetNumber(&a);
    cell2->GetNumber(&b);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const std::u16string empty;
  const std::u16string& t1 = cell1->GetText();
  const std::u16string& t2 = cell2->IsPropertySet(UGCELL_TEXT_SET) ? cell2->GetText() : empty;
  // Compares UTF-16 code units, with no regard to language: Z comes before a.
  const int c = t1.compare(t2);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
