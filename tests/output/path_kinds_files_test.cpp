// The kinds that share the path painting (boxes, arcs, polygons, Bezier curves), with a shadow,
// a gradient and a dashed frame among them, and the lines, arrows, chart-built shapes, symbols and
// pictures, written by the EPS and the PDF driver as whole files that must stay byte for byte
// those of tests/fixtures/output (the EPS's creation date aside).
// PW_UPDATE_GOLDEN=1 rewrites them; with PW_WRITE_OUTPUT_FILES=DIR the files are also kept in DIR.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/chart_curve.h"
#include "objects/kinds/chart_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/symbol_series.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/undo_services.h"
#include "core/font_services.h"
#include "output/eps_document.h"
#include "output/shape_output.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;
using pwtest::Px;
using pwtest::PxPt;

constexpr uint8_t kRed = 10, kBlue = 11, kGreen = 12;

class PathKindsFiles : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    // The pages are written as by a program that has drawn no window yet: a picture's samples
    // follow the port drawn last.
    ResetDrawingGlobals();
    savedSink_ = SetOutputSink(nullptr);
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    SetColour(kGreen, 0, 10000, 0);
    SetScreenDpiX(96);
    InitBezierTables();
    Record()->pageHeight = 300 * pwtest::kPx;
    Record()->pageWidth = 400 * pwtest::kPx;
  }
  void TearDown() override {
    SetCurrentBezierAnchor(1);
    SetScreenDpiX(0);
    SetOutputSink(savedSink_);
    PdfJobFixture::TearDown();
  }
  int16_t Shape(uint16_t kind, ObjectProc proc, LRect bounds, uint8_t fill, uint8_t line, int16_t width) {
    const int16_t i = Add(bounds, kind, proc, nullptr, 3);
    ObjectAttributes* a = AttributesOf(i);
    a->fillColor = fill;
    a->fillBackColor = kGreen;
    a->linePattern = 3;
    a->lineColor = line;
    a->lineWidth = width;
    return i;
  }
  void SetPoints(int16_t i, const std::vector<LPoint>& points) {
    Handle h = pwml_NewHandle(Size(points.size() * 8));
    for (size_t k = 0; k < points.size(); ++k) {
      pwbytes::PutU32LE(*h + 8 * k, uint32_t(points[k].v));
      pwbytes::PutU32LE(*h + 8 * k + 4, uint32_t(points[k].h));
    }
    At(i)->data = pwbytes::ToSlot(h);
  }
  void BuildPage() {
    Shape(kKindRect, RectObjectProc, Px(20, 20, 100, 120), kRed, kBlue, 256);
    const int16_t oval = Shape(kKindOval, OvalObjectProc, Px(20, 140, 100, 240), kBlue, kRed, 512);
    AttributesOf(oval)->shadowOn = 1;
    const int16_t round = Shape(kKindRoundRect, RoundRectObjectProc, Px(20, 260, 100, 380), kGreen, kRed, 256);
    AttributesOf(round)->cornerSize = 12 * 256;
    AttributesOf(round)->lineStyle = 0x12;
    const int16_t arc = Shape(kKindArc, ArcObjectProc, {}, kRed, kBlue, 512);
    SetArcGeometry(At(arc), PxPt(200, 70), 50 * pwtest::kPx, 40 * pwtest::kPx, 0, 23040);
    ComputeArcBoundsOf(At(arc));
    const int16_t polygon = Shape(kKindPolygon, PolygonObjectProc, {}, kGreen, kBlue, 256);
    SetPoints(polygon, {PxPt(120, 140), PxPt(120, 240), PxPt(200, 190)});
    // A blend from red to green.
    AttributesOf(polygon)->fillColor = kRed;
    AttributesOf(polygon)->fillMode = 0x81;
    AttributesOf(polygon)->fillParam1 = 0x70;
    AttributesOf(polygon)->fillParam2 = 32;
    const int16_t curve = Shape(kKindBezier, BezierObjectProc, {}, kBlue, kRed, 768);
    // Each anchor between its in- and out-handle.
    SetPoints(curve, {PxPt(280, 240), PxPt(280, 260), PxPt(200, 260), PxPt(200, 380), PxPt(280, 380), PxPt(280, 395)});
    ComputeBezierBounds(port_, list_, curve);
  }
  // The cases where the formats part: polygons open, returning to their start with and without the
  // closed flag, empty, unpainted; curves closed, of one anchor, clipped to their chart's frame;
  // open arcs without either side, a hidden arc, an arc whose fill mode is only its high bit; with
  // shadows and inline effects where the formats wrote them apart.
  void BuildEdgesPage() {
    const int16_t open = Shape(kKindPolygon, PolygonObjectProc, {}, kGreen, kBlue, 256);
    SetPoints(open, {PxPt(20, 20), PxPt(20, 100), PxPt(80, 60)});
    const int16_t returned = Shape(kKindPolygon, PolygonObjectProc, {}, kRed, kBlue, 256);
    SetPoints(returned, {PxPt(20, 120), PxPt(20, 200), PxPt(80, 160), PxPt(20, 120)});
    const int16_t closedReturned = Shape(kKindPolygon, PolygonObjectProc, {}, kBlue, kRed, 512);
    SetPoints(closedReturned, {PxPt(20, 220), PxPt(20, 300), PxPt(80, 260), PxPt(20, 220)});
    At(closedReturned)->flags |= kObjPolygonClosed;
    const int16_t closed = Shape(kKindPolygon, PolygonObjectProc, {}, kBlue, kRed, 512);
    SetPoints(closed, {PxPt(20, 320), PxPt(20, 390), PxPt(80, 350)});
    At(closed)->flags |= kObjPolygonClosed;
    const int16_t empty = Shape(kKindPolygon, PolygonObjectProc, {}, kRed, kRed, 256);
    SetPoints(empty, {});
    AttributesOf(empty)->shadowOn = 2;
    const int16_t unpainted = Shape(kKindPolygon, PolygonObjectProc, {}, kRed, kRed, 0);
    SetPoints(unpainted, {PxPt(90, 20), PxPt(90, 60), PxPt(120, 40)});
    AttributesOf(unpainted)->fillPattern = 1;
    AttributesOf(unpainted)->linePattern = 1;
    AttributesOf(unpainted)->shadowOn = 2;

    const int16_t closedCurve = Shape(kKindBezier, BezierObjectProc, {}, kBlue, kRed, 512);
    SetPoints(closedCurve, {PxPt(100, 100), PxPt(100, 120), PxPt(160, 120), PxPt(160, 200), PxPt(100, 200),
                            PxPt(100, 215)});
    At(closedCurve)->flags |= kObjPolygonClosed;
    ComputeBezierBounds(port_, list_, closedCurve);
    const int16_t oneAnchor = Shape(kKindBezier, BezierObjectProc, {}, kBlue, kRed, 512);
    SetPoints(oneAnchor, {PxPt(100, 230), PxPt(100, 240), PxPt(100, 250)});
    const int16_t clipped = Shape(kKindBezier, BezierObjectProc, {}, kGreen, kBlue, 256);
    SetPoints(clipped, {PxPt(100, 260), PxPt(100, 280), PxPt(160, 280), PxPt(160, 390), PxPt(100, 390),
                        PxPt(100, 395)});
    At(clipped)->flags |= kObjBezierClipped;
    AttributesOf(clipped)->shadowOn = 1;
    ComputeBezierBounds(port_, list_, clipped);

    const struct {
      uint32_t flags;
      uint8_t fillMode;
      uint8_t linePattern;
    } arcs[] = {{kObjArcNoStart, 0, 3}, {kObjArcNoEnd, 0, 3}, {kObjArcNoStart | kObjArcNoEnd, 0, 3},
                {kObjHidden, 0, 3}, {0, 0x80, 1}};
    int32_t h = 60;
    for (const auto& c : arcs) {
      const int16_t arc = Shape(kKindArc, ArcObjectProc, {}, kRed, kBlue, 512);
      SetArcGeometry(At(arc), PxPt(240, h), 30 * pwtest::kPx, 25 * pwtest::kPx, 5760, 40320);
      At(arc)->flags |= c.flags;
      AttributesOf(arc)->fillMode = c.fillMode;
      AttributesOf(arc)->linePattern = c.linePattern;
      if (c.linePattern == 1) AttributesOf(arc)->fillPattern = 1;
      AttributesOf(arc)->shadowOn = c.flags == kObjArcNoStart ? 2 : 1;
      ComputeArcBoundsOf(At(arc));
      h += 70;
    }
  }
  // Lines and arrows of each head, dashed, shadowed, inlaid, hidden and of no length; the chart's
  // pooled segments, polygon, polygon group and curve; two symbol series, one with a text
  // shadow; pictures scaled up, squeezed and reaching past the page.
  void BuildLinesPage() {
    struct LineCase {
      uint16_t kind;
      uint32_t flags;
      LRect ends;
      uint8_t style, shadow;
      int16_t width;
    };
    const LineCase lines[] = {
        {kKindLine, 0, Px(20, 20, 60, 90), 0, 0, 256},
        {kKindLine, 0, Px(20, 100, 20, 180), 0, 0, 512},     // level, lengthened by half the pen
        {kKindLine, 0, Px(80, 200, 30, 200), 0x12, 0, 512},  // upright and dashed
        {kKindLine, 0, Px(70, 20, 90, 90), 0, 1, 768},
        {kKindLine, 0, Px(100, 20, 120, 90), 0, 2, 512},
        {kKindLine, kObjHidden, Px(100, 100, 120, 180), 0, 0, 256},
        {kKindLine, 0, Px(130, 20, 130, 20), 0, 0, 512},  // no length
        {kKindArrow, kObjArrowAtEnd, Px(140, 20, 160, 120), 0, 0, 256},
        {kKindArrow, kObjArrowAtStart, Px(170, 20, 190, 120), 0x12, 0, 512},
        {kKindArrow, kObjArrowAtStart | kObjArrowAtEnd, Px(200, 20, 200, 120), 0, 1, 512},
        {kKindArrow, kObjArrowAtStart | kObjArrowAtEnd, Px(210, 120, 250, 20), 0x12, 2, 256},
        {kKindArrow, 0, Px(260, 20, 280, 120), 0, 0, 256},
        {kKindArrow, kObjArrowAtEnd, Px(290, 20, 290, 20), 0, 0, 256},
    };
    for (const LineCase& c : lines) {
      const int16_t i = Shape(c.kind, c.kind == kKindLine ? LineObjectProc : ArrowObjectProc, {}, kRed, kBlue, c.width);
      At(i)->geometry = c.ends;
      At(i)->flags |= c.flags;
      AttributesOf(i)->lineStyle = c.style;
      AttributesOf(i)->shadowOn = c.shadow;
      // The heads' fields, in whole points.
      pwbytes::PutU16LE(At(i)->attributes + 16, 10);
      pwbytes::PutU16LE(At(i)->attributes + 18, 5);
      ComputeLineBounds(At(i));
    }

    ASSERT_NE(ResetPointListPool(), nullptr);
    auto pooled = [&](uint16_t kind, ObjectProc proc, const std::vector<LPoint>& points) {
      const int16_t i = Shape(kind, proc, {}, kGreen, kRed, 512);
      const int32_t offset = NewPointList();
      for (const LPoint& p : points) AddPointToList(p);
      ClosePointList();
      LinkPointListObject(list_, i, offset);
      ComputePointListBounds(list_, i);
      return i;
    };
    pooled(kKindChartPolyline, ChartPolylineObjectProc, {PxPt(20, 220), PxPt(60, 240), PxPt(30, 280), PxPt(70, 300)});
    const int16_t wedge = pooled(kKindChartPolygon, ChartPolygonObjectProc, {PxPt(90, 220), PxPt(90, 300), PxPt(140, 260)});
    AttributesOf(wedge)->shadowOn = 1;
    const int16_t curve = pooled(kKindChartCurve, ChartCurveObjectProc, {PxPt(160, 220), PxPt(160, 230), PxPt(200, 240),
                                                                        PxPt(200, 300), PxPt(160, 300), PxPt(160, 310)});
    AttributesOf(curve)->shadowOn = 2;
    const int16_t group = Shape(kKindChartPolygonGroup, ChartPolygonGroupObjectProc, {}, kBlue, kRed, 256);
    AttributesOf(group)->shadowOn = 1;
    const int32_t groupOffset = NewPolygonGroup();
    for (const std::vector<LPoint>& polygon :
         {std::vector<LPoint>{PxPt(220, 220), PxPt(220, 260), PxPt(250, 240)},
          std::vector<LPoint>{PxPt(220, 270), PxPt(250, 300), PxPt(220, 300)}}) {
      std::vector<char> block(kPointListHeaderSize + polygon.size() * kPointListPointSize);
      pwbytes::PutU16LE(block.data(), uint16_t(polygon.size()));
      for (size_t k = 0; k < polygon.size(); ++k) {
        pwbytes::PutU32LE(block.data() + kPointListHeaderSize + 8 * k, uint32_t(polygon[k].v));
        pwbytes::PutU32LE(block.data() + kPointListHeaderSize + 8 * k + 4, uint32_t(polygon[k].h));
      }
      ASSERT_EQ(AddPolygonToGroup(reinterpret_cast<PointList*>(block.data()), groupOffset), 0);
    }
    LinkPointListObject(list_, group, groupOffset);
    ComputePointListBounds(list_, group);
    ObjectListHeaderOf(list_)->pointPool = pwbytes::ToSlot(ReleasePointListPool());

    TextStyle style{};
    style.font = GetFontNumberForName(u"VexaSymbol");
    style.size = 14;
    style.color = kBlue;
    style.styleWord8 = int16_t(u'B');
    uint8_t first[32];
    std::memcpy(first, &style, sizeof first);
    style.textShadowOn = 1;
    style.textShadowColor = kGreen;
    style.textShadowDx = 2;
    style.textShadowDy = 2;
    uint8_t shadowed[32];
    std::memcpy(shadowed, &style, sizeof shadowed);
    // A series of one style throughout: its points need no chart to read their own from.
    for (int16_t series = 0; series < 2; ++series) {
      SymbolEntryList entries;
      const uint8_t* style32 = series ? shadowed : first;
      ASSERT_EQ(BeginFastSymbols(list_, style32, 7, series, 2, &entries), kStatusOK);
      for (int16_t k = 0; k < 2; ++k) {
        LPoint where = PxPt(40 + 40 * k, 330 + 40 * series);
        ASSERT_EQ(AddFastSymbol(list_, &entries, style32, 7, series, k,
                                 [](void* context, LPoint* origin) {
                                   *origin = *static_cast<LPoint*>(context);
                                   return PWStatus(kStatusOK);
                                 },
                                 &where),
                  kStatusOK);
      }
      ASSERT_EQ(EndFastSymbols(list_, &entries), kStatusOK);
    }

    // A symbol of its own: a built-in pictograph in place of the font's character.
    style.textShadowOn = 0;
    style.styleFlags = 0x4;
    style.styleWord8 = 3;
    const int16_t own = SetObjectKindAndProc(port_, list_, kKindSymbol, ObjectProcId(SymbolObjectProc));
    std::memcpy(At(own)->attributes, &style, sizeof style);
    At(own)->origin = PxPt(130, 370);
    ComputeSymbolBounds(list_, own);
    At(own)->geometry = At(own)->bounds;

    const struct {
      LRect bounds;
      int w, h;
    } pictures[] = {{Px(160, 330, 200, 390), 4, 2}, {Px(210, 330, 290, 350), 6, 6}, {Px(270, 370, 330, 430), 2, 2}};
    for (const auto& c : pictures) {
      std::vector<uint8_t> pixels(size_t(c.w) * c.h * 4);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          uint8_t* p = pixels.data() + (size_t(y) * c.w + x) * 4;
          p[0] = uint8_t(x * 40);
          p[1] = uint8_t(y * 60);
          p[2] = x < c.w / 2 ? 0xFF : 0;
          p[3] = 0xFF;
        }
      const Rect frame{0, 0, int16_t(c.h), int16_t(c.w)};
      Handle picture = PWML_RasterPicture(&frame, pixels.data(), size_t(c.w) * 4);
      const int16_t i = Add(c.bounds, kKindImage, PictureObjectProc, nullptr, 3);
      At(i)->data = pwbytes::ToSlot(picture);
      At(i)->attributes[0] = At(i)->attributes[1] = 1;
    }
  }
  // Segment sets: one of level, upright and slanting segments lengthened apart; chained ones that
  // break where a segment leaves the last and after the longest path; shadowed, inlaid, dashed,
  // unpainted and empty ones.
  void BuildSegmentsPage() {
    const struct {
      int16_t elementId;
      std::vector<LPoint> points;
      uint8_t shadow, style;
      bool unpainted;
    } sets[] = {
        {0, {PxPt(20, 20), PxPt(20, 120), PxPt(30, 40), PxPt(90, 40), PxPt(60, 60), PxPt(90, 120)}, 0, 0, false},
        {kElementChainedSegmentsA,
         {PxPt(110, 20), PxPt(110, 60), PxPt(110, 60), PxPt(150, 80), PxPt(160, 20), PxPt(190, 60)}, 1, 0, false},
        {kElementChainedSegmentsB, {PxPt(200, 20), PxPt(260, 60), PxPt(260, 60), PxPt(200, 100)}, 2, 0x12, false},
        {0, {PxPt(20, 150), PxPt(80, 150), PxPt(80, 200), PxPt(20, 230)}, 1, 0x12, false},
        {0, {PxPt(100, 150), PxPt(150, 200)}, 2, 0, true},
        {0, {}, 2, 0, false},
    };
    for (const auto& c : sets) {
      const int16_t i = Shape(kKindPolyline, PolylineObjectProc, {}, kGreen, kBlue, 512);
      SetPoints(i, c.points);
      At(i)->elementId = c.elementId;
      AttributesOf(i)->shadowOn = c.shadow;
      AttributesOf(i)->lineStyle = c.style;
      if (c.unpainted) AttributesOf(i)->fillPattern = AttributesOf(i)->linePattern = 1;
      ComputeLPointHandleBounds(At(i));
    }
    // A chain one segment longer than a path takes: its last segment starts a path of its own.
    constexpr int32_t kSegments = kChainedSegmentsPerPath + 1;
    auto corner = [](int32_t k) { return PxPt(250 + (k % 2) * 30, 150 + (k * 240) / kSegments); };
    std::vector<LPoint> chain;
    for (int32_t k = 0; k < kSegments; ++k) {
      chain.push_back(corner(k));
      chain.push_back(corner(k + 1));
    }
    const int16_t longest = Shape(kKindPolyline, PolylineObjectProc, {}, kGreen, kRed, 256);
    SetPoints(longest, chain);
    At(longest)->elementId = kElementChainedSegmentsA;
    ComputeLPointHandleBounds(At(longest));
  }
  std::string WriteEPS() {
    PSContext context;
    PSOutputProc(kDriverOpen, port_, &context);
    context.areaLRect = Px(0, 0, 300, 400);
    context.areaRect = Rect{0, 0, 300, 400};
    EPSDriverProc(kDriverCollectFonts, port_, &context);
    EPSDriverProc(kDriverBeginDocument, port_, &context);
    EPSDriverProc(kDriverDrawPage, port_, &context);
    EPSDriverProc(kDriverFinish, port_, &context);
    const FillHandleControl& b = context.outputBuffer;
    std::string out = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
    EXPECT_EQ(context.status, 0);
    EPSDriverProc(kDriverClose, port_, &context);
    return out;
  }
  // Rectangles carrying text whose frames follow it: each answers the text layer's question with
  // the text's rectangle, its turn and its frame's flags (the text layer's stand-in: kinds of the
  // test's own, marked by their chart id).
  static bool TextOfRectangle(GrafPtr, const ObjectRecord* r, TextRectangleInfo* out) {
    if (r->chartId < 900) return false;
    const int16_t turn[] = {0, 30, 90, 0, 45, 0, 15, 60};
    const int k = (r->chartId - 900) % 8;
    out->textRect = r->geometry;
    InsetLRect(&out->textRect, 6 * pwtest::kPx, 5 * pwtest::kPx);
    out->hasFrameRecord = true;
    out->angle = turn[k];
    out->frameFlags = k == 5 ? 1 : 0;
    return true;
  }
  // Level and turned frames filled and framed, framed only, filled only, with a shadow, an inline
  // effect, a gradient and a pictograph fill; one keeps the plain PDF outline.
  void BuildTextRectanglesPage() {
    const struct {
      LRect bounds;
      uint8_t fill, line;
      int16_t width;
    } frames[] = {
        {Px(20, 20, 80, 180), kRed, kBlue, 256},     {Px(20, 210, 80, 380), kBlue, kRed, 512},
        {Px(100, 20, 160, 180), kGreen, kBlue, 256}, {Px(100, 210, 160, 380), kRed, kGreen, 768},
        {Px(180, 20, 240, 180), kBlue, kRed, 256},   {Px(180, 210, 240, 380), kGreen, kRed, 512},
        {Px(250, 20, 290, 180), kRed, kBlue, 256},   {Px(250, 210, 290, 380), kBlue, kGreen, 256},
    };
    for (int k = 0; k < 8; ++k) {
      const int16_t i = Shape(kKindRect, RectObjectProc, frames[k].bounds, frames[k].fill, frames[k].line, frames[k].width);
      At(i)->chartId = int16_t(900 + k);
      ObjectAttributes* a = AttributesOf(i);
      if (k == 1) a->fillPattern = 1;
      if (k == 2) a->linePattern = 1;
      if (k == 3 || k == 4) {
        a->shadowOn = k == 3 ? 1 : 2;
        a->shadowPattern = 3;
        a->shadowColor = kGreen;
        a->shadowDx = a->shadowDy = 6;
      }
      if (k == 6) {
        a->fillMode = 0x81;
        a->fillParam1 = 0x70;
        a->fillParam2 = 32;
      }
      if (k == 7) a->fillMode = 55;
    }
  }
  // The written file against its golden copy.
  static void ExpectGolden(const char* name, QByteArray bytes) {
    const QString path = QString::fromUtf8(PW_TEST_FIXTURES_DIR "/output/") + QString::fromLatin1(name);
    QFile f(path);
    if (qgetenv("PW_UPDATE_GOLDEN") == "1") {
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString() << " (PW_UPDATE_GOLDEN=1 writes it)";
    QByteArray golden = f.readAll();
    const QRegularExpression date(QStringLiteral("%%CreationDate: \\([^)]*\\) \\([^)]*\\)"));
    golden = QString::fromLatin1(golden).replace(date, QString()).toLatin1();
    bytes = QString::fromLatin1(bytes).replace(date, QString()).toLatin1();
    ASSERT_EQ(bytes.size(), golden.size()) << name;
    for (qsizetype i = 0; i < bytes.size(); ++i)
      if (bytes[i] != golden[i]) {
        ADD_FAILURE() << name << " differs from its golden copy at byte " << i << ": "
                      << bytes.mid(std::max<qsizetype>(0, i - 40), 80).toStdString();
        return;
      }
  }
  static void Keep(const char* name, const QByteArray& bytes) {
    const char* folder = std::getenv("PW_WRITE_OUTPUT_FILES");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QFile f(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The page written as EPS, kept and held to its golden copy; its text.
  std::string ExpectEPSAsBefore(const char* name) {
    const std::string eps = WriteEPS();
    Keep(name, QByteArray::fromStdString(eps));
    ExpectGolden(name, QByteArray::fromStdString(eps));
    return eps;
  }
  // The page written as PDF, checked by qpdf (and rendered when asked), kept and held to its
  // golden copy.
  void ExpectPDFAsBefore(const char* name, bool render) {
    Begin(Rect{0, 0, 300, 400});
    ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
    EXPECT_EQ(context_.status, 0);
    ASSERT_EQ(Write(), 1);
    ExpectQpdfCheckPasses();
    if (render) {
      EXPECT_FALSE(Render().isNull());
    }
    Keep(name, FileBytes());
    ExpectGolden(name, FileBytes());
  }

  OutputSink* savedSink_ = nullptr;
};

TEST_F(PathKindsFiles, ThePageIsWrittenAsEPSAndAsPDFByteForByteAsBefore) {
  BuildPage();
  const std::string eps = ExpectEPSAsBefore("path-kinds.eps");
  for (const char* comment : {"Rect", "Oval", "Round rect", "Arc", "MacPolygon", "Bezier"})
    EXPECT_NE(eps.find(comment), std::string::npos) << comment;
  ExpectPDFAsBefore("path-kinds.pdf", true);
}

TEST_F(PathKindsFiles, WhereTheFormatsPartThePageIsWrittenByteForByteAsBefore) {
  ObjectUndoServices services = GetObjectUndoServices();
  ObjectUndoServices frame = services;
  frame.getChartFrame = [](GrafPtr, int16_t, LRect* out) {
    *out = Px(100, 270, 150, 380);
    return true;
  };
  SetObjectUndoServices(frame);
  BuildEdgesPage();
  ExpectEPSAsBefore("path-kinds-edges.eps");
  ExpectPDFAsBefore("path-kinds-edges.pdf", false);
  SetObjectUndoServices(services);
}

TEST_F(PathKindsFiles, LinesChartShapesSymbolsAndPicturesAreWrittenByteForByteAsBefore) {
  BuildLinesPage();
  const std::string eps = ExpectEPSAsBefore("line-kinds.eps");
  for (const char* comment : {"Line", "Arrow", "Bezier", "Picture"})
    EXPECT_NE(eps.find(comment), std::string::npos) << comment;
  ExpectPDFAsBefore("line-kinds.pdf", true);
}

TEST_F(PathKindsFiles, SegmentSetsAreWrittenByteForByteAsBefore) {
  BuildSegmentsPage();
  const std::string eps = ExpectEPSAsBefore("segment-sets.eps");
  EXPECT_NE(eps.find("Poly line"), std::string::npos);
  ExpectPDFAsBefore("segment-sets.pdf", false);
}

TEST_F(PathKindsFiles, TextRectanglesFramesAreWrittenByteForByteAsBefore) {
  const TextRectangleProc kept = SetTextRectangleProc(TextOfRectangle);
  BuildTextRectanglesPage();
  const std::string eps = ExpectEPSAsBefore("text-rects.eps");
  EXPECT_NE(eps.find("Set rotation matrix"), std::string::npos);
  ExpectPDFAsBefore("text-rects.pdf", true);
  EXPECT_NE(FileBytes().indexOf("Text Rect"), -1);
  SetTextRectangleProc(kept);
}

}  // namespace
