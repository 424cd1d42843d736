#pragma once
// The modal loop of a pop-up palette. It is an event loop of its own, so nothing the loop turns
// waits for it to end: posted messages, timers and input run as in the main loop. It ends when
// the pop-up says so, when the application quits (Qt ends every running loop), when the widget
// that opened the pop-up, the dialog it was opened over or the pop-up itself is hidden or gone,
// and on a press anywhere outside the pop-up. Keys go to the pop-up whoever has the focus: the
// keys it knows are its own, a shortcut closes it, and nothing waits behind it.
#include <functional>

#include <QObject>
#include <QPointer>

#include "platform/win32/types.h"

class QEventLoop;
class QWidget;

namespace pwpalette {

class PopupLoop : public QObject {
 public:
  struct Setup {
    QWidget* popup = nullptr;        // the pop-up's window
    QWidget* owner = nullptr;        // the widget that opened it; null for none
    QWidget* parentPopup = nullptr;  // the pop-up it cascades from: a press there closes it and goes on
    std::function<void(UINT vk)> key;  // a key of the pop-up's own
    std::function<void()> close;     // closes the pop-up without a choice (then End is called)
    std::function<void()> turn;      // run now and then while the loop runs; may be empty
  };

  PopupLoop() = default;
  PopupLoop(const PopupLoop&) = delete;
  PopupLoop& operator=(const PopupLoop&) = delete;
  ~PopupLoop() override;

  // Runs until End or one of the ends above; at once when End came first.
  void Run(const Setup& setup);
  void End();
  bool Running() const { return loop_ != nullptr; }

  // The pop-up loops running on the thread, innermost last counted.
  static int Depth();
  // Whether the key is one a pop-up palette takes itself.
  static bool IsPopupKey(UINT vk);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Inside(QObject* watched, QWidget* popup) const;
  void CloseWithoutChoice();

  Setup setup_;
  QPointer<QWidget> popup_, owner_, parentPopup_, modal_;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  bool closing_ = false;
};

}  // namespace pwpalette
