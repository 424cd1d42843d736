/*
 * FakeSheet answers the data bridge from a map of cells keyed by (row, column), in which a missing
 * key is an empty cell. Tests fill and read the map through the Put and At helpers, while other
 * code comes in through the bridge calls, some of which refuse or fail as the sheet's fields say.
 * FakeDocument puts a list of such sheets behind the document services. Its callbacks find it
 * through one global pointer, so one document can be live at a time, and it does not own its
 * sheets, which must outlive their use through it.
 */
#include "tests/fakes/model/fake_data_bridge.h"

#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"

namespace pwfake {

FakeSheet::FakeSheet(int16_t id, int32_t maxRow_, int32_t maxColumn_)
    : maxRow(maxRow_), maxColumn(maxColumn_), id_(id) {
  link_ = NewDataLink(this, nullptr, id);
}

// The sheet owns its link and the formula handles it gave out, so callers must neither dispose
// them nor use them once the sheet is gone.
FakeSheet::~FakeSheet() {
  for (auto& [column, h] : attached) pwml_DisposeHandle(h);
  if (link_) pwml_DisposeHandle(link_);
}

void FakeSheet::PutNumber(int32_t row, int32_t column, double value) {
  CellRecord c;
  c.SetNumber(value);
  cells[{row, column}] = c;
}

void FakeSheet::PutText(int32_t row, int32_t column, const std::u16string& text) {
  CellRecord c;
  c.SetText(text.data(), int32_t(text.size()));
  cells[{row, column}] = c;
}

double FakeSheet::NumberAt(int32_t row, int32_t column) const {
  auto it = cells.find({row, column});
  // An empty cell reads as -999, so a test must not store that value if it has to tell the two
  // apart.
  return it == cells.end() ? -999.0 : it->second.v.number.value;
}

std::u16string FakeSheet::TextAt(int32_t row, int32_t column) const {
  auto it = cells.find({row, column});
  if (it == cells.end() || !(it->second.flags & kCellText)) return u"<none>";
  return std::u16string(it->second.v.text, size_t(it->second.TextLength()));
}

// The extent runs from cell 0,0 to the larger of the size set by EnsureSheetSize and the outermost
// cells: with extentRow 5 and a cell in row 9, bottom is 9.
PWStatus FakeSheet::GetSheetExtent(int16_t, CellRect* range) {
  *range = {0, 0, extentRow, extentColumn};
  for (const auto& [pos, cell] : cells) {
    range->bottom = std::max(range->bottom, pos.first);
    range->right = std::max(range->right, pos.second);
  }
  return kStatusOK;
}

PWStatus FakeSheet::GetMaxExtent(int16_t, CellRect* range) {
  *range = {0, 0, maxRow, maxColumn};
  return kStatusOK;
}

PWStatus FakeSheet::GetCellRecord(int16_t, int32_t row, int32_t column, CellRecord* cell) {
  auto it = cells.find({row, column});
  if (it == cells.end()) {
    // The caller's record is cleared even on this path, so no value from an earlier read stays in
    // it.
    std::memset(static_cast<void*>(cell), 0, sizeof *cell);
    return kStatusNoCellValue;
  }
  *cell = it->second;
  return kStatusOK;
}

PWStatus FakeSheet::SetCellRecord(int16_t, int32_t row, int32_t column, const CellRecord& cell) {
  if (row < 0 || column < 0 || row > maxRow || column > maxColumn) return kStatusCellOutsideTable;
  // The range check comes first, so refused positions are not counted. With failOnWrite at 2,
  // writes 0 and 1 pass, the third fails and later ones pass again, because the counter moves on.
  if (writes++ == failOnWrite) return kStatusOutOfMemory;
  // A record without flags means an empty cell; erasing it keeps Has and the extent from seeing
  // it.
  if (cell.flags == 0)
    cells.erase({row, column});
  else
    cells[{row, column}] = cell;
  return kStatusOK;
}

// The grid's search: the bottom and right of the cells of the mask's kinds; top and left stay.
int32_t FakeSheet::GetUsedRange(int16_t, uint16_t kindMask, CellRect* range) {
  bool any = false;
  int32_t bottom = 0, right = 0;
  for (const auto& [pos, cell] : cells) {
    const auto [row, column] = pos;
    if (row < range->top || row > range->bottom || column < range->left || column > range->right)
      continue;
    // Alignment counts as a kind of its own, even for a cell whose flags don't carry the bit.
    if (!((cell.flags | (cell.alignment ? kCellHasAlignment : 0)) & kindMask)) continue;
    // Bottom and right may come from different cells: (2, 7) and (5, 1) give bottom 5 and right 7.
    bottom = any ? std::max(bottom, row) : row;
    right = any ? std::max(right, column) : column;
    any = true;
  }
  if (!any) {
    *range = {0, 0, 0, 0};
    return 0;
  }
  range->bottom = bottom;
  range->right = right;
  return 1;
}

// The size only grows; a range smaller than the present extent is recorded but changes nothing.
PWStatus FakeSheet::EnsureSheetSize(int16_t, const CellRect& range) {
  extentsSet.push_back(range);
  extentRow = std::max(extentRow, range.bottom);
  extentColumn = std::max(extentColumn, range.right);
  return kStatusOK;
}

bool FakeSheet::ClearCells(int16_t, int32_t top, int32_t bottom, int32_t left, int32_t right,
                           bool) {
  for (auto it = cells.begin(); it != cells.end();) {
    const auto [row, column] = it->first;
    // All four bounds are inclusive, so top equal to bottom clears one row.
    if (row >= top && row <= bottom && column >= left && column <= right)
      it = cells.erase(it);
    else
      ++it;
  }
  return !clearFails;
}

PWStatus FakeSheet::GetSheetName(int16_t, char16_t* buffer, int32_t length) {
  if (length <= 0) return kStatusOK;
  // The length counts characters with the closing zero: "Data 1" in a buffer of 4 becomes "Dat".
  const size_t n = std::min(name.size(), size_t(length - 1));
  std::memcpy(buffer, name.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return kStatusOK;
}

int32_t FakeSheet::GetCellLocale(int16_t, int32_t row, int32_t column) {
  return cells.count({row, column}) ? 0x0411 : 0;
}

namespace {
FakeDocument* gDocument = nullptr;

bool EntryOf(FakeSheet* s, uint16_t flags, SheetSummary* entry) {
  entry->id = s->id();
  entry->flags = flags;
  entry->dataLink = s->link();
  return true;
}
}  // namespace

FakeDocument::FakeDocument(std::vector<FakeSheet*> sheets_) : sheets(std::move(sheets_)) {
  // The callbacks capture nothing and read gDocument without a check, so it is set before the
  // services are installed.
  gDocument = this;
  services_.findSheet = [](int16_t id, SheetSummary* entry) {
    for (FakeSheet* s : gDocument->sheets)
      if (s->id() == id) return EntryOf(s, s == gDocument->sheets.front() ? gDocument->frontFlags : 0, entry);
    return false;
  };
  services_.getFrontSheet = [](SheetSummary* entry) {
    return !gDocument->sheets.empty() &&
           EntryOf(gDocument->sheets.front(), gDocument->frontFlags, entry);
  };
  services_.setFrontSheetFlags = [](uint16_t flags) { gDocument->frontFlags = flags; };
  services_.setDocDirty = [](bool dirty) { gDocument->dirty = dirty; };
  services_.clearToolTracking = [] { ++gDocument->toolTrackingCleared; };
  services_.regenerateChangedCharts = [](int32_t arg) { gDocument->regenerations.push_back(arg); };
  SetDocumentSheetServices(&services_);
}

FakeDocument::~FakeDocument() {
  // The services go first, so that no callback can be reached once gDocument is null.
  SetDocumentSheetServices(nullptr);
  gDocument = nullptr;
}

// Builds a fresh handle from the stored bytes and disposes the one given out before for this
// column, so a caller must not keep a handle across two calls. A column without a formula gives
// null.
Handle FakeSheet::GetColumnFormula(int16_t, int32_t column) {
  auto it = formulas.find(column);
  if (it == formulas.end()) return nullptr;
  Handle& h = attached[column];
  if (h) pwml_DisposeHandle(h);
  h = pwml_NewHandle(int32_t(it->second.size()));
  if (h && !it->second.empty()) std::memcpy(*h, it->second.data(), it->second.size());
  return h;
}

// Takes over the handle: its bytes are copied and it is disposed, so the caller must not use it
// again. A null handle removes the formula.
PWStatus FakeSheet::SetColumnFormula(int16_t, int32_t column, Handle formula) {
  if (!formula) {
    formulas.erase(column);
    return kStatusOK;
  }
  formulas[column] = std::string(*formula, size_t(pwml_GetHandleSize(formula)));
  pwml_DisposeHandle(formula);
  return kStatusOK;
}

PWStatus FakeSheet::SelectRanges(int16_t, Handle ranges) {
  // Ranges are packed 16 bytes apiece; a handle of 40 bytes yields two and the last 8 are ignored.
  const int32_t n = ranges && *ranges ? int32_t(pwml_GetHandleSize(ranges) / 16) : 0;
  for (int32_t i = 0; i < n; ++i) {
    CellRect r{};
    std::memcpy(&r, *ranges + 16 * i, sizeof r);
    rangesSelected.push_back(r);
  }
  return kStatusOK;
}

}  // namespace pwfake
