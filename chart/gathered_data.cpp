/*
 * Copies a chart's scattered source ranges into one compact layout. A range store records for each
 * list key where its values start, their direction and their number; an optional cell table holds
 * the values at those places. GatherChartData builds both and publishes them in two shared handles
 * once everything succeeded. The getters gather on demand for the current chart, and
 * RegatherRangeList refreshes one list in place. CollectSeriesCells works from the source ranges
 * instead and reports sheet rectangles. Saving and restoring pass ownership of the two handles
 * through a buffer.
 */
#include "chart/gathered_data.h"

#include <algorithm>
#include <cstring>

#include "chart/current_chart.h"
#include "core/cell_record.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbytes;

// Both are owned here. gCells can be null while gRanges is set, after a gathering without cells.
Handle gRanges = nullptr;
Handle gCells = nullptr;

constexpr int16_t kChartTypeNoDataA = 31;
constexpr int16_t kChartTypeNoDataB = 37;
constexpr int32_t kCellRectSize = 16;

bool IsPieType(int16_t type) { return type == 11 || type == 19 || type == 38; }

// The rows one series takes in the gathered cells.
int32_t GroupWidth(uint32_t chartFlags) {
  // A later flag counts only when the earlier ones are set: 0x80 and 0x100 without 0x800000 give 3
  // rows, while 0x100 alone gives 1.
  if (!(chartFlags & 0x80)) return 1;
  if (!(chartFlags & 0x100)) return 2;
  if (!(chartFlags & 0x800000)) return 3;
  return (chartFlags & 0x80000000u) ? 5 : 4;
}

// The row of a series' first row by the column-in-group bits.
int32_t RowOffset(int16_t key) {
  // The offsets do not follow the numeric order of the bits: 0x300 comes second and 0x100 fourth.
  // Unlisted patterns share the first row.
  switch (key & 0x0F00) {
    case 0x300: return 2;
    case 0x600: return 3;
    case 0x100: return 4;
    case 0x200: return 5;
    case 0x400: return 6;
    default: return 1;
  }
}

// An error recorded by the keyed store takes precedence over the caller's fallback.
PWStatus LastError(PWStatus fallback) { return KeyedStoreError ? KeyedStoreError : fallback; }

// The chart's block in the data-range store.
PWStatus FindSource(int16_t chartId, Handle* store, int32_t* block) {
  *store = GetDocSettingsStore();
  *block = 0;
  // Chart blocks are filed under the negated chart id, so chart 7 is looked up as -7; a block of 0
  // means not found.
  if (!*store) return kStatusNoDataRangeStore;
  *block = KeyedStoreFind(*store, 0, int16_t(-chartId));
  return *block ? kStatusOK : LastError(kStatusNotFound);
}

// The ranges of a range-list record, bounded by what the record holds.
int32_t RangeCount(Handle list) {
  // A stated count of 5 with room for 3 entries yields 3, and a negative count yields 0.
  const int32_t size = pwml_GetHandleSize(list);
  if (size < 2) return 0;
  const int32_t count = GetI16LE(*list);
  const int32_t room = (size - kRangeListHeaderSize) / kRangeListEntrySize24;
  return std::clamp(count, 0, std::max(room, 0));
}

// The index is not checked, so it must be below RangeCount. The six values fill SourceRange by
// position, so its field order must match the record.
SourceRange RangeAt(Handle list, int32_t i) {
  const char* e = *list + kRangeListHeaderSize + kRangeListEntrySize24 * i;
  return {GetI32LE(e), GetI32LE(e + 4), GetI32LE(e + 8), GetI32LE(e + 12), GetI32LE(e + 16),
          GetI32LE(e + 20)};
}

// A single cell counts as a row. A range spanning several rows is read down its left column only.
bool AlongRow(const SourceRange& r) { return r.top == r.bottom; }
// Reversed bounds can give zero or a negative number; the callers skip such ranges.
int32_t CellCount(const SourceRange& r) {
  return AlongRow(r) ? r.right - r.left + 1 : r.bottom - r.top + 1;
}

