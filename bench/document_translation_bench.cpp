// A whole document saved as a common file and loaded back through the translation entry: at
// full size 20 pages of 500 drawing objects each and a sheet of 100,000 cells. Each of the save
// and the load must stay well under two seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QString>

#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "toolbox/pwml.h"
#include "translate/document/document_bytes.h"
#include "translate/document/translate_document.h"
#include "translate/records/document_record.h"
#include "translate/records/element_data_records.h"
#include "translate/records/sheet_records.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

namespace {

// Builds a document image and a data-sheet archive in memory, then times turning them into file
// bytes and reading those bytes back. A Sample holds both inputs: the image is a handle whose
// slots refer to a window record and a page list, and each page entry refers in turn to its own
// object list and drawing data. The sheet travels apart from the image, through a callback that
// the save and the load call with a handle. The blocks are Toolbox handles, so the Toolbox has to
// be started before a Sample is made.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
// Constructed during static initialization, so the Toolbox is running before main starts any
// benchmark.
const ToolboxStarted gToolbox;

using Bytes = std::vector<uint8_t>;

// The copy is skipped for an empty vector, whose data() may be null; the result is then a handle
// of size zero.
Handle Block(const Bytes& bytes) {
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// One sheet of the data-sheet archive: cells in 200 columns of 1,000 formats.
Bytes SheetData(int32_t cells) {
  CMemFile file;
  {
    // The archive lives in its own scope and is closed at the end of it, so that everything
    // buffered has reached the file before its bytes are copied out.
    CArchive ar(&file, CArchive::store);
    ar << int32_t(1) << int32_t(1) << QStringLiteral("Data 1") << int32_t(255) << int32_t(32000)
       << int32_t(1) << int32_t(1);
    for (int32_t v : {1, 1, 38545, 1, 18, 0, 1, 40, 0}) ar << v;
    ar << int32_t(0) << int32_t(18) << int32_t(0) << int32_t(0);
    // Rows, then columns: 10,000 cells give 50 rows of 200. The cell count has to be a multiple of
    // 200, or the last, partial row would be missing from this size.
    ar << int32_t(1) << int32_t(77) << int32_t(cells / 200) << int32_t(200);
    ar.WriteCount(DWORD(cells));
    // The positions of all cells come first, columns counted from 1 and rows from 0, and the cell
    // bodies follow in the same order. Cell 201 is at column 2, row 1.
    for (int32_t i = 0; i < cells; ++i) ar << int32_t(1 + i % 200) << int32_t(i / 200);
    for (int32_t i = 0; i < cells; ++i) {
      const double value = i * 0.5;
      // The text is the same number as the double that ends the cell. QString::number gives six
      // significant digits by default, just enough for the largest value, 99,999 * 0.5 = 49999.5.
      ar << WORD(1) << DWORD(0x18019) << QString::number(value) << QString() << QString()
         << int16_t(2) << int32_t(0) << int32_t(i % 1000) << int16_t(-1) << int32_t(0)
         << int32_t(0);
      for (DWORD c : {0u, 0xFFFFFFu, 0u, 0xFFFFFFu}) ar << c;
      ar << int16_t(0) << WORD(0xF000);
      for (int k = 0; k < 4; ++k) ar << DWORD(0xDCDCDC);
      ar << int16_t(10) << int16_t(0) << int32_t(0) << int32_t(0);
      for (int32_t v : {-12, 0, 0, 0, 400}) ar << v;
      for (int k = 0; k < 8; ++k) ar << BYTE(0);
      // Each body repeats the position written for it in the list above, so the two formulas must
      // be changed together.
      ar << QStringLiteral("Arial") << int32_t(0x411) << DWORD(0) << int32_t(1 + i % 200)
         << int32_t(i / 200) << value;
    }
    ar << int32_t(0);
    ar.Close();
  }
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

// Lays out a header followed directly by the records, which are chained by 16-bit indexes instead
// of pointers. With 500 objects the head is 0, the tail 499, and record 0 has prev -1 and next 1.
Handle ObjectList(int32_t objects) {
  ObjectListHeader h{};
  h.listFlags = 1;
  h.head = objects ? 0 : -1;
  // An empty list gets -1 here as well, matching its head.
  h.tail = int16_t(objects - 1);
  h.freeHead = -1;
  h.capacity = int16_t(objects);
  h.count = int16_t(objects);
  Bytes bytes(sizeof h + size_t(objects) * sizeof(ObjectRecord));
  std::memcpy(bytes.data(), &h, sizeof h);
  for (int32_t i = 0; i < objects; ++i) {
    ObjectRecord r{};
    r.kind = kKindLine;
    r.bounds = {i, i + 1, i + 50, i + 60};
    r.geometry = {i + 2, i + 3, i + 40, i + 45};
    r.prev = int16_t(i - 1);
    r.next = i + 1 < objects ? int16_t(i + 1) : int16_t(-1);
    std::memcpy(bytes.data() + sizeof h + size_t(i) * sizeof r, &r, sizeof r);
  }
  return Block(bytes);
}

// The record, one sheet entry, the window record and the pages.
Handle Document(int16_t pages, int32_t objectsPerPage) {
  PWIO::DocumentTranslation doc;
  std::strcpy(doc.record.title.utf8, "Benchmark");
  doc.record.pageCount = pages;
  doc.record.sheetCount = 1;
  doc.record.entryCount = 1;
  doc.record.nextSheetId = 2;
  doc.record.currentSheetId = 1;
  // These 1s are not handles. The real window and page-list blocks are made further down, and
  // their slots are patched into the image at the positions noted in doc.written.
  doc.Part(PWIO::kPartWindowData).handle = 1;
  doc.Part(PWIO::kPartPageList).handle = 1;
  const PWIO::TranslationParams memory(1, 2, 4, 1);
  const PWIO::VPRInfo info(7, 1, 1);
  PWIO::PWHandleStream s(memory, info);
  PWIO::WriteDocumentRecord(doc, s);
  PWIO::SheetEntryData sheet;
  std::strcpy(sheet.name.utf8, "Data 1");
  sheet.sheetId = 1;
  // The entry follows the record in the same stream. Its id matches currentSheetId, and there is
  // one entry because sheetCount and entryCount are 1.
  PWIO::SheetEntryRecord::Write(s, sheet);
  Handle image = s.DetachHandle();

  Handle window = Block(Bytes(sizeof(WindowRecord), 0));
  Bytes entries;
  for (int16_t p = 0; p < pages; ++p) {
    Bytes e(kPageEntrySize, 0);
    // A page entry is raw bytes that hold handles as 32-bit slots: the object list at offset 16
    // and the other drawing data at offset 20.
    pwbytes::PutU32LE(&e[16], pwbytes::ToSlot(ObjectList(objectsPerPage)));
    PWIO::OtherDrawDataRecord other{};
    PWIO::PWHandleStream o(memory, info);
    PWIO::OtherDrawDataClass::Write(o, other);
    pwbytes::PutU32LE(&e[20], pwbytes::ToSlot(o.DetachHandle()));
    e[158] = uint8_t(p + 1);
    entries.insert(entries.end(), e.begin(), e.end());
  }
  Handle list = Block(entries);
  // Has to run after the window and list blocks exist, since their slots are what it writes over
  // the 1s.
  for (const PWIO::WrittenPart& w : doc.written) {
    if (w.part == PWIO::kPartWindowData)
      pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*image) + w.position, pwbytes::ToSlot(window));
    if (w.part == PWIO::kPartPageList)
      pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*image) + w.position, pwbytes::ToSlot(list));
  }
  return image;
}

