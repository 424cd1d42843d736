/*
 * Builds the templates of the general, quality-control general, control-limit and orientation
 * pages and runs their editing. A constructor makes sure the templates are registered;
 * OnInitDialog then shows the loaded members, adapts the controls to the chart and takes
 * baselines. A control event goes through OnCommand to the page's change handler, which reads the
 * controls, compares with the baselines, records differences as bits in m_dwDirty and enables
 * Apply while a bit is set. OnApply passes the page itself to the sheet, which gets both the
 * values and the bits. The bit numbers belong to the page, so 0x1 means something else on each.
 */
#include "ui/dialogs/two_d_opt_general_pages.h"

#include <algorithm>

#include <QComboBox>

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2dOptGeneral)
IMPLEMENT_OPTIONS_PAGE(C2dOptGeneralQC)
IMPLEMENT_OPTIONS_PAGE(C2dOptControlLimits)
IMPLEMENT_OPTIONS_PAGE(C2DOptOrientation)

using namespace optkit;

namespace {

using C = DialogItemClass;

// Chart types of the quality-control family.
constexpr int kXChart = 57;
// FillPlotKinds also compares these numbers by order (type < kProportionChart), so their sequence
// matters as well as their values.
constexpr int kRangeOrSigmaChart = 58;
constexpr int kProportionChart = 59;
constexpr int kCountChart = 60;
// The QC flag word's bits the plot-kind list follows.
constexpr uint32_t kQCFirstKind = 0x80;
constexpr uint32_t kQCSecondKind = 0x100;
// The two "allowed" bits decide which list entries may stay, while the two bits above tell which
// kind is in use. One word can carry both sorts: 0x2080 is the first kind in use with the second
// allowed.
constexpr uint32_t kQCSecondKindAllowed = 0x2000;
constexpr uint32_t kQCFirstKindAllowed = 0x4000;

constexpr int kStrRange = 33118;
constexpr int kStrSigma = 33119;
constexpr int kStrProportion = 33120;
constexpr int kStrCountProportion = 33121;
constexpr int kStrUnits = 33122;
constexpr int kStrCount = 33123;
constexpr int kStrX = 33124;
constexpr int kStrAcross = 4323;
constexpr int kStrUpright = 4324;
constexpr int kStrSwapFailed = 4439;
constexpr int kStrYAxis = 4442;
constexpr int kStrXAxis = 4443;

// Builds one frame of the control-limit page at the horizontal offset x. The sigma controls and
// the upper/lower fields deliberately lie on the same spot, both starting at y 40 to 42, because
// ShowGroup shows one set at a time. With x at 7 the frame ends at 100, which leaves 5 units
// before the second one at 105.
std::vector<DialogItem> LimitGroup(const C2dOptControlLimits::Group& g, int x, const char* show, const char* automatic,
                                   const char* specified, const char* sigma, const char* negLower, const char* upper,
                                   const char* lower) {
  return {
      {C::Button, -1, QString(), x, 8, 93, 72, BS_GROUPBOX},
      {C::Button, g.show, T(show), x + 6, 5, 82, 10, kCheck},
      {C::Button, g.automatic, T(automatic), x + 8, 22, 40, 10, kFirstRadio},
      {C::Button, g.specified, T(specified), x + 50, 22, 40, 10, kRadio},
      {C::Static, g.sigmaText, T(sigma), x + 8, 42, 44, 8, SS_LEFT},
      {C::Edit, g.sigma, QString(), x + 52, 40, 26, 12, WS_TABSTOP},
      {C::UpDown, g.sigmaSpin, QString(), x + 78, 40, 10, 12, kPageSpin},
      {C::Button, g.negLower, T(negLower), x + 8, 58, 82, 10, kCheck},
      {C::Static, g.upperText, T(upper), x + 8, 42, 30, 8, SS_LEFT},
      {C::Edit, g.upper, QString(), x + 40, 40, 46, 12, WS_TABSTOP},
      {C::Static, g.lowerText, T(lower), x + 8, 60, 30, 8, SS_LEFT},
      {C::Edit, g.lower, QString(), x + 40, 58, 46, 12, WS_TABSTOP},
  };
}

}  // namespace

