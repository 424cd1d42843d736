/*
 * Edits the rotation and perspective of a chart through six numbers held in members, edit fields
 * and sliders at once. The constructor loads the chart's record into m_request, and OnInitDialog
 * unpacks it into the members and controls. Slider moves, typed text and mouse drags all lead to
 * UpdatePreview, which compares the members with the record, sets the Apply button, has the canvas
 * project the box and repaints the pane. A drag works by moving two sliders, so it follows the
 * slider path. OnApplyNow packs the members back into the record and hands it to the chart; until
 * then m_request stays as the chart gave it.
 */
#include "ui/dialogs/view_3d_dlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/user_guide.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(C3DViewDialog, CCancelDialog)

namespace {

using V = C3DViewDialog;

// Places in the 3D options record.
constexpr int kAzimuthAt = 0, kElevationAt = 2, kRatioAt = 4;
// Byte offsets into rec55. The rotations and the ratio are 16-bit little-endian integers, while
// the three centres are 64-bit doubles holding fractions, so 0.5 there is 50 in the dialog.
constexpr int kCentreHAt = 128, kCentreVAt = 144, kCentreDepthAt = 160;
// Places in the block the canvas projects.
constexpr int kBlockCentres = 8, kBlockView = 32, kBlockPoints = 38, kBlockSize = 74;

void RegisterTemplate() {
  // The template is registered once; a later dialog finds it and leaves it alone.
  if (FindDialogTemplate(k3DViewTemplate)) return;
  using C = DialogItemClass;
  // ES_NUMBER accepts digits only. The elevation field goes without it, since its range of -90 to
  // 90 needs a minus sign.
  const DWORD digits = WS_TABSTOP | ES_NUMBER;
  const DWORD slider = WS_TABSTOP | TBS_AUTOTICKS;
  DialogTemplate t;
  t.cx = 316;
  t.cy = 178;
  t.caption = QStringLiteral("立体表示");
  t.items = {
      {C::Static, -1, QStringLiteral("90"), 8, 6, 20, 8, SS_CENTER},
      {C::Slider, V::kIdElevationSlider, QString(), 8, 16, 20, 112, slider | TBS_VERT},
      {C::Static, -1, QStringLiteral("-90"), 8, 130, 20, 8, SS_CENTER},
      {C::Static, V::kIdPreview, QString(), 32, 6, 128, 122, SS_LEFT},
      {C::Slider, V::kIdAzimuthSlider, QString(), 40, 130, 112, 16, slider},
      {C::Static, -1, QStringLiteral("0"), 36, 146, 16, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("360"), 140, 146, 18, 8, SS_RIGHT},
      {C::Static, -1, QStringLiteral("横回転(&E):"), 168, 8, 50, 8, SS_LEFT},
      {C::Edit, V::kIdElevation, QString(), 222, 6, 32, 12, WS_TABSTOP},
      {C::Static, -1, QStringLiteral("度"), 258, 8, 12, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("縦回転(&R):"), 168, 24, 50, 8, SS_LEFT},
      {C::Edit, V::kIdAzimuth, QString(), 222, 22, 32, 12, digits},
      {C::Static, -1, QStringLiteral("度"), 258, 24, 12, 8, SS_LEFT},
      {C::Button, -1, QStringLiteral(" 透視図 "), 164, 40, 146, 112, BS_GROUPBOX},
      {C::Static, -1, QStringLiteral("前後比(&F):"), 170, 54, 48, 8, SS_LEFT},
      {C::Edit, V::kIdRatio, QString(), 222, 52, 32, 12, digits},
      {C::Static, -1, QStringLiteral("%"), 258, 54, 10, 8, SS_LEFT},
      {C::Slider, V::kIdRatioSlider, QString(), 190, 68, 100, 16, slider},
      {C::Static, -1, QStringLiteral("20 %"), 170, 72, 20, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("100 %"), 290, 72, 20, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("透視中心の位置 :"), 170, 88, 80, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("縦(&V):"), 170, 102, 34, 8, SS_LEFT},
      {C::Slider, V::kIdCentreVSlider, QString(), 204, 100, 66, 14, slider},
      {C::Edit, V::kIdCentreV, QString(), 272, 100, 24, 12, digits},
      {C::Static, -1, QStringLiteral("%"), 298, 102, 10, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("横(&H):"), 170, 118, 34, 8, SS_LEFT},
      {C::Slider, V::kIdCentreHSlider, QString(), 204, 116, 66, 14, slider},
      {C::Edit, V::kIdCentreH, QString(), 272, 116, 24, 12, digits},
      {C::Static, -1, QStringLiteral("%"), 298, 118, 10, 8, SS_LEFT},
      {C::Static, -1, QStringLiteral("奥行き(&D):"), 170, 134, 34, 8, SS_LEFT},
      {C::Slider, V::kIdCentreDepthSlider, QString(), 204, 132, 66, 14, slider},
      {C::Edit, V::kIdCentreDepth, QString(), 272, 132, 24, 12, digits},
      {C::Static, -1, QStringLiteral("%"), 298, 134, 10, 8, SS_LEFT},
      {C::Button, IDOK, QStringLiteral("OK"), 8, 158, 70, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 84, 158, 70, 14, WS_TABSTOP},
      {C::Button, V::kIdApply, QStringLiteral("適用(&A)"), 160, 158, 70, 14, WS_TABSTOP},
      {C::Button, V::kIdHelpButton, QStringLiteral("ヘルプ"), 236, 158, 70, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(k3DViewTemplate, std::move(t));
}

// The place of the preview; it paints what the dialog draws there and hands the mouse to it.
class ViewPreviewPane : public QWidget {
 public:
  ViewPreviewPane(QWidget* parent, C3DViewDialog* dialog) : QWidget(parent), dialog_(dialog) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Shifts the origin so that OnPaint can draw in dialog coordinates: with the pane at (40, 10),
    // the dialog point (45, 12) lands on the pane's (5, 2). At() makes the opposite conversion for
    // the mouse.
    painter.translate(-pos());
    dialog_->OnPaint(painter);
  }
  QPoint At(const QMouseEvent* e) const { return mapToParent(e->position().toPoint()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->OnLButtonDown(At(e));
  }
  // Every move is passed on; the dialog ignores those that come outside a drag.
  void mouseMoveEvent(QMouseEvent* e) override { dialog_->OnMouseMove(At(e)); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->OnLButtonUp(At(e));
  }

 private:
  // Not owned. The pane is itself a child of the dialog's widget.
  C3DViewDialog* dialog_;
};

QColor SysColour(int index) {
  // A COLORREF keeps red in its lowest byte and blue in its third, so 0x00FF0000 becomes QColor(0,
  // 0, 255).
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The text's leading decimal number, 0 when there is none.
int LeadingInt(const QString& text) {
  // Takes an optional sign and the digits after it: "12ab" gives 12 and "1e5" gives 1. An empty
  // text, a lone "-" or a number too large for int fails the conversion and gives 0.
  const QString t = text.trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  bool ok = false;
  const int v = t.left(end).toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

C3DViewDialog::C3DViewDialog(CWnd* parent, PWDrawingWindow* window) : CCancelDialog(k3DViewTemplate, parent), window_(window) {
  RegisterTemplate();
  m_request.chartId = -1;
  m_request.mask = 0;
  m_request.mask2 = 0x1;
  // Zeroed so that without a canvas or a current chart the six values read as 0 instead of
  // leftover memory.
  std::memset(m_request.rec55, 0, sizeof m_request.rec55);
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (canvas) m_request.chartId = canvas->GetCurrentChartId();
  if (canvas && m_request.chartId > 0) {
    canvas->GetChartAttributes(m_request.data());
  }
  // Set again after the read, so the request holds the same masks whatever the canvas left in
  // them.
  m_request.mask = 0;
  m_request.mask2 = 0x1;
}

C3DViewDialog::~C3DViewDialog() = default;

// Read as signed, so a negative elevation survives: -30 is stored as 0xFFE2 and comes back as -30.
int C3DViewDialog::StoredInt(int at) const { return pwbytes::GetI16LE(m_request.rec55 + at); }
// The nearest whole percent: 0.29 is stored as a little under it, and a percent cut down would
// show 28, and write it at the next Apply, for a centre no one moved.
int C3DViewDialog::StoredCentre(int at) const { return int(std::lround(pwbytes::GetF64LE(m_request.rec55 + at) * 100.0)); }

QWidget* C3DViewDialog::GetPreviewWidget() const { return pane_; }

// Elevation and ratio are exchanged as text, so reading the controls does not touch m_nElevation
// or m_nRatio; OnEditChange and OnSliderChanged keep those in step. The elevation check therefore
// tests the int member, not the text. The ratio has no range check here, and OnEditKillFocus
// brings it into 20 to 100 instead.
void C3DViewDialog::DoDataExchange(CDataExchange* dx) {
  CCancelDialog::DoDataExchange(dx);
  DDX_Text(dx, kIdElevation, m_strElevation);
  DDV_MinMaxInt(dx, m_nElevation, -90, 90);
  DDX_Text(dx, kIdAzimuth, m_nAzimuth);
  DDV_MinMaxInt(dx, m_nAzimuth, 0, 360);
  DDX_Text(dx, kIdRatio, m_strRatio);
  DDX_Text(dx, kIdCentreV, m_nCentreV);
  DDV_MinMaxInt(dx, m_nCentreV, 0, 100);
  DDX_Text(dx, kIdCentreH, m_nCentreH);
  DDV_MinMaxInt(dx, m_nCentreH, 0, 100);
  DDX_Text(dx, kIdCentreDepth, m_nCentreDepth);
  DDV_MinMaxInt(dx, m_nCentreDepth, 0, 100);
}

void C3DViewDialog::SetSlider(int id, int value) {
  CSliderCtrl s;
  s.Attach(this, id);
  s.SetPos(value);
}

BOOL C3DViewDialog::OnInitDialog() {
  CCancelDialog::OnInitDialog();
  m_nCentreH = StoredCentre(kCentreHAt);
  m_nCentreV = StoredCentre(kCentreVAt);
  m_nCentreDepth = StoredCentre(kCentreDepthAt);
  m_nElevation = StoredInt(kElevationAt);
  m_nAzimuth = StoredInt(kAzimuthAt);
  m_nRatio = StoredInt(kRatioAt);
  m_strRatio = QString::number(m_nRatio);
  m_strElevation = QString::number(m_nElevation);
  struct Range {
    int id, lo, hi, tick, value;
  };
  const Range ranges[] = {{kIdElevationSlider, -90, 90, 20, m_nElevation}, {kIdAzimuthSlider, 0, 360, 40, m_nAzimuth},
                          {kIdRatioSlider, 20, 100, 5, m_nRatio},          {kIdCentreVSlider, 0, 100, 10, m_nCentreV},
                          {kIdCentreHSlider, 0, 100, 10, m_nCentreH},      {kIdCentreDepthSlider, 0, 100, 10, m_nCentreDepth}};
  for (const Range& r : ranges) {
    CSliderCtrl s;
    s.Attach(this, r.id);
    // The range goes in before the position, because a slider holds its position within its range:
    // an elevation of -30 would be lost on a slider whose minimum was still 0.
    s.SetRange(r.lo, r.hi);
    s.SetTicFreq(r.tick);
    s.SetPos(r.value);
  }
  // The elevation's minimum is at the slider's top end.
  if (auto* s = qobject_cast<QSlider*>(GetDlgItem(kIdElevationSlider))) s->setInvertedAppearance(true);
  if (QWidget* place = GetDlgItem(kIdPreview)) {
    // The placeholder control only marks a place. It stays hidden, and its geometry gives both the
    // box's frame and the pane's position.
    place->hide();
    const QRect r = place->geometry();
    // The box is projected into a smaller frame than the white area, leaving a margin of 14 to 22
    // pixels around it.
    projectRect_ = QRect(QPoint(r.left() + 16, r.top() + 22), QPoint(r.right() - 14, r.bottom() - 15));
    m_rcPreview = projectRect_;
    if (QWidget* dialog = GetSafeWidget()) {
      pane_ = new ViewPreviewPane(dialog, this);
      // Three pixels larger on each side, as OnPaint draws its border one and two pixels outside
      // the rectangle and the pane would otherwise cut it off.
      pane_->setGeometry(r.adjusted(-3, -3, 3, 3));
      pane_->lower();
      pane_->show();
    }
  }
  // Matching these to the positions just set keeps the first OnSliderChanged from taking an
  // untouched slider for a moved one.
  lastElevation_ = m_nElevation;
  lastRatio_ = m_nRatio;
  lastCentreH_ = m_nCentreH;
  lastAzimuth_ = m_nAzimuth;
  lastCentreDepth_ = m_nCentreDepth;
  lastCentreV_ = m_nCentreV;
  // The fields must be filled before UpdatePreview, which reads them back into the members.
  UpdateData(FALSE);
  UpdatePreview();
  return TRUE;
}

bool C3DViewDialog::Differs() {
  // An empty field or a lone "-" fails toInt and counts as a difference.
  bool whole = true;
  for (int id : {kIdElevation, kIdAzimuth, kIdRatio, kIdCentreH, kIdCentreV, kIdCentreDepth}) {
    bool ok = false;
    GetDlgItemText(id).trimmed().toInt(&ok);
    whole = whole && ok;
  }
  // Compared in the dialog's whole units, not as stored: a centre of 0.294 is shown as 29 and is
  // equal to 29 here, so opening the dialog does not by itself enable Apply.
  return !whole || m_nAzimuth != StoredInt(kAzimuthAt) || m_nElevation != StoredInt(kElevationAt) ||
         m_nRatio != StoredInt(kRatioAt) || m_nCentreH != StoredCentre(kCentreHAt) ||
         m_nCentreV != StoredCentre(kCentreVAt) || m_nCentreDepth != StoredCentre(kCentreDepthAt);
}

void C3DViewDialog::UpdatePreview() {
  if (!typing_) UpdateData(TRUE);
  // Worked out afresh each time, so returning to the chart's own values disables the button again.
  EnableDlgItem(kIdApply, Differs());
  Project();
  // repaint() draws at once, where update() would wait for the event loop, so the box keeps up
  // with a drag.
  if (pane_) pane_->repaint();
}

void C3DViewDialog::Project() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return;
  // The block is 74 bytes: four 16-bit frame edges at 0, three doubles at 8, three 16-bit view
  // values at 32, and nine points of four bytes each from 38.
  uint8_t block[kBlockSize] = {};
  // Ordered top, left, bottom, right. QRect's right() and bottom() name the last pixel inside, so
  // 1 is added to get the edge past it.
  const int frame[4] = {projectRect_.top(), projectRect_.left(), projectRect_.bottom() + 1, projectRect_.right() + 1};
  for (int i = 0; i < 4; ++i) pwbytes::PutU16LE(block + 2 * i, uint16_t(int16_t(frame[i])));
  // Here the centres are percents from 0 to 100, not the fractions of the record, and depth comes
  // before the vertical one.
  const double centres[3] = {double(m_nCentreH), double(m_nCentreDepth), double(m_nCentreV)};
  for (int i = 0; i < 3; ++i) pwbytes::PutF64LE(block + kBlockCentres + 8 * i, centres[i]);
  // The ratio can be out of range while it is typed: on the way to 50 it is 5, and the box is then
  // drawn with 20.
  const int view[3] = {Clamp(m_nRatio, 20, 100), m_nAzimuth, m_nElevation};
  for (int i = 0; i < 3; ++i) pwbytes::PutU16LE(block + kBlockView + 2 * i, uint16_t(int16_t(view[i])));
  // If the projection fails, points_ keeps the last box that worked.
  if (!canvas->Compute3DProjection(block)) return;
  // Each point holds its vertical coordinate first: corner A has y at byte 38 and x at byte 40,
  // and the eye, index 8, has them at 70 and 72.
  for (int i = 0; i < 9; ++i)
    points_[size_t(i)] = QPoint(pwbytes::GetI16LE(block + kBlockPoints + 4 * i + 2), pwbytes::GetI16LE(block + kBlockPoints + 4 * i));
}

LRESULT C3DViewDialog::OnSliderChanged() {
  // Collects what the fields hold first, since the UpdateData(FALSE) below rewrites them all.
  UpdateData(TRUE);
  struct Slider {
    int id;
    int* value;
    int* last;
  };
  const Slider sliders[] = {{kIdElevationSlider, &m_nElevation, &lastElevation_},
                            {kIdAzimuthSlider, &m_nAzimuth, &lastAzimuth_},
                            {kIdRatioSlider, &m_nRatio, &lastRatio_},
                            {kIdCentreHSlider, &m_nCentreH, &lastCentreH_},
                            {kIdCentreVSlider, &m_nCentreV, &lastCentreV_},
                            {kIdCentreDepthSlider, &m_nCentreDepth, &lastCentreDepth_}};
  for (const Slider& s : sliders) {
    // While the thumb is dragged its place runs ahead of the value it tells.
    auto* q = qobject_cast<QSlider*>(GetDlgItem(s.id));
    if (!q) continue;
    const int pos = q->sliderPosition();
    // A position unlike the last one seen means this slider was moved, so its value follows;
    // otherwise the slider follows the value. With azimuth last seen at 30 and the thumb at 45,
    // both the value and the last position become 45. A typed value leaves the last position
    // behind, and the next pass then simply takes the same number from the slider.
    if (pos != *s.last) {
      *s.value = pos;
      *s.last = pos;
    }
    if (q->sliderPosition() != *s.value || q->value() != *s.value) SetSlider(s.id, *s.value);
  }
  // The two text members must be rebuilt from the ints before the exchange, or their fields would
  // go back to the old text.
  m_strElevation = QString::number(m_nElevation);
  m_strRatio = QString::number(m_nRatio);
  UpdateData(FALSE);
  UpdatePreview();
  return 0;
}

void C3DViewDialog::OnHScroll(UINT, UINT, int controlId) {
  // The ids 2024 to 2028 are the other five sliders. Azimuth, 2022, is tested apart because 2023
  // between them is the ratio's edit field.
  if (controlId == kIdAzimuthSlider || (controlId >= kIdRatioSlider && controlId <= kIdElevationSlider)) OnSliderChanged();
}

void C3DViewDialog::OnVScroll(UINT code, UINT pos, int controlId) { OnHScroll(code, pos, controlId); }

void C3DViewDialog::OnEditChange(int id) {
  // The earlier state is put back on leaving, not plain false, so a change raised inside this
  // handler cannot end the outer one's typing state.
  const bool wasTyping = typing_;
  typing_ = true;
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{typing_, wasTyping};
  switch (id) {
    case kIdElevation:
      m_nElevation = LeadingInt(GetDlgItemText(kIdElevation));
      UpdatePreview();
      m_nElevation = Clamp(m_nElevation, -90, 90);
      SetSlider(kIdElevationSlider, m_nElevation);
      break;
    case kIdAzimuth: {
      const int typed = LeadingInt(GetDlgItemText(id));
      UpdatePreview();
      m_nAzimuth = Clamp(typed, 0, 360);
      // Typing 400 gives 360 and rewrites the field; a number within range leaves the text, and so
      // the caret, alone.
      if (typed != m_nAzimuth) UpdateData(FALSE);
      SetSlider(kIdAzimuthSlider, m_nAzimuth);
      break;
    }
    case kIdRatio:
      // Typing 50 passes through 5: m_nRatio is held at 20 while the field still reads 5, and the
      // second digit then makes it 50 and moves the slider.
      m_nRatio = LeadingInt(GetDlgItemText(kIdRatio));
      UpdatePreview();
      // Out of range, the value waits for the field to be left; the text stays as typed.
      if (m_nRatio < 20 || m_nRatio > 100) m_nRatio = Clamp(m_nRatio, 20, 100);
      else SetSlider(kIdRatioSlider, m_nRatio);
      break;
    case kIdCentreH:
    case kIdCentreV:
    case kIdCentreDepth: {
      int& value = id == kIdCentreH ? m_nCentreH : id == kIdCentreV ? m_nCentreV : m_nCentreDepth;
      const int typed = LeadingInt(GetDlgItemText(id));
      UpdatePreview();
      // A refused number is put back at the nearer bound.
      value = Clamp(typed, 0, 100);
      if (typed != value) UpdateData(FALSE);
      SetSlider(id == kIdCentreH ? kIdCentreHSlider : id == kIdCentreV ? kIdCentreVSlider : kIdCentreDepthSlider, value);
      // After a correction the preview is worked out again, so Apply and the box follow the bound
      // and not the refused number.
      if (typed != value) UpdatePreview();
      break;
    }
    default: break;
  }
}

void C3DViewDialog::OnEditKillFocus(int id) {
  if (id == kIdElevation) {
    // The field shows the elevation taken, not letters or an exponent read as their digits.
    if (GetDlgItemText(kIdElevation).trimmed() != QString::number(m_nElevation)) {
      m_strElevation = QString::number(m_nElevation);
      SetDlgItemText(kIdElevation, m_strElevation);
    }
    return;
  }
  if (id == kIdRatio) {
    // A field left empty reads as 0 and so becomes 20, in the text and on the slider alike.
    m_nRatio = LeadingInt(GetDlgItemText(kIdRatio));
    if (m_nRatio < 20 || m_nRatio > 100) {
      m_nRatio = Clamp(m_nRatio, 20, 100);
      m_strRatio = QString::number(m_nRatio);
      // The field is corrected before UpdatePreview, which reads it again.
      SetDlgItemText(kIdRatio, m_strRatio);
      SetSlider(kIdRatioSlider, m_nRatio);
      UpdatePreview();
    }
  }
}

void C3DViewDialog::OnPaint(QPainter& painter) {
  if (QWidget* place = GetDlgItem(kIdPreview)) m_rcPreview = place->geometry();
  const QRect r = m_rcPreview;
  // The etched frame lies inside the rectangle and the white fill covers it; the sunken border
  // stands just outside.
  auto edge = [&painter](const QRect& q, int topLeft, int bottomRight) {
    // The bottom and right lines come last, so the two corners shared with the first pair take
    // their colour.
    painter.setPen(SysColour(topLeft));
    painter.drawLine(q.topLeft(), q.topRight());
    painter.drawLine(q.topLeft(), q.bottomLeft());
    painter.setPen(SysColour(bottomRight));
    painter.drawLine(q.bottomLeft(), q.bottomRight());
    painter.drawLine(q.topRight(), q.bottomRight());
  };
  edge(r.adjusted(-1, -1, 1, 1), COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
  edge(r.adjusted(-2, -2, 2, 2), COLOR_BTNSHADOW, COLOR_3DLIGHT);
  painter.fillRect(r, Qt::white);
  painter.save();
  // Keeps the box inside the white area. The clip is lifted again before the eye is drawn, so the
  // eye may stand outside it.
  painter.setClipRect(r);
  const auto& p = points_;
  // Indexes into points_, in the order Project stores them. The three edges meeting at A are drawn
  // thick and the other nine thin, twelve in all.
  enum { A, B, C, D, E, F, G, H, Eye };
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
  for (auto [from, to] : {std::pair{D, A}, {A, B}, {A, C}}) painter.drawLine(p[size_t(from)], p[size_t(to)]);
  painter.setPen(QPen(Qt::black, 1));
  for (auto [from, to] : {std::pair{C, G}, {G, D}, {D, F}, {F, E}, {E, G}, {C, H}, {H, B}, {B, F}, {H, E}})
    painter.drawLine(p[size_t(from)], p[size_t(to)]);
  painter.restore();
  // The eye: its bottom-right pixel on the point.
  painter.fillRect(QRect(p[Eye].x() - 4, p[Eye].y() - 4, 5, 5), QColor(0, 0, 255));
}

void C3DViewDialog::OnLButtonDown(QPoint at) {
  if (dragging_ || !m_rcPreview.contains(at)) return;
  UpdateData(TRUE);
  dragging_ = true;
  dragFrom_ = at;
  // The starting angles are kept because each move is measured from the start of the drag, not
  // from the previous move.
  dragAzimuth_ = m_nAzimuth;
  dragElevation_ = m_nElevation;
  // With the mouse grabbed, moves and the release still arrive when the pointer leaves the pane;
  // EndDrag lets it go.
  if (pane_) pane_->grabMouse();
}

// One pixel is one degree, as the sliders step; the thumbs move the way the mouse does.
void C3DViewDialog::OnMouseMove(QPoint at) {
  if (!dragging_) return;
  // Measuring from the start keeps the clamping from adding up: from 350, a drag of 30 pixels
  // right stops at 360, and coming back to 5 pixels gives 355.
  TurnTo(dragAzimuth_ + (at.x() - dragFrom_.x()), dragElevation_ + (at.y() - dragFrom_.y()));
}

void C3DViewDialog::OnLButtonUp(QPoint at) {
  if (!dragging_) return;
  OnMouseMove(at);
  EndDrag();
}

// The two sliders are set and then read as when their thumbs move, so the fields, the box and
// Apply follow as they do for a slider.
void C3DViewDialog::TurnTo(int azimuth, int elevation) {
  // The rotation stops at 0 and 360 and does not wrap round.
  SetSlider(kIdAzimuthSlider, Clamp(azimuth, 0, 360));
  SetSlider(kIdElevationSlider, Clamp(elevation, -90, 90));
  OnSliderChanged();
}

void C3DViewDialog::EndDrag() {
  dragging_ = false;
  if (pane_) pane_->releaseMouse();
}

int16_t C3DViewDialog::OnApplyNow() {
  // A value refused was told and is not written: no step, and Apply stays for the mended value.
  if (!UpdateData(TRUE)) return 0;
  EnableDlgItem(kIdApply, FALSE);
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return 0;
  // The view the chart has already is no change to undo.
  if (!Differs()) return 0;
  // The step is recorded before the chart is changed, and taken back below if the change fails.
  const bool stepped = RecordAppliedStep(canvas, kUndoView3D);
  uint8_t* r = m_request.rec55;
  // Whole percents go back to fractions, 29 as 0.29, which StoredCentre rounds to 29 again.
  pwbytes::PutF64LE(r + kCentreHAt, m_nCentreH / 100.0);
  pwbytes::PutF64LE(r + kCentreVAt, m_nCentreV / 100.0);
  pwbytes::PutF64LE(r + kCentreDepthAt, m_nCentreDepth / 100.0);
  pwbytes::PutU16LE(r + kElevationAt, uint16_t(int16_t(m_nElevation)));
  pwbytes::PutU16LE(r + kAzimuthAt, uint16_t(int16_t(m_nAzimuth)));
  pwbytes::PutU16LE(r + kRatioAt, uint16_t(int16_t(m_nRatio)));
  m_request.mask = 0;
  m_request.mask2 = 0x1;
  const int16_t result = canvas->SetChartAttributes(m_request.data(), true);
  m_request.mask = 0;
  m_request.mask2 = 0x1;
  // A view the chart could not take or be drawn with leaves neither the chart changed nor a step.
  if (CPWCanvas::GetChartAttributesStatus() != 0 || CPWCanvas::GetChartRegenerationStatus() != 0) {
    if (stepped) TakeBackAppliedStep(true);
    // Reloads the chart's own view, because m_request still holds the refused values and Differs
    // would compare against them. The members keep what the user entered, and Apply is enabled for
    // another try.
    canvas->GetChartAttributes(m_request.data());
    m_request.mask = 0;
    m_request.mask2 = 0x1;
    EnableDlgItem(kIdApply, TRUE);
  }
  return result;
}

void C3DViewDialog::OnOK() {
  // A disabled Apply means the values match the chart, so the dialog closes without writing.
  if (IsDlgItemEnabled(kIdApply)) {
    // A refused value keeps the dialog open on it, told once.
    if (!UpdateData(TRUE)) return;
    OnApplyNow();
  }
  CCancelDialog::OnOK();
}

void C3DViewDialog::OnCancel() {
  // Escape during a drag takes back only the drag.
  if (dragging_) {
    TurnTo(dragAzimuth_, dragElevation_);
    EndDrag();
    return;
  }
  CCancelDialog::OnCancel();
}

BOOL C3DViewDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kIdApply:
      if (code == BN_CLICKED) OnApplyNow();
      return TRUE;
    case kIdHelpButton:
      if (code == BN_CLICKED) OpenUserGuide(int(k3DViewTemplate));
      return TRUE;
    // Other notifications from these fields end here and do not reach the base class.
    case kIdElevation:
    case kIdAzimuth:
    case kIdRatio:
    case kIdCentreH:
    case kIdCentreV:
    case kIdCentreDepth:
      if (code == EN_CHANGE) OnEditChange(id);
      else if (code == EN_KILLFOCUS) OnEditKillFocus(id);
      return TRUE;
    default: break;
  }
  return CCancelDialog::OnCommand(wParam, lParam);
}
