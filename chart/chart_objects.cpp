/*
 * Answers the messages the object engine sends to charts on a page, from building and drawing to
 * output, hit testing, reshaping and deletion. ChartBaseObjectProc serves a plain chart,
 * Chart3DObjectProc replaces the parts that depend on the 3D box, and ChartObjectProc treats a
 * chart with multiples as a group whose cells are charts; messages the last two do not handle fall
 * through to the base. A chart lives both as an object record with a sub-list of elements and as a
 * settings store in the document's chart list, and a reshape writes the settings first, then
 * regenerates the elements from them. Chart records are reached through the process-wide current
 * chart, so the chart must be made current before they are read or written. Object records sit in
 * movable lists, so they are copied, or looked up again by index, around calls that can move them.
 */
#include "chart/chart_objects.h"

#include "chart/chart_regeneration.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/legacy_chart_kinds.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/symbols.h"
#include "chart/types/table_selection.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "data/chart_store_services.h"
#include "draw/lock_image.h"
#include "model/current_graphics.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_undo.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/kinds/pictographs.h"
#include "objects/kinds/point_pool.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "objects/point_list.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr int16_t kUndoChartSettings = 11;
constexpr int16_t kUndoResize = 10;
constexpr int16_t kAxisElement = -2;
constexpr int16_t kPieLayoutElement = -146;
constexpr int16_t kTypeFirstAxisEnds = 21;
constexpr int16_t kTypeTextOnlyA = 31;
constexpr int16_t kTypeTextOnlyB = 37;
constexpr int16_t kTypePie = 38;
constexpr int16_t kTypeBubble = 39;
constexpr int16_t kTypeVector = 44;
constexpr int16_t kTypeTable = 40;
// Page coordinates count 256 to the point, so 47 points are 47 x 256 = 12032.
constexpr int32_t kReshapeBand = 12032;  // 47 points
constexpr int16_t kFrameHandleStyle = 7;
constexpr int16_t kElementHandleStyle = 8;
constexpr int16_t kAxisHandlePixels = 6;
constexpr uint32_t kWindowChangedBit = 0x1;
constexpr uint32_t kWindowFeedbackMode = 0x400000;
constexpr uint32_t kElementBandFlag = 0x10000;
// Slots 0, 1 and 2 mean axes 1, 3 and 5 here, in kBoxSizeOfSlot and in the arrays of AxisEnds. The
// tables must keep the same order, because a slot found in one is used to index the others.
constexpr int16_t kAxisOfSlot[3] = {1, 3, 5};
constexpr int32_t kBoxSizeOfSlot[3] = {kBoxSizeAxis1, kBoxSizeAxis3, kBoxSizeAxis5};

// The data slot is read as a handle under the sub-list flag alone; without the flag the answer is
// null, so a record of another kind is not taken for a list.
Handle SubListOf(const ObjectRecord* r) {
  return r && (r->flags & kObjHasSubList) ? FromSlot<char*>(r->data) : nullptr;
}

// A record pointer already in the block wins over the list and index, which are looked up when the
// pointer is null. A caller that fills the block by index must therefore leave the pointer null or
// current.
ObjectRecord* RecordOfElement(ElementData* e) {
  if (!e) return nullptr;
  if (e->record) return e->record;
  return ObjectRecordAt(e->list, e->index);
}

// Null for a null port, a port with no selection record and an empty handle, so callers test one
// pointer. The result points into a handle's memory and is fetched anew after calls that may move
// it, rather than kept.
SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  return h && *h ? reinterpret_cast<SelectionRecord*>(*h) : nullptr;
}

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// Falls back to the chart document when the port is null or its window names no document, so that
// deleting and drawing still find one to work on.
Handle DocOfPort(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  return doc ? doc : GetChartDocRecord();
}

// These types carry no plot frame handles: Hilite and HitTest mark the window changed for them and
// go straight on to the handles of the object's bounds.
bool IsTextOnlyOrTable(int16_t type) {
  return type == kTypeTextOnlyA || type == kTypeTextOnlyB || IsTableChartType(type);
}

