/*
 * Supplies the canvas with functions that read and change the paragraph values, style runs and
 * bullet state of a styled text held in a handle. Paragraph values are read and written directly
 * in the flattened bytes, once ParagraphAt has checked them. Bullet work instead unflattens the
 * text into a temporary record, which is disposed before the function returns.
 * InstallCanvasTextRoutines hands the functions over as one table.
 */
#include "app/canvas_text_routines.h"

#include <algorithm>
#include <cstring>

#include "draw/styled_line_height.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/canvas_text_services.h"
#include "platform/bytes.h"
#include "text/editor/editor_units.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

using pwbytes::GetI32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

// The paragraph values are the first five words of the format block, which follows the header.
constexpr int32_t kParagraphWords = 5;
// Byte offsets inside the format block: its five words lie at 0, 4, 8, 12 and 16, so these are the
// last two.
constexpr int32_t kRuleAt = 12, kSpacingAt = 16;
constexpr int32_t kOldRecordAt = 24, kRecordAt = 28;
constexpr int32_t kRecordTextLength = 72;
constexpr int32_t kBulletedExtraBytes = kBulletExtraHeaderBytes + kParagraphLevelsBytes;
constexpr int32_t kLargestHeightAt = 4;

// Where the format block of a well-formed stored text begins; -1 when it is not one or its block
// cannot hold the paragraph values.
int32_t ParagraphAt(Handle flat) {
  if (!IsValidHandle(flat)) return -1;
  const int32_t size = pwml_GetHandleSize(flat);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*flat);
  if (!FlattenedRunsOf(bytes, size, nullptr, nullptr)) return -1;
  // The size stored at byte 8 must cover five words of 4 bytes, 20 in all, or the read at offset
  // 16 would leave the block.
  if (GetI32LE(bytes + 8) < kParagraphWords * 4) return -1;
  return bytes[0] < 3 ? kOldFlattenedHeaderBytes : kFlattenedHeaderBytes;
}

bool ReadParagraph(Handle flat, ParagraphValues* out) {
  const int32_t at = ParagraphAt(flat);
  if (at < 0) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(*flat) + at;
  *out = ParagraphValues{GetI32LE(p), GetI32LE(p + 4), GetI32LE(p + 8), GetI32LE(p + kRuleAt),
                         GetI32LE(p + kSpacingAt)};
  return true;
}

// Overwrites two words in place, so the handle keeps its size. The parameters come as spacing,
// then rule, the reverse of their order in the block.
bool WriteParagraph(Handle flat, int32_t spacing, int32_t rule) {
  const int32_t at = ParagraphAt(flat);
  if (at < 0) return false;
  auto* p = reinterpret_cast<uint8_t*>(*flat) + at;
  PutU32LE(p + kRuleAt, uint32_t(rule));
  PutU32LE(p + kSpacingAt, uint32_t(spacing));
  return true;
}

bool RunsOf(Handle flat, int32_t* offset, int32_t* runCount, int32_t* textLength) {
  if (!IsValidHandle(flat)) return false;
  const int32_t size = pwml_GetHandleSize(flat);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*flat);
  int32_t at = 0, count = 0;
  if (!FlattenedRunsOf(bytes, size, &at, &count)) return false;
  const int32_t record = bytes[0] < 3 ? kOldRecordAt : kRecordAt;
  if (offset) *offset = at;
  // The count from FlattenedRunsOf is one less than the number of runs: 0 there answers 1 here.
  if (runCount) *runCount = count + 1;
  if (textLength) *textLength = GetI32LE(bytes + record + kRecordTextLength);
  return true;
}

StyledTextRecord* Fields(Handle record) { return reinterpret_cast<StyledTextRecord*>(*record); }

bool ReadStoredLevels(GrafPtr port, Handle flat, uint8_t* levels) {
  Handle record = UnflattenStyledText(port, flat);
  if (!record) return false;
  bool copied = false;
  if (Fields(record)->flags & kStyledLevelMode) {
    Handle extra = SlotHandle(Fields(record)->extraData);
    // Level mode alone is not enough: the extra data must also be long enough for the whole copy
    // into the caller's buffer.
    if (IsValidHandle(extra) && pwml_GetHandleSize(extra) >= kBulletedExtraBytes) {
      std::memcpy(levels, *extra + kBulletExtraHeaderBytes, kParagraphLevelsBytes);
      copied = true;
    }
  }
  DisposeStyledText(record);
  return copied;
}

