/*
 * Checks the geometry of rotated text frames and the round trip of styled text through an object
 * record. The frame tests feed a frame and an angle to ComputeRotatedFrame, then read the result
 * directly, from its stored bytes, or through the mapping, corner-hit and reshape functions that
 * build on it. Coordinates are in 1/256 point with v before h, and corners run clockwise from the
 * top-left as 0 to 3. The last test flattens, opens, closes and unflattens a text and compares it
 * with the one it began with.
 */
#include "text/styled/object_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/text/layout_fixture.h"
#include "text/styled/flattened_text.h"

namespace {

using layouttest::Rec;

TEST(RotatedFrame, RecordBytesLieWhereDocumentsKeepThem) {
  RotatedFrameRecord r{};
  // Set before the computation, which must leave the dragged corner and the flags as they are.
  r.draggedCorner = -1;
  r.flags = kRotatedFrameNoText;
  ComputeRotatedFrame(LRect{0, 0, 1000, 2000}, 90, &r);
  uint8_t bytes[120];
  // A nonzero fill, so a field the writer skipped cannot pass for a stored zero.
  std::memset(bytes, 0xEE, sizeof bytes);
  WriteRotatedFrame(r, bytes);
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 8), 1000);  // frame bottom
  EXPECT_EQ(pwbytes::GetI16LE(bytes + 16), 90);
  EXPECT_EQ(pwbytes::GetI16LE(bytes + 18), -1);
  EXPECT_EQ(pwbytes::GetU32LE(bytes + 20), kRotatedFrameNoText);
  double sine = 0, cosine = 1;
  std::memcpy(&sine, bytes + 24, 8);
  std::memcpy(&cosine, bytes + 40, 8);
  EXPECT_EQ(sine, 1.0);
  EXPECT_NEAR(cosine, 0.0, 1e-15);  // not quite 0: products just short of a whole unit truncate down
  // Turned clockwise on the page about the centre (500, 1000): the top-left corner goes up
  // and right, and the bounds stand on end.
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 52), -500);   // bounds top
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 56), 500);    // left
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 60), 1500);   // bottom
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 64), 1500);   // right
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 68), -500);   // corner TL v
  // The corner's offset (-500, -1000) turns to (-1000, 500). The tiny cosine leaves the 500 a hair
  // short, so it truncates to 499 and h is 1499.
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 72), 1499);   // corner TL h
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 100), 500);   // centre v
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 104), 1000);  // centre h
  // Width comes before height here, unlike the v-first points.
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 108), 2000);
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 112), 1000);
  EXPECT_EQ(ReadRotatedFrame(bytes).bounds.right, 1500);
}

TEST(RotatedFrame, ZeroCentreIsTheFramesOwnAndAStoredOneStays) {
  const LRect frame{1000, 1000, 3000, 5000};
  RotatedFrameRecord r{};
  ComputeRotatedFrame(frame, 0, &r);
  EXPECT_EQ(r.centre.v, 2000);
  EXPECT_EQ(r.centre.h, 3000);
  EXPECT_EQ(r.cosine, 1.0);  // a zero sine and cosine are recomputed even at angle 0
  EXPECT_EQ(r.bounds.left, 1000);
  // A nonzero centre is kept as the pivot. Half a turn about (1000, 1000) sends v 3000 to -1000
  // and h 5000 to -3000, while the top-left corner stays put.
  r.centre = LPoint{1000, 1000};
  ComputeRotatedFrame(frame, 180, &r);
  EXPECT_EQ(r.centre.v, 1000);
  EXPECT_EQ(r.bounds.top, -1000);
  EXPECT_EQ(r.bounds.right, 1000);
}

TEST(RotatedFrame, MappingMovesFrameAndCentreAndRecomputes) {
  Handle h = pwml_NewHandleClear(sizeof(RotatedFrameRecord));
  RotatedFrameRecord r{};
  ComputeRotatedFrame(LRect{0, 0, 1000, 1000}, 90, &r);
  WriteRotatedFrame(r, reinterpret_cast<uint8_t*>(*h));
  ASSERT_TRUE(MapRotatedFrame(h, LRect{0, 0, 1000, 1000}, LRect{0, 0, 2000, 2000}));
  const RotatedFrameRecord m = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*h));
  EXPECT_EQ(m.frame.bottom, 2000);
  EXPECT_EQ(m.centre.v, 1000);
  EXPECT_EQ(m.width, 2000);
  EXPECT_EQ(m.angle, 90);
  // Too short for a whole record, so mapping must refuse it.
  pwml_SetHandleSize(h, 100);
  EXPECT_FALSE(MapRotatedFrame(h, LRect{0, 0, 1, 1}, LRect{0, 0, 2, 2}));
  pwml_DisposeHandle(h);
}

