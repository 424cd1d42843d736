// Shapes and blits far larger than their target: the work is cut to what the target shows, and
// what it shows is what the whole shape would have given there.
#include <gtest/gtest.h>

#include <QRegion>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using pwgdi::FrameBand;
using pwgdi::FrameBandWithin;
using pwgdi::LinePixels;
using pwgdi::LinePixelsWithin;
using pwgdi::RoundBoxRegion;

// The same pixels, however the two regions were cut into rectangles.
testing::AssertionResult SamePixels(const QRegion& a, const QRegion& b) {
  const QRegion diff = a.xored(b);
  if (diff.isEmpty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "they differ in " << diff.rectCount() << " rectangles, first at "
                                     << diff.begin()->x() << "," << diff.begin()->y();
}

TEST(GdiFarShapes, LinePixelsInsideALimitAreTheWholeLinesPixelsThere) {
  const QRect limit(-3, -2, 16, 12);
  const std::pair<QPoint, QPoint> lines[] = {
      {{-40, 5}, {60, 5}},     {{60, 7}, {-40, 1}},   {{5, -50}, {9, 70}},  {{12, 40}, {-3, -30}},
      {{-20, -20}, {30, 30}},  {{0, 0}, {0, 0}},      {{-30, 0}, {-10, 3}}, {{4, 4}, {11, 6}},
      {{-100, 40}, {100, -39}}};
  for (const auto& [a, b] : lines) {
    SCOPED_TRACE(testing::Message() << a.x() << "," << a.y() << " to " << b.x() << "," << b.y());
    std::vector<std::pair<int, QPoint>> want, got;
    const std::vector<QPoint> all = LinePixels(a, b);
    for (size_t i = 0; i < all.size(); ++i)
      if (limit.contains(all[i])) want.push_back({int(i), all[i]});
    LinePixelsWithin(a, b, limit, [&](int step, QPoint p) { got.push_back({step, p}); });
    EXPECT_EQ(got, want);
  }
}

// A band inside a limit is the whole shape's band there, for shapes inside, across and around
// the limit and for pens narrower and wider than it.
TEST(GdiFarShapes, FrameBandInsideALimitIsTheWholeBandThere) {
  const QRect limit(10, 8, 16, 12);
  struct Shape {
    double l, t, r, b, rx, ry;
  } shapes[] = {{0, 0, 40, 30, 20, 15},   {12, 9, 20, 18, 4, 4.5}, {-60, -50, 90, 70, 75, 60},
                {5, 12, 31, 16, 0, 0},    {-200, 10, 30, 400, 115, 195}, {14, -90, 60, 14, 9, 30}};
  for (const Shape& s : shapes) {
    for (const int w : {1, 2, 5, 13, 40}) {
      SCOPED_TRACE(testing::Message() << s.l << "," << s.t << "," << s.r << "," << s.b << " w" << w);
      const QRegion whole = RoundBoxRegion(s.l, s.t, s.r, s.b, s.rx, s.ry, pwgdi::Unlimited());
      const QRegion want = FrameBand(whole, w, w) & limit;
      const QRegion got = FrameBandWithin(
          [&](const QRect& box) { return RoundBoxRegion(s.l, s.t, s.r, s.b, s.rx, s.ry, box); }, w,
          w, limit);
      EXPECT_TRUE(SamePixels(got, want));
      // A limited shape is the whole one cut to the limit.
      EXPECT_TRUE(SamePixels(RoundBoxRegion(s.l, s.t, s.r, s.b, s.rx, s.ry, limit), whole & limit));
    }
  }
}

// A polygon cut to a limit is the whole polygon's pixels there, for even-odd and winding fills,
// crossing edges, and polygons far taller and wider than the limit.
TEST(GdiFarShapes, PolygonsInsideALimitAreTheWholePolygonsPixelsThere) {
  const QRect limit(4, 3, 16, 12);
  const std::vector<std::vector<QPointF>> polygons = {
      {{0, 0}, {30, 2}, {12, 25}},
      {{10, -4000}, {11.5, 4000}, {-3000, 9}},
      {{0, 0}, {20, 20}, {20, 0}, {0, 20}},                      // crossing edges
      {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {2, 2}, {18, 2}, {18, 18}, {2, 18}},
      {{-5000, 7.25}, {5000, 7.75}, {5000, 8.5}, {-5000, 9}},
      {{8.5, -9000}, {9.5, -9000}, {30, 9000}, {-20, 9000}},
  };
  for (size_t i = 0; i < polygons.size(); ++i) {
    for (const bool winding : {false, true}) {
      SCOPED_TRACE(testing::Message() << "polygon " << i << (winding ? " winding" : " even-odd"));
      const std::vector<QPolygonF> poly = {QPolygonF(QList<QPointF>(polygons[i].begin(), polygons[i].end()))};
      const QRegion whole = pwgdi::PolygonRegion(poly, winding, QRect(-100, -100, 300, 300));
      EXPECT_TRUE(SamePixels(pwgdi::PolygonRegion(poly, winding, limit), whole & limit));
    }
  }
}

// An ellipse a million pixels across drawn with a pen as wide as itself, and outlines running
// a million pixels past a small canvas: drawn at once, with the pixels the near parts give.
TEST(GdiFarShapes, HugeOutlinesDrawOntoASmallCanvas) {
  gditest::Canvas near(16, 12), far(16, 12);
  const HPEN thin = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  for (gditest::Canvas* c : {&near, &far}) SelectObject(c->dc, thin);
  // The dashes of a line that starts far off count from its start: the canvas shows the dash
  // phase of 999,998 pixels on, which is that of 38 pixels on (the dash's period is 24).
  MoveToEx(far.dc, -999998, 5, nullptr);
  LineTo(far.dc, 1000000, 5);
  MoveToEx(near.dc, -38, 5, nullptr);
  LineTo(near.dc, 40, 5);
  EXPECT_EQ(far.Dump(), near.Dump());
  const HPEN wide = CreatePen(PS_SOLID, 900000, RGB(0, 0, 0));
  SelectObject(far.dc, wide);
  SelectObject(far.dc, GetStockObject(NULL_BRUSH));
  // The canvas lies within the band of the ellipse's left edge: all of it is painted.
  Ellipse(far.dc, -100, -1000000, 2000000, 1000000);
  std::string black;
  for (int y = 0; y < 12; ++y) black += std::string(16, '#') + '\n';
  EXPECT_EQ(far.Dump(), black);
  for (gditest::Canvas* c : {&near, &far}) SelectObject(c->dc, GetStockObject(BLACK_PEN));
  DeleteObject(thin);
  DeleteObject(wide);
}

// Shrinking a section of tens of millions of pixels onto a few: each takes a bounded sample of
// what falls together.
TEST(GdiFarShapes, AHugeSectionShrinksOntoASmallCanvas) {
  gditest::Canvas target(12, 8);
  BITMAPINFO bi = gditest::Info32(6000, 5000);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(target.dc, &bi, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(section, 0u);
  auto* p = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < size_t(6000) * 5000; ++i) p[i] = 0x00336699;
  const HDC source = CreateCompatibleDC(target.dc);
  const HGDIOBJ old = SelectObject(source, section);
  for (const int mode : {BLACKONWHITE, HALFTONE, COLORONCOLOR}) {
    SCOPED_TRACE(mode);
    for (int i = 0; i < 12 * 8; ++i) target.bits[i] = 0xFFFFFF;
    SetStretchBltMode(target.dc, mode);
    EXPECT_TRUE(StretchBlt(target.dc, 0, 0, 12, 8, source, 0, 0, 6000, 5000, SRCCOPY));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(target.At(x, y), 0x336699u) << x << "," << y;
  }
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(section);
}

}  // namespace
