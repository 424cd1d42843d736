/*
 * Holds linked grid areas as OLE client items on a system where no link source can be bound, so an
 * item lives on its stored moniker, its cell range and the book data handed to it. A data change
 * sets flags in linkState and posts a message with the item's live id to the data window;
 * DeliverLinkItemMessage turns the id back into an item, and the refresh then sends the window a
 * request to fill the cells. Loading reads the whole stored record even when the link fails, and
 * then freezes the item.
 */
#include "document/grid_cntr_item.h"

#include <unordered_map>

#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "platform/bytes.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/doc_template.h"
#include "platform/registry/registry.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/storage/compound_file.h"
#include "platform/win32/messages.h"

namespace {

// The map owns nothing: the constructors enter an item and the destructor takes it out. As a local
// static it exists before the first item needs it.
std::unordered_map<uint32_t, CPWGridCntrItem*>& LiveLinks() {
  static std::unordered_map<uint32_t, CPWGridCntrItem*> links;
  return links;
}

// An item root storage that is set wins over the document's own; null means there is neither, and
// callers test for it.
pwstorage::CompoundStorage* RootOf(COleDocument* document) {
  if (pwstorage::CompoundStorage* root = pwole::ItemRootStorage()) return root;
  if (document && document->GetRootStorage()) return &document->GetRootStorage()->Root();
  return nullptr;
}

// The class library's report of a failed OLE operation.
void ReportOleError(int32_t sc) {
  // The unsigned cast matters because failure codes are negative: 0x80030002 would otherwise print
  // with a minus sign.
  AfxMessageBox(QStringLiteral("OLE error 0x%1").arg(uint32_t(sc), 8, 16, QLatin1Char('0')),
                MB_ICONEXCLAMATION);
}

}  // namespace

IMPLEMENT_SERIAL(CPWGridCntrItem, COleClientItem, 0)

CPWGridCntrItem::CPWGridCntrItem() { Construct(); }
CPWGridCntrItem::CPWGridCntrItem(CPWDoc* document) : COleClientItem(document) { Construct(); }

void CPWGridCntrItem::Construct() {
  liveId = pwregistry::Register(pwregistry::Kind::Object, this);
  LiveLinks()[liveId] = this;
}

CPWGridCntrItem::~CPWGridCntrItem() {
  try {
    // A right edge of -1 marks an item without cells. Release sends a window message, whose
    // handler may throw, and an exception must not leave a destructor.
    if (cellRange.right >= 0 || bookStreamOpen) Release();
  } catch (...) {
  }
  // From here on a message still queued for this id finds no item and is dropped.
  LiveLinks().erase(liveId);
  pwregistry::Unregister(liveId);
}

CPWDoc* CPWGridCntrItem::GetPWDocument() const { return dynamic_cast<CPWDoc*>(m_pDocument); }

CPWGridCntrItem* FindLinkItem(uint32_t liveId) {
  auto it = LiveLinks().find(liveId);
  return it == LiveLinks().end() ? nullptr : it->second;
}

// Messages carry the id and not a pointer, since the item may be deleted between post and
// delivery. A refresh message counts only with lParam 1; false tells the caller that nothing was
// done.
bool DeliverLinkItemMessage(UINT message, WPARAM itemId, LPARAM lParam) {
  CPWGridCntrItem* item = FindLinkItem(uint32_t(itemId));
  if (!item) return false;
  if (message == PWM_LINKREFRESH && lParam == 1) item->RefreshFromLink();
  else if (message == PWM_LINKRELOAD) item->ReloadIfRefreshing();
  else return false;
  return true;
}

