// The screen pixels of the box, polygon, Bezier and arc kinds in every way they are drawn, kept as
// digests of the drawn page: a change of road must draw every pixel as before.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "draw/pen_colour.h"
#include "objects/dashed_outline.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kGreen;
using pwtest::kPx;
using pwtest::kRed;
using pwtest::Px;
using pwtest::PxPt;

// How a variant differs from the plain shape (red fill, blue frame 3 pixels wide).
enum Variant : uint32_t {
  // The values are single bits, joined with | in the case tables and taken apart again in Build.
  kPlain = 0,
  kTurned = 1 << 0,      // 30 degrees about the centre
  kShadow = 1 << 1,      // a green copy behind
  kInline = 1 << 2,      // a green outline over
  kDashed = 1 << 3,
  kGradient = 1 << 4,    // red to blue
  kFeedback = 1 << 5,    // dragged: the exclusive-or outline
  // The expected digests of hidden shapes are those of the visible ones (rect, polygon, and the
  // arc with one side left out): a procedure told to draw does so whatever this flag says.
  kHidden = 1 << 6,
  kThick = 1 << 7,       // a frame 11 pixels wide: joins and caps show
  kNoFill = 1 << 8,
  kNoFrame = 1 << 9,
  kBackFill = 1 << 10,   // fill pattern 2
  kClosed = 1 << 11,     // polygons and curves flagged closed
  // Either of the two arc flags opens the wedge altogether: a thick arc without its start side has
  // the same digest as one without both sides.
  kNoStart = 1 << 12,    // arcs without the side from the centre to the start
  kNoEnd = 1 << 13,
  kClipped = 1 << 14,    // curves flagged clipped to their rectangle
  // For the rectangle the digest equals the plain one, so this fill mode draws as an ordinary fill
  // there.
  kPictograph = 1 << 15,
};

enum class Kind { Rect, Oval, RoundRect, Polygon, Bezier, Arc };

// One row of a table: Build turns kind, variant and points into an object, and the digest is what
// the drawn page must give. Rows compared in another way carry 0 as their digest, and box and arc
// rows leave the points empty because Build fixes their geometry.
struct Case {
  const char* name;
  Kind kind;
  uint32_t variant;
  std::vector<LPoint> points;  // polygons (relative to the origin) and curves
  uint64_t digest;
};

// As a polygon this crosses back and forth and ends far from its start, so open and closed frames
// differ by a whole side.
const std::vector<LPoint> kZigzag = {PxPt(40, 30), PxPt(200, 90), PxPt(60, 170), PxPt(220, 260), PxPt(80, 330)};
// The last point repeats the first, so the outline comes back to its start without the closed
// flag.
const std::vector<LPoint> kRing = {PxPt(40, 60), PxPt(40, 300), PxPt(220, 180), PxPt(40, 60)};
// Curve points go in threes, an anchor between its two handles. These six make one arch between
// the anchors (200, 60) and (200, 320), pulled up by the inner handles (30, 60) and (30, 320).
const std::vector<LPoint> kDome = {PxPt(200, 20), PxPt(200, 60), PxPt(30, 60),
                                   PxPt(30, 320), PxPt(200, 320), PxPt(200, 360)};
// Three anchors, two curves: the first bends one way and the second the other.
const std::vector<LPoint> kWave = {PxPt(150, 20),  PxPt(150, 40),  PxPt(30, 40),   PxPt(30, 160),
                                   PxPt(150, 160), PxPt(270, 160), PxPt(270, 300), PxPt(150, 300),
                                   PxPt(150, 330)};
// The wave off the whole pixels.
const std::vector<LPoint> kOddWave = [] {
  std::vector<LPoint> points = kWave;
  // Added in the units of LPoint, of which kPx make a pixel, so the offsets 77 and 131 are not
  // pixels.
  for (LPoint& p : points) p = LPoint{p.v + 77, p.h + 131};
  return points;
}();
// A single anchor has no second one to run a curve to, so the page must stay white.
const std::vector<LPoint> kOneAnchor = {PxPt(100, 50), PxPt(100, 100), PxPt(100, 150)};

