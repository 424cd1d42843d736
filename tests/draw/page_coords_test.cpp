/*
 * Checks the conversions between 32-bit page coordinates, 256 units to a point at resolution 72,
 * and 16-bit pixels. Going out, a value is scaled by screen dpi over the window's resolution,
 * zoomed, shifted down by 8 bits and clamped; points also pass through window mapping, scroll,
 * gLOffset and the palette and ruler margins. Coming back undoes these steps. The settings live in
 * the window record, the screen dpi and the drawing globals, which the fixture resets around each
 * test. The later tests cover rectangle algebra and proportional mapping, which need no port.
 */
#include "draw/page_coords.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "toolbox/pwml.h"

namespace {

bool Eq(const LRect& a, const LRect& b) { return EqualLRect(&a, &b); }

// A window port as far as the conversions see it: the window record handle in its refCon.
class PageCoordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenDpiX(96);
    ResetDrawingGlobals();
    // A cleared record means resolution 0, which counts as 72, with no scroll, margins or mapping.
    // Zoom has to be set separately, since 0:0 would leave the zoom step out.
    record_ = pwml_NewHandleClear(sizeof(WindowRecord));
    ASSERT_NE(record_, nullptr);
    std::memset(portBytes_, 0, sizeof(portBytes_));
    SetPortWindowRecord(port(), record_);
    SetZoom(1, 1);
  }
  void TearDown() override {
    pwml_DisposeHandle(record_);
    SetScreenDpiX(0);
    ResetDrawingGlobals();
  }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(portBytes_); }
  // Goes through the handle on each call, so no pointer into a block that may move is kept.
  WindowRecord& rec() { return *WindowRecordOf(record_); }
  void SetZoom(int16_t n, int16_t d) {
    rec().zoomNumerator = n;
    rec().zoomDenominator = d;
  }

  Handle record_ = nullptr;
  // Raw bytes that are cast to a port, so the alignment has to be asked for.
  alignas(8) char portBytes_[kWindowPortSize];
};

// Shared by both directions: l is the input and pixels the result for LToPix, and the other way
// round for PixToL.
struct LToPixCase {
  int16_t resolution, num, den;
  int32_t dpi, l, pixels;
};

TEST_F(PageCoordsTest, LToPixScalesZoomsShiftsThenClamps) {
  // The first row in full: 18432 * 96 / 72 = 24576, and 24576 >> 8 = 96. With 300 dpi units at
  // 3:2, 76800 * 96 / 300 = 24576, times 3 / 2 is 36864, and the shift gives 144.
  const LToPixCase cases[] = {
      {0, 1, 1, 96, 18432, 96},           // resolution 0 is 72: one inch
      {72, 1, 1, 96, 18432, 96},
      {0, 100, 100, 96, 18432, 96},       // 100:100 is skipped like 1:1
      {0, 2, 1, 96, 18432, 192},
      {96, 2, 1, 96, 255, 1},             // zoom before the shift: 510 >> 8
      {96, 1, 1, 96, 255, 0},
      {96, 1, 1, 96, -1, -1},             // arithmetic shift
      {96, 1, 1, 96, -256, -1},
      {96, 1, 1, 96, -257, -2},
      {96, 1, 3, 96, 1000, 1},            // 1000 / 3 = 333, >> 8 = 1
      {96, 1, 3, 96, -1000, -2},          // -333 truncated toward zero, then -2 by the shift
      {300, 1, 1, 96, 76800, 96},         // 300 dpi page units
      {300, 3, 2, 96, 76800, 144},
      {72, 1, 1, 120, 18432, 120},
      {72, 1, 2, 72, 1000, 1},            // scale 1: 500 >> 8
      {0, 1, 1, 96, INT32_MAX, 32767},    // saturates, never wraps
      {0, 1, 1, 96, INT32_MIN, -32768},
      {0, 4, 1, 96, 8388608, 32767},      // 32768 points at 4:1
      {72, 1, 1, 72, 32767 * 256 + 255, 32767},
      {72, 1, 1, 72, 32768 * 256, 32767},
      {72, 1, 1, 72, -32768 * 256, -32768},
      {72, 1, 1, 72, -32769 * 256, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "res " << c.resolution << " zoom " << c.num << ":"
                                      << c.den << " dpi " << c.dpi << " L " << c.l);
    rec().resolution = c.resolution;
    SetZoom(c.num, c.den);
    SetScreenDpiX(c.dpi);
    EXPECT_EQ(LToPix(port(), c.l), c.pixels);
  }
}

