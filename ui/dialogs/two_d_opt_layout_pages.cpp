/*
 * Builds the dialog templates and runs the pages for gap spacing, stacking, pie display and pie
 * arrangement in the 2D options sheet. A page's members must be filled before OnInitDialog, which
 * shows them and keeps a copy as baselines. Later changes are read back from the controls,
 * compared with those baselines and turned into bits of m_dwDirty and the modified flag. Where a
 * slider or spin and an edit show the same value, the handlers keep them in step. On apply, a page
 * passes itself to its own method of C2DOptSheet.
 */
#include "ui/dialogs/two_d_opt_layout_pages.h"

#include <algorithm>
#include <iterator>

#include <QFont>
#include <QWidget>

#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2DOptSpacing)
IMPLEMENT_OPTIONS_PAGE(C2DOptStacking)
IMPLEMENT_OPTIONS_PAGE(C2DOptPies)
IMPLEMENT_OPTIONS_PAGE(C2DOptPieLayout)

using namespace optkit;

namespace {

using C = DialogItemClass;

// A trackbar's position as a value of the page.
void DDX_Slider(CDataExchange* dx, int id, int& value) {
  dx->PrepareCtrl(id);
  CSliderCtrl slider;
  slider.Attach(dx->m_pDlgWnd, id);
  // m_bSaveAndValidate gives the direction: true reads the slider into value, false moves the
  // slider to it. A slider holds only positions inside its current range, so the range has to be
  // set before the write that counts.
  if (dx->m_bSaveAndValidate) value = slider.GetPos();
  else slider.SetPos(value);
}

// Moves a slider outside the data exchange. The pie page needs this because its slider is not part
// of its DoDataExchange; only the rotation edit is.
void MoveSlider(CDialog* page, int id, int pos) {
  CSliderCtrl slider;
  slider.Attach(page, id);
  slider.SetPos(pos);
}

// Returns the seven items of one gap group, all placed relative to y. With y = 5 the frame covers
// 5 to 63 and the edit sits at 41; with y = 70 the frame covers 70 to 128 and the edit sits at
// 106. The series and category groups share this layout, and C2DOptSpacing::OnInitDialog counts on
// it when it puts the controls of one group in the places of the other.
std::vector<DialogItem> GapGroup(int group, const char* title, int lowEnd, const char* low, int slider, int highEnd,
                                 int edit, int unit, const char* unitText, int y) {
  return {
      {C::Button, group, T(title), 7, y, 191, 58, BS_GROUPBOX},
      {C::Static, lowEnd, T(low), 15, y + 17, 24, 8, SS_LEFT},
      {C::Slider, slider, QString(), 40, y + 13, 124, 16, TBS_NOTICKS | WS_TABSTOP},
      {C::Static, highEnd, T("広い"), 166, y + 17, 26, 8, SS_LEFT},
      {C::Edit, edit, QString(), 15, y + 36, 32, 12, WS_TABSTOP},
      {C::Static, unit, T(unitText), 51, y + 38, 140, 8, SS_LEFT},
  };
}

}  // namespace

