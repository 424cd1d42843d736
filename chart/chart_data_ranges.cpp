/*
 * Turns a sheet selection into records that say which cells a chart draws, and reads, copies and
 * splits such records. A chart's records lie in the document's settings store, in a block whose
 * key is the negated chart id. A build gathers its input in a BuildContext, trims the rectangle to
 * the cells in use, settles the label flags, and then writes label ranges, series ranges and the
 * header, in that order because each step uses the result of the one before. Apart from this,
 * SplitSelectionIntoSeries makes a store of its own with one range list a series, which the small
 * list routines after it read and shorten.
 */
#include "chart/chart_data_ranges.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr int16_t kTypeTable = 40;
constexpr int16_t kTypeSchedule = 21;
constexpr int16_t kTypeNoLabels = 15;
constexpr int16_t kTypeDensity = 75;
constexpr int16_t kTypeSpecialSheetA = 31, kTypeSpecialSheetB = 37;  // read no data sheet
constexpr int16_t kPortKindDataSheet = 2;
constexpr uint32_t kFlagSecondColumn = 0x80;
constexpr uint32_t kFlagThirdColumn = 0x100;
constexpr uint32_t kFlagSharedFirstLine = 0x20000;
constexpr uint32_t kFlagFourthColumn = 0x800000;
constexpr uint32_t kFlagFifthColumn = 0x80000000u;
// Byte offsets in the header record, which is stored under key 1. Word 0 is the series count, and
// the rectangle takes four 32-bit values from byte 16.
constexpr int16_t kHeaderStateFlags = 2;
constexpr int16_t kHeaderLayout = 8;
constexpr int16_t kHeaderSheet = 10;
constexpr int16_t kHeaderRangeCount = 12;
constexpr int16_t kHeaderRect = 16;
// Both ends are included. CopyRecords passes over these keys when the titles are not wanted.
constexpr int16_t kTitleFirst = 0x6001, kTitleLast = 0x6003;

// What one build reads of the document, copied out of the document record so that no pointer
// into it is held across the store's allocations.
struct BuildContext {
  Handle store = nullptr;
  // The key of the chart's block in the store: chart 7 has its records under -7.
  int16_t negatedId = 0;
  Handle link = nullptr;
  std::vector<CellRect> separate;  // the ranges of a multiple selection, the first included
  // The cells to be charted, after trimming; label flags and series lines are worked out from
  // this.
  CellRect rect{};
  // The first selected range as it stands on the sheet, untrimmed. The header records this one
  // unless keep is set.
  CellRect selection{};
  int16_t sheetId = 0;
  int16_t labelFlags = 0;
  // Rows or columns of data, labels left out. A series takes one or more of them, so this differs
  // from seriesCount.
  int16_t seriesLines = 0;
  // How many lines one series takes, from the chart's flags and type.
  int16_t columns = 1;
  uint32_t chartFlags = 0;
  int16_t chartType = 0;
  int32_t sheetFlags = 0;
  int16_t seriesCount = 0;
  bool keep = false;

  bool downColumns() const { return (sheetFlags & kSheetSeriesInColumns) != 0; }
};

CellRect ReadRect(const int32_t* four) { return CellRect{four[0], four[1], four[2], four[3]}; }

bool IsOneCell(const CellRect& r) { return r.top == r.bottom && r.left == r.right; }

// A cell that cannot be read counts as having no text, so it never makes a row or column a label.
bool CellHasText(Handle link, int32_t row, int32_t column) {
  CellRecord cell;
  if (DataLinkGetCell(link, &cell, row, column) != kStatusOK) return false;
  return (cell.flags & kCellText) && cell.TextLength() > 0;
}

// A cell that cannot be read counts as empty here, as does a text cell of length 0.
bool CellIsEmpty(Handle link, int32_t row, int32_t column) {
  CellRecord cell;
  const PWStatus s = DataLinkGetCell(link, &cell, row, column);
  return s != kStatusOK || cell.flags == 0 || ((cell.flags & kCellText) && cell.TextLength() == 0);
}

// The sheet id at byte 8 and the rectangle at bytes 16 to 31 are what GetSeriesRanges reads back,
// so both must change together. Bytes not set here are zero.
void MakeRangeRecord(uint8_t* record, int16_t sheetId, const CellRect& r, uint16_t flags = 0) {
  std::memset(record, 0, kChartRangeRecordSize);
  PutU16LE(record, 1);
  PutU16LE(record + 2, flags);
  PutU16LE(record + 8, uint16_t(sheetId));
  PutU32LE(record + 16, uint32_t(r.top));
  PutU32LE(record + 20, uint32_t(r.left));
  PutU32LE(record + 24, uint32_t(r.bottom));
  PutU32LE(record + 28, uint32_t(r.right));
}

bool PutRange(BuildContext& c, int16_t key, const CellRect& r) {
  uint8_t record[kChartRangeRecordSize];
  MakeRangeRecord(record, c.sheetId, r);
  return PutRangeRecord(c.store, record, sizeof record, c.negatedId, key) == 1;
}

// The flags that the chart type keeps of what the cells give.
int16_t LabelFlagsForType(const BuildContext& c, int16_t flags) {
  // The schedule chart drops the label line that would give categories: the first column when
  // series run down columns, else the first row. With the flag gone, DataArea counts that line as
  // data.
  if (c.chartType == kTypeSchedule)
    flags &= int16_t(~(c.downColumns() ? kLabelsInFirstColumn : kLabelsInFirstRow));
  // A table one column wide keeps that column as data. A selection in sheet column 0 gets the
  // column label flag from its position alone, and without this step DataArea would start one past
  // its right edge.
  if (c.chartType == kTypeTable && c.rect.left == c.rect.right) flags &= int16_t(~kLabelsInFirstColumn);
  return flags;
}

