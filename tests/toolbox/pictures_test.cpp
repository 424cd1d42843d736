// Pictures recorded into raster PICT data and drawn back, the bounded reader of outside picture
// bytes, and the recording marker that only the port manager's own recording honours.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "tests/support/heap_scramble.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/diagnostics.h"
#include "toolbox/pwml.h"

namespace {

using qdtest::Pixel32;
using qdtest::QuickDrawTest;

std::vector<uint8_t> BytesOf(PicHandle pic) {
  const auto h = reinterpret_cast<Handle>(pic);
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + pwml_GetHandleSize(h));
}

// The fixed part of a closed picture up to its pixel rows, as the format lays it out.
std::vector<uint8_t> Head(int16_t height, int16_t width) {
  std::vector<uint8_t> b;
  auto w16 = [&](uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto w32 = [&](uint32_t v) {
    w16(uint16_t(v >> 16));
    w16(uint16_t(v));
  };
  auto rect = [&] {
    w16(0);
    w16(0);
    w16(uint16_t(height));
    w16(uint16_t(width));
  };
  w16(0);  // picSize, checked apart
  rect();
  w16(0x0011), w16(0x02FF), w16(0x0C00), w16(0xFFFE), w16(0), w32(0x00480000), w32(0x00480000);
  rect();
  w32(0);
  w16(0x001E), w16(0x0001), w16(10);
  rect();
  w16(0x009A);
  w32(0xFF);
  w16(uint16_t(4 * width) | 0x8000);
  rect();
  w16(1), w16(4), w32(0), w32(0x00480000), w32(0x00480000), w16(16), w16(32), w16(4), w16(8);
  w32(32), w32(0), w32(0);
  rect();
  rect();
  w16(0x0040);
  return b;
}

class Pictures : public QuickDrawTest {
 protected:
  // A black 32-bit world made current, to draw pictures onto.
  GWorldPtr Canvas(int16_t h, int16_t w) {
    GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, h, w});
    qdtest::FillWorld32(world, 0x000000);
    pwml_MacSetPort(qdtest::AsGraf(world));
    return world;
  }
  static bool AllBlack(const CGrafPort* world) {
    for (int y = 0; y < world->portRect.bottom; ++y)
      for (int x = 0; x < world->portRect.right; ++x)
        if (Pixel32(world, x, y) != 0) return false;
    return true;
  }
  // A small drawing: a red pixel and a blue bar, drawn on the context given.
  static void SmallDrawing(HDC dc) {
    SetPixel(dc, 1, 0, RGB(255, 0, 0));
    const RECT bar{0, 1, 3, 2};
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &bar, blue);
    DeleteObject(blue);
  }
};

TEST_F(Pictures, AnEmptyPictureIsWhiteRowsOfOneByteCounts) {
  const Rect frame{0, 0, 10, 20};
  PicHandle pic = pwml_OpenPicture(&frame);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(pic)), 18);
  pwml_ClosePicture();
  const std::vector<uint8_t> bytes = BytesOf(pic);
  std::vector<uint8_t> expected = Head(10, 20);
  // Each row: 20 fourth bytes of 0, then 60 bytes of 0xFF (red, green, blue planes).
  for (int y = 0; y < 10; ++y) expected.insert(expected.end(), {4, 0xED, 0x00, 0xC5, 0xFF});
  expected.insert(expected.end(), {0x00, 0xFF});
  pwbytes::PutU16BE(expected.data(), uint16_t(expected.size()));
  EXPECT_EQ(bytes, expected);

  const GWorldPtr canvas = Canvas(12, 24);
  const Rect dst{1, 2, 11, 22};
  pwml_DrawPicture(pic, &dst);
  EXPECT_EQ(Pixel32(canvas, 2, 1), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(canvas, 21, 10), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(canvas, 1, 1), 0u);
  EXPECT_EQ(Pixel32(canvas, 22, 11), 0u);
  // Stretched to a larger destination.
  qdtest::FillWorld32(canvas, 0);
  const Rect larger{0, 0, 12, 24};
  pwml_DrawPicture(pic, &larger);
  EXPECT_EQ(Pixel32(canvas, 23, 11), 0xFFFFFFu);
  // No rectangle or no picture: nothing.
  qdtest::FillWorld32(canvas, 0);
  pwml_DrawPicture(pic, nullptr);
  pwml_DrawPicture(nullptr, &larger);
  EXPECT_TRUE(AllBlack(canvas));
  pwml_KillPicture(pic);
}

