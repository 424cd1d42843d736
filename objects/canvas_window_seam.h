#pragma once
// What the canvas window procedures and the page drawing ask of subsystems whose own code comes
// later: the selection (hilite, select in a rectangle), copying and pasting the selection, the
// current chart element, the trackers, the layout layers and window procedures and the rulers.
// Each is called by its name and does its least; a test or the later work installs the few that
// are procedures.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct TrackData;

// ---- selection ----
// A routine a test installs to watch the handle drawing: while set, HiliteSelectedObjects
// (objects/selection.h) calls it in place of drawing.
using SelectionHiliter = void (*)(GrafPtr port, Handle list);
void SetSelectionHiliter(SelectionHiliter hiliter);
SelectionHiliter GetSelectionHiliter();

// ---- copying and pasting the selection ----
// Putting the selection on the clipboard: PutSelectionOnClipboard, objects/object_paste.h.

// ---- the current chart element ----
void ClearCurrentElement(GrafPtr port);
// The chart object at index of the port's object list, or of list (a group's or a chart with
// multiples' sub-list), becomes the port's current chart.
void SetCurrentElement(GrafPtr port, int16_t index);
void SetCurrentElement(GrafPtr port, Handle list, int16_t index);
// The chart objects' own making of an element current, installed with them; while nil the
// element is not made current. Returns the routine replaced.
using CurrentElementSetter = void (*)(GrafPtr port, Handle list, int16_t index);
CurrentElementSetter SetCurrentElementSetter(CurrentElementSetter setter);

// ---- trackers ----
// The TrackData of the tracking loop running, nil when none.
TrackData* GetCurrentTrackData();
void SetCurrentTrackData(TrackData* data);
// A routine that draws over a fresh update in exclusive-or (pen mode 10, grey pattern).
using DrawingHook = void (*)(GrafPtr port);
void SetDrawingHook(DrawingHook hook);
DrawingHook GetDrawingHook();

// ---- the core's modal flag: non-zero while a modal operation runs ----
int16_t SetCoreModalFlag(int16_t on);  // the value before
int16_t GetCoreModalFlag();

// ---- layouts ----
// Draws a layout layer of the port (flag 1 the background layer, 0 the layout template layer);
// 0 when its drawing was stopped, else 1. The layouts install theirs; without one the layer's
// list linked from the selection record is drawn once, skipped as the document hides it.
using LayoutLayerDrawer = int16_t (*)(GrafPtr port, int16_t flag);
void SetLayoutLayerDrawer(LayoutLayerDrawer drawer);
bool LayoutLayerDrawerInstalled();  // false while the least form stands
int16_t DrawLayoutLayers(GrafPtr port, int16_t flag);
// The window procedures of layout windows (creation flag 0x200) and layout template windows
// (0x2000); the layouts install theirs, until then they pass everything on.
using LayoutWindowProcedure = int32_t (*)(int16_t message, GrafPtr port, void* data);
void SetLayoutWindowProcs(LayoutWindowProcedure layout, LayoutWindowProcedure layoutTemplate);
bool LayoutWindowProcsInstalled();  // false while the least form stands
int32_t LayoutWindowProc(int16_t message, GrafPtr port, void* data);
int32_t LayoutTemplateWindowProc(int16_t message, GrafPtr port, void* data);

// Back to the start of a run. The core's exit keeps the layer drawer and the layout window
// procedures: the program installs them once for the process, before any start of the core.
void ResetCanvasWindowSeams(bool keepInstalledProcedures = false);
