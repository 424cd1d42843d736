#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/support/heap_scramble.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using namespace qdtest;

class CopyBitsTest : public QuickDrawTest {
 protected:
  static const BitMap* Bits(GWorldPtr world) {
    return reinterpret_cast<const BitMap*>(*pwml_GetGWorldPixMap(world));
  }
  static const BitMap* Bits(GrafPtr windowPort) {
    return Bits(reinterpret_cast<GWorldPtr>(windowPort));
  }
};

TEST_F(CopyBitsTest, TransferModesBetweenColourWorlds) {
  constexpr uint32_t kSource = 0x336699, kDest = 0xF0A50F;
  const struct {
    int16_t mode;
    uint32_t expect;
  } cases[] = {
      {srcCopy, ~kSource & 0xFFFFFF},           // the inverting copy
      {srcOr, kSource & kDest},                 // SRCAND
      {srcBic, (~kSource | kDest) & 0xFFFFFF},  // MERGEPAINT
      {srcXor, kSource},
      {notSrcCopy, kSource},
      {notSrcBic, kSource},
      {patCopy, kSource},
      {-1, kSource},
  };
  GWorldPtr src = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  GWorldPtr dst = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  FillWorld32(src, kSource);
  const Rect r{0, 0, 4, 4};
  for (const auto& c : cases) {
    FillWorld32(dst, kDest);
    pwml_CopyBits(Bits(src), Bits(dst), &r, &r, c.mode, nullptr);
    EXPECT_EQ(Pixel32(dst, 2, 1), c.expect) << c.mode;
  }
}

TEST_F(CopyBitsTest, AToolboxBitMapCopiesItsSetBitsAsBlack) {
  // 12 by 3 pixels, rows of 2 bytes; only the first 12 bits of a row count.
  uint8_t* bits = reinterpret_cast<uint8_t*>(pwml_NewPtrClear(6));
  const uint8_t rows[6] = {0b10100000, 0b00010000, 0xFF, 0xF0, 0x00, 0x0F};
  std::memcpy(bits, rows, 6);
  const BitMap map{pwbytes::ToSlot(bits), 2, Rect{0, 0, 3, 12}};
  GWorldPtr dst = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 3, 12});
  const Rect r{0, 0, 3, 12};
  pwml_CopyBits(&map, Bits(dst), &r, &r, srcCopy, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool set = rows[2 * y + x / 8] & (0x80 >> (x % 8));
      EXPECT_EQ(Pixel32(dst, x, y), set ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  pwml_DisposePtr(reinterpret_cast<Ptr>(bits));
}

TEST_F(CopyBitsTest, AColourWorldIntoAToolboxBitMap) {
  GWorldPtr src = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 2, 10});
  SetPixel32(src, 0, 0, 0);
  SetPixel32(src, 9, 0, 0);
  SetPixel32(src, 4, 1, 0);
  uint8_t* bits = reinterpret_cast<uint8_t*>(pwml_NewPtr(4));
  std::memset(bits, 0x5A, 4);
  const BitMap map{pwbytes::ToSlot(bits), 2, Rect{0, 0, 2, 10}};
  const Rect r{0, 0, 2, 10};
  pwml_CopyBits(Bits(src), &map, &r, &r, srcCopy, nullptr);
  // Black pixels become set bits; the padding bits of the row are written too.
  EXPECT_EQ(bits[0], 0x80);
  EXPECT_EQ(bits[1] & 0xC0, 0x40);
  EXPECT_EQ(bits[2], 0x08);
  EXPECT_EQ(bits[3] & 0xC0, 0x00);
  pwml_DisposePtr(reinterpret_cast<Ptr>(bits));
}

