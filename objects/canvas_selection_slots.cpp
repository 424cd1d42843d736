// The canvas's selection and object editing slots: selecting, locking, reshaping, arrowheads,
// the paragraph settings and bullets of text objects, and the kind tests of the current object.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_text_services.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/hit_test.h"
#include "objects/kinds/picture.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_paste.h"
#include "objects/object_procs.h"
#include "objects/page_click.h"
#include "objects/picture_fill_target.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"

using pwbytes::FromSlot;

namespace {

constexpr uint16_t kKindCommonBulletText = 102;
constexpr uint16_t kKindPictureVariant = 54;
constexpr int16_t kChartLineElement = 272;
constexpr uint32_t kObjReshaping = 0x10000;
constexpr uint32_t kObjChartElement = 0x8000;
constexpr uint32_t kStartHead = 0x40000, kEndHead = 0x80000, kHeads = kStartHead | kEndHead;
constexpr int32_t kArrowheadStart = int32_t(kHeads | kObjChartElement);
constexpr uint32_t kSkipLocked = 0x80;
constexpr uint16_t kRotatedAbove = 100;
constexpr int16_t kRefitOption = 10;
constexpr DWORD kParaLineSpacing = 0x100;
constexpr BYTE kRuleInTwips = 3;
constexpr BYTE kRuleExact = 4;
constexpr uint8_t kNoLevel = 255;

const WindowRecord* WindowOf(GrafPtr port) {
  return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
}

// The selection record of the port's window, read at once; nil when either is missing.
const SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
}

bool IsTextKind(uint16_t kind) { return kind == kKindText || kind == kKindBulletText; }
bool IsChartKind(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindEmptyChart || kind == kKindEmptyChart3D ||
         kind == kKindChartMultiples || kind == kKindEmptyChartMultiples;
}
// The text element procedure or the bullet text's, which hands it what it does not handle.
bool HasTextProc(const ObjectRecord* r) { return r && IsTextElementFamilyProc(ObjectProcById(r->proc)); }
bool KindProcIs(uint32_t proc, int16_t kind) {
  ObjectProc p = nullptr;
  return ProcFromCode(kind, &p) && p && ObjectProcId(p) == proc;
}

// The object that stands for the selection when one (or a group of several) is selected.
const ObjectRecord* SingleSelected(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || !(s->oneSelected || s->severalSelected) || s->singleIndex < 0) return nullptr;
  return ObjectRecordAt(GetPortObjectList(port), s->singleIndex);
}

// A chart keeps its elements in the object list its data holds.
Handle SubListOf(const ObjectRecord* r) {
  Handle h = FromSlot<char*>(r->data);
  return IsValidHandle(h) && ObjectListHeaderOf(h) ? h : nullptr;
}

// The stored text of the first selected text object of the list.
Handle FirstSelectedText(GrafPtr port, Handle list) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, kSkipLocked)) return nullptr;
  Handle found = nullptr;
  do {
    const ObjectRecord* r = loop.record();
    if ((r->flags & kObjSelected) && IsTextKind(r->kind)) found = FromSlot<char*>(r->data);
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

// The indices of the list's selected text objects in the order of the walk: taken first, since
// what is done to each may move the list.
std::vector<int16_t> SelectedTextIndices(GrafPtr port, Handle list) {
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, kSkipLocked)) return out;
  do {
    const ObjectRecord* r = loop.record();
    if ((r->flags & kObjSelected) && IsTextKind(r->kind)) out.push_back(loop.index);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return out;
}

struct ArrowWalk {
  int16_t elementIndex = -1;
  bool set = false;
  uint32_t flags = 0;
};

// Gives one record that counts the heads (only adds them to a chart's element) and redraws it.
void SetHeads(GrafPtr port, ObjectRecord* r, uint32_t heads, bool onlyAdd) {
  r->flags = onlyAdd ? (r->flags | (heads & kHeads)) : ((r->flags & ~kHeads) | (heads & kHeads));
  const LRect bounds = r->bounds;
  InvalLRectMargin(port, &bounds);
}

