/*
 * Runs the dialog page that edits the scale of a chart axis, working directly on the byte records
 * of two requests taken from the sheet, a main one and its twin. LoadControls fills the controls
 * from the selected record; clicks write flags back at once, interval and count edits go through
 * OnCommitEdit, and typed ends are read only when the page is left. ComputeScale recalculates a
 * record against its chart and decides whether new values are accepted. OnInitDialog has to fetch
 * the requests first, and OnApply then settles reversed ends, refreshes the snapshots and marks
 * what changed for the sheet.
 */
#include "ui/axis/axis_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "chart/chart_list.h"
#include "chart/engine/axis_ranges.h"
#include "core/intl_data_mgr.h"
#include "model/canvas.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "toolbox/memory.h"
#include "ui/axis/axis_sheet.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CAxisValue, CAxisPage)

namespace {

using C = CAxisValue;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// The axis record's places.
constexpr int kFlags = 32, kMaximum = 40, kMinimum = 56, kMajor = 72, kMinorCount = 82, kBase = 88,
              kMajorUnit = 108, kMinorUnit = 110, kBreaks = 172, kMinimumInEffect = 184, kMaximumInEffect = 200;
constexpr uint32_t kLog = 0x1, kAutoMinimum = 0x400, kAutoMaximum = 0x800, kAutoMajor = 0x1000,
                   kAutoMinor = 0x2000, kDate = 0x10000, kReversed = 0x80000, kSpecialClass = 0x200000,
                   kNoZero = 0x1000000, kTicksAtValues = 0x8000000, kRecomputing = 0x10000000,
                   kOverlayAxis = 0x20000000;
constexpr int kFirstUnitName = 3891;
constexpr int kStrPrimary = 3887;
constexpr int kStrSecondary = 3888;
constexpr int kStrOverlayAxis = 3916;
constexpr int kStrLegendShown = 3901;
constexpr int kStrVariationShown = 4308;
constexpr int16_t kStatusAxisRangeFixed = 4013;

uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->axisRec + kFlags); }
void SetFlags(ChartAttrRequest* r, uint32_t flags) { pwbytes::PutU32LE(r->axisRec + kFlags, flags); }
// The bytes are copied out because a record position need not be aligned for a double; SetD writes
// them the same way.
double D(const ChartAttrRequest* r, int at) {
  double v;
  std::memcpy(&v, r->axisRec + at, 8);
  return v;
}
void SetD(ChartAttrRequest* r, int at, double v) { std::memcpy(r->axisRec + at, &v, 8); }
int16_t I16(const ChartAttrRequest* r, int at) { return pwbytes::GetI16LE(r->axisRec + at); }
void SetI16(ChartAttrRequest* r, int at, int16_t v) { pwbytes::PutU16LE(r->axisRec + at, uint16_t(v)); }

QString Scientific(double v) {
  char16_t out[128] = {};
  if (InternationalDataMgr* intl = GetIntlDataMgr(); intl && intl->FormatNumber(v, 35, 5, out, 128))
    return QString::fromUtf16(out);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5e", v);
  return QString::fromLatin1(buffer);
}

// 400 bytes hold the longest plain form of a double, which has 309 digits before the point,
// together with a sign and the few decimals asked for here.
QString Printf(const char* format, double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, v);
  return QString::fromLatin1(buffer);
}

// The decimals up to the last non-zero one among `digits` of the fraction; 1 when none is.
int Decimals(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::fmod(v, 1.0));
  const size_t length = std::strlen(buffer);
  int i = 1;
  for (; i < digits; ++i)
    if (std::strtoll(buffer + length - size_t(i), nullptr, 10) != 0) break;
  // For 2.75 with 12 digits the fraction prints as 0.750000000000. The last ten digits are zero
  // and the last eleven are not, so i stops at 11 and the result is 2.
  return digits + 1 - i;
}

// EnableValueControls switches these as one group. The reversed box is left out because it also
// depends on the axis kind.
const int kValueControls[] = {C::kIdAutoHeading, C::kIdMajorLabel,   C::kIdMaximumLabel, C::kIdMinimumLabel,
                              C::kIdMinorLabel,  C::kIdScaleLabel,   C::kIdValueGroup,   C::kIdTicksAtValues,
                              C::kIdZeroLine,    C::kIdAutoScale,    C::kIdAutoMinor,    C::kIdAutoMinimum,
                              C::kIdAutoMaximum, C::kIdAutoMajor,    C::kIdMinorUnitLabel, C::kIdMajorUnitLabel,
                              C::kIdMajorSpin,   C::kIdMinorSpin,    C::kIdMaximum,      C::kIdMinimum,
                              C::kIdMajor,       C::kIdMinor,        C::kIdMajorUnit,    C::kIdMinorUnit,
                              C::kIdLinear,      C::kIdLogarithmic,  C::kIdDate};

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y, DWORD style) { return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, style}; }
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}

// Both spins share these styles. Only the minor one adds UDS_SETBUDDYINT and so counts in its edit
// by itself; the major one moves in uneven steps, which OnNotify works out and writes.
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;

}  // namespace

// ---- Numbers ----

namespace pwaxis {

QString FormatAxisValue(double v) {
  // A negative zero (a scale's product with zero) reads as the zero it is.
  if (v == 0) v = 0;
  const QString whole = Printf("%.0f", v);
  if (!std::isfinite(v)) return whole;
  // The 19 characters include a minus sign. Longer numbers go to the scientific form below, and
  // infinities or NaN have already returned, so the remainder and the decimal count work on finite
  // values.
  if (std::fmod(v, 1.0) == 0.0 && whole.size() <= 19) return whole;
  if (whole.size() < 20) {
    const int d = Decimals(v, 12);
    if (d == 1) return Scientific(v);
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", d);
    return Printf(format, v);
  }
  return Scientific(v);
}

QString FormatAxisInterval(double v) {
  if (v == 0) v = 0;
  const QString whole = Printf("%.0f", v);
  if (!std::isfinite(v)) return whole;
  if (std::fmod(v, 1.0) == 0.0 && whole.size() <= 19) return whole;
  if (whole.size() < 20) {
    // At most five decimals are kept for an interval: 0.3333333 gives d = 5 and shows as 0.33333,
    // while 0.25 gives d = 2 and shows as 0.25.
    const int d = Decimals(v, 5);
    if (d == 1) return Printf("%.5f", v);
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", d);
    return Printf(format, v);
  }
  return Scientific(v);
}

double StepAxisInterval(double value, bool up) {
  constexpr double kSmallest = 0.0001;
  // No positive number to step from: the steps begin at the smallest interval.
  if (!(value > 0) || !std::isfinite(value)) return up ? 2 * kSmallest : kSmallest;
  const double divisors[3] = {2, 2.5, 2};
  // Starts at a power of ten at least ten times the value, then walks down the series 100, 50, 20,
  // 10, 5, 2, 1. From 3 the start is 100; stepping up stops at 5, because the next member 2 is no
  // longer above 3, and stepping down stops at 2.
  double c = std::pow(10.0, std::ceil(std::log10(value)) + 1);
  // Members within a rounding of the value count as the value itself.
  const double above = value * (1 + 1e-9), below = value * (1 - 1e-9);
  // The result holds the current member at each turn, and the bounded loop guarantees an end.
  // Stepping down from 0.0001 finds a smaller member, which the last line lifts back to 0.0001.
  double result = c;
  for (int i = 0; i < 400; ++i) {
    const double next = c / divisors[i % 3];
    if (up) {
      if (!(next > above)) {
        result = c;
        break;
      }
    } else if (c < below) {
      result = c;
      break;
    }
    c = next;
    result = c;
  }
  return result < kSmallest ? kSmallest : result;
}

}  // namespace pwaxis