// The cells of the series lines: the rectangle without its label row and column.
CellRect DataArea(const BuildContext& c) {
  // The result can be empty, with top one past bottom or left one past right, when the selection
  // holds labels alone.
  CellRect d = c.rect;
  if (c.labelFlags & kLabelsInFirstRow) ++d.top;
  if (c.labelFlags & kLabelsInFirstColumn) ++d.left;
  return d;
}

// A selection of labels only still has its lines (of no cells), which the table chart shows.
int16_t CountSeriesLines(const BuildContext& c) {
  const CellRect d = DataArea(c);
  // For rows 0 to 4 and columns 0 to 2 with both label flags, the data area is rows 1 to 4 and
  // columns 1 to 2: two lines down columns, four along rows.
  return int16_t(std::max(0, c.downColumns() ? d.right - d.left + 1 : d.bottom - d.top + 1));
}

// With both flags the corner cell gets its own record and is left out of the row and the column.
// For rows 0 to 4 and columns 0 to 2 that gives the corner (0,0), the row (0,1) to (0,2) and the
// column (1,0) to (4,0).
bool WriteLabelRanges(BuildContext& c) {
  const CellRect r = c.rect;
  const bool both = (c.labelFlags & kLabelsInFirstRow) && (c.labelFlags & kLabelsInFirstColumn);
  // When series run down columns, the first row names the series and the first column holds the
  // categories; along rows it is the other way round.
  const int16_t rowKey = c.downColumns() ? kRangeKeyNames : kRangeKeyCategories;
  const int16_t columnKey = c.downColumns() ? kRangeKeyCategories : kRangeKeyNames;
  if (both && !PutRange(c, kRangeKeyCorner, CellRect{r.top, r.left, r.top, r.left})) return false;
  if (c.labelFlags & kLabelsInFirstRow) {
    const CellRect row{r.top, both ? r.left + 1 : r.left, r.top, r.right};
    // A row with nothing left beside the corner is not written, and that is no failure.
    if (row.left <= row.right && !PutRange(c, rowKey, row)) return false;
  }
  if (c.labelFlags & kLabelsInFirstColumn) {
    const CellRect column{both ? r.top + 1 : r.top, r.left, r.bottom, r.left};
    if (column.top <= column.bottom && !PutRange(c, columnKey, column)) return false;
  }
  return true;
}

// Lines count from 0 at the first data line, not from the edge of the selection.
CellRect LineAt(const BuildContext& c, int16_t line) {
  const CellRect d = DataArea(c);
  if (c.downColumns()) return CellRect{d.top, d.left + line, d.bottom, d.left + line};
  return CellRect{d.top + line, d.left, d.top + line, d.right};
}

// Sets seriesCount, which the header and the type check need, so it runs before both. No lines
// gives a count of 0 and still returns true.
bool WriteSeriesRanges(BuildContext& c) {
  const int16_t lines = c.seriesLines;
  c.seriesCount = 0;
  if (lines <= 0) return true;
  if (c.chartFlags & kFlagSharedFirstLine) {
    // The first line is every series' first column; each series' own lines follow it, one
    // line a series, or two (its values and their densities) on the density chart.
    const int16_t own = c.chartType == kTypeDensity ? std::max<int16_t>(c.columns, 1) : int16_t(1);
    const int16_t count = int16_t((lines - 1) / own);
    const CellRect shared = LineAt(c, 0);
    for (int16_t s = 1; s <= count; ++s) {
      if (!PutRange(c, int16_t(kRangeKeySeries + s), shared)) return false;
      // The shared line sits in column 1, so the series' own lines start at column 2, which is why
      // the offset is asked for k + 2.
      for (int16_t k = 0; k < own; ++k)
        if (!PutRange(c, int16_t(kRangeKeySeries + SeriesColumnOffset(int16_t(k + 2)) + s),
                      LineAt(c, int16_t(1 + (s - 1) * own + k))))
          return false;
    }
    c.seriesCount = count;
    return true;
  }
  const int16_t columns = std::max<int16_t>(c.columns, 1);
  const int16_t count = int16_t(lines / columns);
  for (int16_t j = 0; j < count * columns; ++j) {
    const int16_t s = int16_t(j / columns + 1);
    const int16_t column = int16_t(j % columns + 1);
    if (!PutRange(c, int16_t(kRangeKeySeries + SeriesColumnOffset(column) + s), LineAt(c, j))) return false;
  }
  c.seriesCount = count;
  return true;
}

