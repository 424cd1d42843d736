#pragma once
// Inside the library: the region manager's start and end, beside the region record helpers that
// ports use.
#include "toolbox/region_record.h"

namespace pwml {

OSErr PWMLBindRegionsQT(void* quickTimeModule);
// Frees the drawing-layer regions of handles not disposed before the heap goes.
void PWMLTermRegions();

// The handle takes over replacement; its previous region is deleted.
void PWMLReplaceRegion(RgnHandle rgn, HRGN replacement);

}  // namespace pwml