// The lambda initialises a function-local static, so its body runs on the first call only,
// although the constructor of each page here calls this function. Calling it there makes sure the
// templates exist before a page window is built from its id.
void RegisterTwoDLayoutTemplates() {
  static const bool registered = [] {
    using S = C2DOptSpacing;
    std::vector<DialogItem> spacing = GapGroup(S::kIdSeriesGroup, "シリーズ", S::kIdSeriesNarrow, "狭い",
                                               S::kIdSeriesSlider, S::kIdSeriesWide, S::kIdSeriesGap, S::kIdSeriesUnit,
                                               "%（棒の幅に対する割合)", 5);
    std::vector<DialogItem> category = GapGroup(S::kIdCategoryGroup, " カテゴリ ", S::kIdCategoryNone, "なし",
                                                S::kIdCategorySlider, S::kIdCategoryWide, S::kIdCategoryGap,
                                                S::kIdCategoryUnit, "%(棒の幅に対する割合)", 70);
    spacing.insert(spacing.end(), category.begin(), category.end());
    // These four items are a store of alternative texts, not labels to be seen: their ids go into
    // the hidden list of RegisterPage below, and OnInitDialog copies two of them into the category
    // group for chart kinds 9 and 10.
    spacing.push_back({C::Static, S::kIdBoxTitle, T("ボックス"), 0, 136, 10, 8, SS_LEFT});
    spacing.push_back({C::Static, S::kIdBoxUnit, T("%(ボックスの幅に対する割合)"), 10, 136, 10, 8, SS_LEFT});
    spacing.push_back({C::Static, S::kIdBarTitle, T("棒"), 20, 136, 10, 8, SS_LEFT});
    spacing.push_back({C::Static, S::kIdBarUnit, T("%(棒の幅に対する割合)"), 30, 136, 10, 8, SS_LEFT});
    RegisterPage(kSpacingPageId, "間隔", std::move(spacing),
                 {S::kIdBoxTitle, S::kIdBoxUnit, S::kIdBarTitle, S::kIdBarUnit});
    using K = C2DOptStacking;
    RegisterPage(kStackingPageId, "積み重ね",
                 {
                     {C::Button, K::kIdShowNegative, T("負の値を表示(&S)"), 7, 7, 191, 10, kCheck},
                     {C::Static, K::kIdStartText, T("開始位置 : "), 7, 25, 44, 8, SS_LEFT},
                     {C::Static, K::kIdStartLine, QString(), 52, 29, 146, 1, SS_LEFT},
                     {C::Button, K::kIdFromZero, T("ゼロ(&Z)"), 15, 39, 170, 10, kFirstRadio},
                     {C::Button, K::kIdFromAxis, T("カテゴリ軸(&C)"), 15, 52, 170, 10, kRadio},
                 });
    using P = C2DOptPies;
    RegisterPage(kPiesPageId, "円",
                 {
                     {C::Static, -1, T("サイズ(&S):"), 7, 9, 42, 8, SS_LEFT},
                     {C::ComboBox, P::kIdSizeMode, QString(), 52, 7, 110, kListHeight, kList},
                     {C::Button, -1, T(" 回転 "), 7, 24, 191, 50, BS_GROUPBOX},
                     {C::Slider, P::kIdSlider, QString(), 15, 35, 175, 16, TBS_AUTOTICKS | WS_TABSTOP},
                     {C::Static, 1956, T("-360"), 15, 52, 24, 8, SS_LEFT},
                     {C::Static, 1955, T("360"), 166, 52, 24, 8, SS_RIGHT},
                     {C::Static, 1954, T("度(&D):"), 70, 60, 28, 8, SS_LEFT},
                     {C::Edit, P::kIdRotation, QString(), 100, 58, 32, 12, WS_TABSTOP},
                     {C::Button, -1, QString(), 7, 78, 191, 40, BS_GROUPBOX},
                     {C::Button, P::kIdSeriesLabels, T("シリーズラベルの表示(&L)"), 15, 86, 170, 10, kCheck},
                     {C::Button, P::kIdAbove, T("円の上(&V)"), 25, 101, 70, 10, kFirstRadio},
                     {C::Button, P::kIdBelow, T("円の下(&B)"), 100, 101, 70, 10, kRadio},
                     {C::Button, P::kIdHideFrames, T("切り離したグラフの枠線を隠す(&H)"), 7, 124, 191, 10, kCheck},
                 });
    using L = C2DOptPieLayout;
    RegisterPage(kPieLayoutPageId, "レイアウト",
                 {
                     {C::Button, L::kIdAutomatic, T("自動(&U)"), 15, 18, 60, 10, kCheck},
                     {C::Edit, L::kIdCount, QString(), 15, 34, 36, 12, ES_NUMBER | WS_TABSTOP},
                     {C::UpDown, L::kIdCountSpin, QString(), 51, 34, 10, 12, kBuddySpin},
                     {C::Button, L::kIdRows, T("行(&R)"), 70, 30, 60, 10, kFirstRadio},
                     {C::Button, L::kIdColumns, T("列(&C)"), 70, 43, 60, 10, kRadio},
                     {C::Button, -1, T(" 円グラフの整列 "), 7, 5, 191, 56, BS_GROUPBOX},
                     {C::Button, L::kIdKeepChartFrame, T("グラフの枠(&H)"), 15, 82, 170, 10, kCheck},
                     {C::Button, L::kIdKeepPieFrame, T("円グラフの枠(&P)"), 15, 96, 170, 10, kCheck},
                     {C::Button, -1, T(" 自動サイズ調整 "), 7, 68, 191, 44, BS_GROUPBOX},
                 });
    return true;
  }();
  (void)registered;
}

