#pragma once
// Drawing an object list: the page content of a canvas port (layout layers, page guides, the
// objects back to front, the current element's overlay, the selection handles), the loop with its
// visibility rules and its interruption by the user, the effect copies the kinds draw their
// shadows and inline lines through, the coordinate helpers they draw with, invalidation and
// refresh, and the deletion of objects and the disposal of whole lists.
#include <cstdint>
#include <cstring>

#include "core/page_point_rect.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

// ---- process-wide state of the drawing loop ----
// Called after every object drawn; a non-zero answer stops the drawing. Nil: none.
using AfterObjectDrawCallback = int16_t (*)();
void SetAfterObjectDrawCallback(AfterObjectDrawCallback callback);
bool AfterObjectDrawCallbackInstalled();  // false while the least form stands
AfterObjectDrawCallback GetAfterObjectDrawCallback();
// While set (the start), the first page drawing can be cut short by the user; both return the
// value before.
int16_t SetDrawInterruptible(int16_t on);
int16_t GetDrawInterruptible();
int16_t SetFirstDrawFlag(int16_t on);
int16_t GetFirstDrawFlag();
// The list DrawObjectList is walking; nil outside it.
Handle GetListBeingDrawn();
// Back to the start of a run.
void ResetObjectDrawingState();

// ---- drawing ----
// 1 drawn to the end, 0 stopped or nothing to draw.
int16_t DrawCanvasContent(GrafPtr port);
// The window's grid, as its ruler settings show it, over the page at the page's scale.
void DrawWindowGrid(GrafPtr port);
// 1 when the loop ran to the end or was cut short by a waiting event; 0 when an object's draw
// answered 0, the callback asked to stop or the user aborted.
int16_t DrawObjectList(GrafPtr port, Handle list);
// 0 without a DocRecord, else 1.
int16_t DrawPageGuides(GrafPtr port);

// ---- effect copies: the kind's routine draws a changed copy of the record ----
// With recordFlag non-zero the data is the ObjectRecord; with 0 it is an ElementData whose record
// is the copy for the length of the call.
using EffectDrawRoutine = void (*)(GrafPtr port, void* data);
void DrawShadowCopy(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag);
void DrawPenShadowCopy(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag);
void DrawInlineEffect(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag);
void DrawObjectShadow(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag);

// ---- the output's copy of a record ----
// Runs body(record) with the element's record replaced by a copy for the length of the call:
// what the output does may allocate and move the list. 0 without a record.
template <class Body>
int16_t OnRecordCopy(ElementData* e, Body body) {
  ObjectRecord* source = !e ? nullptr : e->record ? e->record : e->list ? ObjectRecordAt(e->list, e->index) : nullptr;
  if (!source) return 0;
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  ObjectRecord* const kept = e->record;
  e->record = &self;
  const int16_t result = body(&self);
  e->record = kept;
  return result;
}

// ---- painting through a page device ----
namespace pwkinds {
class PageDevice;
}
// A kind's painting of a record on a device; false when the device asked for nothing to be
// painted (the record's paint state paints nothing).
using DevicePaint = bool (*)(pwkinds::PageDevice& device, GrafPtr port, const ObjectRecord* record);
// Messages 45 (the record; the screen device over the current GDI+ graphics), 59 and 127 (an
// element; the installed output devices, on a copy of the record since writing may move the
// list) with the shadow copy painted first and the inline effect after, as the kinds' own
// handlers did. 45 and 59 answer 1; 127 answers 1, 0 when nothing was painted, or the
// painter's status (which the write channel also has).
// How a kind's PostScript differs from the other formats' around its painting.
struct DeviceForm {
  // Written even with neither fill nor frame, and its inline effect even when nothing was painted.
  bool postScriptAlways = false;
  // PostScript: a hidden object writes nothing, not even its shadow.
  bool postScriptSkipsHidden = false;
  // PDF: a fill mode holding only its carried high bit counts as no fill.
  bool pdfFillModeLowBits = false;
  // The shadow is the pen's (DrawPenShadowCopy): a rule's, which has no fill to shadow.
  bool penShadow = false;
  // The same in PostScript only; PDF shadows the whole shape.
  bool postScriptPenShadow = false;
  // PostScript: no inline effect after the painting.
  bool postScriptWithoutInline = false;
  // PDF: written even with neither fill nor frame, its answer 1 even when nothing was painted.
  bool pdfAlways = false;
  // PDF: opened even with neither fill nor frame (its comment and paint state written), though
  // answered 0 with no inline effect when nothing was painted.
  bool pdfOpensUnpainted = false;
  // Neither the shadow copy nor the inline effect: a kind whose record's effects mean nothing.
  bool withoutEffects = false;
  // The record's attributes are a text style: its text shadow (DrawObjectShadow) painted first by
  // the kind's own painting, and no other effect.
  bool textShadow = false;
  // The screen: a failed step's status is the answer, not 1.
  bool screenAnswersStatus = false;
  // The screen: after a failed step no inline effect.
  bool screenFailureEndsInline = false;
};
int16_t PaintThroughDevice(int16_t message, GrafPtr port, void* data, DevicePaint paint, DeviceForm form = {});
// Message 131 of a kind painted through the device: its dragged outline alone, in exclusive-or
// on the window's device context; 0 without one.
int16_t OutlineThroughDevice(GrafPtr port, const ObjectRecord* record, DevicePaint paint);

// ---- shadowed bounds ----
// Offsets in points.
void AddShadowOffset(LRect* r, int32_t dh, int32_t dv);
LRect* GetShadowedBounds(LRect* out, const ObjectRecord* record, const LRect* r);
void InsetByHalfLineWidth(LRect* r, int32_t lineWidth);

// ---- coordinates of the port being drawn ----
void GetObjectLocalRect(const ObjectRecord* record, Point out[2]);
void GetObjectRectF(const ObjectRecord* record, pwgdiplus::RectF* out);
void GetLRectRectF(const LRect* r, pwgdiplus::RectF* out);

// ---- invalidation and refresh ----
void InvalObject(GrafPtr port, int16_t index);
void RefreshWindowNow(GrafPtr port);

// ---- deleting and disposing ----
// The number of objects whose delete answered non-zero.
int16_t DeleteObjects(GrafPtr port, Handle list, int16_t selectedOnly, int16_t keepFlags);
void DeleteObjectAt(GrafPtr port, Handle list, int16_t index, int16_t word);
// Disposes the list with every object and what it holds; unless keepClip the port (when given)
// is clipped to nothing meanwhile and left with its clip wide open. Always 1.
int16_t DisposeObjectList(GrafPtr port, Handle list, int16_t keepClip);
// block: any block whose second 32-bit word is a list slot.
int16_t DisposeTrackList(const void* block);
// Adds the bytes the list holds, its sub-lists and data included.
void GetObjectListMemorySize(GrafPtr port, Handle list, int32_t* total);
