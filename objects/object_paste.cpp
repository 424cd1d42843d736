#include "objects/object_paste.h"

#include <cstring>

#include "core/memory_reserves.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "objects/clipboard_formats.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "core/object_services_seam.h"
#include "model/shared_routines.h"
#include "objects/kinds/picture.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_blocks.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_undo.h"
#include "objects/private_scrap.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "toolbox/files.h"
#include "toolbox/utilities.h"

using namespace pwbytes;

namespace {

PictureFileCommands gFiles;
PictureExporter gExporter = nullptr;

constexpr ScrapType kScrapTypePicture = 0x50494354;  // 'PICT'
constexpr int32_t kPasteStep = 36 * 256;
constexpr int16_t kPasteStaggerMax = 4;
constexpr int16_t kUndoCut = 3;
// A duplicate is a copy pasted beside its original, and is undone as one.
constexpr int16_t kUndoPaste = 4;
constexpr int16_t kUndoClear = 5;
constexpr int32_t kPictureFileHeader = 512;
constexpr int32_t kPictureStart = 10;  // size word and frame
constexpr int16_t kFileCommandOpen = 31, kFileCommandClose = 32, kFileCommandRead = 35;

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

Handle DocOf(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  return w ? FromSlot<char*>(w->docRecord) : nullptr;
}

bool IsChartKind(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples;
}

DWORD gScrapClipboard = 0;  // the clipboard's sequence number after the copy of the scrap

void DisposeScrapList(PrivateScrap* scrap) {
  if (scrap && scrap->handle) DisposeObjectList(scrap->handle, nullptr);
}

// The last copy's charts with their data, gathered as a drag between windows gathers them: the
// drawing format carries charts empty, and another document has no data to build them from.
struct CopiedCharts {
  Handle scrap = nullptr;
  Handle document = nullptr;
};
CopiedCharts gCopiedCharts;

// Whether the selected objects of the list (every object below the top) hold a chart, in groups too.
bool SelectionHasChart(Handle list, int depth = 0) {
  ObjectLoopData loop;
  if (!list || depth > 64 || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return false;
  bool found = false;
  do {
    const ObjectRecord* r = loop.record();
    if (depth == 0 && !(r->flags & kObjSelected)) continue;
    found = IsChartKind(r->kind) || (r->kind == kKindGroup && (r->flags & kObjHasSubList) &&
                                     SelectionHasChart(FromSlot<char*>(r->data), depth + 1));
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

void KeepCopiedCharts(GrafPtr port, Handle list) {
  DisposeSelectionScrap(gCopiedCharts.scrap);
  gCopiedCharts = CopiedCharts{};
  if (!SelectionHasChart(list)) return;
  const bool plain = IsDrawingWindow(port) && !IsLayoutWindowPort(port);
  gCopiedCharts.scrap = BuildSelectionScrap(port, plain ? 13 : 12);
  gCopiedCharts.document = gCopiedCharts.scrap ? DocOf(port) : nullptr;
}

}  // namespace

int16_t DuplicateSelectedObjects(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list) return 0;
  const WindowRecord* w = WindowOf(port);
  const bool layoutTemplate = w && w->windowProc != 0 && w->windowProc == WindowProcId(LayoutTemplateWindowProc);
  const int16_t flags = layoutTemplate ? int16_t(kCopyChartsWithRecords | kCopyLayoutObjects) : kCopyChartsWithRecords;
  ClearToolTracking(port);
  Handle copy = nullptr;
  if (MemoryIsLow() || !CopyObjectList(port, list, &copy, true, flags) || !copy) return 0;
  // The deselection would forget the last drag, which the copy is to follow.
  int32_t dh = 0, dv = 0;
  GetDuplicateOffsets(&dh, &dv);
  PrepareObjectUndo(port, kUndoPaste);
  DeselectAllObjects(port, list);
  SetDuplicateOffsets(dh, dv);
  CopySelectableObjects(port, copy, list, nullptr);
  if (dh == 0 && dv == 0) {
    const WindowRecord* again = WindowOf(port);
    dh = dv = again ? again->gridStepV : 0;
    SetDuplicateOffsets(dh, dv);
  }
  MoveSelectionBy(port, list, 1, dv, dh);
  KeepSelectionOnPage(port);
  LRect bounds{};
  if (GetSelectionBounds(port, list, &bounds, 1, nullptr) >= 0) InvalLRectMargin(port, &bounds);
  DisposeObjectList(copy, port);
  UpdateChartInfosOfList(list);
  return 1;
}

int16_t CopySelectionToClipboard(GrafPtr port) {
  ClearScrap();
  Handle list = port ? GetPortObjectList(port) : nullptr;
  Handle copy = nullptr;
  if (list && CountSelectedObjects(list) > 0 && CopyObjectList(port, list, &copy, true, kCopyChartsWithRecords) &&
      copy)
    SetPrivateScrap(kPrivateScrapObjectList, copy, DisposeScrapList, DocOf(port));
  KeepCopiedCharts(port, list);
  PutSelectionOnClipboard(port);
  return 1;
}

void PutSelectionOnClipboard(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list || CountSelectedObjects(list) <= 0) return;
  SetupWindowsClipboardFormats();
  const uint32_t format = GetDrawingClipboardFormat();
  if (!format) return;
  const WindowRecord* w = WindowOf(port);
  const bool layoutTemplate = w && w->windowProc != 0 && w->windowProc == WindowProcId(LayoutTemplateWindowProc);
  // Another document has none of these charts: they travel as empty charts.
  const int16_t flags = layoutTemplate ? int16_t(kCopyChartsAsEmpty | kCopyLayoutObjects) : kCopyChartsAsEmpty;
  Handle stream = FlattenObjectListCopy(port, list, true, flags);
  if (!stream) return;
  const size_t length = size_t(pwml_GetHandleSize(stream));
  if (pwclipboard::OpenClipboard(GetPortNativeWindow(port))) {
    if (const HGLOBAL block = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE, length)) {
      void* bytes = pwglobalmem::GlobalLock(block);
      if (bytes && length) std::memcpy(bytes, *stream, length);
      pwglobalmem::GlobalUnlock(block);
      // The clipboard owns the block once it takes it.
      if (!pwclipboard::SetClipboardData(format, block)) pwglobalmem::GlobalFree(block);
    }
    pwclipboard::CloseClipboard();
  }
  pwml_DisposeHandle(stream);
}

