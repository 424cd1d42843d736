/*
 * Moves single colours, colour lists and a table of named inks between images and compares the
 * bytes. Inputs are given in the source's byte order and results expected in the destination's.
 * The list and table tests also send the common form on a round trip and cut the input at each
 * length, and the list inputs are built from the two colour constants at the top.
 */
#include "translate/records/colour_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using pwtest::Concat;
using pwtest::HexBytes;

namespace {

using Bytes = std::vector<uint8_t>;

using pwtest::ByClass;

// A 90 % grey and its spare word 0x1234, little-endian.
const Bytes kGrey = HexBytes("28 23 28 23 28 23 00 00 00 00 00 00 E8 03 34 12");
// The same eight words as kGrey with the two bytes of each exchanged, 34 12 becoming 12 34, so
// both describe one colour.
const Bytes kGreyBig = HexBytes("23 28 23 28 23 28 00 00 00 00 00 00 03 E8 12 34");

TEST(ColourRecords, TheSpareWordIsZeroFromAPCVersion5FileOnly) {
  struct Case {
    const pwtest::Image* from;
    Bytes in;
    uint16_t spare;
  };
  const Case cases[] = {
      {&pwtest::kPCFile, kGrey, 0},
      {&pwtest::kCommonFile, kGrey, 0x1234},
      {&pwtest::kMacFile, kGreyBig, 0x1234},
      {&pwtest::kMemoryImage, kGrey, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from->name);
    const auto m = pwtest::Translate(c.in, *c.from, pwtest::kMemoryImage, ByClass<AColorClass>());
    ASSERT_EQ(m.code, 0);
    Bytes expected = kGrey;
    // Only the last word depends on the source. 0x1234 goes in low byte first, as 34 12; for the
    // PC file both bytes become 0.
    expected[14] = uint8_t(c.spare & 0xFF);
    expected[15] = uint8_t(c.spare >> 8);
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, expected), "");
  }
}

TEST(ColourRecords, ColourListsMoveTheirCountAndColours) {
  struct Case {
    const char* name;
    const pwtest::Image* from;
    Bytes in;
    Bytes common;
  };
  const Case cases[] = {
      {"count 0 writes only its count", &pwtest::kMemoryImage, HexBytes("00 00"),
       HexBytes("00 00")},
      {"a negative count moves no colour", &pwtest::kMemoryImage, HexBytes("FF FF"),
       HexBytes("FF FF")},
      {"two colours from a Mac file", &pwtest::kMacFile,
       Concat({HexBytes("00 02"), kGreyBig, kGreyBig}), Concat({HexBytes("02 00"), kGrey, kGrey})},
  };
  const auto call = ByClass<AColorListClass>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = pwtest::Translate(c.in, *c.from, pwtest::kCommonFile, call);
    ASSERT_EQ(m.code, 0);
    // The count fixes the length: two colours take 2 + 2 * 16 = 34 bytes, while the counts 00 00
    // and FF FF are followed by nothing.
    EXPECT_EQ(m.consumed, int32_t(c.in.size()));
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, c.common), "");
    const auto trip = pwtest::RoundTrip(c.common, pwtest::kCommonFile, call);
    EXPECT_EQ(pwtest::DiffBytes(trip.back.bytes, c.common), "");
    EXPECT_EQ(pwtest::CutAtEveryLength(c.in, *c.from, pwtest::kCommonFile, call),
              std::vector<size_t>{});
  }
}

// 32 entries of a counted name in 64 bytes (the bytes after it kept as they are), RGB, CMYK
// and two words, every word different.
Bytes PantoneTable(bool bigEndian) {
  Bytes out;
  for (int i = 0; i < 32; ++i) {
    const std::string name = "Ink " + std::to_string(i);
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    // Zeros fill the name's space up to offset 62 and offset 63 holds 0xEE, which would be lost if
    // a translation cleared what follows the name.
    for (size_t k = name.size() + 1; k < 64; ++k) out.push_back(uint8_t(k == 63 ? 0xEE : 0));
    for (int w = 0; w < 9; ++w) {
      // Word 3 of entry 2 is 0x200 + 0x33 + 1 = 0x234. The low part reaches at most 8 * 0x11 + 1 =
      // 0x89, so it does not spill into the entry number in the high byte and no two words are
      // equal.
      const uint16_t v = uint16_t(i * 0x100 + w * 0x11 + 1);
      out.push_back(uint8_t(bigEndian ? v >> 8 : v & 0xFF));
      out.push_back(uint8_t(bigEndian ? v & 0xFF : v >> 8));
    }
  }
  return out;
}

TEST(ColourRecords, PantoneDataIsAlways32EntriesOf82Bytes) {
  const Bytes mac = PantoneTable(true);
  const Bytes common = PantoneTable(false);
  ASSERT_EQ(common.size(), 32u * 82u);
  const auto call = ByClass<PantoneDataClass>();
  const auto toCommon = pwtest::Translate(mac, pwtest::kMacFile, pwtest::kCommonFile, call);
  ASSERT_EQ(toCommon.code, 0);
  EXPECT_EQ(toCommon.consumed, int32_t(mac.size()));
  EXPECT_EQ(pwtest::DiffBytes(toCommon.bytes, common), "");
  const auto trip = pwtest::RoundTrip(common, pwtest::kCommonFile, call);
  EXPECT_EQ(pwtest::DiffBytes(trip.toFile.bytes, common), "");
  EXPECT_EQ(pwtest::DiffBytes(trip.back.bytes, common), "");
  const auto toMac = pwtest::Translate(common, pwtest::kMemoryImage, pwtest::kMacFile, call);
  EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, mac), "");
  // Fewer entries, or an entry cut anywhere, is a cut record.
  EXPECT_EQ(pwtest::CutAtEveryLength(mac, pwtest::kMacFile, pwtest::kCommonFile, call),
            std::vector<size_t>{});
}

}  // namespace
