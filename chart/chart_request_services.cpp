/*
 * Registers a set of the chart engine's functions for the canvas's requests: reading and writing
 * chart records and frames, choosing axes and regenerating. Entries not assigned in MakeServices
 * keep whatever ChartRequestServices gives them by default, and the table is handed over by
 * address.
 */
#include "chart/chart_request_services.h"

#include <cstddef>

#include "chart/chart_engine_seam.h"
#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/xy_axis_seam.h"
#include "model/chart_request_services.h"

namespace {

// The engine's own choice reads the current chart, which the request has just made current.
int16_t XYAxisOfCurrentChart(const void*, int16_t which) { return GetXYAxis(which); }

Handle RecordHandle(int16_t id) { return GetChartRecordHandle(id); }
PWStatus PutRecordHandle(Handle data, int16_t id) { return PutChartRecordHandle(data, id); }
// The caller's buffer must hold a whole ChartObjectInfo; the assertion below ties its size and two
// offsets to the request side's constants.
int32_t ChartInfo(int16_t chartId, void* info) {
  return GetChartObjectInfo(chartId, static_cast<ChartObjectInfo*>(info));
}
static_assert(sizeof(ChartObjectInfo) == kChartInfoSize && offsetof(ChartObjectInfo, chartType) == kChartInfoType &&
              offsetof(ChartObjectInfo, title) == kChartInfoTitle);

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
  s.regenerateSelectedChart = RegenerateSelectedChart;
  s.getChartRecordHandle = RecordHandle;
  s.putChartRecordHandle = PutRecordHandle;
  s.getChartInfo = ChartInfo;
  return s;
}

const ChartRequestServices kServices = MakeServices();

}  // namespace

// Call only after static initialisation, which builds kServices.
void InstallChartRequestServices() { SetChartRequestServices(&kServices); }
