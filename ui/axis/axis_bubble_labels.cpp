/*
 * Edits the label settings of one axis directly in the chart records of the sheet's primary
 * request, which OnInitDialog keeps in m_pMain. The handlers write their bit or word into the
 * record as soon as the user acts; the angle edit waits until it loses focus or its arrows move
 * it. OnApply therefore copies no values and only marks record groups as dirty for the sheet. In
 * the legend form the top box stands for a flag in rec280 instead of the axis word in rec150, so
 * the code that reads the box and the code that writes it both ask LegendForm first.
 */
#include "ui/axis/axis_bubble_labels.h"

#include <cstdlib>

#include <QComboBox>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisBubbleLabels, CAxisPage)

namespace {

using C = CAxisBubbleLabels;

// A string that can't be loaded becomes an empty one, so the control shows no text and nothing
// fails.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

constexpr int kStrRangeAxis = 4308, kStrSizeLegend = 3901;
constexpr int kStrLeft = 3929, kStrRight = 3930, kStrAbove = 3931, kStrBelow = 3932;
constexpr int kStrAutomatic = 3933, kStrOther = 3934, kStrDegrees = 3935;
// Record 150's word at 24.
constexpr int kPlaceWord = 24;
// The first bit is inverted against its check box: set means hidden. kAboveBelow chooses which
// pair of positions is offered, and kFirstPlace chooses within the pair.
constexpr uint32_t kAxisHidden = 0x10, kAboveBelow = 0x1, kFirstPlace = 0x4;
// Record -98: its first word and its rotation word at 6.
constexpr uint32_t kLabelsHidden = 0x8000;
constexpr int kRotation = 6;
// Indexed by the rotation list's entry: automatic is 5, the entries 0, 90, 180 and 270 degrees are
// 1 to 4, and "other" is 6 until CommitAngle replaces it with a real angle. The order must match
// the order in which OnInitDialog fills the list.
constexpr uint16_t kRotations[] = {5, 1, 2, 3, 4, 6};
// Record 280 on chart type 44: its legend kind at 2 and flags at 4.
constexpr uint32_t kLegendShown = 0x1;
constexpr uint32_t kMainGroups = 0x11000, kLegendGroup = 0x10000000, kTwinGroups = 0x1;

uint32_t PlaceWord(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->rec150 + kPlaceWord); }

DialogItem Label(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, extra};
}

}  // namespace

