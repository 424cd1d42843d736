/*
 * Runs the pages on which a user switches the parts of a 2D chart on and off: lines, symbols,
 * fills, pie holes and labels, statistics marks. The controls of the pages are registered as
 * templates in code, and the flags a page holds before it opens decide which of them show. Opening
 * a page loads its members into the controls and keeps a copy as baselines. A change then reads
 * the controls back, compares each value with its baseline and sets bits in m_dwDirty, which drive
 * the sheet's Apply state. OnApply hands the whole page to the matching step of C2DOptSheet.
 */
#include "ui/dialogs/two_d_opt_element_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QComboBox>

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2DOptElement)
IMPLEMENT_OPTIONS_PAGE(C2DOptElementLineStep)
IMPLEMENT_OPTIONS_PAGE(C2DOptElementScatter)
IMPLEMENT_OPTIONS_PAGE(C2DOptElementPie)
IMPLEMENT_OPTIONS_PAGE(C2DOptElementStats)

using namespace optkit;

namespace {

using C = DialogItemClass;

// This string and the next each hold both entries of a direction list, parted by a newline.
// OnSetActive splits them and picks this one while the sheet is not horizontal.
constexpr int kStrDirectionsAcross = 4327;
// The pair of entries used while the sheet is horizontal.
constexpr int kStrDirectionsUpright = 4328;
// The message for a refused whisker width; FormatNumbers puts the lowest and the highest value
// into its two number places.
constexpr int kStrWhiskerRange = 4444;

// Exchanges an unsigned field through the signed exchange, whose range message it keeps.
void DDX_Unsigned(CDataExchange* dx, int id, uint32_t& value, uint32_t highest) {
  // Capped before the cast, because a value above INT32_MAX would turn negative as an int and the
  // field would show a minus sign.
  int shown = int(std::min<uint32_t>(value, INT32_MAX));
  DDX_Text(dx, id, shown);
  DDV_MinMaxInt(dx, shown, 0, int(highest));
  // Written back only when saving, and after the range check, so loading never alters the member,
  // not even through the cap above.
  if (dx->m_bSaveAndValidate) value = uint32_t(shown);
}

// A page's up-down that moves its field itself, with one acceleration step after a second.
void BuddySpin(CDialog* page, int spinId, int editId, int lower, int upper, UINT increment, int pos) {
  // The buddy and the range are set before the position: an up-down limits a new position to the
  // range it has at that moment, so setting the position first could cut the loaded value.
  CSpinButtonCtrl spin;
  spin.Attach(page, spinId);
  spin.SetBuddy(editId);
  spin.SetRange32(lower, upper);
  const UDACCEL accel{1, increment};
  spin.SetAccel(1, &accel);
  spin.SetPos32(pos);
}

}  // namespace

