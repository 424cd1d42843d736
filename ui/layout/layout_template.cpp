/*
 * Applies a layout, a drawing of placeholder objects, to one page or to the whole document.
 * ApplyLayout updates each page's link record and passes its drawing to ApplyLayoutDrawing. A page
 * whose link held layout id 0 first has its objects assigned to placeholders by
 * FillLayoutPlaceholders; both routes end in MergeLayoutObjects, which fits objects to
 * placeholders, deletes surplus prompts and copies what is still missing. Object lists live in
 * movable handles, so objects are passed by index and records are copied or fetched again around
 * calls. LayoutTemplateProc separately serves the layout windows' messages.
 */
#include "ui/layout/layout_template.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "chart/chart_objects.h"
#include "core/core_vars.h"
#include "core/object_services_seam.h"
#include "model/dirty_units.h"
#include "core/memory_reserves.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/canvas_window.h"
#include "objects/canvas_window_seam.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "objects/text_object.h"
#include "objects/track_data.h"
#include "objects/object_undo.h"
#include "objects/undo_actions.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"
#include "platform/resources/string_table.h"
#include "text/kinds/page_objects.h"
#include "text/styled/bullet_text.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"
#include "ui/colour/color_tables.h"

// The work list of one merge: the placeholders no object has taken yet, in drawing order. An entry
// is erased when an object takes it, and whatever remains is copied to the page as prompts. Each
// index refers to layoutObjects, not to the page's list.
struct PlaceholderRecord {
  struct Entry {
    uint16_t kind;
    int16_t index;
  };
  std::vector<Entry> entries;
  Handle layoutObjects = nullptr;
};

namespace {

constexpr int16_t kMsgCreate = 0;
constexpr int16_t kMsgActivate = 7;
constexpr int16_t kMsgDeactivate = 8;
constexpr int16_t kMsgRefresh = 14;
constexpr int16_t kMsgRebuildPageList = 71;
constexpr int16_t kMsgEditStarts = 79;
constexpr int16_t kMsgEditEnds = 80;
constexpr size_t kMaxPlaceholders = 127;
constexpr size_t kMaxPerClass = 6;
constexpr int16_t kChartIdLeftForMerge = 37;
constexpr int16_t kChartType31 = 31;
constexpr uint16_t kKind3DChart = 18;
constexpr uint16_t kKind2DChartB = 50;
constexpr uint16_t kKindEps = 14;
constexpr uint32_t kAttributeMask = 0x40087F;
constexpr uint32_t kAttributePatternGroup = 0x200000;
constexpr int32_t kTextInset = 1024;

// Set when editing starts in a layout window and null again when it ends.
GrafPtr gActiveDrawingPort = nullptr;
// Set by ApplyPortScope for the length of ApplyLayout. Outside it, ApplyPort falls back to the
// current canvas port.
GrafPtr gApplyPort = nullptr;

// Records store handles as 32-bit slots; this turns a slot back into a handle.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

GrafPtr ApplyPort() { return gApplyPort ? gApplyPort : GetCurrentCanvasPort(); }

bool IsChartKind(uint16_t kind) { return kind == kKindChart || kind == kKind3DChart || kind == kKind2DChartB; }
bool IsGraphicKind(uint16_t kind) { return (kind >= 13 && kind <= 15) || kind == 43 || kind == 76; }

// The list's objects from back to front.
std::vector<int16_t> DrawingOrder(Handle list) {
  std::vector<int16_t> order;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return order;
  // The indices are collected first, so callers can change or add objects while they walk the
  // result. A negative index ends the chain, and the size limit stops a chain that loops back on
  // itself.
  for (int16_t i = header->head; i >= 0 && order.size() < 32767;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    order.push_back(i);
    i = r->next;
  }
  return order;
}

int16_t ChartTypeOf(int16_t chartId) {
  // Makes the chart the current one and leaves it so. A chart that cannot be selected counts as
  // type 0.
  if (SetCurrentChart(chartId) != kStatusOK) return 0;
  CPWCanvas* canvas = GetCurrentCanvas();
  return canvas ? canvas->GetCurrentChartType(false) : int16_t(0);
}

// The role an object's kind gives it; 0 when none does.
uint8_t RoleOfKind(const ObjectRecord* r) {
  // A 3D chart (kind 18) is not among these, though IsChartKind accepts it. Reading the chart type
  // changes the current chart, so callers fetch their record again afterwards.
  if (r->kind == kKindChart || r->kind == kKind2DChartB)
    return ChartTypeOf(r->chartId) == kChartType31 ? uint8_t(kPlaceholderGraph31) : uint8_t(kPlaceholderGraph);
  if (r->kind == kKindText) return uint8_t(kKindText);
  if (r->kind == kKindBulletText) return uint8_t(kPlaceholderBullets);
  if (IsGraphicKind(r->kind)) return uint8_t(kPlaceholderGraphic);
  return 0;
}

void SendResize(GrafPtr port, Handle list, int16_t index, const LRect& from, const LRect& to,
                const ObjectRecord* wholeRecord) {
  // Imitates the end of a mouse drag from one rectangle to the other, so the object's own
  // procedure does the resizing. With wholeRecord that record stands in for the dragged copy;
  // otherwise the object itself does, with the new frame. The block points at locals and is valid
  // for this call only.
  TrackData track{};
  InitTrackData(&track);
  track.previousRect = from;
  track.trackedRect = to;
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (wholeRecord) {
    track.element = *wholeRecord;
  } else if (r) {
    // The end of a reshape takes the dragged copy's frame as the new one: the copy stands there.
    track.element = *r;
    track.element.bounds = track.element.geometry = to;
  }
  ReshapeBlock block{&track, list, index, LPoint{}};
  if (r) CallProcIfValid(r->proc, kObjMsgEndReshape, port, &block);
}

ObjectAttributes AttributesOf(const ObjectRecord* r) {
  ObjectAttributes a;
  // Copied as bytes, because the record keeps its attributes as a raw array.
  std::memcpy(&a, r->attributes, sizeof a);
  return a;
}

constexpr uint16_t kTextAlignmentBits = 0xC0;
constexpr int16_t kMsgRebuildChart = 90;

// The alignment bits of an object's stored text; 0 without one.
uint16_t TextAlignmentOf(GrafPtr port, const ObjectRecord& object) {
  // Opens a working copy of the text just to read its flags, and disposes of it again.
  Handle text = OpenObjectText(port, &object, false);
  if (!text) return 0;
  const uint16_t bits = RecordOf(text)->flags & kTextAlignmentBits;
  DisposeStyledText(text);
  return bits;
}

// The object's stored text becomes the flattened one.
void StoreText(Handle list, int16_t index, Handle flat) {
  // Takes ownership of flat: it is either stored in the record or disposed of. A null flat leaves
  // the old text in place.
  ObjectRecord* r = flat ? ObjectRecordAt(list, index) : nullptr;
  if (!r) {
    if (flat) pwml_DisposeHandle(flat);
    return;
  }
  Handle old = H(r->data);
  r->data = pwbytes::ToSlot(flat);
  if (old && old != flat) pwml_DisposeHandle(old);
}

int16_t FindStruck(PlaceholderRecord* record, uint16_t kind) {
  // The first match wins, so placeholders of the same kind are taken in the layout's drawing
  // order.
  for (size_t i = 0; i < record->entries.size(); ++i)
    if (record->entries[i].kind == kind) return int16_t(i);
  return -1;
}

}  // namespace

