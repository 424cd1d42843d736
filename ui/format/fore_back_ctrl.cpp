#include "ui/format/fore_back_ctrl.h"

#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void DrawSwatch(HDC dc, const RECT& r, COLORREF colour) {
  pwpalette::FillSolidRect(dc, r, RGB(0, 0, 0));
  pwpalette::FillSolidRect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, colour & 0xFFFFFF);
}

}  // namespace

CForeBackCtrl::~CForeBackCtrl() { DestroyWindow(); }

void CForeBackCtrl::DestroyWindow() {
  palette_.DestroyWindow();
  window_.Destroy();
  m_hWnd = 0;
}

BOOL CForeBackCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget) {
  id_ = id;
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("PWForeBackCtrl");
  spec.style = style;
  spec.parent = parent;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = 0;
  m_hWnd = window_.Create(spec, style | WS_CHILD, 0, rect, false, parentWidget);
  if (!m_hWnd) return FALSE;
  RefreshColors();
  return TRUE;
}

// The foreground swatch lies over the top left two thirds, the background under the bottom right.
RECT CForeBackCtrl::ForeRect() const {
  RECT c{};
  pwmessages::GetClientRect(m_hWnd, &c);
  return RECT{0, 0, c.right * 2 / 3, c.bottom * 2 / 3};
}

RECT CForeBackCtrl::BackRect() const {
  RECT c{};
  pwmessages::GetClientRect(m_hWnd, &c);
  return RECT{c.right / 3, c.bottom / 3, c.right, c.bottom};
}

void CForeBackCtrl::InvalidateSwatch(const RECT& swatch) {
  if (!window_.Exists()) return;
  const RECT grown{swatch.left - 1, swatch.top - 1, swatch.right + 1, swatch.bottom + 1};
  pwmessages::InvalidateRect(m_hWnd, &grown, true);
}

void CForeBackCtrl::SetForeground(int index, COLORREF colour) {
  foreIndex_ = index;
  foreColor_ = colour;
  InvalidateSwatch(ForeRect());
}

void CForeBackCtrl::SetBackground(int index, COLORREF colour) {
  backIndex_ = index;
  backColor_ = colour;
  InvalidateSwatch(BackRect());
}

void CForeBackCtrl::RefreshColors() {
  palette_.RefreshColorSet();
  const int count = palette_.GetCellCount();
  if (foreIndex_ >= 0 && foreIndex_ < count) foreColor_ = palette_.GetCellColor(foreIndex_);
  if (backIndex_ >= 0 && backIndex_ < count) backColor_ = palette_.GetCellColor(backIndex_);
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

BOOL CForeBackCtrl::OpenPalette(BOOL foreground) {
  if (!window_.Exists()) return FALSE;
  const RECT swatch = foreground ? ForeRect() : BackRect();
  const RECT screen = window_.ScreenWindowRect();
  const pwpalette::FrameInsets in = window_.Insets();
  const POINT at{screen.left + in.left + swatch.left, screen.top + in.top + swatch.bottom};
  COLORREF colour = foreground ? foreColor_ : backColor_;
  const int result = palette_.TrackPopup(this, &at, foreground ? foreIndex_ : backIndex_, &colour);
  if (result < 0) return FALSE;
  if (foreground)
    SetForeground(result, colour);
  else
    SetBackground(result, colour);
  const HWND parent = pwmessages::GetParent(m_hWnd);
  if (pwmessages::IsWindow(parent))
    pwmessages::PostMessage(parent, kForeBackChoiceMessage, foreground ? kForeBackForeground : kForeBackBackground,
                            LPARAM(result));
  return TRUE;
}

void CForeBackCtrl::OnPaint() {
  PAINTSTRUCT ps{};
  if (HDC dc = pwmessages::BeginPaint(m_hWnd, &ps)) {
    RECT c{};
    pwmessages::GetClientRect(m_hWnd, &c);
    pwpalette::FillSolidRect(dc, c, pwscreen::GetSysColor(COLOR_BTNFACE));
    DrawSwatch(dc, BackRect(), backColor_);
    DrawSwatch(dc, ForeRect(), foreColor_);
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

LRESULT CForeBackCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      const POINT pt = PointOf(lParam);
      if (PtIn(ForeRect(), pt))
        OpenPalette(TRUE);
      else if (PtIn(BackRect(), pt))
        OpenPalette(FALSE);
      return 0;
    }
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
