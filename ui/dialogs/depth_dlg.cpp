/*
 * Edits the depth offsets of a chart through two number fields and a preview box that can be
 * dragged. The fields hold the current values: a drag, the check box and the spins all write to
 * them, and the painting, the drag and ApplyDepth read them back. SetSpin is the path for values
 * set by code, and ends in OnEditChange, which enables Apply and repaints. Painting feeds back
 * into the dialog too: DrawPreview sets the check box from the offsets, and DrawDepthBox stores
 * the front face that the next mouse press is tested against.
 */
#include "ui/dialogs/depth_dlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <algorithm>

#include "core/user_guide.h"
#include "model/canvas.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/wtoi.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDepthDlg, CCancelDialog)

namespace {

using D = CDepthDlg;

void RegisterTemplate() {
  if (FindDialogTemplate(kDepthTemplate)) return;
  using C = DialogItemClass;
  // UDS_SETBUDDYINT makes a spin write its position into its field, which SetSpin relies on. There
  // is no automatic buddy flag, so OnInitDialog pairs each spin with its field.
  const DWORD spin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
  DialogTemplate t;
  t.cx = 214;
  t.cy = 140;
  t.caption = QStringLiteral("奥行き");
  t.items = {
      {C::Button, D::kIdDepthOn, QStringLiteral("グラフに奥行きをつける(&D)"), 8, 8, 130, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, D::kIdPreview, QString(), 8, 24, 110, 90, SS_LEFT},
      {C::Static, -1, QStringLiteral("縦(&V):"), 126, 34, 28, 8, SS_LEFT},
      {C::Edit, D::kIdVertical, QString(), 156, 32, 36, 12, WS_TABSTOP},
      {C::UpDown, D::kIdVerticalSpin, QString(), 192, 32, 10, 12, spin},
      {C::Static, -1, QStringLiteral("横(&H):"), 126, 54, 28, 8, SS_LEFT},
      {C::Edit, D::kIdHorizontal, QString(), 156, 52, 36, 12, WS_TABSTOP},
      {C::UpDown, D::kIdHorizontalSpin, QString(), 192, 52, 10, 12, spin},
      {C::Button, IDOK, QStringLiteral("OK"), 8, 120, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 58, 120, 46, 14, WS_TABSTOP},
      {C::Button, D::kIdApply, QStringLiteral("適用(&A)"), 108, 120, 46, 14, WS_TABSTOP | WS_DISABLED},
      {C::Button, D::kIdHelpButton, QStringLiteral("ヘルプ"), 158, 120, 46, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kDepthTemplate, std::move(t));
}

// The preview's place: it paints the box and hands the mouse to the dialog.
class DepthPreviewPane : public QWidget {
 public:
  // With tracking on, moves arrive with no button down as well; OnMouseMove drops those by testing
  // dragging_.
  DepthPreviewPane(QWidget* parent, CDepthDlg* dialog) : QWidget(parent), dialog_(dialog) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // DrawPreview works in dialog coordinates, so the origin moves back by the pane's position.
    // At() makes the same change for the mouse: with the pane at (12, 36), its point (5, 5) is
    // (17, 41) in the dialog.
    painter.translate(-pos());
    dialog_->DrawPreview(painter);
  }
  QPoint At(const QMouseEvent* e) const { return mapToParent(e->position().toPoint()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->OnLButtonDown(At(e));
  }
  void mouseMoveEvent(QMouseEvent* e) override { dialog_->OnMouseMove(At(e)); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->OnLButtonUp(At(e));
  }

 private:
  CDepthDlg* dialog_;
};

// The text's leading decimal number, 0 when there is none; one beyond 32 bits stays out of range.
int LeadingInt(const QString& text) { return Wtoi(text); }

}  // namespace

CDepthDlg::CDepthDlg(CWnd* parent, PWDrawingWindow* window) : CCancelDialog(kDepthTemplate, parent), window_(window) {
  RegisterTemplate();
}

CDepthDlg::~CDepthDlg() = default;

void CDepthDlg::DoDataExchange(CDataExchange* dx) { CCancelDialog::DoDataExchange(dx); }

int CDepthDlg::EditValue(int id) const { return LeadingInt(GetDlgItemText(id)); }

void CDepthDlg::SetSpin(int spinId, int value) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  spin.SetPos32(value);
  // Called directly, so Apply and the preview follow whether or not the spin's write raises a
  // change notice of its own.
  OnEditChange(spinId == kIdVerticalSpin ? kIdVertical : kIdHorizontal);
}