struct ListPlace {
  bool known = false;
  int16_t direction = 0;  // 1 down the column
  int32_t column = 0, row = 0;
};

// Row 0 takes the categories and column 0 the names, both starting at index 1, which leaves cell
// 0, 0 for the corner. Series rows fill the area from row 1, column 1.
ListPlace PlaceOf(int16_t key, int32_t seriesCount, uint32_t chartFlags, Handle cells) {
  ListPlace p;
  p.known = true;
  switch (key & kListKindMask) {
    case kListSeries:
      p.column = 1;
      // The low byte is the 1-based series number: series 3 in groups of 2 rows, with no column
      // bits, starts at row 1 + 2 * 2 = 5.
      p.row = RowOffset(key) + ((key & 0xFF) - 1) * GroupWidth(chartFlags);
      break;
    case kListCategories:
      p.column = 1;
      break;
    case kListExtra: {
      p.column = 1;
      p.row = 1;
      // Extra lists go below everything else: 3 series of 2 rows reserve rows 1 to 6, so the row
      // is 7, or 10 when row 9 is already used. Without a cell table the row stays 1.
      if (cells) {
        int32_t lastRow = 0, lastColumn = 0;
        GetCellTableSize(cells, &lastRow, &lastColumn);
        CellRect used{0, 0, lastRow, lastColumn};
        const int32_t lastUsed = GetUsedCellRange(cells, 0xFF, &used) == kStatusOK ? used.bottom : -1;
        p.row = std::max(lastUsed + 1, seriesCount * GroupWidth(chartFlags) + 1);
      }
      break;
    }
    case kListNames:
      p.row = 1;
      p.direction = 1;
      break;
    case kListCorner:
      break;
    default:
      p.known = false;
  }
  return p;
}

// Gathers one range list into the range store and, with cells, the cell table. A key of a kind
// the gathered layout has no place for is left out.
PWStatus GatherList(int16_t key, Handle list, int32_t seriesCount, Handle ranges, Handle cells,
                    Handle link) {
  const uint32_t chartFlags = GetU32LE(CurrentChart().record1 + 4);
  const ListPlace place = PlaceOf(key, seriesCount, chartFlags, cells);
  if (!place.known) return kStatusOK;
  const bool extra = (key & kListKindMask) == kListExtra;
  // Checked before any growth, so a list too far down leaves the cell table as it was.
  if (extra && place.row > kGatheredMaxRow) return kStatusCannotRegather;
  int32_t total = 0;
  // These two move with each cell written; place keeps the start, which the record needs at the
  // end.
  int32_t row = place.row, column = place.column;
  const int32_t n = RangeCount(list);
  for (int32_t i = 0; i < n; ++i) {
    SourceRange r = RangeAt(list, i);
    if (cells && extra) {
      // Extra ranges are trimmed to their used cells before counting. Without a cell table no
      // trimming happens, so the total then covers the full ranges.
      if (!link) return kStatusNoDataRangeStore;
      CellRect used{r.top, r.left, r.bottom, r.right};
      const PWStatus s = DataLinkGetRange(link, kSheetValueKinds, &used);
      // A range without values has no cells to gather.
      if (s == 1) continue;
      if (s) return s;
      r.top = used.top, r.left = used.left, r.bottom = used.bottom, r.right = used.right;
    }
    const int32_t count = CellCount(r);
    if (count <= 0) continue;
    // Ranges of one list are joined end to end: 3 cells followed by 2 give a total of 5, the
    // second range starting at the fourth place.
    total += count;
    if (!cells) continue;
    if (!link) return kStatusNoDataRangeStore;
    const bool along = AlongRow(r);
    // The table grows once for the whole range: a column or row at a time renumbers every cell
    // at each step.
    const int32_t lastRow = (place.direction & 1) ? row + count - 1 : row;
    // The target direction comes from the list's kind, not from the source, so a sheet column can
    // become a table row. Starting at row 5, column 1, three cells need row 5 and column 3.
    const int32_t lastColumn = (place.direction & 1) ? column : column + count - 1;
    if (PWStatus grow = GrowCellTable(cells, lastRow, lastColumn)) return grow;
    for (int32_t k = 0; k < count; ++k) {
      CellRecord cell;
      const PWStatus s = DataLinkGetCellText(link, &cell, along ? r.top : r.top + k,
                                             along ? r.left + k : r.left);
      // A cell without a value still takes its place as an empty record; skipping it would shift
      // the later values and leave an old value standing on a regather.
      if (s == kStatusNoCellValue)
        cell = CellRecord{};
      else if (s)
        return s;
      if (PWStatus put = SetCellGrowing(cells, &cell, row, column)) return put;
      if (place.direction & 1)
        ++row;
      else
        ++column;
    }
  }
  // Written last, so a list that failed partway gets no new record.
  return PutDataRange(ranges, key, place.direction, place.column, place.row, total);
}

