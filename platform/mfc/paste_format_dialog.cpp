/*
 * Lets the user choose one of several clipboard formats to paste as. The caller fills the entry
 * table with AddFormat, runs DoModal and reads GetPasteIndex after IDOK. A list row and its place
 * in entries_ are the same number, so the table must not change while the dialog is up. Selection
 * changes arrive through OnCommand and refresh the result text, while OK and a double click both
 * end in OnOK.
 */
#include "platform/mfc/paste_format_dialog.h"

#include <QLabel>
#include <QListWidget>

#include "platform/mfc/dialog_template.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CPasteFormatDialog, CDialog)

namespace {

// The system dialog's layout, in dialog units.
DialogTemplate MakeTemplate() {
  DialogTemplate t;
  t.cx = 294;
  t.cy = 140;
  t.caption = QStringLiteral("形式を選択して貼り付け");
  using C = DialogItemClass;
  t.items = {
      {C::Static, 512, QStringLiteral("貼り付け元:"), 6, 9, 40, 8, SS_LEFT},
      {C::Static, kPasteFormatSourceText, QString(), 50, 9, 180, 8, SS_LEFT},
      {C::Button, kPasteFormatPaste, QStringLiteral("貼り付け(&P)"), 6, 38, 70, 10,
       BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, kPasteFormatPasteLink, QStringLiteral("リンク貼り付け(&L)"), 6, 52, 70, 10, BS_AUTORADIOBUTTON},
      {C::Static, kPasteFormatAsLabel, QStringLiteral("貼り付ける形式(&A):"), 80, 24, 140, 8, SS_LEFT},
      {C::ListBox, kPasteFormatList, QString(), 80, 34, 150, 46, LBS_NOTIFY | WS_GROUP | WS_TABSTOP},
      {C::Button, kPasteFormatDisplayAsIcon, QStringLiteral("アイコンで表示(&D)"), 80, 83, 150, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kPasteFormatResultGroup, QStringLiteral("結果"), 6, 96, 226, 38, BS_GROUPBOX},
      {C::Static, kPasteFormatResultText, QString(), 12, 107, 214, 24, SS_LEFT},
      {C::Button, IDOK, QStringLiteral("OK"), 236, 6, 52, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 236, 23, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
      {C::Button, kPasteFormatHelp, QStringLiteral("ヘルプ(&H)"), 236, 40, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
  };
  return t;
}

}  // namespace

CPasteFormatDialog::CPasteFormatDialog(DWORD flags, CWnd* parent)
    : CDialog(kPasteFormatTemplate, parent), m_dwFlags(flags) {}

const DialogTemplate* CPasteFormatDialog::GetTemplate() const {
  // Built on the first call and shared by later dialogs, so the returned pointer stays valid after
  // a dialog is gone.
  static const DialogTemplate t = MakeTemplate();
  return &t;
}

void CPasteFormatDialog::AddFormat(const FORMATETC& format, const QString& name, const QString& result,
                                       DWORD flags) {
  entries_.push_back({format, name, result, flags});
}

void CPasteFormatDialog::AddFormat(const OLEUIPASTEENTRY& entry) {
  // A null text in the caller's entry becomes an empty string.
  auto text = [](const WCHAR* s) {
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s)) : QString();
  };
  AddFormat(entry.fmtetc, text(entry.lpstrFormatName), text(entry.lpstrResultText), entry.dwFlags);
}

intptr_t CPasteFormatDialog::DoModal() {
  // A dialog run a second time must not report the choice of its first run.
  selectedIndex_ = -1;
  // The system dialog refuses an empty list before it shows itself.
  if (entries_.empty()) return IDCANCEL;
  return CDialog::DoModal();
}

BOOL CPasteFormatDialog::OnInitDialog() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItem(kPasteFormatList));
  // The label's key chooses the list, as the system's dialog has it.
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kPasteFormatAsLabel)); label && list) label->setBuddy(list);
  if (list) {
    // The format names only; the list keeps the order of the table.
    for (const Entry& e : entries_) list->addItem(e.name);
    // The row is chosen before ShowResult below, which reads it to fill the result text.
    list->setCurrentRow(0);
  }
  // Without an object descriptor on the clipboard the source is not known.
  SetDlgItemText(kPasteFormatSourceText, QStringLiteral("不明"));
  CheckRadioButton(kPasteFormatPaste, kPasteFormatPasteLink, kPasteFormatPaste);
  EnableDlgItem(kPasteFormatPasteLink, FALSE);
  EnableDlgItem(kPasteFormatDisplayAsIcon, FALSE);
  if (QWidget* help = GetDlgItem(kPasteFormatHelp)) help->setVisible((m_dwFlags & PSF_SHOWHELP) != 0);
  ShowResult();
  if (list) list->setFocus();
  // FALSE says that the focus is already placed, here on the list.
  return FALSE;
}

int CPasteFormatDialog::CurrentRow() const {
  auto* list = qobject_cast<QListWidget*>(GetDlgItem(kPasteFormatList));
  const int row = list ? list->currentRow() : -1;
  // Callers index entries_ with this row, so a missing list, no selection or a row past the table
  // all become -1.
  return row >= 0 && row < int(entries_.size()) ? row : -1;
}

void CPasteFormatDialog::ShowResult() {
  const int row = CurrentRow();
  QString text;
  if (row >= 0) {
    text = entries_[size_t(row)].result;
    // The result text may name the format: "Inserts %s." with the name "Text" shows as "Inserts
    // Text.". Without a valid row the text stays empty, which clears the old one.
    text.replace(QLatin1String("%s"), entries_[size_t(row)].name);
  }
  SetDlgItemText(kPasteFormatResultText, text);
}

void CPasteFormatDialog::OnOK() {
  const int row = CurrentRow();
  if (row < 0) return;  // the system dialog's OK needs a chosen format
  // Stored before the dialog ends, so the index is ready when DoModal returns; a cancelled run
  // keeps -1.
  selectedIndex_ = row;
  EndDialog(IDOK);
}

BOOL CPasteFormatDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The list's notifications stop here, handled or not; other controls go on to the base class.
  if (LOWORD(wParam) == kPasteFormatList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) ShowResult();
    if (HIWORD(wParam) == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
