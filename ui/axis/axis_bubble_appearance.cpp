/*
 * Runs a property page that edits how a bubble chart's size axis looks: tick styles and lengths,
 * direction, drawing style, measure and visibility. The axis sheet supplies a shared request and
 * an axis kind, and the kind decides which controls stay visible and which record holds the
 * visibility bit. Handlers write straight into the request's byte records as the user clicks,
 * while typed lengths wait until the edit loses focus. OnApply therefore copies no values; it only
 * tells the sheet which attribute groups are dirty. OnInitDialog has to run first, since it
 * fetches the request that the handlers test for null.
 */
#include "ui/axis/axis_bubble_appearance.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisBubbleAppearance, CAxisPage)

namespace {

using C = CAxisBubbleAppearance;

// A string id missing from the resources gives an empty text, not an error.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

constexpr int kStrRangeAxis = 4308, kStrSizeLegend = 3901;
constexpr int kStrStyles[] = {28720, 28721, 28722, 28723};
constexpr int kStrMeasures[] = {4304, 4305, 4306};
constexpr int kTickFlags = 32;
// Record 150: the measure at 4, the flags at 24.
constexpr int kMeasure = 4, kBubbleFlags = 24;
// Bits of the flags word in record 150. Vertical and "as axis" have no bits of their own: they are
// the clear states of kHorizontal and kSample. kHidden is inverted, so a set bit means the show
// box is unchecked.
constexpr uint32_t kHorizontal = 0x1, kSample = 0x2, kAligned = 0x8, kHidden = 0x10, kAutoFrame = 0x20;
// Lives in the word at offset 4 of record 280 and, unlike kHidden, is set when the item is shown.
constexpr uint32_t kLegendShown = 0x1;
// Masks that OnApply ORs into the sheet's dirt flags; the spider mask is kGroups without 0x10000.
constexpr uint32_t kGroups = 0x102C1, kSpiderGroups = 0x2C1, kLegendGroup = 0x10000000;

uint32_t BubbleFlags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->rec150 + kBubbleFlags); }

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// WS_GROUP passed as extra starts a new radio group. The style pair and the direction pair each
// need it on their first button, otherwise choosing a direction would clear the chosen style.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
// Without UDS_SETBUDDYINT the arrows write no text themselves; OnNotify turns their UDN_DELTAPOS
// into a new length.
DialogItem Spin(int id, int x, int y) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS};
}

// What EnableAppearanceControls switches: all but the top box and the centre alignment.
constexpr int kSwitched[] = {
    C::kIdMajorStyle, C::kIdMinorStyle, C::kIdMeasure, C::kIdStyleGroup, C::kIdDirectionGroup, C::kIdTickGroup,
    C::kIdMajorTitle, C::kIdMeasureLabel, C::kIdMinorTitle, C::kIdMinorUnit, C::kIdMajorUnit,
    C::kIdMajorStyleLabel, C::kIdMajorLengthLabel, C::kIdMinorStyleLabel, C::kIdMinorLengthLabel,
    C::kIdMajorSpin, C::kIdMinorSpin, C::kIdMajorLength, C::kIdMinorLength, C::kIdAutoFrame, C::kIdHorizontal,
    C::kIdVertical, C::kIdAsAxis, C::kIdAsSample,
};

}  // namespace

