// Damaged document files: a fixed, seeded run of mutations of files of every kind the library
// reads (versions 700 and 600, PC and Mac version 5), each loaded through the bytes entry with the data manager's sheet callback.
// Every input must end in a status, and a failed load must leave nothing in the books.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <random>
#include <vector>

#include <QDir>
#include <QFile>

#include "data/data_mgr.h"
#include "tests/fakes/grid/quiet_data_owner.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/document_samples.h"
#include "tests/translate/text_conversions.h"
#include "text/formats/text_encoding_converter.h"
#include "toolbox/memory.h"
#include "translate/document/common_file.h"
#include "translate/document/document_bytes.h"
#include "translate/document/file_block.h"
#include "translate/document/sequencer.h"
#include "translate/document/text_converter.h"
#include "translate/document/translate_document.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

using namespace PWIO;

namespace {

using Data = std::vector<uint8_t>;

using QuietOwner = pwfake::QuietDataOwner;

DocumentCallback StoredSheets(const Data& bytes) {
  return [bytes](Handle h, bool store) {
    if (!store) return;
    IOSetHandleSize(h, int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
  };
}

Data Saved(bool as600) {
  pwtest::document::SampleShape shape;
  shape.pages = 1;
  shape.objectsPerPage = 2;
  Handle image = pwtest::document::SampleDocument(shape);
  KeptDocumentBytes kept;
  kept.oleItems = {1, 2, 3, 4};
  kept.windowState = {5, 6};
  Data file;
  EXPECT_EQ(SaveDocumentBytes(image, as600, StoredSheets(pwtest::document::SheetData(2, 3)),
                              kept, file),
            0);
  pwtest::document::DisposeSamples();
  return file;
}

// The PC version-5 file of the same document without pages, made as the sequencer writes it.
Data SavedPC() {
  // Written straight through the sequencer: its texts need a converter bound.
  PWTextConverter converter(kUTF8SourceText);
  InstallTranslationTextConverter();
  converter.BindConversionFunctors();
  pwtest::document::SampleShape shape;
  shape.pages = 0;
  Handle image = pwtest::document::SampleDocument(shape);
  CMemFile file;
  {
    const TranslationParams params(TranslationParams::kLittleEndian, TranslationParams::kLayoutFile,
                                   TranslationParams::kPack8, TranslationParams::kDestination);
    PWWinFileStream destination(&file, params, VPRInfo(5, VPRInfo::kPlatformPC, 0));
    PWHandleStream memory(image, DocumentTranslationParams(TranslationSide::kSaveSource),
                          DocumentVPRInfo(TranslationSide::kSaveSource));
    const uint8_t header[16] = {16, 0, 0, 0, 0xEB, 0xFE, 0xEF, 0xBE, 50, 0, 0, 0, 0, 0, 2, 0};
    destination.WriteBytes(header, 16);
    BlockDirectory directory(kDirectoryEntryCount, 0);
    directory.WriteHead(destination);
    const int32_t entries = destination.GetPosition();
    directory.WriteEntries(destination);
    WinMemToCommonFileSequencer sequencer;
    DocumentCallbacks callbacks;
    callbacks.sheetData = StoredSheets(pwtest::document::SheetData(2, 3));
    sequencer.SetCallbacks(callbacks);
    TranslationContext context;
    CommonFileHeader counts;
    counts.Init(700, 7, 1, 1, 0, 2, 0);
    EXPECT_EQ(pwtest::CodeOf([&] {
                sequencer.WriteBlocks(memory, destination, &context, counts, directory);
              }),
              0);
    for (BlockEntry& e : directory.Entries())
      if (e.type == kBlockColourTables) e.type = kBlockPCColourTables;
    destination.Seek(entries, kSeekAbsolute);
    directory.WriteEntries(destination);
    memory.DetachHandle();
  }
  pwtest::document::DisposeSamples();
  TextConverter::Instance().Clear();
  return Data(file.Data(), file.Data() + file.GetLength());
}

Data MacSeed() {
  PWTextConverter converter(kMacintoshSourceText);
  InstallTranslationTextConverter();
  converter.BindConversionFunctors();
  const Data file = pwtest::document::MacFile();
  TextConverter::Instance().Clear();
  return file;
}

// Where a file's block headers and directory entries stand.
std::vector<size_t> BlockHeaders(const Data& file) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 16 <= file.size(); ++i)
    if (file[i] == 0x54 && file[i + 1] == 0x48 && file[i + 2] == 0x43 && file[i + 3] == 0x54)
      at.push_back(i);
  return at;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  Data Mutate(const Data& seed, size_t directory) {
    Data d = seed;
    const int rounds = 1 + int(Next(3));
    for (int r = 0; r < rounds && !d.empty(); ++r) {
      switch (Next(9)) {
        case 0: {  // bit flips
          for (int n = 1 + int(Next(4)); n > 0; --n) d[Next(d.size())] ^= uint8_t(1u << Next(8));
          break;
        }
        case 1: {  // runs of a boundary byte
          static const uint8_t kValues[] = {0x00, 0x7F, 0x80, 0xFF};
          const uint8_t v = kValues[Next(4)];
          const size_t at = Next(d.size());
          for (size_t i = at; i < std::min(d.size(), at + 1 + Next(4)); ++i) d[i] = v;
          break;
        }
        case 2:  // a cut
          d.resize(Next(d.size()));
          break;
        case 3: {  // an inserted run
          Data run(1 + Next(64));
          for (uint8_t& b : run) b = uint8_t(Next(256));
          d.insert(d.begin() + long(Next(d.size() + 1)), run.begin(), run.end());
          break;
        }
        case 4: {  // a deleted run
          const size_t at = Next(d.size());
          const size_t n = std::min(d.size() - at, size_t(1 + Next(64)));
          d.erase(d.begin() + long(at), d.begin() + long(at + n));
          break;
        }
        case 5: {  // two block headers swapped
          const std::vector<size_t> headers = BlockHeaders(d);
          if (headers.size() < 2) break;
          const size_t a = headers[Next(headers.size())], b = headers[Next(headers.size())];
          for (size_t i = 0; i < 16; ++i) std::swap(d[a + i], d[b + i]);
          break;
        }
        case 6: {  // two directory entries swapped
          if (directory == 0 || d.size() < directory + 17 * 12) break;
          const size_t a = directory + 12 * Next(17), b = directory + 12 * Next(17);
          for (size_t i = 0; i < 12; ++i) std::swap(d[a + i], d[b + i]);
          break;
        }
        case 7: {  // a directory offset or length, or a block header's length, set far off
          static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF};
          const std::vector<size_t> headers = BlockHeaders(d);
          size_t at = 0;
          if (directory != 0 && Next(2) == 0 && d.size() >= directory + 17 * 12)
            at = directory + 12 * Next(17) + 4 + 4 * Next(2);
          else if (!headers.empty())
            at = headers[Next(headers.size())] + 12;
          else
            break;
          pwbytes::PutU32LE(&d[at], kValues[Next(6)]);
          break;
        }
        default: {  // a 16- or 32-bit count somewhere set to a boundary
          const size_t at = Next(d.size() > 4 ? d.size() - 4 : 1);
          if (at + 4 > d.size()) break;
          const uint32_t v = Next(2) ? 0x7FFF : 0xFFFF8000u;
          if (Next(2))
            pwbytes::PutU32LE(&d[at], v);
          else
            pwbytes::PutU16LE(&d[at], uint16_t(v));
          break;
        }
      }
    }
    return d;
  }

 private:
  size_t Next(size_t n) { return n == 0 ? 0 : size_t(random_() % n); }
  std::mt19937 random_;
};

