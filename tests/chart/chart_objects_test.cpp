/*
 * Drives the chart object procedures on a page whose charts come from the fake engine, and checks
 * the object records, chart entries and settings records they leave. A typical test adds a chart
 * to the engine, places it with Place(), which generates the sub-list and then creates the page
 * object, and sends one more message or calls one routine. The engine's lists of builds and draws
 * show what was asked of it. The regenerator, format hook and line tracker are replaced by lambdas
 * without captures, which report or take their orders through namespace variables, so the tests
 * set or clear those first. Settings records are read and written for the current chart, which is
 * why SetCurrentChart comes before them.
 */
#include "chart/chart_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "model/current_graphics.h"
#include "objects/track_data.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

constexpr uint32_t k3D = kChartFlagThreeD;

// Adds to the page a hit test on a selected object and access to five words of a chart's options
// record: three box sizes and the centre.
class ChartObjects : public ChartPage {
 protected:
  // Selects the object and answers the hit test at a page point.
  int16_t HitSelected(int16_t i, LPoint pt) {
    // The flag stays set after the call, so a test that needs the object unselected again has to
    // clear it itself.
    At(i)->flags |= kObjSelected;
    return HitAt(i, pt);
  }
  // Replaces the whole options record, so bytes not named here become zero. The sizes come in the
  // order axis 3, axis 1, axis 5, then the centre as v and h; Options() returns them in the same
  // order. A failing ASSERT leaves only this helper, and the calling test goes on.
  void PutOptions(int16_t chartId, int32_t s3, int32_t s1, int32_t s5, LPoint centre = {}) {
    ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
    uint8_t options[kChartOptionsSize] = {};
    PutU32LE(options + kBoxSizeAxis3, uint32_t(s3));
    PutU32LE(options + kBoxSizeAxis1, uint32_t(s1));
    PutU32LE(options + kBoxSizeAxis5, uint32_t(s5));
    PutU32LE(options + kBoxCentre, uint32_t(centre.v));
    PutU32LE(options + kBoxCentre + 4, uint32_t(centre.h));
    ASSERT_LE(SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options), 0);
  }
  // Reads the five words back as a vector, so index 1 is axis 1's size and indices 3 and 4 are the
  // centre's v and h. It uses EXPECT because the ASSERT macros need a function that returns void.
  // chartId is left as the current chart.
  std::vector<int32_t> Options(int16_t chartId) {
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    uint8_t options[kChartOptionsSize] = {};
    EXPECT_EQ(GetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options), kStatusOK);
    return {GetI32LE(options + kBoxSizeAxis3), GetI32LE(options + kBoxSizeAxis1), GetI32LE(options + kBoxSizeAxis5),
            GetI32LE(options + kBoxCentre), GetI32LE(options + kBoxCentre + 4)};
  }
};

// ---- generation and placing ----

TEST_F(ChartObjects, GenerationAndCreationGiveTheKindAndBoundsOfTheChartFlags) {
  struct Row {
    uint32_t flags;
    uint16_t kind;
    LRect bounds;
  };
  // Objects of the fake: the inset frame 110..290 x 110..390, axis lines, a text from 80 to 90
  // points; the chart frame is 100, 100, 300, 400.
  const Row rows[] = {
      {0, kKindChart, Pt(80, 100, 300, 400)},                      // grown to the frame
      {k3D, kKindChart3D, Pt(80, 100, 290, 390)},                  // the objects only
      {kChartFlagMultiples, kKindChartMultiples, Pt(90, 90, 310, 410)},  // no cells: frame + 10
  };
  int16_t id = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    // The frame is the same for the three charts, so the differing bounds come from the flags
    // alone.
    engine_->AddChart(id, 2, row.flags, Pt(100, 100, 300, 400));
    const int16_t i = Place(id);
    const ObjectRecord r = *At(i);
    EXPECT_EQ(r.kind, row.kind);
    EXPECT_EQ(r.chartId, id);
    // The 2 given to AddChart as the chart's type comes back as the object's chart part.
    EXPECT_EQ(r.chartPart, 2);
    EXPECT_EQ(RectText(r.bounds), RectText(row.bounds));
    EXPECT_EQ(RectText(r.geometry), RectText(row.bounds));
    EXPECT_TRUE(r.flags & kObjHasSubList);
    EXPECT_TRUE(r.flags & kObjChartKindFromChart);
    ChartObjectInfo info{};
    ASSERT_TRUE(GetChartObjectInfo(id, &info));
    EXPECT_EQ(info.index, i);
    EXPECT_EQ(info.chartFlags, row.flags);
    ++id;
  }
  // For the axis lines in a sub-list the third column is the axis number, not a chart id: axis 1
  // lies along the bottom of the inset frame, axis 3 up its left side and axis 5 slants from the
  // bottom left corner.
  EXPECT_EQ(DumpList(SubList(0)),
            "5 -100 0 0 110,110,290,390\n"
            "3 -2 1 0 290,110,290,390\n"
            "3 -2 3 0 110,110,290,110\n"
            "3 -2 5 0 250,110,290,150\n"
            "34 -101 0 0 80,100,90,200\n");
  EXPECT_EQ(DumpList(SubList(2)), "");
}

