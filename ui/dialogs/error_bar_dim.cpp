// One dimension's page of the error bar dialog: whether the bars are shown, which sides, and how
// each side is computed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <QWidget>

#include "grid/grid_ctl.h"
#include "grid/grid_ctl_data_grid.h"
#include "grid/win_data_bridge.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/error_bars_dlg.h"
#include "ui/dialogs/options_page_base.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDlgErrorBarDim, CDialog)

namespace errorbar {

// Turns a row of the calculation list into the kind stored in the chart: row 2, percent, is kind
// 1. A row outside 0 to 4 gives 0, the kind LoadSide takes as no bars.
int16_t KindOfPosition(int position) {
  static constexpr int16_t kKinds[] = {5, 4, 1, 2, 3};
  return position >= 0 && position < 5 ? kKinds[position] : 0;
}

// The inverse of KindOfPosition for kinds 1 to 5. Kind 0 and unknown kinds land on row 0, so a
// trip through both functions turns kind 0 into 5; whoever needs to know about "no bars" has to
// test the kind first, as LoadSide does.
int PositionOfKind(int16_t kind) {
  switch (kind) {
    case 5: return 0;
    case 4: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 0;
  }
}

WidthRule WidthRuleOf(int unit) {
  // Units other than 1 to 4 share the default rule, so a caller gets usable numbers for any unit.
  switch (unit) {
    case 1: return {0.5, 0.1, 5.0798, 0.254};
    case 2: return {7, 1, 144, 7.2004};
    case 3: return {0.6, 0.1, 12, 0.6001};
    case 4: return {0.56, 0.1, 11.2613, 0.5632};
    default: return {0.1, 0.1, 2, 0.1};
  }
}

}  // namespace errorbar

