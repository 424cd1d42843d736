/*
 * Checks table records between the memory, common, PC and Mac images: their sizes, cut input,
 * cells whose content depends on flags, and the fixed area of a cell value. Each Move pairs source
 * bytes with expected bytes; ExpectMoves selects the text converter for the source, translates,
 * compares, and then cuts the same input at every length. In the byte samples FB stands for a gap
 * inside a record, BB for padding at its end and FF for filler.
 */
#include "translate/records/table_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"

using namespace PWIO;
using namespace pwtest::samples;
using pwtest::SizedLayout;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Fill(size_t n, uint8_t b) { return Bytes(n, b); }

class TableRecords : public pwtest::TextConversions {};

// The four numbers are the record's bytes per image, memory first and Mac last. Where the Mac size
// is smaller, as in 32 against 26, the other layouts contain alignment bytes that a Mac record
// does without.
std::vector<SizedRecord> AllRecords() {
  // Two leading bytes, an area of 512 bytes in memory or 256 in a file, and 6 bytes of end
  // padding: 2 + 512 + 6 = 520 and 2 + 256 + 6 = 264. A Mac record has no padding, so 258.
  SizedRecord value =
      SizedLayout<CellValueRecord>("CellValueRecord", CellValueLayout(), 520, 264, 264, 258);
  // The sample comes from WriteCellValue, so it has the bytes that function really stores, fill
  // included.
  value.sample = [](const pwtest::Image& image) {
    pwtest::VectorStream s(image.Params(1), image.info);
    CellValueRecord r{};
    r.kind = 1;
    r.value1 = 7;
    WriteCellValue(s, r);
    return s.Content();
  };
  return {
      Sized<Table2OptionsClass>("Table2OptionsClass", 16, 16, 16, 16),
      Sized<Table2RowClass>("Table2RowClass", 16, 16, 16, 16),
      Sized<Table2ColClass>("Table2ColClass", 16, 16, 16, 16),
      Sized<Table2GenericTextClass>("Table2GenericTextClass", 32, 32, 32, 26),
      Sized<Table2GenericCellClass>("Table2GenericCellClass", 34, 34, 34, 28),
      Sized<tTableColumnsClass>("tTableColumnsClass", 8, 8, 8, 6),
      // The header alone (flags 0x04 of the filled record name no content).
      Sized<tInsideCellClass>("tInsideCellClass", 8, 4, 4, 4),
      value,
  };
}