// ---- The template ----

void CAxisValue::RegisterTemplate() {
  // The secondary-axis box and the axis-shown box have the same position, so at most one of them
  // may be visible. OnInitDialog hides both, and the axis kind or the selected axis later brings
  // one back.
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("値");
  t.items = {
      List(kIdAxisSelector, 6, 4, 90),
      Check(kIdShowSecondary, "2次軸の表示(&S)", 104, 5, 90),
      Label(kIdSelectorLabel, "", 200, 6, 40),
      Check(kIdShowAxis, "球軸の表示", 104, 5, 90),
      Box(kIdSelectorFrame, "", 2, 18, 296, 150),
      Box(kIdValueGroup, " 軸の値(&A) ", 8, 24, 156, 100),
      Label(kIdAutoHeading, "自動", 12, 34, 24),
      Check(kIdAutoMinimum, "", 16, 47, 10),
      Label(kIdMinimumLabel, "最小(&M):", 30, 48, 58),
      Edit(kIdMinimum, 90, 46, 66),
      Check(kIdAutoMaximum, "", 16, 63, 10),
      Label(kIdMaximumLabel, "最大(&X):", 30, 64, 58),
      Edit(kIdMaximum, 90, 62, 66),
      Check(kIdAutoMajor, "", 16, 79, 10),
      Label(kIdMajorLabel, "主目盛の幅(&I):", 30, 80, 58),
      Edit(kIdMajor, 90, 78, 56),
      Spin(kIdMajorSpin, 146, 78, kSpin),
      Check(kIdAutoMinor, "", 16, 95, 10),
      Label(kIdMinorLabel, "副目盛数(&D):", 30, 96, 58),
      Edit(kIdMinor, 90, 94, 56),
      Spin(kIdMinorSpin, 146, 94, kSpin | UDS_SETBUDDYINT),
      Check(kIdAutoScale, "自動スケール(&C)", 16, 110, 100),
      Label(kIdScaleLabel, "スケール :", 172, 26, 60),
      Radio(kIdLinear, "線型(&L)", 176, 38, 80, WS_GROUP),
      Radio(kIdLogarithmic, "対数(&O)", 176, 50, 80),
      Radio(kIdDate, "日付/時刻(&T)", 176, 62, 80),
      Label(kIdMajorUnitLabel, "主目盛の単位(&U):", 172, 78, 70),
      List(kIdMajorUnit, 244, 76, 50),
      Label(kIdMinorUnitLabel, "副目盛の単位(&N):", 172, 94, 70),
      List(kIdMinorUnit, 244, 92, 50),
      Check(kIdTicksAtValues, "主目盛を値で表示(&V)", 12, 130, 120),
      Check(kIdReversed, "軸交換(&R)", 12, 144, 120),
      Check(kIdZeroLine, "ゼロまたは1の表示(&Z)", 150, 130, 120),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

CAxisValue::CAxisValue() : CAxisPage(kTemplateId) {
  // The template is registered by the first page constructed; later pages find it and leave it
  // alone.
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}

CAxisValue::~CAxisValue() {
  // The snapshots belong to the page, which allocates them in OnInitDialog. The two live requests
  // come from the sheet and are not deleted here.
  delete m_pMainSnapshot;
  delete m_pTwinSnapshot;
}

bool CAxisValue::IsNumberEdit(int id) const {
  return id == kIdMaximum || id == kIdMajor || id == kIdMinor || id == kIdMinimum;
}

int16_t CAxisValue::ChartType() const { return m_pMain ? pwbytes::GetI16LE(m_pMain->chartRec) : 0; }

bool CAxisValue::Record280SaysLegend() const {
  // The type test also guards the pointer: without a main request ChartType gives 0, so the record
  // is not read.
  return ChartType() == 44 && pwbytes::GetI16LE(m_pMain->rec280 + 2) == 3;
}

// ---- Dates ----

QString CAxisValue::DateText(double seconds, int code, int option) const {
  InternationalDataMgr* intl = GetIntlDataMgr();
  if (!intl) return QString();
  DateFormatRequest request{};
  request.flags = code;
  request.styles = option;
  // The serial number is split straight into the fields of the request, so this has to run before
  // the request is formatted.
  intl->SerialToDateTime(seconds, &request.second, &request.minute, &request.hour, &request.day, &request.month,
                         &request.year);
  char16_t out[256] = {};
  // The limit of 255 leaves the last element of the zeroed buffer as terminator.
  intl->FormatDateTime(request, out, 255);
  return QString::fromUtf16(out);
}

QString CAxisValue::EndDateText(double seconds, int16_t unit) const {
  // The date form follows the unit code, which starts at 1. Code 5 and above, and any code outside
  // the range, take the default form.
  switch (unit) {
    case 1: return DateText(seconds, 7, 80);
    case 2: case 3: return DateText(seconds, 7, 16);
    case 4: return DateText(seconds, 15, 17);
    default: return DateText(seconds, 11, 1);
  }
}

void CAxisValue::SetEndText(bool maximum, const QString& text) {
  // The text is remembered as well as shown, so that ValidateEnd can tell a typed end from the
  // page's own text. Without that, leaving the page would replace a stored end with its rounded
  // display form.
  SetDlgItemText(maximum ? kIdMaximum : kIdMinimum, text);
  (maximum ? m_shownMaximum : m_shownMinimum) = text;
}

// ---- Life ----

BOOL CAxisValue::OnInitDialog() {
  CAxisPage::OnInitDialog();
  for (int id : {int(kIdShowSecondary), int(kIdShowAxis)})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  CSpinButtonCtrl minorSpin;
  // The minor spin is tied to its edit by hand, as UDS_SETBUDDYINT needs a buddy to write the
  // number into.
  minorSpin.Attach(this, kIdMinorSpin);
  if (minorSpin.IsAttached()) minorSpin.SetBuddy(kIdMinor);
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  // 1.
  m_pMain = sheet->GetPrimaryRequest();
  m_pTwin = sheet->GetSecondaryRequest();
  m_kind = sheet->GetAxisKind();
  // Allocated on the first run only; a later initialisation reuses the objects, and the
  // assignments below refresh their contents.
  if (!m_pMainSnapshot) m_pMainSnapshot = new ChartAttrRequest(*m_pMain);
  if (!m_pTwinSnapshot) m_pTwinSnapshot = new ChartAttrRequest(*m_pTwin);
  *m_pMainSnapshot = *m_pMain;
  *m_pTwinSnapshot = *m_pTwin;
  // 2.
  FillAxisSelector((Flags(m_pTwin) & kOverlayAxis) != 0);
  (void)kStrPrimary, (void)kStrSecondary, (void)kStrOverlayAxis;
  // 3.
  for (int id : {kIdMajorUnit, kIdMinorUnit})
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id))) {
      list->clear();
      // The row index is the unit code less one: row 0 stands for code 1 and row 9 for code 10.
      // Loading and both unit handlers rely on this offset.
      for (int i = 0; i < 10; ++i) list->addItem(S(kFirstUnitName + i));
      list->setCurrentIndex(0);
    }
  // 4.
  auto hide = [this](std::initializer_list<int> ids) {
    for (int id : ids)
      if (QWidget* w = GetDlgItem(id)) w->hide();
  };
  auto selectFirst = [this] {
    if (auto* s = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisSelector))) s->setCurrentIndex(0);
  };
  switch (m_kind) {
    case 10: case 31:
      // The first row is chosen before the selector is hidden, because OnSetActive does not touch
      // the row of a hidden selector.
      selectFirst();
      hide({kIdAxisSelector, kIdShowSecondary, kIdSelectorFrame});
      break;
    case 16: case 19: case 18:
      selectFirst();
      hide({kIdAxisSelector, kIdShowSecondary, kIdSelectorLabel});
      if (QWidget* w = GetDlgItem(kIdShowAxis)) w->show();
      // From here on LoadControls reads the axis-shown state from the main request and lets it
      // decide whether the value controls are usable.
      m_bVisibilityBox = true;
      if (m_kind == 19) {
        hide({kIdTicksAtValues, kIdReversed, kIdZeroLine});
        for (int id : {kIdLinear, kIdLogarithmic, kIdDate}) EnableDlgItem(id, FALSE);
        SetDlgItemText(kIdShowAxis, S(kStrVariationShown));
      } else if (m_kind == 18) {
        hide({kIdTicksAtValues, kIdReversed, kIdZeroLine});
        SetDlgItemText(kIdShowAxis, S(kStrLegendShown));
      }
      break;
    case 22: case 23: case 24: case 27: case 28: case 29: case 34:
      hide({kIdAxisSelector, kIdSelectorFrame});
      EnableDlgItem(kIdReversed, FALSE);
      break;
    case 33:
      hide({kIdAxisSelector, kIdSelectorFrame});
      break;
    default: break;
  }
  return TRUE;
}

