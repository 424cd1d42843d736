// Whole documents through the sequencers and the translation entry: saves as versions 700 and
// 600 and loads back, the directory, the statuses of damaged and failing files.
#include "translate/document/translate_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/document_samples.h"
#include "tests/translate/text_conversions.h"
#include "translate/document/common_file.h"
#include "translate/document/document_bytes.h"
#include "translate/document/file_block.h"
#include "translate/document/sequencer.h"
#include "translate/records/window_block.h"
#include "translate/streams/io_mem_manager.h"

using namespace PWIO;
using Data = std::vector<uint8_t>;
using pwtest::document::Dump;

namespace {

// The sheet callback of the tests: stores the given sheet data, keeps what a load hands it.
struct SheetKeeper {
  Data stored;
  Data loaded;
  int32_t loads = 0;
  int32_t stores = 0;

  DocumentCallback Callback() {
    return [this](Handle h, bool store) {
      if (store) {
        ++stores;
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
  if (a == b) return "";
  const auto lines = [](const std::string& s) {
    std::vector<std::string> v;
    size_t at = 0;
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
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::string l = i < x.size() ? x[i] : "-", r = i < y.size() ? y[i] : "-";
    if (l == r) continue;
    size_t at = 0;
    while (at < l.size() && at < r.size() && l[at] == r[at]) ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    out += "line " + std::to_string(i) + " from " + std::to_string(at) + "\nsource: " +
           l.substr(0, 12) + ".." + l.substr(from, 100) + "\nloaded: " + r.substr(0, 12) + ".." +
           r.substr(from, 100) + "\n";
  }
  return out;
}

BlockEntry EntryAt(const Data& file, int32_t index) {
  const uint8_t* p = file.data() + kDirectoryEntriesOffset + 12 * index;
  return {int32_t(pwbytes::GetU32LE(p)), pwbytes::GetU32LE(p + 4), pwbytes::GetU32LE(p + 8)};
}

class DocumentTranslationTest : public pwtest::TextConversions {
 protected:
  void TearDown() override {
    // Whatever a test left in the books goes with it.
    IOMemManager().DisposeAll();
    pwtest::TextConversions::TearDown();
  }
};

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
    const std::set<Handle> sample = pwtest::document::Tracked();
    const std::string before = Dump(source, sample);
    SheetKeeper sheets;
    sheets.stored = pwtest::document::SheetData(2, 30);
    KeptDocumentBytes kept;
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
    EXPECT_EQ(int16_t(pwbytes::GetU32LE(&file[20])), 2) << "sheet count";
    EXPECT_EQ(pwbytes::GetU32LE(&file[kDirectoryOffset]), uint32_t(kDirectoryEntryCount));
    uint32_t end = kFirstBlockOffset;
    for (int32_t i = 0; i < kDirectoryEntryCount; ++i) {
      const BlockEntry e = EntryAt(file, i);
      SCOPED_TRACE(e.type);
      EXPECT_EQ(e.type, i + 1);
      EXPECT_EQ(e.offset, end) << "each block begins where the one before it ended";
      end = e.offset + e.length;
      const bool empty = e.type == 9 || e.type == 12 || e.type == 13 || e.type == 16;
      EXPECT_EQ(e.length == 0, empty);
    }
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
    const std::string stored = Dump(window, sample);
    ASSERT_NE(expected.find(stored), std::string::npos);
    Handle converted = pwtest::drawing::NewBlock(record.Content());
    expected.replace(expected.find(stored), stored.size(), Dump(converted, {}));
    IODisposeHandle(converted);
    EXPECT_EQ(Differences(expected, Dump(loaded.image, IOMemManager().LiveHandles())), "");
    pwtest::document::DisposeSamples();
  }
}

}  // namespace

namespace {

// A memory file that fails where a test asks: a status request (GetLength) after a number of
// them, a write once so many bytes are written, or its first byte changed after so many reads.
class FaultyFile : public CMemFile {
 public:
  explicit FaultyFile(const std::vector<uint8_t>& bytes = {}) {
    if (!bytes.empty()) CMemFile::Write(bytes.data(), UINT(bytes.size()));
    CMemFile::SeekToBegin();
  }
  ULONGLONG GetLength() const override {
    if (lengthCalls++ == failLengthAt) throw CFileException(CFileException::hardIO);
    return CMemFile::GetLength();
  }
  void Write(const void* buffer, UINT count) override {
    if (writeLimit >= 0 && int64_t(written + count) > writeLimit)
      throw CFileException(CFileException::diskFull);
    written += count;
    CMemFile::Write(buffer, count);
  }
  UINT Read(void* buffer, UINT count) override {
    if (reads++ == changeFirstByteAt) {
      const ULONGLONG at = GetPosition();
      CMemFile::Seek(0, CFile::begin);
      const uint8_t junk = 0;
      CMemFile::Write(&junk, 1);
      CMemFile::Seek(LONGLONG(at), CFile::begin);
    }
    return CMemFile::Read(buffer, count);
  }

