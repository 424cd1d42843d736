/*
 * Edits the break of the main axis or of its twin directly in the axis and break records of the
 * selected request. LoadBreakControls fills the page from those records and runs again when
 * another axis is selected or the page is activated. Start and end are stored at each change of
 * their text; the other numbers arrive through OnCommitEdit or, from the arrows, through the step
 * methods and OnVScroll. ValidateBreak runs when the page is left and keeps its verdict in
 * m_bValid, which OnApply obeys. The symbol's size and the break's width are kept in page units
 * and shown in the sheet's current unit.
 */
#include "ui/axis/axis_break.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QComboBox>
#include <QLineEdit>

#include "chart/engine/engine_helpers.h"
#include "core/intl_data_mgr.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisBreakPage, CAxisPage)

namespace {

using C = CAxisBreakPage;

// A string id missing from the resources gives an empty text.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// The axis record's places.
constexpr int kFlags = 32, kMaximum = 40, kMinimum = 56, kAxisMajor = 72, kAxisMinor = 82, kBreaks = 172;
// Bits of the axis record's flags, which hold other settings too, so they are set by OR into the
// current value.
constexpr uint32_t kLog = 0x1, kDate = 0x10000, kNoZero = 0x1000000, kTicksAtValues = 0x8000000,
                   kOverlayAxis = 0x20000000;
// The break record's places.
constexpr int kBreakFlags = 32, kStart = 40, kEnd = 56, kMajor = 72, kMinor = 82, kPosition = 88, kWidth = 100,
              kUnits = 104, kSymbol = 106, kSize = 108;
// Set bits mean the interval or count after the break is taken from the axis itself, and the
// matching edit is shut.
constexpr uint32_t kAutoMajorBit = 0x1, kAutoMinorBit = 0x2;

constexpr int kStrPrimary = 3887, kStrSecondary = 3888, kStrOverlayAxis = 3916;
// The symbol list's entries and what each stores.
constexpr int kSymbolStrings[] = {3917, 3919, 3920, 3918};
// Runs parallel to kSymbolStrings: the entry at index 3 stores code 1. LoadBreakControls spells
// out the inverse by hand, so the two tables and that line must change together.
constexpr int16_t kSymbolCodes[] = {0, 2, 3, 1};
// Date values are counted in seconds, so an axis range of 43200 is half a day.
constexpr double kSecondsPerDay = 86400;
// Dirt of the groups: axis record, break record and overlay record; the twin without the overlay.
constexpr uint32_t kMainGroups = 0x7, kTwinGroups = 0x3;

uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->axisRec + kFlags); }
// The records are plain bytes, so doubles are copied in and out rather than read through a cast
// pointer, which would need alignment.
double D(const uint8_t* record, int at) {
  double v;
  std::memcpy(&v, record + at, 8);
  return v;
}
void SetD(uint8_t* record, int at, double v) { std::memcpy(record + at, &v, 8); }

// Changed as the page compares values: in thousandths, the fractions below dropped.
bool DiffersInThousandths(double a, double b) { return std::trunc(a * 1000) != std::trunc(b * 1000); }

// _wtoi: leading blanks, a sign and digits; 0 when none; held within 32 bits.
int LeadingInteger(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const long long v = std::strtoll(bytes.constData(), nullptr, 10);
  // An over-long number is held at the int limit instead of wrapping, so 9999999999 in the minor
  // field is still seen as too large and refused.
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

// The fraction is cut, not rounded: 49.9 is shown as 49.
QString Whole(double v) { return QString::number(pwaxis::SaturatingLength(std::trunc(v))); }

// UDS_AUTOBUDDY ties the arrows to the control created just before them, so in the template each
// such Spin must directly follow its Edit. With this style the page writes the stepped text.
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
// With UDS_SETBUDDYINT the control writes the whole number into its edit by itself, and OnVScroll
// stores it afterwards.
constexpr DWORD kIntSpin = kSpin | UDS_SETBUDDYINT;

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, QString(), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y, DWORD style) { return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, style}; }
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}

