/*
 * Provides the region calls, by way of the media layer when it is bound and on GDI regions
 * otherwise. In the built-in path a handle owns one GDI region, and changes go to that region
 * first and are then copied into rgnBBox by PWMLRefreshRegionBox. LiveRegions tracks the GDI
 * regions made here so that PWMLTermRegions can delete what callers never disposed. Clip and paint
 * calls act on the current drawing context, while pwml_OpenRgn swaps in a recording context that
 * pwml_CloseRgn turns into a region.
 */
#include "toolbox/regions.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "toolbox/manager_binding.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"
#include "toolbox/ports.h"
#include "toolbox/qtbinding.h"
#include "toolbox/regions_calls.h"
#include "toolbox/regions_internal.h"

namespace pwml {
namespace {

PWML_FORWARDING_TABLE(QuickTimeRegions, kRegionNames, PWML_REGIONS_CALLS);

QuickTimeRegions gQT{};
// Stays false until binding, so the built-in code below serves calls made without a media layer.
bool gRegionsUseQuickTime = false;

// Platform regions made for region handles and not yet disposed, freed when the library stops
// (the handles themselves go with the heap).
std::set<HRGN>& LiveRegions() {
  static std::set<HRGN> live;
  return live;
}

// The recording context of the open region, and the drawing context that was current before it.
HDC gRecordingDC = 0;
HDC gDrawingDCBeforeRecording = 0;

// Limits a 32-bit coordinate to what a Rect can hold: 40000 becomes 32767, where a bare cast would
// wrap it to -25536.
int16_t Clamp16(LONG v) { return int16_t(std::clamp<LONG>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

OSErr PWMLBindRegionsQT(void* quickTimeModule) {
  return BindManager(quickTimeModule, kRegionNames, gQT, gRegionsUseQuickTime);
}

// Deletes an unfinished recording and then the regions still listed. Records that named those
// regions are not updated, so no region handle may be used afterwards. Clearing the set makes a
// second call find nothing to delete.
void PWMLTermRegions() {
  if (gRecordingDC) DeleteDC(gRecordingDC);
  gRecordingDC = 0;
  gDrawingDCBeforeRecording = 0;
  for (HRGN h : LiveRegions()) DeleteObject(h);
  LiveRegions().clear();
}

bool PWMLRegionUsable(RgnHandle rgn) { return rgn && *rgn; }

HRGN PWMLRegionOf(RgnHandle rgn) { return PWMLRegionUsable(rgn) ? (*rgn)->gdiRegion : 0; }

RgnHandle PWMLNewRegion() {
  auto rgn = reinterpret_cast<RgnHandle>(pwml_NewHandleClear(Size(sizeof(MacRegion))));
  if (!rgn) return nullptr;
  const HRGN h = CreateRectRgn(0, 0, 0, 0);
  if (!h) {
    pwml_DisposeHandle(reinterpret_cast<Handle>(rgn));
    return nullptr;
  }
  (*rgn)->rgnSize = int16_t(sizeof(MacRegion));
  (*rgn)->gdiRegion = h;
  // Listed only once the pair is complete; the failure paths above leave nothing to track.
  LiveRegions().insert(h);
  return rgn;
}

void PWMLDisposeRegion(RgnHandle rgn) {
  if (!PWMLRegionUsable(rgn)) return;
  const HRGN h = (*rgn)->gdiRegion;
  if (h) {
    DeleteObject(h);
    // Taken off the list so that PWMLTermRegions does not delete the same region a second time.
    LiveRegions().erase(h);
  }
  pwml_DisposeHandle(reinterpret_cast<Handle>(rgn));
}

void PWMLRefreshRegionBox(RgnHandle rgn) {
  if (!PWMLRegionUsable(rgn)) return;
  RECT box{0, 0, 0, 0};
  const int kind = GetRgnBox(PWMLRegionOf(rgn), &box);
  if (kind == NULLREGION || kind == ERROR) box = RECT{0, 0, 0, 0};
  Rect& r = (*rgn)->rgnBBox;
  r.top = Clamp16(box.top);
  r.left = Clamp16(box.left);
  r.bottom = Clamp16(box.bottom);
  r.right = Clamp16(box.right);
}

void PWMLSetRegionRect(RgnHandle rgn, const Rect& r) {
  if (!PWMLRegionUsable(rgn)) return;
  SetRectRgn(PWMLRegionOf(rgn), r.left, r.top, r.right, r.bottom);
  PWMLRefreshRegionBox(rgn);
}

// Ownership of replacement passes to the handle only when rgn is usable; otherwise it stays with
// the caller. The old region is deleted before the new one is stored, so replacement must not be
// the region the handle already holds.
void PWMLReplaceRegion(RgnHandle rgn, HRGN replacement) {
  if (!PWMLRegionUsable(rgn)) return;
  const HRGN old = PWMLRegionOf(rgn);
  if (old) {
    DeleteObject(old);
    LiveRegions().erase(old);
  }
  (*rgn)->gdiRegion = replacement;
  if (replacement) LiveRegions().insert(replacement);
  PWMLRefreshRegionBox(rgn);
}

}  // namespace pwml

using namespace pwml;

// Comes first in each call: a bound media layer takes the call over, and the statements after it
// are the built-in version.
#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gRegionsUseQuickTime, gQT, name, __VA_ARGS__)

namespace {

// Writes the result into dst's existing GDI region. CombineRgn lets the destination be one of the
// sources, so dst may equal a or b. Order matters for RGN_DIFF, which keeps the part of a outside
// b: a spanning 0 to 10 less b spanning 0 to 4 leaves 4 to 10. If one of the three handles is
// unusable, dst is left unchanged.
void Combine(RgnHandle a, RgnHandle b, RgnHandle dst, int mode) {
  if (!PWMLRegionUsable(a) || !PWMLRegionUsable(b) || !PWMLRegionUsable(dst)) return;
  CombineRgn(PWMLRegionOf(dst), PWMLRegionOf(a), PWMLRegionOf(b), mode);
  PWMLRefreshRegionBox(dst);
}

}  // namespace

RgnHandle pwml_NewRgn() {
  PWML_FORWARD(NewRgn);
  return PWMLNewRegion();
}

void pwml_DisposeRgn(RgnHandle rgn) {
  PWML_FORWARD(DisposeRgn, rgn);
  PWMLDisposeRegion(rgn);
}

void pwml_RectRgn(RgnHandle rgn, const Rect* r) {
  PWML_FORWARD(RectRgn, rgn, r);
  // A null rectangle leaves the region as it was rather than emptying it.
  if (r) PWMLSetRegionRect(rgn, *r);
}

void pwml_SetEmptyRgn(RgnHandle rgn) {
  PWML_FORWARD(SetEmptyRgn, rgn);
  const Rect empty{0, 0, 0, 0};
  pwml_RectRgn(rgn, &empty);
}

void pwml_MacCopyRgn(RgnHandle src, RgnHandle dst) {
  PWML_FORWARD(MacCopyRgn, src, dst);
  if (!PWMLRegionUsable(src) || !PWMLRegionUsable(dst)) return;
  // RGN_COPY reads only the first source, hence the 0. The shape is copied into dst's own region,
  // so the two handles never share one GDI region and can be disposed separately.
  CombineRgn(PWMLRegionOf(dst), PWMLRegionOf(src), 0, RGN_COPY);
  PWMLRefreshRegionBox(dst);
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
  if (!PWMLRegionUsable(rgn)) return;
  // The GDI region moves by the full amount while the box is clamped: a right edge of 32760 moved
  // by 100 lies at 32860 in the region but reads 32767 in rgnBBox.
  OffsetRgn(PWMLRegionOf(rgn), dh, dv);
  PWMLRefreshRegionBox(rgn);
}

Boolean pwml_EmptyRgn(RgnHandle rgn) {
  PWML_FORWARD(EmptyRgn, rgn);
  // An unusable handle counts as empty, as does a region whose box cannot be read.
  if (!PWMLRegionUsable(rgn)) return true;
  RECT box;
  const int kind = GetRgnBox(PWMLRegionOf(rgn), &box);
  return kind == NULLREGION || kind == ERROR;
}

Boolean pwml_MacEqualRgn(RgnHandle a, RgnHandle b) {
  PWML_FORWARD(MacEqualRgn, a, b);
  // An unusable handle equals nothing, not even itself.
  if (!PWMLRegionUsable(a) || !PWMLRegionUsable(b)) return false;
  return EqualRgn(PWMLRegionOf(a), PWMLRegionOf(b)) == TRUE;
}

Boolean pwml_PtInRgn(Point pt, RgnHandle rgn) {
  PWML_FORWARD(PtInRgn, pt, rgn);
  if (!PWMLRegionUsable(rgn)) return false;
  // GDI takes x before y, so h goes first. Right and bottom edges lie outside: in a region from
  // (0, 0) to (10, 10), point (9, 9) is in and (10, 10) is out.
  return PtInRegion(PWMLRegionOf(rgn), pt.h, pt.v) != FALSE;
}

Boolean pwml_RectInRgn(const Rect* r, RgnHandle rgn) {
  PWML_FORWARD(RectInRgn, r, rgn);
  if (!r || !PWMLRegionUsable(rgn)) return false;
  // Rect stores top before left and RECT stores left first, so the fields are matched by name and
  // not copied as a block.
  const RECT rc{r->left, r->top, r->right, r->bottom};
  return RectInRegion(PWMLRegionOf(rgn), &rc) != FALSE;
}

RgnHandle pwml_GetGrayRgn() {
  PWML_FORWARD(GetGrayRgn);
  // The built-in path has no such region to offer, so callers must be ready for null.
  return nullptr;
}

namespace {

GrafPtr CurrentPort() { return gPortMgr ? gPortMgr->CurrentPort() : nullptr; }

RgnHandle RegionOfSlot(uint32_t slot) {
  return reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(slot));
}

// The port's region slot names a live handle of the heap (a copied or closed record may not).
bool SlotIsRegion(uint32_t slot) {
  // The heap check comes before PWMLRegionUsable because that one reads through the handle, which
  // a stale slot value would not survive.
  return slot && pwml_IsHandleValid(reinterpret_cast<Handle>(RegionOfSlot(slot))) &&
         PWMLRegionUsable(RegionOfSlot(slot));
}

// An 8 by 8 one-bit pattern brush, as the standard procedures make theirs; the caller deletes
// both the brush and the bitmap.
struct PatternBrush {
  HBITMAP bitmap = 0;
  HBRUSH brush = 0;
  explicit PatternBrush(const uint8_t rows[8]) {
    uint8_t bits[16] = {};  // rows of device bitmaps are padded to 16 bits
    // Each pattern row fills the first byte of its 16-bit row: row 3 goes to bits[6], and bits[7]
    // stays zero as padding.
    for (int i = 0; i < 8; ++i) bits[2 * i] = rows[i];
    bitmap = CreateBitmap(8, 8, 1, 1, bits);
    brush = bitmap ? CreatePatternBrush(bitmap) : 0;
  }
  // Frees both objects at the end of the scope, so a PatternBrush local must stay alive until the
  // drawing call that uses its brush has returned.
  ~PatternBrush() {
    if (brush) DeleteObject(brush);
    if (bitmap) DeleteObject(bitmap);
  }
  // Copying is barred because two copies would each delete the same brush and bitmap.
  PatternBrush(const PatternBrush&) = delete;
  PatternBrush& operator=(const PatternBrush&) = delete;
};

// The pen pattern of a port: pat1Data of the pen's pixel pattern on a colour port.
bool PenPatternOf(GrafPtr port, uint8_t out[8]) {
  if (PWMLIsColorPort(port)) {
    const auto* cport = reinterpret_cast<const CGrafPort*>(port);
    auto pat = reinterpret_cast<PixPatHandle>(pwbytes::FromSlot<char*>(cport->pnPixPat));
    // On failure out is not written, so the caller must not use the rows after a false result.
    if (!pat || !pwml_IsHandleValid(reinterpret_cast<Handle>(pat)) || !*pat) return false;
    std::memcpy(out, (*pat)->pat1Data.pat, 8);
    return true;
  }
  std::memcpy(out, port->pnPat.pat, 8);
  return true;
}

}  // namespace

void pwml_GetClip(RgnHandle rgn) {
  PWML_FORWARD(GetClip, rgn);
  if (!PWMLRegionUsable(rgn)) return;
  RECT box;
  // Only the clip's bounding box is fetched: an L-shaped clip comes back as the rectangle around
  // it. On failure rgn keeps its old shape.
  if (GetClipBox(PWMLGetDrawingDC(), &box) == ERROR) return;
  SetRectRgn(PWMLRegionOf(rgn), box.left, box.top, box.right, box.bottom);
  PWMLRefreshRegionBox(rgn);
}

void pwml_SetClip(RgnHandle rgn) {
  PWML_FORWARD(SetClip, rgn);
  if (!PWMLRegionUsable(rgn)) return;
  // GDI selects a copy of the region, so the caller still owns rgn and may change or dispose it.
  SelectClipRgn(PWMLGetDrawingDC(), PWMLRegionOf(rgn));
  GrafPtr port = CurrentPort();
  if (!port || !SlotIsRegion(port->clipRgn)) return;
  RgnHandle clip = RegionOfSlot(port->clipRgn);
  // The port's own clip handle already holds the shape. For another handle the shape is copied
  // into the port's record, which keeps the record in step with the drawing context.
  if (clip == rgn) return;
  CombineRgn(PWMLRegionOf(clip), PWMLRegionOf(rgn), 0, RGN_COPY);
  PWMLRefreshRegionBox(clip);
}

void pwml_InvalRgn(RgnHandle rgn) {
  PWML_FORWARD(InvalRgn, rgn);
  const QRegion* area = pwgdi::RegionOf(PWMLRegionOf(rgn));
  GrafPtr port = CurrentPort();
  if (!area || !port) return;
  const auto window = HWND(reinterpret_cast<uintptr_t>(pwml_GetPortNativeWindow(port)));
  // A port without a live window has nothing to invalidate, so the call ends quietly.
  if (window && pwmessages::IsWindow(window)) pwmessages::InvalidateRegion(window, *area, true);
}

void pwml_MacFillRgn(RgnHandle rgn, const Pattern* pat) {
  PWML_FORWARD(MacFillRgn, rgn, pat);
  if (!PWMLRegionUsable(rgn) || !pat) return;
  PatternBrush brush(pat->pat);
  if (brush.brush) FillRgn(PWMLGetDrawingDC(), PWMLRegionOf(rgn), brush.brush);
}

void pwml_MacFrameRgn(RgnHandle rgn) {
  PWML_FORWARD(MacFrameRgn, rgn);
  GrafPtr port = CurrentPort();
  uint8_t rows[8];
  if (!PWMLRegionUsable(rgn) || !port || !PenPatternOf(port, rows)) return;
  PatternBrush brush(rows);
  // pnSize.h sets the thickness of upright edges and pnSize.v that of level ones, so a pen of 3 by
  // 1 draws sides 3 wide and a top 1 high.
  if (brush.brush)
    FrameRgn(PWMLGetDrawingDC(), PWMLRegionOf(rgn), brush.brush, port->pnSize.h, port->pnSize.v);
}

void pwml_MacInvertRgn(RgnHandle rgn) {
  PWML_FORWARD(MacInvertRgn, rgn);
  if (!PWMLRegionUsable(rgn)) return;
  InvertRgn(PWMLGetDrawingDC(), PWMLRegionOf(rgn));
}

void pwml_OpenRgn() {
  PWML_FORWARD(OpenRgn);
  GrafPtr port = CurrentPort();
  if (!port) return;
  const HDC recording = CreateCompatibleDC(pwgdi::ScreenDC());
  // Nothing has been switched yet, so a failure leaves drawing as it was.
  if (!recording) return;
  BeginPath(recording);
  // The recording's handle serves as a token: pwml_CloseRgn accepts only a port whose rgnSave
  // matches gRecordingDC. The port that was current here must therefore be current again at the
  // close.
  port->rgnSave = uint32_t(recording);
  // The new context is installed before an earlier recording is deleted below. With drawing
  // context D, a first open saves D; a second open gets the first recording as previous, deletes
  // it and still keeps D.
  const HDC previous = PWMLSetDrawingDC(recording);
  // Opening again before closing starts the recording over; the context to go back to stays.
  if (gRecordingDC)
    DeleteDC(gRecordingDC);
  else
    gDrawingDCBeforeRecording = previous;
  gRecordingDC = recording;
}

void pwml_CloseRgn(RgnHandle rgn) {
  PWML_FORWARD(CloseRgn, rgn);
  GrafPtr port = CurrentPort();
  // A rgnSave that is not the open recording (a copied record, a stale value) is left alone.
  if (!port || !PWMLRegionUsable(rgn) || !port->rgnSave || port->rgnSave != gRecordingDC) return;
  const HDC recording = gRecordingDC;
  // Finishes batched GDI calls before the path is closed.
  GdiFlush();
  if (EndPath(recording)) {
    HRGN outline = PathToRegion(recording);
    // A path that yields no region gives a 1 by 1 region at the origin instead. If EndPath itself
    // fails, rgn keeps its old shape, but the recording is still ended below.
    if (!outline) outline = CreateRectRgn(0, 0, 1, 1);
    PWMLReplaceRegion(rgn, outline);
  }
  DeleteDC(recording);
  // With the token cleared, a second close without a new open returns early.
  port->rgnSave = 0;
  PWMLSetDrawingDC(gDrawingDCBeforeRecording);
  gRecordingDC = 0;
  gDrawingDCBeforeRecording = 0;
}
