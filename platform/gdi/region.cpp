// Region objects over QRegion, and the clip region of a context.
#include <cmath>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"
#include "platform/screen/screen.h"

using pwregistry::Kind;

namespace pwgdi {
namespace {

// GDI's complexity code counts the rectangles the region is stored as, so an L shape is
// COMPLEXREGION although it is one connected piece.
int Complexity(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Right and bottom are exclusive while QRect's corner points are inclusive, hence the - 1. Corners
// may come in either order: (10, 0, 4, 3) becomes columns 4 .. 9 and rows 0 .. 2. Equal edges give
// an empty rectangle.
QRect BoxOf(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// The polygons lie back to back in pts, counts[i] points each. They go to PolygonRegion in one
// call so that overlaps and holes between them follow the fill mode; a mode other than WINDING
// fills by the even-odd rule.
QRegion PolyRegion(const POINT* pts, const INT* counts, int polys, int mode) {
  std::vector<QPolygonF> list;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    QPolygonF poly;
    for (int k = 0; k < counts[i]; ++k) poly << QPointF(p[k].x, p[k].y);
    p += counts[i];
    list.push_back(poly);
  }
  return PolygonRegion(list, mode == WINDING, Unlimited());
}

}  // namespace

HRGN CreateRegionFrom(const QRegion& region) {
  auto* r = new Region;
  r->region = region;
  return Adopt(r, Kind::Region);
}

// Points into the object itself, not at a copy, so a later SetRegion or CombineRgn on the same
// handle changes what the caller sees.
const QRegion* RegionOf(HRGN h) {
  Region* r = RegionObj(h);
  return r ? &r->region : nullptr;
}

BOOL SetRegion(HRGN h, const QRegion& region) {
  Region* r = RegionObj(h);
  if (!r) return FALSE;
  r->region = region;
  return TRUE;
}

// The region a shape call would cover with a one-pixel pen, as a region object holds it.
QRegion EllipseRegionOf(int l, int t, int r, int b) {
  // The edges are put in order first, because the radii are taken from their differences and must
  // not be negative.
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return RoundBoxRegion(l, t, r, b, (r - l) / 2.0, (b - t) / 2.0, Unlimited());
}

}  // namespace pwgdi

using namespace pwgdi;

HRGN CreateRectRgn(int l, int t, int r, int b) { return CreateRegionFrom(QRegion(BoxOf(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : 0;
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return CreateRegionFrom(EllipseRegionOf(l, t, r, b)); }
HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : 0;
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  // w and h are the full size of the corner ellipse, so they are halved into radii. RoundBoxRegion
  // cuts these to half the box: w = 30 on a box 20 wide gives 15, then 10.
  return CreateRegionFrom(RoundBoxRegion(l, t, r, b, std::abs(w) / 2.0, std::abs(h) / 2.0, Unlimited()));
}
HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  // Two points are accepted, but their two edges coincide and enclose no pixel, so the handle then
  // holds an empty region.
  if (!pts || n < 2) return 0;
  INT c = n;
  return CreateRegionFrom(PolyRegion(pts, &c, 1, mode));
}
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode) {
  if (!pts || !counts || polys <= 0) return 0;
  // The counts are checked before a point is read, since a negative one would step backwards
  // through pts. A zero count passes and adds no edges.
  for (int i = 0; i < polys; ++i)
    if (counts[i] < 0) return 0;
  return CreateRegionFrom(PolyRegion(pts, counts, polys, mode));
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  Region* rg = RegionObj(h);
  if (!rg) return FALSE;
  rg->region = QRegion(BoxOf(l, t, r, b));
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = RegionObj(dst);
  Region* ra = RegionObj(a);
  Region* rb = RegionObj(b);
  // RGN_COPY does without b; the other modes read it. An unknown mode leaves dst as it was. dst
  // may be the same handle as a or b, because each operator builds its result before the
  // assignment.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  switch (mode) {
    case RGN_AND: d->region = ra->region & rb->region; break;
    case RGN_OR: d->region = ra->region | rb->region; break;
    case RGN_XOR: d->region = ra->region ^ rb->region; break;
    case RGN_DIFF: d->region = ra->region - rb->region; break;
    case RGN_COPY: d->region = ra->region; break;
    default: return ERROR;
  }
  return Complexity(d->region);
}