// Every control the break switch enables, besides the two edits the automatic boxes hold.
const int kBreakControls[] = {
    C::kIdStartLabel,  C::kIdEndLabel,    C::kIdAutoHeading, C::kIdMajorLabel, C::kIdMinorLabel, C::kIdDrawingTitle,
    C::kIdPositionLabel, C::kIdWidthLabel, C::kIdPercent,   C::kIdWidthUnit,  C::kIdSizeLabel,  C::kIdSizeUnit,
    C::kIdStartSpin,   C::kIdEndSpin,     C::kIdPositionSpin, C::kIdWidthSpin, C::kIdSizeSpin,  C::kIdMajorSpin,
    C::kIdMinorSpin,   C::kIdPosition,    C::kIdWidth,       C::kIdSize,       C::kIdEnd,        C::kIdStart,
    C::kIdSymbol,      C::kIdSymbolLabel, C::kIdAutoMinor,   C::kIdAutoMajor,
};

// The width handler's guard: a nested call (a message box's focus pass) returns at once.
bool gWidthCommitRunning = false;

}  // namespace

namespace pwaxis {

// Moves to the next rung of a ladder of 1, 2 and 5 times powers of ten. From 30 it goes up to 50
// or down to 20; from 20, itself a rung, up to 50 or down to 10. Zero, negative, infinite and NaN
// values come back unchanged.
double StepBreakInterval(double value, bool up) {
  if (!(value > 0) || !std::isfinite(value)) return value;
  int16_t k = 0;
  RoundUpToMultiple(std::log10(value), 1, &k);
  const double top = std::pow(10.0, k + 1);
  // Dividing by these in turn walks down from a power of ten: 100, 50, 20, 10, and then the same
  // pattern one decade lower.
  static constexpr double kDivisors[] = {2, 2.5, 2};
  double above = top, q = top;
  for (int i = 0; i < 400; ++i) {
    // Here q is the rung below the value and above the one over it. The lower test is strict, so a
    // value on a rung waits for the next lower q.
    if (q < value && value <= above) return up ? above : q;
    // A rung equal to the value is not taken as the upper neighbour, otherwise a step up from 20
    // would stay at 20.
    if (q != value) above = q;
    q /= kDivisors[i % 3];
  }
  return value;
}

// The largest width or symbol size for a unit code, applied to typed and stepped lengths alike.
// Codes outside 1 to 4 get the default 2.
double BreakLengthLimit(int16_t units) {
  switch (units) {
    case 1: return 5;
    case 2: return 192;
    case 3: return 15;
    case 4: return 10;
    default: return 2;
  }
}

// One arrow step in the same unit codes as BreakLengthLimit; a code added to one function needs
// its entry in the other.
double BreakLengthStep(int16_t units) {
  switch (units) {
    case 1: case 2: return 0.25;
    case 3: case 4: return 0.5;
    default: return 0.1;
  }
}

}  // namespace pwaxis

