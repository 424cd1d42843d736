/*
 * Checks how form, bullet, contour and matrix records move between the Mac layout, the PC file
 * layout and the memory image. Shared tables supply each record's size in every image and its
 * expected bytes, and the helpers translate between the images and cut the input short. The Mac
 * layout packs values high byte first, while the PC layout reverses the bytes and adds fillers.
 * Form entries get tests of their own, because their Mac form has 16-bit words for values that
 * take 32 bits elsewhere.
 */
#include "translate/records/form_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using namespace pwtest::samples;
using pwtest::ExpectTrip;

namespace {

using Bytes = std::vector<uint8_t>;

// Form entries keep within the Mac layout's 16-bit range.
void Tame(FormEntryRecord& e) {
  e.startRow = 3;
  e.startCol = -4;
  e.length = 5;
}

// The last of the four sizes is the Mac one. FormHeaderClass takes 4 bytes there and 8 elsewhere,
// since value3 is absent from the Mac form. RealTripleClass takes 3 x 10 = 30, against 3 x 16 = 48
// once each real is padded.
std::vector<SizedRecord> AllRecords() {
  return {
      Sized<OrgOptionsClass>("OrgOptionsClass", 80, 80, 80, 58),
      Sized<OldOrgOptionsClass>("OldOrgOptionsClass", 52, 52, 52, 50),
      Sized<OldTreeBoxClass>("OldTreeBoxClass", 24, 24, 24, 24),
      Sized<BulletGutterClass>("BulletGutterClass", 20, 20, 20, 20),
      Sized<BulletOptionsClass>("BulletOptionsClass", 56, 56, 56, 50),
      Sized<BulletTextClass>("BulletTextClass", 32, 32, 32, 26),
      Sized<ContourRampClass>("ContourRampClass", 32, 32, 32, 26),
      Sized<ContourTableEntryClass>("ContourTableEntryClass", 2, 2, 2, 2),
      Sized<FreeContourOptionsClass>("FreeContourOptionsClass", 72, 72, 72, 50),
      Sized<Bytes8Class>("Bytes8Class", 8, 8, 8, 8),
      Sized<ProcessDataFormatClass>("ProcessDataFormatClass", 16, 16, 16, 16),
      Sized<LinkLocationClass>("LinkLocationClass", 40, 40, 40, 38),
      Sized<MatrixMapClass>("MatrixMapClass", 136, 136, 136, 116),
      Sized<RealTripleClass>("RealTripleClass", 48, 48, 48, 30),
      Sized<FormHeaderClass>("FormHeaderClass", 8, 8, 8, 4),
      Sized<FormEntryClass>("FormEntryClass", 20, 20, 20, 8, &Tame),
      Sized<FormEntryPlusClass>("FormEntryPlusClass", 24, 24, 24, 12,
                                [](FormEntryPlusRecord& r) { Tame(r.entry); }),
  };
}

TEST(FormRecords, MeasuredSizesPerImage) {
  pwtest::ExpectSizes(AllRecords());
}

TEST(FormRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

// The bytes rise from 0x80, so neighbours differ and a shifted or swapped byte shows up in the
// comparison.
Bytes Text(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(0x80 + i);  // high characters stay as they are
  return b;
}

// Each row gives the Mac bytes, the common file bytes and, for records holding a real, separate
// memory bytes. Fillers are FB inside a structure and BB at its end. BulletOptionsClass shows
// both: 50 Mac bytes gain two FB after the short 5, two BB after 7 and two BB after 0x10, which
// makes 56.
TEST(FormRecords, EachStreamTakesItsLayout) {
  const Trip trips[] = {
      {"ContourTableEntryClass", ByClass<ContourTableEntryClass>(), HexBytes("81 02"),
       HexBytes("81 02"), {}},
      {"BulletGutterClass", ByClass<BulletGutterClass>(),
       HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 FF FF FF FB"),
       HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 FB FF FF FF"), {}},
      {"BulletOptionsClass", ByClass<BulletOptionsClass>(),
       HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 05 00 00 00 06 00 07 "
                "00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 08 00 00 00 09 00 10"),
       HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 FB FB 06 00 00 00 "
                "07 00 BB BB 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 08 00 00 00 "
                "09 00 00 00 10 00 BB BB"),
       {}},
      {"ContourRampClass", ByClass<ContourRampClass>(),
       Concat({HexBytes("00 00 00 01 00 02 00 03 00 04 00 05"), kOneMac, HexBytes("00 07 00 08")}),
       Concat({HexBytes("01 00 00 00 02 00 03 00 04 00 05 00 FB FB FB FB"), kOneCommon,
               HexBytes("07 00 08 00 BB BB")}),
       Concat({HexBytes("01 00 00 00 02 00 03 00 04 00 05 00 FB FB FB FB"), kOneMemory,
               HexBytes("07 00 08 00 BB BB")})},
      {"RealTripleClass", ByClass<RealTripleClass>(), Concat({kOneMac, kOneMac, kOneMac}),
       Concat({kOneCommon, kSixInside, kOneCommon, kSixInside, kOneCommon, kSixClosing}),
       Concat({kOneMemory, kSixInside, kOneMemory, kSixInside, kOneMemory, kSixClosing})},
      {"ProcessDataFormatClass", ByClass<ProcessDataFormatClass>(),
       Concat({HexBytes("00 01 00 02"), Text(8), HexBytes("80 00 00 03")}),
       Concat({HexBytes("01 00 02 00"), Text(8), HexBytes("03 00 00 80")}), {}},
      {"LinkLocationClass", ByClass<LinkLocationClass>(),
       Concat({HexBytes("00 05 00 10 00 20"), Text(32)}),
       Concat({HexBytes("05 00 10 00 20 00"), Text(32), HexBytes("BB BB")}), {}},
      {"MatrixMapClass", ByClass<MatrixMapClass>(),
       Concat({kMacStyle, HexBytes("FF FE"), kOneMac, kOneMac, Text(64), HexBytes("00 00 01 02")}),
       Concat({kPCStyle, HexBytes("FE FF FB FB FB FB FB FB"), kOneCommon, kSixInside, kOneCommon, Text(64),
               HexBytes("FB FB 02 01 00 00")}),
       Concat({kPCStyle, HexBytes("FE FF FB FB FB FB FB FB"), kOneMemory, kSixInside, kOneMemory, Text(64),
               HexBytes("FB FB 02 01 00 00")})},
      // value3 has no source in a Mac file: the PC layout takes 0.
      {"FormHeaderClass", ByClass<FormHeaderClass>(), HexBytes("00 01 FF FE"),
       HexBytes("01 00 FE FF 00 00 00 00"), {}},
      // kind, startRow 0xFFFF (-1), startCol 3, length 4; PC: kind, length, startRow, startCol,
      // value5
      {"FormEntryClass", ByClass<FormEntryClass>(), HexBytes("00 07 FF FF 00 03 00 04"),
       HexBytes("07 00 FB FB 04 00 00 00 FF FF FF FF 03 00 00 00 00 00 00 00"), {}},
      {"FormEntryPlusClass", ByClass<FormEntryPlusClass>(),
       HexBytes("00 07 FF FF 00 03 00 04 00 08 FF FE"),
       HexBytes("07 00 FB FB 04 00 00 00 FF FF FF FF 03 00 00 00 00 00 00 00 08 00 FE FF"), {}},
  };
  for (const Trip& t : trips) ExpectTrip(t);
}

// The Mac words arrive in the order kind, startRow, startCol, length and widen with their sign: FF
// FF gives -1 and 80 00 gives -32768, where an unsigned read would give 65535 and 32768.
TEST(FormRecords, FormEntryReadsTheMacWordsSignExtended) {
  pwtest::VectorStream s(pwtest::kMacFile.Params(0), pwtest::kMacFile.info,
                         HexBytes("00 07 FF FF 80 00 7F FF"));
  FormEntryRecord r;
  r.value5 = 9;
  FormEntryClass::Read(s, r);
  EXPECT_EQ(r.kind, 7);
  EXPECT_EQ(r.startRow, -1);
  EXPECT_EQ(r.startCol, -32768);
  EXPECT_EQ(r.length, 32767);
}

// The limit is 32767 for each of the three values, tested in the order startRow, startCol, length,
// and the message names the first one over it. With 40000 in both the column and the length, the
// column is named.
TEST(FormRecords, FormEntryRefusesWhatTheMacWordsCannotHold) {
  struct Case {
    int32_t startRow, startCol, length;
    const char* message;  // nullptr: written
    Bytes mac;
  };
  const Case cases[] = {
      {32767, 0, 1, nullptr, HexBytes("00 07 7F FF 00 00 00 01")},
      {32768, 0, 1, "FormEntry value overflow startRow", {}},
      {0, 32768, 1, "FormEntry value overflow startCol", {}},
      {0, 0, 32768, "FormEntry value overflow length", {}},
      // startRow is checked first
      {40000, 0, 40000, "FormEntry value overflow startRow", {}},
      {0, 40000, 40000, "FormEntry value overflow startCol", {}},
      // below the range passes the test and keeps its low 16 bits
      {-32769, -1, 0, nullptr, HexBytes("00 07 7F FF FF FF 00 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.startRow) + " " + std::to_string(c.startCol) + " " +
                 std::to_string(c.length));
    FormEntryRecord r;
    r.kind = 7;
    r.startRow = c.startRow;
    r.startCol = c.startCol;
    r.length = c.length;
    pwtest::VectorStream s(pwtest::kMacFile.Params(1), pwtest::kMacFile.info);
    std::string message;
    int32_t code = 0;
    // Caught here and not through a helper that yields only the code, because the message tells
    // which value was refused.
    try {
      FormEntryClass::Write(s, r);
    } catch (const LException& e) {
      code = e.GetCode();
      message = e.what();
    }
    if (c.message) {
      EXPECT_EQ(code, kStatusIOFormEntryOverflow);
      EXPECT_EQ(message, c.message);
      // The values are tested before anything is stored, so a refused record leaves no partial
      // entry in the stream, not even its kind.
      EXPECT_TRUE(s.Content().empty());
    } else {
      EXPECT_EQ(code, 0);
      // DiffBytes answers an empty string when the two sides agree, and otherwise its text appears
      // in the failure.
      EXPECT_EQ(pwtest::DiffBytes(s.Content(), c.mac), "");
    }
  }
  // The PC layout holds 32 bits: nothing to refuse.
  FormEntryRecord big;
  // The same 40000 that the Mac layout refuses goes through here, and the record takes its full 20
  // bytes.
  big.startRow = 40000;
  pwtest::VectorStream pc(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  EXPECT_EQ(pwtest::CodeOf([&] { FormEntryClass::Write(pc, big); }), 0);
  EXPECT_EQ(pc.Content().size(), 20u);
}

}  // namespace