TEST_F(Pictures, ShutdownWithAPictureStillOpen) {
  const Rect frame{0, 0, 4, 4};
  ASSERT_NE(pwml_OpenPicture(&frame), nullptr);
  pwtest::RestartToolbox();
  PicHandle pic = pwml_OpenPicture(&frame);
  ASSERT_NE(pic, nullptr);
  pwml_ClosePicture();
  EXPECT_GT(pwml_GetHandleSize(reinterpret_cast<Handle>(pic)), 18);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, ASmallDrawingIsByteExact) {
  const Rect frame{0, 0, 2, 3};
  PicHandle pic = pwml_OpenPicture(&frame);
  ASSERT_NE(pic, nullptr);
  SmallDrawing(PWML_GetDrawingDC());
  pwml_ClosePicture();
  std::vector<uint8_t> expected = Head(2, 3);
  // Row 0: white, red, white. Planes: 000 | FF FF FF | FF 00 FF | FF 00 FF.
  // PackBits: three 0s, four FFs (across the red and green planes), then a literal of five
  // bytes, its pair of FFs kept literal.
  expected.insert(expected.end(), {10, 0xFE, 0x00, 0xFD, 0xFF, 4, 0x00, 0xFF, 0xFF, 0x00, 0xFF});
  // Row 1: three blue pixels. Planes: 000 | 000 | 000 | FF FF FF.
  expected.insert(expected.end(), {4, 0xF8, 0x00, 0xFE, 0xFF});
  expected.insert(expected.end(), {0x00, 0xFF});
  pwbytes::PutU16BE(expected.data(), uint16_t(expected.size()));
  EXPECT_EQ(BytesOf(pic), expected);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, DrawingBackGivesThePixelsOfDrawingDirectly) {
  const Rect frame{0, 0, 30, 40};
  PicHandle pic = pwml_OpenPicture(&frame);
  const HDC rec = PWML_GetDrawingDC();
  const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  SelectObject(rec, green);
  Ellipse(rec, 3, 4, 35, 27);
  MoveToEx(rec, 0, 29, nullptr);
  LineTo(rec, 39, 0);
  SmallDrawing(rec);
  pwml_ClosePicture();

  const GWorldPtr direct = NewWorld(k32BGRAPixelFormat, frame);
  const HDC dc = reinterpret_cast<uintptr_t>(pwml_GetPortHDC(qdtest::AsGraf(direct)));
  SelectObject(dc, green);
  Ellipse(dc, 3, 4, 35, 27);
  MoveToEx(dc, 0, 29, nullptr);
  LineTo(dc, 39, 0);
  SmallDrawing(dc);

  const GWorldPtr canvas = Canvas(30, 40);
  pwml_DrawPicture(pic, &frame);
  int differ = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) differ += Pixel32(canvas, x, y) != Pixel32(direct, x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(Pixel32(canvas, 1, 0), 0xFF0000u);
  DeleteObject(green);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, ShapeCallsRecordThroughTheStandardProcedures) {
  const Rect frame{0, 0, 24, 32};
  const auto draw = [] {
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    pwml_RGBForeColor(&red);
    const Rect oval{2, 3, 20, 28};
    pwml_PaintOval(&oval);
    pwml_RGBForeColor(&blue);
    pwml_PenSize(2, 2);
    const Rect box{5, 5, 15, 30};
    pwml_MacFrameRect(&box);
    pwml_MoveTo(0, 23);
    pwml_MacLineTo(31, 0);
  };
  const GWorldPtr direct = NewWorld(k32BGRAPixelFormat, frame);
  pwml_MacSetPort(qdtest::AsGraf(direct));
  draw();

  pwml_MacSetPort(qdtest::AsGraf(NewWorld(k32BGRAPixelFormat, frame)));
  PicHandle pic = pwml_OpenPicture(&frame);
  draw();
  pwml_ClosePicture();

  const GWorldPtr canvas = Canvas(24, 32);
  pwml_DrawPicture(pic, &frame);
  int differ = 0, red = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      differ += Pixel32(canvas, x, y) != Pixel32(direct, x, y);
      red += Pixel32(canvas, x, y) == 0xFF0000u;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(red, 100);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, CopyBitsWhileRecordingLandsInThePicture) {
  const GWorldPtr source = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  qdtest::FillWorld32(source, 0x00FF00);
  const Rect frame{0, 0, 4, 8};
  PicHandle pic = pwml_OpenPicture(&frame);
  const Rect s{0, 0, 4, 4}, d{0, 4, 4, 8};
  const PixMap* pm = qdtest::PixMapOf(source);
  pwml_CopyBits(reinterpret_cast<const BitMap*>(pm), reinterpret_cast<const BitMap*>(pm), &s, &d,
                srcCopy, nullptr);
  pwml_ClosePicture();
  const GWorldPtr canvas = Canvas(4, 8);
  pwml_DrawPicture(pic, &frame);
  EXPECT_EQ(Pixel32(canvas, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(canvas, 5, 2), 0x00FF00u);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, FramesInUnlockedBlocksAreTakenBeforeAnythingMoves) {
  // Every allocation moves every unlocked block; a rectangle in one is good only when the call is
  // made. Scrambles alternate their direction, so each call runs in both phases.
  pwtest::ScopedHeapScramble scramble;
  const Rect frame{0, 0, 4, 6};
  for (int phase = 0; phase < 2; ++phase) {
    Handle rect = pwml_NewHandle(Size(sizeof(Rect)));
    ASSERT_NE(rect, nullptr);
    std::memcpy(*rect, &frame, sizeof frame);
    const auto frameIn = [&] { return reinterpret_cast<const Rect*>(*rect); };
    const GWorldPtr source = NewWorld(k32BGRAPixelFormat, frame);
    qdtest::FillWorld32(source, 0x00FF00);
    if (phase) pwml_NewHandle(8);
    PicHandle pic = pwml_OpenPicture(frameIn());
    ASSERT_NE(pic, nullptr);
    const std::vector<uint8_t> head = BytesOf(pic);
    EXPECT_EQ(pwbytes::GetU16BE(&head[6]), 4) << phase;
    EXPECT_EQ(pwbytes::GetU16BE(&head[8]), 6) << phase;
    const Rect all{0, 0, 4, 6};
    pwml_CopyBits(reinterpret_cast<const BitMap*>(qdtest::PixMapOf(source)),
                  reinterpret_cast<const BitMap*>(qdtest::PixMapOf(source)), &all, &all, srcXor,
                  nullptr);
    pwml_ClosePicture();
    // Drawn through a frame in a block: the drawing's buffers move it.
    const GWorldPtr canvas = Canvas(4, 6);
    if (phase) pwml_NewHandle(8);
    pwml_DrawPicture(pic, frameIn());
    EXPECT_EQ(Pixel32(canvas, 0, 0), 0x00FF00u) << phase;
    EXPECT_EQ(Pixel32(canvas, 5, 3), 0x00FF00u) << phase;
    pwml_KillPicture(pic);
    pwml_DisposeHandle(rect);
  }
}

TEST_F(Pictures, FrameShapes) {
  // 100 wide: rowBytes 400, two-byte row counts.
  Rect frame{0, 0, 2, 100};
  PicHandle pic = pwml_OpenPicture(&frame);
  pwml_ClosePicture();
  std::vector<uint8_t> bytes = BytesOf(pic);
  EXPECT_EQ(pwbytes::GetU16BE(&bytes[60]), 400 | 0x8000);
  EXPECT_EQ(pwbytes::GetU16BE(&bytes[124]), 8);  // runs of 100 zeros and 300 0xFFs: 2 + 2 + 2 + 2
  EXPECT_EQ(bytes.size(), 124u + 2 * 10 + 2);
  pwml_KillPicture(pic);

  // A frame 154 wide puts 0x009A into the header and the clip box: it starts no opcode there.
  frame = Rect{0, 0, 3, 154};
  pic = pwml_OpenPicture(&frame);
  pwml_ClosePicture();
  GWorldPtr canvas = Canvas(3, 154);
  pwml_DrawPicture(pic, &frame);
  EXPECT_EQ(Pixel32(canvas, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel32(canvas, 153, 2), 0xFFFFFFu);
  pwml_KillPicture(pic);

  // Bottom 255 ends the scan at once: nothing is drawn.
  frame = Rect{0, 0, 255, 4};
  pic = pwml_OpenPicture(&frame);
  pwml_ClosePicture();
  canvas = Canvas(255, 4);
  pwml_DrawPicture(pic, &frame);
  EXPECT_TRUE(AllBlack(canvas));
  pwml_KillPicture(pic);
}

// A frame whose extent wraps past 32767 (as a picture's source rectangle recorded at its own
// size can give) is turned inside out: a world of the unsigned extent is made, but the picture
// closes with its bytes as recorded and nothing is sized from the negative extent.
TEST_F(Pictures, FramesTurnedInsideOutHoldNoPixels) {
  for (const Rect frame : {Rect{0, 0, int16_t(-25536), 2}, Rect{0, 0, 2, int16_t(-25536)}}) {
    PicHandle pic = pwml_OpenPicture(&frame);
    if (!pic) continue;
    pwml_ClosePicture();
    EXPECT_LT(pwml_GetHandleSize(reinterpret_cast<Handle>(pic)), 4096);
    pwml_KillPicture(pic);
  }
  const uint32_t pixel = 0;
  const Rect inverted{10, 0, 0, 20};
  Handle raster = PWML_RasterPicture(&inverted, reinterpret_cast<const uint8_t*>(&pixel), 4);
  ASSERT_NE(raster, nullptr);
  EXPECT_LT(pwml_GetHandleSize(raster), 512);
  pwml_DisposeHandle(raster);
}

TEST_F(Pictures, NarrowFramesKeepTheirPixels) {
  // One pixel: planes 00 FF 00 00 pack into five bytes, more than the row's four.
  const Rect frame{0, 0, 1, 1};
  PicHandle pic = pwml_OpenPicture(&frame);
  SetPixel(PWML_GetDrawingDC(), 0, 0, RGB(255, 0, 0));
  pwml_ClosePicture();
  std::vector<uint8_t> expected = Head(1, 1);
  expected.insert(expected.end(), {5, 3, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF});
  pwbytes::PutU16BE(expected.data(), uint16_t(expected.size()));
  EXPECT_EQ(BytesOf(pic), expected);
  const GWorldPtr canvas = Canvas(1, 1);
  pwml_DrawPicture(pic, &frame);
  EXPECT_EQ(Pixel32(canvas, 0, 0), 0xFF0000u);
  pwml_KillPicture(pic);
}

TEST_F(Pictures, TruncatedPicturesDrawNothingPastTheirEnd) {
  const Rect frame{0, 0, 6, 5};
  PicHandle pic = pwml_OpenPicture(&frame);
  SmallDrawing(PWML_GetDrawingDC());
  pwml_ClosePicture();
  const std::vector<uint8_t> full = BytesOf(pic);
  const size_t pixelsEnd = full.size() - 2;
  const GWorldPtr canvas = Canvas(6, 5);
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    qdtest::FillWorld32(canvas, 0);
    EXPECT_NE(PWML_DrawPictureBytes(full.data(), n, &frame, PWML_GetDrawingDC()), 0);
    if (n < pixelsEnd) {
      EXPECT_TRUE(AllBlack(canvas));
    } else {
      EXPECT_EQ(Pixel32(canvas, 1, 0), 0xFF0000u);  // complete pixels, only the end opcode gone
    }
  }
  EXPECT_EQ(PWML_DrawPictureBytes(full.data(), full.size(), &frame, PWML_GetDrawingDC()), 0);

  // Through the handle: its size bounds the scan.
  qdtest::FillWorld32(canvas, 0);
  pwml_SetHandleSize(reinterpret_cast<Handle>(pic), Size(pixelsEnd - 1));
  pwml_DrawPicture(pic, &frame);
  EXPECT_TRUE(AllBlack(canvas));
  pwml_KillPicture(pic);
}

TEST_F(Pictures, CraftedPixelMapsAreRefused) {
  const Rect frame{0, 0, 2, 2};
  PicHandle pic = pwml_OpenPicture(&frame);
  pwml_ClosePicture();
  const std::vector<uint8_t> good = BytesOf(pic);
  pwml_KillPicture(pic);
  struct Case {
    const char* name;
    size_t offset;
    uint16_t value;
    OSErr status;
  };
  const Case cases[] = {
      {"unpacked pixels draw nothing", 72, 0, 0},
      {"no components", 90, 0, -50},
      {"eight-bit pixels have no table here", 88, 8, -50},
      {"source wider than the rows", 112, 50, -50},
      {"clip region larger than the picture", 44, 0x7000, -50},
      {"clip region too small to be one", 44, 2, -50},
      {"rows beyond the data", 66, 0x4000, -50},
  };
  const GWorldPtr canvas = Canvas(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    pwbytes::PutU16BE(&bytes[c.offset], c.value);
    qdtest::FillWorld32(canvas, 0);
    EXPECT_EQ(PWML_DrawPictureBytes(bytes.data(), bytes.size(), &frame, PWML_GetDrawingDC()),
              c.status);
    EXPECT_TRUE(AllBlack(canvas));
  }
  // Version 1 pictures draw nothing.
  const uint8_t v1[] = {0, 14, 0, 0, 0, 0, 0, 2, 0, 2, 0x11, 0x01, 0xA0, 0xFF};
  EXPECT_EQ(PWML_DrawPictureBytes(v1, sizeof v1, &frame, PWML_GetDrawingDC()), 0);
  EXPECT_TRUE(AllBlack(canvas));
}

TEST_F(Pictures, DamagedBytesNeverCrashTheReader) {
  const Rect frame{0, 0, 5, 7};
  PicHandle pic = pwml_OpenPicture(&frame);
  SmallDrawing(PWML_GetDrawingDC());
  pwml_ClosePicture();
  const std::vector<uint8_t> good = BytesOf(pic);
  pwml_KillPicture(pic);
  Canvas(5, 7);
  std::mt19937 random(9);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] = uint8_t(random());
    bytes.resize(random() % (bytes.size() + 1));
    const OSErr status =
        PWML_DrawPictureBytes(bytes.data(), bytes.size(), &frame, PWML_GetDrawingDC());
    EXPECT_TRUE(status == 0 || status == -50 || status == -108) << status;
  }
}

