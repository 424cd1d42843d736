// Matrices, paths, brushes and pens of the GDI+ stand-in.
#include <algorithm>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <cmath>

#include "platform/gdiplus/gdiplus.h"

namespace pwgdiplus {

namespace {
// One 8 by 8 cell a style, rows top to bottom.
constexpr uint8_t kHatch[HatchStyleTotal][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                              // Horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},         // Vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},         // ForwardDiagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},         // BackwardDiagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},         // Cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},         // DiagonalCross
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},         // 05Percent
    {0x80, 0x08, 0x00, 0x40, 0x04, 0x00, 0x20, 0x02},         // 10Percent
    {0x88, 0x22, 0x88, 0x00, 0x88, 0x22, 0x88, 0x00},         // 20Percent
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},         // 25Percent
    {0xAA, 0x44, 0x88, 0x11, 0xAA, 0x44, 0x88, 0x11},         // 30Percent
    {0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55},         // 40Percent
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},         // 50Percent
    {0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD},         // 60Percent
    {0xBB, 0xEE, 0xBB, 0x55, 0xBB, 0xEE, 0xBB, 0x55},         // 70Percent
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},         // 75Percent
    {0x77, 0xDD, 0x77, 0xFF, 0x77, 0xDD, 0x77, 0xFF},         // 80Percent
    {0x7F, 0xF7, 0xFF, 0xBF, 0xFB, 0xFF, 0xDF, 0xFD},         // 90Percent
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},         // LightDownwardDiagonal
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},         // LightUpwardDiagonal
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},         // DarkDownwardDiagonal
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},         // DarkUpwardDiagonal
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},         // WideDownwardDiagonal
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},         // WideUpwardDiagonal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},         // LightVertical
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},         // LightHorizontal
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},         // NarrowVertical
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},         // NarrowHorizontal
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},         // DarkVertical
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},         // DarkHorizontal
    {0x00, 0x00, 0x88, 0x44, 0x22, 0x11, 0x00, 0x00},         // DashedDownwardDiagonal
    {0x00, 0x00, 0x11, 0x22, 0x44, 0x88, 0x00, 0x00},         // DashedUpwardDiagonal
    {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00},         // DashedHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},         // DashedVertical
    {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04},         // SmallConfetti
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},         // LargeConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},         // ZigZag
    {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03},         // Wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},         // DiagonalBrick
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},         // HorizontalBrick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},         // Weave
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},         // Plaid
    {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01},         // Divot
    {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},         // DottedGrid
    {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},         // DottedDiamond
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},         // Shingle
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},         // Trellis
    {0xEE, 0x91, 0xF1, 0xF1, 0xEE, 0x19, 0x1F, 0x1F},         // Sphere
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},         // SmallGrid
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},         // SmallCheckerBoard
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},         // LargeCheckerBoard
    {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01},         // OutlinedDiamond
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},         // SolidDiamond
};

// Qt maps row vectors, so in a product the left factor acts first. With a scale by 2 in m and a
// translation by 10 in op, x = 1 becomes 22 when prepended and 12 when appended.
QTransform Apply(const QTransform& m, const QTransform& op, MatrixOrder order) {
  // Prepend: the new operation acts first.
  return order == MatrixOrderPrepend ? op * m : m * op;
}
}  // namespace

// The style is the row index into kHatch, so the table must keep the order of the HatchStyle
// values. Null marks a style outside the table, and HatchBrush uses that as its validity test.
const uint8_t* HatchCell(int style) {
  return style >= 0 && style < HatchStyleTotal ? kHatch[style] : nullptr;
}

// Matrix.

