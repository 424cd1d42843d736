/*
 * Moves a document between its memory image and a file, in the direction TranslateDocument is
 * told. A save writes header, directory and blocks in that order, then goes back to write the
 * directory entries again. A load identifies the file first, lets the kind choose the sequencer,
 * and builds a new image that reaches the caller only when everything succeeded. Both directions
 * report an LException as a status code, and a failed load also has the shared memory manager
 * dispose of what it built.
 */
#include "translate/document/translate_document.h"

#include <memory>

#include "core/status.h"
#include "platform/bytes.h"
#include "translate/document/common_file.h"
#include "translate/document/file_block.h"
#include "translate/document/file_identifier.h"
#include "translate/document/sequencer.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Leaves the caller's document record alone however the save ends: the stream lets go of the
// handle before it goes.
class BorrowedHandleStream {
 public:
  BorrowedHandleStream(Handle handle, const TranslationParams& params, const VPRInfo& info)
      : stream_(std::make_shared<PWHandleStream>(handle, params, info)) {}
  // This also runs on the early return after a failed header write and while an exception unwinds.
  // The body comes before the release of stream_, so the stream no longer holds the handle when it
  // is destroyed.
  ~BorrowedHandleStream() { stream_->DetachHandle(); }
  BorrowedHandleStream(const BorrowedHandleStream&) = delete;
  BorrowedHandleStream& operator=(const BorrowedHandleStream&) = delete;
  PWHandleStream& operator*() const { return *stream_; }

 private:
  std::shared_ptr<PWHandleStream> stream_;
};

int32_t Save(bool asVersion600, Handle document, CFile* file, GrafPtr currentPort,
             const int16_t* sheetCount, const int16_t* pageCount,
             const DocumentCallbacks& callbacks) {
  // 1.
  BorrowedHandleStream source(document, DocumentTranslationParams(TranslationSide::kSaveSource),
                              DocumentVPRInfo(TranslationSide::kSaveSource));
  auto destination = std::make_shared<PWWinFileStream>(
      file, DocumentTranslationParams(TranslationSide::kSaveDestination),
      DocumentVPRInfo(TranslationSide::kSaveDestination, asVersion600));
  // 2.
  CommonFileHeader header;
  // The version numbers here and in the destination's VPRInfo both come from asVersion600 and must
  // agree. A null count is stored as 0.
  header.Init(asVersion600 ? 600 : 700, asVersion600 ? 6 : 7, 1, 1, 0,
              sheetCount ? *sheetCount : 0, uint16_t(pageCount ? *pageCount : 0));
  if (const int32_t code = header.Write(*destination)) return code;
  // 3.
  BlockDirectory directory(kDirectoryEntryCount, 0);
  // These entries hold the place. The position is taken after the head, so step 6 can write the
  // entries again, once WriteBlocks has had the directory, without touching the head.
  directory.WriteHead(*destination);
  const int32_t entries = destination->GetPosition();
  directory.WriteEntries(*destination);
  // 4.
  TranslationContext context;
  context.currentPort = currentPort ? pwbytes::ToSlot(currentPort) : 0;
  // 5.
  WinMemToCommonFileSequencer sequencer;
  sequencer.SetCallbacks(callbacks);
  sequencer.WriteBlocks(*source, *destination, &context, header, directory);
  // 6.
  destination->Seek(entries, kSeekAbsolute);
  directory.WriteEntries(*destination);
  return 0;
}

int32_t Load(CFile* file, Handle* result, const DocumentCallbacks& callbacks) {
  // 1.
  FileIdentifier identifier(file);
  if (const int32_t code = identifier.Identify()) return code;
  // 2.
  std::unique_ptr<PWWinFileStream> source(identifier.OpenStream());
  if (!source) return kStatusIONoSourceStream;
  // 3.
  source->BeginAccess();
  // 4.
  Handle image = IONewHandle(0);
  // A null handle with no recorded error still throws a nonzero code, so the failure cannot reach
  // TranslateDocument as status 0, which means success.
  if (!image) ThrowLException(IOMemError() ? IOMemError() : kStatusIOMemFull);
  PWHandleStream destination(image, DocumentTranslationParams(TranslationSide::kLoadDestination),
                             DocumentVPRInfo(TranslationSide::kLoadDestination));
  // The image starts at 0 bytes, so a large growth step spares the many reallocations that small
  // block writes would cause.
  destination.SetGrowSize(kLoadImageGrowSize);
  // 5.
  TranslationContext context;
  SheetBlockInfo sheets;
  // The common and PC kinds receive the full set of callbacks; the Mac kind receives the sheet
  // data and page window callbacks only.
  switch (identifier.GetKind()) {
    case kFileKindCommon: {
      CommonFileToWinMemSequencer sequencer;
      sequencer.SetCallbacks(callbacks);
      sequencer.SetPageWindowCallback(callbacks.pageWindows);
      sequencer.ReadBlocks(*source, destination, &context, sheets);
      break;
    }
    case kFileKindPC5: {
      PFileToWinMemSequencer sequencer;
      sequencer.SetCallbacks(callbacks);
      sequencer.SetPageWindowCallback(callbacks.pageWindows);
      sequencer.ReadBlocks(*source, destination, &context, sheets);
      break;
    }
    case kFileKindMac5: {
      MFileHeader header;
      // A header that does not read again is no document to install, not an empty one.
      if (header.Read(*source) != 0) return kStatusIOFileNotIdentified;
      // Neither header nor block is passed on. They are read to bring the source to the point
      // where the sequencer starts, so dropping either read would shift everything after it.
      FileBlockClass block;
      block.Read(*source);
      MFileToWinMemSequencer sequencer;
      sequencer.SetSheetDataCallback(callbacks.sheetData);
      sequencer.SetPageWindowCallback(callbacks.pageWindows);
      sequencer.ReadBlocks(*source, destination, &context, sheets);
      break;
    }
    default:
      return kStatusIOFileNotIdentified;
  }
  // 6.
  *result = destination.DetachHandle();
  return 0;
}

}  // namespace

