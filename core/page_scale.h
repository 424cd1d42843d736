#pragma once
// The scale between page units (1/256 point at the window record's resolution) and the screen's
// pixels: the record's resolution, the screen's and the zoom, in that order. A nil record scales
// by plain shifts.
#include <cstdint>

#include "toolbox/pwml.h"

struct WindowRecord;

namespace pwpage {
int32_t PixelsOf(const WindowRecord* w, int64_t l);
int32_t LUnitsOf(const WindowRecord* w, int64_t pixels);
double PixelsOfD(const WindowRecord* w, int64_t l);
}  // namespace pwpage

// The same for the window record of a port; a nil port converts by plain shifts.
int32_t LToPix(GrafPtr port, int32_t l);
int32_t PixToL(GrafPtr port, int32_t pixels);
double LToPixD(GrafPtr port, int32_t l);
