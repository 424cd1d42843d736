#include "chart/chart_undo_steps.h"

#include <cstring>
#include <vector>

#include "chart/chart_generation.h"
#include "chart/chart_object_info.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "data/chart_store_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/chart_object_copy.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using pwbytes::FromSlot;
using pwbytes::ToSlot;

namespace {

// One chart kept aside: its entry and copies of what its deletion frees.
#pragma pack(push, 1)
struct KeptChart {
  int16_t chartId;
  int16_t reserved;
  ChartEntry entry;
  uint32_t store;    // copy of the settings store
  uint32_t summary;  // copy of the range summary, 0 for none
  uint32_t block;    // copy of its block of the document's settings store, 0 for none
  uint32_t info;     // copy of its object information record, 0 for none
};
#pragma pack(pop)

Handle DocOfPort(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  return doc ? doc : GetChartDocRecord();
}

Handle CopyOf(Handle h) {
  if (!h || !IsValidHandle(h)) return nullptr;
  Handle copy = h;
  return pwml_HandToHand(&copy) == 0 ? copy : nullptr;
}

Handle SettingsStoreOf(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  return d ? FromSlot<char*>(d->settingsStore) : nullptr;
}

Handle InfoStoreOf(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  return d ? FromSlot<char*>(d->chartInfoStore) : nullptr;
}

Handle RecordCopy(Handle store, int16_t key) {
  return store && KeyedStoreFind(store, 0, key) ? KeyedStoreGetHandle(store, 0, key) : nullptr;
}

// A nested block goes back as the bytes it was copied out as (a put takes plain records only).
void PutNestedBlock(Handle store, int16_t key, Handle bytes) {
  if (!store || !bytes || !*bytes || KeyedStoreFind(store, 0, key)) return;
  const int32_t n = pwml_GetHandleSize(bytes);
  const std::vector<char> copy(*bytes, *bytes + n);
  if (const int32_t at = KeyedStoreAdd(store, 0, key, n)) std::memcpy(*store + at, copy.data(), copy.size());
}

void DisposeCopy(uint32_t slot) {
  if (Handle h = FromSlot<char*>(slot)) DisposeHandleChecked(h);
}

bool KeepOne(Handle doc, int16_t chartId, std::vector<KeptChart>* rows) {
  Handle list = GetDocRecordChartList(doc);
  KeptChart k{};
  k.chartId = chartId;
  if (chartId <= 0 || !list || KeyedStoreGet(list, 0, chartId, &k.entry, sizeof k.entry) != kStatusOK) return false;
  k.store = ToSlot(CopyOf(FromSlot<char*>(k.entry.store)));
  k.summary = ToSlot(CopyOf(FromSlot<char*>(k.entry.rangeSummary)));
  k.block = ToSlot(RecordCopy(SettingsStoreOf(doc), int16_t(-chartId)));
  k.info = ToSlot(RecordCopy(InfoStoreOf(doc), chartId));
  rows->push_back(k);
  return true;
}

std::vector<KeptChart> RowsOf(Handle kept) {
  std::vector<KeptChart> rows;
  if (!kept || !*kept) return rows;
  rows.resize(size_t(pwml_GetHandleSize(kept)) / sizeof(KeptChart));
  if (!rows.empty()) std::memcpy(rows.data(), *kept, rows.size() * sizeof(KeptChart));
  return rows;
}

Handle KeepChart(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return nullptr;
  Handle doc = DocOfPort(port);
  std::vector<KeptChart> rows;
  const uint16_t kind = r->kind;
  Handle sub = (r->flags & kObjHasSubList) ? FromSlot<char*>(r->data) : nullptr;
  if (!KeepOne(doc, r->chartId, &rows)) return nullptr;
  // The cells of a chart with multiples stand in its sub-list with charts of their own.
  if (kind == kKindChartMultiples && ObjectListHeaderOf(sub)) {
    std::vector<int16_t> cells;
    for (int16_t i = 0; i < ObjectListHeaderOf(sub)->capacity; ++i) {
      const ObjectRecord* c = ObjectRecordAt(sub, i);
      if (c && (c->kind == kKindChart || c->kind == kKindChart3D) && c->chartId > 0) cells.push_back(c->chartId);
    }
    for (int16_t id : cells) KeepOne(doc, id, &rows);
  }
  Handle kept = pwml_NewHandle(Size(rows.size() * sizeof(KeptChart)));
  if (!kept) {
    for (const KeptChart& k : rows) {
      for (uint32_t slot : {k.store, k.summary, k.block, k.info}) DisposeCopy(slot);
    }
    return nullptr;
  }
  std::memcpy(*kept, rows.data(), rows.size() * sizeof(KeptChart));
  return kept;
}

bool RestoreChart(GrafPtr port, Handle kept) {
  Handle doc = DocOfPort(port);
  Handle list = GetDocRecordChartList(doc);
  const std::vector<KeptChart> rows = RowsOf(kept);
  if (!list) return rows.empty();
  for (const KeptChart& k : rows)
    if (KeyedStoreFind(list, 0, k.chartId)) return false;
  for (const KeptChart& k : rows) {
    // Copies go back, so that the kept parts serve a later undo as well.
    ChartEntry entry = k.entry;
    entry.store = ToSlot(CopyOf(FromSlot<char*>(k.store)));
    entry.rangeSummary = ToSlot(CopyOf(FromSlot<char*>(k.summary)));
    if (KeyedStorePut(GetDocRecordChartList(doc), 0, k.chartId, &entry, sizeof entry) != kStatusOK) {
      DisposeCopy(entry.store);
      DisposeCopy(entry.rangeSummary);
      return false;
    }
    if (Handle block = FromSlot<char*>(k.block); block && SettingsStoreOf(doc))
      PutNestedBlock(SettingsStoreOf(doc), int16_t(-k.chartId), block);
    if (Handle info = FromSlot<char*>(k.info); info && *info && pwml_GetHandleSize(info) >= Size(sizeof(ChartObjectInfo))) {
      ChartObjectInfo record{};
      std::memcpy(&record, *info, sizeof record);
      // Its place and stores are set again once the object stands in its list.
      record.settingsStore = entry.store;
      record.rangeSummary = entry.rangeSummary;
      if (doc == GetChartDocRecord()) (void)AddChartObjectInfo(&record);
    }
  }
  // The engine reads the chart afresh.
  SetCurrentChartId(-1);
  CurrentChart().store = nullptr;
  return true;
}

void DisposeKept(Handle kept) {
  for (const KeptChart& k : RowsOf(kept))
    for (uint32_t slot : {k.store, k.summary, k.block, k.info}) DisposeCopy(slot);
  if (kept) DisposeHandleChecked(kept);
}

Handle CopySettings(GrafPtr port, int16_t chartId) {
  ChartEntry entry{};
  Handle list = GetDocRecordChartList(DocOfPort(port));
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return nullptr;
  return CopyOf(FromSlot<char*>(entry.store));
}

Handle ExchangeSettingsMarked(GrafPtr port, int16_t chartId, Handle store, bool mark) {
  ChartEntry entry{};
  Handle list = GetDocRecordChartList(DocOfPort(port));
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return store;
  Handle held = FromSlot<char*>(entry.store);
  entry.store = ToSlot(store);
  if (KeyedStorePut(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return store;
  // The engine must not keep reading the store that went.
  CurrentChartState& cc = CurrentChart();
  if (cc.store == held || GetCurrentChartId() == chartId) {
    cc.store = nullptr;
    SetCurrentChartId(-1);
  }
  if (store && mark) MarkChartDirty(store);
  return held;
}

Handle ExchangeSettings(GrafPtr port, int16_t chartId, Handle store) {
  return ExchangeSettingsMarked(port, chartId, store, true);
}

Handle ExchangeSettingsUnmarked(GrafPtr port, int16_t chartId, Handle store) {
  return ExchangeSettingsMarked(port, chartId, store, false);
}

// A copy of a chart under a new id of the port's document, for a chart object that is copied
// with its chart: the same entry, settings, data block and object information.
int16_t CopyChartUnderNewId(GrafPtr port, int16_t chartId) {
  Handle doc = DocOfPort(port);
  std::vector<KeptChart> rows;
  if (!KeepOne(doc, chartId, &rows)) return -1;
  const KeptChart k = rows.front();
  auto dropCopies = [&k] {
    for (uint32_t slot : {k.store, k.summary, k.block, k.info}) DisposeCopy(slot);
  };
  if ((k.entry.store && !k.store) || (k.entry.rangeSummary && !k.summary)) {
    dropCopies();
    return -1;
  }
  int16_t copyId = 0;
  if (!NewChartIdOfDoc(doc, &copyId)) {
    dropCopies();
    return -1;
  }
  ChartEntry entry = k.entry;
  entry.store = k.store;
  entry.rangeSummary = k.summary;
  if (KeyedStorePut(GetDocRecordChartList(doc), 0, copyId, &entry, sizeof entry) != kStatusOK) {
    dropCopies();
    RemoveChartOfDoc(doc, copyId);
    return -1;
  }
  // From here the entry owns the store and the summary.
  if (Handle block = FromSlot<char*>(k.block); block && SettingsStoreOf(doc))
    PutNestedBlock(SettingsStoreOf(doc), int16_t(-copyId), block);
  DisposeCopy(k.block);
  if (Handle info = FromSlot<char*>(k.info); info && *info && pwml_GetHandleSize(info) >= Size(sizeof(ChartObjectInfo))) {
    ChartObjectInfo record{};
    std::memcpy(&record, *info, sizeof record);
    record.chartId = copyId;
    record.settingsStore = entry.store;
    record.rangeSummary = entry.rangeSummary;
    // Its list and place are those of the copied object, set once it stands in its list.
    record.list = 0;
    record.index = -1;
    record.subList = 0;
    if (doc == GetChartDocRecord()) (void)AddChartObjectInfo(&record);
  }
  DisposeCopy(k.info);
  return copyId;
}

}  // namespace

void InstallChartUndoSteps() {
  SetChartObjectCopier(CopyChartUnderNewId);
  ObjectUndoServices undo = GetObjectUndoServices();
  undo.copyChartSettings = CopySettings;
  undo.exchangeChartSettings = ExchangeSettings;
  undo.exchangeChartSettingsUnmarked = ExchangeSettingsUnmarked;
  undo.keepChart = KeepChart;
  undo.restoreChart = RestoreChart;
  undo.disposeKeptChart = DisposeKept;
  SetObjectUndoServices(undo);
}
