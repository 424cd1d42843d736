/*
 * Builds object records byte by byte and checks the colours, brushes, pens, paths and pixels made
 * from them. Colours come from a table passed in, or are found from the current port by way of its
 * window record and document, so the fixture links those together before each test. The makers
 * also read two globals, the colour index override and the blend record, which have to be put back
 * between tests. The later tests paint into a QImage and check its pixels.
 */
#include "objects/gdiplus_objects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/blend_record.h"
#include "objects/dashed_outline.h"
#include "draw/draw_overrides.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "platform/bytes.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using namespace pwdraw;
using namespace pwgdiplus;
using qdtest::AsGraf;

// The tests refer to these by index, and the order of the entries matters: index 1 is the one an
// override replaces, and here it is black.
constexpr RGBColor kColors[] = {
    {0xFFFF, 0xFFFF, 0xFFFF},  // 0 white
    {0, 0, 0},                 // 1 black
    {0xFFFF, 0, 0},            // 2 red
    {0, 0xFFFF, 0},            // 3 green
    {0, 0, 0xFFFF},            // 4 blue
    {0x8000, 0x4000, 0x2000},  // 5
    {0x1234, 0x5678, 0x9ABC},  // 6
};
constexpr ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
               kBlue = 0xFF0000FF;
// Expected brush kinds are kept as integers, so that "no brush" needs no value outside BrushType.
constexpr int kNoBrush = -1;

CTabHandle NewTable(const RGBColor* colors, int count) {
  // A colour table is an 8-byte header followed by 8 bytes for each entry, and ctSize holds the
  // last index and not the count: seven colours take 64 bytes and store 6. The caller disposes the
  // handle.
  auto t = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(8 + 8 * count));
  (*t)->ctSize = int16_t(count - 1);
  for (int i = 0; i < count; ++i) (*t)->ctTable[i] = ColorSpec{int16_t(i), colors[i]};
  return t;
}

// An object record whose attribute block is written byte by byte.
struct Object {
  ObjectRecord r{};
  // The default object is a plain rectangle: solid patterns for fill and line in bytes 0 and 1,
  // red fill, black line, green fill back, blue line back, and a line one point wide. Tests change
  // only the bytes they are about.
  Object() {
    r.kind = kKindRect;
    set(0, 3).set(1, 3).set(2, 2).set(3, 1).set(4, 3).set(5, 4).width(256);
  }
  // Returns the object so that calls can be chained. The index has to lie inside the attribute
  // block.
  Object& set(int at, uint8_t v) {
    r.attributes[at] = v;
    return *this;
  }
  // Width in 1/256 points, so 512 is two points, stored low byte first in bytes 6 and 7.
  Object& width(int16_t w) {
    pwbytes::PutU16LE(r.attributes + 6, uint16_t(w));
    return *this;
  }
  // Takes whole points in the order top, left, bottom, right and stores them in 1/256 points.
  Object& bounds(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    r.bounds = LRect{top * 256, left * 256, bottom * 256, right * 256};
    return *this;
  }
};

ARGB ColorOf(const Color* c) { return c ? c->GetValue() : 0; }