BOOL CAxisValue::OnSetActive() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  // The controls are loaded once per activation. The flag stays set until OnKillActive succeeds,
  // so a repeated activation does not overwrite what has been typed.
  if (sheet && m_pMain && !m_bActive) {
    CheckDlgButton(kIdShowSecondary, IsSecondaryShown());
    auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisSelector));
    if (selector && !selector->isHidden()) selector->setCurrentIndex(sheet->IsPrimaryAxisSelected() ? 0 : 1);
    OnAxisSelected(SelectedAxisIndex());
    m_bActive = true;
  }
  // Loading switches the three scale buttons on again through EnableValueControls, so for this
  // kind the choice is narrowed to linear after it.
  if (m_kind == 19) {
    EnableDlgItem(kIdLinear, TRUE);
    EnableDlgItem(kIdLogarithmic, FALSE);
    EnableDlgItem(kIdDate, FALSE);
  }
  return CAxisPage::OnSetActive();
}

void CAxisValue::OnAxisSelected(int index) {
  if (!m_pMain) return;
  if (index == 1) {
    if (QWidget* w = GetDlgItem(kIdShowSecondary)) w->show();
    // Loading switches single controls on and off, so it comes before the box is consulted. With
    // the box clear, the whole value group therefore ends up disabled.
    LoadControls(m_pTwin);
    EnableValueControls(IsDlgButtonChecked(kIdShowSecondary));
  } else {
    if (QWidget* w = GetDlgItem(kIdShowSecondary)) w->hide();
    // The order is the other way round for the main axis: the group is enabled first, and loading
    // then disables what an automatic switch or a logarithmic scale leaves without use.
    EnableValueControls(true);
    LoadControls(m_pMain);
  }
}

void CAxisValue::EnableValueControls(bool enable) {
  for (int id : kValueControls) EnableDlgItem(id, enable);
  // Kinds 27, 28 and 29 also have no usable reversed box, but LoadControls is what disables it for
  // them.
  const bool reversedFixed = m_kind == 22 || m_kind == 23 || m_kind == 24 || m_kind == 34;
  EnableDlgItem(kIdReversed, enable && !reversedFixed);
}

// ---- Loading ----

