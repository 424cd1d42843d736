#include "toolbox/regions.h"

#include <algorithm>
#include <set>

#include "platform/gdi/gdi.h"
#include "toolbox/manager_binding.h"
#include "toolbox/memory.h"
#include "toolbox/qtbinding.h"
#include "toolbox/regions_internal.h"

namespace pwml {
namespace {

// The media layer's region calls, in the order their names are bound.
struct QuickTimeRegions {
  void (*CloseRgn)(RgnHandle);
  void (*DiffRgn)(RgnHandle, RgnHandle, RgnHandle);
  void (*DisposeRgn)(RgnHandle);
  Boolean (*EmptyRgn)(RgnHandle);
  void (*GetClip)(RgnHandle);
  RgnHandle (*GetGrayRgn)();
  void (*InvalRgn)(RgnHandle);
  void (*MacCopyRgn)(RgnHandle, RgnHandle);
  Boolean (*MacEqualRgn)(RgnHandle, RgnHandle);
  void (*MacFillRgn)(RgnHandle, const void*);
  void (*MacFrameRgn)(RgnHandle);
  void (*MacInvertRgn)(RgnHandle);
  void (*MacOffsetRgn)(RgnHandle, int16_t, int16_t);
  void (*MacUnionRgn)(RgnHandle, RgnHandle, RgnHandle);
  void (*MacXorRgn)(RgnHandle, RgnHandle, RgnHandle);
  Boolean (*PtInRgn)(Point, RgnHandle);
  RgnHandle (*NewRgn)();
  void (*OpenRgn)();
  Boolean (*RectInRgn)(const Rect*, RgnHandle);
  void (*RectRgn)(RgnHandle, const Rect*);
  void (*SectRgn)(RgnHandle, RgnHandle, RgnHandle);
  void (*SetClip)(RgnHandle);
  void (*SetEmptyRgn)(RgnHandle);
};

const char* const kRegionNames[] = {
    "CloseRgn",   "DiffRgn",     "DisposeRgn",   "EmptyRgn",     "GetClip",      "GetGrayRgn",
    "InvalRgn",   "MacCopyRgn",  "MacEqualRgn",  "MacFillRgn",   "MacFrameRgn",  "MacInvertRgn",
    "MacOffsetRgn", "MacUnionRgn", "MacXorRgn",  "PtInRgn",      "NewRgn",       "OpenRgn",
    "RectInRgn",  "RectRgn",     "SectRgn",      "SetClip",      "SetEmptyRgn"};

QuickTimeRegions gQT{};
bool gRegionsUseQuickTime = false;

// Platform regions made for region handles and not yet disposed, freed when the library stops
// (the handles themselves go with the heap).
std::set<HRGN>& LiveRegions() {
  static std::set<HRGN> live;
  return live;
}

int16_t Clamp16(LONG v) { return int16_t(std::clamp<LONG>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

OSErr PWMLBindRegionsQT(void* quickTimeModule) {
  return BindManager(quickTimeModule, kRegionNames, gQT, gRegionsUseQuickTime);
}

void PWMLTermRegions() {
  for (HRGN h : LiveRegions()) DeleteObject(h);
  LiveRegions().clear();
}

bool RegionUsable(RgnHandle rgn) { return rgn && *rgn; }

HRGN RegionHRGN(RgnHandle rgn) { return RegionUsable(rgn) ? HRGN((*rgn)->rgnHRGN) : HRGN(0); }

void RefreshRegionBox(RgnHandle rgn) {
  if (!RegionUsable(rgn)) return;
  RECT box{0, 0, 0, 0};
  const int kind = GetRgnBox(RegionHRGN(rgn), &box);
  if (kind == NULLREGION || kind == ERROR) box = RECT{0, 0, 0, 0};
  Rect& r = (*rgn)->rgnBBox;
  r.top = Clamp16(box.top);
  r.left = Clamp16(box.left);
  r.bottom = Clamp16(box.bottom);
  r.right = Clamp16(box.right);
}

void ReplaceRegionHRGN(RgnHandle rgn, HRGN replacement) {
  if (!RegionUsable(rgn)) return;
  const HRGN old = RegionHRGN(rgn);
  if (old) {
    DeleteObject(old);
    LiveRegions().erase(old);
  }
  (*rgn)->rgnHRGN = uint32_t(replacement);
  if (replacement) LiveRegions().insert(replacement);
  RefreshRegionBox(rgn);
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gRegionsUseQuickTime, gQT, name, __VA_ARGS__)

namespace {

void Combine(RgnHandle a, RgnHandle b, RgnHandle dst, int mode) {
  if (!RegionUsable(a) || !RegionUsable(b) || !RegionUsable(dst)) return;
  CombineRgn(RegionHRGN(dst), RegionHRGN(a), RegionHRGN(b), mode);
  RefreshRegionBox(dst);
}

}  // namespace

RgnHandle pwml_NewRgn() {
  PWML_FORWARD(NewRgn);
  auto rgn = reinterpret_cast<RgnHandle>(pwml_NewHandleClear(Size(sizeof(MacRegion))));
  if (!rgn) return nullptr;
  (*rgn)->rgnSize = int16_t(sizeof(MacRegion));
  const HRGN h = CreateRectRgn(0, 0, 0, 0);
  (*rgn)->rgnHRGN = uint32_t(h);
  if (h) LiveRegions().insert(h);
  return rgn;
}

void pwml_DisposeRgn(RgnHandle rgn) {
  PWML_FORWARD(DisposeRgn, rgn);
  if (!RegionUsable(rgn)) return;
  const HRGN h = RegionHRGN(rgn);
  if (h) {
    DeleteObject(h);
    LiveRegions().erase(h);
  }
  pwml_DisposeHandle(reinterpret_cast<Handle>(rgn));
}

void pwml_RectRgn(RgnHandle rgn, const Rect* r) {
  PWML_FORWARD(RectRgn, rgn, r);
  if (!RegionUsable(rgn) || !r) return;
  SetRectRgn(RegionHRGN(rgn), r->left, r->top, r->right, r->bottom);
  RefreshRegionBox(rgn);
}

void pwml_SetEmptyRgn(RgnHandle rgn) {
  PWML_FORWARD(SetEmptyRgn, rgn);
  const Rect empty{0, 0, 0, 0};
  pwml_RectRgn(rgn, &empty);
}

void pwml_MacCopyRgn(RgnHandle src, RgnHandle dst) {
  PWML_FORWARD(MacCopyRgn, src, dst);
  if (!RegionUsable(src) || !RegionUsable(dst)) return;
  CombineRgn(RegionHRGN(dst), RegionHRGN(src), 0, RGN_COPY);
  RefreshRegionBox(dst);
}

void pwml_SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  PWML_FORWARD(SectRgn, a, b, dst);
  Combine(a, b, dst, RGN_AND);
}

void pwml_MacUnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  PWML_FORWARD(MacUnionRgn, a, b, dst);
  Combine(a, b, dst, RGN_OR);
}

void pwml_DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  PWML_FORWARD(DiffRgn, a, b, dst);
  Combine(a, b, dst, RGN_DIFF);
}

void pwml_MacXorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  PWML_FORWARD(MacXorRgn, a, b, dst);
  Combine(a, b, dst, RGN_XOR);
}