// The first element of the list with the key, -1 for none.
int16_t FindElement(GrafPtr port, Handle list, int16_t id, int16_t sub, int16_t subsub, bool anySubsub) {
  // In a sub-list the three parts of an element's key sit in elementId, chartId and chartPart, so
  // chartId here is not the id of a chart. With anySubsub the third part is ignored. The break
  // still passes through EndObjectLoop, which has to close every loop that was begun.
  int16_t found = -1;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      if (r->elementId == id && r->chartId == sub && (anySubsub || r->chartPart == subsub)) {
        found = loop.index;
        break;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return found;
}

// The bubble and vector charts' special element: the size key's line or sample, whose corner is
// the key's own handle. The key's record is the chart's, so the chart is made current first.
int16_t FindSpecialElement(GrafPtr port, Handle sub, int16_t chartId) {
  if (SetCurrentChart(chartId) != kStatusOK) return -1;
  return FindSizeKeyObject(port, sub);
}

// Sends message with a fresh element block naming (list, index), the word set.
int16_t SendWithWord(GrafPtr port, Handle list, int16_t index, int16_t message, int16_t word, ObjectProc proc = nullptr) {
  // This first lookup is there to refuse a bad index before the list's state is touched; its
  // pointer is not used further.
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  // Looked up again now that the list is locked, since the block carries this pointer into the
  // called proc. The list's former state is put back afterwards, so a list that was locked on
  // entry stays locked.
  r = ObjectRecordAt(list, index);
  ElementData e{};
  e.port = port;
  e.list = list;
  // A proc given by the caller takes the place of the one the record names.
  e.proc = proc ? proc : ObjectProcById(r->proc);
  e.record = r;
  e.index = index;
  e.word = word;
  const int16_t result = CallProcIfValid(e.proc, message, port, &e);
  pwml_HSetState(list, state);
  return result;
}

// Sends the chart's id in the word straight to the base proc, which answers this message with
// RegenerateNow. No object record is needed, so it works for a chart known by its id alone.
int16_t RegenerateLinked(GrafPtr port, int16_t chartId) {
  ElementData e{};
  e.port = port;
  e.word = chartId;
  return ChartBaseObjectProc(kObjMsgSelectElement, port, &e);
}

// Goes through the object's own proc; the 3D and multiples procs pass this message down to the
// base, so it ends in RegenerateNow. The answer is 0 when the object is not there or the rebuild
// failed, and the reshaping callers then put the saved frames back.
int16_t RegenerateObject(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  return SendWithWord(port, list, index, kObjMsgSelectElement, r->chartId);
}

// Does nothing unless the selection has an edit index of 0 or more. The null data is read as 0 by
// the base proc, which passes it to UpdateTableSelection. Move and RegenerateNow call this both
// before and after their work.
void HideTableSelection(GrafPtr port) {
  const SelectionRecord* sel = SelectionOf(port);
  if (sel && sel->editIndex >= 0) ChartBaseObjectProc(kObjMsgTableSelection, port, nullptr);
}

// The changed bit is left alone when the document has no display record or the window is in
// feedback mode.
void MarkWindowChanged(GrafPtr port) {
  WindowRecord* w = WindowOf(port);
  const DocRecord* d = DocRecordOf(DocOfPort(port));
  if (!w || !d || !d->displayRecord || (w->flags & kWindowFeedbackMode)) return;
  w->flags |= kWindowChangedBit;
}

// The two corners that carry a 2D chart's frame handles; false when the frame cannot be read.
bool FrameHandleCorners(GrafPtr port, const ObjectRecord* r, int16_t type, LPoint* a, LPoint* b) {
  // Hilite and HitTest both take their corners from here, so the handles drawn and the points
  // tested agree. The frame is read first for every type, so a chart whose frame cannot be read
  // gets no frame handles even where the corners would come from elsewhere.
  LRect frame{};
  if (GetChartFrame(nullptr, r->chartId, &frame) != kStatusOK) return false;
  *a = LPoint{frame.top, frame.left};
  *b = LPoint{frame.bottom, frame.right};
  // A chart with multiples uses its object bounds and type 21 the two ends of its axis line. When
  // that line is not in the sub-list, the corners of the frame stand.
  if (r->kind == kKindChartMultiples) {
    *a = LPoint{r->bounds.top, r->bounds.left};
    *b = LPoint{r->bounds.bottom, r->bounds.right};
  } else if (type == kTypeFirstAxisEnds) {
    Handle sub = SubListOf(r);
    const int16_t axis = FindElement(port, sub, kAxisElement, 0, 0, true);
    if (const ObjectRecord* line = axis >= 0 ? ObjectRecordAt(sub, axis) : nullptr) {
      *a = LPoint{line->geometry.top, line->geometry.left};
      *b = LPoint{line->geometry.bottom, line->geometry.right};
    }
  }
  return true;
}

// ---- generation ----

// A failed generation over a chart that has settings of its own: the handles the failed entry
// brought go (the caller gave them to the list), and the chart stored before is put back.
void RestoreStoredChart(Handle list, int16_t chartId, const ChartEntry& before, const ChartEntry& given,
                        bool givenStored) {
  // The build may have changed the entry in the chart list, so what has to go is read from there.
  // The entry as it was given stands in when the list cannot be read or never received it.
  ChartEntry now = before;
  if (givenStored && KeyedStoreGet(list, 0, chartId, &now, sizeof now) != kStatusOK) now = given;
  ChartEntry kept = before;
  // A build that replaced a summary shared with the old chart has disposed the shared one.
  if (givenStored && before.rangeSummary == given.rangeSummary) kept.rangeSummary = now.rangeSummary;
  const ChartEntry& dropped = givenStored ? now : given;
  CurrentChartState& cc = CurrentChart();
  for (uint32_t slot : {dropped.store, dropped.rangeSummary}) {
    // A handle the old chart still uses is kept: disposing a store or summary shared by both
    // entries would leave the restored entry pointing at freed memory.
    if (!slot || slot == kept.store || slot == kept.rangeSummary) continue;
    Handle h = FromSlot<char*>(slot);
    // The current chart state forgets the handle before it goes, so that it is not left holding a
    // disposed one.
    if (cc.store == h) cc.store = nullptr;
    if (cc.rangeSummary == h) cc.rangeSummary = nullptr;
    if (IsValidHandle(h)) pwml_DisposeHandle(h);
  }
  // Needed just when the given entry had replaced the old one; otherwise the list still holds the
  // old entry.
  if (givenStored) KeyedStorePut(list, 0, chartId, &kept, sizeof kept);
  // What is held for the current chart may come from the failed build, so the id is cleared and
  // the chart does not count as current any longer.
  if (GetCurrentChartId() == chartId) SetCurrentChartId(-1);
}

// Expects the chart id in the word, the new entry in the block and an entry already stored under
// that id. The stored entry is read before the new one overwrites it, because it is what
// RestoreStoredChart needs when the build fails. Returns a status, kStatusOK on success.
int16_t Generate(GrafPtr port, ElementData* e) {
  const int16_t chartId = e->word;
  ChartEntry* entry = ChartEntryOf(e);
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  if (!entry) return kStatusNotFound;
  ChartEntry stored{};
  PWStatus status = KeyedStoreGet(list, 0, chartId, &stored, sizeof stored);
  // A chart with settings of its own under this id outlives a failed build of other settings;
  // a new chart's placeholder entry goes with its failed build.
  const bool keepStored = status == kStatusOK && stored.store != entry->store &&
                          IsValidHandle(FromSlot<char*>(stored.store));
  const ChartEntry given = *entry;
  bool givenStored = false;
  if (status == kStatusOK) {
    status = KeyedStorePut(list, 0, chartId, entry, sizeof *entry);
    givenStored = status == kStatusOK;
  }
  // The final 0 marks a first build; Regenerate passes 1 at the same place.
  if (status == kStatusOK) status = BuildChart(chartId, port, entry, &e->list, 0);
  if (status != kStatusOK) {
    // With an old chart to keep, the first failure's status is returned. Otherwise the chart is
    // disposed of under its id, and an error from that replaces the first status.
    if (keepStored) RestoreStoredChart(list, chartId, stored, given, givenStored);
    else if (PWStatus s = DisposeChart(chartId)) status = s;
  }
  return status;
}

// Rebuilds from the entry stored in the chart list, which overwrites whatever entry the block
// brought. The id may come negated: a word of -12 means chart 12, like 12. Unlike Generate it puts
// nothing back on failure; the status goes to the caller.
int16_t Regenerate(GrafPtr port, ElementData* e) {
  const int16_t chartId = int16_t(e->word < 0 ? -e->word : e->word);
  Handle list = GetDocChartList();
  if (!list) return kStatusNoChartList;
  ChartEntry stored{};
  if (PWStatus s = KeyedStoreGet(list, 0, chartId, &stored, sizeof stored)) return s;
  ChartEntry* entry = ChartEntryOf(e);
  if (entry) *entry = stored;
  return BuildChart(chartId, port, entry ? entry : &stored, &e->list, 1);
}

// ---- create ----

int16_t Create(int16_t message, GrafPtr port, ElementData* e) {
  // Gives a chart that is already built its object on the page. The block brings the chart id in
  // the word and the finished element list, which the object record takes over. Returns the index
  // plus one, so index 0 answers 1 and 0 is left to mean failure.
  const int16_t chartId = e->word;
  std::vector<uint8_t> records(kChartAndAxisBlockSize);
  if (!GetChartAndAxisRecords(records.data(), chartId)) return 0;
  const int16_t type = GetI16LE(records.data());
  const uint32_t flags = GetU32LE(records.data() + 4);
  Handle page = GetPortObjectList(port);
  ChartPlacementState& placement = ChartPlacement();
  // A chart that replaces another takes over that chart's record and place in the list; otherwise
  // a new record is allocated.
  const bool reused = placement.replacedIndex >= 0;
  const int16_t index = reused ? placement.replacedIndex : ObjectRecordAlloc(port, page);
  if (index < 0 || !ObjectRecordAt(page, index)) return 0;
  placement.lastCreatedIndex = index;
  Handle sub = e->list;
  LRect bounds{};
  // Measures the elements, selected or not; a negative answer means there were none and bounds
  // holds nothing useful.
  const bool anyObject = GetSelectionBounds(port, sub, &bounds, 0, nullptr) >= 0;
  LRect target{};
  bool haveTarget = false;
  if (reused) {
    ObjectRecord* r = ObjectRecordAt(page, index);
    reinterpret_cast<uint8_t*>(r)[52] = uint8_t(r->kind - 20);
    r->flags |= kObjFromLayout;
    // The old bounds become the place to fit the new chart into. They have to be read here,
    // because the record's bounds are overwritten with the new chart's below.
    target = r->bounds;
    haveTarget = true;
    // Invalidated while the record still has its old bounds, so that the area of the replaced
    // chart is redrawn as well.
    InvalObject(port, index);
  } else if (placement.hasPendingRect) {
    target = placement.pendingRect;
    haveTarget = true;
  }
  // The object of a 2D chart covers its plot frame as well as its elements. With no elements the
  // frame is copied first, so that the zero rectangle does not enter the union.
  if (!(flags & kChartFlagThreeD)) {
    LRect frame{};
    if (GetChartFrame(nullptr, chartId, &frame) == kStatusOK) {
      if (!anyObject) bounds = frame;
      UnionLRect(&frame, &bounds);
    }
  }
  {
    // The record is looked up again by index here and after the later calls, as any of them may
    // move the page's list.
    ObjectRecord* r = ObjectRecordAt(page, index);
    r->chartId = chartId;
    r->data = ToSlot(sub);
    r->geometry = r->bounds = bounds;
    r->flags |= kObjHasSubList;
    SetChartObjectKind(r, flags, message);
    r->chartPart = type;
  }
  e->index = index;
  UpdateChartObjectInfo(chartId, index, page, sub);
  // PositionPastedSelection works on the selection, so the new object is selected for the length
  // of the call and then deselected. This applies to the two text-only types when more than one
  // chart is being placed.
  if ((type == kTypeTextOnlyA || type == kTypeTextOnlyB) && placement.placingCount > 1) {
    ObjectRecordAt(page, index)->flags |= kObjSelected;
    PositionPastedSelection(port, page);
    ObjectRecordAt(page, index)->flags &= ~kObjSelected;
  }
  // A chart with multiples is left out here: its own type's resize step has already been given the
  // replaced index in GenerateChartMultiples.
  if (haveTarget && !(flags & kChartFlagMultiples)) ResizeChartObject(port, page, index, &target);
  const LRect placed = ObjectRecordAt(page, index)->bounds;
  // An object that reaches above or left of the page is pushed back onto it. With nothing
  // replaced, a top of -2560 (10 points above the page) gives dv = 0 + 2560, while a left of 5120
  // gives dh = 0. MoveSelectionBy moves selected objects, hence the flag set around it.
  if (placed.top < 0 || placed.left < 0) {
    ObjectRecordAt(page, index)->flags |= kObjSelected;
    LRect from = placed;
    if (placement.replacedChartId) {
      GetSelectionBounds(port, page, &from, 1, nullptr);
      InvalLRectMargin(port, &from);
    }
    const int32_t dv = std::max(from.top, 0) - from.top;
    const int32_t dh = std::max(placed.left, 0) - placed.left;
    MoveSelectionBy(port, page, 1, dv, dh);
    if (placement.replacedChartId) {
      GetSelectionBounds(port, page, &from, 1, nullptr);
      InvalLRectMargin(port, &from);
    }
    ObjectRecordAt(page, index)->flags &= ~kObjSelected;
  }
  // Invalidated again at the final place, and the pages are grown after the last move, so both see
  // the bounds the object ends with.
  InvalObject(port, index);
  const LRect finalBounds = ObjectRecordAt(page, index)->bounds;
  GrowPagesToFit(port, &finalBounds);
  return int16_t(index + 1);
}

// ---- draw and output ----

int16_t Draw(GrafPtr port, ObjectRecord* r) {
  // Answers 0 without a record or a usable graphics object, 1 when the chart's settings cannot be
  // made current, else what the element list's drawing answers.
  if (!r) return 0;
  const int16_t chartId = r->chartId;
  // Copied now, because making the chart current below may move the list that r points into.
  const LRect bounds = r->bounds, geometry = r->geometry;
  const uint16_t rotation = r->rotation;
  Handle sub = SubListOf(r);
  SetChartBeingDrawn(chartId, &bounds);
  SetCurrentChartOfCanvas(DocOfPort(port), chartId);
  if (!CurrentChart().store || GetCurrentChartId() != chartId) return 1;
  // The two contexts are saved in this order and restored in the reverse one, around the drawing
  // of the elements, which may change them. The early return stands above the saves so that they
  // stay paired.
  SaveChartContext();
  SaveChartPictoContext();
  int16_t result = 0;
  pwgdiplus::Graphics* g = gCurrentGraphics;
  if (g && g->GetLastStatus() == pwgdiplus::Ok) {
    const pwgdiplus::GraphicsState state = g->Save();
    // A rotation is stored as degrees plus 100: 145 turns the chart by 45 degrees about the centre
    // of its geometry, and 100 or less draws it upright. Save and Restore keep the transform from
    // reaching objects drawn later.
    if (rotation > 100) {
      pwgdiplus::RectF rf;
      GetLRectRectF(&geometry, &rf);
      pwgdiplus::Matrix m;
      m.RotateAt(float(rotation - 100), pwgdiplus::PointF(rf.X + rf.Width / 2, rf.Y + rf.Height / 2));
      g->SetTransform(&m);
    }
    result = DrawObjectList(port, sub);
    g->Restore(state);
  }
  RestoreChartPictoContext();
  RestoreChartContext();
  PenNormalAndColors();
  return result;
}

// Sends the chart's elements to PostScript or PDF. The first word of the block carries the output
// context, which is noted in the sub-list's header and, for PDF, also handed on as the first word
// of the message.
int16_t Emit(GrafPtr port, ElementData* e, bool pdf) {
  ObjectRecord* r = RecordOfElement(e);
  if (!r) return 0;
  const uint32_t context = uint32_t(e->words[0]);
  if (pdf) PdfEmitComment(context, "***Chart***");
  else PSEmitComment("Chart");
  // Copied, since the pointer into the object list is not to be relied on once the calls below
  // have run.
  const LRect bounds = r->bounds;
  Handle sub = SubListOf(r);
  SetChartBeingDrawn(r->chartId, &bounds);
  if (ObjectListHeader* h = ObjectListHeaderOf(sub)) h->outputContext = context;
  SaveChartContext();
  SaveChartPictoContext();
  // The page's output rectangle belongs to the output pass: every shown object is sent.
  // The elements find the PDF page through the output context in their first word, as the
  // page's own objects do.
  const int16_t result = SendOutputToObjectsInRect(port, pdf ? &bounds : nullptr, sub,
                                                   pdf ? kObjMsgPDF : kObjMsgPostScript,
                                                   pdf ? int32_t(context) : 0, 0);
  RestoreChartPictoContext();
  RestoreChartContext();
  return result;
}

// ---- delete ----

int16_t Delete(GrafPtr port, ElementData* e) {
  // Removes what the document holds for the chart, then what refers to it, and last the object
  // with its members through the group proc. The chart id is copied first, since everything after
  // it goes by id.
  ObjectRecord* r = RecordOfElement(e);
  if (!r) return 0;
  const int16_t chartId = r->chartId;
  Handle doc = DocOfPort(port);
  if (!doc) return 0;
  // The document settings store keeps a chart's block under its negated id: the block of chart 7
  // has key -7.
  if (Handle settings = GetDocSettingsStore()) KeyedStoreDelete(settings, 0, int16_t(-chartId));
  DisposeChartByID(GetDocRecordChartList(doc), chartId);
  DeleteChartObjectInfo(doc, chartId);
  if (port) {
    // The selection must not go on naming a deleted chart as its current one.
    if (SelectionRecord* sel = SelectionOf(port); sel && sel->chartId == chartId) sel->chartId = -1;
    // Objects linked to a chart hold its id in elementId. The links are cut so that a later move
    // or resize does not try to regenerate a chart that is gone. While a pasted list is being
    // disposed of, the page's objects are left alone.
    if (!ChartPlacement().disposingPastedList) {
      ObjectLoopData loop;
      if (BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) {
        do {
          ObjectRecord* o = loop.record();
          if ((o->flags & kObjLinkedToChart) && o->elementId == chartId) {
            o->flags &= ~kObjLinkedToChart;
            o->elementId = 0;
          }
        } while (NextObjectInLoop(&loop));
        EndObjectLoop(&loop);
      }
    }
  }
  // The current chart is forgotten before the group delete disposes of the members, so nothing
  // there takes it for a live one.
  SetCurrentChartId(-1);
  return GroupObjectProc(kObjMsgDelete, port, e);
}

// ---- hilite and hit test ----

void DrawOwnHandles(GrafPtr port, ElementData* e, const ObjectRecord& r) {
  // Element marks are drawn when the word is 0 and the chart is upright; a rotated chart shows
  // just the handles of its bounds and the lock marker.
  if (e->word == 0 && r.rotation <= 100) HiliteSelectedChartElements(port, SubListOf(&r));
  DrawObjectHandles(&r.bounds, 1, &r);
  if (r.flags & kObjLocked) DrawLockMarker(port, &r.bounds, 0);
}

int16_t Hilite(GrafPtr port, ElementData* e) {
  ObjectRecord* rp = RecordOfElement(e);
  if (!rp) return 0;
  // A copy, because finding the special element of a bubble or vector chart makes the chart
  // current, which may move the list.
  const ObjectRecord r = *rp;
  const int16_t type = r.chartPart;
  Handle sub = SubListOf(&r);
  if (IsTextOnlyOrTable(type)) {
    MarkWindowChanged(port);
  } else if (r.rotation <= 100) {
    LPoint a{}, b{};
    if (FrameHandleCorners(port, &r, type, &a, &b)) {
      // A pie adds handles at two opposite corners of its layout element, a bubble or vector chart
      // one at the far end of its special element. HitTest looks for the same places, so the two
      // methods must be changed together.
      if (type == kTypePie) {
        const int16_t i = FindElement(port, sub, kPieLayoutElement, 1, 1, false);
        if (const ObjectRecord* el = i >= 0 ? ObjectRecordAt(sub, i) : nullptr) {
          const LRect eb = el->bounds;
          DrawHandleAtLPt(LPoint{eb.top, eb.left}, kElementHandleStyle);
          DrawHandleAtLPt(LPoint{eb.bottom, eb.right}, kElementHandleStyle);
        }
      } else if (type == kTypeBubble || type == kTypeVector) {
        const int16_t i = FindSpecialElement(port, sub, r.chartId);
        if (const ObjectRecord* el = i >= 0 ? ObjectRecordAt(sub, i) : nullptr)
          DrawHandleAtLPt(LPoint{el->geometry.bottom, el->geometry.right}, kElementHandleStyle);
      }
      DrawHandleAtLPt(a, kFrameHandleStyle);
      DrawHandleAtLPt(b, kFrameHandleStyle);
    }
  }
  DrawOwnHandles(port, e, r);
  return 1;
}

// The path test reads the record's geometry, so a rectangle is tested by writing it there. The
// caller has to save the real geometry before the first test and put it back after the last.
int16_t PathTestWith(GrafPtr port, ElementData* e, ObjectRecord* r, const LRect& geometry) {
  r->geometry = geometry;
  return HitTestObjectPath(port, e);
}

// Tries the special handles first, then the frame's corners and last the object's bounds, so where
// handles lie close together the innermost kind wins. An object that is not selected shows no
// handles and answers 0.
int16_t HitTest(GrafPtr port, ElementData* e) {
  ObjectRecord* r = RecordOfElement(e);
  if (!r || !(r->flags & kObjSelected)) return 0;
  e->record = r;
  const LRect kept = r->geometry;
  const int16_t type = r->chartPart;
  // Stays at -1 until a handle is hit, which tells the later tests whether they are still needed.
  int16_t answer = -1;
  if (IsTextOnlyOrTable(type)) {
    MarkWindowChanged(port);
  } else {
    LPoint a{}, b{};
    if (FrameHandleCorners(port, r, type, &a, &b)) {
      Handle sub = SubListOf(r);
      if (type == kTypePie) {
        const int16_t i = FindElement(port, sub, kPieLayoutElement, 1, 1, false);
        if (const ObjectRecord* el = i >= 0 ? ObjectRecordAt(sub, i) : nullptr) {
          const int16_t h = PathTestWith(port, e, r, el->bounds);
          // Hilite draws handles at the first corner and the one opposite, two points further on.
          // Hits on the other two corners, the outline or the interior are not accepted, as no
          // handle is shown there.
          if (h == kHitFirstPoint || h == kHitFirstPoint + 2) answer = h;
        }
      } else if (type == kTypeBubble || type == kTypeVector) {
        const int16_t i = FindSpecialElement(port, sub, r->chartId);
        // Making the chart current may have moved the list.
        r = RecordOfElement(e);
        e->record = r;
        if (const ObjectRecord* el = i >= 0 ? ObjectRecordAt(sub, i) : nullptr) {
          const int16_t h = PathTestWith(port, e, r, el->geometry);
          if (h > kHitInterior) answer = h;
        }
      }
      if (answer < 0) {
        // The two corners from FrameHandleCorners are put together as a rectangle, top and left
        // from the first, bottom and right from the second.
        const int16_t h = PathTestWith(port, e, r, LRect{a.v, a.h, b.v, b.h});
        if (h == kHitFirstPoint || h == kHitFirstPoint + 2) answer = h;
      }
    }
  }
  // Here a handle of the bounds counts as it is, but the outline and the interior answer kHitNone,
  // as this test is about handles.
  if (answer < 0) {
    const int16_t h = PathTestWith(port, e, r, r->bounds);
    answer = (h == kHitOutline || h == kHitInterior) ? kHitNone : h;
  }
  // Undoes the rectangles that PathTestWith left in the record.
  r->geometry = kept;
  return answer;
}

// ---- attributes and text styles ----

int16_t SetTextStyle(GrafPtr port, AttributeChangeBlock* b) {
  // In a table chart that is the selection's current chart, the style goes to the selected cells.
  // A table chart that is not current has its elements formatted with the table cell flag on for
  // just that call; a chart of another type is formatted without it.
  if (!b || !b->record) return 0;
  const int16_t type = b->record->chartPart;
  const SelectionRecord* sel = SelectionOf(port);
  const bool current = sel && sel->chartId == b->record->chartId;
  if (IsTableChartType(type) && current) return SelectTableCellsInRect(port, b->record, b, 1);
  const bool table = IsTableChartType(type);
  if (table) SetTableCellFlag(true);
  ApplyFormatToChartElements(port, b, 1);
  if (table) SetTableCellFlag(false);
  return 1;
}

// The cases are tried in order and the first that applies ends the call. Without a selection
// record, both the element and the current chart count as -1, that is, none.
int16_t SetAttributes(GrafPtr port, AttributeChangeBlock* b) {
  if (!b || !b->record) return 0;
  const SelectionRecord* sel = SelectionOf(port);
  const int16_t element = sel ? sel->elementIndex : -1;
  const int16_t currentChart = sel ? sel->chartId : -1;
  // With no element selected, this change belongs to the chart object itself: two bytes are copied
  // into its own attributes and no element is touched.
  if ((b->mask & kAttrByte14) && element == -1) {
    std::memcpy(b->record->attributes + 14, b->block + 14, 2);
    return 1;
  }
  // With no element selected and byte 29 of the block equal to 1, the change goes to the chart's
  // elements together, instead of through the formatting below.
  if ((b->mask & kAttrShadowGroup) && element == -1 && b->block[29] == 1) {
    ApplyToAllChartElements(port, b);
    return 1;
  }
  const int16_t type = b->record->chartPart;
  if (IsTableChartType(type) && currentChart == b->record->chartId) {
    SelectTableCellsInRect(port, b->record, b, 0);
    return 1;
  }
  // A chart of type 40 with no chart current is left unchanged, and the message still counts as
  // handled.
  if (type == kTypeTable && currentChart == -1) return 1;
  ApplyFormatToChartElements(port, b, 0);
  return 1;
}

// ---- move, reshape, resize ----

void OffsetPieLayoutRecords(int32_t dh, int32_t dv) {
  // Shifts the stored rectangles of the current chart, one record for each series but the last:
  // four series give records 1, 2 and 3. A record that cannot be read is skipped. The caller must
  // have made the chart current.
  const int16_t series = CurrentChart().seriesCount;
  for (int16_t sub = 1; sub <= series - 1; ++sub) {
    uint8_t rec[16];
    if (GetChartRecord(-148, sub, 0, rec, sizeof rec) != kStatusOK) continue;
    LRect r{GetI32LE(rec), GetI32LE(rec + 4), GetI32LE(rec + 8), GetI32LE(rec + 12)};
    OffsetLRect(&r, dh, dv);
    PutU32LE(rec, uint32_t(r.top));
    PutU32LE(rec + 4, uint32_t(r.left));
    PutU32LE(rec + 8, uint32_t(r.bottom));
    PutU32LE(rec + 12, uint32_t(r.right));
    SetChartRecord(-148, sub, 0, rec, sizeof rec);
  }
}

// Moves the elements, the object record and the stored settings by the same distance, so that the
// next regeneration builds the chart where it was dropped. The chart itself is not rebuilt here.
int16_t Move(GrafPtr port, ReshapeBlock* b, bool threeD) {
  if (!b || !b->track) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  SetDocDirty(1);
  const TrackData* td = static_cast<TrackData*>(b->track);
  const int32_t dh = td->current.h - td->anchor.h, dv = td->current.v - td->anchor.v;
  HideTableSelection(port);
  // MoveSelectionBy takes the vertical distance first, while OffsetLRect below takes the
  // horizontal one first. The 0 asks for every element of the sub-list, not just the selected
  // ones.
  MoveSelectionBy(port, SubListOf(r), 0, dv, dh);
  // The move may have shifted memory, so the record is looked up again, and what is needed later
  // is copied before the settings calls.
  r = ObjectRecordAt(b->list, b->index);
  const LRect oldBounds = r->bounds;
  OffsetLRect(&r->bounds, dh, dv);
  OffsetLRect(&r->geometry, dh, dv);
  const LRect newBounds = r->bounds;
  const int16_t chartId = r->chartId, type = r->chartPart;
  const uint32_t flags = r->flags;
  const int16_t linked = r->elementId;
  // While a paste is being placed, the object and its elements move but the stored settings are
  // left as they are.
  if (!ChartPlacement().placingPaste) {
    LRect frame{};
    if (GetChartFrame(nullptr, chartId, &frame) == kStatusOK) {
      OffsetLRect(&frame, dh, dv);
      SetChartFrame(GetDocChartList(), chartId, &frame);
    }
    if (SetCurrentChart(chartId) == kStatusOK) {
      if (threeD) {
        uint8_t options[kChartOptionsSize] = {};
        const PWStatus s = GetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options);
        // A chart with no options record yet is treated as one filled with zeros, which is what
        // the buffer was set to.
        if (s == kStatusOK || s == kStatusChartRecordAbsent) {
          LPoint c{GetI32LE(options + kBoxCentre), GetI32LE(options + kBoxCentre + 4)};
          // Old and new bounds have the same size, so mapping the centre from one to the other
          // shifts it by the drag: bounds moved 2560 to the right move the centre's h by 2560.
          MapLPt(&c, &oldBounds, &newBounds);
          PutU32LE(options + kBoxCentre, uint32_t(c.v));
          PutU32LE(options + kBoxCentre + 4, uint32_t(c.h));
          SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options);
        }
      } else {
        // The three part rectangles are optional; a part without one is passed over.
        for (int16_t part = 1; part <= 3; ++part) {
          LRect pr{};
          if (GetChartPartRect(&pr, part) != kStatusOK) continue;
          OffsetLRect(&pr, dh, dv);
          SetChartPartRect(&pr, part);
        }
        if (type == kTypePie) OffsetPieLayoutRecords(dh, dv);
      }
    }
  }
  HideTableSelection(port);
  // For a linked object elementId holds the id of the chart it is tied to, and that chart is
  // rebuilt to follow. A type 40 chart does not trigger this.
  if ((flags & kObjLinkedToChart) && type != kTypeTable) RegenerateLinked(port, linked);
  return 1;
}