// A 32-bit world current, with a window record whose document holds the colours above.
class GdipObjects : public qdtest::QuickDrawTest {
 protected:
  // At 72 dpi and zoom 1:1 one point is one pixel, so the coordinates in the tests can be read
  // directly as pixels. A test that needs another scale changes the zoom.
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    SetScreenDpiX(72);
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
    pwml_MacSetPort(AsGraf(world_));
    table_ = NewTable(kColors, int(std::size(kColors)));
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    // First link of the chain the colour lookup follows: the port leads to the window record, that
    // to the document, and the document to this table.
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(*reinterpret_cast<Handle>(&table_));
    window_ = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecordOf(window_)->zoomNumerator = 1;
    WindowRecordOf(window_)->zoomDenominator = 1;
    WindowRecordOf(window_)->docRecord = pwbytes::ToSlot(doc_);
    SetPortWindowRecord(AsGraf(world_), window_);
    gColorIndexOverride = -1;
    gBlendRecord = BlendRecord{};
  }
  // A test stopped by a failed ASSERT skips its own clean-up, so the globals, the picture renderer
  // and the current graphics are reset here as well.
  void TearDown() override {
    SetPictoFillProc(nullptr);
    ResetCurrentGraphics();
    gColorIndexOverride = -1;
    gBlendRecord = BlendRecord{};
    SetCurrentDocRecord(nullptr);
    // The port has to lose its window record, and stop being the current port, before the world
    // behind it is disposed.
    SetPortWindowRecord(AsGraf(world_), nullptr);
    pwml_MacSetPort(nullptr);
    pwml_DisposeGWorld(world_);
    // Window, document and table refer to each other only through slots, so each handle is
    // disposed on its own.
    pwml_DisposeHandle(window_);
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(reinterpret_cast<Handle>(table_));
    SetScreenDpiX(0);
    ResetDrawingGlobals();
    QuickDrawTest::TearDown();
  }
  GrafPtr port() const { return AsGraf(world_); }
  // Zoom is the fraction n / d: 2 and 1 turn five points into ten pixels.
  void setZoom(int16_t n, int16_t d) {
    WindowRecordOf(window_)->zoomNumerator = n;
    WindowRecordOf(window_)->zoomDenominator = d;
  }

  GWorldPtr world_ = nullptr;
  CTabHandle table_ = nullptr;
  Handle doc_ = nullptr;
  Handle window_ = nullptr;
};

TEST_F(GdipObjects, ColoursReadTheirBytesWithAlphaOverrideAndBlend) {
  struct Case {
    const char* what;
    // The attribute byte to change, or -1 to keep the default object.
    int at;
    uint8_t value;
    int16_t override_;
    Color* (*make)(CTabHandle, const ObjectRecord*, int);
    int alternate;
    ARGB expected;
  } cases[] = {
      {"fill colour, byte 2", -1, 0, -1, NewFillGdipColor, 0, kRed},
      {"fill back colour, byte 4", -1, 0, -1, NewFillBackGdipColor, 0, kGreen},
      {"line colour, byte 3", -1, 0, -1, NewLineGdipColor, 0, kBlack},
      {"line back colour, byte 5", -1, 0, -1, NewLineBackGdipColor, 0, kBlue},
      {"transparency 25, byte 15", 15, 25, -1, NewFillGdipColor, 0, 0xBFFF0000},
      {"transparency 100", 15, 100, -1, NewLineBackGdipColor, 0, 0x000000FF},
      {"override takes index 1 only", -1, 0, 2, NewLineGdipColor, 0, kRed},
      {"override leaves other indices", -1, 0, 3, NewFillGdipColor, 0, kRed},
      {"alternate fill: byte 10 opaque", 10, 4, -1, NewFillGdipColor, 1, kBlue},
      {"alternate fill ignores transparency", 15, 50, -1, NewFillBackGdipColor, 1, kWhite},
      {"alternate line: byte 5 opaque", 15, 50, -1, NewLineGdipColor, 1, kBlue},
  };
  for (const Case& c : cases) {
    Object o;
    // Byte 25 is the alternate fill's back colour. White differs from the ordinary green one, so a
    // mix-up shows.
    o.set(25, 0);  // the alternate back colour: white
    if (c.at >= 0) o.set(c.at, c.value);
    gColorIndexOverride = c.override_;
    // Transparency 100 still makes a colour, with alpha 0 and its blue kept, and is not the same
    // as null. The override of 2 turns line colour index 1 into red and leaves fill index 2 alone.
    std::unique_ptr<Color> col(c.make(table_, &o.r, c.alternate));
    EXPECT_EQ(ColorOf(col.get()), c.expected) << c.what;
  }
  gColorIndexOverride = -1;

  // The blend step: entry 1 + (entry 2 - entry 1) / (n - 1) x (k - 1), opaque.
  gBlendRecord = BlendRecord{0, 1, 5, 3};  // white to black in 5 steps, the third
  Object blended;
  // Byte 12 switches the fill to the blend. The transparency of 50 is there to show that a blended
  // colour stays opaque.
  blended.set(12, 1).set(15, 50);
  std::unique_ptr<Color> step(NewFillGdipColor(table_, &blended.r, 0));
  EXPECT_EQ(ColorOf(step.get()), 0xFF7F7F7Fu);
  Object plain;
  // The same blend, now reached through the override value on an object whose byte 12 is not set.
  gColorIndexOverride = kGradientOverride;
  step.reset(NewFillGdipColor(table_, &plain.r, 0));
  EXPECT_EQ(ColorOf(step.get()), 0xFF7F7F7Fu);
  gColorIndexOverride = -1;
  // The blend colour on its own takes the current port's document colours.
  step.reset(NewBlendStepGdipColor(&gBlendRecord));
  EXPECT_EQ(ColorOf(step.get()), 0xFF7F7F7Fu);
  gBlendRecord.steps = 0;
  EXPECT_EQ(std::unique_ptr<Color>(NewBlendStepGdipColor(&gBlendRecord)), nullptr);
}

