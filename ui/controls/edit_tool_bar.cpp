#include "ui/controls/edit_tool_bar.h"

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/image_list.h"
#include "platform/resources/string_table.h"
#include "platform/win32/keys.h"
#include "platform/win32/messages.h"

IMPLEMENT_DYNAMIC(CEditBarFrameHook, CSubclassWnd2)

namespace {

// The buttons of bar resource 48 in order; 0 a separator.
constexpr UINT kButtons[] = {kDataEntrySpacer, kDataEntryPlaceholder, 0, 32794, 0, 32948, 32866, 0,
                             32867, 32868, 0, 32869, 0, kDataBarAlwaysOpen};
constexpr UINT kWmGetDlgCode = 0x0087;
constexpr LRESULT kDlgcWantAllKeys = 0x0004;
constexpr UINT kWmPopMessageString = 0x0375;
constexpr WPARAM kIdleMessage = 0xE001;
constexpr int kButtonSide = 32;
constexpr int kUsedSlack = 16;

QString PromptOf(UINT id) { return pwresources::LoadStringResource(int(id)).value_or(QString()); }

// The tip of a command: the part of its prompt string after the line break.
QString TipOf(UINT id) {
  const QString prompt = PromptOf(id);
  const qsizetype at = prompt.indexOf(u'\n');
  return at >= 0 ? prompt.mid(at + 1) : prompt;
}

}  // namespace

// What the field's window does not carry as messages: the focus, and the modifiers of the key
// being delivered (the control window passes virtual keys only).
class EditFieldWatch : public QObject {
 public:
  EditFieldWatch(CEditBarFrameHook* hook, QWidget* edit) : QObject(edit), hook_(hook) { edit->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        hook_->SetModifiers(key->modifiers().testFlag(Qt::ShiftModifier),
                            key->modifiers().testFlag(Qt::ControlModifier));
        // The field takes Ctrl+C, V and X itself, before any shortcut of the program.
        if (event->type() == QEvent::ShortcutOverride && key->modifiers().testFlag(Qt::ControlModifier) &&
            (key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X)) {
          event->accept();
          return true;
        }
        break;
      }
      case QEvent::FocusIn:
        hook_->HandleMessage(WM_SETFOCUS, 0, 0);
        break;
      case QEvent::FocusOut:
        hook_->HandleMessage(WM_KILLFOCUS, 0, 0);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  CEditBarFrameHook* hook_;
};

// ---- CEditBarFrameHook

CEditBarFrameHook::~CEditBarFrameHook() {
  HookTo(0);
  delete watch_;
}

BOOL CEditBarFrameHook::Attach(CEditToolBar* bar, QWidget* edit) {
  bar_ = bar;
  edit_ = edit;
  if (!edit) return HookTo(0);
  const BOOL hooked = HookTo(pwmessages::ControlWindow(edit, QStringLiteral("Edit")));
  delete watch_;
  // Installed after the field's window so that it sees each key first.
  watch_ = new EditFieldWatch(this, edit);
  QObject::connect(watch_, &QObject::destroyed, [this, w = watch_] {
    if (watch_ == w) watch_ = nullptr;
  });
  if (edit->hasFocus()) HandleMessage(WM_SETFOCUS, 0, 0);
  return hooked;
}

void CEditBarFrameHook::Finish(int reason) {
  auto* field = qobject_cast<QLineEdit*>(edit_);
  if (!field || !bar_) return;
  const QString text = field->text();
  // Exactly: an entry that only changes the letter case is still an edit.
  if (text == start_) return;
  // Reported once: the focus loss that the owner's move causes does not report it again.
  start_ = text;
  bar_->NotifyEditText(&text, reason);
}

