// The screen pixels of lines, arrows, symbols and pictures in every way they are drawn, kept as
// digests of the drawn page: a change of road must draw every pixel as before.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/font_services.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "draw/patterns.h"
#include "core/core_vars.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/symbol_series.h"
#include "tests/objects/kinds/picture_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kGreen;
using pwtest::kPx;
using pwtest::kRed;
using pwtest::Px;

// The bits combine freely, but they are read in different places: Effects turns most of them into
// record flags and attributes, DrawnDigest reads kGdipOff and kMoved, and the builders of the
// tests read kThick and kNoFill. The segment test takes 9 for its thick pen instead of 11.
enum Variant : uint32_t {
  kPlain = 0,
  kShadow = 1 << 0,    // a green copy behind
  kInline = 1 << 1,    // a green outline over
  kDashed = 1 << 2,
  kThick = 1 << 3,     // a pen 11 pixels wide
  kFeedback = 1 << 4,  // dragged
  kHidden = 1 << 5,
  kGdipOff = 1 << 6,   // the program's GDI+ switch off
  kGradient = 1 << 7,  // heads filled red to blue
  kBackFill = 1 << 8,  // heads filled in pattern 2
  kNoFill = 1 << 9,
  kMoved = 1 << 10,    // drawn from a moved drawing origin
};

// Each case goes the same way: a builder adds an object and computes its bounds, DrawnDigest draws
// it, and the digest of the page is compared with the stored one.
class LineKindsOnScreen : public pwtest::PictureFixture {
 protected:
  // A running hash in the manner of FNV-1a: each byte is xored in and the product wraps at 64
  // bits, so both the value and the place of a byte count. It reads four bytes a pixel, so the
  // image must be 32 bits deep, and padding after a row stays out. Changing either constant or the
  // scan order would invalidate the stored digests.
  uint64_t Digest() const {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image_.height(); ++y) {
      const uchar* line = image_.constScanLine(y);
      for (int x = 0; x < image_.width() * 4; ++x) h = (h ^ line[x]) * 1099511628211ull;
    }
    return h;
  }
  // Call it after the object has been added, since it overwrites the attributes set then. Where
  // bits compete the later step or the first test wins: kBackFill replaces the blue back colour of
  // kGradient with green, and kShadow with kInline gives a shadow.
  void Effects(int16_t i, uint32_t v) {
    ObjectRecord* r = At(i);
    ObjectAttributes* a = AttributesOf(i);
    if (v & kHidden) r->flags |= kObjHidden;
    if (v & kFeedback) r->flags |= kObjFeedbackFlag;
    if (v & kDashed) a->lineStyle = 4;
    if (v & kGradient) {
      a->fillMode = 0x81;
      a->fillBackColor = kBlue;
    }
    if (v & kBackFill) {
      a->fillPattern = 2;
      a->fillBackColor = kGreen;
    }
    if (v & (kShadow | kInline)) {
      a->shadowOn = (v & kShadow) ? 1 : 2;
      a->shadowPattern = 3;
      a->shadowColor = kGreen;
      a->shadowDx = a->shadowDy = 9;
    }
  }
  // Drawn on a white page the way the variant asks; the page's digest.
  uint64_t DrawnDigest(int16_t i, uint32_t v) {
    // The switch is global to the program, so its former setting is kept and put back after the
    // drawing. The page is not cleared here: the caller must have filled it white, or the digest
    // would include the previous case.
    const bool kept = SetGdipSwitch(!(v & kGdipOff));
    if (v & kMoved) gDrawingOrigin = Point{-23, 17};
    Draw(i);
    // The origin goes back to zero at once, so that a moved case cannot shift the cases drawn
    // after it.
    gDrawingOrigin = Point{0, 0};
    SetGdipSwitch(kept);
    return Digest();
  }
  // A case type needs the members name, variant and digest; build takes a case and returns the
  // index of the object it added. Mismatches are expectations, not assertions, so the remaining
  // cases are still drawn and the table is complete.
  template <typename Case, typename Build>
  void ExpectDigests(const Case* begin, const Case* end, Build build) {
    std::string table;
    for (const Case* c = begin; c != end; ++c) {
      image_.fill(Qt::white);
      const int16_t i = build(*c);
      const uint64_t got = DrawnDigest(i, c->variant);
      // Besides the name a row needs 22 characters with its line end and terminator, so names of
      // up to 74 characters fit; snprintf cuts longer ones.
      char row[96];
      std::snprintf(row, sizeof row, "%s: 0x%016" PRIx64 "\n", c->name, got);
      table += row;
      EXPECT_EQ(got, c->digest) << c->name;
    }
    // The digests drawn now, to read what changed.
    if (HasFailure()) std::printf("%s", table.c_str());
  }
};

