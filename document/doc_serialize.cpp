// The document's side of a load or save: the fields the translation needs, the three block
// callbacks, and moving the loaded record into the live one.
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "document/apply_doc_record.h"
#include "document/byte_order.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "document/restore_list_procs.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/dock_state.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "text/fonts/font_table.h"
#include "text/formats/text_encoding_converter.h"
#include "toolbox/memory.h"
#include "translate/document/document_bytes.h"
#include "translate/document/text_converter.h"
#include "translate/document/translate_document.h"
#include "translate/records/window_block.h"
#include "translate/streams/io_mem_manager.h"

namespace {

constexpr int32_t kDocCurrentPage = 242;   // i16
constexpr int32_t kDocScreenDpi = 312;     // i32
constexpr int32_t kDocFontList = 1928;     // handle
constexpr int16_t kKindFontList = 14;
constexpr int32_t kWindowPageId = 530;
constexpr UINT kBlockGrowth = 1024;
constexpr int kBlockBuffer = 4096;
constexpr int kDeferredBuffer = 0x8000;
constexpr int kHeaderVersionAt = 8;  // u32 of a common file's header

bool (*gOpeningTemplate)() = nullptr;

bool OpeningTemplate() { return gOpeningTemplate && gOpeningTemplate(); }

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

int16_t I16At(Handle h, int32_t at) { return pwbytes::GetI16LE(*h + at); }
uint32_t U32At(Handle h, int32_t at) { return pwbytes::GetU32LE(*h + at); }

// A text converter for the file's kind, bound for one translation only.
class BoundTextConverter {
 public:
  explicit BoundTextConverter(int32_t kind)
      : converter_(kind >= kMacintoshSourceText ? kind : kUTF8SourceText) {
    InstallTranslationTextConverter();
    converter_.BindConversionFunctors();
  }
  ~BoundTextConverter() { PWIO::TextConverter::Instance().Clear(); }
  BoundTextConverter(const BoundTextConverter&) = delete;
  BoundTextConverter& operator=(const BoundTextConverter&) = delete;

