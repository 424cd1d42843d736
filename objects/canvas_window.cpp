/*
 * Handles the messages of canvas windows and of the page strip, and makes and closes the records
 * behind each page. CanvasWindowProc answers what it knows and passes the rest to
 * ScrollWindowProc, which in turn falls back to WindowMessage. Making a page builds a temporary
 * port, hangs a window record, object list and selection record on it, enters the page in the
 * document, then frees the port while the records stay with the page entry. Records and page lists
 * live in relocatable handles, so pointers into them are fetched again after calls that may
 * allocate or change them. The updating port, the strip and the remembered text style are shared
 * state kept for the whole program.
 */
#include "objects/canvas_window.h"

#include <algorithm>
#include <cstring>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/status.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_undo.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_paste.h"
#include "objects/private_scrap.h"
#include "objects/rulers.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"

using namespace pwbytes;

namespace {

// Set only while UpdateWindow runs; CloseWindow clears it too, so it does not keep pointing at a
// port that is going away.
GrafPtr gUpdatingPort = nullptr;
PageStrip gPageStrip;
// The text style message 56 remembers for message 28.
TextStyle gSharedTextStyle{};

// Window messages the canvas handles that have no shared name yet.
constexpr int16_t kMsgIdle = 18;
constexpr int16_t kMsgMouseDown = 16;
constexpr int16_t kMsgEditCommand = 19;
constexpr int16_t kMsgCommandState = 20;
constexpr int16_t kMsgFindPagePort = 37;
constexpr int16_t kMsgDebugger = 54;
constexpr int16_t kMsgRememberTextStyle = 56;
constexpr int16_t kMsgClose = 61;
constexpr int16_t kMsgStripPages = 71;
constexpr int16_t kMsgLayout79 = 79;
constexpr int16_t kMsgLayout80 = 80;
constexpr int16_t kMsgDeselectAll = 98;
constexpr int16_t kMsgStripInvalidate = 101;
constexpr int16_t kMsgToObjects = 124;

// Edit commands.
constexpr int16_t kCmdCut = 21;
constexpr int16_t kCmdCopy = 22;
constexpr int16_t kCmdPaste = 23;
constexpr int16_t kCmdClear = 25;
constexpr int16_t kCmdSelectAll = 27;
constexpr int16_t kCmdDuplicate = 28;
constexpr int16_t kCmdAlwaysOn = 169;
constexpr int16_t kCmdLast = 170;

constexpr int16_t kPenModeXor = 10;
constexpr int32_t kPrefsGridSettings = 752;
constexpr int32_t kPrefsPageCounts = 460;
constexpr uint32_t kPrefsFramePattern = 0x800;
constexpr int32_t kGridSettingsOffset = 104;  // the 48 bytes of grid and ruler settings
constexpr int32_t kGridSettingsSize = 48;
constexpr uint8_t kRulerShownBit = 0x01;
constexpr int32_t kDocCurrentWindow = 140;
constexpr int32_t kDocWord1908 = 1908;
// Two 16-bit words in one value, numerator high and denominator low: 0x00030002 is 3:2. Zero means
// no zoom is stored, and the window keeps the one it has.
constexpr int32_t kDocZoom = 280;
constexpr int32_t kDocBackgroundCounter = 240;
constexpr int32_t kDocTemplateCounter = 238;
constexpr int32_t kDocPageCounter = 236;
constexpr int32_t kDocNewPageKind = 242;
constexpr int16_t kDefaultResolution = 72;
constexpr uint32_t kFrameRectFlag = 0x20000;
constexpr uint16_t kKindGraphicPlaceholder = 125;
constexpr int32_t kStripGrowUp = 17;

// The result points into the record's handle, so don't hold it across calls that can allocate or
// swap the record; fetch it again, as the creation code does.
WindowRecord* RecordOf(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

// The size check comes before the cast, so a nil, emptied or short handle gives nullptr and
// callers need only that one test.
SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  return h && *h && pwml_GetHandleSize(h) >= kSelectionRecordSize ? reinterpret_cast<SelectionRecord*>(*h)
                                                                    : nullptr;
}

Handle UsableDoc(Handle doc) {
  return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize ? doc : nullptr;
}

// A port without a record, or whose record names no usable document, falls back to the current
// document. The answer is nullptr only when that one is unusable too.
Handle DocOfPort(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  Handle doc = UsableDoc(w ? FromSlot<char*>(w->docRecord) : nullptr);
  return doc ? doc : UsableDoc(GetCurrentDocRecord());
}

// Makes a port current for the length of a block. With a null port the current one stays, and when
// no port was current beforehand nothing is put back at the end.
class PortScope {
 public:
  explicit PortScope(GrafPtr port) {
    pwml_GetPort(&saved_);
    if (port) pwml_MacSetPort(port);
  }
  ~PortScope() {
    if (saved_) pwml_MacSetPort(saved_);
  }
 private:
  GrafPtr saved_ = nullptr;
};

// ---- message 0 ----

}  // namespace

