/*
 * Moves a document between a file and its memory image by sending each block of the directory to
 * one virtual step. A save lets each step write at the destination's current position and then
 * notes offset and length in the entry; a load seeks to the entry's offset first. The steps share
 * a DocumentTranslation, which holds the parts' handles, and a SheetBlockInfo, which carries the
 * sheet count and the record's end to the sheet step, so a load needs block 1 before block 2.
 * After a load, unfilled handle slots are zeroed, then page windows are handed out. Mac files
 * bypass the walk.
 */
#include "translate/document/sequencer.h"

#include <cstring>
#include <set>
#include <vector>

#include "core/long_step.h"
#include "core/status.h"
#include "platform/bytes.h"
#include "translate/document/file_block.h"
#include "translate/document/file_identifier.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/colour_records.h"
#include "translate/records/document_blocks.h"
#include "translate/records/handle_blocks.h"
#include "translate/records/sheet_records.h"
#include "translate/records/window_block.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// The returned step builds a new Record on each call, so no state passes from one handle's
// translation to the next.
template <class Record>
HandleContentStep RecordStep() {
  return [](PWStream& s, PWStream& d, TranslationContext* c) {
    Record record;
    record.Translate(s, d, c);
  };
}

// The length a block step measures its part by: the directory's, or the handle's own size when
// the source is a memory image.
int32_t PartLength(PWStream& source, const DocumentTranslation& document, DocPart part,
                   const BlockEntry& entry) {
  // On a save the entry cannot serve: WriteBlocks fills in its length only after the step has
  // returned. An empty slot counts as length 0.
  if (source.GetVPRInfo().IsMemory()) {
    Handle h = pwbytes::FromSlot<char*>(document.parts[part].handle);
    return h ? IOGetHandleSize(h) : 0;
  }
  return int32_t(entry.length);
}

// A scratch handle disposed however the step ends.
class OwnedHandle {
 public:
  // When allocation fails the constructor throws, so the destructor does not run for the null
  // handle. The fallback status keeps the thrown code from being 0 when IOMemError reports
  // nothing.
  explicit OwnedHandle(int32_t size) : handle_(IONewHandle(size)) {
    if (!handle_) ThrowLException(IOMemError() ? IOMemError() : kStatusIOMemFull);
  }
  ~OwnedHandle() { IODisposeHandle(handle_); }
  // A copy would dispose of the same handle a second time.
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  // Ownership stays with this object: callers must not dispose of the handle or keep it beyond the
  // object's scope.
  Handle Get() const { return handle_; }

 private:
  Handle handle_;
};

// Slots 13 and 14 on a load: the block's raw bytes handed to the callback.
void LoadRawBlock(PWStream& source, const BlockEntry& entry, const DocumentCallback& callback) {
  // The length comes from the file: never allocate more than the file still holds.
  const int64_t left = int64_t(source.GetLength()) - source.GetPosition();
  // The comparison is made in 64 bits, so a huge length cannot turn negative and pass. With 100
  // bytes left, a length of 0x80000000 ends here with the end-of-file status.
  if (int64_t(entry.length) > left) ThrowLException(kStatusIOEndOfFile);
  const int32_t length = int32_t(entry.length);
  OwnedHandle block(length);
  // With length 0 there is nothing to read, and the callback still receives an empty handle.
  if (length > 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    source.ReadBytes(bytes.data(), length);
    // The handle is dereferenced only after the read, since an allocation during the read could
    // move the block.
    std::memcpy(*block.Get(), bytes.data(), size_t(length));
  }
  // The handle is disposed of when this function returns, so the callback has to copy what it
  // wants to keep.
  callback(block.Get(), false);
}

// Slots 13 and 14 on a save: what the callback stores, written as it is.
void SaveRawBlock(PWStream& destination, const DocumentCallback& callback) {
  // The block starts empty and the callback resizes it, which is why its size is asked for only
  // after the call.
  OwnedHandle block(0);
  callback(block.Get(), true);
  const int32_t size = IOGetHandleSize(block.Get());
  // With nothing stored, nothing is written. WriteBlocks then records length 0 and a later load
  // passes the entry over.
  if (size <= 0) return;
  // A copy: the write may allocate and move the block.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::memcpy(bytes.data(), *block.Get(), size_t(size));
  destination.WriteBytes(bytes.data(), size);
}

}  // namespace

