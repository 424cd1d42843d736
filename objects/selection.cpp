/*
 * Keeps the selection of a drawing port's objects and derives what is reported about it. The
 * selection lives in the records' flags: a caller marks records with the toggle flag and lets
 * ApplySelectionToggles flip and redraw them, or sets the selected flag and has the hilite message
 * sent. UpdateSelectionInfo then merges the selected objects' attributes into one summary and
 * stores it in the port's selection record. A chart-multiples record has selectable members in its
 * sub-list, so several walks recurse into it and count the members in place of the container.
 */
#include "objects/selection.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/hit_test.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_text_style.h"
#include "objects/trackers.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"

using pwbytes::FromSlot;

namespace {

constexpr int32_t kChartExtentMargin = 512;  // 2 points
constexpr int16_t kShadowEffect = 1;
constexpr uint8_t kMixed8 = 255;

bool gLayoutTextShown = false;
int16_t gCurrentLayoutElement = -1;
int32_t gDuplicateDh = 0, gDuplicateDv = 0;

bool InView(const ObjectRecord* r) {
  return gDrawEveryObject || LRectsIntersectMargin(&r->bounds, &gDrawingLRect);
}

Handle SubList(const ObjectRecord* r) { return FromSlot<char*>(r->data); }

// Works on a copy of the loop's element data, so a procedure that changes it does not disturb the
// walk. Without a procedure in the element, the one named by the record is used.
int16_t Send(GrafPtr port, ObjectLoopData& loop, int16_t message) {
  ElementData e = loop.element;
  return CallProcIfValid(e.proc ? e.proc : ObjectProcById(loop.record()->proc), message, port, &e);
}

// The pointer leads into the handle's block and goes stale when memory moves, so callers fetch it
// again after calls that may allocate. A missing or too small record gives null.
SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  if (!h || !*h || pwml_GetHandleSize(h) < kSelectionRecordSize) return nullptr;
  return reinterpret_cast<SelectionRecord*>(*h);
}

int16_t CurrentTool(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  return w ? w->currentTool : 0;
}

// A bullet text is a text element too: its procedure hands the text's messages on.
bool IsTextElement(const ObjectRecord* r) { return IsTextElementFamilyProc(ObjectProcById(r->proc)); }

// Swaps the port's visible region for its whole rectangle while the drawing bracket is set up,
// so that handles anywhere in the window are reached.
void BeginWholePortDrawing(GrafPtr port) {
  auto* cport = reinterpret_cast<CGrafPort*>(port);
  const uint32_t saved = cport->visRgn;
  RgnHandle whole = pwml_NewRgn();
  if (whole) {
    pwml_RectRgn(whole, &cport->portRect);
    cport->visRgn = pwbytes::ToSlot(reinterpret_cast<Handle>(whole));
  }
  BeginPortDrawing(port, 0);
  // The port's own region goes back before the temporary one is disposed, so the port is never
  // left with a dead handle. When no region could be made, the bracket was simply set up with the
  // old one.
  cport->visRgn = saved;
  if (whole) pwml_DisposeRgn(whole);
}

