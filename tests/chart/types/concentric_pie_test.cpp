// The concentric pie: the rings from the last series outermost inwards, the slice labels of the
// outer ring or of every ring, and the series names beside the disc on their leader lines.
#include "chart/types/concentric_pie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/types/pie_chart.h"
#include "chart/types/pie_labels.h"
#include "objects/kinds/arc_shape.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// The fields of an object record these tests compare. sub is its chartId, the point or series
// number, and subsub its chartPart, the ring. Radius and angles are 0 for objects that are not
// arcs.
struct Made {
  uint16_t kind;
  int16_t part, sub, subsub;
  LRect geometry, bounds;
  int32_t radius, start, end;
};

class ConcentricPie : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  void Make(uint32_t flags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kConcentricPieType;
    chart.flags = flags;
    chart.frame = {0, 0, 51200, 51200};
    chart.seriesCount = 2;
    chart.pointCount = 3;
    // Series 1 adds up to 4 and series 2 to 9. The unequal shares give the two rings different
    // angles, so a ring drawn from the wrong series is noticed.
    chart.values = {{1, 1, 2}, {3, 2, 4}};
    chart.categories = {u"Jan", u"Feb", u"Mar"};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(kConcentricPieType, DefaultConcentricPieRecord);
    // The name range and its texts have to be in place before Gather runs. They supply S1 and S2,
    // which the ring names need.
    ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, 2, 0}}}), kStatusOK);
    harness().sheet().PutText(1, 0, u"S1");
    harness().sheet().PutText(2, 0, u"S2");
    ASSERT_EQ(harness().Gather(), kStatusOK);
  }
  void RingNames(int16_t position) {
    // Reads the record, changes one field and writes it back, so the other options stay as they
    // are. It acts on the current chart and therefore has to follow Make and come before the chart
    // is generated.
    PieOptions options{};
    ASSERT_LE(GetChartRecord(kPieOptionsRecordId, 0, 0, &options, sizeof options), kStatusOK);
    options.ringNameLabelPosition = position;
    ASSERT_EQ(harness().PutRecord(kPieOptionsRecordId, 0, 0, RecordBytes(kPieOptionsSize).Bytes(0, &options, kPieOptionsSize)),
              kStatusOK);
  }
  void LabelPosition(int8_t position) {
    uint8_t options[kLabelRecordSize] = {};
    ASSERT_LE(GetChartRecord(kPieLabelOptionsRecordId, 0, 0, options, sizeof options), kStatusOK);
    // The label position is the signed byte at offset 32 of the label record, and the rest of the
    // record is written back unchanged.
    options[32] = uint8_t(position);
    ASSERT_EQ(harness().PutRecord(kPieLabelOptionsRecordId, 0, 0, RecordBytes(kLabelRecordSize).Bytes(0, options, kLabelRecordSize)),
              kStatusOK);
  }
  // Follows the object list from head to next until a negative index, so the result is in list
  // order. The tests rely on that order for which ring or name comes first.
  std::vector<Made> Objects(int16_t part) {
    std::vector<Made> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      if (r.elementId != part) continue;
      // The arc readers are called only for arcs, as other kinds have no radius or angles to read.
      const bool arc = r.kind == kKindArc;
      out.push_back({r.kind, r.elementId, r.chartId, r.chartPart, r.geometry, r.bounds,
                     arc ? ArcHorizontalRadius(&r) : 0, arc ? ArcStartAngle(&r) : 0, arc ? ArcEndAngle(&r) : 0});
    }
    return out;
  }
  int16_t lastId_ = 0;
};

TEST_F(ConcentricPie, TheLastSeriesIsTheOuterRingAndIsMadeFirst) {
  Make();
  ASSERT_EQ(GetTypeDraw(kConcentricPieType), &GenerateConcentricPieChart);
  ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
  const std::vector<Made> wedges = Objects(-33);
  ASSERT_EQ(wedges.size(), 6u);
  // Angles count 256 to the degree, so a full turn is 92160. In the outer ring 3 of 9 ends at
  // 30720 and 5 of 9 at 51200; in the inner one 1 of 4 ends at 23040. The 51200 frame gives an
  // outer radius of 25600, and two rings share it equally.
  struct Wedge {
    int16_t point, ring;
    int32_t radius, start, end;
  } expected[] = {{1, 2, 25600, 0, 30720},     {2, 2, 25600, 30720, 51200}, {3, 2, 25600, 51200, 92160},
                  {1, 1, 12800, 0, 23040},     {2, 1, 12800, 23040, 46080}, {3, 1, 12800, 46080, 92160}};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(wedges[i].kind, kKindArc);
    EXPECT_EQ(wedges[i].sub, expected[i].point);
    EXPECT_EQ(wedges[i].subsub, expected[i].ring);
    EXPECT_EQ(wedges[i].radius, expected[i].radius);
    EXPECT_EQ(wedges[i].start, expected[i].start);
    EXPECT_EQ(wedges[i].end, expected[i].end);
  }
}

