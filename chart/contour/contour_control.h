#pragma once
// The records of one contour or surface computation: the control record, the vertex of the mesh,
// the winged edge and the triangle of a surface. Their bytes are kept in handles and, for scattered
// meshes, cached in the chart's settings store (records 124 to 126), so the layouts are fixed.
// Every field lies at its natural alignment, so no packing is needed.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr PWStatus kStatusTooFewXYZPoints = 2201;
inline constexpr PWStatus kStatusTooManyXYZPoints = 2202;
inline constexpr PWStatus kStatusBadContourMesh = 2248;
inline constexpr PWStatus kStatusTriangleEdgeFailed = 2249;

// Vertex flags.
inline constexpr uint16_t kVertexVisited = 0x1;  // also "fan done" during the triangulation
inline constexpr uint16_t kVertexOnLevel = 0x2;
inline constexpr uint16_t kVertexMissing = 0x100;
inline constexpr uint16_t kVertexMerge = 0x200;
inline constexpr uint16_t kVertexGatheredMissing = 0x1000;

inline constexpr int16_t kLevelUnassigned = -2;
inline constexpr int32_t kLinkUnset = -1;
inline constexpr int32_t kLinkNone = -2;
inline constexpr uint16_t kEdgeBoundary = 0x2;

struct ContourVertex {
  double x;
  uint8_t reserved8[8];
  double y;
  uint8_t reserved24[8];
  double z;
  uint8_t reserved40[8];
  int32_t pageV;
  int32_t pageH;
  uint16_t flags;
  int16_t mark;   // basin word of the tracing
  int16_t rank;   // scattered points: position in y order
  int16_t level;  // merge weight while gathering scattered points
};
static_assert(sizeof(ContourVertex) == 64);
static_assert(offsetof(ContourVertex, y) == 16 && offsetof(ContourVertex, z) == 32 &&
              offsetof(ContourVertex, pageV) == 48 && offsetof(ContourVertex, flags) == 56 &&
              offsetof(ContourVertex, rank) == 60 && offsetof(ContourVertex, level) == 62);

struct ContourEdgeEnd {
  int32_t vertex;
  int16_t level;
  int16_t reserved6;
  int32_t triangle;  // the surface triangle on this end's side
  int32_t traceSlot;
  int32_t a;  // next edge clockwise around the vertex
  int32_t b;  // next edge counter-clockwise
};
static_assert(sizeof(ContourEdgeEnd) == 24);

struct ContourEdge {
  ContourEdgeEnd end[2];  // end[0].vertex < end[1].vertex
  int16_t high;
  int16_t low;
  uint16_t flags;
  int16_t reserved54;
};
static_assert(sizeof(ContourEdge) == 56);
static_assert(offsetof(ContourEdge, high) == 48 && offsetof(ContourEdge, flags) == 52);

struct SurfaceTriangle {
  int32_t flags;  // 0x1: faces the viewer
  int32_t vertex[3];
};
static_assert(sizeof(SurfaceTriangle) == 16);
inline constexpr int32_t kTriangleFacesViewer = 0x1;

// A FillHandleControl kept in 32-bit slots.
struct ContourQueue {
  uint32_t handle;
  int32_t used;
  int32_t allocated;
  int32_t block;
  int32_t head;
  int32_t count;
};
static_assert(sizeof(ContourQueue) == 24);

inline constexpr int16_t kContourCacheTag = 1009;
// Written into every control record; a cached record of another layout is rebuilt.
inline constexpr int16_t kContourLayoutVersion = 1;
inline constexpr int16_t kContourStateLevels = 0x2;

struct ContourControl {
  int16_t tag;
  int16_t mode;
  int16_t layout;
  int16_t reserved6;
  uint8_t options[72];  // record 127
  uint8_t ramp[32];     // record 232
  int16_t bandRestart;
  int16_t levelCount;
  int16_t state;
  int16_t reserved118;
  int32_t vertexCount;
  uint32_t vertices;
  int32_t levelList;
  uint32_t edges;
  ContourQueue edgeQueue;
  int32_t pivot;
  int32_t other;
  int32_t third;
  int32_t currentEdge;
  double searchRadius;
  int32_t firstOpenEdge;
  uint32_t edgeIndexId;  // names the vertex-pair index of the edges
  uint8_t trace[128];
  uint32_t triangles;
  int32_t triangleCount;
  ContourQueue cutList;
  double viewVector[3];
  double planeLevel;
  uint8_t surface[128];
};
static_assert(sizeof(ContourControl) == 512);
static_assert(offsetof(ContourControl, options) == 8 && offsetof(ContourControl, ramp) == 80 &&
              offsetof(ContourControl, bandRestart) == 112 &&
              offsetof(ContourControl, vertexCount) == 120 &&
              offsetof(ContourControl, edgeQueue) == 136 &&
              offsetof(ContourControl, searchRadius) == 176 &&
              offsetof(ContourControl, triangles) == 320);

inline constexpr int16_t kContourModeSetUp = 1;
inline constexpr int16_t kContourModeMesh = 2;
inline constexpr int16_t kContourModeFilled = 3;
inline constexpr int16_t kContourModeLines = 4;
inline constexpr int16_t kContourModeLineSurface = 7;
inline constexpr int16_t kContourModeFilledSurface = 8;

inline Handle SlotHandle(uint32_t slot) { return reinterpret_cast<Handle>(uintptr_t(slot)); }
inline uint32_t HandleSlot(Handle h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }
