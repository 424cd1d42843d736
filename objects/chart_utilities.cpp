#include "objects/chart_utilities.h"

#include <cstring>

#include "core/alerts.h"
#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/wait_cursor.h"

namespace {

constexpr PWStatus kStatusNoChartType = 4000;
constexpr PWStatus kStatusNoList = -1;
constexpr int32_t kChartSpecBytes = 144;
// A chart object linked with another chart: the other's id is in its elementId.
constexpr uint32_t kObjLinkedChart = 0x800000;

const ChartUtilityServices kNone{};
const ChartUtilityServices* gServices = &kNone;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// The port's selection record, copied: the generation moves its block.
bool SelectionCopy(GrafPtr port, SelectionRecord* out) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  if (!h || !*h) return false;
  std::memcpy(out, *h, sizeof *out);
  return true;
}

// A chart object list of its own: a fresh point pool and a text store (kind 2) in its header.
PWStatus NewTableObjectList(Handle* out) {
  *out = nullptr;
  Handle pool = ResetPointListPool();
  Handle store = NewKeyedStore(kKeyedStoreDense);
  Handle list = nullptr;
  if (pool && store && NewObjectList(&list) == 1) {
    ObjectListHeader* h = ObjectListHeaderOf(list);
    h->hasStores = 1;
    pwbytes::PutSlot(&h->pointPool, pool);
    pwbytes::PutSlot(&h->store, store);
    *out = list;
    return kStatusOK;
  }
  if (pool) pwml_DisposeHandle(ReleasePointListPool());
  if (store) pwml_DisposeHandle(store);
  return kStatusNoList;
}

void LinkObject(Handle list, int16_t index, int16_t otherChartId) {
  if (ObjectRecord* r = ObjectRecordAt(list, index)) {
    r->flags |= kObjLinkedChart;
    r->elementId = otherChartId;
  }
}

// Steps 2 to 4 of the table: the new chart's id in *newId, its object's index in the port's
// list in *placed.
PWStatus BuildTable(GrafPtr port, Handle doc, int16_t sourceId, const uint8_t* spec, int16_t* newId,
                    int16_t* placed) {
  const ChartUtilityServices& s = *gServices;
  if (!s.newChartId || !s.newChartId(doc, newId)) return kStatusNotFound;
  Handle list = nullptr;
  if (PWStatus st = NewTableObjectList(&list)) return st;
  ChartEntry entry{};
  PWStatus status = s.newChartForSpec ? s.newChartForSpec(port, spec, &entry) : kStatusNoChartType;
  if (status == kStatusOK && s.copyChartSettings) status = s.copyChartSettings(sourceId, *newId);
  if (status == kStatusOK) {
    pwml_ClipRect(&port->portRect);
    CWaitCursor wait;
    SetNextTextId(0);
    // Built already as the table of its chart, so that the first build takes the chart's
    // orientation, spacing and tick-label font and stands beside it, as every later build does.
    const int16_t keptLink = s.setLinkedTable ? s.setLinkedTable(sourceId) : 0;
    status = s.generateChart ? s.generateChart(port, *newId, &entry, &list) : kStatusNoChartType;
    if (s.setLinkedTable) s.setLinkedTable(keptLink);
  }
  // The pool belongs to the list whatever the build did: it must not outlive it as the pool
  // being filled.
  (void)ReleasePointListPool();
  if (status == kStatusOK) {
    const int16_t c = s.placeChartObject ? s.placeChartObject(port, *newId, list, kTableChartType) : 0;
    if (c > 0) {
      *placed = int16_t(c - 1);
      return kStatusOK;
    }
    status = kStatusNoList;
  }
  // Handles the build did not hand on to the chart list.
  if (Handle store = H(entry.store)) pwml_DisposeHandle(store);
  if (Handle summary = H(entry.rangeSummary)) pwml_DisposeHandle(summary);
  if (list) DisposeObjectList(list, port);
  return status;
}

}  // namespace

void SetChartUtilityServices(const ChartUtilityServices* services) { gServices = services ? services : &kNone; }
const ChartUtilityServices& GetChartUtilityServices() { return *gServices; }

int16_t MakeTableFromElement() {
  GrafPtr port = GetCurrentCanvasPort();
  SelectionRecord sel;
  if (!port || !SelectionCopy(port, &sel)) return 0;
  const int16_t sourceId = sel.chartId;
  if (sourceId <= 0) return 0;
  Handle elementList = sel.chartList ? H(sel.chartList) : GetPortObjectList(port);
  const int16_t elementIndex = sel.singleIndex;
  const ObjectRecord* element = ObjectRecordAt(elementList, elementIndex);
  if (!element) return 0;
  const Handle members = H(element->data);
  uint8_t spec[kChartSpecBytes] = {};
  const ChartUtilityServices& s = *gServices;
  PWStatus status = s.initChartSpec ? s.initChartSpec(kTableChartType, spec) : kStatusNoChartType;
  Handle doc = GetCurrentDocRecord();
  if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)); w && w->docRecord) doc = H(w->docRecord);
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(port);
  int16_t newId = 0;
  int16_t placed = -1;
  if (status == kStatusOK) {
    // The element's members are what the table is made of, for the length of the build.
    SetTemplateObjectList(members);
    status = BuildTable(port, doc, sourceId, spec, &newId, &placed);
    SetTemplateObjectList(nullptr);
  }
  if (status == kStatusOK) {
    LinkObject(elementList, elementIndex, newId);
    LinkObject(GetPortObjectList(port), placed, sourceId);
    InvalObject(port, placed);
  }
  pwml_MacSetPort(savedPort);
  if (status != kStatusOK) {
    if (newId && s.removeChart) s.removeChart(doc, newId);
    ReportError(kChartErrorContext, status);
    return 0;
  }
  return 1;
}

PWStatus ComputeChartDataRange(ChartDataRange* range) {
  if (!range) return kStatusParamErr;
  range->maximum = -1e300;
  range->minimum = 1e300;
  range->smallestPositive = 1e300;
  const ChartUtilityServices& s = *gServices;
  uint8_t options[kChartRangeOptionsSize] = {};
  const PWStatus read = s.getChartRecord
                            ? s.getChartRecord(kChartRangeOptionsRecord, 0, 0, options, sizeof options)
                            : kStatusNotFound;
  if (read > 0) return read;
  int16_t first = range->series, last = range->series;
  if (pwbytes::GetU16LE(options) & kChartRangeAllSeries) {
    first = 1;
    last = s.seriesCount ? s.seriesCount() : 0;
  }
  for (int16_t series = first; series <= last; ++series) {
    int32_t rows = 0;
    if (PWStatus st = s.openSeries ? s.openSeries(series, &rows) : kStatusNotFound) return st;
    for (int32_t row = 1; row <= rows; ++row) {
      double value = 0;
      if (!s.readSeriesValue || s.readSeriesValue(series, row, &value) != kStatusOK) continue;
      if (value > range->maximum) range->maximum = value;
      if (value < range->minimum) range->minimum = value;
      if (value > FloatZero() && value < range->smallestPositive) range->smallestPositive = value;
    }
  }
  return kStatusOK;
}

int16_t EmptyValueVector(int16_t* count) {
  if (count) *count = 0;
  return 0;
}

int16_t NotifyDocumentBridge(int16_t code) {
  if (code < 0 || code > 3) return code;
  if (PWDocumentBridge* bridge = GetCurrentDocBridge()) bridge->Notify(code, 0);
  return 0;
}
