/*
 * Carries the core's sheet operations to two places: the document record, which holds sheet
 * entries, ids and flags, and the grid, which holds cells, selection and tabs. Grid operations
 * first ask Grid() for a live window and answer a fallback without one. Callers name cells by row
 * and then column, while the grid takes column and then row, so arguments are swapped on the way.
 * Some methods take a sheet's index and others its id, and the two must not be mixed. Column
 * formulas pass through ApplyColumnFormula, where the ownership of their handles is settled.
 */
#include "grid/win_data_bridge.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "data/column_formulas.h"
#include "data/formula_compiler.h"
#include "data/formula_interpreter.h"
#include "data/data_mgr.h"
#include "data/range_commands.h"
#include "core/core_vars.h"
#include "grid/data_grid.h"
#include "grid/grid_ctl.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// The two types order their fields differently: CellRect is top, left, bottom, right and RECT is
// left, top, right, bottom. CellRect{2, 1, 9, 4} becomes RECT{1, 2, 4, 9}.
RECT ToRect(const CellRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
CellRect FromRect(const RECT& r) { return CellRect{r.top, r.left, r.bottom, r.right}; }

void ClearRecord(CellRecord* cell) { std::memset(static_cast<void*>(cell), 0, sizeof *cell); }

}  // namespace

PWWinDataBridge::PWWinDataBridge(PWDataMgr* dataMgr, Handle doc) : dataMgr_(dataMgr) {
  SetDocRecord(doc);
}

PWDataGrid* PWWinDataBridge::Grid() const {
  // The window is asked through the grid object, so the object itself must still exist;
  // SetGrid(nullptr) has to come before it is destroyed.
  return grid_ && grid_->IsGridWindow() ? grid_ : nullptr;
}

// The range is input as well as output: the grid receives the caller's rectangle and changes it.
// On failure it becomes all zeros, which also reads as the single cell (0, 0), so the returned 0
// is what tells them apart.
int32_t PWWinDataBridge::GetUsedRange(int16_t index, uint16_t kindMask, CellRect* range) {
  RECT rect = ToRect(*range);
  PWDataGrid* grid = Grid();
  if (!grid || !grid->FindUsedRange(index, &rect, kindMask)) {
    *range = CellRect{0, 0, 0, 0};
    return 0;
  }
  *range = FromRect(rect);
  return 1;
}

PWStatus PWWinDataBridge::GetCellRecord(int16_t index, int32_t row, int32_t column,
                                        CellRecord* cell) {
  PWDataGrid* grid = Grid();
  if (!grid || !grid->CellHasValue(index, column, row)) {
    // Cleared on failure too, so a caller that ignores the status reads zeros and not an earlier
    // cell.
    ClearRecord(cell);
    return kStatusNoCellValue;
  }
  ClearRecord(cell);
  return grid->GetCellRecord(index, column, row, cell) == 0 ? kStatusOK : kStatusNoCellValue;
}

// Counts become inclusive last positions: 100 rows and 20 columns give {0, 0, 99, 19}, and a count
// of 0 gives -1. The status is the same without a grid.
PWStatus PWWinDataBridge::GetSheetExtent(int16_t index, CellRect* range) {
  PWDataGrid* grid = Grid();
  *range = grid ? CellRect{0, 0, grid->GetRowCount(index) - 1, grid->GetColumnCount(index) - 1}
                : CellRect{0, 0, 0, 0};
  return kStatusOK;
}

PWStatus PWWinDataBridge::GetMaxExtent(int16_t, CellRect* range) {
  PWDataGrid* grid = Grid();
  *range = grid ? CellRect{0, 0, grid->GetMaxRows() - 1, grid->GetMaxColumns() - 1}
                : CellRect{0, 0, 0, 0};
  return kStatusOK;
}

// Only ever grows the sheet, to at least 255 columns and 500 rows and at most the grid's limits.
// For the range {0, 0, 599, 2}, a sheet of 255 columns and 500 rows gets 100 more rows. Rows are
// not tried after a failed column append, and the answer is kStatusOK even then.
PWStatus PWWinDataBridge::EnsureSheetSize(int16_t index, const CellRect& range) {
  PWDataGrid* grid = Grid();
  if (!grid) return kStatusOK;
  const int32_t columns = std::min(std::max(range.right - range.left + 1, 255), grid->GetMaxColumns());
  const int32_t rows = std::min(std::max(range.bottom - range.top + 1, 500), grid->GetMaxRows());
  if (columns > 0) {
    const int32_t more = columns - grid->GetColumnCount(index);
    const int status = more > 0 ? grid->AppendColumns(index, more) : 0;
    if (status == 0 && rows > 0) {
      const int32_t moreRows = rows - grid->GetRowCount(index);
      if (moreRows > 0) grid->AppendRows(index, moreRows);
    }
  }
  return kStatusOK;
}

