#pragma once
// Copying an offscreen picture to a point of the current port belongs to the drawing layer's
// offscreen worlds, which come later; until then nothing is drawn.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int16_t kOffscreenXorMode = 2;
void DrawOffscreenAt(Handle offscreen, Point at, int16_t mode, int16_t flag);
