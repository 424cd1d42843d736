#pragma once
// Inside the library: the region handle that ports keep as visRgn and clipRgn. A region handle
// owns one drawing-layer region and keeps a copy of its bounding box in rgnBBox.
#include "platform/win32/types.h"
#include "toolbox/quickdraw.h"

namespace pwml {

// A handle (and its master pointer) that is not null.
bool PWMLRegionUsable(RgnHandle rgn);
// A cleared 16-byte handle over an empty region; null when either cannot be made.
RgnHandle PWMLNewRegion();
// Deletes the region and disposes the handle; nothing for an unusable handle.
void PWMLDisposeRegion(RgnHandle rgn);
HRGN PWMLRegionOf(RgnHandle rgn);
// SetRectRgn(left, top, right, bottom), then the box is refreshed.
void PWMLSetRegionRect(RgnHandle rgn, const Rect& r);
// rgnBBox from the region's box; (0, 0, 0, 0) when it is empty.
void PWMLRefreshRegionBox(RgnHandle rgn);

}  // namespace pwml
