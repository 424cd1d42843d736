/*
 * Changes the place, order, list and orientation of a page's drawing objects. Most operations
 * first snapshot the indices they will work on, then fetch each record again by index, because the
 * list handle can move and leave a record pointer stale. Changes of place are sent as messages to
 * the object's own procedure, changes of order edit the chain directly, and transfers and
 * ungrouping copy whole records so that the data handles pass to the copies. Charts that land in
 * another list must then be re-homed through an updater held in a file-wide variable; that updater
 * and the text services do nothing until higher layers install them.
 */
#include "objects/object_moves.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bridges.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"

namespace {

ChartInfoUpdater gChartInfoUpdater = nullptr;
// Both pointers start out null, so each use tests the one it needs; without them no object counts
// as a text element.
RotationTextServices gTextServices;

// Coordinates are in 1/256 point: 10 * 256 = 2560.
constexpr int32_t kPageAreaInset = 2560;  // 10 points
constexpr int16_t kMaxPagesPerSide = 10;
constexpr int32_t kGridSettingsOffset = 104;
constexpr int32_t kGridSettingsSize = 48;
constexpr uint8_t kSnapBothWays = kRulerSnapHorizontal | kRulerSnapVertical;
constexpr int16_t kRotateToTextOrientation = 4;
// The two bits together code the turn: the first alone is 90 degrees, the second alone 270, both
// 180, and neither means that the flags give no turn.
constexpr uint32_t kTextQuarterTurn = 0x40000;
constexpr uint32_t kTextThreeQuarterTurn = 0x80000;
constexpr uint32_t kTextTurnMask = kTextQuarterTurn | kTextThreeQuarterTurn;
// The mode holds only when bit 0x40 is set and bit 0x2 is clear, so both must be in the mask.
constexpr uint32_t kTextFrameModeMask = 0x42;
constexpr uint32_t kTextFrameMode = 0x40;

WindowRecord* WindowOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

bool IsLayoutTemplateWindow(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  // A windowProc of 0 is ruled out first, so a window without a procedure cannot match even if the
  // lookup were to yield 0.
  return w && w->windowProc != 0 && w->windowProc == WindowProcId(LayoutTemplateWindowProc);
}

// Narrower than IsChartObjectKind: the empty chart kinds 41, 42 and 51 do not count here, so their
// chart information is not re-homed.
bool IsChartKind(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples;
}

// Reads the data slot as a list handle, which only makes sense for kinds that keep a list there.
// The caller has to know the kind.
Handle SubListOf(const ObjectRecord* r) { return pwbytes::FromSlot<char*>(r->data); }

// The indices of the list's objects that pass, walked in the direction given (1 back to front,
// 0 front to back) with the skip mask; taken before anything moves, since moving records in the
// chain would disturb the walk.
template <typename Pass>
std::vector<int16_t> Collect(GrafPtr port, Handle list, int16_t direction, uint32_t skipMask, Pass pass) {
  std::vector<int16_t> out;
  // A null or empty list gives an empty result, so callers can pass the list of a missing port
  // without testing it.
  if (!ObjectListHeaderOf(list)) return out;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, direction, skipMask)) {
    do {
      // Indices are kept rather than pointers: an index still names the same record after the
      // handle has moved. The predicate sees a pointer into the list and must not do anything that
      // moves memory.
      if (pass(loop.record())) out.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return out;
}

std::vector<int16_t> SelectedIndices(GrafPtr port, Handle list, int16_t direction, uint32_t skipMask = 0) {
  return Collect(port, list, direction, skipMask, [](const ObjectRecord* r) { return (r->flags & kObjSelected) != 0; });
}

// Sends the move message to one object and returns its answer, or 0 for a bad index or a free
// slot. No test for locked is made here; callers leave locked objects out when they gather the
// indices.
int32_t SendMove(GrafPtr port, Handle list, int16_t index, TrackData* td) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot) return 0;
  ReshapeBlock block{td, list, index, LPoint{0, 0}};
  return CallProcIfValid(r->proc, kObjMsgMove, port, &block);
}

