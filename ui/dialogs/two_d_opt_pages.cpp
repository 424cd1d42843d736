/*
 * Registers the templates and runs the bubble, contour and grid pages of the 2D options sheet.
 * OnInitDialog shows the loaded members and stores them as baselines. Each notification that
 * matters then leads to OnValueChanged, which reads the controls, compares every value with its
 * baseline, records the differences in m_dwDirty and sets the modified flag. Sliders and up-downs
 * put their value into the members and the edit first, so that this reading finds it. OnApply
 * passes the page to the matching method of C2DOptSheet.
 */
#include "ui/dialogs/two_d_opt_pages.h"

#include <cmath>
#include <initializer_list>

#include <QComboBox>

#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2DOptBubble)
IMPLEMENT_OPTIONS_PAGE(C2DOptContourGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptContourAppearance)
IMPLEMENT_OPTIONS_PAGE(C2DOptGridGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptGridVector)

namespace {

using C = DialogItemClass;
constexpr int kPageWidth = 205;
constexpr int kPageHeight = 146;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;
// The up-downs that leave their field to the page's handler.
constexpr DWORD kSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;

QString T(const char* text) { return QString::fromUtf8(text); }

// Gives each page registered here the same size of 205 by 146 dialog units, so the item
// coordinates below have to stay within it.
void Register(UINT id, const char* caption, std::vector<DialogItem> items) {
  DialogTemplate t;
  t.cx = kPageWidth;
  t.cy = kPageHeight;
  t.caption = T(caption);
  t.items = std::move(items);
  RegisterDialogTemplate(id, std::move(t));
}

// Fills a combo box once. It leaves a list that already has entries alone, so a second call cannot
// double them, and it does nothing when the id is not a combo box.
void FillList(CDialog* page, int id, std::initializer_list<const char*> items) {
  auto* combo = qobject_cast<QComboBox*>(page->GetDlgItem(id));
  if (!combo || combo->count()) return;
  for (const char* item : items) combo->addItem(T(item));
}

// Tells whether a command is a change of one of the given controls. The code is tested together
// with the kind of control because codes overlap between kinds: 1 is CBN_SELCHANGE for a list but
// BN_PAINT for a button.
bool IsValueCommand(WPARAM wParam, std::initializer_list<int> buttons, std::initializer_list<int> lists,
                    std::initializer_list<int> edits) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  auto in = [id](std::initializer_list<int> ids) {
    for (int i : ids)
      if (i == id) return true;
    return false;
  };
  return (code == BN_CLICKED && in(buttons)) || (code == CBN_SELCHANGE && in(lists)) ||
         (code == EN_CHANGE && in(edits));
}

// The data-only box checked now and not before, over an opaque background: the transparent box
// is checked on the screen only; its value follows at the next reading of the controls.
void DataOnlyRule(CDialog* page, int dataOnly, int dataOnlyBase, int transparent, int transparentId) {
  // The baseline is part of the test so that a page opened with data-only already on leaves the
  // transparent box as the user has it.
  if (dataOnly && !dataOnlyBase && !transparent) page->CheckDlgButton(transparentId, TRUE);
}

}  // namespace

