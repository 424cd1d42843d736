/*
 * Keeps dialog templates by id, turns their items into Qt widgets, and gives dialog code list,
 * combo, slider and up-down wrappers over those widgets. A template is registered first, then
 * looked up; MakeDialogItem builds one control for an item, with DialogFont and MapDialogRect
 * fixing its face and pixels. A wrapper's Attach then binds it to a control by id, and its methods
 * cast the widget to the kind they need, so an unattached wrapper or one on another kind of
 * control answers with a neutral value. The up-down steps itself from mouse, timer and buddy keys,
 * and reports through its two callbacks.
 */
#include "platform/mfc/dialog_template.h"

#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include "platform/clock/clock.h"
#include "platform/mfc/dialog.h"
#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/muldiv.h"

namespace {

// The map is a local static, made at the first call, so a registration that runs during static
// initialization finds it built whatever the order of the source files.
std::map<UINT, DialogTemplate>& Templates() {
  static std::map<UINT, DialogTemplate> templates;
  return templates;
}

// The system's repeat delays of a held arrow.
constexpr int kFirstRepeatMs = 250;
// The timer starts with the first delay and drops to this one at its first timeout, so a held
// arrow steps at 0 ms, 250 ms, 300 ms, 350 ms and so on.
constexpr int kRepeatMs = 50;

// A three-state box steps as the system's does: unchecked, checked, indeterminate.
class ThreeStateBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt's own order puts the partial state between unchecked and checked, so the step is replaced
  // here; a click on a checked box gives the indeterminate state.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                  : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
  }
};

// An edit with ES_NUMBER takes only the digits a person types or pastes; anything else is refused
// whole with the beep. Text the program sets goes in as it is, as on the system.
class DigitsOnlyEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The paste keys must be caught before the test of typed text: with Ctrl held they do not
    // count as inserting, so the base class would paste without the digit check.
    if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
      PasteChecked();
      return;
    }
    const QString typed = event->text();
    // Backspace, Enter and the like carry control characters or no text, and shortcuts carry a
    // modifier; none of them inserts, so they go on to the base class without a beep.
    const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (inserts && !isReadOnly() && !AllDigits(typed)) {
      pwui::MessageBeep(MB_OK);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  // What an input method commits is typing too.
  void inputMethodEvent(QInputMethodEvent* event) override {
    // An empty commit string is an ordinary preedit change and passes; only the text finally
    // committed is checked.
    if (!event->commitString().isEmpty() && !AllDigits(event->commitString())) {
      pwui::MessageBeep(MB_OK);
      QInputMethodEvent cleared;  // drops the preedit with the refused text
      QLineEdit::inputMethodEvent(&cleared);
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }
  void dropEvent(QDropEvent* event) override {
    if (!event->mimeData()->hasText() || !AllDigits(event->mimeData()->text())) {
      pwui::MessageBeep(MB_OK);
      event->ignore();
      return;
    }
    QLineEdit::dropEvent(event);
  }
  // The middle button pastes the selection where the window system has one.
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The check looks at the selection, not the clipboard, because that is what the middle button
    // inserts. Returning early keeps the base class from pasting it.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        !AllDigits(clipboard->text(QClipboard::Selection))) {
      pwui::MessageBeep(MB_OK);
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }
  // The menu's paste goes through the same check as the keys' (paste() itself cannot be replaced).
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    // The menu's items carry no names: its paste is the one that shows the paste keys.
    const QString keys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
      if (!action->text().endsWith(keys)) continue;
      // Drops the action's own connection to the edit; without this the unchecked paste would run
      // beside PasteChecked.
      action->disconnect(this);
      connect(action, &QAction::triggered, this, [this] { PasteChecked(); });
    }
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

 private:
  // Only ASCII 0 to 9 count, so a sign, a space, a line break or a full-width digit refuses the
  // text. Empty text passes.
  static bool AllDigits(const QString& text) {
    for (QChar c : text)
      if (c < u'0' || c > u'9') return false;
    return true;
  }
  // Takes the clipboard whole or not at all: "120" is pasted, "12a" only beeps and leaves the
  // field as it was.
  void PasteChecked() {
    if (!AllDigits(QGuiApplication::clipboard()->text())) {
      pwui::MessageBeep(MB_OK);
      return;
    }
    paste();
  }
};

}  // namespace