// Lets the base set up the track data, then has the chart dragged as a plain rectangle.
int16_t BeginReshape(GrafPtr port, ReshapeBlock* b) {
  if (!BaseObjectProc(kObjMsgBeginReshape, port, b)) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  // Taken before the bands below widen the bounds, so the geometry stays the object's own
  // rectangle; EndReshape uses it as the target of the mapping.
  td->element.geometry = td->element.bounds;
  td->element.proc = ObjectProcId(RectObjectProc);
  Handle sub = SubListOf(ObjectRecordAt(b->list, b->index));
  ObjectLoopData loop;
  if (BeginObjectLoop(port, sub, &loop, 1, 0)) {
    do {
      const ObjectRecord* o = loop.record();
      if (!(o->flags & kElementBandFlag)) continue;
      // A flagged element adds a band 47 points high above its top. With its top at 20480 (80
      // points), the tracked bounds reach up to 20480 - 12032 = 8448, which is 33 points.
      const LRect band{o->bounds.top - kReshapeBand, o->bounds.left, o->bounds.top, o->bounds.right};
      UnionLRect(&band, &td->element.bounds);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return 1;
}

// The steps after a reshape (73) once the new rectangle is applied to the settings.
int16_t FinishEndReshape(GrafPtr port, ReshapeBlock* b, int16_t chartId) {
  // Flags, type and link are copied before the regeneration, which may move or rebuild what r
  // points to.
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  const uint32_t flags = r ? r->flags : 0;
  const int16_t type = r ? r->chartPart : 0, linked = r ? r->elementId : 0;
  // After a successful rebuild the linked chart follows, and the element selection is made again
  // if it belonged to this chart. After a failed one the frames saved by EndReshape return, so
  // settings and drawing agree.
  if (RegenerateObject(port, b->list, b->index)) {
    if ((flags & kObjLinkedToChart) && type != kTypeTable) RegenerateLinked(port, linked);
    const SelectionRecord* sel = SelectionOf(port);
    if (sel && sel->chartId == chartId && !IsTableChartType(type)) RefreshCurrentElementSelection(port);
  } else {
    RestoreChartFrames(port, chartId);
  }
  // The cached copy of the settings was taken for this reshape alone and goes on both paths.
  ClearChartSettingsCopy();
  return 1;
}

int16_t EndReshape(GrafPtr port, ReshapeBlock* b, bool threeD) {
  if (!b || !b->track) return 0;
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const int16_t chartId = r->chartId;
  const LRect bounds = r->bounds;
  // A full copy, because Scale3DOptionsToRect reads the record after the calls below may have
  // moved the list.
  const ObjectRecord snapshot = *r;
  const auto* td = static_cast<TrackData*>(b->track);
  // A drag's resize step, just taken, would stand under the chart's own step of the same drag,
  // which gives back what the resize changed: the history keeps the chart's alone. A refit or a
  // rescale (an option given) took no step of its own.
  if (td->option == 0) WithdrawPendingStep(port, kUndoResize);
  ClearToolTracking(port);
  // The frames, the settings copy and the undo record are all taken before the new rectangle is
  // applied. Taken later, they would hold the changed state and could not bring the old one back.
  SaveChartFrames(port, chartId);
  CacheChartSettingsCopy(chartId);
  PrepareObjectUndo(port, kUndoChartSettings);
  if (threeD) {
    // A proportional drag ends at the element's geometry, a free one at the rectangle that was
    // tracked.
    const LRect to = td->proportional ? td->element.geometry : td->trackedRect;
    Scale3DOptionsToRect(port, &snapshot, &bounds, &to);
  } else {
    const LRect to = td->element.geometry;
    MapChartFrameAndParts(port, chartId, &bounds, &to);
  }
  return FinishEndReshape(port, b, chartId);
}

// Applies one step from the previous rectangle to the tracked one, instead of starting from the
// object's bounds as EndReshape does, and prepares no undo here. If the rebuild fails, the saved
// frames are put back.
int16_t Resize(GrafPtr port, ReshapeBlock* b, bool threeD) {
  if (!b || !b->track) return 0;
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  if (!r) return 0;
  const ObjectRecord snapshot = *r;
  const int16_t chartId = snapshot.chartId;
  const auto* td = static_cast<TrackData*>(b->track);
  const LRect from = td->previousRect, to = td->trackedRect;
  SaveChartFrames(port, chartId);
  if (threeD) Scale3DOptionsToRect(port, &snapshot, &from, &to);
  else MapChartFrameAndParts(port, chartId, &from, &to);
  if (!RegenerateObject(port, b->list, b->index)) RestoreChartFrames(port, chartId);
  // Here a linked chart is rebuilt just when its stored info says it is a table chart.
  if ((snapshot.flags & kObjLinkedToChart)) {
    ChartObjectInfo info{};
    if (ReadStoredChartObjectInfo(snapshot.elementId, &info) && IsTableChartType(info.chartType))
      RegenerateLinked(port, snapshot.elementId);
  }
  return 1;
}

// Snaps the top left and bottom right corners of the plot frame to the grid, each on its own, so
// the frame's size can change as well as its place. The frames are saved first for the case that
// the rebuild fails.
int16_t Refit(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  const int16_t chartId = r->chartId, type = r->chartPart;
  SaveChartFrames(port, chartId);
  LRect frame{};
  if (GetChartFrame(nullptr, chartId, &frame) == kStatusOK) {
    LPoint a{frame.top, frame.left}, z{frame.bottom, frame.right};
    SnapPointToGrid(port, &a);
    SnapPointToGrid(port, &z);
    frame = LRect{a.v, a.h, z.v, z.h};
    SetChartFrame(GetDocChartList(), chartId, &frame);
  }
  MarkChartDirtyByID(chartId);
  if (type == kTypePie && SetCurrentChart(chartId) == kStatusOK) {
    uint8_t rec[28];
    if (GetChartRecord(138, 0, 0, rec, sizeof rec) == kStatusOK) {
      // Clears bit 2 of the first word and leaves the other bits: 0x7 becomes 0x3.
      PutU32LE(rec, GetU32LE(rec) & ~0x4u);
      SetChartRecord(138, 0, 0, rec, sizeof rec);
    }
  }
  ElementData e{};
  e.word = chartId;
  if (!CallProcIfValid(r->proc, kObjMsgSelectElement, port, &e)) RestoreChartFrames(port, chartId);
  return 1;
}

// ---- regeneration ----

int16_t RegenerateFlagged(GrafPtr port, void* walk) {
  // The walk argument is not a data block but a marker, compared with the address of
  // EmptyChartObjectProc. That walk asks for no refresh and skips objects of kind 124; other walks
  // include them.
  const bool emptyWalk = walk == reinterpret_cast<void*>(EmptyChartObjectProc);
  const int16_t refresh = emptyWalk ? 0 : 1;
  Handle list = GetPortObjectList(port);
  // Indices are collected first and the charts rebuilt afterwards, because a rebuild can change
  // the list while a loop over it is open.
  std::vector<int16_t> flagged;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* o = loop.record();
      const bool chart = IsChartObjectKind(int16_t(o->kind)) || (!emptyWalk && o->kind == 124);
      if (chart && (o->flags & kObjChartNeedsRegen)) flagged.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  for (int16_t i : flagged) {
    ObjectRecord* o = ObjectRecordAt(list, i);
    if (!o) continue;
    // Cleared before the rebuild and whatever its outcome, so a chart that fails to build is not
    // tried again on each walk because of this same flag.
    o->flags &= ~kObjChartNeedsRegen;
    const int16_t chartId = o->chartId;
    const SelectionRecord* sel = SelectionOf(port);
    if (refresh && sel && sel->chartId == chartId) ClearElementBeingRegenerated();
    RegenerateChart(port, chartId, refresh);
  }
  return 1;
}

// The word names the chart; a null block counts as chart 0. The element selection is made again
// after the rebuild, since the elements it pointed to have been replaced. Answers 1 on success and
// 0 on failure, which callers use to decide on restoring.
int16_t RegenerateNow(GrafPtr port, ElementData* e) {
  const int16_t chartId = e ? e->word : 0;
  HideTableSelection(port);
  const bool ok = RegenerateChartNow(port, chartId, false);
  RefreshCurrentElementSelection(port);
  HideTableSelection(port);
  return ok ? 1 : 0;
}

// ---- rescale ----

int32_t Scaled(int32_t v, double ratio) { return int32_t(double(v) * ratio); }

int16_t Rescale(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  // An option of 0 or less is refused, which also keeps it out of the division below.
  if (!r || td->option <= 0) return 0;
  // An option of 144 gives 72 / 144 = 0.5. Scaled cuts the fraction off, so 5121 becomes 2560, not
  // 2561.
  const double ratio = 72.0 / td->option;
  const LRect kept = r->bounds;
  const uint32_t proc = r->proc;
  const int16_t chartId = r->chartId;
  // Runs the scaling as a reshape without a mouse: begin, change the settings, set the rectangles,
  // end. Going through the record's own proc lets 2D, 3D and multiples each do their part.
  CallProcIfValid(proc, kObjMsgBeginReshape, port, b);
  if (SetCurrentChart(chartId) == kStatusOK) {
    for (int16_t sub = 1; sub <= 6; ++sub) {
      uint8_t rec[16];
      if (GetChartRecord(-62, sub, 0, rec, sizeof rec) != kStatusOK) continue;
      PutU32LE(rec, uint32_t(Scaled(GetI32LE(rec), ratio)));
      PutU32LE(rec + 4, uint32_t(Scaled(GetI32LE(rec + 4), ratio)));
      SetChartRecord(-62, sub, 0, rec, sizeof rec);
    }
    uint8_t rec96[64];
    if (GetChartRecord(96, 0, 0, rec96, sizeof rec96) == kStatusOK) {
      // These nine 32-bit values of the record are scaled in place; the rest of its 64 bytes are
      // written back as read.
      for (int off : {8, 12, 16, 20, 24, 28, 44, 56, 60}) PutU32LE(rec96 + off, uint32_t(Scaled(GetI32LE(rec96 + off), ratio)));
      SetChartRecord(96, 0, 0, rec96, sizeof rec96);
    }
  }
  const LRect scaled{Scaled(kept.top, ratio), Scaled(kept.left, ratio), Scaled(kept.bottom, ratio),
                     Scaled(kept.right, ratio)};
  // The rectangles are written after the begin message, which sets up the same track data and
  // would overwrite them. They come from the bounds copied at the start.
  td->previousRect = kept;
  td->element.geometry = scaled;
  td->trackedRect = scaled;
  CallProcIfValid(proc, kObjMsgEndReshape, port, b);
  return 0;
}

// ---- 3D ----

int16_t Hilite3D(GrafPtr port, ElementData* e) {
  // Puts a handle at the far end of each axis found in the sub-list, in place of the frame corners
  // of a 2D chart, and then draws the handles the two kinds share.
  ObjectRecord* rp = RecordOfElement(e);
  if (!rp) return 0;
  const ObjectRecord r = *rp;
  AxisEnds ends{};
  Find3DAxisEnds(port, SubListOf(&r), &ends);
  for (int i = 0; i < 3; ++i)
    if (ends.found[i]) DrawHandleAtLPt(ends.farEnd[i], kFrameHandleStyle);
  DrawOwnHandles(port, e, r);
  return 1;
}

// Axis ends are tested before the bounds, which they may lie inside. The answer says that some
// axis end was hit, not which; Track3DAxisEnd works that out again from the click.
int16_t HitTest3D(GrafPtr port, ElementData* e) {
  ObjectRecord* r = RecordOfElement(e);
  if (!r || !(r->flags & kObjSelected)) return 0;
  e->record = r;
  AxisEnds ends{};
  Find3DAxisEnds(port, SubListOf(r), &ends);
  Point click{};
  LPtToPt(port, ElementPoint(e), &click, Point{0, 0});
  for (int i = 0; i < 3; ++i) {
    if (!ends.found[i]) continue;
    Point end{};
    LPtToPt(port, ends.farEnd[i], &end, Point{0, 0});
    // Compared in pixels, so the target keeps its size at any zoom. The box is half open: for an
    // end at h = 100, clicks from 94 to 105 hit and 106 does not.
    if (click.h >= end.h - kAxisHandlePixels && click.h < end.h + kAxisHandlePixels &&
        click.v >= end.v - kAxisHandlePixels && click.v < end.v + kAxisHandlePixels)
      return kHitAnyHandle;
  }
  const LRect kept = r->geometry;
  const int16_t h = PathTestWith(port, e, r, r->bounds);
  r->geometry = kept;
  return h;
}

int16_t BeginReshape3D(GrafPtr port, ReshapeBlock* b) {
  if (!ChartBaseObjectProc(kObjMsgBeginReshape, port, b)) return 0;
  auto* td = static_cast<TrackData*>(b->track);
  // Shift makes a resize proportional, but not a move. EndReshape then takes its target from the
  // element's geometry instead of the tracked rectangle.
  if (!td->moving && (GetModifierKeys() & kModifierShift)) td->proportional = 1;
  return 1;
}

// ---- multiples ----

std::vector<int16_t> CellIndices(GrafPtr port, Handle list, bool selectedOnly) {
  // Returns indices instead of pointers, with the loop already closed, so callers can send
  // messages that alter or move the list while they go through them.
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      if (!selectedOnly || (loop.record()->flags & kObjSelected)) out.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return out;
}

// Passes a style or attribute change on to the cells as if each were a chart of its own.
int16_t SendToCells(int16_t message, GrafPtr port, AttributeChangeBlock* b) {
  if (!b || !b->record) return 0;
  Handle sub = SubListOf(b->record);
  if (!sub) return 0;
  const size_t all = CellIndices(port, sub, false).size();
  std::vector<int16_t> cells = CellIndices(port, sub, true);
  // With 2 of 6 cells selected, those 2 get the change; with none selected it is meant for the
  // whole chart and goes to all 6.
  if (cells.empty() || cells.size() == all) cells = CellIndices(port, sub, false);
  ObjectRecord* const master = b->record;
  const SInt8 state = pwml_HGetState(sub);
  // The list stays locked through the loop, because the block carries a pointer to a cell's record
  // into the base proc.
  pwml_HLock(sub);
  for (int16_t i : cells) {
    b->record = ObjectRecordAt(sub, i);
    ChartBaseObjectProc(message, port, b);
  }
  pwml_HSetState(sub, state);
  // The caller's block gets its own record back, as the loop left the last cell's in it.
  b->record = master;
  return 1;
}

// The outer handles are drawn alike for hilite and unhilite, the second drawing taking the first
// away. The cells are visited when the word is 0.
int16_t HiliteMultiples(GrafPtr port, ElementData* e, bool unhilite) {
  ObjectRecord* rp = RecordOfElement(e);
  if (!rp) return 0;
  const ObjectRecord r = *rp;
  DrawObjectHandles(&r.bounds, 1, &r);
  if (e->word == 0) {
    Handle sub = SubListOf(&r);
    for (int16_t i : CellIndices(port, sub, false)) {
      const ObjectRecord* cell = ObjectRecordAt(sub, i);
      // A selected cell is sent its own hilite and unhilite by the selection's walk, which draw
      // its elements' marks: drawn here too, they would cancel in exclusive-or.
      if (!cell || (cell->flags & kObjSelected)) continue;
      // The cells' elements lose their selection with their marks, as a single chart's do, so
      // that the chart's next hilite leaves them unmarked.
      if (unhilite)
        UnhiliteSelectedChartElements(port, SubListOf(cell));
      else
        HiliteSelectedChartElements(port, SubListOf(cell));
    }
  }
  if (r.flags & kObjLocked) DrawLockMarker(port, &r.bounds, 0);
  return 1;
}

// Frees the list together with its store and point pool, but nothing its records own; sub-lists
// must be gone before this is called.
void DisposeListHandles(Handle list) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return;
  Handle store = FromSlot<char*>(h->store), pool = FromSlot<char*>(h->pointPool);
  // The header's slots are cleared before the handles go, so the list does not point at freed
  // memory in between.
  h->store = h->pointPool = 0;
  // The pool being filled may be this list's: it is forgotten before it goes.
  if (pool && pool == CurrentPointListPool()) (void)ReleasePointListPool();
  DisposeHandleChecked(store);
  DisposeHandleChecked(pool);
  pwml_DisposeHandle(list);
}

// Here the word holds an object kind, not a chart id. For a chart with multiples the cells'
// sub-lists are disposed of first and the master's list after them; another kind has just the one
// list.
int16_t DisposeMembers(GrafPtr port, ElementData* e) {
  if (!e || !e->list) return 0;
  Handle list = e->list;
  if (e->word == kKindChartMultiples) {
    for (int16_t i : CellIndices(port, list, false)) {
      ObjectRecord* cell = ObjectRecordAt(list, i);
      Handle sub = SubListOf(cell);
      if (!sub) continue;
      // Cleared before the sub-list is disposed of, so the cell no longer refers to it.
      cell->data = 0;
      DisposeObjectList(sub, port);
    }
    DisposeListHandles(list);
  } else {
    DisposeObjectList(list, port);
  }
  return 1;
}

// Hands the same track data to each cell, which maps and rebuilds itself, and then fits the master
// around the result. The master's size follows from its cells and is not taken from the dragged
// rectangle.
int16_t ResizeMultiples(GrafPtr port, ReshapeBlock* b) {
  if (!b || !b->track) return 0;
  ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  Handle sub = SubListOf(r);
  if (!sub) return 0;
  const LRect oldBounds = r->bounds;
  for (int16_t i : CellIndices(port, sub, false)) {
    const ObjectRecord* cell = ObjectRecordAt(sub, i);
    if (!cell) continue;
    ReshapeBlock cb{b->track, sub, i, b->click};
    CallProcIfValid(cell->proc, kObjMsgResize, port, &cb);
  }
  LRect cells{};
  GetSelectionBounds(port, sub, &cells, 0, nullptr);
  // The cells' rebuilds may have moved the master's list, so its record is looked up again before
  // it is written.
  r = ObjectRecordAt(b->list, b->index);
  r->geometry = cells;
  OutsetMultiplesBounds(r);
  // Both the old and the new area are invalidated, so a chart that shrinks leaves nothing behind.
  InvalLRectMargin(port, &oldBounds);
  InvalLRectMargin(port, &cells);
  return 1;
}

// Cell record values and the cells' own settings stores, read from the master's store.
PWStatus ReadCellValue(Handle store, int16_t key, int16_t* value, bool* wholeStore) {
  // A cell's record has two forms told apart by size: 2 bytes hold a number, the id of the cell's
  // chart once it has one, and another size is a whole settings store not yet split off. In the
  // second form the value stays 0.
  const int32_t block = KeyedStoreFind(store, 0, kMultiplesCellBlock);
  if (!block) return kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, block, key);
  *wholeStore = size != 2;
  *value = 0;
  if (size == 2) return KeyedStoreGet(store, block, key, value, 2);
  return size > 0 ? kStatusOK : kStatusNotFound;
}

