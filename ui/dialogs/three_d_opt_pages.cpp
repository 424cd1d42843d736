/*
 * Runs the pages of the 3D options sheet: a page moves its members to and from its controls,
 * compares them with baselines and keeps the differences as bits in m_dwDirty. StartProtocol takes
 * the first baselines when a page opens, so the members must hold the starting values by then. A
 * change of a control ends in MarkDirty and ShowModified. OnApply hands the page to its own step
 * of C3DOptionsSheet, which runs only when a bit is set, and new baselines follow once the step
 * has stored the values.
 */
#include "ui/dialogs/three_d_opt_pages.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/mfc/dialog_template.h"
#include "platform/resources/bitmap_resource.h"
#include "ui/dialogs/options_page_base.h"
#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/three_d_opt_sheet.h"

// The base page gets type information alone; the macro below also gives a page CreateObject, so
// that it can be made from its runtime class.
IMPLEMENT_DYNAMIC(C3DOptionsBasePage, CPropertyPage)

#define IMPLEMENT_3D_PAGE(class_name)                              \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS_(class_name, CPropertyPage, kNoSchema, class_name::CreateObject)

IMPLEMENT_3D_PAGE(C3DGeneral)
IMPLEMENT_3D_PAGE(C3DGrids)
IMPLEMENT_3D_PAGE(C3DAppearance)
IMPLEMENT_3D_PAGE(C3DAppearanceXYZ)
IMPLEMENT_3D_PAGE(C3DElements)
IMPLEMENT_3D_PAGE(C3DSize)
IMPLEMENT_3D_PAGE(C3DWidth)

using optkit::IsValueCommand;
using optkit::T;
using C = DialogItemClass;

