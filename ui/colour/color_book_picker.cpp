/*
 * Lets the user pick one colour from the loaded colour books and hands it back in a ColorBookInfo.
 * PickPantoneColor turns the caller's book and colour number into list indexes, runs the dialog
 * and, after OK, reads the indexes back to fill the record. The list's rows are empty items; the
 * delegate fetches a row's colour from the shown book's block while painting. A change in the book
 * box goes through OnBookSelChange to the list, and both boxes meet in OnColorSelChange, which
 * decides whether OK is enabled.
 */
#include "ui/colour/color_book_picker.h"

#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "core/user_guide.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CPantoneColorPicker, CDialog)

namespace {

const DialogTemplate& PickerTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.cx = 214;
    d.cy = 196;
    d.caption = QStringLiteral("色見本帳");
    d.items = {
        {DialogItemClass::ComboBox, kPickerBookList, QString(), 7, 7, 144, 12, CBS_DROPDOWN | WS_TABSTOP},
        {DialogItemClass::ListBox, kPickerColorList, QString(), 7, 25, 144, 164, LBS_NOTIFY | WS_TABSTOP},
        {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 157, 7, 50, 14,
         BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_DISABLED},
        {DialogItemClass::Button, IDCANCEL, QStringLiteral("キャンセル"), 157, 24, 50, 14, WS_TABSTOP},
        {DialogItemClass::Button, kPickerHelp, QStringLiteral("ヘルプ"), 157, 41, 50, 14, WS_TABSTOP},
    };
    return d;
  }();
  return t;
}

// Copies one colour out of a book's block: a header of kColorBookHeaderSize bytes with the colour
// count as a 16-bit little-endian value at offset 2, then the entries back to back. Returns false,
// with entry untouched, for a book that isn't loaded or an item outside 0 to count - 1.
bool BookColor(int16_t bookIndex, int item, ColorBookEntry* entry) {
  Handle book = GetColorBook(bookIndex);
  if (!book || !*book || item < 0 || item >= pwbytes::GetU16LE(*book + 2)) return false;
  std::memcpy(entry, *book + kColorBookHeaderSize + item * int(sizeof *entry), sizeof *entry);
  return true;
}

// Draws item i as colour i of the list's shown book: a framed swatch and the colour's name.
class BookColorDelegate : public QStyledItemDelegate {
 public:
  explicit BookColorDelegate(CPantoneColorListBox* list) : list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), kPickerItemHeight);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ColorBookEntry entry{};
    if (list_->GetShownBook() < 0 || index.row() >= list_->GetItemCount() ||
        !BookColor(list_->GetShownBook(), index.row(), &entry))
      return;
    const QRect item = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(item, selected ? option.palette.highlight() : QBrush(Qt::white));
    // In a row 24 high that starts at 0, 0 the swatch is 72 by 20 pixels at 12, 2.
    const QRect swatch = QRect(item.left(), item.top(), 96, item.height()).adjusted(12, 2, -12, -2);
    // Book components are 16 bits wide and the screen takes 8, so the high byte is used: 0x8000
    // gives 128.
    painter->fillRect(swatch, QColor(entry.red >> 8, entry.green >> 8, entry.blue >> 8));
    painter->setPen(Qt::black);
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    const QRect label = QRect(item.left() + 96, item.top(), item.width() - 96, item.height()).adjusted(12, 2, -12, -2);
    const QString name = ShownColorName(entry.name, 64);
    QRect measured = painter->fontMetrics().boundingRect(label, 0, name);
    // Centres the name on the swatch: with the swatch on rows 2 to 21 and a text 12 high, the top
    // becomes 11 - 6 = 5.
    if (measured.height() != swatch.height()) measured.moveTop(swatch.center().y() - measured.height() / 2);
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    painter->drawText(measured, 0, name);
    painter->restore();
  }

 private:
  CPantoneColorListBox* list_;
};

QListWidget* ListWidget(const CListBox& list) { return qobject_cast<QListWidget*>(list.GetWidget()); }

// As the system's drop-down with an edit field: text typed over the chosen name leaves no choice.
int BookSelection(const CComboBox& box) {
  const int current = box.GetCurSel();
  if (current < 0) return -1;
  auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
  if (combo && combo->isEditable() && combo->currentText() != combo->itemText(current)) return -1;
  return current;
}

}  // namespace

CPantoneColorListBox::~CPantoneColorListBox() = default;

void CPantoneColorListBox::AttachDrawing() {
  QListWidget* list = ListWidget(*this);
  // DoDataExchange comes here in both directions, so later calls must find the delegate in place
  // and leave it.
  if (!list || m_delegate) return;
  m_delegate = new BookColorDelegate(this);
  m_delegate->setParent(list);
  list->setItemDelegate(m_delegate);
  list->setUniformItemSizes(true);
}

