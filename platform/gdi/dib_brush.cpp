// Pattern brushes from packed DIBs held in global memory blocks.
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/globalmem/globalmem.h"

HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage) {
  const size_t size = pwglobalmem::GlobalSize(packedDib);
  if (size < sizeof(BITMAPINFOHEADER)) return 0;
  const auto* bytes = static_cast<const uint8_t*>(pwglobalmem::GlobalLock(packedDib));
  if (!bytes) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes, sizeof h);
  // The block must hold the header, its table and every row, since the brush reads them all.
  const int bpp = h.biBitCount;
  const size_t entries = h.biClrUsed ? h.biClrUsed : bpp > 0 && bpp <= 8 ? (size_t(1) << bpp) : 0;
  const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  const bool sane = h.biSize >= sizeof h && h.biWidth > 0 && h.biWidth <= (1 << 16) && height > 0 &&
                    height <= (1 << 16) && bpp > 0 && bpp <= 32 && entries <= 256 &&
                    (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS);
  HBRUSH brush = 0;
  if (sane) {
    const size_t need = pwgdi::InfoBytes(h, entries, usage) +
                        size_t(pwgdi::DibStride(h.biWidth, bpp)) * size_t(height);
    if (need <= size) brush = CreateDIBPatternBrushPt(bytes, usage);
  }
  pwglobalmem::GlobalUnlock(packedDib);
  return brush;
}