// Each test goes the same way: fill the page white, Build an object, set any global the case
// needs, Draw that one object, put the global back and compare Digest with the table. Objects of
// earlier cases stay in the list, which does no harm because Draw is given a single index.
class PathKindsOnScreen : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    InitBezierTables();
  }

  // Adds the shape with its geometry first, then lays the variant's flags and attributes over it,
  // and returns its index in the list. The geometry is fixed per kind except for polygons and
  // curves, which take the case's points. Changing any number here changes the digests of every
  // table that uses the kind.
  int16_t Build(const Case& c) {
    const uint32_t v = c.variant;
    // Leaving out the fill or the frame is done by colour; the width stays, so a shape without a
    // frame still has 3 or 11 as its line width.
    const uint8_t fill = (v & kNoFill) ? kNone : kRed;
    const uint8_t line = (v & kNoFrame) ? kNone : kBlue;
    const int width = (v & kThick) ? 11 : 3;
    int16_t i = -1;
    switch (c.kind) {
      case Kind::Rect:
        i = AddShape(kKindRect, RectObjectProc, Px(60, 80, 200, 300), fill, line, width);
        break;
      case Kind::Oval:
        i = AddShape(kKindOval, OvalObjectProc, Px(60, 80, 200, 300), fill, line, width);
        break;
      case Kind::RoundRect:
        i = AddShape(kKindRoundRect, RoundRectObjectProc, Px(60, 80, 200, 300), fill, line, width);
        AttributesOf(i)->cornerSize = int16_t(40 * kPx);
        break;
      case Kind::Polygon:
        i = AddShape(kKindPolygon, PolygonObjectProc, {}, fill, line, width);
        // An empty case keeps the polygon without any points, to see that the procedure and the
        // bounds cope with that.
        if (!c.points.empty()) SetPoints(i, c.points);
        // The points are relative to this origin, so (40, 30) of the zigzag lands at (50, 50). It
        // has to be set before the bounds are worked out from the points.
        At(i)->origin = PxPt(10, 20);
        UpdateLPointHandleBounds(list_, i);
        break;
      case Kind::Bezier:
        i = AddShape(kKindBezier, BezierObjectProc, {}, fill, line, width);
        // The object is added with an empty rectangle; its bounds come from the points, so they
        // must be there before the next call.
        SetPoints(i, c.points);
        ComputeBezierBounds(port_, list_, i);
        break;
      case Kind::Arc:
        i = AddShape(kKindArc, ArcObjectProc, LRect{}, fill, line, width);
        SetArcGeometry(At(i), PxPt(150, 200), 120 * kPx, 80 * kPx, 23040 / 2, 23040 * 3);
        // The wedge is also added with an empty rectangle, and its bounds follow from the geometry
        // set just before.
        ComputeArcBoundsOf(At(i));
        break;
    }
    ObjectRecord* r = At(i);
    ObjectAttributes* a = AttributesOf(i);
    // The flags are added to those AddShape gave the record, not put in their place.
    if (v & kClosed) r->flags |= kObjPolygonClosed;
    if (v & kNoStart) r->flags |= kObjArcNoStart;
    if (v & kNoEnd) r->flags |= kObjArcNoEnd;
    if (v & kClipped) r->flags |= kObjBezierClipped;
    if (v & kHidden) r->flags |= kObjHidden;
    if (v & kFeedback) r->flags |= kObjFeedbackFlag;
    if (v & kTurned) r->rotation = 130;
    if (v & kDashed) a->lineStyle = 4;
    if (v & kGradient) {
      a->fillMode = 0x81;
      a->fillBackColor = kBlue;
    }
    // Comes after the gradient and writes the same background colour, so with both bits set green
    // would win over blue while the gradient's fill mode stayed.
    if (v & kBackFill) {
      a->fillPattern = 2;
      a->fillBackColor = kGreen;
    }
    if (v & kPictograph) a->fillMode = 55;
    // A shadow and an inline share one set of fields, so a shape has one or the other: with both
    // bits set shadowOn is 1 and the shape gets the shadow. The colour is green and the offset 9
    // in either case.
    if (v & (kShadow | kInline)) {
      a->shadowOn = (v & kShadow) ? 1 : 2;
      a->shadowPattern = 3;
      a->shadowColor = kGreen;
      a->shadowDx = a->shadowDy = 9;
    }
    return i;
  }

  // Hashes the page byte by byte, row after row, with an exclusive-or and a multiplication that
  // wraps at 64 bits, in the manner of FNV-1a. The order counts, so a shape moved by one pixel
  // gives another digest. Four bytes are taken for each pixel, which needs a 32-bit image; any
  // padding after the width is left out.
  uint64_t Digest() const {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image_.height(); ++y) {
      const uchar* line = image_.constScanLine(y);
      for (int x = 0; x < image_.width() * 4; ++x) h = (h ^ line[x]) * 1099511628211ull;
    }
    return h;
  }
};

