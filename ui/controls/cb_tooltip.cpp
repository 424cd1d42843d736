/*
 * Runs a tool-tip pop-up as a small state machine driven by messages and two timers. A relayed
 * mouse message with a new point or a click takes the tip down and picks the tool under the point.
 * An activation then starts the show timer; its tick lays out and shows the window and starts the
 * hide timer, whose tick hides the window and marks the tip expired. HideTip clears that mark, and
 * until then no new show timer starts. The tip begins disabled, so activations do nothing before
 * Enable(TRUE). CountLines and OnPaint each walk the text to break it, so a change to the wrapping
 * concerns both.
 */
#include "ui/controls/cb_tooltip.h"

#include <algorithm>

#include <QWidget>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/input/input.h"
#include "platform/messages/timers.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/mapmodes.h"
#include "platform/win32/metrics.h"

IMPLEMENT_DYNAMIC(cbToolStruct, CObject)
IMPLEMENT_DYNAMIC(CBToolTip, CWnd)

namespace {

int gInstances = 0;
bool gRegistered = false;

// The right and bottom edges are outside: a rectangle from 10 to 90 holds 10 and 89 but not 90, so
// two tools that share an edge never both match.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// By the Win32 convention a value up to 0xFFFF is a resource id in a pointer's clothes. The
// callback value has all bits set and passes this test too, so it has to be dealt with before.
bool IsStringValue(const char16_t* text) { return reinterpret_cast<uintptr_t>(text) > 0xFFFF; }

SIZE Extent(HDC dc, const QString& text, qsizetype from, qsizetype to) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.utf16()) + from, int(to - from), &size);
  return size;
}

}  // namespace

// A string is copied, so the caller need not keep it; an id, the callback value or null is kept as
// it stands. lpszText may point into this object's own copy_, which is why tools are held by
// pointer.
void cbToolStruct::SetText(const char16_t* text) {
  if (IsStringValue(text) && text != LPSTR_TEXTCALLBACKW) {
    copy_ = text;
    lpszText = copy_.c_str();
  } else {
    copy_.clear();
    lpszText = text;
  }
}

QString CBToolTip::GetClassName() { return QStringLiteral("Afx:CBToolTip:8"); }

CBToolTip::CBToolTip() {
  // Just the step from 0 to 1 instances tries to register, so after a failure later objects do not
  // try again until the count has been back at 0.
  if (gInstances++ == 0 && !gRegistered) {
    gRegistered = pwmessages::RegisterWindowClass(GetClassName(), [](HWND hwnd, UINT m, WPARAM w, LPARAM l) {
      return pwmessages::DefWindowProc(hwnd, m, w, l);
    });
    if (!gRegistered) pwui::MessageBox(0, QStringLiteral("Can't register tooltip window class"), QString(), MB_OK);
  }
}

CBToolTip::~CBToolTip() {
  // The window's procedure captures this object, so the window has to go first, while the members
  // it uses are still alive.
  DestroyTip();
  DeleteAllTools();
  if (--gInstances == 0 && gRegistered) {
    pwmessages::UnregisterWindowClass(GetClassName());
    gRegistered = false;
  }
}

BOOL CBToolTip::Create(HWND owner) {
  if (pwmessages::IsWindow(m_hWnd)) return FALSE;
  owner_ = owner;
  pwmessages::WindowSpec spec;
  spec.className = GetClassName();
  spec.style = WS_POPUP;
  spec.width = 1;
  spec.height = 1;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE comes before the handle is handed back
    return WindowProc(message, wParam, lParam);
  };
  // The procedure above adopts a handle only while m_hWnd is 0; a stale handle of a window
  // destroyed elsewhere would otherwise stay in use during WM_CREATE.
  m_hWnd = 0;
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  // With tracking on, moves arrive without a pressed button, so the WM_MOUSEMOVE case runs as soon
  // as the pointer comes onto the tip.
  widget->setMouseTracking(true);
  m_hWnd = widget->Hwnd();
  if (!m_hWnd) {
    widget->deleteLater();
    return FALSE;
  }
  return TRUE;
}

void CBToolTip::DestroyTip() {
  KillTimers();
  if (!pwmessages::IsWindow(m_hWnd)) return;
  // The widget takes its window with it.
  if (QWidget* widget = pwmessages::WindowWidget(m_hWnd)) delete widget;
  else pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
}

QWidget* CBToolTip::GetWidget() const {
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::WindowWidget(m_hWnd) : nullptr;
}

