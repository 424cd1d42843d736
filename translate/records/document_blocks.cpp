/*
 * Moves the blocks that lie behind a document's main record, each opened under a type code,
 * translated or copied, and closed. TranslateMacDocument drives a Mac file: TranslateMacSheets
 * reads all sheet entries and then the sheets' blocks, and TranslateMacParts takes the remaining
 * parts in turn. The calls share the source position, so each must use up its block exactly or the
 * next one starts in the wrong place. Most parts keep their handles in the slots of
 * DocumentTranslation; sheet cells go out through its callback.
 */
#include "translate/records/document_blocks.h"

#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/colour_records.h"
#include "translate/records/form_records.h"
#include "translate/records/print_records.h"
#include "translate/records/record_list.h"
#include "translate/records/sheet_records.h"
#include "translate/records/styled_text_records.h"
#include "translate/records/window_block.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Wraps a record translator as the content step of a handle. The record is made inside the lambda,
// so each run starts from a fresh one.
template <class Record>
HandleContentStep RecordStep() {
  return [](PWStream& s, PWStream& d, TranslationContext* c) {
    Record record;
    record.Translate(s, d, c);
  };
}

// Both record types are stored under kCodePrint, so the code cannot tell them apart; the part
// alone decides which translator reads the block.
void TranslatePrint(DocumentTranslation& doc, DocPart part, PWStream& source,
                    PWStream& destination, TranslationContext* context) {
  if (part == kPartPrintHeader)
    TranslateHandle(doc.Part(part), source, destination, context, kCodePrint,
                    RecordStep<PrintHeaderClass>());
  else
    TranslateHandle(doc.Part(part), source, destination, context, kCodePrint,
                    RecordStep<TPrintClass>());
}

}  // namespace

// A P file passes the first test and not the second, so it yields parts 1, 2 and then the print
// header; an M file yields parts 1 to 5, and other files the header alone.
void TranslatePrintRecords(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                           TranslationContext* context) {
  const VPRInfo& info = source.GetVPRInfo();
  if (info.IsMFile() || info.IsPFile()) {
    TranslatePrint(doc, kPartPrint1, source, destination, context);
    TranslatePrint(doc, kPartPrint2, source, destination, context);
  }
  if (info.IsMFile()) {
    for (DocPart p : {kPartPrint3, kPartPrint4, kPartPrint5})
      TranslatePrint(doc, p, source, destination, context);
  } else {
    TranslatePrint(doc, kPartPrintHeader, source, destination, context);
  }
}

void TranslateFontListBlock(DocumentTranslation& doc, int32_t length, PWStream& source,
                            PWStream& destination, TranslationContext* context) {
  HandleSlot& slot = doc.Part(kPartFontList);
  // A memory image without a font list has nothing to open.
  if (!source.IsFileStream() && slot.handle == 0) return;
  HandleBlock block(slot, source, destination, context, kCodeFontList);
  block.OpenDestination();
  PWStream& in = *block.In();
  const int32_t bytes = block.Length(length);
  // Measured with the source's parameters, because the block length counts source bytes; the
  // destination's records may differ in size.
  const int32_t size = FileFontListClass::MeasureRecordSize(in.GetTranslationParams(),
                                                            in.GetVPRInfo());
  // size <= 0 is tested before the remainder, which keeps a zero divisor out of it. With 40-byte
  // records, 120 bytes give 3 records, while 130 leave 10 over and throw; 0 bytes pass and make an
  // empty list.
  if (bytes < 0 || size <= 0 || bytes % size != 0)
    ThrowLExceptionMessage(kStatusIORecordLength, "Font list length");
  for (int32_t i = 0; i < bytes / size; ++i) {
    FileFontListClass record;
    record.Translate(in, *block.Out(), context);
  }
  block.Close();
}

void TranslateColourTableBlock(DocumentTranslation& doc, int32_t length, PWStream& source,
                               PWStream& destination, TranslationContext* context) {
  HandleSlot& slot = doc.Part(kPartColourTables);
  if (!source.IsFileStream() && slot.handle == 0) return;
  HandleBlock block(slot, source, destination, context, kCodeColourTables);
  int32_t bytes = block.Length(length);
  if (source.GetVPRInfo().IsMFile()) {
    // For an M file the block itself gives the length and the argument is ignored. The code thrown
    // is not the end-of-file one that TranslateMacParts absorbs, so a block of the wrong type
    // still stops the load.
    if (!block.Info().typeMatches)
      ThrowLExceptionMessage(kStatusIOListEndPosition, "No colour tables");
    bytes = block.Info().size;
  }
  if (bytes != 0 && bytes != kColourTableBytes)
    ThrowLExceptionMessage(kStatusIOListEndPosition, "Colour tables length");
  // Opened only once the length has passed, so a wrong length leaves no destination block begun.
  block.OpenDestination();
  PWStream& in = *block.In();
  PWStream& out = *block.Out();
  if (bytes == kColourTableBytes) {
    // 32 entries of four words make 128 reads of 2 bytes, the 256 of kColourTableBytes. Going word
    // by word lets each stream apply its own byte order, and the read happens even without an
    // active destination so the source still advances.
    for (int32_t i = 0; i < kColourTableEntries * 4; ++i) {
      const uint16_t v = in.ReadUShort();
      if (out.IsActive()) out.WriteUShort(v);
    }
  }
  block.Close();
}

