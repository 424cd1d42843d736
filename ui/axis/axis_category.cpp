/*
 * Runs two pages that write user choices straight into the records of the sheet's chart requests.
 * The category page works on the main or the twin request, whichever the selector names, and
 * gathers what was touched in two masks that OnApply merges into the sheet's dirt flags and then
 * clears. It loads its controls in OnSetActive, not in OnInitDialog, so they are read again at
 * each visit. The spider label page keeps only the primary request and gives each of its three
 * lists a record, where the orientation is stored as the list index plus one.
 */
#include "ui/axis/axis_category.h"

#include <cstring>

#include <QComboBox>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisCategoryPage, CAxisPage)
IMPLEMENT_DYNAMIC(CAxisSpiderLabels, CAxisPage)

namespace {

using C = CAxisCategoryPage;
using L = CAxisSpiderLabels;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

constexpr int kStrPrimary = 3887, kStrSecondary = 3888, kStrDegrees = 3935;
// Byte offsets into axisRec. The flags are a 32-bit word; the maximum, the minimum and the two
// crossing values are 8 bytes each and are copied whole.
constexpr int kFlags = 32, kMaximum = 40, kMinimum = 56, kMainCrossing = 88, kTwinCrossing = 152;
// kNoFromAxis rules out the plot-from-axis setting: while it is set the box is hidden and
// kFromAxis is left untouched.
constexpr uint32_t kReverse = 0x80000, kFromAxis = 0x20000, kNoFromAxis = 0x40000;
// The cross axis's flags: the crossing value stays, or it is the minimum.
constexpr uint32_t kCrossKept = 0x40, kCrossAtMinimum = 0x100;
// The spider label records' orientation word.
constexpr int kOrientation = 58;

uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->axisRec + kFlags); }
void SetFlags(ChartAttrRequest* r, uint32_t v) { pwbytes::PutU32LE(r->axisRec + kFlags, v); }

DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}
// The id is -1 because no code addresses these texts again.
DialogItem Label(const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, -1, T(text), x, y, cx, 8, 0};
}

}  // namespace

// ---- The category page ----

void CAxisCategoryPage::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("カテゴリ");
  t.items = {
      Box(C::kIdSelectorFrame, "", 10, 6, 280, 26),
      List(C::kIdSelector, 16, 14, 90),
      Check(C::kIdSecondary, "2次軸の表示(&X)", 120, 16, 120),
      Box(C::kIdGroup, " カテゴリ ", 10, 40, 280, 50),
      Check(C::kIdReverse, "逆順(&R)", 20, 54, 200),
      Check(C::kIdFromAxis, "軸上からプロット開始/終了(&S)", 20, 70, 200),
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
UINT CategoryTemplate() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisCategoryPage::CAxisCategoryPage() : CAxisPage(CategoryTemplate()) {}

// Only fills the selector and hides the secondary box, which belongs to entry 1. No record is read
// yet; OnSetActive does that.
BOOL CAxisCategoryPage::OnInitDialog() {
  CAxisPage::OnInitDialog();
  if (QWidget* w = GetDlgItem(kIdSecondary)) w->hide();
  if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector))) {
    selector->clear();
    selector->addItems({S(kStrPrimary), S(kStrSecondary)});
    selector->setCurrentIndex(0);
  }
  return TRUE;
}

// Brings the controls in line with the records and with the axis last selected in the sheet. The
// order counts: the selector is set before OnAxisSelected is given its index.
BOOL CAxisCategoryPage::OnSetActive() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (sheet) {
    const int32_t kind = sheet->GetAxisKind();
    if (kind == 25 || kind == 26)
      for (int id : {kIdSecondary, kIdSelector, kIdSelectorFrame})
        if (QWidget* w = GetDlgItem(id)) w->hide();
    const uint32_t flags = Flags(sheet->GetPrimaryRequest());
    if (QWidget* w = GetDlgItem(kIdFromAxis)) w->setVisible(!(flags & kNoFromAxis));
    if (!(flags & kNoFromAxis)) CheckDlgButton(kIdFromAxis, (flags & kFromAxis) ? TRUE : FALSE);
    // Must precede OnAxisSelected, which reads this box to decide whether the twin axis's settings
    // are open.
    CheckDlgButton(kIdSecondary, IsSecondaryShown() ? TRUE : FALSE);
    auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
    if (selector) selector->setCurrentIndex(sheet->IsPrimaryAxisSelected() ? 0 : 1);
    OnAxisSelected(SelectedAxisIndex());
  }
  return CAxisPage::OnSetActive();
}

