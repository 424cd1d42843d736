#pragma once
// What the canvas's chart attribute requests ask of the chart engine, which sits above this
// layer: one table of procedures the program installs at start-up (a test installs its own).
// Without a procedure each service does its least, said at each line.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ChartRequestServices {
  // Makes the chart current on the document (least: 4001, no chart list).
  PWStatus (*setCurrentChartOfCanvas)(Handle doc, int16_t chartId) = nullptr;
  // The current chart's settings records: 0 found, -1 absent (defaults), above 0 a failure;
  // a write 0 or -1 (created) (least: 2003 both ways).
  PWStatus (*getChartRecord)(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) = nullptr;
  PWStatus (*setChartRecord)(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) = nullptr;
  // The frame of the chart's entry in the document's chart list (least: 2003 both ways).
  PWStatus (*getChartFrame)(Handle doc, int16_t chartId, LRect* out) = nullptr;
  PWStatus (*setChartFrame)(Handle chartList, int16_t chartId, const LRect* frame) = nullptr;
  // The axis carrying the x (0) or y (1) values of the current chart (least: 0, none).
  int16_t (*getXYAxis)(const void* header, int16_t which) = nullptr;
  // The current chart's overlay chart type (least: 0, none).
  int16_t (*getOverlayChartType)() = nullptr;
  // Enables or disables a step of the chart type's script (least: 0, nothing done).
  int16_t (*setScriptStepEnabledWithOverlay)(int32_t value, int32_t mask, int16_t step, int16_t chartType,
                                             int16_t overlayType) = nullptr;
  // Regenerates the chart at once; false when it was not (least: false).
  bool (*regenerateChartNow)(GrafPtr port, int16_t chartId, bool refuseWithShift) = nullptr;
  // The status that the last regenerateChartNow's build failed with, which it has reported; 0
  // when it built the chart or did not try (least: 0).
  PWStatus (*lastRegenerationStatus)() = nullptr;
  // Regenerates the chart of the port's selection (least: false).
  bool (*regenerateSelectedChart)(GrafPtr port) = nullptr;
  // A new handle holding a handle-valued record of the current chart (least: nil), and storing
  // one (least: 2003).
  Handle (*getChartRecordHandle)(int16_t id) = nullptr;
  PWStatus (*putChartRecordHandle)(Handle data, int16_t id) = nullptr;
  // The chart's information record (kChartInfoSize bytes, zero-filled first); non-zero when found
  // (least: 0).
  int32_t (*getChartInfo)(int16_t chartId, void* info) = nullptr;
  // Regenerates the chart of a chart object on the port; true when it was (least: false).
  bool (*regenerateChart)(GrafPtr port, int16_t chartId, int16_t refreshTitles) = nullptr;
  // The chart header (80 bytes) a new chart of the type starts with, read from an empty store;
  // the read's status (least: 2003).
  PWStatus (*getTypeDefaultHeader)(int16_t chartType, void* header) = nullptr;
  // A new legend record (64 bytes) for the current chart (least: zeros).
  void (*initDefaultLegend)(void* legend) = nullptr;
  // The default 144-byte spec of a chart type (least: 4000, none).
  PWStatus (*initChartSpec)(int16_t chartType, void* spec) = nullptr;
  // Generates a chart from a chart spec on the current canvas; the new chart's id, 0 while it is still
  // to be placed (least: 4000, nothing made).
  PWStatus (*generateChart)(Handle doc, const void* spec, int32_t flags, int16_t* chartId) = nullptr;
  // The chart waiting for its placement: false when none waits or it has no 3D options (least:
  // false); its frame and spec kind.
  bool (*getPendingChart)(LRect* frame, uint8_t* specKind) = nullptr;
  // Its frame, with the 3D options fitted to it (least: nothing).
  void (*placePendingChart)(const LRect* frame) = nullptr;
  // No chart waits any more; its 3D options are disposed (least: nothing).
  void (*endPendingChart)() = nullptr;
  // The overlay part of the current chart: entered or left (least: nothing); the overlay's own
  // number of an axis (least: the axis itself).
  void (*setOverlayPartActive)(bool active) = nullptr;
  int16_t (*getOverlayAxis)(int16_t axis) = nullptr;
  // ---- the remaining chart operations of the canvas ----
  // The current chart's settings store (least: nil).
  Handle (*getCurrentSettingsStore)() = nullptr;
  // The chart most recently built or regenerated, -1 before the first (least: -1).
  int16_t (*getLastChartId)() = nullptr;
  // Stores the title of the chart's information record (least: false, nothing stored).
  bool (*setChartInfoTitle)(int16_t chartId, const char16_t* text) = nullptr;
  // The first i32 of the first range of a chart's block in a data-range store (least: 4003).
  PWStatus (*getFirstRange)(Handle store, int32_t block, int32_t* first) = nullptr;
  // Prepares the port's current chart context; true when its element can take a linked data
  // table (least: false).
  bool (*canLinkDataTable)(GrafPtr port) = nullptr;
  // Exchanges axes 1 and 3, 2 and 4 of the current chart (least: 4022).
  PWStatus (*swapAxisRecords)() = nullptr;
  // The steps of a chart type's scripts (least: nothing done, 0).
  PWStatus (*moveScriptStep)(Handle script, int16_t chartType, int16_t part, int16_t step, bool forward) = nullptr;
  int16_t (*getScriptStepPosition)(Handle script, int16_t chartType, int16_t part, int16_t step) = nullptr;
  PWStatus (*setScriptStepEnabled)(int32_t value, int32_t mask, int16_t chartType, int16_t part, Handle script,
                                   int16_t step) = nullptr;
  // The number of series of the engine's current chart (least: 0).
  int16_t (*getEngineSeriesCount)() = nullptr;
  // Applies a request (code above 255) to the current chart (least: nothing).
  void (*applyChartRequest)(int16_t a, void* block, int16_t code) = nullptr;
  // Gives the chart of the port's chart context the settings of the chart request's type; 0, 1
  // when the chart was not regenerated, or a status (least: 4004).
  PWStatus (*changeChartType)(GrafPtr port, void* spec) = nullptr;
  // Gives the chart of the port's chart context the settings of a new chart of its type; 0, 1
  // when the chart was not regenerated, or a status (least: 4004).
  PWStatus (*resetChart)(GrafPtr port) = nullptr;
  // Record 1 and the axis records 1 to 6 of a chart (kChartAndAxisSize bytes); false when the
  // chart cannot be made current (least: false).
  bool (*getChartAndAxisRecords)(void* block, int16_t chartId) = nullptr;
  // Scales the copy of an axis record again from the chart's data (least: 4004, unchanged).
  PWStatus (*autoScaleAxis)(void* axisRecord, int16_t axis) = nullptr;
  // A handle-valued record kept under a block of the current chart's settings (the block's id,
  // the record's sub-id): a new handle (least: nil), and storing one (least: 2003).
  Handle (*getChartSubRecordHandle)(int16_t id, int16_t sub) = nullptr;
  PWStatus (*putChartSubRecordHandle)(Handle data, int16_t id, int16_t sub) = nullptr;
  // The table properties of the current table chart (a TableAttrRequest): read with its common
  // row and column sizes, and stored back; the first status above 0 (least: 4004, nothing done).
  PWStatus (*readTableProperties)(void* request) = nullptr;
  PWStatus (*applyTableProperties)(const void* request) = nullptr;
  // 1 when the step of a chart type's script stands after its first data step (least: 0).
  int16_t (*isScriptStepAfterFirstData)(Handle script, int16_t chartType, int16_t part, int16_t step) = nullptr;
  // The 3D view dialog's preview: a unit box in the frame (top, left, bottom, right), seen from the
  // centre fractions and the ratio, azimuth and elevation; its eight corners A to H and the eye
  // (least: 4004, the points untouched).
  PWStatus (*projectViewPreview)(const int16_t frame[4], const double fractions[3], const int16_t view[3],
                                 int16_t points[18]) = nullptr;
};

// The answer of a read of the legend records 96 and 116 when the chart has none.
inline constexpr PWStatus kStatusNoLegendRecord = 4101;

// The chart information record as the canvas reads it.
inline constexpr int32_t kChartInfoSize = 568;
inline constexpr int32_t kChartInfoType = 0;    // i16
inline constexpr int32_t kChartInfoTitle = 56;  // 256 UTF-16 characters
inline constexpr int32_t kChartInfoSheetId = 12;   // i16
inline constexpr int32_t kChartInfoWord44 = 44;    // i16, the object index

// Record 1 and the axis records 1 to 6: axis a at 80 + 216 x a.
inline constexpr int32_t kChartAndAxisSize = 1592;

// The table stays the caller's; nil removes it.
void SetChartRequestServices(const ChartRequestServices* services);
const ChartRequestServices& GetChartRequestServices();
