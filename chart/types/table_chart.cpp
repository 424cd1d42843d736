/*
 * Draws the table chart and supplies its record defaults, its entries in the chart type tables and
 * the conversion of its older band records. A draw works on one TableData: the options are read,
 * the orientation and the label zones settled, and then cells, backgrounds, rules and frame are
 * made in that order. Row and column are turned into series and point by the zones, which the
 * other steps reach through LookupTableCell. A table may be linked to another chart, whose id is
 * kept in a file-wide variable and read at the start of the draw. The options are stored several
 * times on the way, since later steps and draws depend on their flags.
 */
#include "chart/types/table_chart.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/series_fill.h"
#include "core/current_records.h"
#include "objects/kinds/table_record_cache.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagColoured = 0x1000000;
constexpr uint32_t kChartFlagTableFrame = 0x8;
constexpr uint32_t kChartFlagBarsHorizontal = 0x20;
constexpr uint32_t kAxisFlagUseAxis1 = 0x4;
constexpr uint32_t kAxisFlagReversed = 0x80000;
constexpr int16_t kTickLabelFormatId = -43;
constexpr int32_t kTickLabelFormatSize = 48;

// The chart that the next table draw is lined up with; 0 means none. It outlives a draw, so
// whoever sets it must also put it back.
int16_t gLinkedTable = 0;

bool HorizontalBarType(int16_t type) {
  return type == 1 || type == 17 || type == 64 || type == 66 || type == 73;
}

// The linked chart's record 1 is kept as raw bytes: the type in the first two, the flags from byte
// 4. Both are meaningful after SetupTableData has copied the record.
int16_t LinkedType(const TableData* t) { return GetI16LE(t->linkedRecord1); }
uint32_t LinkedFlags(const TableData* t) { return GetU32LE(t->linkedRecord1 + 4); }

// The zone's cells and indices; a zone not shown keeps its rows empty.
void SetZone(CellZone* z, int16_t role, int16_t background, int16_t second, int16_t text) {
  *z = CellZone{};
  z->role = role;
  z->formatTable[0] = background;
  z->formatTable[1] = second;
  z->formatTable[2] = text;
  // A range from 1 to 0 holds no cell, so LookupTableCell passes over a zone that SetCells has not
  // filled in.
  z->firstRow = z->firstCol = 1;
  z->lastRow = z->lastCol = 0;
}

void SetCells(CellZone* z, int16_t firstRow, int16_t lastRow, int16_t firstCol, int16_t lastCol) {
  z->firstRow = firstRow;
  z->lastRow = lastRow;
  z->firstCol = firstCol;
  z->lastCol = lastCol;
}