TEST_F(PageCoordsTest, PixToLUndoesZoomThenResolutionWithoutClamping) {
  // The steps run backwards. For 96 pixels at 2:1, 96 * 256 = 24576, halved is 12288, and times 72
  // / 96 is 9216. Unlike LToPix, the result may pass the 16-bit range and saturates only at 32
  // bits.
  const LToPixCase cases[] = {
      {0, 1, 1, 96, 18432, 96},
      {0, 100, 100, 96, 18432, 96},
      {0, 2, 1, 96, 9216, 96},
      {96, 3, 1, 96, 85, 1},        // 256 / 3 truncated
      {96, 3, 1, 96, -85, -1},
      {300, 1, 1, 96, 76800, 96},
      {96, 1, 1, 96, 256 * 40000, 40000},   // beyond 16 bits: not clamped
      {72, 1, 4, 72, INT32_MAX, 32768 * 64},  // 2^31 saturates at the 32-bit range
      {72, 1, 4, 72, 2147418112, 32767 * 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "res " << c.resolution << " zoom " << c.num << ":"
                                      << c.den << " pixels " << c.pixels);
    rec().resolution = c.resolution;
    SetZoom(c.num, c.den);
    SetScreenDpiX(c.dpi);
    EXPECT_EQ(PixToL(port(), c.pixels), c.l);
  }
}

TEST_F(PageCoordsTest, NilPortAndZeroZoomShiftOnly) {
  // Without a port neither dpi nor zoom applies, just the shift: 18432 / 256 = 72, not the 96 that
  // the window port gives.
  EXPECT_EQ(LToPix(nullptr, 18432), 72);
  EXPECT_EQ(LToPix(nullptr, -1), -1);
  EXPECT_EQ(LToPix(nullptr, INT32_MAX), 32767);
  EXPECT_EQ(PixToL(nullptr, 72), 18432);
  EXPECT_DOUBLE_EQ(LToPixD(nullptr, 384), 1.5);
  // A zero in the zoom would divide by zero: that step is left out.
  SetZoom(0, 0);
  // Only the zoom is skipped; the resolution step still turns 72 points into 96 pixels.
  EXPECT_EQ(LToPix(port(), 18432), 96);
  EXPECT_EQ(PixToL(port(), 96), 18432);
}

TEST_F(PageCoordsTest, APortWithoutARecordShiftsButKeepsOffsets) {
  alignas(8) char bare[kWindowPortSize] = {};
  GrafPtr port = reinterpret_cast<GrafPtr>(bare);
  Point out{};
  LPtToPt(port, LPoint{256 * 10, 256 * 20}, &out, Point{1, 2});
  EXPECT_EQ(out.v, 11);
  EXPECT_EQ(out.h, 22);
  gThumbnailDrawing = 1;
  gThumbnailOrigin = LPoint{256 * 4, 256 * 8};
  // The thumbnail origin is taken off before the offset is added: 10 - 4 + 1 = 7 and 20 - 8 + 2 =
  // 14.
  LPtToPt(port, LPoint{256 * 10, 256 * 20}, &out, Point{1, 2});
  EXPECT_EQ(out.v, 7);
  EXPECT_EQ(out.h, 14);
  LPoint back{};
  // PtToLPt takes no offset, so the caller removes it first: 7 - 1 = 6 and 14 - 2 = 12.
  PtToLPt(port, Point{6, 12}, &back);
  EXPECT_EQ(back.v, 256 * 10);
  EXPECT_EQ(back.h, 256 * 20);
}

TEST_F(PageCoordsTest, LToPixDKeepsFractions) {
  rec().resolution = 72;
  EXPECT_DOUBLE_EQ(LToPixD(port(), 256), 96.0 / 72.0);
  SetZoom(1, 3);
  // The zoom ratio is formed in single precision and then widened. Expecting a plain double 1.0 /
  // 3.0 would miss by far more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(LToPixD(port(), 768), 96.0 / 72.0 * 3 * double(1.0f / 3.0f));
  SetZoom(100, 100);
  // Half a point stays -0.5 here, where the integer version would shift down to a whole pixel.
  EXPECT_DOUBLE_EQ(LToPixD(port(), -128), -0.5 * 96.0 / 72.0);
}

