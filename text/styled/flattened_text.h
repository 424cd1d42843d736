#pragma once
// The stored form of a styled text: the record with all its handles packed behind a fixed header
// (version 4), and the readers of the older forms and of the packed text of old object lists.
// Every reader takes bytes, so that damaged input is tested and fuzzed without handles; a reader
// that meets sizes that do not fit answers nil and keeps nothing.
#include <cstdint>

#include "toolbox/pwml.h"

struct TextStyle;

inline constexpr uint8_t kFlattenedVersion = 4;
inline constexpr int32_t kFlattenedHeaderBytes = 136;  // the record copy at 28
inline constexpr int32_t kOldFlattenedHeaderBytes = 120;  // versions below 3: the record at 24
inline constexpr int32_t kPackedHeaderBytes = 128;  // packs of version 3 and above
inline constexpr int32_t kOldPackedHeaderBytes = 120;

// A new handle in the current layout; nil when memory fails. The record is unchanged.
Handle FlattenStyledText(Handle record);

// A new record with new handles holding the stored blocks and the given port.
Handle UnflattenStyledText(GrafPtr port, Handle flattened);
Handle UnflattenStyledTextBytes(GrafPtr port, const uint8_t* bytes, int32_t size);

// Where the stored runs of a flattened text of version 2 to 4 lie, once the header and every
// block are found within size and the runs within their block: offset, count (without the
// closing run) and 24 bytes each. False for anything else.
bool FlattenedRunsOf(const uint8_t* bytes, int32_t size, int32_t* offset, int32_t* count);
// Where the characters of such a text lie: offset, length (without the closing space) and the
// record's flags. False for anything else.
bool FlattenedTextOf(const uint8_t* bytes, int32_t size, int32_t* offset, int32_t* length, uint16_t* flags);

// A new record from the packed text of an old object list; the port is the current canvas port.
Handle UnflattenPackedText(Handle packed);
Handle UnflattenPackedTextBytes(const uint8_t* bytes, int32_t size);

// The style of the first stored run and the alignment of the stored flags; false (the style
// zeroed) when the bytes hold no run.
bool FirstRunTextStyle(Handle flattened, TextStyle* textStyle);
bool FirstRunTextStyleBytes(const uint8_t* bytes, int32_t size, TextStyle* textStyle);
