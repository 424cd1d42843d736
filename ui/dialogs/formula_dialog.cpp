/*
 * Runs a modal dialog in which the user edits the formula of one grid column and has the
 * document's data bridge compute it. Lists, buttons and the text box report as WM_COMMAND messages
 * to OnCommand, while inserted pieces arrive as WM_FORMULA_INSERT, so function names, operators
 * and column names share one insertion routine. The target column is where the formula belongs;
 * the source sheet only decides which columns are listed. The Calculate button's enabled state
 * doubles as the "needs computing" flag: edits and choices set it, a run or a move to another
 * column clears it, and OK reads it. Formula text lives in the grid's formula cell and is written
 * there on a successful run or on a move to a neighbouring column.
 */
#include "ui/dialogs/formula_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextCharFormat>
#include <algorithm>
#include <cstring>

#include "core/user_guide.h"
#include "data/data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_cell.h"
#include "model/data_link.h"
#include "data/cell_info.h"
#include "platform/codepage/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/dialogs.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "toolbox/memory.h"

IMPLEMENT_DYNAMIC(CFormulaDialog, CDialog)

namespace {

// Names column 0, which has no letter label here: it is used in the column list, on the Previous
// button and in the target line.
constexpr int kLabelString = 512;
constexpr int kFirstFunctionString = 2726;
// Function j takes its name from string 2726 + j and its description from 16000 + j, so both
// string ranges must keep the same order. Function 3, for example, uses strings 2729 and 16003.
constexpr int kFunctionCount = 47;
constexpr int kFirstDescriptionString = 16000;
constexpr int kTargetFormatString = 2827;
constexpr int kPreviousFormatString = 2840;
constexpr int kNextFormatString = 2841;
constexpr UINT kFirstOperatorString = 12000;
constexpr int kOperatorCount = 22;
constexpr int kOperatorRows = 4;
// Running totals of buttons at the end of each row, not row lengths: the rows hold 5, 6, 6 and 5
// buttons. The last entry must equal kOperatorCount.
constexpr int kOperatorRowEnds[kOperatorRows] = {5, 11, 17, 22};
constexpr int kHelpTopic = 2900;
constexpr UINT kCmdCopy = 57634, kCmdCut = 57635, kCmdPaste = 57637;
constexpr int kEditActionFormula = 13;

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// "%s" of a string table format, filled once.
QString FillFormat(const QString& format, const QString& value) {
  // Only the first "%s" is replaced, and the value put in is not searched again. "&<< %s" with "B"
  // gives "&<< B"; a format without the mark comes back unchanged.
  QString out = format;
  const qsizetype at = out.indexOf(QStringLiteral("%s"));
  if (at >= 0) out.replace(at, 2, value);
  return out;
}

// Functions are bold black and column names normal blue. Operators, and any style number not
// listed, take the default branch.
QTextCharFormat StyleFormat(int style) {
  QTextCharFormat f;
  switch (style) {
    case kInsertFunction:
      f.setFontWeight(QFont::Bold);
      f.setForeground(QColor(0, 0, 0));
      break;
    case kInsertColumn:
      f.setFontWeight(QFont::Normal);
      f.setForeground(QColor(0, 0, 255));
      break;
    default:
      // The automatic colour: the box's own text colour.
      f.setFontWeight(QFont::Normal);
      f.clearForeground();
      break;
  }
  return f;
}

// Blanks and tabs inside the text stay. The e > b test stops the second loop at the first, so a
// text of blanks alone gives an empty string.
QString TrimBlanksAndTabs(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && (text[b] == u' ' || text[b] == u'\t')) ++b;
  while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) --e;
  return text.mid(b, e - b);
}

QString TrimBlanks(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.mid(b, e - b);
}

// Shows the entries' tabs at the list's one tab stop, 3 dialog units from the left.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Only the painted text changes. The item's own text keeps its leading tab, which is why the
  // insert handlers have to strip it.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    QString text = option->text;
    if (text.startsWith(u'\t')) {
      text.remove(0, 1);
      option->rect.adjust(MapDialogSize(3, 0).width(), 0, 0, 0);
    }
    option->text = text.replace(u'\t', u' ');
  }
};

