/*
 * Draws, hit-tests, re-measures and restyles chart texts through message procedures, and makes the
 * stored records behind them. An object carries its style and a text id; the characters and their
 * measure sit under that id in the keyed store of the list that holds the object. Making or
 * re-measuring a text follows one order: set the layout mode, measure into a handle, put the size
 * into the object, write the record. The hidden and fixed procedures answer a few messages
 * themselves and hand the rest to the ordinary one, which falls back on the base object.
 */
#include "chart/chart_text_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/font_list.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "core/text_run_list.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/chart_text_record.h"
#include "objects/hit_test.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/polygon_build.h"
#include "objects/object_moves.h"
#include "objects/text_gdip.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "text/fonts/font_table.h"

using namespace pwbytes;

namespace {
// Added to the flags of a text when SetObjectText fills it; the value stands until it is set
// again, so a builder must clear it itself.
uint32_t gExtraTextFlags = 0;
ChartTextOutputProcs gOutput;

constexpr int16_t kTextHandleStyle = 3;
constexpr int16_t kInitialTextRecordSize = 24;
constexpr uint8_t kFaceMask = 0x7F;

// The result points into the record itself, so a write through it changes the object at once, and
// it is valid only as long as the record pointer is.
TextStyle* StyleOf(ObjectRecord* r) { return reinterpret_cast<TextStyle*>(r->attributes); }

Handle StoreOf(Handle list) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  return h ? FromSlot<char*>(h->store) : nullptr;
}

// The store is handed the bare pointer *text, so the handle is locked while the store may
// allocate; putting back the old state rather than unlocking keeps a lock the caller held. The
// caller still owns text afterwards.
PWStatus PutTextRecord(Handle list, int16_t id, Handle text) {
  Handle store = StoreOf(list);
  if (!store) return kStatusNotFound;
  const SInt8 state = pwml_HGetState(text);
  pwml_HLock(text);
  const PWStatus status = KeyedStorePut(store, 0, id, *text, int32_t(pwml_GetHandleSize(text)));
  pwml_HSetState(text, state);
  return status;
}

// One element more than the characters for the closing zero, so an empty text gives a size of 1.
// Measuring reads this copy because it writes its result into the same handle the characters came
// from.
std::vector<char16_t> CharactersOf(Handle text) {
  std::vector<char16_t> chars(size_t(TextRecordCharCount(text)) + 1);
  GetTextString(text, chars.data(), int32_t(chars.size()));
  return chars;
}

int32_t WidthOf(Handle text) { return GetI32LE(*text + kTextRecordWidth); }

// The outline polygon's points (five, the first again last).
bool OutlinePoints(GrafPtr port, const ObjectRecord* r, std::vector<Point>* out) {
  Handle poly = TextObjectOutline(port, r);
  if (!poly) return false;
  const int16_t n = PolygonPointCount(poly);
  const Point* p = PolygonPoints(poly);
  out->assign(p, p + n);
  DisposePolygonHandle(poly);
  // Hilite indexes the corners 0 to 3 without a check of its own and relies on this minimum.
  return out->size() >= 5;
}

void DrawChartText(GrafPtr port, void* data) {
  auto* r = static_cast<ObjectRecord*>(data);
  // In find mode the outline is filled with the port's pen pattern in place of the characters.
  if (r->flags & kObjFindMode) {
    if (Handle poly = TextObjectOutline(port, r)) {
      pwml_FillPoly(reinterpret_cast<PolyHandle>(poly), &port->pnPat);
      DisposePolygonHandle(poly);
    }
    return;
  }
  TextStyle* style = StyleOf(r);
  // The byte is forced to 1 only for the time of the drawing and then put back, so that the stored
  // style does not change by being drawn.
  const uint8_t saved = style->styleByte11;
  if (style->textShadowOn) style->styleByte11 = 1;
  DrawTextObject(port, r);
  StyleOf(r)->styleByte11 = saved;
}

int16_t Draw(GrafPtr port, ObjectRecord* r) {
  // The shadow goes first so that the text is painted over it; it takes DrawChartText as its
  // drawing step and so follows the same rules as the text.
  if (StyleOf(r)->textShadowOn) DrawObjectShadow(port, r, DrawChartText, 1);
  DrawChartText(port, r);
  return 1;
}