// One line or arrow: heads holds the arrow flags to set in the record, variant the Variant bits,
// and digest the expected value of Digest after drawing.
struct LineCase {
  const char* name;
  uint16_t kind;
  uint32_t heads;
  LRect ends;  // (top, left) the start, (bottom, right) the end
  uint32_t variant;
  uint64_t digest;
};

TEST_F(LineKindsOnScreen, EveryLineAndArrowDrawsThePixelsItDrewBefore) {
  // Equal digests in the table are statements too. The hidden line and the hidden arrow match
  // their visible twins, so the hidden flag does not stop an object that is drawn directly. A line
  // of no length still leaves a mark, in both pen widths, while an arrow of no length leaves the
  // page blank.
  const LRect slant = Px(60, 40, 220, 330), level = Px(150, 40, 150, 330), dot = Px(120, 120, 120, 120);
  constexpr uint32_t kEnd = kObjArrowAtEnd, kStart = kObjArrowAtStart, kBoth = kEnd | kStart;
  // The blank page's digest (0x87e4...) where nothing reaches the GDI+ page: an arrow of no
  // length, the QuickDraw road without GDI+.
  const LineCase cases[] = {
      {"line", kKindLine, 0, slant, kPlain, 0x89738138b998be07},
      {"line thick", kKindLine, 0, level, kThick, 0x04dcabdf6564a7a3},
      {"line dashed", kKindLine, 0, slant, kDashed | kThick, 0xabb13f0ca505ae37},
      {"line shadow", kKindLine, 0, slant, kShadow, 0xf40b31cd2f68331f},
      {"line inline", kKindLine, 0, level, kInline | kThick, 0xe159dbba5770e88b},
      {"line hidden", kKindLine, 0, slant, kHidden, 0x89738138b998be07},
      {"line no length", kKindLine, 0, dot, kThick, 0x74b7e1d001be7125},
      {"line no length thin", kKindLine, 0, dot, kPlain, 0xdade2edd5fe1f253},
      {"line dragged", kKindLine, 0, slant, kFeedback | kThick, 0x29950ef6244ae93b},
      {"line dragged shadow", kKindLine, 0, slant, kFeedback | kShadow, 0xd354219bee2910e3},
      {"line without gdi+", kKindLine, 0, slant, kGdipOff | kThick, 0x87e463aaa6e5c283},
      {"line moved", kKindLine, 0, slant, kMoved | kThick, 0x1ceb56bc970b3c1b},
      {"arrow at end", kKindArrow, kEnd, slant, kPlain, 0x275d335eb86da7bf},
      {"arrow at start", kKindArrow, kStart, slant, kThick, 0x8bb2f07e7e4bbc21},
      {"arrow both", kKindArrow, kBoth, level, kPlain, 0xc7ca46356e931f85},
      {"arrow both thick", kKindArrow, kBoth, slant, kThick, 0x70a94b3dde26c31b},
      {"arrow no heads", kKindArrow, 0, slant, kThick, 0x9ef72299566e509b},
      {"arrow dashed", kKindArrow, kBoth, slant, kDashed | kThick, 0xc1b380cfc3537d79},
      {"arrow shadow", kKindArrow, kEnd, slant, kShadow, 0x5d335cd473865991},
      {"arrow inline", kKindArrow, kBoth, slant, kInline, 0x41406dad00d968f5},
      {"arrow gradient", kKindArrow, kBoth, slant, kGradient | kThick, 0x74d79afb1efd543b},
      {"arrow back fill", kKindArrow, kEnd, level, kBackFill, 0x6606b81cbc93158b},
      {"arrow frame only", kKindArrow, kBoth, slant, kNoFill | kThick, 0x534c90bfa88d15bf},
      {"arrow hidden", kKindArrow, kEnd, slant, kHidden, 0x275d335eb86da7bf},
      {"arrow no length", kKindArrow, kBoth, dot, kThick, 0x87e463aaa6e5c283},
      {"arrow dragged", kKindArrow, kBoth, slant, kFeedback, 0x461bf82a35d8d86b},
      {"arrow without gdi+", kKindArrow, kBoth, slant, kGdipOff, 0x87e463aaa6e5c283},
      {"arrow moved", kKindArrow, kBoth, slant, kMoved | kShadow, 0x36c999024220c567},
  };
  ExpectDigests(std::begin(cases), std::end(cases), [&](const LineCase& c) {
    const uint32_t v = c.variant;
    const int16_t i = AddShape(c.kind, c.kind == kKindLine ? LineObjectProc : ArrowObjectProc, c.ends,
                               (v & kNoFill) ? kNone : kRed, kBlue, (v & kThick) ? 11 : 3);
    ObjectRecord* r = At(i);
    // The geometry keeps start and end in the order given, even where the end lies above or to the
    // left of the start; a normalised box would lose the direction and with it the end that
    // carries the head.
    r->geometry = c.ends;
    r->flags |= c.heads;
    if (c.kind == kKindArrow) {
      // The arrow's length is stored at offset 16 and its half width at 18, both little-endian.
      // They must be in place before ComputeLineBounds, because an arrow's bounds grow with its
      // head.
      pwbytes::PutU16LE(r->attributes + 16, uint16_t(24));
      pwbytes::PutU16LE(r->attributes + 18, uint16_t(10));
    }
    ComputeLineBounds(r);
    // The effects come after the bounds, so a shadow's offset takes no part in them.
    Effects(i, v);
    return i;
  });
}

