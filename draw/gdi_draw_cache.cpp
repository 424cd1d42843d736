/*
 * Owns the single cache; a release resets the keys along with the handles, so no key outlives its
 * object.
 */
#include "draw/gdi_draw_cache.h"

#include "platform/gdi/gdi.h"

namespace {
DrawGdiCache gCache;
}  // namespace

DrawGdiCache& GetDrawGdiCache() { return gCache; }

void ReleaseDrawGdiCache() {
  for (HGDIOBJ object : {HGDIOBJ(gCache.pen), HGDIOBJ(gCache.brush),
                         HGDIOBJ(gCache.patternBitmap), HGDIOBJ(gCache.font)})
    if (object) DeleteObject(object);
  gCache = DrawGdiCache{};
}