PWStatus PutCellValue(Handle store, int16_t key, int16_t value) {
  // The block's offset is looked up for each write, since an earlier write to the store may have
  // moved it.
  const int32_t block = KeyedStoreFind(store, 0, kMultiplesCellBlock);
  if (!block) return kStatusNotFound;
  return KeyedStorePut(store, block, key, &value, 2);
}

PWStatus ReadStoreRecord1(Handle store, uint8_t out[kChartRecord1Size]) {
  // Cleared first, so that after a failed read a caller who ignores the status sees type 0 and no
  // flags instead of stray bytes.
  std::memset(out, 0, kChartRecord1Size);
  return store ? KeyedStoreGet(store, 0, 1, out, kChartRecord1Size) : kStatusNotFound;
}

Handle ChartStoreOf(int16_t chartId) { return GetChartSettingsHandle(chartId); }

// The block at a key path (from the root), 0 when a key is missing.
int32_t FindBlockPath(Handle store, const std::vector<int16_t>& path) {
  // An empty path gives 0, the root, which is also the answer for a key that is not there.
  // CopyStoreBlock therefore tests for an empty path itself.
  int32_t block = 0;
  for (int16_t key : path) {
    block = KeyedStoreFind(store, block, key);
    if (!block) return 0;
  }
  return block;
}