// Lays out the zones for the current chart, which must be the table's own again by now. Series and
// point are linear in row and column: base plus step times place. LookupTableCell works them out
// that way, with no case for orientation or reversal.
void FillZones(TableData* t) {
  const CurrentChartState& cc = CurrentChart();
  const int16_t S = std::max<int16_t>(cc.seriesCount, 0), P = std::max<int16_t>(cc.pointCount, 0);
  const int16_t h = t->showNames ? 1 : 0, hc = t->showCategories ? 1 : 0;
  CellZone* z = t->zones;
  // SetZone clears the whole zone, so the findings of SetupTableData are saved here and put back
  // afterwards.
  const int16_t mayCategories = z[0].mayBeData, mayNames = z[1].mayBeData, mayCorner = z[3].mayBeData;
  SetZone(&z[0], kTableRoleCategories, -164, -165, -163);
  SetZone(&z[1], kTableRoleNames, -167, -168, -166);
  SetZone(&z[2], kTableRoleData, -234, -235, -233);
  SetZone(&z[3], kTableRoleCorner, 170, 171, 169);
  z[0].mayBeData = mayCategories;
  z[1].mayBeData = mayNames;
  z[2].mayBeData = 1;
  z[3].mayBeData = mayCorner;
  // B, the point: along the rows (points down) or the columns (points across), last first when
  // the points are reversed.
  const int16_t stepB = t->reversePoints ? -1 : 1;
  // With 4 points and a name row, forward order has base -1, so row 2 is point 1 and row 5 is
  // point 4. Reversed order has base 6 and step -1, so row 2 is point 4 and row 5 is point 1.
  const int16_t baseB = t->reversePoints ? int16_t(P + 1 + h) : int16_t(-h);
  // Points down: categories in column 1, names in row 1, one data column for each series. With 4
  // points, 3 series and both labels the table has 5 rows and 4 columns. The other branch is the
  // same layout with rows and columns exchanged.
  if (!t->pointsAcross) {
    if (t->showCategories) SetCells(&z[0], int16_t(1 + h), int16_t(P + h), 1, 1);
    z[0].rowStepB = stepB, z[0].baseB = baseB;
    if (t->showNames) SetCells(&z[1], 1, 1, int16_t(1 + hc), int16_t(S + hc));
    z[1].colStepA = 1, z[1].baseA = int16_t(-hc);
    SetCells(&z[2], int16_t(1 + h), int16_t(P + h), int16_t(1 + hc), int16_t(S + hc));
    z[2].colStepA = 1, z[2].baseA = int16_t(-hc);
    z[2].rowStepB = stepB, z[2].baseB = baseB;
    t->rows = int16_t(P + h);
    t->cols = int16_t(S + hc);
  } else {
    if (t->showCategories) SetCells(&z[0], 1, 1, int16_t(1 + h), int16_t(P + h));
    z[0].colStepB = stepB, z[0].baseB = baseB;
    if (t->showNames) SetCells(&z[1], int16_t(1 + hc), int16_t(S + hc), 1, 1);
    z[1].rowStepA = 1, z[1].baseA = int16_t(-hc);
    SetCells(&z[2], int16_t(1 + hc), int16_t(S + hc), int16_t(1 + h), int16_t(P + h));
    z[2].rowStepA = 1, z[2].baseA = int16_t(-hc);
    z[2].colStepB = stepB, z[2].baseB = baseB;
    t->rows = int16_t(S + hc);
    t->cols = int16_t(P + h);
  }
  // The corner exists where the label row and the label column cross. Its steps stay 0, since it
  // belongs to neither a series nor a point.
  if (t->showCorner) SetCells(&z[3], 1, 1, 1, 1);
}

bool ZoneEnabled(const TableData* t, int zone) {
  switch (zone) {
    case 0: return t->showCategories;
    case 1: return t->showNames;
    case 3: return t->showCorner;
    default: return true;
  }
}

void ClearBits(uint16_t* word, uint16_t bits) { *word = uint16_t(*word & ~bits); }

// The header flags of the finished draw, in the orientation of this draw.
void WriteHeaderFlags(TableData* t) {
  TableOptions& o = t->options;
  // The show flags name categories and names, not row and column, so the orientation decides which
  // flag belongs to which side.
  const uint16_t rowBit = t->pointsAcross ? kTableShowCategories : kTableShowNames;
  const uint16_t colBit = t->pointsAcross ? kTableShowNames : kTableShowCategories;
  if (t->hasHeaderRow) {
    // The show flag and its no-header counterpart are changed together so that they never
    // contradict each other in the stored options. The next draw reads the show flags in
    // SetupTableData.
    ClearBits(&o.flags2, kTableNoHeaderRow);
    o.flags |= rowBit;
  } else {
    o.flags2 |= kTableNoHeaderRow;
    ClearBits(&o.flags, rowBit);
  }
  if (t->hasHeaderColumn) {
    ClearBits(&o.flags2, kTableNoHeaderColumn);
    o.flags |= colBit;
  } else {
    o.flags2 |= kTableNoHeaderColumn;
    ClearBits(&o.flags, colBit);
  }
}

void PutSize(uint8_t* r) {
  PutU32LE(r, 0);
  PutU32LE(r + 4, 1536);
  PutU32LE(r + 8, 1536);
  PutU32LE(r + 12, 0);
}

PWStatus Upgrade(int16_t from, int16_t sub, int16_t to, int16_t toSub) {
  uint8_t band[kBandInfoSize] = {};
  // Copies one band record to its new number and leaves the old one in place. A status below zero
  // does not stop the copy: the buffer is then written as the read left it.
  const PWStatus r = GetChartRecord(from, sub, 0, band, sizeof band);
  if (r > 0) return r;
  const PWStatus w = SetChartRecord(to, toSub, 0, band, sizeof band);
  return w > 0 ? w : kStatusOK;
}

}  // namespace

