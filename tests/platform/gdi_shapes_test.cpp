// Which pixels each shape covers, as pictures of the canvas: '#' pen, 'o' brush, '.' untouched.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_canvas.h"

using gditest::Canvas;
using gditest::Rows;

namespace {

// One row of the table that drives the shape tests. The draw callback receives a context whose pen
// and grey brush are already selected, so it issues just the shape call. The expected string has
// to describe the same w by h canvas, because it is compared as a whole with the canvas dump.
struct ShapeCase {
  const char* name;
  int w, h;
  int penStyle;  // -1: null pen
  int penWidth;
  std::function<void(HDC)> draw;
  std::string expected;
};

// Parameterised on the table alone: it holds no state, so the rows cannot influence one another.
class ShapeCoverage : public ::testing::TestWithParam<ShapeCase> {};

// Each row gets a fresh canvas, its pen and the grey stock brush, then runs its callback and
// compares the whole picture. Comparing the whole dump also catches pixels painted outside the
// shape.
TEST_P(ShapeCoverage, PaintsExactlyThesePixels) {
  const ShapeCase& c = GetParam();
  Canvas canvas(c.w, c.h);
  // A handle of 0 doubles as the mark for "no pen created": it selects the stock null pen below
  // and skips the deletion at the end. In that case the row's penWidth is not read.
  HPEN pen = c.penStyle < 0 ? 0 : CreatePen(c.penStyle, c.penWidth, 0);
  SelectObject(canvas.dc, pen ? pen : GetStockObject(NULL_PEN));
  SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
  c.draw(canvas.dc);
  EXPECT_EQ(canvas.Dump(), c.expected) << c.name;
  // The stock pen replaces the created one first, so the context no longer holds the pen when it
  // is deleted.
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  if (pen) DeleteObject(pen);
}

// Coordinates can be read off the pictures. For the box (3, 3, 13, 13) the outline runs through
// columns 3 to 12. A centred pen of width 3 adds one pixel on both sides of it and covers columns
// 2 to 4 and 11 to 13. The inside-frame pen covers 3 to 5 and 10 to 12 instead, which leaves four
// brush columns rather than six.
const ShapeCase kShapes[] = {
    {"rectangle, thin pen: outline on the box's outer pixels, right and bottom edge left out",
     14, 14, PS_SOLID, 1, [](HDC dc) { Rectangle(dc, 2, 2, 12, 12); },
     Rows({"..............", "..............", "..##########..", "..#oooooooo#..",
           "..#oooooooo#..", "..#oooooooo#..", "..#oooooooo#..", "..#oooooooo#..",
           "..#oooooooo#..", "..#oooooooo#..", "..#oooooooo#..", "..##########..",
           "..............", ".............."})},
    {"rectangle without a pen: one pixel short on the right and at the bottom", 14, 14, -1, 0,
     [](HDC dc) { Rectangle(dc, 2, 2, 12, 12); },
     Rows({"..............", "..............", "..ooooooooo...", "..ooooooooo...",
           "..ooooooooo...", "..ooooooooo...", "..ooooooooo...", "..ooooooooo...",
           "..ooooooooo...", "..ooooooooo...", "..ooooooooo...", "..............",
           "..............", ".............."})},
    {"rectangle, pen 3: centred on the edge", 16, 16, PS_SOLID, 3,
     [](HDC dc) { Rectangle(dc, 3, 3, 13, 13); },
     Rows({"................", "................", "..############..", "..############..",
           "..############..", "..###oooooo###..", "..###oooooo###..", "..###oooooo###..",
           "..###oooooo###..", "..###oooooo###..", "..###oooooo###..", "..############..",
           "..############..", "..############..", "................", "................"})},
    {"rectangle, inside-frame pen 3: the band stays inside the box", 16, 16, PS_INSIDEFRAME, 3,
     [](HDC dc) { Rectangle(dc, 3, 3, 13, 13); },
     Rows({"................", "................", "................", "...##########...",
           "...##########...", "...##########...", "...###oooo###...", "...###oooo###...",
           "...###oooo###...", "...###oooo###...", "...##########...", "...##########...",
           "...##########...", "................", "................", "................"})},
    {"ellipse, thin pen", 14, 14, PS_SOLID, 1, [](HDC dc) { Ellipse(dc, 2, 2, 12, 12); },
     Rows({"..............", "..............", ".....####.....", "...##oooo##...",
           "...#oooooo#...", "..#oooooooo#..", "..#oooooooo#..", "..#oooooooo#..",
           "..#oooooooo#..", "...#oooooo#...", "...##oooo##...", ".....####.....",
           "..............", ".............."})},
    {"ellipse, pen 3", 16, 16, PS_SOLID, 3, [](HDC dc) { Ellipse(dc, 3, 3, 13, 13); },
     Rows({"................", "................", "......####......", "....########....",
           "...##########...", "...###oooo###...", "..###oooooo###..", "..###oooooo###..",
           "..###oooooo###..", "..###oooooo###..", "...###oooo###...", "...##########...",
           "....########....", "......####......", "................", "................"})},
    {"ellipse without a pen", 14, 14, -1, 0, [](HDC dc) { Ellipse(dc, 2, 2, 12, 12); },
     Rows({"..............", "..............", "....ooooo.....", "...ooooooo....",
           "..ooooooooo...", "..ooooooooo...", "..ooooooooo...", "..ooooooooo...",
           "..ooooooooo...", "...ooooooo....", "....ooooo.....", "..............",
           "..............", ".............."})},
    {"pie, thin pen: the quarter from 3 to 12 o'clock", 14, 14, PS_SOLID, 1,
     [](HDC dc) { Pie(dc, 2, 2, 12, 12, 12, 7, 7, 2); },
     Rows({"..............", "..............", ".......##.....", ".......#o##...",
           ".......#oo#...", ".......#ooo#..", ".......#####..", "..............",
           "..............", "..............", "..............", "..............",
           "..............", ".............."})},
    {"pie, pen 3", 16, 16, PS_SOLID, 3, [](HDC dc) { Pie(dc, 3, 3, 13, 13, 13, 8, 8, 3); },
     Rows({"................", "................", "........##......", "........####....",
           "........#####...", "........#####...", "........######..", "........######..",
           "................", "................", "................", "................",
           "................", "................", "................", "................"})},
    {"chord: the upper half, closed by its chord", 14, 14, PS_SOLID, 1,
     [](HDC dc) { Chord(dc, 1, 1, 13, 13, 13, 7, 1, 7); },
     Rows({"..............", ".....####.....", "...##oooo##...", "..#oooooooo#..",
           "..#oooooooo#..", ".#oooooooooo#.", ".############.", "..............",
           "..............", "..............", "..............", "..............",
           "..............", ".............."})},
    {"arc: outline only, from 3 to 12 o'clock", 14, 14, PS_SOLID, 1,
     [](HDC dc) { Arc(dc, 1, 1, 13, 13, 13, 7, 7, 1); },
     Rows({"..............", ".......##.....", ".........##...", "...........#..",
           "...........#..", "............#.", "............#.", "..............",
           "..............", "..............", "..............", "..............",
           "..............", ".............."})},
    {"line, thin pen: the end pixel is left out", 12, 8, PS_SOLID, 1,
     [](HDC dc) {
       // The line takes one pixel per column, in the nearest row. At column 3 the exact height is
       // 1 + 2 * 4 / 9 = 1.89, so row 2 is painted; at column 9 it is 4.56, so row 5. Column 10 is
       // the end point and stays untouched.
       MoveToEx(dc, 1, 1, nullptr);
       LineTo(dc, 10, 5);
     },
     Rows({"............", ".##.........", "...##.......", ".....##.....", ".......##...",
           ".........#..", "............", "............"})},
    {"line, pen 3: a stroked outline with round ends", 12, 8, PS_SOLID, 3,
     [](HDC dc) {
       // The rule about the end pixel does not carry over to wide pens. The round cap goes past
       // the end point (9, 5), so row 5 is painted up to column 10.
       MoveToEx(dc, 2, 2, nullptr);
       LineTo(dc, 9, 5);
     },
     Rows({"............", "..##........", ".#####......", "..#######...", "...#######..",
           "......#####.", "........##..", "............"})},
    {"round rectangle", 14, 14, PS_SOLID, 1, [](HDC dc) { RoundRect(dc, 1, 1, 13, 13, 6, 6); },
     Rows({"..............", "..##########..", ".#oooooooooo#.", ".#oooooooooo#.",
           ".#oooooooooo#.", ".#oooooooooo#.", ".#oooooooooo#.", ".#oooooooooo#.",
           ".#oooooooooo#.", ".#oooooooooo#.", ".#oooooooooo#.", ".#oooooooooo#.",
           "..##########..", ".............."})},
    {"polygon with a pen: the outline runs through the vertices", 12, 12, PS_SOLID, 1,
     [](HDC dc) {
       // The first vertex is not repeated, as Polygon closes the figure itself. The outline
       // includes column 10 and row 10, whereas Rectangle with the same corner values would stop
       // at 9.
       POINT p[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
       Polygon(dc, p, 4);
     },
     Rows({"............", ".##########.", ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.",
           ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.", ".#oooooooo#.",
           ".##########.", "............"})},
    {"polygon without a pen: right and bottom edges left out", 12, 12, -1, 0,
     [](HDC dc) {
       // With no outline drawn, the fill takes columns and rows 1 to 9: the left and top edges
       // belong to the shape, the right and bottom ones do not.
       POINT p[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
       Polygon(dc, p, 4);
     },
     Rows({"............", ".ooooooooo..", ".ooooooooo..", ".ooooooooo..", ".ooooooooo..",
           ".ooooooooo..", ".ooooooooo..", ".ooooooooo..", ".ooooooooo..", ".ooooooooo..",
           "............", "............"})},
    {"self-overlapping polygon, alternate fill leaves the overlap empty", 14, 12, -1, 0,
     [](HDC dc) {
       // The path crosses itself and covers columns 4 to 8 of rows 4 to 6 twice. A ray going right
       // from (6, 5) meets the edges at x = 9 and x = 12. Two crossings make an even count, so
       // alternate fill treats the point as outside.
       POINT p[] = {{1, 1}, {12, 1}, {12, 10}, {4, 10}, {4, 4}, {9, 4}, {9, 7}, {1, 7}};
       SetPolyFillMode(dc, ALTERNATE);
       Polygon(dc, p, 8);
     },
     Rows({"..............", ".ooooooooooo..", ".ooooooooooo..", ".ooooooooooo..",
           ".ooo.....ooo..", ".ooo.....ooo..", ".ooo.....ooo..", "....oooooooo..",
           "....oooooooo..", "....oooooooo..", "..............", ".............."})},
    {"the same polygon, winding fill fills the overlap", 14, 12, -1, 0,
     [](HDC dc) {
       POINT p[] = {{1, 1}, {12, 1}, {12, 10}, {4, 10}, {4, 4}, {9, 4}, {9, 7}, {1, 7}};
       // Both edges that the ray from (6, 5) meets, at x = 9 and x = 12, run downwards, so the
       // winding number is 2 and not 0. The point therefore counts as inside, and the fill mode is
       // the sole difference from the row above.
       SetPolyFillMode(dc, WINDING);
       Polygon(dc, p, 8);
     },
     Rows({"..............", ".ooooooooooo..", ".ooooooooooo..", ".ooooooooooo..",
           ".ooooooooooo..", ".ooooooooooo..", ".ooooooooooo..", "....oooooooo..",
           "....oooooooo..", "....oooooooo..", "..............", ".............."})},
    {"poly-polygon: a square with a square hole, alternate fill", 10, 10, -1, 0,
     [](HDC dc) {
       POINT p[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
       // The points of both squares lie in one array and these counts split it, so they have to
       // add up to its length: 4 + 4 = 8. From (5, 5) a ray crosses x = 7 and x = 9, an even
       // number, which makes the inner square a hole.
       INT counts[] = {4, 4};
       PolyPolygon(dc, p, counts, 2);
     },
     Rows({"..........", ".oooooooo.", ".oooooooo.", ".oo....oo.", ".oo....oo.", ".oo....oo.",
           ".oo....oo.", ".oooooooo.", ".oooooooo.", ".........."})},
};

INSTANTIATE_TEST_SUITE_P(Gdi, ShapeCoverage, ::testing::ValuesIn(kShapes));

TEST(GdiLines, JoinedLinesMeetWithoutOverlap) {
  // Drawn with XOR, any pixel painted twice would come back white.
  Canvas c(8, 8);
  SetROP2(c.dc, R2_XORPEN);
  SelectObject(c.dc, GetStockObject(WHITE_PEN));
  // Every segment leaves out its end pixel and the next one paints it as its start. The last
  // segment stops short of (1, 1), which the first one has painted already, so each corner is
  // inverted exactly once.
  POINT p[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}};
  Polyline(c.dc, p, 5);
  EXPECT_EQ(c.Dump(), Rows({"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
                            ".######.", "........"}));
  POINT pos;
  MoveToEx(c.dc, 0, 0, nullptr);
  // LineTo moves the current position to the full end point (3, 0) although it paints only columns
  // 0 to 2. A following line can therefore start there without leaving a gap.
  LineTo(c.dc, 3, 0);
  GetCurrentPositionEx(c.dc, &pos);
  EXPECT_EQ(pos.x, 3);
  EXPECT_EQ(c.At(2, 0), 0u);
  EXPECT_EQ(c.At(3, 0), 0xFFFFFFu);
}

TEST(GdiLines, StyledPensPaintGapsOnlyWhenOpaque) {
  struct Row {
    int style, bkMode;
    const char* expected;
  } rows[] = {
      {PS_DOT, OPAQUE, "###ooo###ooo###ooo##"},
      {PS_DOT, TRANSPARENT, "###...###...###...##"},
      {PS_DASH, TRANSPARENT, "##################.."},
      {PS_DASHDOT, TRANSPARENT, "#########......###.."},
      {PS_ALTERNATE, TRANSPARENT, ""},  // not a CreatePen style
  };
  for (const Row& r : rows) {
    Canvas c(20, 1);
    HPEN pen = CreatePen(r.style, 1, 0);
    // The refused style yields a handle of 0, so the loop moves on before anything is selected or
    // drawn. The empty expected string in that row is never compared.
    if (r.style == PS_ALTERNATE) {
      EXPECT_EQ(pen, 0u);
      continue;
    }
    SelectObject(c.dc, pen);
    // In the opaque mode the gaps take this red, which the dump shows as 'o'. In the transparent
    // mode the colour is set but must not appear.
    SetBkColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, r.bkMode);
    MoveToEx(c.dc, 0, 0, nullptr);
    // The end point, column 20, lies just off the canvas. As the line leaves it out anyway, the 20
    // visible pixels are the entire line.
    LineTo(c.dc, 20, 0);
    EXPECT_EQ(c.Dump(), std::string(r.expected) + "\n") << r.style << " " << r.bkMode;
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(GdiRects, FillFrameAndInvertCoverTheBoxWithoutItsRightAndBottomEdge) {
  Canvas c(8, 6);
  RECT r{1, 1, 7, 5};
  FillRect(c.dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
  // The frame goes on after the fill, because it overwrites the outermost pixels of the same box.
  // Columns 1 to 6 and rows 1 to 4 are covered, and the grey is left in columns 2 to 5 of rows 2
  // and 3.
  FrameRect(c.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Dump(), Rows({"........", ".######.", ".#oooo#.", ".#oooo#.", ".######.", "........"}));
  RECT inv{0, 0, 2, 2};
  // The square covers (0, 0) to (1, 1): one untouched white pixel turns black and the black frame
  // corner turns white. The grey at (2, 2) keeps its exact value, where an inversion would have
  // given 0x7F7F7F.
  InvertRect(c.dc, &inv);
  EXPECT_EQ(c.At(0, 0), 0u);
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(c.At(2, 2), 0x808080u);
}

TEST(GdiBrushes, HatchAndPatternBrushes) {
  Canvas c(10, 10);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, 0);
  SetBkMode(c.dc, TRANSPARENT);
  RECT all{0, 0, 10, 10};
  FillRect(c.dc, &all, hatch);
  // The hatch lines lie along column 0 and row 0 of an 8-pixel tile. So (0, 3) is on a vertical
  // line, (3, 8) is on a horizontal one because 8 wraps to 0, and (3, 3) falls in the gap.
  EXPECT_EQ(c.At(0, 3), 0u);
  EXPECT_EQ(c.At(3, 8), 0u);
  EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
  // The same brush is used again without being rebuilt: the background mode and colour are read
  // from the context when filling, and now the gaps are painted too.
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 0, 255));
  FillRect(c.dc, &all, hatch);
  EXPECT_EQ(c.At(3, 3), 0xFFu);  // blue as stored: 0x00RRGGBB
  DeleteObject(hatch);

  // A monochrome pattern: 0 bits take the text colour, 1 bits the background colour; it is
  // aligned to the brush origin.
  const uint16_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  // Scanlines of CreateBitmap are word-aligned, which is why each 8-pixel row takes a whole 16-bit
  // element with its pixels in the low byte.
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pattern = CreatePatternBrush(mono);
  DeleteObject(mono);  // the brush keeps its own copy
  // The colours are set after the brush was made, so the brush carries just bits and the context
  // supplies both colours at each fill.
  SetTextColor(c.dc, RGB(255, 0, 0));
  SetBkColor(c.dc, RGB(0, 255, 0));
  FillRect(c.dc, &all, pattern);
  EXPECT_EQ(c.At(0, 0), 0x00FF00u);  // bit 1
  EXPECT_EQ(c.At(1, 0), 0xFF0000u);  // bit 0
  // Moving the origin one pixel to the right shifts the pattern with it. Neighbouring bits differ,
  // so the pixel at (0, 0) changes from the background colour to the text colour.
  SetBrushOrgEx(c.dc, 1, 0, nullptr);
  FillRect(c.dc, &all, pattern);
  EXPECT_EQ(c.At(0, 0), 0xFF0000u);
  DeleteObject(pattern);
}

TEST(GdiState, SaveAndRestoreBringBackSelectionsModesAndOrigins) {
  Canvas c(20, 20);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // SaveDC returns the depth of the stack of saved states, so the first save on a new context
  // gives 1. The value is kept to return to this very state later, whatever has been saved on top.
  int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SelectObject(c.dc, red);
  SetROP2(c.dc, R2_XORPEN);
  SetTextColor(c.dc, RGB(1, 2, 3));
  SetViewportOrgEx(c.dc, 5, 5, nullptr);
  IntersectClipRect(c.dc, 0, 0, 2, 2);
  SaveDC(c.dc);
  SetBkMode(c.dc, TRANSPARENT);
  // A negative argument counts back from the newest state, so -1 undoes just the second save. The
  // background mode returns to opaque, while the red pen stays because it was selected before that
  // save.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), red);
  // A positive argument names an absolute level. Restoring level 1 also uses it up, which is why a
  // second attempt with 1 fails below.
  EXPECT_TRUE(RestoreDC(c.dc, level));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(c.dc), 0u);
  POINT org;
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(c.dc, 1));
  RECT box;
  // The clip was narrowed to a 2 by 2 box after the save. A simple region that again reaches
  // column 20 shows that the clip belongs to the saved state.
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20);
  // The pen was deleted while saved states held it: it goes once nothing holds it.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(GdiState, OriginsMoveDrawingAndScalingMapsIt) {
  Canvas c(20, 20);
  SetViewportOrgEx(c.dc, 10, 0, nullptr);
  SetWindowOrgEx(c.dc, 0, -5, nullptr);
  // With no scaling, device = logical - window origin + viewport origin. Here x = 1 - 0 + 10 = 11
  // and y = 1 - (-5) + 0 = 6.
  SetPixel(c.dc, 1, 1, 0);
  EXPECT_EQ(c.At(11, 6), 0u);
  // This mode has to come before the extents, as MM_TEXT has a fixed scale and ignores attempts to
  // set them. Viewport over window extent is then 2 / 1, so (3, 4) maps to (6, 8).
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowOrgEx(c.dc, 0, 0, nullptr);
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  SetWindowExtEx(c.dc, 1, 1, nullptr);
  SetViewportExtEx(c.dc, 2, 2, nullptr);
  POINT p{3, 4};
  LPtoDP(c.dc, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(c.dc, 5, 5, 8, 8);  // device 10..16 less the last column and row
  EXPECT_EQ(c.At(10, 10), 0u);
  EXPECT_EQ(c.At(14, 14), 0u);
  EXPECT_EQ(c.At(15, 14), 0xFFFFFFu);
}