void CAxisCategoryPage::EnableCategoryGroup(bool enable) {
  for (int id : {kIdGroup, kIdFromAxis, kIdReverse}) EnableDlgItem(id, enable);
}

// The main axis's settings are always open, the twin's only while the secondary axis is shown.
// Only the reverse box is loaded again here, since the plot-from-axis setting lives in the primary
// request whatever the selector says.
void CAxisCategoryPage::OnAxisSelected(int index) {
  const bool twin = index == 1;
  if (QWidget* w = GetDlgItem(kIdSecondary)) w->setVisible(twin);
  EnableCategoryGroup(!twin || IsDlgButtonChecked(kIdSecondary));
  if (const ChartAttrRequest* r = SelectedRequest()) CheckDlgButton(kIdReverse, (Flags(r) & kReverse) ? TRUE : FALSE);
}

// Stores no flag itself. It opens or closes the group and marks bit 0x4 for the main axis and 0x1
// for the twin, to be passed on by OnApply.
void CAxisCategoryPage::OnSecondaryShown(bool shown) {
  EnableCategoryGroup(shown);
  m_mainMask |= 0x4;
  m_twinMask |= 0x1;
}

// Flips the order bit of the selected axis and, if it really changed, moves the crossing value to
// the matching end of the range. For the main axis, cross flags of 0x100 copy the 8 bytes at 56 to
// 88, and cross flags of 0 copy those at 40 to 88. For the twin axis the target is 152. With 0x40
// set the crossing value stays. The crossing axis's request is only read; the value is written to
// the category axis's own record.
void CAxisCategoryPage::OnReverse() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  ChartAttrRequest* r = SelectedRequest();
  if (!sheet || !r) return;
  const bool twin = SelectedAxisIndex() == 1;
  const bool checked = IsDlgButtonChecked(kIdReverse);
  const uint32_t flags = Flags(r);
  const bool changed = checked != ((flags & kReverse) != 0);
  if (changed) {
    SetFlags(r, checked ? flags | kReverse : flags & ~kReverse);
    const ChartAttrRequest* cross = twin ? sheet->GetCrossingSecondaryRequest() : sheet->GetCrossingRequest();
    const uint32_t crossFlags = Flags(cross);
    // The other axis keeps crossing at the categories' first end.
    if (!(crossFlags & kCrossKept))
      std::memcpy(r->axisRec + (twin ? kTwinCrossing : kMainCrossing),
                  r->axisRec + ((crossFlags & kCrossAtMinimum) ? kMinimum : kMaximum), 8);
  }
  (twin ? m_twinMask : m_mainMask) |= 0x1;
  SetModified(TRUE);
}

// Works on the primary request even while the selector names the twin axis, so it marks the main
// mask only.
void CAxisCategoryPage::OnFromAxis() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return;
  ChartAttrRequest* main = sheet->GetPrimaryRequest();
  const uint32_t flags = Flags(main);
  if (!(flags & kNoFromAxis)) SetFlags(main, IsDlgButtonChecked(kIdFromAxis) ? flags | kFromAxis : flags & ~kFromAxis);
  m_mainMask |= 0x1;
  SetModified(TRUE);
}

BOOL CAxisCategoryPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kIdReverse: OnReverse(); return TRUE;
      case kIdFromAxis: OnFromAxis(); return TRUE;
      default: break;
    }
  }
  // The selector and the secondary box are not handled here and go on to the base class, as does
  // every other command.
  return CAxisPage::OnCommand(wParam, lParam);
}

