#pragma once
// The 3D column chart (type 5): one solid per data point, its points side by side along X, its
// series one behind the other along Y, each rising or hanging along Z from the view's base point;
// every face seen is an object of its own with the (face record, series, point) key.
#include <cstdint>
#include <vector>

#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"
#include "core/page_point_rect.h"

struct ChartRecordRequest;

inline constexpr int16_t kColumnChartType = 5;
inline constexpr int16_t kColumnOptionsRecord = 89;
inline constexpr int32_t kColumnOptionsSize = 48;
inline constexpr int32_t kColumnWidthField = 8;
inline constexpr int32_t kColumnDepthField = 24;
inline constexpr int32_t kColumnShapeField = 34;
inline constexpr int32_t kColumnCapField = 36;
inline constexpr int16_t kColumnBox = 0, kColumnPyramid = 1, kColumnPointed = 2, kColumnRound = 3;
inline constexpr uint32_t kChartFlagClipToAxis = 0x100000;
inline constexpr uint32_t kRingFlag = 0x100;  // in the flags word at 32 of -181 and -182
inline constexpr int32_t kColumnFaceSize = 40;

// The parts a rebuild that changed no column record carries over.
extern const int16_t kColumnCarriedParts[];

// Corners 0-3 at the base, 4-7 at the top: (x_hi, y_lo), (x_lo, y_lo), (x_hi, y_hi), (x_lo, y_hi).
struct ColumnBox {
  Point3D c[8];
  LPoint p[8];
  void Project(int k) { ProjectPoint3D(c[k], &p[k]); }
  void ProjectAll() { for (int k = 0; k < 8; ++k) Project(k); }
};

PWStatus Draw3DColumnChart();
PWStatus Declare3DColumnChart();
PWStatus Default3DColumnRecord(ChartRecordRequest* request);

// The back-to-front order of positions 1..count for an eye at `eye`; a position at the eye goes
// in the ascending pass when `levelAscends`, else in the descending one.
std::vector<int16_t> ColumnDepthOrder(int16_t count, double eye, bool levelAscends);
PWStatus Walk3DColumnSeries();
PWStatus Walk3DColumnPoints(int16_t seriesPosition);
PWStatus Make3DColumn(int16_t seriesPosition, int16_t pointPosition);
// A box at positions i and j from width and depth fractions, base z0 and top zt, projected.
void FillColumnBox(ColumnBox* box, int16_t i, int16_t j, double width, double depth, double z0, double zt);

PWStatus MakeBoxColumn(ColumnBox* box, int16_t series, int16_t point);
PWStatus MakePyramidColumn(ColumnBox* box, int16_t series, int16_t point, bool capMode);
PWStatus MakePointedColumn(ColumnBox* box, int16_t series, int16_t point, int32_t capHeight);
PWStatus MakeRoundColumn(ColumnBox* box, int16_t series, int16_t point);
PWStatus MakeBoxFace(const ColumnBox& box, const int (&corners)[4], const uint8_t* format, ChartPartKey key);
// Rings at the value axis's ticks between the base and the top; `apexZ` is used when shrinking.
PWStatus MakeColumnRings(const ColumnBox& box, int16_t visible, bool shrink, double apexZ);
void ShrinkBoxTop(ColumnBox* box, double fraction, int c1, int c0, int c3, int c2);
// The angles (radians, from +X towards +Y) of the outline of a round column; false where there is
// none (the eye within its footprint).
bool RoundColumnSilhouette(const ColumnBox& box, double* start, double* end);
PWStatus MakeRoundColumnRings(const ColumnBox& box, const Point3D& centre, double rx, double ry, double start,
                              double end);
// An elliptic arc about the centre at the centre's height, or with topZ apart a side band up to
// topZ and back; 0 made (or nothing to make), -1 a failure.
int16_t MakeOvalPiece(const Point3D& centre, double rx, double ry, const uint8_t* format, ChartPartKey key,
                      double start, double end, double topZ);
