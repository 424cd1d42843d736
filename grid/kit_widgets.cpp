/*
 * Implements the windows that make up a grid control: cell area, headings, corner button, tab
 * strip, scroll bars and cell editor. CUGWnd::CreateWnd makes a Qt widget when the parent has one
 * and a native window otherwise, and in both cases messages arrive in the virtual WindowProc. Qt
 * key events are first turned into key and character messages, or go through the editor's own
 * hooks. The windows read scroll position, sizes and current cell from the CUGGridInfo that GI()
 * returns, and report user actions to m_ctrl, which moves and redraws. Such calls can end an edit
 * or destroy a window, so handlers read GI() again afterwards, and widgets are detached from their
 * owners before they go.
 */
#include "grid/kit_widgets.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "grid/kit_cell.h"
#include "grid/kit_control.h"
#include "grid/kit_grid_info.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/input/qt_input.h"
#include "platform/messages/timers.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"

namespace {

// The result uses the same MK_ bits as the wParam of a mouse message, so key and mouse handlers
// can both store it in m_moveFlags.
UINT ModifierFlags(Qt::KeyboardModifiers mods) {
  UINT flags = 0;
  if (mods & Qt::ShiftModifier) flags |= UINT(MK_SHIFT);
  if (mods & Qt::ControlModifier) flags |= UINT(MK_CONTROL);
  return flags;
}

// Tab and Shift+Tab are keys of the grid, not focus moves between widgets.
bool TakeTabKey(QWidget* widget, QEvent* event, void (*press)(QWidget*, QKeyEvent*)) {
  // Called from event(), because QWidget::event uses Tab to move the focus before keyPressEvent
  // would see it.
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, so both have to be tested.
  if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  press(widget, k);
  return true;
}

// Keys handled now by a kit widget. A key's handling may let the event loop run (the key state
// polls do), and the keys typed meanwhile must not be handled inside it, before it is done: they
// wait and are delivered after it through the window, to the widget that has the focus then (the
// editor a key opened, or the cells an Enter went back to), in the order they were typed.
int gKeysInHand = 0;

bool DeferWhileKeyInHand(QWidget* widget, QEvent* event) {
  const QEvent::Type type = event->type();
  if (gKeysInHand == 0 ||
      (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
    return false;
  // The override is answered for the press, which waits: no shortcut acts inside the key before.
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  // Posting to the top-level QWindow lets Qt choose the focus widget at delivery time. The widget
  // itself is the target only when there is no window handle yet.
  QWindow* window = widget->window()->windowHandle();
  // The event belongs to the caller and ends with this call, so a clone is queued; postEvent takes
  // ownership of it.
  QCoreApplication::postEvent(window ? static_cast<QObject*>(window) : widget, event->clone());
  // An event left unaccepted would go on to the parent widget and be handled there as well as
  // later from the queue.
  event->accept();
  return true;
}

// Counts instead of setting a flag, so that nested handlers work. The destructor lowers the count
// on every way out of a key handler, and touches no widget, which matters when the key has deleted
// the widget that was handling it.
struct KeyInHand {
  KeyInHand() { ++gKeysInHand; }
  ~KeyInHand() { --gKeysInHand; }
  KeyInHand(const KeyInHand&) = delete;
  KeyInHand& operator=(const KeyInHand&) = delete;
};

// The widget of a kit window: keys go to the window at once, with the modifiers the key event
// carried, so that a key's Shift and Ctrl are those of its own press.
class KitWidget : public pwmessages::NativeWindowWidget {
 public:
  KitWidget(const pwmessages::WindowSpec& spec, CUGWnd* owner)
      : NativeWindowWidget(spec), owner_(owner) {}
  // With no owner, key presses and composed text are dropped, and shortcuts are no longer claimed.
  void Detach() { owner_ = nullptr; }

 protected:
  bool event(QEvent* event) override {
    // This test comes before the Tab one, since a Tab typed while another key is in hand has to
    // wait its turn too.
    if (DeferWhileKeyInHand(this, event)) return true;
    if (TakeTabKey(this, event, [](QWidget* w, QKeyEvent* k) { static_cast<KitWidget*>(w)->keyPressEvent(k); }))
      return true;
    // Qt asks with ShortcutOverride before it fires a shortcut. Accepting makes the key arrive as
    // an ordinary press, so the owner gets the keys it claims even when a menu uses them.
    if (event->type() == QEvent::ShortcutOverride && owner_) {
      auto* k = static_cast<QKeyEvent*>(event);
      const int vk = pwinput::VirtualKeyFromQt(*k);
      if (vk && owner_->TakesShortcutKey(UINT(vk), ModifierFlags(k->modifiers()))) {
        event->accept();
        return true;
      }
    }
    return NativeWindowWidget::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!owner_ || !Hwnd()) return;
    const KeyInHand inHand;
    // The handle is copied because the messages sent below may destroy the window, and the copy is
    // what IsWindow is asked about.
    const HWND hwnd = Hwnd();
    const int vk = pwinput::VirtualKeyFromQt(*event);
    CUGWnd* owner = owner_;
    owner->m_keyFlags = ModifierFlags(event->modifiers());
    owner->m_keyFlagsKnown = true;
    // The low word of lParam is the repeat count: one press for each message.
    const LPARAM repeat = 1;
    // Alt, a key held with it and F10 are the menu's (system keys): the cells never see them, so
    // that the Alt that opens a menu leaves the selection and types nothing into a cell.
    const bool system = vk == VK_MENU || vk == VK_F1 + 9 || event->modifiers().testFlag(Qt::AltModifier);
    if (vk) pwmessages::SendMessage(hwnd, system ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), repeat);
    // The key message may have closed the window or detached the owner; the characters are sent
    // only if both are still there.
    if (owner_ && pwmessages::IsWindow(hwnd)) {
      for (QChar c : event->text()) {
        // Other control characters, such as U+0003 or U+0008, pass none of the tests below, so
        // those keys reach the window only as key messages.
        const char16_t u = c.unicode();
        // Printing characters, and Tab, Enter and Escape as the key's translation gives them.
        if ((u >= 0x20 && u != 0x7F) || u == 0x09 || u == 0x0D || u == 0x1B)
          pwmessages::SendMessage(hwnd, system ? WM_SYSCHAR : WM_CHAR, WPARAM(u), repeat);
      }
    }
    // From here on KeyFlags() polls the keyboard again, which is what mouse and timer handling
    // need.
    if (owner_) owner_->m_keyFlagsKnown = false;
  }
  // Composed text starts an edit and goes to the editor.
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!owner_ || !Hwnd()) return;
    // Sent first so that the control can open its editor; the composition event itself can only be
    // forwarded once an edit is in progress.
    pwmessages::SendMessage(Hwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    // owner_ is read again, since the message may have detached this widget.
    CUGCtrl* ctrl = owner_ ? owner_->m_ctrl : nullptr;
    if (ctrl && ctrl->m_editInProgress && ctrl->GetEditClass())
      if (QLineEdit* line = ctrl->GetEditClass()->GetLineEdit())
        QCoreApplication::sendEvent(line, event);
  }

