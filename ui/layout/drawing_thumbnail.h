#pragma once
// Small pictures of layout and background drawings, as the layout list and the background
// applicator show them.
#include <cstdint>

#include <QImage>
#include <QSize>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvas;

// The drawing hung on the canvas's port for the time, the canvas rendered into a white bitmap of
// that size and framed with a black line; null without a port or drawing, or when no bitmap can
// be made. The canvas current before stays current.
QImage DrawDrawingThumbnail(CPWCanvas* canvas, Handle drawing, const QSize& size);

// The canvas's thumbnail mode for the life of the scope: the page colour tables leave the scheme
// out, and what the drawing triggers puts up no message box.
class CanvasThumbnailMode {
 public:
  CanvasThumbnailMode();
  ~CanvasThumbnailMode();
  CanvasThumbnailMode(const CanvasThumbnailMode&) = delete;
  CanvasThumbnailMode& operator=(const CanvasThumbnailMode&) = delete;

 private:
  int16_t savedMode_;
  BOOL savedOffscreen_;
};
