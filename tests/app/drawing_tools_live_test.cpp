// The drawing tools on the page window of a document opened from a file, taking real Qt input:
// the attributes a new shape takes, and the shapes the polygon and Bezier tools build by clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <optional>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/child_frame.h"
#include "app/program_install.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_step.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/page_objects.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/read_procs_fixture.h"
#include "tests/support/sample_document.h"
#include "tests/support/mouse_drag.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace pwframetest {
namespace {

using VH = std::pair<int32_t, int32_t>;

class DrawingToolsLiveTest : public LivePageTest {
 protected:
  void TearDown() override {
    SetPolygonToolState(0);
    LivePageTest::TearDown();
  }
  // The sample with a column chart only, opened from its file.
  bool Open() {
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    return OpenSample(options);
  }
  // The frame's tool notices reach the document's own bridge; the page has had a click with the
  // arrow, so that the next tool's first press draws rather than only switching the tool.
  void UseDocumentBridge() {
    frame->bridge = doc_->GetDocBridge();
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
    Settle();
    Click(AtPoints(700, 500));
  }
  const SelectionRecord* Selection() {
    Handle h = pwbytes::FromSlot<char*>(Record()->selectionRecord);
    return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
  }
  // The page point (v, h) of a window point.
  VH L(QPoint p) {
    LPoint l{};
    PtToLPt(Port(), Point{int16_t(p.y()), int16_t(p.x())}, &l);
    return VH(l.v, l.h);
  }
  bool AllWhite(QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (Pixel(QPoint(x, y)) != 0xFFFFFFu) return false;
    return true;
  }
  // The one selected object of the page's list, -1 when none or several.
  int16_t TopSelected() {
    return pwtest::TopSelectedObject(List());
  }
  static std::vector<VH> PointsOf(const ObjectRecord* r) {
    std::vector<VH> out;
    Handle h = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    for (Size at = 0; h && at + 8 <= pwml_GetHandleSize(h); at += 8)
      out.emplace_back(int32_t(pwbytes::GetU32LE(*h + at)) + r->origin.v,
                       int32_t(pwbytes::GetU32LE(*h + at + 4)) + r->origin.h);
    return out;
  }
  // A press and, while whatever it started runs, the release at the same point.
  void Click(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::ClickWithTimedRelease(widget, at);
  }
  // A press at from, a move half way and to to, and the release there.
  void Drag(QPoint from, QPoint to) {
    StartDrag(from, to);
    Settle();
  }
};

bool Dark(QRgb c) { return qRed(c) < 0x80 && qGreen(c) < 0x80 && qBlue(c) < 0x80; }

ObjectAttributes DefaultAttributes() {
  ObjectAttributes a{};
  InitDefaultObjectAttributes(&a, nullptr);
  return a;
}

// A rectangle drawn on a page takes the page's current attributes: the defaults, on a page read
// from a file as on a new document's page, so it shows its black frame.
TEST_F(DrawingToolsLiveTest, ARectangleTakesThePagesCurrentAttributes) {
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "read from a file" : "new document");
    ASSERT_TRUE(fromFile ? Open() : OpenNew());
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    Settle();
    // The parts a rectangle shows: its fill and frame patterns, colours and width.
    const ObjectAttributes defaults = DefaultAttributes();
    const ObjectAttributes current = Selection()->currentAttributes;
    EXPECT_EQ(std::memcmp(&current, &defaults, 8), 0);
    frame->GetPaletteBar()->SetCurrentTool(kToolRectangle);
    const QPoint from = AtPoints(450, 100), to = AtPoints(520, 200);
    Drag(from, to);
    const int16_t index = TopSelected();
    const ObjectRecord* drawn = ObjectRecordAt(List(), index);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->kind, 5);
    EXPECT_EQ(std::memcmp(drawn->attributes, &current, sizeof current), 0);
    EXPECT_TRUE(Dark(Pixel(QPoint(from.x(), (from.y() + to.y()) / 2)))) << "the left side of its frame";
    pwtest::CloseDocumentFrame(doc_);
    doc_ = nullptr;
    SetCurrentDocRecord(nullptr);
    ResetDrawingWndInputState();
  }
}

