#pragma once
// The frame of a 3D chart: the set-up and finish that bracket every 3D draw operation, the wall
// and floor slabs with their faces and grids, the axis lines through the base point, the copies
// of the axis lists, and the shared declare and defaults operations of the 3D types.
#include <cstdint>

#include "chart/threed/view3d.h"
#include "core/status.h"
#include "core/page_point_rect.h"

struct ChartRecordRequest;

inline constexpr int16_t kWallFaceRecord = -253;
inline constexpr int16_t kMajorWallGridRecord = -254;
inline constexpr int16_t kMinorWallGridRecord = -255;
inline constexpr int16_t kAxisLineEndsRecord = 57;
inline constexpr int16_t kAxisListCopyRecord = -231;

// Slab flag: no thickness.
inline constexpr uint32_t kSlabFlat = 0x1;

struct WallSlab {
  uint32_t flags = 0;
  double thickness = 0;
  Point3D corners[8] = {};
  LPoint projected[8] = {};
  int16_t shownFaces = 0;
  int16_t region = 0;
};

// Slabs: 0 floor, 1 top, 2 Y-min, 3 Y-max, 4 X-max, 5 X-min.
struct Walls3D {
  uint32_t flags = 0;
  WallSlab slabs[6];
};
enum WallSlabIndex { kSlabFloor, kSlabTop, kSlabYMin, kSlabYMax, kSlabXMax, kSlabXMin };

PWStatus Setup3DChart();
PWStatus Finish3DChart();
PWStatus Make3DWalls();
enum class AxisLineStage { kBehind, kInFront };
PWStatus Make3DAxisLines(AxisLineStage stage);
PWStatus Store3DAxisLists();
PWStatus Declare3DChartRecords();
PWStatus Default3DChartRecord(ChartRecordRequest* request);

// The faces of a slab that face the eye (bit 1 << (face - 1)).
int16_t WallRegionCode(const WallSlab& slab);
// The walls of the last set-up.
const Walls3D& CurrentWalls3D();

PWStatus MakeWallGrid(const Point3D (&corners)[8], int16_t wall, int16_t shownFaces);
PWStatus MakeWallAxisGrid(const Point3D (&corners)[8], int16_t shownFaces, int16_t wall, int16_t axis, bool major);
PWStatus MakeGridRun(int16_t axis, const Point3D& p, const Point3D& q, const uint8_t* record, bool major);

// Bit 1 << n: the labels of box edge n go behind the chart; the box edges leave it.
uint32_t BackLabelEdgeMask();
void SetBackLabelEdgeMask(uint32_t mask);
