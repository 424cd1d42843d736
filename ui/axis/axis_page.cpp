/*
 * Connects the controls that axis pages share to the two chart requests held by the parent sheet.
 * The selector decides which request a page edits, the secondary-axis box writes into both, and
 * OnCommand routes their notifications to the virtual hooks that a derived page overrides. Two
 * flags carry state between focus messages: editing_ tells typing from text set by code, and
 * refusing_ mutes the commit while a refusal is being shown. Under a parent that is not an axis
 * sheet, the request helpers do nothing.
 */
#include "ui/axis/axis_page.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisPage, CPropertyPage)

namespace {

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

constexpr int kStrPrimary = 3887;
constexpr int kStrSecondary = 3888;
constexpr int kStrOverlayAxis = 3916;
// The twin axis record's word that says the secondary axis is shown.
constexpr int kShownWord = 112;

}  // namespace

CAxisPage::CAxisPage(UINT templateId) : CPropertyPage(templateId) {}

CAxisDialogPropSheet* CAxisPage::AxisSheet() const { return dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); }

void CAxisPage::FillAxisSelector(bool twinInOverlay) {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisSelector));
  if (!selector) return;
  // The entries keep their order: the index is the request.
  selector->clear();
  selector->addItem(S(kStrPrimary));
  selector->addItem(S(twinInOverlay ? kStrOverlayAxis : kStrSecondary));
  CAxisDialogPropSheet* sheet = AxisSheet();
  selector->setCurrentIndex(sheet && !sheet->IsPrimaryAxisSelected() ? 1 : 0);
}

// A hidden or missing selector counts as the main request, so a page that does not offer the
// choice still gets a valid index.
int CAxisPage::SelectedAxisIndex() const {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisSelector));
  return selector && !selector->isHidden() && selector->currentIndex() == 1 ? 1 : 0;
}

ChartAttrRequest* CAxisPage::SelectedRequest() const {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return nullptr;
  return SelectedAxisIndex() == 1 ? sheet->GetSecondaryRequest() : sheet->GetPrimaryRequest();
}

// The bit depends on which axis the main request holds: axis 1 tests 0x1 and axis 3 tests 0x2, so
// rec108 equal to 0x2 reads as shown for axis 3 and hidden for axis 1.
bool CAxisPage::IsSecondaryShown() const {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return false;
  const ChartAttrRequest* main = sheet->GetPrimaryRequest();
  const uint32_t bit = main->axis == 1 ? 0x1 : 0x2;
  return (pwbytes::GetU32LE(main->rec108) & bit) != 0;
}

// Two records change together: the bit in the main request, which IsSecondaryShown reads back, and
// the word in the twin's axis record. Other bits of rec108 survive.
void CAxisPage::SetSecondaryShown(bool shown) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return;
  ChartAttrRequest* main = sheet->GetPrimaryRequest();
  const uint32_t bit = main->axis == 1 ? 0x1 : 0x2;
  uint32_t word = pwbytes::GetU32LE(main->rec108);
  word = shown ? word | bit : word & ~bit;
  pwbytes::PutU32LE(main->rec108, word);
  pwbytes::PutU16LE(sheet->GetSecondaryRequest()->axisRec + kShownWord, shown ? 1 : 0);
}

void CAxisPage::ReportAxisError() { pwui::MessageBox(m_hWnd, S(kStrAxisError), QString(), MB_OK); }

void CAxisPage::RefuseValue(int editId, const QString& replacement) {
  // Must be raised before the message box opens, because the box itself takes the focus and sends
  // EN_KILLFOCUS through OnCommand.
  refusing_ = true;
  ReportAxisError();
  SetDlgItemText(editId, replacement);
  if (QWidget* edit = GetDlgItem(editId)) {
    edit->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  }
  refusing_ = false;
}

void CAxisPage::SetSpinRange32(int spinId, int lower, int upper) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  if (spin.IsAttached()) spin.SetRange32(lower, upper);
}

// Positions above 32767 wrap: 40000 reaches the control as -25536.
void CAxisPage::SetSpinPos16(int spinId, int position) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  // The 16-bit message carries the low word only, as a signed value.
  if (spin.IsAttached()) spin.SetPos32(int16_t(uint16_t(position)));
}

BOOL CAxisPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kIdAxisSelector) {
    const int index = SelectedAxisIndex();
    // The sheet's flag is updated first, so OnAxisSelected already sees the new choice through the
    // sheet.
    if (CAxisDialogPropSheet* sheet = AxisSheet()) sheet->SetPrimaryAxisSelected(index != 1);
    OnAxisSelected(index);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kIdShowSecondary) {
    const bool shown = IsDlgButtonChecked(kIdShowSecondary);
    SetSecondaryShown(shown);
    SetModified(TRUE);
    OnSecondaryShown(shown);
    return TRUE;
  }
  if (IsNumberEdit(id)) {
    switch (code) {
      case EN_SETFOCUS: editing_ = TRUE; return TRUE;
      case EN_CHANGE:
        if (editing_) SetModified(TRUE);
        return TRUE;
      case EN_KILLFOCUS:
        if (refusing_) return TRUE;
        if (OnCommitEdit(id, GetDlgItemText(id))) SetModified(TRUE);
        editing_ = FALSE;
        return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