class DocumentMutation : public pwtest::TextConversions {};

TEST_F(DocumentMutation, EveryDamagedFileEndsInAStatusAndAFailedLoadLeavesTheBooksEmpty) {
  // With the heap scramble every allocation moves every block, and a load makes thousands: a
  // hundredth of the run looks for stale block pointers there, in a minute rather than hours.
  const int kInputs = PWML_HeapScrambleOn() ? 200 : 20000;
  struct Seed {
    const char* name;
    Data bytes;
    size_t directory;
  };
  const std::vector<Seed> seeds = {{"version 700", Saved(false), kDirectoryEntriesOffset},
                                   {"version 600", Saved(true), kDirectoryEntriesOffset},
                                   {"PC version 5", SavedPC(), 24},
                                   {"Mac version 5", MacSeed(), 0}};
  QuietOwner owner;
  PWDataMgr dataMgr(&owner);
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.name);
    const DocumentBytesResult clean = LoadDocumentBytes(s.bytes, &dataMgr);
    ASSERT_EQ(clean.status, 0) << "the seed itself loads";
    IOMemManager().DisposeAll();
  }
  Mutator mutator(20270101);
  std::map<int32_t, int> statuses;
  for (int i = 0; i < kInputs; ++i) {
    const Seed& s = seeds[size_t(i) % seeds.size()];
    const Data input = mutator.Mutate(s.bytes, s.directory);
    const DocumentBytesResult r = LoadDocumentBytes(input, &dataMgr);
    ++statuses[r.status];
    if (r.status != 0) {
      ASSERT_EQ(r.image, nullptr) << "input " << i;
      ASSERT_TRUE(IOMemManager().LiveHandles().empty()) << "input " << i << " of " << s.name;
      ASSERT_TRUE(IOMemManager().LivePointers().empty()) << "input " << i << " of " << s.name;
    } else {
      ASSERT_NE(r.image, nullptr) << "input " << i;
    }
    IOMemManager().DisposeAll();
  }
  // The run reaches far: loads that succeed and several kinds of failure.
  EXPECT_GT(statuses[0], 0);
  EXPECT_GT(statuses.size(), size_t(4));
}

}  // namespace

