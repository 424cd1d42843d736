/*
 * Turns the gathered values of a histogram, pareto or cumulative chart into a derived cell table:
 * labels or bin edges in row 0, counts in the rows below, and ranges that say which cells form
 * each series. A bin axis is scaled over the data first, and its major ticks become the edges.
 * Values and edges then pass through a small work table to the formula functions that count. The
 * counts are sorted, made relative and cumulated in that order, since each step reads what the one
 * before left in the row. Data starts at index 1 in both tables.
 */
#include "chart/types/frequency_statistics.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/tick_lists.h"
#include "chart/gathered_data.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr int16_t kHistogramType = 49;
constexpr int16_t kParetoType = 54;
constexpr int16_t kCumulativeType = 55;
constexpr uint8_t kUsedKinds = 0x80 | 0x40 | 0x20;
constexpr int32_t kLastSearchColumn = 32000;
constexpr uint32_t kBinAxisValue = 0x4;
constexpr uint32_t kBinAxisStartAuto = 0x400;
constexpr uint32_t kBinAxisEndAuto = 0x800;
constexpr uint32_t kBinAxisStepAuto = 0x1000;
constexpr uint32_t kBinAxisNoZero = 0x1000000;
constexpr int16_t kBinAxisIndex = 7;

bool IntervalMode(const uint8_t* bin) { return GetI16LE(bin + kBinModeAt) != 0; }
uint8_t BinFlags(const uint8_t* bin) { return bin[kBinFlagsAt]; }

// Searches from the right, so gaps inside the row do not shorten it. The answer 0 stands for an
// empty row, a row below the table, or one with only column 0 filled.
int32_t LastUsedColumn(Handle table, int32_t row) {
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(table, &lastRow, &lastColumn);
  if (row > lastRow) return 0;
  for (int32_t c = std::min(lastColumn, kLastSearchColumn); c >= 0; --c) {
    CellRecord cell;
    if (GetCell(table, &cell, row, c) == kStatusOK && (cell.flags & kUsedKinds)) return c;
  }
  return 0;
}

bool Finite(const CellRecord& cell) { return HasFiniteValue(&cell); }

// The category axis, reversed or not, as the cumulative rows and the pareto order see it.
bool CategoryAxisReversed() {
  // The category axis is 1 on a horizontal chart and 3 on an upright one, unless an overlay part
  // maps it to another. An axis that cannot be read counts as not reversed.
  int16_t axis = (CurrentChartFlagsWord() & 0x20) ? 1 : 3;
  if (InOverlayPart()) axis = GetOverlayAxis(axis);
  AxisRecord record{};
  if (GetAxisWorkingCopy(axis, &record) > 0) return false;
  return (record.flags & kAxisReversed) != 0;
}

// A column of the work table that feeds the formulas' frequency counts: the formulas count down
// a column, the chart's series run along rows.
struct FrequencyWork {
  // Owned by this struct and disposed in its destructor, which covers the many early returns of
  // the builders. Hand the struct on by pointer, because a copy would dispose the same table a
  // second time.
  Handle table = nullptr;
  static constexpr int16_t kValues = 0;
  static constexpr int16_t kEdges = 1;
  static constexpr int16_t kRule = 2;
  static constexpr int16_t kResult = 3;
  int32_t valueCount = 0;
  bool intervals = false;
  ~FrequencyWork() { DisposeHandleChecked(table); }
};

FormulaStackEntry Entry(Handle table, int16_t column) {
  FormulaStackEntry e{};
  e.table = ToSlot(table);
  e.column = column;
  return e;
}

PWStatus RunCounts(FrequencyWork* work, bool labels, int16_t style) {
  // Entry 0 is the list marker and carries the number of arguments, 3 with intervals and 1
  // without. The arguments follow in the order rule, edges, values.
  FormulaStackEntry args[4] = {};
  const int16_t n = work->intervals ? 3 : 1;
  args[0].flags = kFormulaEntryListEnd;
  args[0].column = n;
  if (work->intervals) {
    args[1] = Entry(work->table, FrequencyWork::kRule);
    args[2] = Entry(work->table, FrequencyWork::kEdges);
    args[3] = Entry(work->table, FrequencyWork::kValues);
  } else {
    args[1] = Entry(work->table, FrequencyWork::kValues);
  }
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(work->table, &lastRow, &lastColumn);
  // TakeResult takes the last used cell of the result column as the number of bins, so leftovers
  // of a longer earlier run would pass for bins. Before the first run the column may not exist
  // yet.
  if (lastColumn >= FrequencyWork::kResult)
    ClearCellRange(work->table, 0, lastRow, FrequencyWork::kResult, FrequencyWork::kResult);
  FormulaStackEntry result = Entry(work->table, FrequencyWork::kResult);
  return labels ? FrequencyLabels(args, &result, work->valueCount, style)
                : FrequencyCounts(args, &result, work->valueCount);
}

