/*
 * Walks an object list, descends into groups and replaces each old text block with a flattened
 * styled text. For one object the block is checked and located first, then its text, first style
 * and frame are copied out, a temporary styled text is built and measured, and its flattened form
 * takes the block's place. The object is changed only after the last step that can fail, so a
 * failure leaves it as it was. One failure flag is shared by all levels of the walk and stops
 * further conversions, though not the walk itself.
 */
#include "data/old_text_objects.h"

#include <string>

#include "core/utilities.h"
#include "draw/pen_colour.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/old_pages.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"
#include "toolbox/memory.h"

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::ToSlot;

namespace old_text {
namespace {

constexpr uint16_t kKindStyledText = kKindText;
constexpr int32_t kTextInset = 1024;      // 4 points each side of the frame
constexpr int32_t kFrameBelowText = 512;  // 2 points under the text
// Bounds the recursion into nested groups. A group below this depth is left unconverted and does
// not count as a failure.
constexpr int kMaxGroupDepth = 64;

// Style-table entry fields.
constexpr int32_t kStyleFont = 6, kStyleFace = 8, kStyleSize = 10, kStyleColor = 12;

int16_t ConvertList(GrafPtr port, Handle list, bool* failed, int depth) {
  ObjectLoopData loop;
  if (depth > kMaxGroupDepth || !BeginObjectLoop(port, list, &loop, 1, 0)) return 1;
  do {
    const int16_t index = loop.index;
    ObjectRecord* r = ObjectRecordAt(list, index);
    // In a do loop, continue goes on to the NextObjectInLoop test, so an index without a record is
    // skipped and the walk advances.
    if (!r) continue;
    if (r->kind == kKindOldText) {
      if (!*failed && !ConvertOldTextObject(port, r)) *failed = true;
      // The conversion allocates and frees handles, so the record is looked up again by index
      // instead of relying on the earlier pointer.
      r = ObjectRecordAt(list, index);
      // True only if the conversion took place; after a failure, or when it was skipped, the
      // object still has its old kind and keeps its procedure and origin.
      if (r->kind == kKindStyledText) {
        r->proc = ObjectProcId(TextElementProc);
        r->origin = LPoint{0, 0};
        r->flags &= ~kOldTextDataPresent;
      }
    } else if (r->flags & kObjHasSubList) {
      // The answer can be ignored because a failure inside the group reaches this level through
      // the shared flag.
      ConvertList(port, FromSlot<char*>(r->data), failed, depth + 1);
    } else if (r->kind == kKindStyledText && !(r->flags & kOldTextDataPresent)) {
      r->origin = LPoint{0, 0};
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return *failed ? 0 : 1;
}

}  // namespace

bool ParseOldTextBlock(Handle block, OldTextBlock* out) {
  if (!out || !IsValidHandle(block) || !*block) return false;
  const int64_t size = pwml_GetHandleSize(block);
  // The fixed header must be there before its size fields are read.
  if (size < kOldBlockHeader) return false;
  const char* p = *block;
  OldTextBlock d;
  d.flags = GetU32LE(p);
  d.frameSize = GetI32LE(p + 4);
  d.textLength = GetI32LE(p + 8);
  d.styleSize = GetI32LE(p + 12);
  d.unusedD = GetI32LE(p + 16);
  d.unusedE = GetI32LE(p + 20);
  d.runSize = GetI32LE(p + 24);
  // Sizes from a file: every part must lie inside the handle before anything is read from it.
  const int32_t parts[] = {d.frameSize, d.textLength, d.styleSize, d.unusedD, d.unusedE, d.runSize};
  // Summed in 64 bits: six sizes near the 32-bit limit would overflow an int32_t and could then
  // appear to fit.
  int64_t end = kOldBlockHeader;
  for (int32_t n : parts) {
    if (n < 0) return false;
    end += n;
  }
  if (end > size || d.frameSize < 8 || d.runSize < kOldRunEntry) return false;
  d.frameAt = kOldBlockHeader;
  d.textAt = d.frameAt + d.frameSize;
  d.stylesAt = d.textAt + d.textLength;
  // The parts lie end to end. With a frame of 8, 10 characters, one 18-byte style, nothing in the
  // two unused parts and one 4-byte run, the offsets are 40, 48, 58 and 76, and the block ends at
  // 80.
  d.runsAt = d.stylesAt + d.styleSize + d.unusedD + d.unusedE;
  for (int i = 0; i < 4; ++i) d.frame[i] = GetI16LE(p + d.frameAt + 2 * i);
  d.styleIndex = GetI16LE(p + d.runsAt + 2);
  // The division counts whole entries only, so a table of 35 bytes still has just entry 0. Nothing
  // is written to out until this last check has passed.
  if (d.styleIndex < 0 || d.styleIndex >= d.styleSize / kOldStyleEntry) return false;
  *out = d;
  return true;
}

int16_t ConvertOldTextObject(GrafPtr port, ObjectRecord* object) {
  if (!object) return 0;
  Handle block = FromSlot<char*>(object->data);
  OldTextBlock d;
  if (!ParseOldTextBlock(block, &d)) return 0;
  // 2. What the new text needs, copied out before anything allocates.
  const char* p = *block;
  const char* entry = p + d.stylesAt + kOldStyleEntry * d.styleIndex;
  StyleRun style = DefaultStyleRun();
  // The entry of the first run styles the whole text; later runs are not read.
  style.font = GetI16LE(entry + kStyleFont);
  style.size = GetI16LE(entry + kStyleSize);
  style.face = uint8_t(entry[kStyleFace]);
  const RGBColor color{GetU16LE(entry + kStyleColor), GetU16LE(entry + kStyleColor + 2),
                       GetU16LE(entry + kStyleColor + 4)};
  int32_t length = d.textLength;
  if ((d.flags & kOldBlockDropLastChar) && length > 0) --length;
  const std::string text(p + d.textAt, size_t(length));
  const uint32_t alignment = object->data2;
  const int16_t top = d.frame[0], left = d.frame[1], bottom = d.frame[2], right = d.frame[3];
  // The record may lie in a list that moves: from here on only copies are read.
  style.colorIndex = FindDocColorIndex(port, &color);

  // 3.
  const int32_t h = (int32_t(bottom) - top) * 256;
  // Units are 1/256 point. A frame 100 points wide gives 104 * 256 = 26624, and with the inset on
  // both sides the text runs from 1024 to 25600, which is 96 points.
  const int32_t w = (int32_t(right) + 4 - left) * 256;
  const LRect rects[2] = {{0, kTextInset, h, w - kTextInset}, {0, kTextInset, h, w - kTextInset}};
  Handle record = NewStyledText(port, rects, &style, nullptr);
  if (!record) return 0;
  RecordOf(record)->flags |= kStyledPortPrepared | kStyledNoDraw;
  // 4.
  SetStyledText(record, text.data(), int32_t(text.size()));
  // Measured after the text is set, since the height depends on how it wraps; the old frame's
  // height served only as a starting value.
  const int32_t height = GetStyledTextHeight(record);
  StyledTextRecord* r = RecordOf(record);
  r->boxRect.bottom = r->boxRect.top + height;
  r->textRect.bottom = r->textRect.top + height;
  r->flags &= ~kStyledNoDraw;
  // The old flags map across as older pages were always converted: 2 to 0x40, 4 to 0x80.
  if (alignment & kOldAlignRight) r->flags |= kStyledAlignCentre;
  else if (alignment & kOldAlignCentre) r->flags |= kStyledAlignRight;
  // 5.
  Handle flat = FlattenStyledText(record);
  // Released before the nil check, so the temporary text is freed on both outcomes.
  DisposeStyledText(record);
  if (!flat) return 0;
  // From here on nothing can fail, so the object may change. Only the bottom edges move: a text
  // height of 3072 puts them 3584 below the top.
  object->bounds.bottom = object->bounds.top + height + kFrameBelowText;
  object->geometry.bottom = object->geometry.top + height + kFrameBelowText;
  object->data = ToSlot(flat);
  object->kind = kKindStyledText;
  // 6.
  object->data2 = 0;
  object->flags &= ~kOldTextDataPresent;
  // Freed last, once the object refers to the new text, so that it never points at a disposed
  // block.
  pwml_DisposeHandle(block);
  return 1;
}

int16_t ConvertOldTextObjects(GrafPtr port, Handle list) {
  bool failed = false;
  return ConvertList(port, list, &failed, 0);
}

void InstallOldTextConversion() { SetConvertOldTextObjectsProc(old_text::ConvertOldTextObjects); }

}  // namespace old_text