void CAxisValue::LoadControls(ChartAttrRequest* r) {
  if (!r) return;
  // 1.
  bool shownByBox = true;
  if (m_bVisibilityBox) {
    // The bit 0x10 means hidden, so the box shows its opposite. It is read from the main request
    // even when the twin is being loaded.
    if (m_kind == 16 || m_kind == 19) {
      shownByBox = !(pwbytes::GetU32LE(m_pMain->rec150 + 24) & 0x10);
      CheckDlgButton(kIdShowAxis, shownByBox);
      EnableDlgItem(kIdShowAxis, TRUE);
    } else if (Record280SaysLegend()) {
      shownByBox = pwbytes::GetU32LE(m_pMain->rec280 + 4) & 0x1;
      CheckDlgButton(kIdShowAxis, shownByBox);
      EnableDlgItem(kIdShowAxis, TRUE);
    } else {
      // There is nothing the box could switch here, so it is cleared and disabled, and the value
      // controls go off with it.
      shownByBox = false;
      CheckDlgButton(kIdShowAxis, FALSE);
      EnableDlgItem(kIdShowAxis, FALSE);
    }
    EnableValueControls(shownByBox);
  }
  uint32_t flags = Flags(r);
  // 2.
  CheckDlgButton(kIdAutoMinimum, (flags & kAutoMinimum) != 0);
  // The refresh functions for the ends read the selected request, so r must be that one. The texts
  // they write for automatic ends are replaced further down by the stored ends.
  RefreshAutoMinimum();
  CheckDlgButton(kIdAutoMaximum, (flags & kAutoMaximum) != 0);
  RefreshAutoMaximum();
  CheckDlgButton(kIdAutoMajor, (flags & kAutoMajor) != 0);
  RefreshAutoMajor();
  CheckDlgButton(kIdAutoMinor, (flags & kAutoMinor) != 0);
  // After this fourth refresh the four boxes match their flags, so the overall automatic box is
  // right even if an earlier refresh still saw an old state of a later box.
  RefreshAutoMinor();
  // 3. The chart keeps a reversed axis's ends in each other's slots.
  if (flags & kReversed) {
    // The swap is made in the record itself: a maximum slot of 0 and a minimum slot of 100 become
    // 100 and 0. A second load finds them in order and changes nothing.
    if (D(r, kMaximum) < D(r, kMinimum)) {
      const double lo = D(r, kMaximum);
      SetD(r, kMaximum, D(r, kMinimum));
      SetD(r, kMinimum, lo);
    }
    CheckDlgButton(kIdReversed, TRUE);
  } else {
    CheckDlgButton(kIdReversed, FALSE);
  }
  if (m_kind == 27 || m_kind == 28 || m_kind == 29) EnableDlgItem(kIdReversed, FALSE);
  // 4.
  CheckDlgButton(kIdZeroLine, !(flags & kNoZero));
  CheckDlgButton(kIdTicksAtValues, (flags & kTicksAtValues) != 0);
  const double major = D(r, kMajor);
  // Below 5 the position counts quarters, from 5 on it counts whole units: an interval of 2 gives
  // 8, one of 5 gives 20 and one of 12 gives 27.
  const int spinPosition = int(major / 0.25 < 20 ? major / 0.25 : major - 5 + 20);
  if (flags & kDate) {
    // 5.
    SetDlgItemText(kIdMajor, Printf("%.0f", major));
    SetSpinRange32(kIdMajorSpin, 1, 20000);
    SetSpinPos16(kIdMajorSpin, spinPosition);
    SetDlgItemText(kIdMinor, QString::number(I16(r, kMinorCount)));
    SetSpinRange32(kIdMinorSpin, 1, 200);
    SetSpinPos16(kIdMinorSpin, I16(r, kMinorCount));
    for (int id : {kIdMajorUnitLabel, kIdMinorUnitLabel, kIdAutoMajor, kIdAutoMinor}) EnableDlgItem(id, TRUE);
    // A unit can be picked only while its interval is set by hand, as with the edits beside it.
    EnableDlgItem(kIdMajorUnit, !(flags & kAutoMajor));
    EnableDlgItem(kIdMinorUnit, !(flags & kAutoMinor));
    // A stored code outside 1 to 10 has no row and shows the first one; the record keeps its code.
    const int16_t minorUnit = I16(r, kMinorUnit), majorUnit = I16(r, kMajorUnit);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdMinorUnit)))
      list->setCurrentIndex(minorUnit >= 1 && minorUnit <= 10 ? minorUnit - 1 : 0);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdMajorUnit)))
      list->setCurrentIndex(majorUnit >= 1 && majorUnit <= 10 ? majorUnit - 1 : 0);
    SetEndText(false, EndDateText(D(r, kMinimum), minorUnit));
    SetEndText(true, EndDateText(D(r, kMaximum), minorUnit));
    CheckRadioButton(kIdLinear, kIdDate, kIdDate);
    m_scaleType = 2;
  } else if (flags & kLog) {
    // 6.
    SetEndText(false, pwaxis::FormatAxisValue(std::pow(10.0, D(r, kMinimum))));
    SetEndText(true, pwaxis::FormatAxisValue(std::pow(10.0, D(r, kMaximum))));
    SetDlgItemText(kIdMajor, QString());
    SetDlgItemText(kIdMinor, QString());
    // A logarithmic axis has no editable intervals, so the edits, spins, unit lists and their
    // automatic switches are disabled together.
    for (int id : {kIdMajor, kIdMinor, kIdMajorSpin, kIdMinorSpin, kIdMajorUnitLabel, kIdMinorUnitLabel, kIdMajorUnit,
                   kIdMinorUnit, kIdAutoMajor, kIdAutoMinor})
      EnableDlgItem(id, FALSE);
    CheckRadioButton(kIdLinear, kIdDate, kIdLogarithmic);
    m_scaleType = 1;
  } else {
    // 7.
    SetEndText(false, pwaxis::FormatAxisValue(D(r, kMinimum)));
    SetEndText(true, pwaxis::FormatAxisValue(D(r, kMaximum)));
    SetDlgItemText(kIdMajor, pwaxis::FormatAxisInterval(major));
    SetSpinRange32(kIdMajorSpin, 1, 20000);
    SetSpinPos16(kIdMajorSpin, spinPosition);
    SetDlgItemText(kIdMinor, QString::number(I16(r, kMinorCount)));
    SetSpinRange32(kIdMinorSpin, 1, 200);
    SetSpinPos16(kIdMinorSpin, I16(r, kMinorCount));
    for (int id : {kIdMajorUnitLabel, kIdMinorUnitLabel, kIdMajorUnit, kIdMinorUnit}) EnableDlgItem(id, FALSE);
    for (int id : {kIdAutoMajor, kIdAutoMinor}) EnableDlgItem(id, TRUE);
    CheckRadioButton(kIdLinear, kIdDate, kIdLinear);
    m_scaleType = 0;
  }
  // 8.
  CheckDlgButton(kIdShowSecondary, IsSecondaryShown());
  // This depends on both end switches and on the secondary-axis box, so it waits until they are
  // set.
  RefreshZeroLine();
  // The switches of visibility and of the secondary axis decide over everything loaded.
  if (m_bVisibilityBox && !shownByBox) EnableValueControls(false);
}

void CAxisValue::RefreshZeroLine() {
  // The zero-line choice is offered while at least one end is automatic. It is also withheld when
  // the twin is selected but not shown.
  const bool bothManual = !IsDlgButtonChecked(kIdAutoMinimum) && !IsDlgButtonChecked(kIdAutoMaximum);
  const bool hiddenTwin = SelectedAxisIndex() == 1 && !IsDlgButtonChecked(kIdShowSecondary);
  EnableDlgItem(kIdZeroLine, !bothManual && !hiddenTwin);
}

// ---- Automatic switches ----

void CAxisValue::RefreshAutoMinimum() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  if (IsDlgButtonChecked(kIdAutoMinimum)) {
    EnableDlgItem(kIdMinimum, FALSE);
    // An automatic end shows the value in effect, from a slot of its own, and not the stored end.
    // SetEndText remembers the text, so it is not taken for a typed value later.
    const double v = D(r, kMinimumInEffect);
    const uint32_t flags = Flags(r);
    if (flags & kDate) SetEndText(false, DateText(v, 15, 65));
    else if (flags & kLog) SetEndText(false, QStringLiteral("1"));
    else SetEndText(false, Printf(std::fmod(v, 1.0) != 0 ? "%.2f" : "%.0f", v));
    CheckAllAutomatic();
  } else {
    EnableDlgItem(kIdMinimum, TRUE);
    // One manual switch is enough to clear the overall box.
    CheckDlgButton(kIdAutoScale, FALSE);
  }
  RefreshZeroLine();
}

