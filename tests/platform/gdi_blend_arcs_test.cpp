// The blending, gradient and arc calls of the drawing layer on their own: what they refuse, and
// the shapes they share with the plain calls.
#include <gtest/gtest.h>

#include <limits>

#include "platform/gdi/gdi.h"
#include "platform/win32/mapmodes.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using gditest::Canvas;

TEST(GdiBlendArcs, MalformedCallsAreRefusedAndDrawNothing) {
  Canvas c(8, 8);
  const std::string blank = c.Dump();
  const POINT pts[3] = {{1, 1}, {5, 5}, {6, 1}};
  // Bezier points come in threes, two controls and an end, so a curve given only two cannot be
  // completed.
  const BYTE lonelyBezier[3] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO};
  const BYTE unknown[3] = {PT_MOVETO, 0x08, PT_LINETO};
  EXPECT_FALSE(PolyDraw(c.dc, pts, lonelyBezier, 3));
  EXPECT_FALSE(PolyDraw(c.dc, pts, unknown, 3));
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {8, 8, 0, 0, 0, 0}};
  // The array holds vertices 0 and 1, so index 2 lies one past its end.
  const GRADIENT_RECT past{0, 2};
  EXPECT_FALSE(GradientFill(c.dc, v, 2, &past, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(c.dc, v, 2, &past, 1, 7));
  EXPECT_FALSE(AngleArc(c.dc, 4, 4, 3, std::numeric_limits<float>::infinity(), 90));
  Canvas src(2, 2);
  // The first field is the blend operation; the defined one, AC_SRC_OVER, is 0.
  EXPECT_FALSE(AlphaBlend(c.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, 0}));
  EXPECT_FALSE(MaskBlt(c.dc, 0, 0, 2, 2, src.dc, 0, 0, HBITMAP(GetStockObject(BLACK_BRUSH)), 0, 0, SRCCOPY));
  EXPECT_EQ(c.Dump(), blank);
  SIZE old{};
  // Arguments run numerator then denominator, x before y, so this asks for a division of x by
  // zero.
  EXPECT_FALSE(ScaleViewportExtEx(c.dc, 1, 0, 1, 2, &old));
}

TEST(GdiBlendArcs, ArcCallsAndExtentScalingMatchTheirPlainForms) {
  Canvas a(20, 20), b(20, 20);
  MoveToEx(a.dc, 0, 10, nullptr);
  // Angles run counter-clockwise from the positive x axis: 90 degrees is (10, 4), and a sweep of
  // 180 passes the left side to (10, 16). The call first joins the current point to the arc's
  // start, which canvas b does with LineTo.
  EXPECT_TRUE(AngleArc(a.dc, 10, 10, 6, 90, 180));
  POINT end{};
  GetCurrentPositionEx(a.dc, &end);
  EXPECT_EQ(end.x, 10);
  EXPECT_EQ(end.y, 16);
  MoveToEx(b.dc, 0, 10, nullptr);
  LineTo(b.dc, 10, 4);
  Arc(b.dc, 4, 4, 16, 16, 10, 0, 10, 20);
  EXPECT_EQ(a.Dump(), b.Dump());

  Canvas m(20, 20), n(20, 20);
  SetMapMode(m.dc, MM_ANISOTROPIC);
  SetWindowExtEx(m.dc, 10, 10, nullptr);
  SetViewportExtEx(m.dc, 10, 10, nullptr);
  EXPECT_TRUE(ScaleViewportExtEx(m.dc, 3, 2, 1, 1, nullptr));
  SIZE ext{};
  GetViewportExtEx(m.dc, &ext);
  EXPECT_EQ(ext.cx, 15);
  EXPECT_EQ(ext.cy, 10);
  SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
  // Ten window units span 15 pixels across and 10 down, so x 2 and 8 become 3 and 12 while y stays
  // as it is.
  Rectangle(m.dc, 2, 2, 8, 8);
  SelectObject(n.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(n.dc, 3, 2, 12, 8);
  EXPECT_EQ(m.Dump(), n.Dump());
}

}  // namespace
