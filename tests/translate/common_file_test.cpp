/*
 * Checks byte by byte how a common file is framed: the 44-byte header, the block directory after
 * it, and the headers of the blocks themselves. Writing tests fill a handle stream, detach its
 * bytes and compare them; reading tests put bytes into such a stream and look at what the header
 * and block classes make of them. Read failures arrive as exceptions, which Code turns into
 * numbers. The memory manager and the missing-header flag outlive a single test, so the fixture
 * resets both before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "translate/document/common_file.h"
#include "translate/document/file_block.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

using namespace PWIO;
using pwtest::Concat;
using pwtest::HexBytes;

namespace {

const TranslationParams kFileWrite(1, 1, 4, 1);
const TranslationParams kFileRead(1, 1, 4, 0);
const VPRInfo kCommonFile(7, -1, 0);

// Bars part the fields: six of four bytes, one of two, the 16-byte identifier and two bytes of
// filler, 44 in all. Version 700 is 0x2BC and so stands as BC 02.
const char* const kHeader700 =
    "FF 00 00 00 | 64 00 00 00 | BC 02 00 00 | 07 00 00 00 | 01 FF 00 00 | 03 00 00 00 | 02 00 |"
    " B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 66 | BB BB";
const char* const kHeader600 =
    "FF 00 00 00 | 64 00 00 00 | 58 02 00 00 | 06 00 00 00 | 01 FF 00 00 | 03 00 00 00 | 02 00 |"
    " A7 F1 8E FA C7 03 4C 68 AC 82 12 F9 4D D8 D2 9A | BB BB";

int32_t Code(const std::function<void()>& call) {
  try {
    call();
  } catch (const LException& e) {
    return e.GetCode();
  }
  return 0;
}

class CommonFile : public ::testing::Test {
 protected:
  void SetUp() override {
    IOMemManager().Reset();
    ClearBlockHeaderMissing();
  }
  void TearDown() override {
    IOMemManager().DisposeAll();
    IOMemManager().Reset();
    ClearBlockHeaderMissing();
  }

  // A file image read through a handle stream.
  static PWHandleStream* Source(const std::vector<uint8_t>& bytes,
                                const TranslationParams& params = kFileRead,
                                const VPRInfo& info = kCommonFile) {
    Handle h = IONewHandle(int32_t(bytes.size()));
    // The data pointer of an empty vector may be null, which memcpy must not be given even for a
    // length of 0. The cut tests come here with no bytes at all.
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return new PWHandleStream(h, params, info);
  }
  // Takes the handle away from the stream, so it has to be disposed of here once its bytes are
  // copied. A stream that yields no handle gives an empty vector.
  static std::vector<uint8_t> Detach(PWHandleStream& s) {
    Handle h = s.DetachHandle();
    if (!h) return {};
    std::vector<uint8_t> out(*h, *h + IOGetHandleSize(h));
    IODisposeHandle(h);
    return out;
  }
};

TEST_F(CommonFile, HeadersOfBothVersionsAreWrittenFieldByField) {
  struct Row {
    int32_t version, vprVersion;
    const char* bytes;
  } rows[] = {{700, 7, kHeader700}, {600, 6, kHeader600}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    CommonFileHeader header;
    EXPECT_EQ(header.Init(r.version, r.vprVersion, 1, 1, 0, 3, 2), 0);
    PWHandleStream s(kFileWrite, kCommonFile);
    EXPECT_EQ(header.Write(s), 0);
    EXPECT_EQ(s.GetPosition(), kCommonHeaderSize);
    EXPECT_EQ(Detach(s), HexBytes(r.bytes));
  }

  CommonFileHeader other;
  // 650 is neither of the two versions accepted above: Init returns -1 and the identifier stays
  // empty, yet the header can still be written. The fourth argument is 0 where the rows above pass
  // 1, which turns byte 17 from FF to FE.
  EXPECT_EQ(other.Init(650, 6, 1, 0, 0, 3, 2), -1);
  EXPECT_EQ(other.GetIdentifier(), FormatIdentifier{});
  PWHandleStream s(kFileWrite, kCommonFile);
  other.Write(s);
  EXPECT_EQ(Detach(s)[17], 0xFE);  // platform selector other than 1
}

TEST_F(CommonFile, TheIdentifierAloneDecidesValidity) {
  struct Row {
    const char* name;
    const char* version;     // the file version field
    const char* platform;    // byte 16
    const char* identifier;
    int32_t code;
    bool valid;
    int32_t vprVersion;
    int32_t platformRead;
  } rows[] = {
      {"700", "BC 02", "01", "B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 66", 0, true, 7, 1},
      {"600", "58 02", "01", "A7 F1 8E FA C7 03 4C 68 AC 82 12 F9 4D D8 D2 9A", 0, true, 6, 1},
      {"600 identifier, version 700", "BC 02", "01",
       "A7 F1 8E FA C7 03 4C 68 AC 82 12 F9 4D D8 D2 9A", 0, true, 7, 1},
      {"unknown version", "F4 01", "01", "B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 66", 0,
       true, -1, 1},
      {"platform byte 0", "BC 02", "00", "B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 66", 0,
       true, 7, 0},
      {"platform byte 9", "BC 02", "09", "B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 66", 0,
       true, 7, 1},
      {"one byte of the identifier wrong", "BC 02", "01",
       "B0 01 55 20 06 94 11 E2 89 2E 2E 00 20 0C 9A 67", kStatusIOFileNotIdentified, false, -1,
       -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The four bytes at offset 12 hold 7 in every row, also in the one that reads back as version
    // 6, so the version comes from the field at offset 8. Byte 16 is the row's platform: 0 reads
    // as 0, and both 1 and 9 read as 1.
    const std::vector<uint8_t> bytes =
        Concat({HexBytes("FF 00 00 00 64 00 00 00"), HexBytes(r.version), HexBytes("00 00"),
                HexBytes("07 00 00 00"), HexBytes(r.platform), HexBytes("FF 00 00 05 00 00 00"),
                HexBytes("02 00"), HexBytes(r.identifier), HexBytes("BB BB")});
    ASSERT_EQ(bytes.size(), 44u);
    std::unique_ptr<PWHandleStream> s(Source(bytes));
    CommonFileHeader header;
    EXPECT_EQ(header.Read(*s), r.code);
    EXPECT_EQ(header.IsValid(), r.valid);
    EXPECT_EQ(header.GetVersion(), r.vprVersion);
    EXPECT_EQ(header.GetPlatform(), r.platformRead);
    // A refused header is still read to its end: the sheet count is there and the position is 44,
    // while version and platform read as -1.
    EXPECT_EQ(header.GetSheetCount(), 5);
    EXPECT_EQ(s->GetPosition(), 44);
  }
}

TEST_F(CommonFile, DirectoryHeadAt44AndEntriesAt52) {
  PWHandleStream s(kFileWrite, kCommonFile);
  CommonFileHeader header;
  header.Init(700, 7, 1, 1, 0, 1, 1);
  header.Write(s);
  BlockDirectory directory(kDirectoryEntryCount, 0);
  directory.WriteHead(s);
  EXPECT_EQ(s.GetPosition(), kDirectoryEntriesOffset);
  directory.WriteEntries(s);
  // The entries are written once to hold their place, then one is changed in memory and all are
  // written again over the same 17 * 12 bytes after a seek back. 300 is 0x12C, stored as 2C 01.
  directory.Entries()[16] = {17, 300, 12};
  s.Seek(kDirectoryEntriesOffset, kSeekAbsolute);
  directory.WriteEntries(s);
  const std::vector<uint8_t> bytes = Detach(s);
  ASSERT_EQ(bytes.size(), 52u + 17 * 12);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 44, bytes.begin() + 52),
            HexBytes("11 00 00 00 00 00 00 00"));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 52, bytes.begin() + 64),
            HexBytes("01 00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end()),
            HexBytes("11 00 00 00 2C 01 00 00 0C 00 00 00"));

  std::unique_ptr<PWHandleStream> in(Source(bytes));
  CommonFileHeader back;
  ASSERT_EQ(back.Read(*in), 0);
  std::vector<BlockEntry> entries;
  back.ReadDirectory(*in, entries);
  ASSERT_EQ(entries.size(), 17u);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(entries[size_t(i)].type, i + 1);
  EXPECT_EQ(entries[16].offset, 300u);
  EXPECT_EQ(entries[16].length, 12u);
}

TEST_F(CommonFile, DirectoriesAreReadAsStored) {
  // The number of entries comes from the stored head and not from kDirectoryEntryCount, so 0, 3
  // and 40 must work as well as 17.
  for (int32_t count : {0, 3, 40}) {
    SCOPED_TRACE(count);
    PWHandleStream s(kFileWrite, kCommonFile);
    BlockDirectory directory(count, 9);
    directory.WriteHead(s);
    directory.WriteEntries(s);
    std::unique_ptr<PWHandleStream> in(Source(Detach(s)));
    CommonFileHeader header;
    std::vector<BlockEntry> entries;
    header.ReadDirectory(*in, entries);
    ASSERT_EQ(int32_t(entries.size()), count);
    if (count > 0) {
      EXPECT_EQ(entries.back().type, count);
    }
  }

  // A huge stored count on a short file ends in the read's error after what is there.
  const std::vector<uint8_t> bytes = Concat(
      {HexBytes("FF FF FF 7F 00 00 00 00"), HexBytes("01 00 00 00 00 01 00 00 04 00 00 00")});
  std::unique_ptr<PWHandleStream> in(Source(bytes));
  CommonFileHeader header;
  std::vector<BlockEntry> entries;
  // The head announces 2147483647 entries and one is present. Entries join the list as they are
  // read, so the complete one is still there when the read error comes.
  EXPECT_EQ(Code([&] { header.ReadDirectory(*in, entries); }), kStatusIORead);
  EXPECT_EQ(entries.size(), 1u);
}

TEST_F(CommonFile, CutHeadersAndDirectoriesFailAtEveryLength) {
  PWHandleStream s(kFileWrite, kCommonFile);
  CommonFileHeader header;
  header.Init(700, 7, 1, 1, 0, 1, 1);
  header.Write(s);
  BlockDirectory(2, 0).WriteHead(s);
  BlockDirectory(2, 0).WriteEntries(s);
  const std::vector<uint8_t> whole = Detach(s);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::unique_ptr<PWHandleStream> in(
        Source(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))));
    CommonFileHeader back;
    std::vector<BlockEntry> entries;
    // The whole is 44 + 8 + 2 * 12 = 76 bytes. Cuts below 44 already fail in Read, those from 44
    // to 75 in ReadDirectory, with the same status.
    EXPECT_EQ(Code([&] {
                back.Read(*in);
                back.ReadDirectory(*in, entries);
              }),
              kStatusIORead);
    EXPECT_LE(in->GetPosition(), int32_t(cut));
  }
}

struct BlockStep {
  enum Kind { kBegin, kEnd, kData, kRewind } kind;
  int32_t a = 0;  // type of kEnd, byte count of kData, position of kRewind
};

// A block's type is given only at End, and its header is complete only then; numbers begin at 2 in
// the order of Begin. In the nested row the outer block is number 2 with a length of 3, the bytes
// before the first nested Begin. The nested blocks get 3 and 4, and the last AA, written after
// both have closed, counts in no length.
TEST_F(CommonFile, FileBlocksAreNumberedAndMeasuredWhenTheyClose) {
  using S = BlockStep;
  struct Row {
    const char* name;
    TranslationParams params;
    // Byte order of the block headers, 1 for little-endian and 2 for big-endian, independent of
    // the stream's own order.
    int32_t order;
    std::vector<BlockStep> steps;
    const char* bytes;  // data bytes are AA
  } rows[] = {
      {"one block", kFileWrite, 1, {{S::kBegin}, {S::kData, 4}, {S::kEnd, 5}},
       "54 48 43 54 05 00 FB FB 02 00 00 00 04 00 00 00 AA AA AA AA"},
      {"numbers run on", kFileWrite, 1,
       {{S::kBegin}, {S::kEnd, 5}, {S::kBegin}, {S::kData, 1}, {S::kEnd, 7}},
       "54 48 43 54 05 00 FB FB 02 00 00 00 00 00 00 00"
       " 54 48 43 54 07 00 FB FB 03 00 00 00 01 00 00 00 AA"},
      {"an aborted block gives its number back", kFileWrite, 1,
       {{S::kBegin}, {S::kData, 3}, {S::kRewind, 0}, {S::kEnd, kDropBlockType}, {S::kBegin},
        {S::kEnd, 4}},
       "54 48 43 54 04 00 FB FB 02 00 00 00 00 00 00 00 AA AA AA"},
      {"a block counts only the bytes before its first nested block", kFileWrite, 1,
       {{S::kBegin}, {S::kData, 3}, {S::kBegin}, {S::kData, 2}, {S::kEnd, 7}, {S::kBegin},
        {S::kEnd, 8}, {S::kData, 1}, {S::kEnd, 5}},
       "54 48 43 54 05 00 FB FB 02 00 00 00 03 00 00 00 AA AA AA"
       " 54 48 43 54 07 00 FB FB 03 00 00 00 02 00 00 00 AA AA"
       " 54 48 43 54 08 00 FB FB 04 00 00 00 00 00 00 00 AA"},
      {"big-endian headers on a little-endian stream", kFileWrite, 2,
       {{S::kBegin}, {S::kData, 1}, {S::kEnd, 5}},
       "54 43 48 54 00 05 FB FB 00 00 00 02 00 00 00 01 AA"},
      {"Mac packing: 14 bytes, no filler", TranslationParams(2, 1, 1, 1), 2,
       {{S::kBegin}, {S::kData, 1}, {S::kEnd, 5}},
       "54 43 48 54 00 05 00 00 00 02 00 00 00 01 AA"},
      {"little-endian headers on a big-endian stream", TranslationParams(2, 1, 1, 1), 1,
       {{S::kBegin}, {S::kEnd, 5}}, "54 48 43 54 05 00 02 00 00 00 00 00 00 00"},
      {"an end with nothing open does nothing", kFileWrite, 1, {{S::kEnd, 5}, {S::kEnd, -2}},
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PWHandleStream s(r.params, kCommonFile);
    AutoWriteBlock blocks(s, r.order);
    for (const BlockStep& step : r.steps) {
      switch (step.kind) {
        case S::kBegin: blocks.Begin(); break;
        case S::kEnd: blocks.End(int16_t(step.a)); break;
        case S::kData:
          for (int32_t i = 0; i < step.a; ++i) s.WriteUChar(0xAA);
          break;
        // Moves the position but removes nothing: in the aborted row the new header covers the
        // first 16 bytes again and the three AA behind it stay.
        case S::kRewind: s.Seek(step.a, kSeekAbsolute); break;
      }
    }
    EXPECT_EQ(blocks.OpenBlockCount(), 0);
    EXPECT_EQ(Detach(s), HexBytes(r.bytes));
  }
}

TEST_F(CommonFile, FileBlockHeadersReadBack) {
  struct Row {
    TranslationParams params;
    VPRInfo info;
    const char* bytes;
  } rows[] = {
      {kFileRead, kCommonFile, "54 48 43 54 05 00 FB FB 02 00 00 00 04 00 00 00"},
      {TranslationParams(2, 1, 1, 0), VPRInfo(4, 0, 0),
       "54 43 48 54 00 05 00 00 00 02 00 00 00 04"},
  };
  for (const Row& r : rows) {
    const std::vector<uint8_t> bytes = HexBytes(r.bytes);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      std::unique_ptr<PWHandleStream> in(
          Source(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), r.params,
                 r.info));
      if (cut < bytes.size()) {
        EXPECT_EQ(Code([&] { FileBlockClass block(*in); }), kStatusIORead);
        // A header cut short is a read error and not a missing header, so the flag stays clear.
        EXPECT_FALSE(IsBlockHeaderMissing());
        continue;
      }
      FileBlockClass block(*in);
      EXPECT_EQ(block.GetFileBlockType(), 5);
      EXPECT_EQ(block.GetFileBlockNumber(), 2);
      EXPECT_EQ(block.GetDataLength(), 4);
      EXPECT_EQ(in->GetPosition(), int32_t(bytes.size()));
    }
  }
}

TEST_F(CommonFile, OneMissingBlockHeaderIsToleratedInCommonAndPCFiles) {
  // Forty bytes are more than a whole header, so a refusal comes from the signature and not from
  // running out of data.
  const std::vector<uint8_t> noHeaders(40, 0x11);
  struct Row {
    const char* name;
    VPRInfo info;
    bool tolerated;
  } rows[] = {
      {"common file", kCommonFile, true},
      {"PC version-5 file", VPRInfo(5, 1, 0), true},
      {"Mac version-5 file", VPRInfo(4, 0, 0), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearBlockHeaderMissing();
    std::unique_ptr<PWHandleStream> in(Source(noHeaders, kFileRead, r.info));
    // Starting at 4 instead of 0 shows that a tolerated block goes back to where its header was
    // looked for, not to the start of the file.
    in->Seek(4, kSeekAbsolute);
    if (!r.tolerated) {
      EXPECT_EQ(Code([&] { FileBlockClass block(*in); }), kStatusIOBadBlockSignature);
      continue;
    }
    FileBlockClass first(*in);
    EXPECT_EQ(first.GetDataLength(), -1);
    EXPECT_EQ(in->GetPosition(), 4);  // the data is read as if it had a header
    EXPECT_TRUE(IsBlockHeaderMissing());
    // The flag set by the first block makes the second one fail, and clearing it allows one more.
    // Left set, it would also carry over to the next row, hence the clearing at the top of the
    // loop.
    EXPECT_EQ(Code([&] { FileBlockClass second(*in); }), kStatusIOBadBlockSignature);
    ClearBlockHeaderMissing();
    in->Seek(4, kSeekAbsolute);
    EXPECT_EQ(Code([&] { FileBlockClass again(*in); }), 0);
  }
}

}  // namespace