// Copies every record of one block into a new block of the same store; nested blocks are copied
// the same way. Offsets move with every write, so both blocks are found again each time.
PWStatus CopyStoreBlock(Handle store, const std::vector<int16_t>& from, const std::vector<int16_t>& to) {
  // Copying {-7} to {-12} has an empty parent, so the new block goes into the root. For a nested
  // block -3 the call repeats with {-7, -3} and {-12, -3}, whose parent {-12} exists by then.
  std::vector<int16_t> parent(to.begin(), to.end() - 1);
  const int32_t source = FindBlockPath(store, from);
  const int32_t target = FindBlockPath(store, parent);
  if (!source || (!parent.empty() && !target)) return kStatusNotFound;
  // The new block keeps the kind of its source, or is sparse when the source has none recorded.
  const int16_t kind =
      KeyedStoreKind(store, FindBlockPath(store, std::vector<int16_t>(from.begin(), from.end() - 1)), from.back());
  if (!KeyedStoreNewBlock(store, target, kind ? kind : int16_t(kKeyedStoreSparse), to.back()))
    return KeyedStoreError ? KeyedStoreError : kStatusOutOfMemory;
  // The keys are listed before anything is written, as writing to the same store would disturb a
  // walk that is under way.
  std::vector<int16_t> keys;
  int16_t key = -32767;
  while (KeyedStoreNextKey(store, FindBlockPath(store, from), &key)) keys.push_back(key);
  for (int16_t k : keys) {
    // Negative keys name nested blocks and are copied by recursion; the others are plain records
    // copied as bytes.
    if (k < 0) {
      std::vector<int16_t> f = from, t = to;
      f.push_back(k);
      t.push_back(k);
      if (PWStatus s = CopyStoreBlock(store, f, t)) return s;
      continue;
    }
    const int32_t size = KeyedStoreSize(store, FindBlockPath(store, from), k);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    if (PWStatus s = KeyedStoreGet(store, FindBlockPath(store, from), k, bytes.data(), size)) return s;
    if (PWStatus s = KeyedStorePut(store, FindBlockPath(store, to), k, bytes.data(), size)) return s;
  }
  return kStatusOK;
}

