/*
 * A process-wide flag, off at first, gates the in-place byte reversal.
 */
#include "core/byte_order_switch.h"

#include <algorithm>

namespace {
bool gActive = false;
}  // namespace

void SwapItemBytes(void* items, int32_t size, int32_t count) {
  if (!gActive || !items || size < 2 || count <= 0) return;
  auto* p = static_cast<uint8_t*>(items);
  // Size 2, count 2: bytes 1 2 3 4 become 2 1 4 3.
  for (int32_t i = 0; i < count; ++i, p += size) std::reverse(p, p + size);
}

bool ByteOrderConversionActive() { return gActive; }
void SetByteOrderConversionActive(bool active) { gActive = active; }
