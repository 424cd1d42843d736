#pragma once
// The input source of the program: key and button states kept from the Qt events of the whole
// application, the cursor from QCursor, modifiers asked of the window system.
#include <QObject>
#include <QPoint>

#include "platform/input/input.h"

class QKeyEvent;

namespace pwinput {

class QtInputSource : public QObject, public InputSource {
 public:
  QtInputSource();
  ~QtInputSource() override;
  // Lets waiting events run first (at most every few milliseconds), without dispatching posted
  // window messages, so a tracking loop sees the button go up.
  InputState Read() override;
  InputState Peek() override;
  // Starts watching the application's events (made on first use of the source).
  void Attach();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::bitset<256> keys_;
  // What the mouse events said last: the platforms without a pointer of their own (offscreen)
  // know the pointer only from them.
  POINT eventCursor_{0, 0};
  bool eventCursorSeen_ = false;
  QPoint cursorAtEvent_;
  bool filtering_ = false;
  bool reading_ = false;
  uint64_t lastPumpMs_ = 0;
};

// The process's Qt source, made on first use.
QtInputSource& QtSource();

// The virtual-key code of a Qt key event, 0 when the key has none.
int VirtualKeyFromQt(const QKeyEvent& event);
int VirtualKeyFromQtKey(int qtKey, bool keypad);

}  // namespace pwinput