// Every variant drawn alone on a white page, its digest as the page was drawn before.
TEST_F(PathKindsOnScreen, EveryVariantDrawsThePixelsItDrewBefore) {
  // Some rows share a digest on purpose. The empty polygon, the polygon of one point and the curve
  // of one anchor all give 0x87e463aaa6e5c283, the page left white, even with a thick frame or an
  // inline asked for.
  const Case cases[] = {
      {"rect", Kind::Rect, kPlain, {}, 0x1899ddadd18049ab},
      {"rect turned", Kind::Rect, kTurned, {}, 0xca419f3d6050b4a9},
      {"rect shadow", Kind::Rect, kShadow, {}, 0xcb69b1ef0838e0ff},
      {"rect inline", Kind::Rect, kInline | kTurned, {}, 0x204c84efd4ce995a},
      {"rect dashed", Kind::Rect, kDashed | kThick, {}, 0x7ab7f0a3c1cb43bb},
      {"rect gradient", Kind::Rect, kGradient, {}, 0xaf71a3b6271c51db},
      {"rect back fill", Kind::Rect, kBackFill, {}, 0x56bd3f16f9aebd93},
      {"rect frame only", Kind::Rect, kNoFill | kThick, {}, 0xa21274ba6f35ed83},
      {"rect fill only", Kind::Rect, kNoFrame | kTurned, {}, 0xc89a6a0ceaab3651},
      {"rect feedback", Kind::Rect, kFeedback | kTurned, {}, 0x9c440bb6b5105663},
      {"rect hidden", Kind::Rect, kHidden, {}, 0x1899ddadd18049ab},
      {"rect pictograph", Kind::Rect, kPictograph, {}, 0x1899ddadd18049ab},
      {"oval", Kind::Oval, kPlain, {}, 0x18cfea7edf36fee3},
      {"oval turned thick", Kind::Oval, kTurned | kThick, {}, 0xeac2f40e12311737},
      {"oval shadow", Kind::Oval, kShadow | kDashed, {}, 0x655d24a3d3a180a4},
      {"oval gradient", Kind::Oval, kGradient | kInline, {}, 0x2c215fdc99a41b0e},
      {"oval feedback", Kind::Oval, kFeedback, {}, 0x4500b4d5555f64a3},
      {"oval back fill", Kind::Oval, kBackFill, {}, 0x927e26db567c5f9b},
      {"round", Kind::RoundRect, kPlain, {}, 0x41dd876b96851045},
      {"round turned", Kind::RoundRect, kTurned | kThick, {}, 0x42bbc4acefbed2e1},
      {"round shadow dashed", Kind::RoundRect, kShadow | kDashed, {}, 0xda7586860469054b},
      {"round gradient", Kind::RoundRect, kGradient, {}, 0x9d72d03d2b3bd116},
      {"round feedback", Kind::RoundRect, kFeedback | kTurned, {}, 0x969c8ac4d522270b},
      {"round back fill", Kind::RoundRect, kBackFill | kInline, {}, 0xe52e02311184579f},
      {"polygon open", Kind::Polygon, kPlain, kZigzag, 0xab07bf3dc5af42c3},
      {"polygon closed", Kind::Polygon, kClosed, kZigzag, 0xa6d73f36c8eb2379},
      {"polygon self-closing", Kind::Polygon, kThick, kRing, 0x51020e4a126edae9},
      {"polygon thick open", Kind::Polygon, kThick, kZigzag, 0x52d63a4a0acb60e0},
      {"polygon thick closed", Kind::Polygon, kThick | kClosed, kZigzag, 0xae0b5725f48c42af},
      {"polygon thick frame only", Kind::Polygon, kThick | kNoFill, kZigzag, 0x284b47b457e00b6b},
      {"polygon turned", Kind::Polygon, kTurned | kClosed, kZigzag, 0xfd62aa945ac3846d},
      {"polygon shadow", Kind::Polygon, kShadow, kZigzag, 0x35db03d8e8968611},
      {"polygon inline", Kind::Polygon, kInline | kClosed, kZigzag, 0x2b08c76548f2aae5},
      {"polygon dashed", Kind::Polygon, kDashed | kThick, kZigzag, 0x3b9a33dd0f002785},
      {"polygon gradient", Kind::Polygon, kGradient | kClosed, kZigzag, 0xa13be0fdf52ccb82},
      {"polygon back fill", Kind::Polygon, kBackFill | kThick, kZigzag, 0xe1f736cbe14421d8},
      {"polygon feedback", Kind::Polygon, kFeedback | kTurned, kZigzag, 0x6325b72ec3fe8f7b},
      {"polygon hidden", Kind::Polygon, kHidden, kZigzag, 0xab07bf3dc5af42c3},
      {"polygon empty", Kind::Polygon, kInline, {}, 0x87e463aaa6e5c283},
      {"polygon one point", Kind::Polygon, kThick, {PxPt(100, 100)}, 0x87e463aaa6e5c283},
      {"bezier open", Kind::Bezier, kPlain, kDome, 0x36ef698382ae627b},
      {"bezier closed", Kind::Bezier, kClosed | kThick, kDome, 0x05e7e8c37a57baa9},
      {"bezier wave", Kind::Bezier, kThick | kNoFill, kWave, 0xd2cb8ebcc0208abd},
      {"bezier turned", Kind::Bezier, kTurned, kWave, 0x5069bf5dbd076303},
      {"bezier clipped", Kind::Bezier, kClipped | kThick | kTurned, kWave, 0xe4509377d6ff43ab},
      {"bezier shadow", Kind::Bezier, kShadow, kDome, 0xd571ae002135883a},
      {"bezier inline", Kind::Bezier, kInline | kClosed, kDome, 0x640ca035753b1963},
      {"bezier dashed", Kind::Bezier, kDashed | kThick, kWave, 0x5580c727db8961cf},
      {"bezier gradient", Kind::Bezier, kGradient, kDome, 0x6ed4d11fe917f301},
      {"bezier back fill", Kind::Bezier, kBackFill, kDome, 0xeb5021f843b2662f},
      {"bezier feedback", Kind::Bezier, kFeedback | kTurned, kWave, 0xabf4c696ed421f0b},
      {"bezier one anchor", Kind::Bezier, kInline, kOneAnchor, 0x87e463aaa6e5c283},
      {"arc wedge", Kind::Arc, kPlain, {}, 0x5cd6f8ef00223b29},
      {"arc no start", Kind::Arc, kNoStart | kThick, {}, 0xbbebf13699e3045b},
      {"arc no end", Kind::Arc, kNoEnd, {}, 0x6748462902ebc683},
      {"arc no sides", Kind::Arc, kNoStart | kNoEnd | kThick, {}, 0xbbebf13699e3045b},
      {"arc turned", Kind::Arc, kTurned | kThick, {}, 0x3c0b9f30ca9b4289},
      {"arc turned open", Kind::Arc, kTurned | kNoStart, {}, 0x32fbfa50aaa95c8f},
      {"arc shadow", Kind::Arc, kShadow, {}, 0x39c474130e5161a6},
      {"arc inline", Kind::Arc, kInline | kNoEnd, {}, 0x73120edc9a78077d},
      {"arc dashed", Kind::Arc, kDashed | kThick, {}, 0x32fbd3e59af7c2df},
      {"arc gradient", Kind::Arc, kGradient, {}, 0xd44506a72aa2e545},
      {"arc back fill", Kind::Arc, kBackFill, {}, 0x71c978ee39240ba5},
      {"arc feedback", Kind::Arc, kFeedback | kTurned, {}, 0xfa65484cf330d83e},
      {"arc hidden", Kind::Arc, kHidden | kNoStart, {}, 0x6748462902ebc683},
  };
  std::string table;
  for (const Case& c : cases) {
    // The digest covers the whole page, so nothing of the case before may be left on it.
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    Draw(i);
    const uint64_t got = Digest();
    pwtest::ExpectDigest(table, c.name, got, c.digest);
  }
  // The digests drawn now, to read what changed.
  if (HasFailure()) std::printf("%s", table.c_str());
}

