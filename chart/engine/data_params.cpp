/*
 * Turns gathered cells into point values and plot values, and condenses them into ranges and
 * totals for each build. A parameter is opened first and then read point by point;
 * ReadDataParamValue is the common path beneath the plotting, summing, range and sorting code. Two
 * results are shared between calls: the point order kept here, which redirects reads in sorted
 * charts, and the part table, which supplies the divisors for percent charts. BuildPointOrder and
 * ComputeRoleRanges therefore have to run before plot values that depend on them are requested.
 */
#include "chart/engine/data_params.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_gather_services.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "core/sorting.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int16_t kChartTypeTable = 40;
constexpr int16_t kChartTypeRoleOrder = 54;
constexpr int16_t kChartTypeCumulative = 68;
constexpr int16_t kChartTypeCumulativeStacked = 69;
// Holds two parts of 48 bytes, base and overlay, each with doubles at offsets 0, 16 and 32.
constexpr int32_t kRangeSummarySize = 96;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The point order of sorted charts: series x points int16 point numbers, row s - 1 for series s.
Handle gPointOrder = nullptr;
// The dimensions of the order table. Reads check series and point against them before indexing,
// and a pair outside them keeps its gathered position.
int32_t gOrderSeries = 0;
int32_t gOrderPoints = 0;

bool IsPieType(int16_t type) { return type == 11 || type == 19 || type == 38; }
bool IsFloatingStackedType(int16_t type) { return type == 72 || type == 73; }
// A parameter without an axis counts as linear.
bool IsLogAxis(const AxisRecord* axis) {
  if (!axis) return false;
  uint32_t flags;
  std::memcpy(&flags, reinterpret_cast<const char*>(axis) + offsetof(AxisRecord, flags), sizeof flags);
  return flags & kAxisLogarithmic;
}

int16_t Record1Type() { return GetI16LE(CurrentChart().record1); }

// The value of a point as the value ranges see it: NaN when it is not a finite number.
PWStatus ReadRawValue(const DataParam& param, int32_t point, double* value) {
  CellRecord cell;
  const PWStatus s = ReadDataParamValue(&param, point, &cell);
  if (s) return s;
  *value = HasFiniteValue(&cell) ? cell.v.number.value : kNaN;
  return kStatusOK;
}

int32_t TableEntries(Handle table) {
  return table ? int32_t(pwml_GetHandleSize(table) / Size(sizeof(double))) : 0;
}
// An entry outside the table, or a missing table, reads as NaN. A percent value divided by it
// becomes NaN too, and the point is left unplotted instead of failing the build.
double TableGet(Handle table, int32_t i) {
  return i >= 0 && i < TableEntries(table) ? GetF64LE(*table + 8 * i) : kNaN;
}
// Writes beyond the table are dropped silently, so its size decides which totals survive.
void TableSet(Handle table, int32_t i, double v) {
  if (i >= 0 && i < TableEntries(table)) PutF64LE(*table + 8 * i, v);
}
void TableAdd(Handle table, int32_t i, double v) { TableSet(table, i, TableGet(table, i) + v); }
void ZeroTable(Handle table) {
  if (table) std::memset(*table, 0, size_t(pwml_GetHandleSize(table)));
}

PWStatus PartTable(Handle* table) {
  *table = GetPartTable();
  return *table ? kStatusOK : NewPartTable(table);
}

// Whether one of the label records asks for the totals (byte 33: 2, 4, 5 or 8).
PWStatus LabelsNeedTotals(bool* need) {
  *need = false;
  // The buffer reaches just far enough to include byte 33 and starts zeroed, so a byte that isn't
  // filled in asks for nothing. The first record that wants totals ends the search.
  for (int16_t id : {77, 76, 75, 243, 244, 222}) {
    uint8_t record[34] = {};
    const PWStatus s = GetChartRecord(id, 0, 0, record, sizeof record);
    // A record the chart's type has no default for (77 outside the pie family, 222 outside the
    // spider chart) asks for nothing.
    if (s == kStatusChartNoDefault) continue;
    if (s > 0) return s;
    const uint8_t kind = record[33];
    if (kind == 2 || kind == 4 || kind == 5 || kind == 8) {
      *need = true;
      return kStatusOK;
    }
  }
  return kStatusOK;
}

