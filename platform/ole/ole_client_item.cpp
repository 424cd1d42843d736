/*
 * Stores, reloads and draws embedded items whose content is a private copy of a sub-storage.
 * Serialize splits an item in two: three numbers go through the archive, while the storage goes
 * into a root found by RootFor under a name made from the item number. Draw and GetCachedExtent
 * both decode the presentation stream from that storage. Verbs pass through ObjectDoVerb to
 * CheckGeneral, which turns failure codes into exceptions.
 */
#include "platform/ole/ole_client_item.h"

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/ole_document.h"
#include "platform/ole/presentation.h"

namespace pwole {
namespace {
pwstorage::CompoundStorage* gItemRoot = nullptr;
}  // namespace

// The returned root lets a caller put the former one back when its archive is done, so nested runs
// do not disturb each other.
pwstorage::CompoundStorage* SetItemRootStorage(pwstorage::CompoundStorage* root) {
  pwstorage::CompoundStorage* before = gItemRoot;
  gItemRoot = root;
  return before;
}

pwstorage::CompoundStorage* ItemRootStorage() { return gItemRoot; }

}  // namespace pwole

IMPLEMENT_DYNAMIC(COleClientItem, CObject)

COleClientItem::COleClientItem(COleDocument* document) : m_pDocument(document) {}

QString COleClientItem::GetItemName() const {
  return QStringLiteral("Embedding %1").arg(m_dwItemNumber);
}

namespace {

pwstorage::CompoundStorage* RootFor(COleDocument* document) {
  // A root set for the running archive takes precedence over the document's own storage.
  if (pwstorage::CompoundStorage* root = pwole::ItemRootStorage()) return root;
  if (document && document->GetRootStorage()) return &document->GetRootStorage()->Root();
  return nullptr;
}

}  // namespace

void COleClientItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Activation does not outlive the session: an open or active item is stored as loaded.
    const DWORD state = m_nItemState == emptyState ? emptyState : loadedState;
    ar << DWORD(m_dwItemNumber) << state << DWORD(m_nDrawAspect);
    // The three numbers are already in the archive when a missing root throws.
    pwstorage::CompoundStorage* root = RootFor(m_pDocument);
    if (!root) AfxThrowOleException(pwstorage::E_ACCESSDENIED);
    storage_.CopyTo(root->CreateStorage(GetItemName()));
    return;
  }
  DWORD number = 0, state = 0, aspect = 0;
  ar >> number >> state >> aspect;
  m_dwItemNumber = number;
  m_nDrawAspect = aspect;
  // The item counts as empty until its storage has been copied, so a throw below leaves it empty
  // but with the number and aspect just read.
  m_nItemState = emptyState;
  storage_.Clear();
  // The archive's values are all read before the storage is looked for, so that a caller that
  // goes on past a failure finds its own fields next.
  pwstorage::CompoundStorage* root = RootFor(m_pDocument);
  // The name depends on m_dwItemNumber, so the number must be assigned first: 3 looks for
  // "Embedding 3".
  const pwstorage::CompoundStorage* own = root ? root->FindStorage(GetItemName()) : nullptr;
  if (!own) AfxThrowOleException(pwstorage::STG_E_FILENOTFOUND);
  own->CopyTo(storage_);
  m_nItemState = loadedState;
}

bool COleClientItem::GetCachedExtent(SIZE* size, DWORD aspect) const {
  const QByteArray* stream = storage_.FindStream(QStringView(pwole::kPresentationStreamName));
  if (!stream) return false;
  const auto presentation = pwole::ReadPresentation(*stream);
  // Only one presentation is read, so a request for another aspect fails even though a picture
  // exists.
  if (!presentation || presentation->aspect != aspect) return false;
  if (size) *size = SIZE{presentation->width, presentation->height};
  return true;
}

// The aspect is ignored: a single extent serves them all.
void COleClientItem::SetExtent(const SIZE& size, DWORD) { m_extent = size; }

