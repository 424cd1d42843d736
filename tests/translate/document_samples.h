#pragma once
// A document's memory image for the translation tests, built part by part from the records'
// own memory layouts, its sheet data as the data-sheet archive lays it out, and a dump of an
// image that follows its handles instead of printing their addresses.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/colour_records.h"
#include "translate/records/document_blocks.h"
#include "translate/records/document_record.h"
#include "translate/records/element_data_records.h"
#include "translate/records/print_records.h"
#include "translate/records/record_list.h"
#include "translate/records/sheet_records.h"
#include "translate/records/styled_text_records.h"
#include "translate/records/window_block.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

namespace pwtest::document {

using Bytes = std::vector<uint8_t>;

// Every block a sample is made of, so that a dump knows a handle when it meets one.
inline std::set<Handle>& Tracked() {
  static std::set<Handle> handles;
  return handles;
}
inline Handle Track(Handle h) {
  if (h) Tracked().insert(h);
  return h;
}

inline PWIO::TranslationContext& SampleContext() {
  static PWIO::TranslationContext context;
  return context;
}

// Patterned bytes of a fixed record, as the class itself writes them back in memory.
// Patterned bytes of size bytes, what the class reads of them written back in memory.
template <class C>
Bytes MemoryBytes(uint8_t seed, int32_t n) {
  Bytes raw(static_cast<size_t>(n));
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(seed + i * 7);
  return Translate(raw, kMemoryImage, kMemoryImage, [](PWIO::PWStream& s, PWIO::PWStream& d) {
           C().Translate(s, d, &SampleContext());
         }).bytes;
}

template <class C>
Bytes MemoryRecord(uint8_t seed) {
  return MemoryBytes<C>(seed, C::MeasureRecordSize(kMemoryImage.Params(0), kMemoryImage.info));
}

// One sheet of the data-sheet archive with cells cells in 200 columns.
inline void PutSheet(CArchive& ar, const QString& tab, int32_t index, int32_t cells) {
  ar << int32_t(1) << tab << int32_t(255) << int32_t(32000) << int32_t(1) << int32_t(1);
  for (int32_t v : {1, 1, 38545, 1, 18, 0, 1, 40, 0}) ar << v;
  ar << int32_t(0) << int32_t(18) << int32_t(1) << int32_t(3) << int32_t(40);
  ar << index;
  ar << int32_t(1) << int32_t(77) << int32_t(cells / 200 + 1) << int32_t(200);
  ar.WriteCount(DWORD(cells));
  for (int32_t i = 0; i < cells; ++i) ar << int32_t(1 + i % 200) << int32_t(i / 200);
  for (int32_t i = 0; i < cells; ++i) {
    const int32_t col = 1 + i % 200, row = i / 200;
    const double value = i * 0.5;
    ar << WORD(1) << DWORD(0x18019) << QString::number(value) << QString() << QString()
       << int16_t(2) << int32_t(0) << int32_t(i % 7) << int16_t(-1) << int32_t(0) << int32_t(0);
    for (DWORD c : {0u, 0xFFFFFFu, 0u, 0xFFFFFFu}) ar << c;
    ar << int16_t(0) << WORD(0xF000);
    for (int k = 0; k < 4; ++k) ar << DWORD(0xDCDCDC);
    ar << int16_t(10) << int16_t(0) << int32_t(0) << int32_t(0);
    for (int32_t v : {-12, 0, 0, 0, 400}) ar << v;
    for (int k = 0; k < 8; ++k) ar << BYTE(0);
    ar << QStringLiteral("Arial") << int32_t(0x411) << DWORD(0) << col << row << value;
  }
}

// The sheet data of sheets sheets, cells cells each.
inline Bytes SheetData(int32_t sheets, int32_t cells) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << sheets;
    for (int32_t s = 0; s < sheets; ++s)
      PutSheet(ar, QStringLiteral("Data %1").arg(s + 1), s, cells);
    ar << int32_t(0);
    ar.Close();
  }
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

