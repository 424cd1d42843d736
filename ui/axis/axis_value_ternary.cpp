/*
 * Lets the user edit an axis's scale by copying a chart request's records into controls and
 * writing the changes straight back. LoadControls fills the controls on initialisation and again
 * on each activation. Switch and direction clicks and committed fields change the records at once,
 * while the chosen arrangement picture waits for OnKillActive. OnApply then marks the axis as
 * changed in the sheet's flags. The two ends are displayed but stay disabled.
 */
#include "ui/axis/axis_value_ternary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QComboBox>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"
#include "ui/axis/axis_value.h"

IMPLEMENT_DYNAMIC(CAxisValueTernary, CAxisPage)

namespace {

using C = CAxisValueTernary;

QString T(const char* text) { return QString::fromUtf8(text); }

// Byte offsets into axisRec: a 32-bit flag word at 32, eight-byte doubles at 40, 56 and 72, and a
// 16-bit count at 82.
constexpr int kFlags = 32, kMaximum = 40, kMinimum = 56, kMajor = 72, kMinorCount = 82;
constexpr uint32_t kAutoMajor = 0x1000, kAutoMinor = 0x2000;
constexpr uint32_t kCounterClockwise = 0x20;  // chart record 1's word at 4
// kMinorTop bounds both the spin and the typed count, so the two must stay in step; kMajorSpinTop
// bounds the spin alone, and a typed interval may exceed it.
constexpr int kMajorSpinTop = 20000, kMinorTop = 200;
// The picture button's place on the template, in dialog units.
constexpr int kPictureX = 196, kPictureY = 30, kPictureCx = 30, kPictureCy = 22;

uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->axisRec + kFlags); }
void SetFlags(ChartAttrRequest* r, uint32_t v) { pwbytes::PutU32LE(r->axisRec + kFlags, v); }
// Copying the bytes avoids a pointer cast, so the field's offset need not be aligned for a double.
double D(const ChartAttrRequest* r, int at) {
  double v;
  std::memcpy(&v, r->axisRec + at, 8);
  return v;
}
void SetD(ChartAttrRequest* r, int at, double v) { std::memcpy(r->axisRec + at, &v, 8); }

// The largest double takes 309 digits before the point, so "%f" with sign and decimals still fits
// in 400 bytes.
QString Printf(const char* format, double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, v);
  return QString::fromLatin1(buffer);
}
// "%.2f" with a fraction, else the whole part.
QString TwoDecimalsOrWhole(double v) {
  // The finite test keeps infinities and NaN from the integer cast. 2.0 gives "2" and 2.5 gives
  // "2.50".
  if (std::isfinite(v) && std::fmod(v, 1.0) == 0.0) return QString::number(int64_t(v));
  return Printf("%.2f", v);
}

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, int x, int y) {
  return {DialogItemClass::Button, id, QString(), x, y, 10, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// extra carries WS_GROUP for the first button of a set, which bounds the buttons that uncheck one
// another.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y, DWORD style) { return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, style}; }

}  // namespace

void CAxisValueTernary::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("値");
  // Positions are in dialog units. The interval's spin goes without UDS_SETBUDDYINT because its
  // steps can be fractions, and OnNotify writes that text itself.
  t.items = {
      Box(C::kIdFrame, "", 4, 4, 292, 162),
      {DialogItemClass::ComboBox, C::kIdAxisList, QString(), 10, 10, 80, 12, CBS_DROPDOWNLIST},
      Box(C::kIdValueGroup, " 軸の値", 10, 14, 176, 96),
      Label(C::kIdAutoHeading, "自動", 152, 24, 24),
      Label(C::kIdMinimumLabel, "下限(&M):", 16, 38, 60),
      Edit(C::kIdMinimum, 80, 36, 60),
      Label(C::kIdMaximumLabel, "上限(&X):", 16, 54, 60),
      Edit(C::kIdMaximum, 80, 52, 60),
      Label(C::kIdMajorLabel, "主目盛(&T):", 16, 70, 60),
      Edit(C::kIdMajor, 80, 68, 50),
      Spin(C::kIdMajorSpin, 130, 68, UDS_ARROWKEYS),
      Check(C::kIdAutoMajor, 156, 69),
      Label(C::kIdMinorLabel, "副目盛&(N):", 16, 86, 60),
      Edit(C::kIdMinor, 80, 84, 50),
      Spin(C::kIdMinorSpin, 130, 84, UDS_ARROWKEYS | UDS_SETBUDDYINT),
      Check(C::kIdAutoMinor, 156, 85),
      Box(C::kIdArrangementGroup, "データと軸の配置 ", 190, 14, 100, 60),
      Label(C::kIdIncreaseLabel, "増加 :", 16, 118, 40),
      Radio(C::kIdClockwise, "時計回り(&C)", 60, 118, 70, WS_GROUP),
      Radio(C::kIdCounterClockwise, "反時計回り(&O)", 60, 132, 80),
      Label(C::kIdNote, "", 16, 150, 200),
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
// Called while the base class is being constructed, so the template is registered before the page
// is given its ID; later pages find it already there.
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisValueTernary::CAxisValueTernary() : CAxisPage(Template()) {}

CAxisValueTernary::~CAxisValueTernary() = default;

BOOL CAxisValueTernary::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const QRect at = MapDialogRect(QRect(kPictureX, kPictureY, kPictureCx, kPictureCy));
  // RECT's right and bottom lie one past the area, whereas QRect::right() is left + width - 1,
  // hence the sums.
  const RECT r{at.left(), at.top(), at.left() + at.width(), at.top() + at.height()};
  if (!m_arrangement.GetWidget())
    m_arrangement.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, r, m_hWnd, kIdArrangement, GetSafeWidget());
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (QWidget* list = GetDlgItem(kIdAxisList)) list->hide();
  if (!sheet) return TRUE;
  m_pMain = sheet->GetPrimaryRequest();
  m_pTwin = sheet->GetSecondaryRequest();
  m_pCross = sheet->GetCrossingRequest();
  // The rows are axis numbers in the order LoadControls maps them to indexes 0, 1 and 2; change
  // both together. The count test prevents duplicate rows.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisList)); list && list->count() == 0)
    list->addItems({QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("3")});
  LoadControls(m_pMain);
  return TRUE;
}

