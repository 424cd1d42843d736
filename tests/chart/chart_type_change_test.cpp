// Turning a chart into another type: the flags by type, the axis exchange between the bar
// orientations, the axis records and the script steps the new type follows.
#include "chart/chart_type_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;
using pwfake::RecordBytes;

// The axis fields a test chooses; PutAxis zeroes the rest of the record and marks it in use.
struct AxisValues {
  uint32_t flags;
  double start, end;
};

// Tests may make several charts in a row. The helpers work on the latest one: Make creates it,
// PutAxis writes to the current chart, and Axis selects it afresh before reading.
class TypeChange : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type, uint32_t chartFlags = 0) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = chartFlags;
    chart.pointCount = 3;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    harness().DefaultEveryType();
  }
  // Replaces the whole axis record, so flags not passed in are cleared. The record goes to
  // whichever chart is current, so Make has to come first.
  void PutAxis(int16_t axis, AxisValues a) {
    AxisRecord r{};
    r.flags = a.flags;
    r.startValue = a.start;
    r.endValue = a.end;
    r.inUse = 1;
    ASSERT_LE(SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r), 0);
  }
  // Reloads first, so that the values come from the settings as the type change left them.
  AxisRecord Axis(int16_t axis) {
    Reload();
    AxisRecord r{};
    EXPECT_LE(GetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r), 0);
    return r;
  }
  // Drops the current id before selecting the chart again, so that the selection starts anew and
  // does not rest on state from before the change.
  void Reload() {
    SetCurrentChartId(-1);
    ASSERT_EQ(SetCurrentChart(lastId_), kStatusOK);
  }
  int16_t id() const { return lastId_; }

 private:
  // Raised before use, so the first chart gets id 1. After Make it is the id of the latest chart,
  // which Reload and id() rely on.
  int16_t lastId_ = 0;
};

// The two columns together give the fate of each bit: in both, the type sets it; in the second
// alone, the type leaves it as it was; in neither, the type clears it. For type 1, 0x10 is set,
// 0x20 is left alone and 0x40 is cleared.
TEST(TypeFlagTable, EveryTypeSetsAndClearsItsFlags) {
  // From all flags clear and from all set: what each type sets, and what it leaves standing.
  struct Row {
    int16_t type;
    uint32_t fromNone, fromAll;
  } rows[] = {
      {1, 0x00400010, 0x4F7BEC3E}, {2, 0x00000010, 0x4F3BEC3E}, {3, 0x00001000, 0x4F3BF46E},
      {4, 0x00400011, 0x4F7BE43F}, {5, 0x00000010, 0x4F3BE43E}, {6, 0x00000010, 0x4F3BE43E},
      {7, 0x00000010, 0x4F3BE43E}, {8, 0x00002010, 0x4F3BE43E}, {9, 0x00000080, 0x4F3BE4EE},
      {10, 0x00000080, 0x4F3BE4AE}, {11, 0x00000010, 0x4F3BE43E}, {12, 0x00000010, 0x4F3BE43E},
      {13, 0x00000010, 0x4F3BE41E}, {14, 0x00001200, 0x4F3BF66E}, {15, 0x00000010, 0x4F3BE43E},
      {16, 0x00000190, 0x4F3BE5BE}, {17, 0x00000011, 0x4F3BEC3F}, {18, 0x00400011, 0x4F7BEC3F},
      {19, 0x00000010, 0x4F3BE43E}, {20, 0x00000180, 0x4F3BE5AE}, {21, 0x00000090, 0x4F3BE4BE},
      {22, 0x00000080, 0x4F3BE4AE}, {23, 0x00000190, 0x4F3BE5BE}, {24, 0x00002190, 0x4F3BE5BE},
      {25, 0x00002190, 0x4F3BE5BE}, {26, 0x00000080, 0x4F3BE4EE}, {27, 0x00041090, 0x4F3FF4FE},
      {28, 0x00041090, 0x4F3FF4FE}, {29, 0x00000190, 0x4F3BE5BE}, {30, 0x00000190, 0x4F3BE5BE},
      {31, 0x00000010, 0x4F3BE43E}, {32, 0x00000190, 0x4F3BE5BE}, {33, 0x00002010, 0x4F3BE43E},
      {34, 0x00002010, 0x4F3BE43E}, {35, 0x00000010, 0x4F3BE43E}, {36, 0x00000010, 0x4F3BE43E},
      {37, 0x00000010, 0x4F3BE43E}, {38, 0x00000010, 0x4F3BE43E}, {39, 0x00000190, 0x4F3BE5BE},
      {40, 0x00000010, 0x4F3BE43E}, {41, 0x00000000, 0x4F3BE42E}, {42, 0x00000090, 0x4F3BE4BE},
      {43, 0x00000010, 0x4F3BE43E}, {44, 0x00000090, 0x4F3BE4BE}, {45, 0x00800190, 0x4FBBE5BE},
      {46, 0x00800190, 0x4FBBE5BE}, {47, 0x00000010, 0x4F3BE43E}, {48, 0x00000010, 0x4F3BE43E},
      {49, 0x00002010, 0x4F3BE43E}, {50, 0x00000090, 0x4F3BE4BE}, {51, 0x00000010, 0x4F3BE43E},
      {52, 0x00000010, 0x4F3BE43E}, {53, 0x00002010, 0x4F3BE43E}, {54, 0x00002010, 0x4F3BE43E},
      {55, 0x00001000, 0x4F3BF46E}, {56, 0x00000010, 0x4F3BE43E}, {57, 0x00001010, 0x4F3BF47E},
      {58, 0x00001010, 0x4F3BF47E}, {59, 0x00001010, 0x4F3BF47E}, {60, 0x00001010, 0x4F3BF47E},
      {61, 0x00003280, 0x4F3BF6AE}, {62, 0x00040090, 0x4F3FE4BE}, {63, 0x00000090, 0x4F3BECBE},
      {64, 0x00400090, 0x4F7BECBE}, {65, 0x00000091, 0x4F3BECBF}, {66, 0x00000091, 0x4F3BECBF},
      {67, 0x00000010, 0x4F3BE43E}, {68, 0x30000010, 0x7F3BE43E}, {69, 0x30000011, 0x7F3BE43F},
      {70, 0x00000090, 0x4F3BECBE}, {71, 0x00000090, 0x4F3BECBE}, {72, 0x00000091, 0x4F3BECBF},
      {73, 0x00000091, 0x4F3BECBF}, {74, 0x80800190, 0xCFBBE5BE}, {75, 0x00000180, 0x4F3BE5EE},
      {76, 0x00000180, 0x4F3BE5EE},
  };
  // Guards against a row being dropped or added by accident, which the loop alone would not
  // notice.
  ASSERT_EQ(std::size(rows), 76u);
  for (const Row& row : rows) {
    EXPECT_EQ(ApplyTypeFlagTable(0, row.type), row.fromNone) << row.type;
    EXPECT_EQ(ApplyTypeFlagTable(0xFFFFFFFFu, row.type), row.fromAll) << row.type;
  }
}

