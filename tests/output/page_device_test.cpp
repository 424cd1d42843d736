// A kind written against the page device alone (a house: a body and a curved roof, one closed
// path) drawn on the screen, written as EPS and as PDF; and the dispatcher that makes the device,
// hands the kind a copy of its record and runs the shadow passes, with the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/screen_dpi.h"
#include "objects/kinds/chart_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/eps_document.h"
#include "output/shape_output.h"
#include "tests/fakes/output/recording_device.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;
using pwkinds::PageDevice;
using pwkinds::PaintMode;
using pwtest::Px;
using Lines = std::vector<std::string>;

const ObjectRecord* gPaintedRecord = nullptr;

bool PaintHouse(PageDevice& d, GrafPtr, const ObjectRecord* r) {
  gPaintedRecord = r;
  if (d.Begin(r, {"House", "House"}, true) == PaintMode::None) return false;
  const LRect g = r->geometry;
  const int32_t eaves = (g.top + g.bottom) / 2;
  d.MoveTo(LPoint{g.bottom, g.left});
  d.LineTo(LPoint{eaves, g.left});
  d.CurveTo(LPoint{g.top, g.left}, LPoint{g.top, g.right}, LPoint{eaves, g.right});
  d.LineTo(LPoint{g.bottom, g.right});
  d.ClosePath();
  d.Paint();
  d.End();
  return true;
}

int16_t HouseProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw || message == kObjMsgPostScript || message == kObjMsgPDF)
    return PaintThroughDevice(message, port, data, PaintHouse);
  return BaseObjectProc(message, port, data);
}

constexpr uint16_t kHouseKind = kKindRect;

// Lines of `all` holding `want` in order, each a whole line; the first missing one, or empty.
std::string MissingInOrder(const Lines& all, const Lines& want) {
  auto at = all.begin();
  for (const std::string& w : want) {
    at = std::find(at, all.end(), w);
    if (at == all.end()) return w;
    ++at;
  }
  return {};
}

Lines SplitLines(const std::string& text) {
  Lines out;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// ---- the screen ----

class DeviceKindOnScreen : public pwtest::ShapeFixture {};

TEST_F(DeviceKindOnScreen, TheHouseIsFilledAndFramedInsideItsOutline) {
  // A frame 4 pixels wide in the record draws 3 on the screen, across the outline.
  const int16_t i = AddShape(kHouseKind, HouseProc, Px(100, 100, 200, 200), pwtest::kRed, pwtest::kBlue, 4);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_TRUE(pwtest::Near(At(150, 170), QColor(255, 0, 0))) << "the body";
  EXPECT_TRUE(pwtest::Near(At(150, 118), QColor(255, 0, 0))) << "under the roof's top";
  EXPECT_TRUE(pwtest::Near(At(105, 105), QColor(255, 255, 255))) << "outside the curved roof";
  EXPECT_TRUE(pwtest::Near(At(150, 200), QColor(0, 0, 255))) << "the frame on the bottom edge";
  EXPECT_TRUE(pwtest::Near(At(150, 230), QColor(255, 255, 255))) << "below the house";
}

// ---- EPS and PDF ----

constexpr uint8_t kRed = 10, kBlue = 11;

class DeviceKindFiles : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    savedSink_ = SetOutputSink(nullptr);
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    SetScreenDpiX(96);
    Record()->pageHeight = 300 * pwtest::kPx;
    Record()->pageWidth = 400 * pwtest::kPx;
    const int16_t i = Add(Px(100, 100, 200, 200), kHouseKind, HouseProc, nullptr, 3);
    house_ = i;
    ObjectAttributes* a = AttributesOf(i);
    a->fillColor = kRed;
    a->linePattern = 3;
    a->lineColor = kBlue;
    a->lineWidth = 512;
  }
  void TearDown() override {
    SetScreenDpiX(0);
    SetOutputSink(savedSink_);
    PdfJobFixture::TearDown();
  }
  OutputSink* savedSink_ = nullptr;
  int16_t house_ = -1;
};

