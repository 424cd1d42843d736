/*
 * Moves, resizes, tracks and outlines text objects, including those whose frame is turned by any
 * angle. The turned frame is a RotatedFrameRecord in the extra block of the object's flattened
 * text, and in the extra data of the record while the text is open. StoredFrameOffset finds it,
 * SetRotatedFrame recomputes it, and WriteStoredRotatedFrame puts it back, rebuilding the text
 * when there is no room. A drag changes the record in the track's element, and ResizeTextObject
 * then carries the result over to the object. After most of these steps the object's bounds are
 * taken from the record's, so the two agree.
 */
#include "text/styled/rotated_frame.h"

#include <algorithm>
#include <cstring>

#include "core/pwmessages.h"
#include "draw/styled_line_height.h"
#include "core/utilities.h"
#include "objects/element_text_rect.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/mouse_editing.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"

namespace {

// Flattened text: the block sizes in the header, the blocks from byte 136 (versions 3 and 4
// carry the extra block, after the formats, runs and lines).
constexpr int32_t kFlatFormatsSize = 8, kFlatRunsSize = 12, kFlatLinesSize = 16, kFlatExtraSize = 20;
constexpr int32_t kFlatBlocks = 136;
constexpr uint8_t kFlatFirstWithExtra = 3;
constexpr int32_t kFrameBytes = int32_t(sizeof(RotatedFrameRecord));
constexpr int16_t kFirstPageKind = 100, kLastPageKind = 125;
// The track option under which a resize also brings the lines up to the tallest one.
constexpr int16_t kKeepLinesMode = 10;

// Where the record lies in a flattened text, -1 when it holds none whole.
int32_t StoredFrameOffset(Handle flat) {
  if (!IsValidHandle(flat)) return -1;
  const int32_t size = pwml_GetHandleSize(flat);
  if (size < kFlatBlocks) return -1;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*flat);
  if (bytes[0] < kFlatFirstWithExtra || bytes[0] > kFlattenedVersion) return -1;
  // Held in 64 bits so that large sizes read from the block cannot wrap the sum below.
  const int64_t f = pwbytes::GetI32LE(bytes + kFlatFormatsSize), r = pwbytes::GetI32LE(bytes + kFlatRunsSize),
                l = pwbytes::GetI32LE(bytes + kFlatLinesSize), e = pwbytes::GetI32LE(bytes + kFlatExtraSize);
  if (f < 0 || r < 0 || l < 0 || e < kFrameBytes) return -1;
  // Formats of 40 bytes, runs of 32 and lines of 60 put the record at 268, and the handle must
  // then hold at least 388 bytes.
  const int64_t at = kFlatBlocks + f + r + l;
  return at + kFrameBytes <= size ? int32_t(at) : -1;
}

Handle DataOf(const ObjectRecord* r) { return pwbytes::FromSlot<char*>(r->data); }

// The handle in data2 counts as an open text only if it is valid and large enough for a whole
// StyledTextRecord; otherwise the callers work from the flattened data.
Handle OpenHandleOf(const ObjectRecord* r) {
  Handle h = pwbytes::FromSlot<char*>(r->data2);
  return IsValidHandle(h) && pwml_GetHandleSize(h) >= int32_t(sizeof(StyledTextRecord)) ? h : nullptr;
}

LRect Normalised(LRect r) {
  NormalizeLRect(&r);
  return r;
}