LRESULT CEditBarFrameHook::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* field = qobject_cast<QLineEdit*>(edit_);
  int reason = 0;
  switch (message) {
    // The focus reaches the hook from the field's own events (its window carries no focus
    // messages), so there is nothing to pass on.
    case WM_SETFOCUS:
      start_ = field ? field->text() : QString();
      return 0;
    case WM_KILLFOCUS:
      Finish(kEditBarFocusLost);
      return 0;
    case kWmGetDlgCode:
      return CSubclassWnd2::HandleMessage(message, wParam, lParam) | kDlgcWantAllKeys;
    case WM_KEYDOWN:
      swallowChar_ = false;
      switch (int(wParam)) {
        case VK_RETURN: reason = kEditBarReturnOrDown; break;
        case VK_TAB: reason = shift_ ? kEditBarShiftTab : kEditBarTab; break;
        case VK_DOWN: reason = kEditBarReturnOrDown; break;
        case VK_UP: reason = kEditBarUp; break;
        default: break;
      }
      if (!reason && control_ && field) {
        // Qt gives these as plain keys with the Control modifier, where the system gave them as
        // system keys: the field's clipboard commands.
        swallowChar_ = true;
        switch (int(wParam)) {
          case 'C': field->copy(); return 0;
          case 'V': field->paste(); return 0;
          case 'X': field->cut(); return 0;
          default: break;
        }
        swallowChar_ = false;
      }
      break;
    case WM_CHAR:
      if (swallowChar_) {
        swallowChar_ = false;
        return 0;
      }
      if (wParam == '\r' || wParam == '\n' || wParam == '\t') return 0;
      break;
    case WM_SYSKEYDOWN:
      swallowChar_ = false;
      if (control_ && field) {
        swallowChar_ = true;
        switch (int(wParam) | 0x20) {
          case 'c': field->copy(); return 0;
          case 'v': field->paste(); return 0;
          case 'x': field->cut(); return 0;
          default: break;
        }
        swallowChar_ = false;
      }
      break;
    default:
      break;
  }
  if (reason) {
    // The key's character (Tab, Shift+Tab's, Return) would move the focus or type: it goes too.
    swallowChar_ = true;
    if (field) Finish(reason);
    return 0;
  }
  return CSubclassWnd2::HandleMessage(message, wParam, lParam);
}

// ---- CEditToolBar

CEditToolBar::CEditToolBar() = default;

CEditToolBar::~CEditToolBar() { DestroyWindow(); }

LRESULT CEditToolBar::BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bar = reinterpret_cast<CEditToolBar*>(pwmessages::GetWindowUserData(hwnd));
  if (bar) return bar->OnMessage(message, wParam, lParam);
  return pwmessages::ControlWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CEditToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_HOOKEDITFIELD:
      hook_.Attach(this, entry_);
      return 0;
    case WM_RBUTTONDOWN: {
      POINT point{short(lParam & 0xFFFF), short((lParam >> 16) & 0xFFFF)};
      pwmessages::ClientToScreen(hwnd_, &point);
      // The frames read the point packed, as they read a context-menu message.
      if (frame_ && pwmessages::IsWindow(frame_))
        pwmessages::SendMessage(frame_, PWM_BARSCONTEXTMENU, 0,
                                LPARAM((uint32_t(uint16_t(point.y)) << 16) | uint16_t(point.x)));
      return 0;
    }
    default:
      break;
  }
  return pwmessages::ControlWindowProc(hwnd_, message, wParam, lParam);
}

