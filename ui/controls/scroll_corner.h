#pragma once
// The two controls the scroll manager puts around a scrolled canvas view: the corner button
// between the scroll bars, two halves that report presses to the view and a size grip for the
// view's frame, and the scroll bar that hands its scroll messages to its owner.
#include <functional>

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "platform/win32/types.h"
#include "ui/controls/subclass_wnd.h"

class QSizeGrip;

inline constexpr UINT kDoubleButtonId = 7387;
inline constexpr UINT kVertScrollBarId = 8478;
inline constexpr UINT kHorzScrollBarId = 8479;
inline constexpr int kHitBottomRight = int(HTBOTTOMRIGHT);
inline constexpr int kHitGrowBox = 4;       // HTGROWBOX
inline constexpr int kPartStateInactive = 2;

// What the grip condition reads from the frame of the scrolled window.
struct GripFrameState {
  bool activeDocument = false;  // the frame has an active document
  bool embedded = false;        // that document is an embedded item
  bool maximised = false;
};

class CDoubleButton {
 public:
  CDoubleButton() = default;
  ~CDoubleButton();
  CDoubleButton(const CDoubleButton&) = delete;
  CDoubleButton& operator=(const CDoubleButton&) = delete;

  // Registers "PWDoubleButtonWnd" once, then makes the window in the bottom-right corner of the
  // scrolled window's client area, SM_CXHSCROLL by SM_CYVSCROLL; FALSE when either fails.
  BOOL CreateButton(HWND scrolledWindow, int horizontal);
  // Records nothing: both halves stay inactive, so their presses only redraw the grip.
  BOOL SetPartState(int part, int state);
  // The halves' states as they start (2, inactive); SetPartState leaves them alone.
  void SetHalfStates(int first, int second) { firstState_ = first, secondState_ = second; }
  void DestroyWindow();

  // Where the grip condition reads the frame; none: no grip.
  void SetFrameState(std::function<GripFrameState()> state) { frameState_ = std::move(state); }
  bool GripCondition() const;
  // The part code of the half under a client point, -1 outside both; its state through state.
  int HalfAt(POINT client, int* state = nullptr) const;
  // Press (event 0) or release (1) at a client point: FALSE outside both halves.
  BOOL OnButton(int event, POINT client);
  // WM_NCHITTEST at a screen point with the default answer.
  int OnNcHitTest(POINT screen, int defaultCode) const;
  // WM_SETCURSOR for a hit code: TRUE when the sizing cursor was set.
  BOOL OnSetCursor(int hitCode);
  // The window's picture: the button face, the grip while the condition holds.
  QImage Render() const;

  HWND GetSafeHwnd() const { return hwnd_; }
  QWidget* GetWidget() const { return widget_; }
  int PressedPart() const { return pressedPart_; }
  bool HoldsCapture() const;
  int GripDraws() const { return gripDraws_; }

 private:
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void DrawGrip();
  void OnDestroy();

  HWND scrolled_ = 0;
  int horizontal_ = 0;
  int firstState_ = kPartStateInactive;
  int secondState_ = kPartStateInactive;
  int pressedPart_ = -1;
  QPointer<QWidget> savedCapture_;
  bool hadCapture_ = false;  // a press saved the capture (which may have been nobody's)
  QPointer<QWidget> widget_;
  QSizeGrip* grip_ = nullptr;
  HWND hwnd_ = 0;
  int gripDraws_ = 0;
  std::function<GripFrameState()> frameState_;
};

// The system's scroll code of a slider's action; -1 for an action that has none.
int ScrollCodeOfAction(int action);

// The scroll bar of a scrolled view: its scroll messages go to its owner, the bar's window as
// lParam; after a release in an end square that square is redrawn. The object has no window
// until Create, so a scroll manager can hold its bars without showing them.
class CFancySB {
 public:
  CFancySB() = default;
  // Made at once, as Create does.
  CFancySB(Qt::Orientation orientation, HWND owner, QWidget* parent);
  ~CFancySB();
  CFancySB(const CFancySB&) = delete;
  CFancySB& operator=(const CFancySB&) = delete;

  // The bar's window as a child of parent with owner as the receiver; FALSE when it exists.
  BOOL Create(Qt::Orientation orientation, HWND owner, QWidget* parent);
  void DestroyWindow();
  QScrollBar* GetScrollBar() const { return bar_; }
  HWND GetSafeHwnd() const { return bar_ ? hwnd_ : HWND(0); }
  HWND Owner() const { return owner_; }
  // A scroll message reaching the bar: sent to the owner as the same message.
  void OnScroll(UINT message, int code, int position);

 private:
  class Bar;
  HWND owner_ = 0;
  HWND hwnd_ = 0;
  QPointer<QScrollBar> bar_;
};
