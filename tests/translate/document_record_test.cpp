/*
 * Checks the translation of the document record between its memory layout and the common, PC and
 * Mac file layouts. A sample record is written in one layout and either read back into a record or
 * translated into a second layout. The DocumentTranslation passed to a write also receives the
 * positions of the area, group 4, the entry count and the written parts, so the tests look at
 * these after the write. Many expected numbers come from the sample record, so a change there
 * shifts results throughout the tests.
 */
#include "translate/records/document_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "core/status.h"
#include "model/doc_record.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"

using namespace PWIO;
using pwtest::Image;
using pwtest::kCommonFile;
using pwtest::kMacFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;

namespace {

using Bytes = std::vector<uint8_t>;

class DocumentRecord : public pwtest::TextConversions {};

// Neighbouring values differ on purpose: extra 1 starts with 5 and extra 2 with 6, so a copy of
// one over the other shows, and the halves of long7 are 1 and 2, so a swap shows.
DocumentRecordImage SampleRecord() {
  DocumentRecordImage r;
  std::strcpy(r.title.utf8, "Quarterly sales");
  std::strcpy(r.longText.utf8, "Notes on the figures");
  r.value2 = 0x11;
  r.pageCount = 2;
  // Setting the last byte of the array makes a copy that stops short or starts at the wrong place
  // visible; bytes72 below is filled the same way.
  r.bytes32[31] = 0x32;
  // The words become 1 to 8. A common file keeps words[5], which is 6, but gives back -1 for the
  // last two in place of 7 and 8.
  for (int i = 0; i < 8; ++i) r.words[i] = int16_t(i + 1);
  r.settings.long7 = 0x00010002;
  r.long13 = 9;
  r.bytes72[71] = 0x72;
  r.sheetCount = 3;
  r.entryCount = 3;
  r.nextSheetId = 4;
  r.currentSheetId = 2;
  r.currentSheetIndex = 1;
  r.extra1.words[0] = 5;
  r.extra1.word10 = 9;
  r.extra2.words[0] = 6;
  return r;
}

// The document is taken by non-const reference because the write records positions in it; callers
// read them afterwards. Params(1) describes the writing side, Params(0) the reading side.
Bytes Written(DocumentTranslation& doc, const Image& image) {
  pwtest::VectorStream s(image.Params(1), image.info);
  WriteDocumentRecord(doc, s);
  return s.Content();
}

// The record read from bytes of an image, nothing written.
DocumentRecordImage ReadBack(const Bytes& bytes, const Image& image) {
  // The result is taken from the record that the translation fills on its way through, so the
  // destination can be an inactive stream and its layout does not affect the checks.
  DocumentTranslation doc;
  pwtest::VectorStream source(image.Params(0), image.info, bytes);
  pwtest::InactiveStream destination(kCommonFile.Params(1), kCommonFile.info);
  TranslationContext context;
  TranslateDocumentRecord(doc, source, destination, &context);
  return doc.record;
}

// Puts a little-endian value together: 5A 00 00 01 gives 0x0100005A. Widening before the shift
// keeps a high top byte out of the sign bit of an int. The caller must make sure that four bytes
// follow the position.
uint32_t U32At(const Bytes& b, int32_t at) {
  return uint32_t(b[size_t(at)]) | uint32_t(b[size_t(at) + 1]) << 8 |
         uint32_t(b[size_t(at) + 2]) << 16 | uint32_t(b[size_t(at) + 3]) << 24;
}

TEST_F(DocumentRecord, GroupFourStartsAtTheEndOfTheAreaInEveryLayout) {
  for (const Image* image : {&kMemoryImage, &kCommonFile, &kPCFile, &kMacFile}) {
    SCOPED_TRACE(image->name);
    DocumentTranslation doc;
    doc.record = SampleRecord();
    const Bytes bytes = Written(doc, *image);
    // The distance is compared, not the absolute position, because what comes before the area may
    // differ in length between layouts.
    EXPECT_EQ(doc.group4Position - doc.areaPosition, kDocumentRecordArea)
        << doc.areaPosition << " " << bytes.size();
    // Read back, every plain field survives.
    const DocumentRecordImage back = ReadBack(bytes, *image);
    EXPECT_STREQ(back.title.utf8, "Quarterly sales");
    EXPECT_STREQ(back.longText.utf8, "Notes on the figures");
    EXPECT_EQ(back.bytes72[71], 0x72);
    EXPECT_EQ(back.entryCount, 3);
    EXPECT_EQ(back.nextSheetId, 4);
  }
  DocumentTranslation doc;
  doc.record = SampleRecord();
  EXPECT_EQ(int32_t(Written(doc, kMemoryImage).size()), kDocumentRecordMemorySize);
  EXPECT_EQ(doc.areaPosition, 164);
  EXPECT_EQ(kSheetEntrySize, 224);
}

TEST_F(DocumentRecord, FlagAndValuePositionsPerLayout) {
  // In memory they are the document record's slots.
  const std::map<DocPart, int32_t> memory = {
      {kPartGatherList, offsetof(DocRecord, settingsStore)},
      {kPartChartList, offsetof(DocRecord, chartList)},
      {kPartPrint1, offsetof(DocRecord, printRecord)},
      {kPartPrint2, offsetof(DocRecord, printRecord2)},
      {kPartPrintHeader, offsetof(DocRecord, docInfo)},
      {kPartColourTables, 928},
      {kPartPantone, 932},
      {kPartColourList, 1916},
      {kPartFontList, 1928},
      {kPartWindowData, 1944},
      {kPartLinkList, 1948},
      {kPartPageList, offsetof(DocRecord, pageList)},
      {kPartLast, 1964},
  };
  DocumentTranslation doc;
  doc.record = SampleRecord();
  Written(doc, kMemoryImage);
  std::map<DocPart, int32_t> got;
  // The map forgets the order of writing, so this comparison covers positions alone; the cases
  // below check the order.
  for (const WrittenPart& w : doc.written) got[w.part] = w.position;
  EXPECT_EQ(got, memory);

  // The files: the order of each layout, as offsets from the start of group 4 where they stand
  // in it. Group 1 ends with a title of its own length in a common file.
  struct Case {
    const Image* image;
    std::vector<DocPart> order;
    // An empty list means that the case checks the order only.
    std::vector<int32_t> group4;  // the group 4 parts' offsets from group 4's start
  };
  const Case cases[] = {
      {&kMemoryImage,
       {kPartGatherList, kPartChartList, kPartPrint1, kPartPrint2, kPartPrintHeader,
        kPartColourTables, kPartPantone, kPartColourList, kPartFontList, kPartWindowData,
        kPartLinkList, kPartPageList, kPartLast},
       {12, 24, 40, 44, 56, 60}},
      {&kCommonFile,
       {kPartGatherList, kPartChartList, kPartFormulaTokens, kPartPrint1, kPartPrint2,
        kPartPrint3, kPartPrint4, kPartPrint5, kPartLinkLocations, kPartColourTables,
        kPartPantone, kPartPrintHeader, kPartCommon1, kPartCommon2, kPartCommon3, kPartCommon4,
        kPartColourList, kPartFontList, kPartWindowData, kPartLinkList, kPartPageList,
        kPartLast},
       {}},
      {&kPCFile,
       {kPartGatherList, kPartChartList, kPartPrint1, kPartPrint2, kPartPrintHeader,
        kPartColourTables, kPartColourList, kPartFontList, kPartWindowData, kPartLinkList,
        kPartPageList, kPartLast},
       {}},
      {&kMacFile,
       {kPartGatherList, kPartChartList, kPartFormulaTokens, kPartPrint1, kPartPrint2,
        kPartPrint3, kPartPrint4, kPartPrint5, kPartLinkLocations, kPartColourTables,
        kPartPantone, kPartEpsPdf, kPartColourList, kPartFontList, kPartLinkList,
        kPartWindowData, kPartHandleData, kPartPageList, kPartLast},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image->name);
    DocumentTranslation d;
    d.record = SampleRecord();
    Written(d, *c.image);
    std::vector<DocPart> order;
    std::vector<int32_t> group4;
    for (const WrittenPart& w : d.written) {
      order.push_back(w.part);
      // Parts before group 4 are left out. In memory the colour list at 1916 has offset 12, which
      // puts the start of the group at 1904; the font list at 1928 then gives 24 and the last part
      // at 1964 gives 60.
      if (w.position >= d.group4Position) group4.push_back(w.position - d.group4Position);
    }
    EXPECT_EQ(order, c.order);
    if (!c.group4.empty()) {
      EXPECT_EQ(group4, c.group4);
    }
  }
}

TEST_F(DocumentRecord, ValuesAreZeroOnFileAndFlagsTellPresence) {
  // A memory record naming handles in every slot.
  DocumentTranslation doc;
  doc.record = SampleRecord();
  // Any non-zero value marks a part as present. This one names no real block, so the test depends
  // on the record's translation not following it.
  for (HandleSlot& slot : doc.parts) slot.handle = 0x5A5A5A5A;
  const Bytes memory = Written(doc, kMemoryImage);
  DocumentTranslation save;
  // Memory carries the handles themselves in its slots: put them there.
  Bytes withHandles = memory;
  // The four bytes are equal, so the slot reads 0x5A5A5A5A in either byte order.
  for (const WrittenPart& w : doc.written)
    for (int i = 0; i < 4; ++i) withHandles[size_t(w.position + i)] = 0x5A;
  // The translation state lives outside the lambda because the loop below needs the positions it
  // recorded, which are those of the common file, not of memory.
  const auto m = pwtest::Translate(withHandles, kMemoryImage, kCommonFile,
                                   [&](PWStream& s, PWStream& d) {
                                     TranslationContext context;
                                     TranslateDocumentRecord(save, s, d, &context);
                                   });
  ASSERT_EQ(m.code, 0);
  for (const WrittenPart& w : save.written) {
    SCOPED_TRACE(int(w.part));
    const uint32_t v = U32At(m.bytes, w.position);
    // These parts must be 0 although every slot written in memory was filled with a non-zero
    // value; a handle's part turns into the flag 1 instead.
    if (w.part == kPartFormulaTokens || IsDocValuePart(w.part))
      EXPECT_EQ(v, 0u);
    else if (w.part == kPartLinkLocations || (w.part >= kPartPrint3 && w.part <= kPartPrint5) ||
             (w.part >= kPartCommon1 && w.part <= kPartCommon4))
      EXPECT_EQ(v, 0u);  // memory has no such slot
    else
      EXPECT_EQ(v, 1u);
  }
  // Group 3's last two words in a common file.
  const DocumentRecordImage back = ReadBack(m.bytes, kCommonFile);
  EXPECT_EQ(back.words[5], 6);
  EXPECT_EQ(back.words[6], -1);
  EXPECT_EQ(back.words[7], -1);
}

TEST_F(DocumentRecord, FieldsEachSourceReadsItsOwnWay) {
  DocumentTranslation doc;
  // The record is written and read in the same layout, yet 0x00010002 comes back as 0x00020001, so
  // writing and reading are not mirror images for this field.
  doc.record = SampleRecord();
  // PC version-5: the long's halves swap.
  EXPECT_EQ(ReadBack(Written(doc, kPCFile), kPCFile).settings.long7, 0x00020001);
  EXPECT_EQ(ReadBack(Written(doc, kCommonFile), kCommonFile).settings.long7, 0x00010002);
  // Mac: 72 in group 3's long, no extra records, the current sheet from its id.
  const DocumentRecordImage mac = ReadBack(Written(doc, kMacFile), kMacFile);
  EXPECT_EQ(mac.long13, 72u);
  EXPECT_EQ(mac.extra1.words[0], 0);
  EXPECT_EQ(mac.currentSheetIndex, 1);
  EXPECT_EQ(ReadBack(Written(doc, kPCFile), kPCFile).long13, 9u);

  struct Case {
    const char* name;
    int16_t extra2First;
    int16_t word10;
    int16_t wantExtra2First;
    int16_t wantWord10;
  };
  // Extra 1 holds 5 and 9 in the sample. When extra 2 starts with 0, its own 7 in word10 is
  // dropped too and the pair reads 5 and 9. With a first word of 6 it stands by itself, and only
  // the negative word10 is raised to 0.
  const Case cases[] = {
      {"an extra 2 of its own", 6, 7, 6, 7},
      {"an extra 2 starting with 0 copies extra 1", 0, 7, 5, 9},
      {"a negative word10 reads 0", 6, -3, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentTranslation d;
    d.record = SampleRecord();
    d.record.extra2.words[0] = c.extra2First;
    d.record.extra2.word10 = c.word10;
    const DocumentRecordImage back = ReadBack(Written(d, kCommonFile), kCommonFile);
    EXPECT_EQ(back.extra2.words[0], c.wantExtra2First);
    EXPECT_EQ(back.extra2.word10, c.wantWord10);
  }
}

TEST_F(DocumentRecord, NoSheetEntryStopsBeforeGroupFour) {
  DocumentTranslation doc;
  doc.record = SampleRecord();
  const Bytes memory = Written(doc, kMemoryImage);
  Bytes none = memory;
  const size_t entries = size_t(doc.entryCountPosition);
  // The entry count takes two bytes; clearing both turns the sample's 3 into 0 and leaves the rest
  // of the record as it was.
  none[entries] = 0;
  none[entries + 1] = 0;
  DocumentTranslation save;
  const auto m = pwtest::Translate(none, kMemoryImage, kCommonFile, [&](PWStream& s, PWStream& d) {
    TranslateDocumentRecord(save, s, d, nullptr);
  });
  EXPECT_EQ(m.code, kStatusIOSheetHandleCount);
  // The failure comes after output has begun: the destination already holds everything up to the
  // end of the area, where group 4 would start. A caller must not take the presence of bytes for
  // success.
  EXPECT_EQ(int32_t(m.bytes.size()), save.areaPosition + kDocumentRecordArea);
}

TEST_F(DocumentRecord, AMemoryRecordComesBackFromACommonFileAndCutsFail) {
  DocumentTranslation doc;
  doc.record = SampleRecord();
  // A common file gives back -1 for these two words, so the sample's 7 and 8 would make the byte
  // comparison below fail.
  doc.record.words[6] = -1;
  doc.record.words[7] = -1;
  const Bytes memory = Written(doc, kMemoryImage);
  // A fresh translation state for every call keeps positions and record values of one run out of
  // the next, as the helpers may call this many times.
  const auto call = [](PWStream& s, PWStream& d) {
    DocumentTranslation t;
    TranslateDocumentRecord(t, s, d, nullptr);
  };
  const auto trip = pwtest::RoundTrip(memory, kCommonFile, call);
  // Both directions must succeed before the bytes are compared, since a failed one may leave
  // partial output.
  ASSERT_EQ(trip.toFile.code, 0);
  ASSERT_EQ(trip.back.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(trip.back.bytes, memory), "");
  EXPECT_EQ(pwtest::CutAtEveryLength(trip.toFile.bytes, kCommonFile, kMemoryImage, call),
            std::vector<size_t>{});
  // A Mac record cannot return byte for byte, as long13 reads 72 and the extra records are lost,
  // so this layout is tested with cuts alone.
  EXPECT_EQ(pwtest::CutAtEveryLength(Written(doc, kMacFile), kMacFile, kCommonFile, call),
            std::vector<size_t>{});
}

}  // namespace
