#pragma once
// Stand-in for the byte-order conversion of old documents that the storage code will own: while
// a conversion is active, SwapItemBytes reverses the bytes of each item in place; otherwise it
// leaves them. The document reader switches it; until then it stays off.
#include <cstdint>

void SwapItemBytes(void* items, int32_t size, int32_t count);
bool ByteOrderConversionActive();
void SetByteOrderConversionActive(bool active);
