/*
 * Draws a combo box with a flat frame over QComboBox and drives its mouse and type-ahead behaviour
 * from window messages. The hook sits on the box's own control window, lets the base class handle
 * a message first and then tells the combo, whose hover state picks the frame colours at the next
 * paint. Create installs the hook, so the mouse press, hover and typing paths depend on it. The
 * widget that had the focus before a press is kept in one slot shared by the combos, filled on the
 * press and emptied when the list closes.
 */
#include "ui/controls/flat_combo.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

IMPLEMENT_DYNAMIC(CFlatComboFrameHook, CSubclassWnd2)

namespace {

constexpr int kItemTextLimit = 255;
constexpr int kAddedTextLimit = 256;
// Set in styles 2 and 3, the two with a list that drops, and clear in style 1.
constexpr DWORD kDropDownBit = 0x0002;

// A QPointer, so the slot reads as null once the remembered widget is destroyed.
QPointer<QWidget>& FocusBeforeDrop() {
  static QPointer<QWidget> saved;
  return saved;
}

// A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor Sys(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A rectangle as the system gives it: right and bottom lie outside.
struct Box {
  int left, top, right, bottom;
  void Inflate(int d) { left -= d, top -= d, right += d, bottom += d; }
};

// The right and bottom lines own the shared corners: in a box 10 wide the top line covers x 0 to 8
// and the right line takes x 9.
void Draw3dRect(QPainter& p, const Box& r, const QColor& topLeft, const QColor& bottomRight) {
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (cx <= 0 || cy <= 0) return;
  p.fillRect(QRect(r.left, r.top, cx - 1, 1), topLeft);
  p.fillRect(QRect(r.left, r.top, 1, cy - 1), topLeft);
  p.fillRect(QRect(r.right - 1, r.top, 1, cy), bottomRight);
  p.fillRect(QRect(r.left, r.bottom - 1, cx, 1), bottomRight);
}

}  // namespace

// ---- The hook ----

CFlatComboFrameHook::~CFlatComboFrameHook() { HookTo(0); }

// The owner is set before hooking, because a message that finds no owner only goes to the base
// class.
void CFlatComboFrameHook::HookCombo(CFlatCombo* owner, QWidget* inner) {
  owner_ = owner;
  inner_ = pwmessages::ControlWindow(inner);
  if (inner_) HookTo(inner_);
}

LRESULT CFlatComboFrameHook::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!owner_) return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN: {
      // Read before the base call, which may move the focus. A slot already filled is kept, so a
      // second press while the list is open does not replace the first widget.
      if (!FocusBeforeDrop()) FocusBeforeDrop() = QApplication::focusWidget();
      const LRESULT r = CSubclassWnd2::HandleMessage(message, wParam, lParam);
      owner_->OnLButtonDown();
      return r;
    }
    case WM_LBUTTONUP: {
      const LRESULT r = CSubclassWnd2::HandleMessage(message, wParam, lParam);
      owner_->OnLButtonUp();
      return r;
    }
    case WM_MOUSEMOVE: {
      const LRESULT r = CSubclassWnd2::HandleMessage(message, wParam, lParam);
      owner_->TrackHover(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return r;
    }
    case WM_CHAR: {
      const LRESULT r = CSubclassWnd2::HandleMessage(message, wParam, lParam);
      owner_->OnChar(char16_t(wParam), int(lParam & 0xFFFF));
      return r;
    }
    default:
      return CSubclassWnd2::HandleMessage(message, wParam, lParam);
  }
}

// ---- The combo ----

CFlatCombo::CFlatCombo(QWidget* parent) : QComboBox(parent) { setMouseTracking(true); }

CFlatCombo::~CFlatCombo() { hook_.HookTo(0); }

int CFlatCombo::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  // Only the two type bits are kept; styles 1 and 2 have an edit field, 3 does not.
  style_ = style & 0x0003;
  id_ = id;
  if (parent) setParent(parent);
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  setEditable(style_ == 0x0002 || style_ == 0x0001);
  hook_.HookCombo(this, this);
  return 0;
}

int CFlatCombo::FindStringExact(int start, const QString& text) const {
  for (int i = std::max(0, start); i < count(); ++i)
    if (itemText(i).left(kItemTextLimit) == text) return i;
  return -1;
}

// Searches from start to the end, then wraps to the items before it. With 5 items and start 3 the
// order is 3, 4, 0, 1, 2.
int CFlatCombo::FindString(int start, const QString& prefix) const {
  const int from = std::max(0, start);
  const auto matches = [&](int i) { return itemText(i).left(kItemTextLimit).startsWith(prefix, Qt::CaseInsensitive); };
  for (int i = from; i < count(); ++i)
    if (matches(i)) return i;
  for (int i = 0; i < std::min(from, count()); ++i)
    if (matches(i)) return i;
  return -1;
}

int CFlatCombo::AddString(const QString& text) { return InsertString(count(), text); }

int CFlatCombo::InsertString(int index, const QString& text) {
  // An index out of range goes to the nearer end, so with 4 items 9 becomes 4 and appends.
  const int at = std::clamp(index, 0, count());
  insertItem(at, text.left(kAddedTextLimit));
  return at;
}

bool CFlatCombo::Dropped() const { return view() && view()->isVisible(); }

void CFlatCombo::OnLButtonDown() {
  hover_ = kPressed;
  Redraw();
}

void CFlatCombo::OnLButtonUp() {
  // With the list open the pressed look stays until hidePopup resets it.
  if (!Dropped()) hover_ = kNormal;
  Redraw();
}

