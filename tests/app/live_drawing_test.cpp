// The page windows of documents made through the chart template, a new one and one opened from a
// file, taking real Qt input: a tool of the palette draws, arrows nudge, Delete removes, and a move
// shows the pointer's position in the status bar.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/restore_list_procs.h"
#include "document/stream_object_seam.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/status_bar.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/read_procs_fixture.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/wait_until.h"

namespace pwframetest {
namespace {


class LiveDrawingTest : public LivePageTest, public ::testing::WithParamInterface<bool> {
 protected:
  // File > New, or a file of a bar chart opened.
  bool Open(bool fromFile) {
    if (!fromFile) return OpenNew();
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    options.titles = false;
    return OpenSample(options);
  }
  std::vector<std::string> Objects() {
    std::vector<std::string> lines;
    std::istringstream in(pwtest::DumpObjectList(List()));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '#') lines.push_back(line);
    return lines;
  }
  static std::string Kind(const std::string& line) {
    const size_t at = line.find("kind=");
    return at == std::string::npos ? std::string() : line.substr(at, line.find(' ', at) - at);
  }
  static std::string BoundsOf(const std::string& line) {
    const size_t at = line.find("bounds=(");
    return at == std::string::npos ? std::string() : line.substr(at, line.find(')', at) + 1 - at);
  }
  // The dump's bounds of a drag from a to b, moved by (h, v) points.
  std::string Bounds(QPoint a, QPoint b, QPoint by = QPoint()) {
    LPoint p{}, q{};
    PtToLPt(Port(), Point{int16_t(a.y()), int16_t(a.x())}, &p);
    PtToLPt(Port(), Point{int16_t(b.y()), int16_t(b.x())}, &q);
    const int32_t h = by.x() * 256, v = by.y() * 256;
    return "bounds=(" + std::to_string(p.v + v) + "," + std::to_string(p.h + h) + "," + std::to_string(q.v + v) +
           "," + std::to_string(q.h + h) + ")";
  }
  // Waits until the count of objects differs from before.
  void WaitForChange(size_t before) {
    pwtest::PumpUntil([&] { return Objects().size() != before; });
  }
  void Drag(QPoint from, QPoint to) { StartDrag(from, to); }
  void Key(Qt::Key key) {
    QTest::keyClick(Wnd()->GetWidget(), key);
    pwmessages::DispatchWaiting();
    Settle();
  }
  QString PositionPane() {
    CStatusBar* bar = frame->GetStatusBar();
    const int index = bar ? bar->CommandToIndex(ID_INDICATOR_SPARE) : -1;
    return index >= 0 ? bar->GetPaneText(index) : QString();
  }
};

TEST_P(LiveDrawingTest, TheRectangleToolDrawsArrowsNudgeDeleteRemovesAndMovesShowThePosition) {
  ASSERT_TRUE(Open(GetParam()));
  CPaletteBar* palette = frame->GetPaletteBar();
  ASSERT_NE(palette, nullptr);
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  // The page has its own objects and procedure, as drawing and tracking need.
  ASSERT_NE(Record()->objectList, 0u);
  ASSERT_NE(Record()->selectionRecord, 0u);
  ASSERT_NE(Record()->windowProc, 0u);
  const std::vector<std::string> before = Objects();
  if (GetParam()) EXPECT_FALSE(before.empty());
  else EXPECT_TRUE(before.empty());

  // A first click only selects, as the window's first one.
  palette->SetCurrentTool(kToolSelection);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 30));
  pwmessages::DispatchWaiting();
  palette->SetCurrentTool(kToolRectangle);
  const QPoint from(400, 300), to(500, 370);
  Drag(from, to);
  WaitForChange(before.size());
  std::vector<std::string> objects = Objects();
  ASSERT_EQ(objects.size(), before.size() + 1);
  EXPECT_EQ(Kind(objects.back()), "kind=5") << objects.back();
  EXPECT_EQ(BoundsOf(objects.back()), Bounds(from, to)) << objects.back();
  EXPECT_EQ(palette->GetCurrentTool(), kToolSelection);

  // The new rectangle is the selection: each arrow moves it one point.
  struct Nudge {
    Qt::Key key;
    QPoint by;
  } nudges[] = {{Qt::Key_Up, {0, -1}}, {Qt::Key_Left, {-1, -1}}, {Qt::Key_Down, {-1, 0}}, {Qt::Key_Right, {0, 0}}};
  for (const Nudge& n : nudges) {
    Key(n.key);
    objects = Objects();
    ASSERT_EQ(objects.size(), before.size() + 1);
    EXPECT_EQ(BoundsOf(objects.back()), Bounds(from, to, n.by)) << n.key;
  }
  Key(Qt::Key_Delete);
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(palette->GetCurrentTool(), kToolSelection);

  // A move shows where the pointer is on the page, in the window's units.
  QTest::mouseMove(Wnd()->GetWidget(), QPoint(144, 216));
  pwmessages::DispatchWaiting();
  Settle();
  double h = 0, v = 0;
  Wnd()->GetCanvas()->WindowPointToUnits(Point{216, 144}, &h, &v);
  EXPECT_GT(h, 0.5);
  const int units = Wnd()->GetUnits();
  const char* format = units == 0 || units == 3 ? "X:%0.2f, Y:%0.2f" : "X:%.0f, Y:%.0f";
  EXPECT_EQ(PositionPane(), QString::asprintf(format, h, v)) << units;
}