GrafPtr GetActiveDrawingPort() { return gActiveDrawingPort; }

int32_t LayoutTemplateProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kMsgCreate: {
      const int32_t made = CanvasWindowProc(message, port, data);
      // The page list window follows when there is one; none is made on this system yet.
      (void)kMsgRebuildPageList;
      // Success is reported as exactly 1, whatever non-zero value the canvas procedure gave.
      return made ? 1 : made;
    }
    case kMsgActivate:
    case kMsgDeactivate:
      pwml_MacSetPort(port);
      ScrollWindowProc(message, port, data);
      if (message == kMsgActivate) BuildPortColorTable(port, nullptr);
      return 1;
    case kMsgEditStarts: {
      pwml_MacSetPort(port);
      pwml_InvalRect(&port->portRect);
      BuildPortColorTable(port, nullptr);
      // This message has no case here, so the call ends in CanvasWindowProc and goes no deeper.
      LayoutTemplateProc(kMsgRefresh, port, nullptr);
      gActiveDrawingPort = port;
      if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) w->cutShortTicks = 0;
      return 1;
    }
    case kMsgEditEnds:
      pwml_MacSetPort(port);
      // Tracking and selection are cleared while the port still counts as the active drawing port.
      ClearToolTracking(port);
      DeselectAllObjects(port, GetPortObjectList(port));
      gActiveDrawingPort = nullptr;
      return 1;
    default:
      return CanvasWindowProc(message, port, data);
  }
}

void ReselectPortPage(GrafPtr port) {
  if (!port) return;
  int16_t shown[2];
  GetPortWindowKind(port, shown);
  // The page id goes in the low word and the second value in the high word: {5, 2} becomes
  // 0x00020005. Nothing is selected when the page id is not positive.
  if (shown[0] > 0) SetPortWindow(port, (int32_t(shown[1]) << 16) | uint16_t(shown[0]));
}

bool LayoutHasTitle(Handle layoutObjects) {
  for (int16_t i : DrawingOrder(layoutObjects)) {
    const ObjectRecord* r = ObjectRecordAt(layoutObjects, i);
    // A title placeholder itself counts too: a layout drawing holds kinds 100 to 105.
    if (r->layoutRole == kPlaceholderTitle || r->kind == kPlaceholderTitle ||
        r->kind == kPlaceholderTitle + kAppliedKindOffset)
      return true;
  }
  return false;
}

void AssignToPlaceholder(Handle pageObjects, int16_t index, uint8_t role, const ObjectRecord* placeholder,
                         bool takeFrame) {
  ObjectRecord* r = ObjectRecordAt(pageObjects, index);
  if (!r || !placeholder) return;
  // A copy, since the caller's pointer may lead into a list that moves during the calls below.
  const ObjectRecord ph = *placeholder;
  r->layoutRole = role;
  // MergeLayoutObjects recognises assigned objects by this flag. A title gets no more than the
  // mark here; its style and frame come during the merge.
  r->flags |= kObjHasLayoutRole;
  if (takeFrame) {
    r->bounds = ph.bounds;
    r->geometry = ph.geometry;
  }
  GrafPtr port = ApplyPort();
  if (role == kPlaceholderText || role == kPlaceholderBullets) {
    // The text takes the placeholder's alignment and sits where the placeholder is.
    const ObjectRecord copy = *r;
    const uint16_t alignment = TextAlignmentOf(port, ph);
    if (Handle text = OpenObjectText(port, &copy, true)) {
      RecordOf(text)->flags = uint16_t((RecordOf(text)->flags & ~kTextAlignmentBits) | alignment);
      StoreText(pageObjects, index, CloseStyledText(text, LPoint{ph.bounds.top, ph.bounds.left}, 0));
    }
    // Fetched again because storing the text allocates memory, which can move the list's block.
    r = ObjectRecordAt(pageObjects, index);
  }
  if (role == kPlaceholderText || role == kPlaceholderBullets || role == kPlaceholderGraphic) {
    const LRect from = r->bounds;
    // A graphic is reshaped with the placeholder's whole record, text with its own record in the
    // new frame. Where takeFrame was set, both rectangles are already equal.
    SendResize(ApplyPort(), pageObjects, index, from, ph.bounds, role == kPlaceholderGraphic ? &ph : nullptr);
  }
}

void TakePlaceholderTextStyle(const ObjectRecord* placeholder, Handle pageObjects, int16_t index) {
  GrafPtr port = ApplyPort();
  const ObjectRecord* r = ObjectRecordAt(pageObjects, index);
  if (!r || !placeholder) return;
  // Both records are copied, because opening either text can move the lists they came from.
  const ObjectRecord ph = *placeholder, own = *r;
  Handle theirs = OpenObjectText(port, &ph, false);
  if (!theirs) return;
  Handle theirRuns = H(RecordOf(theirs)->runs);
  const bool haveFirst = theirRuns && *theirRuns && RecordOf(theirs)->runCount > 0;
  StyleRun first{};
  if (haveFirst) std::memcpy(&first, *theirRuns, sizeof first);
  // The placeholder's paragraph formats: the five level formats of a text in level mode.
  constexpr size_t kLevelsAt = kParagraphLevelsAt + offsetof(ParagraphLevels, levels);
  uint8_t levels[sizeof(ParagraphLevels::levels)];
  Handle theirFormats = H(RecordOf(theirs)->formats);
  const bool haveLevels = (RecordOf(theirs)->flags & kStyledLevelMode) && theirFormats && *theirFormats &&
                          pwml_GetHandleSize(theirFormats) >= kBulletFormatsBytes;
  if (haveLevels) std::memcpy(levels, *theirFormats + kLevelsAt, sizeof levels);
  // What is needed is in locals by now. A placeholder without style runs leaves the object's text
  // unchanged.
  DisposeStyledText(theirs);
  if (!haveFirst) return;
  Handle text = OpenObjectText(port, &own, false);
  if (!text) return;
  Handle runs = H(RecordOf(text)->runs);
  const int16_t count = RecordOf(text)->runCount;
  if (runs && *runs && count > 0) {
    // The placeholder's first style over the whole text, then the object's own closing run.
    StyleRun last{};
    // Saved before the resize, which cuts it off. Of five runs, the result keeps the placeholder's
    // first, starting at 0, and the object's own fifth.
    std::memcpy(&last, *runs + size_t(count - 1) * sizeof(StyleRun), sizeof last);
    pwml_SetHandleSize(runs, int32_t(2 * sizeof(StyleRun)));
    // If the resize failed, the old runs and their count stay valid together.
    if (pwml_MemError() == noErr) {
      first.start = 0;
      std::memcpy(*runs, &first, sizeof first);
      std::memcpy(*runs + sizeof(StyleRun), &last, sizeof last);
      RecordOf(text)->runCount = 2;
    }
  }
  Handle formats = H(RecordOf(text)->formats);
  // Level formats are copied only when both texts are in level mode and both format blocks are
  // large enough to hold them.
  if (haveLevels && (RecordOf(text)->flags & kStyledLevelMode) && formats && *formats &&
      pwml_GetHandleSize(formats) >= kBulletFormatsBytes) {
    std::memcpy(*formats + kLevelsAt, levels, sizeof levels);
    RebuildLevelRuns(text);
  }
  StoreText(pageObjects, index, CloseStyledText(text, LPoint{0, 0}, 0));
}

void AlignObjectInRect(GrafPtr port, Handle objects, int16_t index, const LRect* rect) {
  const ObjectRecord* r = ObjectRecordAt(objects, index);
  if (!r || !rect) return;
  const LRect b = r->bounds;
  const int32_t left = rect->left - b.left, right = rect->right - b.right;
  const int32_t centreH = (rect->left + rect->right) / 2 - (b.left + b.right) / 2;
  const int32_t top = rect->top - b.top, bottom = rect->bottom - b.bottom;
  const int32_t centreV = (rect->top + rect->bottom) / 2 - (b.top + b.bottom) / 2;
  int32_t dh = 0, dv = 0;
  // The code chooses which edges or centres meet. With an object from 0 to 100 across, a rectangle
  // from 300 to 600 and code 2, dh is 450 - 50 = 400, so the object lands at 400 to 500 with its
  // top on the rectangle's top. An unknown code moves nothing.
  switch (r->alignmentCode) {
    case 0: case 1: case 11: dh = left; dv = top; break;
    case 2: dh = centreH; dv = top; break;
    case 3: dh = right; dv = top; break;
    case 4: dh = left; dv = centreV; break;
    case 5: dh = right; dv = centreV; break;
    case 6: dh = left; dv = bottom; break;
    case 7: dh = centreH; dv = bottom; break;
    case 8: dh = right; dv = bottom; break;
    case 9: dh = centreH; dv = centreV; break;
    default: return;
  }
  if (dh == 0 && dv == 0) return;
  MoveObjectBy(port, objects, index, dh, dv);
}

int16_t FitObjectToPlaceholder(Handle pageObjects, int16_t index, const ObjectRecord* placeholder) {
  GrafPtr port = ApplyPort();
  ObjectRecord* r = ObjectRecordAt(pageObjects, index);
  if (!r || !placeholder) return 0;
  const ObjectRecord ph = *placeholder;
  const LRect oldBounds = r->bounds;
  // The old area is invalidated before the change and the new one at the end, so both are redrawn.
  InvalLRectMargin(port, &oldBounds);
  r = ObjectRecordAt(pageObjects, index);
  int16_t result = 1;
  const uint16_t kind = r->kind;
  // Applied kinds are prompts that CopyPlaceholderToPage put on the page and that still hold no
  // real content.
  const bool applied = kind > 119;
  const bool graph = ph.kind == kPlaceholderGraph || ph.kind == kPlaceholderGraph31;
  // Objects with a role, and prompts, are fitted by the placeholder's kind. Other objects simply
  // take its frame in the last branch.
  if ((r->flags & kObjHasLayoutRole) || applied) {
    if (graph && !applied) {
      if (kind == kKindChart || kind == kKind2DChartB) {
        LRect frame{};
        const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
        // A chart whose frame already equals the placeholder is not resized; a failed resize makes
        // the result 0.
        if (GetChartFrame(w ? H(w->docRecord) : nullptr, r->chartId, &frame) == kStatusOK &&
            !EqualLRect(&frame, &ph.bounds))
          result = ResizeChartObject(port, pageObjects, index, &ph.bounds) == kStatusOK ? 1 : 0;
      } else if (IsChartKind(kind)) {
        uint8_t options[kChartOptionsSize] = {};
        const int16_t chartId = r->chartId;
        if (GetChartOptions(chartId, options) == kStatusOK) {
          Handle fitted = pwml_NewHandle(kChartOptionsSize);
          if (fitted) {
            std::memcpy(*fitted, options, kChartOptionsSize);
            Fit3DOptionsToFrame(&ph.bounds, fitted);
            uint8_t fittedBytes[kChartOptionsSize];
            std::memcpy(fittedBytes, *fitted, kChartOptionsSize);
            pwml_DisposeHandle(fitted);
            // Only the box's centre moved: the chart moves with it.
            uint8_t moved[kChartOptionsSize];
            std::memcpy(moved, fittedBytes, kChartOptionsSize);
            // The centre is set back to its old value before the comparison, to see whether
            // anything else changed. If the centre moved down by 60 and the rest is equal, the
            // chart is moved by dv = 60; otherwise the new options are stored and the chart is
            // rebuilt.
            const int32_t dv = pwbytes::GetI32LE(moved + k3DCentreV) - pwbytes::GetI32LE(options + k3DCentreV);
            const int32_t dh = pwbytes::GetI32LE(moved + k3DCentreH) - pwbytes::GetI32LE(options + k3DCentreH);
            std::memcpy(moved + k3DCentreV, options + k3DCentreV, 8);
            if (std::memcmp(moved, options, kChartOptionsSize) == 0) {
              if (dh != 0 || dv != 0) MoveObjectBy(port, pageObjects, index, dh, dv);
            } else {
              SetChartOptions(chartId, fittedBytes);
              // The rebuild names its chart by the element's word; the record stays put meanwhile.
              const SInt8 state = pwml_HGetState(pageObjects);
              pwml_HLock(pageObjects);
              if (ObjectRecord* again = ObjectRecordAt(pageObjects, index)) {
                ElementData e{};
                e.port = port;
                e.list = pageObjects;
                e.index = index;
                e.record = again;
                e.word = chartId;
                e.proc = ObjectProcById(again->proc);
                CallProcIfValid(e.proc, kMsgRebuildChart, port, &e);
              }
              pwml_HSetState(pageObjects, state);
            }
          }
        }
      }
    } else if (ph.kind == kPlaceholderTitle || ph.kind == kPlaceholderText || ph.kind == kPlaceholderBullets || graph) {
      // graph is true here only for an applied graph prompt, which holds text and is styled like
      // the other text placeholders.
      TakePlaceholderTextStyle(&ph, pageObjects, index);
      if (applied) {
        const LRect from = ObjectRecordAt(pageObjects, index)->bounds;
        SendResize(port, pageObjects, index, from, ph.bounds, nullptr);
      } else if (ObjectRecord* own = ObjectRecordAt(pageObjects, index)) {
        own->bounds = ph.bounds;
        own->geometry = ph.bounds;
        const uint16_t alignment = TextAlignmentOf(port, ph);
        const ObjectRecord copy = *own;
        if (Handle text = OpenObjectText(port, &copy, false)) {
          // The placeholder's frame at the origin, 4 points in on the left and the right.
          const LRect frame{0, kTextInset, ph.bounds.bottom - ph.bounds.top,
                            ph.bounds.right - ph.bounds.left - kTextInset};
          // A placeholder 10240 wide gives a text rectangle from 1024 to 9216, leaving the inset
          // on both sides.
          RecordOf(text)->textRect = frame;
          RecordOf(text)->flags = uint16_t((RecordOf(text)->flags & ~kTextAlignmentBits) | alignment);
          // The text is laid out in the new rectangle before it is flattened and stored.
          UpdateStyledText(text, nullptr);
          StoreText(pageObjects, index, CloseStyledText(text, LPoint{0, 0}, 0));
        }
        // The record is passed by address: its list stays put while the text is measured.
        const SInt8 state = pwml_HGetState(pageObjects);
        pwml_HLock(pageObjects);
        if (ObjectRecord* fitted = ObjectRecordAt(pageObjects, index)) FitTextObjectHeight(port, fitted, true);
        pwml_HSetState(pageObjects, state);
      }
      // Fitting the height can leave the object smaller or larger than the placeholder, so its
      // alignment code now decides where it sits.
      AlignObjectInRect(port, pageObjects, index, &ph.bounds);
    } else if (ph.kind == kPlaceholderGraphic) {
      r = ObjectRecordAt(pageObjects, index);
      r->bounds = ph.bounds;
      // The bounds are taken in either case, but an EPS object keeps its own geometry.
      if (kind != kKindEps) r->geometry = ph.geometry;
    }
  } else {
    r = ObjectRecordAt(pageObjects, index);
    r->bounds = ph.bounds;
    r->geometry = ph.geometry;
  }
  // 4. The attributes.
  r = ObjectRecordAt(pageObjects, index);
  if (!r) return 0;
  ObjectAttributes own = AttributesOf(r);
  const ObjectAttributes theirs = AttributesOf(&ph);
  uint32_t mask = kAttributeMask;
  // The top bit is left out of the comparison. The pattern group is copied when both modes are
  // below 50 and not both 0: modes 0 and 3 copy it, modes 0 and 0 or 60 and 3 do not.
  const uint8_t a = own.fillMode & 0x7F, b = theirs.fillMode & 0x7F;
  if (a < 50 && b < 50) mask |= kAttributePatternGroup;
  if (a == 0 && b == 0) mask &= ~kAttributePatternGroup;
  if (theirs.linePattern < 3) mask &= ~uint32_t(kAttrFillColor);
  if (theirs.fillPattern < 3) mask &= ~uint32_t(kAttrLineColor);
  // Objects in graph and graphic placeholders keep their own attributes; kPlaceholderGraph31 is
  // not excepted and does copy them.
  if (ph.kind != kPlaceholderGraph && ph.kind != kPlaceholderGraphic) {
    CopyAttributesByMask(&own, &theirs, mask);
    std::memcpy(r->attributes, &own, sizeof own);
  }
  const LRect newBounds = r->bounds;
  InvalLRectMargin(port, &newBounds);
  return result;
}

