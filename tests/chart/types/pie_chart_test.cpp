// The pie chart: wedge angles from the series' values, rings, the pulled-out slices on square
// and wide frames, the hole, the centre total, the chart without labels, the records' defaults,
// the slice drag and the whole chart as a build makes it.
#include "chart/types/pie_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/part_overrides.h"
#include "chart/series_fill.h"
#include "core/keyed_store.h"
#include "chart/chart_list.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/arc_shape.h"
#include "objects/mouse_editing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/objects/selection_fixture.h"
#include "tests/support/object_dump.h"
#include "tests/support/least_forms.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

// A NaN value stands for an empty cell. The pie makes no wedge for it, which differs from a 0,
// whose wedge is made but has no width.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
// An LRect runs top, left, bottom, right, so kWide is 51200 high and 102400 wide. On it a pie is
// an ellipse with a vertical radius of 25600 and a horizontal one of 51200.
const LRect kSquare{0, 0, 51200, 51200};
const LRect kWide{0, 0, 51200, 102400};

// A copy of the fields the tests read from an object record. The hole and the labels go through
// the same struct, and for them the radii and angles carry no meaning, so check kind first.
struct Wedge {
  int16_t index;
  uint16_t kind;
  // The element's key in the chart's records: part is the record id (-33 for a slice), point
  // counts from 1, and ring is the object's chartPart, which is 0 in a plain pie.
  int16_t part, point, ring;
  uint32_t flags;
  LPoint centre;
  // Angles are in 1/256 of a degree, clockwise from twelve o'clock, so a quarter turn is 90 * 256
  // = 23040 and a full turn 92160.
  int32_t radiusV, radiusH, start, end;
  LRect bounds;
};

class PieChart : public pwfake::ChartHarnessTest {
 protected:
  // The golden's label boxes are the core's own text estimate, the same on every machine.
  pwtest::LeastFontManager leastFonts_;
  // Starts a new chart under a fresh id, so a test may call it repeatedly and find neither records
  // nor objects of its previous chart. The ASSERT inside leaves this method but not the calling
  // test.
  void Make(const std::vector<std::vector<double>>& values, uint32_t flags = 0, LRect frame = kSquare,
            int16_t type = kPieChartType) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = frame;
    chart.seriesCount = int16_t(values.size());
    // The first series sets the point count for all of them, so the inner vectors should be
    // equally long.
    chart.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    chart.values = values;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // With this hook in place, reading a record the chart doesn't hold still fills the buffer,
    // from DefaultPieRecord. PullOut and Distance depend on that.
    SetTypeDefaults(type, DefaultPieRecord);
  }
  // Writes the whole options record in one go: start angle in degrees, flag bits, hole size in
  // percent of the pie. A second call replaces the flags of the first, so pass all the wanted bits
  // together.
  void Options(double startAngle, uint16_t optionFlags, double holeSize = 50) {
    ASSERT_EQ(harness().PutRecord(kPieOptionsRecordId, 0, 0,
                                  RecordBytes(kPieOptionsSize).F64(0, startAngle).I16(12, int16_t(optionFlags)).F64(16, holeSize)),
              kStatusOK);
  }
  // The slice record as it reads, with the distance.
  void PullOut(int16_t point, int32_t distance) {
    uint8_t face[kPieSliceRecordSize] = {};
    // On a new chart the slice record is absent, and the read answers kStatusChartRecordAbsent
    // while filling in the defaults. That status has to pass too, hence LE and not EQ.
    ASSERT_LE(GetChartRecord(-33, point, 0, face, sizeof face), kStatusOK);
    // Keeps the 40 bytes of attributes just read and replaces the last four, the distance. Writing
    // the distance alone would blank the slice's fill and frame.
    ASSERT_EQ(harness().PutRecord(-33, point, 0, RecordBytes(kPieSliceRecordSize).Bytes(0, face, 40).I32(40, distance)),
              kStatusOK);
  }
  // Walks the list by its next links from the head, so the result is in list order and not in
  // index order. Part 0 takes all objects, another value those of that element. The entries are
  // copies and don't follow later changes to the list.
  std::vector<Wedge> Objects(int16_t part = 0) {
    std::vector<Wedge> out;
    Handle list = CurrentChart().objectList;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    // A missing header gives -1, the same value that ends the chain, so a chart without a list
    // yields an empty vector.
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      if (part == 0 || r.elementId == part)
        out.push_back({i, r.kind, r.elementId, r.chartId, r.chartPart, r.flags, r.origin, ArcVerticalRadius(&r),
                       ArcHorizontalRadius(&r), ArcStartAngle(&r), ArcEndAngle(&r), r.bounds});
      i = r.next;
    }
    return out;
  }
  int16_t lastId_ = 0;
};