// Returns the former link so that the caller can restore it after its draw.
int16_t SetLinkedTableChart(int16_t chartId) {
  const int16_t old = gLinkedTable;
  gLinkedTable = chartId;
  return old;
}
int16_t GetLinkedTableChart() { return gLinkedTable; }

// Table records pass through these two calls, which lead to the table's record cache.
// DrawTableChart sets the underlying store before the first use.
PWStatus GetTableRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  return GetTableChartRecord(id, sub, subsub, buffer, length);
}
PWStatus SetTableRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  return SetTableChartRecord(id, sub, subsub, buffer, length);
}

PWStatus WriteTableOptions(const TableData* t) {
  const PWStatus s = SetTableRecord(kTableOptionsId, 0, 0, &t->options, kTableOptionsSize);
  // Statuses below zero are no failure and become OK here, because the callers stop at any status
  // other than zero.
  return s > 0 ? s : kStatusOK;
}

// Both tests are false until SetupTableData has read the whole linked chart, so its half-read data
// are not used.
bool LinkedHorizontal(const TableData* t) { return t->linkedChart && t->linkedFound && !t->pointsAcross; }
bool LinkedUpright(const TableData* t) { return t->linkedChart && t->linkedFound && t->pointsAcross; }

// Settles all that the later steps take as given: the linked chart's data, the orientation, the
// labels shown and the zones. It has to run first, and its parts build on each other in this
// order.
PWStatus SetupTableData(TableData* t) {
  t->linkedChart = gLinkedTable;
  t->linkedFound = false;
  if (t->linkedChart) {
    // The linked chart's records can be read only while it is the current chart, so the table's
    // own chart is noted here and made current again below.
    const int16_t saved = GetCurrentChartId();
    if (PWStatus s = SetCurrentChart(t->linkedChart)) return s;
    const CurrentChartState& cc = CurrentChart();
    std::memcpy(t->linkedRecord1, cc.record1, sizeof t->linkedRecord1);
    t->linkedEntry = cc.entry;
    int16_t axis = 3;
    PWStatus s = GetChartRecord(-2, 3, 0, t->linkedAxis, sizeof t->linkedAxis);
    // Axis 3 may refer to axis 1 by a flag. The tick label format is then taken from axis 1 as
    // well, so that the axis and its labels belong together.
    if (s <= 0 && (GetU32LE(t->linkedAxis + 32) & kAxisFlagUseAxis1)) {
      axis = 1;
      s = GetChartRecord(-2, 1, 0, t->linkedAxis, sizeof t->linkedAxis);
    }
    if (s <= 0) s = GetChartRecord(kTickLabelFormatId, axis, 0, t->linkedTickFormat, kTickLabelFormatSize);
    t->linkedPoints = CurrentChart().pointCount;
    // The switch back comes before the read status is looked at; a return ahead of it would leave
    // the linked chart current for the caller.
    const PWStatus back = SetCurrentChart(saved);
    if (s > 0) return s;
    if (back) return back;
    t->linkedFound = true;
  }
  // Orientation.
  if (!t->linkedChart) {
    t->reversePoints = 0;
    t->pointsAcross = (t->options.flags2 & kTableTransposed) ? 1 : 0;
  } else {
    const int16_t type = LinkedType(t);
    const uint32_t flags = LinkedFlags(t);
    // Bars that lie flat need the points down the rows; other types need them across. The
    // horizontal flag and the transposed option each flip this, so together they cancel out. Type
    // 4 with the horizontal flag alone has its points down; transposed as well, it has them across
    // again.
    t->pointsAcross = HorizontalBarType(type) ? 0 : 1;
    if (flags & kChartFlagBarsHorizontal) t->pointsAcross ^= 1;
    if (t->options.flags2 & kTableTransposed) t->pointsAcross ^= 1;
    // Types 1, 17 and 73 list their points in reverse whatever the flag says; the others, 64 and
    // 66 among them, do so when the flag is set. A reversed axis then flips the result.
    if (type == 1 || type == 17 || type == 73) t->reversePoints = 1;
    else t->reversePoints = (flags & kChartFlagBarsHorizontal) ? 1 : 0;
    if (GetU32LE(t->linkedAxis + 32) & kAxisFlagReversed) t->reversePoints ^= 1;
  }
  // Label zones.
  const uint16_t flags = t->options.flags;
  const bool categoriesOpen = OpenDataParam(&t->categoryParam, kTableRoleCategories, 0) == kStatusOK;
  t->zones[0].mayBeData = categoriesOpen;
  // The keep flag holds the labels in place even if the parameter does not open; their cells are
  // then empty. Otherwise a linked table leaves its categories out, while names are shown with or
  // without a link.
  if ((flags & kTableShowCategories) && (flags & kTableKeepCategories)) t->showCategories = 1;
  else if (categoriesOpen) t->showCategories = (flags & kTableShowCategories) && !t->linkedChart ? 1 : 0;
  else t->showCategories = 0;
  const bool namesOpen = OpenDataParam(&t->nameParam, kTableRoleNames, 0) == kStatusOK;
  t->zones[1].mayBeData = namesOpen;
  if ((flags & kTableShowNames) && (flags & kTableKeepNames)) t->showNames = 1;
  else t->showNames = namesOpen && (flags & kTableShowNames) ? 1 : 0;
  DataParam corner;
  t->zones[3].mayBeData = OpenDataParam(&corner, kTableRoleCorner, 0) == kStatusOK;
  t->showCorner = t->showNames && t->showCategories;
  // This comes last because the layout depends on the orientation and on each show value set
  // above.
  FillZones(t);
  return kStatusOK;
}

