/*
 * Builds offscreen drawing worlds, each a colour port over a GDI bitmap selected into its own
 * memory context. PWMLMakeGWorld creates bitmap, context, port and pixel map in that order, and a
 * failure on the way undoes what exists through PWMLDeleteGWorld. The exported calls pass through
 * PWML_FORWARD_PORTS first and then work through gPortMgr. Callers hold the address of the port
 * inside the world, not of the world itself.
 */
#include "toolbox/gworld.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/lowmem/lowmem.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"
#include "toolbox/ports.h"
#include "toolbox/qtbinding.h"
#include "toolbox/region_record.h"

namespace pwml {
namespace {

int DepthOf(uint32_t pixelFormat) {
  switch (pixelFormat) {
    case 1:
    case 8:
    case 16: return int(pixelFormat);
    case k32ABGRPixelFormat:
    case k32BGRAPixelFormat: return 32;
    default: return PWMLScreenCaps(BITSPIXEL);
  }
}

// Entry 0 is black; one bit adds white; eight bits the 6x6x6 colour cube (white at 215) and a
// grey ramp; other indexed depths a grey ramp from black to white.
void FillColorTable(RGBQUAD* table, int depth) {
  const int count = 1 << depth;
  if (depth == 8) {
    // RGBQUAD lists blue first, so blue changes fastest: index 8 gives blue 8 % 6 * 51 = 102,
    // green 8 / 6 % 6 * 51 = 51 and red 0.
    for (int i = 0; i < 216; ++i)
      table[i] = RGBQUAD{BYTE(i % 6 * 51), BYTE(i / 6 % 6 * 51), BYTE(i / 36 * 51), 0};
    for (int i = 216; i < 256; ++i) {
      // The ramp leaves out both ends, which the cube already holds: index 216 gives 6 and index
      // 255 gives 248.
      const BYTE grey = BYTE((i - 215) * 255 / 41);
      table[i] = RGBQUAD{grey, grey, grey, 0};
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const BYTE grey = BYTE(i * 255 / (count - 1));
    table[i] = RGBQUAD{grey, grey, grey, 0};
  }
}

void Fail(PWMLGWorld* world) { PWMLDeleteGWorld(world); }

}  // namespace

// Takes the size from the bitmap, not from the requested bounds, so portRect starts at the origin.
// Bounds of top 10, left 20, bottom 110, right 220 give a portRect of 0, 0, 100, 200, while the
// pixel map keeps the bounds as passed.
OSErr PWMLGWorld::Refresh() {
  if (!memoryDC || !dibSection) return noDeviceOrBitmapErr;
  BITMAP bm{};
  if (GetObject(dibSection, sizeof bm, &bm) == 0) return noDeviceOrBitmapErr;
  port.portRect = Rect{0, 0, int16_t(bm.bmHeight), int16_t(bm.bmWidth)};
  PWMLSetRegionRect(reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(port.visRgn)),
                    port.portRect);
  return noErr;
}

OSErr PWMLMakeGWorld(uint32_t pixelFormat, Rect bounds, PWMLGWorld** out) {
  *out = nullptr;
  void* block = pwlowmem::ObjectHeap().Allocate(sizeof(PWMLGWorld));
  if (!block) return memFullErr;
  // The zeroed handles let PWMLReleaseGWorld tell which GDI objects exist when a later step fails.
  std::memset(block, 0, sizeof(PWMLGWorld));
  auto* world = new (block) PWMLGWorld;

  const int depth = DepthOf(pixelFormat);
  const int dpiX = PWMLScreenCaps(LOGPIXELSX), dpiY = PWMLScreenCaps(LOGPIXELSY);
  const int width = bounds.right - bounds.left;
  // Has room for the largest table, 256 entries, at every depth. The zero fill matters too: a zero
  // biClrUsed tells GDI to use the full table for the bit count.
  std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = bounds.top - bounds.bottom;  // negative: rows run top-down
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  h.biCompression = BI_RGB;
  h.biXPelsPerMeter = 250 * dpiX;
  h.biYPelsPerMeter = 250 * dpiY;
  if (depth <= 8) FillColorTable(info->bmiColors, depth);
  void* bits = nullptr;
  // GDI owns the pixel memory behind bits. It goes away with the bitmap, so baseAddr below is good
  // only until the world is released.
  world->dibSection = CreateDIBSection(pwgdi::ScreenDC(), info, DIB_RGB_COLORS, &bits, 0, 0);
  if (!world->dibSection) {
    Fail(world);
    return noDeviceOrBitmapErr;
  }
  world->memoryDC = CreateCompatibleDC(pwgdi::ScreenDC());
  if (!world->memoryDC) {
    Fail(world);
    return noDeviceOrBitmapErr;
  }
  world->port.spExtra = int32_t(world->memoryDC);

  PWMLInitCPort(&world->port);
  auto pm = reinterpret_cast<PixMapHandle>(pwbytes::FromSlot<char*>(world->port.portPixMap));
  if (!pm || !*pm) {
    Fail(world);
    return memFullErr;
  }
  PixMap& map = **pm;
  map.baseAddr = pwbytes::ToSlot(bits);
  // DIB rows are padded to whole 32-bit words: 10 pixels at 8 bits give (80 + 31) / 32 * 4 = 12
  // bytes. The high bit marks the record as a PixMap rather than a BitMap, so the field reads
  // 0x800C and users must mask the bit off.
  map.rowBytes = int16_t(((width * depth + 31) / 32 * 4) | 0x8000);
  map.bounds = bounds;
  // Resolutions are 16.16 fixed point: 96 dpi is stored as 0x00600000.
  map.hRes = Fixed(dpiX) << 16;
  map.vRes = Fixed(dpiY) << 16;
  map.pixelType = 16;
  map.pixelSize = int16_t(depth);

  // The context's first bitmap is kept because it must be selected again before the DIB section
  // can be deleted.
  world->previousBitmap = SelectObject(world->memoryDC, world->dibSection);
  // Covers the whole bitmap only when the bounds lie at or right of and below the origin.
  const RECT fill{0, 0, bounds.right, bounds.bottom};
  const HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(world->memoryDC, &fill, white);
  DeleteObject(white);

  const OSErr status = world->Refresh();
  if (status != noErr) {
    Fail(world);
    return status;
  }
  *out = world;
  return noErr;
}

// The order matters, since GDI does not delete a bitmap still selected into a context. The handles
// are zeroed at the end, so a repeated call skips the GDI steps. The world's own block stays
// allocated.
void PWMLReleaseGWorld(PWMLGWorld* world) {
  if (!world) return;
  if (world->memoryDC && world->previousBitmap)
    SelectObject(world->memoryDC, world->previousBitmap);
  if (world->dibSection) DeleteObject(world->dibSection);
  if (world->memoryDC) DeleteDC(world->memoryDC);
  PWMLDisposeCPort(&world->port);
  world->dibSection = 0;
  world->previousBitmap = 0;
  world->memoryDC = 0;
}

void PWMLDeleteGWorld(PWMLGWorld* world) {
  if (!world) return;
  PWMLReleaseGWorld(world);
  // The world was built by placement in a block of the object heap, so the block goes back there
  // and not through delete.
  pwlowmem::ObjectHeap().Free(world);
}

}  // namespace pwml