// Safe to call from every constructor: the function-local static runs the lambda on the first
// call, and later calls find it done. A template added outside the lambda would be registered
// again for each page object.
void RegisterTwoDGeneralTemplates() {
  static const bool registered = [] {
    using G = C2dOptGeneral;
    // The five small texts at y 136 hold "behind" and "in front" pairs for different chart
    // elements, split by a newline. OnInitDialog picks one pair for the two radio buttons, which
    // also replaces the PLACE_HOLDER text. The closing list names these texts as the hidden ones.
    RegisterPage(kGeneralPageId, "全般",
                 {
                     {C::Button, -1, T(" データ "), 7, 5, 191, 40, BS_GROUPBOX},
                     {C::Button, G::kIdPercent, T("パーセントでプロット(&P)"), 15, 17, 175, 10, kCheck},
                     {C::Button, G::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 15, 29, 175, 10, kCheck},
                     {C::Button, kIdDataOnly, T("データのみを表示(&S)"), 7, 52, 191, 10, kCheck},
                     {C::Button, G::kIdTransparent, T("グラフの背景を透明にする(&V)"), 7, 66, 191, 10, kCheck},
                     {C::Button, G::kIdGridGroup, T(" グリッドの位置 "), 7, 82, 191, 38, BS_GROUPBOX},
                     {C::Button, G::kIdBehind, T("棒の後ろ(&B)\n棒の手前(&F)"), 15, 95, 175, 10, kFirstRadio},
                     {C::Button, G::kIdInFront, T("PLACE_HOLDER"), 15, 107, 175, 10, kRadio},
                     {C::Static, G::kIdLineTexts, T("線の後ろ(&B)\n線の手前(&F)"), 0, 136, 10, 8, SS_LEFT},
                     {C::Static, G::kIdCurveTexts, T("曲線の後ろ(&B)\n曲線の手前(&F)"), 10, 136, 10, 8, SS_LEFT},
                     {C::Static, G::kIdSymbolTexts, T("記号の後ろ(&B)\n記号の手前(&F)"), 20, 136, 10, 8, SS_LEFT},
                     {C::Static, G::kIdAreaTexts, T("面の後ろ(&B)\n面の手前(&F)"), 30, 136, 10, 8, SS_LEFT},
                     {C::Static, G::kIdBarTexts, T("棒の後ろ(&B)\n棒の手前(&F)"), 40, 136, 10, 8, SS_LEFT},
                 },
                 {G::kIdLineTexts, G::kIdCurveTexts, G::kIdSymbolTexts, G::kIdAreaTexts, G::kIdBarTexts});
    using Q = C2dOptGeneralQC;
    // The combo box gets no entries here; OnInitDialog fills it before the values are shown.
    RegisterPage(kGeneralQCPageId, "全般",
                 {
                     {C::Static, Q::kIdPlotText, T("プロット(&P):"), 7, 9, 50, 8, SS_LEFT},
                     {C::ComboBox, Q::kIdPlotKind, QString(), 60, 7, 100, kListHeight, kList},
                     {C::Button, Q::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 7, 28, 191, 10, kCheck},
                     {C::Button, Q::kIdTransparent, T("グラフの背景を透明にする(&B)"), 7, 42, 191, 10, kCheck},
                     {C::Button, kIdDataOnly, T("データのみを表示(&S)"), 7, 56, 191, 10, kCheck},
                 });
    using L = C2dOptControlLimits;
    // Both groups sit on one page, so their access keys (the letters after &) must differ from
    // each other: C, A, U, S, D, P, O here and W, T, M, G, N, E, R below.
    std::vector<DialogItem> limits =
        LimitGroup(L::kControl, 7, "管理域の表示(&C)", "自動(&A)", "指定(&U)", "標準偏差(&S):", "負の下限を表示(&D)",
                   "上限(&P):", "下限(&O):");
    std::vector<DialogItem> warning =
        LimitGroup(L::kWarning, 105, "警戒域の表示(&W)", "自動(&T)", "指定(&M)", "標準偏差(&G):", "負の下限を表示(&N)",
                   "上限(&E):", "下限(&R):");
    // Appending keeps the control group ahead of the warning group in the item order. It has to
    // happen before the move below, which leaves the vector without defined contents.
    limits.insert(limits.end(), warning.begin(), warning.end());
    // The listed ids are the upper and lower fields, which overlap the sigma controls; ShowGroup
    // brings them up when limits are specified by hand.
    RegisterPage(kControlLimitsPageId, "管理域", std::move(limits),
                 {L::kControl.upperText, L::kControl.upper, L::kControl.lowerText, L::kControl.lower,
                  L::kWarning.upperText, L::kWarning.upper, L::kWarning.lowerText, L::kWarning.lower});
    using O = C2DOptOrientation;
    // The two direction texts are starting values; OnInitDialog overwrites them through
    // OnSwapAxes.
    RegisterPage(kOrientationPageId, "方向",
                 {
                     {C::Button, O::kIdSwapAxes, T("軸の入れ替え(&S)"), 7, 7, 80, 14, WS_TABSTOP},
                     {C::Button, -1, T(" 方向 "), 7, 28, 191, 44, BS_GROUPBOX},
                     {C::Static, O::kIdValueAxisText, T("値軸 :"), 15, 42, 60, 8, SS_LEFT},
                     {C::Static, O::kIdValueDirection, T("縦"), 80, 42, 60, 8, SS_LEFT},
                     {C::Static, O::kIdCategoryAxisText, T("カテゴリ軸 :"), 15, 56, 60, 8, SS_LEFT},
                     {C::Static, O::kIdCategoryDirection, T("横"), 80, 56, 60, 8, SS_LEFT},
                 });
    return true;
  }();
  (void)registered;
}