// Called from each page's constructor body, so the templates exist before a page's window is made.
// The static local runs the registration once, however many pages are constructed. The base
// constructor has already received the page id by then, since it runs before the body.
void RegisterTwoDElementTemplates() {
  static const bool registered = [] {
    // A template lists a control's class, id, text, position, size and style. Where a further list
    // of ids follows, it names the controls that HideTemplateHidden takes away at opening and that
    // OnInitDialog shows again as the page's mode asks.
    RegisterPage(kElementPageId, "要素",
                 {{C::Button, C2DOptElement::kIdLine, T("接続線の表示(&S)"), 7, 10, 191, 10, kCheck}});
    using L = C2DOptElementLineStep;
    // Two layouts share this template and overlap: the line box and the opening-tick box both sit
    // at 15,20, and the tick-place and bar-start headings both at 7,52. Only one of each pair may
    // be visible, which OnInitDialog sees to. The line, symbol and fill controls are the ones
    // shown by default.
    RegisterPage(kLineStepPageId, "要素",
                 {
                     {C::Static, -1, T("表示 :"), 7, 7, 28, 8, SS_LEFT},
                     {C::Static, -1, QString(), 36, 11, 162, 1, SS_LEFT},
                     {C::Button, L::kIdLine, T("接続線(&C)"), 15, 20, 90, 10, kCheck},
                     {C::Button, L::kIdGaps, T("データがない部分を空白にする(&M)"), 27, 32, 171, 10, kCheck},
                     {C::Button, L::kIdSymbols, T("記号(&S)"), 15, 46, 90, 10, kCheck},
                     {C::Button, L::kIdFill, T("面の塗り(&F)"), 15, 60, 90, 10, kCheck},
                     {C::Button, L::kIdFillInFront, T("線の手前(&N)"), 27, 72, 70, 10, kFirstRadio},
                     {C::Button, L::kIdFillBehind, T("線の後ろ(&B)"), 100, 72, 70, 10, kRadio},
                     {C::Button, L::kIdOpenTicks, T("始値の目盛(&O)"), 15, 20, 90, 10, kCheck},
                     {C::Button, L::kIdCloseTicks, T("終値の目盛(&E)"), 15, 34, 90, 10, kCheck},
                     {C::Static, L::kIdTickPlaceText, T("目盛の位置 :"), 7, 52, 50, 8, SS_LEFT},
                     {C::Static, L::kIdTickPlaceLine, QString(), 58, 56, 140, 1, SS_LEFT},
                     {C::Static, L::kIdOpenText, T("始値 :"), 15, 66, 30, 8, SS_LEFT},
                     {C::Static, L::kIdOpenSide, T("左"), 48, 66, 30, 8, SS_LEFT},
                     {C::Static, L::kIdCloseText, T("終値 :"), 15, 80, 30, 8, SS_LEFT},
                     {C::Static, L::kIdCloseSide, T("右"), 48, 80, 30, 8, SS_LEFT},
                     {C::Button, L::kIdSwapTicks, T("目盛の入れ替え(&T)"), 100, 68, 80, 14, WS_TABSTOP},
                     {C::Static, L::kIdBarStartText, T("棒の始点 : "), 7, 52, 50, 8, SS_LEFT},
                     {C::Button, L::kIdBarStartYAxis, T("Y軸(&Y)"), 15, 66, 60, 10, kFirstRadio},
                     {C::Button, L::kIdBarStartXMin, T("Xの最小値(&X)"), 80, 66, 80, 10, kRadio},
                 },
                 {L::kIdOpenTicks, L::kIdCloseTicks, L::kIdTickPlaceText, L::kIdTickPlaceLine, L::kIdOpenText,
                  L::kIdOpenSide, L::kIdCloseText, L::kIdCloseSide, L::kIdSwapTicks, L::kIdBarStartText,
                  L::kIdBarStartYAxis, L::kIdBarStartXMin});
    using S = C2DOptElementScatter;
    // No hidden list here: this page has a single layout and shows all its controls.
    RegisterPage(kScatterPageId, "要素",
                 {
                     {C::Static, -1, T("表示 :"), 7, 7, 28, 8, SS_LEFT},
                     {C::Static, -1, QString(), 36, 11, 162, 1, SS_LEFT},
                     {C::Button, S::kIdLine, T("接続線(&C)"), 15, 20, 90, 10, kCheck},
                     {C::Button, S::kIdGaps, T("データがない部分を空白にする(&L)"), 27, 32, 171, 10, kCheck},
                     {C::Button, S::kIdSymbols, T("記号(&S)"), 15, 46, 90, 10, kCheck},
                     {C::Static, -1, T("基準線の引き方 :"), 7, 64, 64, 8, SS_LEFT},
                     {C::Static, -1, QString(), 72, 68, 126, 1, SS_LEFT},
                     {C::Button, S::kIdDropX, T("X軸へ(&X)"), 15, 77, 90, 10, kCheck},
                     {C::Button, S::kIdDropY, T("Y軸へ(&Y)"), 15, 91, 90, 10, kCheck},
                 });
    using P = C2DOptElementPie;
    // The doughnut box and the series-label box share 15,18, and the radius field and the position
    // list share 68,32. The label controls start hidden, so the doughnut layout is the default and
    // m_bSeriesLabelMode exchanges the two.
    RegisterPage(kPieElementPageId, "要素",
                 {
                     {C::Button, P::kIdGroup, T("表示"), 7, 5, 191, 74, BS_GROUPBOX},
                     {C::Button, P::kIdDoughnut, T("中抜き(&D)"), 15, 18, 90, 10, kCheck},
                     {C::Static, P::kIdRadiusText, T("半径(&M): "), 27, 34, 40, 8, SS_LEFT},
                     {C::Edit, P::kIdRadius, QString(), 68, 32, 30, 12, ES_NUMBER | WS_TABSTOP},
                     {C::UpDown, P::kIdRadiusSpin, QString(), 98, 32, 10, 12, kBuddySpin},
                     {C::Static, P::kIdPercentText, T("%"), 111, 34, 10, 8, SS_LEFT},
                     {C::Button, P::kIdTotal, T("合計(&T)"), 15, 50, 90, 10, kCheck},
                     {C::Button, P::kIdSeriesLabels, T("シリーズラベルの表示(&S)"), 15, 18, 150, 10, kCheck},
                     {C::Static, P::kIdPositionText, T("位置(&P):"), 27, 34, 40, 8, SS_LEFT},
                     {C::ComboBox, P::kIdPosition, QString(), 68, 32, 60, kListHeight, kList},
                     {C::Button, P::kIdHideExplodedFrame, T("切り離したグラフの枠線を隠す(&H)"), 15, 63, 178, 10,
                      kCheck},
                     {C::Button, -1, T(" 回転 "), 7, 86, 191, 32, BS_GROUPBOX},
                     {C::Static, -1, T("角度(&N): "), 15, 101, 40, 8, SS_LEFT},
                     {C::Edit, P::kIdAngle, QString(), 56, 99, 30, 12, ES_NUMBER | WS_TABSTOP},
                     {C::UpDown, P::kIdAngleSpin, QString(), 86, 99, 10, 12, kBuddySpin},
                     {C::Static, -1, T("度"), 99, 101, 12, 8, SS_LEFT},
                 },
                 {P::kIdSeriesLabels, P::kIdPositionText, P::kIdPosition});
    using St = C2DOptElementStats;
    // Every control of this page is in the hidden list, so what the user sees is exactly what the
    // family's case in OnInitDialog shows. Several boxes share a place, such as the three at
    // 15,20, so a new family must not show two of them together.
    RegisterPage(kStatsPageId, "要素",
                 {
                     {C::Static, St::kIdShowText, T("表示 :"), 7, 7, 28, 8, SS_LEFT},
                     {C::Static, St::kIdShowLine, QString(), 36, 11, 162, 1, SS_LEFT},
                     {C::Button, St::kIdCumulative, T("累積度数(&O)"), 15, 20, 120, 10, kCheck},
                     {C::Static, St::kIdLineDirectionText, T("線の増加(&L): "), 27, 36, 55, 8, SS_LEFT},
                     {C::ComboBox, St::kIdLineDirection, QString(), 85, 34, 75, kListHeight, kList},
                     {C::Static, St::kIdBarDirectionText, T("棒の増加(&B):"), 15, 56, 67, 8, SS_LEFT},
                     {C::ComboBox, St::kIdBarDirection, QString(), 85, 54, 75, kListHeight, kList},
                     {C::Button, St::kIdSurvivalCurve, T("生存曲線(&C)"), 15, 20, 120, 10, kCheck},
                     {C::Button, St::kIdSymbols, T("記号(&S)"), 15, 34, 120, 10, kCheck},
                     {C::Button, St::kIdGaps, T("データがない部分を空白にする(&L)"), 15, 48, 180, 10, kCheck},
                     {C::Button, St::kIdMeanRefLine, T("平均値の基準線(&M)"), 15, 34, 120, 10, kCheck},
                     {C::Button, St::kIdRefLineLabels, T("基準線のラベル(&R)"), 15, 48, 120, 10, kCheck},
                     {C::Button, St::kIdDataLabels, T("データ値のラベル(&V)"), 27, 60, 120, 10, kCheck},
                     {C::Button, St::kIdMean, T("平均値(&N)"), 15, 20, 120, 10, kCheck},
                     {C::Button, St::kIdWhiskerCaps, T("値の範囲を示す横線(&W):"), 15, 36, 102, 10, kCheck},
                     {C::Edit, St::kIdWhiskerWidth, QString(), 118, 35, 34, 12, WS_TABSTOP},
                     {C::UpDown, St::kIdWhiskerSpin, QString(), 152, 35, 10, 12, kPageSpin},
                     {C::Static, St::kIdWhiskerUnits, T("Inches"), 165, 37, 36, 8, SS_LEFT},
                 },
                 {St::kIdShowText, St::kIdShowLine, St::kIdCumulative, St::kIdLineDirection, St::kIdLineDirectionText,
                  St::kIdBarDirectionText, St::kIdBarDirection, St::kIdSurvivalCurve, St::kIdSymbols, St::kIdGaps,
                  St::kIdMeanRefLine, St::kIdRefLineLabels, St::kIdDataLabels, St::kIdMean, St::kIdWhiskerCaps,
                  St::kIdWhiskerWidth, St::kIdWhiskerSpin, St::kIdWhiskerUnits});
    return true;
  }();
  (void)registered;
}

