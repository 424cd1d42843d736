#include "platform/gdiplus/round_segments.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace pwgdiplus {

namespace {

// The control length of a quarter circle drawn as one cubic, over the radius.
constexpr double kKappa = 0.5522847498;
// A line whose own box passes this many pixels goes the ordinary way.
constexpr int64_t kLargestLine = 256 * 256;
// The most pixels one layer of lines holds before it is laid down.
constexpr int64_t kLargestLayer = 1024 * 1024;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom outside
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t Area() const { return Empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  Box United(const Box& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return Box{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Box Intersected(const Box& o) const {
    return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

struct Cubic {
  QPointF p0, p1, p2, p3;
};

// Whether the flattening of a curve takes it as a line: the test the rasteriser applies in the
// world's units, with its threshold of a quarter of a device pixel.
bool Flat(const Cubic& c, double threshold) {
  const double ex = c.p3.x() - c.p0.x(), ey = c.p3.y() - c.p0.y();
  double l = std::fabs(ex) + std::fabs(ey), d;
  if (l > 1) {
    d = std::fabs(ex * (c.p0.y() - c.p1.y()) - ey * (c.p0.x() - c.p1.x())) +
        std::fabs(ex * (c.p0.y() - c.p2.y()) - ey * (c.p0.x() - c.p2.x()));
  } else {
    d = std::fabs(c.p0.x() - c.p1.x()) + std::fabs(c.p0.y() - c.p1.y()) + std::fabs(c.p0.x() - c.p2.x()) +
        std::fabs(c.p0.y() - c.p2.y());
    l = 1;
  }
  return d < threshold * l;
}

std::pair<Cubic, Cubic> Halves(const Cubic& c) {
  const QPointF a = (c.p0 + c.p1) / 2, b = (c.p1 + c.p2) / 2, e = (c.p2 + c.p3) / 2;
  const QPointF ab = (a + b) / 2, be = (b + e) / 2, m = (ab + be) / 2;
  return {Cubic{c.p0, a, ab, m}, Cubic{m, be, e, c.p3}};
}

// The curve as lines, halved until flat or nine times, each piece's end appended in order.
void Flatten(const Cubic& c, double threshold, int levels, std::vector<QPointF>* out) {
  if (levels == 0 || Flat(c, threshold)) {
    out->push_back(c.p3);
    return;
  }
  const auto [first, second] = Halves(c);
  Flatten(first, threshold, levels - 1, out);
  Flatten(second, threshold, levels - 1, out);
}

// A quarter of a cap of radius r around the origin, from a unit direction turning a right angle
// (to the next of n, u, -n, -u of a line along u with n its left): the cubic the stroker gives a
// round cap, flattened as the rasteriser flattens it, without its first point. The flattening
// depends on the direction alone, so each is made once for a fine step of the angle.
class Quarters {
 public:
  // r in device pixels, the world's units `scale` device pixels each.
  Quarters(double r, double scale) : r_(r / scale), scale_(scale) {}
  const std::vector<QPointF>& From(const QPointF& v) {
    constexpr double kTurn = 6.283185307179586;
    const int key = int(std::lround(std::atan2(v.y(), v.x()) * kSteps / kTurn)) & (kSteps - 1);
    std::vector<QPointF>& made = made_[size_t(key)];
    if (made.empty()) {
      const double angle = key * kTurn / kSteps;
      const QPointF from(std::cos(angle), std::sin(angle)), to(from.y(), -from.x());
      const QPointF start = r_ * from, end = r_ * to;
      Flatten(Cubic{start, start + kKappa * r_ * to, end + kKappa * r_ * from, end}, 0.25 / scale_, 9, &made);
      for (QPointF& p : made) p *= scale_;
    }
    return made;
  }

 private:
  static constexpr int kSteps = 4096;
  double r_, scale_;
  std::vector<std::vector<QPointF>> made_ = std::vector<std::vector<QPointF>>(kSteps);
};

// The rasteriser's outline coordinates: 1/64 of a pixel.
double OnGrid(double v) { return std::round(v * 64) / 64; }

// Area coverage by edges, cell by cell: each edge adds, in the cells it crosses, the share of its
// height that lies right of it in that cell and the rest to the cell after; a row's running sum is
// then the covered part of each pixel. Coordinates are the cells' own, from 0.
class Cells {
 public:
  void Reset(int width, int height) {
    width_ = width + 2;
    height_ = height;
    cells_.assign(size_t(width_) * size_t(height_), 0.0);
  }
  void Edge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    const int first = std::max(0, int(std::floor(y0))), last = std::min(height_ - 1, int(std::ceil(y1)) - 1);
    for (int j = first; j <= last; ++j) {
      const double ya = std::max(y0, double(j)), yb = std::min(y1, double(j + 1));
      if (yb <= ya) continue;
      const double xa = x0 + (ya - y0) * dxdy, xb = x0 + (yb - y0) * dxdy;
      double* row = cells_.data() + size_t(j) * size_t(width_);
      const double lo = std::min(xa, xb), hi = std::max(xa, xb);
      const int i0 = std::clamp(int(std::floor(lo)), 0, width_ - 2);
      const int i1 = std::clamp(int(std::floor(hi)), 0, width_ - 2);
      const double dy = (yb - ya) * dir;
      if (i0 == i1) {
        const double m = std::clamp((xa + xb) / 2 - i0, 0.0, 1.0);
        row[i0] += dy * (1 - m);
        row[i0 + 1] += dy * m;
        continue;
      }
      // Across cells: each cell's piece takes its share of the height.
      const double across = hi - lo;
      double from = lo;
      for (int i = i0; i <= i1; ++i) {
        const double to = i == i1 ? hi : double(i + 1);
        const double part = dy * (to - from) / across;
        const double m = (from + to) / 2 - i;
        row[i] += part * (1 - m);
        row[i + 1] += part * m;
        from = to;
      }
    }
  }
  // The covered part of a pixel in 256ths, as the rasteriser gives it (a whole pixel 255).
  template <class Use>
  void Coverage(Use use) const {
    for (int j = 0; j < height_; ++j) {
      const double* row = cells_.data() + size_t(j) * size_t(width_);
      double sum = 0;
      for (int i = 0; i < width_ - 2; ++i) {
        sum += row[i];
        const int c = std::min(255, int(std::fabs(sum) * 256 + 1e-9));
        if (c > 0) use(i, j, c);
      }
    }
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<double> cells_;
};

// Each channel of a premultiplied pixel times a/255, rounded as the painter's own blending does.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

struct Line {
  QPointF a, b;
  Box box;
};

// One layer: the lines' coverage composed over a transparent image, each as a solid source over
// what is there, then laid over the device's pixels at once (the same sum: one colour over itself).
class Layer {
 public:
  Layer(const Box& box, uint32_t colour, Quarters& quarters, double r)
      : box_(box), colour_(colour), quarters_(quarters), r_(r),
        image_(box.x1 - box.x0, box.y1 - box.y0, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(0);
  }
  void Add(const Line& line) {
    const Box in = line.box.Intersected(box_);
    if (in.Empty()) return;
    Outline(line);
    double minX = points_[0].x(), maxX = minX, minY = points_[0].y(), maxY = minY;
    for (const QPointF& p : points_) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
    const int x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
    const int w = int(std::floor(maxX)) - x0 + 1, h = int(std::floor(maxY)) - y0 + 1;
    cells_.Reset(w, h);
    for (size_t i = 0; i < points_.size(); ++i) {
      const QPointF& p = points_[i];
      const QPointF& q = points_[(i + 1) % points_.size()];
      cells_.Edge(p.x() - x0, p.y() - y0, q.x() - x0, q.y() - y0);
    }
    cells_.Coverage([&](int i, int j, int c) {
      const int x = x0 + i - box_.x0, y = y0 + j - box_.y0;
      if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
      uint32_t* px = reinterpret_cast<uint32_t*>(image_.scanLine(y)) + x;
      const uint32_t s = c == 255 ? colour_ : ByteMul(colour_, uint32_t(c));
      *px = s + ByteMul(*px, 255u - (s >> 24));
    });
  }
  void LayDown(QPainter* painter) const {
    painter->save();
    painter->resetTransform();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(QPoint(box_.x0, box_.y0), image_);
    painter->restore();
  }

 private:
  // The stroke of a line with round caps, as the stroker makes it: the two sides, and around each
  // end half a circle of two quarter cubics, flattened; corners on the rasteriser's grid.
  void Outline(const Line& line) {
    points_.clear();
    const QPointF d = line.b - line.a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    const auto quarter = [&](const QPointF& centre, const QPointF& from) {
      for (const QPointF& p : quarters_.From(from)) points_.push_back(centre + p);
    };
    points_.push_back(line.a + r_ * n);
    points_.push_back(line.b + r_ * n);
    quarter(line.b, n);
    quarter(line.b, u);
    points_.push_back(line.a - r_ * n);
    quarter(line.a, -n);
    quarter(line.a, -u);
    for (QPointF& p : points_) p = QPointF(OnGrid(p.x()), OnGrid(p.y()));
  }

  Box box_;
  uint32_t colour_;
  Quarters& quarters_;
  double r_;
  QImage image_;
  Cells cells_;
  std::vector<QPointF> points_;
};

}  // namespace

void DrawRoundCappedLines(QPainter* painter, const std::vector<QPointF>& ends, double width, double scale,
                          QColor colour, std::vector<int>* left) {
  const QPaintDevice* device = painter->device();
  if (!device) return;
  Box area{0, 0, device->width(), device->height()};
  if (painter->hasClipping()) {
    // Nothing lands outside the clip: lines beyond it are not drawn at all.
    const QRect clip = painter->combinedTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    area = area.Intersected(Box{clip.left() - 1, clip.top() - 1, clip.right() + 2, clip.bottom() + 2});
  }
  const double r = width / 2;
  Quarters quarters(r, scale);
  const uint32_t premultiplied = qPremultiply(colour.rgba());
  std::vector<Line> lines;
  lines.reserve(ends.size() / 2);
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    const QPointF a = ends[i], b = ends[i + 1];
    const Box box{int(std::floor(std::min(a.x(), b.x()) - r)) - 1, int(std::floor(std::min(a.y(), b.y()) - r)) - 1,
                  int(std::ceil(std::max(a.x(), b.x()) + r)) + 2, int(std::ceil(std::max(a.y(), b.y()) + r)) + 2};
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()) ||
        a == b || box.Area() > kLargestLine) {
      left->push_back(int(i / 2));
      continue;
    }
    if (box.Intersected(area).Empty()) continue;
    lines.push_back(Line{a, b, box});
  }
  // Layers of the lines in their order, each no bigger than a bound.
  size_t begin = 0;
  while (begin < lines.size()) {
    Box box = lines[begin].box.Intersected(area);
    size_t end = begin + 1;
    while (end < lines.size()) {
      const Box grown = box.United(lines[end].box.Intersected(area));
      if (grown.Area() > kLargestLayer) break;
      box = grown;
      ++end;
    }
    Layer layer(box, premultiplied, quarters, r);
    for (size_t i = begin; i < end; ++i) layer.Add(lines[i]);
    layer.LayDown(painter);
    begin = end;
  }
}

}  // namespace pwgdiplus
