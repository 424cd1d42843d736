#pragma once
// The list of changed cell ranges of all documents, and the flagging of the charts whose data
// meet them. A change record is 24 bytes: int16 sheet id, 6 unused bytes, int32 top row, left
// column, bottom row, right column (ends included); whole columns run from row 0 to 32000.
#include <cstdint>

#include "core/fill_handle.h"
#include "core/status.h"
#include "data/cell_table.h"

inline constexpr int32_t kChangeRecordSize = 24;
inline constexpr int32_t kChangeListBlock = 60;
inline constexpr int32_t kWholeColumnLastRow = 32000;

PWStatus InitDataChangeList();
// Releases the list (core shutdown).
void DisposeDataChangeList();
// The list itself, for readers that walk the records.
const FillHandleControl& DataChangeList();

PWStatus NoteChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn);
PWStatus NoteChangedRect(int16_t sheetId, const CellRect& rect);
// Flags the charts of what was pending, then answers whether a chart uses the new change, which
// is not kept. Non-zero when one does.
int16_t NotifyChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn);
int16_t NotifyChangedRect(int16_t sheetId, const CellRect& rect);
// The grid's question before it rewrites a range: the pending changes flag their charts first,
// then 1 when a chart draws from the range of the sheet, else 0; the list is left empty.
int16_t IsRangeUsedByCharts(int16_t sheetId, const CellRect& range);
// Flags every chart that meets a noted change and empties the list; 1.
int16_t FlushDataChanges();
// Removes the first change record of the sheet; 1 when one was removed.
int16_t ForgetSheetChange(int16_t sheetId);
// With 0 a query (the key of the first data-range record that meets a change, 1 for a
// whole-sheet chart, 0 for none); with 1 the flagging of every chart that meets one.
int16_t FlagChangedCharts(int16_t flagging);