BOOL CEditToolBar::Create(QWidget* parent, HWND owner) {
  if (bar_ || !parent) return FALSE;
  frame_ = owner;
  bar_ = new QToolBar(parent);
  bar_->setObjectName(QStringLiteral("DataToolBar"));
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setIconSize(QSize(kButtonSide, kButtonSide - 1));
  bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar_->setContextMenuPolicy(Qt::PreventContextMenu);
  for (UINT id : kButtons) {
    if (!id) {
      bar_->addSeparator();
      continue;
    }
    if (id == kDataEntryPlaceholder) {
      // The field covers the placeholder; it is shown once the first layout gave it its width.
      entry_ = new CMBCSEdit(bar_);
      entry_->setObjectName(QStringLiteral("DataEntryField"));
      entry_->setProperty("pwCommandId", kDataEntryFieldId);
      entry_->setToolTip(TipOf(kDataEntryFieldId));
      entry_->setFixedWidth(kDataEntryMinWidth);
      placeholder_ = bar_->addWidget(entry_);
      placeholder_->setData(int(id));
      continue;
    }
    QAction* action = bar_->addAction(TipOf(id));
    action->setData(int(id));
    action->setToolTip(TipOf(id));
    action->setStatusTip(PromptOf(id).section(u'\n', 0, 0));
    if (id == kDataEntrySpacer) {
      // Made a separator by the layout: room before the field, no command.
      action->setEnabled(false);
      action->setText(QString());
      continue;
    }
    if (id == kDataBarAlwaysOpen) action->setCheckable(true);
    QObject::connect(action, &QAction::hovered, bar_, [this, id] { SetStatusText(int(id)); });
    QObject::connect(action, &QAction::triggered, bar_, [this, id] {
      if (frame_ && pwmessages::IsWindow(frame_)) pwmessages::SendMessage(frame_, WM_COMMAND, WPARAM(id), 0);
    });
  }
  hwnd_ = pwmessages::ControlWindow(bar_, QStringLiteral("ToolbarWindow32"));
  if (hwnd_) {
    pwmessages::SetWindowUserData(hwnd_, reinterpret_cast<uintptr_t>(this));
    pwmessages::SetWindowProc(hwnd_, &CEditToolBar::BarProc);
    pwmessages::PostMessage(hwnd_, PWM_HOOKEDITFIELD, 0, 0);
  }
  bar_->show();
  return TRUE;
}

void CEditToolBar::DestroyWindow() {
  hook_.HookTo(0);
  hook_.Attach(nullptr, nullptr);
  if (hwnd_ && pwmessages::IsWindow(hwnd_)) pwmessages::SetWindowUserData(hwnd_, 0);
  // The field leaves the system font behind, as a field that is destroyed does.
  if (entry_) entry_->setFont(QFont());
  delete bar_;
  bar_ = nullptr;
  entry_ = nullptr;
  placeholder_ = nullptr;
  hwnd_ = 0;
  laidOut_ = false;
}

void CEditToolBar::SetWindowText(const QString& title) {
  if (bar_) bar_->setWindowTitle(title);
}

int CEditToolBar::Height() const { return bar_ ? bar_->sizeHint().height() : 0; }

BOOL CEditToolBar::IsVisible() const { return bar_ && !bar_->isHidden(); }

void CEditToolBar::Show(bool show) {
  if (bar_) bar_->setVisible(show);
}

int CEditToolBar::SetPinned(BOOL pinned, BOOL force) {
  const BOOL state = pinned ? TRUE : FALSE;
  if (state != pinned_ || force) {
    const int bitmap = state ? kDataBarBitmapOpen : kDataBarBitmapClosed;
    const QImage strip = LoadBitmapWithFlags(UINT(bitmap), LR_LOADMAP3DCOLORS);
    if (strip.isNull()) return 0;
    // One image for each button that is not a separator, in order.
    int image = 0;
    if (bar_)
      for (QAction* action : bar_->actions()) {
        if (action->isSeparator()) continue;
        const QRect cell(image * kDataBarImageWidth, 0, kDataBarImageWidth, strip.height());
        ++image;
        if (action == placeholder_ || !strip.rect().contains(cell)) continue;
        action->setIcon(QIcon(QPixmap::fromImage(strip.copy(cell))));
      }
    loadedBitmap_ = bitmap;
    ++bitmapLoads_;
  }
  pinned_ = state;
  QAction* button = ButtonOf(kDataBarAlwaysOpen);
  if (!button) return -1;
  button->setCheckable(true);
  button->setChecked(state != FALSE);
  return 0;
}