TEST(GdiImage, ContextOverAQImageDrawsOpaquePixels) {
  QImage img(6, 4, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // The context draws straight into the image's own pixels, so an image has to outlive its use by
  // the context.
  HDC dc = pwgdi::CreateImageDC(&img);
  ASSERT_NE(dc, 0u);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 1, 1, 4, 4);
  // Painting has to set the alpha byte too: black without it would stay fully transparent in an
  // ARGB image. Without a pen the box (1, 1, 4, 4) covers pixels 1 and 2, so (3, 3) keeps its
  // zero.
  EXPECT_EQ(img.pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(img.pixel(2, 2), 0xFF000000u);
  EXPECT_EQ(img.pixel(3, 3), 0x00000000u);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0u);
  QImage bigger(10, 10, QImage::Format_RGB32);
  bigger.fill(Qt::white);
  // The same handle now draws into another image. Pixel (9, 9) lies outside the first one, 6 by 4,
  // so the context must have taken over the new size as well.
  EXPECT_TRUE(pwgdi::RetargetImageDC(dc, &bigger));
  SetPixel(dc, 9, 9, RGB(255, 0, 0));
  EXPECT_EQ(bigger.pixel(9, 9), 0xFFFF0000u);
  DeleteDC(dc);
  QImage indexed(4, 4, QImage::Format_Indexed8);
  EXPECT_EQ(pwgdi::CreateImageDC(&indexed), 0u);
}