// Runs after the series ranges, since it stores their count. Three separate ranges give a range
// count of 3 and two rectangles after the fixed part.
bool WriteRangeHeader(BuildContext& c) {
  // The first range is the selection rectangle; the others follow the header.
  const size_t extra = c.separate.empty() ? 0 : c.separate.size() - 1;
  std::vector<uint8_t> header(size_t(kChartRangeHeaderSize) + extra * kSeparateRangeSize, 0);
  PutU16LE(header.data(), uint16_t(c.seriesCount));
  PutU16LE(header.data() + kHeaderStateFlags, 0);
  int16_t layout = c.downColumns() ? kRangeLayoutColumns : kRangeLayoutRows;
  if (c.keep) layout = int16_t(layout | kRangeLayoutKept);
  PutU16LE(header.data() + kHeaderLayout, uint16_t(layout));
  PutU16LE(header.data() + kHeaderSheet, uint16_t(c.sheetId));
  PutU16LE(header.data() + kHeaderRangeCount, uint16_t(1 + extra));
  // A kept chart records the trimmed rectangle of the whole sheet; otherwise the first selection
  // goes in untrimmed, though the further ranges have been trimmed by then.
  const CellRect& r = c.keep ? c.rect : c.selection;
  const int32_t four[4] = {r.top, r.left, r.bottom, r.right};
  for (int i = 0; i < 4; ++i) PutU32LE(header.data() + kHeaderRect + 4 * i, uint32_t(four[i]));
  for (size_t i = 0; i < extra; ++i) {
    uint8_t* at = header.data() + kChartRangeHeaderSize + i * kSeparateRangeSize;
    const CellRect& s = c.separate[i + 1];
    PutU32LE(at, uint32_t(s.top));
    PutU32LE(at + 4, uint32_t(s.left));
    PutU32LE(at + 8, uint32_t(s.bottom));
    PutU32LE(at + 12, uint32_t(s.right));
  }
  return PutRangeRecord(c.store, header.data(), int32_t(header.size()), c.negatedId, 1) == 1;
}

// The rectangle that holds every separate range: the first range's top row (the label row), the
// second's left column (the label column), and the largest bottom-right corner.
CellRect ExtentOfSeparateRanges(const std::vector<CellRect>& ranges) {
  // The list must hold at least one range. Ranges (0,1) to (0,3) and (1,0) to (5,0) give the
  // extent (0,0) to (5,3).
  CellRect e = ranges.front();
  e.left = ranges.size() > 1 ? ranges[1].left : ranges[0].left;
  for (const CellRect& r : ranges) {
    e.top = std::min(e.top, r.top);
    e.left = std::min(e.left, r.left);
    e.bottom = std::max(e.bottom, r.bottom);
    e.right = std::max(e.right, r.right);
  }
  return e;
}

// The separate ranges of the sheet's selection: the first range and the sheet's list of the
// others; empty when the selection is one range.
std::vector<CellRect> SeparateRanges(const SheetEntry& sheet) {
  std::vector<CellRect> ranges;
  Handle list = FromSlot<char*>(sheet.sheetData);
  // No list, or one too short for a single range, gives 0 and so an empty result, which callers
  // take to mean one plain selection.
  const int32_t n = list ? pwml_GetHandleSize(list) / kSeparateRangeSize : 0;
  if (n <= 0) return ranges;
  ranges.push_back(ReadRect(sheet.firstSelection));
  for (int32_t i = 0; i < n; ++i) {
    const char* at = *list + i * kSeparateRangeSize;
    ranges.push_back(CellRect{GetI32LE(at), GetI32LE(at + 4), GetI32LE(at + 8), GetI32LE(at + 12)});
  }
  return ranges;
}

// Record 1 of the chart (type at 0, flags at 4): the current chart's copy, else its store's;
// for a chart still being made (current, no id yet) the current copy when it is of the type.
bool ReadRecord1(int16_t chartId, int16_t chartType, uint8_t* record1) {
  const CurrentChartState& cc = CurrentChart();
  // The copy in memory comes first, as it may hold settings that the chart's store does not have
  // yet.
  if (GetCurrentChartId() == chartId && chartId > 0) {
    std::memcpy(record1, cc.record1, kChartRecord1Size);
    return true;
  }
  if (Handle store = GetChartSettingsHandle(chartId))
    return KeyedStoreGet(store, 0, 1, record1, kChartRecord1Size) == kStatusOK;
  // Type 0 asks for whatever chart is being made; DataColumnCount and GetSeriesRanges call it so.
  if (GetCurrentChartId() < 0 && cc.store && (chartType == 0 || cc.chartType == chartType)) {
    std::memcpy(record1, cc.record1, kChartRecord1Size);
    return true;
  }
  return false;
}

// Flags of 0 also stand for a chart without a record 1, which then counts as having no extra
// columns.
uint32_t ChartFlagsFor(int16_t chartId, int16_t chartType) {
  uint8_t record1[kChartRecord1Size] = {};
  return ReadRecord1(chartId, chartType, record1) ? GetU32LE(record1 + 4) : 0;
}

// Separate ranges end where the cells in use of all of them end: whole columns picked one by one
// (the wizard's roles) chart the rows that hold data, as one selection of them does. Their first
// row and column stay, for they name the label row and column.
PWStatus TrimSeparateRanges(BuildContext& c) {
  // One query over the common extent serves all the ranges. A result of 1 means that no cell there
  // is in use.
  CellRect used = ExtentOfSeparateRanges(c.separate);
  const PWStatus trim = DataLinkGetRange(c.link, kRangeKindAny, &used);
  if (trim == 1) return kStatusChartRangeUnusable;
  if (trim != kStatusOK) return kStatusRangeTrimFailed;
  for (CellRect& r : c.separate) {
    // The limits are clamped so that a range keeps at least one cell. With the last used row at
    // 12, rows 0 to 9999 become 0 to 12, while a range starting at row 20 shrinks to row 20 alone.
    r.bottom = std::max(r.top, std::min(r.bottom, used.bottom));
    r.right = std::max(r.left, std::min(r.right, used.right));
  }
  return kStatusOK;
}