// Dragged with their shadows, drawn where the page's drawing origin is moved (the offscreen bands
// of the canvas) and while a metafile is recorded: the same pixels as before.
TEST_F(PathKindsOnScreen, DraggedWithShadowsAndFromAMovedOriginAsBefore) {
  // The inner braces of a row fill the Case, the last pair the drawing origin, down first and then
  // across.
  struct Moved : Case {
    Point origin;
  };
  // A dragged oval, polygon or arc with an inline ends as the white page, which is what an
  // exclusive-or outline drawn twice over itself leaves; the dragged curve with an inline does
  // not. The polygon gives one digest moved and recorded, so recording alone changes none of its
  // pixels.
  const Moved cases[] = {
      {{"rect dragged shadow", Kind::Rect, kFeedback | kShadow, {}, 0x0de8d5794d9ab883}, {0, 0}},
      {{"oval dragged inline", Kind::Oval, kFeedback | kInline, {}, 0x87e463aaa6e5c283}, {0, 0}},
      {{"polygon dragged inline", Kind::Polygon, kFeedback | kInline | kClosed, kZigzag, 0x87e463aaa6e5c283}, {0, 0}},
      {{"polygon dragged shadow", Kind::Polygon, kFeedback | kShadow, kZigzag, 0x4240295eb48c9793}, {0, 0}},
      {{"bezier dragged inline", Kind::Bezier, kFeedback | kInline, kDome, 0x3e35adb1abd72b4b}, {0, 0}},
      {{"bezier dragged shadow", Kind::Bezier, kFeedback | kShadow | kTurned, kWave, 0x5c19862335a75b73}, {0, 0}},
      {{"arc dragged inline", Kind::Arc, kFeedback | kInline | kNoStart, {}, 0x87e463aaa6e5c283}, {0, 0}},
      {{"rect moved", Kind::Rect, kTurned | kGradient, {}, 0x0a0248f34ef219e4}, {-23, 17}},
      {{"round moved", Kind::RoundRect, kTurned | kShadow, {}, 0xa9c1125125615437}, {-23, 17}},
      {{"polygon moved", Kind::Polygon, kTurned | kThick, kZigzag, 0xbef9a59214e9eed9}, {-23, 17}},
      {{"bezier moved", Kind::Bezier, kTurned | kClipped | kGradient, kWave, 0x4ad1a575381ed186}, {-23, 17}},
      {{"arc moved", Kind::Arc, kTurned | kInline | kGradient, {}, 0x3a0ff7bccae5293e}, {-23, 17}},
      {{"arc moved dragged", Kind::Arc, kTurned | kFeedback, {}, 0xfca646f88658a276}, {-23, 17}},
      {{"bezier recorded", Kind::Bezier, kTurned | kGradient, kOddWave, 0x78977fdfad0203d0}, {-23, 17}},
      {{"polygon recorded", Kind::Polygon, kTurned | kThick, kZigzag, 0xbef9a59214e9eed9}, {-23, 17}},
      {{"rect recorded", Kind::Rect, kTurned | kDashed, {}, 0x9b7b122ee68b7746}, {-23, 17}},
  };
  std::string table;
  for (const Moved& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    // Set only after Build, so the object's geometry is made at origin 0, and put back before the
    // next case builds.
    gDrawingOrigin = c.origin;
    // The case's name decides this: a row renamed without the word "recorded" would be drawn
    // without the recording flag.
    gRecordingMetafile = std::strstr(c.name, "recorded") ? 1 : 0;
    Draw(i);
    gRecordingMetafile = 0;
    gDrawingOrigin = Point{0, 0};
    const uint64_t got = Digest();
    pwtest::ExpectDigest(table, c.name, got, c.digest);
  }
  if (HasFailure()) std::printf("%s", table.c_str());
}

