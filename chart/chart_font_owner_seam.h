#pragma once
// The chart types that keep element kinds in stores of their own, or the part overrides of a
// family their own way, walk those for fonts themselves; their code comes with those types.
#include <cstdint>

#include "toolbox/pwml.h"

// Whether the type's own code walked record key of the store (collecting its fonts, or mapping
// them when remap). Least: no type owns a record, so the common walk treats it.
bool WalkOwnedChartFonts(Handle store, int16_t chartType, int16_t key, bool remap);