Status Matrix::Translate(float dx, float dy, MatrixOrder order) {
  t_ = Apply(t_, QTransform::fromTranslate(dx, dy), order);
  return Ok;
}
Status Matrix::Scale(float sx, float sy, MatrixOrder order) {
  t_ = Apply(t_, QTransform::fromScale(sx, sy), order);
  return Ok;
}
Status Matrix::Rotate(float angle, MatrixOrder order) {
  QTransform r;
  r.rotate(angle);
  t_ = Apply(t_, r, order);
  return Ok;
}
// Qt's own translate and rotate prepend, so the calls read backwards: a point is first moved by
// -c, then rotated, then moved back. The point c itself stays where it is.
Status Matrix::RotateAt(float angle, const PointF& c, MatrixOrder order) {
  QTransform r;
  r.translate(c.X, c.Y);
  r.rotate(angle);
  r.translate(-c.X, -c.Y);
  t_ = Apply(t_, r, order);
  return Ok;
}
Status Matrix::Multiply(const Matrix* other, MatrixOrder order) {
  if (!other) return InvalidParameter;
  t_ = Apply(t_, other->t_, order);
  return Ok;
}
// A singular matrix, such as one scaled by 0, gives InvalidParameter and leaves t_ as it was.
Status Matrix::Invert() {
  bool ok = false;
  const QTransform inv = t_.inverted(&ok);
  if (!ok) return InvalidParameter;
  t_ = inv;
  return Ok;
}
Status Matrix::Reset() {
  t_.reset();
  return Ok;
}
// Overwrites the points in place. A null array is refused even when count is 0.
Status Matrix::TransformPoints(PointF* pts, int count) const {
  if (!pts || count < 0) return InvalidParameter;
  for (int i = 0; i < count; ++i) {
    const QPointF p = t_.map(QPointF(pts[i].X, pts[i].Y));
    pts[i] = PointF(float(p.x()), float(p.y()));
  }
  return Ok;
}
// The order is the two rows of the linear part, then the translation; out must have room for six
// floats.
Status Matrix::GetElements(float out[6]) const {
  out[0] = float(t_.m11()), out[1] = float(t_.m12()), out[2] = float(t_.m21());
  out[3] = float(t_.m22()), out[4] = float(t_.dx()), out[5] = float(t_.dy());
  return Ok;
}

// Paths.

void GraphicsPath::Append(const PointF& p, BYTE type) {
  points_.push_back(p);
  types_.push_back(type);
}

// Places the first point of an added segment. In an open figure it becomes a line from the last
// point, even when both are equal: AddLine from (0,0) to (10,0) and then from (10,0) to (10,10)
// stores four points, with (10,0) twice. Otherwise it starts a figure.
void GraphicsPath::Continue(const PointF& first) {
  if (newFigure_ || points_.empty()) {
    Append(first, PathPointTypeStart);
    newFigure_ = false;
  } else {
    Append(first, PathPointTypeLine);
  }
}

Status GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  Continue(PointF(x1, y1));
  Append(PointF(x2, y2), PathPointTypeLine);
  // The assignment both records the status in last_ and returns it, so a later success replaces an
  // earlier error.
  return last_ = Ok;
}

Status GraphicsPath::AddLines(const PointF* pts, int n) {
  if (!pts || n < 1) return last_ = InvalidParameter;
  Continue(pts[0]);
  for (int i = 1; i < n; ++i) Append(pts[i], PathPointTypeLine);
  return last_ = Ok;
}

Status GraphicsPath::AddBezier(const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
  const PointF pts[4] = {a, b, c, d};
  return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBeziers(const PointF* pts, int n) {
  // One start point plus three points a curve: 4, 7 and 10 are accepted, 5 and 6 are not.
  // ToQPainterPath reads Bezier points in threes and depends on this.
  if (!pts || n < 4 || (n - 1) % 3) return last_ = InvalidParameter;
  Continue(pts[0]);
  for (int i = 1; i < n; ++i) Append(pts[i], PathPointTypeBezier);
  return last_ = Ok;
}

// Stores four corners, and the close flag on the last one supplies the fourth edge. It starts with
// its own start point instead of going through Continue, so an open figure before it is not joined
// to it and stays open.
Status GraphicsPath::AddRectangle(const RectF& r) {
  StartFigure();
  Append(PointF(r.X, r.Y), PathPointTypeStart);
  Append(PointF(r.GetRight(), r.Y), PathPointTypeLine);
  Append(PointF(r.GetRight(), r.GetBottom()), PathPointTypeLine);
  Append(PointF(r.X, r.GetBottom()), PathPointTypeLine | PathPointTypeCloseSubpath);
  newFigure_ = true;
  return last_ = Ok;
}

namespace {
// Cubic pieces of an elliptical arc of at most 90 degrees each, starting with the arc's start.
void ArcBeziers(const RectF& r, float start, float sweep, std::vector<PointF>* out) {
  const double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0;
  const double rx = r.Width / 2.0, ry = r.Height / 2.0;
  // The small subtraction keeps rounding from adding a piece at exact multiples of 90. A sweep of
  // 360 gives 4 pieces and 100 gives 2 of 50 degrees; a sweep of 0 still gives 1, so the output
  // has at least four points.
  const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
  const double step = sweep / pieces * M_PI / 180.0;
  double a = start * M_PI / 180.0;
  // The distance of the control points along the tangents, in radii, that makes a cubic follow the
  // arc: about 0.5523 for 90 degrees. With a negative sweep both step and k are negative, and the
  // same formulas run the other way round.
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  out->push_back(PointF(float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a))));
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    const double c0 = std::cos(a), s0 = std::sin(a), c1 = std::cos(b), s1 = std::sin(b);
    out->push_back(PointF(float(cx + rx * (c0 - k * s0)), float(cy + ry * (s0 + k * c0))));
    out->push_back(PointF(float(cx + rx * (c1 + k * s1)), float(cy + ry * (s1 - k * c1))));
    out->push_back(PointF(float(cx + rx * c1), float(cy + ry * s1)));
    a = b;
  }
}
}  // namespace

