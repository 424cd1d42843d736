#pragma once
// Scrolling a view in one step, and the one hint window of the program. The manager clamps a
// position to the view's scroll limits, lets the view move its child windows (message 33838),
// scrolls the view's client area except the ruler strip, and sets the scroll-bar positions.
#include <QFont>
#include <QString>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/wnd.h"
#include "core/pwmessages.h"
#include "platform/win32/types.h"
#include "ui/controls/scroll_corner.h"

class QWidget;

inline constexpr int kScrollBarHorz = 0;
inline constexpr int kScrollBarVert = 1;

// What a scrolled view gives its manager.
class CScrollTarget {
 public:
  virtual ~CScrollTarget() = default;
  virtual HWND GetScrollWindow() const = 0;
  virtual int GetScrollPosition(int bar) const = 0;
  virtual void SetScrollPosition(int bar, int position, BOOL redraw) = 0;
  // The largest position the bar takes (0 without the bar).
  virtual int GetScrollLimit(int bar) const = 0;
  // Scrolls the client area by (dx, dy) within clip, invalidating with erase what is uncovered;
  // that area (bounding box) goes to outRect when given.
  virtual void ScrollClientArea(int dx, int dy, const RECT& clip, RECT* outRect) = 0;
};

class CScrollManager : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CScrollManager)
  CScrollManager() = default;
  ~CScrollManager() override = default;

  void SetView(CScrollTarget* view) { view_ = view; }
  CScrollTarget* GetView() const { return view_; }
  // Scrolls so that (x, y), clamped to the limits, is the scroll position.
  void ScrollToPoint(int x, int y, RECT* outRect);
  // The step itself: 33838 to the view, the client area scrolled, the positions set.
  void ScrollToDevicePosition(int x, int y, BOOL redraw, RECT* outRect);

  // The custom bars and corner buttons live and die with the manager but are never made into
  // windows: the view scrolls with its own bars.
  CFancySB& GetFancyScrollBar(int bar) { return bar == kScrollBarVert ? verticalBar_ : horizontalBar_; }
  CDoubleButton& GetDoubleButton(int bar) { return bar == kScrollBarVert ? verticalButton_ : horizontalButton_; }

 private:
  CScrollTarget* view_ = nullptr;
  CFancySB horizontalBar_;
  CFancySB verticalBar_;
  CDoubleButton horizontalButton_;
  CDoubleButton verticalButton_;
};

// The hint window's class and control id.
inline constexpr char kScrollHintClass[] = "PWScrollHintWnd";
inline constexpr UINT kScrollHintId = 8480;

class CScrollHint : public CWnd {
 public:
  DECLARE_DYNAMIC(CScrollHint)
  CScrollHint();
  ~CScrollHint() override;
  CScrollHint(const CScrollHint&) = delete;
  CScrollHint& operator=(const CScrollHint&) = delete;

  // The one hint window of the program.
  static CScrollHint& Instance();

  // A hidden top-most frameless tool window with an empty title and rectangle; FALSE when it
  // cannot be made or exists already.
  BOOL Create(HWND parent, UINT id);
  BOOL IsWindow() const;
  void DestroyWindow();
  QWidget* GetWidget() const;
  // Repaints and shows the window without moving, sizing or activating it.
  void SetText(const QString& text);
  QString GetText() const { return text_; }
  QFont GetFont() const { return font_; }

 private:
  void OnPaint();
  QString text_;
  QFont font_;
  QWidget* widget_ = nullptr;  // deleted with its window
};