int16_t CutOrClearSelection(GrafPtr port, int16_t cut) {
  if (const SelectionRecord* s = PortSelectionOf(port); s && s->chartId != -1) ClearCurrentElement(port);
  PrepareObjectUndo(port, cut ? kUndoCut : kUndoClear);
  SetPendingUndoCutResult(port, CutSelectionForUndo(port, port ? GetPortObjectList(port) : nullptr));
  return 1;
}

int16_t CutSelectionToClipboard(GrafPtr port) {
  CopySelectionToClipboard(port);
  return CutOrClearSelection(port, 1);
}

void NoteScrapOnClipboard() { gScrapClipboard = pwclipboard::GetClipboardSequenceNumber(); }

namespace {
// Whether the private scrap holds objects copied from this port's document.
bool ScrapIsThisDocumentsObjects(GrafPtr port) {
  const PrivateScrap& scrap = GetPrivateScrap();
  return GetScrapKind() == kPrivateScrapObjectList && scrap.handle && scrap.document &&
         scrap.document == DocOf(port);
}
// The scrap's objects placed (the selection taken away first); a single pasted chart becomes the
// current element.
void PlaceScrapObjects(GrafPtr port, Handle list) {
  if (CountSelectedObjects(list) > 0) DeselectAllObjects(port, list);
  PlacePastedObjects(port, GetPrivateScrap().handle);
  int16_t first = -1;
  LRect bounds{};
  if (GetSelectionBounds(port, list, &bounds, 1, &first) == 0) {
    const ObjectRecord* r = ObjectRecordAt(list, first);
    if (r && IsChartKind(r->kind)) SetCurrentElement(port, list, first);
  }
}
}  // namespace

