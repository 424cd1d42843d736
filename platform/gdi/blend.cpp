// Blits that work on colours rather than raw pixel values (alpha blending, a transparent colour,
// gradients), and the masked and parallelogram blits, which pick a raster operation per pixel or
// map the source through an affine transform. They share one sampler: each destination pixel
// takes the source pixel under its centre.
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"

using namespace pwgdi;

namespace {

// Device corners of a logical rectangle, as the other blits round them.
QPoint Device(DC* dc, double x, double y) {
  const QPointF p = ToDeviceF(dc, x, y);
  return QPoint(int(std::floor(std::clamp(p.x(), -1e9, 1e9) + 0.5)),
                int(std::floor(std::clamp(p.y(), -1e9, 1e9) + 0.5)));
}

// A source rectangle of a context in its device pixels, sampled for a destination box.
struct Sampler {
  PixelView view;
  double x0 = 0, y0 = 0, w = 0, h = 0;  // source device rectangle (negative sizes mirror)
  int L = 0, T = 0, W = 1, H = 1;       // destination box
  bool flipX = false, flipY = false;
  // The source pixel for destination (x, y); false outside the source bitmap.
  bool At(int x, int y, int* sx, int* sy) const {
    double cx = (x - L + 0.5) / W, cy = (y - T + 0.5) / H;
    if (flipX) cx = 1 - cx;
    if (flipY) cy = 1 - cy;
    const double fx = std::floor(std::min(x0, x0 + w) + cx * std::fabs(w));
    const double fy = std::floor(std::min(y0, y0 + h) + cy * std::fabs(h));
    if (!(fx >= 0 && fy >= 0 && fx < view.width && fy < view.height)) return false;
    *sx = int(fx), *sy = int(fy);
    return true;
  }
};

// Sets up a sampler from a destination and a source rectangle, both logical; false when there is
// nothing to draw (no surfaces, an empty box).
bool Prepare(DC* dst, int x, int y, int w, int h, DC* src, int xs, int ys, int ws, int hs,
             PixelView* dv, Sampler* s, QRegion* area) {
  if (!Surface(dst, dv) || !Surface(src, &s->view)) return false;
  const QPoint d0 = Device(dst, x, y), d1 = Device(dst, double(x) + w, double(y) + h);
  const QPointF s0 = ToDeviceF(src, xs, ys), s1 = ToDeviceF(src, double(xs) + ws, double(ys) + hs);
  s->L = std::min(d0.x(), d1.x()), s->T = std::min(d0.y(), d1.y());
  s->W = std::abs(d1.x() - d0.x()), s->H = std::abs(d1.y() - d0.y());
  if (!s->W || !s->H) return false;
  s->x0 = s0.x(), s->y0 = s0.y(), s->w = s1.x() - s0.x(), s->h = s1.y() - s0.y();
  s->flipX = (d1.x() < d0.x()) != (s->w < 0);
  s->flipY = (d1.y() < d0.y()) != (s->h < 0);
  *area = QRegion(s->L, s->T, s->W, s->H) & DrawableArea(dst, *dv);
  return true;
}

// The colour of a source pixel; one-bit sources read as monochrome take the destination's text
// and background colours, as across depths in the other blits.
COLORREF ColourOf(DC* dst, const PixelView& v, uint32_t raw) {
  if (v.format.bpp == 1 && v.format.ReadsAsMonochrome())
    return ResolveColor(dst, raw ? dst->st.bkColor : dst->st.textColor);
  const RGBQUAD q = v.format.ToRgb(raw);
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// A copy of the source's pixels when they are the destination's own.
void Detach(const PixelView& dv, PixelView* sv, std::vector<uint8_t>* keep) {
  if (sv->bits != dv.bits) return;
  keep->assign(sv->bits, sv->bits + size_t(sv->stride) * size_t(sv->height));
  sv->bits = keep->data();
}

BYTE Mix(int s, int d, int a) { return BYTE(std::clamp((s * 255 + d * (255 - a) + 127) / 255, 0, 255)); }

}  // namespace

BOOL AlphaBlend(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, int ws, int hs2,
                BLENDFUNCTION blend) {
  DC* dst = DCOf(hd);
  DC* src = DCOf(hs);
  if (!dst || !src || blend.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || ws < 0 || hs2 < 0) return FALSE;
  PixelView dv;
  Sampler s;
  QRegion area;
  if (!Prepare(dst, x, y, w, h, src, xs, ys, ws, hs2, &dv, &s, &area)) return TRUE;
  std::vector<uint8_t> keep;
  Detach(dv, &s.view, &keep);
  const int constant = blend.SourceConstantAlpha;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && s.view.format.bpp == 32;
  for (const QRect& rc : area) {
    for (int yy = rc.top(); yy <= rc.bottom(); ++yy) {
      for (int xx = rc.left(); xx <= rc.right(); ++xx) {
        int sx, sy;
        if (!s.At(xx, yy, &sx, &sy)) continue;
        const uint32_t raw = s.view.Get(sx, sy);
        const COLORREF c = ColourOf(dst, s.view, raw);
        const RGBQUAD d = dv.format.ToRgb(dv.Get(xx, yy));
        int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c), a = 255;
        // The source is premultiplied by its alpha; the constant scales colour and alpha alike.
        if (perPixel) a = int(raw >> 24);
        r = r * constant / 255, g = g * constant / 255, b = b * constant / 255, a = a * constant / 255;
        if (!perPixel) a = constant;
        dv.Set(xx, yy, dv.format.FromRgb(RGB(Mix(r, d.rgbRed, a), Mix(g, d.rgbGreen, a),
                                             Mix(b, d.rgbBlue, a))));
      }
    }
  }
  return TRUE;
}