// The master current again with its store, record 1, entry and list.
PWStatus MakeMasterCurrent(int16_t master, Handle store, const ChartEntry& entry, Handle list) {
  // The store has to be set before ReadChartRecord1, which fills the record that the chart type is
  // then taken from. If that read fails, entry and list are left as they were.
  CurrentChartState& cc = CurrentChart();
  SetCurrentChartId(master);
  cc.store = store;
  if (PWStatus s = ReadChartRecord1()) return s;
  cc.chartType = GetI16LE(cc.record1);
  ClearChartDataChangedFlag(master);
  cc.entry = entry;
  cc.objectList = list;
  return kStatusOK;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void InstallChartObjectProcs() {
  // Registers a proc for each of the three chart kinds and hands the other modules the callbacks
  // they use to reach charts. Until it has run, objects of these kinds are not routed to the procs
  // below.
  InstallSymbolFontMapper();
  RegisterObjectKindProc(kKindChart, ChartBaseObjectProc);
  RegisterObjectKindProc(kKindChart3D, Chart3DObjectProc);
  RegisterObjectKindProc(kKindChartMultiples, ChartObjectProc);
  InstallEmptyChartServices();
  SetChartInfoRebuilder([](Handle doc) { (void)RebuildChartObjectInfos(doc); });
  SetLegacyChartKindConverter(ConvertLegacyChartKinds);
  SetChartReshaper(ReshapeChartByItsHandles);
  SetChartObjectBoundsUpdater(UpdateChartObjectBounds);
  // A click on a chart of a document that highlights chart data shows the chart's whole range.
  SetChartDataRegionSelector([](GrafPtr port) {
    if (const int16_t chartId = GetPortCurrentChartId(port); chartId > 0) SelectChartDataRegion(chartId, port, nullptr);
  });
}

// What data points to depends on the message: an element block, a reshape block, an attribute
// block, an object record, a walk marker or a number. The cast below holds for the first of these
// alone, so e must not be read in the other cases.
int16_t ChartBaseObjectProc(int16_t message, GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  switch (message) {
    case kObjMsgGenerate:
      return e ? Generate(port, e) : int16_t(kStatusNotFound);
    case kObjMsgFindHit: {
      ObjectRecord* r = RecordOfElement(e);
      if (!r) return 0;
      e->record = r;
      const LRect kept = r->geometry;
      PathTestWith(port, e, r, r->bounds);
      r->geometry = kept;
      // Found anywhere inside its bounds, and only there: the finder's margin of pixels reaches
      // far beyond them at a small zoom, over the objects beside the chart.
      const LRect b = r->bounds;
      return LPtInLRect(&b, ElementPoint(e)) ? 1 : 0;
    }
    case kObjMsgKey:
      return TextElementProc(kObjMsgTextQuery, port, data);
    case kObjMsgSetTextStyle:
      return SetTextStyle(port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgRegenerate:
      return e ? Regenerate(port, e) : int16_t(kStatusNotFound);
    case kObjMsgDraw:
      return Draw(port, static_cast<ObjectRecord*>(data));
    case kObjMsgCreate:
    case kObjMsgCreateVariant:
      return e ? Create(message, port, e) : 0;
    case kObjMsgDelete:
      return Delete(port, e);
    case kObjMsgHilite:
      return Hilite(port, e);
    case kObjMsgUnhilite:
      // The elements lose their selection with their marks: the base unhilite draws the hilite once
      // more to take the handles away, which must not bring theirs back. They are the receiving
      // object's, so that a cell of a chart with multiples, which is not on the page, finds its own.
      if (ObjectRecord* r = RecordOfElement(e)) UnhiliteSelectedChartElements(port, SubListOf(r));
      return BaseObjectProc(message, port, data);
    case kObjMsgYesNo:
      return 1;
    case kObjMsgSetAttributes:
      return SetAttributes(port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgPostScript:
      return Emit(port, e, false);
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll:
      AddChartPictureFonts(port, message == kObjMsgFontsUsedAll ? 1 : 0);
      return 1;
    case kObjMsgMove:
      return Move(port, static_cast<ReshapeBlock*>(data), false);
    case kObjMsgBeginReshape:
      return BeginReshape(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndReshape(port, static_cast<ReshapeBlock*>(data), false);
    case kObjMsgResize:
      return Resize(port, static_cast<ReshapeBlock*>(data), false);
    case kObjMsgRefitBounds:
      return Refit(port, static_cast<ObjectRecord*>(data));
    case kObjMsgChartWalk:
      return RegenerateFlagged(port, data);
    case kObjMsgChartWalk2:
      return 1;
    case kObjMsgRedrawTableSelection:
      RedrawTableSelection(port);
      return 1;
    case kObjMsgTablePointTest:
      return TableSelectionPointTest(port, data);
    case kObjMsgTableSelection:
      // Null data stands for 0, which is what HideTableSelection sends.
      UpdateTableSelection(port, data ? *static_cast<const int16_t*>(data) : int16_t(0));
      return 1;
    case kObjMsgSelectElement:
      return RegenerateNow(port, e);
    case kObjMsgHitTest:
      return HitTest(port, e);
    case kObjMsgRescale:
      return Rescale(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgPDF:
      return Emit(port, e, true);
    default:
      return BaseObjectProc(message, port, data);
  }
}

// Replaces the messages in which a 2D chart would use its plot frame; the rest are the base's.
int16_t Chart3DObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgHilite:
      return Hilite3D(port, static_cast<ElementData*>(data));
    case kObjMsgMove:
      return Move(port, static_cast<ReshapeBlock*>(data), true);
    case kObjMsgBeginReshape:
      return BeginReshape3D(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
      return EndReshape(port, static_cast<ReshapeBlock*>(data), true);
    case kObjMsgResize:
      return Resize(port, static_cast<ReshapeBlock*>(data), true);
    case kObjMsgRefitBounds:
      // Refit snaps a plot frame to the grid, and a 3D chart is sized through its options record
      // instead, so the message ends here with nothing done.
      return 0;
    case kObjMsgHitTest:
      return HitTest3D(port, static_cast<ElementData*>(data));
    default:
      return ChartBaseObjectProc(message, port, data);
  }
}

// Serves as the proc of charts with multiples and also as the entry point for building, where it
// chooses among the three kinds by the chart's flags.
int16_t ChartObjectProc(int16_t message, GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  switch (message) {
    case kObjMsgGenerate:
    case kObjMsgRegenerate: {
      if (!e) return kStatusNotFound;
      uint32_t flags = 0;
      if (message == kObjMsgGenerate) {
        const ChartEntry* entry = ChartEntryOf(e);
        uint8_t record1[kChartRecord1Size];
        const PWStatus s = ReadStoreRecord1(entry ? FromSlot<char*>(entry->store) : nullptr, record1);
        if (s != kStatusOK) {
          // A failed read must not pass for success when the memory status is clear.
          const int16_t mem = pwml_MemError();
          return mem ? mem : s;
        }
        flags = GetU32LE(record1 + 4);
      } else {
        const int16_t chartId = int16_t(e->word < 0 ? -e->word : e->word);
        ChartObjectInfo info{};
        // For a rebuild the flags come from the stored object info, or from the chart's own
        // records when there is none. If neither can be read the answer is 1, a failure.
        if (ReadStoredChartObjectInfo(chartId, &info)) {
          flags = info.chartFlags;
        } else {
          std::vector<uint8_t> records(kChartAndAxisBlockSize);
          if (!GetChartAndAxisRecords(records.data(), chartId)) return 1;
          flags = GetU32LE(records.data() + 4);
        }
      }
      // Tested before the 3D flag, so a chart that has both is built cell by cell and not as a
      // single 3D chart.
      if (flags & kChartFlagMultiples) return GenerateChartMultiples(message, port, e);
      if (flags & kChartFlagThreeD) return Chart3DObjectProc(message, port, data);
      return ChartBaseObjectProc(message, port, data);
    }
    case kObjMsgSetTextStyle:
    case kObjMsgSetAttributes:
      return SendToCells(message, port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgPostScript: {
      ObjectRecord* r = RecordOfElement(e);
      return r ? SendOutputToObjectsInRect(port, nullptr, SubListOf(r), kObjMsgPostScript, 0, 0) : 0;
    }
    case kObjMsgDraw:
    case kObjMsgMove:
    case kObjMsgDelete:
    case kObjMsgBeginReshape:
    case kObjMsgEndReshape:
    case kObjMsgRotate:
    case kObjMsgRefitBounds:
    case kObjMsgDiscard:
      return GroupObjectProc(message, port, data);
    case kObjMsgHilite:
    case kObjMsgUnhilite:
      return HiliteMultiples(port, e, message == kObjMsgUnhilite);
    case kObjMsgYesNo:
      return 0;
    case kObjMsgDisposeChartMembers:
      return DisposeMembers(port, e);
    case kObjMsgResize:
      return ResizeMultiples(port, static_cast<ReshapeBlock*>(data));
    default:
      return ChartBaseObjectProc(message, port, data);
  }
}

// ---- 3D options ----

PWStatus GetChartOptions(int16_t chartId, void* buffer) {
  // Leaves the chart current. Answers 1 for a chart that is not 3D, without touching the buffer,
  // which must otherwise hold kChartOptionsSize bytes.
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  if (!(GetU32LE(CurrentChart().record1 + 4) & kChartFlagThreeD)) return 1;
  return GetChartRecord(kChartOptionsRecord, 0, 0, buffer, kChartOptionsSize);
}

PWStatus SetChartOptions(int16_t chartId, const void* buffer) {
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  if (!(GetU32LE(CurrentChart().record1 + 4) & kChartFlagThreeD)) return 1;
  return SetChartRecord(kChartOptionsRecord, 0, 0, buffer, kChartOptionsSize);
}

// Looks for the elements with id -2 whose chartId is 1, 3 or 5 and keeps the first one found for
// each axis. Returns how many axes were found, 0 to 3; slots not found stay cleared, so callers
// test found before they use an end.
int16_t Find3DAxisEnds(GrafPtr port, Handle subList, AxisEnds* out) {
  if (!out) return 0;
  *out = AxisEnds{};
  int16_t count = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, subList, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      if (r->elementId != kAxisElement) continue;
      for (int i = 0; i < 3; ++i) {
        if (r->chartId != kAxisOfSlot[i] || out->found[i]) continue;
        out->found[i] = true;
        out->nearEnd[i] = LPoint{r->geometry.top, r->geometry.left};
        out->farEnd[i] = LPoint{r->geometry.bottom, r->geometry.right};
        ++count;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return count;
}

// The box sizes are not page distances, so they cannot be mapped directly. Instead the ends of
// each drawn axis are mapped from one rectangle to the other, and the size is scaled by the change
// in the line's length.
int16_t Scale3DOptionsToRect(GrafPtr port, const ObjectRecord* record, const LRect* from, const LRect* to) {
  if (!record || !from || !to) return 0;
  const int16_t chartId = record->chartId;
  Handle sub = SubListOf(record);
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  uint8_t options[kChartOptionsSize] = {};
  const PWStatus s = GetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options);
  if (s != kStatusOK && s != kStatusChartRecordAbsent) return s;
  AxisEnds ends{};
  if (Find3DAxisEnds(port, sub, &ends) == 0) return 1;
  // Axis 5 first, then 3 and 1.
  for (int i : {2, 1, 0}) {
    if (!ends.found[i]) continue;
    const int32_t oldLength = LPtDistance(ends.nearEnd[i], ends.farEnd[i]);
    LPoint a = ends.nearEnd[i], z = ends.farEnd[i];
    MapLPt(&a, from, to);
    MapLPt(&z, from, to);
    const int32_t newLength = LPtDistance(a, z);
    const int32_t size = GetI32LE(options + kBoxSizeOfSlot[i]);
    PutU32LE(options + kBoxSizeOfSlot[i], uint32_t(int32_t(int64_t(size) * newLength / oldLength)));
  }
  if (PWStatus w = SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options); w > 0) return w;
  return 1;
}

int16_t Resize3DChartObject(GrafPtr port, Handle objectList, int16_t index, const LRect* oldBounds,
                            const LRect* newBounds) {
  const ObjectRecord* at = ObjectRecordAt(objectList, index);
  // With unusable arguments or settings it still answers 1 and leaves the chart as it is.
  if (!at || !oldBounds || !newBounds) return 1;
  // A copy: the settings calls below may move the list.
  const ObjectRecord record = *at;
  if (SetCurrentChart(record.chartId) != kStatusOK) return 1;
  uint8_t options[kChartOptionsSize] = {};
  if (GetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options) != kStatusOK) return 1;
  LPoint centre{GetI32LE(options + kBoxCentre), GetI32LE(options + kBoxCentre + 4)};
  MapLPt(&centre, oldBounds, newBounds);
  PutU32LE(options + kBoxCentre, uint32_t(centre.v));
  PutU32LE(options + kBoxCentre + 4, uint32_t(centre.h));
  // The moved centre has to be stored before the scaling, which reads the options record again and
  // writes it back whole.
  if (SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options) > 0) return 1;
  Scale3DOptionsToRect(port, &record, oldBounds, newBounds);
  return 1;
}

PWStatus Scale3DAxisSize(int16_t chartId, int16_t axis, int32_t oldLength, int32_t newLength) {
  // An axis drawn with no length gives no ratio to scale by, so its size is left unchanged; this
  // also keeps zero out of the division.
  if (oldLength == 0) return kStatusOK;
  int32_t offset = 0;
  switch (axis) {
    case 1: offset = kBoxSizeAxis1; break;
    case 3: offset = kBoxSizeAxis3; break;
    case 5: offset = kBoxSizeAxis5; break;
    default: return kStatusNotFound;
  }
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  uint8_t options[kChartOptionsSize] = {};
  const PWStatus s = GetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options);
  if (s != kStatusOK && s != kStatusChartRecordAbsent) return s;
  const int32_t size = GetI32LE(options + offset);
  // The product is formed in 64 bits: a size of 3,000,000 with a length growing from 25600 to
  // 51200 passes through 153,600,000,000, too large for 32 bits, and ends as 6,000,000.
  PutU32LE(options + offset, uint32_t(int32_t(int64_t(size) * newLength / oldLength)));
  const PWStatus w = SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options);
  return w == kStatusChartRecordAbsent ? kStatusOK : w;
}