int16_t PasteOwnScrap(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list || !ScrapIsThisDocumentsObjects(port) || !gScrapClipboard ||
      pwclipboard::GetClipboardSequenceNumber() != gScrapClipboard)
    return 0;
  ClearToolTracking(port);
  PlaceScrapObjects(port, list);
  return 1;
}

int16_t PasteCopiedCharts(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list || !gCopiedCharts.scrap || gCopiedCharts.document == DocOf(port) || !gScrapClipboard ||
      pwclipboard::GetClipboardSequenceNumber() != gScrapClipboard)
    return 0;
  // The pages the built charts grow belong to the paste's step, whose undo gives them back;
  // once the pending record is forgotten, as the placing does, a growth would be a step of its own.
  const bool joins = PageGrowthJoinsStep(port);
  ClearToolTracking(port);
  if (CountSelectedObjects(list) > 0) DeselectAllObjects(port, list);
  if (joins) HoldPageGridSteps(true);
  // At (0, 0) the paste is centred in the page area, as the other pastes are.
  const bool pasted = PasteScrapAtPoint(port, gCopiedCharts.scrap, LPoint{0, 0}) != 0;
  if (pasted) RegeneratePastedCharts(port);
  if (joins) HoldPageGridSteps(false);
  return pasted ? 1 : 0;
}

int16_t PasteFromScrap(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list) return 1;
  ClearToolTracking(port);
  const int16_t kind = GetScrapKind();
  if (kind == kScrapKindText) return PasteTextFromScrap(port);
  if (ScrapIsThisDocumentsObjects(port)) {
    PlaceScrapObjects(port, list);
    return 1;
  }
  if (PasteCopiedCharts(port)) return 1;
  if (CountSelectedObjects(list) > 0) DeselectAllObjects(port, list);
  if (Handle picture = pwml_NewHandle(0)) {
    int32_t offset = 0;
    if (pwml_GetScrap(picture, kScrapTypePicture, &offset) > 0 &&
        NewPictureObject(port, reinterpret_cast<PicHandle>(picture), nullptr) != 0)
      return 1;
    pwml_DisposeHandle(picture);
  }
  // Here the clipboard carries pictures and other documents' objects in its own formats.
  PasteFromClipboard(port);
  return 1;
}

int16_t PasteIntoSelectedFrame(GrafPtr port) {
  if (!port || !GetPortObjectList(port)) return 0;
  ClearToolTracking(port);
  // The clipboard paste finds the frame itself and takes the formats a frame can hold.
  return PasteFromClipboard(port);
}

int16_t PlacePastedObjects(GrafPtr port, Handle list) {
  Handle page = port ? GetPortObjectList(port) : nullptr;
  if (!page || !list) return 1;
  CopySelectableObjects(port, list, page, nullptr);
  LRect bounds{};
  if (GetSelectionBounds(port, page, &bounds, 1, nullptr) < 0) return 1;
  Rect view{};
  LRect area{};
  // A window whose sub-view was never laid out shows its whole port: without it the paste
  // would centre on the page's corner, half off the page.
  if (!GetSubViewRect(port, &view, false) || view.bottom <= view.top || view.right <= view.left) view = port->portRect;
  RectToLRect(port, &view, &area);
  const int32_t centreV = area.top + (area.bottom - area.top) / 2;
  const int32_t centreH = area.left + (area.right - area.left) / 2;
  const int32_t top = centreV - (bounds.bottom - bounds.top) / 2;
  const int32_t left = centreH - (bounds.right - bounds.left) / 2;
  TrackMoveSelection(port, page, 1, top, left);
  OffsetLRect(&bounds, left - bounds.left, top - bounds.top);
  InvalLRectMargin(port, &bounds);
  UpdateChartInfosOfList(page);
  return 1;
}

