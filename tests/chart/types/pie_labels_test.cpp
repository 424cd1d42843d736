// The slice labels of the pie family: which slices get one, the anchor outside the rim or inside
// the slice (with and without a hole), the element kind by the anchor's side of the centre, the
// centred label's rectangle, and the drag of a label.
#include "chart/types/pie_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/chart_element_services.h"
#include "chart/part_overrides.h"
#include "chart/types/pie_chart.h"
#include "objects/chart_elements.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"


namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

constexpr double kPi = 3.14159265358979323846;

// A slice label as found in the object list. The index is its place in that list, which the drag
// tests need to fetch the whole record again; ring comes from chartPart and is 0 on a plain pie.
struct Label {
  int16_t index;
  uint16_t kind;
  int16_t point, ring;
  LRect bounds;
};

class PieLabels : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  // Makes a chart under a new id, so records put for an earlier chart of the same test need
  // putting again. The point count is taken from the first series, so values must hold at least
  // one. With gather false the caller goes on without gathered data.
  void Make(std::vector<std::vector<double>> values = {{1, 1, 2}},
            std::vector<std::u16string> categories = {u"Jan", u"Feb", u"Mar"}, int16_t type = kPieChartType,
            bool gather = true) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.frame = {0, 0, 51200, 51200};
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values[0].size());
    chart.values = values;
    chart.categories = categories;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(type, DefaultPieRecord);
    if (gather) { ASSERT_EQ(harness().Gather(), kStatusOK); }
  }
  // Record 77 as its defaults give it, with another position.
  void Position(int8_t position, uint8_t content = 3) {
    uint8_t options[kLabelRecordSize] = {};
    // The whole record is read first so that only two bytes differ from what the chart would use
    // anyway. ASSERT_LE also accepts a status below kStatusOK; reads of a record that a test has
    // already changed ask for kStatusOK exactly.
    ASSERT_LE(GetChartRecord(kPieLabelOptionsRecordId, 0, 0, options, sizeof options), kStatusOK);
    options[32] = uint8_t(position);
    options[33] = content;
    ASSERT_EQ(harness().PutRecord(kPieLabelOptionsRecordId, 0, 0, RecordBytes(kLabelRecordSize).Bytes(0, options, kLabelRecordSize)),
              kStatusOK);
  }
  // This replaces the whole options record, so the hole flag is the only option set. The
  // percentage is a double at byte 16.
  void Hole(double percent) {
    ASSERT_EQ(harness().PutRecord(kPieOptionsRecordId, 0, 0,
                                  RecordBytes(kPieOptionsSize).I16(12, int16_t(kPieOptionHole)).F64(16, percent)),
              kStatusOK);
  }
  void PullOut(int16_t point, int32_t distance) {
    uint8_t face[kPieSliceRecordSize] = {};
    ASSERT_LE(GetChartRecord(-33, point, 0, face, sizeof face), kStatusOK);
    // The first 40 bytes are carried over from the slice's current record and the distance follows
    // them as a 32-bit number at byte 40.
    ASSERT_EQ(harness().PutRecord(-33, point, 0, RecordBytes(kPieSliceRecordSize).Bytes(0, face, 40).I32(40, distance)),
              kStatusOK);
  }
  std::vector<Label> Labels() {
    std::vector<Label> out;
    Handle list = CurrentChart().objectList;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      // The label's elementId is the negated record id. Hidden texts do not carry it, so this
      // helper does not find them.
      if (r.elementId == -kPieSliceLabelRecordId) out.push_back({i, r.kind, r.chartId, r.chartPart, r.bounds});
      i = r.next;
    }
    return out;
  }
  int16_t lastId_ = 0;
};

