/*
 * Rebuilds a version-4 paragraph-level table in the current layout. The size and count are checked
 * before anything is allocated; then the header, five level entries, bullet settings and paragraph
 * entries are copied to their new offsets, with each level's style converted on the way. The Shift
 * key is read once, so all five levels are treated alike.
 */
#include "objects/old_style_table.h"

#include <cstring>

#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "toolbox/pwml.h"

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

constexpr uint8_t kLevelTableVersion = 2;
constexpr int32_t kNewLevelStyle = 8;
constexpr int32_t kNewLevelIndents = 40;
constexpr int32_t kNewLevelSpacing = 52;
constexpr int8_t kDefaultColourSizeDrop = 3;

void ConvertLevel(const uint8_t* o, uint8_t* n, bool keepStyles, uint8_t defaultColour) {
  std::memcpy(n, o + kOldLevelBullet, 8);
  TextStyle style{};
  ConvertV4TextStyle(o + kOldLevelStyle, &style);
  // The word is -1 when both bytes are 0xFF. Such a level of size 18 comes out at 15, with the
  // default colour.
  if (GetI16LE(o + kOldLevelColourWord) == -1 && !keepStyles) {
    style.size = int8_t(style.size - kDefaultColourSizeDrop);
    style.font = MapOldFontCode(style.font);
    style.color = defaultColour;
  }
  std::memcpy(n + kNewLevelStyle, &style, sizeof style);
  for (int i = 0; i < 3; ++i) {
    // Indents widen from 16 to 32 bits with their sign, so a hanging indent of -20 stays -20.
    PutU32LE(n + kNewLevelIndents + 4 * i, uint32_t(int32_t(GetI16LE(o + kOldLevelIndents + 2 * i))));
    PutU16LE(n + kNewLevelSpacing + 2 * i, GetU16LE(o + kOldLevelSpacing + 2 * i));
  }
  std::memcpy(n + kLevelTail, o + kOldLevelTail, kOldLevelEntryBytes - kOldLevelTail);
}

}  // namespace

int16_t MapOldFontCode(int16_t font) {
  switch (font) {
    case 113: return 74;
    case 114: return 70;
    case 115: return 82;
    case 116: return 75;
    case 117: return 68;
    default: return font;
  }
}

Handle ConvertOldStyleTable(const uint8_t* old, int32_t size, uint8_t defaultColour) {
  if (!old || size < kOldParagraphEntries) return nullptr;
  const uint16_t count = GetU16LE(old + kOldLevelTableCount);
  // The product is taken in 64 bits; three paragraphs need 342 + 30 = 372 bytes.
  if (count > 0xFF || int64_t(size) < kOldParagraphEntries + int64_t(count) * kOldParagraphEntryBytes) return nullptr;
  const bool keepStyles = (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  // Cleared memory matters: bytes 2 to 7 of each paragraph entry are not written below and stay
  // zero.
  Handle table = pwml_NewHandleClear(kLevelTableBytes + kParagraphEntryBytes * count);
  if (!table) return nullptr;
  uint8_t* n = reinterpret_cast<uint8_t*>(*table);
  std::memcpy(n, old, kOldLevelTableHeader);
  n[24] = uint8_t(count);
  n[25] = kLevelTableVersion;
  // The word lies past the end of a table of few paragraphs.
  if (size >= kOldLevelTableWord + 2) PutU16LE(n + 26, GetU16LE(old + kOldLevelTableWord));
  for (int i = 0; i < 5; ++i)
    ConvertLevel(old + kOldLevelTableHeader + kOldLevelEntryBytes * i, n + kLevelEntries + kLevelEntryBytes * i,
                 keepStyles, defaultColour);
  std::memcpy(n + kLevelSettings, old + kOldLevelSettings, 48);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* o = old + kOldParagraphEntries + kOldParagraphEntryBytes * i;
    uint8_t* e = n + kLevelTableBytes + kParagraphEntryBytes * i;
    std::memcpy(e, o, 2);          // the level
    std::memcpy(e + 8, o + 2, 8);  // its bullet block
  }
  return table;
}
