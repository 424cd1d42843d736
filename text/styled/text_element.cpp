#include "text/styled/text_element.h"

#include <algorithm>
#include <cstring>

#include "core/font_list.h"
#include "core/pwmessages.h"
#include "core/dirty_units.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/document_bridge.h"
#include "model/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/private_scrap.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "text/fonts/font_table.h"
#include "text/styled/flattened_text.h"
#include "text/styled/object_text.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"

namespace {

constexpr int32_t kRunFontOffset = 4, kRunSizeOffset = 6, kRunFaceOffset = 8, kRunCharsetOffset = 14;
constexpr int32_t kStoredRunBytes = int32_t(sizeof(StyleRun));
constexpr uint32_t kObjPlaceholder = 0x4000;
constexpr uint32_t kObjNoQuarterTurn = 0x10000;

ObjectProc gTextOutput = nullptr;

ElementData* ElementOf(void* data) {
  auto* e = static_cast<ElementData*>(data);
  return e && e->record ? e : nullptr;
}

Handle OpenHandleOf(const ObjectRecord* r) {
  Handle h = pwbytes::FromSlot<char*>(r->data2);
  return IsValidHandle(h) ? h : nullptr;
}

bool RotatedFrameMode(uint32_t flags) {
  return (flags & (kElementRotatedFrame | kElementRotatedFrameOff)) == kElementRotatedFrame;
}

int16_t TextAngleOf(const ObjectRecord* r, Handle record) {
  if (RotatedFrameMode(r->flags)) {
    Handle extra = SlotHandle(RecordOf(record)->extraData);
    if (IsValidHandle(extra) && pwml_GetHandleSize(extra) >= int32_t(sizeof(RotatedFrameRecord)))
      return ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra)).angle;
    return 0;
  }
  if (r->flags & kObjNoQuarterTurn) return 0;
  switch (r->flags & kElementRotationMask) {
    case kElementTurn90: return 90;
    case kElementTurn270: return 270;
    case kElementRotationMask: return 180;
    default: return 0;
  }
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
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*flat);
  int32_t at = 0, count = 0;
  if (!FlattenedRunsOf(bytes, pwml_GetHandleSize(flat), &at, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* run = bytes + at + i * kStoredRunBytes;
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

int16_t DrawTextObject(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e->record;
  if (r->flags & kObjPlaceholder) return RectObjectProc(kObjMsgDraw, port, e);
  Handle open = OpenHandleOf(r);
  uint8_t saved[4] = {r->attributes[0], r->attributes[2], r->attributes[4], r->attributes[8]};
  if (open && ApplyEditColours(r, open, r->attributes) >= 0) r->attributes[8] = 0;
  RectObjectProc(kObjMsgDraw, port, e);
  r->attributes[0] = saved[0];
  r->attributes[2] = saved[1];
  r->attributes[4] = saved[2];
  r->attributes[8] = saved[3];
  Handle record = open ? open : OpenObjectText(port, r, true);
  if (!record) return 0;
  const int16_t angle = TextAngleOf(r, record);
  const LRect bounds = r->bounds;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  StyledTextRecord* t = RecordOf(record);
  t->angle = angle;
  const uint16_t flags = t->flags;
  if (!(flags & kStyledRichText)) {
    if (w && w->mapRectsOn) t->flags |= kStyledMappedDraw;
    // A turned text finds its lines in its own unturned frame.
    DrawStyledText(record, angle ? nullptr : &bounds);
    RecordOf(record)->flags = flags;
  }
  if (!open) DisposeStyledText(record);
  return 1;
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

// Writes the record into the stored text as its extra data; false when the text cannot be
// opened or written (nothing changes then).
bool StoreRotatedFrame(GrafPtr port, ObjectRecord* r, const RotatedFrameRecord& frame) {
  Handle record = OpenObjectText(port, r, false);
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
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  if (IsValidHandle(old)) pwml_DisposeHandle(old);
  return true;
}

int16_t RotateTextObject(GrafPtr port, ElementData* e) {
  ObjectRecord* r = e->record;
  const int16_t code = e->word;
  int32_t angle = 0;
  RotatedFrameRecord frame{};
  frame.draggedCorner = -1;
  const bool stored = RotatedFrameMode(r->flags) && StoredRotatedFrame(port, r, &frame);
  LRect rect = stored ? frame.frame : r->geometry;
  if (!stored) GetElementTextRect(r, &rect);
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
  const LRect oldBounds = r->bounds;
  ComputeRotatedFrame(rect, int16_t(angle), &frame);
  if (!StoreRotatedFrame(port, r, frame)) return 0;
  r->flags &= ~(kElementRotationMask | kElementRotatedFrame | kElementRotatedFrameOff);
  r->rotation = uint16_t(angle);
  LRect bounds = frame.bounds;
  if (bounds.top > bounds.bottom) std::swap(bounds.top, bounds.bottom);
  if (bounds.left > bounds.right) std::swap(bounds.left, bounds.right);
  r->geometry = r->bounds = bounds;
  r->flags |= kElementRotatedFrame;
  if (port) {
    InvalLRectMargin(port, &oldBounds);
    InvalLRectMargin(port, &bounds);
  }
  SetDocDirty(1);
  return 1;
}

constexpr int32_t kFrameGrowth = 512;
constexpr int32_t kHeightChangeLimit = 256;

// Message 27 on an open text: the run applied, the frame grown; true when the height changed by
// more than a point.
int16_t ApplyStyleToOpenText(GrafPtr port, ObjectRecord* r, Handle open, const TextStyle& style,
                             uint32_t mask) {
  StyleRun run = DefaultStyleRun();
  uint32_t apply = 0;
  TextStyleToRun(&style, mask, &run, &apply);
  apply = TextStyleApplyMask(mask, apply);
  const int32_t before = GetStyledTextHeight(open);
  const uint16_t flags = RecordOf(open)->flags;
  RecordOf(open)->flags |= kStyledNoDraw;
  if (mask & 0x480000) {
    SetTextAlignment(open, &style);
    RecordOf(open)->caretRectValid = 0;
    if (port) InvalLRectMargin(port, &r->bounds);
  } else {
    SetStyledTextStyle(open, &run, apply);
  }
  RecordOf(open)->flags = uint16_t((RecordOf(open)->flags & ~kStyledNoDraw) | (flags & kStyledNoDraw));
  GrowTextFrame(port, r, false);
  return std::abs(GetStyledTextHeight(open) - before) > kHeightChangeLimit ? 1 : 0;
}

SelectionRecord* SelectionOf(GrafPtr port) {
  Handle sel = port ? GetPortSelectionRecord(port) : nullptr;
  return IsValidHandle(sel) && pwml_GetHandleSize(sel) >= int32_t(sizeof(SelectionRecord))
             ? reinterpret_cast<SelectionRecord*>(*sel)
             : nullptr;
}

// The port's current element when its text is open.
ObjectRecord* CurrentOpenObject(GrafPtr port, Handle* open) {
  const SelectionRecord* s = SelectionOf(port);
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!s || !list || s->editIndex < 0) return nullptr;
  ObjectRecord* r = ObjectRecordAt(list, s->editIndex);
  if (!r) return nullptr;
  *open = OpenHandleOf(r);
  return *open ? r : nullptr;
}

constexpr int16_t kTitleSlot = 100, kKindPageTitle = 120;

// Ends the editing of the port's current element: the text closed back into its data handle.
int16_t EndTextEditing(GrafPtr port, ObjectRecord* object) {
  if (object) object->flags &= ~kObjSelected;
  Handle open = nullptr;
  ObjectRecord* r = CurrentOpenObject(port, &open);
  if (!r || (object && r != object)) return 1;
  // The record is found again after each call that may allocate: the list's block can move.
  Handle list = GetPortObjectList(port);
  const int16_t index = SelectionOf(port)->editIndex;
  r->flags &= ~kObjSelected;
  if (r->kind == kKindPageTitle || (r->origin.h & 0xFF) == kTitleSlot)
    CallWindowProc(port, kTitleChangedMessage, nullptr);
  RotatedFrameRecord parked{};
  const bool turned = TakeParkedFrame(ObjectRecordAt(list, index), open, &parked);
  GrowTextFrame(port, ObjectRecordAt(list, index), true);
  r = ObjectRecordAt(list, index);
  const LRect frame = r->geometry;
  const int32_t originV = r->origin.v;
  Handle flat = CloseStyledText(open, LPoint{frame.top, frame.left}, originV);
  r = ObjectRecordAt(list, index);
  r->data2 = 0;
  if (flat) {
    Handle old = pwbytes::FromSlot<char*>(r->data);
    r->data = pwbytes::ToSlot(flat);
    if (IsValidHandle(old)) pwml_DisposeHandle(old);
  }
  r = ObjectRecordAt(list, index);
  if (turned) RestoreParkedFrame(port, r, parked);
  r->bounds = r->geometry;
  if (SelectionOf(port)) SelectionOf(port)->editIndex = -1;
  InvalLRectMargin(port, &frame);
  return 1;
}

int16_t TextEditCommand(GrafPtr port, int16_t code) {
  Handle open = nullptr;
  ObjectRecord* r = CurrentOpenObject(port, &open);
  if (!r) return 1;
  r->flags |= kObjTextEdited;
  switch (code) {
    case kTextCut:
    case kTextCopy:
      ClearScrap();
      break;
    case kTextSelectAll: {
      StyledTextRecord* t = RecordOf(open);
      t->selStart = 0;
      t->selEnd = std::clamp<int32_t>(500000, 0, std::max(0, t->textLength - 1));
      t->caretRectValid = 0;
      break;
    }
    default:
      break;
  }
  if (code == kTextCut || code == kTextPaste || code == kTextClear) {
    SetDocDirty(1);
    GrowTextFrame(port, r, false);
  }
  return 1;
}

constexpr int32_t kClickBoxHeight = 3840, kClickBoxWidth = 64000;
constexpr int32_t kNarrowBox = 2560, kWideBox = 76800;
constexpr int16_t kKindFreeText = 34;

// The height of one line of the default text style in pixels: ascent, descent, leading and 2,
// at least 18.
int32_t DefaultLineHeight(GrafPtr port) {
  TextStyle style{};
  GetDefaultTextStylePrefs(&style);
  int32_t height = 0;
  if (port) {
    GrafPtr previous = nullptr;
    pwml_GetPort(&previous);
    if (previous != port) pwml_MacSetPort(port);
    pwml_TextFont(style.font);
    pwml_TextSize(style.size);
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
  ObjectRecord* r = ObjectRecordAt(list, int16_t(made - 1));
  r->attributes[0] = r->attributes[1] = 1;
  r->kind = kKindFreeText;
  r->proc = ObjectProcId(TextElementProc);
  r->origin.v = 0;
  const int32_t line = DefaultLineHeight(port);
  if (box.right - box.left < kNarrowBox) box.right = box.left + kWideBox;
  if (box.bottom - box.top < kNarrowBox) box.bottom = box.top + line * 256;
  Handle flat = NewObjectTextData(port, box, nullptr);
  if (!flat) return 0;
  r = ObjectRecordAt(list, int16_t(made - 1));
  r->geometry = r->bounds = box;
  r->data = pwbytes::ToSlot(flat);
  r->flags |= kObjSelected;
  if (Handle open = OpenObjectText(port, r, true)) {
    r = ObjectRecordAt(list, int16_t(made - 1));
    r->data2 = HandleSlot(open);
  }
  return made;
}

}  // namespace

ObjectProc SetTextOutputRoutine(ObjectProc routine) {
  const ObjectProc previous = gTextOutput;
  gTextOutput = routine;
  return previous;
}

int16_t TextElementMessage(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw: {
      ElementData* e = ElementOf(data);
      return e ? DrawTextObject(port, e) : 0;
    }
    case kObjMsgCreate:
      return CreateTextObject(port, static_cast<TrackData*>(data));
    case kObjMsgSetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      Handle open = OpenHandleOf(b->record);
      if (!open) return BaseObjectProc(message, port, data);
      TextStyle style{};
      std::memcpy(&style, b->block, sizeof style);
      return ApplyStyleToOpenText(port, b->record, open, style, b->mask);
    }
    case kObjMsgKey: {
      const auto* key = static_cast<const TextKeyBlock*>(data);
      if (key && key->character == kEnterKey) {
        Handle open = nullptr;
        ObjectRecord* r = CurrentOpenObject(port, &open);
        if (Handle list = GetPortObjectList(port)) DeselectAllObjects(port, list);
        if (r) EndTextEditing(port, nullptr);
      }
      return 1;
    }
    case kObjMsgClick:
      return data ? TextEditCommand(port, *static_cast<const int16_t*>(data)) : 1;
    case kObjMsgUnhilite: {
      ElementData* e = ElementOf(data);
      BaseObjectProc(message, port, data);
      return EndTextEditing(port, e ? e->record : nullptr);
    }
    case kObjMsgRotate: {
      ElementData* e = ElementOf(data);
      return e ? RotateTextObject(port, e) : 0;
    }
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return gTextOutput ? gTextOutput(message, port, data) : 0;
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll: {
      ElementData* e = ElementOf(data);
      if (!e) return 0;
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

uint32_t TextStyleApplyMask(uint32_t changeMask, uint32_t applyMask) {
  if ((changeMask & 0x40000000) && (changeMask & 0x400000)) return 0x123FD7;
  applyMask |= 0x100000;
  if (changeMask & 0x20000000) applyMask |= 0x100004;
  return applyMask;
}

bool GrowTextFrame(GrafPtr port, ObjectRecord* object, bool allowShrink) {
  if (!object) return false;
  Handle open = OpenHandleOf(object);
  if (!open) return false;
  const int32_t needed = GetStyledTextHeight(open) + object->origin.v;
  const int32_t diff = needed - (object->geometry.bottom - object->geometry.top);
  if (diff < 0 && !allowShrink) return false;
  if (port && diff < 0) InvalLRectMargin(port, &object->bounds);
  const bool rich = RecordOf(open)->flags & kStyledRichText;
  if (rich && diff < 0 && !allowShrink) return false;
  const int32_t step = diff + kFrameGrowth;
  if (step == 0) return false;
  object->bounds.bottom += step;
  object->geometry.bottom += step;
  if (!rich) {
    RecordOf(open)->boxRect.bottom += step;
    RecordOf(open)->textRect.bottom += step;
  }
  if (port) InvalLRectMargin(port, &object->bounds);
  return true;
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
  if (!object) return false;
  Handle open = OpenHandleOf(object);
  if (!open) return false;
  const int32_t needed = GetStyledTextHeight(open) + object->origin.v;
  const int32_t diff = needed - (object->bounds.bottom - object->bounds.top);
  if (diff < 0 && !always) return false;
  const LRect old = object->bounds;
  const bool rich = RecordOf(open)->flags & kStyledRichText;
  const int32_t step = rich ? diff : diff + kFrameGrowth;
  if (step == 0) return false;
  object->bounds.bottom += step;
  object->geometry.bottom += step;
  if (!rich) {
    RecordOf(open)->boxRect.bottom += step;
    RecordOf(open)->textRect.bottom += step;
  }
  if (port) {
    InvalLRectMargin(port, &object->bounds);
    if (always) InvalLRectMargin(port, &old);
  }
  return true;
}

bool IsTextElementProc(ObjectProc proc) { return proc && proc == TextElementProc; }

void InstallTextElementProc() { SetTextElementHandler(TextElementMessage); }

Handle NewObjectTextData(GrafPtr port, const LRect& box, const char* text) {
  TextStyle style{};
  GetDefaultTextStylePrefs(&style);
  StyleRun run = DefaultStyleRun();
  run.font = style.font;
  run.size = style.size;
  run.face = style.face;
  run.colorIndex = style.color;
  run.charset = int16_t(style.styleKey);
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
