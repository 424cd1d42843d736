/*
 * Gives a dialog's radio a picture face in one of two ways. SubclassDlgItem deletes the template's
 * widget and registers a HotTrackRadioWidget under the same id, which paints itself and follows
 * the pointer by grabbing the mouse. Attach followed by SetImage keeps the present button, turns
 * the picture into its icon and lets a HotTrackFilter write the hover into hot_. SetImage,
 * SetBitmaps and IsHot find out by a cast which of the two is attached, so callers use the same
 * calls for both.
 */
#include "ui/controls/hot_track_radio.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/mfc/dialog.h"
#include "platform/resources/bitmap_resource.h"

namespace {

// The two-colour ring of a 3D frame: light at the top left, dark at the bottom right.
void DrawRing(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // The second pen is drawn last and so owns the two shared corners, bottom left and top right.
  // The lines run on the rectangle's own edge pixels, so a ring inset by one lies directly inside
  // this one.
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
  // The watched widget is the parent and deletes the filter with itself. The radio deletes it
  // earlier if it goes first, so radio_ stays valid as long as events come in.
  HotTrackFilter(CHotTrackRadio* radio, QObject* parent) : QObject(parent), radio_(radio) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      radio_->hot_ = event->type() == QEvent::Enter;
      if (auto* w = qobject_cast<QWidget*>(watched)) w->update();
    }
    // False lets the event go on to the button, which still needs it for its own handling.
    return false;
  }
  CHotTrackRadio* radio_;
};

// ---- the picture button

HotTrackRadioWidget::HotTrackRadioWidget(CDialog* dialog, int id, QWidget* parent)
    : QAbstractButton(parent), dialog_(dialog), id_(id) {
  setCheckable(true);
  // Exclusion works among buttons of one parent, which is why SubclassDlgItem creates the button
  // under the template radio's parent.
  setAutoExclusive(true);
  // Without tracking, moves would arrive only while a mouse button is down and the hover would not
  // start.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // A change of the check redraws frame and picture at once.
  connect(this, &QAbstractButton::toggled, this, [this] { repaint(); });
}

QSize HotTrackRadioWidget::sizeHint() const {
  return picture_.isNull() ? QSize(40, 40) : picture_.size() + QSize(10, 10);
}

void HotTrackRadioWidget::mouseMoveEvent(QMouseEvent* event) {
  if (isEnabled()) {
    // Before the first paint no frame is fixed yet, so the whole widget counts.
    const QRect frame = frameRect_.isNull() ? rect() : frameRect_;
    if (frame.contains(event->position().toPoint())) {
      if (!hovered_) {
        hovered_ = true;
        repaint();
      }
      // The pointer leaving is seen only while the button holds the mouse; whoever had it
      // before gets it back then.
      if (QWidget::mouseGrabber() != this) {
        // Null when nobody had the mouse; Leave then simply releases it.
        QWidget* holder = QWidget::mouseGrabber();
        if (!(savedCapture_ && savedCapture_ == holder)) savedCapture_ = holder;
        grabMouse();
        holdsCapture_ = true;
      }
    } else {
      // The grab also delivers moves from outside the widget, and this is where they end the
      // hover.
      Leave();
    }
  }
  QAbstractButton::mouseMoveEvent(event);
}

// Ends the hover and gives up the mouse. A holder destroyed in the meantime reads as null through
// the QPointer, so the grab is then released instead of handed back. The saved holder is cleared
// last, ready for the next hover.
void HotTrackRadioWidget::Leave() {
  hovered_ = false;
  if (savedCapture_ && savedCapture_ != this) {
    savedCapture_->grabMouse();
  } else if (QWidget::mouseGrabber() == this) {
    releaseMouse();
  }
  holdsCapture_ = false;
  savedCapture_.clear();
  repaint();
}

void HotTrackRadioWidget::leaveEvent(QEvent* event) {
  if (hovered_ || holdsCapture_) Leave();
  QAbstractButton::leaveEvent(event);
}

void HotTrackRadioWidget::changeEvent(QEvent* event) {
  // A disabled button neither tracks nor keeps the mouse.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && (hovered_ || holdsCapture_)) Leave();
  QAbstractButton::changeEvent(event);
}

void HotTrackRadioWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractButton::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // The option is chosen before the message goes out, so the receiver already finds it checked.
  setChecked(true);
  if (dialog_) dialog_->SendToOwner(kWmOptionDoubleClick, WPARAM(id_), 0);
}