// Comparing rectangles as strings lets a failed check print all four edges at once.
std::string Text(const LRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

TEST_F(PieChart, TheWedgesOfOneSeriesShareOutTheTurn) {
  Make({{1, 1, 2}});
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Wedge> made = Objects();
  ASSERT_EQ(made.size(), 3u);
  // The values add up to 4, so each 1 takes 92160 / 4 = 23040, a quarter turn, and the 2 takes the
  // remaining half. Each wedge starts exactly where the previous one ends.
  const int32_t angles[3][2] = {{0, 23040}, {23040, 46080}, {46080, 92160}};
  for (int16_t q = 1; q <= 3; ++q) {
    const Wedge& w = made[size_t(q - 1)];
    EXPECT_EQ(w.kind, kKindArc);
    EXPECT_EQ(w.part, -33);
    EXPECT_EQ(w.point, q);
    EXPECT_EQ(w.ring, 0);
    EXPECT_EQ(w.centre.v, 25600);
    EXPECT_EQ(w.centre.h, 25600);
    EXPECT_EQ(w.radiusV, 25600);
    EXPECT_EQ(w.radiusH, 25600);
    EXPECT_EQ(w.start, angles[q - 1][0]) << q;
    EXPECT_EQ(w.end, angles[q - 1][1]) << q;
    // A slice that is neither empty nor the whole pie is visible and has both of its radial edges.
    EXPECT_EQ(w.flags & (kObjHidden | kObjArcNoStart | kObjArcNoEnd), 0u) << q;
    EXPECT_EQ(w.flags & kPieWedgeObjectFlag, kPieWedgeObjectFlag);
  }
  // The first wedge spans twelve to three o'clock: its bounds are that quarter of the disc.
  EXPECT_EQ(Text(made[0].bounds), Text({0, 25600, 25600, 51200}));
}

TEST_F(PieChart, AnglesAndFlagsByValues) {
  // Each case runs on a chart of its own and lists the wedges expected in order. The first number
  // is the point, not the position, because an empty cell is skipped: {1, empty, 1, 2} gives
  // points 1, 3 and 4.
  struct Case {
    const char* what;
    std::vector<double> values;
    double startAngle;
    // In the expected flags 0x100 marks a slice whose value is 0, and 0x1800 one drawn without its
    // two radial edges, either because it fills the whole turn or because the option asks for it.
    uint16_t options;
    // point, start, end, flags of wedge flags 0x100 | 0x800 | 0x1000
    std::vector<std::vector<int32_t>> wedges;
  } cases[] = {
      {"start angle 90", {1, 1, 2}, 90, 0, {{1, 23040, 46080, 0}, {2, 46080, 69120, 0}, {3, 69120, 115200, 0}}},
      {"one value", {5}, 0, 0, {{1, 0, 92160, 0x1800}}},
      {"one non-zero value", {0, 5, 0}, 0, 0, {{1, 0, 0, 0x100}, {2, 0, 92160, 0x1800}, {3, 92160, 92160, 0x100}}},
      {"negatives by magnitude", {-1, 1, -2}, 0, 0, {{1, 0, 23040, 0}, {2, 23040, 46080, 0}, {3, 46080, 92160, 0}}},
      {"an empty cell leaves no gap", {1, kEmpty, 1, 2}, 0, 0,
       {{1, 0, 23040, 0}, {3, 23040, 46080, 0}, {4, 46080, 92160, 0}}},
      {"rounded, not truncated", {1, 6}, 0, 0, {{1, 0, 13166, 0}, {2, 13166, 92160, 0}}},
      {"no radial edges", {1, 3}, 0, kPieOptionNoRadialEdges, {{1, 0, 23040, 0x1800}, {2, 23040, 92160, 0x1800}}},
      {"a total of 0", {0, 0}, 30, 0, {{1, 7680, 7680, 0x100}, {2, 7680, 7680, 0x100}}},
      {"a start angle that no angle holds", {1}, 1e300, 0, {{1, INT32_MAX, INT32_MAX, 0}}},
  };
  // Some results worth tracing: {1, 6} puts the border at 92160 / 7 = 13165.7, rounded to 13166. A
  // start of 90 degrees isn't wrapped, so the last wedge ends at 23040 + 92160 = 115200. With a
  // total of 0 both wedges collapse onto the start, 30 * 256 = 7680. A start too large for 32 bits
  // sticks at INT32_MAX.
  for (const Case& c : cases) {
    Make({c.values});
    Options(c.startAngle, c.options);
    ASSERT_EQ(GeneratePieChart(), kStatusOK) << c.what;
    const std::vector<Wedge> made = Objects();
    ASSERT_EQ(made.size(), c.wedges.size()) << c.what;
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].point, c.wedges[i][0]) << c.what << " " << i;
      EXPECT_EQ(made[i].start, c.wedges[i][1]) << c.what << " " << i;
      EXPECT_EQ(made[i].end, c.wedges[i][2]) << c.what << " " << i;
      // The mask keeps the three bits under test, so other flags such as kPieWedgeObjectFlag don't
      // disturb the comparison.
      EXPECT_EQ(made[i].flags & 0x1900u, uint32_t(c.wedges[i][3])) << c.what << " " << i;
    }
  }
}

// A pie counts one series; the shared steps ring every series of the concentric pie.
TEST_F(PieChart, RingsRunFromTheLastSeriesOutermostInwards) {
  // The wide frame checks both radii at once. With two rings the inner one has half the outer
  // radii in each direction, 12800 by 25600 inside 25600 by 51200.
  Make({{1, 1, 2}, {3, 2, 4}}, 0, kWide, kConcentricPieType);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Wedge> made = Objects();
  ASSERT_EQ(made.size(), 6u);
  // Series 2 first, the full half sizes; then series 1 at half of them.
  const int32_t radii[2][2] = {{25600, 51200}, {12800, 25600}};
  for (size_t i = 0; i < 6; ++i) {
    const size_t ring = i / 3;
    EXPECT_EQ(made[i].point, int16_t(i % 3 + 1));
    // The ring number is the series number, so the outer ring, which comes first in the list,
    // carries 2 and the inner one 1.
    EXPECT_EQ(made[i].ring, int16_t(2 - ring)) << i;
    EXPECT_EQ(made[i].radiusV, radii[ring][0]) << i;
    EXPECT_EQ(made[i].radiusH, radii[ring][1]) << i;
    EXPECT_EQ(made[i].centre.v, 25600);
    EXPECT_EQ(made[i].centre.h, 51200);
  }
  // Each ring shares out the turn by its own total: series 2 adds up to 9, so its third wedge
  // starts at 5/9 of the turn, 51200, while that of series 1 starts at 2/4, 46080.
  EXPECT_EQ(made[2].start, 92160 * 5 / 9);  // 3 + 2 of 9
  EXPECT_EQ(made[5].start, 46080);
}