TEST_F(ChartObjects, ANegativeTopLeftIsMovedOntoThePage) {
  // The shift has to come from the bounds of the built objects, not from the frame. The frame's
  // top is -50, so moving down by 50 would still leave the text at -20.
  engine_->AddChart(1, 2, 0, Pt(-50, -30, 150, 170));
  const int16_t i = Place(1);
  // The text rises to -70: the whole chart moves down 70 and right 30 points.
  EXPECT_EQ(RectText(At(i)->bounds), RectText(Pt(0, 0, 220, 200)));
  // The stored frame takes the same shift as the objects: -50 + 70 gives 20 at the top, and -30 +
  // 30 gives 0 at the left.
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(20, 0, 220, 200)));
  EXPECT_EQ(DumpList(SubList(i)),
            "5 -100 0 0 30,10,210,190\n"
            "3 -2 1 0 210,10,210,190\n"
            "3 -2 3 0 30,10,210,10\n"
            "3 -2 5 0 170,10,210,50\n"
            "34 -101 0 0 0,0,10,100\n");
  EXPECT_FALSE(At(i)->flags & kObjSelected);
}

TEST_F(ChartObjects, AChartFillsTheLayoutPlaceholderBeingReplaced) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  const int16_t placeholder = Add(Pt(10, 10, 60, 60), 124);
  // The index is handed over outside the message, and -1 stands for no placeholder. It is put back
  // right after placing so that the state does not reach beyond this one creation.
  ChartPlacement().replacedIndex = placeholder;
  const int16_t i = Place(1);
  ChartPlacement().replacedIndex = -1;
  // The chart takes over the placeholder's record instead of adding one: the index is the same,
  // and the list dumped at the end holds a single object.
  EXPECT_EQ(i, placeholder);
  EXPECT_EQ(At(i)->kind, kKindChart);
  // Byte 52 of the record keeps the number the placeholder was added with, less 20, here 104. The
  // kind itself has been overwritten by the chart's.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(At(i))[52], 124 - 20);
  EXPECT_TRUE(At(i)->flags & kObjFromLayout);
  EXPECT_EQ(ChartPlacement().lastCreatedIndex, i);
  // Resized into the placeholder (10, 10, 60, 60): built at 80, 100, 200, 200, its frame moves by
  // the edges' moves to 30, 10, 60, 60, and the fake's text, 100 points wide, sticks out right.
  EXPECT_EQ(RectText(Frame(1)), RectText(Pt(30, 10, 60, 60)));
  // The bounds follow the rebuilt objects and not the placeholder. With the frame at 30, 10 the
  // text starts 20 points higher at 10 and runs from 10 to 110, past the frame's right edge at 60.
  EXPECT_EQ(DumpList(list_), "10 0 1 2 10,10,60,110\n");
}

TEST_F(ChartObjects, DeletingRemovesTheChartAndUnlinksItsLinkedObjects) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  engine_->AddChart(2, 2, 0, Pt(250, 100, 350, 200));
  const int16_t first = Place(1);
  const int16_t second = Place(2);
  const int16_t linked = Add(Pt(10, 10, 20, 20));
  At(linked)->flags |= kObjLinkedToChart;
  // In a linked object elementId holds the id of its chart. The delete has to clear it together
  // with the flag, and the dump below shows it back at 0.
  At(linked)->elementId = 1;
  // Makes the chart about to be deleted the selection's chart, so that the delete has a reference
  // to clear. Both the selection and the current chart must end at -1.
  Selection()->chartId = 1;

  EXPECT_EQ(SendObjectMessage(port_, list_, first, kObjMsgDelete), 1);
  EXPECT_EQ(DumpList(list_),
            "10 0 2 2 230,100,350,200\n"
            "5 0 0 0 10,10,20,20\n");
  EXPECT_EQ(At(second)->kind, kKindChart);
  EXPECT_FALSE(At(linked)->flags & kObjLinkedToChart);
  EXPECT_FALSE(engine_->HasEntry(1));
  EXPECT_FALSE(engine_->HasDataBlock(1));
  ChartObjectInfo info{};
  EXPECT_FALSE(GetChartObjectInfo(1, &info));
  // The second chart guards against a delete that reaches too far: its entry, data block and
  // object must all survive.
  EXPECT_TRUE(engine_->HasEntry(2));
  EXPECT_TRUE(engine_->HasDataBlock(2));
  EXPECT_TRUE(GetChartObjectInfo(2, &info));
  EXPECT_EQ(Selection()->chartId, -1);
  EXPECT_EQ(GetCurrentChartId(), -1);
}

TEST_F(ChartObjects, AFailedGenerationDisposesTheChartAndAFailedRebuildKeepsIt) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  engine_->failing = {1};
  ChartEntry entry = engine_->Entry(1);
  ElementData e{};
  e.word = 1;
  SetChartEntryOf(&e, &entry);
  // The rebuild has to be tried first. It leaves the entry in place on failure, while the failed
  // generation below removes it and there would be nothing left to rebuild.
  EXPECT_EQ(ChartObjectProc(kObjMsgRegenerate, port_, &e), engine_->failStatus);
  EXPECT_TRUE(engine_->HasEntry(1));
  EXPECT_EQ(ChartObjectProc(kObjMsgGenerate, port_, &e), engine_->failStatus);
  EXPECT_FALSE(engine_->HasEntry(1));
  // A chart without its entry: the read's status, nothing built.
  e.word = 9;
  // The number of builds is noted because the failed builds above may already stand in the
  // engine's list; only growth after this point would matter.
  const size_t builds = engine_->builds.size();
  EXPECT_NE(ChartBaseObjectProc(kObjMsgGenerate, port_, &e), 0);
  EXPECT_EQ(engine_->builds.size(), builds);
}

