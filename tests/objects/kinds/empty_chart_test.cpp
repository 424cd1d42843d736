#include "objects/kinds/empty_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_object_kinds.h"
#include "chart/chart_objects.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "model/canvas.h"
#include "objects/kinds/box_shapes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "output/eps_document.h"
#include "output/ps_driver.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kGreen;
using pwtest::kPx;
using pwtest::kRed;
using pwtest::Px;

std::vector<int16_t> gMessages;

int16_t RecordingChartBase(int16_t message, GrafPtr, void*) {
  gMessages.push_back(message);
  return 7;
}

// The placeholder's procedure, with the messages it is sent noted.
int16_t NotingPlaceholder(int16_t message, GrafPtr port, void* data) {
  gMessages.push_back(message);
  return EmptyChartObjectProc(message, port, data);
}

class EmptyChart : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    gMessages.clear();
    savedEvery_ = gDrawEveryObject;
    gDrawEveryObject = 1;
  }
  void TearDown() override {
    gDrawEveryObject = savedEvery_;
    SetChartUnlinkSuppressed(false);
    InstallEmptyChartServices();
    ShapeFixture::TearDown();
  }

  // A chart of that id copied without its content, as a paste from a library makes it; its own
  // attributes ask for a red fill and a thick blue frame, which it must not use.
  int16_t AddPlaceholder(LRect bounds, int16_t chartId) {
    Handle scratch = nullptr;
    EXPECT_EQ(NewObjectList(&scratch), 1);
    const int16_t chart = SetObjectKindAndProc(port_, scratch, kKindChart, ObjectProcId(BaseObjectProc));
    ObjectRecord* c = ObjectRecordAt(scratch, chart);
    c->bounds = c->geometry = bounds;
    c->chartId = chartId;
    c->flags |= kObjHasSubList;
    ObjectAttributes* a = reinterpret_cast<ObjectAttributes*>(c->attributes);
    a->fillPattern = a->linePattern = 3;
    a->fillColor = kRed;
    a->lineColor = kBlue;
    a->lineWidth = int16_t(8 * kPx);
    const int16_t i = CopyObjectRecord(port_, scratch, chart, list_, kCopyChartsAsEmpty);
    ObjectRecordAt(scratch, chart)->flags &= ~kObjHasSubList;
    DisposeObjectList(nullptr, scratch, 1);
    EXPECT_GE(i, 0);
    EXPECT_EQ(At(i)->kind, kKindEmptyChart);
    return i;
  }
  // A chart object linked to another chart.
  int16_t AddLinked(uint16_t kind, int16_t linkedTo, LRect bounds) {
    const int16_t i = Add(bounds, kind, BaseObjectProc);
    At(i)->flags |= kObjLinkedToChart;
    At(i)->elementId = linkedTo;
    return i;
  }
  int Ink(int x, int y) const { return 255 - qGray(image_.pixel(x, y)); }
  // The darkest pixel within one pixel of the point, and whether it is grey (no colour of the
  // object's own attributes).
  bool DarkGreyNear(int x, int y) const {
    int best = 0;
    QColor at;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Ink(x + dx, y + dy) > best) {
          best = Ink(x + dx, y + dy);
          at = image_.pixelColor(x + dx, y + dy);
        }
    return best > 100 && at.red() == at.green() && at.green() == at.blue();
  }

  int16_t savedEvery_ = 0;
};

