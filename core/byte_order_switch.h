#pragma once
// Whether records of the other byte order are being converted: the byte-order service turns it
// on when a reader selects the stored-order conversion and off when the last reader ends. While
// it is on, SwapItemBytes reverses the bytes of each item in place, so that the font lookups
// retry a number as the other byte order stored it; otherwise it leaves them.
#include <cstdint>

void SwapItemBytes(void* items, int32_t size, int32_t count);
bool ByteOrderConversionActive();
void SetByteOrderConversionActive(bool active);
