#pragma once
// The level tracing of a finished contour mesh: edge level ranges, the vertex flags of the
// tracer, the depressions of a line chart, and the crossing points of one level.
#include <cstdint>
#include <vector>

#include "chart/contour/contour_control.h"
#include "chart/contour/contour_mesh.h"
#include "core/page_point_rect.h"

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
  int16_t pass;        // 0 while the levels are traced, 1 in the flat-line pass
  int32_t labelSpacing;
  int32_t firstLabel;
  // 1 + the object after which the lines being drawn start (0: the whole list): labels go only
  // on those, not on lines drawn before (a floor plane's).
  int16_t labelAfter;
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
// The values and major flags of the level list. Read afresh on each call, except inside a
// ContourLevelScope for the same control, which reads them once.
struct ContourLevelTable {
  std::vector<double> values;
  std::vector<uint8_t> major;
};
const ContourLevelTable& ContourLevels(const ContourControl* control);
class ContourLevelScope {
 public:
  explicit ContourLevelScope(const ContourControl* control);
  ~ContourLevelScope();
  ContourLevelScope(const ContourLevelScope&) = delete;
  ContourLevelScope& operator=(const ContourLevelScope&) = delete;

 private:
  bool outer_;
};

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
// Visits every boundary vertex once, in order from FindBoundaryEdge's; 2248 when the walk does not
// come back. visit(vertex) answers a status; the first non-zero one ends the walk.
template <typename Visit>
PWStatus WalkBoundary(ContourControl* control, Visit visit) {
  if (!FindBoundaryEdge(control)) return kStatusOK;
  const ContourTraceState start = GetTraceState(control);
  const int32_t limit = 2 * ContourEdgeCount(control) + 2;
  for (int32_t steps = 0;; ++steps) {
    if (steps > limit) return kStatusBadContourMesh;
    if (PWStatus s = visit(GetTraceState(control).vertex)) return s;
    if (PWStatus s = NextBoundaryEdge(control)) return s;
    const ContourTraceState t = GetTraceState(control);
    if (t.edge == start.edge && t.end == start.end) return kStatusOK;
  }
}
// Walks the boundary once, marking its vertices visited; sets the lowest boundary level.
PWStatus ScanBoundaryLevels(ContourControl* control);
PWStatus TraceLevelFromBoundary(ContourControl* control);
PWStatus TraceEdgeLoops(ContourControl* control, int32_t edge, bool upward);
PWStatus TraceInteriorLoops(ContourControl* control);
PWStatus TraceContourLevels(ContourControl* control);
