/*
 * Edits axis length, tick styles, tick lengths and, by chart type, either axis placement or grids,
 * on request records held by the axis sheet. OnInitDialog fetches the main, twin and crossing
 * requests, decides between the polar and ternary form, and loads the controls; the handlers then
 * write straight into those records. Nothing reaches the chart from here: OnApply raises dirt bits
 * on the sheet, which sends the marked groups. In the ternary form the chosen side lives in the
 * sheet, so OnSetActive reloads it. Lengths are stored in page units and converted to the sheet's
 * unit for display.
 */
#include "ui/axis/axis_radius.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QComboBox>
#include <QLineEdit>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisRadiusAppearance, CAxisPage)

namespace {

using C = CAxisRadiusAppearance;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// List order matters: the position in the style boxes is what TickStyleIndex returns and
// TickFlagsForStyle takes, so a reordered array would pair names with the wrong flags.
constexpr int kStrStyles[] = {28720, 28721, 28722, 28723};
constexpr int kStrSideLeft = 4310, kStrSideRight = 4311, kStrSideBottom = 4312;
// Byte offsets: the flags word within a tick or grid record, then the two doubles of the axis
// record whose difference is the angle span.
constexpr int kTickFlags = 32, kMaximum = 40, kMinimum = 56;
constexpr uint32_t kGridShown = 0x8;
// Half the square root of 3. A ternary frame's width is this fraction of its height, so a length
// of 1000 gives a width of 866.
constexpr double kTriangleWidth = 0.8660254037844386;
// Dirt bits that OnApply raises as a block, whichever control was touched; the sheet later drops
// those for groups it never read.
constexpr uint32_t kTernaryMainGroups = 0x222F1, kTernaryOtherGroups = 0x2F1, kPolarGroups = 0x2A2C1;

// The place boxes and their bits of record 74's word.
struct PlaceBit {
  int id;
  uint32_t bit;
};
constexpr PlaceBit kPlaces[] = {{C::kIdAtStart, 0x10}, {C::kIdAtEnd, 0x20},  {C::kIdAtTop, 0x2},
                                {C::kIdAtBottom, 0x1}, {C::kIdAtLeft, 0x4}, {C::kIdAtRight, 0x8}};

uint32_t U32(const uint8_t* p) { return pwbytes::GetU32LE(p); }
double D(const uint8_t* record, int at) {
  double v;
  std::memcpy(&v, record + at, 8);
  return v;
}

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS};
}
DialogItem StyleBox(int id, int x, int y) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, 64, 12, CBS_DROPDOWN | WS_TABSTOP};
}

}  // namespace