// Frees the port's memory and its picture, but only detaches the window record. A caller that
// wants the record gone as well must send the dispose message first; otherwise the record lives on
// with its page.
void FreeTemporaryPort(GrafPtr port) {
  if (!port) return;
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  // Both the current port and the drawing port must let go before the memory is freed, or later
  // drawing would use a dangling pointer.
  if (current == port) pwml_MacSetPort(nullptr);
  if (gDrawingPort == port) gDrawingPort = nullptr;
  Ptr bytes = reinterpret_cast<Ptr>(port);
  if (Handle picture = FromSlot<char*>(GetU32LE(bytes + kPortWindowPic))) pwml_DisposeHandle(picture);
  SetPortWindowRecord(port, nullptr);
  pwml_DisposePtr(bytes);
}

namespace {

// The page of the document whose port is this one; its port field forgets it, and with flag the
// page waits for its window to be opened.
void ForgetPagePort(Handle doc, GrafPtr port, bool waitForWindow) {
  const DocRecord* d = DocRecordOf(UsableDoc(doc));
  if (!d) return;
  Handle pages = FromSlot<char*>(d->pageList);
  if (!pages || !*pages) return;
  auto* entries = reinterpret_cast<PageEntry*>(*pages);
  for (int16_t i = 0; i < d->pageCount; ++i) {
    // Ports are stored as slots, so the comparison is made on slots. The loop goes on after a
    // match, so every entry naming this port is cleared.
    if (entries[i].port != ToSlot(port)) continue;
    entries[i].port = 0;
    if (waitForWindow) entries[i].pageFlags |= kPageOpenWindowFirst;
  }
}

// Does nothing when there is no current canvas or when it already uses this record, so a first
// window keeps the values it was made with.
void CopyCurrentCanvasFields(WindowRecord* w, bool withWord548) {
  const WindowRecord* current = RecordOf(GetCurrentCanvasPort());
  if (!w || !current || current == w) return;
  w->reserved528 = current->reserved528;
  if (withWord548) w->word548 = current->word548;
}

void NoteCurrentWindow(Handle doc, int16_t id) {
  if (!UsableDoc(doc)) return;
  // The id goes in the high word and the low word becomes zero: page 5 is stored as 0x00050000.
  PutU32LE(*doc + kDocCurrentWindow, uint32_t(uint16_t(id)) << 16);
  PutU32LE(*doc + kDocWord1908, 0);
}

void TakeGridSettings(GrafPtr port) {
  WindowRecord* w = RecordOf(port);
  Handle prefs = GetPrefsHandle();
  // The copy below reads 48 bytes from offset 752, so a preferences block under 800 bytes is left
  // unread and the window keeps its own settings.
  if (!w || !prefs || !*prefs ||
      pwml_GetHandleSize(prefs) < kPrefsGridSettings + kGridSettingsSize)
    return;
  std::memcpy(reinterpret_cast<uint8_t*>(w) + kGridSettingsOffset, *prefs + kPrefsGridSettings,
              kGridSettingsSize);
  const uint8_t ruler = reinterpret_cast<const uint8_t*>(w)[kRulerFlagsOffset];
  ShowRulers(port, (ruler & kRulerShownBit) ? 1 : 0, 0);
}

// Returns 1 on success, 0 for a null description, and the status when the object list could not be
// made. desc->result is null after success as well, because the port is only a tool for building
// the records; the caller gets the new page through desc->pageId.
int32_t CreateCanvasWindow(WindowDescription* desc) {
  if (!desc) return 0;
  // Besides asking for no native window, this flag keeps ScrollWindowProc from sending the
  // activate message to a port that is about to be freed.
  desc->flags |= kWindowDescNoNativeWindow;
  const int32_t made = ScrollWindowProc(kWindowMsgCreate, nullptr, desc);
  if (!made) return made;
  GrafPtr port = desc->result;
  int16_t state = 0;
  WindowProcPtr proc = CanvasWindowProc;
  // The state is both the window kind given to NewWindowObjectList and the choice of procedure. If
  // both flags are set, the layout flag wins.
  if (desc->flags & kCreateLayoutWindow) {
    state = 1;
    proc = LayoutWindowProc;
  } else if (desc->flags & kCreateLayoutTemplateWindow) {
    state = 2;
    proc = LayoutTemplateWindowProc;
  }
  RecordOf(port)->windowProc = WindowProcId(proc);
  const int16_t status = NewWindowObjectList(port, state, -1);
  if (status != kStatusOK) {
    // The records made so far go with the port.
    Handle doc = DocOfPort(port);
    // The document is looked up through the window record, so this comes before the dispose
    // message, and the page entry drops the port before the port is freed.
    ForgetPagePort(doc, port, false);
    WindowMessage(kWindowMsgDispose, port, nullptr);
    FreeTemporaryPort(port);
    desc->result = nullptr;
    return status;
  }
  SetDocumentPages(port, 1, 1, false);
  WindowRecord* w = RecordOf(port);
  CopyCurrentCanvasFields(w, false);
  Handle doc = DocOfPort(port);
  desc->pageId = w->pageId;
  NoteCurrentWindow(doc, w->pageId);
  TakeGridSettings(port);
  if (state == 1) AddBackgroundFrameObject(port);
  w = RecordOf(port);
  if (state != 0) {
    // NewWindowObjectList has already applied the document's zoom to every kind of window; layouts
    // and templates are put back to 1:1 here.
    w->zoomNumerator = w->zoomDenominator = 1;
  } else if (UsableDoc(doc)) {
    const int32_t zoom = GetI32LE(*doc + kDocZoom);
    if (zoom) {
      w->zoomNumerator = int16_t(uint32_t(zoom) >> 16);
      w->zoomDenominator = int16_t(zoom & 0xFFFF);
    }
  }
  w->resolution = w->resolutionV = kDefaultResolution;
  // The records stay with the page, whose window is opened when it is shown.
  ForgetPagePort(doc, port, true);
  FreeTemporaryPort(port);
  desc->result = nullptr;
  return 1;
}

// Answers -1 only for a null description or an id of zero or less. An unknown page, or one without
// a port, still answers 1, with the current canvas port as the result.
int32_t FindPagePort(GrafPtr port, WindowDescription* desc) {
  if (!desc) return -1;
  const int16_t id = desc->pageId;
  if (id <= 0) return -1;
  PageEntry page{};
  GrafPtr found = nullptr;
  if (GetPageById(DocOfPort(port), id, &page)) found = FromSlot<GrafPort>(page.port);
  desc->result = found ? found : GetCurrentCanvasPort();
  return 1;
}

// ---- messages 2 and 61 ----

int32_t UpdateWindow(GrafPtr port) {
  // The order matters: the base procedure first, then the content clipped to the content
  // rectangle, then the hook and the tracked element on top. EndPortDrawing closes the sequence
  // before the updating port is cleared.
  gUpdatingPort = port;
  ScrollWindowProc(kWindowMsgUpdate, port, nullptr);
  pwml_PenNormal();
  if (WindowRecord* w = RecordOf(port)) {
    // A local copy, so the clip call gets a rectangle that does not depend on the record's handle
    // staying in place.
    const Rect content = w->contentRect;
    pwml_ClipRect(&content);
    w->updating = 1;
  }
  int32_t result = DrawCanvasContent(port) ? 1 : 0;
  if (DrawingHook hook = GetDrawingHook()) {
    // In exclusive-or mode, drawing the same shape a second time restores the pixels beneath it,
    // so the hook's drawing can be taken away without repainting the content.
    pwml_PenMode(kPenModeXor);
    pwml_PenPat(&_qd.gray);
    hook(port);
    pwml_PenNormal();
  }
  // While something is being tracked, its answer to the draw message replaces the content's
  // result.
  if (TrackData* track = GetCurrentTrackData())
    result = CallProcIfValid(track->element.proc, kObjMsgDraw, port, &track->element);
  EndPortDrawing();
  gUpdatingPort = nullptr;
  return result;
}

int32_t CloseWindow(GrafPtr port) {
  WindowRecord* w = RecordOf(port);
  if (w) {
    Handle list = FromSlot<char*>(w->objectList);
    Handle selection = FromSlot<char*>(w->selectionRecord);
    // The slots are kept before the fields are zeroed, because the page entries below are matched
    // against them once the handles are already disposed.
    const uint32_t record = ToSlot(GetPortWindowRecord(port));
    const uint32_t listSlot = w->objectList, selectionSlot = w->selectionRecord;
    // The record lets go of both handles before they are disposed, so code reached during disposal
    // finds no dead list or selection through this window.
    w->objectList = w->selectionRecord = 0;
    DisposeObjectList(port, list, 0);
    DisposeHandleChecked(selection);
    // The page keeps its entry; its records are gone with the window.
    if (const DocRecord* d = DocRecordOf(DocOfPort(port))) {
      Handle pages = FromSlot<char*>(d->pageList);
      auto* entries = pages && *pages ? reinterpret_cast<PageEntry*>(*pages) : nullptr;
      for (int16_t i = 0; entries && i < d->pageCount; ++i) {
        // A page shown through another port's record holds the same lists: none may stay behind.
        const bool ownRecord = entries[i].windowRecord == record;
        // The tests for a zero slot matter: without them a window with no list would match every
        // page whose own list slot is zero, and those entries would be cleared too.
        if (!ownRecord && (!listSlot || entries[i].objectList != listSlot) &&
            (!selectionSlot || entries[i].selectionRecord != selectionSlot))
          continue;
        entries[i].objectList = entries[i].selectionRecord = 0;
        if (entries[i].port == ToSlot(port)) entries[i].port = 0;
        // The closed marker is not a handle and must not be followed. The window's own record
        // needs no work here, since its two fields were zeroed above.
        if (WindowRecord* own = ownRecord || entries[i].windowRecord == kClosedWindowRecord
                                    ? nullptr
                                    : WindowRecordOf(FromSlot<char*>(entries[i].windowRecord))) {
          if (own->objectList == listSlot) own->objectList = 0;
          if (own->selectionRecord == selectionSlot) own->selectionRecord = 0;
        }
        if (ownRecord) entries[i].windowRecord = kClosedWindowRecord;
      }
    }
  }
  if (gUpdatingPort == port) gUpdatingPort = nullptr;
  if (gDrawingPort == port) gDrawingPort = nullptr;
  // The base dispose comes last, because the page walk above still reaches the document through
  // this port's record.
  return ScrollWindowProc(kWindowMsgDispose, port, nullptr);
}

// ---- messages 19 and 20 ----

int32_t EditCommand(GrafPtr port, int16_t command) {
  // A text object being edited gets the command first. A non-zero answer ends the command there,
  // without the selection updates at the bottom; zero lets it act on the selected objects. Paste
  // skips this step and is handled by the switch.
  if (SelectionRecord* s = SelectionOf(port); s && s->editIndex >= 0 && command != kCmdPaste) {
    Handle editList = FromSlot<char*>(s->editList);
    const ObjectRecord* r = ObjectRecordAt(editList, s->editIndex);
    if (r && IsTextElementFamilyProc(ObjectProcById(r->proc))) {
      int16_t code = command;
      if (CallProcIfValid(r->proc, kMsgEditCommand, port, &code) != 0) return 0;
    }
  }
  switch (command) {
    case kCmdCut:
      CutSelectionToClipboard(port);
      SetDocDirty(1);
      break;
    case kCmdCopy:
      CopySelectionToClipboard(port);
      break;
    case kCmdPaste: {
      const SelectionRecord* s = SelectionOf(port);
      // Paste goes into a frame when the first selected object is one, or when Shift is held with
      // exactly one object selected, whatever its kind.
      const bool intoFrame = FindSelectedFrameObject(port) > 0 || (ShiftKeyDown() && s && s->oneSelected);
      if (intoFrame)
        PasteIntoSelectedFrame(port);
      else
        PasteFromScrap(port);
      SetDocDirty(1);
      break;
    }
    case kCmdClear:
      CutOrClearSelection(port, 0);
      SetDocDirty(1);
      break;
    case kCmdSelectAll: {
      // The full 32-bit range in both directions, so no object can lie outside the rectangle.
      const LRect everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
      SelectObjectsInRect(port, GetPortObjectList(port), &everything);
      break;
    }
    case kCmdDuplicate: {
      SetDocDirty(1);
      DuplicateSelectedObjects(port);
      LRect bounds{};
      int16_t index = -1;
      if (GetSelectionBounds(port, GetPortObjectList(port), &bounds, 1, &index) >= 0) {
        const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
        // When the index handed back with the selection's bounds is a chart of one of these kinds,
        // that chart becomes the current element.
        if (r && (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples))
          SetCurrentElement(port, index);
      }
      break;
    }
    default:
      break;
  }
  UpdateSelectionInfo(port);
  ShowSelectionAttributes(port);
  return 0;
}

// Answers whether a menu command is available, non-zero for yes. The command is the third word of
// the block.
int32_t CommandState(GrafPtr port, const int16_t* block) {
  if (!block) return 0;
  const int16_t command = block[2];
  // Commands 21 to 169 go on to the switch; 20 and 170 answer 0 at once.
  if (command <= 20 || command >= kCmdLast) return 0;
  const SelectionRecord* s = SelectionOf(port);
  const bool editing = s && s->editIndex >= 0;
  const bool modal = GetCoreModalFlag() != 0;
  // Editing outranks the modal flag, so cut, copy and duplicate can stay available during a modal
  // state while text is edited. Clear passes false and ignores the modal flag altogether.
  auto selectionState = [&](bool modalBlocks) -> int32_t {
    if (editing) return 1;
    if (modalBlocks && modal) return 0;
    if (!s) return 0;
    if (s->oneSelected) return 1;
    return s->severalSelected;
  };
  switch (command) {
    case kCmdCut:
    case kCmdCopy:
      return selectionState(true);
    case kCmdClear:
      return selectionState(false);
    case kCmdPaste: {
      const int16_t kind = GetPrivateScrap().kind;
      return kind == 2 || kind == 3 || kind == 4 ? 1 : 0;
    }
    case kCmdSelectAll:
      if (editing) return 1;
      if (modal) return 0;
      return CountObjects(GetPortObjectList(port), false) > 0 ? 1 : 0;
    case kCmdDuplicate:
      // Editing is true only when s is not null, so the chart id can be read without another test.
      if (editing && s->chartId == -1) return 0;
      return selectionState(true);
    case kCmdAlwaysOn:
      return 1;
    default:
      return 0;
  }
}

// ---- messages 27, 28, 56, 57 and 124 ----

void RememberTextStyle(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  // Without a selection record the style remembered earlier stays in force.
  if (!s) return;
  const ObjectRecord* r =
      s->editIndex >= 0 ? ObjectRecordAt(FromSlot<char*>(s->editList), s->editIndex) : nullptr;
  // For these two kinds the object's attribute block begins with its text style, so that many
  // bytes are copied from its start. Otherwise the selection's style is used.
  if (r && (r->kind == kKindText || r->kind == kKindBulletText))
    std::memcpy(&gSharedTextStyle, r->attributes, sizeof gSharedTextStyle);
  else
    gSharedTextStyle = s->selTextStyle;
}

// Sends the message to the objects of the list (selected ones only when asked), members of groups
// too; whether any received it.
bool SendToListObjects(GrafPtr port, Handle list, int16_t message, void* data, bool selectedOnly,
                       int depth) {
  // Bounds the recursion, so groups nested more than 64 deep, or a list that contains itself,
  // cannot exhaust the stack.
  if (depth > 64) return false;
  bool any = false;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  do {
    ObjectRecord* r = loop.record();
    if (selectedOnly && !(r->flags & kObjSelected)) continue;
    if (r->kind == kKindGroup && (r->flags & kObjHasSubList)) {
      // Members are sent to with selectedOnly off: selecting a group stands for all it holds,
      // though its members may not carry the selected flag. The group object itself does not
      // receive the message.
      if (SendToListObjects(port, FromSlot<char*>(r->data), message, data, false, depth + 1)) any = true;
      continue;
    }
    // The object's answer is dropped; true means only that the message was sent to at least one
    // object.
    CallProcIfValid(r->proc, message, port, data);
    any = true;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return any;
}

// ---- message 89 ----

int32_t MousePosition(GrafPtr port, int16_t* block) {
  if (!block) return 0;
  POINT cursor = pwinput::GetCursorPos();
  // Without a native window the position stays in screen coordinates.
  if (const HWND window = GetPortNativeWindow(port)) pwmessages::ScreenToClient(window, &cursor);
  // Vertical before horizontal, the order of a QuickDraw Point; the first two words of the block
  // are left alone.
  block[2] = int16_t(cursor.y);
  block[3] = int16_t(cursor.x);
  return 1;
}

// ---- page strip ----

void InvalidateStrip() {
  if (!gPageStrip.port) return;
  Rect r = gPageStrip.rect;
  // Takes in the 17 pixels above the strip: a top of 100 is invalidated from 83. Only the local
  // copy grows, so repeated calls do not creep upwards.
  r.top = int16_t(r.top - kStripGrowUp);
  // InvalRect works on the current port, so the strip's port is made current for the call and the
  // earlier one restored.
  PortScope scope(gPageStrip.port);
  pwml_InvalRect(&r);
  InvalCanvasRect(gPageStrip.port, &r);
}

}  // namespace

// ---- the procedures ----

int32_t CanvasWindowProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kWindowMsgCreate:
      return CreateCanvasWindow(static_cast<WindowDescription*>(data));
    case kWindowMsgDispose:
    case kWindowMsgActivate:
    case kMsgIdle:
    case kMsgLayout80:
      return 1;
    case kWindowMsgUpdate:
      return UpdateWindow(port);
    case kWindowMsgDeactivate:
    case kObjMsgKey:
    case kMsgLayout79:
    case 99:
    case 100:
      return 0;
    case kWindowMsgActivateFlag:
      pwml_MacSetPort(port);
      return ScrollWindowProc(message, port, data);
    case kMsgMouseDown: {
      CPWCanvas* canvas = GetCurrentCanvas();
      const WindowRecord* w = RecordOf(port);
      // A click counts only when this port belongs to the current canvas; in other cases it is
      // dropped, yet the message still answers 1.
      if (canvas && canvas->GetPort() == port && w && data)
        canvas->HandleMouseDown(*static_cast<const Point*>(data), w->currentTool, 0);
      return 1;
    }
    case kMsgEditCommand:
      return data ? EditCommand(port, *static_cast<const int16_t*>(data)) : 0;
    case kMsgCommandState:
      return CommandState(port, static_cast<const int16_t*>(data));
    case kObjMsgSetTextStyle:
    case kObjMsgSetAttributes: {
      auto* block = static_cast<AttributeChangeBlock*>(data);
      if (!block) return 0;
      const int16_t took = message == kObjMsgSetTextStyle
                               ? SendTextStyleToObjects(port, GetPortObjectList(port), block, true)
                               : SendAttributesToObjects(port, GetPortObjectList(port), block, true);
      // When no selected object took the change, it is recorded in the selection record's current
      // style or attributes instead, limited to the fields in the mask. The document is marked
      // changed either way.
      if (!took) {
        ClearToolTracking(port);
        if (SelectionRecord* s = SelectionOf(port)) {
          if (message == kObjMsgSetTextStyle)
            ApplyTextStyleChange(&s->currentTextStyle, reinterpret_cast<const TextStyle*>(block->block),
                                 block->mask);
          else
            CopyAttributesByMask(&s->currentAttributes,
                                 reinterpret_cast<const ObjectAttributes*>(block->block), block->mask);
        }
        if (message == kObjMsgSetTextStyle)
          ChangeNewTextStyle(port, reinterpret_cast<const TextStyle*>(block->block), block->mask);
      }
      SetDocDirty(1);
      return 1;
    }
    case kObjMsgGetTextStyle: {
      auto* block = static_cast<AttributeChangeBlock*>(data);
      if (!block) return 0;
      std::memcpy(block->block, &gSharedTextStyle, sizeof gSharedTextStyle);
      return 1;
    }
    case kMsgFindPagePort:
      return FindPagePort(port, static_cast<WindowDescription*>(data));
    case kMsgDebugger:
      pwml_Debugger();
      return 1;
    case kMsgRememberTextStyle:
      RememberTextStyle(port);
      return 1;
    case kMsgClose:
      return CloseWindow(port);
    case kMsgDeselectAll: {
      PortScope scope(port);
      DeselectAllObjects(port, GetPortObjectList(port));
      return 1;
    }
    case kMsgToObjects:
      // The data pointer also chooses the audience: with data only selected objects receive the
      // message, with null every object in the list does.
      return SendToListObjects(port, GetPortObjectList(port), message, data, data != nullptr, 0) ? 1 : 0;
    default:
      return ScrollWindowProc(message, port, data);
  }
}