BOOL TransparentBlt(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, int ws, int hs2,
                    UINT transparent) {
  DC* dst = DCOf(hd);
  DC* src = DCOf(hs);
  if (!dst || !src || w < 0 || h < 0 || ws < 0 || hs2 < 0) return FALSE;
  PixelView dv;
  Sampler s;
  QRegion area;
  if (!Prepare(dst, x, y, w, h, src, xs, ys, ws, hs2, &dv, &s, &area)) return TRUE;
  std::vector<uint8_t> keep;
  Detach(dv, &s.view, &keep);
  const COLORREF key = transparent & 0xFFFFFF;
  for (const QRect& rc : area) {
    for (int yy = rc.top(); yy <= rc.bottom(); ++yy) {
      for (int xx = rc.left(); xx <= rc.right(); ++xx) {
        int sx, sy;
        if (!s.At(xx, yy, &sx, &sy)) continue;
        const COLORREF c = ColourOf(dst, s.view, s.view.Get(sx, sy));
        if (c != key) dv.Set(xx, yy, dv.format.FromRgb(c));
      }
    }
  }
  return TRUE;
}

namespace {

// One-bit mask pixels at a mask position; false outside the mask (which counts as 0).
bool MaskBit(const PixelView* m, int x, int y) {
  if (!m || x < 0 || y < 0 || x >= m->width || y >= m->height) return false;
  const uint32_t v = m->Get(x, y);
  if (m->format.bpp == 1) return v & 1;
  const RGBQUAD q = m->format.ToRgb(v);
  return q.rgbRed | q.rgbGreen | q.rgbBlue;
}

// The source pixel value as a destination value, as the other blits convert it.
uint32_t AsDestination(DC* dst, const PixelView& dv, const PixelView& sv, uint32_t raw) {
  if (sv.format.SameAs(dv.format)) return raw;
  return dv.format.FromRgb(ColourOf(dst, sv, raw));
}

}  // namespace

BOOL MaskBlt(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, HBITMAP mask, int xm,
             int ym, DWORD rop4) {
  if (!mask) return BitBlt(hd, x, y, w, h, hs, xs, ys, rop4 & 0x00FFFFFFu);
  return pwgdi::StretchMaskBlt(hd, x, y, w, h, hs, xs, ys, w, h, mask, xm, ym, rop4);
}