// The two unit labels are left blank here because the unit is known only once the sheet is reached
// in OnInitDialog. The show check box sits on the top edge of the outer frame, so it acts as the
// frame's title.
void CAxisBubbleAppearance::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("外観");
  t.items = {
      Box(C::kIdFrame, "", 6, 6, 298, 158),
      Check(C::kIdShowAxis, "球軸の表示(&B)", 12, 4, 110),
      Box(C::kIdStyleGroup, " スタイル ", 12, 20, 140, 58),
      Radio(C::kIdAsAxis, "軸(&X)", 18, 32, 100, WS_GROUP),
      Radio(C::kIdAsSample, "球のサンプル(&W)", 18, 46, 100),
      Check(C::kIdAlignCentres, "球の中心を揃える(&C)", 28, 60, 118),
      Check(C::kIdAutoFrame, "枠サイズの自動調整(&M)", 12, 84, 140),
      Box(C::kIdDirectionGroup, " 方向 ", 12, 98, 140, 28),
      Radio(C::kIdHorizontal, "横(&H)", 18, 110, 50, WS_GROUP),
      Radio(C::kIdVertical, "縦(&V)", 76, 110, 50),
      Label(C::kIdMeasureLabel, "データに対応するサイズ(&Z):", 12, 134, 140),
      List(C::kIdMeasure, 12, 146, 80),
      Box(C::kIdTickGroup, " 目盛 ", 158, 20, 140, 110),
      Label(C::kIdMajorTitle, "主目盛", 164, 32, 28),
      Label(C::kIdMajorStyleLabel, "スタイル(&S):", 164, 46, 48),
      List(C::kIdMajorStyle, 214, 44, 64),
      Label(C::kIdMajorLengthLabel, "長さ(&L):", 164, 62, 48),
      Edit(C::kIdMajorLength, 214, 60, 36),
      Spin(C::kIdMajorSpin, 250, 60),
      Label(C::kIdMajorUnit, "", 262, 62, 34),
      Label(C::kIdMinorTitle, "副目盛", 164, 80, 28),
      Label(C::kIdMinorStyleLabel, "スタイル(&E):", 164, 94, 48),
      List(C::kIdMinorStyle, 214, 92, 64),
      Label(C::kIdMinorLengthLabel, "長さ(&N):", 164, 110, 48),
      Edit(C::kIdMinorLength, 214, 108, 36),
      Spin(C::kIdMinorSpin, 250, 108),
      Label(C::kIdMinorUnit, "", 262, 110, 34),
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
// Evaluated as the argument of the base constructor, so the template is registered before the base
// class receives its id. The lookup keeps later pages from registering it again.
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisBubbleAppearance::CAxisBubbleAppearance() : CAxisPage(Template()) {}

// True when the show box stands for the legend bit in record 280 instead of kHidden in record 150.
// The null test comes first, so callers may ask before a request is set.
bool CAxisBubbleAppearance::LegendCondition() const {
  return m_pMain && m_kind == 18 && pwbytes::GetI16LE(m_pMain->chartRec) == 44 &&
         pwbytes::GetI16LE(m_pMain->rec280 + 2) == 3;
}

// The centre alignment box is left out because its state depends on the sample style; the code
// that loads or changes that style sets it.
void CAxisBubbleAppearance::EnableAppearanceControls(BOOL enable) {
  for (int id : kSwitched) EnableDlgItem(id, enable);
}

// The order matters: request and kind come before loading, which branches on them; hiding comes
// before the separators, which skip hidden titles; and the lists are filled before loading,
// because an index cannot be selected in an empty list.
BOOL CAxisBubbleAppearance::OnInitDialog() {
  // 1.
  CAxisPage::OnInitDialog();
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdMajorSpin), GetDlgItem(kIdMinorSpin)});
  CAxisDialogPropSheet* sheet = AxisSheet();
  // Without a sheet the request stays null, and the handlers then leave the records alone.
  if (!sheet) return TRUE;
  m_pMain = sheet->GetPrimaryRequest();
  m_kind = sheet->GetAxisKind();
  auto hide = [this](std::initializer_list<int> ids) {
    for (int id : ids)
      if (QWidget* w = GetDlgItem(id)) w->hide();
  };
  // 2.
  switch (m_kind) {
    case 19:
      SetDlgItemText(kIdShowAxis, S(kStrRangeAxis));
      if (sheet->IsDeferred()) hide({kIdShowAxis});
      hide({kIdStyleGroup, kIdMeasureLabel, kIdDirectionGroup, kIdMeasure, kIdAutoFrame, kIdAlignCentres, kIdAsAxis,
            kIdAsSample, kIdHorizontal, kIdVertical});
      break;
    case 18:
      SetDlgItemText(kIdShowAxis, S(kStrSizeLegend));
      hide({kIdStyleGroup, kIdMeasureLabel, kIdMeasure, kIdMinorTitle, kIdAutoFrame, kIdAlignCentres, kIdAsAxis,
            kIdAsSample});
      break;
    // Kind 33 keeps only the tick group and its contents; even the outer frame and the show box
    // go.
    case 33:
      hide({kIdShowAxis, kIdFrame, kIdStyleGroup, kIdMeasureLabel, kIdDirectionGroup, kIdMeasure, kIdAutoFrame,
            kIdAlignCentres, kIdAsAxis, kIdAsSample, kIdHorizontal, kIdVertical});
      break;
    default: break;
  }
  // 3.
  m_pUnits = sheet->GetUnits();
  SetDlgItemText(kIdMajorUnit, pwaxis::UnitName(Units()));
  SetDlgItemText(kIdMinorUnit, pwaxis::UnitName(Units()));
  // 4.
  for (int id : {kIdMajorStyle, kIdMinorStyle})
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id)))
      for (int s : kStrStyles) list->addItem(S(s));
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdMeasure)))
    for (int s : kStrMeasures) list->addItem(S(s));
  // 5.
  PlaceSeparators();
  // 6.
  LoadAppearanceControls(m_pMain);
  // Loading leaves the show box untouched when the legend condition fails, so it is cleared and
  // disabled here. The other controls need both the condition and the check.
  if (m_kind == 18) {
    const bool legend = LegendCondition();
    if (!legend) CheckDlgButton(kIdShowAxis, FALSE);
    EnableDlgItem(kIdShowAxis, legend);
    EnableAppearanceControls(legend && IsDlgButtonChecked(kIdShowAxis));
  }
  // Filling the length edits marks the page changed, as it always has.
  SetModified(TRUE);
  return TRUE;
}