// ---- spacing

C2DOptSpacing::C2DOptSpacing() : COptionsPageBase(kSpacingPageId) { RegisterTwoDLayoutTemplates(); }

// Each range check comes right after the DDX of its own field, because an MFC DDV call reports
// against the control prepared last. Gaps and sliders are exchanged as four independent values;
// making them equal is left to OnSliderReleased and OnGapEditChange.
void C2DOptSpacing::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Text(dx, kIdSeriesGap, m_nSeriesGap);
  DDV_MinMaxInt(dx, m_nSeriesGap, -100, 1000);
  DDX_Text(dx, kIdCategoryGap, m_nCategoryGap);
  DDV_MinMaxInt(dx, m_nCategoryGap, 0, 1000);
  DDX_Slider(dx, kIdCategorySlider, m_nCategorySlider);
  DDX_Slider(dx, kIdSeriesSlider, m_nSeriesSlider);
}

void C2DOptSpacing::TakeBaselines() {
  seriesGapBase_ = m_nSeriesGap;
  categoryGapBase_ = m_nCategoryGap;
  categorySliderBase_ = m_nCategorySlider;
  seriesSliderBase_ = m_nSeriesSlider;
}

BOOL C2DOptSpacing::OnInitDialog() {
  CDialog::OnInitDialog();
  HideTemplateHidden(this);
  CSliderCtrl series, category;
  series.Attach(this, kIdSeriesSlider);
  series.SetRange(-100, 1000, FALSE);
  category.Attach(this, kIdCategorySlider);
  category.SetRange(0, 1000, FALSE);
  // Kind 9 takes the box texts and kind 10 the bar texts for the frame and the unit. Kind 8 keeps
  // the category texts of the template but is still moved below.
  if (m_nChartKind == 9 || m_nChartKind == 10) {
    const bool box = m_nChartKind == 9;
    SetDlgItemText(kIdCategoryGroup, GetDlgItemText(box ? kIdBoxTitle : kIdBarTitle));
    SetDlgItemText(kIdCategoryUnit, GetDlgItemText(box ? kIdBoxUnit : kIdBarUnit));
  }
  // These kinds show one gap, which is the category gap, so its controls take over the upper
  // places and the series controls disappear. The hidden series edit still takes part in the
  // exchange and in the range test of OnGapEditChange, so its value must stay a number from -100
  // to 1000.
  if (m_nChartKind >= 8 && m_nChartKind <= 10) {
    const int moves[][2] = {{kIdCategoryGroup, kIdSeriesGroup},  {kIdCategoryNone, kIdSeriesNarrow},
                            {kIdCategorySlider, kIdSeriesSlider}, {kIdCategoryWide, kIdSeriesWide},
                            {kIdCategoryGap, kIdSeriesGap},       {kIdCategoryUnit, kIdSeriesUnit}};
    for (const auto& m : moves) {
      QWidget* from = GetDlgItem(m[0]);
      QWidget* to = GetDlgItem(m[1]);
      if (!from || !to) continue;
      to->hide();
      // Hiding a widget leaves its geometry as it was, so the place can still be read after
      // hide().
      from->setGeometry(to->geometry());
      from->update();
    }
  }
  // Written again now that the sliders have their ranges: they take the gaps as positions.
  m_nSeriesSlider = m_nSeriesGap;
  m_nCategorySlider = m_nCategoryGap;
  // Taken only after the slider members equal the gaps. With a gap of 50 and a slider baseline
  // still at 0, the first MarkAndModify would see a change nobody made.
  TakeBaselines();
  UpdateData(FALSE);
  m_dwDirty = 0;
  return TRUE;
}

