#pragma once
// The fonts page's alignment radios: radio buttons that show an image instead of text and know
// while the mouse is over them.
#include <QImage>
#include <QPointer>

#include "platform/mfc/dialog_template.h"

class QObject;

class CHotTrackRadio : public CButton {
 public:
  CHotTrackRadio() = default;
  ~CHotTrackRadio();
  CHotTrackRadio(const CHotTrackRadio&) = delete;
  CHotTrackRadio& operator=(const CHotTrackRadio&) = delete;

  // The button image operation: the image is the face, the text goes; answers the previous one.
  QImage SetImage(const QImage& image);
  QImage GetImage() const { return image_; }
  // Whether the mouse is over the button.
  bool IsHot() const { return hot_; }

 private:
  friend class HotTrackFilter;
  void Track();
  QImage image_;
  bool hot_ = false;
  QPointer<QObject> filter_;
};
