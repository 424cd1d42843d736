#pragma once
// The paragraph-level table of a version-4 styled text in level mode (its record flag 0x800), in
// the current layout: the 24-byte format header, the count and version, five 64-byte level
// entries, the 48 bytes of bullet drawing settings and one 16-byte entry per paragraph.
#include <cstdint>

#include "toolbox/mactypes.h"

// The version-4 table: the header (its count at 22), five 54-byte level entries, the settings,
// then 10-byte paragraph entries.
inline constexpr int32_t kOldLevelTableHeader = 24;
inline constexpr int32_t kOldLevelTableCount = 22;  // u16
inline constexpr int32_t kOldLevelEntryBytes = 54;
inline constexpr int32_t kOldLevelSettings = kOldLevelTableHeader + 5 * kOldLevelEntryBytes;  // 294
inline constexpr int32_t kOldParagraphEntries = kOldLevelSettings + 48;                     // 342
inline constexpr int32_t kOldParagraphEntryBytes = 10;
// The word that goes to byte 26 of the new table: word 173 of the old one.
inline constexpr int32_t kOldLevelTableWord = 2 * 173;

// Fields of an old level entry. The named ones take 47 of its 54 bytes: three words (the
// bullet, first-line and text indents), the 8-byte bullet block that the paragraph entries
// copy, the version-4 text style, one byte and three words (the line spacing and the spaces
// before and after), each word on an even offset; the six bytes after them are kept as they are.
inline constexpr int32_t kOldLevelIndents = 0;
inline constexpr int32_t kOldLevelBullet = 6;
inline constexpr int32_t kOldLevelStyle = 14;
inline constexpr int32_t kOldLevelByte = 40;
inline constexpr int32_t kOldLevelSpacing = 42;
inline constexpr int32_t kOldLevelTail = 48;
// A level whose style's alignment and colour bytes, read as one word, are -1 takes the text's
// default colour.
inline constexpr int32_t kOldLevelColourWord = kOldLevelStyle + 4;

inline constexpr int32_t kLevelTableBytes = 400;  // the new table without its paragraph entries
inline constexpr int32_t kLevelEntryBytes = 64;
inline constexpr int32_t kLevelEntries = 32;
inline constexpr int32_t kLevelSettings = kLevelEntries + 5 * kLevelEntryBytes;  // 352
inline constexpr int32_t kParagraphEntryBytes = 16;
inline constexpr int32_t kLevelTail = 58;

// A new handle with the table in the current layout; nil when the old table is shorter than its
// count says, its count does not fit the new byte, or memory fails. Unless Shift is held (on the
// installed input source), a level of the text's default colour gets that colour, its size 3
// points smaller and its font through the old font codes.
Handle ConvertOldStyleTable(const uint8_t* old, int32_t size, uint8_t defaultColour);
// The font of an old font code (113 to 117); others unchanged.
int16_t MapOldFontCode(int16_t font);