BOOL pwgdi::StretchMaskBlt(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, int ws,
                           int hs2, HBITMAP mask, int xm, int ym, DWORD rop4) {
  DC* dst = DCOf(hd);
  if (!dst) return FALSE;
  const DWORD fore = rop4 & 0x00FFFFFFu, back = (rop4 >> 8) & 0x00FF0000u;
  if (!mask) return StretchBlt(hd, x, y, w, h, hs, xs, ys, ws, hs2, fore);
  const Bitmap* m = BitmapOf(mask);
  if (!m || m->view.format.bpp != 1) return FALSE;
  DC* src = DCOf(hs);
  PixelView dv;
  Sampler s;
  QRegion area;
  const bool haveSource = src && Prepare(dst, x, y, w, h, src, xs, ys, ws, hs2, &dv, &s, &area);
  if (!haveSource) {
    // A pattern-only operation needs no source.
    if (!Surface(dst, &dv)) return TRUE;
    const QPoint d0 = Device(dst, x, y), d1 = Device(dst, double(x) + w, double(y) + h);
    s.L = std::min(d0.x(), d1.x()), s.T = std::min(d0.y(), d1.y());
    s.W = std::abs(d1.x() - d0.x()), s.H = std::abs(d1.y() - d0.y());
    if (!s.W || !s.H) return TRUE;
    area = QRegion(s.L, s.T, s.W, s.H) & DrawableArea(dst, dv);
  }
  std::vector<uint8_t> keep;
  if (haveSource) Detach(dv, &s.view, &keep);
  Source pat = BrushSource(dst, BrushOf(dst->st.brush), dv.format);
  const uint32_t valueMask = dv.format.ValueMask();
  for (const QRect& rc : area) {
    for (int yy = rc.top(); yy <= rc.bottom(); ++yy) {
      for (int xx = rc.left(); xx <= rc.right(); ++xx) {
        uint32_t sv = 0, p = 0;
        if (haveSource) {
          int sx, sy;
          if (!s.At(xx, yy, &sx, &sy)) continue;
          sv = AsDestination(dst, dv, s.view, s.view.Get(sx, sy));
        }
        if (pat.kind != Source::None && !pat.At(xx, yy, &p)) p = 0;
        // The mask lies over the source rectangle.
        const int mx = xm + int(std::floor((xx - s.L + 0.5) / s.W * std::abs(ws)));
        const int my = ym + int(std::floor((yy - s.T + 0.5) / s.H * std::abs(hs2)));
        const uint32_t code = ((MaskBit(&m->view, mx, my) ? fore : back) >> 16) & 0xFF;
        dv.Set(xx, yy, Rop3(code, p, sv, dv.Get(xx, yy)) & valueMask);
      }
    }
  }
  return TRUE;
}

BOOL PlgBlt(HDC hd, const POINT* pts, HDC hs, int xs, int ys, int w, int h, HBITMAP mask, int xm,
            int ym) {
  DC* dst = DCOf(hd);
  DC* src = DCOf(hs);
  if (!dst || !src || !pts) return FALSE;
  const Bitmap* m = mask ? BitmapOf(mask) : nullptr;
  if (mask && (!m || m->view.format.bpp != 1)) return FALSE;
  PixelView dv, sv;
  if (!Surface(dst, &dv) || !Surface(src, &sv)) return TRUE;
  if (!w || !h) return TRUE;
  // The source rectangle's corners (0,0), (1,0), (0,1) go to the three device points.
  const QPointF p0 = ToDeviceF(dst, pts[0].x, pts[0].y), p1 = ToDeviceF(dst, pts[1].x, pts[1].y),
                p2 = ToDeviceF(dst, pts[2].x, pts[2].y);
  const QTransform unitToDevice(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(),
                                p0.x(), p0.y());
  bool invertible = false;
  const QTransform deviceToUnit = unitToDevice.inverted(&invertible);
  if (!invertible) return TRUE;
  const QPointF s0 = ToDeviceF(src, xs, ys), s1 = ToDeviceF(src, double(xs) + w, double(ys) + h);
  QPolygonF outline;
  outline << p0 << p1 << (p1 + p2 - p0) << p2;
  const QRect box = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  const QRegion area = QRegion(box) & DrawableArea(dst, dv);
  std::vector<uint8_t> keep;
  Detach(dv, &sv, &keep);
  for (const QRect& rc : area) {
    for (int yy = rc.top(); yy <= rc.bottom(); ++yy) {
      for (int xx = rc.left(); xx <= rc.right(); ++xx) {
        const QPointF u = deviceToUnit.map(QPointF(xx + 0.5, yy + 0.5));
        if (!(u.x() >= 0 && u.x() < 1 && u.y() >= 0 && u.y() < 1)) continue;
        const double fx = std::floor(s0.x() + u.x() * (s1.x() - s0.x()));
        const double fy = std::floor(s0.y() + u.y() * (s1.y() - s0.y()));
        if (!(fx >= 0 && fy >= 0 && fx < sv.width && fy < sv.height)) continue;
        // The mask lies over the source rectangle, unmapped.
        if (m && !MaskBit(&m->view, xm + int(fx - std::floor(s0.x())), ym + int(fy - std::floor(s0.y()))))
          continue;
        dv.Set(xx, yy, AsDestination(dst, dv, sv, sv.Get(int(fx), int(fy))));
      }
    }
  }
  return TRUE;
}

