/*
 * Checks the frame around a 3D chart: walls, wall grids, axis lines and the shared default
 * records. The fixture makes a chart with three axes of 0..10, and a test stores its view in
 * record 55 before Setup3DChart builds the frame from it. Finish3DChart then adds the axis lines
 * that were held back and moves labels on back edges behind the rest. Some tests run just the axis
 * and view steps and call MakeGridRun themselves, which reads the current view and tick lists.
 * Results are compared as list dumps or as points from the point list pool.
 */
#include "chart/threed/threed_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/tick_looper.h"
#include "chart/threed/threed_objects.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"
#include "platform/input/input.h"
#include "tests/chart/threed_test_records.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

using namespace pwbytes;
using pwfake::ChartHarnessTest;
using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisRange;
using pwtest::Defaults55;

namespace {

// Six 16-bit masks, one per wall, fill bytes 36 to 47, and each gets the same faces. 63 has the
// six low bits set, which is a grid on all six faces.
RecordBytes Grid(int16_t faces) {
  RecordBytes r(48);
  for (int w = 0; w < 6; ++w) r.I16(36 + 2 * w, faces);
  return r;
}

class Frame3DTest : public ChartHarnessTest {
 protected:
  // Record 55 is left to the tests, which have to put it before Setup3DChart. The three ticks of
  // each axis, 0, 5 and 10, are all major, which the point counts further down rely on.
  void SetUp() override {
    ChartHarnessTest::SetUp();
    HarnessChart c;
    c.type = Type();
    c.flags = 0x4;
    ASSERT_LE(harness().MakeChart(c), 0);
    for (int16_t a : {1, 3, 5}) {
      ASSERT_EQ(harness().PutRecord(-2, a, 0, AxisRange(0, 10)), kStatusOK);
      ASSERT_EQ(harness().PutTickList(a, {{0}, {5}, {10}}), kStatusOK);
    }
    ASSERT_NE(ResetPointListPool(), nullptr);
  }
  // SetUp runs on the finished object, so an override in a subclass decides the type of the chart
  // made there.
  virtual int16_t Type() { return 5; }
  // kind(id,sub,subsub) of every object from the head.
  std::string Dump() {
    std::string out;
    Handle list = harness().objectList();
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out += std::to_string(r->kind) + "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) +
             "," + std::to_string(r->chartPart) + ") ";
      i = r->next;
    }
    return out;
  }
};