// Bit 0x1 stands for the series gap and 0x2 for the category gap. Bits are only added here, while
// the modified flag is worked out afresh from the comparison: a gap of 50 changed to 80 and back
// to 50 keeps its bit, yet the page no longer counts as modified.
void C2DOptSpacing::MarkAndModify() {
  if (m_nSeriesGap != seriesGapBase_ || m_nSeriesSlider != seriesSliderBase_) m_dwDirty |= 0x1;
  if (m_nCategoryGap != categoryGapBase_ || m_nCategorySlider != categorySliderBase_) m_dwDirty |= 0x2;
  SetModified(m_nSeriesGap != seriesGapBase_ || m_nSeriesSlider != seriesSliderBase_ ||
              m_nCategoryGap != categoryGapBase_ || m_nCategorySlider != categorySliderBase_);
}

// Finds the slider that moved by comparing each one with its gap, which works because the two are
// equal between events. With a series gap of 50 and its slider released at 80, the gap becomes 80
// and the second UpdateData writes it into the edit. One gap is updated per call, the series being
// tested first.
void C2DOptSpacing::OnSliderReleased() {
  UpdateData(TRUE);
  if (m_nSeriesSlider != m_nSeriesGap) m_nSeriesGap = m_nSeriesSlider;
  else if (m_nCategorySlider != m_nCategoryGap) m_nCategoryGap = m_nCategorySlider;
  UpdateData(FALSE);
  MarkAndModify();
}

void C2DOptSpacing::OnGapEditChange() {
  // A text on its way to a gap (a lone sign, a number still being typed past its range, letters)
  // is not refused at every key: leaving the page or applying it tells it once.
  auto inRange = [this](int id, int low, int high) {
    BOOL ok = FALSE;
    const int v = GetDlgItemInt(id, &ok);
    return ok && v >= low && v <= high;
  };
  // Both fields are tested whichever one changed, since UpdateData reads and validates both. A
  // lone "-" or 1001 stops here with the members untouched; the page is marked modified so that it
  // can still be applied.
  if (!inRange(kIdSeriesGap, -100, 1000) || !inRange(kIdCategoryGap, 0, 1000)) {
    SetModified(TRUE);
    return;
  }
  UpdateData(TRUE);
  m_nSeriesSlider = m_nSeriesGap;
  m_nCategorySlider = m_nCategoryGap;
  UpdateData(FALSE);
  // Sliders and gaps are equal by now, so neither branch in OnSliderReleased takes effect and the
  // call serves to reach MarkAndModify.
  OnSliderReleased();
}

BOOL C2DOptSpacing::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {}, {}, {kIdSeriesGap, kIdCategoryGap})) {
    OnGapEditChange();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

void C2DOptSpacing::OnHScroll(UINT code, UINT, int controlId) {
  // The end of a move of either slider, the mouse let go or a key's step done.
  if (code == TB_ENDTRACK && (controlId == kIdSeriesSlider || controlId == kIdCategorySlider)) OnSliderReleased();
}

BOOL C2DOptSpacing::OnApply() {
  // The sheet receives the page itself, so it can read the public value members directly.
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplySpacing(*this); });
}

// ---- stacking

C2DOptStacking::C2DOptStacking() : COptionsPageBase(kStackingPageId) { RegisterTwoDLayoutTemplates(); }

void C2DOptStacking::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdShowNegative, m_bShowNegative);
  // The value is the index within the radio group that starts at kIdFromZero: 0 for zero, 1 for
  // the category axis, and -1 when neither is selected.
  DDX_Radio(dx, kIdFromZero, m_nStartPosition);
}

void C2DOptStacking::TakeBaselines() {
  showNegativeBase_ = m_bShowNegative;
  startPositionBase_ = m_nStartPosition;
}