LRESULT CBToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The colours and the status-bar font of the virtual screen (the dialog face at 9 points).
      if (!brush_) {
        brush_ = CreateSolidBrush(pwscreen::GetSysColor(COLOR_INFOBK));
        textColor_ = pwscreen::GetSysColor(COLOR_INFOTEXT);
      }
      if (!font_) {
        LOGFONTW lf{};
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        font_ = pwfonts::CreateFontIndirectW(&lf);
      }
      // Each new window starts with an empty tool list, so tools have to be added after Create.
      DeleteAllTools();
      return 0;
    case WM_TIMER:
      OnTimer(UINT(wParam));
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND: {
      HDC dc = HDC(wParam);
      RECT client{0, 0, 0, 0};
      pwmessages::GetClientRect(m_hWnd, &client);
      // The old brush and pen go back in before the return, since WM_DESTROY deletes brush_ and a
      // GDI object must not be deleted while a device context holds it.
      HGDIOBJ oldBrush = SelectObject(dc, brush_);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      RoundRect(dc, client.left, client.top, client.right, client.bottom, 6, 6);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      return 1;
    }
    case TTM_ADDTOOLW: return OnAddTool(reinterpret_cast<const TOOLINFOW*>(lParam));
    case TTM_DELTOOLW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      cbToolStruct* tool = info ? FindTool(info->uId) : nullptr;
      if (!tool) return 0;
      // current_ does not own its tool, so it is cleared before the delete; ShowTip, ResolveText
      // and CalcTipWindow would otherwise read a freed object.
      if (tool == current_) current_ = nullptr;
      tools_.remove(tool);
      delete tool;
      return 1;
    }
    case TTM_ACTIVATE: return OnActivate(wParam, lParam);
    case TTM_GETTOOLINFOW: {
      auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
      cbToolStruct* tool = info && !tools_.empty() ? FindTool(info->uId) : nullptr;
      if (!tool) return 0;
      info->uFlags = 0;
      info->rect = tool->rect;
      info->hinst = tool->hinst;
      // For a string this is a pointer into the tool's own copy, which the caller may read only
      // until the text is set again or the tool is deleted.
      info->lpszText = tool->lpszText;
      return 1;
    }
    case TTM_SETTOOLINFOW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      cbToolStruct* tool = info ? FindTool(info->uId) : nullptr;
      if (!tool) return 0;
      // A zero field means "leave as it is". The rectangle counts as given when its bottom is not
      // 0, so a tool cannot be given an empty rectangle of zeros here.
      if (info->hwnd) tool->hwnd = info->hwnd;
      if (info->hinst) tool->hinst = info->hinst;
      if (info->lpszText) tool->SetText(info->lpszText);
      if (info->rect.bottom) tool->rect = info->rect;
      return 1;
    }
    case TTM_SETDELAYTIME: return OnSetDelayTime(wParam, lParam);
    case TTM_RELAYEVENT: return OnRelayEvent(reinterpret_cast<const MSG*>(lParam));
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      cbToolStruct* tool = info ? FindTool(info->uId) : nullptr;
      if (!tool) return 0;
      // Unlike TTM_SETTOOLINFOW this takes both values as they come, so a null text clears the
      // tool's text and CalcTipWindow then shows no tip for it.
      tool->hinst = info->hinst;
      tool->SetText(info->lpszText);
      return 1;
    }
    case WM_DESTROY:
      KillTimers();
      if (brush_) DeleteObject(brush_);
      brush_ = 0;
      if (font_) pwfonts::DeleteFont(font_);
      font_ = 0;
      return 0;
    case WM_MOUSEMOVE:
      // The pointer came onto the tip: it gets out of the way and waits again.
      ShowTip(FALSE);
      OnActivate(1, 0);
      return 0;
    case kTipDisableMessage:
      OnActivate(0, 1);
      return 1;
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

