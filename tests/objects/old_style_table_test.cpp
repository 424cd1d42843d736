/*
 * Checks the conversion of an old-style level table into a handle of the current layout, against a
 * table built in memory. OldTable makes the input, HeldKeys decides whether Shift reads as held
 * while ConvertOldStyleTable runs, and the tests compare the result with the bytes it was made
 * from. Offsets on the new side are partly plain numbers, so a change of the current layout has to
 * be followed here by hand.
 */
#include "objects/old_style_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "toolbox/pwml.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;

// An old table of two paragraphs whose every byte tells where it came from, the styles aside.
std::vector<uint8_t> OldTable(uint16_t count = 2) {
  std::vector<uint8_t> t(size_t(kOldParagraphEntries + kOldParagraphEntryBytes * count));
  // The pattern goes over the whole table first and the named fields after it; the other way round
  // it would wipe out the count and the styles. Byte 10 holds 73, for instance, so a field copied
  // from a neighbouring offset shows up as a mismatch.
  for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(i * 7 + 3);
  PutU16LE(t.data() + kOldLevelTableCount, count);
  for (int level = 0; level < 5; ++level) {
    uint8_t* e = t.data() + kOldLevelTableHeader + kOldLevelEntryBytes * level;
    // Level 4 stores -1024 as 0xFC00; widened without its sign it would come out as 64512.
    PutU16LE(e + kOldLevelIndents, uint16_t(-256 * level));  // widened with its sign
    uint8_t* s = e + kOldLevelStyle;
    std::memset(s, 0, 26);
    PutU16LE(s, uint16_t(113 + level));  // font
    s[2] = int8_t(20 - level);           // size
    s[5] = uint8_t(40 + level);          // colour
  }
  return t;
}

// The destructor body uninstalls the source before the member is destroyed, so no installed
// pointer outlives it. Declare it ahead of the conversion that is to see the key.
struct HeldKeys {
  pwinput::ScriptedInputSource source;
  explicit HeldKeys(bool shift) {
    if (shift) source.Press(VK_SHIFT);
    pwinput::InstallSource(&source);
  }
  ~HeldKeys() { pwinput::InstallSource(nullptr); }
};

TEST(OldStyleTable, FieldsGoToTheirPlacesOfTheCurrentLayout) {
  const std::vector<uint8_t> old = OldTable();
  HeldKeys keys(false);
  Handle h = ConvertOldStyleTable(old.data(), int32_t(old.size()), 9);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(h), kLevelTableBytes + 2 * kParagraphEntryBytes);
  const uint8_t* n = reinterpret_cast<const uint8_t*>(*h);
  EXPECT_EQ(std::memcmp(n, old.data(), kOldLevelTableHeader), 0);
  EXPECT_EQ(n[24], 2);
  EXPECT_EQ(n[25], 2);
  EXPECT_EQ(GetU16LE(n + 26), GetU16LE(old.data() + kOldLevelTableWord));
  EXPECT_EQ(GetU32LE(n + 28), 0u);
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    const uint8_t* o = old.data() + kOldLevelTableHeader + kOldLevelEntryBytes * level;
    const uint8_t* e = n + kLevelEntries + kLevelEntryBytes * level;
    EXPECT_EQ(std::memcmp(e, o + kOldLevelBullet, 8), 0) << "the bullet block leads";
    TextStyle style{};
    // The expected style comes from converting the old one directly, which holds here because no
    // level has the colour word 0xFFFF and so none takes the default colour.
    ConvertV4TextStyle(o + kOldLevelStyle, &style);
    EXPECT_EQ(std::memcmp(e + 8, &style, sizeof style), 0);
    EXPECT_EQ(GetI32LE(e + 40), -256 * level);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(GetI32LE(e + 40 + 4 * i), GetI16LE(o + kOldLevelIndents + 2 * i));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetU16LE(e + 52 + 2 * i), GetU16LE(o + kOldLevelSpacing + 2 * i));
    EXPECT_EQ(std::memcmp(e + kLevelTail, o + kOldLevelTail, 6), 0) << "the unnamed bytes are kept";
  }
  EXPECT_EQ(std::memcmp(n + kLevelSettings, old.data() + kOldLevelSettings, 48), 0);
  for (int p = 0; p < 2; ++p) {
    const uint8_t* o = old.data() + kOldParagraphEntries + kOldParagraphEntryBytes * p;
    const uint8_t* e = n + kLevelTableBytes + kParagraphEntryBytes * p;
    EXPECT_EQ(GetU16LE(e), GetU16LE(o));
    // Old bytes 2 to 9 move to 8 to 15, and the six bytes opened up in between must be zero.
    EXPECT_EQ(std::vector<uint8_t>(e + 2, e + 8), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(std::memcmp(e + 8, o + 2, 8), 0);
  }
  pwml_DisposeHandle(h);
}

