#pragma once
// Inside the library: the region manager's start and end, and what ports and drawing use of a
// region handle.
#include "platform/win32/types.h"
#include "toolbox/regions.h"

namespace pwml {

OSErr PWMLBindRegionsQT(void* quickTimeModule);
// Frees the platform regions of handles not disposed before the heap goes.
void PWMLTermRegions();

// The handle and its master pointer are not null.
bool RegionUsable(RgnHandle rgn);
// The platform region of a usable handle, 0 otherwise.
HRGN RegionHRGN(RgnHandle rgn);
// rgnBBox from the platform region; (0, 0, 0, 0) when it is empty.
void RefreshRegionBox(RgnHandle rgn);
// The handle takes over replacement; its previous platform region is deleted.
void ReplaceRegionHRGN(RgnHandle rgn, HRGN replacement);

}  // namespace pwml
