// Selection of a page's objects: by rectangle, counts, locking, deselection and the summary of the
// selection's shared attributes; freehand drawing with a scripted mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "core/pwmessages.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_undo.h"
#include "objects/freehand.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/win32/keys.h"
#include "core/core_vars.h"
#include "model/canvas.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/objects/selection_fixture.h"

namespace {

using namespace pwtest;

std::map<int16_t, int> gMessages;  // message -> count

// Counts first and then lets BaseObjectProc answer, so the object still behaves as a plain one. A
// message that arrives while another is being answered counts too, which is how one unhilite can
// also raise the hilite count.
int16_t CountingProc(int16_t message, GrafPtr port, void* data) {
  ++gMessages[message];
  return BaseObjectProc(message, port, data);
}

class PageSelectionTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    gMessages.clear();
  }
  // Builds a list apart from the page's own. The first objects carry kObjSelected and the rest do
  // not, so NewMembers(3, 2) gives five charts with three selected.
  Handle NewMembers(int selected, int unselected) {
    Handle members = nullptr;
    EXPECT_EQ(NewObjectList(&members), 1);
    for (int i = 0; i < selected + unselected; ++i) {
      const int16_t m = Add(Px(10, 10 + i * 10, 15, 15 + i * 10), kKindChart, RectObjectProc, members);
      if (i < selected) At(m, members)->flags |= kObjSelected;
    }
    return members;
  }
};

// The core's chart glue selects a chart by its element value: the first chart object (kinds 10,
// 18, 50) carrying it, alone, and makes it the current element; other kinds and values are passed
// over; without a live current canvas the answer is 0xFFFF and nothing changes.
TEST_F(PageSelectionTest, SelectChartElementSelectsTheFirstChartWithTheValue) {
  // Static, because a lambda without captures can write to a static local but not to an automatic
  // one. It outlives a run of the test, hence the clear that follows.
  static std::vector<int16_t> current;
  current.clear();
  const CurrentElementSetter savedSetter =
      SetCurrentElementSetter([](GrafPtr, Handle, int16_t index) { current.push_back(index); });
  const int16_t rect = Add(Px(0, 0, 10, 10));
  At(rect)->elementId = 7;
  const int16_t other = Add(Px(20, 20, 30, 30), kKindChart);
  At(other)->elementId = 8;
  const int16_t threeD = Add(Px(40, 40, 50, 50), kKindChart3D);
  At(threeD)->elementId = 7;
  const int16_t later = Add(Px(60, 60, 70, 70), kKindChartMultiples);
  At(later)->elementId = 7;
  At(other)->flags |= kObjSelected;

  EXPECT_EQ(SelectChartElement(7), 0xFFFF) << "no current canvas";
  EXPECT_TRUE(At(other)->flags & kObjSelected);

  pwfake::RecordingCanvas canvas;
  canvas.window = window_;
  canvas.port = port_;
  CPWCanvas* savedCanvas = SetCurrentCanvas(&canvas);
  GrafPtr savedPort = SetCurrentCanvasPort(port_);
  ASSERT_TRUE(IsCanvasPortLive(&canvas));
  // Three objects carry the value 7: rect is ruled out by its kind and later by its place in the
  // list. No object carries 9, and its answer of 0 differs from the 0xFFFF given without a canvas.
  const struct {
    int16_t value;
    int32_t answer;
    int16_t selected;  // -1 none
  } rows[] = {{7, 1, threeD}, {8, 1, other}, {9, 0, -1}};
  for (const auto& r : rows) {
    // Each row has to start with nothing selected, or the object chosen for 8 could still be
    // flagged in the row for 9, which expects none.
    DeselectAllObjects(port_, list_);
    current.clear();
    EXPECT_EQ(SelectChartElement(r.value), r.answer) << r.value;
    for (int16_t i : {rect, other, threeD, later})
      EXPECT_EQ((At(i)->flags & kObjSelected) != 0, i == r.selected) << r.value << " " << i;
    EXPECT_EQ(current, r.selected < 0 ? std::vector<int16_t>{} : std::vector<int16_t>{r.selected}) << r.value;
  }
  // The canvas is a local of this test, so the globals have to let go of it before it is
  // destroyed.
  SetCurrentCanvasPort(savedPort);
  SetCurrentCanvas(savedCanvas);
  SetCurrentElementSetter(savedSetter);
}

