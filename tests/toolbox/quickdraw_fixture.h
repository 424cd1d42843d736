/*
 * Turns the 32-bit slots of port records into handles and follows them, reads and writes the
 * pixels of 32-bit worlds directly in memory, and restarts the Toolbox before and after a test.
 * Windows made through the fixture are remembered in a list and destroyed in TearDown, ahead of
 * the screen reset and the second restart. Worlds are handed to the test without being remembered.
 */
#pragma once
// What the port, world and CopyBits tests share: a fresh Toolbox per test, headless windows, and
// readers of the handles that port records keep in 32-bit slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace qdtest {

inline Handle HandleAt(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
inline PixMap* PixMapOf(const CGrafPort* port) {
  Handle h = HandleAt(port->portPixMap);
  return h ? reinterpret_cast<PixMap*>(*h) : nullptr;
}
inline PixPat* PixPatAt(uint32_t slot) {
  Handle h = HandleAt(slot);
  return h ? reinterpret_cast<PixPat*>(*h) : nullptr;
}
// A null slot gives -1 on all sides, which can't be mistaken for the (0, 0, 0, 0) of an empty
// region.
inline Rect BoxOf(uint32_t regionSlot) {
  Handle h = HandleAt(regionSlot);
  return h ? reinterpret_cast<MacRegion*>(*h)->rgnBBox : Rect{-1, -1, -1, -1};
}
inline bool Same(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline CGrafPort* AsColor(GrafPtr p) { return reinterpret_cast<CGrafPort*>(p); }
inline GrafPtr AsGraf(CGrafPtr p) { return reinterpret_cast<GrafPtr>(p); }
inline void* WindowArg(HWND w) { return reinterpret_cast<void*>(uintptr_t(w)); }

// The 32-bit pixel of a 32-bit world, blue, green, red, reserved from the low byte up.
inline uint32_t Pixel32(const CGrafPort* world, int x, int y) {
  const PixMap* pm = PixMapOf(world);
  const auto* base = pwbytes::FromSlot<uint8_t>(pm->baseAddr);
  // The top bit of rowBytes is a flag and not part of the length: 0x8050 means 80 bytes, so pixel
  // (3, 2) starts at 2 * 80 + 12 = 172.
  const int stride = pm->rowBytes & 0x7FFF;
  return pwbytes::GetU32LE(base + y * stride + 4 * x) & 0xFFFFFF;
}
// Writes all four bytes; the top byte of rgb lands in the reserved byte, which Pixel32 masks off.
inline void SetPixel32(const CGrafPort* world, int x, int y, uint32_t rgb) {
  const PixMap* pm = PixMapOf(world);
  auto* base = pwbytes::FromSlot<uint8_t>(pm->baseAddr);
  const int stride = pm->rowBytes & 0x7FFF;
  pwbytes::PutU32LE(base + y * stride + 4 * x, rgb);
}
inline void FillWorld32(const CGrafPort* world, uint32_t rgb) {
  // Counts from 0, so portRect is expected to start at (0, 0).
  for (int y = 0; y < world->portRect.bottom; ++y)
    for (int x = 0; x < world->portRect.right; ++x) SetPixel32(world, x, y, rgb);
}

class QuickDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::RestartToolbox(); }
  void TearDown() override {
    for (HWND w : windows_) pwmessages::DestroyWindow(w);
    pwscreen::ResetScreen();
    pwtest::RestartToolbox();
  }

  HWND MakeWindow(int width, int height) {
    pwmessages::WindowSpec spec;
    spec.width = width;
    spec.height = height;
    spec.proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) {
      return pwmessages::DefWindowProc(h, m, wp, lp);
    };
    const HWND w = pwmessages::CreateNativeWindow(spec);
    EXPECT_NE(w, 0u);
    // Clears any update area left by creation, so a test sees what it invalidates itself.
    pwmessages::ValidateRect(w, nullptr);
    windows_.push_back(w);
    return w;
  }
  static GWorldPtr NewWorld(uint32_t format, Rect bounds) {
    GWorldPtr world = nullptr;
    EXPECT_EQ(pwml_QTNewGWorld(&world, format, &bounds, nullptr, nullptr, 0), 0);
    return world;
  }

  std::vector<HWND> windows_;
};

}  // namespace qdtest
