#pragma once
// Shapes that keep their points in a handle of their own: the polygon (kind 9), one open or closed
// chain drawn as a path with fill and frame, and the segment set (kind 8), independent straight
// segments drawn with the line attributes only; each to the screen, PostScript and PDF. Also the
// polygon tool, the rubber-band outline of a built polygon and the bounds of point handles.
#include <cstdint>

#include "core/page_point_rect.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Element ids whose segment sets are written to PostScript as chained paths.
inline constexpr int16_t kElementChainedSegmentsA = -22;
inline constexpr int16_t kElementChainedSegmentsB = -60;
// A chained PostScript path is painted and a new one begun after this many segments.
inline constexpr int32_t kChainedSegmentsPerPath = 500;
// Operations of the PostScript layer that bracket a run of segments.
inline constexpr int16_t kPSBeginSegments = 1021;
inline constexpr int16_t kPSEndSegments = 1022;

int16_t PolygonObjectProc(int16_t message, GrafPtr port, void* data);
int16_t PolylineObjectProc(int16_t message, GrafPtr port, void* data);

// The record's points plus its origin in the port's device units, one figure in the alternate fill
// mode, closed for a closed record; with flag the geometry's corner is the path's origin. Nil
// without points. The caller deletes it.
pwgdiplus::GraphicsPath* MakePolygonGdipPath(GrafPtr port, const ObjectRecord* record, int16_t flag);

// The outline of a Toolbox polygon in not-exclusive-or with a one-pixel dotted pen, on the port's
// device context.
void DrawQDPolygonFeedback(GrafPtr port, Handle polygon);

// The polygon tool: the first press makes a one-point polygon and sets the building mode 1; each
// further press tracks a line from the last point and appends the point it ends at. 1 done, 0 not.
int16_t StartPolygonObject(GrafPtr port, Point click);
int16_t AddPolygonObjectPoint(GrafPtr port, Point click);
// A non-zero state is stored (answer 1); 0 clears it and answers 1 when one was stored, else 0.
int16_t SetPolygonToolState(int16_t state);
int16_t GetPolygonToolState();
// The polygon being built by the tool, -1 when none.
int16_t GetPolygonToolObject();

// Both rectangles from the LPoints of the record's data handle: the box seeded from the first point
// with its top and left one unit less, grown by every point, offset by the origin, normalised.
// Nothing changes without points.
void ComputeLPointHandleBounds(ObjectRecord* record);
void UpdateLPointHandleBounds(Handle list, int16_t index);