 private:
  CUGWnd* owner_;
};

// The edit field of the editor: its keys, characters and focus changes go through the editor
// first.
class KitLineEdit : public QLineEdit {
 public:
  KitLineEdit(QWidget* parent, CUGEdit* owner) : QLineEdit(parent), owner_(owner) {
    setFrame(false);
  }
  void Detach() { owner_ = nullptr; }

 protected:
  bool event(QEvent* event) override {
    if (owner_ && DeferWhileKeyInHand(this, event)) return true;
    if (TakeTabKey(this, event, [](QWidget* w, QKeyEvent* k) { static_cast<KitLineEdit*>(w)->keyPressEvent(k); }))
      return true;
    return QLineEdit::event(event);
  }
  // A key passes up to four stages: the owner's OnKeyDown, then OnCharBefore, then QLineEdit's own
  // editing, then OnCharAfter. The first two can stop it. Without an owner the field behaves as a
  // plain QLineEdit.
  void keyPressEvent(QKeyEvent* event) override {
    if (!owner_) return QLineEdit::keyPressEvent(event);
    const KeyInHand inHand;
    // Ending the edit from inside a key may delete this field, so self is tested after each call
    // to the owner before a member is touched.
    QPointer<KitLineEdit> self(this);
    CUGEdit* owner = owner_;
    owner->m_keyFlags = ModifierFlags(event->modifiers());
    owner->m_keyFlagsKnown = true;
    const int vk = pwinput::VirtualKeyFromQt(*event);
    bool handled = vk && owner->OnKeyDown(UINT(vk), owner->m_keyFlags);
    if (!self) return;
    if (!handled) {
      const QString text = event->text();
      // Only text of exactly one UTF-16 unit is offered as a character. An arrow key (no text) or
      // a surrogate pair (two units) gives 0 and goes straight to QLineEdit.
      UINT key = text.size() == 1 ? text[0].unicode() : 0;
      if (key && !owner->OnCharBefore(&key)) handled = true;
      if (!self) return;
      if (!handled) {
        QLineEdit::keyPressEvent(event);
        if (key && key >= 0x20) owner->OnCharAfter(key);
      }
    }
    if (self && owner_) owner_->m_keyFlagsKnown = false;
  }
  void focusInEvent(QFocusEvent* event) override {
    // The base class runs first so that its own focus handling cannot undo the selection or cursor
    // that OnSetFocus sets.
    QLineEdit::focusInEvent(event);
    if (owner_) owner_->OnSetFocus();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // This can finish the edit, so it comes after QLineEdit has done its part.
    if (owner_) owner_->OnKillFocus();
  }

 private:
  CUGEdit* owner_;
};

// Turns the actions of a Qt scroll bar into the SB_ codes of a Windows one and hands them to
// CUGScroll::Scrolled.
class KitScrollBar : public QScrollBar {
 public:
  KitScrollBar(Qt::Orientation orientation, QWidget* parent, CUGScroll* owner)
      : QScrollBar(orientation, parent), owner_(owner) {
    // actionTriggered comes when sliderPosition() already holds the new position but value() does
    // not yet, so the position is the one to read.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      if (!owner_) return;
      switch (action) {
        case SliderSingleStepAdd: owner_->Scrolled(SB_LINEDOWN, sliderPosition()); break;
        case SliderSingleStepSub: owner_->Scrolled(SB_LINEUP, sliderPosition()); break;
        case SliderPageStepAdd: owner_->Scrolled(SB_PAGEDOWN, sliderPosition()); break;
        case SliderPageStepSub: owner_->Scrolled(SB_PAGEUP, sliderPosition()); break;
        case SliderMove: owner_->Scrolled(SB_THUMBTRACK, sliderPosition()); break;
        // Jumps to the minimum or maximum, among others, are not passed on.
        default: break;
      }
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      if (owner_) owner_->Scrolled(SB_ENDSCROLL, sliderPosition());
    });
  }
  void Detach() { owner_ = nullptr; }
  // Null once detached; the queued update in CUGScroll::Scrolled tests this before using it.
  CUGScroll* Owner() const { return owner_; }

 private:
  CUGScroll* owner_;
};

// The kit's own edit fields and scroll bars of a window's widget forget their owners. The classes
// carry no meta-object of their own, so findChildren would match every edit and bar: each child
// is told apart by its C++ type.
void DetachChildren(QWidget* w) {
  for (QLineEdit* line : w->findChildren<QLineEdit*>())
    if (auto* own = dynamic_cast<KitLineEdit*>(line)) own->Detach();
  for (QScrollBar* bar : w->findChildren<QScrollBar*>())
    if (auto* own = dynamic_cast<KitScrollBar*>(bar)) own->Detach();
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  // Empty and reversed rectangles draw nothing, so callers can compute a leftover area without
  // checking whether there is one.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The visible columns of the view in order, with their left edges: the locked ones, then from the
// left column on while they start inside width.
template <typename Fn>
void ForVisibleCols(const CUGGridInfo* gi, int width, Fn fn) {
  // With 1 locked column, m_leftCol 3, all columns 100 wide and width 250, fn gets (0, 0), (3,
  // 100) and (4, 200); then x is 300 and the walk stops. The last column may reach past width.
  int x = 0;
  for (int c = 0; c < gi->m_numLockCols && c < gi->m_numberCols && x < width; ++c) {
    fn(c, x);
    x += gi->ColWidth(c);
  }
  // Starting no lower than m_numLockCols keeps a locked column from being visited twice when
  // m_leftCol lies among them.
  for (int c = std::max(gi->m_leftCol, gi->m_numLockCols); c < gi->m_numberCols && x < width; ++c) {
    fn(c, x);
    x += gi->ColWidth(c);
  }
}

// The same walk for rows, with their top edges. Painting of cells, painting of headings and the
// search for sizing edges share these two walks, which keeps headings lined up with the cells.
template <typename Fn>
void ForVisibleRows(const CUGGridInfo* gi, int height, Fn fn) {
  int y = 0;
  for (int32_t r = 0; r < gi->m_numLockRows && r < gi->m_numberRows && y < height; ++r) {
    fn(r, y);
    y += gi->RowHeight(r);
  }
  for (int32_t r = std::max(gi->m_topRow, gi->m_numLockRows); r < gi->m_numberRows && y < height;
       ++r) {
    fn(r, y);
    y += gi->RowHeight(r);
  }
}

bool Intersects(const RECT& a, const RECT& b) {
  // Right and bottom are exclusive: a rectangle ending at 10 and one starting at 10 do not
  // intersect.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Paints one cell through its cell type.
void DrawKitCell(CUGCtrl* ctrl, HDC dc, RECT rect, int col, int32_t row, CUGCell* cell,
                 int selected, int current) {
  // Callers reuse one cell object for a whole paint, so what the previous cell left in it has to
  // go first.
  cell->ClearAll();
  if (ctrl->GetCell(col, row, cell) != UG_SUCCESS) return;
  CUGCellType* type = ctrl->GetCellType(cell->GetCellType());
  // A cell whose type is not known to the control is drawn by type 0.
  if (!type) type = ctrl->GetCellType(0);
  if (type) type->OnDraw(dc, &rect, col, row, cell, selected, current);
}

}  // namespace

// ---- CUGWnd

CUGWnd::~CUGWnd() { DestroyWnd(); }

// Fails when a window already exists; after WM_NCDESTROY the same object can create another. The
// window procedure captures this, so the object must stay at its address for as long as the window
// lives.
BOOL CUGWnd::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (m_hWnd) return FALSE;
  m_id = id;
  pwmessages::WindowSpec spec;
  spec.style = style;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = std::max<LONG>(0, rect.right - rect.left);
  spec.height = std::max<LONG>(0, rect.bottom - rect.top);
  spec.parent = parent;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Messages can come while the window is still being created, before the assignment at the end;
    // handlers need the handle by then. It also restores the handle for messages that come after
    // DestroyWnd has cleared it.
    if (!m_hWnd) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  HWND hwnd = 0;
  // Only the widget branch gives keys, composed text and child widgets a Qt path; otherwise
  // GetWidget() has nothing to return and callers use the window functions.
  if (pwmessages::WindowWidget(parent)) {
    auto* widget = new KitWidget(spec, this);
    hwnd = widget->Hwnd();
    if (!hwnd) {
      delete widget;
    } else {
      widget->setFocusPolicy(TakesFocus() ? Qt::StrongFocus : Qt::NoFocus);
      // Qt sends input method events only to widgets with this attribute.
      if (TakesFocus()) widget->setAttribute(Qt::WA_InputMethodEnabled);
    }
  } else {
    hwnd = pwmessages::CreateNativeWindow(spec);
  }
  m_hWnd = hwnd;
  return hwnd ? TRUE : FALSE;
}

