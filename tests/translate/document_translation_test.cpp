// Whole documents through the sequencers and the translation entry: saves as versions 700 and
// 600 and loads back, the directory, the statuses of damaged and failing files.
#include "translate/document/translate_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "core/status.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/document_samples.h"
#include "tests/translate/text_conversions.h"
#include "translate/document/common_file.h"
#include "translate/document/document_bytes.h"
#include "translate/document/file_identifier.h"
#include "translate/document/file_block.h"
#include "translate/document/sequencer.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/document_blocks.h"
#include "translate/records/window_block.h"
#include "translate/streams/io_mem_manager.h"

using namespace PWIO;
using Data = std::vector<uint8_t>;
using pwtest::document::Dump;

namespace {

// The sheet callback of the tests: stores the given sheet data, keeps what a load hands it.
struct SheetKeeper {
  // What a save is given to write; a test fills it beforehand. It is never changed by the
  // callback, so one keeper can serve a save, the load after it and a second save.
  Data stored;
  // Replaced at each load, not appended to, so it holds the data of the last load.
  Data loaded;
  int32_t loads = 0;
  int32_t stores = 0;

  // The callback holds a pointer to this keeper, so the keeper must outlive the save or load that
  // calls it.
  DocumentCallback Callback() {
    return [this](Handle h, bool store) {
      if (store) {
        ++stores;
        // The handle gets its size first: resizing may move the block, so *h is read only
        // afterwards, for the copy.
        IOSetHandleSize(h, int32_t(stored.size()));
        if (!stored.empty()) std::memcpy(*h, stored.data(), stored.size());
      } else {
        ++loads;
        loaded.assign(*h, *h + IOGetHandleSize(h));
      }
    };
  }
};

// The lines of two dumps that differ.
std::string Differences(const std::string& a, const std::string& b) {
  // Answers an empty string for equal dumps, so a test can compare the result with "" and a
  // failure prints just the lines that differ.
  if (a == b) return "";
  const auto lines = [](const std::string& s) {
    std::vector<std::string> v;
    size_t at = 0;
    // The bound includes s.size(), so text ending in a newline yields a last empty line, and an
    // empty text yields one empty line.
    while (at <= s.size()) {
      const size_t end = s.find('\n', at);
      v.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return v;
  };
  const std::vector<std::string> x = lines(a), y = lines(b);
  std::string out;
  // Runs to the longer dump; a line that one side lacks is shown as "-".
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::string l = i < x.size() ? x[i] : "-", r = i < y.size() ? y[i] : "-";
    if (l == r) continue;
    size_t at = 0;
    while (at < l.size() && at < r.size() && l[at] == r[at]) ++at;
    // Starts the excerpt up to 40 characters before the first difference: at 65 it begins at 25
    // and shows 100 characters. Since at stops at the end of the shorter line, from is within both
    // lines and substr cannot throw.
    const size_t from = at > 40 ? at - 40 : 0;
    out += "line " + std::to_string(i) + " from " + std::to_string(at) + "\nsource: " +
           l.substr(0, 12) + ".." + l.substr(from, 100) + "\nloaded: " + r.substr(0, 12) + ".." +
           r.substr(from, 100) + "\n";
  }
  return out;
}

// An entry is 12 bytes, three little-endian words: type, offset, length. The index counts from 0
// while the saved types count from 1, so index 9 is the block of type 10. The file must reach past
// the entry asked for.
BlockEntry EntryAt(const Data& file, int32_t index) {
  const uint8_t* p = file.data() + kDirectoryEntriesOffset + 12 * index;
  return {int32_t(pwbytes::GetU32LE(p)), pwbytes::GetU32LE(p + 4), pwbytes::GetU32LE(p + 8)};
}

class DocumentTranslationTest : public pwtest::TextConversions {
 protected:
  void TearDown() override {
    // Whatever a test left in the books goes with it.
    IOMemManager().DisposeAll();
    // The base is torn down last, after the handles a test left have been disposed of.
    pwtest::TextConversions::TearDown();
  }
};

// Each version is checked four ways: the source image is unchanged, the directory is gapless, the
// loaded image matches the source apart from the window record, and a second save gives the same
// bytes.
TEST_F(DocumentTranslationTest, SavedAsVersion700And600AndLoadedBackTheImageIsTheSame) {
  struct Case {
    const char* name;
    bool as600;
    uint32_t fileVersion;
    uint32_t vprVersion;
    const FormatIdentifier* identifier;
  };
  const Case cases[] = {{"version 700", false, 700, 7, &kFormatIdentifier700},
                        {"version 600", true, 600, 6, &kFormatIdentifier600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle source = pwtest::document::SampleDocument();
    // Taken before the save, so that the dumps before and after it are made against the same set
    // of handles.
    const std::set<Handle> sample = pwtest::document::Tracked();
    const std::string before = Dump(source, sample);
    SheetKeeper sheets;
    sheets.stored = pwtest::document::SheetData(2, 30);
    KeptDocumentBytes kept;
    // The two kept blocks differ in length, 5 and 3 bytes, so the directory checks below would
    // notice if they changed places.
    kept.oleItems = {1, 2, 3, 4, 5};
    kept.windowState = {9, 8, 7};
    Data file;
    ASSERT_EQ(SaveDocumentBytes(source, c.as600, sheets.Callback(), kept, file), 0);
    EXPECT_EQ(Dump(source, sample), before) << "the save left the caller's image alone";
    EXPECT_EQ(sheets.stores, 1);

    // The header and the directory.
    ASSERT_GE(file.size(), size_t(kFirstBlockOffset));
    EXPECT_EQ(pwbytes::GetU32LE(&file[8]), c.fileVersion);
    EXPECT_EQ(pwbytes::GetU32LE(&file[12]), c.vprVersion);
    EXPECT_EQ(0, std::memcmp(&file[26], c.identifier->data(), 16));
    // Four bytes are read but the cast keeps the low two; the upper two belong to whatever follows
    // the count.
    EXPECT_EQ(int16_t(pwbytes::GetU32LE(&file[20])), 2) << "sheet count";
    EXPECT_EQ(pwbytes::GetU32LE(&file[kDirectoryOffset]), uint32_t(kDirectoryEntryCount));
    // The end of the block before. It starts at the first block's offset and moves on by each
    // length; an empty block leaves it where it is but must still carry that offset.
    uint32_t end = kFirstBlockOffset;
    for (int32_t i = 0; i < kDirectoryEntryCount; ++i) {
      const BlockEntry e = EntryAt(file, i);
      SCOPED_TRACE(e.type);
      EXPECT_EQ(e.type, i + 1);
      EXPECT_EQ(e.offset, end) << "each block begins where the one before it ended";
      end = e.offset + e.length;
      // The blocks a save of this sample leaves without bytes. Their entries still stand in the
      // directory, with length 0.
      const bool empty = e.type == 9 || e.type == 12 || e.type == 13 || e.type == 16;
      EXPECT_EQ(e.length == 0, empty);
    }
    // The last block ends the file, so no bytes lie outside the directory's reach.
    EXPECT_EQ(end, uint32_t(file.size()));
    EXPECT_EQ(EntryAt(file, 9).length, kept.oleItems.size());
    EXPECT_EQ(EntryAt(file, 10).length, kept.windowState.size());

    DocumentBytesResult loaded = LoadDocumentBytes(file, sheets.Callback());
    ASSERT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.kind, 3);
    EXPECT_EQ(loaded.kept.oleItems, kept.oleItems);
    EXPECT_EQ(loaded.kept.windowState, kept.windowState);
    EXPECT_EQ(sheets.loads, 1);
    EXPECT_EQ(sheets.loaded, sheets.stored);
    // What the Parts change: the core's stored window record comes back as the window record
    // the translation builds from it, its two reals in the memory image's form of a real.
    std::string expected = before;
    const Handle window = pwtest::document::WindowOf(source);
    pwtest::VectorStream record(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
    WindowBlockRecord converted0 = ReadStoredWindowRecord(window);
    // The form of a real in memory ends in its extended exponent: 1.5 and 2.5 here.
    converted0.pointScale.real1[8] = 0xFF;
    converted0.pointScale.real1[9] = 0x3F;
    converted0.pointScale.real2[8] = 0x00;
    converted0.pointScale.real2[9] = 0x40;
    WindowBlockClass::Write(record, converted0);
    // Dumped with the same handle set as the whole image, so that this text occurs in the expected
    // dump word for word and can be cut out of it.
    const std::string stored = Dump(window, sample);
    ASSERT_NE(expected.find(stored), std::string::npos);
    Handle converted = pwtest::drawing::NewBlock(record.Content());
    expected.replace(expected.find(stored), stored.size(), Dump(converted, {}));
    // Disposed of before the live handles are gathered for the dump of the loaded image.
    IODisposeHandle(converted);
    EXPECT_EQ(Differences(expected, Dump(loaded.image, IOMemManager().LiveHandles())), "");
    // The loaded image, whose window record is the one the load built, saves to the same file.
    Data again;
    EXPECT_EQ(SaveDocumentBytes(loaded.image, c.as600, sheets.Callback(), kept, again), 0);
    // Compared as a bool, so a failure prints the message and not the bytes of both files.
    EXPECT_EQ(again == file, true) << "the second save's bytes differ";
    pwtest::document::DisposeSamples();
  }
}

}  // namespace

namespace {

// A memory file that fails where a test asks: a status request (GetLength) after a number of
// them, a write once so many bytes are written, or its first byte changed after so many reads.
class FaultyFile : public CMemFile {
 public:
  // Fills the file through the base class's Write, so the bytes do not count towards written, and
  // rewinds it so that reading starts at the first byte.
  explicit FaultyFile(const std::vector<uint8_t>& bytes = {}) {
    if (!bytes.empty()) CMemFile::Write(bytes.data(), UINT(bytes.size()));
    CMemFile::SeekToBegin();
  }
  ULONGLONG GetLength() const override {
    // The count is taken before the call is judged, so failLengthAt is an index from 0: with 2,
    // the first two calls answer and the third throws. Later calls answer again.
    if (lengthCalls++ == failLengthAt) throw CFileException(CFileException::hardIO);
    return CMemFile::GetLength();
  }
  void Write(const void* buffer, UINT count) override {
    // A write that would pass the limit is refused whole. With a limit of 10 and 8 bytes written,
    // a write of 4 throws and leaves written at 8. Bytes written over earlier ones count again, so
    // this is a total and not the file's length.
    if (writeLimit >= 0 && int64_t(written + count) > writeLimit)
      throw CFileException(CFileException::diskFull);
    written += count;
    CMemFile::Write(buffer, count);
  }
  UINT Read(void* buffer, UINT count) override {
    if (reads++ == changeFirstByteAt) {
      // The position is put back after the change, so the read that triggered it continues where
      // its caller expects and sees the new byte only if it covers offset 0.
      const ULONGLONG at = GetPosition();
      CMemFile::Seek(0, CFile::begin);
      const uint8_t junk = 0;
      CMemFile::Write(&junk, 1);
      CMemFile::Seek(LONGLONG(at), CFile::begin);
    }
    return CMemFile::Read(buffer, count);
  }