BOOL C2DOptStacking::OnInitDialog() {
  CDialog::OnInitDialog();
  EtchLines(this);
  if (m_bHideStartPosition)
    for (int id : {kIdStartText, kIdStartLine, kIdFromZero, kIdFromAxis}) ShowItem(id, false);
  // Without the check box the start position block moves up into its place. The offset has to be
  // taken before the label moves. In template units the label goes from 25 to 7, an offset of 18,
  // so the line goes from 29 to 11 and the radios from 39 and 52 to 21 and 34.
  if (m_bHideNegative) {
    QWidget* box = GetDlgItem(kIdShowNegative);
    QWidget* label = GetDlgItem(kIdStartText);
    if (box && label) {
      const int offset = label->y() - box->y();
      box->hide();
      label->move(label->x(), box->y());
      for (int id : {kIdStartLine, kIdFromZero, kIdFromAxis})
        if (QWidget* w = GetDlgItem(id)) w->move(w->x(), w->y() - offset);
    }
  }
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

void C2DOptStacking::OnStackingOption() {
  UpdateData(TRUE);
  if (m_bShowNegative != showNegativeBase_) m_dwDirty |= 0x1;
  // A hidden start position never sets bit 0x2, so that bit always means a choice made in visible
  // radios.
  const bool startChanged = !m_bHideStartPosition && m_nStartPosition != startPositionBase_;
  if (startChanged) m_dwDirty |= 0x2;
  SetModified(m_bShowNegative != showNegativeBase_ || m_nStartPosition != startPositionBase_);
}

BOOL C2DOptStacking::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdShowNegative, kIdFromAxis, kIdFromZero}, {}, {})) {
    OnStackingOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptStacking::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyStacking(*this); });
}

// ---- pies

C2DOptPies::C2DOptPies() : COptionsPageBase(kPiesPageId) { RegisterTwoDLayoutTemplates(); }

void C2DOptPies::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  optpage::DDX_CBIndex(dx, kIdSizeMode, m_nSizeMode);
  DDX_Check(dx, kIdSeriesLabels, m_bSeriesLabels);
  DDX_Check(dx, kIdHideFrames, m_bHideFrames);
  DDX_Text(dx, kIdRotation, m_nRotation);
  DDV_MinMaxInt(dx, m_nRotation, -360, 360);
  DDX_Radio(dx, kIdAbove, m_nLabelPosition);
}

void C2DOptPies::TakeBaselines() {
  // The order here is the index order used in OnPieOption; a value added or moved must change in
  // both places.
  const int values[5] = {m_nSizeMode, m_bSeriesLabels, m_nRotation, m_nLabelPosition, m_bHideFrames};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptPies::OnInitDialog() {
  // The list is filled before CDialog::OnInitDialog, whose first exchange selects an entry by
  // index and needs the entries to be there. The position of each text is the value of
  // m_nSizeMode, 0 to 2.
  FillList(this, kIdSizeMode, {"同じ", "合計値と半径が比例", "合計値と面積が比例"});
  if (QWidget* root = GetSafeWidget()) {
    // This page's template asks for a larger face than the other pages.
    QFont font = root->font();
    font.setPointSize(10);
    root->setFont(font);
  }
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  slider.SetRange(-360, 360, FALSE);
  // The range spans 720 degrees, so a tick every 72 gives ten equal steps, with a tick at 0 in the
  // middle.
  slider.SetTicFreq(72);
  slider.SetPos(m_nRotation);
  EnableDlgItem(kIdAbove, m_bSeriesLabels);
  EnableDlgItem(kIdBelow, m_bSeriesLabels);
  return TRUE;
}

void C2DOptPies::OnPieOption() {
  // Without a window there are no controls to read.
  if (!GetSafeWidget()) return;
  UpdateData(TRUE);
  MarkDirty(0x1, m_nSizeMode != base_[0]);
  MarkDirty(0x2, m_bSeriesLabels != base_[1]);
  MarkDirty(0x4, m_nRotation != base_[2]);
  MarkDirty(0x8, m_nLabelPosition != base_[3]);
  MarkDirty(0x10, m_bHideFrames != base_[4]);
  // A typed rotation has to move the slider here, because the exchange does not touch it.
  MoveSlider(this, kIdSlider, m_nRotation);
  EnableDlgItem(kIdAbove, m_bSeriesLabels);
  EnableDlgItem(kIdBelow, m_bSeriesLabels);
  SetModified(m_dwDirty != 0);
}

// Writes the slider's angle to the edit before OnPieOption reads the controls. Without that write
// the edit's old text would win: with the edit at 0 and the slider released at 90, the edit first
// becomes 90, is read back as 90 and sets bit 0x4.
void C2DOptPies::OnRotationReleased() {
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  m_nRotation = slider.GetPos();
  UpdateData(FALSE);
  OnPieOption();
}

BOOL C2DOptPies::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdSeriesLabels, kIdHideFrames, kIdAbove, kIdBelow}, {kIdSizeMode}, {kIdRotation})) {
    OnPieOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

void C2DOptPies::OnHScroll(UINT code, UINT, int controlId) {
  if (controlId == kIdSlider && code == TB_ENDTRACK) OnRotationReleased();
}

BOOL C2DOptPies::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyPies(*this); });
  // The modified flag is dropped only when no dirty bit is left after the sheet has handled the
  // page.
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- pie layout