TEST(GdiRecording, ARecordingContextHandsCallsToItsRecorder) {
  struct Log : pwgdi::DCRecorder {
    // The recorder is handed over to the context, so its results go into a vector owned by the
    // test, which has to exist until the context is deleted.
    std::vector<std::pair<pwgdi::GdiCall, std::vector<int32_t>>>* calls;
    void Record(HDC, pwgdi::GdiCall call, const int32_t* a, int n, const void*, size_t) override {
      calls->push_back({call, std::vector<int32_t>(a, a + n)});
    }
  };
  std::vector<std::pair<pwgdi::GdiCall, std::vector<int32_t>>> calls;
  auto log = std::make_unique<Log>();
  log->calls = &calls;
  HDC dc = pwgdi::CreateRecordingDC(std::move(log));
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
  SetTextColor(dc, RGB(1, 2, 3));
  Rectangle(dc, 1, 2, 3, 4);
  // State setters reach the recorder as well as drawing calls, so the text colour is entry 0 and
  // the rectangle entry 1. The context also keeps the state itself, as the query further down
  // shows.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, pwgdi::GdiCall::Rectangle);
  EXPECT_EQ(calls[1].second, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  DeleteDC(dc);
}

}  // namespace

namespace {

TEST(GdiPens, GeometricPatternPenFramesInsideTheBoxInTextAndBackgroundColours) {
  // The pen the Toolbox layer makes for a patterned QuickDraw pen.
  const uint16_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  LOGBRUSH lb{BS_PATTERN, 0, pattern};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_SQUARE | PS_INSIDEFRAME, 2, &lb,
                          0, nullptr);
  ASSERT_NE(pen, 0u);
  EXPECT_EQ(GetObjectType(pen), OBJ_EXTPEN);
  Canvas c(8, 8);
  SelectObject(c.dc, pen);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  SetTextColor(c.dc, RGB(255, 255, 255));  // 0 bits
  SetBkColor(c.dc, RGB(0, 0, 0));          // 1 bits
  // The box spans columns 1 to 6, so the band takes 1, 2, 5 and 6. The null brush leaves columns 3
  // and 4 alone in rows 3 and 4. The white text colour makes painted 0 bits look like untouched
  // canvas in the dump.
  Rectangle(c.dc, 1, 1, 7, 7);
  // A two-pixel band inside (1, 1, 7, 7); 1 bits of the pattern show black.
  EXPECT_EQ(c.Dump(), Rows({"........", ".#.#.#..", "..#.#.#.", ".#...#..", "..#...#.", ".#.#.#..",
                            "..#.#.#.", "........"}));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(pattern);
  LOGBRUSH solid{BS_SOLID, 0, 0};
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &solid, 0, nullptr), 0u);  // cosmetic: width 1
  // Lengths alternate between on and off: two pixels drawn, one skipped. Nine pixels hold exactly
  // three rounds. The count passed to ExtCreatePen has to match this array.
  DWORD dashes[] = {2, 1};
  HPEN user = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, dashes);
  ASSERT_NE(user, 0u);
  Canvas d(9, 1);
  SelectObject(d.dc, user);
  SetBkMode(d.dc, TRANSPARENT);
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 9, 0);
  EXPECT_EQ(d.Dump(), "##.##.##.\n");
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  DeleteObject(user);
}

}  // namespace

