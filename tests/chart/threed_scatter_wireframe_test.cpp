/*
 * Checks the XYZ scatter, line scatter and wireframe charts on small data sets whose geometry can
 * be worked out by hand. A fixture stores the data, axis ranges and option records, View sets up
 * the projection, and a builder then adds objects to the harness's object list. The tests read
 * that list back as text of kind and key through Made, or as records through MadeRecords, whose
 * points are compared with data points put through Projected. Builder and expectation share the
 * current view, so records are stored first, View comes next and the builder last. Further tests
 * ask the chart types for default records or run their draw procedures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "chart/engine/level_fill.h"
#include "chart/threed/column_chart_3d.h"
#include "chart/threed/scatter_chart_3d.h"
#include "chart/threed/threed_series.h"
#include "chart/threed/wireframe_chart_3d.h"
#include "objects/object_attributes.h"
#include "tests/chart/threed_chart_fixture.h"
#include <QImage>

#include "chart/chart_text_object.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "core/plain_label_measure.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

using namespace pwbytes;
using pwfake::RecordBytes;
using pwtest::Pairs;

namespace {

// Stands for an empty cell. NaN compares unequal even to itself, so code that looks for it has to
// use std::isnan.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Calls the type's own defaults procedure directly, without going through the records stored for
// the chart. The buffer is first filled with 0xCC, so a field the procedure leaves unwritten does
// not pass for a zero. The buffer must hold at least length bytes.
PWStatus Ask(int16_t type, int16_t id, int16_t sub, uint8_t* buffer, int32_t length) {
  std::memset(buffer, 0xCC, size_t(length));
  ChartRecordRequest request{};
  request.id = id;
  request.sub = sub;
  request.buffer = buffer;
  request.length = length;
  return GetTypeDefaults(type)(&request);
}

// Builds a symbol record from the fields the tests vary: the character code, the two directions
// the symbol is laid along and the drop line bits. A code of -1 means no symbol is made, while
// drop lines still are.
RecordBytes Symbol(int16_t code, int16_t base, int16_t up, int16_t drops) {
  RecordBytes r(kSymbolRecord3DSize);
  r.I16(0, 1).U8(2, 12).I16(kSymbolCodeField, code);
  r.I16(kSymbolBaseDirectionField, base).I16(kSymbolUpDirectionField, up).I16(kSymbolDropLineField, drops);
  return r;
}

// Stores point lists as a chart needs them: y goes in as the chart's values, while x and z go to
// cell columns of their own that are tied to the series by roles.
class Scatter3DTest : public pwtest::ThreeDChartTest {
 protected:
  // Each series a list of points; a NaN coordinate leaves its cell empty. The box is 0..10 on
  // every axis.
  void Xyz(int16_t type, const std::vector<std::vector<Point3D>>& series, uint32_t flags = 0) {
    std::vector<std::vector<double>> ys;
    for (const auto& s : series) {
      ys.emplace_back();
      for (const Point3D& p : s) ys.back().push_back(p.y);
    }
    Chart(type, type == kScatter3DType ? Default3DScatterRecord : Default3DLineScatterRecord, ys, 0, 10, flags);
    // Chart gets the range 0 to 10 for the values; the other two axes need theirs stored
    // separately.
    Axis(1, 0, 10);
    Axis(3, 0, 10);
    for (size_t s = 0; s < series.size(); ++s) {
      // Series count from 1, so the first has its x in column 11 and its z in column 21. The two
      // blocks stay apart up to ten series; an eleventh would put its x in column 21, over the
      // first one's z.
      const int16_t n = int16_t(s + 1);
      const int32_t count = int32_t(series[s].size());
      ASSERT_EQ(harness().PutRole(int16_t(0x1300 + n), 0, count, 1, 10 + n), kStatusOK);
      ASSERT_EQ(harness().PutRole(int16_t(0x1600 + n), 0, count, 1, 20 + n), kStatusOK);
      for (int32_t p = 0; p < count; ++p) {
        // A cell is written only for a real number, which is how a NaN becomes a gap. A failed
        // ASSERT leaves this helper alone, and the calling test carries on.
        if (!std::isnan(series[s][size_t(p)].x)) { ASSERT_EQ(harness().PutNumberCell(10 + n, p + 1, series[s][size_t(p)].x), kStatusOK); }
        if (!std::isnan(series[s][size_t(p)].z)) { ASSERT_EQ(harness().PutNumberCell(20 + n, p + 1, series[s][size_t(p)].z), kStatusOK); }
      }
    }
  }
};

// With no drop lines the sort axis is the one neither direction runs along: 6 and 7 give X, 5 and
// 6 give Z. Drop lines can change that, as 5 and 6 with drop bit 4 sort along Y.
TEST_F(Scatter3DTest, TheSortAxisFollowsTheSymbolsDirectionsAndDropLines) {
  struct Case {
    int16_t base, up, drops;
    ScatterAxis axis;
  };
  const Case cases[] = {{5, 7, 12, ScatterAxis::kY}, {6, 7, 0, ScatterAxis::kX}, {5, 6, 0, ScatterAxis::kZ},
                        {6, 10, 1, ScatterAxis::kY}, {5, 6, 4, ScatterAxis::kY}, {5, 7, 2, ScatterAxis::kX},
                        {5, 7, 3, ScatterAxis::kZ},  {8, 9, 6, ScatterAxis::kX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.up << " " << c.drops);
    Xyz(kScatter3DType, {{{1, 1, 1}}});
    Put(kSymbolRecord3D, 1, 0, Symbol(1, c.base, c.up, c.drops));
    EXPECT_EQ(ScatterSortAxis(), c.axis);
  }
  // The defaults sort along Y.
  Xyz(kScatter3DType, {{{1, 1, 1}}});
  // The last case left a symbol record that sorts along X, so the Y here also shows that Xyz
  // starts again without the earlier record.
  EXPECT_EQ(ScatterSortAxis(), ScatterAxis::kY);
}

// The entries above the eye come first, 9, 9, 7, 5, and those below it follow, 1, 3, 3. On either
// side the list therefore runs from the farthest key towards the eye. The point without a y value
// gets no entry, which leaves seven of the eight.
TEST_F(Scatter3DTest, EntriesBelowTheEyeComeInAscendingOrderTheOthersDescending) {
  // Along Y; the eye at y 4. Equal keys keep the order they were listed in.
  Xyz(kScatter3DType, {{{1, 5, 1}, {2, 1, 1}, {3, 9, 1}, {4, 3, 1}, {5, 7, 1}, {6, kNone, 1}}, {{7, 3, 1}, {8, 9, 1}}});
  View();
  Eye(20, 4, 20);
  FillHandleControl entries;
  ASSERT_EQ(BuildScatterPointList(&entries), kStatusOK);
  std::vector<std::pair<double, int>> order;
  for (int32_t k = 0; k < FillHandleCount(&entries); ++k) {
    // head is a byte offset into the handle's block, so it is added before the cast; k then steps
    // by whole entries.
    const ScatterEntry* e = reinterpret_cast<const ScatterEntry*>(*entries.handle + entries.head) + k;
    // Series and point are packed into one number: 13 is the third point of the first series.
    order.emplace_back(e->key, e->series * 10 + e->point);
    EXPECT_EQ(e->flags, e->key < 4 ? kScatterBelowEye : 0);
    // The x values were chosen to identify the point: 1 to 5 in the first series, 7 and 8 in the
    // second, which is 6 plus the point number. A sort that moved keys without their coordinates
    // would fail here.
    EXPECT_EQ(e->x, e->series == 1 ? e->point : 6 + e->point);
  }
  // The list belongs to the caller, so each successful build is paired with a dispose.
  DisposeFillHandle(&entries);
  const std::vector<std::pair<double, int>> expected = {{9, 13}, {9, 22}, {7, 15}, {5, 11}, {1, 12}, {3, 14}, {3, 21}};
  EXPECT_EQ(order, expected);
}

// Three of the points leave the box on one axis each: x at 11, y at -1 and z at 12. With the clip
// flag just (1, 1, 1) stays; without it the list has all four.
TEST_F(Scatter3DTest, ClippingDropsThePointsOutsideTheBox) {
  for (const uint32_t flags : {kChartFlagClipToAxis, 0u}) {
    Xyz(kScatter3DType, {{{1, 1, 1}, {11, 1, 1}, {1, -1, 1}, {1, 1, 12}}}, flags);
    View();
    FillHandleControl entries;
    ASSERT_EQ(BuildScatterPointList(&entries), kStatusOK);
    EXPECT_EQ(FillHandleCount(&entries), flags ? 1 : 4);
    DisposeFillHandle(&entries);
  }
}

TEST_F(Scatter3DTest, OneDropLinePerPointAndASymbolUnlessItsCodeIsMinusOne) {
  struct Case {
    int16_t code, drops;
    const char* made;
    Point3D foot;
  };
  // The text gives an object's kind, then the three numbers of its key. Drop bit 1 leads to y 0,
  // bit 2 to x 0 and bit 4 to z 0. From (2, 3, 4) the bits 1 and 4 together still make a single
  // line, and its foot is (2, 3, 0), so the z bit wins.
  const Case cases[] = {
      {65, 0x1 | 0x4, "3(-67,1,1) 11(-21,1,1) ", {2, 3, 0}}, {65, 0x1, "3(-67,1,1) 11(-21,1,1) ", {2, 0, 4}},
      {65, 0x2, "3(-67,1,1) 11(-21,1,1) ", {0, 3, 4}},        {65, 0, "11(-21,1,1) ", {}},
      {-1, 0x4, "3(-67,1,1) ", {2, 3, 0}},                    {-1, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Xyz(kScatter3DType, {{{2, 3, 4}}});
    Put(kSymbolRecord3D, 1, 1, Symbol(c.code, 5, 7, c.drops));
    View();
    ASSERT_EQ(Make3DScatterSymbols(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
    // Without drop lines the first object is the symbol, or the list is empty when the code is -1,
    // so there is no line to index.
    if (!c.drops) continue;
    const ObjectRecord* line = MadeRecords()[0];
    const std::vector<LPoint> ends = Projected({{2, 3, 4}, c.foot});
    // A line has no point list: top and left hold one end, bottom and right the other. LPoint
    // takes v before h, hence top before left.
    EXPECT_EQ(Pairs({{line->geometry.top, line->geometry.left}, {line->geometry.bottom, line->geometry.right}}), Pairs(ends));
  }
}

TEST_F(Scatter3DTest, ASymbolIsAFixedChartTextLaidAlongItsDirections) {
  Xyz(kScatter3DType, {{{2, 3, 4}}});
  Put(kSymbolRecord3D, 1, 1, Symbol(65, 5, 7, 0));
  View();
  ASSERT_EQ(Make3DScatterSymbols(), kStatusOK);
  ASSERT_EQ(MadeRecords().size(), 1u);
  const ObjectRecord* r = MadeRecords()[0];
  EXPECT_EQ(r->kind, kKindFixedChartText);
  // Masking and comparing with the same value demands every one of these bits; a plain test for
  // nonzero would accept a single one.
  EXPECT_EQ(r->flags & 0x10000460u, 0x10000460u);
  // Text style and symbol code are read from one attribute block by byte offset, so the style's
  // fields must not overwrite the code.
  EXPECT_EQ(GetU32LE(r->attributes + offsetof(TextStyle, locale)), 0x0411u);
  EXPECT_EQ(GetI16LE(r->attributes + kSymbolCodeField), 65);
  // The symbol's box straddles its point along +X and +Z.
  LPoint centre{};
  ProjectPoint3D(Point3D{2, 3, 4}, &centre);
  EXPECT_LE(r->bounds.left, centre.h);
  EXPECT_GE(r->bounds.right, centre.h);
  EXPECT_LE(r->bounds.top, centre.v);
  EXPECT_GE(r->bounds.bottom, centre.v);
  // The checks above would also accept a box shrunk to the point itself; this one demands a real
  // width.
  EXPECT_LT(r->bounds.left, r->bounds.right);
  EXPECT_EQ(r->origin.v >= r->bounds.top && r->origin.v <= r->bounds.bottom, true);
}

// Drawn on a page, each symbol shows its character inside its own box: kind 11 has its
// procedure, which the builder finds by the kind's code.
TEST_F(Scatter3DTest, TheSymbolsDrawWhereTheyStand) {
  InstallChartTextObjects();  // as the start registers them (the harness clears the kinds)
  Xyz(kScatter3DType, {{{2, 3, 4}, {8, 7, 6}}});
  Put(kSymbolRecord3D, 1, 1, Symbol(65, 5, 7, 0));
  View();
  ASSERT_EQ(Make3DScatterSymbols(), kStatusOK);
  // Kept as indexes, not pointers: the records lie inside a relocatable handle, and an address
  // taken now could be stale once more memory has been allocated.
  std::vector<int16_t> symbols;
  Handle list = harness().objectList();
  // Objects are chained by index through next, and a negative index ends the chain.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->kind == kKindFixedChartText) symbols.push_back(i);
  ASSERT_EQ(symbols.size(), 2u);
  // Measured as the start measures plain labels.
  FontManagerOps ops = GetFontManagerOps();
  ops.measureTextRuns = MeasurePlainTextRuns;
  // The setter hands back the operations it replaced, which are put back at the end. From here to
  // that point the test uses EXPECT and no ASSERT, because an early return would leave the font
  // operations, the port and the drawing globals changed for later tests.
  const FontManagerOps savedOps = SetFontManagerOps(ops);
  QImage image(800, 800, QImage::Format_ARGB32);
  const HDC dc = pwgdi::CreateImageDC(&image);
  GrafPtr port = harness().port();
  Handle window = pwml_NewHandleClear(sizeof(WindowRecord));
  Handle palette = pwml_NewHandleClear(16);
  Handle doc = GetCurrentDocRecord();
  // The document record belongs to the harness, while the palette belongs to this test. The slot
  // is therefore cleared again before the palette is disposed of, or the document would keep a
  // dangling handle.
  DocRecordOf(doc)->paletteTable = ToSlot(palette);
  // The cleared handle leaves the zoom at 0 over 0, so both parts are set to give a scale of one.
  WindowRecordOf(window)->zoomNumerator = WindowRecordOf(window)->zoomDenominator = 1;
  WindowRecordOf(window)->docRecord = ToSlot(doc);
  WindowRecordOf(window)->currentDC = dc;
  const Handle savedWindow = GetPortWindowRecord(port);
  SetPortWindowRecord(port, window);
  pwgdiplus::Graphics graphics(&image);
  PushCurrentGraphics(&graphics);
  gDrawingPort = port;
  for (int16_t i : symbols) {
    SCOPED_TRACE(i);
    // Each symbol starts from a white page. Otherwise the first one's pixels would count as
    // outside the second one's box.
    image.fill(Qt::white);
    ObjectRecord* r = ObjectRecordAt(list, i);
    // Copied before the draw, so the box compared with the pixels is the one the builder gave.
    const LRect bounds = r->bounds;
    // The draw procedure gets a pointer into the list's block, which has to stay in place until
    // the call returns.
    pwml_HLock(list);
    EXPECT_EQ(CallProcIfValid(r->proc, kObjMsgDraw, port, r), 1);
    pwml_HUnlock(list);
    Rect box{};
    LRectToRect(port, &bounds, &box, Point{0, 0});
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // The alpha byte is masked off and anything short of pure white counts as drawn, so the
        // faint edge pixels of smoothed text are included. The two pixels allowed round the box
        // take up such edges and rounding.
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        const bool in = x >= box.left - 2 && x <= box.right + 2 && y >= box.top - 2 && y <= box.bottom + 2;
        (in ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 0) << "the symbol's character shows in its box";
    EXPECT_EQ(outside, 0);
  }
  // The globals let go of the port and the graphics before the objects they refer to are released.
  gDrawingPort = nullptr;
  PopCurrentGraphics();
  SetFontManagerOps(savedOps);
  SetPortWindowRecord(port, savedWindow);
  DeleteDC(dc);
  DocRecordOf(doc)->paletteTable = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(window);
}

// The code names the faces to cut at: 0x1 for low x, 0x2 for high x, 0x4 for low y and 0x20 for
// high z. From (-1, -4) to (3, 4) the line meets x 0 a quarter of the way, where y is still -2,
// and y 0 halfway, at x 1. The later crossing is the answer, as the earlier one still lies
// outside. With code 0 the first point comes back unchanged although it is outside.
TEST_F(Scatter3DTest, ClipToBox3D) {
  Xyz(kScatter3DType, {{{1, 1, 1}}});
  View();
  struct Case {
    uint32_t code;
    Point3D p, q, out;
  };
  const Case cases[] = {{0x1, {-1, 5, 5}, {1, 5, 5}, {0, 5, 5}},
                        {0x2, {12, 5, 5}, {8, 5, 5}, {10, 5, 5}},
                        {0x20, {5, 5, 20}, {5, 5, 0}, {5, 5, 10}},
                        // Two faces: the later crossing.
                        {0x1 | 0x4, {-1, -4, 5}, {3, 4, 5}, {1, 0, 5}},
                        {0, {-1, 5, 5}, {1, 5, 5}, {-1, 5, 5}}};
  for (const Case& c : cases) {
    const Point3D out = ClipToBox3D(c.code, c.p, c.q);
    EXPECT_DOUBLE_EQ(out.x, c.out.x) << c.code;
    EXPECT_DOUBLE_EQ(out.y, c.out.y) << c.code;
    EXPECT_DOUBLE_EQ(out.z, c.out.z) << c.code;
  }
}

TEST_F(Scatter3DTest, LineScatterBreaksAtGapsAndClipsAtTheBox) {
  struct Case {
    std::vector<Point3D> points;
    uint32_t flags;
    const char* made;
    std::vector<std::vector<Point3D>> lines;
  };
  // A polyline stores each segment as a pair of ends, so three points in a row give four stored
  // ones, with the middle one twice. Leaving the box ends an object and coming back starts
  // another, which is why the path 5, 15, 5 makes two.
  const Case cases[] = {
      {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 0, "24(-60,1,0) ", {{{1, 1, 1}, {2, 2, 2}, {2, 2, 2}, {3, 3, 3}}}},
      // A lone point between gaps: two equal points.
      {{{1, 1, kNone}, {2, 2, 2}, {kNone, 3, 3}}, 0, "24(-60,1,0) ", {{{2, 2, 2}, {2, 2, 2}}}},
      {{{1, 1, 1}, {2, 2, kNone}, {3, 3, 3}, {4, 4, 4}}, 0, "24(-60,1,0) 24(-60,1,0) ",
       {{{1, 1, 1}, {1, 1, 1}}, {{3, 3, 3}, {4, 4, 4}}}},
      // Out of the box and back: cut at the face it crosses.
      {{{5, 5, 5}, {15, 5, 5}, {5, 5, 5}}, kChartFlagClipToAxis, "24(-60,1,0) 24(-60,1,0) ",
       {{{5, 5, 5}, {10, 5, 5}}, {{10, 5, 5}, {5, 5, 5}}}},
      // Both ends beyond one face: nothing; beyond two: a clipped line of its own.
      {{{12, 5, 5}, {15, 5, 5}}, kChartFlagClipToAxis, "", {}},
      {{{-5, 5, 5}, {15, 5, 5}}, kChartFlagClipToAxis, "3(-60,1,0) ", {}},
      // Without clipping nothing is cut.
      {{{12, 5, 5}, {15, 5, 5}}, 0, "24(-60,1,0) ", {{{12, 5, 5}, {15, 5, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    Xyz(kLineScatter3DType, {c.points}, c.flags);
    View();
    ASSERT_EQ(Make3DScatterLines(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
    const std::vector<const ObjectRecord*> made = MadeRecords();
    // Bounded by both lists, so a wrong number of objects is reported by the comparison above and
    // does not turn into a read past the end.
    for (size_t k = 0; k < c.lines.size() && k < made.size(); ++k) {
      std::vector<LPoint> expected;
      for (const Point3D& p : c.lines[k]) expected.push_back(Projected({p})[0]);
      EXPECT_EQ(Pairs(PointsOf(made[k])), Pairs(expected)) << k;
    }
    // A segment cut at both ends is a kind 3 object with its ends in the geometry, not in a point
    // list. Its case leaves lines empty, and the ends are checked here: x from -5 to 15 is cut to
    // 0 and 10.
    if (std::string(c.made) == "3(-60,1,0) ") {
      const ObjectRecord* line = made[0];
      EXPECT_EQ(Pairs({{line->geometry.top, line->geometry.left}, {line->geometry.bottom, line->geometry.right}}),
                Pairs(Projected({{0, 5, 5}, {10, 5, 5}})));
    }
  }
}

TEST_F(Scatter3DTest, DefaultsAndOperations) {
  for (const int16_t type : {kScatter3DType, kLineScatter3DType}) {
    SCOPED_TRACE(type);
    Xyz(type, {{{1, 1, 1}}});
    // Sized for the largest record asked for below, the 216-byte axis record.
    uint8_t b[216];
    ASSERT_EQ(Ask(type, 1, 0, b, 8), kStatusOK);
    EXPECT_EQ(GetI16LE(b), type);
    EXPECT_EQ(GetU32LE(b + 4), 0x102184u);
    ASSERT_EQ(Ask(type, -2, 3, b, 216), kStatusOK);
    EXPECT_EQ(GetU32LE(b + 32), 0x1043C04u);
    EXPECT_EQ(GetF64LE(b + 40), 10.0);
    EXPECT_EQ(GetF64LE(b + 72), 2.0);
    EXPECT_EQ(GetI16LE(b + 82), 4);
    ASSERT_EQ(Ask(type, -21, 2, b, 40), kStatusOK);
    // These are the directions 5 and 7 with drop value 12, the first case of the sort axis test,
    // and the reason an untouched chart sorts along Y.
    EXPECT_EQ(GetI16LE(b + 34), 5);
    EXPECT_EQ(GetI16LE(b + 36), 7);
    EXPECT_EQ(GetI16LE(b + 38), 12);
    // The series line record is the line scatter's own.
    const PWStatus line = Ask(type, -60, 1, b, 36);
    if (type == kLineScatter3DType) {
      ASSERT_EQ(line, kStatusOK);
      EXPECT_EQ(b[0], 1);
    } else {
      // A status above zero is a failure, so the plain scatter has no defaults for this record.
      EXPECT_GT(line, kStatusOK);
    }
    EXPECT_EQ(GetTypeDeclare(type), Declare3DChartRecords);
  }
  // The loop ended on the line scatter, so the plain scatter has to be made again before it is
  // asked and drawn.
  Xyz(kScatter3DType, {{{1, 1, 1}}});
  uint8_t b[32];
  ASSERT_EQ(Ask(kScatter3DType, 56, 0, b, 32), kStatusOK);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[2], 0);
  // A draw puts the symbols between the frame's objects.
  ASSERT_EQ(CallTypeDraw(kScatter3DType), kStatusOK);
  // The full draw adds the frame as well; the dump is narrowed to the keys of symbols and drop
  // lines.
  EXPECT_EQ(Dump(harness().objectList(), {-21, -67}), "3(-67,1,1) 11(-21,1,1) ");
}

TEST_F(Scatter3DTest, AnUnchangedRebuildCarriesTheSymbolsOrLinesOver) {
  using R = pwtest::ThreeDChartTest::Rebuild;
  struct Case {
    int16_t type, changed;
    R rebuild;
  };
  // Record 60 matters to the line scatter alone: changing it rebuilds the lines but carries the
  // plain scatter's objects over. Records 21 and 67 rebuild the plain scatter, and 42 rebuilds
  // neither type.
  const Case cases[] = {{kScatter3DType, 42, R::kCarried}, {kScatter3DType, 21, R::kBuilt},
                        {kScatter3DType, 67, R::kBuilt},   {kScatter3DType, 60, R::kCarried},
                        {kLineScatter3DType, 42, R::kCarried}, {kLineScatter3DType, 60, R::kBuilt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.changed);
    Xyz(c.type, {{{1, 1, 1}, {2, 3, 4}}});
    const int16_t part = c.type == kScatter3DType ? -67 : -60;
    EXPECT_EQ(RebuildAfterChange(c.type, c.changed, part, {-21, -67, -60}), c.rebuild);
  }
}

class Wireframe3DTest : public pwtest::ThreeDChartTest {
 protected:
  // Each inner list is one series. The switches fill the first word of the options record; without
  // kWireframeRamps among them the net is drawn as lines, with it as one face per cell.
  void Net(const std::vector<std::vector<double>>& values, int16_t switches = kWireframeBandColours) {
    Chart(kWireframeChartType, Default3DWireframeRecord, values, 0, 10);
    RecordBytes options(kWireframeOptionsSize);
    options.I16(0, switches);
    Put(kWireframeOptionsRecord, 0, 0, options);
  }
};

TEST_F(Wireframe3DTest, TooFewPointsOrSeries) {
  // One series of two points, then two series of one point: either way there is no complete cell.
  // Two by two is the smallest net that draws.
  for (const auto& values : {std::vector<std::vector<double>>{{1, 2}}, {{1}, {2}}}) {
    Net(values);
    EXPECT_EQ(CallTypeDraw(kWireframeChartType), kStatusTooFewForWireframe);
  }
  Net({{1, 2}, {3, 4}});
  EXPECT_EQ(CallTypeDraw(kWireframeChartType), kStatusOK);
}

TEST_F(Wireframe3DTest, LinesAlongTheSeriesThenAlongThePoints) {
  Net({{1, 2}, {3, 4}});
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  EXPECT_EQ(Made(), "25(63,0,0) 25(63,0,0) 25(63,0,0) 25(63,0,0) ");
  const std::vector<const ObjectRecord*> made = MadeRecords();
  ASSERT_EQ(made.size(), 4u);
  // Points and series count from 0 along x and y, and the value is z, so the first point of the
  // second series, 3, lies at (0, 1, 3).
  const std::vector<std::vector<Point3D>> lines = {
      {{0, 0, 1}, {1, 0, 2}}, {{0, 1, 3}, {1, 1, 4}}, {{0, 0, 1}, {0, 1, 3}}, {{1, 0, 2}, {1, 1, 4}}};
  for (size_t k = 0; k < 4; ++k) {
    std::vector<LPoint> expected;
    for (const Point3D& p : lines[k]) expected.push_back(Projected({p})[0]);
    EXPECT_EQ(Pairs(PointsOf(made[k])), Pairs(expected)) << k;
    // Open: no closing segment.
    EXPECT_EQ(made[k]->flags & kObjPolygonClosed, 0u);
  }
}

TEST_F(Wireframe3DTest, AMissingValueSplitsItsLinesAndLeavesOutItsCells) {
  // The gap is in the middle of three by three. Four lines stay whole, and the middle one in each
  // direction falls into two single points, which makes 8 objects. All four cells touch the gap,
  // so ramps draw nothing. With the gap in a corner one cell is lost and three remain.
  const std::vector<std::vector<double>> values = {{1, 2, 3}, {4, kNone, 6}, {7, 8, 9}};
  Net(values);
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  EXPECT_EQ(MadeRecords().size(), 8u) << Made();
  Net(values, kWireframeRamps);
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  EXPECT_EQ(Made(), "");
  Net({{1, 2, 3}, {4, 5, 6}, {7, 8, kNone}}, kWireframeRamps);
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  EXPECT_EQ(MadeRecords().size(), 3u) << Made();
}

TEST_F(Wireframe3DTest, RampsAreOneFacePerCellKeyedByCellOrBand) {
  struct Case {
    int16_t switches;
    double value;
    const char* made;
  };
  // Levels at 0, 5 and 10: a mean of 2 lies in band 2, of 7 in band 3.
  const Case cases[] = {{kWireframeRamps, 2, "25(-87,1,1) "},
                        {kWireframeRamps | kWireframeBandColours, 2, "25(-68,2,1) "},
                        {kWireframeRamps | kWireframeBandColours, 7, "25(-68,3,1) "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    // Four equal corners make the cell's mean the value itself, so the case picks the band
    // directly. Keys with -87 carry the cell's series and point, those with -68 the band in place
    // of the series.
    Net({{c.value, c.value}, {c.value, c.value}}, c.switches);
    View();
    ASSERT_EQ(MakeWireframeLines(), kStatusOK);
    EXPECT_EQ(Made(), c.made);
  }
  // The corners go round the cell.
  Net({{1, 2}, {3, 4}}, kWireframeRamps);
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  ASSERT_EQ(MadeRecords().size(), 1u);
  // The face runs along the first series, then back along the second, and repeats its first corner
  // as a fifth point. Taking the corners row by row would make the outline cross itself.
  EXPECT_EQ(Pairs(PointsOf(MadeRecords()[0])), Pairs(Projected({{0, 0, 1}, {1, 0, 2}, {1, 1, 4}, {0, 1, 3}, {0, 0, 1}})));
}

// Three points give two cells, so reversed keys must run 2, 1. Counting down from the number of
// points would give 3, a cell that does not exist.
TEST_F(Wireframe3DTest, AReversedAxisKeysTheFirstCellAtTheCountLessOne) {
  Net({{1, 2, 3}, {4, 5, 6}}, kWireframeRamps);
  Axis(3, 0, 3, kAxisReversed);
  View();
  ASSERT_EQ(MakeWireframeLines(), kStatusOK);
  const std::string made = Made();
  // Searching the text leaves the order of the faces open, since that depends on the view.
  EXPECT_NE(made.find("25(-87,1,2) "), std::string::npos) << made;
  EXPECT_NE(made.find("25(-87,1,1) "), std::string::npos) << made;
  EXPECT_EQ(made.find("(-87,1,3)"), std::string::npos) << made;
}

TEST_F(Wireframe3DTest, CellOrders) {
  Net({{1, 2, 3, 4}, {4, 5, 6, 7}, {1, 1, 1, 1}});
  View();
  std::vector<WireframeCell> cells;
  ASSERT_TRUE(CellOrderParallel(&cells));
  ASSERT_EQ(cells.size(), 6u);
  // Series outer, points inner, each from its far end.
  for (size_t k = 1; k < cells.size(); ++k)
    if (cells[k].series == cells[k - 1].series) { EXPECT_NE(cells[k].point, cells[k - 1].point); }
  // Three series of four points give two rows of three cells. The first and third cell sharing a
  // series shows that the points are the inner loop.
  EXPECT_EQ(cells[0].series, cells[2].series);
  // Cells count from 1, so taking off a half gives the middle: cell 1 spans 0 to 1 and its middle
  // is 0.5. A larger depth is farther away.
  auto depth = [](const WireframeCell& c) { return Depth3D(Point3D{c.point - 0.5, c.series - 0.5, 0}); };
  EXPECT_GE(depth(cells.front()), depth(cells.back()));
  // With perspective every cell comes after the deeper ones.
  RecordBytes options = pwtest::Defaults55();
  options.I16(k3DPerspective, 50);
  Put(55, 0, 0, options);
  View();
  ASSERT_TRUE(CurrentView3D().perspective);
  // The vector still holds the six parallel cells; a size of six afterwards shows that they were
  // replaced and not added to.
  ASSERT_TRUE(WireframeCellOrder(&cells));
  ASSERT_EQ(cells.size(), 6u);
  const double zmin = AxisMin3D(CurrentView3D().z);
  for (size_t k = 1; k < cells.size(); ++k)
    EXPECT_GE(Depth3D(Point3D{cells[k - 1].point - 0.5, cells[k - 1].series - 0.5, zmin}),
              Depth3D(Point3D{cells[k].point - 0.5, cells[k].series - 0.5, zmin}));
}

TEST_F(Wireframe3DTest, AnUnchangedRebuildCarriesTheNetOver) {
  using R = pwtest::ThreeDChartTest::Rebuild;
  // Of these records only 42 leaves the net as it was. Records 68 and 87 cause a rebuild even
  // though this net is drawn as lines with key 63.
  for (const auto& [changed, rebuild] : {std::pair{42, R::kCarried}, {92, R::kBuilt}, {63, R::kBuilt},
                                         {232, R::kBuilt}, {68, R::kBuilt}, {87, R::kBuilt}}) {
    SCOPED_TRACE(changed);
    Net({{1, 2}, {3, 4}});
    EXPECT_EQ(RebuildAfterChange(kWireframeChartType, int16_t(changed), -87, {63, -87, -68}), rebuild);
  }
}

TEST_F(Wireframe3DTest, DefaultsAndOperations) {
  Net({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(GetTypeDraw(kWireframeChartType), Draw3DWireframe);
  EXPECT_EQ(GetTypeDeclare(kWireframeChartType), Declare3DChartRecords);
  uint8_t b[216];
  ASSERT_EQ(Ask(kWireframeChartType, 92, 0, b, 8), kStatusOK);
  EXPECT_EQ(GetI16LE(b), 0x2000);
  for (const auto& [sub, at36] : {std::pair{5, 26u}, {1, 16u}}) {
    ASSERT_EQ(Ask(kWireframeChartType, 50, int16_t(sub), b, 44), kStatusOK);
    EXPECT_EQ(GetU32LE(b + 36), at36) << sub;
    EXPECT_EQ(GetU32LE(b + 40), 2000u) << sub;
  }
  ASSERT_EQ(Ask(kWireframeChartType, 1, 0, b, 8), kStatusOK);
  EXPECT_EQ(GetI16LE(b), kWireframeChartType);
  EXPECT_EQ(GetU32LE(b + 4), 0x2004u);
  // Within this test the name hides the fixture's Axis method.
  struct Axis {
    int16_t sub;
    uint32_t flags;
    double maximum;
  };
  for (const Axis a : {Axis{5, 0x43C04, 10}, Axis{3, 0x860000, 2}, Axis{1, 0x8E0008, 3}}) {
    ASSERT_EQ(Ask(kWireframeChartType, -2, a.sub, b, 216), kStatusOK);
    EXPECT_EQ(GetU32LE(b + 32), a.flags) << a.sub;
    EXPECT_EQ(GetF64LE(b + 40), a.maximum) << a.sub;
  }
  ASSERT_EQ(Ask(kWireframeChartType, 232, 0, b, 32), kStatusOK);
  EXPECT_EQ(GetI16LE(b + 4), 1);
  EXPECT_EQ(GetI16LE(b + 10), 1);
  EXPECT_EQ(GetI16LE(b + 28), 1);
  ASSERT_EQ(Ask(kWireframeChartType, -87, 1, b, 32), kStatusOK);
  EXPECT_EQ(b[0], 2);
  // The default draws lines.
  ASSERT_EQ(harness().PutRecord(kWireframeOptionsRecord, 0, 0, RecordBytes(8).I16(0, 0x2000)), kStatusOK);
  ASSERT_EQ(CallTypeDraw(kWireframeChartType), kStatusOK);
  // Two series of three points: two lines along the series and three along the points.
  EXPECT_EQ(Dump(harness().objectList(), {63, -87, -68}), "25(63,0,0) 25(63,0,0) 25(63,0,0) 25(63,0,0) 25(63,0,0) ");
}

}  // namespace
