#pragma once
// The sphere chart (type 39): one circle a data point at its x and y value, as wide as its size
// on the size axis (axis 5) makes it, by length, area or volume. The variation bar charts take
// their size key box record 237 from its defaults.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/types/bar_family.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kSphereChartType = 39;

// Records 1, 2 (every axis), 152 (sphere format, fill of the series), 236 (size key samples),
// 237 and 238 (the key's boxes), 76 and 243, 98 (label style); every other id goes to the
// generic element defaults.
PWStatus SphereChartDefaults(ChartRecordRequest* request);

inline constexpr int16_t kSphereFormatRecordId = -152;
inline constexpr uint32_t kSphereObjectFlag = 0x10000000;

// The state of one run of the sphere step; on the caller's stack.
struct SphereBuildState {
  int16_t series = 0, point = 0;
  AxisRecord axis3{}, axis1{};
  AxisRecord xAxis{}, yAxis{};  // axes 3 and 1, exchanged for horizontal charts
  AxisRecord sizeAxis{};
  PlotParam x, y, size;
  double xValue = 0, yValue = 0, sizeValue = 0;
  double slot1 = 0, slot2 = 0;  // to the horizontal and to the vertical coordinate
  double linearFactor = 0, linearOffset = 0;
  double factor = 0, offset = 0;  // modes 2 and 3
  bool scaled = false;            // a diameter can be had
  int32_t sizeD = 0;              // record 150
  int16_t mode = 0;
  LRect bounds{};
};

PWStatus SphereChartGenerate();
PWStatus SphereChartDeclare();

// The sphere step (script step 17) and its stages.
PWStatus SetupSphereScaling(SphereBuildState* st);
PWStatus MakeSeriesSpheres(SphereBuildState* st);
PWStatus OpenSphereParams(SphereBuildState* st, int16_t series);
PWStatus MakeOneSphere(SphereBuildState* st);
// 0, 1 for a point that is skipped, or the status of a read.
PWStatus ReadSphereValues(SphereBuildState* st);
// False when the scale gives no diameter: an unknown mode or a size axis it cannot divide by.
bool ComputeSphereBounds(SphereBuildState* st);
int32_t SphereDiameter(const SphereBuildState& st, double value);
PWStatus CreateSphereObject(SphereBuildState* st);