TEST_F(PageSelectionTest, ARectangleSelectsWhatLiesInsideButNoLayoutObject) {
  // The title lies wholly inside the band, rows 10 to 30 within 0 to 120 and columns 10 to 100
  // within 0 to 150, so only its kind keeps it out. The last object is left out by position, since
  // its columns start at 200.
  const int16_t title = Add(Px(10, 10, 30, 100), kKindLayoutFirst, CountingProc);
  const int16_t rect = Add(Px(40, 10, 80, 60), kKindRect, CountingProc);
  const int16_t outside = Add(Px(40, 200, 80, 260), kKindRect, CountingProc);
  const LRect band = Px(0, 0, 120, 150);
  EXPECT_EQ(SelectObjectsInRect(port_, list_, &band), 1);
  EXPECT_FALSE(At(title)->flags & kObjSelected);
  EXPECT_TRUE(At(rect)->flags & kObjSelected);
  EXPECT_FALSE(At(outside)->flags & kObjSelected);
  EXPECT_EQ(gMessages[kObjMsgHilite], 1);
  EXPECT_EQ(Selection()->oneSelected, 1);
  EXPECT_EQ(Selection()->singleIndex, rect);
  EXPECT_EQ(CountSelectedObjects(list_), 1);
}

TEST_F(PageSelectionTest, SummaryOfTwoLineWidthsIsMixed) {
  const int16_t a = Add(Px(10, 10, 20, 20));
  const int16_t b = Add(Px(30, 30, 40, 40));
  AttributesOf(a)->lineWidth = 256;
  AttributesOf(b)->lineWidth = 512;
  AttributesOf(a)->fillColor = AttributesOf(b)->fillColor = 7;
  At(a)->flags |= kObjSelected;
  At(b)->flags |= kObjSelected;
  EXPECT_EQ(UpdateSelectionInfo(port_), 2);
  EXPECT_EQ(Selection()->selAttributes.lineWidth, -1);
  EXPECT_EQ(Selection()->selAttributes.fillColor, 7) << "a shared value stays";
  EXPECT_EQ(Selection()->severalSelected, 1);
  EXPECT_EQ(Selection()->oneSelected, 0);
  // The index is set to the first selected object even when there are several, so oneSelected has
  // to be read before the index is taken for the whole selection.
  EXPECT_EQ(Selection()->singleIndex, a);
  EXPECT_EQ(Selection()->summaryFlag, 0);
  At(b)->kind = kKindImage;  // cannot be rotated
  UpdateSelectionInfo(port_);
  EXPECT_EQ(Selection()->summaryFlag, 1);
  ClearSelectionFlags(port_, list_);
  EXPECT_EQ(UpdateSelectionInfo(port_), 0);
  EXPECT_EQ(Selection()->singleIndex, -1);
}

TEST_F(PageSelectionTest, AChartWithMultiplesCountsItsSelectedMembers) {
  Handle empty = nullptr;
  ASSERT_EQ(NewObjectList(&empty), 1);
  EXPECT_EQ(CountSelectedObjects(empty), 0);
  EXPECT_EQ(CountSelectedObjects(nullptr), 0);
  DisposeObjectList(nullptr, empty, 1);

  const int16_t multiples = Add(Px(0, 0, 100, 100), kKindChartMultiples);
  // kObjHasSubList marks data as a list of members. Such a chart counts by its selected members
  // and not for itself: 3 members and the other object make 4, and the 2 unselected members add
  // nothing.
  At(multiples)->flags |= kObjSelected | kObjHasSubList;
  At(multiples)->data = pwbytes::ToSlot(NewMembers(3, 2));
  const int16_t other = Add(Px(120, 0, 140, 40));
  At(other)->flags |= kObjSelected;
  EXPECT_EQ(CountSelectedObjects(list_), 4);
  EXPECT_EQ(UpdateSelectionInfo(port_), 4);
  EXPECT_EQ(HiliteSelectedObjects(port_, list_), 5) << "the chart, its 3 members and the other";
}

