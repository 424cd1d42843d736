/*
 * Converts between page coordinates and port pixels, does the rectangle algebra on page
 * coordinates, and opens and closes drawing in a port. On the way to pixels a point goes through
 * the window's proportional mapping, loses the scroll or thumbnail origin, is scaled, and gains
 * the palette and ruler areas; PtToLPt undoes those steps in reverse. The globals steer these
 * conversions, so gThumbnailDrawing, gThumbnailOrigin and gLOffset must be set before converting.
 * BeginPortDrawing derives the clip and the visible page rectangle that EndPortDrawing later
 * releases in part, while InvalLRect turns a changed page rectangle into a pixel update.
 */
#include "draw/page_coords.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bridges.h"
#include "core/page_scale.h"
#include "draw/pen_colour.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pwml.h"

GrafPtr gDrawingPort = nullptr;
LRect gDrawingLRect{};
Rect gDrawingClipRect{};
Point gDrawingOrigin{};
Handle gComplexVisRgn = nullptr;
LPoint gLOffset{};
int16_t gThumbnailDrawing = 0;
LPoint gThumbnailOrigin{};
int16_t gRecordingMetafile = 0;
int16_t gDrawEveryObject = 0;
LPoint gPageOrigin{};
LPoint gDefaultOrigin{};
LRect gOutputPageLRect{};
LRect gWalkLRect{};
Rect gOutputClipRect{};
int16_t gTilingFlag = 0;
int16_t gExportOriginFlag = 0;

// A drawing global added above needs its line here too, or its value outlives the reset.
void ResetDrawingGlobals() {
  gDrawingPort = nullptr;
  gDrawingLRect = {};
  gDrawingClipRect = {};
  gDrawingOrigin = {};
  // Forgotten, not disposed: the handle is borrowed from the port's visRgn.
  gComplexVisRgn = nullptr;
  gLOffset = {};
  gThumbnailDrawing = 0;
  gThumbnailOrigin = {};
  gRecordingMetafile = 0;
  gDrawEveryObject = 0;
  gPageOrigin = {};
  gDefaultOrigin = {};
  gOutputPageLRect = {};
  gWalkLRect = {};
  gOutputClipRect = {};
  gTilingFlag = 0;
  gExportOriginFlag = 0;
}

using pwpage::LUnitsOf;
using pwpage::PixelsOf;
using pwpage::PixelsOfD;

namespace {

using pwpage::RecordOf;
using pwpage::Saturate16;
using pwpage::Saturate32;
using pwpage::TruncToInt64;

// Linear map of one axis, in doubles because the product of two 32-bit spans can overflow an
// integer. Value 50 from 0..100 to 0..200 gives 100. An empty source span would divide by zero, so
// any value then lands on dstHigh.
inline int32_t MapAxis(int32_t value, int32_t srcLow, int32_t srcHigh, int32_t dstLow,
                       int32_t dstHigh) {
  const double srcSpan = double(srcHigh) - double(srcLow);
  const double dstSpan = double(dstHigh) - double(dstLow);
  double r;
  if (srcSpan == 0)
    r = dstLow + dstSpan;
  else
    r = dstLow + (double(value) - srcLow) * dstSpan / srcSpan;
  return Saturate32(TruncToInt64(r));
}

// The limit itself, -65536 points, still counts as set; only values below it do not.
inline bool IsUnset(int32_t c) { return c < kUnsetLCoord; }

}  // namespace

// --- Conversions ---