// Four quarter arcs give 13 points: the start and four times three. The last one falls on the
// start again apart from rounding, and the close flag joins them.
Status GraphicsPath::AddEllipse(const RectF& r) {
  std::vector<PointF> pts;
  ArcBeziers(r, 0, 360, &pts);
  StartFigure();
  Append(pts[0], PathPointTypeStart);
  for (size_t i = 1; i < pts.size(); ++i) Append(pts[i], PathPointTypeBezier);
  types_.back() |= PathPointTypeCloseSubpath;
  newFigure_ = true;
  return last_ = Ok;
}

// Unlike the ellipse and the pie, an arc continues an open figure, with a line to its start, and
// leaves the figure open for the next segment. Sweeps beyond a full turn are cut to 360 degrees
// either way.
Status GraphicsPath::AddArc(const RectF& r, float start, float sweep) {
  if (r.Width <= 0 || r.Height <= 0) return last_ = InvalidParameter;
  if (sweep > 360) sweep = 360;
  if (sweep < -360) sweep = -360;
  std::vector<PointF> pts;
  ArcBeziers(r, start, sweep, &pts);
  Continue(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) Append(pts[i], PathPointTypeBezier);
  return last_ = Ok;
}

// The figure runs from the centre by a line to the arc's start and along the arc; the close flag
// on the last arc point draws the line back to the centre.
Status GraphicsPath::AddPie(const RectF& r, float start, float sweep) {
  if (r.Width <= 0 || r.Height <= 0) return last_ = InvalidParameter;
  StartFigure();
  Append(PointF(r.X + r.Width / 2, r.Y + r.Height / 2), PathPointTypeStart);
  std::vector<PointF> pts;
  ArcBeziers(r, start, std::clamp(sweep, -360.0f, 360.0f), &pts);
  Append(pts[0], PathPointTypeLine);
  for (size_t i = 1; i < pts.size(); ++i) Append(pts[i], PathPointTypeBezier);
  types_.back() |= PathPointTypeCloseSubpath;
  newFigure_ = true;
  return last_ = Ok;
}

// The last edge comes from the close flag, so callers need not repeat the first point.
Status GraphicsPath::AddPolygon(const PointF* pts, int n) {
  if (!pts || n < 3) return last_ = InvalidParameter;
  StartFigure();
  Append(pts[0], PathPointTypeStart);
  for (int i = 1; i < n; ++i) Append(pts[i], PathPointTypeLine);
  types_.back() |= PathPointTypeCloseSubpath;
  newFigure_ = true;
  return last_ = Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* other, bool connect) {
  if (!other) return last_ = InvalidParameter;
  for (size_t i = 0; i < other->points_.size(); ++i) {
    BYTE t = other->types_[i];
    // Connecting turns the other path's start point into a line point, which draws a line from the
    // current last point to it. This needs an open figure here; after a closed one the added path
    // keeps its own start.
    if (i == 0 && connect && !newFigure_ && !points_.empty()) t = PathPointTypeLine;
    Append(other->points_[i], t);
  }
  // The state at the end comes from the added path: if its last figure is open, the next segment
  // continues it.
  newFigure_ = other->newFigure_ || (!other->types_.empty() && (other->types_.back() & PathPointTypeCloseSubpath));
  return last_ = Ok;
}

// Adds no point. It merely makes the next segment begin a figure, and the one before stays open.
Status GraphicsPath::StartFigure() {
  newFigure_ = true;
  return last_ = Ok;
}

