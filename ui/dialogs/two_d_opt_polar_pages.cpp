/*
 * Builds and runs the option pages for polar and spider charts, from dialog templates to handing
 * over the edited values. Each page follows one path: its constructor makes sure the templates are
 * registered, OnInitDialog takes the loaded members as baselines, and commands, spins or the
 * slider lead to the page's option handler, which reads the controls again and works out the dirty
 * bits. OnApply reads the controls once more and passes the page itself to the C2DOptSheet. Within
 * a page, the baseline slots, the comparisons and the dirty bits share one order and must change
 * together.
 */
#include "ui/dialogs/two_d_opt_polar_pages.h"

#include <algorithm>
#include <iterator>

#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2dOptPolarGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptSpiderGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptSpiderElements)
IMPLEMENT_OPTIONS_PAGE(C2DOptSpiderAxis)
IMPLEMENT_OPTIONS_PAGE(C2dOptSpiderCatGroups)

using namespace optkit;

namespace {

using C = DialogItemClass;

// The arrow an up-down's proposed change comes from: the up arrow moves towards the upper bound,
// which makes its change negative under a range that runs downwards.
bool IsUpArrow(CDialog* page, int spinId, int delta) {
  // With bounds 1 and 10 the up arrow proposes +1; with lower 100 and upper 0 the same arrow
  // proposes -1. Both return true. Equal bounds count as an upward range.
  CSpinButtonCtrl spin;
  spin.Attach(page, spinId);
  int lower = 0, upper = 0;
  spin.GetRange32(lower, upper);
  return upper >= lower ? delta > 0 : delta < 0;
}

// Returns the notification only if it is a position change from the given spin, otherwise null,
// which callers take as the sign to pass the message to the base class. Until the code has
// matched, only the header common to all notifications is read, so other notification types do no
// harm here.
const NMUPDOWN* DeltaOf(WPARAM wParam, LPARAM lParam, int spinId) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  return n && int(wParam) == spinId && n->hdr.code == UDN_DELTAPOS ? n : nullptr;
}

}  // namespace

