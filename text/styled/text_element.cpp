#include "text/styled/text_element.h"

#include <algorithm>
#include <cstring>

#include "core/font_list.h"
#include "core/pwmessages.h"
#include "model/dirty_units.h"
#include "core/utilities.h"
#include "objects/canvas_text_services.h"
#include "objects/element_text_rect.h"
#include "core/window_records.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "draw/device_helpers.h"
#include "core/screen_dpi.h"
#include "draw/pen_colour.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/hit_test.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_list.h"
#include "objects/private_scrap.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "text/fonts/font_table.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/object_text.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_edit.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"

namespace {

constexpr int32_t kRunFontOffset = 4, kRunSizeOffset = 6, kRunFaceOffset = 8, kRunCharsetOffset = 14;
constexpr int32_t kStoredRunBytes = int32_t(sizeof(StyleRun));
constexpr uint32_t kObjPlaceholder = 0x4000;
constexpr uint32_t kObjNoQuarterTurn = 0x10000;

ObjectProc gTextOutput = nullptr;
ObjectProc gRichText = nullptr;
TextChartRegenerator gChartRegenerator = nullptr;
int16_t gSkipPageObjectsMode = 0;
int16_t gTextFrameMode = 0;
bool gRegenerateOnEdit = false;

ElementData* ElementOf(void* data) {
  auto* e = static_cast<ElementData*>(data);
  return e && e->record ? e : nullptr;
}

// An object found again by its list and index at every use, since the calls between uses may
// move the list's block; a record outside a list (or one its list does not hold at that index)
// stays where it was given.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Handle list, int16_t index) : list_(list), index_(index) {}
  explicit ObjectRef(ObjectRecord* fixed) : fixed_(fixed) {}
  static ObjectRef Of(const ElementData* e) {
    if (!e) return ObjectRef();
    if (e->list && e->index >= 0 && ObjectRecordAt(e->list, e->index) == e->record)
      return ObjectRef(e->list, e->index);
    return ObjectRef(e->record);
  }
  ObjectRecord* get() const { return list_ ? ObjectRecordAt(list_, index_) : fixed_; }
  ObjectRecord* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle list() const { return list_; }
  int16_t index() const { return index_; }

 private:
  Handle list_ = nullptr;
  int16_t index_ = -1;
  ObjectRecord* fixed_ = nullptr;
};

// The rectangle is taken by value: invalidating allocates, and one inside a record could move.
void InvalidateFrame(GrafPtr port, LRect rect) {
  if (port) InvalLRectMargin(port, &rect);
}

bool GrowFrame(GrafPtr port, const ObjectRef& ref, bool allowShrink);
bool FitFrame(GrafPtr port, const ObjectRef& ref, bool always);

constexpr uint32_t kObjRotationFlags = kElementRotationMask | kElementRotatedFrame | kElementRotatedFrameOff;
constexpr uint16_t kStyledNoHandles = 0x8000;
constexpr int16_t kIBeamCursor = 1;
constexpr int16_t kHandleSquare = 1;

Handle OpenHandleOf(const ObjectRecord* r) {
  Handle h = pwbytes::FromSlot<char*>(r->data2);
  return IsValidHandle(h) ? h : nullptr;
}

bool RotatedFrameMode(uint32_t flags) {
  return (flags & (kElementRotatedFrame | kElementRotatedFrameOff)) == kElementRotatedFrame;
}


// Every run of the open record up to the closing one.
void NoteRecordFonts(Handle record) {
  const StyledTextRecord r = *RecordOf(record);
  Handle runs = SlotHandle(r.runs);
  if (!IsValidHandle(runs)) return;
  const int32_t count = std::min<int32_t>(r.runCount - 1, pwml_GetHandleSize(runs) / kStoredRunBytes);
  for (int32_t i = 0; i < count; ++i) {
    const StyleRun run = reinterpret_cast<const StyleRun*>(*runs)[i];
    NoteFontUsed(run.font, int16_t(run.face & 0x7F), run.size, uint16_t(run.charset));
  }
}

// The stored runs of a closed text, bound-checked first; false when the text fails the check.
bool NoteStoredFonts(Handle flat) {
  if (!IsValidHandle(flat)) return false;
  int32_t at = 0, count = 0;
  if (!FlattenedRunsOf(reinterpret_cast<const uint8_t*>(*flat), pwml_GetHandleSize(flat), &at, &count))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    // Noting a font may allocate: the run is found again in the handle each time.
    const uint8_t* run = reinterpret_cast<const uint8_t*>(*flat) + at + i * kStoredRunBytes;
    NoteFontUsed(pwbytes::GetI16LE(run + kRunFontOffset), int16_t(run[kRunFaceOffset] & 0x7F),
                 pwbytes::GetI16LE(run + kRunSizeOffset), pwbytes::GetU16LE(run + kRunCharsetOffset));
  }
  return true;
}

bool RemapStoredFonts(Handle flat) {
  if (!IsValidHandle(flat)) return false;
  int32_t at = 0, count = 0;
  if (!FlattenedRunsOf(reinterpret_cast<const uint8_t*>(*flat), pwml_GetHandleSize(flat), &at, &count))
    return false;
  Handle table = GetTableBeingApplied();
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* run = reinterpret_cast<uint8_t*>(*flat) + at + i * kStoredRunBytes;
    const int16_t number = pwbytes::GetI16LE(run + kRunFontOffset);
    uint16_t word = pwbytes::GetU16LE(run + kRunCharsetOffset);
    if (FindFontEntry(number, word, table) >= 0) {
      const int16_t now = RemapFontNumber(number, table, &word);
      run = reinterpret_cast<uint8_t*>(*flat) + at + i * kStoredRunBytes;
      pwbytes::PutU16LE(run + kRunFontOffset, uint16_t(now));
      pwbytes::PutU16LE(run + kRunCharsetOffset, word);
    } else {
      run = reinterpret_cast<uint8_t*>(*flat) + at + i * kStoredRunBytes;
      pwbytes::PutU16LE(run + kRunFontOffset, uint16_t(pwml_GetAppFont()));
    }
  }
  return true;
}

constexpr int32_t kLightText = 58000;

int32_t Lightness(const RGBColor& c) {
  const int32_t hi = std::max({c.red, c.green, c.blue}), lo = std::min({c.red, c.green, c.blue});
  return (hi + lo) / 2;
}

bool DocColour(int16_t index, RGBColor* out) {
  CTabHandle table = CurrentDocColorTable();
  if (!table || !*table || index < 0 || index > (*table)->ctSize) return false;
  *out = (*table)->ctTable[index].rgb;
  return true;
}