void CAxisValue::RefreshAutoMaximum() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  if (IsDlgButtonChecked(kIdAutoMaximum)) {
    EnableDlgItem(kIdMaximum, FALSE);
    // As for the minimum, a value with a fraction gets two decimals: 12.5 shows as 12.50 and 12 as
    // 12. A logarithmic axis shows a fixed 100 here.
    const double v = D(r, kMaximumInEffect);
    const uint32_t flags = Flags(r);
    if (flags & kDate) SetEndText(true, DateText(v, 15, 65));
    else if (flags & kLog) SetEndText(true, QStringLiteral("100"));
    else SetEndText(true, Printf(std::fmod(v, 1.0) != 0 ? "%.2f" : "%.0f", v));
    CheckAllAutomatic();
  } else {
    EnableDlgItem(kIdMaximum, TRUE);
    CheckDlgButton(kIdAutoScale, FALSE);
  }
  RefreshZeroLine();
}

void CAxisValue::RefreshAutoMajor() {
  const bool automatic = IsDlgButtonChecked(kIdAutoMajor);
  EnableDlgItem(kIdMajor, !automatic);
  EnableDlgItem(kIdMajorSpin, !automatic);
  // The unit lists matter to date axes only; on the other scales LoadControls keeps them disabled,
  // and this must not switch them back on.
  if (m_scaleType == 2) EnableDlgItem(kIdMajorUnit, !automatic);
  if (automatic) CheckAllAutomatic();
  else CheckDlgButton(kIdAutoScale, FALSE);
}

void CAxisValue::RefreshAutoMinor() {
  const bool automatic = IsDlgButtonChecked(kIdAutoMinor);
  EnableDlgItem(kIdMinor, !automatic);
  EnableDlgItem(kIdMinorSpin, !automatic);
  if (m_scaleType == 2) EnableDlgItem(kIdMinorUnit, !automatic);
  if (automatic) CheckAllAutomatic();
  else CheckDlgButton(kIdAutoScale, FALSE);
}

void CAxisValue::CheckAllAutomatic() {
  // This only ever checks the overall box. Clearing it is left to the refresh function of the
  // switch that went manual.
  if (IsDlgButtonChecked(kIdAutoMinimum) && IsDlgButtonChecked(kIdAutoMaximum) && IsDlgButtonChecked(kIdAutoMajor) &&
      IsDlgButtonChecked(kIdAutoMinor))
    CheckDlgButton(kIdAutoScale, TRUE);
}

void CAxisValue::OnAutoSwitch(int id) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  uint32_t bit = 0;
  switch (id) {
    case kIdAutoMinimum: bit = kAutoMinimum; break;
    case kIdAutoMaximum: bit = kAutoMaximum; break;
    case kIdAutoMajor: bit = kAutoMajor; break;
    case kIdAutoMinor: bit = kAutoMinor; break;
    default: return;
  }
  const bool on = IsDlgButtonChecked(id);
  // Only the bit of this switch changes; stored ends and intervals stay, and the scale is not
  // recalculated here.
  SetFlags(r, on ? Flags(r) | bit : Flags(r) & ~bit);
  SetModified(TRUE);
  switch (id) {
    case kIdAutoMinimum: RefreshAutoMinimum(); break;
    case kIdAutoMaximum: RefreshAutoMaximum(); break;
    case kIdAutoMajor: RefreshAutoMajor(); break;
    default: RefreshAutoMinor(); break;
  }
}

void CAxisValue::OnAutoScale() {
  const bool on = IsDlgButtonChecked(kIdAutoScale);
  const bool log = m_scaleType == 1;
  CheckDlgButton(kIdAutoMinimum, on);
  CheckDlgButton(kIdAutoMaximum, on);
  // Turning the switch off on a logarithmic axis leaves the two interval boxes alone, since they
  // are disabled there. Turning it on checks all four for display, but their flags are written
  // below for other scales only.
  if (on || !log) {
    CheckDlgButton(kIdAutoMajor, on);
    CheckDlgButton(kIdAutoMinor, on);
  }
  OnAutoSwitch(kIdAutoMinimum);
  OnAutoSwitch(kIdAutoMaximum);
  if (!log) {
    OnAutoSwitch(kIdAutoMinor);
    OnAutoSwitch(kIdAutoMajor);
  }
  // The handlers above set and clear this box as they go, so the person's choice is put back at
  // the end.
  CheckDlgButton(kIdAutoScale, on);
}

// ---- The scale ----

int16_t CAxisValue::ComputeScale(ChartAttrRequest* r, int16_t store) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  // Each link from the sheet to the canvas may be absent. The result is then 0, which callers take
  // as success, so values are accepted unchecked when there is no chart.
  PWChartViewWindow* view = sheet ? sheet->GetView() : nullptr;
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  // Without a chart there is nothing to scale from.
  if (!canvas || !r) return 0;
  // The chart the request belongs to has to be current before its scale is calculated. A failure
  // here is returned like a scale error.
  if (PWStatus s = SetCurrentChartOfCanvas(GetCanvasDocRecord(canvas), r->chartId)) return int16_t(s);
  Handle settings = GetDocSettingsStore();
  // The settings handle is locked so that its block cannot move during the calculation. The
  // earlier state is restored afterwards, not simply unlocked, so a lock held by a caller
  // survives.
  const SInt8 state = settings ? pwml_HGetState(settings) : 0;
  if (settings) pwml_HLock(settings);
  const PWStatus s = ComputeAxisScale(r->axisRec, r->axis, 1, store);
  if (settings) pwml_HSetState(settings, state);
  return int16_t(s);
}

void CAxisValue::ReportChartError(int16_t code) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (PWChartViewWindow* view = sheet ? sheet->GetView() : nullptr) view->ReportChartError(code);
}

