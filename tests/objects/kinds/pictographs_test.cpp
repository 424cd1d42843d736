/*
 * Checks how a pictograph, an object list used as a fill, is laid out, drawn, written to
 * PostScript and PDF, loaded, and applied to shapes or chart elements. Most tests put a rectangle
 * on a page whose link or attributes name a red and blue drawing, send it a draw, and read the
 * result back as a string of colour letters. Output tests compare the lines that reach a recording
 * sink instead. Charts, resources, preferences, alerts and the dialog are replaced through hooks
 * and service tables, which are global, so each fixture that installs one puts it back in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_procs.h"
#include "objects/picto_fill.h"
#include "output/ps_driver.h"
#include "output/ps_pictograph.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;

// The expected points are given as top, left. Codes 1 to 3 keep the left side, 6 to 8 the right,
// and 0, 4 and 5 centre across; 9 and 15 fall back to code 1. Code 0 gives 100 + 25 - 5 = 120
// down, and code 8 gives 151 - 10 = 141 down and 301 - 20 = 281 across.
TEST(PictographLayout, AlignRectInRectPlacesBySideAndCentre) {
  const LRect size{0, 0, 10, 20};
  const LRect target{100, 200, 151, 301};  // odd sizes: both terms are halved apart
  struct Case {
    int16_t code;
    LPoint topLeft;
  } cases[] = {
      {0, {125 - 5, 250 - 10}}, {1, {100, 200}}, {2, {100, 240}}, {3, {100, 281}}, {4, {120, 200}},
      {5, {120, 281}},          {6, {141, 200}}, {7, {141, 240}}, {8, {141, 281}}, {9, {100, 200}},
      {15, {100, 200}},
  };
  for (const Case& c : cases) {
    const LPoint p = AlignRectInRect(&size, &target, c.code);
    const LPoint want = c.topLeft;  // copied: the case's point is packed
    EXPECT_EQ(p.v, want.v) << c.code;
    EXPECT_EQ(p.h, want.h) << c.code;
  }
}

// The result stays centred in the old rectangle. A frame 40 high and 10 wide in a 100 square gets
// the width 100 * 10 / 40 = 25, whose half is 12 in whole numbers, hence 50 - 12 = 38 to 50 + 12 =
// 62. In the rectangle 20 high and 100 wide, a height of 50 would not fit, so the width becomes 40
// instead. A frame with an empty side has no proportions to follow.
TEST(PictographLayout, FitRectToAspectShrinksToTheFramesProportions) {
  struct Case {
    const char* name;
    LRect rect, frame, expected;
  } cases[] = {
      {"wide frame in a square: height first", {0, 0, 100, 100}, {0, 0, 10, 20}, {25, 0, 75, 100}},
      {"tall frame in a square: width first", {0, 0, 100, 100}, {0, 0, 40, 10}, {0, 38, 100, 62}},
      {"wide frame in a wide rect: height does not fit, width does", {0, 0, 20, 100}, {0, 0, 10, 20}, {0, 30, 20, 70}},
      {"same proportions: unchanged", {10, 10, 30, 50}, {0, 0, 10, 20}, {10, 10, 30, 50}},
      {"empty frame: unchanged", {0, 0, 100, 100}, {0, 0, 0, 20}, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    LRect r = c.rect;
    FitRectToAspect(&r, &c.frame);
    EXPECT_TRUE(r.top == c.expected.top && r.left == c.expected.left && r.bottom == c.expected.bottom &&
                r.right == c.expected.right)
        << c.name << ": " << r.top << " " << r.left << " " << r.bottom << " " << r.right;
  }
}

// A page whose rectangle is filled with its own pictograph: by default a 20 x 40 pixel drawing,
// red in its left half and blue in its right.
class PictographFill : public pwtest::ShapeFixture {
 protected:
  // gDrawingLRect is a global that the fills read and change, so the old value is kept and put
  // back in TearDown.
  void SetUp() override {
    ShapeFixture::SetUp();
    // The visible area of a window drawing the whole image, as the port's drawing bracket sets it.
    savedVisible_ = gDrawingLRect;
    gDrawingLRect = Px(0, 0, 300, 400);
  }
  void TearDown() override {
    // The fixture owns the lists the tests register in lists_. Rectangles hold just the handle, so
    // a list has to live until the last draw that uses it.
    for (Handle h : lists_) DisposeObjectList(nullptr, h, 1);
    gDrawingLRect = savedVisible_;
    ShapeFixture::TearDown();
  }
  // Builds a list with one rectangle per piece, in the order given. That order matters: later
  // pieces paint over earlier ones, and the three-part mode takes the first as the body and the
  // next ones as the ends.
  Handle NewPictograph(const std::vector<std::pair<LRect, uint8_t>>& pieces) {
    Handle list = nullptr;
    EXPECT_EQ(NewObjectList(&list), 1);
    for (const auto& [bounds, colour] : pieces) {
      const int16_t i = AddShape(kKindRect, RectObjectProc, bounds, colour, kNone, 0);
      // AddShape puts it on the page: move it over.
      ObjectRecord copy = *At(i);
      // The record was copied out before this call, since its slot on the page is given up here.
      // Otherwise the piece would stay on the page as well as in the pictograph.
      FreeObjectRecord(list_, i);
      const int16_t j = SetObjectKindAndProc(port_, list, kKindRect, copy.proc);
      ObjectRecord* r = ObjectRecordAt(list, j);
      // Bounds and geometry are set alike, so the piece has the same place whichever of the two is
      // read.
      r->bounds = r->geometry = copy.bounds;
      std::memcpy(r->attributes, copy.attributes, sizeof r->attributes);
    }
    lists_.push_back(list);
    return list;
  }
  // The drawing is 40 wide and 20 high. Its two colours differ from left to right, so a row of
  // probes shows the position, the scale and the number of copies.
  Handle HalvesPictograph() { return NewPictograph({{Px(0, 0, 20, 20), pwtest::kRed}, {Px(0, 20, 20, 40), pwtest::kBlue}}); }
  // A rectangle on the page carrying the list as its pictograph in the mode and options.
  int16_t AddFilled(LRect bounds, Handle pictograph, uint8_t mode, uint8_t options, uint16_t kind = kKindRect) {
    // No fill or line colour of its own: a coloured pixel on the page can come from the pictograph
    // alone.
    const int16_t i = AddShape(kind, RectObjectProc, bounds, kNone, kNone, 0);
    ObjectAttributes* a = AttributesOf(i);
    // The top bit marks the byte as a pictograph fill and the low bits hold the mode character:
    // '3' is 0x33 and becomes 0xB3.
    a->fillMode = uint8_t(0x80 | mode);
    a->fillParam2 = options;
    ObjectRecord* r = At(i);
    // The flag and the link belong together: the flag says the rectangle has a drawing of its own,
    // the link holds its handle. The list is not copied here.
    r->flags |= kObjAttachedList;
    r->link = pwbytes::ToSlot(pictograph);
    return i;
  }
  // The thresholds leave room for slightly mixed colours at scaled edges. A colour that is neither
  // white, red nor blue gives '?', so it shows up in the compared string; pure green is one of
  // these.
  char Colour(int x, int y) const {
    const QColor c = image_.pixelColor(x, y);
    if (c == QColor(Qt::white)) return 'w';
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return 'r';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60) return 'b';
    return '?';
  }
  // One letter per column, in the order of xs, so a failure prints the whole pattern of the row at
  // once.
  std::string Row(int y, const std::vector<int>& xs) const {
    std::string s;
    for (int x : xs) s += Colour(x, y);
    return s;
  }
  std::vector<Handle> lists_;
  LRect savedVisible_{};
};

TEST_F(PictographFill, EachModeLaysItsCopiesOutInTheBounds) {
  // The natural copy is 40 by 20. Centred in x 10 to 210 and y 10 to 110 it covers x 90 to 130 and
  // y 50 to 70, so row 45 is white. Fitted into bounds 200 wide and 150 high it becomes 200 by
  // 100, at y 35 to 135 when centred and y 10 to 110 when moved to the top.
  struct Case {
    const char* name;
    uint8_t mode, options;
    // The centred tile case is 210 wide so that tiles are cut at the sides. The middle copy starts
    // at 115 - 20 = 95, and stepping back by 40 gives copies at 55, 15 and -25. Of the last one
    // the blue half is seen up to x 15, which is why the row begins with "bb".
    LRect bounds;
    int y;
    std::vector<int> xs;
    std::string expected;
  } cases[] = {
      // The rectangle spans x 10..210, y 10..110 unless said.
      {"stretch: one copy over the bounds", '3', 0, Px(10, 10, 110, 210), 60, {5, 15, 105, 115, 205, 215}, "wrrbbw"},
      {"single, top left", '2', 1, Px(10, 10, 110, 210), 15, {12, 28, 32, 48, 52, 150}, "rrbbww"},
      {"single, code 9 as top left", '2', 9, Px(10, 10, 110, 210), 15, {12, 28, 32, 48, 52, 150}, "rrbbww"},
      {"single, centred", '2', 0, Px(10, 10, 110, 210), 60, {85, 92, 108, 112, 128, 135}, "wrrbbw"},
      {"single, centred, above and below", '2', 0, Px(10, 10, 110, 210), 45, {92, 112}, "ww"},
      {"fit: the largest copy of its proportions, centred", '4', 0, Px(10, 10, 160, 210), 20, {50, 150}, "ww"},
      {"fit, centred: its middle", '4', 0, Px(10, 10, 160, 210), 85, {15, 105, 115, 205}, "rrbb"},
      {"fit, top left: moved up", '4', 1, Px(10, 10, 160, 210), 20, {50, 150}, "rb"},
      {"fit, top left: nothing below", '4', 1, Px(10, 10, 160, 210), 130, {50, 150}, "ww"},
      {"tile: copies at natural size from the top left", '5', 1, Px(10, 10, 110, 210), 15,
       {12, 28, 32, 48, 52, 68, 72, 88, 192, 208, 215}, "rrbbrrbbbbw"},
      {"tile: the next row", '5', 1, Px(10, 10, 110, 210), 35, {12, 32, 52}, "rbr"},
      {"tile: partial tiles at the edges when centred", '5', 0, Px(10, 10, 110, 220), 15,
       {11, 13, 17, 33, 37, 53, 57, 217, 223}, "bbrrbbrrw"},
      {"fit per interval without tick lists: as fit", '7', 1, Px(10, 10, 160, 210), 20, {50, 150}, "rb"},
      {"stretch per interval without tick lists: as stretch", '6', 0, Px(10, 10, 110, 210), 60, {15, 205}, "rb"},
  };
  for (const Case& c : cases) {
    // Image and page start empty for each case: the record is freed at the end of the loop, so a
    // later draw cannot show an earlier rectangle.
    image_.fill(Qt::white);
    Handle pictograph = HalvesPictograph();
    const int16_t i = AddFilled(c.bounds, pictograph, c.mode, c.options);
    Draw(i);
    EXPECT_EQ(Row(c.y, c.xs), c.expected) << c.name;
    FreeObjectRecord(list_, i);
  }
}

// Tiling draws many copies, each through its own mapping, so it is a good mode to see that mapping
// is off again and the visible area is unchanged afterwards.
TEST_F(PictographFill, TheDrawingStateComesBackAfterTheFill) {
  Handle pictograph = HalvesPictograph();
  const int16_t i = AddFilled(Px(10, 10, 110, 210), pictograph, '5', 1);
  const LRect visible = gDrawingLRect;
  Draw(i);
  EXPECT_EQ(Record()->mapRectsOn, 0);
  EXPECT_TRUE(EqualLRect(&gDrawingLRect, &visible));
  EXPECT_EQ(Row(60, {15, 35}), "rb");
}

TEST_F(PictographFill, APictographInsideAPictographIsMappedThroughTheOuter) {
  // The outer drawing is one small square whose own fill is the halves drawing: the page shows
  // the halves over the whole rectangle, and the outer mapping is back after the inner fill.
  Handle inner = HalvesPictograph();
  Handle outer = nullptr;
  ASSERT_EQ(NewObjectList(&outer), 1);
  lists_.push_back(outer);
  // The fill is set on a record inside the outer list rather than on the page, so it is reached
  // while the outer copy is being drawn.
  const int16_t square = SetObjectKindAndProc(port_, outer, kKindRect, ObjectProcId(RectObjectProc));
  ObjectRecord* r = ObjectRecordAt(outer, square);
  r->bounds = r->geometry = Px(0, 0, 10, 10);
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 1;
  // With both patterns at 1 the square adds no plain fill or line colour that could hide the
  // halves.
  a->linePattern = 1;
  a->fillMode = 0x80 | '3';
  r->flags |= kObjAttachedList;
  r->link = pwbytes::ToSlot(inner);
  // And a green bar over the outer drawing's right edge, drawn after the inner fill: it lands
  // where the outer mapping puts it only when that mapping was restored.
  const int16_t bar = SetObjectKindAndProc(port_, outer, kKindRect, ObjectProcId(RectObjectProc));
  // Looked up again because r and a still point to the square; without this the bar's values would
  // overwrite it.
  r = ObjectRecordAt(outer, bar);
  // The outer drawing is 10 by 10 pixels over 200 by 100, so one of its pixels is 20 wide and 10
  // high on the page. This bar lands on x 190 to 210 and y 10 to 20: (205, 13) is green, and (205,
  // 30) is the blue below it.
  r->bounds = r->geometry = Px(0, 9, 1, 10);
  a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 3;
  a->fillColor = pwtest::kGreen;
  a->linePattern = 1;

  const int16_t i = AddFilled(Px(10, 10, 110, 210), outer, '3', 0);
  Draw(i);
  EXPECT_EQ(Row(60, {5, 15, 105, 115, 185, 215}), "wrrbbw");
  // The bar: the top tenth of the rectangle's last twentieth.
  EXPECT_EQ(image_.pixelColor(205, 13), QColor(0, 255, 0));
  EXPECT_EQ(Row(30, {205}), "b");
  EXPECT_EQ(Record()->mapRectsOn, 0);
}

TEST_F(PictographFill, AThreePartPictographOfTwoObjectsKeepsItsEndsAndStretchesItsBody) {
  // A body (red, 0..40 wide) with an end piece (blue, its last 10): drawn over a 100 x 200 bar the
  // end keeps its width at the right edge and the body spans the rest from the left edge.
  Handle pictograph = NewPictograph({{Px(0, 0, 20, 40), pwtest::kRed}, {Px(0, 30, 20, 40), pwtest::kBlue}});
  // The bar runs from x 10 to 210. The end keeps its 10 pixels at 200 to 210 and the body takes 10
  // to 200, so 198 is red and 202 blue. The height is stretched: row 15 near the top shows the
  // same two colours as row 60.
  const int16_t i = AddFilled(Px(10, 10, 110, 210), pictograph, '8', 0);
  Draw(i);
  EXPECT_EQ(Row(60, {5, 15, 150, 198, 202, 208, 215}), "wrrrbbw");
  EXPECT_EQ(Row(15, {15, 205}), "rb");
}

TEST_F(PictographFill, AThreePartPictographKeepsBothEnds) {
  // The 200 pixels of the long side split into 10 for each end and 180 between. The changes are at
  // 20 and 200, and the probes 18, 22 and 198, 202 sit just on either side of them.
  struct Case {
    const char* name;
    LRect bounds;
    std::vector<std::pair<LRect, uint8_t>> pieces;
    // Picks which coordinate runs: with rows, at is the y and the probes are x values; otherwise
    // at is the x and the probes go down.
    bool rows;  // probe along a row (else down a column)
    int at;
    std::vector<int> probes;
    std::string expected;
  } cases[] = {
      // Body red over 0..40, blue end at the right (30..40), green end at the left (0..10).
      {"horizontal: ends at their sides, the body between",
       Px(10, 10, 110, 210),
       {{Px(0, 0, 20, 40), pwtest::kRed}, {Px(0, 30, 20, 40), pwtest::kBlue}, {Px(0, 0, 20, 10), pwtest::kGreen}},
       true, 60, {5, 12, 18, 22, 150, 198, 202, 208, 215}, "wggrrrbbw"},
      // Tall: body red over 0..40 down, blue end at the top (0..10), green at the bottom (30..40).
      {"vertical: ends at the top and bottom",
       Px(10, 10, 210, 110),
       {{Px(0, 0, 40, 20), pwtest::kRed}, {Px(0, 0, 10, 20), pwtest::kBlue}, {Px(30, 0, 40, 20), pwtest::kGreen}},
       false, 60, {5, 12, 18, 22, 150, 198, 202, 208, 215}, "wbbrrrggw"},
  };
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = AddFilled(c.bounds, NewPictograph(c.pieces), '8', 0);
    Draw(i);
    std::string seen;
    for (int v : c.probes) {
      const QColor px = c.rows ? image_.pixelColor(v, c.at) : image_.pixelColor(c.at, v);
      // Green is tested before Colour is asked, which would answer '?' for it.
      seen += px == QColor(0, 255, 0) ? 'g' : Colour(c.rows ? v : c.at, c.rows ? c.at : v);
    }
    EXPECT_EQ(seen, c.expected) << c.name;
    FreeObjectRecord(list_, i);
  }
}

// Each case leaves the fill mode on but breaks another way of finding the drawing: the rectangle's
// own link, the source bits, the built-in resource, or the picture list of the current chart.
TEST_F(PictographFill, NothingIsDrawnWithoutADrawing) {
  struct Case {
    const char* name;
    bool ownFlag;
    uint8_t source;
  } cases[] = {
      {"own flag without a list", true, 0},
      {"no source bit", false, 0},
      {"a built-in pictograph without its resource", false, kPictoHasPictograph | kPictoBuiltIn},
      {"a picture-list entry without a chart", false, kPictoHasPictograph},
  };
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = AddShape(kKindRect, RectObjectProc, Px(10, 10, 110, 210), kNone, kNone, 0);
    ObjectAttributes* a = AttributesOf(i);
    a->fillMode = 0x80 | '3';
    a->fillFlags = c.source;
    // The number of the built-in pictograph or of the picture-list entry, depending on the source
    // bits.
    a->fillParam3 = 200;
    if (c.ownFlag) At(i)->flags |= kObjAttachedList;
    // Asked directly first, so that the result 0 is seen; the draw after it checks that the
    // rectangle's normal path leaves the page untouched too.
    EXPECT_EQ(DrawPictograph(port_, At(i), PictoScreenTile, nullptr, 0), 0) << c.name;
    Draw(i);
    EXPECT_EQ(ChangedPixels(), 0) << c.name;
    FreeObjectRecord(list_, i);
  }
}

// A global because RecordingProc is a plain function with no object to write into. A test empties
// it before each run it counts.
std::vector<int32_t> gPdfContexts;
// Stands in as the proc of objects inside a pictograph. It keeps the first word sent with each PDF
// message, one entry per object per copy, and hands the other messages to BaseObjectProc.
int16_t RecordingProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgPDF) {
    gPdfContexts.push_back(static_cast<ElementData*>(data)->words[0]);
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

TEST_F(PictographFill, PostScriptWritesEachCopyInsideTheClipOfThePath) {
  Handle pictograph = HalvesPictograph();
  const int16_t i = AddFilled(Px(10, 10, 110, 210), pictograph, '3', 0);
  const GrafPtr savedPort = pwoutput::gPSPort;
  // The output port is set for this one call and put back straight after, before a check can leave
  // the test early.
  pwoutput::gPSPort = port_;
  // The element works on a copy of the record, as in the other output tests here.
  ObjectRecord host = *At(i);
  PSElement e;
  ShapeInitPSElement(&e);
  e.objectRecord = &host;
  e.port = port_;
  sink_.lines.clear();
  PSPictoFill(&e);
  pwoutput::gPSPort = savedPort;
  const std::vector<std::string>& l = sink_.lines;
  // Has to stop the test when it fails: the lines below index from the start and from the end.
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "PSEmit % Picto\r");
  // The path that is current becomes the clip, and it is cleared by newpath before the copies are
  // written. The state saved here comes back two lines from the end, ahead of the overprint line.
  EXPECT_EQ(l[1], "PSEmit savestate gsave eoclip newpath\r");
  EXPECT_EQ(l[l.size() - 2], "PSEmit grestore restorestate\r");
  EXPECT_EQ(l.back(), "PSEmit false setoverprint\r");
  // One stretched copy of a drawing with two rectangles gives two comments. No PICSAVE bracket may
  // appear, as the drawing holds no picture.
  EXPECT_EQ(std::count(l.begin(), l.end(), "PSEmitComment Rect"), 2) << sink_.Joined();
  EXPECT_EQ(std::count(l.begin(), l.end(), "PSEmit /PICSAVE save def newpath 32000 32000 moveto\r"), 0);
  EXPECT_EQ(Record()->mapRectsOn, 0);
}

TEST_F(PictographFill, ARectangleWhosePictographIsAPictureIsBracketedBySaveAndRestore) {
  Handle pictograph = nullptr;
  ASSERT_EQ(NewObjectList(&pictograph), 1);
  lists_.push_back(pictograph);
  // The image kind is what calls for the bracket. The object's proc passes the message on to
  // BaseObjectProc.
  const int16_t picture = SetObjectKindAndProc(port_, pictograph, kKindImage, ObjectProcId(RecordingProc));
  ObjectRecordAt(pictograph, picture)->bounds = Px(0, 0, 10, 10);
  const int16_t i = AddFilled(Px(10, 10, 110, 210), pictograph, '3', 0);
  ObjectRecord host = *At(i);
  PSElement e;
  ShapeInitPSElement(&e);
  e.objectRecord = &host;
  e.port = port_;
  sink_.lines.clear();
  PSPictoFillNoClip(&e);
  const std::vector<std::string> expected = {"PSEmit % Picto\r", "PSEmit /PICSAVE save def newpath 32000 32000 moveto\r",
                                             "PSEmit PICSAVE restore\r"};
  // The complete output is compared: the variant without a clip writes no eoclip and no gsave, and
  // the bracket is closed on the last line.
  EXPECT_EQ(sink_.lines, expected);
}

TEST_F(PictographFill, PdfSendsTheCopiesTheContextOfTheObjectInsideItsOwnState) {
  Handle pictograph = nullptr;
  ASSERT_EQ(NewObjectList(&pictograph), 1);
  lists_.push_back(pictograph);
  for (int k = 0; k < 2; ++k) {
    const int16_t j = SetObjectKindAndProc(port_, pictograph, kKindRect, ObjectProcId(RecordingProc));
    // Two squares side by side make a drawing 20 wide and 10 high, the tile size counted below.
    ObjectRecordAt(pictograph, j)->bounds = Px(0, 10 * k, 10, 10 * k + 10);
  }
  const int16_t i = AddFilled(Px(10, 10, 110, 210), pictograph, '5', 1);
  ObjectRecord host = *At(i);
  // An odd value that is easy to recognise. The fill has to pass it on, so each recorded context
  // must be 77.
  host.trackState = 77;
  PSElement e;
  ShapeInitPSElement(&e);
  e.objectRecord = &host;
  e.port = port_;
  sink_.lines.clear();
  gPdfContexts.clear();
  EXPECT_EQ(PdfPictoFill(&e), 0);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"PdfEmitComment Picto", "PdfSaveState", "PdfRestoreState"}));
  // 200 x 100 pixels of 20 x 10 tiles, two objects each.
  EXPECT_EQ(gPdfContexts.size(), 10u * 10u * 2u);
  EXPECT_EQ(std::count(gPdfContexts.begin(), gPdfContexts.end(), 77), int(gPdfContexts.size()));

  // Through the rectangle's own PDF: inside its clip, with the page it was sent.
  AttributesOf(i)->fillMode = 0x80 | '3';
  // Sink and contexts are emptied between the two runs, or the 200 entries of the tiled fill would
  // be counted again.
  sink_.lines.clear();
  gPdfContexts.clear();
  EXPECT_EQ(Send(i, kObjMsgPDF, 9), 1);
  // Stretching makes a single copy, so its two objects are reached once each, both with the 9
  // given to Send.
  EXPECT_EQ(gPdfContexts, (std::vector<int32_t>{9, 9}));
  const auto clip = std::find(sink_.lines.begin(), sink_.lines.end(), "PdfClip");
  // Guards the step of two lines past the clip, which would run from the end of the list if no
  // clip was written.
  ASSERT_NE(clip, sink_.lines.end());
  EXPECT_EQ(*std::next(clip, 2), "PdfEmitComment Picto") << sink_.Joined();
}

}  // namespace

namespace {

class PictographCommands : public PictographFill {
 protected:
  // Adds a shape and marks it selected. The extra flags let a case add kObjFromLayout, which makes
  // a rectangle count as a frame.
  int16_t AddSelected(uint16_t kind, uint32_t flags = 0) {
    const int16_t i = Add(Px(10, 10, 50, 50), kind);
    At(i)->flags |= kObjSelected | flags;
    return i;
  }
};

TEST_F(PictographCommands, TheTargetIsTheFirstFillableOrDirectSelection) {
  // In the flags column 2 is the frame flag, and direct 1 means the drawing is applied without
  // asking. The first suitable object decides: a bullet text ahead of a layout rectangle gives
  // flags 0, while a line ahead of a placeholder is passed over.
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint32_t>> selected;
    bool target;
    int16_t flags, direct;
  } cases[] = {
      {"nothing selected", {}, false, 0, 0},
      {"a rectangle", {{kKindRect, 0}}, true, 0, 0},
      {"an oval and a Bezier curve", {{kKindOval, 0}, {kKindBezier, 0}}, true, 0, 0},
      {"a line and a polyline are no targets", {{kKindLine, 0}, {kKindPolyline, 0}}, false, 0, 0},
      {"a text is none either", {{kKindText, 0}}, false, 0, 0},
      {"a layout graphic placeholder: at once, frame flag", {{kKindLine, 0}, {125, 0}}, true, 2, 1},
      {"a frame rectangle from a layout", {{kKindRect, kObjFromLayout}}, true, 2, 1},
      {"a bullet text: at once", {{102, 0}, {kKindRect, kObjFromLayout}}, true, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> made;
    for (const auto& [kind, flags] : c.selected) made.push_back(AddSelected(kind, flags));
    Selection()->currentAttributes.fillMode = 0;
    // A leftover option of 5 is set on purpose: when the fill byte is 0 the default fill comes in
    // and the old option has to be cleared with it.
    Selection()->currentAttributes.fillParam2 = 5;
    ObjectAttributes a{};
    // Starting at -1 shows that both results are written even when there is no target.
    int16_t flags = -1, direct = -1;
    EXPECT_EQ(GetPictographTarget(port_, &a, &flags, &direct), c.target) << c.name;
    EXPECT_EQ(flags, c.flags) << c.name;
    EXPECT_EQ(direct, c.direct) << c.name;
    EXPECT_EQ(a.fillMode, kPictoDefaultFill) << c.name;
    EXPECT_EQ(a.fillParam2, 0) << c.name;
    // The command's enabled state has to agree with the target search for the same selection.
    EXPECT_EQ(CanPastePictograph(port_), c.target) << c.name;
    for (int16_t i : made) FreeObjectRecord(list_, i);
  }
  // A fill byte already chosen stays.
  Selection()->currentAttributes.fillMode = 0xB5;
  ObjectAttributes a{};
  int16_t flags = 0, direct = 0;
  GetPictographTarget(port_, &a, &flags, &direct);
  EXPECT_EQ(a.fillMode, 0xB5);
}

TEST_F(PictographCommands, TheSelectedShapesGetTheirOwnCopyOfTheDrawing) {
  Handle pictograph = HalvesPictograph();
  const int16_t a = AddSelected(kKindRect), b = AddSelected(kKindOval), line = AddSelected(kKindLine);
  const int16_t unselected = Add(Px(60, 60, 90, 90));
  ObjectAttributes wanted{};
  wanted.fillMode = 0xB5;
  wanted.fillParam2 = 3;
  // The result counts the shapes that were changed: the rectangle and the oval. The line is
  // selected but cannot be filled, and the last shape is not selected.
  EXPECT_EQ(ApplyPictographToObjects(port_, pictograph, &wanted, 0), 2);
  for (int16_t i : {a, b}) {
    ASSERT_TRUE(At(i)->flags & kObjAttachedList) << i;
    Handle own = pwbytes::FromSlot<char*>(At(i)->link);
    // Each shape needs its own list, so that changing or removing one drawing leaves the source
    // and the other shapes alone.
    EXPECT_NE(own, pictograph) << "a copy";
    EXPECT_EQ(CountObjects(own, false), 2);
    EXPECT_EQ(AttributesOf(i)->fillMode, 0xB5);
    EXPECT_EQ(AttributesOf(i)->fillParam2, 3);
    EXPECT_EQ(AttributesOf(i)->fillPattern, 2) << "patterns stay without the frame flag";
  }
  EXPECT_FALSE(At(line)->flags & kObjAttachedList);
  EXPECT_FALSE(At(unselected)->flags & kObjAttachedList);
  // The same drawing again keeps the copy; the frame flag clears both patterns.
  Handle kept = pwbytes::FromSlot<char*>(At(a)->link);
  EXPECT_EQ(ApplyPictographToObjects(port_, pictograph, &wanted, 2), 2);
  // The handle itself is compared: applying an equal drawing again must not replace the copy the
  // shape already has.
  EXPECT_EQ(pwbytes::FromSlot<char*>(At(a)->link), kept);
  EXPECT_EQ(AttributesOf(a)->fillPattern, 1);
  EXPECT_EQ(AttributesOf(a)->linePattern, 1);
  // No drawing and no fill: the own drawing goes.
  ObjectAttributes none{};
  // A null drawing together with a zero fill byte means removal; it counts as a change to both
  // shapes. Flag and link are cleared together.
  EXPECT_EQ(ApplyPictographToObjects(port_, nullptr, &none, 0), 2);
  EXPECT_FALSE(At(a)->flags & kObjAttachedList);
  EXPECT_EQ(At(a)->link, 0u);
}

}  // namespace

#include "core/current_records.h"
#include "objects/object_blocks.h"
#include "platform/resources/resources.h"
#include "translate/document/library_conversion.h"

namespace {

// Built-in pictographs come from resources "PICTOS" 2000 + index in the stored library layout.
class BuiltinPictographs : public PictographFill {
 protected:
  void SetUp() override {
    PictographFill::SetUp();
    // Forgets pictographs loaded by an earlier test, which would otherwise keep the load count at
    // 0.
    ResetPictographs();
    Handle list = HalvesPictograph();
    Handle blocks = FlattenObjectListCopy(port_, list, false, 0);
    ASSERT_NE(blocks, nullptr);
    // The loader expects the stored library layout, so the flattened blocks are converted before
    // they serve as resource bytes.
    Handle stored = PWIO::LibraryElementsToFileVersion(blocks, PWIO::kLibraryCodeV7);
    pwml_DisposeHandle(blocks);
    ASSERT_NE(stored, nullptr);
    // The bytes are copied into the array, so the handle can be disposed on the next line.
    stored_ = QByteArray(*stored, int(pwml_GetHandleSize(stored)));
    pwml_DisposeHandle(stored);
    // The hook captures this fixture, so TearDown takes it out before the fixture goes away.
    pwresources::SetResourceHook([this](const QString& type, int32_t number) -> std::optional<QByteArray> {
      ++loads_;
      // 2049 is pictograph 49, and 2072 is 'H', whose character code is 72. Both return the same
      // bytes.
      if (type == "PICTOS" && (number == 2049 || number == 2072)) return stored_;
      // The program ships the others: here they stand for a resource that is missing.
      if (type == "PICTOS") return QByteArray();
      return std::nullopt;
    });
  }
  void TearDown() override {
    pwresources::SetResourceHook(nullptr);
    ResetPictographs();
    SetCurrentChartId(-1);
    PictographFill::TearDown();
  }
  QByteArray stored_;
  int loads_ = 0;
};

TEST_F(BuiltinPictographs, AreLoadedOnceAndKeptOutsideCharts) {
  Handle first = GetBuiltinPictograph(port_, 49);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CountObjects(first, false), 2);
  EXPECT_EQ(GetBuiltinPictograph(port_, 49), first);
  // Asking twice gives the same handle after one load, so the cache keeps the list and the caller
  // must not dispose it.
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(GetBuiltinPictograph(port_, 50), nullptr) << "no resource";
  // Pictograph 'H' is a closed shape.
  Handle h = GetBuiltinPictograph(port_, 'H');
  ASSERT_NE(h, nullptr);
  // Since both numbers share the same bytes, the flag on the first object is set while loading 'H'
  // and does not come from the resource.
  EXPECT_TRUE(ObjectRecordAt(h, ObjectListHeaderOf(h)->head)->flags & 0x100000);
  EXPECT_FALSE(ObjectRecordAt(first, ObjectListHeaderOf(first)->head)->flags & 0x100000);
  // Numbers outside 0 to 255 are refused.
  EXPECT_EQ(GetBuiltinPictograph(port_, -1), nullptr);
  EXPECT_EQ(GetBuiltinPictograph(port_, 256), nullptr);
}

TEST_F(BuiltinPictographs, WhileAChartIsDrawnTheyAreNotCached) {
  // The chart id is set before the context is saved, the same order as in BeginChart; after both,
  // PictoChartIsCurrent is true.
  SetCurrentChartId(3);
  SaveChartPictoContext();
  EXPECT_TRUE(PictoChartIsCurrent());
  EXPECT_NE(GetBuiltinPictograph(port_, 49), nullptr);
  EXPECT_NE(GetBuiltinPictograph(port_, 49), nullptr);
  // Two requests inside the chart mean two loads. After the restore the next request loads once
  // more and the last one finds it kept, which makes 3.
  EXPECT_EQ(loads_, 2);
  RestoreChartPictoContext();
  EXPECT_FALSE(PictoChartIsCurrent());
  GetBuiltinPictograph(port_, 49);
  GetBuiltinPictograph(port_, 49);
  EXPECT_EQ(loads_, 3);
}

TEST_F(BuiltinPictographs, AFillNamingOneDrawsIt) {
  // A rectangle naming built-in pictograph 49, stretched.
  const int16_t i = AddShape(kKindRect, RectObjectProc, Px(10, 10, 110, 210), kNone, kNone, 0);
  ObjectAttributes* a = AttributesOf(i);
  a->fillMode = 0x80 | '3';
  // The two bits send the fill to the built-in pictographs, with the number taken from fillParam3;
  // the rectangle has no list of its own.
  a->fillFlags = kPictoHasPictograph | kPictoBuiltIn;
  a->fillParam3 = 49;
  Draw(i);
  EXPECT_EQ(Row(60, {5, 15, 105, 115, 205, 215}), "wrrbbw");
}

TEST_F(BuiltinPictographs, ASymbolSwatchIsTheBuiltinPictographOfItsNumberFitted) {
  // The box is 80 wide and 40 high, the proportions of the drawing, so the fitted copy fills it
  // and the halves meet at x 140.
  const Rect box{100, 100, 140, 180};  // top, left, bottom, right
  // Both colours are red, yet the right half must stay blue: the swatch keeps the colours of the
  // drawing.
  const uint8_t colours[2] = {pwtest::kRed, pwtest::kRed};
  DrawSymbolSwatch(port_, &box, 49, 12, colours);
  EXPECT_EQ(Row(120, {95, 110, 130, 150, 170, 185}), "wrrbbw");
  image_.fill(Qt::white);
  DrawSymbolSwatch(port_, &box, 50, 12, colours);
  EXPECT_EQ(ChangedPixels(), 0) << "no such pictograph";
  // A picture swatch draws its own list.
  DrawPictureSymbolSwatch(port_, &box, HalvesPictograph(), 12, colours);
  EXPECT_EQ(Row(120, {95, 110, 170, 185}), "wrbw");
}

}  // namespace

namespace {

// A chart drawn with a fake engine: its plot frame, a picture list of one entry, the tick
// positions of the first axis (with option bit 4) and of the third.
struct FakeChart {
  Handle picture = nullptr;  // flattened blocks
  int pictureReads = 0;
  std::vector<int32_t> first, third;
  bool firstBit4 = true;
  LRect frame{};
};
// The services are lambdas without a capture, so they reach the fixture's chart through this
// pointer. It has to be set while they are installed.
FakeChart* gFake = nullptr;

// An empty vector gives a null handle, which stands for an axis without ticks. Otherwise each call
// makes a new handle holding one little-endian 32-bit position per tick.
Handle TicksHandle(const std::vector<int32_t>& v) {
  if (v.empty()) return nullptr;
  Handle h = pwml_NewHandle(Size(v.size() * 4));
  for (size_t i = 0; i < v.size(); ++i) pwbytes::PutU32LE(*h + 4 * i, uint32_t(v[i]));
  return h;
}

const PictographServices kFakeChartServices{
    [](GrafPtr, int16_t) -> int16_t { return 0; },
    [](void* block, int16_t) {
      // The block starts out as zeros, so an option that is not set below reads as off.
      std::memset(block, 0, kChartAndAxisBlockBytes);
      // The first axis's record follows the chart record and one unused slot.
      if (gFake->firstBit4) pwbytes::PutU32LE(static_cast<uint8_t*>(block) + 80 + 216 + 32, 0x4);
      return true;
    },
    [](GrafPtr, int16_t, LRect* out) {
      *out = gFake->frame;
      return true;
    },
    [](int16_t index) -> Handle {
      // Counted before the index is looked at, so a request for a wrong entry shows up in the
      // count too.
      ++gFake->pictureReads;
      Handle h = gFake->picture;
      if (index != 7 || !h) return nullptr;
      // Replaces h by a duplicate. The caller gets a handle of its own and the fixture's picture
      // stays valid for the next read.
      pwml_HandToHand(&h);
      return h;
    },
    [](Handle) -> int16_t { return 0; },
    [](int16_t sub) { return TicksHandle(sub == 1 ? gFake->first : gFake->third); },
    [](Handle) -> Handle { return nullptr; },
};

class ChartPictographs : public PictographFill {
 protected:
  void SetUp() override {
    PictographFill::SetUp();
    Handle list = HalvesPictograph();
    fake_.picture = FlattenObjectListCopy(port_, list, false, 0);
    fake_.frame = Px(10, 10, 110, 210);
    gFake = &fake_;
    SetPictographServices(&kFakeChartServices);
  }
  void TearDown() override {
    RestoreChartPictoContext();
    SetCurrentChartId(-1);
    // The real services go back in before gFake is cleared, because the fake ones read through it
    // without a check.
    pwoutput::InstallPictographs();
    gFake = nullptr;
    pwml_DisposeHandle(fake_.picture);
    PictographFill::TearDown();
  }
  void BeginChart() {
    SetCurrentChartId(3);
    SaveChartPictoContext();
  }
  // A rectangle filling the plot frame with picture-list entry 7.
  int16_t AddChartFilled(uint8_t mode, uint8_t options) {
    const int16_t i = AddShape(kKindRect, RectObjectProc, Px(10, 10, 110, 210), kNone, kNone, 0);
    ObjectAttributes* a = AttributesOf(i);
    a->fillMode = uint8_t(0x80 | mode);
    a->fillParam2 = options;
    // Without the built-in bit, fillParam3 is looked up in the chart's picture list. Entry 7 is
    // the one the fake service knows.
    a->fillFlags = kPictoHasPictograph;
    a->fillParam3 = 7;
    return i;
  }
  FakeChart fake_;
};

TEST_F(ChartPictographs, APictureListEntryIsReadOnceWhileTheChartIsDrawn) {
  const int16_t i = AddChartFilled('3', 0);
  Draw(i);
  EXPECT_EQ(ChangedPixels(), 0) << "no chart current";
  BeginChart();
  Draw(i);
  Draw(i);
  EXPECT_EQ(Row(60, {5, 15, 205, 215}), "wrbw");
  // The count covers all three draws so far: the one outside a chart did not ask for the picture,
  // and the second one inside it used what the first had read.
  EXPECT_EQ(fake_.pictureReads, 1);
  RestoreChartPictoContext();
  BeginChart();
  Draw(i);
  EXPECT_EQ(fake_.pictureReads, 2) << "the chart's end forgets the entry";
}

TEST_F(ChartPictographs, PerIntervalModesDrawACopyBetweenTicks) {
  // Ticks at the frame's top, middle and bottom along the first axis; the third axis's two.
  fake_.first = {0, 50 * kPx, 100 * kPx};
  fake_.third = {0, 200 * kPx};
  // The ticks cut the frame into cells at y 10 to 60 and 60 to 110. A fitted copy in a cell of 200
  // by 50 is 100 by 50 and centred at x 60 to 160, so 55 and 165 are white. Without the option bit
  // the cell is the whole 200 by 100 frame, and the copy fills it with its halves meeting at x
  // 110.
  struct Case {
    const char* name;
    uint8_t mode;
    bool bit4;
    int y;
    std::vector<int> xs;
    std::string expected;
  } cases[] = {
      {"stretch per interval: the upper cell", '6', true, 20, {15, 205}, "rb"},
      {"stretch per interval: the lower cell", '6', true, 100, {15, 205}, "rb"},
      {"fit per interval: each cell's fitted copy", '7', true, 35, {55, 65, 155, 165}, "wrbw"},
      {"fit per interval: and the lower one", '7', true, 85, {55, 65, 155, 165}, "wrbw"},
      {"without option bit 4 one cell spans the axis", '7', false, 35, {15, 65, 105, 115, 205}, "rrrbb"},
  };
  BeginChart();
  for (const Case& c : cases) {
    // The chart is ended and begun again around the change of the option, so that each case starts
    // with a fresh chart context and not with one from the case before.
    RestoreChartPictoContext();
    fake_.firstBit4 = c.bit4;
    BeginChart();
    image_.fill(Qt::white);
    const int16_t i = AddChartFilled(c.mode, 0);
    Draw(i);
    EXPECT_EQ(Row(c.y, c.xs), c.expected) << c.name;
    FreeObjectRecord(list_, i);
  }
}

}  // namespace

#include "objects/chart_elements.h"

namespace {

// Keeps the attributes by value, as the change block belongs to the caller and is looked at after
// the call has returned.
struct FormatCall {
  uint32_t mask;
  ObjectAttributes attributes;
  int16_t chartId;
};
std::vector<FormatCall> gFormats;
// The entry number the storing service hands out; 0 stands for a picture list that is full.
int16_t gNextPicture = 5;
Handle gStoredPicture = nullptr;

const PictographServices kStoringServices{
    [](GrafPtr, int16_t) -> int16_t { return 0; },
    [](void* block, int16_t) {
      std::memset(block, 0, kChartAndAxisBlockBytes);
      return true;
    },
    [](GrafPtr, int16_t, LRect*) { return false; },
    [](int16_t) -> Handle { return nullptr; },
    [](Handle flattened) -> int16_t {
      if (gNextPicture) {
        // The last stored drawing is replaced by a duplicate of the one passed in, so it can be
        // read back later whatever the caller does with its own handle. With a number of 0 nothing
        // is kept.
        if (gStoredPicture) pwml_DisposeHandle(gStoredPicture);
        gStoredPicture = flattened;
        pwml_HandToHand(&gStoredPicture);
      }
      return gNextPicture;
    },
    [](int16_t) -> Handle { return nullptr; },
    [](Handle) -> Handle { return nullptr; },
};

class ChartElementPictographs : public PictographCommands {
 protected:
  void SetUp() override {
    PictographCommands::SetUp();
    SetPictographServices(&kStoringServices);
    SetChartFormatHook([](GrafPtr, AttributeChangeBlock* b, int16_t) {
      // A change without a record is noted with chart id 0, which differs from the 4 the tests
      // expect.
      FormatCall call{b->mask, {}, b->record ? b->record->chartId : int16_t(0)};
      std::memcpy(&call.attributes, b->block, sizeof call.attributes);
      gFormats.push_back(call);
    });
    gFormats.clear();
    gNextPicture = 5;
    // A chart object at page index 0 with one element, current.
    chart_ = Add(Px(10, 10, 110, 210), kKindChart, BaseObjectProc);
    At(chart_)->chartId = 4;
    Handle sub = nullptr;
    ASSERT_EQ(NewObjectList(&sub), 1);
    const int16_t e = SetObjectKindAndProc(port_, sub, kKindChartPolygon, ObjectProcId(BaseObjectProc));
    // The chart record and lists_ both refer to this list. TearDown clears the chart's slot first,
    // leaving lists_ as its one owner.
    At(chart_)->data = pwbytes::ToSlot(sub);
    lists_.push_back(sub);
    // The selection names the chart by id and page index and the element by its index in the
    // chart's list; the id equals the one in the chart record.
    Selection()->chartId = 4;
    Selection()->chartIndex = chart_;
    Selection()->elementIndex = e;
  }
  void TearDown() override {
    At(chart_)->data = 0;
    Selection()->chartId = Selection()->chartIndex = Selection()->elementIndex = -1;
    SetChartFormatHook(nullptr);
    if (gStoredPicture) pwml_DisposeHandle(gStoredPicture);
    gStoredPicture = nullptr;
    pwoutput::InstallPictographs();
    PictographCommands::TearDown();
  }
  int16_t chart_ = -1;
};

TEST_F(ChartElementPictographs, TheDrawingGoesIntoThePictureListAndTheFormatToTheElements) {
  // Each call sends two formats. The frame flag adds 0x3 to the first mask, and flag 1 adds
  // 0x20000000 to the second. With a drawing the index is the 5 handed out and the pattern is 1;
  // without one the index stays 9, the source bit is off and the pattern is 3.
  struct Case {
    const char* name;
    bool withList;
    uint8_t fillMode;
    int16_t flags;
    uint32_t first, second;
    uint8_t index, source, pattern;
  } cases[] = {
      {"a new drawing", true, 0xB3, 0, 0x20001000, 0x40200000, 5, 0x20, 1},
      {"with the frame flag", true, 0xB3, 2, 0x20001003, 0x40200000, 5, 0x20, 1},
      {"format only", true, 0xB3, 1, 0x20001000, 0x60200000, 5, 0x20, 1},
      {"no fill: the pattern back", false, 0, 0, 0x20001000, 0x40200000, 9, 0, 3},
  };
  for (const Case& c : cases) {
    gFormats.clear();
    ObjectAttributes a{};
    a.fillMode = c.fillMode;
    // Preset to a number the service does not hand out, so a replaced index can be told from one
    // left alone.
    a.fillParam3 = 9;
    EXPECT_EQ(ApplyPictographToChartElement(port_, c.withList ? HalvesPictograph() : nullptr, &a, c.flags), 0) << c.name;
    ASSERT_EQ(gFormats.size(), 2u) << c.name;
    EXPECT_EQ(gFormats[0].mask, c.first) << c.name;
    EXPECT_EQ(gFormats[1].mask, c.second) << c.name;
    EXPECT_EQ(gFormats[0].chartId, 4) << c.name;
    EXPECT_EQ(gFormats[0].attributes.fillParam3, c.index) << c.name;
    EXPECT_EQ(gFormats[0].attributes.fillFlags, c.source) << c.name;
    EXPECT_EQ(gFormats[0].attributes.fillPattern, c.pattern) << c.name;
  }
  // What went into the picture list reads back as the drawing.
  ASSERT_NE(gStoredPicture, nullptr);
  Handle back = ReadObjectListBlocks(gStoredPicture, port_, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountObjects(back, false), 2);
  // Disposed here because the list read back is not registered in lists_.
  DisposeObjectList(nullptr, back, 1);
}

TEST_F(ChartElementPictographs, AFullPictureListIsReportedAndNothingApplied) {
  gNextPicture = 0;
  ObjectAttributes a{};
  a.fillMode = 0xB3;
  // The alert code is the result, and no format may have been sent by then, so the elements keep
  // the fill they had.
  EXPECT_EQ(ApplyPictographToChartElement(port_, HalvesPictograph(), &a, 0), kPictoAlertLowMemory);
  EXPECT_TRUE(gFormats.empty());
}

}  // namespace

#include "core/alerts.h"
#include "tests/fakes/model/windowless_canvas.h"

namespace {

// The canvas that opens the pictograph dialog: it records the request.
class DialogCanvas : public pwfake::WindowlessCanvas {
 public:
  int32_t OpenPictographDialog(GrafPtr port, int16_t mode, Handle list, void* attributes) override {
    opened = true;
    openedPort = port;
    openedMode = mode;
    openedList = list;
    // The attributes are copied while the call runs; the pointer need not stay valid afterwards.
    std::memcpy(&openedAttributes, attributes, sizeof openedAttributes);
    return 1;
  }
  bool opened = false;
  GrafPtr openedPort = nullptr;
  // Starts at -1, since 0 is a real mode: the one for shapes outside a chart.
  int16_t openedMode = -1;
  Handle openedList = nullptr;
  ObjectAttributes openedAttributes{};
};

std::vector<int16_t> gAlerts;

class PastePictographs : public PictographCommands {
 protected:
  void SetUp() override {
    PictographCommands::SetUp();
    saved_ = SetCurrentCanvas(&canvas_);
    gAlerts.clear();
    // The sink is a lambda without a capture, hence the global list, which is emptied for each
    // test just before.
    SetErrorMessageSink([](int16_t, int32_t message) { gAlerts.push_back(int16_t(message)); });
  }
  void TearDown() override {
    // Sink and canvas are put back first, so that nothing reaches canvas_ once the fixture is
    // gone.
    SetErrorMessageSink(nullptr);
    SetCurrentCanvas(saved_);
    PictographCommands::TearDown();
  }
  DialogCanvas canvas_;
  CPWCanvas* saved_ = nullptr;
};

TEST_F(PastePictographs, ASelectedShapeOpensTheDialogWithTheDrawingAndTheDefaults) {
  Handle pictograph = HalvesPictograph();
  AddSelected(kKindRect);
  // A zero fill byte makes the paste supply its default, which the dialog then has to receive.
  Selection()->currentAttributes.fillMode = 0;
  PastePictograph(port_, pictograph);
  ASSERT_TRUE(canvas_.opened);
  EXPECT_EQ(canvas_.openedPort, port_);
  EXPECT_EQ(canvas_.openedMode, 0) << "not in a chart";
  EXPECT_EQ(canvas_.openedList, pictograph);
  EXPECT_EQ(canvas_.openedAttributes.fillMode, kPictoDefaultFill);
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(PastePictographs, AFramePlaceholderTakesItAtOnceAndNoTargetIsReported) {
  Handle pictograph = HalvesPictograph();
  const int16_t frame = AddSelected(kKindRect, kObjFromLayout);
  PastePictograph(port_, pictograph);
  // A frame from a layout is a direct target: the drawing is attached at once and the dialog stays
  // closed.
  EXPECT_FALSE(canvas_.opened);
  EXPECT_TRUE(At(frame)->flags & kObjAttachedList);
  EXPECT_EQ(AttributesOf(frame)->fillPattern, 1) << "the frame flag clears the patterns";
  // Taking the selection away leaves the same page without a target, so the second paste has to
  // raise the alert instead.
  At(frame)->flags &= ~kObjSelected;
  PastePictograph(port_, pictograph);
  EXPECT_EQ(gAlerts, (std::vector<int16_t>{kPictoAlertNoTarget}));
}

}  // namespace

#include "core/core_vars.h"

namespace {

TEST_F(PastePictographs, VectorOutputWarnsOncePerRunWhenThePreferenceAsks) {
  Handle prefs = pwml_NewHandleClear(16);
  // This bit in the word at byte 4 of the preferences asks for the warning.
  pwbytes::PutU32LE(*prefs + 4, 0x40000);
  Handle savedPrefs = SetPrefsHandle(prefs);
  ResetPictographs();
  Handle pictograph = HalvesPictograph();
  const int16_t fit = AddFilled(Px(10, 10, 110, 210), pictograph, '4', 0);
  const int16_t stretch = AddFilled(Px(10, 10, 110, 210), pictograph, '3', 0);
  auto writeFill = [&](int16_t i) {
    // Each write gets a fresh copy of the record and a fresh element, so nothing carries over
    // between them except the state that remembers the warning.
    ObjectRecord host = *At(i);
    PSElement e;
    ShapeInitPSElement(&e);
    e.objectRecord = &host;
    e.port = port_;
    PSPictoFill(&e);
  };
  writeFill(fit);
  EXPECT_TRUE(gAlerts.empty()) << "a fitted copy needs no warning";
  // Two stretched writes in a row give one alert, since the first one marks the warning as given.
  writeFill(stretch);
  writeFill(stretch);
  EXPECT_EQ(gAlerts, (std::vector<int16_t>{kPictoAlertVectorOutput}));
  pwbytes::PutU32LE(*prefs + 4, 0);
  // Starts a new run, so the silence that follows is due to the cleared preference and not to the
  // warning given before.
  ResetPictographs();
  writeFill(stretch);
  EXPECT_EQ(gAlerts.size(), 1u) << "not asked for";
  // The old handle goes back in before this one is disposed, or the global would point to freed
  // memory.
  SetPrefsHandle(savedPrefs);
  pwml_DisposeHandle(prefs);
}

}  // namespace
