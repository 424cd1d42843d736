#pragma once
// What the drawing tests share: a current 32-bit world, readers of its pixels and of the boxes
// that drawing covers, and polygons built as callers build them.
#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <utility>

#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/diagnostics.h"

namespace drawtest {

using qdtest::AsColor;
using qdtest::AsGraf;
using qdtest::Pixel32;

inline constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00,
                          kBlue = 0x0000FF;

inline RGBColor RGBOf(uint32_t rgb) {
  const auto c = [](uint32_t byte) { return uint16_t(byte << 8 | byte); };
  return RGBColor{c(rgb >> 16 & 0xFF), c(rgb >> 8 & 0xFF), c(rgb & 0xFF)};
}
inline Pattern PatternOf(uint8_t even, uint8_t odd) {
  Pattern p;
  for (int i = 0; i < 8; ++i) p.pat[i] = (i % 2) ? odd : even;
  return p;
}
inline Pattern Solid() { return PatternOf(0xFF, 0xFF); }
inline Pattern Empty() { return PatternOf(0x00, 0x00); }
inline Pattern Gray() { return PatternOf(0xAA, 0x55); }

// Columns left..right and rows top..bottom, both ends included; all -1 when nothing is there.
struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ") .. (" << b.right << ", " << b.bottom << ")";
}

// The box of the pixels of a 32-bit world that differ from the given colour.
inline Box BoxUnlike(const CGrafPort* world, uint32_t colour) {
  Box box;
  bool any = false;
  for (int y = 0; y < world->portRect.bottom; ++y)
    for (int x = 0; x < world->portRect.right; ++x) {
      if (Pixel32(world, x, y) == colour) continue;
      if (!any) box = Box{x, y, x, y};
      any = true;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}
inline int CountOf(const CGrafPort* world, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < world->portRect.bottom; ++y)
    for (int x = 0; x < world->portRect.right; ++x) n += Pixel32(world, x, y) == colour;
  return n;
}

// A polygon handle of the given (h, v) points, with its size word and box as callers set them.
inline PolyHandle NewPolygon(std::initializer_list<std::pair<int16_t, int16_t>> points) {
  const int16_t size = int16_t(10 + 4 * points.size());
  auto poly = reinterpret_cast<PolyHandle>(pwml_NewHandleClear(size));
  if (!poly) return nullptr;
  (*poly)->polySize = size;
  Point* out = (*poly)->polyPoints;
  for (const auto& [h, v] : points) *out++ = Point{v, h};
  return poly;
}

// A fresh Toolbox and a current white 32-bit world of the given size.
class DrawingTest : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    qdtest::QuickDrawTest::SetUp();
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
    ASSERT_NE(world_, nullptr);
    pwml_MacSetPort(AsGraf(world_));
  }
  void Fill(uint32_t rgb) { qdtest::FillWorld32(world_, rgb); }
  uint32_t At(int x, int y) const { return Pixel32(world_, x, y); }
  CGrafPort* port() const { return world_; }
  PixPat* PenPixPat() const { return qdtest::PixPatAt(world_->pnPixPat); }
  PixPat* FillPixPat() const { return qdtest::PixPatAt(world_->fillPixPat); }

  GWorldPtr world_ = nullptr;
};

}  // namespace drawtest