int16_t Hilite(GrafPtr port, ElementData* e) {
  std::vector<Point> p;
  if (!e->record) return 1;
  const bool turned = e->record->flags & kObjFreeTransform;
  if (!OutlinePoints(port, e->record, &p)) return 1;
  // Unturned: top-right, bottom-right, bottom-left, top-left; turned: the corners from top-left.
  const Point l0 = turned ? p[0] : p[2], l1 = turned ? p[3] : p[3];
  const Point r0 = turned ? p[1] : p[0], r1 = turned ? p[2] : p[1];
  // One handle at the middle of the left edge, one at the middle of the right. An unturned text
  // from (v 10, h 20) to (v 30, h 90) has p[2] = (30, 20) and p[3] = (10, 20), which gives (20,
  // 20); p[0] and p[1] give (20, 90).
  DrawSelectionHandle(port, Point{int16_t((l0.v + l1.v) / 2), int16_t((l0.h + l1.h) / 2)}, kTextHandleStyle);
  DrawSelectionHandle(port, Point{int16_t((r0.v + r1.v) / 2), int16_t((r0.h + r1.h) / 2)}, kTextHandleStyle);
  return 1;
}

// On the answer 1 the new path belongs to the caller, as HitTest shows by deleting it; on 0 the
// block's path is left as it was.
int16_t MakePath(GrafPtr port, PathBlock* block) {
  std::vector<Point> p;
  if (!block->record || !OutlinePoints(port, block->record, &p)) return 0;
  auto* path = new pwgdiplus::GraphicsPath(pwgdiplus::FillModeAlternate);
  std::vector<pwgdiplus::PointF> pts;
  for (const Point& q : p) pts.emplace_back(float(q.h), float(q.v));
  path->AddLines(pts.data(), int(pts.size()));
  path->CloseFigure();
  block->path = path;
  return 1;
}

// The default path test reads a text style's font byte as a fill pattern; a text's outline is
// filled whatever its font, so its interior counts too.
int16_t HitTest(GrafPtr port, ElementData* e) {
  const int16_t answer = HitTestObjectPath(port, e);
  // Any hit of the default test stands; only a miss goes on to the test of the interior.
  if (answer != kHitNone || !e->record) return answer;
  PathBlock block{e->record, nullptr, 0};
  if (!MakePath(port, &block)) return kHitNone;
  double x = 0, y = 0;
  LPtToPtF(port, ElementPoint(e), &x, &y, Point{0, 0});
  const bool inside = block.path->IsVisible(float(x), float(y));
  delete block.path;
  return inside ? kHitInterior : kHitNone;
}

int16_t NoteFonts(int16_t message, GrafPtr port, ElementData* e) {
  if (!e->record) return 0;
  // Only the message for all fonts asks the PDF check; when it claims the text, the font is not
  // noted but the message still counts as handled.
  if (message == kObjMsgFontsUsedAll && gOutput.pdfFontCheck && gOutput.pdfFontCheck(port, e)) return 1;
  const TextStyle* s = StyleOf(e->record);
  // The top bit of the face is masked off, so a face of 0x81 is noted as 0x01.
  NoteFontUsed(s->font, int16_t(s->face & kFaceMask), s->size, uint16_t(s->styleKey));
  return 1;
}

int16_t RemapFonts(ElementData* e) {
  if (!e->record) return 0;
  Handle table = GetTableBeingApplied();
  const int32_t i = FindFontEntry(StyleOf(e->record)->font, 0, table);
  // A font the table does not list keeps its number, and the message is still answered as done.
  if (i < 0) return 1;
  const char* entry = *table + int32_t(i) * kFontTableEntrySize;
  TextStyle* s = StyleOf(e->record);
  // Font number and style key are replaced together from the same entry, so that the key does not
  // stay behind from the old font.
  s->font = GetI16LE(entry + offsetof(FontTableEntry, currentNumber));
  s->styleKey = GetI16LE(entry + offsetof(FontTableEntry, word));
  return 1;
}