TEST_F(ChartObjects, AFailedGenerationOverAChartWithItsOwnSettingsKeepsThatChart) {
  const Handle old = engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  const LRect oldFrame = Frame(1);
  // The old chart's range summary, shared with the failed entry: it stays with the old chart.
  Handle summary = pwml_NewHandleClear(96);
  // The stored entry is changed in the document's chart list directly, because Entry() hands out a
  // value and changing oldEntry alone would not reach the store.
  ChartEntry oldEntry = engine_->Entry(1);
  oldEntry.rangeSummary = ToSlot(summary);
  ASSERT_EQ(KeyedStorePut(GetDocChartList(), 0, 1, &oldEntry, sizeof oldEntry), kStatusOK);
  // Counted after the summary exists and before NewChart allocates the new settings. Equal counts
  // at the end therefore mean that the handles of the failed entry are released and the old
  // chart's are not.
  const int32_t handles = pwml_AllocatedHandleCount();
  ChartEntry fresh{};
  ASSERT_EQ(NewChart(2, &fresh), kStatusOK);
  fresh.frame = Pt(10, 10, 50, 50);
  // Both entries now name one handle. Disposing the failed entry together with its summary would
  // leave the kept chart with a dead handle, which the size check below looks for.
  fresh.rangeSummary = ToSlot(summary);
  engine_->failing = {1};
  ElementData e{};
  e.word = 1;
  SetChartEntryOf(&e, &fresh);
  EXPECT_EQ(ChartObjectProc(kObjMsgGenerate, port_, &e), engine_->failStatus);
  ASSERT_TRUE(engine_->HasEntry(1));
  // The entry must hold the very handle AddChart returned. Equal contents in another store would
  // not do, since the failed entry brought its own.
  EXPECT_EQ(FromSlot<char*>(engine_->Entry(1).store), old);
  EXPECT_EQ(FromSlot<char*>(engine_->Entry(1).rangeSummary), summary);
  EXPECT_EQ(pwml_GetHandleSize(summary), 96);
  EXPECT_EQ(RectText(Frame(1)), RectText(oldFrame));
  // The failed entry's own settings went with it.
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  uint8_t record1[kChartRecord1Size] = {};
  // Reads the old store by its handle rather than through the current chart, to show that the
  // contents are still there. The record's first word is the type the chart was added with.
  EXPECT_EQ(KeyedStoreGet(old, 0, 1, record1, sizeof record1), kStatusOK);
  EXPECT_EQ(GetI16LE(record1), 2);
  // The kept chart builds again once its build can succeed.
  engine_->failing.clear();
  ElementData again{};
  again.word = 1;
  EXPECT_EQ(ChartObjectProc(kObjMsgRegenerate, port_, &again), 0);
  // A list that was generated but never placed on a page belongs to the caller, so the test
  // disposes it.
  if (again.list) DisposeObjectList(again.list, port_);
}

TEST_F(ChartObjects, GenerationEntryDispatchesByTheChartFlags) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  engine_->AddChart(2, 2, k3D, Pt(100, 100, 200, 200));
  for (int16_t id : {1, 2}) {
    ChartEntry entry = engine_->Entry(id);
    ElementData e{};
    e.word = int16_t(-id);  // a rebuild takes the absolute id
    SetChartEntryOf(&e, &entry);
    EXPECT_EQ(ChartObjectProc(kObjMsgRegenerate, port_, &e), 0);
    // back() on an empty vector is undefined, so the test must stop here if nothing was built.
    ASSERT_FALSE(engine_->builds.empty());
    // The word sent was negative, -1 or -2, yet the engine must see the positive id.
    EXPECT_EQ(engine_->builds.back().chartId, id);
    EXPECT_EQ(engine_->builds.back().rebuild, 1);
    DisposeObjectList(nullptr, e.list, 1);
  }
}

// ---- hit tests and handles ----

TEST_F(ChartObjects, HitTestAnswersTheFrameHandlesAndNeverTheBody) {
  // Pixel-exact frame corners: 40, 40 and 201.33, 281.33 pixels.
  engine_->AddChart(1, 2, 0, Pt(30, 30, 151, 211));
  const int16_t i = Place(1);
  // This has to run before the loop, because HitSelected sets the selected flag and nothing in
  // this test clears it.
  EXPECT_EQ(HitAt(i, LPoint{30 * P, 30 * P}), 0) << "unselected";
  struct Row {
    LPoint pt;
    int16_t answer;
  };
  // The handles sit on the chart frame and not on the object's bounds. The fake's text lifts the
  // bounds to 10 points, while the handle answered as 3 is found at 30, 30.
  const Row rows[] = {
      {{30 * P, 30 * P}, 3},      // frame top-left
      {{151 * P, 211 * P}, 5},    // frame bottom-right
      {{90 * P, 120 * P}, 0},     // the body
  };
  for (const Row& row : rows) EXPECT_EQ(HitSelected(i, row.pt), row.answer) << row.pt.v / P << "," << row.pt.h / P;
  // The test looks for handles on the frame, which differs from the object's rectangle, so the
  // geometry must not be left holding the frame afterwards.
  EXPECT_EQ(RectText(At(i)->geometry), RectText(At(i)->bounds)) << "geometry restored";
}

TEST_F(ChartObjects, HitTestOfA3DChartFindsTheAxisEndsWithinSixPixels) {
  // The far end of axis 1 is 141, 201 points: 188, 268 pixels.
  engine_->AddChart(1, 2, k3D, Pt(30, 30, 151, 211));
  const int16_t i = Place(1);
  struct Row {
    int dv, dh;
    bool seven;
  };
  // The reach is half open: 6 pixels up and left of the end still hits, 6 pixels down or right
  // does not. The rows with one offset at 0 test the two directions separately.
  const Row rows[] = {{0, 0, true}, {5, 5, true}, {-6, -6, true}, {6, 0, false}, {0, 6, false}, {-7, 0, false}};
  for (const Row& row : rows) {
    const LPoint pt{(188 + row.dv) * kPx, (268 + row.dh) * kPx};
    // Only kHitAnyHandle counts as finding the axis end; another answer for the same point is
    // taken as a miss.
    EXPECT_EQ(HitSelected(i, pt) == kHitAnyHandle, row.seven) << row.dv << "," << row.dh;
  }
  At(i)->flags &= ~kObjSelected;
  EXPECT_EQ(HitAt(i, LPoint{188 * kPx, 268 * kPx}), 0);
}

