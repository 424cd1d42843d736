#pragma once
// Cell data as text: a block of tab-separated text (such as the clipboard's text scrap) turned
// into a new cell table. Fields are 8-bit text in the system code page; a tab ends a field, a line
// end (carriage return, line feed, or the pair) ends a row.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// Option bits of ParseTextToCellTable.
inline constexpr uint16_t kParseAllowTrailingText = 0x1;  // "12 kg" reads as the number 12
inline constexpr uint16_t kParseExactFirstColumn = 0x2;   // ... but not in column 0
inline constexpr uint16_t kParseExactFirstRow = 0x4;      // ... nor in row 0

// A field keeps at most this many characters; the rest of it is skipped.
inline constexpr int32_t kTextFieldMaxChars = 255;

// A new table holding the text's fields, or nil (with *status, when given, saying why). The text
// ends at the handle's end or at its first zero byte.
Handle ParseTextToCellTable(Handle text, uint16_t options, PWStatus* status = nullptr);
