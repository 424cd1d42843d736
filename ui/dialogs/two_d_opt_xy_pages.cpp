/*
 * Lays out and runs four option pages: general settings for ternary and XY charts, direction and
 * labels of a time line, and the way vectors are calculated and turned. The pages share one
 * pattern: members are shown and copied as baselines at initialisation, each control change reads
 * them back and marks the bits that differ, and OnApply hands the page to its step in the sheet.
 * The vector page adds two things, a slider kept in step with an angle field and a block of
 * controls that depends on the chosen method.
 */
#include "ui/dialogs/two_d_opt_xy_pages.h"

#include <algorithm>
#include <iterator>

#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2DOptTernaryGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptTimeLine)
IMPLEMENT_OPTIONS_PAGE(C2DOptXYGeneral)
IMPLEMENT_OPTIONS_PAGE(C2DOptXYVector)

using namespace optkit;

namespace {
using C = DialogItemClass;
}  // namespace

void RegisterTwoDXYTemplates() {
  // Registers all four templates on the first call; later calls find the static initialised and do
  // nothing.
  static const bool registered = [] {
    using N = C2DOptTernaryGeneral;
    RegisterPage(kTernaryGeneralPageId, "全般",
                 {
                     {C::Button, N::kIdReferenceLines, T("基準線の表示(&S)"), 7, 7, 191, 10, kCheck},
                     {C::Button, N::kIdTransparent, T("グラフの背景を透明にする(&B)"), 7, 21, 191, 10, kCheck},
                     {C::Button, kIdDataOnly, T("データのみを表示(&O)"), 7, 35, 191, 10, kCheck},
                     {C::Button, N::kIdAxisAngleLabels, T("軸の角度に合わせる(&P)"), 7, 49, 191, 10, kCheck},
                 });
    using L = C2DOptTimeLine;
    RegisterPage(kTimeLinePageId, "全般",
                 {
                     {C::Button, -1, T(" 方向 "), 7, 5, 191, 40, BS_GROUPBOX},
                     {C::Button, L::kIdHorizontal, T("横(&H)"), 15, 18, 80, 10, kFirstRadio},
                     {C::Button, L::kIdVertical, T("縦(&V)"), 15, 30, 80, 10, kRadio},
                     {C::Button, L::kIdAutoLabels, T("イベントラベルの自動配置(&U)"), 7, 52, 191, 10, kCheck},
                 });
    using G = C2DOptXYGeneral;
    RegisterPage(kXYGeneralPageId, "全般",
                 {
                     {C::Button, G::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 7, 7, 191, 10, kCheck},
                     {C::Button, G::kIdTransparent, T("グラフの背景を透明にする(&B)"), 7, 21, 191, 10, kCheck},
                     {C::Button, kIdDataOnly, T("データのみを表示(&O)"), 7, 35, 191, 10, kCheck},
                 });
    using V = C2DOptXYVector;
    // Controls that EnableDirection switches need ids of their own, even the plain texts and the
    // group box; only the label of the method list stays at -1.
    RegisterPage(kXYVectorPageId, "ベクトル",
                 {
                     {C::Static, -1, T("位置の計算方法(&E):"), 7, 9, 72, 8, SS_LEFT},
                     {C::ComboBox, V::kIdMethod, QString(), 82, 7, 80, kListHeight, kList},
                     {C::Button, V::kIdDirectionGroup, T(" 方向 "), 7, 24, 191, 104, BS_GROUPBOX},
                     {C::Static, V::kIdCentreText, T("回転の中心(&P):"), 15, 38, 60, 8, SS_LEFT},
                     {C::ComboBox, V::kIdCentre, QString(), 78, 36, 60, kListHeight, kList},
                     {C::Static, V::kIdRotationText, T("回転(&R)"), 15, 56, 30, 8, SS_LEFT},
                     {C::Slider, V::kIdSlider, QString(), 46, 52, 144, 16, TBS_AUTOTICKS | WS_TABSTOP},
                     {C::Static, V::kIdAngleText, T("度(&D):"), 15, 84, 30, 8, SS_LEFT},
                     {C::Edit, V::kIdAngle, QString(), 46, 82, 36, 12, WS_TABSTOP},
                     {C::Static, V::kIdLowEnd, T("-360"), 46, 69, 24, 8, SS_LEFT},
                     {C::Static, V::kIdHighEnd, T("360"), 166, 69, 24, 8, SS_RIGHT},
                     {C::Static, V::kIdIncreaseText, T("角度の増加 :"), 15, 100, 50, 8, SS_LEFT},
                     {C::Button, V::kIdClockwise, T("時計回り(&C)"), 66, 99, 60, 10, kFirstRadio},
                     {C::Button, V::kIdCounterClockwise, T("反時計回り(&O)"), 126, 99, 66, 10, kRadio},
                     {C::Button, V::kIdPercent, T("パーセント表示(&S)"), 15, 113, 170, 10, kCheck},
                 });
    return true;
  }();
  (void)registered;
}

