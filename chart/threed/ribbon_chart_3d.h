#pragma once
// The 3D ribbon chart (type 7): each series a band of constant thickness following its values
// along X in its own slot along Y, built segment by segment as slanted boxes whose seen faces
// are objects keyed (face record, series, segment point); clipped to the value range on request.
#include <cstdint>

#include "chart/threed/column_chart_3d.h"
#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"

struct ChartRecordRequest;

inline constexpr int16_t kRibbonChartType = 7;
inline constexpr int16_t kRibbonOptionsRecord = 91;
inline constexpr int32_t kRibbonOptionsSize = 24;
inline constexpr int32_t kRibbonThicknessField = 4;
inline constexpr int32_t kRibbonDepthField = 8;

// The parts an unchanged rebuild carries over.
extern const int16_t kRibbonCarriedParts[];

// Face bits of a segment.
inline constexpr int16_t kRibbonTop = 0x1, kRibbonBottom = 0x2, kRibbonWallX1 = 0x4, kRibbonWallX0 = 0x8;
inline constexpr int16_t kRibbonFront = 0x10, kRibbonBack = 0x20;

// One segment: the box in ColumnBox numbering, its values and the ends' presence.
struct RibbonSegment {
  ColumnBox box;
  double x0 = 0, x1 = 0, ylo = 0, yhi = 0, vL = 0, vR = 0, h = 0;
  bool hasL = false, hasR = false;
  int16_t series = 0, point = 0;
};

// A cut of the segment at a level: the crossing bits (0 when the level misses the segment) and
// the bottom corners 0-3 moved to the level and to where it lies within the band.
struct RibbonCut {
  int16_t bits = 0;
  Point3D c[4];
  LPoint p[4];
};

PWStatus Draw3DRibbonChart();
PWStatus Declare3DRibbonChart();
PWStatus Default3DRibbonRecord(ChartRecordRequest* request);

PWStatus Walk3DRibbonSeries();
PWStatus Walk3DRibbonSegments(int16_t seriesPosition);
PWStatus Make3DRibbonSegment(int16_t seriesPosition, int16_t pointPosition);
PWStatus MakeRibbonSegmentFaces(RibbonSegment* segment, int16_t seriesPosition, int16_t pointPosition,
                                const uint8_t* options);
// The face bits of a built segment.
int16_t RibbonFaceBits(const RibbonSegment& segment);
RibbonCut CutRibbonAtLevel(const RibbonSegment& segment, double level);
PWStatus MakeRibbonEndWall(const RibbonSegment& segment, const int (&corners)[4], const uint8_t* format, ChartPartKey key);
PWStatus MakeRibbonSide(const RibbonSegment& segment, const int (&corners)[4], const uint8_t* format, ChartPartKey key);
PWStatus MakeRibbonSurface(const RibbonSegment& segment, bool top, const uint8_t* format, ChartPartKey key);
PWStatus MakeRibbonCutFace(const RibbonSegment& segment);
PWStatus MakeRibbonGridLines(const RibbonSegment& segment, int16_t faces);
