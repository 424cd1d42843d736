#pragma once
// A native window shown by a Qt widget: the widget's events become the window's messages (mouse
// and key input posted to the queue, as the system queues input; size, move, focus, show and
// close sent), and its paint event sends WM_PAINT for the pending update region, then shows the
// back buffer. Destroying the window deletes the widget later; deleting the widget destroys the
// window.
#include <QWidget>

#include "platform/messages/window.h"

namespace pwmessages {

class NativeWindowWidget : public QWidget {
 public:
  // The geometry of the description places the widget (client size, position in its parent);
  // its parent handle, when backed by a widget, gives the parent widget unless one is passed.
  explicit NativeWindowWidget(const WindowSpec& spec, QWidget* parent = nullptr);
  ~NativeWindowWidget() override;

  HWND Hwnd() const { return hwnd_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void PostMouse(QMouseEvent* event, UINT message);
  HWND hwnd_ = 0;
};

}  // namespace pwmessages