TEST_F(GdipObjects, ColourTablesAreReadNoFurtherThanTheirHandle) {
  // A table that claims 200 entries but holds 3.
  CTabHandle shortTable = NewTable(kColors, 3);
  (*shortTable)->ctSize = 199;
  // Index 2 is the last entry that really exists in the 32-byte handle.
  EXPECT_EQ(ColorOf(std::unique_ptr<Color>(NewGdipColorFromTable(shortTable, 2, 255)).get()), kRed);
  // Index 3 is below the claimed 200 but would start at byte 32, right where the handle ends, so
  // the handle's size and not ctSize has to set the limit.
  EXPECT_EQ(std::unique_ptr<Color>(NewGdipColorFromTable(shortTable, 3, 255)), nullptr);
  EXPECT_EQ(std::unique_ptr<Color>(NewGdipColorFromTable(shortTable, -1, 255)), nullptr);
  pwml_DisposeHandle(reinterpret_cast<Handle>(shortTable));
  EXPECT_EQ(std::unique_ptr<Color>(NewGdipColorFromTable(nullptr, 0, 255)), nullptr);
  Object o;
  // Without a colour table or without an object there is no brush, and neither case may crash.
  EXPECT_EQ(std::unique_ptr<Brush>(NewFillGdipBrush(nullptr, &o.r, nullptr, 0)), nullptr);
  EXPECT_EQ(std::unique_ptr<Brush>(NewFillGdipBrush(table_, nullptr, nullptr, 0)), nullptr);
}