void TranslateEmptyBlock(HandleSlot& part, PWStream& source, PWStream& destination,
                         TranslationContext* context, int16_t code, int32_t length) {
  // Only file streams are opened here: a side in memory gets a null stream and is left alone. A
  // length of 0 still opens and closes the block.
  BlockInfo info;
  Handle field = nullptr;
  PWStream* in = source.IsFileStream()
                     ? source.OpenHandleRead(nullptr, part.source, info, code, context)
                     : nullptr;
  PWStream* out = destination.IsFileStream()
                      ? destination.OpenHandleWrite(&field, part.destination, code, context)
                      : nullptr;
  if (in && length > 0) in->Seek(length, kSeekRelative);
  if (out && length > 0) {
    // The length > 0 guard also covers this cast: a negative length would turn into a huge size_t.
    const std::vector<uint8_t> filler(size_t(length), 0);
    out->WriteBytes(filler.data(), length);
  }
  if (in) source.CloseHandle(in, part.source, code, context);
  if (out) destination.CloseHandle(out, part.destination, code, context);
}

void TranslateLinkLocations(HandleSlot& part, PWStream& source, PWStream& destination,
                            TranslationContext* context, int16_t code) {
  TranslateHandle(part, source, destination, context, code,
                  [](PWStream& s, PWStream& d, TranslationContext* c) {
                    TranslateList<SimpleAdapter<LinkLocationClass, StandardTranslateAPI>>(s, d,
                                                                                        c);
                  });
}

void TranslateRawHandle(HandleSlot& part, PWStream& source, PWStream& destination,
                        TranslationContext* context, int16_t code) {
  TranslateHandle(part, source, destination, context, code,
                  [](PWStream& s, PWStream& d, TranslationContext* c) {
                    // A content step gets no length, so the size comes from the context, which
                    // must still describe this handle when the step runs.
                    const int32_t size = int32_t(c->lastHandleSize);
                    // Never more than the source holds, so a damaged size costs no memory.
                    if (size < 0 || size > s.GetLength() - s.GetPosition())
                      ThrowLException(kStatusIORead);
                    std::vector<uint8_t> bytes(size_t(size), 0);
                    // Read even if the destination is inactive, which moves the source past the
                    // block.
                    if (size > 0) s.ReadBytes(bytes.data(), size);
                    if (size > 0 && d.IsActive()) d.WriteBytes(bytes.data(), size);
                  });
}

void TranslateMacParts(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                       TranslationContext* context) {
  // The steps from here on follow the file's stored order, so moving one would make it meet
  // another part's block.
  TranslateHandle(doc.Part(kPartColourList), source, destination, context, kCodeColourList,
                  RecordStep<AColorListClass>(), HandleErrors::kContain);
  TranslateHandle(doc.Part(kPartLinkList), source, destination, context, kCodeLinkList,
                  [](PWStream& s, PWStream& d, TranslationContext* c) {
                    PWIO::TranslateLinkList(s, d, c);
                  });
  TranslateHandle(doc.Part(kPartGatherList), source, destination, context, kCodeGatherList,
                  &TranslateGatherList);
  TranslateHandle(doc.Part(kPartChartList), source, destination, context, kCodeChartList,
                  &TranslateChartList);
  TranslatePrintRecords(doc, source, destination, context);
  {
    // The formula tokens are not carried.
    HandleSlot tokens;
    BlockInfo info;
    PWStream* in = source.OpenHandleRead(nullptr, tokens.source, info, kCodeFormulaTokens,
                                         context);
    // The whole stored size is passed over, which puts the stream at the end of the block for the
    // close and for the window block behind it. The slot is local, so nothing of it stays in the
    // document.
    if (info.size > 0) in->Seek(info.size, kSeekRelative);
    source.CloseHandle(in, tokens.source, kCodeFormulaTokens, context);
  }
  TranslateWindowBlock(doc, source, destination, context);
  TranslateFontListBlock(doc, 0, source, destination, context);
  TranslateRawHandle(doc.Part(kPartHandleData), source, destination, context, kCodeRawHandle);
  TranslateLinkLocations(doc.Part(kPartLinkLocations), source, destination, context,
                         kCodeLinkLocations);
  HandleSlot empty;
  TranslateEmptyBlock(empty, source, destination, context, 0, 0);
  if (source.GetPosition() >= source.GetLength() || !source.GetVPRInfo().IsMac()) return;
  try {
    TranslateColourTableBlock(doc, 0, source, destination, context);
    TranslateHandle(doc.Part(kPartPantone), source, destination, context, kCodePantone,
                    RecordStep<PantoneDataClass>(), HandleErrors::kContain);
  } catch (const LException& e) {
    // Other errors go on as the original exception. If the colour tables hit the end of the file,
    // the ink table is not tried.
    if (e.GetCode() != kStatusIOEndOfFile) throw;
  }
}

