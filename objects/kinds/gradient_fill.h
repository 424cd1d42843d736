#pragma once
// The QuickDraw road's gradient band engine: a gradient fill painted as bands of stepped colours
// (lines, wedges, rectangular, oval, diamond or star rings) clipped to the shape's region.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

// The set-up of one gradient fill, worked out before any band is painted; it never leaves memory.
struct GradientPlan {
  uint8_t kind = 0;    // after the older styles are mapped; 7 to 11 and 0 paint nothing
  uint8_t centre = 0;  // low nibble x, high nibble y
  int16_t centreX = 0, centreY = 0;  // percent
  int16_t stepCount = 0;
  int16_t bandCount = 0;
  int16_t colourCount = 0;
  bool trueColour = true;
  bool blendPattern = false;  // the pattern mode without dithering
  Rect frame{};
  Point centrePoint{};
  int16_t startAngle = 0, sweep = 0;  // the angular kind, degrees clockwise from 12 o'clock
  RGBColor start{}, end{};
  int32_t increment[3] = {0, 0, 0};
  bool swapped = false;
  int16_t passes = 0;  // bands painted: kind 12 goes up and back down
};

// Drawing conditions the mode depends on; the screen depth is the current port's unless given.
struct GradientConditions {
  int16_t screenDepth = 32;
  bool thumbnail = false;
  int16_t offscreen = 0;  // 1 into a metafile or a printer, -1 beside its PostScript
  bool ditherPreference = false;
};

GradientPlan PlanGradient(const uint8_t attributes[32], const Rect& shape, const RGBColor& start, const RGBColor& end,
                          const GradientConditions& conditions);
// The colour of step i (start plus i increments, each held to 0..65535).
RGBColor GradientStepColour(const GradientPlan& plan, int16_t step);
// The step of pass k: 0 up to bandCount - 1, and for kind 12 back down to 0.
int16_t GradientPassStep(const GradientPlan& plan, int16_t pass);

// 0 takes the screen's depth; another value stands for it (tests, printing).
void SetGradientScreenDepth(int16_t depth);

// Paints the attributes' gradient into rect (local pixels) clipped to the region, which it
// disposes of. 1 when it painted, 0 when the clip came out empty.
int16_t PaintGradientFill(GrafPtr port, RgnHandle region, const Rect* rect, const uint8_t attributes[32],
                          int16_t postScript, int32_t zoom, const ObjectRecord* object);
void FillRegionGradient(GrafPtr port, RgnHandle region, const Rect* rect, const uint8_t attributes[32],
                        int16_t postScript, int32_t zoom, const ObjectRecord* object);