// Source cells into the values column, rows 1 and up.
PWStatus SetValues(FrequencyWork* work, const std::vector<CellRecord>& values) {
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(work->table, &lastRow, &lastColumn);
  if (lastRow > 0) ClearCellRange(work->table, 1, lastRow, FrequencyWork::kValues, FrequencyWork::kValues);
  int32_t row = 0;
  for (const CellRecord& cell : values)
    if (PWStatus s = SetCellGrowing(work->table, &cell, ++row, FrequencyWork::kValues)) return s;
  work->valueCount = row;
  return kStatusOK;
}

// The result column into columns 1.. of a row; the count of bins.
PWStatus TakeResult(FrequencyWork* work, Handle destination, int32_t row, int32_t* bins) {
  const int32_t last = FindLastCellInColumn(work->table, FrequencyWork::kResult, kUsedKinds, 1,
                                            kLastSearchColumn);
  *bins = std::max(last, 0);
  for (int32_t r = 1; r <= *bins; ++r) {
    CellRecord cell;
    if (GetCell(work->table, &cell, r, FrequencyWork::kResult) != kStatusOK) cell = CellRecord{};
    if (PWStatus s = SetCellGrowing(destination, &cell, row, r)) return s;
  }
  return kStatusOK;
}

// The cells of one series' first data column of a range store, in point order.
PWStatus SeriesCells(Handle ranges, Handle cells, int16_t series, std::vector<CellRecord>* out) {
  // Bit 0 of the first word means that the points run down a column. Count 3, column 2, row 5 then
  // covers rows 5 to 7 of column 2; with the bit clear it covers columns 2 to 4 of row 5.
  uint8_t record[kGatheredRecordSize];
  if (PWStatus s = ReadGatheredRecord(ranges, int16_t(kDerivedFirstColumn + series), record)) return s;
  const bool down = (GetI16LE(record) & 1) != 0;
  const int32_t count = GetI32LE(record + 4);
  const int32_t column = GetI32LE(record + 8);
  const int32_t row = GetI32LE(record + 12);
  for (int32_t j = 0; j < count; ++j) {
    CellRecord cell;
    if (GetCell(cells, &cell, down ? row + j : row, down ? column : column + j) != kStatusOK)
      cell = CellRecord{};
    // Appends without clearing, so calls for several series build one pool. An unreadable cell
    // still takes its place as an empty one.
    out->push_back(cell);
  }
  return kStatusOK;
}

int32_t SeriesCountOf(Handle ranges) {
  uint8_t record[kSeriesCountRecordSize] = {};
  if (KeyedStoreGet(ranges, 0, 1, record, sizeof record) != kStatusOK) return -1;
  return GetI16LE(record);
}

// Columns first..first + count - 1 of rows 0 and 1, ordered by the counts of row 1; equal
// counts keep their bin order.
PWStatus SortParetoColumns(Handle cells, int32_t first, int32_t count, int16_t direction) {
  struct Bin {
    CellRecord label, count;
  };
  std::vector<Bin> bins(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    GetCell(cells, &bins[size_t(i)].label, 0, first + i);
    GetCell(cells, &bins[size_t(i)].count, 1, first + i);
  }
  // A cell without a number sorts as 0. Direction 2 turns counts 3, 7, 5 into 7, 5, 3; any other
  // direction gives 3, 5, 7.
  const auto value = [](const CellRecord& c) { return (c.flags & kCellNumber) ? c.v.number.value : 0.0; };
  std::stable_sort(bins.begin(), bins.end(), [&](const Bin& a, const Bin& b) {
    return direction == 2 ? value(a.count) > value(b.count) : value(a.count) < value(b.count);
  });
  for (int32_t i = 0; i < count; ++i) {
    if (PWStatus s = SetCellGrowing(cells, &bins[size_t(i)].label, 0, first + i)) return s;
    if (PWStatus s = SetCellGrowing(cells, &bins[size_t(i)].count, 1, first + i)) return s;
  }
  return kStatusOK;
}