// A page entry as the translation leaves it: zeros where it keeps nothing.
inline Bytes PageEntryBytes(int16_t id, const char* title, Handle objects, Handle otherDrawing) {
  Bytes e(kPageEntrySize, 0);
  e[0] = 0x20;
  e[8] = 1;
  e[14] = 9;
  pwbytes::PutU32LE(&e[16], pwbytes::ToSlot(objects));
  pwbytes::PutU32LE(&e[20], pwbytes::ToSlot(otherDrawing));
  e[24] = uint8_t(std::strlen(title));
  std::memcpy(&e[25], title, std::strlen(title));
  e[158] = uint8_t(id);
  e[168] = 0x68;
  e[174] = 0xFB;
  e[175] = 0xFB;
  e[176] = 0x76;
  return e;
}

inline Handle StoredWindow() {
  Handle h = Track(PWIO::IONewHandle(int32_t(sizeof(WindowRecord))));
  std::memset(*h, 0, sizeof(WindowRecord));
  WindowRecord* w = WindowRecordOf(h);
  w->flags = 0x44;
  w->zoomNumerator = 1;
  w->zoomDenominator = 1;
  w->gridStepH = 7;
  w->gridStepV = 8;
  w->gridStepHF = 1.5;
  w->gridStepVF = 2.5;
  return h;
}

inline Handle OtherDrawing(uint8_t seed) {
  PWIO::OtherDrawDataRecord r{};
  VectorStream s(kMemoryImage.Params(1), kMemoryImage.info);
  PWIO::OtherDrawDataClass::Write(s, r);
  Bytes b = s.Content();
  b[0] = seed;
  return Track(drawing::NewBlock(b));
}

inline Handle ObjectList(int32_t objects, int32_t seed) {
  std::vector<ObjectRecord> objs;
  std::vector<int16_t> order;
  for (int32_t i = 0; i < objects; ++i) {
    objs.push_back(drawing::Record(kKindLine, 0, seed + i));
    // A line keeps no origin of its own, and its extra rectangle is its geometry turned.
    ObjectRecord& r = objs.back();
    r.origin = {0, 0};
    r.extra[0] = 0;
    r.extra[1] = uint32_t(r.geometry.left);
    r.extra[2] = uint32_t(r.geometry.top);
    r.extra[3] = uint32_t(r.geometry.right);
    r.extra[4] = uint32_t(r.geometry.bottom);
    order.push_back(int16_t(i));
  }
  drawing::Chain(objs, order);
  return Track(drawing::NewList(objs, order, -1));
}

inline Handle SettingsStore(uint8_t seed) {
  CurrentChartState& cc = CurrentChart();
  cc.store = NewKeyedStore(kKeyedStoreSparse);
  cc.bulkWrite = true;
  Bytes raw(7);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(seed + i);
  SetChartRecord(16, 0, 0, raw.data(), int32_t(raw.size()));
  Handle store = cc.store;
  ResetCurrentChart();
  // As a translation writes it: the gaps before aligned fields hold the stream's fillers.
  const Bytes bytes = drawing::BlockBytes(store);
  pwml_DisposeHandle(store);
  Handle written = nullptr;
  TranslateStored(bytes, kMemoryImage, kMemoryImage,
                  [](PWIO::PWStream& s, PWIO::PWStream& d) {
                    PWIO::TranslateList<PWIO::ChartFormatAdapter>(s, d, &SampleContext());
                  },
                  &written);
  return Track(written);
}

inline Handle ChartList(int32_t charts) {
  Handle list = NewKeyedStore(kKeyedStoreSparse);
  std::vector<Handle> stores;
  for (int32_t i = 0; i < charts; ++i) {
    ChartEntry entry{};
    stores.push_back(SettingsStore(uint8_t(0x30 + i)));
    Tracked().erase(stores.back());
    entry.store = pwbytes::ToSlot(stores.back());
    entry.frame = {1000 * (i + 1), 2000, 3000 * (i + 1), 4000};
    KeyedStorePut(list, 0, int16_t(i + 1), &entry, int32_t(sizeof entry));
  }
  // Written once by the translation, so that the gaps hold its fillers; the blocks it makes
  // are the sample's.
  const Bytes bytes = drawing::BlockBytes(list);
  pwml_DisposeHandle(list);
  const std::set<Handle> before = PWIO::IOMemManager().LiveHandles();
  Handle written = nullptr;
  TranslateStored(bytes, kMemoryImage, kMemoryImage,
                  [](PWIO::PWStream& s, PWIO::PWStream& d) {
                    PWIO::TranslateChartList(s, d, &SampleContext());
                  },
                  &written);
  for (Handle h : PWIO::IOMemManager().LiveHandles())
    if (before.count(h) == 0) Track(h);
  for (Handle h : stores) pwml_DisposeHandle(h);
  return Track(written);
}