// Tries a chart with no series and one whose single series has no points. Both are a success with
// an empty list, not an error.
TEST_F(PieChart, NoSeriesOrNoPointsMakeNothing) {
  for (const std::vector<std::vector<double>>& values :
       {std::vector<std::vector<double>>{}, std::vector<std::vector<double>>{{}}}) {
    Make(values);
    // Hole and total are switched on to show that they too are left out when there are no wedges.
    Options(0, kPieOptionHole | kPieOptionTotal);
    EXPECT_EQ(GeneratePieChart(), kStatusOK);
    EXPECT_TRUE(Objects().empty()) << values.size();
  }
}

// A slice moves along the bisector of its two angles by the distance in its record. The distance
// is measured on the pie's square and stretched with the frame, so an ellipse keeps its
// proportions.
TEST_F(PieChart, APulledOutSliceMovesAlongItsMidLineOnTheFrame) {
  // Slice 3 (six to twelve o'clock) moves left; slice 1 (twelve to three) up and right.
  Make({{1, 1, 2}});
  PullOut(3, 2560);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  std::vector<Wedge> made = Objects();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2].centre.v, 25600);
  EXPECT_EQ(made[2].centre.h, 23040);
  // The left edge becomes -2560: a slice pulled out of a pie that fills its frame may reach beyond
  // the frame, and the bounds aren't clipped.
  EXPECT_EQ(Text(made[2].bounds), Text({0, 23040 - 25600, 51200, 23040})) << "the bounds move with it";
  EXPECT_EQ(made[0].centre.h, 25600) << "no distance, no move";

  Make({{1, 1, 2}}, 0, kWide);
  PullOut(3, 2560);
  PullOut(1, 2560);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  made = Objects();
  // The half width, 51200, is twice the half height, 25600, so 2560 across becomes 5120.
  EXPECT_EQ(made[2].centre.v, 25600);
  EXPECT_EQ(made[2].centre.h, 51200 - 5120) << "twice as far across on a frame twice as wide";
  const int32_t up = 25600 - made[0].centre.v, right = made[0].centre.h - 51200;
  // The mid line of slice 1 lies at 45 degrees, so it rises by 2560 * 0.7071 = 1810. Across, the
  // same amount is doubled. The tolerances leave room for rounding to whole units.
  EXPECT_NEAR(up, 1810, 1);
  EXPECT_NEAR(right, 2 * up, 2);
  EXPECT_EQ(made[1].centre.v, 25600);
}

// The size is a percentage of the pie's radii in each direction. On the wide frame 20 percent
// gives 5120 and 10240, so the oval runs from 25600 - 5120 = 20480 to 30720 down and from 51200 -
// 10240 = 40960 to 61440 across.
TEST_F(PieChart, TheHoleIsAnOvalOverTheWedges) {
  struct Case {
    LRect frame;
    double size;
    LRect hole;
  } cases[] = {
      {kSquare, 50, {12800, 12800, 38400, 38400}},
      {kWide, 20, {20480, 40960, 30720, 61440}},
  };
  for (const Case& c : cases) {
    Make({{1, 1, 2}}, 0, c.frame);
    // The 9 in byte 2 is a marker: finding it again in the object's attributes proves that they
    // come from this record and not from the defaults.
    ASSERT_EQ(harness().PutRecord(-260, 1, 0, RecordBytes(kPieHoleRecordSize).U8(0, 1).U8(2, 9)), kStatusOK);
    Options(0, kPieOptionHole, c.size);
    ASSERT_EQ(GeneratePieChart(), kStatusOK);
    const std::vector<Wedge> made = Objects();
    ASSERT_EQ(made.size(), 4u);
    // The hole has to come after the wedges in the list to lie on top of them.
    const Wedge& hole = made.back();
    EXPECT_EQ(hole.kind, kKindOval);
    EXPECT_EQ(hole.part, -260);
    EXPECT_EQ(hole.point, 1);
    EXPECT_EQ(hole.ring, 0);
    EXPECT_EQ(Text(hole.bounds), Text(c.hole)) << c.size;
    EXPECT_EQ(ObjectRecordAt(CurrentChart().objectList, hole.index)->attributes[2], 9) << "record -260's attributes";
  }
  // Without the option flag, none.
  Make({{1, 1, 2}});
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(PieChart, TheTotalStandsCentredOnThePieAndMovesByItsOffset) {
  Make({{1, 1, 2}});
  Options(0, kPieOptionTotal);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  std::vector<Wedge> made = Objects();
  ASSERT_EQ(made.size(), 4u);
  // Held by value, because the next Make starts another chart and this position is compared with
  // the moved label further down.
  const Wedge label = made.back();
  EXPECT_EQ(label.kind, kKindChartText);
  EXPECT_EQ(label.part, -261);
  EXPECT_EQ(label.point, 1);
  EXPECT_EQ(label.ring, 0);
  const std::string line = pwtest::DumpObjectLine(CurrentChart().objectList, label.index, 0);
  // The 4 is the sum 1 + 1 + 2. Once the C++ escapes are resolved, the dump has to contain 4, two
  // backslashes and an equals sign between the quotes.
  EXPECT_NE(line.find("text=\"4\\\\=\""), std::string::npos) << line;
  EXPECT_NEAR((label.bounds.top + label.bounds.bottom) / 2, 25600, 256);
  EXPECT_NEAR((label.bounds.left + label.bounds.right) / 2, 25600, 256);
  EXPECT_GT(label.bounds.right - label.bounds.left, 0);
  EXPECT_EQ(ObjectRecordAt(CurrentChart().objectList, label.index)->rotation, 1);

  Make({{1, 1, 2}});
  Options(0, kPieOptionTotal);
  // The offset sits at byte 44 for across and byte 48 for down, so -500 lifts the label. It is
  // added to the centred position and doesn't replace it.
  ASSERT_EQ(harness().PutRecord(-261, 1, 0, RecordBytes(kPieTotalLabelRecordSize).I32(44, 1000).I32(48, -500)),
            kStatusOK);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const Wedge moved = Objects().back();
  EXPECT_EQ(moved.bounds.left, label.bounds.left + 1000);
  EXPECT_EQ(moved.bounds.top, label.bounds.top - 500);
}

// kChartFlagNoFrameParts drops the total even though its option bit is set, while the hole and the
// slice's distance still take effect. Three wedges and the hole make the four objects.
TEST_F(PieChart, WithoutLabelsTheSlicesPullOutAndHoleStay) {
  Make({{1, 1, 2}}, kChartFlagNoFrameParts);
  Options(0, kPieOptionHole | kPieOptionTotal);
  PullOut(3, 2560);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Wedge> made = Objects();
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[2].centre.h, 23040);
  EXPECT_EQ(made[3].part, -260);
  EXPECT_TRUE(Objects(-261).empty());
}