TEST_F(ConcentricPie, RingNamesStandBesideTheDiscOnLeaderLinesFromTheCentre) {
  Make();
  ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
  // Position 2 by default: right of the disc, below the centre line.
  const std::vector<Made> names = Objects(-kRingNameRecordId), lines = Objects(-kRingLeaderRecordId);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  // Each line runs two thirds of the way out through its own ring of 12800: 25600 + 8533 for
  // series 1, the inner ring, and 25600 + 21333 for series 2.
  const int32_t ys[] = {34133, 46933};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(names[s].kind, kKindChartText);
    EXPECT_EQ(names[s].sub, s + 1);
    EXPECT_EQ(names[s].geometry.left, 51712);
    EXPECT_EQ(lines[s].kind, kKindLine);
    EXPECT_EQ(lines[s].sub, s + 1);
    EXPECT_EQ(lines[s].geometry.top, ys[s]);
    EXPECT_EQ(lines[s].geometry.bottom, ys[s]);
    EXPECT_EQ(lines[s].geometry.left, 25600);
    // 512 and half the 1-point line short of the text.
    EXPECT_EQ(lines[s].geometry.right, 51712 - 512 - 128);
    const int32_t height = names[s].geometry.bottom - names[s].geometry.top;
    // The text is placed so that its leader line meets it at four tenths of its height, cut to a
    // whole number.
    EXPECT_EQ(names[s].geometry.top, int32_t(ys[s] - 0.4 * height));
  }
  Handle list = CurrentChart().objectList;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->elementId == -kRingNameRecordId) {
      EXPECT_EQ(ObjectRecordAt(list, i)->attributes[kLabelJustificationAt], 1) << "left-aligned";
    }

  // Position 0 draws no names, and 2 is the default covered above. The others choose the side of
  // the disc and whether the names lie above or below its centre at 25600. On the right the text
  // starts 512 beyond the frame, on the left it ends 512 before it.
  struct Case {
    int16_t position;
    size_t count;
    bool right, above;
  } cases[] = {{0, 0, false, false}, {1, 2, true, true}, {3, 2, false, false}, {4, 2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Make();
    RingNames(c.position);
    ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
    const std::vector<Made> made = Objects(-kRingNameRecordId), leaders = Objects(-kRingLeaderRecordId);
    ASSERT_EQ(made.size(), c.count);
    if (!c.count) continue;
    EXPECT_EQ(c.right, made[0].geometry.left == 51712);
    if (!c.right) { EXPECT_EQ(made[0].geometry.right, -512); }
    EXPECT_EQ(c.above, leaders[1].geometry.top < 25600);
  }
}

// A ring name takes the text format its record keeps, as every label record keeps it, at the
// record's start: font, size, face, colour, shadow and locale as the defaults made them (read from
// byte 20 the font was the locale and the size 0).
TEST_F(ConcentricPie, RingNamesAreWrittenInTheTextFormatOfTheirRecord) {
  Make();
  uint8_t record[kRingNameRecordSize] = {};
  // Only the record of series 1 is read, yet both names are compared with it, so the test holds
  // while the two series have the same default format.
  ASSERT_LE(GetChartRecord(-kRingNameRecordId, 1, 0, record, sizeof record), kStatusOK);
  ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
  Handle list = CurrentChart().objectList;
  int named = 0;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord& r = *ObjectRecordAt(list, i);
    if (r.elementId != -kRingNameRecordId) continue;
    ++named;
    const TextStyle* style = reinterpret_cast<const TextStyle*>(r.attributes);
    EXPECT_EQ(style->font, pwbytes::GetI16LE(record + 0));
    EXPECT_EQ(style->size, int8_t(record[2]));
    EXPECT_EQ(style->face, record[3]);
    EXPECT_EQ(style->color, record[5]);
    EXPECT_EQ(style->textShadowOn, record[19]);
    EXPECT_EQ(style->locale, pwbytes::GetU32LE(record + 20));
  }
  // Makes sure the loop really met both names; with none in the list it would have compared
  // nothing.
  EXPECT_EQ(named, 2);
}

TEST_F(ConcentricPie, OutsideLabelsGoToTheOuterRingCentredOnesToEveryRing) {
  struct Case {
    int8_t position;
    std::vector<int16_t> rings;
  } cases[] = {{kPieLabelsOutside, {2, 2, 2}}, {kPieLabelsCentred, {1, 1, 1, 2, 2, 2}}};
  // Centred labels come ring 1 first, whereas the wedges are made from ring 2 inwards. The
  // expected vectors fix both the rings and their order.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    Make();
    LabelPosition(c.position);
    ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
    std::vector<int16_t> rings;
    for (const Made& m : Objects(-kPieSliceLabelRecordId)) rings.push_back(m.subsub);
    EXPECT_EQ(rings, c.rings);
  }
  // Without frame parts neither labels nor ring names.
  Make(kChartFlagNoFrameParts);
  ASSERT_EQ(GenerateConcentricPieChart(), kStatusOK);
  EXPECT_TRUE(Objects(-kPieSliceLabelRecordId).empty());
  EXPECT_TRUE(Objects(-kRingNameRecordId).empty());
  // The flag removes only the texts, and all six wedges are still made.
  EXPECT_EQ(Objects(-33).size(), 6u);
}

}  // namespace