TEST_F(PageCoordsTest, LPtToPtAddsOffsetScrollPaletteAndRuler) {
  rec().resolution = 96;
  rec().scrollOrigin = LPoint{256 * 100, 256 * 50};
  rec().paletteSize = Point{20, 30};
  rec().subViewSize = Point{16, 16};
  Point out{};
  // Resolution 96 on a 96 dpi screen makes the scale 1, so each term can be read off: 110 - 100 =
  // 10 down the page, then the offset, the palette and the ruler.
  LPtToPt(port(), LPoint{256 * 110, 256 * 70}, &out, Point{1, 2});
  EXPECT_EQ(out.v, 1 + 10 + 20 + 16);
  EXPECT_EQ(out.h, 2 + 20 + 30 + 16);

  // The nil port ignores the offset.
  LPtToPt(nullptr, LPoint{256 * 110, 256 * 70}, &out, Point{1, 2});
  EXPECT_EQ(out.v, 110);
  EXPECT_EQ(out.h, 70);

  // gLOffset shifts the content, and back again on the way in.
  gLOffset = LPoint{256 * 5, -256 * 5};
  LPtToPt(port(), LPoint{256 * 110, 256 * 70}, &out, Point{0, 0});
  EXPECT_EQ(out.v, 10 + 5 + 36);
  EXPECT_EQ(out.h, 20 - 5 + 46);
  LPoint back{};
  // Passes because the offset was zero in the call above; the reverse path has no way to know of
  // one.
  PtToLPt(port(), out, &back);
  EXPECT_EQ(back.v, 256 * 110);
  EXPECT_EQ(back.h, 256 * 70);
}

TEST_F(PageCoordsTest, LPtToPtSaturatesTheFinalSum) {
  rec().resolution = 96;
  rec().paletteSize = Point{20, 20};
  Point out{};
  // The scaled distance clamps at 32767; adding the palette must not wrap to a negative pixel.
  LPtToPt(port(), LPoint{INT32_MAX, INT32_MIN}, &out, Point{0, 0});
  EXPECT_EQ(out.v, 32767);
  // Shows the order of the steps: the distance is clamped to -32768 first and the palette's 20 is
  // added afterwards. At the other end 32767 + 20 has to be clamped again.
  EXPECT_EQ(out.h, -32768 + 20);
  // The scroll subtraction is done in 64 bits: no wrap either.
  rec().scrollOrigin = LPoint{INT32_MIN, INT32_MAX};
  // INT32_MAX - INT32_MIN in 32 bits would wrap to -1 and put the point next to the origin instead
  // of at the limit.
  LPtToPt(port(), LPoint{INT32_MAX, INT32_MIN}, &out, Point{0, 0});
  EXPECT_EQ(out.v, 32767);
  EXPECT_EQ(out.h, -32768 + 20);
}

TEST_F(PageCoordsTest, RoundTripWithinOnePixel) {
  const int16_t resolutions[] = {0, 72, 96, 150, 300, 600};
  const int16_t zooms[][2] = {{1, 1}, {100, 100}, {1, 4}, {1, 2}, {2, 3}, {3, 4}, {2, 1}, {4, 1},
                              {157, 100}};
  const LPoint scrolls[] = {{0, 0}, {256 * 300, 256 * 17}, {-256 * 40, 123457}};
  for (int16_t res : resolutions)
    for (const auto& z : zooms)
      for (const LPoint& s : scrolls) {
        rec().resolution = res;
        SetZoom(z[0], z[1]);
        rec().scrollOrigin = s;
        rec().paletteSize = Point{12, 24};
        // The width of one pixel in page units, plus one for truncation. At resolution 72, 96 dpi
        // and 1:1 that is 256 * 72 / 96 + 1 = 193.
        const int32_t onePixel = PixToL(port(), 1) + 1;
        // The step is no multiple of 256, so the fraction bits differ from point to point, and the
        // negative start covers points before the scroll origin.
        for (int32_t v = -5000; v <= 200000; v += 7919) {
          // Measured from the scroll origin, which keeps the pixels clear of the 16-bit clamp:
          // 200000 units at resolution 72 and 4:1 come to about 4166 pixels. A clamped point could
          // not make the round trip.
          const LPoint p{s.v + v, s.h + v / 2};
          Point px{};
          LPtToPt(port(), p, &px, Point{0, 0});
          LPoint back{};
          PtToLPt(port(), px, &back);
          SCOPED_TRACE(::testing::Message() << "res " << res << " zoom " << z[0] << ":" << z[1]
                                            << " v " << p.v);
          EXPECT_LE(std::abs(back.v - p.v), onePixel);
          EXPECT_LE(std::abs(back.h - p.h), onePixel);
        }
      }
}

