// Lines and shapes. Coverage, in short (raster.h has the grid):
// - A shape with a box (l, t, r, b) drawn with a pen covers the box's pixels l .. r - 1 and
//   t .. b - 1; the pen's band lies inside that edge (one pixel for a thin pen, w pixels for an
//   inside-frame pen of width w; any other wide pen is centred on the edge, the box grown by w / 2
//   on every side), and the brush fills what the band leaves.
// - Without a pen the brush fills one pixel less on the right and at the bottom.
// - A thin line covers one pixel per step along its longer axis and leaves out its end pixel, so
//   that joined lines meet without overlapping; wide lines are outlines stroked with the pen's caps
//   and joins and filled.
// - Pies, chords and arcs cut the ellipse of their box along rays from its centre through the two
//   given points, counter-clockwise from the first unless the arc direction says otherwise.
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"

namespace pwgdi {
namespace {

constexpr double kPi = 3.141592653589793;

struct PenInfo {
  bool null = true;
  int width = 1;
  bool insideFrame = false;
  bool wide = false;  // stroked as an outline
  DWORD cap = PS_ENDCAP_ROUND, join = PS_JOIN_ROUND;
  std::vector<double> dashes;  // cosmetic: pixels; wide: multiples of the width
  Source src, gap;             // gap: the background colour between dashes, or nothing
};

PenInfo ResolvePen(DC* dc, const PixelFormat& f) {
  PenInfo p;
  Pen* pen = PenOf(dc->st.pen);
  if (!pen) return p;
  DWORD kind = pen->style & PS_STYLE_MASK;
  if (kind == PS_NULL) return p;
  p.null = false;
  bool geometric = pen->extended ? (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC : pen->width > 1;
  p.insideFrame = kind == PS_INSIDEFRAME;
  if (geometric) {
    p.width = std::max(1, int(std::lround(pen->width * std::fabs(ScaleX(dc)))));
    p.wide = p.width > 1;
  }
  if (pen->extended) {
    p.cap = pen->style & PS_ENDCAP_MASK;
    p.join = pen->style & PS_JOIN_MASK;
  }
  if (pen->dcPen) {
    Brush b;
    b.color = dc->st.dcPenColor;
    p.src = BrushSource(dc, &b, f);
  } else {
    p.src = BrushSource(dc, &pen->brush, f);
  }
  // Styles of pens made by CreatePen apply to thin pens only.
  bool styled = pen->extended || !p.wide;
  if (styled) {
    switch (kind) {
      case PS_DASH: p.dashes = p.wide ? std::vector<double>{3, 1} : std::vector<double>{18, 6}; break;
      case PS_DOT: p.dashes = p.wide ? std::vector<double>{1, 1} : std::vector<double>{3, 3}; break;
      case PS_DASHDOT:
        p.dashes = p.wide ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6};
        break;
      case PS_DASHDOTDOT:
        p.dashes = p.wide ? std::vector<double>{3, 1, 1, 1, 1, 1}
                          : std::vector<double>{9, 3, 3, 3, 3, 3};
        break;
      case PS_ALTERNATE: p.dashes = {1, 1}; break;
      case PS_USERSTYLE:
        for (DWORD e : pen->userStyle) p.dashes.push_back(p.wide ? double(e) / p.width : double(e));
        break;
      default: break;
    }
  }
  if (!p.dashes.empty() && dc->st.bkMode == OPAQUE && !p.wide) {
    p.gap.kind = Source::Solid;
    p.gap.value = ColorToPixel(dc, dc->st.bkColor, f);
  }
  return p;
}

QRegion PixelsRegion(std::vector<QPoint> pts) {
  std::sort(pts.begin(), pts.end(), [](const QPoint& a, const QPoint& b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
  });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  std::vector<QRect> rects;
  for (size_t i = 0; i < pts.size();) {
    size_t j = i + 1;
    while (j < pts.size() && pts[j].y() == pts[i].y() && pts[j].x() == pts[j - 1].x() + 1) ++j;
    rects.push_back(QRect(pts[i].x(), pts[i].y(), int(j - i), 1));
    i = j;
  }
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
  return r;
}

// The pen's pixels along a polyline in device coordinates: on (pen colour) and off (gaps).
// Only the pixels inside limit are produced; the style keeps counting along the whole line.
void ThinPolylinePixels(const QPolygonF& poly, bool closed, const PenInfo& pen, const QRect& limit,
                        std::vector<QPoint>* on, std::vector<QPoint>* off) {
  int n = int(poly.size());
  double start = 0, period = 0;
  for (double d : pen.dashes) period += d;
  int segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    QPoint a = poly[i].toPoint(), b = poly[(i + 1) % n].toPoint();
    LinePixelsWithin(a, b, limit, [&](int step, QPoint p) {
      bool isOn = true;
      if (period > 0) {
        double m = std::fmod(start + step, period);
        size_t k = 0;
        bool state = true;
        while (k < pen.dashes.size() && m >= pen.dashes[k]) {
          m -= pen.dashes[k];
          ++k;
          state = !state;
        }
        isOn = state;
      }
      (isOn ? on : off)->push_back(p);
    });
    start += std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
  }
}

QRegion WideOutline(DC* dc, const std::vector<QPolygonF>& polys, bool closed, const PenInfo& pen) {
  QPainterPath path;
  for (const QPolygonF& p : polys) {
    if (p.isEmpty()) continue;
    path.moveTo(p[0]);
    for (int i = 1; i < p.size(); ++i) path.lineTo(p[i]);
    if (closed) path.closeSubpath();
  }
  QPainterPathStroker s;
  s.setWidth(pen.width);
  s.setCapStyle(pen.cap == PS_ENDCAP_FLAT ? Qt::FlatCap
                : pen.cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                              : Qt::RoundCap);
  s.setJoinStyle(pen.join == PS_JOIN_BEVEL ? Qt::BevelJoin
                 : pen.join == PS_JOIN_MITER ? Qt::MiterJoin
                                             : Qt::RoundJoin);
  s.setMiterLimit(10);
  if (!pen.dashes.empty()) s.setDashPattern(QVector<qreal>(pen.dashes.begin(), pen.dashes.end()));
  QPainterPath outline = s.createStroke(path);
  QList<QPolygonF> parts = outline.toFillPolygons();
  std::vector<QPolygonF> list(parts.begin(), parts.end());
  // Only the rows and columns of the surface can be painted: scanning beyond them would cost
  // time in proportion to the outline's size (a metafile's far-off coordinates).
  PixelView v;
  const QRect limit = Surface(dc, &v) ? QRect(0, 0, v.width, v.height) : Unlimited();
  return PolygonRegion(list, true, limit);
}

// The pen's coverage of open or closed polylines; `off` gets the gaps of a styled thin pen.
QRegion PenCoverage(DC* dc, const std::vector<QPolygonF>& polys, bool closed, const PenInfo& pen,
                    QRegion* off) {
  if (pen.null) return QRegion();
  if (pen.wide) return WideOutline(dc, polys, closed, pen);
  // Only the surface's pixels can be painted: a far-off outline costs what it crosses of it.
  PixelView v;
  const QRect limit = Surface(dc, &v) ? QRect(0, 0, v.width, v.height) : Unlimited();
  std::vector<QPoint> on, gaps;
  for (const QPolygonF& p : polys) ThinPolylinePixels(p, closed, pen, limit, &on, &gaps);
  if (off) *off = PixelsRegion(gaps);
  return PixelsRegion(on);
}

QPolygonF EllipsePoints(double cx, double cy, double a, double b, double from, double sweep,
                        int minSteps) {
  QPolygonF out;
  int n = std::max(minSteps, int(std::ceil(std::fabs(sweep) * std::max(a, b) / 2)) + 1);
  n = std::min(n, 4096);
  for (int k = 0; k <= n; ++k) {
    double phi = from + sweep * k / n;
    out << QPointF(cx + a * std::cos(phi), cy - b * std::sin(phi));
  }
  return out;
}

enum class Box { Rect, RoundRect, Ellipse, Pie, Chord, Arc };

struct BoxShape {
  Box kind = Box::Rect;
  double rx = 0, ry = 0;  // corner radii of a round rectangle, device pixels
  QPoint p1, p2;          // radial points, device
  bool clockwise = false;
};
BoxShape BoxOfKind(Box kind) {
  BoxShape s;
  s.kind = kind;
  return s;
}

// The angles of the radial points seen from the centre of the box (the points and the box corners
// are coordinates of one grid), and the counter-clockwise sweep between them (a whole turn when
// they coincide). cx, cy is the centre in the pixel-centre view.
void Sweep(const BoxShape& s, double cx, double cy, double* from, double* sweep) {
  double a1 = std::atan2(-(s.p1.y() - cy - 0.5), s.p1.x() - cx - 0.5);
  double a2 = std::atan2(-(s.p2.y() - cy - 0.5), s.p2.x() - cx - 0.5);
  if (s.clockwise) std::swap(a1, a2);
  double sw = a2 - a1;
  while (sw <= 1e-12) sw += 2 * kPi;
  while (sw > 2 * kPi) sw -= 2 * kPi;
  *from = a1;
  *sweep = sw;
}

// The centre of a box [l, r) x [t, b) in the pixel-centre view of polygons: half a pixel up and
// left of the box's own centre.
void Centre(double l, double t, double r, double b, double* cx, double* cy) {
  *cx = (l + r) / 2 - 0.5;
  *cy = (t + b) / 2 - 0.5;
}

QRegion WedgeRegion(const BoxShape& s, double l, double t, double r, double b, bool chord,
                    const QRect& limit) {
  double cx, cy, from, sweep;
  Centre(l, t, r, b, &cx, &cy);
  Sweep(s, cx, cy, &from, &sweep);
  if (!chord && sweep >= 2 * kPi - 1e-9) return QRegion(limit);
  // The far side of the wedge only has to lie outside the ellipse: sixteen steps round, whose
  // sides stay at least `far` from the centre, whatever the size.
  constexpr int kSteps = 16;
  const double far = ((r - l) + (b - t) + 16) / std::cos(sweep / (2 * kSteps));
  auto farSide = [&] {
    QPolygonF arc;
    for (int k = 0; k <= kSteps; ++k) {
      const double phi = from + sweep * k / kSteps;
      arc << QPointF(cx + far * std::cos(phi), cy - far * std::sin(phi));
    }
    return arc;
  };
  QPolygonF poly;
  if (chord) {
    double a = (r - l) / 2, bb = (b - t) / 2;
    poly << QPointF(cx + a * std::cos(from), cy - bb * std::sin(from));
    poly << farSide();
    poly << QPointF(cx + a * std::cos(from + sweep), cy - bb * std::sin(from + sweep));
  } else {
    poly << QPointF(cx, cy);
    poly << farSide();
  }
  return PolygonRegion({poly}, true, limit);
}

QRegion BoxRegion(const BoxShape& s, double l, double t, double r, double b, const QRect& limit) {
  switch (s.kind) {
    case Box::Rect: return RoundBoxRegion(l, t, r, b, 0, 0, limit);
    case Box::RoundRect: return RoundBoxRegion(l, t, r, b, s.rx, s.ry, limit);
    default: break;
  }
  QRegion e = RoundBoxRegion(l, t, r, b, (r - l) / 2, (b - t) / 2, limit);
  if (s.kind == Box::Pie) return e & WedgeRegion(s, l, t, r, b, false, limit);
  if (s.kind == Box::Chord) return e & WedgeRegion(s, l, t, r, b, true, limit);
  return e;
}

QPolygonF BoxFigure(const BoxShape& s, double l, double t, double r, double b, bool* closed) {
  *closed = s.kind != Box::Arc;
  double cx, cy;
  Centre(l, t, r, b, &cx, &cy);
  double a = (r - l) / 2, bb = (b - t) / 2;
  QPolygonF poly;
  switch (s.kind) {
    case Box::Rect:
      poly << QPointF(l, t) << QPointF(r, t) << QPointF(r, b) << QPointF(l, b);
      return poly;
    case Box::RoundRect: {
      double rx = std::min(s.rx, a), ry = std::min(s.ry, bb);
      poly << EllipsePoints(r - rx, t + ry, rx, ry, 0, kPi / 2, 4);
      poly << EllipsePoints(l + rx, t + ry, rx, ry, kPi / 2, kPi / 2, 4);
      poly << EllipsePoints(l + rx, b - ry, rx, ry, kPi, kPi / 2, 4);
      poly << EllipsePoints(r - rx, b - ry, rx, ry, 3 * kPi / 2, kPi / 2, 4);
      poly.translate(-0.5, -0.5);
      return poly;
    }
    case Box::Ellipse: {
      poly = EllipsePoints(cx, cy, a, bb, 0, 2 * kPi, 32);
      poly.removeLast();
      return poly;
    }
    default: {
      double from, sweep;
      Sweep(s, cx, cy, &from, &sweep);
      if (s.kind == Box::Pie) poly << QPointF(cx, cy);
      poly << EllipsePoints(cx, cy, a, bb, from, sweep, 8);
      return poly;
    }
  }
}

BOOL DrawBox(HDC h, const BoxShape& shape, int l, int t, int r, int b) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  QPoint p = ToDevice(dc, l, t), q = ToDevice(dc, r, b);
  int L = std::min(p.x(), q.x()), R = std::max(p.x(), q.x());
  int T = std::min(p.y(), q.y()), B = std::max(p.y(), q.y());
  if (dc->pathOpen) {
    bool closed = true;
    AddPathFigure(dc, BoxFigure(shape, L, T, R, B, &closed), closed);
    dc->figureOpen = false;
    return TRUE;
  }
  PixelView v;
  if (!Surface(dc, &v)) return TRUE;
  if (R == L || B == T) return TRUE;
  PenInfo pen = ResolvePen(dc, v.format);
  // What can be painted; the pen's band is found from the shape near it, whatever their sizes.
  const QRect drawable = DrawableArea(dc, v).boundingRect();
  const QRect limit = drawable.adjusted(-3, -3, 3, 3);
  Brush* brush = shape.kind == Box::Arc ? nullptr : BrushOf(dc->st.brush);
  Source fill = BrushSource(dc, brush, v.format);
  if (pen.null) {
    PaintRegion(dc, v, BoxRegion(shape, L, T, R - 1, B - 1, limit), fill, dc->st.rop2);
    return TRUE;
  }
  int grow = (pen.wide && !pen.insideFrame) ? pen.width / 2 : 0;
  QRegion band, gaps;
  if (shape.kind == Box::Rect && !pen.wide && !pen.dashes.empty()) {
    // A styled thin frame runs round the box's outermost pixels.
    QPolygonF frame;
    frame << QPointF(L, T) << QPointF(R - 1, T) << QPointF(R - 1, B - 1) << QPointF(L, B - 1);
    band = PenCoverage(dc, {frame}, true, pen, &gaps);
  } else if (!pen.wide && !pen.dashes.empty()) {
    // A styled thin outline of a curved shape: the solid outline's pixels, taken in turn
    // counter-clockwise round the centre, on and off by the style.
    QRegion solid = FrameBand(BoxRegion(shape.kind == Box::Arc ? BoxOfKind(Box::Ellipse) : shape,
                                        L, T, R, B, limit),
                              1, 1);
    if (shape.kind == Box::Arc) solid &= WedgeRegion(shape, L, T, R, B, false, limit);
    double cx, cy;
    Centre(L, T, R, B, &cx, &cy);
    std::vector<std::pair<double, QPoint>> ring;
    for (const QRect& rc : solid)
      for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x) {
          double a = std::atan2(-(y - cy), x - cx);
          ring.push_back({a < 0 ? a + 2 * kPi : a, QPoint(x, y)});
        }
    std::sort(ring.begin(), ring.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first
                                : (a.second.y() != b.second.y() ? a.second.y() < b.second.y()
                                                                : a.second.x() < b.second.x());
    });
    double period = 0;
    for (double d : pen.dashes) period += d;
    std::vector<QPoint> on, off;
    for (size_t i = 0; i < ring.size(); ++i) {
      double m = std::fmod(double(i), period);
      size_t k = 0;
      bool state = true;
      while (k < pen.dashes.size() && m >= pen.dashes[k]) {
        m -= pen.dashes[k++];
        state = !state;
      }
      (state ? on : off).push_back(ring[i].second);
    }
    band = PixelsRegion(on);
    gaps = PixelsRegion(off);
  } else {
    const BoxShape outer = shape.kind == Box::Arc ? BoxOfKind(Box::Ellipse) : shape;
    band = FrameBandWithin(
        [&](const QRect& box) {
          return BoxRegion(outer, L - grow, T - grow, R + grow, B + grow, box);
        },
        pen.width, pen.width, limit);
    if (shape.kind == Box::Arc) band &= WedgeRegion(shape, L, T, R, B, false, limit);
  }
  if (brush) {
    QRegion inner = BoxRegion(shape, L, T, R, B, limit) - band - gaps;
    PaintRegion(dc, v, inner, fill, dc->st.rop2);
  }
  PaintRegion(dc, v, gaps, pen.gap, dc->st.rop2);
  PaintRegion(dc, v, band, pen.src, dc->st.rop2);
  return TRUE;
}