int32_t ScrollWindowProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kWindowMsgCreate: {
      auto* desc = static_cast<WindowDescription*>(data);
      const int32_t made = WindowMessage(message, port, data);
      if (!made || !desc || !desc->result) return made;
      WindowRecord* w = RecordOf(desc->result);
      // The base procedure's id is a default; CreateCanvasWindow and OpenPageWindow replace it
      // once this call has returned.
      w->windowProc = WindowProcId(ScrollWindowProc);
      w->maxScrollBar[0] = w->maxScrollBar[1] = kScrollBarMaximum;
      if (!(desc->flags & kWindowDescNoNativeWindow))
        ScrollWindowProc(kWindowMsgActivateFlag, desc->result, nullptr);
      return 1;
    }
    case kObjMsgMousePosition:
      return MousePosition(port, static_cast<int16_t*>(data));
    default:
      return WindowMessage(message, port, data);
  }
}

// The port argument is unused; all work is on the shared strip.
int32_t PageStripProc(int16_t message, GrafPtr, void* data) {
  switch (message) {
    case kMsgStripPages: {
      const DocRecord* d = DocRecordOf(DocOfPort(gPageStrip.port));
      if (!d) return 1;
      Handle pages = FromSlot<char*>(d->pageList);
      auto* entries = pages && *pages ? reinterpret_cast<PageEntry*>(*pages) : nullptr;
      int16_t currentFlags = 0;
      bool currentFound = false;
      for (int16_t i = 0; entries && i < d->pageCount; ++i)
        if (entries[i].pageId == gPageStrip.currentPage) currentFlags = entries[i].pageFlags;
      // While the strip stands on a background page, only background pages are candidates.
      const bool onlyBackgrounds = (currentFlags & kPageBackground) != 0;
      int16_t fallback = -1;
      for (int16_t i = 0; entries && i < d->pageCount; ++i) {
        if (onlyBackgrounds && !(entries[i].pageFlags & kPageBackground)) continue;
        if (fallback < 0) {
          if (entries[i].pageFlags & kPageOpenWindowFirst) {
            // Opening the page can change or move the page list, so a copy is passed and the
            // document, list and entry pointers are all fetched again before the loop goes on.
            PageEntry copy = entries[i];
            OpenPageWindow(&copy);
            d = DocRecordOf(DocOfPort(gPageStrip.port));
            pages = FromSlot<char*>(d->pageList);
            entries = reinterpret_cast<PageEntry*>(*pages);
          }
          fallback = entries[i].pageId;
          if (const WindowRecord* w = WindowRecordOf(FromSlot<char*>(entries[i].windowRecord));
              w && entries[i].windowRecord != kClosedWindowRecord)
            gPageStrip.origin = w->scrollOrigin;
        }
        if (entries[i].pageId == gPageStrip.currentPage) currentFound = true;
      }
      // If the current page is no longer among the candidates, the first one takes its place: with
      // pages 3, 5 and 7 and a current page of 9, the strip moves to 3.
      if (!currentFound && fallback >= 0) gPageStrip.currentPage = fallback;
      InvalidateStrip();
      return 1;
    }
    case kMsgStripInvalidate: {
      if (!gPageStrip.visible) return 0;
      // Here data is a flag, not an address. The value 1 asks for a redraw only if the current
      // canvas shows the strip's page, or if there is no canvas; other values redraw without that
      // test.
      if (data == reinterpret_cast<void*>(intptr_t(1))) {
        GrafPtr canvasPort = GetCurrentCanvasPort();
        if (canvasPort) {
          int16_t kind[2] = {-1, -1};
          GetPortWindowKind(canvasPort, kind);
          const bool showsStripPage = (kind[1] == 1 || kind[1] == 5) && kind[0] == gPageStrip.currentPage;
          if (!showsStripPage) return 0;
        }
      }
      InvalidateStrip();
      return 0;
    }
    default:
      return 0;
  }
}

