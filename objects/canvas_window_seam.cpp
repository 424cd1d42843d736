/*
 * Holds the process-wide hooks through which canvas windows and page drawing reach the selection,
 * tracking, chart and layout code. A setter stores a bare function pointer, and the function that
 * calls it does something smaller while it is nil: setting the current element does nothing, a
 * layout layer is drawn from the list linked to the selection record, and a layout window message
 * goes on to CanvasWindowProc. ClearCurrentElement needs no hook and works on the port's selection
 * record itself. The reset at the end leaves the current element setter installed.
 */
#include "objects/canvas_window_seam.h"

#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "objects/canvas_window.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/private_scrap.h"
#include "core/pwmessages.h"
#include "platform/bytes.h"

namespace {
SelectionHiliter gSelectionHiliter = nullptr;
TrackData* gCurrentTrackData = nullptr;
DrawingHook gDrawingHook = nullptr;
int16_t gCoreModalFlag = 0;
LayoutLayerDrawer gLayoutLayerDrawer = nullptr;
LayoutWindowProcedure gLayoutProc = nullptr;
LayoutWindowProcedure gLayoutTemplateProc = nullptr;

constexpr uint32_t kDocHidesBackground = 0x4;
constexpr uint32_t kDocHidesPlaceholders = 0x20;
}  // namespace

void SetSelectionHiliter(SelectionHiliter hiliter) { gSelectionHiliter = hiliter; }
SelectionHiliter GetSelectionHiliter() { return gSelectionHiliter; }

// Ends the port's current chart and element. Without a selection record of full size nothing is
// touched; otherwise the port is made current for the work and the former one is put back at the
// end.
void ClearCurrentElement(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  if (!h || !*h || pwml_GetHandleSize(h) < kSelectionRecordSize) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  if (saved != port) pwml_MacSetPort(port);
  const int16_t editIndex = reinterpret_cast<const SelectionRecord*>(*h)->editIndex;
  Handle list = GetPortObjectList(port);
  // An editIndex of -1 names no object. Only a chart object of type 40 or 47 is told to take its
  // table highlight away, and this must come before the index is cleared below.
  if (const ObjectRecord* r = editIndex >= 0 ? ObjectRecordAt(list, editIndex) : nullptr;
      r && IsChartObjectKind(int16_t(r->kind)) && (r->chartPart == 40 || r->chartPart == 47)) {
    int16_t removeHilite = 1;
    CallProcIfValid(r->proc, kObjMsgTableSelection, port, &removeHilite);
  }
  // Each disposal may move the record: it is read again after each.
  ForgetPickedElements(true);
  auto* s = reinterpret_cast<SelectionRecord*>(*h);
  s->chartId = s->chartIndex = s->elementIndex = -1;
  s->editIndex = -1;
  s->editList = 0;
  Handle cells = pwbytes::FromSlot<char*>(s->tableCells);
  // The slot is zeroed before the handle is freed, so the record doesn't point at disposed cells.
  // The disposal may move the record, so s must not be used after it.
  s->tableCells = 0;
  if (cells) pwml_DisposeHandle(cells);
  if (saved != port) pwml_MacSetPort(saved);
}
namespace {
CurrentElementSetter gCurrentElementSetter = nullptr;
}
void SetCurrentElement(GrafPtr port, int16_t index) { SetCurrentElement(port, GetPortObjectList(port), index); }
void SetCurrentElement(GrafPtr port, Handle list, int16_t index) {
  if (gCurrentElementSetter) gCurrentElementSetter(port, list, index);
}
CurrentElementSetter SetCurrentElementSetter(CurrentElementSetter setter) {
  const CurrentElementSetter previous = gCurrentElementSetter;
  gCurrentElementSetter = setter;
  return previous;
}

TrackData* GetCurrentTrackData() { return gCurrentTrackData; }
void SetCurrentTrackData(TrackData* data) { gCurrentTrackData = data; }
void SetDrawingHook(DrawingHook hook) { gDrawingHook = hook; }
DrawingHook GetDrawingHook() { return gDrawingHook; }

int16_t SetCoreModalFlag(int16_t on) {
  const int16_t old = gCoreModalFlag;
  gCoreModalFlag = on;
  return old;
}
int16_t GetCoreModalFlag() { return gCoreModalFlag; }

void SetLayoutLayerDrawer(LayoutLayerDrawer drawer) { gLayoutLayerDrawer = drawer; }
bool LayoutLayerDrawerInstalled() { return gLayoutLayerDrawer != nullptr; }

int16_t DrawLayoutLayers(GrafPtr port, int16_t flag) {
  if (gLayoutLayerDrawer) return gLayoutLayerDrawer(port, flag);
  Handle selection = GetPortSelectionRecord(port);
  if (!selection || !*selection || pwml_GetHandleSize(selection) < kSelectionRecordSize) return 1;
  const auto* s = reinterpret_cast<const SelectionRecord*>(*selection);
  Handle list = pwbytes::FromSlot<char*>(flag ? s->backgroundList : s->layoutList);
  // A missing record, an empty list and a hidden layer all answer 1, like a finished drawing,
  // because 0 would tell the caller that drawing was stopped.
  if (!list || !*list) return 1;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // A port without a window record counts as having no document flags, so its layer is drawn.
  const uint32_t docFlags = w ? GetDocFlags(pwbytes::FromSlot<char*>(w->docRecord)) : 0;
  if (flag && (docFlags & kDocHidesBackground)) return 1;
  if (!flag && (docFlags & kDocHidesPlaceholders)) return 1;
  return DrawObjectList(port, list) ? 1 : 0;
}

void SetLayoutWindowProcs(LayoutWindowProcedure layout, LayoutWindowProcedure layoutTemplate) {
  gLayoutProc = layout;
  gLayoutTemplateProc = layoutTemplate;
}
bool LayoutWindowProcsInstalled() { return gLayoutProc != nullptr || gLayoutTemplateProc != nullptr; }

int32_t LayoutWindowProc(int16_t message, GrafPtr port, void* data) {
  return gLayoutProc ? gLayoutProc(message, port, data) : CanvasWindowProc(message, port, data);
}

int32_t LayoutTemplateWindowProc(int16_t message, GrafPtr port, void* data) {
  return gLayoutTemplateProc ? gLayoutTemplateProc(message, port, data)
                             : CanvasWindowProc(message, port, data);
}

void ResetCanvasWindowSeams(bool keepInstalledProcedures) {
  gSelectionHiliter = nullptr;
  gCurrentTrackData = nullptr;
  gDrawingHook = nullptr;
  gCoreModalFlag = 0;
  // What stands above belongs to one run and is cleared in both cases; the three pointers below
  // survive when the caller asks for it.
  if (keepInstalledProcedures) return;
  gLayoutLayerDrawer = nullptr;
  gLayoutProc = nullptr;
  gLayoutTemplateProc = nullptr;
}