inline Handle GatherList() {
  Handle list = NewKeyedStore(kKeyedStoreSparse);
  Bytes raw(PWIO::GatherAdapter::kRawEntrySize);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(0x90 + i);
  KeyedStorePut(list, 0, 2, raw.data(), int32_t(raw.size()));
  const Bytes bytes = drawing::BlockBytes(list);
  pwml_DisposeHandle(list);
  Handle written = nullptr;
  TranslateStored(bytes, kMemoryImage, kMemoryImage,
                  [](PWIO::PWStream& s, PWIO::PWStream& d) {
                    PWIO::TranslateGatherList(s, d, &SampleContext());
                  },
                  &written);
  return Track(written);
}

// One link entry: a head of 8 bytes whose byte 4 gives its length, the record, two bytes.
inline Bytes LinkEntry(uint8_t seed) {
  VectorStream d(kMemoryImage.Params(1), kMemoryImage.info);
  Bytes head(8, seed);
  head[4] = 8;
  head[5] = 0;
  d.WriteBytes(head.data(), int32_t(head.size()));
  PWIO::LinkRecord r;
  r.value1 = 0x0102;
  r.bounds = {1, 2, 3, 4};
  r.value2 = 0x01020304;
  r.text1[0] = 'A';
  r.value4 = -2;
  PWIO::LinkRecord::Write(d, r);
  d.WriteUChar(0xE0);
  d.WriteUChar(0xE1);
  return d.Content();
}

inline Handle LinkList() {
  Handle list = NewKeyedStore(kKeyedStoreSparse);
  const Bytes entry = LinkEntry(0x21);
  KeyedStorePut(list, 0, 1, entry.data(), int32_t(entry.size()));
  const Bytes bytes = drawing::BlockBytes(list);
  pwml_DisposeHandle(list);
  Handle written = nullptr;
  TranslateStored(bytes, kMemoryImage, kMemoryImage,
                  [](PWIO::PWStream& s, PWIO::PWStream& d) {
                    PWIO::TranslateLinkList(s, d, &SampleContext());
                  },
                  &written);
  return Track(written);
}

struct SampleShape {
  int16_t pages = 2;
  int32_t objectsPerPage = 3;
  int32_t charts = 1;
  bool parts = true;  // print header, font list, colours, tables, Pantone, gather list
};

