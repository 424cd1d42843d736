/*
 * Connects the canvas's chart requests to the chart engine by filling one ChartRequestServices
 * table and registering its address. Engine functions that already fit are entered directly; the
 * rest go through small adapters that cast an opaque buffer, drop an argument or copy a record.
 * Much of the work passes through shared state: the current chart, the pending chart and the
 * regeneration state. Changing a chart's type and resetting it both alter the stored settings
 * first, then drop the engine's current chart, mark the chart dirty and regenerate it.
 */
#include "chart/chart_request_answers.h"

#include <cstddef>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_script_steps.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_change.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/legend.h"
#include "core/keyed_store.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/overlay_state.h"
#include "chart/gathered_data.h"
#include "chart/axis_record.h"
#include "chart/chart_objects.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "chart/engine/xy_axis.h"
#include "chart/threed/view_preview_points.h"
#include "chart/types/table_properties.h"
#include "model/chart_creation_request.h"
#include "model/chart_request_services.h"

namespace {

// The engine's own choice reads the current chart, which the request has just made current.
int16_t XYAxisOfCurrentChart(const void*, int16_t which) { return GetXYAxis(which); }

Handle RecordHandle(int16_t id) { return GetChartRecordHandle(id); }
PWStatus PutRecordHandle(Handle data, int16_t id) { return PutChartRecordHandle(data, id); }
// The request side holds the info as plain bytes; the buffer must have room for a whole
// ChartObjectInfo, whose size is checked against kChartInfoSize below.
int32_t ChartInfo(int16_t chartId, void* info) {
  return GetChartObjectInfo(chartId, static_cast<ChartObjectInfo*>(info));
}
// A temporary empty store stands in as the current one, so that record 1 reads as the type's
// default; the current chart's store and type are put back.
PWStatus TypeDefaultHeader(int16_t chartType, void* header) {
  CurrentChartState& cc = CurrentChart();
  Handle temp = NewKeyedStore(kKeyedStoreSparse);
  if (!temp) return kStatusOutOfMemory;
  const Handle savedStore = cc.store;
  const int16_t savedType = cc.chartType;
  uint8_t savedRecord1[kChartRecord1Size];
  // The state holds a copy of record 1 beside the store, so swapping the store alone would leave
  // the old chart's values in view; the copy is saved here and cleared below.
  std::memcpy(savedRecord1, cc.record1, sizeof savedRecord1);
  cc.store = temp;
  cc.chartType = chartType;
  std::memset(cc.record1, 0, sizeof cc.record1);
  const PWStatus s = GetChartRecord(1, 0, 0, header, kChartRecord1Size);
  CurrentChartState& back = CurrentChart();
  back.store = savedStore;
  back.chartType = savedType;
  std::memcpy(back.record1, savedRecord1, sizeof savedRecord1);
  // Disposed last, when the current chart no longer refers to it.
  pwml_DisposeHandle(temp);
  return s;
}

void DefaultLegend(void* legend) { InitDefaultLegend(static_cast<LegendRecord*>(legend)); }
static_assert(sizeof(LegendRecord) == 64 && kStatusChartNoGenericDefault == kStatusNoLegendRecord);

PWStatus DefaultSpec(int16_t chartType, void* spec) { return InitChartSpec(chartType, static_cast<ChartSpec*>(spec)); }
PWStatus Generate(Handle doc, const void* spec, int32_t flags, int16_t* chartId) {
  // Cleared first, so an id left by an earlier chart cannot be reported: if GenerateChart sets
  // none, the caller receives 0.
  PendingChart().chartId = 0;
  const PWStatus s = GenerateChart(doc, static_cast<const ChartSpec*>(spec), flags, nullptr);
  if (chartId) *chartId = PendingChart().chartId;
  return s;
}
// Needs both a pending chart and its 3D options; otherwise false, with frame and specKind left as
// they were.
bool PendingChartOf(LRect* frame, uint8_t* specKind) {
  const PendingChartState& p = PendingChart();
  if (!p.pending || !p.options3D) return false;
  *frame = p.frame;
  *specKind = p.spec.kind;
  return true;
}
void PlacePendingChart(const LRect* frame) {
  PendingChart().frame = *frame;
  if (PendingChart().options3D) Fit3DOptionsToFrame(frame, PendingChart().options3D);
}
void EndPendingChart() {
  PendingChartState& p = PendingChart();
  if (p.options3D) pwml_DisposeHandle(p.options3D);
  // Cleared so that a second call does not dispose the same handle again.
  p.options3D = nullptr;
  p.pending = 0;
}
void OverlayPartActive(bool active) {
  if (active) BeginOverlayPart();
  else EndOverlayPart();
}

Handle CurrentSettingsStore() { return CurrentChart().store; }
int16_t LastChartId() { return Regeneration().lastChartId; }
bool InfoTitle(int16_t chartId, const char16_t* text) { return SetChartInfoTitle(chartId, 0, text); }
// Hands back the sheetId of the block's first range; on failure *first keeps its value.
PWStatus FirstRange(Handle store, int32_t block, int32_t* first) {
  SourceRange range{};
  const PWStatus s = GetFirstRange(store, &range, block);
  if (s == kStatusOK) *first = range.sheetId;
  return s;
}
bool CanLinkTable(GrafPtr port) {
  // CanLinkDataTable takes no port, so the port's chart context has to be prepared before it is
  // asked.
  PrepareCurrentChartContext(port);
  return CanLinkDataTable() != 0;
}
int16_t EngineSeriesCount() { return CurrentChart().seriesCount; }
bool ChartAndAxis(void* block, int16_t chartId) { return GetChartAndAxisRecords(block, chartId); }
static_assert(kChartAndAxisBlockSize == kChartAndAxisSize);

// Works on a copy: the caller's bytes need no particular alignment, and a failed scaling leaves
// them unchanged.
PWStatus ScaleAxis(void* record, int16_t axis) {
  AxisRecord copy;
  std::memcpy(&copy, record, sizeof copy);
  const PWStatus s = AutoScaleAxis(&copy, axis, 1, nullptr);
  if (s == kStatusOK) std::memcpy(record, &copy, sizeof copy);
  return s;
}

// The request's own chart type is kept when it names one; the chart keeps its settings, changed
// as the new type needs.
PWStatus ChangeType(GrafPtr port, void* specBytes) {
  // The chart comes from the chart context; the port serves only for the regeneration at the end.
  const int16_t chartId = GetChartContextId();
  if (chartId <= 0 || !specBytes) return kStatusNotFound;
  ChartSpec spec;
  std::memcpy(&spec, specBytes, sizeof spec);
  // A type outside 1 to kChartTypeCount, such as 0, is replaced by the current chart's type;
  // kChartTypeCount itself is still valid.
  if (spec.chartType < 1 || spec.chartType > kChartTypeCount) spec.chartType = uint8_t(CurrentChart().chartType);
  // Written back before the change, so the caller sees the type chosen even when the change fails.
  std::memcpy(specBytes, &spec, sizeof spec);
  if (PWStatus s = ChangeChartType(chartId, spec.chartType)) return s;
  // The engine reloads the changed chart on the next selection.
  SetCurrentChartId(-1);
  MarkChartDirtyByID(chartId);
  // Every object made again, from changed data.
  SetChartDirtyWord(chartId, 0x3);
  SetDocDirty(1);
  // Passing false lets the regeneration run with Shift held. A result of 1 means that it returned
  // false, although the new type is already stored.
  return RegenerateChartNow(port, chartId, false) ? kStatusOK : 1;
}

// The chart of the port's chart context gets the settings a new chart of its type starts with;
// its data ranges, title, frame and 3D view (fitted to its frame) stay. The store keeps its
// handle, which the chart list and the engine hold.
PWStatus ResetToTypeDefaults(GrafPtr port) {
  const int16_t chartId = GetChartContextId();
  Handle list = GetDocChartList();
  ChartEntry entry{};
  if (chartId <= 0 || !list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK)
    return kStatusNotFound;
  Handle store = pwbytes::FromSlot<char*>(entry.store);
  if (!store || SetCurrentChart(chartId) != kStatusOK) return kStatusNotFound;
  const int16_t type = CurrentChart().chartType;
  uint8_t view[kChart3DOptionsSize];
  // Read before the store is overwritten; a chart without this record has nothing put back later.
  const bool hasView = KeyedStoreGet(store, 0, kChartOptionsRecordId, view, sizeof view) == kStatusOK;
  // Only the store of this new entry is used. The chart's own list entry is not rewritten here, so
  // whatever it holds besides the store's contents stays.
  ChartEntry fresh{};
  if (PWStatus s = NewChart(type, &fresh)) {
    SetCurrentChartId(-1);
    return s;
  }
  Handle defaults = pwbytes::FromSlot<char*>(fresh.store);
  const int32_t size = pwml_GetHandleSize(defaults);
  pwml_SetHandleSize(store, size);
  // MemError tells of the last memory call, so it is read before the defaults are disposed. Both
  // handles are dereferenced only after the resize, which may move blocks.
  const bool copied = pwml_MemError() == 0;
  if (copied) std::memcpy(*store, *defaults, size_t(size));
  pwml_DisposeHandle(defaults);
  // Dropped on the failure path too, and before the regeneration, so the next selection loads the
  // store afresh.
  SetCurrentChartId(-1);
  if (!copied) return kStatusOutOfMemory;
  if (hasView) KeyedStorePut(store, 0, kChartOptionsRecordId, view, sizeof view);
  MarkChartDirtyByID(chartId);
  SetChartDirtyWord(chartId, 0x3);
  SetDocDirty(1);
  return RegenerateChartNow(port, chartId, false) ? kStatusOK : 1;
}

static_assert(sizeof(ChartSpec) == kChartSpecSize && offsetof(ChartSpec, kind) == kChartSpecKind &&
              offsetof(ChartSpec, specId) == kChartSpecId);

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
  s.lastRegenerationStatus = [] { return Regeneration().lastNowStatus; };
  s.regenerateSelectedChart = RegenerateSelectedChart;
  s.getChartRecordHandle = RecordHandle;
  s.putChartRecordHandle = PutRecordHandle;
  s.getChartInfo = ChartInfo;
  s.regenerateChart = RegenerateChart;
  s.getTypeDefaultHeader = TypeDefaultHeader;
  s.initDefaultLegend = DefaultLegend;
  s.initChartSpec = DefaultSpec;
  s.generateChart = Generate;
  s.getPendingChart = PendingChartOf;
  s.placePendingChart = PlacePendingChart;
  s.endPendingChart = EndPendingChart;
  s.setOverlayPartActive = OverlayPartActive;
  s.getOverlayAxis = GetOverlayAxis;
  s.setScriptStepEnabledWithOverlay = SetStepEnabledInBothParts;
  s.getCurrentSettingsStore = CurrentSettingsStore;
  s.getLastChartId = LastChartId;
  s.setChartInfoTitle = InfoTitle;
  s.getFirstRange = FirstRange;
  s.canLinkDataTable = CanLinkTable;
  s.swapAxisRecords = SwapAxisRecords;
  s.moveScriptStep = MoveScriptStep;
  s.getScriptStepPosition = GetScriptStepPosition;
  s.isScriptStepAfterFirstData = IsScriptStepAfterFirstData;
  s.setScriptStepEnabled = SetScriptStepEnabled;
  s.getEngineSeriesCount = EngineSeriesCount;
  s.changeChartType = ChangeType;
  s.resetChart = ResetToTypeDefaults;
  s.getChartAndAxisRecords = ChartAndAxis;
  s.autoScaleAxis = ScaleAxis;
  s.getChartSubRecordHandle = [](int16_t id, int16_t sub) { return GetChartRecordHandle(id, sub); };
  s.putChartSubRecordHandle = [](Handle data, int16_t id, int16_t sub) { return PutChartRecordHandle(data, id, sub); };
  s.projectViewPreview = ProjectViewPreviewPoints;
  s.readTableProperties = ReadTableProperties;
  s.applyTableProperties = ApplyTableProperties;
  return s;
}

const ChartRequestServices kServices = MakeServices();

}  // namespace

// kServices is built during static initialisation and registered by address, so this must not be
// called from another file's static initialiser.
void InstallChartRequestServices() { SetChartRequestServices(&kServices); }
