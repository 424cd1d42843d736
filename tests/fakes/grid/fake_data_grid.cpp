/*
 * Keeps a data grid in memory for tests: sheets hold sparse cells keyed by row and column, with
 * separate row and column counts that bound most reads and writes. Tests fill cells directly,
 * which grows the counts, while code under test goes through the grid calls, which report
 * out-of-range access instead of growing. Counters and switches make chosen calls fail. Selection
 * is a list of blocks shared by selecting, testing and enumerating, and the grid owns the column
 * handles given to it.
 */
#include "tests/fakes/grid/fake_data_grid.h"

#include <algorithm>
#include <cstring>

#include <QString>

#include "toolbox/pwml.h"

namespace pwfake {

FakeDataGrid::~FakeDataGrid() {
  for (Sheet& s : sheets)
    for (auto& [column, h] : s.columnHandles) pwml_DisposeHandle(h);
}

FakeDataGrid::Sheet& FakeDataGrid::AddSheet(int16_t id, std::u16string name) {
  Sheet s;
  s.id = id;
  s.name = std::move(name);
  sheets.push_back(std::move(s));
  return sheets.back();
}

FakeDataGrid::Sheet* FakeDataGrid::At(int sheet) {
  return sheet >= 0 && sheet < int(sheets.size()) ? &sheets[size_t(sheet)] : nullptr;
}
const FakeDataGrid::Sheet* FakeDataGrid::At(int sheet) const {
  return sheet >= 0 && sheet < int(sheets.size()) ? &sheets[size_t(sheet)] : nullptr;
}

// The sheet must exist, since it is not checked. Arguments run row then column here, but column
// then row in the cell record calls. Writing row 4 raises the row count to at least 5.
void FakeDataGrid::PutNumber(int sheet, int32_t row, int32_t column, double value) {
  CellRecord c;
  c.SetNumber(value);
  Sheet* s = At(sheet);
  s->cells[{row, column}] = c;
  s->rows = std::max(s->rows, row + 1);
  s->columns = std::max(s->columns, column + 1);
}

void FakeDataGrid::PutText(int sheet, int32_t row, int32_t column, const std::u16string& text) {
  CellRecord c;
  c.SetText(text.data(), int32_t(text.size()));
  Sheet* s = At(sheet);
  s->cells[{row, column}] = c;
  s->rows = std::max(s->rows, row + 1);
  s->columns = std::max(s->columns, column + 1);
}

std::u16string FakeDataGrid::TextAt(int sheet, int32_t row, int32_t column) const {
  const Sheet* s = At(sheet);
  auto it = s->cells.find({row, column});
  // A missing cell and a cell without text give the same marker.
  if (it == s->cells.end() || !(it->second.flags & kCellText)) return u"<none>";
  return std::u16string(it->second.v.text, size_t(it->second.TextLength()));
}

double FakeDataGrid::NumberAt(int sheet, int32_t row, int32_t column) const {
  const Sheet* s = At(sheet);
  auto it = s->cells.find({row, column});
  // -999.0 stands for a missing cell or one without a number, so tests should not store that
  // value.
  return it == s->cells.end() || !(it->second.flags & kCellNumber) ? -999.0
                                                                   : it->second.v.number.value;
}

int FakeDataGrid::SetCurrentSheet(int sheet, bool) {
  // Nonzero means failure here, and current is then left as it was.
  if (refuseSheetChange || !At(sheet)) return 1;
  current = sheet;
  return 0;
}

int16_t FakeDataGrid::GetSheetId(int sheet) {
  const Sheet* s = At(sheet);
  return s ? s->id : int16_t(0);
}

bool FakeDataGrid::AddDataSheetTab() {
  if (sheets.size() >= 64) return false;
  // Without makeCoreSheet the id is 0 and the call fails, so tests that add tabs must set it.
  // Success also makes the new sheet current.
  const int16_t id = makeCoreSheet ? makeCoreSheet() : int16_t(0);
  if (id <= 0) return false;
  AddSheet(id);
  current = int(sheets.size()) - 1;
  return true;
}

bool FakeDataGrid::GetTabName(int sheet, std::u16string* name) {
  const Sheet* s = At(sheet);
  if (!s) return false;
  *name = s->name;
  return true;
}

int FakeDataGrid::SetSheetData(int sheet, int16_t id, const char16_t* name, int) {
  Sheet* s = At(sheet);
  if (!s) return 1;
  s->id = id;
  // A null name keeps the old one, while the id is replaced either way.
  if (name) s->name = name;
  return 0;
}

// Rows from the lower of bottom and the last row with data up to top; in each, the rightmost
// column from right whose data type is in the mask.
int FakeDataGrid::FindUsedRange(int sheet, RECT* rect, uint16_t kindMask) {
  const Sheet* s = At(sheet);
  if (!s) return 0;
  int32_t lastDataRow = -1;
  // Counts cells of any kind; the mask is applied only in the scan below.
  for (const auto& [pos, cell] : s->cells) lastDataRow = std::max(lastDataRow, pos.first);
  int32_t foundRow = -1, foundColumn = -1;
  // With matching cells at row 5, column 3 and row 2, column 1, a search over rows and columns 0
  // to 9 starts at row 5 and ends with right 3 and bottom 5. Left and top stay as passed in.
  for (int32_t row = std::min<int32_t>(rect->bottom, lastDataRow); row >= rect->top; --row) {
    for (int32_t column = rect->right; column >= rect->left; --column) {
      auto it = s->cells.find({row, column});
      if (it == s->cells.end() || !(it->second.flags & kindMask)) continue;
      foundColumn = std::max(foundColumn, column);
      foundRow = std::max(foundRow, row);
      break;
    }
  }
  // No match clears the whole rectangle, so callers must test the answer before using it.
  if (foundRow < 0) {
    *rect = RECT{0, 0, 0, 0};
    return 0;
  }
  rect->right = foundColumn;
  rect->bottom = foundRow;
  return 1;
}

int32_t FakeDataGrid::GetRowCount(int sheet) {
  const Sheet* s = At(sheet);
  return s ? s->rows : 0;
}

int32_t FakeDataGrid::GetColumnCount(int sheet) {
  const Sheet* s = At(sheet);
  return s ? s->columns : 0;
}

int FakeDataGrid::AppendColumns(int sheet, int32_t count) {
  Sheet* s = At(sheet);
  if (!s) return 1;
  for (int32_t i = 0; i < count; ++i) {
    // The counter is shared with AppendRows and counts single columns or rows, not calls. With
    // appends at 0 and appendFailsAt at 2, asking for three columns adds two and then fails, and
    // those two remain.
    if (appends++ == appendFailsAt) return 1;
    ++s->columns;
  }
  return 0;
}

int FakeDataGrid::AppendRows(int sheet, int32_t count) {
  Sheet* s = At(sheet);
  if (!s) return 1;
  for (int32_t i = 0; i < count; ++i) {
    if (appends++ == appendFailsAt) return 1;
    ++s->rows;
  }
  return 0;
}

bool FakeDataGrid::CellHasValue(int sheet, int32_t column, int32_t row) {
  const Sheet* s = At(sheet);
  return s && s->cells.count({row, column});
}

int FakeDataGrid::GetCellRecord(int sheet, int32_t column, int32_t row, CellRecord* cell) {
  const Sheet* s = At(sheet);
  if (!s || row >= s->rows || column >= s->columns) return 1;
  auto it = s->cells.find({row, column});
  // An empty cell inside the grid answers 0 but leaves the caller's record untouched, so it should
  // be cleared beforehand.
  if (it != s->cells.end()) *cell = it->second;
  return 0;
}

int FakeDataGrid::SetCellRecord(int sheet, int32_t column, int32_t row, const CellRecord& cell) {
  Sheet* s = At(sheet);
  if (!s || row < 0 || column < 0 || row >= s->rows || column >= s->columns) return 1;
  if (cellWritesFail) return 1;
  // A record without flags removes the cell, after which CellHasValue answers false; the row and
  // column counts do not shrink.
  if (cell.flags == 0)
    s->cells.erase({row, column});
  else
    s->cells[{row, column}] = cell;
  return 0;
}

int32_t FakeDataGrid::GetCellLocale(int, int32_t, int32_t) { return 0x0411; }

int FakeDataGrid::WriteTypedText(int sheet, int32_t column, int32_t row, const char16_t* text,
                                 int32_t length) {
  Sheet* s = At(sheet);
  if (!s || row >= s->rows || column >= s->columns) return 2100;
  // Counts only writes that passed the range check, including the one that fails.
  if (writes++ == writeFailsAt) return 2000;
  const QString typed = QString::fromUtf16(text, length);
  bool number = false;
  // Text that parses completely as a number, such as 12.5, is stored as a number; anything else,
  // including empty text, is stored as text.
  const double value = typed.toDouble(&number);
  if (number)
    PutNumber(sheet, row, column, value);
  else
    PutText(sheet, row, column, typed.toStdU16String());
  return 0;
}

bool FakeDataGrid::GetColumnHandle(int sheet, int32_t column, Handle* handle) {
  const Sheet* s = At(sheet);
  if (!s || column < 0 || column >= s->columns) return false;
  // True with a null handle means the column exists but has no handle.
  auto it = s->columnHandles.find(column);
  *handle = it == s->columnHandles.end() ? nullptr : it->second;
  return true;
}

bool FakeDataGrid::SetColumnHandle(int sheet, int32_t column, Handle handle) {
  Sheet* s = At(sheet);
  if (!s || column < 0 || column >= s->columns) return false;
  Handle& slot = s->columnHandles[column];
  // The grid takes ownership of the handle and disposes the one it replaces. Setting the same
  // handle again must not dispose it, as it stays in use.
  if (slot && slot != handle) pwml_DisposeHandle(slot);
  slot = handle;
  if (!handle) s->columnHandles.erase(column);
  return true;
}

int FakeDataGrid::SelectRange(int32_t startColumn, int32_t startRow, int32_t endColumn,
                              int32_t endRow, bool) {
  // Compared with the number of blocks already selected: 1 lets the first block through and
  // refuses the second. Each success adds a block rather than replacing the selection.
  if (int(selection.size()) == selectFailsAt) return 1;
  selection.push_back(RECT{startColumn, startRow, endColumn, endRow});
  currentCell = {endColumn, endRow};
  return 0;
}

bool FakeDataGrid::IsSelected(int32_t column, int32_t row) {
  for (const RECT& r : selection)
    if (column >= r.left && column <= r.right && row >= r.top && row <= r.bottom) return true;
  return false;
}

bool FakeDataGrid::EnumFirstBlock(RECT* block) {
  // Both enumeration calls share this position, so starting again restarts any enumeration in
  // progress.
  nextBlock = 0;
  return EnumNextBlock(block);
}

bool FakeDataGrid::EnumNextBlock(RECT* block) {
  if (nextBlock >= selection.size()) return false;
  *block = selection[nextBlock++];
  return true;
}

int FakeDataGrid::SelectAllUsed() {
  // Starts from the largest grid and lets the search shrink it. If nothing is found the old
  // selection stays; otherwise a single block replaces it.
  RECT r{0, 0, maxColumns - 1, maxRows - 1};
  if (!FindUsedRange(current, &r, 0x3F8)) return 1;
  selection = {r};
  return 0;
}

bool FakeDataGrid::ClearCells(int sheet, const RECT& r, bool ask) {
  Sheet* s = (sheet & 0x8000) ? nullptr : At(sheet);
  if (!s || r.left < 0 || r.top < 0 || r.right < r.left || r.bottom < r.top) return false;
  // A refusal comes before any cell is erased, so it leaves the sheet unchanged.
  if (ask && chartUsesCells && answerNo) return false;
  for (auto it = s->cells.begin(); it != s->cells.end();) {
    const auto [row, column] = it->first;
    if (row >= r.top && row <= r.bottom && column >= r.left && column <= r.right)
      it = s->cells.erase(it);
    else
      ++it;
  }
  return true;
}

void FakeDataGrid::AnnounceColumnsChanged(int16_t sheetId, int32_t first, int32_t last) {
  // Only logs the announcement; the sheet itself is not touched.
  announced.push_back({sheetId, {first, last}});
}

}  // namespace pwfake