void CAxisRadiusAppearance::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("外観");
  t.items = {
      Box(C::kIdTernaryFrame, "", 4, 4, 292, 162),
      {DialogItemClass::ComboBox, C::kIdSelector, QString(), 10, 10, 90, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      Box(C::kIdLengthGroup, " 軸の長さ(&A) ", 10, 26, 136, 32),
      Label(C::kIdLengthLabel, "長さ(&L):", 16, 40, 40),
      Edit(C::kIdLength, 58, 38, 44),
      Spin(C::kIdLengthSpin, 102, 38),
      Label(C::kIdLengthUnit, "", 114, 40, 30),
      Box(C::kIdPlaceGroup, " 半径軸の表示 ", 10, 62, 136, 70),
      Check(C::kIdAtStart, "開始角度(&G)", 16, 74, 100),
      Check(C::kIdAtEnd, "終了角度(&E)", 16, 88, 100),
      Check(C::kIdAtTop, "上(&T)", 16, 104, 50),
      Check(C::kIdAtBottom, "下(&B)", 16, 118, 50),
      Check(C::kIdAtLeft, "左(&F)", 80, 104, 50),
      Check(C::kIdAtRight, "右(&R)", 80, 118, 50),
      Box(C::kIdTickGroup, " 目盛 ", 152, 26, 140, 136),
      Label(C::kIdMajorTitle, "主目盛", 158, 38, 28),
      Label(C::kIdMajorStyleLabel, "スタイル(&S):", 158, 52, 50),
      StyleBox(C::kIdMajorStyle, 210, 50),
      Label(C::kIdMajorLengthLabel, "長さ(&N):", 158, 68, 50),
      Edit(C::kIdMajorLength, 210, 66, 36),
      Spin(C::kIdMajorSpin, 246, 66),
      Label(C::kIdMajorUnit, "", 258, 68, 32),
      Check(C::kIdMajorGrid, "グリッドの表示(&W)", 158, 82, 110),
      Label(C::kIdMinorTitle, "副目盛", 158, 98, 28),
      Label(-1, "スタイル(&Y):", 158, 112, 50),
      StyleBox(C::kIdMinorStyle, 210, 110),
      Label(-1, "長さ(&H):", 158, 128, 50),
      Edit(C::kIdMinorLength, 210, 126, 36),
      Spin(C::kIdMinorSpin, 246, 126),
      Label(C::kIdMinorUnit, "", 258, 128, 32),
      Check(C::kIdMinorGrid, "グリッドの表示(&G)", 158, 142, 110),
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisRadiusAppearance::CAxisRadiusAppearance() : CAxisPage(Template()) {}

CAxisRadiusAppearance::~CAxisRadiusAppearance() = default;

BOOL CAxisRadiusAppearance::OnInitDialog() {
  CAxisPage::OnInitDialog();
  // Hidden until the ternary form shows them.
  for (int id : {kIdTernaryFrame, kIdSelector, kIdMajorGrid, kIdMinorGrid})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  for (int id : {kIdMajorStyle, kIdMinorStyle})
    if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(id))) {
      // What is typed into the field is no choice: neither Return nor a completion selects.
      box->setInsertPolicy(QComboBox::NoInsert);
      // With duplicates disallowed, Qt would answer Return by looking the typed text up and
      // selecting the entry it matches.
      box->setDuplicatesEnabled(true);
      box->setCompleter(nullptr);
      // Nor does leaving the field or Return on text that names an entry.
      if (QLineEdit* field = box->lineEdit()) QObject::disconnect(field, &QLineEdit::editingFinished, box, nullptr);
      for (int s : kStrStyles) box->addItem(S(s));
    }
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdLengthSpin), GetDlgItem(kIdMajorSpin), GetDlgItem(kIdMinorSpin)});
  PlaceSeparators();
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  // 1.
  m_pMain = sheet->GetPrimaryRequest();
  m_pTwin = sheet->GetSecondaryRequest();
  m_pCross = sheet->GetCrossingRequest();
  // The crossing axis's range is taken as the angle span: 0 to 270 is a partial circle, 0 to 360
  // is not. A full circle has no separate start and end to draw the axis at, so LoadPolar enables
  // those two boxes by this flag.
  m_bPartialCircle = D(m_pCross->axisRec, kMaximum) - D(m_pCross->axisRec, kMinimum) < 360;
  // 2.
  m_pUnits = sheet->GetUnits();
  for (int id : {kIdLengthUnit, kIdMajorUnit, kIdMinorUnit}) SetDlgItemText(id, pwaxis::UnitName(Units()));
  // 5.
  const int16_t type = pwbytes::GetI16LE(m_pMain->chartRec);
  m_bTernary = type == 30 || type == 42;
  // 6.
  if (m_bTernary) {
    for (int id : {kIdTernaryFrame, kIdSelector, kIdMajorGrid, kIdMinorGrid})
      if (QWidget* w = GetDlgItem(id)) w->show();
    for (int id : {kIdPlaceGroup, kIdAtStart, kIdAtEnd, kIdAtTop, kIdAtBottom, kIdAtLeft, kIdAtRight})
      if (QWidget* w = GetDlgItem(id)) w->hide();
    // Filled before LoadTernary, which selects an entry by index and would find an empty list
    // otherwise.
    FillSelector();
    // The side another ternary page chose stays chosen; the main side when none has been.
    ChartAttrRequest* shared = TernaryRequestOf(sheet->GetTernaryAxis());
    LoadTernary(shared ? shared : m_pMain);
  } else {
    LoadPolar();
  }
  // Loading the tick lengths marks the page changed, as it always has.
  SetModified(TRUE);
  return TRUE;
}

