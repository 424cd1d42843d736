#pragma once
// The gathered data of the current chart: the cells of all its data ranges copied into one
// private cell table (a group of rows per series, the points along them) and a range store that
// says where each range list landed. Both live for one build; the building steps read values
// from them instead of from the sheet.
//
// Sources: the chart's block (key minus the chart id) of the document's data-range store. In it
// key 1 holds the range header (its first int16 is the series count) and every other key a range
// list: int16 range count, 6 bytes, then per range 24 bytes (int32 sheet id, int32 unused, then
// the cells as top row, left column, bottom row, right column).
//
// Range store: a keyed store, one 20-byte record per range-list key (int16 direction, 1 down a
// column; int16 0; int32 cell count; int32 first column; int32 first row; int32 0) and under key
// 1 the series count as an int32 followed by four zero bytes.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kGatheredRecordSize = 20;
inline constexpr int32_t kSeriesCountRecordSize = 8;
inline constexpr int32_t kRangeListHeaderSize = 8;
inline constexpr int32_t kRangeListEntrySize24 = 24;
inline constexpr int32_t kGatheredMaxRow = 254;
inline constexpr int32_t kGatheredSaveSize = 8;
inline constexpr uint16_t kSheetValueKinds = 448;  // text, number, currency
inline constexpr PWStatus kStatusCannotRegather = 4103;

// The list kinds of a range-list key (bits 0x7000); bits 0x0f00 the column within a series
// group, bits 0x00ff the series from 1.
inline constexpr int16_t kListKindMask = 0x7000;
inline constexpr int16_t kListSeries = 0x1000;
inline constexpr int16_t kListCategories = 0x2000;
inline constexpr int16_t kListExtra = 0x3000;
inline constexpr int16_t kListNames = 0x4000;
inline constexpr int16_t kListCorner = 0x6000;

// One range of a range list, as the source stores it.
struct SourceRange {
  int32_t sheetId;
  int32_t unused;
  int32_t top, left, bottom, right;
};
static_assert(sizeof(SourceRange) == kRangeListEntrySize24);

// Types 31 and 37 gather nothing (0, both lists absent). Without cells only the range store is
// made. On failure both lists are gone.
PWStatus GatherChartData(int16_t chartId, Boolean withCells);
void DisposeGatheredData();
// Sets both lists to none without disposing of them, for a heap that was thrown away.
void ForgetGatheredData();
// The current chart's lists, gathered (with cells) first when absent; nil when that fails.
Handle GetGatheredRanges();
Handle GetGatheredCells();
// The older name of GetGatheredRanges.
inline Handle GetGatheredLayout() { return GetGatheredRanges(); }
// The lists as they are, nil when absent; nothing is gathered.
Handle PeekGatheredRanges();
Handle PeekGatheredCells();

PWStatus PutDataRange(Handle store, int16_t role, int16_t direction, int32_t firstColumn,
                      int32_t firstRow, int32_t count);
// record: kGatheredRecordSize bytes.
PWStatus GetDataRange(Handle store, int16_t role, void* record);
PWStatus PutSeriesCount(Handle store, int16_t key, int32_t count);
// A 20-byte record of a range store; 2003 without a store, else the store's answer.
PWStatus ReadGatheredRecord(Handle store, int16_t key, void* record);

// The first range of the chart block at chartBlock in store (keys ascending, key 1 skipped, the
// first record whose first int32 is not 0); 4003 when there is none.
PWStatus GetFirstRange(Handle store, SourceRange* range, int32_t chartBlock);
// Gathers one range list of the current chart again into the existing lists; 4103 when it cannot.
PWStatus RegatherRangeList(int16_t role, int16_t unused);
// Appends to *cells (made when nil) one 16-byte cell rectangle (top, left, bottom, right) per
// sheet range of the series' data (point 0), or the one cell of the point. For the pie types the
// point (1 when 0) picks the range list and the series the cell.
PWStatus CollectSeriesCells(int16_t chartId, int16_t chartType, int16_t series, int16_t point,
                            Handle* cells);

// The two list handles as 32-bit slots, so that another chart can be gathered meanwhile: saving
// hands the lists to the buffer and leaves none current; restoring disposes of what was gathered
// since and makes the saved lists current again.
void SaveGatheredData(void* buffer);
void RestoreGatheredData(const void* buffer);