// Without a canvas this returns early, before any field, spin or preview pane is set up. Offsets
// run vertical first, then horizontal, as in the canvas's array.
BOOL CDepthDlg::OnInitDialog() {
  CCancelDialog::OnInitDialog();
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return FALSE;
  int32_t depth[2] = {0, 0};
  canvas->GetChartOffset(depth);
  // A flat chart may keep offsets in its depth record: it opens flat, and the check box gives them.
  const bool on = canvas->GetChartDepthOn();
  // Kept before the flat case zeroes the array: a flat chart with stored offsets 10 and 20 opens
  // with 0 and 0, and checking the box brings back 10 and 20.
  savedVertical_ = depth[0];
  savedHorizontal_ = depth[1];
  if (!on) depth[0] = depth[1] = 0;
  SetDlgItemInt(kIdVertical, depth[0]);
  SetDlgItemInt(kIdHorizontal, depth[1]);
  for (auto [spinId, editId, value] : {std::tuple{kIdVerticalSpin, kIdVertical, depth[0]},
                                       std::tuple{kIdHorizontalSpin, kIdHorizontal, depth[1]}}) {
    CSpinButtonCtrl spin;
    spin.Attach(this, spinId);
    spin.SetBuddy(editId);
    spin.SetRange32(-kLimit, kLimit);
    spin.SetPos32(value);
  }
  CheckDlgButton(kIdDepthOn, on);
  if (QWidget* place = GetDlgItem(kIdPreview)) {
    // The static control only marks the place. It stays hidden but alive, as DrawPreview still
    // reads its geometry; the pane laid over it is a child of the dialog, and Qt deletes it with
    // its parent.
    place->hide();
    // One pixel in from each side, so the box drawn later is clipped inside the border.
    m_rcPreview = place->geometry().adjusted(1, 1, -1, -1);
    if (QWidget* dialog = GetSafeWidget()) {
      pane_ = new DepthPreviewPane(dialog, this);
      pane_->setGeometry(place->geometry());
      pane_->show();
    }
  }
  // Comes last, because filling the fields may already have enabled Apply.
  EnableApply(FALSE);
  return TRUE;
}

QRect CDepthDlg::GetBaseRect(const QRect& r) {
  // QRect::right() is left + width - 1, so the edges are worked out from the width and height
  // instead.
  const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  const int w = (right - left) / 3, h = (bottom - top) / 3;
  // The middle third of the box: with left 10 and width 90 the right edge is 100, the face starts
  // at (100 + 20) / 3 = 40 and is 30 wide.
  return QRect((right + 2 * left) / 3, (bottom + 2 * top) / 3, w, h);
}

void CDepthDlg::DrawPreview(QPainter& painter) {
  QWidget* place = GetDlgItem(kIdPreview);
  if (!place) return;
  const QRect box = place->geometry();
  painter.fillRect(box, Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  // The fields take up to 250 either way, but the drawing stops at 90, so an offset of 200 is
  // drawn as 90.
  const int vertical = std::clamp(EditValue(kIdVertical), -kDrawLimit, kDrawLimit);
  const int horizontal = std::clamp(EditValue(kIdHorizontal), -kDrawLimit, kDrawLimit);
  const QRect back = GetBaseRect(box);
  // Positive offsets move the front face up and to the left of the back face.
  const QRect front = back.translated(-horizontal, -vertical);
  DrawDepthBox(painter, back, front);
  // A box with no depth says so in the check box.
  if (vertical == 0 && horizontal == 0 && EditValue(kIdVertical) == 0 && EditValue(kIdHorizontal) == 0)
    CheckDlgButton(kIdDepthOn, FALSE);
  else if (!IsDlgButtonChecked(kIdDepthOn))
    CheckDlgButton(kIdDepthOn, TRUE);
}

// The back face's sides, the top and bottom outlines, and the front face on top.
void CDepthDlg::DrawDepthBox(QPainter& painter, const QRect& back, const QRect& front) {
  painter.save();
  painter.setClipRect(m_rcPreview);
  painter.setPen(QPen(Qt::black, 1));
  auto corner = [](const QRect& r, bool right, bool bottom) {
    // Uses left + width, the column where drawRect puts its right edge, so the connecting lines
    // meet the outlines. A face at 30 with width 30 has its corner at 60, where QRect::right()
    // would give 59.
    return QPoint(right ? r.left() + r.width() : r.left(), bottom ? r.top() + r.height() : r.top());
  };
  painter.drawLine(corner(back, false, false), corner(back, false, true));
  painter.drawLine(corner(back, true, false), corner(back, true, true));
  for (bool bottom : {false, true}) {
    // A closed loop along one pair of edges: back left, front left, front right, back right and
    // back to the start.
    const QPoint outline[5] = {corner(back, false, bottom), corner(front, false, bottom), corner(front, true, bottom),
                               corner(back, true, bottom), corner(back, false, bottom)};
    painter.drawPolyline(outline, 5);
  }
  // Painted after the connecting lines, so the front face covers whatever runs behind it.
  painter.fillRect(front.intersected(m_rcPreview), Qt::black);
  painter.drawRect(front);
  if (dragging_) {
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(front.adjusted(1, 1, -2, -2));
  }
  painter.restore();
  // The face as last painted is the target for a press. Before the first paint it is empty, and a
  // press does nothing.
  face_ = front;
}

void CDepthDlg::OnLButtonDown(QPoint at) {
  if (!face_.contains(at)) return;
  // The grab keeps the moves and the release coming when the pointer leaves the pane.
  if (pane_) pane_->grabMouse();
  dragging_ = true;
  last_ = at;
  if (pane_) pane_->update();
}

void CDepthDlg::OnMouseMove(QPoint at) {
  if (!dragging_) return;
  const int vertical = EditValue(kIdVertical), horizontal = EditValue(kIdHorizontal);
  // The face is drawn at minus the offset, so moving left raises the value: at 10, a move from x =
  // 100 to x = 95 gives 15.
  const int h = std::clamp(horizontal + (last_.x() - at.x()), -kDrawLimit, kDrawLimit);
  const int v = std::clamp(vertical + (last_.y() - at.y()), -kDrawLimit, kDrawLimit);
  if (h != horizontal || v != vertical) {
    SetSpin(kIdHorizontalSpin, h);
    SetSpin(kIdVerticalSpin, v);
  }
  // Updated even when the offset is stuck at its limit, so the face moves as soon as the pointer
  // turns back.
  last_ = at;
}

void CDepthDlg::OnLButtonUp(QPoint) {
  if (!dragging_) return;
  if (pane_) pane_->releaseMouse();
  dragging_ = false;
  if (pane_) pane_->update();
}

void CDepthDlg::OnEditChange(int id) {
  if (!GetDlgItem(id)) return;
  const int v = EditValue(id);
  // An out-of-range number is let through silently while it is being typed; OnEditKillFocus
  // reports it once the field is left.
  if (v < -kLimit || v > kLimit) return;
  EnableApply(TRUE);
  if (pane_) pane_->update();
}

void CDepthDlg::OnEditKillFocus(int id) {
  const int v = EditValue(id);
  const int spinId = id == kIdVertical ? kIdVerticalSpin : kIdHorizontalSpin;
  if (v >= -kLimit && v <= kLimit) {
    // Letters, a fraction or an exponent read as their leading digits: the field shows the depth
    // taken, not the text.
    if (GetDlgItemText(id).trimmed() != QString::number(v)) SetSpin(spinId, v);
    return;
  }
  if (const auto format = pwresources::LoadStringResource(kMessageBadDepth)) {
    QString text = *format;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // The placeholders are filled from left to right, so the text must have three, in the order
    // value, lower limit, upper limit.
    for (int n : {v, -kLimit, kLimit}) text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(n));
    pwui::MessageBox(m_hWnd, text, QString(), MB_OK);
  } else {
    pwui::MessageBeep(MB_SIMPLEBEEP);
  }
  // The nearest limit replaces the number: 300 becomes 250.
  SetSpin(spinId, std::clamp(v, -kLimit, kLimit));
}

