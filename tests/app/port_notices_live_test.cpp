// The core's port notices in the program started as pw7 starts: with a chart of the sample
// selected, the notices reach the status panes as the document's own notifications do.
#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/main_frame.h"
#include "core/bridges.h"
#include "core/port_notice.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/status_bar.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/mouse_drag.h"

namespace {

class PortNoticesLive : public pwtest::StartedProgramMenus {
 protected:
  QString Pane(UINT id) {
    CStatusBar* bar = Main()->GetStatusBar();
    const int index = bar ? bar->CommandToIndex(id) : -1;
    return index >= 0 ? bar->GetPaneText(index) : QString();
  }
  void ClearPanes() {
    CStatusBar* bar = Main()->GetStatusBar();
    for (UINT id : {UINT(ID_INDICATOR_CHARTTYPE), UINT(ID_INDICATOR_CHARTSIZE), UINT(ID_INDICATOR_SPARE)})
      if (const int index = bar->CommandToIndex(id); index >= 0) bar->SetPaneText(index, QString());
  }
  // The palette's button of the tool, clicked as a person clicks it.
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    ASSERT_NE(bar, nullptr);
    QToolBar* widget = qobject_cast<QToolBar*>(bar->GetWidget());
    ASSERT_NE(widget, nullptr);
    QWidget* button = nullptr;
    for (QAction* a : widget->actions())
      if (pwmfc::CommandId(a) == CPaletteBar::ToolToCommand(tool)) button = widget->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    app_->RunIdle();
    QTest::mouseClick(button, Qt::LeftButton);
    pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; });
    ASSERT_EQ(bar->GetCurrentTool(), tool);
  }
  static int Rectangles(GrafPtr port) {
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i) n += ObjectRecordAt(list, i)->kind == kKindRect;
    return n;
  }
  // The window point of a page point given in points.
  QPoint AtPoints(GrafPtr port, int32_t v, int32_t h) {
    Point p{};
    LPtToPt(port, LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
};

TEST_F(PortNoticesLive, NoticesOfASelectedChartReachTheStatusPanes) {
  ASSERT_TRUE(StartWithSample());
  CPWCanvas* canvas = Wnd()->GetCanvas();
  GrafPtr port = canvas->GetPort();
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  ASSERT_TRUE(h);
  bool clicked = false;
  for (int16_t i = 0; i < h->capacity && !clicked; ++i) {
    const ObjectRecord* at = ObjectRecordAt(list, i);
    if (!at || at->kind == kKindFreeSlot || at->chartId <= 0) continue;
    const LRect b = at->bounds;
    Point p{};
    LPtToPt(port, LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2}, &p, Point{0, 0});
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
    pwtest::PumpUntil([&] { return ObjectRecordAt(list, i)->flags & kObjSelected; });
    clicked = true;
  }
  ASSERT_TRUE(clicked);
  // What the document's own notifications show for the selection.
  ClearPanes();
  NotifyDocument(port, 4);
  NotifyDocument(port, 7 | 0x20);
  const QString name = Pane(ID_INDICATOR_CHARTTYPE), size = Pane(ID_INDICATOR_CHARTSIZE);
  ASSERT_FALSE(name.isEmpty());
  ASSERT_FALSE(size.isEmpty());
  ClearPanes();
  EXPECT_EQ(SendPortNotice(port, kPortNoticeObjectKind), 1);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), name);
  EXPECT_EQ(SendPortNotice(port, kPortNoticeSize), 1);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), size);
  // Codes the handler does not know come back untouched; the tracker's centre reaches no canvas.
  EXPECT_EQ(SendPortNotice(port, 3), 3);
  EXPECT_EQ(SendPortNotice(port, kPortNoticeTrackerCentre), 0);
  EXPECT_EQ(SendAllPortNotices(port), 1);
}

// A person drags out a rectangle: while the button is held the size pane shows the rectangle's
// size as it grows and the position pane its centre, as they show them for the rectangle once it
// is drawn and selected.
TEST_F(PortNoticesLive, DraggingOutARectangleShowsItsSizeAsItGrows) {
  ASSERT_TRUE(StartWithSample());
  CDrawingWnd* wnd = Wnd();
  wnd->SetSnapToGrid(FALSE, FALSE);
  GrafPtr port = wnd->GetCanvas()->GetPort();
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolRectangle));
  const int rectangles = Rectangles(port);
  ClearPanes();
  QWidget* widget = wnd->GetWidget();
  const QPoint from = AtPoints(port, 8, 40), mid = AtPoints(port, 30, 110), to = AtPoints(port, 60, 200);
  // A first small move lets the drag's tracking begin: on a loaded machine the press may be
  // taken up a while after it was sent, and a pane read before that shows nothing yet.
  const QPoint start = AtPoints(port, 10, 44);
  // What the panes show at the held steps at mid and at to, read while the drag runs.
  QString sizeAt[2], placeAt[2];
  const QString shots = qEnvironmentVariable("PW_SHOT_DIR");
  pwtest::DragWhileTracked(widget, from, {start, mid, to}, Qt::NoModifier, [&](size_t step) {
    if (step < 2) return;
    sizeAt[step - 2] = Pane(ID_INDICATOR_CHARTSIZE);
    placeAt[step - 2] = Pane(ID_INDICATOR_SPARE);
    if (step == 3 && !shots.isEmpty()) Main()->Window()->grab().save(QDir(shots).filePath(QStringLiteral("dragging-rectangle.png")));
  });
  pwtest::PumpUntil([&] { return Rectangles(port) == rectangles + 1; });
  ASSERT_EQ(Rectangles(port), rectangles + 1);
  ASSERT_FALSE(sizeAt[0].isEmpty());
  EXPECT_NE(sizeAt[0], sizeAt[1]) << "the size follows the drag";
  EXPECT_NE(placeAt[0], placeAt[1]) << "the place follows the drag";
  // Drawn, the rectangle is selected and the pane shows its size: what the drag's last step showed.
  ClearPanes();
  NotifyDocument(port, 7);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), sizeAt[1]);
  // The position pane showed the rectangle's centre, as the view shows a pointer there.
  const QPoint centre((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
  pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWPOINTER, WPARAM(centre.x()), LPARAM(centre.y()));
  EXPECT_EQ(Pane(ID_INDICATOR_SPARE), placeAt[1]);
  // Half way, the half-drawn rectangle.
  const QPoint half((from.x() + mid.x()) / 2, (from.y() + mid.y()) / 2);
  pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWPOINTER, WPARAM(half.x()), LPARAM(half.y()));
  EXPECT_EQ(Pane(ID_INDICATOR_SPARE), placeAt[0]);
}

}  // namespace