void RegisterTwoDPolarTemplates() {
  // The initialiser of a local static runs once, on the first call, so every page constructor can
  // call this freely. The base constructor has already run by then; the templates are in place
  // when the page's construction ends.
  static const bool registered = [] {
    using P = C2dOptPolarGeneral;
    // Controls with id -1 are never looked up by code. The group box spans 5 to 67 vertically, so
    // the out-of-range check at 74 sits below it, apart from the three element checks.
    RegisterPage(kPolarGeneralPageId, "レイアウト",
                 {
                     {C::Button, -1, T(" 要素 "), 7, 5, 191, 62, BS_GROUPBOX},
                     {C::Button, P::kIdConnect, T("データポイントの接続線(&C)"), 15, 18, 175, 10, kCheck},
                     {C::Button, P::kIdSymbols, T("記号の表示(&S)"), 15, 31, 175, 10, kCheck},
                     {C::Button, P::kIdGaps, T("データがない部分を空白にする(&L)"), 15, 44, 175, 10, kCheck},
                     {C::Button, P::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&O)"), 7, 74, 191, 10, kCheck},
                 });
    using G = C2DOptSpiderGeneral;
    // UDS_AUTOBUDDY ties the up-down to the control created just before it, so the interval edit
    // must stay directly ahead of its spin. Without UDS_SETBUDDYINT the spin does not write into
    // the edit; the page does that. The direction edit has no ES_NUMBER, since that style would
    // refuse the minus sign.
    RegisterPage(kSpiderGeneralPageId, "全般",
                 {
                     {C::Button, -1, T(" 方向 "), 7, 5, 191, 50, BS_GROUPBOX},
                     {C::Slider, G::kIdSlider, QString(), 15, 16, 175, 16, TBS_AUTOTICKS | WS_TABSTOP},
                     {C::Static, 1969, T("-360"), 15, 33, 24, 8, SS_LEFT},
                     {C::Static, 1970, T("360"), 166, 33, 24, 8, SS_RIGHT},
                     {C::Static, 1966, T("度(&D):"), 70, 40, 28, 8, SS_LEFT},
                     {C::Edit, G::kIdDirection, QString(), 100, 38, 32, 12, WS_TABSTOP},
                     {C::Button, G::kIdMajorGrid, T("主目盛(&O)"), 15, 74, 80, 10, kCheck},
                     {C::Button, G::kIdMinorGrid, T("副目盛(&M)"), 15, 88, 80, 10, kCheck},
                     {C::Static, -1, T("間隔(&G):"), 112, 76, 34, 8, SS_LEFT},
                     {C::Edit, G::kIdInterval, QString(), 148, 74, 32, 12, ES_NUMBER | WS_TABSTOP},
                     {C::UpDown, G::kIdIntervalSpin, QString(), 180, 74, 10, 12, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
                     {C::Button, -1, T(" 半径グリッド "), 7, 61, 95, 44, BS_GROUPBOX},
                     {C::Button, -1, T(" ラベルの間隔 "), 105, 61, 93, 44, BS_GROUPBOX},
                 });
    using E = C2DOptSpiderElements;
    // The gaps check starts at 25 instead of 15, indented under the outline check that enables it.
    RegisterPage(kSpiderElementsPageId, "要素",
                 {
                     {C::Button, E::kIdSymbols, T("記号(&S)"), 15, 20, 175, 10, kCheck},
                     {C::Button, E::kIdFill, T("塗り(&F)"), 15, 33, 175, 10, kCheck},
                     {C::Button, E::kIdAxisRange, T("カテゴリ軸の範囲(&B)"), 15, 46, 175, 10, kCheck},
                     {C::Button, E::kIdSeparators, T("カテゴリの区切り(&C)"), 15, 59, 175, 10, kCheck},
                     {C::Button, E::kIdOutline, T("輪郭(&O)"), 15, 72, 175, 10, kCheck},
                     {C::Button, E::kIdGaps, T("データがない部分を空白にする(&L)"), 25, 85, 165, 10, kCheck},
                     {C::Static, -1, T("表示 :"), 7, 7, 24, 8, SS_LEFT},
                     {C::Static, -1, QString(), 33, 11, 165, 1, SS_LEFT},
                 });
    using A = C2DOptSpiderAxis;
    // The radios must keep this order: DDX_Radio numbers them from the one that opens the group,
    // so swapping them would swap the meaning of m_nOrder.
    RegisterPage(kSpiderAxisPageId, "軸",
                 {
                     {C::Button, A::kIdAxisLines, T("軸線(&X)"), 15, 18, 170, 10, kCheck},
                     {C::Button, A::kIdLimits, T("軸の上限と下限(&V)"), 15, 31, 170, 10, kCheck},
                     {C::Button, -1, T(" 表示 "), 7, 5, 191, 42, BS_GROUPBOX},
                     {C::Button, -1, T(" カテゴリの順序 "), 7, 52, 191, 42, BS_GROUPBOX},
                     {C::Button, A::kIdClockwise, T("時計回り(&C)"), 15, 65, 170, 10, kFirstRadio},
                     {C::Button, A::kIdCounterClockwise, T("反時計回り(&W)"), 15, 78, 170, 10, kRadio},
                     {C::Button, A::kIdSameScale, T("全軸同スケール(&S)"), 7, 101, 191, 10, kCheck},
                 });
    using K = C2dOptSpiderCatGroups;
    // The length edit must directly precede its spin here too, to become its buddy.
    RegisterPage(kSpiderCatGroupsPageId, "カテゴリグループ",
                 {
                     {C::Button, K::kIdArrows, T("グループ区切りの矢印表示(&S)"), 7, 7, 191, 10, kCheck},
                     {C::Static, K::kIdLengthText, T("区切り線の長さ(&T):"), 17, 26, 72, 8, SS_LEFT},
                     {C::Edit, K::kIdLength, QString(), 90, 24, 36, 12, ES_NUMBER | WS_TABSTOP},
                     {C::UpDown, K::kIdLengthSpin, QString(), 126, 24, 10, 12, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
                     {C::Static, K::kIdPoints, T("ポイント"), 140, 26, 40, 8, SS_LEFT},
                 });
    return true;
  }();
  (void)registered;
}

// ---- polar general

C2dOptPolarGeneral::C2dOptPolarGeneral() : COptionsPageBase(kPolarGeneralPageId) { RegisterTwoDPolarTemplates(); }

// Serves both directions: UpdateData(TRUE) copies controls into members, UpdateData(FALSE) members
// into controls.
void C2dOptPolarGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdConnect, m_bConnect);
  DDX_Check(dx, kIdGaps, m_bGaps);
  DDX_Check(dx, kIdSymbols, m_bSymbols);
}