int16_t NearestDocColour(const RGBColor& c) {
  CTabHandle table = CurrentDocColorTable();
  if (!table || !*table) return -1;
  int16_t best = -1;
  int64_t bestDistance = 0;
  for (int16_t i = 0; i <= (*table)->ctSize; ++i) {
    const RGBColor e = (*table)->ctTable[i].rgb;
    const int64_t dr = int64_t(e.red) - c.red, dg = int64_t(e.green) - c.green, db = int64_t(e.blue) - c.blue;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// The rotated-frame record kept with the stored text; false when there is none.
bool StoredRotatedFrame(GrafPtr port, const ObjectRecord* r, RotatedFrameRecord* out) {
  Handle record = OpenObjectText(port, r, false);
  if (!record) return false;
  Handle extra = SlotHandle(RecordOf(record)->extraData);
  const bool found = IsValidHandle(extra) && pwml_GetHandleSize(extra) >= int32_t(sizeof *out);
  if (found) *out = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  DisposeStyledText(record);
  return found;
}

// The rotated-frame record of an open text's extra data; false when it has none.
bool OpenRotatedFrame(Handle open, RotatedFrameRecord* out) {
  Handle extra = SlotHandle(RecordOf(open)->extraData);
  if (!IsValidHandle(extra) || pwml_GetHandleSize(extra) < int32_t(sizeof *out)) return false;
  *out = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  return true;
}

// The object's rotated-frame record: the open text's, else the stored one.
bool ObjectRotatedFrame(GrafPtr port, const ObjectRecord* r, RotatedFrameRecord* out) {
  if (Handle open = OpenHandleOf(r)) return OpenRotatedFrame(open, out);
  return StoredRotatedFrame(port, r, out);
}

// A placeholder: its turned outline as a solid polygon, else its rectangle in gray.
int16_t DrawPlaceholder(GrafPtr port, const ObjectRef& ref) {
  RotatedFrameRecord frame{};
  if (RotatedFrameMode(ref->flags) && ObjectRotatedFrame(port, ref.get(), &frame)) {
    Handle points = pwml_NewHandleClear(5 * int32_t(sizeof(LPoint)));
    if (!points) return 1;
    for (int32_t i = 0; i < 5; ++i) {
      const LPoint p = frame.corners[i % 4];
      pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*points) + 8 * i, uint32_t(p.v));
      pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*points) + 8 * i + 4, uint32_t(p.h));
    }
    ObjectRecord copy = *ref.get();
    copy.kind = kKindPolygon;
    // Not the shapes' feedback outline, which the placeholder flag means to them.
    copy.flags = (copy.flags & ~kObjPlaceholder) | kObjPolygonClosed;
    copy.trackState = 0;
    copy.origin = LPoint{0, 0};
    copy.rotation = 0;
    copy.attributes[0] = 3;
    copy.data = pwbytes::ToSlot(points);
    copy.data2 = 0;
    copy.proc = ObjectProcId(PolygonObjectProc);
    PolygonObjectProc(kObjMsgDraw, port, &copy);
    pwml_DisposeHandle(points);
    return 1;
  }
  const LRect bounds = ref->bounds;
  Rect box{};
  LRectToRect(port, &bounds, &box, Point{0, 0});
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  pwml_MacFillRect(&box, &_qd.gray);
  if (previous != port) pwml_MacSetPort(previous);
  return 1;
}

// The draw message carries the record itself, in a list the drawing loop keeps locked.
int16_t DrawTextObject(GrafPtr port, ObjectRecord* object) {
  const ObjectRef ref(object);
  if (gSkipPageObjectsMode == -1 && ref->kind >= kKindCommonFirst) return 1;
  if (ref->flags & kObjPlaceholder) return DrawPlaceholder(port, ref);
  Handle open = OpenHandleOf(ref.get());
  const uint8_t saved[4] = {ref->attributes[0], ref->attributes[2], ref->attributes[4], ref->attributes[8]};
  if (open) {
    uint8_t attributes[32];
    std::memcpy(attributes, ref->attributes, sizeof attributes);
    if (ApplyEditColours(ref.get(), open, attributes) >= 0) {
      attributes[8] = 0;
      std::memcpy(ref->attributes, attributes, sizeof attributes);
    }
  }
  // A turned frame draws its own outline, and may say it has no text.
  RotatedFrameRecord turned{};
  const bool framed = InRotatedFrameMode(ref.get()) && StoredRotatedFrameOf(ref.get(), &turned);
  if (framed) DrawRotatedFrameOutline(port, ref.get());
  else RectObjectProc(kObjMsgDraw, port, ref.get());
  ObjectRecord* r = ref.get();
  r->attributes[0] = saved[0];
  r->attributes[2] = saved[1];
  r->attributes[4] = saved[2];
  r->attributes[8] = saved[3];
  if (framed && (turned.flags & kRotatedFrameNoText)) return 1;
  Handle record = open ? open : OpenObjectText(port, ref.get(), true);
  if (!record) return 0;
  const int16_t angle = TextAngleOf(ref.get(), record);
  const LRect bounds = ref->bounds;
  bool fromGetDC = false;
  const HDC dc = GetPortDrawDC(port, &fromGetDC);
  if (!dc) {
    if (!open) DisposeStyledText(record);
    return 0;
  }
  // A printer draws at its own resolution: the zoom becomes the ratio of the two, in hundredths.
  Handle window = GetPortWindowRecord(port);
  const bool printing = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER || GetOutputFlags().printing;
  const int32_t dcDpi = GetDeviceCaps(dc, LOGPIXELSX);
  if (fromGetDC) ReleasePortDrawDC(port, dc);
  int16_t savedZoom[2] = {0, 0};
  const bool zoomed = printing && WindowRecordOf(window) && GetScreenDpiX() > 0;
  if (zoomed) {
    WindowRecord* w = WindowRecordOf(window);
    savedZoom[0] = w->zoomNumerator;
    savedZoom[1] = w->zoomDenominator;
    w->zoomNumerator = int16_t(dcDpi / GetScreenDpiX() * 100);
    w->zoomDenominator = 100;
  }
  const WindowRecord* w = WindowRecordOf(window);
  const bool mapped = w && w->mapRectsOn;
  StyledTextRecord* t = RecordOf(record);
  t->angle = angle;
  const uint16_t flags = t->flags;
  if (!(flags & kStyledRichText)) {
    if (mapped) t->flags |= kStyledMappedDraw;
    // A turned text finds its lines in its own unturned frame.
    DrawStyledText(record, angle ? nullptr : &bounds);
    RecordOf(record)->flags = flags;
  } else if (gRichText) {
    gRichText(kObjMsgDraw, port, ref.get());
  }
  if (zoomed) {
    WindowRecord* again = WindowRecordOf(window);
    again->zoomNumerator = savedZoom[0];
    again->zoomDenominator = savedZoom[1];
  }
  if (!open) DisposeStyledText(record);
  return 1;
}