// The static's initialiser runs the lambda a single time, so each page constructor may call this
// and later calls cost only a check. A row gives class, id, caption, x, y, width, height and
// style; -1 is the id of items that no page code looks up.
void RegisterThreeDOptionsTemplates() {
  static const bool registered = [] {
    using optkit::kCheck;
    using optkit::kFirstRadio;
    using optkit::kRadio;
    using optkit::kPageSpin;
    using optkit::RegisterPage;
    using G = C3DGeneral;
    // The fill group covers y 62 to 106 and the exclusion box y 64 to 74, so the two overlap. The
    // closing list holds the ids that C3DGeneral::OnInitDialog shows for kind 5.
    RegisterPage(k3DGeneralPageId, "全般",
                 {
                     {C::Button, G::kId3D, T("立体表示(&3)"), 10, 10, 185, 10, kCheck},
                     {C::Button, G::kIdLabelsGroup, T(" 目盛とラベル "), 10, 26, 185, 30, BS_GROUPBOX},
                     {C::Button, G::kIdOutsidePlanes, T("座標平面の外側に表示(&S)"), 20, 40, 170, 10, kCheck},
                     {C::Button, G::kIdExcludeOutside, T("グリッドの範囲外のデータを除く(&C)"), 10, 64, 185, 10,
                      kCheck},
                     {C::Button, G::kIdFillGroup, T(" 塗りつぶし "), 10, 62, 185, 44, BS_GROUPBOX},
                     {C::Button, G::kIdFillWireframe, T("ワイヤーフレームを塗りつぶす(&F)"), 20, 76, 170, 10, kCheck},
                     {C::Button, G::kIdColorByValue, T("値に基づいて色を塗る(&V)"), 20, 90, 170, 10, kCheck},
                 },
                 {G::kIdFillGroup, G::kIdFillWireframe, G::kIdColorByValue});
    using R = C3DGrids;
    // The preview item only marks a place: C3DGrids takes its position and lays its own widget
    // there. The kFirstRadio row opens the radio group, so m_nThicknessMode is 0 for all planes
    // and 1 for a single one.
    RegisterPage(k3DGridsPageId, "グリッド",
                 {
                     {C::Button, -1, T(" 座標平面 "), 10, 4, 185, 52, BS_GROUPBOX},
                     {C::Button, R::kIdWest, T("西(&W)"), 20, 16, 44, 10, kCheck},
                     {C::Button, R::kIdNorth, T("北(&N)"), 20, 28, 44, 10, kCheck},
                     {C::Button, R::kIdBottom, T("下(&B)"), 20, 40, 44, 10, kCheck},
                     {C::Button, R::kIdSouth, T("南(&S)"), 70, 16, 44, 10, kCheck},
                     {C::Button, R::kIdEast, T("東(&E)"), 70, 28, 44, 10, kCheck},
                     {C::Button, R::kIdTop, T("上(&T)"), 70, 40, 44, 10, kCheck},
                     {C::Static, R::kIdPreview, QString(), 150, 14, 32, 30, SS_LEFT},
                     {C::Button, -1, T(" 座標平面の厚さ "), 10, 60, 185, 60, BS_GROUPBOX},
                     {C::Button, R::kIdAllPlanes, T("すべての座標平面(&L)"), 20, 72, 100, 10, kFirstRadio},
                     {C::Button, R::kIdOnePlane, T("1平面のみ(&O)"), 20, 86, 70, 10, kRadio},
                     {C::ComboBox, R::kIdPlane, QString(), 95, 85, 50, optkit::kListHeight, optkit::kList},
                     {C::Static, -1, T("厚さ(&H)"), 20, 104, 32, 8, SS_LEFT},
                     {C::Edit, R::kIdThickness, QString(), 55, 102, 40, 12, WS_TABSTOP},
                     {C::UpDown, R::kIdThicknessSpin, QString(), 95, 102, 10, 12, kPageSpin},
                     {C::Button, R::kIdSquareGrid, T("下の座表平面に正方形のグリッド表示(&U)"), 10, 126, 185, 10,
                      kCheck},
                 },
                 {R::kIdPreview});
    using A = C3DAppearance;
    // The order of the radio rows sets m_nShape, counted from the first: bar 0, pyramid 1, spire
    // 2, cylinder 3. Moving a row would change the number a shape gets.
    RegisterPage(k3DAppearancePageId, "外観",
                 {
                     {C::Button, -1, T(" 棒の幅 "), 10, 6, 185, 50, BS_GROUPBOX},
                     {C::Static, -1, T("シリーズ(&S): グリッド幅の"), 20, 21, 100, 8, SS_LEFT},
                     {C::Edit, A::kIdSeriesWidth, QString(), 122, 19, 30, 12, WS_TABSTOP},
                     {C::Static, -1, T("%"), 155, 21, 10, 8, SS_LEFT},
                     {C::Static, -1, T("カテゴリ(&C): グリッド幅の"), 20, 37, 100, 8, SS_LEFT},
                     {C::Edit, A::kIdCategoryWidth, QString(), 122, 35, 30, 12, WS_TABSTOP},
                     {C::Static, -1, T("%"), 155, 37, 10, 8, SS_LEFT},
                     {C::Button, -1, T(" 形 "), 10, 62, 185, 46, BS_GROUPBOX},
                     {C::Button, A::kIdBar, T("棒(&O)"), 20, 76, 75, 10, kFirstRadio},
                     {C::Button, A::kIdPyramid, T("ピラミッド(&P)"), 20, 90, 75, 10, kRadio},
                     {C::Button, A::kIdSpire, T("尖塔(&M)"), 105, 76, 75, 10, kRadio},
                     {C::Button, A::kIdCylinder, T("円柱(&D)"), 105, 90, 75, 10, kRadio},
                 });
    using X = C3DAppearanceXYZ;
    RegisterPage(k3DAppearanceXYZPageId, "外観",
                 {
                     {C::Button, X::kIdFillUnder, T("データ面の下を塗る(&S)"), 10, 8, 185, 10, kCheck},
                     {C::Button, -1, T(" 底面 "), 10, 24, 185, 52, BS_GROUPBOX},
                     {C::Button, X::kIdNoProjection, T("投影なし(&N)"), 20, 36, 160, 10, kFirstRadio},
                     {C::Button, X::kIdProjectLines, T("線を投影(&B)"), 20, 48, 160, 10, kRadio},
                     {C::Button, X::kIdProjectSurface, T("面を投影(&F)"), 20, 60, 160, 10, kRadio},
                     {C::Button, X::kIdContourGroup, T(" 等高線 "), 10, 82, 185, 42, BS_GROUPBOX},
                     {C::Button, X::kIdContoursOnSurface, T("データ面上に表示(&D)"), 20, 94, 160, 10, kCheck},
                     {C::Button, X::kIdContoursOnTop, T("プロットの上面に表示(&C)"), 20, 108, 160, 10, kCheck},
                 },
                 {X::kIdContourGroup, X::kIdContoursOnSurface, X::kIdContoursOnTop});
    using E = C3DElements;
    // Two radio groups, each opened by a kFirstRadio row: the first gives m_nDropLines 0 to 3, the
    // second m_nSymbolPlane 0 to 2. UpdateSample uses both numbers as indexes into its bitmap
    // tables.
    RegisterPage(k3DElementsPageId, "要素",
                 {
                     {C::Static, -1, T("基準線の引き方 :"), 10, 6, 100, 8, SS_LEFT},
                     {C::Button, E::kIdDropXY, T("XY座標平面へ(&X)"), 15, 18, 100, 10, kFirstRadio},
                     {C::Button, E::kIdDropYZ, T("YZ座標平面へ(&Y)"), 15, 30, 100, 10, kRadio},
                     {C::Button, E::kIdDropXZ, T("XZ座標平面へ(&Z)"), 15, 42, 100, 10, kRadio},
                     {C::Button, E::kIdDropNone, T("なし(&O)"), 15, 54, 100, 10, kRadio},
                     {C::Button, -1, T(" サンプル "), 135, 2, 60, 68, BS_GROUPBOX},
                     {C::Static, E::kIdDropSample, QString(), 140, 12, 50, 54, SS_CENTER},
                     {C::Static, -1, QString(), 10, 73, 185, 1, SS_LEFT},
                     {C::Static, -1, T("記号の方向 :"), 10, 78, 100, 8, SS_LEFT},
                     {C::Button, E::kIdFaceXY, T("XY座標平面向き(&N)"), 15, 90, 110, 10, kFirstRadio},
                     {C::Button, E::kIdFaceYZ, T("YZ座標平面向き(&P)"), 15, 102, 110, 10, kRadio},
                     {C::Button, E::kIdFaceXZ, T("XZ座標平面向き(&E)"), 15, 114, 110, 10, kRadio},
                     {C::Button, -1, T(" サンプル "), 135, 76, 60, 46, BS_GROUPBOX},
                     {C::Static, E::kIdSymbolSample, QString(), 140, 85, 50, 36, SS_CENTER},
                 });
    using S = C3DSize;
    // The thickness is a percentage of the grid, held to 0 to 100; the width is in points and goes
    // up to kMaxWidth instead.
    RegisterPage(k3DSizePageId, "サイズ",
                 {
                     {C::Button, -1, T("リボンのサイズ "), 10, 6, 185, 52, BS_GROUPBOX},
                     {C::Static, -1, T("厚さ(&W): グリッドの"), 20, 21, 80, 8, SS_LEFT},
                     {C::Edit, S::kIdThickness, QString(), 102, 19, 30, 12, WS_TABSTOP},
                     {C::UpDown, S::kIdThicknessSpin, QString(), 132, 19, 10, 12, kPageSpin},
                     {C::Static, -1, T("%"), 146, 21, 10, 8, SS_LEFT},
                     {C::Static, -1, T("幅(&D):"), 20, 39, 80, 8, SS_LEFT},
                     {C::Edit, S::kIdWidth, QString(), 102, 37, 30, 12, WS_TABSTOP},
                     {C::UpDown, S::kIdWidthSpin, QString(), 132, 37, 10, 12, kPageSpin},
                     {C::Static, -1, T("ポイント"), 146, 39, 40, 8, SS_LEFT},
                 });
    using W = C3DWidth;
    RegisterPage(k3DWidthPageId, "幅",
                 {
                     {C::Button, -1, T(" 面の幅 "), 10, 6, 185, 34, BS_GROUPBOX},
                     {C::Static, -1, T("幅(&W): グリッドの"), 20, 21, 80, 8, SS_LEFT},
                     {C::Edit, W::kIdWidth, QString(), 102, 19, 30, 12, WS_TABSTOP},
                     {C::UpDown, W::kIdWidthSpin, QString(), 132, 19, 10, 12, kPageSpin},
                     {C::Static, -1, T("%"), 146, 21, 10, 8, SS_LEFT},
                 });
    return true;
  }();
  (void)registered;
}