// Type 3 has no fixed orientation: chart flag 0x20 tells whether it lies horizontally. Without the
// flag it exchanges axes on the way to type 1 but not to type 2; with the flag it is the other way
// round. Pairs such as 2 to 11 exchange nothing.
TEST_F(TypeChange, TheAxesAreExchangedOnlyBetweenTheOrientations) {
  struct Row {
    int16_t from;
    uint32_t chartFlags;
    int16_t to;
    bool swap;
  } rows[] = {
      {2, 0, 1, true},      {1, 0, 2, true},     {3, 0, 1, true},   {3, 0x20, 1, false},
      {3, 0, 2, false},     {3, 0x20, 2, true},  {1, 0, 3, true},   {1, 0, 17, false},
      {65, 0, 66, true},    {2, 0, 11, false},   {11, 0, 1, false}, {58, 0x20, 14, true},
      {2, 0, 63, false},
  };
  for (const Row& row : rows) {
    Make(row.from, row.chartFlags);
    // NeedsAxisSwap receives just the new type and takes the old type and flags from the current
    // chart, so the chart must be selected first.
    ASSERT_EQ(SetCurrentChart(id()), kStatusOK);
    EXPECT_EQ(NeedsAxisSwap(row.to), row.swap) << row.from << " -> " << row.to;
  }
}