TEST_F(PageSelectionTest, UnlockingMakesTheChartNumbersPositive) {
  const int16_t i = Add(Px(10, 10, 20, 20));
  const int16_t unselected = Add(Px(30, 30, 40, 40));
  At(i)->flags |= kObjSelected;
  // Locking leaves the negative numbers alone; unlocking turns -5 into 5 and -3 into 3. The
  // unselected object keeps its -7 through both calls, so the change follows the selection and not
  // the whole list.
  At(i)->chartId = -5;
  At(i)->chartPart = -3;
  At(unselected)->chartId = -7;
  EXPECT_EQ(LockSelectedObjects(port_, 1), 1);
  EXPECT_TRUE(At(i)->flags & kObjLocked);
  EXPECT_EQ(AnySelectedObjectLocked(port_), 1);
  EXPECT_EQ(At(i)->chartId, -5);
  EXPECT_EQ(LockSelectedObjects(port_, 0), 1);
  EXPECT_FALSE(At(i)->flags & kObjLocked);
  EXPECT_EQ(AnySelectedObjectLocked(port_), 0);
  EXPECT_EQ(At(i)->chartId, 5);
  EXPECT_EQ(At(i)->chartPart, 3);
  EXPECT_EQ(At(unselected)->chartId, -7);
}

TEST_F(PageSelectionTest, DeselectingErasesTextAndChartHandlesOutsideTheView) {
  // Only the top-left corner of the window is to be updated.
  RgnHandle corner = pwml_NewRgn();
  const Rect small{0, 0, 20, 20};
  pwml_RectRgn(corner, &small);
  auto* cport = reinterpret_cast<CGrafPort*>(port_);
  // The visible region is swapped for the 20 by 20 corner, while both objects sit at rows 200 to
  // 220. An unhilite limited to that region would miss them and leave their handles on the screen
  // with the flags already cleared.
  const uint32_t savedVis = cport->visRgn;
  cport->visRgn = pwbytes::ToSlot(reinterpret_cast<Handle>(corner));
  const int16_t text = Add(Px(200, 300, 220, 380), kKindText, CountingProc);
  const int16_t rect = Add(Px(200, 100, 220, 180), kKindRect, CountingProc);
  for (int16_t i : {text, rect}) At(i)->flags |= kObjSelected | kObjSelectionExtra | kObjAllHandlesSeven;
  Selection()->oneSelected = 1;
  Selection()->severalSelected = 1;
  DeselectAllObjects(port_, list_);
  EXPECT_EQ(gMessages[kObjMsgUnhilite], 2) << "the whole window is reached, not just the update area";
  for (int16_t i : {text, rect}) EXPECT_EQ(At(i)->flags & kObjDeselectMask, 0u);
  EXPECT_EQ(Selection()->oneSelected, 0);
  EXPECT_EQ(Selection()->severalSelected, 0);
  // The port needs its own region back before the corner is disposed, or it would go on referring
  // to a region that no longer exists.
  cport->visRgn = savedVis;
  pwml_DisposeRgn(corner);
}

TEST_F(PageSelectionTest, TogglesFlipTheFlaggedObjectsOnly) {
  const int16_t a = Add(Px(10, 10, 20, 20), kKindRect, CountingProc);
  const int16_t b = Add(Px(30, 30, 40, 40), kKindRect, CountingProc);
  const int16_t c = Add(Px(50, 50, 60, 60), kKindRect, CountingProc);
  // One object is selected and flagged, one only flagged, one only selected: a goes off, b comes
  // on and c stays. The toggle flag is used up on the way, so a second call would not flip a and b
  // back.
  At(a)->flags |= kObjSelected | kObjToggleSelection;
  At(b)->flags |= kObjToggleSelection;
  At(c)->flags |= kObjSelected;
  ApplySelectionToggles(port_, list_);
  EXPECT_EQ(At(a)->flags & (kObjSelected | kObjToggleSelection), 0u);
  EXPECT_EQ(At(b)->flags & (kObjSelected | kObjToggleSelection), kObjSelected);
  EXPECT_EQ(At(c)->flags & kObjSelected, kObjSelected);
  EXPECT_EQ(gMessages[kObjMsgHilite], 2) << "b shown, and a's unhilite draws again to erase";
  EXPECT_EQ(gMessages[kObjMsgUnhilite], 1);

  // The handle holds 16-bit indices in list order, so two selected objects take 4 bytes. The
  // caller owns it and disposes it.
  Handle indices = CollectObjectIndices(port_, list_, kObjSelected, 1);
  ASSERT_NE(indices, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(indices), 4);
  int16_t got[2];
  std::memcpy(got, *indices, 4);
  EXPECT_EQ(got[0], b);
  EXPECT_EQ(got[1], c);
  pwml_DisposeHandle(indices);

  LRect bounds{};
  int16_t first = -1;
  EXPECT_EQ(GetSelectionBounds(port_, list_, &bounds, 1, &first), 1);
  EXPECT_EQ(first, b);
  // The bounds join b, rows 30 to 40, and c, rows 50 to 60. The deselected a, at row 10, would
  // have moved the top.
  EXPECT_EQ(bounds.top, 30 * kPx);
  EXPECT_EQ(bounds.bottom, 60 * kPx);
  ClearSelectionFlags(port_, list_);
  EXPECT_EQ(GetSelectionBounds(port_, list_, &bounds, 1, &first), -1);
}

