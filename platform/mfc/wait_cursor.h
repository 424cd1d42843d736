#pragma once
// The class library's wait cursor: shown while an instance lives, so it comes back however the
// operation ends. Nested instances stack, as Qt's override cursors do. Without an application
// (a headless test) it shows nothing.
#include <QCursor>
#include <QGuiApplication>

class CWaitCursor {
 public:
  CWaitCursor() : shown_(QGuiApplication::instance() != nullptr) {
    if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~CWaitCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  bool shown_;
};
