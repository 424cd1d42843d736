/*
 * Runs dialogs built from templates, each as a Qt widget tree plus a native message window.
 * Signals of the controls become WM_COMMAND, WM_NOTIFY or scroll messages, sent through
 * SendToOwner to the window, whose procedure calls WindowProc and from there the virtual handlers.
 * DoModal builds both halves, lets OnInitDialog fill the controls, runs the dialog and destroys
 * both again; EndDialog records the result in ended_ and endResult_. UpdateData moves values
 * between members and controls through the DDX functions, and a failed check leaves it by
 * exception.
 */
#include "platform/mfc/dialog.h"

#include <memory>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// The window of a template dialog: Enter without a default button, Escape and the close box
// become the dialog's IDOK and IDCANCEL commands, so OnOK and OnCancel decide whether it ends.
class DialogWidget : public QDialog {
 public:
  DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  // Does not close the dialog by itself. IDOK with a zero high word reads as BN_CLICKED, so
  // OnCommand treats Enter just like a click on the OK button.
  void accept() override { owner_->SendToOwner(WM_COMMAND, WPARAM(IDOK), 0); }
  void reject() override { owner_->SendToOwner(WM_COMMAND, WPARAM(IDCANCEL), 0); }

 private:
  CDialog* owner_;
};

// Letters and digits have their ASCII codes as virtual keys, so Key_C gives 'C'; Key_F3 gives
// VK_F1 + 2. A key not listed gives 0 and still reaches PreTranslateMessage.
int VirtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Backspace: return 0x08;
    default: return 0;
  }
}

}  // namespace

// Keys on their way to a control of the dialog pass PreTranslateMessage first.
class DialogKeyFilter : public QObject {
 public:
  explicit DialogKeyFilter(CDialog* owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* root = owner_->GetSafeWidget();
    // The filter sits on the application and sees the events of every object, so whatever is not
    // this dialog's widget or one of its descendants is passed over. The cast also drops window
    // objects, which get a key before the widget does.
    if (!widget || !root || (widget != root && !root->isAncestorOf(widget))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && AsTheDialogManagerDoes(widget, root, key)) return true;
    MSG msg{};
    msg.hwnd = owner_->m_hWnd;
    msg.message = event->type() == QEvent::KeyPress ? 0x0100u : 0x0101u;  // WM_KEYDOWN, WM_KEYUP
    msg.wParam = WPARAM(VirtualKeyOf(key));
    // TRUE swallows the key before the control sees it. Only hwnd, message and wParam are filled
    // in; an override must not count on the other fields.
    return owner_->PreTranslateMessage(&msg) != FALSE;
  }

 private:
  // The keys the system's dialog manager takes from a control before it sees them: Tab from a
  // multi-line edit moves the focus on (Ctrl+Tab stays a tab), and Enter in an editable
  // drop-down list presses the default button.
  static bool AsTheDialogManagerDoes(QWidget* widget, QWidget* root, QKeyEvent* key) {
    const int k = key->key();
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)) {
      if (auto* text = qobject_cast<QTextEdit*>(widget)) text->setTabChangesFocus(true);
      else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->setTabChangesFocus(true);
      // The key itself is not consumed: the edit receives it with its new setting and moves the
      // focus on its own.
      return false;
    }
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    auto* combo = qobject_cast<QComboBox*>(widget);
    // The focus of an editable combo is normally in its inner line edit, so the parent is tried as
    // well. While the list is open, Enter must stay with it to choose an entry.
    if (!combo && widget->parentWidget()) combo = qobject_cast<QComboBox*>(widget->parentWidget());
    if (!combo || !combo->isEditable() || (combo->view() && combo->view()->isVisible())) return false;
    for (QPushButton* button : root->findChildren<QPushButton*>())
      if (button->isDefault() && button->isVisibleTo(root) && button->isEnabled()) {
        button->click();
        return true;
      }
    return false;
  }
  CDialog* owner_;
};

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() {
  // The widget goes first, so its controls disappear while the window they send to still exists.
  DestroyWidget();
  DestroyWindow();
}

void CDialog::MakeWindow() {
  if (pwmessages::IsWindow(m_hWnd)) return;
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("#32770");
  spec.style = 0;
  spec.proc = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = pwmessages::CreateNativeWindow(spec);
  pwmessages::SetWindowUserData(m_hWnd, reinterpret_cast<uintptr_t>(this));
}

