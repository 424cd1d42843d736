/*
 * Keeps the record that hangs on a port: builds it with an offscreen port, fills its defaults,
 * changes its zoom and page layout, and frees it with the handles it owns. Messages reach a window
 * through the procedure id in its record, so the procedure chosen at creation or set later decides
 * how a port answers. Records and the port table live in relocatable handles, so a raw pointer
 * into one must be fetched again after a call that may allocate. A separate table of registered
 * ports lets every visible window be invalidated at once, and grid drawing takes its steps from
 * the record.
 */
#include "core/window_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/bridges.h"
#include "core/current_records.h"
#include "core/number_conversion.h"
#include "core/pwmessages.h"
#include "core/undo_record.h"
#include "core/utilities.h"
#include "core/doc_record_layout.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/lowmem/lowmem.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "platform/screen/screen.h"

namespace {

// Must be filled by SetStandardWindowProcs before SetWindowProcType or SetupWindowPalette is used:
// both take their procedures from here.
StandardWindowProcs gStandardProcs;
ObjectListDisposer gObjectListDisposer = nullptr;

// A handle of 8-byte entries whose first four bytes hold a port slot or the free mark. The count
// below is the capacity, not the number of registered ports.
Handle gPortRegistry = nullptr;
int16_t gPortRegistryCount = 0;
constexpr int16_t kPortRegistryStart = 10;
constexpr int32_t kPortEntrySize = 8;
constexpr uint32_t kFreePortEntry = 1;

// Zero means not read yet; the value is then kept until ResetScreenLogPixels.
int16_t gLogPixelsX = 0;
int16_t gLogPixelsY = 0;

constexpr int32_t kDefaultPageSize = 5120;
// At 256 page units to the point, 4608 is 18 points.
constexpr int32_t kInchGrid = 4608;   // a quarter inch
// About 14.2 points, or half a centimetre. The floating-point step below differs slightly, and it
// is the one GridStepPixels prefers.
constexpr int32_t kMetricGrid = 3629;
constexpr double kMetricGridF = 3628.0;
constexpr int16_t kDefaultMargin = 24;
constexpr uint32_t kPrefsNoRulerFlag = 0x20;

// The zoom steps in order, as numerator and denominator.
constexpr int16_t kZoomSteps[][2] = {{1, 4}, {1, 2}, {2, 3}, {3, 4}, {1, 1}, {2, 1}, {4, 1}};

WindowRecord* RecordOfPort(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

// The installed disposer also gets the port and decides what goes with the list; without one only
// the handle itself is freed.
void DisposeObjectListOf(Handle list, GrafPtr port) {
  if (!IsValidHandle(list)) return;
  if (gObjectListDisposer)
    gObjectListDisposer(list, port);
  else
    DisposeHandleChecked(list);
}

// Writes the integer steps, the floating-point steps and the display unit together, so that they
// never disagree about the unit.
void SetGrid(WindowRecord* r, bool metric) {
  r->gridStepH = r->gridStepV = metric ? kMetricGrid : kInchGrid;
  r->gridStepHF = r->gridStepVF = metric ? kMetricGridF : double(kInchGrid);
  r->displayUnit = metric ? 1 : 0;
}

// Truncates, so 2/3 gives 66. A zero denominator gives 0 instead of a division fault.
int32_t ZoomPercent(int32_t zoom) {
  const int16_t num = int16_t(uint32_t(zoom) >> 16);
  const int16_t den = int16_t(zoom & 0xFFFF);
  return den ? int32_t(num) * 100 / den : 0;
}

// Page units of a length of pixels at a zoom: pixels come from points by dpi / resolution.
double PixelsToPage(int32_t pixels, int32_t zoom, const WindowRecord* r) {
  const int16_t num = int16_t(uint32_t(zoom) >> 16);
  const int16_t den = int16_t(zoom & 0xFFFF);
  const int32_t resolution = r->resolution ? r->resolution : 72;
  const int32_t dpi = GetScreenLogPixelsX();
  // Either zero would be a divisor below.
  if (!num || !dpi) return 0;
  // For example 96 pixels at 96 dpi, resolution 72 and zoom 1:1 are 96 * 256 * 72 / 96 = 18432
  // units, which is 72 points; at 2:1 the same pixels cover 9216.
  return double(pixels) * 256.0 * resolution / dpi * den / num;
}

}  // namespace

// --- Window procedures ---

uint32_t WindowProcId(WindowProcPtr proc) { return proc ? pwregistry::ProcedureIdOf(proc) : 0; }

WindowProcPtr WindowProcOf(const WindowRecord* record) {
  return record && record->windowProc
             ? pwregistry::ProcedureByIdAs<int32_t(int16_t, GrafPtr, void*)>(record->windowProc)
             : nullptr;
}

// A port without a record or procedure answers 0, which a caller cannot tell from a procedure that
// itself returned 0.
int32_t CallWindowProc(GrafPtr port, int16_t message, void* data) {
  WindowProcPtr proc = WindowProcOf(RecordOfPort(port));
  return proc ? proc(message, port, data) : 0;
}

void SetStandardWindowProcs(const StandardWindowProcs& procs) { gStandardProcs = procs; }
const StandardWindowProcs& GetStandardWindowProcs() { return gStandardProcs; }

// An unknown kind, or a standard procedure that was not set, stores id 0, and CallWindowProc then
// answers 0 for that port.
void SetWindowProcType(Handle record, int16_t kind) {
  WindowRecord* r = WindowRecordOf(record);
  if (!r) return;
  WindowProcPtr proc = nullptr;
  switch (kind) {
    case 0: proc = gStandardProcs.drawing; break;
    case 1: proc = gStandardProcs.background; break;
    case 2: proc = gStandardProcs.layoutTemplate; break;
    case 3: proc = gStandardProcs.library; break;
    default: break;
  }
  r->windowProc = WindowProcId(proc);
}

void InstallStdCProcs(GrafPtr port) {
  if (!port) return;
  // One record for every port, below 4 GiB since the port keeps it in a slot; it outlives a
  // restart of the Toolbox.
  static CQDProcs* shared =
      static_cast<CQDProcs*>(pwlowmem::ObjectHeap().Allocate(sizeof(CQDProcs)));
  if (!shared) return;
  // The record is allocated once but refilled on every call, so all ports that share it see the
  // refreshed procedures.
  pwml_SetStdCProcs(shared);
  reinterpret_cast<CGrafPort*>(port)->grafProcs = pwbytes::ToSlot(shared);
}

// Returns the previous disposer so that a caller can put it back.
ObjectListDisposer SetObjectListDisposer(ObjectListDisposer disposer) {
  const ObjectListDisposer old = gObjectListDisposer;
  gObjectListDisposer = disposer;
  return old;
}

bool ObjectListDisposerInstalled() { return gObjectListDisposer != nullptr; }

namespace {

// Returns 1 and sets desc->result on success. On failure it returns 0, leaves desc->result as it
// was and frees whatever had been allocated.
int32_t CreateWindowFromDescription(WindowDescription* desc) {
  if (!desc) return 0;
  int16_t kind = desc->kind;
  int16_t style = 0x80;
  // Kind 8 is stored in the port as kind 4; only the style in the record (139 against 0x81) still
  // tells the two apart.
  if (kind == 8) {
    kind = 4;
    style = 139;
  } else if (kind == 4) {
    style = 0x81;
  }
  // The emulation makes no windows of its own: only offscreen ports can be made here.
  if (!(desc->flags & kWindowDescNoNativeWindow)) return 0;
  Ptr port = pwml_NewPtrClear(kWindowPortSize);
  if (!port) return 0;
  Handle picture = pwml_NewHandle(0);
  Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  if (!picture || !record) {
    if (picture) pwml_DisposeHandle(picture);
    if (record) pwml_DisposeHandle(record);
    pwml_DisposePtr(port);
    return 0;
  }
  pwbytes::PutSlot(port + kPortWindowPic, picture);
  pwbytes::PutU16LE(port + kPortWindowKind, uint16_t(kind));
  // Runs before r is taken and before the procedure and style are set, since it reaches into
  // preferences and the record may move meanwhile.
  SetWindowRecordDefaults(record, desc);
  WindowRecord* r = WindowRecordOf(record);
  r->windowProc = WindowProcId(&WindowMessage);
  r->windowStyle = style;
  auto* grafPort = reinterpret_cast<GrafPtr>(port);
  SetPortWindowRecord(grafPort, record);
  desc->result = grafPort;
  return 1;
}

}  // namespace

namespace {

// The chain ends at a nil or dead handle; a chain that loops back is walked once.
template <typename Visit>
Handle WalkControls(GrafPtr port, Visit visit) {
  // The step limit is what ends a looping chain, so a visitor can meet the same control again
  // before it is reached. Both visitors here give the same result when repeated.
  constexpr int kMostControls = 4096;
  Handle h = GetPortControlList(port);
  for (int n = 0; h && n < kMostControls; ++n) {
    // The record must reach at least up to its title; a shorter handle could not hold the fields
    // read below.
    if (!pwml_IsHandleValid(h) || !*h || pwml_GetHandleSize(h) < Size(offsetof(ControlRecord, contrlTitle))) break;
    auto* c = reinterpret_cast<ControlRecord*>(*h);
    // A visitor that returns true stops the walk, and its control's handle becomes the result.
    if (visit(c)) return h;
    h = pwbytes::FromSlot<char*>(c->nextControl);
  }
  return nullptr;
}

}  // namespace

// A dead handle in the port is answered as nullptr, so callers see an empty list.
Handle GetPortControlList(GrafPtr port) {
  if (!port) return nullptr;
  Handle h = pwbytes::GetSlotPtr<char*>(reinterpret_cast<const char*>(port) + kPortControlList);
  return pwml_IsHandleValid(h) ? h : nullptr;
}

void SetPortControlList(GrafPtr port, Handle first) {
  if (port) pwbytes::PutSlot(reinterpret_cast<char*>(port) + kPortControlList, first);
}

void HiliteControls(GrafPtr port, bool active) {
  WalkControls(port, [active](ControlRecord* c) {
    c->contrlHilite = active ? kControlActive : kControlInactive;
    return false;
  });
}

// Compares only the low 16 bits of the reference: a control holding 0x10005 is found by ref 5. The
// first match in the chain wins.
Handle FindControlByRef(GrafPtr port, int16_t ref) {
  return WalkControls(port, [ref](const ControlRecord* c) { return int16_t(c->contrlRfCon) == ref; });
}

int32_t WindowMessage(int16_t type, GrafPtr port, void* data) {
  switch (type) {
    case kWindowMsgCreate:
      return CreateWindowFromDescription(static_cast<WindowDescription*>(data));
    case kWindowMsgDispose:
      if (GetPortWindowRecord(port)) DisposeWindowRecord(port);
      return 1;
    case 4:
      return 0;
    case 5:
    case 6:
    case 13:
      return 1;
    // The controls are highlighted before the messages go out, so the refresh sees their new
    // state. Both messages go to the procedure in the record, which need not be this function.
    case kWindowMsgActivate: {
      HiliteControls(port, true);
      WindowRecord* r = RecordOfPort(port);
      if (r && r->activateFlag) CallWindowProc(port, kWindowMsgActivateFlag, data);
      CallWindowProc(port, kWindowMsgRefreshControls, data);
      return 1;
    }
    case kWindowMsgDeactivate: {
      HiliteControls(port, false);
      CallWindowProc(port, kWindowMsgRefreshControls, data);
      // The pending tracking record belongs to its action: it is forgotten, not freed.
      ClearToolTracking(port);
      return 1;
    }
    case kWindowMsgArrowCursor:
      pwml_MacSetCursor(&qd.arrow);
      return 1;
    case kWindowMsgClose: {
      // An action's step: a positive code runs the record's undo routine, a negative its redo.
      Handle record = static_cast<Handle>(data);
      // A missing, dead or too short record answers 1, the same as a record whose routine id is 0
      // or unknown.
      if (!record || !IsValidHandle(record) || !*record || pwml_GetHandleSize(record) < kUndoRoutinesEnd) return 1;
      const int16_t action = int16_t(pwbytes::GetU16LE(*record + kToolTrackingState));
      // Only a code above zero selects the undo routine, so 2 undoes while -2 and also 0 take the
      // redo routine.
      const uint32_t id = pwbytes::GetU32LE(*record + (action > 0 ? kUndoRoutineAt : kRedoRoutineAt));
      auto* routine = id ? pwregistry::ProcedureByIdAs<int16_t(Handle)>(id) : nullptr;
      return routine ? routine(record) : 1;
    }
    // The data may be either an undo record or an object list, and the undo record must be told
    // apart first because it is freed differently.
    case kWindowMsgDisposeObjectList: {
      Handle list = static_cast<Handle>(data);
      if (IsObjectUndoRecord(list)) {
        // The action that held the record is gone: the record goes, and the port forgets it.
        WindowRecord* r = RecordOfPort(port);
        // The slot is cleared only when it names this very record; another pending action on the
        // port keeps its own.
        if (r && r->toolTracking == pwbytes::ToSlot(list)) r->toolTracking = 0;
        DisposeToolTracking(list);
        return 1;
      }
      WindowRecord* r = RecordOfPort(port);
      // Decided before the disposal, while the handle still identifies the list. A list the port
      // does not hold leaves the record's slot alone.
      const bool held = r && list && r->objectList == pwbytes::ToSlot(list);
      DisposeObjectListOf(list, port);
      // The record is looked up again because the disposer may have moved it.
      if (held) RecordOfPort(port)->objectList = 0;
      return 1;
    }
    default:
      // An unhandled negative message answers -1 in the high word and 0 in the low word; other
      // unhandled messages answer 0.
      return type < 0 ? int32_t(0xFFFF0000u) : 0;
  }
}

// --- Defaults and disposal ---

void SetWindowRecordDefaults(Handle record, const WindowDescription* description) {
  WindowRecord* r = WindowRecordOf(record);
  if (!r) return;
  if (description) {
    r->flags = description->flags;
    r->bounds = description->bounds;
  }
  r->pageSize = kDefaultPageSize;
  r->zoomNumerator = 1;
  r->zoomDenominator = 1;
  r->savedZoom = kZoomOneToOne;
  SetGrid(r, false);
  // Without preferences the margins are left untouched and the grid stays in inches.
  if (GetPrefsHandle()) {
    if (!(GetPrefsWord(1) & kPrefsNoRulerFlag))
      r->margins = Rect{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    if (GetMetricDefault()) SetGrid(r, true);
  }
  r->reserved528 = -1;
  r->pageId = -1;
}

// Prepares a record for the standard drawing procedure with a single page. The flags are assigned,
// not merged, so whatever the record held there before is lost.
void InitWindowRecord(Handle record) {
  WindowRecord* r = WindowRecordOf(record);
  if (!r) return;
  SetWindowRecordDefaults(record, nullptr);
  // Fetched again because setting the defaults may have moved the record.
  r = WindowRecordOf(record);
  r->windowProc = WindowProcId(gStandardProcs.drawing);
  r->pagesDown = 1;
  r->pagesAcross = 1;
  r->flags = kWindowChangedFlag;
  if (!(GetPrefsWord(1) & kPrefsNoRulerFlag)) {
    r->flags |= kWindowCreateRulerFlags;
    // Grid snapping on both axes is read from the ruler flags.
    reinterpret_cast<uint8_t*>(r)[kRulerFlagsOffset] |= uint8_t(kWindowCreateRulerFlags);
  }
  // The language tag decides inches or centimetres.
  char16_t tag[16] = {0};
  GetWinString(11, tag, 16);
  // Replaces the unit the defaults took from the preferences: only the exact tag en_us gives
  // inches, so en_gb gives the metric grid.
  SetGrid(r, std::u16string_view(tag) != u"en_us");
}

// Returns false when the port has no live record, so a second call does nothing. The document
// record is not freed here: it is taken from the current document and not owned by the window.
bool DisposeWindowRecord(GrafPtr port) {
  Handle record = GetPortWindowRecord(port);
  if (!IsValidHandle(record) || !*record) return false;
  WindowRecord* r = WindowRecordOf(record);
  Handle list = pwbytes::FromSlot<char*>(r->objectList);
  Handle selection = pwbytes::FromSlot<char*>(r->selectionRecord);
  Handle text = pwbytes::FromSlot<char*>(r->textRecord);
  Handle layoutIds = pwbytes::FromSlot<char*>(r->layoutIdRecord);
  // The slots are cleared before anything is freed, so code run by the disposer cannot reach a
  // dying handle through the record.
  r->objectList = r->selectionRecord = r->textRecord = r->layoutIdRecord = 0;
  DisposeObjectListOf(list, port);
  DisposeHandleChecked(selection);
  DisposeHandleChecked(text);
  DisposeHandleChecked(layoutIds);
  pwml_DisposeHandle(record);
  SetPortWindowRecord(port, nullptr);
  return true;
}

// --- Port registry ---

bool GrowPortRegistry(int16_t entries) {
  if (entries <= 0) return false;
  const int32_t oldCount = gPortRegistryCount;
  const int32_t newCount = oldCount + entries;
  // The count is kept in 16 bits, so growth by tens stops at 32760 entries.
  if (newCount > INT16_MAX) return false;
  if (!gPortRegistry) {
    gPortRegistry = pwml_NewHandleClear(newCount * kPortEntrySize);
    if (!gPortRegistry) return false;
  } else {
    pwml_SetHandleSize(gPortRegistry, newCount * kPortEntrySize);
    if (pwml_MemError() != noErr) return false;
    // Resizing does not clear the added bytes. They are zeroed here and then marked free below,
    // before the new count makes them visible.
    std::memset(*gPortRegistry + oldCount * kPortEntrySize, 0,
                size_t(entries) * kPortEntrySize);
  }
  for (int32_t i = oldCount; i < newCount; ++i)
    pwbytes::PutU32LE(*gPortRegistry + i * kPortEntrySize, kFreePortEntry);
  gPortRegistryCount = int16_t(newCount);
  return true;
}

int16_t PortRegistryCapacity() { return gPortRegistryCount; }

namespace {
// Finds a port as well as a free entry, depending on the value passed. Callers make sure the table
// exists.
int32_t FindPortEntry(uint32_t value) {
  for (int32_t i = 0; i < gPortRegistryCount; ++i)
    if (pwbytes::GetU32LE(*gPortRegistry + i * kPortEntrySize) == value) return i;
  return -1;
}
}  // namespace

bool RegisterPort(GrafPtr port) {
  if (!port) return false;
  if (!gPortRegistry && !GrowPortRegistry(kPortRegistryStart)) return false;
  // Registering a port twice succeeds without taking a second entry, so one UnregisterPort is
  // enough to remove it.
  if (FindPortEntry(pwbytes::ToSlot(port)) >= 0) return true;
  int32_t entry = FindPortEntry(kFreePortEntry);
  if (entry < 0) {
    // The old capacity is the index of the first added entry: with 10 entries in use the port goes
    // to entry 10 once the table has grown to 20.
    entry = gPortRegistryCount;
    if (!GrowPortRegistry(kPortRegistryStart)) return false;
  }
  pwbytes::PutSlot(*gPortRegistry + entry * kPortEntrySize, port);
  return true;
}

// The entry is marked free for reuse; the table never shrinks here.
bool UnregisterPort(GrafPtr port) {
  if (!port || !gPortRegistry) return false;
  const int32_t entry = FindPortEntry(pwbytes::ToSlot(port));
  if (entry < 0) return false;
  std::memset(*gPortRegistry + entry * kPortEntrySize, 0, kPortEntrySize);
  pwbytes::PutU32LE(*gPortRegistry + entry * kPortEntrySize, kFreePortEntry);
  return true;
}

bool IsPortRegistered(GrafPtr port) {
  return port && gPortRegistry && FindPortEntry(pwbytes::ToSlot(port)) >= 0;
}

// Drops the table only; the ports themselves are untouched.
void ResetPortRegistry() {
  if (gPortRegistry) pwml_DisposeHandle(gPortRegistry);
  gPortRegistry = nullptr;
  gPortRegistryCount = 0;
}

void InvalAllWindows() {
  for (int32_t i = 0; gPortRegistry && i < gPortRegistryCount; ++i) {
    const uint32_t slot = pwbytes::GetU32LE(*gPortRegistry + i * kPortEntrySize);
    if (slot == 0 || slot == kFreePortEntry) continue;
    auto* port = pwbytes::FromSlot<GrafPort>(slot);
    // Reads the port's memory directly, so a port must be unregistered before it is freed.
    if (reinterpret_cast<const uint8_t*>(port)[kPortVisible]) InvalNativeRect(port, nullptr);
  }
}

// --- Zoom ---

int32_t GetWindowZoom(GrafPtr port) {
  const WindowRecord* r = RecordOfPort(port);
  return r ? MakeZoom(r->zoomNumerator, r->zoomDenominator) : 0;
}

// Returns true only if the zoom changed; a repeated value causes no redraw and no message.
bool SetWindowZoom(GrafPtr port, int32_t zoom) {
  WindowRecord* r = RecordOfPort(port);
  if (!r || zoom == 0 || zoom == GetWindowZoom(port)) return false;
  if (zoom == kZoomToFit) {
    const int32_t dpi = GetScreenLogPixelsX();
    const int32_t resolution = r->resolution ? r->resolution : 72;
    const int32_t contentW = r->contentRect.right - r->contentRect.left;
    const int32_t contentH = r->contentRect.bottom - r->contentRect.top;
    const int32_t pageW = int32_t(int64_t(r->pageWidth) * dpi / (256 * resolution));
    const int32_t pageH = int32_t(int64_t(r->pageHeight) * dpi / (256 * resolution));
    if (contentW <= 0 || contentH <= 0 || pageW <= 0 || pageH <= 0) return false;
    // The tighter axis decides. A page of 612 by 792 points at 96 dpi and resolution 72 is 816 by
    // 1056 pixels; in a content area of 800 by 600 the ratios are 0.98 and 0.568, which gives
    // 56/100.
    const Fixed fit = std::min(pwml_FixDiv(contentW << 16, pageW << 16),
                               pwml_FixDiv(contentH << 16, pageH << 16));
    // The lower bound keeps the numerator from becoming 0, and the upper one keeps it within its
    // 16 bits.
    const int32_t percent = std::clamp<int32_t>(int32_t(int64_t(fit) * 100 >> 16), 1, INT16_MAX);
    zoom = MakeZoom(int16_t(percent), 100);
    // The fitted value may equal the present zoom, which the first test could not know.
    if (zoom == GetWindowZoom(port)) return false;
  }
  r->zoomNumerator = int16_t(uint32_t(zoom) >> 16);
  r->zoomDenominator = int16_t(zoom & 0xFFFF);
  r->zoomChanged = 0;
  // A copy, so that taking off the margins narrows only the invalidated area and not the record's
  // content rectangle.
  Rect content = r->contentRect;
  if (!(r->flags & kNoMarginFlag)) {
    content.top = int16_t(content.top + r->margins.top);
    content.left = int16_t(content.left + r->margins.left);
    content.bottom = int16_t(content.bottom - r->margins.bottom);
    content.right = int16_t(content.right - r->margins.right);
  }
  InvalNativeRect(port, &content);
  CallWindowProc(port, kWindowMsgActivateFlag, nullptr);
  return true;
}

// Returns the new zoom, or -1 when there is no record, no direction or no further step.
int32_t ZoomStep(GrafPtr port, int16_t direction, const Point* pt) {
  WindowRecord* r = RecordOfPort(port);
  if (!r || direction == 0) return -1;
  const int32_t current = GetWindowZoom(port);
  const int32_t percent = ZoomPercent(current);
  int32_t next = -1;
  constexpr int kSteps = int(sizeof(kZoomSteps) / sizeof(kZoomSteps[0]));
  // Takes the nearest step strictly beyond the present percentage, so a fitted 56% goes up to 2/3
  // and down to 1/2. Both sides truncate alike, so 2/3 counts as 66 and is not chosen again from
  // itself.
  if (direction > 0) {
    for (int i = 0; i < kSteps && next < 0; ++i)
      if (kZoomSteps[i][0] * 100 / kZoomSteps[i][1] > percent) next = MakeZoom(kZoomSteps[i][0], kZoomSteps[i][1]);
  } else {
    for (int i = kSteps - 1; i >= 0 && next < 0; --i)
      if (kZoomSteps[i][0] * 100 / kZoomSteps[i][1] < percent) next = MakeZoom(kZoomSteps[i][0], kZoomSteps[i][1]);
  }
  if (next < 0) return -1;
  if (current == kZoomOneToOne) r->savedZoom = kZoomOneToOne;
  if (pt) {
    // The page point under pt stays under it.
    const int32_t dh = pt->h - r->paletteSize.h - r->subViewSize.h;
    const int32_t dv = pt->v - r->paletteSize.v - r->subViewSize.v;
    // With 96 pixels from the page corner at 96 dpi and resolution 72, going from 1:1 to 2:1
    // shrinks the distance from 18432 to 9216 units, so the origin moves on by 9216.
    const double pageH = r->scrollOrigin.h + PixelsToPage(dh, current, r);
    const double pageV = r->scrollOrigin.v + PixelsToPage(dv, current, r);
    // The origin cannot go below zero, so close to the page corner the point may shift after all.
    r->scrollOrigin.h = std::max<int32_t>(0, int32_t(pageH - PixelsToPage(dh, next, r)));
    r->scrollOrigin.v = std::max<int32_t>(0, int32_t(pageV - PixelsToPage(dv, next, r)));
  }
  // Called after the origin is stored, so the redraw and the message it sends find zoom and scroll
  // in agreement.
  SetWindowZoom(port, next);
  return next;
}

// --- Placement and pages ---

void PlaceWindow(GrafPtr port, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  const HWND window = GetPortNativeWindow(port);
  if (!window) return;
  const Rect* last = GetLastRect();
  // The four arguments are insets from the edges of the last rectangle. With that at 0, 0 to 800
  // wide and 600 high, top 10, left 20, bottom 30 and right 40 give position 20, 10 and size 740
  // by 560. Insets larger than the rectangle give size 0.
  pwmessages::MoveWindow(window, last->left + left, last->top + top,
                         std::max(0, last->right - last->left - left - right),
                         std::max(0, last->bottom - last->top - top - bottom), true);
}

void SetDocumentPages(GrafPtr port, int16_t across, int16_t down, bool relayout) {
  WindowRecord* r = RecordOfPort(port);
  if (!r) return;
  Handle doc = pwbytes::FromSlot<char*>(r->docRecord);
  // The window's own document comes first; the current one serves only a record that names none.
  if (!doc) doc = GetCurrentDocRecord();
  if (doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize) {
    // The document's own page size, height then width in page units.
    const int32_t height = pwbytes::GetI32LE(*doc + kDocPageLayout + 8);
    const int32_t width = pwbytes::GetI32LE(*doc + kDocPageLayout + 12);
    // A size that is not positive is ignored, and the record keeps its former page size for the
    // products below.
    if (height > 0 && width > 0) {
      r->pageHeight = height;
      r->pageWidth = width;
    }
  }
  r->pagesAcross = across;
  r->pagesDown = down;
  r->documentWidth = r->pageWidth * across;
  r->documentHeight = r->pageHeight * down;
  // For example 2 across and 3 down give 0x00020003.
  r->pageCounts = int32_t((uint32_t(uint16_t(across)) << 16) | uint16_t(down));
  if (relayout) WindowCommand(port, 0);
}

bool GetSubViewRect(GrafPtr port, Rect* rect, bool withScroll) {
  const WindowRecord* r = RecordOfPort(port);
  if (!r || !rect) return false;
  *rect = r->subViewRect;
  if (withScroll) {
    rect->top = int16_t(rect->top + r->scrollOrigin.v);
    rect->bottom = int16_t(rect->bottom + r->scrollOrigin.v);
    rect->left = int16_t(rect->left + r->scrollOrigin.h);
    rect->right = int16_t(rect->right + r->scrollOrigin.h);
  }
  return true;
}

Handle SetupWindowPalette(GrafPtr port) {
  (void)port;
  // Only 8-bit screens get a window palette, and the Palette Manager is not there yet to make
  // one: every screen answers no palette.
  return nullptr;
}

namespace {
// Applies to one SetupWindowPalette call, which takes it and resets it to 0.
int16_t gNextCanvasKind = 0;
}  // namespace

int16_t SetNextCanvasKind(int16_t kind) {
  const int16_t previous = gNextCanvasKind;
  gNextCanvasKind = kind;
  return previous;
}

bool SetupWindowPalette(GrafPtr port, Handle* palette, bool build) {
  // Taken before any early return, so a failed setup does not pass its kind on to the next window.
  const int16_t kind = SetNextCanvasKind(0);
  if (palette) *palette = nullptr;
  Handle record = GetPortWindowRecord(port);
  if (!WindowRecordOf(record)) return false;
  // Kinds other than 1 and 2 get the drawing procedure, but makePage below still receives the
  // original kind.
  SetWindowProcType(record, kind == 1 || kind == 2 ? kind : int16_t(0));
  if (kind == 1) WindowRecordOf(record)->flags |= kWindowBackgroundKind;
  if (kind == 2) {
    WindowRecordOf(record)->flags |= kWindowLayoutKind;
    // A record that already has layout ids keeps them.
    if (!WindowRecordOf(record)->layoutIdRecord) {
      Handle ids = pwml_NewHandleClear(kLayoutIdRecordSize);
      if (!ids) return false;
      pwbytes::PutU16LE(*ids, uint16_t(-999));
      pwbytes::PutU16LE(*ids + 2 * kLayoutIdRecordPageWord, uint16_t(-9999));
      // The record is looked up again after the allocation, which may have moved it; the same
      // holds for r below.
      pwbytes::PutSlot(&WindowRecordOf(record)->layoutIdRecord, ids);
    }
  }
  WindowRecord* r = WindowRecordOf(record);
  r->docRecord = pwbytes::ToSlot(GetCurrentDocRecord());
  const int16_t id = r->pageId;
  // Needs a makePage procedure, and any nonzero answer from it is a failure. The procedure, flags
  // and document already set in the record are not taken back then.
  if (!gStandardProcs.makePage || gStandardProcs.makePage(port, kind, id) != 0) return false;
  if (build && palette) *palette = SetupWindowPalette(port);
  return true;
}

namespace {

// A grid step (page units, 256 to the point) in port pixels at the record's resolution, or at
// the scale given.
double GridStepPixels(int32_t step, double stepF, int16_t resolution, double pixelsPerUnit) {
  // The floating-point step wins when it is positive. At the default resolution 4608 units are 18
  // pixels, and at resolution 144 they are 36.
  const double units = stepF > 0 ? stepF : double(step);
  if (pixelsPerUnit > 0) return units * pixelsPerUnit;
  return units / 256.0 * (resolution ? resolution : 72) / 72.0;
}

// The positions of grid lines at origin + k * step that fall in [low, high).
template <typename Draw>
void EachGridLine(int16_t origin, double step, int16_t low, int16_t high, Draw draw) {
  // Below a pixel the lines would fill the area rather than mark it.
  if (!(step >= 1.0) || low >= high) return;
  const double first = std::ceil((low - origin) / step);
  for (double k = first;; ++k) {
    // Each position is computed from the origin rather than from the previous line, so rounding
    // does not add up across the page.
    const double at = std::floor(origin + k * step + 0.5);
    if (at >= high) break;
    if (at >= low) draw(int16_t(at));
  }
}

}  // namespace

void DrawWindowGrid(GrafPtr port, int16_t flags, Point origin, double pixelsPerUnit, const Rect* over) {
  const WindowRecord* r = RecordOfPort(port);
  if (!r || !(flags & (kGridVertical | kGridHorizontal))) return;
  const Rect area = over ? *over : r->subViewRect;
  if (area.right <= area.left || area.bottom <= area.top) return;
  // Read before the clip region is made: the allocation may move the record.
  const auto stepH = GridStepPixels(r->gridStepH, r->gridStepHF, r->resolution, pixelsPerUnit);
  const auto stepV = GridStepPixels(r->gridStepV, r->gridStepVF, r->resolution, pixelsPerUnit);
  // Inside a paint the grid goes where the page is drawn, under the paint's clip: drawn through
  // the port it would land on the window itself, over objects outside the painted area, and
  // miss a page drawn into a picture.
  if (const HDC dc = HDC(r->currentDC)) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const HPEN pen = CreatePen(PS_SOLID, 0, RGB(0xDC, 0xDC, 0xDC));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    if (flags & kGridVertical)
      EachGridLine(origin.h, stepH, area.left, area.right, [&](int16_t x) {
        MoveToEx(dc, x, area.top, nullptr);
        LineTo(dc, x, area.bottom);
      });
    if (flags & kGridHorizontal)
      EachGridLine(origin.v, stepV, area.top, area.bottom, [&](int16_t y) {
        MoveToEx(dc, area.left, y, nullptr);
        LineTo(dc, area.right, y);
      });
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context. RestoreDC then removes the narrowed clip.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
    return;
  }

  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // Making a port current resets its pen, so only switch when the grid is for another port.
  if (saved != port) pwml_MacSetPort(port);
  // Pen, colour and clip are saved after the port switch, so they belong to the port that is drawn
  // in.
  PenState pen{};
  pwml_GetPenState(&pen);
  RGBColor fore{};
  pwml_GetForeColor(&fore);
  RgnHandle clip = pwml_NewRgn();
  if (clip) pwml_GetClip(clip);
  pwml_ClipRect(&area);
  pwml_PenNormal();
  const RGBColor grid{0xDCDC, 0xDCDC, 0xDCDC};
  pwml_RGBForeColor(&grid);

  if (flags & kGridVertical)
    EachGridLine(origin.h, stepH, area.left,
                 area.right, [&](int16_t x) {
                   pwml_MoveTo(x, area.top);
                   pwml_MacLineTo(x, area.bottom);
                 });
  if (flags & kGridHorizontal)
    EachGridLine(origin.v, stepV, area.top,
                 area.bottom, [&](int16_t y) {
                   pwml_MoveTo(area.left, y);
                   pwml_MacLineTo(area.right, y);
                 });

  pwml_RGBForeColor(&fore);
  pwml_SetPenState(&pen);
  if (clip) {
    pwml_SetClip(clip);
    pwml_DisposeRgn(clip);
  }
  // The switch back comes last, since the restoring calls above act on the current port.
  if (saved != port) pwml_MacSetPort(saved);
}

int16_t GetScreenLogPixelsX() {
  if (!gLogPixelsX) gLogPixelsX = int16_t(pwscreen::Screen().logPixelsX);
  return gLogPixelsX;
}

int16_t GetScreenLogPixelsY() {
  if (!gLogPixelsY) gLogPixelsY = int16_t(pwscreen::Screen().logPixelsY);
  return gLogPixelsY;
}

void ResetScreenLogPixels() { gLogPixelsX = gLogPixelsY = 0; }

LRESULT SendCellMessage(GrafPtr port, int32_t value, int16_t kind, int32_t extra) {
  const HWND window = GetPortNativeWindow(port);
  if (!window) return 0;
  // The block lives on this stack frame, so the receiver must not keep its address after the call
  // returns.
  CellMessageBlock block{value, kind, 0, extra, 0};
  bool matches = false;
  const WindowRecord* r = RecordOfPort(port);
  Handle doc = r ? pwbytes::FromSlot<char*>(r->docRecord) : nullptr;
  if (!doc) doc = GetCurrentDocRecord();
  if (doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize)
    matches = pwbytes::GetI16LE(*doc + kDocCurrentSheetId) == kind;
  // The flag goes in wParam and the block in lParam, as the view that reads it takes them.
  return pwmessages::SendMessage(window, PWM_CELLMESSAGE, matches ? 1 : 0,
                                 reinterpret_cast<LPARAM>(&block));
}
