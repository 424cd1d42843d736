// The document view's zoom change, its scroll and wheel handlers, and the tiled backdrop around
// the shown canvas.
#include <cmath>
#include <cstdlib>

#include <QImage>
#include <QWidget>

#include "app/child_frame.h"
#include "model/canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/mfc/image_list.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/tab_button.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "views/view_text_edit_steps.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "ui/controls/scrolled_view.h"
#include "ui/controls/workspace_tile.h"

namespace {

// Held once for the process, not per view, so each view reads and replaces the same rectangle. It
// is all zero until the first SetLastViewRect.
RECT gLastViewRect{0, 0, 0, 0};
// While set, this answers GetFrameSizeType for every view in place of the parent frame. Setting it
// back to null returns the question to the frame.
int (*gFrameStateQuery)(CPWView* view) = nullptr;

}  // namespace

// --- Frame state and the last view rectangle ---

void CPWView::SetFrameStateQuery(int (*query)(CPWView* view)) { gFrameStateQuery = query; }

int CPWView::GetFrameSizeType() {
  if (gFrameStateQuery) return gFrameStateQuery(this);
  // A missing parent, or one that is not a CChildFrame, gives null here and counts as a restored
  // window.
  auto* child = dynamic_cast<CChildFrame*>(parentFrame_);
  if (!child) return int(SIZE_RESTORED);
  if (child->IsMaximized()) return int(SIZE_MAXIMIZED);
  if (child->IsMinimized()) return int(SIZE_MINIMIZED);
  return int(SIZE_RESTORED);
}

RECT CPWView::GetLastViewRect() { return gLastViewRect; }
void CPWView::SetLastViewRect(const RECT& rect) { gLastViewRect = rect; }

HWND CPWView::GetScrollBarCtrl(int bar) const {
  (void)bar;
  return 0;
}

BOOL CPWView::OnScrollBy(SIZE size, BOOL doScroll) {
  (void)size;
  (void)doScroll;
  return FALSE;
}

// --- Zoom ---

int CPWView::ApplyZoomChange(int newPercent, int oldPercent) {
  // 1. An old percentage of 0 would give no ratio: the position is kept then.
  if (newPercent == oldPercent) return 1;
  // The canvases take a factor, not a percentage: 150 becomes 1.5.
  const double zoom = newPercent / 100.0;
  const double ratio = oldPercent > 0 ? double(newPercent) / double(oldPercent) : 1.0;
  // 2.
  CDrawingWnd* current = GetCurrentCanvasWnd();
  CPWCanvas* edited = current ? current->GetCanvas() : nullptr;
  // An open text edit is ended before any window changes its zoom. The index it returns is kept
  // for CanvasResumeTextEdit at the end, which takes the edit up again at the new size.
  const int32_t editedIndex = CanvasEndTextEdit(edited);
  // 3.
  const int d = int(std::trunc((scrollPos_[kScrollBarVert] - GetCanvasTop(GetCurrentCanvasIndex())) * ratio));
  // Both offsets come from the scroll position before the zoom touches anything. The vertical one
  // is measured from the canvas's own top. Going from 100 to 150 with the scroll at 500 and the
  // canvas top at 200, d is 300 * 1.5 = 450.
  const int x = int(std::trunc(scrollPos_[kScrollBarHorz] * ratio));
  {
    // 4. Every canvas takes the zoom at once.
    SuspendedRedraw viewRedraw(client_);
    auto zoomWindow = [zoom](CDrawingWnd* wnd) {
      if (!wnd || !wnd->IsWindow()) return;
      SuspendedRedraw redraw(wnd->GetWidget());
      wnd->SetZoom(zoom);
    };
    // Only the windows of the current mode take the zoom: the background window alone, or the
    // window of each bag.
    if (IsBackgroundMode()) {
      zoomWindow(background_);
    } else {
      for (size_t i = 0; i < bags_.size(); ++i) zoomWindow(bags_[i]->window);
    }
    // 5.
    current = GetCurrentCanvasWnd();
    // The order of the raises matters: the canvas comes up first, then the rulers and the corner
    // button, which would otherwise end up beneath it.
    if (current && current->GetWidget()) {
      current->GetWidget()->raise();
      for (QWidget* part : {vertRuler_->GetWidget(), horzRuler_->GetWidget(), cornerButton_->GetWidget()})
        if (part) part->raise();
    }
    // The view itself has not changed size, so no size message would come: OnSize is called by
    // hand with the client area as it stands, or 0 by 0 without a window.
    RECT client{};
    if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
    OnSize(UINT(GetFrameSizeType()), client.right, client.bottom);
    Invalidate(true);
    if (IsWindow()) pwmessages::UpdateWindow(m_hWnd);
    // The redraw at once takes in the shown canvas, whose whole window the zoom left to draw:
    // the scroll below paints only the strip it uncovers, in place of what else waits.
    if (current && current->IsWindow()) pwmessages::UpdateWindow(current->m_hWnd);
    // 6.
    const POINT to{x, GetCanvasTop(GetCurrentCanvasIndex()) + d};
    // The canvas top in this target was asked for again after the zoom, and the scaled offset d
    // added to it. The top read before the zoom belongs to the old layout.
    ScrollToPoint(&to);
  }
  // Looked up once more, so that the text edit resumes on the canvas that is current now.
  current = GetCurrentCanvasWnd();
  CanvasResumeTextEdit(current ? current->GetCanvas() : nullptr, editedIndex);
  Invalidate(true);
  return 1;
}

