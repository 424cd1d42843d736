/*
 * Makes, sets and frees the GDI regions behind region handles. A region's shape lives in its GDI
 * region, so PWMLSetRegionRect changes that first and then has PWMLRefreshRegionBox copy the
 * bounds back into rgnBBox.
 */
#include "toolbox/region_record.h"

#include "platform/gdi/gdi.h"
#include "toolbox/memory.h"

namespace pwml {

bool PWMLRegionUsable(RgnHandle rgn) { return rgn && *rgn; }

RgnHandle PWMLNewRegion() {
  auto rgn = reinterpret_cast<RgnHandle>(pwml_NewHandleClear(sizeof(MacRegion)));
  if (!rgn) return nullptr;
  const HRGN gdi = CreateRectRgn(0, 0, 0, 0);
  // Undoes the handle allocation, so a caller gets a complete pair or null.
  if (!gdi) {
    pwml_DisposeHandle(reinterpret_cast<Handle>(rgn));
    return nullptr;
  }
  (*rgn)->rgnSize = sizeof(MacRegion);
  (*rgn)->gdiRegion = gdi;
  return rgn;
}

void PWMLDisposeRegion(RgnHandle rgn) {
  if (!PWMLRegionUsable(rgn)) return;
  if ((*rgn)->gdiRegion) DeleteObject((*rgn)->gdiRegion);
  pwml_DisposeHandle(reinterpret_cast<Handle>(rgn));
}

HRGN PWMLRegionOf(RgnHandle rgn) { return PWMLRegionUsable(rgn) ? (*rgn)->gdiRegion : 0; }

void PWMLRefreshRegionBox(RgnHandle rgn) {
  if (!PWMLRegionUsable(rgn)) return;
  RECT box{};
  const int kind = GetRgnBox((*rgn)->gdiRegion, &box);
  // A failed query is treated like an empty region, so rgnBBox becomes all zeros.
  if (kind == NULLREGION || kind == ERROR) box = RECT{};
  (*rgn)->rgnBBox =
      Rect{int16_t(box.top), int16_t(box.left), int16_t(box.bottom), int16_t(box.right)};
}

void PWMLSetRegionRect(RgnHandle rgn, const Rect& r) {
  if (!PWMLRegionUsable(rgn)) return;
  SetRectRgn((*rgn)->gdiRegion, r.left, r.top, r.right, r.bottom);
  PWMLRefreshRegionBox(rgn);
}

}  // namespace pwml
