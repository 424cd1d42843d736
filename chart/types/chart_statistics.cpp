/*
 * Runs the statistics step of a chart build on one shared state, gStats. BeginStatisticsPass reads
 * the statistics record, RunChartStatistics fetches or computes the derived pair and swaps it in
 * for the gathered sheet data, and NeedStatisticsRepeat then asks for one more gathering, whose
 * own RunChartStatistics call just marks the second run. EndStatisticsPass releases what the state
 * still owns. The box statistics are computed here too, and a separate pair of functions keeps the
 * chart flags across the control line series.
 */
#include "chart/types/chart_statistics.h"

#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/types/control_limits.h"
#include "chart/types/frequency_statistics.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// derivedInstalled decides who disposes the derived pair: while it is true the pair counts as the
// gathered data, while false it belongs to this state. The record is kept as raw little-endian
// bytes, the kind at 0 and the flags at 4.
struct StatisticsState {
  uint32_t flags = 0;
  uint8_t sheet[kGatheredSaveSize] = {};  // the sheet pair while the derived pair is current
  bool sheetSetAside = false;
  DerivedData derived;
  bool derivedInstalled = false;
  uint8_t record[kStatsRecordSize] = {};
};
StatisticsState gStats;

int16_t Kind() { return GetI16LE(gStats.record); }
uint32_t RecordFlags() { return GetU32LE(gStats.record + 4); }

// Both stored halves of an earlier computation, when the record says they are there.
bool TakeStoredDerivedData(DerivedData* pair) {
  Handle ranges = GetChartRecordHandle(kDerivedDataRecordKey, 1);
  Handle cells = GetChartRecordHandle(kDerivedDataRecordKey, 2);
  // One half is no use without the other, so a lone handle is disposed and the caller computes
  // both afresh.
  if (!ranges || !cells) {
    DisposeHandleChecked(ranges);
    DisposeHandleChecked(cells);
    return false;
  }
  pair->ranges = ranges;
  pair->cells = cells;
  return true;
}

}  // namespace

// Disposes nothing, so whatever the state still owns has to be released by EndStatisticsPass
// first.
void ResetStatisticsState() { gStats = StatisticsState{}; }

PWStatus BeginStatisticsPass() {
  gStats.flags = 0;
  // Cleared before the read, whose status is ignored: if nothing is read the kind stays 0,
  // kStatsKindNone, and the chart counts as not statistical.
  std::memset(gStats.record, 0, sizeof gStats.record);
  GetChartRecord(kStatsRecordId, 0, 0, gStats.record, kStatsRecordSize);
  if (Kind() != kStatsKindNone) gStats.flags |= kStatsStateStatistical;
  return kStatusOK;
}

bool StatisticsPending() { return !(gStats.flags & kStatsStateDone); }
bool StatisticsDone() { return (gStats.flags & kStatsStateDone) != 0; }
bool IsStatisticalBuild() { return (gStats.flags & kStatsStateStatistical) != 0; }
uint32_t StatisticsStateFlags() { return gStats.flags; }

PWStatus RunChartStatistics() {
  if (gStats.flags & kStatsStateDone) {
    gStats.flags |= kStatsStateSecondRun;
    return kStatusOK;
  }
  bool computed = false;
  if (gStats.flags & kStatsStateStatistical) {
    DerivedData local;
    const uint32_t flags = RecordFlags();
    // Both bits are needed: flags of 0x5 or 0x7 allow the stored pair, 0x6 computes it again.
    const bool stored = (flags & (kStatsCellsStored | kStatsComputed)) ==
                        (kStatsCellsStored | kStatsComputed);
    if (stored && TakeStoredDerivedData(&local)) {
      gStats.derived = local;
      computed = true;
    } else {
      PWStatus s = kStatusOK;
      bool known = true;
      switch (Kind()) {
        case kStatsKindFrequency: s = ComputeFrequencyStatistics(&local); break;
        case kStatsKindPercentiles: s = ComputeBoxStatistics(&local); break;
        case kStatsKindControl: s = ComputeControlChartStatistics(&local); break;
        default: known = false; break;
      }
      if (s) return s;
      if (known) {
        // Handed to the state before anything is stored, so that a failing store below leaves the
        // pair for EndStatisticsPass to dispose.
        gStats.derived = local;
        computed = true;
        if (PWStatus p = PutChartRecordHandle(gStats.derived.ranges, kDerivedDataRecordKey, 1))
          return p;
        if (flags & kStatsStoreCells) {
          if (PWStatus p = StoreDerivedCells()) return p;
          // Set after the cells are in the store and before the record is written, so the record
          // does not gain this bit when the cells fail to arrive.
          PutU32LE(gStats.record + 4, RecordFlags() | kStatsCellsStored);
        }
        const PWStatus w = SetChartRecord(kStatsRecordId, 0, 0, gStats.record, kStatsRecordSize);
        if (w > 0) return w;
      }
    }
  }
  // Also set for an unknown kind, which derives nothing and goes on with the sheet data.
  gStats.flags |= kStatsStateDone;
  if (computed) InstallDerivedData();
  return kStatusOK;
}

