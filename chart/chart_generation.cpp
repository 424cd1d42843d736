/*
 * Turns a chart type or spec into a numbered chart of a document, with its list entry, data, drawn
 * objects and object on the page. GenerateChart settles the frame and 3D options, then either
 * parks them in gPending with the spec or builds at once; a later call with
 * kGenerateAtPendingFrame builds at the parked frame. BuildChartFromSpec reserves an id, gathers
 * the data, fills the entry, generates the objects and places the chart, and a failure on the way
 * removes what the id left behind. NewChartWithStore takes a shorter path for a store the caller
 * already holds.
 */
#include "chart/chart_generation.h"

#include <cmath>
#include <cstring>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_window_seam.h"
#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "toolbox/memory.h"

using namespace pwbytes;

// Indexed by chart type less one, so type 1 reads the first entry (2) and type 4 the fourth (5).
// InitChartSpec checks the type before it reads here.
const uint8_t kChartFamilyTable[76] = {
    2,  1,  3,  5,  12, 12, 12, 13, 4,  3,  6,  0,  0,  3,  0,  14, 2,  1,  6,  3,  16, 17, 14, 9,  14, 4,
    4,  4,  14, 17, 7,  9,  8,  13, 13, 8,  7,  6,  4,  16, 17, 17, 17, 17, 3,  3,  0,  0,  10, 17, 0,  0,
    10, 10, 10, 10, 10, 10, 10, 10, 10, 1,  1,  2,  1,  2,  5,  1,  1,  1,  2,  1,  2,  3,  4,  4};

namespace {

// Shared by the whole generation: frame, 3D options, flags and placeholder index pass between the
// functions here, so a second build must not start inside a running one. It owns the options3D
// handle.
PendingChartState gPending;

constexpr int32_t P = 256;  // one point
// The 16-bit chart id counter of the document header.
constexpr int32_t kDocChartIdCounter = 156;
constexpr int16_t kKindChartFromLayout = 123;
constexpr double kTriangleHeight = 0.8660254037844386;

bool ValidType(int16_t type) { return type >= 1 && type <= kChartTypeCount; }

SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  return h && *h ? reinterpret_cast<SelectionRecord*>(*h) : nullptr;
}

// The port of the current canvas made current; the previous port is put back on leaving.
class CanvasPortScope {
 public:
  CanvasPortScope() {
    pwml_GetPort(&saved_);
    port = GetCurrentCanvasPort();
    // Without a current canvas the port stays nil and the caller's port remains current, so users
    // of the scope have to cope with a nil port.
    if (port) pwml_MacSetPort(port);
  }
  ~CanvasPortScope() {
    if (saved_) pwml_MacSetPort(saved_);
  }
  CanvasPortScope(const CanvasPortScope&) = delete;
  CanvasPortScope& operator=(const CanvasPortScope&) = delete;
  GrafPtr port = nullptr;

 private:
  GrafPtr saved_ = nullptr;
};

// Puts back the state the handle had instead of unlocking it, so a lock taken further out survives
// a nested one.
class HandleLock {
 public:
  explicit HandleLock(Handle h) : h_(h) {
    if (h_) {
      state_ = pwml_HGetState(h_);
      pwml_HLock(h_);
    }
  }
  ~HandleLock() {
    if (h_) pwml_HSetState(h_, state_);
  }
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

 private:
  Handle h_;
  SInt8 state_ = 0;
};

