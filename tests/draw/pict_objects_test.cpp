// Pictures taken apart into drawing objects: PICTs written byte by byte, converted onto a page
// whose document has five colours (0 black, 1 white, 2 red, 3 blue, 4 green).
#include "objects/pict_objects.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/core_vars.h"
#include "draw/patterns.h"
#include "core/screen_dpi.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/picture.h"
#include "objects/text_object.h"
#include "tests/draw/pict_builder.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/fuzz_seed.h"

namespace {

using picttest::Pict;

// A picture coordinate p lands at p * 256 + 18432 on either axis, so 10 becomes 20992 and 72
// becomes 36864. The expected values below use this sum.
constexpr LRect kDest{18432, 18432, 36864, 36864};  // frame (0, 0, 72, 72) at 256 units a point
// QuickDraw's classic colour numbers, written as the four-byte operand of the opcodes 0x0E and
// 0x0F. They are not indices of the document's colours.
constexpr uint32_t kBlackColor = 33, kWhiteColor = 30, kRedColor = 205;

class PictObjects : public pwtest::ShapeFixture {
 protected:
  // The table is needed before a conversion, since the patterns of a picture are turned into
  // numbers of this table.
  void SetUp() override {
    ShapeFixture::SetUp();
    LoadPatternTable();
  }
  void TearDown() override {
    pwml_DisposeHandle(gPatternTable);
    gPatternTable = nullptr;
    ShapeFixture::TearDown();
  }
  // Builds a picture handle from the bytes, converts it and frees it at once, so the objects the
  // tests look at must hold their own data. The status is 0 when objects were made and 1 when none
  // were. A null destination leaves the placing to the converter.
  int16_t Convert(const Pict& p, const LRect* dest = &kDest) {
    PicHandle pic = p.Handle();
    const int16_t status = ConvertPictToObjects(port_, pic, dest);
    pwml_DisposeHandle(reinterpret_cast<Handle>(pic));
    return status;
  }
  // The records of a list in drawing order.
  static std::vector<ObjectRecord> Records(Handle list) {
    std::vector<ObjectRecord> out;
    // The list is linked by index, from head through next until a negative index ends it; the
    // order of the slots in memory says nothing about the drawing order.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      out.push_back(*ObjectRecordAt(list, i));
    // The records are copies, but their data handles still belong to the list. They must be read
    // before the list is disposed.
    return out;
  }
  std::vector<ObjectRecord> Page() { return Records(list_); }
  static Handle DataOf(const ObjectRecord& r) { return pwbytes::FromSlot<char*>(r.data); }
  // The attribute bytes have no type of their own: for a shape they are read as below, for a text
  // object as a TextStyle. The caller must have checked the kind.
  static const ObjectAttributes& Attrs(const ObjectRecord& r) {
    return *reinterpret_cast<const ObjectAttributes*>(r.attributes);
  }
  static const TextStyle& Style(const ObjectRecord& r) { return *reinterpret_cast<const TextStyle*>(r.attributes); }
  // A point is two 32-bit values, v and then h, so 24 bytes of data are 3 points. This holds for
  // polygons; a single line keeps its ends in the geometry.
  static int32_t PointCount(const ObjectRecord& r) { return int32_t(pwml_GetHandleSize(DataOf(r)) / 8); }
};

// One rectangle of each opcode: mapped into the destination, selected, filled by the opcode.
TEST_F(PictObjects, BoxShapesMapIntoTheDestination) {
  // All bits set is the solid pen, which the table knows as pattern 3. That is why paints are
  // expected with fill 3 and the lines with pattern 3.
  const uint8_t pen[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Pattern five{};
  GetPatternByIndex(5, &five);
  // The opcode picks the source of the fill: frames (0x30, 0x40) get pattern 1, none; paints
  // (0x31, 0x51) the pen's pattern; fills (0x34, 0x54) the fill pattern set by 0x0A.
  const struct {
    uint16_t op;
    uint16_t kind;
    uint8_t fillPattern;
  } cases[] = {{0x30, kKindRect, 1},      {0x31, kKindRect, 3},      {0x34, kKindRect, 5},
               {0x40, kKindRoundRect, 1}, {0x51, kKindOval, 3},      {0x54, kKindOval, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    Pict p;
    p.Pattern(0x09, pen).Pattern(0x0A, five.pat).Shape(c.op, Rect{10, 20, 30, 40}).End();
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    const ObjectRecord& r = page[0];
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.flags, kObjSelected);
    const LRect want{20992, 23552, 26112, 28672};
    EXPECT_TRUE(EqualLRect(&r.geometry, &want));
    EXPECT_TRUE(EqualLRect(&r.bounds, &want));
    EXPECT_EQ(Attrs(r).fillPattern, c.fillPattern);
    EXPECT_EQ(Attrs(r).linePattern, 3);
    // Each case starts from an empty page. The record must be pointed at the new list as well, or
    // the next conversion would work on the one just disposed.
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// Arcs keep their centre in the origin, the radii and the sweep (1/256 degree, clockwise from
// 12 o'clock) in the geometry; a sweep given backwards runs from its end.
TEST_F(PictObjects, ArcsKeepCentreRadiiAndSweep) {
  const struct {
    int16_t start, arc;
    // The second case starts at 45 and sweeps 90 degrees back, so it runs from 315 to 45 + 360 =
    // 405 degrees; 92160 is 360 * 256. The third likewise passes 360 and ends at 450.
    int32_t from, to;
  } cases[] = {{0, 90, 0, 90 * 256}, {45, -90, 315 * 256, 45 * 256 + 92160}, {270, 180, 270 * 256, 450 * 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Pict p;
    p.Op(0x60).RectOf(Rect{10, 20, 30, 60}).U16(uint16_t(c.start)).U16(uint16_t(c.arc)).End();
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    const ObjectRecord& r = page[0];
    EXPECT_EQ(r.kind, kKindArc);
    EXPECT_EQ(r.flags, kObjSelected | kObjArcNoStart | kObjArcNoEnd);
    // The box runs from 10 to 30 down and from 20 to 60 across, which puts the centre at (20, 40)
    // with radii of 10 and 20.
    EXPECT_EQ(r.origin.v, 20 * 256 + 18432);
    EXPECT_EQ(r.origin.h, 40 * 256 + 18432);
    EXPECT_EQ(ArcVerticalRadius(&r), 10 * 256);
    EXPECT_EQ(ArcHorizontalRadius(&r), 20 * 256);
    int32_t from = c.from, to = c.to;
    // The expected angles go through the same normalising as the object's, so an end past 360
    // degrees is compared in the form the object stores.
    NormaliseArcAngles(&from, &to);
    EXPECT_EQ(ArcStartAngle(&r), from);
    EXPECT_EQ(ArcEndAngle(&r), to);
    EXPECT_FALSE(r.bounds.top == 0 && r.bounds.bottom == 0);
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// A polygon record of two points is a line without fill, of more a polygon filled by the opcode.
TEST_F(PictObjects, PolygonRecordsBecomeLinesOrPolygons) {
  const struct {
    uint16_t op;
    std::vector<std::pair<int16_t, int16_t>> points;
    uint16_t kind;
    uint8_t fillPattern;
  } cases[] = {{0x74, {{0, 0}, {10, 10}}, kKindLine, 1},
               {0x74, {{0, 0}, {10, 10}, {0, 20}}, kKindPolygon, 3},
               {0x70, {{0, 0}, {10, 10}, {0, 20}, {5, 5}}, kKindPolygon, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points.size());
    Pict p;
    // The record's size counts itself: 2 bytes of size, 8 of bounds and 4 a point, so 22 for three
    // points.
    p.Op(c.op).U16(uint16_t(10 + 4 * c.points.size())).RectOf(Rect{0, 0, 10, 20});
    for (const auto& [v, h] : c.points) p.Pt(v, h);
    // A wrongly skipped record would lose or garble this rectangle. It also makes two objects out
    // of the picture, so the page holds a group.
    p.Shape(0x30, Rect{50, 50, 60, 60}).End();  // read on from the record's end
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    // The data of a group is an object list of its own, which lets the same walk read its members.
    const std::vector<ObjectRecord> members = Records(DataOf(page[0]));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].kind, c.kind);
    // The two-point case uses the fill opcode 0x74 and still expects pattern 1, since a line has
    // no area to fill.
    EXPECT_EQ(Attrs(members[0]).fillPattern, c.fillPattern);
    if (c.kind == kKindPolygon) {
      EXPECT_EQ(PointCount(members[0]), int32_t(c.points.size()));
    }
    EXPECT_EQ(members[1].kind, kKindRect);
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// Short lines give their ends as offsets of signed bytes.
TEST_F(PictObjects, ShortLinesOffsetThePen) {
  Pict p;
  p.Op(0x22).Pt(10, 10).Byte(5).Byte(0xFE).Op(0x23).Byte(0xFD).Byte(4).End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  ASSERT_EQ(page[0].kind, kKindPolygon);
  ASSERT_EQ(PointCount(page[0]), 3);
  const char* pts = *DataOf(page[0]);
  // The first byte moves across, the second down: 5 and 0xFE (-2) lead from (10, 10) to (8, 15),
  // then 0xFD (-3) and 4 to (12, 12). Pairs are v, h.
  const int32_t want[3][2] = {{10, 10}, {8, 15}, {12, 12}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pwbytes::GetI32LE(pts + 8 * k), want[k][0] * 256 + 18432) << k;
    EXPECT_EQ(pwbytes::GetI32LE(pts + 8 * k + 4), want[k][1] * 256 + 18432) << k;
  }
}

// frameSameRect after paintRect frames the one painted object with the pen as it is now.
TEST_F(PictObjects, FrameSameFramesTheLastObject) {
  Pattern five{};
  GetPatternByIndex(5, &five);
  Pict p;
  // Pen size and colour change after the paint and before the frame, so they may show only in the
  // line's attributes. Opcode 0x38 has no rectangle of its own and reuses the last one.
  p.Pattern(0x09, five.pat).Shape(0x31, Rect{10, 20, 30, 40}).Op(0x07).Pt(2, 2).FgColor(kRedColor).Op(0x38).End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(Attrs(page[0]).fillPattern, 5);
  EXPECT_EQ(Attrs(page[0]).linePattern, 5);
  // A pen of 2 by 2 at 256 units a point.
  EXPECT_EQ(Attrs(page[0]).lineWidth, 512);
  EXPECT_EQ(Attrs(page[0]).lineColor, pwtest::kRed);
  // Framing must not make a second object, but it must also not recolour the fill of the one it
  // reuses.
  EXPECT_NE(Attrs(page[0]).fillColor, pwtest::kRed);  // the paint kept its own colour
}

// Segments merge into polylines until another opcode comes or 256 points are held.
TEST_F(PictObjects, LinesMergeIntoPolylines) {
  for (int lineFroms : {1, 2}) {
    SCOPED_TRACE(lineFroms);
    Pict p;
    p.Line(10, 10, 20, 20).LineFrom(30, 10);
    if (lineFroms == 2) p.LineFrom(40, 40);
    p.End();
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].kind, kKindPolygon);
    // The first segment brings two points and each LineFrom one more, as it starts where the last
    // one ended.
    EXPECT_EQ(PointCount(page[0]), 2 + lineFroms);
    EXPECT_EQ(Attrs(page[0]).fillPattern, 1);
    // Two points of 8 bytes come before it, and v is the first half of a point.
    EXPECT_EQ(pwbytes::GetI32LE(*DataOf(page[0]) + 16), 30 * 256 + 18432);  // third point's v
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
  {
    Pict p;
    p.Line(10, 10, 20, 30).End();
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].kind, kKindLine);
    // The first end is top and left, the second bottom and right.
    const LRect ends{10 * 256 + 18432, 10 * 256 + 18432, 20 * 256 + 18432, 30 * 256 + 18432};
    EXPECT_TRUE(EqualLRect(&page[0].geometry, &ends));
  }
}

TEST_F(PictObjects, TwoHundredFiftySixPointsEndAPolyline) {
  Pict p;
  // 257 segments from the starting pen have 258 points, so the limit is crossed by two. The
  // remainders keep them below 60, inside the frame of 72, so the clip test drops none.
  for (int i = 0; i < 257; ++i) p.LineFrom(int16_t(i % 60), int16_t((i * 7) % 60));
  p.End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  ASSERT_EQ(page[0].kind, kKindGroup);
  const std::vector<ObjectRecord> members = Records(DataOf(page[0]));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(PointCount(members[0]), 256);
  // The second polyline repeats the last point of the first so that the drawing has no gap: 255
  // segments are in the first and the other 2 need 3 points.
  EXPECT_EQ(PointCount(members[1]), 3);  // the pen point and the last two
}

// Any other opcode ends the polyline; the next LineFrom starts from the pen.
TEST_F(PictObjects, AColourChangeStartsANewPolylineAtThePen) {
  Pict p;
  // The colour opcode draws nothing, yet it has to close the polyline: one object has one line
  // colour, and the segment after it is red.
  p.Line(10, 10, 20, 20).FgColor(kRedColor).LineFrom(30, 40).End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  const std::vector<ObjectRecord> members = Records(DataOf(page[0]));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].kind, kKindLine);
  EXPECT_EQ(members[1].geometry.top, members[0].geometry.bottom);
  EXPECT_EQ(members[1].geometry.left, members[0].geometry.right);
  EXPECT_EQ(Attrs(members[1]).lineColor, pwtest::kRed);
}

TEST_F(PictObjects, SeveralObjectsBecomeOneSelectedGroup) {
  Pict p;
  p.Shape(0x30, Rect{10, 20, 30, 40}).Shape(0x50, Rect{40, 40, 60, 70}).End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  const ObjectRecord& g = page[0];
  EXPECT_EQ(g.kind, kKindGroup);
  EXPECT_EQ(g.flags & 0x11u, 0x11u);
  const std::vector<ObjectRecord> members = Records(DataOf(g));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].kind, kKindRect);
  EXPECT_EQ(members[1].kind, kKindOval);
  // The union of both boxes: top 10 and left 20 from the rectangle, bottom 60 and right 70 from
  // the oval.
  const LRect united{10 * 256 + 18432, 20 * 256 + 18432, 60 * 256 + 18432, 70 * 256 + 18432};
  EXPECT_TRUE(EqualLRect(&g.bounds, &united));
}

