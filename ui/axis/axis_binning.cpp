/*
 * Keeps the bin settings of an axis in step with its dialog page, editing the request's records in
 * memory while the page is open. OnInitDialog fetches the sheet's primary request and LoadValues
 * fills the controls from it; without a request nothing is stored. Check boxes and radio buttons
 * write their bit at once through OnBox, while typed numbers and the two label lists are written
 * when they lose the focus. The axis flags for the label position also depend on the outside-bins
 * bit, so they are worked out again on leaving and on applying. OnApply then raises the sheet's
 * dirt flags.
 */
#include "ui/axis/axis_binning.h"

#include <cstring>

#include <QApplication>
#include <QComboBox>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisBinningDlg, CPropertyPage)

namespace {

using B = CAxisBinningDlg;

// A string id missing from the resources gives an empty text instead of an error.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// Record 309.
constexpr int kKind = 0, kMinimum = 8, kMaximum = 24, kWidth = 40, kOptions = 50, kContent = 51;
// One bit of a 16-bit word whose other bits belong to other settings, so OnBox changes it by
// masking.
constexpr uint16_t kSpecified = 0x2;
// Bits of the one options byte. A clear kBoundaryLow means the high bin takes the boundary value,
// and a clear kCentred means labels at the bin edges.
constexpr uint8_t kFromZero = 0x02, kCentred = 0x04, kBoundaryLow = 0x08, kOutside = 0x10, kAutoWidth = 0x20,
                  kAutoMaximum = 0x40, kAutoMinimum = 0x80;
// The axis flags the label position decides.
constexpr int kAxisFlags = 32;
// The two bits are read as a pair: between alone for edge labels with outside bins, ticks alone
// for edge labels without them, and both together for centred labels.
constexpr uint32_t kLabelsBetween = 0x4000000, kLabelsAtTicks = 0x20000;
// Dirt: the axis record and record 309.
constexpr uint32_t kGroups = 0x40001;

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// The first radio button of each pair passes WS_GROUP as extra, which starts a new group and keeps
// the two pairs from clearing each other.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
// UDS_AUTOBUDDY ties the arrows to the control created just before them, so a Spin must directly
// follow its Edit in the template. There is no UDS_SETBUDDYINT, so the page writes the number
// itself in SpinEdit.
DialogItem Spin(int id, int x, int y) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS};
}
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}

// An id other than the minimum or maximum falls through to the width, so pass only the three
// number fields.
int DoubleAt(int edit) { return edit == B::kIdMinimum ? kMinimum : edit == B::kIdMaximum ? kMaximum : kWidth; }

}  // namespace