TEST_F(GdipObjects, FillBrushesByPatternByte) {
  struct Case {
    uint8_t pattern;  // byte 0 (alternate: byte 11)
    int alternate;
    int type;  // a BrushType, or kNoBrush
    ARGB fore, back;  // solid: fore only; hatch: fore and back
    HatchStyle style;
  } cases[] = {
      {1, 0, kNoBrush, 0, 0, HatchStyle(0)},
      {2, 0, BrushTypeSolidColor, kGreen, 0, HatchStyle(0)},
      {3, 0, BrushTypeSolidColor, kRed, 0, HatchStyle(0)},
      {0, 0, BrushTypeSolidColor, kRed, 0, HatchStyle(0)},
      {70, 0, BrushTypeSolidColor, kRed, 0, HatchStyle(0)},
      {64, 0, BrushTypeSolidColor, kRed, 0, HatchStyle(0)},
      {4, 0, BrushTypeHatchFill, kRed, kGreen, HatchStyleDivot},
      {13, 0, BrushTypeHatchFill, kGreen, kRed, HatchStyleHorizontal},  // swapped
      {63, 0, BrushTypeHatchFill, kRed, kGreen, HatchStyle05Percent},
      // The alternate fill: pattern byte 11, colours bytes 10 and 25, opaque.
      {2, 1, BrushTypeSolidColor, kWhite, 0, HatchStyle(0)},
      {3, 1, BrushTypeSolidColor, kBlue, 0, HatchStyle(0)},
      {1, 1, kNoBrush, 0, 0, HatchStyle(0)},
  };
  for (const Case& c : cases) {
    Object o;
    o.set(10, 4).set(25, 0);
    // In the alternate rows byte 0 keeps the default pattern 3, so the row expecting no brush
    // passes only if byte 11 is the one read.
    o.set(c.alternate ? 11 : 0, c.pattern);
    const RectF bounds(0, 0, 10, 10);
    std::unique_ptr<Brush> b(NewFillGdipBrush(table_, &o.r, &bounds, c.alternate));
    // Copied to an int because a uint8_t would be written to the failure message as a character.
    const int pattern = c.pattern;
    if (c.type == kNoBrush) {
      EXPECT_EQ(b, nullptr) << pattern;
      continue;
    }
    ASSERT_NE(b, nullptr) << pattern;
    ASSERT_EQ(int(b->GetType()), c.type) << pattern;
    Color fore, back;
    if (c.type == BrushTypeSolidColor) {
      static_cast<SolidBrush*>(b.get())->GetColor(&fore);
      EXPECT_EQ(fore.GetValue(), c.fore) << pattern;
    } else {
      auto* h = static_cast<HatchBrush*>(b.get());
      h->GetForegroundColor(&fore);
      h->GetBackgroundColor(&back);
      EXPECT_EQ(h->GetHatchStyle(), c.style) << pattern;
      EXPECT_EQ(fore.GetValue(), c.fore) << pattern;
      // A swapped hatch exchanges both colours: pattern 13 has the green back colour in front and
      // the red fill colour behind.
      EXPECT_EQ(back.GetValue(), c.back) << pattern;
    }
  }
}

TEST_F(GdipObjects, GradientBrushesByKindAndCentreBytes) {
  const RectF bounds(10, 20, 40, 60);
  struct Case {
    uint8_t kind;  // byte 8 (alternate: byte 26)
    uint8_t centre;  // byte 10
    int alternate;
    int type;  // a BrushType, or kNoBrush
  } cases[] = {
      {1, 0x77, 0, BrushTypeLinearGradient},
      {0x81, 0x77, 0, BrushTypeLinearGradient},  // bit 7 is not part of the kind
      {1, 0x12, 0, kNoBrush},  // no linear brush for that centre
      {3, 0x77, 0, BrushTypePathGradient},
      {6, 0x70, 0, BrushTypePathGradient},
      {8, 0x77, 0, kNoBrush},
      {0, 0x77, 0, kNoBrush},
      {12, 0xEE, 0, BrushTypeLinearGradient},
      // The alternate fill colour is the centre byte: index 3 here.
      {4, 0x03, 1, BrushTypePathGradient},
      {4, 0x77, 1, kNoBrush},  // colour 119 is not in the table
  };
  for (const Case& c : cases) {
    Object o;
    // For the alternate fill, byte 10 serves both as the centre and as the fill colour index. 0x03
    // works because entry 3 exists, while 0x77 asks for entry 119 and gives no brush.
    o.set(c.alternate ? 26 : 8, c.kind).set(10, c.centre);
    if (c.alternate) o.set(25, 0);
    std::unique_ptr<Brush> b(NewGradientGdipBrush(table_, &o.r, &bounds, c.alternate));
    const int kind = c.kind;
    if (c.type == kNoBrush) {
      EXPECT_EQ(b, nullptr) << kind;
      continue;
    }
    ASSERT_NE(b, nullptr) << kind;
    EXPECT_EQ(int(b->GetType()), c.type) << kind;
  }
  // Kind 1 with centre 0x77: horizontal from the fill colour to the back colour.
  Object o;
  o.set(8, 1).set(10, 0x77);
  std::unique_ptr<Brush> b(NewGradientGdipBrush(table_, &o.r, &bounds, 0));
  auto* linear = static_cast<LinearGradientBrush*>(b.get());
  Color ends[2];
  linear->GetLinearColors(ends);
  EXPECT_EQ(ends[0].GetValue(), kRed);
  EXPECT_EQ(ends[1].GetValue(), kGreen);
  EXPECT_EQ(linear->GetMode(), LinearGradientModeHorizontal);
  // Kind 3 with centre 0x70 (x 0 %, y 50 %): the centre at the left middle, centre colour c2.
  o.set(8, 3).set(10, 0x70);
  // The low nibble 0 puts the centre on the left edge, X 10, and the high nibble 7 puts it halfway
  // down: 20 plus half of 60 is 50.
  b.reset(NewGradientGdipBrush(table_, &o.r, &bounds, 0));
  auto* radial = static_cast<PathGradientBrush*>(b.get());
  PointF centre;
  Color middle, surround;
  radial->GetCenterPoint(&centre);
  radial->GetCenterColor(&middle);
  radial->GetSurroundColor(&surround);
  EXPECT_FLOAT_EQ(centre.X, 10);
  EXPECT_FLOAT_EQ(centre.Y, 50);
  EXPECT_EQ(middle.GetValue(), kGreen);
  EXPECT_EQ(surround.GetValue(), kRed);
  // A gradient is laid out over the bounds, so without them there is no brush.
  EXPECT_EQ(std::unique_ptr<Brush>(NewGradientGdipBrush(table_, &o.r, nullptr, 0)), nullptr);
}

