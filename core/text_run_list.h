#pragma once
// The measured label (TextRunList): a handle of a 26-byte header, 20-byte runs and the label's
// UTF-16 text. Stored in documents as the text record of chart texts, so every offset binds.
#include <cstdint>

#include "platform/bytes.h"

inline constexpr int32_t kRunListWidth = 0;        // i32, 24.8 fixed page units
inline constexpr int32_t kRunListHeight = 4;       // i32, 24.8 fixed page units
inline constexpr int32_t kRunListAscent = 8;       // i32, page units
inline constexpr int32_t kRunListDescent = 12;     // i32, page units
inline constexpr int32_t kRunListCharCount = 16;   // i16
inline constexpr int32_t kRunListLineCount = 18;   // i16
inline constexpr int32_t kRunListLeading = 20;     // i32
inline constexpr int32_t kRunListRunBytes = 24;    // u16: 20 x number of runs
inline constexpr int32_t kRunListHeaderSize = 26;  // the runs start here
inline constexpr int32_t kTextRunSize = 20;

// Fields of one run, from its start.
inline constexpr int32_t kRunFlags = 4;   // u8
inline constexpr int32_t kRunStart = 6;   // i16: first character in the text
inline constexpr int32_t kRunLength = 8;  // i16
inline constexpr int32_t kRunLine = 10;   // i16, from 1
inline constexpr int32_t kRunWidth = 12;  // f32, points
inline constexpr int32_t kRunHeight = 16; // f32, points

// Run flags.
inline constexpr uint8_t kRunSuperscript = 1;
inline constexpr uint8_t kRunSubscript = 2;
inline constexpr uint8_t kRunLineBreak = 4;
inline constexpr uint8_t kRunFirst = 8;
inline constexpr uint8_t kRunNormal = 16;

// The run-table size is 16 bits wide: a table of more than twelve runs does not fit a byte.
inline int32_t RunListRunBytes(const void* list) {
  return pwbytes::GetU16LE(static_cast<const char*>(list) + kRunListRunBytes);
}
inline int32_t RunListTextOffset(const void* list) { return kRunListHeaderSize + RunListRunBytes(list); }
