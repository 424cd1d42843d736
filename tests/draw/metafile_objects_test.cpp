// Windows metafiles taken apart into drawing objects: placeable metafiles written record by
// record at 1440 units an inch, converted on a 96 dpi page whose document has five colours (0
// black, 1 white, 2 red, 3 blue, 4 green).
#include "objects/metafile_objects.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draw/patterns.h"
#include "draw/progress_reports.h"
#include "core/screen_dpi.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/point_pool.h"
#include "objects/text_object.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/draw/wmf_builder.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/fuzz_seed.h"

namespace {

using wmftest::Wmf;
using namespace pwmetafile;

// Colour references keep red in the low byte and blue in the high one, so 0x0000FF is red and
// 0xFF0000 is blue.
constexpr uint32_t kRedRef = 0x0000FF, kBlueRef = 0xFF0000, kGreenRef = 0x00FF00;
// A 400 x 300 pixel window over a page of 8.5 x 11 inches, scrolled to its origin.
constexpr int32_t kPageWidth = 612 * 256, kPageHeight = 792 * 256;
// Page units are 256 to a point, so a pixel at 96 dpi covers 72 / 96 * 256 = 192 of them and the
// visible area is 76800 x 57600 units.
constexpr int32_t kVisibleWidth = 400 * 192, kVisibleHeight = 300 * 192;

// Each test builds a metafile with Wmf, sends it through Convert onto the fixture's page, and
// reads the resulting records back with Page or Only. Tests that need the status code rather than
// a bool call InterpretMetafileBytes on a list of their own.
class MetafileObjects : public pwtest::ShapeFixture {
 protected:
  // The base class comes first because Record() and the page belong to it. The expected numbers in
  // the tests are worked out for 96 dpi, so another resolution stops the test here instead of
  // failing in every comparison.
  void SetUp() override {
    ShapeFixture::SetUp();
    LoadPatternTable();
    ASSERT_EQ(GetScreenDpiX(), 96);
    ASSERT_EQ(GetScreenDpiY(), 96);
    WindowRecord* w = Record();
    w->pageWidth = kPageWidth;
    w->pageHeight = kPageHeight;
    w->scrollOrigin = LPoint{0, 0};
  }
  // The pattern table is a global handle that outlives the test object. It is cleared after
  // disposal so that the next test does not start with a pointer to a freed block.
  void TearDown() override {
    pwml_DisposeHandle(gPatternTable);
    gPatternTable = nullptr;
    ShapeFixture::TearDown();
  }
  // The handle stays with the caller: it is disposed here whether or not the conversion succeeds.
  bool Convert(const std::vector<uint8_t>& bytes) {
    Handle h = Wmf::HandleOf(bytes);
    const bool done = ConvertMetafileToObjects(port_, h);
    pwml_DisposeHandle(h);
    return done;
  }
  bool Convert(const Wmf& w) { return Convert(w.bytes()); }
  // The window record holds its own reference to the object list, so it has to be pointed at the
  // new list as well. Otherwise the next conversion would work on the disposed one.
  void ClearPage() {
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
  // Walks the links from the head of the list, so the result is in list order and not in slot
  // order; a negative index ends the chain. The records are copies, but a data handle inside them
  // still refers to the block of the object on the page.
  std::vector<ObjectRecord> Page() {
    std::vector<ObjectRecord> out;
    for (int16_t i = ObjectListHeaderOf(list_)->head; i >= 0; i = ObjectRecordAt(list_, i)->next)
      out.push_back(*ObjectRecordAt(list_, i));
    return out;
  }
  // The one object a metafile makes.
  ObjectRecord Only(const Wmf& w) {
    // Clearing first lets one test call this many times and still count a single object. It also
    // replaces the page, so read the data handle of an earlier result before calling again.
    ClearPage();
    EXPECT_TRUE(Convert(w));
    const std::vector<ObjectRecord> page = Page();
    // A wrong count is reported without stopping, since a function that returns a value cannot use
    // ASSERT. An empty page then yields a zeroed record rather than a read past the end.
    EXPECT_EQ(page.size(), 1u);
    return page.empty() ? ObjectRecord{} : page[0];
  }
  // The reference points into the record's own attribute bytes, so the record must outlive it. A
  // temporary from Only lasts to the end of the expression, which is long enough inside one
  // EXPECT.
  static const ObjectAttributes& Attrs(const ObjectRecord& r) {
    return *reinterpret_cast<const ObjectAttributes*>(r.attributes);
  }
  static Handle DataOf(const ObjectRecord& r) { return pwbytes::FromSlot<char*>(r.data); }
};

// ---- the header ----

TEST_F(MetafileObjects, RefusedHeadersLeaveThePageAsItWas) {
  // The damage is done at fixed offsets: the placeable header takes 22 bytes, with the units per
  // inch at 14 and the checksum at 20, and the standard header follows at 22 with its size field 6
  // bytes in.
  const std::vector<uint8_t> good = Wmf().Rect(0, 0, 720, 720).bytes();
  const auto damaged = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  // Recomputes the checksum after a field is damaged, so that the header is refused for that field
  // and not for a checksum that no longer fits. The size case needs no such repair because its
  // field, at byte 28, lies past the checked part.
  const auto resum = [](std::vector<uint8_t>& b) { pwbytes::PutU16LE(b.data() + 20, PlaceableChecksum(b.data())); };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a short handle", std::vector<uint8_t>(good.begin(), good.begin() + 21)},
      {"a wrong key", damaged([&](auto& b) { b[0] ^= 1; resum(b); })},
      {"a wrong checksum", damaged([](auto& b) { b[20] ^= 1; })},
      {"0 units per inch", damaged([&](auto& b) { pwbytes::PutU16LE(b.data() + 14, 0); resum(b); })},
      {"a size of 0 words", damaged([](auto& b) { pwbytes::PutU32LE(b.data() + 22 + 6, 0); })},
      {"no placeable header", std::vector<uint8_t>(good.begin() + 22, good.end())},
  };
  // An object already on the page and selected shows whether a refused metafile has any side
  // effect: it must neither add an object nor drop the selection.
  const int16_t kept = Add(LRect{0, 0, 100, 100});
  At(kept)->flags |= kObjSelected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Convert(c.bytes));
    ASSERT_EQ(Page().size(), 1u);
    EXPECT_EQ(At(kept)->flags & kObjSelected, kObjSelected);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    // The same bytes go straight to the interpreter with a separate list, which shows the status
    // behind the plain false from Convert.
    EXPECT_EQ(InterpretMetafileBytes(port_, c.bytes.data(), c.bytes.size(), list), kMetafileNotConverted);
    DisposeObjectList(list, port_);
  }
}