// Works once per page: the flag keeps a second call from placing another pair of rules, and it is
// set only when both the group frame and the page widget exist.
void CAxisRadiusAppearance::PlaceSeparators() {
  QWidget* frame = GetDlgItem(kIdTickGroup);
  QWidget* root = GetSafeWidget();
  if (m_bSeparatorsPlaced || !frame || !root) return;
  m_bSeparatorsPlaced = true;
  // QRect's right and bottom name the last pixel inside, RECT's the first one outside: left 10 and
  // width 20 give right 29 in Qt and 30 here.
  auto rectOf = [](const QRect& g) { return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1}; };
  for (int id : {kIdMajorTitle, kIdMinorTitle}) {
    QWidget* title = GetDlgItem(id);
    if (!title) continue;
    // The label's text width, not its box's: the rule begins where the words end.
    QRect g = title->geometry();
    g.setWidth(std::min(g.width(), title->fontMetrics().horizontalAdvance(GetDlgItemText(id)) + 1));
    const pwaxis::EtchedLine line = pwaxis::EtchedSeparatorFor(rectOf(g), rectOf(frame->geometry()), 10);
    pwaxis::PlaceEtchedRule(root, line);
  }
}

// Entry positions stand for axes 5, 1 and 3 in that order; only the side names change with the
// arrangement, so arrangement 2 lists bottom, left, right. A value outside 1 to 6 leaves the list
// empty, and TickRequest then falls back to the main request.
void CAxisRadiusAppearance::FillSelector() {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  if (!selector || !m_pMain) return;
  selector->clear();
  // The sides of axes 5, 1 and 3 by the arrangement, as the title page names them.
  static const int kSides[6][3] = {
      {kStrSideLeft, kStrSideRight, kStrSideBottom},  {kStrSideBottom, kStrSideLeft, kStrSideRight},
      {kStrSideRight, kStrSideBottom, kStrSideLeft},  {kStrSideBottom, kStrSideRight, kStrSideLeft},
      {kStrSideRight, kStrSideLeft, kStrSideBottom},  {kStrSideLeft, kStrSideBottom, kStrSideRight},
  };
  const int orientation = pwbytes::GetI16LE(m_pMain->rec132);
  if (orientation < 1 || orientation > 6) return;
  for (int i = 0; i < 3; ++i) selector->addItem(S(kSides[orientation - 1][i]));
}

// Null for another axis tells the caller that no side has been chosen yet. The pairing matches
// what the sheet's Init reads for kind 20: axis 1 as main, 3 as twin, 5 as crossing.
ChartAttrRequest* CAxisRadiusAppearance::TernaryRequestOf(int32_t axis) const {
  switch (axis) {
    case 5: return m_pCross;
    case 1: return m_pMain;
    case 3: return m_pTwin;
    default: return nullptr;
  }
}

// The polar form edits the main request. In the ternary form positions 0, 1 and 2 give the
// crossing, main and twin requests, and the main one also stands in for a missing or unselected
// list.
ChartAttrRequest* CAxisRadiusAppearance::TickRequest() const {
  if (!m_bTernary) return m_pMain;
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  const int index = selector ? selector->currentIndex() : 1;
  return index == 0 ? m_pCross : index == 2 ? m_pTwin : m_pMain;
}

// recM5 and recM6 hold the major and minor tick flags; recM62 holds both lengths as 32-bit
// integers, the major at byte 0 and the minor at byte 4, which CommitTickLength writes back the
// same way.
void CAxisRadiusAppearance::LoadTicks(ChartAttrRequest* r) {
  for (const auto& [box, record] : {std::pair{kIdMajorStyle, r->recM5}, std::pair{kIdMinorStyle, r->recM6}}) {
    const uint32_t flags = U32(record + kTickFlags);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(box))) list->setCurrentIndex(pwaxis::TickStyleIndex(flags));
  }
  SetDlgItemText(kIdMajorLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), pwbytes::GetI32LE(r->recM62))));
  SetDlgItemText(kIdMinorLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), pwbytes::GetI32LE(r->recM62 + 4))));
}

// Axes numbered up to 2 are measured across the frame and others down it, so an axis 1 frame from
// left 100 to right 700 has a length of 600 page units before conversion.
void CAxisRadiusAppearance::LoadPolar() {
  ChartAttrRequest* r = m_pMain;
  // 1.
  if (pwbytes::GetI16LE(r->recM62Head) != Units()) pwbytes::PutU16LE(r->recM62Head, uint16_t(Units()));
  // 2.
  const double length = r->axis <= 2 ? double(r->frame.right) - r->frame.left : double(r->frame.bottom) - r->frame.top;
  SetDlgItemText(kIdLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), length)));
  // 3, 4.
  LoadTicks(r);
  // 5.
  const uint32_t word = U32(r->rec74);
  for (const PlaceBit& p : kPlaces) CheckDlgButton(p.id, (word & p.bit) ? TRUE : FALSE);
  EnableDlgItem(kIdAtStart, m_bPartialCircle);
  EnableDlgItem(kIdAtEnd, m_bPartialCircle);
}

