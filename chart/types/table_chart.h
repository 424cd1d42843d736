#pragma once
// The table chart (type 40, and type 47 whose data cells are plot symbols): the chart's data
// shown as a grid of cells, each its own text (or symbol) object on a background rectangle, with
// rules, a table background and a frame. Every cell, header cell and the corner has its own
// settings records; cells beyond the formatted ones take the formats of the last formatted row
// or column and keep them. A table linked to another chart takes that chart's orientation and
// category spacing and stands beside or below it. Reads and writes go through the table record
// cache (objects/kinds/table_record_cache.h) while a draw runs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/chart_utilities.h"  // kTableChartType
#include "objects/doc_chart_list.h"

inline constexpr int16_t kSymbolTableChartType = 47;

inline constexpr int16_t kTableOptionsId = 80;
inline constexpr int32_t kTableOptionsSize = 16;
inline constexpr int32_t kBandInfoSize = 16;
inline constexpr int32_t kCellTextFormatSize = 32;
inline constexpr int32_t kCellBackgroundSize = 36;
// Size records: the header column and row, then the others by number (negative ids).
inline constexpr int16_t kHeaderColumnSizeId = 307, kHeaderRowSizeId = 306;
inline constexpr int16_t kColumnSizeId = -305, kRowSizeId = -304;
inline constexpr int16_t kOldColumnSizeId = -159, kOldRowSizeId = -158;
inline constexpr int16_t kColumnRuleId = -79, kRowRuleId = -78;
inline constexpr int16_t kTableBackgroundId = -81, kTableFrameId = -11;
inline constexpr int16_t kDataTextFormatId = -233;
inline constexpr int16_t kTableSymbolRecordId = -21;

// TableOptions::flags.
inline constexpr uint16_t kTableShowCategories = 0x0001;
inline constexpr uint16_t kTableShowNames = 0x0002;
inline constexpr uint16_t kTableColumnRulesBelowRow1 = 0x0008;
inline constexpr uint16_t kTableRowRulesRightOfColumn1 = 0x0010;
inline constexpr uint16_t kTableFitAll = 0x0020;
inline constexpr uint16_t kTableColumnRules = 0x0040;
inline constexpr uint16_t kTableRowRules = 0x0080;
inline constexpr uint16_t kTableKeepCategories = 0x0100;
inline constexpr uint16_t kTableKeepNames = 0x0200;
inline constexpr uint16_t kTableMeasureHeaderColumn = 0x0400;
inline constexpr uint16_t kTableMeasureHeaderRow = 0x0800;
inline constexpr uint16_t kTableNew = 0x4000;
// TableOptions::flags2.
inline constexpr uint16_t kTableNoHeaderRow = 0x0001;
inline constexpr uint16_t kTableNoHeaderColumn = 0x0002;
inline constexpr uint16_t kTableRowsReversed = 0x0004;
inline constexpr uint16_t kTableColumnsReversed = 0x0008;
inline constexpr uint16_t kTableLinkAdjusted = 0x0010;
inline constexpr uint16_t kTableTransposed = 0x0020;
inline constexpr uint16_t kTableOwnFormats = 0x0040;

// Zone roles.
inline constexpr int16_t kTableRoleData = 0x1000;
inline constexpr int16_t kTableRoleCategories = 0x2000;
inline constexpr int16_t kTableRoleNames = 0x4000;
inline constexpr int16_t kTableRoleCorner = 0x6000;

#pragma pack(push, 1)
// Settings record (80, 0, 0).
struct TableOptions {
  uint16_t flags;
  int16_t lastRows;
  int16_t lastCols;
  uint16_t flags2;
  int16_t formattedRows;
  int16_t formattedCols;
  int16_t savedFormattedRows;
  int16_t savedFormattedCols;
};
// One column's or row's size record.
struct BandInfo {
  int32_t size;
  int32_t leading;   // left gutter of a column, top gutter of a row
  int32_t trailing;  // right gutter, bottom gutter
  int32_t spare;
};
#pragma pack(pop)
static_assert(sizeof(TableOptions) == kTableOptionsSize);
static_assert(offsetof(TableOptions, lastRows) == 2 && offsetof(TableOptions, lastCols) == 4 &&
              offsetof(TableOptions, flags2) == 6 && offsetof(TableOptions, formattedRows) == 8 &&
              offsetof(TableOptions, formattedCols) == 10 && offsetof(TableOptions, savedFormattedRows) == 12 &&
              offsetof(TableOptions, savedFormattedCols) == 14);
static_assert(sizeof(BandInfo) == kBandInfoSize);

// The cells of one kind (memory only).
struct CellZone {
  int16_t rowStepA, colStepA, baseA;
  int16_t rowStepB, colStepB, baseB;
  int16_t formatTable[3];  // background, second cell format, text format
  int16_t role;
  int16_t firstRow, lastRow, firstCol, lastCol;
  int16_t mayBeData;
};

// What LookupTableCell finds for one cell.
struct TableCell {
  int16_t zone = -1;
  int16_t role = 0;
  int16_t formatTable[3] = {};
  int16_t selector = 0, subselector = 0;
  int16_t igcSelector = 0, gcSelector = 0;
  int16_t mayBeData = 0;
};