// A second registration of an id replaces the first. The map's nodes do not move, so a pointer
// from FindDialogTemplate stays valid and then shows the new contents.
void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate) { Templates()[id] = std::move(dialogTemplate); }

// Gives null for an id that was not registered. The pointer is into the registry, which keeps
// ownership.
const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

// Measured once and kept for the life of the program, so the first call needs a running
// QApplication, and later font changes do not alter the layout.
QSize DialogBaseUnits() {
  // As the system measures a dialog font: the average width of the 52 letters, rounded, and the
  // font's height, so a template's text rows hold the face that is shown.
  static const QSize units = [] {
    const QFontMetrics metrics(DialogFont());
    int letters = 0;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
      letters += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(char16_t(c + 32)));
    // Dividing the sum of 52 widths by 26 gives twice the average, and adding 1 before halving
    // rounds it. A sum of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
    const int width = (letters / 26 + 1) / 2;
    return QSize(width > 0 ? width : 7, metrics.height() > 0 ? metrics.height() : 15);
  }();
  return units;
}

// A horizontal unit is a quarter of the base width and a vertical unit an eighth of the base
// height. With a base of 7 by 15, an item of 40 by 14 units becomes 70 by 26 pixels.
QRect MapDialogRect(const QRect& units) {
  const QSize base = DialogBaseUnits();
  return QRect(MulDiv(units.x(), base.width(), 4), MulDiv(units.y(), base.height(), 8),
               MulDiv(units.width(), base.width(), 4), MulDiv(units.height(), base.height(), 8));
}

QSize MapDialogSize(int cx, int cy) { return MapDialogRect(QRect(0, 0, cx, cy)).size(); }

// The first installed family in the list's order wins, and the application's family serves when
// none is there. The search runs once; DialogBaseUnits measures this same font, so a change here
// rescales the dialogs too.
QFont DialogFont() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "VL PGothic"})
      if (families.contains(QString::fromLatin1(name))) return QString::fromLatin1(name);
    return QApplication::font().family();
  }();
  QFont font(family);
  font.setPointSize(9);
  return font;
}