BOOL DrawArcKind(HDC h, Box kind, GdiCall call, int l, int t, int r, int b, int x1, int y1, int x2,
                 int y2) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, call, {l, t, r, b, x1, y1, x2, y2});
  BoxShape s;
  s.kind = kind;
  s.p1 = ToDevice(dc, x1, y1);
  s.p2 = ToDevice(dc, x2, y2);
  s.clockwise = dc->st.arcDirection == AD_CLOCKWISE;
  return DrawBox(h, s, l, t, r, b);
}

std::vector<QPolygonF> DevicePolygons(DC* dc, const POINT* pts, const INT* counts, int polys) {
  std::vector<QPolygonF> out;
  out.reserve(size_t(std::max(polys, 0)));
  // ToDevice's mapping and rounding, its terms taken once for all the points.
  const double sx = ScaleX(dc), sy = ScaleY(dc);
  const double wox = dc->st.windowOrg.x(), woy = dc->st.windowOrg.y();
  const double vox = dc->st.viewportOrg.x(), voy = dc->st.viewportOrg.y();
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    QPolygonF poly;
    poly.reserve(counts[i]);
    for (int k = 0; k < counts[i]; ++k)
      poly << QPointF(int(std::floor((double(p[k].x) - wox) * sx + vox + 0.5)),
                      int(std::floor((double(p[k].y) - woy) * sy + voy + 0.5)));
    p += counts[i];
    out.push_back(poly);
  }
  return out;
}

