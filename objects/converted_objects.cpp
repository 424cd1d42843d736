/*
 * Builds the shape and text records that converters add to an object list. For text,
 * NewConvertedTextBlock packs characters and style into one block, and MakeConvertedText takes
 * that block with the same length and alignment word, lays it out through the text services and
 * either reports the measured box or stores a flattened record. Both work out the block's offsets
 * from the text length, so they must change together. Rectangle arithmetic runs in 64 bits and is
 * clamped to 32.
 */
#include "objects/converted_objects.h"

#include <climits>
#include <cstring>
#include <vector>

#include "draw/pict_text.h"
#include "platform/bytes.h"

namespace {

constexpr int kRunBytes = 24;
constexpr int kParagraphBytes = 12;

int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// Room for the text and its NUL, rounded up to even: 5 gives 6, 6 gives 8.
int32_t TextBytes(int32_t length) { return (length + 2) & ~1; }

}  // namespace

ObjectRecord NewConvertedShape(uint16_t kind, ObjectProc proc, const ObjectAttributes& a) {
  ObjectRecord r{};
  r.kind = kind;
  r.proc = ObjectProcId(proc);
  r.flags = kObjSelected;
  std::memcpy(r.attributes, &a, sizeof a);
  return r;
}

int16_t AddConvertedObject(GrafPtr port, Handle list, const ObjectRecord& made) {
  const int16_t i = ObjectRecordAlloc(port, list);
  ObjectRecord* r = ObjectRecordAt(list, i);
  if (i < 0 || !r) return -1;
  // Copying made overwrites the whole record, so the slot's own links are saved first and put
  // back.
  const int16_t next = r->next, prev = r->prev;
  *r = made;
  r->next = next;
  r->prev = prev;
  return i;
}

Handle NewLPointHandle(const LPoint* points, size_t count) {
  Handle h = pwml_NewHandle(Size(count * 8));
  if (!h) return nullptr;
  for (size_t k = 0; k < count; ++k) {
    pwbytes::PutU32LE(*h + 8 * k, uint32_t(points[k].v));
    pwbytes::PutU32LE(*h + 8 * k + 4, uint32_t(points[k].h));
  }
  return h;
}

Handle NewConvertedTextBlock(const uint8_t* text, int32_t n, const ConvertedTextRun& run, uint32_t* alignOut) {
  const int32_t textBytes = TextBytes(n);
  // With 5 characters the text takes bytes 0 to 5, the alignment word 6 to 9, the runs 10 to 33
  // and 34 to 57, and the paragraph format the last 12 of 70, left zero by the clearing
  // allocation.
  Handle h = pwml_NewHandleClear(Size(textBytes + 4 + 2 * kRunBytes + kParagraphBytes));
  if (!h) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  if (n) std::memcpy(p, text, size_t(n));
  uint32_t align = 0;
  // The first matching bit wins: justified, then right, then centre.
  if (run.horizontal & 0x80) align = 192;
  else if (run.horizontal & 4) align = 128;
  else if (run.horizontal & 2) align = 64;
  pwbytes::PutU32LE(p + textBytes, align);
  uint16_t vertical = 0;
  if (run.vertical & 0x10) vertical = 1;
  else if (run.vertical & 0x20) vertical = 2;
  else if (run.vertical & 0x40) vertical = 3;
  uint8_t* r = p + textBytes + 4;
  pwbytes::PutU32LE(r, 0);
  pwbytes::PutU16LE(r + 4, uint16_t(run.font));
  pwbytes::PutU16LE(r + 6, uint16_t(run.size));
  r[8] = run.face;
  r[9] = 0;
  pwbytes::PutU16LE(r + 10, run.color);
  pwbytes::PutU16LE(r + 12, vertical);
  pwbytes::PutU16LE(r + 14, run.charset);
  std::memcpy(r + 16, run.styleWords, 4);
  pwbytes::PutU32LE(r + 20, run.locale);
  std::memcpy(r + kRunBytes, r, kRunBytes);
  // The closing copy differs only in its start, n + 1, just past the NUL.
  pwbytes::PutU32LE(r + kRunBytes, uint32_t(n + 1));
  *alignOut = align;
  return h;
}