TEST_F(Frame3DTest, TheDefaultViewMakesTheInnerWallsGridsAndAxisLines) {
  RecordBytes o = Defaults55();
  ASSERT_EQ(harness().PutRecord(55, 0, 0, o), kStatusOK);
  // Just the major grids, -254, get a record with faces. Each shown wall therefore gets four grid
  // objects: two axes on two faces.
  for (int16_t a : {1, 3, 5}) ASSERT_EQ(harness().PutRecord(-254, a, 0, Grid(63)), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  // Floor (wall 6) with grids of X and Y on its two shown faces of each, the Y-min wall (3) with X
  // and Z, the X-min wall (2) with Y and Z; the minor grids have no face bits; then the three axis
  // lines.
  EXPECT_EQ(Dump(),
            "25(-253,6,5) 25(-253,6,1) 25(-253,6,4) 24(-254,3,0) 24(-254,3,0) 24(-254,1,0) 24(-254,1,0) "
            "25(-253,3,5) 25(-253,3,1) 25(-253,3,4) 24(-254,3,0) 24(-254,3,0) 24(-254,5,0) 24(-254,5,0) "
            "25(-253,2,5) 25(-253,2,1) 25(-253,2,4) 24(-254,1,0) 24(-254,1,0) 24(-254,5,0) 24(-254,5,0) "
            "3(-2,1,0) 3(-2,3,0) 3(-2,5,0) ");
  // The set-up writes the walls it chose back into the view's options, so the flags are read from
  // the current view and not from the record put above.
  const uint32_t flags = GetU32LE(CurrentView3D().options + k3DFlags);
  EXPECT_EQ(flags & (k3DTop | k3DWallYMax | k3DWallXMax), 0u);
  EXPECT_EQ(flags & (k3DFloor | k3DWallYMin | k3DWallXMin), k3DFloor | k3DWallYMin | k3DWallXMin);
  // Record 57: the Z line's ends relative to the centre, the lower end first.
  uint8_t ends[48] = {};
  ASSERT_EQ(GetChartRecord(kAxisLineEndsRecord, 0, 0, ends, sizeof ends), kStatusOK);
  LPoint zmin{}, zmax{};
  ProjectPoint3D({0, 0, 0}, &zmin);
  ProjectPoint3D({0, 0, 10}, &zmax);
  EXPECT_EQ(GetI32LE(ends), zmin.v - 55296);
  EXPECT_EQ(GetI32LE(ends + 4), zmin.h - 55296);
  // Each end takes eight bytes, v before h, so the upper end starts at byte 8.
  EXPECT_EQ(GetI32LE(ends + 8), zmax.v - 55296);
  // The axis lists were copied.
  uint8_t copy[56] = {};
  EXPECT_EQ(GetChartRecord(kAxisListCopyRecord, 5, 0, copy, sizeof copy), kStatusOK);
  // A tick list starts with its count: 3 for the entries 0, 5 and 10.
  EXPECT_EQ(GetU16LE(copy), 3);
  EXPECT_EQ(Finish3DChart(), kStatusOK);
}

// Every absent record of the frame reads as the shared 3D defaults give it.
void DefaultFrameRecords(pwfake::ChartHarness& h) {
  // Asks the shared defaults function for one record and registers the answer as the harness's
  // default, so the record itself stays absent from the chart. The buffer starts as zeros, so
  // bytes the function leaves alone read as 0.
  auto put = [&](int16_t id, int16_t sub, int16_t subsub, int32_t size) {
    std::vector<uint8_t> b(size_t(size), 0);
    ChartRecordRequest r{id, sub, subsub, b.data(), size, 0, 0, 0};
    ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
    RecordBytes bytes(size);
    bytes.Bytes(0, b.data(), size);
    h.SetDefault(id, sub, subsub, bytes);
  };
  // Six ids with twelve edges each make 72 records of 40 bytes; the two grid ids below add one
  // record of 48 bytes for each axis.
  for (int16_t id : {-263, -264, -265, -266, -267, -268})
    for (int16_t edge = 1; edge <= 12; ++edge) put(id, edge, 0, 40);
  for (int16_t id : {-254, -255})
    for (int16_t axis : {1, 3, 5}) put(id, axis, 0, 48);
}

TEST_F(Frame3DTest, TheDefaultChartFrame) {
  // Must run before the set-up, which reads these records while it builds the frame.
  DefaultFrameRecords(harness());
  ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  ASSERT_EQ(Finish3DChart(), kStatusOK);
  pwtest::ExpectDumpGolden(pwtest::DumpObjectList(harness().objectList()), "threed_default_frame.txt");
  uint8_t mask[4] = {};
  ASSERT_EQ(GetChartRecord(313, 0, 0, mask, sizeof mask), kStatusOK);
  // The edges along one shown wall; edges 3, 6 and 10 lie between two, 2, 7 and 11 between none.
  EXPECT_EQ(GetU32LE(mask), (1u << 1) | (1u << 4) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12));
}

TEST_F(Frame3DTest, AMissingAxisListStopsTheSetUp) {
  Handle store = CurrentChart().tickStore;
  // SetUp stored a list for axis 5, so it has to be taken out again. The head of -1 below shows
  // that the set-up fails before it has made a single object, not halfway through the frame.
  KeyedStoreDelete(store, 0, 5);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
  EXPECT_EQ(Setup3DChart(), kStatusNotFound);
  EXPECT_EQ(ObjectListHeaderOf(harness().objectList())->head, -1);
}

TEST_F(Frame3DTest, ABoxSeenFromBelowHasATopAndNoFloor) {
  RecordBytes o = Defaults55();
  // The sign of the elevation puts the eye below the box. The floor, wall 6, then disappears with
  // all its faces, and the top, wall 5, shows its underside, face 6.
  o.I16(k3DElevation, -25);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, o), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  const std::string d = Dump();
  EXPECT_EQ(d.find("(-253,6,"), std::string::npos);
  EXPECT_NE(d.find("25(-253,5,6)"), std::string::npos);
}

