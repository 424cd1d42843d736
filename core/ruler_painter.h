#pragma once
// The painter of a drawing window's two rulers, on the current port: erases each strip, draws its
// edge, its ticks by kind and its labels.
#include <cstdint>

#include "toolbox/pwml.h"

#pragma pack(push, 1)
// One tick between two labelled divisions; a zero entry ends a table.
struct RulerTick {
  uint8_t kind;      // 1 labelled division, 2 half division, 3 small tick, 4 smallest tick
  uint8_t flag;
  uint16_t spacing;  // page units at 72 dots per inch
};
#pragma pack(pop)
static_assert(sizeof(RulerTick) == 4);

// Tick length in pixels by kind; 0 for none.
int16_t RulerTickLength(uint8_t kind);

struct RulerPaint {
  uint8_t settings = 0;  // the ruler flags byte
  // The labelled divisions at or before the visible origin, in page units.
  int32_t startH = 0;
  int32_t startV = 0;
  int32_t labelStep = 0;
  // Labels count the table's spans from the page's origin, times the factor.
  int16_t labelFactor = 1;
  const RulerTick* ticks = nullptr;
  bool zoomedOut = false;  // the smallest ticks are left out
  int16_t resolution = 0;  // scales the table; 0 counts as 72
  // Where the page's origin falls, in port pixels, and pixels to a page unit.
  double originX = 0;
  double originY = 0;
  double pixelsPerUnit = 0;
  Rect top{};   // the horizontal ruler's strip
  Rect left{};  // the vertical one's
};
void DrawRulers(const RulerPaint& paint);

// The two drawing flags, 1 while the painter runs.
extern int16_t gDrawingRulers;
extern int16_t gRulerPortDrawing;
