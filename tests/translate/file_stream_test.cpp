/*
 * Exercises the stream that reads and writes through a CFile: seeking, raw and aligned transfers,
 * typed values, blocks with headers, and two wrappers, one that forwards calls and one that stores
 * blocks inline behind a length. The cases put a stream over a memory or disk file, run
 * operations, and compare bytes, positions and codes with values worked out by hand. Errors arrive
 * by two routes: byte transfers return a status and set their count, while typed reads and writes
 * throw an LException, which Code() turns into a number. The fixture resets the shared memory
 * manager and header flag around each test, so their state does not carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/status.h"
#include "platform/file/memfile.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/translate/hex.h"
#include "translate/document/common_file.h"
#include "translate/document/file_block.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"
#include "translate/streams/stream_envelope.h"

using namespace PWIO;
using pwtest::HexBytes;

namespace {

// The first argument is the byte order, where 1 stores the low byte first and 2 the high byte
// first, and the last is 1 for writing and 0 for reading. The two constants differ in that last
// argument alone, so what one writes the other can read.
const TranslationParams kFileWrite(1, 1, 4, 1);
const TranslationParams kFileRead(1, 1, 4, 0);
const VPRInfo kCommonFile(7, -1, 0);

// Returns 0 when the call finishes and the exception's code when it throws an LException. Other
// exception types pass straight through, so a raw CFileException shows up as a test failure and
// not as a code.
int32_t Code(const std::function<void()>& call) {
  try {
    call();
  } catch (const LException& e) {
    return e.GetCode();
  }
  return 0;
}

// Copies the whole buffer whatever the current position is, so it can be called while a stream is
// still open on the file.
std::vector<uint8_t> Contents(const CMemFile& f) {
  return std::vector<uint8_t>(f.Data(), f.Data() + f.GetLength());
}

void Fill(CMemFile& f, const std::vector<uint8_t>& bytes) {
  // An empty vector may return a null data pointer, so nothing is written for it; the cut test
  // needs this for its length 0.
  if (!bytes.empty()) f.Write(bytes.data(), UINT(bytes.size()));
  // Writing leaves the position at the end, and a stream opened there would find nothing to read.
  f.SeekToBegin();
}

// A memory file whose next transfer throws the file exception it is armed with.
class FailingMemFile : public CMemFile {
 public:
  // Zero lets transfers through. A nonzero cause is not cleared by the throw, so later transfers
  // fail as well, which the exception test relies on when it follows the raw call with a typed
  // one.
  int failWrite = 0;
  int failRead = 0;
  void Write(const void* buffer, UINT count) override {
    // The write failure carries a file name, which the test then looks for in the reported text;
    // the read failure carries none.
    if (failWrite) AfxThrowFileException(failWrite, -1, "doc.pw7");
    CMemFile::Write(buffer, count);
  }
  UINT Read(void* buffer, UINT count) override {
    if (failRead) AfxThrowFileException(failRead);
    return CMemFile::Read(buffer, count);
  }
};

// Clears the process-wide memory manager and the missing-header flag on both sides of a test.
// TearDown also runs after a failed ASSERT, so a test that stops early still leaves a fresh state
// for the next.
class FileStreams : public ::testing::Test {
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
};

// In a 10-byte file an offset of 4 or -4 from the end gives 10 - 4 = 6, so only the magnitude
// counts. Modes 0 and 7 move relative to the position, as in 4 + 3 = 7. Seeking to 14 is accepted
// and leaves the length at 10.
TEST_F(FileStreams, SeekCountsBackFromTheEndWhateverTheSignAndNeverClamps) {
  struct Row {
    int32_t from, offset, mode, to;
  } rows[] = {
      {2, 4, kSeekAbsolute, 4},  {2, 4, kSeekFromEnd, 6},   {2, -4, kSeekFromEnd, 6},
      {2, 0, kSeekFromEnd, 10},  {4, 3, kSeekRelative, 7},  {4, 3, 7, 7},
      {4, -1, 0, 3},             {2, 14, kSeekAbsolute, 14}, {2, 3, kSeekFromEnd, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.offset << " mode " << r.mode);
    CMemFile file;
    Fill(file, std::vector<uint8_t>(10, 1));
    PWWinFileStream s(&file, kFileRead, kCommonFile);
    s.Seek(r.from, kSeekAbsolute);
    s.Seek(r.offset, r.mode);
    EXPECT_EQ(s.GetPosition(), r.to);
    EXPECT_EQ(s.GetLength(), 10);
  }
  // The file's own failures reach the caller.
  CMemFile file;
  PWWinFileStream s(&file, kFileRead, kCommonFile);
  // Position 0 minus 1 is refused by the file itself, and the stream does not turn that
  // CFileException into an LException, so Code() could not be used here.
  EXPECT_THROW(s.Seek(-1, kSeekRelative), CFileException);
}

// A stream over a null file treats seeks as no-ops and reports position and length 0. The
// transfers set their count to 0 and leave the caller's buffer alone, but only PutBytes answers
// with a status; the other three return 0. BeginAccess is the call that raises the missing file.
TEST_F(FileStreams, WithoutAFileNothingMovesAndAccessFails) {
  PWWinFileStream s(nullptr, kFileWrite, kCommonFile);
  s.Seek(5, kSeekAbsolute);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.GetLength(), 0);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  // The count goes in as the number of bytes wanted and comes out as the number moved, so it has
  // to be set again before each call.
  int32_t count = 4;
  EXPECT_EQ(s.PutBytes(bytes, count), kStatusIONoFile);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(s.PutBytesAligned(bytes, count), 0);
  EXPECT_EQ(count, 0);
  uint8_t got[4] = {9, 9, 9, 9};
  count = 4;
  EXPECT_EQ(s.GetBytesAligned(got, count), 0);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(s.GetBytes(got, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got[0], 9);
  EXPECT_EQ(Code([&] { s.BeginAccess(); }), kStatusIONoFile);

  CFile closed;
  PWWinFileStream overClosed(&closed, kFileWrite, kCommonFile);
  EXPECT_EQ(Code([&] { overClosed.BeginAccess(); }), kStatusIONoFile);
  // A memory file passes BeginAccess, while a CFile that was never opened fails just like a null
  // one.
  CMemFile memory;
  PWWinFileStream overMemory(&memory, kFileWrite, kCommonFile);
  EXPECT_EQ(Code([&] { overMemory.BeginAccess(); }), 0);
}

TEST_F(FileStreams, AlignedTransfersCountTheirFillers) {
  CMemFile file;
  {
    PWWinFileStream s(&file, kFileWrite, kCommonFile);
    s.BeginStruct(4);
    s.WriteUChar(7);
    const uint8_t four[4] = {1, 2, 3, 4};
    // The result includes the fillers. After one byte the position is 1, so 3 fillers bring it to
    // 4 and the 4 bytes follow: 3 + 4 = 7. The short then ends at 10, and EndStruct adds two
    // closing bytes to reach 12.
    EXPECT_EQ(s.TryWriteBytes(four, 4), 7);
    s.WriteShort(0x0506);
    s.EndStruct();
    EXPECT_EQ(s.GetLength(), 12);
  }
  EXPECT_EQ(file.GetPosition(), 0u);  // a destroyed stream leaves its file at the beginning
  EXPECT_EQ(Contents(file), HexBytes("07 FB FB FB 01 02 03 04 06 05 BB BB"));

  // No seek is needed before reading, because the first stream's destructor has already rewound
  // the file. The reads must mirror the writes, BeginStruct and EndStruct included, or the fillers
  // would be taken for data.
  PWWinFileStream s(&file, kFileRead, kCommonFile);
  s.BeginStruct(4);
  EXPECT_EQ(s.ReadUChar(), 7);
  uint8_t got[4] = {};
  EXPECT_EQ(s.TryReadBytes(got, 4), 7);
  EXPECT_EQ(got[3], 4);
  EXPECT_EQ(s.ReadShort(), 0x0506);
  s.EndStruct();
  EXPECT_EQ(s.GetPosition(), 12);
}

// Six bytes read from offset 4 leave two. A request for 4 delivers 05 06, sets the count to 2 and
// leaves the rest of the buffer untouched. TryReadBytes answers the number read, ReadLong throws,
// and ReadULongRaw returns the status without throwing.
TEST_F(FileStreams, AShortReadKeepsWhatItGotAndAnswersEndOfFile) {
  CMemFile file;
  Fill(file, HexBytes("01 02 03 04 05 06"));
  PWWinFileStream s(&file, kFileRead, kCommonFile);
  s.Seek(4, kSeekAbsolute);
  uint8_t got[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  int32_t count = 4;
  EXPECT_EQ(s.GetBytes(got, count), kStatusIOEndOfFile);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 4), HexBytes("05 06 EE EE"));
  s.Seek(4, kSeekAbsolute);
  EXPECT_EQ(s.TryReadBytes(got, 4), 2);
  s.Seek(3, kSeekAbsolute);
  EXPECT_EQ(Code([&] { s.ReadLong(); }), kStatusIOEndOfFile);
  uint32_t raw = 0;
  s.Seek(5, kSeekAbsolute);
  EXPECT_EQ(s.ReadULongRaw(raw), kStatusIOEndOfFile);
}

// A transfer catches the file exception, reports it in one box, sets the count to 0 and returns
// the cause as its status. The typed calls go on to throw that cause as an LException.
TEST_F(FileStreams, AFileExceptionInATransferIsReportedOnceAndAnswersItsCause) {
  struct Row {
    const char* name;
    bool write;
    bool aligned;
  } rows[] = {{"PutBytes", true, false},
              {"PutBytesAligned", true, true},
              {"GetBytes", false, false},
              {"GetBytesAligned", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FailingMemFile file;
    // The file is filled before it is armed, since Fill goes through the overridden Write and
    // would throw on an armed file.
    Fill(file, std::vector<uint8_t>(8, 0));
    (r.write ? file.failWrite : file.failRead) = CFileException::diskFull;
    // The sink is not handed to the stream, yet it collects the boxes the stream reports, so it is
    // created before the first failing transfer.
    pwui::RecordingSink sink;
    PWWinFileStream s(&file, r.write ? kFileWrite : kFileRead, kCommonFile);
    uint8_t bytes[4] = {1, 2, 3, 4};
    int32_t count = 4;
    const int32_t code = r.write ? (r.aligned ? s.PutBytesAligned(bytes, count)
                                              : s.PutBytes(bytes, count))
                                 : (r.aligned ? s.GetBytesAligned(bytes, count)
                                              : s.GetBytes(bytes, count));
    EXPECT_EQ(code, CFileException::diskFull);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(sink.boxes.size(), 1u);
    if (r.write) {
      EXPECT_TRUE(sink.boxes[0].text.contains("doc.pw7"));
    }
    // The typed operations raise the cause.
    EXPECT_EQ(Code([&] { r.write ? s.WriteLong(1) : void(s.ReadLong()); }),
              CFileException::diskFull);
    EXPECT_EQ(sink.boxes.size(), 2u);
  }
}

// Shortening the file pulls the position back with it: from 8 to 4 when the length becomes 4. A
// negative length raises an LException whose code is the length itself, here -3.
TEST_F(FileStreams, SetLengthSetsTheFilesLength) {
  CMemFile file;
  Fill(file, std::vector<uint8_t>(10, 1));
  PWWinFileStream s(&file, kFileWrite, kCommonFile);
  s.Seek(8, kSeekAbsolute);
  s.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(Code([&] { s.SetLength(-3); }), -3);
}

// A block on a file starts with a 16-byte header: a four-byte tag, the type as a short with two
// fillers, the block's number, and its size. The size counts the block's own bytes only, so the
// outer block holds 2 although a nested block follows inside it.
TEST_F(FileStreams, BlocksAreFileBlocksWithHeaders) {
  CMemFile file;
  PWWinFileStream s(&file, kFileWrite, kCommonFile);
  s.WriteLong(0x01010101);
  BlockState outer;
  EXPECT_EQ(s.OpenHandleWrite(nullptr, outer, 5, nullptr), &s);
  EXPECT_EQ(outer.mode, kBlockFileWrite);
  // The state remembers where the header begins, not where the content starts, so that closing or
  // dropping the block can return to it.
  EXPECT_EQ(outer.position, 4);
  s.WriteShort(0x2222);
  BlockState dropped;
  s.OpenHandleWrite(nullptr, dropped, 7, nullptr);
  s.WriteLong(0x33333333);
  // Closing with kDropBlockType moves back to the header's start. The header began at 4 + 16 + 2 =
  // 22 and the long ended at 42, so the next block starts at 22 again. The file is not shortened:
  // that block ends at 39, and three bytes of 33 remain behind it.
  s.CloseHandle(&s, dropped, kDropBlockType, nullptr);
  EXPECT_EQ(s.GetPosition(), 22);
  BlockState inner;
  s.OpenHandleWrite(nullptr, inner, 7, nullptr);
  s.WriteUChar(0x44);
  s.CloseHandle(&s, inner, 7, nullptr);
  s.CloseHandle(&s, outer, 5, nullptr);
  // The dropped block's bytes are overwritten by the next one, which takes its number.
  EXPECT_EQ(Contents(file), HexBytes("01 01 01 01"
                                     " 54 48 43 54 05 00 FB FB 02 00 00 00 02 00 00 00 22 22"
                                     " 54 48 43 54 07 00 FB FB 03 00 00 00 01 00 00 00 44"
                                     " 33 33 33"));

  PWWinFileStream in(&file, kFileRead, kCommonFile);
  in.Seek(4, kSeekAbsolute);
  BlockState reading;
  BlockInfo info;
  EXPECT_EQ(in.OpenHandleRead(nullptr, reading, info, 5, nullptr), &in);
  EXPECT_EQ(reading.mode, kBlockFileRead);
  EXPECT_EQ(reading.position, 4);
  EXPECT_EQ(info.size, 2);
  EXPECT_TRUE(info.typeMatches);
  EXPECT_EQ(in.ReadShort(), 0x2222);
  BlockInfo other;
  BlockState nested;
  // The block at this position has type 7 but 5 is asked for. The mismatch is only reported in
  // typeMatches, without an exception, so a caller has to look at it.
  in.OpenHandleRead(nullptr, nested, other, 5, nullptr);
  EXPECT_FALSE(other.typeMatches);
  in.CloseHandle(&in, nested, kDropBlockType, nullptr);  // a dropped read goes back
  EXPECT_EQ(in.GetPosition(), 22);

  BlockState none;
  // A state that no open call has filled holds neither file mode, so closing it throws. The
  // exception is caught by hand, since the message is checked along with the code.
  try {
    in.CloseHandle(&in, none, 5, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOBlockMode);
    EXPECT_STREQ(e.what(), "Mode must be fileRead or fileWrite");
  }
}

// A small common file: header, directory, one block with a nested block, the directory again.
std::vector<uint8_t> SmallCommonFile() {
  CMemFile file;
  PWWinFileStream s(&file, kFileWrite, kCommonFile);
  CommonFileHeader header;
  header.Init(700, 7, 1, 1, 0, 1, 0);
  header.Write(s);
  BlockDirectory directory(2, 0);
  // This first pass only lays down the directory; the block's offset and length are known once the
  // block is closed, and the entries are then written again in place.
  directory.WriteHead(s);
  directory.WriteEntries(s);
  s.Seek(kFirstBlockOffset, kSeekAbsolute);
  const int32_t start = s.GetPosition();
  BlockState outer, inner;
  s.OpenHandleWrite(nullptr, outer, 4, nullptr);
  s.WriteLong(2);
  s.OpenHandleWrite(nullptr, inner, 5, nullptr);
  s.WriteShort(3);
  s.CloseHandle(&s, inner, 5, nullptr);
  s.CloseHandle(&s, outer, 4, nullptr);
  // The length covers headers and the nested block: 16 + 4 + 16 + 2 = 38 bytes from the start at
  // 256.
  directory.Entries()[0] = {1, uint32_t(start), uint32_t(s.GetPosition() - start)};
  s.Seek(kDirectoryEntriesOffset, kSeekAbsolute);
  directory.WriteEntries(s);
  return Contents(file);
}

// Reads the file as a reader of documents does; the number of values read.
int ReadSmallCommonFile(PWStream& s) {
  CommonFileHeader header;
  // A header that is read but not accepted gives -1, which no test expects. A header cut short
  // throws instead, and the exception passes on to the caller.
  if (header.Read(s) != 0) return -1;
  std::vector<BlockEntry> entries;
  header.ReadDirectory(s, entries);
  int values = 0;
  for (const BlockEntry& e : entries) {
    // An entry of length 0 has no block behind it, so following its offset would read unrelated
    // bytes.
    if (e.length == 0) continue;
    s.Seek(int32_t(e.offset), kSeekAbsolute);
    BlockState outer, inner;
    BlockInfo outerInfo, innerInfo;
    // The blocks are opened but not closed: each entry is reached by an absolute seek, so the
    // position left by the last block does not matter.
    s.OpenHandleRead(nullptr, outer, outerInfo, 4, nullptr);
    EXPECT_EQ(s.ReadLong(), 2);
    s.OpenHandleRead(nullptr, inner, innerInfo, 5, nullptr);
    EXPECT_EQ(s.ReadShort(), 3);
    values += 2;
  }
  return values;
}

TEST_F(FileStreams, ACutCommonFileEndsInEndOfFileAtEveryLength) {
  const std::vector<uint8_t> whole = SmallCommonFile();
  // Stops the test if the layout changes, because the cuts below are meant to cover the two block
  // headers, the long and the short up to the last byte, 294 in all.
  ASSERT_EQ(whole.size(), 256u + 16 + 4 + 16 + 2);
  {
    CMemFile file;
    Fill(file, whole);
    PWWinFileStream s(&file, kFileRead, kCommonFile);
    EXPECT_EQ(ReadSmallCommonFile(s), 2);
  }
  // Cuts run from 0 to 293 bytes, so the loss falls in turn in the header, the directory and the
  // blocks. At 293 only half of the final short is left, and that must still throw.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    CMemFile file;
    Fill(file, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    PWWinFileStream s(&file, kFileRead, kCommonFile);
    EXPECT_EQ(Code([&] { ReadSmallCommonFile(s); }), kStatusIOEndOfFile);
  }
}

// The count reads as 0x7FFFFFFF, but the bytes hold one whole 12-byte entry (1, 256, 4) and a
// single byte of the next. The list must grow as entries are read; sizing it from the count would
// ask for over two billion entries before the end of the file was noticed.
TEST_F(FileStreams, AHugeDirectoryCountOnAShortFileEndsInEndOfFile) {
  CMemFile file;
  Fill(file, HexBytes("FF FF FF 7F 00 00 00 00 01 00 00 00 00 01 00 00 04 00 00 00 02"));
  PWWinFileStream s(&file, kFileRead, kCommonFile);
  CommonFileHeader header;
  std::vector<BlockEntry> entries;
  EXPECT_EQ(Code([&] { header.ReadDirectory(s, entries); }), kStatusIOEndOfFile);
  EXPECT_EQ(entries.size(), 1u);
}

TEST_F(FileStreams, ADiskFileWorksTheSameWay) {
  const QString path = pwtest::TempRoot() + "/stream.bin";
  {
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
    // Declared after the file and so destroyed before it, which lets the stream's destructor
    // rewind a file that is still open. Leaving the scope then closes the file before it is opened
    // for reading.
    PWWinFileStream s(&file, kFileWrite, kCommonFile);
    EXPECT_EQ(Code([&] { s.BeginAccess(); }), 0);
    s.BeginStruct(4);
    s.WriteShort(1);
    s.WriteLong(2);
    s.EndStruct();
    EXPECT_EQ(s.GetLength(), 8);
  }
  CFile file(path, CFile::modeRead);
  PWWinFileStream s(&file, kFileRead, kCommonFile);
  s.BeginStruct(4);
  EXPECT_EQ(s.ReadShort(), 1);
  EXPECT_EQ(s.ReadLong(), 2);
  s.EndStruct();
  // The struct takes 2 + 2 + 4 = 8 bytes, the whole file, so one more byte is past the end.
  EXPECT_EQ(Code([&] { s.ReadUChar(); }), kStatusIOEndOfFile);
}

// Calls made on the envelope show up in the inner stream's depth, position and length. The inner
// byte order 2 shows in the data: the long 2 is stored as 00 00 00 02 after the byte and its three
// fillers.
TEST_F(FileStreams, TheEnvelopeForwardsEverything) {
  PWHandleStream inner(TranslationParams(2, 1, 4, 1), kCommonFile);
  PWStreamEnvelope envelope(inner);
  EXPECT_EQ(envelope.GetInnerTranslationParams().GetByteOrder(), 2);
  envelope.BeginStruct(4);
  envelope.WriteUChar(1);
  envelope.WriteLong(2);
  envelope.EndStruct();
  EXPECT_EQ(inner.GetDepth(), 0);
  EXPECT_EQ(envelope.GetPosition(), 8);
  EXPECT_EQ(inner.GetLength(), 8);
  EXPECT_FALSE(envelope.IsFileStream());
  envelope.Seek(1, kSeekAbsolute);
  EXPECT_EQ(inner.GetPosition(), 1);
  // Detaching hands the handle to the test, which has to dispose of it.
  Handle h = inner.DetachHandle();
  EXPECT_EQ(std::vector<uint8_t>(*h, *h + 8), HexBytes("01 FB FB FB 00 00 00 02"));
  IODisposeHandle(h);

  CMemFile file;
  PWWinFileStream fileStream(&file, kFileWrite, kCommonFile);
  EXPECT_TRUE(PWStreamEnvelope(fileStream).IsFileStream());
}

// The wrapper replaces the header by a 4-byte length in the inner stream's byte order, with no
// type or number. The length is not known at opening and is filled in later, when the block is
// closed or the next one is opened.
TEST_F(FileStreams, PackedBlocksAreLengthPrefixedInline) {
  struct Row {
    const char* name;
    bool file;
    int32_t order;
    bool inStruct;
    std::vector<int32_t> blocks;  // content bytes of blocks opened one after another
    const char* bytes;
  } rows[] = {
      {"a 6-byte block on a handle", false, 1, false, {6}, "06 00 00 00 AA AA AA AA AA AA"},
      {"a 6-byte block on a file", true, 1, false, {6}, "06 00 00 00 AA AA AA AA AA AA"},
      {"big-endian", false, 2, false, {2}, "00 00 00 02 AA AA"},
      {"two blocks without a close between", true, 1, false, {3, 2},
       "03 00 00 00 AA AA AA 02 00 00 00 AA AA"},
      {"inside a structure the length is aligned", false, 1, true, {1},
       "07 FB FB FB 01 00 00 00 AA BB BB BB"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CMemFile file;
    std::unique_ptr<PWStream> inner;
    if (r.file)
      inner = std::make_unique<PWWinFileStream>(&file, TranslationParams(r.order, 1, 4, 1),
                                                kCommonFile);
    else
      inner = std::make_unique<PWHandleStream>(TranslationParams(r.order, 1, 4, 1), kCommonFile);
    PWPackedDataStreamWrapper w(*inner);
    if (r.inStruct) {
      w.BeginStruct(4);
      w.WriteUChar(7);
    }
    BlockState state;
    for (int32_t n : r.blocks) {
      // Reopening with the same state finishes the previous block. For {3, 2} the second open sets
      // the first length to 3, and the close after the loop sets the second to 2.
      EXPECT_EQ(w.OpenHandleWrite(nullptr, state, 10, nullptr), &w);
      EXPECT_EQ(state.mode, r.file ? kBlockFileWrite : kBlockHandleWrite);
      // Here the recorded position is the start of the content, just past the length, unlike the
      // header position kept by the file stream's own blocks.
      EXPECT_EQ(state.position, w.GetPosition());
      for (int32_t i = 0; i < n; ++i) w.WriteUChar(0xAA);
    }
    w.CloseHandle(&w, state, 10, nullptr);
    if (r.inStruct) w.EndStruct();
    std::vector<uint8_t> bytes;
    if (r.file) {
      bytes = Contents(file);
    } else {
      // The cast is valid because this branch is taken only when the inner stream was made as a
      // PWHandleStream.
      Handle h = static_cast<PWHandleStream&>(*inner).DetachHandle();
      bytes.assign(*h, *h + IOGetHandleSize(h));
      IODisposeHandle(h);
    }
    EXPECT_EQ(bytes, HexBytes(r.bytes));
  }
}

TEST_F(FileStreams, PackedBlocksReadTheirLength) {
  CMemFile file;
  Fill(file, HexBytes("06 00 00 00 AA AA AA AA AA AA"));
  PWWinFileStream inner(&file, kFileRead, kCommonFile);
  PWPackedDataStreamWrapper w(inner);
  BlockState state;
  BlockInfo info;
  EXPECT_EQ(w.OpenHandleRead(nullptr, state, info, 10, nullptr), &w);
  EXPECT_EQ(state.mode, kBlockFileRead);
  EXPECT_EQ(info.size, 6);
  EXPECT_EQ(state.position, 4);
  // Closing a packed read does not skip the content: the position stays at 4 although 6 bytes
  // follow, so a reader must consume or skip them itself.
  w.CloseHandle(&w, state, 10, nullptr);
  EXPECT_EQ(w.GetPosition(), 4);

  BlockState none;
  try {
    w.CloseHandle(&w, none, 10, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOBlockMode);
    EXPECT_STREQ(e.what(), "PWPacked...Wrapper: Mode must be handleRead or fileRead");
  }

  // A cut length ends in end of file on a file, -19 on a handle.
  for (int32_t cut = 0; cut < 4; ++cut) {
    SCOPED_TRACE(cut);
    CMemFile cutFile;
    Fill(cutFile, std::vector<uint8_t>(size_t(cut), 6));
    PWWinFileStream cutInner(&cutFile, kFileRead, kCommonFile);
    PWPackedDataStreamWrapper cutWrapper(cutInner);
    BlockState st;
    BlockInfo bi;
    EXPECT_EQ(Code([&] { cutWrapper.OpenHandleRead(nullptr, st, bi, 10, nullptr); }),
              kStatusIOEndOfFile);
    // The handle's bytes are never set, because only its size matters: fewer than 4 bytes cannot
    // hold the length.
    Handle h = IONewHandle(cut);
    PWHandleStream handles(h, kFileRead, kCommonFile);
    PWPackedDataStreamWrapper handleWrapper(handles);
    EXPECT_EQ(Code([&] { handleWrapper.OpenHandleRead(nullptr, st, bi, 10, nullptr); }),
              kStatusIORead);
  }
}

}  // namespace