PWStatus ClearLabelsOfEmptyBins(Handle cells, int32_t first, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    CellRecord n;
    GetCell(cells, &n, 1, first + i);
    if ((n.flags & kCellNumber) && n.v.number.value != 0) continue;
    const CellRecord empty{};
    if (PWStatus s = SetCellGrowing(cells, &empty, 0, first + i)) return s;
  }
  return kStatusOK;
}

// Column 0 beside each series row takes its name. This has to come after the rows are cumulated,
// because CumulateRow uses column 0 as scratch and empties it. Without a names range the cells are
// left empty.
PWStatus CopySeriesNames(DerivedData* pair) {
  const int16_t n = CurrentChart().seriesCount;
  DataParam names;
  const bool open = OpenDataParam(&names, kDerivedNames, 0) == kStatusOK;
  for (int16_t i = 1; i <= n; ++i) {
    CellRecord cell;
    if (!open || ReadDataParamValue(&names, i, &cell) != kStatusOK) cell = CellRecord{};
    if (PWStatus s = SetCellGrowing(pair->cells, &cell, i, 0)) return s;
  }
  return PutDerivedRange(pair, kDerivedNames, kRangeDownColumn, n, 0, 1);
}

// The cumulative chart without intervals: the distinct values of all series together serve as
// categories, and the numbers among them as edges, so that every series is counted against the
// same list.
PWStatus BuildDistinctCumulativeRows(Handle sheetCells, DerivedData* pair, Handle sheetRanges) {
  const int32_t n = SeriesCountOf(sheetRanges);
  if (n < 0) return kStatusNotFound;
  std::vector<CellRecord> pool;
  for (int16_t s = 1; s <= n; ++s)
    if (PWStatus e = SeriesCells(sheetRanges, sheetCells, s, &pool)) return e;
  // Numbers come first in rising order, then texts, then everything else; the stable sort leaves
  // texts in the order they were met. Equal numbers become neighbours, which the comparison with
  // the last kept cell below relies on.
  const auto rank = [](const CellRecord& c) { return (c.flags & kCellNumber) ? 0 : (c.flags & kCellText) ? 1 : 2; };
  std::stable_sort(pool.begin(), pool.end(), [&](const CellRecord& a, const CellRecord& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    if (rank(a) == 0) return a.v.number.value < b.v.number.value;
    return false;
  });
  FrequencyWork work;
  work.table = NewCellTable();
  if (!work.table) return kStatusStatisticsNoMemory;
  work.intervals = true;
  int32_t column = 0, edges = 0;
  const CellRecord* current = nullptr;
  for (const CellRecord& cell : pool) {
    // Both skips leave current at the last kept cell, so 2, 2, 5 fills columns 1 and 2 only. It
    // points into pool, which must not change during the loop.
    if (current && SameCellValue(cell, *current)) continue;
    if (!(cell.flags & kUsedKinds)) continue;
    ++column;
    if (PWStatus e = SetCellGrowing(pair->cells, &cell, 0, column)) return e;
    if (cell.flags & kCellNumber)
      if (PWStatus e = SetCellGrowing(work.table, &cell, ++edges, FrequencyWork::kEdges)) return e;
    current = &cell;
  }
  if (PWStatus e = PutDerivedNumber(work.table, FrequencyWork::kRule, 1, 0)) return e;
  uint8_t ogiveBytes[4] = {};
  const PWStatus read = GetChartRecord(kOgiveOptionsRecordId, 0, 0, ogiveBytes, 4);
  if (read > 0) return read;
  const uint32_t ogive = GetU32LE(ogiveBytes);
  for (int16_t i = 1; i <= n; ++i) {
    std::vector<CellRecord> values;
    if (PWStatus e = SeriesCells(sheetRanges, sheetCells, i, &values)) return e;
    if (PWStatus e = SetValues(&work, values)) return e;
    if (PWStatus e = RunCounts(&work, false, 0)) return e;
    int32_t bins = 0;
    if (PWStatus e = TakeResult(&work, pair->cells, i, &bins)) return e;
    // Relative comes first: after CumulateRow the row holds running totals, and their sum is not
    // the number of values.
    if (ogive & kOgiveRelative)
      if (PWStatus e = MakeRelativeRow(pair->cells, pair->cells, i, i)) return e;
    if (PWStatus e = CumulateRow(pair->cells, pair->cells, i, i, ogive)) return e;
    // CumulateRow has put a starting value in column 1 and moved the rest one to the right; the
    // range leaves out the last used column.
    if (PWStatus e = PutDerivedRange(pair, int16_t(kDerivedFirstColumn + i), kRangeAlongRow,
                                     LastUsedColumn(pair->cells, i) - 1, 1, i))
      return e;
  }
  if (PWStatus e = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow,
                                   LastUsedColumn(pair->cells, 0), 1, 0))
    return e;
  return PutSeriesCount(pair->ranges, 1, n);
}

