/*
 * Implements the document's OLE client items: where an item sits on its page, which window hosts
 * it, and how its storage travels through archives, global memory blocks and the clipboard. A
 * constructed item registers a live id and looks for a host window; Place and AttachToPortWindow
 * later tie it to a port. Moves and resizing go through SetItemRect, which keeps the rectangle,
 * the origin and the sizes of the current draw aspect in step. Copying runs from SaveToGlobal
 * through plain bytes to LoadFromGlobal, and EndSaveToGlobal releases the block that was handed
 * out.
 */
#include "document/pw_cntr_item.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "document/pw_doc.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/registry/registry.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/screen/screen.h"
#include "platform/storage/compound_file.h"

namespace {
ItemHostOfPortProc gHostOfPort = nullptr;

constexpr LPARAM kHintItem = 1;

void ReadSize(CArchive& ar, int32_t& a, int32_t& b) {
  BYTE bytes[8];
  // A short read throws before either output is assigned, so a caller's pair is not half updated.
  if (ar.Read(bytes, 8) != 8) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  a = int32_t(pwbytes::GetU32LE(bytes));
  b = int32_t(pwbytes::GetU32LE(bytes + 4));
}

}  // namespace

ItemHostOfPortProc SetItemHostOfPort(ItemHostOfPortProc proc) {
  // The previous hook is returned so that a caller can put it back later.
  const ItemHostOfPortProc before = gHostOfPort;
  gHostOfPort = proc;
  return before;
}

IMPLEMENT_SERIAL(CPWCntrItem, COleClientItem, 0)
IMPLEMENT_SERIAL(CASIMFCCntrItem, COleClientItem, 0)

CPWCntrItem::CPWCntrItem() { Construct(); }

CPWCntrItem::CPWCntrItem(CPWDoc* document) : COleClientItem(document) { Construct(); }

void CPWCntrItem::Construct() {
  liveId = pwregistry::Register(pwregistry::Kind::Object, this);
  BindToHostWindow(nullptr);
}

// The registration must end with the object, or the live id would still lead to freed memory.
CPWCntrItem::~CPWCntrItem() { pwregistry::Unregister(liveId); }

CPWDoc* CPWCntrItem::GetPWDocument() const { return dynamic_cast<CPWDoc*>(m_pDocument); }

// ---- binding ----

void CPWCntrItem::Place(GrafPtr port, int16_t page, Handle objectList, int16_t objectIndex) {
  // Port and list are kept as 32-bit slots that mean something in this process alone, which is why
  // StoredForm clears them.
  objInfo.port = pwbytes::ToSlot(port);
  objInfo.page = page;
  objInfo.objectList = pwbytes::ToSlot(objectList);
  objInfo.objectIndex = objectIndex;
}

void CPWCntrItem::AttachToPortWindow(GrafPtr port) {
  // Without a hook or a port this passes null, and BindToHostWindow falls back to the document's
  // first view.
  BindToHostWindow(gHostOfPort && port ? gHostOfPort(port) : nullptr);
}

void CPWCntrItem::GetRecord(uint8_t record[kOleObjItemSize]) {
  std::memcpy(record, &objInfo, kOleObjItemSize);
}

void CPWCntrItem::BindToHostWindow(PWItemHostWindow* window) {
  if (window) {
    hostWnd = window;
    return;
  }
  CPWDoc* doc = GetPWDocument();
  // With no document or no view yet, the present host is kept. Once a first view exists, its
  // answer replaces the host, even when that answer is null.
  if (!doc || doc->GetViewCount() == 0) return;
  PWDocViewWindow* view = dynamic_cast<PWDocViewWindow*>(doc->GetView(0));
  hostWnd = view ? view->GetCurrentItemHost() : nullptr;
}

void CPWCntrItem::InvalidateItem() {
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 0, this);
}