void CAxisBreakPage::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("軸ブレーク");
  // The order of the items matters as well as their places, since the arrows find their edits by
  // it.
  t.items = {
      List(kIdAxisSelector, 6, 4, 90),
      Check(kIdShowSecondary, "2次軸の表示(&S)", 104, 5, 90),
      Box(kIdFrame, 2, 18, 304, 150),
      Check(kIdUseBreak, "軸ブレーク使用(&U)", 10, 26, 80),
      Label(kIdStartLabel, "ブレークの開始(&O):", 16, 44, 70),
      Edit(kIdStart, 88, 42, 70),
      Spin(kIdStartSpin, 158, 42, UDS_ALIGNRIGHT),
      Label(kIdEndLabel, "終了(T):", 176, 44, 30),
      Edit(kIdEnd, 208, 42, 70),
      Spin(kIdEndSpin, 278, 42, UDS_ALIGNRIGHT),
      Label(kIdAutoHeading, "自動", 268, 58, 24),
      Label(kIdMajorLabel, "ブレーク後の主目盛の幅(&P):", 16, 72, 110),
      Edit(kIdMajor, 208, 70, 46),
      Spin(kIdMajorSpin, 254, 70, kSpin),
      Check(kIdAutoMajor, "", 272, 71, 12),
      Label(kIdMinorLabel, "ブレーク後の副目盛数(&D):", 16, 88, 110),
      Edit(kIdMinor, 208, 86, 46),
      Spin(kIdMinorSpin, 254, 86, kIntSpin),
      Check(kIdAutoMinor, "", 272, 87, 12),
      Label(kIdDrawingTitle, "ブレークの表示方法  ", 10, 104, 70),
      Label(kIdPositionLabel, "位置(&N):", 16, 120, 40),
      Edit(kIdPosition, 58, 118, 36),
      Spin(kIdPositionSpin, 94, 118, kIntSpin),
      Label(kIdPercent, "%", 108, 120, 12),
      Label(kIdWidthLabel, "幅(&W):", 16, 138, 40),
      Edit(kIdWidth, 58, 136, 36),
      Spin(kIdWidthSpin, 94, 136, kSpin),
      Label(kIdWidthUnit, "", 108, 138, 40),
      Label(kIdSymbolLabel, "記号(&M):", 156, 120, 56),
      List(kIdSymbol, 214, 118, 70),
      Label(kIdSizeLabel, "記号のサイズ(&Z):", 156, 138, 56),
      Edit(kIdSize, 214, 136, 36),
      Spin(kIdSizeSpin, 250, 136, kSpin),
      Label(kIdSizeUnit, "", 264, 138, 40),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

CAxisBreakPage::CAxisBreakPage() : CAxisPage(kTemplateId) {
  // A template already registered under this id is kept.
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}

// Start and end are left out on purpose: OnCommand stores them itself at each change, while these
// five go through OnCommitEdit.
bool CAxisBreakPage::IsNumberEdit(int id) const {
  return id == kIdMajor || id == kIdMinor || id == kIdPosition || id == kIdWidth || id == kIdSize;
}

BOOL CAxisBreakPage::OnInitDialog() {
  // 1.
  CAxisPage::OnInitDialog();
  // Everything about the break starts shut, and LoadBreakControls opens what the record allows.
  // Without an axis sheet the page stays like this.
  for (int id : kBreakControls) EnableDlgItem(id, FALSE);
  EnableDlgItem(kIdMajor, FALSE);
  EnableDlgItem(kIdMinor, FALSE);
  if (QWidget* w = GetDlgItem(kIdShowSecondary)) w->hide();
  // The start and end up-downs are there only to be seen.
  for (int id : {kIdStartSpin, kIdEndSpin})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // The major arrows are missing here because LoadBreakControls gives them a range of their own.
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdWidthSpin), GetDlgItem(kIdSizeSpin)});
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  // Both requests must be set before the selector is filled and the controls are loaded, as those
  // steps work on them.
  m_pMain = sheet->GetPrimaryRequest();
  m_pTwin = sheet->GetSecondaryRequest();
  // 2.
  FillAxisSelector((Flags(m_pTwin) & kOverlayAxis) != 0);
  // 3. Unsorted: the index is the symbol.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdSymbol)))
    for (int id : kSymbolStrings) list->addItem(S(id));
  // 4.
  m_pUnits = sheet->GetUnits();
  // The unit names are written only here, whereas the lengths are converted on each load with the
  // unit the sheet holds then.
  SetDlgItemText(kIdWidthUnit, pwaxis::UnitName(*m_pUnits));
  SetDlgItemText(kIdSizeUnit, pwaxis::UnitName(*m_pUnits));
  // 5.
  LoadBreakControls(SelectedRequest());
  // 6.
  PlaceSeparators();
  // 7.
  SetModified(FALSE);
  return TRUE;
}

void CAxisBreakPage::PlaceSeparators() {
  QWidget* frame = GetDlgItem(kIdFrame);
  QWidget* root = GetSafeWidget();
  if (!frame || !root) return;
  // QRect's right and bottom are the last pixels inside, while a RECT ends one past them: left 10
  // and width 80 give right() 89, so 90 is passed.
  auto rectOf = [](const QRect& g) { return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1}; };
  for (int id : {kIdUseBreak, kIdDrawingTitle}) {
    QWidget* title = GetDlgItem(id);
    if (!title) continue;
    const pwaxis::EtchedLine line = pwaxis::EtchedSeparatorFor(rectOf(title->geometry()), rectOf(frame->geometry()), 20);
    pwaxis::PlaceEtchedRule(root, line);
  }
}

// ---- Loading ----

