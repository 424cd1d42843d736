#pragma once
// Chart objects on a canvas: their kinds and procedures, the chart's own object list (with its
// dense keyed store and point-list pool), the searches over a canvas's chart objects and a chart's
// element objects, the moving of one floating box, the unlinking of linked charts and the steps
// the canvas runs over its objects.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_list.h"
#include "toolbox/pwml.h"

// Gives a record its chart kind and procedure by the chart's flags; variant 91 makes the empty
// placeholder and changes nothing else.
void SetChartObjectKind(ObjectRecord* record, uint32_t chartFlags, int16_t variant);

// Gives the chart placeholders of the object layer the chart kinds' procedure and the
// unlinking of linked charts.
void InstallEmptyChartServices();

// A new chart object list in *listOut: 0, or -1 (nothing left behind, the pending regenerations
// forgotten) on failure.
int16_t NewChartObjectList(Handle* listOut, int16_t chartId);

// Where a chart object was found: 20 bytes, stored by callers as they stand.
#pragma pack(push, 1)
struct ChartObjectLocation {
  int16_t word;      // 0: the caller's
  int16_t chartId;   // 2
  uint32_t port;     // 4: slot
  int16_t index;     // 8
  int16_t pad10;     // 10
  uint32_t list;     // 12: slot, 0 when not found
  int16_t found;     // 16
  int16_t pad18;     // 18
};
#pragma pack(pop)
static_assert(sizeof(ChartObjectLocation) == 20);

bool FindChartObjectById(GrafPtr port, int16_t chartId, ChartObjectLocation* out);
bool FindChartObjectInList(GrafPtr port, int16_t word, Handle list, int16_t chartId, ChartObjectLocation* out);

// Set while the canvas moves objects between lists: the links of chart objects stay then.
void SetChartUnlinkSuppressed(bool on);
bool ChartUnlinkSuppressed();
void UnlinkChartObjects(GrafPtr port, Handle list, int16_t chartId);

// The corners of the first element -2 of a schedule chart's list; 1 (outputs untouched when none).
int16_t FindScheduleFrameLine(GrafPtr port, Handle chartObjects, LPoint* end, LPoint* start);
// Index of the element (-146, 1, 1), else -1.
int16_t FindMultiplePieFrameObject(GrafPtr port, Handle chartObjects);
// Index of the size key's object by the current chart's size key mode, -1 when hidden or absent.
int16_t FindSizeKeyObject(GrafPtr port, Handle chartObjects);

// Box codes of MoveBoxObjects.
inline constexpr int16_t kBoxLegend = 41;
inline constexpr int16_t kBoxOverlayLegend = 118;
inline constexpr int16_t kBoxSizeKey = 237;
inline constexpr int16_t kBoxSizeKeyAlt = 238;
inline constexpr int16_t kBoxPriceKey = 286;
inline constexpr int16_t kBoxPriceKeyAlt = 287;
// Moves every object of the box by (dv, dh); the current chart's type tells density charts apart.
void MoveBoxObjects(GrafPtr port, Handle list, int32_t dv, int32_t dh, int16_t firstSeries, int16_t lastSeries,
                    int16_t boxCode);

// Regenerates the selected chart, then its linked chart when it is a linked table chart; whether
// the first regeneration succeeded.
bool RegenerateSelectedChartAndLinked(GrafPtr port);

// ---- steps the canvas runs over its objects (ForEachObject / FindObjectWith) ----
inline constexpr uint16_t kKindLayoutGraph = 124;
inline constexpr uint32_t kObjElementStop = 0x10000;
// A flagged chart (or layout graph) is regenerated; always 0 (go on).
int16_t RegenerateFlaggedChartStep(GrafPtr port, ObjectLoopData* loop);
// A chart with a pending element tells its hook (which does nothing here); always 0.
int16_t PendingElementHookStep(GrafPtr port, ObjectLoopData* loop);
int16_t ElementStopFlagTest(GrafPtr port, ObjectLoopData* loop);
int16_t PendingFlagTest(GrafPtr port, ObjectLoopData* loop);

void ResetChartObjectKinds();