SIZE CPWCntrItem::GetDisplaySize() const {
  // Icon and content sizes are held apart, so switching the aspect does not lose the size used by
  // the other one.
  return m_nDrawAspect == pwole::DVASPECT_ICON ? iconDisplaySize : contentDisplaySize;
}
void CPWCntrItem::SetDisplaySize(const SIZE& size) {
  (m_nDrawAspect == pwole::DVASPECT_ICON ? iconDisplaySize : contentDisplaySize) = size;
}
SIZE CPWCntrItem::GetReferenceExtent() const {
  return m_nDrawAspect == pwole::DVASPECT_ICON ? iconExtent : contentExtent;
}
void CPWCntrItem::SetReferenceExtent(const SIZE& size) {
  (m_nDrawAspect == pwole::DVASPECT_ICON ? iconExtent : contentExtent) = size;
}

void CPWCntrItem::SetItemRect(const RECT& rect) {
  position = rect;
  origin = POINT{rect.left, rect.top};
  const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  SetDisplaySize(size);
  SetReferenceExtent(size);
}

void CPWCntrItem::SetItemRectAndExtent(const RECT& rect) {
  // Invalidating before and after the change covers both the old and the new area.
  InvalidateItem();
  SetItemRect(rect);
  SetExtent(SIZE{rect.right - rect.left, rect.bottom - rect.top}, m_nDrawAspect);
  InvalidateItem();
}

void CPWCntrItem::ResetReferenceExtent() {
  InvalidateItem();
  SetReferenceExtent(SIZE{0, 0});
  AutoSizeToExtent();
}

void CPWCntrItem::AutoSizeToExtent() {
  SIZE extent{0, 0};
  // Nothing changes when automatic sizing is off or no extent is cached for the current aspect.
  if (!autoSize || !GetCachedExtent(&extent, m_nDrawAspect)) return;
  // 0.01 mm to screen pixels as a client context of the screen maps them.
  const int dpiX = pwscreen::ScreenDeviceCaps(88), dpiY = pwscreen::ScreenDeviceCaps(90);
  const double zoom = hostWnd ? hostWnd->GetZoomFactor() : 1.0;
  // 2540 units are one inch: an extent of 5080 at 96 dpi gives 192 pixels, and a zoom of 1.5 then
  // makes it 288.
  const int pixelsX = int(std::lround(double(extent.cx) * dpiX / 2540.0));
  const int pixelsY = int(std::lround(double(extent.cy) * dpiY / 2540.0));
  const int width = int(pixelsX * zoom), height = int(pixelsY * zoom);
  // A difference of one pixel counts as rounding: a new width of 288 against a present 289 moves
  // nothing, while 291 does.
  const bool differs = std::abs(width - (position.right - position.left)) > 1 ||
                       std::abs(height - (position.bottom - position.top)) > 1;
  if (!differs || IsInPlaceActive()) return;
  InvalidateItem();
  SetItemRect(RECT{position.left, position.top, position.left + width, position.top + height});
  InvalidateItem();
  if (hostWnd) hostWnd->ItemMoved(this);
}

DWORD CPWCntrItem::GetMiscStatus(DWORD) const { return 0; }

// ---- storing ----