TEST_F(DeviceKindFiles, TheHouseIsWrittenAsEPS) {
  PSContext context;
  PSOutputProc(kDriverOpen, port_, &context);
  context.areaLRect = Px(0, 0, 300, 400);
  context.areaRect = Rect{0, 0, 300, 400};
  EPSDriverProc(kDriverCollectFonts, port_, &context);
  EPSDriverProc(kDriverBeginDocument, port_, &context);
  EXPECT_EQ(EPSDriverProc(kDriverDrawPage, port_, &context), 1);
  EPSDriverProc(kDriverFinish, port_, &context);
  const FillHandleControl& b = context.outputBuffer;
  const std::string eps = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
  EXPECT_EQ(context.status, 0);
  EPSDriverProc(kDriverClose, port_, &context);
  // In points (0.75 to the pixel), h before v; the paint state between the comment and the path.
  const Lines lines = SplitLines(eps);
  EXPECT_EQ(MissingInOrder(lines, {"% House", "1.5 w", "75 150 m", "75 112.5 L", "75 75 150 75 150 112.5 c",
                                   "150 150 L", "f", "s"}),
            "")
      << eps.substr(eps.find("% House"));
}

TEST_F(DeviceKindFiles, TheHouseIsWrittenAsPDF) {
  Begin(Rect{0, 0, 300, 400});
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  const Lines path{"75 150 m", "75 112.5 l", "75 75 150 75 150 112.5 c", "150 150 l", "h"};
  Lines want{"q", "% House"};
  want.insert(want.end(), path.begin(), path.end());
  want.push_back("f");
  want.insert(want.end(), path.begin(), path.end());
  want.push_back("S");
  want.push_back("Q");
  const Lines ops = Ops();
  std::string all;
  for (const std::string& o : ops) all += o + "\n";
  EXPECT_EQ(MissingInOrder(ops, want), "") << all;
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  const QImage page = Render(72);
  ASSERT_FALSE(page.isNull());
  auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
  EXPECT_TRUE(red(page.pixelColor(112, 127))) << "the body";
  EXPECT_FALSE(red(page.pixelColor(78, 78))) << "outside the curved roof";
}

// A gradient fill is a smooth shading inside the path, ramped as the screen ramps it, where a
// solid fill in its first colour was: a ramp across (from the back colour at the left to the
// fill colour at the right), one from the centre out, and the same half transparent over white.
TEST_F(DeviceKindFiles, AGradientIsShadedInsideThePathAsTheScreenRampsIt) {
  struct Case {
    const char* name;
    uint8_t mode, parameter, transparency;
    QPoint at[3];        // in the 72 dpi render: points of the house's body
    QColor colours[3];  // and their colours there
  };
  const QColor blue(0, 0, 255), red(255, 0, 0), purple(128, 0, 128);
  const Case cases[] = {
      {"across", 0x81, 0x70, 0, {QPoint(77, 130), QPoint(112, 130), QPoint(148, 130)}, {blue, purple, red}},
      {"from the centre", 0x83, 0x77, 0, {QPoint(112, 112), QPoint(112, 140), QPoint(77, 148)},
       {blue, QColor(170, 0, 85), red}},
      {"half transparent", 0x81, 0x70, 50, {QPoint(77, 130), QPoint(112, 130), QPoint(148, 130)},
       {QColor(128, 128, 255), QColor(192, 128, 192), QColor(255, 128, 128)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ObjectAttributes* a = AttributesOf(house_);
    a->fillMode = c.mode;
    a->fillParam1 = c.parameter;
    a->fillBackColor = kBlue;
    a->attrByte15 = c.transparency;
    a->linePattern = 1;
    a->lineWidth = 0;
    Begin(Rect{0, 0, 300, 400});
    ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
    const Lines ops = Ops();
    std::string all;
    for (const std::string& o : ops) all += o + "\n";
    // See through, the shading is a group painted at the fill's opacity.
    EXPECT_NE(std::find(ops.begin(), ops.end(), c.transparency ? "/X1 Do" : "/Sh1 sh"), ops.end()) << all;
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "f"), ops.end()) << "no solid fill: " << all;
    ASSERT_EQ(Write(), 1);
    ExpectQpdfCheckPasses();
    const QImage page = Render(72);
    ASSERT_FALSE(page.isNull());
    for (int k = 0; k < 3; ++k) {
      const QColor got = page.pixelColor(c.at[k]);
      const int apart = std::max({std::abs(got.red() - c.colours[k].red()), std::abs(got.green() - c.colours[k].green()),
                                  std::abs(got.blue() - c.colours[k].blue())});
      EXPECT_LE(apart, 40) << k << ": " << got.name().toStdString() << " for " << c.colours[k].name().toStdString();
    }
    EXPECT_FALSE(page.pixelColor(78, 78).red() < 200 && page.pixelColor(78, 78).green() < 200)
        << "nothing outside the curved roof";
  }
}