// ---- ternary general

C2DOptTernaryGeneral::C2DOptTernaryGeneral() : COptionsPageBase(kTernaryGeneralPageId) { RegisterTwoDXYTemplates(); }

void C2DOptTernaryGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
  DDX_Check(dx, kIdReferenceLines, m_bReferenceLines);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
  DDX_Check(dx, kIdAxisAngleLabels, m_bAxisAngleLabels);
}

void C2DOptTernaryGeneral::TakeBaselines() {
  // The order sets the indexes for OnTernaryOption: 0 transparent, 1 reference lines, 2 data only,
  // 3 axis angle labels.
  const int values[4] = {m_bTransparent, m_bReferenceLines, m_bDataOnly, m_bAxisAngleLabels};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptTernaryGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

void C2DOptTernaryGeneral::OnTernaryOption() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bTransparent != base_[0]);
  MarkDirty(0x2, m_bReferenceLines != base_[1]);
  // Data-only has bit 0x100 on both general pages. The low bits belong to each page: 0x2 is
  // reference lines here and the exclusion of outside data on the XY page.
  MarkDirty(0x100, m_bDataOnly != base_[2]);
  // Gets the current and the baseline data-only state along with the transparent flag and its
  // control. It needs values just read by UpdateData and comes before SetModified, which looks at
  // the final mask.
  DataOnlyRule(this, m_bDataOnly, base_[2], m_bTransparent, kIdTransparent);
  MarkDirty(0x4, m_bAxisAngleLabels != base_[3]);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptTernaryGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdTransparent, kIdReferenceLines, kIdDataOnly, kIdAxisAngleLabels}, {}, {})) {
    OnTernaryOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptTernaryGeneral::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyTernaryGeneral(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- time line

C2DOptTimeLine::C2DOptTimeLine() : COptionsPageBase(kTimeLinePageId) { RegisterTwoDXYTemplates(); }

void C2DOptTimeLine::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdAutoLabels, m_bAutoLabels);
  // 0 is horizontal and 1 vertical, by the order of the buttons in the template.
  DDX_Radio(dx, kIdHorizontal, m_nDirection);
}

void C2DOptTimeLine::TakeBaselines() {
  base_[0] = m_bAutoLabels;
  base_[1] = m_nDirection;
}

BOOL C2DOptTimeLine::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

void C2DOptTimeLine::OnTimeLineOption() {
  UpdateData(TRUE);
  // Going back to the starting choice compares equal again, so a change that is undone reports its
  // bit as unchanged.
  MarkDirty(0x1, m_bAutoLabels != base_[0]);
  MarkDirty(0x2, m_nDirection != base_[1]);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptTimeLine::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdAutoLabels, kIdHorizontal, kIdVertical}, {}, {})) {
    OnTimeLineOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptTimeLine::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyTimeLine(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- XY general

C2DOptXYGeneral::C2DOptXYGeneral() : COptionsPageBase(kXYGeneralPageId) { RegisterTwoDXYTemplates(); }

void C2DOptXYGeneral::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdTransparent, m_bTransparent);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdDataOnly, m_bDataOnly);
}

void C2DOptXYGeneral::TakeBaselines() {
  base_[0] = m_bTransparent;
  base_[1] = m_bExcludeOutside;
  base_[2] = m_bDataOnly;
}

BOOL C2DOptXYGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  return TRUE;
}

