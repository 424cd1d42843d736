// The control chart types and the pareto and cumulative frequency types: their defaults, and the
// limit labels beside a control chart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/control_limits.h"
#include "chart/types/frequency_statistics.h"
#include "chart/types/pareto_charts.h"
#include "chart/types/qc_charts.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/chart_text_reader.h"

namespace {

using pwfake::RecordBytes;
using pwtest::AxisBytes;

struct Request {
  std::vector<uint8_t> bytes;
  ChartRecordRequest r{};
  Request(int16_t id, int16_t sub, int32_t size) : bytes(size_t(size), 0) {
    r.id = id;
    r.sub = sub;
    r.buffer = bytes.data();
    r.length = size;
  }
  uint32_t U32(int32_t at) const { return pwbytes::GetU32LE(bytes.data() + at); }
  int16_t I16(int32_t at) const { return pwbytes::GetI16LE(bytes.data() + at); }
  double F64(int32_t at) const { return pwbytes::GetF64LE(bytes.data() + at); }
};

class QCCharts : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type = 57, int16_t points = 4) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.seriesCount = 1;
    chart.pointCount = points;
    chart.values = {std::vector<double>(size_t(points), 1.0)};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    CurrentChart().chartType = type;
    CurrentChart().pointCount = points;
    frame_ = chart.frame;
  }
  // Derived series names: the statistic and the five lines, down column 0 from row 2.
  void Names() {
    const char16_t* names[] = {u"X", u"UCL", u"UWL", u"CL", u"LWL", u"LCL"};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(harness().PutTextCell(2 + i, 0, names[i]), kStatusOK);
    ASSERT_EQ(harness().PutRole(kDerivedNames, 1, 6, 0, 2), kStatusOK);
  }
  void Info(uint32_t flags, uint32_t lowerWarningFlags = 0xF) {
    QCInfo info;
    QCInfoDefaults(&info);
    info.flags = flags;
    const double values[5] = {13.5, 12.75, 11.25, 9.75, 9};
    for (int i = 0; i < 5; ++i) info.lines[i].value = values[i];
    info.lines[kCentreLine].flags |= kLineCentre;
    info.lines[kLowerWarning].flags = lowerWarningFlags;
    ASSERT_EQ(harness().PutRecord(kControlChartRecordId, 0, 0, RecordBytes(kQCInfoSize).Bytes(0, &info, kQCInfoSize)),
              kStatusOK);
  }
  void Axis(double end) {
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = end, .step = 2, .flags = kAxisLabelKind4})),
              kStatusOK);
  }
  // The texts and left edges of the limit labels, in drawing order.
  std::vector<std::pair<std::u16string, int32_t>> Labels() {
    std::vector<std::pair<std::u16string, int32_t>> out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->elementId == kLimitLabelRecordId) out.push_back({pwtest::ReadChartObjectText(list, i).value_or(u"?"), r->geometry.left});
      i = r->next;
    }
    return out;
  }
  LRect frame_{};
  int16_t lastId_ = 0;
};

TEST_F(QCCharts, LimitLabelsNameTheShownLinesAndTheCentreShowsItsValue) {
  Make();
  Names();
  Axis(20);
  Info(kQCLabels, 0xB);  // the lower warning limit's value is not valid
  ASSERT_EQ(MakeQCLimitLabels(0), kStatusOK);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].first, u"UCL");
  EXPECT_EQ(labels[1].first, u"UWL");
  EXPECT_EQ(labels[2].first.substr(0, 3), u"CL=");
  EXPECT_NE(labels[2].first.find(u"11"), std::u16string::npos);
  EXPECT_EQ(labels[3].first, u"LWL") << "the next name, not the hidden line's";
  for (const auto& l : labels) EXPECT_EQ(l.second, frame_.right + 1024);
}