struct SelectorPair {
  int16_t selector = 0, subselector = 0;
};

// The work record of one draw (memory only).
struct TableData {
  int16_t cellCount = 0;
  int16_t firstCellObject = -1;
  int32_t runningX = 0, runningY = 0;
  int16_t showCategories = 0, showNames = 0, showCorner = 0;
  int16_t pointsAcross = 0, reversePoints = 0;
  int16_t linkedChart = 0;
  CellZone zones[4] = {};
  DataParam categoryParam{}, nameParam{};
  TableOptions options{};
  int16_t rows = 0, cols = 0;
  // The linked chart's copies.
  uint8_t linkedRecord1[80] = {};
  uint8_t linkedAxis[216] = {};
  ChartEntry linkedEntry{};
  int16_t linkedPoints = 0;
  uint8_t linkedTickFormat[48] = {};
  bool linkedFound = false;  // the linked chart exists
  // The draw's own state.
  bool hasHeaderRow = false, hasHeaderColumn = false;
  bool symbols = false;  // type 47 is current: numeric data cells are symbols
  std::vector<BandInfo> colInfo, rowInfo;
  BandInfo headerCol{}, headerRow{};
  // The objects of cell (r, k) at (k - 1) * R + (r - 1): the list reuses freed slots, so the
  // allocation order alone does not find them.
  std::vector<int16_t> cellObjects, backgroundObjects;
  // Per cell in the same order: the looked-up source cell, the content's first-line ascent,
  // whether it is a symbol.
  std::vector<TableCell> cells;
  std::vector<int32_t> ascents;
  std::vector<uint8_t> symbolCells;
  // Collected selectors of the last formatted cells.
  std::vector<SelectorPair> lastGoodOfColumn, lastGoodOfRow;
  SelectorPair headerColumnCell{}, headerRowCell{};
  bool collected = false;
};

// ---- type operations ----
PWStatus DrawTableChart();
PWStatus DrawSymbolTableChart();  // 4000: type 47 draws through DrawTableChart
PWStatus DeclareTableChart();
PWStatus DefaultTableRecord(ChartRecordRequest* request);
PWStatus DefaultSymbolTableRecord(ChartRecordRequest* request);
// Puts the operations of types 40 and 47 in the dispatch tables.
void AddTableChartOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults);

// ---- the table model ----
PWStatus SetupTableData(TableData* t);
PWStatus FindTableHeaders(TableData* t, bool* hasHeaderRow, bool* hasHeaderColumn);
PWStatus CountFormattedBands(TableData* t);
PWStatus LookupTableCell(int16_t row, int16_t column, const TableData* t, TableCell* cell);
// The settings upgrade of tables stored before the header size records existed.
PWStatus UpgradeTableBandRecords();

// The table's reads and writes (through the record cache while a draw runs).
PWStatus GetTableRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
PWStatus SetTableRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length);
PWStatus WriteTableOptions(const TableData* t);

// ---- layout and cell contents ----
PWStatus LoadTableBands(TableData* t);
BandInfo* ColumnBand(TableData* t, int16_t column);
BandInfo* RowBand(TableData* t, int16_t row);
PWStatus MakeTableCells(TableData* t);
PWStatus FitColumnWidths(TableData* t);
PWStatus FitRowHeights(TableData* t);
PWStatus MakeCellBackgrounds(TableData* t);
PWStatus PlaceCellContents(TableData* t);
PWStatus MakeTableRules(TableData* t);
PWStatus MakeTableBackground(TableData* t);
PWStatus MakeTableFrame(TableData* t);
PWStatus PlaceLinkedTable(TableData* t);
PWStatus CollectLastGoodCells(TableData* t);
// A linked table with added rows, its linked chart horizontal: the formatted cells' formats
// follow the reversed display.
PWStatus MirrorLinkedFormats(TableData* t);
PWStatus ReadCellFormat(TableData* t, int16_t row, int16_t column, const TableCell& cell, int16_t formatId,
                        void* buffer, int32_t length);
// The source cell that displayed cell (r, k) shows.
void MapTableCell(const TableData* t, int16_t row, int16_t column, int16_t* sourceRow, int16_t* sourceColumn);
// The formatted extent of the draw: formatted rows and columns (transposed: the saved ones).
int16_t FormattedRows(const TableData* t);
int16_t FormattedCols(const TableData* t);
bool LinkedHorizontal(const TableData* t);
bool LinkedUpright(const TableData* t);

// The table chart resized from oldFrame to newFrame: every row's height scales with the frame's
// height and every column's width with its width (truncated), each record written back; a record
// never stored stays unstored. The first failing read or write ends it with its status.
PWStatus ScaleTableRowsAndColumns(const LRect* oldFrame, const LRect* newFrame);

// The linked chart of the table being built (0: alone); the chart regeneration sets it.
int16_t SetLinkedTableChart(int16_t chartId);
int16_t GetLinkedTableChart();