PageStrip& GetPageStrip() { return gPageStrip; }

void InstallCanvasWindowProcs() {
  // Starts from the installed table, so entries not set here keep their procedures.
  StandardWindowProcs procs = GetStandardWindowProcs();
  procs.drawing = CanvasWindowProc;
  // The layouts install the background window's own before the core starts.
  if (!procs.background) procs.background = LayoutWindowProc;
  procs.layoutTemplate = LayoutTemplateWindowProc;
  procs.makePage = [](GrafPtr port, int16_t kind, int16_t id) { return NewWindowObjectList(port, kind, id); };
  SetStandardWindowProcs(procs);
}

// ---- making windows ----

int16_t NewCanvasWindow(int16_t kind) {
  WindowDescription desc{};
  desc.kind = 2;
  Handle doc = UsableDoc(GetCurrentDocRecord());
  WindowProcPtr proc = CanvasWindowProc;
  int32_t counter = kDocPageCounter;
  if (kind == 1) {
    desc.flags = kCreateLayoutWindow;
    proc = LayoutWindowProc;
    counter = kDocBackgroundCounter;
  } else if (kind == 2) {
    desc.flags = kCreateLayoutTemplateWindow;
    proc = LayoutTemplateWindowProc;
    counter = kDocTemplateCounter;
  } else {
    int16_t request[2] = {-1, -1};
    GetPortWindowKind(GetCurrentCanvasPort(), request);
    desc.pageId = request[0];
    desc.pageKind = request[1];
    // Only a current page id of exactly 0 keeps the kind read from the port. Any other id,
    // including the -1 set above, takes the document's kind for new pages, and the id becomes 0.
    if (request[0] != 0) {
      desc.pageKind = doc ? GetI16LE(*doc + kDocNewPageKind) : 0;
      desc.pageId = 0;
    }
  }
  if (doc) {
    // Each kind of page has its own counter, advanced before the window is made: 4 becomes 5, and
    // 5 is the new sequence. The number is not given back if creation fails.
    const int16_t next = int16_t(GetI16LE(*doc + counter) + 1);
    PutU16LE(*doc + counter, uint16_t(next));
    desc.sequence = next;
  }
  return int16_t(proc(kWindowMsgCreate, GetCurrentCanvasPort(), &desc));
}