// Counts above their sample sizes give limits of no value: nothing to label, and no label left
// at a coordinate of no value above the plot.
TEST_F(QCCharts, ALimitWithoutAValueHasNoLabel) {
  Make(59);
  Names();
  Axis(20);
  Info(kQCLabels);
  QCInfo info{};
  ASSERT_EQ(GetChartRecord(kControlChartRecordId, 0, 0, &info, kQCInfoSize), kStatusOK);
  info.lines[kLowerControl].value = std::nan("");
  info.lines[kLowerWarning].value = std::nan("");
  ASSERT_EQ(harness().PutRecord(kControlChartRecordId, 0, 0, RecordBytes(kQCInfoSize).Bytes(0, &info, kQCInfoSize)),
            kStatusOK);
  ASSERT_EQ(MakeQCLimitLabels(0), kStatusOK);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].first, u"UCL");
  EXPECT_EQ(labels[2].first.substr(0, 3), u"CL=");
}

TEST_F(QCCharts, LimitLabelsOnlyWithTheirFlagAndValuesWithTheComputedFlag) {
  Make();
  Names();
  Axis(20);
  Info(0);
  ASSERT_EQ(MakeQCLimitLabels(0), kStatusOK);
  EXPECT_TRUE(Labels().empty());
  Make();
  Names();
  Axis(20);
  Info(kQCLabels | kQCComputed);
  ASSERT_EQ(MakeQCLimitLabels(0), kStatusOK);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 5u);
  for (const auto& l : labels) EXPECT_NE(l.first.find(u'='), std::u16string::npos) << "flag 0x8 with 0x2000";
}

TEST_F(QCCharts, TheDefaultLabelFormatFollowsTheAxisMaximum) {
  const struct {
    double end;
    uint16_t word;
  } cases[] = {{123456, 0x0305}, {12.5, 0x0602}, {0, 0x0610}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    Make();
    Axis(c.end);
    Info(kQCLabels);
    ASSERT_EQ(MakeQCLimitLabels(0), kStatusOK);
    uint8_t label[kLimitLabelSize] = {};
    ASSERT_EQ(GetChartRecord(kLimitLabelRecordId, 1, 0, label, kLimitLabelSize), kStatusOK);
    EXPECT_EQ(pwbytes::GetU16LE(label + 6), c.word);
  }
}

TEST_F(QCCharts, DefaultsOfTheControlAndFrequencyTypes) {
  Make(57, 7);
  {
    Request r(1, 0, 80);
    ASSERT_LE(QCChartDefaults59(&r.r), 0);
    EXPECT_EQ(r.I16(0), 59);
    EXPECT_TRUE(r.U32(4) & kChartFlagQCLabels);
    Request xr(1, 0, 80);
    ASSERT_LE(XRChartDefaults(&xr.r), 0);
    EXPECT_EQ(xr.I16(0), kXRChartType);
    EXPECT_TRUE(xr.U32(4) & kChartFlagXRPair);
  }
  {
    Request r(kStatsRecordId, 0, kStatsRecordSize);
    ASSERT_EQ(QCChartDefaults57(&r.r), kStatusOK);
    EXPECT_EQ(r.I16(0), kStatsKindControl);
    EXPECT_EQ(r.I16(2), -1);
    Request q(kControlChartRecordId, 0, kQCInfoDeclaredSize);
    ASSERT_EQ(QCChartDefaults58(&q.r), kStatusOK);
    EXPECT_EQ(q.U32(0), 0x0E00u);
    EXPECT_EQ(q.U32(4), 0x400u);
    const double multiples[5] = {3, 2, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(q.U32(8 + 40 * i), 0xFu) << i;
      EXPECT_EQ(q.F64(16 + 40 * i), multiples[i]) << i;
    }
  }
  {
    const struct {
      TypeDefaults op;
      uint8_t flags;
    } bins[] = {{ParetoChartDefaults, 0xF4}, {CumulativeFrequencyChartDefaults, 0xF0}};
    for (const auto& b : bins) {
      Request r(kBinInfoRecordId, 0, kBinInfoSize);
      ASSERT_EQ(b.op(&r.r), kStatusOK);
      EXPECT_EQ(r.I16(0), 2);
      EXPECT_EQ(r.I16(2), 9);
      EXPECT_EQ(r.bytes[kBinFlagsAt], b.flags);
    }
    // The bin axis of an upright cumulative frequency chart spans the points; the value axis has
    // no id.
    Request bin(kAxisRecordId, 3, 216);
    ASSERT_EQ(CumulativeFrequencyChartDefaults(&bin.r), kStatusOK);
    EXPECT_EQ(bin.U32(32), 0x4060000u);
    EXPECT_EQ(bin.F64(40), 7.0);
    EXPECT_EQ(bin.I16(146), 1);
    Request value(kAxisRecordId, 1, 216);
    ASSERT_EQ(CumulativeFrequencyChartDefaults(&value.r), kStatusOK);
    EXPECT_EQ(value.U32(32), 0x3C04u);
    EXPECT_EQ(value.I16(174), 0);
  }
}