QString CAxisBreakPage::DateText(double seconds, double range) const {
  InternationalDataMgr* intl = GetIntlDataMgr();
  if (!intl) return QString();
  DateFormatRequest request{};
  // Dates on an axis spanning less than a day are formatted with other flags and style than longer
  // ones.
  const bool underADay = range < kSecondsPerDay;
  request.flags = underADay ? 15 : 11;
  request.styles = underADay ? 32 : 1;
  intl->SerialToDateTime(seconds, &request.second, &request.minute, &request.hour, &request.day, &request.month,
                         &request.year);
  // The buffer starts zeroed and is one unit longer than the length passed, so fromUtf16 finds an
  // end to the text.
  char16_t out[256] = {};
  intl->FormatDateTime(request, out, 255);
  return QString::fromUtf16(out);
}

void CAxisBreakPage::LoadBreakControls(ChartAttrRequest* r) {
  if (!r) return;
  const uint8_t* a = r->axisRec;
  uint8_t* b = r->recM318;
  const uint32_t flags = Flags(r);
  // 1.
  double hi = D(a, kMaximum), lo = D(a, kMinimum);
  // Unless the axis is a date axis or has kNoZero, the smaller end counts as 0. This runs before
  // the powers are taken, so on a log axis with ends 1 and 3 the span becomes 10^0 to 10^3, that
  // is 1 to 1000.
  if (!(flags & kDate) && !(flags & kNoZero)) (hi < lo ? hi : lo) = 0;
  if (flags & kLog) {
    hi = std::pow(10.0, hi);
    lo = std::pow(10.0, lo);
  }
  // A reversed axis has its maximum below its minimum; the swap keeps the range from being
  // negative.
  if (hi < lo) std::swap(hi, lo);
  const double range = hi - lo;
  m_range = range;
  // 2.
  const bool broken = pwbytes::GetI16LE(a + kBreaks) != 0;
  // An axis without a break is offered one across the middle tenth: for 0 to 200 the start is 90
  // and the end 110.
  const double start = broken ? D(b, kStart) : lo + range * 0.45;
  const double end = broken ? D(b, kEnd) : lo + range * 0.55;
  // 3., 4. The texts are read back as typed ones; the exact values then stand in the record.
  const bool date = flags & kDate;
  SetDlgItemText(kIdStart, date ? DateText(start, range) : pwaxis::FormatSignificantDecimals(start));
  SetDlgItemText(kIdEnd, date ? DateText(end, range) : pwaxis::FormatSignificantDecimals(end));
  StoreBreakStart();
  StoreBreakEnd();
  SetD(b, kStart, start);
  SetD(b, kEnd, end);
  // 5.
  CheckDlgButton(kIdUseBreak, broken);
  // Called directly because setting the box in code is not a click. It opens or shuts the
  // controls; a record that already holds the box's 1 or 0 is not marked as changed.
  OnUseBreak();
  // 6.
  const uint32_t breakFlags = pwbytes::GetU32LE(b + kBreakFlags);
  CheckDlgButton(kIdAutoMajor, (breakFlags & kAutoMajorBit) != 0);
  CheckDlgButton(kIdAutoMinor, (breakFlags & kAutoMinorBit) != 0);
  // The automatic boxes just set hold their edits.
  EnableAfterBreakEdits(IsDlgButtonChecked(kIdUseBreak));
  // 7. Shown as the arrows write it: an interval below 1 keeps its decimals.
  double major = D(b, kMajor);
  // A stored 0 means no interval has been given, so the axis's own one is shown, as it is for the
  // automatic case. The break record itself is not changed here.
  if (major == 0 || (breakFlags & kAutoMajorBit)) major = D(a, kAxisMajor);
  // The range runs upwards from 1, so the up arrow reports a positive delta, which StepMajor takes
  // as a step up.
  SetSpinRange32(kIdMajorSpin, 1, 20000);
  SetDlgItemText(kIdMajor, pwaxis::FormatSignificantDecimals(major));
  // 8.
  int minor = pwbytes::GetI16LE(b + kMinor);
  // The count follows the same rule as the interval: 0 or automatic shows the count of the axis.
  if (minor == 0 || (breakFlags & kAutoMinorBit)) minor = pwbytes::GetI16LE(a + kAxisMinor);
  SetSpinRange32(kIdMinorSpin, 1, 200);
  SetSpinPos16(kIdMinorSpin, minor);
  SetDlgItemText(kIdMinor, QString::number(minor));
  // 9.
  SetDlgItemText(kIdPosition, Whole(D(b, kPosition) * 100));
  // The same limits as the clamp in CommitPosition, so the arrows cannot reach a percentage that
  // would be altered on storing.
  if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(kIdPositionSpin))) {
    spin->lower = 1;
    spin->upper = 99;
  }
  // 10.
  const int16_t units = m_pUnits ? *m_pUnits : 0;
  SetDlgItemText(kIdWidth, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(units, pwbytes::GetI32LE(b + kWidth))));
  // Only the unit code is brought in line with the sheet; the lengths themselves are in page units
  // and need no conversion.
  if (pwbytes::GetI16LE(b + kUnits) != units) pwbytes::PutU16LE(b + kUnits, uint16_t(units));
  // 11.
  SetDlgItemText(kIdSize, pwaxis::TwoDecimals(pwaxis::PageUnitsToUnits(units, pwbytes::GetI32LE(b + kSize))));
  // 12.
  const int16_t symbol = pwbytes::GetI16LE(b + kSymbol);
  // The inverse of kSymbolCodes, with an unknown code shown as the first entry.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdSymbol)))
    list->setCurrentIndex(symbol == 1 ? 3 : symbol == 2 ? 1 : symbol == 3 ? 2 : 0);
}