// Returns 0 and adds nothing when the window, the instance or the text is missing. Any nonzero
// flag makes uId a window handle, and info->rect is then ignored: a 80 by 24 window whose corner
// lies at 10, 5 in the owner gets the rectangle 10, 5, 90, 29.
LRESULT CBToolTip::OnAddTool(const TOOLINFOW* info) {
  if (!info || !info->hwnd || !info->hinst || !info->lpszText) return 0;
  RECT rect = info->rect;
  if (info->uFlags) {
    // The id is a window: its rectangle in the owner's client coordinates.
    const HWND tool = HWND(info->uId);
    RECT client{0, 0, 0, 0};
    if (!pwmessages::IsWindow(tool) || !pwmessages::GetClientRect(tool, &client)) return 0;
    POINT topLeft{0, 0};
    pwmessages::ClientToScreen(tool, &topLeft);
    pwmessages::ScreenToClient(info->hwnd, &topLeft);
    rect = RECT{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y + client.bottom};
  }
  auto* tool = new cbToolStruct;
  tool->hwnd = info->hwnd;
  tool->hinst = info->hinst;
  tool->uId = info->uId;
  tool->uFlags = info->uFlags;
  tool->rect = rect;
  tool->SetText(info->lpszText);
  // The newest tool goes to the front, and FindTool and ToolAt take the first match, so with equal
  // ids or overlapping rectangles the tool added last wins.
  tools_.push_front(tool);
  return 1;
}

LRESULT CBToolTip::OnSetDelayTime(WPARAM which, LPARAM ms) {
  switch (which) {
    case TTDT_AUTOMATIC: {
      // The division drops the remainder, so the delays move in steps: 2000 gives k = 2 and with
      // it 1700, 16000 and 200.
      const UINT k = UINT(ms) / 850;
      initial_ = 850 * k;
      autoPop_ = 8000 * k;
      reshow_ = 100 * k;
      break;
    }
    case TTDT_RESHOW: reshow_ = UINT(ms); break;
    case TTDT_AUTOPOP: autoPop_ = UINT(ms); break;
    case TTDT_INITIAL: initial_ = UINT(ms); break;
    default:
      initial_ = 850;
      autoPop_ = 8000;
      reshow_ = 100;
  }
  return 1;
}

LRESULT CBToolTip::OnActivate(WPARAM wParam, LPARAM lParam) {
  // Disabling returns before the hide below. A tip that is still up goes with the next timer tick,
  // as OnTimer calls HideTip when it finds enabled_ clear.
  if (lParam == 1) enabled_ = FALSE;
  if (!enabled_) return 0;
  // Repeated activations do not restart a running delay, so the time counts from the first one. An
  // expired tip does not come back here until HideTip has cleared expired_.
  if (wParam == 0) {
    HideTip();
  } else if (!showTimer_ && !hideTimer_ && !expired_) {
    showTimer_ = pwmessages::SetTimer(m_hWnd, kShowTimer, initial_, nullptr);
  }
  return 0;
}

LRESULT CBToolTip::OnRelayEvent(const MSG* msg) {
  if (!msg || msg->message < WM_MOUSEMOVE || msg->message > WM_MBUTTONDBLCLK) return 1;
  const POINT point{LONG(LOWORD(msg->lParam)), LONG(HIWORD(msg->lParam))};
  // A move to the same point changes nothing, so a visible tip stays up and an expired one stays
  // expired while the pointer rests.
  if (msg->message == WM_MOUSEMOVE && point.x == lastPoint_.x && point.y == lastPoint_.y) return 0;
  if (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONDBLCLK) return 1;
  // This comes before current_ changes, because ShowTip asks the window of the tool that was
  // shown, not of the new one, to repaint the covered area.
  HideTip();
  current_ = ToolAt(point);
  lastPoint_ = point;
  return 1;
}

cbToolStruct* CBToolTip::FindTool(uintptr_t id) const {
  for (cbToolStruct* tool : tools_)
    if (tool->uId == id) return tool;
  return nullptr;
}

cbToolStruct* CBToolTip::ToolAt(POINT clientPoint) const {
  for (cbToolStruct* tool : tools_)
    if (PtIn(tool->rect, clientPoint)) return tool;
  return nullptr;
}

void CBToolTip::DeleteAllTools() {
  for (cbToolStruct* tool : tools_) delete tool;
  tools_.clear();
  current_ = nullptr;
}

void CBToolTip::KillTimers() {
  if (showTimer_) pwmessages::KillTimer(m_hWnd, kShowTimer);
  if (hideTimer_) pwmessages::KillTimer(m_hWnd, kHideTimer);
  showTimer_ = hideTimer_ = 0;
}

void CBToolTip::Enable(BOOL flag) {
  HideTip();
  enabled_ = flag;
}

// A pinned tip stays visible, but its timers and the expired mark are cleared all the same.
void CBToolTip::HideTip() {
  if (!pinned_ && pwmessages::IsWindow(m_hWnd)) ShowTip(FALSE);
  KillTimers();
  expired_ = FALSE;
}

