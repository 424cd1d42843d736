/*
 * Checks offscreen worlds from creation to disposal: their depth, row size, bounds, white fill and
 * colour table, the codes of refused calls, and what becomes of a current port whose world is
 * gone. Many tests look at a world from two sides, the records the toolbox keeps and the GDI
 * context and bitmap behind them, and expect the two to agree. Screen depth, current port and live
 * object counts carry over from one call to the next, so the order of calls inside a test matters.
 */
#include <array>

#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/support/heap_scramble.h"
#include "tests/support/packed.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/diagnostics.h"

namespace {

using namespace qdtest;

class Worlds : public QuickDrawTest {
 protected:
  // The toolbox returns the context as a pointer; the step through uintptr_t turns it into the HDC
  // that the GDI calls and comparisons here take.
  static HDC DCOf(GWorldPtr world) { return HDC(uintptr_t(pwml_GetPortHDC(AsGraf(world)))); }
  static HBITMAP BitmapOf(GWorldPtr world) {
    return HBITMAP(uintptr_t(pwml_GetPortHBITMAP(AsGraf(world))));
  }
};

TEST_F(Worlds, TheFormatChoosesTheDepth) {
  // A 16-bit screen tells the screen's depth from a literal 32.
  pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, 16));
  // Formats 1, 8, 16 and the two named 32-bit codes fix their own depth. The rest, the plain
  // number 32 among them, take the depth of the screen, 16 here.
  const struct {
    uint32_t format;
    int depth;
  } cases[] = {{1, 1},
               {8, 8},
               {16, 16},
               {k32BGRAPixelFormat, 32},
               {k32ABGRPixelFormat, 32},
               {0, 16},
               {2, 16},
               {4, 16},
               {24, 16},
               {32, 16},
               {0x41524742 /* 'ARGB' */, 16}};
  for (const auto& c : cases) {
    GWorldPtr world = NewWorld(c.format, Rect{0, 0, 4, 4});
    ASSERT_NE(world, nullptr) << c.format;
    EXPECT_EQ(PixMapOf(world)->pixelSize, c.depth) << c.format;
    BITMAP bm{};
    ASSERT_NE(GetObject(BitmapOf(world), sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmBitsPixel, c.depth) << c.format;
    pwml_DisposeGWorld(world);
  }
}

TEST_F(Worlds, PixelMapsOfEachDepth) {
  // Rows are rounded up to whole groups of four bytes. At depth 1, 33 pixels need 33 bits and so
  // take 8 bytes, while 32 pixels fit in 4; at depth 16, 3 pixels need 6 bytes and take 8.
  const struct {
    uint32_t format;
    Rect bounds;
    int rowBytes;
  } cases[] = {{k32BGRAPixelFormat, {0, 0, 100, 200}, 800},
               {1, {0, 0, 5, 33}, 8},
               {1, {0, 0, 5, 32}, 4},
               {8, {0, 0, 5, 13}, 16},
               {16, {0, 0, 5, 3}, 8},
               {16, {10, 20, 110, 220}, 400}};
  for (const auto& c : cases) {
    GWorldPtr world = NewWorld(c.format, c.bounds);
    ASSERT_NE(world, nullptr);
    const PixMap* pm = PixMapOf(world);
    // The high bit marks the record as a pixel map and not a plain bitmap, so 800 bytes is stored
    // as 0x8320. The casts keep the sign of the 16-bit field out of the comparison.
    EXPECT_EQ(uint16_t(pm->rowBytes), uint16_t(c.rowBytes | 0x8000)) << c.rowBytes;
    EXPECT_TRUE(Same(pm->bounds, c.bounds));
    const int16_t height = int16_t(c.bounds.bottom - c.bounds.top);
    const int16_t width = int16_t(c.bounds.right - c.bounds.left);
    // The pixel map keeps the bounds it was given, but the port starts at the origin: {10, 20,
    // 110, 220} gives a port of {0, 0, 100, 200}.
    EXPECT_TRUE(Same(world->portRect, Rect{0, 0, height, width}));
    EXPECT_TRUE(Same(BoxOf(world->visRgn), world->portRect));
    // Resolutions are 16.16 fixed point, so 96 dots per inch sits in the upper half.
    EXPECT_EQ(pwtest::Val(pm->hRes), 96 << 16);
    EXPECT_EQ(pwtest::Val(pm->vRes), 96 << 16);
    EXPECT_EQ(pwtest::Val(pm->pixelType), 16);
    EXPECT_EQ(pwtest::Val(pm->pmTable), 0u);
    // The OR is zero exactly when each of the five fields is zero.
    EXPECT_EQ(pm->pmVersion | pm->packType | pm->packSize | pm->cmpCount | pm->cmpSize, 0);
    // The port carries its context in spExtra, which reads zero again once the world is disposed.
    EXPECT_EQ(uint32_t(world->spExtra), DCOf(world));
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(BitmapOf(world), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, pm->baseAddr);
    // A negative height means the rows run from the top down, so baseAddr is the address of the
    // top row.
    EXPECT_EQ(ds.dsBmih.biHeight, -height);
    EXPECT_EQ(ds.dsBmih.biXPelsPerMeter, 250 * 96);
  }
}

