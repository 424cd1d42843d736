// The defaults and declarations of the bar and column family: record 1 per type, the value and
// category axes of each orientation, the alternative colours, the derived types' forwarding,
// the size key records of the variation types, the XY column and survival records, and the
// declaration lists.
#include "chart/types/bar_family.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_scripts.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/series_fill.h"
#include "chart/types/scatter_charts.h"
#include "chart/types/sphere_chart.h"
#include "chart/types/vector_chart.h"
#include "core/core_vars.h"
#include "core/preferences.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;

// The sixteen types of the family, each with the operation its table slot should hold. at() throws
// on a type missing here, so a new type needs its row before a case can name it.
const std::map<int16_t, TypeDefaults>& FamilyDefaults() {
  static const std::map<int16_t, TypeDefaults> ops = {
      {1, HorizontalBarChartDefaults},         {2, ColumnChartDefaults},
      {17, StackedBarChartDefaults},           {18, StackedColumnChartDefaults},
      {73, FloatingStackedBarChartDefaults},   {72, FloatingStackedColumnChartDefaults},
      {68, CumulativeChartDefaults},           {69, StackedCumulativeChartDefaults},
      {70, FloatingColumnChartDefaults},       {71, FloatingBarChartDefaults},
      {63, VariationColumnChartDefaults},      {64, VariationBarChartDefaults},
      {65, StackedVariationColumnChartDefaults}, {66, StackedVariationBarChartDefaults},
      {62, XYColumnChartDefaults},             {61, SurvivalChartDefaults},
  };
  return ops;
}

struct Filled {
  PWStatus status = 0;
  std::vector<uint8_t> bytes;
};

// Calls a defaults operation directly, past the type tables, on a zeroed buffer of the requested
// length. Bytes it leaves alone read as zero, so comparing whole buffers also catches a nonzero
// write to a field that should stay untouched.
Filled Fill(TypeDefaults op, int16_t id, int16_t sub, int32_t size) {
  Filled f{0, std::vector<uint8_t>(size_t(size), 0)};
  ChartRecordRequest r{id, sub, 0, f.bytes.data(), size, 0, 0, 0};
  f.status = op(&r);
  return f;
}

// The operations are called by pointer, so the type of the current chart does not choose them; the
// chart supplies the flags and the point count they read.
class BarFamilyDefaults : public pwfake::ChartHarnessTest {
 protected:
  // The sheet of "S1": 1, 1, 2 and "S2": 3, 2, 4, current under the flags; another type's
  // chart, so that the family's table slots stay the program's.
  void Make(uint32_t flags = 0, bool data = true) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = 3;
    chart.flags = flags;
    chart.seriesCount = data ? 2 : 1;
    chart.pointCount = data ? 3 : 0;
    if (data) chart.values = {{1, 1, 2}, {3, 2, 4}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // The category axes take their maximum from this count, so a wrong one would mislead the axis
    // checks.
    ASSERT_EQ(CurrentChart().pointCount, data ? 3 : 0);
  }
  int16_t lastId_ = 0;
};

TEST_F(BarFamilyDefaults, TheTablesHoldTheFamilysOperations) {
  for (const auto& [type, op] : FamilyDefaults()) EXPECT_EQ(GetTypeDefaults(type), op) << type;
  for (int16_t type : {1, 2, 17, 18, 72, 73}) {
    EXPECT_NE(GetTypeDraw(type), nullptr) << type;
    EXPECT_NE(GetTypeDeclare(type), nullptr) << type;
  }
  // The derived types build by their scripts alone: their draw slots make nothing.
  for (int16_t type : {61, 62, 63, 64, 65, 66, 68, 69, 70, 71}) EXPECT_TRUE(IsStubTypeDraw(type)) << type;
}

