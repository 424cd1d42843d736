#pragma once
// The triangle charts: type 30 plots three components of a whole, type 42 two fractions and the
// rest of 1. The triangle stands on the plot frame's bottom edge with its apex in the middle of
// the top edge; each side carries one of the axes 1, 3 and 5 and runs 0 to 1 from its start point
// to its end point. Here: the geometry, the points with their symbols, labels and drop lines, the
// type operations, and the frame parts of the sides (axis lines, grids, ticks, tick labels,
// titles).
#include <cstddef>
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "chart/engine/data_params.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kTernaryChartType = 30;
inline constexpr int16_t kPercentTernaryChartType = 42;
inline constexpr int16_t kTernaryLayoutRecordId = 132;
inline constexpr int32_t kTernaryLayoutSize = 8;

// Side codes: the column of a side, added to the series-value role.
inline constexpr int16_t kTernarySideX = 0;
inline constexpr int16_t kTernarySideY = 768;
inline constexpr int16_t kTernarySideZ = 1536;

// Option bits of the layout record.
inline constexpr int32_t kTernaryDropLines = 0x1;
inline constexpr int32_t kTernaryLabelsAlongTicks = 0x2;
inline constexpr int32_t kTernaryTitlesParallel = 0x4;
inline constexpr int32_t kTernaryTitlesAtVertices = 0x8;
inline constexpr int32_t kTernarySquareTicks = 0x10;

// Chart flags the triangle reads.
inline constexpr uint32_t kTernaryFlagBackground = 0x8;
inline constexpr uint32_t kTernaryFlagCounterClockwise = 0x20;
inline constexpr uint32_t kTernaryFlagNoFrameParts = 0x4000;

#pragma pack(push, 1)
struct TernaryLayout {
  int16_t orientation;  // 1..6: which axis is on which side
  uint8_t reserved2[2];
  int32_t options;
};
#pragma pack(pop)
static_assert(sizeof(TernaryLayout) == kTernaryLayoutSize && offsetof(TernaryLayout, options) == 4);

// The working record of one draw; in memory only.
struct TriPoints {
  LPoint p[6] = {};  // side 1 P0 to P1, side 2 P2 to P3, side 3 P4 to P5
  PlotParam params[3];
  bool open[3] = {};  // whether the side's column is read
  int16_t series = 0;
  int16_t point = 0;
  int16_t sideCodes[3] = {};
  CellRecord values[3];
  TernaryLayout layout{};
  int32_t labelExtents[3] = {};  // per side, the farthest tick label from it
};

// ---- the type operations ----
PWStatus DrawTernaryChart();
PWStatus DrawPercentTernaryChart();
PWStatus DeclareTernaryRecords();
PWStatus TernaryDefaults(ChartRecordRequest* request);
PWStatus PercentTernaryDefaults(ChartRecordRequest* request);
// Axes 3 and 5 become copies of axis 1 that keep their own line formats.
PWStatus SyncTernaryAxes();
// Whether the draw running is that of a percent triangle chart.
bool TernaryPercentState();

// ---- geometry ----
// 1, 3 or 5 for a side code; 0 for any other.
int16_t SideAxisNumber(int16_t sideCode);
PWStatus SetupTernaryTriangle(TriPoints* tri);
// Side 1..3's start and end points; the side before side i (3 before 1).
LPoint TernarySideStart(const TriPoints& tri, int side);
LPoint TernarySideEnd(const TriPoints& tri, int side);
inline int TernarySideBefore(int side) { return side == 1 ? 3 : side - 1; }
inline int TernarySideAfter(int side) { return side == 3 ? 1 : side + 1; }
// Which geometric side a side is: 0 right, 1 base, 2 left.
int TernaryGeometricSide(int side);
LPoint PointAlongSide(LPoint from, LPoint to, double fraction);
void LineSlopeIntercept(LPoint p, LPoint q, double* slope, double* intercept);
// 0, or 1 when a needed value is not a finite number.
PWStatus ComputeTernaryFractions(TriPoints* tri, double* fa, double* fb, double* fc);
// The point where the fractions meet; with drop lines on, the drop-line status.
PWStatus LocateTernaryPoint(TriPoints* tri, double fa, double fb, double fc, LPoint* point);

// ---- the points ----
PWStatus MakeTernaryBackground(TriPoints* tri);
PWStatus MakeTernaryPoints(TriPoints* tri);
PWStatus MakeTernaryDropLines(TriPoints* tri, LPoint point);
PWStatus MakeTernaryPointLabel(TriPoints* tri, LPoint point, int16_t symbolIndex, const uint8_t* symbolStyle32,
                               const uint8_t* chartLabel60, int16_t variant);

// ---- the sides' frame parts ----
PWStatus MakeTernaryAxisLines(TriPoints* tri);
PWStatus MakeTernaryGridLines(TriPoints* tri);
PWStatus MakeTernaryTickMarks(TriPoints* tri);
PWStatus MakeTernaryTickLabels(TriPoints* tri);
// offset: the page offset of the label's own format record.
PWStatus PlaceTernaryTickLabel(TriPoints* tri, int16_t index, double value, int side, LPoint offset);
PWStatus MakeTernaryAxisTitles(TriPoints* tri);
// The major length for record 5, the minor one otherwise; a failing read's status instead.
int32_t GetTernaryTickLength(int16_t record, int16_t axis);
int32_t DistanceFromLine(LPoint a, LPoint b, LPoint point);
// The direction (sine, cosine) a title reads along from `from` toward `toward`.
void TernaryTitleDirection(LPoint from, LPoint toward, int32_t options, double* sine, double* cosine);