TEST_F(CopyBitsTest, StretchingAndTheIgnoredMask) {
  GWorldPtr src = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 2, 2});
  SetPixel32(src, 0, 0, 0x0000FF);
  SetPixel32(src, 1, 0, 0x00FF00);
  SetPixel32(src, 0, 1, 0xFF0000);
  SetPixel32(src, 1, 1, 0x000000);
  GWorldPtr dst = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 10});
  MacRegion record{16, Rect{0, 0, 1, 1}, 0, 0};
  MacRegion* master = &record;
  const Rect from{0, 0, 2, 2}, to{2, 2, 6, 6};
  pwml_CopyBits(Bits(src), Bits(dst), &from, &to, srcXor, &master);
  const struct {
    int x, y;
    uint32_t rgb;
  } expect[] = {{2, 2, 0x0000FF}, {3, 3, 0x0000FF}, {4, 2, 0x00FF00}, {5, 3, 0x00FF00},
                {2, 4, 0xFF0000}, {3, 5, 0xFF0000}, {5, 5, 0x000000}, {1, 1, 0xFFFFFF},
                {6, 6, 0xFFFFFF}, {6, 2, 0xFFFFFF}};
  for (const auto& e : expect) EXPECT_EQ(Pixel32(dst, e.x, e.y), e.rgb) << e.x << "," << e.y;
  // Shrinking a Toolbox bit map: 4 by 4 set bits into 2 by 2 black pixels.
  uint8_t* bits = reinterpret_cast<uint8_t*>(pwml_NewPtr(8));
  std::memset(bits, 0xF0, 8);
  const BitMap map{pwbytes::ToSlot(bits), 2, Rect{0, 0, 4, 4}};
  const Rect all{0, 0, 4, 4}, small{0, 0, 2, 2};
  pwml_CopyBits(&map, Bits(dst), &all, &small, srcCopy, nullptr);
  EXPECT_EQ(Pixel32(dst, 0, 0), 0u);
  EXPECT_EQ(Pixel32(dst, 1, 1), 0u);
  EXPECT_EQ(Pixel32(dst, 2, 1), 0xFFFFFFu);
  pwml_DisposePtr(reinterpret_cast<Ptr>(bits));
}

TEST_F(CopyBitsTest, PointersIntoUnlockedBlocksStayGoodThroughTheCopy) {
  // The Toolbox bit map record, its bits, the world's pixel map and both rectangles all lie in
  // unlocked blocks that move at every allocation; each pointer is good when the copy is called.
  // Scrambles alternate their direction, so each copy is tried from both phases.
  pwtest::ScopedHeapScramble scramble;
  const Rect area{0, 0, 2, 10};
  Handle bits = pwml_NewHandleClear(4);
  Handle record = pwml_NewHandleClear(Size(sizeof(BitMap) + sizeof(Rect)));
  ASSERT_TRUE(bits && record);
  const auto map = [&] {
    const BitMap value{pwbytes::ToSlot(*bits), 2, area};
    std::memcpy(*record, &value, sizeof value);
    return reinterpret_cast<const BitMap*>(*record);
  };
  const auto rect = [&] { return reinterpret_cast<const Rect*>(*record + sizeof(BitMap)); };
  std::memcpy(*record + sizeof(BitMap), &area, sizeof area);
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, area);
  const PixMapHandle pm = pwml_GetGWorldPixMap(world);
  std::vector<Handle> shifts;

  for (int phase = 0; phase < 2; ++phase) {
    if (phase) shifts.push_back(pwml_NewHandle(8));
    // Into the bit map: the black pixel becomes the one set bit.
    std::memset(*bits, 0, 4);
    FillWorld32(world, 0xFFFFFF);
    SetPixel32(world, 3, 1, 0);
    pwml_CopyBits(reinterpret_cast<const BitMap*>(*pm), map(), &(*pm)->bounds, rect(), srcCopy,
                  nullptr);
    const auto* got = reinterpret_cast<const uint8_t*>(*bits);
    EXPECT_EQ(got[0] | got[1] | got[3], 0) << phase;
    EXPECT_EQ(got[2], 0x10) << phase;

    // And back into a white world: only that pixel turns black.
    FillWorld32(world, 0xFFFFFF);
    if (phase) shifts.push_back(pwml_NewHandle(8));
    pwml_CopyBits(map(), reinterpret_cast<const BitMap*>(*pm), rect(), &(*pm)->bounds, srcCopy,
                  nullptr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Pixel32(world, x, y), x == 3 && y == 1 ? 0u : 0xFFFFFFu)
            << phase << ": " << x << "," << y;
  }
  for (Handle h : shifts) pwml_DisposeHandle(h);
  pwml_DisposeHandle(record);
  pwml_DisposeHandle(bits);
}