// ---- the dispatcher ----

class DeviceDispatch : public pwtest::ShapeFixture {
 protected:
  int16_t House() {
    const int16_t i = AddShape(kHouseKind, HouseProc, Px(100, 100, 200, 200), pwtest::kRed, pwtest::kBlue, 2);
    return i;
  }
  pwfake::RecordingDevice::Script script_;
};

TEST_F(DeviceDispatch, TheAnswersKeepTheKindsOwnAndAStatusAlsoGoesToTheWriteChannel) {
  const struct {
    const char* name;
    int16_t message;
    PaintMode mode;
    int16_t failWith;
    int16_t answer;
  } cases[] = {
      {"PostScript painted", kObjMsgPostScript, PaintMode::FillStroke, 0, 1},
      {"PostScript, nothing to paint", kObjMsgPostScript, PaintMode::None, 0, 1},
      {"PDF painted", kObjMsgPDF, PaintMode::Fill, 0, 1},
      {"PDF, nothing to paint", kObjMsgPDF, PaintMode::None, 0, 0},
      {"PDF, the painter failed", kObjMsgPDF, PaintMode::FillStroke, 0x1025, 0x1025},
  };
  const int16_t i = House();
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const auto& c : cases) {
    script_ = pwfake::RecordingDevice::Script{};
    script_.mode = c.mode;
    script_.failWith = c.failWith;
    EXPECT_EQ(Send(i, c.message), c.answer) << c.name;
    EXPECT_EQ(script_.lines.back(), std::string(c.message == kObjMsgPDF ? "pdf" : "ps") +
                                        (c.mode == PaintMode::None ? ": Begin House/House closed at 19200,19200"
                                                                   : ": End"))
        << c.name;
  }
}

TEST_F(DeviceDispatch, TheKindPaintsACopyAndTheShadowPassesComeBeforeAndAfter) {
  const int16_t i = House();
  AttributesOf(i)->shadowOn = 1;
  AttributesOf(i)->shadowDx = 4;
  AttributesOf(i)->shadowDy = 2;
  AttributesOf(i)->shadowPattern = 3;
  pwfake::RecordingDevice::Installed installed(&script_);
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_NE(gPaintedRecord, At(i)) << "the kind is given a copy: writing may move the list";
  Lines begins;
  for (const std::string& l : script_.lines)
    if (l.rfind("ps: Begin", 0) == 0) begins.push_back(l);
  // The shadow 2 points down and 4 to the right (256 units to the point), then the object.
  EXPECT_EQ(begins, (Lines{"ps: Begin House/House closed at 19712,20224", "ps: Begin House/House closed at 19200,19200"}));

  // An inline effect comes after the object, and only when the object was painted.
  AttributesOf(i)->shadowOn = 2;
  script_ = pwfake::RecordingDevice::Script{};
  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  begins.clear();
  for (const std::string& l : script_.lines)
    if (l.rfind("pdf: Begin", 0) == 0) begins.push_back(l);
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[0], "pdf: Begin House/House closed at 19200,19200");
  script_ = pwfake::RecordingDevice::Script{};
  script_.mode = PaintMode::None;
  EXPECT_EQ(Send(i, kObjMsgPDF), 0);
  EXPECT_EQ(script_.lines.size(), 1u) << "no effect after nothing";
}