// When ~CUGWnd calls this, the derived part of the object is already gone, so messages sent during
// destruction run CUGWnd::WindowProc and not an override.
void CUGWnd::DestroyWnd() {
  if (!m_hWnd) return;
  const HWND hwnd = m_hWnd;
  // Cleared before anything else, so that a nested call returns at once.
  m_hWnd = 0;
  if (auto* w = dynamic_cast<KitWidget*>(pwmessages::WindowWidget(hwnd))) {
    // Detached before hiding: hiding takes the focus from the edit field, and its focusOutEvent
    // would otherwise try to finish an edit in a window that is going away.
    w->Detach();
    DetachChildren(w);
    w->hide();
  }
  if (pwmessages::IsWindow(hwnd)) pwmessages::DestroyWindow(hwnd);
}

QWidget* CUGWnd::GetWidget() const { return m_hWnd ? pwmessages::WindowWidget(m_hWnd) : nullptr; }

// Looks the info up through the control on each call, so a control that has switched its m_GI is
// followed at once. The window's own m_GI counts only without a control.
CUGGridInfo* CUGWnd::GI() const { return m_ctrl ? m_ctrl->m_GI : m_GI; }

// While a key is being handled the answer is that of the key event itself, even if Shift or Ctrl
// has been released since. Otherwise the keyboard is polled, where bit 0x8000 means the key is
// down.
UINT CUGWnd::KeyFlags() const {
  if (m_keyFlagsKnown) return m_keyFlags;
  UINT flags = 0;
  if (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) flags |= UINT(MK_SHIFT);
  if (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) flags |= UINT(MK_CONTROL);
  return flags;
}

void CUGWnd::MoveWindow(const RECT& rect) {
  if (!m_hWnd) return;
  // A reversed rectangle becomes an empty one.
  const int w = std::max<int>(0, rect.right - rect.left);
  const int h = std::max<int>(0, rect.bottom - rect.top);
  if (QWidget* widget = GetWidget()) {
    widget->setGeometry(rect.left, rect.top, w, h);
  } else {
    pwmessages::MoveWindow(m_hWnd, rect.left, rect.top, w, h, true);
  }
}

void CUGWnd::Invalidate(const RECT* rect) {
  if (!m_hWnd || !pwmessages::IsWindow(m_hWnd)) return;
  // Both sides are told: the window's update region here and the Qt widget, if any, below. A null
  // rect means the whole window.
  pwmessages::InvalidateRect(m_hWnd, rect, true);
  if (QWidget* w = GetWidget()) {
    if (rect) w->update(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    else w->update();
  }
}

void CUGWnd::PaintTo(HDC dc, const RECT& clip) { OnPaint(dc, clip); }

void CUGWnd::OnPaint(HDC, const RECT&) {}

// The overrides handle their own messages and pass the rest here, so painting and destruction work
// the same for all kit windows.
LRESULT CUGWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    const HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
    if (dc) OnPaint(dc, ps.rcPaint);
    // Runs even when BeginPaint gave no dc, so that the two calls stay paired.
    pwmessages::EndPaint(m_hWnd, &ps);
    return 0;
  }
  // A nonzero answer says the background is done, so nothing is filled before OnPaint covers the
  // area.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_DESTROY) {
    // The widget goes later: from now on its events reach nothing of ours.
    if (auto* w = dynamic_cast<KitWidget*>(pwmessages::WindowWidget(m_hWnd))) {
      w->Detach();
      DetachChildren(w);
      }
  }
  if (message == WM_NCDESTROY) {
    // Default processing still needs the handle, so it is kept in a local before the member is
    // cleared.
    const HWND hwnd = m_hWnd;
    m_hWnd = 0;
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// ---- CUGGrid

LRESULT CUGGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Each half is read as a signed 16-bit number: 0xFFF6 is -10. Points left of or above the window
  // occur in a drag, and DragPass tests for values below zero.
  const POINT point{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
  switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), point); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); return 0;
    // The low word of lParam is the repeat count, the high word the key's flags.
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)); return 0;
    case WM_CHAR: OnChar(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)); return 0;
    case WM_SETFOCUS: OnSetFocus(HWND(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(HWND(wParam)); return 0;
    case WM_TIMER: OnTimer(uintptr_t(wParam)); return 0;
    case WM_MOUSEWHEEL:  // its point is on the screen
      return OnMouseWheel(UINT(wParam & 0xFFFF), short(int16_t(wParam >> 16)), point);
    default: return CUGWnd::WindowProc(message, wParam, lParam);
  }
}