TEST_F(CopyBitsTest, ThePortBitsOfTheCurrentPortNameIt) {
  GWorldPtr src = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 3, 3});
  GWorldPtr dst = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 3, 3});
  FillWorld32(src, 0x102030);
  pwml_SetGWorld(src, nullptr);
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  const Rect r{0, 0, 3, 3};
  pwml_CopyBits(&current->portBits, Bits(dst), &r, &r, srcXor, nullptr);
  EXPECT_EQ(Pixel32(dst, 1, 1), 0x102030u);
}

TEST_F(CopyBitsTest, ASideWithoutAContextDrawsNothing) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 3, 3});
  FillWorld32(world, 0x445566);
  // A pixel map that belongs to no port.
  PixMap loose = **pwml_GetGWorldPixMap(world);
  const Rect r{0, 0, 3, 3};
  GWorldPtr other = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 3, 3});
  pwml_GetPort(nullptr);
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  const int32_t handles = pwml_AllocatedHandleCount();
  pwml_CopyBits(Bits(other), reinterpret_cast<const BitMap*>(&loose), &r, &r, srcXor, nullptr);
  EXPECT_EQ(Pixel32(world, 1, 1), 0x445566u);
  // A Toolbox bit map whose bits are not there.
  const BitMap missing{0, 2, Rect{0, 0, 3, 3}};
  pwml_CopyBits(&missing, Bits(world), &r, &r, srcXor, nullptr);
  EXPECT_EQ(Pixel32(world, 1, 1), 0x445566u);
  pwml_CopyBits(nullptr, Bits(world), &r, &r, srcXor, nullptr);
  pwml_CopyBits(Bits(other), Bits(world), nullptr, &r, srcXor, nullptr);
  EXPECT_EQ(Pixel32(world, 1, 1), 0x445566u);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);  // the temporary handles were given back
}

TEST_F(CopyBitsTest, BetweenWorldsAndWindowPorts) {
  const HWND window = MakeWindow(20, 10);
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 20});
  FillWorld32(world, 0x00FF00);
  const Rect r{0, 0, 10, 20};
  pwml_CopyBits(Bits(world), Bits(port), &r, &r, srcXor, nullptr);
  const QImage* back = pwmessages::WindowBackBuffer(window);
  EXPECT_EQ(back->pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);

  // Scaled back into a world: the window's left half fills it.
  GWorldPtr half = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 5, 5});
  // Shrinking combines the pixels of each 2 by 2 block, so the corner block is all blue.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) const_cast<QImage*>(back)->setPixel(x, y, 0xFF0000FF);
  const Rect left{0, 0, 10, 10}, all{0, 0, 5, 5};
  pwml_CopyBits(Bits(port), Bits(half), &left, &all, srcXor, nullptr);
  EXPECT_EQ(Pixel32(half, 0, 0), 0x0000FFu);
  EXPECT_EQ(Pixel32(half, 4, 4), 0x00FF00u);
  // In mode 0 a colour copy inverts.
  pwml_CopyBits(Bits(port), Bits(half), &left, &all, srcCopy, nullptr);
  EXPECT_EQ(Pixel32(half, 4, 4), 0xFF00FFu);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
}

TEST_F(CopyBitsTest, OneBitWorldsTakeTheColoursOfTheOtherSide) {
  GWorldPtr mono = NewWorld(1, Rect{0, 0, 4, 8});
  // Black pixels in the left half of every row (index 0).
  auto* base = pwbytes::FromSlot<uint8_t>(PixMapOf(mono)->baseAddr);
  for (int y = 0; y < 4; ++y) base[y * 4] = 0x0F;
  GWorldPtr dst = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 8});
  dst->rgbFgColor = RGBColor{0xFFFF, 0, 0};
  dst->rgbBkColor = RGBColor{0, 0, 0xFFFF};
  const Rect r{0, 0, 4, 8};
  pwml_CopyBits(Bits(mono), Bits(dst), &r, &r, srcXor, nullptr);
  // 0 bits take the destination's foreground colour, 1 bits its background colour.
  EXPECT_EQ(Pixel32(dst, 1, 2), 0xFF0000u);
  EXPECT_EQ(Pixel32(dst, 6, 2), 0x0000FFu);
}

}  // namespace