TEST_F(ChartObjects, HiliteDrawsFrameHandlesExceptOnRotatedCharts) {
  engine_->AddChart(1, 2, 0, Pt(30, 30, 151, 211));
  const int16_t i = Place(1);
  // Counts the pixels that are no longer white in the 5 by 5 square around a point. The frame's
  // top left corner at 30 points lies at pixel 40, 40, so one handle drawn there is enough.
  auto changedNear = [&](int x, int y) {
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) n += !IsWhite(x + dx, y + dy);
    return n;
  };
  struct Row {
    uint16_t rotation;
    bool handles;
  };
  // Rotations 0 and 100 both count as unturned, so the handles appear for them; 110 is a turn of
  // 10 degrees.
  for (const Row row : {Row{0, true}, Row{100, true}, Row{110, false}}) {
    // Wiped for each row, otherwise the handles drawn by the row before would still be counted.
    image_.fill(Qt::white);
    At(i)->rotation = row.rotation;
    EXPECT_EQ(SendObjectMessage(port_, list_, i, kObjMsgHilite), 1);
    EXPECT_EQ(changedNear(40, 40) > 0, row.handles) << row.rotation;
  }
}

// ---- drawing ----

TEST_F(ChartObjects, DrawingTurnsAboutTheCentreAboveRotation100) {
  engine_->AddChart(1, 2, 0, Pt(30, 30, 150, 210));
  const int16_t i = Place(1);
  // This global outlives the test, so its value is kept here and written back at the end.
  const int16_t saved = gDrawEveryObject;
  gDrawEveryObject = 1;
  QImage surface(400, 300, QImage::Format_ARGB32);
  pwgdiplus::Graphics graphics(&surface);
  // The draw message takes its surface from the current graphics rather than from an argument. The
  // push must be matched by the pop below, after which the same message finds no surface.
  PushCurrentGraphics(&graphics);
  struct Row {
    uint16_t rotation;
    double degrees;
  };
  for (const Row row : {Row{0, 0}, Row{100, 0}, Row{101, 1}, Row{190, 90}}) {
    engine_->draws.clear();
    At(i)->rotation = row.rotation;
    // At(i) points into the block of list_, so the handle is locked while the procedure works with
    // that pointer.
    pwml_HLock(list_);
    EXPECT_EQ(ChartBaseObjectProc(kObjMsgDraw, port_, At(i)), 1);
    pwml_HUnlock(list_);
    // One draw for each object of the sub-list: the inset frame, three axis lines and the text.
    // The transform of the first is enough to tell the angle.
    ASSERT_EQ(engine_->draws.size(), 5u);
    const float* m = engine_->draws.front().transform;
    const double a = row.degrees * M_PI / 180;
    // The angle is the rotation less 100, so 190 turns by 90 degrees and gives a cosine of 0 and a
    // sine of 1.
    EXPECT_NEAR(m[0], std::cos(a), 1e-5) << row.rotation;
    EXPECT_NEAR(m[1], std::sin(a), 1e-5) << row.rotation;
    // The centre of the object's rectangle stays where it is.
    pwgdiplus::RectF rf;
    GetObjectRectF(At(i), &rf);
    const double cx = rf.X + rf.Width / 2, cy = rf.Y + rf.Height / 2;
    // The matrix takes x, y to m0*x + m2*y + m4 and m1*x + m3*y + m5. Putting the centre in and
    // getting it out again proves the pivot, which the cosine and sine alone would not show.
    EXPECT_NEAR(m[0] * cx + m[2] * cy + m[4], cx, 1e-2);
    EXPECT_NEAR(m[1] * cx + m[3] * cy + m[5], cy, 1e-2);
  }
  // The last row turned by 90 degrees, for which the first element is 0. A transform left behind
  // would therefore fail the check for 1.
  pwgdiplus::Matrix after;
  graphics.GetTransform(&after);
  float e[6];
  after.GetElements(e);
  EXPECT_FLOAT_EQ(e[0], 1.0f) << "the surface's state is put back";
  PopCurrentGraphics();
  // Without a drawing surface nothing is drawn.
  engine_->draws.clear();
  pwml_HLock(list_);
  EXPECT_EQ(ChartBaseObjectProc(kObjMsgDraw, port_, At(i)), 0);
  pwml_HUnlock(list_);
  EXPECT_TRUE(engine_->draws.empty());
  gDrawEveryObject = saved;
}

// ---- moving, resizing, rescaling ----