TEST_F(BarFamilyDefaults, TheChartRecordOfEachType) {
  Make();
  // Derived types add bits to their base type's word: 70 is type 2's 0x00000008 with 0x80, 71 is
  // type 1's 0x00400008 with 0x80, 69 is type 18's 0x02700009 with 0x30000000. A change to a base
  // row calls for a look at its derived rows.
  const struct {
    int16_t type;
    uint32_t flags;
    bool placed;
  } cases[] = {
      {1, 0x00400008, true},  {2, 0x00000008, true},  {17, 0x02300009, true}, {18, 0x02700009, true},
      {73, 0x02300009, true}, {72, 0x02700009, true}, {68, 0x30200008, true}, {69, 0x32700009, true},
      {70, 0x00000088, true}, {71, 0x00400088, true}, {63, 0x00000088, true}, {64, 0x00400088, true},
      {65, 0x02700089, true}, {66, 0x02300089, true}, {62, 0x00150098, false}, {61, 0x00013298, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> expected(80, 0);
    PutU16LE(expected.data(), uint16_t(c.type));
    PutU32LE(expected.data() + 4, c.flags);
    // Types 61 and 62 leave these four fields at zero.
    if (c.placed) {
      PutF64LE(expected.data() + 8, 1.25);
      PutF64LE(expected.data() + 24, 0.25);
      PutU32LE(expected.data() + 36, 256);
      PutU32LE(expected.data() + 40, 256);
    }
    for (int16_t id : {1, -1}) {
      const Filled f = Fill(FamilyDefaults().at(c.type), id, 0, 80);
      EXPECT_EQ(f.status, kStatusOK) << c.type;
      EXPECT_EQ(f.bytes, expected) << "type " << c.type << ", id " << id;
    }
  }
}

struct AxisCase {
  int16_t type, sub;
  bool value;
  uint32_t flags;
  double maximum, secondMaximum;
  int16_t axisId, categoryWord;
};

// Reads fixed little-endian offsets up to byte 175, so the buffer must hold at least 176 bytes;
// the callers ask for 216.
void ExpectAxis(const AxisCase& c, const Filled& f, uint8_t colour, const std::string& where) {
  const uint8_t* b = f.bytes.data();
  EXPECT_EQ(f.status, kStatusOK) << where;
  EXPECT_EQ(GetU32LE(b + 32), c.flags) << where;
  EXPECT_EQ(GetF64LE(b + 40), c.maximum) << where;
  EXPECT_EQ(GetF64LE(b + 56), 0.0) << where;
  EXPECT_EQ(GetF64LE(b + 72), c.value ? 2.0 : 1.0) << where;
  EXPECT_EQ(GetI16LE(b + 82), c.value ? 4 : 2) << where;
  EXPECT_EQ(GetF64LE(b + 88), 0.0) << where;
  EXPECT_EQ(GetI16LE(b + 112), 1) << where;
  EXPECT_EQ(GetI16LE(b + 146), c.categoryWord) << where;
  EXPECT_EQ(GetF64LE(b + 152), c.secondMaximum) << where;
  EXPECT_EQ(GetI16LE(b + 174), c.axisId) << where;
  // The record opens with the fill of series 0. A nonzero colour replaces byte 3 of the expected
  // fill; 0 keeps the default.
  uint8_t fill[12] = {};
  SetDefaultSeriesFill(fill, 0);
  fill[3] = colour ? colour : fill[3];
  EXPECT_EQ(std::vector<uint8_t>(b, b + 12), std::vector<uint8_t>(fill, fill + 12)) << where;
}

TEST_F(BarFamilyDefaults, TheValueAndCategoryAxesOfEachOrientation) {
  Make();
  // Axes 2 and 4 add 0x100 to the flags of 1 and 3: 0x3C04 becomes 0x3D04, and 0x40040 becomes
  // 0x40140. Without 0x40 the latter is type 2's 0x40100. A value axis ends at 10 though the
  // sheet's values reach only 4; a category axis ends at the point count, 3.
  const AxisCase cases[] = {
      // Horizontal bars carry their values along axis 3.
      {1, 3, true, 0x3C04, 10, 0, 3, 0},
      {1, 1, false, 0x40040, 3, 0, 0, 1},
      {1, 4, true, 0x3D04, 10, 0, 4, 0},
      {1, 2, false, 0x40140, 3, 0, 0, 1},
      {17, 3, true, 0x3C04, 10, 0, 3, 0},
      {73, 1, false, 0x40040, 3, 0, 0, 1},
      // Columns the reverse; type 2 alone writes the second maximum and both axis ids, and its
      // secondary axes lose 0x40.
      {2, 1, true, 0x3C04, 10, 10, 1, 0},
      {2, 3, false, 0x40040, 3, 3, 3, 1},
      {2, 2, true, 0x3D04, 10, 10, 2, 0},
      {2, 4, false, 0x40100, 3, 3, 4, 1},
      {18, 4, false, 0x40140, 3, 0, 0, 1},
      {72, 1, true, 0x3C04, 10, 0, 1, 0},
      // The derived types take their base type's axes.
      {71, 3, true, 0x3C04, 10, 0, 3, 0},
      {64, 1, false, 0x40040, 3, 0, 0, 1},
      {68, 4, false, 0x40100, 3, 3, 4, 1},
      {69, 4, false, 0x40140, 3, 0, 0, 1},
      {63, 2, true, 0x3D04, 10, 10, 2, 0},
      {66, 3, true, 0x3C04, 10, 0, 3, 0},
  };
  for (const AxisCase& c : cases)
    for (int16_t id : {-2, 2})
      ExpectAxis(c, Fill(FamilyDefaults().at(c.type), id, c.sub, 216), 0,
                 "type " + std::to_string(c.type) + " axis " + std::to_string(c.sub) + " id " + std::to_string(id));
}

TEST_F(BarFamilyDefaults, TheHorizontalTypesTakeTheCategoryTestUnderTheChartsFlags) {
  // With the bars-horizontal flag the category test names axes 1 and 2, so type 1's values go
  // there, as the program has always done.
  Make(0x20);
  // Without the flag, axis 1 of type 1 is a category axis with flags 0x40040 and maximum 3. Under
  // 0x20 the same request gives the value record, 0x3C04 and maximum 10. Axis 3 of type 2 switches
  // likewise and keeps type 2's second maximum, now 10.
  ExpectAxis({1, 1, true, 0x3C04, 10, 0, 1, 0}, Fill(HorizontalBarChartDefaults, -2, 1, 216), 0, "type 1");
  ExpectAxis({2, 3, true, 0x3C04, 10, 10, 3, 0}, Fill(ColumnChartDefaults, -2, 3, 216), 0, "type 2");
}

TEST_F(BarFamilyDefaults, AlternativeColoursSetByte3ExceptForType1AndItsDerivedTypes) {
  Make(kChartFlagAlternateColours);
  uint8_t fill[12] = {};
  SetDefaultSeriesFill(fill, 0);
  // If the default byte already equalled the alternative colour, both outcomes below would look
  // alike.
  ASSERT_NE(fill[3], kAlternateAxisColour);
  for (const auto& [type, op] : FamilyDefaults()) {
    if (type == 61 || type == 62) continue;
    // The exemption comes with type 1's axes: 64 and 71 build on type 1, while 66, also
    // horizontal, builds on 17 and takes the alternative colour.
    const bool keeps = type == 1 || type == 64 || type == 71;
    for (int16_t sub : {1, 3}) {
      const Filled f = Fill(op, -2, sub, 216);
      EXPECT_EQ(f.bytes[3], keeps ? fill[3] : kAlternateAxisColour) << "type " << type << " axis " << sub;
    }
  }
}

TEST_F(BarFamilyDefaults, WithoutDataTheCategoryAxisEndsAtZero) {
  Make(0, false);
  for (const auto& [type, sub] : std::vector<std::pair<int16_t, int16_t>>{{1, 1}, {2, 3}, {18, 3}, {73, 1}}) {
    const Filled f = Fill(FamilyDefaults().at(type), -2, sub, 216);
    // The buffer starts as zeros, so a zero maximum alone could mean that nothing was written; the
    // flags show that the category record was filled in.
    EXPECT_EQ(GetU32LE(f.bytes.data() + 32), kAxisDefaultCategoryFlags) << type;
    EXPECT_EQ(GetF64LE(f.bytes.data() + 40), 0.0) << type;
  }
  // Type 2 also writes the second maximum, which must follow the empty point count to zero.
  EXPECT_EQ(GetF64LE(Fill(ColumnChartDefaults, -2, 3, 216).bytes.data() + 152), 0.0);
}

TEST_F(BarFamilyDefaults, OtherRecordsGoToTheBaseTypeAndTheGenericDefaults) {
  Make();
  const struct {
    int16_t type;
    TypeDefaults base;
  } derived[] = {
      {68, ColumnChartDefaults},        {69, StackedColumnChartDefaults}, {70, ColumnChartDefaults},
      {71, HorizontalBarChartDefaults}, {63, ColumnChartDefaults},        {64, HorizontalBarChartDefaults},
      {65, StackedColumnChartDefaults}, {66, StackedBarChartDefaults},
  };
  for (const auto& d : derived)
    for (const auto& [id, size] : std::vector<std::pair<int16_t, int32_t>>{{-3, 40}, {-11, 40}, {72, 4}, {999, 40}}) {
      const Filled own = Fill(FamilyDefaults().at(d.type), id, 1, size);
      const Filled base = Fill(d.base, id, 1, size);
      EXPECT_EQ(own.status, base.status) << d.type << " record " << id;
      EXPECT_EQ(own.bytes, base.bytes) << d.type << " record " << id;
    }
  for (int16_t type : {1, 2, 17, 18, 72, 73})
    for (int16_t id : {-11, 999}) {
      // The probe has no buffer and length 0, since only the generic status is wanted; the bytes
      // are not compared for these types.
      ChartRecordRequest probe{id, 1, 0, nullptr, 0, 0, 0, 0};
      EXPECT_EQ(Fill(FamilyDefaults().at(type), id, 1, 40).status, SetDefaultElementAttributes(&probe))
          << type << " record " << id;
    }
}

TEST_F(BarFamilyDefaults, TheVariationTypesTakeTheSizeKeyRecordsFromTheSphereAndVectorCharts) {
  Make();
  const Filled generic150 = Fill(SetDefaultElementAttributes, 150, 0, 64);
  for (int16_t type : {63, 64, 65, 66}) {
    const TypeDefaults op = FamilyDefaults().at(type);
    // The size axis and record 280 as the vector chart gives them, record 237 as the sphere chart.
    for (const auto& [id, sub, seam] : std::vector<std::tuple<int16_t, int16_t, TypeDefaults>>{
             {-2, 5, VectorDefaults}, {280, 0, VectorDefaults}, {237, 0, SphereChartDefaults}}) {
      // Both sides get 216 bytes, so where a record is shorter the tail stays zero in each and
      // does not disturb the comparison.
      const Filled own = Fill(op, id, sub, 216);
      const Filled expected = Fill(seam, id, sub, 216);
      EXPECT_EQ(own.status, expected.status) << type << " record " << id;
      EXPECT_EQ(own.bytes, expected.bytes) << type << " record " << id;
    }
    // Record 150 scales its sizes linearly.
    const Filled options = Fill(op, 150, 0, 64);
    EXPECT_EQ(options.status, generic150.status) << type;
    std::vector<uint8_t> expected = generic150.bytes;
    PutU16LE(expected.data() + 4, 1);
    EXPECT_EQ(options.bytes, expected) << type;
  }
  // The key records alone; anything else goes to the generic defaults.
  EXPECT_EQ(Fill(VariationKeyDefaults, -11, 1, 40).bytes, Fill(SetDefaultElementAttributes, -11, 1, 40).bytes);
}

TEST_F(BarFamilyDefaults, TheXYColumnAndSurvivalChartsAmendTheXYLineDefaults) {
  Make();
  // Expected bytes start from the plain XY line record and take just the amendment, so a change to
  // the XY line defaults moves both sides together.
  const auto xy = [](int16_t id, int16_t sub, int32_t size) { return Fill(XYLineChartDefaults, id, sub, size); };
  // Type 62: every axis gets 0x40000; the grid record of a category axis loses bit 8; the line
  // options of both parts get 0x30.
  for (int16_t sub : {1, 3, 5}) {
    const Filled f = Fill(XYColumnChartDefaults, -2, sub, 216);
    EXPECT_EQ(f.status, kStatusOK);
    std::vector<uint8_t> expected = xy(-2, sub, 216).bytes;
    PutU32LE(expected.data() + 32, GetU32LE(expected.data() + 32) | 0x40000);
    EXPECT_EQ(f.bytes, expected) << "axis " << sub;
  }
  // Grid lines on in the preferences' grid format, so that the cleared bit shows.
  Handle saved = SetPrefsHandle(nullptr);
  Preferences::InitPrefs(1);
  PutU32LE(*GetPrefsHandle() + kPrefsChartPart + 32, 0x9);
  for (int16_t sub : {1, 3}) {
    std::vector<uint8_t> expected = xy(-3, sub, 40).bytes;
    // Confirms that the XY line record took 0x9 from the preferences; otherwise clearing 0x8 would
    // prove nothing.
    ASSERT_EQ(expected[32], 0x9);
    // Axis 3 is the category axis: 0x9 without 0x8 leaves 0x1, while axis 1 keeps 0x9.
    if (sub == 3) expected[32] &= uint8_t(~0x8);
    EXPECT_EQ(Fill(XYColumnChartDefaults, -3, sub, 40).bytes, expected) << "grid record of axis " << sub;
  }
  // SetPrefsHandle returns the handle it replaces, so this one step restores the earlier
  // preferences and frees the test's block.
  pwml_DisposeHandle(SetPrefsHandle(saved));
  for (int16_t id : {297, 312}) {
    std::vector<uint8_t> expected = xy(id, 0, 8).bytes;
    PutU32LE(expected.data(), GetU32LE(expected.data()) | 0x30);
    EXPECT_EQ(Fill(XYColumnChartDefaults, id, 0, 8).bytes, expected) << id;
  }
  // Type 61: its grid records show nothing and its line options are exactly 4.
  std::vector<uint8_t> grid = xy(-3, 1, 40).bytes;
  PutU32LE(grid.data() + 32, 0);
  EXPECT_EQ(Fill(SurvivalChartDefaults, -3, 1, 40).bytes, grid);
  // Built from zeros, not from the XY line record: type 61 replaces the options word, where type
  // 62 adds bits to it.
  std::vector<uint8_t> options(8, 0);
  options[0] = 4;
  EXPECT_EQ(Fill(SurvivalChartDefaults, 297, 0, 8).bytes, options);
  for (int16_t id : {-2, -11, 999}) {
    EXPECT_EQ(Fill(SurvivalChartDefaults, id, 1, 40).bytes, xy(id, 1, 40).bytes) << id;
    EXPECT_EQ(Fill(SurvivalChartDefaults, id, 1, 40).status, xy(id, 1, 40).status) << id;
    // Type 62 amends the axis record, as checked above, so it is left out of this comparison.
    if (id != -2) {
      EXPECT_EQ(Fill(XYColumnChartDefaults, id, 1, 40).status, xy(id, 1, 40).status) << id;
    }
  }
}

TEST_F(BarFamilyDefaults, AShortBufferTakesOnlyWhatFits) {
  Make();
  // The request covers 8 of these 16 bytes: the flags at byte 4 fit, but the 1.25 that a full
  // record has at byte 8 does not. A write past the length would replace the 0xEE there.
  std::vector<uint8_t> bytes(16, 0xEE);
  ChartRecordRequest r{1, 0, 0, bytes.data(), 8, 0, 0, 0};
  EXPECT_EQ(ColumnChartDefaults(&r), kStatusOK);
  EXPECT_EQ(GetU32LE(bytes.data() + 4), 0x8u);
  EXPECT_EQ(bytes[8], 0xEE) << "nothing past the request's length";
  // A null buffer is answered with kStatusOK even when the length is 216.
  ChartRecordRequest none{-2, 1, 0, nullptr, 216, 0, 0, 0};
  EXPECT_EQ(HorizontalBarChartDefaults(&none), kStatusOK);
}

// ---- declarations ----

class BarFamilyDeclare : public BarFamilyDefaults {
 protected:
  bool Present(int16_t id, int16_t sub, int32_t size) {
    std::vector<uint8_t> b(static_cast<size_t>(size));
    return GetChartRecord(id, sub, 0, b.data(), size) == kStatusOK;
  }
};

// The built-in script is the reference: the records its declare steps name must, record 1 aside,
// be absent before the type's declare operation, and must be present after it. In such a step args
// 0, 1 and 3 are the id, the sub-id and the size.
TEST_F(BarFamilyDeclare, EachTypeDeclaresWhatItsScriptDeclares) {
  const struct {
    int16_t type;
    DeclareType declare;
    bool horizontal;
  } cases[] = {
      {1, HorizontalBarChartDeclare, true},           {2, ColumnChartDeclare, false},
      {17, StackedBarChartDeclare, true},             {18, StackedColumnChartDeclare, false},
      {73, FloatingStackedBarChartDeclare, true},     {72, FloatingStackedColumnChartDeclare, false},
  };
  for (const auto& c : cases) {
    // A new chart for each type keeps the previous round's records from satisfying the checks.
    Make();
    const ChartScriptStep* step = GetBuiltInChartScript(c.type);
    ASSERT_NE(step, nullptr);
    int declared = 0;
    for (const ChartScriptStep* s = step; s->opcode != kScriptEndOpcode; ++s)
      if (s->opcode == kScriptDeclareOpcode) {
        ++declared;
        if (s->args[0] != 1) {
          EXPECT_FALSE(Present(int16_t(s->args[0]), int16_t(s->args[1]), s->args[3]));
        }
      }
    // Guards against a script without declare steps, on which both loops would pass. A declare
    // step added to a script means a new number here.
    EXPECT_EQ(declared, c.horizontal ? 12 : 9) << c.type;
    ASSERT_EQ(c.declare(), kStatusOK) << c.type;
    for (const ChartScriptStep* s = step; s->opcode != kScriptEndOpcode; ++s)
      if (s->opcode == kScriptDeclareOpcode) {
        EXPECT_TRUE(Present(int16_t(s->args[0]), int16_t(s->args[1]), s->args[3]))
            << c.type << ": (" << s->args[0] << ", " << s->args[1] << ")";
      }
    // The walls belong to the horizontal list, the tick marks of axis 1 to the upright one.
    EXPECT_EQ(Present(-73, 1, 36), c.horizontal) << c.type;
    EXPECT_EQ(Present(-6, 3, 40), c.horizontal) << c.type;
    EXPECT_EQ(Present(-6, 1, 40), !c.horizontal) << c.type;
  }
}

// Fails for record (-5, 1) alone and reports success for other requests without writing to their
// buffers.
PWStatus FailingOnAxis1TickMarks(ChartRecordRequest* request) {
  return request->id == -5 && request->sub == 1 ? kStatusChartNoDefault : kStatusOK;
}

TEST_F(BarFamilyDeclare, TheFirstFailingDeclarationEndsTheList) {
  Make();
  // The current chart is of type 3, so the column chart's declarations ask this slot for their
  // defaults.
  SetTypeDefaults(3, FailingOnAxis1TickMarks);
  EXPECT_EQ(ColumnChartDeclare(), kStatusChartNoDefault);
  EXPECT_TRUE(Present(-5, 3, 40)) << "declared before";
  EXPECT_FALSE(Present(-5, 1, 40));
  // The test operation would answer record 72 with kStatusOK, so it leaves the slot before that
  // record is looked up.
  SetTypeDefaults(3, nullptr);
  EXPECT_FALSE(Present(72, 0, 4)) << "never reached";
}

}  // namespace
