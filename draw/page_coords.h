#pragma once
// Page coordinates (24.8 fixed point, 256 units to the point) and the pixels of a port: the
// conversions through a window's resolution, zoom, scroll origin, palette and ruler areas and its
// optional proportional mapping; the rectangle algebra; the drawing bracket of a port and the
// drawing-layer globals that callers switch around a pass.
#include <cstdint>

#include "core/page_scale.h"
#include "core/port_links.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

// A coordinate below this marks an unset point or rectangle.
inline constexpr int32_t kUnsetLCoord = -16777216;
inline constexpr int32_t kLUnitsPerPoint = 256;

// --- Drawing-layer globals (main thread) ---
extern GrafPtr gDrawingPort;
extern LRect gDrawingLRect;
extern Rect gDrawingClipRect;
extern Point gDrawingOrigin;
extern Handle gComplexVisRgn;
extern LPoint gLOffset;
extern int16_t gThumbnailDrawing;
extern LPoint gThumbnailOrigin;
extern int16_t gRecordingMetafile;
// Set by the export paths: objects are drawn even outside the visible area.
extern int16_t gDrawEveryObject;
// The output's page globals. The walks' page-offset pair is gLOffset above.
extern LPoint gPageOrigin;     // subtracted by the output's page mapping
extern LPoint gDefaultOrigin;  // what the walks put back after a shifted output
extern LRect gOutputPageLRect; // the page being output
extern LRect gWalkLRect;       // the rectangle of the last object walk
extern Rect gOutputClipRect;
extern int16_t gTilingFlag;
extern int16_t gExportOriginFlag;
// Back to the start-of-run state (all zero).
void ResetDrawingGlobals();

// --- Conversions: a nil port converts by plain shifts and adds no offset; a port without a
// window record scales by plain shifts but still takes the offsets and the drawing globals ---
// (LToPix, PixToL and LToPixD: core/page_scale.h)
void LPtToPt(GrafPtr port, LPoint lpt, Point* out, Point offset);
void PtToLPt(GrafPtr port, Point pt, LPoint* out);
void LPtToPtF(GrafPtr port, LPoint lpt, double* x, double* y, Point offset);
void LRectToRect(GrafPtr port, const LRect* lrect, Rect* out, Point offset);
void RectToLRect(GrafPtr port, const Rect* rect, LRect* out);
// Into any rectangle of float X, Y, Width, Height (the GDI+ RectF).
template <class RectFType>
void LRectToRectF(GrafPtr port, const LRect* lrect, RectFType* out, Point offset) {
  double x0, y0, x1, y1;
  LPtToPtF(port, LPoint{lrect->top, lrect->left}, &x0, &y0, offset);
  LPtToPtF(port, LPoint{lrect->bottom, lrect->right}, &x1, &y1, offset);
  out->X = float(x0);
  out->Y = float(y0);
  out->Width = float(x1 - x0);
  out->Height = float(y1 - y0);
}
void LRectToShortRect(const LRect* lrect, Rect* out);
void ShortRectToLRect(const Rect* rect, LRect* out);
double LToDouble(int32_t value);
int32_t DoubleToLCoord(const double* points);

// --- Rectangle and point algebra ---
LRect* SetLRect(LRect* out, int32_t top, int32_t left, int32_t bottom, int32_t right);
void Pt2LRect(LRect* out, LPoint a, LPoint b);
void NormalizeLRect(LRect* r);
bool EqualLPt(LPoint a, LPoint b);
bool EqualLRect(const LRect* a, const LRect* b);
void InsetLRect(LRect* r, int32_t dh, int32_t dv);
void OffsetLRect(LRect* r, int32_t dh, int32_t dv);
bool LRectsIntersect(const LRect* a, const LRect* b);
bool SectLRect(const LRect* a, const LRect* b, LRect* out);
bool LRectInLRect(const LRect* a, const LRect* b);
bool LPtInLRect(const LRect* r, LPoint pt);
void PinLPtToLRect(LPoint* pt, const LRect* r);
void UnionLRect(const LRect* source, LRect* bounds);
void UnionLPt(int32_t v, int32_t h, LRect* bounds);
int32_t LPtDistance(LPoint a, LPoint b);
bool LRectsIntersectMargin(const LRect* a, const LRect* b);
bool LPtNearLRect(GrafPtr port, const LRect* r, LPoint pt);

// --- Proportional mapping ---
void MapLPt(LPoint* pt, const LRect* src, const LRect* dst);
void UnmapLPt(LPoint* pt, const LRect* a, const LRect* b);
void MapLRect(LRect* r, const LRect* src, const LRect* dst);
// The point list is a handle of consecutive LPoints.
void MapLPoly(Handle points, const LRect* src, const LRect* dst);
void MapLPtForWindow(GrafPtr port, LPoint* pt);
void UnmapLPtForWindow(GrafPtr port, LPoint* pt);

// --- Drawing bracket and invalidation ---
int16_t BeginPortDrawing(GrafPtr port, int16_t includeRuler);
void EndPortDrawing();
void ResetDrawingOrigin(GrafPtr port);
void InvalLRect(GrafPtr port, const LRect* lrect);
void InvalLRectMargin(GrafPtr port, const LRect* lrect);