// Writes the record into the stored text as its extra data; false when the text cannot be
// opened or written (nothing changes then).
bool StoreRotatedFrame(GrafPtr port, const ObjectRef& ref, const RotatedFrameRecord& frame) {
  Handle record = OpenObjectText(port, ref.get(), false);
  if (!record) return false;
  Handle extra = SlotHandle(RecordOf(record)->extraData);
  if (!IsValidHandle(extra)) {
    extra = pwml_NewHandleClear(sizeof frame);
    if (!extra) {
      DisposeStyledText(record);
      return false;
    }
    RecordOf(record)->extraData = HandleSlot(extra);
  } else {
    pwml_SetHandleSize(extra, sizeof frame);
    if (pwml_MemError() != noErr) {
      DisposeStyledText(record);
      return false;
    }
  }
  WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*extra));
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return false;
  ObjectRecord* r = ref.get();
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  if (IsValidHandle(old)) pwml_DisposeHandle(old);
  return true;
}

[[maybe_unused]] bool StoreRotatedFrame(GrafPtr port, ObjectRecord* r, const RotatedFrameRecord& frame) {
  return StoreRotatedFrame(port, ObjectRef(r), frame);
}

int16_t RotateTextObject(GrafPtr port, ElementData* e) {
  const ObjectRef ref = ObjectRef::Of(e);
  const int16_t code = e->word;
  int32_t angle = 0;
  RotatedFrameRecord frame{};
  frame.draggedCorner = -1;
  const bool stored = RotatedFrameMode(ref->flags) && StoredRotatedFrame(port, ref.get(), &frame);
  LRect rect = stored ? frame.frame : ref->geometry;
  if (!stored) GetElementTextRect(ref.get(), &rect);
  const int32_t current = stored ? frame.angle : 0;
  if (code >= 100)
    angle = code - 100;
  else if (code == 0)
    angle = current + 90;
  else if (code == 1)
    angle = current + 270;
  else
    return 1;
  angle %= 360;
  const LRect oldBounds = ref->bounds;
  ComputeRotatedFrame(rect, int16_t(angle), &frame);
  if (!StoreRotatedFrame(port, ref, frame)) return 0;
  ObjectRecord* r = ref.get();
  r->flags &= ~(kElementRotationMask | kElementRotatedFrame | kElementRotatedFrameOff);
  r->rotation = uint16_t(angle);
  LRect bounds = frame.bounds;
  if (bounds.top > bounds.bottom) std::swap(bounds.top, bounds.bottom);
  if (bounds.left > bounds.right) std::swap(bounds.left, bounds.right);
  r->geometry = r->bounds = bounds;
  r->flags |= kElementRotatedFrame;
  InvalidateFrame(port, oldBounds);
  InvalidateFrame(port, bounds);
  SetDocDirty(1);
  return 1;
}

constexpr int32_t kFrameGrowth = 512;
constexpr int32_t kHeightChangeLimit = 256;
constexpr uint32_t kAlignmentChange = 0x480000;
constexpr uint32_t kClosedAlignmentChange = 0x80000;
// The bits that say what kind of change a mask is, not what it changes.
constexpr uint32_t kStyleChangeMarkers = 0x60000000;
constexpr uint32_t kApplyTouchesSize = kApplySize | kApplySizeStep;
constexpr int32_t kSelectWholeText = 900000;

// The run and the apply mask of a text style change.
void StyleChangeRun(const TextStyle& style, uint32_t mask, StyleRun* run, uint32_t* apply) {
  *run = DefaultStyleRun();
  *apply = 0;
  TextStyleToRun(&style, mask, run, apply);
  *apply = TextStyleApplyMask(mask, *apply);
}

// Message 27 on an open text: the run applied, the frame grown; true when the height changed by
// more than a point.
int16_t ApplyStyleToOpenText(GrafPtr port, ObjectRecord* r, Handle open, const TextStyle& style,
                             uint32_t mask) {
  StyleRun run{};
  uint32_t apply = 0;
  StyleChangeRun(style, mask, &run, &apply);
  const int32_t before = GetStyledTextHeight(open);
  const uint16_t flags = RecordOf(open)->flags;
  RecordOf(open)->flags |= kStyledNoDraw;
  if (mask & kAlignmentChange) {
    SetTextAlignment(open, &style);
    RecordOf(open)->caretRectValid = 0;
    InvalidateFrame(port, r->bounds);
  } else {
    SetStyledTextStyle(open, &run, apply);
  }
  RecordOf(open)->flags = uint16_t((RecordOf(open)->flags & ~kStyledNoDraw) | (flags & kStyledNoDraw));
  GrowTextFrame(port, r, false);
  return std::abs(GetStyledTextHeight(open) - before) > kHeightChangeLimit ? 1 : 0;
}