void CDialog::DestroyWindow() {
  if (pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  items_.clear();
}

void CDialog::DestroyWidget() {
  // Deleting the filter also takes it off the application, so no key is led to this dialog while
  // its widgets are being deleted.
  delete keyFilter_;
  keyFilter_ = nullptr;
  // Takes all child controls along; the guarded pointers in items_ turn null by themselves.
  if (widget_) delete widget_.data();
  widget_ = nullptr;
  fromTemplate_ = false;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      break;
    }
    case WM_HSCROLL:
      // The low word is the scroll code and the high word the position. lParam carries the
      // control's id, as AddDlgItem sends it, not a window handle.
      OnHScroll(LOWORD(wParam), HIWORD(wParam), int(lParam));
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), HIWORD(wParam), int(lParam));
      return 0;
    case WM_CLOSE:
      // As the system's dialogs do: closing is cancelling.
      OnCancel();
      return 0;
    default:
      break;
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CDialog::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  // Signals of controls can still fire when the window is gone; such a message is dropped and
  // answered with 0.
  if (!pwmessages::IsWindow(m_hWnd)) return 0;
  return pwmessages::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Only a dialog with its own top-level window ends on these ids. In a child built with asChild
  // they go on to the base class like other commands.
  if (fromTemplate_ && HIWORD(wParam) == BN_CLICKED) {
    if (id == IDOK) {
      OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CDialog::OnHScroll(UINT, UINT, int) {}
void CDialog::OnVScroll(UINT, UINT, int) {}
BOOL CDialog::PreTranslateMessage(MSG*) { return FALSE; }
void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed check leaves the dialog open, with the focus already on the control at fault.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  // Recorded apart from Qt's result because the dialog may end inside OnInitDialog, before exec
  // runs, and because a child's widget is no QDialog to close.
  ended_ = true;
  endResult_ = result;
  if (auto* dialog = qobject_cast<QDialog*>(widget_.data())) dialog->QDialog::done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    // CDataExchange::Fail throws out of DoDataExchange. Members exchanged before the failing line
    // keep their new values, and those after it stay untouched.
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

QDialog* CDialog::GetDialogWidget() const { return qobject_cast<QDialog*>(widget_.data()); }

void CDialog::SetWindowText(const QString& text) {
  // Kept even without a widget: a caption set before the dialog is built is applied then and wins
  // over the template's, which is used only when this one is empty.
  caption_ = text;
  if (widget_) widget_->setWindowTitle(text);
}

QString CDialog::GetWindowText() const { return widget_ ? widget_->windowTitle() : caption_; }

const DialogTemplate* CDialog::GetTemplate() const { return FindDialogTemplate(templateId_); }

BOOL CDialog::CreateFromTemplate(QWidget* parent, bool asChild) {
  // Refuses a second build while a widget lives. The two assignments below clear the last run's
  // result, so the same object can be run again.
  if (widget_) return FALSE;
  ended_ = false;
  endResult_ = 0;
  MakeWindow();
  // As the system fails a dialog whose window it could not make.
  if (!pwmessages::IsWindow(m_hWnd)) return FALSE;
  QWidget* widget = asChild ? new QWidget(parent) : new DialogWidget(this, parent);
  widget->setFont(DialogFont());
  widget_ = widget;
  fromTemplate_ = !asChild;
  labelBuddies_.clear();
  // Without a template the dialog is still made, only empty and without a fixed size.
  if (const DialogTemplate* t = GetTemplate()) {
    widget->setFixedSize(MapDialogSize(t->cx, t->cy));
    if (caption_.isEmpty()) caption_ = t->caption;
    // Auto radio buttons exclude each other within their group, from one WS_GROUP item to the
    // next, not across every sibling as Qt's own rule has it.
    QButtonGroup* radios = nullptr;
    // items_ holds one control per id, so of several statics sharing an id only the last would be
    // found there; this list keeps each one, in template order.
    std::vector<std::pair<const DialogItem*, QWidget*>> made;
    for (const DialogItem& item : t->items) {
      QWidget* control = MakeDialogItem(item, widget);
      const bool radio = item.itemClass == DialogItemClass::Button && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
      // The reset comes before the radio test, so a radio button carrying WS_GROUP opens a new
      // group. For radios A (group) and B, a check box C (group) and a radio D, A and B exclude
      // each other and D stands alone.
      if (item.style & WS_GROUP) radios = nullptr;
      if (radio) {
        if (!radios) radios = new QButtonGroup(widget);
        radios->addButton(qobject_cast<QAbstractButton*>(control));
      }
      AddDlgItem(item.id, control);
      made.push_back({&item, control});
    }
    // A static's mnemonic moves the focus to the control after it, so its "&" is a mnemonic,
    // not text: the next control that can take the focus becomes the label's buddy.
    for (size_t i = 0; i < made.size(); ++i) {
      auto* label = qobject_cast<QLabel*>(made[i].second);
      if (!label || (made[i].first->style & SS_NOPREFIX) || !label->text().contains(u'&')) continue;
      for (size_t j = i + 1; j < made.size(); ++j) {
        const DialogItem& next = *made[j].first;
        const bool groupBox =
            next.itemClass == DialogItemClass::Button && (next.style & BS_TYPEMASK) == BS_GROUPBOX;
        if (next.itemClass == DialogItemClass::Static || groupBox) continue;
        label->setBuddy(made[j].second);
        // Remembered so that AddDlgItem can point the label at a control put in place of this one
        // later.
        labelBuddies_.push_back({label, next.id});
        break;
      }
    }
  }
  widget->setWindowTitle(caption_);
  keyFilter_ = new DialogKeyFilter(this);
  // Installed on the application because a key goes to the focused control, not to the dialog's
  // widget; this also covers controls added later.
  qApp->installEventFilter(keyFilter_);
  return TRUE;
}

void CDialog::BuildWindow() {
  QWidget* parent = parentWidget_;
  // A widget given in parentWidget_ takes precedence over the parent window.
  if (!parent && parent_) parent = pwmessages::WindowWidget(parent_->m_hWnd);
  CreateFromTemplate(parent, false);
}

intptr_t CDialog::DoModal() {
  BuildWindow();
  auto* dialog = GetDialogWidget();
  // The window or the widget could not be made: -1, which no button id uses.
  if (!dialog) return -1;
  dialog->setModal(true);
  // As the system's dialog manager: TRUE leaves the focus to it, FALSE says the dialog set it.
  const BOOL focusFirst = OnInitDialog();
  // Runs after OnInitDialog, which may have replaced controls, and before the focus is set.
  KeepTemplateTabOrder();
  if (focusFirst) SetDefaultFocus();
  intptr_t result = endResult_;
  // A dialog ended inside OnInitDialog is not shown at all; its result was taken just above.
  if (!ended_) {
    dialog->show();
    pwui::ModalRequest request{QString::fromLatin1(GetRuntimeClass()->m_lpszClassName), int(templateId_), this};
    // An answer may come without the user's input. If the dialog ended itself meanwhile, its own
    // result wins over the answer, and likewise over the return value of exec.
    if (std::optional<int> answer = pwui::AnswerModal(request))
      result = ended_ ? endResult_ : *answer;
    else
      result = ended_ ? endResult_ : dialog->exec();
  }
  // The dialog is gone from the screen before the caller's next step.
  if (QDialog* shown = GetDialogWidget()) {
    // The geometry is read before hiding, since it marks the area that has to be painted again.
    const QRect covered = shown->frameGeometry();
    shown->hide();
    RepaintUncovered(covered);
  }
  DestroyWidget();
  DestroyWindow();
  return result;
}

QWidget* CDialog::FirstTabStop() const {
  const DialogTemplate* t = GetTemplate();
  QWidget* root = GetSafeWidget();
  if (!t || !root) return nullptr;
  for (size_t i = 0; i < t->items.size(); ++i) {
    const DialogItem& item = t->items[i];
    if (!(item.style & WS_TABSTOP) || item.itemClass == DialogItemClass::Static) continue;
    QWidget* w = GetDlgItem(item.id);
    // isVisibleTo asks whether the control would show along with the dialog; plain isVisible is
    // still false here, because DoModal sets the focus before show.
    if (!w || !w->isVisibleTo(root) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
    const auto isRadio = [](const DialogItem& it) {
      return it.itemClass == DialogItemClass::Button && (it.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    };
    if (isRadio(item)) {
      // The group runs to the next item that starts one.
      for (size_t j = i; j < t->items.size() && (j == i || !(t->items[j].style & WS_GROUP)); ++j) {
        auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(t->items[j].id));
        if (isRadio(t->items[j]) && radio && radio->isChecked() && radio->isVisibleTo(root) && radio->isEnabled())
          return radio;
      }
    }
    return w;
  }
  return nullptr;
}

// Qt's tab order follows creation, so a control substituted later would come last. Walking the
// template and chaining each control to the one before puts it back in its place.
void CDialog::KeepTemplateTabOrder() {
  const DialogTemplate* t = GetTemplate();
  if (!t || !GetSafeWidget()) return;
  QWidget* previous = nullptr;
  for (const DialogItem& item : t->items) {
    if (item.itemClass == DialogItemClass::Static || item.itemClass == DialogItemClass::UpDown) continue;
    QWidget* w = GetDlgItem(item.id);
    // One widget may stand for two neighbouring items; chaining it to itself is avoided.
    if (!w || w == previous || w->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void CDialog::SetDefaultFocus() {
  if (QWidget* first = FirstTabStop()) first->setFocus(Qt::TabFocusReason);
}

void RepaintUncovered(const QRect& screenArea) {
  // Without a widget application there are no top-level windows to repaint.
  if (screenArea.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top->isMinimized()) continue;
    // The area is moved into the window's coordinates and cut to it: 400x300 at (300, 200) over a
    // 500x400 window at (100, 100) gives 300x300 at (200, 100). repaint paints at once, so the
    // screen is right even if the caller does not return to the event loop soon.
    const QRect area = QRect(top->mapFromGlobal(screenArea.topLeft()), screenArea.size()) & top->rect();
    if (!area.isEmpty()) top->repaint(area);
  }
}

void CDialog::AddDlgItem(int id, QWidget* control) {
  if (!control) return;
  // A later control with the same id takes over the entry; GetDlgItem then finds only the new one.
  items_[id] = control;
  // A control put in the place of a template's keeps the mnemonic of the label before it.
  for (const auto& [label, buddyId] : labelBuddies_)
    if (auto* shown = qobject_cast<QLabel*>(label.data()); shown && buddyId == id) shown->setBuddy(control);
  // The id goes in the low word and the code in the high word: id 1001 with EN_CHANGE (0x0300)
  // makes 0x030003E9.
  auto notify = [this, id](WORD code) { SendToOwner(WM_COMMAND, WPARAM(MAKELONG(WORD(id), code)), 0); };
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // clicked comes from the user and not from setChecked, so filling the dialog through
    // CheckDlgButton sends no command. Using the control as context ends the connection when it is
    // destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [notify] { notify(BN_CLICKED); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::activated, combo, [notify] { notify(CBN_SELCHANGE); });
    if (combo->isEditable())
      QObject::connect(combo, &QComboBox::editTextChanged, combo, [notify] { notify(CBN_EDITCHANGE); });
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    // Read once, here: the property must be set before the list is added, or the list stays
    // silent.
    if (list->property("pwNotify").toBool()) {
      // A click tells its choice even when it chose the entry already chosen.
      auto changed = std::make_shared<bool>(false);
      QObject::connect(list, &QListWidget::itemSelectionChanged, list, [notify, changed] {
        *changed = true;
        notify(LBN_SELCHANGE);
      });
      QObject::connect(list, &QListWidget::itemClicked, list, [notify, changed] {
        // For a new entry the selection signal comes first and has already notified, so the click
        // only clears the flag. For the entry already chosen there is no selection signal, and the
        // click notifies.
        if (!*changed) notify(LBN_SELCHANGE);
        *changed = false;
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [notify] { notify(LBN_DBLCLK); });
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // textEdited fires on typing only, so SetDlgItemText does not send EN_CHANGE back to the
    // dialog.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [notify] { notify(EN_CHANGE); });
    // The application's signal names both the old and the new focus widget, which gives both
    // notifications without subclassing the edit.
    QObject::connect(qApp, &QApplication::focusChanged, edit, [notify, edit](QWidget* old, QWidget* now) {
      if (old == edit && now != edit) notify(EN_KILLFOCUS);
      if (now == edit && old != edit) notify(EN_SETFOCUS);
    });
  } else if (auto* slider = qobject_cast<QSlider*>(control)) {
    const UINT message = slider->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    auto send = [this, id, message](UINT code, int pos) {
      // The position travels in 16 bits, so only 0 to 65535 arrive unchanged.
      SendToOwner(message, WPARAM(MAKELONG(WORD(code), WORD(pos))), LPARAM(id));
    };
    // A step of the keys or the groove tells its code at the new value and ends the move; a drag
    // tells every move and, once released, the final position and the end.
    auto pending = std::make_shared<int>(-1);
    // Qt emits this before the value changes, so the code waits in pending until valueChanged
    // picks it up. A page step from 10 to 15 sends TB_PAGEDOWN with 15, then TB_ENDTRACK with 15.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [pending](int action) {
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: *pending = int(TB_LINEDOWN); break;
        case QAbstractSlider::SliderSingleStepSub: *pending = int(TB_LINEUP); break;
        case QAbstractSlider::SliderPageStepAdd: *pending = int(TB_PAGEDOWN); break;
        case QAbstractSlider::SliderPageStepSub: *pending = int(TB_PAGEUP); break;
        case QAbstractSlider::SliderToMinimum: *pending = int(TB_TOP); break;
        case QAbstractSlider::SliderToMaximum: *pending = int(TB_BOTTOM); break;
        default: *pending = -1;
      }
    });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, send, pending](int value) {
      // A drag is reported by sliderMoved and sliderReleased instead, and a value set by the
      // program has no pending code, so neither sends anything here.
      if (slider->isSliderDown() || *pending < 0) return;
      const UINT code = UINT(*pending);
      *pending = -1;
      send(code, value);
      send(TB_ENDTRACK, value);
    });
    QObject::connect(slider, &QSlider::sliderMoved, slider, [send](int value) { send(TB_THUMBTRACK, value); });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [slider, send, pending] {
      *pending = -1;
      send(TB_THUMBPOSITION, slider->value());
      send(TB_ENDTRACK, slider->value());
    });
  } else if (auto* upDown = qobject_cast<UpDownWidget*>(control)) {
    upDown->notifyDelta = [this, id](const NMUPDOWN& n) {
      NMUPDOWN copy = n;
      // The widget does not know its dialog, so the header is filled in here. The copy needs to
      // live only during the send, and the handler's result goes back to the widget.
      copy.hdr = NMHDR{m_hWnd, uintptr_t(id), UDN_DELTAPOS};
      return SendToOwner(WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&copy));
    };
    upDown->notifyScroll = [this, id, upDown](int pos) {
      const UINT message = (upDown->style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
      SendToOwner(message, WPARAM(MAKELONG(WORD(SB_THUMBPOSITION), WORD(pos))), LPARAM(id));
    };
  }
}