// The image: the record, one sheet entry per sheet (two), and every part it names.
inline Handle SampleDocument(const SampleShape& shape = {}) {
  PWIO::DocumentTranslation doc;
  PWIO::DocumentRecordImage& r = doc.record;
  std::strcpy(r.title.utf8, "Quarterly sales");
  std::strcpy(r.longText.utf8, "Notes on the figures");
  r.value2 = 0x11;
  r.frame = {1, 2, 300, 400};
  r.pageCount = shape.pages;
  r.bytes32[31] = 0x32;
  for (int i = 0; i < 6; ++i) r.words[i] = int16_t(i + 1);
  r.words[6] = r.words[7] = -1;
  r.settings.long7 = 0x00010002;
  r.long13 = 9;
  r.bytes72[71] = 0x72;
  r.sheetCount = 2;
  r.entryCount = 2;
  r.nextSheetId = 3;
  r.currentSheetId = 1;
  r.currentSheetIndex = 0;
  r.extra1.words[0] = 5;
  r.extra1.word10 = 9;
  r.extra2.words[0] = 6;

  // What the record names, by part.
  std::vector<std::pair<PWIO::DocPart, Handle>> parts;
  parts.push_back({PWIO::kPartWindowData, StoredWindow()});
  Bytes pages;
  for (int16_t p = 0; p < shape.pages; ++p) {
    const std::string title = "Page " + std::to_string(p + 1);
    const Bytes e = PageEntryBytes(int16_t(p + 1), title.c_str(),
                                   ObjectList(shape.objectsPerPage, 10 * p),
                                   OtherDrawing(uint8_t(0x40 + p)));
    pages.insert(pages.end(), e.begin(), e.end());
  }
  parts.push_back({PWIO::kPartPageList, drawing::NewBlock(pages)});
  if (shape.charts > 0) parts.push_back({PWIO::kPartChartList, ChartList(shape.charts)});
  if (shape.parts) {
    parts.push_back({PWIO::kPartGatherList, GatherList()});
    parts.push_back({PWIO::kPartLinkList, LinkList()});
    PWIO::PrintHeaderRecord header;
    header.value1 = 0x0103;
    std::strcpy(header.text.utf8, "Header text");
    VectorStream printHeader(kMemoryImage.Params(1), kMemoryImage.info);
    PWIO::PrintHeaderClass::Write(printHeader, header);
    parts.push_back({PWIO::kPartPrintHeader, drawing::NewBlock(printHeader.Content())});
    Bytes fonts = MemoryRecord<PWIO::FileFontListClass>(5);
    const Bytes font2 = MemoryRecord<PWIO::FileFontListClass>(6);
    fonts.insert(fonts.end(), font2.begin(), font2.end());
    parts.push_back({PWIO::kPartFontList, drawing::NewBlock(fonts)});
    Bytes colours = {2, 0};
    for (uint8_t seed : {uint8_t(7), uint8_t(8)}) {
      const Bytes c = MemoryRecord<PWIO::AColorClass>(seed);
      colours.insert(colours.end(), c.begin(), c.end());
    }
    parts.push_back({PWIO::kPartColourList,
                     drawing::NewBlock(Translate(colours, kMemoryImage, kMemoryImage,
                                                 [](PWIO::PWStream& s, PWIO::PWStream& d) {
                                                   PWIO::AColorListClass().Translate(
                                                       s, d, &SampleContext());
                                                 })
                                           .bytes)});
    Bytes tables(PWIO::kColourTableBytes);
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = uint8_t(i * 3);
    parts.push_back({PWIO::kPartColourTables, drawing::NewBlock(tables)});
    parts.push_back(
        {PWIO::kPartPantone, drawing::NewBlock(MemoryBytes<PWIO::PantoneDataClass>(9, 4096))});
  }
  for (const auto& [part, h] : parts) {
    Track(h);
    doc.Part(part).handle = 1;
  }

  PWIO::PWHandleStream s(kMemoryImage.Params(1), kMemoryImage.info);
  PWIO::WriteDocumentRecord(doc, s);
  for (int16_t i = 0; i < 2; ++i) {
    PWIO::SheetEntryData e;
    std::snprintf(e.name.utf8, sizeof e.name.utf8, "Data %d", i + 1);
    e.sheetId = int16_t(i + 1);
    for (int32_t c = 0; c < PWIO::kSheetColumnPositions; ++c) e.columnPositions[c] = c * 512;
    e.size5 = 18 * 256;
    e.value8 = int16_t(40 + i);
    PWIO::SheetEntryRecord::Write(s, e);
  }
  Handle image = s.DetachHandle();
  for (const auto& [part, h] : parts)
    for (const PWIO::WrittenPart& w : doc.written)
      if (w.part == part) pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*image) + w.position,
                                            pwbytes::ToSlot(h));
  return Track(image);
}

// The image's window record (the record's u32 value at 1944).
inline Handle WindowOf(Handle image) {
  return pwbytes::FromSlot<char*>(pwbytes::GetU32LE(reinterpret_cast<uint8_t*>(*image) + 1944));
}

// Disposes of every block the samples made.
inline void DisposeSamples() {
  for (Handle h : Tracked()) pwml_DisposeHandle(h);
  Tracked().clear();
}

// The bytes of a block with every handle in it replaced by the dump of its own block.
// known: the handles to follow (any other value is bytes).
inline std::string Dump(Handle h, const std::set<Handle>& known, int depth = 0) {
  if (!h) return "none";
  const int32_t n = pwml_GetHandleSize(h);
  const Bytes b(*h, *h + n);
  std::string out = "{" + std::to_string(n) + ":";
  char hex[4];
  for (int32_t i = 0; i < n; ++i) {
    if (i % 2 == 0 && i + 4 <= n && depth < 12) {
      Handle c = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(&b[size_t(i)]));
      if (c != h && known.count(c) > 0) {
        out += "\n@" + std::to_string(i) + "<" + Dump(c, known, depth + 1) + ">\n";
        i += 3;
        continue;
      }
    }
    std::snprintf(hex, sizeof hex, "%02X", b[size_t(i)]);
    out += hex;
  }
  return out + "}";
}