namespace {

TEST(GdiCurves, BeziersDrawAsLinesEndingShortOfTheirLastPoint) {
  Canvas c(12, 3);
  POINT straight[] = {{0, 1}, {3, 1}, {6, 1}, {9, 1}};
  EXPECT_TRUE(PolyBezier(c.dc, straight, 4));
  EXPECT_EQ(c.Dump(), Rows({"............", "#########...", "............"}));
  // PolyBezier takes one start point plus three points per curve, so 4 is a valid count and 3 is
  // not. PolyBezierTo below starts from the current position, which makes 3 its valid count.
  EXPECT_FALSE(PolyBezier(c.dc, straight, 3));
  MoveToEx(c.dc, 9, 0, nullptr);
  POINT next[] = {{10, 0}, {11, 0}, {11, 2}};
  EXPECT_TRUE(PolyBezierTo(c.dc, next, 3));
  POINT pos;
  GetCurrentPositionEx(c.dc, &pos);
  EXPECT_EQ(pos.x, 11);
  EXPECT_EQ(pos.y, 2);
  EXPECT_EQ(c.At(9, 0), 0u);
  EXPECT_EQ(c.At(11, 2), 0xFFFFFFu);
}

}  // namespace

namespace {

// A solid and a dotted version of the same shape are drawn on two canvases and compared pixel by
// pixel. Dashes and gaps together must cover exactly the solid outline, for an ellipse as well as
// a rounded rectangle.
TEST(GdiPens, StyledOutlinesOfCurvedShapesUseTheSolidOutlinesPixels) {
  for (bool roundRect : {false, true}) {
    Canvas solid(24, 24), dotted(24, 24);
    auto draw = [&](HDC dc) {
      if (roundRect)
        RoundRect(dc, 1, 1, 23, 23, 10, 10);
      else
        Ellipse(dc, 1, 1, 23, 23);
    };
    SelectObject(solid.dc, GetStockObject(GRAY_BRUSH));
    draw(solid.dc);
    HPEN dot = CreatePen(PS_DOT, 1, 0);
    SelectObject(dotted.dc, dot);
    SelectObject(dotted.dc, GetStockObject(GRAY_BRUSH));
    // A new context is in the opaque mode, so the gaps are painted red. This tells them apart from
    // both the grey fill and the white canvas.
    SetBkColor(dotted.dc, RGB(255, 0, 0));
    draw(dotted.dc);
    int on = 0, off = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        uint32_t d = dotted.At(x, y);
        if (d == 0) ++on;
        if (d == 0xFF0000) ++off;
        EXPECT_EQ(d == 0 || d == 0xFF0000, solid.At(x, y) == 0) << x << "," << y;
      }
    // The comparison above would also pass if the outline came out in a single colour. These
    // minimums make sure that both dashes and gaps were drawn.
    EXPECT_GT(on, 10);
    EXPECT_GT(off, 10);
    SelectObject(dotted.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
  }
}

}  // namespace