QWidget* CDialog::GetDlgItem(int id) const {
  auto it = items_.find(id);
  // Null for an unknown id and also for a control deleted since, as the entry is a guarded
  // pointer.
  return it == items_.end() ? nullptr : it->second.data();
}

BOOL CDialog::IsDlgButtonChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
  return button && button->isChecked();
}

void CDialog::CheckDlgButton(int id, BOOL check) {
  if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id)); box && box->isTristate()) {
    // Only a three-state box knows 2 as the indeterminate state; for other buttons any value but 0
    // means checked.
    box->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
    // An exclusive button cannot be unchecked by itself.
    const bool exclusive = button->autoExclusive();
    if (!check) button->setAutoExclusive(false);
    button->setChecked(check != 0);
    button->setAutoExclusive(exclusive);
  }
}

void CDialog::CheckRadioButton(int first, int last, int id) {
  // Walks the ids, so the buttons of the group must have consecutive ones; ids without a button
  // are skipped.
  for (int i = first; i <= last; ++i) CheckDlgButton(i, i == id);
}

int CDialog::GetCheckedRadioButton(int first, int last) const {
  for (int i = first; i <= last; ++i)
    if (IsDlgButtonChecked(i)) return i;
  return 0;
}

void CDialog::EnableDlgItem(int id, BOOL enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable != 0);
}