BOOL CEditToolBar::LayoutEditField() {
  if (!bar_ || !entry_) return FALSE;
  // 1.
  bar_->setUpdatesEnabled(false);
  // 2. The bar is docked across its window.
  const int available = bar_->width();
  // 3. The spacer is made at creation.
  // 4.
  if (!placeholder_) {
    bar_->setUpdatesEnabled(true);
    return FALSE;
  }
  int used = kUsedSlack;
  for (QAction* a : bar_->actions())
    if (a != placeholder_)
      if (QWidget* w = bar_->widgetForAction(a)) used += w->sizeHint().width();
  // 5.
  const int width = std::max(kDataEntryMinWidth, available - used);
  // 6.
  if (!laidOut_) {
    laidOut_ = true;
    // The grid's font at double height, when the field has none of its own yet.
    if (!hasFont_) {
      LOGFONTW lf = GetDefaultLogFont();
      lf.lfHeight *= 2;
      font_ = lf;
      hasFont_ = true;
      entry_->SetEditFont(&lf);
    }
  }
  entry_->setFixedWidth(width);
  // 7.
  bar_->setUpdatesEnabled(true);
  bar_->update();
  entry_->show();
  if (bar_->layout()) bar_->layout()->activate();
  return TRUE;
}

BOOL CEditToolBar::SetEditFont(const LOGFONTW* description) {
  if (!description || !entry_) return FALSE;
  font_ = *description;
  hasFont_ = true;
  if (!entry_->GetFilter().IsHooked()) entry_->GetFilter().HookEdit(entry_);
  const BOOL result = entry_->SetEditFont(description);
  // The bar's height follows the field's font at once, so that its window lays out to it.
  if (bar_ && bar_->layout()) {
    bar_->layout()->invalidate();
    bar_->layout()->activate();
  }
  if (!entry_->GetFilter().GetFilterFont()) LayoutEditField();
  return result;
}

QString CEditToolBar::GetEntryText() const { return entry_ ? entry_->text() : QString(); }

void CEditToolBar::SetEntryText(const QString& text) {
  if (!entry_) return;
  entry_->setText(text);
  // The text the data window shows is where the next entry starts from.
  if (entry_->hasFocus()) hook_.HandleMessage(WM_SETFOCUS, 0, 0);
}

BOOL CEditToolBar::GetEntryLogFont(LOGFONTW* out) const {
  if (!hasFont_ || !out) return FALSE;
  *out = font_;
  return TRUE;
}

LOGFONTW CEditToolBar::GetDefaultLogFont() const {
  LOGFONTW lf{};
  lf.lfHeight = -9;
  lf.lfWeight = 400;
  lf.lfCharSet = 128;
  static const char16_t kFace[] = u"ＭＳ Ｐゴシック";
  std::memcpy(lf.lfFaceName, kFace, sizeof kFace);
  return lf;
}

LRESULT CEditToolBar::NotifyEditText(const QString* text, int reason) {
  if (!frame_ || !pwmessages::IsWindow(frame_) || !text) return 0;
  const std::u16string copy = text->toStdU16String();
  return pwmessages::SendMessage(frame_, PWM_EDITBARTEXT, WPARAM(copy.c_str()), LPARAM(reason));
}

BOOL CEditToolBar::SetStatusText(int hit) {
  if (!status_ || !pwmessages::IsWindow(status_)) return FALSE;
  if (hit == -1) {
    lastStatus_ = -1;
    if (statusShown_) {
      pwmessages::SendMessage(status_, kWmPopMessageString, kIdleMessage, 0);
      statusShown_ = false;
      return TRUE;
    }
    return FALSE;
  }
  if (!statusShown_ || hit != lastStatus_) {
    lastStatus_ = hit;
    pwmessages::SendMessage(status_, WM_SETMESSAGESTRING, WPARAM(hit), 0);
    statusShown_ = true;
    return TRUE;
  }
  return FALSE;
}

QAction* CEditToolBar::ButtonOf(UINT id) const {
  if (!bar_) return nullptr;
  for (QAction* a : bar_->actions())
    if (a->data().toInt() == int(id)) return a;
  return nullptr;
}