// Adjusts the number of rows to the book's colour count. Asking for the book already shown does
// nothing, which keeps the selection; a book that isn't loaded leaves the old one on show. For a
// new book the selection is dropped, because the same row now means another colour.
void CPantoneColorListBox::SetBook(int16_t index) {
  if (index == m_book) return;
  QListWidget* list = ListWidget(*this);
  Handle book = GetColorBook(index);
  if (!list || !book || !*book) return;
  m_book = index;
  const int colours = pwbytes::GetU16LE(*book + 2);
  while (list->count() < colours) list->addItem(QString());
  while (list->count() > colours) delete list->takeItem(list->count() - 1);
  m_count = int16_t(colours);
  const QSignalBlocker quiet(list);
  list->clearSelection();
  list->setCurrentRow(-1);
  // The items themselves haven't changed, yet they now draw other colours, so the repaint must be
  // asked for.
  list->viewport()->update();
}

CPantoneColorPicker::CPantoneColorPicker(CWnd* parent) : CDialog(kPantonePickerTemplate, parent) {}

const DialogTemplate* CPantoneColorPicker::GetTemplate() const { return &PickerTemplate(); }

void CPantoneColorPicker::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDOK, m_ok);
  DDX_Control(dx, kPickerColorList, m_colorList);
  DDX_Control(dx, kPickerBookList, m_bookList);
  m_colorList.AttachDrawing();
  if (dx->m_bSaveAndValidate) {
    m_colorIndex = m_colorList.GetCurSel();
    m_bookIndex = int16_t(BookSelection(m_bookList));
    return;
  }
  // The box's own text changes while it is filled are no choices of the user's.
  m_filling = true;
  m_bookList.ResetContent();
  for (int32_t i = 0; i < GetColorBookCount(); ++i) m_bookList.AddString(GetColorBookName(i));
  m_bookList.SetCurSel(m_bookIndex);
  m_filling = false;
  if (GetColorBook(m_bookIndex)) {
    m_colorList.SetBook(m_bookIndex);
    // Must follow SetBook, which clears the selection when it changes the book.
    m_colorList.SetCurSel(m_colorIndex);
    OnColorSelChange();
  }
}

BOOL CPantoneColorPicker::OnInitDialog() { return CDialog::OnInitDialog(); }

BOOL CPantoneColorPicker::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(DWORD(wParam));
  const WORD code = HIWORD(DWORD(wParam));
  if (id == kPickerColorList && code == LBN_SELCHANGE) return OnColorSelChange(), TRUE;
  if (id == kPickerBookList && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    if (!m_filling) OnBookSelChange();
    return TRUE;
  }
  if (id == kPickerHelp && code == BN_CLICKED) return OnHelp(), TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void CPantoneColorPicker::OnColorSelChange() {
  // A book box whose text names no loaded book has no selection: OK waits for a real book.
  const int book = BookSelection(m_bookList);
  m_ok.EnableWindow(m_colorList.GetCurSel() >= 0 && book >= 0 && GetColorBook(book) != nullptr);
}

void CPantoneColorPicker::OnBookSelChange() {
  const int selection = BookSelection(m_bookList);
  // After typing has left no choice, m_bookIndex is -1 while the list still shows its old book.
  // Choosing that book again reaches SetBook, which returns at once, so the marked colour
  // survives.
  if (selection != m_bookIndex && GetColorBook(selection)) m_colorList.SetBook(int16_t(selection));
  OnColorSelChange();
  m_bookIndex = int16_t(selection);
}

void CPantoneColorPicker::OnHelp() { OpenUserGuide(kPickerHelpTopic); }

int16_t PickPantoneColor(ColorBookInfo* info) {
  if (!info) return -1;
  CPantoneColorPicker picker(nullptr);
  const int32_t found = FindColorBook(info->book);
  picker.SetBookIndex(int16_t(found >= 0 ? found : 0));
  // Colour numbers count from 1 and list rows from 0: number 5 marks row 4, and number 0 gives -1,
  // no row. An unknown book falls back to the first one above.
  picker.SetColorIndex(int(info->number) - 1);
  if (picker.DoModal() != IDOK) return -1;
  Handle book = GetColorBook(picker.GetBookIndex());
  if (!book || !*book || picker.GetColorIndex() < 0) return -1;
  InfoFromBookColor(info, pwbytes::GetU16LE(*book), picker.GetColorIndex());
  return 0;
}

int PickSpotColor(RGBColor* colour) {
  if (!colour) return -1;
  // The other fields stay zero, so the picker starts with no colour marked and OK disabled until
  // one is chosen.
  ColorBookInfo info{};
  info.rgb = *colour;
  if (PickPantoneColor(&info) != 0) return -1;
  *colour = info.rgb;
  return 0;
}