TEST_F(Frame3DTest, AFlatWallShowsOnlyItsLargeFaceTowardsTheEye) {
  RecordBytes o = Defaults55();
  // Without thickness a wall has no narrow faces to show. The floor, which shows faces 5, 1 and 4
  // in the default view, is left with face 5.
  for (int i = 0; i < 6; ++i) o.I32(k3DThicknesses + 4 * i, 0);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, o), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  EXPECT_EQ(Dump(), "25(-253,6,5) 25(-253,3,4) 25(-253,2,1) 3(-2,1,0) 3(-2,3,0) 3(-2,5,0) ");
  // Face n has bit n - 1, so face 5 alone is 0x10.
  EXPECT_EQ(CurrentWalls3D().slabs[kSlabFloor].shownFaces, 0x10);
  EXPECT_TRUE(CurrentWalls3D().flags & 0x20000);
}

// Runs the same set-up with chart type 16, one of the XYZ types, for which axes 1 and 3 change
// places along the box.
class Frame3DXYZTest : public Frame3DTest {
 protected:
  int16_t Type() override { return 16; }
};

// Turns the default view to a rotation of 220, which brings the axis lines to the eye's side. Type
// 5 then holds them back until the finish, while an XYZ type still makes them with the walls.
RecordBytes SeenFromTheLowCorner() {
  RecordBytes o = Defaults55();
  o.I16(k3DRotation, 220);
  return o;
}

TEST_F(Frame3DXYZTest, XYZTypesMakeEveryAxisLineWithTheWalls) {
  ASSERT_EQ(harness().PutRecord(55, 0, 0, SeenFromTheLowCorner()), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  const std::string before = Dump();
  // Each of the three axis lines takes ten characters with its space, so the last 30 are exactly
  // these three objects.
  EXPECT_EQ(before.substr(before.size() - 30), "3(-2,1,0) 3(-2,3,0) 3(-2,5,0) ");
  ASSERT_EQ(Finish3DChart(), kStatusOK);
  EXPECT_EQ(Dump(), before);
}

// An XYZ type carries axis 1 along the box's X: its wall grid and its tick walk both take axis 1's
// list for box axis 3, once exchanged, so the grid lies at axis 1's ticks inside the box.
TEST_F(Frame3DXYZTest, TheBoxXGridAndTickWalkReadTheListOfTheAxisAlongX) {
  // Axes 1 and 3 get different ranges and ticks, so the numbers tell which list was read: a last
  // tick of 2 comes from axis 1, one of 40 from axis 3.
  ASSERT_EQ(harness().PutRecord(-2, 1, 0, AxisRange(0, 2)), kStatusOK);
  ASSERT_EQ(harness().PutTickList(1, {{0}, {1}, {2}}), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 3, 0, AxisRange(0, 40)), kStatusOK);
  ASSERT_EQ(harness().PutTickList(3, {{0}, {20}, {40}}), kStatusOK);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
  // The axes come first, because the view transform is built from their ranges. The walls are
  // skipped, so the grid made below is simply the tail of the list.
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  ASSERT_EQ(BuildViewTransform(), kStatusOK);
  ASSERT_EQ(AxisMax3D(CurrentView3D().x), 2.0);

  TickListLooper looper;
  ASSERT_EQ(StartTickList(&looper, kTickLoopMajor, 3, 0, 0, 0), kStatusOK);
  TickListEntry e{};
  EXPECT_EQ(LastTick(&looper, &e), 2);
  EXPECT_EQ(e.value, 2.0);

  // The run goes along the box's Y, which ends at 40 because Y now carries axis 3. At each tick of
  // the box's X one line is drawn from p's side to q's.
  const Point3D p{0, 0, 0}, q{0, 40, 0};
  ASSERT_EQ(MakeGridRun(3, p, q, Grid(63).bytes().data(), true), kStatusOK);
  const ObjectRecord* r = ObjectRecordAt(harness().objectList(), ObjectListHeaderOf(harness().objectList())->tail);
  const int32_t offset = GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField);
  const char* list = *CurrentPointListPool() + offset;
  // Three ticks with two ends each make six points.
  ASSERT_EQ(GetU16LE(list), 6);
  // The points lie relative to the object's origin: compare their steps with the projections'.
  auto at = [&](int k) { return LPoint{GetI32LE(list + 8 + 8 * k), GetI32LE(list + 12 + 8 * k)}; };
  LPoint origin{};
  ProjectPoint3D(p, &origin);
  // Tick k owns points 2k and 2k + 1. For k = 1 these are points 2 and 3, expected at (1, 0, 0)
  // and (1, 40, 0).
  for (int k = 0; k < 3; ++k) {
    LPoint from{}, to{};
    ProjectPoint3D({double(k), 0, 0}, &from);
    ProjectPoint3D({double(k), 40, 0}, &to);
    EXPECT_EQ(at(2 * k).v - at(0).v, from.v - origin.v) << k;
    EXPECT_EQ(at(2 * k).h - at(0).h, from.h - origin.h) << k;
    EXPECT_EQ(at(2 * k + 1).v - at(0).v, to.v - origin.v) << k;
    EXPECT_EQ(at(2 * k + 1).h - at(0).h, to.h - origin.h) << k;
  }
}