bool SameRect(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Grows toward the bottom right, so the top left corner stays. The rectangle must be normalised
// first, or a reversed side would count as too small.
void KeepSmallestSides(LRect* r) {
  if (r->bottom - r->top < kSmallestFrameSide) r->bottom = r->top + kSmallestFrameSide;
  if (r->right - r->left < kSmallestFrameSide) r->right = r->left + kSmallestFrameSide;
}

// Objects of these kinds can be moved or tracked only in a layout template window; MoveTextObject
// and BeginTextObjectTrack turn them away elsewhere.
bool IsPageObjectKind(uint16_t kind) { return kind >= kFirstPageKind && kind <= kLastPageKind; }

bool IsLayoutTemplatePort(GrafPtr port) {
  const WindowProcPtr proc = GetStandardWindowProcs().layoutTemplate;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return proc && w && w->windowProc != 0 && w->windowProc == WindowProcId(proc);
}

// The result points into the list, so callers look the object up again after steps that may
// allocate. It can be nil even when td has been set.
ObjectRecord* TargetOf(ReshapeBlock* b, TrackData** td) {
  if (!b || !b->track || !b->list || b->index < 0) return nullptr;
  *td = static_cast<TrackData*>(b->track);
  return ObjectRecordAt(b->list, b->index);
}

// Message 85 to the object's own procedure, as editing does around a change of its text.
void TellEditedObject(GrafPtr port, Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  ElementData e{};
  e.port = port;
  e.list = list;
  e.index = index;
  e.record = r;
  e.proc = ObjectProcById(r->proc);
  CallProcIfValid(e.proc, kObjMsgTableSelection, port, &e);
}

LPoint MouseInPage(GrafPtr port) {
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  // The mouse is reported in the coordinates of the current port, so the port is made current for
  // the call and the earlier one put back.
  if (port && previous != port) pwml_MacSetPort(port);
  Point mouse{};
  pwml_GetMouse(&mouse);
  if (port && previous != port) pwml_MacSetPort(previous);
  LPoint at{};
  PtToLPt(port, mouse, &at);
  return at;
}

// Writes nothing when the open text has no extra data or too little of it.
void WriteRecordExtra(Handle open, const RotatedFrameRecord& frame) {
  Handle extra = SlotHandle(RecordOf(open)->extraData);
  if (IsValidHandle(extra) && pwml_GetHandleSize(extra) >= kFrameBytes)
    WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*extra));
}

// Every line at least as high as the tallest line of the text, and the default line height too.
void RaiseLinesToTallest(Handle record) {
  // A copy, so the handles in it can still be read if measuring the lines moves the record.
  const StyledTextRecord r = *RecordOf(record);
  Handle lines = SlotHandle(r.lines);
  Handle formats = SlotHandle(r.formats);
  if (!IsValidHandle(lines)) return;
  // The count is held to what the handle really contains, so a larger lineCount cannot lead past
  // its end.
  const int32_t count = std::min<int32_t>(r.lineCount, pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)));
  int32_t tallest = 0;
  for (int32_t i = 0; i < count; ++i)
    tallest = std::max(tallest, PixToL(pwbytes::FromSlot<GrafPort>(r.port), StyledLineHeight(record, i, nullptr)));
  if (tallest <= 0) return;
  for (int32_t i = 0; i < count; ++i) {
    auto* line = reinterpret_cast<StyledLine*>(*lines) + i;
    line->height = std::max(line->height, tallest);
  }
  // Raised only: a line spacing set above the tallest line stays.
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof(TextFormatHeader))) {
    int32_t& spacing = reinterpret_cast<TextFormatHeader*>(*formats)->defaultLineHeight;
    spacing = std::max(spacing, tallest);
  }
}

}  // namespace

bool InRotatedFrameMode(const ObjectRecord* r) {
  // The off bit overrides the other: an object with both set is treated as not turned.
  return r && (r->flags & (kElementRotatedFrame | kElementRotatedFrameOff)) == kElementRotatedFrame;
}

// Leaves out untouched when it returns false.
bool StoredRotatedFrameOf(const ObjectRecord* object, RotatedFrameRecord* out) {
  if (!object || !out) return false;
  Handle flat = DataOf(object);
  const int32_t at = StoredFrameOffset(flat);
  if (at < 0) return false;
  *out = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*flat) + at);
  return true;
}

bool WriteStoredRotatedFrame(GrafPtr port, ObjectRecord* object, const RotatedFrameRecord& frame) {
  if (!object) return false;
  Handle flat = DataOf(object);
  if (const int32_t at = StoredFrameOffset(flat); at >= 0) {
    WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*flat) + at);
    return true;
  }
  // No room: the text is rebuilt around a record of its own. The object is a caller's pointer:
  // nothing below moves it, as the caller keeps its list locked.
  if (!IsValidHandle(flat)) return false;
  Handle record = UnflattenStyledText(port, flat);
  if (!record) return false;
  Handle extra = SlotHandle(RecordOf(record)->extraData);
  // Extra data too small for the record is resized to exactly its size; if that fails, the working
  // record is dropped and the object keeps its old text.
  if (IsValidHandle(extra)) {
    pwml_SetHandleSize(extra, kFrameBytes);
    if (pwml_MemError() != noErr) extra = nullptr;
  } else {
    extra = pwml_NewHandleClear(kFrameBytes);
    if (extra) RecordOf(record)->extraData = HandleSlot(extra);
  }
  if (!extra) {
    DisposeStyledText(record);
    return false;
  }
  WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*extra));
  Handle rebuilt = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!rebuilt) return false;
  // The old text is disposed only once the rebuilt one is in place. The handle in data changes
  // here, so one read before the call is stale afterwards.
  object->data = pwbytes::ToSlot(rebuilt);
  pwml_DisposeHandle(flat);
  return true;
}