// The flag sits on the last point of the figure. On an empty path there is nothing to mark, and
// the call still succeeds.
Status GraphicsPath::CloseFigure() {
  if (!types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
  newFigure_ = true;
  return last_ = Ok;
}

// A start point at i means that the point at i - 1 ended a figure, so that one gets the flag. For
// start, line, start, line the loop marks index 1, and CloseFigure marks index 3.
Status GraphicsPath::CloseAllFigures() {
  for (size_t i = 1; i < types_.size(); ++i)
    if ((types_[i] & PathPointTypePathTypeMask) == PathPointTypeStart) types_[i - 1] |= PathPointTypeCloseSubpath;
  return CloseFigure();
}

// Also puts the fill mode back to alternate, so a caller that wants winding has to set it again.
Status GraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  newFigure_ = true;
  fillMode_ = FillModeAlternate;
  return last_ = Ok;
}

Status GraphicsPath::Transform(const Matrix* m) {
  // A null matrix counts as the identity.
  if (!m) return last_ = Ok;
  return last_ = m->TransformPoints(points_.data(), int(points_.size()));
}

// The box covers the stored points, including Bezier control points, so it can be larger than the
// curve itself. The matrix is applied to a copy before measuring, which gives the box of the
// transformed points and leaves the path unchanged.
Status GraphicsPath::GetBounds(RectF* b, const Matrix* m) const {
  if (!b) return InvalidParameter;
  if (points_.empty()) {
    *b = RectF();
    return Ok;
  }
  std::vector<PointF> pts = points_;
  if (m) m->TransformPoints(pts.data(), int(pts.size()));
  float l = pts[0].X, t = pts[0].Y, r = l, bo = t;
  for (const PointF& p : pts) {
    l = std::min(l, p.X), r = std::max(r, p.X), t = std::min(t, p.Y), bo = std::max(bo, p.Y);
  }
  *b = RectF(l, t, r - l, bo - t);
  return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* out, int count) const {
  // Here count is the room in the caller's array; a larger array is accepted and just its first
  // part is filled. GetPathTypes works the same way.
  if (!out || count < int(points_.size())) return InsufficientBuffer;
  std::copy(points_.begin(), points_.end(), out);
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* out, int count) const {
  if (!out || count < int(types_.size())) return InsufficientBuffer;
  std::copy(types_.begin(), types_.end(), out);
  return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* p) const {
  if (!p || points_.empty()) return InvalidParameter;
  *p = points_.back();
  return Ok;
}

QPainterPath GraphicsPath::ToQPainterPath() const {
  QPainterPath q;
  q.setFillRule(fillMode_ == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  for (size_t i = 0; i < points_.size(); ++i) {
    const BYTE t = types_[i];
    const QPointF p(points_[i].X, points_[i].Y);
    // The mask removes flag bits such as the close flag, leaving the kind of point.
    switch (t & PathPointTypePathTypeMask) {
      case PathPointTypeStart: q.moveTo(p); break;
      case PathPointTypeBezier:
        // A Bezier point takes the next two with it. If fewer than three are left, the point is
        // drawn as a line end so that nothing is read past the end.
        if (i + 2 < points_.size()) {
          q.cubicTo(p, QPointF(points_[i + 1].X, points_[i + 1].Y),
                    QPointF(points_[i + 2].X, points_[i + 2].Y));
          i += 2;
        } else {
          q.lineTo(p);
        }
        break;
      default: q.lineTo(p); break;
    }
    // Reads types_[i] again instead of t, because i may have moved on to the curve's third point,
    // and that is where the close flag is kept.
    if (types_[i] & PathPointTypeCloseSubpath) q.closeSubpath();
  }
  return q;
}

// Brushes.

HatchBrush::HatchBrush(HatchStyle style, const Color& fore, const Color& back)
    : Brush(BrushTypeHatchFill), style_(style), fore_(fore), back_(back) {
  // An unknown style is reported through last_ but replaced by a valid one, because Tile reads the
  // cell without a null check.
  if (!HatchCell(style)) {
    style_ = HatchStyleHorizontal;
    last_ = InvalidParameter;
  }
}

// The highest bit of a row byte is its leftmost pixel: 0x88 puts the fore colour at x = 0 and x =
// 4 and the back colour elsewhere.
QImage HatchBrush::Tile() const {
  QImage img(8, 8, QImage::Format_ARGB32);
  const uint8_t* cell = HatchCell(style_);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      img.setPixel(x, y, (cell[y] & (0x80 >> x)) ? fore_.GetValue() : back_.GetValue());
  return img;
}

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), rect_(r), c1_(c1), c2_(c2), mode_(mode) {
  // The size test comes first because the diagonal modes divide by the rectangle's diagonal. On
  // failure start_ and end_ are not set from the rectangle.
  if (r.Width <= 0 || r.Height <= 0 || mode < LinearGradientModeHorizontal ||
      mode > LinearGradientModeBackwardDiagonal) {
    last_ = InvalidParameter;
    return;
  }
  const float w = r.Width, h = r.Height;
  switch (mode) {
    case LinearGradientModeHorizontal:
      start_ = PointF(r.X, r.Y), end_ = PointF(r.GetRight(), r.Y);
      break;
    case LinearGradientModeVertical:
      start_ = PointF(r.X, r.Y), end_ = PointF(r.X, r.GetBottom());
      break;
    case LinearGradientModeForwardDiagonal:
    case LinearGradientModeBackwardDiagonal: {
      // The colour lines run parallel to the other diagonal, so that the two corners off the
      // ramp's diagonal take the middle colour.
      const double len = std::sqrt(double(w) * w + double(h) * h);
      // The ramp's length: the distance of the far corner from the start, measured along the
      // normal (nx, ny). For w = 30 and h = 40, len is 50, the normal (0.8, 0.6) and reach 48, so
      // the ramp ends at (38.4, 28.8) from the corner. The corner (30, 0) projects to 24, exactly
      // half.
      const double reach = 2.0 * w * h / len;
      const double nx = h / len, ny = w / len;
      if (mode == LinearGradientModeForwardDiagonal) {
        start_ = PointF(r.X, r.Y);
        end_ = PointF(float(r.X + nx * reach), float(r.Y + ny * reach));
      } else {
        start_ = PointF(r.GetRight(), r.Y);
        end_ = PointF(float(r.GetRight() - nx * reach), float(r.Y + ny * reach));
      }
      break;
    }
  }
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1,
                                         const Color& c2)
    : Brush(BrushTypeLinearGradient), c1_(c1), c2_(c2), start_(p1), end_(p2) {
  rect_ = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X),
                std::fabs(p2.Y - p1.Y));
  // Equal points give no direction for a ramp, so the brush is marked invalid, though its fields
  // are filled.
  if (p1.X == p2.X && p1.Y == p2.Y) last_ = InvalidParameter;
}