// The paragraph format goes to the text object's procedure as its rich text message; the list is
// locked while the message carries the object's record.
void SendParagraphFormat(GrafPtr port, Handle list, int16_t index, const PARAFORMAT2& format) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  ParagraphFormatMessage message{};
  message.element.port = port;
  message.element.list = list;
  message.element.index = index;
  message.format = format;
  const uint32_t proc = r->proc;
  message.element.proc = ObjectProcById(proc);
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  message.element.record = ObjectRecordAt(list, index);
  CallProcIfValid(proc, kObjMsgRichText, port, &message);
  pwml_HSetState(list, state);
}

// The reshape messages go to the record's procedure; the list is locked for the end message.
int16_t SendReshapeMessage(GrafPtr port, ReshapeBlock* block, int16_t message, bool lock) {
  const ObjectRecord* r = ObjectRecordAt(block->list, block->index);
  if (!r) return 0;
  const uint32_t proc = r->proc;
  const SInt8 state = pwml_HGetState(block->list);
  if (lock) pwml_HLock(block->list);
  const int16_t answer = CallProcIfValid(proc, message, port, block);
  if (lock) pwml_HSetState(block->list, state);
  return answer;
}

// The element's copy of the object's data, made by the begin message, is the sender's.
void DisposeElementCopy(TrackData* td) {
  Handle copy = FromSlot<char*>(td->element.data);
  td->element.data = 0;
  if (copy && td->dataAtStart) DisposeHandleChecked(copy);
}

}  // namespace

// ---- selecting ----

int16_t CPWCanvas::SelectObject(GrafPtr targetPort, Handle list, int16_t index) {
  if (!list || !*list) return 0;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(targetPort);
  ClearToolTracking(targetPort);
  DeselectAllObjects(targetPort, list);
  if (ObjectRecord* r = index >= 0 ? ObjectRecordAt(list, index) : nullptr) {
    const uint16_t kind = r->kind;
    const WindowRecord* w = WindowOf(targetPort);
    if (!HasTextProc(r)) {
      r->flags |= kObjSelected;
      HiliteSelectedObjects(targetPort, list);
      if (IsChartKind(kind)) SetCurrentElement(targetPort, list, index);
      if (kind == kKindCommonBulletText) SendObjectMessage(targetPort, list, index, kObjMsgOpenForEditing);
    } else if (w && IsTextToolCode(w->currentTool)) {
      SendObjectMessage(targetPort, list, index, kObjMsgOpenForEditing);
      HiliteSelectedObjects(targetPort, list);
    } else {
      r->flags |= kObjSelected;
      HiliteSelectedObjects(targetPort, list);
      if (IsTextKind(kind)) SendObjectMessage(targetPort, list, index, kObjMsgOpenForEditing);
    }
    // Taken again: the messages may have moved the list.
    if (const ObjectRecord* again = ObjectRecordAt(list, index)) {
      const LRect bounds = again->bounds;
      UnionLRect(&bounds, &gDrawingLRect);
      InvalLRectMargin(targetPort, &bounds);
    }
  }
  pwml_MacSetPort(saved);
  RefreshSelection();
  return 1;
}

int32_t CPWCanvas::SelectObjectIndex(int16_t index) {
  return port ? SelectObject(port, GetPortObjectList(port), index) : 0;
}

void CPWCanvas::SelectAllObjects() {
  if (!port) return;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  Handle list = GetPortObjectList(port);
  DeselectAllObjects(port, list);
  const LRect everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  SelectObjectsInRect(port, list, &everything);
  pwml_MacSetPort(saved);
  const Rect whole = port->portRect;
  InvalidateCanvasRect(&whole);
}