// Message 27 on a closed text: opened, changed as a whole and closed back; when the height
// changed, the frame is fitted to the text again (a turned frame is turned again about its new
// frame). True when the height changed by more than a point.
int16_t ApplyStyleToClosedText(GrafPtr port, ObjectRecord* r, const TextStyle& style, uint32_t mask) {
  LRect place = r->bounds;
  GetElementTextRect(r, &place);
  Handle record = OpenObjectText(port, r, true);
  if (!record) return 0;
  InvalidateFrame(port, r->bounds);
  StyleRun run{};
  uint32_t apply = 0;
  StyleChangeRun(style, mask, &run, &apply);
  const int32_t before = GetStyledTextHeight(record);
  const uint16_t flags = RecordOf(record)->flags;
  RecordOf(record)->flags |= kStyledNoDraw;
  // A change of the alignment alone (the text bar's buttons) leaves the runs; one that brings
  // the face, size and colour with it (プロパティの適用) sets both: taken as alignment alone, a
  // bullet text given copied properties changed only its alignment.
  const bool alignment = mask & kClosedAlignmentChange;
  if (alignment) SetTextAlignment(record, &style);
  if (!alignment || (mask & ~(kClosedAlignmentChange | kStyleChangeMarkers)) != 0) {
    SetStyledSelection(record, 0, kSelectWholeText);
    SetStyledTextStyle(record, &run, apply);
  }
  RecordOf(record)->flags = uint16_t((RecordOf(record)->flags & ~kStyledNoDraw) | (flags & kStyledNoDraw));
  const bool changed = std::abs(GetStyledTextHeight(record) - before) > kHeightChangeLimit;
  if (changed) {
    RotatedFrameRecord frame{};
    const bool turned = RotatedFrameMode(r->flags) && OpenRotatedFrame(record, &frame);
    const LRect oldBounds = r->bounds;
    r->geometry = r->bounds = turned ? frame.frame : place;
    if (apply & kApplyTouchesSize) {
      Handle formats = SlotHandle(RecordOf(record)->formats);
      if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof(TextFormatHeader)))
        reinterpret_cast<TextFormatHeader*>(*formats)->defaultLineHeight = (run.size + 3) * 256;
    }
    // Fitting works on an open text: the record stands in the edit handle for the call.
    const uint32_t editSlot = r->data2;
    r->data2 = HandleSlot(record);
    // Copied properties keep the frame a person gave the text unless its lines need more.
    FitTextObjectHeight(port, r, !IsApplyingObjectFormat());
    r->data2 = editSlot;
    const LRect fitted = r->geometry;
    if (turned) {
      ComputeRotatedFrame(fitted, frame.angle, &frame);
      Handle extra = SlotHandle(RecordOf(record)->extraData);
      WriteRotatedFrame(frame, reinterpret_cast<uint8_t*>(*extra));
      LRect bounds = frame.bounds;
      NormalizeLRect(&bounds);
      r->geometry = r->bounds = bounds;
    } else if (r->flags & kElementRotationMask) {
      LRect turnedBounds{};
      RotateBoundsRect(&fitted, &turnedBounds, 0);
      r->geometry = r->bounds = turnedBounds;
    }
    InvalidateFrame(port, oldBounds);
    InvalidateFrame(port, r->bounds);
    SetDocDirty(1);
  }
  Handle flat = CloseStyledText(record, LPoint{place.top, place.left}, r->origin.v);
  if (!flat) return changed ? 1 : 0;
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  if (IsValidHandle(old)) pwml_DisposeHandle(old);
  return changed ? 1 : 0;
}

SelectionRecord* SelectionOf(GrafPtr port) {
  Handle sel = port ? GetPortSelectionRecord(port) : nullptr;
  return IsValidHandle(sel) && pwml_GetHandleSize(sel) >= int32_t(sizeof(SelectionRecord))
             ? reinterpret_cast<SelectionRecord*>(*sel)
             : nullptr;
}

// The list of the port's current element: the selection's, else the port's own.
Handle CurrentElementList(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  Handle list = s ? pwbytes::FromSlot<char*>(s->editList) : nullptr;
  return IsValidHandle(list) ? list : (port ? GetPortObjectList(port) : nullptr);
}

// The port's current element when its text is open.
ObjectRef CurrentOpenObject(GrafPtr port, Handle* open) {
  *open = nullptr;
  const SelectionRecord* s = SelectionOf(port);
  Handle list = CurrentElementList(port);
  if (!s || !list || s->editIndex < 0) return ObjectRef();
  const ObjectRef ref(list, s->editIndex);
  if (!ref) return ObjectRef();
  *open = OpenHandleOf(ref.get());
  return *open ? ref : ObjectRef();
}

// Prepares the port for drawing into it for the length of a key, click or idle call.
class PortDrawing {
 public:
  explicit PortDrawing(GrafPtr port) : on_(port && BeginPortDrawing(port, 0)) {}
  ~PortDrawing() {
    if (on_) EndPortDrawing();
  }
  PortDrawing(const PortDrawing&) = delete;
  PortDrawing& operator=(const PortDrawing&) = delete;

 private:
  bool on_;
};

// The stored record flags of a flattened text; false when its header cannot be read.
bool StoredTextFlags(Handle flat, uint16_t* flags) {
  if (!IsValidHandle(flat)) return false;
  const int32_t size = pwml_GetHandleSize(flat);
  if (size < kOldFlattenedHeaderBytes) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*flat);
  const uint8_t version = bytes[0];
  if (version < 2 || version > kFlattenedVersion) return false;
  if (version >= 3 && size < kFlattenedHeaderBytes) return false;
  const int32_t recordAt = version >= 3 ? 28 : 24;
  *flags = pwbytes::GetU16LE(bytes + recordAt + int32_t(offsetof(StyledTextRecord, flags)));
  return true;
}

// The four corners of a turned frame as selection handles (drawn in exclusive-or, so a second
// call removes them).
void DrawRotatedFrameHandles(GrafPtr port, const RotatedFrameRecord& frame) {
  for (const LPoint& corner : frame.corners) {
    Point pt{};
    LPtToPt(port, corner, &pt, Point{0, 0});
    DrawSelectionHandle(port, pt, kHandleSquare);
  }
}

bool IsChartTextList(Handle list) {
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  return header && header->hasStores == 1;
}

int16_t HiliteTextObject(GrafPtr port, ElementData* e) {
  const ObjectRef ref = ObjectRef::Of(e);
  uint16_t flags = 0;
  if (Handle open = OpenHandleOf(ref.get())) flags = RecordOf(open)->flags;
  else if (!StoredTextFlags(pwbytes::FromSlot<char*>(ref->data), &flags)) flags = 0;
  if (flags & kStyledNoDraw) return 1;
  if (RotatedFrameMode(ref->flags)) {
    RotatedFrameRecord frame{};
    if (ObjectRotatedFrame(port, ref.get(), &frame)) DrawRotatedFrameHandles(port, frame);
    return 1;
  }
  if (IsChartTextList(e->list) || (flags & kStyledNoHandles)) return 1;
  e->record = ref.get();
  return BaseObjectProc(kObjMsgHilite, port, e);
}

// Message 85 to the object's own procedure, at the start and the end of editing.
void TellOwnProc(GrafPtr port, const ObjectRef& ref) {
  ElementData e{};
  e.port = port;
  e.list = ref.list();
  e.index = ref.index();
  e.record = ref.get();
  if (!e.record) return;
  e.proc = ObjectProcById(e.record->proc);
  CallProcIfValid(e.proc, kObjMsgTableSelection, port, &e);
}

