// Many short lines of one opaque pen thinner than a device pixel, smoothed, straight onto an
// image's pixels: each pixel the painter's cosmetic stroke of the line gives, with the same
// coverage, composed in the same order, without the painter's path and span machinery per line.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <cstdint>

namespace pwgdiplus {

// Whether the image takes the lines here: 32-bit premultiplied or opaque pixels, no bigger than
// the fixed-point coordinates the stroke works in hold.
bool TakesThinLines(const QImage& image);

// Whether a line from a to b (device pixels) lies where the stroke's own rough clipping of lines
// to the device leaves it as it is: then its pixels are those below.
bool ThinLineInside(const QImage& image, const QPointF& a, const QPointF& b);

// Lines in one opaque premultiplied colour over an image that TakesThinLines: each line from a to
// b (device pixels) one device pixel wide with its ends extended half a pixel, composed over the
// pixels; pixels off the image are left out.
class ThinLines {
 public:
  ThinLines(QImage* image, QRgb colour);
  void Draw(const QPointF& a, const QPointF& b) const;

 private:
  void Blend(int x, int y, uint32_t coverage) const;
  uchar* bits_;
  qsizetype stride_;
  int width_, height_;
  QRgb colour_;
  uint32_t tinted_[256];  // the colour times each coverage
};

}  // namespace pwgdiplus
