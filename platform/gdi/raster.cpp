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
  void Add(int y, std::vector<Span>&& spans) {
    if (spans.empty()) {
      Flush();
      return;
    }
    if (!current_.empty() && y == lastY_ + 1 && spans == current_) {
      lastY_ = y;
      return;
    }
    Flush();
    current_ = std::move(spans);
    firstY_ = lastY_ = y;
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
  RowBuilder rows;
  for (int y = y0; y <= y1; ++y) {
    double py = y + 0.5, ey = 0;
    if (ry > 0 && py < t + ry) ey = (t + ry - py) / ry;
    if (ry > 0 && py > b - ry) ey = (py - (b - ry)) / ry;
    if (ey > 1) {
      rows.Add(y, {});
      continue;
    }
    double inset = rx * (1 - std::sqrt(std::max(0.0, 1 - ey * ey)));
    int x0 = std::max(int(std::ceil(l + inset - 0.5)), limit.left());
    int x1 = std::min(int(std::floor(r - inset - 0.5)), limit.right());
    std::vector<Span> s;
    if (x0 <= x1) s.push_back({x0, x1});
    rows.Add(y, std::move(s));
  }
  return rows.Finish();
}

QRegion PolygonRegion(const std::vector<QPolygonF>& polygons, bool winding, const QRect& limit) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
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
  RowBuilder rows;
  std::vector<std::pair<double, int>> cross;
  for (int y = y0; y <= y1; ++y) {
    double sy = y + kNudge;
    cross.clear();
    for (const Edge& e : edges) {
      if (sy < e.y0 || sy >= e.y1) continue;
      double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      cross.push_back({x, e.dir});
    }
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
    rows.Add(y, std::move(spans));
  }
  return rows.Finish();
}

QRegion FrameBand(const QRegion& region, int w, int h) {
  if (w <= 0 && h <= 0) return QRegion();
  QRegion inner = region;
  for (int k = 1; k <= w && !inner.isEmpty(); ++k)
    inner &= region.translated(k, 0) & region.translated(-k, 0);
  for (int k = 1; k <= h && !inner.isEmpty(); ++k)
    inner &= region.translated(0, k) & region.translated(0, -k);
  return region.subtracted(inner);
}

std::vector<QPoint> LinePixels(QPoint a, QPoint b) {
  std::vector<QPoint> out;
  int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
  int n = std::max(dx, dy);
  out.reserve(size_t(n));
  // Minor coordinate rounded to the nearest pixel, halves away from the start.
  for (int i = 0; i < n; ++i) {
    if (dx >= dy) {
      int minor = dx ? int((2LL * i * dy + dx) / (2LL * dx)) : 0;
      out.push_back(QPoint(a.x() + sx * i, a.y() + sy * minor));
    } else {
      int minor = dy ? int((2LL * i * dx + dy) / (2LL * dy)) : 0;
      out.push_back(QPoint(a.x() + sx * minor, a.y() + sy * i));
    }
  }
  return out;
}

}  // namespace pwgdi