// A linear gradient has to tile, so clamp is refused and the previous mode stays.
Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode == WrapModeClamp || mode < WrapModeTile) return last_ = InvalidParameter;
  wrap_ = mode;
  return last_ = Ok;
}

QBrush LinearGradientBrush::ToQBrush() const {
  QLinearGradient g(QPointF(start_.X, start_.Y), QPointF(end_.X, end_.Y));
  g.setColorAt(0, c1_.ToQColor());
  g.setColorAt(1, c2_.ToQColor());
  // Flipped tiles mirror along the ramp; plain tiles repeat it.
  g.setSpread(wrap_ == WrapModeTileFlipX || wrap_ == WrapModeTileFlipXY ? QGradient::ReflectSpread
                                                                          : QGradient::RepeatSpread);
  return QBrush(g);
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient) {
  if (!path || path->GetPointCount() < 2) {
    last_ = OutOfMemory;  // GDI+ answers an empty path so
    return;
  }
  // Curves are flattened to polygons here, once, in the path's own coordinates; Render applies the
  // world transform later. Later changes to the path don't reach the brush.
  outline_ = path->ToQPainterPath().toSubpathPolygons();
  // The centre is the mean of the outline's points, as GDI+ starts it.
  double sx = 0, sy = 0;
  int n = 0;
  for (const QPolygonF& poly : outline_) {
    // A closed figure repeats its first point at the end; it counts once.
    const int count = int(poly.size()) - (poly.size() > 1 && poly.isClosed() ? 1 : 0);
    for (int i = 0; i < count; ++i) sx += poly[i].x(), sy += poly[i].y(), ++n;
  }
  if (n) centre_ = PointF(float(sx / n), float(sy / n));
}

// The brush keeps one surround colour. Several are accepted if they are all equal; differing ones
// return NotImplemented and leave the old colour in place.
Status PathGradientBrush::SetSurroundColors(const Color* colors, int* count) {
  if (!colors || !count || *count < 1) return last_ = InvalidParameter;
  for (int i = 1; i < *count; ++i)
    if (!(colors[i] == colors[0])) return last_ = NotImplemented;
  surround_ = colors[0];
  return last_ = Ok;
}