namespace {

// The blocks of one Mac sheet, by its kind: a cell list for a data sheet (kept), two blocks of
// an outline or a slide-sorter sheet (passed over: only data sheets are loaded).
void ReadMacSheetBlocks(PWStream& source, MacSheetInput& sheet, TranslationContext* context) {
  // Sorter flags are tested first, then outline, then data sheet, so the first match wins. A sheet
  // that matches none leaves the list empty and reads no block.
  std::vector<int16_t> types;
  if (sheet.entry.kindFlags & kSheetSorterKind)
    types = {kCodeSorterTransitions, kCodeSorterData};
  else if (sheet.entry.kindFlags & kSheetOutlineKinds)
    types = {kCodeSheetBlock, kCodeOutlineData};
  else if (sheet.entry.IsDataSheet())
    types = {kCodeSheetBlock};
  for (const int16_t type : types) {
    BlockState state;
    BlockInfo info;
    PWStream* in = source.OpenHandleRead(nullptr, state, info, type, context);
    const int32_t size = info.size > 0 ? info.size : 0;
    // Never more than the file still holds.
    if (int64_t(size) > int64_t(source.GetLength()) - source.GetPosition())
      ThrowLException(kStatusIOEndOfFile);
    if (sheet.entry.IsDataSheet()) {
      sheet.cellList.assign(size_t(size), 0);
      if (size > 0) in->ReadBytes(sheet.cellList.data(), size);
    } else if (size > 0) {
      in->Seek(size, kSeekRelative);
    }
    source.CloseHandle(in, state, type, context);
  }
}

}  // namespace

void TranslateMacSheets(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                        TranslationContext* context) {
  // 1. Every entry; only the data sheets' are written, and their number over both counts.
  const int32_t count = doc.record.entryCount;
  // A negative entry count gives no sheets rather than a huge vector size.
  std::vector<MacSheetInput> sheets(size_t(count > 0 ? count : 0));
  std::vector<SheetEntryData> entries;
  // The entries of all sheets come before the first sheet's blocks, hence the separate loops. The
  // copies in entries serve the writer, while each sheet keeps its own entry for the block pass.
  for (MacSheetInput& sheet : sheets) {
    SheetEntryRecord::Read(source, sheet.entry);
    entries.push_back(sheet.entry);
  }
  std::vector<int32_t> counts;
  for (const int32_t at : {doc.sheetCountPosition, doc.entryCountPosition})
    if (at >= 0) counts.push_back(at);
  WriteMacDataSheetEntries(destination, entries, counts);
  // 2. and 3. Each sheet's blocks, then the sheet data in memory for the sheet callback.
  for (MacSheetInput& sheet : sheets) ReadMacSheetBlocks(source, sheet, context);
  const TranslationParams memory(TranslationParams::kLittleEndian, TranslationParams::kLayoutMemory,
                                 TranslationParams::kPack8, TranslationParams::kDestination);
  const VPRInfo info(VPRInfo::kLatestVersion, VPRInfo::kPlatformPC, VPRInfo::kRevisionMemory);
  PWHandleStream data(memory, info);
  data.SetGrowSize(kMacSheetDataGrowSize);
  {
    // The inner scope ends sheetData, which works on data, before the handle is detached from data
    // below.
    SheetDataClass<MFileSheetAdapter, PMemSheetAdapter> sheetData(data);
    // Has to come before sheets is moved from, as its size cannot be relied on afterwards.
    sheetData.SetSheetCount(int16_t(sheets.size()));
    // Ids count from 1 and the current sheet from 0: id 3 selects sheet 2.
    sheetData.SetCurrentSheet(doc.record.currentSheetId - 1);
    sheetData.SetMacSheets(std::move(sheets));
    sheetData.translate(source, data, context);
  }
  Handle h = data.DetachHandle();
  struct Dispose {
    Handle h;
    // Frees the detached handle on leaving the function, also when the callback throws.
    ~Dispose() { IODisposeHandle(h); }
  } release{h};
  // The callback only borrows the handle, which is disposed as this function returns, so what is
  // to be kept must be copied. Without a callback the data is built and dropped.
  if (doc.sheetData) doc.sheetData(h, false);
}

void TranslateMacDocument(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                          TranslationContext* context) {
  // The parts are stored behind the sheets' blocks and are read from where those end, so the
  // sheets must go first.
  TranslateMacSheets(doc, source, destination, context);
  TranslateMacParts(doc, source, destination, context);
}

}  // namespace PWIO