// ---- Enabling ----

void CAxisBreakPage::EnableBreakControls(BOOL enable) {
  // The major and minor edits are not in the list, so they are set afterwards by the method that
  // also looks at their automatic boxes.
  for (int id : kBreakControls) EnableDlgItem(id, enable);
  EnableAfterBreakEdits(enable);
}

// An edit is open only when the break is on and its box is clear, so the boxes must be set before
// this is called.
void CAxisBreakPage::EnableAfterBreakEdits(BOOL enable) {
  EnableDlgItem(kIdMajor, enable && !IsDlgButtonChecked(kIdAutoMajor));
  EnableDlgItem(kIdMinor, enable && !IsDlgButtonChecked(kIdAutoMinor));
}

// ---- Handlers ----

void CAxisBreakPage::OnUseBreak() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const bool on = IsDlgButtonChecked(kIdUseBreak);
  const int16_t was = pwbytes::GetI16LE(r->axisRec + kBreaks);
  // The axis record takes 1 or 0 here; a nonzero value is what LoadBreakControls reads as a break.
  pwbytes::PutU16LE(r->axisRec + kBreaks, on ? 1 : 0);
  // Values beyond a break are placed at values; switching the break off keeps that.
  if (on) pwbytes::PutU32LE(r->axisRec + kFlags, Flags(r) | kTicksAtValues);
  if (was != (on ? 1 : 0)) SetModified(TRUE);
  EnableBreakControls(on);
}

// The records of the newly selected axis are loaded first. The break switch is then set
// separately, as a twin axis that is not shown cannot be given a break.
void CAxisBreakPage::OnAxisSelected(int index) {
  const bool twin = index == 1;
  if (QWidget* w = GetDlgItem(kIdShowSecondary)) w->setVisible(twin);
  LoadBreakControls(SelectedRequest());
  EnableDlgItem(kIdUseBreak, !twin || IsDlgButtonChecked(kIdShowSecondary));
}

// A twin being shown takes over the date or log kind of the main axis. Hiding it leaves those
// flags and the break record alone and only shuts the controls.
void CAxisBreakPage::OnSecondaryShown(bool shown) {
  if (!m_pMain || !m_pTwin) return;
  if (shown) {
    const uint32_t main = Flags(m_pMain);
    // Date is tested first, so a main axis with both flags passes on only the date flag.
    if (main & kDate) pwbytes::PutU32LE(m_pTwin->axisRec + kFlags, Flags(m_pTwin) | kDate);
    else if (main & kLog) pwbytes::PutU32LE(m_pTwin->axisRec + kFlags, Flags(m_pTwin) | kLog);
  }
  EnableDlgItem(kIdUseBreak, shown);
  EnableBreakControls(shown && IsDlgButtonChecked(kIdUseBreak));
}

// The edit and its arrows open or shut together, and the bit is written at once. The number in the
// break record stays, so clearing the box later still finds it.
void CAxisBreakPage::OnAuto(bool major) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const int box = major ? kIdAutoMajor : kIdAutoMinor;
  const uint32_t bit = major ? kAutoMajorBit : kAutoMinorBit;
  const bool on = IsDlgButtonChecked(box);
  EnableDlgItem(major ? kIdMajor : kIdMinor, !on);
  EnableDlgItem(major ? kIdMajorSpin : kIdMinorSpin, !on);
  const uint32_t was = pwbytes::GetU32LE(r->recM318 + kBreakFlags);
  const uint32_t now = on ? was | bit : was & ~bit;
  pwbytes::PutU32LE(r->recM318 + kBreakFlags, now);
  if (now != was) SetModified(TRUE);
}