// Re-measures after a style change; the object keeps its place.
int16_t Remeasure(GrafPtr port, ElementData* e) {
  // The list's own copy is preferred; the record in the element data serves only when the index
  // finds nothing.
  ObjectRecord* r = ObjectRecordAt(e->list, e->index);
  if (!r) r = e->record;
  if (!r) return 0;
  // Copied by value, because storing the new size goes through the object and these three must be
  // put back afterwards to keep its place.
  const LRect bounds = r->bounds, geometry = r->geometry;
  const LPoint origin = r->origin;
  SetTextLayoutMode(r->flags & kTextLayoutReversed);
  const int16_t id = ChartTextId(r);
  Handle text = GetObjectTextMetrics(r);
  if (!text) return int16_t(kStatusNotFound);
  int32_t width = WidthOf(text);
  TextStyle style;
  // The record is looked up by index again after the calls above, since the list's block may have
  // moved and left the old pointer stale.
  r = ObjectRecordAt(e->list, e->index);
  std::memcpy(&style, (r ? r : e->record)->attributes, sizeof style);
  const std::vector<char16_t> chars = CharactersOf(text);
  FontManagerMeasureTextRuns(chars.data(), &style, &text, 0);
  // The width can grow but not shrink: an old width of 120 stays when the new measure is 95 and
  // becomes 140 when it is 140.
  width = std::max(width, WidthOf(text));
  StoreTextSize(text, e->list, e->index, id, width);
  if ((r = ObjectRecordAt(e->list, e->index))) {
    r->bounds = bounds, r->geometry = geometry, r->origin = origin;
  }
  const PWStatus status = PutTextRecord(e->list, id, text);
  pwml_DisposeHandle(text);
  // Uses the local copy of the geometry, not the record, whose address may have changed by now.
  InvalLRectMargin(port, &geometry);
  return int16_t(status);
}
// A graphic attribute change lands on the text style as the base object does it, but the text's
// key and its owning list sit inside that block too and are no attributes: they stay. The owner is
// a list handle whose high bytes the change's fill and byte-15 groups would overwrite, after which
// the text's record can no longer be found.
int16_t SetAttributes(GrafPtr port, AttributeChangeBlock* b) {
  if (!b || !b->record) return 0;
  auto* bytes = reinterpret_cast<char*>(b->record);
  const int16_t key = GetI16LE(bytes + kChartTextKeyOffset);
  const uint32_t owner = GetU32LE(bytes + kChartTextOwnerOffset);
  const int16_t answer = BaseObjectProc(kObjMsgSetAttributes, port, b);
  // The list is held locked by the sender for the change, so the record has not moved.
  PutU16LE(bytes + kChartTextKeyOffset, uint16_t(key));
  PutU32LE(bytes + kChartTextOwnerOffset, owner);
  return answer;
}
}  // namespace

void OffsetElementText(GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv) {
  // A move by nothing returns before any move message is sent.
  if (!list || (dh == 0 && dv == 0)) return;
  MoveObjectBy(port, list, index, dh, dv);
}

int16_t ChartTextObjectProc(int16_t message, GrafPtr port, void* data) {
  // What data points to depends on the message: element data for most, but an object record for
  // drawing, a path block for the path and a change block for the style messages. Use e only in
  // cases that carry element data.
  auto* e = static_cast<ElementData*>(data);
  switch (message) {
    case kObjMsgSetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      TextStyle next;
      std::memcpy(&next, b->block, sizeof next);
      // The mask selects which fields of the new style are taken over; the others keep their
      // present values.
      ApplyTextStyleChange(StyleOf(b->record), &next, b->mask);
      return 1;
    }
    case kObjMsgSetAttributes:
      return SetAttributes(port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgDraw:
      return data ? Draw(port, static_cast<ObjectRecord*>(data)) : int16_t(0);
    case kObjMsgHilite:
      return e ? Hilite(port, e) : int16_t(0);
    case kObjMsgPostScript:
      return gOutput.postScript ? gOutput.postScript(port, data) : int16_t(0);
    case kObjMsgPDF:
      return gOutput.pdf ? gOutput.pdf(port, data) : int16_t(0);
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll:
      return e ? NoteFonts(message, port, e) : int16_t(0);
    case kObjMsgRemapFonts:
      return e ? RemapFonts(e) : int16_t(0);
    case kObjMsgMakePath:
      return data ? MakePath(port, static_cast<PathBlock*>(data)) : int16_t(0);
    case kObjMsgHitTest:
      return e ? HitTest(port, e) : int16_t(0);
    case kObjMsgRemeasureText:
      return e ? Remeasure(port, e) : int16_t(0);
    default:
      return BaseObjectProc(message, port, data);
  }
}

int16_t HiddenChartTextObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgFindHit:
      return 0;
    case kObjMsgDraw:
      // Answers as handled, so that nothing is drawn and the base object is not asked either.
      return 1;
    case kObjMsgDrawToDevice: {
      // The block is the show-values request: the text's record, the path that takes its
      // outline and the slot that takes a copy of its brush.
      auto* request = static_cast<TextOutlineCollector*>(data);
      return request && request->record ? CollectTextObjectOutline(port, request) : int16_t(0);
    }
    default:
      return ChartTextObjectProc(message, port, data);
  }
}

namespace {
constexpr uint32_t kFixedTextStyleMask = 0x40800710;
}  // namespace