void C2dOptPolarGeneral::TakeBaselines() {
  // A value's position decides its dirty bit: index 2, m_bGaps, belongs to 0x4, and index 3 to
  // 0x8.
  const int values[4] = {m_bExcludeOutside, m_bConnect, m_bGaps, m_bSymbols};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2dOptPolarGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  // Set last, because filling the controls can send change commands; until then OnPolarOption
  // returns at once and compares nothing with unset baselines.
  m_bReady = true;
  return TRUE;
}

void C2dOptPolarGeneral::OnPolarOption() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  // The result of the comparison is passed both ways, not just on a change. If the connect
  // baseline is 1, clearing the box passes true for 0x2 and ticking it again passes false.
  MarkDirty(0x1, m_bExcludeOutside != base_[0]);
  MarkDirty(0x2, m_bConnect != base_[1]);
  MarkDirty(0x4, m_bGaps != base_[2]);
  MarkDirty(0x8, m_bSymbols != base_[3]);
  SetModified(m_dwDirty != 0);
}

BOOL C2dOptPolarGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdExcludeOutside, kIdConnect, kIdGaps, kIdSymbols}, {}, {})) {
    OnPolarOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2dOptPolarGeneral::OnApply() {
  UpdateData(TRUE);
  // The sheet receives the page and reads its public members, so the controls have to be read into
  // them first.
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyPolarGeneral(*this); });
  // The page stays marked as modified if any dirty bit still stands after the apply.
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- spider general

C2DOptSpiderGeneral::C2DOptSpiderGeneral() : COptionsPageBase(kSpiderGeneralPageId) { RegisterTwoDPolarTemplates(); }

void C2DOptSpiderGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdMajorGrid, m_bMajorGrid);
  DDX_Check(dx, kIdMinorGrid, m_bMinorGrid);
  DDX_Text(dx, kIdDirection, m_nDirection);
  // Has to follow the exchange of the same field, as a failed check sends the user back to the
  // control exchanged last. On reading, -360 passes and 361 fails; a failure ends the exchange, so
  // the interval below is then not read.
  DDV_MinMaxInt(dx, m_nDirection, -360, 360);
  DDX_Text(dx, kIdInterval, m_nLabelInterval);
  DDV_MinMaxInt(dx, m_nLabelInterval, 1, kMaxInterval);
}

void C2DOptSpiderGeneral::TakeBaselines() {
  const int values[4] = {m_bMajorGrid, m_bMinorGrid, m_nDirection, m_nLabelInterval};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptSpiderGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  // The range must come before the position. A slider clamps to its current range, and the default
  // one starts at 0, so a direction of -90 would end up as 0.
  slider.SetRange(-360, 360, FALSE);
  // The range covers 720 degrees, so a tick every 72 gives ten equal parts, with one tick exactly
  // at 0.
  slider.SetTicFreq(72);
  slider.SetPos(m_nDirection);
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdIntervalSpin);
  spin.SetRange32(1, kMaxInterval);
  // A single acceleration entry with an increment of 1 keeps the step constant however long the
  // arrow is held.
  const UDACCEL accel{1, 1};
  spin.SetAccel(1, &accel);
  spin.SetPos32(m_nLabelInterval);
  m_bReady = true;
  return TRUE;
}

void C2DOptSpiderGeneral::OnSpiderGeneralOption() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  MarkDirty(0x1, m_bMajorGrid != base_[0]);
  MarkDirty(0x2, m_bMinorGrid != base_[1]);
  MarkDirty(0x4, m_nDirection != base_[2]);
  MarkDirty(0x8, m_nLabelInterval != base_[3]);
  // Keeps the thumb in step with typed text: entering 90 in the edit moves the slider to 90.
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  slider.SetPos(m_nDirection);
  SetModified(m_dwDirty != 0);
}