void CAxisBreakPage::OnSymbolSelChange() {
  ChartAttrRequest* r = SelectedRequest();
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdSymbol));
  if (!r || !list) return;
  const int index = list->currentIndex();
  // With no entry selected the index is -1, which must not reach the code table.
  if (index < 0 || index > 3) return;
  pwbytes::PutU16LE(r->recM318 + kSymbol, uint16_t(kSymbolCodes[index]));
  SetModified(TRUE);
}

void CAxisBreakPage::StoreBreakStart() { StoreBreakValue(false); }
void CAxisBreakPage::StoreBreakEnd() { StoreBreakValue(true); }

// Runs while the user types as well as on leaving the field, so the record follows each change of
// the text. Start is not compared with end here, because either may be half typed; ValidateBreak
// does that on leaving the page.
void CAxisBreakPage::StoreBreakValue(bool end) {
  const int id = end ? kIdEnd : kIdStart;
  ChartAttrRequest* r = SelectedRequest();
  if (!GetDlgItem(id) || !r) return;
  const QString text = GetDlgItemText(id);
  double v = 0;
  if (Flags(r) & kDate) {
    InternationalDataMgr* intl = GetIntlDataMgr();
    int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
    const std::u16string wide = text.toStdU16String();
    // A text that is no date (yet) leaves the break where it is.
    if (!intl || !intl->ParseDateTime(wide.c_str(), &second, &minute, &hour, &day, &month, &year, kParseDateAndTime))
      return;
    v = intl->DateTimeToSerial(second, minute, hour, day, month, year);
  } else {
    v = pwaxis::ParseFieldNumber(text);
  }
  const int at = end ? kEnd : kStart;
  const double was = D(r->recM318, at);
  SetD(r->recM318, at, v);
  // The value is stored in any case, but 1.0004 after 1.0001 does not mark the page, since both
  // cut to 1000 thousandths.
  if (DiffersInThousandths(v, was)) SetModified(TRUE);
}

// A text that is no number, or not only one, is taken for its leading number or 0: once the
// field is left it shows the value taken, not the text the break does not use.
void CAxisBreakPage::ShowBreakValueTaken(bool end) {
  const int id = end ? kIdEnd : kIdStart;
  ChartAttrRequest* r = SelectedRequest();
  if (!r || !GetDlgItem(id) || (Flags(r) & kDate)) return;
  const QByteArray text = GetDlgItemText(id).trimmed().toLatin1();
  char* stop = nullptr;
  const double typed = std::strtod(text.constData(), &stop);
  // A text read to its very end, such as 12.5, stays as typed. With 12abc the reading stops at the
  // a, so the field is rewritten from the record.
  if (!text.isEmpty() && *stop == '\0' && std::isfinite(typed)) return;
  SetDlgItemText(id, pwaxis::FormatSignificantDecimals(D(r->recM318, end ? kEnd : kStart)));
}

// Returns whether the stored interval changed by the page's measure, not whether the text was
// accepted; a refused value also gives FALSE.
BOOL CAxisBreakPage::CommitMajor(const QString& text) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return FALSE;
  const double v = pwaxis::ParseFieldNumber(text);
  const double was = D(r->recM318, kMajor);
  // A negative interval would step the segment beyond the break backwards; 0 still means none.
  if (v < 0) {
    // The value offered instead is the last stored interval or, when that is 0, the one of the
    // axis.
    RefuseValue(kIdMajor, pwaxis::FormatSignificantDecimals(was != 0 ? was : D(r->axisRec, kAxisMajor)));
    return FALSE;
  }
  SetD(r->recM318, kMajor, v);
  return DiffersInThousandths(v, was);
}