// Version 2 opcodes are words at even offsets; a header of 144 dpi halves a destination made at
// 72; a header that cannot be mapped keeps the mapping.
TEST_F(PictObjects, VersionTwoHeadersSetTheResolution) {
  // Resolutions are 16.16 fixed point, so 144 << 16 is 144 dpi and 72 picture units are 36 points,
  // 36 * 256 = 9216. 0x7FFF is just under half a dot an inch and is not usable. Version -1 keeps
  // 18432 although it names 144.
  const struct {
    int32_t version;
    int32_t resolution;
    int32_t width;
  } cases[] = {{int32_t(0xFFFE0000), 144 << 16, 9216}, {int32_t(0xFFFE0000), 72 << 16, 18432},
               {0, 0, 18432}, {int32_t(0xFFFE0000), 0x7FFF, 18432}, {-1, 144 << 16, 18432}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resolution);
    Pict p;
    p.Version2().Header(c.version, c.resolution, c.resolution, Rect{0, 0, 72, 72});
    p.Op(0x04).Byte(1);  // TxFace: the next opcode needs a pad byte
    p.Shape(0x30, Rect{0, 0, 72, 72}).End();
    // No destination is given, since a fixed one would stretch the picture to the same size at
    // every resolution and hide the effect.
    ASSERT_EQ(Convert(p, nullptr), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].kind, kKindRect);
    EXPECT_EQ(page[0].geometry.right - page[0].geometry.left, c.width);
    EXPECT_EQ(page[0].geometry.bottom - page[0].geometry.top, c.width);
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// Pictures that give nothing or cannot be read answer 1 and leave the page as it was.
TEST_F(PictObjects, PicturesGivingNoObjectAnswerOne) {
  // Top and bottom are both 0, so there is no height to scale by.
  const Rect zero{0, 0, 0, 72};
  // The case without an end opcode holds a good rectangle and still answers 1: what was read
  // before the fault is not put on the page.
  const struct {
    const char* name;
    Pict pict;
  } cases[] = {
      {"outside the clip", Pict().Shape(0x30, Rect{100, 100, 150, 150}).End()},
      {"outside the clip region", Pict().Op(0x01).U16(10).RectOf(Rect{0, 0, 10, 10}).Shape(0x30, Rect{20, 20, 30, 30}).End()},
      {"no end", Pict().Shape(0x30, Rect{10, 10, 20, 20})},
      {"a frame without height", Pict(zero).Shape(0x30, Rect{10, 10, 20, 20}).End()},
      {"a polygon of one point", Pict().Op(0x70).U16(14).RectOf(Rect{0, 0, 1, 1}).Pt(0, 0).End()},
      {"a pixel pattern of no type", Pict().Op(0x12).U16(7).End()},
      {"nothing", Pict().End()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.pict), 1);
    // The page is still empty after each case, so this loop can go on with the same list.
    EXPECT_EQ(CountObjects(list_, false), 0);
  }
}