void CDepthDlg::OnDepthToggle() {
  // The check box flips itself before its click arrives, so this reads the new state.
  if (IsDlgButtonChecked(kIdDepthOn)) {
    SetSpin(kIdVerticalSpin, savedVertical_);
    SetSpin(kIdHorizontalSpin, savedHorizontal_);
  } else {
    // Both fields are read before either is zeroed. The repaint that SetSpin asks for is only
    // scheduled, so DrawPreview sees both new values when it sets the check box.
    savedVertical_ = EditValue(kIdVertical);
    savedHorizontal_ = EditValue(kIdHorizontal);
    SetSpin(kIdVerticalSpin, 0);
    SetSpin(kIdHorizontalSpin, 0);
  }
}

BOOL CDepthDlg::EnableApply(BOOL enable) {
  const BOOL was = IsDlgItemEnabled(kIdApply);
  EnableDlgItem(kIdApply, enable);
  if (!enable)
    if (QWidget* ok = GetDlgItem(IDOK)) ok->setFocus();
  return was;
}

void CDepthDlg::ApplyDepth() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return;
  const int32_t depth[2] = {EditValue(kIdVertical), EditValue(kIdHorizontal)};
  // The depth the chart has already is no change to undo.
  int32_t now[2] = {0, 0};
  canvas->GetChartOffset(now);
  // Equal offsets count as unchanged only if the depth is on: a flat chart that stores 10 and 20
  // still has to be switched on when 10 and 20 are applied.
  if (canvas->GetChartDepthOn() && now[0] == depth[0] && now[1] == depth[1]) return;
  // The step is recorded before the canvas changes, while the chart still has its old depth.
  RecordAppliedStep(canvas, kUndoDepth);
  canvas->SetChartOffset(depth);
}

void CDepthDlg::OnApplyNow() {
  ApplyDepth();
  EnableApply(FALSE);
}

void CDepthDlg::OnOK() {
  // Apply is enabled only while a change is waiting, so OK after Apply adds no second step.
  if (IsDlgItemEnabled(kIdApply)) ApplyDepth();
  CCancelDialog::OnOK();
}

BOOL CDepthDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kIdApply:
      if (code == BN_CLICKED) OnApplyNow();
      return TRUE;
    case kIdDepthOn:
      if (code == BN_CLICKED) OnDepthToggle();
      return TRUE;
    case kIdHelpButton:
      if (code == BN_CLICKED) OpenUserGuide(int(kDepthTemplate));
      return TRUE;
    case kIdVertical:
    case kIdHorizontal:
      if (code == EN_CHANGE) OnEditChange(id);
      else if (code == EN_KILLFOCUS) OnEditKillFocus(id);
      return TRUE;
    default: break;
  }
  return CCancelDialog::OnCommand(wParam, lParam);
}