// ---- general

C2dOptGeneral::C2dOptGeneral() : COptionsPageBase(kGeneralPageId) { RegisterTwoDGeneralTemplates(); }

// Serves both directions: UpdateData(TRUE) reads the controls into the members and
// UpdateData(FALSE) writes them back. The radio exchange starts at kIdBehind and yields the index
// in the group: 0 behind, 1 in front, -1 for none.
void C2dOptGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdPercent, m_bPercent);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
  DDX_Radio(dx, kIdBehind, m_nGridPosition);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
}

void C2dOptGeneral::TakeBaselines() {
  // This order is the index order OnValueChanged uses, for example base_[3] for the grid position.
  // The quality-control page orders its baselines differently. The copy takes its length from
  // values, so base_ must be at least as long.
  const int values[5] = {m_bPercent, m_bExcludeOutside, m_bDataOnly, m_nGridPosition, m_bTransparent};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2dOptGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  // Taken right after the base class has put the loaded members on screen, so that whatever the
  // user does next is measured against the chart's state.
  TakeBaselines();
  HideTemplateHidden(this);
  if (m_bHidePercent) {
    ShowItem(kIdPercent, false);
    // Closes the gap left by the percent box by moving up one box height: in template units from
    // 29 to 19, close to the hidden box's 17.
    if (QWidget* exclude = GetDlgItem(kIdExcludeOutside)) exclude->move(exclude->x(), exclude->y() - exclude->height());
  }
  // Both halves are read before either button is written. By default m_nPositionTextId is
  // kIdBehind, whose own text holds the pair, so writing that button first would lose the second
  // half.
  const auto [behind, inFront] = SplitAtNewline(GetDlgItemText(m_nPositionTextId));
  SetDlgItemText(kIdBehind, behind);
  SetDlgItemText(kIdInFront, inFront);
  // The grid frame goes together with its two radio buttons; the percent and exclude boxes are not
  // affected by this mode.
  if (gGeneralPageOverlayMode)
    for (int id : {kIdTransparent, kIdDataOnly, kIdGridGroup, kIdBehind, kIdInFront}) ShowItem(id, false);
  return TRUE;
}