TEST_F(TableRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST_F(TableRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

// A free function, so it reaches the fixture through its public ConvertFromImage.
void ExpectMoves(pwtest::TextConversions& t, const std::vector<Move>& moves,
                 const pwtest::TranslateCall& call) {
  for (const Move& c : moves) {
    SCOPED_TRACE(c.name);
    // Must come before both translations: the converter decides how file text is decoded, and
    // SetUp left the one for common files in place.
    t.ConvertFromImage(*c.from);
    pwtest::ExpectMoved(c, pwtest::TranslateStored(c.in, *c.from, *c.to, call));
    EXPECT_EQ(pwtest::CutAtEveryLength(c.in, *c.from, *c.to, call), std::vector<size_t>{});
  }
}

// A cell header is one 32-bit word with the cell's index in the low 24 bits and its flags in the
// top byte. 05 00 00 10 is cell 5 with flag 0x10; a Mac file stores the bytes the other way round,
// so 40 00 00 05 is cell 5 with flag 0x40.
TEST_F(TableRecords, CellContentFollowsItsFlags) {
  // A PC file holds the memory image's double.
  const Bytes numberPC =
      Concat({HexBytes("05 00 00 10 FB FB FB FB"), kOneMemory, HexBytes("07 00")});
  // These 20 bytes are the header, its gap, the number and a short. A common file continues with
  // long1, but memory has only padding there: 44 33 22 11 is dropped on the way in, and zeros are
  // written on the way out.
  const Bytes numberCommon =
      Concat({HexBytes("05 00 00 10 FB FB FB FB"), kOneCommon, HexBytes("07 00")});
  // Memory text starts after the 8-byte header as UTF-16: 10 bytes, a 2-byte terminator and 4 of
  // padding make 24.
  const Bytes textMemory =
      Concat({HexBytes("01 00 00 80 FF FF FF FF"), Units(u"Sales"), HexBytes("00 00 BB BB BB BB")});
  // File text follows the 4-byte header at once: 4 + 5 + 1 and 2 of padding make 12. The same
  // short form serves as version-5 input, whereas version-5 output is filled to 4 + 256 = 260
  // bytes.
  const Bytes textCommon = Concat({HexBytes("01 00 00 80"), Text("Sales"), HexBytes("00 BB BB")});
  // In the last row 0xF0 has 0x80 set together with 0x40, 0x20 and 0x10, and the content is still
  // read as text.
  ExpectMoves(*this,
              {
                  // No content flag: the header alone, and memory's filler.
                  {"no content to memory", &pwtest::kCommonFile, HexBytes("04 03 02 01"),
                   &pwtest::kMemoryImage, HexBytes("04 03 02 01 FF FF FF FF")},
                  {"no content from memory", &pwtest::kMemoryImage,
                   HexBytes("04 03 02 01 FF FF FF FF"), &pwtest::kCommonFile,
                   HexBytes("04 03 02 01")},
                  {"a Mac header swaps", &pwtest::kMacFile, HexBytes("01 02 03 04"),
                   &pwtest::kCommonFile, HexBytes("04 03 02 01")},
                  // 0x10: a PC file has no long1, a common file takes it as 0.
                  {"number 0x10 from a PC file", &pwtest::kPCFile, numberPC, &pwtest::kCommonFile,
                   Concat({numberCommon, Zeros(4)})},
                  {"number 0x10 into memory", &pwtest::kCommonFile,
                   Concat({numberCommon, HexBytes("44 33 22 11")}), &pwtest::kMemoryImage,
                   Concat({HexBytes("05 00 00 10 FF FF FF FF"), kOneMemory,
                           HexBytes("07 00 BB BB BB BB")})},
                  {"number 0x10 from memory", &pwtest::kMemoryImage,
                   Concat({HexBytes("05 00 00 10 FF FF FF FF"), kOneMemory,
                           HexBytes("07 00 BB BB BB BB")}),
                   &pwtest::kCommonFile, Concat({numberCommon, Zeros(4)})},
                  {"number 0x40 has no extra fields", &pwtest::kMacFile,
                   Concat({HexBytes("40 00 00 05"), kOneMac}), &pwtest::kCommonFile,
                   Concat({HexBytes("05 00 00 40 FB FB FB FB"), kOneCommon, HexBytes("BB BB")})},
                  {"text to memory", &pwtest::kCommonFile, textCommon, &pwtest::kMemoryImage,
                   textMemory},
                  {"text from memory", &pwtest::kMemoryImage, textMemory, &pwtest::kCommonFile,
                   textCommon},
                  // A version-5 file holds a terminated text in a fixed 256-byte field.
                  {"text to a version-5 file", &pwtest::kMemoryImage, textMemory,
                   &pwtest::kPCFile, Concat({HexBytes("01 00 00 80"), Text("Sales"), Zeros(251)})},
                  {"text from a version-5 file", &pwtest::kPCFile, textCommon,
                   &pwtest::kMemoryImage, textMemory},
                  // A text flag wins over the number flags.
                  {"text and number flags", &pwtest::kCommonFile,
                   Concat({HexBytes("01 00 00 F0"), Text("Sales"), HexBytes("00 BB BB")}),
                   &pwtest::kMemoryImage,
                   Concat({HexBytes("01 00 00 F0 FF FF FF FF"), Units(u"Sales"),
                           HexBytes("00 00 BB BB BB BB")})},
              },
              ByClass<tInsideCellClass>());
}

TEST_F(TableRecords, CellTranslatedWithPositionAnswersItsIndex) {
  // The first word is 0x10123456, index 0x123456 with number flag 0x10. The second is 0x01FFFFFF,
  // the largest index with a flag that names no content, so the cell ends after its header.
  const Bytes two = Concat({HexBytes("56 34 12 10 FB FB FB FB"), kOneCommon,
                            HexBytes("07 00 00 00 00 00"),
                            HexBytes("FF FF FF 01")});
  std::vector<int32_t> indexes, positions;
  const auto m = pwtest::Translate(two, pwtest::kCommonFile, pwtest::kMemoryImage,
                                   [&](PWStream& s, PWStream& d) {
                                     // One object serves both cells, so a number left over from
                                     // the first would show up as extra bytes in the second.
                                     tInsideCellClass cell;
                                     for (int i = 0; i < 2; ++i) {
                                       // Starts at -1 so that a call that sets no position is
                                       // noticed.
                                       int32_t position = -1;
                                       indexes.push_back(cell.TranslateWithPosition(s, d, position,
                                                                                    nullptr));
                                       positions.push_back(position);
                                     }
                                   });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(indexes, (std::vector<int32_t>{0x123456, 0xFFFFFF}));
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 24}));
  // 24 bytes for the number cell and 8 for the bare header with memory's filler.
  EXPECT_EQ(m.bytes.size(), 32u);
}