// Loads one side and makes it the shared one. A null request or a missing sheet changes nothing,
// so callers may pass the result of TernaryRequestOf unchecked.
void CAxisRadiusAppearance::LoadTernary(ChartAttrRequest* r) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!r || !sheet) return;
  if (pwbytes::GetI16LE(r->recM62Head) != Units()) pwbytes::PutU16LE(r->recM62Head, uint16_t(Units()));
  // The triangle has one size, kept in the main request's frame whichever side is loaded.
  const double height = double(m_pMain->frame.bottom) - m_pMain->frame.top;
  SetDlgItemText(kIdLength, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(Units(), height)));
  LoadTicks(r);
  CheckDlgButton(kIdMajorGrid, (U32(r->recM3 + kTickFlags) & kGridShown) ? TRUE : FALSE);
  CheckDlgButton(kIdMinorGrid, (U32(r->recM4 + kTickFlags) & kGridShown) ? TRUE : FALSE);
  if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector)))
    selector->setCurrentIndex(r->axis == 5 ? 0 : r->axis == 1 ? 1 : r->axis == 3 ? 2 : -1);
  sheet->SetTernaryAxis(r->axis);
}

BOOL CAxisRadiusAppearance::OnSetActive() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (m_bTernary && sheet) {
    // The arrangement in rec132 and the shared side may have changed on another page, so both the
    // names and the selected side are rebuilt on each activation.
    FillSelector();
    if (ChartAttrRequest* r = TernaryRequestOf(sheet->GetTernaryAxis())) LoadTernary(r);
  }
  return CAxisPage::OnSetActive();
}

// ---- Handlers ----

void CAxisRadiusAppearance::OnPlaceBox(int id) {
  if (!m_pMain) return;
  for (const PlaceBit& p : kPlaces) {
    if (p.id != id) continue;
    // Reread from the record so that the bits of the other boxes are kept: clearing the 0x2 box in
    // 0x12 leaves 0x10.
    uint32_t word = U32(m_pMain->rec74);
    word = IsDlgButtonChecked(id) ? word | p.bit : word & ~p.bit;
    pwbytes::PutU32LE(m_pMain->rec74, word);
  }
  SetModified(TRUE);
}

void CAxisRadiusAppearance::OnStyle(bool major) {
  SetModified(TRUE);
  ChartAttrRequest* r = TickRequest();
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(major ? kIdMajorStyle : kIdMinorStyle));
  if (!r || !list) return;
  uint8_t* record = major ? r->recM5 : r->recM6;
  const uint32_t flags = U32(record + kTickFlags);
  pwbytes::PutU32LE(record + kTickFlags, pwaxis::TickFlagsForStyle(flags, list->currentIndex()));
}

// Grids live in recM3 and recM4, apart from the tick flags in recM5 and recM6. Only bit 0x8
// changes: 0x9 becomes 0x1 when the box is cleared.
void CAxisRadiusAppearance::OnGrid(bool major) {
  SetModified(TRUE);
  ChartAttrRequest* r = TickRequest();
  if (!r) return;
  uint8_t* record = major ? r->recM3 : r->recM4;
  const uint32_t flags = U32(record + kTickFlags);
  const bool on = IsDlgButtonChecked(major ? kIdMajorGrid : kIdMinorGrid);
  pwbytes::PutU32LE(record + kTickFlags, on ? flags | kGridShown : flags & ~kGridShown);
}

void CAxisRadiusAppearance::OnSelector() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  if (!sheet || !selector) return;
  const int index = selector->currentIndex();
  const int32_t axis = index == 0 ? 5 : index == 1 ? 1 : 3;
  sheet->SetTernaryAxis(axis);
  LoadTernary(TernaryRequestOf(axis));
}