TEST_F(ChartObjects, MovingCarriesTheSubListFrameAnd3DCentre) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  engine_->AddChart(2, 2, k3D, Pt(100, 300, 200, 400));
  const int16_t flat = Place(1);
  const int16_t deep = Place(2);
  // The centre is the middle of the chart's frame, 150 down and 350 across, so it should travel
  // with the frame.
  PutOptions(2, 9000, 9000, 9000, LPoint{150 * P, 350 * P});
  for (int16_t i : {flat, deep}) {
    TrackData td{};
    td.anchor = LPoint{10 * P, 10 * P};
    td.current = LPoint{30 * P, 15 * P};  // down 20, right 5
    ReshapeBlock b{&td, list_, i, LPoint{}};
    const LRect before = At(i)->bounds;
    const LRect frame = Frame(At(i)->chartId);
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgMove, port_, &b), 1);
    // OffsetLRect takes the horizontal distance first, the reverse of LPoint's order of v and h: 5
    // points right, then 20 points down.
    LRect moved = before;
    OffsetLRect(&moved, 5 * P, 20 * P);
    EXPECT_EQ(RectText(At(i)->bounds), RectText(moved));
    LRect movedFrame = frame;
    OffsetLRect(&movedFrame, 5 * P, 20 * P);
    EXPECT_EQ(RectText(Frame(At(i)->chartId)), RectText(movedFrame));
    // Object 0 of the sub-list is the inset frame, which the fake builds 10 points inside the
    // chart frame. Finding it 10 points inside the moved frame shows that the sub-list went along
    // by the same distance.
    EXPECT_EQ(RectText(At(0, SubList(i))->bounds),
              RectText(LRect{movedFrame.top + 10 * P, movedFrame.left + 10 * P, movedFrame.bottom - 10 * P,
                             movedFrame.right - 10 * P}));
  }
  const std::vector<int32_t> options = Options(2);
  EXPECT_EQ(options[3], 170 * P);
  EXPECT_EQ(options[4], 355 * P);
}

TEST_F(ChartObjects, AFailedRegenerationAfterAReshapeRestoresTheFrame) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  const int16_t i = Place(1);
  struct Row {
    int16_t message;
    bool regenerates;
  };
  // Both messages end in a regeneration, so each is tried with one that succeeds and one that
  // fails.
  const Row rows[] = {{kObjMsgResize, true}, {kObjMsgResize, false}, {kObjMsgEndReshape, true},
                      {kObjMsgEndReshape, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // The two lambdas have different types. Without captures both convert to the same function
    // pointer, which is what lets the conditional choose between them.
    SetChartRegenerator(row.regenerates ? [](GrafPtr, int16_t, int16_t) { return true; }
                                        : [](GrafPtr, int16_t, int16_t) { return false; });
    // Read again for each row, because a row that succeeds leaves the chart moved for the next
    // one.
    const LRect frame = Frame(1);
    const LRect bounds = At(i)->bounds;
    TrackData td{};
    td.previousRect = bounds;
    td.trackedRect = bounds;
    // The tracked rectangle keeps its size and moves 20 points down and 10 right. All four edges
    // move alike, so the frame is expected to shift by exactly that much.
    OffsetLRect(&td.trackedRect, 10 * P, 20 * P);
    td.element.geometry = td.trackedRect;
    ReshapeBlock b{&td, list_, i, LPoint{}};
    EXPECT_EQ(CallProcIfValid(At(i)->proc, row.message, port_, &b), 1);
    LRect expected = frame;
    if (row.regenerates) OffsetLRect(&expected, 10 * P, 20 * P);
    EXPECT_EQ(RectText(Frame(1)), RectText(expected));
  }
}

TEST_F(ChartObjects, RescaleMultipliesTheReadRecordsOnly) {
  engine_->AddChart(1, 2, 0, Pt(100, 100, 200, 200));
  const int16_t i = Place(1);
  const LRect before = At(i)->bounds;
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  uint8_t r62[16] = {};
  // Odd values show how halves are rounded: 1001 becomes 500 and -2001 becomes -1000, so the
  // fraction is cut off toward zero in both directions.
  PutU32LE(r62, 1001);
  PutU32LE(r62 + 4, uint32_t(-2001));
  PutU32LE(r62 + 8, 333);
  ASSERT_LE(SetChartRecord(-62, 1, 0, r62, sizeof r62), 0);
  uint8_t r96[64] = {};
  PutU32LE(r96 + 4, 77);
  PutU32LE(r96 + 8, 301);
  PutU32LE(r96 + 44, 99);
  PutU32LE(r96 + 60, uint32_t(-5));
  ASSERT_LE(SetChartRecord(96, 0, 0, r96, sizeof r96), 0);

  TrackData td{};
  td.option = 144;  // dots per inch: half size
  ReshapeBlock b{&td, list_, i, LPoint{}};
  EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgRescale, port_, &b), 0);

  // Records are read from the current chart, so chart 1 is selected again instead of relying on
  // what the message left current.
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  ASSERT_EQ(GetChartRecord(-62, 1, 0, r62, sizeof r62), kStatusOK);
  EXPECT_EQ(GetI32LE(r62), 500);
  EXPECT_EQ(GetI32LE(r62 + 4), -1000);
  EXPECT_EQ(GetI32LE(r62 + 8), 333) << "only the first two words";
  const Handle store = GetChartSettingsHandle(1);
  // A record is found in two steps, first the family -62 and then the index inside it. Only index
  // 1 was written, so looking for 2 must answer 0.
  const int32_t family = KeyedStoreFind(store, 0, -62);
  EXPECT_EQ(KeyedStoreFind(store, family, 2), 0) << "an absent record is not written";
  ASSERT_EQ(GetChartRecord(96, 0, 0, r96, sizeof r96), kStatusOK);
  // The reshape that ends the rescale moves the legend's box with the frame: its offsets and size
  // follow its bounds from the new frame; the scaled words it does not lay out stay scaled.
  const LRect frame = Frame(1);
  EXPECT_EQ(GetI32LE(r96), GetI32LE(r96 + 16) - frame.top);
  EXPECT_EQ(GetI32LE(r96 + 4), GetI32LE(r96 + 20) - frame.left);
  EXPECT_EQ(GetI32LE(r96 + 8), GetI32LE(r96 + 24) - GetI32LE(r96 + 16));
  EXPECT_EQ(GetI32LE(r96 + 44), 49);
  EXPECT_EQ(GetI32LE(r96 + 60), -2);
  // The end of the reshape regenerates the chart: the kept rectangle is the one before.
  EXPECT_EQ(RectText(td.previousRect), RectText(before));
  // The bounds before were 80, 100, 200, 200 because of the text above the frame; half of that is
  // 40, 50, 100, 100.
  EXPECT_EQ(RectText(td.trackedRect), RectText(Pt(40, 50, 100, 100)));
}

