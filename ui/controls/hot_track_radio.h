#pragma once
// A radio button shown as a picture in a flat frame that rises while the pointer is over it and
// sinks while its option is chosen. A double click chooses the option and tells the dialog
// (message 33898, wParam the button's id), which takes it as choosing and closing.
#include <QAbstractButton>
#include <QPixmap>

class CDialog;

inline constexpr unsigned kWmOptionDoubleClick = 33898;

class CHotTrackRadio : public QAbstractButton {
 public:
  // Takes the place of the template's radio button id in the dialog (same place, text and group).
  CHotTrackRadio(CDialog* dialog, int id, QWidget* parent);

  // The picture, and the one shown while disabled (the normal one greyed when null).
  void SetImages(const QPixmap& normal, const QPixmap& disabled = QPixmap());
  const QPixmap& Image() const { return normal_; }
  bool IsHovered() const { return hovered_; }
  int ControlId() const { return id_; }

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
  QPixmap normal_;
  QPixmap disabled_;
};