TEST(PieLabelAnchor, OutsideTheRimOrInsideTheSlice) {
  // Angles run clockwise from twelve o'clock in radians, so v is 25600 - r * cos(mid) and h is
  // 25600 + r * sin(mid). Outside, r is 25600 + 2000 = 27600: at a quarter of pi that gives 19516
  // each way and the anchor (6083, 45116), fractions dropped.
  struct Case {
    const char* what;
    int8_t position;
    bool hole;
    double holeSize;
    // Inside, the anchor is the middle of the series' ring. Two rings without a hole are 12800
    // wide each, so their middles are 6400 and 19200 from the centre, which gives h 32000 and
    // 44800 at three o'clock. Series 3 of two rings is held at the second. Position 0 takes the
    // inside anchor just as position 2 does.
    int16_t series, rings;
    double mid;
    int32_t pullOut;
    LPoint anchor;
  } cases[] = {
      {"outside, first slice", 3, false, 0, 1, 1, kPi / 4, 0, {6083, 45116}},
      {"outside, second slice", 3, false, 0, 1, 1, 3 * kPi / 4, 0, {45116, 45116}},
      {"outside, third slice", 3, false, 0, 1, 1, 3 * kPi / 2, 0, {25600, -2000}},
      {"a pull-out moves it out as far", 3, false, 0, 1, 1, 3 * kPi / 2, 2560, {25600, -4560}},
      {"inside a pie of one ring: half the radius", 2, false, 0, 1, 1, 0, 0, {12800, 25600}},
      {"a 50 % hole and one ring: three quarters", 2, true, 50, 1, 1, 0, 0, {6400, 25600}},
      {"the inner of two rings", 2, false, 0, 1, 2, kPi / 2, 0, {25600, 32000}},
      {"the outer of two rings", 0, false, 0, 2, 2, kPi / 2, 0, {25600, 44800}},
      {"a series past the rings stays on the outer", 2, false, 0, 3, 2, kPi / 2, 0, {25600, 44800}},
      {"the inner anchor takes the half width both ways", 2, false, 0, 1, 1, kPi, 0, {38400, 25600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PieLabelGeometry g;
    g.halfWidth = g.halfHeight = 25600;
    g.centreV = g.centreH = 25600;
    g.position = c.position;
    g.distance = 2000;
    g.hole = c.hole;
    g.holeSize = c.holeSize;
    g.series = c.series;
    g.ringCount = c.rings;
    const LPoint a = ComputePieLabelAnchor(g, c.mid, c.pullOut);
    EXPECT_EQ(a.v, c.anchor.v);
    EXPECT_EQ(a.h, c.anchor.h);
  }
  // On a wide frame the outside radius follows the frame both ways, the inner one the width only.
  PieLabelGeometry wide;
  wide.halfWidth = 51200;
  wide.halfHeight = 25600;
  wide.centreV = 25600;
  wide.centreH = 51200;
  wide.distance = 0;
  // Straight down, the outside radius is the half height: 25600 + 25600 = 51200.
  EXPECT_EQ(ComputePieLabelAnchor(wide, kPi, 0).v, 51200);
  wide.position = 2;
  // The inside radius is half of the half width, 25600, so v is again 51200. Half of the half
  // height would have given 38400.
  EXPECT_EQ(ComputePieLabelAnchor(wide, kPi, 0).v, 51200);
}

TEST(PieLabelElementKinds, ByTheAnchorsSideOfTheCentre) {
  // The kinds name a side of the centre: 0 above, 1 left, 2 below, 3 right. Orientations 1 and 3
  // look at left and right first, so (6083, 45116), which is both above and to the right, gives 3.
  // Orientations 2 and 4 look at above and below first, so (0, 0) gives 0 and not 1. An anchor
  // exactly on the centre has no side.
  struct Case {
    int16_t orientation;
    LPoint anchor;
    int16_t kind;
  } cases[] = {
      {1, {6083, 45116}, 3},  {1, {45116, 45116}, 3}, {1, {25600, -2000}, 1}, {1, {0, 25600}, 0},
      {1, {51200, 25600}, 2}, {1, {25600, 25600}, kElementNoDirection},      {3, {0, 0}, 1},
      {2, {0, 0}, 0},         {2, {25600, 0}, 1},     {2, {51200, 0}, 2},     {4, {0, 51200}, 0},
      {4, {25600, 51200}, 3}, {4, {51200, 51200}, 2}, {2, {25600, 25600}, kElementNoDirection},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PieLabelElementKind(c.orientation, c.anchor, 25600, 25600), c.kind)
        << c.orientation << " (" << c.anchor.v << "," << c.anchor.h << ")";
}

TEST_F(PieLabels, OutsideLabelsStandBeyondTheRimOnTheirSlicesMidLines) {
  Make();
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Label> labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  // The values 1, 1, 2 put the middles of the slices at 45, 135 and 270 degrees, the same three
  // outside anchors as in the first rows of the anchor table.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i].kind, kKindChartText);
    EXPECT_EQ(labels[i].point, int16_t(i + 1));
    EXPECT_EQ(labels[i].ring, 0);
  }
  // Placed outside the end of the element kinds 3, 3 and 1 at the anchors.
  const auto middleV = [](const LRect& r) { return (r.top + r.bottom) / 2; };
  // A label to the right starts kLabelMargin beyond its anchor and one to the left ends
  // kLabelMargin before it, so the text grows away from the pie. Across that direction it is
  // centred, and the tolerance of 1 covers the halving of an odd height.
  EXPECT_EQ(labels[0].bounds.left, 45116 + kLabelMargin);
  EXPECT_NEAR(middleV(labels[0].bounds), 6083, 1);
  EXPECT_EQ(labels[1].bounds.left, 45116 + kLabelMargin);
  EXPECT_NEAR(middleV(labels[1].bounds), 45116, 1);
  EXPECT_EQ(labels[2].bounds.right, -2000 - kLabelMargin);
  EXPECT_NEAR(middleV(labels[2].bounds), 25600, 1);

  // A pulled-out slice's label moves out with it; the others stay.
  Make();
  // The pull-out has to be stored after Make, which starts a new chart, and before the build that
  // reads it.
  PullOut(3, 2560);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Label> pulled = Labels();
  ASSERT_EQ(pulled.size(), 3u);
  EXPECT_EQ(pulled[2].bounds.right, labels[2].bounds.right - 2560);
  EXPECT_EQ(pulled[0].bounds.left, labels[0].bounds.left);
}

TEST_F(PieLabels, AnEmptyTextSkipsItsSliceAndTheLaterLabelsKeepToTheirOwn) {
  Make();
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // The full set serves as the reference: the third label has to land on the same rectangle when
  // the second is missing, so its text and anchor are found by slice and not by how many labels
  // were made.
  const std::vector<Label> all = Labels();
  Make({{1, 1, 2}}, {u"Jan", u"", u"Mar"});
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Label> labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].point, 1);
  EXPECT_EQ(labels[1].point, 3);
  EXPECT_EQ(labels[1].bounds.right, all[2].bounds.right);
  EXPECT_EQ(labels[1].bounds.top, all[2].bounds.top);
}