Sequencer::~Sequencer() = default;

// ReadBlocks takes null to mean there is nothing to load, so a sequencer that loads through the
// base walk has to override this.
std::unique_ptr<Header> Sequencer::CreateHeader() { return nullptr; }

void Sequencer::SkipBlock(PWStream& source, const BlockEntry& entry) {
  // On a save the entry describes the destination, so its numbers mean nothing as a position in
  // the memory source.
  if (!source.IsFileStream()) return;
  source.Seek(int32_t(entry.offset + entry.length), kSeekAbsolute);
}

// The direction and the kind of source matter only for types 9 and 14, the two places where colour
// tables can be kept. For the other types the difference between loads and saves lies in the steps
// themselves.
void Sequencer::Dispatch(Walk walk, PWStream& source, PWStream& destination,
                         DocumentTranslation& document, TranslationContext* context,
                         SheetBlockInfo& sheets, const BlockEntry& entry, const Header& header) {
  const bool pcFile = source.GetVPRInfo().IsPFile();
  switch (entry.type) {
    case kBlockDocumentRecord:
      TranslateDocumentRecord(source, destination, document, context, sheets, entry);
      break;
    case kBlockSheets:
      // The count has to be set before the step runs, because the load and save forms both loop
      // over it.
      sheets.sheetCount = header.GetSheetCount();
      TranslateSheets(source, destination, document, context, sheets, entry);
      break;
    case kBlockGatherList:
      TranslateGatherList(source, destination, document, context, sheets, entry);
      break;
    case kBlockChartList:
      TranslateChartList(source, destination, document, context, sheets, entry);
      break;
    case kBlockPrintRecords:
      TranslatePrintRecords(source, destination, document, context, sheets, entry);
      break;
    case kBlockWindow:
      TranslateWindowBlock(source, destination, document, context, sheets, entry);
      break;
    case kBlockFontList:
      ClearBlockHeaderMissing();
      TranslateFontList(source, destination, document, context, sheets, entry);
      break;
    case kBlockColourList:
      ClearBlockHeaderMissing();
      TranslateColourList(source, destination, document, context, sheets, entry);
      break;
    case kBlockPCColourTables:
      // Only a PC version-5 file keeps its colour tables here.
      if (walk == Walk::kRead && pcFile) {
        ClearBlockHeaderMissing();
        TranslateColourTables(source, destination, document, context, sheets, entry);
      }
      // A save writes nothing for type 9, so its entry gets length 0; the tables go out under type
      // 14 instead.
      break;
    case kBlockOleItems:
      ClearBlockHeaderMissing();
      TranslateOleItems(source, destination, document, context, sheets, entry);
      break;
    case kBlockWindowState:
      ClearBlockHeaderMissing();
      TranslateWindowState(source, destination, document, context, sheets, entry);
      break;
    case kBlockFormulaTokens:
      TranslateFormulaTokens(source, destination, document, context, sheets, entry);
      break;
    case kBlock13:
      SkipBlock13(source, destination, document, context, sheets, entry);
      break;
    case kBlockColourTables:
      // A PC file's tables are taken from type 9, so type 14 is passed over there and the same
      // part is not translated twice. Loads of common files and all saves translate it here.
      if (walk == Walk::kRead && pcFile) {
        SkipBlock14(source, destination, document, context, sheets, entry);
      } else {
        ClearBlockHeaderMissing();
        TranslateColourTables(source, destination, document, context, sheets, entry);
      }
      break;
    case kBlockPantone:
      TranslatePantoneData(source, destination, document, context, sheets, entry);
      break;
    case kBlockLinkList:
      TranslateLinkList(source, destination, document, context, sheets, entry);
      break;
    default:
      // 16 and foreign types are passed over.
      break;
  }
}