void CAxisBinningDlg::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("区間");
  t.items = {
      Box(kIdSettingsGroup, " 設定 ", 6, 4, 170, 162),
      Radio(kIdOneBinPerValue, "各値に1区間使用(&O)", 14, 16, 150, WS_GROUP),
      Radio(kIdSpecifyBins, "指定(&C)", 14, 30, 150),
      Label(kIdAutoLabel, "自動", 146, 40, 24),
      Label(kIdWidthLabel, "幅(&W):", 26, 52, 40),
      Edit(kIdWidth, 70, 50, 56),
      Spin(kIdWidthSpin, 126, 50),
      Check(kIdAutoWidth, "", 150, 51, 12),
      Label(kIdRangeLabel, "値の範囲", 26, 68, 60),
      Label(kIdMinimumLabel, "最小(&M):", 32, 82, 36),
      Edit(kIdMinimum, 70, 80, 56),
      Spin(kIdMinimumSpin, 126, 80),
      Check(kIdAutoMinimum, "", 150, 81, 12),
      Label(kIdMaximumLabel, "最大(&X):", 32, 98, 36),
      Edit(kIdMaximum, 70, 96, 56),
      Spin(kIdMaximumSpin, 126, 96),
      Check(kIdAutoMaximum, "", 150, 97, 12),
      Check(kIdStartAtZero, "ゼロから開始(&Z)", 26, 116, 140),
      Check(kIdOutsideBins, "指定した範囲外の値が入る区間を作成(&V)", 26, 132, 146),
      Box(kIdBoundaryGroup, " 区間の境界の値 ", 182, 4, 122, 50),
      Radio(kIdBoundaryHigh, "高い区間に入れる(&H)", 190, 18, 110, WS_GROUP),
      Radio(kIdBoundaryLow, "低い区間に入れる(&B)", 190, 34, 110),
      Box(kIdLabelGroup, " 区間のラベル ", 182, 60, 122, 64),
      Label(kIdPositionLabel, "位置(&P):", 188, 76, 34),
      List(kIdLabelPosition, 224, 74, 76),
      Label(kIdContentLabel, "内容(&N):", 188, 98, 34),
      List(kIdLabelContent, 224, 96, 76),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

// A template already registered under this id is kept; otherwise the built-in one is registered
// when the first page is constructed.
CAxisBinningDlg::CAxisBinningDlg() : CPropertyPage(kTemplateId) {
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}

// Reads as 0, with all options off, while the page has no request.
uint8_t CAxisBinningDlg::Options() const { return m_pPrimary ? m_pPrimary->rec309[kOptions] : 0; }
void CAxisBinningDlg::SetOptions(uint8_t options) {
  if (m_pPrimary) m_pPrimary->rec309[kOptions] = options;
}

BOOL CAxisBinningDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The template leaves the three up-downs disabled; their checks and radios enable them.
  for (int id : {kIdWidthSpin, kIdMinimumSpin, kIdMaximumSpin}) EnableDlgItem(id, FALSE);
  // SpinEdit takes a negative delta as a step up, so it depends on the range these arrows are left
  // with.
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdWidthSpin), GetDlgItem(kIdMinimumSpin), GetDlgItem(kIdMaximumSpin)});
  // The lists tell when they lose the focus, as the edits do.
  for (int id : {kIdLabelPosition, kIdLabelContent})
    if (QWidget* list = GetDlgItem(id))
      QObject::connect(qApp, &QApplication::focusChanged, list, [this, list, id](QWidget* old, QWidget* now) {
        // The signal reports every focus move in the application, so moves that do not leave this
        // list are dropped. Having the list as context ends the connection when the list is
        // destroyed.
        if (old != list || now == list) return;
        if (id == kIdLabelPosition) OnKillFocusLabelPosition();
        else OnKillFocusLabelContent();
      });
  // Outside an axis sheet the page still opens, but m_pPrimary stays null and the storing handlers
  // return early.
  auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet());
  if (!sheet) return TRUE;
  m_pPrimary = sheet->GetPrimaryRequest();
  // The order matters: index 0 is the edge and index 1 the centre, and the handlers test these
  // indexes, not the texts.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelPosition))) {
    list->clear();
    list->addItems({S(kStrEdge), S(kStrCentre)});
  }
  // The index here is the stored content value, 0 to 2, so the entries must keep this order.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelContent))) {
    list->clear();
    list->addItems({S(kStrMinMax), S(kStrMidpoint), S(kStrInterval)});
  }
  LoadValues(m_pPrimary);
  return TRUE;
}

void CAxisBinningDlg::LoadValues(ChartAttrRequest* r) {
  if (!r) return;
  const uint8_t options = r->rec309[kOptions];
  // 1.
  const bool specified = pwbytes::GetU16LE(r->rec309 + kKind) & kSpecified;
  // Works on a run of ids from first to last, so the two ids of a pair must stay consecutive.
  CheckRadioButton(kIdOneBinPerValue, kIdSpecifyBins, specified ? kIdSpecifyBins : kIdOneBinPerValue);
  EnableBinControls(specified);
  // 2.
  CheckDlgButton(kIdAutoWidth, (options & kAutoWidth) != 0);
  // An automatic width shuts its field, yet step 7 below still shows the stored number in it.
  EnableWidth(!(options & kAutoWidth));
  CheckDlgButton(kIdAutoMinimum, (options & kAutoMinimum) != 0);
  EnableMinimum(!(options & kAutoMinimum));
  CheckDlgButton(kIdAutoMaximum, (options & kAutoMaximum) != 0);
  EnableMaximum(!(options & kAutoMaximum));
  CheckDlgButton(kIdOutsideBins, (options & kOutside) != 0);
  // 3.
  CheckRadioButton(kIdBoundaryHigh, kIdBoundaryLow, (options & kBoundaryLow) ? kIdBoundaryLow : kIdBoundaryHigh);
  // 4.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelPosition)))
    list->setCurrentIndex((options & kCentred) ? 1 : 0);
  // EnableBinControls above may just have opened the content list, so this has to come later to
  // shut it again for edge labels.
  EnableDlgItem(kIdLabelContent, (options & kCentred) != 0);
  // 5.
  CheckDlgButton(kIdStartAtZero, (options & kFromZero) != 0);
  // 6.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelContent))) {
    const uint8_t content = r->rec309[kContent];
    // A stored value above 2, say 5, selects nothing. OnKillFocusLabelContent then finds index -1
    // and leaves the byte as it was.
    list->setCurrentIndex(content <= 2 ? content : -1);
  }
  // 7.
  for (int id : {kIdMinimum, kIdMaximum, kIdWidth}) {
    double v;
    std::memcpy(&v, r->rec309 + DoubleAt(id), 8);
    SetDlgItemText(id, pwaxis::FormatTrimmedNumber(v));
  }
}