TEST_F(PieChart, TheRecordsDefaults) {
  Make({{1, 1, 2}}, kChartFlagAlternateColours);
  // One number to check inside a raw record: byte offset, width and expected value. Integers and
  // doubles share the double, which holds 32-bit integers exactly.
  struct Field {
    int32_t at;
    int width;  // 1, 2, 4 bytes or 8 for a double
    double value;
  };
  struct Case {
    int16_t id, sub;
    int32_t size;
    std::vector<Field> fields;
  } cases[] = {
      {1, 0, 80, {{0, 2, 11}, {4, 4, 8}, {8, 8, 1.25}, {24, 8, 0.25}, {36, 4, 256}, {40, 4, 256}}},
      {-2, 1, 216, {{32, 4, 0x3C04}, {40, 8, 10}, {56, 8, 0}, {72, 8, 2}, {82, 2, 4}, {112, 2, 1}}},
      {-2, 3, 216, {{32, 4, 0}, {40, 8, 0}, {112, 2, 0}}},
      {-33, 2, 44, {{1, 1, 3}, {3, 1, 1}, {32, 2, 1}, {40, 4, 0}}},
      {-36, 1, 44, {{0, 1, 1}, {1, 1, 3}, {3, 1, 1}, {32, 2, 1}}},
      {-70, 1, 60, {{5, 1, 110}, {10, 1, 0}, {11, 1, 1}, {36, 4, 2000}, {56, 2, 1}, {44, 4, 0}}},
      {77, 0, 60, {{32, 1, 3}, {33, 1, 3}, {34, 1, 1}, {36, 4, 2000}, {40, 4, 0}, {52, 4, 1}, {58, 2, 1}}},
      {95, 0, 32, {{0, 8, 0}, {12, 2, 0}, {16, 8, 50}}},
  };
  for (const Case& c : cases) {
    // The default filler is called directly with a buffer of the record's full size, so this loop
    // depends on neither the store nor the installed hook.
    std::vector<uint8_t> r(size_t(c.size), 0);
    ChartRecordRequest request{c.id, c.sub, 0, r.data(), c.size, 0, 0, 0};
    ASSERT_EQ(DefaultPieRecord(&request), kStatusOK) << c.id;
    for (const Field& f : c.fields) {
      const uint8_t* p = r.data() + f.at;
      // Integers are read as unsigned little-endian, so an expected negative value would have to
      // be entered in its unsigned form.
      const double got = f.width == 1 ? p[0] : f.width == 2 ? GetU16LE(p) : f.width == 4 ? double(GetU32LE(p)) : GetF64LE(p);
      EXPECT_EQ(got, f.value) << "record " << c.id << "," << c.sub << " at " << f.at;
    }
  }
  // A slice's fill is its point's series fill.
  uint8_t face[44] = {}, fill[32] = {};
  // The status says that the store has no such record, yet the buffer is filled with the defaults.
  // Callers can tell a stored record from a default one by this answer.
  ASSERT_EQ(GetChartRecord(-33, 2, 0, face, sizeof face), kStatusChartRecordAbsent);
  // Point 2 takes the fill of series 2. Bytes 1 and 3 are then set to the values the table above
  // expects for a slice, and the first 12 bytes have to agree.
  SetDefaultSeriesFill(fill, 2);
  fill[1] = 3;
  fill[3] = 1;
  EXPECT_EQ(std::memcmp(face, fill, 12), 0);

  // Other ids go on to the generic defaults.
  uint8_t generic[48] = {}, ours[48] = {};
  // The same request goes first to the generic filler and then to the pie's, with just the buffer
  // exchanged. Equal status and equal bytes show that the pie passes this id on unchanged.
  ChartRecordRequest request{-44, 1, 0, generic, sizeof generic, 0, 0, 0};
  const PWStatus expected = SetDefaultElementAttributes(&request);
  request.buffer = ours;
  EXPECT_EQ(DefaultPieRecord(&request), expected);
  EXPECT_EQ(std::memcmp(generic, ours, sizeof ours), 0);
}

