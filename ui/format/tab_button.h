#pragma once
// The tab-kind selector in the corner where a view's rulers meet. While text is edited it shows
// the kind of tab stop a click on the horizontal ruler sets (left, centre, right, decimal) or
// that a click removes one; a click on it steps to the next kind. Otherwise an empty raised square.
#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class QWidget;

inline constexpr int kTabKindLeft = 0;
inline constexpr int kTabKindCentre = 1;
inline constexpr int kTabKindRight = 2;
inline constexpr int kTabKindDecimal = 3;
inline constexpr int kTabKindNone = 4;

class CTabButton : public CWnd {
 public:
  DECLARE_DYNAMIC(CTabButton)
  CTabButton();
  ~CTabButton() override;
  CTabButton(const CTabButton&) = delete;
  CTabButton& operator=(const CTabButton&) = delete;

  // A child window at rect (parent client coordinates); FALSE when it cannot be made.
  BOOL Create(HWND parent, DWORD style, const RECT& rect, UINT id);
  BOOL IsWindow() const;
  void DestroyWindow();
  QWidget* GetWidget() const;
  // Repaints at once.
  void Redraw();

  int GetTabKind() const { return kind_; }
  BOOL IsActive() const { return active_ != 0; }
  // The colour is not used: an active button always shows its own cream.
  void ShowActive(COLORREF colour);
  void ShowInactive();
  void GetContentRect(RECT* out) const;
  // The tip of the kind shown (the text after the string's line break), empty when none loads.
  QString GetToolTipText() const;

 private:
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnEraseBkgnd(HDC dc);
  void OnPaint(HDC dc);
  void Invalidate();

  RECT buttonRect_{};
  int32_t active_ = 0;
  COLORREF activeColor_ = 0;
  int32_t kind_ = kTabKindLeft;
  QWidget* widget_ = nullptr;  // deleted with its window
};