// The entries are changed in place, and their final values exist only once this returns, so a
// directory written out earlier has to be written again. Types whose step writes nothing, such as
// 16, keep their entry with length 0.
void Sequencer::WriteBlocks(PWStream& source, PWStream& destination, TranslationContext* context,
                            Header& header, BlockDirectory& directory) {
  DocumentTranslation document;
  SheetBlockInfo sheets;
  for (BlockEntry& entry : directory.Entries()) {
    const int32_t start = destination.GetPosition();
    Dispatch(Walk::kWrite, source, destination, document, context, sheets, entry, header);
    // Set only after the step, from the distance the destination moved: a step that starts at 200
    // and ends at 350 gives offset 200 and length 150.
    entry.offset = uint32_t(start);
    entry.length = uint32_t(destination.GetPosition() - start);
  }
}

void Sequencer::ReadBlocks(PWStream& source, PWStream& destination, TranslationContext* context,
                           SheetBlockInfo& sheets) {
  DocumentTranslation document;
  std::unique_ptr<Header> header = CreateHeader();
  // Without a header nothing is read and no callback is called.
  if (!header) return;
  header->Read(source);
  std::vector<BlockEntry> entries;
  header->ReadDirectory(source, entries);
  for (const BlockEntry& entry : entries) {
    // Types outside 1 to 17 and empty entries are passed over. An empty type 2 entry therefore
    // also means that the sheet data callback is not called.
    if (entry.length == 0 || entry.type < kBlockDocumentRecord || entry.type > kBlockLinkList)
      continue;
    // Each block starts with its own seek, so a step may leave the source anywhere, and blocks may
    // lie in the file in another order than in the directory.
    source.Seek(int32_t(entry.offset), kSeekAbsolute);
    Dispatch(Walk::kRead, source, destination, document, context, sheets, entry, *header);
    pwlongstep::Poll();
  }
  // This has to wait for the last block: the record puts its slots into the image first and later
  // blocks fill them, so an earlier pass would zero slots that are still waiting.
  ClearUnfilledParts(document, destination);
  HandOverPageWindows(document);
}

void Sequencer::HandOverPageWindows(DocumentTranslation& document) const {
  for (Handle h : document.TakePageWindows()) {
    // A null handle or a missing callback only suppresses the call; the handle is disposed of
    // below either way.
    if (h && pageWindows_) pageWindows_(h, false);
    IODisposeHandle(h);
  }
}

void Sequencer::TranslateDocumentRecord(PWStream& source, PWStream& destination,
                                        DocumentTranslation& document,
                                        TranslationContext* context, SheetBlockInfo&,
                                        const BlockEntry&) {
  // The qualifier is needed: inside the class the plain name finds this method and hides the free
  // function. The same holds for the other steps that share a name with a free function.
  PWIO::TranslateDocumentRecord(document, source, destination, context);
}

// Passes over the sheets without translating them. The sequencers that walk a directory each
// replace this step. It seeks on any source, whereas SkipBlock moves only a file source.
void Sequencer::TranslateSheets(PWStream& source, PWStream&, DocumentTranslation&,
                                TranslationContext*, SheetBlockInfo&, const BlockEntry& entry) {
  source.Seek(int32_t(entry.offset + entry.length), kSeekAbsolute);
}

void Sequencer::TranslateGatherList(PWStream& source, PWStream& destination,
                                    DocumentTranslation& document, TranslationContext* context,
                                    SheetBlockInfo&, const BlockEntry&) {
  TranslateHandle(document.Part(kPartGatherList), source, destination, context, kCodeGatherList,
                  &PWIO::TranslateGatherList);
}

void Sequencer::TranslateChartList(PWStream& source, PWStream& destination,
                                   DocumentTranslation& document, TranslationContext* context,
                                   SheetBlockInfo&, const BlockEntry&) {
  TranslateHandle(document.Part(kPartChartList), source, destination, context, kCodeChartList,
                  &PWIO::TranslateChartList);
}

void Sequencer::TranslatePrintRecords(PWStream& source, PWStream& destination,
                                      DocumentTranslation& document, TranslationContext* context,
                                      SheetBlockInfo&, const BlockEntry&) {
  PWIO::TranslatePrintRecords(document, source, destination, context);
}