// The records of a multiple selection: the extent of the separate ranges (label row and column
// from the first two), its label flags (none for the type without labels), then the label
// ranges, the series ranges and the header; 1 when all were written, else 0.
int16_t WriteMultiRangeData(BuildContext& c, bool keep) {
  if (c.separate.empty()) return 0;
  c.keep = keep;
  // Labels and series are laid out over this common extent, so cells between the separate ranges
  // are charted too. The ranges themselves go into the header.
  c.rect = ExtentOfSeparateRanges(c.separate);
  c.labelFlags = c.chartType == kTypeNoLabels ? int16_t(0) : LabelFlagsForType(c, LabelCellsPresent(c.link, c.rect));
  c.seriesLines = CountSeriesLines(c);
  if (c.labelFlags && !WriteLabelRanges(c)) return 0;
  if (!WriteSeriesRanges(c)) return 0;
  return WriteRangeHeader(c) ? 1 : 0;
}

PWStatus BuildFromSheet(BuildContext& c) {
  // The block has to exist before the first range is written, for PutRangeRecord finds a block but
  // does not make one.
  if (!EnsureChartBlock(c.store, c.negatedId)) return kStatusRangeBlockFailed;
  if (!c.separate.empty()) {
    if (!WriteMultiRangeData(c, c.keep)) return kStatusRangeTrimFailed;
  } else {
    // A single cell is taken as data even if it holds text, since as a label it would leave
    // nothing to chart.
    c.labelFlags = (IsOneCell(c.rect) || c.chartType == kTypeNoLabels)
                       ? int16_t(0)
                       : LabelFlagsForType(c, LabelCellsPresent(c.link, c.rect));
    if (!SelectionHasData(c.rect) && c.chartType != kTypeTable) return kStatusChartRangeUnusable;
    c.seriesLines = CountSeriesLines(c);
    if (c.labelFlags && !WriteLabelRanges(c)) return kStatusRangeTrimFailed;
    if (!WriteSeriesRanges(c)) return kStatusRangeTrimFailed;
    if (!WriteRangeHeader(c)) return kStatusRangeTrimFailed;
  }
  // The number of series is known only after the ranges are written, so a selection refused here
  // has already left its records in the store.
  if (!EnoughSeriesForType(c.chartType, c.seriesCount)) return kStatusChartRangeUnusable;
  return kStatusOK;
}

// The caller owns the handle it gets and must dispose of it. Null means that the chart has no
// block or that the record could not be had.
Handle CopyOfRecord(Handle store, int16_t negatedId, int16_t key) {
  const int32_t block = KeyedStoreFind(store, 0, negatedId);
  return block ? KeyedStoreGetHandle(store, block, key) : nullptr;
}

// Every record of from's block into to's, the title ranges too unless told otherwise.
bool CopyRecords(Handle store, int16_t fromKey, int16_t toKey, bool titles) {
  // The walk starts from the lowest 16-bit value because keys can be negative.
  int16_t key = -32768;
  while (true) {
    // Both blocks are looked up on each pass, because putting a record can grow the store and
    // shift the offsets found before.
    const int32_t from = KeyedStoreFind(store, 0, fromKey);
    if (!from || !KeyedStoreNextKey(store, from, &key)) return true;
    if (!titles && key >= kTitleFirst && key <= kTitleLast) continue;
    Handle record = KeyedStoreGetHandle(store, from, key);
    if (!record) return false;
    const int32_t to = KeyedStoreFind(store, 0, toKey);
    const PWStatus s = to ? KeyedStorePutHandle(store, to, key, record) : kStatusNotFound;
    // The copy is disposed of before the status is tested, so a failed put does not leak it.
    pwml_DisposeHandle(record);
    if (s != kStatusOK) return false;
  }
}

}  // namespace

// The offsets do not rise with the column: columns 1 to 5 give 0, 0x300, 0x600, 0x100 and 0x200.
// Series numbers 1 to 256 give distinct keys across the columns. A column outside 1 to 5 gets the
// offset of column 1.
int16_t SeriesColumnOffset(int16_t column) {
  static constexpr int16_t kOffsets[5] = {0, 0x300, 0x600, 0x100, 0x200};
  return column >= 1 && column <= 5 ? kOffsets[column - 1] : int16_t(0);
}

// A flag counts only when those before it are set: 0x180 gives 3, but 0x100 alone gives 1. With
// the shared first line the result is the number of own lines, 2 on the density chart and 1
// elsewhere, and the shared line is not counted.
int16_t DataColumnCountForFlags(uint32_t f, int16_t chartType) {
  if ((f & kFlagSecondColumn) && !(f & kFlagSharedFirstLine)) {
    if (!(f & kFlagThirdColumn)) return 2;
    if (!(f & kFlagFourthColumn)) return 3;
    return (f & kFlagFifthColumn) ? 5 : 4;
  }
  return chartType == kTypeDensity ? 2 : 1;
}

// A chart whose record 1 cannot be read counts as having one column.
int16_t DataColumnCount(Handle, int16_t chartId) {
  uint8_t record1[kChartRecord1Size] = {};
  if (!ReadRecord1(chartId, 0, record1)) return 1;
  return DataColumnCountForFlags(GetU32LE(record1 + 4), GetI16LE(record1));
}

