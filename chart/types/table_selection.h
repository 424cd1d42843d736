#pragma once
// The table editor of a table chart that is the current element of a canvas window: a hatched band
// around the table with a tick at every row and column boundary, the table icon at its corner and
// the cell selection framed in exclusive-or. Cells, whole rows, whole columns or the whole table
// are selected by dragging; a tick dragged changes that row's height or column's width; the format
// commands act on the cell objects the selection covers. All geometry comes from the table's
// settings records and the chart's frame.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct AttributeChangeBlock;

// Selection modes.
inline constexpr int16_t kTableSelectNone = 0;
inline constexpr int16_t kTableSelectTracking = -1;
inline constexpr int16_t kTableSelectColumns = 1;
inline constexpr int16_t kTableSelectRows = 2;
inline constexpr int16_t kTableSelectCells = 3;
inline constexpr int16_t kTableSelectAll = 4;
// TableSelection::flags.
inline constexpr int16_t kTableSelNoHeaderColumn = 0x1;
inline constexpr int16_t kTableSelNoHeaderRow = 0x2;
// Pixels.
inline constexpr int16_t kTableBandWidth = 16;
inline constexpr int16_t kTableIconSide = 14;
// A row or column is never made lower or narrower than 4 points.
inline constexpr int32_t kTableSmallestBand = 1024;

#pragma pack(push, 1)
struct TableSelectionEntry {
  int32_t cumulative;  // from the frame's top (rows) or left (columns) to this band's far edge
  int32_t second;      // the band record's second and third fields
  int32_t third;
  int32_t zero;
};
// Kept in a handle in the window's selection record: this fixed part, then a row table and a
// column table of entries.
struct TableSelection {
  uint32_t port;  // slot
  int16_t flags;
  int16_t mode;
  int16_t firstRow, firstColumn, lastRow, lastColumn;  // 0-based
  int16_t rows, columns;
  int16_t built1, built2;
  int32_t columnTable;  // offset from the record's start
  int32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(TableSelectionEntry) == 16 && sizeof(TableSelection) == 32);
static_assert(offsetof(TableSelection, flags) == 4 && offsetof(TableSelection, mode) == 6 &&
              offsetof(TableSelection, firstRow) == 8 && offsetof(TableSelection, rows) == 16 &&
              offsetof(TableSelection, built1) == 20 && offsetof(TableSelection, columnTable) == 24);

struct TableCellRange {
  int16_t firstRow, firstColumn, lastRow, lastColumn;
};

// What a tick drag moves a band record's three first fields by.
struct TableBandDrag {
  int32_t size;
  int32_t second;
  int32_t third;
};

// Message 85 of the chart objects: without a selection one is made, built and the whole table
// selected and drawn; with one and redraw set the selection is drawn once more (which removes it);
// with one and redraw clear it is rebuilt, its range clamped to the table. The band is invalidated
// in every case. 0.
int16_t UpdateTableSelection(GrafPtr port, int16_t redraw);
// Fills the record from the table's records; a status (the record keeps what it had).
int16_t BuildTableSelection(GrafPtr port, Handle selection, int16_t creating);
// The whole overlay, on the window's device context; nothing without one.
void DrawTableEditFrame(GrafPtr port);
// 1 when the local point lies in the band (or its corner square), after handling the click.
int16_t TableEditClick(GrafPtr port, Point* where);
// The drag that selects cells, rows or columns from a page point.
void TrackTableCellSelection(GrafPtr port, int32_t v, int32_t h);
// Selects the objects of the chart that the selection covers; with a block given the format
// applies to them.
int16_t SelectTableCellsInRect(GrafPtr port, ObjectRecord* chart, AttributeChangeBlock* block, int16_t kindSwitch);
// 1 written, 0 when the write failed, else the read's status.
int16_t ChangeTableRowSize(TableSelection* selection, const TableBandDrag* drag, int16_t row);
int16_t ChangeTableColumnSize(TableSelection* selection, const TableBandDrag* drag, int16_t column);

// Geometry against the selection's tables and the table's frame (page units).
int16_t ClassifyTablePoint(const LRect& frame, int32_t v, int32_t h);  // 1 above, 2 left, 3 else
void FindTableCell(Handle selection, const LRect& frame, int32_t v, int32_t h, int16_t* row, int16_t* column);
LRect TableCellRangeRect(Handle selection, const LRect& frame, const TableCellRange& range);
// The range in device pixels with its top-left corner one pixel in; the caller deletes it.
HRGN TableCellRangeRgn(GrafPtr port, Handle selection, const LRect& frame, const TableCellRange& range);
void ExtendForMode(Handle selection, TableCellRange* range, int16_t mode);

// The selection handle of the port's window, nil when none.
Handle GetTableSelection(GrafPtr port);

// What the chart objects and the chart element click reach.
int16_t TableChartClick(GrafPtr port, LPoint p);  // a click on the current table chart
int16_t TableSelectionPointTest(GrafPtr port, void* clickBlock);  // message 84
int16_t RedrawTableSelection(GrafPtr port);  // message 83: the overlay after a page draw