void Sequencer::TranslateWindowBlock(PWStream& source, PWStream& destination,
                                     DocumentTranslation& document, TranslationContext* context,
                                     SheetBlockInfo&, const BlockEntry&) {
  PWIO::TranslateWindowBlock(document, source, destination, context);
}

void Sequencer::TranslateFontList(PWStream& source, PWStream& destination,
                                  DocumentTranslation& document, TranslationContext* context,
                                  SheetBlockInfo&, const BlockEntry& entry) {
  TranslateFontListBlock(document, PartLength(source, document, kPartFontList, entry), source,
                         destination, context);
}

void Sequencer::TranslateColourList(PWStream& source, PWStream& destination,
                                    DocumentTranslation& document, TranslationContext* context,
                                    SheetBlockInfo&, const BlockEntry&) {
  // This step and the Pantone step pass kContain, while the other handle steps here leave
  // TranslateHandle's error mode at its default. Keep that difference when copying a step.
  TranslateHandle(document.Part(kPartColourList), source, destination, context, kCodeColourList,
                  RecordStep<AColorListClass>(), HandleErrors::kContain);
}

void Sequencer::TranslateColourTables(PWStream& source, PWStream& destination,
                                      DocumentTranslation& document, TranslationContext* context,
                                      SheetBlockInfo&, const BlockEntry& entry) {
  TranslateColourTableBlock(document, PartLength(source, document, kPartColourTables, entry),
                            source, destination, context);
}

void Sequencer::TranslateOleItems(PWStream& source, PWStream&, DocumentTranslation&,
                                  TranslationContext*, SheetBlockInfo&, const BlockEntry& entry) {
  SkipBlock(source, entry);
}

void Sequencer::TranslateWindowState(PWStream& source, PWStream&, DocumentTranslation&,
                                     TranslationContext*, SheetBlockInfo&,
                                     const BlockEntry& entry) {
  SkipBlock(source, entry);
}

void Sequencer::TranslateFormulaTokens(PWStream& source, PWStream& destination,
                                       DocumentTranslation& document, TranslationContext* context,
                                       SheetBlockInfo&, const BlockEntry& entry) {
  // Only read from files; a save never writes the tokens.
  if (!source.IsFileStream() || entry.length == 0) return;
  TranslateHandle(document.Part(kPartFormulaTokens), source, destination, context,
                  kCodeFormulaTokens, &TranslateFormulaTokenList);
}

// Nothing is translated or written, so a save gives type 13 length 0.
void Sequencer::SkipBlock13(PWStream& source, PWStream&, DocumentTranslation&,
                            TranslationContext*, SheetBlockInfo&, const BlockEntry& entry) {
  SkipBlock(source, entry);
}

// Dispatch comes here only when a PC file is loaded.
void Sequencer::SkipBlock14(PWStream& source, PWStream&, DocumentTranslation&,
                            TranslationContext*, SheetBlockInfo&, const BlockEntry& entry) {
  SkipBlock(source, entry);
}

void Sequencer::TranslatePantoneData(PWStream& source, PWStream& destination,
                                     DocumentTranslation& document, TranslationContext* context,
                                     SheetBlockInfo&, const BlockEntry& entry) {
  // The length is tested for file sources only. On a save it is not known yet, and a 0 left in the
  // entry must not keep the data from being written.
  if (source.IsFileStream() && entry.length == 0) return;
  TranslateHandle(document.Part(kPartPantone), source, destination, context, kCodePantone,
                  RecordStep<PantoneDataClass>(), HandleErrors::kContain);
}

void Sequencer::TranslateLinkList(PWStream& source, PWStream& destination,
                                  DocumentTranslation& document, TranslationContext* context,
                                  SheetBlockInfo&, const BlockEntry& entry) {
  // As with the Pantone data, a length of 0 ends the step only when the source is a file.
  if (source.IsFileStream() && entry.length == 0) return;
  TranslateHandle(document.Part(kPartLinkList), source, destination, context, kCodeLinkList,
                  &PWIO::TranslateLinkList);
}

// ---- loads of PC version-5 and common files

std::unique_ptr<Header> PFileToWinMemSequencer::CreateHeader() {
  return std::make_unique<PFileHeader>();
}