// The series count of a chart block's range header; 0 without one.
int32_t SourceSeriesCount(Handle store, int32_t block) {
  char header[2] = {};
  // Key 1 holds the series count, not a range list, so the key walks treat it apart.
  if (KeyedStoreSize(store, block, 1) < 2) return 0;
  if (KeyedStoreGet(store, block, 1, header, sizeof header) != kStatusOK) return 0;
  return GetI16LE(header);
}

// The data link of the sheet of the chart's first range. A block without ranges has no cells to
// read and needs none.
PWStatus FirstRangeLink(Handle store, int32_t block, Handle* link, bool required) {
  // Cell reads for the whole chart go through this one link, chosen by the first usable range's
  // sheet.
  SourceRange first{};
  *link = nullptr;
  if (GetFirstRange(store, &first, block)) return required ? kStatusNoDataRangeStore : kStatusOK;
  *link = GetSheetDataLink(GetChartDocRecord(), int16_t(first.sheetId));
  return *link ? kStatusOK : kStatusNoDataRangeStore;
}

PWStatus AppendRect(Handle out, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const int32_t size = pwml_GetHandleSize(out);
  pwml_SetHandleSize(out, size + kCellRectSize);
  // The size is compared as well as the error code, so nothing is written past a block that did
  // not grow.
  if (pwml_MemError() != 0 || pwml_GetHandleSize(out) != size + kCellRectSize)
    return kStatusChartNoBlock;
  // The handle is dereferenced after resizing, because growing can move the block.
  char* p = *out + size;
  PutU32LE(p, uint32_t(top));
  PutU32LE(p + 4, uint32_t(left));
  PutU32LE(p + 8, uint32_t(bottom));
  PutU32LE(p + 12, uint32_t(right));
  return kStatusOK;
}

}  // namespace

// Nulling the handles makes the next getter call gather afresh.
void DisposeGatheredData() {
  DisposeHandleChecked(gRanges);
  DisposeHandleChecked(gCells);
  gRanges = gCells = nullptr;
}

// Drops the references without freeing the blocks, so it suits only handles that something else
// now owns or has released.
void ForgetGatheredData() { gRanges = gCells = nullptr; }

// The old data go first, so after any failure both handles are null rather than stale.
PWStatus GatherChartData(int16_t chartId, Boolean withCells) {
  DisposeGatheredData();
  const int16_t type = CurrentChart().chartType;
  // These two types succeed with nothing gathered, so a caller must accept null handles even after
  // an OK status.
  if (type == kChartTypeNoDataA || type == kChartTypeNoDataB) return kStatusOK;
  Handle store = nullptr;
  int32_t block = 0;
  if (PWStatus s = FindSource(chartId, &store, &block)) return s;
  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  if (!ranges) return LastError(kStatusChartNoBlock);
  Handle cells = nullptr;
  Handle link = nullptr;
  PWStatus status = kStatusOK;
  if (withCells) {
    cells = NewCellTable();
    status = cells ? FirstRangeLink(store, block, &link, false) : kStatusChartNoBlock;
  }
  int32_t seriesCount = 0;
  // Starting at the lowest 16-bit value lets the walk reach negative keys. Only extra lists use
  // the series count, so it matters only that key 1 is visited before those.
  int16_t key = -32768;
  while (status == kStatusOK && KeyedStoreNextKey(store, block, &key)) {
    Handle list = KeyedStoreGetHandle(store, block, key);
    if (!list) {
      status = LastError(kStatusChartNoBlock);
      break;
    }
    if (key == 1) {
      seriesCount = pwml_GetHandleSize(list) >= 2 ? GetI16LE(*list) : 0;
      status = PutSeriesCount(ranges, 1, seriesCount);
    } else {
      status = GatherList(key, list, seriesCount, ranges, cells, link);
    }
    pwml_DisposeHandle(list);
  }
  if (status != kStatusOK) {
    DisposeHandleChecked(ranges);
    DisposeHandleChecked(cells);
    return status;
  }
  // The new blocks stay local until here; the error path above can dispose of them without
  // touching shared state.
  gRanges = ranges;
  gCells = cells;
  return kStatusOK;
}