// Text without leading digits reads as 0 and is refused like any number outside 1 to 200, leaving
// the record untouched. An entry of 350 is answered with 200, and the arrows are moved to the same
// number so that they go on from there.
BOOL CAxisBreakPage::CommitMinor(const QString& text) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return FALSE;
  const int v = LeadingInteger(text);
  if (v < 1 || v > 200) {
    const int nearest = v < 1 ? 1 : 200;
    RefuseValue(kIdMinor, QString::number(nearest));
    SetSpinPos16(kIdMinorSpin, nearest);
    return FALSE;
  }
  const int16_t was = pwbytes::GetI16LE(r->recM318 + kMinor);
  pwbytes::PutU16LE(r->recM318 + kMinor, uint16_t(v));
  return v != was;
}

BOOL CAxisBreakPage::CommitPosition(const QString& text) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return FALSE;
  // The field shows whole percents: the axis takes the percent shown, not a fraction of one
  // that no field shows.
  const double v = std::trunc(std::clamp(pwaxis::ParseFieldNumber(text), 1.0, 99.0));
  // The field is rewritten before storing, so the text and the record agree: 37.8 shows 37 and
  // stores 0.37, and 120 shows 99 and stores 0.99.
  SetDlgItemText(kIdPosition, Whole(v));
  const double was = D(r->recM318, kPosition);
  SetD(r->recM318, kPosition, v * 0.01);
  return DiffersInThousandths(v * 0.01, was);
}

// Serves both the width and the symbol size. The typed value is clamped in the shown unit, then
// converted, and the change is judged in page units.
BOOL CAxisBreakPage::CommitLength(int id, const QString& text) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r || !GetDlgItem(id)) return FALSE;
  const bool width = id == kIdWidth;
  if (width) {
    // The guard is taken only after the checks above have passed and is released before the one
    // return below. A new early return between the two would block width commits for good.
    if (gWidthCommitRunning) return FALSE;
    gWidthCommitRunning = true;
  }
  const int16_t units = m_pUnits ? *m_pUnits : 0;
  const double v = std::clamp(pwaxis::ParseFieldNumber(text), 0.0, pwaxis::BreakLengthLimit(units));
  const int at = width ? kWidth : kSize;
  const int32_t was = pwbytes::GetI32LE(r->recM318 + at);
  const int32_t now = pwaxis::SaturatingLength(pwaxis::UnitsToPageUnits(units, v));
  pwbytes::PutU32LE(r->recM318 + at, uint32_t(now));
  // Shows the clamped value: with unit code 1, a typed 7 becomes 5 in the field.
  SetDlgItemText(id, pwaxis::FormatSignificantDecimals(v));
  if (width) gWidthCommitRunning = false;
  return now != was;
}

// The result tells the base page whether the record changed; ids this page does not know report no
// change.
BOOL CAxisBreakPage::OnCommitEdit(int id, const QString& text) {
  switch (id) {
    case kIdMajor: return CommitMajor(text);
    case kIdMinor: return CommitMinor(text);
    case kIdPosition: return CommitPosition(text);
    case kIdWidth:
    case kIdSize: return CommitLength(id, text);
    default: return FALSE;
  }
}

void CAxisBreakPage::StepMajor(int delta) {
  const double v = pwaxis::ParseFieldNumber(GetDlgItemText(kIdMajor));
  // An empty, zero or negative field has no rung to step from, so the arrows do nothing and the
  // page is not marked.
  if (!(v > 0)) return;
  SetModified(TRUE);
  SetDlgItemText(kIdMajor, pwaxis::FormatSignificantDecimals(pwaxis::StepBreakInterval(v, delta >= 1)));
  // The arrows take no focus, so no focus pass would store what they wrote.
  CommitMajor(GetDlgItemText(kIdMajor));
}

// The step size and the upper limit follow the sheet's unit, with 0 as the lower limit. As in
// StepMajor, the new text has to be stored here, because the arrows cause no focus change.
void CAxisBreakPage::StepLength(int id, int delta) {
  SetModified(TRUE);
  const int16_t units = m_pUnits ? *m_pUnits : 0;
  SetDlgItemText(id, pwaxis::StepLengthText(GetDlgItemText(id), delta, pwaxis::BreakLengthStep(units), 0,
                                            pwaxis::BreakLengthLimit(units)));
  CommitLength(id, GetDlgItemText(id));
}

