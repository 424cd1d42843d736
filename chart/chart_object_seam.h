#pragma once
// What the chart objects ask of the object engine, chart generation, the regeneration driver,
// the table charts, the libraries and the output whose own code comes later. Each is called by
// its name and does its least (said at each); the regeneration, the line tracker and the output
// calls can be replaced by a test or, for the output, by the output layer at start-up.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/chart_elements.h"
#include "objects/object_moves.h"
#include "objects/object_paste.h"
#include "toolbox/pwml.h"

struct AttributeChangeBlock;

// ---- placing (moving, growing the page grid and staggering pastes: objects/object_moves.h and
// objects/object_paste.h) ----
// Places a new chart's objects after a paste or a library drop: at the pending frame of a chart
// being placed by a click, else 72 points into the page, staggered. Returns 1.
int16_t PositionPastedSelection(GrafPtr port, Handle list);

// ---- chart elements (ApplyFormatToChartElements: objects/chart_elements.h) ----
// Least: nothing, answer 1.
int16_t ApplyToAllChartElements(GrafPtr port, AttributeChangeBlock* block);
// The hilite of the selected elements of a chart's sub-list drawn, and taken away together with
// their selection, and the selection of the current element made again after a rebuild.
void HiliteSelectedChartElements(GrafPtr port, Handle subList);
void UnhiliteSelectedChartElements(GrafPtr port, Handle subList);
void RefreshCurrentElementSelection(GrafPtr port);

// ---- table charts (the table editor: chart/types/table_selection.h) ----
bool IsTableChartType(int16_t chartType);
void SetTableCellFlag(bool on);

// ---- regeneration (RegenerateChart, RegenerateChartNow: chart/chart_regeneration.h) ----
// The one-entry cache of a chart's settings (its entry with a copy of its store).
bool CacheChartSettingsCopy(int16_t chartId);
bool RestoreChartSettingsCopy(int16_t chartId);
int16_t ClearChartSettingsCopy();
// A new chart id of the current canvas's (else the current) document, with its entry added.
bool NewChartId(int16_t* outId);
// The process-wide word of the element being regenerated.
void ClearElementBeingRegenerated();

// ---- trackers ----
// Drags a line from anchor; 1 with the end point in *end, 0 when cancelled. Least: cancelled.
int16_t TrackLineFromPoint(GrafPtr port, LPoint anchor, LPoint* end);
using LineTracker = int16_t (*)(GrafPtr port, LPoint anchor, LPoint* end);
void SetLineTracker(LineTracker tracker);
bool LineTrackerInstalled();  // false while the least form stands
// Forgets the port's pending undo record after disposing it. Least: nothing.
void DisposePendingUndo(GrafPtr port);

// ---- libraries: the fonts of a chart's pictures (least: none) ----
void AddChartPictureFonts(GrafPtr port, int16_t allFonts);

// ---- output (least: nothing emitted; SendOutputToObjectsInRect sends to every shown object) ----
struct ChartOutputOps {
  void (*psEmitComment)(const char* text);
  void (*pdfEmitComment)(uint32_t outputContext, const char* text);
};
void SetChartOutputOps(const ChartOutputOps* ops);
bool ChartOutputOpsInstalled();  // false while the least form stands
void PSEmitComment(const char* text);
void PdfEmitComment(uint32_t outputContext, const char* text);
int16_t SendOutputToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t message, int32_t w1,
                                  int32_t w2);

void ResetChartObjectSeam();