void DeselectList(GrafPtr port, Handle list) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, 0)) return;
  do {
    ObjectRecord* r = loop.record();
    const bool multiples = r->kind == kKindChartMultiples;
    if (r->flags & kObjSelected) {
      // These kinds get the unhilite message even when their bounds are out of view; for the
      // others it is skipped there.
      const bool alwaysErase = r->kind == kKindText || r->kind == kKindChart || r->kind == kKindChartMultiples ||
                               r->kind == kKindChart3D;
      if (InView(r) || alwaysErase) Send(port, loop, kObjMsgUnhilite);
      r = loop.record();
      if (multiples) DeselectList(port, SubList(r));
    }
    r = loop.record();
    // The flags go only after the unhilite message, so the procedure still sees a selected record.
    // A chart-multiples record loses them even when it was not selected itself.
    if ((r->flags & kObjSelected) || multiples) r->flags &= ~kObjDeselectMask;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

// State shared by the whole recursive gathering. The two seen flags make the first object set the
// summary and later ones merge into it, across sub-lists as well as the outer list.
struct Gather {
  GrafPtr port;
  ObjectAttributes* graphic;
  TextStyle* text;
  int16_t* firstIndex;
  int16_t currentChart;
  int16_t* cannotRotate;
  bool graphicSeen = false;
  bool textSeen = false;
  bool previous250 = false;
  int16_t total = 0;  // the count of the outermost walk, for the 250 rule
};

int16_t GatherList(Gather& g, Handle list, int16_t selectedOnly, bool outer);

// The first object is copied, later ones are merged, and those with element id 250 or -250 are
// left out of the merge. If the first of two objects has that id, the second replaces its
// attributes instead of merging; count is the object's position, starting at 1, so this applies at
// position 2 only.
void GatherGraphic(Gather& g, const ObjectRecord* r, int16_t count) {
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  const bool is250 = std::abs(r->elementId) == 250;
  if (!g.graphicSeen) {
    *g.graphic = *a;
    g.graphicSeen = true;
  } else if (count == 2 && g.previous250) {
    *g.graphic = *a;
  } else if (!is250) {
    MergeGraphicAttributes(g.graphic, a);
  }
  g.previous250 = is250;
}

void GatherText(Gather& g, const ObjectRecord* r, const TextStyle& style, int16_t count) {
  if (!g.textSeen) {
    *g.text = style;
    // Byte 14 of the graphic summary is taken from the first text, even if a graphic object set it
    // earlier; texts that disagree later turn it to 0.
    reinterpret_cast<uint8_t*>(g.graphic)[14] = r->attributes[14];
    g.textSeen = true;
  } else {
    MergeTextStyle(g.text, &style);
    if (reinterpret_cast<uint8_t*>(g.graphic)[14] != r->attributes[14]) reinterpret_cast<uint8_t*>(g.graphic)[14] = 0;
  }
  // Text elements and common kinds with element id 0 contribute their own graphic attributes. For
  // other texts only the box pattern and colours held in the text style are compared.
  const bool ownAttributes = (IsTextElement(r) || r->kind >= kKindCommonFirst) && r->elementId == 0;
  if (ownAttributes)
    GatherGraphic(g, r, count);
  else
    MergeTextBoxAttributes(g.graphic, &style);
}

int16_t GatherList(Gather& g, Handle list, int16_t selectedOnly, bool outer) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  const SInt8 state = pwml_HGetState(list);
  // Locked because record pointers are held across calls; the earlier state is put back at the
  // end, so nested walks of the same handle do not unlock it too soon.
  pwml_HLock(list);
  int16_t count = 0;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t next = r->next;
    const bool selected = (r->flags & kObjSelected) != 0;
    // An unselected chart-multiples record is let through, but it adds nothing to the count.
    if (selectedOnly && !selected && r->kind != kKindChartMultiples) {
      i = next;
      continue;
    }
    if (selected && count == 0 && g.firstIndex && *g.firstIndex < 0 && outer) *g.firstIndex = i;
    if (r->flags & kObjHasSubList) {
      if (r->kind == kKindChartMultiples) {
        // The count goes up by one again at the end of the step, hence the -1: a selected
        // container with 3 selected members counts as 3, and an unselected one as 0.
        if (selected)
          count = int16_t(count + GatherList(g, SubList(r), 1, false) - 1);
        else
          count = int16_t(count - 1);
      } else {
        // The answer is dropped, so a chart counts as one object whatever it contains. With a
        // current chart element only the selected parts inside contribute; otherwise all of them
        // do.
        GatherList(g, SubList(r), g.currentChart, false);
      }
    } else if (r->flags & kObjHasText) {
      TextStyle style;
      std::memcpy(&style, r->attributes, sizeof style);
      GatherText(g, r, style, int16_t(count + 1));
    } else if (IsTextElement(r) || r->kind >= kKindCommonFirst) {
      TextStyle style{};
      if (GetObjectTextStyle(g.port, r, &style))
        GatherText(g, r, style, int16_t(count + 1));
      else
        GatherGraphic(g, r, int16_t(count + 1));
    } else {
      GatherGraphic(g, r, int16_t(count + 1));
    }
    r = ObjectRecordAt(list, i);
    if (g.cannotRotate && !*g.cannotRotate && IsCannotRotateKind(r->kind)) *g.cannotRotate = 1;
    ++count;
    i = next;
  }
  pwml_HSetState(list, state);
  return count;
}

