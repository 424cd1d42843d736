/*
 * Shows the free rotation dialog and keeps the typed angle apart from the accepted one. The
 * starting angle is copied to editing_, which the data exchange moves to and from the edit field,
 * and OnOK copies it back to angle_ once the range check passes. Cancel therefore leaves angle_ as
 * it was.
 */
#include "views/rotation_dlg.h"

#include "platform/win32/dialogs.h"
#include "views/pw_view.h"

IMPLEMENT_DYNAMIC(CRotationDialog, CDialog)

namespace {

const DialogTemplate& RotationTemplate() {
  // Built on the first call and kept, so the pointer GetTemplate hands out stays valid.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.cx = 172;
    d.cy = 44;
    d.caption = QStringLiteral("自由回転");
    d.items = {
        {DialogItemClass::Static, -1, QStringLiteral("回転角度:"), 7, 12, 40, 8, SS_LEFT},
        {DialogItemClass::Edit, kRotationAngleEdit, QString(), 48, 10, 34, 14, WS_TABSTOP | ES_NUMBER},
        {DialogItemClass::UpDown, kRotationAngleSpin, QStringLiteral("Spin1"), 82, 10, 10, 14,
         UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {DialogItemClass::Static, kRotationDegreeLabel, QStringLiteral(" °"), 94, 12, 12, 8, SS_LEFT},
        {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 115, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {DialogItemClass::Button, IDCANCEL, QStringLiteral("キャンセル"), 115, 24, 50, 14, WS_TABSTOP},
    };
    return d;
  }();
  return t;
}

}  // namespace

CRotationDialog::CRotationDialog(CPWView* view, int angle)
    : CDialog(kRotationTemplate, view), view_(view), angle_(angle) {}

const DialogTemplate* CRotationDialog::GetTemplate() const { return &RotationTemplate(); }

void CRotationDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kRotationAngleSpin, spin_);
  DDX_Text(dx, kRotationAngleEdit, editing_);
  // The check follows the DDX_Text that fills editing_, so it tests the new value.
  DDV_MinMaxInt(dx, editing_, 0, 359);
}

BOOL CRotationDialog::OnInitDialog() {
  // Set before the base call, whose data exchange fills the edit field from it.
  editing_ = angle_;
  const BOOL result = CDialog::OnInitDialog();
  spin_.SetBuddy(kRotationAngleEdit);
  // The range goes in before the position, which the control would otherwise hold to its old
  // limits.
  spin_.SetRange32(0, 359);
  spin_.SetPos32(editing_);
  EnableDlgItem(kRotationAngleEdit, TRUE);
  EnableDlgItem(kRotationAngleSpin, TRUE);
  EnableDlgItem(kRotationDegreeLabel, TRUE);
  return result;
}

void CRotationDialog::OnOK() {
  // A refused value keeps the dialog open with the range message already shown.
  if (!UpdateData(TRUE)) return;
  angle_ = editing_;
  EndDialog(IDOK);
}