struct Sample {
  // Pages and objects per page both grow with the scale, so the objects grow with its square:
  // scale 1 has 2 * 50 = 100, scale 10 has 20 * 500 = 10,000. The cells grow only in proportion.
  explicit Sample(int32_t scale)
      : image(Document(int16_t(2 * scale), 50 * scale)), sheet(SheetData(10000 * scale)) {}
  // The callback keeps a pointer to the sheet bytes, so it must not outlive this Sample. It fills
  // the handle only when storing, and resizes it before taking *h, because resizing may move the
  // block.
  PWIO::DocumentCallback SheetCallback() const {
    const Bytes* bytes = &sheet;
    return [bytes](Handle h, bool store) {
      if (!store) return;
      pwml_SetHandleSize(h, int32_t(bytes->size()));
      std::memcpy(*h, bytes->data(), bytes->size());
    };
  }
  Handle image;
  Bytes sheet;
};

// Scale 10: 20 pages, 10,000 objects, 100,000 cells.
void BM_SaveDocument(benchmark::State& state) {
  const Sample sample(int32_t(state.range(0)));
  for (auto _ : state) {
    // A new vector for each iteration keeps the cost of growing the output inside the measured
    // time.
    Bytes file;
    if (PWIO::SaveDocumentBytes(sample.image, false, sample.SheetCallback(), {}, file) != 0)
      state.SkipWithError("save");
    benchmark::DoNotOptimize(file.data());
  }
}
BENCHMARK(BM_SaveDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
  const Sample sample(int32_t(state.range(0)));
  Bytes file;
  if (PWIO::SaveDocumentBytes(sample.image, false, sample.SheetCallback(), {}, file) != 0)
    state.SkipWithError("save");
  int32_t sheetBytes = 0;
  // Notes only the size of the sheet handed over, which the loop compares with the size that was
  // saved.
  const PWIO::DocumentCallback keep = [&sheetBytes](Handle h, bool) {
    sheetBytes = pwml_GetHandleSize(h);
  };
  for (auto _ : state) {
    const PWIO::DocumentBytesResult r = PWIO::LoadDocumentBytes(file, keep);
    if (r.status != 0 || sheetBytes != int32_t(sample.sheet.size())) state.SkipWithError("load");
    // Runs inside the loop so that blocks from one load do not pile up over the iterations; its
    // time is part of the figure.
    PWIO::IOMemManager().DisposeAll();
  }
}
BENCHMARK(BM_LoadDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