// Opens the object's text for editing and makes it the port's current element; a turned frame
// is edited unturned, its rotation flags parked in the open text's rotated-frame record.
int16_t BeginTextEditing(GrafPtr port, const ObjectRef& ref) {
  if (!ref) return 0;
  ref->flags |= kObjSelected;
  gRegenerateOnEdit = false;
  RotatedFrameRecord parked{};
  bool parking = false;
  if (ref->flags & kObjRotationFlags) {
    InvalidateFrame(port, ref->bounds);
    LRect rect = ref->bounds;
    GetElementTextRect(ref.get(), &rect);
    if (!RotatedFrameMode(ref->flags) || !StoredRotatedFrame(port, ref.get(), &parked)) {
      parked = RotatedFrameRecord{};
      parked.draggedCorner = -1;
    }
    parked.flags |= (ref->flags & kObjRotationFlags) | kRotatedFrameParkedFlags;
    parking = true;
    ObjectRecord* r = ref.get();
    r->bounds = r->geometry = rect;
    r->flags &= ~kObjRotationFlags;
  }
  Handle open = OpenHandleOf(ref.get());
  if (!open) {
    Handle list = ref.list();
    const SInt8 state = list ? pwml_HGetState(list) : 0;
    if (list) pwml_HLock(list);
    open = OpenObjectText(port, ref.get(), true);
    if (list) pwml_HSetState(list, state);
    if (!open) {
      if (parking) ref->flags |= parked.flags & kObjRotationFlags;
      return 0;
    }
    ref->data2 = HandleSlot(open);
  }
  if (SelectionRecord* s = SelectionOf(port)) {
    s->editIndex = ref.list() ? ref.index() : s->editIndex;
    if (ref.list()) s->editList = pwbytes::ToSlot(ref.list());
  }
  HighlightObjectOn(open);
  if (parking) {
    Handle extra = SlotHandle(RecordOf(open)->extraData);
    if (!IsValidHandle(extra)) {
      extra = pwml_NewHandleClear(sizeof parked);
      if (extra) RecordOf(open)->extraData = HandleSlot(extra);
    } else {
      pwml_SetHandleSize(extra, sizeof parked);
      if (pwml_MemError() != noErr) extra = nullptr;
    }
    if (extra) WriteRotatedFrame(parked, reinterpret_cast<uint8_t*>(*extra));
    else ref->flags |= parked.flags & kObjRotationFlags;  // nowhere to park them: kept
  }
  TellOwnProc(port, ref);
  InvalidateFrame(port, ref->bounds);
  return 1;
}

constexpr int16_t kTitleSlot = 100, kKindPageTitle = 120;

// Before an edited text is closed: a record made only to park a quarter turn outside the
// turned-frame mode is dropped from the text.
void DropParkingRecord(Handle open, const RotatedFrameRecord& parked) {
  if (!(parked.flags & kElementRotationMask) || RotatedFrameMode(parked.flags)) return;
  Handle extra = SlotHandle(RecordOf(open)->extraData);
  RecordOf(open)->extraData = 0;
  if (IsValidHandle(extra)) pwml_DisposeHandle(extra);
}

// Ends the editing of the port's current element: the text closed back into its data handle,
// the parked rotation given back, and the owning chart regenerated when the text was edited.
int16_t EndTextEditing(GrafPtr port, ElementData* e) {
  const ObjectRef given = ObjectRef::Of(e);
  if (given) {
    given->flags &= ~kObjSelected;
    if (IsChartTextList(e->list)) return 1;
    RotatedFrameRecord frame{};
    if (RotatedFrameMode(given->flags) && ObjectRotatedFrame(port, given.get(), &frame)) {
      DrawRotatedFrameHandles(port, frame);
    } else {
      e->record = given.get();
      BaseObjectProc(kObjMsgUnhilite, port, e);
    }
  }
  Handle open = nullptr;
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref || (given && ref.get() != given.get())) return 1;
  ref->flags &= ~kObjSelected;
  const int16_t chartId = SelectionOf(port) ? SelectionOf(port)->chartId : int16_t(-1);
  if (ref->kind == kKindPageTitle || (ref->origin.h & 0xFF) == kTitleSlot)
    CallWindowProc(port, kTitleChangedMessage, nullptr);
  HighlightObjectOff(open);
  RotatedFrameRecord parked{};
  const bool hasParked = TakeParkedFrame(ref.get(), open, &parked);
  if (hasParked) DropParkingRecord(open, parked);
  GrowFrame(port, ref, true);
  TellOwnProc(port, ref);
  const LRect frame = ref->geometry;
  const int32_t inset = ref->origin.v;
  Handle flat = CloseStyledText(open, LPoint{frame.top, frame.left}, inset);
  ObjectRecord* r = ref.get();
  r->data2 = 0;
  if (flat) {
    Handle old = pwbytes::FromSlot<char*>(r->data);
    r->data = pwbytes::ToSlot(flat);
    if (IsValidHandle(old)) pwml_DisposeHandle(old);
  }
  if (hasParked) {
    // Giving a turned frame back rewrites its stored record, which allocates: the list stays put.
    Handle list = ref.list();
    const SInt8 state = list ? pwml_HGetState(list) : 0;
    if (list) pwml_HLock(list);
    RestoreParkedFrame(port, ref.get(), parked);
    if (list) pwml_HSetState(list, state);
  }
  r = ref.get();
  r->bounds = r->geometry;
  if (SelectionRecord* s = SelectionOf(port)) s->editIndex = -1;
  InvalidateFrame(port, frame);
  if ((ref->flags & kObjTextEdited) && chartId >= 0 && gChartRegenerator) {
    gRegenerateOnEdit = false;
    gChartRegenerator(port, chartId);
    gRegenerateOnEdit = true;
  }
  return 1;
}

// The port clipped to the page area of its window for the length of an edit command.
class PageClip {
 public:
  explicit PageClip(GrafPtr port) : port_(port) {
    Rect page{};
    if (!port_ || !GetSubViewRect(port_, &page, false)) {
      port_ = nullptr;
      return;
    }
    pwml_GetPort(&previous_);
    pwml_MacSetPort(port_);
    pwml_ClipRect(&page);
  }
  ~PageClip() {
    if (!port_) return;
    const Rect wide{-32767, -32767, 32767, 32767};
    pwml_MacSetPort(port_);
    pwml_ClipRect(&wide);
    if (previous_ && previous_ != port_) pwml_MacSetPort(previous_);
  }
  PageClip(const PageClip&) = delete;
  PageClip& operator=(const PageClip&) = delete;

 private:
  GrafPtr port_;
  GrafPtr previous_ = nullptr;
};

constexpr int32_t kSelectAllEnd = 500000;