// ---- the base

C3DOptionsBasePage::C3DOptionsBasePage(UINT templateId) : CPropertyPage(templateId) {
  // The pages derive from this base, so the templates are registered before a page can create its
  // window from templateId.
  RegisterThreeDOptionsTemplates();
}

// Null when the page is in no sheet or in a sheet of another class; ApplyThroughSheet then leaves
// out the sheet's step.
C3DOptionsSheet* C3DOptionsBasePage::GetOptionsSheet() const {
  CPropertySheet* sheet = GetSheet();
  return sheet && sheet->IsKindOf(RUNTIME_CLASS(C3DOptionsSheet)) ? static_cast<C3DOptionsSheet*>(sheet) : nullptr;
}

// Pages call this after CDialog::OnInitDialog and show the controls for their kind only
// afterwards, since the hiding done here would undo it. TakeBaselines is virtual, so each page
// copies its own members.
void C3DOptionsBasePage::StartProtocol() {
  optkit::HideTemplateHidden(this);
  TakeBaselines();
  m_dwDirty = 0;
}

// Calls step only when there is a sheet and m_dwDirty is not 0. Success, or nothing to store,
// makes the current values the new baselines. When step returns FALSE the baselines and bits stay,
// so the next Apply tries the same changes again. The return value is that of the base OnApply in
// either case.
BOOL C3DOptionsBasePage::ApplyThroughSheet(const std::function<BOOL(C3DOptionsSheet&)>& step) {
  C3DOptionsSheet* sheet = GetOptionsSheet();
  const bool stored = !sheet || !m_dwDirty || step(*sheet);
  if (stored) {
    TakeBaselines();
    m_dwDirty = 0;
  }
  const BOOL result = CPropertyPage::OnApply();
  // Comes after the base call so that the page ends up marked as modified when its values were not
  // stored.
  if (!stored) SetModified(TRUE);
  return result;
}

// The spin controls have a reversed range, set by KeepDefaultSpinRange, so a negative delta means
// the up arrow and raises the value. Only the sign of delta counts, not its size. With value 98,
// delta -1, step 5 and highest 100, the sum 103 is clamped to 100.
int C3DOptionsBasePage::SpinStep(int value, int delta, int step, int lowest, int highest) {
  return std::clamp(delta < 0 ? value + step : value - step, lowest, highest);
}

// With the lower limit 100 above the upper limit 0, the up arrow sends a negative iDelta, which
// SpinStep relies on. This range does not limit the value; the callers of SpinStep pass the real
// limits.
void C3DOptionsBasePage::KeepDefaultSpinRange(int spinId) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  spin.SetRange32(100, 0);
}