// Gives the port's record a new object list and selection record and enters the page in the
// document. On failure whatever was made here is disposed and the record's two fields are left
// zero, so the caller only has to drop the port.
int16_t NewWindowObjectList(GrafPtr port, int16_t windowKind, int16_t id) {
  WindowRecord* w = RecordOf(port);
  if (!w) return kStatusOutOfMemory;
  Handle list = nullptr;
  if (!NewObjectList(&list)) return kStatusOutOfMemory;
  Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
  if (!selection) {
    DisposeObjectList(nullptr, list, 1);
    return kStatusOutOfMemory;
  }
  // The allocations above may have moved the record, so the pointer is taken again before it is
  // written through.
  w = RecordOf(port);
  w->objectList = ToSlot(list);
  w->selectionRecord = ToSlot(selection);
  NewSelectionRecord(port, false);
  if (!w->docRecord) w->docRecord = ToSlot(UsableDoc(GetCurrentDocRecord()));
  if (!AddPage(port, windowKind, id < 0 ? int16_t(-1) : id)) {
    w = RecordOf(port);
    // Cleared before the handles are disposed, so the dispose message the caller sends next does
    // not meet freed handles in the record.
    w->objectList = w->selectionRecord = 0;
    DisposeObjectList(nullptr, list, 1);
    pwml_DisposeHandle(selection);
    return kStatusOutOfMemory;
  }
  if (Handle doc = UsableDoc(FromSlot<char*>(RecordOf(port)->docRecord))) {
    const int32_t zoom = GetI32LE(*doc + kDocZoom);
    if (zoom) {
      w = RecordOf(port);
      w->zoomNumerator = int16_t(uint32_t(zoom) >> 16);
      w->zoomDenominator = int16_t(zoom & 0xFFFF);
    }
  }
  SetDocDirty(1);
  return kStatusOK;
}