// ---- element

C2DOptElement::C2DOptElement() : COptionsPageBase(kElementPageId) { RegisterTwoDElementTemplates(); }

// Serves both directions: members to controls on opening, controls to members when OnValueChanged
// reads the page.
void C2DOptElement::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdLine, m_bLine);
}

BOOL C2DOptElement::OnInitDialog() {
  CDialog::OnInitDialog();
  // The baselines are taken after the default handling and before any edit, so they hold the
  // values the page was opened with.
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

// The control is read first, since the comparison works on the member. It is made against the
// baseline and not the previous value, so ticking the box and clearing it again counts as no
// change.
void C2DOptElement::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bLine != lineBase_);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptElement::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdLine}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// The step receives the page itself, and its answer goes back through ApplyThroughSheet to the
// property sheet.
BOOL C2DOptElement::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyElement(*this); });
}

// ---- line/step element

C2DOptElementLineStep::C2DOptElementLineStep() : COptionsPageBase(kLineStepPageId) { RegisterTwoDElementTemplates(); }

// m_bSwapTicks has no line here because a push button holds no state; OnSwapTicks alone changes
// it, and reading the controls leaves it as it is.
void C2DOptElementLineStep::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdLine, m_bLine);
  DDX_Check(dx, kIdSymbols, m_bSymbols);
  DDX_Check(dx, kIdGaps, m_bGaps);
  DDX_Check(dx, kIdFill, m_bFill);
  DDX_Radio(dx, kIdFillInFront, m_nFillPlace);
  DDX_Check(dx, kIdOpenTicks, m_bOpenTicks);
  DDX_Check(dx, kIdCloseTicks, m_bCloseTicks);
  DDX_Radio(dx, kIdBarStartYAxis, m_nBarStart);
}

// The order fixes the index of each value in base_, and OnValueChanged uses those numbers
// directly: 0 line, 1 symbols, 2 gaps, 3 fill, 4 fill place, 5 and 6 the ticks, 7 the swap, 8 the
// bar start. A new value belongs at the end, with base_ enlarged to match.
void C2DOptElementLineStep::TakeBaselines() {
  const int values[9] = {m_bLine,       m_bSymbols,    m_bGaps,       m_bFill,    m_nFillPlace,
                         m_bOpenTicks, m_bCloseTicks, m_bSwapTicks, m_nBarStart};
  std::copy(std::begin(values), std::end(values), base_);
}