// Collects the visible rows once, then draws column by column, skipping cells outside the clip.
// The area past the cells is filled next, and the focus rectangle comes last so that it lies on
// top.
void CUGGrid::OnPaint(HDC dc, const RECT& clip) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  CUGCell cell;
  const int width = gi->m_gridWidth, height = gi->m_gridHeight;
  int right = 0, bottom = 0;
  std::vector<std::pair<int32_t, int>> rows;
  ForVisibleRows(gi, height, [&](int32_t r, int y) {
    rows.emplace_back(r, y);
    bottom = y + gi->RowHeight(r);
  });
  ForVisibleCols(gi, width, [&](int c, int x) {
    const int w = gi->ColWidth(c);
    // Set before the clip test, because the fill below needs the extent of all visible columns,
    // not just the repainted ones.
    right = x + w;
    if (x >= clip.right || x + w <= clip.left) return;
    for (const auto& [r, y] : rows) {
      const RECT rect{x, y, x + w, y + gi->RowHeight(r)};
      if (!Intersects(rect, clip)) continue;
      const int current = c == gi->m_currentCol && r == gi->m_currentRow;
      DrawKitCell(m_ctrl, dc, rect, c, r, &cell, m_ctrl->IsSelected(c, r), current);
    }
  });
  // What lies past the last column and row.
  const COLORREF back = pwscreen::GetSysColor(COLOR_APPWORKSPACE);
  // Two strips: beside the cells, then below them across the full width. With cells ending at 300
  // by 200 and a clip of 500 by 400, they are 300 to 500 across by 0 to 200 down, and 0 to 500 by
  // 200 to 400.
  FillSolid(dc, RECT{right, 0, std::max(right, int(clip.right)), bottom}, back);
  FillSolid(dc, RECT{0, bottom, std::max(right, int(clip.right)), std::max(bottom, int(clip.bottom))}, back);
  RECT focus{};
  if (m_ctrl->GetCellRect(gi->m_currentCol, gi->m_currentRow, &focus) == UG_SUCCESS)
    m_ctrl->OnDrawFocusRect(dc, &focus);
}

void CUGGrid::RedrawAfterMove() {
  if (m_ctrl) m_ctrl->RedrawAll();
}

// Makes the pressed cell current, then offers the click to its cell type and after that to the
// control, which learns through processed what the type answered. Ignored while an edit is in
// progress.
void CUGGrid::OnLButtonDown(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || m_ctrl->m_editInProgress) return;
  // Set before the hit test, so a press past the last cell can still turn into a drag.
  m_buttonDown = true;
  m_dragging = false;
  m_pressPoint = m_lastPoint = point;
  if (QWidget* w = GetWidget()) w->setFocus(Qt::MouseFocusReason);
  int col = 0;
  int32_t row = 0;
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != UG_SUCCESS) return;
  // Type and flags must be in place before GotoCell, so that they describe this move while it is
  // being made.
  gi->m_moveType = UG_MOVE_CLICK;
  gi->m_moveFlags = flags;
  m_ctrl->GotoCell(col, row);
  RECT rect{};
  m_ctrl->GetCellRect(col, row, &rect);
  CUGCell cell;
  BOOL processed = FALSE;
  if (m_ctrl->GetCell(col, row, &cell) == UG_SUCCESS)
    if (CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType()))
      processed = type->OnLClicked(col, row, 1, &rect, &point);
  m_ctrl->OnLClicked(col, row, 1, &rect, &point, processed);
  // Back to the resting value, so that later moves made by code do not count as clicks.
  if (CUGGridInfo* now = GI()) now->m_moveType = UG_MOVE_KEY;
}

void CUGGrid::OnLButtonUp(UINT, POINT point) {
  // The drag state is cleared and the timer stopped before any return, so a release ends the drag
  // even during an edit. A release without a press seen here is not reported.
  const bool wasDown = m_buttonDown;
  m_buttonDown = false;
  m_dragging = false;
  StopDragTimer();
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || !wasDown || m_ctrl->m_editInProgress) return;
  int col = 0;
  int32_t row = 0;
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != UG_SUCCESS) return;
  RECT rect{};
  m_ctrl->GetCellRect(col, row, &rect);
  m_ctrl->OnLClicked(col, row, 0, &rect, &point, FALSE);
}

// Does not set m_buttonDown, so the release that follows a double click is not reported as another
// click.
void CUGGrid::OnLButtonDblClk(UINT, POINT point) {
  if (!m_ctrl || m_ctrl->m_editInProgress) return;
  int col = 0;
  int32_t row = 0;
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != UG_SUCCESS) return;
  RECT rect{};
  m_ctrl->GetCellRect(col, row, &rect);
  CUGCell cell;
  BOOL processed = FALSE;
  if (m_ctrl->GetCell(col, row, &cell) == UG_SUCCESS)
    if (CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType()))
      processed = type->OnDClicked(col, row, &rect, &point);
  m_ctrl->OnDClicked(col, row, &rect, &point, processed);
}

void CUGGrid::OnMouseMove(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || m_ctrl->m_editInProgress) return;
  gi->m_moveType = UG_MOVE_DRAG;
  gi->m_moveFlags = flags;
  // Start as no cell, since the control is told of moves over empty space as well.
  int col = -1;
  int32_t row = -1;
  const bool over = m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == UG_SUCCESS;
  BOOL processed = FALSE;
  if (over) {
    CUGCell cell;
    if (m_ctrl->GetCell(col, row, &cell) == UG_SUCCESS)
      if (CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType()))
        processed = type->OnMouseMove(col, row, &point, flags);
  }
  m_ctrl->OnMouseMove(col, row, &point, flags, processed);
  // The button must be held and have been pressed in this window: a drag that began elsewhere and
  // enters the cells moves nothing.
  if (!(flags & MK_LBUTTON) || !m_buttonDown || !StartsDrag(point)) {
    if (CUGGridInfo* now = GI()) now->m_moveType = UG_MOVE_KEY;
    return;
  }
  // Kept for the timer, which repeats the pass while the mouse stands still.
  m_lastPoint = point;
  m_lastFlags = flags;
  m_dragging = true;
  DragPass(point);
  if (CUGGridInfo* now = GI()) now->m_moveType = UG_MOVE_KEY;
}

// A drag starts with the first move; no minimum distance is asked for.
bool CUGGrid::StartsDrag(POINT) { return true; }

int CUGGrid::BallisticIncrement(int distance) const {
  const CUGGridInfo* gi = GI();
  if (!gi || gi->m_ballisticMode <= 0) return 1;
  // Farther out scrolls faster: one more line for each row height beyond the first.
  const int step = std::max(1, gi->m_defRowHeight);
  // Growth is quadratic. With row height 20 and mode 1, a distance of 19 gives 1 line, 40 gives 1
  // + 2 * 2 = 5 and 60 gives 10; mode 2 at 40 gives 9. A mode of 0 or less stays at one line.
  const int n = distance / step;
  return 1 + n * n * gi->m_ballisticMode;
}

