#pragma once
// The line drawing of a contour-line chart after the tracing: lines that run along mesh vertices
// lying exactly on a level, value labels along the major lines, ticks on the lines around
// depressions, and on request the mesh itself and the outline of the data.
#include <cstdint>

#include "chart/contour/contour_control.h"
#include "core/page_point_rect.h"

inline constexpr uint32_t kChartFlagDataOutline = 0x100;
inline constexpr int16_t kContourLabelRecordId = 136;
inline constexpr int16_t kDepressionTickRecordId = 128;
inline constexpr int16_t kMeshLineRecordId = 229;
inline constexpr int16_t kMeshLinesSub = 1;
inline constexpr int16_t kDataOutlineSub = 2;
// Lines of this length or less get no label.
inline constexpr int64_t kShortestLabelledLine = 7679;
// Label spacings of this or less mean no labels.
inline constexpr int32_t kSmallestLabelSpacing = 256;

// Byte positions in the contour options.
inline constexpr int32_t kOptionUnitAt = 4;
inline constexpr int32_t kOptionLabelSpacingAt = 24;
inline constexpr int32_t kOptionTickLengthAt = 50;
inline constexpr int32_t kOptionTickSpacingAt = 56;
inline constexpr int32_t kOptionPlacementAt = 66;

PWStatus DrawContourLines(ContourControl* control);

PWStatus TraceFlatContours(ContourControl* control);
PWStatus TraceFlatContour(ContourControl* control, int32_t edge, int16_t end);
PWStatus NextFlatEdge(ContourControl* control);
PWStatus SkipFlatEdges(ContourControl* control);
PWStatus TraceFlatEdges(ContourControl* control);

PWStatus MakeContourLabels(ContourControl* control);
// A length in a unit (code 1 inch, 2 centimetre, 3 point, 4 pica, 5 cicero) in page units.
double LengthToPageUnits(int16_t unitCode, const double* length);
// The square root of a 64-bit square, rounded to the nearest integer.
int64_t IntSqrt64(uint64_t square);
// The length of the object's point list, negative when its last point repeats its first.
int64_t PolylineLength(int16_t objectIndex);
PWStatus SpaceLabelsAlongLine(ContourControl* control, int16_t objectIndex);
// P, the segment's end Q (or none), the distance from P, the level.
PWStatus MakeContourLabel(ContourControl* control, LPoint p, const LPoint* q, int64_t distance, int16_t level);

PWStatus MakeDepressionTicks(ContourControl* control, int16_t lineIndex, int16_t level);
PWStatus MakeMeshLines(ContourControl* control, bool allEdges);
PWStatus MakeBoundaryOutline(ContourControl* control);