Handle PWWinDataBridge::GetColumnFormula(int16_t index, int32_t column) {
  PWDataGrid* grid = Grid();
  Handle h = nullptr;
  if (!grid || !grid->GetColumnHandle(index, column, &h)) return nullptr;
  return h;
}

PWStatus PWWinDataBridge::GetSheetName(int16_t index, char16_t* buffer, int32_t length) {
  PWDataGrid* grid = Grid();
  std::u16string name;
  if (!grid || !grid->GetTabName(index, &name)) return 1;
  // An empty name leaves the buffer untouched and still succeeds.
  if (!name.empty() && buffer && length > 0) {
    const size_t n = std::min(name.size(), size_t(length));
    std::memcpy(buffer, name.data(), n * sizeof(char16_t));
    // Always ends inside the buffer: a name of 8 units in a buffer of 8 loses its last unit to the
    // zero, while in a buffer of 20 the zero goes to position 8.
    buffer[n < size_t(length) ? n : size_t(length - 1)] = 0;
  }
  return kStatusOK;
}

int32_t PWWinDataBridge::GetCellLocale(int16_t index, int32_t row, int32_t column) {
  PWDataGrid* grid = Grid();
  if (!grid || !grid->CellHasValue(index, column, row)) return 0;
  return grid->GetCellLocale(index, column, row);
}

int16_t PWWinDataBridge::NewDataSheet() {
  PWDataGrid* grid = Grid();
  if (!grid || !grid->AddDataSheetTab()) return 0;
  // Relies on the grid having made the new tab its current sheet; the document record is then
  // brought to the same sheet.
  const int16_t id = grid->GetSheetId(grid->GetCurrentSheet());
  SetCurrentSheet(docRecord, id);
  return id;
}

PWStatus PWWinDataBridge::MakeSheetCurrent(int16_t id) { return SetCurrentSheet(docRecord, id); }

PWStatus PWWinDataBridge::PasteText(const char16_t* text) {
  PWDataGrid* grid = Grid();
  if (!grid || !text) return kStatusPasteNoSheet;
  // From here on failures go into status and do not return, so that the unlock at the end is
  // reached.
  grid->LockUpdates(true);
  PWStatus status = kStatusOK;
  try {
    const int16_t id = FindOrCreateDataSheet(nullptr, docRecord, false);
    const int16_t index = id > 0 ? FindSheetIndex(docRecord, id) : int16_t(-1);
    grid->ClearSelection();
    grid->GotoCell(0, 0);
    if (index < 0) {
      status = kStatusPasteNoSheet;
    } else {
      // Complete lines only: text after the last line feed is dropped.
      const std::u16string all(text);
      const size_t end = all.rfind(u'\n');
      std::vector<std::u16string> lines;
      // While at <= end a line feed is still ahead, so find cannot fail. "1\t2\r\n3\n4" gives the
      // lines "1\t2" and "3".
      for (size_t at = 0; end != std::u16string::npos && at <= end;) {
        const size_t feed = all.find(u'\n', at);
        std::u16string line = all.substr(at, feed - at);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        lines.push_back(std::move(line));
        at = feed + 1;
      }
      size_t widest = 0;
      for (const auto& line : lines)
        widest = std::max(widest, size_t(std::count(line.begin(), line.end(), u'\t')) + 1);
      // The sheet must be large enough before the first write. The widest line sets the columns,
      // one more than its tabs.
      if (!lines.empty())
        EnsureSheetSize(index, {0, 0, int32_t(lines.size()) - 1, int32_t(widest) - 1});
      for (size_t row = 0; row < lines.size() && !status; ++row) {
        const std::u16string& line = lines[row];
        size_t at = 0;
        for (int32_t column = 0; !status; ++column) {
          const size_t tab = line.find(u'\t', at);
          const size_t stop = tab == std::u16string::npos ? line.size() : tab;
          // An empty field writes nothing but still uses up its column: "a\t\tb" fills columns 0
          // and 2. The first failed write ends both loops, and the cells written before it stay.
          if (stop > at)
            status = grid->WriteTypedText(index, column, int32_t(row), line.data() + at,
                                          int32_t(stop - at));
          if (tab == std::u16string::npos) break;
          at = tab + 1;
        }
      }
      if (!lines.empty()) grid->GotoCell(0, 0);
    }
  } catch (const std::exception&) {
    status = kStatusPasteThrew;
  }
  grid->LockUpdates(false);
  return status;
}