// An exact pattern gives its number; the inverse of pattern 2 gives 3 without exchanging the
// colours; an inverse of another gives it with the exchange.
TEST_F(PictObjects, PatternsMatchTheProgramTable) {
  for (int16_t n : {3, 5, 17, 40}) {
    SCOPED_TRACE(n);
    Pattern p{};
    GetPatternByIndex(n, &p);
    // Starts at the opposite of the expected answer, so a call that never wrote the flag would
    // fail the check.
    bool inverse = true;
    // The search begins at 2 because pattern 1 stands for no pattern. Its bits are as clear as
    // those of 2, and a clear pattern must answer 2.
    int16_t first = 2;
    // The first entry that holds the same bits answers.
    for (; first < n; ++first) {
      Pattern q{};
      GetPatternByIndex(first, &q);
      if (std::memcmp(q.pat, p.pat, 8) == 0) break;
    }
    EXPECT_EQ(MatchPictPattern(p.pat, &inverse), first);
    EXPECT_FALSE(inverse);
  }
  Pattern two{};
  GetPatternByIndex(2, &two);
  uint8_t flipped[8];
  for (int k = 0; k < 8; ++k) flipped[k] = uint8_t(~two.pat[k]);
  bool inverse = true;
  // Pattern 2 is all clear, so its inverse is all set and equals pattern 3. An exact match must
  // therefore be tried before an inverse one.
  EXPECT_EQ(MatchPictPattern(flipped, &inverse), 3);
  EXPECT_FALSE(inverse);
}

