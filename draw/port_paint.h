#pragma once
// Painting a filled polygon or oval with the foreground colour of a port, in its local
// coordinates. This reaches the port's device context directly until QuickDraw's polygon and
// oval painting (the port's bottleneck procedures) exist; only ports with a device context of
// their own (offscreen worlds) paint. False when nothing could be painted.
#include <cstdint>

#include "toolbox/pwml.h"

bool PaintPortPolygon(GrafPtr port, const Point* points, int32_t count);
bool PaintPortOval(GrafPtr port, const Rect* rect);