namespace {

using namespace errorbar;

// The top of the range that DoDataExchange accepts in the two value fields.
constexpr double kValueMaximum = 99999999999.0;
// The ceiling for the count when it is stepped with the arrows.
constexpr double kCountMaximum = 99999;

// The pictures of the four radios: normal and switched off.
constexpr struct {
  int id;
  UINT normal, disabled;
} kRadioPictures[4] = {{kDimEqual, 377, 435}, {kDimUnequal, 379, 436}, {kDimUpperOnly, 380, 434}, {kDimLowerOnly, 378, 433}};

const QStringList& CalculationItems() {
  // The order is fixed: the row number is the position that KindOfPosition, PositionOfKind and the
  // two id tables below work with. A new or moved item has to change in all of them.
  static const QStringList items = {QStringLiteral("変数 :"), QStringLiteral("値 :"), QStringLiteral("パーセント :"),
                                    QStringLiteral("標準誤差 :"), QStringLiteral("標準偏差 :")};
  return items;
}

void RegisterTemplate() {
  if (FindDialogTemplate(kErrorBarDimTemplate)) return;
  using C = DialogItemClass;
  constexpr int kNone = -1;
  DialogTemplate t;
  t.cx = 227;
  t.cy = 161;
  // Several controls share one place on purpose: the column list, value, percent and count inputs
  // of a side overlap, as do the two labels at (12, 82), and the rules below show the set that
  // fits. The spins have no UDS_SETBUDDYINT, so an arrow does not write into a field by itself;
  // OnNotify does the stepping.
  t.items = {
      {C::Button, kDimGroup, QString(), 4, 2, 219, 156, BS_GROUPBOX},
      {C::Button, kDimShown, QStringLiteral("誤差線の表示(&S)"), 12, 12, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kDimEqual, QString(), 14, 27, 40, 37, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, kDimUnequal, QString(), 66, 27, 40, 37, BS_AUTORADIOBUTTON},
      {C::Button, kDimUpperOnly, QString(), 118, 27, 40, 37, BS_AUTORADIOBUTTON},
      {C::Button, kDimLowerOnly, QString(), 170, 27, 40, 37, BS_AUTORADIOBUTTON},
      {C::Static, kNone, QStringLiteral("均等"), 14, 66, 40, 9, SS_CENTER | WS_GROUP},
      {C::Static, kNone, QStringLiteral("不均等"), 66, 66, 40, 9, SS_CENTER},
      {C::Static, kNone, QStringLiteral("上のみ"), 118, 66, 40, 9, SS_CENTER},
      {C::Static, kNone, QStringLiteral("下のみ"), 170, 66, 40, 9, SS_CENTER},
      {C::Static, kDimLabelEqual, QStringLiteral("計算値(&M):"), 12, 82, 120, 9, SS_LEFT},
      {C::Static, kDimLabelUpper, QStringLiteral("上の横線の計算値(&M):"), 12, 82, 120, 9, SS_LEFT},
      {C::ComboBox, kDimUpperCalc, QString(), 12, 93, 80, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::ComboBox, kDimUpperColumn, QString(), 98, 93, 116, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Edit, kDimUpperValue, QString(), 98, 93, 70, 12, WS_TABSTOP},
      {C::Edit, kDimUpperPercent, QString(), 98, 93, 36, 12, WS_TABSTOP},
      {C::UpDown, kDimUpperPercentSpin, QString(), 134, 93, 10, 12, UDS_ARROWKEYS},
      {C::Static, kDimUpperPercentSign, QStringLiteral("%"), 147, 95, 12, 9, SS_LEFT},
      {C::Static, kDimUpperCountLabel, QStringLiteral("数 :"), 98, 95, 20, 9, SS_LEFT},
      {C::Edit, kDimUpperCount, QString(), 120, 93, 36, 12, WS_TABSTOP},
      {C::UpDown, kDimUpperCountSpin, QString(), 156, 93, 10, 12, UDS_ARROWKEYS},
      {C::Static, kDimLabelLower, QStringLiteral("下の横線の計算値(&L):"), 12, 114, 120, 9, SS_LEFT},
      {C::ComboBox, kDimLowerCalc, QString(), 12, 125, 80, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::ComboBox, kDimLowerColumn, QString(), 98, 125, 116, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Edit, kDimLowerValue, QString(), 98, 125, 70, 12, WS_TABSTOP},
      {C::Edit, kDimLowerPercent, QString(), 98, 125, 36, 12, WS_TABSTOP},
      {C::UpDown, kDimLowerPercentSpin, QString(), 134, 125, 10, 12, UDS_ARROWKEYS},
      {C::Static, kDimLowerPercentSign, QStringLiteral("%"), 147, 127, 12, 9, SS_LEFT},
      {C::Static, kDimLowerCountLabel, QStringLiteral("数 :"), 98, 127, 20, 9, SS_LEFT},
      {C::Edit, kDimLowerCount, QString(), 120, 125, 36, 12, WS_TABSTOP},
      {C::UpDown, kDimLowerCountSpin, QString(), 156, 125, 10, 12, UDS_ARROWKEYS},
  };
  RegisterDialogTemplate(kErrorBarDimTemplate, std::move(t));
}

// The ids of each calculation position's own controls, upper and lower.
const std::vector<int>& UpperPositionIds(int position) {
  // Indexed by the row of the calculation list. Row 3, standard error, needs no input and has an
  // empty entry, as has any row out of range.
  static const std::vector<int> ids[5] = {{kDimUpperColumn},
                                          {kDimUpperValue},
                                          {kDimUpperPercent, kDimUpperPercentSpin, kDimUpperPercentSign},
                                          {},
                                          {kDimUpperCountLabel, kDimUpperCount, kDimUpperCountSpin}};
  static const std::vector<int> none;
  return position >= 0 && position < 5 ? ids[position] : none;
}
// The same table for the lower side; its rows must stay in step with the upper one.
const std::vector<int>& LowerPositionIds(int position) {
  static const std::vector<int> ids[5] = {{kDimLowerColumn},
                                          {kDimLowerValue},
                                          {kDimLowerPercent, kDimLowerPercentSpin, kDimLowerPercentSign},
                                          {},
                                          {kDimLowerCountLabel, kDimLowerCount, kDimLowerCountSpin}};
  static const std::vector<int> none;
  return position >= 0 && position < 5 ? ids[position] : none;
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  // Checks only when reading from the window, with both ends allowed. A value that is not a number
  // fails both comparisons and is refused as well.
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  pwui::MessageBox(dx->m_pDlgWnd->m_hWnd,
                   QStringLiteral("%1 から %2 までの数値を入力してください。")
                       .arg(minimum, 0, 'g', 15)
                       .arg(maximum, 0, 'g', 15),
                   QString(), MB_OK | MB_ICONEXCLAMATION);
  // Ends the exchange at this field, so the members handled after it in DoDataExchange keep their
  // old values.
  dx->Fail();
}

}  // namespace