int16_t TextEditCommand(GrafPtr port, int16_t code) {
  Handle open = nullptr;
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref) return 1;
  PageClip clip(port);
  ref->flags |= kObjTextEdited;
  switch (code) {
    case kTextCut:
      ClearScrap();
      StyledTextEditCommand(open, kStyledCut);
      break;
    case kTextCopy:
      ClearScrap();
      StyledTextEditCommand(open, kStyledCopy);
      break;
    case kTextPaste:
      StyledTextEditCommand(open, kStyledPasteWithStyles);
      break;
    case kTextClear:
      StyledTextEditCommand(open, kStyledClear);
      break;
    case kTextSelectAll:
      SetStyledSelection(open, 0, kSelectAllEnd);
      break;
    default:
      break;
  }
  if (code == kTextCut || code == kTextPaste || code == kTextClear) {
    SetDocDirty(1);
    GrowFrame(port, ref, false);
  }
  return 1;
}

// A key typed into the current element's open text (message 9 after enter).
int16_t TypeTextKey(GrafPtr port, const TextKeyBlock& key) {
  Handle open = nullptr;
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref) return 1;
  PortDrawing drawing(port);
  ApplyEditColours(ref.get(), open, nullptr);
  if (!StyledArrowKey(open, key.character, (key.modifiers & kModifierShift) != 0))
    StyledTextKey(open, key.character);
  GrowFrame(port, ref, false);
  return 1;
}

constexpr uint8_t kKeyLeft = 28, kKeyRight = 29, kKeyUp = 30, kKeyDown = 31;

// Message 102: a key typed into a chart's text while it is edited.
int16_t ChartTextKey(GrafPtr port, const TextKeyBlock* key) {
  if (!key) return 0;
  Handle open = nullptr;
  if (key->character == kEnterKey) {
    const bool editing = bool(CurrentOpenObject(port, &open));
    if (Handle list = GetPortObjectList(port)) DeselectAllObjects(port, list);
    if (editing) EndTextEditing(port, nullptr);
    return 0;
  }
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref) return 0;
  switch (key->character) {
    case kKeyLeft: MoveCaretByLines(open, -1, 0); return 0;
    case kKeyRight: MoveCaretByLines(open, 1, 0); return 0;
    case kKeyUp: MoveCaretByLines(open, 0, -1); return 0;
    case kKeyDown: MoveCaretByLines(open, 0, 1); return 0;
    default: break;
  }
  StyledTextKey(open, key->character);
  GrowFrame(port, ref, false);
  ref->flags |= kObjTextEdited;
  return 1;
}

// Message 18: the I-beam over the current element, and the caret's blink.
int16_t TextIdle(GrafPtr port) {
  Handle open = nullptr;
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref) return 0;
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  Point mouse{};
  pwml_GetMouse(&mouse);
  LPoint at{};
  PtToLPt(port, mouse, &at);
  const LRect bounds = ref->bounds;
  const bool inside = LPtInLRect(&bounds, at);
  if (inside)
    if (CursHandle cursor = pwml_MacGetCursor(kIBeamCursor); cursor && *cursor)
      pwml_MacSetCursor(reinterpret_cast<const Cursor*>(*cursor));
  ApplyEditColours(ref.get(), open, nullptr);
  BlinkCaret(open);
  if (previous != port) pwml_MacSetPort(previous);
  return inside ? 1 : 0;
}

// Message 81: a click inside the current element's open text.
int16_t TextContentClick(GrafPtr port, const TextClickBlock* click) {
  if (!click) return 0;
  Handle open = nullptr;
  const ObjectRef ref = CurrentOpenObject(port, &open);
  if (!ref) return 0;
  PortDrawing drawing(port);
  ApplyEditColours(ref.get(), open, nullptr);
  return TrackTextClick(open, click->point, (click->modifiers & kModifierShift) != 0) ? 1 : 0;
}

// The preferences' default text style as the run a new text starts with; for a text made with
// the text tool, the page's style for new texts (NewTextStyleOfPort), which starts as that style
// and takes what the text bar changes while nothing is selected. Without a preferences record
// the run is the one the in-place editor then types in, not a cleared style (font 0, size 0,
// colour 0 is white): the editor takes its background from this run, so the two must agree.
StyleRun DefaultTextRun(GrafPtr port, bool pageStyle, TextStyle* style) {
  TextStyle read{};
  StyleRun run = DefaultStyleRun();
  const bool found = GetDefaultTextStylePrefs(&read) != 0;
  if (found && pageStyle) read = NewTextStyleOfPort(port);
  if (style) *style = read;
  if (!found) return run;
  run.font = read.font;
  run.size = read.size;
  run.face = read.face;
  run.colorIndex = read.color;
  run.charset = int16_t(read.styleKey);
  return run;
}

constexpr int32_t kClickBoxHeight = 3840, kClickBoxWidth = 64000;
constexpr int32_t kNarrowBox = 2560, kWideBox = 76800;
constexpr int16_t kKindFreeText = 34;

// The height of one line of the default text style in pixels: ascent, descent, leading and 2,
// at least 18.
int32_t DefaultLineHeight(GrafPtr port) {
  const StyleRun run = DefaultTextRun(port, true, nullptr);
  int32_t height = 0;
  if (port) {
    GrafPtr previous = nullptr;
    pwml_GetPort(&previous);
    if (previous != port) pwml_MacSetPort(port);
    pwml_TextFont(run.font);
    pwml_TextSize(run.size);
    FontInfo info{};
    pwml_GetFontInfo(&info);
    height = info.ascent + info.descent + info.leading + 2;
    if (previous != port) pwml_MacSetPort(previous);
  }
  return std::max<int32_t>(height, 18);
}

int16_t CreateTextObject(GrafPtr port, TrackData* td) {
  if (!td) return 0;
  LRect box = td->element.geometry;
  if (box.top == box.bottom && box.left == box.right)
    box = LRect{box.top, box.left, box.top + kClickBoxHeight, box.left + kClickBoxWidth};
  NormalizeLRect(&box);
  const int16_t made = BaseObjectProc(kObjMsgCreate, port, td);
  Handle list = GetPortObjectList(port);
  if (made <= 0 || !list) return 0;
  const ObjectRef ref(list, int16_t(made - 1));
  ObjectRecord* r = ref.get();
  r->attributes[0] = r->attributes[1] = 1;
  r->kind = kKindFreeText;
  r->proc = ObjectProcId(TextElementProc);
  r->origin.v = 0;
  const int32_t line = DefaultLineHeight(port);
  if (box.right - box.left < kNarrowBox) box.right = box.left + kWideBox;
  if (box.bottom - box.top < kNarrowBox) box.bottom = box.top + line * 256;
  Handle flat = NewObjectTextData(port, box, nullptr, true);
  if (!flat) return 0;
  r = ref.get();
  r->geometry = r->bounds = box;
  r->data = pwbytes::ToSlot(flat);
  BeginTextEditing(port, ref);
  return made;
}

}  // namespace

