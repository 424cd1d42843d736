#pragma once
// What the chart objects ask of the chart engine whose own code comes later (building a chart's
// objects, new charts, the part rectangles, the per-type resize table, settings copies, the
// overlay type), and the engine services around them that are small enough to do here: the frame
// of a chart entry, the saved frames of a change and the engine context kept around drawing.
//
// A test's fake engine may stand in for BuildChart and NewChart (chart/chart_build.h) through an
// installable table.
#include <cstddef>
#include <cstdint>

#include "chart/chart_data_ranges.h"
#include "chart/chart_object_info.h"
#include "chart/chart_object_kinds.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/doc_chart_list.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr PWStatus kStatusBadChartType = 4000;
inline constexpr PWStatus kStatusNotProvided = 4004;

inline constexpr uint32_t kChartFlagMultiples = 0x4000000;
inline constexpr PWStatus kStatusChartRangeUnusable = 900;

// Record 1 of a chart's data block (the block keyed minus the chart id in the document's
// data-range store): the flags word, the range flags, the sheet and the cell rectangles.
inline constexpr int32_t kChartDataRecord1Size = 32;
inline constexpr int32_t kChartDataFlags = 2;        // u16; bit 0 the chart needs regeneration
inline constexpr int32_t kChartDataRangeFlags = 8;   // u16 (the low word of the i32 at 8)
inline constexpr int32_t kChartDataSheetId = 10;     // i16
inline constexpr int32_t kChartDataRectCount = 12;   // i16
inline constexpr int32_t kChartDataFirstRect = 16;   // four i32: top, left, bottom, right
inline constexpr int32_t kChartDataMoreRects = 32;   // 16 bytes each
inline constexpr uint16_t kChartDataNeedsRegen = 0x1;
inline constexpr uint16_t kChartDataWholeSheet = 0x10;
inline constexpr uint16_t kChartDataNoSelection = 0x20;
inline constexpr int16_t kChartDataTitleFirst = 0x6001;
inline constexpr int32_t kChartDataTitleSize = 156;
inline constexpr int16_t kChartTypeCount = 76;
inline constexpr int16_t kChartTypeQC = 56;

// ---- building ----
struct ChartEngineOps {
  // Builds the chart's objects into *listSlot (a new chart object list when it is nil); 0 or a
  // status.
  PWStatus (*buildChart)(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot,
                         int16_t rebuild);
  // The settings of a new chart of the type in entry->store (and its aux handle).
  PWStatus (*newChart)(int16_t chartType, ChartEntry* entry);
  // The chart's data-range records from the front sheet's selection (or the whole sheet).
  PWStatus (*buildChartData)(Handle doc, int16_t chartId, int16_t chartType, int16_t wholeSheet);
  // Copies a chart's settings block (the data-range records included) to another chart.
  PWStatus (*copyChartSettings)(int16_t fromId, int16_t toId);
  // The text of data title 0..2 of a chart from its data (the 3D reader with threeD); false
  // when there is none. The writer stores a text into the title record.
  bool (*getDataTitle)(const struct ChartObjectInfo* info, int16_t index, bool threeD, char16_t* text256);
  PWStatus (*setDataTitle)(const struct ChartObjectInfo* info, int16_t index, const char16_t* text);
};
// The table stays the caller's; nil removes it.
void SetChartEngineOps(const ChartEngineOps* ops);
const ChartEngineOps* GetChartEngineOps();

PWStatus BuildChart(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot,
                    int16_t rebuild);
PWStatus NewChart(int16_t chartType, ChartEntry* entry);
// BuildChartDataFromSelection and the settings copies: chart/chart_data_ranges.h.
// Without the engine these do nothing: no title.
bool GetDataTitle(const struct ChartObjectInfo* info, int16_t index, bool threeD, char16_t* text256);
PWStatus SetDataTitle(const struct ChartObjectInfo* info, int16_t index, const char16_t* text);

// The settings store of a chart of the document (its entry's first field); nil without an entry.
// Unlike GetChartStore it leaves the current-chart state alone.
Handle GetChartSettingsHandle(int16_t chartId);

// ---- frames ----
// The frame of the chart's entry in the document's chart list; 0 or a status.
PWStatus GetChartFrame(Handle doc, int16_t chartId, LRect* out);
PWStatus SetChartFrame(Handle chartList, int16_t chartId, const LRect* frame);
// The box rectangles 1 to 3 of the current chart (GetChartBoxRect, SetChartBoxRect of
// chart/chart_frame_layout.h); 0 when the box exists.
PWStatus GetChartPartRect(LRect* out, int16_t part);
PWStatus SetChartPartRect(const LRect* rect, int16_t part);
// Maps the frame and the part rectangles of the chart from old to new and marks it dirty.
PWStatus MapChartFrameAndParts(GrafPtr port, int16_t chartId, const LRect* from, const LRect* to);
// Keep and put back the frame and box rectangles of one chart around a change: the one save area
// of SaveChartBoxes and RestoreChartBoxes.
void SaveChartFrames(GrafPtr port, int16_t chartId);
void RestoreChartFrames(GrafPtr port, int16_t chartId);

// ---- the per-type resize table: only the QC chart has an operation ----
using ChartTypeResize = PWStatus (*)(GrafPtr port, int16_t replacedIndex);
ChartTypeResize GetChartTypeResize(int16_t chartType);
// New bounds of a chart object (chart/chart_frame_layout.cpp): 1 when applied or unchanged, 0
// when refused or the chart failed to rebuild.
PWStatus ResizeChartObject(GrafPtr port, Handle list, int16_t index, const LRect* rect);

// ---- settings ----
void MarkChartDirtyByID(int16_t chartId);
// Kept by the overlay state of the engine.
int16_t GetOverlayChartType();
// Reshape of a 2D chart's plot frame by the mouse (TrackPlotFrame): 0 when it handled the click.
int16_t TrackPlotFrameHandle(GrafPtr port, Handle list, int16_t index, LPoint click);

// ---- context around drawing and output ----
// The chart being drawn or emitted, remembered for the elements.
void SetChartBeingDrawn(int16_t chartId, const LRect* bounds);
int16_t GetChartBeingDrawnId();
// Keeps the engine's current chart and makes the chart being drawn current; Restore puts the
// kept one back. They nest.
void SaveChartContext();
void RestoreChartContext();

// ---- the engine state the chart objects read ----
// Process-wide: the object engine's replaced-object index (-1 none), the pending placement
// rectangle, the replaced-chart id and the flag of a temporary pasted list being disposed.
struct ChartPlacementState {
  int16_t replacedIndex = -1;
  bool hasPendingRect = false;
  LRect pendingRect{};
  int16_t replacedChartId = 0;
  bool disposingPastedList = false;
  bool placingPaste = false;  // pasted objects are being placed
  int16_t placingCount = 0;  // objects being placed at once
  int16_t lastCreatedIndex = -1;
};
ChartPlacementState& ChartPlacement();
void ResetChartEngineServices();
