#pragma once
// The triangle mesh of a contour or surface computation, stored as winged edges: at each end an
// edge names the next edge clockwise (A) and counter-clockwise (B) around that end's vertex, or
// -2 where the turn leaves the mesh. A grid gives two triangles per cell; scattered points are
// triangulated vertex by vertex, each new triangle taking the widest angle over its base edge.
// Scattered meshes are cached in the chart's settings store between builds.
#include <cstdint>

#include "chart/contour/contour_control.h"

inline constexpr int16_t kMeshCacheControlKey = 124;
inline constexpr int16_t kMeshCacheVertexKey = 125;
inline constexpr int16_t kMeshCacheEdgeKey = 126;
// The answer of a cache load that found nothing usable: the mesh is to be rebuilt.
inline constexpr PWStatus kMeshCacheRebuild = 1;

// Process-wide, set or cleared by every InitContourLinesControl from Ctrl+Shift+Alt: faulty
// meshes are shown after a beep, and the cache is not written.
bool MeshDisplayMode();
void SetMeshDisplayMode(bool on);

PWStatus InitContourControl(ContourControl* control);
PWStatus InitFilledContourControl(ContourControl* control);
PWStatus InitContourLinesControl(ContourControl* control);

PWStatus BuildGridMesh(ContourControl* control);
// Whether a grid cell with corners e, e1 (right), f (up) and o is cut by e-o rather than f-e1:
// the diagonal avoids a corner still missing, else it joins the pair with the larger sum (a tie
// cuts f-e1). After the fill a corner stays missing only where the whole grid is.
bool GridDiagonalEO(const ContourVertex& e, const ContourVertex& e1, const ContourVertex& f,
                    const ContourVertex& o);
PWStatus BuildXYZMesh(ContourControl* control);
void DisposeContourMesh(ContourControl* control);

PWStatus StoreContourMeshCache(ContourControl* control);
PWStatus LoadContourMeshCache(ContourControl* control);
PWStatus ClearContourMeshCache(ContourControl* control);

PWStatus CheckContourMesh(ContourControl* control);
PWStatus FlagContourBoundary(ContourControl* control);

// Opens the edge queue over a new handle growing by `block` bytes; 2000 when it cannot.
PWStatus OpenEdgeQueue(ContourControl* control, int32_t block);
int32_t AddMeshEdge(ContourControl* control, int32_t a, int32_t b);
int32_t AddMeshEdgeOnce(ContourControl* control, int32_t a, int32_t b);
// The first edge joining a and b, or -1.
int32_t FindMeshEdge(ContourControl* control, int32_t a, int32_t b);
// Gives the control's edges a fresh vertex-pair index (after its edge array was replaced).
void RenewEdgeIndex(ContourControl* control);
int32_t ContourEdgeCount(const ContourControl* control);
// The edge array, valid until memory moves; nil without one.
ContourEdge* ContourEdges(const ContourControl* control);
ContourVertex* ContourVertices(const ContourControl* control);

PWStatus TriangulateScatter(ContourControl* control);