int16_t CopyPlaceholderToPage(GrafPtr port, Handle layoutObjects, int16_t placeholder, Handle pageObjects) {
  const ObjectRecord* ph = ObjectRecordAt(layoutObjects, placeholder);
  if (!ph) return kStatusParamErr;
  // Read before the copy, which can move the list that ph points into.
  const uint16_t kind = ph->kind;
  const int16_t made = CopyObjectRecord(port, layoutObjects, placeholder, pageObjects, 0);
  if (made < 0) return made;
  int32_t stringId = 0;
  switch (kind) {
    case kPlaceholderTitle: stringId = 2551; break;
    case kPlaceholderText: stringId = 2552; break;
    case kPlaceholderBullets: stringId = 2554; break;
    case kPlaceholderGraph: case kPlaceholderGraph31: stringId = 2553; break;
    case kPlaceholderGraphic: stringId = 2555; break;
    default: break;
  }
  // At most 2048 characters are used. The string must stay alive through the next call, which
  // receives a pointer into it.
  const QString prompt = pwresources::LoadStringResource(stringId).value_or(QString()).left(2048);
  ApplyPlaceholderPrompt(port, pageObjects, made, reinterpret_cast<const char16_t*>(prompt.utf16()),
                         kind == kPlaceholderBullets);
  if (ObjectRecord* r = ObjectRecordAt(pageObjects, made)) {
    // The offset separates a prompt on a page from a placeholder in a layout. MergeLayoutObjects
    // subtracts it again to get the role.
    r->kind = uint16_t(kind + kAppliedKindOffset);
    r->proc = pwregistry::ProcedureIdOf(LayoutObjectProc);
  }
  return made;
}

