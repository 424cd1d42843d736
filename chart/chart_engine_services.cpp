/*
 * Gives access to chart entries' frames and settings and keeps the engine state that outlives a
 * single call. Frame changes read the whole entry from the keyed chart list, change it and put it
 * back under the same id. Drawing code names its chart with SetChartBeingDrawn before
 * SaveChartContext, which pushes the current-chart state and switches to that chart;
 * RestoreChartContext pops the state again. ResetChartEngineServices clears this state but leaves
 * the installed engine table in place.
 */
#include "chart/chart_engine_services.h"

#include <cstring>
#include <vector>

#include "chart/chart_frame_layout.h"
#include "chart/chart_list.h"
#include "chart/chart_objects.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "data/chart_store_services.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

const ChartEngineOps* gOps = nullptr;
ChartPlacementState gPlacement;

int16_t gDrawnChartId = 0;
LRect gDrawnBounds{};

struct SavedContext {
  CurrentChartState state;
  int16_t chartId;
};
std::vector<SavedContext> gContexts;

PWStatus ReadEntry(Handle list, int16_t chartId, ChartEntry* entry) {
  return KeyedStoreGet(list, 0, chartId, entry, sizeof *entry);
}

}  // namespace

void SetChartEngineOps(const ChartEngineOps* ops) { gOps = ops; }

const ChartEngineOps* GetChartEngineOps() { return gOps; }

bool GetDataTitle(const ChartObjectInfo* info, int16_t index, bool threeD, char16_t* text256) {
  return gOps && gOps->getDataTitle && gOps->getDataTitle(info, index, threeD, text256);
}

PWStatus SetDataTitle(const ChartObjectInfo* info, int16_t index, const char16_t* text) {
  // With no writer installed the text is dropped and the call still reports success.
  return gOps && gOps->setDataTitle ? gOps->setDataTitle(info, index, text) : kStatusOK;
}

Handle GetChartSettingsHandle(int16_t chartId) {
  Handle list = GetDocChartList();
  ChartEntry entry{};
  if (!list || ReadEntry(list, chartId, &entry) != kStatusOK) return nullptr;
  return FromSlot<char*>(entry.store);
}

// ---- frames ----

PWStatus GetChartFrame(Handle doc, int16_t chartId, LRect* out) {
  // A nil document means the current document's chart list.
  Handle list = doc ? GetDocRecordChartList(doc) : GetDocChartList();
  if (!list) return kStatusNoChartList;
  ChartEntry entry{};
  if (PWStatus s = ReadEntry(list, chartId, &entry)) return s;
  *out = entry.frame;
  return kStatusOK;
}

PWStatus SetChartFrame(Handle chartList, int16_t chartId, const LRect* frame) {
  if (!chartList) return kStatusNoChartList;
  ChartEntry entry{};
  if (PWStatus s = ReadEntry(chartList, chartId, &entry)) return s;
  entry.frame = *frame;
  if (PWStatus s = KeyedStorePut(chartList, 0, chartId, &entry, sizeof entry)) return s;
  CurrentChartState& cc = CurrentChart();
  // The current chart holds its own copy of the entry, which would keep the old frame without
  // this. The list is compared as well as the id, because another document's list can hold the
  // same id.
  if (GetCurrentChartId() == chartId && cc.chartList == chartList) cc.entry.frame = *frame;
  return kStatusOK;
}

PWStatus MapChartFrameAndParts(GrafPtr, int16_t chartId, const LRect* from, const LRect* to) {
  if (PWStatus s = MapChartFrame(chartId, from, to)) return s;
  if (SetCurrentChart(chartId) == kStatusOK) {
    for (int16_t part = 1; part <= 3; ++part) {
      LRect r{};
      // A box the chart does not have is skipped; the others are still mapped.
      if (GetChartPartRect(&r, part) != kStatusOK) continue;
      MapLRect(&r, from, to);
      SetChartPartRect(&r, part);
    }
  }
  MarkChartDirtyByID(chartId);
  return kStatusOK;
}

// ---- the resize table ----

ChartTypeResize GetChartTypeResize(int16_t chartType) { return GetTypeResize(chartType); }



// ---- settings ----

void MarkChartDirtyByID(int16_t chartId) {
  if (Handle store = GetChartSettingsHandle(chartId)) MarkChartDirty(store);
}


// ---- context ----

void SetChartBeingDrawn(int16_t chartId, const LRect* bounds) {
  gDrawnChartId = chartId;
  gDrawnBounds = bounds ? *bounds : LRect{};
}

int16_t GetChartBeingDrawnId() { return gDrawnChartId; }

void SaveChartContext() {
  gContexts.push_back(SavedContext{CurrentChart(), GetCurrentChartId()});
  // With no chart being drawn the current one stays, but the push above has still happened, so
  // each save pairs with one restore.
  if (gDrawnChartId > 0) SetCurrentChart(gDrawnChartId);
}

void RestoreChartContext() {
  // A restore without a matching save changes nothing.
  if (gContexts.empty()) return;
  const SavedContext saved = gContexts.back();
  gContexts.pop_back();
  CurrentChart() = saved.state;
  SetCurrentChartId(saved.chartId);
}

ChartPlacementState& ChartPlacement() { return gPlacement; }

void ResetChartEngineServices() {
  ResetChartObjectInfo();
  ResetChartObjectKinds();
  gPlacement = ChartPlacementState{};
  ResetChartFrameLayout();
  gDrawnChartId = 0;
  gDrawnBounds = LRect{};
  gContexts.clear();
}
