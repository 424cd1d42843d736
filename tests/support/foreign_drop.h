#pragma once
// A drag from another program (a file manager, an editor) over a window of this one, given to the
// top-level window as the window system gives it: a drag enter and move at each point, then the
// drop, sent to the top-level QWindow, whose widget window finds the widget under the point that
// takes drops and forwards the events to it, as it does for a real drag. What each step answered
// is what the other program's cursor shows (a refused step shows the no-drop cursor).
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace pwtest {

struct ForeignDropAnswer {
  bool accepted = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

class ForeignDrag {
 public:
  // The data stays the caller's, alive until the drag ends.
  ForeignDrag(const QMimeData* data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
      : data_(data), offered_(offered), modifiers_(modifiers) {}
  ~ForeignDrag() { Leave(); }
  ForeignDrag(const ForeignDrag&) = delete;
  ForeignDrag& operator=(const ForeignDrag&) = delete;

  // The pointer over the widget's point (in that widget), as the platform's drag step brings it.
  ForeignDropAnswer Over(QWidget* widget, QPoint at) {
    QWindow* window = TopWindowOf(widget);
    if (!window) return {};
    const QPointF p = WindowPoint(widget, at);
    if (window != window_) {
      Leave();
      window_ = window;
      QDragEnterEvent enter(p.toPoint(), offered_, data_, Qt::LeftButton, modifiers_);
      QGuiApplication::sendEvent(window, &enter);
      last_ = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
    QDragMoveEvent move(p.toPoint(), offered_, data_, Qt::LeftButton, modifiers_);
    if (last_ != Qt::IgnoreAction && (offered_ & last_)) {
      move.setDropAction(last_);
      move.accept();
    }
    QGuiApplication::sendEvent(window, &move);
    last_ = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    return {move.isAccepted(), last_};
  }
  // The button let go there; the drag ends. The answer is what the other program is told.
  ForeignDropAnswer Drop(QWidget* widget, QPoint at) {
    const ForeignDropAnswer over = Over(widget, at);
    if (!over.accepted || !window_) {
      Leave();
      return {};
    }
    QDropEvent drop(WindowPoint(widget, at), offered_, data_, Qt::LeftButton, modifiers_);
    drop.setDropAction(last_);
    QGuiApplication::sendEvent(window_, &drop);
    window_ = nullptr;
    return {drop.isAccepted(), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction};
  }
  // The pointer gone from the window (or the drag given up with Escape).
  void Leave() {
    if (!window_) return;
    QDragLeaveEvent leave;
    QGuiApplication::sendEvent(window_, &leave);
    window_ = nullptr;
  }

 private:
  static QWindow* TopWindowOf(QWidget* widget) {
    QWidget* top = widget ? widget->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
  }
  static QPointF WindowPoint(QWidget* widget, QPoint at) { return QPointF(widget->mapTo(widget->window(), at)); }

  const QMimeData* data_;
  Qt::DropActions offered_;
  Qt::KeyboardModifiers modifiers_;
  QPointer<QWindow> window_;
  Qt::DropAction last_ = Qt::IgnoreAction;
};

}  // namespace pwtest
