#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pwgdi {
namespace {

constexpr double kNudge = 1.0 / 1024.0;

struct Span {
  int x0, x1;  // inclusive
  bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
};

// Rows of spans, top to bottom, into a region. Rows with the same spans are joined into one band.
class RowBuilder {
 public:
  void Add(int y, std::vector<Span>&& spans) { Add(y, y, std::move(spans)); }
  // Rows first .. last, all with the same spans.
  void Add(int first, int last, std::vector<Span>&& spans) {
    if (spans.empty()) {
      Flush();
      return;
    }
    if (!current_.empty() && first == lastY_ + 1 && spans == current_) {
      lastY_ = last;
      return;
    }
    Flush();
    current_ = std::move(spans);
    firstY_ = first;
    lastY_ = last;
  }
  QRegion Finish() {
    Flush();
    QRegion r;
    if (!rects_.empty()) r.setRects(rects_.data(), int(rects_.size()));
    return r;
  }

 private:
  void Flush() {
    if (current_.empty()) return;
    for (const Span& s : current_)
      rects_.push_back(QRect(QPoint(s.x0, firstY_), QPoint(s.x1, lastY_)));
    current_.clear();
  }
  std::vector<Span> current_;
  std::vector<QRect> rects_;
  int firstY_ = 0, lastY_ = 0;
};

}  // namespace

QRect Unlimited() { return QRect(QPoint(-(1 << 27), -(1 << 27)), QPoint(1 << 27, 1 << 27)); }

