#pragma once
// Arcs (kind 6): a piece of an ellipse between two angles, open or as a wedge with one or both
// radii as sides. The record keeps the centre in its origin and the radii and angles in its
// geometry slots: top the vertical radius, left the horizontal radius, bottom the end angle,
// right the start angle; the drawn bounds come from ComputeArcBounds. Angles are 1/256 degree,
// clockwise from 12 o'clock, parametric on an ellipse.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_list.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

inline constexpr int32_t kFullTurn = 92160;
inline constexpr int32_t kQuarterTurn = 23040;
inline constexpr int16_t kChartArcElement = -3;
inline constexpr int16_t kChartArcElementAlt = -73;

inline int32_t ArcVerticalRadius(const ObjectRecord* r) { return r->geometry.top; }
inline int32_t ArcHorizontalRadius(const ObjectRecord* r) { return r->geometry.left; }
inline int32_t ArcStartAngle(const ObjectRecord* r) { return r->geometry.right; }
inline int32_t ArcEndAngle(const ObjectRecord* r) { return r->geometry.bottom; }
void SetArcGeometry(ObjectRecord* r, LPoint centre, int32_t rx, int32_t ry, int32_t start, int32_t end);

int16_t ArcObjectProc(int16_t message, GrafPtr port, void* data);
// The angle handle's tracker: 53 sets the dragged angle from the mouse, the rest goes to the arc.
int16_t ArcTrackProc(int16_t message, GrafPtr port, void* data);

// The ellipse's rectangle (top v - ry, left h - rx, bottom v + ry, right h + rx).
LRect ArcRect(LPoint centre, int32_t rx, int32_t ry);
LPoint ArcPointAtAngle(int32_t angle, int32_t rx, int32_t ry, LPoint centre);
void NormaliseArcAngles(int32_t* start, int32_t* end);
void NormaliseArcAngles(ObjectRecord* r);
// Whether the angle lies on the clockwise sweep from start to end, both ends included.
bool AngleInSweep(int32_t start, int32_t angle, int32_t end);
// Sets the drawn bounds of the arc at the index and answers them (an empty rectangle for a bad
// index); ComputeArcBoundsOf does it on a record.
LRect ComputeArcBounds(GrafPtr port, Handle list, int16_t index);
LRect ComputeArcBoundsOf(ObjectRecord* r);
// The Bezier outline of the sweep from MakeArcPolygon (pieces of at most 90 degrees): an 8-byte
// header, the start point, three points a piece. Nil without a sweep or an arc polygon service.
Handle MakeArcOutlineHandle(const ObjectRecord* r);
// The GDI+ path in the device units of the port being drawn: closed through the centre when the
// record carries 0x100000; absolute places it where the arc is drawn, else relative to the
// ellipse's rectangle. Nil for an ellipse without area.
pwgdiplus::GraphicsPath* ArcPath(GrafPtr port, const ObjectRecord* r, bool absolute);
void InvalidateArc(GrafPtr port, const ObjectRecord* r);
// The sweep from start to end (1/256 degree, either order) of the ellipse in rf, placed in rf;
// through the centre and closed when closed. Nil for an ellipse without area.
pwgdiplus::GraphicsPath* NewEllipseArcPath(const pwgdiplus::RectF& rf, int32_t start, int32_t end, bool closed);