// The outline of a dragged, turned shape drawn from a moved drawing origin is the same outline
// moved with it: the shape is turned about its centre where it is drawn.
TEST_F(PathKindsOnScreen, ADraggedTurnedOutlineMovesWithTheDrawingOrigin) {
  // The digests are 0 because nothing here compares them: each shape is checked against its own
  // drawing at origin 0.
  const Case cases[] = {
      {"rect", Kind::Rect, kFeedback | kTurned, {}, 0},
      {"round", Kind::RoundRect, kFeedback | kTurned, {}, 0},
      {"polygon", Kind::Polygon, kFeedback | kTurned, kZigzag, 0},
      {"bezier", Kind::Bezier, kFeedback | kTurned, kWave, 0},
      {"arc", Kind::Arc, kFeedback | kTurned, {}, 0},
  };
  // The outline moves with the origin, 20 pixels down and 16 to the left: a pixel at column 200,
  // row 100 is looked for at column 184, row 120.
  constexpr int kDown = 20, kAcross = -16;
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    Draw(i);
    // A deep copy, since the page itself is wiped and drawn on again next.
    const QImage atZero = image_.copy();
    image_.fill(Qt::white);
    gDrawingOrigin = Point{kDown, kAcross};
    Draw(i);
    gDrawingOrigin = Point{0, 0};
    // Without this, two pages left white would pass the checks below, having no pixel to go
    // astray.
    ASSERT_NE(atZero, image_) << c.name << ": the origin moves the outline";
    // Curves are flattened where they are drawn: a pixel of one outline may lie one from the other's.
    const auto strays = [&](const QImage& from, const QImage& to, int dx, int dy) {
      int n = 0;
      // The border of 30 pixels keeps every look-up inside the image: the farthest goes 20 for the
      // move and 1 for the neighbour.
      for (int y = 30; y < from.height() - 30; ++y)
        for (int x = 30; x < from.width() - 30; ++x) {
          if (from.pixel(x, y) == qRgb(255, 255, 255)) continue;
          bool near = false;
          // Looks at the nine pixels around the expected place and stops at the first that is not
          // white.
          for (int v = -1; v <= 1 && !near; ++v)
            for (int h = -1; h <= 1 && !near; ++h) near = to.pixel(x + dx + h, y + dy + v) != qRgb(255, 255, 255);
          n += !near;
        }
      return n;
    };
    // Both ways are needed: the first finds pixels the moved outline has too many, the second
    // pixels it has lost.
    EXPECT_EQ(strays(image_, atZero, -kAcross, -kDown), 0) << c.name;
    EXPECT_EQ(strays(atZero, image_, kAcross, kDown), 0) << c.name;
  }
}