namespace {

// The seed corpus of the fuzz target: the files above, stored under the fixtures. They are flat
// files of the translation library, not the compound files the program saves, made from the
// byte samples of these tests: v700.pwd and v600.pwd a document of one page of two lines, one
// chart, two sheets and every part the record names, whose OLE-item and window-state blocks hold
// a few bytes that are no archive; pc5.pwd the same record without pages as a PC version-5 file;
// mac5.pwd a Macintosh version-5 file of a record and two sheets, without pages. The program
// opens each read-only (the name is not .pw6 or .pw7). With PW_WRITE_FUZZ_SEEDS=1 the test
// writes them afresh; either way each must load.
TEST_F(DocumentMutation, TheFuzzSeedsLoad) {
  const std::string dir = std::string(PW_TEST_FIXTURES_DIR) + "/document-seeds/";
  struct Seed {
    const char* file;
    int32_t kind;
    std::function<Data()> make;
  };
  const Seed seeds[] = {{"v700.pwd", 3, [] { return Saved(false); }},
                        {"v600.pwd", 3, [] { return Saved(true); }},
                        {"pc5.pwd", 2, [] { return SavedPC(); }},
                        {"mac5.pwd", 1, [] { return MacSeed(); }}};
  QuietOwner owner;
  PWDataMgr dataMgr(&owner);
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    QFile file(QString::fromStdString(dir + s.file));
    if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
      QDir().mkpath(QString::fromStdString(dir));
      const Data bytes = s.make();
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
      file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const DocumentBytesResult r =
        LoadDocumentBytes(Data(stored.begin(), stored.end()), &dataMgr);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.kind, s.kind);
    IOMemManager().DisposeAll();
  }
}

}  // namespace