TEST_F(PageSelectionTest, MergesMarkDifferingFieldsMixed) {
  ObjectAttributes summary{};
  ObjectAttributes other{};
  // Fields not set here are 0 on both sides. The equal patterns stay 2, the line colours 3 and 4
  // become 255, and a shadow on one side only gives shadowPattern 3 although the two shadowPattern
  // values were equal.
  summary.fillPattern = other.fillPattern = 2;
  summary.lineColor = 3;
  other.lineColor = 4;
  other.shadowOn = 1;
  MergeGraphicAttributes(&summary, &other);
  EXPECT_EQ(summary.fillPattern, 2);
  EXPECT_EQ(summary.lineColor, 255);
  EXPECT_EQ(summary.shadowPattern, 3);
  EXPECT_EQ(summary.shadowOn, 1);

  TextStyle style{};
  TextStyle next{};
  style.font = 5;
  next.font = 6;
  style.size = next.size = 12;
  // Faces combine bit by bit: 0x3 and 0x6 share only 0x2, so just the styles common to both texts
  // survive. A differing font falls back to the default font number.
  style.face = 0x3;
  next.face = 0x6;
  style.locale = 0x409;
  next.locale = 0x40C;
  MergeTextStyle(&style, &next);
  EXPECT_EQ(style.font, kDefaultFontNumber);
  EXPECT_EQ(style.size, 12);
  EXPECT_EQ(style.face, 0x2);
  EXPECT_EQ(style.locale, 0x411u) << "the user locale";
}

// ---- freehand ----

Handle Points(const std::vector<LPoint>& p) {
  // A point takes 8 bytes and the handle stores no count, so Read works the number of points out
  // from the handle's size.
  Handle h = pwml_NewHandle(Size(p.size() * 8));
  std::memcpy(*h, p.data(), p.size() * 8);
  return h;
}
std::vector<LPoint> Read(Handle h) {
  std::vector<LPoint> p(size_t(pwml_GetHandleSize(h) / 8));
  std::memcpy(p.data(), *h, p.size() * 8);
  return p;
}

TEST(Freehand, AnglesAndThinning) {
  // The difference takes the shorter way round. The numbers fit a full turn of 176 units, on which
  // 100 one way is 76 the other; 10 and 5 need no wrap.
  EXPECT_EQ(std::abs(AngleDifference(100, 0)), 76);
  EXPECT_EQ(std::abs(AngleDifference(0, 100)), 76);
  EXPECT_EQ(AngleDifference(10, 5), 5);

  Handle few = Points({{0, 0}, {0, 10}, {5, 20}, {50, 20}, {50, 0}, {0, 0}});
  EXPECT_EQ(SimplifyFreehandPoints(few, 6), few) << "6 samples are kept as they are";
  pwml_DisposeHandle(few);

  std::vector<LPoint> straight;
  // The first member is v and the second h, so the samples go 10 down and 1000 across at a time on
  // one line. Nothing between the ends adds shape, and the last h is 19 * 1000 = 19000.
  for (int i = 0; i < 20; ++i) straight.push_back(LPoint{i * 10, i * 1000});
  // The test keeps no hold on the handle it passes in; after the call only the returned one is
  // used and disposed.
  Handle thin = SimplifyFreehandPoints(Points(straight), 20);
  const std::vector<LPoint> kept = Read(thin);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].h, 0);
  EXPECT_EQ(kept[1].h, 19000);
  pwml_DisposeHandle(thin);

  // Along h to point 14, then a right angle down.
  std::vector<LPoint> bent;
  for (int i = 0; i < 15; ++i) bent.push_back(LPoint{0, i * 1000});
  for (int i = 15; i < 30; ++i) bent.push_back(LPoint{(i - 14) * 1000, 14000});
  // Of 30 points 4 stay: the start, one halfway along the first leg, the bend, and the end at v
  // (29 - 14) * 1000 = 15000.
  thin = SimplifyFreehandPoints(Points(bent), 30);
  const std::vector<LPoint> zig = Read(thin);
  ASSERT_EQ(zig.size(), 4u);
  EXPECT_EQ(zig[1].h, 7000) << "halfway to the bend";
  EXPECT_EQ(zig[2].h, 14000) << "the bend";
  EXPECT_EQ(zig[2].v, 0);
  EXPECT_EQ(zig[3].v, 15000);
  pwml_DisposeHandle(thin);
}