void pwml_MacOffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  PWML_FORWARD(MacOffsetRgn, rgn, dh, dv);
  if (!RegionUsable(rgn)) return;
  OffsetRgn(RegionHRGN(rgn), dh, dv);
  RefreshRegionBox(rgn);
}

Boolean pwml_EmptyRgn(RgnHandle rgn) {
  PWML_FORWARD(EmptyRgn, rgn);
  if (!RegionUsable(rgn)) return true;
  RECT box;
  const int kind = GetRgnBox(RegionHRGN(rgn), &box);
  return kind == NULLREGION || kind == ERROR;
}

Boolean pwml_MacEqualRgn(RgnHandle a, RgnHandle b) {
  PWML_FORWARD(MacEqualRgn, a, b);
  if (!RegionUsable(a) || !RegionUsable(b)) return false;
  return EqualRgn(RegionHRGN(a), RegionHRGN(b)) == TRUE;
}

Boolean pwml_PtInRgn(Point pt, RgnHandle rgn) {
  PWML_FORWARD(PtInRgn, pt, rgn);
  if (!RegionUsable(rgn)) return false;
  return PtInRegion(RegionHRGN(rgn), pt.h, pt.v) != FALSE;
}

Boolean pwml_RectInRgn(const Rect* r, RgnHandle rgn) {
  PWML_FORWARD(RectInRgn, r, rgn);
  if (!r || !RegionUsable(rgn)) return false;
  const RECT rc{r->left, r->top, r->right, r->bottom};
  return RectInRegion(RegionHRGN(rgn), &rc) != FALSE;
}

RgnHandle pwml_GetGrayRgn() {
  PWML_FORWARD(GetGrayRgn);
  return nullptr;
}
