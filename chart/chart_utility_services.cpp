#include "chart/chart_utility_services.h"

#include <cstring>

#include "chart/chart_engine_seam.h"
#include "chart/chart_generation.h"
#include "chart/chart_objects.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "core/pwmessages.h"
#include "objects/chart_utilities.h"

namespace {

PWStatus DefaultSpec(int16_t chartType, void* spec) { return InitChartSpec(chartType, static_cast<ChartSpec*>(spec)); }

bool NewId(Handle doc, int16_t* chartId) { return NewChartIdOfDoc(doc, chartId); }

PWStatus NewSettings(GrafPtr port, const void* spec, ChartEntry* entry) {
  const auto* s = static_cast<const ChartSpec*>(spec);
  if (PWStatus status = NewChartForSpec(s, entry)) return status;
  ComputeDefaultChartFrame(port, s->chartType, &entry->frame);
  return kStatusOK;
}

PWStatus Generate(GrafPtr port, int16_t chartId, ChartEntry* entry, Handle* list) {
  ElementData e{};
  e.port = port;
  e.word = chartId;
  e.list = *list;
  SetChartEntryOf(&e, entry);
  const PWStatus status = ChartObjectProc(kObjMsgGenerate, port, &e);
  // The message wrote the entry into the chart list: its handles are the list's now.
  *entry = ChartEntry{};
  *list = e.list;
  return status;
}

int16_t Place(GrafPtr port, int16_t chartId, Handle list, int16_t chartType) {
  ElementData e{};
  e.port = port;
  e.word = chartId;
  e.list = list;
  const int16_t c = ChartBaseObjectProc(kObjMsgCreate, port, &e);
  if (c > 0) SetChartInfoTitle(chartId, chartType, nullptr);
  return c;
}

int16_t SeriesCount() { return int16_t(CurrentChart().seriesCount); }

// The series opened last, read point by point.
DataParam gSeries{};
int16_t gSeriesIndex = -1;

PWStatus OpenSeries(int16_t series, int32_t* rows) {
  gSeriesIndex = -1;
  if (PWStatus s = OpenDataParam(&gSeries, kRoleGroupSeries, series)) return s;
  gSeriesIndex = series;
  *rows = gSeries.range.count;
  return kStatusOK;
}

PWStatus ReadSeriesValue(int16_t series, int32_t row, double* value) {
  if (series != gSeriesIndex) {
    int32_t rows = 0;
    if (PWStatus s = OpenSeries(series, &rows)) return s;
  }
  CellRecord cell;
  if (PWStatus s = ReadDataParamValue(&gSeries, row, &cell)) return s;
  if (!HasFiniteValue(&cell)) return kStatusChartRecordAbsent;
  *value = cell.v.number.value;
  return kStatusOK;
}

ChartUtilityServices MakeServices() {
  ChartUtilityServices s;
  s.initChartSpec = DefaultSpec;
  s.newChartId = NewId;
  s.newChartForSpec = NewSettings;
  s.copyChartSettings = CopyChartSettings;
  s.generateChart = Generate;
  s.placeChartObject = Place;
  s.removeChart = RemoveChartOfDoc;
  s.getChartRecord = GetChartRecord;
  s.seriesCount = SeriesCount;
  s.openSeries = OpenSeries;
  s.readSeriesValue = ReadSeriesValue;
  return s;
}

const ChartUtilityServices kServices = MakeServices();

}  // namespace

void InstallChartUtilityServices() { SetChartUtilityServices(&kServices); }