void DrawPolygons(DC* dc, const std::vector<QPolygonF>& polys) {
  PixelView v;
  if (!Surface(dc, &v)) return;
  PenInfo pen = ResolvePen(dc, v.format);
  QRect limit = DrawableArea(dc, v).boundingRect();
  QRegion fillArea = PolygonRegion(polys, dc->st.polyFillMode == WINDING, limit);
  QRegion gaps;
  QRegion band = PenCoverage(dc, polys, true, pen, &gaps);
  PaintRegion(dc, v, fillArea - band - gaps, BrushSource(dc, BrushOf(dc->st.brush), v.format),
              dc->st.rop2);
  PaintRegion(dc, v, gaps, pen.gap, dc->st.rop2);
  PaintRegion(dc, v, band, pen.src, dc->st.rop2);
}

void DrawPolyline(DC* dc, const QPolygonF& poly) {
  PixelView v;
  if (!Surface(dc, &v) || poly.size() < 2) return;
  PenInfo pen = ResolvePen(dc, v.format);
  QRegion gaps;
  QRegion band = PenCoverage(dc, {poly}, false, pen, &gaps);
  PaintRegion(dc, v, gaps, pen.gap, dc->st.rop2);
  PaintRegion(dc, v, band, pen.src, dc->st.rop2);
}