CDlgErrorBarDim::CDlgErrorBarDim(int16_t chartId, ChartAttrRequest* request, PWDrawingWindow* drawingWnd)
    : CDialog(kErrorBarDimTemplate, nullptr),
      m_pRequest(request),
      m_pDrawingWnd(drawingWnd),
      m_pCanvas(drawingWnd ? drawingWnd->GetCanvas() : nullptr),
      m_nChartId(chartId) {
  // A null drawing window leaves m_pCanvas null, and LoadFromSelection then skips reading the
  // chart.
  RegisterTemplate();
}

CDlgErrorBarDim::~CDlgErrorBarDim() = default;

BOOL CDlgErrorBarDim::CreatePage(QWidget* parent) {
  if (!CreateFromTemplate(parent, true)) return FALSE;
  // The controls must exist by now, since OnInitDialog attaches to them and fills them.
  OnInitDialog();
  return TRUE;
}

void CDlgErrorBarDim::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The group starts at kDimEqual, so m_nSide counts the radios in template order: equal, unequal,
  // upper only, lower only.
  DDX_Radio(dx, kDimEqual, m_nSide);
  optpage::DDX_CBIndex(dx, kDimUpperCalc, m_nUpperCalc);
  optpage::DDX_Text(dx, kDimUpperValue, m_dUpperValue);
  // The range checks run on each UpdateData(TRUE), for hidden fields too, so a rule that only
  // wants the check box or a radio can still raise this message.
  DDV_MinMaxDouble(dx, m_dUpperValue, 0, kValueMaximum);
  optpage::DDX_CBIndex(dx, kDimLowerCalc, m_nLowerCalc);
  DDX_Check(dx, kDimShown, m_bShown);
  DDX_Text(dx, kDimUpperPercent, m_nUpperPercent);
  DDV_MinMaxInt(dx, m_nUpperPercent, 0, 100);
  DDX_Text(dx, kDimLowerPercent, m_nLowerPercent);
  DDV_MinMaxInt(dx, m_nLowerPercent, 0, 100);
  optpage::DDX_Text(dx, kDimLowerValue, m_dLowerValue);
  optpage::DDX_Text(dx, kDimLowerCount, m_dLowerCount);
  optpage::DDX_Text(dx, kDimUpperCount, m_dUpperCount);
  optpage::DDX_CBIndex(dx, kDimLowerColumn, m_nLowerColumn);
  optpage::DDX_CBIndex(dx, kDimUpperColumn, m_nUpperColumn);
}

BOOL CDlgErrorBarDim::OnInitDialog() {
  // The template's radios become picture buttons before the values are shown.
  for (int i = 0; i < 4; ++i) {
    m_radios[size_t(i)].SubclassDlgItem(this, kRadioPictures[i].id);
    m_radios[size_t(i)].SetBitmaps(kRadioPictures[i].normal, kRadioPictures[i].disabled);
  }
  // The rows go in before CDialog::OnInitDialog shows the member values, because a list index can
  // only be selected once its row exists.
  for (int id : {kDimUpperCalc, kDimLowerCalc}) {
    CComboBox combo;
    combo.Attach(this, id);
    combo.ResetContent();
    for (const QString& item : CalculationItems()) combo.AddString(item);
  }
  // The system's up-downs run from 100 down to 0: the up arrow is a negative change.
  for (int id : {kDimUpperPercentSpin, kDimLowerPercentSpin, kDimUpperCountSpin, kDimLowerCountSpin}) {
    CSpinButtonCtrl spin;
    spin.Attach(this, id);
    spin.SetRange32(100, 0);
    spin.SetPos32(50);
  }
  CDialog::OnInitDialog();
  FillColumnLists();
  ShownRule();
  SideChoiceRule();
  return TRUE;
}

