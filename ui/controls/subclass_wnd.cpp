/*
 * Lets several hook objects share one window's procedure. The first hook on a window swaps in
 * SubclassWndProc, and later ones are put in front of it in a chain whose head the hook map keeps.
 * A message enters at the newest hook and is passed down by CSubclassWnd2::HandleMessage until the
 * last one calls the procedure the window had before. That procedure is put back when the last
 * hook leaves or WM_NCDESTROY arrives. CSubclassFrame uses the chain to widen the corner zones of
 * a sizing border.
 */
#include "ui/controls/subclass_wnd.h"

#include "platform/messages/current_message.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

IMPLEMENT_DYNAMIC(CSubclassWnd2, CObject)
IMPLEMENT_DYNAMIC(CSubclassFrame, CSubclassWnd2)

using SubclassProcPtr = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Recognises the procedure only when it is stored as a plain function pointer; a lambda that calls
// SubclassWndProc gives a null target and so false.
bool IsSubclassWndProc(const pwmessages::WindowProc& proc) {
  const SubclassProcPtr* target = proc.target<SubclassProcPtr>();
  return target && *target == &SubclassWndProc;
}

CSubclassWnd2Map& TheHookMap() {
  static CSubclassWnd2Map map;
  return map;
}

CSubclassWnd2* CSubclassWnd2Map::FindFirstHook(HWND hwnd) const {
  auto it = map_.find(hwnd);
  return it == map_.end() ? nullptr : it->second;
}

void CSubclassWnd2Map::SetFirstHook(HWND hwnd, CSubclassWnd2* hook) {
  if (hook) map_[hwnd] = hook;
  else map_.erase(hwnd);
}

// Each hook carries the same original procedure, so whichever ends up last can call it. Replacing
// the window's procedure a second time would record SubclassWndProc as the original and send
// messages round in a loop. A hook has one m_pNext and one m_hWnd, so it can be on one window
// only, and once.
void CSubclassWnd2Map::AddHook(HWND hwnd, CSubclassWnd2* hook) {
  CSubclassWnd2* first = FindFirstHook(hwnd);
  hook->m_pNext = first;
  SetFirstHook(hwnd, hook);
  if (first) hook->m_pOldWndProc = first->m_pOldWndProc;
  else hook->m_pOldWndProc = pwmessages::SetWindowProc(hwnd, &SubclassWndProc);
  hook->m_hWnd = hwnd;
}

void CSubclassWnd2Map::RemoveHook(CSubclassWnd2* hook) {
  const HWND hwnd = hook->m_hWnd;
  CSubclassWnd2* first = FindFirstHook(hwnd);
  if (!first) return;
  if (first != hook) {
    for (CSubclassWnd2* h = first; h; h = h->m_pNext)
      if (h->m_pNext == hook) {
        h->m_pNext = hook->m_pNext;
        break;
      }
  } else if (hook->m_pNext) {
    SetFirstHook(hwnd, hook->m_pNext);
  } else {
    SetFirstHook(hwnd, nullptr);
    pwmessages::SetWindowProc(hwnd, hook->m_pOldWndProc);
  }
  // m_pNext keeps its value, so a hook taken off while it handles a message can still pass that
  // message to the hooks behind it.
  hook->m_pOldWndProc = nullptr;
  hook->m_hWnd = 0;
}

void CSubclassWnd2Map::RemoveAllHooks(HWND hwnd) {
  while (CSubclassWnd2* first = FindFirstHook(hwnd)) RemoveHook(first);
}

BOOL CSubclassWnd2::HookTo(HWND hwnd) {
  if (hwnd) TheHookMap().AddHook(hwnd, this);
  else if (m_hWnd) TheHookMap().RemoveHook(this);
  return TRUE;
}

LRESULT CSubclassWnd2::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext) return m_pNext->HandleMessage(message, wParam, lParam);
  // A hook taken off in mid-message has no handle left, but the message being dispatched still
  // names the window.
  const HWND hwnd = m_hWnd ? m_hWnd : pwmessages::CurrentMessage().hwnd;
  if (m_pOldWndProc) return m_pOldWndProc(hwnd, message, wParam, lParam);
  // The hook took itself off while handling the message: the window's own procedure gets it,
  // kept by the hooks still installed or put back when this one was the last.
  if (CSubclassWnd2* first = TheHookMap().FindFirstHook(hwnd))
    return first->m_pOldWndProc ? first->m_pOldWndProc(hwnd, message, wParam, lParam) : 0;
  // With no hook left the window has its own procedure back, so this send does not come round to
  // the chain again.
  return pwmessages::SendMessage(hwnd, message, wParam, lParam);
}