BOOL CDialog::IsDlgItemEnabled(int id) const {
  QWidget* w = GetDlgItem(id);
  return w && w->isEnabled();
}

void CDialog::SetDlgItemText(int id, const QString& text) {
  QWidget* w = GetDlgItem(id);
  // Controls of other kinds, such as labels, go through Qt's "text" property. GetDlgItemText tests
  // the same classes, so both read and write the same place.
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setEditText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(text);
  else if (w) w->setProperty("text", text);
}

QString CDialog::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  return w ? w->property("text").toString() : QString();
}

int CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  bool ok = false;
  const QString text = GetDlgItemText(id).trimmed();
  // Unsigned text keeps its bits: "4294967295" comes back as -1, and SetDlgItemInt writes -1 as
  // that text again. Empty or malformed text gives 0, which only translated tells apart from an
  // entered 0.
  const int value = isSigned ? text.toInt(&ok) : int(text.toUInt(&ok));
  if (translated) *translated = ok;
  return ok ? value : 0;
}

void CDialog::SetDlgItemInt(int id, int value, BOOL isSigned) {
  SetDlgItemText(id, isSigned ? QString::number(value) : QString::number(uint32_t(value)));
}

// --- data exchange ---

QWidget* CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = false;
  // The undo step belongs to the previous control; left in place, a failure in this one would
  // reset the wrong field.
  m_restoreLast = nullptr;
  return m_pDlgWnd->GetDlgItem(id);
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* w = PrepareCtrl(id);
  m_bEditLastControl = true;
  return w;
}