PWStatus BuildFrequencyRows(AxisRecord* axis, DerivedData* pair, const uint8_t* bin) {
  const CurrentChartState& cc = CurrentChart();
  const int16_t type = cc.chartType;
  const bool intervals = IntervalMode(bin);
  const uint8_t flags = BinFlags(bin);
  FrequencyWork work;
  work.table = NewCellTable();
  Handle ticks = nullptr;
  if (!work.table) return kStatusStatisticsNoMemory;
  work.intervals = intervals;
  int32_t k = 0;
  if (intervals) {
    if (BuildTickList(axis, &ticks) != kStatusOK || !ticks) return kStatusStatisticsNoMemory;
    const int16_t entries = GetI16LE(*ticks);
    for (int16_t e = 0; e < entries; ++e) {
      const uint8_t* entry = reinterpret_cast<const uint8_t*>(*ticks) + kTickListHeaderSize + 16 * e;
      // Minor ticks are passed over before k is raised, so the edges fill columns 1 to k without
      // gaps.
      if (!(GetI16LE(entry + 10) & kTickMajor)) continue;
      const double value = GetF64LE(entry);
      ++k;
      PWStatus s = PutDerivedNumber(pair->cells, k, 0, value);
      if (!s) s = PutDerivedNumber(work.table, FrequencyWork::kEdges, k, value);
      if (s) {
        DisposeHandleChecked(ticks);
        return kStatusStatisticsNoMemory;
      }
    }
    DisposeHandleChecked(ticks);
    if (PWStatus s = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, k, 1, 0)) return s;
    if (PutDerivedNumber(work.table, FrequencyWork::kRule, 1, (flags & kBinBoundaryBelow) ? 1.0 : 0.0))
      return kStatusStatisticsNoMemory;
  }
  const int32_t bins = k + 1;
  RestoreSheetData();
  Handle sheetCells = GetGatheredCells();
  Handle sheetRanges = GetGatheredRanges();
  if (!sheetCells || !sheetRanges) return kStatusStatisticsNoMemory;
  uint8_t ogiveBytes[4] = {};
  const PWStatus read = GetChartRecord(kOgiveOptionsRecordId, 0, 0, ogiveBytes, 4);
  if (read > 0) return read;
  const uint32_t ogive = GetU32LE(ogiveBytes);
  if (type == kCumulativeType && !intervals) return BuildDistinctCumulativeRows(sheetCells, pair, sheetRanges);

  const bool cumulative = type == kCumulativeType;
  const int16_t seriesLast = cumulative ? cc.seriesCount : 1;
  // Five edges give 6 bins, the outer two open to one side. A histogram then plots q = 6 counts,
  // and a cumulative row q = 7 because CumulateRow adds a starting value; r = 7 is the length of
  // the cumulative line over a histogram. Leaving out the open bins takes two off each and starts
  // at column 2: 4 counts, or 5 running totals, one at each edge.
  int32_t q = cumulative ? bins + 1 : bins;
  int32_t labelCount = q;
  int32_t r = bins + 1;
  const bool dropOpenBins = !(flags & kBinOpenEnds) && intervals;
  if (dropOpenBins) {
    q -= 2;
    labelCount -= 2;
    r -= 2;
  } else if ((flags & kBinOpenEnds) && cumulative) {
    labelCount -= 1;
  }
  const int32_t c0 = dropOpenBins ? 2 : 1;
  for (int16_t i = 1; i <= seriesLast; ++i) {
    std::vector<CellRecord> values;
    // Histogram and pareto count all series as one pool into row 1, while a cumulative chart gives
    // each series a pass and a row of its own.
    if (cc.seriesCount > 1 && !cumulative) {
      for (int16_t s = 1; s <= cc.seriesCount; ++s)
        SeriesCells(sheetRanges, sheetCells, s, &values);
    } else if (PWStatus e = SeriesCells(sheetRanges, sheetCells, i, &values); e && e != kStatusNotFound) {
      return e;
    }
    if (PWStatus e = SetValues(&work, values)) return e;
    if (PWStatus e = RunCounts(&work, false, 0)) return e;
    int32_t counted = 0;
    if (PWStatus e = TakeResult(&work, pair->cells, i, &counted)) return e;
    if (!intervals) {
      // Without edges the width is known only after counting: it is the last used column of row 1.
      q = LastUsedColumn(pair->cells, 1);
      r = q + 1;
      labelCount = q;
    }
    if (PWStatus e = PutDerivedRange(pair, int16_t(kDerivedFirstColumn + i), kRangeAlongRow, q, c0, i))
      return e;
    if ((flags & kBinLabels) && i == 1 && !cumulative) {
      if (PWStatus e = RunCounts(&work, true, GetBinLabelStyle(bin))) return e;
      int32_t made = 0;
      if (PWStatus e = TakeResult(&work, pair->cells, 0, &made)) return e;
      if (PWStatus e = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, labelCount, c0, 0)) return e;
    }
    if (type == kParetoType) {
      if (PWStatus e = SortParetoColumns(pair->cells, c0, q, GetParetoSortDirection())) return e;
      // An empty bin draws no bar: its label would stand under nothing.
      if (flags & kBinLabels)
        if (PWStatus e = ClearLabelsOfEmptyBins(pair->cells, c0, q)) return e;
    }
    if (ogive & kOgiveRelative)
      if (PWStatus e = MakeRelativeRow(pair->cells, pair->cells, i, i)) return e;
    if (cumulative) {
      if (PWStatus e = CumulateRow(pair->cells, pair->cells, i, i, ogive)) return e;
    } else if (ogive & kOgiveLine) {
      // Row 1 must survive as the counts of the bars, so the running sum goes to row 2, which is
      // free because this branch makes a single count row.
      if (PWStatus e = CumulateRow(pair->cells, pair->cells, i, 2, ogive)) return e;
      if (PWStatus e = PutDerivedRange(pair, int16_t(kDerivedSecondColumn + i), kRangeAlongRow, r, c0, 2))
        return e;
    }
  }
  // Row 0 is settled after the loop because all series share it. With five edges and open ends, 6
  // labels start at column 1; without open ends the last subtraction leaves 4 labels from column
  // 2, one for each closed bin.
  if (cumulative) {
    if (flags & kBinLabels) {
      if (PWStatus e = RunCounts(&work, true, GetBinLabelStyle(bin))) return e;
      int32_t made = 0;
      if (PWStatus e = TakeResult(&work, pair->cells, 0, &made)) return e;
      if (!(flags & kBinOpenEnds)) labelCount -= 1;
      if (PWStatus e = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, labelCount, c0, 0)) return e;
    } else if (flags & kBinOpenEnds) {
      // Column 1 now holds the starting value of each series, which belongs to no edge. The shift
      // puts the first edge in column 2 with its running total and leaves the first category
      // blank.
      if (PWStatus e = ShiftRowRight(pair->cells, 0)) return e;
      if (PWStatus e = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, labelCount, 1, 0)) return e;
    }
    if (PWStatus e = CopySeriesNames(pair)) return e;
  }
  return PutSeriesCount(pair->ranges, 1, cumulative ? cc.seriesCount : 1);
}