// A minimum of 1e300 with a maximum of -1e300 stands for a range that has not met a value yet.
struct PartRange {
  double minimum, maximum, smallestPositive;
};

PartRange ReadPart(const uint8_t* record, int32_t part) {
  return {GetF64LE(record + part + kRangeSummaryMinimum), GetF64LE(record + part + kRangeSummaryMaximum),
          GetF64LE(record + part + kRangeSummarySmallestPositive)};
}
void WritePart(uint8_t* record, int32_t part, const PartRange& r) {
  PutF64LE(record + part + kRangeSummaryMinimum, r.minimum);
  PutF64LE(record + part + kRangeSummaryMaximum, r.maximum);
  PutF64LE(record + part + kRangeSummarySmallestPositive, r.smallestPositive);
}

// The values of one series of a role, in point order; absent when the series has no range.
PWStatus SeriesValues(int16_t role, int16_t series, std::vector<double>* values, bool* present) {
  values->clear();
  DataParam param;
  const PWStatus s = OpenDataParam(&param, role, series);
  *present = s == kStatusOK;
  if (s == kStatusNotFound) return kStatusOK;
  if (s) return s;
  // Non-finite values are kept as NaN rather than skipped, so that element i remains point i + 1.
  // The callers rely on this when they address totals by point.
  for (int32_t p = 1; p <= param.range.count; ++p) {
    double v;
    const PWStatus r = ReadRawValue(param, p, &v);
    if (r == kStatusChartRecordAbsent) break;
    if (r) return r;
    values->push_back(v);
  }
  return kStatusOK;
}