BOOL CAxisValueTernary::OnSetActive() {
  if (m_pMain) LoadControls(m_pMain);
  return CPropertyPage::OnSetActive();
}

void CAxisValueTernary::EnableMajor(bool enable) {
  for (int id : {kIdMajor, kIdMajorSpin, kIdMajorLabel})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CAxisValueTernary::EnableMinor(bool enable) {
  for (int id : {kIdMinor, kIdMinorSpin, kIdMinorLabel})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

// Reads the request without changing it. An automatic switch that is on disables the matching
// field, spin and label.
void CAxisValueTernary::LoadControls(ChartAttrRequest* r) {
  const uint32_t flags = Flags(r);
  CheckDlgButton(kIdAutoMajor, (flags & kAutoMajor) != 0);
  EnableMajor(!(flags & kAutoMajor));
  CheckDlgButton(kIdAutoMinor, (flags & kAutoMinor) != 0);
  EnableMinor(!(flags & kAutoMinor));
  SetDlgItemText(kIdMaximum, pwaxis::FormatSignificantDecimals(D(r, kMaximum)));
  SetDlgItemText(kIdMinimum, TwoDecimalsOrWhole(D(r, kMinimum)));
  for (int id : {kIdMaximum, kIdMinimum})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(false);
  const double major = D(r, kMajor);
  SetSpinRange32(kIdMajorSpin, 1, kMajorSpinTop);
  // Below 5 the position counts quarters, from 5 on whole units, and the two scales meet at 20:
  // 2.5 gives 10, 5 gives 20, 8 gives 23. The cast drops any fraction.
  SetSpinPos16(kIdMajorSpin, int(major / 0.25 < 20 ? major / 0.25 : major + 15));
  SetDlgItemText(kIdMajor, TwoDecimalsOrWhole(major));
  const int16_t minor = pwbytes::GetI16LE(r->axisRec + kMinorCount);
  SetSpinRange32(kIdMinorSpin, 1, kMinorTop);
  SetSpinPos16(kIdMinorSpin, minor);
  SetDlgItemText(kIdMinor, QString::number(minor));
  const uint16_t arrangement = pwbytes::GetU16LE(r->rec132);
  // The record counts pictures from 1, the control from 0. A value outside 1 to 6 leaves the
  // selection as it was.
  if (arrangement >= 1 && arrangement <= 6) m_arrangement.SetSelection(int(arrangement) - 1);
  const bool counter = pwbytes::GetU32LE(r->chartRec + 4) & kCounterClockwise;
  CheckDlgButton(kIdClockwise, !counter);
  CheckDlgButton(kIdCounterClockwise, counter);
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdAxisList)))
    list->setCurrentIndex(r->axis == 5 ? 0 : r->axis == 1 ? 1 : r->axis == 3 ? 2 : -1);
}

bool CAxisValueTernary::IsNumberEdit(int id) const { return id == kIdMajor || id == kIdMinor; }