// ---- the frame ----

// 1440 units an inch at 96 dpi give 24576 page units an inch; the frame is fitted to the page and
// centred in the visible area.
TEST_F(MetafileObjects, TheFrameFitsThePageAndTheWindow) {
  // The natural size is inches times 24576, then scaled with its proportions kept. 1440 x 720
  // gives 24576 x 12288; the short side is raised to 18432, a factor of 1.5, so the width becomes
  // 36864. The strip of 1440 x 180 gives 24576 x 3072, and the same rule multiplies both sides by
  // 6.
  const struct {
    const char* name;
    int16_t right, bottom;
    int32_t width, height;  // of the frame
  } cases[] = {
      {"half an inch high: raised to an inch", 1440, 720, 36864, 18432},
      {"two by one inches", 2880, 1440, 49152, 24576},
      {"taller than the page: two thirds of it", 7200, 14400, kPageHeight * 2 / 3 / 2, kPageHeight * 2 / 3},
      {"wider than the page", 14400, 7200, kPageWidth * 2 / 3, kPageWidth * 2 / 3 / 2},
      {"a thin strip: its narrow side an inch", 1440, 180, 24576 * 6, 18432},
      {"no height: half the page", 1440, 0, kPageWidth / 2, kPageHeight / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceableHeader h;
    h.right = c.right;
    h.bottom = c.bottom;
    h.unitsPerInch = 1440;
    const MetafileMapping m = FitMetafileFrame(port_, h);
    // One unit of slack allows for rounding when the scaled sides become integers.
    EXPECT_NEAR(m.frame.right - m.frame.left, c.width, 1);
    EXPECT_NEAR(m.frame.bottom - m.frame.top, c.height, 1);
    // Centring is all or nothing. The frame taller than the page is 67584 wide, less than the
    // visible 76800, but its height of 135168 exceeds 57600, so its left edge goes to 0 as well.
    const bool centred = c.width < kVisibleWidth && c.height < kVisibleHeight;
    EXPECT_EQ(m.frame.left, centred ? (kVisibleWidth - (m.frame.right - m.frame.left)) / 2 : 0);
    EXPECT_EQ(m.frame.top, centred ? (kVisibleHeight - (m.frame.bottom - m.frame.top)) / 2 : 0);
  }
}

TEST_F(MetafileObjects, ARectangleMapsIntoTheFittedFrame) {
  // Two by one inches: 49152 x 24576, centred at (13824, 16512) in the window.
  const ObjectRecord r = Only(Wmf(2880, 1440).Rect(720, 360, 2160, 1080));
  EXPECT_EQ(r.kind, kKindRect);
  EXPECT_EQ(r.flags, kObjSelected);
  const LRect want{16512 + 6144, 13824 + 12288, 16512 + 18432, 13824 + 36864};
  // LRect lists top, left, bottom, right, while the builder takes left first. One metafile unit is
  // 49152 / 2880 page units, about 17.07, so x 720 becomes 12288 and y 360 becomes 6144, each
  // added to the frame's corner.
  EXPECT_TRUE(EqualLRect(&r.geometry, &want)) << r.geometry.top << " " << r.geometry.left << " "
                                              << r.geometry.bottom << " " << r.geometry.right;
  EXPECT_TRUE(EqualLRect(&r.bounds, &want));
  // A scrolled window places the frame at its scroll origin.
  Record()->scrollOrigin = LPoint{100000, 200000};
  const ObjectRecord moved = Only(Wmf(2880, 1440).Rect(720, 360, 2160, 1080));
  // LPoint lists v before h, so the scroll origin moves the object 200000 across and 100000 down.
  EXPECT_EQ(moved.geometry.left, want.left + 200000);
  EXPECT_EQ(moved.geometry.top, want.top + 100000);
}

// Far points saturate instead of wrapping into the frame.
TEST_F(MetafileObjects, FarPointsSaturate) {
  // The scale of 1e6 carries 32767 to about 3.3e10, far beyond 32 bits. The input is x, y pairs,
  // so the first point runs off to the right and the top, the second to the left and the bottom.
  MetafileMapping m;
  m.scaleH = m.scaleV = 1e6;
  m.frame = LRect{0, 0, 10, 10};
  const int16_t xy[4] = {32767, -32768, -32768, 32767};
  LPoint out[2];
  LRect bounds{};
  MapMetafilePoints(m, xy, 2, out, &bounds);
  EXPECT_EQ(out[0].h, INT32_MAX);
  EXPECT_EQ(out[0].v, INT32_MIN);
  EXPECT_EQ(out[1].h, INT32_MIN);
  EXPECT_EQ(bounds.top, INT32_MIN);
}

// ---- pens and brushes ----

TEST_F(MetafileObjects, PenStylesGivePatternsAndDashes) {
  // Pattern 3 is a solid line and pattern 1 none, as PS_NULL shows; the dash number is separate
  // and stays 0 for an unbroken line. Style 17 is not a pen style of GDI and is expected to fall
  // back to a solid line.
  const struct {
    uint16_t style;
    uint8_t pattern, dash;
  } cases[] = {{PS_SOLID, 3, 0}, {PS_DASH, 3, 3},       {PS_DOT, 3, 6},        {PS_DASHDOT, 3, 9},
               {PS_DASHDOTDOT, 3, 13}, {PS_NULL, 1, 0}, {PS_INSIDEFRAME, 3, 0}, {17, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // 40 units of 1440 an inch are two points.
    const ObjectRecord r = Only(Wmf().Pen(c.style, 40, kRedRef).Select(0).Rect(0, 0, 720, 720));
    EXPECT_EQ(Attrs(r).linePattern, c.pattern);
    EXPECT_EQ(Attrs(r).lineStyle, c.dash);
    EXPECT_EQ(Attrs(r).lineColor, pwtest::kRed);
    // The width follows the metafile's units per inch and not the scale of the frame: 40 / 1440 *
    // 72 points * 256 = 512. Scaled like a coordinate it would be 40 * 24576 / 1440, about 683.
    EXPECT_NEAR(Attrs(r).lineWidth, 512, 1);
  }
  // A pen of width 0 is the thinnest line in GDI and still has to be visible, so it becomes 1 and
  // not 0.
  EXPECT_EQ(Attrs(Only(Wmf().Pen(PS_SOLID, 0, 0).Select(0).Rect(0, 0, 720, 720))).lineWidth, 1);
}

// Hatch styles run from 0 to 5, and each has its own program pattern. A DIB pattern brush given by
// handle refers to memory that a metafile cannot carry, so a fixed pattern stands in for it.
TEST_F(MetafileObjects, BrushStylesGiveFillPatterns) {
  const struct {
    const char* name;
    uint16_t style, hatch;
    uint8_t pattern;
  } cases[] = {
      {"solid", BS_SOLID, 0, 3},          {"null", BS_NULL, 0, 1},
      {"horizontal", BS_HATCHED, 0, 14},  {"vertical", BS_HATCHED, 1, 12},
      {"forward", BS_HATCHED, 2, 18},     {"backward", BS_HATCHED, 3, 16},
      {"cross", BS_HATCHED, HS_CROSS, 25}, {"diagonal cross", BS_HATCHED, 5, 20},
      {"a DIB pattern by handle", BS_DIBPATTERNPT, 1234, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = Only(Wmf().Brush(c.style, kBlueRef, c.hatch).Select(0).Rect(0, 0, 720, 720));
    EXPECT_EQ(Attrs(r).fillPattern, c.pattern);
    // The colour is compared for solid and hatched brushes alone, the two kinds here that draw
    // with the colour given to Brush.
    if (c.style == BS_SOLID || c.style == BS_HATCHED) { EXPECT_EQ(Attrs(r).fillColor, pwtest::kBlue); }
  }
}

// A pattern brush takes the program pattern its bits match and the text and background colours,
// which recolour it while it is selected.
TEST_F(MetafileObjects, APatternBrushFollowsTheTextAndBackgroundColours) {
  // A program pattern that neither repeats nor inverts one before it.
  int16_t n = 10;
  Pattern chosen{};
  // Tries patterns from 10 up until one differs from every pattern from 2 to n - 1, both as it is
  // and inverted. Without this an earlier pattern could match the same bits, and the test could
  // not tell which index to expect.
  for (; n < 63; ++n) {
    GetPatternByIndex(n, &chosen);
    bool unique = true;
    for (int16_t m = 2; m < n && unique; ++m) {
      Pattern other{};
      GetPatternByIndex(m, &other);
      int same = 0, inverse = 0;
      for (int i = 0; i < 8; ++i) {
        same += other.pat[i] == chosen.pat[i];
        inverse += other.pat[i] == uint8_t(~chosen.pat[i]);
      }
      // All 8 rows must agree to make a repeat or an inverse; 7 equal rows still leave the pattern
      // distinct.
      unique = same < 8 && inverse < 8;
    }
    if (unique) break;
  }
  // The loop leaves n at 63 when no pattern qualifies, and chosen would then be unusable.
  ASSERT_LT(n, 63);
  uint8_t rows[8];
  // In a monochrome brush a clear bit takes the text colour and a set bit the background.
  // Inverting the rows, so that 0xAA becomes 0x55, makes the pattern's set bits draw in the text
  // colour, which is why the fill colour below is black.
  for (int i = 0; i < 8; ++i) rows[i] = uint8_t(~chosen.pat[i]);  // set bits draw in colour 1, white
  const ObjectRecord first = Only(Wmf().PatternBrush(rows).Select(0).Rect(0, 0, 720, 720));
  EXPECT_EQ(Attrs(first).fillPattern, n);
  EXPECT_EQ(Attrs(first).fillColor, pwtest::kBlack);
  EXPECT_EQ(Attrs(first).fillBackColor, pwtest::kWhite);
  // Both colours are set after Select, so they have to reach a brush that is already in use and
  // not just one selected later.
  const ObjectRecord recoloured = Only(
      Wmf().PatternBrush(rows).Select(0).TextColor(kRedRef).BkColor(kGreenRef).Rect(0, 0, 720, 720));
  EXPECT_EQ(Attrs(recoloured).fillPattern, n);
  EXPECT_EQ(Attrs(recoloured).fillColor, pwtest::kRed);
  EXPECT_EQ(Attrs(recoloured).fillBackColor, pwtest::kGreen);
  // A solid brush selected after it keeps its own colour.
  const ObjectRecord solid = Only(Wmf().PatternBrush(rows).Brush(BS_SOLID, kBlueRef).Select(0).Select(1)
                                      .TextColor(kRedRef).Rect(0, 0, 720, 720));
  // The pattern brush sits in slot 0 and the solid one in slot 1. When the text colour turns red,
  // the solid brush is current; if the link to the pattern brush outlasted the second Select, this
  // fill would come out red.
  EXPECT_EQ(Attrs(solid).fillColor, pwtest::kBlue);
}

// ---- arcs ----

TEST_F(MetafileObjects, PointAnglesRunClockwiseFromTwelve) {
  // Points are written v first, so {0, 1000} lies straight above the centre. Angles count 256 to
  // the degree, and twelve o'clock is 360 degrees, not 0.
  const LPoint c{1000, 1000};
  const struct {
    LPoint p;
    int32_t angle;
  } cases[] = {{{0, 1000}, 360 * 256}, {{1000, 2000}, 90 * 256}, {{2000, 1000}, 180 * 256},
               {{1000, 0}, 270 * 256}, {{0, 2000}, 45 * 256}};
  for (const auto& k : cases) EXPECT_EQ(PointAngle(c, k.p), k.angle) << k.p.v << "," << k.p.h;
}

TEST_F(MetafileObjects, ArcsSweepFromTheirStartPointToTheirEndPoint) {
  const struct {
    const char* name;
    uint16_t function;
    int16_t xs, ys, xe, ye;
    int32_t from, to;
    uint8_t fill;
  } cases[] = {
      {"twelve to three", META_ARC, 720, 0, 1440, 720, 92160, 115200, 1},
      {"three to twelve", META_ARC, 1440, 720, 720, 0, 23040, 92160, 1},
      {"a pie keeps its fill", META_PIE, 720, 1440, 0, 720, 46080, 69120, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = Only(Wmf().Arc(c.function, 0, 0, 1440, 1440, c.xs, c.ys, c.xe, c.ye));
    EXPECT_EQ(r.kind, kKindArc);
    EXPECT_EQ(r.flags, kObjSelected | kObjArcNoStart | kObjArcNoEnd);
    EXPECT_EQ(ArcStartAngle(&r), c.from);
    // The end angle stays above the start. From twelve to three the start is 360 * 256 = 92160,
    // and the end of 90 degrees gains a full turn: 450 * 256 = 115200. From three to twelve no
    // turn is needed, as 90 is already below 360.
    EXPECT_EQ(ArcEndAngle(&r), c.to);
    // The box of 1440 units fills a frame one inch wide, so the radius is half of 24576.
    EXPECT_EQ(ArcHorizontalRadius(&r), 24576 / 2);
    EXPECT_EQ(Attrs(r).fillPattern, c.fill);
  }
}

// ---- lines, polygons, region sets ----

TEST_F(MetafileObjects, LinesAndPolygonsKeepTheirPoints) {
  // A run of LineTo records is gathered into one object, and the number of points then decides its
  // kind: two make a line, more make a polygon. A fill pattern of 1 marks the open shapes.
  const struct {
    const char* name;
    Wmf wmf;
    uint16_t kind;
    int32_t points;
    uint8_t fill;
  } cases[] = {
      {"MoveTo and LineTo: a line", Wmf().MoveTo(0, 0).LineTo(720, 720), kKindLine, 2, 1},
      {"LineTo three times: one polyline", Wmf().MoveTo(0, 0).LineTo(720, 0).LineTo(720, 720).LineTo(0, 720),
       kKindPolygon, 4, 1},
      {"a polygon is filled", Wmf().Points(META_POLYGON, {{0, 0}, {720, 0}, {360, 720}}), kKindPolygon, 3, 3},
      {"a polyline is not", Wmf().Points(META_POLYLINE, {{0, 0}, {720, 0}, {360, 720}}), kKindPolygon, 3, 1},
      {"a polygon of two points is a line", Wmf().Points(META_POLYGON, {{0, 0}, {720, 0}}), kKindLine, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = Only(c.wmf);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(Attrs(r).fillPattern, c.fill);
    // A point takes 8 bytes, so MoveTo and three LineTo give 4 * 8 = 32. The points column is not
    // compared for plain lines.
    if (c.kind == kKindPolygon) { EXPECT_EQ(pwml_GetHandleSize(DataOf(r)), c.points * 8); }
  }
  // Any other record between two LineTo ends the polyline; 256 points end it too.
  ClearPage();
  // The text colour record closes the run after two LineTo, so the last LineTo has to make an
  // object of its own.
  ASSERT_TRUE(Convert(Wmf().MoveTo(0, 0).LineTo(100, 0).LineTo(100, 100).TextColor(kRedRef).LineTo(0, 100)));
  EXPECT_EQ(Page().size(), 2u);
  Wmf many;
  many.MoveTo(0, 0);
  // MoveTo and 300 LineTo give 301 points, more than one object may hold. The first is closed at
  // 256 points and the rest go to a second.
  for (int i = 1; i <= 300; ++i) many.LineTo(int16_t(i), int16_t(i % 2 * 10));
  ClearPage();
  ASSERT_TRUE(Convert(many));
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(pwml_GetHandleSize(DataOf(page[0])), 256 * 8);
}

// Checks the layout of the data block: 4 bytes of total size, 4 bytes of ring count, then for each
// ring an 8-byte head that starts with its point count, followed by 8 bytes a point. The second
// ring therefore starts at 8 + 8 + 4 * 8 = 48, and the block is 80 bytes long.
TEST_F(MetafileObjects, APolyPolygonOfTwoRingsIsOneRegionSet) {
  const ObjectRecord r = Only(Wmf().PolyPolygon({{{0, 0}, {1440, 0}, {1440, 1440}, {0, 1440}},
                                                 {{360, 360}, {1080, 360}, {720, 1080}}}));
  EXPECT_EQ(r.kind, 48);
  Handle data = DataOf(r);
  ASSERT_NE(data, nullptr);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*data);
  ASSERT_EQ(pwml_GetHandleSize(data), 8 + 8 + 4 * 8 + 8 + 3 * 8);
  EXPECT_EQ(pwbytes::GetU32LE(p), uint32_t(pwml_GetHandleSize(data)));
  EXPECT_EQ(pwbytes::GetU32LE(p + 4), 2u);
  EXPECT_EQ(pwbytes::GetU16LE(p + 8), 4);
  EXPECT_EQ(pwbytes::GetU16LE(p + 8 + 8 + 4 * 8), 3);
  // The bounds are the outer ring's: the whole frame.
  EXPECT_EQ(r.bounds.right - r.bounds.left, 24576);
  EXPECT_EQ(r.bounds.bottom - r.bounds.top, 24576);
}

// ---- text ----

TEST_F(MetafileObjects, DrawTextPlacesItsBoxByTheFormat) {
  const int16_t l = 144, t = 144, rgt = 1296, b = 1296;
  const struct {
    const char* name;
    uint16_t format;
  } cases[] = {{"left", 0}, {"right", DT_RIGHT}, {"centre", DT_CENTER}, {"bottom", DT_BOTTOM}, {"middle", DT_VCENTER}};
  // A rectangle with the same corners goes through the same mapping, so its edges serve as the
  // expected edges of the text box without repeating the frame arithmetic.
  const ObjectRecord frame = Only(Wmf().Rect(l, t, rgt, b));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = Only(Wmf().Font(-240, 400, "Arial").Select(0).DrawText(c.format, l, t, rgt, b, "Plot"));
    ASSERT_EQ(r.kind, kKindText);
    ASSERT_NE(DataOf(r), nullptr);
    const int32_t width = r.geometry.right - r.geometry.left;
    // The width of the text depends on the installed font, so it is held between five points, 5 *
    // 256, and the full width of the box.
    EXPECT_GT(width, 1280);
    EXPECT_LT(width, frame.geometry.right - frame.geometry.left);
    // DT_LEFT and DT_TOP are both 0 and cannot be tested as bits, so they are what remains in the
    // last branch.
    if (c.format & DT_RIGHT) { EXPECT_EQ(r.geometry.right, frame.geometry.right); }
    else if (c.format & DT_CENTER) { EXPECT_NEAR(r.geometry.left + width / 2, (frame.geometry.left + frame.geometry.right) / 2, 1); }
    else { EXPECT_EQ(r.geometry.left, frame.geometry.left); }
    // The middle is compared as a sum of top and bottom, so a slack of 2 here means one unit in
    // the centre.
    if (c.format & DT_BOTTOM) { EXPECT_EQ(r.geometry.bottom, frame.geometry.bottom); }
    else if (c.format & DT_VCENTER) { EXPECT_NEAR(r.geometry.top + r.geometry.bottom, frame.geometry.top + frame.geometry.bottom, 2); }
    else { EXPECT_EQ(r.geometry.top, frame.geometry.top); }
    // 240 units of 1440 an inch: a 12 point font.
    EXPECT_EQ(reinterpret_cast<const TextStyle*>(r.attributes)->size, 12);
  }
}

TEST_F(MetafileObjects, TextOutTakesTheAlignmentAndTheFont) {
  const struct {
    const char* name;
    uint16_t align;
    uint16_t weight;
    uint8_t face;
  } cases[] = {{"left, top", TA_LEFT | TA_TOP, 400, 0}, {"right, bold", TA_RIGHT, 700, 1}, {"centre", TA_CENTER, 400, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = Only(Wmf().Font(-480, c.weight, "Arial").Select(0).Rec(META_SETTEXTALIGN, {c.align, 0})
                                    .TextColor(kBlueRef).TextOut(720, 720, "Axis"));
    ASSERT_EQ(r.kind, kKindText);
    const TextStyle& style = *reinterpret_cast<const TextStyle*>(r.attributes);
    EXPECT_EQ(style.size, 24);
    EXPECT_EQ(style.face, c.face);
    EXPECT_EQ(style.color, pwtest::kBlue);
    // The anchor is x 720 in the one-inch frame, 12288, plus the margin of the centred frame,
    // (76800 - 24576) / 2 = 26112, which gives 38400.
    const int32_t x = 720 * 24576 / 1440 + (kVisibleWidth - 24576) / 2;
    // Alignments are compared whole and not by bit: TA_CENTER is 6 and contains the 2 of TA_RIGHT,
    // so a mask test would take centred text for right-aligned.
    if (c.align == TA_RIGHT) { EXPECT_EQ(r.geometry.right, x); }
    else if (c.align == TA_CENTER) { EXPECT_NEAR((r.geometry.left + r.geometry.right) / 2, x, 1); }
    else { EXPECT_EQ(r.geometry.left, x); }
  }
}

// ---- records that end the conversion ----

TEST_F(MetafileObjects, RecordsThatCannotBeConvertedKeepWhatCameBefore) {
  // Each metafile has a good start and then one record that cannot be converted. The kept column
  // counts the objects made before it; the last rectangle of the first case comes after the BitBlt
  // and must not appear.
  const struct {
    const char* name;
    Wmf wmf;
    size_t kept;
  } cases[] = {
      {"BitBlt after two rectangles", Wmf().Rect(0, 0, 10, 10).Rect(20, 20, 30, 30).Rec(META_BITBLT, {0x0020, 0xCC, 0, 0, 0, 4, 4, 0, 0}).Rect(40, 40, 50, 50), 2},
      {"one object past the declared count", Wmf().Pen(PS_SOLID, 0, 0).Rect(0, 0, 10, 10).Pen(PS_DASH, 0, 0).Rect(20, 20, 30, 30).Objects(1), 1},
      {"CreateRegion", Wmf().Rect(0, 0, 10, 10).Rec(META_CREATEREGION, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPage();
    // False does not mean that the page is unchanged. Unlike a refused header, a metafile that
    // fails part of the way leaves its earlier objects on the page.
    EXPECT_FALSE(Convert(c.wmf));
    EXPECT_EQ(Page().size(), c.kept);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    // The interpreter is given a bare pointer and length, so the bytes are held in a named vector
    // until the call is over.
    const std::vector<uint8_t> b = c.wmf.bytes();
    EXPECT_EQ(InterpretMetafileBytes(port_, b.data(), b.size(), list), kMetafileNotConverted);
    EXPECT_EQ(CountObjects(list, false), int32_t(c.kept));
    DisposeObjectList(list, port_);
  }
  // A metafile that makes nothing answers that, and the caller keeps it whole.
  ClearPage();
  EXPECT_FALSE(Convert(Wmf().TextColor(kRedRef)));
  EXPECT_TRUE(Page().empty());
}

// ---- progress ----

std::vector<int16_t> gReports;

TEST_F(MetafileObjects, ProgressRisesByTheWordsRead) {
  gReports.clear();
  // The reporter is a plain function pointer, so the lambda can capture nothing and writes to a
  // global vector.
  const ProgressReporter kept = SetProgressReporter([](int16_t percent, const char16_t*, int32_t) -> int16_t {
    gReports.push_back(percent);
    return -128;  // a stop asked for is not heeded
  });
  const bool done = Convert(Wmf().Rect(0, 0, 10, 10).Rect(20, 20, 30, 30).Rect(40, 40, 50, 50));
  // The old reporter is put back before any assertion, so a failure below cannot leave this one
  // installed for later tests.
  SetProgressReporter(kept);
  EXPECT_TRUE(done);
  EXPECT_EQ(Page().size(), 3u);
  // One report a record, the end record included; the 18-byte header is not counted.
  ASSERT_EQ(gReports.size(), 4u);
  EXPECT_TRUE(std::is_sorted(gReports.begin(), gReports.end()));
  // Sizes are in words: 9 for the header, 7 for each rectangle and 3 for the end record. The last
  // report is 100 * 24 / 33 = 72, so a finished conversion does not reach 100 here.
  EXPECT_EQ(gReports.back(), 100 * (3 * 7 + 3) / (9 + 3 * 7 + 3));
}

// ---- damaged metafiles ----

std::vector<std::pair<const char*, Wmf>> Fixtures() {
  // The brush bits come from the program's patterns, so this has to be called inside a test, after
  // SetUp has loaded the table.
  Pattern five{};
  GetPatternByIndex(5, &five);
  return {
      {"shapes.wmf", Wmf().Pen(PS_DASH, 20, 0xFF).Brush(BS_HATCHED, 0xFF00, HS_CROSS).Select(0).Select(1)
                         .Rect(0, 0, 700, 500).Box(META_ELLIPSE, 100, 100, 900, 900)
                         .Rec(META_ROUNDRECT, {50, 80, 1200, 1200, 400, 400}).Delete(0)
                         .Arc(META_ARC, 0, 0, 1440, 1440, 720, 0, 1440, 720)
                         .Arc(META_PIE, 0, 0, 1000, 800, 0, 400, 500, 0)},
      {"lines.wmf", Wmf().MoveTo(10, 10).LineTo(300, 40).LineTo(700, 700).MoveTo(5, 5).LineTo(9, 9)
                        .Points(META_POLYGON, {{0, 0}, {500, 0}, {250, 400}}).Points(META_POLYLINE, {{1, 1}, {2, 2}})
                        .PolyPolygon({{{0, 0}, {900, 0}, {900, 900}}, {{100, 100}, {200, 100}, {150, 200}}})},
      {"text.wmf", Wmf().Font(-240, 700, "Arial").Select(0).Rec(META_SETTEXTALIGN, {TA_BASELINE | TA_CENTER, 0})
                       .TextColor(0xFF0000).TextOut(720, 720, "Axis").Rec(META_SETTEXTJUSTIFICATION, {1, 40})
                       .DrawText(DT_RIGHT | DT_BOTTOM, 100, 100, 1300, 1300, "right")
                       .Rec(META_EXTTEXTOUT, {300, 200, 3, 0, 0x6F6F, 0x006E})},
      {"pattern.wmf", Wmf().PatternBrush(five.pat).Select(0).BkColor(0xFF).TextColor(0xFF00).Rect(0, 0, 800, 800)
                          .Make(META_CREATEPALETTE, {0x300, 2, 0, 0xFF, 0xFF00, 0}).Delete(0).Delete(1)},
  };
}

// Keeps the stored seed files equal to what the builder writes. A change to the builder or to
// Fixtures shows up here as a difference, and each seed must also convert fully, with status 0 and
// at least one object.
TEST_F(MetafileObjects, MetafileFuzzSeeds) {
  for (const auto& [file, wmf] : Fixtures()) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = wmf.bytes();
    const QByteArray want(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QByteArray stored;
    // A fatal failure inside a helper ends just the helper, so this wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(
        pwtest::ReadFuzzSeed(QString(PW_TEST_FIXTURES_DIR) + "/metafile-seeds/objects-" + file, want, &stored));
    EXPECT_EQ(stored, want);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    EXPECT_EQ(InterpretMetafileBytes(port_, bytes.data(), bytes.size(), list), 0);
    EXPECT_GT(CountObjects(list, false), 0);
    DisposeObjectList(list, port_);
  }
}

// Every truncation and 3,000 mutations of each fixture answer a status and leave no block and
// no font or other system object behind.
TEST_F(MetafileObjects, DamagedMetafilesAnswerAStatus) {
  // The seed is fixed and the generator's sequence is set by the standard. Taking remainders
  // instead of using a library distribution keeps the inputs the same everywhere, so a failing one
  // can be made again.
  std::mt19937 random(162);
  for (const auto& [file, wmf] : Fixtures()) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> whole = wmf.bytes();
    std::vector<std::vector<uint8_t>> inputs;
    // Lengths run from 0 to one byte short of the whole, so the empty input is included and the
    // undamaged file is not.
    for (size_t n = 0; n < whole.size(); ++n) inputs.emplace_back(whole.begin(), whole.begin() + ptrdiff_t(n));
    for (int k = 0; k < 3000; ++k) {
      std::vector<uint8_t> b = whole;
      const int changes = 1 + int(random() % 4);
      for (int c = 0; c < changes; ++c) {
        // Most changes fall after the placeable header, which a change there refuses outright.
        const size_t at = (random() % 8 == 0) ? random() % b.size() : 22 + random() % (b.size() - 22);
        // Three kinds of damage: a random byte, a single flipped bit, and the extremes 0x00 and
        // 0xFF, which push counts and sizes to their limits.
        switch (random() % 3) {
          case 0: b[at] = uint8_t(random()); break;
          case 1: b[at] ^= uint8_t(1u << (random() % 8)); break;
          default: b[at] = uint8_t((random() & 1) ? 0xFF : 0x00); break;
        }
      }
      inputs.push_back(std::move(b));
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
      const std::vector<uint8_t>& b = inputs[k];
      // Every tenth input runs twice, and the counts are compared after the second run alone.
      // Something that a first run creates once and keeps is then not taken for a leak, while a
      // loss on each run still shows.
      for (int run = 0; run < (k % 10 == 0 ? 2 : 1); ++run) {
        const int32_t before = pwml_AllocatedHandleCount();
        const size_t fonts = pwfonts::LiveFonts();
        const uint32_t objects = pwregistry::LiveCount();
        Handle list = nullptr;
        ASSERT_EQ(NewObjectList(&list), 1);
        const int16_t status = InterpretMetafileBytes(port_, b.data(), b.size(), list);
        // Damage may still leave a metafile that converts, so success is allowed as well; what
        // counts is that no other value comes back.
        ASSERT_TRUE(status == 0 || status == kMetafileNoObject || status == kMetafileNoMemory ||
                    status == kMetafileNotConverted)
            << status;
        // The list was made after the counts were taken, so it and the objects in it have to go
        // before the comparison.
        DisposeObjectList(list, port_);
        if (run == 1) {
          ASSERT_EQ(pwml_AllocatedHandleCount(), before);
          ASSERT_EQ(pwfonts::LiveFonts(), fonts);
          ASSERT_EQ(pwregistry::LiveCount(), objects);
        }
      }
    }
  }
}

}  // namespace