// Fills both column lists with the titles of the used columns of the grid behind the bridge, so
// m_pDataBridge has to be set before the page is created. Without a grid both lists stay empty.
void CDlgErrorBarDim::FillColumnLists() {
  std::vector<QString> titles;
  auto* bridge = dynamic_cast<PWWinDataBridge*>(m_pDataBridge);
  auto* adapter = bridge ? dynamic_cast<PWGridCtlDataGrid*>(bridge->GetGrid()) : nullptr;
  if (PWGridCtl* grid = adapter ? adapter->GetGridCtl() : nullptr) {
    SIZE used{0, 0};
    grid->GetDataExtent(&used, TRUE, -1);
    for (int col = 0; col < used.cx; ++col) {
      std::u16string title;
      grid->GetColumnTitle(col, &title);
      titles.push_back(QString::fromStdU16String(title));
    }
  }
  for (int id : {kDimUpperColumn, kDimLowerColumn}) {
    CComboBox list;
    list.Attach(this, id);
    list.ResetContent();
    for (const QString& title : titles) list.AddString(title);
    // Starts on the second column when there is one: three columns give index 1, a single column
    // gives 0.
    list.SetCurSel(list.GetCount() > 1 ? 1 : 0);
  }
  // The members get the same choice as the lists, otherwise the next UpdateData(FALSE) would put
  // the old index back. With no columns they hold -1, no selection.
  m_nUpperColumn = m_nLowerColumn = titles.size() > 1 ? 1 : 0;
  if (titles.empty()) m_nUpperColumn = m_nLowerColumn = -1;
}

void CDlgErrorBarDim::EnableApply() {
  // A page without an owner has no Apply to enable. The rules below end here even when code runs
  // them, which is why LoadFromSelection switches Apply off at its end.
  if (m_pOwner) m_pOwner->EnableApply(TRUE);
}

void CDlgErrorBarDim::Show(const std::vector<int>& ids, bool show) {
  for (int id : ids)
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

// Enables or greys the page's controls by the check box. It first reads the window back into the
// members, so code that changes m_bShown must call UpdateData(FALSE) beforehand or the change is
// lost.
void CDlgErrorBarDim::ShownRule() {
  UpdateData(TRUE);
  QWidget* page = GetSafeWidget();
  if (page) {
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // The group box is left as it is; it only frames the page.
      if (child == GetDlgItem(kDimGroup)) continue;
      child->setEnabled(m_bShown != 0);
    }
  }
  // The loop has just greyed the check box along with the rest, and without this line the bars
  // could not be switched on again.
  EnableDlgItem(kDimShown, TRUE);
  for (CHotTrackRadio& radio : m_radios)
    if (QWidget* w = radio.GetWidget()) w->repaint();
  EnableApply();
}

// Shows the labels and calculation lists for the chosen side, then lets the two calculation rules
// pick the inputs. Everything is hidden first, so no control of the previous choice stays behind.
// Like ShownRule it reads the window first, so a new m_nSide must already be in the radios.
void CDlgErrorBarDim::SideChoiceRule() {
  UpdateData(TRUE);
  Show({kDimLabelEqual, kDimUpperCalc, kDimLabelUpper, kDimLabelLower, kDimLowerCalc}, false);
  switch (m_nSide) {
    // Equal bars have no controls of their own: the upper list and inputs serve both sides under
    // another label.
    case kSideEqual: Show({kDimLabelEqual, kDimUpperCalc}, true); break;
    case kSideUnequal: Show({kDimLabelUpper, kDimUpperCalc, kDimLabelLower, kDimLowerCalc}, true); break;
    case kSideUpperOnly: Show({kDimLabelUpper, kDimUpperCalc}, true); break;
    case kSideLowerOnly: Show({kDimLabelLower, kDimLowerCalc}, true); break;
    default: break;
  }
  UpperCalculationRule();
  LowerCalculationRule();
  ShownRule();
}

// Shows the input that belongs to the upper calculation: with row 2 chosen, the percent field, its
// arrows and its sign. The overlapping inputs are all hidden before that.
void CDlgErrorBarDim::UpperCalculationRule() {
  UpdateData(TRUE);
  Show({kDimUpperColumn, kDimUpperValue, kDimUpperPercent, kDimUpperPercentSpin, kDimUpperPercentSign,
        kDimUpperCountLabel, kDimUpperCount, kDimUpperCountSpin},
       false);
  if (m_nSide == kSideLowerOnly) return;
  Show(UpperPositionIds(m_nUpperCalc), true);
  EnableApply();
}