// Only the bits of the visible layout are worked out. The bit order differs from the order in
// base_: the fill, for one, is bit 0x1 but index 3.
void C2DOptElementLineStep::OnValueChanged() {
  UpdateData(TRUE);
  if (m_bOpenCloseTicks) {
    MarkDirty(0x1000, m_bOpenTicks != base_[5]);
    MarkDirty(0x2000, m_bCloseTicks != base_[6]);
    MarkDirty(0x4000, m_bSwapTicks != base_[7]);
  } else {
    MarkDirty(0x1, m_bFill != base_[3]);
    MarkDirty(0x2, m_bLine != base_[0]);
    MarkDirty(0x4, m_bGaps != base_[2]);
    MarkDirty(0x8, m_bSymbols != base_[1]);
    MarkDirty(0x10, m_nFillPlace != base_[4]);
    MarkDirty(0x8000, m_nBarStart != base_[8]);
  }
  SetModified(m_dwDirty != 0);
}

// The box is read before the radio buttons are enabled, so they follow its new state and not the
// one before the click. A place for the fill can be chosen only while there is a fill.
void C2DOptElementLineStep::OnFill() {
  UpdateData(TRUE);
  EnableDlgItem(kIdFillInFront, m_bFill != 0);
  EnableDlgItem(kIdFillBehind, m_bFill != 0);
  OnValueChanged();
}

// Blank gaps concern the connecting line only, so their box is enabled while the line is on.
void C2DOptElementLineStep::OnLine() {
  UpdateData(TRUE);
  EnableDlgItem(kIdGaps, m_bLine != 0);
  OnValueChanged();
}

// Turns the flag over and shows the side texts to match. With the template's texts, opening at 左
// and closing at 右, a swap to on shows 右 for opening and 左 for closing.
void C2DOptElementLineStep::OnSwapTicks() {
  // The template's side texts, taken once for the whole run.
  static QString openSide, closeSide;
  // Must read the controls before their first rewrite, or exchanged texts would be kept as the
  // originals. The call from OnInitDialog ensures this, as the controls still hold the template's
  // texts then.
  if (openSide.isEmpty() || closeSide.isEmpty()) {
    openSide = GetDlgItemText(kIdOpenSide);
    closeSide = GetDlgItemText(kIdCloseSide);
  }
  m_bSwapTicks = !m_bSwapTicks;
  SetDlgItemText(kIdOpenSide, m_bSwapTicks ? closeSide : openSide);
  SetDlgItemText(kIdCloseSide, m_bSwapTicks ? openSide : closeSide);
  OnValueChanged();
}

BOOL C2DOptElementLineStep::OnInitDialog() {
  CDialog::OnInitDialog();
  // Taken before the swap flag is turned over twice below, so the baseline holds the loaded flag.
  TakeBaselines();
  m_dwDirty = 0;
  HideTemplateHidden(this);
  EtchLines(this);
  // Brings the fill places and the gaps box into line with the loaded boxes; without it they would
  // stay enabled until the first click.
  if (!m_bOpenCloseTicks) {
    OnFill();
    OnLine();
  }
  // Without a line to choose, the symbols box moves up into the empty place of the line box.
  if (m_bNoLineChoice) {
    ShowItem(kIdGaps, false);
    ShowItem(kIdLine, false);
    if (QWidget* symbols = GetDlgItem(kIdSymbols))
      if (QWidget* line = GetDlgItem(kIdLine)) symbols->setGeometry(line->geometry());
  }
  // The rule beside the tick-place heading is shown as well, since the bar-start heading stands at
  // the same height and uses it.
  if (m_bShowBarStart)
    for (int id : {kIdBarStartText, kIdTickPlaceLine, kIdBarStartYAxis, kIdBarStartXMin}) ShowItem(id, true);
  // The fill goes too when there is no line choice, as its places are given relative to the line.
  if (m_bNoFill || m_bNoLineChoice)
    for (int id : {kIdFill, kIdFillInFront, kIdFillBehind}) ShowItem(id, false);
  if (m_bOpenCloseTicks) {
    for (int id : {kIdOpenTicks, kIdCloseTicks, kIdTickPlaceText, kIdTickPlaceLine, kIdOpenText, kIdOpenSide,
                   kIdCloseText, kIdCloseSide, kIdSwapTicks})
      ShowItem(id, true);
    // Goes through the ids by number, so an id inserted between kIdLine and kIdFillBehind would be
    // hidden here too. It comes after the steps above and so overrules them for these controls.
    for (int id = kIdLine; id <= kIdFillBehind; ++id) ShowItem(id, false);
    // The swap turns the loaded value back and writes the side texts.
    m_bSwapTicks = !m_bSwapTicks;
    // With a loaded value of 1, the line above makes it 0 and this call makes it 1 again, equal to
    // its baseline, with the side texts written on the way.
    OnSwapTicks();
  }
  return TRUE;
}