QRegion DeviceBoxRegion(DC* dc, const RECT* rc) {
  QPoint a = ToDevice(dc, rc->left, rc->top), b = ToDevice(dc, rc->right, rc->bottom);
  int L = std::min(a.x(), b.x()), R = std::max(a.x(), b.x());
  int T = std::min(a.y(), b.y()), B = std::max(a.y(), b.y());
  if (R <= L || B <= T) return QRegion();
  return QRegion(L, T, R - L, B - T);
}

}  // namespace

void AddPathFigure(DC* dc, const QPolygonF& points, bool closed) {
  if (points.isEmpty()) return;
  dc->path.push_back(PathFigure{points, closed});
}

QRegion FiguresRegion(const std::vector<PathFigure>& figures, bool winding) {
  std::vector<QPolygonF> polys;
  for (const PathFigure& f : figures) polys.push_back(f.points);
  return PolygonRegion(polys, winding, Unlimited());
}

void StrokeFigures(DC* dc, const std::vector<PathFigure>& figures) {
  PixelView v;
  if (!Surface(dc, &v)) return;
  PenInfo pen = ResolvePen(dc, v.format);
  QRegion band, gaps;
  for (const PathFigure& f : figures) {
    QRegion g;
    band |= PenCoverage(dc, {f.points}, f.closed, pen, &g);
    gaps |= g;
  }
  PaintRegion(dc, v, gaps - band, pen.gap, dc->st.rop2);
  PaintRegion(dc, v, band, pen.src, dc->st.rop2);
}

