/*
 * Checks path drawing by running it on small bitmaps and reading pixels back. Some tests draw with
 * GDI into a test canvas through a DC and pen; others draw with a Graphics on a QImage, with
 * colours looked up in a four-entry table. A path is built first, handed to the function under
 * test, then judged by its points, a few pixels or a whole dump. A Graphics must be flushed or
 * destroyed before its image is read, and a GDI pen is deleted by the test that made it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "draw/gdiplus_paths.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwdraw;
using namespace pwgdiplus;

// Entries 0 to 3 are black, white, red and blue in 16-bit channels. Later tests name colours by
// these indexes, so a new order would change the pixels they expect.
const GdipRGB kTable[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
GdipColorContext Ctx() {
  GdipColorContext c;
  c.table = kTable;
  c.count = 4;
  return c;
}

// The centre of the bounds is 10 + 30 / 2 = 25 both ways. The point (10, 20) lies (-15, -5) from
// it; a quarter turn clockwise, with y down, gives (5, -15), so (30, 10), and the half turn of
// code 280 gives (15, 5), so (40, 30). Codes 100 and 40 leave the point where it was.
TEST(GdipPaths, RotationAboutTheBoundsCentre) {
  struct Case {
    uint16_t code;
    PointF in, out;
  } cases[] = {
      {190, {10, 20}, {30, 10}},  // 90 degrees clockwise about (25, 25) of bounds 10, 10, 30 x 30
      {280, {10, 20}, {40, 30}},
      {100, {10, 20}, {10, 20}},
      {40, {10, 20}, {10, 20}},
  };
  for (const Case& c : cases) {
    GraphicsPath p;
    p.AddLine(c.in.X, c.in.Y, 25, 25);
    EXPECT_EQ(RotatePathForObject(RectF(10, 10, 30, 30), c.code, &p), 1);
    PointF pts[2];
    p.GetPathPoints(pts, 2);
    EXPECT_NEAR(pts[0].X, c.out.X, 1e-3) << c.code;
    EXPECT_NEAR(pts[0].Y, c.out.Y, 1e-3) << c.code;
    EXPECT_NEAR(pts[1].X, 25, 1e-3) << c.code;  // the centre stays
  }
  // A null path is accepted and returns the same 1 as a rotated one.
  EXPECT_EQ(RotatePathForObject(RectF(0, 0, 1, 1), 190, nullptr), 1);
}

// Inverting a pixel twice restores it, so the second identical call must undo the first on black
// and white alike.
TEST(GdipPaths, XorOutlineTwiceLeavesThePixelsAsTheyWere) {
  gditest::Canvas c(12, 12);
  // A background that is not plain, so that both colours are flipped.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 6; ++x) c.bits[y * 12 + x] = 0;
  const std::string before = c.Dump();
  GraphicsPath path;
  path.AddRectangle(RectF(2, 2, 8, 8));
  path.AddEllipse(RectF(3, 3, 5, 5));
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  DrawPathXor(c.dc, &path, pen, 1);
  const std::string once = c.Dump();
  EXPECT_NE(once, before);
  // NOT-XOR with a black pen inverts: white becomes black and black white.
  EXPECT_EQ(c.At(8, 2), 0u);
  // Column 2 is in the black half and on the rectangle's left edge, clear of the ellipse, so it is
  // inverted once.
  EXPECT_EQ(c.At(2, 4), 0xFFFFFFu);
  DrawPathXor(c.dc, &path, pen, 1);
  EXPECT_EQ(c.Dump(), before);
  // The context's own state is back.
  EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
  // The pen must be out of the context here, since GDI does not delete a pen that is still
  // selected.
  EXPECT_NE(GetCurrentObject(c.dc, OBJ_PEN), pen);
  DeleteObject(pen);
}

// Starting the second figure closes the first with a line from (5, 5) back to (1, 1). The second
// figure has no successor and stays open. GDI lines leave out their last pixel, which is why (10,
// 5) stays blank and why the closing line does not invert (1, 1) a second time.
TEST(GdipPaths, OpenFiguresCloseWhenTheNextStarts) {
  gditest::Canvas c(12, 8);
  GraphicsPath path;
  const PointF first[3] = {{1, 1}, {5, 1}, {5, 5}};
  path.AddLines(first, 3);
  path.StartFigure();
  const PointF second[3] = {{7, 1}, {10, 1}, {10, 5}};
  path.AddLines(second, 3);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  DrawPathXor(c.dc, &path, pen, 0);
  DeleteObject(pen);
  EXPECT_EQ(c.Dump(), gditest::Rows({
                          "............",
                          ".#####.####.",
                          "..#..#....#.",
                          "...#.#....#.",
                          "....##....#.",
                          ".....#......",  // the closing line starts where the figure ended
                          "............",
                          "............",
                      }));
}

TEST(GdipPaths, CloseFlagZeroDrawsAClosingLineAsALine) {
  // A closed triangle: with the flag its start is joined; without it the last line only.
  for (int flag : {0, 1}) {
    gditest::Canvas c(8, 8);
    GraphicsPath path;
    const PointF pts[3] = {{1, 1}, {6, 1}, {6, 6}};
    path.AddPolygon(pts, 3);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    DrawPathXor(c.dc, &path, pen, flag);
    DeleteObject(pen);
    // The diagonal from (6, 6) to (1, 1) passes through (3, 3), so that pixel is black only with
    // flag 1. The edge at x = 6 is drawn with either flag.
    EXPECT_EQ(c.At(3, 3) == 0, flag == 1) << flag;  // on the closing diagonal
    EXPECT_EQ(c.At(6, 3), 0u) << flag;
  }
}

// Colour 2 (red) is the fore colour and 3 (blue) the back. Pattern 3 fills with the fore colour, 2
// with the back, and 1 and 64 leave the white image alone. Rows 0 and 1 tell the two hatches
// apart: 13 gives blue then red, 14 red twice.
TEST(GdipPaths, PatternSwatches) {
  struct Case {
    int pattern;
    QRgb topLeft, secondRow;  // white image: untouched is white
  } cases[] = {
      {1, 0xFFFFFF, 0xFFFFFF},  {64, 0xFFFFFF, 0xFFFFFF}, {2, 0x0000FF, 0x0000FF},
      {3, 0xFF0000, 0xFF0000},  {13, 0x0000FF, 0xFF0000},  // horizontal hatch, colours swapped
      {14, 0xFF0000, 0xFF0000},                           // dark horizontal: two rows
  };
  for (const Case& c : cases) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      // The inner scope destroys the Graphics, and so finishes its drawing, before the pixels are
      // read.
      Graphics g(&img);
      FillRectWithPatternGdip(&g, Ctx(), c.pattern, Rect{0, 0, 8, 8}, 2, 3, 255);
      EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeNone);  // state restored
    }
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, c.topLeft) << c.pattern;
    EXPECT_EQ(img.pixel(3, 1) & 0xFFFFFF, c.secondRow) << c.pattern;
  }
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(Qt::white);
  Graphics g(&img);
  // Neither a context without a colour table nor a null Graphics may draw, so the image stays
  // white.
  FillRectWithPatternGdip(&g, GdipColorContext{}, 3, Rect{0, 0, 4, 4}, 2, 3, 255);
  FillRectWithPatternGdip(nullptr, Ctx(), 3, Rect{0, 0, 4, 4}, 2, 3, 255);
  g.Flush();
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

// The path is given from (0, 0) and moved to the bounds' corner while drawing: its left edge shows
// at x = 10, and the identity transform afterwards proves the move was undone.
TEST(GdipPaths, ObjectPathFilledAndStroked) {
  struct Case {
    uint8_t fillKind;
    QRgb inside;
  } cases[] = {{kFillPattern, 0xFF0000}, {kFillNone, 0xFFFFFF}, {kFillGradient, 0}};
  for (const Case& c : cases) {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    Graphics g(&img);
    ObjectPathValues o;
    o.kind = 5;
    o.fillKind = c.fillKind;
    o.bounds = RectF(10, 10, 20, 20);
    o.attributes.fillColor = 2, o.attributes.fillBackColor = 3, o.attributes.lineColor = 0;
    o.attributes.lineWidth = 512;
    o.attributes.gradientKind = 1, o.attributes.gradientParameter = 0x77;
    GraphicsPath path;
    path.AddRectangle(RectF(0, 0, 20, 20));
    DrawObjectPathGdip(&g, Ctx(), o, &path, nullptr);
    Matrix m;
    g.GetTransform(&m);
    EXPECT_TRUE(m.IsIdentity());
    g.Flush();
    if (c.fillKind == kFillGradient) {
      // Columns 13 and 27 lie equally far from the centre at 20 and 3 pixels inside the edges,
      // clear of the outline.
      EXPECT_GT(qRed(img.pixel(13, 20)), qRed(img.pixel(27, 20)));  // red to blue, left to right
      EXPECT_GT(qBlue(img.pixel(27, 20)), qBlue(img.pixel(13, 20)));
    } else {
      EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, c.inside) << int(c.fillKind);
    }
    EXPECT_EQ(img.pixel(10, 20) & 0xFFFFFF, 0u) << int(c.fillKind);  // the outline, on the left edge
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu) << int(c.fillKind);
  }
  // A picture fill draws inside the path's clip, in the graphics' own units.
  QImage img(40, 40, QImage::Format_ARGB32);
  img.fill(Qt::white);
  Graphics g(&img);
  ObjectPathValues o;
  o.fillKind = kFillPicture;
  o.bounds = RectF(10, 10, 10, 10);
  o.attributes.linePattern = 1;
  GraphicsPath path;
  path.AddRectangle(RectF(0, 0, 10, 10));
  SolidBrush green(Color(0, 255, 0));
  // The callback paints the whole image, so only the clip can keep (25, 25) white.
  DrawObjectPathGdip(&g, Ctx(), o, &path, [&] { g.FillRectangle(&green, 0, 0, 40, 40); });
  g.Flush();
  EXPECT_EQ(img.pixel(15, 15) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(img.pixel(25, 25) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GdipPaths, QuadPathIsClosed) {
  const PointF pts[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // The caller owns the returned path. Four points give five, the last carrying the close flag; a
  // count of 5 gives null.
  std::unique_ptr<GraphicsPath> p(NewQuadPath(pts, 4));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPointCount(), 5);
  EXPECT_EQ(p->Types().back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
  EXPECT_EQ(NewQuadPath(pts, 5), nullptr);
  EXPECT_EQ(DrawObjectGdipStub(), 0);
}

}  // namespace