TEST_F(Pictures, KillPictureFreesOnlyTheRecordingItKnows) {
  // A foreign picture carrying the marker and the address of a live world frees nothing.
  const GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  const HDC worldDC = reinterpret_cast<uintptr_t>(pwml_GetPortHDC(qdtest::AsGraf(world)));
  Handle crafted = pwml_NewHandleClear(18);
  pwbytes::PutU32LE(*crafted + 10, pwbytes::ToSlot(world));
  pwbytes::PutU32LE(*crafted + 14, 0xBEEF);
  pwml_KillPicture(reinterpret_cast<PicHandle>(crafted));
  EXPECT_EQ(GetObjectType(worldDC), DWORD(OBJ_MEMDC));
  EXPECT_NE(qdtest::PixMapOf(world), nullptr);

  // A copy of the picture being recorded frees nothing either; the recording goes on.
  const Rect frame{0, 0, 3, 3};
  PicHandle pic = pwml_OpenPicture(&frame);
  const HDC recording = PWML_GetDrawingDC();
  Handle copy = reinterpret_cast<Handle>(pic);
  ASSERT_EQ(pwml_HandToHand(&copy), 0);
  pwml_KillPicture(reinterpret_cast<PicHandle>(copy));
  EXPECT_EQ(GetObjectType(recording), DWORD(OBJ_MEMDC));
  EXPECT_EQ(PWML_GetDrawingDC(), recording);

  // Killing the open picture deletes its world and gives drawing back to the current port.
  const int32_t before = pwml_AllocatedHandleCount();
  pwml_KillPicture(pic);
  EXPECT_EQ(GetObjectType(recording), 0u);
  EXPECT_NE(PWML_GetDrawingDC(), recording);
  EXPECT_LT(pwml_AllocatedHandleCount(), before - 1);  // the handle and the world's records
  pwml_ClosePicture();                                 // nothing open any more: only rebinds

  // A closed picture: only the handle.
  pic = pwml_OpenPicture(&frame);
  pwml_ClosePicture();
  const int32_t closed = pwml_AllocatedHandleCount();
  pwml_KillPicture(pic);
  EXPECT_EQ(pwml_AllocatedHandleCount(), closed - 1);
  pwml_KillPicture(nullptr);
}

