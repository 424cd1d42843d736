#pragma once
// Pieces of putting a library item into a drawing window: the used rectangle of an item's cell
// table and the copy of a chart's data links into the document under its new chart id.
#include <cstdint>

#include "toolbox/pwml.h"
#include "ui/library/library_scrap.h"

inline constexpr uint8_t kCellHeadingMark = 0x80;
inline constexpr uint16_t kDataLinkPlaced = 0x1;
inline constexpr uint16_t kDataLinkPaired = 0x8000;

// The smallest rectangle of the cells in use; without a heading mark in column 0 (row 0) a
// rectangle starting there moves one column right (one row down). False for an empty table.
bool CellTableUsedRect(Handle table, CellRangeRect* out);

// Writes the records of the old chart's block of the item's data links into the document's
// settings store under the new chart id, pointed at the sheet; fields past a record's end are
// left out. 1 done, 0 when the block is missing or a write fails.
int16_t CopyDataLinksToDocument(int16_t oldChartId, int16_t newChartId, int16_t sheetId, int16_t pairNumber,
                                int16_t portSheetId, Handle itemDataLinks);

inline constexpr int16_t kChartIntoBackgroundAlert = 94;

// Whether the item may go into the port: charts only into a plain drawing window (alert 94
// otherwise), and no more charts than the pair list holds. Blocks 7 to 10 are freed for other
// windows.
bool PrepareItemPlacement(LibraryItemData* item, GrafPtr port);
// The charts of an item's charts block; -1 for a block that fails its check.
int32_t ItemChartCount(const LibraryItemData& item);
// Makes the only selected object the current element when it is a chart object.
void SelectPlacedChart(GrafPtr port);