bool COleClientItem::Draw(HDC dc, const RECT& rect) const {
  const QByteArray* stream = storage_.FindStream(QStringView(pwole::kPresentationStreamName));
  const auto presentation = stream ? pwole::ReadPresentation(*stream) : std::nullopt;
  if (presentation && !presentation->data.isEmpty()) {
    const auto* data = reinterpret_cast<const uint8_t*>(presentation->data.constData());
    const size_t size = size_t(presentation->data.size());
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    bool drawn = false;
    // The metafile case changes the mapping mode and origins; the saved state is restored before
    // the frame is drawn, because rect is in the caller's units.
    const int saved = SaveDC(dc);
    switch (presentation->format) {
      case pwole::kCfEnhMetafile:
        drawn = pwmetafile::PlayEmfBytes(dc, data, size, rect) == pwmetafile::MetafileStatus::Ok;
        break;
      case pwole::kCfMetafilePict:
        // The picture's logical units are its extent in 0.01 mm.
        SetMapMode(dc, MM_ANISOTROPIC);
        // An extent of 2000 by 1000 drawn into a 200 by 100 rect maps ten logical units to each
        // device unit.
        SetWindowExtEx(dc, presentation->width, presentation->height, nullptr);
        SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
        SetViewportExtEx(dc, width, height, nullptr);
        drawn = pwmetafile::PlayWmfBytes(dc, data, size) == pwmetafile::MetafileStatus::Ok;
        break;
      case pwole::kCfDib: {
        // The header fields read below take up 40 bytes, so shorter data is refused before they
        // are touched. Every break in this case leaves drawn false and ends in the frame.
        if (size < 40) break;
        std::vector<uint8_t> copy(data, data + size);
        auto* info = reinterpret_cast<BITMAPINFO*>(copy.data());
        const uint32_t headerSize = info->bmiHeader.biSize;
        const int bits = info->bmiHeader.biBitCount;
        uint32_t colours = info->bmiHeader.biClrUsed;
        // A zero count means a full palette at 8 bits or fewer: 8 bits give 256 entries of 4
        // bytes, so with a 40-byte header the pixels start at 1064.
        if (colours == 0 && bits <= 8) colours = 1u << bits;
        // Compression 3 is the bit-field form, where three 4-byte colour masks follow a 40-byte
        // header and the pixels start at 52.
        if (info->bmiHeader.biCompression == 3 && colours == 0) colours = 3;
        const size_t offset = size_t(headerSize) + size_t(colours) * 4;
        if (headerSize < 40 || offset >= size) break;
        const int srcW = info->bmiHeader.biWidth;
        // A negative height marks a top-down bitmap; the row count needs its magnitude, while the
        // header passed on keeps the sign.
        const int srcH = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, rounded up to 8 words, or
        // 32 bytes.
        const uint64_t stride = ((uint64_t(srcW) * uint64_t(bits) + 31) / 32) * 4;
        if (srcW <= 0 || srcH <= 0 || stride * uint64_t(srcH) > size - offset) break;
        drawn = StretchDIBits(dc, rect.left, rect.top, width, height, 0, 0, srcW, srcH,
                              copy.data() + offset, info, 0, 0x00CC0020) != 0;
        break;
      }
      default:
        break;
    }
    RestoreDC(dc, saved);
    if (drawn) return true;
  }
  FrameRect(dc, &rect, HBRUSH(GetStockObject(BLACK_BRUSH)));
  return false;
}

BOOL COleClientItem::DoVerb(LONG verb, void*, void*) {
  // The default ObjectDoVerb answer makes this throw; TRUE is reached only when an override
  // supplies a non-negative status.
  CheckGeneral(ObjectDoVerb(verb));
  return TRUE;
}

int32_t COleClientItem::ObjectDoVerb(LONG) { return pwole::REGDB_E_CLASSNOTREG; }

void COleClientItem::CheckGeneral(int32_t sc) {
  // Recorded before the throw, so GetLastStatus still tells the code after the exception is
  // caught. Failure codes have the top bit set and are negative, while S_FALSE (1) passes.
  m_scLast = sc;
  if (sc < 0) AfxThrowOleException(sc);
}

void COleClientItem::OnChange(int, DWORD) {}