void ExtentOf(GrafPtr port, Handle list, int16_t selectedOnly, LRect* out, int16_t* contributions);

// The first rectangle replaces the output, so whatever the caller left there does not widen the
// extent.
void AddExtent(LRect* out, int16_t* contributions, const LRect& r) {
  if (*contributions == 0)
    *out = r;
  else
    UnionLRect(&r, out);
  ++*contributions;
}

void ExtentOf(GrafPtr port, Handle list, int16_t selectedOnly, LRect* out, int16_t* contributions) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    // In a do-while loop, continue goes to the condition, so the walk still advances to the next
    // object.
    if (selectedOnly && !(r->flags & kObjSelected)) continue;
    if (r->flags & kObjHasSubList) {
      // Members are measured whether selected or not, since the container's selection covers them.
      // Charts then add their own bounds, grown by 2 points on each side; other containers add
      // only their members.
      ExtentOf(port, SubList(r), 0, out, contributions);
      r = loop.record();
      if (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples) {
        LRect grown = r->bounds;
        InsetLRect(&grown, -kChartExtentMargin, -kChartExtentMargin);
        AddExtent(out, contributions, grown);
      }
      continue;
    }
    // Arrows and curves are measured by their geometry, the other kinds by their bounds, before
    // the shadow is added.
    const LRect& source = (r->kind == kKindArrow || r->kind == kKindBezier) ? r->geometry : r->bounds;
    LRect shadowed{};
    GetShadowedBounds(&shadowed, r, &source);
    AddExtent(out, contributions, shadowed);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

}  // namespace

bool IsCannotRotateKind(uint16_t kind) {
  switch (kind) {
    case 10: case 13: case 14: case 15: case 18: case 43: case 49: case 50: case 54: case 102:
    case 103: case 104: case 122:
      return true;
    default:
      return false;
  }
}

int16_t GetCurrentLayoutElement() { return gCurrentLayoutElement; }
void GetDuplicateOffsets(int32_t* dh, int32_t* dv) {
  if (dh) *dh = gDuplicateDh;
  if (dv) *dv = gDuplicateDv;
}
void SetDuplicateOffsets(int32_t dh, int32_t dv) {
  gDuplicateDh = dh;
  gDuplicateDv = dv;
}
void ResetSelectionState() {
  gLayoutTextShown = false;
  gCurrentLayoutElement = -1;
  gDuplicateDh = gDuplicateDv = 0;
}

