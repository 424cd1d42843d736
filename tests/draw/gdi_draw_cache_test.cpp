/*
 * Checks that releasing the shared GDI cache destroys its pen, leaves both handles null, and can
 * be repeated when the cache is already empty.
 */
#include "draw/gdi_draw_cache.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

TEST(DrawGdiCache, ReleaseDeletesTheCachedObjects) {
  DrawGdiCache& cache = GetDrawGdiCache();
  cache.pen = CreatePen(0, 1, 0);
  cache.brush = CreateSolidBrush(0x00FF00);
  const HPEN pen = cache.pen;
  ASSERT_NE(GetObjectType(HGDIOBJ(pen)), 0u);
  ReleaseDrawGdiCache();
  EXPECT_EQ(GetObjectType(HGDIOBJ(pen)), 0u);
  EXPECT_EQ(GetDrawGdiCache().pen, HPEN(0));
  EXPECT_EQ(GetDrawGdiCache().brush, HBRUSH(0));
  ReleaseDrawGdiCache();
}

}  // namespace