// Answers 1 when the click met no axis end, so the caller may try something else, and 0 when a
// drag took place, finished or cancelled.
int16_t Track3DAxisEnd(GrafPtr port, int16_t index, LPoint click) {
  PrepareObjectUndo(port, kUndoChartSettings);
  Handle list = GetPortObjectList(port);
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 1;
  const int16_t chartId = r->chartId;
  AxisEnds ends{};
  Find3DAxisEnds(port, SubListOf(r), &ends);
  int hit = -1;
  // Slots are tried from axis 5 down to axis 1, so where two far ends coincide the higher axis is
  // the one dragged.
  for (int i : {2, 1, 0}) {
    if (ends.found[i] && IsPointNearPoint(port, click, ends.farEnd[i])) {
      hit = i;
      break;
    }
  }
  if (hit < 0) return 1;
  // The far end was clicked: the drag starts there.
  LPoint end = ends.farEnd[hit];
  // The near end stays fixed as the anchor. A cancelled drag leaves the chart's settings as they
  // are.
  if (!TrackLineFromPoint(port, ends.nearEnd[hit], &end)) return 0;
  const int32_t oldLength = LPtDistance(ends.nearEnd[hit], ends.farEnd[hit]);
  const int32_t newLength = LPtDistance(ends.nearEnd[hit], end);
  Scale3DAxisSize(chartId, kAxisOfSlot[hit], oldLength, newLength);
  // A failed rebuild shows no change, so the undo record prepared at the start is dropped.
  if (!RegenerateObject(port, list, index)) DisposePendingUndo(port);
  return 0;
}

// ---- multiples ----

void OutsetMultiplesBounds(ObjectRecord* record) {
  // Starts from the geometry and writes the result to both rectangles. Callers put the cells'
  // plain union into the geometry first; a second call without that would widen the object again.
  if (!record) return;
  LRect g = record->geometry;
  g.top -= kMultiplesOutset;
  g.left -= kMultiplesOutset;
  g.bottom += kMultiplesOutset;
  g.right += kMultiplesOutset;
  record->geometry = g;
  record->bounds = g;
}

// Answers 0 when the record was written and 1 when there was nothing to clear. The flag is bit 0
// of the 16-bit word at byte 2, so 0x0005 becomes 0x0004, and a record shorter than 4 bytes does
// not hold it.
int16_t ClearChartDataChangedFlag(int16_t chartId) {
  Handle settings = GetDocSettingsStore();
  if (!settings) return 1;
  const int32_t block = KeyedStoreFind(settings, 0, int16_t(-chartId));
  if (!block) return 1;
  const int32_t size = KeyedStoreSize(settings, block, 1);
  if (size < 4) return 1;
  std::vector<uint8_t> record(static_cast<size_t>(size));
  if (KeyedStoreGet(settings, block, 1, record.data(), size) != kStatusOK) return 1;
  PutU16LE(record.data() + 2, uint16_t(GetU16LE(record.data() + 2) & ~1u));
  KeyedStorePut(settings, KeyedStoreFind(settings, 0, int16_t(-chartId)), 1, record.data(), size);
  return 0;
}

// Splits the master's frame for two cells along its longer side; a square frame is stacked. Cell
// numbers other than 1 and 2 leave the frame unchanged and count as success.
PWStatus PlaceMultiplesCell(LRect* frame, int16_t cellNumber, int16_t previousId) {
  if (!frame || (cellNumber != 1 && cellNumber != 2)) return kStatusOK;
  LRect previous{};
  if (cellNumber == 2) {
    if (PWStatus s = GetChartFrame(nullptr, previousId, &previous)) return s;
  }
  LRect& r = *frame;
  if (r.bottom - r.top < r.right - r.left) {
    // With left 0 and right 102400 (400 points) the middle is 51200. Cell 1 ends at 46080 (180
    // points) and cell 2 begins at 59392 (232 points), a gap of 52 points.
    const int32_t middle = (r.left + r.right) / 2;
    if (cellNumber == 1) {
      r.right = middle - 5120;
    } else {
      r.left = middle + 8192;
      // Cell 2 takes its width from the frame cell 1 really has, so the two match even if cell 1
      // has changed since it was placed.
      r.right = r.left + (previous.right - previous.left);
    }
  } else {
    const int32_t middle = (r.top + r.bottom) / 2;
    if (cellNumber == 1) {
      r.bottom = middle - 7168;
    } else {
      r.top = middle + 5120;
      r.bottom = r.top + (previous.bottom - previous.top);
    }
  }
  return kStatusOK;
}

// Makes the settings store of a new cell and sets frame to its place. The caller has already
// chosen the cell's id and gives the master's frame in frame. Null means failure, and the caller
// then gives up the whole build.
Handle CreateMultiplesCellChart(Handle masterStore, ElementData*, int16_t key, int16_t masterId,
                                int16_t cellId, int16_t cellNumber, LRect* frame, int16_t previousId) {
  Handle settings = GetDocSettingsStore();
  if (!settings || !masterStore) return nullptr;
  if (!KeyedStoreFind(settings, 0, int16_t(-masterId))) return nullptr;
  // Clears whatever the document settings hold under the cell's id, so that the copy of the
  // master's block starts afresh.
  KeyedStoreDelete(settings, 0, int16_t(-cellId));
  if (CopyStoreBlock(settings, {int16_t(-masterId)}, {int16_t(-cellId)}) != kStatusOK) return nullptr;
  int16_t value = 0;
  bool wholeStore = false;
  if (ReadCellValue(masterStore, key, &value, &wholeStore) != kStatusOK) return nullptr;
  Handle cellStore = nullptr;
  if (!wholeStore) {
    // The master names just a chart type under this key, so a new chart of that type is made. Its
    // range summary is disposed of because the caller enters the cell with none.
    ChartEntry fresh{};
    if (NewChart(key, &fresh) != kStatusOK) return nullptr;
    cellStore = FromSlot<char*>(fresh.store);
    DisposeHandleChecked(FromSlot<char*>(fresh.rangeSummary));
    PlaceMultiplesCell(frame, cellNumber, previousId);
  } else {
    const int32_t block = KeyedStoreFind(masterStore, 0, kMultiplesCellBlock);
    cellStore = KeyedStoreGetHandle(masterStore, block, key);
    if (!cellStore) return nullptr;
    MarkChartDirty(cellStore);
    // The embedded store now lives in its own handle, so its record leaves the master.
    // PutCellValue later writes the 2-byte id under the same key, and from then on the cell is
    // read as an existing chart.
    KeyedStoreDelete(masterStore, KeyedStoreFind(masterStore, 0, kMultiplesCellBlock), key);
    const int32_t layoutSize = KeyedStoreSize(masterStore, 0, kMultiplesLayoutRecord);
    // The layout record holds the frame at byte 4 and the cells' rectangles after it, 16 bytes
    // each: cell 1 lies at 20 and needs 36 bytes in total, 4 + 16 x 2. A shorter record sends the
    // cell to PlaceMultiplesCell.
    const int32_t cellEnd = 4 + 16 * (cellNumber + 1);
    if (layoutSize >= cellEnd && cellNumber >= 1) {
      std::vector<uint8_t> layout(static_cast<size_t>(layoutSize));
      KeyedStoreGet(masterStore, 0, kMultiplesLayoutRecord, layout.data(), layoutSize);
      auto rectAt = [&](int32_t off) {
        return LRect{GetI32LE(&layout[off]), GetI32LE(&layout[off + 4]), GetI32LE(&layout[off + 8]),
                     GetI32LE(&layout[off + 12])};
      };
      const LRect layoutFrame = rectAt(4);
      LRect cell = rectAt(4 + 16 * cellNumber);
      // The stored rectangle is carried over from the layout's frame to the master's present one,
      // which is read here before the next line replaces it with the cell's.
      MapLRect(&cell, &layoutFrame, frame);
      *frame = cell;
    } else {
      PlaceMultiplesCell(frame, cellNumber, previousId);
    }
  }
  KeyedStorePut(cellStore, 0, kMultiplesMasterRecord, &masterId, 2);
  PutCellValue(masterStore, key, cellId);
  return cellStore;
}

// Gives a built cell its object in the master's list, which takes over the cell's element list.
// Returns the index plus one, or -1 when no record could be allocated. As in Create, a 2D cell's
// bounds also cover its plot frame.
int16_t AddMultiplesCellObject(GrafPtr port, Handle masterList, Handle cellList, int16_t cellId) {
  const int16_t index = ObjectRecordAlloc(port, masterList);
  if (index < 0) return -1;
  uint8_t record1[kChartRecord1Size];
  ReadStoreRecord1(ChartStoreOf(cellId), record1);
  const uint32_t flags = GetU32LE(record1 + 4);
  const int16_t type = GetI16LE(record1);
  {
    const SInt8 state = pwml_HGetState(masterList);
    pwml_HLock(masterList);
    ObjectRecord* r = ObjectRecordAt(masterList, index);
    r->flags |= kObjHasSubList;
    r->data = ToSlot(cellList);
    SetChartObjectKind(r, flags, kObjMsgCreate);
    r->chartId = cellId;
    r->chartPart = type;
    pwml_HSetState(masterList, state);
  }
  LRect bounds{};
  const bool any = GetSelectionBounds(port, cellList, &bounds, 0, nullptr) >= 0;
  if (!(flags & kChartFlagThreeD)) {
    LRect frame{};
    if (GetChartFrame(nullptr, cellId, &frame) == kStatusOK) {
      if (!any) bounds = frame;
      UnionLRect(&frame, &bounds);
    }
  }
  // Looked up again, because the list was unlocked before the bounds were measured.
  ObjectRecord* r = ObjectRecordAt(masterList, index);
  r->geometry = r->bounds = bounds;
  UpdateChartObjectInfo(cellId, index, masterList, cellList);
  return int16_t(index + 1);
}

