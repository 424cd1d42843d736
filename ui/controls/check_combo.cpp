/*
 * Runs a combo box whose rows carry check boxes, toggled by clicks that a hook catches in the
 * drop-down list's window. The check state is one bit per row number in the hook's buffer, apart
 * from the item model. The delegate passes measuring and painting of rows back to the combo, and
 * DrawItem paints the closed box as well. Painting and hit testing both take the box from
 * GetCheckBoxRect, so a change there moves the two together.
 */
#include "ui/controls/check_combo.h"

#include <cstring>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

QColor SysColor(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The list's rows: measured and painted by the combo box itself.
class CheckComboDelegate : public QAbstractItemDelegate {
 public:
  // The combo is also the QObject parent and deletes the delegate, so combo_ does not outlive its
  // target.
  explicit CheckComboDelegate(CCheckCombo* combo) : QAbstractItemDelegate(combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    CheckComboDrawItem item;
    item.itemID = index.row();
    item.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected) item.itemState |= ODS_SELECTED;
    if (!(option.state & QStyle::State_Enabled)) item.itemState |= ODS_DISABLED;
    item.rcItem = option.rect;
    combo_->DrawItem(painter, item);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return combo_->MeasureItem(index.row());
  }

 private:
  CCheckCombo* combo_;
};

}  // namespace

CSubclassListBox::CSubclassListBox() : checkBits(new uint8_t[128]) {
  std::memset(checkBits, 0, size_t(storeSize));
}

CSubclassListBox::~CSubclassListBox() {
  // Unhooked before the buffer is freed, since HandleMessage writes to it.
  HookTo(0);
  delete[] checkBits;
}

void CSubclassListBox::HookList(CCheckCombo* c, HWND list) {
  // Set before hooking, so that messages arriving through the new hook already find the combo.
  combo = c;
  HookTo(list);
}

UINT CSubclassListBox::GetCheck(int item) const {
  if (item < 0 || item >= storeSize * 8) return 0;
  // The highest bit comes first: row 10 is byte 1, mask 0x80 >> 2 = 0x20. The result is that mask
  // and not 1, so test it for nonzero.
  return checkBits[item / 8] & (0x80u >> (item % 8));
}

bool CSubclassListBox::ToggleCheck(int item) {
  // A row outside the buffer's bits is refused and nothing changes.
  if (item < 0 || item >= storeSize * 8) return false;
  checkBits[item / 8] ^= uint8_t(0x80u >> (item % 8));
  return true;
}

LRESULT CSubclassListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_RESETCONTENT) {
    // Bits belong to row numbers, not to items, so without this new rows would take over the
    // checks of the old ones. The message then goes on to the base class.
    std::memset(checkBits, 0, size_t(storeSize));
  } else if (message == WM_LBUTTONDOWN && combo) {
    const int item = combo->HitTestCheckBox(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    if (item >= 0) {
      ToggleCheck(item);
      combo->view()->viewport()->update();
      // Posted, so the owner handles it after this click is finished; it carries the row and its
      // state after the toggle.
      pwmessages::PostMessage(combo->OwnerWindow(), PWM_CHECKCOMBOTOGGLED, WPARAM(item),
                              LPARAM(combo->GetCheck(item)));
      // A click on a check box stops here and does not reach the base handling; a click elsewhere
      // in the row does.
      return 0;
    }
  }
  return CSubclassWnd2::HandleMessage(message, wParam, lParam);
}

CCheckCombo::CCheckCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new CheckComboDelegate(this));
  // Rows start at whole item heights, as the check boxes' places assume.
  view()->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

CCheckCombo::~CCheckCombo() { listHook.HookTo(0); }

int CCheckCombo::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  // Owner drawing is required. Bit 0x1 is set in CBS_DROPDOWNLIST (3) but not in CBS_DROPDOWN (2),
  // so the latter also needs CBS_HASSTRINGS. A refused style leaves the combo unchanged.
  if (!ownerDraw || !(style & (CBS_HASSTRINGS | 0x1))) return -1;
  style_ = style;
  id_ = id;
  if (parent) setParent(parent);
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return 0;
}

void CCheckCombo::SetEditText(const QString& text) {
  if ((style_ & 0x3) != CBS_DROPDOWNLIST) return;
  customText = text;
  // Flag 0x1 makes customText replace the current item's text; an empty text drops it and the
  // current item shows again.
  if (text.isEmpty()) flags &= ~0x1u;
  else flags |= 0x1u;
  update();
}

QString CCheckCombo::GetWindowText() const {
  if (flags & 0x1) return customText;
  return currentIndex() < 0 ? QString() : GetItemText(currentIndex());
}

HWND CCheckCombo::OwnerWindow() const {
  // An owner set explicitly wins; otherwise the nearest ancestor that has a window is taken, or 0
  // when none has.
  if (owner_) return owner_;
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (HWND h = pwmessages::WindowOfWidget(w)) return h;
  return 0;
}

int CCheckCombo::GetItemHeight() const {
  if (count() > 0) {
    // The laid-out height of the first row is preferred; the measured one serves for an empty list
    // or one without a layout yet.
    const QRect r = view()->visualRect(model()->index(0, modelColumn()));
    if (r.height() > 0) return r.height();
  }
  return MeasureItem(0).height();
}

