#include "ui/controls/hot_track_radio.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/mfc/dialog.h"

namespace {

// The two-colour ring of a 3D frame: light at the top left, dark at the bottom right.
void DrawRing(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

CHotTrackRadio::CHotTrackRadio(CDialog* dialog, int id, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), id_(id) {
  setCheckable(true);
  setAutoExclusive(true);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
}

void CHotTrackRadio::SetImages(const QPixmap& normal, const QPixmap& disabled) {
  normal_ = normal;
  disabled_ = disabled;
  update();
}

QSize CHotTrackRadio::sizeHint() const {
  return normal_.isNull() ? QSize(40, 40) : normal_.size() + QSize(10, 10);
}

void CHotTrackRadio::enterEvent(QEnterEvent* event) {
  if (isEnabled() && !hovered_) {
    hovered_ = true;
    update();
  }
  QAbstractButton::enterEvent(event);
}

void CHotTrackRadio::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CHotTrackRadio::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractButton::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  setChecked(true);
  if (dialog_) dialog_->SendToOwner(kWmOptionDoubleClick, WPARAM(id_), 0);
}

void CHotTrackRadio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button);
  const QColor light = pal.color(QPalette::Light);
  const QColor highlight = pal.color(QPalette::Midlight);
  const QColor shadow = pal.color(QPalette::Mid);
  const QColor darkShadow = pal.color(QPalette::Shadow);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  const bool down = isChecked() || isDown();
  p.fillRect(rect(), face);
  if (down) {
    // Sunken while chosen; deeper while the pointer is over it.
    DrawRing(p, frame, shadow, light);
    if (hovered_) DrawRing(p, frame.adjusted(1, 1, -1, -1), darkShadow, highlight);
  } else if (isEnabled() && hovered_) {
    DrawRing(p, frame, light, shadow);
  }
  const QPixmap& picture = isEnabled() ? normal_ : disabled_;
  if (!picture.isNull()) {
    const int x = (width() - picture.width()) / 2;
    const int y = (height() - picture.height()) / 2;
    p.setClipRect(rect().adjusted(2, 2, -3, -3));
    p.drawPixmap(x, y, picture);
  } else if (!isEnabled() && !normal_.isNull()) {
    p.setOpacity(0.4);
    p.drawPixmap((width() - normal_.width()) / 2, (height() - normal_.height()) / 2, normal_);
    p.setOpacity(1);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -5, -5);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}