void C3DOptionsBasePage::ShowItem(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

// Reads a field while it is being typed in, without the range message of a full exchange. A text
// that is empty, no number or out of range leaves value as it was, and the id stays in unread_
// until a later read succeeds. With limits 1 and 100, "150" keeps the old value and " 42 " gives
// 42.
bool C3DOptionsBasePage::ReadFieldQuietly(int id, int lowest, int highest, int& value) {
  bool ok = false;
  const int entered = GetDlgItemText(id).trimmed().toInt(&ok);
  if (!ok || entered < lowest || entered > highest) {
    unread_.insert(id);
    return false;
  }
  unread_.erase(id);
  value = entered;
  return true;
}

// wParam carries the control id and lParam the notice. Only the header is read until the code
// proves to be UDN_DELTAPOS, as other notices need not be an NMUPDOWN. The delta is written on a
// match alone, so a caller can try several spins in turn with one variable.
bool C3DOptionsBasePage::IsSpinNotice(WPARAM wParam, LPARAM lParam, int spinId, int* delta) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || int(wParam) != spinId || n->hdr.code != UDN_DELTAPOS) return false;
  *delta = n->iDelta;
  return true;
}

// ---- general

C3DGeneral::C3DGeneral() : C3DOptionsBasePage(k3DGeneralPageId) {}

void C3DGeneral::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kId3D, m_b3D);
  DDX_Check(dx, kIdOutsidePlanes, m_bOutsidePlanes);
  DDX_Check(dx, kIdExcludeOutside, m_bExcludeOutside);
  DDX_Check(dx, kIdFillWireframe, m_bFillWireframe);
  DDX_Check(dx, kIdColorByValue, m_bColorByValue);
}

void C3DGeneral::TakeBaselines() {
  base3D_ = m_b3D;
  baseOutside_ = m_bOutsidePlanes;
  baseExclude_ = m_bExcludeOutside;
  baseFill_ = m_bFillWireframe;
  baseColor_ = m_bColorByValue;
}

BOOL C3DGeneral::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  if (m_nKind == 5) {
    // The exclusion box and the fill group share their place.
    ShowItem(kIdExcludeOutside, false);
    for (int id : {kIdFillGroup, kIdFillWireframe, kIdColorByValue}) ShowItem(id, true);
    // Colouring by value is open only while the wireframe is filled; OnValueChanged keeps the same
    // rule at later changes.
    EnableDlgItem(kIdColorByValue, m_bFillWireframe != 0);
  }
  UpdateData(FALSE);
  return TRUE;
}

// Each bit is worked out afresh against the baselines, so a box switched on and off again counts
// as unchanged. When the controls cannot be read the bits are left alone.
void C3DGeneral::OnValueChanged() {
  if (!UpdateData(TRUE)) return;
  MarkDirty(0x1, m_b3D != base3D_);
  MarkDirty(0x10, m_bOutsidePlanes != baseOutside_);
  MarkDirty(0x8, m_bExcludeOutside != baseExclude_);
  // The two fill options share one test, so a change of either marks both bits, 0x6 together.
  MarkDirty(0x2 | 0x4, m_bFillWireframe != baseFill_ || m_bColorByValue != baseColor_);
  if (m_nKind == 5) EnableDlgItem(kIdColorByValue, m_bFillWireframe != 0);
  ShowModified();
}

BOOL C3DGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kId3D, kIdOutsidePlanes, kIdExcludeOutside, kIdFillWireframe, kIdColorByValue}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

// The bits need no new count here: the page has check boxes only, and their clicks go through
// OnValueChanged.
BOOL C3DGeneral::OnApply() {
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyGeneral(*this); });
}

// ---- grids

namespace {

// Mouse moves over any window of the page reach the page first, as the page's message filter
// saw them before the control under the mouse.
class PlaneMouseWatch : public QObject {
 public:
  // As a child of the page the filter is destroyed with it, so no code has to delete it.
  PlaneMouseWatch(QWidget* page, C3DGrids* grids) : QObject(page), page_(page), grids_(grids) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && (w == page_ || page_->isAncestorOf(w))) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // The move may arrive in the coordinates of a child, while OnPageMouseMove compares it
        // with box geometries, which are relative to the page; hence the way through the global
        // position.
        grids_->OnPageMouseMove(page_->mapFromGlobal(move->globalPosition().toPoint()));
      }
    }
    // False lets the control under the mouse have the move as well.
    return false;
  }

 private:
  QWidget* page_;
  C3DGrids* grids_;
};

// The place of the preview: it paints what the page draws there.
class PlanePreview : public QWidget {
 public:
  PlanePreview(QWidget* page, C3DGrids* grids) : QWidget(page), grids_(grids) {
    // Without this the preview would take the mouse from the part of the page it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // C3DGrids::OnPaint draws in page coordinates, so the origin is moved back by the widget's own
    // place. With the widget at (150, 20), page point (152, 22) falls on its point (2, 2).
    painter.translate(-pos());
    grids_->OnPaint(painter);
  }

 private:
  C3DGrids* grids_;
};