TEST_F(PieChart, DeclaringMakesTheChartAndAxisRecords) {
  Make({{1}});
  // Afterwards the reads below answer kStatusOK and not kStatusChartRecordAbsent, so the records
  // are really stored and no longer come from the defaults hook.
  ASSERT_EQ(DeclarePieRecords(), kStatusOK);
  uint8_t axis[216] = {};
  EXPECT_EQ(GetChartRecord(-2, 1, 0, axis, sizeof axis), kStatusOK);
  EXPECT_EQ(GetU32LE(axis + 32), 0x3C04u);
  uint8_t format[48] = {};
  EXPECT_EQ(GetChartRecord(-44, 1, 0, format, sizeof format), kStatusOK);
  EXPECT_EQ(GetChartRecord(-43, 3, 0, format, sizeof format), kStatusOK);
  // The tables hand a pie's build and records to these operations.
  ResetChartTypeTables();
  EXPECT_EQ(GetTypeDraw(kPieChartType), &GeneratePieChart);
  EXPECT_EQ(GetTypeDeclare(kPieChartType), &DeclarePieRecords);
  EXPECT_EQ(GetTypeDefaults(kPieChartType), &DefaultPieRecord);
}

// The whole chart as the build driver makes it: the pie of S1 with its third slice pulled out,
// the hole and the total, then the legend of its points.
TEST_F(PieChart, BuiltByTheDriverItDumpsAsItsGolden) {
  HarnessChart chart;
  chart.id = ++lastId_;
  chart.type = kPieChartType;
  chart.flags = 8;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  chart.frame = kSquare;
  // The second series shows that a plain pie draws just the first: the angles expected below
  // follow from {1, 1, 2} alone.
  chart.values = {{1, 1, 2}, {3, 2, 4}};
  chart.categories = {u"Jan", u"Feb", u"Mar"};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  SetTypeDefaults(kPieChartType, DefaultPieRecord);
  ASSERT_EQ(harness().PutRecord(kStoreVersionRecordId, 0, 0, RecordBytes(2).I16(0, kStoreVersion)), kStatusOK);
  // The names range covers rows 1 to 2 of column 0, the two cells filled with S1 and S2 next. It
  // has to be in place before Gather.
  ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, 2, 0}}}), kStatusOK);
  harness().sheet().PutText(1, 0, u"S1");
  harness().sheet().PutText(2, 0, u"S2");
  for (int16_t p = 1; p <= 3; ++p)
    ASSERT_EQ(harness().PutRecord(-46, p, 0, RecordBytes(48).U8(2, 12)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-261, 1, 0, RecordBytes(kPieTotalLabelRecordSize).U8(2, 12)), kStatusOK);
  Options(0, kPieOptionHole | kPieOptionTotal);
  PullOut(3, 2560);
  ASSERT_EQ(harness().Gather(), kStatusOK);

  ChartEntry entry{};
  ASSERT_EQ(KeyedStoreGet(GetDocChartList(), 0, lastId_, &entry, sizeof entry), kStatusOK);
  Handle list = CurrentChart().objectList;
  // Runs the build driver in place of GeneratePieChart, so the slice labels and the legend are
  // made as well.
  ASSERT_EQ(BuildChart(lastId_, harness().port(), &entry, &list, 0), kStatusOK);
  const std::vector<Wedge> made = Objects();
  // Three wedges, the hole, three slice labels, the total and at least one legend object make
  // nine. The indices below rely on that order.
  ASSERT_GE(made.size(), 9u);
  const int32_t angles[3][2] = {{0, 23040}, {23040, 46080}, {46080, 92160}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(made[i].part, -33);
    EXPECT_EQ(made[i].start, angles[i][0]);
    EXPECT_EQ(made[i].end, angles[i][1]);
  }
  EXPECT_EQ(made[2].centre.h, 23040);
  EXPECT_EQ(made[3].part, -260);
  // The slice labels, brought in front of the hole, then the total.
  for (size_t i = 4; i < 7; ++i) {
    EXPECT_EQ(made[i].part, -70);
    EXPECT_EQ(made[i].point, int16_t(i - 3));
  }
  EXPECT_EQ(made[7].part, -261);
  EXPECT_EQ(made[8].part, 41) << "the legend follows";
  // With the shapes' attributes; a text's attributes hold its text id, which counts up across tests.
  std::string dump = pwtest::DumpObjectList(CurrentChart().objectList, {.attributes = true});
  // Cuts the attributes from each line that has a text. The check attr < end matters because the
  // search may run on into a later line, whose attributes have to stay.
  for (size_t at = dump.find(" text="); at != std::string::npos; at = dump.find(" text=", at + 1)) {
    const size_t attr = dump.find(" attr=", at), end = dump.find('\n', at);
    if (attr < end) dump.erase(attr, end - attr);
  }
  pwtest::ExpectDumpGolden(dump, "pie_chart.txt");
}

// The square's side is the shorter side of the frame, and what is left over is halved with
// truncation. In the third case 1001 - 500 = 501 leaves 250 above, so the top is 100 + 250 = 350.
// A frame without height gives an empty square at the middle, 5.
TEST(PieSquare, IsCentredInTheFrame) {
  struct Case {
    LRect frame, square;
  } cases[] = {
      {kSquare, kSquare},
      {kWide, {0, 25600, 51200, 76800}},
      {{100, 0, 1101, 500}, {350, 0, 850, 500}},
      {{0, 0, 0, 10}, {0, 5, 0, 5}},
  };
  for (const Case& c : cases) {
    LRect s;
    GetPieSquare(&c.frame, &s);
    EXPECT_EQ(Text(s), Text(c.square)) << Text(c.frame);
  }
}