// The polygon asks both formats the same steps; how a figure closes is the device's to write.
TEST_F(DeviceDispatch, APolygonClosesItsFigureByItsFlagAndWhereItEnds) {
  const LPoint a{0, 0}, b{0, 2560}, c{2560, 1280};
  const struct {
    const char* name;
    std::vector<LPoint> points;
    bool closedFlag;
    const char* afterLines;  // the step after the figure; empty: no figure
  } cases[] = {
      {"open", {a, b, c}, false, "Paint"},
      {"open, back at its start", {a, b, c, a}, false, "CloseWhereBegun"},
      {"closed, back at its start", {a, b, c, a}, true, "CloseWhereBegun everywhere"},
      {"closed", {a, b, c}, true, "ClosePath"},
      {"empty", {}, true, ""},
  };
  const int16_t i = AddShape(kKindPolygon, PolygonObjectProc, Px(100, 100, 110, 110), pwtest::kRed, pwtest::kBlue, 1);
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const auto& k : cases) {
    SetPoints(i, k.points);
    if (k.closedFlag) At(i)->flags |= kObjPolygonClosed;
    else At(i)->flags &= ~kObjPolygonClosed;
    for (const int16_t message : {kObjMsgPostScript, kObjMsgPDF}) {
      script_ = pwfake::RecordingDevice::Script{};
      const std::string f = message == kObjMsgPDF ? "pdf: " : "ps: ";
      Send(i, message);
      ASSERT_FALSE(script_.lines.empty()) << k.name;
      EXPECT_EQ(script_.lines[0].rfind(f + "Begin MacPolygon/Polygon open", 0), 0u) << k.name << " " << f;
      const auto lines = std::find_if(script_.lines.begin(), script_.lines.end(),
                                      [&](const std::string& l) { return l.rfind(f + "Lines", 0) == 0; });
      if (!*k.afterLines) {
        EXPECT_EQ(lines, script_.lines.end()) << k.name << " " << f;
        continue;
      }
      ASSERT_NE(lines, script_.lines.end()) << k.name << " " << f;
      ASSERT_NE(lines + 1, script_.lines.end()) << k.name << " " << f;
      EXPECT_EQ(lines[1], f + k.afterLines) << k.name << " " << f;
    }
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(At(i)->data));
    At(i)->data = 0;
  }
}

// Neither fill nor frame: PostScript still writes the polygon, PDF nothing.
TEST_F(DeviceDispatch, AnUnpaintedPolygonIsWrittenInPostScriptOnly) {
  const int16_t i = AddShape(kKindPolygon, PolygonObjectProc, Px(100, 100, 110, 110), kNone, kNone, 0);
  SetPoints(i, {LPoint{0, 0}, LPoint{0, 2560}, LPoint{2560, 1280}});
  pwfake::RecordingDevice::Installed installed(&script_);
  EXPECT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_FALSE(script_.lines.empty());
  script_ = pwfake::RecordingDevice::Script{};
  EXPECT_EQ(Send(i, kObjMsgPDF), 1);
  EXPECT_TRUE(script_.lines.empty());
}

// The lines of one format's steps whose step is `step`, each without its format and step.
Lines StepsOf(const Lines& all, const std::string& step) {
  Lines out;
  for (const std::string& l : all) {
    const size_t at = l.find(": " + step + " ");
    if (at != std::string::npos) out.push_back(l.substr(at + step.size() + 3));
  }
  return out;
}

// Names only: the Begin lines' object names.
Lines BegunNames(const Lines& all) {
  Lines out;
  for (const std::string& l : StepsOf(all, "Begin")) out.push_back(l.substr(0, l.find(' ')));
  return out;
}