void FillFigures(DC* dc, const std::vector<PathFigure>& figures, const QRegion* exclude) {
  PixelView v;
  if (!Surface(dc, &v)) return;
  // Only the surface's rows are scanned, however far the figures reach.
  std::vector<QPolygonF> polys;
  for (const PathFigure& f : figures) polys.push_back(f.points);
  QRegion area = PolygonRegion(polys, dc->st.polyFillMode == WINDING, QRect(0, 0, v.width, v.height));
  if (exclude) area -= *exclude;
  PaintRegion(dc, v, area, BrushSource(dc, BrushOf(dc->st.brush), v.format), dc->st.rop2);
}

}  // namespace pwgdi

using namespace pwgdi;

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::MoveTo, {x, y});
  if (old) *old = POINT{dc->st.position.x(), dc->st.position.y()};
  dc->st.position = QPoint(x, y);
  dc->figureOpen = false;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* out) {
  DC* dc = DCOf(h);
  if (!dc || !out) return FALSE;
  *out = POINT{dc->st.position.x(), dc->st.position.y()};
  return TRUE;
}

namespace {
BOOL LinesFromPosition(DC* dc, const POINT* pts, int n) {
  QPolygonF poly;
  poly << QPointF(ToDevice(dc, dc->st.position.x(), dc->st.position.y()));
  for (int i = 0; i < n; ++i) poly << QPointF(ToDevice(dc, pts[i].x, pts[i].y));
  dc->st.position = QPoint(pts[n - 1].x, pts[n - 1].y);
  if (dc->pathOpen) {
    if (!dc->figureOpen || dc->path.empty() || dc->path.back().closed) {
      AddPathFigure(dc, QPolygonF() << poly[0], false);
      dc->figureOpen = true;
    }
    for (int i = 1; i < poly.size(); ++i) dc->path.back().points << poly[i];
    return TRUE;
  }
  DrawPolyline(dc, poly);
  return TRUE;
}
}  // namespace