bool NeedStatisticsRepeat() {
  // True after the first run and false after the second. Clearing the flags then makes
  // InstallDerivedData and RestoreSheetData do nothing until the next BeginStatisticsPass.
  if ((gStats.flags & kStatsStateStatistical) && !(gStats.flags & kStatsStateSecondRun)) return true;
  gStats.flags = 0;
  return false;
}

void EndStatisticsPass() {
  gStats.flags = 0;
  // This tests the state's own field and not the flags, which NeedStatisticsRepeat may have
  // cleared by now.
  if (gStats.sheetSetAside) {
    // The gathered data goes with the build; the sheet pair set aside is ours.
    uint8_t current[kGatheredSaveSize];
    // DisposeGatheredData works on the pair that is current, so the sheet pair is made current for
    // it and the build's own pair is put back afterwards.
    SaveGatheredData(current);
    RestoreGatheredData(gStats.sheet);
    DisposeGatheredData();
    RestoreGatheredData(current);
    gStats.sheetSetAside = false;
  }
  if (!gStats.derivedInstalled) DisposeDerivedData(&gStats.derived);
  gStats.derived = DerivedData{};
  gStats.derivedInstalled = false;
}

void InstallDerivedData() {
  if (!(gStats.flags & kStatsStateStatistical)) return;
  // Saved once: a second install would otherwise overwrite the sheet pair with the derived one.
  if (!gStats.sheetSetAside) {
    SaveGatheredData(gStats.sheet);
    gStats.sheetSetAside = true;
  }
  uint8_t derived[kGatheredSaveSize];
  PutU32LE(derived, ToSlot(gStats.derived.ranges));
  PutU32LE(derived + 4, ToSlot(gStats.derived.cells));
  RestoreGatheredData(derived);
  gStats.derivedInstalled = true;
  gStats.flags |= kStatsStateInstalled;
}

void RestoreSheetData() {
  if (!(gStats.flags & kStatsStateStatistical) || !gStats.sheetSetAside) return;
  uint8_t derived[kGatheredSaveSize];
  SaveGatheredData(derived);
  // Both handles are taken back from the gathered data before the sheet pair replaces them there,
  // which returns their ownership to the state.
  gStats.derived.ranges = FromSlot<char*>(GetU32LE(derived));
  gStats.derived.cells = FromSlot<char*>(GetU32LE(derived + 4));
  gStats.derivedInstalled = false;
  RestoreGatheredData(gStats.sheet);
  gStats.sheetSetAside = false;
  gStats.flags &= ~kStatsStateInstalled;
}

PWStatus StoreDerivedCells() {
  return PutChartRecordHandle(gStats.derived.cells, kDerivedDataRecordKey, 2);
}

PWStatus NewDerivedData(DerivedData* pair) {
  // Cleared first, so that the clean-up sees null when the cell table cannot be made.
  pair->ranges = nullptr;
  pair->cells = NewCellTable();
  if (pair->cells) pair->ranges = NewKeyedStore(kKeyedStoreSparse);
  if (!pair->cells || !pair->ranges) {
    DisposeDerivedData(pair);
    return kStatusStatisticsNoMemory;
  }
  return kStatusOK;
}

void DisposeDerivedData(DerivedData* pair) {
  DisposeHandleChecked(pair->ranges);
  DisposeHandleChecked(pair->cells);
  pair->ranges = pair->cells = nullptr;
}

PWStatus PutDerivedRange(DerivedData* pair, int16_t role, int16_t direction, int32_t count,
                         int32_t firstColumn, int32_t firstRow) {
  return PutDataRange(pair->ranges, role, direction, firstColumn, firstRow, count);
}

PWStatus PutDerivedNumber(Handle cells, int32_t column, int32_t row, double value) {
  CellRecord cell;
  cell.SetNumber(value);
  return SetCellGrowing(cells, &cell, row, column);
}