int OffsetRgn(HRGN h, int dx, int dy) {
  Region* r = RegionObj(h);
  if (!r) return ERROR;
  r->region.translate(dx, dy);
  return Complexity(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = RegionObj(a);
  Region* rb = RegionObj(b);
  if (!ra || !rb) return ERROR;
  // The symmetric difference is empty exactly when both cover the same pixels, whatever calls
  // built them.
  return ra->region.xored(rb->region).isEmpty() ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  Region* r = RegionObj(h);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  Region* r = RegionObj(h);
  if (!r || !rc) return FALSE;
  // Ordering the corners first lets a reversed rectangle hit the same pixels as its ordered form.
  QRect box = BoxOf(rc->left, rc->top, rc->right, rc->bottom);
  return !box.isEmpty() && r->region.intersects(box) ? TRUE : FALSE;
}

int GetRgnBox(HRGN h, RECT* out) {
  Region* r = RegionObj(h);
  if (!r || !out) return ERROR;
  QRect b = r->region.boundingRect();
  if (r->region.isEmpty())
    *out = RECT{0, 0, 0, 0};
  else
    *out = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return Complexity(r->region);
}

namespace pwgdi {
namespace {
// A region object's pixels are logical; on a context with a mapping they are placed by their
// corners, as the device would place a rectangle.
QRegion ToDeviceRegion(DC* dc, const QRegion& r) {
  // One logical unit is one pixel here, so a shift is enough: viewport origin 10 and window origin
  // 3 move the region by 7.
  if (dc->st.mapMode == MM_TEXT) {
    QPoint d = dc->st.viewportOrg - dc->st.windowOrg;
    return r.translated(d);
  }
  QRegion out;
  // The exclusive corners are mapped, not the last pixels, so neighbouring rectangles still meet
  // after scaling. At scale 2, columns 3 .. 4 have edges 3 and 5, which map to 6 and 10 and give
  // pixels 6 .. 9. The min and max cover a mapping that flips an axis.
  for (const QRect& rc : r) {
    QPoint a = ToDevice(dc, rc.left(), rc.top());
    QPoint b = ToDevice(dc, rc.right() + 1, rc.bottom() + 1);
    out |= QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
  }
  return out;
}

BOOL PaintArea(HDC h, const QRegion& logical, HBRUSH brushId, int rop2) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Brush* b = BrushOf(brushId);
  if (!b) return FALSE;
  PixelView v;
  // Having no surface to paint on counts as success; the callers have made their Record call by
  // then.
  if (!Surface(dc, &v)) return TRUE;
  PaintRegion(dc, v, ToDeviceRegion(dc, logical), BrushSource(dc, b, v.format), rop2);
  return TRUE;
}
}  // namespace

QRegion RegionToDevice(DC* dc, const QRegion& r) { return ToDeviceRegion(dc, r); }
}  // namespace pwgdi

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DC* dc = DCOf(h);
  Region* r = RegionObj(rgn);
  if (!dc || !r) return FALSE;
  Record(dc, GdiCall::FillRgn, {int32_t(rgn), int32_t(brush)});
  // R2_COPYPEN is passed explicitly, so the context's own raster operation plays no part, unlike
  // in PaintRgn.
  return PaintArea(h, r->region, brush, R2_COPYPEN);
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  DC* dc = DCOf(h);
  Region* r = RegionObj(rgn);
  if (!dc || !r) return FALSE;
  Record(dc, GdiCall::PaintRgn, {int32_t(rgn)});
  return PaintArea(h, r->region, dc->st.brush, dc->st.rop2);
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hgt) {
  DC* dc = DCOf(h);
  Region* r = RegionObj(rgn);
  if (!dc || !r || w < 0 || hgt < 0) return FALSE;
  Record(dc, GdiCall::FrameRgn, {int32_t(rgn), int32_t(brush), w, hgt});
  // The band is cut in logical units before the mapping, so its thickness scales with the shape.
  // On a 10 x 10 box, w = 2 and h = 1 give columns 0, 1, 8, 9 and rows 0 and 9. With both zero the
  // band is empty and the call still succeeds.
  return PaintArea(h, FrameBand(r->region, w, hgt), brush, R2_COPYPEN);
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  DC* dc = DCOf(h);
  Region* r = RegionObj(rgn);
  if (!dc || !r) return FALSE;
  Record(dc, GdiCall::InvertRgn, {int32_t(rgn)});
  // R2_NOT inverts the destination and takes no colour from the brush; a stock one is passed
  // because PaintArea fails without a brush.
  return PaintArea(h, r->region, GetStockObject(BLACK_BRUSH), R2_NOT);
}

// Clipping: the clip region is kept in device pixels.

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DC* dc = DCOf(h);
  if (!dc) return ERROR;
  Region* r = RegionObj(rgn);
  // A null handle is accepted with RGN_COPY alone, where it removes the clip. hasClip is kept
  // apart from the region because an empty clip hides everything, while no clip hides nothing.
  if (!r && !(mode == RGN_COPY && rgn == 0)) return ERROR;
  Record(dc, GdiCall::SelectClipRgn, {int32_t(rgn), mode});
  DCState& s = dc->st;
  if (!r) {
    s.hasClip = false;
    s.clip = QRegion();
    return SIMPLEREGION;
  }
  // A region given for clipping is in device pixels already.
  const QRegion& g = r->region;
  // No clip counts as the unlimited box, so RGN_AND then yields the given region and RGN_DIFF
  // everything except it.
  QRegion current = s.hasClip ? s.clip : QRegion(Unlimited());
  switch (mode) {
    case RGN_COPY: s.clip = g; break;
    case RGN_AND: s.clip = current & g; break;
    case RGN_OR: s.clip = current | g; break;
    case RGN_XOR: s.clip = current ^ g; break;
    case RGN_DIFF: s.clip = current - g; break;
    default: return ERROR;
  }
  s.hasClip = true;
  return Complexity(s.clip);
}