// With record given, that record is the source and the result, and the object's text is not
// touched. Otherwise the stored record is used, or a blank one when there is none, and the result
// is stored in the text.
bool SetRotatedFrame(GrafPtr port, ObjectRecord* object, const LRect* frame, int32_t angle,
                     RotatedFrameRecord* record) {
  if (!object) return false;
  RotatedFrameRecord r{};
  // Zero would name the top left corner as being dragged.
  r.draggedCorner = -1;
  bool stored = false;
  if (record) {
    r = *record;
  } else {
    stored = StoredRotatedFrameOf(object, &r);
    if (!stored) {
      r = RotatedFrameRecord{};
      r.draggedCorner = -1;
    }
  }
  const bool known = record || stored;
  // Keeping the angle of a blank record gives 0.
  const int16_t a = angle == kKeepStoredAngle ? r.angle : int16_t(angle);
  LRect f{};
  if (frame) {
    f = *frame;
  } else if (known) {
    // The centre goes with the frame: left behind, the turned frame would swing about its old place.
    f = r.frame;
    const LRect from = Normalised(r.bounds), to = object->bounds;
    // The object's bounds may have changed since the record was computed, so the frame follows
    // them. Bounds moved from 1000-3000 to 1500-3500 take a frame edge at 1200 to 1700 and a
    // centre at 2000 to 2500. An empty source rectangle gives no scale and is skipped.
    if (!SameRect(from, to) && from.bottom > from.top && from.right > from.left) {
      MapLRect(&f, &from, &to);
      // A centre of (0, 0) stands for the middle of the frame and is left for ComputeRotatedFrame
      // to fill; mapped, it would become a real point.
      if (r.centre.v != 0 || r.centre.h != 0) MapLPt(&r.centre, &from, &to);
    }
  } else {
    f = object->geometry;
    GetElementTextRect(object, &f);
  }
  ComputeRotatedFrame(f, a, &r);
  if (record) {
    *record = r;
    return true;
  }
  return WriteStoredRotatedFrame(port, object, r);
}

// The caller owns the returned handle. The copy's data refers to the same handle, so it is
// disposed once, after the copy has been used.
Handle FrameCornersPolygon(const ObjectRecord* object, ObjectRecord* elementCopy) {
  if (!object || !elementCopy) return nullptr;
  // A copy first: the object may lie in a list that the allocation below moves.
  const ObjectRecord self = *object;
  RotatedFrameRecord r{};
  if (!StoredRotatedFrameOf(&self, &r)) return nullptr;
  LPoint points[5] = {r.corners[0], r.corners[1], r.corners[2], r.corners[3], r.corners[0]};
  const LRect from = Normalised(r.bounds), to = self.geometry;
  // Outside a drag the corners are fitted to the object's geometry. During one they already lie
  // where the drag has put them.
  if (r.draggedCorner < 0 && from.bottom > from.top && from.right > from.left)
    for (LPoint& p : points) MapLPt(&p, &from, &to);
  Handle h = pwml_NewHandle(sizeof points);
  if (!h) return nullptr;
  for (int i = 0; i < 5; ++i) {
    // Eight bytes a point, v before h, little-endian.
    pwbytes::PutU32LE(*h + 8 * i, uint32_t(points[i].v));
    pwbytes::PutU32LE(*h + 8 * i + 4, uint32_t(points[i].h));
  }
  *elementCopy = self;
  elementCopy->data = pwbytes::ToSlot(h);
  elementCopy->origin = LPoint{0, 0};
  return h;
}

int16_t DrawRotatedFrameOutline(GrafPtr port, const ObjectRecord* object) {
  ObjectRecord copy{};
  Handle points = FrameCornersPolygon(object, &copy);
  if (!points) return 0;
  // The points are already turned, so a rotation left in the copy would turn them again.
  copy.rotation = 0;
  copy.attributes[8] = 0;  // no gradient
  copy.flags |= kObjPolygonClosed;
  copy.proc = ObjectProcId(PolygonObjectProc);
  ComputeLPointHandleBounds(&copy);
  const int16_t result = PolygonObjectProc(kObjMsgDraw, port, &copy);
  pwml_DisposeHandle(points);
  return result;
}

