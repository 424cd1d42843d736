#pragma once

// The dialogs whose tab windows carry Qt pages: a window of the message layer holding a widget, the
// filter that keeps the page over the whole of its holder, and the keys a page passes on.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"
#include "platform/resources/string_table.h"
#include "platform/win32/keys.h"

namespace hostedpage {

inline QString Loaded(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// A window of its own that carries a widget of the dialog: a page of the tab window, a sample.
class HostWindow : public CWnd {
 public:
  HostWindow(HWND parent, QWidget* parentWidget, const QString& className) {
    pwmessages::WindowSpec window;
    window.className = className;
    window.style = 0;
    window.parent = parent;
    window.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    auto* widget = new pwmessages::NativeWindowWidget(window, parentWidget);
    m_hWnd = widget->Hwnd();
    widget_ = widget;
  }
  ~HostWindow() override {
    if (widget_) delete widget_.data();
  }
  QWidget* Widget() const { return widget_.data(); }

 private:
  QPointer<QWidget> widget_;
};

// Keeps a page's widget over the whole of its holder, whatever size the page asked for.
class FillFilter : public QObject {
 public:
  FillFilter(QWidget* page, QObject* parent) : QObject(parent), page_(page) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && page_) {
      page_->setMinimumSize(0, 0);
      page_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      page_->setGeometry(static_cast<QWidget*>(watched)->rect());
    }
    return false;
  }

 private:
  QPointer<QWidget> page_;
};

// A page's widget painting its own background over the whole of its holder.
inline void FillHolder(QWidget* page, QWidget* holder) {
  if (!page) return;
  page->setAutoFillBackground(true);
  holder->installEventFilter(new FillFilter(page, holder));
}

// The tab window above the sample group: the strip and the frame take 14 across and 36 down
// around a page of page's size.
inline void PlaceTabs(QWidget* tabs, const QSize& page) {
  if (!tabs) return;
  tabs->setGeometry(5, 5, page.width() + 14, page.height() + 36);
  tabs->raise();
  tabs->show();
}

// The sample's holder inside the sample group, below its title and a sixth of its width and an
// eighth of its height in from each side, shown; its rectangle in *at.
inline std::unique_ptr<HostWindow> MakeSampleHost(HWND dialogHwnd, QWidget* dialog, const QRect& group,
                                                  const QString& className, QRect* at) {
  QRect r = group;
  r.setTop(r.top() + 8);
  const int dx = r.width() / 6, dy = r.height() / 8;
  r.adjust(dx, dy, -dx, -dy);
  auto holder = std::make_unique<HostWindow>(dialogHwnd, dialog, className);
  holder->Widget()->setGeometry(r);
  holder->Widget()->show();
  *at = r;
  return holder;
}

// Escape and Return that a page passes on, taken as the dialog manager takes them: the dialog's
// cancel and OK. Whether the key was one of them.
inline bool TakeDialogKey(CDialog& dialog, WPARAM key) {
  if (key == WPARAM(VK_ESCAPE)) {
    dialog.OnCancel();
    return true;
  }
  if (key == WPARAM(VK_RETURN)) {
    dialog.OnOK();
    return true;
  }
  return false;
}

}  // namespace hostedpage
