#pragma once
// The two-dimensional contour chart types: contour lines (33) and filled bands (36) over a grid of
// series, and the same over scattered XYZ points (24 and 32). One draw operation serves all four
// by variant; the mesh and the tracing are the contour engine's. Also the colour-band legend of
// every chart type that shows level bands.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/status.h"

inline constexpr int16_t kContourLinesVariant = 1;
inline constexpr int16_t kFilledContourVariant = 4;
inline constexpr int16_t kXYZContourLinesVariant = 7;
inline constexpr int16_t kXYZFilledContourVariant = 10;

inline constexpr PWStatus kStatusTooFewContourData = 4002;
inline constexpr PWStatus kStatusBadContourVariant = 2961;

inline constexpr int16_t kLevelListCopyId = -231;
inline constexpr int16_t kBandLegendLabelId = -46;
inline constexpr int16_t kBandLegendBoxId = -88;
inline constexpr int16_t kBandLegendOutlineId = 106;

inline constexpr uint32_t kChartFlagHorizontal = 0x20;
inline constexpr uint32_t kChartFlagNoBandLegend = 0x2000;
inline constexpr uint32_t kChartFlagContoursOnly = 0x4000;
inline constexpr uint32_t kChartFlagAscendingLegend = 0x400000;

PWStatus DrawContourChart(int16_t variant);
PWStatus DeclareContourRecords();

PWStatus ContourLineDefaults(ChartRecordRequest* request);
PWStatus FilledContourDefaults(ChartRecordRequest* request);
PWStatus XYZContourLineDefaults(ChartRecordRequest* request);
PWStatus XYZFilledContourDefaults(ChartRecordRequest* request);
PWStatus ContourDefaults(ChartRecordRequest* request);
PWStatus XYZContourDefaults(ChartRecordRequest* request);

// The X (axis 3), Y (axis 1) and Z (axis 5) records of the chart being built; a 3D chart's set-up
// loads its own, so they are left as they are for one.
struct ContourAxisSlots {
  AxisRecord x, y, z;
};
ContourAxisSlots& CurrentContourAxes();
PWStatus LoadContourAxisRecords();

PWStatus BuildContourLines();
PWStatus BuildFilledContour();
PWStatus BuildXYZContourLines();
PWStatus BuildXYZFilledContour();

// The draw entries of types 33, 36, 24 and 32.
PWStatus DrawContourLineChart();
PWStatus DrawFilledContourChart();
PWStatus DrawXYZContourLineChart();
PWStatus DrawXYZFilledContourChart();

// The colour-band legend: a bar of the band colours with the major level values beside it, in a
// frame, from legend record 96 and the level list; written back as record 96. Nothing with chart
// flag 0x2000.
PWStatus MakeBandLegend();