// Copies the 132 bytes of a record over a new one, keeping the new one's place in its chain.
void CopyKeepingLinks(ObjectRecord* to, const ObjectRecord& from) {
  // The neighbours in the source record are indices into the source's own list and would mean
  // other objects here, so the links the allocation gave the new record are put back after the
  // copy.
  const int16_t next = to->next, prev = to->prev;
  std::memcpy(to, &from, sizeof(ObjectRecord));
  to->next = next;
  to->prev = prev;
}

// Gives back slots made for copies whose data still belongs to their originals.
void ReleaseCopies(Handle list, const std::vector<int16_t>& made) {
  for (int16_t n : made) FreeObjectRecord(list, n);
}

// Points the information of each copied chart at its new index and list. It is called once the
// copies that stay are in place, since a copy that is given back must not be recorded.
void RehomeCharts(Handle list, const std::vector<int16_t>& made) {
  for (int16_t n : made) {
    const ObjectRecord* r = ObjectRecordAt(list, n);
    if (r && IsChartKind(r->kind)) UpdateChartInfo(r->chartId, n, list, SubListOf(r));
  }
}

}  // namespace

// ---- moving ----

namespace {

// The one rule for what may move, shared by SelectionWouldMove and MoveObjectsBy so that they
// agree. Locked objects are skipped by the loop itself, and kinds from 100 up, which include the
// layout kinds from 120, pass only in the layout template window.
std::vector<int16_t> MovableObjects(GrafPtr port, Handle list, int16_t selectedOnly) {
  const bool layoutToo = IsLayoutTemplateWindow(port);
  return Collect(port, list, 0, kObjLocked, [&](const ObjectRecord* r) {
    if (selectedOnly && !(r->flags & kObjSelected)) return false;
    return layoutToo || r->kind < kKindCommonFirst;
  });
}

}  // namespace

bool SelectionWouldMove(GrafPtr port, Handle list) { return list && !MovableObjects(port, list, 1).empty(); }

void MoveObjectsBy(GrafPtr port, ReshapeBlock* block, int16_t selectedOnly) {
  if (!block || !block->list) return;
  const std::vector<int16_t> chosen = MovableObjects(port, block->list, selectedOnly);
  for (int16_t i : chosen) {
    // The message to the object before may have moved memory or freed a slot, so the record is
    // looked up and tested again for each index.
    const ObjectRecord* r = ObjectRecordAt(block->list, i);
    if (!r || r->kind == kKindFreeSlot) continue;
    block->index = i;
    CallProcIfValid(r->proc, kObjMsgMove, port, block);
  }
}

namespace {

// Turns a target or an offset into an anchor and a current point. With bounds starting at v 100, h
// 200, an offset of (10, -20) gives the current point (110, 180), while the target (0, 0) amounts
// to an offset of (-100, -200). One offset serves all the objects, so their spacing is kept.
void MoveFromBounds(GrafPtr port, Handle list, int16_t selectedOnly, bool toPoint, int32_t v, int32_t h) {
  LRect bounds{};
  if (GetSelectionBounds(port, list, &bounds, selectedOnly, nullptr) < 0) return;
  TrackData td;
  InitTrackData(&td);
  td.anchor = LPoint{bounds.top, bounds.left};
  td.current = toPoint ? LPoint{v, h} : LPoint{bounds.top + v, bounds.left + h};
  ReshapeBlock block{&td, list, -1, LPoint{0, 0}};
  MoveObjectsBy(port, &block, selectedOnly);
}

}  // namespace

void MoveSelectionBy(GrafPtr port, Handle list, int16_t selectedOnly, int32_t dv, int32_t dh) {
  MoveFromBounds(port, list, selectedOnly, false, dv, dh);
}

void TrackMoveSelection(GrafPtr port, Handle list, int16_t selectedOnly, int32_t v, int32_t h) {
  MoveFromBounds(port, list, selectedOnly, true, v, h);
}

// The horizontal distance comes first here, unlike in MoveSelectionBy, whereas LPoint takes v
// first. Swapping the two compiles without complaint.
void MoveObjectBy(GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv) {
  TrackData td;
  InitTrackData(&td);
  td.moving = 1;
  td.anchor = LPoint{0, 0};
  td.current = LPoint{dv, dh};
  SendMove(port, list, index, &td);
}

