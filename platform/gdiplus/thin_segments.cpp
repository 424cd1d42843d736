#include "platform/gdiplus/thin_segments.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace pwgdiplus {

namespace {

// The largest image side whose coordinates in 64ths of a pixel, times 1024, stay within 32 bits:
// the stroke's own arithmetic is exact there whichever width its integers have.
constexpr int kLargestSide = 16384;

// A device coordinate in 64ths of a pixel, cut toward zero as the stroke cuts it.
inline int SixtyFourths(double v) { return int(v * 64.0); }

// x / y in 16.16.
inline int64_t FixedDiv(int64_t x, int64_t y) { return x * 65536 / y; }

// Each channel times a/255, rounded as the painter's own blending rounds it, the four at once.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  constexpr uint64_t kLanes = 0x00ff00ff00ff00ffull;
  uint64_t t = ((uint64_t(x) | (uint64_t(x) << 24)) & kLanes) * a;
  t = ((t + ((t >> 8) & kLanes) + 0x0080008000800080ull) >> 8) & kLanes;
  return uint32_t(t) | uint32_t(t >> 24);
}

}  // namespace

bool TakesThinLines(const QImage& image) {
  return (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32) &&
         image.width() <= kLargestSide && image.height() <= kLargestSide && image.devicePixelRatio() == 1.0;
}

bool ThinLineInside(const QImage& image, const QPointF& a, const QPointF& b) {
  // The stroke clips lines to a pixel outside the left and top and two beyond the last pixel.
  const double xmin = -1, ymin = -1, xmax = image.width() + 1, ymax = image.height() + 1;
  const auto in = [&](const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= xmin && p.x() <= xmax && p.y() >= ymin &&
           p.y() <= ymax;
  };
  return in(a) && in(b);
}

ThinLines::ThinLines(QImage* image, QRgb colour)
    : bits_(image->bits()), stride_(image->bytesPerLine()), width_(image->width()), height_(image->height()),
      colour_(colour) {
  for (uint32_t c = 0; c < 256; ++c) tinted_[c] = ByteMul(colour, c);
}

// The opaque colour over the pixel with the coverage (0 to 255), as the pen's span blend puts it.
inline void ThinLines::Blend(int x, int y, uint32_t coverage) const {
  if (unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_)) return;
  auto* px = reinterpret_cast<uint32_t*>(bits_ + ptrdiff_t(y) * stride_) + x;
  // A whole pixel takes the colour: its tint is the colour and the pixel's share none.
  *px = tinted_[coverage] + ByteMul(*px, 255 - coverage);
}

void ThinLines::Draw(const QPointF& a, const QPointF& b) const {
  int x1 = SixtyFourths(a.x()), y1 = SixtyFourths(a.y());
  int x2 = SixtyFourths(b.x()), y2 = SixtyFourths(b.y());
  const int dx = x2 - x1, dy = y2 - y1;
  // Mostly vertical lines step down the rows, two pixels a row shared by where the line crosses
  // it; the others step along the columns. Each end is capped: half a pixel more.
  const bool vertical = std::abs(dx) < std::abs(dy);
  if (!vertical && dx == 0) return;
  if (!vertical) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  // Now the steps go along the second coordinate (the major one) of each pair.
  const int64_t inc = FixedDiv(x2 - x1, y2 - y1);
  if (y1 > y2) {
    std::swap(y1, y2);
    std::swap(x1, x2);
  }
  int64_t across = int64_t(x1 - 32) * 1024;
  across -= (int64_t((y1 & 63) - 32) * inc) >> 6;
  y1 -= 32;
  across -= inc >> 1;
  y2 += 32;
  int along = y1 >> 6;
  const int last = y2 >> 6;
  int startShare, endShare;
  if (along == last) {
    startShare = y2 - y1;
    endShare = 0;
  } else {
    startShare = 64 - (y1 & 63);
    endShare = y2 & 63;
  }
  const auto step = [&](int share) {
    const uint32_t alpha = uint8_t(across >> 8);
    const int minor = int(across >> 16);
    uint32_t near = 255 - alpha, far = alpha;
    if (share >= 0) {
      near = near * uint32_t(share) >> 6;
      far = far * uint32_t(share) >> 6;
    }
    if (vertical) {
      Blend(minor, along, near);
      Blend(minor + 1, along, far);
    } else {
      Blend(along, minor, near);
      Blend(along, minor + 1, far);
    }
  };
  step(startShare);
  across += inc;
  ++along;
  // The middle rows (or columns) in full, two neighbours each, straight onto the pixels while
  // both are on the image.
  const int32_t next = vertical ? 1 : int32_t(stride_ / 4);
  while (along < last) {
    const uint32_t alpha = uint8_t(across >> 8);
    const int minor = int(across >> 16);
    const bool inside = vertical ? unsigned(minor) < unsigned(width_ - 1) && unsigned(along) < unsigned(height_)
                                 : unsigned(along) < unsigned(width_) && unsigned(minor) < unsigned(height_ - 1);
    if (inside) {
      uint32_t* px = vertical ? reinterpret_cast<uint32_t*>(bits_ + ptrdiff_t(along) * stride_) + minor
                              : reinterpret_cast<uint32_t*>(bits_ + ptrdiff_t(minor) * stride_) + along;
      px[0] = tinted_[255 - alpha] + ByteMul(px[0], alpha);
      px[next] = tinted_[alpha] + ByteMul(px[next], 255 - alpha);
    } else {
      step(-1);
    }
    across += inc;
    ++along;
  }
  if (endShare) step(endShare);
}

}  // namespace pwgdiplus