void RotatedFrameForOutput(const RotatedFrameRecord* record, RotatedOutputFrame* frameBlock) {
  if (!record || !frameBlock) return;
  frameBlock->bounds = record->bounds;
  frameBlock->topLeft = record->corners[0];
  frameBlock->topRight = record->corners[1];
  // The corners run clockwise from the top left, so the bottom left is the last. The bottom right
  // is not passed on, as the other three determine it.
  frameBlock->bottomLeft = record->corners[3];
  frameBlock->width = record->width;
  frameBlock->height = record->height;
  frameBlock->closing = 0;
}

int16_t MoveTextObject(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = TargetOf(b, &td);
  if (!r) return 0;
  if (IsPageObjectKind(r->kind) && !IsLayoutTemplatePort(port)) return 0;
  const int32_t dv = td->current.v - td->anchor.v, dh = td->current.h - td->anchor.h;
  // The bounds move before SetRotatedFrame runs below, because it finds the shift by comparing the
  // record's bounds with the object's.
  OffsetLRect(&r->bounds, dh, dv);
  OffsetLRect(&r->geometry, dh, dv);
  // An open text goes with its frame.
  if (Handle open = OpenHandleOf(r)) {
    OffsetLRect(&RecordOf(open)->boxRect, dh, dv);
    OffsetLRect(&RecordOf(open)->textRect, dh, dv);
    // The caret's rectangle was worked out for the old place.
    RecordOf(open)->caretRectValid = 0;
  }
  RotatedFrameRecord frame{};
  if (InRotatedFrameMode(r) && StoredRotatedFrameOf(r, &frame) &&
      SetRotatedFrame(port, r, nullptr, kKeepStoredAngle, nullptr)) {
    r = ObjectRecordAt(b->list, b->index);
    if (r && StoredRotatedFrameOf(r, &frame)) r->bounds = r->geometry = Normalised(frame.bounds);
  }
  return 1;
}

int16_t BeginTextObjectTrack(GrafPtr port, ReshapeBlock* b) {
  TrackData* td = nullptr;
  ObjectRecord* r = TargetOf(b, &td);
  if (!r) return 0;
  if (IsPageObjectKind(r->kind) && !IsLayoutTemplatePort(port)) {
    SetTrackRefused(true);
    return 0;
  }
  // The base procedure goes first; the track's element is adjusted after it, from an object looked
  // up again.
  const int16_t answer = BaseObjectProc(kObjMsgBeginReshape, port, b);
  r = ObjectRecordAt(b->list, b->index);
  if (!r) return answer;
  // ResizeTextObject takes the new rectangle of an unturned object from this geometry.
  td->element.geometry = td->element.bounds;
  td->element.kind = r->kind;
  td->element.flags = r->flags;
  if (!InRotatedFrameMode(r)) {
    td->element.proc = ObjectProcId(RectObjectProc);
    return answer;
  }
  RotatedFrameRecord frame{};
  Handle copy = DataOf(&td->element);
  const int32_t at = StoredFrameOffset(copy);
  if (at < 0) return answer;
  frame = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*copy) + at);
  // Marks the record for the length of the drag; ResizeTextObject clears the flag again.
  frame.flags |= kRotatedFrameNoText;
  frame.draggedCorner = -1;
  // A corner is picked only while the button is down and the mouse is within reach of one.
  // Otherwise -1 stays, and TrackTextObjectStep leaves the steps to the base procedure.
  if (pwml_StillDown()) frame.draggedCorner = int16_t(NearestCorner(MouseInPage(port), frame.corners, 4));
  copy = DataOf(&td->element);
  WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*copy) + at);
  return answer;
}

int16_t TrackTextObjectStep(GrafPtr port, TrackData* td) {
  if (!td) return 0;
  Handle copy = DataOf(&td->element);
  const int32_t at = InRotatedFrameMode(&td->element) ? StoredFrameOffset(copy) : -1;
  if (at < 0) return BaseObjectProc(kObjMsgTrackStep, port, td);
  RotatedFrameRecord frame = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*copy) + at);
  if (frame.draggedCorner < 0 || frame.draggedCorner > 3) return BaseObjectProc(kObjMsgTrackStep, port, td);
  // The mouse is turned back about the same centre that the new frame is turned about, so the
  // dragged corner lands at the mouse, within rounding, unless the smallest side holds it back.
  ComputeRotatedFrame(ReshapedFrame(frame, td->current), frame.angle, &frame);
  WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*copy) + at);
  td->element.geometry = td->element.bounds = Normalised(frame.bounds);
  return 1;
}

