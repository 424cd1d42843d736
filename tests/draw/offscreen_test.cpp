/*
 * Takes offscreen records through their whole life: a record is made from a rectangle and a depth,
 * drawn into between a begin and an end call, copied to a port or turned into a picture, then
 * disposed. The depth a record gets depends on the QuickDraw version in the shared system info
 * record, so the fixture sets that version before each test and puts it back afterwards. Results
 * are checked by reading pixels from 32-bit worlds. The remaining tests cover the current and
 * previous pair, rasterized pictures and the hex text of icon patterns.
 */
#include "draw/offscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core_vars.h"
#include "platform/resources/resources.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using qdtest::AsColor;
using qdtest::AsGraf;
using qdtest::Pixel32;
using qdtest::PixMapOf;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class Offscreen : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    savedVersion_ = GetSystemInfoRecord()->qdVersion;
    SetVersion(0x230);
    ResetOffscreenState();
  }
  void TearDown() override {
    GetSystemInfoRecord()->qdVersion = savedVersion_;
    ResetOffscreenState();
    // IconPatternHex installs a hook that captures a local table by reference, so a hook still set
    // after the test body would point at a dead object.
    pwresources::SetResourceHook(nullptr);
    QuickDrawTest::TearDown();
  }
  static void SetVersion(int32_t v) { GetSystemInfoRecord()->qdVersion = v; }

  int32_t savedVersion_ = 0;
};

// From 0x230 up the record keeps the depth asked for; below that it is one bit deep whatever was
// asked. The world's own pixel size is a separate matter: it is 32 for both 16-bit and one-bit
// records.
TEST_F(Offscreen, DepthAndVariantFollowTheQuickDrawVersion) {
  const struct {
    int32_t version;
    int16_t depth;
    int16_t colour;
    int16_t recordDepth;
    int16_t worldPixelSize;
  } cases[] = {
      {0x230, 8, 0, 8, 8},  {0x230, 32, 0, 32, 32}, {0x230, 16, 0, 16, 32},
      {0x200, 1, 0, 1, 32}, {0x1FF, 8, 0, 1, 32},   {0x100, 32, 1, 1, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << " depth " << std::dec << c.depth << " colour "
                                    << c.colour);
    SetVersion(c.version);
    OffscreenRecord r;
    // Top, left, bottom, right: 25 - 5 = 20 high and 43 - 10 = 33 wide. It starts away from 0,0 so
    // that the check on r.rect proves the move to the origin.
    const Rect given{5, 10, 25, 43};  // 33 wide, 20 high
    ASSERT_TRUE(NewOffscreen(&r, &given, c.depth, nullptr, c.colour));
    EXPECT_EQ(r.depth, c.recordDepth);
    EXPECT_EQ(r.state, kOffscreenMade);
    EXPECT_TRUE(qdtest::Same(r.rect, Rect{0, 0, 20, 33}));
    ASSERT_NE(r.world, nullptr);
    EXPECT_EQ(PixMapOf(r.world)->pixelSize, c.worldPixelSize);
    EXPECT_TRUE(qdtest::Same(r.world->portRect, r.rect));
    const BitMap* bits = nullptr;
    GetOffscreenBits(&r, &bits);
    ASSERT_NE(bits, nullptr);
    if (c.recordDepth == 1) {
      // ((33 + 15) / 16) x 2 bytes a row, one row more than the height in the bits.
      EXPECT_EQ(bits->rowBytes & 0x7FFF, 6);
      // In QuickDraw the top bit of rowBytes marks a PixMap rather than a plain BitMap, hence the
      // mask on the width above.
      EXPECT_EQ(bool(bits->rowBytes & 0x8000), c.colour != 0);
      EXPECT_TRUE(qdtest::Same(bits->bounds, r.rect));
      ASSERT_NE(r.bits, nullptr);
      EXPECT_EQ(pwml_GetHandleSize(r.bits), 6 * 21);
      EXPECT_EQ(c.colour != 0, r.colorTableCopy != nullptr);
    } else {
      // Deeper records have no bits of their own here: the pointer is the world's pixel map
      // itself, so it lasts no longer than the world.
      EXPECT_EQ(bits, reinterpret_cast<const BitMap*>(PixMapOf(r.world)));
    }
    // Takes the same colour flag the record was made with.
    DisposeOffscreen(&r, c.colour);
    EXPECT_EQ(r.world, nullptr);
    EXPECT_EQ(r.bits, nullptr);
    EXPECT_EQ(r.oneBitPort, nullptr);
  }
}