 private:
  PWTextConverter converter_;
};

// The font-matching version from the version field of the header the translation read: 70
// for 700, else 60. The file's position is kept.
int16_t FontVersionOf(CFile* file, int32_t kind) {
  if (kind != 3) return 60;
  const ULONGLONG at = file->GetPosition();
  uint8_t header[kHeaderVersionAt + 4] = {};
  file->SeekToBegin();
  const UINT n = file->Read(header, sizeof header);
  file->Seek(LONGLONG(at), CFile::begin);
  return n == sizeof header && pwbytes::GetU32LE(header + kHeaderVersionAt) == 700 ? 70 : 60;
}

// Runs a block body over an archive of the handle's bytes (storing: replaces them).
template <class Body>
void RunBlock(Handle block, bool storing, CPWDoc* doc, Body body, bool oleItems) {
  if (!block) return;
  if (storing) {
    CMemFile file(kBlockGrowth);
    CArchive ar(&file, CArchive::store, kBlockBuffer);
    ar.m_pDocument = doc;
    body(ar);
    ar.Close();
    const int32_t length = int32_t(file.GetLength());
    pwml_SetHandleSize(block, length);
    if (pwml_GetHandleSize(block) != length) AfxThrowMemoryException();
    if (length > 0) std::memcpy(*block, file.Data(), size_t(length));
    return;
  }
  // A copy: the body may allocate, and the handle's block may move.
  const int32_t length = pwml_GetHandleSize(block);
  std::vector<BYTE> bytes(*block, *block + (length > 0 ? length : 0));
  CMemFile file(kBlockGrowth);
  if (!bytes.empty()) file.Write(bytes.data(), UINT(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, kBlockBuffer);
  const QString title = doc->GetTitle();
  if (oleItems) {
    doc->SetTitle(QStringLiteral("tempFile"));
    ar.m_strFileName = QStringLiteral("tempFileArchive");
  }
  ar.m_pDocument = doc;
  // Both blocks hold what stands beside the document's pages, so a block that cannot be read
  // does not cost the document: the items read before the failure stay, and the data window
  // keeps the placement it had.
  try {
    body(ar);
  } catch (const CException&) {
  }
  ar.Abort();
  // The stand-in title is the archive's, never a window's: a block that read no title of its
  // own leaves the document's as it was.
  if (oleItems && doc->GetTitle() == QLatin1String("tempFile")) doc->SetTitle(title);
}

}  // namespace

void CPWDoc::SetOpeningTemplateQuery(bool (*query)()) { gOpeningTemplate = query; }

void CPWDoc::SerializeOleItemsBlock(Handle block, uint16_t storing) {
  RunBlock(block, storing != 0, this, [this](CArchive& ar) { SerializeOleItems(ar); }, true);
}

void CPWDoc::SerializePageWindowBlock(Handle block, uint16_t storing) {
  if (storing) return;
  SavedPageWindow saved;
  PWIO::WindowBlockRecord r;
  if (PWIO::ReadLoadedWindowBlock(block, r)) {
    saved.present = true;
    saved.zoomNumerator = int16_t(r.pageValue & 0xFFFF);
    saved.zoomDenominator = int16_t(r.pageValue >> 16);
    saved.units = r.pointScale.byte1;
    saved.rulerFlags = r.pointScale.byte2;
    saved.gridStepH = r.pointScale.point.v;
    saved.gridStepV = r.pointScale.point.h;
    // In memory an extended field holds its double in its first eight bytes.
    std::memcpy(&saved.gridStepHF, r.pointScale.real1, sizeof(double));
    std::memcpy(&saved.gridStepVF, r.pointScale.real2, sizeof(double));
    // The record's origin field holds the window's pages down and across.
    saved.pagesDown = r.origin.v;
    saved.pagesAcross = r.origin.h;
  }
  savedPageWindows.push_back(saved);
}

const CPWDoc::SavedPageWindow* CPWDoc::SavedPageWindowAt(int32_t position) const {
  if (position < 0 || size_t(position) >= savedPageWindows.size()) return nullptr;
  const SavedPageWindow& saved = savedPageWindows[size_t(position)];
  return saved.present ? &saved : nullptr;
}

void CPWDoc::SerializeWindowStateBlock(Handle block, uint16_t storing) {
  RunBlock(block, storing != 0, this, [this](CArchive& ar) { SerializeWindowState(ar); }, false);
}

void CPWDoc::SerializeOleItems(CArchive& ar) {
  if (ar.IsLoading()) gridItems.clear();
  // The item list: a count and each item as a class-tagged object; a blank item (its data still
  // being fetched) is left out.
  if (ar.IsStoring()) {
    std::vector<COleClientItem*> stored;
    for (COleClientItem* item : itemList) {
      auto* link = dynamic_cast<CPWGridCntrItem*>(item);
      if (!link || !link->IsBlank()) stored.push_back(item);
    }
    ar << DWORD(stored.size());
    for (COleClientItem* item : stored) ar.WriteObject(item);
  } else {
    DeleteAllItems();
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
      CObject* object = ar.ReadObject(nullptr);
      auto* item = dynamic_cast<COleClientItem*>(object);
      if (!item) {
        delete object;
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
      }
      AddItem(item);
    }
  }
  if (ar.IsStoring()) {
    ar.WriteCountedString(GetTitle());
  } else {
    const QString title = ar.ReadCountedString();
    if (!OpeningTemplate()) SetTitle(title);
    // Data-sheet items whose links cannot be reopened stay as frozen links with their cells: on
    // this system no link reopens, and dropping them would lose every linked range at the next
    // save.
    gridItems.clear();
  }
}

