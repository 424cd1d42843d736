#pragma once
// The box-edge axes of a 3D chart: for each of the twelve edges of the box, whether it carries
// its axis in the current view, from which corner of which wall slab its ticks start and in which
// direction they point; the tick runs; and the culling of end labels that collide at the corners.
#include <cstdint>

#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_objects.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr uint32_t kTickShown = 0x1;
inline constexpr uint32_t kTickInward = 0x10;
inline constexpr uint32_t kTickCross = 0x20;
inline constexpr uint32_t kTickStraight = 0x40;
inline constexpr uint32_t kTickBent = 0x80;
inline constexpr uint32_t kTickVertical = 0x400;
inline constexpr uint32_t kTickHorizontal = 0x800;
inline constexpr uint32_t k3DOuterCorner = 0x400;
inline constexpr uint32_t kAxisTicksExchanged = 0x400000;

struct EdgeSideSpec {
  uint32_t wallBit;
  int16_t wall, inside, outside;
  uint32_t innerFace;
  int16_t inward;
  uint32_t endFace;
  int16_t crossInside, crossOutside;
  int16_t straight, bent, bentHidden;
  int16_t refOutside, refInside;
  int16_t cachedVertical, cachedHorizontal;
};

struct BoxEdgeSpec {
  int16_t tickRecord, majorRecord, labelRecord;
  uint8_t tick[40];
  int16_t major;
  int16_t axis, edge;
  int16_t bothWall, bothCorner;
  EdgeSideSpec sides[2];
};

PWStatus Make3DAxes(const Walls3D& walls);
PWStatus MakeBoxEdgeAxis(const Walls3D& walls, BoxEdgeSpec* spec);
PWStatus MakeEdgeTicks3D(int16_t axis, ChartPartKey key, int16_t major, const uint8_t* record, const Point3D& start,
                         int16_t direction);
// Edges 1 to 12 as the program builds them (cached directions 0).
BoxEdgeSpec BoxEdge(int16_t edge);
// Bit 1 << edge for every edge whose axis was drawn along a single shown wall.
uint32_t AxisEdgeMask();

bool IsFaceTurnedAway(int16_t direction);
bool ChooseStraightTick(const Point3D& point, int16_t axis, int16_t straight, int16_t bent);
bool PreferHorizontalTicks(const Point3D& point, int16_t axis);
int16_t HorizontalTickSide(const Point3D& start, const Point3D& reference, int16_t axis, int16_t wall);
int16_t VerticalTickSide(const Point3D& start, const Point3D& reference, int16_t axis, int16_t wall);
int16_t PointSideOfLine(LPoint a, LPoint b, LPoint p);
void WallFaceCentre(int16_t wall, Point3D* out);

PWStatus Cull3DCornerLabels();
void CullOverlappingLabel(int16_t a, int16_t b);
bool PolygonsOverlap(const LPoint* p, int n, const LPoint* q, int m);
bool SegmentsIntersect(LPoint p1, LPoint p2, LPoint q1, LPoint q2);
bool PointOnInnerSide(LPoint s, LPoint e, LPoint q);
