#pragma once
// What a 3D surface chart adds around its finished mesh: side walls hanging from the surface's
// edge down to the base level (the sides of a grid that face the eye, or the stretch of a
// scattered mesh's boundary between its leftmost and rightmost page points), and copies of the
// contour lines or filled bands laid flat on the floor or the top plane of the box.
#include <cstdint>

#include "chart/contour/contour_control.h"
#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"

inline constexpr uint32_t kSurfaceOptionFloorBands = 0x20;
inline constexpr uint32_t kSurfaceOptionFloorLines = 0x40;
inline constexpr uint32_t kSurfaceOptionWalls = 0x100;
inline constexpr uint32_t kSurfaceOptionTopLines = 0x200;

inline constexpr int32_t kWallRecordSize = 36;
inline constexpr ChartPartKey kWallLastSeries{-24, 4, 0};
inline constexpr ChartPartKey kWallLastPoint{-25, 1, 0};
inline constexpr ChartPartKey kWallFirstPoint{-26, 2, 0};
inline constexpr ChartPartKey kWallFirstSeries{-23, 3, 0};

// The Z axis minimum, or its maximum when the chart is seen from below.
double SurfaceWallBase();

PWStatus MakeGridSurfaceWalls(ContourControl* control);
// Base start, the surface along one grid edge from the start, base end: a closed polygon.
PWStatus MakeSurfaceSidePanel(ContourControl* control, bool alongX, const Point3D& start, const uint8_t* format,
                              ChartPartKey key);
PWStatus MakeXYZSurfaceWall(ContourControl* control);
// Leaves the boundary walk at the vertex of smallest horizontal page coordinate and answers the
// vertex of the largest (the first met on ties); -1 without a boundary, or, with 2248 in
// *status, when the walk does not come back.
int32_t FindWallEnds(ContourControl* control, PWStatus* status = nullptr);

// On a frozen copy of the surface's control, whose mesh they share and leave alone: the contour
// lines (no labels or other line extras) or the filled bands on the floor, or on the top plane.
PWStatus DrawPlaneContourLines(const ContourControl* frozen, bool top);
PWStatus DrawPlaneContourBands(const ContourControl* frozen, bool top);