void KeepSelectionOnPage(GrafPtr port) {
  const WindowRecord* w = WindowOf(port);
  Handle list = port ? GetPortObjectList(port) : nullptr;
  // Without pages there is no page to keep anything on.
  if (!w || !list || w->pageHeight <= 0 || w->pageWidth <= 0 || w->pagesDown <= 0 || w->pagesAcross <= 0) return;
  LRect area{0, 0, w->pageHeight * w->pagesDown, w->pageWidth * w->pagesAcross};
  InsetLRect(&area, kPageAreaInset, kPageAreaInset);
  // No skip mask is given, so locked objects lying off the page are brought back as well.
  for (int16_t i : SelectedIndices(port, list, 0)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) continue;
    const LRect b = r->bounds;
    if (LRectsIntersect(&b, &area)) continue;
    // The edge that is aligned is the one on the side the object strayed to. With area.right at
    // 154112, an object from 160000 to 170000 gets dh = 154112 - 170000 = -15888, so its right
    // edge lands on the area's edge. An axis that already overlaps gets 0.
    const int32_t dh = b.right < area.left ? area.left - b.left : (b.left > area.right ? area.right - b.right : 0);
    const int32_t dv = b.bottom < area.top ? area.top - b.top : (b.top > area.bottom ? area.bottom - b.bottom : 0);
    MoveObjectBy(port, list, i, dh, dv);
  }
}

// ---- aligning ----

void AlignSelectedObjects(GrafPtr port, int16_t flags) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  const SelectionRecord* s = PortSelectionOf(port);
  if (!list) return;
  // With the grid flag set, even one selected object is aligned to the selection's bounds instead
  // of the page.
  const bool single = s && s->oneSelected && !(flags & kAlignToGrid);
  if (flags & kAlignToGrid) {
    SnapSelectionToGrid(port);
    if (!(flags & ~kAlignToGrid)) return;
  }
  LRect ref{};
  if (single) {
    const WindowRecord* w = WindowOf(port);
    if (!w) return;
    ref = LRect{0, 0, w->pageHeight, w->pageWidth};
  } else if (GetSelectionBounds(port, list, &ref, 1, nullptr) < 0) {
    return;
  }
  const int32_t width = ref.right - ref.left, height = ref.bottom - ref.top;
  for (int16_t i : SelectedIndices(port, list, 0, kObjLocked)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) continue;
    // Copied, because the move message can change the record or move the list, and the old
    // rectangle is still needed for the anchor.
    const LRect b = r->bounds;
    if (single) InvalLRectMargin(port, &b);
    TrackData td;
    // An axis with no flag keeps equal anchor and current values from the initialised record, so
    // that the message moves the object along the other axis only.
    InitTrackData(&td);
    if (flags & kAlignLeft) {
      td.anchor.h = b.left;
      td.current.h = ref.left;
    } else if (flags & kAlignCentreH) {
      td.anchor.h = b.left;
      // With ref.left 100, width 400 and an object 100 wide, the new left edge is 100 + (400 -
      // 100) / 2 = 250.
      td.current.h = ref.left + (width - (b.right - b.left)) / 2;
    } else if (flags & kAlignRight) {
      td.anchor.h = b.right;
      td.current.h = ref.right;
    }
    if (flags & kAlignTop) {
      td.anchor.v = b.top;
      td.current.v = ref.top;
    } else if (flags & kAlignCentreV) {
      td.anchor.v = b.top;
      td.current.v = ref.top + (height - (b.bottom - b.top)) / 2;
    } else if (flags & kAlignBottom) {
      td.anchor.v = b.bottom;
      td.current.v = ref.bottom;
    }
    SendMove(port, list, i, &td);
    if (single) {
      if (const ObjectRecord* moved = ObjectRecordAt(list, i)) {
        const LRect now = moved->bounds;
        InvalLRectMargin(port, &now);
      }
    }
  }
  // Aligning several objects keeps them within their common bounds, so one rectangle covers the
  // old and the new places. A single object can travel across the page, which is why both of its
  // places are invalidated in the loop.
  if (!single) InvalLRectMargin(port, &ref);
}