void CPWCntrItem::Serialize(CArchive& ar) {
  // An item created by the archive through the default constructor has no document yet and takes
  // the archive's.
  if (!m_pDocument) m_pDocument = dynamic_cast<COleDocument*>(ar.m_pDocument);
  // The item's own fields follow whatever became of the class library's part.
  try {
    COleClientItem::Serialize(ar);
  } catch (...) {
  }
  if (ar.IsStoring()) {
    ar << kTag;
    ar << int32_t(origin.x) << int32_t(origin.y);
    ar << int32_t(iconDisplaySize.cx) << int32_t(iconDisplaySize.cy);
    ar << int32_t(iconExtent.cx) << int32_t(iconExtent.cy);
    ar << int32_t(contentDisplaySize.cx) << int32_t(contentDisplaySize.cy);
    ar << int32_t(contentExtent.cx) << int32_t(contentExtent.cy);
    // The slots are cleared in copies, since the item goes on being used after a save. The order
    // of writes is the stored layout: after the tag come five pairs (40 bytes), the two records
    // (40 and 300) and the rectangle (16), 396 bytes in all. The reading branch must match it.
    const OleObjItem info = StoredForm(objInfo);
    const OleLinkState link = StoredForm(linkState);
    ar.Write(&info, sizeof info);
    ar.Write(&link, sizeof link);
    ar << int32_t(position.left) << int32_t(position.top) << int32_t(position.right)
       << int32_t(position.bottom);
    return;
  }
  WORD tag = 0;
  ar >> tag;
  // A wrong tag means the stream is not at the item's own fields, so reading stops before any of
  // the fields below is overwritten.
  if (tag != kTag) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  int32_t a = 0, b = 0;
  ReadSize(ar, a, b), origin = POINT{a, b};
  ReadSize(ar, a, b), iconDisplaySize = SIZE{a, b};
  ReadSize(ar, a, b), iconExtent = SIZE{a, b};
  ReadSize(ar, a, b), contentDisplaySize = SIZE{a, b};
  ReadSize(ar, a, b), contentExtent = SIZE{a, b};
  ar.Read(&objInfo, sizeof objInfo);
  ar.Read(&linkState, sizeof linkState);
  BYTE rect[16] = {};
  ar.Read(rect, 16);
  position = RECT{int32_t(pwbytes::GetU32LE(rect)), int32_t(pwbytes::GetU32LE(rect + 4)),
                  int32_t(pwbytes::GetU32LE(rect + 8)), int32_t(pwbytes::GetU32LE(rect + 12))};
  // The in-memory slots are rebuilt: stored bytes of them mean nothing here.
  objInfo.port = 0;
  objInfo.objectList = 0;
  objInfo.item = liveId;
  linkState.window = hostWnd ? hostWnd->GetItemHostHwnd() : 0;
  // When no canvas port is current, port and list stay 0 until Place supplies them.
  if (GrafPtr port = GetCurrentCanvasPort()) {
    objInfo.port = pwbytes::ToSlot(port);
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) objInfo.objectList = w->objectList;
    if (gHostOfPort)
      if (PWItemHostWindow* host = gHostOfPort(port)) hostWnd = host;
  }
}

void CASIMFCCntrItem::Serialize(CArchive& ar) {
  COleClientItem::Serialize(ar);
  if (ar.IsStoring()) return;
  // This class reads the two records and the rectangle straight after the base part, with no tag
  // or size pairs between.
  ar.Read(&objInfo, sizeof objInfo);
  ar.Read(&linkState, sizeof linkState);
  BYTE rect[16] = {};
  ar.Read(rect, 16);
  position = RECT{int32_t(pwbytes::GetU32LE(rect)), int32_t(pwbytes::GetU32LE(rect + 4)),
                  int32_t(pwbytes::GetU32LE(rect + 8)), int32_t(pwbytes::GetU32LE(rect + 12))};
  // A connection from an earlier session no longer exists, so the link state starts again as
  // unconnected with no data format chosen.
  linkState.connection = 0;
  linkState.word28 = 0;
  linkState.dataState = -1;
}

// ---- the core's global blocks ----

