#pragma once
// A chart's data-range records written from the selection of a data sheet, and the copies and
// queries of them. The records live in the chart's block (key minus the chart id) of the
// document's data-range store and are stored with the document; the gathered data reads them.
//
// Block keys: 1 the range header (32 bytes, then 16 bytes per separate range); 0x1000 + series
// with the column offsets 0, 0x300, 0x600, 0x100, 0x200 for data columns 1 to 5; 0x2000 the
// categories and 0x4000 the series names; 0x6000 the label corner; 0x6001 to 0x6003 the title
// ranges. A range record is 32 bytes: int16 1, 6 bytes, int16 sheet id, int16 0, 4 bytes, then
// top row, left column, bottom row, right column as int32.
#include <cstdint>

#include "core/cell_record.h"
#include "chart/gathered_data.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

struct SheetEntry;

inline constexpr int32_t kChartRangeHeaderSize = 32;
inline constexpr int32_t kChartRangeRecordSize = 32;
inline constexpr int32_t kSeparateRangeSize = 16;
inline constexpr int16_t kRangeKeySeries = 0x1000;
inline constexpr int16_t kRangeKeyCategories = 0x2000;
inline constexpr int16_t kRangeKeyNames = 0x4000;
inline constexpr int16_t kRangeKeyCorner = 0x6000;
inline constexpr int16_t kRangeLayoutRows = 5;
inline constexpr int16_t kRangeLayoutColumns = 3;
inline constexpr int16_t kRangeLayoutKept = 0x10;
inline constexpr int16_t kRangeLayoutPage = 0x8;
inline constexpr uint16_t kRangePageRecord = 0x8000;
inline constexpr int32_t kWholeSheetLastRow = 32000;
inline constexpr int32_t kWholeSheetLastColumn = 255;
inline constexpr PWStatus kStatusNoSelection = 6001;
inline constexpr PWStatus kStatusRangeTrimFailed = 1;
inline constexpr PWStatus kStatusRangeBlockFailed = 2;

// Label flags.
inline constexpr int16_t kLabelsInFirstColumn = 1;
inline constexpr int16_t kLabelsInFirstRow = 2;

// The offset of data column 1..5 within a series' keys.
int16_t SeriesColumnOffset(int16_t column);

// The chart's range records from the front sheet's selection, or from the whole sheet with
// keep; 0, 900 unusable selection (also too few series for the type), 6001 one empty cell, 1 the
// selection could not be trimmed or a record not written, 2 no block. A test's fake engine may
// stand in through the engine table (chart/chart_engine_services.h).
PWStatus BuildChartDataFromSelection(Handle doc, int16_t chartId, int16_t chartType, int16_t keep);
// The header of the chart's block written from a data sheet: the current canvas port is pointed
// at the first empty data sheet (or a new one), the header written from that sheet's selection,
// and the port and the document's current sheet put back. Types 31 and 37, which read no data
// sheet, are left alone (0). 0, 2 without a port, document or store, or no block, 6001 when no
// sheet can be found or made, 1 when the header is not written.
PWStatus BuildChartRangesForSheet(int16_t chartId, int16_t chartType);
// For a chart placed on a page sheet: one series record naming the page, and the header.
PWStatus BuildChartDataFromPage(Handle doc, int16_t chartId, int16_t pageNumber);

// The data columns of each series of the chart (1 to 5).
int16_t DataColumnCount(Handle doc, int16_t chartId);
int16_t DataColumnCountForFlags(uint32_t chartFlags, int16_t chartType);
// kLabelsInFirstColumn / kLabelsInFirstRow as the sheet's cells in the rectangle say.
int16_t LabelCellsPresent(Handle link, const CellRect& rect);
// False for a selection of heading cells only (row 0 or column 0 alone).
bool SelectionHasData(const CellRect& rect);
bool EnoughSeriesForType(int16_t chartType, int32_t seriesCount);
// The sheet's selection is one cell and that cell is empty.
bool SelectionIsEmptyCell(Handle doc, const SheetEntry* sheet);

// Answers 1 when the block exists or was made, else 0.
int16_t EnsureChartBlock(Handle store, int16_t negatedChartId);
// Answers 1 when stored, else 0; the block is found again, as records before it may have moved.
int16_t PutRangeRecord(Handle store, const void* record, int32_t size, int16_t negatedChartId, int16_t key);

// Answer 1 when done, 0 when memory is short or there is nothing to copy from. The first
// replaces the target's block; the second keeps the target's title ranges.
int16_t CopyChartSettings(int16_t fromId, int16_t toId);
int16_t CopyChartSettingsExceptData(int16_t fromId, int16_t toId);

// A new handle: int16 column count, 2 bytes, then one 20-byte entry per data column (one more
// with chart flag 0x20000: the shared line): int16 kind (4 series along rows, 5 down columns,
// given with labels; else 0), int16 sheet id, four int32 top, left, bottom, right (zeros for an
// absent record). Nil when the series has no record.
inline constexpr int32_t kSeriesRangesHeaderSize = 4;
inline constexpr int32_t kSeriesRangeEntrySize = 20;
Handle GetSeriesRanges(Handle doc, int16_t chartId, int16_t series, int16_t withLabels);

// ---- series from a selection of several rectangles ----
// A range list: int16 record count, 6 bytes, then 24-byte records of int16 sheet id, int16 0,
// 4 reserved bytes and the cell rectangle (int32 top, left, bottom, right).
// The kinds of cell a series range takes: numbers, texts, times and currencies.
inline constexpr uint16_t kSeriesCellKinds = 480;
// The front sheet's main selection rectangle and then its extra ones, each trimmed by the data
// link to the cells in use, as the range lists of series 1, 2, ... in a new dense keyed store: a
// run of one-line rectangles on one line makes one series, a wider rectangle one series a line
// (columns when the sheet's series run down columns, else rows). A rectangle the link refuses
// is left out. Nil without a front sheet or memory; the caller disposes the store.
Handle SplitSelectionIntoSeries(Handle dataLink);
// The series' range list inside the store (valid while nothing moves the store), or nil.
Ptr GetSeriesRanges(Handle seriesStore, int32_t block, int16_t series);
struct CellSpot {
  int32_t row = 0, column = 0;
};
// The first data cell of a series: with flag set the first record's corner; else past the label
// that its first record starts with.
CellSpot FirstSeriesDataCell(const char* rangeList, bool flag);
// Takes the corner cell of the first record off the list (a one-cell record goes whole) and
// answers it as a one-cell rectangle.
void TakeFirstSeriesCell(char* rangeList, CellRect* cell);
// A copy of the record in the chart's block of store; nil when absent.
Handle GetSeriesRangeRecord(int16_t chartId, Handle store, int16_t key);
