#pragma once
// The chart objects of a page: kind 10 (chart), 18 (three-dimensional chart) and 50 (chart with
// multiples), whose data is the sub-list of the objects the engine built for the chart. Their
// message procedures, the 3D options record and axis handles, the current chart context of the
// data-table and axis commands, the axis role tables, and the cells of charts with multiples.
#include <cstdint>

#include "chart/chart_engine_services.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/doc_chart_list.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Registers the procedures of kinds 10, 18 and 50.
void InstallChartObjectProcs();

int16_t ChartBaseObjectProc(int16_t message, GrafPtr port, void* data);
int16_t Chart3DObjectProc(int16_t message, GrafPtr port, void* data);
int16_t ChartObjectProc(int16_t message, GrafPtr port, void* data);

// The generation block of messages 0 and 37: the chart id in the message word, the list slot in
// the list field, the chart entry where the record pointer goes.
inline ChartEntry* ChartEntryOf(ElementData* e) { return reinterpret_cast<ChartEntry*>(e->record); }
inline void SetChartEntryOf(ElementData* e, ChartEntry* entry) {
  e->record = reinterpret_cast<ObjectRecord*>(entry);
}
// The output context of messages 59 and 127 travels in the first word.

// ---- the 3D options record (chart record 55) ----
inline constexpr int16_t kChartOptionsRecord = 55;
inline constexpr int32_t kChartOptionsSize = 200;
inline constexpr int32_t kBoxSizeAxis3 = 12;
inline constexpr int32_t kBoxSizeAxis1 = 16;
inline constexpr int32_t kBoxSizeAxis5 = 20;
inline constexpr int32_t kBoxCentre = 24;  // LPoint: v, h

PWStatus GetChartOptions(int16_t chartId, void* buffer);
PWStatus SetChartOptions(int16_t chartId, const void* buffer);
int16_t Scale3DOptionsToRect(GrafPtr port, const ObjectRecord* record, const LRect* from, const LRect* to);
PWStatus Scale3DAxisSize(int16_t chartId, int16_t axis, int32_t oldLength, int32_t newLength);
// Fits the 3D view of the chart object at index from its old bounds to the new: the box's centre
// maps into the new bounds and its three lengths scale with the axis lines. Nothing without
// stored options. Returns 1.
int16_t Resize3DChartObject(GrafPtr port, Handle objectList, int16_t index, const LRect* oldBounds,
                            const LRect* newBounds);

// The near (top-left of geometry) and far (bottom-right) ends of the axis lines 1, 3 and 5.
struct AxisEnds {
  bool found[3];  // axes 1, 3, 5
  LPoint nearEnd[3];
  LPoint farEnd[3];
};
int16_t Find3DAxisEnds(GrafPtr port, Handle subList, AxisEnds* out);
int16_t Track3DAxisEnd(GrafPtr port, int16_t index, LPoint click);

// ---- the current chart context ----
inline constexpr int32_t kChartContextSize = 1592;
int16_t PrepareCurrentChartContext(GrafPtr port);
int16_t GetChartContextId();
const uint8_t* GetChartContextBlock();  // nil without a context
int16_t GetContextOverlayType();
void ResetChartContext();
int16_t CanLinkDataTable();
int16_t AxisNumberForPlacement(int16_t placement, int16_t family);

// Five bytes per chart type 1 to 78 (row = type - 1).
inline constexpr int kAxisRoleTypes = 78;
void GetAxisRoleTables(const uint8_t** kinds, const uint8_t** identifiers);

// ---- charts with multiples ----
inline constexpr int16_t kMultiplesCellBlock = -314;
inline constexpr int16_t kMultiplesLayoutRecord = 315;
inline constexpr int16_t kMultiplesMasterRecord = 314;
inline constexpr int32_t kMultiplesOutset = 2560;

int16_t TrackMultiplesHandle(GrafPtr port, int16_t index, LPoint click);
// The reshape hook of the chart kinds: the 3D chart's axis ends, the multiples' cell handles or
// the plot frame's handles; 0 when the click was consumed, else the plain reshape goes on.
int16_t ReshapeChartByItsHandles(GrafPtr port, Handle list, int16_t index, LPoint click);
PWStatus GenerateChartMultiples(int16_t message, GrafPtr port, ElementData* block);
Handle CreateMultiplesCellChart(Handle masterStore, ElementData* block, int16_t key, int16_t masterId,
                                int16_t cellId, int16_t cellNumber, LRect* frame, int16_t previousId);
PWStatus PlaceMultiplesCell(LRect* frame, int16_t cellNumber, int16_t previousId);
int16_t AddMultiplesCellObject(GrafPtr port, Handle masterList, Handle cellList, int16_t cellId);
void UpdateChartObjectBounds(GrafPtr port, Handle list, int16_t index);
PWStatus RelinkMultiplesCells(const ChartObjectInfo& copy, int16_t* newIds, int16_t* count);
int16_t ClearChartDataChangedFlag(int16_t chartId);
void OutsetMultiplesBounds(ObjectRecord* record);