void SnapSelectionToGrid(GrafPtr port) {
  Handle record = port ? GetPortWindowRecord(port) : nullptr;
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!record || !*record || !list) return;
  uint8_t saved[kGridSettingsSize];
  // The settings are kept as raw bytes in a local buffer, which stays put when the window record
  // moves.
  std::memcpy(saved, *record + kGridSettingsOffset, sizeof saved);
  reinterpret_cast<uint8_t*>(*record)[kRulerFlagsOffset] |= kSnapBothWays;
  const std::vector<int16_t> chosen = SelectedIndices(port, list, 0, kObjLocked);
  const SInt8 state = pwml_HGetState(list);
  // The procedures receive a pointer straight into the list, so it must not move while they run.
  // The earlier handle state is put back afterwards instead of a plain unlock, in case the caller
  // had it locked.
  pwml_HLock(list);
  for (int16_t i : chosen) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (r) CallProcIfValid(r->proc, kObjMsgRefitBounds, port, r);
  }
  pwml_HSetState(list, state);
  // The messages may have moved the window record.
  if (*record) std::memcpy(*record + kGridSettingsOffset, saved, sizeof saved);
}

// ---- drawing order ----

void BringSelectionToFront(GrafPtr port, int16_t toFront) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  // The walk runs towards the end the objects go to, which keeps their order. With A B C D and A
  // and C selected, bringing to front gives B C D A and then B D A C; sending to back takes C
  // first, then A, giving A C B D.
  for (int16_t i : SelectedIndices(port, list, toFront ? 1 : 0)) {
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    // An object already at the end stays there. This also ensures that another object is left in
    // the chain to insert beside after the unlink.
    if (!h || i == (toFront ? h->tail : h->head)) continue;
    UnlinkObject(list, i);
    h = ObjectListHeaderOf(list);
    if (toFront)
      InsertObjectAfter(list, i, h->tail);
    else
      InsertObjectBefore(list, i, h->head);
    const LRect b = ObjectRecordAt(list, i)->bounds;
    InvalLRectMargin(port, &b);
  }
}

void MoveSelectionOneStep(GrafPtr port, int16_t forward) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  // The one nearest the end it goes to steps first, so that a run of selected neighbours moves
  // as one instead of each undoing the step of the one before.
  for (int16_t i : SelectedIndices(port, list, forward ? 0 : 1)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) continue;
    const int16_t other = forward ? r->next : r->prev;
    const ObjectRecord* o = ObjectRecordAt(list, other);
    // A selected neighbour here is one that could not step, because it or the run it belongs to is
    // already at the end. Passing it would change the order within the selection. With A B C D and
    // B and C selected, forward gives A B D C and then A D B C.
    if (!o || (o->flags & kObjSelected)) continue;
    UnlinkObject(list, i);
    if (forward)
      InsertObjectAfter(list, i, other);
    else
      InsertObjectBefore(list, i, other);
    const LRect b = ObjectRecordAt(list, i)->bounds;
    InvalLRectMargin(port, &b);
  }
}

// ---- other lists ----

int16_t TransferSelection(GrafPtr port, Handle list, Handle target) {
  if (!ObjectListHeaderOf(list) || !ObjectListHeaderOf(target) || list == target) return 0;
  const std::vector<int16_t> sources = SelectedIndices(port, list, 1);
  if (sources.empty()) return 1;
  // Room is made for all the copies before any is allocated, so a shortage shows up before either
  // list has been filled or emptied.
  if (GrowObjectList(target, int16_t(sources.size())) <= 0) return 0;
  std::vector<int16_t> made;
  for (int16_t i : sources) {
    const int16_t n = ObjectRecordAlloc(port, target);
    if (n < 0) {
      // The sources have not been touched yet, so giving back the new slots is enough to undo the
      // transfer. The data must survive, as the originals still use it.
      ReleaseCopies(target, made);
      return 0;
    }
    made.push_back(n);
    // The allocation may have moved both lists: the record is read only now.
    const ObjectRecord source = *ObjectRecordAt(list, i);
    CopyKeepingLinks(ObjectRecordAt(target, n), source);
  }
  // The copies own the data handles from here on.
  for (int16_t i : sources) {
    UnlinkObject(list, i);
    ReleaseObjectSlot(list, i);
  }
  RehomeCharts(target, made);
  return 1;
}