// A port without a window record scales by plain shifts and has no scroll, palette or ruler.
void LPtToPt(GrafPtr port, LPoint lpt, Point* out, Point offset) {
  if (!port) {
    out->v = Saturate16(lpt.v >> 8);
    out->h = Saturate16(lpt.h >> 8);
    return;
  }
  const WindowRecord* w = RecordOf(port);
  // Mapping comes before the scroll origin is taken off, and changes only this function's copy of
  // the point.
  if (w && w->mapRectsOn) MapLPt(&lpt, &w->mapPageRect, &w->mapDisplayRect);
  // A thumbnail has its own origin, so scroll, palette and ruler are left out.
  if (gThumbnailDrawing) {
    out->v = Saturate16(int64_t(offset.v) +
                        PixelsOf(w, int64_t(lpt.v) - gThumbnailOrigin.v + gLOffset.v));
    out->h = Saturate16(int64_t(offset.h) +
                        PixelsOf(w, int64_t(lpt.h) - gThumbnailOrigin.h + gLOffset.h));
    return;
  }
  const LPoint scroll = w ? w->scrollOrigin : LPoint{};
  const int32_t aboveV = w ? w->paletteSize.v + w->subViewSize.v : 0;
  const int32_t aboveH = w ? w->paletteSize.h + w->subViewSize.h : 0;
  // The differences are taken in 64 bits and the sum is saturated once at the end, so a far-off
  // point pins to the 16-bit limit instead of wrapping to the other side.
  out->v = Saturate16(int64_t(offset.v) + PixelsOf(w, int64_t(lpt.v) - scroll.v + gLOffset.v) +
                      aboveV);
  out->h = Saturate16(int64_t(offset.h) + PixelsOf(w, int64_t(lpt.h) - scroll.h + gLOffset.h) +
                      aboveH);
}

// Inverse of LPtToPt without its offset argument: a caller that added an offset must take it off
// first. Fractions of a pixel lost on the way out do not come back.
void PtToLPt(GrafPtr port, Point pt, LPoint* out) {
  if (!port) {
    out->v = int32_t(pt.v) * 256;
    out->h = int32_t(pt.h) * 256;
    return;
  }
  const WindowRecord* w = RecordOf(port);
  if (gThumbnailDrawing) {
    out->v = Saturate32(int64_t(LUnitsOf(w, pt.v)) + gThumbnailOrigin.v - gLOffset.v);
    out->h = Saturate32(int64_t(LUnitsOf(w, pt.h)) + gThumbnailOrigin.h - gLOffset.h);
  } else {
    const LPoint scroll = w ? w->scrollOrigin : LPoint{};
    const int32_t aboveV = w ? w->paletteSize.v + w->subViewSize.v : 0;
    const int32_t aboveH = w ? w->paletteSize.h + w->subViewSize.h : 0;
    // Palette and ruler are pixel sizes, so they come off before scaling; scroll and gLOffset are
    // page units and are applied after it.
    out->v = Saturate32(int64_t(LUnitsOf(w, int64_t(pt.v) - aboveV)) + scroll.v - gLOffset.v);
    out->h = Saturate32(int64_t(LUnitsOf(w, int64_t(pt.h) - aboveH)) + scroll.h - gLOffset.h);
  }
  // Last here because LPtToPt maps first; note the swapped rectangles.
  if (w && w->mapRectsOn) MapLPt(out, &w->mapDisplayRect, &w->mapPageRect);
}

// Follows the steps of LPtToPt but does not saturate to 16 bits, so the two must be changed
// together. A nil port still drops the fraction of a point.
void LPtToPtF(GrafPtr port, LPoint lpt, double* x, double* y, Point offset) {
  if (!port) {
    *x = double(lpt.h >> 8);
    *y = double(lpt.v >> 8);
    return;
  }
  const WindowRecord* w = RecordOf(port);
  if (w && w->mapRectsOn) MapLPt(&lpt, &w->mapPageRect, &w->mapDisplayRect);
  if (gThumbnailDrawing) {
    *x = offset.h + PixelsOfD(w, int64_t(lpt.h) - gThumbnailOrigin.h + gLOffset.h);
    *y = offset.v + PixelsOfD(w, int64_t(lpt.v) - gThumbnailOrigin.v + gLOffset.v);
    return;
  }
  const LPoint scroll = w ? w->scrollOrigin : LPoint{};
  const double aboveV = w ? double(w->paletteSize.v) + double(w->subViewSize.v) : 0.0;
  const double aboveH = w ? double(w->paletteSize.h) + double(w->subViewSize.h) : 0.0;
  *x = offset.h + PixelsOfD(w, int64_t(lpt.h) - scroll.h + gLOffset.h) + aboveH;
  *y = offset.v + PixelsOfD(w, int64_t(lpt.v) - scroll.v + gLOffset.v) + aboveV;
}