// A level of the text's default colour takes it, 3 points smaller and in the font of its old
// code, unless Shift is held; other levels keep their style.
TEST(OldStyleTable, LevelsOfTheDefaultColour) {
  std::vector<uint8_t> old = OldTable();
  uint8_t* level1 = old.data() + kOldLevelTableHeader + kOldLevelEntryBytes;
  // The word covers the style's colour byte, 41 until now, which is why the Shift case below
  // expects 0xFF.
  PutU16LE(level1 + kOldLevelColourWord, 0xFFFF);
  const struct {
    bool shift;
    int16_t font;
    int8_t size;
    uint8_t colour;
  } cases[] = {{false, 70, 19 - 3, 9}, {true, 114, 19, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    HeldKeys keys(c.shift);
    Handle h = ConvertOldStyleTable(old.data(), int32_t(old.size()), 9);
    ASSERT_NE(h, nullptr);
    TextStyle style{};
    std::memcpy(&style, *h + kLevelEntries + kLevelEntryBytes + 8, sizeof style);
    EXPECT_EQ(style.font, c.font);
    EXPECT_EQ(style.size, c.size);
    EXPECT_EQ(style.color, c.colour);
    std::memcpy(&style, *h + kLevelEntries + 8, sizeof style);
    EXPECT_EQ(style.font, 113) << "level 0 is not of the default colour";
    EXPECT_EQ(style.color, 40);
    pwml_DisposeHandle(h);
  }
  // Codes 113 to 117 are mapped, while the neighbours 112 and 118 come back unchanged, which pins
  // both ends of the range.
  const int16_t codes[][2] = {{113, 74}, {114, 70}, {115, 82}, {116, 75}, {117, 68}, {112, 112}, {118, 118}};
  for (const auto& c : codes) EXPECT_EQ(MapOldFontCode(c[0]), c[1]) << c[0];
}

TEST(OldStyleTable, ATableShorterThanItsCountSaysGivesNil) {
  const struct {
    uint16_t count;
    int32_t cut;  // bytes taken off the end
  } cases[] = {{2, 1}, {2, 2 * kOldParagraphEntryBytes + 1}, {300, 0}, {0, 1}};
  // With two entries, cutting one byte breaks the last entry, and cutting both entries and one
  // byte more reaches into the fixed part. The table of 300 is complete, so there it is the count
  // that is refused.
  for (const auto& c : cases) {
    const std::vector<uint8_t> old = OldTable(c.count);
    EXPECT_EQ(ConvertOldStyleTable(old.data(), int32_t(old.size()) - c.cut, 1), nullptr) << c.count << " " << c.cut;
  }
  const std::vector<uint8_t> empty = OldTable(0);
  Handle h = ConvertOldStyleTable(empty.data(), int32_t(empty.size()), 1);
  ASSERT_NE(h, nullptr) << "no paragraph entries: the levels alone";
  EXPECT_EQ(pwml_GetHandleSize(h), kLevelTableBytes);
  pwml_DisposeHandle(h);
}

}  // namespace