// The static is initialised by the lambda once per run, so repeated calls from the page
// constructors register nothing twice.
void RegisterTwoDOptionsTemplates() {
  static const bool registered = [] {
    // The swap control is a plain push button without a checked state, so the page itself holds
    // the value in m_bSwapAxes and shows it through the two direction texts.
    Register(kBubblePageId, "全般",
             {
                 {C::Button, C2DOptBubble::kIdSwapAxes, T("軸の入れ替え(&S)"), 10, 10, 80, 14, WS_TABSTOP},
                 {C::Button, -1, T(" 方向 "), 10, 32, 185, 46, BS_GROUPBOX},
                 {C::Static, -1, T("値軸 :"), 20, 46, 56, 8, SS_LEFT},
                 {C::Static, C2DOptBubble::kIdValueDirection, T("縦"), 80, 46, 60, 8, SS_LEFT},
                 {C::Static, -1, T("カテゴリ軸 :"), 20, 60, 56, 8, SS_LEFT},
                 {C::Static, C2DOptBubble::kIdCategoryDirection, T("横"), 80, 60, 60, 8, SS_LEFT},
                 {C::Button, C2DOptBubble::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 10, 88, 185,
                  10, kCheck},
             });
    using G = C2DOptContourGeneral;
    Register(kContourGeneralPageId, "全般",
             {
                 {C::Button, G::kIdSquareGrid, T("正方形のグリッド(&U)"), 10, 10, 185, 10, kCheck},
                 {C::Button, G::kIdTransparent, T("グラフの背景を透明にする(&B)"), 10, 24, 185, 10, kCheck},
                 {C::Button, kIdDataOnly, T("データのみを表示(&O)"), 10, 38, 185, 10, kCheck},
                 {C::Button, G::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 10, 52, 185, 10, kCheck},
                 {C::Button, G::kIdElementGroup, T(" 要素 "), 10, 68, 185, 44, BS_GROUPBOX},
                 {C::Button, G::kIdTriangles, T("値を結ぶ三角形(&D)"), 20, 82, 170, 10, kCheck},
                 {C::Button, G::kIdShowSymbols, T("記号の表示(&S)"), 20, 96, 170, 10, kCheck},
             });
    using A = C2DOptContourAppearance;
    Register(kContourAppearancePageId, "外観",
             {
                 {C::Button, A::kIdLabels, T("等高線のラベル(&L)"), 10, 8, 185, 10, kCheck},
                 {C::Static, A::kIdRotationText, T("ラベルの回転(&O):"), 20, 24, 70, 8, SS_LEFT},
                 {C::ComboBox, A::kIdRotation, QString(), 92, 22, 60, 12, kList},
                 {C::Static, A::kIdSpacingText, T("間隔(&S):"), 20, 42, 70, 8, SS_LEFT},
                 {C::Edit, A::kIdSpacing, QString(), 92, 40, 40, 12, WS_TABSTOP},
                 {C::UpDown, A::kIdSpacingSpin, QString(), 132, 40, 10, 12, kSpin},
                 {C::Button, A::kIdDepressionTicks, T("凹部の目盛(&D)"), 10, 64, 185, 10, kCheck},
                 {C::Static, A::kIdTickLengthText, T("長さ(&T):"), 20, 80, 70, 8, SS_LEFT},
                 {C::Edit, A::kIdTickLength, QString(), 92, 78, 40, 12, WS_TABSTOP},
                 {C::UpDown, A::kIdTickLengthSpin, QString(), 132, 78, 10, 12, kSpin},
                 {C::Static, A::kIdTickIntervalText, T("間隔(&K):"), 20, 98, 70, 8, SS_LEFT},
                 {C::Edit, A::kIdTickInterval, QString(), 92, 96, 40, 12, WS_TABSTOP},
                 {C::UpDown, A::kIdTickIntervalSpin, QString(), 132, 96, 10, 12, kSpin},
             });
    using GG = C2DOptGridGeneral;
    Register(kGridGeneralPageId, "全般",
             {
                 {C::Button, GG::kIdTransparent, T("グラフの背景を透明にする(&B)"), 10, 10, 185, 10, kCheck},
                 {C::Button, GG::kIdSquareGrid, T("正方形のグリッド(&S)"), 10, 24, 185, 10, kCheck},
                 {C::Button, kIdDataOnly, T("データのみを表示(&O)"), 10, 38, 185, 10, kCheck},
             });
    using V = C2DOptGridVector;
    // Unlike the contour spins, this up-down has UDS_SETBUDDYINT and writes its edit itself. The
    // first radio carries WS_GROUP, which starts the group DDX_Radio counts in: 0 is clockwise and
    // 1 counterclockwise.
    Register(kGridVectorPageId, "ベクトル",
             {
                 {C::Static, -1, T("長さ(&L): グリッドの"), 10, 12, 72, 8, SS_LEFT},
                 {C::Edit, V::kIdLength, QString(), 84, 10, 30, 12, ES_NUMBER | WS_TABSTOP},
                 {C::UpDown, V::kIdLengthSpin, QString(), 114, 10, 10, 12,
                  UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
                 {C::Static, -1, T("%"), 127, 12, 10, 8, SS_LEFT},
                 {C::Static, 1962, T("回転の中心(&P):"), 10, 32, 72, 8, SS_LEFT},
                 {C::ComboBox, V::kIdPivot, QString(), 84, 30, 60, 12, kList},
                 {C::Static, 1964, T("回転(&R)"), 10, 54, 40, 8, SS_LEFT},
                 {C::Slider, V::kIdSlider, QString(), 50, 50, 145, 16, TBS_AUTOTICKS | WS_TABSTOP},
                 {C::Static, 1969, T("-360"), 50, 68, 24, 8, SS_LEFT},
                 {C::Static, 1970, T("360"), 171, 68, 24, 8, SS_RIGHT},
                 {C::Static, 1966, T("度(&D):"), 10, 86, 40, 8, SS_LEFT},
                 {C::Edit, V::kIdAngle, QString(), 50, 84, 40, 12, WS_TABSTOP},
                 {C::Static, 1971, T("角度の増加 :"), 10, 106, 80, 8, SS_LEFT},
                 {C::Button, V::kIdClockwise, T("時計回り(&C)"), 20, 120, 80, 10,
                  BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                 {C::Button, V::kIdCounterClockwise, T("反時計回り(&O)"), 105, 120, 90, 10, BS_AUTORADIOBUTTON},
             });
    return true;
  }();
  (void)registered;
}

// ---- bubble

C2DOptBubble::C2DOptBubble() : COptionsPageBase(kBubblePageId) { RegisterTwoDOptionsTemplates(); }

// Only the check box is exchanged. m_bSwapAxes has no control to be read from, so UpdateData
// leaves it alone and OnSwapAxes is what changes it after loading.
void C2DOptBubble::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
}

void C2DOptBubble::TakeBaselines() {
  swapAxesBase_ = m_bSwapAxes;
  excludeOutsideBase_ = m_bExcludeOutside;
}

BOOL C2DOptBubble::OnInitDialog() {
  CDialog::OnInitDialog();
  // The baselines must be taken before the toggle below, or the inverted swap value would be
  // stored as the loaded one.
  TakeBaselines();
  m_dwDirty = 0;
  // The swap handler toggles back to the loaded value and writes both direction texts.
  m_bSwapAxes = !m_bSwapAxes;
  OnSwapAxes();
  return TRUE;
}

void C2DOptBubble::OnSwapAxes() {
  // The template's texts, taken once for the whole run.
  static QString categoryText, valueText;
  m_bSwapAxes = !m_bSwapAxes;
  // The texts must be read before the first SetDlgItemText replaces them. Being static, they also
  // serve pages opened later. Without a swap each field shows its own template text; with it, the
  // value field shows the category text and the other way round.
  if (categoryText.isEmpty()) {
    categoryText = GetDlgItemText(kIdCategoryDirection);
    valueText = GetDlgItemText(kIdValueDirection);
  }
  SetDlgItemText(kIdCategoryDirection, m_bSwapAxes ? valueText : categoryText);
  SetDlgItemText(kIdValueDirection, m_bSwapAxes ? categoryText : valueText);
  OnValueChanged();
}

void C2DOptBubble::OnValueChanged() {
  UpdateData(TRUE);
  // Two presses of the button bring m_bSwapAxes back to its baseline, so the comparison is false
  // again.
  MarkDirty(0x1, m_bSwapAxes != swapAxesBase_);
  MarkDirty(0x2, m_bExcludeOutside != excludeOutsideBase_);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptBubble::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kIdSwapAxes && HIWORD(wParam) == BN_CLICKED) {
    OnSwapAxes();
    return TRUE;
  }
  if (IsValueCommand(wParam, {kIdExcludeOutside}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptBubble::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyBubble(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- contour general

C2DOptContourGeneral::C2DOptContourGeneral() : COptionsPageBase(kContourGeneralPageId) {
  RegisterTwoDOptionsTemplates();
}

void C2DOptContourGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdSquareGrid, m_bSquareGrid);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdTriangles, m_bTriangles);
  DDX_Check(dx, kIdShowSymbols, m_bShowSymbols);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
}

void C2DOptContourGeneral::TakeBaselines() {
  // OnValueChanged builds its array in this same order, and base_[5] is also used there as the
  // data-only baseline.
  const int values[6] = {m_bSquareGrid, m_bTransparent, m_bExcludeOutside, m_bTriangles, m_bShowSymbols, m_bDataOnly};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptContourGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  // Hidden in the template; the family decides.
  for (int id : {kIdExcludeOutside, kIdTriangles, kIdShowSymbols, kIdElementGroup}) ShowItem(id, false);
  // Family 14 gets the element boxes only when m_bShowElementOptions is set as well; family 15
  // gets just the box for data outside the grid. Boxes left hidden still take part in the exchange
  // and hand back the values they were loaded with.
  if (m_nFamily == 14 && m_bShowElementOptions)
    for (int id : {kIdExcludeOutside, kIdElementGroup, kIdTriangles, kIdShowSymbols, kIdDataOnly}) ShowItem(id, true);
  else if (m_nFamily == 15)
    ShowItem(kIdExcludeOutside, true);
  return TRUE;
}

void C2DOptContourGeneral::OnValueChanged() {
  UpdateData(TRUE);
  const int values[6] = {m_bSquareGrid, m_bTransparent, m_bExcludeOutside, m_bTriangles, m_bShowSymbols, m_bDataOnly};
  // The bits run parallel to values and base_. Data-only has 0x100 rather than the next bit in
  // line, the same bit C2DOptGridGeneral uses for it.
  const uint32_t bits[6] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x100};
  for (int i = 0; i < 6; ++i) MarkDirty(bits[i], values[i] != base_[i]);
  // Runs after the comparisons, since it only changes the box on the screen and not
  // m_bTransparent.
  DataOnlyRule(this, m_bDataOnly, base_[5], m_bTransparent, kIdTransparent);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptContourGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdSquareGrid, kIdTransparent, kIdExcludeOutside, kIdTriangles, kIdShowSymbols, kIdDataOnly},
                     {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptContourGeneral::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyContourGeneral(*this); });
}