QRegion RoundBoxRegion(double l, double t, double r, double b, double rx, double ry,
                       const QRect& limit) {
  if (r <= l || b <= t) return QRegion();
  rx = std::clamp(rx, 0.0, (r - l) / 2);
  ry = std::clamp(ry, 0.0, (b - t) / 2);
  int y0 = std::max(int(std::ceil(t - 0.5)), limit.top());
  int y1 = std::min(int(std::floor(b - 0.5)), limit.bottom());
  // The row's span inside limit's columns; (1, 0) when it has none.
  auto spanAt = [&](int y) {
    double py = y + 0.5, ey = 0;
    if (ry > 0 && py < t + ry) ey = (t + ry - py) / ry;
    if (ry > 0 && py > b - ry) ey = (py - (b - ry)) / ry;
    if (ey > 1) return Span{1, 0};
    double inset = rx * (1 - std::sqrt(std::max(0.0, 1 - ey * ey)));
    int x0 = std::max(int(std::ceil(l + inset - 0.5)), limit.left());
    int x1 = std::min(int(std::floor(r - inset - 0.5)), limit.right());
    return x0 <= x1 ? Span{x0, x1} : Span{1, 0};
  };
  // Rows fall in three zones, the top corners, the straight middle and the bottom corners, and
  // in each the span only widens, stays or narrows: the rows of one span run together, and the
  // end of a run is found by halving. A tall box costs the spans its limit sees, not its rows.
  auto zone = [&](int y) {
    const double py = y + 0.5;
    if (ry > 0 && py > b - ry) return 2;
    return ry > 0 && py < t + ry ? 0 : 1;
  };
  // The last row of y .. hi for which same holds, same holding for a first run of them.
  auto lastOf = [](int y, int hi, const auto& same) {
    int lo = y;
    while (lo < hi) {
      const int mid = lo + (hi - lo + 1) / 2;
      if (same(mid)) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  };
  RowBuilder rows;
  for (int y = y0; y <= y1;) {
    const Span s = spanAt(y);
    const int z = zone(y);
    const int zoneLast = lastOf(y, y1, [&](int m) { return zone(m) == z; });
    const int last = lastOf(y, zoneLast, [&](int m) { return spanAt(m) == s; });
    std::vector<Span> spans;
    if (s.x0 <= s.x1) spans.push_back(s);
    rows.Add(y, last, std::move(spans));
    y = last + 1;
  }
  return rows.Finish();
}

QRegion PolygonRegion(const std::vector<QPolygonF>& polygons, bool winding, const QRect& limit) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  // Scratch lists kept from call to call: a chart fills a small shape at every point.
  thread_local std::vector<Edge> edges;
  edges.clear();
  double minY = 1e300, maxY = -1e300;
  for (const QPolygonF& poly : polygons) {
    int n = int(poly.size());
    if (n < 2) continue;
    for (int i = 0; i < n; ++i) {
      QPointF a = poly[i], b = poly[(i + 1) % n];
      if (a.y() == b.y()) continue;
      if (a.y() < b.y())
        edges.push_back({a.x(), a.y(), b.x(), b.y(), 1});
      else
        edges.push_back({b.x(), b.y(), a.x(), a.y(), -1});
      minY = std::min({minY, a.y(), b.y()});
      maxY = std::max({maxY, a.y(), b.y()});
    }
  }
  if (edges.empty()) return QRegion();
  int y0 = std::max(int(std::ceil(minY - kNudge)), limit.top());
  int y1 = std::min(int(std::ceil(maxY - kNudge)) - 1, limit.bottom());
  // Each edge's crossing of a row, held to one column either side of limit (what lies further
  // out adds no pixel and counts the same), or -inf before the edge starts and +inf after it
  // ends. Along the rows each of these only rises or only falls, so two rows with the same
  // crossings have the same ones between them: a run of such rows is one band, found by
  // galloping and halving, and a polygon far taller than limit costs the bands limit sees.
  const double lo = double(limit.left()) - 1, hi = double(limit.right()) + 1;
  auto crossings = [&](int y, std::vector<double>* out) {
    const double sy = y + kNudge;
    out->resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      const Edge& e = edges[i];
      if (sy < e.y0) (*out)[i] = -HUGE_VAL;
      else if (sy >= e.y1) (*out)[i] = HUGE_VAL;
      else (*out)[i] = std::clamp(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), lo, hi);
    }
  };
  RowBuilder rows;
  thread_local std::vector<std::pair<double, int>> cross;
  thread_local std::vector<double> here, there;
  for (int y = y0; y <= y1;) {
    crossings(y, &here);
    auto same = [&](int row) {
      crossings(row, &there);
      return there == here;
    };
    int last = y;
    for (int step = 1; last < y1;) {
      const int probe = int(std::min<int64_t>(int64_t(last) + step, y1));
      if (!same(probe)) {
        int a = last, b = probe - 1;
        while (a < b) {
          const int mid = a + (b - a + 1) / 2;
          if (same(mid)) a = mid;
          else b = mid - 1;
        }
        last = a;
        break;
      }
      last = probe;
      step *= 2;
    }
    cross.clear();
    for (size_t i = 0; i < edges.size(); ++i)
      if (std::isfinite(here[i])) cross.push_back({here[i], edges[i].dir});
    std::sort(cross.begin(), cross.end());
    std::vector<Span> spans;
    auto add = [&](double xa, double xb) {
      int a = std::max(int(std::ceil(xa - kNudge)), limit.left());
      int b = std::min(int(std::ceil(xb - kNudge)) - 1, limit.right());
      if (a > b) return;
      if (!spans.empty() && a <= spans.back().x1 + 1)
        spans.back().x1 = std::max(spans.back().x1, b);
      else
        spans.push_back({a, b});
    };
    if (winding) {
      int w = 0;
      double start = 0;
      for (auto& [x, d] : cross) {
        int before = w;
        w += d;
        if (before == 0 && w != 0) start = x;
        if (before != 0 && w == 0) add(start, x);
      }
    } else {
      for (size_t i = 0; i + 1 < cross.size(); i += 2) add(cross[i].first, cross[i + 1].first);
    }
    rows.Add(y, last, std::move(spans));
    y = last + 1;
  }
  return rows.Finish();
}