class SliceDragging : public PieChart {
 protected:
  // Drags wedge q of the current list from the mouse point through the points, then stores it.
  LPoint Drag(int16_t q, LPoint from, const std::vector<LPoint>& through, int16_t mode = 0) {
    // Picks the wedge by position, which equals the point number only while no cell is empty and
    // no slice is split in two.
    const Wedge w = Objects(-33)[size_t(q - 1)];
    SliceDrag drag;
    // EXPECT is used throughout because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    EXPECT_EQ(BeginSliceDrag(CurrentChart().objectList, w.index, &drag, from), kStatusOK);
    // The drag works on a copy of the record, so the wedge in the list doesn't move. The new place
    // reaches the chart through StoreSliceExplode and the next build.
    ObjectRecord tracked = *ObjectRecordAt(CurrentChart().objectList, w.index);
    LPoint centre = tracked.origin;
    // The way the mouse takes doesn't add up: the last point, measured from where the drag began,
    // decides the centre.
    for (LPoint p : through) centre = ConstrainSliceDrag(&drag, p, &tracked);
    EXPECT_EQ(tracked.origin.v, centre.v);
    EXPECT_EQ(tracked.origin.h, centre.h);
    EXPECT_EQ(StoreSliceExplode(&tracked, &drag, mode), kStatusOK);
    lastFlags_ = drag.flags;
    return centre;
  }
  // A slice that was never pulled out has no record, and its default distance, 0, is returned.
  // Reads ring 0, so it doesn't suit the concentric pie.
  int32_t Distance(int16_t q) {
    uint8_t face[44] = {};
    EXPECT_LE(GetChartRecord(-33, q, 0, face, sizeof face), kStatusOK);
    return GetI32LE(face + 40);
  }
  uint16_t lastFlags_ = 0;
};

TEST_F(SliceDragging, TheDragStoresTheDistanceAndTheNextBuildShowsIt) {
  // One mouse axis drives each drag, named by the flag, and the other follows from the mid line.
  // Slice 1 follows the mouse 1000 to the right, so it also rises 1000, and the stored distance is
  // 1000 * 1.4142 = 1414. Slice 2 goes 500 down and 500 right, which makes 707.
  struct Case {
    int16_t q;
    uint16_t flags;
    LPoint from;
    std::vector<LPoint> through;
    LPoint centre;
    int32_t distance;
  } cases[] = {
      // Slice 3, six to twelve o'clock, moves left; the mouse's height does not count.
      {3, kSliceDragLeft, {25600, 10000}, {{30000, 9000}, {25000, 7440}}, {25600, 23040}, 2560},
      // Back past where it sits in the pie: it stops there.
      {3, kSliceDragLeft, {25600, 10000}, {{25600, 12000}}, {25600, 25600}, 0},
      // Slice 1 moves up and right along its 45-degree mid line.
      {1, kSliceDragRight, {10000, 40000}, {{0, 41000}}, {24600, 26600}, 1414},
      // Slice 2 (three to six o'clock) down.
      {2, kSliceDragDown, {40000, 40000}, {{40500, 0}}, {26100, 26100}, 707},
  };
  for (const Case& c : cases) {
    Make({{1, 1, 2}});
    ASSERT_EQ(GeneratePieChart(), kStatusOK);
    const LPoint centre = Drag(c.q, c.from, c.through);
    EXPECT_EQ(lastFlags_, c.flags) << c.q;
    EXPECT_EQ(centre.v, c.centre.v) << c.q;
    EXPECT_EQ(centre.h, c.centre.h) << c.q;
    EXPECT_EQ(Distance(c.q), c.distance) << c.q;
    // Built again, the slice stands where it was dropped.
    for (const Wedge& w : Objects()) FreeObjectRecord(CurrentChart().objectList, w.index);
    ASSERT_EQ(GeneratePieChart(), kStatusOK);
    const Wedge w = Objects(-33)[size_t(c.q - 1)];
    // The distance is stored as a whole number, so turning it back into a position may be off by
    // one.
    EXPECT_NEAR(w.centre.v, c.centre.v, 1) << c.q;
    EXPECT_NEAR(w.centre.h, c.centre.h, 1) << c.q;
  }
}

TEST_F(SliceDragging, ASliceSplitInTwoDragsByTheMidLineOfTheWhole) {
  Make({{1, 1, 2}});
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // Slice 2 (three to six o'clock) as two wedges, 23040-30000 and 30000-46080.
  Handle list = CurrentChart().objectList;
  const Wedge second = Objects(-33)[1];
  // Copied before the next line shortens the wedge, because the second half needs the original
  // end, 46080. In an arc's geometry right holds the start angle and bottom the end angle.
  ObjectRecord copy = *ObjectRecordAt(list, second.index);
  ObjectRecordAt(list, second.index)->geometry.bottom = 30000;
  const int16_t other = SetObjectKindAndProc(nullptr, list, kKindArc, copy.proc);
  ASSERT_GE(other, 0);
  // Looked up after the new record was added, not before, so the pointer doesn't depend on the
  // list staying in place while it grows.
  ObjectRecord* r = ObjectRecordAt(list, other);
  r->origin = copy.origin;
  r->geometry = copy.geometry;
  r->geometry.right = 30000;
  // The same part, point and ring as the first half are what make the two wedges one slice for the
  // drag.
  ASSERT_EQ(SetElementInfo(other, -33, 2, 0), kStatusOK);
  SliceDrag drag;
  ASSERT_EQ(BeginSliceDrag(list, second.index, &drag, {0, 0}), kStatusOK);
  // The whole slice runs from 90 to 180 degrees with its middle at 135, which drags down. The
  // first half alone ends at 30000 / 256 = 117.2 degrees, has its middle near 103.6 and would drag
  // right.
  EXPECT_EQ(drag.flags, kSliceDragDown) << "the half alone would move right";
  EXPECT_DOUBLE_EQ(drag.midAngle, 135);
}

