/*
 * Holds the globals that override colours while one object is drawn, and works out a gradient
 * step's colour or pattern.
 */
#include "draw/draw_overrides.h"

#include <algorithm>

#include "toolbox/pwml.h"

int16_t gColorIndexOverride = -1;
FillSpec gGradientFillSpec{};
int16_t gObjectTextDrawing = 0;

void GetBlendStepColor(const BlendContext* blend, RGBColor* out, int16_t step) {
  uint16_t c[3];
  // The 64-bit sum cannot overflow before it is clamped.
  for (int i = 0; i < 3; ++i)
    c[i] = uint16_t(std::clamp<int64_t>(int64_t(blend->start[i]) +
                                            int64_t(step) * blend->increment[i],
                                        0, 65535));
  *out = RGBColor{c[0], c[1], c[2]};
}

int16_t SetBlendStepPattern(const BlendContext* blend, int16_t step) {
  const RGBColor start{uint16_t(std::clamp<int32_t>(blend->start[0], 0, 65535)),
                       uint16_t(std::clamp<int32_t>(blend->start[1], 0, 65535)),
                       uint16_t(std::clamp<int32_t>(blend->start[2], 0, 65535))};
  pwml_RGBBackColor(&start);
  // With 5 steps, step 2 gives 33 + trunc(2 / 4 * 32) = 49. These two returns also keep a count of
  // 1 from dividing by zero.
  if (step <= 0) return 2;
  if (step + 1 >= blend->stepCount) return 3;
  return int16_t(33 + int32_t(double(step) / (blend->stepCount - 1) * 32));
}