void CPWDoc::SerializeWindowState(CArchive& ar) {
  PWDocFrameWindow* frame = inPlaceLink.childFrame;
  const bool dataWindow = frame && frame->IsLiveWindow() && frame->HasDataWindow();
  if (ar.IsStoring()) {
    // One entry per view, each with the data window's place and whether it is shown, or would
    // be were its frame the active one; a document without a data window (made headless) keeps
    // none.
    RECT place{};
    if (!dataWindow || !frame->GetDataWindowPlace(&place)) {
      ar << DWORD(0);
      return;
    }
    const pwscreen::VirtualScreen& screen = pwscreen::Screen();
    ar << DWORD(GetViewCount());
    for (CView* view : m_viewList) {
      ar << DWORD(dynamic_cast<PWDocViewWindow*>(view) ? 1 : 0);
      ar << int32_t(place.left) << int32_t(place.top) << int32_t(place.right) << int32_t(place.bottom);
      WriteEmptyDockState(ar, screen.width, screen.height);
      ar << DWORD(frame->IsDataWindowShown() || frame->IsDataWindowVisible() ? 1 : 0);
    }
    return;
  }
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD isView = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ar >> isView >> left >> top >> right >> bottom;
    SkipDockState(ar);
    DWORD visible = 0;
    ar >> visible;
    if (!dataWindow) continue;
    frame->MoveDataWindowTo(RECT{left, top, right, bottom});
    if (OpeningTemplate() || (IsEmbedded() && GetClientSite())) continue;
    dataWindowUnchosen = 0;
    if ((visible != 0) != frame->IsDataWindowShown()) frame->ToggleDataWindow();
  }
}