// The fill, line and swap buttons have handlers of their own because they also change other
// controls. Those handlers end in OnValueChanged, so these ids stay out of the list below.
BOOL C2DOptElementLineStep::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kIdFill: OnFill(); return TRUE;
      case kIdLine: OnLine(); return TRUE;
      case kIdSwapTicks: OnSwapTicks(); return TRUE;
      default: break;
    }
  }
  if (IsValueCommand(wParam,
                     {kIdOpenTicks, kIdCloseTicks, kIdBarStartYAxis, kIdBarStartXMin, kIdSymbols, kIdGaps,
                      kIdFillInFront, kIdFillBehind},
                     {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptElementLineStep::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyLineStep(*this); });
}

// ---- scatter element

C2DOptElementScatter::C2DOptElementScatter() : COptionsPageBase(kScatterPageId) { RegisterTwoDElementTemplates(); }

void C2DOptElementScatter::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdLine, m_bLine);
  DDX_Check(dx, kIdGaps, m_bGaps);
  DDX_Check(dx, kIdSymbols, m_bSymbols);
  DDX_Check(dx, kIdDropX, m_bDropX);
  DDX_Check(dx, kIdDropY, m_bDropY);
}

// The index order is line, gaps, symbols, X drop, Y drop, and OnValueChanged relies on it.
void C2DOptElementScatter::TakeBaselines() {
  const int values[5] = {m_bLine, m_bGaps, m_bSymbols, m_bDropX, m_bDropY};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptElementScatter::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  EtchLines(this);
  // Nothing differs from the baselines yet, so this call serves to set the gaps box by the loaded
  // line box.
  OnValueChanged();
  return TRUE;
}

// Line, gaps and symbols have the same bits as on the line/step page; the drop lines have bits of
// their own.
void C2DOptElementScatter::OnValueChanged() {
  UpdateData(TRUE);
  MarkDirty(0x2, m_bLine != base_[0]);
  MarkDirty(0x4, m_bGaps != base_[1]);
  MarkDirty(0x8, m_bSymbols != base_[2]);
  MarkDirty(0x40, m_bDropX != base_[3]);
  MarkDirty(0x80, m_bDropY != base_[4]);
  EnableDlgItem(kIdGaps, m_bLine != 0);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptElementScatter::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdDropX, kIdDropY, kIdLine, kIdSymbols, kIdGaps}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptElementScatter::OnApply() {
  return ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyScatter(*this); });
}

// ---- pie element

C2DOptElementPie::C2DOptElementPie() : COptionsPageBase(kPieElementPageId) { RegisterTwoDElementTemplates(); }

// The fields of both layouts are exchanged, the hidden ones included, so a radius that is not on
// view is still read and checked in label mode.
void C2DOptElementPie::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdDoughnut, m_bDoughnut);
  DDX_Unsigned(dx, kIdRadius, m_nHoleRadius, kMaxRadius);
  DDX_Check(dx, kIdTotal, m_bTotal);
  DDX_Unsigned(dx, kIdAngle, m_nAngle, kMaxAngle);
  DDX_Check(dx, kIdSeriesLabels, m_bSeriesLabels);
  optpage::DDX_CBIndex(dx, kIdPosition, m_nLabelPosition);
  DDX_Check(dx, kIdHideExplodedFrame, m_bHideExplodedFrame);
}

void C2DOptElementPie::TakeBaselines() {
  doughnutBase_ = m_bDoughnut;
  holeRadiusBase_ = m_nHoleRadius;
  totalBase_ = m_bTotal;
  angleBase_ = m_nAngle;
  seriesLabelsBase_ = m_bSeriesLabels;
  labelPositionBase_ = m_nLabelPosition;
  hideExplodedFrameBase_ = m_bHideExplodedFrame;
}

BOOL C2DOptElementPie::OnInitDialog() {
  // Filled before the default handling, because the first exchange selects an entry by its index
  // and needs the entries in place. The order gives m_nLabelPosition its meaning: 0 is 右上, 3 is
  // 左上.
  FillList(this, kIdPosition, {"右上", "右下", "左下", "左上"});
  CDialog::OnInitDialog();
  HideTemplateHidden(this);
  BuddySpin(this, kIdAngleSpin, kIdAngle, 0, int(kMaxAngle), 10, int(m_nAngle));
  // Label mode empties the group's title and exchanges the two overlapping sets of controls. The
  // radius spin is hidden then, so it is set up only in the other branch.
  if (m_bSeriesLabelMode) {
    SetDlgItemText(kIdGroup, QString());
    for (int id : {kIdSeriesLabels, kIdPositionText, kIdPosition}) ShowItem(id, true);
    for (int id : {kIdDoughnut, kIdRadiusText, kIdRadius, kIdRadiusSpin, kIdPercentText, kIdTotal}) ShowItem(id, false);
  } else {
    BuddySpin(this, kIdRadiusSpin, kIdRadius, 0, int(kMaxRadius), 5, int(m_nHoleRadius));
  }
  TakeBaselines();
  m_dwDirty = 0;
  // Set only once the baselines exist. Filling the fields and setting the spins can send change
  // messages, and until now OnValueChanged returned at once instead of comparing with baselines
  // not yet taken.
  m_bReady = true;
  OnValueChanged();
  return TRUE;
}