QString MonikerDisplayName(const QByteArray& moniker) {
  // A file moniker: its class id, then u16 anti-moniker count, u32 length and the ANSI path.
  static const uint8_t kFileMoniker[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  const QByteArray id(reinterpret_cast<const char*>(kFileMoniker), 16);
  const qsizetype at = moniker.indexOf(id);
  // The fixed part takes 22 bytes: 16 of class id, 2 of count and 4 of length. The length
  // therefore stands at offset 18 and the path at 22.
  if (at < 0 || moniker.size() - at < 22) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(moniker.constData()) + at + 18;
  const uint32_t length = pwbytes::GetU32LE(p);
  // With the id at 0 in a 40-byte moniker, a length up to 18 is accepted; a longer one would read
  // past the end.
  if (length == 0 || length > uint32_t(moniker.size() - at - 22)) return {};
  QByteArray path(reinterpret_cast<const char*>(p + 4), qsizetype(length));
  // The stored length can count the terminator, which must not become part of the name.
  if (path.endsWith('\0')) path.chop(1);
  return QString::fromLocal8Bit(path);
}

// ---- storing ----

void CPWGridCntrItem::Serialize(CArchive& ar) {
  // An item made by the archive comes from the default constructor and has no document yet; the
  // storage and numbering steps below need one.
  if (!m_pDocument) m_pDocument = dynamic_cast<COleDocument*>(ar.m_pDocument);
  if (ar.IsStoring()) {
    // The reading half takes these fields in the same order and widths, so both halves must change
    // together, and kVersion with them. The constant 1 is read back and dropped.
    ar << kVersion << DWORD(m_dwItemNumber) << DWORD(1) << WORD(m_bMoniker ? 1 : 0)
       << DWORD(m_nDrawAspect);
    const QString name = LinkName();
    ar.WriteCountedString(name);
    if (monikerPresent)
      if (pwstorage::CompoundStorage* root = RootOf(m_pDocument)) root->CreateStream(name) = monikerBytes;
    // These two go out as raw bytes, so the layout of the structures is part of the file format.
    const OleObjItem info = StoredForm(objInfo);
    const OleLinkState link = StoredForm(linkState);
    ar.Write(&info, sizeof info);
    ar.Write(&link, sizeof link);
    ar << int32_t(cellRange.left) << int32_t(cellRange.top) << int32_t(cellRange.right)
       << int32_t(cellRange.bottom);
    // No link interface answers here: the option is the one the item holds.
    ar << DWORD(updateOption);
    return;
  }
  loadFailed = 0;
  DWORD version = 0, number = 0, third = 0, aspect = 0;
  WORD moniker = 0;
  ar >> version;
  // Another version ends the load with an exception, because the fields after it could not be
  // placed. A failed link, in contrast, only sets loadFailed.
  if (version != kVersion) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  ar >> number >> third >> moniker >> aspect;
  m_dwItemNumber = number;
  m_bMoniker = moniker != 0;
  m_nDrawAspect = aspect;
  // Reading goes on after a failure: the rest of this record must be consumed, or the next object
  // in the archive would start at the wrong byte.
  if (!ReadLink(ar)) loadFailed = 1;
  // The numbers of items read, opened or not, stay taken.
  if (CPWDoc* doc = GetPWDocument())
    if (int32_t(number) >= doc->nextItemNumber && number < 0x7FFF) doc->nextItemNumber = int16_t(number + 1);
  ar.Read(&objInfo, sizeof objInfo);
  ar.Read(&linkState, sizeof linkState);
  BYTE range[16];
  if (ar.Read(range, 16) != 16) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  cellRange = RECT{int32_t(pwbytes::GetU32LE(range)), int32_t(pwbytes::GetU32LE(range + 4)),
                   int32_t(pwbytes::GetU32LE(range + 8)), int32_t(pwbytes::GetU32LE(range + 12))};
  // A window handle from the file means nothing in this run; the live data window takes its place
  // if there is one.
  linkState.window = 0;
  if (CPWDoc* doc = GetPWDocument()) {
    PWDocFrameWindow* frame = doc->GetChildFrame();
    const HWND data = frame && frame->IsLiveWindow() ? frame->GetDataWindowHwnd() : 0;
    if (data && pwmessages::IsWindow(data)) {
      linkState.window = data;
      frame->AddLinkItem(this);
    }
  }
  objInfo.port = 0;
  // The stored id belonged to an earlier run, so the item's present one replaces it.
  objInfo.item = liveId;
  DWORD option = OLEUPDATE_ALWAYS;
  ar >> option;
  updateOption = option;
  if (loadFailed) {
    // Kept as a frozen link: the cells and the stored bytes stay, and it never refreshes.
    frozen = true;
    return;
  }
  linkState.connection = 0;
  linkState.word28 = 0;
  linkState.dataState = -1;
  linkState.flags = kRefreshWanted;
  PostRefresh();
}

// Answers FALSE on every path: without a stream there is no moniker, and with one the source still
// cannot be bound. The moniker bytes are kept all the same, so a later save can write them again.
BOOL CPWGridCntrItem::ReadLink(CArchive& ar) {
  const QString name = ar.ReadCountedString();
  pwstorage::CompoundStorage* root = RootOf(m_pDocument);
  const QByteArray* stream = root ? root->FindStream(name) : nullptr;
  monikerPresent = stream != nullptr;
  monikerBytes = stream ? *stream : QByteArray();
  if (!stream) {
    m_bLinkUnavail = TRUE;
    return FALSE;
  }
  // No source can be bound on this system: the link is not created.
  m_bLinkUnavail = TRUE;
  CPWDoc* doc = GetPWDocument();
  // One message per document, however many links it holds.
  if (doc && !doc->linkMessageShown) {
    doc->linkMessageShown = 1;
    QString text = pwresources::LoadStringResource(3516).value_or(QString());
    text.replace(QStringLiteral("%s"), MonikerDisplayName(monikerBytes));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return FinishCreate(pwole::MK_E_UNAVAILABLE);
}

int32_t CPWGridCntrItem::FindMovedSource() { return pwole::MK_E_CANTOPENFILE; }

bool CPWGridCntrItem::UpdateLinkNow() {
  if (IsRunning()) return false;
  // Binding to the source answers unavailable.
  m_bLinkUnavail = TRUE;
  return true;
}

BOOL CPWGridCntrItem::CreateLinkFromData(void*, int, UINT) {
  // The number is taken before the creation fails, so it is used up. Going through 16 bits keeps a
  // negative id from filling the upper half of the DWORD.
  if (CPWDoc* doc = GetPWDocument()) m_dwItemNumber = DWORD(uint16_t(doc->GetNextItemId()));
  return FinishCreate(pwole::MK_E_UNAVAILABLE);
}

BOOL CPWGridCntrItem::GetSourceDisplayName(QString* name) const {
  if (!monikerPresent) return FALSE;
  if (name) *name = MonikerDisplayName(monikerBytes);
  return TRUE;
}

BOOL CPWGridCntrItem::FinishCreate(int32_t sc) {
  if (sc < 0) return FALSE;
  // No object was created: the class library's object interface is missing.
  return FALSE;
}

// Sorts a result four ways: 0 clears m_scLast, a positive code is kept there and passes, the two
// moniker errors ask for the link to be broken and count as handled, and other failures are shown
// and thrown.
void CPWGridCntrItem::CheckGeneral(int32_t sc) {
  m_scLast = 0;
  if (sc == 0) return;
  m_scLast = sc;
  if (sc >= 0) return;
  if (sc == pwole::MK_E_CANTOPENFILE || sc == pwole::MK_E_CONNECTMANUALLY) {
    m_scLast = 0;
    // The change-source dialog has no source to offer here: as if it was cancelled.
    FreezeLink();
    return;
  }
  pwui::MessageBox(0, QStringLiteral("An OLE error has occured\n, Code = 0x%1").arg(uint32_t(sc), 0, 16),
                   QStringLiteral("Plotwell"), MB_OK);
  AfxThrowOleException(sc);
}

BOOL CPWGridCntrItem::FreezeLink() {
  if (!linkState.window || !pwmessages::IsWindow(linkState.window)) return FALSE;
  const HWND target = pwmessages::GetParent(linkState.window);
  if (!target) return FALSE;
  // This only posts the command, so the link is broken after the current call has returned. The
  // cast keeps a negative item id from going below the command base.
  pwmessages::PostMessage(target, WM_COMMAND, WPARAM(kBreakLinkCommandBase + uint16_t(objInfo.itemId)), 0);
  return TRUE;
}

void CPWGridCntrItem::Release() {
  DataUnadvise();
  if (linkState.window && cellRange.right >= 0) {
    // The request and the range are passed by address, which works because SendMessage returns
    // only after the window has handled them. A post would leave pointers to a dead local.
    LinkAreaRequest request{3, objInfo.pageNumber, nullptr, this};
    pwmessages::SendMessage(linkState.window, PWM_LINKAREA, WPARAM(&cellRange), LPARAM(&request));
    // Marks the area as gone, so a second Release, such as the destructor's, sends no further
    // request.
    cellRange = RECT{0, 0, -1, 0};
  }
  bookStream.clear();
  bookStreamOpen = false;
}

// ---- the refresh ----

void CPWGridCntrItem::PostRefresh() {
  // One queued message covers any number of changes until RefreshFromLink clears the flag.
  if (linkState.flags & kRefreshPosted) return;
  linkState.flags |= kRefreshPosted;
  if (linkState.window) pwmessages::PostMessage(linkState.window, PWM_LINKREFRESH, WPARAM(liveId), 1);
}

void CPWGridCntrItem::RefreshFromLink() {
  // Cleared before the work starts, so that a change arriving meanwhile can post again.
  linkState.flags &= ~kRefreshPosted;
  if (linkState.flags & kRefreshWanted) {
    linkState.flags |= kRefreshHandling;
    if (linkState.dataState == -1) FetchLinkData(nullptr);
    // With still no data the refresh stops here and kRefreshWanted stays set.
    if (linkState.dataState == -1) {
      linkState.flags &= ~kRefreshHandling;
      return;
    }
    bool goOn = true;
    if (linkState.flags & kRefreshNeedsFetch) {
      // Book data already in memory answers the need for a fetch. Without it kRefreshWanted also
      // stays set, and the cells are left alone.
      if (bookStreamOpen) linkState.flags &= ~kRefreshNeedsFetch;
      else goOn = false;
    }
    if (goOn) {
      if (linkState.window) {
        // Kind 1 goes out for an area that already exists, kind 0 for an item without cells. The
        // window may change request.sheet, so the page number is taken from it after the call.
        LinkAreaRequest request{cellRange.right >= 0 ? 1 : 0, objInfo.pageNumber, &bookStream, this};
        pwmessages::SendMessage(linkState.window, PWM_LINKAREA, WPARAM(&cellRange), LPARAM(&request));
        objInfo.pageNumber = int16_t(request.sheet);
      }
      linkState.flags &= ~kRefreshWanted;
    }
    linkState.flags &= ~kRefreshHandling;
  }
  // Picks up what arrived during the handling above, by a fresh message and not by a loop.
  if (linkState.flags & kRefreshAgain) {
    linkState.flags &= ~kRefreshAgain;
    linkState.flags |= kRefreshWanted;
    PostRefresh();
  }
}

void CPWGridCntrItem::OnDataChange(DWORD medium, HGLOBAL block) {
  if (frozen || updateOption == OLEUPDATE_ONCALL) return;
  if (medium == TYMED_HGLOBAL) {
    if (ImportBookData(block)) {
      // The cells are filled on the second message: the first finds kRefreshWanted clear, skips to
      // kRefreshAgain, sets kRefreshWanted and posts once more.
      linkState.flags &= ~kRefreshNeedsFetch;
      linkState.flags |= kRefreshAgain;
      linkState.flags &= ~kRefreshWanted;
      PostRefresh();
    }
    return;
  }
  if (medium != TYMED_NULL) return;
  // TYMED_NULL tells of a change without bringing the data, so a reload is queued ahead of the
  // refresh.
  if (linkState.window) pwmessages::PostMessage(linkState.window, PWM_LINKRELOAD, WPARAM(liveId), 0);
  linkState.flags |= kRefreshNeedsFetch;
  // During a refresh the change is only noted, and RefreshFromLink posts for it at its end.
  // Otherwise it posts at once, unless a refresh is already wanted.
  if (linkState.flags & kRefreshHandling) {
    linkState.flags |= kRefreshAgain;
  } else if (!(linkState.flags & kRefreshWanted)) {
    linkState.flags |= kRefreshWanted;
    PostRefresh();
  }
}

// Failures are thrown and caught within the method, so each OLE error leads to one report and
// FALSE. The parser's file exception is turned into an OLE one to take the same way.
BOOL CPWGridCntrItem::ImportBookData(HGLOBAL block) {
  try {
    const QByteArray bytes = pwglobalmem::GlobalBytes(block);
    if (!pwstorage::StgIsStorageBytes(bytes)) AfxThrowOleException(pwstorage::STG_E_FILEALREADYEXISTS);
    std::unique_ptr<pwstorage::CompoundFile> file;
    try {
      file = pwstorage::CompoundFile::FromBytes(bytes);
    } catch (const CFileException&) {
      AfxThrowOleException(pwstorage::STG_E_DOCFILECORRUPT);
    }
    const QByteArray* book = file->Root().FindStream(u"Book");
    if (!book) AfxThrowOleException(pwstorage::STG_E_FILENOTFOUND);
    return CopyStreamToMemory(*book);
  } catch (const COleException& e) {
    ReportOleError(e.m_sc);
    return FALSE;
  }
}

BOOL CPWGridCntrItem::CopyStreamToMemory(const QByteArray& stream) {
  // The stream belongs to the compound file, which is gone when the import returns; the item needs
  // a value of its own.
  bookStream = stream;
  bookStreamOpen = true;
  return TRUE;
}

BOOL CPWGridCntrItem::SetupDataAdvise(void* dataObject) {
  // TRUE here means that there was nothing to set up, not that a connection exists.
  if (!dataObject || !linkState.window) return TRUE;
  // The data window's link format is offered only by a live data object, which none is here.
  return FALSE;
}

BOOL CPWGridCntrItem::AdviseData(const OleFormatEtc&, DWORD) {
  if (linkState.connection) return TRUE;
  // There is no data interface to advise.
  return FALSE;
}

void CPWGridCntrItem::EnsureCached(const OleFormatEtc&) {}

BOOL CPWGridCntrItem::DataUnadvise() {
  linkState.connection = 0;
  return TRUE;
}

BOOL CPWGridCntrItem::FetchLinkData(void*) {
  // A static item or one whose object is not running cannot fetch; none runs here.
  return FALSE;
}

BOOL CPWGridCntrItem::ReloadLinkData() { return FetchLinkData(nullptr); }

void CPWGridCntrItem::ReloadIfRefreshing() {
  if (objInfo.flags & kLinkItemRefreshes) ReloadLinkData();
}

BOOL CPWGridCntrItem::FetchGlobalData(void*) {
  fetching = 1;
  fetching = 0;
  return FALSE;
}

// The base class handles the change first. Hint 1 with the item lets views update that item alone;
// the call at the end reaches all views without a hint, whatever the code was.
void CPWGridCntrItem::OnChange(int code, DWORD parameter) {
  COleClientItem::OnChange(code, parameter);
  auto updateItem = [this] {
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 1, this);
  };
  switch (code) {
    case pwole::OLE_CHANGED:
      updateItem();
      if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
      // Only a change of the content aspect reloads; other aspects leave the cell data as it is.
      if (parameter == pwole::DVASPECT_CONTENT) ReloadLinkData();
      break;
    case pwole::OLE_SAVED:
      ReloadLinkData();
      break;
    case pwole::OLE_CHANGED_STATE:
      updateItem();
      if (objInfo.flags & kLinkItemRefreshes) {
        if (m_nItemState == openState) SetupDataAdvise(nullptr);
        else DataUnadvise();
      }
      break;
    case pwole::OLE_CHANGED_ASPECT:
      updateItem();
      break;
    default:
      break;
  }
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 0, nullptr);
}