int32_t CPWCanvas::SelectTextObjectAt(const Point* local) {
  if (!port || !local) return 0;
  LPoint at{};
  PtToLPt(port, *local, &at);
  Handle list = GetPortObjectList(port);
  const int16_t index = FindObjectAt(port, list, at);
  if (index < 0) return index;
  if (!HasTextProc(ObjectRecordAt(list, index))) return 0;
  CloseEmptyTextEdit(port);
  return SelectObject(port, list, index);
}

int16_t CPWCanvas::LockSelection(int16_t lock) { return port ? LockSelectedObjects(port, lock) : 0; }

// ---- the current object's kind ----

bool CPWCanvas::IsCurrentElementPicture() {
  const ObjectRecord* r = SingleSelected(port);
  if (!r) return false;
  const uint32_t picture = ObjectProcId(PictureObjectProc);
  return r->proc == picture || KindProcIs(r->proc, kKindImage) || KindProcIs(r->proc, kKindPictureVariant);
}

int16_t CPWCanvas::IsCurrentElementText() { return HasTextProc(SingleSelected(port)) ? 1 : 0; }

bool CPWCanvas::IsCurrentElementOLE() {
  const ObjectRecord* r = SingleSelected(port);
  return r && r->kind == kKindOLE;
}

bool CPWCanvas::CanFormatCurrentElement(int32_t which) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || !s->oneSelected || s->singleIndex < 0) return false;
  if (which > 9) return s->editIndex >= 0;
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), s->singleIndex);
  if (!r) return false;
  switch (r->kind) {
    case 1: case 10: case 11: case 17: case 18: case 30: case 31: case 34: case 41: case 42: case 49:
    case 50: case 51: case 53:
      return true;
    default:
      return false;
  }
}

bool CPWCanvas::IsSelectionFillable() {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 0, 0)) return true;
  bool fillable = true;
  do {
    const ObjectRecord* r = loop.record();
    if (!(r->flags & kObjSelected)) continue;
    const uint32_t p = r->proc;
    fillable = HasTextProc(r) || KindProcIs(p, kKindArc) || KindProcIs(p, kKindBezier) ||
               KindProcIs(p, kKindChart) || KindProcIs(p, kKindPolygon) || KindProcIs(p, kKindOval) ||
               KindProcIs(p, kKindRect) || KindProcIs(p, kKindRoundRect);
  } while (fillable && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return fillable;
}

bool CPWCanvas::CanPasteAsPictureFill() {
  GrafPtr saved = gDrawingPort;
  gDrawingPort = port;
  const SelectionRecord* s = SelectionOf(port);
  ObjectAttributes attributes{};
  const bool can = port && IsDrawingWindow(port) && s && (s->oneSelected || s->summaryFlag) &&
                   CanTakePictureFill(port, &attributes);
  gDrawingPort = saved;
  return can;
}

// ---- reshaping ----

bool CPWCanvas::CanReshapeCurrentObject() {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || !s->oneSelected || s->severalSelected || s->singleIndex < 0) return false;
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), s->singleIndex);
  if (!r) return false;
  switch (r->kind) {
    case kKindArc: case kKindRoundRect: case kKindBezier: case kKindPolygon: case kKindFreehand:
      return true;
    default:
      return false;
  }
}

bool CPWCanvas::BeginReshapeCurrentObject() {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || s->singleIndex < 0) return false;
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), s->singleIndex);
  if (!r) return false;
  const bool pointShape = r->kind == kKindBezier || r->kind == kKindFreehand || r->kind == kKindPolygon;
  if (pointShape && r->rotation > kRotatedAbove) {
    pwui::MessageBeep(MB_OK);
    return false;
  }
  r->flags |= kObjReshaping;
  const LRect bounds = r->bounds;
  InvalLRectMargin(port, &bounds);
  return true;
}

void CPWCanvas::RefitObject(int16_t objectIndex) {
  Handle list = GetPortObjectList(port);
  if (!ObjectRecordAt(list, objectIndex)) return;
  TrackData track;
  InitTrackData(&track);
  track.option = kRefitOption;
  ReshapeBlock block{&track, list, objectIndex, LPoint{}};
  SendReshapeMessage(port, &block, kObjMsgBeginReshape, false);
  track.element.bounds = track.element.geometry;
  SendReshapeMessage(port, &block, kObjMsgEndReshape, true);
  DisposeElementCopy(&track);
}

