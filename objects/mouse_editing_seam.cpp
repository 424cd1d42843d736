/*
 * Routes calls from page mouse editing to procedures that other modules install, so this code
 * needs no link to them. Each setter stores a pointer in a static that serves every port, and the
 * matching call forwards to it. While a pointer is null, the call does nothing or returns a fixed
 * answer that its caller can act on.
 */
#include "objects/mouse_editing_seam.h"

#include "core/pwmessages.h"
#include "objects/object_list.h"
#include "objects/track_data.h"

namespace {

SelectionScrapProcs gScrap;
PieDragProcs gPie;
WindowAtPointFinder gFinder = nullptr;
ChartReshaper gChartReshaper = nullptr;
PlaceholderPromptSetter gPromptSetter = nullptr;
ChartDataRegionSelector gRegionSelector = nullptr;
ChartObjectBoundsUpdater gBoundsUpdater = nullptr;

}  // namespace

void SetChartDataRegionSelector(ChartDataRegionSelector selector) { gRegionSelector = selector; }
bool ChartDataRegionSelectorInstalled() { return gRegionSelector != nullptr; }
void SelectChartDataRegion(GrafPtr port) {
  if (gRegionSelector && port) gRegionSelector(port);
}
void SetChartReshaper(ChartReshaper reshaper) { gChartReshaper = reshaper; }
// The fallback has to be non-zero: 0 would tell the caller that the click was consumed, and the
// plain reshape would not follow.
int16_t ReshapeChartObject(GrafPtr port, Handle list, int16_t index, LPoint click) {
  return gChartReshaper ? gChartReshaper(port, list, index, click) : int16_t(1);
}
void SetChartObjectBoundsUpdater(ChartObjectBoundsUpdater updater) { gBoundsUpdater = updater; }
bool ChartObjectBoundsUpdaterInstalled() { return gBoundsUpdater != nullptr; }
void UpdateMovedChartObjectBounds(GrafPtr port, Handle list, int16_t index) {
  if (gBoundsUpdater && list) gBoundsUpdater(port, list, index);
}

// The three procedures are swapped as one set, so a member left null in the new set switches that
// step off. Passing the returned set back in restores the earlier state.
PieDragProcs SetPieDragProcs(const PieDragProcs& procs) {
  const PieDragProcs before = gPie;
  gPie = procs;
  return before;
}
int16_t PreparePieDrag(GrafPtr port, Handle list, int16_t index, TrackData* td, void* request) {
  return gPie.prepare && td ? gPie.prepare(port, list, index, td, request) : int16_t(0);
}
void ApplyPieDrag(GrafPtr port, TrackData* td, void* request, void* result) {
  if (gPie.apply && td) gPie.apply(port, td, request, result);
}
void EndPieDrag(TrackData* td) {
  if (gPie.end && td) gPie.end(td);
}

SelectionScrapProcs SetSelectionScrapProcs(const SelectionScrapProcs& procs) {
  const SelectionScrapProcs before = gScrap;
  gScrap = procs;
  return before;
}
Handle BuildSelectionScrap(GrafPtr port, int16_t mode) { return gScrap.build ? gScrap.build(port, mode) : nullptr; }
int16_t PasteScrapAtPoint(GrafPtr port, Handle scrap, LPoint at) {
  return gScrap.paste && scrap ? gScrap.paste(port, scrap, at) : 0;
}
int16_t RegeneratePastedCharts(GrafPtr port) {
  return gScrap.regenerateCharts && port ? gScrap.regenerateCharts(port) : 0;
}
// A scrap is released by its owner's routine when one is installed, otherwise as a plain handle.
// The caller must not use the handle afterwards.
void DisposeSelectionScrap(Handle scrap) {
  if (!scrap) return;
  if (gScrap.dispose) gScrap.dispose(scrap);
  else pwml_DisposeHandle(scrap);
}

void SetWindowAtPointFinder(WindowAtPointFinder finder) { gFinder = finder; }
bool WindowAtPointFinderInstalled() { return gFinder != nullptr; }
GrafPtr FindWindowAtPoint(Point global) { return gFinder ? gFinder(global) : nullptr; }

// The rich text kind's procedure is the one its owner registers for kind 77.
bool IsRichTextObjectProc(ObjectProc proc) { return proc && KindOfProc(proc) == 77; }

void SetPlaceholderPromptSetter(PlaceholderPromptSetter setter) { gPromptSetter = setter; }
bool PlaceholderPromptSetterInstalled() { return gPromptSetter != nullptr; }
void ApplyPlaceholderPrompt(GrafPtr port, Handle list, int16_t index, const char16_t* prompt, bool bulleted) {
  if (gPromptSetter) gPromptSetter(port, list, index, prompt, bulleted);
}

// The chart pointers and the pie drag keep their values. With the scrap set emptied, building
// yields nil and pasting yields 0.
void ResetMouseEditingSeams() {
  gScrap = SelectionScrapProcs{};
  gFinder = nullptr;
  gPromptSetter = nullptr;
}