void C2DOptSpiderGeneral::OnDirectionReleased() {
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  m_nDirection = slider.GetPos();
  // Must come before the option handler, which starts by reading the controls: the old text in the
  // edit would otherwise overwrite the position just taken from the slider.
  UpdateData(FALSE);
  OnSpiderGeneralOption();
}

// Steps by one from the member, whatever the size of the proposed change, and stops at the ends
// without wrapping: down from 1 stays at 1. The new value goes to the edit before the handler
// reads it back.
void C2DOptSpiderGeneral::OnLabelIntervalSpin(bool up) {
  if (up) {
    if (m_nLabelInterval < kMaxInterval) ++m_nLabelInterval;
  } else if (m_nLabelInterval > 1) {
    --m_nLabelInterval;
  }
  UpdateData(FALSE);
  OnSpiderGeneralOption();
}

BOOL C2DOptSpiderGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Checks go in the first list and edits in the last; a control missing from both would change on
  // screen without updating the dirty bits.
  if (IsValueCommand(wParam, {kIdMajorGrid, kIdMinorGrid}, {}, {kIdDirection, kIdInterval})) {
    OnSpiderGeneralOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptSpiderGeneral::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMUPDOWN* n = DeltaOf(wParam, lParam, kIdIntervalSpin);
  if (!n) return COptionsPageBase::OnNotify(wParam, lParam, result);
  // Only the direction of the proposed change is used. The zero result lets the up-down move its
  // own position as well, but the number shown comes from the member.
  OnLabelIntervalSpin(IsUpArrow(this, kIdIntervalSpin, n->iDelta));
  *result = 0;
  return TRUE;
}

void C2DOptSpiderGeneral::OnHScroll(UINT code, UINT, int controlId) {
  // TB_ENDTRACK comes when the movement ends, so the direction edit does not follow the thumb
  // during a drag.
  if (controlId == kIdSlider && code == TB_ENDTRACK) OnDirectionReleased();
}

BOOL C2DOptSpiderGeneral::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplySpiderGeneral(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- spider elements

C2DOptSpiderElements::C2DOptSpiderElements() : COptionsPageBase(kSpiderElementsPageId) {
  RegisterTwoDPolarTemplates();
}

void C2DOptSpiderElements::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdAxisRange, m_bAxisRange);
  DDX_Check(dx, kIdSeparators, m_bSeparators);
  DDX_Check(dx, kIdFill, m_bFill);
  DDX_Check(dx, kIdGaps, m_bGaps);
  DDX_Check(dx, kIdOutline, m_bOutline);
  DDX_Check(dx, kIdSymbols, m_bSymbols);
}

void C2DOptSpiderElements::TakeBaselines() {
  // Six values, so the bits run from 0x1 for index 0 to 0x20 for index 5.
  const int values[6] = {m_bAxisRange, m_bSeparators, m_bFill, m_bGaps, m_bOutline, m_bSymbols};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptSpiderElements::OnInitDialog() {
  CDialog::OnInitDialog();
  EtchLines(this);
  TakeBaselines();
  m_dwDirty = 0;
  // Sets the starting state from the loaded value; the option handler repeats this after each
  // change.
  EnableDlgItem(kIdGaps, m_bOutline);
  return TRUE;
}

void C2DOptSpiderElements::OnSpiderElementOption() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bAxisRange != base_[0]);
  MarkDirty(0x2, m_bSeparators != base_[1]);
  MarkDirty(0x4, m_bFill != base_[2]);
  MarkDirty(0x8, m_bGaps != base_[3]);
  MarkDirty(0x10, m_bOutline != base_[4]);
  MarkDirty(0x20, m_bSymbols != base_[5]);
  // Disabling the gaps check does not clear it. Its value is still exchanged and compared, so it
  // keeps its dirty bit and returns unchanged when the outline is ticked again.
  EnableDlgItem(kIdGaps, m_bOutline);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptSpiderElements::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdAxisRange, kIdSeparators, kIdFill, kIdGaps, kIdOutline, kIdSymbols}, {}, {})) {
    OnSpiderElementOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptSpiderElements::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplySpiderElements(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- spider axis

C2DOptSpiderAxis::C2DOptSpiderAxis() : COptionsPageBase(kSpiderAxisPageId) { RegisterTwoDPolarTemplates(); }

void C2DOptSpiderAxis::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdLimits, m_bLimits);
  DDX_Check(dx, kIdAxisLines, m_bAxisLines);
  DDX_Check(dx, kIdSameScale, m_bSameScale);
  // Takes only the first radio of the group and yields an index: 0 for clockwise, 1 for
  // counter-clockwise.
  DDX_Radio(dx, kIdClockwise, m_nOrder);
}

