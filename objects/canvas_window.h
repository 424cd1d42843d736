#pragma once
// The window procedures of canvas windows (chart pages, slide backgrounds, layout templates) and
// the operations that make them. The chain: the layout procedures in front, CanvasWindowProc,
// ScrollWindowProc, then the core's WindowMessage. Message 0 builds a page's records on a
// temporary port that is freed at its end; OpenPageWindow makes the records of a page that waits
// for them; the port that shows a page takes its lists (SetPortWindow).
#include <cstdint>

#include "core/window_records.h"
#include "model/doc_record.h"
#include "toolbox/pwml.h"

inline constexpr uint32_t kCreateLayoutWindow = 0x200;
inline constexpr uint32_t kCreateLayoutTemplateWindow = 0x2000;
inline constexpr int16_t kScrollBarMaximum = 19998;
inline constexpr uint32_t kBackgroundFrameFlag = 0x1000000;

int32_t CanvasWindowProc(int16_t message, GrafPtr port, void* data);
int32_t ScrollWindowProc(int16_t message, GrafPtr port, void* data);
// Messages 71 and 101 of the page strip of the front layout window.
int32_t PageStripProc(int16_t message, GrafPtr port, void* data);

// The page strip of the front layout window, kept by the layout window code: its port, the page
// it shows, its rectangle in the port and whether its window is visible.
struct PageStrip {
  GrafPtr port = nullptr;
  int16_t currentPage = -1;
  Rect rect{};
  LPoint origin{};
  bool visible = false;
};
PageStrip& GetPageStrip();

// Fills the drawing, background and layout template slots of the core's standard procedures.
void InstallCanvasWindowProcs();

// kind 1 slide background, 2 layout template, other a page; message 0's result.
int16_t NewCanvasWindow(int16_t kind);
// Makes the records of an existing page flagged 0x20 and clears the flag (the entry is read
// again); 1 on success, 0 when no record could be made.
int16_t OpenPageWindow(PageEntry* entry);
// Frees a port made with message 0 (its picture handle and the port); the record stays.
void FreeTemporaryPort(GrafPtr port);
// A new empty object list and selection record for the port, pointed at its page (a new page for
// a negative id); 0, or the memory status.
int16_t NewWindowObjectList(GrafPtr port, int16_t windowKind, int16_t id);
void AddBackgroundFrameObject(GrafPtr port);
// 1 + the index of the first selected object when it is a frame (layout graphic placeholder, or
// a rectangle flagged 0x20000); 0 otherwise or without a selection.
int16_t FindSelectedFrameObject(GrafPtr port);
// The page counts of the preference value: across (passed first) and down.
void PageCountsFromPreference(uint32_t value, int16_t* across, int16_t* down);

// The port being updated by message 2, nil outside it.
GrafPtr GetUpdatingPort();
// Back to the start of a run (with the seams of the procedures, as ResetCanvasWindowSeams).
void ResetCanvasWindowState(bool keepInstalledProcedures = false);