C2DOptPieLayout::C2DOptPieLayout() : COptionsPageBase(kPieLayoutPageId) { RegisterTwoDLayoutTemplates(); }

void C2DOptPieLayout::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdAutomatic, m_bAutomatic);
  DDX_Check(dx, kIdKeepChartFrame, m_bKeepChartFrame);
  DDX_Check(dx, kIdKeepPieFrame, m_bKeepPieFrame);
  DDX_Text(dx, kIdCount, m_nCount);
  DDV_MinMaxInt(dx, m_nCount, 1, 32768);
  DDX_Radio(dx, kIdRows, m_nArrangement);
}

void C2DOptPieLayout::TakeBaselines() {
  const int values[5] = {m_bAutomatic, m_bKeepChartFrame, m_bKeepPieFrame, m_nCount, m_nArrangement};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptPieLayout::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdCountSpin);
  spin.SetBuddy(kIdCount);
  spin.SetRange32(0, 32767);
  const UDACCEL accel{1, 1};
  spin.SetAccel(1, &accel);
  spin.SetPos32(m_nCount);
  // Set once the spin is ready, so change messages sent while the controls are being filled do
  // nothing in OnLayoutOption. The call that follows then applies the automatic state to the
  // controls.
  m_bReady = true;
  OnLayoutOption();
  return TRUE;
}

void C2DOptPieLayout::OnLayoutOption() {
  if (!GetSafeWidget() || !m_bReady) return;
  UpdateData(TRUE);
  MarkDirty(0x1, m_bAutomatic != base_[0]);
  // Automatic mode forces a count of 2 in rows and shows it, whatever was loaded. Opened with
  // automatic on and a count of 5, the field shows 2 and no count bit is set; once automatic is
  // switched off, 2 differs from the baseline of 5 and bits 0x8 and 0x10 are set.
  if (m_bAutomatic) {
    m_nCount = 2;
    m_nArrangement = 0;
    UpdateData(FALSE);
  }
  MarkDirty(0x2, m_bKeepChartFrame != base_[1]);
  MarkDirty(0x4, m_bKeepPieFrame != base_[2]);
  // The count and the arrangement are written together; a return to the baselines drops only the
  // count's bit.
  if (m_bAutomatic || (m_nCount == base_[3] && m_nArrangement == base_[4])) m_dwDirty &= ~0x8u;
  else m_dwDirty |= 0x8 | 0x10;
  for (int id : {kIdCount, kIdCountSpin, kIdRows, kIdColumns}) EnableDlgItem(id, !m_bAutomatic);
  // The arrangement's bit left alone is no change to apply: it only ever comes with the count's.
  SetModified((m_dwDirty & ~0x10u) != 0);
}

BOOL C2DOptPieLayout::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdAutomatic, kIdKeepChartFrame, kIdKeepPieFrame, kIdColumns, kIdRows}, {},
                     {kIdCount})) {
    OnLayoutOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

void C2DOptPieLayout::OnVScroll(UINT code, UINT, int controlId) {
  // The spin has written its field, which sends no text change of its own here.
  if (controlId == kIdCountSpin && code == SB_THUMBPOSITION) OnLayoutOption();
}

BOOL C2DOptPieLayout::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyPieLayout(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}
