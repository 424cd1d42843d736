/*
 * Pairs a Qt widget with a headless native window and keeps the two alive together.
 * CreateBarWindow makes the window and routes its messages into WindowProc, which answers the
 * frame's layout request, hands commands to the owner and reacts to destruction. Either half can
 * go first: DestroyWindow takes both down from the bar's side, while WM_NCDESTROY does it when the
 * window is destroyed from outside. Place, visibility and floating are read from the widget, and
 * the docked side from dockBarId_.
 */
#include "platform/mfc/control_bar.h"

#include <algorithm>

#include <QMainWindow>
#include <QVariant>
#include <QWidget>

#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/frame_wnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

UINT DockBarIdOfAlign(DWORD align) {
  if (align & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (align & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (align & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (align & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

DWORD AlignOfDockBarId(UINT dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

namespace {
// A dynamic property on the widget, so the flags vanish with it and a bar created again starts
// from 0.
constexpr char kStateFlagsProperty[] = "pwBarStateFlags";
}  // namespace

UINT GetBarStateFlags(const CControlBar* bar) {
  QWidget* widget = bar ? bar->GetWidget() : nullptr;
  return widget ? widget->property(kStateFlagsProperty).toUInt() : 0;
}

void SetBarStateFlags(CControlBar* bar, UINT flags) {
  if (QWidget* widget = bar ? bar->GetWidget() : nullptr) widget->setProperty(kStateFlagsProperty, flags);
}

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  // DestroyWindow leaves m_pDockSite set, so the frame that was handed this pointer by
  // AddControlBar can still be told to drop it.
  CControlBar::DestroyWindow();
  if (m_pDockSite) m_pDockSite->ForgetControlBar(this);
}

BOOL CControlBar::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd) && widget_; }

QWidget* CControlBar::ParentWidgetOf(CWnd* parent) {
  if (!parent) return nullptr;
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame->GetMainWindow();
  if (auto* bar = dynamic_cast<CControlBar*>(parent)) return bar->GetWidget();
  return pwmessages::WindowWidget(parent->m_hWnd);
}

// Takes ownership of widget: each failure after the null check deletes it, so the caller must not
// touch it once FALSE comes back.
BOOL CControlBar::CreateBarWindow(QWidget* widget, CWnd* parent, DWORD style, UINT id,
                                  const QString& className) {
  if (!widget) return FALSE;
  if (IsWindow()) {
    delete widget;
    return FALSE;
  }
  widget_ = widget;
  widget->setObjectName(QStringLiteral("Bar%1").arg(id));
  m_pParent = parent;
  m_nID = id;
  const DWORD old = m_dwStyle;
  // The style word is split in two. With 0x50002010, the bar keeps 0x2010 (align top, tooltips)
  // and the native window gets 0x50000000.
  m_dwStyle = style & CBRS_ALL;
  pwmessages::WindowSpec spec;
  spec.className = className;
  spec.style = (style & ~CBRS_ALL) | WS_CHILD;
  spec.parent = parent ? parent->m_hWnd : 0;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // A message that arrives before CreateNativeWindow returns finds m_hWnd still 0; the first one
    // supplies the handle WindowProc works with.
    if (!m_hWnd) m_hWnd = hwnd;
    if (hwnd != m_hWnd) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    return WindowProc(message, wParam, lParam);
  };
  // A stale handle from an earlier window would fail the comparison in the procedure and send the
  // new window's messages to the default handling.
  m_hWnd = 0;
  const HWND hwnd = pwmessages::CreateNativeWindow(spec);
  if (!hwnd) {
    delete widget_.data();
    widget_ = nullptr;
    m_hWnd = 0;
    return FALSE;
  }
  m_hWnd = hwnd;
  // A bar made in a frame belongs to it, as the class library's bars do.
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
    m_pDockSite = frame;
    frame->AddControlBar(this);
  }
  // Called last, and even when the style is unchanged, so that an override finds the widget, the
  // window and the dock site in place.
  OnBarStyleChange(old, m_dwStyle);
  return TRUE;
}

void CControlBar::SetBarStyle(DWORD style) {
  const DWORD old = m_dwStyle;
  m_dwStyle = style & CBRS_ALL;
  if (old != m_dwStyle) OnBarStyleChange(old, m_dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::EnableDocking(DWORD align) { m_dwDockStyle = align & CBRS_ALIGN_ANY; }

UINT CControlBar::GetDockBarId() const { return IsFloating() ? 0 : dockBarId_; }

// A widget without a parent is also a top-level window to Qt, so a bar not yet placed anywhere
// counts as floating.
BOOL CControlBar::IsFloating() const { return widget_ && widget_->isWindow(); }

// isHidden tells only about the bar itself; isVisible would be false while the frame is not on
// screen, and OnSizeParent would then skip the bar.
BOOL CControlBar::IsWindowVisible() const { return widget_ && !widget_->isHidden(); }

BOOL CControlBar::IsHorzDocked() const {
  const UINT id = GetDockBarId();
  if (id) return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
  return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

void CControlBar::SetWindowText(const QString& text) {
  if (widget_) widget_->setWindowTitle(text);
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, text);
}

QString CControlBar::GetWindowText() const {
  return widget_ ? widget_->windowTitle() : QString();
}

void CControlBar::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!widget_) return;
  const QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
  *rect = RECT{origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height()};
}

void CControlBar::GetClientRectInFrame(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!widget_) return;
  QPoint origin(0, 0);
  if (m_pDockSite && m_pDockSite->GetMainWindow() && !widget_->isWindow()) {
    // ClientOrigin is subtracted because mapTo counts from the main window's corner. A floating
    // bar skips both branches and reports its size at (0, 0).
    origin = widget_->mapTo(m_pDockSite->GetMainWindow(), QPoint(0, 0)) - m_pDockSite->ClientOrigin();
  } else if (QWidget* parent = widget_->parentWidget(); parent && !widget_->isWindow()) {
    origin = widget_->mapTo(parent->window(), QPoint(0, 0));
  }
  *rect = RECT{origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height()};
}