void CDlgErrorBarDim::LowerCalculationRule() {
  UpdateData(TRUE);
  Show({kDimLowerColumn, kDimLowerValue, kDimLowerPercent, kDimLowerPercentSpin, kDimLowerPercentSign,
        kDimLowerCountLabel, kDimLowerCount, kDimLowerCountSpin},
       false);
  // With equal bars the upper inputs speak for both sides, so the lower ones stay hidden just as
  // for upper only.
  if (m_nSide == kSideEqual || m_nSide == kSideUpperOnly) return;
  Show(LowerPositionIds(m_nLowerCalc), true);
  EnableApply();
}

// The value is one of the page's own members, so UpdateData(TRUE) refreshes it from the field
// before the step and a number just typed is the one that moves.
void CDlgErrorBarDim::StepPercent(int& value, int delta) {
  UpdateData(TRUE);
  // A negative change is the up arrow and adds one, whatever its size: 40 becomes 41, and 100
  // stays 100.
  value = std::clamp(delta <= 0 ? value + 1 : value - 1, 0, 100);
  UpdateData(FALSE);
  EnableApply();
}

void CDlgErrorBarDim::StepCount(double& value, int delta) {
  UpdateData(TRUE);
  // Steps by one and keeps a fraction: 1.5 goes up to 2.5, while 0.4 goes down to 0 and not below.
  value = std::clamp(delta <= 0 ? value + 1 : value - 1, 0.0, kCountMaximum);
  UpdateData(FALSE);
  EnableApply();
}

BOOL CDlgErrorBarDim::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kDimEqual:
    case kDimUnequal:
    case kDimUpperOnly:
    case kDimLowerOnly:
      if (code == BN_CLICKED) SideChoiceRule();
      return TRUE;
    case kDimShown:
      if (code == BN_CLICKED) ShownRule();
      return TRUE;
    case kDimUpperCalc:
      if (code == CBN_SELCHANGE) UpperCalculationRule();
      return TRUE;
    case kDimLowerCalc:
      if (code == CBN_SELCHANGE) LowerCalculationRule();
      return TRUE;
    case kDimUpperColumn:
    case kDimLowerColumn:
      if (code == CBN_SELCHANGE) EnableApply();
      return TRUE;
    case kDimUpperValue:
    case kDimUpperPercent:
    case kDimUpperCount:
    case kDimLowerValue:
    case kDimLowerPercent:
    case kDimLowerCount:
      // Only marks the change and does not read the field, so a half-typed number raises no range
      // message here.
      if (code == EN_CHANGE) EnableApply();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CDlgErrorBarDim::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  // Only the header is common to all notifications, so iDelta is read after the code has shown
  // that this is an up-down change.
  if (!change || change->hdr.code != UDN_DELTAPOS) return CDialog::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kDimUpperPercentSpin: StepPercent(m_nUpperPercent, change->iDelta); break;
    case kDimLowerPercentSpin: StepPercent(m_nLowerPercent, change->iDelta); break;
    case kDimUpperCountSpin: StepCount(m_dUpperCount, change->iDelta); break;
    case kDimLowerCountSpin: StepCount(m_dLowerCount, change->iDelta); break;
    default: return CDialog::OnNotify(wParam, lParam, result);
  }
  // The arrows keep their own position: the page steps the values.
  if (result) *result = 1;
  return TRUE;
}

// Hands Escape and Enter to the owner as clicks on its Cancel and OK, since the page's template
// has neither button. TRUE marks the key as used; without an owner all messages pass on.
BOOL CDlgErrorBarDim::PreTranslateMessage(MSG* msg) {
  constexpr UINT kKeyDown = 0x0100;
  if (!msg || msg->message != kKeyDown || !m_pOwner) return FALSE;
  if (msg->wParam == WPARAM(VK_ESCAPE)) {
    m_pOwner->OnCommand(WPARAM(MAKELONG(WORD(IDCANCEL), BN_CLICKED)), 0);
    return TRUE;
  }
  if (msg->wParam == WPARAM(VK_RETURN)) {
    m_pOwner->OnCommand(WPARAM(MAKELONG(WORD(IDOK), BN_CLICKED)), 0);
    return TRUE;
  }
  return FALSE;
}

