#pragma once
// Pixel helpers of the tests that hold a rendered export to the window's picture.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QImage>
#include <QPoint>

namespace pwtest {

// A pixel of the image, white outside it.
inline QRgb PixelAt(const QImage& image, QPoint p) {
  return image.rect().contains(p) ? image.pixel(p) : qRgb(255, 255, 255);
}

inline int ChannelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The average colour of the pixels within radius of p, each way.
inline QRgb Mean(const QImage& image, QPoint p, int radius) {
  int sum[3] = {}, n = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QRgb c = PixelAt(image, p + QPoint(dx, dy));
      sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c), ++n;
    }
  return qRgb(sum[0] / n, sum[1] / n, sum[2] / n);
}

// Every fourth pixel of the window, from margin in, at the middle of a solid square of a
// saturated colour reaching half each way: a render whose edges lie a pixel or two off still has
// the colour all round it.
inline std::vector<QPoint> SolidColourPoints(const QImage& window, int half, int margin) {
  std::vector<QPoint> points;
  for (int y = margin; y < window.height() - margin; y += 4)
    for (int x = margin; x < window.width() - margin; x += 4) {
      const QRgb c = window.pixel(x, y);
      if (std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) < 60) continue;
      bool solid = true;
      for (int dy = -half; dy <= half && solid; ++dy)
        for (int dx = -half; dx <= half && solid; ++dx) solid = window.pixel(x + dx, y + dy) == c;
      if (solid) points.emplace_back(x, y);
    }
  return points;
}

}  // namespace pwtest
