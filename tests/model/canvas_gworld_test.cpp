#include "model/canvas_gworld.h"

#include <gtest/gtest.h>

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