// The area begins right after the two leading bytes. The 18 taken off 512 or 256 are the 6-byte
// gap, the 10-byte number sample and the short; the rest of the area is FF, which keeps the
// record's size independent of its content.
TEST_F(TableRecords, CellValueFillsItsAreaInEveryImage) {
  const Bytes memoryNumber =
      Concat({HexBytes("00 09"), Fill(6, 0xFB), kOneMemory, HexBytes("07 00"), Fill(512 - 18, 0xFF),
              Fill(6, 0xBB)});
  const Bytes commonNumber =
      Concat({HexBytes("00 09"), Fill(6, 0xFB), kOneCommon, HexBytes("07 00"), Fill(256 - 18, 0xFF),
              Fill(6, 0xBB)});
  // No gap before the number here, so only 10 + 2 = 12 bytes of the area are used, and no padding
  // follows.
  const Bytes macNumber =
      Concat({HexBytes("00 09"), kOneMac, HexBytes("00 07"), Fill(256 - 12, 0xFF)});
  // Memory gives the text's length in bytes as a two-byte value, 0A 00 for five UTF-16 units; 2 +
  // 10 + 500 fills the 512.
  const Bytes memoryText =
      Concat({HexBytes("80 09 0A 00"), Units(u"Sales"), Zeros(500), Fill(6, 0xBB)});
  // A file has a one-byte length, 05, and 1 + 5 + 250 fills the 256.
  const Bytes commonText = Concat({HexBytes("80 09 05"), Text("Sales"), Zeros(250), Fill(6, 0xBB)});
  ASSERT_EQ(memoryNumber.size(), 520u);
  ASSERT_EQ(memoryText.size(), 520u);
  // The reader steps over the fill without reading it.
  Bytes oddFill = commonNumber;
  // Offset 100 is within the fill, which runs from 20 to 258. ExpectMoves also cuts there, so the
  // skipped bytes still have to be present.
  oddFill[100] = 0x12;
  ExpectMoves(*this,
              {
                  {"number to memory", &pwtest::kCommonFile, commonNumber, &pwtest::kMemoryImage,
                   memoryNumber},
                  {"number from memory", &pwtest::kMemoryImage, memoryNumber,
                   &pwtest::kCommonFile, commonNumber},
                  {"number from a Mac file", &pwtest::kMacFile, macNumber, &pwtest::kCommonFile,
                   commonNumber},
                  {"the fill is not read", &pwtest::kCommonFile, oddFill, &pwtest::kMemoryImage,
                   memoryNumber},
                  {"text to memory", &pwtest::kCommonFile, commonText, &pwtest::kMemoryImage,
                   memoryText},
                  {"text from memory", &pwtest::kMemoryImage, memoryText, &pwtest::kCommonFile,
                   commonText},
              },
              [](PWStream& s, PWStream& d) {
                // The record in between carries no fill, so the destination's fill has to come
                // from the writer.
                CellValueRecord r{};
                ReadCellValue(s, r);
                WriteCellValue(d, r);
              });
}

}  // namespace