// Finds the zone that holds a place and works out its series A and point B. The place must be the
// source one, as MapTableCell gives it, not the one on the screen. Outside the zones the result is
// kStatusTableNoZone and the cell is left as it was.
PWStatus LookupTableCell(int16_t row, int16_t column, const TableData* t, TableCell* cell) {
  for (int zone = 0; zone < 4; ++zone) {
    const CellZone& z = t->zones[zone];
    if (!ZoneEnabled(t, zone)) continue;
    if (row < z.firstRow || row > z.lastRow || column < z.firstCol || column > z.lastCol) continue;
    const int16_t A = int16_t(z.baseA + row * z.rowStepA + column * z.colStepA);
    const int16_t B = int16_t(z.baseB + row * z.rowStepB + column * z.colStepB);
    *cell = TableCell{};
    cell->zone = int16_t(zone);
    cell->role = z.role;
    std::copy(z.formatTable, z.formatTable + 3, cell->formatTable);
    cell->mayBeData = z.mayBeData;
    switch (zone) {
      // The selectors key the format records and the gc pair finds the value. Data cells use the
      // negative series number: with points down and both labels, row 3 of column 2 is series 1,
      // point 2, giving selector -1 and subselector 2. Categories use the point and names the
      // series.
      case 0: cell->selector = B, cell->gcSelector = B; break;
      case 1: cell->selector = A, cell->gcSelector = A; break;
      case 2: cell->selector = int16_t(-A), cell->subselector = B, cell->igcSelector = A, cell->gcSelector = B; break;
      default: cell->gcSelector = 1; break;
    }
    return kStatusOK;
  }
  return kStatusTableNoZone;
}

PWStatus FindTableHeaders(TableData* t, bool* hasHeaderRow, bool* hasHeaderColumn) {
  TableCell cell;
  // The top right and bottom left cells are looked at, since the top left one may be the corner
  // and could not tell a header row from a header column.
  if (PWStatus s = LookupTableCell(1, t->cols, t, &cell)) return s;
  *hasHeaderRow = cell.role != kTableRoleData;
  if (PWStatus s = LookupTableCell(t->rows, 1, t, &cell)) return s;
  *hasHeaderColumn = cell.role != kTableRoleData;
  return kStatusOK;
}