// The save destination is the one side with the file layout. A load's source has no entry here
// because FileIdentifier::OpenStream makes that stream.
TranslationParams DocumentTranslationParams(TranslationSide side) {
  using P = TranslationParams;
  switch (side) {
    case TranslationSide::kSaveSource:
      return P(P::kLittleEndian, P::kLayoutMemory, P::kPack8, P::kSource);
    case TranslationSide::kSaveDestination:
      return P(P::kLittleEndian, P::kLayoutFile, P::kPack8, P::kDestination);
    case TranslationSide::kLoadDestination:
    default:
      return P(P::kLittleEndian, P::kLayoutMemory, P::kPack8, P::kDestination);
  }
}

// asVersion600 counts for the save destination alone, giving 6 or 7; the memory sides ignore it.
VPRInfo DocumentVPRInfo(TranslationSide side, bool asVersion600) {
  if (side == TranslationSide::kSaveDestination)
    return VPRInfo(asVersion600 ? 6 : 7, VPRInfo::kAny, VPRInfo::kRevisionFile);
  return VPRInfo(VPRInfo::kLatestVersion, VPRInfo::kPlatformPC, VPRInfo::kRevisionMemory);
}

int32_t TranslateDocument(bool store, bool asVersion600, void* document, void* fileOrResult,
                          GrafPtr currentPort, const int16_t* sheetCount,
                          const int16_t* pageCount, DocumentCallback sheetData,
                          DocumentCallback oleItems, DocumentCallback windowState,
                          DocumentCallback pageWindows) {
  // The memory manager and the missing-header mark outlive a call, so both start afresh here. A
  // callback that started another translation would reset them under the one still running.
  IOMemManager().Reset();
  ClearBlockHeaderMissing();
  const DocumentCallbacks callbacks{std::move(sheetData), std::move(oleItems),
                                    std::move(windowState), std::move(pageWindows)};
  if (store) {
    CFile* file = fileOrResult ? *static_cast<CFile**>(fileOrResult) : nullptr;
    // A failed save disposes of nothing, since the document is the caller's, and what already went
    // into the file stays there. Exceptions other than LException pass through.
    try {
      return Save(asVersion600, static_cast<Handle>(document), file, currentPort, sheetCount,
                  pageCount, callbacks);
    } catch (const LException& e) {
      return e.GetCode();
    }
  }
  CFile* file = document ? *static_cast<CFile**>(document) : nullptr;
  // The image is kept in a local until status is known to be 0, which is why fileOrResult keeps
  // its old value after a failure.
  Handle image = nullptr;
  int32_t status = 0;
  try {
    status = Load(file, &image, callbacks);
  } catch (const LException& e) {
    // The code joins the ordinary status path, so a thrown failure and a returned one share the
    // cleanup below.
    status = e.GetCode();
  } catch (...) {
    // What the failed load built is released before the exception goes on.
    IOMemManager().DisposeAll();
    throw;
  }
  if (status != 0) {
    // A damaged file leaves nothing behind in the heap.
    IOMemManager().DisposeAll();
    return status;
  }
  *static_cast<Handle*>(fileOrResult) = image;
  return 0;
}

// Opens no stream and drops the reason for a failure: a nonzero code from Identify comes back as
// kFileKindNone.
int32_t IdentifyDocumentFile(CFile* file) {
  FileIdentifier identifier(file);
  if (identifier.Identify() != 0) return kFileKindNone;
  return identifier.GetKind();
}

}  // namespace PWIO