// Hands the selection to the sheet, from which OnSetActive takes it back on the next visit. An
// empty selection counts as the primary axis.
BOOL CAxisCategoryPage::OnKillActive() {
  if (CAxisDialogPropSheet* sheet = AxisSheet()) sheet->SetPrimaryAxisSelected(SelectedAxisIndex() != 1);
  return CAxisPage::OnKillActive();
}

BOOL CAxisCategoryPage::OnApply() {
  if (CAxisDialogPropSheet* sheet = AxisSheet()) {
    *sheet->GetDirtFlags(sheet->GetPrimaryRequest()->axis) |= m_mainMask;
    *sheet->GetDirtFlags(sheet->GetSecondaryRequest()->axis) |= m_twinMask;
  }
  // Cleared so that the next Apply reports only what is touched from now on.
  m_mainMask = m_twinMask = 0;
  return CAxisPage::OnApply();
}

// ---- The spider labels page ----

void CAxisSpiderLabels::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("ラベル");
  t.items = {
      Label("値軸 :", 20, 22, 60),      List(L::kIdValueLabels, 84, 20, 70),    Label("度", 158, 22, 16),
      Label("カテゴリ軸 :", 20, 42, 60), List(L::kIdCategoryLabels, 84, 40, 70), Label("度", 158, 42, 16),
      Label("グループ :", 20, 62, 60),  List(L::kIdGroupLabels, 84, 60, 70),    Label("度", 158, 62, 16),
  };
  RegisterDialogTemplate(L::kTemplateId, std::move(t));
}

namespace {
UINT SpiderTemplate() {
  if (!FindDialogTemplate(L::kTemplateId)) L::RegisterTemplate();
  return L::kTemplateId;
}
}  // namespace

CAxisSpiderLabels::CAxisSpiderLabels() : CAxisPage(SpiderTemplate()) {}

// Returns null before OnInitDialog has set the request and for an id that is not one of the three
// lists, so callers must check the result.
uint8_t* CAxisSpiderLabels::RecordOf(int listId) const {
  if (!m_pMain) return nullptr;
  switch (listId) {
    case kIdValueLabels: return m_pMain->recM216;
    case kIdCategoryLabels: return m_pMain->recM217;
    case kIdGroupLabels: return m_pMain->recM221;
    default: return nullptr;
  }
}

BOOL CAxisSpiderLabels::OnInitDialog() {
  CAxisPage::OnInitDialog();
  CAxisDialogPropSheet* sheet = AxisSheet();
  // Has to be set before the loop, because RecordOf returns null without it and the lists would
  // show no selection.
  if (sheet) m_pMain = sheet->GetPrimaryRequest();
  for (int id : {kIdValueLabels, kIdCategoryLabels, kIdGroupLabels}) {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!list) continue;
    list->clear();
    for (int degrees : {0, 90, 180, 270}) list->addItem(QString::number(degrees) + S(kStrDegrees));
    list->addItem(S(kStrRadial));
    const uint8_t* record = RecordOf(id);
    const int16_t v = record ? pwbytes::GetI16LE(record + kOrientation) : 0;
    // Values 1 to 4 stand for 0, 90, 180 and 270 degrees and 5 for radial, so a stored 2 selects
    // entry 1, 90 degrees. Any other value leaves the list without a selection, and the record
    // keeps it until the user picks an entry.
    list->setCurrentIndex(v >= 1 && v <= 5 ? v - 1 : -1);
  }
  return TRUE;
}

BOOL CAxisSpiderLabels::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE && (id == kIdValueLabels || id == kIdCategoryLabels || id == kIdGroupLabels)) {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    uint8_t* record = RecordOf(id);
    if (list && record && list->currentIndex() >= 0) {
      // The inverse of the mapping in OnInitDialog: the radial entry, index 4, is stored as 5. The
      // order of the entries must not change without both places.
      pwbytes::PutU16LE(record + kOrientation, uint16_t(list->currentIndex() + 1));
      SetModified(TRUE);
    }
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}