CWnd* CControlBar::GetOwner() const { return m_pOwner ? m_pOwner : m_pParent; }

void CControlBar::SetOwner(CWnd* owner) {
  m_pOwner = owner;
  RefreshCommandTarget();
}

void CControlBar::RefreshCommandTarget() {
  if (!updatesThroughOwner_ || !widget_) return;
  // Registering replaces an earlier entry of the same widget, so this may be called after each
  // change of owner or parent.
  if (CWnd* target = GetOwner()) pwmfc::RegisterCommandBar(widget_, target);
  else pwmfc::UnregisterCommandBar(widget_);
}

CWnd* CControlBar::SetParent(CWnd* parent) {
  CWnd* previous = m_pParent;
  m_pParent = parent;
  if (widget_) {
    QWidget* to = ParentWidgetOf(parent);
    if (to && widget_->parentWidget() != to) {
      const bool visible = !widget_->isHidden();
      // setParent hides the widget, hence the saved visibility. Dropping Qt::Window makes a
      // floating bar a child again.
      widget_->setParent(to, widget_->windowFlags() & ~Qt::Window);
      widget_->setVisible(visible);
    }
  }
  RefreshCommandTarget();
  return previous;
}

BOOL CControlBar::DestroyWindow() {
  const bool had = IsWindow();
  // Unregistering needs the widget, so it comes first. Destroying the window can run WM_NCDESTROY,
  // which already deletes the widget; that is why widget_ is tested again below.
  if (widget_) pwmfc::UnregisterCommandBar(widget_);
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  if (widget_) delete widget_.data();
  widget_ = nullptr;
  dockBarId_ = 0;
  updatesThroughOwner_ = false;
  return had ? TRUE : FALSE;
}

void CControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* params) {
  if (!params || !widget_ || !IsWindowVisible() || IsFloating()) return;
  RECT r;
  GetClientRectInFrame(&r);
  RECT& free = params->rect;
  // The dock bar the bar sits in decides; the alignment in its style counts only for a bar that
  // was not docked.
  DWORD side = AlignOfDockBarId(dockBarId_);
  if (!side) side = AlignOfDockBarId(DockBarIdOfAlign(m_dwStyle));
  // Taking up to the bar's far edge: bars side by side in one row take their row once.
  switch (side) {
    case CBRS_ALIGN_TOP:
      // With free.top at 0, a bar ending at 30 takes 30, a second one ending at 30 takes nothing,
      // and one ending at 56 takes 26 more. The min keeps the free rectangle from turning inside
      // out.
      if (r.bottom > free.top) {
        params->sizeTotal.cy += std::min(r.bottom, free.bottom) - free.top;
        free.top = std::min(r.bottom, free.bottom);
      }
      break;
    case CBRS_ALIGN_BOTTOM:
      if (r.top < free.bottom) {
        params->sizeTotal.cy += free.bottom - std::max(r.top, free.top);
        free.bottom = std::max(r.top, free.top);
      }
      break;
    case CBRS_ALIGN_LEFT:
      if (r.right > free.left) {
        params->sizeTotal.cx += std::min(r.right, free.right) - free.left;
        free.left = std::min(r.right, free.right);
      }
      break;
    case CBRS_ALIGN_RIGHT:
      if (r.left < free.right) {
        params->sizeTotal.cx += free.right - std::max(r.left, free.left);
        free.right = std::max(r.left, free.left);
      }
      break;
    default:
      break;
  }
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZEPARENT:
      OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
      return 0;
    case WM_COMMAND:
      if (CWnd* owner = GetOwner()) return owner->OnCommand(wParam, lParam);
      return 0;
    case WM_NCDESTROY: {
      // The frame's window went first: the bar's widget goes with its window.
      const HWND hwnd = m_hWnd;
      // Cleared before the widget goes, so IsWindow is already false during its deletion; the
      // saved handle still serves the default handling.
      m_hWnd = 0;
      if (widget_) {
        pwmfc::UnregisterCommandBar(widget_);
        delete widget_.data();
        widget_ = nullptr;
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

void CControlBar::PlaceInFrame(QMainWindow*, UINT, const RECT*) {}
void CControlBar::FloatInFrame(QMainWindow*, POINT, DWORD) {}
void CControlBar::RemoveFromFrame(QMainWindow*) {}