// Row 0 and column 0 of the sheet count as labels by position, even when empty. Anywhere else one
// text cell is enough.
int16_t LabelCellsPresent(Handle link, const CellRect& r) {
  int16_t flags = 0;
  if (r.top == 0) flags |= kLabelsInFirstRow;
  if (r.left == 0) flags |= kLabelsInFirstColumn;
  // The search starts one past the corner, because text there does not tell a label row from a
  // label column. For (2,2) to (5,4), text at (2,3) marks the first row, and text at (2,2) alone
  // marks neither.
  if (!(flags & kLabelsInFirstRow))
    for (int32_t column = r.left + 1; column <= r.right; ++column)
      if (CellHasText(link, r.top, column)) {
        flags |= kLabelsInFirstRow;
        break;
      }
  if (!(flags & kLabelsInFirstColumn))
    for (int32_t row = r.top + 1; row <= r.bottom; ++row)
      if (CellHasText(link, row, r.left)) {
        flags |= kLabelsInFirstColumn;
        break;
      }
  return flags;
}

// Looks at the position, not at the cells: a selection wholly in row 0 or column 0 holds labels
// alone. So (0,0) to (0,5) is refused and (0,0) to (1,1) passes.
bool SelectionHasData(const CellRect& r) {
  return !((r.top == 0 && r.bottom == 0) || (r.left == 0 && r.right == 0));
}

bool EnoughSeriesForType(int16_t chartType, int32_t seriesCount) {
  if (seriesCount <= 0) return false;
  switch (chartType) {
    case 8: case 53: case 56: case 59: case 60: return seriesCount >= 2;
    default: return true;
  }
}

// False for a missing sheet or a selection of more than one cell. A sheet without a data link
// counts as empty.
bool SelectionIsEmptyCell(Handle doc, const SheetEntry* sheet) {
  if (!sheet) return false;
  const CellRect r = ReadRect(sheet->firstSelection);
  if (!IsOneCell(r)) return false;
  Handle link = GetSheetDataLink(doc, sheet->sheetId);
  return !link || CellIsEmpty(link, r.top, r.left);
}

// An existing block is left with its records, so calling this again does no harm. Returns 0 when
// there is no store or the block cannot be made.
int16_t EnsureChartBlock(Handle store, int16_t negatedChartId) {
  if (!store) return 0;
  if (KeyedStoreFind(store, 0, negatedChartId)) return 1;
  return KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, negatedChartId) ? 1 : 0;
}

int16_t PutRangeRecord(Handle store, const void* record, int32_t size, int16_t negatedChartId, int16_t key) {
  const int32_t block = store ? KeyedStoreFind(store, 0, negatedChartId) : 0;
  return block && KeyedStorePut(store, block, key, record, size) == kStatusOK ? 1 : 0;
}

// An installed engine operation takes over the whole build. Otherwise a numbered sheet goes to the
// page routine, and the rest is built from the selection or, with keep, from all cells in use on
// the sheet.
PWStatus BuildChartDataFromSelection(Handle doc, int16_t chartId, int16_t chartType, int16_t keep) {
  if (const ChartEngineOps* ops = GetChartEngineOps(); ops && ops->buildChartData)
    return ops->buildChartData(doc, chartId, chartType, keep);
  const SheetEntry* front = doc ? GetCurrentSheet(doc) : nullptr;
  if (!front) return kStatusNoSelection;
  if (front->sheetFlags & kSheetNumbered) return BuildChartDataFromPage(doc, chartId, front->sheetId);
  BuildContext c;
  c.keep = keep != 0;
  c.sheetId = front->sheetId;
  c.sheetFlags = front->sheetFlags;
  c.selection = ReadRect(front->firstSelection);
  // Keep charts the whole sheet, so neither the separate ranges nor an empty selected cell matters
  // then.
  if (!c.keep) c.separate = SeparateRanges(*front);
  if (!c.keep && c.separate.empty() && SelectionIsEmptyCell(doc, front)) return kStatusNoSelection;
  c.store = GetDocSettingsStore();
  c.link = GetSheetDataLink(doc, c.sheetId);
  if (!c.store || !c.link) return kStatusRangeBlockFailed;
  c.negatedId = int16_t(-chartId);
  c.chartType = chartType;
  c.chartFlags = ChartFlagsFor(chartId, chartType);
  c.columns = DataColumnCountForFlags(c.chartFlags, chartType);
  // The document stays locked while its cells are read. From here on errors go into status instead
  // of returning, so that the lock state is put back at the end.
  const SignedByte state = pwml_HGetState(doc);
  pwml_HLock(doc);
  PWStatus status = kStatusOK;
  c.rect = c.keep ? CellRect{0, 0, kWholeSheetLastRow, kWholeSheetLastColumn} : c.selection;
  if (!c.separate.empty()) {
    status = TrimSeparateRanges(c);
  } else {
    // Trimming works on a copy, and the chart's rectangle changes only when it succeeds.
    CellRect used = c.rect;
    const PWStatus trim = DataLinkGetRange(c.link, kRangeKindAny, &used);
    // Nothing in use in the selection leaves nothing to chart.
    if (trim == 1)
      status = kStatusChartRangeUnusable;
    else if (trim != kStatusOK)
      status = kStatusRangeTrimFailed;
    else
      c.rect = used;
  }
  if (status == kStatusOK) status = BuildFromSheet(c);
  pwml_HSetState(doc, state);
  return status;
}