TEST_F(PictObjects, AnInversePatternExchangesTheShapesColours) {
  Pattern p{};
  GetPatternByIndex(40, &p);
  uint8_t flipped[8];
  for (int k = 0; k < 8; ++k) flipped[k] = uint8_t(~p.pat[k]);
  bool inverse = false;
  const int16_t n = MatchPictPattern(flipped, &inverse);
  // The test depends on the flipped rows not being in the table themselves; if they were, the
  // match would be exact and no exchange would follow.
  ASSERT_TRUE(inverse) << n;
  Pict pict;
  pict.FgColor(kRedColor).BkColor(kWhiteColor).Pattern(0x0A, flipped).Shape(0x34, Rect{10, 10, 20, 20}).End();
  ASSERT_EQ(Convert(pict), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(Attrs(page[0]).fillPattern, n);
  // Swapped colours undo the flipped bits: a dot set in the picture is clear in pattern n and
  // shows the back colour, which is now red.
  EXPECT_EQ(Attrs(page[0]).fillColor, pwtest::kWhite);
  EXPECT_EQ(Attrs(page[0]).fillBackColor, pwtest::kRed);
}

// The eight classic colours go to the document's nearest entries; anything else is black in
// front and white behind.
TEST_F(PictObjects, ClassicColoursFindDocumentEntries) {
  // The flag decides only for numbers that are no classic colour: black asked for as a background
  // stays black, while 12345 turns from black to white.
  const struct {
    int32_t color;
    bool background;
    int16_t index;
  } cases[] = {{kRedColor, false, pwtest::kRed}, {409, false, pwtest::kBlue}, {341, true, pwtest::kGreen},
               {kBlackColor, true, pwtest::kBlack}, {kWhiteColor, false, pwtest::kWhite},
               {12345, false, pwtest::kBlack}, {12345, true, pwtest::kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(PictClassicColorIndex(port_, c.color, c.background), c.index);
  }
}

// The mapping of far points saturates: they fail the clip test instead of wrapping into it.
TEST_F(PictObjects, FarPointsSaturate) {
  PictMapping m;
  PictHeader h;
  h.hRes = h.vRes = 72 << 16;
  h.source = Rect{0, 0, 1, 1};
  // One picture unit is stretched over the whole positive range, so a coordinate of 32767 would
  // need far more than 32 bits.
  const LRect huge{0, 0, INT32_MAX, INT32_MAX};
  ASSERT_EQ(SetPictFrameMapping(port_, h, &huge, &m), 0);
  // A product cut to 32 bits could fall anywhere, also inside the clip; held at the limit it keeps
  // its side.
  EXPECT_EQ(PictMapH(m, 32767), INT32_MAX);
  EXPECT_EQ(PictMapV(m, -32768), INT32_MIN);
}

// ---- text ----

TEST_F(PictObjects, LongTextIsAsWideAsItsTextWithItsAscentSet) {
  const std::string text = "Plot WWW";
  Pict p;
  p.Op(0x0D).U16(12).LongText(40, 10, text).End();
  ASSERT_EQ(Convert(p), 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  const ObjectRecord& r = page[0];
  EXPECT_EQ(r.kind, kKindText);
  ASSERT_NE(DataOf(r), nullptr);
  EXPECT_EQ(Style(r).size, 12);
  // The frame starts at the pen's h; the margins are added to its width and do not move the left
  // edge.
  EXPECT_EQ(r.geometry.left, 10 * 256 + 18432);
  // The frame is the text's width plus the engine's margins.
  std::u16string wide(text.begin(), text.end());
  wide.push_back(0);
  // Measured in the font the converter chose, so the test does not depend on which one that is.
  const MeasureFont font{Style(r).font, 12};
  int32_t width = 0, height = 0;
  MeasureStringGdip(wide.c_str(), &font, &width, &height);
  // That measure is of screen pixels.
  const int32_t points = int32_t(int64_t(width) * 72 / GetScreenDpiX());
  const int32_t textWidth = r.geometry.right - r.geometry.left - 4096;
  // The allowance is an eighth of the width plus one point, as the two measures need not round
  // alike.
  EXPECT_NEAR(textWidth, points, points / 8 + 256);
  // The top is the baseline less the font's ascent, which a 12-point font has between 6 and 16 points.
  const int32_t ascent = 40 * 256 + 18432 - r.geometry.top;
  EXPECT_GT(ascent, 6 * 256);
  EXPECT_LT(ascent, 16 * 256);
  // The frame reaches below the baseline, which leaves room for descenders.
  EXPECT_GT(r.geometry.bottom, 40 * 256 + 18432);
}

TEST_F(PictObjects, TextStyleOpcodes) {
  const struct {
    const char* name;
    Pict pict;
    int16_t font;
    int8_t size;
  } cases[] = {
      {"TxSize 200", Pict().Op(0x0D).U16(200).LongText(40, 10, "a").End(), 0, 127},
      {"an unknown TxFont", Pict().Op(0x03).U16(77).Op(0x0D).U16(10).LongText(40, 10, "a").End(), 0, 10},
      {"a named font", Pict().Op(0x2C).U16(8).U16(77).Counted("Arial").Op(0x03).U16(77).Op(0x0D).U16(10).LongText(40, 10, "a").End(), 1, 10},
      {"a text ratio of one half", Pict().Op(0x10).Pt(1, 1).Pt(2, 2).Op(0x0D).U16(20).LongText(40, 10, "a").End(), 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Convert(c.pict), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    // Font 77 means nothing by itself and falls back to 0. A name record, whose 8 bytes are the
    // number, a count and five letters, ties it to a document font, here 1.
    EXPECT_EQ(Style(page[0]).font, c.font);
    // The ratio 1 / 2 is applied to the size, 20 to 10, not to the frame.
    EXPECT_EQ(Style(page[0]).size, c.size);
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// ---- bitmaps ----

// Bits of rows of rowBytes 2 come raw, of 8 packed; both draw their bits in the pen's colours.
TEST_F(PictObjects, BitmapRecordsBecomePictureObjectsOfTheSamePixels) {
  const struct {
    const char* name;
    uint16_t op;
    int16_t rowBytes;
    int16_t width, height;
  } cases[] = {{"raw rows", 0x98, 2, 16, 4}, {"packed rows", 0x98, 8, 64, 3}, {"BitsRect", 0x90, 2, 12, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < c.height; ++y) {
      std::vector<uint8_t> row(size_t(c.rowBytes));
      // The bytes differ between rows and columns, so swapped rows or shifted bytes are noticed:
      // row 0 starts with 0x81, row 1 with 0x81 ^ 37 = 0xA4.
      for (int b = 0; b < c.rowBytes; ++b) row[size_t(b)] = uint8_t(0x81 ^ (y * 37 + b * 11));
      rows.push_back(row);
    }
    const Rect bounds{0, 0, c.height, c.width};
    Pict p;
    p.FgColor(kBlackColor).BkColor(kWhiteColor).Bitmap(c.op, c.rowBytes, bounds, rows, Rect{0, 0, 30, 40}).End();
    ASSERT_EQ(Convert(p), 0);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    const ObjectRecord& r = page[0];
    EXPECT_EQ(r.kind, kKindImage);
    // The size comes from the destination rectangle, 30 by 40 points, not from the number of
    // pixels.
    const LRect want{18432, 18432, 30 * 256 + 18432, 40 * 256 + 18432};
    EXPECT_TRUE(EqualLRect(&r.geometry, &want));
    QImage image;
    // Rendered at the bitmap's own size, one image pixel for each bit, so no scaling blurs the
    // comparison.
    ASSERT_EQ(RenderPictureImage(reinterpret_cast<PicHandle>(DataOf(r)), c.width, c.height, &image), 0);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        const bool set = (rows[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1;
        wrong += image.pixelColor(x, y) != (set ? QColor(Qt::black) : QColor(Qt::white));
      }
    EXPECT_EQ(wrong, 0);
    // Runs only after a mismatch and prints each row twice, as rendered and as given; a question
    // mark is a pixel of a third colour.
    for (int y = 0; y < c.height && wrong; ++y) {
      std::string line;
      for (int x = 0; x < c.width; ++x) line += image.pixelColor(x, y) == QColor(Qt::black) ? '#' : image.pixelColor(x, y) == QColor(Qt::white) ? '.' : '?';
      line += "  ";
      for (int x = 0; x < c.width; ++x) line += ((rows[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1) ? '#' : '.';
      ADD_FAILURE() << line;
    }
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// A direct-pixel record of four packed planes (alpha first) keeps its colours, whatever its alpha
// plane holds: the picture is opaque, also where it is drawn over a surface with transparency
// (the raster export's).
TEST_F(PictObjects, DirectPixelsKeepTheirColours) {
  for (const uint8_t alpha : {uint8_t(0xFF), uint8_t(0)}) {
    SCOPED_TRACE(int(alpha));
    const Rect frame{0, 0, 6, 8};
    std::vector<uint8_t> pixels(8 * 6 * 4);
    for (int i = 0; i < 8 * 6; ++i) {
      const bool left = i % 8 < 4;
      // Red on the left half and blue on the right: a mix-up of the byte order would exchange the
      // two.
      pixels[size_t(4 * i)] = left ? 0 : 0xFF;      // blue
      pixels[size_t(4 * i + 1)] = 0;                // green
      pixels[size_t(4 * i + 2)] = left ? 0xFF : 0;  // red
      pixels[size_t(4 * i + 3)] = alpha;
    }
    PicHandle raster = reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels.data(), 32));
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(ConvertPictToObjects(port_, raster, &kDest), 0);
    // The source picture is freed before the object is rendered, so the object cannot lean on it.
    pwml_KillPicture(raster);
    const std::vector<ObjectRecord> page = Page();
    ASSERT_EQ(page.size(), 1u);
    ASSERT_EQ(page[0].kind, kKindImage);
    QImage image;
    ASSERT_EQ(RenderPictureImage(reinterpret_cast<PicHandle>(DataOf(page[0])), 8, 6, &image), 0);
    EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(6, 4), QColor(Qt::blue));
    // A picture that kept an alpha of 0 would leave this white surface showing at the two points
    // checked.
    QImage surface(8, 6, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the surface is read.
    QPainter(&surface).drawImage(0, 0, image);
    const QImage drawn = surface.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawn.pixel(1, 2), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(6, 4), qRgb(0, 0, 255));
    DisposeObjectList(port_, list_, 1);
    NewObjectList(&list_);
    Record()->objectList = pwbytes::ToSlot(list_);
  }
}

// ---- the picture object's maker ----

int gAlerts = 0;
// The sink is a plain function, so the count has to be kept in a global.
void CountAlerts(int16_t, int32_t) { ++gAlerts; }

TEST_F(PictObjects, ThePictureMakerTakesPicturesApartWhenAsked) {
  Handle prefs = pwml_NewHandleClear(872);
  ASSERT_NE(prefs, nullptr);
  pwbytes::PutU32LE(*prefs + 4, kPrefsConvertPictures);
  Handle keptPrefs = SetPrefsHandle(prefs);
  SetErrorMessageSink(CountAlerts);
  // Alerts are let through to the sink, since a suppressed one could not be counted.
  const bool suppressed = SetAlertsSuppressed(false);
  gAlerts = 0;
  Pict p;
  p.Shape(0x30, Rect{10, 20, 30, 40}).Shape(0x34, Rect{40, 40, 60, 70}).End();
  const int16_t made = NewPictureObject(port_, p.Handle(), nullptr);
  // The settings are put back before the first check, so a failing assertion cannot leave them
  // changed for other tests.
  SetAlertsSuppressed(suppressed);
  SetErrorMessageSink(nullptr);
  // The inner call restores the old handle and returns the test's own, which is then freed.
  pwml_DisposeHandle(SetPrefsHandle(keptPrefs));
  EXPECT_GT(made, 0);
  EXPECT_EQ(gAlerts, 0);
  const std::vector<ObjectRecord> page = Page();
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].kind, kKindGroup);
  const std::vector<ObjectRecord> members = Records(DataOf(page[0]));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].kind, kKindRect);
  EXPECT_EQ(members[1].kind, kKindRect);
}

// ---- damaged pictures ----

std::vector<std::pair<const char*, Pict>> Fixtures() {
  // Rows of 8 bytes take the packed path of the builder; the small bitmap of 2 bytes a row in the
  // same picture takes the raw one.
  std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(8, 0x5A));
  uint8_t pen[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  // Between them the pictures cover shapes, lines, text, bitmaps and version 2. Their bytes are
  // compared with stored files, so changing a picture here means renewing its file too.
  return {
      {"shapes.pict", Pict().Pattern(0x09, pen).Shape(0x31, Rect{10, 20, 30, 40}).Op(0x38).Op(0x0B).Pt(4, 4)
                          .Shape(0x40, Rect{5, 5, 50, 50}).Op(0x60).RectOf(Rect{0, 0, 40, 60}).U16(30).U16(90)
                          .Op(0x70).U16(22).RectOf(Rect{0, 0, 9, 9}).Pt(1, 1).Pt(9, 1).Pt(5, 9).End()},
      {"lines.pict", Pict().Line(1, 1, 9, 9).LineFrom(20, 3).Op(0x23).Byte(4).Byte(0xFC).Op(0x22).Pt(30, 30).Byte(3).Byte(3).End()},
      {"text.pict", Pict().Op(0x2C).U16(8).U16(9).Counted("Arial").Op(0x03).U16(9).Op(0x0D).U16(14).Op(0x04).Byte(1)
                        .LongText(30, 5, "Axis").Op(0x29).Byte(20).Counted("one").Op(0x2B).Byte(2).Byte(12).Counted("two").End()},
      {"bits.pict", Pict().FgColor(kRedColor).Bitmap(0x98, 8, Rect{0, 0, 3, 64}, rows, Rect{0, 0, 3, 64})
                        .Bitmap(0x90, 2, Rect{0, 0, 2, 16}, {{1, 2}, {3, 4}}, Rect{5, 5, 7, 21}).End()},
      {"version2.pict", Pict().Version2().Header(int32_t(0xFFFE0000), 144 << 16, 144 << 16, Rect{0, 0, 72, 72})
                            .Op(0x1A).U16(0xFFFF).U16(0).U16(0).Op(0xA1).U16(100).U16(4).U32(0)
                            .Shape(0x50, Rect{10, 10, 60, 60}).Op(0x58).End()},
  };
}

TEST_F(PictObjects, PictFuzzSeeds) {
  for (const auto& [file, pict] : Fixtures()) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t>& bytes = pict.bytes();
    QByteArray stored;
    // A fatal failure inside a helper only leaves the helper; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(QString(PW_TEST_FIXTURES_DIR) + "/picture-seeds/" + file,
                                                 QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                                                 &stored));
    EXPECT_EQ(stored, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    Handle list = nullptr;
    // This call answers 1 for success, unlike the converter, whose success is 0.
    ASSERT_EQ(NewObjectList(&list), 1);
    EXPECT_EQ(InterpretPictBytes(port_, bytes.data(), int32_t(bytes.size()), list, &kDest), 0);
    EXPECT_GT(CountObjects(list, false), 0);
    DisposeObjectList(list, port_);
  }
}

// Every truncation and a few thousand mutations of each fixture answer a status and leave no
// block behind.
TEST_F(PictObjects, DamagedPicturesAnswerAStatus) {
  // A fixed seed gives the same mutations on every run, so a failure can be repeated.
  std::mt19937 random(161);
  for (const auto& [file, pict] : Fixtures()) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t>& whole = pict.bytes();
    std::vector<std::vector<uint8_t>> inputs;
    // The lengths run from 0 to one byte short of the whole, so empty input is among them.
    for (size_t n = 0; n < whole.size(); ++n) inputs.emplace_back(whole.begin(), whole.begin() + ptrdiff_t(n));
    for (int k = 0; k < 3000; ++k) {
      std::vector<uint8_t> b = whole;
      // One to four changes, which may fall on the same byte.
      const int changes = 1 + int(random() % 4);
      for (int c = 0; c < changes; ++c) {
        const size_t at = random() % b.size();
        switch (random() % 3) {
          case 0: b[at] = uint8_t(random()); break;
          case 1: b[at] ^= uint8_t(1u << (random() % 8)); break;
          // The extreme values drive counts, sizes and coordinates to their limits far more often
          // than random bytes would.
          default: b[at] = uint8_t((random() & 1) ? 0xFF : 0x00); break;
        }
      }
      inputs.push_back(std::move(b));
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
      const std::vector<uint8_t>& b = inputs[k];
      // The first run may fill the font manager's caches; a second, for every tenth input, must
      // give back all it took.
      for (int run = 0; run < (k % 10 == 0 ? 2 : 1); ++run) {
        // Counted before the list is made, so the list's own blocks must be gone again too.
        const int32_t before = pwml_AllocatedHandleCount();
        Handle list = nullptr;
        ASSERT_EQ(NewObjectList(&list), 1);
        const int16_t status = InterpretPictBytes(port_, b.data(), int32_t(b.size()), list, &kDest);
        ASSERT_TRUE(status == 0 || status == 1) << status;
        DisposeObjectList(list, port_);
        if (run == 1) {
          ASSERT_EQ(pwml_AllocatedHandleCount(), before);
        }
      }
    }
  }
}

// Pictures the fuzzing found: a pixel map recorded into a frame turned inside out sized the
// picture from the negative extent. Each takes apart with the interpreter's own status and
// leaves no handle behind.
TEST_F(PictObjects, FoundCasesTakeApartAndLeaveNoHandle) {
  const QDir dir(QString(PW_TEST_FIXTURES_DIR) + "/picture-cases");
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  // Without files the loop would check nothing and the test would still pass.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (int run = 0; run < 2; ++run) {
      // The first run may fill the font manager's caches; the second must give back all it took.
      const int32_t before = pwml_AllocatedHandleCount();
      Handle list = nullptr;
      ASSERT_EQ(NewObjectList(&list), 1);
      const int16_t status = InterpretPictBytes(port_, reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                int32_t(bytes.size()), list, &kDest);
      // A check that does not stop the test, so the list is still disposed and the remaining cases
      // still run.
      EXPECT_TRUE(status == 0 || status == 1) << status;
      DisposeObjectList(list, port_);
      if (run == 1) { EXPECT_EQ(pwml_AllocatedHandleCount(), before); }
    }
  }
}

}  // namespace