int16_t FixedChartTextObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgSetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      TextStyle next;
      std::memcpy(&next, b->block, sizeof next);
      // Bits outside the fixed mask are dropped from the request: a change mask of 0x11 leaves
      // 0x10.
      ApplyTextStyleChange(StyleOf(b->record), &next, b->mask & kFixedTextStyleMask);
      return 1;
    }
    case kObjMsgSetAttributes:
      // Reported as done with nothing changed, so the sender sees no refusal.
      return 1;
    case kObjMsgRemeasureText: {
      // Its character is measured whenever it is drawn or written; its word 8 names no stored
      // record, so nothing may be stored under it.
      auto* e = static_cast<ElementData*>(data);
      if (e && e->record) InvalLRectMargin(port, &e->record->geometry);
      return 0;
    }
    default:
      return ChartTextObjectProc(message, port, data);
  }
}

PWStatus SetObjectText(Handle list, const char16_t* text, int16_t index, uint16_t rotation) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || !text) return paramErr;
  // 1: rotation, the engine's flags, the layout mode.
  r->rotation = rotation;
  // The flags are only added, never cleared, and this comes before the layout mode is set so that
  // an added reversed-layout flag already counts for the measuring.
  r->flags |= gExtraTextFlags;
  SetTextLayoutMode(r->flags & kTextLayoutReversed);
  // 2-3: the id and a fresh record; a style without its character-set word gets it first.
  const int16_t id = TakeNextTextId();
  Handle h = pwml_NewHandleClear(kInitialTextRecordSize);
  if (!h) return kStatusOutOfMemory;
  // Allocating the handle may move the list's block, so the record is fetched anew before it is
  // used.
  r = ObjectRecordAt(list, index);
  if (StyleOf(r)->styleKey == 0) {
    // The style is completed in a local copy and the record looked up again before it is written
    // back, so no pointer into the list is held across the font call.
    uint8_t style[sizeof(TextStyle)];
    std::memcpy(style, r->attributes, sizeof style);
    GetFontCharsetAndPitch(style);
    r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, style, sizeof style);
  }
  // 4: measure, no wider than the geometry's right edge.
  TextStyle style;
  std::memcpy(&style, r->attributes, sizeof style);
  const int32_t limit = r->geometry.right;
  const int16_t measured = FontManagerMeasureTextRuns(text, &style, &h, limit);
  // A failed measure leaves size and store untouched, but the rotation, the flags and a completed
  // style stay in the object.
  if (measured != 0) {
    pwml_DisposeHandle(h);
    return measured;
  }
  // 5-6: the size into the object, the record into the store.
  StoreTextSize(h, list, index, id, 0);
  const PWStatus status = PutTextRecord(list, id, h);
  pwml_DisposeHandle(h);
  return status;
}

PWStatus RebuildObjectText(Handle list, int16_t index, int32_t minimumWidth) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return paramErr;
  SetTextLayoutMode(r->flags & kTextLayoutReversed);
  const int16_t id = ChartTextId(r);
  // This handle is ours to dispose of; a new measure reaches the store only through PutTextRecord
  // below.
  Handle text = GetObjectTextMetrics(r);
  if (!text) return kStatusNotFound;
  const std::vector<char16_t> chars = CharactersOf(text);
  // A size of 1 is the closing zero alone: an empty text is not measured, yet its width is still
  // raised to the minimum and stored.
  if (chars.size() > 1) {
    TextStyle style;
    std::memcpy(&style, ObjectRecordAt(list, index)->attributes, sizeof style);
    FontManagerMeasureTextRuns(chars.data(), &style, &text, minimumWidth);
  }
  // A minimum of 200 with a measure of 150 gives 200; with a measure of 230 it gives 230.
  const int32_t width = std::max(minimumWidth, WidthOf(text));
  StoreTextSize(text, list, index, id, width);
  const PWStatus status = PutTextRecord(list, id, text);
  pwml_DisposeHandle(text);
  return status;
}

void SetChartTextExtraFlags(uint32_t flags) { gExtraTextFlags = flags; }
uint32_t GetChartTextExtraFlags() { return gExtraTextFlags; }

ChartTextOutputProcs SetChartTextOutputProcs(const ChartTextOutputProcs& procs) {
  // The previous set is returned so that a caller can put it back later.
  const ChartTextOutputProcs old = gOutput;
  gOutput = procs;
  return old;
}

void InstallChartTextObjects() {
  RegisterObjectKindProc(kKindChartText, ChartTextObjectProc);
  RegisterObjectKindProc(kKindHiddenChartText, HiddenChartTextObjectProc);
  RegisterObjectKindProc(kKindFixedChartText, FixedChartTextObjectProc);
}
