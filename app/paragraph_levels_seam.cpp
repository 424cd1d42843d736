#include "app/paragraph_levels_seam.h"

#include <cstring>

#include "model/canvas_text_services.h"
#include "platform/bytes.h"

namespace {

// Within the record: five 64-byte levels from byte 8; within a level the bullet size byte at 4,
// the spacing at 6 and the indent at 40 (page units).
constexpr int32_t kLevelsAt = 8, kLevelBytes = 64, kLevelCount = 5;
constexpr int32_t kSizeAt = 4, kSpacingAt = 6, kIndentAt = 40;
constexpr uint8_t kSizes[kLevelCount] = {24, 18, 14, 12, 10};
constexpr int32_t kOnePoint = 256;

}  // namespace

void InitParagraphLevels(uint8_t* levels, const TextStyle*) {
  if (!levels) return;
  std::memset(levels, 0, kParagraphLevelsBytes);
  for (int32_t i = 0; i < kLevelCount; ++i) {
    uint8_t* level = levels + kLevelsAt + i * kLevelBytes;
    level[kSizeAt] = kSizes[i];
    pwbytes::PutU16LE(level + kSpacingAt, 100);
    pwbytes::PutU32LE(level + kIndentAt, uint32_t((12 + 40 * i) * kOnePoint));
  }
}
