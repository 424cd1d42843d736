/*
 * Runs a modeless dialog that collects three axis titles, either typed or copied from grid cells.
 * Create records the sheet's size and the label word; StartPicking then builds the window, lets
 * the user pick until the dialog ends, and destroys it. Grid clicks arrive as kMsgDataPicked and
 * typed references through the cell fields' loss of focus; both end in SetFromCell, which fills
 * the fields and links the title to its cell. Typing over either field breaks that link. OnOK
 * copies the titles out of the window, so GetTitle can be called after StartPicking has returned.
 */
#include "ui/dialogs/axis_titles_dlg.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "core/user_guide.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/data_picker.h"
#include "platform/win32/dialogs.h"
#include "ui/wizard/chart_finish.h"

IMPLEMENT_DYNAMIC(CSetAxisTitles, CDialog)

QString CSetAxisTitles::labelWord_;
// Static because ParseCellReference is static and checks against them; each Create with a grid
// overwrites them for the whole process.
int32_t CSetAxisTitles::keptColumns_ = 0;
int32_t CSetAxisTitles::keptRows_ = 0;

namespace {

int made = 0;

constexpr WORD kEditSetFocus = 0x0100;   // EN_SETFOCUS
constexpr WORD kEditKillFocus = 0x0200;  // EN_KILLFOCUS
constexpr WORD kEditChange = 0x0300;     // EN_CHANGE
constexpr int kTitleIds[3] = {kAxisTitleXEdit, kAxisTitleYEdit, kAxisTitleZEdit};
constexpr int kCellIds[3] = {kAxisTitleXCell, kAxisTitleYCell, kAxisTitleZCell};
constexpr int kReferenceLength = 260;

// Governs only whether the Z fields are enabled. GetTitle does not consult it, so index 2 can be
// asked for with any chart type.
bool Is3DChartType(int type) {
  return (type >= 5 && type <= 8) || type == 16 || type == 23 || type == 25 || type == 29 || type == 34 ||
         type == 35;
}

void RegisterTemplate() {
  // Templates are registered per process, so dialogs after the first find this one and leave here.
  if (FindDialogTemplate(kAxisTitlesTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 260;
  t.cy = 118;
  t.caption = QStringLiteral("軸の表題の設定");
  const uint32_t edit = WS_TABSTOP;
  t.items = {
      {C::Static, -1,
       QStringLiteral("下の各軸を示すフィールドのいずれかにカーソルを置き、[データ]\n"
                      "ウィンドウで表題にするセルをクリックしてください。"),
       7, 6, 246, 18, SS_LEFT},
      {C::Static, -1, QStringLiteral("各軸の表題を直接入力、または編集することもできます。"), 7, 26, 246, 9, SS_LEFT},
      {C::Static, -1, QStringLiteral("セル :"), 186, 38, 60, 9, SS_LEFT},
      {C::Static, -1, QStringLiteral("X軸(&X):"), 7, 50, 40, 9, SS_LEFT},
      {C::Edit, kAxisTitleXEdit, QString(), 48, 48, 132, 12, edit},
      {C::Edit, kAxisTitleXCell, QString(), 186, 48, 66, 12, edit},
      {C::Static, -1, QStringLiteral("Y軸(&Y):"), 7, 66, 40, 9, SS_LEFT},
      {C::Edit, kAxisTitleYEdit, QString(), 48, 64, 132, 12, edit},
      {C::Edit, kAxisTitleYCell, QString(), 186, 64, 66, 12, edit},
      {C::Static, kAxisTitleZLabel, QStringLiteral("Z軸(&Z):"), 7, 82, 40, 9, SS_LEFT},
      {C::Edit, kAxisTitleZEdit, QString(), 48, 80, 132, 12, edit},
      {C::Edit, kAxisTitleZCell, QString(), 186, 80, 66, 12, edit},
      {C::Button, kAxisTitlesOK, QStringLiteral("OK"), 92, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 146, 98, 50, 14, WS_TABSTOP},
      {C::Button, kAxisTitlesHelp, QStringLiteral("ヘルプ"), 200, 98, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kAxisTitlesTemplate, std::move(t));
}

// The result, 0 to 2 for X, Y and Z, also indexes m_links and m_titles; -1 means the control is
// not in the list.
int EntryOf(int id, const int (&ids)[3]) {
  for (int i = 0; i < 3; ++i)
    if (ids[i] == id) return i;
  return -1;
}

// An empty word must not match: it would match at every position, and every reference would read
// as the label column.
bool StartsWithWord(const QString& text, int at, const QString& word) {
  return !word.isEmpty() && text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

void SkipBlanks(const QString& text, int* at) {
  while (*at < text.size() && text[*at].isSpace()) ++*at;
}

}  // namespace

CSetAxisTitles::CSetAxisTitles(CWnd* parent, int16_t chartType, PWGridCtl* grid)
    : CDialog(kAxisTitlesTemplate, parent), m_pGrid(grid), m_nChartType(chartType) {
  RegisterTemplate();
  // These codes go out as axisCode in GetTitle, always with the title of the same entry.
  m_links[0].axis = 1;
  m_links[1].axis = 3;
  m_links[2].axis = 5;
}

int CSetAxisTitles::MadeCount() { return made; }

// No widget is made here; StartPicking does that. Call this first, since typed references are
// checked against the sheet size it records.
BOOL CSetAxisTitles::Create(UINT templateId, HWND) {
  if (templateId != kAxisTitlesTemplate || !FindDialogTemplate(templateId)) return FALSE;
  ++made;
  // What the window's creation keeps for the process.
  if (labelWord_.isEmpty())
    labelWord_ = pwresources::LoadStringResource(kStrLabelWord).value_or(QStringLiteral("ラベル"));
  // The sheet as it is now: one grown since an earlier dialog takes references into its new part.
  if (m_pGrid) {
    const int sheet = m_pGrid->GetCurrentSheetIndex();
    keptColumns_ = m_pGrid->GetSheetColumnCount(sheet);
    keptRows_ = m_pGrid->GetSheetRowCount(sheet);
  }
  return TRUE;
}

void CSetAxisTitles::BuildWindow() {
  CDialog::BuildWindow();
  // Clicking cells activates the data window, which could otherwise cover the dialog in the middle
  // of a pick.
  if (QDialog* d = GetDialogWidget()) d->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void CSetAxisTitles::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < 3; ++i) {
    // Titles take m_edits 0 to 2 and cell references 3 to 5. The results come from m_titles, not
    // from here.
    DDX_Text(dx, kTitleIds[i], m_edits[i]);
    DDX_Text(dx, kCellIds[i], m_edits[3 + i]);
  }
}

BOOL CSetAxisTitles::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!Is3DChartType(m_nChartType)) {
    EnableDlgItem(kAxisTitleZEdit, FALSE);
    EnableDlgItem(kAxisTitleZCell, FALSE);
    EnableDlgItem(kAxisTitleZLabel, FALSE);
  }
  if (m_pGrid) {
    // StartPicking puts this selection back when it finishes, so the cells clicked for titles do
    // not replace the user's own selection.
    m_pGrid->SaveSelection();
    m_pGrid->ClearSelection();
  }
  // Centred across the main window, its bottom edge 24 pixels above the main window's, so the
  // data window above stays free to click in.
  if (QDialog* d = GetDialogWidget(); d && d->parentWidget()) {
    const QRect main = d->parentWidget()->window()->frameGeometry();
    d->adjustSize();
    const QSize size = d->frameGeometry().size();
    // QRect::bottom() is top + height - 1, hence the + 1. With a main window at top 0, 800 high,
    // and a dialog 200 high, the dialog's top is 799 + 1 - 24 - 200 = 576.
    d->move(main.left() + (main.width() - size.width()) / 2, main.bottom() + 1 - 24 - size.height());
  }
  if (QWidget* first = GetDlgItem(kAxisTitleXEdit)) first->setFocus();
  // FALSE because the focus has been set here already; TRUE would ask for the default focus.
  return FALSE;
}

LRESULT CSetAxisTitles::StartPicking() {
  HWND gridWnd = 0;
  // Messages keep being handled while a pick runs, so a second start can arrive; m_bPicking turns
  // it away.
  if (!m_pGrid || !m_pGrid->GetGridWindow(&gridWnd) || m_bPicking) return 0;
  m_bPicking = 1;
  m_nResult = 0;
  BuildWindow();
  if (QDialog* dialog = GetDialogWidget()) {
    // Not modal: the data window beside it takes the clicks that pick cells.
    dialog->setModal(false);
    OnInitDialog();
    if (!ended_) {
      dialog->show();
      dialog->raise();
      dialog->activateWindow();
      pwui::ModalRequest request{QString::fromLatin1(GetRuntimeClass()->m_lpszClassName), int(kAxisTitlesTemplate),
                                 this};
      // An answer supplied here replaces the interactive pick, but if the dialog has ended itself
      // by then, its own end result counts.
      if (std::optional<int> answer = pwui::AnswerModal(request)) {
        m_nResult = (ended_ ? endResult_ : *answer) == IDOK ? 1 : 0;
      } else {
        DataPicker picker;
        // Returns only when the pick is over. Until then kMsgDataPicked messages fill the fields
        // through WindowProc.
        m_nResult = picker.Pick(gridWnd, m_hWnd);
        // Enter in a field presses the default OK without a release over it: the dialog's own
        // end then says how the pick ended.
        if (ended_) m_nResult = endResult_ == IDOK ? 1 : 0;
      }
    } else {
      m_nResult = endResult_ == IDOK ? 1 : 0;
    }
    DestroyWidget();
    DestroyWindow();
  }
  m_bPicking = 0;
  if (m_pGrid) m_pGrid->RestoreSelection();
  // 1 says that a pick ran, not that it was confirmed; GetResult tells OK (1) from cancel (0).
  return 1;
}

LRESULT CSetAxisTitles::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgDataPicked) return OnDataPicked(UINT(wParam));
  return CDialog::WindowProc(message, wParam, lParam);
}