  // Mutable because GetLength is const yet has to count its calls.
  mutable int32_t lengthCalls = 0;
  // In this and the other two settings, -1 switches the fault off: the call counts start at 0 and
  // so never equal it, and Write tests for a negative limit.
  int32_t failLengthAt = -1;
  int64_t writeLimit = -1;
  uint64_t written = 0;
  int32_t reads = 0;
  int32_t changeFirstByteAt = -1;
};

// A load through the entry; result holds what the call left there.
int32_t Load(CFile& file, Handle* result) {
  // The entry takes the address of the file pointer, in the source's place before the result. A
  // save passes the image there and the file after it.
  CFile* reference = &file;
  return TranslateDocument(false, false, &reference, result, nullptr, nullptr, nullptr, {}, {},
                           {});
}

// The header of a Mac version-5 file and a little after it.
Data MacHeader() {
  Data b = {0x54, 0x43, 0x48, 0x54, 0x00, 0x24};
  // 116 bytes in all, zero after the first six.
  b.resize(100 + 16, 0);
  return b;
}

// Gives just the bytes: the sample is disposed of before returning, so a caller can build its own
// sample or check for live handles afterwards.
Data SavedSample(bool as600 = false, KeptDocumentBytes kept = {}) {
  Handle source = pwtest::document::SampleDocument();
  SheetKeeper sheets;
  sheets.stored = pwtest::document::SheetData(2, 10);
  Data file;
  EXPECT_EQ(SaveDocumentBytes(source, as600, sheets.Callback(), kept, file), 0);
  pwtest::document::DisposeSamples();
  return file;
}

TEST_F(DocumentTranslationTest, FilesOfNoKindAndFilesThatFailAnswerTheirStatusAndLeaveTheResult) {
  // An address that is compared but never followed. Finding it again after a failed load shows
  // that the result was not written.
  const Handle untouched = reinterpret_cast<Handle>(uintptr_t(0x5A5A0));
  struct Case {
    const char* name;
    Data bytes;
    // Sets the faults of a file before use; null for cases where the bytes alone are at fault.
    std::function<void(FaultyFile&)> arm;
    // What identification answers, which may differ from how the load ends: a file can be known as
    // kind 3 or 1 and still fail to load.
    int32_t kind;
    int32_t status;
  };
  const Data saved = SavedSample();
  const Case cases[] = {
      {"junk", Data(600, 0x37), nullptr, 0, kStatusIOFileNotIdentified},
      {"no bytes", {}, nullptr, 0, kStatusIOFileNotIdentified},
      {"a common file cut in its header", Data(saved.begin(), saved.begin() + 30), nullptr, 0,
       kStatusIOFileNotIdentified},
      // Identification asks for the length as often as a clean run does, then the load asks.
      {"a file object that answers no status", saved,
       [](FaultyFile& f) {
         // A clean copy counts the length requests of identification. If it makes 2, those are
         // indexes 0 and 1, and index 2, the first request after them, throws. The qualified
         // GetLength keeps this setup out of f's own count.
         FaultyFile probe(Data(f.Data(), f.Data() + f.CMemFile::GetLength()));
         IdentifyDocumentFile(&probe);
         f.failLengthAt = probe.lengthCalls;
       },
       3, kStatusIONoFile},
      {"a Mac header that does not read again", MacHeader(),
       [](FaultyFile& f) {
         // The same method with reads: those of identification find the header whole, and the next
         // one, made by the load, finds its first byte zeroed.
         FaultyFile probe(MacHeader());
         IdentifyDocumentFile(&probe);
         f.changeFirstByteAt = probe.reads;
       },
       1, kStatusIOFileNotIdentified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFile kindFile(c.bytes);
    if (c.arm) c.arm(kindFile);
    EXPECT_EQ(IdentifyDocumentFile(&kindFile), c.kind);
    // A fresh file for the load, because identification has already used up the counts of the
    // first one.
    FaultyFile file(c.bytes);
    if (c.arm) c.arm(file);
    Handle result = untouched;
    EXPECT_EQ(Load(file, &result), c.status);
    EXPECT_EQ(result, untouched);
    EXPECT_TRUE(IOMemManager().LiveHandles().empty()) << "a failed load leaves nothing";
  }
}

TEST_F(DocumentTranslationTest, ASaveThatFailsHalfWayAnswersTheFileStatusAndKeepsTheRecord) {
  // Needed for its size, from which the later limits are taken.
  const Data whole = SavedSample();
  Handle source = pwtest::document::SampleDocument();
  const std::set<Handle> sample = pwtest::document::Tracked();
  const std::string before = Dump(source, sample);
  SheetKeeper sheets;
  sheets.stored = pwtest::document::SheetData(2, 10);
  // The limits stop the save at its start, further on, half way and one byte short. The last must
  // also fail, since a complete save writes at least as many bytes as the file holds.
  for (const int64_t limit : {int64_t(10), int64_t(300), int64_t(whole.size() / 2),
                              int64_t(whole.size() - 1)}) {
    SCOPED_TRACE(limit);
    FaultyFile file;
    file.writeLimit = limit;
    CFile* reference = &file;
    const int16_t counts[2] = {2, 2};
    // The status is the cause carried by the file exception itself, not one of the kStatus codes.
    EXPECT_EQ(TranslateDocument(true, false, source, &reference, nullptr, &counts[0], &counts[1],
                                sheets.Callback(), {}, {}),
              CFileException::diskFull);
    // The caller's image has to read as it did before the save, wherever the save broke off, and
    // the next limit starts from the same image.
    EXPECT_EQ(Dump(source, sample), before);
    for (Handle h : sample) EXPECT_TRUE(pwml_IsHandleValid(h));
  }
  pwtest::document::DisposeSamples();
}

}  // namespace

namespace {

// Index and type are given separately, so a test can put a foreign type in a place. Only the entry
// changes; the block's bytes stay where they are.
void SetEntry(Data& file, int32_t index, int32_t type, uint32_t offset, uint32_t length) {
  uint8_t* p = file.data() + kDirectoryEntriesOffset + 12 * index;
  pwbytes::PutU32LE(p, uint32_t(type));
  pwbytes::PutU32LE(p + 4, offset);
  pwbytes::PutU32LE(p + 8, length);
}

// Reads a four-byte slot of the record at a byte position; 0 means that the part is absent.
uint32_t SlotAt(Handle image, int32_t at) {
  return pwbytes::GetU32LE(reinterpret_cast<uint8_t*>(*image) + at);
}

// The slots whose work a test watches, each named when it runs.
template <class Base>
class Recording : public Base {
 public:
  // In the order the slots ran. Each override adds its name before it calls the base, so a slot
  // that fails part way is still listed.
  std::vector<std::string> calls;
  // Stays -1 unless the sheets slot runs to its end.
  int32_t sheetsFrom = -1;

