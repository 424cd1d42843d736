#pragma once
// The text objects of older pages (kind 1, an old edit-record block of a text, its style runs and
// an 18-byte style table) turned into styled text objects (kind 34), also inside groups. The
// object engine reaches it through its slot for old text objects, filled at the data layer's start.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

namespace old_text {

// Record flag: the object still holds its old text block.
inline constexpr uint32_t kOldTextDataPresent = 0x20000;
// Old alignment flags, kept in the record's second data word until the conversion.
inline constexpr uint32_t kOldAlignRight = 2;
inline constexpr uint32_t kOldAlignCentre = 4;
// Header bit 0: the text's last character is not part of it.
inline constexpr uint32_t kOldBlockDropLastChar = 1;
inline constexpr int32_t kOldBlockHeader = 40;
inline constexpr int32_t kOldStyleEntry = 18;
inline constexpr int32_t kOldRunEntry = 4;

// The block's header and where its parts lie, as offsets into the block.
struct OldTextBlock {
  uint32_t flags = 0;
  int32_t frameSize = 0;   // a
  int32_t textLength = 0;  // b
  int32_t styleSize = 0;   // c
  int32_t unusedD = 0;     // d
  int32_t unusedE = 0;     // e
  int32_t runSize = 0;     // f
  int32_t frameAt = 0, textAt = 0, stylesAt = 0, runsAt = 0;
  int16_t frame[4] = {};   // top, left, bottom, right in points
  int16_t styleIndex = 0;  // of the first run
};

// Describes the block; false when its sizes overrun the handle, its frame block is shorter than a
// rectangle or its first run names no entry of the style table.
bool ParseOldTextBlock(Handle block, OldTextBlock* out);

// object: a record of a locked list. 1 when the object received its new styled text; on any failure 0, and the object keeps kind 1,
// its old block and its flags.
int16_t ConvertOldTextObject(GrafPtr port, ObjectRecord* object);

// 1 when every conversion of the list (and of its groups) succeeded; after the first failure the
// later objects are visited but not converted.
int16_t ConvertOldTextObjects(GrafPtr port, Handle list);

// Fills the object engine's slot; repeatable.
void InstallOldTextConversion();

}  // namespace old_text