TEST_F(Worlds, NewWorldsAreWhite) {
  GWorldPtr w32 = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 100, 200});
  // The steps reach row 99 but stop at column 196, so the far corner is read separately below.
  for (int y = 0; y < 100; y += 9)
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(Pixel32(w32, x, y), 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(Pixel32(w32, 199, 99), 0xFFFFFFu);
  // Bounds right of and below the origin are covered too.
  GWorldPtr shifted = NewWorld(k32BGRAPixelFormat, Rect{10, 20, 110, 220});
  EXPECT_EQ(Pixel32(shifted, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(shifted, 199, 99), 0xFFFFFFu);
  const struct {
    uint32_t format;
    COLORREF white;
  } indexed[] = {{1, RGB(255, 255, 255)}, {8, RGB(255, 255, 255)}, {16, RGB(255, 255, 255)}};
  for (const auto& c : indexed) {
    GWorldPtr world = NewWorld(c.format, Rect{0, 0, 6, 9});
    // The rectangle lists top, left, bottom, right, so the world is 9 wide and 6 high and (8, 5)
    // is its last pixel.
    EXPECT_EQ(GetPixel(DCOf(world), 8, 5) & 0xFFFFFF, c.white) << c.format;
  }
}

TEST_F(Worlds, ColourTablesOfIndexedWorlds) {
  GWorldPtr mono = NewWorld(1, Rect{0, 0, 4, 4});
  RGBQUAD table[256] = {};
  // The call returns how many entries it copied, so asking for 256 also reveals the size of the
  // table: 2 here, 256 at depth 8, none at depth 16.
  ASSERT_EQ(GetDIBColorTable(DCOf(mono), 0, 256, table), 2u);
  EXPECT_EQ(pwbytes::GetU32LE(&table[0]) & 0xFFFFFF, 0u);
  EXPECT_EQ(pwbytes::GetU32LE(&table[1]) & 0xFFFFFF, 0xFFFFFFu);
  // White is index 1, so the whole first row of a fresh world is set bits.
  EXPECT_EQ(*pwbytes::FromSlot<uint8_t>(PixMapOf(mono)->baseAddr) & 0xF0, 0xF0);

  GWorldPtr eight = NewWorld(8, Rect{0, 0, 4, 4});
  ASSERT_EQ(GetDIBColorTable(DCOf(eight), 0, 256, table), 256u);
  EXPECT_EQ(pwbytes::GetU32LE(&table[0]) & 0xFFFFFF, 0u);
  // White sits at index 215, not in the last entry, so a fresh pixel holds the byte 215.
  EXPECT_EQ(pwbytes::GetU32LE(&table[215]) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(*pwbytes::FromSlot<uint8_t>(PixMapOf(eight)->baseAddr), 215);

  GWorldPtr direct = NewWorld(16, Rect{0, 0, 4, 4});
  EXPECT_EQ(GetDIBColorTable(DCOf(direct), 0, 256, table), 0u);
  // Direct 16-bit pixels have five bits per colour, so white is 0x7FFF with the top bit clear.
  EXPECT_EQ(pwbytes::GetU16LE(pwbytes::FromSlot<uint8_t>(PixMapOf(direct)->baseAddr)), 0x7FFF);
}

TEST_F(Worlds, ArgumentsInUnlockedBlocksAreTakenBeforeAnythingMoves) {
  // Every allocation moves every unlocked block; a pixel map passed as *pixMapHandle is good only
  // when the call is made. Scrambles alternate their direction, so each call runs in both phases.
  pwtest::ScopedHeapScramble scramble;
  const Rect bounds{10, 20, 13, 25};
  const auto corners = [](const Rect& r) {
    return std::array<int, 4>{r.top, r.left, r.bottom, r.right};
  };
  for (int phase = 0; phase < 2; ++phase) {
    pwtest::RestartToolbox();
    GWorldPtr model = NewWorld(k32BGRAPixelFormat, bounds);
    const PixMapHandle pm = pwml_GetGWorldPixMap(model);
    // One extra allocation shifts the alternation by a step, so the second phase meets the calls
    // below with the opposite direction.
    if (phase) pwml_NewHandle(8);
    // No port is current yet: the default world is made on the way.
    pwml_SetPortBits(reinterpret_cast<const BitMap*>(*pm));
    GrafPtr current = nullptr;
    pwml_GetPort(&current);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(corners(current->portBits.bounds), corners(bounds)) << phase;
    // The handle is dereferenced afresh, because the record that *pm named before the call may
    // have moved.
    EXPECT_EQ(pwtest::Val(current->portBits.baseAddr), pwtest::Val((*pm)->baseAddr)) << phase;

    // A world of another's pixel map bounds: making its port's handles moves that pixel map.
    GWorldPtr copy = nullptr;
    ASSERT_EQ(pwml_QTNewGWorld(&copy, k32BGRAPixelFormat, &(*pm)->bounds, nullptr, nullptr, 0), 0);
    EXPECT_EQ(corners(PixMapOf(copy)->bounds), corners(bounds)) << phase;
    EXPECT_EQ(Pixel32(copy, 4, 2), 0xFFFFFFu) << phase;
  }
}

TEST_F(Worlds, FailuresOfCreation) {
  const Rect r{0, 0, 4, 4};
  EXPECT_EQ(pwml_QTNewGWorld(nullptr, 32, &r, nullptr, nullptr, 0), -109);
  // A non-null start value lets the null check below prove that a failed creation clears the
  // result.
  GWorldPtr world = reinterpret_cast<GWorldPtr>(uintptr_t(0x10));
  // Top equals bottom, so the rectangle is 4 wide but has no height and counts as empty.
  const Rect empty{5, 5, 5, 9};
  EXPECT_EQ(pwml_QTNewGWorld(&world, 32, &empty, nullptr, nullptr, 0), -155);
  EXPECT_EQ(world, nullptr);
  EXPECT_EQ(pwml_QTNewGWorld(&world, 32, nullptr, nullptr, nullptr, 0), -108);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 0);
  EXPECT_EQ(pwml_NewGWorldFromHBITMAP(&world, nullptr, nullptr, 0, nullptr, nullptr), -4);
  world = NewWorld(8, r);
  GWorldPtr same = world;
  // A failed update reports its error through the flags value and leaves the world and its depth
  // as they were.
  EXPECT_EQ(pwml_UpdateGWorld(&world, 32, &empty, nullptr, nullptr, 0), GWorldFlags(-4));
  EXPECT_EQ(world, same);
  EXPECT_EQ(PixMapOf(world)->pixelSize, 8);
}

TEST_F(Worlds, CurrentWorldAndPixelMapCalls) {
  GWorldPtr world = NewWorld(32, Rect{0, 0, 4, 4});
  pwml_SetGWorld(world, reinterpret_cast<GDHandle>(uintptr_t(0x99)));
  CGrafPtr port = nullptr;
  GDHandle device = reinterpret_cast<GDHandle>(uintptr_t(0x99));
  // The device given to pwml_SetGWorld is not kept: null comes back in place of 0x99.
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, world);
  EXPECT_EQ(device, nullptr);
  pwml_GetGWorld(&port, nullptr);
  EXPECT_EQ(port, world);
  device = reinterpret_cast<GDHandle>(uintptr_t(0x99));
  // Without a place for the port the call writes nothing, not even the device.
  pwml_GetGWorld(nullptr, &device);
  EXPECT_EQ(device, reinterpret_cast<GDHandle>(uintptr_t(0x99)));
  pwml_MacSetPort(nullptr);
  pwml_GetGWorld(&port, &device);  // no current port: nothing written
  EXPECT_EQ(port, world);

  PixMapHandle pm = pwml_GetGWorldPixMap(world);
  ASSERT_NE(pm, nullptr);
  // The port stores the handle as a slot value, so pm is converted before the comparison.
  EXPECT_EQ(pwbytes::ToSlot(pm), pwtest::Val(world->portPixMap));
  EXPECT_EQ(pwml_GetGWorldPixMap(nullptr), nullptr);
  const uint32_t pixels = (*pm)->baseAddr;
  EXPECT_TRUE(pwml_LockPixels(pm));
  // Bit 0x80 of the handle state is the lock; taking it leaves the pixel address unchanged.
  EXPECT_TRUE(pwml_HGetState(reinterpret_cast<Handle>(pm)) & 0x80);
  EXPECT_EQ((*pm)->baseAddr, pixels);
  pwml_UnlockPixels(pm);
  EXPECT_FALSE(pwml_HGetState(reinterpret_cast<Handle>(pm)) & 0x80);
  GrafPort basic{};
  EXPECT_EQ(pwml_GetGWorldPixMap(reinterpret_cast<GWorldPtr>(&basic)), nullptr);
}