bool PWWinDataBridge::GetSeriesInColumns() {
  if (!Grid()) return true;
  const SheetEntry* entry = GetCurrentSheet(docRecord);
  // A document without a current sheet answers false here, whereas IsSeriesInColumns answers true
  // for a missing sheet.
  return entry && (entry->sheetFlags & kSheetSeriesInColumns) != 0;
}

SheetEntry* PWWinDataBridge::SetSeriesInColumns(int16_t id, bool on) {
  SheetEntry* entry = FindSheet(docRecord, id);
  if (!entry) return nullptr;
  if (on)
    entry->sheetFlags |= kSheetSeriesInColumns;
  else
    entry->sheetFlags &= ~kSheetSeriesInColumns;
  return entry;
}

PWStatus PWWinDataBridge::BindSheet(int16_t index, int16_t id, const char16_t* name) {
  const DocRecord* d = DocRecordOf(docRecord);
  if (!d || index < 0 || index >= d->sheetCount) return kStatusNoDataBridge;
  SheetEntry* entry = SheetEntriesOf(docRecord) + index;
  entry->sheetId = id;
  // Taken before the id tables are rebuilt, so the entry pointer is not used after that call.
  Handle link = pwbytes::FromSlot<char*>(entry->dataLink);
  RebuildIdTables(docRecord);
  // A failure here leaves the new id in the entry and the rebuilt tables, and the grid is not
  // told.
  if (PWStatus s = SetDataLinkSheet(link, id)) return s;
  if (PWDataGrid* grid = Grid()) return grid->SetSheetData(index, id, name, 1);
  return kStatusOK;
}

bool PWWinDataBridge::IsCellSelected(int32_t column, int32_t row) {
  PWDataGrid* grid = Grid();
  return grid && grid->IsSelected(column, row);
}

// Starts the grid's enumeration, which GetNextSelectedRange continues until it answers 0. With 0
// the range is left as it was.
int32_t PWWinDataBridge::GetFirstSelectedRange(CellRect* range) {
  PWDataGrid* grid = Grid();
  RECT block{};
  if (!grid || !grid->EnumFirstBlock(&block)) return 0;
  *range = FromRect(block);
  return 1;
}

int32_t PWWinDataBridge::GetNextSelectedRange(CellRect* range) {
  PWDataGrid* grid = Grid();
  RECT block{};
  if (!grid || !grid->EnumNextBlock(&block)) return 0;
  *range = FromRect(block);
  return 1;
}

PWStatus PWWinDataBridge::SelectAllUsedCells(int16_t) {
  PWDataGrid* grid = Grid();
  return grid ? grid->SelectAllUsed() : 1;
}

PWStatus PWWinDataBridge::SelectRanges(int16_t index, Handle ranges) {
  PWDataGrid* grid = Grid();
  if (!grid || grid->SetCurrentSheet(index, true) != 0) return 1;
  grid->ClearSelection();
  // A null or emptied handle counts as no ranges: the former selection is cleared and the call
  // succeeds. The division ignores an incomplete entry at the end.
  const int32_t count = ranges && *ranges ? pwml_GetHandleSize(ranges) / kRangeListEntrySize : 0;
  // Read each range anew: the grid's calls may move the list.
  const auto rangeAt = [&](int32_t i) {
    const char* at = *ranges + i * kRangeListEntrySize;
    return CellRect{pwbytes::GetI32LE(at), pwbytes::GetI32LE(at + 4), pwbytes::GetI32LE(at + 8),
                    pwbytes::GetI32LE(at + 12)};
  };
  if (count > 0) {
    const CellRect first = rangeAt(0);
    grid->SetTopLeftCell(first.left, first.top);
  }
  for (int32_t i = 0; i < count; ++i) {
    const CellRect r = rangeAt(i);
    // Ranges selected before a failing one stay selected.
    if (grid->SelectRange(r.left, r.top, r.right, r.bottom, false) != 0) return 1;
  }
  return kStatusOK;
}

PWStatus PWWinDataBridge::SetCellRecord(int16_t index, int32_t row, int32_t column,
                                        const CellRecord& cell) {
  PWDataGrid* grid = Grid();
  if (!grid || grid->SetCellRecord(index, column, row, cell) != 0) return kStatusNoCellValue;
  return kStatusOK;
}

bool PWWinDataBridge::ClearCells(int16_t index, int32_t top, int32_t bottom, int32_t left,
                                 int32_t right, bool ask) {
  PWDataGrid* grid = Grid();
  return grid && grid->ClearCells(index, RECT{left, top, right, bottom}, ask);
}

PWStatus PWWinDataBridge::SetColumnFormula(int16_t index, int32_t column, Handle formula) {
  PWDataGrid* grid = Grid();
  return grid && grid->SetColumnHandle(index, column, formula) ? kStatusOK : 1;
}

