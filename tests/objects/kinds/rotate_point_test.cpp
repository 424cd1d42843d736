#include "text/styled/rotate_point.h"

#include <gtest/gtest.h>

namespace {

// Positive angles turn clockwise on the page (v grows downward); products are truncated.
TEST(RotatePoint, TurnsClockwiseOnThePage) {
  const struct {
    LPoint point, centre;
    int16_t angle;
    LPoint want;
  } cases[] = {
      {{0, 10}, {0, 0}, 90, {10, 0}},
      {{0, 10}, {0, 0}, -90, {-10, 0}},
      {{0, 10}, {0, 0}, 180, {0, -10}},
      {{5, 20}, {5, 10}, 90, {15, 10}},
      {{0, 100}, {0, 0}, 45, {70, 70}},
      {{-7, 3}, {0, 0}, 0, {-7, 3}},  // angle 0 takes the sine and cosine given: 0 and 1 here
  };
  for (const auto& c : cases) {
    LPoint p = c.point;
    EXPECT_EQ(RotatePoint(&p, c.centre, 0, 1, c.angle), &p);
    EXPECT_EQ(+p.v, +c.want.v) << c.angle;
    EXPECT_EQ(+p.h, +c.want.h) << c.angle;
  }
  // With angle 0 the given sine and cosine are used.
  LPoint p{0, 10};
  RotatePoint(&p, LPoint{0, 0}, 1, 0, 0);
  EXPECT_EQ(+p.v, 10);
  EXPECT_EQ(+p.h, 0);
}

}  // namespace