// One part of one series-value role: its range and, where asked, its totals.
PWStatus VisitPart(int16_t role, uint8_t* record, bool totalsNeeded) {
  const CurrentChartState& cc = CurrentChart();
  const uint32_t flags = CurrentChartFlagsWord();
  const int32_t part = InOverlayPart() ? kRangeSummaryOverlayPart : 0;
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  const int32_t points = cc.pointCount;
  PartRange range = ReadPart(record, part);
  std::vector<double> values;
  bool present = false;

  // One running total passes through all series of a point and on to the next point. With series
  // 5, -2 and 3, 4, point 1 runs through 5 and 8, and point 2 through 6 and 10. The table gets the
  // highs 8 and 10 at entries 1 and 2, and the lows 5 and 6 at entries points + 1 and points + 2.
  if ((flags & kChartFlagCumulative) && (flags & kChartFlagStacked)) {
    std::vector<std::vector<double>> all;
    for (int16_t s = first; s <= last; ++s) {
      if (PWStatus st = SeriesValues(role, s, &values, &present)) return st;
      all.push_back(values);
    }
    Handle table;
    if (PWStatus st = PartTable(&table)) return st;
    double running = 0, lastMax = kNaN, lastMin = kNaN;
    for (int32_t p = 1; p <= points; ++p) {
      double high = -HUGE_VAL, low = HUGE_VAL;
      bool any = false;
      for (const std::vector<double>& series : all) {
        // An absent series contributes an empty vector, and a short one simply ends early; neither
        // moves the running total.
        if (p > int32_t(series.size()) || !std::isfinite(series[size_t(p - 1)])) continue;
        running += series[size_t(p - 1)];
        high = std::max(high, running);
        low = std::min(low, running);
        any = true;
      }
      // A point without any finite value stays level at the total carried into it, which also
      // keeps the infinite starting values out of the table.
      if (!any) high = low = running;
      TableSet(table, p, high);
      TableSet(table, points + p, low);
      lastMax = high, lastMin = low;
    }
    if (points > 0) {
      TableSet(table, 0, lastMax);
      range.maximum = lastMax;
      range.minimum = lastMin;
      range.smallestPositive = lastMin > 0 ? lastMin : 0;
    }
    WritePart(record, part, range);
    return kStatusOK;
  }

  for (int16_t s = first; s <= last; ++s) {
    if (PWStatus st = SeriesValues(role, s, &values, &present)) return st;
    if (!present) continue;
    // Here the running total restarts with each series, and the table is addressed by series
    // number, not by point. Values 5, -2, 4 run through 5, 3, 7, so series s stores 7 at entry s
    // and 3 at entry points + s.
    if (flags & kChartFlagCumulative) {
      double running = 0, high = -HUGE_VAL, low = HUGE_VAL;
      bool any = false;
      for (double v : values) {
        if (!std::isfinite(v)) continue;
        running += v;
        high = std::max(high, running);
        low = std::min(low, running);
        any = true;
      }
      if (!any) continue;
      Handle table;
      if (PWStatus st = PartTable(&table)) return st;
      TableSet(table, 0, high);
      TableSet(table, s, high);
      TableSet(table, points + s, low);
      range.maximum = std::max(range.maximum, high);
      range.minimum = std::min(range.minimum, low);
      continue;
    }
    for (double v : values) {
      if (!std::isfinite(v)) continue;
      range.minimum = std::min(range.minimum, v);
      range.maximum = std::max(range.maximum, v);
      // Zero and negative values widen the range but can't become the smallest positive value.
      if (v > 0) range.smallestPositive = std::min(range.smallestPositive, v);
    }
    // Totals by point start at entry 0, unlike the entries of the cumulative branches, and
    // GetPlotValue divides by entry point - 1 accordingly. Changing one side means changing the
    // other.
    if (!totalsNeeded) continue;
    Handle table;
    if (PWStatus st = PartTable(&table)) return st;
    for (size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      if (!std::isfinite(v)) continue;
      const int32_t p = int32_t(i) + 1;
      // Positive and negative values are summed apart: 3, -1 and 4 at point 1 give 7 at entry 0
      // and -1 at entry points. In the floating stacked types a negative value of the first series
      // is left out of the negative total.
      if (v >= 0)
        TableAdd(table, p - 1, v);
      else if (!(IsFloatingStackedType(cc.chartType) && s == first))
        TableAdd(table, points + p - 1, v);
    }
  }
  WritePart(record, part, range);
  return kStatusOK;
}

}  // namespace

// Read from record 1 at each call, so a flag set during the build, as NoteAxisBreaks does, takes
// effect at once.
uint32_t CurrentChartFlagsWord() { return GetU32LE(CurrentChart().record1 + 4); }

// The gathered record is found under role plus index: role 0x1000 with index 2 reads record
// 0x1002. For the indexed group the series comes from the role itself, so 0x3002 belongs to series
// 2. Names are not reordered, nor are roles of chart type 54 whose bits 8 to 11 hold 3. When the
// record can't be read, the range stays as it was.
PWStatus OpenDataParam(DataParam* param, int16_t role, int16_t index) {
  const int16_t group = int16_t(role & kRoleGroupMask);
  param->index = group == kRoleGroupIndexed ? int16_t(role & 0xFF) : index;
  param->reorder = 0;
  if (group != kRoleGroupNames &&
      !(CurrentChart().chartType == kChartTypeRoleOrder && ((role >> 8) & 0xF) == 3))
    param->reorder = 1;
  uint8_t record[kGatheredRecordSize];
  const PWStatus s = ReadGatheredRecord(GetGatheredLayout(), int16_t(role + index), record);
  if (s) return s;
  std::memcpy(&param->range, record, sizeof param->range);
  return kStatusOK;
}

// Only the pointer to the axis is kept: the record must outlive the parameter, and later changes
// to its flags affect the following reads.
PWStatus OpenDataParamForAxis(PlotParam* param, int16_t role, int16_t index, const AxisRecord* axis) {
  param->axis = axis;
  return OpenDataParam(&param->param, role, index);
}