// The frame and both diagonals in a thin black pen, whether a pass's graphics is current or the
// placeholder makes its own on the window's device context; the object's colours go unused.
TEST_F(EmptyChart, DrawsAThinFrameWithBothDiagonals) {
  const int16_t p = AddPlaceholder(Px(50, 50, 150, 250), 5);
  for (const bool ownGraphics : {false, true}) {
    SCOPED_TRACE(ownGraphics ? "own graphics on the device context" : "the pass's graphics");
    image_.fill(Qt::white);
    if (ownGraphics) {
      PopCurrentGraphics();
      delete graphics_;
      graphics_ = nullptr;
    }
    EXPECT_EQ(Draw(p), 1);
    const struct {
      const char* what;
      int x, y;
    } lines[] = {{"top", 150, 50},
                 {"bottom", 150, 150},
                 {"left", 50, 100},
                 {"right", 250, 100},
                 {"falling diagonal", 150, 100},
                 {"falling diagonal", 90, 70},
                 {"rising diagonal", 90, 130},
                 {"rising diagonal", 210, 70}};
    for (const auto& l : lines) EXPECT_TRUE(DarkGreyNear(l.x, l.y)) << l.what << " at " << l.x << "," << l.y;
    // Thin: two pixels off a line there is no ink; nothing fills the box or lies outside it.
    EXPECT_EQ(Ink(150, 53), 0) << "below the top edge";
    EXPECT_EQ(Ink(53, 100), 0) << "right of the left edge";
    EXPECT_EQ(Ink(150, 90), 0) << "inside, between the diagonals";
    EXPECT_EQ(Ink(150, 40), 0) << "outside";
    EXPECT_EQ(Ink(40, 100), 0) << "outside";
  }
  // Neither a pass's graphics nor a device context: nothing drawn, and the answer says so.
  Record()->currentDC = 0;
  image_.fill(Qt::white);
  EXPECT_EQ(Draw(p), 0);
  EXPECT_EQ(ChangedPixels(), 0);
}

// In feedback (the flag, or the record's tracking state 1) the placeholder asks its own procedure
// for the exclusive-or outline instead.
TEST_F(EmptyChart, FeedbackAsksForTheOutlineInstead) {
  const int16_t p = AddPlaceholder(Px(50, 50, 150, 250), 5);
  At(p)->proc = ObjectProcId(NotingPlaceholder);
  const struct {
    const char* what;
    uint32_t flags;
    int32_t state;
    bool outline;
  } cases[] = {{"plain", 0, 0, false}, {"feedback flag", kObjFeedbackFlag, 0, true}, {"tracking state", 0, 1, true}};
  for (const auto& c : cases) {
    At(p)->flags = (At(p)->flags & ~kObjFeedbackFlag) | c.flags;
    At(p)->trackState = c.state;
    gMessages.clear();
    image_.fill(Qt::white);
    Draw(p);
    EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), kObjMsgXorOutline), c.outline ? 1 : 0) << c.what;
    EXPECT_EQ(DarkGreyNear(150, 100), !c.outline) << c.what << ": the diagonals";
  }
}

// A placeholder's draw lets the page go on: the object after it is drawn too.
TEST_F(EmptyChart, ThePageGoesOnAfterAPlaceholder) {
  AddPlaceholder(Px(20, 20, 100, 120), 5);
  AddShape(kKindRect, RectObjectProc, Px(150, 200, 250, 350), kGreen, kNone, 0);
  EXPECT_EQ(DrawObjectList(port_, list_), 1);
  EXPECT_TRUE(DarkGreyNear(70, 60)) << "the placeholder's diagonals";
  EXPECT_EQ(At(300, 200), QColor(0, 255, 0)) << "the rectangle after it";
}

// What the placeholder answers itself, what goes to the default procedure and what to the chart
// kinds' procedure.
TEST_F(EmptyChart, MessagesGoToTheChartKindsProcedureUnlessItAnswersThem) {
  EmptyChartServices recording;
  recording.chartBase = RecordingChartBase;
  const EmptyChartServices installed = SetEmptyChartServices(recording);
  EXPECT_EQ(installed.chartBase, ChartBaseObjectProc) << "the chart layer installs its procedure";
  EXPECT_EQ(installed.unlinkCharts, UnlinkChartObjects);

  const int16_t p = AddPlaceholder(Px(50, 50, 150, 250), 5);
  const struct {
    int16_t message;
    bool toChartBase;
    int16_t answer;  // -1: not looked at
  } cases[] = {{kObjMsgFindHit, false, -1},       {kObjMsgHilite, false, -1},     {kObjMsgHitTest, false, -1},
               {kObjMsgYesNo, false, 1},          {kObjMsgPostScript, false, 1},  {kObjMsgMove, true, 7},
               {kObjMsgPDF, true, 7},             {kObjMsgUnhilite, true, 7},     {kObjMsgSelectElement, true, 7},
               {kObjMsgSetAttributes, true, 7},   {kObjMsgRegenerate, true, 7},   {kObjMsgFontsUsed, true, 7}};
  for (const auto& c : cases) {
    gMessages.clear();
    sink_.lines.clear();
    const int16_t answer = Send(p, c.message);
    // The default hit test asks the object for its path, which is the chart kinds' to give.
    EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), c.message), c.toChartBase ? 1 : 0) << c.message;
    if (c.answer >= 0) {
      EXPECT_EQ(answer, c.answer) << c.message;
    }
    EXPECT_TRUE(sink_.lines.empty()) << c.message << ": " << sink_.Joined();
  }
  // Without the chart layer the rest goes to the default procedure.
  SetEmptyChartServices(EmptyChartServices{});
  gMessages.clear();
  EXPECT_EQ(Send(p, kObjMsgSelectElement), 0);
  EXPECT_TRUE(gMessages.empty());
}