void CAxisValue::OnScaleType(int type) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  ChartAttrRequest* snapshot = r == m_pMain ? m_pMainSnapshot : m_pTwinSnapshot;
  // Keeps the axis record as it stood before the switch. OnApply builds its extra request for a
  // date scale from the main snapshot, so this must happen before any flag is changed.
  if (snapshot) std::memcpy(snapshot->axisRec, r->axisRec, sizeof r->axisRec);
  uint32_t flags = Flags(r);
  auto baseValue = [&] {
    // Called after the scale is calculated, so that it sees the new ends. The smaller slot is
    // taken because the ends of a reversed axis may be stored the other way round.
    SetD(r, kBase, IsDlgButtonChecked(kIdZeroLine) ? 0.0 : std::min(D(r, kMinimum), D(r, kMaximum)));
  };
  if (type == 0) {
    // 0x3C00 is the four automatic bits together, 0x400, 0x800, 0x1000 and 0x2000: a change of
    // scale type starts again with everything automatic.
    SetFlags(r, (flags | 0x3C00) & ~(kLog | kDate));
    ComputeScale(r, 0);
    baseValue();
  } else if (type == 1) {
    SetFlags(r, (flags | 0x3C00 | kLog) & ~kDate);
    ComputeScale(r, 0);
    double top = D(r, kMaximum);
    if (r == m_pMain) {
      if (top < 100) top = 2;
      else if (top < 1000) top = 4;
      else if (top < 10000) top = 8;
    } else if (top < 2) {
      top = 2;
    }
    SetD(r, kMaximum, top);
    // A lowest power above 0 starts the scale at 1, below the highest.
    if (D(r, kMinimum) > 0) SetD(r, kMinimum, 0);
    SetD(r, kMajor, 1);
    baseValue();
  } else {
    SetFlags(r, (flags | 0x3C00 | kDate) & ~kLog);
    ComputeScale(r, 0);
  }
  SetModified(TRUE);
  // Loading also sets m_scaleType, which the automatic switches consult, so the record must be
  // finished by now.
  LoadControls(r);
}

void CAxisValue::OnMajorUnit() {
  ChartAttrRequest* r = SelectedRequest();
  auto* major = qobject_cast<QComboBox*>(GetDlgItem(kIdMajorUnit));
  auto* minor = qobject_cast<QComboBox*>(GetDlgItem(kIdMinorUnit));
  if (!r || !major || !minor) return;
  const int x = major->currentIndex(), y = minor->currentIndex();
  const int16_t oldMajor = I16(r, kMajorUnit), oldMinor = I16(r, kMinorUnit);
  SetI16(r, kMajorUnit, int16_t(x + 1));
  // A major unit two rows below the minor one pulls the minor unit along: rows 4 and 2 become code
  // 5 for both. A distance of three or more is refused further down.
  if (x - y > 1) SetI16(r, kMinorUnit, int16_t(x + 1));
  const int16_t s = ComputeScale(r, 0);
  if (s) ReportChartError(s);
  if (s || x - y >= 3) {
    SetI16(r, kMajorUnit, oldMajor);
    SetI16(r, kMinorUnit, oldMinor);
    major->setCurrentIndex(oldMajor >= 1 && oldMajor <= 10 ? oldMajor - 1 : 0);
    minor->setCurrentIndex(oldMinor >= 1 && oldMinor <= 10 ? oldMinor - 1 : 0);
    major->setFocus();
    // With the old codes back in the record, the scale is calculated again so that its results
    // match them and not the refused units.
    ComputeScale(r, 0);
    // A failed calculation has already been reported, so this message is for a refused distance
    // alone.
    if (!s) ReportChartError(kStatusAxisRangeFixed);
    return;
  }
  if (x - y > 1) minor->setCurrentIndex(x);
  SetModified(TRUE);
  SetEndText(false, EndDateText(D(r, kMinimum), int16_t(x + 1)));
  SetEndText(true, EndDateText(D(r, kMaximum), int16_t(x + 1)));
}

void CAxisValue::OnMinorUnit() {
  ChartAttrRequest* r = SelectedRequest();
  auto* major = qobject_cast<QComboBox*>(GetDlgItem(kIdMajorUnit));
  auto* minor = qobject_cast<QComboBox*>(GetDlgItem(kIdMinorUnit));
  if (!r || !major || !minor) return;
  const int x = major->currentIndex(), y = minor->currentIndex();
  const int16_t oldMinor = I16(r, kMinorUnit);
  SetI16(r, kMinorUnit, int16_t(y + 1));
  const int16_t s = ComputeScale(r, 0);
  if (s) ReportChartError(s);
  // The minor unit may not stand below the major one in the list, nor three or more rows above it.
  // With the major on row 4, rows 2 to 4 are accepted, while rows 1 and 5 are refused.
  const bool gap = y > x || x - y >= 3;
  if (s || gap) {
    SetI16(r, kMinorUnit, oldMinor);
    minor->setCurrentIndex(oldMinor >= 1 && oldMinor <= 10 ? oldMinor - 1 : 0);
    minor->setFocus();
    // The refused unit has already been used for a calculation, so the scale is worked out again
    // from the restored one.
    ComputeScale(r, 0);
    if (!s) ReportChartError(kStatusAxisRangeFixed);
    return;
  }
  SetModified(TRUE);
}

// ---- Boxes ----

void CAxisValue::OnSecondaryShown(bool shown) {
  EnableValueControls(shown);
  if (shown) {
    const uint32_t main = Flags(m_pMain);
    // A twin being shown takes over the date or logarithmic scale of the main axis, date first.
    // The flags are only added, and loading then brings the controls in line.
    if (main & kDate) SetFlags(m_pTwin, Flags(m_pTwin) | kDate);
    else if (main & kLog) SetFlags(m_pTwin, Flags(m_pTwin) | kLog);
    LoadControls(SelectedRequest());
  }
}

void CAxisValue::OnShowAxis() {
  const bool checked = IsDlgButtonChecked(kIdShowAxis);
  bool changed = false;
  if (m_kind == 16 || m_kind == 19) {
    const uint32_t word = pwbytes::GetU32LE(m_pMain->rec150 + 24);
    // The two records express visibility in opposite ways: here a set bit hides, so checking the
    // box clears it, while in the other record a set bit shows.
    const uint32_t next = checked ? word & ~0x10u : word | 0x10u;
    changed = next != word;
    pwbytes::PutU32LE(m_pMain->rec150 + 24, next);
  } else if (m_kind == 18 && Record280SaysLegend()) {
    const uint32_t word = pwbytes::GetU32LE(m_pMain->rec280 + 4);
    const uint32_t next = checked ? word | 0x1u : word & ~0x1u;
    changed = next != word;
    pwbytes::PutU32LE(m_pMain->rec280 + 4, next);
  }
  if (checked) {
    EnableValueControls(true);
    // Enabling the whole group also frees controls that should stay off, such as the edit of an
    // automatic end; loading disables those again.
    LoadControls(SelectedRequest());
  } else {
    EnableValueControls(false);
  }
  // A click that leaves the record's bit as it was does not mark the page as changed.
  if (changed) SetModified(TRUE);
}