LRESULT CSubclassWnd2::CallDefault() {
  const MSG& m = pwmessages::CurrentMessage();
  // The qualified call goes past overrides; a virtual one made from inside an override would enter
  // that override again without end.
  return CSubclassWnd2::HandleMessage(m.message, m.wParam, m.lParam);
}

LRESULT SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  pwmessages::CurrentMessageScope scope(hwnd, message, wParam, lParam);
  CSubclassWnd2* first = TheHookMap().FindFirstHook(hwnd);
  if (!first) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Copied out before the hooks go, because RemoveHook clears the member. The hooks themselves
    // do not get this message through HandleMessage.
    pwmessages::WindowProc own = first->m_pOldWndProc;
    TheHookMap().RemoveAllHooks(hwnd);
    return own ? own(hwnd, message, wParam, lParam) : 0;
  }
  return first->HandleMessage(message, wParam, lParam);
}

// With r running from y 0 to 200 and k 20, a left-edge hit at y 15 becomes HTTOPLEFT, one at y 185
// HTBOTTOMLEFT, and one at y 100 stays HTLEFT. The top or left end is tested first and so wins
// where both zones overlap in a small window.
LRESULT CornerHitTest(LRESULT hit, POINT pt, const RECT& r, int k) {
  switch (hit) {
    case HTLEFT:
      if (pt.y <= r.top + k) return HTTOPLEFT;
      if (pt.y >= r.bottom - k) return HTBOTTOMLEFT;
      return hit;
    case HTRIGHT:
      if (pt.y <= r.top + k) return HTTOPRIGHT;
      if (pt.y >= r.bottom - k) return HTBOTTOMRIGHT;
      return hit;
    case HTTOP:
      if (pt.x <= r.left + k) return HTTOPLEFT;
      if (pt.x >= r.right - k) return HTTOPRIGHT;
      return hit;
    case HTBOTTOM:
      if (pt.x <= r.left + k) return HTBOTTOMLEFT;
      if (pt.x >= r.right - k) return HTBOTTOMRIGHT;
      return hit;
    default:
      return hit;
  }
}

void TrackTo(FrameTrack* t, POINT pt) {
  const LONG dx = pt.x - t->anchor.x, dy = pt.y - t->anchor.y;
  const RECT before = t->frame;
  RECT& f = t->frame;
  switch (t->edge) {
    case HTLEFT: f.left += dx; break;
    case HTRIGHT: f.right += dx; break;
    case HTTOP: f.top += dy; break;
    case HTTOPLEFT: f.top += dy; f.left += dx; break;
    case HTTOPRIGHT: f.top += dy; f.right += dx; break;
    case HTBOTTOM: f.bottom += dy; break;
    case HTBOTTOMLEFT: f.left += dx; f.bottom += dy; break;
    case HTBOTTOMRIGHT: f.right += dx; f.bottom += dy; break;
    default: break;
  }
  // A step that would turn the frame inside out is dropped whole and the anchor stays, so the next
  // step counts from the last accepted point. With left 0 and the right edge dragged from 50 to
  // -10, right stays 50; with the pointer back at 30, dx is -20 and right becomes 30.
  if (f.left > f.right || f.top > f.bottom) f = before;
  else t->anchor = pt;
}

LRESULT CSubclassFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CSubclassWnd2::HandleMessage(message, wParam, lParam);
  // The rest of the chain answers first and only a sizing-border code is refined; those codes run
  // without a gap from HTLEFT to HTBOTTOMRIGHT.
  if (message == WM_NCHITTEST && result >= HTLEFT && result <= HTBOTTOMRIGHT) {
    const HWND hwnd = HookedWindow();
    RECT window{0, 0, 0, 0};
    POINT origin{0, 0};
    pwmessages::GetClientRect(hwnd, &window);
    pwmessages::ClientToScreen(hwnd, &origin);
    window.left += origin.x, window.right += origin.x;
    window.top += origin.y, window.bottom += origin.y;
    // These macros keep the sign, which a screen point on a monitor left of or above the primary
    // one needs.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    result = CornerHitTest(result, pt, window, pwscreen::GetSystemMetrics(SM_CYSMCAPTION));
  }
  return result;
}