// ---- regeneration and attribute routes ----

struct Regeneration {
  int16_t chartId, refresh;
};
// The replaced regenerator and format hook note their calls here. The lists live as long as the
// program, so a test clears them before it counts.
std::vector<Regeneration> gRegenerations;
std::vector<int16_t> gFormats;

TEST_F(ChartObjects, FlaggedChartsAreRegeneratedOnceWithTheWalksRefresh) {
  engine_->AddChart(1, 2, 0, Pt(20, 20, 80, 80));
  engine_->AddChart(2, 2, 0, Pt(20, 120, 80, 180));
  const int16_t a = Place(1);
  const int16_t b = Place(2);
  const int16_t shape = Add(Pt(100, 100, 120, 120));
  At(shape)->flags |= kObjChartNeedsRegen;  // not a chart: never regenerated
  SetChartRegenerator([](GrafPtr, int16_t id, int16_t refresh) {
    gRegenerations.push_back({id, refresh});
    return true;
  });
  struct Row {
    void* walk;
    int16_t refresh;
  };
  const Row rows[] = {{nullptr, 1}, {reinterpret_cast<void*>(EmptyChartObjectProc), 0}};
  for (const Row& row : rows) {
    gRegenerations.clear();
    // Set again in each pass, because the walk clears the flag of a chart it has regenerated.
    // Chart a is never flagged and must not appear among the calls.
    At(b)->flags |= kObjChartNeedsRegen;
    EXPECT_EQ(ChartBaseObjectProc(kObjMsgChartWalk, port_, row.walk), 1);
    ASSERT_EQ(gRegenerations.size(), 1u);
    EXPECT_EQ(gRegenerations[0].chartId, 2);
    // The pointer sent with the walk decides the refresh handed on: nil gives 1, and the address
    // of EmptyChartObjectProc gives 0.
    EXPECT_EQ(gRegenerations[0].refresh, row.refresh);
    EXPECT_FALSE(At(b)->flags & kObjChartNeedsRegen);
    EXPECT_FALSE(At(a)->flags & kObjChartNeedsRegen);
  }
  // Regenerating now answers the driver's result.
  gRegenerations.clear();
  ElementData e{};
  e.word = 1;
  // This route takes the chart id from the element's word and regenerates at once; the object is
  // not flagged.
  EXPECT_EQ(ChartBaseObjectProc(kObjMsgSelectElement, port_, &e), 1);
  ASSERT_EQ(gRegenerations.size(), 1u);
  EXPECT_EQ(gRegenerations[0].chartId, 1);
  EXPECT_EQ(gRegenerations[0].refresh, 1);
  SetChartRegenerator([](GrafPtr, int16_t, int16_t) { return false; });
  EXPECT_EQ(ChartBaseObjectProc(kObjMsgSelectElement, port_, &e), 0);
  EXPECT_EQ(ChartBaseObjectProc(kObjMsgSelectElement, nullptr, &e), 0) << "no port: refused";
}

TEST_F(ChartObjects, AttributeChangesWithoutACurrentElementTakeTheirShortRoutes) {
  engine_->AddChart(1, 2, 0, Pt(20, 20, 80, 80));
  const int16_t i = Place(1);
  SetChartFormatHook([](GrafPtr, AttributeChangeBlock* b, int16_t) { gFormats.push_back(b->record->chartId); });
  // With -1 there is no current element, so the change applies to the chart as a whole.
  Selection()->elementIndex = -1;
  struct Row {
    uint32_t mask;
    uint8_t byte29;
    bool word14, formatted;
  };
  const Row rows[] = {
      {kAttrByte14, 0, true, false},        // only the word at 14 of the chart's attributes
      {kAttrShadowGroup, 1, false, false},  // every element of the chart
      {kAttrShadowGroup, 0, false, true},
      {kAttrFillColor, 0, false, true},
  };
  for (const Row& row : rows) {
    gFormats.clear();
    // An earlier row may have written the word, so it is zeroed to make the check tell about this
    // row only.
    std::memset(At(i)->attributes + 14, 0, 2);
    AttributeChangeBlock b{};
    b.record = At(i);
    b.mask = row.mask;
    // The two bytes form the little-endian word 0x1234, at the same offset 14 in the block and in
    // the object's attributes.
    b.block[14] = 0x34;
    b.block[15] = 0x12;
    b.block[29] = row.byte29;
    // The answer is 1 on each route, so the route shows only in the copied word and in the hook's
    // calls. The shadow group with byte 29 set does neither.
    EXPECT_EQ(ChartBaseObjectProc(kObjMsgSetAttributes, port_, &b), 1);
    EXPECT_EQ(GetU16LE(At(i)->attributes + 14) == 0x1234, row.word14) << row.mask;
    EXPECT_EQ(gFormats.size(), row.formatted ? 1u : 0u) << row.mask;
  }
}

// ---- the 3D options record ----