// The index in this table is the plane number used all through the page: in the plane list, in
// m_anPlaneThickness and for the pictures of m_imlPlanes. The orders must stay the same: west 0,
// north 1, bottom 2, south 3, east 4, top 5.
constexpr int kPlaneBoxes[6] = {C3DGrids::kIdWest,  C3DGrids::kIdNorth, C3DGrids::kIdBottom,
                                C3DGrids::kIdSouth, C3DGrids::kIdEast,  C3DGrids::kIdTop};

}  // namespace

C3DGrids::C3DGrids() : C3DOptionsBasePage(k3DGridsPageId) {}
C3DGrids::~C3DGrids() = default;

void C3DGrids::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kIdWest, m_bWest);
  DDX_Check(dx, kIdNorth, m_bNorth);
  DDX_Check(dx, kIdBottom, m_bBottom);
  DDX_Check(dx, kIdSouth, m_bSouth);
  DDX_Check(dx, kIdEast, m_bEast);
  DDX_Check(dx, kIdTop, m_bTop);
  DDX_Radio(dx, kIdAllPlanes, m_nThicknessMode);
  optpage::DDX_CBIndex(dx, kIdPlane, m_nPlane);
  DDX_Text(dx, kIdThickness, m_nThickness);
  // The check belongs directly after the exchange it checks. When it fails UpdateData returns
  // FALSE, and OnValueChanged and OnThicknessSpin stop there.
  DDV_MinMaxInt(dx, m_nThickness, 0, kMaxThickness);
  DDX_Check(dx, kIdSquareGrid, m_bSquareGrid);
}

// Besides the boxes, the thickness of each plane has a baseline, since one Apply can carry changes
// made to several planes in turn.
void C3DGrids::TakeBaselines() {
  const int planes[6] = {m_bWest, m_bNorth, m_bBottom, m_bSouth, m_bEast, m_bTop};
  std::copy(planes, planes + 6, basePlanes_);
  baseSquare_ = m_bSquareGrid;
  basePlane_ = m_nPlane;
  baseThickness_ = m_nThickness;
  std::copy(m_anPlaneThickness, m_anPlaneThickness + 6, basePlaneThickness_);
}

BOOL C3DGrids::OnInitDialog() {
  // The list must be filled before the base call, whose data exchange selects entry m_nPlane in
  // it.
  optkit::FillList(this, kIdPlane, {"西", "北", "下", "南", "東", "上"});
  CDialog::OnInitDialog();
  StartProtocol();
  EnableDlgItem(kIdPlane, m_nThicknessMode == 1);
  KeepDefaultSpinRange(kIdThicknessSpin);
  m_imlPlanes.Create(50, 50, ILC_MASK | ILC_COLOR24, 0, 10);
  // Teal (0, 128, 128) is the mask colour, so pixels of that colour let the page show through.
  m_imlPlanes.Add(pwresources::LoadBitmapResource(int32_t(kPlanesBitmap)), qRgb(0, 128, 128));
  if (QWidget* page = GetSafeWidget()) {
    if (QWidget* place = GetDlgItem(kIdPreview)) {
      preview_ = new PlanePreview(page, this);
      // 54 leaves a margin of 2 pixels on each side of a 50 pixel picture, which OnPaint draws at
      // an offset of (2, 2).
      preview_->setGeometry(QRect(place->pos(), QSize(54, 54)));
      preview_->show();
    }
    mouseWatch_ = new PlaneMouseWatch(page, this);
    // Without tracking Qt sends moves only while a button is held down, so hovering over a box
    // would not change the picture.
    page->setMouseTracking(true);
    page->installEventFilter(mouseWatch_);
    // The children need the filter too, because one set on the page alone does not see events sent
    // to its child widgets.
    for (QWidget* child : page->findChildren<QWidget*>()) {
      child->setMouseTracking(true);
      child->installEventFilter(mouseWatch_);
    }
  }
  return TRUE;
}

// In all-planes mode the single number counts against its baseline. The array is compared in
// either mode, because edits of one plane land there: a change to plane 2 stays marked after the
// user goes on to plane 4.
void C3DGrids::UpdateThicknessBit() {
  bool changed = m_nThicknessMode == 0 && m_nThickness != baseThickness_;
  for (int i = 0; i < 6; ++i) changed = changed || m_anPlaneThickness[i] != basePlaneThickness_[i];
  MarkDirty(0x4, changed);
}

void C3DGrids::OnValueChanged() {
  if (UpdateData(TRUE)) ComputeBits();
}