// The gathering status is dropped, so failure shows only as a null result.
Handle GetGatheredRanges() {
  if (!gRanges && GetCurrentChartId() >= 0) (void)GatherChartData(GetCurrentChartId(), true);
  return gRanges;
}

// If just the ranges were gathered, this rebuilds both, and a ranges handle fetched earlier is no
// longer valid.
Handle GetGatheredCells() {
  if (!gCells && GetCurrentChartId() >= 0) (void)GatherChartData(GetCurrentChartId(), true);
  return gCells;
}

// Unlike the getters, these never gather and so cannot invalidate a handle already in use.
Handle PeekGatheredRanges() { return gRanges; }
Handle PeekGatheredCells() { return gCells; }

// The record's order differs from the parameters: direction at 0, count at 4, column at 8, row at
// 12. Bytes 2 and 3 stay zero from the initializer.
PWStatus PutDataRange(Handle store, int16_t role, int16_t direction, int32_t firstColumn,
                      int32_t firstRow, int32_t count) {
  uint8_t r[kGatheredRecordSize] = {};
  PutU16LE(r, uint16_t(direction));
  PutU32LE(r + 4, uint32_t(count));
  PutU32LE(r + 8, uint32_t(firstColumn));
  PutU32LE(r + 12, uint32_t(firstRow));
  return KeyedStorePut(store, 0, role, r, sizeof r);
}

PWStatus GetDataRange(Handle store, int16_t role, void* record) {
  return KeyedStoreGet(store, 0, role, record, kGatheredRecordSize);
}

// Accepts a null store, so the result of PeekGatheredRanges can be passed straight in.
PWStatus ReadGatheredRecord(Handle store, int16_t key, void* record) {
  if (!store) return kStatusNotFound;
  return GetDataRange(store, key, record);
}

PWStatus PutSeriesCount(Handle store, int16_t key, int32_t count) {
  uint8_t r[kSeriesCountRecordSize] = {};
  PutU32LE(r, uint32_t(count));
  return KeyedStorePut(store, 0, key, r, sizeof r);
}

// Takes the first list in key order that has a range, passing over the series count, records too
// short for one entry, unreadable ones and those with a count of 0.
PWStatus GetFirstRange(Handle store, SourceRange* range, int32_t chartBlock) {
  int16_t key = -32768;
  constexpr int32_t kNeeded = kRangeListHeaderSize + kRangeListEntrySize24;
  while (KeyedStoreNextKey(store, chartBlock, &key)) {
    if (key == 1) continue;
    if (KeyedStoreSize(store, chartBlock, key) < kNeeded) continue;
    char bytes[kNeeded];
    if (KeyedStoreGet(store, chartBlock, key, bytes, kNeeded) != kStatusOK) continue;
    if (GetI32LE(bytes) == 0) continue;
    const char* e = bytes + kRangeListHeaderSize;
    *range = {GetI32LE(e), GetI32LE(e + 4), GetI32LE(e + 8), GetI32LE(e + 12), GetI32LE(e + 16),
              GetI32LE(e + 20)};
    return kStatusOK;
  }
  return kStatusNoDataRangeStore;
}