// ---- contour appearance

C2DOptContourAppearance::C2DOptContourAppearance() : COptionsPageBase(kContourAppearancePageId) {
  RegisterTwoDOptionsTemplates();
}

// The tick length is limited to 0 to kMaxTickLength and the interval must be finite. The label
// spacing only has to be a number here.
void C2DOptContourAppearance::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdLabels, m_bContourLabels);
  optpage::DDX_CBIndex(dx, kIdRotation, m_nLabelRotation);
  DDX_Text(dx, kIdSpacing, m_nLabelSpacing);
  DDX_Check(dx, kIdDepressionTicks, m_bDepressionTicks);
  DDX_Text(dx, kIdTickLength, m_nTickLength);
  DDV_MinMaxInt(dx, m_nTickLength, 0, kMaxTickLength);
  // The interval is read into a local, and the member is assigned after the finite test; in MFC,
  // Fail leaves by an exception, so a refused entry does not reach m_dTickInterval. A NaN there
  // would differ from every baseline, even from itself.
  double interval = m_dTickInterval;
  optpage::DDX_Text(dx, kIdTickInterval, interval);
  // "nan" and "inf" read as numbers: no interval.
  if (dx->m_bSaveAndValidate && !std::isfinite(interval)) {
    pwui::MessageBox(m_hWnd, QStringLiteral("数値を入力してください。"), QString(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
  m_dTickInterval = interval;
}

void C2DOptContourAppearance::TakeBaselines() {
  labelsBase_ = m_bContourLabels;
  rotationBase_ = m_nLabelRotation;
  spacingBase_ = m_nLabelSpacing;
  depressionBase_ = m_bDepressionTicks;
  tickLengthBase_ = m_nTickLength;
  tickIntervalBase_ = m_dTickInterval;
}

BOOL C2DOptContourAppearance::OnInitDialog() {
  // The entries must exist before the exchange in CDialog::OnInitDialog selects one by index. The
  // index is the value of m_nLabelRotation: 0 to 3 for the four angles, 4 for the last entry.
  FillList(this, kIdRotation, {"0", "90", "180", "270", "接する"});
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  for (int spin : {kIdSpacingSpin, kIdTickLengthSpin, kIdTickIntervalSpin}) KeepDefaultSpinRange(spin);
  // Called here for the enabling it does: the controls under the two check boxes must match the
  // loaded state from the start.
  OnValueChanged();
  return TRUE;
}

void C2DOptContourAppearance::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bDepressionTicks != depressionBase_);
  MarkDirty(0x2, m_bContourLabels != labelsBase_);
  MarkDirty(0x4, m_nLabelRotation != rotationBase_);
  MarkDirty(0x8, m_dTickInterval != tickIntervalBase_);
  MarkDirty(0x10, m_nLabelSpacing != spacingBase_);
  MarkDirty(0x20, m_nTickLength != tickLengthBase_);
  // The rotation and spacing controls depend on the labels box, and the length and interval
  // controls on the depression box. Captions and spins are listed with their fields so that a
  // whole row changes together.
  for (int id : {kIdRotationText, kIdRotation, kIdSpacingText, kIdSpacing, kIdSpacingSpin})
    EnableDlgItem(id, m_bContourLabels != 0);
  for (int id : {kIdTickLengthText, kIdTickLength, kIdTickLengthSpin, kIdTickInterval, kIdTickIntervalText,
                 kIdTickIntervalSpin})
    EnableDlgItem(id, m_bDepressionTicks != 0);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptContourAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdLabels, kIdDepressionTicks}, {kIdRotation}, {kIdSpacing, kIdTickLength, kIdTickInterval})) {
    // A text on its way to a number is not refused at every key: leaving the page or applying it
    // tells it once.
    bool spacing = false, length = false, interval = false;
    GetDlgItemText(kIdSpacing).trimmed().toInt(&spacing);
    const int tick = GetDlgItemText(kIdTickLength).trimmed().toInt(&length);
    const double every = GetDlgItemText(kIdTickInterval).trimmed().toDouble(&interval);
    // All three fields are tested whichever one changed, because OnValueChanged reads them
    // together. An emptied length field fails toInt and "-1" fails the range, so both only mark
    // the page modified and leave the members at their last accepted values. A click or a list
    // choice skips this test and goes straight to the full reading.
    if (HIWORD(wParam) == EN_CHANGE &&
        (!spacing || !length || tick < 0 || tick > kMaxTickLength || !interval || !std::isfinite(every))) {
      SetModified(TRUE);
      return TRUE;
    }
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Handles the up-downs whose style does not let them write their field. UDN_DELTAPOS arrives
// before the position changes and carries the requested step in iDelta; the code is checked before
// that field is read, because other notifications have other structures. A result of 0 lets the
// control go on with its move.
BOOL C2DOptContourAppearance::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  const int id = int(wParam);
  if (!n || n->hdr.code != UDN_DELTAPOS ||
      (id != kIdSpacingSpin && id != kIdTickLengthSpin && id != kIdTickIntervalSpin))
    return COptionsPageBase::OnNotify(wParam, lParam, result);
  // The step starts from the member, not from the text. If the spacing was last accepted as 5 and
  // the field has since been emptied, the step is counted from 5 and the write below replaces the
  // empty text.
  if (id == kIdSpacingSpin) m_nLabelSpacing = int(SpinStep(m_nLabelSpacing, n->iDelta, 1, 0));
  else if (id == kIdTickLengthSpin) m_nTickLength = int(SpinStep(m_nTickLength, n->iDelta, 1, 0));
  else m_dTickInterval = SpinStep(m_dTickInterval, n->iDelta, kTickIntervalStep, 0);
  // Writes the new number before OnValueChanged reads the controls, which would otherwise bring
  // back the old one.
  UpdateData(FALSE);
  OnValueChanged();
  *result = 0;
  return TRUE;
}