// With the GDI+ road on but no graphics to draw with, a dragged box is still its exclusive-or
// outline, and an undragged one is not drawn.
TEST_F(PathKindsOnScreen, WithoutGraphicsADraggedBoxIsStillItsOutline) {
  // These are the digests of the same three rows in the table of every variant, so a dragged box
  // must look the same with graphics and without.
  const Case cases[] = {
      {"rect feedback", Kind::Rect, kFeedback | kTurned, {}, 0x9c440bb6b5105663},
      {"round feedback", Kind::RoundRect, kFeedback | kTurned, {}, 0x969c8ac4d522270b},
      {"oval feedback", Kind::Oval, kFeedback, {}, 0x4500b4d5555f64a3},
  };
  pwgdiplus::Graphics* const kept = gCurrentGraphics;
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    // Taken away just for the draw and given back at once, so building the next object and the end
    // of the test find the graphics in place.
    gCurrentGraphics = nullptr;
    EXPECT_EQ(Draw(i), 1) << c.name;
    gCurrentGraphics = kept;
    EXPECT_EQ(Digest(), c.digest) << c.name;
    Case plain = c;
    // Only the dragging is taken off; the turned boxes stay turned.
    plain.variant &= ~kFeedback;
    image_.fill(Qt::white);
    const int16_t j = Build(plain);
    gCurrentGraphics = nullptr;
    // The answer 0 tells the caller that nothing was drawn, where the dragged box answered 1.
    EXPECT_EQ(Draw(j), 0) << c.name << " undragged";
    gCurrentGraphics = kept;
    // Column 150, row 100 lies 50 pixels from the centre (190, 130) of a box 220 by 140, so it is
    // inside each of the three shapes at any angle and would be red if the fill had been drawn.
    EXPECT_EQ(image_.pixel(150, 100), qRgb(255, 255, 255)) << c.name << " undragged";
  }
}

// An arc asked for its outline alone (message 131) draws it in exclusive-or as before: the wedge's
// outline however many sides it keeps, turned, from a moved origin; twice takes it away.
TEST_F(PathKindsOnScreen, AnArcsOwnOutlineMessageDrawsTheOutlineAsBefore) {
  struct OutlineCase : Case {
    Point origin;
  };
  // Wedge, open and shadowed share a digest: the outline ignores the line width, the sides left
  // out and the shadow. The turned rows have the digests of the arc dragged at the same turn and
  // origin, so the message and the dragging draw the same line.
  const OutlineCase cases[] = {
      {{"wedge", Kind::Arc, kPlain, {}, 0xf7412e8b3ce016b3}, {0, 0}},
      {{"open", Kind::Arc, kNoStart | kNoEnd | kThick, {}, 0xf7412e8b3ce016b3}, {0, 0}},
      {{"turned", Kind::Arc, kTurned, {}, 0xfa65484cf330d83e}, {0, 0}},
      {{"turned moved", Kind::Arc, kTurned | kNoEnd, {}, 0xfca646f88658a276}, {-23, 17}},
      {{"shadowed", Kind::Arc, kShadow | kInline, {}, 0xf7412e8b3ce016b3}, {0, 0}},
  };
  std::string table;
  for (const OutlineCase& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    gDrawingOrigin = c.origin;
    // The message is given a record and not an index; with a copy, the one in the list stays as
    // Build made it.
    ObjectRecord copy = *At(i);
    EXPECT_EQ(ArcObjectProc(kObjMsgXorOutline, port_, &copy), 1) << c.name;
    const uint64_t got = Digest();
    // Exclusive-or over the same pixels brings back what was there. The digest is taken before
    // this second call and the page compared with a white one after it, so the origin must be the
    // same for both.
    EXPECT_EQ(ArcObjectProc(kObjMsgXorOutline, port_, &copy), 1) << c.name;
    gDrawingOrigin = Point{0, 0};
    EXPECT_EQ(image_, [&] {
      QImage white(image_.size(), image_.format());
      white.fill(Qt::white);
      return white;
    }()) << c.name << ": drawn twice, the outline is gone";
    pwtest::ExpectDigest(table, c.name, got, c.digest);
  }
  if (HasFailure()) std::printf("%s", table.c_str());
  // With no record to draw, the message answers 0.
  EXPECT_EQ(ArcObjectProc(kObjMsgXorOutline, port_, nullptr), 0);
}