void PageCountsFromPreference(uint32_t value, int16_t* across, int16_t* down) {
  // The low word is read as signed, so 0xFFFF is -1 and clamps to 1. Example: 0x00030002 gives 3
  // across and 2 down; 0x000C0000 gives 10 across and 1 down.
  const int16_t low = int16_t(value & 0xFFFF);
  const uint16_t high = uint16_t(value >> 16);
  if (down) *down = std::clamp<int16_t>(low, 1, 10);
  // A value below 65536 has a zero high word, which counts as one page across.
  if (across) *across = value < 65536u ? int16_t(1) : int16_t(std::min<uint16_t>(high, 10));
}

// Gives a page its records through a port that lives only during this call; the entry's port is
// zero again at the end. Returns 1 when done, and 0 for a null entry or when the port or the
// object list could not be made.
int16_t OpenPageWindow(PageEntry* entry) {
  if (!entry) return 0;
  Handle doc = UsableDoc(GetCurrentDocRecord());
  const int16_t id = entry->pageId;
  WindowDescription desc{};
  desc.kind = 2;
  desc.pageId = id;
  desc.flags = kWindowDescNoNativeWindow;
  if (!ScrollWindowProc(kWindowMsgCreate, nullptr, &desc) || !desc.result) return 0;
  GrafPtr port = desc.result;
  PageEntry* page = nullptr;
  FindPage(doc, id, &page);
  Handle existing = page ? FromSlot<char*>(page->windowRecord) : nullptr;
  // The closed marker is tested before the handle is checked, and a page without an object list
  // counts as having no records, so it gets new ones.
  const bool hasRecords = existing && page->windowRecord != kClosedWindowRecord &&
                          pwml_IsHandleValid(existing) && page->objectList;
  if (hasRecords) {
    // The page's own records stay: a fresh empty list would lose its objects.
    WindowMessage(kWindowMsgDispose, port, nullptr);
    SetPortWindowRecord(port, existing);
  } else {
    RecordOf(port)->windowProc = WindowProcId(CanvasWindowProc);
    RecordOf(port)->docRecord = ToSlot(doc);
    if (NewWindowObjectList(port, 0, id) != kStatusOK) {
      WindowMessage(kWindowMsgDispose, port, nullptr);
      FreeTemporaryPort(port);
      return 0;
    }
  }
  WindowRecord* w = RecordOf(port);
  Handle prefs = GetPrefsHandle();
  uint32_t counts = 0;
  if (prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsPageCounts + 4)
    counts = GetU32LE(*prefs + kPrefsPageCounts);
  int16_t across = 1, down = 1;
  PageCountsFromPreference(counts, &across, &down);
  SetDocumentPages(port, across, down, false);
  w = RecordOf(port);
  CopyCurrentCanvasFields(w, true);
  NoteCurrentWindow(doc, id);
  // False here, since the open-first flag is about to be removed; passing true would make the page
  // wait for this same step again.
  ForgetPagePort(doc, port, false);
  SetPortWindowRecord(port, nullptr);
  FreeTemporaryPort(port);
  // Looked up afresh because the list may have moved. The caller's entry is then brought up to
  // date, which matters when it is a copy, as in the page strip.
  if (FindPage(doc, id, &page) && page) {
    page->pageFlags = int16_t(page->pageFlags & ~kPageOpenWindowFirst);
    *entry = *page;
  }
  return 1;
}