// Left and top stay fixed and the far edges move. With left at 200 and a length of 1500.7, a polar
// axis 1 gets right 1700, the fraction being cut off after the addition. The field is then
// rewritten from the value ClampedTickLength hands back, so a clamped entry becomes visible.
void CAxisRadiusAppearance::CommitAxisLength() {
  if (!m_pMain) return;
  double shown = 0;
  const double length = pwaxis::ClampedTickLength(Units(), pwaxis::ParseFieldNumber(GetDlgItemText(kIdLength)), &shown);
  LRect frame = m_pMain->frame;
  if (m_bTernary) {
    frame.bottom = int32_t(std::trunc(double(frame.top) + length));
    frame.right = int32_t(std::trunc(double(frame.left) + length * kTriangleWidth));
  } else if (m_pMain->axis == 1) {
    frame.right = int32_t(std::trunc(double(frame.left) + length));
  } else {
    frame.bottom = int32_t(std::trunc(double(frame.top) + length));
  }
  m_pMain->frame = frame;
  SetDlgItemText(kIdLength, pwaxis::FormatSignificantDecimals(shown));
}

void CAxisRadiusAppearance::CommitTickLength(bool major) {
  ChartAttrRequest* r = TickRequest();
  if (!r) return;
  const int id = major ? kIdMajorLength : kIdMinorLength;
  double shown = 0;
  const double length = pwaxis::ClampedTickLength(Units(), pwaxis::ParseFieldNumber(GetDlgItemText(id)), &shown);
  // Fractions are dropped towards zero: 70.9 is stored as 70 page units.
  pwbytes::PutU32LE(r->recM62 + (major ? 0 : 4), uint32_t(int32_t(std::trunc(length))));
  SetDlgItemText(id, pwaxis::FormatSignificantDecimals(shown));
}

void CAxisRadiusAppearance::StepLength(int editId, int delta) {
  SetModified(TRUE);
  const pwaxis::TickLengthLimits l = pwaxis::TickLengthLimitsOf(Units());
  SetDlgItemText(editId, pwaxis::StepLengthText(GetDlgItemText(editId), delta, l.step, l.lowest, l.highest));
  // The arrows take no focus, so no focus pass would store what they wrote.
  if (editId == kIdLength) CommitAxisLength();
  else CommitTickLength(editId == kIdMajorLength);
}

BOOL CAxisRadiusAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdAtStart: case kIdAtEnd: case kIdAtTop: case kIdAtBottom: case kIdAtLeft: case kIdAtRight:
        OnPlaceBox(id);
        return TRUE;
      case kIdMajorGrid: OnGrid(true); return TRUE;
      case kIdMinorGrid: OnGrid(false); return TRUE;
      default: break;
    }
  }
  if (id == kIdMajorStyle || id == kIdMinorStyle) {
    if (code == CBN_SELCHANGE) OnStyle(id == kIdMajorStyle);
    return TRUE;
  }
  // This id equals the base page's kIdAxisSelector, where position 1 means the twin request. Here
  // position 1 is axis 1, so the notification ends here and does not reach the base handler.
  if (id == kIdSelector) {
    if (code == CBN_SELCHANGE) OnSelector();
    return TRUE;
  }
  // These edits bypass the base class's IsNumberEdit path: their values are clamped instead of
  // refused, so no focus has to be handed back.
  if (id == kIdLength || id == kIdMajorLength || id == kIdMinorLength) {
    if (code == EN_KILLFOCUS) {
      if (id == kIdLength) CommitAxisLength();
      else CommitTickLength(id == kIdMajorLength);
    } else if (code == EN_CHANGE && id != kIdLength) {
      SetModified(TRUE);
    }
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisRadiusAppearance::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kIdLengthSpin: StepLength(kIdLength, n->iDelta); break;
    case kIdMajorSpin: StepLength(kIdMajorLength, n->iDelta); break;
    case kIdMinorSpin: StepLength(kIdMinorLength, n->iDelta); break;
    default: return CAxisPage::OnNotify(wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

// Marks whole groups, not single edits. In the ternary form each of the three sides is marked,
// since the selector lets one visit change several of them.
BOOL CAxisRadiusAppearance::OnApply() {
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) {
    if (m_bTernary) {
      *sheet->GetDirtFlags(m_pMain->axis) |= kTernaryMainGroups;
      *sheet->GetDirtFlags(m_pTwin->axis) |= kTernaryOtherGroups;
      *sheet->GetDirtFlags(m_pCross->axis) |= kTernaryOtherGroups;
    } else {
      *sheet->GetDirtFlags(m_pMain->axis) |= kPolarGroups;
    }
  }
  return CAxisPage::OnApply();
}