TEST_F(Frame3DTest, LinesOnTheEyesSideComeAtTheFinish) {
  ASSERT_EQ(harness().PutRecord(55, 0, 0, SeenFromTheLowCorner()), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  // After the set-up no axis line is in the list. The finish appends them, so whatever a chart
  // makes between the two calls lies under the lines.
  EXPECT_EQ(Dump().find("3(-2,"), std::string::npos);
  ASSERT_EQ(Finish3DChart(), kStatusOK);
  const std::string after = Dump();
  EXPECT_EQ(after.substr(after.size() - 30), "3(-2,1,0) 3(-2,3,0) 3(-2,5,0) ");
}

TEST_F(Frame3DTest, GridsFollowTheExchangeFlagAndTheSwappedKeys) {
  // Gives axis 3 three major ticks, 0, 5 and 10, and two minor ones, 2.5 and 7.5, so the length of
  // a run tells which kind it followed.
  ASSERT_EQ(harness().PutTickList(3, {{0}, {2.5, false}, {5}, {7.5, false}, {10}}), kStatusOK);
  ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
  ASSERT_EQ(Setup3DChartAxes(), kStatusOK);
  ASSERT_EQ(BuildViewTransform(), kStatusOK);
  const Point3D p{0, 0, 0}, q{0, 10, 0};
  for (uint32_t flag : {0u, 0x10u}) {
    RecordBytes g = Grid(63);
    g.U32(32, flag);
    const int16_t index = ObjectListHeaderOf(harness().objectList())->tail;
    ASSERT_EQ(MakeGridRun(3, p, q, g.bytes().data(), true), kStatusOK);
    const int16_t made = ObjectListHeaderOf(harness().objectList())->tail;
    // A new tail proves that an object was added; otherwise the count below would be read from an
    // older one.
    ASSERT_NE(made, index);
    const ObjectRecord* r = ObjectRecordAt(harness().objectList(), made);
    const int32_t offset = GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField);
    Handle pool = CurrentPointListPool();
    // Two points per tick: the three major ticks give 6, and with flag 0x10 a major run takes the
    // two minor ticks instead and gives 4.
    EXPECT_EQ(GetU16LE(*pool + offset), flag ? 4 : 6) << flag;
  }
  // Axis 3 of an XYZ type reads the list under key 1, which has three entries.
  CurrentChart().chartType = 16;
  const int16_t before = ObjectListHeaderOf(harness().objectList())->tail;
  ASSERT_EQ(MakeGridRun(3, p, q, Grid(63).bytes().data(), true), kStatusOK);
  const ObjectRecord* r = ObjectRecordAt(harness().objectList(), ObjectListHeaderOf(harness().objectList())->tail);
  ASSERT_NE(ObjectListHeaderOf(harness().objectList())->tail, before);
  EXPECT_EQ(GetU16LE(*CurrentPointListPool() + GetI32LE(reinterpret_cast<const char*>(r) + kPointListOffsetField)), 6);
  // No list is stored under 6, so the run reports not found.
  EXPECT_EQ(MakeGridRun(6, p, q, Grid(63).bytes().data(), true), kStatusNotFound);
}