PWStatus ReadDataParamValue(const DataParam* param, int32_t point, CellRecord* cell) {
  const CurrentChartState& cc = CurrentChart();
  int32_t p = point;
  // Sorting replaces the point number before the range check and the cell lookup, so callers
  // continue to count points in display order. For series 2 of a table with 5 points, point 3 is
  // looked up at element 7.
  if (gPointOrder && (CurrentChartFlagsWord() & kChartFlagSortedPoints) && (param->reorder & 1)) {
    int32_t series = param->index;
    if (cc.chartType == kChartTypeRoleOrder && series == 0) series = 1;
    if (series >= 1 && series <= gOrderSeries && p >= 1 && p <= gOrderPoints)
      p = GetI16LE(*gPointOrder + 2 * ((series - 1) * gOrderPoints + p - 1));
  }
  // Chart type 40 may read past the gathered count; other types get the absent status, which loops
  // over the points take as the end of the data.
  if (Record1Type() != kChartTypeTable && p > param->range.count) return kStatusChartRecordAbsent;
  // Point numbers count from 1: anything before the first point does not exist.
  if (p < 1) return kStatusChartRecordAbsent;
  int32_t row = param->range.firstRow, column = param->range.firstColumn;
  // The direction bit decides which coordinate advances: with first row 4 and the bit set, point 3
  // lies in row 6 of the same column.
  if (param->range.direction & 1)
    row += p - 1;
  else
    column += p - 1;
  Handle cells = GetGatheredCells();
  if (!cells) return kStatusChartNoBlock;
  CellRecord read;
  const PWStatus s = GetCell(cells, &read, row, column);
  // The table grows only as far as its last stored cell: beyond it every cell is empty.
  if (s == kStatusCellOutsideTable)
    read = CellRecord{};
  else if (s)
    return s;
  if (read.flags < kCellNumber) read = CellRecord{};
  *cell = read;
  return kStatusOK;
}

PWStatus GetPlotValue(PlotParam* param, int32_t point, CellRecord* cell) {
  // The previous pair moves on before the read, so even after a failed read it holds the values of
  // the last point that was read.
  param->previousRaw = param->raw;
  param->previousPlot = param->plot;
  if (PWStatus s = ReadDataParamValue(&param->param, point, cell)) return s;
  const bool number = cell->flags & kCellNumber;
  double plot = number ? cell->v.number.value : kNaN;
  param->raw = plot;
  const uint32_t flags = CurrentChartFlagsWord();
  // The percent step comes before the logarithm. A value of 3 with a point total of 7 becomes
  // about 0.43, a fraction rather than a number out of 100. This needs the totals from
  // ComputeRoleRanges.
  if (flags & kChartFlagPercent) plot /= TableGet(GetPartTable(), point - 1);
  if (IsLogAxis(param->axis)) plot = plot > 0 ? std::log10(plot) : kNaN;
  // A point that isn't plotted still has its plot value stored in the parameter and, for a number,
  // in the cell; the status alone tells the caller to leave it out.
  bool plotted = true;
  if (IsPieType(CurrentChart().chartType) && plot <= 0) plotted = false;
  if ((flags & kChartFlagStacked) && !(flags & kChartFlagKeepNonPositive) && plot <= 0) plotted = false;
  param->plot = plot;
  if (number) cell->v.number.value = plot;
  return plotted && std::isfinite(plot) ? kStatusOK : kStatusPointNotPlotted;
}

// Applies only the tests for a finite value and a positive one on logarithmic axes. The cell keeps
// its raw value, and the parameter's current and previous values are untouched.
PWStatus ReadPlottableValue(PlotParam* param, int32_t point, CellRecord* cell) {
  if (PWStatus s = ReadDataParamValue(&param->param, point, cell)) return s;
  if (!HasFiniteValue(cell)) return kStatusPointNotPlotted;
  if (IsLogAxis(param->axis) && cell->v.number.value <= 0) return kStatusPointNotPlotted;
  return kStatusOK;
}