void CPWCanvas::RefitSelectedTextObjects() {
  for (int16_t index : SelectedTextIndices(port, GetPortObjectList(port))) RefitObject(index);
}

void CPWCanvas::RescaleObjects(GrafPtr target, Handle list, int16_t resolution) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(target, list, &loop, 1, 0)) return;
  std::vector<int16_t> indices;
  do indices.push_back(loop.index);
  while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  for (int16_t index : indices) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    TrackData track;
    InitTrackData(&track);
    std::memcpy(&track.element, r, sizeof(ObjectRecord));
    track.option = resolution;
    ReshapeBlock block{&track, list, index, LPoint{resolution, 0}};
    SendReshapeMessage(target, &block, kObjMsgRescale, true);
  }
}

// ---- arrowheads ----

namespace {

// One walk of the arrowhead slots: reading (set false) ANDs the heads of what counts into flags,
// setting writes them; true when anything counted.
bool WalkArrowheads(GrafPtr port, Handle list, int16_t onlySelected, ArrowWalk& walk) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, kSkipLocked)) return false;
  bool any = false;
  bool stop = false;
  do {
    ObjectRecord* r = loop.record();
    if (onlySelected && !(r->flags & kObjSelected)) continue;
    bool counted = false;
    if (r->kind == kKindChart) {
      Handle sub = SubListOf(r);
      if (walk.elementIndex >= 0 && sub) {
        ObjectRecord* e = ObjectRecordAt(sub, walk.elementIndex);
        if (e && std::abs(int32_t(e->elementId)) == kChartLineElement) {
          counted = true;
          if (walk.set) SetHeads(port, e, walk.flags, true);
          else walk.flags = (walk.flags & e->flags) | kObjChartElement;
        }
      }
    } else if (r->kind == kKindQuickTime || r->kind == 44 || r->kind == kKindChartMultiples) {
      Handle sub = walk.elementIndex < 0 ? SubListOf(r) : nullptr;
      if (sub) {
        ArrowWalk inner = walk;
        inner.flags = walk.set ? walk.flags : uint32_t(kArrowheadStart);
        if (WalkArrowheads(port, sub, 0, inner)) {
          counted = true;
          if (!walk.set) walk.flags &= inner.flags;
        }
      }
    } else if (r->kind == kKindArrow || std::abs(int32_t(r->elementId)) == kChartLineElement) {
      counted = true;
      const bool chartLine = std::abs(int32_t(r->elementId)) == kChartLineElement;
      if (walk.set) {
        SetHeads(port, r, walk.flags, false);
      } else {
        walk.flags &= r->flags;
        if (chartLine) walk.flags |= kObjChartElement;
      }
    }
    if (counted) {
      any = true;
    } else if (!onlySelected) {
      any = false;
      stop = true;
    }
  } while (!stop && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return any;
}

}  // namespace

bool CPWCanvas::GetSelectionArrowheads(Handle list, int32_t* flags, int16_t onlySelected) {
  if (!flags) return false;
  const SelectionRecord* s = SelectionOf(port);
  ArrowWalk walk;
  walk.elementIndex = s ? s->elementIndex : int16_t(-1);
  walk.flags = uint32_t(kArrowheadStart);
  const bool found = WalkArrowheads(port, list, onlySelected, walk);
  *flags = found ? int32_t(walk.flags) : 0;
  return found;
}

bool CPWCanvas::SetSelectionArrowheads(Handle list, int32_t flags, int16_t onlySelected) {
  const SelectionRecord* s = SelectionOf(port);
  ArrowWalk walk;
  walk.elementIndex = s ? s->elementIndex : int16_t(-1);
  walk.set = true;
  walk.flags = uint32_t(flags);
  return WalkArrowheads(port, list, onlySelected, walk);
}