namespace {
// Takes logical corners, unlike the region given to ExtSelectClipRgn. BoxOf puts them back in
// order when the mapping flips an axis.
QRegion DeviceBox(DC* dc, int l, int t, int r, int b) {
  QPoint a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
  return QRegion(BoxOf(a.x(), a.y(), c.x(), c.y()));
}
}  // namespace

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = DCOf(h);
  if (!dc) return ERROR;
  Record(dc, GdiCall::IntersectClipRect, {l, t, r, b});
  DCState& s = dc->st;
  s.clip = (s.hasClip ? s.clip : QRegion(Unlimited())) & DeviceBox(dc, l, t, r, b);
  s.hasClip = true;
  return Complexity(s.clip);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = DCOf(h);
  if (!dc) return ERROR;
  Record(dc, GdiCall::ExcludeClipRect, {l, t, r, b});
  DCState& s = dc->st;
  // Cutting a box out of the unlimited area leaves bands above, below and on both sides, so a
  // first exclusion normally returns COMPLEXREGION.
  s.clip = (s.hasClip ? s.clip : QRegion(Unlimited())) - DeviceBox(dc, l, t, r, b);
  s.hasClip = true;
  return Complexity(s.clip);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DC* dc = DCOf(h);
  if (!dc) return ERROR;
  if (!dc->st.hasClip) return SIMPLEREGION;
  // The offset is a logical distance, so it is scaled but the origins are not applied. Halves
  // round away from zero: 5 units at scale 0.5 move the clip by 3 pixels.
  dc->st.clip.translate(int(std::lround(dx * ScaleX(dc))), int(std::lround(dy * ScaleY(dc))));
  return Complexity(dc->st.clip);
}

namespace {
// The area in device pixels that output can reach. Without a surface the base area is chosen by
// overwriting: the screen size, then unlimited for a recording, then the page for a printer, so
// the later test wins. The two clips are applied after that, or they would be lost.
QRegion VisibleArea(DC* dc) {
  PixelView v;
  if (Surface(dc, &v)) return DrawableArea(dc, v);
  const pwscreen::VirtualScreen& m = pwscreen::Screen();
  QRegion area(0, 0, m.width, m.height);
  if (dc->type == DC::Type::Recording) area = QRegion(Unlimited());
  if (dc->printer)
    area = QRegion(0, 0, PrinterDeviceCaps(dc->printer, HORZRES), PrinterDeviceCaps(dc->printer, VERTRES));
  if (dc->hasSystemClip) area &= dc->systemClip;
  if (dc->st.hasClip) area &= dc->st.clip;
  return area;
}
}  // namespace

int GetClipBox(HDC h, RECT* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return ERROR;
  QRegion area = VisibleArea(dc);
  if (area.isEmpty()) {
    *out = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  QRect b = area.boundingRect();
  // The exclusive edges are converted, then sorted, as a flipped mapping swaps them, and rounded
  // last. The returned complexity describes the device area, not this box.
  QPointF a = ToLogicalF(dc, b.left(), b.top()), c = ToLogicalF(dc, b.right() + 1, b.bottom() + 1);
  *out = RECT{int(std::lround(std::min(a.x(), c.x()))), int(std::lround(std::min(a.y(), c.y()))),
              int(std::lround(std::max(a.x(), c.x()))), int(std::lround(std::max(a.y(), c.y())))};
  return Complexity(area);
}

// Returns 1 with a copy of the clip, 0 with rgn untouched when there is none, and -1 for a bad
// handle. The copy is in device pixels, so SelectClipRgn can put it back under a different
// mapping.
int GetClipRgn(HDC h, HRGN rgn) {
  DC* dc = DCOf(h);
  Region* r = RegionObj(rgn);
  if (!dc || !r) return -1;
  if (!dc->st.hasClip) return 0;
  r->region = dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  DC* dc = DCOf(h);
  if (!dc) return -1;
  return VisibleArea(dc).contains(ToDevice(dc, x, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC h, const RECT* rc) {
  DC* dc = DCOf(h);
  if (!dc || !rc) return FALSE;
  // One shared pixel is enough, and a rectangle that maps to an empty box is not visible.
  return VisibleArea(dc).intersects(DeviceBox(dc, rc->left, rc->top, rc->right, rc->bottom))
             ? TRUE
             : FALSE;
}
