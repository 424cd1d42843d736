#pragma once
// Names stored as a length byte and 8-bit text (older layout files): read as Shift-JIS when that
// reading gives fewer characters than bytes (double-byte text), else as the Macintosh code page.
#include <cstdint>

// source: the length byte and its text, sourceSize bytes at most; out: a 16-bit length and
// UTF-16 units, size bytes in all, so at most size / 2 - 1 units. The units written.
int16_t ConvertLengthPrefixedName(const uint8_t* source, int32_t sourceSize, int32_t size, char16_t* out);