TEST_F(ChartObjects, Scale3DOptionsFollowsTheMappedAxisLengths) {
  engine_->AddChart(1, 2, k3D, Pt(20, 20, 80, 80));
  const int16_t i = Place(1);
  PutOptions(1, 9000, 9000, 9000);
  // The mapping triples widths and keeps heights, so an axis grows according to the direction its
  // line runs in.
  const LRect from = Pt(0, 0, 100, 100), to = Pt(0, 0, 100, 300);
  EXPECT_EQ(Scale3DOptionsToRect(port_, At(i), &from, &to), 1);
  // Axis 1 runs across (40 points, tripled), axis 3 up (unchanged), axis 5 40 up and 40 across.
  const double oldDiagonal = std::trunc(std::hypot(40.0 * P, 40.0 * P));
  const double newDiagonal = std::trunc(std::hypot(40.0 * P, 120.0 * P));
  const std::vector<int32_t> options = Options(1);
  EXPECT_EQ(options[0], 9000);
  EXPECT_EQ(options[1], 27000);
  EXPECT_EQ(options[2], int32_t(std::trunc(9000 * newDiagonal / oldDiagonal)));
}

TEST_F(ChartObjects, Scale3DOptionsWithoutAxisLinesLeavesTheRecordAlone) {
  // Has to be set before Place(), since the axis lines are made when the chart is built.
  engine_->withAxes = false;
  engine_->AddChart(1, 2, k3D, Pt(20, 20, 80, 80));
  const int16_t i = Place(1);
  PutOptions(1, 9000, 8000, 7000);
  const LRect from = Pt(0, 0, 100, 100), to = Pt(0, 0, 100, 300);
  // Having no axis lines to measure is not a failure: the answer is 1 as for a scaled record. The
  // two zeros in the check below are the centre that PutOptions left at its default.
  EXPECT_EQ(Scale3DOptionsToRect(port_, At(i), &from, &to), 1);
  EXPECT_EQ(Options(1), (std::vector<int32_t>{9000, 8000, 7000, 0, 0}));
  // A resize of the object keeps the record too.
  TrackData td{};
  td.previousRect = from;
  td.trackedRect = to;
  ReshapeBlock b{&td, list_, i, LPoint{}};
  EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgResize, port_, &b), 1);
  EXPECT_EQ(Options(1), (std::vector<int32_t>{9000, 8000, 7000, 0, 0}));
}

// These steer the replaced line tracker, which has no captures: the point it reports as the end of
// the drag, and whether the user gave up.
LPoint gTrackedEnd;
bool gTrackCancels = false;

TEST_F(ChartObjects, DraggingAnAxisEndScalesItsBoxSize) {
  engine_->AddChart(1, 2, k3D, Pt(20, 20, 80, 80));
  const int16_t i = Place(1);
  // Axis 1 runs from 70, 30 to 70, 70 points.
  const LPoint nearEnd{70 * P, 30 * P}, farEnd{70 * P, 70 * P};
  SetLineTracker([](GrafPtr, LPoint, LPoint* end) -> int16_t {
    *end = gTrackedEnd;
    return gTrackCancels ? 0 : 1;
  });
  struct Row {
    LPoint click;
    LPoint end;
    bool cancel;
    int16_t answer;
    int32_t size1;
  };
  // An axis of 40 points is 10240 units long. Dragged onto its own near end it would have length
  // 0, which is taken as 1, so the size becomes 3000000 / 10240, cut to 292, and not zero.
  const int32_t length = 40 * P;
  const Row rows[] = {
      {farEnd, LPoint{70 * P, 110 * P}, false, 0, 3000000 * 2},  // twice as long
      {farEnd, nearEnd, false, 0, 3000000 / length},            // onto the near end: length 1
      {farEnd, nearEnd, true, 0, 3000000},                      // cancelled
      {LPoint{40 * P, 40 * P}, nearEnd, false, 1, 3000000},     // no axis end near the click
  };
  for (const Row& row : rows) {
    // Written afresh for each row, because a completed drag has already scaled the size. The
    // answer is 1 only when the click was near no axis end; a cancelled drag answers 0 but keeps
    // the size.
    PutOptions(1, 5000, 3000000, 7000);
    gTrackedEnd = row.end;
    gTrackCancels = row.cancel;
    EXPECT_EQ(Track3DAxisEnd(port_, i, row.click), row.answer);
    const std::vector<int32_t> options = Options(1);
    EXPECT_EQ(options[1], row.size1);
    EXPECT_EQ(options[0], 5000);
    EXPECT_EQ(options[2], 7000);
  }
}

TEST_F(ChartObjects, OptionsOfAFlatChartAnswerOne) {
  engine_->AddChart(1, 2, 0, Pt(20, 20, 80, 80));
  engine_->AddChart(2, 2, k3D, Pt(20, 20, 80, 80));
  uint8_t buffer[kChartOptionsSize] = {};
  // For a chart that is not 3D both calls answer 1, apart from kStatusOK, so a caller can tell
  // that there are no options from a successful read.
  EXPECT_EQ(GetChartOptions(1, buffer), 1);
  EXPECT_EQ(SetChartOptions(1, buffer), 1);
  PutU32LE(buffer + kBoxSizeAxis1, 12345);
  EXPECT_LE(SetChartOptions(2, buffer), 0);
  uint8_t back[kChartOptionsSize] = {};
  EXPECT_EQ(GetChartOptions(2, back), kStatusOK);
  EXPECT_EQ(GetI32LE(back + kBoxSizeAxis1), 12345);
}

// ---- axis roles and the chart context ----