void C2DOptElementPie::OnValueChanged() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  MarkDirty(0x1, m_bDoughnut != doughnutBase_);
  MarkDirty(0x2, m_bTotal != totalBase_);
  MarkDirty(0x4, m_nAngle != angleBase_);
  MarkDirty(0x8, m_nHoleRadius != holeRadiusBase_);
  // The box and the position are one setting.
  MarkDirty(0x10, m_bSeriesLabels != seriesLabelsBase_ || m_nLabelPosition != labelPositionBase_);
  MarkDirty(0x40, m_bHideExplodedFrame != hideExplodedFrameBase_);
  // In label mode the radius controls are hidden, so their state is left alone.
  if (!m_bSeriesLabelMode) {
    EnableDlgItem(kIdRadius, m_bDoughnut != 0);
    EnableDlgItem(kIdRadiusSpin, m_bDoughnut != 0);
  }
  EnableDlgItem(kIdPosition, m_bSeriesLabels != 0);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptElementPie::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdSeriesLabels, kIdDoughnut, kIdTotal, kIdHideExplodedFrame}, {kIdPosition},
                     {kIdRadius, kIdAngle})) {
    // A text on its way to a number (letters, a sign, digits past the range) is not refused at
    // every key: leaving the page or applying it tells it once.
    auto inRange = [this](int id, uint32_t high) {
      bool ok = false;
      const uint32_t v = GetDlgItemText(id).trimmed().toUInt(&ok);
      return ok && v <= high;
    };
    // Both numbers are tested whichever field changed, because OnValueChanged would read both.
    // With the angle field emptied, toUInt fails, so the members keep their last values. Apply is
    // enabled directly, as m_dwDirty may still be 0.
    if (HIWORD(wParam) == EN_CHANGE && (!inRange(kIdRadius, kMaxRadius) || !inRange(kIdAngle, kMaxAngle))) {
      SetModified(TRUE);
      return TRUE;
    }
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// An up-down follows its SB_THUMBPOSITION with an SB_ENDSCROLL that brings no new position, so
// only the first is acted on.
void C2DOptElementPie::OnVScroll(UINT code, UINT, int controlId) {
  // The spins have moved their fields, which send no text change of their own.
  if ((controlId == kIdRadiusSpin || controlId == kIdAngleSpin) && code == SB_THUMBPOSITION) OnValueChanged();
}

BOOL C2DOptElementPie::OnApply() {
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyPie(*this); });
  // OnCommand can enable Apply for an unfinished number without any dirty bit, so the state is
  // brought back in step with m_dwDirty here.
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- statistics element

namespace {
// The row number is the sheet's canvas unit, so the rows must keep their order. A row gives the id
// and fallback of the unit's name and its step and limits; inches, for example, go from 0.1 to 2
// in steps of 0.1.
const WhiskerUnit kWhiskerUnits[] = {
    {3633, "Inches", 0.1, 0.1, 2},
    {3634, "Centimeters", 0.5, 0.5, 253},
    {3635, "Points", 0.5, 1, 7200},
    {3636, "Picas", 4, 1, 600},
    {3637, "Ciceros", 4, 0.5, 563.0670536123415},
};
}  // namespace

// A unit outside the table, such as -1 or 5, gets the row for inches, so callers have a valid row
// in every case.
const WhiskerUnit& WhiskerUnitOf(int units) {
  return units >= 0 && units < int(std::size(kWhiskerUnits)) ? kWhiskerUnits[units] : kWhiskerUnits[0];
}

// Reads as far as the text makes a number: "0.5 in" gives 0.5, and text without a number gives 0.
// That 0 lies below the lowest width of every unit, so OnApply refuses it. The bytes are held in a
// local because strtod works on a pointer into them.
double ReadLeadingNumber(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::strtod(bytes.constData(), nullptr);
}

QString FormatNumbers(const QString& format, std::initializer_list<double> numbers) {
  QString out;
  auto next = numbers.begin();
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != QLatin1Char('%')) {
      out += format[i];
      continue;
    }
    qsizetype j = i + 1;
    QString widthAndPrecision;
    while (j < format.size() && (format[j].isDigit() || format[j] == QLatin1Char('.')))
      widthAndPrecision += format[j++];
    if (j < format.size() && format[j] == QLatin1Char('f') && next != numbers.end()) {
      char buffer[512];
      std::snprintf(buffer, sizeof buffer, ("%" + widthAndPrecision.toStdString() + "f").c_str(), *next++);
      out += QString::fromLatin1(buffer);
      // Stops on the f, which the loop's own increment then passes.
      i = j;
    } else {
      // Any other percent sign, or a place left when the numbers have run out, stays as text. Only
      // the sign is copied here; the characters after it follow in the next rounds.
      out += format[i];
    }
  }
  return out;
}

// The width after a trip through the field: 0.123 is shown as "0.12" and read back as 0.12.
// Comparing with this and not with the stored width keeps a finer loaded value from counting as an
// edit.
double C2DOptElementStats::ShownWidth(double width) {
  return ReadLeadingNumber(QString::asprintf("%.2f", width));
}

C2DOptElementStats::C2DOptElementStats() : COptionsPageBase(kStatsPageId) { RegisterTwoDElementTemplates(); }