void CFlatCombo::TrackHover(QPoint point) {
  if (Dropped()) return;
  if (rect().contains(point)) {
    if (hover_ != kHot) {
      hover_ = kHot;
      Redraw();
    }
    return;
  }
  hover_ = kNormal;
  Redraw();
}

void CFlatCombo::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  // Leaving is the point outside the frame that a held capture would see.
  if (!Dropped() && hover_ != kPressed) TrackHover(QPoint(-1, -1));
}

void CFlatCombo::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) Redraw();
}

void CFlatCombo::hidePopup() {
  QComboBox::hidePopup();
  if (hover_ != kNormal) {
    hover_ = kNormal;
    Redraw();
  }
  // On a tool bar the focus goes back to the window that had it before the list opened.
  QWidget* saved = FocusBeforeDrop();
  if (qobject_cast<QToolBar*>(parentWidget()) && saved && (style_ & kDropDownBit)) {
    const HWND to = pwmessages::WindowOfWidget(saved);
    const HWND now = pwmessages::WindowOfWidget(QApplication::focusWidget());
    // Either way the focus moves only after this call has returned. The timer takes the saved
    // widget as its context, so the call is dropped if that widget dies first.
    if (to) pwmessages::PostMessage(to, WM_SETFOCUS, WPARAM(now), 0);
    else QTimer::singleShot(0, saved, [saved] { saved->setFocus(Qt::OtherFocusReason); });
  }
  // Emptied even when no focus was given back; otherwise the next press would keep the old widget.
  FocusBeforeDrop() = nullptr;
}

QWidget* CFlatCombo::GetFocusBeforeDrop() { return FocusBeforeDrop(); }

void CFlatCombo::OnChar(char16_t ch, int repeat) {
  if (repeat != 1 || ch < 0x20) return;
  // Starting after the current item makes repeated typing of one letter step through its matches;
  // the wrap ends at the current item itself.
  const int found = FindString(currentIndex() + 1, QString(QChar(ch)));
  if (found >= 0) setCurrentIndex(found);
}

QString CFlatCombo::TipText() {
  // 1.
  const QString text = currentText().left(kItemTextLimit);
  // The text itself becomes the tip when it does not fit beside the drop button. With a 120 wide
  // box, a thumb of 17 and a border of 1, the room is 120 - 27 = 93, less any icon.
  const int width = fontMetrics().horizontalAdvance(text);
  // 2.
  int room = this->width() - (pwscreen::GetSystemMetrics(SM_CXHTHUMB) + 2 * pwscreen::GetSystemMetrics(SM_CYBORDER) + 8);
  if (!itemIcon(currentIndex()).isNull()) room -= iconSize().width();
  // 3.
  if (width >= room) {
    tip_ = text;
  } else if (const auto prompt = pwresources::LoadStringResource(int32_t(id_))) {
    // Only the part after the first line break is the tip; a prompt without one is used whole.
    tip_ = prompt->contains(u'\n') ? prompt->section(u'\n', 1) : *prompt;
  } else {
    tip_.clear();
  }
  return tip_;
}

bool CFlatCombo::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const QString tip = TipText();
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // Type-ahead belongs to the flat combo (through its hook), not to the box's own search.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows, Return and other keys without a printable character still reach QComboBox.
    if (!isEditable() && key->text().size() == 1 && key->text()[0] >= QChar(0x20)) return true;
  }
  return QComboBox::event(event);
}

void CFlatCombo::paintEvent(QPaintEvent* event) {
  // The base paints first, since the flat frame is drawn over its edges.
  QComboBox::paintEvent(event);
  QPainter painter(this);
  DrawFlatFrame(painter);
}

void CFlatCombo::DrawFlatFrame(QPainter& p) const {
  const QColor face = Sys(COLOR_BTNFACE), shadow = Sys(COLOR_BTNSHADOW), light = Sys(COLOR_BTNHIGHLIGHT);
  Box r{0, 0, width(), height()};
  // 1.
  if (hover_ == kNormal) Draw3dRect(p, r, face, face);
  else Draw3dRect(p, r, shadow, light);
  // 2.
  r.Inflate(-1);
  if (isEnabled()) Draw3dRect(p, r, face, face);
  else Draw3dRect(p, r, light, light);
  // 3. The drop button's area.
  r.Inflate(-1);
  // For a 100 by 22 box and a thumb of 17, r is now 2 to 98 across, so left becomes 98 - 17 + 1 =
  // 82.
  r.left = r.right - pwscreen::GetSystemMetrics(SM_CXHTHUMB) + 1;
  Draw3dRect(p, r, face, face);
  r.Inflate(-1);
  Draw3dRect(p, r, face, face);
  // 4.
  if (!isEnabled()) {
    // In the same example r is 83, 3, 97, 19 here, so this covers the single pixel at 81, 19.
    p.fillRect(QRect(r.left - 2, r.bottom, 1, 1), face);
    return;
  }
  // 5.
  r.Inflate(1);
  // r is back at the button's outer edge. Normal draws a second light box one pixel further left,
  // while hot and pressed swap the two edge colours and clear a ring around the button with the
  // face colour.
  switch (hover_) {
    case kNormal:
      Draw3dRect(p, r, light, light);
      r.left -= 1;
      Draw3dRect(p, r, light, light);
      break;
    case kHot:
      Draw3dRect(p, r, light, shadow);
      r.Inflate(1);
      Draw3dRect(p, r, face, face);
      break;
    case kPressed:
      Draw3dRect(p, r, shadow, light);
      r.Inflate(1);
      Draw3dRect(p, r, face, face);
      break;
    default:
      break;
  }
}