// Reads the whole page and works out each bit afresh, so undoing a change also withdraws it:
// percent ticked from 0 to 1 raises 0x1, and unticking it compares equal again. Apply stays
// enabled if another bit is still set.
void C2dOptGeneral::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bPercent != base_[0]);
  MarkDirty(0x4, m_bExcludeOutside != base_[1]);
  MarkDirty(0x100, m_bDataOnly != base_[2]);
  MarkDirty(0x10, m_nGridPosition != base_[3]);
  MarkDirty(0x2, m_bTransparent != base_[4]);
  DataOnlyRule(this, m_bDataOnly, base_[2], m_bTransparent, kIdTransparent);
  SetModified(m_dwDirty != 0);
}

BOOL C2dOptGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The three lists hold buttons, combo boxes and edit fields. A control whose id is missing here
  // can still be operated, but its change does not reach OnValueChanged through this handler.
  if (IsValueCommand(wParam, {kIdPercent, kIdExcludeOutside, kIdBehind, kIdInFront, kIdTransparent, kIdDataOnly}, {},
                     {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2dOptGeneral::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyGeneral(*this); });
}

// ---- quality-control general

C2dOptGeneralQC::C2dOptGeneralQC() : COptionsPageBase(kGeneralQCPageId) { RegisterTwoDGeneralTemplates(); }

void C2dOptGeneralQC::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  // Exchanges the index in the list, not the text, so the meaning of m_nPlotKind depends on the
  // entries FillPlotKinds left there.
  optpage::DDX_CBIndex(dx, kIdPlotKind, m_nPlotKind);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
}

void C2dOptGeneralQC::TakeBaselines() {
  base_[0] = m_nPlotKind;
  base_[1] = m_bExcludeOutside;
  base_[2] = m_bTransparent;
  base_[3] = m_bDataOnly;
}

// Fits the list to the chart type and derives the selection from m_nQCFlags. It sets m_nPlotKind
// and the list together where the flags decide, because no exchange follows in OnInitDialog to
// bring them into line.
void C2dOptGeneralQC::FillPlotKinds() {
  C2DOptSheet* sheet = GetOptionsSheet();
  // Without a sheet the type is 0: the entries from OnInitDialog stay and the first one is
  // selected.
  const int type = sheet ? sheet->m_nChartType : 0;
  std::vector<int> strings;
  switch (type) {
    case kXChart: strings = {kStrX}; break;
    case kRangeOrSigmaChart: strings = {kStrRange, kStrSigma}; break;
    case kProportionChart: strings = {kStrProportion, kStrCountProportion}; break;
    case kCountChart: strings = {kStrUnits, kStrCount}; break;
    default: break;  // the template's entries stay
  }
  CComboBox list;
  list.Attach(this, kIdPlotKind);
  if (!strings.empty()) {
    list.ResetContent();
    for (int id : strings) list.AddString(LoadText(id));
  }
  // The selection (and, for some flag words, the one kind the chart allows) from the QC flags.
  const uint32_t f = m_nQCFlags;
  if (type == kRangeOrSigmaChart) {
    // A kind in use wins over what is allowed, and the first kind wins if both bits are set: 0x180
    // selects index 0.
    if (f & kQCFirstKind) {
      m_nPlotKind = 0;
      list.SetCurSel(0);
    } else if (f & kQCSecondKind) {
      m_nPlotKind = 1;
      list.SetCurSel(1);
    } else {
      m_nPlotKind = 0;
      // With neither kind in use, the first entry is selected unless only the second is allowed.
      // 0x4000, 0x6000 and 0 all keep both entries at index 0.
      if ((f & kQCFirstKindAllowed) || !(f & kQCSecondKindAllowed)) {
        list.SetCurSel(0);
      } else {
        list.SetCurSel(1);
        // Reached with 0x2000 alone. The range entry goes and sigma moves up to index 0, which is
        // the index m_nPlotKind already holds.
        list.DeleteString(0);
      }
    }
  } else if (type < kProportionChart) {
    list.SetCurSel(0);
  } else if (!(f & kQCSecondKindAllowed)) {
    // Here the second kind is not allowed, so its entry is removed and index 0 is the one choice,
    // whichever kind bits are set.
    m_nPlotKind = 0;
    list.SetCurSel(0);
    list.DeleteString(1);
  } else if ((f & kQCSecondKind) || !(f & kQCFirstKind)) {
    // For these types the kind bits map the other way round from the range/sigma chart: 0x2100
    // gives index 0 and 0x2080 gives index 1. With both or neither of them set, as in 0x2180 or
    // 0x2000, index 0 is taken.
    m_nPlotKind = 0;
    list.SetCurSel(0);
  } else {
    m_nPlotKind = 1;
    list.SetCurSel(1);
  }
}