namespace {

// The points p with p + k * step in s for every k of 0 .. n, in O(log n) region operations: the
// erosions by 2^j points are doubled, and those of n + 1's binary digits joined.
QRegion Erode(const QRegion& s, int n, QPoint step) {
  QRegion result;
  bool any = false;
  int covered = 0;  // points of 0 .. n that result already answers for
  QRegion power = s;  // erosion by 2^j points
  for (int64_t bit = 1, left = int64_t(n) + 1; left > 0; bit <<= 1, left >>= 1) {
    if (left & 1) {
      const QRegion part = power.translated(-step * covered);
      result = any ? result & part : part;
      any = true;
      covered += int(bit);
      if (result.isEmpty()) return result;
    }
    if ((left >> 1) == 0) break;
    power &= power.translated(-step * int(bit));
    if (power.isEmpty() && (left >> 1)) return QRegion();
  }
  return result;
}

// Pixels of region with every pixel within w columns and h rows of them (along the row and the
// column through each) inside region too.
QRegion Inner(const QRegion& rows, const QRegion& columns, int w, int h) {
  QRegion inner = rows;
  if (w > 0) inner = Erode(rows, 2 * w, QPoint(1, 0)).translated(w, 0);
  if (h > 0 && !inner.isEmpty()) inner &= Erode(columns, 2 * h, QPoint(0, 1)).translated(0, h);
  return inner;
}

}  // namespace

QRegion FrameBand(const QRegion& region, int w, int h) {
  if (w <= 0 && h <= 0) return QRegion();
  return region.subtracted(Inner(region, region, std::max(w, 0), std::max(h, 0)));
}

QRegion FrameBandWithin(const std::function<QRegion(const QRect&)>& shape, int w, int h,
                        const QRect& limit) {
  if ((w <= 0 && h <= 0) || limit.isEmpty()) return QRegion();
  w = std::max(w, 0), h = std::max(h, 0);
  // A pixel of limit is tested along its row within w and along its column within h: the shape
  // is needed no further, and one more pixel past that keeps a cut edge from counting as one.
  const QRegion rows = shape(limit.adjusted(-w - 1, 0, w + 1, 0));
  const QRegion columns = h > 0 ? shape(limit.adjusted(0, -h - 1, 0, h + 1)) : QRegion();
  const QRegion own = rows & limit;
  return own.subtracted(Inner(rows, columns, w, h));
}

namespace {

// The line's pixel at step i: the minor coordinate rounded to the nearest pixel, halves away
// from the start.
QPoint LineStep(QPoint a, int dx, int dy, int sx, int sy, int i) {
  if (dx >= dy) {
    const int minor = dx ? int((2LL * i * dy + dx) / (2LL * dx)) : 0;
    return QPoint(a.x() + sx * i, a.y() + sy * minor);
  }
  const int minor = dy ? int((2LL * i * dx + dy) / (2LL * dy)) : 0;
  return QPoint(a.x() + sx * minor, a.y() + sy * i);
}

}  // namespace

std::vector<QPoint> LinePixels(QPoint a, QPoint b) {
  std::vector<QPoint> out;
  int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
  int n = std::max(dx, dy);
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) out.push_back(LineStep(a, dx, dy, sx, sy, i));
  return out;
}

void LinePixelsWithin(QPoint a, QPoint b, const QRect& limit,
                      const std::function<void(int, QPoint)>& visit) {
  const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  const int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
  const int n = std::max(dx, dy);
  if (n == 0 || limit.isEmpty()) return;
  // The steps whose major coordinate lies inside limit; the minor one is tested pixel by pixel.
  const bool xMajor = dx >= dy;
  const int64_t start = xMajor ? a.x() : a.y(), sign = xMajor ? sx : sy;
  const int64_t lo = xMajor ? limit.left() : limit.top(), hi = xMajor ? limit.right() : limit.bottom();
  int64_t first = sign > 0 ? lo - start : start - hi;
  int64_t last = sign > 0 ? hi - start : start - lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, n - 1);
  for (int64_t i = first; i <= last; ++i) {
    const QPoint p = LineStep(a, dx, dy, sx, sy, int(i));
    if (limit.contains(p)) visit(int(i), p);
  }
}

}  // namespace pwgdi
