// The legend record's layout and repair, its defaults, the entry range lookup and the grid the
// entries are laid out in.
#include "chart/legend.h"

#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "objects/object_list.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Checks the legend code at two levels. The Legend fixture tests run against a harness chart,
// which Make must create before any record is stored or read or any object is made. The plain TEST
// suites pass structs and numbers straight to the layout, kind and placement functions and need no
// chart. The two meet in the last test, where a grid computed by PlaceLegendEntries is handed to
// MoveLegendObjects to position real list objects. Lengths are integers with 256 units to a point.
constexpr int32_t kPoint = 256;

class Legend : public pwfake::ChartHarnessTest {
 protected:
  // A failed ASSERT leaves only the function it stands in, so a failure here is recorded but the
  // calling test still runs on.
  void Make() { ASSERT_EQ(harness().MakeChart(HarnessChart{}), kStatusOK); }
};

TEST_F(Legend, AMissingRecordGetsTheDefaultsRightOfTheFrame) {
  Make();
  LegendRecord r{};
  PWStatus read = 0;
  // The call succeeds although nothing is stored; that the record was absent shows only in the
  // separate read status, -1.
  ASSERT_EQ(ReadLegendRecord(kLegendRecordId, &r, &read), kStatusOK);
  EXPECT_EQ(read, -1);
  const HarnessChart chart;
  EXPECT_EQ(r.flags, 0xA0000u);
  EXPECT_EQ(r.width, 1);
  EXPECT_EQ(r.height, 1);
  EXPECT_EQ(r.sampleWidth, 20 * kPoint);
  EXPECT_EQ(r.sampleHeight, 20 * kPoint);
  EXPECT_EQ(r.offsetV, 0);
  EXPECT_EQ(r.bounds.top, chart.frame.top);
  // Automatic placement leaves 36 points, 9216 units, between the frame's right edge and the
  // legend. offsetH is the same position measured from the frame's left edge, so the two must
  // agree.
  EXPECT_EQ(r.bounds.left, chart.frame.right + 36 * kPoint);
  EXPECT_EQ(r.offsetH, r.bounds.left - chart.frame.left);
  EXPECT_EQ(r.bounds.right - r.bounds.left, 1);
}

