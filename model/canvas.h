#pragma once
// The canvases' process-wide state that the object engine keeps: the remembered format, the
// pictograph applier, the read flags, the next window's kind and the last click. The canvas
// itself and the current canvases are the core's (core/canvas_base.h).
#include <cstdint>

#include "core/canvas_base.h"
#include "toolbox/pwml.h"

// Set once a format has been picked up for applying to other objects.
bool IsObjectFormatRemembered();
// The remembered format's pictures: 0 the object's own fill, 1 its chart's; nil when none.
Handle GetRememberedFormatPicture(int16_t which);
// No format remembered, no pictures (the core starts again).
void ForgetRememberedFormat();

// The pictograph renderer's Apply, installed with it: the 32 attribute bytes and flags onto the
// port's selected objects or its current chart element. Returns the one it replaces.
using PictographApplier = void (*)(GrafPtr port, Handle target, const uint8_t* record, int16_t flags,
                                   bool chartElement);
PictographApplier SetPictographApplier(PictographApplier applier);


// Set by the document readers while a document is read; FinishDocumentRead clears them.
int32_t SetDocReadFlag(int32_t flag);  // the old flag
int32_t GetDocReadFlag();
int32_t SetCanvasReadFlag(int32_t flag);
int32_t GetCanvasReadFlag();
// The kind of the next page window (0 standard, 1 background, 2 layout template): set by the
// window's creator, taken and cleared by the WindowRecord set-up. Both return the value before.
int16_t SetNextWindowKind(int16_t kind);
int16_t TakeNextWindowKind();
// The old-document reader asks FinishDocumentRead to regenerate every chart.
void SetRegenerateAfterReadRequest(bool request);
bool GetRegenerateAfterReadRequest();

// The window point of the last click a canvas handled (press or double click).
Point CanvasLastClickPoint();

// The main window calls this when the system's printer settings change.
void OnPrinterSettingsChanged();

// The canvases' process-wide state back to its start, with the core.
void ResetCanvasState();