int16_t UngroupObject(GrafPtr port, int16_t index) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  const ObjectRecord* g = ObjectRecordAt(list, index);
  // The list must outlive this call's pointers: the group is found again by index later, since
  // allocating records in the page list can move it and make g stale.
  if (!g || g->kind != kKindGroup) return 0;
  Handle members = SubListOf(g);
  if (!ObjectListHeaderOf(members)) return 0;
  const LRect saved = g->bounds;
  const std::vector<int16_t> chosen =
      Collect(port, members, 1, 0, [](const ObjectRecord* r) { return r->kind != kKindFreeSlot; });
  std::vector<int16_t> made;
  // Members are taken back to front, so the copies are made in the members' drawing order.
  for (size_t k = 0; k < chosen.size(); ++k) {
    const int16_t n = ObjectRecordAlloc(port, list);
    if (n < 0) {
      // The copies made stay on the page and the group keeps the rest: each member's data has
      // one owner, the copy or the group.
      for (size_t j = 0; j < k; ++j) {
        UnlinkObject(members, chosen[j]);
        ReleaseObjectSlot(members, chosen[j]);
      }
      RehomeCharts(list, made);
      LRect rest{};
      // The group now holds fewer members, so both of its rectangles are set to the bounds of
      // those left.
      if (GetSelectionBounds(port, members, &rest, 0, nullptr) >= 0) {
        ObjectRecord* group = ObjectRecordAt(list, index);
        group->geometry = group->bounds = rest;
      }
      InvalLRectMargin(port, &saved);
      return 0;
    }
    made.push_back(n);
    const ObjectRecord member = *ObjectRecordAt(members, chosen[k]);
    ObjectRecord* copy = ObjectRecordAt(list, n);
    CopyKeepingLinks(copy, member);
    copy->flags |= kObjSelected;
  }
  RehomeCharts(list, made);
  // Only the list itself goes: its records' data belongs to the copies now.
  if (members) pwml_DisposeHandle(members);
  FreeObjectRecord(list, index);
  InvalLRectMargin(port, &saved);
  return 1;
}

void UngroupSelection(GrafPtr port) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  // Groups that come out of an ungrouped group are not in this snapshot, so nested groups are
  // opened one level at a time.
  for (int16_t i : SelectedIndices(port, list, 1)) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r || r->kind != kKindGroup) continue;
    if (!UngroupObject(port, i)) break;
  }
  if (SelectionRecord* s = PortSelectionOf(port)) {
    s->oneSelected = 0;
    s->severalSelected = 1;
  }
}

// ---- turning ----

namespace {

// Gives 100 plus the angle: a quarter turn is 190 and no turn is 100. The turn bits win over the
// stored angle, which is asked for only in the frame mode; an answer outside 0 to 359, such as -1
// for none, counts as 0.
int16_t TextOrientationCode(const ObjectRecord* r) {
  int32_t angle = 0;
  switch (r->flags & kTextTurnMask) {
    case kTextQuarterTurn: angle = 90; break;
    case kTextThreeQuarterTurn: angle = 270; break;
    case kTextTurnMask: angle = 180; break;
    default:
      if ((r->flags & kTextFrameModeMask) == kTextFrameMode && gTextServices.storedTextAngle) {
        angle = gTextServices.storedTextAngle(r);
        if (angle < 0 || angle > 359) angle = 0;
      }
      break;
  }
  return int16_t(angle + 100);
}

bool IsTextElement(const ObjectRecord* r) {
  return gTextServices.isTextElementProc && gTextServices.isTextElementProc(ObjectProcById(r->proc));
}

}  // namespace

