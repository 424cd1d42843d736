/*
 * Shows an image on a radio button and tracks hovering: SetImage puts the image on the Qt button
 * and calls Track, whose event filter sets hot_ on enter and clears it on leave.
 */
#include "ui/format/hot_track_radio.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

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

// The filter holds a raw pointer to this radio, so it must go first; the QPointer is already null
// if the widget, its parent, deleted it.
CHotTrackRadio::~CHotTrackRadio() {
  if (filter_) delete filter_.data();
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
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(image.size());
    button->setCheckable(true);
    Track();
  }
  return previous;
}
