#include "ui/dialogs/data_picker_seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/messages.h"

namespace {

// The buttons that end a pick: OK and its older id end it with 1, Cancel with 0.
constexpr int kOkIds[] = {1107, 1094};
constexpr int kCancelId = 2;

struct PickState {
  QEventLoop* loop = nullptr;
  CDialog* owner = nullptr;
  HWND grid = 0;
  int result = 0;
  bool ending = false;
  const QEvent* lastPosted = nullptr;
};

PickState* gRunning = nullptr;
PickState* gSaved = nullptr;

bool Within(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

// The id the owner gives a button of its own, or 0.
// Whether the widget stands in the grid's window or one of its children.
bool OverGrid(const QWidget* w, HWND grid) {
  for (; w; w = w->parentWidget())
    if (HWND h = pwmessages::WindowOfWidget(w)) {
      for (int depth = 0; h && depth < 64; ++depth, h = pwmessages::GetParent(h))
        if (h == grid) return true;
      return false;
    }
  return false;
}

int ButtonId(CDialog* owner, QObject* target) {
  auto* button = qobject_cast<QAbstractButton*>(target);
  if (!button || !button->isEnabled() || !owner) return 0;
  for (int id : {kOkIds[0], kOkIds[1], kCancelId})
    if (owner->GetDlgItem(id) == button) return id;
  return 0;
}

void End(PickState* s, int result) {
  if (s->ending) return;
  s->ending = true;
  s->result = result;
  // After the button has had its own release.
  QEventLoop* loop = s->loop;
  QTimer::singleShot(0, loop, [loop] { loop->quit(); });
}

}  // namespace

class DataPicker::Filter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    PickState* s = gRunning;
    if (!s) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)
          if (const int id = ButtonId(s->owner, watched)) {
            End(s, id == kCancelId ? 0 : 1);
            return false;
          }
        // Each event once, for the widget it is meant for (not again as it goes to the parents).
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || event == s->lastPosted) return false;
        QWidget* ownerWidget = s->owner ? s->owner->GetSafeWidget() : nullptr;
        if (!OverGrid(w, s->grid) || (ownerWidget && Within(w, ownerWidget))) return false;
        const QPoint at = e->globalPosition().toPoint();
        if (ownerWidget && ownerWidget->frameGeometry().contains(at)) return false;
        s->lastPosted = event;
        const UINT message = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
        pwmessages::PostMessage(s->owner->m_hWnd, kMsgDataPicked, WPARAM(message),
                                LPARAM(MAKELONG(WORD(at.x()), WORD(at.y()))));
        return false;
      }
      case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Escape) {
          End(s, 0);
          return true;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
          if (const int id = ButtonId(s->owner, watched)) End(s, id == kCancelId ? 0 : 1);
        return false;
      }
      default: return false;
    }
  }
};

DataPicker::DataPicker() = default;
DataPicker::~DataPicker() = default;

int DataPicker::Pick(HWND grid, CDialog* owner) {
  if (gRunning && gSaved) return 0;
  if (!grid || !pwmessages::IsWindow(grid) || !owner || !owner->GetSafeWidget()) return 0;
  PickState* outer = gRunning;
  gSaved = outer;
  QEventLoop loop;
  PickState state;
  state.loop = &loop;
  state.owner = owner;
  state.grid = grid;
  gRunning = &state;
  Filter filter;
  qApp->installEventFilter(&filter);
  // The owner's window going, or hidden by its own end, ends the pick.
  QPointer<QWidget> ownerWidget = owner->GetSafeWidget();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!ownerWidget || !ownerWidget->isVisible()) End(&state, state.ending ? state.result : 0);
  });
  watch.start(20);
  QObject::connect(ownerWidget.data(), &QObject::destroyed, &loop, [&] { End(&state, 0); });
  const int quit = loop.exec();
  watch.stop();
  qApp->removeEventFilter(&filter);
  if (ownerWidget) ownerWidget->hide();
  gRunning = outer;
  gSaved = nullptr;
  // A quit of the application meant for the outer loop goes on to it.
  if (quit != 0) QCoreApplication::exit(quit);
  return state.result;
}
