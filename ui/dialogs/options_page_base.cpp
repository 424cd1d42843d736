/*
 * Moves values between a page's controls and its fields, and carries a page's Apply to the sheet
 * that holds it. The exchange functions work in both directions, chosen by m_bSaveAndValidate.
 * ApplyThroughSheet finds the sheet, runs the page's step and settles baselines and dirty bits by
 * its result.
 */
#include "ui/dialogs/options_page_base.h"

#include <algorithm>

#include <QComboBox>

#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_DYNAMIC(COptionsPageBase, CPropertyPage)

namespace optpage {

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* combo = qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
  if (!combo) return;
  // An index outside the list, such as 3 with three entries, clears the selection, which reads
  // back as -1.
  if (dx->m_bSaveAndValidate) index = combo->currentIndex();
  else combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  dx->PrepareEditCtrl(id);
  CDialog* dialog = dx->m_pDlgWnd;
  if (!dx->m_bSaveAndValidate) {
    dialog->SetDlgItemText(id, QString::number(value, 'g', 15));
    return;
  }
  bool ok = false;
  const double entered = dialog->GetDlgItemText(id).trimmed().toDouble(&ok);
  if (!ok) {
    pwui::MessageBox(dialog->m_hWnd, QStringLiteral("数値を入力してください。"), QString(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
  value = entered;
}

}  // namespace optpage

COptionsPageBase::COptionsPageBase(UINT templateId) : CPropertyPage(templateId) {}

void COptionsPageBase::DoDataExchange(CDataExchange*) {}

C2DOptSheet* COptionsPageBase::GetOptionsSheet() const {
  CPropertySheet* sheet = GetSheet();
  return sheet && sheet->IsKindOf(RUNTIME_CLASS(C2DOptSheet)) ? static_cast<C2DOptSheet*>(sheet) : nullptr;
}

BOOL COptionsPageBase::ApplyThroughSheet(const std::function<BOOL(C2DOptSheet&)>& step) {
  C2DOptSheet* sheet = GetOptionsSheet();
  // The step runs only with both a sheet and a dirty bit; lacking one counts as stored.
  const bool stored = !sheet || !m_dwDirty || step(*sheet);
  if (stored) {
    TakeBaselines();
    m_dwDirty = 0;
  }
  const BOOL result = CPropertyPage::OnApply();
  if (!stored) SetModified(TRUE);
  return result;
}

// The result is held at lowest but has no upper limit: 0.2 with delta 1, step 0.5 and lowest 0
// gives 0, not -0.3.
double COptionsPageBase::SpinStep(double value, int delta, double step, double lowest) {
  return std::max(lowest, delta < 0 ? value + step : value - step);
}

void COptionsPageBase::KeepDefaultSpinRange(int spinId) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  spin.SetRange32(100, 0);
}

void COptionsPageBase::ShowItem(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}