TEST_F(PageCoordsTest, ThumbnailDrawingUsesItsOriginAndNotTheWindow) {
  rec().resolution = 72;
  SetScreenDpiX(72);
  // Large scroll and palette values, so that any use of the window's settings while a thumbnail is
  // drawn would be plain in the results.
  rec().scrollOrigin = LPoint{256 * 1000, 256 * 1000};
  rec().paletteSize = Point{20, 20};
  gThumbnailDrawing = 1;
  gThumbnailOrigin = LPoint{256 * 100, 256 * 200};
  gLOffset = LPoint{256 * 3, 256 * 4};
  Point out{};
  // 150 - 100 = 50 from the thumbnail origin, plus 3 from gLOffset, plus the offset 7.
  LPtToPt(port(), LPoint{256 * 150, 256 * 250}, &out, Point{7, 8});
  EXPECT_EQ(out.v, 7 + 50 + 3);
  EXPECT_EQ(out.h, 8 + 50 + 4);
  LPoint back{};
  PtToLPt(port(), Point{53, 54}, &back);
  EXPECT_EQ(back.v, 256 * (53 + 100 - 3));
  EXPECT_EQ(back.h, 256 * (54 + 200 - 4));
  double x = 0, y = 0;
  // x comes from h and y from v. The extra 128 units are half a point, which survives as the .5 in
  // y.
  LPtToPtF(port(), LPoint{256 * 150 + 128, 256 * 250}, &x, &y, Point{7, 8});
  EXPECT_DOUBLE_EQ(x, 8 + 54.0);
  EXPECT_DOUBLE_EQ(y, 7 + 53.5);
}

TEST_F(PageCoordsTest, WindowMappingAppliesBeforeConversion) {
  rec().resolution = 72;
  SetScreenDpiX(72);
  rec().mapRectsOn = 1;
  // A page of 100 by 100 points is shown 50 high and 200 wide, so v is halved and h doubled: 40
  // becomes 20 and 80.
  rec().mapPageRect = LRect{0, 0, 256 * 100, 256 * 100};
  rec().mapDisplayRect = LRect{0, 0, 256 * 50, 256 * 200};
  Point out{};
  LPtToPt(port(), LPoint{256 * 40, 256 * 40}, &out, Point{0, 0});
  EXPECT_EQ(out.v, 20);
  EXPECT_EQ(out.h, 80);
  LPoint back{};
  PtToLPt(port(), out, &back);
  EXPECT_EQ(back.v, 256 * 40);
  EXPECT_EQ(back.h, 256 * 40);
  double x = 0, y = 0;
  LPtToPtF(port(), LPoint{256 * 40, 256 * 40}, &x, &y, Point{0, 0});
  EXPECT_DOUBLE_EQ(x, 80);
  EXPECT_DOUBLE_EQ(y, 20);
}

TEST_F(PageCoordsTest, RectangleConversions) {
  rec().resolution = 72;
  SetScreenDpiX(72);
  rec().scrollOrigin = LPoint{256 * 10, 256 * 10};
  const LRect lr{256 * 10, 256 * 20, 256 * 30, 256 * 40};
  Rect r{};
  // Each edge loses the scroll and gains the offset: top 10 - 10 + 1 = 1, left 20 - 10 + 1 = 11.
  LRectToRect(port(), &lr, &r, Point{1, 1});
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.bottom, 21);
  EXPECT_EQ(r.right, 31);
  LRect back{};
  RectToLRect(port(), &r, &back);
  // The offset of 1 was not taken out, so the rectangle comes back one point further on: 1 + 10 =
  // 11, not 10.
  EXPECT_EQ(back.top, 256 * 11);
  EXPECT_EQ(back.right, 256 * 41);

  struct {
    float X, Y, Width, Height;
  } rf{};
  LRectToRectF(port(), &lr, &rf, Point{0, 0});
  // The float form gives an origin and a size instead of four edges: X is 20 - 10 and Width is 40
  // - 20.
  EXPECT_FLOAT_EQ(rf.X, 10);
  EXPECT_FLOAT_EQ(rf.Y, 0);
  EXPECT_FLOAT_EQ(rf.Width, 20);
  EXPECT_FLOAT_EQ(rf.Height, 20);

  const LRect neg{-1, -256, 511, 256 * 70000};
  // Takes no port: each edge is just shifted, so -1 and -256 both give -1, and 70000 is clamped to
  // 32767.
  LRectToShortRect(&neg, &r);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_EQ(r.right, 32767);
  const Rect s{-2, 3, 4, 5};
  ShortRectToLRect(&s, &back);
  EXPECT_EQ(back.top, -512);
  EXPECT_EQ(back.right, 1280);
}

