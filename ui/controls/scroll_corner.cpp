/*
 * Builds the corner button and the scroll bar that stand around a scrolled view, and turns what
 * the mouse does to them into messages for that view. Messages for the button enter through
 * WindowProc, which asks OnNcHitTest whether a press belongs to the size grip and otherwise passes
 * it to OnButton. There HalfAt picks the half, the mouse is grabbed or given back, and the
 * scrolled window is told. The bar takes a shorter way: a slider action becomes a scroll code, and
 * OnScroll sends it to the owner.
 */
#include "ui/controls/scroll_corner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>

#include "core/pwmessages.h"
#include "platform/gdi/frame_control.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

namespace {

const QString kDoubleButtonClass = QStringLiteral("PWDoubleButtonWnd");
constexpr int kEventPress = 0, kEventRelease = 1, kEventInactive = 2;
constexpr LRESULT kHitClient = 1;

// The two halves are signed 16-bit values: a low word of 0xFFFF is x -1, not 65535. Such points do
// arrive while the mouse is grabbed and lies left of or above the button.
POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

// A grip that sizes the frame and draws nothing: the button paints the grip itself.
class SilentGrip : public QSizeGrip {
 public:
  using QSizeGrip::QSizeGrip;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// Paints whatever Render returns at that moment, so a changed grip condition shows at the next
// repaint. The owner pointer is a plain one: the button has to outlive this widget, and its
// destructor deletes the widget for that reason.
class CornerWidget : public QWidget {
 public:
  CornerWidget(CDoubleButton* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, owner_->Render());
  }

 private:
  CDoubleButton* owner_;
};

}  // namespace

CDoubleButton::~CDoubleButton() { DestroyWindow(); }

BOOL CDoubleButton::CreateButton(HWND scrolledWindow, int horizontal) {
  // The class is registered for the run; the window itself is a control window of our widget.
  if (!pwmessages::IsWindowClassRegistered(kDoubleButtonClass) &&
      !pwmessages::RegisterWindowClass(kDoubleButtonClass, pwmessages::ControlWindowProc))
    return FALSE;
  horizontal_ = horizontal;
  scrolled_ = scrolledWindow;
  QWidget* parent = pwmessages::WindowWidget(scrolledWindow);
  if (!parent || widget_) return FALSE;
  RECT client{};
  pwmessages::GetClientRect(scrolledWindow, &client);
  const int width = pwscreen::GetSystemMetrics(SM_CXHSCROLL), height = pwscreen::GetSystemMetrics(SM_CYVSCROLL);
  widget_ = new CornerWidget(this, parent);
  // With a client area of 300 by 200 and both metrics 17, the button is placed at (283, 183).
  widget_->setGeometry(client.right - width, client.bottom - height, width, height);
  widget_->setCursor(Qt::ArrowCursor);
  grip_ = new SilentGrip(widget_);
  grip_->setGeometry(0, 0, width, height);
  grip_->setVisible(GripCondition());
  hwnd_ = pwmessages::ControlWindow(widget_, kDoubleButtonClass);
  if (!hwnd_) {
    delete widget_;
    return FALSE;
  }
  pwmessages::SetWindowProc(hwnd_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProc(h, m, w, l); });
  widget_->raise();
  widget_->show();
  return TRUE;
}

BOOL CDoubleButton::SetPartState(int, int) { return TRUE; }

// OnDestroy has to come first, because it needs widget_ to give the mouse back. The grip is a
// child of the widget and is deleted with it, so its pointer is only cleared.
void CDoubleButton::DestroyWindow() {
  if (!widget_) return;
  OnDestroy();
  delete widget_;
  widget_ = nullptr;
  grip_ = nullptr;
  hwnd_ = 0;
}

// The frame is asked anew at each call and nothing is cached here. WindowProc brings the grip
// widget's visibility into line at each press.
bool CDoubleButton::GripCondition() const {
  if (!frameState_) return false;
  const GripFrameState s = frameState_();
  return s.activeDocument && !s.embedded && !s.maximised;
}