  mutable int32_t lengthCalls = 0;
  int32_t failLengthAt = -1;
  int64_t writeLimit = -1;
  uint64_t written = 0;
  int32_t reads = 0;
  int32_t changeFirstByteAt = -1;
};

// A load through the entry; result holds what the call left there.
int32_t Load(CFile& file, Handle* result) {
  CFile* reference = &file;
  return TranslateDocument(false, false, &reference, result, nullptr, nullptr, nullptr, {}, {},
                           {});
}

// The header of a Mac version-5 file and a little after it.
Data MacHeader() {
  Data b = {0x54, 0x43, 0x48, 0x54, 0x00, 0x24};
  b.resize(100 + 16, 0);
  return b;
}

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
  const Handle untouched = reinterpret_cast<Handle>(uintptr_t(0x5A5A0));
  struct Case {
    const char* name;
    Data bytes;
    std::function<void(FaultyFile&)> arm;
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
         FaultyFile probe(Data(f.Data(), f.Data() + f.CMemFile::GetLength()));
         IdentifyDocumentFile(&probe);
         f.failLengthAt = probe.lengthCalls;
       },
       3, kStatusIONoFile},
      {"a Mac header that does not read again", MacHeader(),
       [](FaultyFile& f) {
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
    FaultyFile file(c.bytes);
    if (c.arm) c.arm(file);
    Handle result = untouched;
    EXPECT_EQ(Load(file, &result), c.status);
    EXPECT_EQ(result, untouched);
    EXPECT_TRUE(IOMemManager().LiveHandles().empty()) << "a failed load leaves nothing";
  }
}

TEST_F(DocumentTranslationTest, ASaveThatFailsHalfWayAnswersTheFileStatusAndKeepsTheRecord) {
  const Data whole = SavedSample();
  Handle source = pwtest::document::SampleDocument();
  const std::set<Handle> sample = pwtest::document::Tracked();
  const std::string before = Dump(source, sample);
  SheetKeeper sheets;
  sheets.stored = pwtest::document::SheetData(2, 10);
  for (const int64_t limit : {int64_t(10), int64_t(300), int64_t(whole.size() / 2),
                              int64_t(whole.size() - 1)}) {
    SCOPED_TRACE(limit);
    FaultyFile file;
    file.writeLimit = limit;
    CFile* reference = &file;
    const int16_t counts[2] = {2, 2};
    EXPECT_EQ(TranslateDocument(true, false, source, &reference, nullptr, &counts[0], &counts[1],
                                sheets.Callback(), {}, {}),
              CFileException::diskFull);
    EXPECT_EQ(Dump(source, sample), before);
    for (Handle h : sample) EXPECT_TRUE(pwml_IsHandleValid(h));
  }
  pwtest::document::DisposeSamples();
}

}  // namespace
