// The sheet data of a document to a version-7 common file and back: 100,000 cells of 1,000
// formats, the cells converted once while read and the formats shared through the table. The
// figure to watch is the whole round trip, which must stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QString>

#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "text/formats/text_encoding_converter.h"
#include "toolbox/pwml.h"
#include "translate/document/text_converter.h"
#include "translate/records/sheet_records.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

namespace {

// The constructor runs before main and starts the Toolbox first, then installs the text converter
// and binds its functions, so both are ready before any stream is made.
struct Started {
  Started() {
    if (pwml_Initialize(1) != 0) std::abort();
    InstallTranslationTextConverter();
    converter = new PWTextConverter(kUTF8SourceText);
    if (!converter->BindConversionFunctors()) std::abort();
  }
  PWTextConverter* converter = nullptr;
};
const Started gStarted;

// The read and write forms differ only in the last argument, 0 or 1; memory and file differ in the
// second.
const PWIO::TranslationParams kMemoryRead(1, 2, 4, 0);
const PWIO::TranslationParams kMemoryWrite(1, 2, 4, 1);
const PWIO::TranslationParams kFileRead(1, 1, 4, 0);
const PWIO::TranslationParams kFileWrite(1, 1, 4, 1);
const PWIO::VPRInfo kMemory(7, 1, 1);
const PWIO::VPRInfo kFile(7, -1, 0);

// Writes one cell record. The archive stores no field names, so the order of the items and the
// width given by each cast are the format: changing either shifts everything after it. The value
// goes in twice, as text near the start and as a double at the end.
void PutCell(CArchive& ar, int32_t col, int32_t row, int32_t format, double value) {
  ar << WORD(1) << DWORD(0x18019) << QString::number(value) << QString() << QString()
     << int16_t(2) << int32_t(0) << int32_t(format) << int16_t(-1) << int32_t(0) << int32_t(0);
  for (DWORD c : {0u, 0xFFFFFFu, 0u, 0xFFFFFFu}) ar << c;
  ar << int16_t(0) << WORD(0xF000);
  for (int i = 0; i < 4; ++i) ar << DWORD(0xDCDCDC);
  ar << int16_t(10) << int16_t(0) << int32_t(0) << int32_t(0);
  for (int32_t v : {-12, 0, 0, 0, 400}) ar << v;
  for (int i = 0; i < 8; ++i) ar << BYTE(0);
  ar << QStringLiteral("Arial") << int32_t(0x411) << DWORD(0) << col << row << value;
}

// Builds the in-memory form of a sheet 200 columns wide; 100,000 cells make 500 rows. Cell i =
// 1234, for example, lands in column 35, row 6, with format 234 and value 617.
std::vector<uint8_t> SheetData(int32_t cells, int32_t formats) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << int32_t(1) << int32_t(1) << QStringLiteral("Data 1") << int32_t(255) << int32_t(32000)
       << int32_t(1) << int32_t(1);
    for (int32_t v : {1, 1, 38545, 1, 18, 0, 1, 40, 0}) ar << v;
    ar << int32_t(0) << int32_t(18) << int32_t(0) << int32_t(0);
    ar << int32_t(1) << int32_t(77) << int32_t(cells / 200) << int32_t(200);
    // The count has MFC's variable width: below 65,535 it takes two bytes, while 100,000 is
    // written as the marker 0xFFFF followed by four bytes.
    ar.WriteCount(DWORD(cells));
    // All the positions come first, then all the cells; both loops must walk the cells in the same
    // order.
    for (int32_t i = 0; i < cells; ++i) ar << int32_t(1 + i % 200) << int32_t(i / 200);
    for (int32_t i = 0; i < cells; ++i) PutCell(ar, 1 + i % 200, i / 200, i % formats, i * 0.5);
    ar << int32_t(0);
    // The archive buffers what it is given, so it is closed before the file's bytes are copied
    // out.
    ar.Close();
  }
  return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
}

void BM_SheetDataThroughCommonFile(benchmark::State& state) {
  const std::vector<uint8_t> memory = SheetData(int32_t(state.range(0)), 1000);
  PWIO::TranslationContext context;
  for (auto _ : state) {
    // A new file for each pass, so that every write starts from an empty one.
    CMemFile file;
    {
      Handle h = PWIO::IONewHandle(int32_t(memory.size()));
      std::memcpy(*h, memory.data(), memory.size());
      // The streams of the first half end with this block, before the file is rewound and read
      // through a stream of its own.
      PWIO::PWHandleStream source(h, kMemoryRead, kMemory);
      PWIO::PWWinFileStream destination(&file, kFileWrite, kFile);
      PWIO::SheetDataClass<PWIO::PMemSheetAdapter, PWIO::PFileSheetAdapter> data(destination);
      data.translate(source, destination, &context);
    }
    file.SeekToBegin();
    PWIO::PWWinFileStream source(&file, kFileRead, kFile);
    Handle back = PWIO::TranslateSheetDataToMemory(source, 1, &context);
    // The round trip is checked by length alone, which costs next to nothing inside the timed
    // loop; the contents are not compared.
    if (PWIO::IOGetHandleSize(back) != int32_t(memory.size())) state.SkipWithError("size");
    PWIO::IODisposeHandle(back);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SheetDataThroughCommonFile)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