TEST(PageCoordValues, DoublesAndPoints) {
  EXPECT_DOUBLE_EQ(LToDouble(3264), 12.75);
  EXPECT_DOUBLE_EQ(LToDouble(-1), -1.0 / 256);
  // The fraction is dropped before scaling, so 12.75 gives 12 * 256 = 3072 although LToDouble
  // keeps it. Large values are held to the whole points that still fit 32 bits after multiplying
  // by 256.
  const double cases[][2] = {{12.75, 3072}, {-12.75, -3072}, {0.99, 0}, {1e12, 8388607 * 256.0},
                             {-1e12, -8388608 * 256.0}};
  for (const auto& c : cases) EXPECT_EQ(DoubleToLCoord(&c[0]), int32_t(c[1])) << c[0];
}

TEST(PageCoordAlgebra, RectanglesAndPoints) {
  LRect r{};
  // The arguments follow the struct: top, left, bottom, right. QuickDraw's SetRect takes left
  // first, and in that order bottom would be 4.
  EXPECT_EQ(SetLRect(&r, 1, 2, 3, 4), &r);
  EXPECT_EQ(r.bottom, 3);
  Pt2LRect(&r, LPoint{10, 20}, LPoint{5, 1});
  EXPECT_TRUE(Eq(r, LRect{5, 1, 10, 20}));
  // Insets and offsets take the horizontal amount first: top and bottom move by 2, left and right
  // by 1.
  InsetLRect(&r, 1, 2);
  EXPECT_TRUE(Eq(r, LRect{7, 2, 8, 19}));
  InsetLRect(&r, -1, -2);
  OffsetLRect(&r, 100, -5);
  EXPECT_TRUE(Eq(r, LRect{0, 101, 5, 120}));
  EXPECT_TRUE(EqualLPt(LPoint{1, 2}, LPoint{1, 2}));
  EXPECT_FALSE(EqualLPt(LPoint{1, 2}, LPoint{2, 1}));

  const LRect a{0, 0, 10, 10}, touching{10, 0, 20, 10}, overlap{5, 5, 15, 15};
  LRect out{-7, -7, -7, -7};
  // A shared edge is not an overlap, yet LPtInLRect below counts a point on the bottom right
  // corner as inside.
  EXPECT_FALSE(LRectsIntersect(&a, &touching));
  EXPECT_FALSE(SectLRect(&a, &touching, &out));
  EXPECT_EQ(out.top, -7);  // untouched
  EXPECT_TRUE(SectLRect(&a, &overlap, &out));
  EXPECT_TRUE(Eq(out, LRect{5, 5, 10, 10}));
  EXPECT_TRUE(LRectInLRect(&out, &a));
  EXPECT_FALSE(LRectInLRect(&overlap, &a));
  EXPECT_TRUE(LPtInLRect(&a, LPoint{10, 10}));
  EXPECT_FALSE(LPtInLRect(&a, LPoint{11, 10}));
  // Within 24 points of each other.
  const LRect far{10 + 6143, 0, 20000, 10};
  // 24 * 256 = 6144 units. A gap of 6143 still counts as near, one of exactly 6144 does not.
  EXPECT_TRUE(LRectsIntersectMargin(&a, &far));
  const LRect farther{10 + 6144, 0, 20000, 10};
  EXPECT_FALSE(LRectsIntersectMargin(&a, &farther));

  LPoint p{50, -50};
  PinLPtToLRect(&p, &a);
  EXPECT_TRUE(EqualLPt(p, LPoint{10, 0}));
  const LRect inverted{10, 10, 0, 0};
  p = LPoint{5, 5};
  PinLPtToLRect(&p, &inverted);
  EXPECT_TRUE(EqualLPt(p, LPoint{10, 10}));  // the top and left edges win

  // Equal points give 1, not 0. The longest diagonal is more than 32 bits can hold and stops at
  // INT32_MAX.
  EXPECT_EQ(LPtDistance(LPoint{7, 7}, LPoint{7, 7}), 1);
  EXPECT_EQ(LPtDistance(LPoint{0, 0}, LPoint{3, 4}), 5);
  EXPECT_EQ(LPtDistance(LPoint{0, 0}, LPoint{1, 1}), 1);
  EXPECT_EQ(LPtDistance(LPoint{INT32_MIN, INT32_MIN}, LPoint{INT32_MAX, INT32_MAX}), INT32_MAX);
}