// One step of a drag, run for each mouse move and again on each timer tick. It moves to the cell
// under the point, or further out when the point has left the grid, and decides whether the timer
// goes on.
void CUGGrid::DragPass(POINT point) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  gi->m_moveType = UG_MOVE_DRAG;
  gi->m_moveFlags = m_lastFlags;
  int col = 0;
  int32_t row = 0;
  bool outside = false;
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == UG_SUCCESS) {
    m_ctrl->GotoCell(col, row);
    // Reaching m_bottomRow or m_rightCol also keeps the timer running, so the view can go on
    // moving before the mouse leaves the window.
    outside = row == gi->m_bottomRow || col == gi->m_rightCol;
  } else {
    outside = true;
  }
  if (point.y >= gi->m_gridHeight) {
    // With m_gridHeight 400 and a point at y 440, the distance is 40; at row height 20 and mode 1
    // each pass goes 5 rows down.
    m_ctrl->GotoRow(gi->m_dragRow + BallisticIncrement(point.y - gi->m_gridHeight));
  } else if (point.y < 0) {
    m_ctrl->GotoRow(std::max<int32_t>(0, gi->m_dragRow - BallisticIncrement(-point.y)));
  }
  // Rows and columns are tested separately, so a point beyond a corner moves both. Columns go one
  // at a time, whatever the distance.
  if (point.x >= gi->m_gridWidth) {
    m_ctrl->GotoCol(gi->m_dragCol + 1);
  } else if (point.x < 0) {
    m_ctrl->GotoCol(std::max(0, gi->m_dragCol - 1));
  }
  if (outside) StartDragTimer();
  else StopDragTimer();
}

void CUGGrid::StartDragTimer() {
  // A running timer is left alone; restarting it at each mouse move would keep putting off its
  // next tick.
  if (m_timerRunning || !m_hWnd) return;
  const CUGGridInfo* gi = GI();
  const UINT delay = UINT(std::max(10, gi ? gi->m_ballisticDelay : 100));
  // If SetTimer fails, the flag stays false and the next pass tries again.
  m_timerRunning = pwmessages::SetTimer(m_hWnd, kDragTimer, delay, nullptr) != 0;
}

void CUGGrid::StopDragTimer() {
  if (!m_timerRunning) return;
  m_timerRunning = false;
  if (m_hWnd) pwmessages::KillTimer(m_hWnd, kDragTimer);
}

void CUGGrid::OnTimer(uintptr_t id) {
  if (id != kDragTimer) return;
  // A tick that arrives after the drag has ended stops the timer instead of moving.
  if (!m_buttonDown || !m_dragging) {
    StopDragTimer();
    return;
  }
  DragPass(m_lastPoint);
  if (CUGGridInfo* gi = GI()) gi->m_moveType = UG_MOVE_KEY;
}

// The key goes to the current cell's type, then to the control, then to the built-in moves below.
// The first two get a pointer to it, so they can replace it, or set it to 0 to prevent the
// built-in move; processed alone does not prevent it.
void CUGGrid::OnKeyDown(UINT key, UINT, UINT) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  gi->m_moveType = UG_MOVE_KEY;
  gi->m_moveFlags = KeyFlags();
  BOOL processed = FALSE;
  CUGCell cell;
  if (m_ctrl->GetCell(gi->m_currentCol, gi->m_currentRow, &cell) == UG_SUCCESS)
    if (CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType()))
      processed = type->OnKeyDown(gi->m_currentCol, gi->m_currentRow, &key);
  m_ctrl->OnKeyDown(&key, processed);
  // The notifications may have changed the control's info, and the moves must start from the
  // present one.
  gi = GI();
  if (!gi) return;
  const bool ctrl = KeyFlags() & MK_CONTROL;
  switch (key) {
    // Arrow moves count from m_dragCol and m_dragRow, the pair DragPass uses, not from the current
    // cell.
    case VK_LEFT: m_ctrl->GotoCol(std::max(0, gi->m_dragCol - 1)); break;
    case VK_RIGHT: m_ctrl->GotoCol(gi->m_dragCol + 1); break;
    case VK_UP: m_ctrl->GotoRow(std::max<int32_t>(0, gi->m_dragRow - 1)); break;
    case VK_DOWN: m_ctrl->GotoRow(gi->m_dragRow + 1); break;
    case VK_PRIOR: m_ctrl->MoveCurrentRow(UG_PAGEUP); break;
    case VK_NEXT: m_ctrl->MoveCurrentRow(UG_PAGEDOWN); break;
    // Home goes to the first column in the row; with Ctrl it goes to the top row too. End mirrors
    // it.
    case VK_HOME: m_ctrl->MoveCurrentCol(UG_LEFT); if (ctrl) m_ctrl->MoveCurrentRow(UG_TOP); break;
    case VK_END: m_ctrl->MoveCurrentCol(UG_RIGHT); if (ctrl) m_ctrl->MoveCurrentRow(UG_BOTTOM); break;
    default: break;
  }
}

void CUGGrid::OnChar(UINT key, UINT, UINT) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  BOOL processed = FALSE;
  CUGCell cell;
  if (m_ctrl->GetCell(gi->m_currentCol, gi->m_currentRow, &cell) == UG_SUCCESS)
    if (CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType()))
      processed = type->OnCharDown(gi->m_currentCol, gi->m_currentRow, &key);
  m_ctrl->OnCharDown(&key, processed);
}

void CUGGrid::OnSetFocus(HWND) {
  if (!m_ctrl) return;
  m_ctrl->OnSetFocus(1);
  // The whole area is repainted, since the focus change can alter how cells and focus rectangle
  // look.
  Invalidate();
}

void CUGGrid::OnKillFocus(HWND) {
  if (!m_ctrl) return;
  m_ctrl->OnKillFocus(1);
  Invalidate();
}

BOOL CUGGrid::OnMouseWheel(UINT, short delta, POINT) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return FALSE;
  // Three rows a notch.
  const int rows = -(delta * 3) / WHEEL_DELTA;
  if (rows) m_ctrl->SetTopRow(gi->m_topRow + rows);
  m_ctrl->RedrawAll();
  return TRUE;
}

// ---- headings, corner and tabs

namespace {

// One heading's side of the sizing: the edge under a position, the size of an index and how the
// control hears of a new one.
struct HeadingSizingOps {
  // Gives the index whose right or bottom edge lies near the position, or -1 for none.
  std::function<int32_t(int)> edgeAt;
  std::function<int(int32_t)> sizeOf;
  // Called with each proposed size before it is set; the control may change it through the
  // pointer.
  std::function<void(int32_t, int*)> sizing;
  // Called once, at the release, after the final size has been set.
  std::function<void(int32_t, int*)> sized;
  std::function<void(int32_t, int)> set;
  Qt::CursorShape cursor;
};

// Sends the message itself so that the cursor changes at once; HeadingSizingMessage answers it
// from the state just stored.
void ShowSizingCursor(HWND hwnd) {
  pwmessages::SendMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), LPARAM(1));  // over the client area
}

