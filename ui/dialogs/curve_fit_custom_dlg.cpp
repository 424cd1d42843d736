/*
 * Edits a user-defined curve fit: its independent variable, parameters, constants and formula,
 * plus the options for the estimate. The texts live in string members and the options in
 * m_controls, which mirrors the flag-based m_options. Each canvas operation follows one path:
 * UpdateData reads the controls, a block of code-page buffers carries the texts to the canvas, and
 * the results come back through TakeTexts before the controls are refilled. The chart id is
 * remembered at construction, and the chart must be made current again before a fit is loaded or
 * estimated. OK closes the dialog only after a successful estimate.
 */
#include "ui/dialogs/curve_fit_custom_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/user_guide.h"
#include "grid/grid_ctl_data_grid.h"
#include "grid/grid_ctl.h"
#include "grid/win_data_bridge.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/curve_fit_services.h"
#include "platform/codepage/codepage.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/options_page_base.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDlgCurveFittingCustom, CDialog)

namespace {

constexpr int kFrameId = -1;
constexpr int32_t kStrMissingModel = 4457;
constexpr int32_t kStrFileFilter = 2102;
constexpr int32_t kStrOpenTitle = 2110;
constexpr int32_t kStrSaveTitle = 2114;
// Code page 932 is the Japanese double-byte set, so a character can take one or two bytes in the
// buffers.
constexpr UINT kSystemCodePage = 932;
// The upper limit is the largest int16_t, the type maxIterations is cast to when the options are
// stored.
constexpr int kIterationsMin = 1, kIterationsMax = 32767;
constexpr double kChiSquareMin = 0.0, kChiSquareMax = 99999.0;
// These bounds apply to the spin arrows. Typed values are checked against kChiSquareMin and
// kChiSquareMax, so typing may go below the 0.1 at which the arrows stop.
constexpr float kChiSquareStep = 0.1f, kChiSquareFloor = 0.1f, kChiSquareCeiling = 99999.0f;
constexpr int kDefaultIterations = 5;
constexpr DWORD kFileFlags =
    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING;

// Each up-down follows its edit in the item list because UDS_AUTOBUDDY pairs it with the control
// before it. Only the iterations spin has UDS_SETBUDDYINT: the chi-square field holds fractions,
// which an integer position would overwrite, so OnNotify steps it instead.
void RegisterTemplate() {
  if (FindDialogTemplate(kCurveFitCustomTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 354;
  t.cy = 249;
  t.caption = QStringLiteral("曲線のあてはめの設定");
  t.items = {
      {C::Button, kFrameId, QStringLiteral(" モデル "), 7, 7, 340, 112, BS_GROUPBOX},
      {C::Static, kFrameId, QStringLiteral("独立変数(&N):"), 14, 20, 62, 9, SS_LEFT},
      {C::Edit, kCustomFitVariable, QString(), 78, 18, 90, 12, WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("パラメータ(&P):"), 14, 36, 100, 9, SS_LEFT},
      {C::Edit, kCustomFitParameters, QString(), 14, 46, 160, 30, WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("定数(&C):"), 180, 36, 100, 9, SS_LEFT},
      {C::Edit, kCustomFitConstants, QString(), 180, 46, 160, 30, WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("式(&F):"), 14, 80, 100, 9, SS_LEFT},
      {C::Edit, kCustomFitFormula, QString(), 14, 90, 326, 24, WS_TABSTOP},
      {C::Button, kFrameId, QStringLiteral(" 推定 "), 7, 122, 340, 102, BS_GROUPBOX},
      {C::Button, kCustomFitEstimate, QStringLiteral("推定(&E)"), 14, 134, 50, 14, WS_TABSTOP},
      {C::Button, kCustomFitReset, QStringLiteral("パラメータの再初期化(&R)"), 68, 134, 98, 14, WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("最大反復回数(&X):"), 14, 155, 68, 9, SS_LEFT},
      {C::Edit, kCustomFitIterations, QString(), 84, 153, 38, 12, ES_NUMBER | WS_TABSTOP},
      {C::UpDown, kCustomFitIterationsSpin, QString(), 122, 153, 10, 12,
       UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {C::Static, kFrameId, QStringLiteral("最小カイ2乗値(&H):"), 14, 171, 68, 9, SS_LEFT},
      {C::Edit, kCustomFitChiSquare, QString(), 84, 169, 38, 12, WS_TABSTOP},
      {C::UpDown, kCustomFitChiSquareSpin, QString(), 122, 169, 10, 12, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
      {C::Static, kFrameId, QStringLiteral("重み :"), 14, 187, 68, 9, SS_LEFT},
      {C::ComboBox, kCustomFitWeighting, QString(), 84, 185, 80, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("表示 :"), 14, 205, 26, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("計算過程(&S):"), 40, 205, 44, 9, SS_LEFT},
      {C::ComboBox, kCustomFitDisplay, QString(), 84, 203, 80, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("統計(&A):"), 172, 134, 100, 9, SS_LEFT},
      {C::Edit, kCustomFitStatistics, QString(), 172, 144, 168, 36, WS_TABSTOP},
      {C::Button, kCustomFitDerivatives, QStringLiteral("偏微分(&D):"), 172, 187, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::ComboBox, kCustomFitDerivativeKind, QString(), 234, 185, 80, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Button, kCustomFitShowParameters, QStringLiteral("使用されたパラメータの値(&M)"), 172, 205, 160, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kCustomFitOpen, QStringLiteral("開く(O)..."), 7, 229, 50, 14, WS_TABSTOP},
      {C::Button, kCustomFitSave, QStringLiteral("保存(&V)..."), 61, 229, 50, 14, WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("続行(&U)"), 187, 229, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 242, 229, 50, 14, WS_TABSTOP},
      {C::Button, kCustomFitHelp, QStringLiteral("ヘルプ"), 297, 229, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kCurveFitCustomTemplate, std::move(t));
}

// The fallback is UTF-8 and is used only when the string table has no entry for the id.
QString LoadText(int32_t id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// The text in the system code page, cut on a whole character to fit a buffer.
void TextToBuffer(const QString& text, char* buffer) {
  const QByteArray bytes = pwcodepage::FromUnicode(kSystemCodePage, text);
  // The cut is found on the encoded bytes, not on the QString, because the buffer's limit is in
  // bytes and a cut between the two bytes of a kana would leave half a character.
  CopyCustomFitText(buffer, bytes.constData(), CustomFitTextCut(bytes.constData(), int32_t(bytes.size())));
}

QString BufferToText(const char* buffer) {
  // The length search stops at the buffer size, so a buffer filled to its end without a terminator
  // is not read past.
  const qsizetype length = qsizetype(strnlen(buffer, size_t(kCustomFitTextSize)));
  return pwcodepage::ToUnicode(kSystemCodePage, QByteArrayView(buffer, length)).left(kCustomFitTextSize);
}

// Expects bare carriage returns. Text that already holds pairs would gain an extra line feed,
// "a\r\nb" becoming "a\r\n\nb", so such text must first be folded back to single returns, as
// OnOpen does.
QString CrToCrLf(QString text) { return text.replace(u'\r', QStringLiteral("\r\n")); }

// A field holding a number in a range; shown with the digits of a single-precision value.
void DDX_Float(CDataExchange* dx, int id, float& value, double lo, double hi) {
  CDialog* dialog = dx->m_pDlgWnd;
  if (!dx->m_bSaveAndValidate) {
    dx->PrepareEditCtrl(id);
    // Six significant digits hide the error of widening a float: 0.1f is about 0.10000000149 as a
    // double but shows as 0.1.
    dialog->SetDlgItemText(id, QString::number(double(value), 'g', 6));
    return;
  }
  // Starts from the current value and parses into a separate double, so the range test sees the
  // number before it is rounded to a float and value is still at hand to restore the field.
  double entered = double(value);
  optpage::DDX_Text(dx, id, entered);
  if (entered < lo || entered > hi) {
    pwui::MessageBox(dialog->m_hWnd, QStringLiteral("%1 から %2 までの数値を入力してください。").arg(lo).arg(hi), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
    // Puts the last accepted value back in the field before the exchange is failed, so the
    // rejected number does not stay on screen.
    dialog->SetDlgItemText(id, QString::number(double(value), 'g', 6));
    dx->Fail();
  }
  value = float(entered);
}

}  // namespace

// Turns flag bits into list positions and check states. The positions must match the order in
// which OnInitDialog fills the lists: display 0 is all iterations and 1 the last one, derivative
// kind 0 is the estimate. CurveDefineControlsToOptions is the reverse and has to change together
// with this.
CurveDefineControls CurveDefineOptionsToControls(const CurveDefineOptions& o) {
  CurveDefineControls c;
  c.display = (o.flags & kDefineShowAllIterations) ? 0 : 1;
  c.derivatives = (o.flags & kDefineShowDerivatives) ? 1 : 0;
  c.derivativeKind = (o.flags & kDefineDerivativesByEstimate) ? 0 : 1;
  c.showParameters = (o.flags & kDefineShowParameters) ? 1 : 0;
  // Entry 0 of the list means no weighting, so columns are shifted by one: weightColumn 2 selects
  // entry 3. With the flag off the stored column is ignored.
  c.weighting = (o.flags & kDefineWeighting) ? int(o.weightColumn) + 1 : 0;
  // Options that hold no positive count get the default of 5, which also keeps the field inside
  // its range of 1 to 32767.
  c.maxIterations = o.maxIterations > 0 ? o.maxIterations : kDefaultIterations;
  // Raises anything at or below 0.1 to 0.1, so a stored 0.05 is shown as 0.1 while 0.25 is kept.
  c.minChiSquare = o.minChiSquare > double(kChiSquareFloor) ? float(o.minChiSquare) : kChiSquareFloor;
  return c;
}

// Updates the options in place: flag bits and fields with no control here keep the values they
// had, so the caller should pass options already filled with the stored settings.
void CurveDefineControlsToOptions(const CurveDefineControls& c, CurveDefineOptions* o) {
  // Sets or clears one bit and leaves the others alone; the cast is needed because the bit
  // operators widen to int.
  auto set = [o](uint16_t bit, bool on) { o->flags = uint16_t(on ? (o->flags | bit) : (o->flags & ~bit)); };
  set(kDefineShowAllIterations, c.display == 0);
  set(kDefineShowDerivatives, c.derivatives != 0);
  set(kDefineDerivativesByEstimate, c.derivativeKind == 0);
  set(kDefineShowParameters, c.showParameters != 0);
  set(kDefineWeighting, c.weighting > 0);
  // Undoes the shift made on loading: entry 3 gives column 2. Entry 0, or -1 for no selection,
  // gives column 0 with the flag cleared.
  o->weightColumn = c.weighting > 0 ? c.weighting - 1 : 0;
  o->maxIterations = int16_t(c.maxIterations);
  o->minChiSquare = double(c.minChiSquare);
}

CDlgCurveFittingCustom::CDlgCurveFittingCustom(int32_t chartType, PWDrawingWindow* drawingWnd, CDialog* parent,
                                               const std::vector<int16_t>& series, PWDataBridge* dataBridge)
    : CDialog(kCurveFitCustomTemplate, nullptr),
      m_pDrawingWnd(drawingWnd),
      m_pCanvas(drawingWnd ? drawingWnd->GetCanvas() : nullptr),
      m_nChartType(chartType),
      m_series(series),
      m_pDataBridge(dataBridge) {
  // Must happen before the window is built, since the base class holds only the template's id.
  RegisterTemplate();
  if (parent && parent->GetSafeWidget()) SetParentWidget(parent->GetSafeWidget());
  // Remembered now because another chart may become current while the dialog is open;
  // MakeChartCurrent returns to this one.
  if (m_pCanvas) m_nChartId = m_pCanvas->GetCurrentChartId();
}

CDlgCurveFittingCustom::~CDlgCurveFittingCustom() = default;

// Replaces four of the template's edits with multi-line ones under the same ids, copying geometry
// and font before the old widget is deleted. DoDataExchange finds them through TextEdit, so an id
// left out here would be skipped by the exchange.
void CDlgCurveFittingCustom::BuildWindow() {
  CDialog::BuildWindow();
  // The model's texts and the statistics take several lines.
  for (int id : {kCustomFitParameters, kCustomFitConstants, kCustomFitFormula, kCustomFitStatistics}) {
    QWidget* made = GetDlgItem(id);
    if (!made) continue;
    auto* edit = new QPlainTextEdit(made->parentWidget());
    edit->setGeometry(made->geometry());
    edit->setFont(made->font());
    edit->setTabChangesFocus(true);
    // Without wrapping, a line on screen is a real line of the text, and report columns are not
    // broken up.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    delete made;
    AddDlgItem(id, edit);
    // The formula's editor reports changes by a Qt signal, whereas the variable's single-line edit
    // arrives as EN_CHANGE in OnCommand. Both end in OnModelTextChange. With the editor as context
    // object, the connection ends when the editor is destroyed.
    if (id == kCustomFitFormula)
      QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { OnModelTextChange(); });
  }
}

// Null when the id has no item or the item is not a multi-line editor, so callers must check.
QPlainTextEdit* CDlgCurveFittingCustom::TextEdit(int id) const { return qobject_cast<QPlainTextEdit*>(GetDlgItem(id)); }

// Succeeds only with a canvas, a positive chart id, an installed service and an answer of 0 from
// it. Callers skip the fit when this fails, so that they do not work on a different chart.
bool CDlgCurveFittingCustom::MakeChartCurrent() {
  if (!m_pCanvas || m_nChartId <= 0) return false;
  const ChartRequestServices& s = GetChartRequestServices();
  return s.setCurrentChartOfCanvas && s.setCurrentChartOfCanvas(GetCanvasDocRecord(m_pCanvas), m_nChartId) == 0;
}

// Moves everything between the controls and the members, in the direction dx gives. Callers that
// change a member must follow with UpdateData(FALSE), and callers that need typed text must first
// call UpdateData(TRUE), which can fail on the numeric checks.
void CDlgCurveFittingCustom::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kCustomFitVariable, m_strIndependent);
  // The edits break lines with a line feed; the texts keep the pairs the fit's texts use.
  const std::pair<int, QString*> texts[] = {{kCustomFitParameters, &m_strParameters},
                                            {kCustomFitConstants, &m_strConstants},
                                            {kCustomFitFormula, &m_strFormula},
                                            {kCustomFitStatistics, &m_strStatistics}};
  for (const auto& [id, text] : texts) {
    QPlainTextEdit* edit = TextEdit(id);
    if (!edit) continue;
    if (dx->m_bSaveAndValidate) {
      *text = edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    } else {
      QString shown = *text;
      // Pairs are folded before lone returns: "a\r\nb\rc" becomes "a\nb\nc". The other order would
      // turn each pair into two line breaks.
      shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
      // Setting the text again would reset the cursor and the undo history and fire textChanged,
      // so an unchanged editor is left alone.
      if (edit->toPlainText() != shown) edit->setPlainText(shown);
    }
  }
  DDX_Text(dx, kCustomFitIterations, m_controls.maxIterations);
  DDV_MinMaxInt(dx, m_controls.maxIterations, kIterationsMin, kIterationsMax);
  DDX_Float(dx, kCustomFitChiSquare, m_controls.minChiSquare, kChiSquareMin, kChiSquareMax);
  optpage::DDX_CBIndex(dx, kCustomFitWeighting, m_controls.weighting);
  optpage::DDX_CBIndex(dx, kCustomFitDisplay, m_controls.display);
  DDX_Check(dx, kCustomFitDerivatives, m_controls.derivatives);
  optpage::DDX_CBIndex(dx, kCustomFitDerivativeKind, m_controls.derivativeKind);
  DDX_Check(dx, kCustomFitShowParameters, m_controls.showParameters);
}

// Packs the current texts for a canvas call. The members must be up to date first, and the report
// buffer is not filled from m_strStatistics, which matters to callers that run TakeTexts
// afterwards.
std::unique_ptr<CustomFitEditData> CDlgCurveFittingCustom::MakeBlock() {
  auto data = std::make_unique<CustomFitEditData>();
  data->chartId = m_nChartId;
  // The block names a single series, the first of those given, or 0 when there is none.
  data->series = m_series.empty() ? 0 : m_series[0];
  // Points at the dialog's own options rather than a copy, so whatever the canvas writes through
  // it lands in m_options. The block must therefore not outlive the dialog.
  data->header = reinterpret_cast<uint8_t*>(&m_options);
  TextToBuffer(m_strIndependent, data->variable);
  TextToBuffer(m_strConstants, data->constants);
  TextToBuffer(m_strParameters, data->parameters);
  TextToBuffer(m_strFormula, data->model);
  return data;
}

// Overwrites all five texts, the statistics included. A caller that wants to keep one must save it
// beforehand, as OnResetParameters does.
void CDlgCurveFittingCustom::TakeTexts(const CustomFitEditData& data) {
  m_strIndependent = BufferToText(data.variable);
  m_strConstants = BufferToText(data.constants);
  m_strParameters = BufferToText(data.parameters);
  m_strFormula = BufferToText(data.model);
  m_strStatistics = BufferToText(data.report);
}

void CDlgCurveFittingCustom::LoadOptionsIntoControls() { m_controls = CurveDefineOptionsToControls(m_options); }

BOOL CDlgCurveFittingCustom::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  m_spinIterations.Attach(this, kCustomFitIterationsSpin);
  m_spinIterations.SetBuddy(kCustomFitIterations);
  m_spinIterations.SetRange32(kIterationsMin, kIterationsMax);
  m_spinChiSquare.Attach(this, kCustomFitChiSquareSpin);
  m_spinChiSquare.SetBuddy(kCustomFitChiSquare);
  // The spin's own position is not used as the chi-square value; OnNotify works out each step from
  // the field. The range just gives the arrows room to move.
  m_spinChiSquare.SetRange32(0, 9999);
  CComboBox display, kind, weighting;
  display.Attach(this, kCustomFitDisplay);
  // The order of the entries is part of the data: their positions are what
  // CurveDefineOptionsToControls and its reverse read and write.
  display.AddString(QStringLiteral("すべて"));
  display.AddString(QStringLiteral("最後"));
  kind.Attach(this, kCustomFitDerivativeKind);
  kind.AddString(QStringLiteral("推定値"));
  kind.AddString(QStringLiteral("パラメータ"));
  kind.AddString(QString());
  // 2.
  EnableDlgItem(kCustomFitDerivativeKind, m_controls.derivatives != 0);
  // 3.
  weighting.Attach(this, kCustomFitWeighting);
  weighting.AddString(QStringLiteral("なし"));
  // Column names are available only when the data bridge is backed by a grid. With any other
  // bridge, or none, the list offers just the entry for no weighting.
  auto* bridge = dynamic_cast<PWWinDataBridge*>(m_pDataBridge);
  auto* data = bridge ? dynamic_cast<PWGridCtlDataGrid*>(bridge->GetGrid()) : nullptr;
  if (PWGridCtl* grid = data ? data->GetGridCtl() : nullptr) {
    SIZE used{};
    grid->GetDataExtent(&used, TRUE, -1);
    // Entry n names data column n - 1, whose title is the grid's column n.
    for (int column = 1; column <= int(used.cx); ++column) {
      std::u16string title;
      grid->GetColumnTitle(column, &title);
      weighting.AddString(QString::fromStdU16String(title));
    }
  }
  // 4.
  if (m_pCanvas && MakeChartCurrent()) {
    std::unique_ptr<CustomFitEditData> data = MakeBlock();
    // The block's header is m_options, so the controls are loaded from it only after this call, to
    // pick up any settings it wrote there.
    m_pCanvas->ComputeCustomFit(data.get(), 1);
    LoadOptionsIntoControls();
    m_pCanvas->LoadCustomFitTexts(data.get());
    TakeTexts(*data);
    m_strStatistics = CrToCrLf(m_strStatistics);
  } else {
    // Without a usable chart the controls still get consistent values from m_options, and the
    // texts are left as they were.
    LoadOptionsIntoControls();
  }
  UpdateData(FALSE);
  // Repeated because the options loaded above may have changed the derivatives check since the
  // list was first enabled or disabled.
  EnableDlgItem(kCustomFitDerivativeKind, m_controls.derivatives != 0);
  // 5.
  if (m_pCanvas && !m_series.empty()) m_pCanvas->ClearCustomFitFlag(m_series[0]);
  // 6.
  EnableDlgItem(kCustomFitReset, FALSE);
  // Set after UpdateData, whose filling of the formula can itself fire OnModelTextChange, so this
  // line has the last word on the button's first state.
  EnableDlgItem(kCustomFitEstimate, !m_strFormula.isEmpty());
  return TRUE;
}

// Runs the fit on what is typed and answers whether it succeeded; OnOK relies on the answer to
// decide whether to close. Each early return leaves the controls as the user typed them.
bool CDlgCurveFittingCustom::OnEstimate() {
  // 1.
  if (!UpdateData(TRUE)) return false;
  if (m_strIndependent.isEmpty() || m_strFormula.isEmpty()) return false;
  // 2.
  if (!m_pCanvas || m_series.empty() || !MakeChartCurrent()) return false;
  // Reads the series' stored settings before the controls are laid over them. In the other order
  // this call would overwrite the user's choices; without it, settings that have no control would
  // not be refreshed.
  if (!m_pCanvas->GetCustomFitSettings(m_series[0], &m_options)) return false;
  // 3.
  CurveDefineControlsToOptions(m_controls, &m_options);
  // 4.
  std::unique_ptr<CustomFitEditData> data = MakeBlock();
  const bool done = m_pCanvas->EstimateCustomFit(data.get());
  TakeTexts(*data);
  // 5.
  if (!done) return false;
  m_strStatistics = CrToCrLf(m_strStatistics);
  // The estimate worked on m_options through the block, so the controls are reloaded from it
  // before they are shown.
  LoadOptionsIntoControls();
  UpdateData(FALSE);
  // Resetting the parameters becomes available only once an estimate has succeeded; OnInitDialog
  // starts with the button disabled.
  EnableDlgItem(kCustomFitReset, TRUE);
  return true;
}

void CDlgCurveFittingCustom::OnResetParameters() {
  if (!UpdateData(TRUE) || !m_pCanvas) return;
  // MakeBlock does not fill the report, so TakeTexts would replace the statistics with whatever
  // the block holds. This copy is put back before the controls are refilled.
  const QString statistics = m_strStatistics;
  std::unique_ptr<CustomFitEditData> data = MakeBlock();
  const int16_t status = m_pCanvas->ReinitialiseParameterText(data.get());
  TakeTexts(*data);
  m_strParameters = CrToCrLf(m_strParameters);
  // Here 0 is success, unlike the bool answers of the estimate and file calls. On any other status
  // the controls keep their text, and the next UpdateData(TRUE) reads the members from them again.
  if (status == 0) {
    m_strStatistics = statistics;
    UpdateData(FALSE);
  }
}

// The framework string carries a placeholder for the path; the flag picks the wording for saving
// or opening.
void CDlgCurveFittingCustom::ShowFileError(const QString& path, bool saving) {
  const QString text = AfxFrameworkString(saving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC).arg(path);
  pwui::MessageBox(m_hWnd, text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

void CDlgCurveFittingCustom::OnOpen() {
  // 1.
  CFileDialog dialog(TRUE, QStringLiteral("wcf"), QString(), kFileFlags,
                     ParseFilterString(LoadText(kStrFileFilter, "曲線のあてはめファイル(*.wcf)|*.wcf||")));
  dialog.m_title = LoadText(kStrOpenTitle, "曲線のあてはめファイルの読み込み");
  if (dialog.DoModal() == IDOK) {
    // 2.
    m_strIndependent.clear();
    m_strConstants.clear();
    m_strParameters.clear();
    m_strFormula.clear();
    m_strStatistics.clear();
    // A new block, not MakeBlock, since the texts on screen must not be mixed with those of the
    // file.
    auto data = std::make_unique<CustomFitEditData>();
    const QString path = dialog.GetPathName();
    // The file name is passed as UTF-8, unlike the texts, which use the code page. The named array
    // keeps the pointer from constData valid during the call.
    const QByteArray name = path.toUtf8();
    // Without a canvas the file is not read and the user gets the same message as for a failed
    // read.
    const bool read = m_pCanvas && m_pCanvas->ReadOrWriteCurveFitFile(this, true, name.constData(),
                                                                       &m_options, data->variable, data->constants,
                                                                       data->parameters, data->model, data->report);
    TakeTexts(*data);
    // Folding pairs to single returns first lets reports with either line ending come out right:
    // "a\r\nb" and "a\rb" both end as "a\r\nb".
    m_strStatistics.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    m_strStatistics = CrToCrLf(m_strStatistics);
    if (read)
      UpdateData(FALSE);
    else
      ShowFileError(path, false);
  }
  // 3.
  EnableDlgItem(kCustomFitEstimate, !m_strFormula.isEmpty());
}

void CDlgCurveFittingCustom::OnSave() {
  CFileDialog dialog(FALSE, QStringLiteral("wcf"), QString(), kFileFlags,
                     ParseFilterString(LoadText(kStrFileFilter, "曲線のあてはめファイル(*.wcf)|*.wcf||")));
  dialog.m_title = LoadText(kStrSaveTitle, "曲線の当てはめファイルの保存");
  if (dialog.DoModal() != IDOK) return;
  // Read only after a file was chosen. If a number is out of range the save stops here and no file
  // is written.
  if (!UpdateData(TRUE)) return;
  // Filled by hand because the file also takes the statistics, which MakeBlock leaves out, and the
  // options go to the call as a separate argument.
  auto data = std::make_unique<CustomFitEditData>();
  TextToBuffer(m_strIndependent, data->variable);
  TextToBuffer(m_strConstants, data->constants);
  TextToBuffer(m_strParameters, data->parameters);
  TextToBuffer(m_strFormula, data->model);
  TextToBuffer(m_strStatistics, data->report);
  const QString path = dialog.GetPathName();
  const QByteArray name = path.toUtf8();
  if (!m_pCanvas || !m_pCanvas->ReadOrWriteCurveFitFile(this, false, name.constData(), &m_options, data->variable,
                                                        data->constants, data->parameters, data->model, data->report))
    ShowFileError(path, true);
}

// The check box has to be read into m_controls before the list can follow it; if the exchange
// fails, the list stays as it is.
void CDlgCurveFittingCustom::OnDerivatives() {
  if (!UpdateData(TRUE)) return;
  EnableDlgItem(kCustomFitDerivativeKind, m_controls.derivatives != 0);
}

// Reads the two controls directly instead of through UpdateData, which would check the numeric
// fields and could raise a message on each keystroke. The estimate needs both a formula and a
// variable name.
void CDlgCurveFittingCustom::OnModelTextChange() {
  const QPlainTextEdit* formula = TextEdit(kCustomFitFormula);
  const bool ready = formula && !formula->toPlainText().isEmpty() && !GetDlgItemText(kCustomFitVariable).isEmpty();
  EnableDlgItem(kCustomFitEstimate, ready);
}

void CDlgCurveFittingCustom::OnOK() {
  if (!UpdateData(TRUE)) return;
  // OnEstimate refuses an empty variable or formula silently, so the check is made here first to
  // tell the user why the dialog stays open.
  if (m_strFormula.isEmpty() || m_strIndependent.isEmpty()) {
    pwui::MessageBox(m_hWnd, LoadText(kStrMissingModel, "独立変数名を入力しなかったか、または計算式を入力しませんでした。"),
                     QString(), MB_OK);
    return;
  }
  // A failed estimate keeps the dialog open with the typed texts still in the controls.
  if (OnEstimate()) EndDialog(IDOK);
}

// The ids listed here are consumed whatever the notification code, but act only on a click or, for
// the variable, on a change. OK and Cancel go on to the base class.
BOOL CDlgCurveFittingCustom::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kCustomFitHelp:
      if (code == BN_CLICKED) OpenUserGuide(int(kCurveFitCustomTemplate));
      return TRUE;
    case kCustomFitOpen:
      if (code == BN_CLICKED) OnOpen();
      return TRUE;
    case kCustomFitSave:
      if (code == BN_CLICKED) OnSave();
      return TRUE;
    case kCustomFitEstimate:
      if (code == BN_CLICKED) OnEstimate();
      return TRUE;
    case kCustomFitReset:
      if (code == BN_CLICKED) OnResetParameters();
      return TRUE;
    case kCustomFitDerivatives:
      if (code == BN_CLICKED) OnDerivatives();
      return TRUE;
    case kCustomFitVariable:
      if (code == EN_CHANGE) OnModelTextChange();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Handles the chi-square arrows, which step by 0.1. The typed number is read first, so a step
// starts from what is in the field; if it is not valid, no step is made.
BOOL CDlgCurveFittingCustom::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && int(wParam) == kCustomFitChiSquareSpin && header->code == UDN_DELTAPOS) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (UpdateData(TRUE)) {
      float& value = m_controls.minChiSquare;
      if (change->iDelta > 0) {
        // A positive delta raises the value, so 5 becomes 5.1; at 99999 the arrow has no effect.
        if (value < kChiSquareCeiling) value += kChiSquareStep;
      } else if (value > kChiSquareFloor) {
        // Steps of a single-precision tenth do not add up exactly: the floor holds.
        value = std::max(value - kChiSquareStep, kChiSquareFloor);
      }
      UpdateData(FALSE);
    }
    // For UDN_DELTAPOS a result of 0 lets the spin control move its own position as usual.
    if (result) *result = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}
