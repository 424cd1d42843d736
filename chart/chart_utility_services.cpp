#include "chart/chart_utility_services.h"

#include <cstring>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_generation.h"
#include "chart/chart_objects.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "chart/types/table_chart.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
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

// The block at a path of keys from the top of the store; 0 when it is absent. Blocks move as
// the store grows, so they are found again after every write.
int32_t FindBlock(Handle store, const std::vector<int16_t>& path) {
  int32_t block = 0;
  for (int16_t key : path) {
    block = KeyedStoreFind(store, block, key);
    if (!block) return 0;
  }
  return block;
}

PWStatus CopyBlock(Handle store, std::vector<int16_t>& from, std::vector<int16_t>& to) {
  int16_t key = -32767;
  for (;;) {
    const int32_t source = FindBlock(store, from);
    if (!source) return kStatusNotFound;
    if (!KeyedStoreNextKey(store, source, &key)) return kStatusOK;
    if (key < 0) {
      const int16_t kind = KeyedStoreKind(store, source, key);
      const int32_t target = FindBlock(store, to);
      if (!target || !KeyedStoreNewBlock(store, target, kind, key)) return kStatusOutOfMemory;
      from.push_back(key);
      to.push_back(key);
      const PWStatus s = CopyBlock(store, from, to);
      from.pop_back();
      to.pop_back();
      if (s) return s;
      continue;
    }
    const int32_t size = KeyedStoreSize(store, source, key);
    Handle record = size > 0 ? KeyedStoreGetHandle(store, source, key) : nullptr;
    if (size > 0 && !record) return kStatusOutOfMemory;
    const int32_t target = FindBlock(store, to);
    const PWStatus s = !target ? kStatusNotFound
                       : record ? KeyedStorePutHandle(store, target, key, record)
                                : KeyedStorePut(store, target, key, nullptr, 0);
    if (record) pwml_DisposeHandle(record);
    if (s) return s;
  }
}

// The document's settings store keeps each chart's data block under minus its id: the table
// draws from the same data as the chart it is made from.
PWStatus CopyDataBlock(int16_t fromId, int16_t toId) {
  Handle store = GetDocSettingsStore();
  const int16_t fromKey = int16_t(-fromId), toKey = int16_t(-toId);
  if (!store || !KeyedStoreFind(store, 0, fromKey)) return kStatusNotFound;
  if (KeyedStoreFind(store, 0, toKey)) KeyedStoreDelete(store, 0, toKey);
  if (!KeyedStoreNewBlock(store, 0, KeyedStoreKind(store, 0, fromKey), toKey)) return kStatusOutOfMemory;
  std::vector<int16_t> from{fromKey}, to{toKey};
  return CopyBlock(store, from, to);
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

// As the chart's data were gathered (key 1 of the range store), not as a build last counted them.
int16_t SeriesCount() {
  Handle ranges = GetGatheredRanges();
  uint8_t record[kSeriesCountRecordSize] = {};
  if (!ranges || KeyedStoreGet(ranges, 0, 1, record, sizeof record) != kStatusOK) return 0;
  return pwbytes::GetI16LE(record);
}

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
  s.copyChartSettings = CopyDataBlock;
  s.generateChart = Generate;
  s.placeChartObject = Place;
  s.removeChart = RemoveChartOfDoc;
  s.getChartRecord = GetChartRecord;
  s.seriesCount = SeriesCount;
  s.openSeries = OpenSeries;
  s.readSeriesValue = ReadSeriesValue;
  s.setLinkedTable = SetLinkedTableChart;
  return s;
}

const ChartUtilityServices kServices = MakeServices();

}  // namespace

void InstallChartUtilityServices() { SetChartUtilityServices(&kServices); }