// ---- paragraphs ----

void CPWCanvas::GetParagraphLevelRange(Handle flatText, uint8_t* lowest, uint8_t* highest) {
  uint8_t low = kNoLevel, high = 0;
  int32_t offset = 0, runCount = 0, length = 0;
  if (StoredRunsOf(flatText, &offset, &runCount, &length)) {
    const int32_t size = pwml_GetHandleSize(flatText);
    for (int32_t i = 0; i < runCount - 1; ++i) {
      const int64_t at = int64_t(offset) + int64_t(i) * 24;
      if (at + 24 > size) break;
      const uint8_t* run = reinterpret_cast<const uint8_t*>(*flatText) + at;
      if (pwbytes::GetI32LE(run) >= length - 1) break;
      low = std::min(low, run[6]);
      high = std::max(high, run[6]);
    }
  }
  if (lowest) *lowest = low;
  if (highest) *highest = high;
}

bool CPWCanvas::GetSelectionParagraphLevelRange(Handle list, uint8_t* lowest, uint8_t* highest) {
  if (!list || !lowest || !highest) return false;
  uint8_t low = kNoLevel, high = 0;
  bool seen = false;
  ObjectLoopData loop;
  std::vector<Handle> texts;
  if (BeginObjectLoop(port, list, &loop, 1, kSkipLocked)) {
    do {
      const ObjectRecord* r = loop.record();
      if ((r->flags & kObjSelected) && IsTextKind(r->kind)) texts.push_back(FromSlot<char*>(r->data));
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  for (Handle text : texts) {
    uint8_t l = kNoLevel, h = 0;
    GetParagraphLevelRange(text, &l, &h);
    low = std::min(low, l);
    high = std::max(high, h);
    seen = true;
  }
  *lowest = low == kNoLevel ? 0 : low;
  *highest = high;
  return seen;
}

bool CPWCanvas::GetSelectionLineSpacing(int32_t* spacing, int32_t* rule) {
  ParagraphValues v;
  if (!ReadParagraphValues(FirstSelectedText(port, GetPortObjectList(port)), &v)) return false;
  if (spacing) *spacing = v.spacing;
  if (rule) *rule = v.rule;
  return true;
}

bool CPWCanvas::GetSelectionTextLayout(int32_t* first, int32_t* second, int32_t* third) {
  if (!first && !second && !third) return false;
  ParagraphValues v;
  if (!ReadParagraphValues(FirstSelectedText(port, GetPortObjectList(port)), &v)) return false;
  if (first) *first = v.first;
  if (second) *second = v.second;
  if (third) *third = v.third;
  return true;
}

bool CPWCanvas::SetSelectionLineSpacing(int32_t spacing, int32_t rule) {
  Handle list = GetPortObjectList(port);
  const std::vector<int16_t> texts = SelectedTextIndices(port, list);
  if (texts.empty()) return false;
  for (int16_t index : texts) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (r) WriteParagraphValues(FromSlot<char*>(r->data), spacing, rule);
  }
  const int32_t twips = PageUnitsToTwips(port, spacing, GetScreenDpiY());
  for (int16_t index : texts) {
    PARAFORMAT2 format{};
    format.cbSize = sizeof(PARAFORMAT2);
    format.dwMask = kParaLineSpacing;
    format.dyLineSpacing = twips;
    format.bLineSpacingRule = kRuleInTwips;
    SendParagraphFormat(port, list, index, format);
    RefitObject(index);
  }
  return true;
}

// ---- the spacing page ----

bool CPWCanvas::GetTextSpacing(int32_t* line, int32_t* paragraph) {
  if (line) *line = 0;
  if (paragraph) *paragraph = 0;
  ParagraphValues v;
  if (!ReadParagraphValues(FirstSelectedText(port, GetPortObjectList(port)), &v)) return false;
  // The stored header keeps the paragraph spacing in the word before the line spacing.
  if (line) *line = v.spacing;
  if (paragraph) *paragraph = v.rule;
  return true;
}

bool CPWCanvas::GetTextSizeRange(uint8_t* smallest, uint8_t* largest) {
  int32_t low = INT32_MAX, high = 0;
  bool found = false;
  Handle list = GetPortObjectList(port);
  for (int16_t index : SelectedTextIndices(port, list)) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    Handle flat = r ? FromSlot<char*>(r->data) : nullptr;
    int32_t offset = 0, runCount = 0, length = 0;
    if (!StoredRunsOf(flat, &offset, &runCount, &length)) continue;
    found = true;
    const int32_t size = pwml_GetHandleSize(flat);
    // The closing run carries no characters of its own.
    for (int32_t i = 0; i < std::max(runCount - 1, 1); ++i) {
      const int64_t at = int64_t(offset) + int64_t(i) * 24;
      if (at + 24 > size) break;
      const uint8_t* run = reinterpret_cast<const uint8_t*>(*flat) + at;
      const int32_t points = std::clamp<int32_t>(pwbytes::GetI16LE(run + 6), 0, 255);
      low = std::min(low, points);
      high = std::max(high, points);
    }
  }
  if (smallest) *smallest = uint8_t(found && low != INT32_MAX ? low : 0);
  if (largest) *largest = uint8_t(high);
  return found;
}