void CBToolTip::ShowTip(BOOL flag) {
  if (!pwmessages::IsWindow(m_hWnd)) return;
  if (flag) {
    // Pinned is set even when the layout fails and nothing appears; OnTimer then leaves the tip
    // alone until ShowTip(FALSE).
    pinned_ = TRUE;
    if (CalcTipWindow()) pwmessages::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return;
  }
  pinned_ = FALSE;
  if (pwmessages::IsWindowVisible(m_hWnd) && current_ && pwmessages::IsWindow(current_->hwnd)) {
    RECT client{0, 0, 0, 0};
    pwmessages::GetClientRect(m_hWnd, &client);
    POINT topLeft{0, 0};
    pwmessages::ClientToScreen(m_hWnd, &topLeft);
    pwmessages::ScreenToClient(current_->hwnd, &topLeft);
    const RECT covered{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y + client.bottom};
    pwmessages::InvalidateRect(current_->hwnd, &covered, true);
  }
  pwmessages::ShowWindow(m_hWnd, SW_HIDE);
}

void CBToolTip::OnTimer(UINT id) {
  // 1.
  if (!enabled_) {
    HideTip();
    return;
  }
  // 2.
  if (pinned_) return;
  // 3.
  POINT cursor = pwinput::PeekCursorPos();
  POINT local = cursor;
  // Tool rectangles are in the client coordinates of the window given to Create, so the screen
  // position is converted before the lookup.
  pwmessages::ScreenToClient(owner_, &local);
  cbToolStruct* tool = ToolAt(local);
  if (!tool) {
    HideTip();
    return;
  }
  current_ = tool;
  if (id == kShowTimer) {
    // 4.
    pwmessages::KillTimer(m_hWnd, kShowTimer);
    showTimer_ = 0;
    POINT inOwner = cursor;
    RECT client{0, 0, 0, 0};
    pwmessages::ScreenToClient(tool->hwnd, &inOwner);
    pwmessages::GetClientRect(tool->hwnd, &client);
    if (PtIn(client, inOwner) && CalcTipWindow()) {
      pwmessages::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
      hideTimer_ = pwmessages::SetTimer(m_hWnd, kHideTimer, autoPop_, nullptr);
    }
  } else if (id == kHideTimer) {
    // 5.
    pwmessages::KillTimer(m_hWnd, kHideTimer);
    hideTimer_ = 0;
    // The window is hidden directly, since HideTip would clear expired_ and let the next
    // activation show the tip again under a resting pointer.
    pwmessages::ShowWindow(m_hWnd, SW_HIDE);
    expired_ = TRUE;
  }
}

QString CBToolTip::ResolveText() {
  const char16_t* text = current_->lpszText;
  NMTTDISPINFOW disp{};
  if (text == LPSTR_TEXTCALLBACKW) {
    // 2.
    disp.hdr.hwndFrom = m_hWnd;
    disp.hdr.idFrom = current_->uId;
    disp.hdr.code = TTN_NEEDTEXTW;
    disp.hinst = current_->hinst;
    // The owner answers by setting lpszText in disp, which is read right after the call. Without
    // an answer it stays null and the text comes out empty.
    pwmessages::SendMessage(current_->hwnd, WM_NOTIFY, WPARAM(current_->uId), reinterpret_cast<LPARAM>(&disp));
    text = disp.lpszText;
  }
  // 3.
  if (IsStringValue(text)) return QString::fromUtf16(text);
  // What is left is a string id or null. Null gives id 0 and an empty text, which makes
  // CalcTipWindow refuse to show the tip.
  const UINT id = LOWORD(reinterpret_cast<uintptr_t>(text));
  if (id == 0) return QString();
  return pwresources::LoadStringResource(int32_t(id)).value_or(QStringLiteral("(Cannot load string resource, %1)").arg(id));
}