// Each half is one system metric long. With a step of 17, a horizontal button gives part 2 for x 0
// to 16 and part 3 for x 17 to 33; a vertical one gives 0 and 1 in the same way along y. When the
// answer is -1, state is left untouched.
int CDoubleButton::HalfAt(POINT p, int* state) const {
  if (!widget_) return -1;
  const int w = widget_->width(), h = widget_->height();
  const int step = horizontal_ ? pwscreen::GetSystemMetrics(SM_CXHSCROLL) : pwscreen::GetSystemMetrics(SM_CYVSCROLL);
  const int along = horizontal_ ? p.x : p.y;
  const bool across = horizontal_ ? (p.y >= 0 && p.y < h) : (p.x >= 0 && p.x < w);
  if (!across || along < 0 || along >= 2 * step) return -1;
  const bool first = along < step;
  if (state) *state = first ? firstState_ : secondState_;
  return horizontal_ ? (first ? 2 : 3) : (first ? 0 : 1);
}

bool CDoubleButton::HoldsCapture() const { return widget_ && QWidget::mouseGrabber() == widget_; }

void CDoubleButton::DrawGrip() {
  ++gripDraws_;
  if (widget_) widget_->repaint();
}

BOOL CDoubleButton::OnButton(int event, POINT client) {
  // 1.
  int state = 0;
  const int part = HalfAt(client, &state);
  if (part < 0) return FALSE;
  // 2.
  if (state == kPartStateInactive) event = kEventInactive;
  // 3.
  DrawGrip();
  // 4.
  pressedPart_ = event == kEventPress ? part : -1;
  // 5.
  if (event == kEventPress && !HoldsCapture()) {
    // A press that comes while the button already holds the mouse does not get here; otherwise
    // savedCapture_ would become the button's own widget and the earlier grabber would be lost.
    savedCapture_ = QWidget::mouseGrabber();
    hadCapture_ = true;
    widget_->grabMouse();
  } else if (event == kEventRelease && HoldsCapture()) {
    // Grabbing for the earlier holder takes the mouse from this widget, so that branch needs no
    // release of its own.
    if (savedCapture_ && savedCapture_ != widget_) savedCapture_->grabMouse();
    else widget_->releaseMouse();
    savedCapture_ = nullptr;
    hadCapture_ = false;
  }
  // 6.
  if ((event == kEventPress || event == kEventRelease) && scrolled_)
    pwmessages::SendMessage(scrolled_, WM_PWDOUBLEBUTTONPART, WPARAM(part), LPARAM(event));
  // 7. No tooltip control is made for the button, so none is updated.
  return TRUE;
}