TEST_F(PieLabels, PositionsOneTwoAndTwenty) {
  Make();
  Position(kPieLabelsNone);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  EXPECT_TRUE(Labels().empty()) << "position 1 makes none";

  // Centred on the inner anchor of a doughnut with a 50 % hole: 19200 from the centre.
  Make();
  Position(kPieLabelsCentred);
  // The hole reaches 12800 and the rim 25600, so the middle of the ring is 19200. The third
  // slice's middle is at 270 degrees, which puts the centre of its label at h 6400.
  Hole(50);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  std::vector<Label> labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  const LRect& b = labels[2].bounds;  // the slice from half past to the full turn: mid line left
  EXPECT_NEAR((b.top + b.bottom) / 2, 25600, 1);
  EXPECT_NEAR((b.left + b.right) / 2, 25600 - 19200, 1);

  Make();
  Position(kPieLabelsHidden);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // Hidden texts keep their own record id field, their index less one, through the tagging.
  Handle list = CurrentChart().objectList;
  int hidden = 0;
  // The list is walked directly since Labels() selects by elementId, which these texts do not
  // share.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->kind != kKindHiddenChartText) continue;
    ++hidden;
    EXPECT_EQ(r->elementId, i - 1);
    // The counter has already been raised, so the first hidden text must belong to slice 1 and the
    // next ones to 2 and 3.
    EXPECT_EQ(r->chartId, hidden);
  }
  EXPECT_EQ(hidden, 3);
}

