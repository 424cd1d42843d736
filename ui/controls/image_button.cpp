/*
 * Puts a self-painting push button in the place of a dialog's template button and gives it a
 * bitmap with a see-through background. CImageButton keeps the bitmap id and the picture, while
 * ImageButtonWidget draws frame, text, focus and picture. SubclassDlgItem and SetBitmapId may come
 * in either order, because each loads the picture as soon as both the id and the window are there.
 */
#include "ui/controls/image_button.h"

#include <QBitmap>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/mfc/dialog.h"
#include "platform/mfc/image_list.h"

namespace {

// Pixels between the picture and the left edge, and between the text and the right edge.
constexpr int kInset = 6;

}  // namespace

ImageButtonWidget::ImageButtonWidget(QWidget* parent) : QPushButton(parent) {}

void ImageButtonWidget::SetImage(const QImage& image) {
  image_ = image;
  // The icon carries the same picture for whoever reads the button.
  if (image.isNull()) setIcon(QIcon());
  else setIcon(QIcon(QPixmap::fromImage(image)));
  update();
}

void ImageButtonWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect item = rect();
  p.fillRect(item, palette().color(QPalette::Button));
  // The push-button frame: raised, or sunken while held down.
  const QPalette& pal = palette();
  const QRect outer = item, inner = outer.adjusted(1, 1, -1, -1);
  auto ring = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  if (isDown()) {
    ring(outer, pal.color(QPalette::Shadow), pal.color(QPalette::Light));
    ring(inner, pal.color(QPalette::Mid), pal.color(QPalette::Midlight));
  } else {
    ring(outer, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    ring(inner, pal.color(QPalette::Midlight), pal.color(QPalette::Mid));
  }
  // Text and picture share this offset, so the whole face moves together under the frame.
  const int shift = isDown() ? 1 : 0;
  // The parent's font measures and draws the text.
  const QFont font = parentWidget() ? parentWidget()->font() : this->font();
  p.setFont(font);
  const QFontMetrics metrics(font);
  const int textWidth = metrics.horizontalAdvance(text());
  // Centred and then raised by one pixel: a button 23 high with a font 13 high gives (23 - 13) / 2
  // - 1 = 4.
  const int textTop = item.top() + (item.height() - metrics.height()) / 2 - 1;
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  // QRect::right() is the last pixel inside, hence the + 1. In a button 75 wide, text 40 wide
  // starts at 74 + 1 - 6 - 40 = 29 and ends 6 pixels before the edge.
  p.drawText(QRect(item.right() + 1 - kInset - textWidth + shift, textTop + shift, textWidth, metrics.height()),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = item.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
  // Drawn last, so the picture covers the focus rectangle where they meet.
  if (!image_.isNull())
    p.drawImage(item.left() + kInset + shift, (item.height() - image_.height()) / 2 + shift, image_);
}

CImageButton::~CImageButton() = default;

bool CImageButton::SubclassDlgItem(CDialog* dialog, int id) {
  QWidget* made = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!made) return false;
  auto* button = new ImageButtonWidget(made->parentWidget());
  button->setGeometry(made->geometry());
  // The template item is known only as a QWidget, so its text is read as a property. Everything
  // taken from it must be read before the delete below.
  button->setText(made->property("text").toString());
  button->setVisible(made->isVisibleTo(made->parentWidget()));
  button->setEnabled(made->isEnabled());
  if (auto* old = qobject_cast<QPushButton*>(made)) button->setDefault(old->isDefault());
  button->stackUnder(made);
  delete made;
  dialog->AddDlgItem(id, button);
  Attach(dialog, id);
  if (bitmapId_) LoadImageNow();
  return true;
}

void CImageButton::SetBitmapId(UINT id) {
  bitmapId_ = id;
  if (GetWidget()) LoadImageNow();
}

BOOL CImageButton::LoadImageNow() {
  // The old picture goes first, so an id of 0 or a bitmap that does not load leaves the button
  // without one.
  image_ = QImage();
  auto* button = dynamic_cast<ImageButtonWidget*>(GetWidget());
  if (bitmapId_) {
    const QImage loaded = LoadBitmapWithFlags(bitmapId_, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT);
    if (!loaded.isNull()) {
      // Transparent: the first pixel's colour is the face behind it.
      image_ = loaded.convertToFormat(QImage::Format_ARGB32);
      // The key is copied before the loop, whose first step already clears this pixel. Every pixel
      // of exactly this colour turns transparent, also those inside the drawing.
      const QRgb key = image_.pixel(0, 0);
      for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x)
          if (image_.pixel(x, y) == key) image_.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  // Without the own button attached the picture is only kept in image_.
  if (button) button->SetImage(image_);
  return image_.isNull() ? FALSE : TRUE;
}