TEST_F(QCCharts, TheCumulativeFrequencyBinAxisShowsLabelsAsTheBinsSay) {
  for (uint8_t binFlags : {uint8_t(0xF4), uint8_t(0xF0)}) {
    SCOPED_TRACE(binFlags);
    Make(kCumulativeFrequencyChartType);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0, .end = 4, .step = 1,
                                                                   .flags = binFlags == 0xF4 ? 0u : kBinAxisLabels})),
              kStatusOK);
    ASSERT_EQ(harness().PutRecord(kBinInfoRecordId, 0, 0, RecordBytes(kBinInfoSize).I16(0, 2).U8(kBinFlagsAt, binFlags)),
              kStatusOK);
    (void)CumulativeFrequencyChartGenerate();
    AxisRecord axis{};
    ASSERT_EQ(GetChartRecord(kAxisRecordId, 3, 0, &axis, sizeof axis), kStatusOK);
    EXPECT_EQ((axis.flags & kBinAxisLabels) != 0, binFlags == 0xF4);
  }
}

// ---- the X-R pair ----

std::string Str(const LRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

TEST(QCPairLayout, WiderThanHighSideBySideElseStacked) {
  // Sub-charts whose bounds add 1000 on every side of their frames.
  const LRect f{0, 0, 10000, 10000};
  const LRect b{-1000, -1000, 11000, 11000};
  const struct {
    const char* name;
    LRect F;
    bool simple;
    LRect n1, n2;
  } cases[] = {
      {"stacked, fitted", {0, 0, 40000, 30000}, false, {1000, 1000, 16440, 29000}, {23560, 1000, 39000, 29000}},
      {"side by side, fitted", {0, 0, 30000, 40000}, false, {1000, 1000, 29000, 16440}, {1000, 23560, 29000, 39000}},
      {"stacked, simple", {0, 0, 40000, 30000}, true, {0, 0, 16440, 10000}, {23560, 0, 40000, 10000}},
      {"side by side, simple", {0, 0, 30000, 40000}, true, {0, 0, 30000, 16440}, {0, 23560, 30000, 40000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LRect n1{}, n2{};
    LayOutQCPair(c.F, f, b, f, b, c.simple, &n1, &n2);
    EXPECT_EQ(Str(n1), Str(c.n1));
    EXPECT_EQ(Str(n2), Str(c.n2));
  }
  // Stacked charts without decorations stand 20 points apart.
  LRect n1{}, n2{};
  LayOutQCPair({0, 0, 40000, 30000}, f, f, f, f, false, &n1, &n2);
  EXPECT_EQ(n2.top - n1.bottom, 5120);
}

TEST(QCPairLayout, AutomaticCategoryLabelsThatOverhangNarrowTheFittedFrame) {
  const LRect f{0, 0, 10000, 10000};
  const LRect b{-1000, -1000, 11000, 11000};
  // Labels 6000 wide on the first and last of four categories (half a category in from each
  // edge): at the side-by-side fit's width 15440 a category has 3860, and each label reaches 70
  // past its room. At the stacked fit's width 28000 a category has 7000: they need no more.
  const QCCategoryLabels wide{4, {{0.125, 6000}, {0.875, 6000}}};
  // Labels within their share never move the frame, though on the frame's edge they reach out.
  const QCCategoryLabels onEdges{4, {{0.0, 3000}, {1.0, 3000}}};
  // Two categories, labels 20000 wide: at width 28000 each reaches 2000 past the room.
  const QCCategoryLabels twoWide{2, {{0.25, 20000}, {0.75, 20000}}};
  const struct {
    const char* name;
    LRect F;
    bool simple;
    const QCCategoryLabels* l1;
    LRect n1, n2;
  } cases[] = {
      {"side by side, both edges in by 70", {0, 0, 30000, 40000}, false, &wide, {1000, 1070, 29000, 16370},
       {1000, 23560, 29000, 39000}},
      {"labels within their share", {0, 0, 30000, 40000}, false, &onEdges, {1000, 1000, 29000, 16440},
       {1000, 23560, 29000, 39000}},
      {"stacked, room enough", {0, 0, 40000, 30000}, false, &wide, {1000, 1000, 16440, 29000},
       {23560, 1000, 39000, 29000}},
      // The second chart takes the first one's narrowed edges, so their plot frames still line up.
      {"stacked, both line up with the narrowed one", {0, 0, 40000, 30000}, false, &twoWide,
       {1000, 3000, 16440, 27000}, {23560, 3000, 39000, 27000}},
      {"the simple split reads no labels", {0, 0, 30000, 40000}, true, &wide, {0, 0, 30000, 16440},
       {0, 23560, 30000, 40000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LRect n1{}, n2{};
    LayOutQCPair(c.F, f, b, f, b, c.simple, &n1, &n2, c.l1, nullptr);
    EXPECT_EQ(Str(n1), Str(c.n1));
    EXPECT_EQ(Str(n2), Str(c.n2));
  }
  // Labels that would close the frame leave the fit's width.
  const QCCategoryLabels huge{4, {{0.125, 400000}}};
  LRect n1{}, n2{};
  LayOutQCPair({0, 0, 30000, 40000}, f, b, f, b, false, &n1, &n2, &huge, nullptr);
  EXPECT_EQ(Str(n1), Str(LRect{1000, 1000, 29000, 16440}));
}

TEST_F(QCCharts, CategoryLabelsAreReadOnlyWhenPlacedAutomaticallyAcross) {
  Make(57);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0.5, .end = 4.5})), kStatusOK);
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  const LRect frame{0, 1000, 10000, 11000};
  struct Object {
    int16_t element, axis;
    LRect bounds;
  };
  // Two category labels, a value label and a category label of the other axis.
  const Object objects[] = {{-43, 3, {10500, 1500, 11000, 3500}},
                            {-44, 1, {0, 0, 500, 900}},
                            {-43, 3, {10500, 8000, 11000, 12000}},
                            {-43, 4, {0, 2000, 500, 3000}}};
  for (const Object& o : objects) {
    const int16_t i = ObjectRecordAlloc(nullptr, list);
    ASSERT_GE(i, 0);
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->kind = 17;
    r->elementId = o.element;
    r->chartId = o.axis;
    r->bounds = o.bounds;
  }
  const auto withMode = [&](int16_t mode) {
    ASSERT_EQ(harness().PutRecord(kAxisLabelInfoRecordId, 3, 0, RecordBytes(40).I16(6, mode)), kStatusOK);
  };
  withMode(5);
  QCCategoryLabels read = ReadQCCategoryLabels(list, frame);
  EXPECT_EQ(read.span, 4.0);
  ASSERT_EQ(read.labels.size(), 2u);
  EXPECT_DOUBLE_EQ(read.labels[0].at, 0.15);
  EXPECT_EQ(read.labels[0].width, 2000);
  EXPECT_DOUBLE_EQ(read.labels[1].at, 0.9);
  EXPECT_EQ(read.labels[1].width, 4000);
  // Labels left as made (mode 1) or placed by a fixed rule are not the fitted layout's concern.
  for (int16_t mode : {1, 4}) {
    withMode(mode);
    EXPECT_TRUE(ReadQCCategoryLabels(list, frame).labels.empty()) << mode;
  }
  // A horizontal chart's categories run down the frame.
  withMode(5);
  pwbytes::PutU32LE(CurrentChart().record1 + 4, pwbytes::GetU32LE(CurrentChart().record1 + 4) | 0x20);
  EXPECT_TRUE(ReadQCCategoryLabels(list, frame).labels.empty());
  pwml_DisposeHandle(list);
}

TEST_F(QCCharts, AChartWithoutTwoSubChartsIsNoPair) {
  Make(kXRChartType);
  EXPECT_EQ(ResizeQCChart(harness().port(), 0), 0);
}

}  // namespace