// --- Scroll bars and wheel ---

void CPWView::OnVScroll(UINT code, UINT pos, HWND bar) {
  (void)bar;
  // Each scroll code becomes an absolute target, which ScrollToPoint then moves to. The wheel and
  // the keyboard come through here too, passing 0 as pos, since only the thumb codes read it.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd || !wnd->IsWindow()) return;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  const int clientHeight = client.bottom;
  // 1.
  int y = scrollPos_[kScrollBarVert];
  switch (code) {
    case SB_LINEUP: y -= lineSize_.cy; break;
    case SB_LINEDOWN: y += lineSize_.cy; break;
    case SB_PAGEUP: y -= pageSize_.cy; break;
    case SB_PAGEDOWN: y += pageSize_.cy; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: y = int(pos); break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = totalSize_.cy - clientHeight; break;
    // Codes that name no movement, such as SB_ENDSCROLL, leave the position alone.
    default: return;
  }
  // 2. Past the bottom: the strip below the canvas is repainted before the position clamps.
  const int last = totalSize_.cy - clientHeight;
  // With a total height of 1000 and a client height of 400, last is 600. A line down of 50 from
  // 580 asks for 630: the strip then starts at 1000 - 630 = 370 in the view, 30 above its lower
  // edge, and y goes back to 600.
  if (y > last) {
    const RECT at = wnd->GetWindowRectInParent();
    // Subtracting the canvas window's corner turns view coordinates into the canvas's own, which
    // the invalidation below works in.
    const RECT strip{0 - at.left, totalSize_.cy - y - at.top, client.right - at.left,
                     client.bottom - at.top};
    wnd->InvalidateShown(&strip);
    wnd->SetPendingUpdateRect(strip);
    pwmessages::UpdateWindow(wnd->m_hWnd);
    y = last;
  } else if (y < 0) {
    y = 0;
  }
  // 3. A canvas shorter than the view stays at its top.
  RECT canvasClient{};
  pwmessages::GetClientRect(wnd->m_hWnd, &canvasClient);
  // The ruler thickness counts twice. With rulers of 20, a canvas 500 high in a client area of 600
  // gives 540 < 600, so the target is the canvas top whatever the code asked for.
  if (canvasClient.bottom + 2 * rulerThickness_.cy < clientHeight) y = GetCanvasTop(GetCurrentCanvasIndex());
  // 4.
  const POINT to{scrollPos_[kScrollBarHorz], y};
  ScrollToPoint(&to);
}

// Unlike OnVScroll, this needs no current canvas and repaints no strip: the target is clamped and
// handed on.
void CPWView::OnHScroll(UINT code, UINT pos, HWND bar) {
  (void)bar;
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  int x = scrollPos_[kScrollBarHorz];
  switch (code) {
    case SB_LINELEFT: x -= lineSize_.cx; break;
    case SB_LINERIGHT: x += lineSize_.cx; break;
    case SB_PAGELEFT: x -= pageSize_.cx; break;
    case SB_PAGERIGHT: x += pageSize_.cx; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = int(pos); break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = totalSize_.cx - client.right; break;
    default: return;
  }
  // The upper limit is applied before the lower one. Content 300 wide in a view of 500 has an
  // upper limit of -200, and the second step brings that to 0; the other way round would leave
  // -200.
  x = std::min(x, int(totalSize_.cx - client.right));
  x = std::max(x, 0);
  // The vertical ruler's content does not change while the view scrolls across.
  SuspendedRedraw rulerRedraw(vertRuler_->GetWidget());
  const POINT to{x, scrollPos_[kScrollBarVert]};
  ScrollToPoint(&to);
}

BOOL CPWView::OnMouseWheel(UINT flags, short delta, POINT point) {
  (void)flags;
  (void)point;
  // Whole notches only: a delta of 240 scrolls two lines up and -120 one line down, while 60
  // divides to 0 and scrolls nothing.
  const int notches = std::abs(delta / WHEEL_DELTA);
  for (int i = 0; i < notches; ++i) OnVScroll(delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0, 0);
  return TRUE;
}

// --- The backdrop ---

BOOL CPWView::LoadBackgroundBitmap() { return LoadWorkspaceTile(); }

HBITMAP CPWView::GetBackgroundBitmap() { return GetWorkspaceTile(); }

// The canvas area is cut out of the clip first, so that the tiles do not paint over it and
// flicker. The cut stops short of the right and bottom edges by kDrawingWndShadow, so the backdrop
// still reaches that margin.
BOOL CPWView::OnEraseBkgnd(HDC dc) {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow()) {
    const RECT r = wnd->GetWindowRectInParent();
    ExcludeClipRect(dc, r.left, r.top, r.right - kDrawingWndShadow, r.bottom - kDrawingWndShadow);
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  PaintBackground(dc, &client);
  return TRUE;
}

int CPWView::PaintBackground(HDC dc, const RECT* area) {
  if (!area) return 0;
  RECT r = *area;
  // With the rulers shown, the tiled area starts past them on the left and at the top.
  if (rulersShown_) {
    r.left += rulerInset_.cx;
    r.top += rulerInset_.cy;
  }
  return FillWorkspace(dc, r);
}