TEST_F(Pictures, OpeningASecondPictureClosesTheFirst) {
  const Rect frame{0, 0, 2, 2};
  PicHandle first = pwml_OpenPicture(&frame);
  PicHandle second = pwml_OpenPicture(&frame);
  EXPECT_GT(pwml_GetHandleSize(reinterpret_cast<Handle>(first)), 18);
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(second)), 18);
  pwml_ClosePicture();
  EXPECT_EQ(BytesOf(first), BytesOf(second));
  pwml_KillPicture(first);
  pwml_KillPicture(second);

  // A port change leaves the picture; closing binds drawing to the current port's context.
  Canvas(2, 2);
  PicHandle third = pwml_OpenPicture(&frame);
  const GWorldPtr other = Canvas(2, 2);
  const HDC otherDC = reinterpret_cast<uintptr_t>(pwml_GetPortHDC(qdtest::AsGraf(other)));
  EXPECT_EQ(PWML_GetDrawingDC(), otherDC);
  pwml_ClosePicture();
  EXPECT_EQ(PWML_GetDrawingDC(), otherDC);
  EXPECT_GT(pwml_GetHandleSize(reinterpret_cast<Handle>(third)), 18);
  pwml_ClosePicture();
  EXPECT_EQ(PWML_GetDrawingDC(), otherDC);
  pwml_KillPicture(third);
}