// Without a sheet the unit is 0, the row for inches.
int C2DOptElementStats::Units() const {
  const C2DOptSheet* sheet = GetOptionsSheet();
  return sheet ? sheet->GetCanvasUnits() : 0;
}

void C2DOptElementStats::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdCumulative, m_bCumulative);
  optpage::DDX_CBIndex(dx, kIdLineDirection, m_nLineDirection);
  optpage::DDX_CBIndex(dx, kIdBarDirection, m_nBarDirection);
  DDX_Check(dx, kIdSurvivalCurve, m_bSurvivalCurve);
  DDX_Check(dx, kIdSymbols, m_bSymbols);
  DDX_Check(dx, kIdGaps, m_bGaps);
  DDX_Check(dx, kIdMeanRefLine, m_bMeanRefLine);
  DDX_Check(dx, kIdRefLineLabels, m_bRefLineLabels);
  DDX_Check(dx, kIdDataLabels, m_bDataLabels);
  DDX_Check(dx, kIdMean, m_bMean);
  DDX_Check(dx, kIdWhiskerCaps, m_bWhiskerCaps);
  // The width travels as text with two decimals. Loading leaves m_dWhiskerWidth at full precision;
  // the first reading replaces it with the rounded value.
  if (!dx->m_bSaveAndValidate) m_strWhiskerWidth = QString::asprintf("%.2f", m_dWhiskerWidth);
  DDX_Text(dx, kIdWhiskerWidth, m_strWhiskerWidth);
  if (dx->m_bSaveAndValidate) m_dWhiskerWidth = ReadLeadingNumber(m_strWhiskerWidth);
}

// OnValueChanged uses these positions as numbers: 0 cumulative, 1 and 2 the directions, 3 survival
// curve, 4 symbols, 5 gaps, 6 mean line, 7 its labels, 8 data labels, 9 mean, 10 whisker caps. The
// width is kept apart because it is a double.
void C2DOptElementStats::TakeBaselines() {
  const int values[11] = {m_bCumulative, m_nLineDirection, m_nBarDirection, m_bSurvivalCurve,
                          m_bSymbols,    m_bGaps,          m_bMeanRefLine,  m_bRefLineLabels,
                          m_bDataLabels, m_bMean,          m_bWhiskerCaps};
  std::copy(std::begin(values), std::end(values), base_);
  whiskerWidthBase_ = m_dWhiskerWidth;
}

BOOL C2DOptElementStats::OnInitDialog() {
  FillList(this, kIdLineDirection, {"左から右", "右から左"});
  FillList(this, kIdBarDirection, {"左から右", "右から左"});
  CDialog::OnInitDialog();
  // Taken before OnValueChanged first reads the controls, so the width's baseline is the loaded
  // one and not its two-decimal form.
  TakeBaselines();
  m_dwDirty = 0;
  HideTemplateHidden(this);
  EtchLines(this);
  if (GetOptionsSheet()) {
    const WhiskerUnit& unit = WhiskerUnitOf(Units());
    const QString text = LoadText(unit.textId, T(unit.fallback));
    if (!text.isEmpty()) SetDlgItemText(kIdWhiskerUnits, text);
  }
  std::vector<int> shown;
  // Chooses the controls by family. Any other number leaves the list empty, and the page shows
  // nothing.
  switch (m_nStatsFamily) {
    case 8:
    case 11: shown = {kIdCumulative, kIdLineDirectionText, kIdLineDirection}; break;
    case 9:
      shown = {kIdShowText, kIdShowLine,     kIdMean,         kIdWhiskerCaps,
               kIdWhiskerWidth, kIdWhiskerSpin, kIdWhiskerUnits};
      break;
    case 10:
      shown = {kIdBarDirectionText, kIdBarDirection, kIdCumulative, kIdLineDirectionText, kIdLineDirection};
      break;
    case 12:
      // The symbols box normally stands at 15,34, the place of the mean line's box, which this
      // family shows too. It therefore moves up to the survival curve's place, unused here.
      if (QWidget* symbols = GetDlgItem(kIdSymbols))
        if (QWidget* survival = GetDlgItem(kIdSurvivalCurve)) symbols->setGeometry(survival->geometry());
      shown = {kIdSymbols, kIdMeanRefLine, kIdRefLineLabels, kIdDataLabels};
      break;
    case 13: shown = {kIdShowText, kIdShowLine, kIdSurvivalCurve, kIdSymbols, kIdGaps}; break;
    default: break;
  }
  for (int id : shown) ShowItem(id, true);
  KeepDefaultSpinRange(kIdWhiskerSpin);
  UpdateData(FALSE);
  m_bReady = true;
  OnValueChanged();
  return TRUE;
}