int16_t MatchFreeObjects(Handle pageObjects, PlaceholderRecord* record) {
  int16_t result = 1;
  for (int16_t i : DrawingOrder(pageObjects)) {
    ObjectRecord* r = ObjectRecordAt(pageObjects, i);
    // Placeholders, prompts and objects that already have a role are passed over, so only free
    // content is matched.
    if (!r || r->kind >= 100 || (r->flags & kObjHasLayoutRole)) continue;
    const uint8_t role = RoleOfKind(r);
    if (!role) continue;
    const int16_t at = FindStruck(record, role);
    if (at < 0) continue;
    r = ObjectRecordAt(pageObjects, i);
    // Must be set before the fit, which otherwise would take just the frame and skip the handling
    // by kind.
    r->flags |= kObjHasLayoutRole;
    r->layoutRole = role;
    const ObjectRecord ph = *ObjectRecordAt(record->layoutObjects, record->entries[size_t(at)].index);
    if (!FitObjectToPlaceholder(pageObjects, i, &ph)) result = 0;
    // Struck off even when the fit failed, so no prompt is laid over the object.
    record->entries.erase(record->entries.begin() + at);
  }
  return result;
}

int16_t AddMissingPlaceholders(Handle layoutObjects, Handle pageObjects, PlaceholderRecord* record) {
  // A failed copy ends the loop and leaves the entries in the record; prompts already copied stay
  // on the page.
  for (const PlaceholderRecord::Entry& e : record->entries)
    if (CopyPlaceholderToPage(ApplyPort(), layoutObjects, e.index, pageObjects) < 0) return 0;
  record->entries.clear();
  return 1;
}

int16_t MergeLayoutObjects(Handle layoutObjects, Handle pageObjects) {
  GrafPtr port = ApplyPort();
  // 1.
  if (pageObjects == GetPortObjectList(port)) {
    DeselectAllObjects(port, pageObjects);
  } else {
    for (int16_t i : DrawingOrder(pageObjects)) ObjectRecordAt(pageObjects, i)->flags &= ~kObjSelected;
  }
  PlaceholderRecord record;
  record.layoutObjects = layoutObjects;
  for (int16_t i : DrawingOrder(layoutObjects)) {
    const ObjectRecord* r = ObjectRecordAt(layoutObjects, i);
    if (r->kind >= 100 && record.entries.size() < kMaxPlaceholders) record.entries.push_back({r->kind, i});
  }
  // 2. and 3.
  bool ok = true;
  for (int16_t i : DrawingOrder(pageObjects)) {
    if (!ok) break;
    ObjectRecord* r = ObjectRecordAt(pageObjects, i);
    const bool flagged = (r->flags & kObjHasLayoutRole) != 0;
    // Free content is left for MatchFreeObjects, so objects that already hold a role get first
    // choice of the placeholders.
    if (!flagged && r->kind < 120) continue;
    uint8_t role = flagged ? r->layoutRole : uint8_t(r->kind - kAppliedKindOffset);
    if (flagged && (role < 100 || role > 105)) {
      // A stored role outside 100 to 105 is replaced by the one the object's kind suggests. If the
      // kind suggests none, the old number stays and is looked up as it is.
      if (const uint8_t fromKind = RoleOfKind(r)) role = fromKind;
      r = ObjectRecordAt(pageObjects, i);
      r->layoutRole = role;
    }
    const int16_t at = FindStruck(&record, role);
    if (at >= 0) {
      const ObjectRecord ph = *ObjectRecordAt(layoutObjects, record.entries[size_t(at)].index);
      ok = FitObjectToPlaceholder(pageObjects, i, &ph) != 0;
      record.entries.erase(record.entries.begin() + at);
    } else if (!flagged || r->kind >= 100) {
      r->flags |= kObjSelected;
    }
  }
  // 4.
  if (!ok) {
    // The marks are removed, so a failure neither deletes objects nor leaves them selected.
    for (int16_t i : DrawingOrder(pageObjects)) ObjectRecordAt(pageObjects, i)->flags &= ~kObjSelected;
    return 0;
  }
  if (DeleteObjects(port, pageObjects, 1, 0) > 0) ReselectPortPage(port);
  // 5. to 7.
  int16_t result = MatchFreeObjects(pageObjects, &record);
  if (!AddMissingPlaceholders(layoutObjects, pageObjects, &record)) result = 0;
  ReselectPortPage(port);
  return result;
}

