#pragma once
// What the tracer makes in the two-dimensional modes: the mesh outline band and the band polygons
// of filled contours, the contour polylines (and dots) of contour lines, each a chart-built shape
// whose points go into the point list pool. They are the mode hooks of modes 3 to 6.
#include <cstdint>

#include "chart/contour/contour_control.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kBandRecordId = 68;
inline constexpr int16_t kMajorLineRecordId = 122;
inline constexpr int16_t kMinorLineRecordId = 123;
inline constexpr int32_t kBandLineWidth = 256;
// The horizontal part of the last point while a list holds none.
inline constexpr int32_t kNoLastPoint = INT32_MIN;
// Points closer than this many bits of page units to the last one are dropped.
inline constexpr int kThinningShift = 3;

PWStatus MakeBoundaryBand(ContourControl* control);
PWStatus BeginBandPolygon(ContourControl* control);
PWStatus AddBandPoint(ContourControl* control);
PWStatus EndBandPolygon(ContourControl* control);

PWStatus StartContourPolyline(ContourControl* control);
PWStatus AddContourPolylinePoint(ContourControl* control);
PWStatus EndContourPolyline(ContourControl* control);
// The single point of the closed list becomes an oval of the line's width; nothing outside the
// plot frame.
PWStatus MakeContourDot(ContourControl* control, LPoint point, const uint8_t* lineFormat, int16_t recordId);

// A kind 24 or 25 object over the closed list at offset, with the format and the key (id, sub, 0);
// flag 0x200000 when its bounds leave the plot frame. Its index, or -1 when no object can be had.
int16_t MakeTracedShape(uint16_t kind, int32_t offset, const uint8_t* format, int16_t id, int16_t sub);
// Whether the level's entry in the level list is a major one.
bool IsMajorLevel(int16_t level);