using namespace pwml;

QDErr pwml_QTNewGWorld(GWorldPtr* out, uint32_t pixelFormat, const Rect* bounds,
                       CTabHandle colorTable, GDHandle device, GWorldFlags flags) {
  PWML_FORWARD_PORTS(QTNewGWorld, out, pixelFormat, bounds, colorTable, device, flags);
  if (!out) return nilHandleErr;
  *out = nullptr;
  if (!gPortMgr || !bounds) return memFullErr;
  PWMLGWorld* world = nullptr;
  const OSErr status = gPortMgr->NewGWorld(pixelFormat, *bounds, &world);
  if (status != noErr) return status;
  *out = &world->port;
  return noErr;
}

QDErr pwml_NewGWorldFromHBITMAP(GWorldPtr* out, CTabHandle colorTable, GDHandle device,
                                GWorldFlags flags, void* bitmap, void* dc) {
  PWML_FORWARD_PORTS(NewGWorldFromHBITMAP, out, colorTable, device, flags, bitmap, dc);
  return unimpErr;
}

GWorldFlags pwml_UpdateGWorld(GWorldPtr* world, int16_t pixelDepth, const Rect* bounds,
                              CTabHandle colorTable, GDHandle device, GWorldFlags flags) {
  PWML_FORWARD_PORTS(UpdateGWorld, world, pixelDepth, bounds, colorTable, device, flags);
  // Widens -4 with its sign first, so the flags carry the bits 0xFFFFFFFC.
  return GWorldFlags(int32_t(unimpErr));
}

void pwml_DisposeGWorld(GWorldPtr world) {
  PWML_FORWARD_PORTS(DisposeGWorld, world);
  if (gPortMgr && world) gPortMgr->DisposeGWorld(world);
}

void pwml_GetGWorld(CGrafPtr* port, GDHandle* device) {
  PWML_FORWARD_PORTS(GetGWorld, port, device);
  // Without a current port neither output is written, so callers should set their variables
  // beforehand.
  if (!port || !gPortMgr || !gPortMgr->CurrentPort()) return;
  *port = reinterpret_cast<CGrafPtr>(gPortMgr->CurrentPort());
  if (device) *device = nullptr;
}

void pwml_SetGWorld(CGrafPtr port, GDHandle device) {
  PWML_FORWARD_PORTS(SetGWorld, port, device);
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(port));
}

PixMapHandle pwml_GetGWorldPixMap(GWorldPtr world) {
  PWML_FORWARD_PORTS(GetGWorldPixMap, world);
  // A plain port has no pixel map handle to give.
  if (!world || !PWMLIsColorPort(world)) return nullptr;
  return reinterpret_cast<PixMapHandle>(pwbytes::FromSlot<char*>(world->portPixMap));
}

Boolean pwml_LockPixels(PixMapHandle pm) {
  PWML_FORWARD_PORTS(LockPixels, pm);
  // Locks the PixMap record, not the pixels: the pixels belong to the DIB section, which the
  // Memory Manager does not move. The answer is therefore true in every case.
  pwml_HLock(reinterpret_cast<Handle>(pm));
  return true;
}

void pwml_UnlockPixels(PixMapHandle pm) {
  PWML_FORWARD_PORTS(UnlockPixels, pm);
  pwml_HUnlock(reinterpret_cast<Handle>(pm));
}