// Serves all three check boxes: whichever was clicked, every value is read and compared anew, so
// no handler has to know its sender.
void C2DOptXYGeneral::OnXYOption() {
  UpdateData(TRUE);
  MarkDirty(0x1, m_bTransparent != base_[0]);
  MarkDirty(0x2, m_bExcludeOutside != base_[1]);
  MarkDirty(0x100, m_bDataOnly != base_[2]);
  DataOnlyRule(this, m_bDataOnly, base_[2], m_bTransparent, kIdTransparent);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptXYGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdTransparent, kIdExcludeOutside, kIdDataOnly}, {}, {})) {
    OnXYOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptXYGeneral::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyXYGeneral(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- XY vector

C2DOptXYVector::C2DOptXYVector() : COptionsPageBase(kXYVectorPageId) { RegisterTwoDXYTemplates(); }

void C2DOptXYVector::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  // The lists are exchanged by index, so the order of the strings given to FillList is part of the
  // stored value.
  optpage::DDX_CBIndex(dx, kIdMethod, m_nMethod);
  optpage::DDX_CBIndex(dx, kIdCentre, m_nCentre);
  DDX_Check(dx, kIdPercent, m_bPercent);
  // Any whole number: the slider stops at its ends.
  DDX_Text(dx, kIdAngle, m_nAngle);
  DDX_Radio(dx, kIdClockwise, m_nDirection);
}

void C2DOptXYVector::TakeBaselines() {
  // Index and dirty bit differ: percent is index 2 with bit 0x10, angle index 3 with 0x4,
  // direction index 4 with 0x8. OnVectorOption pairs them by hand.
  const int values[5] = {m_nMethod, m_nCentre, m_bPercent, m_nAngle, m_nDirection};
  std::copy(std::begin(values), std::end(values), base_);
}

// Everything on the page except the method list and its label applies only to the radius and angle
// method. A control added to the direction group has to be added to this list too, or it stays
// enabled for the other methods.
void C2DOptXYVector::EnableDirection() {
  const bool on = m_nMethod == kRadiusAndAngle;
  for (int id : {kIdDirectionGroup, kIdCentreText, kIdCentre, kIdRotationText, kIdSlider, kIdAngleText, kIdAngle,
                 kIdLowEnd, kIdHighEnd, kIdIncreaseText, kIdClockwise, kIdCounterClockwise, kIdPercent})
    EnableDlgItem(id, on);
}

BOOL C2DOptXYVector::OnInitDialog() {
  // Both lists are filled before CDialog::OnInitDialog, whose data exchange selects entries by
  // index; in an empty list there would be nothing to select.
  FillList(this, kIdMethod, {"増分", "XY座標", "半径と角度"});
  // Kept in this order rather than sorted by code point: the sheet stores index + 1 as the engine's
  // anchor, 1 the arrow ending at its point, 2 centred, 3 starting there.
  FillList(this, kIdCentre, {"先頭", "中央", "末端"});
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  // The range comes before the position, which would otherwise be clamped to the old one. A tick
  // every 72 over the 720 units gives ten equal parts with a tick at 0.
  slider.SetRange(-360, 360, FALSE);
  slider.SetTicFreq(72);
  slider.SetPos(m_nAngle);
  EnableDirection();
  // This page has no ready flag, so Apply is switched off last, whatever the first filling of the
  // controls may have signalled.
  SetModified(FALSE);
  return TRUE;
}

void C2DOptXYVector::OnVectorOption() {
  UpdateData(TRUE);
  MarkDirty(0x2, m_nCentre != base_[1]);
  MarkDirty(0x4, m_nAngle != base_[3]);
  MarkDirty(0x1, m_nMethod != base_[0]);
  MarkDirty(0x8, m_nDirection != base_[4]);
  MarkDirty(0x10, m_bPercent != base_[2]);
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  // Only the slider follows the field, never the reverse here: with 400 typed, m_nAngle stays 400
  // and is compared as such, while the slider stands at 360.
  slider.SetPos(m_nAngle);
  EnableDirection();
  SetModified(m_dwDirty != 0);
}

// The slider's way into the page: its position replaces the angle, and the normal change handler
// does the rest.
void C2DOptXYVector::OnVectorAngleReleased() {
  CSliderCtrl slider;
  slider.Attach(this, kIdSlider);
  m_nAngle = slider.GetPos();
  // Must come before OnVectorOption, which reads the controls first: without this write it would
  // take the old number from the field and move the slider back.
  UpdateData(FALSE);
  OnVectorOption();
}

BOOL C2DOptXYVector::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The three lists hold buttons, combo boxes and edits in that order; the angle is therefore
  // handled while it is being typed.
  if (IsValueCommand(wParam, {kIdPercent, kIdCounterClockwise, kIdClockwise}, {kIdMethod, kIdCentre}, {kIdAngle})) {
    OnVectorOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Acts only when the drag ends, so the field and the dirty bits keep their state while the slider
// is moving.
void C2DOptXYVector::OnHScroll(UINT code, UINT, int controlId) {
  if (controlId == kIdSlider && code == TB_ENDTRACK) OnVectorAngleReleased();
}

BOOL C2DOptXYVector::OnApply() {
  UpdateData(TRUE);
  // The controls are read just before this, so the sheet's step gets the page with the values now
  // shown, including an angle beyond the slider's ends.
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyXYVector(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}