// Writes one series whose range record carries the page number in its flags word in place of a
// cell rectangle, which stays zero. The header gives a series count of 1.
PWStatus BuildChartDataFromPage(Handle doc, int16_t chartId, int16_t pageNumber) {
  const SheetEntry* front = doc ? GetCurrentSheet(doc) : nullptr;
  Handle store = GetDocSettingsStore();
  if (!front || !store) return kStatusNoSelection;
  BuildContext c;
  c.store = store;
  c.negatedId = int16_t(-chartId);
  c.sheetId = front->sheetId;
  c.sheetFlags = front->sheetFlags;
  if (!EnsureChartBlock(store, c.negatedId)) return kStatusRangeBlockFailed;
  uint8_t record[kChartRangeRecordSize];
  // The mask keeps the page number to 15 bits, so that it cannot set the top bit of the flags
  // word.
  MakeRangeRecord(record, c.sheetId, CellRect{}, uint16_t(kRangePageRecord | (uint16_t(pageNumber) & 0x7FFF)));
  if (!PutRangeRecord(store, record, sizeof record, c.negatedId, kRangeKeySeries + 1)) return kStatusRangeTrimFailed;
  c.seriesCount = 1;
  std::vector<uint8_t> header(kChartRangeHeaderSize, 0);
  PutU16LE(header.data(), 1);
  PutU16LE(header.data() + kHeaderLayout, uint16_t(kRangeLayoutRows | kRangeLayoutPage));
  PutU16LE(header.data() + kHeaderSheet, uint16_t(c.sheetId));
  PutU16LE(header.data() + kHeaderRangeCount, 1);
  return PutRangeRecord(store, header.data(), kChartRangeHeaderSize, c.negatedId, 1) ? kStatusOK
                                                                                     : kStatusRangeTrimFailed;
}

// Writes only a header, with a series count of 0 and no range records, from the selection of the
// port's data sheet. The two types without a data sheet succeed with nothing written.
PWStatus BuildChartRangesForSheet(int16_t chartId, int16_t chartType) {
  if (chartType == kTypeSpecialSheetA || chartType == kTypeSpecialSheetB) return kStatusOK;
  GrafPtr port = GetCurrentCanvasPort();
  Handle doc = GetCurrentDocRecord();
  Handle store = GetDocSettingsStore();
  const DocRecord* d = DocRecordOf(doc);
  if (!port || !d || !store) return kStatusRangeBlockFailed;
  // Read before the data sheet is looked for, because that step may make a sheet and the record
  // pointer may not survive it.
  const int16_t previousSheet = d->currentSheetId;
  const int16_t sheetId = FindOrCreateDataSheet(port, doc, false);
  if (sheetId <= 0) return kStatusNoSelection;
  // The -1 values show whether the window kind was filled in; if not, the port is not set back at
  // the end. Element 1 goes in the high word and element 0 in the low word.
  int16_t window[2] = {-1, -1};
  GetPortWindowKind(port, window);
  SetPortWindow(port, (int32_t(kPortKindDataSheet) << 16) | uint16_t(sheetId));
  PWStatus status = kStatusNoSelection;
  if (const SheetEntry* sheet = SetCurrentSheet(doc, sheetId) ? GetCurrentSheet(doc) : nullptr) {
    BuildContext c;
    c.store = store;
    c.negatedId = int16_t(-chartId);
    c.sheetId = sheet->sheetId;
    c.sheetFlags = sheet->sheetFlags;
    c.selection = ReadRect(sheet->firstSelection);
    c.chartType = chartType;
    if (!EnsureChartBlock(store, c.negatedId))
      status = kStatusRangeBlockFailed;
    else
      status = WriteRangeHeader(c) ? kStatusOK : kStatusRangeTrimFailed;
  }
  // The port and the document show what they showed before.
  if (window[1] >= 0) SetPortWindow(port, (int32_t(window[1]) << 16) | uint16_t(window[0]));
  // The earlier sheet comes back whether or not the header was written.
  SetCurrentSheet(doc, previousSheet);
  return status;
}

// Returns 1 or 0, not a status, and turns the engine operation's status into that form. Copying a
// chart onto itself or from a chart without a block gives 0.
int16_t CopyChartSettings(int16_t fromId, int16_t toId) {
  if (const ChartEngineOps* ops = GetChartEngineOps(); ops && ops->copyChartSettings)
    return ops->copyChartSettings(fromId, toId) == kStatusOK ? 1 : 0;
  Handle store = GetDocSettingsStore();
  const int16_t fromKey = int16_t(-fromId), toKey = int16_t(-toId);
  if (!store || fromId == toId || !KeyedStoreFind(store, 0, fromKey)) return 0;
  // The copy is made in a copy of the whole store, which then takes the store's place in one
  // resize, so that a copy that fails half way leaves the target's settings as they were.
  Handle work = store;
  if (pwml_HandToHand(&work) != noErr || !work) return 0;
  bool done = true;
  // The target's old block is removed first, so none of its records remain among the copied ones.
  if (KeyedStoreFind(work, 0, toKey)) done = KeyedStoreDelete(work, 0, toKey) == kStatusOK;
  done = done && KeyedStoreNewBlock(work, 0, kKeyedStoreSparse, toKey) != 0;
  done = done && CopyRecords(work, fromKey, toKey, true);
  if (done) {
    const Size size = pwml_GetHandleSize(work);
    // The store keeps its handle, so holders of the handle see the new contents, but block offsets
    // found earlier no longer count. The bytes are copied only once the new size is confirmed, and
    // the handle is dereferenced after the resize, which can move the block.
    pwml_SetHandleSize(store, size);
    done = pwml_MemError() == noErr && pwml_GetHandleSize(store) == size;
    if (done) std::memcpy(*store, *work, size_t(size));
  }
  pwml_DisposeHandle(work);
  return done ? 1 : 0;
}