TEST_F(Pictures, PixelPatterns) {
  const int32_t before = pwml_AllocatedHandleCount();
  PixPatHandle pat = pwml_NewPixPat();
  ASSERT_NE(pat, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(pat)), 28);
  Handle map = qdtest::HandleAt((*pat)->patMap);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(map), 50);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before + 2);
  pwml_CopyPixPat(pat, pat);
  pwml_PixPatChanged(pat);
  pwml_DisposePixPat(pat);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  pwml_DisposePixPat(nullptr);
  EXPECT_EQ(pwml_OpenCPicture(nullptr), nullptr);
  pwml_PicComment(100, 0, nullptr);
}

TEST_F(Pictures, PalettesAnswerWithoutEffect) {
  Handle table = pwml_NewHandleClear(16);
  const CTabHandle colors = reinterpret_cast<CTabHandle>(table);
  PaletteHandle palette = pwml_NewPalette(16, colors, 0, 0);
  EXPECT_EQ(palette, nullptr);
  const GrafPtr port = qdtest::AsGraf(NewWorld(k32BGRAPixelFormat, Rect{0, 0, 2, 2}));
  pwml_SetPalette(port, palette, true);
  pwml_NSetPalette(port, palette, 0);
  pwml_ActivatePalette(port);
  pwml_CTab2Palette(colors, palette, 0, 0);
  EXPECT_EQ(pwml_GetPalette(port), nullptr);
  pwml_DisposePalette(palette);
  pwml_DisposeCTable(colors);
  EXPECT_TRUE(pwml_IsHandleValid(table));
  pwml_DisposeHandle(table);
}

}  // namespace