// Returns TRUE only when a new value has gone into the record; refused and unchanged input both
// return FALSE.
BOOL CAxisValueTernary::OnCommitEdit(int id, const QString& text) {
  if (!m_pMain) return FALSE;
  if (id == kIdMajor) {
    // Text without a leading number parses as 0 and is refused. The negated comparison also
    // catches NaN, which wcstod can return.
    const double v = std::wcstod(reinterpret_cast<const wchar_t*>(text.toStdWString().c_str()), nullptr);
    // An interval of 0 or less would give tick lists without end.
    if (!(v > 0)) {
      SetDlgItemText(kIdMajor, Printf("%f", 0.00001));
      return FALSE;
    }
    if (v == D(m_pMain, kMajor)) return FALSE;
    SetD(m_pMain, kMajor, v);
    return TRUE;
  }
  if (id == kIdMinor) {
    const int v = std::atoi(text.toLatin1().constData());
    if (v <= 0 || v > kMinorTop) {
      // Out-of-range input is answered with the nearest limit: 350 gives 200, while 0 or text
      // without a number gives 1.
      const int nearest = v <= 0 ? 1 : kMinorTop;
      RefuseValue(kIdMinor, QString::number(nearest));
      SetSpinPos16(kIdMinorSpin, nearest);
      return FALSE;
    }
    if (v == pwbytes::GetI16LE(m_pMain->axisRec + kMinorCount)) return FALSE;
    pwbytes::PutU16LE(m_pMain->axisRec + kMinorCount, uint16_t(v));
    return TRUE;
  }
  return FALSE;
}

BOOL CAxisValueTernary::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && m_pMain) {
    switch (id) {
      case kIdAutoMajor:
      case kIdAutoMinor: {
        SetModified(TRUE);
        const uint32_t bit = id == kIdAutoMajor ? kAutoMajor : kAutoMinor;
        // An auto checkbox has already toggled when its click arrives, so this is the new state.
        const bool on = IsDlgButtonChecked(id);
        // Only the switch bit changes here; the stored interval or count keeps its value.
        SetFlags(m_pMain, on ? Flags(m_pMain) | bit : Flags(m_pMain) & ~bit);
        if (id == kIdAutoMajor) EnableMajor(!on); else EnableMinor(!on);
        return TRUE;
      }
      case kIdClockwise:
      case kIdCounterClockwise: {
        uint32_t word = pwbytes::GetU32LE(m_pMain->chartRec + 4);
        word = id == kIdCounterClockwise ? word | kCounterClockwise : word & ~kCounterClockwise;
        pwbytes::PutU32LE(m_pMain->chartRec + 4, word);
        SetModified(TRUE);
        return TRUE;
      }
      // The picture is not stored yet; OnKillActive reads it from the control.
      case kIdArrangement: SetModified(TRUE); return TRUE;
      default: break;
    }
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisValueTernary::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // hdr is the first member of NMUPDOWN, so its code can be read for other notifications too;
  // iDelta is meaningful only after this test.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  if (int(wParam) == kIdMajorSpin) {
    SetModified(TRUE);
    double now = std::strtod(GetDlgItemText(kIdMajor).toLatin1().constData(), nullptr);
    // No positive start in the field: step from the stored interval.
    if (!(now > 0) && m_pMain) now = D(m_pMain, kMajor);
    // Only the text changes here; the record receives the interval through OnCommitEdit.
    SetDlgItemText(kIdMajor, pwaxis::FormatSignificantDecimals(pwaxis::StepAxisInterval(now, n->iDelta > 0)));
    *result = 0;
    return TRUE;
  }
  if (int(wParam) == kIdMinorSpin) {
    // A zero result lets the spin move to its new position.
    SetModified(TRUE);
    *result = 0;
    return TRUE;
  }
  return CAxisPage::OnNotify(wParam, lParam, result);
}

LRESULT CAxisValueTernary::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgArrangementPicked && UINT(lParam) == UINT(kIdArrangement)) {
    SetModified(TRUE);
    return 0;
  }
  return CAxisPage::WindowProc(message, wParam, lParam);
}

BOOL CAxisValueTernary::OnKillActive() {
  const int picture = m_arrangement.GetSelection();
  // Reverses the mapping in LoadControls, so pictures 0 to 5 are stored as 1 to 6. With nothing
  // selected the stored word is left alone.
  if (m_pMain && picture >= 0 && picture <= 5) pwbytes::PutU16LE(m_pMain->rec132, uint16_t(picture + 1));
  return CPropertyPage::OnKillActive();
}

BOOL CAxisValueTernary::OnApply() {
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) {
    int32_t* dirty = nullptr;
    sheet->GetDirtyFlags(m_pMain->axis, &dirty);
    // The bits are ORed in so that marks already set for this axis survive. They are set on every
    // apply, whether or not a value changed.
    if (dirty) *dirty |= 0x24001;
  }
  return CPropertyPage::OnApply();
}
