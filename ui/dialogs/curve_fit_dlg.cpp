/*
 * Runs the curve fit dialog: it loads the chosen series' fit records into controls, previews the
 * equation the current settings would give and writes the records on Apply or OK. The member
 * values stand between the two sides: LoadSelection fills them from the records,
 * ReadControlsQuietly and DoDataExchange fill them from the controls, and ControlsToCurveInfo
 * turns them back into a record. Change handlers compare them with a baseline to keep a mask that
 * enables Apply. Records are reached through the canvas, and MakeChartCurrent has to succeed first
 * because the canvas works on its current chart. The preview writes a trial fit into the real
 * chart settings, so it depends on its own restore step.
 */
#include "ui/dialogs/curve_fit_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "chart/series_names.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "platform/codepage/codepage.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/curve_fit_custom_dlg.h"
#include "ui/dialogs/options_page_base.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDlgCurveFitting, CCancelDialog)

namespace {

constexpr int kFrameId = -1;
constexpr int32_t kStrNone = 2496;
constexpr int32_t kStrMixedEquations = 2493;
constexpr int32_t kFitTextSize = 1000;
// For this chart type the direction controls stay disabled and the stored direction is always 1.
constexpr int kLineChartType = 3;
constexpr int kScatterChartType = 26;
// The points and digits limits serve the arrows, the validation in DoDataExchange and the quiet
// reads alike. The degree limits bound the arrows and decide which stored degree LoadSelection
// takes over.
constexpr int kPointsMin = 1, kPointsMax = 32000, kDigitsMin = 1, kDigitsMax = 15, kDegreeMin = 1, kDegreeMax = 10;
const QString kPrefsSection = QStringLiteral("Preferences");

// Registers the template once; later dialogs find it and return at once.
void RegisterTemplate() {
  if (FindDialogTemplate(kCurveFitTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 323;
  t.cy = 202;
  t.caption = QStringLiteral("曲線のあてはめ");
  // The last item is a 1 by 1 label that carries the function names, one per line. Their order has
  // to match kCurveKindOfPosition, because a name's line becomes its list position: the fourth
  // line is position 3, which stores kind 6, power.
  t.items = {
      {C::Static, kFrameId, QStringLiteral("シリーズ(&S):"), 7, 7, 110, 9, SS_LEFT},
      {C::ListBox, kCurveFitSeries, QString(), 7, 18, 110, 92, WS_TABSTOP},
      {C::Static, kCurveFitFunctionLabel, QStringLiteral("関数(&F):"), 124, 7, 80, 9, SS_LEFT},
      {C::ListBox, kCurveFitFunction, QString(), 124, 18, 80, 92, LBS_NOTIFY | WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("式 :"), 211, 7, 105, 9, SS_LEFT},
      {C::Edit, kCurveFitEquation, QString(), 211, 18, 105, 60, WS_TABSTOP},
      {C::Button, kCurveFitDefine, QStringLiteral("定義(&N)..."), 211, 82, 60, 14, WS_TABSTOP | WS_DISABLED},
      {C::Static, kCurveFitDegreeLabel, QStringLiteral("次数(&R):"), 211, 101, 45, 9, SS_LEFT},
      {C::Edit, kCurveFitDegree, QString(), 262, 99, 32, 12, ES_NUMBER | WS_TABSTOP},
      {C::UpDown, kCurveFitDegreeSpin, QString(), 294, 99, 10, 12,
       UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {C::Static, kCurveFitDigitsLabel, QStringLiteral("表示桁数(&D):"), 211, 118, 50, 9, SS_LEFT},
      {C::Edit, kCurveFitDigits, QString(), 262, 116, 32, 12, ES_NUMBER | WS_TABSTOP},
      {C::UpDown, kCurveFitDigitsSpin, QString(), 294, 116, 10, 12,
       UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {C::Button, kCurveFitOptionsBox, QStringLiteral(" オプション "), 7, 114, 197, 64, BS_GROUPBOX},
      {C::Static, kCurveFitDirectionLabel, QStringLiteral("方向(&E):"), 14, 128, 44, 9, SS_LEFT},
      {C::ComboBox, kCurveFitDirection, QString(), 60, 126, 72, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, kCurveFitRangeLabel, QStringLiteral("範囲(&M):"), 14, 145, 44, 9, SS_LEFT},
      {C::ComboBox, kCurveFitRange, QString(), 60, 143, 72, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, kCurveFitPointsLabel, QStringLiteral("ベジェ曲線の点(&B):"), 14, 162, 76, 9, SS_LEFT},
      {C::Edit, kCurveFitPoints, QString(), 90, 160, 32, 12, ES_NUMBER | WS_TABSTOP},
      {C::UpDown, kCurveFitPointsSpin, QString(), 122, 160, 10, 12,
       UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {C::Button, kCurveFitOrigin, QStringLiteral("原点を通す(&C)"), 138, 128, 64, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 102, 183, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 157, 183, 50, 14, WS_TABSTOP},
      {C::Button, kCurveFitApply, QStringLiteral("適用(&A)"), 212, 183, 50, 14, WS_TABSTOP},
      {C::Button, kCurveFitHelp, QStringLiteral("ヘルプ"), 267, 183, 50, 14, WS_TABSTOP},
      {C::Static, kCurveFitFunctionNames, QStringLiteral("なし\n線型\n多項式\nべき乗\nスプライン\n指数\n対数\nカスタム"), 0, 0,
       1, 1, SS_LEFT},
  };
  RegisterDialogTemplate(kCurveFitTemplate, std::move(t));
}

// The leading number of a field's text, as the person left it; false when there is none or it
// lies outside the range.
bool ReadField(const CDialog* dialog, int id, int lo, int hi, int* value) {
  bool ok = false;
  // The whole trimmed text has to be an integer: " 12 " gives 12, while an empty field or "12a"
  // fails. On failure the caller's value is left untouched, which is how the last accepted number
  // survives half-typed input.
  const int v = dialog->GetDlgItemText(id).trimmed().toInt(&ok);
  if (!ok || v < lo || v > hi) return false;
  *value = v;
  return true;
}

// Line breaks of the fit's text are single carriage returns; the edit wants them as pairs.
QString WithLineFeeds(QString text) {
  // Pairs are first reduced to single returns, otherwise the second replacement would double the
  // feed of an existing pair. "a\r\nb\rc" becomes "a\rb\rc" and then "a\r\nb\r\nc".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  text.replace(u'\r', QStringLiteral("\r\n"));
  return text;
}

}  // namespace

// Searches the position table backwards: kind 6 is found at position 3, and an unknown kind such
// as 9 gives position 0.
int CurvePositionOfKind(int16_t kind) {
  for (int p = 0; p < kCurveFunctionCount; ++p)
    if (kCurveKindOfPosition[p] == kind) return p;
  return kCurvePositionNone;
}

// The base class receives only the template's id, so the template can still be registered in the
// body, before the window is built. Without a drawing window the canvas is null and the dialog
// works with an empty series list.
CDlgCurveFitting::CDlgCurveFitting(int32_t chartType, PWDrawingWindow* drawingWnd, CWnd* parent, PWDataBridge* dataBridge)
    : CCancelDialog(kCurveFitTemplate, nullptr),
      m_pDataBridge(dataBridge),
      m_pDrawingWnd(drawingWnd),
      m_pCanvas(drawingWnd ? drawingWnd->GetCanvas() : nullptr),
      m_nChartType(chartType) {
  RegisterTemplate();
  // The shown digits start from the profile, or 6 without an entry. LoadSelection does not replace
  // them with a record's own digits, so this one value holds for whichever series is selected.
  m_nDisplayDigits = pwprofile::GetProfileInt(kPrefsSection, m_strProfileEntry, 6);
  if (QWidget* widget = parent ? pwmessages::WindowWidget(parent->m_hWnd) : nullptr) SetParentWidget(widget->window());
  // The chart id is kept for the dialog's lifetime, so that MakeChartCurrent returns to this chart
  // even if another one has become current.
  if (m_pCanvas) m_nChartId = m_pCanvas->GetCurrentChartId();
}

QString CDlgCurveFitting::LoadText(int32_t id, const char* fallback) const {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

void CDlgCurveFitting::BuildWindow() {
  CCancelDialog::BuildWindow();
  // The series list is a report list of one column in which several rows can be chosen.
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCurveFitSeries))) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is also the connection's context object, so the connection ends with it. Until
    // m_bInitialized is set OnSeriesChanged returns at once.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { OnSeriesChanged(); });
  }
  // The equation takes several lines; the person reads it and may copy it.
  if (QWidget* made = GetDlgItem(kCurveFitEquation)) {
    // The template's one-line edit only supplies parent, place and font. They have to be copied
    // before it is deleted, and the new widget is entered under the same id so that lookups by id
    // find it.
    auto* edit = new QPlainTextEdit(made->parentWidget());
    edit->setGeometry(made->geometry());
    edit->setFont(made->font());
    edit->setReadOnly(true);
    // Tab moves on to the next control instead of being taken by the text field.
    edit->setTabChangesFocus(true);
    delete made;
    AddDlgItem(kCurveFitEquation, edit);
  }
  // Hidden but kept, because OnInitDialog reads the function names from its text.
  if (QWidget* names = GetDlgItem(kCurveFitFunctionNames)) names->hide();
  // These start hidden; OnFunctionChange shows the degree controls for a polynomial and the Define
  // button for a custom fit.
  for (int id : {kCurveFitDefine, kCurveFitDegreeLabel, kCurveFitDegree, kCurveFitDegreeSpin})
    if (QWidget* w = GetDlgItem(id)) w->hide();
}

QListWidget* CDlgCurveFitting::SeriesList() const { return qobject_cast<QListWidget*>(GetDlgItem(kCurveFitSeries)); }
QPlainTextEdit* CDlgCurveFitting::EquationEdit() const {
  return qobject_cast<QPlainTextEdit*>(GetDlgItem(kCurveFitEquation));
}

// True only when the service exists and reports 0 for the dialog's chart. It is called again
// before each group of record accesses, since the current chart is state shared with code outside
// this dialog.
bool CDlgCurveFitting::MakeChartCurrent() {
  if (!m_pCanvas || m_nChartId <= 0) return false;
  const ChartRequestServices& s = GetChartRequestServices();
  return s.setCurrentChartOfCanvas && s.setCurrentChartOfCanvas(GetCanvasDocRecord(m_pCanvas), m_nChartId) == 0;
}

void CDlgCurveFitting::DoDataExchange(CDataExchange* dx) {
  CCancelDialog::DoDataExchange(dx);
  // Until OnInitDialog has filled the combo boxes and the function list, an exchange would find no
  // rows to select, so only the base class takes part.
  if (!m_bInitialized) return;
  optpage::DDX_CBIndex(dx, kCurveFitDirection, m_nDirection);
  optpage::DDX_CBIndex(dx, kCurveFitRange, m_nRange);
  DDX_Check(dx, kCurveFitOrigin, m_bThroughOrigin);
  DDX_Text(dx, kCurveFitPoints, m_nCurvePoints);
  // Each range check directly follows the exchange of its own field, because a failed check
  // returns the focus to the field exchanged last. The failure makes UpdateData return false, and
  // the callers then stop before writing anything.
  DDV_MinMaxInt(dx, m_nCurvePoints, kPointsMin, kPointsMax);
  DDX_Text(dx, kCurveFitDigits, m_nDisplayDigits);
  DDV_MinMaxInt(dx, m_nDisplayDigits, kDigitsMin, kDigitsMax);
  CListBox functions;
  functions.Attach(this, kCurveFitFunction);
  if (dx->m_bSaveAndValidate)
    m_nFunction = functions.GetCurSel();
  else
    functions.SetCurSel(m_nFunction);
  DDX_Text(dx, kCurveFitDegree, m_nDegree);
}

// Used while the person is still typing, when the messages of DoDataExchange would be in the way.
// A list without a chosen row gives -1, which stands for a mixed selection.
void CDlgCurveFitting::ReadControlsQuietly() {
  if (!m_bInitialized) return;
  CComboBox direction, range;
  direction.Attach(this, kCurveFitDirection);
  range.Attach(this, kCurveFitRange);
  m_nDirection = direction.GetCurSel();
  m_nRange = range.GetCurSel();
  m_bThroughOrigin = IsDlgButtonChecked(kCurveFitOrigin) ? 1 : 0;
  ReadField(this, kCurveFitPoints, kPointsMin, kPointsMax, &m_nCurvePoints);
  ReadField(this, kCurveFitDigits, kDigitsMin, kDigitsMax, &m_nDisplayDigits);
  CListBox functions;
  functions.Attach(this, kCurveFitFunction);
  m_nFunction = functions.GetCurSel();
  ReadField(this, kCurveFitDegree, INT32_MIN, INT32_MAX, &m_nDegree);
}

CDlgCurveFitting::Values CDlgCurveFitting::Current() const {
  return {m_nDirection, m_nRange, m_bThroughOrigin, m_nCurvePoints, m_nDisplayDigits, m_nFunction, m_nDegree};
}

// Makes the present values the ones that count as unchanged. It clears the whole mask, including
// the series bit, which has no value in the baseline.
void CDlgCurveFitting::TakeBaseline() {
  m_baseline = Current();
  m_dwChanged = 0;
}

void CDlgCurveFitting::FillSeriesList() {
  QListWidget* list = SeriesList();
  if (!list) return;
  // Clearing and selecting rows would otherwise send selection signals while the list is half
  // filled.
  const QSignalBlocker quiet(list);
  list->clear();
  // When the chart cannot be made current the count is 0 and the list stays empty.
  const int32_t count = MakeChartCurrent() ? m_pCanvas->GetEngineSeriesCount() : 0;
  for (int16_t n = 1; n <= count; ++n) {
    char16_t name[256] = {};
    if (m_pCanvas) GetSeriesName(n, name, 256);
    QString text = QString::fromUtf16(name);
    if (text.isEmpty()) {
      GetDefaultSeriesName(n, name, 256);
      text = QString::fromUtf16(name);
    }
    auto* item = new QListWidgetItem(text, list);
    // The row carries its 1-based series number, and CollectSelection reads this instead of the
    // row index: row 0 holds series 1.
    item->setData(Qt::UserRole, int(n));
  }
  if (list->count() > 0) {
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
  }
  list->update();
}

BOOL CDlgCurveFitting::OnInitDialog() {
  // 1.
  CCancelDialog::OnInitDialog();
  m_spinPoints.Attach(this, kCurveFitPointsSpin);
  m_spinPoints.SetBuddy(kCurveFitPoints);
  m_spinPoints.SetRange32(kPointsMin, kPointsMax);
  m_spinDigits.Attach(this, kCurveFitDigitsSpin);
  m_spinDigits.SetBuddy(kCurveFitDigits);
  m_spinDigits.SetRange32(kDigitsMin, kDigitsMax);
  m_spinDegree.Attach(this, kCurveFitDegreeSpin);
  m_spinDegree.SetBuddy(kCurveFitDegree);
  m_spinDegree.SetRange32(kDegreeMin, kDegreeMax);
  CComboBox direction, range;
  direction.Attach(this, kCurveFitDirection);
  direction.ResetContent();
  direction.AddString(QStringLiteral("Y = F(x)"));
  direction.AddString(QStringLiteral("X = F(y)"));
  range.Attach(this, kCurveFitRange);
  range.ResetContent();
  range.AddString(QStringLiteral("全範囲"));
  range.AddString(QStringLiteral("始点から終点"));
  // 2.
  FillSeriesList();
  // 3.
  CListBox functions;
  functions.Attach(this, kCurveFitFunction);
  functions.ResetContent();
  // Rows are added in the order of the lines, which makes the row index the function position used
  // everywhere else.
  for (const QString& name : GetDlgItemText(kCurveFitFunctionNames).split(u'\n')) functions.AddString(name);
  // 4.
  if (m_nChartType == kLineChartType) {
    EnableDlgItem(kCurveFitDirectionLabel, FALSE);
    EnableDlgItem(kCurveFitDirection, FALSE);
  }
  // 5.
  EnableDlgItem(kCurveFitApply, FALSE);
  ShowEquation();
  // From here on the handlers, the exchange and the quiet reads take effect. Set earlier, filling
  // the controls would already be handled as input from the person.
  m_bInitialized = true;
  // 6.
  m_selection = {1};
  LoadSelection(m_selection);
  m_selection = CollectSelection();
  ShowEquation();
  OnFunctionChange();
  // OnFunctionChange has just compared against a baseline that is still all zeros, for instance
  // degree 3 against 0, and so enabled Apply. It is switched off again here, and TakeBaseline then
  // clears the bit behind it.
  EnableDlgItem(kCurveFitApply, FALSE);
  // 7.
  TakeBaseline();
  return TRUE;
}

// Takes the settings of the given series into the members and then shows them in the controls. An
// empty selection changes nothing, so the last values stay visible.
void CDlgCurveFitting::LoadSelection(const std::vector<int16_t>& series) {
  if (series.empty()) return;
  if (series.size() == 1) {
    CurveInfo fit{};
    char text[kFitTextSize] = {};
    if (m_pCanvas && MakeChartCurrent()) m_pCanvas->GetSeriesCurveFit(series[0], &fit, text);
    m_nFunction = CurvePositionOfKind(fit.kind);
    EnableDlgItem(kCurveFitDefine, fit.kind == kCurveKindCustom);
    // A series that never had a fit reads as zeros: its fields keep the values shown, so that
    // Apply does not refuse a number the person never typed.
    if (fit.degree >= kDegreeMin && fit.degree <= kDegreeMax) m_nDegree = fit.degree;
    if (fit.curvePoints >= kPointsMin && fit.curvePoints <= kPointsMax) m_nCurvePoints = fit.curvePoints;
    // Stored values and list rows run opposite ways: stored 1, y = F(x), is row 0, and stored 0 is
    // row 1.
    m_nDirection = fit.direction != 0 ? 0 : 1;
    // A series without a fit is shown with the first-to-last range, whatever its flag says.
    m_nRange = ((fit.flags & 1) || m_nFunction == kCurvePositionNone) ? 1 : 0;
    m_bThroughOrigin = fit.originMask != 0xFFFFFFFFu ? 1 : 0;
  } else {
    // Compared with what the controls hold, so that an unapplied choice shows as mixed.
    const bool chartReady = m_pCanvas && MakeChartCurrent();
    for (int16_t n : series) {
      CurveInfo fit{};
      char text[kFitTextSize] = {};
      if (chartReady) m_pCanvas->GetSeriesCurveFit(n, &fit, text);
      // Once -1 is set it stays, since no position equals it. With linear shown and series of
      // kinds 1 and 2, the first matches position 1, the second gives 2 and the result is -1,
      // which leaves no row selected.
      if (CurvePositionOfKind(fit.kind) != m_nFunction) m_nFunction = -1;
      if (fit.kind == kCurveKindCustom) EnableDlgItem(kCurveFitDefine, FALSE);
      const int direction = fit.direction != 0 ? 0 : 1;
      if (direction != m_nDirection) m_nDirection = -1;
      // One series with the flag is enough to show the first-to-last range, whereas the origin box
      // below ends up with the state of the last series in the selection.
      if (fit.flags & 1) m_nRange = 1;
      m_bThroughOrigin = fit.originMask != 0xFFFFFFFFu ? 1 : 0;
    }
  }
  CComboBox direction, range;
  direction.Attach(this, kCurveFitDirection);
  range.Attach(this, kCurveFitRange);
  direction.SetCurSel(m_nDirection);
  range.SetCurSel(m_nRange);
  CListBox functions;
  functions.Attach(this, kCurveFitFunction);
  functions.SetCurSel(m_nFunction);
  CheckDlgButton(kCurveFitOrigin, m_bThroughOrigin);
  SetDlgItemInt(kCurveFitDegree, m_nDegree);
  SetDlgItemInt(kCurveFitPoints, m_nCurvePoints);
  SetDlgItemInt(kCurveFitDigits, m_nDisplayDigits);
}

// Clearing matters as much as setting: a value typed back to its baseline drops its bit, and Apply
// goes off again once no bit is left.
void CDlgCurveFitting::UpdateChangeBit(uint32_t bit, bool changed) {
  if (changed)
    m_dwChanged |= bit;
  else
    m_dwChanged &= ~bit;
}

// Adapts the controls to the chosen function. Besides a click in the list, it runs after the
// series selection changes and while the dialog opens, so it has to give the right state from any
// earlier one.
void CDlgCurveFitting::OnFunctionChange() {
  if (!m_bInitialized) return;
  ReadControlsQuietly();
  // 1.
  UpdateChangeBit(kCurveChangeFunction, m_nFunction != m_baseline.function || m_nDegree != m_baseline.degree);
  // 2.
  const int f = m_nFunction;
  const bool polynomial = f == kCurvePositionPolynomial, custom = f == kCurvePositionCustom;
  const bool originShown = f == kCurvePositionLinear || polynomial;
  for (int id : {kCurveFitDegreeLabel, kCurveFitDegree, kCurveFitDegreeSpin}) {
    if (QWidget* w = GetDlgItem(id)) w->setVisible(polynomial);
    EnableDlgItem(id, polynomial);
  }
  if (QWidget* w = GetDlgItem(kCurveFitDefine)) w->setVisible(custom);
  // Define works on a single series, so several selected custom fits show the button but leave it
  // disabled. This overrides the state LoadSelection set.
  EnableDlgItem(kCurveFitDefine, custom && m_selection.size() == 1);
  if (QWidget* w = GetDlgItem(kCurveFitOrigin)) w->setVisible(originShown);
  // 3.
  for (int id : {kCurveFitDigitsLabel, kCurveFitDigits, kCurveFitDigitsSpin}) EnableDlgItem(id, f != kCurvePositionNone);
  // 4.
  if (m_nChartType != kLineChartType) {
    const bool direction = f != kCurvePositionNone && f != kCurvePositionSpline;
    EnableDlgItem(kCurveFitDirectionLabel, direction);
    EnableDlgItem(kCurveFitDirection, direction);
  }
  // 5.
  if (f == kCurvePositionSpline) {
    // A spline is fitted as y = F(x) only. The combo box has to be set together with the member,
    // because ShowEquation reads the controls again and would bring the old row back.
    m_nDirection = 0;
    CComboBox direction;
    direction.Attach(this, kCurveFitDirection);
    direction.SetCurSel(0);
  }
  // 6.
  const bool frozen = f == kCurvePositionSpline && m_nChartType == kScatterChartType;
  for (int id : {kCurveFitRangeLabel, kCurveFitRange, kCurveFitPointsLabel, kCurveFitPoints, kCurveFitPointsSpin,
                 kCurveFitOrigin})
    EnableDlgItem(id, !frozen && f != kCurvePositionNone);
  // 7.
  EnableDlgItem(kCurveFitApply, m_dwChanged != 0);
  ShowEquation();
}

// Recomputes every bit except the series bit, which only OnSeriesChanged sets and which has to
// survive edits to the values.
void CDlgCurveFitting::OnValueChange() {
  if (!m_bInitialized) return;
  ReadControlsQuietly();
  UpdateChangeBit(kCurveChangeDirection, m_nDirection != m_baseline.direction);
  UpdateChangeBit(kCurveChangeRange, m_nRange != m_baseline.range);
  UpdateChangeBit(kCurveChangeOrigin, m_bThroughOrigin != m_baseline.origin);
  UpdateChangeBit(kCurveChangePoints, m_nCurvePoints != m_baseline.points);
  UpdateChangeBit(kCurveChangeDigits, m_nDisplayDigits != m_baseline.digits);
  UpdateChangeBit(kCurveChangeFunction, m_nFunction != m_baseline.function || m_nDegree != m_baseline.degree);
  EnableDlgItem(kCurveFitApply, m_dwChanged != 0);
  ShowEquation();
}

// Returns series numbers in list order, so they ascend, and the first entry is the topmost
// selected row. That is the one OnDefine works on.
std::vector<int16_t> CDlgCurveFitting::CollectSelection() const {
  std::vector<int16_t> series;
  QListWidget* list = SeriesList();
  if (!list) return series;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) series.push_back(int16_t(list->item(row)->data(Qt::UserRole).toInt()));
  return series;
}

void CDlgCurveFitting::OnSeriesChanged() {
  if (!m_bInitialized) return;
  // 1.
  const std::vector<int16_t> selection = CollectSelection();
  EnableDlgItem(kCurveFitFunction, !selection.empty());
  const std::vector<int16_t> previous = m_selection;
  m_selection = selection;
  if (!selection.empty()) {
    // For several series LoadSelection compares the records with the members, so unapplied input
    // has to be in the members first.
    ReadControlsQuietly();
    LoadSelection(selection);
  }
  // 2.
  OnFunctionChange();
  // 3.
  bool differs = selection.size() != previous.size();
  for (int16_t n : selection)
    if (std::find(previous.begin(), previous.end(), n) == previous.end()) differs = true;
  UpdateChangeBit(kCurveChangeSeries, differs);
  // Repeated after OnFunctionChange, because the series bit was only decided afterwards.
  EnableDlgItem(kCurveFitApply, m_dwChanged != 0);
}

// The record has to arrive filled with the series' stored fit. Reserved bytes, foreign flag bits
// and, for a mixed selection, kind and direction are kept from it.
void CDlgCurveFitting::ControlsToCurveInfo(CurveInfo* fit) const {
  const int f = m_nFunction;
  // A mixed selection keeps each series' own kind and direction.
  if (f >= 0 && f < kCurveFunctionCount) fit->kind = kCurveKindOfPosition[f];
  fit->degree = int16_t(m_nDegree);
  fit->curvePoints = int16_t(m_nCurvePoints);
  fit->displayDigits = int16_t(m_nDisplayDigits);
  if (m_nChartType == kLineChartType || m_nDirection == 0)
    fit->direction = 1;
  else if (m_nDirection == 1)
    fit->direction = 0;
  // Only bit 0 is changed, since the other flag bits belong to the custom fit. Flags of 6 become 7
  // with the first-to-last range and stay 6 with the full range.
  fit->flags = m_nRange == 1 ? (fit->flags | 1u) : (fit->flags & ~1u);
  // Linear and polynomial fits rewrite the whole mask from the check box. An exponential fit has
  // no visible box and always gets bit 0 cleared, and the remaining functions keep the stored
  // mask.
  if (f == kCurvePositionLinear || f == kCurvePositionPolynomial)
    fit->originMask = m_bThroughOrigin ? 0xFFFFFFFEu : 0xFFFFFFFFu;
  else if (f == kCurvePositionExponential)
    fit->originMask &= ~1u;
}

// The text is kept in two forms: the member holds carriage return and line feed pairs, while the
// Qt editor is given plain line feeds.
void CDlgCurveFitting::SetEquation(const QString& text) {
  m_strEquation = WithLineFeeds(text);
  if (QPlainTextEdit* edit = EquationEdit()) edit->setPlainText(QString(m_strEquation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Shows what the present control values would give, without storing them. With nothing selected,
// or before the dialog is ready, the earlier text stays.
void CDlgCurveFitting::ShowEquation() {
  // 1.
  ReadControlsQuietly();
  const std::vector<int16_t> selection = m_bInitialized ? CollectSelection() : std::vector<int16_t>{};
  if (selection.empty()) return;
  // 2.
  if (selection.size() > 1) {
    // Several series share a text only when none of them has an equation to show; a mixed function
    // falls into the other case.
    if (m_nFunction == kCurvePositionNone || m_nFunction == kCurvePositionSpline)
      SetEquation(LoadText(kStrNone, "なし"));
    else
      SetEquation(LoadText(kStrMixedEquations, "選択したシリーズによって式が異なります。"));
    return;
  }
  // 3. The fit of the unapplied settings is computed on the store and the store put back whole,
  // so that looking changes neither the chart's records nor the document's modified flag.
  if (!m_pCanvas || !MakeChartCurrent()) {
    SetEquation(LoadText(kStrNone, "なし"));
    return;
  }
  const int16_t series = selection[0];
  CurveInfo saved{};
  char text[kFitTextSize] = {};
  m_pCanvas->GetSeriesCurveFit(series, &saved, text);
  CPWDoc* doc = m_pDrawingWnd ? m_pDrawingWnd->GetDocument() : nullptr;
  const BOOL wasModified = doc ? doc->IsModified() : FALSE;
  int16_t chartId = 0;
  // Taken before the trial is written, together with the id of the chart it belongs to; both are
  // needed to put the settings back.
  Handle snapshot = m_pCanvas->SnapshotChartSettings(&chartId);
  CurveInfo trial = saved;
  ControlsToCurveInfo(&trial);
  QString shown = LoadText(kStrNone, "なし");
  if (m_pCanvas->ApplySeriesCurveFit(series, &trial, false)) {
    CurveInfo again{};
    // Emptied first, because it still holds the equation of the stored fit, which could otherwise
    // be shown for the trial.
    std::memset(text, 0, sizeof text);
    // The text counts only when the read succeeds and it is not exactly the marker REPLACE_NONE;
    // otherwise the text for no equation remains.
    if (m_pCanvas->GetSeriesCurveFit(series, &again, text) &&
        std::strncmp(text, "REPLACE_NONE", sizeof text) != 0)
      shown = pwcodepage::ToUnicode(932, QByteArrayView(text, qsizetype(strnlen(text, sizeof text))));
  }
  if (snapshot) {
    m_pCanvas->RestoreChartSettings(chartId, snapshot, false);
    // Restoring does not take over the handle, so it is released here.
    pwml_DisposeHandle(snapshot);
  } else {
    // Without a snapshot only this series' own record can be written back.
    m_pCanvas->ApplySeriesCurveFit(series, &saved, false);
  }
  // Done after the last write to the store, so that neither the trial nor the restore leaves its
  // mark on the flag.
  if (doc) doc->SetModifiedFlag(wasModified);
  // 4.
  SetEquation(shown);
}

void CDlgCurveFitting::OnApply() {
  // Validation comes before the undo step is recorded, so a refused number leaves neither a
  // counted step nor a changed record.
  if (!UpdateData(TRUE)) return;
  // 1.
  if (m_pCanvas) RecordAppliedStep(m_pCanvas, kUndoCurveFit);
  // 2.
  for (int16_t series : CollectSelection()) {
    if (!m_pCanvas || !MakeChartCurrent()) break;
    CurveInfo saved{};
    char text[kFitTextSize] = {};
    m_pCanvas->GetSeriesCurveFit(series, &saved, text);
    CurveInfo working = saved;
    ControlsToCurveInfo(&working);
    // A series whose new fit is refused gets its former record back, and the loop goes on with the
    // next one.
    if (!m_pCanvas->ApplySeriesCurveFit(series, &working, true)) m_pCanvas->ApplySeriesCurveFit(series, &saved, false);
  }
  // 3.
  EnableDlgItem(kCurveFitApply, FALSE);
  ShowEquation();
  // The applied values become the new reference, so later edits are compared with them.
  TakeBaseline();
}

// Opens the custom fit dialog on a trial state of the chart and keeps or drops that state by its
// result.
void CDlgCurveFitting::OnDefine() {
  const std::vector<int16_t> selection = CollectSelection();
  if (selection.empty() || !m_pCanvas || !MakeChartCurrent()) return;
  if (!UpdateData(TRUE)) return;
  // The definition and its estimate are written from here on: one counted step takes them back
  // when this dialog is cancelled.
  RecordAppliedStep(m_pCanvas, kUndoCurveFit);
  // 1.
  int16_t chartId = 0;
  // Taken before the working record is written, so that it holds the settings as they were when
  // Define was pressed.
  Handle snapshot = m_pCanvas->SnapshotChartSettings(&chartId);
  // 2.
  CurveInfo saved{};
  char text[kFitTextSize] = {};
  m_pCanvas->GetSeriesCurveFit(selection[0], &saved, text);
  CurveInfo working = saved;
  ControlsToCurveInfo(&working);
  // Written before the dialog opens, so that the custom fit starts from the settings now in the
  // controls, the custom kind among them.
  m_pCanvas->ApplySeriesCurveFit(selection[0], &working, false);
  // 3.
  CDlgCurveFittingCustom custom(m_nChartType, m_pDrawingWnd, this, selection, m_pDataBridge);
  if (custom.DoModal() == IDOK) {
    // 4.
    EnableDlgItem(kCurveFitApply, TRUE);
    ShowEquation();
  } else {
    if (MakeChartCurrent()) m_pCanvas->ApplySeriesCurveFit(selection[0], &saved, false);
    // The record alone is not enough: the custom dialog also keeps its model and options in the
    // chart settings, and the snapshot takes those back as well.
    if (snapshot) m_pCanvas->RestoreChartSettings(chartId, snapshot, true);
  }
  if (snapshot) pwml_DisposeHandle(snapshot);
}

void CDlgCurveFitting::OnOK() {
  // The button's enabled state is the test for pending changes, which also covers a definition
  // accepted in OnDefine without a bit in the mask.
  if (QWidget* apply = GetDlgItem(kCurveFitApply); apply && apply->isEnabled()) {
    if (!UpdateData(TRUE)) return;
    OnApply();
  } else if (!UpdateData(TRUE)) {
    return;
  }
  // The digits are remembered for the next dialog only on OK; Apply alone does not write them.
  pwprofile::WriteProfileInt(kPrefsSection, m_strProfileEntry, m_nDisplayDigits);
  EndDialog(IDOK);
}

// The listed controls are answered with TRUE for every notification, also those not acted on, so
// the base class sees only other ids, such as OK and Cancel.
BOOL CDlgCurveFitting::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kCurveFitApply:
      if (code == BN_CLICKED) OnApply();
      return TRUE;
    case kCurveFitHelp:
      if (code == BN_CLICKED) OnHelp();
      return TRUE;
    case kCurveFitDefine:
      if (code == BN_CLICKED) OnDefine();
      return TRUE;
    case kCurveFitDirection:
    case kCurveFitRange:
      if (code == CBN_SELCHANGE) OnValueChange();
      return TRUE;
    case kCurveFitOrigin:
      if (code == BN_CLICKED) OnValueChange();
      return TRUE;
    case kCurveFitPoints:
    case kCurveFitDigits:
    case kCurveFitDegree:
      if (code == EN_CHANGE) OnValueChange();
      return TRUE;
    case kCurveFitFunction:
      if (code == LBN_SELCHANGE) OnFunctionChange();
      return TRUE;
    default:
      return CCancelDialog::OnCommand(wParam, lParam);
  }
}

// The scroll code and position are not needed, because OnValueChange reads the numbers from the
// fields. Running it twice for one step does no harm, as it recomputes the state from the
// baseline.
void CDlgCurveFitting::OnVScroll(UINT, UINT, int controlId) {
  // The arrows set their field's number, which the field itself would tell as a change.
  if (controlId == kCurveFitPointsSpin || controlId == kCurveFitDigitsSpin || controlId == kCurveFitDegreeSpin)
    OnValueChange();
}
