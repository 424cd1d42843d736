/*
 * Builds a three-button question dialog from a template made in code and hands the answer back as
 * the result of its modal run. Installing the chooser stores only a function pointer, so the
 * template is registered when the first dialog is constructed.
 */
#include "ui/layout/lyt_add_replace.h"

#include <QLabel>

#include "platform/mfc/dialog_template.h"
#include "platform/win32/dialogs.h"
#include "ui/layout/lyt_stream.h"

namespace {

QString T(const char* text) { return QString::fromUtf8(text); }

}  // namespace

void CLytAddReplace::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 226;
  t.cy = 90;
  t.caption = T("追加/置換");
  t.items = {
      {DialogItemClass::Static, -1,
       T("保存済みファイルのレイアウトに、現在のドキュメントの既存のレイアウトと同じ名前のものがあります。"),
       7, 11, 179, 25, SS_LEFT},
      {DialogItemClass::Static, -1,
       T("別の名前を付けて追加するには[追加]を、同じ名前を既存のレイアウトを置き換えるには[置換]をクリックしてください。"),
       7, 40, 212, 24, SS_LEFT},
      {DialogItemClass::Button, kLytAddReplaceAdd, T("追加(&A)"), 7, 67, 54, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {DialogItemClass::Button, kLytAddReplaceReplace, T("置換(&R)"), 86, 67, 54, 16, BS_PUSHBUTTON | WS_TABSTOP},
      {DialogItemClass::Button, IDCANCEL, T("キャンセル"), 165, 67, 54, 16, BS_PUSHBUTTON | WS_TABSTOP},
      {DialogItemClass::Static, -1, T("#4189"), 191, 7, 20, 20, SS_ICON},
  };
  RegisterDialogTemplate(kLytAddReplaceTemplate, std::move(t));
}

CLytAddReplace::CLytAddReplace(CWnd* parent) : CDialog(kLytAddReplaceTemplate, parent) {
  // Later dialogs find the template under its id and skip the registration.
  if (!FindDialogTemplate(kLytAddReplaceTemplate)) RegisterTemplate();
}

void CLytAddReplace::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CLytAddReplace::OnCancel() { CDialog::OnCancel(); }

BOOL CLytAddReplace::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  // The base call comes first because findChildren sees only labels that already exist.
  if (QWidget* window = GetSafeWidget())
    for (QLabel* label : window->findChildren<QLabel*>()) label->setWordWrap(true);
  return result;
}

BOOL CLytAddReplace::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = int(wParam & 0xFFFF);
  // The low word is the button id and the high word the notification; BN_CLICKED is 0, so a click
  // on the add button arrives as wParam 6. Cancel falls through to the base.
  if (HIWORD(wParam) == BN_CLICKED && (id == kLytAddReplaceAdd || id == kLytAddReplaceReplace)) {
    EndDialog(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The conflicting name is ignored, as the question's text is fixed.
int AskLytAddReplace(const QString&) {
  CLytAddReplace dialog;
  return int(dialog.DoModal());
}

void InstallLytAddReplace() { SetLytAddReplaceChooser(&AskLytAddReplace); }