  void TranslateSheets(PWStream& s, PWStream& d, DocumentTranslation& doc,
                       TranslationContext* c, SheetBlockInfo& i, const BlockEntry& e) override {
    calls.push_back("sheets");
    Base::TranslateSheets(s, d, doc, c, i, e);
    // Taken after the base has run, from the block information the slots share.
    sheetsFrom = i.recordEnd;
  }
  void TranslateColourTables(PWStream& s, PWStream& d, DocumentTranslation& doc,
                             TranslationContext* c, SheetBlockInfo& i,
                             const BlockEntry& e) override {
    // The type is part of the name, so a test sees whether block 9 or block 14 supplied the
    // tables.
    calls.push_back("colour tables " + std::to_string(e.type));
    Base::TranslateColourTables(s, d, doc, c, i, e);
  }
  void SkipBlock14(PWStream& s, PWStream& d, DocumentTranslation& doc, TranslationContext* c,
                   SheetBlockInfo& i, const BlockEntry& e) override {
    calls.push_back("skip 14");
    Base::SkipBlock14(s, d, doc, c, i, e);
  }
  void TranslateFormulaTokens(PWStream& s, PWStream& d, DocumentTranslation& doc,
                              TranslationContext* c, SheetBlockInfo& i,
                              const BlockEntry& e) override {
    calls.push_back("formula tokens");
    Base::TranslateFormulaTokens(s, d, doc, c, i, e);
    // Where the slot left the source, which tells a block that was read from one that was left
    // alone.
    tokensEnd = s.GetPosition();
  }
  void TranslateOleItems(PWStream& s, PWStream& d, DocumentTranslation& doc,
                         TranslationContext* c, SheetBlockInfo& i, const BlockEntry& e) override {
    calls.push_back("ole items");
    Base::TranslateOleItems(s, d, doc, c, i, e);
  }
  void TranslateWindowState(PWStream& s, PWStream& d, DocumentTranslation& doc,
                            TranslationContext* c, SheetBlockInfo& i,
                            const BlockEntry& e) override {
    calls.push_back("window state");
    Base::TranslateWindowState(s, d, doc, c, i, e);
  }
  void TranslatePantoneData(PWStream& s, PWStream& d, DocumentTranslation& doc,
                            TranslationContext* c, SheetBlockInfo& i,
                            const BlockEntry& e) override {
    calls.push_back("pantone");
    Base::TranslatePantoneData(s, d, doc, c, i, e);
  }
  void TranslateLinkList(PWStream& s, PWStream& d, DocumentTranslation& doc,
                         TranslationContext* c, SheetBlockInfo& i, const BlockEntry& e) override {
    calls.push_back("link list");
    Base::TranslateLinkList(s, d, doc, c, i, e);
  }

