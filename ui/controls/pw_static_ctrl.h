#pragma once
// A text field that can shorten a long text (a file path) in its middle to fit: with the
// path-ellipsis flag set, a left-aligned static paints itself through the platform's DrawTextExW
// (path ellipsis, no prefix, vertically centred) in its parent's font over the button face; with
// the flag clear it is the plain static.
#include <QImage>
#include <QLabel>

#include "platform/win32/types.h"

class PWStaticCtrl : public QLabel {
 public:
  explicit PWStaticCtrl(QWidget* parent = nullptr, DWORD style = 0);

  void SetPathEllipsis(bool on);
  bool PathEllipsis() const { return pathEllipsis_; }
  DWORD Style() const { return style_; }
  // The picture of the own paint (erase and text); null when the plain static paints.
  QImage RenderOwn() const;
  // The draw format of the own paint: the style with path ellipsis, no prefix and vertical
  // centring added.
  UINT DrawFormat() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool PaintsItself() const;

  bool pathEllipsis_ = false;
  DWORD style_;
};