void CDataExchange::Fail() {
  // Restoring comes first, because setting the text afterwards would undo the selection. Fail does
  // not return: the exception carries control to UpdateData.
  if (m_restoreLast) m_restoreLast();
  if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && m_bEditLastControl) edit->selectAll();
  }
  AfxThrowUserException();
}

void DDX_Control(CDataExchange* dx, int id, CDlgControl& control) {
  // DoDataExchange runs for each load and save, so a control already attached is left as it is.
  if (!control.IsAttached()) control.Attach(dx->m_pDlgWnd, id);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* button = qobject_cast<QAbstractButton*>(dx->PrepareCtrl(id));
  // A missing control, or one that is no button, leaves value unchanged in both directions.
  if (!button) return;
  auto* box = qobject_cast<QCheckBox*>(button);
  if (dx->m_bSaveAndValidate) {
    value = box && box->isTristate() ? int(box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked())
                                     : int(button->isChecked());
  } else {
    dx->m_pDlgWnd->CheckDlgButton(id, value);
  }
}

// value is the index in the group, not an id: with radios 20, 21 and 22 and 21 checked it becomes
// 1, and with none checked -1. id must name the group's first button, as collecting starts there.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  dx->PrepareCtrl(id);
  const DialogTemplate* t = dx->m_pDlgWnd->GetTemplate();
  std::vector<int> group;
  if (t) {
    bool inGroup = false;
    for (const DialogItem& item : t->items) {
      const bool radio = item.itemClass == DialogItemClass::Button && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
      // Tested before inGroup is set, so the WS_GROUP style of the first button itself does not
      // end the group at once.
      if (inGroup && (!radio || (item.style & WS_GROUP))) break;
      if (item.id == id) inGroup = true;
      if (inGroup) group.push_back(item.id);
    }
  }
  if (group.empty()) group.push_back(id);
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (dx->m_pDlgWnd->IsDlgButtonChecked(group[i])) value = int(i);
  } else {
    for (size_t i = 0; i < group.size(); ++i) dx->m_pDlgWnd->CheckDlgButton(group[i], int(i) == value);
  }
}

