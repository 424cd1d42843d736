#pragma once
// The object fill renderer as a service to windows that show a fill without an object of their
// own (the colour gradient page's previews): a region filled with an attribute block's fill.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

// Fills region (disposed of by the call) in port with the block's fill between the two corners
// of the bounds: a gradient (fill mode bit 0x80) in the band engine's bands, else the fill
// colour. The zoom is numerator << 16 | denominator. Both variants of the previews are drawn
// alike; the number is kept for the callers that name one.
void FillRegionWithAttributes(GrafPtr port, RgnHandle region, Point topLeft, Point bottomRight,
                              const uint8_t attributes[32], int16_t variant, int32_t zoom,
                              const ObjectRecord* object);