TEST_F(Worlds, DisposingGivesEverythingBack) {
  // The screen's context and the stock bitmap come to life with the first world.
  pwml_DisposeGWorld(NewWorld(32, Rect{0, 0, 1, 1}));
  // Counts are taken after the first world has come and gone, so the objects that outlive it
  // belong to the baseline.
  const uint32_t contexts = pwregistry::LiveCount(pwregistry::Kind::DeviceContext);
  const uint32_t bitmaps = pwregistry::LiveCount(pwregistry::Kind::Bitmap);
  const uint32_t regions = pwregistry::LiveCount(pwregistry::Kind::Region);
  GWorldPtr world = NewWorld(32, Rect{0, 0, 20, 20});
  // The context is noted before disposal, since the world cannot be asked for it afterwards; a
  // dead context reports 0 bits.
  const HDC dc = DCOf(world);
  pwml_DisposeGWorld(world);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 0);
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::DeviceContext), contexts);
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Bitmap), bitmaps);
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Region), regions);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
  pwml_DisposeGWorld(nullptr);
}

// The current world disposed: the port stays current as a stale record, but nothing draws
// through it and its memory is not handed out again while it is current.
TEST_F(Worlds, DisposingTheCurrentWorldUnbindsTheDrawingContext) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  GWorldPtr other = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  pwml_SetGWorld(world, nullptr);
  ASSERT_EQ(PWML_GetDrawingDC(), DCOf(world));
  pwml_DisposeGWorld(world);
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  EXPECT_EQ(current, AsGraf(world));
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
  EXPECT_EQ(pwml_GetPortHDC(current), nullptr);
  // Reading the disposed world works here because its record is held while it is the current port.
  EXPECT_EQ(world->spExtra, 0);
  GWorldPtr next = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  EXPECT_NE(next, world);
  // Copying from the stale port's bits lends no context: the destination keeps its pixels.
  FillWorld32(other, 0x123456);
  const Rect r{0, 0, 8, 8};
  pwml_CopyBits(&current->portBits, reinterpret_cast<const BitMap*>(*pwml_GetGWorldPixMap(other)),
                &r, &r, srcCopy, nullptr);
  EXPECT_EQ(Pixel32(other, 3, 3), 0x123456u);
  // Making it current again changes nothing; another port releases the record.
  pwml_MacSetPort(current);
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
  pwml_SetGWorld(other, nullptr);
  EXPECT_EQ(PWML_GetDrawingDC(), DCOf(other));
  GWorldPtr reused = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  // Getting the old address back shows that the switch to the other port released the record.
  EXPECT_EQ(reused, world);
}

}  // namespace
