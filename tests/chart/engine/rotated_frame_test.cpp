/*
 * Checks how a text frame becomes four corner points, and how its three defining points become the
 * vectors and origin that text is drawn with. The corner, the end of the base line and the end of
 * the character direction describe a turned frame, while a plain frame of an object uses its
 * bounds alone. Points are written v before h, but the vectors and the origin hold h at index 0
 * and v at index 1. Coordinates are in 1/256 point.
 */
#include "chart/engine/rotated_frame.h"

#include <gtest/gtest.h>

#include "tests/support/packed.h"

namespace {

using pwtest::Val;

void ExpectCorners(const RotatedFrame& f, const LPoint (&expected)[4], const char* name) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Val(f.corners[i].v), Val(expected[i].v)) << name << " corner " << i;
    EXPECT_EQ(Val(f.corners[i].h), Val(expected[i].h)) << name << " corner " << i;
  }
}

TEST(FrameCorners, APlainFrameGrowsOnlyInTheOneFlaggedDirection) {
  struct Case {
    const char* name;
    uint8_t grow;
    LPoint corners[4];
  };
  // Corners run top left, top right, bottom right, bottom left. One flag pushes the two sides of
  // its direction out by 512, two points: 1000 - 512 = 488 and 3000 + 512 = 3512. With both flags
  // set the frame keeps its bounds.
  const Case cases[] = {
      {"no flag", 0, {{1000, 2000}, {1000, 5000}, {3000, 5000}, {3000, 2000}}},
      {"vertical only", kFrameGrowVertical, {{488, 2000}, {488, 5000}, {3512, 5000}, {3512, 2000}}},
      {"horizontal only", kFrameGrowHorizontal, {{1000, 1488}, {1000, 5512}, {3000, 5512}, {3000, 1488}}},
      {"both", kFrameGrowVertical | kFrameGrowHorizontal,
       {{1000, 2000}, {1000, 5000}, {3000, 5000}, {3000, 2000}}},
  };
  for (const Case& c : cases) {
    RotatedFrame f;
    f.bounds = {1000, 2000, 3000, 5000};
    f.kind = kFrameKindPlain;
    f.ofObject = true;
    f.growFlags = c.grow;
    EXPECT_EQ(FrameCorners(&f), 0);
    ExpectCorners(f, c.corners, c.name);
  }
}

TEST(FrameCorners, ATurnedFrameTakesItsThreePointsAndTheFourth) {
  RotatedFrame f;
  f.kind = 1;
  f.bounds = {0, 0, 1000, 1000};
  f.corner = {1000, 0};
  f.baseEnd = {0, 1000};
  f.characterEnd = {0, -200};
  ASSERT_EQ(FrameCorners(&f), 0);
  // The order is character end, corner, base end, then the point that completes the parallelogram:
  // character end + base end - corner, here v 0 + 0 - 1000 = -1000 and h -200 + 1000 - 0 = 800.
  const LPoint plain[4] = {{0, -200}, {1000, 0}, {0, 1000}, {-1000, 800}};
  ExpectCorners(f, plain, "turned");
  // A plain kind that belongs to no object is a turned frame too.
  f.kind = kFrameKindPlain;
  ASSERT_EQ(FrameCorners(&f), 0);
  ExpectCorners(f, plain, "plain without an object");
  // An object flagged 0x40: the points move from the bounds onto the bounds grown two points.
  f.kind = 1;
  f.ofObject = true;
  f.objectFlags = kObjRotatedFrame;
  ASSERT_EQ(FrameCorners(&f), 0);
  // Bounds (0, 0, 1000, 1000) onto (-512, -512, 1512, 1512): every coordinate scales by 2.024.
  for (int i = 0; i < 4; ++i) {
    // The factor is the grown side over the old one, 2024 / 1000. The tolerance of 1 leaves room
    // for rounding to whole units.
    EXPECT_NEAR(Val(f.corners[i].v), -512 + Val(plain[i].v) * 2.024, 1) << i;
    EXPECT_NEAR(Val(f.corners[i].h), -512 + Val(plain[i].h) * 2.024, 1) << i;
  }
}

TEST(TextFrameMapping, VectorsPerPointAndTheBaseLineOrigin) {
  RotatedFrame f;
  f.corner = {0, 0};
  f.baseEnd = {0, 25600};
  f.characterEnd = {-3072, 0};
  f.textWidth = 25600;
  f.textHeight = 3072;
  f.baseLineOffset = 2304;
  ASSERT_EQ(TextFrameMapping(&f), 0);
  EXPECT_EQ(f.baseVector[0], 256);
  EXPECT_EQ(f.baseVector[1], 0);
  EXPECT_EQ(f.upVector[0], 0);
  EXPECT_EQ(f.upVector[1], -256);
  EXPECT_EQ(f.origin[0], 0);
  EXPECT_EQ(f.origin[1], -768);

  // Turned 90 degrees about a corner away from zero.
  f.corner = {5000, 1000};
  f.baseEnd = {5000 - 25600, 1000};
  f.characterEnd = {5000, 1000 - 3072};
  ASSERT_EQ(TextFrameMapping(&f), 0);
  EXPECT_EQ(f.baseVector[0], 0);
  EXPECT_EQ(f.baseVector[1], -256);
  EXPECT_EQ(f.upVector[0], -256);
  EXPECT_EQ(f.upVector[1], 0);
  EXPECT_EQ(f.origin[0], 1000 - 768);
  EXPECT_EQ(f.origin[1], 5000);
}

TEST(TextFrameMapping, TextsThinnerThanAPointStayFinite) {
  struct Case {
    int32_t width, height;
  };
  const Case cases[] = {{100, 3072}, {25600, 0}, {0, 200}};
  for (const Case& c : cases) {
    RotatedFrame f;
    f.baseEnd = {0, 100};
    f.characterEnd = {-200, 0};
    f.textWidth = c.width;
    f.textHeight = c.height;
    ASSERT_EQ(TextFrameMapping(&f), 0);
    // Sizes are cut to whole points and raised to at least 1, which keeps the divisions defined.
    // For a height of 3072, h is 12 and the up vector is -200 / 12 = -16, but the origin comes
    // from the unrounded quotient, so it lands near -200 and not at 12 * -16 = -192.
    const int32_t w = c.width / 256 < 1 ? 1 : c.width / 256, h = c.height / 256 < 1 ? 1 : c.height / 256;
    EXPECT_EQ(f.baseVector[0], 100 / w) << c.width << "x" << c.height;
    EXPECT_EQ(f.upVector[1], -200 / h) << c.width << "x" << c.height;
    EXPECT_EQ(f.origin[1], int32_t(h * (-200.0 / h))) << c.width << "x" << c.height;
  }
}

}  // namespace