void AddBackgroundFrameObject(GrafPtr port) {
  Handle list = GetPortObjectList(port);
  const WindowRecord* w = RecordOf(port);
  if (!list || !w) return;
  // The order is top, left, bottom, right, so the height comes before the width.
  const LRect frame{0, 0, w->pageHeight, w->pageWidth};
  const int16_t index = SetObjectKindAndProc(port, list, kKindRect, ObjectProcId(RectObjectProc));
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  r->bounds = r->geometry = frame;
  r->attributes[0] = (GetPrefsWord(1) & kPrefsFramePattern) ? 3 : 1;
  r->attributes[1] = 1;
  PutU16LE(r->attributes + 2, 106);
  PutU16LE(r->attributes + 4, 0);
  r->flags |= kBackgroundFrameFlag;
}

// The answer is the index plus one, leaving 0 for none: a frame at index 0 answers 1.
int16_t FindSelectedFrameObject(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || (!s->oneSelected && !s->severalSelected)) return 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) return 0;
  int16_t found = 0;
  do {
    const ObjectRecord* r = loop.record();
    if (!(r->flags & kObjSelected)) continue;
    if (r->kind == kKindGraphicPlaceholder || (r->kind == kKindRect && (r->flags & kFrameRectFlag)))
      found = int16_t(loop.index + 1);
    // Only the first selected object in the loop decides; a frame selected behind another kind of
    // object is not found.
    break;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

GrafPtr GetUpdatingPort() { return gUpdatingPort; }

// Only forgets the state: the strip's port is neither closed nor freed here. The flag is passed on
// to the seams' own reset.
void ResetCanvasWindowState(bool keepInstalledProcedures) {
  gUpdatingPort = nullptr;
  gPageStrip = PageStrip{};
  gSharedTextStyle = TextStyle{};
  ResetCanvasWindowSeams(keepInstalledProcedures);
}
