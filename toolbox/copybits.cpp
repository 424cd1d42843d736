// CopyBits: pixels stretched between worlds, window ports and Toolbox bit maps through the
// drawing layer's StretchBlt, each side lent a device context for the copy.
#include <cstring>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/lowmem/lowmem.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "toolbox/gworld.h"
#include "toolbox/memory.h"
#include "toolbox/memory_manager.h"
#include "toolbox/port_manager.h"
#include "toolbox/qtbinding.h"

namespace pwml {
namespace {

// Rows of a Toolbox bit map are the shortest even length; rowBytes is not consulted.
int ToolboxRowBytes(int width) { return ((width + 15) >> 4) << 1; }
int DibRowBytes(int width) { return ((width + 31) >> 5) << 2; }

// What a BitMap pointer names, read before anything can move memory: the caller's pointer may
// be into a handle's block (a world's pixel map passed as *pixMapHandle), valid only until then.
struct BitsOf {
  GrafPtr port = nullptr;
  bool loosePixMap = false;  // a pixel map of no port
  BitMap toolbox{};          // a Toolbox bit map, by value
  // Bits in an unlocked block are found again through its handle whenever they are used.
  Handle bitsOwner = nullptr;
  ptrdiff_t bitsOffset = 0;
};

BitsOf ResolveBits(const BitMap* bits) {
  BitsOf of;
  if ((of.port = gPortMgr->FindPortOfBits(bits))) return of;
  std::memcpy(&of.toolbox, bits, sizeof(BitMap));
  of.loosePixMap = of.toolbox.rowBytes & kPixMapFlag;
  if (!of.loosePixMap && gMemMgr) {
    const uint8_t* base = pwbytes::FromSlot<uint8_t>(of.toolbox.baseAddr);
    of.bitsOwner = gMemMgr->UnlockedHandleHolding(base, &of.bitsOffset);
  }
  return of;
}

uint8_t* BaseOf(const BitsOf& bits) {
  if (bits.bitsOwner)
    return *bits.bitsOwner ? reinterpret_cast<uint8_t*>(*bits.bitsOwner) + bits.bitsOffset : nullptr;
  return pwbytes::FromSlot<uint8_t>(bits.toolbox.baseAddr);
}

// One side of a copy.
struct BitsDC {
  enum Kind { kNothing = 0, kWindowDC = 1, kTemporaryDC = 2 };
  HDC dc = 0;
  HBITMAP selectBack = 0;  // what the temporary context held before the bit map's bitmap
  HBITMAP monoBitmap = 0;
  HWND window = 0;
  Kind kind = kNothing;
  BitsOf toolboxBits;
  int width = 0, height = 0;
};

DWORD RasterOperationOf(int16_t mode) {
  switch (mode) {
    case srcCopy: return NOTSRCCOPY;
    case srcOr: return SRCAND;
    case srcBic: return MERGEPAINT;
    default: return SRCCOPY;
  }
}

// A monochrome bitmap in a temporary context, filled from a Toolbox bit map.
void LendToolboxBits(const BitsOf& bits, BitsDC* side) {
  const int w = bits.toolbox.bounds.right - bits.toolbox.bounds.left;
  const int h = bits.toolbox.bounds.bottom - bits.toolbox.bounds.top;
  const int rowBytes = ToolboxRowBytes(w);
  // The bits are the caller's memory: a bit map that is not there gives no context.
  if (w <= 0 || h <= 0 || !bits.toolbox.baseAddr ||
      !pwlowmem::IsReadable(BaseOf(bits), size_t(rowBytes) * size_t(h)))
    return;
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HBITMAP mono = dc ? CreateBitmap(w, h, 1, 1, nullptr) : 0;
  const int stride = DibRowBytes(w);
  Handle header = pwml_NewHandleClear(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  Handle buffer = pwml_NewHandleClear(stride * h);
  if (!mono || !header || !buffer) {
    if (mono) DeleteObject(mono);
    if (dc) DeleteDC(dc);
    if (header) pwml_DisposeHandle(header);
    if (buffer) pwml_DisposeHandle(buffer);
    return;
  }
  auto* info = reinterpret_cast<BITMAPINFO*>(*header);
  BITMAPINFOHEADER& hdr = info->bmiHeader;
  hdr.biSize = 40;
  hdr.biWidth = w;
  hdr.biHeight = -h;
  hdr.biPlanes = 1;
  hdr.biBitCount = 1;
  hdr.biCompression = BI_RGB;
  hdr.biSizeImage = DWORD(stride * h);
  hdr.biClrUsed = 2;
  hdr.biClrImportant = 2;
  // Black then white: our drawing layer then takes the bits as they are, set bits staying 1.
  info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
  reinterpret_cast<RGBQUAD*>(info->bmiColors)[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  const uint8_t* from = BaseOf(bits);
  auto* to = reinterpret_cast<uint8_t*>(*buffer);
  for (int i = 0; i < h; ++i)
    std::memcpy(to + size_t(i) * size_t(stride), from + size_t(i) * size_t(rowBytes),
                size_t(rowBytes));
  SetDIBits(dc, mono, 0, UINT(h), *buffer, info, DIB_RGB_COLORS);
  pwml_DisposeHandle(header);
  pwml_DisposeHandle(buffer);
  side->dc = dc;
  side->monoBitmap = mono;
  side->selectBack = SelectObject(dc, mono);
  side->kind = BitsDC::kTemporaryDC;
  side->toolboxBits = bits;
  side->width = w;
  side->height = h;
}

BitsDC GetBitsDC(const BitsOf& bits) {
  BitsDC side;
  if (GrafPtr port = bits.port) {
    if (PWMLGWorld* world = gPortMgr->FindGWorld(port)) {
      side.dc = world->memoryDC;
    } else if (PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port)) {
      side.dc = pwmessages::GetDC(windowPort->window);
      side.window = windowPort->window;
      side.kind = side.dc ? BitsDC::kWindowDC : BitsDC::kNothing;
    }
    if (side.dc) {
      // These decide how a one-bit side maps onto a colour side.
      const auto* colorPort = reinterpret_cast<const CGrafPort*>(port);
      SetTextColor(side.dc, PWMLColorOf(colorPort->rgbFgColor));
      SetBkColor(side.dc, PWMLColorOf(colorPort->rgbBkColor));
    }
    return side;
  }
  if (bits.loosePixMap) return side;
  LendToolboxBits(bits, &side);
  return side;
}

void CopyMonoBitsBack(HBITMAP mono, const BitsOf& bits, int w, int h) {
  alignas(4) uint8_t describe[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12] = {};
  auto* described = reinterpret_cast<BITMAPINFO*>(describe);
  described->bmiHeader.biSize = 40;
  if (!GetDIBits(pwgdi::ScreenDC(), mono, 0, 0, nullptr, described, DIB_RGB_COLORS)) return;
  const BITMAPINFOHEADER hdr = described->bmiHeader;
  if (hdr.biBitCount > 1) return;
  DWORD colours = hdr.biClrUsed;
  if (!colours && hdr.biBitCount < 9) colours = DWORD(1) << hdr.biBitCount;
  const size_t extra = hdr.biCompression == BI_BITFIELDS ? 12 : 0;
  Handle header = pwml_NewHandleClear(Size(sizeof(BITMAPINFOHEADER) + colours * 4 + extra));
  Handle buffer = pwml_NewHandleClear(Size(hdr.biSizeImage));
  const int rowBytes = ToolboxRowBytes(w);
  if (header && buffer && pwlowmem::IsWritable(BaseOf(bits), size_t(rowBytes) * size_t(h))) {
    auto* info = reinterpret_cast<BITMAPINFO*>(*header);
    info->bmiHeader = hdr;
    info->bmiHeader.biHeight = -hdr.biHeight;  // rows top-down
    const int rows = GetDIBits(pwgdi::ScreenDC(), mono, 0, UINT(h), *buffer, info, DIB_RGB_COLORS);
    const int stride = DibRowBytes(w);
    uint8_t* to = BaseOf(bits);
    const auto* from = reinterpret_cast<const uint8_t*>(*buffer);
    for (int i = 0; i < rows && i < h; ++i)
      std::memcpy(to + size_t(i) * size_t(rowBytes), from + size_t(i) * size_t(stride),
                  size_t(rowBytes));
  }
  if (header) pwml_DisposeHandle(header);
  if (buffer) pwml_DisposeHandle(buffer);
}

void ReleaseBitsDC(BitsDC& side, bool copyBack) {
  if (side.monoBitmap) {
    SelectObject(side.dc, side.selectBack);
    if (copyBack) CopyMonoBitsBack(side.monoBitmap, side.toolboxBits, side.width, side.height);
    DeleteObject(side.monoBitmap);
  }
  if (side.kind == BitsDC::kWindowDC) pwmessages::ReleaseDC(side.window, side.dc);
  if (side.kind == BitsDC::kTemporaryDC) DeleteDC(side.dc);
}

// While a picture is recorded, the source is stretched into the picture's world instead.
void CopyIntoPicture(const BitMap* src, const Rect& s, const Rect& d) {
  const GrafPtr port = gPortMgr->FindPortOfBits(src);
  if (!port) return;
  HDC dc = 0;
  HWND window = 0;
  if (PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port);
      windowPort && pwmessages::IsWindow(windowPort->window)) {
    window = windowPort->window;
    dc = pwmessages::GetDC(window);
  } else if (PWMLGWorld* world = gPortMgr->FindGWorld(port)) {
    dc = world->memoryDC;
  }
  if (dc)
    StretchBlt(gPortMgr->pictureWorld->memoryDC, d.left, d.top, d.right - d.left, d.bottom - d.top,
               dc, s.left, s.top, s.right - s.left, s.bottom - s.top, SRCCOPY);
  if (window && dc) pwmessages::ReleaseDC(window, dc);
}

}  // namespace
}  // namespace pwml

using namespace pwml;

void pwml_CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                   int16_t mode, RgnHandle mask) {
  PWML_FORWARD_PORTS(CopyBits, src, dst, srcRect, dstRect, mode, mask);
  if (!gPortMgr || !src || !dst || !srcRect || !dstRect) return;
  // Everything the pointers name is taken now: lending a side a context allocates.
  const Rect s = *srcRect;
  const Rect d = *dstRect;
  if (gPortMgr->pictureWorld) {
    CopyIntoPicture(src, s, d);
    return;
  }
  const DWORD rop = RasterOperationOf(mode);
  const BitsOf source = ResolveBits(src);
  const BitsOf destination = ResolveBits(dst);
  BitsDC from = GetBitsDC(source);
  BitsDC to = GetBitsDC(destination);
  if (from.dc && to.dc)
    StretchBlt(to.dc, d.left, d.top, d.right - d.left, d.bottom - d.top, from.dc, s.left, s.top,
               s.right - s.left, s.bottom - s.top, rop);
  ReleaseBitsDC(from, false);
  ReleaseBitsDC(to, true);
}