// Reads one side's record into the upper or the lower members. It only fills members; the caller
// shows them with UpdateData(FALSE).
void CDlgErrorBarDim::LoadSide(const uint8_t* spec, bool upper) {
  const int16_t kind = pwbytes::GetI16LE(spec + kKind);
  // Kind 0 means this side has no bars. The flag is only ever cleared here, so the caller sets it
  // beforehand, and the column below depends on it.
  if (kind == 0) m_bShown = 0;
  const int position = PositionOfKind(kind);
  // Stored as a fraction and shown as a whole percent. Rounding matters: 0.29 * 100 comes out just
  // under 29 in floating point and would be cut to 28.
  const int percent = int(std::lround(pwbytes::GetF64LE(spec + kFraction) * 100.0));
  const double count = pwbytes::GetF64LE(spec + kMultiplier);
  const double value = pwbytes::GetF64LE(spec + kValue);
  // With the bars off, the stored column is ignored and the list goes to index 1.
  const int column = m_bShown ? int(pwbytes::GetI32LE(spec + kColumn)) : 1;
  if (upper) {
    m_nUpperCalc = position;
    m_nUpperPercent = percent;
    m_dUpperCount = count;
    m_dUpperValue = value;
    m_nUpperColumn = column;
  } else {
    m_nLowerCalc = position;
    m_nLowerPercent = percent;
    m_dLowerCount = count;
    m_dLowerValue = value;
    m_nLowerColumn = column;
  }
}

// Sets the page from the selected series. With none, the bars are off and the check box is
// disabled; with two or more, they are off but can be switched on; with exactly one, the chart's
// own settings are read. The rules called on the way enable Apply, so it is switched off last.
void CDlgErrorBarDim::LoadFromSelection(const std::vector<int16_t>& series) {
  const size_t n = series.size();
  if (n == 0) {
    // 1.
    m_bShown = 0;
    UpdateData(FALSE);
    ShownRule();
    // Has to come after ShownRule, which enables the check box.
    EnableDlgItem(kDimShown, FALSE);
  } else if (n >= 2) {
    // 2.
    EnableDlgItem(kDimShown, TRUE);
    m_bShown = 0;
    UpdateData(FALSE);
    ShownRule();
  } else if (m_pCanvas && m_pRequest) {
    // 3.
    EnableDlgItem(kDimShown, TRUE);
    ShownRule();
    // Points the caller's request at this one series and group, replacing the masks it had.
    m_pRequest->mask = ChartGroup(35);
    m_pRequest->mask2 = 0;
    m_pRequest->series = series[0];
    uint8_t header[chartreq::kValueAxisHeaderSize + chartreq::kAxisRecordSize * 7] = {};
    // Both buffers start zeroed, so if nothing is written the flag reads as off, and the active
    // side is 0 with kind 0, which also ends with the bars off.
    uint8_t info[kInfoSize] = {};
    m_pCanvas->MakeCurrent(0);
    m_pCanvas->GetErrorBars(series[0], m_bXPage, -1, header, info);
    // a.
    m_bShown = (pwbytes::GetU32LE(header + 4) & kChartErrorBars) ? 1 : 0;
    UpdateData(FALSE);
    ShownRule();
    // b.
    const int16_t active = pwbytes::GetI16LE(info + kActive);
    const uint8_t* working = nullptr;
    // Picks the record in force: 0 for both sides, 1 for upper, 2 for lower. Any other number
    // leaves it null, and the side and calculation controls keep what they show.
    switch (active) {
      case 0: m_nSide = kSideEqual; working = info + kBoth; break;
      case 1: m_nSide = kSideUpperOnly; working = info + kUpper; break;
      case 2: m_nSide = kSideLowerOnly; working = info + kLower; break;
      default: break;
    }
    if (working) {
      // This mark overrides the side just chosen: the bars are unequal, and each side is loaded
      // from its own record.
      if (working[kUnequal]) {
        // c.
        m_nSide = kSideUnequal;
        LoadSide(info + kUpper, true);
        LoadSide(info + kLower, false);
      } else {
        // d.
        const int16_t kind = pwbytes::GetI16LE(working + kKind);
        if (kind == 0) {
          m_bShown = 0;
          UpdateData(FALSE);
          ShownRule();
        } else {
          // One record fills both sides, so a later switch to unequal starts with the same
          // settings above and below.
          LoadSide(working, true);
          LoadSide(working, false);
        }
      }
      // e.
      UpdateData(FALSE);
      // Runs after UpdateData(FALSE), because it reads the radios and lists back before it decides
      // what to show.
      SideChoiceRule();
    }
  }
  // 4.
  if (m_pOwner) m_pOwner->EnableApply(FALSE);
}