// Render paints nothing outside the outline, which is the clamp behaviour, so other modes are
// declined.
Status PathGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode != WrapModeClamp) return last_ = NotImplemented;
  wrap_ = mode;
  return last_ = Ok;
}

// Works in device coordinates: area is the part of the device wanted, and its top left corner
// becomes pixel (0, 0) of the result. Pixels outside the outline stay transparent. An empty area
// returns before a painter is opened on the image.
QImage PathGradientBrush::Render(const QTransform& world, const QRect& area) const {
  QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  if (area.isEmpty()) return img;
  QPainter p(&img);
  p.translate(-area.topLeft());
  p.setPen(Qt::NoPen);
  const QPointF c = world.map(QPointF(centre_.X, centre_.Y));
  // A fan of triangles from the centre over each outline edge: inside one triangle the ramp
  // parameter is linear, with its colour lines parallel to the edge.
  for (const QPolygonF& poly : outline_) {
    const QPolygonF dev = world.map(poly);
    const int n = int(dev.size());
    for (int i = 0; i < n; ++i) {
      // The modulo adds the edge from the last point to the first, so open figures are filled as
      // if closed. For a closed polygon that edge has length zero and is skipped below.
      const QPointF a = dev[i], b = dev[(i + 1) % n];
      const QPointF ab = b - a;
      const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
      if (len2 <= 0) continue;
      // Position along the edge of the foot of the perpendicular from the centre. With c = (0,0),
      // a = (10,-5) and b = (10,15) it is 100 / 400 = 0.25, so the foot is (10, 0). It may lie
      // outside 0 to 1, which does no harm: the ramp needs the distance to the edge's line, not a
      // point on the edge.
      const double u = ((c - a).x() * ab.x() + (c - a).y() * ab.y()) / len2;
      const QPointF foot = a + ab * u;
      // The centre lies on the edge's line, so the triangle has no area and the gradient no
      // direction.
      if (QLineF(c, foot).length() < 1e-9) continue;
      QLinearGradient g(c, foot);
      g.setColorAt(0, centreColour_.ToQColor());
      g.setColorAt(1, surround_.ToQColor());
      p.setBrush(g);
      const QPointF tri[3] = {c, a, b};
      p.drawPolygon(tri, 3);
    }
  }
  return img;
}

// Conversion to ARGB32 gives Tile one pixel format with alpha to work in, whatever the source had.
TextureBrush::TextureBrush(const QImage& image, WrapMode mode)
    : Brush(BrushTypeTextureFill), image_(image.convertToFormat(QImage::Format_ARGB32)), wrap_(mode) {
  if (image.isNull()) last_ = InvalidParameter;
}

Status TextureBrush::SetTransform(const Matrix* m) {
  if (!m) return last_ = InvalidParameter;
  transform_ = m->ToQTransform();
  return last_ = Ok;
}

Status TextureBrush::TranslateTransform(float dx, float dy, MatrixOrder order) {
  transform_ = Apply(transform_, QTransform::fromTranslate(dx, dy), order);
  return last_ = Ok;
}

// A flipping mode is turned into a larger tile that can simply be repeated: a 16 by 8 image with
// FlipX gives 32 by 8, the image and its mirror side by side. Flipping both ways gives four
// quadrants, the last one mirrored in both directions.
QImage TextureBrush::Tile() const {
  const bool fx = wrap_ == WrapModeTileFlipX || wrap_ == WrapModeTileFlipXY;
  const bool fy = wrap_ == WrapModeTileFlipY || wrap_ == WrapModeTileFlipXY;
  if (!fx && !fy) return image_;
  const int w = image_.width(), h = image_.height();
  QImage tile(w * (fx ? 2 : 1), h * (fy ? 2 : 1), QImage::Format_ARGB32);
  QPainter p(&tile);
  // The new tile's pixels are uninitialised, so the images must replace them, alpha included,
  // rather than blend over them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, image_);
  if (fx) p.drawImage(w, 0, image_.mirrored(true, false));
  if (fy) p.drawImage(0, h, image_.mirrored(false, true));
  if (fx && fy) p.drawImage(w, h, image_.mirrored(true, true));
  return tile;
}

// Pens.