// Works on the members without reading the controls, so it serves both after a full exchange and
// after the quiet read of the thickness field.
void C3DGrids::ComputeBits() {
  const int planes[6] = {m_bWest, m_bNorth, m_bBottom, m_bSouth, m_bEast, m_bTop};
  MarkDirty(0x1, !std::equal(planes, planes + 6, basePlanes_));
  MarkDirty(0x2, m_bSquareGrid != baseSquare_);
  EnableDlgItem(kIdPlane, m_nThicknessMode == 1);
  // The plane is -1 when the list has no selection, so the index is checked before it reaches the
  // array.
  const bool onePlane = m_nThicknessMode == 1 && m_nPlane >= 0 && m_nPlane < 6;
  // Another plane was chosen: its stored thickness replaces the field's number and the baseline
  // before the field is copied to the array further down. Otherwise the old plane's number would
  // be stored for the new one. Going from plane 0 at 20 to plane 2 at 10 shows 10 and leaves both
  // entries as they were.
  if (onePlane && m_nPlane != basePlane_) {
    basePlane_ = m_nPlane;
    m_nThickness = m_anPlaneThickness[m_nPlane];
    baseThickness_ = m_nThickness;
    UpdateData(FALSE);
  }
  // A typed 0 is not taken for the plane.
  if (onePlane && m_nThickness != 0) m_anPlaneThickness[m_nPlane] = m_nThickness;
  UpdateThicknessBit();
  ShowModified();
}

void C3DGrids::OnThicknessSpin(int delta) {
  if (!UpdateData(TRUE)) return;
  m_nThickness = SpinStep(m_nThickness, delta, 5, 0, kMaxThickness);
  // The entry is written here as well because ComputeBits does not copy a 0: a step down from 5
  // gives 0, which reaches the plane only through this line.
  if (m_nPlane >= 0 && m_nPlane < 6) m_anPlaneThickness[m_nPlane] = m_nThickness;
  UpdateData(FALSE);
  OnValueChanged();
}

// The spin notice counts as handled even when the fields could not be read and no step was made. A
// result of 0 lets the control go on with its own move.
BOOL C3DGrids::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  int delta = 0;
  if (!IsSpinNotice(wParam, lParam, kIdThicknessSpin, &delta)) return C3DOptionsBasePage::OnNotify(wParam, lParam, result);
  OnThicknessSpin(delta);
  *result = 0;
  return TRUE;
}

// The painter comes in page coordinates, set up by PlanePreview, so the geometry of the place item
// can be used as it is. The plane number is also the index of its picture.
void C3DGrids::OnPaint(QPainter& painter) {
  if (m_nHotPlane == -1) return;
  const QImage image = m_imlPlanes.GetImage(m_nHotPlane);
  QWidget* place = GetDlgItem(kIdPreview);
  if (image.isNull() || !place) return;
  painter.drawImage(place->geometry().topLeft() + QPoint(2, 2), image);
}

// The hit test runs on each move, but a repaint is asked for only when the plane under the mouse
// changes, so moving about within one box draws nothing new. Outside the boxes the hot plane goes
// back to kNoPlane.
void C3DGrids::OnPageMouseMove(const QPoint& pagePoint) {
  int hot = kNoPlane;
  for (int i = 0; i < 6; ++i) {
    QWidget* box = GetDlgItem(kPlaneBoxes[i]);
    if (box && box->geometry().contains(pagePoint)) {
      hot = i;
      break;
    }
  }
  if (hot == m_nHotPlane) return;
  m_nHotPlane = hot;
  if (preview_) preview_->update();
}

// Typing in the thickness field takes the quiet read, so a half-typed number raises no message;
// the boxes, radio buttons and list go through the full exchange.
BOOL C3DGrids::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {}, {}, {kIdThickness})) {
    ReadFieldQuietly(kIdThickness, 0, kMaxThickness, m_nThickness);
    ComputeBits();
    return TRUE;
  }
  if (IsValueCommand(wParam, {kIdWest, kIdNorth, kIdBottom, kIdSouth, kIdEast, kIdTop, kIdAllPlanes, kIdOnePlane,
                              kIdSquareGrid},
                     {kIdPlane}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

// Brings the bits up to date with the members before ApplyThroughSheet looks at m_dwDirty.
BOOL C3DGrids::OnApply() {
  ComputeBits();
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyGrids(*this); });
}

// ---- appearance of 3D column charts

C3DAppearance::C3DAppearance() : C3DOptionsBasePage(k3DAppearancePageId) {}

void C3DAppearance::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kIdSeriesWidth, m_nSeriesWidth);
  // Both widths are percentages of the grid width and start at 1, so a column cannot be given a
  // width of 0.
  DDV_MinMaxInt(dx, m_nSeriesWidth, 1, 100);
  DDX_Text(dx, kIdCategoryWidth, m_nCategoryWidth);
  DDV_MinMaxInt(dx, m_nCategoryWidth, 1, 100);
  DDX_Radio(dx, kIdBar, m_nShape);
}

void C3DAppearance::TakeBaselines() {
  baseSeries_ = m_nSeriesWidth;
  baseCategory_ = m_nCategoryWidth;
  baseShape_ = m_nShape;
}

BOOL C3DAppearance::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  return TRUE;
}

void C3DAppearance::OnValueChanged() {
  if (UpdateData(TRUE)) ComputeBits();
}

// Kept apart from OnValueChanged so that the quiet reads can use it without UpdateData, whose
// range check would object to a half-typed number.
void C3DAppearance::ComputeBits() {
  MarkDirty(0x1, m_nSeriesWidth != baseSeries_);
  MarkDirty(0x2, m_nCategoryWidth != baseCategory_);
  MarkDirty(0x4, m_nShape != baseShape_);
  ShowModified();
}

