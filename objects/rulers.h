#pragma once
// A drawing window's rulers: switching them, and each unit's divisions for the painter.
#include <cstdint>

#include "core/ruler_painter.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kRulerSize = 17;  // pixels, each ruler

// Ruler units 0 inches, 1 centimetres, 2 points, 3 picas, 4 ciceros.
struct RulerUnit {
  int32_t labelStep = 0;  // page units
  int16_t labelFactor = 1;
  const RulerTick* ticks = nullptr;
};
// Resolution 0 counts as 72; units past 4 take inches.
RulerUnit RulerUnitOf(uint8_t unit, int16_t resolution);

// Sets the ruler size pair to 17 x 17 pixels or 0; with redraw, erases and invalidates the port
// below its header and sends the window message 14.
void ShowRulers(GrafPtr port, int16_t show, int16_t redraw);
// Paints both rulers of the port when one is shown.
void DrawRulers(GrafPtr port);