namespace {

BYTE Channel(double v) { return BYTE(std::clamp(int(v) >> 8, 0, 255)); }

}  // namespace

BOOL GradientFill(HDC h, const TRIVERTEX* v, ULONG nv, const void* mesh, ULONG nm, ULONG mode) {
  DC* dc = DCOf(h);
  if (!dc || (nv && !v) || (nm && !mesh) || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
  const size_t corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  const ULONG* ids = static_cast<const ULONG*>(mesh);
  for (size_t i = 0; i < size_t(nm) * corners; ++i)
    if (ids[i] >= nv) return FALSE;
  PixelView dv;
  if (!Surface(dc, &dv)) return TRUE;
  const QRegion drawable = DrawableArea(dc, dv);
  auto colour = [&](const TRIVERTEX& a, const TRIVERTEX& b, double t) {
    return RGB(Channel(a.Red + (double(b.Red) - a.Red) * t), Channel(a.Green + (double(b.Green) - a.Green) * t),
               Channel(a.Blue + (double(b.Blue) - a.Blue) * t));
  };
  for (ULONG k = 0; k < nm; ++k) {
    if (mode != GRADIENT_FILL_TRIANGLE) {
      const TRIVERTEX &a = v[ids[2 * k]], &b = v[ids[2 * k + 1]];
      const QPoint d0 = Device(dc, a.x, a.y), d1 = Device(dc, b.x, b.y);
      const int L = std::min(d0.x(), d1.x()), R = std::max(d0.x(), d1.x());
      const int T = std::min(d0.y(), d1.y()), B = std::max(d0.y(), d1.y());
      if (R <= L || B <= T) continue;
      const bool across = mode == GRADIENT_FILL_RECT_H;
      // The colour runs from the first vertex's side to the second's.
      const int from = across ? d0.x() : d0.y(), to = across ? d1.x() : d1.y();
      const QRegion area = QRegion(L, T, R - L, B - T) & drawable;
      for (const QRect& rc : area)
        for (int yy = rc.top(); yy <= rc.bottom(); ++yy)
          for (int xx = rc.left(); xx <= rc.right(); ++xx) {
            const int at = across ? xx : yy;
            const double t = (at - std::min(from, to)) / double(std::abs(to - from));
            dv.Set(xx, yy, dv.format.FromRgb(from <= to ? colour(a, b, t) : colour(b, a, t)));
          }
      continue;
    }
    const TRIVERTEX* c[3] = {&v[ids[3 * k]], &v[ids[3 * k + 1]], &v[ids[3 * k + 2]]};
    QPointF q[3];
    for (int i = 0; i < 3; ++i) q[i] = ToDeviceF(dc, c[i]->x, c[i]->y);
    const double det = (q[1].y() - q[2].y()) * (q[0].x() - q[2].x()) + (q[2].x() - q[1].x()) * (q[0].y() - q[2].y());
    if (std::fabs(det) < 1e-9) continue;
    QPolygonF tri;
    tri << q[0] << q[1] << q[2];
    const QRegion area = PolygonRegion({tri}, false, drawable.boundingRect()) & drawable;
    for (const QRect& rc : area)
      for (int yy = rc.top(); yy <= rc.bottom(); ++yy)
        for (int xx = rc.left(); xx <= rc.right(); ++xx) {
          // Weights of the corners at the pixel's position (its vertex view, as polygons fill).
          const double px = xx, py = yy;
          const double w0 = ((q[1].y() - q[2].y()) * (px - q[2].x()) + (q[2].x() - q[1].x()) * (py - q[2].y())) / det;
          const double w1 = ((q[2].y() - q[0].y()) * (px - q[2].x()) + (q[0].x() - q[2].x()) * (py - q[2].y())) / det;
          const double w2 = 1 - w0 - w1;
          auto mix = [&](COLOR16 TRIVERTEX::*f) {
            return Channel(std::clamp(w0 * (c[0]->*f) + w1 * (c[1]->*f) + w2 * (c[2]->*f), 0.0, 65535.0));
          };
          dv.Set(xx, yy, dv.format.FromRgb(RGB(mix(&TRIVERTEX::Red), mix(&TRIVERTEX::Green), mix(&TRIVERTEX::Blue))));
        }
  }
  return TRUE;
}
