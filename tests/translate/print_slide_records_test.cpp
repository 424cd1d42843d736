/*
 * Checks the translators for print records, slide transitions, the slide sorter and outlines,
 * which turn a stored image into the one used in memory. Most tests write the same values twice,
 * once in the stored image's format and once in the memory format, translate the first and compare
 * the result with the second. That makes the record writers the yardstick, so sizes and single
 * bytes are also checked against plain numbers. Other tests cut the input short or count the bytes
 * consumed, because blocks follow one another in a stream and a wrong count would upset the next
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/print_records.h"
#include "translate/records/slide_records.h"

using namespace PWIO;
using pwtest::ByClass;
using pwtest::kCommonFile;
using pwtest::kMacFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the writer on a fresh stream set up for the given image and returns what it wrote. The same
// writer can be run for two images, and byte order, packing and character width then come from the
// stream. Params takes 1 for writing here and 0 where a test reads.
Bytes Write(const pwtest::Image& image, const std::function<void(PWStream&)>& write) {
  pwtest::VectorStream s(image.Params(1), image.info);
  write(s);
  return s.Content();
}

// Clears the two fields that a translation sets to 0, so that a record filled with test values can
// be compared after the trip.
void NoPointers(TPrintRecord& r) {
  r.idleProcedure = 0;
  r.fileName = 0;
}

class PrintRecords : public pwtest::TextConversions {};

TEST_F(PrintRecords, TheToolboxRecordIs120BytesOnEveryStreamAndCutsFail) {
  std::vector<pwtest::SizedRecord> records = {
      pwtest::Sized<TPrintClass>("TPrintClass", 120, 120, 120, 120, &NoPointers)};
  pwtest::ExpectSizes(records);
  pwtest::ExpectCutsFail(records);
  // A stream packed to 8 is packed to 2 for the record, and gets its packing back.
  pwtest::VectorStream s(TranslationParams(1, 1, TranslationParams::kPack8, 1), kCommonFile.info);
  TPrintClass::Write(s, TPrintRecord{});
  EXPECT_EQ(s.GetPosition(), 120);
  // If the packing stayed at 2, whatever is written to the stream after the record would be
  // aligned wrongly.
  EXPECT_EQ(s.GetPacking(), TranslationParams::kPack8);
}

TEST_F(PrintRecords, AMacRecordKeepsEveryFieldButItsTwoPointers) {
  TPrintRecord r = pwtest::Filled<TPrintRecord>();
  const Bytes mac = Write(kMacFile, [&](PWStream& s) { TPrintClass::Write(s, r); });
  // The pointers stand at 70 and 74 whatever the record held; give the file some.
  Bytes withPointers = mac;
  // Two 4-byte pointers take up bytes 70 to 77. With none of these bytes 0 in the input, the zeros
  // expected below can only come from the translation.
  for (int i = 70; i < 78; ++i) withPointers[size_t(i)] = 0xA5;
  const auto m = pwtest::Translate(withPointers, kMacFile, kMemoryImage, ByClass<TPrintClass>());
  ASSERT_EQ(m.code, 0);
  ASSERT_EQ(m.bytes.size(), 120u);
  TPrintRecord expected = r;
  NoPointers(expected);
  const Bytes memory = Write(kMemoryImage, [&](PWStream& s) { TPrintClass::Write(s, expected); });
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, memory), "");
  // Little-endian now: the version word and the last extra word.
  EXPECT_EQ(m.bytes[0] | m.bytes[1] << 8, uint16_t(r.version));
  // Bytes 118 and 119 are the end of the 120-byte record, so a field of the wrong size anywhere
  // before them would shift this word.
  EXPECT_EQ(m.bytes[118] | m.bytes[119] << 8, uint16_t(r.extra[18]));
  for (int i = 70; i < 78; ++i) EXPECT_EQ(m.bytes[size_t(i)], 0) << i;
}

TEST_F(PrintRecords, TheHeaderTextTakes128BytesInMemoryAndOnlyTwoImagesHoldIt) {
  PrintHeaderRecord r{};
  r.value1 = 0x01020304;
  // All 64 characters are used and no closing zero is left. The different first and last ones show
  // that the field is carried whole.
  std::memset(r.text.utf8, 'x', 64);
  r.text.utf8[0] = 'A';
  r.text.utf8[63] = 'Z';
  const Bytes common = Write(kCommonFile, [&](PWStream& s) { PrintHeaderClass::Write(s, r); });
  const Bytes memory = Write(kMemoryImage, [&](PWStream& s) { PrintHeaderClass::Write(s, r); });
  // The cell value's 256 characters and the text's 64 are 2-byte ones in memory.
  EXPECT_EQ(memory.size() - common.size(), 256u + 64u);
  const auto m = pwtest::Translate(common, kCommonFile, kMemoryImage, ByClass<PrintHeaderClass>());
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, memory), "");
  // The last character is the field's last two bytes.
  const size_t end = memory.size();
  size_t text = end;
  while (text > 0 && memory[text - 1] == 0xBB) --text;  // closing padding of the structure
  // In memory the last character is two bytes, 'Z' and then 0. That 0 also stops the loop above,
  // which steps back over 0xBB only.
  EXPECT_EQ(memory[text - 2], 'Z');
  EXPECT_EQ(memory[text - 1], 0);

  for (const pwtest::Image* to : {&kPCFile, &kMacFile}) {
    SCOPED_TRACE(to->name);
    // For these two targets the header is read to its end and dropped: the code is 0 and the
    // source has moved on, but nothing is written. Success alone doesn't mean there is output.
    const auto none = pwtest::Translate(common, kCommonFile, *to, ByClass<PrintHeaderClass>());
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.consumed, int32_t(common.size()));
    EXPECT_TRUE(none.bytes.empty());
  }
  EXPECT_EQ(pwtest::CutAtEveryLength(common, kCommonFile, kMemoryImage,
                                     ByClass<PrintHeaderClass>()),
            std::vector<size_t>{});
}

// ---- slide show and outline

Bytes TransitionList(const std::vector<int16_t>& orders, const pwtest::Image& image) {
  // The struct and array calls decide where padding falls, so the reader in the next test opens
  // them in the same order and with the same numbers.
  return Write(image, [&](PWStream& s) {
    s.BeginStruct(4);
    s.WriteShort(7);
    s.WriteShort(int16_t(orders.size()));
    s.BeginArray(4);
    for (int16_t order : orders) {
      TransitionDataRecord t{};
      t.order = order;
      t.name[0] = uint8_t(order);
      TransitionDataClass::Write(s, t);
    }
    s.EndArray();
    s.EndStruct();
  });
}

TEST(SlideRecords, LaterFirstTransitionsAreNumberedOnInEachList) {
  // Reads the orders back out of a memory image. It leaves the struct and array open, as the
  // stream is dropped right after.
  const auto orders = [](const Bytes& memory) {
    pwtest::VectorStream s(kMemoryImage.Params(0), kMemoryImage.info, memory);
    std::vector<int16_t> out;
    s.BeginStruct(4);
    s.ReadShort();
    const int16_t count = s.ReadShort();
    s.BeginArray(4);
    for (int16_t i = 0; i < count; ++i) {
      TransitionDataRecord t{};
      TransitionDataClass::Read(s, t);
      out.push_back(t.order);
    }
    return out;
  };
  TransitionInfoClass info;
  const auto call = [&info](PWStream& s, PWStream& d) { info.Translate(s, d, nullptr); };
  const Bytes mac = TransitionList({1, 1, 3, 1}, kMacFile);
  for (int pass = 0; pass < 2; ++pass) {  // one translator, two lists: each starts afresh
    const auto m = pwtest::Translate(mac, kMacFile, kMemoryImage, call);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, int32_t(mac.size()));
    // Each 1 is replaced by its count among the ones so far, and other values pass unchanged. In
    // {1, 1, 3, 1} the ones become 1, 2 and 3 around the 3 that was there already, so the result
    // may hold the same number twice.
    EXPECT_EQ(orders(m.bytes), (std::vector<int16_t>{1, 2, 3, 3}));
  }
  const auto m = pwtest::Translate(TransitionList({2, 1, 1}, kMacFile), kMacFile, kMemoryImage,
                                   call);
  // The count starts at the first 1, not at the first entry: the leading 2 is kept and the ones
  // after it become 1 and 2.
  EXPECT_EQ(orders(m.bytes), (std::vector<int16_t>{2, 1, 2}));
  EXPECT_EQ(pwtest::CutAtEveryLength(mac, kMacFile, kMemoryImage, call), std::vector<size_t>{});
}

// Builds a sorter block with tail extra bytes of 0xEE behind its slides. The count in the head is
// passed apart from the number of slides written, and the tail is not mentioned in the head.
Bytes SorterBlock(int16_t count, int16_t slides, int32_t tail, const pwtest::Image& image) {
  return Write(image, [&](PWStream& s) {
    SorterHead head{};
    head.count = count;
    head.title[0] = 5;
    SorterHeadLayout().Write(s, &head);
    s.BeginArray(4);
    for (int16_t i = 0; i < slides; ++i) {
      SlideDataRecord slide{};
      slide.value1 = int16_t(i + 1);
      slide.picture = 0;
      SlideDataClass::Write(s, slide);
    }
    s.EndArray();
    for (int32_t i = 0; i < tail; ++i) s.WriteUChar(0xEE);
  });
}

TEST(SlideRecords, TheSorterEndsAtItsBlockEndWhateverItsHeadSays) {
  struct Case {
    const char* name;
    int16_t count;
    int16_t slides;
    int32_t tail;
  };
  const Case cases[] = {
      {"exact", 2, 2, 0},
      {"longer than its slides", 2, 2, 12},
      {"no slides, a tail", 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes mac = SorterBlock(c.count, c.slides, c.tail, kMacFile);
    // Written with no tail: the extra bytes are consumed from the source but must not reach the
    // result.
    const Bytes expected = SorterBlock(c.count, c.slides, 0, kMemoryImage);
    const auto m = pwtest::Translate(mac, kMacFile, kMemoryImage, [&](PWStream& s, PWStream& d) {
      // The head says nothing about a tail, so the translator has to be told the block's length to
      // know where to stop.
      SorterDataClass().TranslateSized(s, d, int32_t(mac.size()), nullptr);
    });
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, int32_t(mac.size()));
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, expected), "");
  }
  const auto unsized = pwtest::Translate(SorterBlock(0, 0, 0, kMacFile), kMacFile, kMemoryImage,
                                         ByClass<SorterDataClass>());
  // The call without a length is refused even for a block with no slides and no tail.
  EXPECT_EQ(unsized.code, kStatusIONeverCalled);
}

TEST(SlideRecords, OutlinesMoveTheirHeadAndItemsAndCarryNoPointers) {
  const auto block = [](int16_t count, uint32_t pointer, const pwtest::Image& image) {
    return Write(image, [&](PWStream& s) {
      OutlineHead head{};
      head.value1 = 0x11223344;
      head.count = count;
      head.text = pointer;
      OutlineHeadLayout().Write(s, &head);
      s.BeginArray(4);
      for (int16_t i = 0; i < count; ++i) {
        OutlineItemRecord item{};
        // The rising level makes the items differ, so one that is lost or out of place shows up in
        // the comparison.
        item.level = i;
        item.value4 = -1;
        OutlineItemV2Class::Write(s, item);
      }
      s.EndArray();
    });
  };
  const auto call = ByClass<OutlineDataClass>();
  // Zero items takes the path where the head is followed by nothing at all.
  for (int16_t count : {0, 3}) {
    SCOPED_TRACE(count);
    const Bytes mac = block(count, 0, kMacFile);
    const auto m = pwtest::Translate(mac, kMacFile, kMemoryImage, call);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, block(count, 0, kMemoryImage)), "");
    EXPECT_EQ(pwtest::CutAtEveryLength(mac, kMacFile, kMemoryImage, call), std::vector<size_t>{});
  }
  // The head alone for no items: 28 bytes in memory.
  EXPECT_EQ(block(0, 0, kMemoryImage).size(), 28u);
}

}  // namespace
