/*
 * Two frequency charts put together from the bar and line families. The Pareto chart builds its
 * bars and then adds series lines to them; the cumulative frequency chart is a line chart whose
 * bin axis first takes over the label choice of the bin record. Each defaults function answers for
 * the few records it treats differently and hands the rest to the family it borrows from, and
 * AddParetoOperations enters both types in the operation tables.
 */
#include "chart/types/pareto_charts.h"

#include <cstdlib>

#include "chart/axis_record.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/types/bar_family.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/frequency_statistics.h"
#include "chart/types/line_charts.h"
#include "chart/types/record_fields.h"

namespace {

constexpr uint32_t kHorizontal = 0x20;
constexpr uint32_t kColourVariant = 0x1000000;
constexpr uint8_t kAlternateLineColour = 112;

bool Horizontal() { return (CurrentChartFlagsWord() & kHorizontal) != 0; }

void StatsDefaults(RecordFields& f) {
  f.I16(0, kStatsKindFrequency);
  f.I16(2, -1);
  f.U32(4, 0);
}

}  // namespace

void DefaultBinInfo(uint8_t* record, int32_t length, int16_t type) {
  RecordFields f{record, length};
  f.I16(kBinModeAt, 2);
  f.I16(2, 9);
  // A record too short to reach the label style gets only the two words above, since the bytes
  // below are touched directly.
  if (length <= kBinLabelStyleAt) return;
  // Sets the upper four bits and clears the boundary bit while the other low bits keep their
  // stored values. A type not named below keeps the label bit as this line leaves it.
  uint8_t flags = uint8_t((record[kBinFlagsAt] | 0xF0) & ~kBinBoundaryBelow);
  if (type == 49 || type == kParetoChartType) {
    flags |= kBinLabels;
  } else if (type == kCumulativeFrequencyChartType) {
    flags &= uint8_t(~kBinLabels);
  }
  record[kBinFlagsAt] = flags;
  record[kBinLabelStyleAt] = 0;
}


PWStatus ParetoChartGenerate() {
  const bool horizontal = Horizontal();
  // The orientation picks the bar builder and is passed on to the lines, so both run the same way;
  // a failure in the bars ends the build before any line is made.
  if (PWStatus s = horizontal ? HorizontalBarChartGenerate() : ColumnChartGenerate()) return s;
  return MakeSeriesLines(horizontal ? 1 : 0);
}

PWStatus ParetoChartDeclare() { return ColumnChartDeclare(); }

PWStatus ParetoChartDefaults(ChartRecordRequest* request) {
  RecordFields f = FieldsOf(request);
  switch (std::abs(int32_t(request->id))) {
    case 1:
      f.I16(0, kParetoChartType);
      f.U32(4, 0x3008);
      return kStatusOK;
    case 72:
    case 119:
      f.I16(0, 0);
      return kStatusOK;
    case kOgiveRecordId:
      // A Pareto chart is its sorted bars with their cumulative line: the line is on from the start.
      f.U32(0, kOgiveOn);
      return kStatusOK;
    case kStatsRecordId:
      StatsDefaults(f);
      return kStatusOK;
    case kBinInfoRecordId:
      DefaultBinInfo(f.b, f.n, kParetoChartType);
      return kStatusOK;
    default:
      return ColumnChartDefaults(request);
  }
}

void SyncCumulativeBinAxisLabels() {
  // The bins lie along axis 3, or along axis 1 when the chart is horizontal. The whole record is
  // read and written back with just the label bit changed.
  const int16_t axis = Horizontal() ? 1 : 3;
  AxisRecord record{};
  uint8_t bin[kBinInfoSize] = {};
  // The reads and the write only carry the label choice over; their statuses do not stop the build.
  GetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
  GetChartRecord(kBinInfoRecordId, 0, 0, bin, kBinInfoSize);
  if (bin[kBinFlagsAt] & kBinLabels) {
    record.flags |= kBinAxisLabels;
  } else {
    record.flags &= ~kBinAxisLabels;
  }
  SetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
}

PWStatus CumulativeFrequencyChartGenerate() {
  // Comes before the lines so that the axis record already holds the label choice when the chart
  // is built.
  SyncCumulativeBinAxisLabels();
  return LineChartGenerate();
}

PWStatus CumulativeFrequencyChartDeclare() { return LineChartDeclare(); }

PWStatus CumulativeFrequencyChartDefaults(ChartRecordRequest* request) {
  RecordFields f = FieldsOf(request);
  switch (std::abs(int32_t(request->id))) {
    case 1:
      f.I16(0, kCumulativeFrequencyChartType);
      f.U32(4, 0x1018);
      return kStatusOK;
    case 2: {
      const int16_t axis = request->sub;
      const bool vertical = axis == 1 || axis == 2;
      // True for the axis that measures the cumulative values: axes 1 and 2 in an upright chart,
      // the others in a horizontal one. In an upright chart axis 3 therefore takes the second
      // branch, the bin axis, whose defaults depend on the current number of points.
      if (vertical != Horizontal()) {
        f.U32(32, 0x3C04);
        f.F64(40, 10.0);
        f.F64(56, 0.0);
        f.F64(72, 2.0);
        f.I16(82, 4);
      } else {
        f.U32(32, 0x4060000);
        f.F64(40, double(CurrentChart().pointCount));
        f.F64(56, 0.0);
        f.F64(72, 1.0);
        f.I16(82, 2);
        f.I16(146, 1);
      }
      f.F64(88, 0.0);
      f.I16(108, 0);
      f.I16(110, 0);
      f.I16(112, 1);
      f.SeriesFill(0);
      // Follows SeriesFill, which would otherwise be free to overwrite the colour byte.
      if (CurrentChartFlagsWord() & kColourVariant) f.U8(3, kAlternateLineColour);
      // Adds a bit to the flags written by either branch above, so it has to read them back after
      // both.
      if (axis == 2 || axis == 4) f.U32(32, f.GetU32(32) | 0x100);
      return kStatusOK;
    }
    case kStatsRecordId:
      StatsDefaults(f);
      return kStatusOK;
    case kBinInfoRecordId:
      DefaultBinInfo(f.b, f.n, kCumulativeFrequencyChartType);
      return kStatusOK;
    default:
      return LineChartDefaults(request);
  }
}

// The three tables are indexed by chart type and must be long enough for both type numbers;
// nothing here checks it.
void AddParetoOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  draw[kParetoChartType] = ParetoChartGenerate;
  declare[kParetoChartType] = ParetoChartDeclare;
  defaults[kParetoChartType] = ParetoChartDefaults;
  draw[kCumulativeFrequencyChartType] = CumulativeFrequencyChartGenerate;
  declare[kCumulativeFrequencyChartType] = CumulativeFrequencyChartDeclare;
  defaults[kCumulativeFrequencyChartType] = CumulativeFrequencyChartDefaults;
}