// The reach is 768 units, or 3 points, inclusive and measured on each axis separately: (3500,
// 4600) is about 781 from corner 2 in a straight line but still hits it.
TEST(RotatedFrame, NearestCornerLooksOnlyWithinReach) {
  const LPoint corners[4] = {{0, 0}, {0, 4000}, {4000, 4000}, {4000, 0}};
  const struct {
    LPoint point;
    int32_t expected;
  } cases[] = {
      {{100, 100}, 0},  {{-768, 768}, 0}, {{0, 769}, -1},       {{3500, 4600}, 2},
      {{2000, 2000}, -1}, {{4000, -700}, 3}, {{700, 3300}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NearestCorner(c.point, corners, 4), c.expected) << c.point.v << "," << c.point.h;
  EXPECT_EQ(NearestCorner(LPoint{0, 0}, nullptr, 4), -1);
}

TEST(RotatedFrame, ReshapeKeepsEachSideAtLeastEightPoints) {
  RotatedFrameRecord r{};
  ComputeRotatedFrame(LRect{0, 0, 10000, 10000}, 0, &r);
  const struct {
    int16_t corner;
    LPoint mouse;
    LRect expected;
  } cases[] = {
      {2, {12000, 11000}, {0, 0, 12000, 11000}},
      {2, {100, 100}, {0, 0, 2048, 2048}},
      {0, {9999, 9999}, {7952, 7952, 10000, 10000}},
      {1, {-500, 20000}, {-500, 0, 10000, 20000}},
  };
  // The corner opposite the dragged one stays fixed. Dragging corner 0 to 9999 would leave a side
  // of 1, so the top stops at 10000 - 2048 = 7952.
  for (const auto& c : cases) {
    r.draggedCorner = c.corner;
    const LRect f = ReshapedFrame(r, c.mouse);
    EXPECT_EQ(int32_t(f.top), int32_t(c.expected.top)) << c.corner;
    EXPECT_EQ(int32_t(f.left), int32_t(c.expected.left)) << c.corner;
    EXPECT_EQ(int32_t(f.bottom), int32_t(c.expected.bottom)) << c.corner;
    EXPECT_EQ(int32_t(f.right), int32_t(c.expected.right)) << c.corner;
  }
  // Turned a quarter, a drag down the page moves the frame's right side.
  ComputeRotatedFrame(LRect{0, 0, 10000, 10000}, 90, &r);
  r.draggedCorner = 2;
  // About the centre (5000, 5000), the mouse is 8000 down and 5000 left. Turned back into the
  // frame that is 8000 right and 5000 down, giving right 13000 and bottom 10000.
  const LRect turned = ReshapedFrame(r, LPoint{13000, 0});
  EXPECT_EQ(turned.right, 13000);
  EXPECT_EQ(turned.bottom, 10000);
}

class ObjectTextTest : public layouttest::LayoutTest {};

TEST_F(ObjectTextTest, OpenThenCloseKeepsTheTextAndClearsTheSelection) {
  Handle h = Make("one two three four five six", 40 * 256);
  // A selection and highlight are set so that their loss on the way is visible.
  Rec(h).selStart = 2;
  Rec(h).selEnd = 5;
  Rec(h).highlightOn = 1;
  Handle flat = FlattenStyledText(h);
  ASSERT_NE(flat, nullptr);
  ObjectRecord object{};
  object.bounds = object.geometry = LRect{5000, 7000, 30000, 7000 + 40 * 256};
  object.origin = LPoint{300, 0};  // the inset
  object.data = pwbytes::ToSlot(flat);
  Handle open = OpenObjectText(port_, &object, true);
  ASSERT_NE(open, nullptr);
  // The object's top plus the inset: 5000 + 300. The left side takes no inset.
  EXPECT_EQ(Rec(open).textRect.top, Rec(h).textRect.top + 5300);
  EXPECT_EQ(Rec(open).textRect.left, Rec(h).textRect.left + 7000);
  // Passing the same top-left and inset takes the opening shift off again, so the rectangles
  // compared below match the original's.
  Handle closed = CloseStyledText(open, LPoint{5000, 7000}, 300);
  ASSERT_NE(closed, nullptr);
  EXPECT_NE(closed, flat);
  Handle back = UnflattenStyledText(port_, closed);
  ASSERT_NE(back, nullptr);
  made_.push_back(back);
  EXPECT_EQ(Rec(back).textLength, Rec(h).textLength);
  EXPECT_EQ(std::memcmp(*SlotHandle(Rec(back).text), *SlotHandle(Rec(h).text), Rec(h).textLength), 0);
  EXPECT_EQ(Rec(back).runCount, Rec(h).runCount);
  EXPECT_EQ(layouttest::LineStarts(back), layouttest::LineStarts(h));
  EXPECT_EQ(std::memcmp(&Rec(back).textRect, &Rec(h).textRect, sizeof(LRect)), 0);
  EXPECT_EQ(std::memcmp(&Rec(back).boxRect, &Rec(h).boxRect, sizeof(LRect)), 0);
  EXPECT_EQ(Rec(back).selStart, 0);
  EXPECT_EQ(Rec(back).selEnd, 0);
  EXPECT_EQ(Rec(back).highlightOn, 0);
  pwml_DisposeHandle(flat);
  pwml_DisposeHandle(closed);
}

}  // namespace
