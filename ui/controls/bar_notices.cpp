#include "ui/controls/bar_notices.h"

#include <QObject>
#include <QToolBar>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/tool_bar.h"

namespace {

// Watches the bar's window state: a user's drag and the frame's floating both change it.
class DockingWatcher : public QObject {
 public:
  DockingWatcher(CToolBar* bar, QToolBar* toolBar) : QObject(toolBar), bar_(bar), floating_(toolBar->isWindow()) {
    toolBar->installEventFilter(this);
  }

  // Flags change without an event of their own, so every event of the bar looks at the state.
  bool eventFilter(QObject* watched, QEvent*) override {
    // A bar being destroyed is a tool bar no more: its last events change nothing.
    const auto* toolBar = qobject_cast<QToolBar*>(watched);
    if (!toolBar) return false;
    const bool floating = toolBar->isWindow();
    if (floating != floating_) {
      floating_ = floating;
      const UINT notice = floating ? PWM_BARFLOATING : PWM_RELAYOUTBAR;
      // A bar that noticed its own new side has asked for the layout already.
      MSG queued{};
      if (bar_->m_hWnd && !pwmessages::PeekMessage(&queued, bar_->m_hWnd, notice, notice, PM_NOREMOVE))
        pwmessages::PostMessage(bar_->m_hWnd, notice, 0, 0);
    }
    return false;
  }

 private:
  CToolBar* bar_;
  bool floating_;
};

}  // namespace

void PostDockingNotices(CToolBar* bar) {
  QToolBar* toolBar = bar ? bar->GetToolBar() : nullptr;
  if (!toolBar || !bar->m_hWnd) return;
  new DockingWatcher(bar, toolBar);
  pwmessages::WindowProc old = pwmessages::SetWindowProc(bar->m_hWnd, nullptr);
  pwmessages::SetWindowProc(bar->m_hWnd, [bar, old](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == PWM_BARFLOATING || message == PWM_RELAYOUTBAR) {
      CWnd* owner = bar->GetOwner();
      if (!owner || !owner->m_hWnd) return 0;
      CWnd* parent = bar->GetParent();
      return pwmessages::SendMessage(owner->m_hWnd, message, reinterpret_cast<WPARAM>(static_cast<CControlBar*>(bar)),
                                     LPARAM(parent ? parent->m_hWnd : 0));
    }
    return old ? old(hwnd, message, wParam, lParam) : pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  });
}
