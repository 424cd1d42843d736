#pragma once
// Regeneration of chart objects: which charts are rebuilt and in which order, the refresh of a
// chart's data from its sheet, the rebuild and swap of its sub-list (keeping the frame, the
// selection and the edited element; a failure keeps the old sub-list and the cached settings),
// the linked charts, relinking a chart to the sheet selection and showing a chart's data in its
// sheet. Also the chart objects of a document collected into one list, and the immediate
// regeneration entry points of the canvas and the dialogs.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ChartObjectInfo;
struct ObjectRecord;

// One chart object of a document, in the list CollectChartObjects makes.
#pragma pack(push, 1)
struct ChartReference {
  int16_t pageId;  // 0
  int16_t chartId; // 2: positive
  uint32_t port;   // 4: slot
  int32_t index;   // 8
  uint32_t list;   // 12: slot; the page's list, or a group's or a chart's sub-list
  int32_t flags;   // 16: bit 0 skip
};
#pragma pack(pop)
static_assert(sizeof(ChartReference) == 20 && offsetof(ChartReference, port) == 4 &&
              offsetof(ChartReference, index) == 8 && offsetof(ChartReference, list) == 12 &&
              offsetof(ChartReference, flags) == 16);
inline constexpr int32_t kChartRefSkip = 0x1;
inline constexpr int16_t kReportChartRegeneration = 11;

struct RegenerationState {
  int16_t queuedChart = 0;
  int16_t relinkChart = -1;
  int16_t copyChart = 0;
  Handle rebuiltList = nullptr;
  Handle oldList = nullptr;
  int16_t pendingResize = -1;  // the pending element: an object resized after the next rebuild
  LRect pendingResizeRect{};
  int32_t savedWindow = 0;
  int16_t selectMode = 0;
  bool ownDrawing = false;  // the chart being rebuilt draws with its type's own operation
  int16_t lastChartId = -1;  // the chart most recently built or regenerated
  // The status the last immediate regeneration reported: 0 when it built the chart or did not
  // try (Shift held, no port, memory low).
  PWStatus lastNowStatus = 0;
  // The engine's part override flag 0x20: a 3D chart's dragged part is kept as a 2D one's.
  bool partOverride = false;
};
RegenerationState& Regeneration();
void ResetRegeneration();
// The end of an element dialog: no element stays pending.
void ClearPendingElement();

// ---- collecting ----
// The charts of the port's document (every page when port is nil, else the port's pages); nil
// without pages or memory. The caller disposes the handle.
Handle CollectChartObjects(GrafPtr port);
PWStatus CollectChartObjectsInList(GrafPtr port, int16_t pageId, Handle list, struct FillHandleControl* control);

// ---- charts whose data changed ----
// Flushes the changed data ranges and collects the document's chart objects; an entry whose chart's
// data changed has its skip bit cleared. Nil without charts or memory; the caller disposes it.
Handle ListChartsToRegenerate();
// Flags for regeneration (object flag 0x4000000) the chart objects whose data changed: every
// chart for id 0, else that chart only.
void FlagChangedChartObjects(int16_t chartId);
// With automatic chart updates on, flags the changed charts and regenerates every flagged chart
// object of the port's document, each with the port showing its page; 0. 1 without a port or
// with the updates off, flagging nothing.
int16_t RegenerateChangedCharts(GrafPtr port, int16_t chartId);
// Regenerates a flagged chart object and clears its flag; other objects are left alone. 0.
int16_t RegenerateFlaggedChart(GrafPtr port, ObjectRecord* object);
inline constexpr uint32_t kPrefsAutoChartUpdates = 0x20000;

// ---- the driver ----
bool RegenerateAllCharts(bool regenerate, bool refreshTitles);
bool RegenerateChart(GrafPtr port, int16_t chartId, int16_t refreshTitles);
bool RegenerateOneChart(GrafPtr port, int16_t chartId, int16_t refreshTitles);
// Rebuilds one chart of the port's document from its settings and data and draws it: 0 when the
// document has no chart list, or when the rebuild failed (reported); 1 when rebuilt. The chart
// current before is current again afterwards. The two values are not read.
int16_t RebuildChartInPort(GrafPtr port, int16_t chartId, int32_t a, int32_t b);
PWStatus RegenerateChartObject(ChartObjectInfo* info);
PWStatus RefreshChartData(int16_t chartId);
bool RelinkChartData(GrafPtr port, int16_t chartId, bool wholeSheet, bool refreshTitles);
void PropagateToLinkedCharts(int16_t linkedId, int16_t chartId);
void RefreshDataTitles(const ChartObjectInfo* info);
int16_t SelectChartDataInSheet(int16_t chartId, GrafPtr port, bool relink, bool showSheet, bool relinkNow);
int16_t SelectChartDataRegion(int16_t chartId, GrafPtr port, Handle cellRects);
void MoveChartElementsBy(GrafPtr port, Handle list, int16_t index, int32_t newTop, int32_t newLeft, int32_t oldTop,
                         int32_t oldLeft);
// The chart reference of a chart object info on the port, as CollectChartObjects makes one (chart
// id made positive, skip bit set); an info whose object index is unknown (negative) finds its
// object again first. False, out cleared, without a port or info, or when the object is gone.
bool MakeChartElementRef(GrafPtr port, ChartReference* out, ChartObjectInfo* info);

// ---- immediate entry points ----
// False, doing nothing, with Shift held when so asked, without a port or under low memory; else
// the changed data flag their charts and the chart is regenerated with its data titles.
bool RegenerateChartNow(GrafPtr port, int16_t chartId, bool refuseWithShift);
bool RegenerateSelectedChart(GrafPtr port);
// -1 without a port or selection record.
int16_t GetPortCurrentChartId(GrafPtr port);

// A test may put a recorder in the place of RegenerateChart; nil puts the driver back.
using ChartRegenerator = bool (*)(GrafPtr port, int16_t chartId, int16_t refresh);
void SetChartRegenerator(ChartRegenerator regenerator);

// Puts the driver in the document record's table (RegenerateDocCharts and the selected chart).
void InstallChartRegeneration();