void PFileToWinMemSequencer::TranslateDocumentRecord(PWStream& source, PWStream& destination,
                                                     DocumentTranslation& document,
                                                     TranslationContext* context,
                                                     SheetBlockInfo& sheets,
                                                     const BlockEntry& entry) {
  Sequencer::TranslateDocumentRecord(source, destination, document, context, sheets, entry);
  // Taken before the skip, which moves the source on to the block's end. If block 1 lies at 100
  // with length 400 and the record's translation stops at 420, recordEnd is 420 while the source
  // goes to 500.
  sheets.recordEnd = source.GetPosition();
  SkipBlock(source, entry);
}

// Block 1 must have been translated earlier in the same walk: recordEnd starts at 0, and the seek
// would otherwise go to the start of the file.
void PFileToWinMemSequencer::TranslateSheets(PWStream& source, PWStream& destination,
                                             DocumentTranslation&, TranslationContext* context,
                                             SheetBlockInfo& sheets, const BlockEntry&) {
  // The sheets follow the record, wherever the directory says block 2 begins.
  source.Seek(sheets.recordEnd, kSeekAbsolute);
  // The entries have to be read first and in full, since the sheet data is read from where the
  // last one ends.
  for (int32_t i = 0; i < sheets.sheetCount; ++i) {
    SheetEntryRecord record;
    record.Translate(source, destination, context);
  }
  Handle memory = TranslateSheetDataToMemory(source, int16_t(sheets.sheetCount), context);
  // This function owns the handle, and the guard disposes of it even when the callback throws.
  struct Dispose {
    Handle h;
    ~Dispose() { IODisposeHandle(h); }
  } release{memory};
  // Called without a test, so SetCallbacks must have supplied it before the load. The handle is
  // gone after the call, so the callback copies what it needs.
  callbacks_.sheetData(memory, false);
}

void PFileToWinMemSequencer::TranslateOleItems(PWStream& source, PWStream&, DocumentTranslation&,
                                               TranslationContext*, SheetBlockInfo&,
                                               const BlockEntry& entry) {
  // The raw bytes are read from the current position, which ReadBlocks has just set to the block's
  // offset.
  LoadRawBlock(source, entry, callbacks_.oleItems);
}

void PFileToWinMemSequencer::TranslateWindowState(PWStream& source, PWStream&,
                                                  DocumentTranslation&, TranslationContext*,
                                                  SheetBlockInfo&, const BlockEntry& entry) {
  LoadRawBlock(source, entry, callbacks_.windowState);
}

std::unique_ptr<Header> CommonFileToWinMemSequencer::CreateHeader() {
  return std::make_unique<CommonFileHeader>();
}

void CommonFileToWinMemSequencer::TranslateSheets(PWStream& source, PWStream& destination,
                                                  DocumentTranslation& document,
                                                  TranslationContext* context,
                                                  SheetBlockInfo& sheets,
                                                  const BlockEntry& entry) {
  // The entries' name widths follow from each side's image, so the PC form serves.
  PFileToWinMemSequencer::TranslateSheets(source, destination, document, context, sheets, entry);
}

// ---- saves

std::unique_ptr<Header> WinMemToCommonFileSequencer::CreateHeader() {
  return std::make_unique<CommonFileHeader>();
}

