#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_type_tables.h"
#include "chart/contour/contour_charts.h"
#include "chart/contour/contour_lines.h"
#include "chart/legend.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {
namespace {

using namespace pwbytes;

struct Shown {
  uint16_t kind;
  int16_t id, sub;
  LRect geometry;
  std::u16string text;
};

class ContourCharts : public ContourTest {
 protected:
  struct HarnessLevel {
    double value;
    bool major = true;
  };
  void Chart(int16_t type, const std::vector<std::vector<double>>& values, uint32_t flags = 0,
             const std::vector<HarnessLevel>& levels = {}) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = type;
    c.flags = flags;
    c.frame = LRect{0, 0, 25600, 25600};
    c.seriesCount = int16_t(values.size());
    c.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    c.values = values;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
    AxisScale(3, 1, 3, 12800, -12800);
    AxisScale(1, 1, 3, -12800, 38400);
    AxisScale(5, 0, 10, 1, 0);
    if (!levels.empty()) {
      std::vector<pwfake::HarnessTick> ticks;
      for (const HarnessLevel& l : levels) ticks.push_back({l.value, l.major});
      ASSERT_EQ(harness().PutTickList(kContourLevelAxis, ticks), kStatusOK);
    }
  }
  void AxisScale(int16_t axis, double minimum, double maximum, double scale, double offset, uint32_t flags = 0) {
    pwfake::RecordBytes r(216);
    r.U32(32, flags).F64(40, maximum).F64(56, minimum).F64(120, scale).F64(136, offset);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, r), kStatusOK);
  }
  std::vector<Shown> Objects() {
    std::vector<Shown> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      Shown m{r->kind, r->elementId, r->chartId, r->geometry, {}};
      if (r->kind == kKindChartText) {
        if (Handle text = GetObjectTextMetrics(r)) {
          char16_t buffer[64] = {};
          GetTextString(text, buffer, 64);
          m.text = buffer;
          pwml_DisposeHandle(text);
        }
      }
      out.push_back(m);
      i = ObjectRecordAt(list, i)->next;
    }
    return out;
  }
  std::vector<Shown> WithId(int16_t id) {
    std::vector<Shown> out;
    for (const Shown& o : Objects())
      if (o.id == id) out.push_back(o);
    return out;
  }
  LegendRecord Stored() {
    LegendRecord r{};
    EXPECT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &r, sizeof r), kStatusOK);
    return r;
  }
};

const std::vector<std::vector<double>> kHill = {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}};

TEST_F(ContourCharts, TooLittleDataOrAnUnknownVariantOrNoLevelsMakeNothing) {
  struct Case {
    int16_t type, variant;
    std::vector<std::vector<double>> values;
    bool levels;
    PWStatus status;
  };
  const std::vector<Case> cases = {
      {33, kContourLinesVariant, {{0, 1, 2}}, true, kStatusTooFewContourData},
      {36, kFilledContourVariant, {{0}, {1}}, true, kStatusTooFewContourData},
      {24, kXYZContourLinesVariant, {{0, 1}, {0, 1}, {0, 1}}, true, kStatusTooFewContourData},
      {33, 3, kHill, true, kStatusBadContourVariant},
      {33, kContourLinesVariant, kHill, false, kStatusNotFound},
  };
  for (const Case& c : cases) {
    Chart(c.type, c.values, 0, c.levels ? std::vector<HarnessLevel>{{1}} : std::vector<HarnessLevel>{});
    EXPECT_EQ(DrawContourChart(c.variant), c.status) << c.type << " " << c.variant;
    EXPECT_TRUE(Objects().empty()) << c.type << " " << c.variant;
  }
}

TEST_F(ContourCharts, TheFourTypesSitInTheirSlots) {
  for (int16_t type : {33, 36, 24, 32}) {
    EXPECT_NE(GetTypeDraw(type), nullptr) << type;
    EXPECT_EQ(GetTypeDeclare(type), &DeclareContourRecords) << type;
  }
  EXPECT_EQ(GetTypeDefaults(33), &ContourLineDefaults);
  EXPECT_EQ(GetTypeDefaults(36), &FilledContourDefaults);
  EXPECT_EQ(GetTypeDefaults(24), &XYZContourLineDefaults);
  EXPECT_EQ(GetTypeDefaults(32), &XYZFilledContourDefaults);
}

PWStatus Ask(TypeDefaults op, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.buffer = buffer;
  request.length = length;
  return op(&request);
}

