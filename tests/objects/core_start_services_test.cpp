// The object engine's parts of the core start-up: the hit-test port and the pictograph defaults.
#include <gtest/gtest.h>

#include "core/port_links.h"
#include "core/window_record.h"
#include "objects/hit_port.h"
#include "objects/picto_defaults.h"

namespace {

TEST(HitPort, MadeOnceAndDisposedWhole) {
  CreateHitPort();
  GrafPtr port = GetHitPort();
  ASSERT_NE(port, nullptr);
  GWorldPtr world = GetHitPortWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(port), reinterpret_cast<void*>(world));  // a copy in a handle
  const Rect& bounds = reinterpret_cast<const CGrafPort*>(port)->portRect;
  EXPECT_EQ(bounds.bottom - bounds.top, kHitPortSize);
  EXPECT_EQ(bounds.right - bounds.left, kHitPortSize);
  Handle record = GetPortWindowRecord(port);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(record), Size(sizeof(WindowRecord)));
  CreateHitPort();
  EXPECT_EQ(GetHitPort(), port);
  const int32_t handles = pwml_AllocatedHandleCount();
  DisposeHitPort();
  EXPECT_EQ(GetHitPort(), nullptr);
  EXPECT_EQ(GetHitPortWorld(), nullptr);
  EXPECT_LE(pwml_AllocatedHandleCount(), handles - 2);
  DisposeHitPort();  // nothing left to dispose
}

TEST(PictoDefaults, ReleaseDisposesPicturesAndClearsEverySlot) {
  InitPictoDefaults();
  Handle picture = pwml_NewHandle(10);
  Handle empty = pwml_NewHandle(0);
  pwml_EmptyHandle(empty);
  SetPictoDefault(0, picture);
  SetPictoDefault(255, empty);
  SetPictoDefault(256, picture);  // beyond the table: ignored
  EXPECT_EQ(GetPictoDefault(256), nullptr);
  const int32_t handles = pwml_AllocatedHandleCount();
  ReleasePictoDefaults();
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 1);  // the emptied one is not disposed
  for (int i = 0; i < kPictoDefaultSlots; ++i) EXPECT_EQ(GetPictoDefault(i), nullptr) << i;
  pwml_DisposeHandle(empty);
}

}  // namespace
