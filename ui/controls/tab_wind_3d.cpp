/*
 * Frames a page and keeps a tab strip along one of its edges. flags_ holds the placement and the
 * kind of frame; it decides the strip's size, the page rectangle, the layout and the painting.
 * RecalcLayout sets the strip's size, derives the page rectangle from it and moves strip and
 * current page together. A selection in the strip arrives as PWM_TABSELECTED, activates the page
 * and is then passed on to the owner.
 */
#include "ui/controls/tab_wind_3d.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gdi/gdi.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window_style.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

IMPLEMENT_RUNTIMECLASS_(PWTabWind3D, PWTabWindBase, kNoSchema, PWTabWind3D::CreateObject)

namespace {

using pwscreen::GetSysColor;

// The flags shared with the strip's window style: the placement bits and the flat selection among
// them.
constexpr UINT kStripBits = 0xFF0;

// The push-button frame, as the style draws a button's panel.
void DrawPushButtonFrame(HDC dc, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // With 4 bytes per pixel the rows follow each other without padding, as StretchDIBits expects of
  // 32 bit data. The inner block ends the painter before the pixels are read.
  QImage image(w, h, QImage::Format_RGB32);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  image.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  {
    QPainter painter(&image);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.palette.setColor(QPalette::Button, image.pixelColor(0, 0));
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height means that the top row comes first, which is how QImage stores its rows.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, r.left, r.top, w, h, 0, 0, w, h, image.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// A deferred positioning batch: every move waits for the commit, and a window that is gone ends
// the batch so that nothing moves.
class DeferredMoves {
 public:
  // Once a window is found missing, later calls fail too and Commit moves nothing. A window
  // already in place counts as success but is not queued.
  bool Add(HWND hwnd, int x, int y, int w, int h) {
    if (!valid_) return false;
    RECT now{};
    if (!pwmessages::GetWindowRectInParent(hwnd, &now)) {
      valid_ = false;
      return false;
    }
    if (now.left == x && now.top == y && now.right - now.left == w && now.bottom - now.top == h) return true;
    moves_.push_back({hwnd, x, y, w, h});
    return true;
  }
  void Commit() {
    if (!valid_) return;
    // In a very small window the computed sizes can be negative and are raised to 0. The moves do
    // not repaint; the callers invalidate.
    for (const Move& m : moves_) pwmessages::MoveWindow(m.hwnd, m.x, m.y, std::max(m.w, 0), std::max(m.h, 0), false);
  }

 private:
  struct Move {
    HWND hwnd;
    int x, y, w, h;
  };
  std::vector<Move> moves_;
  bool valid_ = true;
};

}  // namespace

CObject* PWTabWind3D::CreateObject() { return new PWTabWind3D; }

PWTabWind3D::PWTabWind3D() = default;

PWTabWind3D::~PWTabWind3D() = default;

BOOL PWTabWind3D::CreateTabWindow(CWnd* parent, DWORD style, UINT id, QWidget* parentWidget) {
  // The button frame wins if both frames are asked for. flags_ must be set before the strip is
  // made, as CreateTabStrip passes it on. The base gets the style without these bits, so
  // afterwards they are found only in flags_.
  flags_ = ((style & kTabWndButtonFrame) ? kTabWndButtonFrame : (style & kTabWnd3DFrame)) | (style & kStripBits);
  return PWTabWindBase::CreateTabWindow(parent, style & ~DWORD(0xFF3), id, parentWidget);
}

BOOL PWTabWind3D::CreateTabStrip(DWORD, UINT id) {
  auto* strip = new PWTabCtl3D;
  strip_ = strip;
  // Starts with an empty rectangle; RecalcLayout gives the strip its place.
  strip->CreateStrip(flags_ | WS_VISIBLE, RECT{0, 0, 0, 0}, this, id);
  return pwmessages::IsWindow(strip->m_hWnd);
}

// A tab is 22 deep, stands 2 or 3 pixels off the page side and grows by 3 when selected, which
// takes at most 28 of the 30.
void PWTabWind3D::SetStripSizes() {
  if (flags_ & (TabStyleBottom | TabStyleTop)) {
    stripHeight_ = 30;
    stripWidth_ = 0;
  } else {
    stripHeight_ = 0;
    stripWidth_ = 30;
  }
}

// Relies on the sizes last set by SetStripSizes. A client area of 400 by 300 with tabs on top
// gives a page from 6, 31 to 393, 296.
void PWTabWind3D::GetPageRect(RECT* rect) const {
  RECT c{0, 0, 0, 0};
  pwmessages::GetClientRect(m_hWnd, &c);
  if (flags_ & TabStyleBottom)
    *rect = RECT{c.left + 6, c.top + 4, c.right - 7, c.bottom - stripHeight_ - 1};
  else if (flags_ & TabStyleTop)
    *rect = RECT{c.left + 6, c.top + stripHeight_ + 1, c.right - 7, c.bottom - 4};
  else if (flags_ & TabStyleLeft)
    *rect = RECT{c.left + stripWidth_ + 1, c.top + 4, c.right - 7, c.bottom - 6};
  else
    *rect = RECT{c.left + 6, c.top + 4, c.right - stripWidth_ - 1, c.bottom - 6};
}

void PWTabWind3D::RecalcLayout() {
  // 1.
  SetStripSizes();
  RECT p{}, c{};
  GetPageRect(&p);
  pwmessages::GetClientRect(m_hWnd, &c);
  const int pw = p.right - p.left, ph = p.bottom - p.top;
  // 2.
  RECT s{};
  // s holds left, top, width and height, not corners. For that 400 by 300 window with tabs on top
  // it is 6, 0, 387, 31.
  if (flags_ & TabStyleBottom)
    s = RECT{p.left, p.bottom + 1, pw, c.bottom - p.bottom};
  else if (flags_ & TabStyleTop)
    s = RECT{p.left, c.top, pw, p.top - c.top};
  else if (flags_ & TabStyleLeft)
    s = RECT{c.left, p.top, p.left - c.left, ph};
  else
    s = RECT{p.right, c.top, c.right - p.right, ph};
  // 3, 4.
  DeferredMoves batch;
  // If the strip or the page is gone, neither window is moved.
  if (!batch.Add(strip_ ? strip_->m_hWnd : 0, s.left, s.top, s.right, s.bottom)) return;
  if (currentPage_ && !batch.Add(currentPage_->m_hWnd, p.left, p.top, pw - 1, ph)) return;
  batch.Commit();
}

UINT PWTabWind3D::SetTabFlags(UINT newFlags) {
  const UINT old = flags_;
  if (old == newFlags) return old;
  flags_ = newFlags;
  // The strip is moved before its style changes, because ModifyTabStyle lays out the tabs within
  // the client area it finds.
  RecalcLayout();
  if (strip_) GetStrip3D()->ModifyTabStyle(old & kStripBits, newFlags & kStripBits, 0);
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return old;
}

// A page that is not in the strip is ignored here and reported as disabled by IsPageEnabled.
void PWTabWind3D::EnablePage(CWnd* page, bool enable) {
  int index = 0;
  if (FindPageIndex(page, &index)) GetStrip3D()->EnableTab(index, enable);
}

bool PWTabWind3D::IsPageEnabled(CWnd* page) const {
  int index = 0;
  return FindPageIndex(page, &index) && GetStrip3D()->IsTabEnabled(index);
}

void PWTabWind3D::SetTabFont(HFONT font, BOOL redraw) {
  if (strip_ && GetStrip3D()->SetTabFontFrom(font, 0, redraw) && redraw)
    pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void PWTabWind3D::SetSelectedTabFont(HFONT font, BOOL redraw) {
  if (strip_ && GetStrip3D()->SetTabFontFrom(font, 1, redraw) && redraw)
    pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

HFONT PWTabWind3D::GetTabFont() const { return strip_ ? GetStrip3D()->GetFont(0) : 0; }
HFONT PWTabWind3D::GetSelectedTabFont() const { return strip_ ? GetStrip3D()->GetFont(1) : 0; }

void PWTabWind3D::FillColorRect(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  const RECT r{x, y, x + cx, y + cy};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void PWTabWind3D::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  RECT p{};
  GetPageRect(&p);
  // The strip repaints what the window repaints.
  RECT strip{};
  if (strip_ && pwmessages::GetWindowRectInParent(strip_->m_hWnd, &strip)) {
    // The update area is shifted into the strip's coordinates: with the strip at x = 6, a left
    // edge of 10 becomes 4.
    RECT box = ps.rcPaint;
    box.left -= strip.left;
    box.right -= strip.left;
    box.top -= strip.top;
    box.bottom -= strip.top;
    pwmessages::InvalidateRect(strip_->m_hWnd, &box, false);
  }
  if (dc) {
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    const COLORREF white = RGB(255, 255, 255), face = GetSysColor(COLOR_BTNFACE),
                   shadow = GetSysColor(COLOR_BTNSHADOW), black = RGB(0, 0, 0);
    // SetTabFlags stores its flags as given, so both frame bits can be set; the button frame wins
    // here as well.
    if (flags_ & kTabWnd3DFrame && !(flags_ & kTabWndButtonFrame)) {
      const COLORREF band[4] = {white, face, shadow, black};
      // Both sides run white, face, shadow, black from left to right. With p.left = 6 the left
      // lines lie at x = 2 to 5, the black one next to the page.
      for (int k = 0; k < 4; ++k) {
        FillColorRect(dc, p.left - 4 + k, p.top - 4, 1, ph + 8, band[k]);
        FillColorRect(dc, p.right + k, p.top - 4, 1, ph + 8, band[k]);
      }
      FillColorRect(dc, p.left - 4, p.top - 4, pw + 7, 1, white);
      FillColorRect(dc, p.left - 3, p.top - 3, pw + 5, 1, face);
      FillColorRect(dc, p.left - 2, p.top - 2, pw + 2, 1, shadow);
      FillColorRect(dc, p.left - 1, p.top - 1, pw, 1, black);
      FillColorRect(dc, p.left - 2, p.bottom + 1, pw + 3, 1, white);
      FillColorRect(dc, p.left - 3, p.bottom + 2, pw + 5, 1, face);
      FillColorRect(dc, p.left - 3, p.bottom + 3, pw + 6, 1, shadow);
      FillColorRect(dc, p.left - 4, p.bottom + 4, pw + 8, 1, black);
    } else {
      // In a window smaller than its margins the page rectangle turns inside out; this puts its
      // corners back in order.
      RECT frame{std::min(p.left, p.right), std::min(p.top, p.bottom), std::max(p.left, p.right),
                 std::max(p.top, p.bottom)};
      frame.left -= 4;
      frame.top -= 4;
      frame.right += 2;
      frame.bottom += 2;
      DrawPushButtonFrame(dc, frame);
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

// Fills only the margins around the page and clips out the strip, so that neither is painted over
// by the face colour.
void PWTabWind3D::OnEraseBackground(HDC dc) {
  if (!dc) return;
  RECT p{}, c{}, strip{};
  GetPageRect(&p);
  pwmessages::GetClientRect(m_hWnd, &c);
  const int saved = SaveDC(dc);
  if (strip_ && pwmessages::GetWindowRectInParent(strip_->m_hWnd, &strip))
    ExcludeClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int cw = c.right - c.left, ch = c.bottom - c.top;
  FillColorRect(dc, c.left, c.top, cw, p.top - c.top, face);
  FillColorRect(dc, c.left, c.top, p.left - c.left, ch, face);
  // RecalcLayout makes the page one pixel narrower than its rectangle, so that last column is
  // filled here: with p.right = 393 the page ends before x = 392.
  FillColorRect(dc, p.right - 1, c.top, c.right - (p.right - 1), ch, face);
  FillColorRect(dc, c.left, p.bottom, cw, c.bottom - p.bottom, face);
  RestoreDC(dc, saved);
}

LRESULT PWTabWind3D::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const int w = LOWORD(DWORD(lParam)), h = HIWORD(DWORD(lParam));
      // Minimizing or an empty size keeps the last layout.
      if (wParam != SIZE_MINIMIZED && w != 0 && h != 0) {
        RecalcLayout();
        if (strip_) pwmessages::InvalidateRect(strip_->m_hWnd, nullptr, true);
        pwmessages::InvalidateRect(m_hWnd, nullptr, false);
      }
      break;
    }
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      OnEraseBackground(HDC(wParam));
      return 1;
    case WM_NCCREATE: {
      const HWND parent = pwmessages::GetParent(m_hWnd);
      // Takes the sunken edge off the parent. The TRUE below lets the creation go on; FALSE would
      // stop it.
      pwmessages::SetWindowExStyle(parent, pwmessages::GetWindowExStyle(parent) & ~WS_EX_CLIENTEDGE);
      return TRUE;
    }
    case PWM_TABSELECTED: {
      const int index = int(wParam);
      // The tab's id holds the page's pointer. The page is activated before the owner is told, so
      // the owner already finds the new one. An index out of range activates nothing, yet the
      // owner still gets the message.
      if (strip_ && strip_->IsValidTabIndex(index))
        ActivatePage(reinterpret_cast<CWnd*>(strip_->GetTabAt(index)->id), index);
      pwmessages::InvalidateRect(m_hWnd, nullptr, true);
      if (owner_) pwmessages::SendMessage(owner_->m_hWnd, PWM_TABSELECTED, wParam, 0);
      return 0;
    }
    // The owner sees these mouse messages first, in this window's coordinates; the base then
    // handles them as usual.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      if (owner_)
        pwmessages::SendMessage(owner_->m_hWnd, message, wParam,
                                MAKELPARAM(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      break;
    default:
      break;
  }
  return PWTabWindBase::WindowProc(message, wParam, lParam);
}
