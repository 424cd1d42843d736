#include "ui/controls/bar_notices_seam.h"

#include <QObject>
#include <QToolBar>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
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
    const bool floating = static_cast<QToolBar*>(watched)->isWindow();
    if (floating != floating_) {
      floating_ = floating;
      Notify(floating);
    }
    return false;
  }

 private:
  void Notify(bool floating) {
    CWnd* owner = bar_->GetOwner();
    if (!owner || !owner->m_hWnd) return;
    CWnd* parent = bar_->GetParent();
    pwmessages::PostMessage(owner->m_hWnd, floating ? PWM_BARFLOATING : PWM_RELAYOUTBAR,
                            reinterpret_cast<WPARAM>(static_cast<CControlBar*>(bar_)),
                            LPARAM(parent ? parent->m_hWnd : 0));
  }

  CToolBar* bar_;
  bool floating_;
};

}  // namespace

void PostDockingNotices(CToolBar* bar) {
  if (QToolBar* toolBar = bar ? bar->GetToolBar() : nullptr) new DockingWatcher(bar, toolBar);
}