int16_t FillLayoutPlaceholders(Handle pageDrawing, Handle layoutObjects, Handle pageObjects) {
  GrafPtr port = ApplyPort();
  const WindowRecord* w = WindowRecordOf(pageDrawing);
  const int32_t height = w ? w->pageHeight : 0;
  const bool hasTitle = LayoutHasTitle(layoutObjects);
  // 2.
  std::vector<int16_t> charts, bullets, texts, graphics;
  int16_t title = -1;
  for (int16_t i : DrawingOrder(pageObjects)) {
    const ObjectRecord* r = ObjectRecordAt(pageObjects, i);
    if (IsChartKind(r->kind)) {
      if (charts.size() < kMaxPerClass) charts.push_back(i);
    } else if (r->kind == kKindBulletText) {
      if (bullets.size() < kMaxPerClass) bullets.push_back(i);
    } else if (r->kind == kKindText) {
      // Chooses one title, if the layout has one. On a page 1000 high that is a text ending at 200
      // or above, or a text starting at 800 or above while no other text has been collected.
      if (hasTitle && title < 0 &&
          (r->bounds.bottom <= height / 5 || (texts.empty() && r->bounds.top <= 4 * height / 5)))
        title = i;
      else if (texts.size() < kMaxPerClass)
        texts.push_back(i);
    } else if (IsGraphicKind(r->kind)) {
      // Objects beyond the sixth of a class are not collected and get no role in this step.
      if (graphics.size() < kMaxPerClass) graphics.push_back(i);
    }
  }
  // 3. and 4.
  size_t nextChart = 0, nextBullets = 0, nextText = 0, nextGraphic = 0;
  int16_t result = 1;
  for (int16_t p : DrawingOrder(layoutObjects)) {
    const ObjectRecord ph = *ObjectRecordAt(layoutObjects, p);
    if (ph.kind < 100) continue;
    bool filled = false;
    switch (ph.kind) {
      case kPlaceholderGraph:
      case kPlaceholderGraph31:
        if (nextChart < charts.size()) {
          ObjectRecord* chart = ObjectRecordAt(pageObjects, charts[nextChart]);
          // Skips the copy below as well, so the placeholder is left to the merge. nextChart does
          // not advance, so later graph placeholders meet the same chart and are skipped too.
          if (chart->chartId == kChartIdLeftForMerge) continue;
          // The chart is only marked here; the merge resizes it.
          chart->flags |= kObjHasLayoutRole;
          chart->layoutRole = uint8_t(ph.kind);
          ++nextChart;
          filled = true;
        }
        break;
      case kPlaceholderBullets:
        if (nextBullets < bullets.size()) {
          AssignToPlaceholder(pageObjects, bullets[nextBullets++], kPlaceholderBullets, &ph, true);
          filled = true;
        }
        break;
      case kPlaceholderTitle:
        if (title >= 0) {
          AssignToPlaceholder(pageObjects, title, kPlaceholderTitle, &ph, false);
          filled = true;
        }
        break;
      case kPlaceholderText:
        if (nextText < texts.size()) {
          AssignToPlaceholder(pageObjects, texts[nextText++], kPlaceholderText, &ph, false);
          filled = true;
        }
        break;
      case kPlaceholderGraphic:
        if (nextGraphic < graphics.size()) {
          AssignToPlaceholder(pageObjects, graphics[nextGraphic++], kPlaceholderGraphic, &ph, false);
          filled = true;
        }
        break;
      default:
        break;
    }
    // A placeholder without content gets its prompt now. The merge then pairs that prompt with the
    // placeholder again.
    if (!filled && CopyPlaceholderToPage(port, layoutObjects, p, pageObjects) < 0) {
      result = 0;
      break;
    }
  }
  // 5.
  if (!MergeLayoutObjects(layoutObjects, pageObjects)) result = 0;
  RenumberTextObjects(port, pageObjects);
  ReselectPortPage(port);
  return result;
}

int16_t ApplyLayoutDrawing(Handle pageDrawing, Handle layoutDrawing, int16_t firstLayout) {
  ClearToolTracking(GetCurrentCanvasPort());
  if (MemoryIsLow() > 0) return 0;
  const WindowRecord* page = WindowRecordOf(pageDrawing);
  const WindowRecord* layout = WindowRecordOf(layoutDrawing);
  if (!page || !layout) return 0;
  Handle layoutObjects = H(layout->objectList), pageObjects = H(page->objectList);
  if (!layoutObjects || !pageObjects) return 0;
  // The answer is also 0 when memory is low or when a drawing or its object list is missing; the
  // page is then untouched.
  return firstLayout ? FillLayoutPlaceholders(pageDrawing, layoutObjects, pageObjects)
                     : MergeLayoutObjects(layoutObjects, pageObjects);
}

namespace {

void LinkBackground(Handle link, uint32_t drawing, int16_t id) {
  // The size is checked because the fields are written at fixed offsets.
  if (!link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) return;
  pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, drawing);
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(id));
}

int16_t LinkLayoutId(Handle link) {
  // A page without a usable link record answers -1, which ApplyLayout does not treat as a first
  // layout; that needs 0.
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? pwbytes::GetI16LE(*link + kPageLinkLayoutId)
                                                                         : int16_t(-1);
}

void SetLinkLayoutId(Handle link, int16_t id) {
  if (link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize)
    pwbytes::PutU16LE(*link + kPageLinkLayoutId, uint16_t(id));
}