// ---- the interface parts ----

int32_t CPWGridCntrItem::XOleClientSite::SaveObject() {
  // The object is never dirty: no server holds it.
  return pwole::S_OK;
}

int32_t CPWGridCntrItem::XOleClientSite::GetMoniker(DWORD assign, DWORD, QString* moniker) {
  constexpr DWORD kUnassign = 3;
  if (moniker) moniker->clear();
  // A linking document's moniker is that of an open document of a running server; there is
  // none, so no moniker results.
  if (assign == kUnassign) item->m_bMoniker = FALSE;
  return pwole::E_FAIL;
}

int32_t CPWGridCntrItem::XOleClientSite::GetContainer() { return pwole::E_NOINTERFACE; }

int32_t CPWGridCntrItem::XOleClientSite::ShowObject() { return pwole::S_OK; }

int32_t CPWGridCntrItem::XOleClientSite::OnShowWindow(BOOL shown) {
  // An item active in place keeps that state; setting it to open or loaded would lose it.
  if (item->IsInPlaceActive()) return pwole::S_OK;
  const ItemState state = shown ? openState : loadedState;
  // The caller is on the other side of an OLE interface, which exceptions must not cross.
  try {
    item->SetItemState(state);
    item->OnChange(pwole::OLE_CHANGED_STATE, DWORD(state));
  } catch (...) {
  }
  return pwole::S_OK;
}

int32_t CPWGridCntrItem::XOleClientSite::RequestNewObjectLayout() {
  return int32_t(0x80004001u);  // E_NOTIMPL
}

void CPWGridCntrItem::XAdviseSink2::OnLinkSrcChange() {
  if (item->m_pDocument) item->m_pDocument->SetModifiedFlag(TRUE);
}