// Writes the entries and then the sheet data, the order in which the load reads them. The load
// starts at the end of the record and not at this block's offset, so nothing may be written
// between block 1 and this one.
void WinMemToCommonFileSequencer::TranslateSheets(PWStream& source, PWStream& destination,
                                                  DocumentTranslation&,
                                                  TranslationContext* context,
                                                  SheetBlockInfo& sheets, const BlockEntry&) {
  for (int32_t i = 0; i < sheets.sheetCount; ++i) {
    SheetEntryRecord record;
    record.Translate(source, destination, context);
  }
  // Declared before the stream is opened over it, so the handle outlives the stream on every way
  // out.
  OwnedHandle data(0);
  callbacks_.sheetData(data.Get(), true);
  BlockState state;
  BlockInfo info;
  // The stream belongs to the source and has to be given back through CloseHandle with the same
  // state and type id, on success and on failure.
  PWStream* in = source.OpenHandleRead(data.Get(), state, info, kSheetDataTypeId, context);
  try {
    SheetDataClass<PMemSheetAdapter, PFileSheetAdapter> sheetData(destination);
    // The sheet data is told its count before translate runs; it is the same count that set the
    // number of entries above.
    sheetData.SetSheetCount(int16_t(sheets.sheetCount));
    sheetData.translate(*in, destination, context);
  } catch (...) {
    // A second error while closing is swallowed, so that the caller sees the translation's own
    // error.
    try {
      source.CloseHandle(in, state, kSheetDataTypeId, context);
    } catch (...) {
    }
    // The inner handler has ended by now, so this rethrows the exception of the translation.
    throw;
  }
  // Outside the try block on purpose of order: an error from this close reaches the caller and
  // does not lead to a second close.
  source.CloseHandle(in, state, kSheetDataTypeId, context);
}

void WinMemToCommonFileSequencer::TranslateOleItems(PWStream&, PWStream& destination,
                                                    DocumentTranslation&, TranslationContext*,
                                                    SheetBlockInfo&, const BlockEntry&) {
  SaveRawBlock(destination, callbacks_.oleItems);
}

void WinMemToCommonFileSequencer::TranslateWindowState(PWStream&, PWStream& destination,
                                                       DocumentTranslation&, TranslationContext*,
                                                       SheetBlockInfo&, const BlockEntry&) {
  SaveRawBlock(destination, callbacks_.windowState);
}

// ---- Mac version-5 loads

std::unique_ptr<Header> MFileToWinMemSequencer::CreateHeader() {
  // ReadBlocks below does not call this; it reads no header and no directory.
  return std::make_unique<MFileHeader>();
}

// Does not seek before the record's translation, which starts with the source where the caller
// left it. The sheet block info stays untouched.
void MFileToWinMemSequencer::ReadBlocks(PWStream& source, PWStream& destination,
                                        TranslationContext* context, SheetBlockInfo&) {
  DocumentTranslation document;
  // The callback has to be in place before the record is translated, because that one call also
  // reads the sheet data. Without a callback the document's own one stays unset.
  if (sheetData_) {
    // Captured as a copy, so the function stored in the document does not depend on this
    // sequencer.
    const DocumentCallback callback = sheetData_;
    document.sheetData = [callback](Handle h, bool store) { callback(h, store); };
  }
  PWIO::TranslateDocumentRecord(document, source, destination, context);
  ClearUnfilledParts(document, destination);
  HandOverPageWindows(document);
}

void ClearUnfilledParts(const DocumentTranslation& document, PWStream& destination) {
  // Only an active memory image holds handle slots; a file destination is left as it is.
  if (destination.IsFileStream() || !destination.IsActive()) return;
  const std::set<Handle>& live = IOMemManager().LiveHandles();
  // The caller's position is put back at the end, since the loop seeks all over the image.
  const int32_t back = destination.GetPosition();
  const int32_t length = destination.GetLength();
  for (const WrittenPart& part : document.written) {
    // A slot is four bytes and must lie wholly inside the image: with length 100, position 96 is
    // accepted and 97 is not. The sum is made in 64 bits so that a position near the int32 limit
    // cannot wrap.
    if (part.position < 0 || int64_t(part.position) + 4 > length) continue;
    destination.Seek(part.position, kSeekAbsolute);
    uint32_t value = 0;
    // A slot that cannot be read is left alone, whereas a failed write below throws.
    if (destination.ReadULongRaw(value) != 0) continue;
    // A slot that is already 0 needs no write, and one that holds a live handle was filled. A
    // leftover flag of 1, for example, is not among the live handles and is cleared.
    if (value == 0 || live.count(pwbytes::FromSlot<char*>(value)) > 0) continue;
    // The read moved the position four bytes on, so without this seek the zero would land behind
    // the slot.
    destination.Seek(part.position, kSeekAbsolute);
    if (const int32_t code = destination.WriteLongRaw(0)) ThrowLException(code);
  }
  destination.Seek(back, kSeekAbsolute);
}

}  // namespace PWIO