TEST_F(SliceDragging, OnAWideFrameTheDistanceIsTakenOnThePiesSquare) {
  Make({{1, 1, 2}}, 0, kWide);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  // The mouse goes 5120 to the left and the wedge follows it one to one on the page, but the
  // stored distance is halved, since the frame is twice as wide as the pie's square.
  const LPoint centre = Drag(3, {25600, 20000}, {{25600, 14880}});
  EXPECT_EQ(centre.h, 51200 - 5120);
  EXPECT_EQ(Distance(3), 2560);
}

TEST_F(SliceDragging, StoringClearsTheSlicesDragOffsets) {
  Make({{1, 1, 2}});
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  uint8_t face[44] = {};
  ChartRecordRequest element{-33, 3, 1, face, sizeof face, 0, 0, 0};
  const LPoint offset{1000, 0};
  ASSERT_EQ(AddPartOffset(&element, &offset), kStatusOK);
  PartOverrideRecord before{};
  ASSERT_TRUE(GetPartOverride(CurrentChart().store, -33, 3, 1, &before));
  // Makes sure that there is an offset to clear, as the final check would otherwise pass without
  // proving anything.
  ASSERT_EQ(before.offsetFlags & kOverrideOffsetValid, kOverrideOffsetValid);
  Drag(3, {25600, 10000}, {{25600, 7440}});
  PartOverrideRecord after{};
  const bool kept = GetPartOverride(CurrentChart().store, -33, 3, 1, &after);
  // Three outcomes count as cleared: the override is gone, its offset is no longer marked valid,
  // or both offsets are 0.
  EXPECT_TRUE(!kept || !(after.offsetFlags & kOverrideOffsetValid) || (after.offsetH == 0 && after.offsetV == 0));
  EXPECT_EQ(Distance(3), 2560);
}

TEST_F(SliceDragging, AConcentricPieWithModeSetKeepsTheDistanceAsAPartOffset) {
  Make({{1, 1, 2}}, 0, kSquare, kConcentricPieType);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  EXPECT_EQ(Objects(-33)[2].ring, 1) << "the concentric pie keys its slices by ring";
  Drag(3, {25600, 10000}, {{25600, 7440}}, 1);
  PartOverrideRecord part{};
  ASSERT_TRUE(GetPartOverride(CurrentChart().store, -33, 3, 1, &part));
  // The slice moves left, yet the value is positive and sits in offsetV: the field holds the
  // distance along the mid line and not a vertical shift.
  EXPECT_EQ(part.offsetV, 2560);
  uint8_t face[44] = {};
  EXPECT_EQ(GetChartRecord(-33, 3, 1, face, sizeof face), kStatusChartRecordAbsent) << "the record stays as it was";
  // With mode 0 the record takes it.
  Drag(3, {25600, 10000}, {{25600, 8720}}, 0);
  ASSERT_EQ(GetChartRecord(-33, 3, 1, face, sizeof face), kStatusOK);
  EXPECT_EQ(GetI32LE(face + 40), 1280);
}

TEST_F(SliceDragging, EachPieOfAMultiplePieDragsOnItsOwnRectangle) {
  Make({{1, 1, 2}}, 0, kWide, kMultiplePieType);
  // Record -148 for point 1 holds the rectangle of the first pie as top, left, bottom, right. The
  // drag has to take its frame and centre, 12800, from there and not from the whole chart.
  ASSERT_EQ(harness().PutRecord(-148, 1, 0, RecordBytes(16).I32(0, 0).I32(4, 0).I32(8, 25600).I32(12, 25600)),
            kStatusOK);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const Wedge w = Objects(-33)[0];
  SliceDrag drag;
  ASSERT_EQ(BeginSliceDrag(CurrentChart().objectList, w.index, &drag, {0, 0}), kStatusOK);
  EXPECT_EQ(Text(drag.frame), Text({0, 0, 25600, 25600}));
  EXPECT_EQ(drag.frameCentre.h, 12800);
  // No wedge at the index: nothing to drag.
  EXPECT_EQ(BeginSliceDrag(CurrentChart().objectList, int16_t(w.index + 100), &drag, {0, 0}), kStatusNotFound);
}