TEST_F(Frame3DTest, Defaults) {
  uint8_t b[200] = {};
  ChartRecordRequest r{96, 0, 0, b, 200, 0, 0, 0};
  EXPECT_EQ(Default3DChartRecord(&r), 4101);
  // Wall 1 face 3 copies record (-56, 4).
  RecordBytes source(32);
  // 9 and 77 are arbitrary marks: finding them at the same bytes of the wall's record shows that
  // it was copied from (-56, 4).
  source.U8(0, 9).U8(2, 77);
  harness().SetDefault(-56, 4, 0, source);
  r = {-253, 1, 3, b, 32, 0, 0, 0};
  ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[2], 77);
  // An unreadable two-dimensional grid record (here the defaulted -1) gives all faces.
  std::memset(b, 0, sizeof b);
  r = {-254, 3, 0, b, 48, 0, 0, 0};
  ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
  for (int w = 0; w < 6; ++w) EXPECT_EQ(GetI16LE(b + 36 + 2 * w), 63);
  r = {55, 0, 0, b, 200, 0, 0, 0};
  ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
  EXPECT_EQ(GetU32LE(b + 8), 0x3C0Eu);
  EXPECT_EQ(GetI32LE(b + 176), 5120);
  EXPECT_EQ(GetF64LE(b + 160), 0.5);
  // The preference bit adds the page-direction labels to new options.
  Handle prefs = pwml_NewHandleClear(872);
  ASSERT_NE(prefs, nullptr);
  PutU32LE(*prefs + 4, 0x4);
  // SetPrefsHandle returns the handle it replaces. The old preferences are kept in saved and put
  // back after the one request that should see the bit; that second call returns the test's own
  // handle, which is then disposed.
  Handle saved = SetPrefsHandle(prefs);
  ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
  pwml_DisposeHandle(SetPrefsHandle(saved));
  // The flags differ from the 0x3C0E above by 0x60, so two bits were added and the others stayed.
  EXPECT_EQ(GetU32LE(b + 8), 0x3C6Eu);
  r = {-181, 0, 0, b, 40, 0, 0, 0};
  ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
  EXPECT_EQ(GetU32LE(b + 32), 0u);
}

TEST_F(Frame3DTest, RotationHandlesReadTheModifierKeys) {
  pwinput::ScriptedInputSource keys;
  // The key source is installed for the whole program, while keys is local to this test. It is
  // therefore taken out at the end, before keys goes out of scope.
  pwinput::InstallSource(&keys);
  struct Case {
    std::vector<int> held;
    uint32_t r181, r182;
  } cases[] = {{{}, 0, 0}, {{VK_MENU}, 8, 0}, {{VK_SHIFT}, 0, 0}, {{VK_MENU, VK_SHIFT}, 8, 8}};
  // Alt alone sets 8 in record 181, Shift alone sets nothing, and the two together set 8 in both
  // 181 and 182.
  for (const Case& c : cases) {
    keys.ReleaseAll();
    for (int vk : c.held) keys.Press(vk);
    // The buffer is shared by both requests. With Alt held, 181 leaves 8 at byte 32, and 182 has
    // to overwrite it with 0.
    uint8_t b[40] = {};
    for (int16_t id : {181, 182}) {
      ChartRecordRequest r{id, 0, 0, b, sizeof b, 0, 0, 0};
      ASSERT_EQ(Default3DChartRecord(&r), kStatusOK);
      EXPECT_EQ(GetU32LE(b + 32), id == 181 ? c.r181 : c.r182) << id << " with " << c.held.size();
    }
  }
  pwinput::InstallSource(nullptr);
}

TEST_F(Frame3DTest, BackEdgeLabelsMoveBehindEverything) {
  ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
  ASSERT_EQ(Setup3DChart(), kStatusOK);
  uint8_t format[32] = {};
  // The second number is the edge a label belongs to: 10 for this one and 2 for the front one.
  const int16_t back = MakeChartRect({0, 0, 10, 10}, format, {-269, 10, 0});
  const int16_t front = MakeChartRect({0, 0, 10, 10}, format, {-271, 2, 0});
  ASSERT_GE(front, 0);
  // The front label is first moved to the end again; the back one (the tail before) leads.
  Handle list = harness().objectList();
  UnlinkObject(list, front);
  InsertObjectAfter(list, front, -1);
  // Set after the set-up, so that this mask is the one the finish uses. Its single bit names edge
  // 10 as a back edge and leaves edge 2 in front.
  SetBackLabelEdgeMask(1u << 10);
  ASSERT_EQ(Finish3DChart(), kStatusOK);
  // The back label passes the walls and lines as well and becomes the first object drawn. In the
  // default view the axis lines were already made with the walls, so the finish adds nothing
  // behind the front label and it stays the tail.
  EXPECT_EQ(ObjectListHeaderOf(list)->head, back);
  EXPECT_EQ(ObjectListHeaderOf(list)->tail, front);
}

}  // namespace