int16_t MakeConvertedText(GrafPtr port, Handle list, LRect* rect, const TextStyle& style, Handle block, int32_t n,
                          uint32_t align, bool measureOnly, const ConvertedTextBox& box, int16_t* last) {
  const PictTextServices& text = GetPictTextServices();
  if (!text.newRecord || !text.measure || !text.setRects || !text.flatten || !text.dispose) return kConvertedTextFailed;
  const int32_t textBytes = TextBytes(n);
  Handle runs = pwml_NewHandle(2 * kRunBytes);
  Handle format = pwml_NewHandleClear(24);
  if (!runs || !format) {
    if (runs) pwml_DisposeHandle(runs);
    if (format) pwml_DisposeHandle(format);
    return kConvertedTextFailed;
  }
  std::memcpy(*runs, *block + textBytes + 4, 2 * kRunBytes);
  // The low byte of the run's little-endian vertical word, enough for its values 0 to 3.
  const uint8_t vertical = uint8_t((*block)[textBytes + 4 + 12]);
  // The paragraph's five margins and tab count: all 0 here, so the format stays empty.
  int16_t index = -1;
  // The record joins the list before the layout, so each later failure has to free it again.
  if (!measureOnly) {
    ObjectRecord made{};
    made.kind = kKindText;
    made.proc = ObjectProcId(TextElementProc);
    made.flags = kObjSelected;
    std::memcpy(made.attributes, &style, sizeof style);
    index = AddConvertedObject(port, list, made);
    if (index < 0) {
      pwml_DisposeHandle(runs);
      pwml_DisposeHandle(format);
      return kConvertedTextFailed;
    }
  }
  const int32_t w = Saturate(int64_t(rect->right) - rect->left);
  LRect rects[2];
  // The engine works from a box at 0, 0. Only the left inset comes from the converter; the right
  // one is fixed, so a width of 10000 ends at 8976.
  rects[0] = LRect{0, box.leftInset, Saturate(int64_t(rect->bottom) - rect->top), Saturate(int64_t(w) - 1024)};
  rects[1] = rects[0];
  // The text's bytes taken aside: making the record moves the blocks.
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*block), reinterpret_cast<uint8_t*>(*block) + n);
  Handle record = text.newRecord(port, uint16_t(align | 8), rects, bytes.data(), n, runs, 2, format);
  pwml_DisposeHandle(runs);
  pwml_DisposeHandle(format);
  if (!record) {
    if (index >= 0) FreeObjectRecord(list, index);
    *last = -1;
    return kConvertedTextFailed;
  }
  PictTextMeasure m;
  text.measure(record, &m);
  const int32_t height = Saturate(int64_t(m.height) + box.heightExtra);
  LRect r = *rect;
  // Top keeps the top edge, bottom the bottom edge, and baseline lifts the box by the first
  // ascent. Middle centres it: 100 to 300 with height 80 becomes 160 to 240.
  switch (vertical) {
    case 0: r.bottom = Saturate(int64_t(r.top) + height); break;
    case 1: {
      const int32_t mid = Saturate((int64_t(r.top) + r.bottom) / 2);
      r.top = Saturate(int64_t(mid) - height / 2);
      r.bottom = Saturate(int64_t(r.top) + height);
      break;
    }
    case 2: r.top = Saturate(int64_t(r.bottom) - height); break;
    default:
      r.top = Saturate(int64_t(r.top) - m.firstAscent);
      r.bottom = Saturate(int64_t(r.top) + height);
      break;
  }
  rects[0].bottom = rects[1].bottom = Saturate(int64_t(r.bottom) - r.top);
  text.setRects(record, rects);
  if (measureOnly) {
    text.dispose(record);
    r.left = Saturate(int64_t(r.left) - box.measureShift);
    // Counted from the left edge already shifted: left 5000 and width 3000 with the default box
    // give 3976 to 11072.
    r.right = Saturate(int64_t(r.left) + m.width + box.measureExtra);
    *rect = r;
    return 0;
  }
  Handle flat = text.flatten(record);
  text.dispose(record);
  // Looked up only now, since the engine's allocations may have moved the list's block.
  ObjectRecord* o = ObjectRecordAt(list, index);
  if (!flat || !o) {
    if (flat) pwml_DisposeHandle(flat);
    FreeObjectRecord(list, index);
    *last = -1;
    return kConvertedTextFailed;
  }
  o->data = pwbytes::ToSlot(flat);
  o->geometry = o->bounds = r;
  *last = index;
  return 0;
}