TEST(PageCoordAlgebra, UnionsSkipUnsetValues) {
  LRect bounds{0, 0, 10, 10};
  // A value below kUnsetLCoord counts as unset, while the constant itself is an ordinary
  // coordinate. One unset edge leaves out the whole rectangle.
  const LRect unset{kUnsetLCoord - 1, 0, 100, 100};
  UnionLRect(&unset, &bounds);
  EXPECT_TRUE(Eq(bounds, LRect{0, 0, 10, 10}));
  const LRect edge{kUnsetLCoord, 0, 100, 100};
  UnionLRect(&edge, &bounds);
  EXPECT_TRUE(Eq(bounds, LRect{kUnsetLCoord, 0, 100, 100}));
  LRect b2{0, 0, 10, 10};
  UnionLPt(kUnsetLCoord - 1, 50, &b2);
  // The unset v discards the whole point, so h = 50 does not widen the rectangle either.
  EXPECT_EQ(b2.right, 10);
  UnionLPt(-5, 50, &b2);
  EXPECT_TRUE(Eq(b2, LRect{-5, 0, 10, 50}));
}

TEST(PageCoordMapping, ProportionalAndDegenerate) {
  const LRect src{0, 0, 100, 200}, dst{1000, 2000, 1100, 2100};
  LPoint p{50, 100};
  MapLPt(&p, &src, &dst);
  EXPECT_TRUE(EqualLPt(p, LPoint{1050, 2050}));
  UnmapLPt(&p, &src, &dst);
  EXPECT_TRUE(EqualLPt(p, LPoint{50, 100}));
  p = LPoint{-1, -3};
  // The fraction is cut after the destination's edge is added: 2000 - 1.5 = 1998.5 gives 1998.
  // Cutting -1.5 first would give 1999.
  MapLPt(&p, &src, &dst);
  EXPECT_TRUE(EqualLPt(p, LPoint{999, 1998}));  // 1998.5 truncated toward zero
  // Left equals right, so h has no width to divide by; v still maps in proportion.
  const LRect flat{0, 5, 100, 5};
  p = LPoint{10, 12345};
  MapLPt(&p, &flat, &dst);
  EXPECT_EQ(p.h, 2100);  // the destination's right edge
  EXPECT_EQ(p.v, 1010);

  LRect r{0, 0, 100, 200};
  const LRect flip{100, 200, 0, 0};
  // Corners are mapped one by one, so a flipped destination gives a flipped rectangle.
  MapLRect(&r, &src, &flip);
  EXPECT_TRUE(Eq(r, LRect{100, 200, 0, 0}));  // not normalized

  // Three points of two 32-bit values, v then h, with no header in front of them.
  Handle poly = pwml_NewHandle(3 * 8);
  ASSERT_NE(poly, nullptr);
  const int32_t pts[6] = {0, 0, 100, 200, 50, 100};
  std::memcpy(*poly, pts, sizeof(pts));
  MapLPoly(poly, &src, &dst);
  int32_t mapped[6];
  std::memcpy(mapped, *poly, sizeof(mapped));
  const int32_t expected[6] = {1000, 2000, 1100, 2100, 1050, 2050};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mapped[i], expected[i]) << i;
  pwml_DisposeHandle(poly);
}

TEST_F(PageCoordsTest, NearnessUsesThirteenPixels) {
  rec().resolution = 72;
  SetScreenDpiX(72);
  const LRect r{0, 0, 256, 256};
  // The point lies exactly 13 * 256 units below the bottom edge, and the limit itself still counts
  // as near.
  EXPECT_TRUE(LPtNearLRect(port(), &r, LPoint{256 + 13 * 256, 0}));
  EXPECT_FALSE(LPtNearLRect(port(), &r, LPoint{256 + 13 * 256 + 1, 0}));
  SetZoom(2, 1);  // 13 pixels are half as many units
  // 13 * 256 / 2 = 1664 units, and 7 * 256 = 1792 is more than that.
  EXPECT_FALSE(LPtNearLRect(port(), &r, LPoint{256 + 7 * 256, 0}));
}

}  // namespace
