/*
 * Tests the kind that draws a chart series' symbols as one object, next to the kind that draws a
 * single symbol. AddSeries builds a series through the Begin, Add and End calls, and the tests
 * send it messages and look at pixels, at the stored point entries or at the lines a SymbolSink
 * collects. Style lookups go through a replaced chart service to gRecords, so a test changes what
 * a draw finds by changing that shared record. The hooks and drawing globals changed here belong
 * to the whole program, so they are put back after use. The last test takes a saved document back
 * through its file and compares where its symbols are drawn.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "core/font_list.h"
#include "core/font_services.h"
#include "draw/pen_colour.h"
#include "objects/chart_elements.h"
#include "objects/chart_utilities.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_procs.h"
#include "objects/picto_fill.h"
#include "objects/track_data.h"
#include "platform/resources/string_table.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/sample_document.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;

// The only id and series ReadChartRecord answers for; a lookup with another pair gets
// kStatusNotFound.
constexpr int16_t kId = -21, kSeries = 1;

// The chart settings the series reads: (id, series, 0) the series' style; (id, series, point) a
// point's own, or a failure for the point named unreadable.
struct ChartRecords {
  // Raw bytes with a TextStyle at their start, which must fit in the 40 that ReadChartRecord
  // copies at most.
  uint8_t series[40] = {};
  uint8_t own[40] = {};
  // Points count from 1 and the series itself is 0, so -1 matches no lookup and leaves them all
  // readable.
  int16_t unreadablePoint = -1;
};
ChartRecords gRecords;

// One `own` record serves every point from 1 up, so points with their own settings all get the
// same style, whatever style each was added with.
PWStatus ReadChartRecord(int16_t id, int16_t series, int16_t point, void* buffer, int32_t length) {
  if (id != kId || series != kSeries) return kStatusNotFound;
  if (point == gRecords.unreadablePoint) return 2003;
  std::memcpy(buffer, point == 0 ? gRecords.series : gRecords.own, size_t(std::min<int32_t>(length, 40)));
  return kStatusOK;
}

// The character goes through uint8_t so that a code above 127 stays positive in the 16-bit field
// instead of being sign-extended.
TextStyle FontSymbol(uint8_t colour, char character) {
  TextStyle s{};
  s.font = GetFontNumberForName(u"DejaVu Sans");
  s.size = 12;
  s.color = colour;
  s.styleWord8 = int16_t(uint8_t(character));
  return s;
}

// The positions AddFastSymbol asks for, handed out in order. `next` advances with each request, so
// `points` must hold a position for each symbol added.
struct Placer {
  std::vector<LPoint> points;
  size_t next = 0;
};

// The placing callback: the context is the Placer, and the position goes into the caller's origin.
PWStatus PlaceNext(void* context, LPoint* origin) {
  auto* p = static_cast<Placer*>(context);
  *origin = p->points[p->next++];
  return kStatusOK;
}

// Records the symbol's operators with their point, and the PDF symbols shown.
class SymbolSink : public pwfake::TranscriptSink {
 public:
  // Adds no line, so the expected lists hold operators only.
  void InitPSElement(PSElement*) override {}
  // Each operator gives one line. The points of moves and lines and the mode of fills go to lists
  // of their own, so a path's shape can be checked apart from its sequence of operators. The
  // answer 1 reports success to the caller.
  int16_t PSOperatorProc(int16_t operation, PSElement* e) override {
    std::string line = "op " + std::to_string(operation);
    if (operation == kPSMoveTo || operation == kPSLineTo) points.push_back(e->point1);
    // The element carries its attributes as plain bytes, so the mode is picked out by its offset
    // in ObjectAttributes.
    if (operation == kPSFill) fillModes.push_back(e->attributes[offsetof(ObjectAttributes, fillMode)]);
    if (operation == kPSShowSymbol)
      line += " (" + std::string(e->text) + ") " + std::to_string(e->point1.v) + "," + std::to_string(e->point1.h);
    lines.push_back(line);
    return 1;
  }
  std::vector<LPoint> points;
  std::vector<uint8_t> fillModes;
  // Writes page, character and then the position as v,h, the same order as the PostScript line
  // above.
  int16_t PdfShowSymbol(uint32_t page, const PSElement* e, uint16_t character, bool) override {
    lines.push_back("pdf symbol " + std::to_string(page) + " " + std::string(1, char(character)) + " " +
                    std::to_string(e->point1.v) + "," + std::to_string(e->point1.h));
    return 1;
  }
};

// The shape page with chart lookups sent to gRecords and drawing by area switched off, so a test
// sees each symbol drawn unless it asks for less.
class SymbolSeriesKind : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    savedServices_ = &GetChartUtilityServices();
    // Copied whole so that only the record lookup is replaced. The copy is a member because the
    // program keeps using it through the pointer until TearDown.
    services_ = *savedServices_;
    services_.getChartRecord = ReadChartRecord;
    SetChartUtilityServices(&services_);
    gRecords = ChartRecords{};
    savedEvery_ = gDrawEveryObject;
    // With this set, gDrawingLRect leaves no symbol out; the test of partial drawing clears it for
    // itself.
    gDrawEveryObject = 1;
  }
  void TearDown() override {
    gDrawEveryObject = savedEvery_;
    SetChartUtilityServices(savedServices_);
    ShapeFixture::TearDown();
  }

  // A series with a symbol at each pixel point; the styles go into the chart records too (the
  // series' the first, a point's own the last that differs).
  int16_t AddSeries(const std::vector<QPoint>& at, const std::vector<TextStyle>& styles) {
    std::memcpy(gRecords.series, &styles.front(), sizeof(TextStyle));
    std::memcpy(gRecords.own, &styles.back(), sizeof(TextStyle));
    Placer placer;
    for (const QPoint& p : at) placer.points.push_back(PxPt(p.y(), p.x()));
    SymbolEntryList entries;
    EXPECT_EQ(BeginFastSymbols(list_, reinterpret_cast<const uint8_t*>(&styles.front()), kId, kSeries,
                                int32_t(at.size()), &entries),
              kStatusOK);
    for (size_t i = 0; i < at.size(); ++i) {
      // The last style serves the remaining points: with red and blue for three points, the first
      // is added red and the second and third blue.
      const TextStyle& s = styles[std::min(i, styles.size() - 1)];
      // The point number is i + 1, because 0 names the series in the chart records.
      EXPECT_EQ(AddFastSymbol(list_, &entries, reinterpret_cast<const uint8_t*>(&s), kId, kSeries, int16_t(i + 1),
                               PlaceNext, &placer),
                kStatusOK);
    }
    // Read before EndFastSymbols, which gets the entry list by pointer and may change it.
    const int16_t index = entries.object;
    EXPECT_EQ(EndFastSymbols(list_, &entries), kStatusOK);
    return index;
  }
  Handle Points(int16_t i) { return pwbytes::FromSlot<char*>(At(i)->data); }
  // A copy of the entries as they are now; read them again after a message that changes the
  // points.
  std::vector<SymbolEntry> Entries(int16_t i) {
    std::vector<SymbolEntry> out;
    ReadSymbolEntries(Points(i), &out);
    return out;
  }
  // Replaces the whole flags word at the start of the point data, so flags set earlier, such as
  // kSymbolSeriesOwnSettings, are lost.
  void SetPointsFlags(int16_t i, uint32_t flags) { pwbytes::PutU32LE(*Points(i), flags); }
  // Looks for the exact colour in a 13 by 13 pixel square. Blended edge pixels don't count, so the
  // symbol needs at least one fully covered pixel there.
  bool InkNear(QPoint p, QColor colour) const {
    for (int y = p.y() - 6; y <= p.y() + 6; ++y)
      for (int x = p.x() - 6; x <= p.x() + 6; ++x)
        if (image_.pixelColor(x, y) == colour) return true;
    return false;
  }
  // Fills in the element by hand and calls the procedure directly. `out` receives the element as
  // the hit test left it, ready for the messages that follow a hit.
  int16_t SeriesHit(int16_t i, LPoint pt, ElementData* out = nullptr) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    SetElementPoint(&e, pt);
    const int16_t answer = SymbolSeriesObjectProc(kObjMsgHitTest, port_, &e);
    if (out) *out = e;
    return answer;
  }

  ChartUtilityServices services_;
  const ChartUtilityServices* savedServices_ = nullptr;
  int16_t savedEvery_ = 0;
};

// Palette colours 2 and 3 of the fixture's document, as solid pixels show them.
const QColor kRedInk(255, 0, 0), kBlueInk(0, 0, 255);

TEST_F(SymbolSeriesKind, EveryPointIsDrawnAndThePageGoesOnAfterTheSeries) {
  const std::vector<QPoint> at = {{50, 50}, {150, 120}, {250, 80}};
  AddSeries(at, {FontSymbol(pwtest::kRed, 'X')});
  AddShape(kKindRect, RectObjectProc, Px(200, 300, 260, 380), pwtest::kBlue, ShapeFixture::kNone, 0);
  EXPECT_EQ(DrawObjectList(port_, list_), 1) << "the series' draw answer lets the page go on";
  for (const QPoint& p : at) EXPECT_TRUE(InkNear(p, kRedInk)) << p.x() << "," << p.y();
  // Px takes top, left, bottom, right while At takes x, y: (340, 230) is the middle of a rectangle
  // 300 to 380 across and 200 to 260 down.
  EXPECT_EQ(At(340, 230), kBlueInk) << "the rectangle after the series";
  EXPECT_TRUE(IsWhite(100, 250)) << "nothing between the symbols";
}

// A draw of part of the page draws the series' symbols that meet that part only; with every
// object asked for, or the series drawn outside a page's drawing, each symbol is drawn.
TEST_F(SymbolSeriesKind, ADrawOfPartOfThePageDrawsTheSymbolsThatMeetIt) {
  // The third row's area ends at y 48, above the first symbol's centre at 50, yet meets its box,
  // so the test is on the box and not the point. The fourth row's area meets no symbol, so only
  // the flag can bring them out.
  const std::vector<QPoint> at = {{50, 50}, {150, 120}, {250, 80}};
  AddSeries(at, {FontSymbol(pwtest::kRed, 'X')});
  struct Row {
    const char* name;
    int16_t every;
    LRect area;
    std::vector<bool> drawn;
  };
  const std::vector<Row> rows = {
      {"the first symbol's corner", 0, Px(0, 0, 100, 100), {true, false, false}},
      {"the last two", 0, Px(60, 100, 200, 300), {false, true, true}},
      {"the edge of a symbol's box", 0, Px(0, 0, 100, 48), {true, false, false}},
      {"every object", 1, Px(0, 0, 10, 10), {true, true, true}},
  };
  const LRect saved = gDrawingLRect;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    image_.fill(Qt::white);
    gDrawEveryObject = row.every;
    gDrawingLRect = row.area;
    EXPECT_EQ(DrawObjectList(port_, list_), 1);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(InkNear(at[i], kRedInk), row.drawn[i]) << i;
  }
  // The series drawn by itself, outside a page's drawing of an area.
  image_.fill(Qt::white);
  gDrawEveryObject = 0;
  // An empty area stands for no page drawing in progress; it must not be taken as an area that no
  // symbol meets.
  gDrawingLRect = LRect{0, 0, 0, 0};
  ObjectRecord copy;
  std::memcpy(&copy, At(0), sizeof copy);
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgDraw, port_, &copy), 1);
  for (const QPoint& p : at) EXPECT_TRUE(InkNear(p, kRedInk)) << p.x() << "," << p.y();
  gDrawingLRect = saved;
}

// Both records matter here: the series' is red and the points' own is blue. The first point was
// added red but is drawn blue, which shows that drawing takes the colour from the chart record.
TEST_F(SymbolSeriesKind, APointsOwnSettingsColourItAndAnUnreadableOneEndsTheSeries) {
  const std::vector<QPoint> at = {{50, 50}, {150, 120}, {250, 80}};
  // The second point's colour differs: the points carry their own settings.
  const int16_t i = AddSeries(at, {FontSymbol(pwtest::kRed, 'X'), FontSymbol(pwtest::kBlue, 'X')});
  ASSERT_TRUE(pwbytes::GetU32LE(*Points(i)) & kSymbolSeriesOwnSettings);
  AddShape(kKindRect, RectObjectProc, Px(200, 300, 260, 380), pwtest::kGreen, ShapeFixture::kNone, 0);

  EXPECT_EQ(DrawObjectList(port_, list_), 1);
  for (const QPoint& p : at) EXPECT_TRUE(InkNear(p, kBlueInk)) << "own colour at " << p.x() << "," << p.y();

  image_.fill(Qt::white);
  // Point 1 is still read and drawn; the lookup for point 2 fails, which ends the series before
  // point 3. The draw still has to answer 1, or the rectangle after it would be missing.
  gRecords.unreadablePoint = 2;
  EXPECT_EQ(DrawObjectList(port_, list_), 1);
  EXPECT_TRUE(InkNear(at[0], kBlueInk));
  EXPECT_FALSE(InkNear(at[1], kBlueInk) || InkNear(at[1], kRedInk)) << "the unreadable point";
  EXPECT_FALSE(InkNear(at[2], kBlueInk) || InkNear(at[2], kRedInk)) << "the points after it";
  EXPECT_EQ(At(340, 230), QColor(0, 255, 0)) << "the rest of the page";
}

// A series draws, pixel for pixel, what its symbols draw each by itself: with one style, with the
// points' own settings, and with a shadow (drawn its own way), at places between whole pixels.
TEST_F(SymbolSeriesKind, ASeriesDrawsThePixelsOfItsSymbolsDrawnOneByOne) {
  std::vector<QPoint> at;
  // Neighbours are 9 pixels apart across but 37 or 163 apart down, which keeps the symbols clear
  // of each other.
  for (int i = 0; i < 40; ++i) at.push_back({20 + i * 9, 30 + (i * 37) % 200});
  TextStyle shadowed = FontSymbol(pwtest::kRed, 'o');
  shadowed.textShadowOn = 1;
  struct Row {
    const char* name;
    std::vector<TextStyle> styles;
  };
  const std::vector<Row> rows = {
      {"one style", {FontSymbol(pwtest::kRed, 'X')}},
      {"own settings", {FontSymbol(pwtest::kRed, 'X'), FontSymbol(pwtest::kBlue, 'o')}},
      {"a shadow", {shadowed}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int16_t i = AddSeries(at, row.styles);
    // Each point moved by a part of a pixel of its own.
    for (size_t k = 0; k < at.size(); ++k) {
      char* e = *Points(i) + kSymbolSeriesHeaderSize + int64_t(k) * kSymbolEntrySize;
      // The shifts stay under one pixel of 192 units: point 7 moves down by 7 * 29 % 192 = 11
      // units and right by 7 * 53 % 192 = 179.
      pwbytes::PutU32LE(e + kSymbolEntryVAt, uint32_t(pwbytes::GetI32LE(e + kSymbolEntryVAt) + int32_t(k * 29 % kPx)));
      pwbytes::PutU32LE(e + kSymbolEntryHAt, uint32_t(pwbytes::GetI32LE(e + kSymbolEntryHAt) + int32_t(k * 53 % kPx)));
    }
    const std::vector<SymbolEntry> entries = Entries(i);
    ASSERT_EQ(entries.size(), at.size());
    image_.fill(Qt::white);
    ObjectRecord series;
    std::memcpy(&series, At(i), sizeof series);
    ASSERT_EQ(SymbolSeriesObjectProc(kObjMsgDraw, port_, &series), 1);
    const QImage together = image_.copy();

    image_.fill(Qt::white);
    const bool own = (pwbytes::GetU32LE(*Points(i)) & kSymbolSeriesOwnSettings) != 0;
    // Each entry becomes a symbol record of its own: the series' record without its point data,
    // with the style the chart records would give and the entry's position as origin.
    for (const SymbolEntry& entry : entries) {
      ObjectRecord alone;
      std::memcpy(&alone, At(i), sizeof alone);
      alone.data = 0;
      std::memcpy(alone.attributes, own ? gRecords.own : gRecords.series, sizeof(TextStyle));
      alone.origin = entry.position;
      alone.bounds = alone.geometry = LRect{entry.position.v, entry.position.h, entry.position.v, entry.position.h};
      ASSERT_EQ(SymbolObjectProc(kObjMsgDraw, port_, &alone), 1);
      // The next symbol should not start from colours the one before it left in the port.
      ResetForeBackColors();
    }
    // Differences are counted so that a mismatch gives one failure with a number, not one for each
    // pixel.
    int apart = 0;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x) apart += together.pixel(x, y) != image_.pixel(x, y);
    EXPECT_EQ(apart, 0) << "pixels apart";
    // Two blank pages would compare equal too, so one symbol is checked for ink.
    EXPECT_TRUE(InkNear(at[3], own ? kBlueInk : kRedInk));
  }
}

// The area reaches half the measured width to each side, edge included, so one unit more misses.
// Seven points are 7 * 256 = 1792 units: outside the plain area, inside the one grown for a
// shadow.
TEST_F(SymbolSeriesKind, AHitNamesThePointAndAShadowGrowsTheArea) {
  const int16_t i = AddSeries({{50, 50}, {150, 120}}, {FontSymbol(pwtest::kRed, 'X')});
  LPoint size{};
  MeasureSymbol(At(i), port_, &size, nullptr);
  ASSERT_GT(size.h, 0);
  const LPoint second = PxPt(120, 150);
  const int32_t edge = size.h / 2;
  struct Case {
    const char* what;
    LPoint at;
    bool shadow;
    int16_t answer;
    uint32_t hit;
  } cases[] = {
      {"the centre of the second", second, false, 1, 2},
      {"its right edge", LPoint{second.v, second.h + edge}, false, 1, 2},
      {"just past the edge", LPoint{second.v, second.h + edge + 1}, false, 0, 0},
      {"7 points past it, no shadow", LPoint{second.v, second.h + edge + 7 * 256}, false, 0, 0},
      {"7 points past it, shadowed", LPoint{second.v, second.h + edge + 7 * 256}, true, 1, 2},
      {"the first", PxPt(50, 50), false, 1, 1},
      {"between them", PxPt(85, 100), true, 0, 0},
  };
  for (const Case& c : cases) {
    SetPointsFlags(i, c.shadow ? kSymbolSeriesShadow : 0);
    // A value no case expects, so a miss is seen to write 0 and a hit to write its point number.
    At(i)->data2 = 99;
    EXPECT_EQ(SeriesHit(i, c.at), c.answer) << c.what;
    EXPECT_EQ(At(i)->data2, c.hit) << c.what;
  }
}

TEST_F(SymbolSeriesKind, SelectingPointsAndAskingWhetherTheHitOneIsSelected) {
  const QImage blank = image_.copy();
  const int16_t i = AddSeries({{50, 50}, {150, 120}, {250, 80}}, {FontSymbol(pwtest::kRed, 'X')});
  ElementData e{};
  // The hit leaves its point number, 2, in the record's data2 and its position in the element,
  // which the messages below go on using.
  ASSERT_EQ(SeriesHit(i, PxPt(120, 150), &e), 1);
  // With object flag 4 only the hit point is selected.
  At(i)->flags |= 0x4;
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgHilite, port_, &e), 1);
  std::vector<SymbolEntry> entries = Entries(i);
  EXPECT_EQ(entries[0].flags, 0);
  EXPECT_EQ(entries[1].flags, 1);
  EXPECT_EQ(entries[2].flags, 0);
  EXPECT_NE(image_, blank) << "its handles";

  // The record's address is taken afresh, since it points into the list's block, which may have
  // moved since the hit.
  e.record = At(i);
  SetElementPoint(&e, PxPt(120, 150));
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgSymbolSeries, port_, &e), 1);
  EXPECT_EQ(e.word, 1) << "the hit point is selected";
  SetElementPoint(&e, PxPt(50, 50));
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgSymbolSeries, port_, &e), 1);
  EXPECT_EQ(e.word, 0) << "the first is not";

  // The element now holds the first point's position while the second is the selected one, so this
  // also shows that deselecting does not depend on the position asked about last.
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgUnhilite, port_, &e), 1);
  for (const SymbolEntry& s : Entries(i)) EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(image_, blank) << "the handles drawn again are gone";

  // Without the flag the same message selects the whole series, though the element still names one
  // point.
  At(i)->flags &= ~0x4u;
  EXPECT_EQ(SymbolSeriesObjectProc(kObjMsgHilite, port_, &e), 1);
  for (const SymbolEntry& s : Entries(i)) EXPECT_EQ(s.flags, 1) << "every point";
}

// The move is current minus anchor: 20 pixels down and 5 right. The first point goes from v 50, h
// 50 to 70, 55 and the second from 120, 150 to 140, 155. The object's bounds must move by the same
// amount.
TEST_F(SymbolSeriesKind, MovingTheSeriesMovesEveryPoint) {
  const int16_t i = AddSeries({{50, 50}, {150, 120}}, {FontSymbol(pwtest::kRed, 'X')});
  const LRect before = At(i)->bounds;
  TrackData td{};
  td.anchor = PxPt(10, 10);
  td.current = PxPt(30, 15);
  ReshapeBlock b{&td, list_, i, LPoint{}};
  SymbolSeriesObjectProc(kObjMsgMove, port_, &b);
  const std::vector<SymbolEntry> entries = Entries(i);
  EXPECT_EQ(entries[0].position.v, 70 * kPx);
  EXPECT_EQ(entries[0].position.h, 55 * kPx);
  EXPECT_EQ(entries[1].position.v, 140 * kPx);
  EXPECT_EQ(entries[1].position.h, 155 * kPx);
  const LRect after = At(i)->bounds;
  EXPECT_EQ(after.top - before.top, 20 * kPx);
  EXPECT_EQ(after.left - before.left, 5 * kPx);
}

TEST_F(SymbolSeriesKind, PostScriptAndPdfWriteOneSymbolAPoint) {
  const int16_t i = AddSeries({{50, 50}, {150, 120}}, {FontSymbol(pwtest::kRed, 'X')});
  SymbolSink sink;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  // Each point gets a complete group of four operators, not one set-up shared by the series. The
  // position is v before h, so the pixel point (150, 120) is written as 23040,28800.
  const std::vector<std::string> ps = {"op 1017", "op 1018", "op 1024 (X) " + std::to_string(50 * kPx) + "," + std::to_string(50 * kPx), "op 1020",
                                       "op 1017", "op 1018", "op 1024 (X) " + std::to_string(120 * kPx) + "," + std::to_string(150 * kPx), "op 1020"};
  EXPECT_EQ(sink.lines, ps);

  sink.lines.clear();
  EXPECT_EQ(Send(i, kObjMsgPDF, 7), 1);
  const std::vector<std::string> pdf = {
      "PdfEmitComment Symbol", "pdf symbol 7 X " + std::to_string(50 * kPx) + "," + std::to_string(50 * kPx),
      "PdfEmitComment Symbol", "pdf symbol 7 X " + std::to_string(120 * kPx) + "," + std::to_string(150 * kPx)};
  EXPECT_EQ(sink.lines, pdf);
}

// The shadow's offsets are in points of 256 units: v is 50 * 192 + 3 * 256 = 10368 and h is 50 *
// 192 + 2 * 256 = 10112. Its group comes first so that the symbol is painted over it.
TEST_F(SymbolSeriesKind, AShadowedSymbolWritesItsShadowFirst) {
  TextStyle s = FontSymbol(pwtest::kRed, 'X');
  s.textShadowOn = 1;
  s.textShadowDx = 2;
  s.textShadowDy = 3;
  const int16_t i = AddSeries({{50, 50}}, {s});
  SymbolSink sink;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  const std::vector<std::string> ps = {
      "op 1017", "op 1018", "op 1024 (X) " + std::to_string(50 * kPx + 3 * 256) + "," + std::to_string(50 * kPx + 2 * 256), "op 1020",
      "op 1017", "op 1018", "op 1024 (X) " + std::to_string(50 * kPx) + "," + std::to_string(50 * kPx),                     "op 1020"};
  EXPECT_EQ(sink.lines, ps);
}

TEST_F(SymbolSeriesKind, CustomSymbolsGoToThePictographRendererAndWriteNoText) {
  TextStyle s = FontSymbol(pwtest::kRed, char(7));
  s.styleFlags = 0x4;
  const int16_t i = AddSeries({{50, 50}, {150, 120}}, {s});
  // Static because the replacement procedure is a plain function pointer and its lambda can
  // capture nothing; cleared because static data outlives one run of the test.
  static std::vector<std::pair<QPoint, int>> calls;
  calls.clear();
  const PictoFillProc saved = SetPictoFillProc([](GrafPtr, const ObjectRecord* o, const Rect* r) -> int16_t {
    const auto* a = reinterpret_cast<const ObjectAttributes*>(o->attributes);
    // Packs the pictograph's number and the fill flags into one value: 7 with flags 0x24 gives
    // 0x2407.
    calls.push_back({QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2), a->fillParam3 | (a->fillFlags << 8)});
    return 1;
  });
  EXPECT_EQ(Draw(i), 1);
  // Put back before the ASSERT below, which returns from the test when it fails.
  SetPictoFillProc(saved);
  ASSERT_EQ(calls.size(), 2u);
  // Centred on the point, to the pixel.
  EXPECT_LE((calls[0].first - QPoint(50, 50)).manhattanLength(), 2);
  EXPECT_LE((calls[1].first - QPoint(150, 120)).manhattanLength(), 2);
  EXPECT_EQ(calls[0].second, 7 | (0x24 << 8)) << "the built-in pictograph of the character's number";

  // PostScript: a rectangle path around each symbol filled by the pictograph operation; PDF: the
  // comment, then the pictograph fill in its own graphics state. No text either way.
  SymbolSink sink;
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  // One symbol's path: a start, four lines and a fill. The start and the lines carry a point each,
  // hence ten points for two symbols.
  const std::vector<std::string> picture = {"op 1010", "op 1011", "op 1011", "op 1011", "op 1011", "op 1013"};
  std::vector<std::string> both = picture;
  both.insert(both.end(), picture.begin(), picture.end());
  EXPECT_EQ(sink.lines, both);
  // The first point's square: half its side half the 12-point custom size.
  const int32_t half = 12 * 256 * 72 / 96 / 2, centre = 50 * kPx;
  ASSERT_EQ(sink.points.size(), 10u);
  EXPECT_EQ(sink.points[0].v, centre - half);
  EXPECT_EQ(sink.points[0].h, centre - half);
  EXPECT_EQ(sink.points[2].v, centre + half);
  EXPECT_EQ(sink.points[2].h, centre + half);
  EXPECT_EQ(sink.points[4].v, centre - half) << "closed at the start";
  EXPECT_EQ(sink.points[4].h, centre - half);
  EXPECT_EQ(sink.fillModes, (std::vector<uint8_t>{0xB4, 0xB4})) << "fitted pictographs";
  sink.lines.clear();
  EXPECT_EQ(Send(i, kObjMsgPDF), 1);
  const std::vector<std::string> pdf = {"PdfEmitComment Symbol", "PdfEmitComment Picto", "PdfSaveState",
                                        "PdfRestoreState"};
  both = pdf;
  both.insert(both.end(), pdf.begin(), pdf.end());
  EXPECT_EQ(sink.lines, both);
}

TEST_F(SymbolSeriesKind, EveryPointNotesItsFontAndAReadDocumentMapsIt) {
  TextStyle s = FontSymbol(pwtest::kRed, 'X');
  s.face = 0x81;
  const int16_t i = AddSeries({{50, 50}, {150, 120}}, {s});
  NewFontList();
  EXPECT_EQ(Send(i, kObjMsgFontsUsed), 1);
  Handle fonts = FinishFontList();
  ASSERT_NE(fonts, nullptr);
  // Two points with the same font, face and size leave one record between them.
  ASSERT_EQ(pwml_GetHandleSize(fonts), Size(sizeof(UsedFontRecord)));
  UsedFontRecord used;
  std::memcpy(&used, *fonts, sizeof used);
  pwml_DisposeHandle(fonts);
  EXPECT_EQ(used.font, s.font);
  EXPECT_EQ(used.face, 1) << "without bit 0x80";
  EXPECT_EQ(used.size, 12);

  // The mapper's two results land in the style's font and styleKey fields of the series' own
  // record.
  const SymbolFontMapper saved = SetSymbolFontMapper([](int16_t, int16_t* mapped, int16_t* word) {
    *mapped = 42;
    *word = 0x1234;
    return true;
  });
  EXPECT_EQ(Send(i, kObjMsgRemapFonts), 1);
  const TextStyle* mapped = reinterpret_cast<const TextStyle*>(At(i)->attributes);
  EXPECT_EQ(mapped->font, 42);
  EXPECT_EQ(mapped->styleKey, 0x1234);
  SetSymbolFontMapper(saved);
}

// At namespace scope because the lambda that answers chartType becomes a function pointer and
// can't capture a local.
int16_t gChartType = 0;

TEST_F(SymbolSeriesKind, DensityChartsColourASymbolByItsBlendStep) {
  const ChartElementServices* saved = GetChartElementServices();
  // There may be no services installed yet, in which case the rest of the structure starts out
  // zeroed.
  ChartElementServices chart = saved ? *saved : ChartElementServices{};
  chart.chartType = [] { return gChartType; };
  SetChartElementServices(&chart);
  TextStyle s = FontSymbol(pwtest::kRed, 'X');
  s.styleByte25 = pwtest::kBlue;  // red to blue in two steps, the second
  s.styleByte29 = 2;
  s.styleByte10 = 2;
  TextStyle unblended = s;
  unblended.styleByte29 = 0;
  struct Case {
    int16_t type;
    TextStyle style;
    QColor ink;
  } cases[] = {{75, s, kBlueInk}, {76, s, kBlueInk}, {3, s, kRedInk}, {75, unblended, kRedInk}};
  // The last of two steps lands on the end colour itself, so the ink is pure blue. Type 3 ignores
  // the blend fields, and with no steps type 75 keeps the symbol's own red.
  for (const Case& c : cases) {
    gChartType = c.type;
    image_.fill(Qt::white);
    ObjectRecord r{};
    r.kind = kKindSymbol;
    r.origin = PxPt(100, 100);
    std::memcpy(r.attributes, &c.style, sizeof c.style);
    EXPECT_EQ(SymbolObjectProc(kObjMsgDraw, port_, &r), 1);
    EXPECT_TRUE(InkNear(QPoint(100, 100), c.ink)) << "type " << c.type << ", steps " << int(c.style.styleByte29);
  }
  // `chart` is a local, so it must be uninstalled before the test returns; the checks above are
  // EXPECTs, which don't leave early.
  SetChartElementServices(saved);
}

// 'x' is code 120, in the range the program's own symbol font leaves undrawn; the limit must
// follow the font and not the code alone.
TEST_F(SymbolSeriesKind, CodesFrom112DrawInFontsOtherThanTheProgramsOwn) {
  AddSeries({{50, 50}}, {FontSymbol(pwtest::kRed, 'x')});
  EXPECT_EQ(DrawObjectList(port_, list_), 1);
  EXPECT_TRUE(InkNear(QPoint(50, 50), kRedInk));
}

// The answer is the character code in both cases. A custom symbol's size counts as pixels, so 12
// gives 12 pixels or 2304 units each way, while a font symbol's depends on its glyph. The pixel
// result is optional.
TEST_F(SymbolSeriesKind, ACustomSymbolMeasuresItsSizeAndAFontSymbolItsCharacter) {
  TextStyle custom = FontSymbol(pwtest::kRed, char(3));
  custom.styleFlags = 0x4;
  ObjectRecord r{};
  std::memcpy(r.attributes, &custom, sizeof custom);
  LPoint size{};
  Point pixels{};
  EXPECT_EQ(MeasureSymbol(&r, port_, &size, &pixels), 3);
  EXPECT_EQ(size.v, 12 * 256 * 72 / 96);
  EXPECT_EQ(size.h, 12 * 256 * 72 / 96);
  EXPECT_EQ(pixels.h, 12);

  const TextStyle font = FontSymbol(pwtest::kRed, 'W');
  std::memcpy(r.attributes, &font, sizeof font);
  EXPECT_EQ(MeasureSymbol(&r, port_, &size, nullptr), 'W');
  EXPECT_GT(size.h, 256) << "its glyph's width";
  EXPECT_GT(size.v, size.h / 2) << "its line height";
}

// The bottom edge is 120 * 192 = 23040: a hit there, a miss at 23041. The left edge is 19200, and
// 19199 misses. A hit answers 2 here, where the series' answers 1.
TEST_F(SymbolSeriesKind, TheSymbolKindHitsItsBoundsEdgesIncluded) {
  const int16_t i = Add(Px(100, 100, 120, 130), kKindSymbol, SymbolObjectProc);
  struct Case {
    LPoint at;
    int16_t answer;
  } cases[] = {{PxPt(110, 115), 2}, {PxPt(100, 100), 2}, {PxPt(120, 130), 2},
               {LPoint{120 * kPx + 1, 115 * kPx}, 0}, {LPoint{110 * kPx, 100 * kPx - 1}, 0}};
  for (const Case& c : cases) EXPECT_EQ(HitAt(i, c.at), c.answer) << c.at.v << "," << c.at.h;
}

TEST(SymbolKinds, BothKindsHaveTheirProcedureForARecordRead) {
  ObjectProc proc = nullptr;
  ASSERT_TRUE(ProcFromCode(kKindSymbolSeries, &proc));
  EXPECT_EQ(proc, SymbolSeriesObjectProc);
  ASSERT_TRUE(ProcFromCode(kKindSymbol, &proc));
  EXPECT_EQ(proc, SymbolObjectProc);
}

// The sample's line chart read back from its file: every point of its series reaches the
// pictograph renderer where it was saved. Its symbols are custom ones: the chart was made while
// the symbol font was missing.
TEST(SymbolSeriesReadBack, AReadDocumentDrawsItsSymbols) {
  QTemporaryDir dir;
  const QString path = dir.filePath("symbols.pw7");
  std::vector<LPoint> saved;
  {
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      if (id == 585) return QStringLiteral("No Such Symbol Font");
      return std::nullopt;
    });
    // Removes the hook when the block ends, also when an ASSERT leaves early, so the document is
    // read back below with the program's own strings.
    struct Unhook {
      ~Unhook() { pwresources::SetStringHook({}); }
    } unhook;
    pwtest::SampleDocument made;
    pwtest::SampleOptions options;
    options.pieChart = false;
    options.titles = false;
    ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
    ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
  }
  pwtest::SampleDocument doc;
  ASSERT_TRUE(pwtest::OpenSampleDocument(doc, path));
  const std::vector<Handle> charts = doc.chartLists();
  ASSERT_EQ(charts.size(), 2u);
  static std::vector<QPoint> drawn;
  drawn.clear();
  const PictoFillProc savedProc = SetPictoFillProc([](GrafPtr, const ObjectRecord*, const Rect* r) -> int16_t {
    drawn.push_back(QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2));
    return 1;
  });
  std::vector<QPoint> expected;
  int series = 0;
  for (int16_t i = ObjectListHeaderOf(charts[1])->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(charts[1], i);
    // Taken before the draw, which also gets a copy of the record, so the walk doesn't depend on
    // what drawing does to the list. A negative index ends it.
    const int16_t next = r->next;
    if (r->kind == kKindSymbolSeries) {
      ++series;
      EXPECT_EQ(ObjectProcById(r->proc), SymbolSeriesObjectProc);
      std::vector<SymbolEntry> entries;
      ReadSymbolEntries(pwbytes::FromSlot<char*>(r->data), &entries);
      for (const SymbolEntry& e : entries) {
        Point p{};
        // Converted with a null port, the same one the draw call below gets, so both sets of
        // pixels use the same mapping.
        LPtToPt(nullptr, e.position, &p, Point{0, 0});
        expected.push_back(QPoint(p.h, p.v));
      }
      ObjectRecord copy = *r;
      EXPECT_EQ(CallProcIfValid(copy.proc, kObjMsgDraw, nullptr, &copy), 1);
    }
    i = next;
  }
  SetPictoFillProc(savedProc);
  EXPECT_EQ(series, 2);
  EXPECT_EQ(expected.size(), 8u);
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t k = 0; k < drawn.size(); ++k) {
    // A rectangle's centre is halved in whole pixels: 10 to 21 gives 15, hence the allowance of
    // one.
    EXPECT_LE(std::abs(drawn[k].x() - expected[k].x()), 1) << k;
    EXPECT_LE(std::abs(drawn[k].y() - expected[k].y()), 1) << k;
  }
}

}  // namespace