// An open text is changed in place, with the object's procedure told before and after. A closed
// one is opened for the resize and flattened again. With map set, the change is the mapping from
// previousRect to trackedRect; otherwise it comes from the track's element.
int16_t ResizeTextObject(GrafPtr port, ReshapeBlock* b, bool map) {
  TrackData* td = nullptr;
  ObjectRecord* r = TargetOf(b, &td);
  if (!r) return 0;
  Handle list = b->list;
  const int16_t index = b->index;
  Handle open = OpenHandleOf(r);
  const bool wasOpen = open != nullptr;
  if (wasOpen) {
    TellEditedObject(port, list, index);
  } else {
    open = OpenObjectText(port, r, true);
    if (!open) return 0;
  }
  // Both branches above may allocate, so the object is looked up again.
  r = ObjectRecordAt(list, index);
  const LRect oldBounds = r->bounds;
  LRect oldFrame{}, newFrame{}, newBounds{};
  RotatedFrameRecord frame{};
  const bool turned = InRotatedFrameMode(r) && StoredRotatedFrameOf(r, &frame);
  if (turned) {
    oldFrame = frame.frame;
    if (map) {
      const LRect from = td->previousRect, to = Normalised(td->trackedRect);
      LRect f = frame.frame;
      MapLRect(&f, &from, &to);
      // The centre is mapped before the corners are computed, or they would be turned about the
      // old one.
      MapLPt(&frame.centre, &from, &to);
      ComputeRotatedFrame(f, frame.angle, &frame);
    } else {
      RotatedFrameRecord dragged{};
      // The dragged copy's stored frame; its centre is the object's, so the corner held stays put.
      if (StoredRotatedFrameOf(&td->element, &dragged)) ComputeRotatedFrame(dragged.frame, frame.angle, &frame);
    }
    frame.flags &= ~kRotatedFrameNoText;
    frame.draggedCorner = -1;
    newFrame = frame.frame;
    newBounds = Normalised(frame.bounds);
  } else {
    const LRect from = map ? td->previousRect : oldBounds;
    const LRect to = Normalised(map ? td->trackedRect : td->element.geometry);
    newBounds = oldBounds;
    // Without map the source is the old bounds themselves, so the result is exactly the dragged
    // geometry.
    MapLRect(&newBounds, &from, &to);
    NormalizeLRect(&newBounds);
    KeepSmallestSides(&newBounds);
    oldFrame = oldBounds;
    // The old and new text rectangles are derived in the same way, so their difference holds just
    // what the resize changed.
    GetElementTextRect(r, &oldFrame);
    newFrame = newBounds;
    GetElementTextRect(r, &newFrame);
  }
  const int32_t inset = r->origin.v;
  StyledTextRecord* t = RecordOf(open);
  // The sides move by their own differences, which keeps the distance between text and frame. A
  // frame going from 1000-5000 to 1500-7000 takes a text at 1200-4800 to 1700-6800.
  for (LRect* rect : {&t->boxRect, &t->textRect}) {
    rect->top += newFrame.top - oldFrame.top;
    rect->left += newFrame.left - oldFrame.left;
    rect->bottom += newFrame.bottom - oldFrame.bottom;
    rect->right += newFrame.right - oldFrame.right;
  }
  const uint16_t flags = t->flags;
  if (!(flags & kStyledRichText)) {
    // Drawing is held off while the lines are laid out again. Afterwards the no-draw bit returns
    // to what it was, and other flags the update changed are kept.
    RecordOf(open)->flags = uint16_t(flags | kStyledNoDraw);
    UpdateStyledText(open, nullptr);
    if (td->option == kKeepLinesMode) RaiseLinesToTallest(open);
    RecordOf(open)->flags = uint16_t((RecordOf(open)->flags & ~kStyledNoDraw) | (flags & kStyledNoDraw));
  }
  // Must come before the text is closed, so that the new record is flattened with it.
  if (turned) WriteRecordExtra(open, frame);
  r = ObjectRecordAt(list, index);
  r->geometry = r->bounds = newBounds;
  if (wasOpen) {
    GrowTextFrame(port, r, true);
  } else {
    // Takes off the new frame's corner and the inset that OpenObjectText added, and disposes the
    // open record.
    Handle flat = CloseStyledText(open, LPoint{newFrame.top, newFrame.left}, inset);
    r = ObjectRecordAt(list, index);
    if (flat) {
      Handle old = DataOf(r);
      r->data = pwbytes::ToSlot(flat);
      if (IsValidHandle(old)) pwml_DisposeHandle(old);
    }
  }
  if (port) {
    // The old place needs repainting as well as the new one.
    InvalLRectMargin(port, &oldBounds);
    InvalLRectMargin(port, &newBounds);
  }
  if (wasOpen) TellEditedObject(port, list, index);
  return 1;
}