TEST_F(Offscreen, MakingAndDrawingRestoreTheCurrentWorld) {
  GWorldPtr target = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 10});
  // The target is made current first, so that a call which fails to restore the world shows up
  // below.
  pwml_SetGWorld(target, nullptr);
  OffscreenRecord r;
  const Rect rect{0, 0, 4, 4};
  ASSERT_TRUE(NewOffscreen(&r, &rect, 32, nullptr, 0));
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, target);
  ASSERT_TRUE(BeginOffscreenDrawing(&r, 0, 0));
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, r.world);
  EXPECT_EQ(EndOffscreenDrawing(&r, 0, 0), 0);
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, target);
  // A failed pass leaves the world current for the caller to see.
  ASSERT_TRUE(BeginOffscreenDrawing(&r, 0, 0));
  // The status passed in is also the result.
  EXPECT_EQ(EndOffscreenDrawing(&r, -108, 0), -108);
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, r.world);
  // The nonzero status skipped the restore, so the test goes back to the target itself before the
  // record's world is disposed.
  pwml_SetGWorld(target, nullptr);
  DisposeOffscreen(&r, 0);
  pwml_DisposeGWorld(target);
}

TEST_F(Offscreen, DrawnRectangleCopiedAtAnOffsetAndRecorded) {
  OffscreenRecord r;
  const Rect rect{100, 100, 110, 120};  // 20 x 10, moved to the origin
  ASSERT_TRUE(NewOffscreen(&r, &rect, 32, nullptr, 0));
  EXPECT_EQ(Pixel32(r.world, 5, 5), kWhite);  // erased when made
  ASSERT_TRUE(BeginOffscreenDrawing(&r, 0, 0));
  pwml_ForeColor(blackColor);
  // Covers x 3 to 7 and y 2 to 5, as the right and bottom edges are exclusive.
  const Rect box{2, 3, 6, 8};
  pwml_PaintRect(&box);
  EndOffscreenDrawing(&r, 0, 0);

  GWorldPtr target = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
  pwml_SetGWorld(target, nullptr);
  qdtest::FillWorld32(target, 0x00FF00);
  // The point is v then h, so the record lands at x 10 to 29, y 5 to 14, and the black box at x 13
  // to 17, y 7 to 10. The table probes pixels on both sides of those edges.
  CopyOffscreenToPort(&r, Point{5, 10}, 64, 0);
  const struct {
    int x, y;
    uint32_t rgb;
  } copied[] = {
      {13, 7, kBlack}, {17, 10, kBlack}, {12, 7, kWhite}, {18, 7, kWhite},
      {10, 5, kWhite}, {29, 14, kWhite}, {30, 14, 0x00FF00}, {9, 5, 0x00FF00}, {29, 15, 0x00FF00},
  };
  for (const auto& p : copied) EXPECT_EQ(Pixel32(target, p.x, p.y), p.rgb) << p.x << "," << p.y;

  // The picture belongs to the caller, who kills it below.
  PicHandle picture = OffscreenToPicture(&r, 0);
  ASSERT_NE(picture, nullptr);
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  pwml_GetGWorld(&port, &device);
  EXPECT_EQ(port, target);  // the world is restored
  GWorldPtr shown = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 20});
  pwml_SetGWorld(shown, nullptr);
  const Rect frame{0, 0, 10, 20};
  pwml_DrawPicture(picture, &frame);
  // Same size as the record, so pixels map one to one: 3,2 and 7,5 are opposite corners of the
  // box, while 8,5 and 2,2 lie just outside it.
  EXPECT_EQ(Pixel32(shown, 3, 2), kBlack);
  EXPECT_EQ(Pixel32(shown, 7, 5), kBlack);
  EXPECT_EQ(Pixel32(shown, 8, 5), kWhite);
  EXPECT_EQ(Pixel32(shown, 2, 2), kWhite);
  pwml_SetGWorld(target, nullptr);
  pwml_KillPicture(picture);
  DisposeOffscreen(&r, 0);
  pwml_DisposeGWorld(shown);
  pwml_DisposeGWorld(target);
}