int16_t HiliteSelectedObjects(GrafPtr port, Handle list) {
  // An installed hiliter takes over the whole job, and the answer is then 0 whatever is selected.
  if (SelectionHiliter hiliter = GetSelectionHiliter()) {
    hiliter(port, list);
    return 0;
  }
  BeginPortDrawing(port, 0);
  gLayoutTextShown = false;
  int16_t count = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      ObjectRecord* r = loop.record();
      if (r->flags & kObjSelected) {
        ++count;
        if (InView(r)) {
          if (r->kind >= kKindLayoutFirst) gLayoutTextShown = true;
          if (gLayoutTextShown && (r->kind == 123 || r->kind == 124 || r->kind == 125))
            gCurrentLayoutElement = loop.index;
          Send(port, loop, kObjMsgHilite);
          r = loop.record();
          if (r->kind == kKindChartMultiples) count = int16_t(count + HiliteSelectedObjects(port, SubList(r)));
        }
      } else if (r->kind == kKindChartMultiples && InView(r)) {
        count = int16_t(count + CountSelectedObjects(SubList(r)));
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  EndPortDrawing();
  // The current layout element is kept only when this pass met a selected layout object in view.
  if (!gLayoutTextShown) gCurrentLayoutElement = -1;
  return count;
}

void ApplySelectionToggles(GrafPtr port, Handle list) {
  // Only the port's own list opens the drawing bracket; the recursion into a sub-list draws inside
  // the one already open.
  const bool own = list && list == GetPortObjectList(port);
  if (own) BeginPortDrawing(port, 0);
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      ObjectRecord* r = loop.record();
      if (!(r->flags & kObjToggleSelection)) continue;
      const bool multiples = r->kind == kKindChartMultiples;
      if (r->flags & kObjSelected) {
        r->flags &= ~(kObjSelected | kObjToggleSelection);
        if (InView(r)) {
          if (multiples) {
            // A container in view stays selected, and the toggle passes to its members, each
            // flipped only if it carries the toggle flag too.
            r->flags |= kObjSelected;
            ApplySelectionToggles(port, SubList(r));
          } else {
            Send(port, loop, kObjMsgUnhilite);
          }
        }
      } else {
        r->flags = (r->flags & ~kObjToggleSelection) | kObjSelected;
        if (InView(r)) {
          if (multiples)
            ApplySelectionToggles(port, SubList(r));
          else
            Send(port, loop, kObjMsgHilite);
        }
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  if (own) EndPortDrawing();
  SetDuplicateOffsets(0, 0);
}

void DeselectAllObjects(GrafPtr port, Handle list) {
  if (!port || !IsDrawingWindow(port) || CountObjects(list, false) <= 0) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  if (saved != port) pwml_MacSetPort(port);
  // Set up over the whole port so that handles outside the current update area are erased as well.
  BeginWholePortDrawing(port);
  DeselectList(port, list);
  if (SelectionRecord* s = SelectionOf(port)) {
    s->oneSelected = s->severalSelected = 0;
    // The record says what an empty selection's gathering would: a caller that gathers nothing
    // after (a cancelled insertion) must not leave the last object's commands on.
    s->singleIndex = -1;
    s->summaryFlag = 0;
  }
  EndPortDrawing();
  ClearCurrentElement(port);
  SetDuplicateOffsets(0, 0);
  if (saved != port) pwml_MacSetPort(saved);
}

// Clears the flags of the list's own records without any message or drawing; sub-lists are not
// entered.
void ClearSelectionFlags(GrafPtr port, Handle list) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    loop.record()->flags &= ~kObjDeselectMask;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

void ToggleObjectSelection(GrafPtr port, int32_t v, int32_t h, ObjectRecord* record) {
  if (!record) return;
  ClearToolTracking(port);
  record->flags |= kObjToggleSelection;
  // The member under the point must be marked as well, because the recursion acts on marked
  // members only. When no member is there, the lookup gives no record and only the container is
  // marked.
  if (record->kind == kKindChartMultiples) {
    Handle members = SubList(record);
    const int16_t member = FindObjectAt(port, members, LPoint{v, h});
    if (ObjectRecord* m = ObjectRecordAt(members, member)) m->flags |= kObjToggleSelection;
  }
  ApplySelectionToggles(port, GetPortObjectList(port));
}

// Deselects everything first, so an index without a record leaves an empty selection. The answer
// is 1 in each case.
int16_t SelectSingleObject(GrafPtr port, Handle list, int16_t index) {
  ClearToolTracking(port);
  DeselectAllObjects(port, list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 1;
  // The text tool edits a bullet text as it edits a text: its procedure hands on to the text's.
  if (IsTextToolCode(CurrentTool(port)) && IsTextElementFamilyProc(ObjectProcById(r->proc))) {
    SendObjectMessage(port, list, index, kObjMsgOpenForEditing);
    HiliteSelectedObjects(port, list);
    return 1;
  }
  r->flags |= kObjSelected;
  HiliteSelectedObjects(port, list);
  // Messages and drawing may move the list, so the record is looked up again before each further
  // test.
  r = ObjectRecordAt(list, index);
  if (r && IsChartObjectKind(int16_t(r->kind))) SetCurrentElement(port, list, index);
  r = ObjectRecordAt(list, index);
  if (r && r->kind == 102) SendObjectMessage(port, list, index, kObjMsgOpenForEditing);
  return 1;
}

// Answers 0xFFFF without a live canvas, 0 when no chart in the list has this element id, and 1
// once the first match is selected.
int32_t SelectChartElement(int16_t value) {
  constexpr int32_t kNoCanvas = 0xFFFF;
  if (!IsCanvasPortLive(GetCurrentCanvas())) return kNoCanvas;
  GrafPtr port = GetCurrentCanvasPort();
  Handle list = port ? GetPortObjectList(port) : nullptr;
  int16_t found = -1;
  ObjectLoopData loop;
  if (list && BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      const bool chart = r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples;
      if (chart && r->elementId == value) {
        found = loop.index;
        break;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  if (found < 0) return 0;
  ObjectRecordAt(list, found)->flags |= kObjSelected;
  SelectSingleObject(port, list, found);
  return 1;
}

// Adds to the existing selection the objects that lie wholly inside the rectangle; one that merely
// crosses its edge is left alone.
int16_t SelectObjectsInRect(GrafPtr port, Handle list, const LRect* rect) {
  if (!rect) return 1;
  BeginPortDrawing(port, 0);
  int16_t inside = 0, lastIndex = -1;
  uint16_t lastKind = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 0, 0)) {
    do {
      ObjectRecord* r = loop.record();
      if (!LRectInLRect(&r->bounds, rect)) continue;
      ++inside;
      lastKind = r->kind;
      lastIndex = loop.index;
      // Layout objects are not selected here but have already been counted, so a chart enclosed
      // together with one does not become the current element.
      if (r->kind >= kKindLayoutFirst) continue;
      if (!(r->flags & kObjSelected)) {
        r->flags |= kObjSelected;
        Send(port, loop, kObjMsgHilite);
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  if (inside == 1 && IsChartObjectKind(int16_t(lastKind))) SetCurrentElement(port, list, lastIndex);
  EndPortDrawing();
  UpdateSelectionInfo(port);
  return 1;
}

int16_t SelectByRubberBand(GrafPtr port, Point local) {
  LPoint start{};
  PtToLPt(port, local, &start);
  LRect r{};
  if (TrackRectangle(port, start, &r)) SelectObjectsInRect(port, GetPortObjectList(port), &r);
  return 1;
}

int16_t CountSelectedObjects(Handle list) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  int16_t count = 0;
  for (int16_t i = h->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (r->flags & kObjSelected) {
      ++count;
      if (r->kind == kKindChartMultiples) {
        const int16_t n = CountSelectedObjects(SubList(r));
        // The container has already counted as 1, so only the members beyond the first are added:
        // none or one selected member gives 1, three give 3.
        if (n >= 2) count = int16_t(count + n - 1);
      }
    }
    i = ObjectRecordAt(list, i)->next;
  }
  return count;
}

int16_t AnySelectedObjectLocked(GrafPtr port) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) return 0;
  int16_t locked = 0;
  do {
    const uint32_t f = loop.record()->flags;
    if ((f & kObjSelected) && (f & kObjLocked)) {
      locked = 1;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return locked;
}

int16_t LockSelectedObjects(GrafPtr port, int16_t lock) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) return 0;
  int16_t changed = 0;
  do {
    ObjectRecord* r = loop.record();
    if (!(r->flags & kObjSelected)) continue;
    if (lock) {
      r->flags |= kObjLocked;
    } else {
      r->flags &= ~kObjLocked;
      // Unlocking also turns negative chart and part ids positive, while locking leaves them as
      // they are.
      r->chartId = int16_t(std::abs(r->chartId));
      r->chartPart = int16_t(std::abs(r->chartPart));
    }
    const LRect bounds = r->bounds;
    InvalLRectMargin(port, &bounds);
    ++changed;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return changed;
}

Handle CollectObjectIndices(GrafPtr port, Handle list, uint32_t mask, int16_t direction) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || h->count <= 0) return nullptr;
  // Made with room for the list's whole capacity and cut to the stored entries after the walk. A
  // list where nothing matches the mask gives an empty handle, not nil; the caller owns the
  // handle.
  Handle out = pwml_NewHandle(Size(h->capacity) * Size(sizeof(int16_t)));
  if (!out) return nullptr;
  int32_t stored = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, direction, 0)) {
    do {
      if (loop.record()->flags & mask) {
        const int16_t index = loop.index;
        std::memcpy(*out + stored * int32_t(sizeof index), &index, sizeof index);
        ++stored;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  pwml_SetHandleSize(out, Size(stored) * Size(sizeof(int16_t)));
  return out;
}

// Answers -1 when nothing contributes, 0 for one object and 1 for several. Only the list's own
// records are looked at, and the output is left untouched when the answer is -1.
int16_t GetSelectionBounds(GrafPtr port, Handle list, LRect* out, int16_t selectedOnly, int16_t* firstIndex) {
  int16_t n = 0;
  ObjectLoopData loop;
  if (out && BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      if (selectedOnly && !(r->flags & kObjSelected)) continue;
      LRect b = r->bounds;
      const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
      if (a->shadowOn == kShadowEffect) AddShadowOffset(&b, a->shadowDx, a->shadowDy);
      if (n == 0) {
        *out = b;
        if (firstIndex) *firstIndex = loop.index;
      } else {
        UnionLRect(&b, out);
      }
      ++n;
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return n == 0 ? -1 : (n == 1 ? 0 : 1);
}

int16_t GetObjectsExtent(GrafPtr port, Handle list, LRect* out, int16_t selectedOnly) {
  if (!out) return -1;
  int16_t contributions = 0;
  ExtentOf(port, list, selectedOnly, out, &contributions);
  // Contributions are counted, not objects: a single chart whose sub-list holds two plain elements
  // makes three and answers 1.
  return contributions == 0 ? -1 : (contributions == 1 ? 0 : 1);
}

int16_t GetCurrentChartId(GrafPtr port) {
  const SelectionRecord* s = port ? SelectionOf(port) : nullptr;
  return s ? s->chartId : int16_t(-1);
}

int16_t UpdateSelectionInfo(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  if (!SelectionOf(port)) return 0;
  SelectionRecord* s = SelectionOf(port);
  // The summary starts from the current attributes, which therefore remain when no selected object
  // supplies any.
  ObjectAttributes graphic = s->currentAttributes;
  TextStyle text = s->currentTextStyle;
  const int16_t currentChart = (s->chartId != -1 && s->elementIndex != -1) ? 1 : 0;
  int16_t first = -1, cannotRotate = 0;
  const int16_t n = GatherSelectionAttributes(port, GetPortObjectList(port), 1, &graphic, &text, &first,
                                              currentChart, &cannotRotate);
  // With nothing selected the summary is the style the next text gets. Only then: a selected
  // object whose style the gathering does not read keeps the old start, since プロパティのコピー
  // takes the summary, and the page's face and size given back to a text box changed nothing
  // a person sees but shrank the box to its lines, where a click no longer found it.
  if (n == 0) text = NewTextStyleOfPort(port);
  // Gathering may have moved the selection record, so the pointer is taken from the handle again.
  s = reinterpret_cast<SelectionRecord*>(*h);
  s->oneSelected = n == 1;
  s->severalSelected = n >= 2;
  s->singleIndex = n < 1 ? -1 : first;
  s->summaryFlag = uint8_t(cannotRotate);
  s->selAttributes = graphic;
  s->selTextStyle = text;
  // Several selected objects and a current chart element exclude each other, so the element is
  // given up.
  if (n >= 2 && currentChart) {
    ClearCurrentElement(port);
  } else if (n >= 2 && s->editIndex >= 0) {
    Handle list = GetPortObjectList(port);
    if (ObjectRecord* r = ObjectRecordAt(list, s->editIndex)) {
      // For an edited object that is selected, the toggle erases its handles and clears its flag;
      // the flag is then set again below, so it stays in the selection without being drawn as
      // selected.
      r->flags |= kObjToggleSelection;
      ApplySelectionToggles(port, list);
      if ((r = ObjectRecordAt(list, reinterpret_cast<SelectionRecord*>(*h)->editIndex))) r->flags |= kObjSelected;
    }
  }
  return n;
}

int16_t GatherSelectionAttributes(GrafPtr port, Handle list, int16_t selectedOnly, ObjectAttributes* graphic,
                                  TextStyle* text, int16_t* firstIndex, int16_t currentChart,
                                  int16_t* cannotRotate) {
  if (!graphic || !text) return 0;
  Gather g{port, graphic, text, firstIndex, currentChart, cannotRotate};
  if (firstIndex) *firstIndex = -1;
  return GatherList(g, list, selectedOnly, true);
}

// Folds one more object into the summary. A field that differs takes its mixed value, 255 or -1,
// and keeps it: line widths 256 and 512 give -1, and a further 256 differs from -1 and leaves it
// there.
void MergeGraphicAttributes(ObjectAttributes* s, const ObjectAttributes* o) {
  if (!s || !o) return;
  auto* sb = reinterpret_cast<uint8_t*>(s);
  const auto* ob = reinterpret_cast<const uint8_t*>(o);
  for (int i = 0; i <= 5; ++i)
    if (sb[i] != ob[i]) sb[i] = kMixed8;
  if (s->lineWidth != o->lineWidth) s->lineWidth = -1;
  if (s->fillMode != o->fillMode) s->fillMode = kMixed8;
  if (s->lineStyle != o->lineStyle) s->lineStyle = kMixed8;
  if (s->attrWord16 != o->attrWord16) s->attrWord16 = -1;
  if (s->cornerSize != o->cornerSize) s->cornerSize = -1;
  if (s->attrByte14 != o->attrByte14) s->attrByte14 = 0;
  // One shadowed object is enough to turn the summary's shadow on, with fixed colours and pattern
  // and no offset, whatever the earlier objects had.
  if (o->shadowOn) {
    s->shadowColor = 1;
    s->shadowBackColor = 0;
    s->shadowPattern = 3;
    s->shadowDx = 0;
    s->shadowDy = 0;
    s->shadowOn = 1;
  }
}

void MergeTextStyle(TextStyle* s, const TextStyle* o) {
  if (!s || !o) return;
  if (s->font != o->font) s->font = kDefaultFontNumber;
  if (s->size != o->size) s->size = 8;
  // Only the face bits common to all the texts survive: 3 merged with 1 leaves 1. The alignment
  // bits are combined in the same way.
  s->face &= o->face;
  s->align &= o->align;
  if (s->color != o->color) s->color = kMixed8;
  if (s->spacing != o->spacing) s->spacing = 0;
  if (s->styleByte29 != o->styleByte29) s->styleByte29 = 0;
  if (s->styleKey != o->styleKey) s->styleKey = 1;
  if (o->textShadowOn) {
    s->textShadowColor = 1;
    s->textShadowDx = 0;
    s->textShadowDy = 0;
    s->textShadowOn = 1;
  }
  if (s->locale != o->locale) s->locale = uint32_t(pwlocale::GetUserDefaultLCID());
}

// Compares the summary's fill with the box pattern and colours stored in the text style; the
// remaining graphic fields are not touched.
void MergeTextBoxAttributes(ObjectAttributes* s, const TextStyle* style) {
  if (!s || !style) return;
  if (s->fillPattern != style->styleByte11) s->fillPattern = kMixed8;
  if (s->fillColor != style->styleByte10) s->fillColor = kMixed8;
  if (s->fillBackColor != style->styleByte25) s->fillBackColor = kMixed8;
}
