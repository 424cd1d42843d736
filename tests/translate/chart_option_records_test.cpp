/*
 * Checks the stored layouts of the chart option records by writing them to in-memory streams,
 * translating them between images and comparing bytes. AllRecords gives one list of records with
 * their expected sizes, and both the size test and the cut test take it. The layout test instead
 * spells out the bytes of three records. The last two tests follow fields that a record holds in
 * memory but does not carry through a stream, and a raw word whose byte order differs from that of
 * the integers near it.
 */
#include "translate/records/chart_option_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using pwtest::ByClass;
using pwtest::Concat;
using pwtest::HexBytes;
using pwtest::Sized;
using pwtest::SizedLayout;
using pwtest::SizedRecord;
using pwtest::Trip;

namespace {

void TameEntry(FormEntryValuesRecord& r) {
  r.entry.entry.startRow = 1;
  r.entry.entry.startCol = 2;
  r.entry.entry.length = 3;
}

// The fourth number of a row is the Mac file size: 342 for tContourStuffClass is the length the
// contour test below demands of its Mac bytes, and 42 for tEdgeClass is the length of its
// big-endian string in the layout test.
std::vector<SizedRecord> AllRecords() {
  std::vector<SizedRecord> v = {
      Sized<tContourStuffClass>("tContourStuffClass", 448, 448, 448, 342),
      Sized<tNetPointClass>("tNetPointClass", 64, 64, 64, 46),
      // Ends of 24 bytes with the fillers, 20 without.
      Sized<tEdgeClass>("tEdgeClass", 56, 48, 56, 42),
      SizedLayout<EdgeEndRecord>("EdgeEndRecord", EdgeEndLayout(), 24, 20, 24, 18),
      SizedLayout<ValuePointRecord>("ValuePointRecord", ValuePointLayout(), 24, 24, 24, 20),
      Sized<TernaryOptionsClass>("TernaryOptionsClass", 8, 8, 8, 6),
      Sized<TimeLineOptionsClass>("TimeLineOptionsClass", 40, 40, 40, 38),
      Sized<VectorOptionsClass>("VectorOptionsClass", 48, 48, 48, 32),
      Sized<WhiskerClass>("WhiskerClass", 32, 32, 32, 26),
      Sized<WhiskerOptionsClass>("WhiskerOptionsClass", 80, 80, 80, 68),
  };
  SizedRecord values =
      SizedLayout<FormEntryValuesRecord>("FormEntryValuesRecord", FormEntryValuesLayout(), 88, 88, 88, 56);
  // This record is written by a free function, so its sample bytes are made here. The assignment
  // has to come before push_back, which copies the record into the list.
  values.sample = [](const pwtest::Image& image) {
    pwtest::VectorStream s(image.Params(1), image.info);
    auto r = pwtest::Filled<FormEntryValuesRecord>();
    TameEntry(r);
    WriteFormEntryValues(s, r);
    return s.Content();
  };
  v.push_back(values);
  return v;
}

TEST(ChartOptionRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(ChartOptionRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

TEST(ChartOptionRecords, EachStreamTakesItsLayout) {
  // The integers of a record are all different, so two exchanged fields show. One end of
  // tEdgeClass takes 4 + 2 + 4 + 4 + 4 = 18 bytes in the packed big-endian form; two ends and
  // three words of 2 make 42.
  const Trip trips[] = {
      // The fillers stand after each end's value1 and after value3 in memory only; a common file
      // pads there.
      {"tEdgeClass", ByClass<tEdgeClass>(),
       HexBytes("00 00 00 01 00 02 00 00 00 03 00 00 00 04 00 00 00 05 "
                "00 00 00 11 00 12 00 00 00 13 00 00 00 14 00 00 00 15 00 06 00 07 00 08"),
       HexBytes("01 00 00 00 02 00 FB FB 03 00 00 00 04 00 00 00 05 00 00 00 "
                "11 00 00 00 12 00 FB FB 13 00 00 00 14 00 00 00 15 00 00 00 "
                "06 00 07 00 08 00 BB BB"),
       HexBytes("01 00 00 00 02 00 CC CC CC CC CC CC 03 00 00 00 04 00 00 00 05 00 00 00 "
                "11 00 00 00 12 00 CC CC CC CC CC CC 13 00 00 00 14 00 00 00 15 00 00 00 "
                "06 00 07 00 08 00 CC CC")},
      // value2 and value1 come first in the PC layout.
      {"VectorOptionsClass", ByClass<VectorOptionsClass>(),
       HexBytes("00 00 00 03 00 01 00 00 00 04 3F FF 80 00 00 00 00 00 00 00 00 02 "
                "3F FF 80 00 00 00 00 00 00 00"),
       HexBytes("02 00 01 00 03 00 00 00 04 00 00 00 FB FB FB FB "
                "00 00 00 00 00 00 00 80 FF 3F FB FB FB FB FB FB "
                "00 00 00 00 00 00 00 80 FF 3F BB BB BB BB BB BB"),
       HexBytes("02 00 01 00 03 00 00 00 04 00 00 00 FB FB FB FB "
                "00 00 00 00 00 00 F0 3F FF 3F FB FB FB FB FB FB "
                "00 00 00 00 00 00 F0 3F FF 3F BB BB BB BB BB BB")},
      {"TernaryOptionsClass", ByClass<TernaryOptionsClass>(), HexBytes("00 01 00 00 00 02"),
       HexBytes("01 00 FB FB 02 00 00 00"), {}},
  };
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

TEST(ChartOptionRecords, ContourValue1NeverCarriesAndRawWordsKeepMemoryOrder) {
  ContourStuffRecord r;
  r.value1 = 5;
  r.word1 = 0x01020304;
  r.long1 = 0x01020304;
  // A big-endian destination: the i32 is swapped, the raw word is not.
  pwtest::VectorStream mac(pwtest::kMacFile.Params(1), pwtest::kMacFile.info);
  tContourStuffClass::Write(mac, r);
  const pwtest::Bytes& bytes = mac.Content();
  ASSERT_EQ(bytes.size(), 342u);
  // value1, value2, the free options (50), the ramp (26), value3, then long1 at 82
  EXPECT_EQ(pwtest::DiffBytes({bytes.begin() + 82, bytes.begin() + 86}, HexBytes("01 02 03 04")),
            "");
  // value4, value5, long2, then word1 at 94
  EXPECT_EQ(pwtest::DiffBytes({bytes.begin() + 94, bytes.begin() + 98}, HexBytes("04 03 02 01")),
            "");

  // Read back from the big-endian source the raw word comes in swapped; value1 is always 0.
  for (const pwtest::Image* to : {&pwtest::kCommonFile, &pwtest::kMemoryImage}) {
    SCOPED_TRACE(to->name);
    pwtest::Bytes in = bytes;
    in[0] = 0;
    // Plants a big-endian 5 in the stored value1, so the 0 found after reading is the reader's
    // doing and not just what the writer left there.
    in[1] = 5;
    pwtest::VectorStream s(pwtest::kMacFile.Params(0), pwtest::kMacFile.info, in);
    ContourStuffRecord back;
    tContourStuffClass::Read(s, back);
    EXPECT_EQ(back.value1, 0);
    EXPECT_EQ(back.long1, 0x01020304);
    // The stored 04 03 02 01 is read as a big-endian number, so a raw word does not survive a trip
    // through a Mac file: 0x01020304 went out.
    EXPECT_EQ(back.word1, 0x04030201);
    const auto moved = pwtest::Translate(in, pwtest::kMacFile, *to, ByClass<tContourStuffClass>());
    ASSERT_EQ(moved.code, 0);
    ASSERT_EQ(moved.bytes.size(), 448u);
    EXPECT_EQ(moved.bytes[0], 0);
    EXPECT_EQ(moved.bytes[1], 0);
  }
  // On a little-endian destination a raw word's bytes are an i32's.
  pwtest::VectorStream pc(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  r.word1 = r.long1;
  tContourStuffClass::Write(pc, r);
  const pwtest::Bytes& c = pc.Content();
  size_t longAt = 0;
  for (size_t i = 0; i + 4 <= c.size(); ++i)
    if (c[i] == 4 && c[i + 1] == 3 && c[i + 2] == 2 && c[i + 3] == 1) {
      longAt = i;
      break;
    }
  // 0 serves as "not found". No real match is lost by that, because the record begins with value1
  // and value2 and long1 stands further in.
  ASSERT_NE(longAt, 0u);
  // From long1 to word1 it is 4 bytes for long1 itself, 4 for value4 and value5 and 4 for long2,
  // the same 12 as from 82 to 94 above.
  EXPECT_EQ(pwtest::DiffBytes({c.begin() + long(longAt) + 12, c.begin() + long(longAt) + 16},
                              HexBytes("04 03 02 01")),
            "");
}

TEST(ChartOptionRecords, FormEntryValuesHandleSlotNeverCarries) {
  FormEntryValuesRecord r;
  r.handle = 0xDEADBEEF;
  for (const pwtest::Image* to : pwtest::kImages) {
    SCOPED_TRACE(to->name);
    pwtest::VectorStream s(to->Params(1), to->info);
    WriteFormEntryValues(s, r);
    const pwtest::Bytes& b = s.Content();
    EXPECT_EQ(pwtest::DiffBytes({b.end() - 4, b.end()}, HexBytes("00 00 00 00")), "");
    // The written slot is already 0, so the reader is tested on its own: the last four bytes are
    // set to 0x77 and must still come back as 0.
    pwtest::Bytes in = b;
    for (size_t i = in.size() - 4; i < in.size(); ++i) in[i] = 0x77;
    pwtest::VectorStream back(to->Params(0), to->info, in);
    FormEntryValuesRecord read;
    ReadFormEntryValues(back, read);
    EXPECT_EQ(read.handle, 0u);
  }
}

}  // namespace