// The polygon tool: the first press makes a polygon of one corner, each further click adds the
// corner it ends at, and choosing another tool ends the building, so that the next polygon is a
// new one.
TEST_F(DrawingToolsLiveTest, APolygonIsBuiltCornerByCornerUntilAnotherToolIsChosen) {
  ASSERT_TRUE(Open());
  UseDocumentBridge();
  const QPoint corners[] = {AtPoints(450, 100), AtPoints(450, 250), AtPoints(560, 180)};
  EXPECT_TRUE(AllWhite(QRect(corners[0], corners[2]).normalized().united(QRect(corners[1], corners[2]))));
  frame->GetPaletteBar()->SetCurrentTool(kToolPolygon);
  for (const QPoint& c : corners) Click(c);
  const int16_t index = TopSelected();
  const ObjectRecord* polygon = ObjectRecordAt(List(), index);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->kind, 9);
  EXPECT_EQ(PointsOf(polygon), (std::vector<VH>{L(corners[0]), L(corners[1]), L(corners[2])}));
  EXPECT_EQ(frame->GetPaletteBar()->GetCurrentTool(), kToolPolygon) << "the tool stays";
  for (const QPoint& mid : {(corners[0] + corners[1]) / 2, (corners[1] + corners[2]) / 2})
    EXPECT_NE(Pixel(mid), 0xFFFFFFu) << mid.x() << "," << mid.y();

  frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
  Settle();
  pwtest::PumpUntil([&] { return (GetPolygonToolState()) == (0); });
  EXPECT_EQ(GetPolygonToolState(), 0);
  frame->GetPaletteBar()->SetCurrentTool(kToolPolygon);
  Click(AtPoints(600, 100));
  EXPECT_EQ(PointsOf(ObjectRecordAt(List(), index)).size(), 3u) << "the finished polygon keeps its corners";
  const int16_t next = TopSelected();
  EXPECT_NE(next, index);
  ASSERT_NE(ObjectRecordAt(List(), next), nullptr);
  EXPECT_EQ(ObjectRecordAt(List(), next)->kind, 9);
  EXPECT_EQ(PointsOf(ObjectRecordAt(List(), next)).size(), 1u);
}

// The Bezier tool: press and drag per anchor. The first drag pulls the first anchor's out-handle;
// each further one places an anchor and pulls its out-handle, the in-handle mirrored about it.
TEST_F(DrawingToolsLiveTest, ABezierCurveIsBuiltAnchorByAnchorWithMirroredHandles) {
  ASSERT_TRUE(Open());
  UseDocumentBridge();
  const QPoint a = AtPoints(450, 100), aOut = AtPoints(420, 160);
  const QPoint b = AtPoints(550, 250), bOut = AtPoints(580, 300);
  EXPECT_TRUE(AllWhite(QRect(a, b).normalized()));
  frame->GetPaletteBar()->SetCurrentTool(kToolBezier);
  Drag(a, aOut);
  Drag(b, bOut);
  const int16_t index = TopSelected();
  const ObjectRecord* curve = ObjectRecordAt(List(), index);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->kind, 2);
  const VH la = L(a), lb = L(b), lbOut = L(bOut);
  const VH lbIn{2 * lb.first - lbOut.first, 2 * lb.second - lbOut.second};
  EXPECT_EQ(PointsOf(curve), (std::vector<VH>{la, la, L(aOut), lbIn, lb, lbOut}));
  EXPECT_FALSE(AllWhite(QRect(a, b).normalized())) << "the curve is drawn";

  // Another tool ends the curve: a press with the arrow adds no anchor.
  frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
  Settle();
  pwtest::PumpUntil([&] { return (GetBezierToolObject()) == (-1); });
  EXPECT_EQ(GetBezierToolObject(), -1);
  Click(AtPoints(600, 400));
  EXPECT_EQ(PointsOf(ObjectRecordAt(List(), index)).size(), 6u);
}