void C2DOptSpiderAxis::TakeBaselines() {
  const int values[4] = {m_bLimits, m_bAxisLines, m_bSameScale, m_nOrder};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptSpiderAxis::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

void C2DOptSpiderAxis::OnSpiderAxisOption() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bLimits != base_[0]);
  MarkDirty(0x2, m_bAxisLines != base_[1]);
  MarkDirty(0x4, m_bSameScale != base_[2]);
  MarkDirty(0x8, m_nOrder != base_[3]);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptSpiderAxis::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Both radios are listed, unlike in the exchange, because each sends its own click.
  if (IsValueCommand(wParam, {kIdLimits, kIdAxisLines, kIdSameScale, kIdCounterClockwise, kIdClockwise}, {}, {})) {
    OnSpiderAxisOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptSpiderAxis::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplySpiderAxis(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- spider category groups

C2dOptSpiderCatGroups::C2dOptSpiderCatGroups() : COptionsPageBase(kSpiderCatGroupsPageId) {
  RegisterTwoDPolarTemplates();
}

void C2dOptSpiderCatGroups::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Text(dx, kIdLength, m_nSeparatorLength);
  // Zero is a valid length here, while the label interval starts at 1. A failed check ends the
  // exchange before the arrows value is read, leaving that member as it was.
  DDV_MinMaxInt(dx, m_nSeparatorLength, 0, kMaxLength);
  DDX_Check(dx, kIdArrows, m_bArrows);
}

void C2dOptSpiderCatGroups::TakeBaselines() {
  // The length takes slot 0 and bit 0x1, the arrows slot 1 and bit 0x2, although the exchange
  // handles them in the same order only by field, not by index.
  base_[0] = m_nSeparatorLength;
  base_[1] = m_bArrows;
}

BOOL C2dOptSpiderCatGroups::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  // The page steps the length itself, past the spin's own range.
  KeepDefaultSpinRange(kIdLengthSpin);
  // Run here for its enabling of the length controls. It needs the baselines taken above; with
  // those in place the loaded values compare equal and the page opens unmodified.
  OnCatGroupOption();
  return TRUE;
}

void C2dOptSpiderCatGroups::OnCatGroupOption() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_nSeparatorLength != base_[0]);
  MarkDirty(0x2, m_bArrows != base_[1]);
  // The length can be edited only while the arrows are on. Turning them off keeps the number,
  // which is still read and compared.
  EnableDlgItem(kIdLength, m_bArrows);
  EnableDlgItem(kIdLengthSpin, m_bArrows);
  SetModified(m_dwDirty != 0);
}

// Moves the length by one between 0 and kMaxLength, then writes it out before the handler reads
// the controls, or the old text would undo the step.
void C2dOptSpiderCatGroups::OnSeparatorSpin(bool up) {
  if (up) {
    if (m_nSeparatorLength < kMaxLength) ++m_nSeparatorLength;
  } else if (m_nSeparatorLength > 0) {
    --m_nSeparatorLength;
  }
  UpdateData(FALSE);
  OnCatGroupOption();
}

BOOL C2dOptSpiderCatGroups::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdArrows}, {}, {kIdLength})) {
    OnCatGroupOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2dOptSpiderCatGroups::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMUPDOWN* n = DeltaOf(wParam, lParam, kIdLengthSpin);
  if (!n) return COptionsPageBase::OnNotify(wParam, lParam, result);
  // Going by the sign alone would be wrong for a range that runs downwards: from 100 to 0 the up
  // arrow proposes -1, and a length of 5 must still become 6.
  OnSeparatorSpin(IsUpArrow(this, kIdLengthSpin, n->iDelta));
  *result = 0;
  return TRUE;
}

BOOL C2dOptSpiderCatGroups::OnApply() {
  // Picks up the current text of the length edit, so the sheet gets what is on screen.
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplySpiderCatGroups(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}
