/*
 * Runs whole mouse drags through TrackShape and TrackRectangle with scripted input and a scripted
 * clock. A test prepares a TrackData, plays a list of steps and then checks the answer, the final
 * rectangle and the number of draw messages. The object procedure counts the draws and the window
 * procedure reports the scripted cursor, so no real mouse is needed. Script must be called before
 * the tracking loop it is meant to feed.
 */
#include "objects/track_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/object_procs.h"
#include "objects/trackers.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;

int gDraws = 0;

// An object procedure is a plain function with no place for a counter, hence the global. Every
// message, the draw included, still goes on to BaseObjectProc.
int16_t CountingRectProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) ++gDraws;
  return BaseObjectProc(message, port, data);
}

int32_t MouseWindow(int16_t message, GrafPtr, void* data) {
  if (message != kObjMsgMousePosition) return 0;
  auto* block = static_cast<int16_t*>(data);
  const POINT p = pwinput::GetCursorPos();
  // The answer block takes the vertical position first, the reverse of POINT.
  block[2] = int16_t(p.y);
  block[3] = int16_t(p.x);
  return 1;
}

// POINT is x then y, while Px and PxPt are vertical first: a step to {90, 100} pulls the bottom to
// 100 and the right edge to 90.
struct Step {
  POINT at;
  std::vector<int> keys;
};

class TrackShapeTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Record()->windowProc = WindowProcId(MouseWindow);
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    gDraws = 0;
  }
  void TearDown() override {
    // The sources are members of the fixture, so they are taken out before it is destroyed;
    // otherwise the installed pointers would dangle.
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    PageFixture::TearDown();
  }
  // Each step holds the button (and its keys); the release comes at the last step's point.
  void Script(const std::vector<Step>& steps) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const Step& s : steps) {
      std::vector<int> keys = s.keys;
      keys.push_back(VK_LBUTTON);
      frames.push_back({s.at, keys, 12});
    }
    // The frame without VK_LBUTTON is what ends the drag. Steps must not be empty, because back()
    // on an empty vector is undefined.
    frames.push_back({steps.back().at, {}, 1});
    input_.Play(frames);
  }
  TrackData RectDrag() {
    TrackData td;
    InitTrackData(&td);
    // Corner 3 is the bottom-right one. The rectangle starts empty at the anchor, so the anchor
    // stays as its top-left corner and a click leaves it empty.
    td.corner = 3;
    td.element.proc = ObjectProcId(CountingRectProc);
    td.anchor = PxPt(50, 50);
    td.trackedRect = td.previousRect = Px(50, 50, 50, 50);
    td.element.geometry = td.trackedRect;
    return td;
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

bool Same(LRect a, LRect b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Modifiers count at the first movement and hold after the key is released. Moving 20 across and 5
// down with Ctrl locks horizontal, so the later 90, 100 changes only the right edge; 10 and 10 is
// a tie and locks vertical. Shift cuts 40 by 20 down to 20 by 20. Shift together with Ctrl, or
// with proportional set, gives the free rectangle.
TEST_F(TrackShapeTest, ModifierRulesAsTable) {
  struct Case {
    const char* name;
    uint8_t noAxisLock, proportional;
    std::vector<Step> steps;
    int16_t result;
    LRect geometry;
  } cases[] = {
      {"click only", 0, 0, {{{50, 50}, {}}}, 0, Px(50, 50, 50, 50)},
      {"free drag", 0, 0, {{{70, 55}, {}}, {{90, 100}, {}}}, 1, Px(50, 50, 100, 90)},
      {"ctrl locks horizontal", 0, 0, {{{70, 55}, {VK_CONTROL}}, {{90, 100}, {}}}, 1, Px(50, 50, 50, 90)},
      {"ctrl tie locks vertical", 0, 0, {{{60, 60}, {VK_CONTROL}}, {{90, 100}, {}}}, 1, Px(50, 50, 100, 50)},
      {"no axis lock", 1, 0, {{{70, 55}, {VK_CONTROL}}, {{90, 100}, {}}}, 1, Px(50, 50, 100, 90)},
      {"shift squares", 0, 0, {{{60, 52}, {VK_SHIFT}}, {{90, 70}, {}}}, 1, Px(50, 50, 70, 70)},
      {"shift with ctrl", 0, 0, {{{60, 52}, {VK_SHIFT, VK_CONTROL}}, {{90, 70}, {}}}, 1, Px(50, 50, 70, 90)},
      {"shift when proportional", 0, 1, {{{60, 52}, {VK_SHIFT}}, {{90, 70}, {}}}, 1, Px(50, 50, 70, 90)},
  };
  for (const Case& c : cases) {
    TrackData td = RectDrag();
    td.noAxisLock = c.noAxisLock;
    td.proportional = c.proportional;
    Script(c.steps);
    // Counted per case, so that an odd total points at the case that left its feedback standing.
    gDraws = 0;
    EXPECT_EQ(TrackShape(port_, &td), c.result) << c.name;
    const LRect g = td.element.geometry;
    EXPECT_TRUE(Same(g, c.geometry)) << c.name << " " << g.top / kPx << "," << g.left / kPx << ","
                                     << g.bottom / kPx << "," << g.right / kPx;
    // Every feedback drawn is drawn again to take it away.
    EXPECT_EQ(gDraws % 2, 0) << c.name;
    EXPECT_EQ(td.element.trackState, 0) << c.name;
    EXPECT_EQ(GetCurrentTrackData(), nullptr) << c.name;
  }
}

// On a grid of 10 pixels the release at 73, 57 lands on 70, 60. Once Alt has been seen in the
// second drag, 83, 67 stays as it is although Alt is up again; snapped it would be 80, 70.
TEST_F(TrackShapeTest, AltStopsSnappingForTheRest) {
  WindowRecord* w = Record();
  reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = kRulerSnapHorizontal | kRulerSnapVertical;
  // The grid step is held both as an integer and as a floating value, and the two are kept equal
  // here.
  w->gridStepH = w->gridStepV = 10 * kPx;
  w->gridStepHF = w->gridStepVF = 10.0 * kPx;
  {
    TrackData td = RectDrag();
    Script({{{73, 57}, {}}});
    EXPECT_EQ(TrackShape(port_, &td), 1);
    EXPECT_TRUE(Same(td.trackedRect, Px(50, 50, 60, 70)));
  }
  {
    TrackData td = RectDrag();
    Script({{{63, 57}, {}}, {{73, 57}, {VK_MENU}}, {{83, 67}, {}}});
    EXPECT_EQ(TrackShape(port_, &td), 1);
    EXPECT_TRUE(Same(td.trackedRect, Px(50, 50, 67, 83)));
  }
}

TEST_F(TrackShapeTest, KeepFeedbackLeavesTheLastDrawing) {
  TrackData td = RectDrag();
  td.keepFeedback = 1;
  Script({{{70, 55}, {}}});
  EXPECT_EQ(TrackShape(port_, &td), 1);
  // Without the closing draw that takes the feedback away, the count is odd.
  EXPECT_EQ(gDraws % 2, 1);
}

TEST_F(TrackShapeTest, TrackRectangleAnswersTheNormalisedBand) {
  struct Case {
    std::vector<Step> steps;
    int16_t result;
    LRect out;
  } cases[] = {
      {{{{50, 50}, {}}}, 0, Px(50, 50, 50, 50)},                  // a click: the empty rectangle at the start
      {{{{20, 30}, {}}, {{10, 20}, {}}}, 1, Px(20, 10, 50, 50)},  // dragged up and left
      {{{{70, 55}, {VK_CONTROL}}}, 1, Px(50, 50, 50, 70)},        // Ctrl locks the band to a line
  };
  for (const Case& c : cases) {
    Script(c.steps);
    // Filled with values no case expects, so a click that failed to write the empty rectangle
    // would show.
    LRect out{1, 2, 3, 4};
    EXPECT_EQ(TrackRectangle(port_, PxPt(50, 50), &out), c.result);
    EXPECT_TRUE(Same(out, c.out)) << out.top / kPx << "," << out.left / kPx << "," << out.bottom / kPx << ","
                                  << out.right / kPx;
  }
  EXPECT_EQ(TrackRectangle(port_, PxPt(50, 50), nullptr), 0);
}

}  // namespace
