// Library items through the chunked stream: each item's record converted to the version-7 file
// layout and written as an item, then read back and converted to memory. The figure to watch is
// 1,000 items written and read, which must take well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/win_stream.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"
#include "translate/document/library_conversion.h"
#include "translate/document/text_converter.h"

namespace {

// Times a round trip of library records through an archive in memory. The records are built once;
// each pass converts them to the file layout, writes them as items, then reads the same number
// back and converts them to memory form. A static object starts the toolbox and then installs the
// text converter before the benchmarks run, and any failed step aborts the program, so a time is
// reported only for complete passes.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
    InstallTranslationTextConverter();
  }
};
const ToolboxStarted gToolbox;

// The overrides do nothing and answer 0; the benchmark calls only Begin, WriteItem and ReadItem.
// Begin comes before the first item on both the writing and the reading side.
class ItemStream : public pwstream::PWWinStream {
 public:
  int32_t WriteFile(CArchive*, Handle) override { return 0; }
  int32_t ReadFile(CArchive*, Handle) override { return 0; }
  int32_t WriteBlock(pwstream::BlockEntry*) override { return 0; }
  int32_t ReadBlock(pwstream::BlockEntry*) override { return 0; }
  int32_t SwapBlock(pwstream::BlockEntry*, Handle) override { return 0; }
  int32_t SerializeDataSheets(bool) override { return 0; }
  int32_t SerializeOleItems(bool) override { return 0; }
  int32_t SerializeWindowPlacement(bool) override { return 0; }
  int32_t NewBlockTable() override { return 0; }
  void Begin(CArchive* archive) { BeginOperation(archive, nullptr); }
};

constexpr int16_t kItemKind = 2;

// A library record in memory: its head with a name and two template entries.
Handle LibraryRecord(int i) {
  // 528 bytes of head and two entries of 144 make 816; whatever is not set below stays zero.
  std::vector<uint8_t> b(528 + 2 * 144, 0);
  pwbytes::PutU16LE(b.data(), uint16_t(i));
  pwbytes::PutU16LE(b.data() + 2, 2);
  const char16_t name[] = u"グラフの見本";
  // The array holds six characters and a terminator, so k runs from 0 to 5 and the zero fill ends
  // the name.
  for (size_t k = 0; k + 1 < sizeof(name) / 2; ++k) pwbytes::PutU16LE(b.data() + 8 + 2 * k, name[k]);
  for (int e = 0; e < 2; ++e) {
    uint8_t* entry = b.data() + 528 + 144 * e;
    entry[0] = uint8_t(e);
    pwbytes::PutU16LE(entry + 8, u'T');
    // Differs between the entries: record 5 gets 15 and 16.
    pwbytes::PutU32LE(entry + 136, uint32_t(i * 3 + e));
  }
  Handle h = pwml_NewHandle(Size(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

void BM_LibraryItemsWrittenAndRead(benchmark::State& state) {
  const int items = int(state.range(0));
  std::vector<Handle> records;
  for (int i = 0; i < items; ++i) records.push_back(LibraryRecord(i));
  for (auto _ : state) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ItemStream s;
      s.Begin(&ar);
      for (Handle r : records) {
        // The conversion returns a handle of its own, disposed after the write, while r is kept
        // for the next pass.
        Handle stored = PWIO::LibraryRecordToFileVersion(r, PWIO::kLibraryCodeV7);
        if (!stored || !s.WriteItem(kItemKind, stored)) std::abort();
        pwml_DisposeHandle(stored);
      }
      // Closing flushes what the archive still buffers, so the copy of the file's bytes below is
      // complete.
      ar.Close();
    }
    std::vector<uint8_t> bytes(file.Data(), file.Data() + file.GetLength());
    CMemFile in(bytes.data(), UINT(bytes.size()));
    CArchive ar(&in, CArchive::load);
    ItemStream s;
    s.Begin(&ar);
    for (int i = 0; i < items; ++i) {
      Handle stored = nullptr;
      if (!s.ReadItem(kItemKind, &stored, false)) std::abort();
      // The source handle stays the caller's, so both are disposed.
      Handle record = PWIO::LibraryRecordFromFileVersion(stored, PWIO::kLibraryCodeV7, false);
      if (!record) std::abort();
      benchmark::DoNotOptimize(record);
      pwml_DisposeHandle(record);
      pwml_DisposeHandle(stored);
    }
  }
  for (Handle r : records) pwml_DisposeHandle(r);
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_LibraryItemsWrittenAndRead)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