void DDX_LBString(CDataExchange* dx, int id, QString& value) {
  dx->PrepareCtrl(id);
  CListBox list;
  list.Attach(dx->m_pDlgWnd, id);
  if (dx->m_bSaveAndValidate) {
    const int chosen = list.GetCurSel();
    // With nothing selected the string is emptied rather than left at its old value.
    value = chosen >= 0 ? list.GetText(chosen) : QString();
  } else {
    list.SetCurSel(list.FindStringExact(-1, value));
  }
}

void DDX_Text(CDataExchange* dx, int id, QString& value) {
  dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = dx->m_pDlgWnd->GetDlgItemText(id);
  else dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  dx->PrepareEditCtrl(id);
  CDialog* dialog = dx->m_pDlgWnd;
  if (!dx->m_bSaveAndValidate) {
    dialog->SetDlgItemInt(id, value);
    return;
  }
  BOOL ok = FALSE;
  const int entered = dialog->GetDlgItemInt(id, &ok);
  const int previous = value;
  // Must follow PrepareEditCtrl, which clears it. It serves this function and a range check called
  // right after: with 5 stored, 500 entered and a limit of 100, value is 500 until the check
  // fails, then both member and field are 5 again. value is held by reference, so it has to
  // outlive the exchange.
  dx->m_restoreLast = [&value, previous, dialog, id] {
    value = previous;
    dialog->SetDlgItemInt(id, previous);
  };
  if (!ok) {
    pwui::MessageBox(dialog->m_hWnd, QStringLiteral("整数を入力してください。"), QString(), MB_OK | MB_ICONEXCLAMATION);
    // Throws, so text that is no number does not reach the assignment below.
    dx->Fail();
  }
  value = entered;
}

// Checks only when saving, with both limits allowed. It knows no control id of its own: the focus
// and the undo step are those of the last prepared control, so the call belongs directly after
// that value's DDX_Text.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  pwui::MessageBox(dx->m_pDlgWnd->m_hWnd,
                   QStringLiteral("%1 から %2 までの整数を入力してください。").arg(minValue).arg(maxValue), QString(),
                   MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}