void CPWDoc::Serialize(CArchive& ar) {
  // An embedded document's stream is put aside whole and read when the view asks for it.
  if (ar.IsLoading() && IsEmbedded() && !deferredDataPending) {
    CFile* file = ar.GetFile();
    const ULONGLONG length = file->GetLength();
    delete deferredData;
    deferredData = nullptr;
    auto* data = new QByteArray(qsizetype(length), '\0');
    try {
      const UINT n = length ? ar.Read(data->data(), UINT(length)) : 0;
      data->resize(qsizetype(n));
    } catch (...) {
      delete data;
      throw;
    }
    deferredData = data;
    SetDocReadFlag(1);
    deferredDataPending = 1;
    return;
  }

  if (docBridge) docBridge->MakeCurrent();
  Handle record = docBridge ? docBridge->GetDocRecord() : nullptr;

  const PWIO::DocumentCallback sheetData = PWIO::SheetDataCallback(dataMgr);
  const PWIO::DocumentCallback oleItems(this, &CPWDoc::SerializeOleItemsBlock);
  const PWIO::DocumentCallback windowState(this, &CPWDoc::SerializeWindowStateBlock);

  CFile* file = ar.GetFile();
  ar.Flush();
  if (ar.IsStoring()) {
    if (!record || !*record) AfxThrowFileException(CFileException::genericException);
    if (CPWCanvas* canvas = GetCurrentCanvas()) {
      if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()))) {
        int16_t page = 0;
        std::memcpy(&page, reinterpret_cast<const char*>(w) + kWindowPageId, 2);
        pwbytes::PutU16LE(*record + kDocCurrentPage, uint16_t(page));
      }
    }
    pwbytes::PutU32LE(*record + kDocScreenDpi, uint32_t(GetScreenDpiY()));
    Handle fonts = CollectUsedFonts();
    pwbytes::PutU32LE(*record + kDocFontList, pwbytes::ToSlot(fonts));
    GrafPtr port = GetCurrentCanvasPort();
    const int16_t sheets = I16At(record, kDocSheetCount);
    const int16_t pages = I16At(record, kDocPageCount);
    fileKind = 3;
    const CWaitCursor wait;
    const BoundTextConverter converter(fileKind);
    CFile* reference = file;
    const int32_t result =
        PWIO::TranslateDocument(true, saveAsVersion6 != 0, record, &reference, port, &sheets,
                                &pages, sheetData, oleItems, windowState);
    if (result != 0) AfxThrowFileException(CFileException::invalidFile, result);
    return;
  }

  if (!record || !*record) AfxThrowFileException(CFileException::genericException);
  fileKind = PWIO::IdentifyDocumentFile(file);
  if (fileKind == 0) AfxThrowFileException(CFileException::invalidFile, -1);
  const int16_t fontVersion = FontVersionOf(file, fileKind);
  const CWaitCursor wait;
  Handle copy = nullptr;
  savedPageWindows.clear();
  {
    const BoundTextConverter converter(fileKind);
    CFile* reference = file;
    const PWIO::DocumentCallback pageWindows(this, &CPWDoc::SerializePageWindowBlock);
    const int32_t result = PWIO::TranslateDocument(false, false, &reference, &copy, nullptr,
                                                   nullptr, nullptr, sheetData, oleItems,
                                                   windowState, pageWindows);
    if (result != 0) {
      savedPageWindows.clear();
      PWIO::IOMemManager().DisposeAll();
      AfxThrowFileException(CFileException::invalidFile, result);
    }
  }
  if (!copy) return;

  loadedFontVersion = fontVersion;
  pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorInstallCallbacks, nullptr, nullptr, 0, fontVersion);
  Handle fonts = H(U32At(copy, kDocFontList));
  if (fonts && IsValidHandle(fonts))
    pwbyteorder::ByteOrderDispatch(kKindFontList, fonts, nullptr, 0, fontVersion);
  else
    pwbytes::PutU32LE(*copy + kDocFontList, 0);

  const uint32_t bridge = U32At(record, kDocBridge);
  ApplyStoredDocumentRecord(copy, record, fileKind == 3 ? 1 : 0);
  pwml_DisposeHandle(copy);
  pwbytes::PutU32LE(*record + kDocBridge, bridge);
  if (bridge && docBridge) {
    docBridge->MakeCurrent();
    docBridge->BuildDocumentColors();
  }

  Handle pageList = H(U32At(record, kDocPageList));
  const int16_t pageCount = I16At(record, kDocPageCount);
  for (int16_t i = 0; i < pageCount; ++i) {
    if (!pageList || !*pageList ||
        pwml_GetHandleSize(pageList) < (int32_t(i) + 1) * kPageEntrySize)
      break;
    Handle list = H(pwbytes::GetU32LE(*pageList + i * kPageEntrySize + kPageObjectList));
    if (!list) {
      pwbytes::PutU16LE(*record + kDocPageCount, uint16_t(i));
      break;
    }
    RestorePageObjectProcs(list);
  }
  // Font numbers are places in one machine's font list: the stored table names them, and when a
  // face stands elsewhere here every text, symbol and chart takes the number its name has here.
  // A table whose faces all stand where they stood changes no number and is not applied.
  if (Handle table = H(U32At(record, kDocFontList))) {
    pwbytes::PutU32LE(*record + kDocFontList, 0);
    if (FontTableMovesAFace(table))
      ApplyDocumentFontTable(record, table);  // it disposes of the table
    else
      pwml_DisposeHandle(table);
  }
  SetDocReadFlag(1);
  SetCanvasReadFlag(1);
  readPagesPending = 1;
}

BOOL CPWDoc::LoadDeferredData() {
  BOOL loaded = FALSE;
  if (deferredDataPending && deferredData) {
    try {
      CMemFile file(4096);
      if (!deferredData->isEmpty())
        file.Write(deferredData->constData(), UINT(deferredData->size()));
      file.SeekToBegin();
      CArchive ar(&file, CArchive::load, kDeferredBuffer);
      ar.m_pDocument = this;
      Serialize(ar);
      ar.Close();
      loaded = TRUE;
    } catch (const CException&) {
      pwui::MessageBox(0, QStringLiteral("The document could not be read."), QString(),
                       MB_OK | MB_ICONEXCLAMATION);
    }
    deferredDataPending = 0;
    delete deferredData;
    deferredData = nullptr;
    // The in-place frame that would open the gallery for a new embedding is not built yet.
  }
  newEmbedding = 0;
  return loaded;
}
