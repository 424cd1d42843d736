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
  // Shown instead of the picture while the button is disabled.
  void SetDisabledPicture(const QImage& image) {
    disabledPicture_ = image;
    update();
  }
  bool IsHovered() const { return hovered_; }
  // The frame, fixed at the first paint: later resizing does not move it.
  QRect FrameRect() const { return frameRect_; }
  // The widget that held the mouse before the button took it while hovered.
  QWidget* SavedCapture() const { return savedCapture_.data(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  QSize sizeHint() const override;

 private:
  void Leave();
  CDialog* dialog_;
  int id_;
  bool hovered_ = false;
  bool holdsCapture_ = false;
  QRect frameRect_;
  QPointer<QWidget> savedCapture_;
  QImage picture_;
  QImage disabledPicture_;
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
  // The normal and disabled pictures from the bitmap resources; the button is resized in place
  // to the normal picture plus 10 pixels each way. False when that picture does not load.
  bool SetBitmaps(UINT normalId, UINT disabledId);
  QImage GetDisabledImage() const { return disabledImage_; }
  // Whether the pointer is over the button.
  bool IsHot() const;

 private:
  friend class HotTrackFilter;
  void Track();
  QImage image_;
  QImage disabledImage_;
  bool hot_ = false;
  QPointer<QObject> filter_;
};