// The exchange pairs axis 1 with 3 and axis 2 with 4. The start values 11, 22, 33 and 44 identify
// the records: afterwards axes 1 to 4 start at 33, 44, 11 and 22.
TEST_F(TypeChange, ColumnsIntoHorizontalBarsExchangeTheAxesAndMoveTheValueFlag) {
  Make(2);
  PutAxis(1, {kAxisLabelKind4 | 0x3C00, 11, 111});
  PutAxis(2, {0, 22, 222});
  PutAxis(3, {0, 33, 333});
  PutAxis(4, {0, 44, 444});
  // The exchange leaves the chart with a different settings handle, so a handle fetched before the
  // change must not be used after it.
  const Handle before = GetChartSettingsHandle(id());
  ASSERT_EQ(ChangeChartType(id(), 1), kStatusOK);
  EXPECT_NE(GetChartSettingsHandle(id()), before) << "the exchanged copy";
  EXPECT_EQ(CurrentChart().chartType, 1);
  // The type is held twice, in the chart's own field and in the first word of record 1, and both
  // must follow the change.
  EXPECT_EQ(GetI16LE(CurrentChart().record1), 1);
  const AxisRecord a1 = Axis(1), a2 = Axis(2), a3 = Axis(3), a4 = Axis(4);
  EXPECT_EQ(a3.startValue, 11);
  EXPECT_EQ(a1.startValue, 33);
  EXPECT_EQ(a4.startValue, 22);
  EXPECT_EQ(a2.startValue, 44);
  EXPECT_TRUE(a3.flags & kAxisLabelKind4);
  EXPECT_FALSE(a1.flags & kAxisLabelKind4);
  // The value axis keeps its extras; the category axis gained none.
  EXPECT_EQ(a3.flags & 0x3C00, 0x3C00u);
  EXPECT_EQ(a1.flags & 0x3C00, 0u);
  EXPECT_TRUE(a1.flags & 0x40000) << "horizontal bars run their categories downwards";
  // Masks out the bits present in the chart's flags; a nonzero rest would be a flag that type 1
  // sets but the chart lacks.
  EXPECT_EQ(ApplyTypeFlagTable(0, 1) & ~GetU32LE(CurrentChart().record1 + 4), 0u);
}

TEST_F(TypeChange, LinesIntoColumnsKeepTheAxesWhileTheFlagIsClear) {
  Make(3);
  PutAxis(1, {kAxisLabelKind4, 11, 111});
  PutAxis(3, {0, 33, 333});
  const Handle before = GetChartSettingsHandle(id());
  ASSERT_EQ(ChangeChartType(id(), 2), kStatusOK);
  // With no exchange the settings stay in the same handle, the opposite of the columns to bars
  // case.
  EXPECT_EQ(GetChartSettingsHandle(id()), before);
  EXPECT_EQ(Axis(1).startValue, 11);
  EXPECT_TRUE(Axis(1).flags & kAxisLabelKind4);
  EXPECT_EQ(Axis(3).startValue, 33);
  // Lines lying horizontally turn into bars without an exchange: the value flag moves from axis 1
  // to axis 3, taking its extras along and leaving word 146 at 1.
  Make(3, 0x20);
  PutAxis(1, {kAxisLabelKind4 | 0x3C00, 0, 10});
  PutAxis(3, {0, 0, 10});
  ASSERT_EQ(ChangeChartType(id(), 1), kStatusOK);
  // Read as raw bytes, because the test looks at word 146 by its offset; the flags are at offset
  // 32.
  uint8_t raw[kAxisRecordSize];
  Reload();
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 1, 0, raw, sizeof raw), kStatusOK);
  // The mask joins the extras 0x3C00 with bit 0x4, the value flag. All five bits must be gone from
  // axis 1 and present on axis 3.
  EXPECT_EQ(GetU32LE(raw + 32) & 0x3C04, 0u);
  EXPECT_EQ(GetI16LE(raw + 146), 1);
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 3, 0, raw, sizeof raw), kStatusOK);
  EXPECT_EQ(GetU32LE(raw + 32) & 0x3C04, 0x3C04u);
}

// A logarithmic axis stores exponents, so 0 and 2 become 10^0 = 1 and 10^2 = 100. Bit 0x400 fixes
// the start and 0x800 the end, and a fixed bound is not converted: with 0x800 the end stays 2
// while the start becomes 1.
TEST_F(TypeChange, AStackedTypeTurnsALogarithmicValueAxisLinear) {
  struct Row {
    uint32_t fixed;
    double start, end;
  } rows[] = {
      {0, 1, 100},
      {0x400, 0, 100},  // a fixed start keeps its stored value
      {0x800, 1, 2},
  };
  for (const Row& row : rows) {
    Make(3);
    PutAxis(1, {kAxisLabelKind4 | kAxisLogarithmic | row.fixed, 0, 2});
    PutAxis(3, {0, 0, 10});
    ASSERT_EQ(ChangeChartType(id(), 18), kStatusOK);
    const AxisRecord a = Axis(1);
    EXPECT_FALSE(a.flags & kAxisLogarithmic) << row.fixed;
    // None of the rows puts this bit in through its fixed flags, so the change itself must have
    // set it.
    EXPECT_TRUE(a.flags & 0x1000) << row.fixed;
    EXPECT_DOUBLE_EQ(a.startValue, row.start) << row.fixed;
    EXPECT_DOUBLE_EQ(a.endValue, row.end) << row.fixed;
  }
}