// The rectangle is given in dialog units and mapped here, so the lists scale with the dialog font
// as the template's controls do.
QListWidget* MakeListBox(QWidget* parent, const QRect& units) {
  auto* list = new QListWidget(parent);
  list->setGeometry(MapDialogRect(units));
  // A view does not take ownership of its delegate; making the list the parent is what gets it
  // deleted.
  list->setItemDelegate(new TabStopDelegate(list));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFont(DialogFont());
  return list;
}

}  // namespace

// ---- the formula box

CFormulaRichEdit::CFormulaRichEdit(QWidget* parent) : QTextEdit(parent) {
  // Pasted text comes in plain, so formatting from other programs does not mix with the styles the
  // dialog itself applies.
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The Tab key types a tab into the formula instead of moving to the next control.
  setTabChangesFocus(false);
}

BOOL CFormulaRichEdit::OnCommand(UINT id) {
  switch (id) {
    case kCmdCopy: copy(); return TRUE;
    case kCmdCut: cut(); return TRUE;
    case kCmdPaste: paste(); return TRUE;
    default: return FALSE;
  }
}

QMenu* CFormulaRichEdit::MakeContextMenu() {
  // Gives null when the menu resource is absent, empty or does not start with a popup;
  // contextMenuEvent then shows nothing.
  auto items = pwresources::LoadMenuResource(int32_t(kFormulaContextMenu));
  if (!items || items->empty() || items->front().kind != pwresources::MenuResourceItem::Popup)
    return nullptr;
  auto* menu = new QMenu(this);
  const bool selected = textCursor().hasSelection();
  for (const pwresources::MenuResourceItem& item : items->front().children) {
    if (item.kind == pwresources::MenuResourceItem::Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.text);
    // The command id travels with the action, so contextMenuEvent can hand the chosen one straight
    // to OnCommand.
    action->setData(uint(item.id));
    if (item.id == kCmdCopy || item.id == kCmdCut) action->setEnabled(selected);
    if (item.id == kCmdPaste) {
      const QMimeData* data = QApplication::clipboard()->mimeData();
      action->setEnabled(data && canInsertFromMimeData(data));
    }
  }
  return menu;
}

void CFormulaRichEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is a child of the box and would otherwise live as long as the box does, one more for
  // each right click. It must outlast the chosen action, which belongs to it.
  std::unique_ptr<QMenu> menu(MakeContextMenu());
  if (!menu) return;
  // exec returns null when the menu is dismissed without a choice.
  if (QAction* chosen = menu->exec(event->globalPos())) OnCommand(chosen->data().toUInt());
}

// ---- the dialog