namespace {
// A cubic curve from p0 as short lines (device coordinates), p0 itself left out.
void Flatten(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPolygonF* out) {
  double len = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
  int n = std::clamp(int(std::ceil(len / 2)), 1, 1024);
  for (int k = 1; k <= n; ++k) {
    double t = double(k) / n, u = 1 - t;
    *out << p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
  }
}

BOOL Beziers(DC* dc, QPointF start, const POINT* pts, int n, bool fromPosition) {
  QPolygonF poly;
  poly << start;
  for (int i = 0; i + 2 < n; i += 3)
    Flatten(poly.last(), QPointF(ToDevice(dc, pts[i].x, pts[i].y)),
            QPointF(ToDevice(dc, pts[i + 1].x, pts[i + 1].y)),
            QPointF(ToDevice(dc, pts[i + 2].x, pts[i + 2].y)), &poly);
  // Curve points land on whole pixels, as every device point does.
  for (QPointF& p : poly) p = QPointF(std::floor(p.x() + 0.5), std::floor(p.y() + 0.5));
  if (fromPosition) dc->st.position = QPoint(pts[n - 1].x, pts[n - 1].y);
  if (dc->pathOpen) {
    if (!fromPosition || !dc->figureOpen || dc->path.empty() || dc->path.back().closed) {
      AddPathFigure(dc, QPolygonF() << poly[0], false);
      dc->figureOpen = true;
    }
    for (int i = 1; i < poly.size(); ++i) dc->path.back().points << poly[i];
    return TRUE;
  }
  DrawPolyline(dc, poly);
  return TRUE;
}
}  // namespace

BOOL PolyBezier(HDC h, const POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || !pts || n < 4 || (n - 1) % 3) return FALSE;
  Record(dc, GdiCall::PolyBezier, {n}, pts, size_t(n) * sizeof(POINT));
  return Beziers(dc, QPointF(ToDevice(dc, pts[0].x, pts[0].y)), pts + 1, n - 1, false);
}

BOOL PolyBezierTo(HDC h, const POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || !pts || n < 3 || n % 3) return FALSE;
  Record(dc, GdiCall::PolyBezierTo, {n}, pts, size_t(n) * sizeof(POINT));
  return Beziers(dc, QPointF(ToDevice(dc, dc->st.position.x(), dc->st.position.y())), pts, n, true);
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::LineTo, {x, y});
  POINT p{x, y};
  return LinesFromPosition(dc, &p, 1);
}

BOOL PolylineTo(HDC h, const POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || !pts || n < 1) return FALSE;
  for (int i = 0; i < n; ++i) Record(dc, GdiCall::LineTo, {pts[i].x, pts[i].y});
  return LinesFromPosition(dc, pts, n);
}

