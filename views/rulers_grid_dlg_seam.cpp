/*
 * Runs the rulers and grid dialog with no window shown: DoModal passes the dialog itself to the
 * modal hook and returns its answer, or IDCANCEL.
 */
#include "views/rulers_grid_dlg_seam.h"

#include <QWidget>

#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CRulersAndGridDlg, CDialog)

CRulersAndGridDlg::CRulersAndGridDlg(RulersAndGridSettings* settings, CWnd* parent)
    : CDialog(kRulersAndGridTemplate, parent), settings_(settings) {}

intptr_t CRulersAndGridDlg::DoModal() {
  const pwui::ModalRequest request{QStringLiteral("CRulersAndGridDlg"), int(kRulersAndGridTemplate), this};
  return pwui::AnswerModal(request).value_or(IDCANCEL);
}