// The copy in parked is filled even when the flag test then returns false, so the result must be
// checked before it is used.
bool TakeParkedFrame(ObjectRecord* object, Handle open, RotatedFrameRecord* parked) {
  if (!object || !IsValidHandle(open) || !parked) return false;
  Handle extra = SlotHandle(RecordOf(open)->extraData);
  if (!IsValidHandle(extra) || pwml_GetHandleSize(extra) < kFrameBytes) return false;
  *parked = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  // Only a frame whose turn was parked for the edit shows its text unturned while edited.
  if (!(parked->flags & kRotatedFrameParkedFlags)) return false;
  // A frame at 45 degrees shows its unturned rectangle during the edit, while one at 90 keeps the
  // bounds it has.
  if (parked->angle % 90 != 0) object->geometry = object->bounds = parked->frame;
  const uint32_t quarterOnly = kRotatedFrameParkedFlags | kElementRotatedFrameOff | kElementRotatedFrame;
  // A record with all three bits and a rotation is removed from the open text; the caller goes on
  // with the copy in parked. The slot is cleared so that nothing follows the disposed handle.
  if ((parked->flags & quarterOnly) == quarterOnly && (parked->flags & kElementRotationMask)) {
    pwml_DisposeHandle(extra);
    RecordOf(open)->extraData = 0;
  }
  return true;
}

void RestoreParkedFrame(GrafPtr port, ObjectRecord* object, const RotatedFrameRecord& parked) {
  if (!object || !(parked.flags & kRotatedFrameParkedFlags)) return;
  // The rotation bits go back first, because the test below reads them from the object.
  object->flags |= parked.flags & kParkedRotationFlags;
  if (InRotatedFrameMode(object)) {
    RotatedFrameRecord frame{};
    if (StoredRotatedFrameOf(object, &frame)) {
      frame.flags &= ~(kParkedRotationFlags | kRotatedFrameParkedFlags);
      const LRect text = object->geometry;
      // The rectangle left by the edit becomes the unturned frame. As a record is passed, this
      // only recomputes it, and the next line stores it.
      SetRotatedFrame(port, object, &text, kKeepStoredAngle, &frame);
      if (WriteStoredRotatedFrame(port, object, frame)) object->bounds = Normalised(frame.bounds);
    }
  } else if (object->flags & kElementRotationMask) {
    LRect turned = object->geometry;
    GetElementTextRect(object, &turned);
    object->bounds = turned;
  }
  object->geometry = object->bounds;
}

namespace {

bool TextRectangleOf(GrafPtr port, const ObjectRecord* object, TextRectangleInfo* out) {
  if (!object || !out) return false;
  Handle flat = DataOf(object);
  // Data whose runs cannot be read is turned away before a text is opened from it.
  if (!IsValidHandle(flat) ||
      !FlattenedRunsOf(reinterpret_cast<const uint8_t*>(*flat), pwml_GetHandleSize(flat), nullptr, nullptr))
    return false;
  Handle open = OpenHandleOf(object);
  const bool opened = !open;
  // A text already open is read as it stands; one opened here is disposed again below.
  if (opened) open = OpenObjectText(port, object, true);
  if (!open) return false;
  *out = TextRectangleInfo{};
  out->textRect = RecordOf(open)->textRect;
  Handle extra = SlotHandle(RecordOf(open)->extraData);
  // Without a whole record the angle and flags keep their defaults, and hasFrameRecord tells the
  // two cases apart.
  if (IsValidHandle(extra) && pwml_GetHandleSize(extra) >= kFrameBytes) {
    const RotatedFrameRecord frame = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
    out->hasFrameRecord = true;
    out->angle = frame.angle;
    out->frameFlags = frame.flags;
  }
  if (opened) DisposeStyledText(open);
  return true;
}

}  // namespace

void InstallRotatedFrameServices() { SetTextRectangleProc(TextRectangleOf); }
