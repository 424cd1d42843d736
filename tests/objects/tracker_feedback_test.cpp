#include "objects/tracker_feedback.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/port_notice.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/canvas_window.h"
#include "objects/mouse_editing.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_undo.h"
#include "objects/trackers.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;

struct Step {
  POINT at;
  std::vector<int> keys;
};

// A notice as the receiver got it, or the tracker's pixel rectangle as the canvas got it (code 5).
struct Seen {
  int code;
  int32_t value;
  Rect pixels;
  bool operator==(const Seen& o) const {
    return code == o.code && value == o.value && pixels.top == o.pixels.top && pixels.left == o.pixels.left &&
           pixels.bottom == o.pixels.bottom && pixels.right == o.pixels.right;
  }
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.code << " " << std::hex << s.value << std::dec << " " << s.pixels.top << ","
             << s.pixels.left << "," << s.pixels.bottom << "," << s.pixels.right << "}";
}

std::vector<Seen> gSeen;

// Width and height in points, packed as hundredths (height high).
int32_t Points(double width, double height) {
  return int32_t((uint32_t(height * 100) << 16) | uint32_t(width * 100));
}
Seen Size(int code, double width, double height) { return {code, Points(width, height), {}}; }
Seen Centre(int16_t top, int16_t left, int16_t bottom, int16_t right) { return {5, 0, {top, left, bottom, right}}; }

class TrackerFeedbackTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    StandardWindowProcs procs = GetStandardWindowProcs();
    procs.drawing = CanvasWindowProc;
    SetStandardWindowProcs(procs);
    Record()->windowProc = WindowProcId(CanvasWindowProc);
    // Sizes in points: at 96 pixels to the inch a pixel is three quarters of a point.
    Record()->displayUnit = 2;
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    layer_.answer = 1;  // the window keeps the undo records
    ResetMouseEditingState();
    ResetMouseEditingSeams();
    gSeen.clear();
    services_.packedSize = [](GrafPtr port, int16_t code) { return TrackerPackedSize(port, code); };
    services_.trackerCentreToCanvas = [](GrafPtr port) -> int16_t {
      Seen s{5, 0, {}};
      if (!TrackerPixelRect(port, &s.pixels)) s.value = -1;
      gSeen.push_back(s);
      return 1;
    };
    services_.receiver = [](GrafPtr, int16_t code, int32_t value) -> int16_t {
      gSeen.push_back({code, value, {}});
      return 1;
    };
    saved_ = SetPortNoticeServices(&services_);
  }
  void TearDown() override {
    SetPortNoticeServices(saved_);
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2)) DisposeToolTracking(reinterpret_cast<Handle>(m.lParam));
    layer_.messages.clear();
    ResetMouseEditingSeams();
    ResetMouseEditingState();
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    PageFixture::TearDown();
  }
  void Script(const std::vector<Step>& steps) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const Step& s : steps) {
      std::vector<int> keys = s.keys;
      keys.push_back(VK_LBUTTON);
      frames.push_back({s.at, keys, 12});
    }
    frames.push_back({steps.back().at, steps.back().keys, 1});
    input_.Play(frames);
  }
  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
  PortNoticeServices services_{};
  const PortNoticeServices* saved_ = nullptr;
};

// Each drawn step of a drag tells the size of what is dragged (39: the drawn shape's bounds,
// normalised; 23: the moved rectangle) and hands the tracked rectangle to the canvas (5).
TEST_F(TrackerFeedbackTest, EveryStepOfADragTellsItsSizeAndPlace) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Seen> seen;
  } creations[] = {
      {"down and right",
       {{{70, 60}, {}}, {{90, 100}, {}}},
       {Size(39, 15, 7.5), Centre(50, 50, 60, 70), Size(39, 30, 37.5), Centre(50, 50, 100, 90)}},
      {"up and left, normalised", {{{20, 30}, {}}}, {Size(39, 22.5, 15), Centre(30, 20, 50, 50)}},
      // Shift makes a square of the shape; the canvas still gets the rectangle the mouse spans.
      {"kept square", {{{90, 100}, {VK_SHIFT}}}, {Size(39, 30, 30), Centre(50, 50, 100, 90)}},
  };
  for (const Case& c : creations) {
    gSeen.clear();
    Script(c.steps);
    EXPECT_EQ(CreateObjectByDragging(port_, RectObjectProc, Point{50, 50}, 0), 1) << c.name;
    EXPECT_EQ(gSeen, c.seen) << c.name;
  }

  const int16_t moved = Add(Px(10, 10, 40, 40));
  gSeen.clear();
  Script({{{50, 45}, {}}});
  EXPECT_EQ(MoveObjectByDragging(port_, list_, moved, PxPt(20, 20), nullptr, 0), 1);
  EXPECT_EQ(gSeen, (std::vector<Seen>{Size(23, 22.5, 22.5), Centre(35, 40, 65, 70)}));

  // A reshape shows the new size; the selection's outline moved shows the selection's.
  gSeen.clear();
  Script({{{80, 75}, {}}});
  EXPECT_EQ(ReshapeObjectByDragging(port_, moved, PxPt(65, 70)), 1);
  EXPECT_EQ(gSeen, (std::vector<Seen>{Size(39, 30, 30), Centre(35, 40, 75, 80)}));
  LRect bounds = Px(100, 100, 120, 140);
  gSeen.clear();
  Script({{{160, 110}, {}}});
  EXPECT_EQ(MoveSelectionOutlineByDragging(port_, list_, &bounds, PxPt(100, 100), 0), 1);
  EXPECT_EQ(gSeen, (std::vector<Seen>{Size(23, 30, 15), Centre(110, 160, 130, 200)}));

  // The rubber band.
  LRect band{};
  gSeen.clear();
  Script({{{240, 130}, {}}});
  EXPECT_EQ(TrackRectangle(port_, PxPt(100, 200), &band), 1);
  EXPECT_EQ(gSeen, (std::vector<Seen>{Size(39, 30, 22.5), Centre(100, 200, 130, 240)}));
}

TEST_F(TrackerFeedbackTest, WithoutARunningLoopThereIsNothingToTell) {
  Rect r{1, 2, 3, 4};
  EXPECT_FALSE(TrackerPixelRect(port_, &r));
  EXPECT_EQ(TrackerPackedSize(port_, 0x17), 0);
  EXPECT_EQ(TrackerPackedSize(port_, 0x27), 0);
  // A click without movement draws no step and so tells nothing.
  gSeen.clear();
  Script({{{50, 50}, {}}});
  EXPECT_EQ(CreateObjectByDragging(port_, RectObjectProc, Point{50, 50}, 0), 0);
  EXPECT_TRUE(gSeen.empty());
}

}  // namespace