int16_t PWWinDataBridge::GetCurrentSheetIndex() {
  PWDataGrid* grid = Grid();
  return grid ? int16_t(grid->GetCurrentSheet()) : int16_t(0);
}

bool PWWinDataBridge::IsSeriesInColumns(int16_t id) {
  // As an int16_t, an id with that bit is negative, so -1 asks for the current sheet.
  const SheetEntry* entry = (id & kCurrentSheetBit) ? GetCurrentSheet(docRecord)
                                                    : FindSheet(docRecord, id);
  return !entry || (entry->sheetFlags & kSheetSeriesInColumns) != 0;
}

// Disposes the formula handle on every path but two: a null one, and uncompiled code that ran
// successfully, which stays with the caller.
PWStatus PWWinDataBridge::ApplyColumnFormula(Handle formula, int16_t sheetId, int32_t column,
                                             bool compile) {
  // 1.
  if (!formula) return kStatusOK;
  // 2.
  if (pwml_GetHandleSize(formula) == 0) {
    pwml_DisposeHandle(formula);
    ::SetColumnFormula(sheetId, column, nullptr);
    return kStatusOK;
  }
  // 3.
  FormulaCode code = formula;
  // Without compile, code and formula are the same handle, hence the comparison before disposing
  // on a failed run.
  if (compile) {
    code = CompileFormula(formula, nullptr, 0);
    if (!code) {
      pwml_DisposeHandle(formula);
      return 1;
    }
  }
  // 4.
  if (PWStatus s = RunFormulaCode(code, nullptr, nullptr, sheetId, column, true)) {
    if (code != formula) pwml_DisposeHandle(code);
    pwml_DisposeHandle(formula);
    return s;
  }
  // 5.
  PWStatus status = kStatusOK;
  if (compile) {
    // Stored only after a successful run, so a formula that fails does not replace the column's
    // earlier one. The global function takes a sheet id, unlike the member of the same name, which
    // takes an index. Code it refuses is still ours to dispose.
    status = ::SetColumnFormula(sheetId, column, code);
    if (status) pwml_DisposeHandle(code);
    pwml_DisposeHandle(formula);
  }
  // 6.
  if (PWDataGrid* grid = Grid()) grid->AnnounceColumnsChanged(sheetId, column, column);
  return status;
}

PWStatus PWWinDataBridge::CalculateColumnFormula(Handle text, int16_t sheetId, int32_t column,
                                                 int32_t compile) {
  // ApplyColumnFormula does nothing for a null handle, so removing the column's formula has to
  // happen here.
  if (!text) {
    ::SetColumnFormula(sheetId, column, nullptr);
    return kStatusOK;
  }
  return ApplyColumnFormula(text, sheetId, column, compile != 0);
}

PWStatus PWWinDataBridge::EvaluateColumnFormula(Handle formula, int16_t sheetId, int32_t column,
                                                int32_t) {
  if (!formula) return kStatusOK;
  // Measured before the call, because an empty handle is disposed inside it and may not be looked
  // at afterwards.
  const bool empty = pwml_GetHandleSize(formula) == 0;
  const PWStatus status = ApplyColumnFormula(formula, sheetId, column, false);
  // The apply keeps an uncompiled handle only when the run succeeded.
  if (!empty && status == kStatusOK) pwml_DisposeHandle(formula);
  return status;
}

PWStatus PWWinDataBridge::TransposeSheet(int16_t id) {
  if (!docRecord) return kStatusNoDataBridge;
  // The transposition works on the current document's front sheet, so this document is made
  // current first. No return lies between here and the restoring call, which runs after a failure
  // too.
  const Handle former = SetCurrentDocRecord(docRecord);
  PWStatus status = SetCurrentSheet(docRecord, id) ? kStatusOK : kStatusNoFrontSheet;
  if (!status) status = TransposeFrontSheet(0, nullptr);
  SetCurrentDocRecord(former);
  return status;
}

void InstallWinDataBridge() {
  PWDataMgrBridgeProcs procs;
  procs.make = [](PWDataMgr* dataMgr, Handle doc) -> PWDataBridge* {
    return new PWWinDataBridge(dataMgr, doc);
  };
  procs.setGrid = [](PWDataBridge* bridge, PWDataMgrGrid* grid) {
    // A bridge of another kind is left alone. A null grid, or one that is not a PWGridCtl,
    // detaches the bridge's present grid.
    auto* win = dynamic_cast<PWWinDataBridge*>(bridge);
    auto* ctl = dynamic_cast<PWGridCtl*>(grid);
    if (win) win->SetGrid(ctl ? ctl->GetDataGrid() : nullptr);
  };
  InstallDataMgrBridgeProcs(procs);
}