BOOL C2dOptGeneralQC::OnInitDialog() {
  // Must come before the base class call, which transfers m_nPlotKind to the list: an index can be
  // selected only when the entry exists.
  FillList(this, kIdPlotKind, {"範囲(R)", "標準偏差(S)"});
  CDialog::OnInitDialog();
  // Runs before the baselines are taken, so a selection derived from the flags does not count as
  // an edit by the user.
  FillPlotKinds();
  TakeBaselines();
  return TRUE;
}

// Uses the same bits as the general page for exclude, transparent and data-only, but 0x1 is the
// plot kind here and the baseline indexes differ.
void C2dOptGeneralQC::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_nPlotKind != base_[0]);
  MarkDirty(0x4, m_bExcludeOutside != base_[1]);
  MarkDirty(0x2, m_bTransparent != base_[2]);
  MarkDirty(0x100, m_bDataOnly != base_[3]);
  DataOnlyRule(this, m_bDataOnly, base_[3], m_bTransparent, kIdTransparent);
  SetModified(m_dwDirty != 0);
}

BOOL C2dOptGeneralQC::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdExcludeOutside, kIdTransparent, kIdDataOnly}, {kIdPlotKind}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2dOptGeneralQC::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyGeneralQC(*this); });
}

// ---- control limits

C2dOptControlLimits::C2dOptControlLimits() : COptionsPageBase(kControlLimitsPageId) { RegisterTwoDGeneralTemplates(); }

void C2dOptControlLimits::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kControl.show, m_bShowControl);
  DDX_Check(dx, kWarning.show, m_bShowWarning);
  // The group's first radio button is passed, so 0 is automatic and 1 is specified; -1 means
  // neither is checked.
  DDX_Radio(dx, kControl.automatic, m_nControlMode);
  DDX_Radio(dx, kWarning.automatic, m_nWarningMode);
  optpage::DDX_Text(dx, kControl.sigma, m_dControlSigma);
  optpage::DDX_Text(dx, kWarning.sigma, m_dWarningSigma);
  DDX_Check(dx, kControl.negLower, m_bNegLowerControl);
  DDX_Check(dx, kWarning.negLower, m_bNegLowerWarning);
  optpage::DDX_Text(dx, kControl.upper, m_dControlUpper);
  optpage::DDX_Text(dx, kWarning.upper, m_dWarningUpper);
  optpage::DDX_Text(dx, kControl.lower, m_dControlLower);
  optpage::DDX_Text(dx, kWarning.lower, m_dWarningLower);
}

void C2dOptControlLimits::TakeBaselines() {
  showControlBase_ = m_bShowControl;
  showWarningBase_ = m_bShowWarning;
  controlModeBase_ = m_nControlMode;
  warningModeBase_ = m_nWarningMode;
  controlSigmaBase_ = m_dControlSigma;
  warningSigmaBase_ = m_dWarningSigma;
  negLowerControlBase_ = m_bNegLowerControl;
  negLowerWarningBase_ = m_bNegLowerWarning;
  controlUpperBase_ = m_dControlUpper;
  warningUpperBase_ = m_dWarningUpper;
  controlLowerBase_ = m_dControlLower;
  warningLowerBase_ = m_dWarningLower;
}

