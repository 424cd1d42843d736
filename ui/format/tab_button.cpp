/*
 * Runs a small child window that shows one of five tab-stop kinds and steps to the next on a left
 * click. Create registers the window class, makes the native widget and routes its messages to
 * WindowProc, which erases, paints and handles the clicks. ShowActive and ShowInactive set
 * active_, and that flag decides the inset, the fill, the mark, the tip and whether a click
 * counts. All geometry comes from buttonRect_, which Create fills from the client area when it is
 * still empty.
 */
#include "ui/format/tab_button.h"

#include <QHelpEvent>
#include <QToolTip>
#include <functional>

#include "model/shared_routines.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "ui/format/palette_window.h"

IMPLEMENT_DYNAMIC(CTabButton, CWnd)

namespace {
constexpr char kTabButtonClass[] = "PWTabButton";
constexpr COLORREF kActiveCream = PALETTERGB(255, 252, 240);
constexpr int32_t kInactiveTipId = 4194;
constexpr int32_t kKindTipBase = 4195;
constexpr int16_t kWaveResource = 196;

// Qt's tool-tip request answered with the text the control gives for the point.
class TipFilter : public QObject {
 public:
  TipFilter(std::function<QString(POINT)> text, QObject* parent) : QObject(parent), text_(std::move(text)) {}
  // Returning true ends a tool-tip event here, so the widget's own tip handling does not run;
  // other events pass on untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = text_(POINT{help->pos().x(), help->pos().y()});
    // An empty text also has to hide a tip that is still on show from an earlier point.
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    return true;
  }

 private:
  std::function<QString(POINT)> text_;
};

}  // namespace

CTabButton::CTabButton() = default;

CTabButton::~CTabButton() { DestroyWindow(); }

BOOL CTabButton::Create(HWND parent, DWORD style, const RECT& rect, UINT id) {
  (void)id;
  if (IsWindow() || !pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kTabButtonClass))
    pwmessages::RegisterWindowClass(kTabButtonClass, pwmessages::DefWindowProc);
  pwmessages::WindowSpec spec;
  spec.className = kTabButtonClass;
  spec.style = style;
  spec.parent = parent;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = rect.right - rect.left;
  spec.height = rect.bottom - rect.top;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(hwnd, message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  // Without a handle nothing has been stored yet, so the widget is deleted here by hand and the
  // object stays ready for another Create.
  if (!widget->Hwnd()) {
    delete widget;
    return FALSE;
  }
  widget->setFocusPolicy(Qt::NoFocus);
  // The filter is a child of the widget and is deleted with it. Its function captures this, so the
  // window must not outlive the button; the destructor sees to that by destroying the window.
  widget->installEventFilter(new TipFilter(
      [this](POINT p) {
        const bool in = p.x >= buttonRect_.left && p.x < buttonRect_.right && p.y >= buttonRect_.top && p.y < buttonRect_.bottom;
        return in ? GetToolTipText() : QString();
      },
      widget));
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  if (buttonRect_.right <= buttonRect_.left || buttonRect_.bottom <= buttonRect_.top)
    pwmessages::GetClientRect(m_hWnd, &buttonRect_);
  return TRUE;
}

BOOL CTabButton::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CTabButton::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
}

QWidget* CTabButton::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

void CTabButton::Redraw() {
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(m_hWnd);
}

void CTabButton::Invalidate() {
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CTabButton::ShowActive(COLORREF colour) {
  (void)colour;
  active_ = 1;
  activeColor_ = kActiveCream;
  Invalidate();
}

void CTabButton::ShowInactive() {
  active_ = 0;
  Invalidate();
}

// The right and bottom margins stay at 3 while the left and top inset depends on active_. For a
// button of 20 by 20, active gives 1, 1, 17, 17 and inactive gives 2, 2, 17, 17.
void CTabButton::GetContentRect(RECT* out) const {
  if (!out) return;
  const int inset = active_ ? 1 : 2;
  *out = RECT{buttonRect_.left + inset, buttonRect_.top + inset, buttonRect_.right - 3, buttonRect_.bottom - 3};
}

QString CTabButton::GetToolTipText() const {
  // The kinds' tips have consecutive ids: kind 3 loads 4195 + 3 = 4198.
  const auto text = pwresources::LoadStringResource(active_ ? kKindTipBase + kind_ : kInactiveTipId);
  if (!text) return {};
  // A string without a line break is returned whole.
  const qsizetype brk = text->indexOf(u'\n');
  return brk < 0 ? *text : text->mid(brk + 1);
}

void CTabButton::OnEraseBkgnd(HDC dc) {
  pwpalette::FillSolidRect(dc, buttonRect_, pwscreen::GetSysColor(COLOR_BTNFACE));
  RECT content{};
  GetContentRect(&content);
  pwpalette::Draw3dRect(dc, content, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT), pwscreen::GetSysColor(COLOR_BTNSHADOW));
  if (active_)
    pwpalette::FillSolidRect(dc, RECT{content.left + 1, content.top + 1, content.right - 1, content.bottom - 1},
                             activeColor_);
}

void CTabButton::OnPaint(HDC dc) {
  if (!active_) return;
  RECT r{};
  GetContentRect(&r);
  // Worked through for an active 20 by 20 button: the content is 1, 1, 17, 17, so dx and dy are 4
  // and the mark's box is 5, 5, 13, 11. The left kind narrows it to 6..11, the centre kind to
  // 5..12 with its stem at 5 + 7 / 2 = 8.
  const int dx = (r.right - r.left) / 4, dy = (r.bottom - r.top) / 4;
  r = RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy - 2};
  if (kind_ == kTabKindLeft || kind_ == kTabKindRight) {
    r.left += 1;
    r.right -= 2;
  } else {
    r.right -= 1;
  }
  if (kind_ == kTabKindNone) return;
  HPEN pen = CreatePen(PS_SOLID, 2, PALETTERGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const int middle = r.left + (r.right - r.left) / 2;
  const auto stroke = [dc, &r](int x) {
    MoveToEx(dc, x, r.bottom, nullptr);
    LineTo(dc, x, r.top);
  };
  switch (kind_) {
    case kTabKindLeft: stroke(r.left); break;
    case kTabKindCentre: stroke(middle); break;
    case kTabKindRight: stroke(r.right); break;
    case kTabKindDecimal:
      MoveToEx(dc, r.right, r.bottom - 3, nullptr);
      LineTo(dc, r.right, r.bottom - 4);
      stroke(middle);
      break;
    default: break;
  }
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left - 1, r.bottom);
  // The old pen goes back first, because GDI must not delete a pen that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

LRESULT CTabButton::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (HDC dc = HDC(wParam)) OnEraseBkgnd(dc);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) {
        // fErase is set when the background is still to be erased, so the mark is not drawn over
        // old pixels.
        if (ps.fErase) OnEraseBkgnd(dc);
        OnPaint(dc);
      }
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_RBUTTONDBLCLK:
      PlaySoundResource(kWaveResource);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (active_) {
        // Steps 0, 1, 2, 3, 4 and back to 0. A double click counts as a step too, so two quick
        // clicks on kind 3 reach 4 and then 0.
        kind_ = kind_ >= kTabKindNone ? kTabKindLeft : kind_ + 1;
        Invalidate();
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}