// The object trackers drag a wedge with the mouse through the steps the chart engine installs.
class SliceMouseDrag : public SliceDragging {
 protected:
  void SetUp() override {
    SliceDragging::SetUp();
    savedProcs_ = GetStandardWindowProcs();
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = pwtest::PageWindow;
    SetStandardWindowProcs(procs);
    ports_ = std::make_unique<pwfake::FakePortLayer>();
    port_ = ports_->NewPort();
    ports_->Bind(port_, ports_->NewWindow());
    port_->portRect = Rect{0, 0, 300, 400};
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    w->windowProc = WindowProcId(pwtest::PageWindow);
    // A zoom of 1 to 1 on a single page without margins makes a mouse pixel equal kPx chart units,
    // the factor the tests multiply by.
    w->zoomNumerator = w->zoomDenominator = 1;
    w->pagesDown = w->pagesAcross = 1;
    w->contentRect = Rect{0, 0, 300, 400};
    w->flags = kNoMarginFlag;
    w->currentDC = dc_;
    pwml_GetPort(&savedPort_);
    pwml_MacSetPort(port_);
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  void TearDown() override {
    // Undoes SetUp: the global input, clock and port are put back before the DC and the port layer
    // are destroyed, so none of them is left pointing at an object that is gone.
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    pwml_MacSetPort(savedPort_);
    DeleteDC(dc_);
    ports_.reset();
    SetStandardWindowProcs(savedProcs_);
    SliceDragging::TearDown();
  }
  // Presses at the pixel, moves through the others and lets go: the tracker's answer.
  int16_t MouseDrag(int16_t index, POINT from, const std::vector<POINT>& through, int16_t mode, int16_t* status) {
    // The script presses at the start, visits each point with the button held and ends with a
    // frame without buttons at the last point. That release is what lets the tracker's loop end.
    std::vector<pwinput::ScriptedInputSource::Frame> frames{{from, {VK_LBUTTON}, 12}};
    for (POINT p : through) frames.push_back({p, {VK_LBUTTON}, 12});
    frames.push_back({through.empty() ? from : through.back(), {}, 1});
    input_.Play(frames);
    // A POINT is x, y while PxPt takes y first, hence the swapped arguments. The mode is passed as
    // the address of this method's own copy.
    return DragPieSlice(port_, CurrentChart().objectList, index, pwtest::PxPt(from.y, from.x), &mode, status);
  }

  std::unique_ptr<pwfake::FakePortLayer> ports_;
  GrafPtr port_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  QImage image_{400, 300, QImage::Format_RGB32};
  HDC dc_ = 0;
  StandardWindowProcs savedProcs_{};
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

TEST_F(SliceMouseDrag, ADraggedWedgeIsPulledOutAndItsDistanceStored) {
  const int32_t px = pwtest::kPx;
  struct Case {
    int16_t type, mode;
    bool asOffset;
  } cases[] = {{kPieChartType, 1, false}, {kConcentricPieType, 0, false}, {kConcentricPieType, 1, true}};
  // The part offset is used just when both conditions hold, a concentric pie and a mode that is
  // set. Either one alone stores the distance in the slice record.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.mode));
    Make({{1, 1, 2}}, 0, kSquare, c.type);
    ASSERT_EQ(GeneratePieChart(), kStatusOK);
    const Wedge w = Objects(-33)[2];
    // Slice 3 (six to twelve o'clock) moves left, 13 pixels; the mouse's height does not count.
    int16_t status = -99;
    // From x 52 to x 39 makes 13 pixels to the left. The stop at 45 on the way leaves no trace in
    // the result.
    ASSERT_EQ(MouseDrag(w.index, {52, 133}, {{45, 140}, {39, 120}}, c.mode, &status), 1);
    EXPECT_EQ(status, kStatusOK);
    const int16_t ring = Objects(-33)[2].ring;
    if (c.asOffset) {
      PartOverrideRecord part{};
      ASSERT_TRUE(GetPartOverride(CurrentChart().store, -33, 3, ring, &part));
      EXPECT_EQ(part.offsetV, 13 * px);
    } else {
      uint8_t face[44] = {};
      ASSERT_EQ(GetChartRecord(-33, 3, ring, face, sizeof face), kStatusOK);
      EXPECT_EQ(GetI32LE(face + 40), 13 * px);
    }
    // The wedge in the list stays where it was until the chart is built again.
    EXPECT_EQ(Objects(-33)[2].centre.h, w.centre.h);
  }
}

TEST_F(SliceMouseDrag, APushIntoThePieStoresNoPullOutAndNoMoveStoresNothing) {
  Make({{1, 1, 2}});
  PullOut(3, 10 * pwtest::kPx);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const Wedge w = Objects(-33)[2];
  uint8_t face[44] = {};
  // Pressed and let go where it was: no move, nothing stored.
  int16_t status = -99;
  // Without further points the button is released where it was pressed. The answer is 0, the
  // status stays untouched and the stored 10 pixels survive.
  EXPECT_EQ(MouseDrag(w.index, {52, 133}, {}, 0, &status), 0);
  EXPECT_EQ(status, -99);
  ASSERT_EQ(GetChartRecord(-33, 3, 0, face, sizeof face), kStatusOK);
  EXPECT_EQ(GetI32LE(face + 40), 10 * pwtest::kPx);
  // Pushed past the pie's centre it stops where it sits in the pie.
  ASSERT_EQ(MouseDrag(w.index, {52, 133}, {{90, 133}}, 0, &status), 1);
  EXPECT_EQ(status, kStatusOK);
  ASSERT_EQ(GetChartRecord(-33, 3, 0, face, sizeof face), kStatusOK);
  EXPECT_EQ(GetI32LE(face + 40), 0);
}

TEST_F(SliceMouseDrag, TheHoleIsNoWedgeAndTheDragGivesUp) {
  Make({{1, 1, 2}});
  Options(0, 0x1);
  ASSERT_EQ(GeneratePieChart(), kStatusOK);
  const std::vector<Wedge> holes = Objects(-260);
  ASSERT_EQ(holes.size(), 1u);
  int16_t status = -99;
  // The index belongs to the oval of the hole, so the tracker answers 0 as it does for a click
  // without a move, although the mouse does travel here.
  EXPECT_EQ(MouseDrag(holes[0].index, {133, 133}, {{100, 133}}, 0, &status), 0);
  EXPECT_EQ(status, -99);
}

}  // namespace