// The axis is built from the bin record, scaled, and stored back before the rows are made, because
// StoreBinAxis may also lengthen the axis that supplies the ticks. The record is saved last, so a
// failure before that leaves the saved one as it was.
PWStatus FrequencyStatistics(DerivedData* pair) {
  if (PWStatus s = NewDerivedData(pair)) return s;
  uint8_t bin[kBinInfoSize] = {};
  uint8_t options[4] = {};
  PWStatus s = GetChartRecord(kBinInfoRecordId, 0, 0, bin, kBinInfoSize);
  if (s > 0) return s;
  if ((s = GetChartRecord(kOgiveOptionsRecordId, 0, 0, options, 4)) > 0) return s;
  if ((s = GetChartRecord(kParetoOptionsRecordId, 0, 0, options, 4)) > 0) return s;
  AxisRecord axis{};
  MakeBinAxis(bin, &axis);
  if ((s = AutoScaleAxis(&axis, kBinAxisIndex, 0, GatherBinExtremes)) > 0) return s;
  StoreBinAxis(&axis, bin);
  if ((s = BuildFrequencyRows(&axis, pair, bin)) != kStatusOK) return s;
  s = SetChartRecord(kBinInfoRecordId, 0, 0, bin, kBinInfoSize);
  return s > 0 ? s : kStatusOK;
}

}  // namespace

