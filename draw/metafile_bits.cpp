/*
 * Plays stored metafile bytes, enhanced or Windows format, onto a device context, scaled to a
 * rectangle. PlayMetafileBits finds the context through the port's window record and
 * MetafileBitsImage makes one on a fresh image; both then go through PlayBitsOnDC. The format is
 * the caller's word: the enhanced flag is not checked against the bytes, for which
 * IsEnhancedMetafileBits is there.
 */
#include "draw/metafile_bits.h"

#include <vector>

#include "core/port_links.h"
#include "core/utilities.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/mapmodes.h"

namespace {

constexpr uint32_t kEmfHeaderType = 1;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kEmfSignatureOffset = 40;

}  // namespace

bool IsEnhancedMetafileBits(const void* bytes, size_t size) {
  if (!bytes || size < pwmetafile::kEmfHeaderMinBytes) return false;
  const auto* p = static_cast<const uint8_t*>(bytes);
  return pwbytes::GetU32LE(p) == kEmfHeaderType && pwbytes::GetU32LE(p + kEmfSignatureOffset) == kEmfSignature;
}

namespace {

bool PlayBitsOnDC(HDC dc, Handle bits, int32_t size, const RECT& rect, bool enhanced) {
  // The handle may hold less than size says, and the smaller count is copied: 500 asked of 300
  // held gives 300.
  const int32_t have = int32_t(pwml_GetHandleSize(bits));
  // A copy: the metafile layer's work may move the handle.
  std::vector<uint8_t> bytes(*bits, *bits + std::min(size, have));
  if (enhanced) {
    const HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    if (!emf) return false;
    const BOOL played = PlayEnhMetaFile(dc, emf, &rect);
    DeleteEnhMetaFile(emf);
    return played != 0;
  }
  size_t skip = 0;
  // SetMetaFileBitsEx expects the standard metafile header, so a placeable header in front must be
  // stepped over.
  if (bytes.size() >= pwmetafile::kPlaceableBytes && pwbytes::GetU32LE(bytes.data()) == pwmetafile::kPlaceableKey)
    skip = pwmetafile::kPlaceableBytes;
  const HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size() - skip), bytes.data() + skip);
  if (!mf) return false;
  const int saved = SaveDC(dc);
  // The mode has to be set before the extents, which fixed mapping modes ignore; RestoreDC later
  // undoes this and what the records changed.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
  SetViewportExtEx(dc, rect.right - rect.left, rect.bottom - rect.top, nullptr);
  const BOOL played = PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
  DeleteMetaFile(mf);
  return played != 0;
}

}  // namespace

bool PlayMetafileBits(GrafPtr port, Handle bits, int32_t size, const Rect* local, bool enhanced) {
  if (!port || !local || !IsValidHandle(bits) || size <= 0) return false;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const HDC dc = w ? HDC(w->currentDC) : HDC(0);
  if (!dc) return false;
  return PlayBitsOnDC(dc, bits, size, RECT{local->left, local->top, local->right, local->bottom}, enhanced);
}

QImage MetafileBitsImage(Handle bits, int32_t size, bool enhanced, int width, int height) {
  if (!IsValidHandle(bits) || size <= 0 || width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  // A new QImage has undefined pixels, and a metafile need not paint its whole background.
  image.fill(Qt::white);
  const HDC dc = pwgdi::CreateImageDC(&image);
  if (!dc) return QImage();
  const bool played = PlayBitsOnDC(dc, bits, size, RECT{0, 0, width, height}, enhanced);
  DeleteDC(dc);
  return played ? image : QImage();
}