// Counts the bands that have a stored size, from 1 up to the first gap. The header has a record of
// its own and is added at the end: with 5 rows, one of them a header, and sizes stored for 1 to 3,
// formattedRows becomes 4.
PWStatus CountFormattedBands(TableData* t) {
  BandInfo band;
  int16_t n = 0;
  const int16_t rowLimit = int16_t(t->rows - (t->hasHeaderRow ? 1 : 0));
  while (n < rowLimit) {
    const PWStatus s = GetTableRecord(kRowSizeId, int16_t(n + 1), 0, &band, sizeof band);
    if (s > 0) return s;
    // A missing size ends the count. Sizes stored beyond the gap do not matter, and those bands
    // are treated as unformatted.
    if (s == kStatusChartRecordAbsent) break;
    ++n;
  }
  t->options.formattedRows = int16_t(n + (t->hasHeaderRow ? 1 : 0));
  if (PWStatus s = WriteTableOptions(t)) return s;
  n = 0;
  const int16_t colLimit = int16_t(t->cols - (t->hasHeaderColumn ? 1 : 0));
  while (n < colLimit) {
    const PWStatus s = GetTableRecord(kColumnSizeId, int16_t(n + 1), 0, &band, sizeof band);
    if (s > 0) return s;
    if (s == kStatusChartRecordAbsent) break;
    ++n;
  }
  t->options.formattedCols = int16_t(n + (t->hasHeaderColumn ? 1 : 0));
  return WriteTableOptions(t);
}

namespace {

// Steps 2 to 16 of the draw; the caller cleans up.
PWStatus DrawTableSteps(TableData* t, bool* cacheOpened, TableCacheShape* shape, int16_t* isBar) {
  if (PWStatus s = SetupTableData(t)) return s;
  // A linked chart without points has nothing to line up with, so the draw ends well with no
  // objects made.
  if (t->linkedChart && t->linkedPoints <= 0) return kStatusOK;
  const int16_t type = t->linkedChart ? LinkedType(t) : 0;
  *isBar = (t->linkedChart && (HorizontalBarType(type) || (LinkedFlags(t) & kChartFlagBarsHorizontal))) ? 1 : 0;
  // The caller is told that the cache is open before the cache is created, so it is disposed of
  // even if creation fails part of the way.
  if (GetTableRecordCaching()) {
    shape->orientation = t->options.flags2;
    shape->headerCount = t->linkedChart;
    *cacheOpened = true;
    if (PWStatus s = CreateTableRecordCache(t->rows, t->cols, shape, *isBar)) return s;
  }
  if (PWStatus s = FindTableHeaders(t, &t->hasHeaderRow, &t->hasHeaderColumn)) return s;
  TableOptions& o = t->options;
  // Kept in a variable because the flag itself is cleared near the end, and because it decides
  // there whether to count again.
  const bool isNew = o.flags & kTableNew;
  if (isNew) {
    if (!t->hasHeaderRow) o.flags |= kTableMeasureHeaderRow;
    if (!t->hasHeaderColumn) o.flags |= kTableMeasureHeaderColumn;
    if (PWStatus s = WriteTableOptions(t)) return s;
  }
  // A link to an upright chart of type 4 or to one of type 18 reverses the rows once. The adjusted
  // flag is stored with it, so a later draw does not repeat the reversal when the rows have been
  // turned back.
  if (t->linkedChart && !(o.flags2 & kTableLinkAdjusted)) {
    const bool horizontal = !t->pointsAcross;
    if ((type == 4 && !horizontal) || type == 18) {
      o.flags2 |= kTableRowsReversed | kTableLinkAdjusted;
      if (PWStatus s = WriteTableOptions(t)) return s;
    }
  }
  if (PWStatus s = LoadTableBands(t)) return s;
  if (PWStatus s = CountFormattedBands(t)) return s;
  // Inheritance is for tables drawn before. The formats are mirrored ahead of the cells that read
  // them, and a new table leaves collected unset, which keeps ReadCellFormat to the cell's own
  // records.
  if (!isNew) {
    if (PWStatus s = MirrorLinkedFormats(t)) return s;
    if (PWStatus s = CollectLastGoodCells(t)) return s;
  }
  // The cells come first because they fit the columns and rows; backgrounds, placing and rules
  // follow and find the bands sized.
  if (PWStatus s = MakeTableCells(t)) return s;
  if (PWStatus s = MakeCellBackgrounds(t)) return s;
  if (PWStatus s = PlaceCellContents(t)) return s;
  if (PWStatus s = MakeTableRules(t)) return s;
  if (PWStatus s = MakeTableBackground(t)) return s;
  // Objects brought forward later lie on top, so the order of the list counts: first the
  // backgrounds, then 78 and 79, last the text formats, which must not be covered.
  for (int16_t id : {234, 164, 167, 170, 78, 79, 233, 163, 166, 169})
    if (PWStatus s = BringTaggedObjectsToFront(id)) return s;
  if (GetU32LE(CurrentChart().record1 + 4) & kChartFlagTableFrame)
    if (PWStatus s = MakeTableFrame(t)) return s;
  if (PWStatus s = PlaceLinkedTable(t)) return s;
  o.lastRows = t->rows;
  o.lastCols = t->cols;
  if (PWStatus s = WriteTableOptions(t)) return s;
  // The count made before the cells found a new table's sizes as they were then. It is repeated
  // once the draw has been through all its steps, so that the next draw knows the formatted area.
  if (isNew)
    if (PWStatus s = CountFormattedBands(t)) return s;
  // These flags hold for one draw. They are cleared after all steps have succeeded, so a draw that
  // fails earlier leaves them set and the next one starts from the same state.
  ClearBits(&o.flags, kTableFitAll | kTableNew);
  ClearBits(&o.flags2, kTableOwnFormats);
  if (PWStatus s = WriteTableOptions(t)) return s;
  WriteHeaderFlags(t);
  return WriteTableOptions(t);
}

}  // namespace

