/*
 * Edits the ruler and grid settings in the dialog's own members and copies them to the caller's
 * record in OnOK. Control messages reach the handlers through OnCommand and OnNotify: a new unit
 * resets the size and step, the spin moves the size by steps, and leaving the size field parses
 * and checks what was typed. size_ is the value that counts, and sizeText_ is its two-decimal
 * display. The check boxes follow the data exchange, while units_, size_ and step_ are set only by
 * the handlers and OnInitDialog.
 */
#include "views/rulers_grid_dlg.h"

#include <QRegularExpression>
#include <cmath>

#include "core/user_guide.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CRulersAndGridDlg, CDialog)

namespace {

constexpr int kStrUnitNames = 3633;
constexpr int kStrIllegalGrid = 3451;
constexpr int kHelpPreferences = 3176;

// The row number is the ruler unit, and the values run default, step, minimum, maximum. Inches
// start at 0.25, move by 0.05 and stay within 0.1 to 2.
constexpr GridUnitLimits kLimits[] = {
    {0.25, 0.05, 0.1, 2.0},  // inch
    {0.5, 0.2, 0.1, 5.0},    // centimetre
    {8.0, 4.0, 4.0, 144.0},  // point
    {1.0, 0.5, 0.5, 12.0},   // pica
    {1.0, 0.5, 0.5, 12.0},   // cicero
};
// Used when the string table has no name for the unit; the order must match kLimits.
const char* const kUnitFallbacks[] = {"インチ", "センチ", "ポイント", "パイカ", "シセロ"};

const DialogTemplate& RulersGridTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.cx = 248;
    d.cy = 117;
    d.caption = QStringLiteral("ルーラーとグリッド");
    d.items = {
        {DialogItemClass::Button, kRulersGridShowRulers, QStringLiteral("ルーラーの表示(&S)"), 10, 10, 120, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {DialogItemClass::Static, -1, QStringLiteral("単位(&U):"), 22, 28, 40, 8, SS_LEFT},
        {DialogItemClass::ComboBox, kRulersGridUnits, QString(), 66, 26, 70, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
        {DialogItemClass::Button, kRulersGridShowGrid, QStringLiteral("グリッドの表示(&W)"), 10, 52, 120, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {DialogItemClass::Button, kRulersGridSnap, QStringLiteral("グリッドに合わせる(&N)"), 10, 66, 120, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {DialogItemClass::Static, 516, QStringLiteral("サイズ(&Z):"), 22, 86, 40, 8, SS_LEFT},
        {DialogItemClass::Edit, kRulersGridSize, QString(), 66, 84, 50, 12, WS_TABSTOP},
        {DialogItemClass::UpDown, kRulersGridSizeSpin, QString(), 116, 84, 10, 12, 0},
        {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 190, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {DialogItemClass::Button, IDCANCEL, QStringLiteral("キャンセル"), 190, 24, 50, 14, WS_TABSTOP},
        {DialogItemClass::Button, kRulersGridHelp, QStringLiteral("ヘルプ"), 190, 41, 50, 14, WS_TABSTOP},
    };
    return d;
  }();
  return t;
}

// The leading decimal number of the text, as the C library reads one; no digits give 0.
double LeadingNumber(const QString& text) {
  // Text after the number is ignored: "0.5in" gives 0.5, "1,5" gives 1 and "abc" gives 0. The
  // decimal sign is a point in any locale.
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString UnitName(int units) {
  // An unknown unit number falls back to 0, as in GridLimitsForUnit. The name strings have
  // consecutive ids in unit order.
  const int i = units >= 0 && units < 5 ? units : 0;
  return pwresources::LoadStringResource(kStrUnitNames + i).value_or(QString::fromUtf8(kUnitFallbacks[i]));
}

}  // namespace

const GridUnitLimits& GridLimitsForUnit(int units) { return kLimits[units >= 0 && units < 5 ? units : 0]; }

double SteppedGridSize(double size, int steps, double step) {
  const double d = steps * step;
  // Printed and read back so that the hundredths round as they always have, whatever the locale.
  const long hundredths = QString::asprintf("%.0f", (size + d) * 100.0).toLong();
  const long stepHundredths = std::lround(step * 100.0);
  // From 0.33, one step of 0.05 makes 0.38: 38 % 5 leaves 3, and the result is 0.35. One step down
  // makes 0.28 and then 0.25. A step that rounds to 0 hundredths skips the remainder, which would
  // divide by zero.
  const long r = stepHundredths ? hundredths % stepHundredths : 0;
  return size + d - double(r) / 100.0;
}

CRulersAndGridDlg::CRulersAndGridDlg(RulersAndGridSettings* settings, CWnd* parent)
    : CDialog(kRulersAndGridTemplate, parent), settings_(settings) {}

const DialogTemplate* CRulersAndGridDlg::GetTemplate() const { return &RulersGridTemplate(); }

// The unit and the numeric size are not exchanged here. Reading the controls refreshes sizeText_
// but leaves size_ alone until OnSizeLeft parses the text.
void CRulersAndGridDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kRulersGridSizeSpin, spin_);
  DDX_Control(dx, kRulersGridUnits, unitList_);
  DDX_Check(dx, kRulersGridShowRulers, showRulers_);
  DDX_Check(dx, kRulersGridShowGrid, showGrid_);
  DDX_Check(dx, kRulersGridSnap, snap_);
  DDX_Text(dx, kRulersGridSize, sizeText_);
}

BOOL CRulersAndGridDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  unitList_.ResetContent();
  for (int i = 0; i < 5; ++i) unitList_.AddString(UnitName(i));
  // Without a caller's record the dialog starts from a default one.
  const RulersAndGridSettings record = settings_ ? *settings_ : RulersAndGridSettings{};
  unitList_.SetCurSel(record.units >= 0 && record.units < 5 ? record.units : 0);
  // Sets units_ and step_ from the list, but also reads the controls into the members and puts the
  // unit's default in size_. The record's own values must therefore be assigned after this call,
  // or they would be lost.
  OnUnitChosen();
  showRulers_ = record.showRulers != 0;
  showGrid_ = record.showGrid != 0;
  snap_ = record.snapToGrid != 0;
  size_ = record.gridSize;
  sizeText_ = QString::asprintf("%.2f", size_);
  // The spin's position is not the grid size: OnSpin works from the moves it reports.
  spin_.SetRange32(-100, 100);
  UpdateData(FALSE);
  return result;
}

// Writes just the size field, so the check boxes are not touched as a full UpdateData(FALSE) would
// do.
void CRulersAndGridDlg::ShowSize() {
  sizeText_ = QString::asprintf("%.2f", size_);
  SetDlgItemText(kRulersGridSize, sizeText_);
}

void CRulersAndGridDlg::OnUnitChosen() {
  // Takes in the check boxes as they stand; the size text read along with them is replaced by
  // ShowSize below.
  UpdateData(TRUE);
  const int chosen = unitList_.GetCurSel();
  units_ = chosen >= 0 && chosen < 5 ? chosen : 0;
  const GridUnitLimits& limits = GridLimitsForUnit(units_);
  // The old size is not converted: choosing points shows 8.00 whatever stood there before.
  size_ = limits.defaultSize;
  step_ = limits.step;
  ShowSize();
}

void CRulersAndGridDlg::OnSpin(int steps) {
  const GridUnitLimits& limits = GridLimitsForUnit(units_);
  // For inches, two steps up from 1.95 give 2.05. That is 205 against a limit of 200, so the
  // dialog beeps and the size becomes 2.
  size_ = SteppedGridSize(size_, steps, step_);
  // Compared in hundredths, as shown, so that a size the steps reach exactly is not refused.
  const long shown = std::lround(size_ * 100.0);
  if (shown < std::lround(limits.minimum * 100.0) || shown > std::lround(limits.maximum * 100.0)) {
    pwui::MessageBeep(MB_OK);
    size_ = shown < std::lround(limits.minimum * 100.0) ? limits.minimum : limits.maximum;
  }
  ShowSize();
}

void CRulersAndGridDlg::OnSizeLeft() {
  UpdateData(TRUE);
  size_ = LeadingNumber(sizeText_);
  const GridUnitLimits& limits = GridLimitsForUnit(units_);
  // An accepted size keeps all its digits, and the field keeps the text as typed. Text without a
  // number reads as 0, which is below the minimum for every unit and so is refused.
  if (size_ >= limits.minimum && size_ <= limits.maximum) return;
  const QString format = pwresources::LoadStringResource(kStrIllegalGrid)
                             .value_or(QStringLiteral("Illegal grid value, %g\n\nAllowed limits for %s lie between:\n\t%0.2f and %0.2f"));
  const QString unit = pwresources::LoadStringResource(kStrUnitNames + units_).value_or(QStringLiteral("this ruler type"));
  // The arguments are passed in a fixed order: size, unit name as UTF-8, minimum, maximum. A
  // string resource that replaces the built-in format must use the same conversions in the same
  // order.
  const QString text = QString::asprintf(format.toUtf8().constData(), size_, unit.toUtf8().constData(), limits.minimum,
                                         limits.maximum);
  pwui::MessageBox(m_hWnd, text, QString(), MB_OK | MB_ICONINFORMATION);
  // Replaced only after the message, which has to name the size that was refused.
  size_ = size_ < limits.minimum ? limits.minimum : limits.maximum;
  ShowSize();
}

void CRulersAndGridDlg::OnHelp() { OpenUserGuide(settings_ && settings_->helpContext ? kHelpPreferences : int(kRulersAndGridTemplate)); }

BOOL CRulersAndGridDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control and the high word its notification. OK and Cancel are not listed,
  // so they go to the base class.
  const int id = LOWORD(DWORD(wParam));
  const WORD code = HIWORD(DWORD(wParam));
  switch (id) {
    case kRulersGridShowRulers:
    case kRulersGridShowGrid:
    case kRulersGridSnap:
      if (code == BN_CLICKED) UpdateData(TRUE);
      return TRUE;
    case kRulersGridUnits:
      if (code == CBN_SELCHANGE) OnUnitChosen();
      return TRUE;
    case kRulersGridSize:
      // Typing alone changes nothing: the size is parsed when the field loses the focus.
      if (code == EN_KILLFOCUS) OnSizeLeft();
      return TRUE;
    case kRulersGridHelp:
    case int(kIdHelp):
      if (code == BN_CLICKED) OnHelp();
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CRulersAndGridDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // The control id is tested before the structure is read, since lParam points to an NMUPDOWN only
  // for the spin's own notification.
  if (int(wParam) != kRulersGridSizeSpin || !n || n->hdr.code != UDN_DELTAPOS)
    return CDialog::OnNotify(wParam, lParam, result);
  OnSpin(n->iDelta);
  *result = 0;
  return TRUE;
}

LRESULT CRulersAndGridDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Lets other code ask for the size while the dialog is open.
  if (message == kMsgRulersGridSize) {
    auto* out = reinterpret_cast<double*>(lParam);
    if (!out) return 0;
    *out = size_;
    return 1;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CRulersAndGridDlg::OnOK() {
  // OK pressed with Enter in the size never left the field: a size typed there is taken (and
  // checked) here, as leaving the field takes it, rather than dropped.
  if (GetDlgItemText(kRulersGridSize) != QString::asprintf("%.2f", size_)) OnSizeLeft();
  // Takes the last state of the check boxes. size_ is already settled by now and is not changed by
  // this.
  UpdateData(TRUE);
  // Without a record nothing is stored, yet the dialog still ends with IDOK. helpContext is the
  // caller's input and is not written back.
  if (settings_) {
    settings_->units = units_;
    settings_->showRulers = showRulers_;
    settings_->showGrid = showGrid_;
    settings_->snapToGrid = snap_;
    settings_->gridSize = size_;
  }
  EndDialog(IDOK);
}
