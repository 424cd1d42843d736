#pragma once
// QuickDraw regions: a small handle that owns a platform region and keeps a copy of its bounding
// box, which callers read directly. Set operations, offsets and tests work on any region; clipping,
// drawing and recording work on the current port and its drawing context.
#include "toolbox/mactypes.h"

#pragma pack(push, 1)
struct MacRegion {
  int16_t rgnSize;  // always 16
  Rect rgnBBox;     // (0, 0, 0, 0) for the empty region
  uint16_t rgnReserved;
  uint32_t rgnHRGN;  // the platform region's id, owned by the handle
};
#pragma pack(pop)
static_assert(sizeof(MacRegion) == 16 && offsetof(MacRegion, rgnBBox) == 2 &&
              offsetof(MacRegion, rgnReserved) == 10 && offsetof(MacRegion, rgnHRGN) == 12);

using RgnPtr = MacRegion*;
using RgnHandle = MacRegion**;

PWML_API RgnHandle pwml_NewRgn();
PWML_API void pwml_DisposeRgn(RgnHandle rgn);
PWML_API void pwml_RectRgn(RgnHandle rgn, const Rect* r);
PWML_API void pwml_SetEmptyRgn(RgnHandle rgn);
PWML_API void pwml_MacCopyRgn(RgnHandle src, RgnHandle dst);
PWML_API void pwml_SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
PWML_API void pwml_MacUnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
PWML_API void pwml_DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
PWML_API void pwml_MacXorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
PWML_API void pwml_MacOffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
PWML_API Boolean pwml_EmptyRgn(RgnHandle rgn);
PWML_API Boolean pwml_MacEqualRgn(RgnHandle a, RgnHandle b);
PWML_API Boolean pwml_PtInRgn(Point pt, RgnHandle rgn);
PWML_API Boolean pwml_RectInRgn(const Rect* r, RgnHandle rgn);
PWML_API RgnHandle pwml_GetGrayRgn();