// Makes the widget as a child of parent, which owns it. The switch chooses the kind and its style
// bits; the lines after it give the font, place and disabled state they share. The item's id is
// not used here: entering the control under its id is left to the caller.
QWidget* MakeDialogItem(const DialogItem& item, QWidget* parent) {
  QWidget* w = nullptr;
  switch (item.itemClass) {
    case DialogItemClass::Static: {
      if ((item.style & SS_TYPEMASK) == SS_ICON) {
        auto* label = new QLabel(parent);
        bool number = false;
        // An icon's text names its resource as a number: "#101" loads icon 101. Other text leaves
        // number false, so nothing is loaded and the label stays empty at its usual size.
        const int id = item.text.startsWith(u'#') ? item.text.mid(1).toInt(&number) : 0;
        const auto bytes = number ? pwresources::LoadResourceBytes(QStringLiteral("ICON"), id) : std::nullopt;
        QImage image = bytes ? QImage::fromData(*bytes) : QImage();
        // An image of another size is stretched to the square without keeping its proportions.
        if (!image.isNull() && image.size() != QSize(32, 32)) image = image.scaled(32, 32);
        label->setPixmap(QPixmap::fromImage(image));
        label->setProperty("pwIconResource", id);
        label->setFont(DialogFont());
        // The system sizes an icon control to the icon, whatever the template says.
        const QRect place = MapDialogRect(QRect(item.x, item.y, item.cx, item.cy));
        label->setGeometry(QRect(place.topLeft(), QSize(32, 32)));
        return label;
      }
      auto* label = new QLabel(item.text, parent);
      const DWORD align = item.style & 0x3;
      label->setAlignment((align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                          Qt::AlignTop);
      w = label;
      break;
    }
    case DialogItemClass::Button:
      // The type is a value under the mask, not a set of flags, so it is compared whole. A type
      // without its own case becomes a push button.
      switch (item.style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
        case BS_AUTO3STATE: {
          const bool three = (item.style & BS_TYPEMASK) == BS_AUTO3STATE;
          auto* box = three ? new ThreeStateBox(item.text, parent) : new QCheckBox(item.text, parent);
          box->setTristate(three);
          w = box;
          break;
        }
        case BS_AUTORADIOBUTTON: w = new QRadioButton(item.text, parent); break;
        case BS_GROUPBOX: w = new QGroupBox(item.text, parent); break;
        default: {
          auto* button = new QPushButton(item.text, parent);
          // Qt makes buttons in a QDialog auto-default, so the focused one would take Enter.
          // Turning this off leaves the default to the button the template marks with
          // BS_DEFPUSHBUTTON.
          button->setAutoDefault(false);
          button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
          w = button;
        }
      }
      break;
    case DialogItemClass::Edit: {
      auto* edit = (item.style & ES_NUMBER) ? new DigitsOnlyEdit(item.text, parent) : new QLineEdit(item.text, parent);
      w = edit;
      break;
    }
    case DialogItemClass::ComboBox: {
      auto* combo = new QComboBox(parent);
      // The low two bits hold the combo box kind; only CBS_DROPDOWN lets the user type into the
      // field.
      combo->setEditable((item.style & 0x3) == CBS_DROPDOWN);
      w = combo;
      break;
    }
    case DialogItemClass::UpDown: w = new UpDownWidget(item.style, parent); break;
    case DialogItemClass::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSortingEnabled((item.style & LBS_SORT) != 0);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // The notify style has no counterpart in QListWidget, so it is kept as a property on the
      // widget for other code to read.
      list->setProperty("pwNotify", (item.style & LBS_NOTIFY) != 0);
      w = list;
      break;
    }
    case DialogItemClass::Slider: {
      auto* slider = new QSlider((item.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      slider->setTickPosition((item.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
      w = slider;
      break;
    }
  }
  w->setFont(DialogFont());
  QRect place = MapDialogRect(QRect(item.x, item.y, item.cx, item.cy));
  // A drop-down's template height is that of its open list; shut, it is one line of the font.
  if (item.itemClass == DialogItemClass::ComboBox)
    place.setHeight(std::min(place.height(), QFontMetrics(w->font()).height() + 6));
  w->setGeometry(place);
  if (item.style & WS_DISABLED) w->setEnabled(false);
  return w;
}

// --- up-down ---

UpDownWidget::UpDownWidget(DWORD style, QWidget* parent) : QWidget(parent), style_(style), repeat_(new QTimer(this)) {
  connect(repeat_, &QTimer::timeout, this, [this] {
    repeat_->setInterval(kRepeatMs);
    if (heldDirection_) Step(heldDirection_);
  });
  // A click on an arrow must leave the focus where it is, typically in the buddy being edited.
  setFocusPolicy(Qt::NoFocus);
}

// Clamps into the range, which may run backwards: with lower 100 and upper 0, a position of 120
// becomes 100. The buddy's text follows when the style asks for it. Neither callback is called, so
// a program may set the position without being told of its own change.
void UpDownWidget::SetPosition(int position) {
  const int lo = std::min(lower, upper), hi = std::max(lower, upper);
  pos = std::clamp(position, lo, hi);
  if ((style_ & UDS_SETBUDDYINT) && buddy) {
    const QString text = QString::number(pos);
    if (auto* edit = qobject_cast<QLineEdit*>(buddy.data())) edit->setText(text);
    else buddy->setProperty("text", text);
  }
}

// One step by arrow, timer or key: choose the increment, take over the buddy's number, ask
// notifyDelta, bring the result into the range, store it and report it. direction is 1 for up and
// -1 for down.
void UpDownWidget::Step(int direction) {
  // The increment of the last entry whose seconds have passed since the press.
  const uint32_t heldSeconds = heldDirection_ ? (pwclock::TickCount() - pressTicks_) / 1000 : 0;
  int increment = 1;
  // The last entry that qualifies wins, so the list must be in ascending order of seconds. With {0
  // s, 1} and {2 s, 5}, an arrow held for 3 seconds steps by 5; an empty list steps by 1.
  for (const UDACCEL& a : accel)
    if (heldSeconds >= a.nSec) increment = int(a.nInc);
  // Up moves towards the upper bound, whichever way the range runs.
  const int delta = direction * increment * (upper >= lower ? 1 : -1);
  // A buddy's own number is the starting point when it holds one.
  if ((style_ & UDS_SETBUDDYINT) && buddy) {
    bool ok = false;
    const int shown = buddy->property("text").toString().toInt(&ok);
    // What the user typed counts even outside the range, as the result is bounded below: 500 typed
    // in a range of 0 to 100 gives 501 on a step up, then 100.
    if (ok) pos = shown;
  }
  // The callback sees the position before the step and the signed change. A nonzero answer refuses
  // the step, and the buddy's text stays as it is.
  if (notifyDelta && notifyDelta(NMUPDOWN{{}, pos, delta}) != 0) return;
  const int lo = std::min(lower, upper), hi = std::max(lower, upper);
  int next = pos + delta;
  if (next < lo || next > hi) {
    // Wrapping lands on the opposite bound and drops the overshoot: in 0 to 9, a step of 5 from 7
    // gives 12, then 0, not 2.
    if (style_ & UDS_WRAP) next = next < lo ? hi : lo;
    else next = std::clamp(next, lo, hi);
  }
  SetPosition(next);
  // Called last, so the handler finds the new position already stored and shown in the buddy.
  if (notifyScroll) notifyScroll(pos);
}

void UpDownWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  const bool horizontal = style_ & UDS_HORZ;
  QRect first = horizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
  // The second half takes the odd pixel: a width of 15 splits into 7 and 8. mousePressEvent
  // divides at the same point, so the drawn arrow and the one that reacts agree.
  QRect second = horizontal ? QRect(width() / 2, 0, width() - width() / 2, height())
                            : QRect(0, height() / 2, width(), height() - height() / 2);
  for (auto [rect, arrow] : {std::pair{first, horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
                             std::pair{second, horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown}}) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rect;
    QWidget::style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
    option.rect = rect.adjusted(2, 2, -2, -2);
    QWidget::style()->drawPrimitive(arrow, &option, &painter, this);
  }
}

void UpDownWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const bool horizontal = style_ & UDS_HORZ;
  const bool firstHalf = horizontal ? event->position().x() < width() / 2 : event->position().y() < height() / 2;
  // Vertical: the top arrow is up; horizontal: the right arrow is up.
  const int direction = horizontal ? (firstHalf ? -1 : 1) : (firstHalf ? 1 : -1);
  pressTicks_ = pwclock::TickCount();
  // With no held direction, Step counts zero seconds, so the press itself uses the starting
  // increment. The direction is set only afterwards, for the timer's steps to accelerate from
  // pressTicks_.
  heldDirection_ = 0;
  Step(direction);
  heldDirection_ = direction;
  repeat_->start(kFirstRepeatMs);
}

void UpDownWidget::mouseReleaseEvent(QMouseEvent*) {
  heldDirection_ = 0;
  repeat_->stop();
}

// Receives the buddy's events once SetBuddy has installed it as a filter. Up and Down then step
// the value while the focus stays in the buddy.
bool UpDownWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy && (style_ & UDS_ARROWKEYS) && event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // The key is eaten, so the buddy does not also act on it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- control wrappers ---

void CDlgControl::Attach(CDialog* dialog, int id) {
  dialog_ = dialog;
  id_ = id;
  // The widget is looked up once. If another control is later put under this id, the wrapper has
  // to be attached again to reach it.
  widget_ = dialog->GetDlgItem(id);
}

void CDlgControl::EnableWindow(BOOL enable) {
  if (widget_) widget_->setEnabled(enable != 0);
}
BOOL CDlgControl::IsWindowEnabled() const { return widget_ && widget_->isEnabled(); }
void CDlgControl::ShowWindow(BOOL show) {
  if (widget_) widget_->setVisible(show != 0);
}
// Qt counts a control as visible only when its ancestors are shown too, so this is FALSE before
// the dialog appears, even after ShowWindow(TRUE).
BOOL CDlgControl::IsWindowVisible() const { return widget_ && widget_->isVisible(); }
// Text goes through the dialog by id, not straight to the widget, so it follows the dialog's own
// rules for each kind of control.
void CDlgControl::SetWindowText(const QString& text) {
  if (dialog_) dialog_->SetDlgItemText(id_, text);
}
QString CDlgControl::GetWindowText() const { return dialog_ ? dialog_->GetDlgItemText(id_) : QString(); }
void CDlgControl::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

// Answers 0, 1 or 2 for unchecked, checked and indeterminate. The partial state is tested first
// because Qt's isChecked is true for it as well.
int CButton::GetCheck() const {
  if (auto* box = qobject_cast<QCheckBox*>(widget_.data()); box && box->isTristate())
    return box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0;
  auto* button = qobject_cast<QAbstractButton*>(widget_.data());
  return button && button->isChecked() ? 1 : 0;
}
void CButton::SetCheck(int check) {
  if (dialog_) dialog_->CheckDlgButton(id_, check);
}

// Positions are turned into a start and a length: 2 and 5 select three characters. The pair 0 and
// -1 means the whole text.
void CEdit::SetSel(int start, int end) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget_.data())) {
    if (start == 0 && end == -1) edit->selectAll();
    else edit->setSelection(start, end - start);
  }
}
// Zero or less restores QLineEdit's default limit of 32767. Qt cuts text that is already longer
// than the new limit.
void CEdit::LimitText(int count) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget_.data())) edit->setMaxLength(count > 0 ? count : 32767);
}