void CFormulaDialog::RegisterTemplate() {
  // Registration happens once; later dialogs find the template already there.
  if (FindDialogTemplate(kFormulaDialogTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 267;
  t.cy = 164;
  t.caption = QStringLiteral("数式の作成");
  const QString description = QStringLiteral("(Description Text)");
  t.items = {
      {C::Button, -1, QStringLiteral(" ソースの列(&S) "), 6, 3, 69, 65, BS_GROUPBOX},
      {C::ComboBox, kIdFormulaSheets, QString(), 11, 14, 59, 58, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Button, -1, QStringLiteral(" 関数(&F) "), 82, 3, 64, 65, BS_GROUPBOX},
      {C::Button, kIdFormulaPanelBox, QStringLiteral(" 演算子 "), 153, 3, 108, 66, BS_GROUPBOX},
      {C::Button, kIdFormulaDescriptionBox, QStringLiteral(" 関数の説明 "), 6, 71, 255, 29, BS_GROUPBOX},
      {C::Static, kIdFormulaDescription, description + description + description, 11, 81, 247, 17,
       SS_CENTER},
      {C::Static, -1, QStringLiteral("数式(&R):"), 6, 105, 60, 8, SS_LEFT},
      {C::Static, kIdFormulaTarget, QStringLiteral("現在の挿入先 : "), 74, 105, 109, 8, SS_CENTER},
      {C::Button, kIdFormulaPrevious, QStringLiteral(" << 列A(&<)"), 5, 145, 38, 14, WS_TABSTOP},
      {C::Button, kIdFormulaNext, QStringLiteral("列C(&>) >>"), 47, 145, 38, 14, WS_TABSTOP},
      {C::Button, kIdFormulaCalculate, QStringLiteral("計算(&C)"), 89, 145, 52, 14, WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 145, 145, 32, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 180, 145, 45, 14, WS_TABSTOP},
      {C::Button, kIdFormulaHelp, QStringLiteral("ヘルプ"), 228, 145, 33, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kFormulaDialogTemplate, std::move(t));
}

// The sheet starts as both source and target. The target sheet stays fixed for the life of the
// dialog, while the source follows the sheet list. The sheet's id is kept beside its index because
// the bridge is addressed by id and the grid by index.
CFormulaDialog::CFormulaDialog(PWGridCtl* grid, int sheet, int column)
    : CDialog(kFormulaDialogTemplate, nullptr),
      m_grid(grid),
      m_sourceSheet(sheet),
      m_targetSheet(sheet),
      m_targetSheetId(int16_t(grid ? grid->GetSheetId(sheet) : 0)),
      m_targetColumn(column) {
  RegisterTemplate();
  // Operator buttons are square, 18 pixels a side when the dialog's base unit is higher than 18
  // and 14 otherwise; a height of exactly 18 still gives 14.
  const int side = DialogBaseUnits().height() > 18 ? 18 : 14;
  m_panelLayout.count = kOperatorCount;
  m_panelLayout.rows = kOperatorRows;
  m_panelLayout.buttonRect = RECT{0, 0, side, side};
  // The dialog owns both arrays, and the layout only points into them. They must stay in place
  // while the panel uses the layout.
  m_buttonIds = new UINT[kOperatorCount];
  // The operator strings are consecutive, 12000 to 12021.
  for (int i = 0; i < kOperatorCount; ++i) m_buttonIds[i] = kFirstOperatorString + UINT(i);
  m_rowEnds = new int[kOperatorRows];
  std::copy(std::begin(kOperatorRowEnds), std::end(kOperatorRowEnds), m_rowEnds);
  m_panelLayout.stringIds = m_buttonIds;
  m_panelLayout.rowEnds = m_rowEnds;
}

CFormulaDialog::~CFormulaDialog() {
  // The panel goes first, because the layout it was given points to the two arrays and carries the
  // font released below.
  m_panel.reset();
  delete[] m_buttonIds;
  delete[] m_rowEnds;
  if (m_font) DeleteObject(m_font);
}

QString CFormulaDialog::PanelTip() { return QStringLiteral("演算子"); }

CFormulaRichEdit* CFormulaDialog::GetFormulaBox() const {
  // CFormulaRichEdit does not declare Q_OBJECT, so qobject_cast cannot be used for it as it is for
  // the lists.
  return dynamic_cast<CFormulaRichEdit*>(GetDlgItem(kIdFormulaBox));
}
QListWidget* CFormulaDialog::GetFunctionList() const {
  return qobject_cast<QListWidget*>(GetDlgItem(kIdFormulaFunctions));
}
QListWidget* CFormulaDialog::GetColumnList() const {
  return qobject_cast<QListWidget*>(GetDlgItem(kIdFormulaColumns));
}

void CFormulaDialog::BuildWindow() {
  CDialog::BuildWindow();
  QWidget* widget = GetSafeWidget();
  if (!widget) return;
  // The controls the template shapes have no class for: the two lists and the formula box.
  QListWidget* columns = MakeListBox(widget, QRect(11, 29, 59, 33));
  QListWidget* functions = MakeListBox(widget, QRect(88, 14, 52, 49));
  auto* box = new CFormulaRichEdit(widget);
  box->setGeometry(MapDialogRect(QRect(5, 114, 255, 26)));
  // A drop-down list's template height is that of its open list; shut, it is one line.
  if (QWidget* sheets = GetDlgItem(kIdFormulaSheets)) sheets->resize(sheets->width(), sheets->sizeHint().height());
  // Registering the widgets under their ids is what lets GetDlgItem, and so the three getters
  // above, find them.
  AddDlgItem(kIdFormulaColumns, columns);
  AddDlgItem(kIdFormulaFunctions, functions);
  AddDlgItem(kIdFormulaBox, box);
  // Turns Qt signals into the Win32 notifications OnCommand expects, so these controls are handled
  // like those of the template.
  auto notify = [this](int id, WORD code) {
    SendToOwner(WM_COMMAND, WPARAM(MAKELONG(WORD(id), code)), 0);
  };
  for (auto [list, id] : {std::pair{columns, kIdFormulaColumns}, std::pair{functions, kIdFormulaFunctions}}) {
    // This signal also fires when code changes the current row. Code that fills a list blocks
    // signals, or the filling would count as a user's choice and enable Calculate.
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [notify, id = id] { notify(id, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [notify, id = id] { notify(id, LBN_DBLCLK); });
  }
  QObject::connect(box, &QTextEdit::textChanged, box, [notify] { notify(kIdFormulaBox, EN_CHANGE); });
  // What WM_CREATE does: the panel, or no dialog.
  m_panel = std::make_unique<CButtonPanel>();
  // Created at one pixel square; OnInitDialog gives it its real place once the group box can be
  // measured.
  if (!m_panel->Create(WS_CHILD | WS_TABSTOP, RECT{0, 0, 1, 1}, m_hWnd, kIdFormulaPanel, widget)) {
    m_panel.reset();
    DestroyWidget();
  }
}

BOOL CFormulaDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  // Both formats must be loaded before UpdateColumnButtons runs further down, since it fills them
  // in.
  m_previousFormat = LoadText(kPreviousFormatString);
  m_nextFormat = LoadText(kNextFormatString);
  QWidget* widget = GetSafeWidget();
  // 3. Inside the operators' box, below its title.
  if (QWidget* group = GetDlgItem(kIdFormulaPanelBox)) {
    QRect r = group->geometry();
    // With the margin below, the panel starts 18 pixels under the group box's top and 8 in from
    // its left, and ends 2 short of the right and bottom. A box at (100, 50) puts the panel at
    // (108, 68).
    r.setTop(r.top() + 16);
    r.setLeft(r.left() + 6);
    r.adjust(2, 2, -2, -2);
    if (QWidget* panel = m_panel->GetWidget()) {
      panel->setGeometry(r);
      panel->stackUnder(group);
      panel->raise();
      panel->show();
    }
    // Gives the panel's window the same rectangle as its widget, so the two agree.
    pwmessages::MoveWindow(m_panel->m_hWnd, r.left(), r.top(), r.width(), r.height(), true);
  }
  // 4.
  if (!m_font) {
    LOGFONTW lf{};
    const QFont font = DialogFont();
    // Points become pixels at 96 dpi, rounded, and the minus sign asks for character height: 9
    // points give -12. A font sized in pixels reports -1 points, and the lower bound of 1 keeps
    // the height from becoming zero.
    lf.lfHeight = -std::max(1, int(font.pointSizeF() * 96 / 72 + 0.5));
    lf.lfWeight = 400;
    lf.lfCharSet = 128;
    const std::u16string face = font.family().toStdU16String();
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure keeps its terminator.
    std::copy_n(face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    m_font = pwfonts::CreateFontIndirectW(&lf);
  }
  // The layout needs its font before SetButtons receives it below.
  m_panelLayout.font = m_font;
  CFormulaRichEdit* box = GetFormulaBox();
  box->setFont(widget->font());
  // 5.
  const QString text = FormulaCellText(m_targetColumn);
  // A column that already has a formula opens with Calculate enabled, so OK computes it again even
  // without an edit. For an empty column OK just closes the dialog.
  EnableCalculate(!text.isEmpty());
  if (!text.isEmpty()) {
    const QSignalBlocker quiet(box);
    QTextCursor cursor = box->textCursor();
    cursor.insertText(text, StyleFormat(kInsertColumn));
    // textCursor returns a copy, so it has to be set back to move the caret behind the text; the
    // next insertion then follows the formula.
    box->setTextCursor(cursor);
    box->viewport()->update();
  }
  // 6.
  m_panel->SetButtons(&m_panelLayout);
  // 7.
  CComboBox sheets;
  sheets.Attach(this, kIdFormulaSheets);
  for (int i = 0; i < m_grid->GetSheetCount(); ++i) {
    std::u16string name;
    m_grid->GetSheetName(i, &name);
    const int at = sheets.AddString(QString::fromStdU16String(name));
    if (at < 0) break;
    sheets.SetItemData(at, uintptr_t(i));
  }
  sheets.SetCurSel(m_sourceSheet);
  // 8.
  FillColumnList();
  // 9.
  QListWidget* functions = GetFunctionList();
  {
    const QSignalBlocker quiet(functions);
    for (int j = 0; j < kFunctionCount; ++j) {
      // The first missing name ends the list, so row numbers and function numbers stay equal.
      auto name = pwresources::LoadStringResource(kFirstFunctionString + j);
      if (!name) break;
      auto* item = new QListWidgetItem(QStringLiteral("\t") + *name);
      item->setData(Qt::UserRole, j);
      functions->addItem(item);
    }
    // The description of this first function is loaded by hand below, because the blocked signal
    // does not reach OnFunctionSelect, which would also enable Calculate.
    functions->setCurrentRow(0);
  }
  m_descriptionText = LoadText(kFirstDescriptionString);
  // 10.
  UpdateColumnButtons();
  UpdateData(FALSE);
  box->setFocus();
  return TRUE;
}

void CFormulaDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Both texts are held in members and reach the controls through UpdateData(FALSE), so a change
  // to either needs that call afterwards.
  DDX_Text(dx, kIdFormulaTarget, m_targetText);
  DDX_Text(dx, kIdFormulaDescription, m_descriptionText);
}

QString CFormulaDialog::ColumnLabel(int column) const {
  return QString::fromStdU16String(PWGridCtl::GetColumnLabel(column));
}

QString CFormulaDialog::FormulaCellText(int column) const {
  // Reads from the target sheet, whatever source sheet is chosen. A missing cell and a cell
  // without text both give an empty string.
  PWCellInfo* cell = m_grid->GetColumnFormulaCell(m_targetSheet, column);
  const char16_t* text = cell ? cell->GetText() : nullptr;
  return text ? QString::fromUtf16(text) : QString();
}

void CFormulaDialog::FillColumnList() {
  QListWidget* list = GetColumnList();
  // 1.
  list->setUpdatesEnabled(false);
  {
    // Clearing the list can change its current row, and that signal would enable Calculate though
    // the formula is untouched.
    const QSignalBlocker quiet(list);
    list->clear();
    // 2.
    auto* label = new QListWidgetItem(QStringLiteral("\t") + LoadText(kLabelString));
    label->setData(Qt::UserRole, -1);
    list->addItem(label);
    // 3.
    const int count = m_grid->GetSheetColumnCount(m_sourceSheet);
    // Starts at 1 because column 0 is the entry added above. Row 0 of each column is read as its
    // title: a column labelled B with the title Dose is listed as "B ( Dose )". OnColumnInsert
    // relies on this form to cut the title off again.
    for (int i = 1; i < count; ++i) {
      QString entry = QStringLiteral("\t") + ColumnLabel(i);
      CUGCell title;
      if (m_grid->GetSheetCell(m_sourceSheet, i, 0, &title) == 0 && !title.GetText().empty())
        entry += QStringLiteral(" ( ") + QString::fromStdU16String(title.GetText()) + QStringLiteral(" )");
      auto* item = new QListWidgetItem(entry);
      item->setData(Qt::UserRole, i);
      list->addItem(item);
    }
  }
  // 4.
  list->setUpdatesEnabled(true);
  list->viewport()->update();
}

void CFormulaDialog::UpdateColumnButtons() {
  const QString label = LoadText(kLabelString);
  EnableDlgItem(kIdFormulaPrevious, m_targetColumn > 0);
  // For target columns 0 and 1 the button names column 0 by its string; from 2 on it shows the
  // label of the column before. At column 0 it is disabled as well.
  SetDlgItemText(kIdFormulaPrevious, m_targetColumn < 2
                                         ? FillFormat(QStringLiteral("&<< %s"), label)
                                         : FillFormat(m_previousFormat, ColumnLabel(m_targetColumn - 1)));
  // In a sheet of 5 columns, target 4 has no next one. The button is then greyed and keeps the
  // text it had.
  const bool hasNext = m_targetColumn < m_grid->GetSheetColumnCount(m_targetSheet) - 1;
  EnableDlgItem(kIdFormulaNext, hasNext);
  if (hasNext) SetDlgItemText(kIdFormulaNext, FillFormat(m_nextFormat, ColumnLabel(m_targetColumn + 1)));
  m_targetText = FillFormat(LoadText(kTargetFormatString),
                            m_targetColumn <= 0 ? label : ColumnLabel(m_targetColumn));
  UpdateData(FALSE);
}

void CFormulaDialog::EnableCalculate(BOOL enable) { EnableDlgItem(kIdFormulaCalculate, enable); }
BOOL CFormulaDialog::IsCalculateEnabled() const { return IsDlgItemEnabled(kIdFormulaCalculate); }

void CFormulaDialog::StoreFormulaText() {
  // Writes to the current target column, so callers that move the target must call this first.
  // Nothing is stored when the grid gives no formula cell.
  const QString text = GetFormulaBox()->toPlainText();
  if (PWCellInfo* cell = m_grid->GetColumnFormulaCell(m_targetSheet, m_targetColumn))
    cell->SetText(text.toStdU16String().c_str());
}

void CFormulaDialog::ReloadFormulaBox() {
  // Loads the target column's stored text, so it must run after the target has changed. The box's
  // signals are blocked while the text is replaced, so that loading does not count as an edit and
  // enable Calculate.
  CFormulaRichEdit* box = GetFormulaBox();
  // 1.
  box->setFont(GetSafeWidget()->font());
  // 2., 3.
  const QSignalBlocker quiet(box);
  box->clear();
  QTextCursor cursor = box->textCursor();
  cursor.setCharFormat(StyleFormat(kInsertColumn));
  cursor.insertText(FormulaCellText(m_targetColumn), StyleFormat(kInsertColumn));
  box->setTextCursor(cursor);
  // 4.
  box->viewport()->update();
}

// The text is stored before the target moves, or it would land in the neighbouring column. It is
// stored without being computed, and since Calculate ends up disabled, pressing OK straight
// afterwards closes without a run.
void CFormulaDialog::OnPrevious() {
  // 1.
  StoreFormulaText();
  // 2.
  if (m_targetColumn > 0) --m_targetColumn;
  // 3.-6.
  UpdateColumnButtons();
  const int32_t lastRow = m_grid->GetSheetRowCount(-1) - 1;
  m_grid->GotoCell(m_targetColumn, 0);
  m_grid->ClearSelection();
  m_grid->RefreshGrid(TRUE);
  // Selects the whole target column, from row 0 to the last, so the grid shows which column the
  // formula belongs to.
  m_grid->SelectRange(m_targetColumn, 0, m_targetColumn, lastRow, FALSE);
  ReloadFormulaBox();
  EnableCalculate(FALSE);
}

// The same order of steps as OnPrevious, bounded by the target sheet's last column.
void CFormulaDialog::OnNext() {
  StoreFormulaText();
  if (m_targetColumn < m_grid->GetSheetColumnCount(m_targetSheet) - 1) ++m_targetColumn;
  UpdateColumnButtons();
  const int32_t lastRow = m_grid->GetSheetRowCount(-1) - 1;
  m_grid->GotoCell(m_targetColumn, 0);
  m_grid->ClearSelection();
  m_grid->RefreshGrid(TRUE);
  m_grid->SelectRange(m_targetColumn, 0, m_targetColumn, lastRow, FALSE);
  ReloadFormulaBox();
  EnableCalculate(FALSE);
}

// Hands the box's text to the bridge and stores it in the grid only if the bridge accepts it. The
// steps between switching the grid's redraw off and on contain no return, so both outcomes restore
// it.
int CFormulaDialog::OnCalculate() {
  // 1.
  CWaitCursor wait;
  const QString text = GetFormulaBox()->toPlainText();
  // Not enabled again here on either outcome; the next edit, insertion or choice does that.
  EnableCalculate(FALSE);
  // 2.
  const QByteArray bytes = pwcodepage::FromUnicode(pwcodepage::GetACP(), text);
  Handle handle = pwml_NewHandle(int32_t(bytes.size()));
  if (!handle) return 1;
  if (!bytes.isEmpty()) {
    // The lock keeps the block from moving while it is copied into.
    pwml_HLock(handle);
    std::memcpy(*handle, bytes.constData(), size_t(bytes.size()));
    pwml_HUnlock(handle);
  }
  // 3.
  const RECT rect{m_targetColumn, 0, m_targetColumn, 0};
  // Recorded before the bridge runs, while the column is still as it was.
  m_grid->RecordEdit(kEditActionFormula, &rect, 0, 0);
  // 4.
  m_grid->SetUpdateEnabled(FALSE);
  m_grid->LockRedraw(FALSE, FALSE);
  // 5.
  PWDataMgr* mgr = m_grid->GetDataMgr();
  // The handle goes to the bridge and is not touched here afterwards; only when there is no bridge
  // is it disposed of here.
  PWDataBridge* bridge = mgr ? mgr->GetDataBridge() : nullptr;
  // Starts as a failure, so a missing bridge is reported like a refused formula and the text is
  // not stored.
  PWStatus result = 1;
  if (bridge)
    result = bridge->CalculateColumnFormula(handle, m_targetSheetId, m_targetColumn, 1);
  else
    pwml_DisposeHandle(handle);
  // 6.
  if (result == 0) StoreFormulaText();
  // 7.
  m_grid->SetUpdateEnabled(TRUE);
  m_grid->LockRedraw(TRUE, FALSE);
  m_grid->RefreshGrid(FALSE);
  // Whatever status the bridge fails with, the caller sees 1.
  return result == 0 ? 0 : 1;
}

void CFormulaDialog::OnOK() {
  // A formula that does not compile stays in the box with the compiler's message, rather than
  // going with the dialog.
  if (IsCalculateEnabled() && OnCalculate() != 0) return;
  EndDialog(IDOK);
}

void CFormulaDialog::OnCancel() { EndDialog(IDCANCEL); }

void CFormulaDialog::OnHelp() { OpenUserGuide(kHelpTopic); }

void CFormulaDialog::OnSheetChange() {
  CComboBox sheets;
  sheets.Attach(this, kIdFormulaSheets);
  const int chosen = sheets.GetCurSel();
  // Choosing the same sheet again neither refills the column list nor enables Calculate.
  if (chosen < 0 || chosen == m_sourceSheet) return;
  m_sourceSheet = chosen;
  FillColumnList();
  EnableCalculate(TRUE);
}

void CFormulaDialog::OnFunctionSelect() {
  QListWidgetItem* item = GetFunctionList()->currentItem();
  if (!item) return;
  // The item carries the function's number, not its text, so the description is found without
  // comparing names.
  m_descriptionText = LoadText(kFirstDescriptionString + item->data(Qt::UserRole).toInt());
  UpdateData(FALSE);
  EnableCalculate(TRUE);
}

void CFormulaDialog::OnFunctionInsert() {
  QListWidgetItem* item = GetFunctionList()->currentItem();
  if (!item) return;
  // The message is handled after this method has returned, so the text must outlive it. A deque
  // does not move its elements on push_back, which keeps the pointers of messages still waiting
  // valid; a vector would not.
  m_postedTexts.push_back(TrimBlanksAndTabs(item->text()));
  pwmessages::PostMessage(m_hWnd, WM_FORMULA_INSERT, reinterpret_cast<WPARAM>(&m_postedTexts.back()),
                          kInsertFunction);
  EnableCalculate(TRUE);
}

void CFormulaDialog::OnColumnInsert() {
  QListWidgetItem* item = GetColumnList()->currentItem();
  if (!item) return;
  QString text = item->text();
  // 1.
  const qsizetype paren = text.indexOf(u'(');
  if (paren >= 0) text.truncate(paren);
  // 2.
  if (text.startsWith(u'\t')) text.remove(0, 1);
  // 3.
  if (m_sourceSheet != m_targetSheet) {
    CComboBox sheets;
    sheets.Attach(this, kIdFormulaSheets);
    // A column of another sheet needs its sheet's name in front: B on a sheet called Data is
    // inserted as Page "Data": B.
    text = QStringLiteral("Page \"") + sheets.GetLBText(sheets.GetCurSel()) + QStringLiteral("\": ") + text;
  }
  // 4.
  const QString inserted = TrimBlanks(text);
  // Sent, not posted: the text is used before the call returns, so a local string is enough here.
  SendToOwner(WM_FORMULA_INSERT, reinterpret_cast<WPARAM>(&inserted), kInsertColumn);
  // 5.
  EnableCalculate(TRUE);
}

LRESULT CFormulaDialog::OnPanelClick(WPARAM, LPARAM stringId) {
  // Kept in the deque for the same reason as a function name, since this insertion is posted too.
  m_postedTexts.push_back(PanelButtonLabel(LoadText(int(stringId))));
  pwmessages::PostMessage(m_hWnd, WM_FORMULA_INSERT, reinterpret_cast<WPARAM>(&m_postedTexts.back()),
                          kInsertOperator);
  EnableCalculate(TRUE);
  return 1;
}

LRESULT CFormulaDialog::OnFormulaInsert(const QString* text, int style) {
  CFormulaRichEdit* box = GetFormulaBox();
  if (!box || !text) return 0;
  // 1.-3. The insertion is not one the box's undo can take back.
  const bool undo = box->isUndoRedoEnabled();
  // Switching undo off also empties the box's undo history, so typing done before the insertion
  // cannot be undone either.
  box->setUndoRedoEnabled(false);
  QTextCursor cursor = box->textCursor();
  // Replaces the selection if there is one. The box's change signal is not blocked, so the
  // insertion also enables Calculate through EN_CHANGE.
  cursor.insertText(*text, StyleFormat(style));
  box->setUndoRedoEnabled(undo);
  // 4.
  if (style == kInsertFunction) cursor.movePosition(QTextCursor::PreviousCharacter);
  box->setTextCursor(cursor);
  // The click that led here may have left the focus on a list or the panel; this lets the user go
  // on typing.
  box->setFocus();
  // 5.
  box->viewport()->repaint();
  return 0;
}

BOOL CFormulaDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // This command cancels only in its plain form, with no notification code and no lParam.
  if (id == int(kFormulaCmdCancel) && lParam == 0 && code == 0) {
    OnCancel();
    return TRUE;
  }
  // The ids listed here count as handled whatever their notification code. OK and Cancel are not
  // among them and go to the base class.
  switch (id) {
    case kIdFormulaCalculate:
      if (code == BN_CLICKED) OnCalculate();
      return TRUE;
    case kIdFormulaHelp:
      if (code == BN_CLICKED) OnHelp();
      return TRUE;
    case kIdFormulaPrevious:
      if (code == BN_CLICKED) OnPrevious();
      return TRUE;
    case kIdFormulaNext:
      if (code == BN_CLICKED) OnNext();
      return TRUE;
    case kIdFormulaFunctions:
      if (code == LBN_SELCHANGE) OnFunctionSelect();
      if (code == LBN_DBLCLK) OnFunctionInsert();
      return TRUE;
    case kIdFormulaColumns:
      if (code == LBN_SELCHANGE) EnableCalculate(TRUE);
      if (code == LBN_DBLCLK) OnColumnInsert();
      return TRUE;
    case kIdFormulaSheets:
      if (code == CBN_SELCHANGE) OnSheetChange();
      return TRUE;
    case kIdFormulaBox:
      if (code == EN_CHANGE) EnableCalculate(TRUE);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CFormulaDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_FORMULA_INSERT:
      // wParam is a pointer to a QString that the sender must keep alive until this point.
      return OnFormulaInsert(reinterpret_cast<const QString*>(wParam), int(lParam));
    case WM_BUTTONPANEL_CLICK:
      return OnPanelClick(wParam, lParam);
    case WM_NOTIFY: {
      auto* disp = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      if (disp && disp->hdr.code == TTN_NEEDTEXTW) {
        // Only the panel as a whole has a tip of the dialog's own.
        if (!(disp->uFlags & TTF_IDISHWND) || !m_panel ||
            disp->hdr.idFrom != uintptr_t(m_panel->m_hWnd))
          return 0;
        // The tip control reads the text after this call returns, so it is kept in a member and
        // not in a local.
        m_tipText = PanelTip().toStdU16String();
        disp->lpszText = m_tipText.c_str();
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

intptr_t ShowFormulaDialog(PWGridCtl* grid) {
  // Without a grid no dialog opens and the result is -1; otherwise it is what the modal loop
  // returns, such as IDOK or IDCANCEL.
  if (!grid) return -1;
  CFormulaDialog dialog(grid, grid->GetCurrentSheetIndex(), grid->GetCurrentCol());
  return dialog.DoModal();
}
