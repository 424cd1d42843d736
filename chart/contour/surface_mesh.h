#pragma once
// The vertex work of the contour engine: the control record's set-up from the level list and the
// contour options, the grid and scattered vertex arrays (gathered, filled, sorted and merged), the
// levels and page points of the vertices, and the triangle list of a finished mesh.
#include <cstdint>
#include <vector>

#include "chart/contour/contour_control.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kContourOptionsRecordId = 127;
inline constexpr int32_t kContourOptionsSize = 72;
inline constexpr int16_t kContourLevelAxis = 5;

PWStatus ReadContourOptions(ContourControl* control);
PWStatus InitLineSurfaceControl(ContourControl* control);
PWStatus InitFilledSurfaceControl(ContourControl* control);

PWStatus GatherGridPoints(ContourControl* control);
PWStatus FillMissingGridValues(ContourControl* control);
PWStatus GatherXYZPoints(ContourControl* control);
// Collapses runs of points within the tolerances of their next neighbour into the run's last
// point, with the weighted mean z; the order of the array is kept.
// The preparation of gathered scattered points: sorted by y to rank them, merged, sorted by x,
// merged again, levels unassigned; the count's status.
PWStatus PrepareXYZPoints(ContourControl* control, double tx, double ty);
PWStatus MergeCoincidentPoints(ContourControl* control, double tx, double ty);

void AssignVertexLevels(ContourControl* control);
void ClearVertexVisited(ContourControl* control);
void GridPagePoint(const ContourControl* control, const double position[3], LPoint* page);
void PlanePagePoint(const ContourControl* control, const double position[3], LPoint* page);
void SurfacePagePoint(const ContourControl* control, const double position[3], LPoint* page);
// The page point for the control's mode.
void VertexPagePoint(const ContourControl* control, const double position[3], LPoint* page);

PWStatus BuildTriangleList(ContourControl* control);
void DisposeSurfaceControl(ContourControl* control);
void DisposeVertexArray(ContourControl* control);

// The values of the level list as far as its record holds them; empty without one.
std::vector<double> ContourLevelValues(const ContourControl* control);