// Deleting a placeholder unlinks the chart objects linked to its chart, leaving them in place,
// unless the chart layer holds the links for now or no port is given.
TEST_F(EmptyChart, DeletingUnlinksTheLinkedChartsButLeavesThemInPlace) {
  const struct {
    const char* what;
    bool port;
    bool suppressed;
    bool unlinked;
  } cases[] = {{"with a port", true, false, true},
               {"links held", true, true, false},
               {"no port", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t linked = AddLinked(kKindChart, 5, Px(10, 10, 40, 40));
    const int16_t linked3D = AddLinked(kKindChart3D, 5, Px(50, 10, 80, 40));
    const int16_t other = AddLinked(kKindChart, 6, Px(90, 10, 120, 40));
    const int16_t shape = AddLinked(kKindRect, 5, Px(130, 10, 160, 40));
    const int16_t p = AddPlaceholder(Px(50, 50, 150, 250), 5);
    SetChartUnlinkSuppressed(c.suppressed);
    DeleteObjectAt(c.port ? port_ : nullptr, list_, p, 0);
    SetChartUnlinkSuppressed(false);
    EXPECT_EQ(At(p)->kind, kKindFreeSlot) << "the placeholder is gone";
    for (const int16_t i : {linked, linked3D}) {
      EXPECT_NE(At(i)->kind, kKindFreeSlot);
      EXPECT_EQ((At(i)->flags & kObjLinkedToChart) != 0, !c.unlinked);
      EXPECT_EQ(At(i)->elementId, c.unlinked ? 0 : 5);
    }
    const LRect kept = At(linked)->bounds, placed = Px(10, 10, 40, 40);
    EXPECT_TRUE(EqualLRect(&kept, &placed)) << "in place";
    EXPECT_EQ(At(other)->elementId, 6) << "linked to another chart";
    EXPECT_EQ(At(shape)->elementId, 5) << "not a chart object";
    EXPECT_TRUE(At(shape)->flags & kObjLinkedToChart);
    for (const int16_t i : {linked, linked3D, other, shape}) DeleteObjectAt(port_, list_, i, 0);
  }
}

// An EPS of a page with a placeholder is the EPS of the page without it.
TEST_F(EmptyChart, LeavesNoTraceInAnEPSExport) {
  pwoutput::SetOutputSink(nullptr);  // the kinds write through the real operators
  LoadPatternTable();
  SetCurrentCanvasPort(port_);
  Record()->pageHeight = 300 * kPx;
  Record()->pageWidth = 400 * kPx;
  auto writeEPS = [this] {
    pwoutput::PSContext context;
    pwoutput::PSOutputProc(pwoutput::kDriverOpen, port_, &context);
    context.areaLRect = Px(0, 0, 300, 400);
    context.areaRect = Rect{0, 0, 300, 400};
    pwoutput::EPSDriverProc(pwoutput::kDriverCollectFonts, port_, &context);
    pwoutput::EPSDriverProc(pwoutput::kDriverBeginDocument, port_, &context);
    pwoutput::EPSDriverProc(pwoutput::kDriverDrawPage, port_, &context);
    pwoutput::EPSDriverProc(pwoutput::kDriverFinish, port_, &context);
    const FillHandleControl& b = context.outputBuffer;
    std::string out = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
    pwoutput::EPSDriverProc(pwoutput::kDriverClose, port_, &context);
    // The creation date may tick between the two files.
    std::istringstream lines(out);
    std::string kept, line;
    while (std::getline(lines, line, '\r'))
      if (line.find("%%CreationDate") == std::string::npos) kept += line + '\r';
    return kept;
  };
  AddShape(kKindRect, RectObjectProc, Px(20, 20, 100, 120), kRed, kNone, 0);
  const int16_t p = AddPlaceholder(Px(50, 50, 150, 250), 5);
  AddShape(kKindRect, RectObjectProc, Px(150, 200, 250, 350), kBlue, kNone, 0);
  const std::string with = writeEPS();
  DeleteObjectAt(port_, list_, p, 0);
  const std::string without = writeEPS();
  EXPECT_EQ(with, without);
  size_t rects = 0;
  for (size_t at = with.find("% Rect"); at != std::string::npos; at = with.find("% Rect", at + 1)) ++rects;
  EXPECT_EQ(rects, 2u) << "both rectangles are in the file";
  SetCurrentCanvasPort(nullptr);
  if (gPatternTable) pwml_DisposeHandle(gPatternTable);
  gPatternTable = nullptr;
  pwoutput::gPSOperatorProc = nullptr;
  pwoutput::gPSPort = nullptr;
}

// ---- the redraw of the current canvas window ----

struct Update {
  int16_t message;
  GrafPtr quickDrawPort;
  GrafPtr drawingPort;
};
std::vector<Update> gUpdates;

int32_t NotingWindow(int16_t message, GrafPtr, void*) {
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  gUpdates.push_back({message, current, GetCurrentCanvasPort()});
  return 1;
}

TEST_F(EmptyChart, RedrawingTheFrontCanvasWindowSendsItsUpdateAndForgetsWhatWasPending) {
  gUpdates.clear();
  Record()->windowProc = WindowProcId(NotingWindow);
  Record()->pendingUpdateSet = 1;
  Record()->pendingUpdate = Px(10, 10, 20, 20);
  GrafPtr other = layer_.NewPort();
  GrafPtr quickDraw = layer_.NewPort();
  pwfake::WindowlessCanvas canvas;

  // Without a current canvas, or with one without a port, nothing happens.
  EXPECT_EQ(RedrawFrontCanvasWindow(), 0);
  SetCurrentCanvas(&canvas);
  EXPECT_EQ(RedrawFrontCanvasWindow(), 0);
  EXPECT_TRUE(gUpdates.empty());
  EXPECT_EQ(Record()->pendingUpdateSet, 1);

  canvas.SetPort(port_);
  const struct {
    const char* what;
    GrafPtr drawingBefore;
    GrafPtr drawingAfter;
  } cases[] = {{"another port was the drawing port", other, other}, {"none was", nullptr, port_}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gUpdates.clear();
    Record()->pendingUpdateSet = 1;
    Record()->pendingUpdate = Px(10, 10, 20, 20);
    SetCurrentCanvasPort(c.drawingBefore);
    pwml_MacSetPort(quickDraw);
    EXPECT_EQ(RedrawFrontCanvasWindow(), 1);
    ASSERT_EQ(gUpdates.size(), 1u);
    EXPECT_EQ(gUpdates[0].message, kWindowMsgUpdate);
    EXPECT_EQ(gUpdates[0].quickDrawPort, port_);
    EXPECT_EQ(gUpdates[0].drawingPort, port_);
    GrafPtr after = nullptr;
    pwml_GetPort(&after);
    EXPECT_EQ(after, quickDraw) << "the QuickDraw port is put back";
    EXPECT_EQ(GetCurrentCanvasPort(), c.drawingAfter);
    EXPECT_EQ(Record()->pendingUpdateSet, 0);
    const LRect pending = Record()->pendingUpdate;
    EXPECT_LT(pending.top, kUnsetLCoord);
    EXPECT_LT(pending.left, kUnsetLCoord);
  }
  SetCurrentCanvasPort(nullptr);
  SetCurrentCanvas(nullptr);
  pwml_MacSetPort(port_);
}

}  // namespace