// Works in the store itself, unlike CopyChartSettings: records of the target stay unless the
// source has the same key, and a failure half way leaves those already copied. Of the source's
// records only the title ranges are left out.
int16_t CopyChartSettingsExceptData(int16_t fromId, int16_t toId) {
  Handle store = GetDocSettingsStore();
  const int16_t fromKey = int16_t(-fromId), toKey = int16_t(-toId);
  if (!store || fromId == toId || !KeyedStoreFind(store, 0, fromKey)) return 0;
  if (!EnsureChartBlock(store, toKey)) return 0;
  return CopyRecords(store, fromKey, toKey, false) ? 1 : 0;
}

namespace {

// The split's working state: the store, the next series and the list being grown.
struct SeriesSplit {
  Handle store = nullptr;
  // The key for the next finished series, counting from 1.
  int16_t next = 1;
  // The list of the series being collected, owned here and null between series.
  Handle growing = nullptr;
  int16_t sheetId = 0;
  // The row or column of the last range that was one line wide, or -1 after a wider one.
  int32_t lastSingleLine = -1;
  // Once set it stays set, and SplitSelectionIntoSeries then throws away the whole result.
  bool failed = false;
};

// Makes the list at its first range. A list is a header with the count in word 0, then entries
// with the sheet id at 0 and the rectangle at byte 8.
void AppendRange(SeriesSplit* s, const CellRect& r) {
  if (!s->growing) s->growing = pwml_NewHandleClear(kRangeListHeaderSize);
  if (!s->growing) {
    s->failed = true;
    return;
  }
  // The size before growing is also the offset of the new entry.
  const int32_t size = pwml_GetHandleSize(s->growing);
  pwml_SetHandleSize(s->growing, size + kRangeListEntrySize24);
  if (pwml_MemError() != noErr) {
    s->failed = true;
    return;
  }
  // Dereferenced after the resize, which can move the block. The count goes up only once the room
  // is there, so a failed append leaves the list consistent.
  char* list = *s->growing;
  PutU16LE(list, uint16_t(GetU16LE(list) + 1));
  char* record = list + size;
  std::memset(record, 0, kRangeListEntrySize24);
  PutU16LE(record, uint16_t(s->sheetId));
  PutU32LE(record + 8, uint32_t(r.top));
  PutU32LE(record + 12, uint32_t(r.left));
  PutU32LE(record + 16, uint32_t(r.bottom));
  PutU32LE(record + 20, uint32_t(r.right));
}

// Closes the current series and does nothing when none is open. The list is disposed of even when
// the put fails.
void StoreGrown(SeriesSplit* s) {
  if (!s->growing) return;
  // Copied out: the store's growth can move the list's block.
  const std::vector<char> list(*s->growing, *s->growing + pwml_GetHandleSize(s->growing));
  if (KeyedStorePut(s->store, 0, s->next, list.data(), int32_t(list.size())) != kStatusOK) s->failed = true;
  DisposeHandleChecked(s->growing);
  s->growing = nullptr;
  ++s->next;
}

CellRect RecordRect(const char* record) {
  return CellRect{GetI32LE(record + 8), GetI32LE(record + 12), GetI32LE(record + 16), GetI32LE(record + 20)};
}

}  // namespace

// The caller owns the returned store. A selection without usable cells gives an empty store, while
// null means no sheet or no memory.
Handle SplitSelectionIntoSeries(Handle dataLink) {
  const SheetEntry* sheet = GetFrontSheet();
  if (!sheet) return nullptr;
  // The sheet entry lies in the document's block: everything of it is read before anything is
  // made.
  SeriesSplit s;
  s.sheetId = sheet->sheetId;
  const bool columns = sheet->sheetFlags & 0x40;
  std::vector<CellRect> rects = SeparateRanges(*sheet);
  if (rects.empty()) rects.push_back(ReadRect(sheet->firstSelection));
  s.store = NewKeyedStore(kKeyedStoreDense);
  if (!s.store) return nullptr;
  for (CellRect r : rects) {
    if (s.failed) break;
    // The loop variable is a copy, so trimming leaves the selection alone. A range with nothing
    // usable is skipped and does not close the open series.
    if (DataLinkGetRange(dataLink, kSeriesCellKinds, &r) != kStatusOK) continue;
    const int32_t span = columns ? r.right - r.left + 1 : r.bottom - r.top + 1;
    const int32_t line = columns ? r.left : r.top;
    // Pieces of the same line picked one after another make one series. Down columns, rows 1 to 5
    // and then rows 8 to 12 of column 2 become one series with two ranges.
    if (s.growing && span == 1 && line == s.lastSingleLine) {
      AppendRange(&s, r);
      continue;
    }
    StoreGrown(&s);
    if (span == 1) {
      AppendRange(&s, r);
      s.lastSingleLine = line;
      continue;
    }
    // A wider range gives one series a line, each stored at once: columns 3 to 5 make three
    // series.
    for (int32_t k = 0; k < span && !s.failed; ++k) {
      CellRect one = r;
      if (columns) one.left = one.right = r.left + k;
      else one.top = one.bottom = r.top + k;
      AppendRange(&s, one);
      StoreGrown(&s);
    }
    s.lastSingleLine = -1;
  }
  // The last single-line series is still open when the loop ends.
  StoreGrown(&s);
  if (s.failed) {
    DisposeHandleChecked(s.growing);
    pwml_DisposeHandle(s.store);
    return nullptr;
  }
  return s.store;
}