// Besides the dirty bits, this keeps dependent controls in step: the width needs the caps, the
// data labels need the reference-line labels, and the line direction needs the cumulative line.
void C2DOptElementStats::OnValueChanged() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  // A data-value change counts only while the reference-line labels are on.
  MarkDirty(0x1, m_bDataLabels != base_[8] && m_bRefLineLabels);
  MarkDirty(0x2, m_bRefLineLabels != base_[7]);
  MarkDirty(0x4, m_bGaps != base_[5]);
  MarkDirty(0x8, m_bMean != base_[9]);
  MarkDirty(0x10, m_bMeanRefLine != base_[6]);
  MarkDirty(0x20, m_bCumulative != base_[0]);
  MarkDirty(0x40, m_bSurvivalCurve != base_[3]);
  MarkDirty(0x80, m_bSymbols != base_[4]);
  MarkDirty(0x100, m_bWhiskerCaps != base_[10]);
  MarkDirty(0x200, m_nBarDirection != base_[2]);
  MarkDirty(0x400, m_nLineDirection != base_[1]);
  // Both sides are two-decimal values here, so they are equal until the user really changes the
  // text.
  MarkDirty(0x800, m_dWhiskerWidth != ShownWidth(whiskerWidthBase_));
  for (int id : {kIdWhiskerWidth, kIdWhiskerSpin, kIdWhiskerUnits}) EnableDlgItem(id, m_bWhiskerCaps != 0);
  EnableDlgItem(kIdDataLabels, m_bRefLineLabels != 0);
  EnableDlgItem(kIdLineDirectionText, m_bCumulative != 0);
  EnableDlgItem(kIdLineDirection, m_bCumulative != 0);
  SetModified(m_dwDirty != 0);
}

// The direction texts depend on the sheet's orientation, so they are loaded anew whenever the page
// is activated. Only the wording changes; indexes 0 and 1 keep their meaning, and the baselines
// stay valid.
BOOL C2DOptElementStats::OnSetActive() {
  C2DOptSheet* sheet = GetOptionsSheet();
  if (sheet && (m_nStatsFamily == 8 || m_nStatsFamily == 10 || m_nStatsFamily == 11)) {
    const auto [first, second] =
        SplitAtNewline(LoadText(sheet->IsHorizontal() ? kStrDirectionsUpright : kStrDirectionsAcross));
    std::vector<int> lists = {kIdLineDirection};
    if (m_nStatsFamily == 10) lists.push_back(kIdBarDirection);
    for (int id : lists) {
      CComboBox list;
      list.Attach(this, id);
      list.ResetContent();
      list.AddString(first);
      list.AddString(second);
    }
    // Emptying the lists dropped their selections; this selects the entries again from the
    // members.
    UpdateData(FALSE);
  }
  return CPropertyPage::OnSetActive();
}

BOOL C2DOptElementStats::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam,
                     {kIdCumulative, kIdSurvivalCurve, kIdSymbols, kIdGaps, kIdMeanRefLine, kIdRefLineLabels,
                      kIdDataLabels, kIdMean, kIdWhiskerCaps},
                     {kIdLineDirection, kIdBarDirection}, {kIdWhiskerWidth})) {
    OnValueChanged();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Steps the whisker width in code, as a whole-number spin position cannot hold steps such as 0.1.
// The notification code is tested before iDelta is read, since other notifications carry other
// structures behind the common header. The result of 0 lets the up-down finish its own change.
BOOL C2DOptElementStats::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS || int(wParam) != kIdWhiskerSpin)
    return COptionsPageBase::OnNotify(wParam, lParam, result);
  if (m_nStatsFamily == 9) {
    const WhiskerUnit& unit = WhiskerUnitOf(Units());
    // The step is held at the unit's highest value: in inches, a step up from 2 stays at 2.
    m_dWhiskerWidth = std::min(unit.highest, SpinStep(m_dWhiskerWidth, n->iDelta, unit.step, unit.lowest));
    UpdateData(FALSE);
    // The width is what the field shows, as the next reading of the controls would make it.
    m_dWhiskerWidth = ReadLeadingNumber(m_strWhiskerWidth);
    // This path does not go through OnValueChanged, so it updates the width's bit and the Apply
    // state itself.
    MarkDirty(0x800, m_dWhiskerWidth != ShownWidth(whiskerWidthBase_));
    SetModified(m_dwDirty != 0);
  }
  *result = 0;
  return TRUE;
}

BOOL C2DOptElementStats::OnApply() {
  // Reads the width as typed, since the check below works on the member.
  UpdateData(TRUE);
  if (m_nStatsFamily == 9) {
    const WhiskerUnit& unit = WhiskerUnitOf(Units());
    // Not a number is outside every range too.
    if (!(m_dWhiskerWidth >= unit.lowest && m_dWhiskerWidth <= unit.highest)) {
      const QString format =
          LoadText(kStrWhiskerRange, QStringLiteral("Valid values for whisker caps are %2f and %2f"));
      pwui::MessageBox(m_hWnd, FormatNumbers(format, {unit.lowest, unit.highest}), QString(), MB_OK | MB_ICONERROR);
      if (QWidget* field = GetDlgItem(kIdWhiskerWidth)) {
        // A width below the range becomes the lowest value. Everything else refused becomes the
        // highest, including a text such as "nan", for which the comparison is false.
        m_dWhiskerWidth = m_dWhiskerWidth < unit.lowest ? unit.lowest : unit.highest;
        UpdateData(FALSE);
        field->setFocus(Qt::OtherFocusReason);
      }
      // Ends before the sheet's step is called, so a refused width never reaches the chart.
      return FALSE;
    }
  }
  return ApplyThroughSheet([this](C2DOptSheet& s) { return s.ApplyStats(*this); });
}