int16_t TextAngleOf(const ObjectRecord* r, Handle record) {
  if (RotatedFrameMode(r->flags)) {
    Handle extra = SlotHandle(RecordOf(record)->extraData);
    if (IsValidHandle(extra) && pwml_GetHandleSize(extra) >= int32_t(sizeof(RotatedFrameRecord)))
      return ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra)).angle;
    return 0;
  }
  if ((r->flags & kObjNoQuarterTurn) && gTextFrameMode == 0) return 0;
  switch (r->flags & kElementRotationMask) {
    case kElementTurn90: return 90;
    case kElementTurn270: return 270;
    case kElementRotationMask: return 180;
    default: return 0;
  }
}

ObjectProc SetTextOutputRoutine(ObjectProc routine) {
  const ObjectProc previous = gTextOutput;
  gTextOutput = routine;
  return previous;
}

namespace {

// Whether the object's text is rich text: the open record's flag, else the stored one.
bool IsRichTextObject(const ObjectRecord* r) {
  if (Handle open = OpenHandleOf(r)) return RecordOf(open)->flags & kStyledRichText;
  uint16_t flags = 0;
  return StoredTextFlags(pwbytes::FromSlot<char*>(r->data), &flags) && (flags & kStyledRichText);
}

// The selection's current element is the element's object.
bool NamedBySelection(GrafPtr port, const ElementData* e) {
  const SelectionRecord* s = SelectionOf(port);
  return s && e->list && s->editIndex == e->index && pwbytes::FromSlot<char*>(s->editList) == e->list;
}

}  // namespace

int16_t TextElementMessage(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgActivate:
    case kObjMsgDeactivate: {
      Handle open = nullptr;
      if (!CurrentOpenObject(port, &open)) {
        // A rich text named by the selection but not open yet is opened by the editor that the
        // highlight starts: it is shown without a record.
        ElementData* e = ElementOf(data);
        if (message != kObjMsgActivate || !e || !IsRichTextObject(e->record) || !NamedBySelection(port, e)) return 0;
        HighlightObjectOn(nullptr);
        return 1;
      }
      if (message == kObjMsgActivate) HighlightObjectOn(open);
      else HighlightObjectOff(open);
      return 1;
    }
    case kObjMsgIdle:
      return TextIdle(port);
    case kObjMsgDraw:
      return data ? DrawTextObject(port, static_cast<ObjectRecord*>(data)) : 0;
    case kObjMsgCreate:
      return CreateTextObject(port, static_cast<TrackData*>(data));
    case kObjMsgSetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      if (IsRichTextObject(b->record)) return gRichText ? gRichText(message, port, data) : 0;
      TextStyle style{};
      std::memcpy(&style, b->block, sizeof style);
      if (Handle open = OpenHandleOf(b->record)) return ApplyStyleToOpenText(port, b->record, open, style, b->mask);
      return ApplyStyleToClosedText(port, b->record, style, b->mask);
    }
    case kObjMsgGetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b) return 0;
      std::memset(b->block, 0, sizeof b->block);
      if (b->record)
        if (Handle open = OpenHandleOf(b->record)) {
          TextStyle style{};
          GetTextAlignment(open, &style);
          std::memcpy(b->block, &style, sizeof style);
        }
      return 1;
    }
    case kObjMsgKey: {
      const auto* key = static_cast<const TextKeyBlock*>(data);
      if (!key) return 1;
      if (key->character != kEnterKey) return TypeTextKey(port, *key);
      Handle open = nullptr;
      const bool editing = bool(CurrentOpenObject(port, &open));
      if (Handle list = GetPortObjectList(port)) DeselectAllObjects(port, list);
      if (editing) EndTextEditing(port, nullptr);
      return 1;
    }
    case kObjMsgClick:
      return data ? TextEditCommand(port, *static_cast<const int16_t*>(data)) : 1;
    case kObjMsgHilite: {
      ElementData* e = ElementOf(data);
      return e ? HiliteTextObject(port, e) : 0;
    }
    case kObjMsgUnhilite:
      return EndTextEditing(port, ElementOf(data));
    case kObjMsgOpenForEditing: {
      ElementData* e = ElementOf(data);
      if (!e) return 0;
      // A rich text is opened for the editor by the rich text routine.
      if (gRichText && IsRichTextObject(e->record)) return gRichText(message, port, data);
      return BeginTextEditing(port, ObjectRef::Of(e));
    }
    case kObjMsgRotate: {
      ElementData* e = ElementOf(data);
      return e ? RotateTextObject(port, e) : 0;
    }
    case kObjMsgTextProperty:
      return TextContentClick(port, static_cast<const TextClickBlock*>(data));
    case kObjMsgTextQuery:
      return ChartTextKey(port, static_cast<const TextKeyBlock*>(data));
    case kObjMsgHitTest: {
      ElementData* e = ElementOf(data);
      return e ? HitTestObjectPath(port, e) : 0;
    }
    case kObjMsgRichText:
      return gRichText ? gRichText(message, port, data) : 0;
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return gTextOutput ? gTextOutput(message, port, data) : 0;
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll: {
      ElementData* e = ElementOf(data);
      if (!e) return 0;
      if (gRichText && IsRichTextObject(e->record)) return gRichText(message, port, data);
      if (Handle open = OpenHandleOf(e->record)) {
        NoteRecordFonts(open);
        return 1;
      }
      Handle flat = pwbytes::FromSlot<char*>(e->record->data);
      if (!IsValidHandle(flat)) {
        // A text record made without its text (chart text): its style is all there is.
        const auto* style = reinterpret_cast<const TextStyle*>(e->record->attributes);
        NoteFontUsed(style->font, style->face, style->size, uint16_t(style->styleKey));
        return 1;
      }
      return NoteStoredFonts(flat) ? 1 : 0;
    }
    case kObjMsgRemapFonts: {
      ElementData* e = ElementOf(data);
      if (!e) return 0;
      return RemapStoredFonts(pwbytes::FromSlot<char*>(e->record->data)) ? 1 : 0;
    }
    case kObjMsgTrackStep:
      return TrackTextObjectStep(port, static_cast<TrackData*>(data));
    case kObjMsgMove:
      return MoveTextObject(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgBeginReshape:
      return BeginTextObjectTrack(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgEndReshape:
    case kObjMsgResize:
      return ResizeTextObject(port, static_cast<ReshapeBlock*>(data), message == kObjMsgResize);
    default:
      return BaseObjectProc(message, port, data);
  }
}