void HotTrackRadioWidget::paintEvent(QPaintEvent*) {
  if (frameRect_.isNull()) frameRect_ = rect();
  QPainter p(this);
  const QPalette& pal = palette();
  // Button highlight, 3D light, button shadow and 3D dark shadow of the system's colours.
  const QColor face = pal.color(QPalette::Button), highlight = pal.color(QPalette::Light);
  const QColor light3D = pal.color(QPalette::Midlight), shadow = pal.color(QPalette::Mid);
  const QColor darkShadow = pal.color(QPalette::Shadow);
  const QRect frame = frameRect_;
  // A button held down is drawn like a chosen one, before the click has changed the check.
  const bool checked = isChecked() || isDown();
  // The background, inside the deep frame while that shows.
  p.fillRect(checked && hovered_ ? rect().adjusted(1, 1, -1, -1) : rect(), face);
  if (checked) {
    // The system's sunken frame; the pointer over it sinks it deeper.
    DrawRing(p, frame, shadow, light3D);
    if (hovered_) DrawRing(p, frame.adjusted(1, 1, -1, -1), darkShadow, highlight);
  } else if (isEnabled()) {
    if (hovered_) {
      DrawRing(p, frame, highlight, shadow);
      DrawRing(p, frame.adjusted(1, 1, -1, -1), face, face);
    } else {
      // At rest the rings have the face colour, so no edge shows. A disabled, unchecked button
      // gets no rings.
      for (int i = 0; i < 3; ++i) DrawRing(p, frame.adjusted(i, i, -i, -i), face, face);
    }
  }
  const QImage& picture = !isEnabled() && !disabledPicture_.isNull() ? disabledPicture_ : picture_;
  if (!picture.isNull()) {
    // The clip keeps a large picture off the two rings. With a 42 by 42 frame and a 32 by 32
    // picture the origin is (42 - 32) / 2 = 5, and the picture fills pixels 5 to 36 within a clip
    // of 2 to 38.
    p.setClipRect(frameRect_.adjusted(2, 2, -3, -3));
    p.drawImage((frameRect_.width() - picture.width()) / 2, (frameRect_.height() - picture.height()) / 2, picture);
    p.setClipping(false);
  } else if (!text().isEmpty()) {
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(frameRect_, Qt::AlignCenter, text());
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = frameRect_.adjusted(3, 3, -5, -5);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

// ---- the control

CHotTrackRadio::~CHotTrackRadio() {
  // The pointer is already null when the widget went first and took the filter along.
  if (filter_) delete filter_.data();
}

bool CHotTrackRadio::SubclassDlgItem(CDialog* dialog, int id) {
  QWidget* made = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!made) return false;
  auto* button = new HotTrackRadioWidget(dialog, id, made->parentWidget());
  button->setGeometry(made->geometry());
  button->setEnabled(made->isEnabled());
  // Visibility is asked relative to the parent, since a plain isVisible would be false for each
  // control of a dialog not yet shown.
  button->setVisible(made->isVisibleTo(made->parentWidget()));
  button->stackUnder(made);
  delete made;
  // Attach gets only the dialog and the id, so the new button is registered under that id first.
  dialog->AddDlgItem(id, button);
  Attach(dialog, id);
  return true;
}

void CHotTrackRadio::Track() {
  QWidget* w = GetWidget();
  // SetImage comes here on each call; the check keeps one filter per widget.
  if (!w || filter_) return;
  auto* filter = new HotTrackFilter(this, w);
  w->installEventFilter(filter);
  w->setAttribute(Qt::WA_Hover);
  filter_ = filter;
}

QImage CHotTrackRadio::SetImage(const QImage& image) {
  const QImage previous = image_;
  image_ = image;
  // The picture button is also a QAbstractButton, so it has to be tested first or it would be
  // given an icon its paintEvent does not draw.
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

bool CHotTrackRadio::SetBitmaps(UINT normalId, UINT disabledId) {
  const QImage normal = pwresources::LoadBitmapResource(int32_t(normalId));
  // Both pictures are stored even with no widget attached, but only the picture button shows the
  // disabled one.
  disabledImage_ = pwresources::LoadBitmapResource(int32_t(disabledId));
  SetImage(normal);
  QWidget* w = GetWidget();
  if (auto* picture = dynamic_cast<HotTrackRadioWidget*>(w)) picture->SetDisabledPicture(disabledImage_);
  if (!w || normal.isNull()) return false;
  // A 32 by 32 bitmap makes the button 42 by 42, which leaves 5 pixels on each side of the centred
  // picture.
  w->resize(normal.size() + QSize(10, 10));
  return true;
}

bool CHotTrackRadio::IsHot() const {
  if (auto* picture = dynamic_cast<HotTrackRadioWidget*>(GetWidget())) return picture->IsHovered();
  return hot_;
}
