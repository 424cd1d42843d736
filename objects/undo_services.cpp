/*
 * Passes the undo code's requests to whatever functions the higher layers have installed. All
 * steps sit in one process-wide table, and each wrapper tests its own pointer at the time of the
 * call, so a partly filled table works and a later installation takes effect at once. Where a step
 * is missing, the wrapper answers a neutral value or does a simpler version of the work itself.
 */
#include "objects/undo_services.h"

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"

namespace {
ObjectUndoServices gServices;
}

// The whole table is replaced, so members left null remove steps installed earlier. A layer adding
// its own steps should start from GetObjectUndoServices, change its members and set the result.
ObjectUndoServices SetObjectUndoServices(const ObjectUndoServices& services) {
  const ObjectUndoServices before = gServices;
  gServices = services;
  return before;
}

ObjectUndoServices GetObjectUndoServices() { return gServices; }

// Without a step the rectangle is left untouched, so it may be used only after a true answer.
bool GetInstalledChartFrame(GrafPtr port, int16_t chartId, LRect* out) {
  return gServices.getChartFrame && out ? gServices.getChartFrame(port, chartId, out) : false;
}

void SetInstalledChartFrame(GrafPtr port, int16_t chartId, const LRect* frame) {
  if (gServices.setChartFrame && frame) gServices.setChartFrame(port, chartId, frame);
}

void RefreshChartLayout(GrafPtr port) {
  if (gServices.refreshChartLayout) gServices.refreshChartLayout(port);
}

Handle CopyChartSettingsStore(GrafPtr port, int16_t chartId) {
  return gServices.copyChartSettings ? gServices.copyChartSettings(port, chartId) : nullptr;
}

// The caller gives one handle and gets one back in either case. Without a step it is the same
// handle, so the caller still holds what it passed in.
Handle ExchangeChartSettingsStore(GrafPtr port, int16_t chartId, Handle store) {
  return gServices.exchangeChartSettings ? gServices.exchangeChartSettings(port, chartId, store) : store;
}

// Falls back in two stages: to the marking exchange when only this step is missing, and from there
// to handing the store back.
Handle ExchangeChartSettingsStoreUnmarked(GrafPtr port, int16_t chartId, Handle store) {
  return gServices.exchangeChartSettingsUnmarked ? gServices.exchangeChartSettingsUnmarked(port, chartId, store)
                                                 : ExchangeChartSettingsStore(port, chartId, store);
}

Handle CopyCanvasChartData(GrafPtr port) {
  return gServices.copyChartData ? gServices.copyChartData(port) : nullptr;
}

Handle ExchangeCanvasChartData(GrafPtr port, Handle data) {
  return gServices.exchangeChartData ? gServices.exchangeChartData(port, data) : data;
}

int16_t RegenerateChartNowForUndo(GrafPtr port, int16_t chartId) {
  return gServices.regenerateChartNow ? gServices.regenerateChartNow(port, chartId) : 0;
}

int16_t RegenerateChartForUndo(GrafPtr port, int16_t index) {
  return gServices.regenerateChart ? gServices.regenerateChart(port, index) : 0;
}

Handle FlattenObjectText(Handle record) {
  return gServices.flattenText && record ? gServices.flattenText(record) : nullptr;
}

Handle UnflattenObjectText(GrafPtr port, Handle flattened) {
  return gServices.unflattenText && flattened ? gServices.unflattenText(port, flattened) : nullptr;
}

// The fallback frees the record's handle and nothing that the record may refer to.
void DisposeObjectText(Handle record) {
  if (!record) return;
  if (gServices.disposeText) gServices.disposeText(record);
  else DisposeHandleChecked(record);
}

// Without an installed command the group object's own procedure does the work, through its create
// message.
void GroupSelectedObjects(GrafPtr port) {
  if (gServices.groupSelection) gServices.groupSelection(port);
  else GroupObjectProc(kObjMsgCreate, port, nullptr);
}

void UngroupSelectedObjects(GrafPtr port) {
  if (gServices.ungroupSelection) gServices.ungroupSelection(port);
  else UngroupSelection(port);
}

Handle KeepChartOfObject(GrafPtr port, Handle list, int16_t index) {
  return gServices.keepChart ? gServices.keepChart(port, list, index) : nullptr;
}

// Nil means that no chart was kept, so there is nothing to restore and that counts as success. A
// kept chart with no step to restore it is a failure.
bool RestoreKeptChart(GrafPtr port, Handle kept) {
  if (!kept) return true;
  return gServices.restoreChart ? gServices.restoreChart(port, kept) : false;
}

void DisposeKeptChart(Handle kept) {
  if (!kept) return;
  if (gServices.disposeKeptChart) gServices.disposeKeptChart(kept);
  else DisposeHandleChecked(kept);
}
