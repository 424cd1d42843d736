#pragma once
// What the object engine sets around the drawing of one object for the pen and colour helpers.
#include <cstdint>

#include "toolbox/mactypes.h"

// A fill as the pen helpers take it, byte by byte.
struct FillSpec {
  uint8_t kind;          // the fill pattern: 1 no fill
  uint8_t foreground;    // colour indices
  uint8_t background;
  uint8_t patternIndex;  // low 7 bits: gradient index (0 none, 50 and above the gradient engine's)
  uint8_t flags;         // bit 0: gradient
  uint8_t stepCount;
  uint8_t step;
};

// The drawn object's colour index; -10 for gradient fills held in gGradientFillSpec; -1 unset.
extern int16_t gColorIndexOverride;
inline constexpr int16_t kGradientOverride = -10;
extern FillSpec gGradientFillSpec;
// 1 while a text object is drawn through its own text renderer, else 0.
extern int16_t gObjectTextDrawing;

// A gradient's start colour and signed per-step increments.
struct BlendContext {
  int32_t start[3];
  int32_t increment[3];
  int16_t stepCount;
};
// Step k: start plus k increments, each component held to 0..65535.
void GetBlendStepColor(const BlendContext* blend, RGBColor* out, int16_t step);
// Sets the back colour to the start colour and answers the dithered pattern of a step: 2 for
// step 0, 3 for the last, else 33 + trunc(step / (n - 1) * 32).
int16_t SetBlendStepPattern(const BlendContext* blend, int16_t step);