TEST(AxisRoleTables, RowsOfTheTypes) {
  const uint8_t* kinds = nullptr;
  const uint8_t* ids = nullptr;
  GetAxisRoleTables(&kinds, &ids);
  ASSERT_TRUE(kinds && ids);
  struct Row {
    int type;
    uint8_t a[5], b[5];
  };
  const Row rows[] = {
      {1, {1, 2, 0, 1, 2}, {7, 8, 0, 7, 8}},      {11, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {13, {1, 2, 3, 2, 3}, {9, 8, 7, 0, 0}},     {41, {33, 33, 33, 33, 33}, {7, 8, 9, 7, 8}},
      {52, {4, 5, 0, 4, 5}, {0, 0, 0, 0, 0}},     {66, {1, 2, 19, 1, 2}, {7, 8, 9, 7, 8}},
      {76, {4, 5, 6, 4, 5}, {7, 8, 9, 7, 8}},     {78, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    // Each table holds five bytes per chart type, and types count from 1. Type 13 therefore starts
    // at byte 60.
    EXPECT_EQ(0, std::memcmp(kinds + 5 * (row.type - 1), row.a, 5)) << row.type;
    EXPECT_EQ(0, std::memcmp(ids + 5 * (row.type - 1), row.b, 5)) << row.type;
  }
  GetAxisRoleTables(nullptr, nullptr);  // either may be nil
}

// Also makes the page's port the current canvas port. The earlier port is put back before the page
// is torn down, so that the canvas does not keep pointing at it.
class ChartContext : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    savedCanvas_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    SetCurrentCanvasPort(savedCanvas_);
    ChartPage::TearDown();
  }
  // Sets the four selection fields that together name one chart on the page: its id, its index as
  // chart and as single object, and the list.
  void MakeCurrent(int16_t index) {
    Selection()->chartId = At(index)->chartId;
    Selection()->chartIndex = index;
    Selection()->chartList = ToSlot(list_);
    Selection()->singleIndex = index;
  }
  GrafPtr savedCanvas_ = nullptr;
};

TEST_F(ChartContext, TheSelectionsChartIsLoadedUnlessItIsEmptyOrMultiples) {
  engine_->AddChart(1, 2, 0, Pt(20, 20, 80, 80));
  engine_->AddChart(2, 2, kChartFlagMultiples, Pt(20, 100, 80, 180));
  const int16_t flat = Place(1);
  const int16_t multiples = Place(2);
  EXPECT_EQ(PrepareCurrentChartContext(port_), 0) << "no current chart";
  MakeCurrent(flat);
  EXPECT_EQ(PrepareCurrentChartContext(port_), 1);
  EXPECT_EQ(GetChartContextId(), 1);
  ASSERT_NE(GetChartContextBlock(), nullptr);
  // The loaded block begins with the chart's type word, here 2.
  EXPECT_EQ(GetI16LE(GetChartContextBlock()), 2);
  MakeCurrent(multiples);
  EXPECT_EQ(PrepareCurrentChartContext(nullptr), 0) << "the last port, a chart with multiples";
  // A refused chart must not leave the previous one loaded: the context id falls from 1 back to 0.
  EXPECT_EQ(GetChartContextId(), 0);
  MakeCurrent(flat);
  // Emptiness is judged by the kind in the object record. The engine's chart 1 is unchanged and
  // was loaded a few lines above.
  At(flat)->kind = kKindEmptyChart;
  EXPECT_EQ(PrepareCurrentChartContext(port_), 0);
}

TEST_F(ChartContext, DataTablesLinkToUnlinkedChartsOfTheLineFamilies) {
  struct Row {
    int16_t type;
    bool linked;
    int16_t answer;
  };
  const Row rows[] = {{2, false, 1}, {73, false, 1}, {2, true, 0}, {5, false, 0}, {40, false, 0}};
  int16_t id = 1;
  for (const Row& row : rows) {
    engine_->AddChart(id, row.type, 0, Pt(20, 20, 80, 80));
    const int16_t i = Place(id);
    // Type 2 appears twice in the rows, so the flag alone makes the difference between the answers
    // 1 and 0.
    if (row.linked) At(i)->flags |= kObjLinkedToChart;
    MakeCurrent(i);
    // CanLinkDataTable takes no argument and answers for the chart whose context is loaded here,
    // so a failed load has to end the test.
    ASSERT_EQ(PrepareCurrentChartContext(port_), 1);
    EXPECT_EQ(CanLinkDataTable(), row.answer) << row.type;
    ++id;
  }
}

TEST_F(ChartContext, AxisNumberForPlacementReadsThePlacementBits) {
  engine_->AddChart(1, 2, 0, Pt(20, 20, 80, 80));
  const int16_t i = Place(1);
  ASSERT_EQ(SetCurrentChart(1), kStatusOK);
  for (int16_t axis = 1; axis <= 5; ++axis) {
    uint8_t record[216] = {};
    PutU16LE(record + 112, 1);
    // Entry 0 is a filler because axes count from 1. The extra 0x100 set below lies outside the
    // placement bits and must not disturb the match.
    const uint32_t bits[6] = {0, 0x4, 0x8, 0x8, 0x4 | 0x8, 0x4 | 0x8};
    PutU32LE(record + 32, bits[axis] | 0x100);
    ASSERT_LE(SetChartRecord(-2, axis, 0, record, sizeof record), 0);
  }
  MakeCurrent(i);
  // The axis records are written before the context is prepared, so that it is loaded from a chart
  // that already has them.
  ASSERT_EQ(PrepareCurrentChartContext(port_), 1);
  struct Row {
    int16_t placement, family, axis;
  };
  // Family 0 answers from axes 1, 3 and 5, family 1 from axes 2 and 4. Placement 8 is held by axes
  // 2 and 3, so the family decides. Placement 4 in family 1 has no axis and gives 0, as does
  // placement 0.
  const Row rows[] = {{4, 0, 1}, {8, 0, 3}, {12, 0, 5}, {0, 0, 0}, {8, 1, 2}, {4, 1, 0}, {12, 1, 4}};
  for (const Row& row : rows)
    EXPECT_EQ(AxisNumberForPlacement(row.placement, row.family), row.axis) << row.placement << "/" << row.family;
}

}  // namespace
}  // namespace pwtest