// The freehand tool: a drag through a few places becomes a curve through its samples, each inner
// anchor with its handles on one line through it (the spline's tangent), the ends their own handles.
TEST_F(DrawingToolsLiveTest, AFreehandDragMakesASmoothCurveThroughItsSamples) {
  ASSERT_TRUE(Open());
  UseDocumentBridge();
  const std::vector<QPoint> path = {AtPoints(450, 100), AtPoints(410, 150), AtPoints(395, 200),
                                    AtPoints(410, 250), AtPoints(450, 300)};
  EXPECT_TRUE(AllWhite(QRect(AtPoints(390, 100), path.back()).normalized()));
  frame->GetPaletteBar()->SetCurrentTool(kToolFreehand);
  QWidget* widget = Wnd()->GetWidget();
  QTest::mouseMove(widget, path[0]);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, path[0]);
  for (size_t i = 1; i < path.size(); ++i)
    QTimer::singleShot(int(50 * i), widget, [=] { QTest::mouseMove(widget, path[i]); });
  auto released = std::make_shared<bool>(false);
  QTimer::singleShot(int(50 * path.size() + 50), widget, [=] {
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, path.back());
    *released = true;
  });
  pwmessages::DispatchWaiting();
  // The moves and the release come on timers, which a loop gone idle can still be waiting for.
  ASSERT_TRUE(pwtest::PumpUntil([&] { return *released; }));
  Settle();

  const int16_t index = TopSelected();
  const ObjectRecord* curve = ObjectRecordAt(List(), index);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->kind, 2);
  const std::vector<VH> points = PointsOf(curve);
  ASSERT_GE(points.size(), 9u);
  ASSERT_EQ(points.size() % 3, 0u);
  std::vector<VH> samples;
  for (const QPoint& p : path) samples.push_back(L(p));
  EXPECT_EQ(points[1], samples.front());
  EXPECT_EQ(points[points.size() - 2], samples.back());
  EXPECT_EQ(points.front(), points[1]);
  EXPECT_EQ(points.back(), points[points.size() - 2]);
  for (size_t k = 1; k < points.size(); k += 3) {
    EXPECT_NE(std::find(samples.begin(), samples.end(), points[k]), samples.end()) << "anchor " << k / 3;
    if (k == 1 || k + 2 == points.size()) continue;
    const VH in = points[k - 1], at = points[k], out = points[k + 1];
    EXPECT_LE(std::abs(in.first + out.first - 2 * at.first), 1) << "anchor " << k / 3;
    EXPECT_LE(std::abs(in.second + out.second - 2 * at.second), 1) << "anchor " << k / 3;
    EXPECT_NE(in, at) << "a smooth inner node has handles of its own";
  }
  EXPECT_FALSE(AllWhite(QRect(AtPoints(390, 100), path.back()).normalized())) << "the curve is drawn";
  if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
    pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->save(qEnvironmentVariable("PW_SHOT_DIR") + "/freehand.png");
}

// A pair of control handles tracked under the tool's anchor sub-procedure stays symmetric about
// its anchor in the program's trackers; the curve's own procedure keeps the plain corner rule.
TEST(BezierHandleTracking, TheToolsHandlePairStaysSymmetricAboutItsAnchor) {
  InstallProgramProcedures();
  for (ObjectProc proc : {BezierControlHandleProc(), ObjectProc(BezierObjectProc)}) {
    TrackData td{};
    td.corner = 5;
    td.element.proc = ObjectProcId(proc);
    td.trackedRect = LRect{100, 100, 120, 130};  // in-handle top-left, out-handle bottom-right
    td.current = LPoint{7, -3};
    ApplyTrackStep(&td);
    const bool mirrored = proc == BezierControlHandleProc();
    EXPECT_EQ(td.trackedRect.bottom, 127);
    EXPECT_EQ(td.trackedRect.right, 127);
    EXPECT_EQ(td.trackedRect.top, mirrored ? 93 : 100);
    EXPECT_EQ(td.trackedRect.left, mirrored ? 103 : 100);
  }
}

}  // namespace
}  // namespace pwframetest
