#pragma once
// What the mouse editing of a page asks of neighbours whose own code comes later: the chart
// engine's own reshaping and pie drags, moving the selection, the selection scrap and pasting it
// at a point, the library window's drop, the window under the pointer, and the text services of
// layout placeholders. Each is called by its name and does its least; the few that are procedures
// are installed by their owners (or a test). The clicks on chart elements are objects/chart_elements.h.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct TrackData;

// ---- charts ----
// Selects the data of the port's current chart in its data sheet, through the chart engine,
// which installs its selector at start-up (without it nothing is selected).
using ChartDataRegionSelector = void (*)(GrafPtr port);
void SetChartDataRegionSelector(ChartDataRegionSelector selector);
bool ChartDataRegionSelectorInstalled();
void SelectChartDataRegion(GrafPtr port);
// The reshape of a chart object by its own handles; 0 when the click was consumed, non-zero to go
// on with the plain reshape (messages 72 and 73), which is all there is until the chart objects
// install their own.
using ChartReshaper = int16_t (*)(GrafPtr port, Handle list, int16_t index, LPoint click);
void SetChartReshaper(ChartReshaper reshaper);
int16_t ReshapeChartObject(GrafPtr port, Handle list, int16_t index, LPoint click);
// After a chart object moved by the mouse: the bounds of the chart with multiples it is a cell of
// brought up to date, by the chart engine, which installs its updater at start-up (without it
// nothing changes).
using ChartObjectBoundsUpdater = void (*)(GrafPtr port, Handle list, int16_t index);
void SetChartObjectBoundsUpdater(ChartObjectBoundsUpdater updater);
bool ChartObjectBoundsUpdaterInstalled();
void UpdateMovedChartObjectBounds(GrafPtr port, Handle list, int16_t index);
// The pie-slice drag of the chart engine, which installs it at start-up: prepare keeps its pie
// state in the tracking record (kindData) with the step after every movement (afterStep), 0
// gives up; apply stores the slice's new position; end frees the state, moved or not. Without
// the procedures the drag gives up.
struct PieDragProcs {
  int16_t (*prepare)(GrafPtr port, Handle list, int16_t index, TrackData* td, void* request) = nullptr;
  void (*apply)(GrafPtr port, TrackData* td, void* request, void* result) = nullptr;
  void (*end)(TrackData* td) = nullptr;
};
PieDragProcs SetPieDragProcs(const PieDragProcs& procs);  // the ones replaced
int16_t PreparePieDrag(GrafPtr port, Handle list, int16_t index, TrackData* td, void* request);
void ApplyPieDrag(GrafPtr port, TrackData* td, void* request, void* result);
void EndPieDrag(TrackData* td);

// ---- the selection scrap, pasting and the library ----
struct SelectionScrapProcs {
  // The gathered selection of the port (mode 13 for a plain drawing window, else 12); nil none.
  Handle (*build)(GrafPtr port, int16_t mode) = nullptr;
  // Pastes the gathered objects into the port with their top-left at the point; 1 when pasted.
  int16_t (*paste)(GrafPtr port, Handle scrap, LPoint at) = nullptr;
  // Builds the charts that a paste left selected in the port (they come as empty charts);
  // the number built.
  int16_t (*regenerateCharts)(GrafPtr port) = nullptr;
  void (*dispose)(Handle scrap) = nullptr;
};
SelectionScrapProcs SetSelectionScrapProcs(const SelectionScrapProcs& procs);  // the ones replaced
Handle BuildSelectionScrap(GrafPtr port, int16_t mode);
int16_t PasteScrapAtPoint(GrafPtr port, Handle scrap, LPoint at);
void DisposeSelectionScrap(Handle scrap);
int16_t RegeneratePastedCharts(GrafPtr port);
// The library window's drop: whether the port is a library window's (its window procedure),
// whether the button is let go over it (0 when the pointer leaves it first), and the page's
// selection gathered and added to the library window's port as a new item, by the library, which
// installs its adder at start-up (without it nothing is added). They live in
// objects/mouse_editing.cpp.
bool IsLibraryWindowPort(GrafPtr port);
int16_t TrackLibraryDrop(GrafPtr library, int16_t count);
using SelectionToLibraryAdder = void (*)(GrafPtr page, GrafPtr library);
void SetSelectionToLibraryAdder(SelectionToLibraryAdder adder);
bool SelectionToLibraryAdderInstalled();
void AddSelectionToLibrary(GrafPtr page, GrafPtr library);

// ---- windows under the pointer ----
// The drawing port whose window is under the global point; nil for none. The platform layer
// installs its lookup.
using WindowAtPointFinder = GrafPtr (*)(Point global);
void SetWindowAtPointFinder(WindowAtPointFinder finder);
bool WindowAtPointFinderInstalled();  // false while the least form stands
GrafPtr FindWindowAtPoint(Point global);

// ---- kinds ----
bool IsRichTextObjectProc(ObjectProc proc);

// ---- layout placeholders ----
// Gives the object's stored text the prompt (with the bulleted paragraph preset when asked),
// flattened into a new data handle. The text layer installs it.
using PlaceholderPromptSetter = void (*)(GrafPtr port, Handle list, int16_t index, const char16_t* prompt,
                                         bool bulleted);
void SetPlaceholderPromptSetter(PlaceholderPromptSetter setter);
bool PlaceholderPromptSetterInstalled();  // false while the least form stands
void ApplyPlaceholderPrompt(GrafPtr port, Handle list, int16_t index, const char16_t* prompt, bool bulleted);

// The test procedures go; the pie drag, installed at start-up, stays.
void ResetMouseEditingSeams();