// A rule's shadow is its pen's; PostScript writes an arrow as its heads' polygons and the line,
// each of its own, and gives it no inline effect; PDF writes it as one path; an arrow of no length
// writes nothing.
TEST_F(DeviceDispatch, LinesAndArrowsPaintTheirPartsAndEffectsAsEachFormatWrites) {
  const std::string line = "Line/Line", head = "MacPolygon/Polygon", arrow = "Arrow/Arrow";
  const struct {
    const char* name;
    uint16_t kind;
    uint32_t heads;
    uint8_t shadow;
    int16_t message;
    Lines begins;
  } cases[] = {
      {"line, its shadow first", kKindLine, 0, 1, kObjMsgPostScript, {line, line}},
      {"line, its inline effect after", kKindLine, 0, 2, kObjMsgPDF, {line, line}},
      {"arrow in PostScript, no inline effect", kKindArrow, kObjArrowAtStart | kObjArrowAtEnd, 2, kObjMsgPostScript,
       {head, head, line}},
      {"arrow's shadow in PostScript: the parts twice", kKindArrow, kObjArrowAtEnd, 1, kObjMsgPostScript,
       {head, line, head, line}},
      {"arrow in PDF, its inline effect after", kKindArrow, kObjArrowAtEnd, 2, kObjMsgPDF, {arrow, arrow}},
      {"arrow without heads in PostScript", kKindArrow, 0, 0, kObjMsgPostScript, {line}},
  };
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const auto& c : cases) {
    const int16_t i = AddShape(c.kind, c.kind == kKindLine ? LineObjectProc : ArrowObjectProc, {}, kNone, pwtest::kBlue, 1);
    At(i)->geometry = Px(100, 100, 100, 200);
    At(i)->flags |= c.heads;
    pwbytes::PutU16LE(At(i)->attributes + 16, 8);
    pwbytes::PutU16LE(At(i)->attributes + 18, 4);
    AttributesOf(i)->shadowOn = c.shadow;
    AttributesOf(i)->shadowPattern = 3;
    AttributesOf(i)->shadowDx = 2;
    ComputeLineBounds(At(i));
    script_ = pwfake::RecordingDevice::Script{};
    EXPECT_EQ(Send(i, c.message), 1) << c.name;
    EXPECT_EQ(BegunNames(script_.lines), c.begins) << c.name;
    const Lines rules = StepsOf(script_.lines, "Rule");
    ASSERT_FALSE(rules.empty()) << c.name;
    // The rule ends at the heads' bases: 8 points in from each end with a head.
    const int32_t in = 8 * 256;
    const int32_t from = 100 * pwtest::kPx + ((c.heads & kObjArrowAtStart) ? in : 0);
    const int32_t to = 200 * pwtest::kPx - ((c.heads & kObjArrowAtEnd) ? in : 0);
    const std::string v = std::to_string(100 * pwtest::kPx);
    EXPECT_EQ(rules.back(), v + "," + std::to_string(from) + " " + v + "," + std::to_string(to)) << c.name;
    if (c.message == kObjMsgPDF && c.heads) {
      EXPECT_EQ(StepsOf(script_.lines, "Comment"), Lines{}) << c.name << ": the comment is the Begin's";
    }
    if (c.message == kObjMsgPostScript && c.heads) {
      EXPECT_EQ(StepsOf(script_.lines, "Comment").size(), c.shadow == 1 ? 2u : 1u) << c.name << ": Arrow, once a pass";
    }
  }

  const int16_t none = AddShape(kKindArrow, ArrowObjectProc, {}, kNone, pwtest::kBlue, 1);
  At(none)->geometry = Px(100, 100, 100, 100);
  At(none)->flags |= kObjArrowAtEnd;
  for (const int16_t message : {kObjMsgPostScript, kObjMsgPDF}) {
    script_ = pwfake::RecordingDevice::Script{};
    EXPECT_EQ(Send(none, message), 1);
    EXPECT_TRUE(script_.lines.empty()) << "an arrow of no length has no direction for its heads";
  }
}