ObjectProc SetRichTextRoutine(ObjectProc routine) {
  const ObjectProc previous = gRichText;
  gRichText = routine;
  return previous;
}

TextChartRegenerator SetTextChartRegenerator(TextChartRegenerator regenerator) {
  const TextChartRegenerator previous = gChartRegenerator;
  gChartRegenerator = regenerator;
  return previous;
}

int16_t SetSkipPageObjectsMode(int16_t mode) {
  const int16_t previous = gSkipPageObjectsMode;
  gSkipPageObjectsMode = mode;
  return previous;
}

int16_t SetTextFrameMode(int16_t mode) {
  const int16_t previous = gTextFrameMode;
  gTextFrameMode = mode;
  return previous;
}

bool GetRegenerateOnEdit() { return gRegenerateOnEdit; }
void SetRegenerateOnEdit(bool on) { gRegenerateOnEdit = on; }

uint32_t TextStyleApplyMask(uint32_t changeMask, uint32_t applyMask) {
  if ((changeMask & 0x40000000) && (changeMask & 0x400000)) return 0x123FD7;
  applyMask |= 0x100000;
  if (changeMask & 0x20000000) applyMask |= 0x100004;
  return applyMask;
}

namespace {

// Both rules read every size before the text is measured and write after it: the measuring may
// move the object's list, so the record is found again for each use.
bool GrowFrame(GrafPtr port, const ObjectRef& ref, bool allowShrink) {
  if (!ref) return false;
  Handle open = OpenHandleOf(ref.get());
  if (!open) return false;
  const int32_t textHeight = GetStyledTextHeight(open);
  const int32_t needed = textHeight + ref->origin.v;
  const int32_t diff = needed - (ref->geometry.bottom - ref->geometry.top);
  if (diff < 0 && !allowShrink) return false;
  const LRect old = ref->bounds;
  const bool rich = RecordOf(open)->flags & kStyledRichText;
  const int32_t step = diff + kFrameGrowth;
  if (step == 0) return false;
  ObjectRecord* r = ref.get();
  r->bounds.bottom += step;
  r->geometry.bottom += step;
  const LRect grown = r->bounds;
  if (!rich) {
    RecordOf(open)->boxRect.bottom += step;
    RecordOf(open)->textRect.bottom += step;
  }
  if (diff < 0) InvalidateFrame(port, old);
  InvalidateFrame(port, grown);
  return true;
}

bool FitFrame(GrafPtr port, const ObjectRef& ref, bool always) {
  if (!ref) return false;
  Handle open = OpenHandleOf(ref.get());
  if (!open) return false;
  const int32_t textHeight = GetStyledTextHeight(open);
  const int32_t needed = textHeight + ref->origin.v;
  const int32_t diff = needed - (ref->bounds.bottom - ref->bounds.top);
  if (diff < 0 && !always) return false;
  const LRect old = ref->bounds;
  const bool rich = RecordOf(open)->flags & kStyledRichText;
  const int32_t step = rich ? diff : diff + kFrameGrowth;
  if (step == 0) return false;
  ObjectRecord* r = ref.get();
  r->bounds.bottom += step;
  r->geometry.bottom += step;
  const LRect fitted = r->bounds;
  if (!rich) {
    RecordOf(open)->boxRect.bottom += step;
    RecordOf(open)->textRect.bottom += step;
  }
  InvalidateFrame(port, fitted);
  if (always) InvalidateFrame(port, old);
  return true;
}

}  // namespace

bool GrowTextFrame(GrafPtr port, ObjectRecord* object, bool allowShrink) {
  return GrowFrame(port, ObjectRef(object), allowShrink);
}

bool GrowTextFrame(GrafPtr port, Handle list, int16_t index, bool allowShrink) {
  return GrowFrame(port, ObjectRef(list, index), allowShrink);
}

int16_t ApplyEditColours(const ObjectRecord* object, Handle open, uint8_t* attributes) {
  if (!object || !IsValidHandle(open)) return -1;
  ObjectAttributes a{};
  std::memcpy(&a, object->attributes, sizeof a);
  if (a.fillPattern != 1 || (a.fillColor == 1 && a.fillBackColor == 0)) return -1;
  Handle runs = SlotHandle(RecordOf(open)->runs);
  if (!IsValidHandle(runs) || pwml_GetHandleSize(runs) < int32_t(sizeof(StyleRun))) return -1;
  const int16_t t = reinterpret_cast<const StyleRun*>(*runs)->colorIndex;
  RGBColor colour{};
  if (!DocColour(t, &colour)) return -1;
  if (t != a.fillColor && Lightness(colour) <= kLightText) return -1;
  RGBColor inverted{uint16_t(~colour.red), uint16_t(~colour.green), uint16_t(~colour.blue)};
  const int16_t back = NearestDocColour(inverted);
  if (back < 0) return -1;
  SetPenFromIndices(2, t, back);
  BackColorFromIndex(back);
  ForeColorFromIndex(t);
  if (attributes) {
    attributes[0] = 2;
    attributes[2] = uint8_t(t);
    attributes[4] = uint8_t(back);
  }
  return back;
}

bool FitTextObjectHeight(GrafPtr port, ObjectRecord* object, bool always) {
  return FitFrame(port, ObjectRef(object), always);
}

bool IsTextElementProc(ObjectProc proc) {
  return proc && (proc == TextElementProc || proc == BulletTextObjectProc);
}

Handle CurrentOpenText(GrafPtr port) {
  Handle open = nullptr;
  return CurrentOpenObject(port, &open) ? open : nullptr;
}

void InstallTextElementProc() { SetTextElementHandler(TextElementMessage); }

Handle NewObjectTextData(GrafPtr port, const LRect& box, const char* text, bool pageStyle) {
  TextStyle style{};
  const StyleRun run = DefaultTextRun(port, pageStyle, &style);
  LRect rect{0, 1024, box.bottom - box.top, box.right - box.left - 1024};
  const LRect rects[2] = {rect, rect};
  Handle record = NewStyledText(port, rects, &run, nullptr);
  if (!record) return nullptr;
  if (text) SetStyledText(record, text, int32_t(std::strlen(text)));
  uint16_t flags = uint16_t(RecordOf(record)->flags | kStyledPortPrepared | kStyledRichText);
  if (style.align == 2) flags |= kStyledAlignCentre;
  else if (style.align == 4) flags |= kStyledAlignRight;
  else if (style.align == 0x80) flags |= kStyledAlignMask;
  RecordOf(record)->flags = flags;
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  return flat;
}