// Needs an earlier gathering with cells. An extra list is placed anew below the rows in use, so
// repeated calls move it down until kGatheredMaxRow ends it. Failures all come back as
// kStatusCannotRegather.
PWStatus RegatherRangeList(int16_t role, int16_t) {
  if (!gRanges || !gCells) return kStatusCannotRegather;
  Handle store = nullptr;
  int32_t block = 0;
  if (FindSource(GetCurrentChartId(), &store, &block)) return kStatusCannotRegather;
  Handle link = nullptr;
  if (FirstRangeLink(store, block, &link, true)) return kStatusCannotRegather;
  const int32_t seriesCount = SourceSeriesCount(store, block);
  Handle list = KeyedStoreGetHandle(store, block, role);
  if (!list) return kStatusCannotRegather;
  const PWStatus s = GatherList(role, list, seriesCount, gRanges, gCells, link);
  pwml_DisposeHandle(list);
  return s ? kStatusCannotRegather : kStatusOK;
}

PWStatus CollectSeriesCells(int16_t chartId, int16_t chartType, int16_t series, int16_t point,
                            Handle* cells) {
  if (!cells) return kStatusNotFound;
  int16_t listSeries = series, cell = point;
  // Pie types swap the roles: series 2 with point 0 looks for cell 2 of list 1.
  if (IsPieType(chartType)) {
    listSeries = point ? point : 1;
    cell = series;
  }
  Handle store = nullptr;
  int32_t block = 0;
  if (PWStatus s = FindSource(chartId, &store, &block)) return s;
  // An existing handle is appended to. The caller owns the handle even when an error is returned.
  if (!*cells) {
    *cells = pwml_NewHandle(0);
    if (!*cells) return kStatusChartNoBlock;
  }
  bool found = false;
  int16_t key = -32768;
  while (KeyedStoreNextKey(store, block, &key)) {
    if ((key & kListKindMask) != kListSeries || (key & 0xFF) != listSeries) continue;
    // A point lies in the first data column of its series.
    if (cell > 0 && (key & 0x0F00) != 0) continue;
    Handle list = KeyedStoreGetHandle(store, block, key);
    if (!list) return LastError(kStatusChartNoBlock);
    PWStatus status = kStatusOK;
    // Counts down across the ranges: position 5 over ranges of 3 and 4 cells leaves 2, the second
    // cell of the second range.
    int32_t remaining = cell;
    const int32_t n = RangeCount(list);
    for (int32_t i = 0; i < n && status == kStatusOK; ++i) {
      const SourceRange r = RangeAt(list, i);
      const int32_t count = CellCount(r);
      if (count <= 0) continue;
      // Without a position the whole series is wanted, so each non-empty range of each matching
      // list is added.
      if (cell <= 0) {
        status = AppendRect(*cells, r.top, r.left, r.bottom, r.right);
        found = true;
      } else if (remaining <= count) {
        const int32_t rowAt = AlongRow(r) ? r.top : r.top + remaining - 1;
        const int32_t columnAt = AlongRow(r) ? r.left + remaining - 1 : r.left;
        status = AppendRect(*cells, rowAt, columnAt, rowAt, columnAt);
        found = true;
        break;
      } else {
        remaining -= count;
      }
    }
    pwml_DisposeHandle(list);
    if (status) return status;
    // One list can answer for a point; if the position lies past its end, the result is
    // kStatusNotFound.
    if (cell > 0) break;
  }
  return found ? kStatusOK : kStatusNotFound;
}

// Ownership moves into the buffer, which needs 8 bytes. The handles are cleared, not disposed, so
// gathering for another chart cannot free the saved blocks.
void SaveGatheredData(void* buffer) {
  auto* b = static_cast<uint8_t*>(buffer);
  PutU32LE(b, ToSlot(gRanges));
  PutU32LE(b + 4, ToSlot(gCells));
  gRanges = gCells = nullptr;
}

// Frees whatever was gathered since the save, then takes the saved handles back. A buffer may be
// restored once only, since a second call would free those same handles and reinstate them.
void RestoreGatheredData(const void* buffer) {
  const auto* b = static_cast<const uint8_t*>(buffer);
  DisposeGatheredData();
  gRanges = FromSlot<char*>(GetU32LE(b));
  gCells = FromSlot<char*>(GetU32LE(b + 4));
}
