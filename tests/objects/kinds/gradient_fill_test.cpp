/*
 * Checks how PlanGradient turns a fill's attribute bytes, a shape's rectangle, two colours and the
 * drawing conditions into a plan: kind, step count, passes, sweep angles and pattern mode.
 * Gradient builds the bytes, and each table row pairs one input with the plan expected from it;
 * nothing is painted. GradientPassStep and GradientStepColour are then asked about single passes
 * of a finished plan. The last test checks how BoxFillClass sorts the same bytes.
 */
#include "objects/kinds/gradient_fill.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "objects/kinds/box_shapes.h"
#include "objects/object_attributes.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

// Bytes not set here stay zero. In the tables below a mode with 0x80 set gives its low bits as the
// kind (0x8C gives 12), while a mode without it is a stored style that maps to another kind.
std::array<uint8_t, 32> Gradient(uint8_t mode, uint8_t centre, uint8_t steps) {
  std::array<uint8_t, 32> a{};
  a[0] = 3;  // solid fill
  a[8] = mode;
  a[10] = centre;
  a[11] = steps;
  return a;
}

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kGrey{0x9000, 0x9000, 0x9000};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

TEST(GradientPlan, BandsColoursAndAngles) {
  const Rect big{0, 0, 200, 300};
  // The steps asked for are held within limits: equal colours asking 100 get 4, and red rising
  // from 0 to 0x1000, 16 levels of its high byte, gets 17. Asking for 0 gives 64 here. Kind 12
  // runs its 10 steps up and back but shares the turning point, hence 19 passes.
  const struct {
    const char* name;
    uint8_t mode, centre, steps;
    Rect shape;
    RGBColor from, to;
    uint8_t kind;
    int16_t stepCount, passes;
  } cases[] = {
      {"equal colours: the minimum", 0x81, 0x77, 100, big, kGrey, kGrey, 1, 4, 4},
      {"2 by 2 pixels asking 255", 0x81, 0x77, 255, Rect{0, 0, 2, 2}, kBlack, kWhite, 1, 4, 4},
      {"colour levels limit the steps", 0x83, 0x77, 255, big, kBlack, RGBColor{0x1000, 0, 0}, 3, 17, 17},
      {"kind 12 goes up and back", 0x8C, 0x70, 10, big, kBlack, kGrey, 12, 10, 19},
      {"stored style 3: the oval", 0x03, 0x00, 0, big, kBlack, kWhite, 4, 64, 64},
      {"stored style 2: lines downward", 0x02, 0x00, 0, big, kBlack, kWhite, 1, 64, 64},
      {"kind 8 paints nothing", 0x88, 0x77, 10, big, kBlack, kWhite, 8, 10, 0},
  };
  for (const auto& c : cases) {
    const auto a = Gradient(c.mode, c.centre, c.steps);
    const GradientPlan p = PlanGradient(a.data(), c.shape, c.from, c.to, GradientConditions{});
    EXPECT_EQ(p.kind, c.kind) << c.name;
    EXPECT_EQ(p.stepCount, c.stepCount) << c.name;
    EXPECT_EQ(p.passes, c.passes) << c.name;
  }
  // Style 3 is centred: 0x77.
  const auto oval = Gradient(0x03, 0, 0);
  EXPECT_EQ(PlanGradient(oval.data(), big, kBlack, kWhite, {}).centre, 0x77);
  // Kind 12 with 10 steps: the tenth pass is in the end colour, the last back at the start.
  const auto twelve = Gradient(0x8C, 0x70, 10);
  const GradientPlan p = PlanGradient(twelve.data(), big, kBlack, kGrey, {});
  EXPECT_TRUE(p.swapped) << "x at 0 %";
  EXPECT_TRUE(Same(GradientStepColour(p, GradientPassStep(p, 9)), p.end));
  EXPECT_TRUE(Same(GradientStepColour(p, GradientPassStep(p, 18)), p.start));
  EXPECT_FALSE(Same(GradientStepColour(p, GradientPassStep(p, 8)), p.end));
}

TEST(GradientPlan, AngularSweepsFromTheCentre) {
  // Angles are degrees clockwise from straight up. The centre's high nibble is the vertical place
  // and its low nibble the horizontal one: 0x00 is the top left corner, from which just the
  // quarter from 90 to 180 lies inside the shape, while an inner centre such as 0x34 needs the
  // full circle.
  const struct {
    uint8_t centre;
    int16_t start, sweep;
  } cases[] = {{0x00, 90, 90}, {0x0E, 180, 90}, {0xE0, 0, 90}, {0xEE, 270, 90}, {0x70, 0, 180},
               {0x7E, 180, 180}, {0x07, 90, 180}, {0xE7, 270, 180}, {0x77, 0, 360}, {0x34, 0, 360}};
  for (const auto& c : cases) {
    const auto a = Gradient(0x82, c.centre, 50);
    const GradientPlan p = PlanGradient(a.data(), Rect{0, 0, 100, 100}, kBlack, kWhite, {});
    // The cast makes a failure print the centre as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(p.startAngle, c.start) << int(c.centre);
    EXPECT_EQ(p.sweep, c.sweep) << int(c.centre);
  }
}

TEST(GradientPlan, PatternModesBelowTrueColour) {
  const auto a = Gradient(0x81, 0x77, 40);
  // Below true colour the 40 steps become 11 colours (40 / 4 + 1) and 41 bands, four to each
  // interval between neighbouring colours plus the last one.
  const struct {
    GradientConditions cond;
    bool trueColour, blend;
    int16_t bands, colours;
  } cases[] = {
      {{32, false, 0, false}, true, false, 40, 40},
      {{16, false, 0, false}, false, true, 41, 11},
      {{16, false, 0, true}, false, false, 41, 11},
      {{4, false, 0, true}, false, true, 41, 11},
      {{8, true, 0, true}, true, false, 40, 40},
      {{8, false, 1, true}, true, false, 40, 40},
      {{8, false, -1, true}, false, false, 41, 11},
  };
  for (const auto& c : cases) {
    const GradientPlan p = PlanGradient(a.data(), Rect{0, 0, 100, 100}, kBlack, kWhite, c.cond);
    EXPECT_EQ(p.trueColour, c.trueColour) << c.cond.screenDepth;
    EXPECT_EQ(p.blendPattern, c.blend) << c.cond.screenDepth;
    EXPECT_EQ(p.bandCount, c.bands) << c.cond.screenDepth;
    EXPECT_EQ(p.colourCount, c.colours) << c.cond.screenDepth;
  }
}

TEST(GradientPlan, FillPatternOneIgnoresTheGradient) {
  auto a = Gradient(0x83, 0x77, 10);
  // The mode byte still asks for a gradient, but pattern 1 in the first byte decides the class.
  a[0] = 1;
  EXPECT_EQ(BoxFillClass(a.data(), false), 1);
  a[0] = 3;
  EXPECT_EQ(BoxFillClass(a.data(), false), 8);
}

}  // namespace