TEST_F(PieLabels, TheSeriesFromTheContextsFirstOrEveryRingOfACentredConcentricPie) {
  struct Case {
    int8_t position;
    std::vector<int16_t> rings;  // of the labels, in order
  } cases[] = {{kPieLabelsOutside, {2, 2, 2}}, {kPieLabelsCentred, {1, 1, 1, 2, 2, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    // The two series make two rings, and three points each give three labels a ring.
    Make({{1, 1, 2}, {3, 2, 4}}, {}, kConcentricPieType, false);
    Position(c.position, 1);  // the values as the texts, which need no gathered categories
    // The outer ring alone, as a concentric pie's build hands it.
    PieBuildContext context;
    context.frame = {0, 0, 51200, 51200};
    // Outside labels start at the context's first series, here 2, and so stay on the outer ring.
    // Centred ones ignore that start and cover ring 1 as well, which gives six labels.
    context.firstSeries = context.lastSeries = 2;
    context.ringCount = 2;
    ASSERT_EQ(MakePieLabels(&context), kStatusOK);
    std::vector<int16_t> rings;
    for (const Label& l : Labels()) rings.push_back(l.ring);
    EXPECT_EQ(rings, c.rings);
  }
}

TEST_F(PieLabels, TheLabelsOffsetMovesIt) {
  Make();
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // A copy is kept, because the second Make and build below replace the chart it came from.
  const LRect before = Labels()[0].bounds;
  uint8_t record[kLabelRecordSize] = {};
  ASSERT_LE(GetChartRecord(-kPieSliceLabelRecordId, 1, 0, record, sizeof record), kStatusOK);
  PutU32LE(record + kPieLabelOffsetHAt, 1000);
  // The cast stores the negative number in two's complement, which the signed read of the field
  // gives back as -500.
  PutU32LE(record + kPieLabelOffsetVAt, uint32_t(-500));
  Make();
  ASSERT_EQ(harness().PutRecord(-kPieSliceLabelRecordId, 1, 0, RecordBytes(kLabelRecordSize).Bytes(0, record, kLabelRecordSize)),
            kStatusOK);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const LRect after = Labels()[0].bounds;
  EXPECT_EQ(after.left, before.left + 1000);
  EXPECT_EQ(after.top, before.top - 500);
}

TEST_F(PieLabels, MovingALabelAddsToItsRecordOrItsPartOffset) {
  Make();
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const Label label = Labels()[1];
  // The record is copied out of the list, so the moves below work on the label as it was built,
  // whatever happens to the list meanwhile.
  const ObjectRecord object = *ObjectRecordAt(CurrentChart().objectList, label.index);
  // The move is given as dv, then dh, while the record has separate fields for h and v. Two moves
  // of 300 and -700 must add up to v 600 and h -1400; a move that replaced the offset would leave
  // 300 and -700.
  ASSERT_EQ(MovePieLabelBy(&object, &object, 300, -700, 0), kStatusOK);
  ASSERT_EQ(MovePieLabelBy(&object, &object, 300, -700, 0), kStatusOK);
  uint8_t record[kLabelRecordSize] = {};
  ASSERT_EQ(GetChartRecord(-kPieSliceLabelRecordId, 2, 0, record, sizeof record), kStatusOK);
  EXPECT_EQ(GetI32LE(record + kPieLabelOffsetHAt), -1400);
  EXPECT_EQ(GetI32LE(record + kPieLabelOffsetVAt), 600);

  // A plain pie's labels are keyed without a ring, which no part offset takes: its status.
  EXPECT_EQ(MovePieLabelBy(&object, &object, 100, 200, 1), kStatusBadSize);

  // The element drag of the chart objects hands its move (dh, dv) on to the label's record.
  const ChartElementServices* kept = GetChartElementServices();
  // The real services are installed for this one call, and the earlier ones are put back before
  // the next ASSERT, which would leave the test at once on failure and skip the restoring.
  InstallChartElementServices();
  GetChartElementServices()->movePieLabel(&object, 50, 25, 0);
  SetChartElementServices(kept);
  ASSERT_EQ(GetChartRecord(-kPieSliceLabelRecordId, 2, 0, record, sizeof record), kStatusOK);
  // From -1400, 50 more gives -1350, and 600 + 25 gives 625. The sums also show that the refused
  // part move above changed nothing in the record.
  EXPECT_EQ(GetI32LE(record + kPieLabelOffsetHAt), -1350);
  EXPECT_EQ(GetI32LE(record + kPieLabelOffsetVAt), 625);
}

TEST_F(PieLabels, AConcentricPiesLabelMovesByAPartOffsetWithTheModeSet) {
  Make({{1, 1, 2}}, {u"Jan", u"Feb", u"Mar"}, kConcentricPieType);
  PieBuildContext context;
  // The steps of a build are run by hand: the context is filled first, then slices and labels are
  // made from it.
  SetUpPieContext(&context);
  ASSERT_EQ(MakePieSlices(&context), kStatusOK);
  ASSERT_EQ(MakePieLabels(&context), kStatusOK);
  const std::vector<Label> labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].ring, 1) << "keyed by the ring";
  const ObjectRecord object = *ObjectRecordAt(CurrentChart().objectList, labels[1].index);
  // The last argument, 1, sends the move to the part override of slice 2 on ring 1. With 0, as in
  // the test before, it goes to the label's record.
  ASSERT_EQ(MovePieLabelBy(&object, &object, 100, 200, 1), kStatusOK);
  PartOverrideRecord part{};
  ASSERT_TRUE(GetPartOverride(CurrentChart().store, -kPieSliceLabelRecordId, 2, 1, &part));
  EXPECT_EQ(part.offsetV, 100);
  EXPECT_EQ(part.offsetH, 200);
  uint8_t record[kLabelRecordSize] = {};
  // The record is read without having been stored by this test, hence the looser status check.
  ASSERT_LE(GetChartRecord(-kPieSliceLabelRecordId, 2, 0, record, sizeof record), kStatusOK);
  EXPECT_EQ(GetI32LE(record + kPieLabelOffsetHAt), 0) << "the record stays as it was";
}

}  // namespace
