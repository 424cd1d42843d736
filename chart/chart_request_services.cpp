#include "chart/chart_request_services.h"

#include "chart/chart_engine_seam.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/xy_axis_seam.h"
#include "model/chart_request_services.h"

namespace {

// The engine's own choice reads the current chart, which the request has just made current.
int16_t XYAxisOfCurrentChart(const void*, int16_t which) { return GetXYAxis(which); }

ChartRequestServices MakeServices() {
  ChartRequestServices s;
  s.setCurrentChartOfCanvas = SetCurrentChartOfCanvas;
  s.getChartRecord = GetChartRecord;
  s.setChartRecord = SetChartRecord;
  s.getChartFrame = GetChartFrame;
  s.setChartFrame = SetChartFrame;
  s.getXYAxis = XYAxisOfCurrentChart;
  s.getOverlayChartType = GetOverlayChartType;
  s.regenerateChartNow = RegenerateChartNow;
  return s;
}

const ChartRequestServices kServices = MakeServices();

}  // namespace

void InstallChartRequestServices() { SetChartRequestServices(&kServices); }
