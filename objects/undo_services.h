#pragma once
// What the undo records of object edits ask of the layers above the object engine: the chart
// engine and regeneration (a chart's frame, settings store and data, regenerating it) and the
// styled texts of text objects (flattening and restoring them), and of the grouping commands.
// The chart layer, the text layer and the grouping commands install their steps at start-up;
// without them each step does its least: no frame, no copy, nothing regenerated, text objects
// keep a copy of their data handle.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectUndoServices {
  // The frame of the chart; false when there is none.
  bool (*getChartFrame)(GrafPtr port, int16_t chartId, LRect* out) = nullptr;
  void (*setChartFrame)(GrafPtr port, int16_t chartId, const LRect* frame) = nullptr;
  void (*refreshChartLayout)(GrafPtr port) = nullptr;
  // A copy of the chart's settings store; nil when it has none.
  Handle (*copyChartSettings)(GrafPtr port, int16_t chartId) = nullptr;
  // Puts the store in the chart's place (marking the chart dirty) and answers the one it held.
  Handle (*exchangeChartSettings)(GrafPtr port, int16_t chartId, Handle store) = nullptr;
  // The same without the mark: the chart's parts are put back with the store, and a mark would
  // have its next build make every part again.
  Handle (*exchangeChartSettingsUnmarked)(GrafPtr port, int16_t chartId, Handle store) = nullptr;
  // The canvas's chart data handle: a copy, and an exchange answering the one it held.
  Handle (*copyChartData)(GrafPtr port) = nullptr;
  Handle (*exchangeChartData)(GrafPtr port, Handle data) = nullptr;
  // Non-zero when the chart was regenerated.
  int16_t (*regenerateChartNow)(GrafPtr port, int16_t chartId) = nullptr;
  int16_t (*regenerateChart)(GrafPtr port, int16_t index) = nullptr;
  // The flattened form of a styled text record, a record made from it, and freeing a record.
  Handle (*flattenText)(Handle record) = nullptr;
  Handle (*unflattenText)(GrafPtr port, Handle flattened) = nullptr;
  void (*disposeText)(Handle record) = nullptr;
  // Grouping the selection into one group object and ungrouping the selected groups.
  void (*groupSelection)(GrafPtr port) = nullptr;
  void (*ungroupSelection)(GrafPtr port) = nullptr;
  // What a chart object's deletion disposes of its chart (its entry, stores and information,
  // and those of the cells of a chart with multiples), kept aside as a handle of copies; nil
  // when the object has no chart. The restore puts copies back under the same ids and answers
  // false, changing nothing, when one of them is in use again.
  Handle (*keepChart)(GrafPtr port, Handle list, int16_t index) = nullptr;
  bool (*restoreChart)(GrafPtr port, Handle kept) = nullptr;
  void (*disposeKeptChart)(Handle kept) = nullptr;
};

// Returns the steps replaced.
ObjectUndoServices SetObjectUndoServices(const ObjectUndoServices& services);
ObjectUndoServices GetObjectUndoServices();

// The installed steps, or their least.
bool GetInstalledChartFrame(GrafPtr port, int16_t chartId, LRect* out);  // false
void SetInstalledChartFrame(GrafPtr port, int16_t chartId, const LRect* frame);
void RefreshChartLayout(GrafPtr port);
Handle CopyChartSettingsStore(GrafPtr port, int16_t chartId);                 // nil
Handle ExchangeChartSettingsStore(GrafPtr port, int16_t chartId, Handle store);  // the store back
Handle ExchangeChartSettingsStoreUnmarked(GrafPtr port, int16_t chartId, Handle store);  // as above
Handle CopyCanvasChartData(GrafPtr port);                                      // nil
Handle ExchangeCanvasChartData(GrafPtr port, Handle data);                     // the data back
int16_t RegenerateChartNowForUndo(GrafPtr port, int16_t chartId);                     // 0
int16_t RegenerateChartForUndo(GrafPtr port, int16_t index);                          // 0
Handle FlattenObjectText(Handle record);                                       // nil
Handle UnflattenObjectText(GrafPtr port, Handle flattened);                    // nil
void DisposeObjectText(Handle record);                                         // the handle alone
void GroupSelectedObjects(GrafPtr port);
void UngroupSelectedObjects(GrafPtr port);
Handle KeepChartOfObject(GrafPtr port, Handle list, int16_t index);  // nil
bool RestoreKeptChart(GrafPtr port, Handle kept);                      // true without a chart kept
void DisposeKeptChart(Handle kept);