// Restores the previous port on every way out, including early returns and nested use.
struct ApplyPortScope {
  GrafPtr saved;
  explicit ApplyPortScope(GrafPtr port) : saved(std::exchange(gApplyPort, port)) {}
  ~ApplyPortScope() { gApplyPort = saved; }
};

}  // namespace

int ApplyLayout(GrafPtr port, int16_t layoutId, int16_t allSlides) {
  const WindowRecord* own = WindowRecordOf(GetPortWindowRecord(port));
  Handle doc = own ? H(own->docRecord) : nullptr;
  if (!doc || !*doc) doc = GetCurrentDocRecord();
  if (!doc || !*doc) return 0;
  // 1.
  PageEntry* master = nullptr;
  const int16_t masterId = DocRecordOf(doc)->backgroundPageId;
  if (!FindPage(doc, masterId, &master)) return 0;
  const uint32_t masterDrawing = master->windowRecord;
  // 2. A missing layout changes nothing.
  PageEntry* layoutPage = nullptr;
  if (!FindPage(doc, layoutId, &layoutPage)) return 0;
  // A layout whose window is closed has no drawing. The links are then still updated, but no
  // objects change and the result stays 0.
  Handle layoutDrawing = layoutPage->windowRecord == kClosedWindowRecord ? nullptr : H(layoutPage->windowRecord);
  const bool blankLayout = WindowRecordOf(layoutDrawing) && (WindowRecordOf(layoutDrawing)->flags & kWindowNotLayoutDocs);
  ApplyPortScope scope(port);
  int result = 0;
  if (allSlides) {
    // 3.
    int16_t shown[2];
    GetPortWindowKind(port, shown);
    bool stopped = false;
    for (int16_t i = 0; i < DocRecordOf(doc)->pageCount; ++i) {
      // The entry is copied out, since the calls below can move the page list. Later changes to
      // the real entry need a new FindPage.
      PageEntry page = reinterpret_cast<const PageEntry*>(*H(DocRecordOf(doc)->pageList))[i];
      if (page.pageFlags & kPageKindBits) continue;
      // Ends the whole run, not just this page. Pages already handled keep their new layout, but
      // the result becomes 0.
      if (page.pageFlags & kPageOpenWindowFirst) {
        stopped = true;
        break;
      }
      Handle link = H(page.selectionRecord);
      const int16_t old = LinkLayoutId(link);
      // The page has no layout and none is being set, so there is nothing to change.
      if (old == -1 && layoutId == -1) continue;
      SetLinkLayoutId(link, layoutId);
      if (blankLayout) {
        PageEntry* blank = nullptr;
        // A blank layout takes its background from the page flagged as blank background; without
        // such a page the link is cleared to 0 and -1.
        if (FindPageByWindowFlags(doc, kWindowBlankBackground, &blank))
          LinkBackground(link, blank->windowRecord, blank->pageId);
        else
          LinkBackground(link, 0, -1);
      } else {
        LinkBackground(link, masterDrawing, masterId);
      }
      if (layoutDrawing) {
        // The page is put in the port first, so that a page without an open window gets the port's
        // record to work on.
        SetPortWindow(port, uint16_t(page.pageId));
        const bool open = page.windowRecord && page.windowRecord != kClosedWindowRecord;
        ApplyLayoutDrawing(open ? H(page.windowRecord) : GetPortWindowRecord(port), layoutDrawing, old == 0);
        result = 1;
      }
      if (old <= 0) {
        PageEntry* again = nullptr;
        if (FindPage(doc, page.pageId, &again)) again->pageFlags |= kPageFirstLayoutForAll;
      }
    }
    if (stopped) result = 0;
    else SetDocDirty(1);
    // Returns the port to the page it showed before the loop.
    SetPortWindow(port, (int32_t(shown[1]) << 16) | uint16_t(shown[0]));
  } else {
    // 4.
    Handle link = own ? H(WindowRecordOf(GetPortWindowRecord(port))->selectionRecord) : nullptr;
    const int16_t old = LinkLayoutId(link);
    if (!(old == -1 && layoutId == -1)) {
      // The whole change of the page is one step of its undo history.
      if (layoutDrawing) PrepareObjectUndo(port, kUndoApplyLayout);
      SetLinkLayoutId(link, layoutId);
      LinkBackground(link, masterDrawing, masterId);
      if (layoutDrawing) {
        ApplyLayoutDrawing(GetPortWindowRecord(port), layoutDrawing, old == 0);
        result = 1;
        SetDocDirty(1);
      }
    }
  }
  // 5.
  BuildPortColorTable(port, nullptr);
  return result;
}

namespace {

// Placeholders and layout objects are the contents of the windows the layout procedures serve:
// there they are copied, duplicated and restored by undo like any other object.
bool IsLayoutProcedureWindow(GrafPtr port) {
  // A null port, or one without a window record, is not a layout window.
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w && (w->flags & (kWindowBackgroundKind | kWindowLayoutKind)) != 0;
}

}  // namespace

void InstallLayoutWindowProcs() {
  SetLayoutWindowProcs(nullptr, LayoutTemplateProc);
  SetLayoutWindowTest(IsLayoutProcedureWindow);
}
