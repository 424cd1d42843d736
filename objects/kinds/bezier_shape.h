#pragma once
// Bezier curves (kind 2): a chain of cubic segments through anchors, its points handle three
// LPoints an anchor (in-handle, anchor, out-handle) relative to the origin, so that segment k runs
// through points 3k+1 to 3k+4. Drawn to the screen, PostScript and PDF, drawn anew by the Bezier
// tool and reshaped anchor by anchor in point-editing mode. Also the fixed-point coefficient
// tables that flatten a segment into a polyline, and the bounds of point-list objects.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Flag of a record whose anchor (GetCurrentBezierAnchor) is current in point editing.
inline constexpr uint32_t kObjBezierAnchorCurrent = 0x4;
inline constexpr uint32_t kObjBezierClipped = 0x200000;
inline constexpr int32_t kBezierPointsPerAnchor = 3;

// The coefficients of one table, N + 1 Fixed each, in pointer blocks: A[i] = (1 - t)^3 and
// B[i] = 3t(1 - t)^2 at t = i / N, so that B[N - i] and A[N - i] give 3t^2(1 - t) and t^3.
struct BezierTable {
  int16_t count;  // N
  Fixed* a;
  Fixed* b;
};

// Builds the tables of 10, 20 and 40 segments and selects the 20-segment one. A table of an
// earlier heap is built again; flattening builds them when nothing did.
void InitBezierTables();
// 20 or 40 select those tables, any other count the 10-segment one.
void SelectBezierTable(int16_t count);
// The table in use (its count 0 before the first build).
BezierTable CurrentBezierTable();

// out[0 .. N] of the current table: the curve through four QuickDraw points.
void FlattenBezierSegment(Point p0, Point p1, Point p2, Point p3, Point* out);
// Adds all N + 1 points of one segment to the polygon being built (objects/polygon_build.h).
void AddBezierSegmentToPolygon(const Point segment[4]);

// The box of every point of every list of the record's PolygonGroup data handle, seeded from the
// first point with its top and left one unit less, offset by the origin, normalised, as both
// rectangles. Nothing changes without points. (The plain LPoint handles' bounds are
// ComputeLPointHandleBounds of objects/kinds/polygon_shapes.h.)
void ComputePolygonGroupBounds(ObjectRecord* record);

// The drawn bounds from every stored point plus the origin; the geometry, when the curve has a
// segment, from its flattened curve at the pixel precision of the port.
void ComputeBezierBounds(GrafPtr port, Handle list, int16_t index);
void ComputeBezierBoundsOf(GrafPtr port, ObjectRecord* record);

// The curve's path in the port's device units: nil without a points handle or with fewer than two
// anchors. Closed (with its straight closing line) when the record carries 0x100000; relative puts
// the geometry's top-left at 0,0. The caller deletes it.
pwgdiplus::GraphicsPath* MakeBezierGdipPath(GrafPtr port, const ObjectRecord* record, bool relative);

// The Bezier tool: the first press makes a curve of one anchor whose out-handle follows the drag
// and sets the click-building mode 2; each further press adds an anchor whose handles follow the
// drag, mirrored about it. 1 done, 0 not.
int16_t StartBezierCurve(GrafPtr port, Point point);
int16_t AddBezierAnchor(GrafPtr port, Point point);
// The curve being built by clicks, -1 unless the building mode is 2.
int16_t GetBezierToolObject();

// The sub-procedure a new anchor's drag runs under: its out-handle follows the mouse and its
// in-handle mirrors it through the anchor. The trackers keep a pair of handles tracked under it
// symmetric.
ObjectProc BezierControlHandleProc();

// The current anchor of point editing: a point index 3k+1 of the edited curve, one for the program.
int32_t GetCurrentBezierAnchor();
void SetCurrentBezierAnchor(int32_t pointIndex);

int16_t BezierObjectProc(int16_t message, GrafPtr port, void* data);
