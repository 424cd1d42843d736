#pragma once
// The polar chart (type 22): each series a line of points at a distance (first data column,
// axis 3) and an angle (second data column, axis 1) about the centre of the plot frame, over a
// frame of grid circles, angular grid lines and ticks, spokes with their ticks and the tick
// labels of both axes. Its mapping places the points of the line and symbol steps, and the
// frame mapping PolarToPoint is shared with the spider chart.
#include <cstdint>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/tick_lists.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kPolarChartType = 22;
inline constexpr int16_t kPolarOptionsRecordId = 74;
inline constexpr int32_t kPolarOptionsSize = 24;
inline constexpr int16_t kPolarTickLabelRecordId = -70;
inline constexpr int32_t kPolarTickLabelSize = 48;
inline constexpr int32_t kPolarTickLabelGapAt = 36;
inline constexpr int16_t kPolarTickLengthRecordId = -62;
inline constexpr int32_t kPolarGridRecordSize = 40;
inline constexpr uint32_t kPolarArcObjectFlags = 0x1800;  // no radial edges
inline constexpr uint32_t kPolarLineObjectFlags = 0x2000;

// PolarOptions flags.
inline constexpr uint32_t kPolarSpokeSixOClock = 0x1;
inline constexpr uint32_t kPolarSpokeTwelveOClock = 0x2;
inline constexpr uint32_t kPolarSpokeNineOClock = 0x4;
inline constexpr uint32_t kPolarSpokeThreeOClock = 0x8;
inline constexpr uint32_t kPolarSpokeStart = 0x10;
inline constexpr uint32_t kPolarSpokeEnd = 0x20;
inline constexpr uint32_t kPolarLabelFirstTick = 0x40;
inline constexpr uint32_t kPolarLabelLastTick = 0x80;
inline constexpr uint32_t kPolarClockwise = 0x100;
inline constexpr int16_t kPolarSpokeCount = 6;

// Grid and tick records' flags (the word at byte 32).
inline constexpr uint32_t kPolarTickFirstSide = 0x1;
inline constexpr uint32_t kPolarTickSecondSide = 0x2;
inline constexpr uint32_t kPolarGridShown = 0x8;

// What the mapping of a point needs: the two axes' ranges, the start angle and direction, and
// the frame's centre and half sizes.
struct PolarGeometry {
  double radialMinimum = 0, radialMaximum = 1;
  double angularMinimum = 0, angularMaximum = 360;
  double startAngle = 90;  // degrees, clockwise from twelve o'clock
  int16_t direction = -1;  // +1 clockwise, -1 counter-clockwise
  int32_t halfWidth = 0, halfHeight = 0;
  LPoint centre{};
};

struct PolarSpoke {
  uint32_t mask = 0;
  double angle = 0;  // in angular axis units
};

// One generate run's context.
struct PolarContext {
  PolarGeometry geometry;
  AxisRecord radial{};   // axis 3
  AxisRecord angular{};  // axis 1
  uint32_t optionFlags = 0;
  double startAngle = 90;
  // [0] the angular axis (sub-id 1), [1] the radial axis (sub-id 3); records -3, -4, -5, -6.
  uint8_t gridTick[2][4][kPolarGridRecordSize] = {};
  uint8_t tickLabels[2][kPolarTickLabelSize] = {};
  int32_t tickLengths[2][4] = {};  // (-62, 1) and (-62, 3): major, minor, third, spare
  std::vector<TickListEntry> angularTicks, radialTicks;
  PolarSpoke spokes[kPolarSpokeCount];
  uint32_t arcFlags = 0;
};

PWStatus GeneratePolarChart();
PWStatus DeclarePolarRecords();
PWStatus DefaultPolarRecord(ChartRecordRequest* request);

// The axes, start angle and direction the mapping needs, and the frame: what the line and symbol
// steps set up before they place polar points.
PWStatus SetUpPolarGeometry(PolarGeometry* geometry);
PWStatus SetUpPolarChart(PolarContext* context);
void SetUpPolarFrame(PolarContext* context);

// The page point of a distance r and an angle a (angular axis units).
LPoint PolarPoint(const PolarGeometry& geometry, double r, double a);
// A vector of the length perpendicular to (dh, dv), whose length is distance; side 1 turns it
// one way, any other side the other.
LPoint PerpendicularOffset(double length, int16_t side, double distance, double dh, double dv);

// The frame a radial builder maps its values through.
struct PolarFrame {
  LPoint centre{};
  double minimum = 0;
  double horizontalScale = 0, verticalScale = 0;  // page units per value unit
  double angleOffset = 0;                          // radians
};
LPoint PolarToPoint(const PolarFrame& frame, double value, double angle);

// The side of a spoke its ticks and labels lean to: -1 or +1.
int16_t PolarSpokeSide(uint32_t mask, int16_t direction);

// The grid and tick steps of a generate run, in their order.
PWStatus MakePolarAxisGrid(PolarContext* context, int16_t grid);
PWStatus MakePolarSpokes(PolarContext* context);
PWStatus MakePolarTickLabels(PolarContext* context);
