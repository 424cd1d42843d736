/*
 * Changes an element's rectangle in place into the one its text occupies. The quarter-turn bits
 * are tested first and settle the answer; otherwise the frame stored in the flattened text may
 * replace the rectangle. When neither applies, or the stored data fails a check, the caller's
 * rectangle stays as it was.
 */
#include "objects/element_text_rect.h"

#include "core/utilities.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

// Flattened styled text: the version byte, the block sizes, then the blocks from offset 136;
// versions 3 and above carry the extra block, where a turned frame keeps its record.
constexpr int32_t kFlatVersion = 0;
constexpr int32_t kFlatFormatsSize = 8;
constexpr int32_t kFlatRunsSize = 12;
constexpr int32_t kFlatLinesSize = 16;
constexpr int32_t kFlatExtraSize = 20;
constexpr int32_t kFlatBlocks = 136;
constexpr uint8_t kFlatFirstWithExtra = 3;
constexpr int32_t kRotatedFrameSize = 120;

// The unrotated frame kept in the element's flattened text; false when there is none.
bool StoredTextFrame(const ObjectRecord* element, LRect* frame) {
  Handle data = pwbytes::FromSlot<char*>(element->data);
  if (!IsValidHandle(data)) return false;
  const int32_t size = pwml_GetHandleSize(data);
  if (size < kFlatBlocks) return false;
  const uint8_t* flat = reinterpret_cast<const uint8_t*>(*data);
  if (flat[kFlatVersion] < kFlatFirstWithExtra) return false;
  // Widened to 64 bits so that adding three large sizes cannot overflow before the bounds check.
  const int64_t f = pwbytes::GetI32LE(flat + kFlatFormatsSize);
  const int64_t r = pwbytes::GetI32LE(flat + kFlatRunsSize);
  const int64_t l = pwbytes::GetI32LE(flat + kFlatLinesSize);
  const int64_t e = pwbytes::GetI32LE(flat + kFlatExtraSize);
  if (f < 0 || r < 0 || l < 0 || e < kRotatedFrameSize) return false;
  // The extra block comes last: sizes 40, 20 and 24 put it at 136 + 84 = 220, and the data must
  // then reach 340.
  const int64_t at = kFlatBlocks + f + r + l;
  if (at + kRotatedFrameSize > size) return false;
  frame->top = pwbytes::GetI32LE(flat + at);
  frame->left = pwbytes::GetI32LE(flat + at + 4);
  frame->bottom = pwbytes::GetI32LE(flat + at + 8);
  frame->right = pwbytes::GetI32LE(flat + at + 12);
  return true;
}

}  // namespace

void GetElementTextRect(const ObjectRecord* element, LRect* rect) {
  if (!element || !rect) return;
  const uint32_t flags = element->flags;
  const uint32_t turn = flags & kElementRotationMask;
  if (turn == kElementTurn90 || turn == kElementTurn270) {
    // A rectangle 100 wide and 40 high at (0, 0) has its centre at h 50, v 20, and becomes h 30 to
    // 70, v -30 to 70. Halving truncates, so an odd side loses one unit.
    const int32_t halfWidth = (rect->right - rect->left) / 2;
    const int32_t halfHeight = (rect->bottom - rect->top) / 2;
    const int32_t centreH = rect->left + halfWidth;
    const int32_t centreV = rect->top + halfHeight;
    rect->top = centreV - halfWidth;
    rect->bottom = centreV + halfWidth;
    rect->left = centreH - halfHeight;
    rect->right = centreH + halfHeight;
    return;
  }
  // The off bit wins: with both bits set the rectangle is left alone.
  if ((flags & (kElementRotatedFrame | kElementRotatedFrameOff)) == kElementRotatedFrame) {
    LRect frame;
    if (StoredTextFrame(element, &frame)) *rect = frame;
  }
}