// Returns a pointer into the store, good only until the store moves or changes. The offset found
// is relative to the block, so both are added.
Ptr GetSeriesRanges(Handle seriesStore, int32_t block, int16_t series) {
  if (!seriesStore || !*seriesStore) return nullptr;
  const int32_t offset = KeyedStoreFind(seriesStore, block, series);
  return offset ? *seriesStore + block + offset : nullptr;
}

// With the flag set, the first cell of the list is the answer. Otherwise that cell is passed over:
// (2,3) to (2,8) gives (2,4), and (2,3) to (9,3) gives (3,3). When the first range is one cell,
// the next range supplies the answer, or the cell itself if there is none.
CellSpot FirstSeriesDataCell(const char* rangeList, bool flag) {
  const CellRect r = RecordRect(rangeList + kRangeListHeaderSize);
  if (flag) return {r.top, r.left};
  if (r.top == r.bottom && r.left == r.right) {
    if (GetU16LE(rangeList) > 1) {
      const CellRect second = RecordRect(rangeList + kRangeListHeaderSize + kRangeListEntrySize24);
      return {second.top, second.left};
    }
    return {r.top, r.left};
  }
  if (r.right > r.left) return {r.top, r.left + 1};
  return {r.top + 1, r.left};
}

// Hands back the first cell and takes it off the list in place: (2,3) to (2,8) gives (2,3) and
// leaves (2,4) to (2,8).
void TakeFirstSeriesCell(char* rangeList, CellRect* cell) {
  char* first = rangeList + kRangeListHeaderSize;
  const CellRect r = RecordRect(first);
  *cell = CellRect{r.top, r.left, r.top, r.left};
  if (r.top == r.bottom && r.left == r.right) {
    const uint16_t count = GetU16LE(rangeList);
    // A range of one cell is used up, so the later entries move down over it. The block keeps its
    // size, and the count alone tells how many entries are valid.
    if (count > 1) std::memmove(first, first + kRangeListEntrySize24, size_t(count - 1) * kRangeListEntrySize24);
    PutU16LE(rangeList, uint16_t(count > 0 ? count - 1 : 0));
  } else if (r.left == r.right) {
    PutU32LE(first + 8, uint32_t(r.top + 1));
  } else {
    PutU32LE(first + 12, uint32_t(r.left + 1));
  }
}

// The result is a copy that the caller must dispose of.
Handle GetSeriesRangeRecord(int16_t chartId, Handle store, int16_t key) {
  if (!store) return nullptr;
  return CopyOfRecord(store, int16_t(-chartId), key);
}

// Collects one series' ranges, one entry a column, in a new handle that the caller owns. Null when
// the series has no first column record or memory runs out.
Handle GetSeriesRanges(Handle, int16_t chartId, int16_t series, int16_t withLabels) {
  Handle store = GetDocSettingsStore();
  if (!store || series < 1) return nullptr;
  const int16_t negatedId = int16_t(-chartId);
  const int32_t block = KeyedStoreFind(store, 0, negatedId);
  if (!block || !KeyedStoreFind(store, block, int16_t(kRangeKeySeries + series))) return nullptr;
  uint8_t record1[kChartRecord1Size] = {};
  ReadRecord1(chartId, 0, record1);
  const uint32_t flags = GetU32LE(record1 + 4);
  const int16_t type = GetI16LE(record1);
  int16_t columns = DataColumnCountForFlags(flags, type);
  // The shared line has a record of its own in column 1, which the column count leaves out. A
  // density chart with it thus has 2 + 1 = 3 entries.
  if (flags & kFlagSharedFirstLine) ++columns;
  uint8_t header[kChartRangeHeaderSize] = {};
  const int32_t headerBlock = KeyedStoreFind(store, 0, negatedId);
  KeyedStoreGet(store, headerBlock, 1, header, sizeof header);
  const bool downColumns = (GetU16LE(header + kHeaderLayout) & 0x7) == kRangeLayoutColumns;
  int16_t kind = 0;
  // Either key is the one WriteLabelRanges uses for the first row in that layout, so a kind other
  // than 0 means the chart has a label row.
  if (withLabels && KeyedStoreFind(store, KeyedStoreFind(store, 0, negatedId),
                                   downColumns ? kRangeKeyNames : kRangeKeyCategories))
    kind = downColumns ? 5 : 4;
  Handle out = pwml_NewHandleClear(kSeriesRangesHeaderSize + int32_t(columns) * kSeriesRangeEntrySize);
  if (!out) return nullptr;
  PutU16LE(*out, uint16_t(columns));
  for (int16_t column = 1; column <= columns; ++column) {
    uint8_t record[kChartRangeRecordSize] = {};
    const int16_t key = int16_t(kRangeKeySeries + SeriesColumnOffset(column) + series);
    const int32_t at = KeyedStoreFind(store, 0, negatedId);
    // A record that is absent or too short leaves its entry zero, so entry n still belongs to
    // column n.
    if (KeyedStoreSize(store, at, key) < kChartRangeRecordSize ||
        KeyedStoreGet(store, at, key, record, sizeof record) != kStatusOK)
      continue;
    char* e = *out + kSeriesRangesHeaderSize + (column - 1) * kSeriesRangeEntrySize;
    PutU16LE(e, uint16_t(kind));
    PutU16LE(e + 2, GetU16LE(record + 8));
    std::memcpy(e + 4, record + 16, 16);
  }
  return out;
}
