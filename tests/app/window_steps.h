#pragma once
// Working windows that run loops of their own from the outside: steps that run one after another
// from a timer, whatever loop turns (a dialog's, a menu's, a pop-up's), each once its condition
// holds; and the look, after a window closed, at what a person would meet: no loop left over the
// program's own, no dispatch held, a key reaching the focused window at once.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "platform/messages/dispatch.h"
#include "ui/format/popup_loop.h"

namespace pwtest {

class WindowSteps {
 public:
  WindowSteps() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Turn(); });
  }
  // act runs once ready holds; a step not ready within the deadline is given up, and so are the
  // steps after it (failed() says so).
  WindowSteps& Then(std::function<bool()> ready, std::function<void()> act, std::string name = {}) {
    steps_.push_back({std::move(ready), std::move(act), std::move(name)});
    if (!timer_.isActive()) {
      clock_.start();
      timer_.start();
    }
    return *this;
  }
  WindowSteps& Then(std::function<void()> act, std::string name = {}) {
    return Then([] { return true; }, std::move(act), std::move(name));
  }
  bool Done() const { return steps_.empty(); }
  const std::string& Failed() const { return failed_; }
  void Clear() {
    steps_.clear();
    timer_.stop();
  }
  static constexpr int kDeadlineMs = 15000;

 private:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
    std::string name;
  };
  void Turn() {
    if (steps_.empty()) return;
    if (!steps_.front().ready()) {
      if (clock_.elapsed() > kDeadlineMs) {
        failed_ = steps_.front().name.empty() ? "a step" : steps_.front().name;
        Clear();
      }
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    clock_.start();
    // The act may open a loop of its own: the next steps run from inside it.
    step.act();
    if (steps_.empty()) timer_.stop();
  }
  std::deque<Step> steps_;
  QTimer timer_;
  QElapsedTimer clock_;
  std::string failed_;
};

// Counts the key presses that reach one widget, after every filter of the application.
class KeyCounter : public QObject {
 public:
  explicit KeyCounter(QWidget* w) : widget_(w) {
    if (w) w->installEventFilter(this);
  }
  ~KeyCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++count;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
};

// What is left after a window closed: the loops over the base level (0 when the test drives the
// program from its own code), the pop-up loops, a held dispatch; and whether a key sent to the
// focused window reaches it at once. Empty when all is well.
inline std::string LeftOver(int baseLoopLevel = 0) {
  std::string out;
  if (int level = QThread::currentThread()->loopLevel(); level != baseLoopLevel)
    out += "event loops " + std::to_string(level) + " over " + std::to_string(baseLoopLevel) + "; ";
  if (int depth = pwpalette::PopupLoop::Depth()) out += "pop-up loops " + std::to_string(depth) + "; ";
  if (pwmessages::DispatchHeld()) out += "dispatch held; ";
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
    out += std::string("a modal window still shown: ") + modal->metaObject()->className() + " " +
           modal->windowTitle().toStdString() + "; ";
  if (QWidget* popup = QApplication::activePopupWidget())
    out += std::string("a pop-up still shown: ") + popup->metaObject()->className() + "; ";
  QWidget* focus = QApplication::focusWidget();
  if (!focus) focus = QApplication::activeWindow();
  if (focus) {
    KeyCounter counter(focus);
    // A key nothing binds: it reaches the focused window or is held somewhere.
    QTest::keyClick(focus, Qt::Key_F20);
    if (counter.count != 1) out += "a key did not reach the focused window; ";
  }
  return out;
}

}  // namespace pwtest