BOOL CPWCntrItem::SaveToGlobal(HGLOBAL* block) {
  // Cleared first, so a caller sees 0 after any failure.
  if (block) *block = 0;
  try {
    const HGLOBAL mem = pwglobalmem::GlobalFromBytes(pwstorage::StorageToBytes(storage_));
    if (!mem) return FALSE;
    savedStorage = true;
    // Without an output pointer no one could free the block, so it is released here and the call
    // just reports success.
    if (block) *block = mem;
    else pwglobalmem::GlobalFree(mem);
    return TRUE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

void CPWCntrItem::EndSaveToGlobal(HGLOBAL block) {
  // The block belongs to the temporary lock bytes, which go with it.
  if (block) {
    pwglobalmem::GlobalUnlock(block);
    pwglobalmem::GlobalFree(block);
  }
  savedStorage = false;
}

BOOL CPWCntrItem::LoadFromGlobal(HGLOBAL block) {
  // Going through uint16_t avoids sign extension: an id of -1 becomes 65535, not 4294967295.
  // Without a CPWDoc the number is left as it was, which is why callers test it for 0 after
  // loading.
  if (CPWDoc* doc = GetPWDocument()) m_dwItemNumber = DWORD(uint16_t(doc->GetNextItemId()));
  try {
    CreateStorageOnGlobal(block);
  } catch (const COleException&) {
    return FALSE;
  }
  SetItemState(loadedState);
  return TRUE;
}

BOOL CPWCntrItem::CreateCloneFrom(CPWCntrItem* source) {
  if (!source) return FALSE;
  HGLOBAL bytes = 0;
  if (!source->SaveToGlobal(&bytes) || !bytes) return FALSE;
  const QByteArray copy = pwglobalmem::GlobalBytes(bytes);
  // The bytes are already copied, so the source's block can go; the load below gets a block of its
  // own and consumes it.
  source->EndSaveToGlobal(bytes);
  if (!LoadFromGlobal(pwglobalmem::GlobalFromBytes(copy))) return FALSE;
  SetExtent(source->GetExtent(), source->GetDrawAspect());
  return GetItemNumber() != 0;
}

void CPWCntrItem::CreateStorageOnGlobal(HGLOBAL block) {
  if (!block) {
    storage_.Clear();
    return;
  }
  const QByteArray bytes = pwglobalmem::GlobalBytes(block);
  // This function owns the block from here on and frees it before checking the contents, so
  // callers must not free it, even after a failure.
  pwglobalmem::GlobalFree(block);
  if (!pwstorage::StgIsStorageBytes(bytes)) AfxThrowOleException(pwstorage::STG_E_FILEALREADYEXISTS);
  try {
    auto file = pwstorage::CompoundFile::FromBytes(bytes);
    // The old storage is cleared after the new bytes have parsed, so a file that fails in
    // FromBytes leaves it intact.
    storage_.Clear();
    file->Root().CopyTo(storage_);
  } catch (const CFileException&) {
    // LoadFromGlobal catches COleException, so a file error has to be turned into one to become
    // its FALSE result.
    AfxThrowOleException(pwstorage::STG_E_DOCFILECORRUPT);
  }
}

// ---- changes and the clipboard ----

void CPWCntrItem::OnChange(int code, DWORD parameter) {
  COleClientItem::OnChange(code, parameter);
  switch (code) {
    case pwole::OLE_CHANGED:
      // New content may have a new extent, so the item is resized before the document is marked as
      // modified.
      AutoSizeToExtent();
      if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
      break;
    case pwole::OLE_SAVED:
      if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
      break;
    case pwole::OLE_CHANGED_STATE:
    case pwole::OLE_CHANGED_ASPECT:
      InvalidateItem();
      break;
    default:
      break;
  }
}

QMimeData* CPWCntrItem::OnGetClipboardData(BOOL, const POINT* offset, const SIZE* size) {
  auto* source = new QMimeData;
  try {
    const QString embedded = pwclipboard::MimeTypeForFormat(
        pwclipboard::RegisterClipboardFormat(QStringLiteral("Embedded Object")));
    const QString descriptor = pwclipboard::MimeTypeForFormat(
        pwclipboard::RegisterClipboardFormat(QStringLiteral("Object Descriptor")));
    source->setData(embedded, pwstorage::StorageToBytes(storage_));
    // The descriptor: size, class id (none known), aspect, extent, offset, status, no names.
    QByteArray d(52, '\0');
    auto* p = reinterpret_cast<uint8_t*>(d.data());
    // The first word holds the total length of 52. The 16 bytes of class id at offset 4 stay zero,
    // which puts the aspect at 4 + 16 = 20.
    pwbytes::PutU32LE(p, 52);
    pwbytes::PutU32LE(p + 20, m_nDrawAspect);
    // Without a given size the item's own extent is used; without an offset bytes 32 to 39 stay
    // zero.
    const SIZE extent = size ? *size : m_extent;
    pwbytes::PutU32LE(p + 24, uint32_t(extent.cx));
    pwbytes::PutU32LE(p + 28, uint32_t(extent.cy));
    if (offset) {
      pwbytes::PutU32LE(p + 32, uint32_t(offset->x));
      pwbytes::PutU32LE(p + 36, uint32_t(offset->y));
    }
    source->setData(descriptor, d);
  } catch (...) {
    // Ownership passes to the caller on return, so an exception before that must delete the object
    // here.
    delete source;
    throw;
  }
  return source;
}

// ---- in place ----

BOOL CPWCntrItem::DoVerb(LONG verb, void* view, void* message) {
  // A view that is already set is kept. The result is TRUE even if the verb fails, because
  // ActivateInHost deals with the error code.
  if (!activeView) activeView = view;
  ActivateInHost(verb, hostWnd, message);
  return TRUE;
}

BOOL CPWCntrItem::CanActivate() {
  if (m_nDrawAspect == pwole::DVASPECT_ICON) return FALSE;
  activeView = hostWnd;
  return hostWnd && hostWnd->GetItemHostHwnd() != 0;
}

void CPWCntrItem::ActivateInHost(LONG verb, PWItemHostWindow*, void*) {
  // No server can be started for the object: its verb answers so before anything runs.
  int32_t sc = ObjectDoVerb(verb);
  if (sc == pwole::OLE_E_STATIC) {
    const QString text = pwresources::LoadStringResource(3877).value_or(QString());
    pwui::MessageBox(0, text, QString(), MB_ICONEXCLAMATION);
    // The user has just been told, so the code becomes success before the link flag and
    // CheckGeneral look at it.
    sc = pwole::S_OK;
  }
  if (!IsInPlaceActive()) activeView = nullptr;
  m_bLinkUnavail = sc < 0;
  CheckGeneral(sc);
}

void CPWCntrItem::OnActivate() {
  if (hostWnd) hostWnd->SetActiveItem(this);
}

BOOL CPWCntrItem::OnChangeItemPosition(const RECT& rect) {
  InvalidateItem();
  SetItemRect(rect);
  InvalidateItem();
  if (hostWnd) hostWnd->ItemMoved(this);
  if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
  return TRUE;
}

void CPWCntrItem::OnActivateUI() {
  SetItemState(activeUIState);
  OnChange(pwole::OLE_CHANGED_STATE, DWORD(activeUIState));
}

void CPWCntrItem::OnDeactivateUI(BOOL) {
  // Without this test, an item that was merely loaded would be raised to the active state.
  if (m_nItemState != activeUIState) return;
  SetItemState(activeState);
  OnChange(pwole::OLE_CHANGED_STATE, DWORD(activeState));
}

void CPWCntrItem::OnGetClipRect(RECT& rect) {
  rect = RECT{0, 0, 0, 0};
  const HWND host = hostWnd ? hostWnd->GetItemHostHwnd() : 0;
  // Without a host window the clip rectangle is empty; without a parent it is the host's whole
  // client area.
  if (!host || !pwmessages::GetClientRect(host, &rect)) return;
  const HWND parent = pwmessages::GetParent(host);
  RECT outer{0, 0, 0, 0};
  if (!parent || !pwmessages::GetClientRect(parent, &outer)) return;
  // The parent's corner is taken through screen coordinates into the host's. With the parent at
  // (100, 100) on screen and the host at (80, 90) it becomes (20, 10), so a 300 by 200 parent
  // covers (20, 10) to (320, 210).
  POINT topLeft{0, 0};
  pwmessages::ClientToScreen(parent, &topLeft);
  pwmessages::ScreenToClient(host, &topLeft);
  outer = RECT{topLeft.x, topLeft.y, topLeft.x + outer.right, topLeft.y + outer.bottom};
  rect = RECT{std::max(rect.left, outer.left), std::max(rect.top, outer.top),
              std::min(rect.right, outer.right), std::min(rect.bottom, outer.bottom)};
  // Areas that do not overlap give a right edge left of the left one, or a bottom above the top;
  // that becomes an empty rectangle.
  if (rect.right < rect.left || rect.bottom < rect.top) rect = RECT{0, 0, 0, 0};
}