// The text shadow's pass is painted by the symbol's painting even when the record it copies is a
// series' (whose procedure would find no points in the copy), first, offset by the shadow.
TEST_F(DeviceDispatch, ASymbolSeriesTextShadowIsPaintedBeforeEachPoint) {
  TextStyle style{};
  style.size = 12;
  style.styleWord8 = int16_t(u'B');
  style.textShadowOn = 1;
  style.textShadowDx = 2;
  style.textShadowDy = 1;
  uint8_t attributes[32];
  std::memcpy(attributes, &style, sizeof attributes);
  SymbolEntryList entries;
  ASSERT_EQ(BeginFastSymbols(list_, attributes, 7, 1, 2, &entries), kStatusOK);
  for (int16_t k = 0; k < 2; ++k) {
    LPoint at{25600, 25600 * (k + 1)};
    ASSERT_EQ(AddFastSymbol(list_, &entries, attributes, 7, 1, k,
                             [](void* context, LPoint* origin) {
                               *origin = *static_cast<LPoint*>(context);
                               return PWStatus(kStatusOK);
                             },
                             &at),
              kStatusOK);
  }
  const int16_t series = entries.object;
  ASSERT_EQ(EndFastSymbols(list_, &entries), kStatusOK);
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const int16_t message : {kObjMsgPostScript, kObjMsgPDF}) {
    script_ = pwfake::RecordingDevice::Script{};
    EXPECT_EQ(Send(series, message), 1);
    EXPECT_EQ(StepsOf(script_.lines, "Symbol"),
              (Lines{"Symbol 66 at 25856,26112", "Symbol 66 at 25600,25600", "Symbol 66 at 25856,51712",
                     "Symbol 66 at 25600,51200"}))
        << message;
  }

  // A symbol standing as a pictograph: its bounds, once, without the text shadow.
  style.textShadowOn = 0;
  style.styleFlags = 0x4;
  const int16_t own = SetObjectKindAndProc(port_, list_, kKindSymbol, ObjectProcId(SymbolObjectProc));
  std::memcpy(At(own)->attributes, &style, sizeof style);
  At(own)->bounds = LRect{100, 200, 300, 400};
  script_ = pwfake::RecordingDevice::Script{};
  EXPECT_EQ(Send(own, kObjMsgPDF), 1);
  EXPECT_EQ(script_.lines, Lines{"pdf: PictographSymbol Symbol 100,200 300,400"});
}

// A chart's polygon paints points lent from its pool; its shadow's pass, sent back through the
// chart kind, paints the same points and leaves the outer pass's lent points as they were.
TEST_F(DeviceDispatch, AShadowedChartPolygonPaintsItsLentPointsInBothPasses) {
  ASSERT_NE(ResetPointListPool(), nullptr);
  const int16_t i = AddShape(kKindChartPolygon, ChartPolygonObjectProc, {}, pwtest::kRed, pwtest::kBlue, 1);
  const int32_t offset = NewPointList();
  for (const LPoint p : {LPoint{0, 0}, LPoint{0, 2560}, LPoint{2560, 1280}}) ASSERT_EQ(AddPointToList(p), 0);
  ClosePointList();
  LinkPointListObject(list_, i, offset);
  ComputePointListBounds(list_, i);
  ObjectListHeaderOf(list_)->pointPool = pwbytes::ToSlot(ReleasePointListPool());
  AttributesOf(i)->shadowOn = 1;
  AttributesOf(i)->shadowPattern = 3;
  AttributesOf(i)->shadowDx = 1;
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const int16_t message : {kObjMsgPostScript, kObjMsgPDF}) {
    script_ = pwfake::RecordingDevice::Script{};
    EXPECT_EQ(Send(i, message), 1);
    EXPECT_EQ(StepsOf(script_.lines, "Lines"), (Lines{"0,256 0,2816 2560,1536", "0,0 0,2560 2560,1280"})) << message;
  }
}

// A picture writes in both formats whatever its attributes say, and no shadow of them.
TEST_F(DeviceDispatch, APictureIsWrittenOnceWithoutTheEffectsItsAttributesName) {
  const int16_t i = AddShape(kKindImage, PictureObjectProc, Px(10, 20, 30, 40), kNone, kNone, 0);
  AttributesOf(i)->shadowOn = 1;
  AttributesOf(i)->shadowPattern = 3;
  pwfake::RecordingDevice::Installed installed(&script_);
  for (const int16_t message : {kObjMsgPostScript, kObjMsgPDF}) {
    script_ = pwfake::RecordingDevice::Script{};
    EXPECT_EQ(Send(i, message), 1);
    const std::string f = message == kObjMsgPDF ? "pdf: " : "ps: ";
    EXPECT_EQ(script_.lines, Lines{f + "Picture Picture none at " + std::to_string(10 * pwtest::kPx) + "," +
                                   std::to_string(20 * pwtest::kPx)});
  }
}

}  // namespace
