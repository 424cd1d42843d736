#pragma once
// QuickDraw regions: a small handle that owns a platform region and keeps a copy of its bounding
// box, which callers read directly. Set operations, offsets and tests work on any region; clipping,
// drawing and recording work on the current port and its drawing context.
#include "toolbox/quickdraw.h"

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

// On the current port and the drawing context.
PWML_API void pwml_GetClip(RgnHandle rgn);
PWML_API void pwml_SetClip(RgnHandle rgn);
PWML_API void pwml_InvalRgn(RgnHandle rgn);
PWML_API void pwml_MacFillRgn(RgnHandle rgn, const Pattern* pat);
PWML_API void pwml_MacFrameRgn(RgnHandle rgn);
PWML_API void pwml_MacInvertRgn(RgnHandle rgn);
// Drawing between the two is recorded as the region's outline.
PWML_API void pwml_OpenRgn();
PWML_API void pwml_CloseRgn(RgnHandle rgn);