void CAxisBubbleLabels::RegisterTemplate() {
  // The angle edit comes directly before its spin button, because UDS_AUTOBUDDY takes the
  // preceding control as the buddy. The three angle controls start disabled and are opened through
  // EnableAngle.
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("ラベル");
  t.items = {
      {DialogItemClass::Button, C::kIdShowAxis, T("球軸の表示(&S)"), 14, 10, 160, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {DialogItemClass::Button, C::kIdLabelGroup, QString(), 10, 26, 200, 96, BS_GROUPBOX},
      {DialogItemClass::Button, C::kIdShowLabels, T("ラベルの表示(&L) "), 16, 26, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      Label(C::kIdPlaceLabel, "位置(&P):", 22, 46, 50),
      {DialogItemClass::ComboBox, C::kIdPlace, QString(), 76, 44, 70, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      Label(C::kIdTurnLabel, "回転(&R):", 22, 66, 50),
      {DialogItemClass::ComboBox, C::kIdTurn, QString(), 76, 64, 70, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      Label(C::kIdAngleLabel, "その他(&O):", 22, 86, 50, WS_DISABLED),
      {DialogItemClass::Edit, C::kIdAngle, QString(), 76, 84, 40, 12, WS_TABSTOP | WS_DISABLED},
      {DialogItemClass::UpDown, C::kIdAngleSpin, QString(), 116, 84, 10, 12,
       UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | WS_DISABLED},
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
// Registers the template on first use. It runs in the constructor's initializer, so the template
// exists before the base class receives its id.
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisBubbleLabels::CAxisBubbleLabels() : CAxisPage(Template()) {}

// Reads the records afresh on each call, so the answer follows changes to the chart type or legend
// kind. It is false until OnInitDialog has set m_pMain.
bool CAxisBubbleLabels::LegendForm() const {
  CAxisDialogPropSheet* sheet = AxisSheet();
  return sheet && m_pMain && sheet->GetAxisKind() == 18 && pwbytes::GetI16LE(m_pMain->chartRec) == 44 &&
         pwbytes::GetI16LE(m_pMain->rec280 + 2) == 3;
}

// What 1532 shows: the size legend in the legend form, else the axis.
bool CAxisBubbleLabels::AxisBoxState() const {
  if (!m_pMain) return false;
  if (LegendForm()) return (pwbytes::GetU32LE(m_pMain->rec280 + 4) & kLegendShown) != 0;
  return !(PlaceWord(m_pMain) & kAxisHidden);
}

void CAxisBubbleLabels::EnableLabelControls() {
  const bool axis = IsDlgButtonChecked(kIdShowAxis);
  EnableDlgItem(kIdLabelGroup, axis);
  EnableDlgItem(kIdShowLabels, axis);
  // The label settings are open only while both the axis and its labels are shown.
  const bool labels = axis && IsDlgButtonChecked(kIdShowLabels);
  for (int id : {kIdPlace, kIdPlaceLabel, kIdTurn, kIdTurnLabel}) EnableDlgItem(id, labels);
  // Whether an explicit angle is chosen is kept as a property on the edit itself. The enabled
  // state can't serve for that, since it also drops when the axis or its labels are hidden, and
  // the choice has to survive until they are shown again.
  const bool other = labels && GetDlgItem(kIdAngle) && GetDlgItem(kIdAngle)->property("pwAngleOpen").toBool();
  for (int id : {kIdAngleLabel, kIdAngle, kIdAngleSpin}) EnableDlgItem(id, other);
}

void CAxisBubbleLabels::EnableAngle(bool enable) {
  if (QWidget* edit = GetDlgItem(kIdAngle)) edit->setProperty("pwAngleOpen", enable);
  EnableLabelControls();
}

// Fills the controls from the records in numbered steps. The rotation is decoded before the spin
// is set up, because only an explicit angle gives the spin and the edit a value.
BOOL CAxisBubbleLabels::OnInitDialog() {
  // 1.
  CAxisPage::OnInitDialog();
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  m_pMain = sheet->GetPrimaryRequest();
  if (sheet->GetAxisKind() == 19) SetDlgItemText(kIdShowAxis, S(kStrRangeAxis));
  else if (sheet->GetAxisKind() == 18) SetDlgItemText(kIdShowAxis, S(kStrSizeLegend));
  // 2.
  CheckDlgButton(kIdShowAxis, !(PlaceWord(m_pMain) & kAxisHidden) ? TRUE : FALSE);
  // 3.
  CheckDlgButton(kIdShowLabels, !(pwbytes::GetU32LE(m_pMain->recM98) & kLabelsHidden) ? TRUE : FALSE);
  // 4.
  const uint32_t word = PlaceWord(m_pMain);
  // The list holds either above and below or right and left, and in both pairs entry 0 is the one
  // for which kFirstPlace is set. OnPlace relies on the same order.
  if (auto* place = qobject_cast<QComboBox*>(GetDlgItem(kIdPlace))) {
    place->clear();
    if (word & kAboveBelow) place->addItems({S(kStrAbove), S(kStrBelow)});
    else place->addItems({S(kStrRight), S(kStrLeft)});
    place->setCurrentIndex((word & kFirstPlace) ? 0 : 1);
  }
  // 5.
  const uint16_t rotation = pwbytes::GetU16LE(m_pMain->recM98 + kRotation);
  bool explicitAngle = false;
  if (auto* turn = qobject_cast<QComboBox*>(GetDlgItem(kIdTurn))) {
    turn->clear();
    turn->addItem(S(kStrAutomatic));
    for (int degrees : {0, 90, 180, 270}) turn->addItem(QString::number(degrees) + S(kStrDegrees));
    turn->addItem(S(kStrOther));
    // Stays -1, no selection, for a word that fits no entry, such as 0 or 460. A stored 2 selects
    // entry 2, 90 degrees; a stored 145 selects "other" with an angle of 45.
    int index = -1;
    if (rotation == 5) index = 0;
    else if (rotation >= 1 && rotation <= 4) index = rotation;
    else if (rotation >= kExplicitAngleBase && rotation < kExplicitAngleBase + 360) index = 5, explicitAngle = true;
    turn->setCurrentIndex(index);
  }
  // 6.
  SetSpinRange32(kIdAngleSpin, 0, 359);
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdAngleSpin);
  if (spin.IsAttached()) spin.SetBuddy(kIdAngle);
  if (explicitAngle) {
    SetSpinPos16(kIdAngleSpin, rotation - kExplicitAngleBase);
    SetDlgItemText(kIdAngle, QString::number(rotation - kExplicitAngleBase));
  }
  // Has to come last: it also runs EnableLabelControls, which reads the two check boxes set above.
  EnableAngle(explicitAngle);
  return TRUE;
}

BOOL CAxisBubbleLabels::OnSetActive() {
  if (m_pMain) {
    // OnInitDialog looks only at the axis word, so the legend form gets its proper check state
    // here. Reading the record again on each activation also picks up a change made elsewhere in
    // the sheet.
    CheckDlgButton(kIdShowAxis, AxisBoxState() ? TRUE : FALSE);
    EnableLabelControls();
  }
  return CAxisPage::OnSetActive();
}

// Writes the legend flag in the legend form and the hidden bit for kinds other than 18. Kind 18
// outside the legend form writes neither, so the click only changes which controls are enabled.
// The page counts as modified only if the stored word really differs.
void CAxisBubbleLabels::OnShowAxis() {
  if (!m_pMain) return;
  const bool on = IsDlgButtonChecked(kIdShowAxis);
  bool changed = false;
  if (LegendForm()) {
    const uint32_t flags = pwbytes::GetU32LE(m_pMain->rec280 + 4);
    const uint32_t now = on ? flags | kLegendShown : flags & ~kLegendShown;
    changed = now != flags;
    pwbytes::PutU32LE(m_pMain->rec280 + 4, now);
  } else if (AxisSheet()->GetAxisKind() != 18) {
    const uint32_t word = PlaceWord(m_pMain);
    const uint32_t now = on ? word & ~kAxisHidden : word | kAxisHidden;
    changed = now != word;
    pwbytes::PutU32LE(m_pMain->rec150 + kPlaceWord, now);
  }
  EnableLabelControls();
  if (changed) SetModified(TRUE);
}

void CAxisBubbleLabels::OnShowLabels() {
  if (!m_pMain) return;
  const uint32_t word = pwbytes::GetU32LE(m_pMain->recM98);
  pwbytes::PutU32LE(m_pMain->recM98, IsDlgButtonChecked(kIdShowLabels) ? word & ~kLabelsHidden : word | kLabelsHidden);
  EnableLabelControls();
  SetModified(TRUE);
}

void CAxisBubbleLabels::OnPlace() {
  auto* place = qobject_cast<QComboBox*>(GetDlgItem(kIdPlace));
  if (!m_pMain || !place) return;
  const uint32_t word = PlaceWord(m_pMain);
  // Only entry 0 sets the bit; any other index, an empty selection included, clears it.
  pwbytes::PutU32LE(m_pMain->rec150 + kPlaceWord, place->currentIndex() == 0 ? word | kFirstPlace : word & ~kFirstPlace);
  SetModified(TRUE);
}

void CAxisBubbleLabels::OnTurn() {
  auto* turn = qobject_cast<QComboBox*>(GetDlgItem(kIdTurn));
  if (!m_pMain || !turn) return;
  const int index = turn->currentIndex();
  // Keeps an empty selection, -1, from indexing kRotations.
  if (index < 0 || index > 5) return;
  pwbytes::PutU16LE(m_pMain->recM98 + kRotation, kRotations[index]);
  // No other entry closes the angle again.
  if (index == 5) EnableAngle(true);
  SetModified(TRUE);
}

// Stores the typed angle as angle + 100, so "45" is written as 145. Text without a leading number,
// negative values and values from 360 up leave the record as it was, and the edit keeps what was
// typed.
void CAxisBubbleLabels::CommitAngle() {
  if (!m_pMain) return;
  // Its leading whole number; text that begins with none is no angle, not 0.
  const QByteArray text = GetDlgItemText(kIdAngle).trimmed().toLatin1();
  char* end = nullptr;
  const long angle = std::strtol(text.constData(), &end, 10);
  if (end == text.constData() || angle < 0 || angle >= 360) return;
  const uint16_t stored = uint16_t(angle + kExplicitAngleBase);
  // Merely passing through the edit with the focus must not mark the page as modified.
  if (pwbytes::GetU16LE(m_pMain->recM98 + kRotation) == stored) return;
  pwbytes::PutU16LE(m_pMain->recM98 + kRotation, stored);
  SetModified(TRUE);
}

BOOL CAxisBubbleLabels::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kIdShowAxis) return OnShowAxis(), TRUE;
  if (code == BN_CLICKED && id == kIdShowLabels) return OnShowLabels(), TRUE;
  if (code == CBN_SELCHANGE && id == kIdPlace) return OnPlace(), TRUE;
  if (code == CBN_SELCHANGE && id == kIdTurn) return OnTurn(), TRUE;
  if (id == kIdAngle && code == EN_KILLFOCUS) return CommitAngle(), TRUE;
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisBubbleLabels::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // A result of 0 lets the spin button carry out the step itself; the new angle is stored
  // afterwards, in OnVScroll.
  if (n && n->hdr.code == UDN_DELTAPOS && int(wParam) == kIdAngleSpin) {
    *result = 0;
    return TRUE;
  }
  return CAxisPage::OnNotify(wParam, lParam, result);
}

void CAxisBubbleLabels::OnVScroll(UINT code, UINT pos, int controlId) {
  // The arrows write the edit and take no focus, so no focus pass would store their angle.
  if (controlId == kIdAngleSpin) CommitAngle();
  else CAxisPage::OnVScroll(code, pos, controlId);
}

// Marks the groups on every Apply, whether or not a control was touched. The primary axis gets
// 0x11000, or 0x10011000 in the legend form, and the secondary axis gets 0x1.
BOOL CAxisBubbleLabels::OnApply() {
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) {
    *sheet->GetDirtFlags(m_pMain->axis) |= kMainGroups | (LegendForm() ? kLegendGroup : 0);
    *sheet->GetDirtFlags(sheet->GetSecondaryRequest()->axis) |= kTwinGroups;
  }
  return CAxisPage::OnApply();
}