Pen::Pen(const Color& c, float width) : brush_(new SolidBrush(c)), width_(width) {
  if (width < 0) last_ = InvalidParameter;
}
// The pen holds its own clone, so the caller keeps ownership of the brush passed in. A null brush
// is replaced by a solid default one and reported in last_; brush_ is used without null checks
// elsewhere.
Pen::Pen(const Brush* brush, float width)
    : brush_(brush ? brush->Clone() : new SolidBrush(Color())), width_(width) {
  if (!brush || width < 0) last_ = InvalidParameter;
}
// Clones the brush, so two pens don't share one.
Pen::Pen(const Pen& o)
    : brush_(o.brush_->Clone()), width_(o.width_), dashStyle_(o.dashStyle_), dashes_(o.dashes_),
      dashOffset_(o.dashOffset_), start_(o.start_), end_(o.end_), dashCap_(o.dashCap_),
      join_(o.join_), miterLimit_(o.miterLimit_), last_(o.last_) {}
Pen& Pen::operator=(const Pen& o) {
  if (this != &o) {
    // The clone is made before anything here changes. After the swap the old brush belongs to copy
    // and is destroyed with it.
    Pen copy(o);
    std::swap(brush_, copy.brush_);
    width_ = o.width_, dashStyle_ = o.dashStyle_, dashes_ = o.dashes_, dashOffset_ = o.dashOffset_;
    start_ = o.start_, end_ = o.end_, dashCap_ = o.dashCap_, join_ = o.join_;
    miterLimit_ = o.miterLimit_, last_ = o.last_;
  }
  return *this;
}

Status Pen::SetWidth(float w) {
  if (w < 0) return last_ = InvalidParameter;
  width_ = w;
  return last_ = Ok;
}

Status Pen::GetColor(Color* c) const {
  // A plain pen colour exists only for a solid brush; the type test also makes the cast below
  // valid.
  if (!c || brush_->GetType() != BrushTypeSolidColor) return InvalidParameter;
  return static_cast<const SolidBrush*>(brush_.get())->GetColor(c);
}

Status Pen::SetDashStyle(DashStyle s) {
  if (s < DashStyleSolid || s > DashStyleCustom) return last_ = InvalidParameter;
  dashStyle_ = s;
  return last_ = Ok;
}

Status Pen::SetDashPattern(const float* lengths, int count) {
  if (!lengths || count <= 0) return last_ = InvalidParameter;
  // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
  // The whole list is checked before dashes_ changes, so a bad entry leaves the old pattern in
  // place.
  for (int i = 0; i < count; ++i)
    if (!(lengths[i] > 0)) return last_ = InvalidParameter;
  dashes_.assign(lengths, lengths + count);
  // Setting a pattern switches the style to custom, since EffectiveDashes reads dashes_ under no
  // other style.
  dashStyle_ = DashStyleCustom;
  return last_ = Ok;
}

Status Pen::GetDashPattern(float* out, int count) const {
  if (!out || count < int(dashes_.size())) return InsufficientBuffer;
  std::copy(dashes_.begin(), dashes_.end(), out);
  return Ok;
}

Status Pen::SetLineCap(LineCap s, LineCap e, DashCap d) {
  start_ = s, end_ = e;
  return SetDashCap(d);
}

Status Pen::SetDashCap(DashCap c) {
  // GDI+ takes a square dash cap as a flat one.
  dashCap_ = c == DashCapRound || c == DashCapTriangle ? c : DashCapFlat;
  return last_ = Ok;
}

// Dash and gap lengths in turn, starting with a dash, as multiples of the pen width: {3, 1} with a
// width of 2 draws 6 and skips 2. An empty list means a solid line, which is also the result for a
// custom style without a pattern.
std::vector<float> Pen::EffectiveDashes() const {
  switch (dashStyle_) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return dashes_;
    default: return {};
  }
}

namespace {
// A cap shape at an end point, pointing along dir (unit vector away from the line).
void AddCap(QPainterPath* caps, LineCap cap, const QPointF& end, QPointF dir, double w) {
  // The normal to the line. With w = 4, end (10, 0) and dir (1, 0), the square cap has the corners
  // (10, 2), (12, 2), (12, -2) and (10, -2), reaching half a width beyond the end.
  const QPointF n(-dir.y(), dir.x());
  const double h = w / 2;
  switch (cap) {
    // A full disc; the half that lies over the line disappears when the caps are united with the
    // stroke.
    case LineCapRound: caps->addEllipse(end, h, h); break;
    case LineCapSquare: {
      QPolygonF sq;
      sq << end + n * h << end + n * h + dir * h << end - n * h + dir * h << end - n * h;
      sq << sq.front();
      caps->addPolygon(sq);
      break;
    }
    case LineCapTriangle: {
      QPolygonF tri;
      tri << end + n * h << end + dir * h << end - n * h << end + n * h;
      caps->addPolygon(tri);
      break;
    }
    default: break;
  }
}
QPointF Unit(const QPointF& v) {
  const double l = std::hypot(v.x(), v.y());
  // Two equal points have no direction, so a fixed one is used instead of dividing by zero.
  return l > 0 ? v / l : QPointF(1, 0);
}
}  // namespace