void CAxisBubbleAppearance::PlaceSeparators() {
  QWidget* frame = GetDlgItem(kIdTickGroup);
  QWidget* root = GetSafeWidget();
  // The flag is set only after both widgets are found, so a call that comes too early can be
  // repeated, while a second successful call cannot draw the rules twice.
  if (m_bSeparatorsPlaced || !frame || !root) return;
  m_bSeparatorsPlaced = true;
  // QRect's right and bottom are the last pixels inside, while RECT's lie one past them. A
  // rectangle at left 10 with width 28 has right() 37 and becomes a RECT with right 38.
  auto rectOf = [](const QRect& g) { return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1}; };
  for (int id : {kIdMajorTitle, kIdMinorTitle}) {
    QWidget* title = GetDlgItem(id);
    // isHidden is true only for a widget hidden explicitly. isVisible would also fail while the
    // dialog itself is not yet on screen, and no rule would be drawn.
    if (!title || title->isHidden()) continue;
    QRect g = title->geometry();
    // Narrows the rectangle to the text, so the rule is placed against the words and not against
    // the wider label box.
    g.setWidth(std::min(g.width(), title->fontMetrics().horizontalAdvance(GetDlgItemText(id)) + 1));
    const pwaxis::EtchedLine line = pwaxis::EtchedSeparatorFor(rectOf(g), rectOf(frame->geometry()), 10);
    pwaxis::PlaceEtchedRule(root, line);
  }
}

// Not purely a read: the sheet's unit is written into the request when the two differ. The lengths
// are kept in page units, the major at offset 0 of recM62 and the minor at 4, and are converted
// only for display.
void CAxisBubbleAppearance::LoadAppearanceControls(ChartAttrRequest* r) {
  if (!r) return;
  // 1.
  if (pwbytes::GetI16LE(r->recM62Head) != Units()) pwbytes::PutU16LE(r->recM62Head, uint16_t(Units()));
  // 2.
  for (const auto& [id, record] : {std::pair{kIdMajorStyle, r->recM5}, std::pair{kIdMinorStyle, r->recM6}}) {
    const uint32_t flags = pwbytes::GetU32LE(record + kTickFlags);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id))) list->setCurrentIndex(pwaxis::TickStyleIndex(flags));
  }
  // 3.
  SetDlgItemText(kIdMajorLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), pwbytes::GetI32LE(r->recM62))));
  SetDlgItemText(kIdMinorLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), pwbytes::GetI32LE(r->recM62 + 4))));
  // 4.
  const uint32_t flags = BubbleFlags(r);
  CheckDlgButton(kIdHorizontal, (flags & kHorizontal) ? TRUE : FALSE);
  CheckDlgButton(kIdVertical, (flags & kHorizontal) ? FALSE : TRUE);
  CheckDlgButton(kIdAsSample, (flags & kSample) ? TRUE : FALSE);
  CheckDlgButton(kIdAsAxis, (flags & kSample) ? FALSE : TRUE);
  EnableDlgItem(kIdAlignCentres, (flags & kSample) != 0);
  // 5.
  CheckDlgButton(kIdAlignCentres, (flags & kAligned) ? TRUE : FALSE);
  CheckDlgButton(kIdAutoFrame, (flags & kAutoFrame) ? TRUE : FALSE);
  // 6.
  if (m_kind == 16 || m_kind == 19) CheckDlgButton(kIdShowAxis, (flags & kHidden) ? FALSE : TRUE);
  else if (LegendCondition())
    CheckDlgButton(kIdShowAxis, (pwbytes::GetU32LE(r->rec280 + 4) & kLegendShown) ? TRUE : FALSE);
  // 7.
  const int16_t measure = pwbytes::GetI16LE(r->rec150 + kMeasure);
  // Stored measures 1 to 3 map to list rows 0 to 2, so a stored 2 selects row 1. Any other value,
  // such as 0, leaves nothing selected.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdMeasure)))
    list->setCurrentIndex(measure >= 1 && measure <= 3 ? measure - 1 : -1);
}