bool HasFiniteValue(const CellRecord* cell) {
  return (cell->flags & kCellNumber) && std::isfinite(cell->v.number.value);
}

// Negative values count by magnitude, so 3 and -2 give 5, and cells without a finite number are
// skipped. After a failed read the sum holds only what was added up to then.
PWStatus SumAbsoluteValues(int16_t role, int16_t index, double* sum) {
  *sum = 0;
  DataParam param;
  if (PWStatus s = OpenDataParam(&param, role, index)) return s;
  for (int32_t p = 1; p <= param.range.count; ++p) {
    CellRecord cell;
    if (PWStatus s = ReadDataParamValue(&param, p, &cell)) return s;
    if (HasFiniteValue(&cell)) *sum += std::fabs(cell.v.number.value);
  }
  return kStatusOK;
}

// Walks the keys upward from the lowest start, passing over key 1, records shorter than 10 bytes
// and those whose first four bytes are zero. The sheet is the 16-bit number at byte 8.
int16_t FirstRangeSheet() {
  const CurrentChartState& cc = CurrentChart();
  Handle store = cc.dataRangeStore;
  if (!store || !cc.rangeBlock) return -1;
  int16_t key = -32767;
  while (KeyedStoreNextKey(store, cc.rangeBlock, &key)) {
    if (key == 1) continue;
    uint8_t record[10] = {};
    if (KeyedStoreSize(store, cc.rangeBlock, key) < int32_t(sizeof record)) continue;
    if (KeyedStoreGet(store, cc.rangeBlock, key, record, sizeof record)) continue;
    if (GetI32LE(record) != 0) return GetI16LE(record + 8);
  }
  return -1;
}

// Recomputes the summary record of each series-value role already present in the store; it adds no
// roles. The base part is visited first and then, with an overlay chart, the overlay part, both
// writing into the same record.
PWStatus ComputeRoleRanges() {
  CurrentChartState& cc = CurrentChart();
  Handle summary = cc.rangeSummary;
  if (!summary) return kStatusOK;
  const uint32_t flags = CurrentChartFlagsWord();
  const bool overlay = GetOverlayChartType() != 0;
  // A second computation in one build starts the totals afresh instead of adding to them.
  ZeroTable(GetPartTable());
  if (overlay) {
    BeginOverlayPart();
    ZeroTable(GetPartTable());
    EndOverlayPart();
  }
  bool byRecords = false;
  // The label records matter only when the chart flags haven't already settled whether totals are
  // gathered.
  if (!(flags & kChartFlagStacked) && !(flags & (kChartFlagCumulative | kChartFlagPercent)))
    if (PWStatus s = LabelsNeedTotals(&byRecords)) return s;

  int16_t role = -32767;
  while (KeyedStoreNextKey(summary, 0, &role)) {
    if ((role & kRoleGroupMask) != kRoleGroupSeries) continue;
    uint8_t record[kRangeSummarySize] = {};
    // With these opposite extremes the first finite value replaces both minimum and maximum.
    for (int32_t part : {0, kRangeSummaryOverlayPart}) WritePart(record, part, {1e300, -1e300, 1e300});
    // Storing the emptied record first means that a failing visit leaves no ranges from an earlier
    // computation behind.
    if (PWStatus s = KeyedStorePut(summary, 0, role, record, sizeof record)) return s;
    // In a stacked chart only the role 0x1000 feeds the totals, so values of the other series
    // roles don't inflate the stack.
    const bool totals = (flags & kChartFlagStacked)
                            ? role == kRoleGroupSeries
                            : ((flags & (kChartFlagCumulative | kChartFlagPercent)) || byRecords);
    if (PWStatus s = VisitPart(role, record, totals)) return s;
    if (overlay) {
      BeginOverlayPart();
      // The overlay state is closed before the status is examined; an early return between the two
      // would leave later reads in the overlay part.
      const PWStatus s = VisitPart(role, record, totals);
      EndOverlayPart();
      if (s) return s;
    }
    if (PWStatus s = KeyedStorePut(summary, 0, role, record, sizeof record)) return s;
  }
  return kStatusOK;
}

