// The sides of a pie drawn with depth: which wedges get skirts and walls, and the drawing order.
#include "chart/types/pie_depth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/types/pie_chart.h"
#include "objects/kinds/arc_shape.h"
#include "objects/object_list.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// The frame is 51200 units on each side, so the pie's centre is at 25600, 25600 and an offset of
// 2560 is a tenth of the radius.
const LRect kSquare{0, 0, 51200, 51200};

// One object of the list cut down to what the checks need: part is the object's elementId and
// point its chartId, the number of the wedge counted from 1.
struct Item {
  uint16_t kind;
  int16_t part, point;
};

class PieDepth : public pwfake::ChartHarnessTest {
 protected:
  pwtest::LeastFontManager leastFonts_;
  // Each call makes a chart under a new id, so a test may call it twice and the second build
  // starts from its own records. The records are put after MakeChart because they go to the chart
  // it has just made.
  void Make(const std::vector<double>& values, uint32_t flags, int32_t dv, int32_t dh, uint16_t options = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = kPieChartType;
    chart.flags = flags;
    chart.frame = kSquare;
    chart.seriesCount = 1;
    chart.pointCount = int16_t(values.size());
    chart.values = {values};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(kPieChartType, DefaultPieRecord);
    ASSERT_EQ(harness().PutRecord(71, 0, 0, RecordBytes(8).I32(0, dv).I32(4, dh)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kPieOptionsRecordId, 0, 0,
                                  RecordBytes(kPieOptionsSize).F64(0, 0).I16(12, int16_t(options)).F64(16, 50)),
              kStatusOK);
  }
  // The object list in drawing order, labels left out.
  std::vector<Item> Dump() {
    std::vector<Item> out;
    Handle list = CurrentChart().objectList;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    // A missing header starts the walk at -1, the same value range that ends the chain, so an
    // absent or empty list gives an empty result.
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      // The placeholder id is let through on purpose: one left behind by the build then shows up
      // in the counts and in the drawing order instead of being filtered away here.
      if (r.elementId == -33 || r.elementId == -320 || r.elementId == -35 || r.elementId == kPieDepthPlaceholderId)
        out.push_back({r.kind, r.elementId, r.chartId});
      i = r.next;
    }
    return out;
  }
  // Order and duplicates are kept, so a wedge with two skirts appears twice.
  static std::vector<int16_t> Points(const std::vector<Item>& items, int16_t part) {
    std::vector<int16_t> out;
    for (const Item& i : items)
      if (i.part == part) out.push_back(i.point);
    return out;
  }
  int16_t lastId_ = 0;
};

TEST_F(PieDepth, WithoutTheDepthFlagOrWithoutAnOffsetNothingIsAdded) {
  struct Row {
    const char* what;
    uint32_t flags;
    int32_t dv, dh;
  };
  // Each row misses just one of the two conditions: the first has an offset without the flag, the
  // second the flag without an offset.
  const Row rows[] = {{"no depth flag", 0, 2560, 0}, {"both offsets 0", kChartFlagDepth, 0, 0}};
  for (const Row& row : rows) {
    Make({1, 1, 1, 1}, row.flags, row.dv, row.dh);
    ASSERT_EQ(GeneratePieChart(), kStatusOK) << row.what;
    const std::vector<Item> items = Dump();
    // Four objects in all means top faces alone; a skirt, a wall or a leftover placeholder would
    // raise the count.
    EXPECT_EQ(items.size(), 4u) << row.what;
    EXPECT_EQ(Points(items, -33), (std::vector<int16_t>{1, 2, 3, 4})) << row.what;
  }
}

// Quarters from twelve o'clock; the offset straight down shows the lower half's sides.
TEST_F(PieDepth, StraightDownTheLowerWedgesHaveSkirtsAndAreDrawnLast) {
  Make({1, 1, 1, 1}, kChartFlagDepth, 2560, 0);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Item> items = Dump();
  // The back wedges (twelve to three, nine to twelve) have none.
  EXPECT_EQ(Points(items, -320), (std::vector<int16_t>{2, 3}));
  for (const Item& i : items)
    if (i.part == -320 || i.part == -35) { EXPECT_EQ(i.kind, kKindChartPolygon); }
  // Sides first, then the top faces from the back: the two lower ones last.
  ASSERT_GE(items.size(), 4u);
  const std::vector<int16_t> faces = Points(items, -33);
  ASSERT_EQ(faces.size(), 4u);
  // Only the last two faces are pinned to an order. The two back wedges may come in either order
  // before them.
  EXPECT_EQ(std::vector<int16_t>(faces.begin() + 2, faces.end()), (std::vector<int16_t>{2, 3}));
  EXPECT_EQ(items.back().part, -33);
  // The search for the first face needs no bound, because the assertion on faces has already shown
  // that there are four.
  size_t firstFace = 0;
  while (items[firstFace].part != -33) ++firstFace;
  for (size_t i = firstFace; i < items.size(); ++i) EXPECT_EQ(items[i].part, -33) << i;
  // The placeholders are gone.
  EXPECT_TRUE(Points(items, kPieDepthPlaceholderId).empty());
}

TEST_F(PieDepth, AWedgeOverHalfATurnFarFromTheViewerGetsTwoSkirts) {
  // Offset upwards: the viewer's side is at twelve o'clock; the second wedge runs from two
  // o'clock round to twelve, its middle at seven.
  Make({1, 5}, kChartFlagDepth, -2560, 0);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // Value 1 of 6 is a sixth of a turn, 0 to 60 degrees, and the second wedge covers 60 to 360. The
  // visible half runs from 270 through 0 to 90, so the second wedge shows two separate pieces, 60
  // to 90 and 270 to 360, and the first shows one. The second wedge comes first as it lies farther
  // back.
  EXPECT_EQ(Points(Dump(), -320), (std::vector<int16_t>{2, 2, 1}));
}

TEST_F(PieDepth, EdgeFlagsSuppressTheWalls) {
  Make({1, 1, 1, 1}, kChartFlagDepth, 2560, 0);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // This shows that walls exist without the option; otherwise the empty result below would prove
  // nothing.
  EXPECT_FALSE(Points(Dump(), -35).empty());
  Make({1, 1, 1, 1}, kChartFlagDepth, 2560, 0, kPieOptionNoRadialEdges);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  EXPECT_TRUE(Points(Dump(), -35).empty());
  // The option takes away the walls alone: the skirts are the same as without it.
  EXPECT_EQ(Points(Dump(), -320), (std::vector<int16_t>{2, 3}));
}

TEST_F(PieDepth, AWholeDiscHasTheFrontHalfsSkirtAndNoWalls) {
  Make({5}, kChartFlagDepth, 2560, 0);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Item> items = Dump();
  EXPECT_EQ(Points(items, -320), std::vector<int16_t>{1});
  EXPECT_TRUE(Points(items, -35).empty());
  Handle list = CurrentChart().objectList;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->elementId == -33) {
      // The end must stay a full turn and not wrap round to 0, which would make it equal to the
      // start.
      EXPECT_EQ(ArcStartAngle(ObjectRecordAt(list, i)), 0);
      EXPECT_EQ(ArcEndAngle(ObjectRecordAt(list, i)), kFullTurn);
    }
}

}  // namespace
