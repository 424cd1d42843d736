// The page of the program started as pw7 starts is redrawn as it is after a person moves an
// object on it with the mouse: what the window shows then (the display's pixels under a display,
// else the window's picture) is what a full redraw of the page shows.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QToolBar>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/palette_bar.h"
#include "ui/format/popup_loop.h"
#include "core/view_messages.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

class PageTracesLive : public pwtest::StartedProgramMenus {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // What the screen shows of the page's window: the display's own pixels where there is one.
  QImage Shown() {
    QWidget* w = Wnd()->GetWidget();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"))
      if (QScreen* screen = w->screen()) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return screen->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
      }
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
  }
  // What the window shows once the whole page is drawn afresh.
  QImage Redrawn() {
    Wnd()->GetCanvas()->InvalidateCanvasRect(nullptr);
    pwtest::PumpUntil([this] { return Painted(); });
    return Shown();
  }
  // Nothing of the page waits for paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  // The number of pixels that differ, and a picture of them into PW_SHOT_DIR.
  int Differing(const QImage& a, const QImage& b, const char* name) {
    if (a.size() != b.size()) return a.width() * a.height();
    QImage marks = a.copy();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          ++n;
          marks.setPixel(x, y, qRgb(255, 0, 255));
        }
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      a.save(QDir(dir).filePath(QStringLiteral("%1_shown.png").arg(QLatin1String(name))));
      b.save(QDir(dir).filePath(QStringLiteral("%1_redrawn.png").arg(QLatin1String(name))));
      marks.save(QDir(dir).filePath(QStringLiteral("%1_marks.png").arg(QLatin1String(name))));
    }
    return n;
  }
};

TEST_F(PageTracesLive, AChartMovedWithTheMouseLeavesNoTraceOfWhereItWas) {
  ASSERT_TRUE(StartWithSample());
  Handle list = GetPortObjectList(Port());
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  ASSERT_NE(h, nullptr);
  // The last chart drawn, the pie, at the front.
  int16_t last = -1;
  for (int16_t i = h->head; i >= 0; i = ObjectRecordAt(list, i)->next) last = i;
  ASSERT_GE(last, 0);
  const LRect b = ObjectRecordAt(list, last)->bounds;
  const QPoint from = At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, from);
  pwtest::PumpUntil([&] { return ObjectRecordAt(GetPortObjectList(Port()), last)->flags & kObjSelected; });
  const QPoint to = from + QPoint(-90, -120);
  pwtest::DragWhileTracked(Wnd()->GetWidget(), from,
                           {from + (to - from) / 4, from + (to - from) / 2, from + (to - from) * 3 / 4, to});
  pwmessages::DispatchWaiting();
  pwtest::PumpUntil([&] { return ObjectRecordAt(GetPortObjectList(Port()), last)->bounds.top != b.top && Painted(); });
  const LRect moved = ObjectRecordAt(GetPortObjectList(Port()), last)->bounds;
  ASSERT_NE(moved.top, b.top) << "the drag moved it";
  const QImage shown = Shown();
  EXPECT_EQ(Differing(shown, Redrawn(), "moved"), 0);
}

TEST_F(PageTracesLive, APictureMovedWithTheMouseLeavesNoTraceOfWhereItWas) {
  ASSERT_TRUE(StartWithSample());
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  pwtest::PumpUntil([&] { return Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible(); });
  // A picture pasted with Ctrl+V from the clipboard.
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(QColor(0, 160, 0));
  for (int y = 20; y < 60; ++y)
    for (int x = 30; x < 90; ++x) picture.setPixel(x, y, qRgb(200, 30, 30));
  QGuiApplication::clipboard()->setImage(picture);
  QWidget* page = Wnd()->GetWidget();
  page->activateWindow();
  page->setFocus();
  pwtest::PumpUntil([&] { return page->hasFocus(); });
  Handle list = GetPortObjectList(Port());
  const int16_t before = CountObjects(list, false);
  QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), false) == before + 1; });
  list = GetPortObjectList(Port());
  ASSERT_EQ(CountObjects(list, false), before + 1) << "the picture is pasted";
  int16_t last = -1;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) last = i;
  const LRect b = ObjectRecordAt(list, last)->bounds;
  const QPoint from = At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2});
  QTest::mouseClick(page, Qt::LeftButton, {}, At(LPoint{700 * 256, 500 * 256}));
  pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), true) == 0; });
  const QPoint to = from + QPoint(70, 50);
  QImage during;
  pwtest::DragWhileTracked(page, from, {from + (to - from) / 4, from + (to - from) / 2, from + (to - from) * 3 / 4, to},
                           Qt::NoModifier, [&](size_t step) {
                             if (step == 3) during = Shown();
                           });
  pwmessages::DispatchWaiting();
  pwtest::PumpUntil([&] { return ObjectRecordAt(GetPortObjectList(Port()), last)->bounds.top != b.top && Painted(); });
  const LRect moved = ObjectRecordAt(GetPortObjectList(Port()), last)->bounds;
  ASSERT_NE(moved.top, b.top) << "the drag moved it";
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty() && !during.isNull())
    during.save(QDir(dir).filePath(QStringLiteral("picture_during.png")));
  const QImage shown = Shown();
  EXPECT_EQ(Differing(shown, Redrawn(), "picture"), 0);
}

// The palette bar's pattern pop-up, opened with a click on its button, shown over the page and
// closed with Escape: the page shows no ghost of it.
TEST_F(PageTracesLive, APopUpClosedOverThePageLeavesNoGhost) {
  ASSERT_TRUE(StartWithSample());
  CPaletteBar* bar = Main()->GetPaletteBar();
  ASSERT_NE(bar, nullptr);
  QAction* action = bar->GetButtonAction(bar->CommandToIndex(kPalettePattern));
  ASSERT_NE(action, nullptr);
  QWidget* button = bar->GetToolBar()->widgetForAction(action);
  ASSERT_TRUE(button && button->isVisible());
  const QImage plain = Redrawn();
  bool shown = false, overPage = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (pwpalette::PopupLoop::Depth() <= 0) return;
    poll.stop();
    shown = true;
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) popup = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
    QWidget* page = Wnd()->GetWidget();
    if (popup)
      overPage = QRect(page->mapToGlobal(QPoint(0, 0)), page->size())
                     .intersects(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
      if (QScreen* screen = page->screen()) screen->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("popup_open.png")));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Main()->Window(), Qt::Key_Escape);
  });
  poll.start();
  // The press opens it where the pointer is: near the bar, over the page's right edge.
  QTest::mouseMove(button, button->rect().center());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  pwtest::PumpUntil([&] { return shown && pwpalette::PopupLoop::Depth() == 0; });
  poll.stop();
  // What the closed pop-up uncovered is painted again before the page is looked at.
  pwtest::PumpUntil([&] { return Painted(); });
  ASSERT_TRUE(shown) << "the pop-up opened";
  EXPECT_EQ(pwpalette::PopupLoop::Depth(), 0);
  const QImage after = Shown();
  EXPECT_EQ(Differing(after, plain, "popup"), 0) << (overPage ? "it stood over the page" : "it stood beside the page");
}

}  // namespace