BOOL C2DOptContourAppearance::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyContourAppearance(*this); });
}

// ---- grid general

C2DOptGridGeneral::C2DOptGridGeneral() : COptionsPageBase(kGridGeneralPageId) { RegisterTwoDOptionsTemplates(); }

void C2DOptGridGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
  DDX_Check(dx, kIdSquareGrid, m_bSquareGrid);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
}

void C2DOptGridGeneral::TakeBaselines() {
  // Slots 0 to 2 are transparent, square grid and data-only, the order OnValueChanged relies on.
  base_[0] = m_bTransparent;
  base_[1] = m_bSquareGrid;
  base_[2] = m_bDataOnly;
}

BOOL C2DOptGridGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  SetModified(FALSE);
  return TRUE;
}

void C2DOptGridGeneral::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bTransparent != base_[0]);
  MarkDirty(0x2, m_bSquareGrid != base_[1]);
  MarkDirty(0x100, m_bDataOnly != base_[2]);
  // Passes the loaded data-only state, so the transparent box is ticked only when data-only was
  // off at the baseline and is on now.
  DataOnlyRule(this, m_bDataOnly, base_[2], m_bTransparent, kIdTransparent);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptGridGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdTransparent, kIdSquareGrid, kIdDataOnly}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptGridGeneral::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyGridGeneral(*this); });
  // Bits that remain after the sheet has handled the page keep it marked as modified.
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- grid vector