// The sizing's part of a mouse message at pos (across the edges); true when the message was the
// sizing's and goes no further.
bool HeadingSizingMessage(CUGHeadingSizing& s, CUGCtrl* ctrl, HWND hwnd, UINT message, WPARAM wParam, int pos,
                          const HeadingSizingOps& ops) {
  if (!ctrl) return false;
  switch (message) {
    case WM_MOUSEMOVE: {
      if (s.sizing) {
        // Measured from the press, not from the last move, so limits imposed by the control do not
        // add up. With a start size of 80 and a press at 200, a move to 230 gives 110 and a move
        // back to 210 gives 90.
        int size = s.startSize + pos - s.origin;
        ops.sizing(s.index, &size);
        // Redraws only when the size has really changed, for example not when the control holds it
        // at a limit.
        if (size != ops.sizeOf(s.index)) {
          ops.set(s.index, size);
          ctrl->RedrawAll();
        }
        return true;
      }
      // No edge is shown while the button is held, so a press on a heading dragged across an edge
      // keeps its cursor.
      const bool over = !(wParam & MK_LBUTTON) && ops.edgeAt(pos) >= 0;
      if (over != s.overEdge) {
        s.overEdge = over;
        ShowSizingCursor(hwnd);
      }
      return false;
    }
    case WM_LBUTTONDOWN: {
      const int32_t index = ops.edgeAt(pos);
      // Away from an edge the press is left to the heading, which reports it as a click. On an
      // edge it starts sizing and no click is reported.
      if (index < 0) return false;
      s.sizing = true;
      s.overEdge = true;
      s.index = index;
      s.origin = pos;
      s.startSize = ops.sizeOf(index);
      ShowSizingCursor(hwnd);
      return true;
    }
    case WM_LBUTTONUP: {
      if (!s.sizing) return false;
      // The final position is worked out once more, since the release may come at a point no move
      // reported. The order is sizing, set, sized, so the last call finds the new size in place.
      int size = s.startSize + pos - s.origin;
      ops.sizing(s.index, &size);
      ops.set(s.index, size);
      ops.sized(s.index, &size);
      s.sizing = false;
      s.index = -1;
      // Tested again after the change, because the edge has moved.
      s.overEdge = ops.edgeAt(pos) >= 0;
      ShowSizingCursor(hwnd);
      ctrl->RedrawAll();
      return true;
    }
    case WM_SETCURSOR:
      if (QWidget* w = pwmessages::WindowWidget(hwnd)) {
        if (s.overEdge || s.sizing) w->setCursor(ops.cursor);
        else w->unsetCursor();
      }
      // Answered here even away from an edge, so that default handling does not replace the cursor
      // just set.
      return true;
    default: return false;
  }
}

}  // namespace

int CUGTopHdg::SizingEdgeAt(int x) const {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return -1;
  int found = -1;
  ForVisibleCols(gi, gi->m_gridWidth, [&](int c, int left) {
    // The last match wins. If column 4 ends at 180 and column 5 has width 0, both edges lie at 180
    // and 5 is found, so a column closed to nothing can be pulled open again.
    if (std::abs(left + gi->ColWidth(c) - x) <= kHeadingSizingEdge) found = c;
  });
  return found;
}

LRESULT CUGTopHdg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The functions use m_ctrl without a test; HeadingSizingMessage returns before calling them when
  // there is no control.
  const HeadingSizingOps ops{
      [this](int x) { return int32_t(SizingEdgeAt(x)); },
      [this](int32_t c) { return GI() ? GI()->ColWidth(int(c)) : 0; },
      [this](int32_t c, int* w) { m_ctrl->OnColSizing(int(c), w); },
      [this](int32_t c, int* w) { m_ctrl->OnColSized(int(c), w); },
      [this](int32_t c, int w) { m_ctrl->SetColWidth(int(c), w); },
      Qt::SplitHCursor};
  if (HeadingSizingMessage(m_sizing, m_ctrl, m_hWnd, message, wParam, int16_t(lParam & 0xFFFF), ops)) {
    if (message == WM_SETCURSOR) return 1;
    return 0;
  }
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
    CUGGridInfo* gi = GI();
    POINT p{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
    int col = -1;
    // Only x matters: the heading and the cells both lay out columns from 0, so a point in the
    // cells' first pixel row finds the column.
    if (m_ctrl && gi && m_ctrl->GetCellFromPoint(p.x, 0, &col, nullptr) == UG_SUCCESS) {
      RECT r{};
      // The click's Shift and Ctrl, for the notification to read.
      const UINT saved = gi->m_moveFlags;
      gi->m_moveFlags = UINT(wParam);
      m_ctrl->OnTH_LClicked(col, -1, message == WM_LBUTTONDOWN, &r, &p, FALSE);
      if (CUGGridInfo* now = GI()) now->m_moveFlags = saved;
    }
    return 0;
  }
  return CUGWnd::WindowProc(message, wParam, lParam);
}

void CUGTopHdg::OnPaint(HDC dc, const RECT& clip) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  CUGCell cell;
  int right = 0;
  ForVisibleCols(gi, gi->m_gridWidth, [&](int c, int x) {
    const int w = gi->ColWidth(c);
    right = x + w;
    int y = gi->m_topHdgHeight;
    // Heading rows are numbered -1, -2 and so on, upwards from the cells. With m_topHdgHeight 50,
    // row -1 20 high and row -2 30 high, they lie at 30 to 50 and 0 to 30.
    for (int32_t r = -1; r >= -gi->m_numberTopHdgRows; --r) {
      const int h = gi->RowHeight(r);
      const RECT rect{x, y - h, x + w, y};
      y -= h;
      if (Intersects(rect, clip)) DrawKitCell(m_ctrl, dc, rect, c, r, &cell, FALSE, FALSE);
    }
  });
  FillSolid(dc, RECT{right, 0, std::max(right, int(clip.right)), gi->m_topHdgHeight},
            pwscreen::GetSysColor(COLOR_APPWORKSPACE));
}

// As for columns, but with bottom edges; here too the last row within reach wins.
int32_t CUGSideHdg::SizingEdgeAt(int y) const {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return -1;
  int32_t found = -1;
  ForVisibleRows(gi, gi->m_gridHeight, [&](int32_t r, int top) {
    if (std::abs(top + gi->RowHeight(r) - y) <= kHeadingSizingEdge) found = r;
  });
  return found;
}

LRESULT CUGSideHdg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HeadingSizingOps ops{
      [this](int y) { return SizingEdgeAt(y); },
      [this](int32_t r) { return GI() ? GI()->RowHeight(r) : 0; },
      [this](int32_t r, int* h) { m_ctrl->OnRowSizing(r, h); },
      [this](int32_t r, int* h) { m_ctrl->OnRowSized(r, h); },
      [this](int32_t r, int h) { m_ctrl->SetRowHeight(r, h); },
      Qt::SplitVCursor};
  // Sizing runs down the window, so the position is y, the high word of lParam.
  if (HeadingSizingMessage(m_sizing, m_ctrl, m_hWnd, message, wParam, int16_t((lParam >> 16) & 0xFFFF), ops)) {
    if (message == WM_SETCURSOR) return 1;
    return 0;
  }
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
    CUGGridInfo* gi = GI();
    POINT p{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
    int32_t row = -1;
    if (m_ctrl && gi && m_ctrl->GetCellFromPoint(0, p.y, nullptr, &row) == UG_SUCCESS) {
      RECT r{};
      // The click's flags replace the stored ones during the notification and are put back after
      // it, as in the top heading.
      const UINT saved = gi->m_moveFlags;
      gi->m_moveFlags = UINT(wParam);
      m_ctrl->OnSH_LClicked(-1, row, message == WM_LBUTTONDOWN, &r, &p, FALSE);
      if (CUGGridInfo* now = GI()) now->m_moveFlags = saved;
    }
    return 0;
  }
  return CUGWnd::WindowProc(message, wParam, lParam);
}