PWStatus DrawTableChart() {
  TableData t;
  // The store must be set before the options are read, as that read already goes through it.
  SetTableRecordStore(GetChartRecord, SetChartRecord);
  const PWStatus read = GetTableRecord(kTableOptionsId, 0, 0, &t.options, kTableOptionsSize);
  if (read > 0) return read;
  t.symbols = CurrentChart().chartType == kSymbolTableChartType;
  bool cacheOpened = false;
  TableCacheShape shape{};
  int16_t isBar = 0;
  const PWStatus status = DrawTableSteps(&t, &cacheOpened, &shape, &isBar);
  // Runs on success and failure alike, so the cache does not outlast the draw. It gets the same
  // row and column counts, shape and bar flag that the cache was created with.
  if (cacheOpened) DisposeTableRecordCache(t.rows, t.cols, &shape, isBar);
  return status;
}

PWStatus DrawSymbolTableChart() { return kStatusBadChartType; }

PWStatus DeclareTableChart() { return DeclareChartRecord(1, 0, 0, kChartRecord1Size); }

PWStatus DefaultTableRecord(ChartRecordRequest* request) {
  if (!request || !request->buffer || request->length <= 0) return kStatusOK;
  // The sign is dropped, so records -163 and 163 share one default.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  std::array<uint8_t, kAxisRecordSize> work{};
  // The defaults are written at fixed offsets into a full-size copy and then cut to the length
  // asked for. A short buffer is thus not overrun, and bytes that no default touches keep what the
  // caller had in them.
  const size_t length = std::min<size_t>(size_t(request->length), work.size());
  std::memcpy(work.data(), request->buffer, length);
  uint8_t* r = work.data();
  const bool coloured = GetU32LE(CurrentChart().record1 + 4) & kChartFlagColoured;
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kTableChartType));
      PutU32LE(r + 4, 0x2008);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      // The fill defaults go in first here and in the cases below, because the single bytes set
      // after them are meant to override parts of them.
      SetDefaultSeriesFill(r, 0);
      // Axes 2 and 4 get flags that differ from the others' in one bit, 0x100.
      PutU32LE(r + 32, (request->sub == 2 || request->sub == 4) ? 0x3D04 : 0x3C04);
      PutF64LE(r + 40, 10.0);
      PutF64LE(r + 56, 0.0);
      PutF64LE(r + 72, 2.0);
      PutF64LE(r + 88, 0.0);
      PutU16LE(r + 82, 4);
      PutU16LE(r + 108, 0);
      PutU16LE(r + 110, 0);
      PutU16LE(r + 112, 1);
      if (coloured) r[3] = 112;
      break;
    case 11:
      SetDefaultSeriesFill(r, 0);
      r[0] = 1;
      r[1] = 3;
      r[3] = 1;
      break;
    case 78: case 79:
      SetDefaultSeriesFill(r, request->sub);
      r[3] = coloured ? 112 : 1;
      PutU16LE(r + 32, 1);
      break;
    case kTableOptionsId: {
      // The whole structure is copied, so options not named here go back to their initial values
      // instead of keeping the caller's bytes.
      TableOptions o{};
      o.flags = 0x40E7;
      o.flags2 = 0x0010;
      std::memcpy(r, &o, sizeof o);
      break;
    }
    case 81:
      SetDefaultSeriesFill(r, 0);
      r[2] = coloured ? 106 : 1;
      r[0] = coloured ? 3 : 2;
      r[1] = 3;
      break;
    case 158: case 159: case 304: case 305: case 306: case 307:
      PutSize(r);
      break;
    case 163: case 166: case 169:
      SetDefaultTextFormat(r);
      if (coloured) r[5] = 110;
      break;
    case 233:
      SetDefaultTextFormat(r);
      if (coloured) r[5] = 109;
      break;
    case 164: case 167: case 170: case 234:
      SetDefaultSeriesFill(r, 0);
      r[3] = 1;
      r[2] = 0;
      r[4] = 1;
      r[0] = 1;
      r[1] = 1;
      PutU16LE(r + 32, 0);
      break;
    case 165: case 168: case 171: case 235:
      SetDefaultSeriesFill(r, 0);
      r[0] = 1;
      r[1] = 1;
      break;
    default:
      // Other records get the general element default, which works on the request itself; the copy
      // is dropped unused.
      return SetDefaultElementAttributes(request);
  }
  std::memcpy(request->buffer, work.data(), length);
  return kStatusOK;
}