// The tallest line of the record, in page units.
int32_t LargestLineHeight(GrafPtr port, Handle record) {
  int32_t largest = 0;
  const int16_t lines = Fields(record)->lineCount;
  for (int16_t line = 0; line < std::max<int16_t>(lines, 1); ++line)
    largest = std::max(largest, PixToL(port, StyledLineHeight(record, line, nullptr)));
  return largest;
}

bool BulletsOn(GrafPtr port, Handle record) {
  static_assert(sizeof(ParagraphLevels) == kParagraphLevelsBytes);
  // The levels take the text's own style: its first run.
  const StyleRun model = *reinterpret_cast<const StyleRun*>(*SlotHandle(Fields(record)->runs));
  ParagraphLevels made;
  InitParagraphLevels(&made, &model);
  uint8_t levels[kParagraphLevelsBytes];
  // Edited as bytes, so that the fields below are stored little-endian at fixed offsets.
  std::memcpy(levels, &made, sizeof made);
  PutU32LE(levels + kLargestHeightAt, uint32_t(LargestLineHeight(port, record)));
  PutU16LE(levels, 0);
  PutU16LE(levels + 2, 1);
  Handle extra = SlotHandle(Fields(record)->extraData);
  if (IsValidHandle(extra)) {
    // Resizing a handle can move its block, so the pointer is taken from the handle only
    // afterwards. The bullet header at its front is kept.
    pwml_SetHandleSize(extra, kBulletedExtraBytes);
    if (pwml_MemError() != noErr) return false;
  } else {
    extra = pwml_NewHandleClear(kBulletedExtraBytes);
    if (!extra) return false;
    Fields(record)->extraData = HandleSlot(extra);
  }
  std::memcpy(*extra + kBulletExtraHeaderBytes, levels, kParagraphLevelsBytes);
  Fields(record)->flags |= kStyledLevelMode;
  return true;
}

bool BulletsOff(Handle record) {
  Handle extra = SlotHandle(Fields(record)->extraData);
  if (IsValidHandle(extra)) {
    // The levels are cut off and the header that remains is zeroed.
    pwml_SetHandleSize(extra, kBulletExtraHeaderBytes);
    if (pwml_MemError() != noErr) return false;
    std::memset(*extra, 0, kBulletExtraHeaderBytes);
  }
  const int32_t height = StyledLineHeight(record, 0, nullptr);
  Handle lines = SlotHandle(Fields(record)->lines);
  if (height > 0 && IsValidHandle(lines) && pwml_GetHandleSize(lines) >= int32_t(sizeof(StyledLine)))
    reinterpret_cast<StyledLine*>(*lines)->height = height;
  Fields(record)->flags &= uint16_t(~kStyledLevelMode);
  return true;
}

Handle SwitchStoredBullets(GrafPtr port, Handle flat, bool on) {
  Handle record = UnflattenStyledText(port, flat);
  if (!record) return nullptr;
  const bool bulleted = (Fields(record)->flags & kStyledLevelMode) != 0;
  Handle made = nullptr;
  // A text already in the wanted state gives null, as a failed switch does, so null tells the
  // caller only that there is no new text.
  if (on != bulleted && (on ? BulletsOn(port, record) : BulletsOff(record))) made = FlattenStyledText(record);
  DisposeStyledText(record);
  return made;
}

}  // namespace

void InstallCanvasTextRoutines() {
  CanvasTextRoutines r;
  r.readParagraph = ReadParagraph;
  r.writeParagraph = WriteParagraph;
  r.runsOf = RunsOf;
  r.readBulletLevels = ReadStoredLevels;
  r.switchBullets = SwitchStoredBullets;
  r.toTwips = LToTwips;  // the line spacing of selected texts in the editor's own units
  SetCanvasTextRoutines(r);
}
