#pragma once
// The objects of the 3D chart types: each is appended to the current chart's object list with a
// 32-byte format and its ChartInfo key, and answers its index, or -1 when no object or point list
// could be had (the list is then as it was).
#include <cstdint>

#include "chart/threed/view3d.h"
#include "core/page_point_rect.h"

struct ChartPartKey {
  int16_t id = 0, sub = 0, subsub = 0;
};

int16_t MakeChartLine(LPoint a, LPoint b, const uint8_t* format, ChartPartKey key);
int16_t Make3DLine(const Point3D& a, const Point3D& b, const uint8_t* format, ChartPartKey key);
// Two to four points; the polygon closes itself.
int16_t MakeChartQuad(const LPoint* points, int16_t count, const uint8_t* format, ChartPartKey key);
int16_t Make3DFace(const Point3D (&corners)[4], const uint8_t* format, ChartPartKey key);
// The open point list becomes an open polygon; 0 and nothing made when it holds no point.
int16_t MakeChartPolyline(int32_t listOffset, const uint8_t* format, ChartPartKey key);
// The caller has closed the list at listOffset: an open polygon.
int16_t MakeClosedPolyline(int32_t listOffset, const uint8_t* format, ChartPartKey key);
// The caller has closed the list at listOffset.
int16_t MakeChartPolygon(int32_t listOffset, const uint8_t* format, ChartPartKey key, bool closedFlag);
int16_t MakeChartPolygonGroup(int32_t listOffset, const uint8_t* format, ChartPartKey key, bool closedFlag);
// Kind 26 over a closed point list, flagged as its own point list and not yet created.
int16_t MakeChartCurve(int32_t listOffset, const uint8_t* format, ChartPartKey key);
int16_t MakeChartRect(const LRect& rect, const uint8_t* format, ChartPartKey key);