// While the condition holds, the whole button counts as the frame's bottom-right corner, not just
// the drawn grip. WindowProc uses the same answer to decide whether a press reaches OnButton.
int CDoubleButton::OnNcHitTest(POINT screen, int defaultCode) const {
  if (!widget_ || !GripCondition()) return defaultCode;
  const QRect window(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
  return window.contains(QPoint(screen.x, screen.y)) ? kHitBottomRight : defaultCode;
}

BOOL CDoubleButton::OnSetCursor(int hitCode) {
  if (!horizontal_ && hitCode == kHitGrowBox && widget_) {
    widget_->setCursor(Qt::SizeFDiagCursor);
    return TRUE;
  }
  return FALSE;
}

QImage CDoubleButton::Render() const {
  const QSize size = widget_ ? widget_->size() : QSize(1, 1);
  // The size is raised to at least 1 by 1, because a QImage of zero width or height is null and
  // could not be painted on.
  QImage pixels(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  pixels.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  if (GripCondition()) {
    if (HDC dc = pwgdi::CreateImageDC(&pixels)) {
      const RECT r{0, 0, pixels.width(), pixels.height()};
      DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      DeleteDC(dc);
    }
  }
  return pixels;
}

// Reached both from DestroyWindow and from WM_DESTROY, so it must bear running twice; with the two
// fields cleared and the mouse given back, a second run finds nothing to do.
void CDoubleButton::OnDestroy() {
  if (hadCapture_ || HoldsCapture()) {
    if (savedCapture_ && savedCapture_ != widget_) savedCapture_->grabMouse();
    else if (widget_) widget_->releaseMouse();
  }
  savedCapture_ = nullptr;
  hadCapture_ = false;
}

LRESULT CDoubleButton::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (grip_) grip_->setVisible(GripCondition());
      // Over the grip the press sizes the frame: Qt's grip takes it.
      POINT screen = PointOf(lParam);
      // The hit test wants screen coordinates while the press carries client ones, so a copy is
      // converted and lParam goes on unchanged.
      pwmessages::ClientToScreen(hwnd, &screen);
      if (OnNcHitTest(screen, int(kHitClient)) == kHitBottomRight) return pwmessages::ControlWindowProc(hwnd, message, wParam, lParam);
      return OnButton(kEventPress, PointOf(lParam));
    }
    case WM_LBUTTONUP: return OnButton(kEventRelease, PointOf(lParam));
    case WM_MOUSEMOVE: return 0;
    // Unlike the button messages above, this one carries screen coordinates already.
    case WM_NCHITTEST: return OnNcHitTest(PointOf(lParam), int(kHitClient));
    case WM_SETCURSOR:
      if (OnSetCursor(int(int16_t(LOWORD(lParam))))) return TRUE;
      break;
    case WM_DESTROY: OnDestroy(); break;
    default: break;
  }
  return pwmessages::ControlWindowProc(hwnd, message, wParam, lParam);
}

class CFancySB::Bar : public QScrollBar {
 public:
  Bar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QScrollBar::mouseReleaseEvent(event);
    const int square = pwscreen::GetSystemMetrics(SM_CYVSCROLL);
    const QPoint p = event->position().toPoint();
    // With a square of 17 and a bar 200 high, the bottom square starts at y 183, so a release at y
    // 190 redraws it and one at y 100 redraws neither.
    const QRect top(0, 0, width(), square), bottom(0, height() - square, width(), square);
    if (top.contains(p)) update(top);
    else if (bottom.contains(p)) update(bottom);
  }
};

// The vertical names serve a horizontal bar too, since the system gives SB_LINERIGHT the value of
// SB_LINEDOWN, SB_PAGELEFT that of SB_PAGEUP, and so on.
int ScrollCodeOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
  }
}

CFancySB::CFancySB(Qt::Orientation orientation, HWND owner, QWidget* parent) { Create(orientation, owner, parent); }

CFancySB::~CFancySB() { DestroyWindow(); }

BOOL CFancySB::Create(Qt::Orientation orientation, HWND owner, QWidget* parent) {
  if (bar_) return FALSE;
  owner_ = owner;
  auto* bar = new Bar(orientation, parent);
  bar_ = bar;
  hwnd_ = pwmessages::ControlWindow(bar);
  // Qt emits this signal after moving sliderPosition but before value follows, so the position has
  // to be read from sliderPosition. The bar as context object ends the connection when the bar is
  // deleted.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
    const int code = ScrollCodeOfAction(action);
    if (code >= 0) OnScroll(bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL, code, bar->sliderPosition());
  });
  return TRUE;
}

void CFancySB::DestroyWindow() {
  // If the parent widget has deleted the bar already, bar_ is null by itself and the delete does
  // nothing.
  delete bar_.data();
  bar_ = nullptr;
  hwnd_ = 0;
}

void CFancySB::OnScroll(UINT message, int code, int position) {
  // The code goes in the low word and the position in the high word, so only 16 bits of the
  // position travel: 70000 arrives as 4464.
  if (owner_ && bar_)
    pwmessages::SendMessage(owner_, message, WPARAM(uint32_t(WORD(code)) | uint32_t(WORD(position)) << 16), LPARAM(hwnd_));
}
