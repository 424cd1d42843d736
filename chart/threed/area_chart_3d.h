#pragma once
// The 3D area chart (type 6): each series a profile along X standing in its own slot along Y,
// flat with depth 0, else a slab whose top follows the values from point to point, with end walls,
// the base under it, front and back profiles and the value and category grid lines on its faces.
#include <cstdint>

#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"

struct ChartRecordRequest;

inline constexpr int16_t kAreaChartType = 6;
inline constexpr int16_t kAreaOptionsRecord = 90;
inline constexpr int32_t kAreaOptionsSize = 24;
inline constexpr int32_t kAreaDepthField = 8;

PWStatus Draw3DAreaChart();
PWStatus Declare3DAreaChart();
PWStatus Default3DAreaRecord(ChartRecordRequest* request);

PWStatus Walk3DAreaSeries();
PWStatus Walk3DAreaThick();
PWStatus Make3DAreaSeries(int16_t seriesPosition);
PWStatus MakeAreaSegment(int16_t seriesPosition, int16_t t, double ylo, double yhi);
// One closed polygon per run of present points at the start point's Y.
PWStatus MakeAreaProfile(int16_t seriesPosition, const Point3D& start, const uint8_t* format, ChartPartKey key,
                         bool profileLines);
// The category and value grid lines of a profile.
PWStatus MakeAreaProfileLines(int16_t seriesPosition, const Point3D& start);
PWStatus MakeAreaDropLines(int16_t seriesPosition, const Point3D& start);
PWStatus MakeAreaProfileGridLines(int16_t seriesPosition, const Point3D& start);
PWStatus MakeProfileGridLine(int16_t seriesPosition, const Point3D& start, double level, const uint8_t* format,
                             ChartPartKey key);
// Lines across a face from A towards D at the ticks between the heights of A and B; on a sloped
// face both ends sit where the edge from B to A reaches the tick.
PWStatus MakeAreaGridLines(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d, bool sloped);

// The X of the first point: 0 with points on the category ticks, else 0.5.
double AreaFirstX();