bool CPWCanvas::SetTextSpacing(int32_t line, int32_t paragraph) {
  Handle list = GetPortObjectList(port);
  const std::vector<int16_t> texts = SelectedTextIndices(port, list);
  if (texts.empty()) return false;
  const int32_t dpi = GetScreenDpiY();
  for (int16_t index : texts) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r || !WriteParagraphValues(FromSlot<char*>(r->data), line, paragraph)) continue;
    // A rich text draws from its own paragraph format: it takes both spacings too, or a page
    // that set the paragraph spacing would leave it as it was.
    PARAFORMAT2 format{};
    format.cbSize = sizeof(PARAFORMAT2);
    format.dwMask = kParaLineSpacing | PFM_SPACEAFTER;
    format.dyLineSpacing = PageUnitsToTwips(port, line, dpi);
    format.bLineSpacingRule = kRuleExact;
    format.dySpaceAfter = PageUnitsToTwips(port, paragraph, dpi);
    SendParagraphFormat(port, list, index, format);
    RefitObject(index);
  }
  SetDocDirty(1);
  return true;
}

int32_t CPWCanvas::SyncInPlaceEditor(int32_t) { return 0; }

// ---- bullets ----

bool CPWCanvas::GetSelectionBulletLevels(Handle list, void* levels) {
  if (!list || !levels) return false;
  auto* out = static_cast<uint8_t*>(levels);
  bool copied = false;
  for (int16_t index : SelectedTextIndices(port, list)) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    if (copied) {
      pwbytes::PutU16LE(out + 2, uint16_t(pwbytes::GetU16LE(out + 2) | kLevelsSeveral));
      continue;
    }
    if (ReadBulletLevels(port, FromSlot<char*>(r->data), out)) {
      pwbytes::PutU16LE(out + 2, uint16_t(pwbytes::GetU16LE(out + 2) | kLevelsCopied));
      copied = true;
    }
  }
  return copied;
}

bool CPWCanvas::SetSelectionBullets(Handle list, int32_t enable, int16_t on) {
  if (!enable || !list) return false;
  bool switched = false;
  for (int16_t index : SelectedTextIndices(port, list)) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    Handle old = FromSlot<char*>(r->data);
    Handle made = SwitchBullets(port, old, on != 0);
    if (!made) continue;
    ObjectRecord* again = ObjectRecordAt(list, index);
    again->data = pwbytes::ToSlot(made);
    const LRect bounds = again->bounds;
    if (old) pwml_DisposeHandle(old);
    InvalLRectMargin(port, &bounds);
    switched = true;
  }
  if (switched) SetDocDirty(1);
  return switched;
}