BOOL C3DAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdBar, kIdPyramid, kIdSpire, kIdCylinder}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  // A field being typed in is read when it is left: a range message on every keystroke would
  // stop the typing of any number whose first digits are out of range.
  if (IsValueCommand(wParam, {}, {}, {kIdSeriesWidth, kIdCategoryWidth})) {
    // Both fields are read whichever of them was edited, and one with an unusable text keeps its
    // last good number. With 50 in m_nSeriesWidth and 150 typed, the member stays 50.
    ReadFieldQuietly(kIdSeriesWidth, 1, 100, m_nSeriesWidth);
    ReadFieldQuietly(kIdCategoryWidth, 1, 100, m_nCategoryWidth);
    ComputeBits();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

BOOL C3DAppearance::OnApply() {
  ComputeBits();
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyAppearance(*this); });
}

// ---- appearance of 3D surface charts

C3DAppearanceXYZ::C3DAppearanceXYZ() : C3DOptionsBasePage(k3DAppearanceXYZPageId) {}

void C3DAppearanceXYZ::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kIdFillUnder, m_bFillUnderSurface);
  DDX_Radio(dx, kIdNoProjection, m_nProjection);
  DDX_Check(dx, kIdContoursOnSurface, m_bContoursOnSurface);
  DDX_Check(dx, kIdContoursOnTop, m_bContoursOnTop);
}

void C3DAppearanceXYZ::TakeBaselines() {
  baseFill_ = m_bFillUnderSurface;
  baseProjection_ = m_nProjection;
  baseSurface_ = m_bContoursOnSurface;
  baseTop_ = m_bContoursOnTop;
}

BOOL C3DAppearanceXYZ::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  // For other kinds the page does not show the contour boxes, yet they still take part in the data
  // exchange, so their members keep the values they were given.
  if (m_nKind == 7)
    for (int id : {kIdContourGroup, kIdContoursOnSurface, kIdContoursOnTop}) ShowItem(id, true);
  return TRUE;
}

// The bits have a meaning within their page only: 0x1 is the contours on the surface here, but the
// series width on C3DAppearance. The sheet's step for a page must read them accordingly.
void C3DAppearanceXYZ::OnValueChanged() {
  if (!UpdateData(TRUE)) return;
  MarkDirty(0x1, m_bContoursOnSurface != baseSurface_);
  MarkDirty(0x2, m_bContoursOnTop != baseTop_);
  MarkDirty(0x4, m_bFillUnderSurface != baseFill_);
  MarkDirty(0x8, m_nProjection != baseProjection_);
  ShowModified();
}

BOOL C3DAppearanceXYZ::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam,
                     {kIdFillUnder, kIdNoProjection, kIdProjectLines, kIdProjectSurface, kIdContoursOnSurface,
                      kIdContoursOnTop},
                     {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

// Uses the bits that OnValueChanged left, since this page has no typed field whose reading could
// lag behind.
BOOL C3DAppearanceXYZ::OnApply() {
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyAppearanceXYZ(*this); });
}

// ---- elements of 3D scatter charts

C3DElements::C3DElements() : C3DOptionsBasePage(k3DElementsPageId) {}

// Each call names the first button of a group and yields the position of the checked one, or -1
// when none is checked.
void C3DElements::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kIdDropXY, m_nDropLines);
  DDX_Radio(dx, kIdFaceXY, m_nSymbolPlane);
}

void C3DElements::TakeBaselines() {
  baseDrop_ = m_nDropLines;
  baseSymbol_ = m_nSymbolPlane;
}

BOOL C3DElements::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  optkit::EtchLines(this);
  // The opening exchange does not pass through OnValueChanged, so the first pictures are set here.
  UpdateSample();
  return TRUE;
}

// An index out of range, such as the -1 of a group with no button checked, keeps the picture shown
// before. shownDrop_ and shownSymbol_ take the bitmap's number only when the label was found and
// given the picture.
void C3DElements::UpdateSample() {
  auto show = [this](int id, UINT bitmap, UINT& shown) {
    auto* label = qobject_cast<QLabel*>(GetDlgItem(id));
    if (!label) return;
    label->setPixmap(QPixmap::fromImage(pwresources::LoadBitmapResource(int32_t(bitmap))));
    label->setAlignment(Qt::AlignCenter);
    shown = bitmap;
  };
  if (m_nDropLines >= 0 && m_nDropLines < 4) show(kIdDropSample, kDropSamples[m_nDropLines], shownDrop_);
  if (m_nSymbolPlane >= 0 && m_nSymbolPlane < 3) show(kIdSymbolSample, kSymbolSamples[m_nSymbolPlane], shownSymbol_);
}

void C3DElements::OnValueChanged() {
  if (!UpdateData(TRUE)) return;
  MarkDirty(0x1, m_nDropLines != baseDrop_);
  MarkDirty(0x2, m_nSymbolPlane != baseSymbol_);
  UpdateSample();
  ShowModified();
}