// The grid's current cell, where the click or the drag over the data window left it; a bare
// move with no button held takes nothing, so a typed title is not overwritten in passing.
LRESULT CSetAxisTitles::OnDataPicked(UINT mouseMessage) {
  HWND gridWnd = 0;
  if (!m_bPicking || !m_pGrid || !m_pGrid->GetGridWindow(&gridWnd)) return 0;
  if (mouseMessage == WM_MOUSEMOVE && !(QApplication::mouseButtons() & Qt::LeftButton)) return 0;
  // Counted from 1 it is already a position: column 1 is column A, row 1 the first data row.
  POINT cell{0, 0};
  m_pGrid->GetCurrentCell(&cell, m_pGrid->GetCurrentSheetIndex());
  return SetFromCell(cell.x, cell.y, m_nFocusAxis);
}

BOOL CSetAxisTitles::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // The OK button has its own number instead of IDOK, so its click is routed to OnOK here.
  if (id == kAxisTitlesOK && code == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  if ((id == kAxisTitlesHelp || id == int(kIdHelp)) && code == BN_CLICKED) {
    OpenUserGuide(int(kAxisTitlesTemplate));
    return TRUE;
  }
  const int title = EntryOf(id, kTitleIds);
  const int cell = EntryOf(id, kCellIds);
  if (title >= 0 || cell >= 0) {
    const int entry = title >= 0 ? title : cell;
    // Remembered because a click in the data window can take the focus away; OnDataPicked still
    // has to know which axis the cell is for. X is the target until a field gets the focus.
    if (code == kEditSetFocus) m_nFocusAxis = entry;
    else if (code == kEditChange && !m_filling) title >= 0 ? OnTitleChanged(entry) : OnCellChanged(entry);
    else if (code == kEditKillFocus && cell >= 0) OnCellKillFocus(entry);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSetAxisTitles::OnTitleChanged(int entry) {
  // Without a link nothing is cleared, so a reference typed but not yet taken stays in the cell
  // field.
  if (!m_links[entry].linked) return;
  m_links[entry].linked = 0;
  m_links[entry].column = 0;
  m_links[entry].row = 0;
  // Marks a text set by code, so that OnCommand does not take its change notice for typing.
  m_filling = true;
  SetDlgItemText(kCellIds[entry], QString());
  m_filling = false;
}

// The title text stays. Clearing the link is what makes OnCellKillFocus read the reference again.
void CSetAxisTitles::OnCellChanged(int entry) { m_links[entry].linked = 0; }

void CSetAxisTitles::OnCellKillFocus(int entry) {
  const QString text = GetDlgItemText(kCellIds[entry]);
  // A link still set means the field has not been edited since it was filled, so there is nothing
  // to read.
  if (text.isEmpty() || m_links[entry].linked) return;
  int32_t column = 0, row = 0;
  // Parsed values count from 0 and SetFromCell counts from 1: "B3" parses to column 1, row 2 and
  // is passed as 2, 3. The label column's -1 becomes 0.
  if (ParseCellReference(text, &column, &row)) SetFromCell(column + 1, row + 1, entry);
}

int CSetAxisTitles::SetFromCell(int32_t column, int32_t row, int entry) {
  if (!m_pGrid || entry < 0 || entry > 2) return 0;
  PWWinValueCell value;
  // A cell that cannot be read leaves fields and link as they were. An empty cell is accepted: the
  // title becomes empty and is linked.
  if (m_pGrid->GetCellValue(int(column - 1), row - 1, &value) != 0) return 0;
  const char16_t* text = value.GetText();
  char16_t reference[kReferenceLength] = {};
  PWGridCtl::FormatCellReference(int(column), row, reference, kReferenceLength);
  m_filling = true;
  SetDlgItemText(kTitleIds[entry], text ? QString::fromUtf16(text) : QString());
  SetDlgItemText(kCellIds[entry], QString::fromUtf16(reference));
  m_filling = false;
  m_links[entry].linked = 1;
  m_links[entry].column = column;
  m_links[entry].row = row;
  return 1;
}

bool CSetAxisTitles::ParseCellReference(const QString& text, int32_t* column, int32_t* row) {
  int at = 0;
  SkipBlanks(text, &at);
  int32_t c = 0;
  // Tested before the letters, because a label word in plain letters would otherwise be read as a
  // column name.
  if (StartsWithWord(text, at, labelWord_)) {
    c = -1;
    at += int(labelWord_.size());
  } else if (at < text.size() && text[at].isDigit()) {
    while (at < text.size() && text[at].isDigit()) c = c * 10 + text[at++].digitValue();
  } else if (at < text.size() && text[at].isLetter() && text[at].unicode() < 128) {
    // Letters are digits in base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, so column 27
    // counted from 0. Only ASCII letters fit this arithmetic.
    int32_t n = 0;
    while (at < text.size() && text[at].unicode() < 128 && text[at].isLetter())
      n = n * 26 + (text[at++].toUpper().unicode() - 'A' + 1);
    c = n - 1;
  } else {
    return false;
  }
  SkipBlanks(text, &at);
  // At most one separator, with blanks allowed around it: "B3", "B-3" and "B : 3" read alike.
  if (at < text.size() && (text[at] == u'-' || text[at] == u':' || text[at] == u',')) ++at;
  SkipBlanks(text, &at);
  if (at >= text.size()) return false;
  int32_t r = 0;
  if (StartsWithWord(text, at, labelWord_)) {
    r = -1;
  } else {
    if (!text[at].isDigit()) return false;
    while (at < text.size() && text[at].isDigit()) r = r * 10 + text[at++].digitValue();
    r -= 1;
  }
  // The outputs are written only after this check, so a false result leaves the caller's values
  // untouched.
  if (r > keptRows_ || c > keptColumns_) return false;
  *column = c;
  *row = r;
  return true;
}

void CSetAxisTitles::OnOK() {
  // Must happen before EndDialog, while the fields still exist. After a cancel m_titles keeps what
  // it held before.
  for (int i = 0; i < 3; ++i) m_titles[i] = GetDlgItemText(kTitleIds[i]);
  EndDialog(IDOK);
}

void CSetAxisTitles::OnCancel() {
  m_nResult = 0;
  EndDialog(IDCANCEL);
}

void CSetAxisTitles::GetTitle(int index, AxisTitleSpec* info) const {
  if (index < 0 || index > 2 || !info) return;
  // For these types index 0 reads entry 1 and index 1 reads entry 0; text, axis code and link all
  // come from the swapped entry.
  if (IsHorizontalBarType(m_nChartType) && index < 2) index = 1 - index;
  const QString& title = m_titles[index];
  // The text buffer must hold 256 units: a 300-unit title is cut to 255 and the last unit is the
  // terminator.
  const int n = std::min<int>(int(title.size()), 255);
  std::memcpy(info->text, title.utf16(), size_t(n) * sizeof(char16_t));
  info->text[n] = 0;
  info->text[255] = 0;
  const Link& link = m_links[index];
  info->axisCode = link.axis;
  info->linked = link.linked;
  // Without a link the two numbers in info are not written, so callers must look at linked before
  // using them.
  if (link.linked) {
    info->firstNumber = uint32_t(link.column);
    info->secondNumber = uint32_t(link.row);
  }
}
