#include "ui/controls/hot_track_radio.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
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

// The hover of a kept template radio.
class HotTrackFilter : public QObject {
 public:
  HotTrackFilter(CHotTrackRadio* radio, QObject* parent) : QObject(parent), radio_(radio) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      radio_->hot_ = event->type() == QEvent::Enter;
      if (auto* w = qobject_cast<QWidget*>(watched)) w->update();
    }
    return false;
  }
  CHotTrackRadio* radio_;
};

// ---- the picture button

HotTrackRadioWidget::HotTrackRadioWidget(CDialog* dialog, int id, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), id_(id) {
  setCheckable(true);
  setAutoExclusive(true);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
}

QSize HotTrackRadioWidget::sizeHint() const {
  return picture_.isNull() ? QSize(40, 40) : picture_.size() + QSize(10, 10);
}

void HotTrackRadioWidget::enterEvent(QEnterEvent* event) {
  if (isEnabled() && !hovered_) {
    hovered_ = true;
    update();
  }
  QAbstractButton::enterEvent(event);
}

void HotTrackRadioWidget::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void HotTrackRadioWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractButton::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  setChecked(true);
  if (dialog_) dialog_->SendToOwner(kWmOptionDoubleClick, WPARAM(id_), 0);
}

void HotTrackRadioWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor light = pal.color(QPalette::Light), highlight = pal.color(QPalette::Midlight);
  const QColor shadow = pal.color(QPalette::Mid), darkShadow = pal.color(QPalette::Shadow);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), pal.color(QPalette::Button));
  if (isChecked() || isDown()) {
    // Sunken while chosen; deeper while the pointer is over it.
    DrawRing(p, frame, shadow, light);
    if (hovered_) DrawRing(p, frame.adjusted(1, 1, -1, -1), darkShadow, highlight);
  } else if (isEnabled() && hovered_) {
    DrawRing(p, frame, light, shadow);
  }
  if (!picture_.isNull()) {
    p.setClipRect(rect().adjusted(2, 2, -3, -3));
    if (!isEnabled()) p.setOpacity(0.4);
    p.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
    p.setOpacity(1);
    p.setClipping(false);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -5, -5);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

// ---- the control

CHotTrackRadio::~CHotTrackRadio() {
  if (filter_) delete filter_.data();
}

bool CHotTrackRadio::SubclassDlgItem(CDialog* dialog, int id) {
  QWidget* made = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!made) return false;
  auto* button = new HotTrackRadioWidget(dialog, id, made->parentWidget());
  button->setGeometry(made->geometry());
  button->stackUnder(made);
  delete made;
  dialog->AddDlgItem(id, button);
  Attach(dialog, id);
  return true;
}

void CHotTrackRadio::Track() {
  QWidget* w = GetWidget();
  if (!w || filter_) return;
  auto* filter = new HotTrackFilter(this, w);
  w->installEventFilter(filter);
  w->setAttribute(Qt::WA_Hover);
  filter_ = filter;
}

QImage CHotTrackRadio::SetImage(const QImage& image) {
  const QImage previous = image_;
  image_ = image;
  if (auto* picture = dynamic_cast<HotTrackRadioWidget*>(GetWidget())) {
    picture->SetPicture(image);
  } else if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(image.size());
    button->setCheckable(true);
    Track();
  }
  return previous;
}

bool CHotTrackRadio::IsHot() const {
  if (auto* picture = dynamic_cast<HotTrackRadioWidget*>(GetWidget())) return picture->IsHovered();
  return hot_;
}