// Builds the outline of the stroked line as a fillable path. The line itself is stroked with flat
// ends and the caps are added as separate shapes, because the start and end caps can differ from
// each other and from the dash cap, while Qt's stroker knows a single cap style.
QPainterPath Pen::Outline(const QPainterPath& path) const {
  QPainterPathStroker st;
  // A width of 0 is raised to a tiny value so that the stroker still works with a positive width.
  st.setWidth(std::max(width_, 1e-3f));
  st.setMiterLimit(miterLimit_);
  st.setJoinStyle(join_ == LineJoinRound ? Qt::RoundJoin
                  : join_ == LineJoinBevel ? Qt::BevelJoin
                                           : Qt::MiterJoin);
  const std::vector<float> dashes = EffectiveDashes();
  const QList<QPolygonF> figures = path.toSubpathPolygons();
  if (dashes.empty() && start_ == LineCapRound && end_ == LineCapRound &&
      std::all_of(figures.begin(), figures.end(), [](const QPolygonF& poly) {
        return poly.size() < 2 || poly.isClosed() ||
               (poly[0] != poly[1] && poly[poly.size() - 1] != poly[poly.size() - 2]);
      })) {
    // Round at both ends: the stroker's own round caps are the discs the ends would be united
    // with, and a union for every line of a long polyline costs far more than the line.
    st.setCapStyle(Qt::RoundCap);
    QPainterPath out = st.createStroke(path);
    // Pieces of the outline can overlap, at joins or where the line crosses itself; odd-even
    // filling would leave holes there.
    out.setFillRule(Qt::WindingFill);
    return out;
  }
  if (!dashes.empty()) {
    QVector<qreal> d(dashes.begin(), dashes.end());
    // Repeating an odd list swaps dashes and gaps in the second half: {1, 2, 3} becomes dash 1,
    // gap 2, dash 3, gap 1, dash 2, gap 3.
    if (d.size() % 2) d += d;  // Qt wants dash and gap pairs
    st.setDashPattern(d);
    st.setDashOffset(dashOffset_);
    // Applies to the ends of the dashes. Of the dash caps, just round has its own shape here; the
    // others are drawn flat.
    st.setCapStyle(dashCap_ == DashCapRound ? Qt::RoundCap : Qt::FlatCap);
  } else {
    st.setCapStyle(Qt::FlatCap);
  }
  QPainterPath out = st.createStroke(path);
  out.setFillRule(Qt::WindingFill);
  // The start and end caps of every open figure.
  QPainterPath caps;
  for (const QPolygonF& poly : figures) {
    if (poly.size() < 2 || poly.isClosed()) continue;
    // Each direction runs from the neighbouring point to the end point, so both caps point away
    // from the line.
    AddCap(&caps, start_, poly.front(), Unit(poly[0] - poly[1]), width_);
    AddCap(&caps, end_, poly.back(), Unit(poly[poly.size() - 1] - poly[poly.size() - 2]), width_);
  }
  // The union is costly, so it is left out when no cap added a shape, as with flat caps or closed
  // figures.
  if (!caps.isEmpty()) out = out.united(caps);
  return out;
}

}  // namespace pwgdiplus

namespace pwgdiplus {

// Tests the filled area, so the path's fill mode decides about overlaps: a point covered twice by
// figures in the same direction is inside with winding and outside with alternate. The Qt path is
// rebuilt on each call, which matters when testing many points.
bool GraphicsPath::IsVisible(float x, float y) const {
  return ToQPainterPath().contains(QPointF(x, y));
}

// Tests against the pen's full outline, with its width, dashes and caps, so a point in a dash gap
// is not a hit. Without a pen there is no outline and the answer is false.
bool GraphicsPath::IsOutlineVisible(float x, float y, const Pen* pen) const {
  if (!pen) return false;
  QPainterPath outline = pen->Outline(ToQPainterPath());
  // Makes overlapping parts of the outline count as inside, whichever way Outline built the path.
  outline.setFillRule(Qt::WindingFill);
  return outline.contains(QPointF(x, y));
}

}  // namespace pwgdiplus