// Without GDI+ the QuickDraw pen draws into the current port's own pixels, dashes into the page's:
// the digest of both, per case, with the patterns, dashes and colours of a document's page.
TEST_F(LineKindsOnScreen, WithoutGdipTheQuickDrawPenDrawsThePixelsItDrewBefore) {
  LoadPatternTable();
  ASSERT_TRUE(LoadDashTable());
  // The call hands back the former canvas port, which is restored at the end of the test.
  const GrafPtr keptCanvasPort = SetCurrentCanvasPort(port_);
  GWorldPtr world = nullptr;
  const Rect area{0, 0, 300, 400};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  // With the world as the current port the QuickDraw pen paints into its pixels, while the dashes
  // still reach the page image.
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  const LRect slant = Px(60, 40, 220, 330), level = Px(150, 40, 150, 330);
  constexpr uint32_t kBoth = kObjArrowAtEnd | kObjArrowAtStart;
  const LineCase cases[] = {
      {"line", kKindLine, 0, slant, kThick, 0xe9378a4f711da337},
      {"line dashed", kKindLine, 0, level, kDashed | kThick, 0x69e34ca9427a4d40},
      {"line shadow", kKindLine, 0, slant, kShadow, 0xef8a08ed6bf2ce90},
      {"line dragged", kKindLine, 0, slant, kFeedback | kThick, 0xb4eabd7b3e7eaa1f},
      {"arrow both", kKindArrow, kBoth, slant, kThick, 0xa683a4dbd2560295},
      {"arrow back fill", kKindArrow, kObjArrowAtEnd, level, kBackFill, 0x5c05116aebda3653},
      {"arrow frame only", kKindArrow, kBoth, slant, kNoFill | kDashed, 0x211e7a81b094a7c9},
      {"arrow inline", kKindArrow, kBoth, slant, kInline | kMoved, 0x43d501c85534ca77},
  };
  std::string table;
  for (const LineCase& c : cases) {
    image_.fill(Qt::white);
    // EraseRect fills with the port's background colour, so the colours a previous case may have
    // left must be reset first. Both surfaces have to start blank, as both enter the digest.
    ResetForeBackColors();
    pwml_EraseRect(&area);
    const uint32_t v = c.variant;
    const int16_t i = AddShape(c.kind, c.kind == kKindLine ? LineObjectProc : ArrowObjectProc, c.ends,
                               (v & kNoFill) ? kNone : kRed, kBlue, (v & kThick) ? 11 : 3);
    ObjectRecord* r = At(i);
    r->geometry = c.ends;
    r->flags |= c.heads;
    if (c.kind == kKindArrow) {
      pwbytes::PutU16LE(r->attributes + 16, uint16_t(24));
      pwbytes::PutU16LE(r->attributes + 18, uint16_t(10));
    }
    ComputeLineBounds(r);
    Effects(i, v);
    // The returned digest covers the page alone and is dropped; the combined one is taken below.
    DrawnDigest(i, v | kGdipOff);
    // Xor joins the two surfaces into one number, so a change on either of them shows.
    const uint64_t h = pwtest::PortPixelsDigest(dc, 400, 300) ^ Digest();
    pwtest::ExpectDigest(table, c.name, h, c.digest);
  }
  if (HasFailure()) std::printf("%s", table.c_str());
  SetCurrentCanvasPort(keptCanvasPort);
  // The page's port becomes current again before the world is disposed; otherwise the current port
  // would be one that no longer exists.
  pwml_MacSetPort(port_);
  pwml_DisposeGWorld(world);
}