// ---- a Mac version-5 file

using BlockContent = std::function<void(PWIO::PWStream&)>;

inline void PutBlock(PWIO::PWStream& s, int16_t type, const BlockContent& content) {
  PWIO::BlockState state;
  Handle field = nullptr;
  PWIO::PWStream* sub = s.OpenHandleWrite(&field, state, type, nullptr);
  if (content) content(*sub);
  s.CloseHandle(sub, state, type, nullptr);
}

inline BlockContent Zeros(int32_t n) {
  return [n](PWIO::PWStream& s) {
    const Bytes b(size_t(n), 0);
    s.WriteBytes(b.data(), n);
  };
}

// A Mac cell table of one empty cell: the offset word, the head (last column and row, a kind),
// the data offset, used and free sizes, the index, two bytes of data.
inline void EmptyMacCellTable(PWIO::PWStream& d) {
  d.BeginStruct(1);
  d.WriteLong(4);
  d.BeginStruct(4);
  d.WriteShort(0);
  d.WriteShort(0);
  d.WriteShort(1);
  const int32_t sizes = d.AlignedPosition(4);
  for (int i = 0; i < 3; ++i) d.WriteLong(0);
  d.EndStruct();
  d.WriteLong(0);
  const int32_t dataOffset = d.GetPosition() - 4;
  const uint8_t zeros[4] = {};
  d.WriteBytes(zeros, 4);
  const int32_t end = d.GetPosition();
  d.Seek(sizes, PWIO::kSeekAbsolute);
  d.WriteLong(dataOffset);
  d.WriteLong(4);
  d.WriteLong(0);
  d.Seek(end, PWIO::kSeekAbsolute);
  d.EndStruct();
}

// A Mac version-5 document: its header, a file block header, the record, a data sheet and an
// outline sheet with their blocks, then its parts with no pages and no flags set.
inline Bytes MacFile() {
  CMemFile file;
  {
    PWIO::PWWinFileStream s(&file, kMacFile.Params(1), kMacFile.info);
    Bytes header(100, 0);
    header[0] = 0x54, header[1] = 0x43, header[2] = 0x48, header[3] = 0x54, header[5] = 0x24;
    s.WriteBytes(header.data(), int32_t(header.size()));
    PutBlock(s, 1, nullptr);
    PWIO::DocumentTranslation doc;
    std::strcpy(doc.record.title.utf8, "Mac document");
    doc.record.sheetCount = 2;
    doc.record.entryCount = 2;
    doc.record.nextSheetId = 3;
    doc.record.currentSheetId = 1;
    PWIO::WriteDocumentRecord(doc, s);
    PWIO::SheetEntryData data;
    std::strcpy(data.name.utf8, "Data");
    data.sheetId = 1;
    PWIO::SheetEntryData outline = data;
    std::strcpy(outline.name.utf8, "Outline");
    outline.sheetId = 2;
    outline.kindFlags = 0x02;
    PWIO::SheetEntryRecord::Write(s, data);
    PWIO::SheetEntryRecord::Write(s, outline);
    PutBlock(s, PWIO::kCodeSheetBlock, &EmptyMacCellTable);
    PutBlock(s, PWIO::kCodeSheetBlock, Zeros(4));
    PutBlock(s, PWIO::kCodeOutlineData, Zeros(4));
    const BlockContent window = [](PWIO::PWStream& w) {
      PWIO::WindowBlockClass::Write(w, PWIO::WindowBlockRecord{});
    };
    PutBlock(s, PWIO::kCodeFormulaTokens, Zeros(6));
    PutBlock(s, PWIO::kCodeWindowRecord, window);
    PutBlock(s, PWIO::kCodePageRecords, nullptr);
    PutBlock(s, PWIO::kCodeWindowRecord, window);
    PutBlock(s, PWIO::kCodeEmpty8, Zeros(8));
    PutBlock(s, PWIO::kCodeWindowRecord, Zeros(8));
    PutBlock(s, PWIO::kCodeWindowRecord, window);
    PutBlock(s, PWIO::kCodeFontList, nullptr);
    PutBlock(s, 0, nullptr);
  }
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

}  // namespace pwtest::document