void CAxisValue::OnFlagBox(int id) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const bool checked = IsDlgButtonChecked(id);
  uint32_t flags = Flags(r);
  // The reversed flag follows its box directly, while the zero line is stored as its absence, so
  // its box works the other way round.
  if (id == kIdReversed) flags = checked ? flags | kReversed : flags & ~kReversed;
  else if (id == kIdZeroLine) flags = checked ? flags & ~kNoZero : flags | kNoZero;
  else if (checked) flags |= kTicksAtValues;
  else if (I16(m_pMain, kBreaks) != 0) {
    // A broken axis keeps its labels at the tick values.
    ReportAxisError();
    CheckDlgButton(id, TRUE);
  } else {
    flags &= ~kTicksAtValues;
  }
  SetFlags(r, flags);
  SetModified(TRUE);
}

// ---- Commands ----

BOOL CAxisValue::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdAutoMinimum: case kIdAutoMaximum: case kIdAutoMajor: case kIdAutoMinor: OnAutoSwitch(id); return TRUE;
      case kIdAutoScale: OnAutoScale(); return TRUE;
      case kIdLinear: OnScaleType(0); return TRUE;
      case kIdLogarithmic: OnScaleType(1); return TRUE;
      case kIdDate: OnScaleType(2); return TRUE;
      case kIdTicksAtValues: case kIdReversed: case kIdZeroLine: OnFlagBox(id); return TRUE;
      case kIdShowAxis: OnShowAxis(); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == kIdMajorUnit) {
    OnMajorUnit();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kIdMinorUnit) {
    OnMinorUnit();
    return TRUE;
  }
  if (code == EN_SETFOCUS && id == kIdMajor) {
    // Date intervals are whole numbers of units.
    ChartAttrRequest* r = SelectedRequest();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdMajor))) {
      // The check is made each time the edit gains focus, because the same edit serves all scales:
      // a date axis accepts digits alone, so 2.5 cannot be typed there, and other axes get the
      // restriction removed.
      const bool digitsOnly = (r && (Flags(r) & kDate)) || m_scaleType == 2;
      if (digitsOnly && !edit->validator())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      else if (!digitsOnly && edit->validator())
        edit->setValidator(nullptr);
    }
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisValue::OnCommitEdit(int id, const QString& text) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return FALSE;
  switch (id) {
    case kIdMajor: {
      // Text without a leading number reads as 0 and is refused with the values below 0.0001. The
      // comparison is negated so that NaN fails it too.
      const double v = std::strtod(text.toLatin1().constData(), nullptr);
      // Told, and the smallest interval offered in its place: a value put back unsaid would
      // show the person a number the chart never gets.
      if (!(v >= 0.0001) || !std::isfinite(v)) {
        RefuseValue(kIdMajor, Printf("%f", 0.0001));
        return FALSE;
      }
      SetD(r, kMajor, v);
      return TRUE;
    }
    case kIdMinor: {
      const int v = std::atoi(text.toLatin1().constData());
      // The bounds match the range given to the spin in LoadControls. 0 offers 1 and 500 offers
      // 200, and the spin is moved along so that its next step starts from the offered number.
      if (v <= 0 || v > 200) {
        const int nearest = v <= 0 ? 1 : 200;
        RefuseValue(kIdMinor, QString::number(nearest));
        SetSpinPos16(kIdMinorSpin, nearest);
        return FALSE;
      }
      SetI16(r, kMinorCount, int16_t(v));
      return TRUE;
    }
    default:
      // The ends are taken when the page is left.
      return TRUE;
  }
}

BOOL CAxisValue::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  if (int(wParam) == kIdMajorSpin) {
    // The step starts from the text in the edit, not from the spin's position, so a number just
    // typed is respected: from 3, up gives 5 and down gives 2.
    const double now = std::strtod(GetDlgItemText(kIdMajor).toLatin1().constData(), nullptr);
    SetDlgItemText(kIdMajor, pwaxis::FormatAxisInterval(pwaxis::StepAxisInterval(now, n->iDelta > 0)));
    SetModified(TRUE);
    *result = 0;
    return TRUE;
  }
  if (int(wParam) == kIdMinorSpin) {
    // The spin changes its edit by itself, so only the page's modified state is left to set.
    SetModified(TRUE);
    *result = 0;
    return TRUE;
  }
  return CAxisPage::OnNotify(wParam, lParam, result);
}

// ---- Leaving and applying ----

bool CAxisValue::ValidateEnd(bool maximum) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return true;
  const int id = maximum ? kIdMaximum : kIdMinimum;
  const QString text = GetDlgItemText(id);
  // What the page showed itself, a rounded or formatted form of the stored end, is no new value.
  if (text == (maximum ? m_shownMaximum : m_shownMinimum)) return true;
  // 1.
  double v = std::strtod(text.toLatin1().constData(), nullptr);
  const uint32_t flags = Flags(r);
  // 2.
  if (flags & kDate) {
    // Text that cannot be read as a date keeps the person on the page. Nothing has been written to
    // the record yet, so there is nothing to undo.
    InternationalDataMgr* intl = GetIntlDataMgr();
    int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
    const std::u16string wide = text.toStdU16String();
    if (!intl || !intl->ParseDateTime(wide.c_str(), &second, &minute, &hour, &day, &month, &year, kParseDateAndTime))
      return false;
    v = intl->DateTimeToSerial(second, minute, hour, day, month, year);
  }
  // 3. A logarithmic axis has no end at 0 or below: the end it takes instead is told and
  // offered in the field, for the person to take with OK or change.
  if (flags & kLog) {
    if (!(v > 0)) {
      // The stored maximum is a power, so 2 is offered as 100; the minimum offered is 1, which is
      // power 0.
      const double offered = maximum ? std::pow(10.0, D(r, kMaximum)) : 1.0;
      RefuseValue(id, pwaxis::FormatAxisValue(offered));
      return false;
    }
    // The record holds the power, so a typed 1000 is stored as 3.
    v = std::log10(v);
  }
  // 4.
  const uint32_t mainFlags = Flags(m_pMain);
  int slot = maximum ? kMaximum : kMinimum;
  if (mainFlags & kReversed) {
    // On a reversed axis the slot is chosen by its present value, not its name. With 0 in the
    // maximum slot and 100 in the minimum slot, a typed maximum of 120 goes to the minimum slot,
    // and the direction is kept.
    const bool maximumSlotSmaller = D(r, kMaximum) < D(r, kMinimum);
    const int smaller = maximumSlotSmaller ? kMaximum : kMinimum;
    const int larger = maximumSlotSmaller ? kMinimum : kMaximum;
    slot = maximum ? larger : smaller;
  }
  // A refused end leaves the record and the text to check as they were, so that pressing OK
  // again checks it again instead of storing it.
  const ChartAttrRequest before = *r;
  SetD(r, slot, v);
  // A fixed end is also the end in effect. This slot goes by the end's role even when a reversed
  // axis stored the value in the opposite slot above.
  if (!maximum && !(mainFlags & kAutoMinimum)) SetD(r, kMinimumInEffect, v);
  if (maximum && !(mainFlags & kAutoMaximum)) SetD(r, kMaximumInEffect, v);
  // 5.
  if (const int16_t s = ComputeScale(r, 0)) {
    *r = before;
    ReportChartError(s);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      edit->setFocus();
      edit->selectAll();
    }
    return false;
  }
  (maximum ? m_shownMaximum : m_shownMinimum) = text;
  return true;
}