  int32_t tokensEnd = -1;
};

// The sequencer's walk over a file into a new image, as a load makes it.
template <class Sequencer>
int32_t Walk(const Data& bytes, Sequencer& sequencer, Handle* image = nullptr) {
  // The memory manager and the missing-header mark are shared between walks, so both are cleared
  // before this one starts.
  IOMemManager().Reset();
  ClearBlockHeaderMissing();
  CMemFile file;
  file.Write(bytes.data(), UINT(bytes.size()));
  file.SeekToBegin();
  FileIdentifier identifier(&file);
  // An unidentified file ends here, before the destination handle is made, and leaves image unset.
  if (const int32_t code = identifier.Identify()) return code;
  // Declared after the file it reads from, so it is destroyed first.
  std::unique_ptr<PWWinFileStream> source(identifier.OpenStream());
  PWHandleStream destination(IONewHandle(0),
                             DocumentTranslationParams(TranslationSide::kLoadDestination),
                             DocumentVPRInfo(TranslationSide::kLoadDestination));
  TranslationContext context;
  SheetBlockInfo sheets;
  const int32_t code =
      pwtest::CodeOf([&] { sequencer.ReadBlocks(*source, destination, &context, sheets); });
  // Detached whether or not the walk succeeded; the caller then owns the handle, or it is disposed
  // of here.
  Handle h = destination.DetachHandle();
  if (image)
    *image = h;
  else
    IODisposeHandle(h);
  return code;
}

using Calls = std::vector<std::string>;

TEST_F(DocumentTranslationTest, CommonFileBlocksGoToTheirSlotsAndEmptyOrForeignOnesArePassedOver) {
  KeptDocumentBytes kept;
  kept.oleItems = {1, 2, 3};
  kept.windowState = {4, 5};
  const Data saved = SavedSample(false, kept);
  // Indexes 1 and 13 hold the entries of types 2 and 14.
  const BlockEntry sheets = EntryAt(saved, 1);
  const BlockEntry tables = EntryAt(saved, 13);
  struct Case {
    const char* name;
    std::function<void(Data&)> change;
    Calls calls;
    int32_t oleCalls;
  };
  // The order of the directory: types 2, 10, 11, 14, 15 and 17. Cases that expect this same list
  // show that the changed entry made no slot run.
  const Calls all = {"sheets",  "ole items", "window state", "colour tables 14",
                     "pantone", "link list"};
  const Case cases[] = {
      {"as saved", nullptr, all, 1},
      {"block 9 with bytes: no colour tables from it",
       [&](Data& f) { SetEntry(f, 8, 9, tables.offset, tables.length); }, all, 1},
      {"block 16 with bytes", [&](Data& f) { SetEntry(f, 15, 16, tables.offset, 20); }, all, 1},
      {"foreign types", [&](Data& f) {
         // Written over entries that were empty in the save, so no real block is lost with them.
         SetEntry(f, 8, 99, tables.offset, 20);
         SetEntry(f, 15, 0, tables.offset, 20);
       }, all, 1},
      {"empty OLE and window-state blocks", [&](Data& f) {
         SetEntry(f, 9, 10, EntryAt(f, 9).offset, 0);
         SetEntry(f, 10, 11, EntryAt(f, 10).offset, 0);
       }, {"sheets", "colour tables 14", "pantone", "link list"}, 0},
      {"block 2 placed elsewhere in the directory",
       [&](Data& f) { SetEntry(f, 1, 2, sheets.offset + 7, sheets.length); }, all, 1},
      {"empty Pantone and link blocks", [&](Data& f) {
         SetEntry(f, 14, 15, EntryAt(f, 14).offset, 0);
         SetEntry(f, 16, 17, EntryAt(f, 16).offset, 0);
       }, {"sheets", "ole items", "window state", "colour tables 14"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data file = saved;
    if (c.change) c.change(file);
    Recording<CommonFileToWinMemSequencer> sequencer;
    // The bytes entry unbinds its text converter when it returns.
    ConvertFromImage(pwtest::kCommonFile);
    ASSERT_EQ(Walk(file, sequencer), 0);
    EXPECT_EQ(sequencer.calls, c.calls);
    // The sheets begin where block 1 ended, whatever the entry of block 2 says: the case that
    // moves that entry's offset by 7 gives the same position and still loads the right sheet data.
    EXPECT_EQ(sequencer.sheetsFrom, int32_t(EntryAt(saved, 0).offset + EntryAt(saved, 0).length));
    SheetKeeper keeper;
    const DocumentBytesResult r = LoadDocumentBytes(file, keeper.Callback());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.kept.oleCalls, c.oleCalls);
    // One expected number serves both callbacks, as the cases empty either both blocks or neither.
    EXPECT_EQ(r.kept.windowStateCalls, c.oleCalls);
    if (c.oleCalls) {
      EXPECT_EQ(r.kept.oleItems, kept.oleItems);
    }
    EXPECT_EQ(keeper.loaded, pwtest::document::SheetData(2, 10));
    IOMemManager().DisposeAll();
  }
}

TEST_F(DocumentTranslationTest, PartsNoBlockFilledAreZeroAndDamagedPartsStayOutOfTheImage) {
  const Data saved = SavedSample();
  const BlockEntry colours = EntryAt(saved, 7);
  struct Case {
    const char* name;
    std::function<void(Data&)> change;
    int32_t status;
    std::vector<int32_t> zeroSlots;  // memory positions of the record that must hold 0
  };
  // The first three cases still load, with the affected slots at 0; the last three answer end of
  // file and give no image. The length 0xFFFFFFF0 would be -16 as a signed number, and must end
  // the same way as one that is merely too long.
  const Case cases[] = {
      {"no block 6: no window record and no page list",
       [](Data& f) { SetEntry(f, 5, 6, EntryAt(f, 5).offset, 0); }, 0, {1944, 1960}},
      {"an empty block 8: its present flag comes back as no colour list",
       [](Data& f) { SetEntry(f, 7, 8, EntryAt(f, 7).offset, 0); }, 0, {1916}},
      {"a colour list whose count runs past the file",
       [&](Data& f) {
         // Sets the low bytes of the count to FF 7F, which is 0x7FFF or 32767 in little-endian
         // order. The list is dropped while the load itself succeeds.
         f[colours.offset + 16] = 0xFF;
         f[colours.offset + 17] = 0x7F;
       },
       0, {1916}},
      {"a file ending inside block 7: the font list is read short",
       [](Data& f) { f.resize(EntryAt(f, 6).offset + 20); }, kStatusIOEndOfFile, {}},
      {"an OLE block longer than the file",
       [](Data& f) { SetEntry(f, 9, 10, EntryAt(f, 9).offset, 0x7FFFFFF0); },
       kStatusIOEndOfFile, {}},
      {"a window-state block of 4 GB",
       [](Data& f) { SetEntry(f, 10, 11, EntryAt(f, 10).offset, 0xFFFFFFF0); },
       kStatusIOEndOfFile, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data file = saved;
    c.change(file);
    SheetKeeper keeper;
    DocumentBytesResult r = LoadDocumentBytes(file, keeper.Callback());
    EXPECT_EQ(r.status, c.status);
    // A failed load gives neither an image nor live handles, so there is nothing to inspect or
    // dispose of.
    if (r.status != 0) {
      EXPECT_EQ(r.image, nullptr);
      EXPECT_TRUE(IOMemManager().LiveHandles().empty());
      continue;
    }
    // Stops the test here on null, as SlotAt follows the handle.
    ASSERT_NE(r.image, nullptr);
    for (int32_t at : c.zeroSlots) EXPECT_EQ(SlotAt(r.image, at), 0u) << at;
    // Every other part is still there.
    EXPECT_NE(SlotAt(r.image, 1928), 0u) << "font list";
    EXPECT_NE(SlotAt(r.image, 148), 0u) << "gather list";
    IOMemManager().DisposeAll();
  }
}

}  // namespace

namespace {

// A PC version-5 file of the sample without pages (no writer of the library makes these files;
// the sequencer writes one well enough without drawings): its header, a directory whose colour tables stand in
// block 9 and whose block 14 holds bytes to pass over, and the blocks in the PC file's layout.
Data PCFileOfSample() {
  // The blocks are written by the common-file sequencer through a stream set to the PC layout;
  // afterwards the directory entries are retagged to the types a PC file uses.
  pwtest::document::SampleShape shape;
  shape.pages = 0;
  Handle source = pwtest::document::SampleDocument(shape);
  SheetKeeper sheets;
  sheets.stored = pwtest::document::SheetData(2, 10);
  CMemFile file;
  {
    const TranslationParams params(TranslationParams::kLittleEndian, TranslationParams::kLayoutFile,
                                   TranslationParams::kPack8, TranslationParams::kDestination);
    PWWinFileStream destination(&file, params, VPRInfo(5, VPRInfo::kPlatformPC, 0));
    PWHandleStream memory(source, DocumentTranslationParams(TranslationSide::kSaveSource),
                          DocumentVPRInfo(TranslationSide::kSaveSource));
    const uint8_t header[16] = {16, 0, 0, 0, 0xEB, 0xFE, 0xEF, 0xBE, 50, 0, 0, 0, 0, 0, 2, 0};
    destination.WriteBytes(header, 16);
    BlockDirectory directory(kDirectoryEntryCount, 0);
    directory.WriteHead(destination);
    // Kept so that the entries can be written twice: now to hold their room, and again at this
    // position once the blocks have given them offsets and lengths.
    const int32_t entries = destination.GetPosition();
    directory.WriteEntries(destination);
    WinMemToCommonFileSequencer sequencer;
    DocumentCallbacks callbacks;
    callbacks.sheetData = sheets.Callback();
    sequencer.SetCallbacks(callbacks);
    TranslationContext context;
    CommonFileHeader counts;
    counts.Init(700, 7, 1, 1, 0, 2, 2);
    const int32_t code = pwtest::CodeOf(
        [&] { sequencer.WriteBlocks(memory, destination, &context, counts, directory); });
    EXPECT_EQ(code, 0);
    // The entry of type 14 becomes type 9, and that of type 16 becomes the new type 14, pointing
    // at 24 bytes of the directory itself. The else keeps an entry from being retagged twice.
    for (BlockEntry& e : directory.Entries()) {
      if (e.type == kBlockColourTables) e.type = kBlockPCColourTables;
      // Block 14 of a PC file: passed over, whatever it holds.
      else if (e.type == kBlock16) e = {kBlockColourTables, uint32_t(entries), 24};
    }
    destination.Seek(entries, kSeekAbsolute);
    directory.WriteEntries(destination);
    // The handle belongs to the sample, which is disposed of below, so the stream has to give it
    // up first.
    memory.DetachHandle();
  }
  pwtest::document::DisposeSamples();
  return Data(file.Data(), file.Data() + file.GetLength());
}

TEST_F(DocumentTranslationTest, APCVersion5FileReadsItsColourTablesFromBlock9AndPassesOver14) {
  const Data file = PCFileOfSample();
  ConvertFromImage(pwtest::kPCFile);
  Recording<PFileToWinMemSequencer> sequencer;
  ASSERT_EQ(Walk(file, sequencer), 0);
  // The walk follows the directory and not the type numbers: type 9 now stands at index 13 and
  // type 14 at index 15, so the skip falls between the Pantone and link blocks.
  EXPECT_EQ(sequencer.calls,
            (Calls{"sheets", "colour tables 9", "pantone", "skip 14", "link list"}));
  SheetKeeper keeper;
  DocumentBytesResult r = LoadDocumentBytes(file, keeper.Callback());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(keeper.loads, 1);
  EXPECT_NE(SlotAt(r.image, 928), 0u) << "colour tables";
}

}  // namespace

namespace {

// A formula token block of a common file: one token list entry in a file block of type 13.
Data FormulaTokenBlock() {
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  const uint8_t token[8] = {0x01, 0x00, 0x12, 0x34, 0x00, 0x00, 0xA1, 0xA2};
  KeyedStorePut(store, 0, 1, token, 8);
  const Data memory = pwtest::drawing::BlockBytes(store);
  pwml_DisposeHandle(store);
  // Turns the list from its memory form into its common-file form, the form the block below has to
  // contain.
  const pwtest::Moved list =
      pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kCommonFile,
                              [](PWStream& s, PWStream& d) {
                                TranslationContext context;
                                TranslateFormulaTokenList(s, d, &context);
                              });
  EXPECT_EQ(list.code, 0);
  CMemFile file;
  {
    PWWinFileStream s(&file, pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
    // Carries what opening the block noted to the call that closes it; both must get the same
    // state and the same code.
    BlockState state;
    Handle field = nullptr;
    PWStream* sub = s.OpenHandleWrite(&field, state, kCodeFormulaTokens, nullptr);
    sub->WriteBytes(list.bytes.data(), int32_t(list.bytes.size()));
    s.CloseHandle(sub, state, kCodeFormulaTokens, nullptr);
  }
  return Data(file.Data(), file.Data() + file.GetLength());
}

// Where block 1 of a common file keeps its formula token flag.
int32_t FormulaTokenFlagAt(const Data& file) {
  // Finds the flag by reading block 1 and writing the record again: the writer notes the position
  // of each part, counted from the start of the block, and adding the block's offset gives the
  // place in the file.
  const BlockEntry record = EntryAt(file, 0);
  const Data block(file.begin() + record.offset, file.begin() + record.offset + record.length);
  DocumentTranslation read;
  pwtest::VectorStream source(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, block);
  // Translating the record needs a destination, but here only the record read into memory is of
  // use.
  pwtest::InactiveStream nowhere(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  TranslationContext context;
  PWIO::TranslateDocumentRecord(read, source, nowhere, &context);
  DocumentTranslation written;
  // Only the record is carried over, so the list of written parts holds what the write below
  // notes.
  written.record = read.record;
  pwtest::VectorStream again(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  WriteDocumentRecord(written, again);
  for (const WrittenPart& w : written.written)
    if (w.part == kPartFormulaTokens) return int32_t(record.offset) + w.position;
  // No such part was noted; the test requires a position above 0 before it uses one.
  return -1;
}

TEST_F(DocumentTranslationTest, ACommonFileWithFormulaTokensReadsThemWhenItsRecordNamesThem) {
  const Data saved = SavedSample();
  // Bound after SavedSample, because the bytes entry unbinds the converter on return, and before
  // the helpers that translate records. No bytes entry runs later in this test, so it also serves
  // both walks.
  ConvertFromImage(pwtest::kCommonFile);
  const Data tokens = FormulaTokenBlock();
  const int32_t flag = FormulaTokenFlagAt(saved);
  ASSERT_GT(flag, 0);
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named by the record" : "not named");
    Data file = saved;
    // The tokens go at the end of the file, so no other block moves, and entry 11, empty in the
    // save, is pointed at them.
    const uint32_t at = uint32_t(file.size());
    file.insert(file.end(), tokens.begin(), tokens.end());
    SetEntry(file, 11, 12, at, uint32_t(tokens.size()));
    pwbytes::PutU32LE(&file[size_t(flag)], named ? 1 : 0);
    Recording<CommonFileToWinMemSequencer> sequencer;
    ASSERT_EQ(Walk(file, sequencer), 0);
    // The slot runs in both cases, since the block has bytes; the record's flag decides only
    // whether it reads them.
    EXPECT_EQ(std::count(sequencer.calls.begin(), sequencer.calls.end(), "formula tokens"), 1);
    // Read through to the block's end, or left where it stands for what follows.
    EXPECT_EQ(sequencer.tokensEnd, int32_t(named ? file.size() : at));
  }
}

}  // namespace

namespace {

using pwtest::document::MacFile;

TEST_F(DocumentTranslationTest, AMacVersion5FileLoadsItsDataSheetsThroughTheSheetCallbackAlone) {
  ConvertFromImage(pwtest::kMacFile);
  const Data mac = MacFile();
  SheetKeeper sheets;
  const DocumentBytesResult r = LoadDocumentBytes(mac, sheets.Callback());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(sheets.loads, 1);
  EXPECT_FALSE(sheets.loaded.empty());
  EXPECT_EQ(r.kept.oleCalls, 0);
  EXPECT_EQ(r.kept.windowStateCalls, 0);
  // The outline sheet is dropped: one sheet entry, and both counts say so.
  int16_t counts[2];
  // The counts are copied out as two bytes each, from fixed positions in the loaded record.
  std::memcpy(counts, *r.image + 1934, 2);
  std::memcpy(counts + 1, *r.image + 1932, 2);
  EXPECT_EQ(counts[0], 1);
  // The fixed record plus one sheet entry; a second sheet kept from the file would make the image
  // one entry longer.
  EXPECT_EQ(IOGetHandleSize(r.image), kDocumentRecordMemorySize + kSheetEntrySize);
}

}  // namespace