// Each set is drawn twice, once for each road, and has one digest for each: digest for the GDI+
// page, quickDrawDigest for the pixels of the offscreen world.
struct SegmentCase {
  const char* name;
  int16_t elementId;
  uint32_t variant;
  uint64_t digest;
  uint64_t quickDrawDigest;
};

// Segment sets on the GDI+ page and with the QuickDraw pen: crossing and joined segments, a
// level one and one of no length.
TEST_F(LineKindsOnScreen, EverySegmentSetDrawsThePixelsItDrewBefore) {
  GWorldPtr world = nullptr;
  const Rect area{0, 0, 300, 400};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  // Rows that share a digest show what a road ignores. Element -4 keeps its dashes with GDI+ but
  // matches the solid thick row with the QuickDraw pen. The inline outline shows only with GDI+,
  // and the chained element draws as the thick row on both roads.
  const SegmentCase cases[] = {
      {"plain", 0, kPlain, 0x42bca3c73d960145, 0xb9ab08e015d28e07},
      {"thick", 0, kThick, 0x1458b1aa0611f25f, 0x36f1a65a1c430687},
      {"dashed", 0, kDashed | kThick, 0xbe677d9d3a6516f5, 0xee072f03e49f8fc3},
      {"dashed excluded", -4, kDashed | kThick, 0xbe677d9d3a6516f5, 0x36f1a65a1c430687},
      {"chained", kElementChainedSegmentsA, kThick, 0x1458b1aa0611f25f, 0x36f1a65a1c430687},
      {"shadow", 0, kShadow, 0x54570f45987433e3, 0xbfdbdee5b7519b0c},
      {"inline", 0, kInline | kThick, 0x2aebf0ccdf332fdb, 0x36f1a65a1c430687},
      {"dragged", 0, kFeedback | kThick, 0x1458b1aa0611f25f, 0x75553449dedcc459},
      {"moved", 0, kMoved | kThick, 0x725546a2e7aed22f, 0x212c3c6562154632},
  };
  // The points are read in pairs, (v, h) each, one pair to a segment. The first two segments
  // cross, the third starts where the second ends, at (40, 330), the fourth is level, and the last
  // has both ends at (150, 200).
  const std::vector<LPoint> points = {pwtest::PxPt(40, 40),   pwtest::PxPt(220, 330), pwtest::PxPt(220, 40),
                                      pwtest::PxPt(40, 330),  pwtest::PxPt(40, 330),  pwtest::PxPt(130, 380),
                                      pwtest::PxPt(260, 60),  pwtest::PxPt(260, 300), pwtest::PxPt(150, 200),
                                      pwtest::PxPt(150, 200)};
  std::string table;
  for (const SegmentCase& c : cases) {
    // Called once for each road, so each drawing starts from a fresh object. The empty rectangle
    // given to AddShape is only a placeholder: the bounds are computed from the points, which must
    // therefore be set first.
    auto build = [&] {
      const int16_t i = AddShape(kKindPolyline, PolylineObjectProc, {}, kNone, kBlue, (c.variant & kThick) ? 9 : 3);
      SetPoints(i, points);
      At(i)->elementId = c.elementId;
      ComputeLPointHandleBounds(At(i));
      Effects(i, c.variant);
      return i;
    };
    image_.fill(Qt::white);
    const uint64_t got = DrawnDigest(build(), c.variant);
    // Only the second drawing needs the world as its port. It is erased first, and the digest
    // DrawnDigest returns is dropped, because the page still holds the GDI+ drawing.
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
    pwml_EraseRect(&area);
    DrawnDigest(build(), c.variant | kGdipOff);
    pwml_MacSetPort(port_);
    const uint64_t quick = pwtest::PortPixelsDigest(dc, 400, 300);
    char row[128];
    // Both digests go into the row in the order of the case's last two members, so a printed row
    // can be compared with the table directly.
    std::snprintf(row, sizeof row, "%s: 0x%016" PRIx64 ", 0x%016" PRIx64 "\n", c.name, got, quick);
    table += row;
    EXPECT_EQ(got, c.digest) << c.name;
    EXPECT_EQ(quick, c.quickDrawDigest) << c.name << " with the QuickDraw pen";
  }
  if (HasFailure()) std::printf("%s", table.c_str());
  pwml_DisposeGWorld(world);
}

// Effects is not called for symbols. The shadow here belongs to the text style, and of the variant
// bits only kMoved and kFeedback occur.
struct SymbolCase {
  const char* name;
  char character;
  uint8_t flags;  // the style's symbol flags: 0x4 a pictograph
  bool shadow;
  uint32_t variant;
  uint64_t digest;
};

