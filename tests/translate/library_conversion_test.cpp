/*
 * Checks the conversion of a drawing library's parts, namely records, font lists, element lists
 * and headers, between their form in memory and the form stored under a numeric version code. The
 * tests spell out byte images with Writer, put them into handles, convert them one way or both,
 * and compare the bytes that come back. A conversion hands back a new handle, the handle it was
 * given or null, depending on the part and the code, so each test keeps track of which handles it
 * has to release. Several fields don't survive a trip, and the expected images are adjusted for
 * that before they are compared.
 */
#include "translate/document/library_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/translate/drawing_samples.h"
#include "toolbox/memory.h"
#include "translate/streams/handle_stream.h"

namespace {

using namespace PWIO;
using Bytes = std::vector<uint8_t>;

// The caller owns the result. An empty vector gives a handle of size 0, and the copy is skipped
// because data() may then be null.
Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (h && !b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}
// A null handle reads as no bytes, so a conversion that failed shows up as a mismatch instead of a
// crash. The handle stays with the caller.
Bytes BytesOf(Handle h) {
  if (!h) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

// Builds an expected image field by field, always low byte first whatever the host's order is.
// Each call returns the writer, so calls chain in the order of the bytes, and no padding is put in
// unless it is written out.
struct Writer {
  Bytes v;
  Writer& u8(int x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  // Low byte first: 0x0102 becomes 02 01. Negative values passed as int keep their low 16 bits.
  Writer& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Writer& u32(uint32_t x) { return u16(int(x & 0xFFFF)).u16(int(x >> 16)); }
  // Fills exactly width bytes: short text is followed by zeros and long text is cut, in which case
  // no closing zero is left.
  Writer& text8(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  // The width counts bytes, not characters: 520 gives 260 two-byte units.
  Writer& text16(const std::u16string& s, size_t width) {
    for (size_t i = 0; i < width / 2; ++i) u16(i < s.size() ? s[i] : 0);
    return *this;
  }
};

// A library record in memory: the head, then its template entries.
struct Entry {
  int8_t values[6];
  uint16_t value7;
  std::u16string name;
  int32_t value8;
  uint32_t value9;
};
// The entry count is taken from the vector, so head and entries agree. The fields follow one
// another without gaps, which makes the result the exact memory image.
Bytes MemoryRecord(uint16_t value1, int32_t value2, const std::u16string& name,
                   const std::vector<Entry>& entries) {
  Writer w;
  w.u16(value1).u16(int(entries.size())).u32(uint32_t(value2)).text16(name, 520);
  for (const Entry& e : entries) {
    for (int8_t x : e.values) w.u8(uint8_t(x));
    w.u16(e.value7).text16(e.name, 128).u32(uint32_t(e.value8)).u32(e.value9);
  }
  return w.v;
}

// The head is 2 + 2 + 4 bytes and a 520-byte name, 528 in all. An entry is six bytes, a 2-byte
// value7, a 128-byte name and two longs, 144 in all, which puts value7 at 6, the name at 8 and
// value8 at 136.
constexpr size_t kHead = 528;
constexpr size_t kEntry = 144;

TEST(LibraryConversion, CodesBelowTheTranslatedOnes) {
  Handle record = HandleOf(MemoryRecord(1, 2, u"x", {}));
  // A record comes back as a copy, while the three calls after it return the very handle they were
  // given. A caller has to compare the handles before releasing both, or it would release one
  // twice.
  Handle copy = LibraryRecordToFileVersion(record, 59);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, record);
  EXPECT_EQ(BytesOf(copy), BytesOf(record));
  EXPECT_EQ(LibraryChartsToFileVersion(record, 59), record);
  EXPECT_EQ(LibraryElementsToFileVersion(record, 36), record);
  EXPECT_EQ(LibraryFontListToFileVersion(record, 50), record);
  EXPECT_EQ(CommonHeaderToLibraryHeader(record, 60), nullptr);
  EXPECT_EQ(LibraryRecordToFileVersion(nullptr, 70), nullptr);
  EXPECT_EQ(LibraryChartsFromFileVersion(nullptr, 70, false), nullptr);
  pwml_DisposeHandle(copy);
  pwml_DisposeHandle(record);
}

TEST(LibraryConversion, StreamDescriptionsByCode) {
  struct Case {
    bool toFile;
    int32_t code;
    bool platformFlag;
    int32_t version, revision, layout, byteOrder;
  };
  // The version can't be worked out from the code by a simple rule: when reading, 36, 50 and 60
  // give 3, 5 and 6, but 40 and 55 give 7. In these rows the flag changes the byte order to 2 and
  // nothing else, and code 70 alone has revision 0 and layout 1.
  const Case cases[] = {
      {true, 60, false, 6, 1, 2, 1},  {true, 65, false, 7, 1, 2, 1},
      {true, 70, false, 7, 0, 1, 1},  {false, 40, false, 7, 1, 2, 1},
      {false, 55, false, 7, 1, 2, 1}, {false, 36, false, 3, 1, 2, 1},
      {false, 20, true, 3, 1, 2, 2},  {false, 50, false, 5, 1, 2, 1},
      {false, 60, true, 6, 1, 2, 2},  {false, 70, false, 7, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Handle h = HandleOf(Bytes(4, 0));
    PWHandleStream* source = nullptr;
    PWHandleStream* destination = nullptr;
    if (c.toFile) MakeToFileVersionStreams(&source, &destination, h, c.code);
    else MakeFromFileVersionStreams(&source, &destination, h, c.code, c.platformFlag);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    // Which of the two streams is the stored side depends on the direction. Only that side varies
    // with the code; the memory side has the same description in every row.
    PWHandleStream* stored = c.toFile ? destination : source;
    PWHandleStream* memory = c.toFile ? source : destination;
    EXPECT_EQ(stored->GetVPRInfo().GetVersion(), c.version);
    EXPECT_EQ(stored->GetVPRInfo().GetPlatform(), 1);
    EXPECT_EQ(stored->GetVPRInfo().GetRevision(), c.revision);
    EXPECT_EQ(stored->GetTranslationParams().GetLayout(), c.layout);
    EXPECT_EQ(stored->GetTranslationParams().GetByteOrder(), c.byteOrder);
    EXPECT_EQ(stored->GetTranslationParams().GetPacking(), 4);
    EXPECT_EQ(stored->GetTranslationParams().GetDirection(), c.toFile ? 1 : 0);
    EXPECT_EQ(memory->GetVPRInfo().GetVersion(), 7);
    EXPECT_EQ(memory->GetVPRInfo().GetRevision(), 1);
    EXPECT_EQ(memory->GetTranslationParams().GetLayout(), 2);
    EXPECT_EQ(destination->GetLength(), 0);
    // The source stream gives up h before it is deleted, so that the test remains its one owner
    // and releases it once, below.
    source->DetachHandle();
    delete source;
    delete destination;
    pwml_DisposeHandle(h);
  }
}

TEST(LibraryConversion, RecordInEveryLayout) {
  // Both entries have 0 in value7, the one entry field that a trip doesn't keep, so the memory
  // image itself can serve as the expected result. The names outside ASCII show that the text
  // survives its change of encoding.
  const Bytes memory = MemoryRecord(
      7, 99, u"グラフ", {{{1, 2, 3, 4, 5, 6}, 0, u"棒", -5, 77u}, {{-1, 0, 0, 0, 0, 9}, 0, u"b", 1, 2}});
  ASSERT_EQ(memory.size(), kHead + 2 * kEntry);
  Handle h = HandleOf(memory);
  for (int32_t code : {60, 65, 70}) {
    SCOPED_TRACE(code);
    Handle stored = LibraryRecordToFileVersion(h, code);
    ASSERT_NE(stored, nullptr);
    Handle back = LibraryRecordFromFileVersion(stored, code, false);
    ASSERT_NE(back, nullptr);
    Bytes expected = memory;
    // The file layout has no value2: it comes back 0.
    if (code == 70) pwbytes::PutU32LE(expected.data() + 4, 0);
    EXPECT_EQ(BytesOf(back), expected);
    if (code == 70) {
      // The names are no longer fixed fields: the three characters of the head's name take 9 bytes
      // and a closing zero instead of 520.
      EXPECT_LT(pwml_GetHandleSize(stored), Size(memory.size()));
    }
    pwml_DisposeHandle(stored);
    pwml_DisposeHandle(back);
  }
  // Converting leaves the source handle's contents alone.
  EXPECT_EQ(BytesOf(h), memory);
  pwml_DisposeHandle(h);

  // An entry's value7 read from a version-6 library does not survive.
  const Bytes v6 = MemoryRecord(1, 2, u"n", {{{0, 0, 0, 0, 0, 0}, 0x1234, u"t", 3, 4}});
  Handle s6 = HandleOf(v6);
  Handle m6 = LibraryRecordFromFileVersion(s6, 60, false);
  ASSERT_NE(m6, nullptr);
  EXPECT_EQ(pwbytes::GetU16LE(*m6 + kHead + 6), 0);
  // value8 still arrives in its own place, so value7 was cleared and not squeezed out.
  EXPECT_EQ(pwbytes::GetI32LE(*m6 + kHead + 136), 3);
  pwml_DisposeHandle(m6);
  pwml_DisposeHandle(s6);
}

// A code-70 record has no filler between a template's six bytes and its longs; the head ends
// on an even length and every template on a multiple of 4, the padding 0xBB.
TEST(LibraryConversion, CodeSeventyRecordBytes) {
  const Bytes memory = MemoryRecord(
      0x0102, 99, u"ab",
      {{{1, 2, 3, 4, 5, 6}, 7, u"棒", 8192, 0x11223344u}, {{9, 8, 7, 6, 5, 4}, 0, u"b", -1, 5}});
  // The head is 4 bytes plus "ab" and its zero, 7 in all, so one 0xBB makes it 8. The first
  // template is 6 + 8 bytes plus a 3-byte character and its zero, 18 in all, and takes two fillers
  // to reach 20. The second is 6 + 8 + 2 = 16 and needs none.
  Writer w;
  w.u16(0x0102).u16(2).u8('a').u8('b').u8(0).u8(0xBB);
  w.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u32(8192).u32(0x11223344u);
  w.u8(0xE6).u8(0xA3).u8(0x92).u8(0).u8(0xBB).u8(0xBB);
  w.u8(9).u8(8).u8(7).u8(6).u8(5).u8(4).u32(0xFFFFFFFFu).u32(5).u8('b').u8(0);
  Handle h = HandleOf(memory);
  Handle stored = LibraryRecordToFileVersion(h, 70);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(BytesOf(stored), w.v);
  pwml_DisposeHandle(stored);
  pwml_DisposeHandle(h);

  Handle file = HandleOf(w.v);
  Handle back = LibraryRecordFromFileVersion(file, 70, false);
  ASSERT_NE(back, nullptr);
  Bytes expected = memory;
  // The stored form has no room for value2 or value7, so the 99 and the 7 of the original come
  // back as 0.
  pwbytes::PutU32LE(expected.data() + 4, 0);
  pwbytes::PutU16LE(expected.data() + kHead + 6, 0);
  EXPECT_EQ(BytesOf(back), expected);
  pwml_DisposeHandle(back);
  // A template cut inside its longs gives nothing.
  pwml_SetHandleSize(file, 8 + 6 + 6);
  // What is left is the 8-byte head, six template bytes and 6 of the 8 bytes of its longs, so the
  // second long breaks off in the middle although the head still promises two templates.
  EXPECT_EQ(LibraryRecordFromFileVersion(file, 70, false), nullptr);
  pwml_DisposeHandle(file);
}

TEST(LibraryConversion, VersionFiveNamesAreEightBit) {
  Writer w;
  // The names take 260 and 64 bytes here, half of their 520 and 128 in memory, with one byte to a
  // character.
  w.u16(3).u16(1).u32(5).text8("Chart", 260);
  w.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u16(9).text8("Tmpl", 64).u32(11).u32(12);
  Handle stored = HandleOf(w.v);
  Handle m = LibraryRecordFromFileVersion(stored, 50, false);
  ASSERT_NE(m, nullptr);
  // The stored 9 in value7 comes back as 0; every other field keeps its value.
  const Bytes expected =
      MemoryRecord(3, 5, u"Chart", {{{1, 2, 3, 4, 5, 6}, 0, u"Tmpl", 11, 12}});
  EXPECT_EQ(BytesOf(m), expected);
  pwml_DisposeHandle(m);
  // Cut short: nothing comes back and the stored handle stays.
  pwml_SetHandleSize(stored, 300);
  // The entry starts at 268 and its name at 276, so 300 bytes end inside that name.
  EXPECT_EQ(LibraryRecordFromFileVersion(stored, 50, false), nullptr);
  EXPECT_EQ(pwml_GetHandleSize(stored), 300);
  pwml_DisposeHandle(stored);
}

TEST(LibraryConversion, FontListsByWholeEntries) {
  // Two entries of 68 bytes, each a length byte followed by the characters: the second one begins
  // at 68.
  Bytes list(136, 0);
  list[0] = 5;
  std::memcpy(list.data() + 1, "Arial", 5);
  list[68] = 4;
  std::memcpy(list.data() + 69, "MS P", 4);
  Handle h = HandleOf(list);
  Handle stored = LibraryFontListToFileVersion(h, 70);
  ASSERT_NE(stored, nullptr);
  Handle back = LibraryFontListFromFileVersion(stored, 70, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(back), 136);
  EXPECT_EQ(Bytes(*back + 1, *back + 6), Bytes(list.begin() + 1, list.begin() + 6));
  Handle ten = HandleOf(Bytes(10, 1));
  // Ten bytes are no whole number of 68-byte entries, so both directions refuse them.
  EXPECT_EQ(LibraryFontListFromFileVersion(ten, 70, false), nullptr);
  EXPECT_EQ(LibraryFontListToFileVersion(ten, 65), nullptr);
  for (Handle x : {h, stored, back, ten}) pwml_DisposeHandle(x);
}

TEST(LibraryConversion, ElementListsRetryAsTheFileLayout) {
  const Bytes memory = pwtest::drawing::PackedPicture();
  Handle h = HandleOf(memory);
  Handle file = LibraryElementsToFileVersion(h, 70);
  ASSERT_NE(file, nullptr);
  Handle back = LibraryElementsFromFileVersion(file, 70, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BytesOf(back), memory);
  // A list that leaves bytes over fails the size test on both tries.
  Bytes longer = BytesOf(file);
  longer.resize(longer.size() + 8, 0);
  Handle extra = HandleOf(longer);
  EXPECT_EQ(LibraryElementsFromFileVersion(extra, 65, false), nullptr);
  EXPECT_EQ(LibraryChartsFromFileVersion(extra, 65, false), nullptr);
  // Stored in the file layout but named by an older code: the second try reads it.
  Handle retried = LibraryElementsFromFileVersion(file, 36, false);
  ASSERT_NE(retried, nullptr);
  EXPECT_EQ(BytesOf(retried), memory);
  for (Handle x : {h, file, back, extra, retried}) pwml_DisposeHandle(x);
}

// A version-6 memory image has no extra rectangle of its own: reading one rebuilds it from the
// geometry with each corner's words exchanged, so only a drawing that keeps that rule comes back
// byte for byte through code 60.
TEST(LibraryConversion, CodeSixtyDrawingRebuildsTheExtraRectangle) {
  const Bytes memory = pwtest::drawing::PackedPicture();
  // Counted from the start of the drawing, the geometry lies at 60 and the extra rectangle at 144.
  // Each is two corners of 8 bytes.
  constexpr size_t kRecord = 28, kGeometry = kRecord + 32, kExtra = kRecord + 116;
  Bytes rebuilt = memory;
  for (size_t corner = 0; corner < 2; ++corner) {
    const size_t from = kGeometry + 8 * corner, to = kExtra + 8 * corner;
    // The two 4-byte halves of a corner change places: bytes 64 to 67 go to 144 and bytes 60 to 63
    // go to 148.
    std::memcpy(rebuilt.data() + to, memory.data() + from + 4, 4);
    std::memcpy(rebuilt.data() + to + 4, memory.data() + from, 4);
  }
  // If the sample already kept the rule, the loop below would compare the same drawing twice and
  // show no rebuilding.
  ASSERT_NE(rebuilt, memory);
  for (const Bytes& drawing : {memory, rebuilt}) {
    Handle h = HandleOf(drawing);
    Handle stored = LibraryElementsToFileVersion(h, 60);
    ASSERT_NE(stored, nullptr);
    Handle back = LibraryElementsFromFileVersion(stored, 60, false);
    // Both drawings end up the same: the first has its rectangle replaced, the second already has
    // the rebuilt one and comes back unchanged.
    EXPECT_EQ(BytesOf(back), rebuilt);
    for (Handle x : {h, stored, back}) pwml_DisposeHandle(x);
  }
}

TEST(LibraryConversion, HeaderToCommonHeaderAndBack) {
  Writer w;
  // These fields make up 16 bytes. The last one, 0xFFFE, is -2 as a signed word and has to widen
  // to 0xFFFFFFFE in the common header.
  w.u32(16).u32(0xBEEFFEEBu).u32(70).u16(1).u16(0xFFFE);
  Handle header = HandleOf(w.v);
  Handle common = LibraryHeaderToCommonHeader(header, 70);
  ASSERT_NE(common, nullptr);
  // The library file's 42 bytes, ending with the identifier: no closing filler.
  Writer c;
  c.u8(255).u8(42).u8(0).u8(0).u32(100).u32(700).u32(7).u8(1).u8(255).u8(0).u8(0);
  c.u32(0xFFFFFFFEu).u16(0);
  for (int b : {0xB0, 0x01, 0x55, 0x20, 0x06, 0x94, 0x11, 0xE2, 0x89, 0x2E, 0x2E, 0x00, 0x20,
                0x0C, 0x9A, 0x66})
    c.u8(b);
  EXPECT_EQ(BytesOf(common), c.v);
  Handle back = CommonHeaderToLibraryHeader(common, 70);
  ASSERT_NE(back, nullptr);
  Bytes expected = w.v;
  // The way back sets the first long to 42 and gives a handle of that size: the 16 header bytes,
  // then 26 zeros.
  pwbytes::PutU32LE(expected.data(), 42);
  expected.resize(42, 0);
  EXPECT_EQ(BytesOf(back), expected);
  // A header followed by its document form's two fillers reads the same.
  Bytes padded = c.v;
  padded.push_back(0xBB);
  padded.push_back(0xBB);
  Handle longer = HandleOf(padded);
  Handle fromLonger = CommonHeaderToLibraryHeader(longer, 70);
  EXPECT_EQ(BytesOf(fromLonger), expected);
  // Below 70: a copy one way, nothing the other; a damaged header gives nothing.
  Handle copy = LibraryHeaderToCommonHeader(header, 65);
  EXPECT_EQ(BytesOf(copy), w.v);
  (*common)[30] ^= 0x55;
  // The identifier fills bytes 26 to 41, so the changed byte 30 lies in it and one wrong byte
  // there is enough to refuse the header.
  EXPECT_EQ(CommonHeaderToLibraryHeader(common, 70), nullptr);
  pwml_SetHandleSize(common, 20);
  // Twenty bytes end before the identifier even begins.
  EXPECT_EQ(CommonHeaderToLibraryHeader(common, 70), nullptr);
  for (Handle x : {header, common, back, copy, longer, fromLonger}) pwml_DisposeHandle(x);
}

}  // namespace