int16_t InsertObjectsAtViewCentre(GrafPtr port, Handle list) {
  if (Handle page = port ? GetPortObjectList(port) : nullptr; page && CountSelectedObjects(page) > 0)
    DeselectAllObjects(port, page);
  return PlacePastedObjects(port, list);
}

int16_t StaggerPasteRect(GrafPtr port, LRect* r, int16_t keepOrigin) {
  SelectionRecord* sel = PortSelectionOf(port);
  if (!sel || !r) return 0;
  LRect c = *r;
  LRect window{};
  RectToLRect(port, &port->portRect, &window);
  if (!keepOrigin) {
    if (Handle vis = FromSlot<char*>(port->visRgn); vis && *vis) {
      Rect box{};
      std::memcpy(&box, *vis + offsetof(MacRegion, rgnBBox), sizeof box);
      LPoint origin{};
      PtToLPt(port, Point{box.top, box.left}, &origin);
      OffsetLRect(&c, origin.h, origin.v);
    }
  }
  sel = PortSelectionOf(port);
  if (!sel) return 0;
  const int32_t step = int32_t(sel->pasteCount) * kPasteStep;
  OffsetLRect(&c, step, step);
  if (c.right < window.right && c.bottom < window.bottom) {
    *r = c;
    sel->pasteCount = int16_t(sel->pasteCount + 1 > kPasteStaggerMax ? 0 : sel->pasteCount + 1);
  } else {
    sel->pasteCount = 0;
  }
  return 1;
}

int16_t PasteTextFromScrap(GrafPtr port) { return PasteTextAsNewTextObject(port); }

Handle ReadPictureFile(FileControlRecord* file) {
  if (!file || !gFiles.command || !gFiles.length || !gFiles.refNum || !gFiles.setRead) return nullptr;
  if (!gFiles.command(kFileCommandOpen, 0, file)) return nullptr;
  Handle data = nullptr;
  const int32_t count = gFiles.length(file) - kPictureFileHeader;
  // Shorter than the header and a picture's start: nothing there to read as a picture.
  if (count >= kPictureStart && pwml_SetFPos(gFiles.refNum(file), fsFromStart, kPictureFileHeader) == noErr) {
    data = pwml_NewHandle(count);
    if (data) {
      gFiles.setRead(file, data, count);
      if (!gFiles.command(kFileCommandRead, 0, file) || pwml_GetHandleSize(data) != count) {
        pwml_DisposeHandle(data);
        data = nullptr;
      }
    }
  }
  gFiles.command(kFileCommandClose, 0, file);
  return data;
}

int16_t PastePictureFile(GrafPtr port, FileControlRecord* file) {
  ClearToolTracking(port);
  Handle picture = ReadPictureFile(file);
  if (picture && NewPictureObject(port, reinterpret_cast<PicHandle>(picture), nullptr) == 0)
    pwml_DisposeHandle(picture);
  return 1;
}

int16_t CopyPictureToScrap(void* source) {
  PicHandle picture = nullptr;
  if (gExporter && gExporter(source, &picture) == 0 && picture) {
    Handle h = reinterpret_cast<Handle>(picture);
    pwml_ZeroScrap();
    pwml_HLock(h);
    pwml_PutScrap(int32_t(pwml_GetHandleSize(h)), kScrapTypePicture, *h);
    pwml_HUnlock(h);
    pwml_DisposeHandle(h);
  }
  const Rect wideOpen{0, 0, 32767, 32767};
  pwml_ClipRect(&wideOpen);
  return 1;
}

void SetPictureFileCommands(const PictureFileCommands& commands) { gFiles = commands; }
bool PictureFileCommandsInstalled() { return gFiles.command != nullptr; }
void SetPictureExporter(PictureExporter exporter) { gExporter = exporter; }
bool PictureExporterInstalled() { return gExporter != nullptr; }