TEST_F(LineKindsOnScreen, EverySymbolDrawsThePixelsItDrewBefore) {
  // Without a pictograph renderer a pictograph symbol draws nothing; dragged, a symbol paints its
  // bounds with the QuickDraw pen, off the GDI+ page.
  const SymbolCase cases[] = {
      {"letter", 'x', 0, false, kPlain, 0x7a1ae7b311ff8719},
      {"square", char(0x6E), 0, false, kPlain, 0x03ad6db40a998d49},
      {"text shadow", 'B', 0, true, kPlain, 0x8897b8415dabb4cf},
      {"moved shadow", 'B', 0, true, kMoved, 0x361d35d5d90346d7},
      {"pictograph", char(3), 0x4, false, kPlain, 0x87e463aaa6e5c283},
      {"pictograph shadow", char(3), 0x4, true, kPlain, 0x87e463aaa6e5c283},
      {"dragged", 'x', 0, false, kFeedback, 0x87e463aaa6e5c283},
  };
  ExpectDigests(std::begin(cases), std::end(cases), [&](const SymbolCase& c) {
    const int16_t i = Add(LRect{}, kKindSymbol, SymbolObjectProc);
    TextStyle s{};
    // The stored digests hold for the glyphs of this font; another font in its place would change
    // the pixels of the letters.
    s.font = GetFontNumberForName(u"DejaVu Sans");
    s.size = 48;
    s.color = kRed;
    // Going through uint8_t keeps the code positive where char is signed: char(0xE9) gives 0x00E9,
    // not 0xFFE9.
    s.styleWord8 = int16_t(uint8_t(c.character));
    s.styleFlags = c.flags;
    if (c.shadow) {
      s.textShadowOn = 1;
      s.textShadowColor = kGreen;
      s.textShadowDx = s.textShadowDy = 4;
    }
    // The style fills the record's attribute bytes. It and the origin must be there before
    // ComputeSymbolBounds, because the object was added with an empty rectangle and gets its size
    // and place only from them.
    std::memcpy(At(i)->attributes, &s, sizeof s);
    At(i)->origin = pwtest::PxPt(150, 200);
    ComputeSymbolBounds(list_, i);
    At(i)->geometry = At(i)->bounds;
    // Dragging is set here by kObjFindMode, not by the feedback flag that Effects uses for lines.
    if (c.variant & kFeedback) At(i)->flags |= kObjFindMode;
    return i;
  });
}

// The picture's own size differs from its bounds, so each row also tests scaling: 4 by 2 pixels
// drawn over 260 by 160, or 12 by 12 over 260 by 40.
struct PictureCase {
  const char* name;
  LRect bounds;
  int w, h;  // the picture's own pixels
  bool framed;
  uint32_t variant;
  uint64_t digest;
};

TEST_F(LineKindsOnScreen, EveryPictureDrawsThePixelsItDrewBefore) {
  const PictureCase cases[] = {
      {"scaled up", Px(40, 40, 200, 300), 4, 2, false, kPlain, 0x3206f9009c4b7883},
      {"squeezed", Px(40, 40, 80, 300), 12, 12, false, kPlain, 0xf1dc1826f3e8e9ef},
      {"framed", Px(40, 40, 200, 300), 6, 6, true, kPlain, 0x24bb77914ba686cb},
      {"past the page", Px(200, 300, 400, 500), 6, 4, false, kPlain, 0xf918c86a42786313},
      {"moved", Px(40, 40, 200, 300), 6, 4, true, kMoved, 0x3fe8175f7dd438f3},
  };
  ExpectDigests(std::begin(cases), std::end(cases), [&](const PictureCase& c) {
    // The rectangle takes height before width. Red rises to the right, green rises downward and
    // only the left half has blue, so a flipped or turned picture gives other pixels. In the 4 by
    // 2 picture the pixel (3, 1) is (191, 127, 0).
    const int16_t i = AddPicture(c.bounds, MakePicture(Rect{0, 0, int16_t(c.h), int16_t(c.w)}, [&](int x, int y) {
                                   return QColor(x * 255 / c.w, y * 255 / c.h, x < c.w / 2 ? 255 : 0);
                                 }));
    if (c.framed) {
      ObjectAttributes* a = AttributesOf(i);
      a->linePattern = 3;
      a->lineColor = kBlue;
      a->lineWidth = int16_t(5 * kPx);
    }
    return i;
  });
}

}  // namespace
