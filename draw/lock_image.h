#pragma once
// The lock sign of a locked object: the 12 x 12 image of bitmap 575 with its mask 578, drawn on
// the window of a port over the selection handles, or taken away by invalidating its area.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kLockBitmap = 575;
inline constexpr int16_t kLockMaskBitmap = 578;
inline constexpr int16_t kLockImageSize = 12;

// With show, draws the image over the point (page coordinates) on the window's drawing context:
// it stands left of the point, centred on it up and down. Without, invalidates the area from 10
// points left and 6 above to 4 right and 6 below the point, and the image's own pixels (at small
// zooms the image is larger than that area). Nothing is drawn while printing or exporting, or
// on a port without a drawing context.
void DrawLockImage(GrafPtr port, LPoint point, bool show);
// The lock sign of a locked object at its rectangle (its top-right corner); hide (non-zero)
// takes it away again.
void DrawLockMarker(GrafPtr port, const LRect* r, int16_t hide);

// The image with the mask applied (transparent where the mask is white), made once; null when a
// bitmap is missing. Also for tests.
const class QImage& LockImage();
// Where the image stands on the port for a point: its pixel rectangle.
Rect LockImageRect(GrafPtr port, LPoint point);