BOOL CAxisBubbleAppearance::OnSetActive() {
  // Reads visibility back from the record at each activation, so the page follows what the request
  // holds by then. For kinds 16 and 19 this is also where the controls first get their enabled
  // state, as OnInitDialog sets it only for kind 18.
  if (m_pMain && (m_kind == 16 || m_kind == 19)) {
    CheckDlgButton(kIdShowAxis, (BubbleFlags(m_pMain) & kHidden) ? FALSE : TRUE);
    EnableAppearanceControls(IsDlgButtonChecked(kIdShowAxis));
  } else if (LegendCondition()) {
    CheckDlgButton(kIdShowAxis, (pwbytes::GetU32LE(m_pMain->rec280 + 4) & kLegendShown) ? TRUE : FALSE);
    EnableAppearanceControls(IsDlgButtonChecked(kIdShowAxis));
  }
  return CAxisPage::OnSetActive();
}

// ---- Handlers ----

void CAxisBubbleAppearance::OnShowBubbleAxis() {
  if (!m_pMain) return;
  const bool on = IsDlgButtonChecked(kIdShowAxis);
  bool changed = false;
  if (m_kind == 16 || m_kind == 19) {
    const uint32_t flags = BubbleFlags(m_pMain);
    // Showing clears the bit: flags 0x12 become 0x02 when checked, and 0x02 becomes 0x12 when
    // unchecked.
    const uint32_t now = on ? flags & ~kHidden : flags | kHidden;
    changed = now != flags;
    pwbytes::PutU32LE(m_pMain->rec150 + kBubbleFlags, now);
  } else if (LegendCondition()) {
    const uint32_t flags = pwbytes::GetU32LE(m_pMain->rec280 + 4);
    const uint32_t now = on ? flags | kLegendShown : flags & ~kLegendShown;
    changed = now != flags;
    pwbytes::PutU32LE(m_pMain->rec280 + 4, now);
  }
  EnableAppearanceControls(on);
  if (changed) SetModified(TRUE);
}

// The radio buttons pass alwaysModified, so clicking one marks the page changed even if the bit
// already had that value. The check boxes pass false and mark it only on a real difference.
// Clearing 0x1 in 0x3 leaves 0x2, so neighbouring bits survive.
void CAxisBubbleAppearance::SetFlag(uint32_t bit, bool on, bool alwaysModified) {
  if (!m_pMain) return;
  const uint32_t flags = BubbleFlags(m_pMain);
  const uint32_t now = on ? flags | bit : flags & ~bit;
  pwbytes::PutU32LE(m_pMain->rec150 + kBubbleFlags, now);
  if (alwaysModified || now != flags) SetModified(TRUE);
}

void CAxisBubbleAppearance::OnStyle(bool major) {
  SetModified(TRUE);
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(major ? kIdMajorStyle : kIdMinorStyle));
  if (!m_pMain || !list) return;
  uint8_t* record = major ? m_pMain->recM5 : m_pMain->recM6;
  const uint32_t flags = pwbytes::GetU32LE(record + kTickFlags);
  pwbytes::PutU32LE(record + kTickFlags, pwaxis::TickFlagsForStyle(flags, list->currentIndex()));
}