// Corners are converted one by one rather than as origin and size, so two rectangles sharing a
// page edge also share the pixel edge.
void LRectToRect(GrafPtr port, const LRect* lrect, Rect* out, Point offset) {
  Point tl, br;
  LPtToPt(port, LPoint{lrect->top, lrect->left}, &tl, offset);
  LPtToPt(port, LPoint{lrect->bottom, lrect->right}, &br, offset);
  *out = Rect{tl.v, tl.h, br.v, br.h};
}

void RectToLRect(GrafPtr port, const Rect* rect, LRect* out) {
  LPoint tl, br;
  PtToLPt(port, Point{rect->top, rect->left}, &tl);
  PtToLPt(port, Point{rect->bottom, rect->right}, &br);
  *out = LRect{tl.v, tl.h, br.v, br.h};
}

// The shift rounds down, not toward zero: 1152 (4.5 points) gives 4 and -128 gives -1.
void LRectToShortRect(const LRect* lrect, Rect* out) {
  *out = Rect{Saturate16(lrect->top >> 8), Saturate16(lrect->left >> 8),
              Saturate16(lrect->bottom >> 8), Saturate16(lrect->right >> 8)};
}

void ShortRectToLRect(const Rect* rect, LRect* out) {
  *out = LRect{rect->top * 256, rect->left * 256, rect->bottom * 256, rect->right * 256};
}

// The shift rounds down and the mask gives a remainder from 0 to 255, so negatives add up too:
// -128 is -1 + 128/256 = -0.5.
double LToDouble(int32_t value) { return double(value >> 8) + double(value & 0xFF) / 256.0; }

int32_t DoubleToLCoord(const double* points) {
  // Whole points only: the fraction is dropped before the shift.
  constexpr int64_t kMaxPoints = std::numeric_limits<int32_t>::max() >> 8;
  // The limits are -8388608 and 8388607 points; the lower one times 256 is exactly the smallest
  // int32_t, so the product cannot overflow.
  const int64_t whole = std::clamp<int64_t>(TruncToInt64(*points), -kMaxPoints - 1, kMaxPoints);
  return int32_t(whole * 256);
}

// --- Algebra ---

LRect* SetLRect(LRect* out, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  *out = LRect{top, left, bottom, right};
  return out;
}

// The corners may come in any order.
void Pt2LRect(LRect* out, LPoint a, LPoint b) {
  *out = LRect{a.v, a.h, b.v, b.h};
  NormalizeLRect(out);
}

void NormalizeLRect(LRect* r) {
  if (r->bottom < r->top) std::swap(r->top, r->bottom);
  if (r->right < r->left) std::swap(r->left, r->right);
}

bool EqualLPt(LPoint a, LPoint b) { return a.v == b.v && a.h == b.h; }