TEST_F(Offscreen, CurrentAndPreviousPair) {
  OffscreenRecord a, b;
  SetCurrentOffscreen(&a);
  EXPECT_EQ(GetCurrentOffscreen(), &a);
  EXPECT_EQ(GetPreviousOffscreen(), nullptr);
  SetCurrentOffscreen(&b);
  EXPECT_EQ(GetCurrentOffscreen(), &b);
  EXPECT_EQ(GetPreviousOffscreen(), &a);
  // Null steps back instead of clearing: the previous record becomes current and the previous slot
  // empties. A second null then leaves no current record.
  SetCurrentOffscreen(nullptr);
  EXPECT_EQ(GetCurrentOffscreen(), &a);
  EXPECT_EQ(GetPreviousOffscreen(), nullptr);
  SetCurrentOffscreen(nullptr);
  EXPECT_EQ(GetCurrentOffscreen(), nullptr);
}

TEST_F(Offscreen, RasterizedPictureKeepsItsPixels) {
  // A picture of a black square on white, drawn again through an 8-bit record.
  GWorldPtr source = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  pwml_SetGWorld(source, nullptr);
  const Rect whole{0, 0, 8, 8};
  PicHandle picture = reinterpret_cast<PicHandle>(pwml_OpenPicture(&whole));
  ASSERT_NE(picture, nullptr);
  pwml_EraseRect(&whole);
  pwml_ForeColor(blackColor);
  const Rect box{2, 2, 6, 6};
  pwml_PaintRect(&box);
  pwml_ClosePicture();
  PicHandle again = nullptr;
  // On success only the new handle is left to kill; killing the old one as well would release it
  // twice.
  ASSERT_TRUE(RasterizePicture(picture, &again, nullptr));  // the first picture is released
  // Clears the world, so the black pixel below can only come from replaying the new picture.
  pwml_EraseRect(&whole);
  pwml_DrawPicture(again, &whole);
  EXPECT_EQ(Pixel32(source, 3, 3), kBlack);
  EXPECT_EQ(Pixel32(source, 0, 0), kWhite);
  pwml_KillPicture(again);
  pwml_DisposeGWorld(source);
}

TEST_F(Offscreen, IconPatternHex) {
  QByteArray table(64, '\0');
  // The values run from 1 to 190, all different, so a read from the wrong offset changes the text.
  for (int i = 0; i < 64; ++i) table[i] = char(i * 3 + 1);
  pwresources::SetResourceHook([&](const QString& type, int32_t number) -> std::optional<QByteArray> {
    if (type == QStringLiteral("ICON_TABLE") && number == 562) return table;
    return std::nullopt;
  });
  // The fallback is 64 digits without gaps, whereas a found pattern has three spaces between its
  // four groups, 67 characters in all.
  const std::string zeros(64, '0');
  // Index counts 32-byte entries from 1: index 2 starts at byte 32, whose value is 32 * 3 + 1 =
  // 97, or 61 in hex. Index 3 would start at byte 64, the end of the table.
  const struct {
    int16_t kind, index;
    std::string text;
  } cases[] = {
      {10000, 1, "0104070A0D101316 191C1F2225282B2E 3134373A3D404346 494C4F5255585B5E"},
      {10000, 2, "6164676A6D707376 797C7F8285888B8E 9194979A9DA0A3A6 A9ACAFB2B5B8BBBE"},
      {10000, 3, zeros},  // past the table
      {10000, 0, zeros},
      {562, 1, zeros},
  };
  for (const auto& c : cases) {
    char out[80];
    // With a nonzero filler, the terminator has to come from the call.
    std::memset(out, 'x', sizeof out);
    GetIconPatternHex(c.kind, c.index, out);
    EXPECT_EQ(std::string(out), c.text) << c.kind << " " << c.index;
  }
  char out[80];
  GetIconPatternHex(10000, 1, out);
  EXPECT_EQ(std::strlen(out), size_t(kIconPatternHexChars));
  pwresources::SetResourceHook(nullptr);
  // The shipped tiles: each 8 x 8 pattern twice across and twice down.
  GetIconPatternHex(10000, 1, out);
  EXPECT_EQ(std::string(out), "0000000000000000 0000000000000000 0000000000000000 0000000000000000");
  GetIconPatternHex(10000, 4, out);
  // Each row is two bytes, so the pattern rows FF DD FF 77 appear doubled as FFFF DDDD FFFF 7777,
  // and one group holds four rows.
  EXPECT_EQ(std::string(out), "FFFFDDDDFFFF7777 FFFFDDDDFFFF7777 FFFFDDDDFFFF7777 FFFFDDDDFFFF7777");
}

}  // namespace
