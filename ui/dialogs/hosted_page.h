#pragma once

// The dialogs whose tab windows carry Qt pages: a window of the message layer holding a widget, and
// the filter that keeps the page over the whole of its holder.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/wnd.h"
#include "platform/resources/string_table.h"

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

}  // namespace hostedpage