BOOL C3DElements::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdDropXY, kIdDropYZ, kIdDropXZ, kIdDropNone, kIdFaceXY, kIdFaceYZ, kIdFaceXZ}, {}, {})) {
    OnValueChanged();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

BOOL C3DElements::OnApply() {
  UpdateData(TRUE);
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyElements(*this); });
}

// ---- size of 3D ribbon charts

C3DSize::C3DSize() : C3DOptionsBasePage(k3DSizePageId) {}

void C3DSize::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kIdThickness, m_nRibbonThickness);
  DDV_MinMaxInt(dx, m_nRibbonThickness, 0, 100);
  DDX_Text(dx, kIdWidth, m_nRibbonWidth);
  DDV_MinMaxInt(dx, m_nRibbonWidth, 0, kMaxWidth);
}

void C3DSize::TakeBaselines() {
  baseThickness_ = m_nRibbonThickness;
  baseWidth_ = m_nRibbonWidth;
}

BOOL C3DSize::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  KeepDefaultSpinRange(kIdThicknessSpin);
  KeepDefaultSpinRange(kIdWidthSpin);
  return TRUE;
}

void C3DSize::OnValueChanged() {
  if (UpdateData(TRUE)) ComputeBits();
}

void C3DSize::ComputeBits() {
  MarkDirty(0x1, m_nRibbonThickness != baseThickness_);
  MarkDirty(0x2, m_nRibbonWidth != baseWidth_);
  ShowModified();
}

BOOL C3DSize::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  int delta = 0;
  const bool thickness = IsSpinNotice(wParam, lParam, kIdThicknessSpin, &delta);
  // The second test runs only when the first fails, and a notice matches one id at most, so delta
  // belongs to the spin that thickness tells.
  if (!thickness && !IsSpinNotice(wParam, lParam, kIdWidthSpin, &delta))
    return C3DOptionsBasePage::OnNotify(wParam, lParam, result);
  // A field that cannot be read stops the step, but the notice still counts as handled.
  if (UpdateData(TRUE)) {
    if (thickness) m_nRibbonThickness = SpinStep(m_nRibbonThickness, delta, 1, 0, 100);
    else m_nRibbonWidth = SpinStep(m_nRibbonWidth, delta, 1, 0, kMaxWidth);
    UpdateData(FALSE);
    // Reads back the number just written, so a spin step sets the bits in the same way as any
    // other change.
    OnValueChanged();
  }
  *result = 0;
  return TRUE;
}

BOOL C3DSize::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {}, {}, {kIdThickness, kIdWidth})) {
    // An unusable text marks nothing by itself: ComputeBits compares the members, not the texts,
    // with the baselines.
    ReadFieldQuietly(kIdThickness, 0, 100, m_nRibbonThickness);
    ReadFieldQuietly(kIdWidth, 0, kMaxWidth, m_nRibbonWidth);
    ComputeBits();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

BOOL C3DSize::OnApply() {
  ComputeBits();
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplySize(*this); });
}

// ---- width of 3D area charts

C3DWidth::C3DWidth() : C3DOptionsBasePage(k3DWidthPageId) {}

void C3DWidth::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kIdWidth, m_nSurfaceWidth);
  // A width of 0 is accepted here, unlike the column widths of C3DAppearance, which start at 1.
  DDV_MinMaxInt(dx, m_nSurfaceWidth, 0, 100);
}

void C3DWidth::TakeBaselines() { baseWidth_ = m_nSurfaceWidth; }

BOOL C3DWidth::OnInitDialog() {
  CDialog::OnInitDialog();
  StartProtocol();
  KeepDefaultSpinRange(kIdWidthSpin);
  return TRUE;
}

void C3DWidth::OnValueChanged() {
  if (UpdateData(TRUE)) ComputeBits();
}

void C3DWidth::ComputeBits() {
  MarkDirty(0x1, m_nSurfaceWidth != baseWidth_);
  ShowModified();
}

// Keeps the order of the ribbon page: read the field, step, write it back, then OnValueChanged. A
// step up from 100 stays at 100, which is no change when 100 was the baseline.
BOOL C3DWidth::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  int delta = 0;
  if (!IsSpinNotice(wParam, lParam, kIdWidthSpin, &delta)) return C3DOptionsBasePage::OnNotify(wParam, lParam, result);
  if (UpdateData(TRUE)) {
    m_nSurfaceWidth = SpinStep(m_nSurfaceWidth, delta, 1, 0, 100);
    UpdateData(FALSE);
    OnValueChanged();
  }
  *result = 0;
  return TRUE;
}

// While the field is empty the last width stays in the member, so clearing it to enter a new
// number does not count as a change to 0.
BOOL C3DWidth::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {}, {}, {kIdWidth})) {
    ReadFieldQuietly(kIdWidth, 0, 100, m_nSurfaceWidth);
    ComputeBits();
    return TRUE;
  }
  return C3DOptionsBasePage::OnCommand(wParam, lParam);
}

// ComputeBits runs first because ApplyThroughSheet leaves the sheet out while no bit is set.
BOOL C3DWidth::OnApply() {
  ComputeBits();
  return ApplyThroughSheet([this](C3DOptionsSheet& sheet) { return sheet.ApplyWidth(*this); });
}
