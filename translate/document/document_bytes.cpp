/*
 * Runs a whole document load or save against an in-memory file and turns the class-library and
 * allocation exceptions it catches into status codes. Both directions bind a text converter for
 * the length of the call and pass TranslateDocument the same kinds of callback; the source and
 * destination arguments swap places. On a load the Keeper callbacks collect bytes into the result,
 * and on a save they hand the kept bytes back.
 */
#include "translate/document/document_bytes.h"

#include <cstring>
#include <new>

#include "data/data_mgr.h"
#include "text/formats/text_encoding_converter.h"
#include "platform/file/memfile.h"
#include "platform/mfc/exceptions.h"
#include "translate/document/text_converter.h"
#include "translate/document/translate_document.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Sheet and page counts of the record's header in the memory image.
constexpr int32_t kImagePageCount = 162;
constexpr int32_t kImageSheetCount = 1934;

// Reads a 16-bit count in native byte order, through memcpy because the address may not be
// aligned. A null or too short image counts as 0: the sheet count at 1934 needs at least 1936
// bytes.
int16_t CountAt(Handle image, int32_t at) {
  if (!image || IOGetHandleSize(image) < at + 2) return 0;
  int16_t v = 0;
  std::memcpy(&v, *image + at, 2);
  return v;
}

// Builds a callback for either direction. It captures bare pointers, so the vectors and the
// counter must outlive it. A repeated load call replaces the bytes kept before, while the counter
// adds up the calls.
DocumentCallback Keeper(std::vector<uint8_t>* load, const std::vector<uint8_t>* store,
                        int32_t* calls) {
  return [load, store, calls](Handle h, bool storing) {
    if (calls) ++*calls;
    if (storing) {
      const int32_t n = int32_t(store ? store->size() : 0);
      IOSetHandleSize(h, n);
      // The size is read back to learn whether the resize worked, before anything is copied into
      // the block.
      if (IOGetHandleSize(h) != n) ThrowLException(kStatusIOMemFull);
      if (n > 0) std::memcpy(*h, store->data(), size_t(n));
      return;
    }
    if (!load) return;
    const int32_t n = IOGetHandleSize(h);
    load->assign(*h, *h + (n > 0 ? n : 0));
  };
}

// As the document class does before every translation: a text converter for the file's kind
// (the file kinds are the converter's kinds; 3 for a save), bound for the call only, so that
// nothing bound to it outlives it.
class BoundTextConverter {
 public:
  // Kinds below kMacintoshSourceText use the UTF-8 converter. The translation converter is
  // installed before the functors are bound.
  explicit BoundTextConverter(int32_t kind)
      : converter_(kind >= kMacintoshSourceText ? kind : kUTF8SourceText) {
    InstallTranslationTextConverter();
    converter_.BindConversionFunctors();
  }
  // Also runs when an exception leaves the enclosing try block, so the shared converter is cleared
  // on failure too. Copying is deleted because a copy's destructor would clear it early.
  ~BoundTextConverter() { TextConverter::Instance().Clear(); }
  BoundTextConverter(const BoundTextConverter&) = delete;
  BoundTextConverter& operator=(const BoundTextConverter&) = delete;

 private:
  PWTextConverter converter_;
};

}  // namespace

DocumentCallback SheetDataCallback(PWDataMgr* dataMgr) {
  if (!dataMgr) return {};
  // Captures the bare pointer, so the data manager must outlive the callback.
  return [dataMgr](Handle h, bool store) {
    if (const PWStatus status = dataMgr->SerializeToHandle(h, store ? 1 : 0))
      ThrowLException(status);
  };
}

DocumentBytesResult LoadDocumentBytes(const std::vector<uint8_t>& bytes,
                                      const DocumentCallback& sheetData) {
  DocumentBytesResult result;
  CMemFile file;
  try {
    if (!bytes.empty()) file.Write(bytes.data(), UINT(bytes.size()));
    // Writing leaves the position at the end of the data, while identification has to start at the
    // first byte.
    file.SeekToBegin();
    result.kind = IdentifyDocumentFile(&file);
    // Needs the identified kind, and must stay in scope until TranslateDocument returns.
    const BoundTextConverter converter(result.kind);
    CFile* reference = &file;
    Handle image = nullptr;
    result.status = TranslateDocument(
        false, false, &reference, &image, nullptr, nullptr, nullptr, sheetData,
        Keeper(&result.kept.oleItems, nullptr, &result.kept.oleCalls),
        Keeper(&result.kept.windowState, nullptr, &result.kept.windowStateCalls));
    if (result.status == 0) result.image = image;
  } catch (const CMemoryException&) {
    // This handler has to precede the one for CException, its base class in MFC, which would
    // otherwise catch memory failures and report the general status.
    result.status = kStatusIOMemFull;
  } catch (const std::bad_alloc&) {
    result.status = kStatusIOMemFull;
  } catch (const CException&) {
    result.status = kStatusClassLibraryException;
  }
  // Placed after the handlers so that it covers a returned status as well as a caught exception.
  if (result.status != 0) IOMemManager().DisposeAll();
  return result;
}

int32_t SaveDocumentBytes(Handle image, bool asVersion600, const DocumentCallback& sheetData,
                          const KeptDocumentBytes& kept, std::vector<uint8_t>& bytes) {
  CMemFile file;
  int32_t status = 0;
  try {
    const BoundTextConverter converter(kUTF8SourceText);
    CFile* reference = &file;
    // The counts come from the image itself and are passed by address, so they must live until the
    // translation returns.
    const int16_t sheets = CountAt(image, kImageSheetCount);
    const int16_t pages = CountAt(image, kImagePageCount);
    status = TranslateDocument(true, asVersion600, image, &reference, nullptr, &sheets, &pages,
                               sheetData, Keeper(nullptr, &kept.oleItems, nullptr),
                               Keeper(nullptr, &kept.windowState, nullptr));
  } catch (const CMemoryException&) {
    status = kStatusIOMemFull;
  } catch (const std::bad_alloc&) {
    status = kStatusIOMemFull;
  } catch (const CException&) {
    status = kStatusClassLibraryException;
  }
  // The output is replaced only on success; after a failed save the caller's vector keeps its
  // former content.
  if (status == 0) bytes.assign(file.Data(), file.Data() + file.GetLength());
  return status;
}

}  // namespace PWIO