TEST_F(GdipObjects, PensFromLineBytesAndTheDashTable) {
  struct Case {
    const char* what;
    uint8_t pattern;  // byte 1
    int16_t width;    // bytes 6-7
    uint8_t dash;     // byte 9
    uint16_t kind;
    float scale;
    int alternate;
    bool made;
    ARGB color;
    float penWidth;
  } cases[] = {
      {"solid line colour", 3, 512, 0, kKindRect, 1, 0, true, kBlack, 2},
      {"pattern 7 is solid", 7, 256, 0, kKindRect, 3, 0, true, kBlack, 3},
      {"pattern 2: the back colour", 2, 128, 0, kKindRect, 1, 0, true, kBlue, 0.5f},
      {"no line pattern", 1, 256, 0, kKindRect, 1, 0, false, 0, 0},
      {"width 0: no pen whatever the pattern", 3, 0, 3, kKindRect, 1, 0, false, 0, 0},
      {"alternate: no pen", 3, 256, 0, kKindRect, 1, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    Object o;
    o.set(1, c.pattern).width(c.width).set(9, c.dash);
    o.r.kind = c.kind;
    // The pen width is the stored width over 256 times the scale: 128 at scale 1 gives 0.5, and
    // 256 at scale 3 gives 3. Width 0 wins over a valid pattern and dash.
    std::unique_ptr<Pen> pen(NewLineGdipPen(table_, &o.r, c.scale, c.alternate));
    if (!c.made) {
      EXPECT_EQ(pen, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(pen, nullptr) << c.what;
    Color col;
    pen->GetColor(&col);
    EXPECT_EQ(col.GetValue(), c.color) << c.what;
    EXPECT_FLOAT_EQ(pen->GetWidth(), c.penWidth) << c.what;
  }

  // Dash byte 0x53: dash 3 of the table, doubled, round caps.
  uint8_t entry[7];
  // The expected lengths are read from the dash table in use instead of being written out here, so
  // the check follows the table if its entries change.
  GetDashPattern(3, entry);
  ASSERT_GT(entry[0], 0);
  // Six is the most an entry can hold, and the array of lengths further down has just that size.
  ASSERT_LE(entry[0], 6);
  struct DashCase {
    uint8_t dash;
    // Set by the high nibble of the dash byte: 5 doubles the lengths, 0 keeps them, and 2 and 6
    // halve them, with 5 and 6 also rounding the caps. A stored length of 6 becomes 12 with 0x53
    // and 3 with 0x23.
    float factor;
    LineCap cap;
    DashCap dashCap;
  } dashes[] = {
      {0x53, 2, LineCapRound, DashCapRound},
      {0x03, 1, LineCapFlat, DashCapFlat},
      {0x23, 0.5f, LineCapFlat, DashCapFlat},
      {0x63, 0.5f, LineCapRound, DashCapRound},
  };
  for (const DashCase& d : dashes) {
    Object o;
    o.set(9, d.dash);
    std::unique_ptr<Pen> pen(NewLineGdipPen(table_, &o.r, 1, 0));
    ASSERT_NE(pen, nullptr);
    const int dash = d.dash;
    EXPECT_EQ(pen->GetDashStyle(), DashStyleCustom) << dash;
    ASSERT_EQ(pen->GetDashPatternCount(), entry[0]) << dash;
    float lengths[6];
    pen->GetDashPattern(lengths, entry[0]);
    for (int i = 0; i < entry[0]; ++i) EXPECT_FLOAT_EQ(lengths[i], entry[1 + i] * d.factor) << dash;
    EXPECT_EQ(pen->GetStartCap(), d.cap) << dash;
    EXPECT_EQ(pen->GetEndCap(), d.cap) << dash;
    EXPECT_EQ(pen->GetDashCap(), d.dashCap) << dash;
  }
  // Chart polylines: mitred joins, round ends.
  Object polyline;
  // The kind alone changes the joins and ends here; every attribute byte still has its default,
  // including no dash.
  polyline.r.kind = kKindChartPolyline;
  std::unique_ptr<Pen> pen(NewLineGdipPen(table_, &polyline.r, 1, 0));
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->GetLineJoin(), LineJoinMiter);
  EXPECT_EQ(pen->GetStartCap(), LineCapRound);
  EXPECT_EQ(pen->GetDashStyle(), DashStyleSolid);
}

TEST_F(GdipObjects, RotationAndQuadPathsInThePortsPixels) {
  setZoom(2, 1);
  Object o;
  o.bounds(5, 5, 15, 15);  // pixels 10, 10 to 30, 30 at zoom 2: centre 20, 20
  // Code 190 is a clockwise quarter turn: the point ten pixels left of the centre ends up ten
  // pixels above it, and the point on the centre stays. Codes 100 and 40 leave the path as it is.
  o.r.rotation = 190;
  GraphicsPath path;
  path.AddLine(10.0f, 20.0f, 20.0f, 20.0f);
  // The path is already in the port's pixels, so the centre has to be worked out with the zoom
  // applied, as 20, 20 and not 10, 10.
  EXPECT_EQ(RotatePathForObject(&o.r, &path), 1);
  PointF pts[2];
  path.GetPathPoints(pts, 2);
  // A small tolerance, since the sine and cosine of the turn leave rounding errors; the unturned
  // paths are compared more strictly.
  EXPECT_NEAR(pts[0].X, 20, 1e-3);
  EXPECT_NEAR(pts[0].Y, 10, 1e-3);
  EXPECT_NEAR(pts[1].X, 20, 1e-3);
  for (uint16_t code : {uint16_t(100), uint16_t(40)}) {
    GraphicsPath still;
    still.AddLine(10.0f, 20.0f, 20.0f, 20.0f);
    o.r.rotation = code;
    RotatePathForObject(&o.r, &still);
    still.GetPathPoints(pts, 2);
    EXPECT_FLOAT_EQ(pts[0].X, 10) << code;
    EXPECT_FLOAT_EQ(pts[0].Y, 20) << code;
  }

  // The vertical coordinate comes first: the second corner is 1 point down and 10 across, which at
  // zoom 2 is the pixel 20, 2.
  const LPoint corners[4] = {{256, 256}, {256, 2560}, {2560, 2560}, {2560, 256}};
  std::unique_ptr<GraphicsPath> quad(NewQuadPath(port(), corners, 4));
  ASSERT_NE(quad, nullptr);
  // The first corner is repeated at the end to close the outline, so four corners give five
  // points.
  ASSERT_EQ(quad->GetPointCount(), 5);
  PointF q[5];
  quad->GetPathPoints(q, 5);
  EXPECT_FLOAT_EQ(q[1].X, 20);  // h 10 points at zoom 2
  EXPECT_FLOAT_EQ(q[1].Y, 2);
  EXPECT_FLOAT_EQ(q[4].X, q[0].X);
  EXPECT_FLOAT_EQ(q[4].Y, q[0].Y);
  // Counts outside 1 to 4 give no path. The bare pointer is enough, as null leaves nothing to
  // delete.
  EXPECT_EQ(NewQuadPath(port(), corners, 0), nullptr);
  EXPECT_EQ(NewQuadPath(port(), corners, 5), nullptr);
}

TEST_F(GdipObjects, CurrentGraphicsStack) {
  QImage a(4, 4, QImage::Format_ARGB32), b(4, 4, QImage::Format_ARGB32);
  Graphics ga(&a), gb(&b);
  EXPECT_EQ(gCurrentGraphics, nullptr);
  PushCurrentGraphics(&ga);
  PushCurrentGraphics(&gb);
  EXPECT_EQ(gCurrentGraphics, &gb);
  // Pop returns the graphics that is current afterwards, not the one taken off. Popping an empty
  // stack is allowed and gives null.
  EXPECT_EQ(PopCurrentGraphics(), &ga);
  EXPECT_EQ(PopCurrentGraphics(), nullptr);
  EXPECT_EQ(PopCurrentGraphics(), nullptr);
}

// Swatches on the current graphics, in the colours of the current port's document.
TEST_F(GdipObjects, PatternSwatchesTakeTheDocumentColours) {
  QImage image(12, 12, QImage::Format_ARGB32);
  struct Case {
    int16_t pattern;
    QRgb inside;
  } cases[] = {
      {2, 0xFF00FF00}, {3, 0xFFFF0000}, {1, 0xFF808080}, {64, 0xFF808080}, {0, 0xFF808080},
  };
  for (const Case& c : cases) {
    image.fill(0xFF808080);
    auto g = std::make_unique<Graphics>(&image);
    PushCurrentGraphics(g.get());
    const Rect r{2, 2, 10, 10};
    // The foreground is index 2 and the background index 3. Pattern 3 paints the first and pattern
    // 2 the second; 0, 1 and 64 paint nothing, whereas an object's fill treats 0 and 64 as solid.
    FillRectWithPatternGdip(nullptr, nullptr, c.pattern, &r, 2, 3, 255);
    // Popped before the Graphics is destroyed, so the current pointer is not left on a dead
    // object.
    PopCurrentGraphics();
    g.reset();
    EXPECT_EQ(image.pixel(5, 5), c.inside) << c.pattern;
    EXPECT_EQ(image.pixel(0, 0), 0xFF808080u) << c.pattern;
  }
  // A port without a document takes the current document's colours; with neither nothing.
  SetPortWindowRecord(port(), nullptr);
  SetCurrentDocRecord(doc_);
  image.fill(0xFF808080);
  auto g = std::make_unique<Graphics>(&image);
  PushCurrentGraphics(g.get());
  const Rect r{2, 2, 10, 10};
  FillRectWithPatternGdip(nullptr, nullptr, 3, &r, 4, 3, 255);
  // Index 4 is blue, found through the current document because the port no longer has a window
  // record.
  EXPECT_EQ(image.pixel(5, 5), 0xFF0000FFu);
  SetCurrentDocRecord(nullptr);
  image.fill(0xFF808080);
  // With no table, window or document there are no colours to look up, and the grey has to stay
  // untouched.
  FillRectWithPatternGdip(nullptr, nullptr, 3, &r, 4, 3, 255);
  EXPECT_EQ(image.pixel(5, 5), 0xFF808080u);
  // An explicit table needs no document.
  FillRectWithPatternGdip(table_, nullptr, 3, &r, 2, 3, 255);
  EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000u);
  PopCurrentGraphics();
  SetPortWindowRecord(port(), window_);
}

struct PictoCall {
  int calls = 0;
  GrafPtr port = nullptr;
  const ObjectRecord* object = nullptr;
  Rect rect{};
} gPicto;
// Stands in for the picture renderer and only records its arguments. The rectangle is copied by
// value so that the test can look at it after the call has returned.
int16_t RecordPicto(GrafPtr port, const ObjectRecord* object, const Rect* rect) {
  ++gPicto.calls;
  gPicto.port = port;
  gPicto.object = object;
  gPicto.rect = *rect;
  return 1;
}

// Objects' paths painted by their fill kind, the path relative to the bounds' top-left.
TEST_F(GdipObjects, ObjectPathsArePaintedByFillKind) {
  QImage image(40, 40, QImage::Format_ARGB32);
  // Paints one object on a fresh white image. The path always starts at 0, 0, so any paint found
  // at the object's position shows that the drawing moved it to the bounds. The Graphics is gone
  // before the caller reads a pixel.
  auto paint = [&](Object& o) {
    image.fill(0xFFFFFFFF);
    Graphics g(&image);
    GraphicsPath path;
    path.AddRectangle(RectF(0, 0, 20, 20));
    DrawObjectPathGdip(&g, &o.r, &path, port());
  };

  // A solid fill without a line: the fill colour inside the bounds at 10, 10 only.
  Object solid;
  // Width 0 turns the line off, so that only the fill can colour a pixel.
  solid.bounds(10, 10, 30, 30).width(0);
  paint(solid);
  EXPECT_EQ(image.pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(35, 35), 0xFFFFFFFFu);

  // No fill (pattern 1) with a 2-point black line at zoom 2: the outline only.
  setZoom(2, 1);
  Object outline;
  // Ten points at zoom 2 match the 20-pixel path. The line is four pixels wide and centred on the
  // edge at x 10, so pixel 10 is well inside it.
  outline.set(0, 1).width(512).bounds(5, 5, 15, 15);
  paint(outline);
  EXPECT_EQ(qBlue(image.pixel(10, 15)), 0);  // on the left edge
  EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);
  setZoom(1, 1);

  // A gradient (kind 1, centre 0x77): the fill colour on the left, the back colour on the right.
  Object gradient;
  gradient.set(8, 1).set(10, 0x77).width(0).bounds(10, 10, 30, 30);
  paint(gradient);
  // A pixel just inside a 20-pixel ramp already has some of the other colour mixed in, hence
  // limits instead of exact values.
  EXPECT_GT(qRed(image.pixel(11, 20)), 230);
  EXPECT_LT(qGreen(image.pixel(11, 20)), 25);
  EXPECT_GT(qGreen(image.pixel(28, 20)), 230);
  EXPECT_LT(qRed(image.pixel(28, 20)), 25);

  // A gradient kind with fill pattern 1 is no fill at all.
  gradient.set(0, 1);
  paint(gradient);
  EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);

  // A pictograph (gradient byte 50 and above): the picture-fill renderer gets the object's
  // rectangle in the port's pixels; nothing is drawn without a renderer.
  Object picto;
  // Top and left differ, so swapped coordinates in the rectangle handed on would be noticed.
  picto.set(8, 50).width(0).bounds(10, 12, 30, 32);
  paint(picto);
  EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);
  SetPictoFillProc(RecordPicto);
  gPicto = PictoCall{};
  paint(picto);
  EXPECT_EQ(gPicto.calls, 1);
  EXPECT_EQ(gPicto.port, port());
  EXPECT_EQ(gPicto.object, &picto.r);
  EXPECT_TRUE(qdtest::Same(gPicto.rect, Rect{10, 12, 30, 32}));
  // The recorder paints nothing, so white here means that no ordinary fill was drawn besides the
  // call.
  EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);

  // A translucent fill keeps the background showing through.
  Object glass;
  glass.set(15, 50).width(0).bounds(10, 10, 30, 30);
  paint(glass);
  EXPECT_EQ(qRed(image.pixel(20, 20)), 255);
  // Alpha 127 of red over white leaves 128 of the 255 green; red is full in both and stays 255.
  EXPECT_NEAR(qGreen(image.pixel(20, 20)), 128, 2);
}

}  // namespace