C2DOptGridVector::C2DOptGridVector() : COptionsPageBase(kGridVectorPageId) { RegisterTwoDOptionsTemplates(); }

// Length is limited to 0 to 100 and the angle to -360 to 360, the same ranges OnInitDialog gives
// the spin and the slider; a change to one has to be made in the other. The slider is not
// exchanged and is moved by hand.
void C2DOptGridVector::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Text(dx, kIdLength, m_nLength);
  DDV_MinMaxInt(dx, m_nLength, 0, 100);
  optpage::DDX_CBIndex(dx, kIdPivot, m_nPivot);
  DDX_Text(dx, kIdAngle, m_nAngle);
  DDV_MinMaxInt(dx, m_nAngle, -360, 360);
  DDX_Radio(dx, kIdClockwise, m_nDirection);
}

void C2DOptGridVector::TakeBaselines() {
  base_[0] = m_nLength;
  base_[1] = m_nPivot;
  base_[2] = m_nAngle;
  base_[3] = m_nDirection;
}

BOOL C2DOptGridVector::OnInitDialog() {
  // Filled before the first exchange, which selects the entry whose index is m_nPivot.
  FillList(this, kIdPivot, {"先頭", "中央", "末端"});
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdLengthSpin);
  spin.SetBuddy(kIdLength);
  spin.SetRange32(0, 100);
  // A single acceleration entry with an increment of 5, so holding the arrow down does not lead to
  // larger steps.
  const UDACCEL accel{1, 5};
  spin.SetAccel(1, &accel);
  spin.SetPos32(m_nLength);
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  slider.SetRange(-360, 360, FALSE);
  // Ticks every 72 degrees over a span of 720 divide the slider into ten equal parts, with one
  // tick at 0.
  slider.SetTicFreq(72);
  slider.SetPos(m_nAngle);
  // Opened only after spin and slider have their ranges and positions; notifications sent during
  // the setup are dropped by OnValueChanged.
  m_bReady = true;
  OnValueChanged();
  return TRUE;
}

