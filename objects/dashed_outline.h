#pragma once
// Outlines painted in dashes: the outline is built as a polygon in port pixels, cut into runs by
// the dash pattern that the line style selects, and every drawn run is painted as a filled
// quadrilateral as wide as the line. The dash table is the resource DASHES_TABLE 503, loaded once.
#include <cstdint>
#include <vector>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr int16_t kDashesTableId = 503;
inline constexpr uint8_t kLineStyleDashMask = 0x0F;
inline constexpr uint8_t kLineStyleDouble = 0x10;
inline constexpr uint8_t kLineStyleHalf = 0x20;
inline constexpr uint8_t kLineStyleRoundEnds = 0x40;

// Entry (style AND 0xF) of the table: a count of lengths, then the lengths; zeros for style 0.
void GetDashPattern(uint8_t lineStyle, uint8_t out[7]);
// Sum of the pattern's lengths in page units (256 to the point); 0 for style 0.
int32_t GetDashPatternLength(uint8_t lineStyle);

// The cut works in eighths of a pixel: the scale is 8 times the zoom, doubled by 0x10 and
// halved by 0x20.
int32_t DashScale(double zoom, uint8_t lineStyle);
// The pattern's lengths times the scale; empty for style 0.
std::vector<int32_t> DashLengths(double zoom, uint8_t lineStyle);

struct DashPoint {
  double h;
  double v;
};
using DashRun = std::vector<DashPoint>;  // one drawn run: a polyline in pixels

// Where the pattern stands: the entry being walked and what is left of it.
struct DashPhase {
  int32_t entry = 0;
  double remaining = -1;  // negative: start of the pattern
};

// Cuts a polyline (pixels) into its drawn runs; lengths are in eighths of a pixel.
std::vector<DashRun> CutIntoDashes(const DashPoint* points, int32_t count, const std::vector<int32_t>& lengths,
                                   DashPhase* phase);

// Paints the polygon's dashes into the current port; with `continuation` the pattern goes on
// where the previous call left it (a series drawn in pieces).
void PaintDashedPolygon(double zoom, Handle polygon, uint8_t lineStyle, int16_t lineWidth,
                        bool continuation = false);

void DashedLineOutline(GrafPtr port, const ObjectRecord* record, LPoint a, LPoint b);
void DashedSegmentOutline(GrafPtr port, const ObjectRecord* record, Point a, Point b);
void DashedRectOutline(GrafPtr port, const ObjectRecord* record);
void DashedRoundRectOutline(GrafPtr port, const ObjectRecord* record);
void DashedOvalOutline(GrafPtr port, const ObjectRecord* record);
// The points of `data` offset by `origin`; closed when the record is flagged so.
void DashedPolygonOutline(GrafPtr port, const ObjectRecord* record);
// The Bezier points of `data` offset by `origin`, flattened and painted in chunks of segments.
inline constexpr int32_t kCurveChunkSegments = 744;
void DashedCurveOutline(GrafPtr port, const ObjectRecord* record);

// The arc's sweep from its Bezier outline (MakeArcOutlineHandle); its radii are never dashed.
void DashedArcOutline(GrafPtr port, const ObjectRecord* record);

void ResetDashesTable();  // tests: load the table again on next use