std::vector<int16_t> gUndo;
void RecordUndo(GrafPtr, int16_t code) {
  gUndo.push_back(code);
}

class FreehandDrag : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    gUndo.clear();
    SetUndoPrepareWatcher(RecordUndo);
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  // Takes the hooks out in the reverse order of SetUp. The input and the clock are members of the
  // fixture, so the platform has to stop using them before they are destroyed.
  void TearDown() override {
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    SetUndoPrepareWatcher(nullptr);
    PageFixture::TearDown();
  }
  // The button held over the points (local pixels), then released at the last.
  void Script(const std::vector<POINT>& held) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const POINT& p : held) frames.push_back({p, {VK_LBUTTON}, 2});
    // The release comes at the last held point, so it adds no movement of its own. The list must
    // not be empty, since back() needs an element.
    frames.push_back({held.back(), {}, 1});
    input_.Play(frames);
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

TEST_F(FreehandDrag, NoMovementMakesNoObject) {
  Script({{50, 50}, {52, 51}});  // within 6 points of the click
  EXPECT_EQ(TrackFreehand(port_, Point{50, 50}), 0);
  EXPECT_EQ(CountObjects(list_, false), 0);
  EXPECT_TRUE(gUndo.empty());
}

TEST_F(FreehandDrag, AFewSamplesAreFittedAsSampledIntoASelectedCurve) {
  Script({{50, 50}, {60, 50}, {70, 55}, {80, 65}, {90, 80}});
  EXPECT_EQ(TrackFreehand(port_, Point{50, 50}), 1);
  ASSERT_EQ(CountObjects(list_, false), 1);
  const int16_t i = ObjectListHeaderOf(list_)->head;
  EXPECT_EQ(At(i)->kind, kKindBezier);
  EXPECT_NE(ObjectProcById(At(i)->proc), nullptr) << "it answers messages";
  EXPECT_TRUE(At(i)->flags & kObjSelected);
  EXPECT_EQ(gUndo, std::vector<int16_t>{kFreehandUndoAction});
  const std::vector<LPoint> curve = Read(pwbytes::FromSlot<char*>(At(i)->data));
  // Click, four samples, the release: six anchors at 1, 4, 7 ...
  ASSERT_EQ(curve.size(), 18u);
  // Points come in threes, handle, anchor, handle, so anchor n, counted from 0, sits at 1 + 3n: 4
  // is the sample at 60 and 16 the release at 90, 80. Six samples are too few to be thinned, so
  // the anchors are the samples themselves.
  EXPECT_EQ(curve[1].h, 50 * kPx);
  EXPECT_EQ(curve[4].h, 60 * kPx);
  EXPECT_EQ(curve[16].h, 90 * kPx);
  EXPECT_EQ(curve[16].v, 80 * kPx);
  // The bounds hold every point of the curve, its handles too (the smoothed curve's may reach past
  // the samples).
  LRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The box starts inside out, so the first point sets all four sides.
  for (const LPoint& p : curve) {
    box.top = std::min(box.top, p.v), box.left = std::min(box.left, p.h);
    box.bottom = std::max(box.bottom, p.v), box.right = std::max(box.right, p.h);
  }
  EXPECT_EQ(At(i)->bounds.left, box.left);
  EXPECT_EQ(At(i)->bounds.bottom, box.bottom);
  EXPECT_LE(At(i)->bounds.left, 50 * kPx);
  EXPECT_GE(At(i)->bounds.bottom, 80 * kPx);
  // Each inner anchor's handles lie on one line through it, as the spline's tangent gives them.
  for (size_t k = 4; k + 3 < curve.size(); k += 3) {
    // The two handles average to the anchor, as 57 and 63 do around 60, with 1 unit allowed for
    // rounding. Here k takes 4, 7, 10 and 13; the first and last anchors have a neighbour on one
    // side only and are left out.
    EXPECT_LE(std::abs(curve[k - 1].v + curve[k + 1].v - 2 * curve[k].v), 1) << k;
    EXPECT_LE(std::abs(curve[k - 1].h + curve[k + 1].h - 2 * curve[k].h), 1) << k;
  }
}

}  // namespace
