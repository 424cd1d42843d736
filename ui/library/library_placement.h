#pragma once
// Putting a library item into a drawing window: its elements, its charts under new ids, their
// cell tables into a data sheet and their data links into the document; or, elements alone, the
// pictograph of the current chart or selection.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"
#include "ui/library/library_scrap.h"

inline constexpr uint8_t kCellHeadingMark = 0x80;
inline constexpr uint16_t kDataLinkPlaced = 0x1;
inline constexpr uint16_t kDataLinkPaired = 0x8000;

// The smallest rectangle of the cells in use; without a heading mark in column 0 (row 0) a
// rectangle starting there moves one column right (one row down). False for an empty table.
bool CellTableUsedRect(Handle table, CellRect* out);

// Writes the records of the old chart's block of the item's data links into the document's
// settings store under the new chart id, pointed at the sheet; fields past a record's end are
// left out. 1 done, 0 when the block is missing or a write fails.
int16_t CopyDataLinksToDocument(int16_t oldChartId, int16_t newChartId, int16_t sheetId, int16_t pairNumber,
                                int16_t portSheetId, Handle itemDataLinks);

inline constexpr int16_t kChartIntoBackgroundAlert = 94;

// Whether the item may go into the port: charts only into a plain drawing window (alert 94
// otherwise), and no more charts than the pair list holds. Blocks 7 to 10 are freed for other
// windows; while a chart placeholder is being filled the point becomes its top left.
bool PrepareItemPlacement(LibraryItemData* item, GrafPtr port, LPoint* point = nullptr);
// The layout chart placeholder being filled: while the port's selection fills placeholders, the
// one the chart generation holds, else the page's first; -1 for none.
int16_t PlaceholderBeingFilled(GrafPtr port);
// Puts the new chart's object in the placeholder's place (its frame, or a 3D chart's box fitted
// to it, and its drawing position) and frees the placeholder.
void FillChartPlaceholder(GrafPtr port, int16_t chartId);
// The charts of an item's charts block; -1 for a block that fails its check.
int32_t ItemChartCount(const LibraryItemData& item);
// Makes the only selected object the current element when it is a chart object.
void SelectPlacedChart(GrafPtr port);

// ApplyLibraryItem flags.
inline constexpr uint32_t kApplyPlaceData = 0x8;
inline constexpr uint32_t kApplyRegenerateMode = 0x20;
inline constexpr uint32_t kApplyTellChartType = 0x40;
// The placement is one step of the page's history, none when it placed nothing (for a caller with
// no step of its own around it).
inline constexpr uint32_t kApplyRecordUndo = 0x10000;

// Puts the item's elements, charts and (with placeData) their data into the port's page. A point
// with a negative coordinate places without moving, (0, 0) at the paste position, any other
// moves the new objects' top left there. 1 done; 0 when nothing could be placed.
int16_t PlaceLibraryItem(LibraryItemData* item, GrafPtr port, int32_t h, int32_t v, int16_t* placedIndex,
                         int16_t* firstChartId, bool placeData, bool tellChartType);
// The library manager's entry: the pictograph path first, then the checks and the placement.
// Non-zero when something was placed; sets the item's placed-chart index.
int16_t ApplyLibraryItem(LibraryItemData* item, LPoint at, GrafPtr port, uint32_t flags);
// The pictograph mode of the port's current chart: when the last selected element of the chart
// object is a plot symbol (kind 31), the options' mode byte becomes 179, the mode 2, and the
// answer 1; else 0.
int16_t PictographModeOfSelection(GrafPtr port, uint8_t* options, int16_t* mode);
// The objects of list made the pictograph of the current canvas's current chart with the 32
// option bytes and the mode (1, or 3 past the chart's first elements); false without a live
// current canvas, or when the chart refused (its status in flagsOut).
bool ApplyPictographToChart(const uint8_t* options, int16_t mode, Handle list, int16_t* flagsOut);
// 1 when the item, elements only, became the pictograph of the current chart or selection.
int16_t UseItemAsPictograph(LibraryItemData* item, GrafPtr port);
// While a selection is dropped on a library window: drags the outline of a 72-point square
// centred on the point; 1 (out -1) when the drag ended away from it.
int16_t TrackItemPlacement(GrafPtr port, LPoint at, int16_t* out);