BOOL Polyline(HDC h, const POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || !pts || n < 2) return FALSE;
  Record(dc, GdiCall::Polyline, {n}, pts, size_t(n) * sizeof(POINT));
  QPolygonF poly;
  for (int i = 0; i < n; ++i) poly << QPointF(ToDevice(dc, pts[i].x, pts[i].y));
  if (dc->pathOpen) {
    AddPathFigure(dc, poly, false);
    dc->figureOpen = true;
    return TRUE;
  }
  DrawPolyline(dc, poly);
  return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::Rectangle, {l, t, r, b});
  return DrawBox(h, BoxOfKind(Box::Rect), l, t, r, b);
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::RoundRect, {l, t, r, b, w, hh});
  BoxShape s;
  s.kind = Box::RoundRect;
  s.rx = std::fabs(w * ScaleX(dc)) / 2;
  s.ry = std::fabs(hh * ScaleY(dc)) / 2;
  return DrawBox(h, s, l, t, r, b);
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::Ellipse, {l, t, r, b});
  return DrawBox(h, BoxOfKind(Box::Ellipse), l, t, r, b);
}

BOOL Arc(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcKind(h, Box::Arc, GdiCall::Arc, l, t, r, b, x1, y1, x2, y2);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcKind(h, Box::Pie, GdiCall::Pie, l, t, r, b, x1, y1, x2, y2);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcKind(h, Box::Chord, GdiCall::Chord, l, t, r, b, x1, y1, x2, y2);
}

BOOL Polygon(HDC h, const POINT* pts, int n) {
  DC* dc = DCOf(h);
  if (!dc || !pts || n < 2) return FALSE;
  Record(dc, GdiCall::Polygon, {n}, pts, size_t(n) * sizeof(POINT));
  INT c = n;
  auto polys = DevicePolygons(dc, pts, &c, 1);
  if (dc->pathOpen) {
    AddPathFigure(dc, polys[0], true);
    dc->figureOpen = false;
    return TRUE;
  }
  DrawPolygons(dc, polys);
  return TRUE;
}