void CUGSideHdg::OnPaint(HDC dc, const RECT& clip) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  CUGCell cell;
  int bottom = 0;
  ForVisibleRows(gi, gi->m_gridHeight, [&](int32_t r, int y) {
    const int h = gi->RowHeight(r);
    // Set before the clip test, so that the fill below starts under the last visible row even when
    // that row is not repainted.
    bottom = y + h;
    if (y >= clip.bottom || y + h <= clip.top) return;
    int x = gi->m_sideHdgWidth;
    // Heading columns run from -1 outwards to the left. With m_sideHdgWidth 60, a column -1 of 40
    // lies at 20 to 60 and column -2 ends at 20.
    for (int c = -1; c >= -gi->m_numberSideHdgCols; --c) {
      const int w = gi->ColWidth(c);
      const RECT rect{x - w, y, x, y + h};
      x -= w;
      if (Intersects(rect, clip)) DrawKitCell(m_ctrl, dc, rect, c, r, &cell, FALSE, FALSE);
    }
  });
  FillSolid(dc, RECT{0, bottom, gi->m_sideHdgWidth, std::max(bottom, int(clip.bottom))},
            pwscreen::GetSysColor(COLOR_APPWORKSPACE));
}

LRESULT CUGCnrBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
    POINT p{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
    RECT r{};
    if (m_ctrl) m_ctrl->OnCB_LClicked(message == WM_LBUTTONDOWN, &r, &p, FALSE);
    return 0;
  }
  return CUGWnd::WindowProc(message, wParam, lParam);
}

void CUGCnrBtn::OnPaint(HDC dc, const RECT&) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  CUGCell cell;
  // The corner has no cell of its own: it takes the heading defaults and is drawn by type 0 over
  // the whole button, whatever the clip.
  m_ctrl->GetHeadingDefault(&cell);
  RECT rect{0, 0, gi->m_sideHdgWidth, gi->m_topHdgHeight};
  if (CUGCellType* type = m_ctrl->GetCellType(0)) type->OnDraw(dc, &rect, -1, -1, &cell, FALSE, FALSE);
}

int CUGTab::TabAt(int x) const {
  if (!m_ctrl) return -1;
  const int count = m_ctrl->GetTabStripCount();
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  // Tabs share the width equally, at most 80 and at least 1 each. Five tabs in 300 are 60 wide, so
  // x 130 is tab 2; two tabs are 80 wide, so x 170 is past the last and gives -1. OnPaint must use
  // the same formula.
  const int width = count > 0 ? std::max<int>(1, std::min<int>(80, client.right / count)) : 0;
  // x is tested for being negative because integer division would turn -5 / 80 into tab 0.
  return width && x >= 0 && x / width < count ? x / width : -1;
}

LRESULT CUGTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    const int tab = TabAt(int16_t(lParam & 0xFFFF));
    if (m_ctrl && tab >= 0) m_ctrl->OnTabSelected(tab);
    return 0;
  }
  return CUGWnd::WindowProc(message, wParam, lParam);
}

void CUGTab::OnPaint(HDC dc, const RECT&) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  FillSolid(dc, client, pwscreen::GetSysColor(COLOR_BTNFACE));
  if (!m_ctrl) return;
  const int count = m_ctrl->GetTabStripCount();
  if (count <= 0) return;
  // Same width as in TabAt; if one changes and the other does not, clicks select a different tab
  // from the one drawn.
  const int width = std::max<int>(1, std::min<int>(80, client.right / count));
  const int current = m_ctrl->GetTabStripCurrent();
  CUGCell cell;
  for (int i = 0; i < count; ++i) {
    RECT rect{i * width, 0, (i + 1) * width, client.bottom};
    cell.ClearAll();
    cell.SetText(m_ctrl->GetTabStripLabel(i));
    cell.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    cell.SetBackColor(i == current ? pwscreen::GetSysColor(COLOR_WINDOW)
                                   : pwscreen::GetSysColor(COLOR_BTNFACE));
    cell.SetBorder(UG_BDR_RAISED);
    if (CUGCellType* type = m_ctrl->GetCellType(0)) type->OnDraw(dc, &rect, i, -1, &cell, FALSE, FALSE);
  }
}

// ---- scroll bars

BOOL CUGScroll::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGWnd::CreateWnd(style, rect, parent, id)) return FALSE;
  if (QWidget* w = GetWidget()) {
    m_bar = new KitScrollBar(m_vertical ? Qt::Vertical : Qt::Horizontal, w, this);
    // Neither the bar nor its window takes the focus, so scrolling with the mouse does not end an
    // edit through a focus change.
    m_bar->setFocusPolicy(Qt::NoFocus);
    w->setFocusPolicy(Qt::NoFocus);
    m_bar->show();
  }
  return TRUE;
}

void CUGScroll::Update() {
  CUGGridInfo* gi = GI();
  if (!m_bar || !gi || m_updating) return;
  // While this is set, Scrolled ignores what the bar reports and a nested Update returns.
  m_updating = true;
  if (QWidget* w = GetWidget()) m_bar->setGeometry(0, 0, w->width(), w->height());
  if (m_vertical) {
    // The range comes before the value, because Qt clamps the value to the range. Positions are
    // row numbers: 2 locked rows and m_maxTopRow 90 give 2 to 90, and the maximum keeps the range
    // valid when everything fits.
    m_bar->setRange(gi->m_numLockRows, std::max(gi->m_numLockRows, gi->m_maxTopRow));
    m_bar->setPageStep(std::max<int>(1, gi->m_bottomRow - gi->m_topRow));
    m_bar->setValue(gi->m_topRow);
  } else {
    m_bar->setRange(gi->m_numLockCols, std::max(gi->m_numLockCols, gi->m_maxLeftCol));
    m_bar->setPageStep(std::max(1, gi->m_rightCol - gi->m_leftCol));
    m_bar->setValue(gi->m_leftCol);
  }
  m_updating = false;
}

