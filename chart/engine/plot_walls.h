#pragma once
// The walls of a chart drawn with depth (the floor and the side wall joining the front and back
// planes), the plot background (rectangle, ellipse for spider charts, sector for polar charts)
// and the frame lines around the segment pairs of a broken plot. All keyed (-73, part, 0).
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kPlotFormatRecordId = -73;
inline constexpr int16_t kPlotBackgroundPart = 5;
inline constexpr int16_t kFloorWall = 1;
inline constexpr int16_t kSideWall = 3;
inline constexpr uint32_t kChartFlagPlotBackground = 0x8;
inline constexpr uint32_t kPolarBackgroundObjectFlags = 0x1800;

struct DepthSettings {
  LPoint offset{};
  AxisRecord axis1{};
  AxisRecord axis3{};
  int16_t hasDepth = 0;
};
PWStatus GetDepthSettings(DepthSettings* settings);
PWStatus MakeDepthWall(int16_t wall);
PWStatus MakePlotBackground();
PWStatus MakePlotFrameLines();

// In memory only: what the polar chart type hands over for its background.
struct PolarWork {
  double startAngle = 0;  // degrees
  AxisRecord axis{};      // the angular axis: its start and end values give the sweep
  int16_t direction = 1;  // 1 clockwise, -1 counter-clockwise
  int32_t verticalRadius = 0;
  int32_t horizontalRadius = 0;
  LPoint centre{};
  LPoint centreKept{};
  uint32_t objectFlags = 0;
};
void CompletePolarWork(PolarWork* work);
// The sweep in 1/256 degree, brought into the first turn and ordered.
void PolarSweep(const PolarWork& work, int32_t* start, int32_t* end);
PWStatus MakePolarBackground(PolarWork* work);