BOOL PolyPolygon(HDC h, const POINT* pts, const INT* counts, int polys) {
  DC* dc = DCOf(h);
  if (!dc || !pts || !counts || polys <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (dc->recorder) {
    // The recorder gets the counts, then the points.
    std::vector<uint8_t> data(size_t(polys) * 4 + size_t(total) * sizeof(POINT));
    std::memcpy(data.data(), counts, size_t(polys) * 4);
    std::memcpy(data.data() + size_t(polys) * 4, pts, size_t(total) * sizeof(POINT));
    Record(dc, GdiCall::PolyPolygon, {polys, total}, data.data(), data.size());
  }
  // A recording context has no pixels: only an open path takes the figures.
  if (dc->type == DC::Type::Recording && !dc->pathOpen) return TRUE;
  auto list = DevicePolygons(dc, pts, counts, polys);
  if (dc->pathOpen) {
    for (auto& p : list) AddPathFigure(dc, p, true);
    dc->figureOpen = false;
    return TRUE;
  }
  DrawPolygons(dc, list);
  return TRUE;
}

int FillRect(HDC h, const RECT* rc, HBRUSH brush) {
  DC* dc = DCOf(h);
  Brush* b = BrushOf(brush);
  if (!dc || !rc || !b) return FALSE;
  Record(dc, GdiCall::FillRect, {rc->left, rc->top, rc->right, rc->bottom, int32_t(brush)});
  PixelView v;
  if (!Surface(dc, &v)) return TRUE;
  PaintRegion(dc, v, DeviceBoxRegion(dc, rc), BrushSource(dc, b, v.format), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH brush) {
  DC* dc = DCOf(h);
  Brush* b = BrushOf(brush);
  if (!dc || !rc || !b) return FALSE;
  Record(dc, GdiCall::FrameRect, {rc->left, rc->top, rc->right, rc->bottom, int32_t(brush)});
  PixelView v;
  if (!Surface(dc, &v)) return TRUE;
  PaintRegion(dc, v, FrameBand(DeviceBoxRegion(dc, rc), 1, 1), BrushSource(dc, b, v.format),
              R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* rc) {
  DC* dc = DCOf(h);
  if (!dc || !rc) return FALSE;
  Record(dc, GdiCall::InvertRect, {rc->left, rc->top, rc->right, rc->bottom});
  PixelView v;
  if (!Surface(dc, &v)) return TRUE;
  Source s;
  s.kind = Source::Solid;
  PaintRegion(dc, v, DeviceBoxRegion(dc, rc), s, R2_NOT);
  return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = DCOf(h);
  PixelView v;
  if (!dc || !Surface(dc, &v)) return CLR_INVALID;
  QPoint p = ToDevice(dc, x, y);
  if (!DrawableArea(dc, v).contains(p)) return CLR_INVALID;
  RGBQUAD q = v.format.ToRgb(v.Get(p.x(), p.y()));
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c) {
  DC* dc = DCOf(h);
  if (!dc) return CLR_INVALID;
  Record(dc, GdiCall::SetPixel, {x, y, int32_t(c)});
  PixelView v;
  if (!Surface(dc, &v)) return CLR_INVALID;
  QPoint p = ToDevice(dc, x, y);
  if (!DrawableArea(dc, v).contains(p)) return CLR_INVALID;
  uint32_t value = ColorToPixel(dc, c, v.format);
  v.Set(p.x(), p.y(), value);
  RGBQUAD q = v.format.ToRgb(value);
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF c) { return SetPixel(h, x, y, c) != CLR_INVALID; }

namespace {
// Where the ray from the centre of the box through (x, y) meets the ellipse of the box.
QPointF OnEllipse(double l, double t, double r, double b, double x, double y) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, a = std::fabs(r - l) / 2, c = std::fabs(b - t) / 2;
  const double dx = x - cx, dy = y - cy;
  if (a <= 0 || c <= 0 || (dx == 0 && dy == 0)) return QPointF(cx + a, cy);
  const double k = 1.0 / std::sqrt(dx * dx / (a * a) + dy * dy / (c * c));
  return QPointF(cx + k * dx, cy + k * dy);
}
int Round(double v) { return int(RoundHalfAway(std::clamp(v, -1073741824.0, 1073741823.0))); }
}  // namespace

BOOL ArcTo(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  const QPointF s = OnEllipse(l, t, r, b, x1, y1), e = OnEllipse(l, t, r, b, x2, y2);
  LineTo(h, Round(s.x()), Round(s.y()));
  Arc(h, l, t, r, b, x1, y1, x2, y2);
  return MoveToEx(h, Round(e.x()), Round(e.y()), nullptr);
}

BOOL AngleArc(HDC h, int x, int y, DWORD radius, float startAngle, float sweepAngle) {
  DC* dc = DCOf(h);
  if (!dc || radius > 0x7FFFFFFFu || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
    return FALSE;
  const double rad = 3.14159265358979323846 / 180.0, r = double(radius);
  const double a0 = startAngle * rad, a1 = (double(startAngle) + sweepAngle) * rad;
  const QPointF s(x + r * std::cos(a0), y - r * std::sin(a0));
  const QPointF e(x + r * std::cos(a1), y - r * std::sin(a1));
  LineTo(h, Round(s.x()), Round(s.y()));
  if (sweepAngle != 0 && radius) {
    // Radial points far out, so that rounding them keeps their angle.
    const double far = std::max(r, 4096.0);
    const int sx = Round(x + far * std::cos(a0)), sy = Round(y - far * std::sin(a0));
    int ex = Round(x + far * std::cos(a1)), ey = Round(y - far * std::sin(a1));
    if (std::fabs(sweepAngle) >= 360.0f) ex = sx, ey = sy;  // the whole circle
    const int saved = dc->st.arcDirection;
    dc->st.arcDirection = sweepAngle > 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
    const int L = Round(x - r), T = Round(y - r), R = Round(x + r), B = Round(y + r);
    Arc(h, L, T, R, B, sx, sy, ex, ey);
    dc->st.arcDirection = saved;
  }
  return MoveToEx(h, Round(e.x()), Round(e.y()), nullptr);
}

BOOL PolyDraw(HDC h, const POINT* pts, const BYTE* types, int n) {
  DC* dc = DCOf(h);
  if (!dc || n < 0 || (n && (!pts || !types))) return FALSE;
  for (int i = 0; i < n; ++i) {
    const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_BEZIERTO) {
      if (i + 2 >= n || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
          (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return FALSE;
      i += 2;
    } else if (kind != PT_MOVETO && kind != PT_LINETO) {
      return FALSE;
    }
  }
  QPoint start = dc->st.position;
  for (int i = 0; i < n; ++i) {
    const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    bool close = types[i] & PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      MoveToEx(h, pts[i].x, pts[i].y, nullptr);
      start = QPoint(pts[i].x, pts[i].y);
      continue;
    }
    if (kind == PT_LINETO) {
      LineTo(h, pts[i].x, pts[i].y);
    } else {
      PolyBezierTo(h, pts + i, 3);
      close = types[i + 2] & PT_CLOSEFIGURE;
      i += 2;
    }
    if (close) {
      if (dc->pathOpen) {
        CloseFigure(h);
      } else {
        LineTo(h, start.x(), start.y());
      }
      MoveToEx(h, start.x(), start.y(), nullptr);
    }
  }
  return TRUE;
}