PWStatus DefaultSymbolTableRecord(ChartRecordRequest* request) {
  const PWStatus s = DefaultTableRecord(request);
  // A null request passes through as id 0, so the length test is not reached for it. Record 1
  // alone differs from the table's defaults, and just in its type, which needs two bytes.
  const int16_t id = request ? int16_t(request->id < 0 ? -request->id : request->id) : 0;
  if (!s && id == 1 && request->length >= 2) PutU16LE(request->buffer, uint16_t(kSymbolTableChartType));
  return s;
}

void AddTableChartOperations(DrawType* d, DeclareType* c, TypeDefaults* f) {
  // The three tables are indexed by chart type and must reach past both types. The declaration is
  // shared, since both types use the same record 1.
  d[kTableChartType] = DrawTableChart;
  d[kSymbolTableChartType] = DrawSymbolTableChart;
  c[kTableChartType] = c[kSymbolTableChartType] = DeclareTableChart;
  f[kTableChartType] = DefaultTableRecord;
  f[kSymbolTableChartType] = DefaultSymbolTableRecord;
}

PWStatus UpgradeTableBandRecords() {
  if (CurrentChart().chartType != kTableChartType) return kStatusOK;
  TableOptions o{};
  if (PWStatus s = GetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o); s > 0) return s;
  // The larger of the drawn and the formatted count is used, so sizes stored for bands beyond the
  // last drawn table are carried over as well.
  const int16_t cols = std::max(o.lastCols, o.formattedCols), rows = std::max(o.lastRows, o.formattedRows);
  for (int16_t i = 1; i <= cols; ++i) {
    PWStatus s;
    // The old numbering counted the header as band 1; now it has its own record and the data bands
    // start at 1. Old column 1 becomes the header column and old column 3 becomes column 2. When
    // the tested flag is set, the numbers stay as they are. Rows are handled alike below.
    if (o.flags2 & kTableNoHeaderRow) s = Upgrade(kOldColumnSizeId, i, kColumnSizeId, i);
    else if (i == 1) s = Upgrade(kOldColumnSizeId, 1, kHeaderColumnSizeId, 0);
    else s = Upgrade(kOldColumnSizeId, i, kColumnSizeId, int16_t(i - 1));
    if (s) return s;
  }
  for (int16_t j = 1; j <= rows; ++j) {
    PWStatus s;
    if (o.flags2 & kTableNoHeaderColumn) s = Upgrade(kOldRowSizeId, j, kRowSizeId, j);
    else if (j == 1) s = Upgrade(kOldRowSizeId, 1, kHeaderRowSizeId, 0);
    else s = Upgrade(kOldRowSizeId, j, kRowSizeId, int16_t(j - 1));
    if (s) return s;
  }
  return kStatusOK;
}