bool EqualLRect(const LRect* a, const LRect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

// Horizontal amount first, although the rectangle stores top first. Negative amounts grow it, as
// the margin helpers below rely on. Crossing edges are not stopped: 0..15 inset by 10 becomes
// 10..5.
void InsetLRect(LRect* r, int32_t dh, int32_t dv) {
  r->top += dv;
  r->bottom -= dv;
  r->left += dh;
  r->right -= dh;
}

void OffsetLRect(LRect* r, int32_t dh, int32_t dv) {
  r->top += dv;
  r->bottom += dv;
  r->left += dh;
  r->right += dh;
}

// Strict comparisons: rectangles that merely touch along an edge do not intersect.
bool LRectsIntersect(const LRect* a, const LRect* b) {
  return b->left < a->right && a->left < b->right && b->top < a->bottom && a->top < b->bottom;
}

// Leaves out untouched on false. The result is built before it is stored, so out may be a or b.
bool SectLRect(const LRect* a, const LRect* b, LRect* out) {
  if (!LRectsIntersect(a, b)) return false;
  *out = LRect{std::max(a->top, b->top), std::max(a->left, b->left),
               std::min(a->bottom, b->bottom), std::min(a->right, b->right)};
  return true;
}

bool LRectInLRect(const LRect* a, const LRect* b) {
  return a->top >= b->top && a->left >= b->left && a->bottom <= b->bottom && a->right <= b->right;
}

// All four edges count as inside, unlike in LRectsIntersect.
bool LPtInLRect(const LRect* r, LPoint pt) {
  return pt.v >= r->top && pt.v <= r->bottom && pt.h >= r->left && pt.h <= r->right;
}

// The left and top tests come last, so they win when the rectangle is inverted.
void PinLPtToLRect(LPoint* pt, const LRect* r) {
  if (pt->h > r->right) pt->h = r->right;
  if (pt->h < r->left) pt->h = r->left;
  if (pt->v > r->bottom) pt->v = r->bottom;
  if (pt->v < r->top) pt->v = r->top;
}

// An unset source is ignored, but bounds is not tested: it must already hold a real rectangle,
// since an unset top or left would win each min.
void UnionLRect(const LRect* source, LRect* bounds) {
  if (IsUnset(source->top) || IsUnset(source->left) || IsUnset(source->bottom) ||
      IsUnset(source->right))
    return;
  // Values, not references: a rectangle inside a packed record may sit at any address.
  bounds->top = std::min(int32_t{bounds->top}, int32_t{source->top});
  bounds->left = std::min(int32_t{bounds->left}, int32_t{source->left});
  bounds->bottom = std::max(int32_t{bounds->bottom}, int32_t{source->bottom});
  bounds->right = std::max(int32_t{bounds->right}, int32_t{source->right});
}

void UnionLPt(int32_t v, int32_t h, LRect* bounds) {
  if (IsUnset(v) || IsUnset(h)) return;
  bounds->top = std::min(bounds->top, v);
  bounds->left = std::min(bounds->left, h);
  bounds->bottom = std::max(bounds->bottom, v);
  bounds->right = std::max(bounds->right, h);
}

// At least 1, even for coinciding points, so the result can serve as a divisor. Doubles hold the
// squares, which would overflow 32 bits.
int32_t LPtDistance(LPoint a, LPoint b) {
  const double dv = double(a.v) - b.v, dh = double(a.h) - b.h;
  const int32_t d = Saturate32(TruncToInt64(std::sqrt(dv * dv + dh * dh)));
  return d ? d : 1;
}

bool LRectsIntersectMargin(const LRect* a, const LRect* b) {
  LRect grown = *a;
  // 6144 units are 24 points, so a gap of less than 24 points counts as intersecting.
  InsetLRect(&grown, -6144, -6144);
  return LRectsIntersect(&grown, b);
}

bool LPtNearLRect(GrafPtr port, const LRect* r, LPoint pt) {
  // The margin is given in pixels and converted for this port, so the reach follows the window's
  // scale.
  const int32_t margin = PixToL(port, 13);
  LRect grown = *r;
  InsetLRect(&grown, -margin, -margin);
  return LPtInLRect(&grown, pt);
}

// --- Mapping ---

void MapLPt(LPoint* pt, const LRect* src, const LRect* dst) {
  pt->h = MapAxis(pt->h, src->left, src->right, dst->left, dst->right);
  pt->v = MapAxis(pt->v, src->top, src->bottom, dst->top, dst->bottom);
}

// Takes the rectangles in the same order as the MapLPt call it undoes.
void UnmapLPt(LPoint* pt, const LRect* a, const LRect* b) { MapLPt(pt, b, a); }

// The corners are not reordered: a destination with swapped edges gives a rectangle with swapped
// edges.
void MapLRect(LRect* r, const LRect* src, const LRect* dst) {
  LPoint tl{r->top, r->left}, br{r->bottom, r->right};
  MapLPt(&tl, src, dst);
  MapLPt(&br, src, dst);
  *r = LRect{tl.v, tl.h, br.v, br.h};
}

void MapLPoly(Handle points, const LRect* src, const LRect* dst) {
  if (!points || !*points) return;
  // Whole points only; trailing bytes short of 8 are left alone.
  const int32_t count = pwml_GetHandleSize(points) / int32_t(sizeof(LPoint));
  // The master pointer is read once, so nothing in the loop may move the block.
  char* base = *points;
  for (int32_t i = 0; i < count; ++i) {
    // Each point is two little-endian 32-bit values, v before h, read bytewise so that alignment
    // does not matter.
    LPoint p{pwbytes::GetI32LE(base + 8 * i), pwbytes::GetI32LE(base + 8 * i + 4)};
    MapLPt(&p, src, dst);
    pwbytes::PutU32LE(base + 8 * i, uint32_t(p.v));
    pwbytes::PutU32LE(base + 8 * i + 4, uint32_t(p.h));
  }
}

void MapLPtForWindow(GrafPtr port, LPoint* pt) {
  const WindowRecord* w = RecordOf(port);
  if (w && w->mapRectsOn) MapLPt(pt, &w->mapPageRect, &w->mapDisplayRect);
}

void UnmapLPtForWindow(GrafPtr port, LPoint* pt) {
  const WindowRecord* w = RecordOf(port);
  if (w && w->mapRectsOn) MapLPt(pt, &w->mapDisplayRect, &w->mapPageRect);
}

// --- Drawing bracket and invalidation ---

namespace {

// A writable record, which InvalLRect needs to store the pending update.
inline WindowRecord* MutableRecordOf(GrafPtr port) {
  if (!port) return nullptr;
  Handle h = GetPortWindowRecord(port);
  return h && *h ? reinterpret_cast<WindowRecord*>(*h) : nullptr;
}

// The port's visible region when it has one with a live master pointer.
Handle VisRgnOf(GrafPtr port) {
  Handle rgn = pwbytes::FromSlot<char*>(reinterpret_cast<const CGrafPort*>(port)->visRgn);
  return rgn && *rgn ? rgn : nullptr;
}

Rect VisibleBoundsOf(GrafPtr port) {
  if (Handle rgn = VisRgnOf(port)) return reinterpret_cast<const MacRegion*>(*rgn)->rgnBBox;
  return reinterpret_cast<const CGrafPort*>(port)->portRect;
}

// Our regions are all one size, so a plain rectangle is told by the shape the region holds.
bool IsComplexRegion(Handle rgn) {
  // GetRgnBox insists on a box, but only the region type it returns is used.
  RECT box{};
  return GetRgnBox(HRGN(reinterpret_cast<const MacRegion*>(*rgn)->gdiRegion), &box) ==
         COMPLEXREGION;
}

}  // namespace

int16_t BeginPortDrawing(GrafPtr port, int16_t includeRuler) {
  gDrawingPort = port;
  // Here only gDrawingPort changes; origin, clip and visible rectangle keep what the caller set
  // up. The result is 1 on this path as on the other.
  if (gThumbnailDrawing || !port) return 1;
  const WindowRecord* w = RecordOf(port);
  Rect activeRect = w ? w->contentRect : reinterpret_cast<const CGrafPort*>(port)->portRect;
  if (w && includeRuler) {
    // Moves the top left corner out over the ruler, so that it can be drawn as well.
    activeRect.top = int16_t(activeRect.top - w->subViewSize.v);
    activeRect.left = int16_t(activeRect.left - w->subViewSize.h);
  }
  Rect theUpdateRect = VisibleBoundsOf(port);
  Handle vis = VisRgnOf(port);
  gComplexVisRgn = vis && IsComplexRegion(vis) ? vis : nullptr;
  Rect clipped{};
  pwml_SectRect(&theUpdateRect, &activeRect, &clipped);
  theUpdateRect = clipped;
  // While a metafile is recorded, gDrawingLRect keeps its earlier value.
  if (!gRecordingMetafile) {
    LPoint tl, br;
    PtToLPt(port, Point{theUpdateRect.top, theUpdateRect.left}, &tl);
    PtToLPt(port, Point{theUpdateRect.bottom, theUpdateRect.right}, &br);
    gDrawingLRect = LRect{tl.v, tl.h, br.v, br.h};
    // Five points (1280 / 256) more on each side, unless the window asks for no margin.
    if (!(w && (w->flags & kNoMarginFlag))) InsetLRect(&gDrawingLRect, -1280, -1280);
  }
  gDrawingOrigin = Point{0, 0};
  // The clip rectangle is measured from origin 0, 0, so the origin is set first.
  pwml_SetOrigin(0, 0);
  pwml_ClipRect(&theUpdateRect);
  gDrawingClipRect = theUpdateRect;
  return 1;
}

void EndPortDrawing() {
  PenNormalAndColors();
  // The pen is reset even for a thumbnail, but origin and clip stay, as BeginPortDrawing did not
  // touch them either.
  if (gThumbnailDrawing) return;
  pwml_SetOrigin(0, 0);
  gDrawingOrigin = Point{0, 0};
  const Rect wideOpen{0, 0, 32767, 32767};
  pwml_ClipRect(&wideOpen);
  gComplexVisRgn = nullptr;
}

// Acts on whichever port is current; the argument is ignored.
void ResetDrawingOrigin(GrafPtr) {
  gDrawingOrigin = Point{0, 0};
  pwml_SetOrigin(0, 0);
}

void InvalLRect(GrafPtr port, const LRect* lrect) {
  WindowRecord* w = MutableRecordOf(port);
  if (!w || !lrect) return;
  // The first rectangle is copied, not united: a union with the zeroed record would stretch it to
  // 0, 0. This comes before the visibility test, so changes scrolled out of view are remembered
  // too.
  if (!w->pendingUpdateSet) {
    w->pendingUpdate = *lrect;
    w->pendingUpdateSet = 1;
  } else {
    UnionLRect(lrect, &w->pendingUpdate);
  }
  const int16_t limitV = int16_t(w->paletteSize.v + w->subViewSize.v);
  const int16_t limitH = int16_t(w->paletteSize.h + w->subViewSize.h);
  const int32_t margin = PixToL(port, 3);
  const bool noMargin = (w->flags & kNoMarginFlag) != 0;
  const Rect visible = VisibleBoundsOf(port);
  LRect r{};
  RectToLRect(port, &visible, &r);
  LRect toInval{};
  // Nothing visible changed, so there are no pixels to invalidate.
  if (!SectLRect(&r, lrect, &toInval)) return;
  if (!noMargin) InsetLRect(&toInval, -margin, -margin);
  Rect rect{};
  LRectToRect(port, &toInval, &rect, Point{0, 0});
  // The margin may have pushed the rectangle over the palette or ruler; it is held back to the
  // page area.
  if (rect.left < limitH) rect.left = limitH;
  if (rect.top < limitV) rect.top = limitV;
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  // pwml_InvalRect takes no port and works on the current one, so the port is switched for the
  // call and put back, except during thumbnail drawing.
  const bool switched = previous != port && !gThumbnailDrawing;
  if (switched) pwml_MacSetPort(port);
  pwml_InvalRect(&rect);
  InvalCanvasRect(port, &rect);
  if (switched) pwml_MacSetPort(previous);
}

// Grows a copy by 24 points a side, so the pending update takes in the larger rectangle too.
void InvalLRectMargin(GrafPtr port, const LRect* lrect) {
  if (!port || !lrect) return;
  LRect grown = *lrect;
  InsetLRect(&grown, -6144, -6144);
  InvalLRect(port, &grown);
}