BOOL C2dOptControlLimits::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  HideTemplateHidden(this);
  KeepDefaultSpinRange(kControl.sigmaSpin);
  KeepDefaultSpinRange(kWarning.sigmaSpin);
  // Called with nothing changed yet, to let ShowGroup arrange both groups for the loaded modes. It
  // also compares with the baselines, which therefore have to be taken first.
  OnValueChanged();
  return TRUE;
}

// Mode decides which set is visible, show decides whether the group can be used; the two are
// independent, so a group that is switched off still displays the set of its mode. A mode of -1
// counts as specified.
void C2dOptControlLimits::ShowGroup(const Group& g, int show, int mode) {
  const bool automatic = mode == 0;
  for (int id : {g.sigmaText, g.sigma, g.sigmaSpin, g.negLower}) ShowItem(id, automatic);
  for (int id : {g.upperText, g.upper, g.lowerText, g.lower}) ShowItem(id, !automatic);
  // The show box itself is left out of this list. Disabled along with the rest, it could not be
  // used to switch the group on again.
  for (int id : {g.automatic, g.specified, g.sigmaText, g.sigma, g.sigmaSpin, g.negLower, g.upperText, g.upper,
                 g.lowerText, g.lower})
    EnableDlgItem(id, show != 0);
}

void C2dOptControlLimits::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bNegLowerControl != negLowerControlBase_);
  MarkDirty(0x2, m_bNegLowerWarning != negLowerWarningBase_);
  MarkDirty(0x4, m_bShowControl != showControlBase_);
  MarkDirty(0x8, m_bShowWarning != showWarningBase_);
  // Numbers are compared exactly, as parsed: 3 and 3.0 are the same value, while any other
  // difference, however small, raises the bit.
  MarkDirty(0x10, m_dControlSigma != controlSigmaBase_);
  MarkDirty(0x20, m_dWarningSigma != warningSigmaBase_);
  MarkDirty(0x40, m_nControlMode != controlModeBase_);
  MarkDirty(0x80, m_nWarningMode != warningModeBase_);
  MarkDirty(0x100, m_dControlLower != controlLowerBase_);
  MarkDirty(0x200, m_dWarningLower != warningLowerBase_);
  MarkDirty(0x400, m_dControlUpper != controlUpperBase_);
  MarkDirty(0x800, m_dWarningUpper != warningUpperBase_);
  // Has to follow UpdateData, since it lays the groups out by the show and mode values just read.
  ShowGroup(kControl, m_bShowControl, m_nControlMode);
  ShowGroup(kWarning, m_bShowWarning, m_nWarningMode);
  SetModified(m_dwDirty != 0);
}

// Typing in a sigma field arrives here; the arrows beside it arrive in OnNotify.
BOOL C2dOptControlLimits::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam,
                     {kControl.show, kWarning.show, kControl.automatic, kControl.specified, kControl.negLower,
                      kWarning.negLower, kWarning.automatic, kWarning.specified},
                     {},
                     {kControl.sigma, kWarning.sigma, kControl.upper, kControl.lower, kWarning.upper, kWarning.lower})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Handles the arrows of the two sigma fields and leaves other notifications to the base class. The