// The ends are checked when typed; an interval typed alone is checked here, so that ends and an
// interval that together ask for more ticks than a chart can draw never reach the chart.
bool CAxisValue::ValidateFixedInterval() {
  ChartAttrRequest* r = SelectedRequest();
  // An automatic interval is worked out by the scale itself, and date axes are not checked here,
  // so both pass.
  if (!r || (Flags(r) & (kAutoMajor | kDate))) return true;
  // The calculation runs on a copy, which leaves the record as it is whatever the result. Only the
  // one range status refuses; other results let the page be left.
  ChartAttrRequest trial = *r;
  if (ComputeScale(&trial, 0) != kStatusAxisRangeFixed) return true;
  ReportChartError(kStatusAxisRangeFixed);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdMajor))) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

// Each end is checked against the other as it stood before; a minimum typed above the maximum
// typed with it would draw the data outside the plot.
bool CAxisValue::ValidateEnds() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return true;
  // Record and remembered texts are kept as a set: putting back the record alone would make the
  // refused texts count as already taken.
  const ChartAttrRequest before = *r;
  const QString shownMinimum = m_shownMinimum, shownMaximum = m_shownMaximum;
  // The focus goes back to the end typed, the maximum when both were.
  const int typed = GetDlgItemText(kIdMaximum) != shownMaximum ? kIdMaximum : kIdMinimum;
  if (!ValidateEnd(true) || !ValidateEnd(false)) return false;
  const uint32_t flags = Flags(r);
  const bool bothFixed = !(flags & kAutoMinimum) && !(flags & kAutoMaximum);
  // Only two fixed ends on an unreversed axis are compared: a minimum of 50 with a maximum of 20
  // is refused, while equal ends pass. A reversed axis may hold its larger value in the minimum
  // slot.
  if (!bothFixed || (Flags(m_pMain) & kReversed) || !(D(r, kMinimum) > D(r, kMaximum))) return true;
  *r = before;
  m_shownMinimum = shownMinimum;
  m_shownMaximum = shownMaximum;
  ReportChartError(kStatusAxisRangeFixed);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(typed))) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

BOOL CAxisValue::OnKillActive() {
  if (m_pMain) {
    // The ends are settled first, so that the interval is judged against the new ends and not the
    // old ones. A refusal keeps the page active and its loaded state intact.
    if (!ValidateEnds() || !ValidateFixedInterval()) return FALSE;
    // The selection is handed to the sheet, and OnSetActive reads it back to choose the axis on
    // return.
    if (CAxisDialogPropSheet* sheet = AxisSheet()) sheet->SetPrimaryAxisSelected(SelectedAxisIndex() != 1);
  }
  m_bActive = false;
  return CAxisPage::OnKillActive();
}

BOOL CAxisValue::OnApply() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet || !m_pMain) return CAxisPage::OnApply();
  // 1.
  ChartAttrRequest* r = SelectedRequest();
  // 2. A reversed axis with a fixed end is scaled and stored once with the ends in their slots.
  uint32_t flags = Flags(r);
  if ((flags & kReversed) && !m_bReversedToggle) {
    m_bReversedToggle = true;
    // The calculation may rewrite both ends, so they are set aside here and put back whether it
    // succeeds or fails.
    const double top = D(r, kMaximum), bottom = D(r, kMinimum);
    if (!(flags & kAutoMinimum) || !(flags & kAutoMaximum)) {
      SetFlags(r, flags | kRecomputing);
      sheet->NoteWrittenByPage();
      const int16_t s = ComputeScale(r, 1);
      // The bit marks the record only while it is being calculated, so it is cleared before the
      // status is looked at and does not outlast a failure.
      SetFlags(r, Flags(r) & ~kRecomputing);
      if (s) {
        SetD(r, kMaximum, top);
        SetD(r, kMinimum, bottom);
        // Cleared so that the next attempt to apply goes through this step again.
        m_bReversedToggle = false;
        ReportChartError(s);
        return FALSE;
      }
      SetD(r, kMaximum, top);
      SetD(r, kMinimum, bottom);
      SetD(r, kMinimumInEffect, bottom);
      SetD(r, kMaximumInEffect, top);
    }
  } else {
    m_bReversedToggle = false;
  }
  // 3.
  if (((Flags(m_pTwin) & kDate) || m_scaleType == 2) && IsDlgButtonChecked(kIdShowSecondary)) {
    // Built from the main snapshot, which must still hold the earlier state; that is why the
    // snapshots are refreshed only after this write. If it is refused, neither they nor the change
    // flags are touched.
    ChartAttrRequest overlay = *m_pMainSnapshot;
    pwbytes::PutU32LE(overlay.rec108, pwbytes::GetU32LE(overlay.rec108) | 0x1);
    overlay.mask = 0x4;
    overlay.mask2 = 0;
    // A switch the chart refused or cannot be drawn with is not applied: the page keeps it.
    if (!sheet->WriteFromPage(overlay)) return FALSE;
  }
  // 4.
  *m_pMainSnapshot = *m_pMain;
  *m_pTwinSnapshot = *m_pTwin;
  // 5.
  uint32_t* mainDirt = sheet->GetDirtFlags(m_pMain->axis);
  if (Flags(r) & kSpecialClass) {
    *mainDirt |= 0x1;
  } else if (m_kind == 24) {
    *mainDirt |= 0x1;
    *sheet->Get3DDirtFlags(m_pMain->axis) |= 0x1;
  } else if (m_kind == 33) {
    *mainDirt |= 0x1;
  } else {
    uint32_t groups = 0x5;
    // These extra bits follow the same kinds for which OnShowAxis edits another record, so that a
    // changed visibility is marked along with the axis.
    if (m_kind == 16 || m_kind == 19) groups |= 0x10000;
    if (m_kind == 18 && Record280SaysLegend()) groups |= 0x10000000;
    *mainDirt |= groups;
  }
  if (m_kind != 33) *sheet->GetDirtFlags(m_pTwin->axis) |= 0x1;
  // 6.
  const double lower = std::min(D(r, kMinimum), D(r, kMaximum));
  // The base is the lower end, but not below 0: ends of 20 and 100 give 20, ends of -50 and 100
  // give 0. Logarithmic ends are powers and may well be negative, so there the floor is -500 and a
  // lower end of -2 stays -2.
  SetD(r, kBase, std::max(lower, (Flags(r) & kLog) ? -500.0 : 0.0));
  // 7.
  return CAxisPage::OnApply();
}