int16_t RotateSelection(GrafPtr port, Handle list, int16_t code, const LRect* r) {
  // Fixed before anything turns, so every object gets the same reference rectangle even though the
  // bounds change along the way.
  LRect bounds{};
  if (r)
    bounds = *r;
  else if (GetSelectionBounds(port, list, &bounds, 1, nullptr) < 0)
    return 1;
  const bool toText = code == kRotateToTextOrientation;
  bool codeSet = false;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, kObjLocked)) return 1;
  do {
    const ObjectRecord* o = loop.record();
    // In a do-while loop, continue goes to the condition, so skipped objects still advance the
    // walk.
    if (!r && !(o->flags & kObjSelected)) continue;
    if (toText) {
      if (!IsTextElement(o)) continue;
      // The code is worked out once, from the first text element met from the front, and then
      // serves all the others in the pass.
      if (!codeSet) {
        code = TextOrientationCode(o);
        codeSet = true;
      }
    }
    // A fresh copy for each object, so nothing a procedure writes into it reaches the loop's own
    // element or the next object.
    ElementData e = loop.element;
    e.word = code;
    e.words[3] = bounds.top;
    e.words[4] = bounds.left;
    e.words[5] = bounds.bottom;
    e.words[6] = bounds.right;
    CallProcIfValid(o->proc, kObjMsgRotate, port, &e);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return 1;
}

// ---- the page grid ----

void GrowPagesToFit(GrafPtr port, const LRect* r) {
  const WindowRecord* w = WindowOf(port);
  if (!w || !r) return;
  const int32_t height = w->pageHeight, width = w->pageWidth;
  if (height <= 0 || width <= 0) return;
  // A right edge of 2500 on pages 1000 wide needs 2500 / 1000 + 1 = 3 pages. An edge exactly on a
  // page boundary counts as the next page: 1000 gives 2.
  const int32_t across = r->right / width + 1, down = r->bottom / height + 1;
  if (w->pagesAcross >= across && w->pagesDown >= down) return;
  const auto limit = [](int32_t n) { return int16_t(n > kMaxPagesPerSide || n <= 0 ? kMaxPagesPerSide : n); };
  // Taking the larger of the present and needed counts means the grid never shrinks on one side
  // because the other has to grow. A need of 12 is cut to 10.
  const int16_t newAcross = limit(std::max<int32_t>(w->pagesAcross, across));
  const int16_t newDown = limit(std::max<int32_t>(w->pagesDown, down));
  const bool joins = PageGrowthJoinsStep(port);
  // The hold must bracket the request and be released under the same condition, so the flag is
  // read once and reused.
  if (joins) HoldPageGridSteps(true);
  RequestPageGrid(port, newAcross, newDown);
  if (joins) HoldPageGridSteps(false);
}

void RequestPageGrid(GrafPtr port, int16_t across, int16_t down) {
  // SetPageGrid takes the rows first, the reverse of this function's parameters.
  if (CPWCanvas* canvas = port ? GetPortCanvas(port) : nullptr) canvas->SetPageGrid(down, across);
}

// ---- the layers above ----

void SetChartInfoUpdater(ChartInfoUpdater updater) { gChartInfoUpdater = updater; }
bool ChartInfoUpdaterInstalled() { return gChartInfoUpdater != nullptr; }
void UpdateChartInfo(int16_t chartId, int16_t index, Handle list, Handle subList) {
  // Chart ids of 0 or less name no chart information, so they are ignored just as a missing
  // updater is.
  if (gChartInfoUpdater && chartId > 0) gChartInfoUpdater(chartId, index, list, subList);
}

void UpdateChartInfosOfList(Handle list) {
  const std::vector<int16_t> all =
      Collect(nullptr, list, 1, 0, [](const ObjectRecord* r) { return r->kind != kKindFreeSlot; });
  for (int16_t i : all) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) continue;
    // Everything needed is read before the updater runs, since r may be stale after it. A chart
    // with multiples takes both steps: its own information is updated, then its sub-list is
    // walked.
    const uint16_t kind = r->kind;
    const int16_t chartId = r->chartId;
    Handle sub = SubListOf(r);
    if (IsChartKind(kind)) UpdateChartInfo(chartId, i, list, sub);
    if ((kind == kKindGroup || kind == kKindChartMultiples) && sub) UpdateChartInfosOfList(sub);
  }
}

void SetRotationTextServices(const RotationTextServices& services) { gTextServices = services; }
bool RotationTextServicesInstalled() { return gTextServices.isTextElementProc != nullptr; }
