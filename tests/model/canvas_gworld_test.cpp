/*
 * Checks the single offscreen world that canvases draw through, from its creation to its disposal.
 * GetCanvasOffscreen needs a current canvas, makes or reuses the world and lends out one port;
 * further requests are refused until ReleaseCanvasOffscreen gets that port back. A release keeps
 * the world, so it lives on until it is replaced, disposed or its canvas is destroyed. The world
 * is state outside any canvas object, which is why the fixture disposes it after each test.
 */
#include "model/canvas_gworld.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/port_links.h"
#include "platform/bytes.h"
#include "tests/model/canvas_fixture.h"

namespace {

TEST(CanvasGWorld, DisposedWithItsPixels) {
  EXPECT_EQ(DisposeCanvasGWorld(), noDeviceOrBitmapErr);
  const Rect bounds{0, 0, 8, 8};
  GWorldPtr world = nullptr;
  ASSERT_EQ(pwml_QTNewGWorld(&world, 0x42475241, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pixels = pwml_GetGWorldPixMap(world);
  pwml_LockPixels(pixels);
  SetCanvasGWorld(world, pixels);
  EXPECT_EQ(DisposeCanvasGWorld(), noErr);
  EXPECT_EQ(GetCanvasGWorld(), nullptr);
  EXPECT_EQ(DisposeCanvasGWorld(), noDeviceOrBitmapErr);
}

}  // namespace

namespace {

class CanvasOffscreenTest : public pwtest::CanvasFixture {
 protected:
  void TearDown() override {
    // The result is ignored because a test may already have disposed the world, which answers
    // noDeviceOrBitmapErr.
    DisposeCanvasGWorld();
    CanvasFixture::TearDown();
  }
  static int16_t WorldDepth() {
    PixMapHandle pixels = pwml_GetGWorldPixMap(GetCanvasGWorld());
    // A missing pixel map reads as depth 0, so it cannot pass for 8 or 32.
    return pixels && *pixels ? (*pixels)->pixelSize : int16_t(0);
  }
  const Rect bounds_{0, 0, 16, 24};
};

TEST_F(CanvasOffscreenTest, NeedsACurrentCanvas) {
  CGrafPtr port = nullptr;
  EXPECT_EQ(GetCanvasOffscreen(&port, 0, &bounds_, nullptr, nullptr, 0), noDeviceOrBitmapErr);
  EXPECT_EQ(port, nullptr);
  EXPECT_EQ(GetCanvasGWorld(), nullptr);
}

TEST_F(CanvasOffscreenTest, OneHolderAtATimeAndTheWorldKeptForDepthZero) {
  pwtest::WindowlessCanvas canvas;
  const GrafPtr canvasPort = Attach(canvas);
  canvas.MakeCurrent(0);
  CGrafPtr first = nullptr;
  ASSERT_EQ(GetCanvasOffscreen(&first, 0, &bounds_, nullptr, nullptr, 0), noErr);
  ASSERT_NE(first, nullptr);
  const GWorldPtr world = GetCanvasGWorld();
  // The copy is the world's colour port followed by the canvas port's own fields.
  EXPECT_EQ(std::memcmp(first, world, 104), 0);
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<char*>(first) + kPortRefCon),
            pwbytes::GetU32LE(reinterpret_cast<char*>(canvasPort) + kPortRefCon));

  CGrafPtr second = nullptr;
  EXPECT_EQ(GetCanvasOffscreen(&second, 0, &bounds_, nullptr, nullptr, 0), noDeviceOrBitmapErr);
  EXPECT_EQ(second, nullptr);
  // The canvas's own port is not the one lent out, so the loan stays open.
  EXPECT_EQ(ReleaseCanvasOffscreen(reinterpret_cast<CGrafPtr>(canvasPort)), noDeviceOrBitmapErr);
  EXPECT_TRUE(IsCanvasOffscreenBusy());
  EXPECT_EQ(ReleaseCanvasOffscreen(first), noErr);
  EXPECT_FALSE(IsCanvasOffscreenBusy());

  ASSERT_EQ(GetCanvasOffscreen(&second, 0, &bounds_, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(GetCanvasGWorld(), world);
  EXPECT_EQ(ReleaseCanvasOffscreen(second), noErr);
  const Rect other{0, 0, 8, 8};
  // Other bounds at depth 0 are served too; whether the world is the same one is not checked.
  ASSERT_EQ(GetCanvasOffscreen(&second, 0, &other, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(ReleaseCanvasOffscreen(second), noErr);
  EXPECT_EQ(DisposeCanvasGWorld(), noErr);
  EXPECT_EQ(ReleaseCanvasOffscreen(second), noDeviceOrBitmapErr);
}

TEST_F(CanvasOffscreenTest, EightBitsTakeTheDocumentTableAndThirtyTwoReplaceTheWorld) {
  pwtest::WindowlessCanvas canvas;
  const GrafPtr canvasPort = Attach(canvas);
  Handle doc = AttachDocument(canvasPort);
  // An 8-byte header and 256 entries of 8 bytes; the 255 at offset 6 is the last index, not the
  // count.
  Handle table = pwml_NewHandleClear(8 + 256 * 8);
  pwbytes::PutU16LE(*table + 6, 255);
  DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(table);
  canvas.MakeCurrent(0);

  CGrafPtr port = nullptr;
  ASSERT_EQ(GetCanvasOffscreen(&port, 8, &bounds_, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(WorldDepth(), 8);
  ASSERT_EQ(ReleaseCanvasOffscreen(port), noErr);
  ASSERT_EQ(GetCanvasOffscreen(&port, 32, &bounds_, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(WorldDepth(), 32);
  EXPECT_EQ(ReleaseCanvasOffscreen(port), noErr);
  EXPECT_EQ(DisposeCanvasGWorld(), noErr);
  // The slot is cleared before the table is freed, so the document never holds a dead handle.
  DocRecordOf(doc)->paletteTable = 0;
  pwml_DisposeHandle(table);
}

TEST_F(CanvasOffscreenTest, DestroyingACanvasDisposesTheWorld) {
  CGrafPtr port = nullptr;
  {
    pwtest::WindowlessCanvas canvas;
    Attach(canvas);
    canvas.MakeCurrent(0);
    ASSERT_EQ(GetCanvasOffscreen(&port, 0, &bounds_, nullptr, nullptr, 0), noErr);
  }
  // The port was still on loan when the canvas died, so the destructor has to end the loan as
  // well.
  EXPECT_EQ(GetCanvasGWorld(), nullptr);
  EXPECT_FALSE(IsCanvasOffscreenBusy());
}

}  // namespace