// On success the caller owns the stores in pair; on failure they are disposed here.
PWStatus ComputeFrequencyStatistics(DerivedData* pair) {
  const PWStatus s = FrequencyStatistics(pair);
  if (s) DisposeDerivedData(pair);
  return s;
}

// AutoScaleAxis gets this as its source of the data range. If no value can be plotted, the minimum
// stays at 1e300 and the maximum at -1e300, so the minimum lies above the maximum.
PWStatus GatherBinExtremes(AxisScale* scale) {
  const CurrentChartState& cc = CurrentChart();
  scale->dataMinimum = 1e300;
  scale->dataMaximum = -1e300;
  scale->smallestPositive = 1e300;
  for (int32_t p = 1; p <= cc.pointCount; ++p) {
    for (int16_t s = 1; s <= cc.seriesCount; ++s) {
      PlotParam param;
      if (PWStatus e = OpenDataParamForAxis(&param, kDerivedFirstColumn, s, scale->axis)) return e;
      CellRecord cell;
      if (ReadPlottableValue(&param, p, &cell) != kStatusOK) continue;
      scale->dataMaximum = std::max(scale->dataMaximum, cell.v.number.value);
      scale->dataMinimum = std::min(scale->dataMinimum, cell.v.number.value);
    }
  }
  return kStatusOK;
}

// Clears the whole record first, so fields not set here are zero. Start, end and width each carry
// their own automatic flag and can be fixed independently.
void MakeBinAxis(const uint8_t* bin, AxisRecord* axis) {
  std::memset(axis, 0, sizeof *axis);
  const uint8_t flags = BinFlags(bin);
  uint32_t f = kBinAxisValue;
  if (flags & kBinStartAuto) f |= kBinAxisStartAuto;
  if (flags & kBinEndAuto) f |= kBinAxisEndAuto;
  if (flags & kBinWidthAuto) f |= kBinAxisStepAuto;
  if (flags & kBinNoZero) f |= kBinAxisNoZero;
  axis->flags = f;
  axis->startValue = GetF64LE(bin + kBinStartAt);
  axis->endValue = GetF64LE(bin + kBinEndAt);
  axis->majorStep = GetF64LE(bin + kBinWidthAt);
}

void StoreBinAxis(AxisRecord* axis, uint8_t* bin) {
  PutF64LE(bin + kBinStartAt, axis->startValue);
  PutF64LE(bin + kBinEndAt, axis->endValue);
  PutF64LE(bin + kBinWidthAt, axis->majorStep);
  // An automatic end is moved up one step when the boundary flag is clear, in the axis and in the
  // record alike: 0 to 40 by 10 becomes 0 to 50, and the tick list can then reach 50.
  if (!(BinFlags(bin) & kBinBoundaryBelow) && (BinFlags(bin) & kBinEndAuto)) {
    axis->endValue += axis->majorStep;
    PutF64LE(bin + kBinEndAt, axis->endValue);
  }
}

int16_t GetBinLabelStyle(const uint8_t* bin) {
  switch (bin[kBinLabelStyleAt]) {
    case 0: return kFreqLabelBrackets;
    case 1: return kFreqLabelMidpoint;
    case 2: return kFreqLabelNamed;
    default: return kFreqLabelPlain;
  }
}