namespace {

// The cells of the box sample table: column j - 1 holds the sample of point j (the finite values
// of every series there), so that the column quantiles of the formulas give each point's.
PWStatus GatherBoxSamples(Handle samples, int32_t* lastPoint) {
  const CurrentChartState& cc = CurrentChart();
  *lastPoint = 0;
  for (int16_t s = 1; s <= cc.seriesCount; ++s) {
    DataParam param;
    if (OpenDataParam(&param, kDerivedFirstColumn, s) != kStatusOK) continue;
    for (int32_t j = 1; j <= cc.pointCount; ++j) {
      CellRecord cell;
      if (ReadDataParamValue(&param, j, &cell) != kStatusOK || !HasFiniteValue(&cell)) continue;
      if (PWStatus e = SetCellGrowing(samples, &cell, s - 1, j - 1)) return e;
      if (j > *lastPoint) *lastPoint = j;
    }
  }
  return kStatusOK;
}

PWStatus BoxStatistics(DerivedData* pair, Handle samples) {
  int32_t points = 0;
  if (PWStatus s = GatherBoxSamples(samples, &points)) return s;
  // The index k ties three things together: the probability, the role and the output row k + 1.
  // The median, k = 2, goes to row 3 under role 0x1201, the fifth column of series 1.
  static constexpr double kProbabilities[5] = {0.1, 0.25, 0.5, 0.75, 0.9};
  static constexpr int16_t kRoles[5] = {kDerivedSecondColumn, kDerivedFirstColumn,
                                        kDerivedFifthColumn, kDerivedFourthColumn,
                                        kDerivedThirdColumn};
  for (int k = 0; k < 5; ++k) {
    // A point past the last with a value has no box; one before it without values gets 0.
    Handle q = points > 0 ? ColumnQuantiles(samples, k != 0, kProbabilities[k]) : NewCellTable();
    if (!q) return kStatusNoPercentileTable;
    for (int32_t i = 1; i <= points; ++i) {
      CellRecord cell;
      if (GetCell(q, &cell, 0, i - 1) != kStatusOK || !(cell.flags & kCellNumber)) cell.SetNumber(0);
      if (PWStatus s = SetCellGrowing(pair->cells, &cell, k + 1, i)) {
        DisposeHandleChecked(q);
        return s;
      }
    }
    DisposeHandleChecked(q);
    if (PWStatus s = PutDerivedRange(pair, int16_t(kRoles[k] + 1), kRangeAlongRow, points, 1, k + 1))
      return s;
  }
  for (int32_t i = 1; i <= points; ++i) {
    double sum = 0;
    int32_t n = 0;
    int32_t lastRow = 0, lastColumn = 0;
    GetCellTableSize(samples, &lastRow, &lastColumn);
    for (int32_t r = 0; r <= lastRow; ++r) {
      CellRecord cell;
      if (GetCell(samples, &cell, r, i - 1) == kStatusOK && HasFiniteValue(&cell)) {
        sum += cell.v.number.value;
        ++n;
      }
    }
    // A point without values gets no mean cell, unlike its quantiles, which are set to 0. Values
    // 2, 4 and 9 give 15 / 3 = 5.
    if (n > 0)
      if (PWStatus s = PutDerivedNumber(pair->cells, i, 6, sum / n)) return s;
  }
  if (PWStatus s = PutDerivedRange(pair, int16_t(kDerivedSixthColumn + 1), kRangeAlongRow, points, 1, 6))
    return s;
  DataParam categories;
  // Categories are optional and cover all points of the chart, also those past the last with a
  // value.
  if (OpenDataParam(&categories, kDerivedCategories, 0) == kStatusOK) {
    const int32_t m = CurrentChart().pointCount;
    for (int32_t j = 1; j <= m; ++j) {
      CellRecord cell;
      if (ReadDataParamValue(&categories, j, &cell) != kStatusOK) continue;
      if (PWStatus s = SetCellGrowing(pair->cells, &cell, 0, j)) return s;
    }
    if (PWStatus s = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, m, 1, 0)) return s;
  }
  if (PWStatus s = TrimCellTable(pair->cells)) return s;
  return PutSeriesCount(pair->ranges, 1, 1);
}

}  // namespace

PWStatus ComputeBoxStatistics(DerivedData* pair) {
  if (PWStatus s = NewDerivedData(pair)) return s;
  Handle samples = NewCellTable();
  const PWStatus s = samples ? BoxStatistics(pair, samples) : kStatusStatisticsNoMemory;
  // The samples are scratch and go on success and failure alike; the pair goes on failure, so the
  // caller gets a full pair or none.
  DisposeHandleChecked(samples);
  if (s) DisposeDerivedData(pair);
  return s;
}

bool IsQCChartType(int16_t type) { return type >= 56 && type <= 60; }

namespace {
uint32_t gKeptFlags = 0;
}

bool BeginControlLineSeries(int16_t* counter) {
  uint8_t record[4] = {};
  // Asks for 0 bytes, since the status alone tells whether the record is there.
  if (GetChartRecord(kControlChartRecordId, 0, 0, record, 0) != 0) {
    *counter = -30000;
    return false;
  }
  gKeptFlags = GetU32LE(CurrentChart().record1 + 4);
  *counter = 0;
  return true;
}

void EndControlLineSeries() {
  uint8_t* record1 = CurrentChart().record1;
  // Needs a BeginControlLineSeries that answered true before it, as gKeptFlags otherwise still
  // holds the value of an earlier chart or 0.
  PutU32LE(record1 + 4, gKeptFlags);
  uint8_t copy[kChartRecord1Size];
  std::memcpy(copy, record1, sizeof copy);
  SetChartRecord(1, 0, 0, copy, sizeof copy);
}

PWStatus Type51Generate() { return kStatusOK; }
PWStatus Type51Declare() { return kStatusOK; }
PWStatus Type51Defaults(ChartRecordRequest*) { return kStatusOK; }