// Parses the edit, clamps the length, stores it in page units and rewrites the edit with the value
// actually accepted, so text beyond the limits is replaced by the clamped length.
void CAxisBubbleAppearance::CommitLength(bool major) {
  if (!m_pMain) return;
  const int id = major ? kIdMajorLength : kIdMinorLength;
  double shown = 0;
  // Held within the unit's limits, so the page units neither wrap nor print wrapped.
  const double length = pwaxis::ClampedTickLength(Units(), pwaxis::ParseFieldNumber(GetDlgItemText(id)), &shown);
  uint8_t* at = m_pMain->recM62 + (major ? 0 : 4);
  // The record holds whole page units, with the fraction cut toward zero: 12.9 is stored as 12.
  // The comparison uses this integer, so a difference below one unit does not count as a change
  // here.
  const int32_t stored = int32_t(std::trunc(length));
  const bool changed = pwbytes::GetI32LE(at) != stored;
  pwbytes::PutU32LE(at, uint32_t(stored));
  SetDlgItemText(id, pwaxis::FormatSignificantDecimals(shown));
  if (changed) SetModified(TRUE);
}

// Steps from the text now in the edit, not from the stored length, so a number typed but not yet
// committed is the starting point.
void CAxisBubbleAppearance::StepLength(bool major, int delta) {
  SetModified(TRUE);
  const int id = major ? kIdMajorLength : kIdMinorLength;
  const pwaxis::TickLengthLimits l = pwaxis::TickLengthLimitsOf(Units());
  SetDlgItemText(id, pwaxis::StepLengthText(GetDlgItemText(id), delta, l.step, l.lowest, l.highest));
  // The arrows take no focus, so no focus pass would store what they wrote.
  CommitLength(major);
}

// Ids that a switch does not know fall out of it to the later tests and finally to the base class.
BOOL CAxisBubbleAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdShowAxis: OnShowBubbleAxis(); return TRUE;
      case kIdHorizontal: SetFlag(kHorizontal, true, true); return TRUE;
      case kIdVertical: SetFlag(kHorizontal, false, true); return TRUE;
      case kIdAsAxis:
        SetFlag(kSample, false, true);
        // Only the box is disabled; the kAligned bit stays in the record, so the earlier choice
        // returns when the sample style is picked again.
        EnableDlgItem(kIdAlignCentres, FALSE);
        return TRUE;
      case kIdAsSample:
        SetFlag(kSample, true, true);
        EnableDlgItem(kIdAlignCentres, TRUE);
        return TRUE;
      case kIdAlignCentres: SetFlag(kAligned, IsDlgButtonChecked(id), false); return TRUE;
      case kIdAutoFrame: SetFlag(kAutoFrame, IsDlgButtonChecked(id), false); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kIdMajorStyle: OnStyle(true); return TRUE;
      case kIdMinorStyle: OnStyle(false); return TRUE;
      case kIdMeasure:
        // An empty selection has index -1 and is not stored; otherwise row 0 is stored as 1, the
        // reverse of the loading rule.
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id)); list && m_pMain && list->currentIndex() >= 0)
          pwbytes::PutU16LE(m_pMain->rec150 + kMeasure, uint16_t(list->currentIndex() + 1));
        SetModified(TRUE);
        return TRUE;
      default: break;
    }
  }
  if (id == kIdMajorLength || id == kIdMinorLength) {
    // Typing only marks the page changed. Storing waits for the focus to leave, because committing
    // rewrites the edit and would disturb a half-typed number.
    if (code == EN_CHANGE) SetModified(TRUE);
    else if (code == EN_KILLFOCUS) CommitLength(id == kIdMajorLength);
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisBubbleAppearance::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The cast is made before the notification's type is known. That works because hdr is the first
  // member of NMUPDOWN, so its code can be read for other notifications too; iDelta is read only
  // after the code has matched.
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kIdMajorSpin: StepLength(true, n->iDelta); break;
    case kIdMinorSpin: StepLength(false, n->iDelta); break;
    default: return CAxisPage::OnNotify(wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

BOOL CAxisBubbleAppearance::OnApply() {
  // A deferred sheet gets no dirt flags from this page, though the base class's apply still runs.
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain && !sheet->IsDeferred()) {
    // Marks whole groups whether or not a value changed. With the legend condition met, 0x102C1
    // and 0x10000000 combine to 0x100102C1; ORing keeps bits already set for the same axis.
    uint32_t groups = m_kind == 33 ? kSpiderGroups : kGroups;
    if (LegendCondition()) groups |= kLegendGroup;
    *sheet->GetDirtFlags(m_pMain->axis) |= groups;
  }
  return CAxisPage::OnApply();
}
