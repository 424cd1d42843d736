#include "platform/screen/cursor_image.h"

#include <utility>

namespace pwscreen {

namespace {

constexpr int kArrowWidth = 32;
constexpr int kArrowHeight = 32;
constexpr int kArrowLastRow = 19;

CursorImageSource& Source() {
  static CursorImageSource source;
  return source;
}

}  // namespace

CursorImage ArrowCursorImage() {
  // AND mask over XOR mask; the arrow's outline is black in the AND half, its body white in the
  // XOR half.
  QImage mask(kArrowWidth, kArrowHeight * 2, QImage::Format_Mono);
  mask.setColor(0, qRgb(0, 0, 0));
  mask.setColor(1, qRgb(255, 255, 255));
  mask.fill(1);
  for (int y = 0; y <= kArrowLastRow; ++y) {
    // A wedge that widens by a pixel a row to row 12, then the stem of the arrow.
    const int width = y <= 12 ? y + 1 : (y <= 15 ? 6 : 3);
    const int left = y <= 15 ? 0 : (y - 15) + 3;
    for (int x = left; x < left + width && x < kArrowWidth; ++x) mask.setPixel(x, y, 0);
  }
  return CursorImage{mask, QImage(), QPoint(0, 0)};
}

std::optional<CursorImage> CurrentCursorImage() {
  if (Source()) return Source()();
  return ArrowCursorImage();
}

CursorImageSource SetCursorImageSource(CursorImageSource source) { return std::exchange(Source(), std::move(source)); }

}  // namespace pwscreen