TEST_F(ContourCharts, ChartRecordOptionsAndLevelAxisDefaults) {
  Chart(36, kHill);
  struct Case {
    TypeDefaults op;
    int16_t type;
    uint32_t flags;
    double levelStep;  // the Z axis's major step; two minor divisions make the levels
  };
  const Case cases[] = {{ContourLineDefaults, 33, 0x2008, 1.0},
                        {FilledContourDefaults, 36, 0x8, 1.0},
                        {XYZContourLineDefaults, 24, 0x12198, 2.0},
                        {XYZFilledContourDefaults, 32, 0x10188, 2.0}};
  for (const Case& c : cases) {
    uint8_t r1[80];
    ASSERT_EQ(Ask(c.op, 1, 0, r1, sizeof r1), kStatusOK);
    EXPECT_EQ(GetI16LE(r1), c.type);
    EXPECT_EQ(GetU32LE(r1 + 4), c.flags) << c.type;
    uint8_t options[72];
    ASSERT_EQ(Ask(c.op, 127, 0, options, sizeof options), kStatusOK);
    EXPECT_EQ(GetU32LE(options), 0x5u) << c.type;
    EXPECT_EQ(GetF64LE(options + 24), 4.0);
    EXPECT_EQ(GetI16LE(options + 50), 768);
    EXPECT_EQ(GetF64LE(options + 56), 0.125);
    uint8_t axis[216];
    ASSERT_EQ(Ask(c.op, kAxisRecordId, 5, axis, sizeof axis), kStatusOK);
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, endValue)), 10.0) << c.type;
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, startValue)), 0.0);
    EXPECT_EQ(GetF64LE(axis + offsetof(AxisRecord, majorStep)), c.levelStep) << c.type;
    EXPECT_EQ(GetI16LE(axis + offsetof(AxisRecord, minorCount)), 2);
    EXPECT_EQ(GetI16LE(axis + offsetof(AxisRecord, inUse)), 1);
  }
  // The grid types' X axis counts the series, the Y axis the points from the top down.
  uint8_t axis[216];
  ASSERT_EQ(Ask(ContourLineDefaults, kAxisRecordId, 3, axis, sizeof axis), kStatusOK);
  EXPECT_EQ(GetU32LE(axis + 32), 0x860018u);
  EXPECT_EQ(GetF64LE(axis + 40), 3.0);
  ASSERT_EQ(Ask(ContourLineDefaults, kAxisRecordId, 1, axis, sizeof axis), kStatusOK);
  EXPECT_EQ(GetU32LE(axis + 32), 0x8E0010u);
  EXPECT_EQ(GetF64LE(axis + 40), 1.0);
  EXPECT_EQ(GetF64LE(axis + 56), 3.0);
  // The line widths of the major and minor lines, and an id no contour operation knows.
  uint8_t line[32];
  ASSERT_EQ(Ask(ContourLineDefaults, 122, 1, line, sizeof line), kStatusOK);
  EXPECT_EQ(GetI16LE(line + 6), 256);
  ASSERT_EQ(Ask(XYZContourLineDefaults, -123, 1, line, sizeof line), kStatusOK);
  EXPECT_EQ(GetI16LE(line + 6), 128);
  uint8_t ramp[32];
  ASSERT_EQ(Ask(XYZFilledContourDefaults, 232, 0, ramp, sizeof ramp), kStatusOK);
  EXPECT_EQ(GetI16LE(ramp + 4), 1);
  EXPECT_EQ(GetI16LE(ramp + 28), 1);
}

TEST_F(ContourCharts, ContoursOnlyMakesNoBackgroundOrFrameParts) {
  Chart(36, kHill, kChartFlagContoursOnly | 0x8, {{0.5}, {1}, {1.5}});
  ASSERT_EQ(DrawContourChart(kFilledContourVariant), kStatusOK);
  const std::vector<Shown> made = Objects();
  ASSERT_FALSE(made.empty());
  for (const Shown& o : made) EXPECT_EQ(o.id, -68) << o.kind;
  std::vector<uint8_t> copy(3 * 16 + 8);
  EXPECT_EQ(GetChartRecord(kLevelListCopyId, 5, 0, copy.data(), int32_t(copy.size())), kStatusOK);
  EXPECT_EQ(GetU16LE(copy.data()), 3);
  EXPECT_EQ(GetF64LE(copy.data() + 8 + 16), 1.0);
}

TEST_F(ContourCharts, AFilledChartDrawsItsBandsBeforeTheFrameParts) {
  Chart(36, kHill, 0x8, {{0.5}, {1}, {1.5}});
  ASSERT_EQ(DrawContourChart(kFilledContourVariant), kStatusOK);
  const std::vector<Shown> made = Objects();
  size_t lastBand = 0, firstOther = made.size();
  for (size_t k = 0; k < made.size(); ++k) {
    if (made[k].id == -68) lastBand = k;
    else if (k > 0 && firstOther == made.size()) firstOther = k;
  }
  EXPECT_LT(lastBand, firstOther) << "the background first, then the bands, then the frame parts";
}

TEST_F(ContourCharts, AnXYZChartKeepsItsMeshUntilTheChangeSetAsksForANewOne) {
  Scatter({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 8}});
  CurrentChart().chartType = 32;
  AxisScale(3, 0, 10, 2560, 0);
  AxisScale(1, 0, 10, -2560, 25600);
  Levels({2, 4, 6});
  size_t before = 0;
  auto draw = [&] {
    EXPECT_EQ(DrawContourChart(kXYZFilledContourVariant), kStatusOK);
    const size_t now = WithId(-68).size(), made = now - before;
    before = now;
    return made;
  };
  const size_t first = draw();
  ASSERT_GT(first, 1u);
  uint8_t cached[512] = {};
  EXPECT_EQ(GetChartRecord(kMeshCacheControlKey, 0, 0, cached, sizeof cached), kStatusOK) << "the mesh is cached";
  // The peak flattened behind the engine's back: the cached mesh still has it.
  ASSERT_EQ(harness().PutNumberCell(3, 5, 0.0), kStatusOK);
  EXPECT_EQ(draw(), first);
  MarkChangeSetRebuildsAll();
  EXPECT_EQ(draw(), 1u) << "a flat field is one band";
}

}  // namespace
}  // namespace pwcontour_test
