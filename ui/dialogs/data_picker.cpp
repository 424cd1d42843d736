#include "ui/dialogs/data_picker.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/messages.h"

namespace {

constexpr int kCancelId = 2;
// The loop waits for events; this wakes it now and then so that a window gone without an event
// of its own still ends the pick.
constexpr int kWakeMs = 50;

struct PickState {
  int picking = 0;
  HWND target = 0;
  bool hook = false;
  HWND dialog = 0;
  // An end seen in an event, taken once the event has been dispatched.
  bool ending = false;
  int result = 0;
  QEventLoop* loop = nullptr;
};

// What the pick's own end makes its loop answer; anything else came from a quit.
constexpr int kLoopEnded = 0x5049434B;


PickState gPick;
PickState gSaved;
bool gSavedHeld = false;

// Ends the running pick's loop once the event now being dispatched is done.
void EndLoopSoon() {
  if (QEventLoop* loop = gPick.loop) QTimer::singleShot(0, loop, [loop] { loop->exit(kLoopEnded); });
}

// The dialog object behind a dialog window, or nil.
CDialog* DialogOf(HWND dialog) {
  if (!pwmessages::IsWindow(dialog) || pwmessages::GetClassName(dialog) != QLatin1String("#32770")) return nullptr;
  return reinterpret_cast<CDialog*>(pwmessages::GetWindowUserData(dialog));
}

QWidget* DialogWidget(HWND dialog) {
  CDialog* d = DialogOf(dialog);
  return d ? d->GetSafeWidget() : nullptr;
}

// The id of the dialog's closing button that the widget is, or 0.
int ClosingId(HWND dialog, const QObject* target) {
  CDialog* d = DialogOf(dialog);
  if (!d || !target) return 0;
  for (int id : {kPickAcceptId, kPickAcceptOtherId, kCancelId})
    if (d->GetDlgItem(id) == target) return id;
  return 0;
}

void EndWith(int id) {
  if (gPick.ending) return;
  gPick.ending = true;
  gPick.result = id == kCancelId ? 0 : 1;
  gPick.picking = 0;
  EndLoopSoon();
}

QRect TargetScreenRect(HWND target) {
  QWidget* w = pwmessages::WindowWidget(target);
  if (!w) return QRect();
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The mouse hook's part: moves and releases over the target but outside the dialog go to the
// dialog as 35980.
class PickFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!gPick.picking) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: return OnMouse(watched, static_cast<QMouseEvent*>(event));
      case QEvent::KeyPress: return OnKey(watched, static_cast<QKeyEvent*>(event));
      default: return false;
    }
  }

 private:
  bool OnMouse(QObject* watched, QMouseEvent* e) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const bool release = e->type() == QEvent::MouseButtonRelease;
    // The loop's part: a release over an enabled closing button, inside it.
    if (release && e->button() == Qt::LeftButton)
      if (const int id = ClosingId(gPick.dialog, watched);
          id && widget->isEnabled() && widget->rect().contains(e->position().toPoint()))
        EndWith(id);
    // One event travels up the parents: it is told once.
    const QPoint at = e->globalPosition().toPoint();
    if (e == last_ && e->timestamp() == lastTime_ && at == lastAt_) return false;
    last_ = e;
    lastTime_ = e->timestamp();
    lastAt_ = at;
    if (release && e->button() != Qt::LeftButton) return false;
    // 1.
    if (!pwmessages::IsWindow(gPick.target)) {
      gPick.picking = 0;
      EndLoopSoon();
      return false;
    }
    // 2.
    QWidget* dialog = DialogWidget(gPick.dialog);
    if (!dialog || !TargetScreenRect(gPick.target).contains(at) || dialog->frameGeometry().contains(at))
      return false;
    const UINT message = release ? WM_LBUTTONUP : WM_MOUSEMOVE;
    pwmessages::PostMessage(gPick.dialog, kMsgDataPicked, WPARAM(message),
                            LPARAM(MAKELONG(WORD(at.x()), WORD(at.y()))));
    return false;
  }

  // A key travels up the parents too; an end is taken once.
  bool OnKey(QObject* watched, QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Cancel) {
      EndWith(kCancelId);
      return false;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
      if (const int id = ClosingId(gPick.dialog, watched)) EndWith(id);
    return false;
  }

  const QEvent* last_ = nullptr;
  quint64 lastTime_ = 0;
  QPoint lastAt_;
};

// The one watch of the running pick: made when the hook goes in, gone when it comes out.
PickFilter* gFilter = nullptr;