int16_t GetParetoSortDirection() {
  uint8_t options[4] = {};
  GetChartRecord(kParetoOptionsRecordId, 0, 0, options, 4);
  // The two switches cancel out: descending (2) with neither, ascending (1) with either the option
  // or a reversed category axis, descending again with both.
  bool d = false;
  if (GetU32LE(options) & kParetoAscending) d = !d;
  if (CategoryAxisReversed()) d = !d;
  return d ? 1 : 2;
}

PWStatus CumulateRow(Handle a, Handle b, int32_t rowA, int32_t rowB, uint32_t ogive) {
  const int32_t n = LastUsedColumn(a, rowA);
  // Column 0 takes the starting 0, which the second loop moves to column 1. Counts 2, 3, 5 become
  // 0, 2, 5, 10 in columns 1 to 4, or 10, 8, 5, 0 when running downwards.
  if (PWStatus s = PutDerivedNumber(b, 0, rowB, 0)) return s;
  double t = 0;
  for (int32_t c = 1; c <= n; ++c) {
    CellRecord cell;
    if (GetCell(a, &cell, rowA, c) != kStatusOK) cell = CellRecord{};
    if (Finite(cell)) {
      t += cell.v.number.value;
      cell.v.number.value = t;
    } else {
      cell.v.number.value = t;
    }
    if (PWStatus s = SetCellGrowing(b, &cell, rowB, c)) return s;
  }
  const bool downwards = CategoryAxisReversed() != ((ogive & kOgiveDownwards) != 0);
  // Runs from the right, so that each cell is read before its left neighbour is written over it.
  // The row ends one column longer.
  for (int32_t c = n; c >= 0; --c) {
    CellRecord cell;
    if (GetCell(b, &cell, rowB, c) != kStatusOK) cell = CellRecord{};
    if (downwards && Finite(cell)) cell.v.number.value = t - cell.v.number.value;
    if (PWStatus s = SetCellGrowing(b, &cell, rowB, c + 1)) return s;
  }
  const CellRecord empty;
  if (PWStatus s = SetCell(b, &empty, rowB, 0)) return s;
  return TrimCellTable(b);
}

// The total is taken from rowA of a and divides rowB of b: 2, 3, 5 give 0.2, 0.3, 0.5. It includes
// the open bins even when the chart's range skips them, so the plotted fractions can add up to
// less than 1.
PWStatus MakeRelativeRow(Handle a, Handle b, int32_t rowA, int32_t rowB) {
  const int32_t n = LastUsedColumn(a, rowA);
  double t = 0;
  for (int32_t c = 1; c <= n; ++c) {
    CellRecord cell;
    if (GetCell(a, &cell, rowA, c) == kStatusOK && Finite(cell)) t += cell.v.number.value;
  }
  // A zero total would make every fraction NaN or infinite: the counts stay.
  if (t == 0) return kStatusOK;
  for (int32_t c = n; c >= 1; --c) {
    CellRecord cell;
    if (GetCell(b, &cell, rowB, c) != kStatusOK || !Finite(cell)) continue;
    cell.v.number.value /= t;
    if (PWStatus s = SetCellGrowing(b, &cell, rowB, c)) return s;
  }
  return TrimCellTable(b);
}

// Column 0 moves along with the rest and is left empty; going from the right, no cell is
// overwritten before it is read.
PWStatus ShiftRowRight(Handle table, int32_t row) {
  const int32_t n = LastUsedColumn(table, row);
  for (int32_t c = n; c >= 0; --c) {
    CellRecord cell;
    if (GetCell(table, &cell, row, c) != kStatusOK) cell = CellRecord{};
    if (PWStatus s = SetCellGrowing(table, &cell, row, c + 1)) return s;
  }
  const CellRecord empty;
  if (PWStatus s = SetCell(table, &empty, row, 0)) return s;
  return TrimCellTable(table);
}

// Two cells without any flags are equal; otherwise the flags must match exactly. Cells that are
// neither number nor text count as different, even from themselves.
bool SameCellValue(const CellRecord& a, const CellRecord& b) {
  if (a.flags == 0 && b.flags == 0) return true;
  if (a.flags != b.flags) return false;
  if (a.flags & kCellNumber) return a.v.number.value == b.v.number.value;
  if (a.flags & kCellText) {
    const int32_t n = a.TextLength();
    return n == b.TextLength() && std::memcmp(a.v.text, b.v.text, sizeof(char16_t) * size_t(n)) == 0;
  }
  return false;
}