// header's code is tested first because iDelta exists only in an up-down notification. The zero
// result lets the spin control go on with its own position change.
BOOL C2dOptControlLimits::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  const int id = int(wParam);
  if (!n || n->hdr.code != UDN_DELTAPOS || (id != kControl.sigmaSpin && id != kWarning.sigmaSpin))
    return COptionsPageBase::OnNotify(wParam, lParam, result);
  const bool control = id == kControl.sigmaSpin;
  // A reference, so the step below changes the page member itself. The step starts from the last
  // value read into the member, not from the text in the field.
  double& sigma = control ? m_dControlSigma : m_dWarningSigma;
  // SpinStep receives only the lower bound of 0.5, so the upper one is applied here: a step from 9
  // to 9.5 comes back as 9.
  sigma = std::min(kSigmaHighest, SpinStep(sigma, n->iDelta, kSigmaStep, kSigmaLowest));
  // Writes all values of the page to their controls, not just the stepped one.
  UpdateData(FALSE);
  // Only the spin's own bit; the other values keep theirs as the last reading left them.
  if (control) MarkDirty(0x10, m_dControlSigma != controlSigmaBase_);
  else MarkDirty(0x20, m_dWarningSigma != warningSigmaBase_);
  SetModified(m_dwDirty != 0);
  *result = 0;
  return TRUE;
}

BOOL C2dOptControlLimits::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyControlLimits(*this); });
}

// ---- orientation

C2DOptOrientation::C2DOptOrientation() : COptionsPageBase(kOrientationPageId) { RegisterTwoDGeneralTemplates(); }

// Flips the state and rewrites both texts, which are each other's opposite: at 0 the value axis is
// upright and the category axis across, at 1 the reverse. A second click returns to the baseline
// and so clears the bit.
void C2DOptOrientation::OnSwapAxes() {
  const QString upright = LoadText(kStrUpright);
  const QString across = LoadText(kStrAcross);
  m_bSwapAxes = !m_bSwapAxes;
  SetDlgItemText(kIdValueDirection, m_bSwapAxes ? across : upright);
  SetDlgItemText(kIdCategoryDirection, m_bSwapAxes ? upright : across);
  MarkDirty(0x1, m_bSwapAxes != swapAxesBase_);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptOrientation::OnInitDialog() {
  CDialog::OnInitDialog();
  // The sheet loads the inverse of the chart's state; the swap turns it back and writes the texts.
  swapAxesBase_ = !m_bSwapAxes;
  m_dwDirty = 0;
  // Traced for a chart state of 1: the sheet loads 0, the baseline becomes 1, and the flip gives 1
  // with matching texts and no difference. Without this call the page would show the inverse
  // state.
  OnSwapAxes();
  TakeBaselines();
  m_dwDirty = 0;
  // These families get "Y-Axis" and "X-Axis" style labels in place of the value and category ones;
  // the English text is passed along as a fallback.
  if (m_nFamily == 2 || m_nFamily == 5 || m_nFamily == 6) {
    if (GetDlgItem(kIdValueAxisText)) SetDlgItemText(kIdValueAxisText, LoadText(kStrYAxis, QStringLiteral("Y-Axis:")));
    if (GetDlgItem(kIdCategoryAxisText))
      SetDlgItemText(kIdCategoryAxisText, LoadText(kStrXAxis, QStringLiteral("X-Axis:")));
  }
  SetModified(FALSE);
  return TRUE;
}

BOOL C2DOptOrientation::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kIdSwapAxes && HIWORD(wParam) == BN_CLICKED) {
    OnSwapAxes();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Asks the sheet only when the swap differs from the baseline, so two clicks that cancel out cause
// no work. The page finishes by itself here instead of through ApplyThroughSheet, because a
// refusal has to be reported and turned back.
BOOL C2DOptOrientation::OnApply() {
  C2DOptSheet* sheet = GetOptionsSheet();
  if (sheet && (m_dwDirty & 0x1) && !sheet->ApplyOrientation(*this)) {
    // The step put the page value at the inverse of the chart's state: the swap shows the chart.
    pwui::MessageBox(m_hWnd, LoadText(kStrSwapFailed), QString(), MB_OK);
    OnSwapAxes();
  }
  // Follows the possible swap back, so the baseline equals what the page now shows. The bit that
  // swap may have changed is cleared afterwards.
  TakeBaselines();
  m_dwDirty = 0;
  return CPropertyPage::OnApply();
}
