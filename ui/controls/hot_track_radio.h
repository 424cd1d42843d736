#pragma once
// A radio button shown as a picture in a flat frame that rises while the pointer is over it and
// sinks while its option is chosen. On a template's radio it either keeps that button and shows
// the picture as its face (Attach, then SetImage), or takes its place with a picture button of
// its own (SubclassDlgItem), whose double click chooses the option and tells the dialog (message
// 33898, wParam the button's id), which takes it as choosing and closing.
#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include "platform/mfc/dialog_template.h"

class CDialog;
class QObject;

inline constexpr unsigned kWmOptionDoubleClick = 33898;

// The picture button that takes a template radio's place.
class HotTrackRadioWidget : public QAbstractButton {
 public:
  HotTrackRadioWidget(CDialog* dialog, int id, QWidget* parent);
  void SetPicture(const QImage& image) {
    picture_ = image;
    update();
  }
  bool IsHovered() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QSize sizeHint() const override;

 private:
  CDialog* dialog_;
  int id_;
  bool hovered_ = false;
  QImage picture_;
};

class CHotTrackRadio : public CButton {
 public:
  CHotTrackRadio() = default;
  ~CHotTrackRadio();
  CHotTrackRadio(const CHotTrackRadio&) = delete;
  CHotTrackRadio& operator=(const CHotTrackRadio&) = delete;

  // The template's radio id replaced by a picture button in the same place and group; false
  // when the dialog has no such item.
  bool SubclassDlgItem(CDialog* dialog, int id);
  // The picture; answers the previous one. On a kept template radio it becomes the face and the
  // text goes.
  QImage SetImage(const QImage& image);
  QImage GetImage() const { return image_; }
  // Whether the pointer is over the button.
  bool IsHot() const;

 private:
  friend class HotTrackFilter;
  void Track();
  QImage image_;
  bool hot_ = false;
  QPointer<QObject> filter_;
};