namespace {
// These casts give null both for a widget that is gone and for one of another class, so one null
// test in a caller covers both.
QComboBox* Combo(const QPointer<QWidget>& w) { return qobject_cast<QComboBox*>(w.data()); }
QListWidget* List(const QPointer<QWidget>& w) { return qobject_cast<QListWidget*>(w.data()); }
}  // namespace

int CListBox::AddString(const QString& text) {
  QListWidget* l = List(widget_);
  if (!l) return -1;
  auto* item = new QListWidgetItem(text);
  // Signals stay blocked while the program fills the list, so its changes are not taken for a
  // user's choice.
  const QSignalBlocker quiet(l);
  l->addItem(item);
  if (l->isSortingEnabled()) l->sortItems();
  // The row is asked for after sorting: "b" added to a sorted "a" and "c" answers 1.
  return l->row(item);
}
void CListBox::ResetContent() {
  if (QListWidget* l = List(widget_)) {
    const QSignalBlocker quiet(l);
    l->clear();
  }
}
int CListBox::GetCount() const { return List(widget_) ? List(widget_)->count() : -1; }
int CListBox::GetCurSel() const {
  QListWidget* l = List(widget_);
  if (!l) return -1;
  // The selection is asked, not the current row, because clearSelection in SetCurSel leaves Qt's
  // current row in place.
  const QList<QListWidgetItem*> chosen = l->selectedItems();
  return chosen.isEmpty() ? -1 : l->row(chosen.front());
}
int CListBox::SetCurSel(int index) {
  QListWidget* l = List(widget_);
  if (!l) return -1;
  const QSignalBlocker quiet(l);
  // An index outside the list, -1 included, clears the choice and answers -1.
  if (index < 0 || index >= l->count()) {
    l->clearSelection();
    return -1;
  }
  l->setCurrentRow(index);
  l->item(index)->setSelected(true);
  return index;
}
QString CListBox::GetText(int index) const {
  QListWidget* l = List(widget_);
  return l && index >= 0 && index < l->count() ? l->item(index)->text() : QString();
}
// Searches from the entry after start and wraps round, ending with start itself: with three
// entries and start 1 the order is 2, 0, 1. A start of -1 begins at the first. Case is ignored,
// but the whole text must match.
int CListBox::FindStringExact(int start, const QString& text) const {
  QListWidget* l = List(widget_);
  if (!l || l->count() == 0) return -1;
  for (int k = 0; k < l->count(); ++k) {
    const int i = (start + 1 + k) % l->count();
    if (l->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}
void CListBox::SetHorizontalExtent(int width) {
  if (QListWidget* l = List(widget_)) {
    l->setProperty("pwHorizontalExtent", width);
    // The width is compared with the viewport as it is at this call, so the extent should be set
    // once the list has its size.
    l->setHorizontalScrollBarPolicy(width > l->viewport()->width() ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
  }
}
int CListBox::GetHorizontalExtent() const {
  QListWidget* l = List(widget_);
  return l ? l->property("pwHorizontalExtent").toInt() : 0;
}

int CComboBox::AddString(const QString& text) {
  QComboBox* c = Combo(widget_);
  if (!c) return -1;
  // Qt makes the first entry of an empty combo box current, so a caller that wants no choice sets
  // -1 after filling it.
  c->addItem(text);
  return c->count() - 1;
}
int CComboBox::InsertString(int index, const QString& text) {
  QComboBox* c = Combo(widget_);
  if (!c) return -1;
  // An index of -1 or past the end appends.
  if (index < 0 || index > c->count()) index = c->count();
  c->insertItem(index, text);
  return index;
}
int CComboBox::DeleteString(int index) {
  QComboBox* c = Combo(widget_);
  if (!c || index < 0 || index >= c->count()) return -1;
  c->removeItem(index);
  // The answer is the number of entries left, not the index removed.
  return c->count();
}
void CComboBox::ResetContent() {
  if (QComboBox* c = Combo(widget_)) c->clear();
}
int CComboBox::GetCount() const { return Combo(widget_) ? Combo(widget_)->count() : -1; }
int CComboBox::GetCurSel() const { return Combo(widget_) ? Combo(widget_)->currentIndex() : -1; }
int CComboBox::SetCurSel(int index) {
  QComboBox* c = Combo(widget_);
  if (!c) return -1;
  if (index < 0 || index >= c->count()) {
    c->setCurrentIndex(-1);
    return -1;
  }
  c->setCurrentIndex(index);
  return index;
}
uintptr_t CComboBox::GetItemData(int index) const {
  QComboBox* c = Combo(widget_);
  // The error value has all bits set, so it cannot be told from an entry that stores that same
  // number. An entry without data answers 0.
  if (!c || index < 0 || index >= c->count()) return uintptr_t(-1);
  return uintptr_t(c->itemData(index).toULongLong());
}
int CComboBox::SetItemData(int index, uintptr_t data) {
  QComboBox* c = Combo(widget_);
  if (!c || index < 0 || index >= c->count()) return -1;
  // Stored as a 64-bit number, so a pointer-sized value comes back whole from GetItemData.
  c->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}
int CComboBox::FindStringExact(int start, const QString& text) const {
  QComboBox* c = Combo(widget_);
  if (!c) return -1;
  // An empty combo box skips the loop, which also keeps the remainder below from dividing by zero.
  for (int k = 0; k < c->count(); ++k) {
    const int i = (start + 1 + k) % c->count();
    if (c->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}
QString CComboBox::GetLBText(int index) const { return Combo(widget_) ? Combo(widget_)->itemText(index) : QString(); }

UpDownWidget* CSpinButtonCtrl::UpDown() const { return qobject_cast<UpDownWidget*>(widget_.data()); }
// Only the bounds change; the position and the buddy's text are brought into the new range by the
// next SetPosition. lower may exceed upper, and up still moves towards upper.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  if (UpDownWidget* u = UpDown()) {
    u->lower = lower;
    u->upper = upper;
  }
}
// Leaves both arguments untouched when the control is not an up-down, so callers give them
// starting values.
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  if (UpDownWidget* u = UpDown()) {
    lower = u->lower;
    upper = u->upper;
  }
}
// Answers the position before the call; the new one may have been clamped.
int CSpinButtonCtrl::SetPos32(int pos) {
  UpDownWidget* u = UpDown();
  if (!u) return 0;
  const int previous = u->pos;
  u->SetPosition(pos);
  return previous;
}
int CSpinButtonCtrl::GetPos32() const { return UpDown() ? UpDown()->pos : 0; }
void CSpinButtonCtrl::SetBuddy(int buddyId) {
  UpDownWidget* u = UpDown();
  if (!u || !dialog_) return;
  // The old buddy must lose the filter before the pointer changes, as the up-down could not find
  // it afterwards.
  if (u->buddy) u->buddy->removeEventFilter(u);
  u->buddy = dialog_->GetDlgItem(buddyId);
  u->setProperty("buddyId", buddyId);
  // The buddy's text is not written here; it changes with the next SetPosition or step.
  if (u->buddy) u->buddy->installEventFilter(u);
}
// The property outlives the buddy, so the pointer is checked first and a destroyed buddy answers
// 0.
int CSpinButtonCtrl::GetBuddyId() const { return UpDown() && UpDown()->buddy ? UpDown()->property("buddyId").toInt() : 0; }
BOOL CSpinButtonCtrl::SetAccel(int count, const UDACCEL* accel) {
  UpDownWidget* u = UpDown();
  if (!u || count <= 0 || !accel) return FALSE;
  // The entries are copied, so the caller's array may go away. Step relies on their ascending
  // order of seconds, which is not checked here.
  u->accel.assign(accel, accel + count);
  return TRUE;
}
std::vector<UDACCEL> CSpinButtonCtrl::GetAccel() const { return UpDown() ? UpDown()->accel : std::vector<UDACCEL>{}; }

namespace {
QSlider* Slider(const QPointer<QWidget>& w) { return qobject_cast<QSlider*>(w.data()); }
}  // namespace

// The unnamed argument is ignored, as Qt repaints the slider itself. A value outside the new range
// is moved into it.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL) {
  if (QSlider* s = Slider(widget_)) s->setRange(minimum, maximum);
}
int CSliderCtrl::GetRangeMin() const { return Slider(widget_) ? Slider(widget_)->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return Slider(widget_) ? Slider(widget_)->maximum() : 0; }
void CSliderCtrl::SetTicFreq(int frequency) {
  if (QSlider* s = Slider(widget_)) s->setTickInterval(frequency);
}
void CSliderCtrl::SetPos(int pos) {
  if (QSlider* s = Slider(widget_)) {
    // A move by the program stays silent; without the blocker, listeners to the slider's value
    // would take it for the user's.
    const QSignalBlocker block(s);
    s->setValue(pos);
  }
}
int CSliderCtrl::GetPos() const { return Slider(widget_) ? Slider(widget_)->value() : 0; }
void CSliderCtrl::SetLineSize(int size) {
  if (QSlider* s = Slider(widget_)) s->setSingleStep(size);
}
void CSliderCtrl::SetPageSize(int size) {
  if (QSlider* s = Slider(widget_)) s->setPageStep(size);
}
