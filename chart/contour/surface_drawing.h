#pragma once
// The surface of a 3D surface chart: one polygon group of all its triangles with the contour lines
// traced over it, the parts of those lines that the surface hides removed; or one polygon group per
// colour band, made in painter's order from the eye height. The hidden-line work follows an
// invisibility count that changes where a line crosses a silhouette or boundary edge.
#include <cstdint>
#include <vector>

#include "chart/contour/contour_control.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kSurfaceFaceRecordId = 134;
inline constexpr uint32_t kSurfaceOptionFilledLines = 0x10;
// Half a point: how far each band polygon reaches past its clip, so that neighbours overlap.
inline constexpr int32_t kBandOverlap = 128;

// Edge classification bits.
inline constexpr uint16_t kEdgeSilhouette = 0x1;
inline constexpr uint16_t kEdgeReversed = 0x4;

inline constexpr int16_t kHiddenUnknown = -9999;
inline constexpr int16_t kLineNone = -1;
inline constexpr int16_t kLineOpen = 0;
inline constexpr int16_t kLineSuspended = 1;

struct SurfaceCut {
  double t;
  int16_t change;
  int16_t reserved;
  LPoint point;
};
static_assert(sizeof(SurfaceCut) == 24);
inline constexpr int32_t kCutListBlock = 240;

// The hidden-line state, kept in the control's surface bytes.
struct SurfaceLineState {
  int32_t farTriangle;   // the triangle the current segment crosses
  int32_t previousEdge;
  int16_t line;          // kLineNone, kLineOpen, kLineSuspended
  int16_t hidden;        // 0 visible, above 0 hidden, kHiddenUnknown
  int32_t cut;           // the cut being processed
  double previous3D[3];
  double current3D[3];
  LPoint previousPage;
  LPoint currentPage;
};
static_assert(sizeof(SurfaceLineState) <= sizeof(ContourControl{}.surface));
SurfaceLineState GetSurfaceLineState(const ContourControl* control);
void PutSurfaceLineState(ContourControl* control, const SurfaceLineState& state);

// Sets the control's view vector from the 3D options and the axis ranges.
void ComputeSurfaceViewVector(ContourControl* control);

PWStatus DrawLineSurface(ContourControl* control);
PWStatus DrawFilledSurface(ContourControl* control);
PWStatus MakeSurfaceFaces(ContourControl* control);
PWStatus MakeSurfaceBands(ContourControl* control);
PWStatus MakeSurfaceBand(ContourControl* control, int16_t band);
void ClassifySilhouetteEdges(ContourControl* control);

PWStatus BeginSurfaceLine(ContourControl* control);
PWStatus AddSurfaceLineSegment(ContourControl* control);
PWStatus EndSurfaceLine(ContourControl* control);

PWStatus DrawVisibleSegmentParts(ContourControl* control);
// Fills the cut list for the segment from the previous to the current page point; false (and an
// empty list) when the segment has no length. 2000 in *status when the list cannot grow.
bool FindSilhouetteCuts(ContourControl* control, PWStatus* status);
int16_t CountHidingTriangles(ContourControl* control, int32_t cut);
bool OccludesPoint(const ContourControl* control, int32_t triangle, const double point[3]);

// The cut list's entries, valid until memory moves.
int32_t SurfaceCutCount(const ContourControl* control);
const SurfaceCut* SurfaceCuts(const ContourControl* control);
PWStatus OpenSurfaceCutList(ContourControl* control);

// The page-cell index of the silhouette edges and triangles. Without one (or after
// ClearSurfaceIndex) the cuts and counts scan every edge and triangle; with one they look only at
// the candidates of the cells a segment or point touches, in index order, with the same answers.
void BuildSurfaceIndex(ContourControl* control);
void ClearSurfaceIndex();
