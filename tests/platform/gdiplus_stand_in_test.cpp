/*
 * Exercises the pwgdiplus drawing classes, mostly by painting into small QImages and reading
 * pixels back, while the hatch table, matrix arithmetic and path geometry are checked directly.
 * Expectations come in two forms: pixel values worked out by hand from the geometry, and a
 * reference picture made line by line, world by world or with QPainter that the result must equal.
 * A Graphics is either destroyed at the end of an inner block or flushed before its pixels are
 * read, and new tests need the same order. Tests share nothing but the small helpers at the top,
 * so each builds its own image, brushes and pens.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>
#include <QImage>
#include <QPainter>
#include <bitset>
#include <memory>
#include <random>
#include <set>

#include "platform/fonts/fonts.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/text.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwgdiplus;

// The canvas is opaque white, so a pixel nobody painted reads 0xFFFFFF through At, and black ink
// blended over it gives a plain grey.
QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  return img;
}
// Drops the alpha byte so that results compare with plain 0xRRGGBB constants. A difference in
// alpha alone goes unseen here; the tests that compare whole images with == do see it.
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
// Counts the set bits of an 8 by 8 hatch cell stored as one byte per row, so the result lies
// between 0 and 64. The cell must not be null.
int Bits(const uint8_t* cell) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += int(std::bitset<8>(cell[i]).count());
  return n;
}

// Checks the hatch table itself without drawing: which indexes have a cell, that no two cells are
// alike, and how dense the percent styles are.
TEST(GdiplusHatch, FiftyThreeStylesWithDensitiesInOrder) {
  std::set<std::string> cells;
  for (int s = HatchStyleMin; s <= HatchStyleMax; ++s) {
    // Has to be an ASSERT: the next statement reads eight bytes through this pointer, so going on
    // after a null would crash the test.
    ASSERT_NE(HatchCell(s), nullptr) << s;
    // The length of 8 is given explicitly because a cell may hold zero bytes, at which a string
    // built from the pointer alone would stop.
    cells.insert(std::string(reinterpret_cast<const char*>(HatchCell(s)), 8));
  }
  EXPECT_EQ(HatchStyleTotal, 53);
  EXPECT_EQ(cells.size(), 53u);  // every style draws differently
  // Styles count from 0, so 53 is the first index past the end and -1 the last one before the
  // start; both give null instead of a neighbouring cell.
  EXPECT_EQ(HatchCell(53), nullptr);
  EXPECT_EQ(HatchCell(-1), nullptr);
  EXPECT_EQ(HatchStyleLargeGrid, HatchStyleCross);
  // The percent styles cover about their share of the cell, in rising order.
  const int percent[] = {HatchStyle05Percent, HatchStyle10Percent, HatchStyle20Percent,
                         HatchStyle25Percent, HatchStyle30Percent, HatchStyle40Percent,
                         HatchStyle50Percent, HatchStyle60Percent, HatchStyle70Percent,
                         HatchStyle75Percent, HatchStyle80Percent, HatchStyle90Percent};
  const int share[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
  for (int i = 0; i < 12; ++i) {
    const int n = Bits(HatchCell(percent[i]));
    // One bit is 100/64, about 1.56 points, so a cell cannot hit most shares exactly. Seven points
    // of slack allow about four bits either way: for 30 percent, 15 to 23 bits pass.
    EXPECT_NEAR(n * 100.0 / 64, share[i], 7.0) << share[i];
    if (i) {
      // The slack above is wider than the step from 70 to 75 percent, so the strict comparison
      // with the previous style is what keeps neighbours from being equal or swapped.
      EXPECT_GT(n, Bits(HatchCell(percent[i - 1]))) << share[i];
    }
  }
  // Quarter and half can be hit exactly in 64 bits, so no slack is given: 16/64 and 32/64.
  EXPECT_EQ(Bits(HatchCell(HatchStyle25Percent)), 16);
  EXPECT_EQ(Bits(HatchCell(HatchStyle50Percent)), 32);
}

TEST(GdiplusHatch, FillsInTwoColoursAlignedToDevicePixels) {
  QImage img = White(16, 16);
  {
    // The block ends the Graphics before the image is read. Tests that keep theirs alive call
    // Flush first.
    Graphics g(&img);
    HatchBrush b(HatchStyleHorizontal, Color(255, 0, 0), Color(0, 0, 255));
    g.TranslateTransform(3, 3);  // the hatch stays on device rows
    // The offset of -3 cancels the translation, so device pixels 0 to 15 are filled. A hatch that
    // moved with the world would put its lines on rows 3 and 11, not on rows 0 and 8 as expected
    // below.
    g.FillRectangle(&b, -3, -3, 16, 16);
  }
  EXPECT_EQ(At(img, 0, 0), 0xFF0000u);
  EXPECT_EQ(At(img, 5, 1), 0x0000FFu);
  EXPECT_EQ(At(img, 7, 8), 0xFF0000u);
  // An out-of-range style is refused.
  HatchBrush bad(HatchStyle(60), Color(), Color());
  // The constructor cannot return a status, so a refused style shows up in GetLastStatus.
  EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusBrush, AlphaBlendsOverWhatIsThere) {
  QImage img = White(4, 4);
  {
    Graphics g(&img);
    // Alpha 128 of black leaves 255 - 128 = 127 of the white below, in all three channels alike.
    SolidBrush b(Color(128, 0, 0, 0));
    g.FillRectangle(&b, 0, 0, 4, 4);
  }
  const QRgb p = img.pixel(1, 1);
  EXPECT_NEAR(qRed(p), 127, 1);
  EXPECT_EQ(qRed(p), qGreen(p));
}

// Runs each gradient direction on a rectangle twice as wide as high, which separates the diagonal
// modes from a plain 45 degree gradient.
TEST(GdiplusBrush, LinearGradientKinds) {
  struct Case {
    LinearGradientMode mode;
    // In the diagonal modes the two corners off the gradient's path share the middle colour. At a
    // true 45 degrees on 100 by 50, corner (99,0) would be about two thirds along and (0,49) about
    // one third, so same1 and same2 would differ widely.
    QPoint first, last, same1, same2;  // first ~c1, last ~c2, two points of one colour
  } cases[] = {
      {LinearGradientModeHorizontal, {0, 10}, {99, 10}, {50, 0}, {50, 49}},
      {LinearGradientModeVertical, {10, 0}, {10, 49}, {0, 25}, {99, 25}},
      {LinearGradientModeForwardDiagonal, {0, 0}, {99, 49}, {99, 0}, {0, 49}},
      {LinearGradientModeBackwardDiagonal, {99, 0}, {0, 49}, {0, 0}, {99, 49}},
  };
  for (const Case& c : cases) {
    QImage img = White(100, 50);
    {
      Graphics g(&img);
      LinearGradientBrush b(RectF(0, 0, 100, 50), Color(0, 0, 0), Color(255, 255, 255), c.mode);
      ASSERT_EQ(b.GetLastStatus(), Ok);
      g.FillRectangle(&b, 0, 0, 100, 50);
    }
    // The end pixels are not pure black and white, because a pixel is coloured by its centre: half
    // a pixel of 100 in from the edge is already 1 or 2 levels off. The limits leave room for that
    // and for rounding.
    EXPECT_LT(qRed(img.pixel(c.first)), 12) << c.mode;
    EXPECT_GT(qRed(img.pixel(c.last)), 243) << c.mode;
    EXPECT_NEAR(qRed(img.pixel(c.same1)), qRed(img.pixel(c.same2)), 6) << c.mode;
    // Equality of the two points alone would also hold for a flat fill, so their shared colour is
    // pinned to the middle as well.
    EXPECT_NEAR(qRed(img.pixel(c.same1)), 128, 10) << c.mode;
  }
  LinearGradientBrush b(RectF(0, 0, 10, 10), Color(), Color(), LinearGradientModeHorizontal);
  // A linear gradient takes the tiling wrap modes only; clamping is refused here, although
  // TextureBrush accepts it.
  EXPECT_EQ(b.SetWrapMode(WrapModeClamp), InvalidParameter);
  // A rectangle of no width gives the gradient no area to run over and is refused, even though
  // this mode runs along the height.
  EXPECT_EQ(LinearGradientBrush(RectF(0, 0, 0, 10), Color(), Color(), LinearGradientModeVertical)
                .GetLastStatus(),
            InvalidParameter);
}

TEST(GdiplusBrush, MirroredLinearGradientReflectsBeyondItsRectangle) {
  QImage img = White(100, 10);
  {
    Graphics g(&img);
    LinearGradientBrush b(RectF(0, 0, 50, 10), Color(0, 0, 0), Color(255, 255, 255),
                          LinearGradientModeHorizontal);
    // The brush rectangle covers only x 0 to 50, so the right half of the fill shows the wrap
    // mode. With plain tiling the ramp would start again at 50 and pixel 98 would be nearly white.
    b.SetWrapMode(WrapModeTileFlipX);
    g.FillRectangle(&b, 0, 0, 100, 10);
  }
  EXPECT_GT(qRed(img.pixel(49, 5)), 240);
  EXPECT_LT(qRed(img.pixel(98, 5)), 15);  // back down to colour 1
  // Pixel centres 25.5 and 74.5 lie equally far from the fold at 50, so mirroring must give them
  // the same grey.
  EXPECT_NEAR(qRed(img.pixel(25, 5)), qRed(img.pixel(74, 5)), 8);
}

// Follows a path gradient from its centre colour to its outline colour, and checks that the shape,
// not the filled rectangle, bounds what is painted.
TEST(GdiplusBrush, PathGradientFromCentreToOutlineAndNothingOutside) {
  QImage img = White(60, 60);
  GraphicsPath diamond;
  const PointF pts[4] = {{30, 0}, {60, 30}, {30, 60}, {0, 30}};
  diamond.AddPolygon(pts, 4);
  PathGradientBrush b(&diamond);
  ASSERT_EQ(b.GetLastStatus(), Ok);
  PointF centre;
  // No centre was set, so this is the one derived from the path. The four corners average to (30,
  // 30).
  b.GetCenterPoint(&centre);
  EXPECT_FLOAT_EQ(centre.X, 30);
  EXPECT_FLOAT_EQ(centre.Y, 30);
  b.SetCenterColor(Color(255, 0, 0));
  const Color surround[2] = {Color(0, 0, 255), Color(0, 0, 255)};
  int n = 2;
  // The path has four points but two colours are enough when they are equal, since a single
  // outline colour covers them.
  EXPECT_EQ(b.SetSurroundColors(surround, &n), Ok);
  const Color mixed[2] = {Color(0, 0, 255), Color(0, 255, 0)};
  // Differing outline colours are not supported and say so. The refused call must leave the
  // earlier blue in force, which the pixel near the outline confirms further down.
  EXPECT_EQ(b.SetSurroundColors(mixed, &n), NotImplemented);
  {
    Graphics g(&img);
    g.FillRectangle(&b, 0, 0, 60, 60);  // the brush paints only inside its path
  }
  EXPECT_GT(qRed(img.pixel(30, 30)), 240);
  EXPECT_LT(qBlue(img.pixel(30, 30)), 15);
  EXPECT_GT(qBlue(img.pixel(30, 2)), 220);  // near the outline
  // The upper corner is 30 pixels from the centre, and the middle of pixel row 15 is 14.5 away, so
  // red should be a little over half, about 132.
  EXPECT_NEAR(qRed(img.pixel(30, 15)), 128, 12);  // half way
  // The two points mirror each other across the diamond's diagonal, so equal values show that the
  // colour falls off alike towards right and bottom.
  EXPECT_NEAR(qRed(img.pixel(45, 30)), qRed(img.pixel(30, 45)), 4);
  // Offsets of 28 and 28 from the centre add up to 56, well past the diamond's 30, so the corner
  // stays white although the rectangle covers it.
  EXPECT_EQ(At(img, 2, 2), 0xFFFFFFu);
  EXPECT_EQ(At(img, 57, 57), 0xFFFFFFu);
}

TEST(GdiplusBrush, TextureTilesAndClamps) {
  // The smallest tile that tells the modes apart: one red and one blue pixel. Repeated it reads R
  // B R B R B, flipped R B B R R B, and clamped R B followed by nothing.
  QImage tile(2, 1, QImage::Format_ARGB32);
  tile.setPixel(0, 0, 0xFFFF0000u);
  tile.setPixel(1, 0, 0xFF0000FFu);
  struct Case {
    WrapMode mode;
    // Expected colours at x 2, 3 and 5. Pixels 2 and 3 tell flipping from tiling; pixel 5 shows
    // that the flipped copy is itself followed by an upright one.
    QRgb at2, at3, at5;
  } cases[] = {
      {WrapModeTile, 0xFF0000, 0x0000FF, 0x0000FF},
      {WrapModeTileFlipX, 0x0000FF, 0xFF0000, 0x0000FF},
      {WrapModeClamp, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    QImage img = White(8, 2);
    {
      Graphics g(&img);
      TextureBrush b(tile, c.mode);
      g.FillRectangle(&b, 0, 0, 8, 2);
    }
    EXPECT_EQ(At(img, 0, 0), 0xFF0000u) << c.mode;
    EXPECT_EQ(At(img, 2, 0), c.at2) << c.mode;
    EXPECT_EQ(At(img, 3, 0), c.at3) << c.mode;
    EXPECT_EQ(At(img, 5, 0), c.at5) << c.mode;
  }
}

// Horizontal line pixels of row y, as '#' (dark) and '.'.
std::string Row(const QImage& img, int y) {
  std::string s;
  // One channel is enough to call a pixel dark, since the callers draw black on white;
  // half-covered pixels fall on the side of 128 they are nearer to.
  for (int x = 0; x < img.width(); ++x) s += qRed(img.pixel(x, y)) < 128 ? '#' : '.';
  return s;
}

// Compares rows of pixels written out as text, so a failure prints the line as drawn. The 4-wide
// line at y 5 covers rows 3 to 6, which is why row 8 must stay empty.
TEST(GdiplusPen, DashesAndCaps) {
  struct Case {
    const char* name;
    DashStyle style;
    LineCap start, end;
    DashCap dash;
    // Caps add half the pen width, 2 pixels, at each end: 4 to 20 becomes 2 to 22. A round cap
    // narrows towards the edge: on row 3, 1.5 from the axis, it reaches about 1.3 pixels, so the
    // row starts at x 3 instead of 2.
    const char* centre;  // row 5 of a 4-wide line from x 4 to 20
    const char* edge;    // row 3, the line's top edge
  } cases[] = {
      {"solid flat", DashStyleSolid, LineCapFlat, LineCapFlat, DashCapFlat,
       "....################....", "....################...."},
      {"solid square", DashStyleSolid, LineCapSquare, LineCapSquare, DashCapFlat,
       "..####################..", "..####################.."},
      {"solid round", DashStyleSolid, LineCapRound, LineCapRound, DashCapFlat,
       "..####################..", "...##################..."},
      {"dot flat", DashStyleDot, LineCapFlat, LineCapFlat, DashCapFlat,
       "....####....####........", "....####....####........"},
      {"dot, square end", DashStyleDot, LineCapFlat, LineCapSquare, DashCapFlat,
       "....####....####....##..", "....####....####....##.."},
  };
  for (const Case& c : cases) {
    QImage img = White(24, 10);
    {
      Graphics g(&img);
      Pen pen(Color(0, 0, 0), 4);
      pen.SetDashStyle(c.style);
      // In the dotted cases dashes and gaps are one pen width, 4 pixels, so the line ends inside a
      // gap. A square end cap is still drawn there on its own, at x 20 and 21; a flat one leaves
      // nothing.
      pen.SetLineCap(c.start, c.end, c.dash);
      g.DrawLine(&pen, 4, 5, 20, 5);
    }
    EXPECT_EQ(Row(img, 5), c.centre) << c.name;
    EXPECT_EQ(Row(img, 3), c.edge) << c.name;
    EXPECT_EQ(Row(img, 8), "........................") << c.name;
  }
  // A custom dash array in pen widths.
  QImage img = White(24, 4);
  {
    Graphics g(&img);
    Pen pen(Color(0, 0, 0), 2);
    // Lengths count in pen widths: with a width of 2 this is 2 pixels on and 4 off, four whole
    // periods over the 24 pixels.
    const float dash[2] = {1, 2};
    EXPECT_EQ(pen.SetDashPattern(dash, 2), Ok);
    // Giving a pattern switches the dash style by itself, with no SetDashStyle call needed.
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    g.DrawLine(&pen, 0, 2, 24, 2);
    // A dash of zero length is refused.
    const float zero[1] = {0};
    EXPECT_EQ(pen.SetDashPattern(zero, 1), InvalidParameter);
  }
  EXPECT_EQ(Row(img, 2), "##....##....##....##....");
}

TEST(GdiplusPen, AntialiasingSoftensEdgesOnlyWhenAsked) {
  for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    QImage img = White(20, 20);
    {
      Graphics g(&img);
      g.SetSmoothingMode(mode);
      Pen pen(Color(0, 0, 0), 3);
      // The line must slope: its edges then cut through pixels, which smoothing turns into greys.
      // Without smoothing only black and white may appear.
      g.DrawLine(&pen, 0, 0, 20, 13);
    }
    std::set<int> greys;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) greys.insert(qRed(img.pixel(x, y)));
    if (mode == SmoothingModeNone) EXPECT_EQ(greys.size(), 2u);
    else EXPECT_GT(greys.size(), 4u);
  }
}

// Segments drawn at once are their lines drawn one by one: thin pens in many steep steps, wide
// pens, a scaled world, fewer segments than a batch and an end without its pair.
TEST(GdiplusPen, SegmentsDrawAsTheirLinesOneByOne) {
  // Widths are in world units, so what the device sees is width times scale: 1.5 in a halved world
  // is 0.75 pixels, a thin pen again.
  struct Case {
    const char* name;
    float width, scale;
    SmoothingMode smoothing;
    int segments;
  } cases[] = {
      {"thin, antialiased", 0.75f, 1, SmoothingModeAntiAlias, 40},
      {"thin, aliased", 0.5f, 1, SmoothingModeNone, 40},
      {"one pixel wide, outlined", 1.5f, 1, SmoothingModeAntiAlias, 40},
      {"thin in a halved world", 1.5f, 0.5f, SmoothingModeAntiAlias, 40},
      {"a few", 0.75f, 1, SmoothingModeAntiAlias, 3},
  };
  for (const Case& c : cases) {
    std::vector<PointF> ends;
    for (int i = 0; i < c.segments; ++i) {
      ends.emplace_back(4.3f + 3.1f * float(i), 3.6f);
      // The upper end varies with i % 7 so that the lines differ in length and slope, and one
      // line's steps cannot stand for the next one's.
      ends.emplace_back(5.9f + 3.1f * float(i), 196.2f - float(i % 7));
    }
    ends.emplace_back(1, 1);  // no pair: not drawn
    QImage one = White(140, 200), batch = White(140, 200);
    {
      Graphics g(&one);
      g.SetSmoothingMode(c.smoothing);
      g.ScaleTransform(c.scale, c.scale);
      Pen pen(Color(0, 0, 0), c.width);
      // The condition i + 1 < size leaves out the unpaired last point, just as the batch call
      // below is expected to do with the same array.
      for (size_t i = 0; i + 1 < ends.size(); i += 2) g.DrawLine(&pen, ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    }
    {
      Graphics g(&batch);
      g.SetSmoothingMode(c.smoothing);
      g.ScaleTransform(c.scale, c.scale);
      Pen pen(Color(0, 0, 0), c.width);
      // Gets the full odd count, 81 points for 40 segments. The spare point is ignored and is no
      // error.
      EXPECT_EQ(g.DrawLineSegments(&pen, ends.data(), int(ends.size())), Ok) << c.name;
    }
    // Lies on the first segment: halfway down, at y 100, it has moved from x 4.3 to about 5.1.
    // Without this check two blank images would pass the comparison.
    EXPECT_NE(At(one, int(5.1f * c.scale), int(100 * c.scale)), 0xFFFFFFu) << c.name << ": drawn";
    EXPECT_EQ(At(one, 0, 0), 0xFFFFFFu) << c.name;
    EXPECT_TRUE(one == batch) << c.name;
  }
}

// Wide round-capped segments of a smoothed solid pen go onto the pixels without a stroke for each:
// each still lies over the others as a line drawn alone does (an overlap darkens twice), so the
// picture is the line-by-line one but for the rounding of the edge pixels. Chains of short
// segments as a dense chart has, long lines, a pale colour, a scaled world, lines running off the
// page, a clip and a line of no length.
TEST(GdiplusPen, WideRoundCappedSegmentsLandAsTheirLinesOneByOne) {
  struct Case {
    const char* name;
    float width, scale;
    Color colour;
    // chain picks the shape of the input, a wave of short joined segments or a dozen long crossing
    // lines; clipped adds a clip whose left edge cuts through a pixel.
    bool chain, clipped;
  } cases[] = {
      {"a dense chain, a point at 96 dpi", 1.3333f, 1, Color(255, 10, 70, 140), true, false},
      {"a dense chain, at 200 %", 2.6667f, 1, Color(255, 10, 70, 140), true, false},
      {"long lines, wide", 6, 1, Color(255, 0, 0, 0), false, false},
      {"a pale colour over itself", 2, 1, Color(96, 200, 0, 0), true, false},
      {"a doubled world", 1.3333f, 2, Color(255, 0, 90, 0), true, false},
      {"clipped", 2.6667f, 1, Color(255, 0, 0, 0), false, true},
  };
  for (const Case& c : cases) {
    std::vector<PointF> ends;
    if (c.chain) {
      // Starts left of the image, so the first segments are partly or wholly off the page.
      PointF last(-3.3f, 60);
      for (int i = 1; i < 700; ++i) {
        const PointF next(-3.3f + 0.21f * float(i), 60 - 55 * std::sin(float(i) * 0.05f));
        // Both ends are stored for every step although neighbours share one: the input is separate
        // pairs, not a polyline. Joints are thus covered by two caps, which shows with the
        // half-transparent pen.
        ends.push_back(last);
        ends.push_back(next);
        last = next;
      }
    } else {
      for (int i = 0; i < 12; ++i) {
        ends.emplace_back(4.3f + 11.1f * float(i), -5.6f);
        ends.emplace_back(60.9f - 4.3f * float(i), 126.2f - float(i % 5));
      }
    }
    ends.emplace_back(70.4f, 30.6f);  // a line of no length: a dot
    ends.emplace_back(70.4f, 30.6f);
    QImage one = White(150, 130), batch = White(150, 130);
    // Draws the same ends with the same settings either way, so together is the only difference
    // between the two pictures.
    const auto draw = [&](QImage* image, bool together) {
      Graphics g(image);
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      g.ScaleTransform(c.scale, c.scale);
      if (c.clipped) g.SetClip(RectF(20.5f, 10, 60, 70));
      Pen pen(c.colour, c.width);
      // The default caps are flat, so the round ones must be asked for to get the case under test.
      pen.SetLineCap(LineCapRound, LineCapRound, DashCapFlat);
      if (together) EXPECT_EQ(g.DrawLineSegments(&pen, ends.data(), int(ends.size())), Ok) << c.name;
      else
        for (size_t i = 0; i + 1 < ends.size(); i += 2) g.DrawLine(&pen, ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    };
    draw(&one, false);
    draw(&batch, true);
    int largest = 0, drawn = 0, outside = 0, marked = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) {
        const QRgb a = one.pixel(x, y), b = batch.pixel(x, y);
        drawn += a != qRgb(255, 255, 255);
        // The clip covers x 20.5 to 80.5 and y 10 to 80. Its border pixels may be partly covered,
        // so the count leaves a small margin around it.
        if (c.clipped && (x < 20 || x > 81 || y < 9 || y > 81)) outside += b != qRgb(255, 255, 255);
        // Takes the worst of the three channels, so a shift in colour counts as much as one in
        // brightness.
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        largest = std::max(largest, d);
        marked += d > 3;
      }
    // Makes sure there is a picture to compare, and gives the limit below a meaningful base.
    EXPECT_GT(drawn, 500) << c.name;
    // A pixel that many short lines cross takes each one's rounding: a few levels at most.
    EXPECT_LE(largest, 10) << c.name;
    // Single pixels may be off by up to 10 levels, but fewer than one in twenty of the drawn ones
    // by more than 3. Together the limits admit rounding and still catch a missing or doubled
    // line.
    EXPECT_LT(marked, drawn / 20) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    // At scale 1 the line of no length falls in this pixel, where its round caps alone make a dot.
    // It must match exactly, with no rounding allowed.
    EXPECT_EQ(batch.pixel(70, 30), one.pixel(70, 30)) << c.name << ": the dot";
  }
}

// The other pens and ways keep the line-by-line pixels exactly: flat caps, dashes, no smoothing,
// a world turned or stretched one way (the caps are no longer circles there).
TEST(GdiplusPen, SegmentsOfOtherWideLinesAreTheirLinesExactly) {
  struct Case {
    const char* name;
    // Each case departs in one respect from a smoothed, solid, round-capped pen in an evenly
    // scaled world; turn and stretch are 0 and 1 where they play no part.
    bool round, dashed;
    SmoothingMode smoothing;
    float turn, stretch;
  } cases[] = {
      {"flat caps", false, false, SmoothingModeAntiAlias, 0, 1},
      {"dashed", true, true, SmoothingModeAntiAlias, 0, 1},
      {"not smoothed", true, false, SmoothingModeNone, 0, 1},
      {"turned", true, false, SmoothingModeAntiAlias, 20, 1},
      {"stretched", true, false, SmoothingModeAntiAlias, 0, 1.5f},
  };
  for (const Case& c : cases) {
    std::vector<PointF> ends;
    for (int i = 0; i < 30; ++i) {
      // Steps right by 3.1 and jumps among four rows, giving short gentle slopes and long steep
      // ones, which stay partly on the image when the world is turned by 20 degrees.
      ends.emplace_back(10.3f + 3.1f * float(i), 20.6f + float(i % 4) * 9);
      ends.emplace_back(13.1f + 3.1f * float(i), 24.2f + float((i + 1) % 4) * 9);
    }
    QImage one = White(150, 130), batch = White(150, 130);
    const auto draw = [&](QImage* image, bool together) {
      Graphics g(image);
      g.SetSmoothingMode(c.smoothing);
      g.RotateTransform(c.turn);
      g.ScaleTransform(c.stretch, 1);
      Pen pen(Color(0, 0, 0), 2.5f);
      // Without this call the pen keeps its default flat caps.
      if (c.round) pen.SetLineCap(LineCapRound, LineCapRound, DashCapFlat);
      if (c.dashed) pen.SetDashStyle(DashStyleDash);
      if (together) EXPECT_EQ(g.DrawLineSegments(&pen, ends.data(), int(ends.size())), Ok) << c.name;
      else
        for (size_t i = 0; i + 1 < ends.size(); i += 2) g.DrawLine(&pen, ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    };
    draw(&one, false);
    draw(&batch, true);
    int drawn = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) drawn += At(one, x, y) != 0xFFFFFFu;
    EXPECT_GT(drawn, 300) << c.name;
    // Exact equality, with none of the tolerance the round-capped test allows.
    EXPECT_TRUE(one == batch) << c.name;
  }
}

// A marker (one character, or two of a surrogate pair) lands as the painter draws the text, glyph
// for glyph, however often and wherever it is drawn; another character or size after it is
// another marker.
TEST(GdiplusText, AMarkerLandsAsThePainterDrawsItsText) {
  // The expected picture depends on real glyphs of this family, so a machine without it skips the
  // test instead of failing.
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  struct Case {
    const char16_t* text;
    float size, scale;
    TextRenderingHint hint;
  } cases[] = {
      {u"l", 6, 1, TextRenderingHintAntiAlias},   {u"l", 6, 1.5f, TextRenderingHintAntiAlias},
      {u"Q", 11, 1, TextRenderingHintAntiAlias},  {u"\u25CF", 9, 1, TextRenderingHintAntiAlias},
      {u"Q", 11, 1, TextRenderingHintSingleBitPerPixel}, {u"Ab", 10, 1, TextRenderingHintAntiAlias},
  };
  // Three different fractional positions, so a glyph picture kept from one place and reused at
  // another without regard to the fraction would show.
  const PointF places[] = {PointF(10.3f, 12.7f), PointF(40.55f, 20.2f), PointF(70.9f, 33.45f)};
  const FontFamily family(u"DejaVu Sans");
  for (const Case& c : cases) {
    const Font font(&family, c.size);
    QImage drawn = White(120, 70), painted = White(120, 70);
    {
      Graphics g(&drawn);
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      g.SetTextRenderingHint(c.hint);
      g.ScaleTransform(c.scale, c.scale);
      const SolidBrush black(Color(0, 0, 0));
      for (const PointF& at : places) {
        // A length of -1 means the text runs to its terminating zero. The same marker is drawn
        // three times in a row, so repeated drawing is covered too.
        EXPECT_EQ(g.DrawString(reinterpret_cast<const WCHAR*>(c.text), -1, &font, at, nullptr, &black), Ok);
      }
    }
    {
      QPainter p(&painted);
      p.setRenderHint(QPainter::Antialiasing);
      const bool smooth = c.hint == TextRenderingHintAntiAlias;
      // Text smoothing is a hint of its own in QPainter and has to follow the case, while shape
      // smoothing stays on as in the Graphics above.
      p.setRenderHint(QPainter::TextAntialiasing, smooth);
      p.scale(c.scale, c.scale);
      QFont f = font.ToQFont();
      // DrawString places the top of the text at the given point and drawText its baseline, so the
      // painter's y has to be moved down by the ascent.
      const qreal ascent = QFontMetricsF(f).ascent();
      f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
      p.setFont(f);
      p.setPen(Qt::black);
      for (const PointF& at : places) p.drawText(QPointF(at.X, at.Y + ascent), QString::fromUtf16(c.text));
    }
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) inked += At(drawn, x, y) != 0xFFFFFFu;
    EXPECT_GT(inked, 6) << QString::fromUtf16(c.text).toStdString() << " " << c.size;
    EXPECT_TRUE(drawn == painted) << QString::fromUtf16(c.text).toStdString() << " " << c.size << " x" << c.scale;
  }
}

// Thin smoothed segments of an opaque pen land on the image as the painter's cosmetic stroke of
// them does, pixel for pixel: steep, flat, diagonal, tiny and long lines, lines of no length or of
// less than a 64th of a pixel, lines running off the image (the painter's own way, in their turn)
// over a patterned ground, in worlds moved, shrunk and turned, on both 32-bit formats; a pale pen
// goes the painter's way.
TEST(GdiplusPen, ThinSmoothedSegmentsLandAsTheCosmeticStrokeLaysThem) {
  struct Case {
    const char* name;
    QImage::Format format;
    // The world is given as a QTransform so that the same value can drive both the Graphics,
    // wrapped in a Matrix, and the plain QPainter.
    QTransform world;
    Color colour;
  } cases[] = {
      {"black, premultiplied", QImage::Format_ARGB32_Premultiplied, QTransform(), Color(0, 0, 0)},
      {"a colour, opaque pixels", QImage::Format_RGB32, QTransform(), Color(255, 30, 120, 200)},
      {"a moved world", QImage::Format_ARGB32_Premultiplied, QTransform::fromTranslate(10.25, -3.4),
       Color(255, 200, 20, 20)},
      {"a shrunk world", QImage::Format_ARGB32_Premultiplied, QTransform::fromScale(0.75, 0.5), Color(0, 0, 0)},
      {"a turned world", QImage::Format_ARGB32_Premultiplied, QTransform().rotate(30).translate(20, -40),
       Color(255, 0, 90, 0)},
      {"a pale pen", QImage::Format_ARGB32_Premultiplied, QTransform(), Color(100, 0, 0, 200)},
  };
  constexpr int kWidth = 160, kHeight = 120;
  for (const Case& c : cases) {
    // A fixed seed, created anew inside the loop, gives every case the same segments and makes a
    // failure repeatable.
    std::mt19937 random(7);
    // The ranges reach 9 pixels past the image on each side, so some lines start or end outside
    // it.
    std::uniform_real_distribution<float> across(-9, kWidth + 9), down(-9, kHeight + 9), step(-2.5f, 2.5f);
    std::vector<PointF> ends;
    for (int i = 0; i < 3000; ++i) {
      const PointF a(across(random), down(random));
      PointF b;
      // Spreads the 3000 segments over seven kinds; the remainders 6 and 7 both take the default,
      // so a quarter are steep little chart steps.
      switch (i % 8) {
        case 0: b = PointF(across(random), down(random)); break;  // long, anywhere
        case 1: b = PointF(a.X, a.Y + step(random) * 9); break;      // upright
        case 2: b = PointF(a.X + step(random) * 9, a.Y); break;      // level
        case 3: b = PointF(a.X + 7.5f, a.Y - 7.5f); break;           // diagonal
        case 4: b = a; break;                                        // no length
        case 5: b = PointF(a.X + 0.005f, a.Y - 0.004f); break;       // under a 64th
        default: b = PointF(a.X + step(random), a.Y + step(random) * 4); break;  // a chart's step
      }
      ends.push_back(a);
      ends.push_back(b);
    }
    QImage ground(kWidth, kHeight, c.format);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) ground.setPixel(x, y, qRgb(255 - (x * 7) % 90, 255 - (y * 5) % 120, 230));
    // Both pictures start as copies of the same ground, which is kept unchanged to tell later
    // which pixels received ink. The pattern makes blending with a wrong pixel visible, where
    // plain white would hide it.
    QImage drawn = ground.copy(), stroked = ground.copy();
    {
      Graphics g(&drawn);
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      const Matrix world(c.world);
      g.SetTransform(&world);
      // A width of 0.4 stays below one device pixel in all of these worlds, since none of them
      // enlarges.
      Pen pen(c.colour, 0.4f);
      EXPECT_EQ(g.DrawLineSegments(&pen, ends.data(), int(ends.size())), Ok) << c.name;
    }
    {
      QPainter p(&stroked);
      p.setRenderHint(QPainter::Antialiasing);
      p.setWorldTransform(c.world);
      QPainterPath lines;
      for (size_t i = 0; i + 1 < ends.size(); i += 2) {
        lines.moveTo(ends[i].X, ends[i].Y);
        lines.lineTo(ends[i + 1].X, ends[i + 1].Y);
      }
      // A QPen of width 0 is cosmetic: one device pixel wide whatever the transform. That is the
      // reference for the 0.4 pen.
      p.strokePath(lines, QPen(c.colour.ToQColor(), 0));
    }
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) inked += drawn.pixel(x, y) != ground.pixel(x, y);
    // At least a quarter of the 19200 pixels must have changed, so the equality below rests on
    // plenty of lines.
    EXPECT_GT(inked, kWidth * kHeight / 4) << c.name;
    EXPECT_TRUE(drawn == stroked) << c.name;
  }
}

// A marker drawn in many worlds at once lands as drawn in each world in turn: worlds moved by
// fractions of a pixel (its glyph images placed at once), shrunk or turned ones, a large size, a
// two-letter marker and an unsmoothed one; the world is the last one's afterwards.
TEST(GdiplusText, AMarkerInManyWorldsLandsAsInEachInTurn) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  struct Case {
    const char* name;
    const char16_t* text;
    float size;
    TextRenderingHint hint;
    QTransform base;
  } cases[] = {
      {"a small marker", u"l", 6, TextRenderingHintAntiAlias, QTransform()},
      {"a disc", u"\u25CF", 9, TextRenderingHintAntiAlias, QTransform::fromTranslate(0.3, 0.7)},
      {"unsmoothed", u"Q", 11, TextRenderingHintSingleBitPerPixel, QTransform()},
      {"two letters", u"Ab", 10, TextRenderingHintAntiAlias, QTransform()},
      {"shrunk", u"l", 6, TextRenderingHintAntiAlias, QTransform::fromScale(0.75, 0.75)},
      {"turned", u"Q", 11, TextRenderingHintAntiAlias, QTransform().rotate(15)},
      {"large", u"Q", 60, TextRenderingHintAntiAlias, QTransform()},
  };
  const FontFamily family(u"DejaVu Sans");
  for (const Case& c : cases) {
    const Font font(&family, c.size);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> across(-10, 230), down(-10, 150);
    std::vector<QTransform> worlds;
    // With Qt the left factor applies first, so the move happens before the base: in the shrunk
    // and turned cases the offsets are shrunk or turned too. Some worlds put the marker off the
    // 220 by 140 image.
    for (int i = 0; i < 300; ++i) worlds.push_back(QTransform::fromTranslate(across(random), down(random)) * c.base);
    const SolidBrush brush(Color(255, 20, 40, 160));
    // Not whole pixels and left and above the world's origin, so that the marker sits around the
    // point the world moves to.
    const PointF origin(-2.25f, -4.5f);
    const WCHAR* text = reinterpret_cast<const WCHAR*>(c.text);
    QImage each = White(220, 140), together = White(220, 140);
    {
      Graphics g(&each);
      g.SetTextRenderingHint(c.hint);
      for (const QTransform& world : worlds) {
        const Matrix m(world);
        g.SetTransform(&m);
        EXPECT_EQ(g.DrawString(text, -1, &font, origin, nullptr, &brush), Ok) << c.name;
      }
    }
    {
      Graphics g(&together);
      g.SetTextRenderingHint(c.hint);
      // Takes the worlds as an array and sets them itself. No transform is set beforehand, so
      // nothing of the result can come from the caller's world.
      EXPECT_EQ(g.DrawStringInEach(text, -1, &font, origin, nullptr, &brush, worlds.data(), int(worlds.size())), Ok)
          << c.name;
      Matrix after;
      g.GetTransform(&after);
      // Part of the contract: the Graphics is left in the last world, as the loop above leaves it,
      // not in the one it had before the call.
      EXPECT_TRUE(after.ToQTransform() == worlds.back()) << c.name;
    }
    int inked = 0;
    for (int y = 0; y < each.height(); ++y)
      for (int x = 0; x < each.width(); ++x) inked += At(each, x, y) != 0xFFFFFFu;
    EXPECT_GT(inked, 300) << c.name;
    EXPECT_TRUE(each == together) << c.name;
  }
}

// Pins down the order in which matrix operations combine, by sending one point through each built
// matrix.
TEST(GdiplusMatrix, OrdersAndRotation) {
  struct Case {
    const char* name;
    std::function<void(Matrix&)> build;
    // By default a new operation is prepended and so acts on the point first: (1,0) is rotated to
    // (0,1), then moved to (10,1). Appended, the rotation comes last: (1,0) moves to (11,0), then
    // turns to (0,11).
    PointF in, out;
  } cases[] = {
      {"rotate 90", [](Matrix& m) { m.Rotate(90); }, {1, 0}, {0, 1}},
      {"translate then rotate (prepend)", [](Matrix& m) { m.Translate(10, 0); m.Rotate(90); }, {1, 0}, {10, 1}},
      {"translate then rotate (append)",
       [](Matrix& m) { m.Translate(10, 0); m.Rotate(90, MatrixOrderAppend); }, {1, 0}, {0, 11}},
      {"rotate at", [](Matrix& m) { m.RotateAt(180, PointF(5, 5)); }, {0, 0}, {10, 10}},
      {"scale", [](Matrix& m) { m.Scale(2, 3); }, {1, 1}, {2, 3}},
      {"inverse", [](Matrix& m) { m.Translate(3, 4); m.Scale(2, 2); m.Invert(); }, {5, 6}, {1, 1}},
  };
  for (const Case& c : cases) {
    Matrix m;
    c.build(m);
    PointF p = c.in;
    m.TransformPoints(&p);
    // Sine and cosine of 90 degrees are not exact in floating point, hence a small tolerance
    // instead of equality.
    EXPECT_NEAR(p.X, c.out.X, 1e-4) << c.name;
    EXPECT_NEAR(p.Y, c.out.Y, 1e-4) << c.name;
  }
  // The linear part is all zeros, so its determinant is 0 and there is no inverse to compute.
  Matrix singular(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(singular.Invert(), InvalidParameter);
}

// FillPolygons must give the same polygons, in the same order, as QPainterPath::toFillPolygons,
// whatever the shape of the path.
TEST(GdiplusPath, FillPolygonsAreThoseQtGives) {
  // An open figure keeps its last point as it is, while closeSubpath leads back to the start; both
  // forms occur in the rows below.
  auto lines = [](std::initializer_list<QPointF> pts, bool close) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(pts)));
    if (close) p.closeSubpath();
    return p;
  };
  QPainterPath roundLine;
  {
    QPainterPathStroker st;
    st.setWidth(3);
    st.setCapStyle(Qt::RoundCap);
    QPainterPath seg;
    seg.moveTo(2, 3);
    seg.lineTo(17, 9);
    roundLine = st.createStroke(seg);
  }
  QPainterPath ellipse, ring, apart, empty;
  ellipse.addEllipse(QRectF(1, 1, 9, 5));
  // The ring's two figures overlap in their bounds, the pair named apart does not. Qt joins
  // figures with overlapping bounds in one polygon and keeps others separate, so both outcomes are
  // covered.
  ring.addRect(QRectF(0, 0, 10, 10));
  ring.addRect(QRectF(3, 3, 4, 4));
  apart.addRect(QRectF(0, 0, 2, 2));
  apart.addRect(QRectF(20, 20, 2, 2));
  struct Row {
    const char* name;
    QPainterPath path;
  } rows[] = {
      {"a closed square", lines({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true)},
      {"an open triangle", lines({{0, 0}, {5, 1}, {2, 6}}, false)},
      {"a round-capped line's outline", roundLine},
      {"an ellipse", ellipse},
      {"three points on a row", lines({{0, 2}, {3, 2}, {7, 2}}, false)},
      {"three points on a column", lines({{1, 0}, {1, 3}, {1, 8}}, false)},
      {"two points", lines({{0, 0}, {5, 5}}, false)},
      {"a ring", ring},
      {"two figures apart", apart},
      {"nothing", empty},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FillPolygons(row.path), row.path.toFillPolygons());
  }
}

TEST(GdiplusPath, FiguresTypesAndBounds) {
  GraphicsPath p;
  p.AddEllipse(0, 0, 20, 10);
  // One start point and four Bezier quarters of three points each: 1 + 4 * 3 = 13. It is an ASSERT
  // because the type array below is sized for it.
  ASSERT_EQ(p.GetPointCount(), 13);
  std::vector<BYTE> types(13);
  p.GetPathTypes(types.data(), 13);
  EXPECT_EQ(types[0], PathPointTypeStart);
  EXPECT_EQ(types[1], PathPointTypeBezier);
  // The closing mark is a flag added to the last point's type, so types have to be compared with
  // it included.
  EXPECT_EQ(types[12], PathPointTypeBezier | PathPointTypeCloseSubpath);
  RectF b;
  p.GetBounds(&b);
  EXPECT_NEAR(b.Width, 20, 1e-3);
  EXPECT_NEAR(b.Height, 10, 1e-3);
  // Lines continue the open figure; StartFigure begins another.
  GraphicsPath q;
  q.AddLine(0, 0, 5, 0);
  // Its start (5,5) differs from the previous end (5,0), so both points are added and joined by a
  // line. That gives types 0 1 1 1; the line after StartFigure adds 0 1.
  q.AddLine(5, 5, 0, 5);
  q.StartFigure();
  q.AddLine(9, 9, 8, 8);
  std::vector<BYTE> t(q.GetPointCount());
  q.GetPathTypes(t.data(), int(t.size()));
  EXPECT_EQ(t, (std::vector<BYTE>{0, 1, 1, 1, 0, 1}));
  Matrix m;
  m.Translate(1, 2);
  q.Transform(&m);
  PointF last;
  q.GetLastPoint(&last);
  // The last point was (8,8), and the translation by (1,2) takes it to (9,10).
  EXPECT_FLOAT_EQ(last.X, 9);
  EXPECT_FLOAT_EQ(last.Y, 10);
  // Room for no points is less than the six the path holds, so the call reports that before the
  // null pointer matters.
  EXPECT_EQ(q.GetPathPoints(nullptr, 0), InsufficientBuffer);
}

// A clip stays where it was set, in device pixels, while only the transform and the hints change
// and across a restore that keeps it; a restore to a state without it lifts it.
TEST(GdiplusGraphics, AClipStaysPutWhileTheWorldMoves) {
  QImage img = White(12, 12);
  Graphics g(&img);
  SolidBrush black(Color(0, 0, 0));
  // Taken before the clip is set: restoring it at the end is what lifts the clip.
  const GraphicsState unclipped = g.Save();
  g.SetClip(RectF(2, 2, 4, 4));  // pixels 2..5
  // Comes after SetClip on purpose. A clip that followed the world would now start at (5,3)
  // instead of (2,2).
  g.TranslateTransform(3, 1);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const GraphicsState clipped = g.Save();
  g.ScaleTransform(2, 2);
  g.SetCompositingQuality(CompositingQualityHighQuality);
  // Covers the whole image in either world: scaled it spans x -7 to 33, after the restore -2 to
  // 18. Only the clip can therefore keep pixels white.
  g.FillRectangle(&black, -5, -5, 20, 20);
  g.Restore(clipped);
  g.FillRectangle(&black, -5, -5, 20, 20);
  // The Graphics is still in use after the checks, so its drawing is flushed before the pixels are
  // read.
  g.Flush();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(At(img, x, y), inside ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  // Brings back the identity world as well, so the 1 by 1 rectangle lands on device pixel (10,10),
  // which lies outside the old clip.
  g.Restore(unclipped);
  g.FillRectangle(&black, 10, 10, 1, 1);
  g.Flush();
  EXPECT_EQ(At(img, 10, 10), 0u);
}

TEST(GdiplusGraphics, SavedStatesRestoreTransformAndClip) {
  QImage img = White(10, 10);
  Graphics g(&img);
  SolidBrush black(Color(0, 0, 0));
  const GraphicsState outer = g.Save();
  g.TranslateTransform(5, 0);
  // The clip is given in world units while the world is moved by 5, so on the device it covers x 5
  // to 7 and y 0 to 2.
  g.SetClip(RectF(0, 0, 2, 2));
  const GraphicsState inner = g.Save();
  g.ResetClip();
  // Undoes the ResetClip above, while the translation, part of the same saved state, stays at 5.
  g.Restore(inner);
  g.FillRectangle(&black, 0, 0, 10, 10);  // clipped to 5..7, 0..2
  g.Restore(outer);
  g.FillRectangle(&black, 0, 8, 1, 1);  // no transform, no clip
  g.Flush();
  EXPECT_EQ(At(img, 5, 0), 0u);
  EXPECT_EQ(At(img, 6, 1), 0u);
  // Pixels 4 and 7 are the nearest ones outside the clip, left and right; a bound that is off by
  // one would colour one of them.
  EXPECT_EQ(At(img, 7, 0), 0xFFFFFFu);
  EXPECT_EQ(At(img, 4, 0), 0xFFFFFFu);
  EXPECT_EQ(At(img, 0, 8), 0u);
  // Restoring uses a saved state up, so the same token is refused the second time.
  EXPECT_EQ(g.Restore(outer), InvalidParameter);  // already gone
}

TEST(GdiplusGraphics, DrawsOnADeviceContextsBitmap) {
  gditest::Canvas c(8, 8);
  {
    Graphics g(c.dc);
    ASSERT_EQ(g.GetLastStatus(), Ok);
    SolidBrush red(Color(255, 0, 0));
    g.FillRectangle(&red, 2, 2, 3, 3);
  }
  EXPECT_EQ(c.At(3, 3), 0xFF0000u);
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  // A null context leaves no surface to draw on. The object is still constructed, and the failure
  // shows in its status.
  Graphics none(HDC(0));
  EXPECT_EQ(none.GetLastStatus(), WrongState);
}

// A context taken from the graphics draws on its pixels: what the graphics drew before is under
// it, what it draws after lands over it, and a second context is refused while one is out.
TEST(GdiplusGraphics, ALentContextDrawsOnTheGraphicsPixels) {
  enum class Over { kImage, kImageContext, kBitmapContext };
  // Repeats the scenario for the three ways to make a Graphics: on an image, on a context over an
  // image and on a bitmap's context.
  for (Over over : {Over::kImage, Over::kImageContext, Over::kBitmapContext}) {
    SCOPED_TRACE(int(over));
    gditest::Canvas canvas(8, 8);
    QImage image = White(8, 8);
    HDC imageDC = over == Over::kImageContext ? pwgdi::CreateImageDC(&image) : 0;
    // Two of the targets end up in image and one in canvas, so the checks below read through this
    // instead of naming either.
    auto pixel = [&](int x, int y) { return over == Over::kBitmapContext ? canvas.At(x, y) : At(image, x, y); };
    {
      std::unique_ptr<Graphics> g(over == Over::kImage           ? new Graphics(&image)
                                  : over == Over::kImageContext ? new Graphics(imageDC)
                                                                : new Graphics(canvas.dc));
      SolidBrush red(Color(255, 0, 0)), green(Color(0, 255, 0));
      g->FillRectangle(&red, 0, 0, 4, 8);
      HDC dc = g->GetHDC();
      ASSERT_NE(dc, 0u);
      EXPECT_EQ(g->GetHDC(), 0u) << "one at a time";
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      // Right and bottom are exclusive: x 2 to 5, y 0 to 3. It overlaps the red drawn before and
      // the green drawn after, so the order of the three layers can be read from the pixels.
      const RECT r{2, 0, 6, 4};
      FillRect(dc, &r, blue);
      DeleteObject(blue);
      // The context has to be handed back before the Graphics draws again.
      g->ReleaseHDC(dc);
      g->FillRectangle(&green, 5, 0, 3, 2);
    }
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(3, 3), 0x0000FFu);
    EXPECT_EQ(pixel(4, 3), 0x0000FFu);
    // Green over blue, while (5,3) just below the green is still blue: the later fill lands on top
    // and stays within its two rows.
    EXPECT_EQ(pixel(5, 1), 0x00FF00u);
    EXPECT_EQ(pixel(5, 3), 0x0000FFu);
    EXPECT_EQ(pixel(3, 6), 0xFF0000u);
    EXPECT_EQ(pixel(6, 6), 0xFFFFFFu);
    // Done after the inner block, since the Graphics was made on this context and must be gone
    // first.
    if (imageDC) DeleteDC(imageDC);
  }
}

// A graphics made on a context keeps inside the context's clip region (a paint's update area is
// one), also under a clip of its own and after ResetClip.
TEST(GdiplusGraphics, DrawsOnlyInsideItsContextsClipRegion) {
  struct Case {
    const char* name;
    bool imageContext;
    bool ownClip;  // the graphics clips itself to the left half, then resets when false
  } cases[] = {{"bitmap", false, false}, {"bitmap, own clip", false, true}, {"image", true, false},
               {"image, own clip", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gditest::Canvas canvas(8, 8);
    QImage image = White(8, 8);
    const HDC dc = c.imageContext ? pwgdi::CreateImageDC(&image) : canvas.dc;
    ASSERT_NE(dc, HDC(0));
    const HRGN area = CreateRectRgn(2, 2, 6, 6);
    SelectClipRgn(dc, area);
    // The region can go at once because SelectClipRgn works with a copy of it.
    DeleteObject(area);
    {
      Graphics g(dc);
      ASSERT_EQ(g.GetLastStatus(), Ok);
      // With its own clip the result is the overlap of x 0 to 4 with the region's 2 to 6, so 2 to
      // 4 remains. ResetClip removes only the Graphics's own clip; the region of the context still
      // holds.
      if (c.ownClip) g.SetClip(RectF(0, 0, 4, 8));
      else g.ResetClip();
      SolidBrush black(Color(0, 0, 0));
      g.FillRectangle(&black, 0, 0, 8, 8);
    }
    auto at = [&](int x, int y) { return c.imageContext ? At(image, x, y) : canvas.At(x, y); };
    EXPECT_EQ(at(3, 3), 0u);
    // Inside the region but right of the own clip, this is the one pixel whose colour depends on
    // ownClip.
    EXPECT_EQ(at(5, 5), c.ownClip ? 0xFFFFFFu : 0u);
    EXPECT_EQ(at(1, 1), 0xFFFFFFu);
    // The region ends before x 6 and y 6, so this pixel and the next one checked are the first
    // ones outside it.
    EXPECT_EQ(at(6, 3), 0xFFFFFFu);
    EXPECT_EQ(at(3, 6), 0xFFFFFFu);
    if (c.imageContext) DeleteDC(dc);
  }
}

}  // namespace