// Builds the cells one by one as charts of their own, gathers their objects in the master's list
// and then makes the master current again. One block is lent to each cell's build in turn, so its
// word, list and entry must be set back to the master's on every way out of that loop.
PWStatus GenerateChartMultiples(int16_t message, GrafPtr port, ElementData* block) {
  if (!block) return kStatusNotFound;
  const int16_t master = int16_t(block->word < 0 ? -block->word : block->word);
  Handle chartList = GetDocChartList();
  if (!chartList) return kStatusNoChartList;
  (void)ReleasePointListPool();
  ChartEntry ownEntry{};
  // A block without an entry gets a local one, and on the way out its entry is set to null again,
  // since the local one ends with this call.
  ChartEntry* entry = ChartEntryOf(block) ? ChartEntryOf(block) : &ownEntry;
  if (message == kObjMsgRegenerate) {
    if (PWStatus s = KeyedStoreGet(chartList, 0, master, entry, sizeof *entry)) return s;
  }
  Handle store = FromSlot<char*>(entry->store);
  uint8_t record1[kChartRecord1Size];
  if (PWStatus s = ReadStoreRecord1(store, record1)) return s;
  LRect frame = entry->frame;
  {
    Handle old = FromSlot<char*>(entry->rangeSummary);
    // The new summary is made before the old one goes, so running out of memory here leaves the
    // entry as it was.
    Handle fresh = NewKeyedStore(kKeyedStoreSparse);
    if (!fresh) return kStatusOutOfMemory;
    if (CurrentChart().rangeSummary == old) CurrentChart().rangeSummary = nullptr;
    DisposeHandleChecked(old);
    entry->rangeSummary = ToSlot(fresh);
  }
  const ChartPlacementState& placement = ChartPlacement();
  if (placement.replacedIndex >= 0) {
    if (const ObjectRecord* replaced = ObjectRecordAt(GetPortObjectList(port), placement.replacedIndex)) {
      frame = replaced->geometry;
      entry->frame = frame;
    }
  }
  ClearChartDataChangedFlag(master);
  if (PWStatus s = KeyedStorePut(chartList, 0, master, entry, sizeof *entry)) return s;

  // A caller that gives no list gets a new one, as the engine's build does.
  if (!block->list && NewChartObjectList(&block->list, 1) != 0) return 1;
  Handle masterList = block->list;
  // Listed in advance, because building a cell writes to the very block being walked.
  std::vector<int16_t> keys;
  if (const int32_t cells = KeyedStoreFind(store, 0, kMultiplesCellBlock)) {
    int16_t key = -32767;
    while (KeyedStoreNextKey(store, cells, &key)) keys.push_back(key);
  }
  int16_t cellNumber = 0, previous = 0, lastCell = 0;
  // Any failure gives the block the master's list back; a half-built cell list goes.
  auto fail = [&](PWStatus status) -> PWStatus {
    // A cell's list still in the block has not been taken over by a cell object and is disposed
    // of. The entry is reset as well, since it may point to a cell entry that is local to the
    // loop.
    if (block->list && block->list != masterList) DisposeObjectList(block->list, port);
    block->list = masterList;
    block->word = master;
    SetChartEntryOf(block, entry == &ownEntry ? nullptr : entry);
    return status;
  };
  for (int16_t key : keys) {
    int16_t value = 0;
    bool wholeStore = false;
    if (ReadCellValue(store, key, &value, &wholeStore) != kStatusOK) continue;
    // A negative number marks a key for which no cell is built.
    if (!wholeStore && value < 0) continue;
    ChartEntry cellEntry{};
    int16_t cellId = 0, cellMessage = kObjMsgRegenerate;
    // A positive number is the id of a cell that exists and is rebuilt. A zero or an embedded
    // store means the cell has yet to be made, so it gets a new id and is generated.
    if (!wholeStore && value > 0) {
      cellId = value;
      ++cellNumber;
    } else {
      if (!NewChartId(&cellId)) return fail(1);
      cellMessage = kObjMsgGenerate;
      cellEntry.frame = frame;
      ++cellNumber;
      Handle cellStore = CreateMultiplesCellChart(store, block, key, master, cellId, cellNumber,
                                                  &cellEntry.frame, previous);
      if (!cellStore) return fail(1);
      cellEntry.store = ToSlot(cellStore);
      cellEntry.rangeSummary = 0;
    }
    block->word = cellId;
    SetChartEntryOf(block, &cellEntry);
    block->list = nullptr;
    if (NewChartObjectList(&block->list, 1) != 0) return fail(1);
    if (PWStatus s = ChartBaseObjectProc(cellMessage, port, block)) return fail(s);
    (void)ReleasePointListPool();
    {
      // The key is the cell's chart type. It is written back into record 1 after the build, and
      // into the current chart's copy too, so that the two do not differ.
      Handle cellStore = ChartStoreOf(cellId);
      uint8_t cellRecord1[kChartRecord1Size];
      if (PWStatus s = ReadStoreRecord1(cellStore, cellRecord1)) return fail(s);
      PutU16LE(cellRecord1, uint16_t(key));
      if (PWStatus s = KeyedStorePut(cellStore, 0, 1, cellRecord1, sizeof cellRecord1)) return fail(s);
      if (GetCurrentChartId() == cellId) std::memcpy(CurrentChart().record1, cellRecord1, sizeof cellRecord1);
    }
    Handle cellList = block->list;
    if (AddMultiplesCellObject(port, masterList, cellList, cellId) < 0) return fail(1);
    // Set back as soon as the cell object owns its list; a later failure would otherwise dispose
    // of a list that is in use.
    block->list = masterList;
    CurrentChart().dataRangeStore = nullptr;
    ClearChartDataChangedFlag(cellId);
    ChartObjectInfo info{};
    // The cell's info names its master, which is how UpdateChartObjectBounds gets from a cell to
    // the object around it.
    if (ReadStoredChartObjectInfo(cellId, &info)) {
      info.masterId = master;
      WriteChartObjectInfo(info);
    }
    previous = lastCell = cellId;
  }
  // The master takes on the settings of the last cell built, apart from its data.
  if (lastCell) CopyChartSettingsExceptData(lastCell, master);
  block->word = master;
  block->list = masterList;
  SetChartEntryOf(block, entry == &ownEntry ? nullptr : entry);

  const ChartEntry masterEntry{entry->store, frame, entry->rangeSummary};
  if (PWStatus s = MakeMasterCurrent(master, store, masterEntry, masterList)) return s;
  if (message == kObjMsgGenerate) {
    if (ChartTypeResize resize = GetChartTypeResize(CurrentChart().chartType)) resize(port, placement.replacedIndex);
  }
  // The resize step may have made one of the cells current, so the master is made current a second
  // time.
  if (PWStatus s = MakeMasterCurrent(master, store, masterEntry, masterList)) return s;
  return kStatusOK;
}

// Chooses the tracker by the object's kind. Answers 0 when there is no such object and 1 for a
// kind without handles of its own to track.
int16_t ReshapeChartByItsHandles(GrafPtr port, Handle list, int16_t index, LPoint click) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  switch (r->kind) {
    case kKindChart3D: return Track3DAxisEnd(port, index, click);
    case kKindChartMultiples: return TrackMultiplesHandle(port, index, click);
    case kKindChart: return TrackPlotFrameHandle(port, list, index, click);
    default: return 1;
  }
}

int16_t TrackMultiplesHandle(GrafPtr port, int16_t index, LPoint click) {
  const SelectionRecord* sel = SelectionOf(port);
  Handle chartList = sel ? FromSlot<char*>(sel->chartList) : nullptr;
  const int16_t chartIndex = sel ? sel->chartIndex : -1;
  // The handle belongs to the chart selected inside the multiples, named by the list and index in
  // the selection record. With none selected the kind stays 0 and the call ends at the check of
  // the page object.
  const ObjectRecord* current = chartIndex >= 0 ? ObjectRecordAt(chartList, chartIndex) : nullptr;
  const uint16_t kind = current ? current->kind : 0;
  if (kind == kKindChart3D) return Track3DAxisEnd(port, index, click);
  if (kind == kKindChart) return TrackPlotFrameHandle(port, chartList, chartIndex, click);
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
  return r && r->kind == kKindChartMultiples ? 1 : 0;
}

// Called after a chart has changed size; it matters for a master and its cells, and a chart that
// is neither returns early. The master is found from the cell's stored info and fitted around its
// cells again.
void UpdateChartObjectBounds(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || !IsChartObjectKind(int16_t(r->kind))) return;
  ChartObjectInfo info{};
  if (!ReadStoredChartObjectInfo(r->chartId, &info)) return;
  ChartObjectInfo masterInfo = info;
  if (!(info.chartFlags & kChartFlagMultiples)) {
    if (!info.masterId || !ReadStoredChartObjectInfo(info.masterId, &masterInfo)) return;
  }
  Handle masterList = FromSlot<char*>(masterInfo.list);
  int16_t masterIndex = int16_t(masterInfo.index);
  const ObjectRecord* m = ObjectRecordAt(masterList, masterIndex);
  // The stored index may now belong to another object, so the record found there must carry the
  // master's id before it is used.
  if (!m || m->chartId != masterInfo.chartId) {
    // The stored place is stale: look the master up on the port's page.
    masterList = GetPortObjectList(port);
    masterIndex = -1;
    ObjectLoopData loop;
    if (BeginObjectLoop(port, masterList, &loop, 1, 0)) {
      do {
        if (loop.record()->chartId == masterInfo.chartId && loop.record()->kind == kKindChartMultiples) {
          masterIndex = loop.index;
          break;
        }
      } while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
    m = ObjectRecordAt(masterList, masterIndex);
    if (!m) return;
  }
  LRect cells{};
  // With no cells to measure, the master keeps its old bounds.
  if (GetSelectionBounds(port, SubListOf(m), &cells, 0, nullptr) < 0) return;
  ObjectRecord* mr = ObjectRecordAt(masterList, masterIndex);
  const LRect old = mr->geometry;
  mr->geometry = cells;
  OutsetMultiplesBounds(mr);
  InvalLRectMargin(port, &old);
  InvalLRectMargin(port, &cells);
}

// After a copy, points the new master at its new cells and the cells back at it. The ids are
// paired with the cell keys in order, and the array and the count are used up: on success the ids
// are zeroed and the count is 0.
PWStatus RelinkMultiplesCells(const ChartObjectInfo& copy, int16_t* newIds, int16_t* count) {
  if (!newIds || !count) return kStatusNotFound;
  Handle store = ChartStoreOf(copy.chartId);
  if (!store) return kStatusNotFound;
  std::vector<int16_t> keys;
  if (const int32_t cells = KeyedStoreFind(store, 0, kMultiplesCellBlock)) {
    int16_t key = -32767;
    while (KeyedStoreNextKey(store, cells, &key)) keys.push_back(key);
  }
  // With 3 ids and 2 keys, 2 cell values are written. The loop after it still goes through the 3
  // ids, so the third chart gets its master link too.
  const int16_t n = int16_t(std::min<size_t>(size_t(std::max<int16_t>(*count, 0)), keys.size()));
  for (int16_t i = 0; i < n; ++i)
    if (PWStatus s = PutCellValue(store, keys[size_t(i)], newIds[i])) return s;
  for (int16_t i = 0; i < *count; ++i) {
    ChartObjectInfo info{};
    // A zero id, or one without stored info, is passed over without ending the work for the
    // others.
    if (newIds[i] && ReadStoredChartObjectInfo(newIds[i], &info)) {
      if (Handle cellStore = ChartStoreOf(newIds[i]))
        KeyedStorePut(cellStore, 0, kMultiplesMasterRecord, &copy.chartId, 2);
      info.masterId = copy.chartId;
      WriteChartObjectInfo(info);
    }
    newIds[i] = 0;
  }
  *count = 0;
  return kStatusOK;
}