bool InstallHook(HWND target) {
  if ((gPick.hook && !gSavedHeld) || !pwmessages::IsWindow(target) || !QCoreApplication::instance()) return false;
  gPick.target = target;
  if (!gFilter) {
    gFilter = new PickFilter;
    QCoreApplication::instance()->installEventFilter(gFilter);
  }
  gPick.hook = true;
  return true;
}

void RemoveHook() {
  if (gPick.hook && gFilter) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(gFilter);
    delete gFilter;
    gFilter = nullptr;
  }
  gPick.hook = false;
  gPick.target = 0;
}

bool SavePick() {
  if (gSavedHeld || !gPick.picking) return false;
  gSaved = gPick;
  gSavedHeld = true;
  RemoveHook();
  return true;
}

void RestorePick() {
  gPick = gSaved;
  gPick.hook = false;
  if (gSaved.hook) InstallHook(gSaved.target);
  gSavedHeld = false;
  gSaved = PickState{};
}

int RunLoop() {
  gPick.result = 0;
  gPick.ending = false;
  gPick.picking = 1;
  QPointer<QWidget> shown = DialogWidget(gPick.dialog);
  const bool wasVisible = shown && shown->isVisible();
  QEventLoop loop;
  gPick.loop = &loop;
  // 1. The dialog gone, or hidden by its own end, ends the pick.
  QTimer wake;
  QObject::connect(&wake, &QTimer::timeout, &loop, [&] {
    if (!pwmessages::IsWindow(gPick.dialog) || (wasVisible && (!shown || !shown->isVisible()))) {
      gPick.picking = 0;
      if (!gPick.ending) gPick.result = 0;
    }
    if (!gPick.picking) loop.exit(kLoopEnded);
  });
  wake.start(kWakeMs);
  // 2. to 5. The events are dispatched as they come; an end seen in one is taken after it.
  const int code = gPick.picking ? loop.exec() : kLoopEnded;
  wake.stop();
  gPick.loop = nullptr;
  if (code != kLoopEnded) {
    // The program's quit reached this loop: the pick ends and the quit goes on to the loops
    // under it.
    gPick.picking = 0;
    gPick.result = 0;
    QCoreApplication::exit(code);
  }
  return gPick.result;
}

}  // namespace

DataPicker::DataPicker() = default;
DataPicker::~DataPicker() = default;

bool DataPicker::IsPicking() { return gPick.picking != 0; }
bool DataPicker::IsPickSaved() { return gSavedHeld; }
HWND DataPicker::PickTarget() { return gPick.target; }

int DataPicker::Pick(HWND target, HWND dialog) {
  // 1.
  bool saved = false;
  if (gPick.picking) {
    if (!SavePick()) return 0;
    saved = true;
  }
  // 2.
  gPick.dialog = dialog;
  // 3.
  int result = 0;
  if (InstallHook(target)) result = RunLoop();
  // 4.
  RemoveHook();
  gPick.picking = 0;
  if (QWidget* w = DialogWidget(dialog)) w->hide();
  if (pwmessages::IsWindow(dialog)) pwmessages::ShowWindow(dialog, SW_HIDE);
  // 5.
  if (saved) RestorePick();
  else gPick = PickState{};
  // 6.
  return result;
}

void DataPicker::ArrangeWindows(HWND dataWnd, HWND dialog) {
  QWidget* data = pwmessages::WindowWidget(dataWnd);
  QWidget* frame = data ? (data->parentWidget() ? data->parentWidget() : data) : nullptr;
  QWidget* box = DialogWidget(dialog);
  if (!frame || !box) return;
  savedRect_ = frame->frameGeometry();
  // The active document window of the top-level frame, in screen coordinates.
  auto* area = frame->window()->findChild<QMdiArea*>();
  QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
  if (!child) return;
  const QRect doc(child->mapToGlobal(QPoint(0, 0)), child->size());
  const QSize boxSize = box->frameGeometry().size();
  const QSize frameSize = frame->frameGeometry().size();
  const int x = (doc.width() - (boxSize.width() + frameSize.width())) / 2 + doc.left();
  const int y = (doc.height() - frameSize.height()) / 2 + doc.top();
  box->move(x, y);
  box->show();
  const QPoint frameAt(x + boxSize.width() + 2, y);
  frame->move(frame->isWindow() ? frameAt : frame->parentWidget()->mapFromGlobal(frameAt));
}

void DataPicker::RestorePosition(HWND dataWnd) {
  QWidget* data = pwmessages::WindowWidget(dataWnd);
  QWidget* frame = data ? (data->parentWidget() ? data->parentWidget() : data) : nullptr;
  if (!frame || savedRect_.isNull()) return;
  frame->move(savedRect_.topLeft());
}