// The width, minimum and maximum fields are not in this list, because their own automatic boxes
// decide about them.
void CAxisBinningDlg::EnableBinControls(BOOL enable) {
  for (int id : {kIdAutoLabel, kIdRangeLabel, kIdPositionLabel, kIdContentLabel, kIdLabelPosition, kIdLabelContent,
                 kIdAutoWidth, kIdStartAtZero, kIdAutoMinimum, kIdAutoMaximum, kIdOutsideBins, kIdBoundaryGroup,
                 kIdLabelGroup, kIdBoundaryHigh, kIdBoundaryLow})
    EnableDlgItem(id, enable);
}

void CAxisBinningDlg::EnableWidth(BOOL enable) {
  for (int id : {kIdWidthLabel, kIdWidth, kIdWidthSpin}) EnableDlgItem(id, enable);
}
void CAxisBinningDlg::EnableMinimum(BOOL enable) {
  for (int id : {kIdMinimumLabel, kIdMinimum, kIdMinimumSpin}) EnableDlgItem(id, enable);
}
void CAxisBinningDlg::EnableMaximum(BOOL enable) {
  for (int id : {kIdMaximumLabel, kIdMaximum, kIdMaximumSpin}) EnableDlgItem(id, enable);
}

// Auto buttons have already changed state when the click arrives, so the state read here is the
// new one. The bits are collected in a local copy and written back once; an unknown id returns
// before anything is stored or marked.
void CAxisBinningDlg::OnBox(int id) {
  if (!m_pPrimary) return;
  const bool checked = IsDlgButtonChecked(id);
  uint8_t options = Options();
  auto set = [&](uint8_t bit, bool on) { options = on ? uint8_t(options | bit) : uint8_t(options & ~bit); };
  switch (id) {
    case kIdOneBinPerValue:
    case kIdSpecifyBins: {
      const bool specify = id == kIdSpecifyBins;
      const uint16_t kind = pwbytes::GetU16LE(m_pPrimary->rec309 + kKind);
      // Only the kSpecified bit moves, so a kind of 0x5 becomes 0x7 for specified bins and 0x5
      // again for one bin per value.
      pwbytes::PutU16LE(m_pPrimary->rec309 + kKind, specify ? kind | kSpecified : kind & ~kSpecified);
      EnableBinControls(specify);
      break;
    }
    case kIdAutoWidth: set(kAutoWidth, checked), EnableWidth(!checked); break;
    case kIdAutoMinimum: set(kAutoMinimum, checked), EnableMinimum(!checked); break;
    case kIdAutoMaximum: set(kAutoMaximum, checked), EnableMaximum(!checked); break;
    case kIdStartAtZero: set(kFromZero, checked); break;
    case kIdOutsideBins: set(kOutside, checked); break;
    // For the radio buttons the id alone tells the choice, so the checked state is not consulted.
    case kIdBoundaryHigh: set(kBoundaryLow, false); break;
    case kIdBoundaryLow: set(kBoundaryLow, true); break;
    default: return;
  }
  SetOptions(options);
  SetModified(TRUE);
}

// Opens or shuts the content list while the user browses; the choice itself is stored when the
// list loses the focus.
void CAxisBinningDlg::OnLabelPositionChange() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelPosition));
  if (!list) return;
  EnableDlgItem(kIdLabelContent, list->currentIndex() == 1);
  SetModified(TRUE);
}

// Stores the position in two places that must agree, the kCentred option and the two label bits of
// the axis flags. It also runs from OnKillActive and OnApply, because OnBox can change kOutside
// without touching the axis flags.
void CAxisBinningDlg::OnKillFocusLabelPosition() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelPosition));
  if (!list || !m_pPrimary) return;
  const int selection = list->currentIndex();
  // With nothing selected the index is -1, and both records keep what they hold.
  if (selection != 0 && selection != 1) return;
  const uint8_t was = Options();
  uint32_t flags = pwbytes::GetU32LE(m_pPrimary->axisRec + kAxisFlags);
  uint8_t options = was;
  if (selection == 0) {
    options = uint8_t(options & ~kCentred);
    // Edge labels stand between the bins when outside bins are made, else at the ticks.
    if (options & kOutside) flags = (flags | kLabelsBetween) & ~kLabelsAtTicks;
    else flags = (flags & ~kLabelsBetween) | kLabelsAtTicks;
  } else {
    options = uint8_t(options | kCentred);
    flags |= kLabelsBetween | kLabelsAtTicks;
  }
  pwbytes::PutU32LE(m_pPrimary->axisRec + kAxisFlags, flags);
  SetOptions(options);
  // Only a change of the centred bit marks the page here; a change of outside bins was already
  // marked by OnBox.
  if ((options ^ was) & kCentred) SetModified(TRUE);
}

