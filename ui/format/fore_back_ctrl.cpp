/*
 * Draws two overlapping colour swatches and lets the user pick a colour for either from a pop-up
 * palette. Mouse messages are tested against the rectangles Layout computes, and one state value,
 * set by the mouse and pop-up code, decides which frame OnPaint draws. PopUp stores a choice and
 * posts its index to the parent, while SetForeground and SetBackground change a colour without
 * telling the parent.
 */
#include "ui/format/fore_back_ctrl.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <functional>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"

namespace {

constexpr int32_t kForeTitle = 4211, kBackTitle = 4215;
constexpr int32_t kForeTip = 1278, kBackTip = 1283, kNeitherTip = 1288;
constexpr UINT kGetDlgCode = 0x0087;          // WM_GETDLGCODE
constexpr WPARAM kDlgCodes = 0x2000 | 0x0001;  // DLGC_BUTTON | DLGC_WANTARROWS

// The coordinates are signed: while the control holds the capture, points left of or above it
// arrive as negative values.
POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// Swatch frames lie one pixel outside the swatch, so repaints that must show or remove a frame use
// the grown rectangle.
RECT Grown(const RECT& r) { return RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; }
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
QString StringOr(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// A swatch: its frame by pointer state, then its colour outlined in black.
void DrawSwatch(HDC dc, const RECT& r, COLORREF colour, int raisedState, int sunkenState, int state) {
  using pwscreen::GetSysColor;
  if (state == raisedState)
    pwpalette::Draw3dRect(dc, Grown(r), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  else if (state == sunkenState)
    pwpalette::Draw3dRect(dc, Grown(r), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The high byte 0x02 makes this a palette-relative colour, matched to the nearest palette entry
  // on palette displays; the mask first clears whatever high byte the colour had.
  HBRUSH brush = CreateSolidBrush(0x02000000u | (colour & 0xFFFFFF));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The hollow brush keeps Rectangle from painting over the colour just filled. The outline uses
  // the pen the caller selected, black in OnPaint.
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
}

// Qt's tool-tip request answered with the text the control gives for the point.
class TipFilter : public QObject {
 public:
  TipFilter(std::function<QString(POINT)> text, QObject* parent) : QObject(parent), text_(std::move(text)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = text_(POINT{help->pos().x(), help->pos().y()});
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    // Answering true ends the event here, also when there is no text and the old tip was hidden.
    return true;
  }

 private:
  std::function<QString(POINT)> text_;
};

}  // namespace

CForeBackCtrl::CForeBackCtrl() {
  forePalette_.SetTitle(StringOr(kForeTitle));
  backPalette_.SetTitle(StringOr(kBackTitle));
}

CForeBackCtrl::~CForeBackCtrl() { DestroyWindow(); }

void CForeBackCtrl::DestroyWindow() {
  forePalette_.DestroyWindow();
  backPalette_.DestroyWindow();
  window_.Destroy();
  // Cleared so that no later call uses the handle of a destroyed window.
  m_hWnd = 0;
}

BOOL CForeBackCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget) {
  id_ = id;
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("PWForeBackCtrl");
  spec.style = style;
  spec.parent = parent;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages can arrive before window_.Create returns, and their handlers need the handle, so
    // the first message supplies it. The reset to 0 below lets a second Create take the new
    // handle.
    if (!m_hWnd) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = 0;
  m_hWnd = window_.Create(spec, style | WS_CHILD, 0, rect, false, parentWidget);
  if (!m_hWnd) return FALSE;
  if (QWidget* client = window_.Client())
    client->installEventFilter(new TipFilter([this](POINT p) { return TipAt(p); }, client));
  // The rectangles must exist before the colours are refreshed, because setting a colour
  // invalidates its swatch.
  Layout();
  RefreshColors();
  return TRUE;
}

// The background swatch up and to the left, the foreground one down and to the right, 8 pixels
// over it each way.
void CForeBackCtrl::Layout() {
  pwmessages::GetClientRect(m_hWnd, &client_);
  const int w = client_.right - client_.left, h = client_.bottom - client_.top;
  // The side depends on the height alone. A client area of 50 by 40 gives 23: after the shift by
  // 2, the background spans 8 to 31 across and 1 to 24 down, the foreground 23 to 46 and 16 to 39.
  const int s = h / 2 + 3;
  backRect_.right = w / 2 + 4;
  backRect_.bottom = h / 2 + 4;
  backRect_.left = backRect_.right - s;
  backRect_.top = backRect_.bottom - s;
  foreRect_.left = w / 2 - 4;
  foreRect_.top = h / 2 - 4;
  foreRect_.right = foreRect_.left + s;
  foreRect_.bottom = foreRect_.top + s;
  for (RECT* r : {&backRect_, &foreRect_}) {
    r->left += 2;
    r->right += 2;
  }
}

void CForeBackCtrl::RedrawRect(const RECT& rect, bool now) {
  // Lets colours be set before the window is made; they are stored and show at the first paint.
  if (!window_.Exists()) return;
  pwmessages::InvalidateRect(m_hWnd, &rect, true);
  if (now) pwmessages::UpdateWindow(m_hWnd);
}

void CForeBackCtrl::SetForeground(int index, COLORREF colour) {
  foreIndex_ = index;
  foreColor_ = colour;
  RedrawRect(Grown(foreRect_), false);
}

void CForeBackCtrl::SetBackground(int index, COLORREF colour) {
  backIndex_ = index;
  backColor_ = colour;
  RedrawRect(Grown(backRect_), false);
}

void CForeBackCtrl::RefreshColors() {
  // The palettes are refreshed first because the cell colours below are read from them. A negative
  // index names no cell, so that swatch keeps its colour.
  forePalette_.RefreshColorSet();
  backPalette_.RefreshColorSet();
  screenPalette_ = forePalette_.GetScreenPalette();
  if (foreIndex_ >= 0) SetForeground(foreIndex_, forePalette_.GetCellColor(foreIndex_));
  if (backIndex_ >= 0) SetBackground(backIndex_, backPalette_.GetCellColor(backIndex_));
}

int CForeBackCtrl::PopUp(int which, POINT screen) {
  if (which != 0 && which != 1) {
    pwui::MessageBeep(MB_OK);
    return -1;
  }
  const bool fore = which == 0;
  CColorPalette& palette = fore ? forePalette_ : backPalette_;
  // A local copy, so a pop-up that ends without a choice leaves the stored colour and index
  // untouched.
  COLORREF colour = fore ? foreColor_ : backColor_;
  const int result = palette.TrackPopup(this, &screen, fore ? foreIndex_ : backIndex_, &colour);
  state_ = kNone;
  RedrawRect(Grown(Union(foreRect_, backRect_)), false);
  if (result < 0) return result;
  if (fore) {
    foreIndex_ = result;
    foreColor_ = colour;
  } else {
    backIndex_ = result;
    backColor_ = colour;
  }
  // Posted rather than sent, so the parent handles the choice from its queue and not inside this
  // call; the new colour is already stored by then.
  const HWND owner = pwmessages::GetParent(m_hWnd);
  if (pwmessages::IsWindow(owner))
    pwmessages::PostMessage(owner, kForeBackChoiceMessage, fore ? kForeBackForeground : kForeBackBackground,
                            LPARAM(result));
  return result;
}

BOOL CForeBackCtrl::PopUpPalette(BOOL foreground) {
  if (!window_.Exists()) return FALSE;
  const RECT& swatch = foreground ? foreRect_ : backRect_;
  state_ = foreground ? kForePressed : kBackPressed;
  // Painted at once, so the sunken frame is visible while the pop-up is open. Unlike a click, this
  // path opens the pop-up at the swatch's corner.
  RedrawRect(Grown(swatch), true);
  POINT at{swatch.left, swatch.top};
  pwmessages::ClientToScreen(m_hWnd, &at);
  const int result = PopUp(foreground ? 0 : 1, at);
  RedrawRect(swatch, false);
  state_ = kNone;
  return result >= 0;
}

void CForeBackCtrl::OnLButtonDown(POINT pt) {
  POINT screen = pt;
  pwmessages::ClientToScreen(m_hWnd, &screen);
  int which = -1;
  // The foreground is tested first because it is painted last: a click where the two overlap
  // belongs to the swatch seen on top. OnMouseMove and TipAt keep the same order.
  if (PtIn(foreRect_, pt)) {
    state_ = kForePressed;
    which = 0;
  } else if (PtIn(backRect_, pt)) {
    state_ = kBackPressed;
    which = 1;
  } else {
    state_ = kNone;
    return;
  }
  const RECT& swatch = which == 0 ? foreRect_ : backRect_;
  RedrawRect(Grown(swatch), true);
  PopUp(which, screen);
  RedrawRect(swatch, false);
  state_ = kNone;
}

void CForeBackCtrl::OnMouseMove(POINT pt) {
  int state = kNone;
  int32_t tip = kNeitherTip;
  if (PtIn(foreRect_, pt)) {
    state = kOverFore;
    tip = kForeTip;
  } else if (PtIn(backRect_, pt)) {
    state = kOverBack;
    tip = kBackTip;
  }
  // Moves within the same swatch end here, without a repaint or a new status text.
  if (state == state_) return;
  const HWND capture = pwpalette::GetCapture();
  // The capture is how leaving is noticed: moves outside the window still arrive, hit neither
  // swatch and give kNone. The capture then returns to the window that had it, if that still
  // exists, or is released.
  if (state == kNone) {
    if (capture == m_hWnd) {
      if (hasSavedCapture_ && savedCapture_ && pwmessages::IsWindow(savedCapture_))
        pwpalette::SetCapture(savedCapture_);
      else
        pwpalette::ReleaseCapture();
    }
    savedCapture_ = 0;
    hasSavedCapture_ = false;
  } else if (capture != m_hWnd) {
    savedCapture_ = capture;
    hasSavedCapture_ = true;
    pwpalette::SetCapture(m_hWnd);
  }
  state_ = state;
  RedrawRect(Grown(Union(foreRect_, backRect_)), false);
  if (CPWApp* app = GetPWApp())
    if (CMainFrame* main = app->GetMainFrame()) main->SetMessageText(StringOr(tip));
}

QString CForeBackCtrl::TipAt(POINT client) const {
  const int32_t id = PtIn(foreRect_, client) ? kForeTip : PtIn(backRect_, client) ? kBackTip : 0;
  if (!id) return {};
  const QString text = StringOr(id);
  // The string holds the status text, then a line feed, then the tip. Without a line feed the
  // result is empty and no tip shows.
  const qsizetype feed = text.indexOf(QLatin1Char('\n'));
  return feed < 0 ? QString() : text.mid(feed + 1);
}

void CForeBackCtrl::OnPaint() {
  PAINTSTRUCT ps{};
  if (HDC dc = pwmessages::BeginPaint(m_hWnd, &ps)) {
    const COLORREF oldBack = GetBkColor(dc);
    pwpalette::FillSolidRect(dc, client_, pwscreen::GetSysColor(COLOR_BTNFACE));
    if (enabled_) {
      const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      // A palette that was selected here is swapped out again before the paint ends, so the
      // context gets its old one back.
      HPALETTE oldPalette = screenPalette_ ? SelectPalette(dc, screenPalette_, TRUE) : 0;
      if (screenPalette_) RealizePalette(dc);
      DrawSwatch(dc, backRect_, backColor_, kOverBack, kBackPressed, state_);
      DrawSwatch(dc, foreRect_, foreColor_, kOverFore, kForePressed, state_);
      if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
      SelectObject(dc, oldPen);
    } else {
      // Disabled swatches show an etched frame and no colour. Each rectangle is a copy, so
      // DrawEdge, which takes a pointer, cannot alter the layout.
      for (RECT r : {backRect_, foreRect_}) {
        pwpalette::FillSolidRect(dc, r, pwscreen::GetSysColor(COLOR_BTNFACE));
        pwpalette::DrawEdge(dc, &r, pwpalette::kEdgeEtched, pwpalette::kBfRect);
      }
    }
    SetBkColor(dc, oldBack);
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

LRESULT CForeBackCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND:
      if (HDC dc = HDC(wParam)) {
        const COLORREF old = GetBkColor(dc);
        pwpalette::FillSolidRect(dc, client_, pwscreen::GetSysColor(COLOR_BTNFACE));
        SetBkColor(dc, old);
      }
      return 1;
    case WM_SIZE:
      pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
      // Runs after the default handling and recomputes the swatches from the new client size.
      Layout();
      return 0;
    case WM_ENABLE: {
      pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
      const BOOL now = wParam != 0;
      // Invalidating only queues a paint, so enabled_ is already up to date when OnPaint reads it.
      if (now != enabled_) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
      enabled_ = now;
      return 0;
    }
    // Tells a dialog to leave the arrow keys to this control.
    case kGetDlgCode: return LRESULT(kDlgCodes);
    case WM_SHOWWINDOW:
      if (wParam && !screenPalette_) {
        HDC screen = pwmessages::GetDC(0);
        const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
        if (screen) pwmessages::ReleaseDC(0, screen);
        // Only a display of 8 bits per pixel takes the palette here; if no screen context is
        // available, 32 bits are assumed.
        if (bits == 8) screenPalette_ = forePalette_.GetScreenPalette();
      }
      break;
    case WM_PALETTECHANGED:
      // A change made by this window itself is ignored, since realizing the palette again in
      // answer to it could set off an endless round of messages.
      if (screenPalette_ && pwmessages::IsWindowVisible(m_hWnd) && HWND(wParam) != m_hWnd)
        if (HDC dc = pwmessages::GetDC(m_hWnd)) {
          HPALETTE old = SelectPalette(dc, screenPalette_, TRUE);
          RealizePalette(dc);
          SelectPalette(dc, old, TRUE);
          pwmessages::ReleaseDC(m_hWnd, dc);
        }
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      break;
    case WM_LBUTTONDOWN: OnLButtonDown(PointOf(lParam)); return 0;
    default: break;
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}