// Sorts the point numbers of each series separately and packs the rows into one table. Numbers are
// stored as int16, which limits a series to 32767 points.
PWStatus BuildPointOrder() {
  if (!(CurrentChartFlagsWord() & kChartFlagSortedPoints)) return kStatusOK;
  // The old order has to go first: the reads below pass through ReadDataParamValue, which would
  // otherwise apply it and sort data that is already rearranged.
  ReleasePointOrder();
  const CurrentChartState& cc = CurrentChart();
  const int32_t series = cc.seriesCount, points = cc.pointCount;
  if (series <= 0 || points <= 0) return kStatusOK;
  std::vector<int16_t> order(size_t(series) * size_t(points));
  for (int32_t s = 1; s <= series; ++s) {
    DataParam param;
    if (PWStatus st = OpenDataParam(&param, kRoleGroupSeries, int16_t(s))) return st;
    // The extra element lets point numbers index the vectors directly, from 1.
    std::vector<double> values(size_t(points) + 1, kNaN);
    std::vector<bool> inside(size_t(points) + 1, false);
    for (int32_t p = 1; p <= points; ++p) {
      double v;
      const PWStatus st = ReadRawValue(param, p, &v);
      if (st == kStatusChartRecordAbsent) continue;
      if (st) return st;
      values[size_t(p)] = v;
      inside[size_t(p)] = true;
    }
    int16_t* row = order.data() + size_t(s - 1) * size_t(points);
    for (int32_t p = 0; p < points; ++p) row[p] = int16_t(p + 1);
    ShellSort(
        points,
        [&](int32_t i, int32_t j) {
          const int16_t a = row[i], b = row[j];
          // Points beyond the gathered range compare as equal to everything. Otherwise a smaller
          // value, a non-finite value and, among equal ones, the lower point number all rank on
          // the same side, so two different points inside the range never tie.
          if (!inside[size_t(a)] || !inside[size_t(b)]) return 0;
          const double va = values[size_t(a)], vb = values[size_t(b)];
          const bool fa = std::isfinite(va), fb = std::isfinite(vb);
          if (fa != fb) return fa ? -1 : 1;
          if (!fa || va == vb) return a < b ? 1 : (a > b ? -1 : 0);
          return va < vb ? 1 : -1;
        },
        [&](int32_t i, int32_t j) { std::swap(row[i], row[j]); });
  }
  // The table is published only after every series has been sorted; a failure before that leaves
  // no order, and reads follow the gathered positions. Two series of 5 points take 20 bytes.
  Handle table = pwml_NewHandle(Size(order.size() * sizeof(int16_t)));
  if (!table) return kStatusChartNoBlock;
  for (size_t i = 0; i < order.size(); ++i) PutU16LE(*table + 2 * i, uint16_t(order[i]));
  gPointOrder = table;
  gOrderSeries = series;
  gOrderPoints = points;
  return kStatusOK;
}

// The dimensions are cleared together with the handle so that they never describe a table that is
// gone.
void ReleasePointOrder() {
  DisposeHandleChecked(gPointOrder);
  gPointOrder = nullptr;
  gOrderSeries = gOrderPoints = 0;
}

PWStatus CheckUserAbort() { return kStatusOK; }

bool IsCumulativeType(int16_t type) {
  return type == kChartTypeCumulative || type == kChartTypeCumulativeStacked;
}

// Meant for a handle that can no longer be disposed; in normal use ReleasePointOrder is the call
// to make, since dropping the pointer here would leak the table.
void ResetDataParamState() {
  gPointOrder = nullptr;
  gOrderSeries = gOrderPoints = 0;
}