int CCheckCombo::GetTopIndex() const {
  const QModelIndex top = view()->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

int CCheckCombo::HitTestCheckBox(QPoint point) const {
  const int h = GetItemHeight();
  if (h <= 0) return -1;
  // The point is relative to the list's viewport. With rows 20 high and row 3 on top, y = 45 gives
  // 45 / 20 + 3 = row 5, whose box covers x 2 to 16 and y 42 to 56.
  const int item = point.y() / h + GetTopIndex();
  const RECT r = GetCheckBoxRect(item);
  const bool inside = point.x() >= r.left && point.x() < r.right && point.y() >= r.top &&
                      point.y() < r.bottom;
  // Space below the last row also yields a row number, so it is checked against count().
  return inside && item < count() ? item : -1;
}

RECT CCheckCombo::GetCheckBoxRect(int item) const {
  // Counted from the top visible row, so the rectangle is in viewport coordinates and changes with
  // scrolling.
  const int v = item - GetTopIndex();
  const int h = GetItemHeight();
  RECT r;
  r.left = 2;
  r.top = v * h + 2;
  r.right = h - 3;
  r.bottom = r.top + (h - 5);
  return r;
}

QString CCheckCombo::GetItemText(int index) const {
  if (index < 0) return QString();
  if (style_ & CBS_HASSTRINGS) return itemText(index);
  return itemData(index).toString();
}

QSize CCheckCombo::MeasureItem(int itemID) const {
  // Without the variable style each row is measured by row 0, which gives them all one size.
  QString text = GetItemText((style_ & CBS_OWNERDRAWVARIABLE) ? itemID : 0);
  if (text.isEmpty()) text = QStringLiteral("WjTg   ");
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(text), h = fm.height();
  // The extra h in the width makes room for the check box beside the text.
  return QSize(w + h, h + 2);
}

void CCheckCombo::DrawItem(QPainter* p, const CheckComboDrawItem& item) const {
  QColor text = SysColor(COLOR_WINDOWTEXT), back = SysColor(COLOR_WINDOW);
  const QColor frame(92, 92, 92);
  const bool edit = (item.itemState & ODS_COMBOBOXEDIT) != 0;
  const bool dropList = (style_ & 0x3) == CBS_DROPDOWNLIST;
  bool highlighted = (item.itemState & ODS_SELECTED) != 0;
  // Outside the drop-down list style the current item stays highlighted even when the view has
  // another row selected.
  if (!dropList && (item.itemAction & ODA_DRAWENTIRE) && item.itemID == currentIndex())
    highlighted = true;
  // Disabled is tested first, so a disabled combo shows no highlight.
  if (!isEnabled()) {
    if (edit) {
      text = SysColor(COLOR_GRAYTEXT);
      back = SysColor(COLOR_BTNFACE);
    } else if (style_ & 0x1) {
      text = SysColor(COLOR_GRAYTEXT);
    }
  } else if (highlighted) {
    text = SysColor(COLOR_HIGHLIGHTTEXT);
    back = SysColor(COLOR_HIGHLIGHT);
  }
  const QRect r = item.rcItem;
  p->save();
  p->fillRect(r, back);
  QString label;
  int x = r.left() + 1;
  if (edit) {
    if (flags & 0x1) label = customText;
    else if (style_ & CBS_HASSTRINGS) label = currentIndex() < 0 ? QString() : itemText(currentIndex());
    else label = currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
  } else {
    label = GetItemText(item.itemID);
    // Starts the text one row height in, clear of the check box, which ends 3 pixels before that.
    x = r.left() + r.height() + 1;
  }
  p->setClipRect(r);
  p->setPen(text);
  p->setFont(font());
  const QFontMetrics fm(font());
  // drawText places the baseline, hence the added ascent.
  p->drawText(QPoint(x, r.top() + 1 + fm.ascent()), label);
  p->setClipping(false);
  if (!edit && item.itemID >= 0) {
    const RECT b = GetCheckBoxRect(item.itemID);
    // Only the left edge is shifted by the row: the box's top already counts from the viewport,
    // and adding r.top() would shift it twice.
    const QRect box(b.left + r.left(), b.top, b.right - b.left, b.bottom - b.top);
    p->fillRect(box, SysColor(COLOR_WINDOW));
    p->setPen(frame);
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // to keep the frame within the box.
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (GetCheck(item.itemID)) {
      // The style's own check mark, in the box shrunk by a pixel.
      QStyleOptionButton check;
      check.initFrom(this);
      check.rect = box.adjusted(1, 1, -1, -1);
      check.state = QStyle::State_On | QStyle::State_Enabled;
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, p, this);
    }
  }
  if (item.itemState & ODS_FOCUS) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = r;
    focus.backgroundColor = back;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, this);
  }
  p->restore();
}

void CCheckCombo::showPopup() {
  // The list is hooked the first time it shows, as its window only then exists for the hook.
  if (!listHook.IsHooked())
    if (HWND list = pwmessages::ControlWindow(view()->viewport(), QStringLiteral("ComboLBox")))
      listHook.HookList(this, list);
  QComboBox::showPopup();
}

void CCheckCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Text and icon are blanked so the style paints only the frame and arrow; DrawItem fills in the
  // content.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  CheckComboDrawItem item;
  item.itemID = currentIndex();
  item.itemState = ODS_COMBOBOXEDIT;
  // While the list is open the closed box gives up its highlight and focus frame.
  if (hasFocus() && !view()->isVisible()) item.itemState |= ODS_SELECTED | ODS_FOCUS;
  if (!isEnabled()) item.itemState |= ODS_DISABLED;
  item.rcItem = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  DrawItem(&p, item);
}