// Common end of every change on this page, whether it comes from an edit, the list, a radio, the
// spin or the slider. The slots of base_ are length, pivot, angle and direction, in that order.
void C2DOptGridVector::OnValueChanged() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  MarkDirty(0x1, m_nLength != base_[0]);
  MarkDirty(0x2, m_nPivot != base_[1]);
  MarkDirty(0x4, m_nAngle != base_[2]);
  MarkDirty(0x8, m_nDirection != base_[3]);
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  // Makes the slider follow a typed angle. After a slider move the angle was taken from it, so
  // this sets the position it already has.
  slider.SetPos(m_nAngle);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptGridVector::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdClockwise, kIdCounterClockwise}, {kIdPivot}, {kIdLength, kIdAngle})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

void C2DOptGridVector::OnHScroll(UINT code, UINT, int controlId) {
  // The move ends (the mouse let go, or a key's or the groove's step): the angle follows.
  if (controlId != kIdSlider || code != TB_ENDTRACK) return;
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  // The angle goes from slider to member to edit, and OnValueChanged then reads it back from the
  // edit. With the edit at 0 and the slider let go at 144, leaving out the write would read 0
  // again and send the slider back.
  m_nAngle = slider.GetPos();
  UpdateData(FALSE);
  OnValueChanged();
}

void C2DOptGridVector::OnVScroll(UINT code, UINT, int controlId) {
  // The spin has moved its field; the shim's field change sends no text notification of its own.
  if (controlId == kIdLengthSpin && code == SB_THUMBPOSITION) OnValueChanged();
}

BOOL C2DOptGridVector::OnApply() {
  // Reads the controls once more so that the sheet gets what is on the screen now.
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyGridVector(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}