BOOL CAxisBreakPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Clicks on other buttons are not consumed here and reach CAxisPage at the end.
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdUseBreak: OnUseBreak(); return TRUE;
      case kIdAutoMajor: OnAuto(true); return TRUE;
      case kIdAutoMinor: OnAuto(false); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == kIdSymbol) {
    OnSymbolSelChange();
    return TRUE;
  }
  // Each change stores the value, but the text is corrected only on leaving, as rewriting it
  // earlier would disturb the typing.
  if ((id == kIdStart || id == kIdEnd) && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
    id == kIdEnd ? StoreBreakEnd() : StoreBreakStart();
    if (code == EN_KILLFOCUS) ShowBreakValueTaken(id == kIdEnd);
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisBreakPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // The header comes first in the structure, so its code is checked before the up-down fields are
  // used.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kIdMajorSpin: StepMajor(n->iDelta); break;
    case kIdWidthSpin: StepLength(kIdWidth, n->iDelta); break;
    case kIdSizeSpin: StepLength(kIdSize, n->iDelta); break;
    // For the position and minor arrows this comes before the control has written its new number,
    // so the page is only marked here and OnVScroll stores the value.
    case kIdStartSpin: case kIdEndSpin: case kIdPositionSpin: case kIdMinorSpin: SetModified(TRUE); break;
    default: return CAxisPage::OnNotify(wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

void CAxisBreakPage::OnVScroll(UINT code, UINT pos, int controlId) {
  // The buddy's new number, which no focus pass would store.
  if (controlId == kIdPositionSpin) CommitPosition(GetDlgItemText(kIdPosition));
  else if (controlId == kIdMinorSpin) CommitMinor(GetDlgItemText(kIdMinor));
  else CAxisPage::OnVScroll(code, pos, controlId);
}

// ---- Leaving and applying ----

BOOL CAxisBreakPage::ValidateBreak() {
  // The verdict is reset on each call, so a break once refused can pass after it is corrected.
  m_bValid = TRUE;
  // With the break switched off, start and end are not compared, whatever the record holds.
  if (!IsDlgButtonChecked(kIdUseBreak)) return m_bValid;
  const ChartAttrRequest* r = SelectedRequest();
  // Equal values are refused too: a break from 50 to 50 has no extent. The record is compared, not
  // the text, so a date that could not be parsed is judged by its last stored value.
  if (!r || D(r->recM318, kStart) < D(r->recM318, kEnd)) return m_bValid;
  m_bValid = FALSE;
  pwui::MessageBox(m_hWnd, S(kStrStartNotBelowEnd), QString(), MB_OK);
  // The focus goes to the end field with its text selected, so the user can type a new end at
  // once.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdEnd))) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
  return m_bValid;
}

// The axis selection and the twin's visibility are shared through the sheet and may have changed
// on another page, so the controls are brought in line on each activation.
BOOL CAxisBreakPage::OnSetActive() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (sheet && m_pMain) {
    CheckDlgButton(kIdShowSecondary, IsSecondaryShown());
    const bool twin = !sheet->IsPrimaryAxisSelected();
    if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisSelector))) selector->setCurrentIndex(twin ? 1 : 0);
    if (QWidget* w = GetDlgItem(kIdShowSecondary)) w->setVisible(twin);
    LoadBreakControls(SelectedRequest());
    // Comes after the box for the second axis has been set, as its state decides whether a twin
    // may have a break.
    EnableDlgItem(kIdUseBreak, !twin || IsDlgButtonChecked(kIdShowSecondary));
  }
  return CAxisPage::OnSetActive();
}

// A refused break keeps the user on this page, and the selected axis is handed to the sheet only
// once the break has passed.
BOOL CAxisBreakPage::OnKillActive() {
  if (!ValidateBreak()) return FALSE;
  if (CAxisDialogPropSheet* sheet = AxisSheet()) sheet->SetPrimaryAxisSelected(SelectedAxisIndex() != 1);
  return CAxisPage::OnKillActive();
}

BOOL CAxisBreakPage::OnApply() {
  // Uses the verdict of the last ValidateBreak and does not compare the values again, so the page
  // must have been validated before.
  if (!m_bValid) return FALSE;
  // Both axes are marked, not only the selected one, since the user may have edited each in turn.
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) {
    *sheet->GetDirtFlags(m_pMain->axis) |= kMainGroups;
    *sheet->GetDirtFlags(m_pTwin->axis) |= kTwinGroups;
  }
  return CAxisPage::OnApply();
}