// Counts the breaks of a greedy word wrap and adds one. With 10 units a character and a limit of
// 80, "aaa bbb ccc" measures 40 up to the first blank and 80 up to the second, which no longer
// fits; it breaks after "aaa " and the rest is 70 wide, so the result is 2.
int CBToolTip::CountLines(const QString& text, int limit) const {
  HDC dc = pwmessages::GetDC(m_hWnd);
  if (!dc) return 0;
  HGDIOBJ oldFont = SelectObject(dc, font_);
  int lines = 0;
  qsizetype start = 0, candidate = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      ++lines;
      start = candidate = i + 1;
    } else if (c == u' ') {
      if (Extent(dc, text, start, i + 1).cx < limit) {
        candidate = i + 1;
      } else {
        ++lines;
        // Without a candidate yet the line breaks after this blank, so the walk moves on.
        if (candidate <= start) candidate = i + 1;
        start = candidate;
        // The walk goes back to the break, and the loop's own step resumes at candidate, so the
        // words after it are measured again as part of the new line.
        i = candidate - 1;
      }
    }
  }
  // For a text of up to 50 characters the limit is the text's own full width, so the remainder can
  // equal it without needing a break; the length test keeps that from counting as one.
  if (Extent(dc, text, start, n).cx >= limit && n > kWidthSample) ++lines;
  SelectObject(dc, oldFont);
  pwmessages::ReleaseDC(m_hWnd, dc);
  return lines + 1;
}

BOOL CBToolTip::CalcTipWindow() {
  // 1.
  if (!current_ || !current_->lpszText) return FALSE;
  // 2. and 3.
  tipText_ = ResolveText();
  // 4.
  if (tipText_.isEmpty()) return FALSE;
  // 5.
  HDC dc = pwmessages::GetDC(m_hWnd);
  if (!dc) return FALSE;
  SetMapMode(dc, MM_TEXT);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  // The width of the first 50 characters, or of the whole text if shorter, sets the wrap limit,
  // and the height of that sample serves as the line height.
  const SIZE reference = Extent(dc, tipText_, 0, std::min<qsizetype>(tipText_.size(), kWidthSample));
  SelectObject(dc, oldFont);
  pwmessages::ReleaseDC(m_hWnd, dc);
  // 6.
  const int lines = CountLines(tipText_, reference.cx) - 1;
  // 7.
  const int width = reference.cx + 4;
  // With a sample of 240 by 13 and three lines, the window is 244 wide and 13 * 3 + 5 = 44 high.
  const int height = reference.cy * (lines + 1) + 5;
  const POINT cursor = pwinput::PeekCursorPos();
  int x = cursor.x;
  RECT ownerClient{0, 0, 0, 0};
  pwmessages::GetClientRect(current_->hwnd, &ownerClient);
  POINT ownerRight{ownerClient.right, 0};
  pwmessages::ClientToScreen(current_->hwnd, &ownerRight);
  // The tip's bottom lies at the pointer, and its right edge is kept within the tool's window: at
  // x = 500 with a width of 244 and a right edge at 600, x becomes 356.
  if (x + width >= ownerRight.x) x = ownerRight.x - width;
  pwmessages::MoveWindow(m_hWnd, x, cursor.y - height, width, height, false);
  return TRUE;
}

void CBToolTip::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (!dc) {
    pwmessages::EndPaint(m_hWnd, &ps);
    return;
  }
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  SetTextColor(dc, textColor_);
  RECT client{0, 0, 0, 0};
  pwmessages::GetClientRect(m_hWnd, &client);
  const int limit = client.right;
  const QString& text = tipText_;
  const WCHAR* units = reinterpret_cast<const WCHAR*>(text.utf16());
  int line = 0, h = 0;
  // The top of a line is its index times the current h, so h has to be set before each draw.
  auto draw = [&](qsizetype from, qsizetype to) {
    TextOutW(dc, 3, line * h + 2, units + from, int(to - from));
    ++line;
  };
  qsizetype start = 0, candidate = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      // The maximum keeps the height of the lines before when an empty line between two line feeds
      // measures less.
      h = std::max<int>(h, Extent(dc, text, start, i).cy);
      draw(start, i);
      start = candidate = i + 1;
    } else if (c == u' ') {
      const SIZE e = Extent(dc, text, start, i + 1);
      h = e.cy;
      if (e.cx < limit) {
        candidate = i + 1;
      } else {
        if (candidate <= start) candidate = i + 1;
        draw(start, candidate);
        start = candidate;
        i = candidate - 1;
      }
    }
  }
  const SIZE rest = Extent(dc, text, start, n);
  h = rest.cy;
  // The remainder after the last blank may still be too wide; it is then split once at the last
  // break that fitted.
  if (rest.cx >= limit && candidate > start) {
    draw(start, candidate);
    draw(candidate, n);
  } else {
    draw(start, n);
  }
  SelectObject(dc, oldFont);
  pwmessages::EndPaint(m_hWnd, &ps);
}