// Thumb moves set the view directly; the other codes go to the control's window as WM_VSCROLL or
// WM_HSCROLL.
void CUGScroll::Scrolled(UINT code, int position) {
  if (!m_ctrl || m_updating) return;
  const HWND ctrl = m_ctrl->GetSafeHwnd();
  if (code == SB_THUMBTRACK) {
    // The full position is used here. The message below has 16 bits for it, in which 70000 would
    // arrive as 4464.
    if (m_vertical) m_ctrl->SetTopRow(position);
    else m_ctrl->SetLeftCol(position);
    // The row or column the thumb has reached, beside it.
    m_hint.clear();
    if (m_vertical ? m_ctrl->m_useVScrollHints : m_ctrl->m_useHScrollHints) {
      std::u16string text;
      const int answer = m_vertical ? m_ctrl->OnVScrollHint(position, &text) : m_ctrl->OnHScrollHint(position, &text);
      if (answer && !text.empty() && m_bar) {
        m_hint = text;
        // Positions are relative to the bar: left of its middle for a vertical bar, above its
        // middle for a horizontal one.
        const QPoint at = m_vertical ? QPoint(-8, m_bar->height() / 2) : QPoint(m_bar->width() / 2, -24);
        QToolTip::showText(m_bar->mapToGlobal(at), QString::fromStdU16String(text), m_bar);
      }
    }
  } else if (ctrl) {
    if (code == SB_ENDSCROLL && !m_hint.empty()) {
      m_hint.clear();
      QToolTip::hideText();
    }
    pwmessages::SendMessage(ctrl, m_vertical ? WM_VSCROLL : WM_HSCROLL,
                            WPARAM(MAKELONG(WORD(code), WORD(position))), LPARAM(m_hWnd));
  }
  m_ctrl->RedrawAll();
  // The bar's own step is replaced by the view's.
  if (m_bar && code != SB_THUMBTRACK) {
    QPointer<KitScrollBar> bar(static_cast<KitScrollBar*>(m_bar));
    // Queued because the bar applies its own step after actionTriggered returns and would
    // overwrite an update made now. By the time this runs the bar may be deleted or detached,
    // hence both tests.
    QMetaObject::invokeMethod(
        m_bar, [bar] { if (bar && bar->Owner()) bar->Owner()->Update(); }, Qt::QueuedConnection);
  }
}

// ---- the editor

BOOL CUGEdit::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGWnd::CreateWnd(style, rect, parent, id)) return FALSE;
  if (QWidget* w = GetWidget()) {
    m_line = new KitLineEdit(w, this);
    // Focus given to the editor's window lands in the field.
    w->setFocusProxy(m_line);
    m_line->show();
  }
  return TRUE;
}

void CUGEdit::SetText(const std::u16string& text) {
  // The text goes to the field and to the window, so code that asks the window by its handle gets
  // the same text.
  if (m_line) m_line->setText(QString::fromStdU16String(text));
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, QString::fromStdU16String(text));
}

std::u16string CUGEdit::GetText() const {
  if (m_line) return m_line->text().toStdU16String();
  return m_hWnd ? pwmessages::GetWindowText(m_hWnd).toStdU16String() : std::u16string();
}

// The end is exclusive: with "ri" selected in "grid" the result is 1 and 3. Without a selection
// both are the cursor position, and without a field both are 0. Either pointer may be null.
void CUGEdit::GetSel(int* start, int* end) const {
  int s = 0, e = 0;
  if (m_line) {
    if (m_line->hasSelectedText()) {
      s = m_line->selectionStart();
      e = s + int(m_line->selectedText().size());
    } else {
      s = e = m_line->cursorPosition();
    }
  }
  if (start) *start = s;
  if (end) *end = e;
}

void CUGEdit::SetSel(int start, int end) {
  if (!m_line) return;
  if (start == end) m_line->setCursorPosition(start);
  else m_line->setSelection(start, end - start);
}

void CUGEdit::ShowAt(const RECT& rect) {
  MoveWindow(rect);
  if (QWidget* w = GetWidget()) {
    if (m_line) m_line->setGeometry(0, 0, w->width(), w->height());
    w->show();
    w->raise();
  } else if (m_hWnd) {
    pwmessages::ShowWindow(m_hWnd, SW_SHOW);
  }
}

void CUGEdit::Hide() {
  if (QWidget* w = GetWidget()) w->hide();
  else if (m_hWnd) pwmessages::ShowWindow(m_hWnd, SW_HIDE);
}

bool CUGEdit::IsShown() const {
  if (QWidget* w = GetWidget()) return w->isVisible();
  return m_hWnd && pwmessages::IsWindowVisible(m_hWnd);
}

void CUGEdit::TakeFocus() {
  if (m_line) m_line->setFocus(Qt::OtherFocusReason);
}

bool CUGEdit::HasFocus() const { return m_line && m_line->hasFocus(); }

// TRUE means the key is used up and does not reach the field. Tab, Enter and Escape end the edit;
// their flags must be set before EndByFocus, since OnKillFocus passes them on.
BOOL CUGEdit::OnKeyDown(UINT key, UINT) {
  m_lastKey = key;
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return FALSE;
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
      m_continueFlag = TRUE;
      // From column 3, row 7, Tab goes on to column 4, row 7 and Enter to column 3, row 8.
      m_continueCol = key == VK_TAB ? m_ctrl->GetEditCol() + 1 : m_ctrl->GetEditCol();
      m_continueRow = key == VK_TAB ? m_ctrl->GetEditRow() : m_ctrl->GetEditRow() + 1;
      EndByFocus();
      return TRUE;
    case VK_ESCAPE:
      m_cancel = TRUE;
      m_continueFlag = FALSE;
      EndByFocus();
      return TRUE;
    default:
      return FALSE;
  }
}

// FALSE keeps the character out of the field. Tab, Enter and Escape are refused here, and
// OnEditVerify refuses any other by setting the key to 0.
BOOL CUGEdit::OnCharBefore(UINT* key) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || !key) return FALSE;
  if (*key == 9 || *key == 13 || *key == 27) return FALSE;
  m_ctrl->OnEditVerify(m_ctrl->GetEditCol(), m_ctrl->GetEditRow(), m_hWnd, key);
  return *key != 0;
}

void CUGEdit::OnCharAfter(UINT) {
  // Typing changes only the field, so the window's text is brought up to date after it.
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, QString::fromStdU16String(GetText()));
}

void CUGEdit::EndByFocus() {
  if (!m_ctrl) return;
  // Moving the focus to the cells normally runs OnKillFocus, which raises m_offers. If the count
  // is unchanged and the edit still runs, the focus change did not offer the result, so it is done
  // here. Comparing counts avoids a second offer when the control has kept the edit open.
  const int offers = m_offers;
  m_ctrl->SetCellAreaFocus();
  if (offers == m_offers && m_ctrl->m_editInProgress && m_ctrl->GetEditClass() == this)
    OnKillFocus();
}

void CUGEdit::OnSetFocus() {
  if (m_line) {
    // With m_keyStart the cursor goes to the end, so further typing is appended; otherwise all is
    // selected and typing replaces it.
    if (m_keyStart) m_line->end(false);
    else m_line->selectAll();
  }
  // Cleared so that a cancel or a move to the next cell left from an earlier end does not affect
  // this edit.
  m_cancel = FALSE;
  m_continueFlag = FALSE;
}

void CUGEdit::OnKillFocus() {
  // Focus can also leave after the edit has finished or while another editor is in use; neither
  // may finish an edit.
  if (!m_ctrl || !m_ctrl->m_editInProgress || m_ctrl->GetEditClass() != this) return;
  // Counted before the call, so EndByFocus knows of the offer whatever the control decides.
  ++m_offers;
  m_ctrl->EditCtrlFinished(GetText(), m_cancel, m_continueFlag, m_continueCol, m_continueRow);
}

// Answers by the selection alone; the command asked about is not looked at.
BOOL CUGEdit::IsEditCommandEnabled(UINT) {
  int s = 0, e = 0;
  GetSel(&s, &e);
  return s != e;
}