// A chart's frame that the rectangles limited to it are cut to.
bool FrameOfTheChart(GrafPtr, int16_t chartId, LRect* out) {
  // For any other chart the answer is false and out is left alone, so the caller has no frame to
  // cut to. The frame for chart 7 lies inside the box of 60,80,200,300 on all four sides, so a
  // limited box loses something at every edge.
  if (chartId != 7) return false;
  *out = Px(100, 120, 180, 260);
  return true;
}

// Without GDI+ rectangles and rounded rectangles are drawn with the QuickDraw pen into the current
// port's own pixels, their dashed frames into the page's (an oval is not drawn at all): the digest
// of both, per case, as the pen drew them before.
TEST_F(PathKindsOnScreen, WithoutGdipTheQuickDrawPenDrawsTheBoxesAsBefore) {
  // Adds what the record needs beyond Build, together with the state of the globals for the draw.
  // The flags are laid over those that Build sets from the variant.
  struct QuickCase : Case {
    uint32_t flags;      // the record's own
    int16_t elementId;
    bool recorded;       // while a metafile is recorded
    Point origin;
  };
  constexpr uint32_t kLimited = kObjLimitedToChartFrame, kPainted = kObjPaintedInFeedback;
  // Equal digests carry the meaning here. The four dragged rectangles are alike, so dashes, a
  // missing fill, the element id and the painted flag do not change the outline. The dashed
  // rectangle while recording equals the one with a fill only, so its frame is not drawn. A
  // pictograph fill equals the plain one for both kinds of box.
  const QuickCase cases[] = {
      {{"rect", Kind::Rect, kPlain, {}, 0x560704a07163c498}, 0, 0, false, {0, 0}},
      {{"rect thick", Kind::Rect, kThick, {}, 0x9358e7ed122114d8}, 0, 0, false, {0, 0}},
      {{"rect dashed", Kind::Rect, kDashed | kThick, {}, 0xd36d5f7eee690240}, 0, 0, false, {0, 0}},
      {{"rect dashed thin", Kind::Rect, kDashed, {}, 0x108017d22191be40}, 0, 0, false, {0, 0}},
      {{"rect gradient", Kind::Rect, kGradient, {}, 0x74ceab23dfcd624d}, 0, 0, false, {0, 0}},
      {{"rect back fill", Kind::Rect, kBackFill, {}, 0x48808623864fd283}, 0, 0, false, {0, 0}},
      {{"rect pictograph", Kind::Rect, kPictograph, {}, 0x560704a07163c498}, 0, 0, false, {0, 0}},
      {{"rect frame only", Kind::Rect, kNoFill | kThick, {}, 0x06f37fd472286dd8}, 0, 0, false, {0, 0}},
      {{"rect fill only", Kind::Rect, kNoFrame, {}, 0x6a46c76578ada140}, 0, 0, false, {0, 0}},
      {{"rect shadow", Kind::Rect, kShadow, {}, 0x165f1ab630ff1714}, 0, 0, false, {0, 0}},
      {{"rect inline", Kind::Rect, kInline | kThick, {}, 0x5d5bee1ed0d2ccd8}, 0, 0, false, {0, 0}},
      {{"rect dragged", Kind::Rect, kFeedback | kDashed, {}, 0xe72d0b1b84baae03}, 0, 0, false, {0, 0}},
      {{"rect dragged unfilled -11", Kind::Rect, kFeedback | kNoFill, {}, 0xe72d0b1b84baae03}, 0, -11, false, {0, 0}},
      {{"rect dragged placeholder", Kind::Rect, kFeedback | kNoFill, {}, 0xe72d0b1b84baae03}, 0, 41, false, {0, 0}},
      {{"rect dragged painted", Kind::Rect, kFeedback | kNoFill, {}, 0xe72d0b1b84baae03}, kPainted, 0, false, {0, 0}},
      {{"rect limited", Kind::Rect, kThick, {}, 0xd817739cc91c3c18}, kLimited, 0, false, {0, 0}},
      {{"rect limited elsewhere", Kind::Rect, kPlain, {}, 0x560704a07163c498}, kLimited, 0, false, {0, 0}},
      {{"rect recorded", Kind::Rect, kDashed | kThick, {}, 0x6a46c76578ada140}, 0, 0, true, {0, 0}},
      {{"rect moved", Kind::Rect, kThick | kShadow, {}, 0x1377a78ed9ea07e4}, 0, 0, false, {-23, 17}},
      {{"round", Kind::RoundRect, kPlain, {}, 0x4e4af11fcb4190e8}, 0, 0, false, {0, 0}},
      {{"round thick", Kind::RoundRect, kThick, {}, 0x920526ed258816e0}, 0, 0, false, {0, 0}},
      {{"round dashed", Kind::RoundRect, kDashed | kThick, {}, 0x641705c8a1f00e40}, 0, 0, false, {0, 0}},
      {{"round gradient", Kind::RoundRect, kGradient | kNoFrame, {}, 0xbb939e30a13e2c6c}, 0, 0, false, {0, 0}},
      {{"round pictograph", Kind::RoundRect, kPictograph, {}, 0x4e4af11fcb4190e8}, 0, 0, false, {0, 0}},
      {{"round shadow", Kind::RoundRect, kShadow | kBackFill, {}, 0x9a1583a733571717}, 0, 0, false, {0, 0}},
      {{"round inline", Kind::RoundRect, kInline, {}, 0x1d5ccac6b74bd8e8}, 0, 0, false, {0, 0}},
      {{"round dragged painted", Kind::RoundRect, kFeedback, {}, 0x55f359deca5d41c3}, kPainted, 0, false, {0, 0}},
      {{"round recorded", Kind::RoundRect, kThick, {}, 0xd0e4cd7de8840230}, 0, 0, true, {0, 0}},
      {{"round moved", Kind::RoundRect, kGradient, {}, 0x666d7831766162f5}, 0, 0, false, {-23, 17}},
      {{"oval", Kind::Oval, kShadow | kThick, {}, 0x69e34ca9427a4d40}, 0, 0, false, {0, 0}},
  };
  // The pen's patterns and dashes, as a document's start loads them, and its colours from the
  // page's document.
  LoadPatternTable();
  // The dashed rows depend on this table, so the test stops here if it does not load.
  ASSERT_TRUE(LoadDashTable());
  const GrafPtr keptCanvasPort = SetCurrentCanvasPort(port_);
  // A copy of the services with one entry replaced: the others go on working, and the untouched
  // set is put back at the end.
  ObjectUndoServices services = GetObjectUndoServices();
  const ObjectUndoServices kept = services;
  services.getChartFrame = FrameOfTheChart;
  SetObjectUndoServices(services);
  GWorldPtr world = nullptr;
  const Rect area{0, 0, 300, 400};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  // From here the pen draws into the world, while the dashed frames still go to the page's own
  // port; that is why both are wiped and digested for each case.
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  // Returns the state before, so the end of the test restores what it found and does not assume it
  // was on.
  const bool keptSwitch = SetGdipSwitch(false);
  std::string table;
  for (const QuickCase& c : cases) {
    image_.fill(Qt::white);
    // Erased white whatever colours the case before left.
    ResetForeBackColors();
    pwml_EraseRect(&area);
    const int16_t i = Build(c);
    At(i)->flags |= c.flags;
    At(i)->elementId = c.elementId;
    // Chart 8 has no frame in FrameOfTheChart, so the row "rect limited elsewhere" is drawn whole
    // and has the digest of the plain rectangle, while "rect limited" is cut to the frame of chart
    // 7.
    At(i)->chartId = std::strstr(c.name, "elsewhere") ? 8 : 7;
    gDrawingOrigin = c.origin;
    gRecordingMetafile = c.recorded ? 1 : 0;
    // The answer is 1 for the oval too, although none of it is drawn.
    EXPECT_EQ(Draw(i), 1) << c.name;
    gRecordingMetafile = 0;
    gDrawingOrigin = Point{0, 0};
    // A dashed frame is painted in the drawing's own port: its page's pixels count too.
    const uint64_t h = pwtest::PortPixelsDigest(dc, 400, 300) ^ Digest();
    pwtest::ExpectDigest(table, c.name, h, c.digest);
  }
  if (HasFailure()) std::printf("%s", table.c_str());
  SetGdipSwitch(keptSwitch);
  SetObjectUndoServices(kept);
  SetCurrentCanvasPort(keptCanvasPort);
  // The world is still the current port at this point, so the page's port has to take over before
  // the world is disposed.
  pwml_MacSetPort(port_);
  pwml_DisposeGWorld(world);
}

}  // namespace