// Both legends get identical raw bytes, so any difference between the results comes from the
// record id alone. Zero and negative sample sizes both count as missing and become 20 points, 5120
// units.
TEST_F(Legend, BaseFlagsWithUnknownBitsAreResetAndSamplesRepairedInBoth) {
  Make();
  // Bytes as stored: flags at 32, samples at 56 and 60, first and last entry at 48 and 50.
  for (int16_t id : {kLegendRecordId, kOverlayLegendRecordId}) {
    ASSERT_LE(harness().PutRecord(id, 0, 0,
                                  RecordBytes(64).U32(32, 0x10000000).I32(56, 0).I32(60, -3)
                                      .I32(12, 700).I16(48, 2).I16(50, 5)),
              kStatusOK);
  }
  LegendRecord base{}, overlay{};
  PWStatus read = 0;
  ASSERT_EQ(ReadLegendRecord(kLegendRecordId, &base, &read), kStatusOK);
  EXPECT_EQ(read, kStatusOK);
  EXPECT_EQ(base.flags, 0xE0001u);
  EXPECT_EQ(base.width, 700);
  // The status pointer is optional: null is accepted here.
  ASSERT_EQ(ReadLegendRecord(kOverlayLegendRecordId, &overlay, nullptr), kStatusOK);
  EXPECT_EQ(overlay.flags, 0x10000000u) << "only the base legend's flags are repaired";
  for (const LegendRecord& r : {base, overlay}) {
    EXPECT_EQ(r.sampleWidth, 5120);
    EXPECT_EQ(r.sampleHeight, 5120);
  }

  // Flags made up of known bits must pass through unchanged, including the low bits 0x7; a repair
  // that rebuilt them from the defaults would lose those.
  LegendRecord kept{};
  kept.flags = kLegendWrapped | kLegendAutoSize | kLegendAutoPlace | 0x7;
  RepairLegendFlags(&kept);
  EXPECT_EQ(kept.flags, kLegendWrapped | kLegendAutoSize | kLegendAutoPlace | 0x7);

  int16_t first = 0, last = 0;
  // The lookup takes the id of the legend's box, not of the legend record, and still finds the
  // stored range 2 to 5. An id that belongs to no legend box also returns success, with -1 in both
  // outputs.
  ASSERT_EQ(GetLegendEntryRange(1, kOverlayLegendBoxRecordId, &first, &last), kStatusOK);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
  ASSERT_EQ(GetLegendEntryRange(1, 7, &first, &last), kStatusOK);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

// The parameters run width then height, while LegendEntrySize is filled height first.
std::vector<LegendEntrySize> Entries(int n, int32_t width, int32_t height = 12 * kPoint) {
  return std::vector<LegendEntrySize>(size_t(n), LegendEntrySize{height, width});
}

// The widest entry sets the column: 80 points plus 20 of padding gives 100. Each 12 point entry
// takes a 22 point row, so six rows make 132 points, and the first centre lies 11 points below the
// top of the bounds.
TEST(LegendGridTest, AutomaticSizeGivesOneColumnAsTallAsTheEntries) {
  LegendRecord r{};
  r.width = 1;
  r.height = 1;
  r.bounds = LRect{1000, 2000, 1001, 2001};
  std::vector<LegendEntrySize> entries = Entries(6, 60 * kPoint);
  entries[3].width = 80 * kPoint;
  LegendGrid grid;
  PlaceLegendEntries(entries, true, &r, &grid);
  EXPECT_EQ(grid.columns, 1);
  EXPECT_EQ(grid.rows, 6);
  EXPECT_EQ(r.height, 6 * 22 * kPoint);
  EXPECT_EQ(r.width, 100 * kPoint);
  ASSERT_EQ(grid.rowCentre.size(), 6u);
  EXPECT_EQ(grid.rowCentre[0], 1000 + 11 * kPoint);
  EXPECT_EQ(grid.rowCentre[5], 1000 + 5 * 22 * kPoint + 11 * kPoint);
  EXPECT_EQ(grid.columnLeft, std::vector<int32_t>{2000});
}

// An 80 point entry takes a 90 point column. Two columns need 180 of the 200 points and three
// would need 270, so six entries fall into two columns of three rows.
TEST(LegendGridTest, AUserWidthSetsTheColumnsAndSharesTheSpareRoom) {
  LegendRecord r{};
  r.width = 200 * kPoint;
  r.height = 40 * kPoint;  // less than the rows need: grows
  r.bounds = LRect{0, 0, 40 * kPoint, 200 * kPoint};
  LegendGrid grid;
  PlaceLegendEntries(Entries(6, 80 * kPoint), false, &r, &grid);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.fullColumns, 2);
  EXPECT_EQ(r.width, 200 * kPoint);
  // The stored 40 points cannot hold three 22 point rows, so the height is raised to 66 points.
  EXPECT_EQ(r.height, 3 * 22 * kPoint);
  // Spare = 200 - 180 - 10 points, 5 points to each column, half of it before the first.
  EXPECT_EQ(grid.columnLeft, (std::vector<int32_t>{640, 640 + 95 * kPoint}));
  EXPECT_EQ(grid.entryColumn, (std::vector<int16_t>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(grid.entryRow, (std::vector<int16_t>{1, 2, 3, 1, 2, 3}));

  // A taller stored height is kept and shared out among the rows.
  r.height = 96 * kPoint;
  r.width = 200 * kPoint;
  PlaceLegendEntries(Entries(6, 80 * kPoint), false, &r, &grid);
  EXPECT_EQ(r.height, 96 * kPoint);
  // 96 points over three rows gives 32 each, so the second centre is 32 + 16 = 48 points down.
  EXPECT_EQ(grid.rowCentre[1], 32 * kPoint + 16 * kPoint);
}

// Entries fill column by column, and the earlier columns take the remainder: 7 = 3 + 2 + 2.
// fullColumns counts just the columns that use every row, here one. Each 30 point entry takes 40
// points, so three columns need 120 of the 125 and four would need 160.
TEST(LegendGridTest, SevenEntriesInThreeColumnsHoldThreeTwoAndTwo) {
  LegendRecord r{};
  r.width = 3 * 40 * kPoint + 5 * kPoint;  // room for three columns, not four
  LegendGrid grid;
  PlaceLegendEntries(Entries(7, 30 * kPoint), false, &r, &grid);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.fullColumns, 1);
  EXPECT_EQ(grid.entryColumn, (std::vector<int16_t>{1, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(grid.entryRow, (std::vector<int16_t>{1, 2, 3, 1, 2, 1, 2}));
}

TEST(LegendGridTest, ColumnCountEdges) {
  struct Case {
    int count;
    int32_t width, legendWidth;
    int16_t columns;
  };
  // Widths are compared as given, without the padding PlaceLegendEntries adds. An exact fit
  // counts: three columns of 10 are accepted in a width of 30.
  const Case cases[] = {
      {0, 10, 100, 0},    // no entries, no columns
      {1, 500, 10, 1},    // a lone entry always gets its column
      {4, 10, 1000, 4},   // all fit side by side: one row
      {4, 10, 30, 3},     // the fourth column would overflow
      {5, 10, 25, 2},     // three columns of 2, 2, 1 need 30
  };
  for (const Case& c : cases)
    EXPECT_EQ(LegendColumnCount(Entries(c.count, c.width), c.legendWidth), c.columns)
        << c.count << " " << c.legendWidth;
}

}  // namespace

namespace {

TEST(LegendKindsTest, ChartTypesPickTheirSamples) {
  struct Case {
    int16_t type;
    uint32_t flags;
    bool boxes297;
    uint16_t spider;
    uint32_t kinds;
  };
  // Rows that repeat a type show what the other inputs change. Type 3 yields 0x6 alone, 0x2 with
  // flag 0x10 and 0x2000021 with boxes. Flag 0x400000 adds 0x400 for type 2 but changes nothing
  // for type 75.
  const Case cases[] = {
      {2, 0, false, 0, 0x1},          {6, 0, false, 0, 0x21},
      {11, 0, false, 0, 0xC1},        {12, 0, false, 0, 0x8},
      {3, 0, false, 0, 0x6},          {3, 0x10, false, 0, 0x2},
      {3, 0, true, 0, 0x2000021},     {22, 0x1000, false, 0, 0x6},
      {39, 0, false, 0, 0x801},       {41, 0, false, 0, 0x21},
      {41, 0, false, 0x40, 0x4004006}, {41, 0x10, false, 0xC0, 0x0},
      {62, 0x10, false, 0, 0x1},      {75, 0, false, 0, 0xC},
      {2, 0x400000, false, 0, 0x401}, {75, 0x400000, false, 0, 0xC},
  };
  for (const Case& c : cases) {
    LegendKindInputs in;
    in.chartType = c.type;
    in.chartFlags = c.flags;
    in.lineChartBoxes = c.boxes297;
    in.spiderFlags = c.spider;
    EXPECT_EQ(LegendEntryKinds(in), c.kinds) << c.type << " " << std::hex << c.flags;
  }
  // For type 76 the reverse bit is driven by the overlay's general flags; chartFlags stays at its
  // default.
  LegendKindInputs density;
  density.chartType = 76;
  density.overlayGeneralFlags = 0x400000;
  EXPECT_TRUE(LegendEntryKinds(density) & kLegendReverse);
}

TEST(LegendKindsTest, SampleRecordsAndNameColumns) {
  EXPECT_EQ(LegendLineRecord(0x2), -22);
  EXPECT_EQ(LegendLineRecord(0x1000 | 0x200), -66) << "the first match wins";
  // Bit 0x2 is set here too, yet the result is not -22, so the higher bits must be tested before
  // it. The box fills work alike: 0x1 alone gives -11, but 0x801 and 0xC1 select other records.
  EXPECT_EQ(LegendLineRecord(0x4004002), -24);
  EXPECT_EQ(LegendBoxFillRecord(0x801), -152);
  EXPECT_EQ(LegendBoxFillRecord(0xC1), -33);
  EXPECT_EQ(LegendBoxFillRecord(0x1), -11);

  struct Case {
    uint32_t flags;
    int16_t baseType, partType;
    bool schedule;
    int32_t column;  // of entry 3
  };
  // The column depends on flags, chart type and schedule together: flag 0x80 gives column 6 for
  // type 9 but 5 for type 20, and type 75 reaches 6 with no flag at all.
  const Case cases[] = {{0, 2, 2, false, 3},         {0, 2, 2, true, 6},
                        {0x20000, 2, 2, false, 4},   {0x80000000u, 2, 2, false, 11},
                        {0x800000, 2, 2, false, 9},  {0x100, 2, 2, false, 7},
                        {0x80, 9, 9, false, 6},      {0x80, 20, 20, false, 5},
                        {0, 75, 75, false, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(LegendNameColumn(3, c.flags, c.baseType, c.partType, c.schedule), c.column)
        << std::hex << c.flags;
}

}  // namespace

namespace {

TEST_F(Legend, TheBoxIsARectangleOnTheBoundsWithItsFormat) {
  Make();
  // Byte 1 of the stored format must reappear as attributes[1] of the new object, which proves the
  // overlay's own box record was used.
  ASSERT_LE(harness().PutRecord(kOverlayLegendBoxRecordId, 0, 0, RecordBytes(32).U8(1, 7)), kStatusOK);
  LegendRecord r{};
  r.bounds = LRect{100, 200, 900, 1200};
  int16_t index = -1;
  ASSERT_EQ(MakeLegendBox(r, true, &index), kStatusOK);
  ASSERT_GE(index, 0);
  const ObjectRecord* box = ObjectRecordAt(harness().objectList(), index);
  EXPECT_EQ(box->kind, kKindRect);
  EXPECT_EQ(box->geometry.top, 100);
  EXPECT_EQ(box->geometry.right, 1200);
  EXPECT_EQ(box->attributes[1], 7);
  // The overlay mark stays clear even though this is the overlay's box.
  EXPECT_EQ(box->flags & kLegendObjectOverlayMark, 0u);
}

}  // namespace

namespace {

// The gap is 9216 units, 36 points, in either direction. Bounds and frame offsets must shift by
// the same amount: below, the top goes from 1000 to 14216 and offsetV from 10 to 13226.
TEST(LegendPlaceTest, TheOverlayLegendGoesBelowOrForDensityRight) {
  LegendRecord base{};
  base.bounds = LRect{1000, 2000, 5000, 9000};
  base.height = 4000;
  base.width = 7000;
  base.offsetV = 10;
  base.offsetH = 20;
  LegendRecord below{};
  below.width = 300;
  PlaceOverlayLegend(base, false, &below);
  EXPECT_EQ(below.bounds.top, 1000 + 4000 + 9216);
  EXPECT_EQ(below.bounds.left, 2000);
  EXPECT_EQ(below.offsetV, 10 + 4000 + 9216);
  EXPECT_EQ(below.offsetH, 20);
  EXPECT_EQ(below.width, 300) << "a user size is kept";

  LegendRecord right{};
  // With automatic size set, width and height restart at 1 rather than keeping a stored size.
  right.flags = kLegendAutoSize;
  PlaceOverlayLegend(base, true, &right);
  EXPECT_EQ(right.bounds.top, 1000);
  EXPECT_EQ(right.bounds.left, 2000 + 7000 + 9216);
  EXPECT_EQ(right.offsetH, 20 + 7000 + 9216);
  EXPECT_EQ(right.bounds.right - right.bounds.left, 1);
  EXPECT_EQ(right.height, 1);
}

// The arguments are series, first series, count and order, so the legend covers series 2 to 5.
// Forward, the index is series minus first; reversed, it is last minus series, so series 2 gives 5
// - 2 = 3. Series outside the range give -1.
TEST(LegendPlaceTest, EntryIndexInBothOrders) {
  EXPECT_EQ(LegendEntryIndex(3, 2, 4, false), 1);
  EXPECT_EQ(LegendEntryIndex(5, 2, 4, true), 0) << "the last series comes first";
  EXPECT_EQ(LegendEntryIndex(2, 2, 4, true), 3);
  EXPECT_EQ(LegendEntryIndex(1, 2, 4, false), -1);
  EXPECT_EQ(LegendEntryIndex(6, 2, 4, false), -1);
}

}  // namespace

namespace {

TEST_F(Legend, EntryObjectsMoveToTheirCellsAndTheBoxToTheBounds) {
  Make();
  LegendRecord r{};
  r.bounds = LRect{0, 0, 1, 1};
  r.firstEntry = 1;
  r.width = 1;
  int16_t box = -1;
  ASSERT_EQ(MakeLegendBox(r, false, &box), kStatusOK);
  // Series 2's text and an unrelated object keyed like a text of series 9.
  int16_t text = -1, stray = -1;
  // MakeLegendBox serves as a quick way to get an object into the list; SetElementInfo then rekeys
  // it as an entry of the given series.
  ASSERT_EQ(MakeLegendBox(r, false, &text), kStatusOK);
  ASSERT_EQ(SetElementInfo(text, -46, 2, 0), kStatusOK);
  ASSERT_EQ(MakeLegendBox(r, false, &stray), kStatusOK);
  ASSERT_EQ(SetElementInfo(stray, -46, 9, 0), kStatusOK);

  LegendGrid grid;
  PlaceLegendEntries(std::vector<LegendEntrySize>(3, LegendEntrySize{10 * kPoint, 50 * kPoint}),
                     true, &r, &grid);
  // The bounds must take the computed size before the move, since the box is set to them. It was
  // made with a bottom of 1, so ending at 60 points shows that it moved.
  r.bounds = LRect{0, 0, r.height, r.width};
  int16_t first = -1;
  ASSERT_EQ(MakeLegendBox(r, false, &first), kStatusOK);
  ASSERT_EQ(SetElementInfo(first, -40, 1, 0), kStatusOK);
  for (bool reverse : {false, true}) {
    // Clearing the geometry before each pass keeps a position left by the forward pass from
    // satisfying the reverse checks.
    for (int16_t i : {text, first}) ObjectRecordAt(harness().objectList(), i)->geometry = LRect{};
    MoveLegendObjects(r, grid, false, reverse, 3, false);
    // Series 2 is the middle entry either way; series 1 goes last in reverse order.
    EXPECT_EQ(ObjectRecordAt(harness().objectList(), text)->geometry.top, grid.rowCentre[1]);
    EXPECT_EQ(ObjectRecordAt(harness().objectList(), first)->geometry.top,
              grid.rowCentre[reverse ? 2 : 0]);
  }
  // Series 9 lies outside the three entries starting at 1, so its object keeps the top it was made
  // with.
  EXPECT_EQ(ObjectRecordAt(harness().objectList(), stray)->geometry.top, 0);
  EXPECT_EQ(ObjectRecordAt(harness().objectList(), box)->geometry.bottom, 3 * 20 * kPoint);
}

}  // namespace