// The placeholder object of the page that gives a new chart its frame.
bool FindPlaceholderFrame(GrafPtr port, LRect* frame) {
  Handle list = GetPortObjectList(port);
  ObjectLoopData loop;
  bool found = false;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  do {
    const ObjectRecord* r = loop.record();
    // A known index is matched whatever the object's kind; with -1 the first object of kind 123
    // wins. Its index is then remembered, so the next search finds the same object and
    // ApplyPendingChartFrame sees that the frame came from the page.
    if (loop.index == gPending.placementIndex ||
        (gPending.placementIndex == -1 && r->kind == kKindChartFromLayout)) {
      *frame = r->bounds;
      gPending.placementIndex = loop.index;
      found = true;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

Handle ReadStore(const ChartEntry& entry) { return FromSlot<char*>(entry.store); }

// Both slots are zeroed after the disposal, so a second call on the same entry cannot free the
// handles twice.
void DisposeEntryHandles(ChartEntry* entry) {
  DisposeHandleChecked(FromSlot<char*>(entry->store));
  DisposeHandleChecked(FromSlot<char*>(entry->rangeSummary));
  entry->store = entry->rangeSummary = 0;
}

// Record 55 of the type's defaults (a scratch chart of the type); false with status on failure.
PWStatus TypeDefaultOptions(int16_t chartType, uint8_t* options) {
  ChartEntry scratch{};
  if (PWStatus s = NewChart(chartType, &scratch)) return s;
  // Cleared first, so bytes the store does not supply read as 0. The scratch chart never enters a
  // chart list, which is why its handles are disposed here.
  std::memset(options, 0, kChart3DOptionsSize);
  if (Handle store = ReadStore(scratch)) KeyedStoreGet(store, 0, kChartOptionsRecordId, options, kChart3DOptionsSize);
  DisposeEntryHandles(&scratch);
  return kStatusOK;
}

void ScaleBoxes(uint8_t* options) {
  // Each size drops to three quarters, 4608 to 3456 for instance; the product is formed in 64 bits
  // so that a large size cannot overflow before the division.
  for (int32_t at : {k3DBoxSizeA, k3DBoxSizeB, k3DHalfHeight})
    PutU32LE(options + at, uint32_t(int32_t(int64_t(GetI32LE(options + at)) * 3 / 4)));
}

// Removes what a failed build left of the new chart id.
void RemoveNewChart(Handle doc, int16_t chartId) {
  const DocRecord* d = DocRecordOf(doc);
  // Id 0 means no id was handed out, so there is nothing to remove.
  if (!d || chartId == 0) return;
  // Settings are filed under the negated chart id: those of chart 7 are under -7.
  if (Handle settings = FromSlot<char*>(d->settingsStore)) KeyedStoreDelete(settings, 0, int16_t(-chartId));
  if (Handle list = GetDocRecordChartList(doc)) {
    if (KeyedStoreFind(list, 0, chartId)) DisposeChart(chartId, list);
  }
  DeleteChartObjectInfo(doc, chartId);
}

// The new chart alone selected and made the current element; the pending undo record of the
// generation stays (a plain selection would drop it).
void SelectNewChartObject(GrafPtr port, int16_t index) {
  // Everything is deselected before the new object is looked up, so an index without a record
  // leaves the page with no selection.
  Handle list = GetPortObjectList(port);
  DeselectAllObjects(port, list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  r->flags |= kObjSelected;
  HiliteSelectedObjects(port, list);
  SetCurrentElement(port, index);
}

void ShowGenerationFailure(int16_t chartType, PWStatus status) {
  // The beep comes before the test below, so unusable data still sounds although it shows no box.
  pwml_SysBeep(10);
  // Data too small for the type: the callers that build from a selection say so in their own
  // words; a second, general box would only repeat it.
  if (status == kStatusChartRangeUnusable) return;
  // The program speaks Japanese; the general text of the original was English.
  const QString text = QStringLiteral("グラフの種類 %1 のグラフを作成できませんでした。\n").arg(int(chartType));
  pwui::MessageBox(0, text, QString(), MB_OK);
}

}  // namespace

PendingChartState& PendingChart() { return gPending; }

void ResetPendingChart() {
  // The handle goes first; overwriting the state would lose the only reference to it kept here.
  DisposeHandleChecked(gPending.options3D);
  gPending = PendingChartState{};
}

PWStatus InitChartSpec(int16_t chartType, ChartSpec* spec) {
  if (!ValidType(chartType)) return kStatusBadChartType;
  if (!spec) return kStatusParamErr;
  // Five fields are set and the rest of the spec is left as it was, options included, so the
  // caller must clear the spec beforehand or NewChartForSpec may read stray option bits.
  spec->chartType = uint8_t(chartType);
  spec->family = kChartFamilyTable[chartType - 1];
  spec->kind = kChartSpecPlain;
  spec->version = kChartSpecVersion;
  spec->tag = kChartSpecTag;
  return kStatusOK;
}

void ComputeDefaultChartFrame(GrafPtr port, int16_t chartType, LRect* frame) {
  if (!frame) return;
  const SelectionRecord* sel = SelectionOf(port);
  // A placeholder's bounds are used as they are: this return skips the default sizes and the
  // insets further down.
  if (port && IsPlainDrawingWindow(port) && sel && sel->placeholderMode != 0 && FindPlaceholderFrame(port, frame))
    return;
  LPoint topLeft{};
  // The defaults are measured from the page point at the window's top left corner, so a new chart
  // appears in view on a scrolled page; without a window record they start at 0, 0.
  if (const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr)
    PtToLPt(port, Point{w->contentRect.top, w->contentRect.left}, &topLeft);
  const int32_t v = topLeft.v, h = topLeft.h;
  struct Box {
    int32_t left, right, top, bottom;
  };
  Box b{};
  switch (chartType) {
    case 1: case 2: case 3: case 4: case 10: case 14: case 17: case 18: case 20: case 33: case 36:
    case 57: case 58: case 59: case 60: case 63: case 64: case 65: case 66:
    case 68: case 69: case 70: case 71: case 72: case 73:
      b = {h + 72 * P, h + 360 * P, v + 72 * P, v + 288 * P};
      break;
    case 9: case 11: case 19: case 22: case 26: case 27: case 28: case 30: case 41: case 42:
    case 61: case 62: case 67: case 75: case 76:
      b = {h + 108 * P, h + 324 * P, v + 72 * P, v + 288 * P};
      break;
    case 21: case 37:
      b = {h + 72 * P, h + 360 * P, v + 72 * P, v + 360 * P};
      break;
    case 31: case 38:
      b = {h + 36 * P, h + 288 * P, v + 36 * P, v + 288 * P};
      break;
    case 56:
      b = {h + 72 * P, h + 360 * P, v + 72 * P, v + 576 * P};
      break;
    default:
      b = {h + 72 * P, h + 72 * P + (kNewChartFrameRight - kNewChartFrameLeft), v + 72 * P,
           v + 72 * P + (kNewChartFrameBottom - kNewChartFrameTop)};
      break;
  }
  // The insets take 36 points off width and height, then move the box 18 left and 36 up. For type
  // 1, left 72, right 360, top 72, bottom 288 become 54, 306, 36, 216 from the corner: 252 by 180
  // points.
  b.right -= 36 * P;
  b.bottom -= 36 * P;
  b.left -= 18 * P, b.right -= 18 * P;
  b.top -= 36 * P, b.bottom -= 36 * P;
  // These two types get the height of an equilateral triangle on the frame's width, with the
  // bottom edge held: 180 points wide is 46080 units, so the top lies 39906 units above the
  // bottom.
  if (chartType == 30 || chartType == 42)
    b.top = b.bottom - int32_t(std::trunc(double(b.right - b.left) * kTriangleHeight));
  *frame = LRect{b.top, b.left, b.bottom, b.right};
}

PWStatus MakeChart3DOptions(int16_t chartType, const LRect* frame) {
  uint8_t options[kChart3DOptionsSize];
  if (PWStatus s = TypeDefaultOptions(chartType, options)) return s;
  // Midpoints are summed in 64 bits to avoid overflow. A frame from 36 to 216 points gives (9216 +
  // 55296) / 2 = 32256, which is 126 points.
  PutU32LE(options + k3DCentreV, uint32_t(int32_t((int64_t(frame->bottom) + frame->top) / 2)));
  PutU32LE(options + k3DCentreH, uint32_t(int32_t((int64_t(frame->right) + frame->left) / 2)));
  ScaleBoxes(options);
  Handle h = pwml_NewHandle(kChart3DOptionsSize);
  if (!h) return kStatusOutOfMemory;
  std::memcpy(*h, options, sizeof options);
  // A spec left pending by an earlier call gives up its options.
  DisposeHandleChecked(gPending.options3D);
  // gPending owns the handle from here. The earlier options are given up only once the new block
  // exists, so a failure above leaves them in place.
  gPending.options3D = h;
  return kStatusOK;
}

void Fit3DOptionsToFrame(const LRect* frame, Handle options) {
  if (!frame || !options || pwml_GetHandleSize(options) < kChart3DOptionsSize) return;
  const int32_t width = frame->right - frame->left;
  // The two box sizes take two thirds of the width and the half height takes half the frame's
  // height. A frame 300 by 200 points gives boxes of 200 and a half height of 100, centred 150
  // from the left and 100 from the top.
  const int32_t box = int32_t(int64_t(width) * 2 / 3);
  const int32_t half = (frame->bottom - frame->top) / 2;
  uint8_t* o = reinterpret_cast<uint8_t*>(*options);
  PutU32LE(o + k3DBoxSizeA, uint32_t(box));
  PutU32LE(o + k3DBoxSizeB, uint32_t(box));
  PutU32LE(o + k3DHalfHeight, uint32_t(half));
  PutU32LE(o + k3DCentreH, uint32_t(frame->left + width / 2));
  PutU32LE(o + k3DCentreV, uint32_t(frame->top + half));
}

// Files an entry with the default frame and no stores. That alone reserves the id, since
// NewChartIdStatus passes over ids found in the list; the real entry overwrites it later.
PWStatus AddChartEntryOfDoc(Handle docRecord, int16_t chartId) {
  Handle list = GetDocRecordChartList(docRecord);
  if (!list) return kStatusNoChartList;
  ChartEntry entry{};
  entry.frame = {kNewChartFrameTop, kNewChartFrameLeft, kNewChartFrameBottom, kNewChartFrameRight};
  // The store's own error is preferred; out of memory stands in when the add failed without
  // setting one.
  if (!KeyedStoreAdd(list, 0, chartId, sizeof entry)) return KeyedStoreError ? KeyedStoreError : kStatusOutOfMemory;
  return KeyedStorePut(list, 0, chartId, &entry, sizeof entry);
}

namespace {

// The counter moves past ids the list already holds (charts of an older document, or made
// without the counter), so a new chart never collides with one.
PWStatus NewChartIdStatus(Handle docRecord, int16_t* outId) {
  if (!DocRecordOf(docRecord)) return kStatusNoChartList;
  Handle list = GetDocRecordChartList(docRecord);
  if (!list) return kStatusNoChartList;
  int16_t id = GetI16LE(*docRecord + kDocChartIdCounter);
  for (int tries = 0; tries < 32767; ++tries) {
    // Ids run from 1 to 32767 and wrap: 5 is followed by 6, 32767 or a negative counter by 1. Id 0
    // is never given out, as it stands for no chart.
    id = id >= 32767 || id < 0 ? int16_t(1) : int16_t(id + 1);
    if (!KeyedStoreFind(list, 0, id)) break;
  }
  // The counter is written before the entry is added, so an id whose add fails is still used up.
  // outId is set only on success.
  PutU16LE(*docRecord + kDocChartIdCounter, uint16_t(id));
  if (PWStatus s = AddChartEntryOfDoc(docRecord, id)) return s;
  if (outId) *outId = id;
  return kStatusOK;
}

}  // namespace

bool NewChartIdOfDoc(Handle docRecord, int16_t* outId) { return NewChartIdStatus(docRecord, outId) == kStatusOK; }

void RemoveChartOfDoc(Handle docRecord, int16_t chartId) { RemoveNewChart(docRecord, chartId); }

PWStatus NewChartForSpec(const ChartSpec* spec, ChartEntry* entry) {
  if (PWStatus s = NewChart(spec->chartType, entry)) return s;
  // The refusal is tested after the chart is made, so the entry already holds its handles on this
  // path and the caller has to dispose of them.
  if (spec->options & kChartSpecRefused) return kStatusChartSpecRefused;
  return kStatusOK;
}

// A flat chart takes its place from the entry's frame, a three-dimensional one from the centre and
// sizes in its options record, so just one of the two is written. Without pending options a
// three-dimensional chart keeps the defaults of its type.
void ApplyPendingChartFrame(ChartEntry* entry) {
  Handle store = ReadStore(*entry);
  uint8_t record1[kChartRecord1Size] = {};
  if (store) KeyedStoreGet(store, 0, 1, record1, sizeof record1);
  if (GetU32LE(record1 + 4) & kChartFlagThreeD) {
    if (!gPending.options3D) return;
    // An index of 0 or more means the frame belongs to a page object, so the view is sized to fill
    // it; otherwise the sizes from MakeChart3DOptions stand.
    if (gPending.placementIndex >= 0) Fit3DOptionsToFrame(&gPending.frame, gPending.options3D);
    uint8_t options[kChart3DOptionsSize];
    std::memcpy(options, *gPending.options3D, sizeof options);
    KeyedStorePut(store, 0, kChartOptionsRecordId, options, sizeof options);
  } else {
    entry->frame = gPending.frame;
  }
}

bool SetChartInfoTitle(int16_t chartId, int16_t chartTypeOrZero, const char16_t* text) {
  ChartObjectInfo info{};
  const int32_t position = ReadStoredChartObjectInfo(chartId, &info);
  if (!position) {
    info = ChartObjectInfo{};
    info.chartId = chartId;
  }
  // The type matters only when text is nil, where its name becomes the title; 0 falls back on the
  // type in the stored info.
  const int16_t type = chartTypeOrZero ? chartTypeOrZero : info.chartType;
  char16_t title[256] = {};
  if (text) {
    // Copying stops at 255 characters, and the zeroed array supplies the terminator.
    for (int i = 0; i < 255 && text[i]; ++i) title[i] = text[i];
  } else {
    LoadChartTypeName(type, title);
  }
  std::memcpy(info.title, title, sizeof title);
  // The info's title is a copy of the chart's title record, which every rebuild reads it from
  // again: the record takes the name too, or the next build puts back the old one.
  StoreChartObjectInfo(info.chartId, position, &info);
  return true;
}

// Answers the new object's index plus one, so a positive result means placed and callers subtract
// one. The document is marked dirty whether or not the object was made.
int16_t PlaceChartObject(int16_t chartId, Handle list, int16_t chartType, int16_t variant) {
  CanvasPortScope scope;
  GrafPtr port = scope.port;
  ElementData e{};
  e.port = port;
  e.word = chartId;
  e.list = list;
  const int16_t c = ChartBaseObjectProc(variant ? kObjMsgCreateVariant : kObjMsgCreate, port, &e);
  if (c > 0) {
    SetChartInfoTitle(chartId, chartType, nullptr);
    RequestChartOptions(port, 0, chartType, GetPortPageId(port), int16_t(c - 1));
    SelectNewChartObject(port, int16_t(c - 1));
    if (SelectionRecord* sel = SelectionOf(port)) sel->oneSelected = 1;
  }
  SetDocDirty(1);
  return c;
}

int32_t BuildChartFromSpec(Handle docRecord, const ChartSpec* spec, int16_t* outIndex) {
  gPending.lastStatus = 0;
  int16_t chartId = 0;
  PWStatus status = NewChartIdStatus(docRecord, &chartId);
  if (status == kStatusOK) {
    gPending.chartId = chartId;
    Regeneration().lastChartId = chartId;
    ChartEntry entry{};
    status = NewChartForSpec(spec, &entry);
    if (status == kStatusOK)
      status = BuildChartDataFromSelection(docRecord, chartId, spec->chartType,
                                           int16_t(gPending.flags & kGenerateWholeSheet));
    // The list stays this function's to dispose until PlaceChartObject succeeds; setting it to nil
    // there keeps the clean-up below from freeing objects the page now uses.
    Handle list = nullptr;
    if (status == kStatusOK && NewChartObjectList(&list, 1) != 0) status = -1;
    if (status == kStatusOK) {
      ApplyPendingChartFrame(&entry);
      SetNextTextId(0);
      ElementData e{};
      e.port = GetCurrentCanvasPort();
      e.word = chartId;
      e.list = list;
      SetChartEntryOf(&e, &entry);
      // The message writes the entry into the chart list: from here the list owns its stores.
      status = ChartObjectProc(kObjMsgGenerate, e.port, &e);
      // Emptied even when the message failed, so DisposeEntryHandles below cannot free stores the
      // chart list holds; RemoveNewChart clears that list entry on failure.
      entry = ChartEntry{};
      // Taken back from the message data, since the message may have put another list handle
      // there.
      list = e.list;
      if (status == kStatusOK) {
        (void)ReleasePointListPool();
        const int16_t r = PlaceChartObject(chartId, list, spec->chartType, 0);
        if (r > 0) {
          if (outIndex) *outIndex = int16_t(r - 1);
          gPending.placementIndex = -1;
          list = nullptr;
        } else {
          // The chart has no object on the page: a failure, not a success with nothing placed.
          status = kStatusChartNotPlaced;
        }
      }
      if (list) DisposeObjectList(list, e.port);
    } else if (list) {
      DisposeObjectList(list, GetCurrentCanvasPort());
    }
    DisposeEntryHandles(&entry);
  }
  if (status != kStatusOK) {
    RemoveNewChart(docRecord, chartId);
    gPending.placementIndex = -1;
  }
  return status;
}

PWStatus GenerateChart(Handle docRecord, const ChartSpec* spec, int32_t flags, int16_t* outIndex) {
  if (!spec) return kStatusParamErr;
  CanvasPortScope scope;
  GrafPtr port = scope.port;
  PWStatus status = kStatusOK;
  {
    HandleLock lock(docRecord);
    LRect local{};
    // A call that only parks a chart works directly on the pending frame. An immediate one uses a
    // local frame, and one at the pending frame leaves both frame and options as they were parked.
    LRect* frame = (flags & (kGenerateNow | kGenerateAtPendingFrame)) ? &local : &gPending.frame;
    if (!(flags & kGenerateAtPendingFrame)) {
      ComputeDefaultChartFrame(port, spec->chartType, frame);
      // The stagger has to come before the 3D options, whose centre is worked out from the final
      // frame.
      if (flags & kGenerateNow) StaggerPasteRect(port, frame, 0);
      if (PWStatus s = MakeChart3DOptions(spec->chartType, frame)) return s;
    }
    gPending.pending = 0;
    // With neither flag nothing is built: spec, frame and options wait in gPending, and the
    // options handle stays alive for the later call.
    if (!(flags & (kGenerateNow | kGenerateAtPendingFrame))) {
      gPending.pending = 1;
      std::memcpy(&gPending.spec, spec, sizeof *spec);
      return kStatusOK;
    }
    // The build reads its frame from gPending, so the local one is handed over before it starts.
    if ((flags & kGenerateNow) && !(flags & kGenerateAtPendingFrame)) gPending.frame = local;
    gPending.flags = int16_t(flags);
    PrepareObjectUndo(port, kChartUndoGenerate);
    if (spec->kind == kChartSpecLibrary) {
      // The result is an object index when 0 or more and a status when negative.
      const int16_t r = BuildLibraryChart(port, spec, flags);
      if (r >= 0) {
        if (outIndex) *outIndex = r;
        status = kStatusOK;
      } else {
        status = r;
      }
    } else {
      status = PWStatus(int16_t(BuildChartFromSpec(docRecord, spec, outIndex)));
      if (status != kStatusOK) ShowGenerationFailure(spec->chartType, status);
    }
    // Only negative statuses are kept here; a positive one is recorded as 0 but still returned.
    gPending.lastStatus = int16_t(status < 0 ? status : 0);
    // The pending options serve one build, successful or not. Clearing the index and flags as well
    // keeps the next chart from taking over this one's placeholder or mode.
    DisposeHandleChecked(gPending.options3D);
    gPending.options3D = nullptr;
    gPending.flags = 0;
    gPending.placementIndex = -1;
  }
  return status;
}

// Gives an entry with an existing store its frame and, for a three-dimensional chart, its view
// options. The store must already be in the entry, because record 1 decides which kind of chart it
// is.
PWStatus SetChartFrameAndOptions(GrafPtr port, int16_t chartType, ChartEntry* entry, bool fromType, bool keepSize,
                                 bool noShrink, const LPoint* centre) {
  if (!entry) return kStatusParamErr;
  Handle store = ReadStore(*entry);
  if (!store) return kStatusNotFound;
  uint8_t record1[kChartRecord1Size] = {};
  if (PWStatus s = KeyedStoreGet(store, 0, 1, record1, sizeof record1)) return s;
  ComputeDefaultChartFrame(port, chartType, &entry->frame);
  if (centre) OffsetLRect(&entry->frame, centre->h - entry->frame.left, centre->v - entry->frame.top);
  if (GetU32LE(record1 + 4) & kChartFlagThreeD) {
    uint8_t options[kChart3DOptionsSize] = {};
    KeyedStoreGet(store, 0, kChartOptionsRecordId, options, sizeof options);
    // Fresh defaults replace the stored options only when the size need not be kept, and just
    // those are reduced to three quarters, unless noShrink forbids it.
    if (fromType && !keepSize)
      if (PWStatus s = TypeDefaultOptions(chartType, options)) return s;
    if (!noShrink && !keepSize && fromType) ScaleBoxes(options);
    const LPoint c = centre ? *centre
                            : LPoint{int32_t((int64_t(entry->frame.top) + entry->frame.bottom) / 2),
                                     int32_t((int64_t(entry->frame.left) + entry->frame.right) / 2)};
    PutU32LE(options + k3DCentreV, uint32_t(c.v));
    PutU32LE(options + k3DCentreH, uint32_t(c.h));
    return KeyedStorePut(store, 0, kChartOptionsRecordId, options, sizeof options);
  }
  const int32_t width = GetI32LE(record1 + 36), height = GetI32LE(record1 + 40);
  // The size recorded in the store replaces the default one with the top left corner held; a zero
  // or negative width or height leaves the default frame.
  if (fromType && keepSize && width > 0 && height > 0) {
    entry->frame.right = entry->frame.left + width;
    entry->frame.bottom = entry->frame.top + height;
  }
  return kStatusOK;
}

// Makes a chart around the caller's store and answers its id, or 0 on failure. On success the
// chart list's entry holds the store and the caller must not dispose of it; on failure it remains
// the caller's.
int16_t NewChartWithStore(GrafPtr port, Handle store, int16_t chartType) {
  int16_t chartId = 0;
  if (!NewChartId(&chartId)) return 0;
  Handle doc = GetChartDocRecord();
  auto fail = [&]() -> int16_t {
    RemoveNewChart(doc, chartId);
    return 0;
  };
  // Types 31 and 37 go without gathered data, so an unusable selection cannot stop them.
  if (chartType != 31 && chartType != 37 && BuildChartDataFromSelection(doc, chartId, chartType, 0) != kStatusOK)
    return fail();
  ChartEntry entry{};
  if (NewChart(chartType, &entry) != kStatusOK) return fail();
  // NewChart supplies a default store of its own, which is freed to make room for the caller's.
  DisposeHandleChecked(ReadStore(entry));
  entry.store = ToSlot(store);
  if (SetChartFrameAndOptions(port, chartType, &entry, true, true, false, nullptr) != kStatusOK) {
    // The slot is blanked so that the disposal frees only the range summary and not the caller's
    // store.
    entry.store = 0;
    DisposeEntryHandles(&entry);
    return fail();
  }
  // During a generation that is not immediate, the pending frame overrides the one just computed.
  if (gPending.flags != 0 && !(gPending.flags & kGenerateNow)) entry.frame = gPending.frame;
  Handle list = GetDocChartList();
  if (!list || KeyedStorePut(list, 0, chartId, &entry, sizeof entry) != kStatusOK) {
    entry.store = 0;
    DisposeEntryHandles(&entry);
    return fail();
  }
  if (SetCurrentChart(chartId) != kStatusOK ||
      CreateChartObjectInfo(chartId, -1, GetPortObjectList(port), nullptr) != kStatusOK) {
    // A failure leaves the store with the caller.
    entry.store = 0;
    // The blanked entry must reach the list before fail runs, otherwise DisposeChart would find
    // the caller's store still in it.
    KeyedStorePut(list, 0, chartId, &entry, sizeof entry);
    return fail();
  }
  return chartId;
}
