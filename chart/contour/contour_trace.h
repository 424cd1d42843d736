#pragma once
// The level tracing of a finished contour mesh: edge level ranges, the vertex flags of the
// tracer, the depressions of a line chart, and the crossing points of one level.
#include <cstdint>

#include "chart/contour/contour_control.h"
#include "model/page_coords.h"

inline constexpr uint16_t kVertexLowerEnd = 0x4;
inline constexpr uint16_t kVertexHigherEnd = 0x8;
inline constexpr uint16_t kVertexOnLevelPair = 0x10;
inline constexpr uint16_t kVertexOnBoundary = 0x20;
inline constexpr uint16_t kVertexLevelPair = 0x40;
inline constexpr uint16_t kVertexFlatLine = 0x80;
inline constexpr uint16_t kVertexInDepression = 0x400;
inline constexpr uint16_t kVertexOutside = 0x800;
inline constexpr int16_t kBasinOutside = -2;

inline constexpr int16_t kContourModePlaneFilled = 5;
inline constexpr int16_t kContourModePlaneLines = 6;

inline constexpr uint32_t kContourOptionLabels = 0x1;
inline constexpr uint32_t kContourOptionDepressionTicks = 0x4;
inline constexpr uint32_t kContourOptionMeshLines = 0x80;

// Kept in the control's trace bytes for one computation.
struct ContourTraceState {
  int32_t edge;       // current edge
  int16_t end;        // current end: its vertex is the current vertex
  int16_t startEnd;
  int32_t vertex;
  int32_t startEdge;
  int16_t inside;     // 1 while crossing triangles, 0 along the boundary
  int16_t downward;
  int16_t level;      // L
  int16_t lowestBoundaryLevel;
  LPoint point;
  LPoint lastPoint;
  uint32_t pointList;
  int16_t depression;  // current depression level
  int16_t reserved;
};
static_assert(sizeof(ContourTraceState) <= sizeof(ContourControl{}.trace));

ContourTraceState GetTraceState(const ContourControl* control);
void PutTraceState(ContourControl* control, const ContourTraceState& state);
uint32_t ContourOptionBits(const ContourControl* control);

PWStatus ClassifyEdgeLevels(ContourControl* control);
// Spreads the current depression until a pass changes nothing; answers 0.
int16_t SpreadDepressionFlags(ContourControl* control);
// 1 when no further depression is found.
int16_t FindNextDepression(ContourControl* control);

void NoteEdgeTraced(ContourControl* control, int32_t edge);
// The page point where level value z crosses between the vertices high and low.
void EdgeLevelPoint(const ContourControl* control, double z, int32_t high, int32_t low, LPoint* page);
// Sets the trace's current point on the current edge at the current level.
void ComputeCrossingPoint(ContourControl* control);

// What each traced band, line and pass becomes, by the control's mode; an empty entry answers 0.
using ContourHook = PWStatus (*)(ContourControl*);
struct ContourModeHooks {
  ContourHook traceBoundaryPass;
  ContourHook beginTracedBand;
  ContourHook addTracedBandPoint;
  ContourHook endTracedBand;
  ContourHook beginTracedLine;
  ContourHook addTracedSegment;
  ContourHook endTracedLine;
  ContourHook traceOutlinePass;
  ContourHook traceSurfacePass;
};
const ContourModeHooks& ContourHooksForMode(int16_t mode);

PWStatus TraceBoundaryPass(ContourControl* control);
PWStatus BeginTracedBand(ContourControl* control);
PWStatus AddTracedBandPoint(ContourControl* control);
PWStatus EndTracedBand(ContourControl* control);
PWStatus BeginTracedLine(ContourControl* control);
PWStatus AddTracedSegment(ContourControl* control);
PWStatus EndTracedLine(ContourControl* control);
PWStatus TraceOutlinePass(ContourControl* control);
PWStatus TraceSurfacePass(ContourControl* control);

// One trace from the current edge and end, back to where it started; a trace that does not come
// back within the mesh's steps answers 2248.
PWStatus TraceContour(ContourControl* control);
PWStatus StepContour(ContourControl* control);

// The boundary walk: false when the mesh has no boundary edge.
bool FindBoundaryEdge(ContourControl* control);
PWStatus NextBoundaryEdge(ContourControl* control);
// Walks the boundary once, marking its vertices visited; sets the lowest boundary level.
PWStatus ScanBoundaryLevels(ContourControl* control);
PWStatus TraceLevelFromBoundary(ContourControl* control);
PWStatus TraceEdgeLoops(ContourControl* control, int32_t edge, bool upward);
PWStatus TraceInteriorLoops(ContourControl* control);
PWStatus TraceContourLevels(ContourControl* control);
