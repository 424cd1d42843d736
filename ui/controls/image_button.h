#pragma once
// A push button drawn by its owner: a picture at its left and its text at its right, both moved
// one pixel right and down while the button is held down.
#include <QImage>
#include <QPushButton>

#include "platform/mfc/dialog_template.h"

class CDialog;

// The button's face; takes the template button's place.
class ImageButtonWidget : public QPushButton {
 public:
  explicit ImageButtonWidget(QWidget* parent);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class CImageButton : public CButton {
 public:
  CImageButton() = default;
  ~CImageButton();
  CImageButton(const CImageButton&) = delete;
  CImageButton& operator=(const CImageButton&) = delete;

  // The template's button id replaced by an owner-drawn one in the same place; false when the
  // dialog has no such item. A bitmap id set before is loaded now.
  bool SubclassDlgItem(CDialog* dialog, int id);
  // Stores the id; with the window made the picture is loaded at once.
  void SetBitmapId(UINT id);
  UINT GetBitmapId() const { return bitmapId_; }
  // The present picture replaced by the bitmap of the id, its face colour let through; false
  // when it does not load.
  BOOL LoadImageNow();
  QImage GetImage() const { return image_; }

 private:
  QImage image_;
  UINT bitmapId_ = 0;
};