TEST_P(LiveDrawingTest, ThePalettesCommandsSelectTheToolsAndTheZoomToolSteps) {
  ASSERT_TRUE(Open(GetParam()));
  CPaletteBar* palette = frame->GetPaletteBar();
  ASSERT_NE(palette, nullptr);
  auto command = [&](UINT id) { return view_->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
  const struct {
    UINT id;
    int tool;
  } tools[] = {{2120, 9}, {2125, 11}, {2105, 3}, {2126, 12}, {2082, 1}};
  for (const auto& t : tools) {
    EXPECT_TRUE(command(t.id)) << t.id;
    EXPECT_EQ(palette->GetCurrentTool(), t.tool) << t.id;
  }

  // The zoom tool stays after a click: in to 150 %, and back with Ctrl.
  EXPECT_TRUE(command(2104));
  EXPECT_EQ(palette->GetCurrentTool(), 2);
  EXPECT_EQ(GetZoomToolMode(), kZoomToolIn);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  pwtest::PumpUntil([&] { return Wnd()->GetZoom() == 1.5; });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 1.5);
  EXPECT_EQ(palette->GetCurrentTool(), 2);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::ControlModifier, QPoint(300, 300));
  pwtest::PumpUntil([&] { return Wnd()->GetZoom() == 1.0; });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 1.0);
  // The smaller page is painted whole again, as a full repaint paints it.
  ASSERT_TRUE(pwtest::PumpUntil(
      [&] { return !Wnd()->ShowsStandIn() && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }))
      << "the page is drawn at its new zoom";
  QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  ASSERT_NE(back, nullptr);
  const QImage shown = back->copy();
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  EXPECT_TRUE(shown == *back);
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Control);
  pwmessages::DispatchWaiting();
  // The command again turns the tool off.
  EXPECT_TRUE(command(32835));
  EXPECT_EQ(GetZoomToolMode(), kZoomToolOff);
  EXPECT_EQ(palette->GetCurrentTool(), 1);

  // The text tool while zooming releases the zoom button and clears the mode; the zoom tool
  // chosen again while current changes neither.
  auto* child = dynamic_cast<CChildFrame*>(view_->GetParentFrame());
  CChartToolBar* chartBar = child ? child->GetChartToolBarIfAny() : nullptr;
  ASSERT_NE(chartBar, nullptr);
  QAction* zoomButton = chartBar->GetButtonAction(chartBar->CommandToIndex(kChartBarZoom));
  ASSERT_NE(zoomButton, nullptr);
  EXPECT_TRUE(command(2104));
  EXPECT_TRUE(zoomButton->isChecked());
  EXPECT_EQ(view_->SelectTool(2), 2);
  EXPECT_TRUE(zoomButton->isChecked());
  EXPECT_EQ(GetZoomToolMode(), kZoomToolIn);
  EXPECT_TRUE(command(2105));
  EXPECT_EQ(palette->GetCurrentTool(), 3);
  EXPECT_FALSE(zoomButton->isChecked());
  EXPECT_EQ(GetZoomToolMode(), kZoomToolOff);
}

INSTANTIATE_TEST_SUITE_P(NewAndOpened, LiveDrawingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Opened" : "New"; });

}  // namespace
}  // namespace pwframetest