// Flag 0x40 survives or not by the type flag table: type 9 leaves the bit as it was, so it follows
// the old chart, while type 2 clears it even if it was set.
TEST_F(TypeChange, TheErrorBarStepFollowsTheChartFlag) {
  struct Row {
    int16_t from;
    uint32_t chartFlags;
    int16_t to;
    bool errorBars;
  } rows[] = {{3, 0x40, 9, true}, {3, 0, 9, false}, {9, 0x40, 2, false}};
  for (const Row& row : rows) {
    Make(row.from, row.chartFlags);
    ASSERT_EQ(SetCurrentChart(id()), kStatusOK);
    // The first word of the record is its switch; it starts at 1 so that a change to 0 can be
    // seen.
    ASSERT_LE(SetChartRecord(kErrorBarRecordId, 2, 0, RecordBytes(kErrorBarRecordSize).I16(0, 1).bytes().data(),
                             kErrorBarRecordSize),
              0);
    ASSERT_EQ(ChangeChartType(id(), row.to), kStatusOK);
    Reload();
    EXPECT_EQ((GetU32LE(CurrentChart().record1 + 4) & 0x40) != 0, row.errorBars) << row.to;
    uint8_t bars[kErrorBarRecordSize];
    ASSERT_EQ(GetChartRecord(kErrorBarRecordId, 2, 0, bars, sizeof bars), kStatusOK);
    // Only a type without error bars switches their records off.
    EXPECT_EQ(GetI16LE(bars), TypeKeepsErrorBars(row.to) ? 1 : 0) << row.to;
    Handle script = GetChartScript(row.to, false, false);
    ASSERT_NE(script, nullptr);
    // Steps with opcode 23 or -23 may occur more than once, and the last one counts. Zero means
    // none was found, which fails both expectations for type 9.
    int32_t last23 = 0;
    for (int32_t i = 0; i < ChartScriptCount(script); ++i) {
      const int32_t op = ChartScriptStepAt(script, i).opcode;
      if (op == 23 || op == -23) last23 = op;
    }
    pwml_DisposeHandle(script);
    if (row.to == 9) {
      // The sign carries the state: 23 with error bars on, -23 with them off.
      EXPECT_EQ(last23, row.errorBars ? 23 : -23);
    }
  }
}

TEST_F(TypeChange, ThePieRecordsOfARingAndTheDepthRecordsOfTheOldSurface) {
  Make(11);
  ASSERT_EQ(SetCurrentChart(id()), kStatusOK);
  for (int16_t p = 1; p <= 2; ++p)
    ASSERT_LE(SetChartRecord(-33, p, 0, RecordBytes(44).I32(36, 7).I32(40, 8).I32(0, 5).bytes().data(), 44), 0);
  ASSERT_EQ(ChangeChartType(id(), 19), kStatusOK);
  Reload();
  uint8_t r[44];
  for (int16_t p = 1; p <= 2; ++p) {
    ASSERT_EQ(GetChartRecord(-33, p, 0, r, sizeof r), kStatusOK);
    EXPECT_EQ(GetI32LE(r + 36), 0);
    EXPECT_EQ(GetI32LE(r + 40), 0);
    EXPECT_EQ(GetI32LE(r), 5);
  }
  const Handle store = GetChartSettingsHandle(id());
  // The inner search finds the entry for -33 and the outer one looks beneath it for number 3. Zero
  // means not found: the change resets records 1 and 2 but adds no third.
  EXPECT_EQ(KeyedStoreFind(store, KeyedStoreFind(store, 0, -33), 3), 0) << "no record is made";

  // A second chart for the depth records. Both start with 0x9, and the change to type 10 clears
  // bit 0x8 on axis 3, leaving 0x1, while axis 1 keeps 0x9.
  Make(2);
  ASSERT_EQ(SetCurrentChart(id()), kStatusOK);
  ASSERT_LE(SetChartRecord(-3, 3, 0, RecordBytes(40).U32(32, 0x9).bytes().data(), 40), 0);
  ASSERT_LE(SetChartRecord(-3, 1, 0, RecordBytes(40).U32(32, 0x9).bytes().data(), 40), 0);
  ASSERT_EQ(ChangeChartType(id(), 10), kStatusOK);
  Reload();
  uint8_t e[40];
  ASSERT_EQ(GetChartRecord(-3, 3, 0, e, sizeof e), kStatusOK);
  EXPECT_EQ(GetU32LE(e + 32), 0x1u);
  ASSERT_EQ(GetChartRecord(-3, 1, 0, e, sizeof e), kStatusOK);
  EXPECT_EQ(GetU32LE(e + 32), 0x9u) << "only type 14 clears axis 1's as well";
}

}  // namespace