// The choice occupies the two low bits and the upper bits are kept. Going from interval to
// midpoint turns 0x2 into (0x2 | 0x1) & ~0x2 = 0x1.
void CAxisBinningDlg::OnKillFocusLabelContent() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelContent));
  if (!list || !m_pPrimary) return;
  uint8_t& content = m_pPrimary->rec309[kContent];
  switch (list->currentIndex()) {
    case 0: content = uint8_t(content & ~0x3); break;
    case 1: content = uint8_t((content | 0x1) & ~0x2); break;
    case 2: content = uint8_t((content | 0x2) & ~0x1); break;
    default: break;
  }
}

// The field is rewritten from the parsed number, so after the focus leaves, the user sees the
// value that was stored.
void CAxisBinningDlg::CommitEdit(int id) {
  if (!m_pPrimary) return;
  const double v = pwaxis::ParseFieldNumber(GetDlgItemText(id));
  std::memcpy(m_pPrimary->rec309 + DoubleAt(id), &v, 8);
  SetDlgItemText(id, pwaxis::FormatTrimmedNumber(v));
  SetModified(TRUE);
}

void CAxisBinningDlg::SpinEdit(int id, int delta) {
  // Steps are 10 and stop at zero: from 15, a positive delta gives 5, and the next one would give
  // -5 and is held at 0.
  double v = pwaxis::ParseFieldNumber(GetDlgItemText(id)) + (delta < 0 ? 10 : -10);
  if (v < 0) v = 0;
  SetDlgItemText(id, pwaxis::FormatTrimmedNumber(v));
  SetModified(TRUE);
}

BOOL CAxisBinningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kIdOneBinPerValue: case kIdSpecifyBins: case kIdAutoWidth: case kIdAutoMinimum: case kIdAutoMaximum:
    case kIdStartAtZero: case kIdOutsideBins: case kIdBoundaryHigh: case kIdBoundaryLow:
      // Other notifications from these buttons go on to the base class.
      if (code != BN_CLICKED) break;
      OnBox(id);
      return TRUE;
    case kIdLabelPosition:
      if (code == CBN_SELCHANGE) OnLabelPositionChange();
      else if (code == CBN_EDITCHANGE) SetModified(TRUE);
      else break;
      return TRUE;
    case kIdLabelContent:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) SetModified(TRUE);
      else break;
      return TRUE;
    case kIdMinimum: case kIdMaximum: case kIdWidth:
      // Typing only marks the page; the number is parsed on leaving the field, so a half-typed one
      // is not stored.
      if (code == EN_CHANGE) SetModified(TRUE);
      else if (code == EN_KILLFOCUS) CommitEdit(id);
      else break;
      return TRUE;
    default: break;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CAxisBinningDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // The header comes first in the structure, so its code can be read before it is known that the
  // rest is an up-down notification.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CPropertyPage::OnNotify(wParam, lParam, result);
  int edit = 0;
  switch (int(wParam)) {
    case kIdMinimumSpin: edit = kIdMinimum; break;
    case kIdMaximumSpin: edit = kIdMaximum; break;
    case kIdWidthSpin: edit = kIdWidth; break;
    default: return CPropertyPage::OnNotify(wParam, lParam, result);
  }
  SpinEdit(edit, n->iDelta);
  *result = 0;
  return TRUE;
}

BOOL CAxisBinningDlg::OnKillActive() {
  // A list whose focus goes with the page still stores its choice.
  OnKillFocusLabelPosition();
  // Both lists are stored before the base class runs, as a page switch need not give them a focus
  // change of their own.
  OnKillFocusLabelContent();
  return CPropertyPage::OnKillActive();
}

// The dirt is raised whether or not a value differs, but only after both lists are stored, so that
// the records are complete when the sheet looks at them.
BOOL CAxisBinningDlg::OnApply() {
  if (auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); sheet && m_pPrimary) {
    OnKillFocusLabelPosition();
    OnKillFocusLabelContent();
    *sheet->GetDirtFlags(m_pPrimary->axis) |= kGroups;
  }
  return CPropertyPage::OnApply();
}
