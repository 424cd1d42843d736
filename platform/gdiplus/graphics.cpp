// The graphics object of the GDI+ stand-in: one QPainter over an image, with GDI+'s state.
#include <cmath>
#include <QLineF>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/round_segments.h"
#include "platform/gdiplus/thin_segments.h"

namespace pwgdiplus {

namespace {
// Copies between a 32-bit bitmap's rows (either order) and a QImage.
void CopyOut(const pwgdi::PixelView& v, QImage* img) {
  for (int y = 0; y < v.height; ++y) std::memcpy(img->scanLine(y), v.Row(y), size_t(v.width) * 4);
}
void CopyIn(const QImage& img, const pwgdi::PixelView& v) {
  for (int y = 0; y < v.height; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(v.Row(y));
    const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    // Bitmap pixels keep the bits outside the colour as the bitmap had them.
    for (int x = 0; x < v.width; ++x) dst[x] = (src[x] & 0x00FFFFFFu) | (v.format.fill & 0xFF000000u);
  }
}
}  // namespace

QList<QPolygonF> FillPolygons(const QPainterPath& path) {
  int figures = 0;
  for (int i = 0; i < path.elementCount() && figures < 2; ++i) figures += path.elementAt(i).isMoveTo();
  if (figures != 1) return path.toFillPolygons();
  QList<QPolygonF> one = path.toSubpathPolygons();
  // A figure of two points or fewer is toFillPolygons' own to judge.
  if (one.size() != 1 || one[0].size() <= 2) return path.toFillPolygons();
  // A figure alone overlaps only itself, which a box without area does not.
  const QRectF box = one[0].boundingRect();
  if (!box.intersects(box)) return {};
  if (!one[0].isClosed()) one[0] += QPointF(one[0].first());
  return one;
}

Graphics::Graphics(QImage* image) : image_(image) {
  if (!image_ || image_->isNull()) {
    last_ = InvalidParameter;
    return;
  }
  Begin();
}

Graphics::Graphics(HDC dc) {
  if (QPainter* page = pwgdi::PrinterPainterOfDC(dc)) {
    // A printer's page takes the drawing as it is given: paths, gradients, images and text.
    painter_ = page;
    printer_ = dc;
    onPrinter_ = true;
    painter_->save();
    if (const pwgdi::DC* d = pwgdi::DCOf(dc); d && d->st.hasClip) {
      contextClip_ = QPainterPath();
      contextClip_.addRegion(d->st.clip);
      hasContextClip_ = true;
    }
    ApplyState();
    return;
  }
  if (QImage* img = pwgdi::ImageOfDC(dc)) {
    image_ = img;
    source_ = dc;
    if (pwgdi::DC* d = pwgdi::DCOf(dc); d && d->printer) printer_ = dc;
    TakeContextClip(pwgdi::DCOf(dc));
    Begin();
    return;
  }
  pwgdi::DC* d = pwgdi::DCOf(dc);
  if (d && d->type == pwgdi::DC::Type::Recording) {
    recording_ = dc;
    return;
  }
  pwgdi::PixelView v;
  if (!d || !pwgdi::Surface(d, &v) || v.format.bpp != 32) {
    last_ = WrongState;
    return;
  }
  dc_ = dc;
  own_ = QImage(v.width, v.height, QImage::Format_RGB32);
  CopyOut(v, &own_);
  image_ = &own_;
  TakeContextClip(d);
  Begin();
}

// A graphics made on a context draws only where the context may: inside a paint's update area
// and the clip region selected when it was made. Its own clip starts infinite over that.
void Graphics::TakeContextClip(pwgdi::DC* d) {
  pwgdi::PixelView v;
  if (!d || !pwgdi::Surface(d, &v)) return;
  const QRegion area = pwgdi::DrawableArea(d, v);
  if (area == QRegion(0, 0, v.width, v.height)) return;
  contextClip_ = QPainterPath();
  contextClip_.addRegion(area);
  hasContextClip_ = true;
}

Graphics::~Graphics() {
  if (onPrinter_) {
    if (painter_->isActive()) painter_->restore();
    return;
  }
  if (painter_->isActive()) painter_->end();
  if (lent_) {
    // What was drawn through the lent context is the context's already.
    if (lentOwn_) DeleteDC(lent_);
    return;
  }
  Flush();
}

QRect Graphics::DeviceRect() const {
  if (image_) return image_->rect();
  if (painter_->isActive() && painter_->device())
    return QRect(0, 0, painter_->device()->width(), painter_->device()->height());
  return QRect();
}

void Graphics::Begin() {
  if (!onPrinter_) painter_->begin(image_);
  ApplyState();
}

void Graphics::ApplyHints() {
  if (!painter_->isActive()) return;
  // Set only when they change: each setting makes the painter take its state again, and a marker
  // at every point sets the same hints again and again.
  const auto apply = [this](QPainter::RenderHint hint, bool on) {
    if (painter_->testRenderHint(hint) != on) painter_->setRenderHint(hint, on);
  };
  apply(QPainter::Antialiasing, smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality);
  apply(QPainter::SmoothPixmapTransform, compositing_ == CompositingQualityHighQuality);
}

// The painter keeps a clip where the transform of its setting put it: a change of the hints or
// the transform alone (a marker at every point moves and scales the world) leaves it as it is.
void Graphics::ApplyTransform() {
  if (painter_->isActive()) painter_->setWorldTransform(world_);
}

void Graphics::ApplyState() {
  if (!painter_->isActive()) return;
  ApplyHints();
  painter_->setWorldTransform(QTransform());
  if (hasClip_ && hasContextClip_) painter_->setClipPath(clip_.intersected(contextClip_));
  else if (hasClip_) painter_->setClipPath(clip_);
  else if (hasContextClip_) painter_->setClipPath(contextClip_);
  else painter_->setClipping(false);
  painter_->setWorldTransform(world_);
}

Status Graphics::Flush() {
  if (recording_ || lent_ || onPrinter_) return last_ = Ok;
  if (!dc_) return last_ = image_ ? Ok : WrongState;
  pwgdi::DC* d = pwgdi::DCOf(dc_);
  pwgdi::PixelView v;
  if (!d || !pwgdi::Surface(d, &v) || v.width != own_.width() || v.height != own_.height())
    return last_ = WrongState;
  const bool active = painter_->isActive();
  if (active) painter_->end();
  CopyIn(own_, v);
  if (active) Begin();
  return last_ = Ok;
}

HDC Graphics::GetHDC() {
  if (lent_) return 0;
  if (recording_) return lent_ = recording_;
  // The context's calls paint the same page painter, each in its own state.
  if (onPrinter_) return lent_ = printer_;
  if (!image_) return 0;
  if (dc_ && Flush() != Ok) return 0;
  HDC dc = dc_ ? dc_ : source_;
  if (!dc) {
    dc = pwgdi::CreateImageDC(image_);
    if (!dc) return 0;
    lentOwn_ = true;
  }
  if (painter_->isActive()) painter_->end();
  return lent_ = dc;
}

void Graphics::ReleaseHDC(HDC dc) {
  if (!lent_ || dc != lent_) return;
  lent_ = 0;
  if (recording_) return;
  if (onPrinter_) {
    ApplyState();
    return;
  }
  if (lentOwn_) {
    DeleteDC(dc);
    lentOwn_ = false;
  }
  if (dc_) {
    pwgdi::PixelView v;
    if (pwgdi::DC* d = pwgdi::DCOf(dc_); d && pwgdi::Surface(d, &v) && v.width == own_.width() &&
                                         v.height == own_.height())
      CopyOut(v, &own_);
  }
  Begin();
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) return last_ = InvalidParameter;
  smoothing_ = mode == SmoothingModeDefault ? SmoothingModeNone : mode;
  ApplyHints();
  return last_ = Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality q) {
  if (q < CompositingQualityDefault || q > CompositingQualityAssumeLinear) return last_ = InvalidParameter;
  compositing_ = q;
  ApplyHints();
  return last_ = Ok;
}

Status Graphics::SetTransform(const Matrix* m) {
  if (!m) return last_ = InvalidParameter;
  world_ = m->ToQTransform();
  ApplyTransform();
  return last_ = Ok;
}
Status Graphics::GetTransform(Matrix* m) const {
  if (!m) return InvalidParameter;
  *m = Matrix(world_);
  return Ok;
}
Status Graphics::ResetTransform() {
  world_.reset();
  ApplyTransform();
  return last_ = Ok;
}
Status Graphics::TranslateTransform(float dx, float dy, MatrixOrder order) {
  Matrix m(world_);
  m.Translate(dx, dy, order);
  return SetTransform(&m);
}
Status Graphics::ScaleTransform(float sx, float sy, MatrixOrder order) {
  Matrix m(world_);
  m.Scale(sx, sy, order);
  return SetTransform(&m);
}
Status Graphics::RotateTransform(float angle, MatrixOrder order) {
  Matrix m(world_);
  m.Rotate(angle, order);
  return SetTransform(&m);
}
Status Graphics::MultiplyTransform(const Matrix* other, MatrixOrder order) {
  if (!other) return last_ = InvalidParameter;
  Matrix m(world_);
  m.Multiply(other, order);
  return SetTransform(&m);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!path) return last_ = InvalidParameter;
  QPainterPath dev = world_.map(path->ToQPainterPath());
  QPainterPath all;
  // Without a clip everything may be drawn: the image, or a metafile's whole plane.
  all.addRect(!DeviceRect().isEmpty() ? QRectF(DeviceRect()) : QRectF(-(1 << 26), -(1 << 26), 1 << 27, 1 << 27));
  const QPainterPath cur = hasClip_ ? clip_ : all;
  switch (mode) {
    case CombineModeReplace: clip_ = dev; break;
    case CombineModeIntersect: clip_ = cur.intersected(dev); break;
    case CombineModeUnion: clip_ = cur.united(dev); break;
    case CombineModeXor: clip_ = cur.united(dev).subtracted(cur.intersected(dev)); break;
    case CombineModeExclude: clip_ = cur.subtracted(dev); break;
    case CombineModeComplement: clip_ = dev.subtracted(cur); break;
    default: return last_ = InvalidParameter;
  }
  hasClip_ = true;
  ApplyState();
  return last_ = Ok;
}

Status Graphics::SetClip(const RectF& r, CombineMode mode) {
  GraphicsPath p;
  p.AddRectangle(r);
  return SetClip(&p, mode);
}

Status Graphics::ResetClip() {
  hasClip_ = false;
  clip_ = QPainterPath();
  ApplyState();
  return last_ = Ok;
}

bool Graphics::IsClipEmpty() const { return hasClip_ && clip_.boundingRect().isEmpty(); }

GraphicsState Graphics::Save() {
  const GraphicsState id = nextState_++;
  saved_.push_back(Saved{id, world_, hasClip_, clip_, smoothing_, compositing_, textHint_});
  return id;
}

Status Graphics::Restore(GraphicsState id) {
  for (size_t i = saved_.size(); i-- > 0;) {
    if (saved_[i].id != id) continue;
    const Saved s = saved_[i];
    saved_.resize(i);
    const bool sameClip = s.hasClip == hasClip_ && (!hasClip_ || s.clip == clip_);
    world_ = s.world, hasClip_ = s.hasClip, clip_ = s.clip;
    smoothing_ = s.smoothing, compositing_ = s.compositing, textHint_ = s.textHint;
    if (sameClip) {
      ApplyHints();
      ApplyTransform();
    } else {
      ApplyState();
    }
    return last_ = Ok;
  }
  return last_ = InvalidParameter;
}

Status Graphics::Clear(const Color& c) {
  if (!painter_->isActive()) return last_ = WrongState;
  painter_->save();
  painter_->resetTransform();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillRect(DeviceRect(), c.ToQColor());
  painter_->restore();
  return last_ = Ok;
}

Status Graphics::RecordFill(const Brush* brush, const QPainterPath& shape) {
  QPainterPath dev = world_.map(shape);
  if (hasClip_) dev = dev.intersected(clip_);
  const QList<QPolygonF> polys = FillPolygons(dev);
  std::vector<POINT> pts;
  std::vector<INT> counts;
  size_t total = 0;
  for (const QPolygonF& poly : polys) total += size_t(poly.size());
  pts.reserve(total);
  counts.reserve(size_t(polys.size()));
  for (const QPolygonF& poly : polys) {
    if (poly.size() < 3) continue;
    counts.push_back(INT(poly.size()));
    for (const QPointF& p : poly)
      pts.push_back(POINT{int(pwgdi::RoundHalfAway(p.x())), int(pwgdi::RoundHalfAway(p.y()))});
  }
  if (counts.empty()) return last_ = Ok;
  const HDC dc = recording_;
  if (brush->GetType() == BrushTypeSolidColor) {
    Color c;
    static_cast<const SolidBrush*>(brush)->GetColor(&c);
    if (c.GetA() == 0) return last_ = Ok;
    const COLORREF colour = RGB(c.GetR(), c.GetG(), c.GetB());
    // A chart's lines and markers are a fill each: a recorder that plays as it records takes the
    // fill whole rather than the eight calls around it.
    if (pwgdi::DCRecorder* recorder = pwgdi::RecorderOfDC(dc);
        recorder && recorder->FillSolidPolygons(dc, colour, pts.data(), counts.data(), int(counts.size())))
      return last_ = Ok;
    const HBRUSH b = CreateSolidBrush(colour);
    const HGDIOBJ oldBrush = SelectObject(dc, b);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int oldMode = SetPolyFillMode(dc, ALTERNATE);
    PolyPolygon(dc, pts.data(), counts.data(), int(counts.size()));
    SetPolyFillMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(b);
    return last_ = Ok;
  }
  // Any other brush: its pixels over the shape's box, over white, clipped to the shape.
  const QRect box = dev.boundingRect().toAlignedRect();
  if (box.isEmpty() || box.width() > 8192 || box.height() > 8192) return last_ = InvalidParameter;
  QImage img(box.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    Graphics inner(&img);
    inner.smoothing_ = smoothing_;
    Matrix m(world_ * QTransform::fromTranslate(-box.left(), -box.top()));
    inner.SetTransform(&m);
    inner.Fill(brush, shape);
  }
  const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = rgb.width();
  bi.bmiHeader.biHeight = -rgb.height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> bits(size_t(rgb.width()) * size_t(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(bits.data() + size_t(y) * size_t(rgb.width()), rgb.constScanLine(y), size_t(rgb.width()) * 4);
  SaveDC(dc);
  BeginPath(dc);
  PolyPolygon(dc, pts.data(), counts.data(), int(counts.size()));
  EndPath(dc);
  SelectClipPath(dc, RGN_AND);
  StretchDIBits(dc, box.left(), box.top(), box.width(), box.height(), 0, 0, box.width(), box.height(),
                bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  RestoreDC(dc, -1);
  return last_ = Ok;
}

Status Graphics::Fill(const Brush* brush, const QPainterPath& shape) {
  if (!brush) return last_ = InvalidParameter;
  if (recording_) return RecordFill(brush, shape);
  if (!painter_->isActive()) return last_ = WrongState;
  switch (brush->GetType()) {
    case BrushTypeSolidColor: {
      Color c;
      static_cast<const SolidBrush*>(brush)->GetColor(&c);
      painter_->fillPath(shape, c.ToQColor());
      break;
    }
    case BrushTypeHatchFill: {
      // Hatches keep to device pixels whatever the world transform.
      QBrush b(static_cast<const HatchBrush*>(brush)->Tile());
      b.setTransform(world_.inverted());
      painter_->fillPath(shape, b);
      break;
    }
    case BrushTypeLinearGradient:
      painter_->fillPath(shape, static_cast<const LinearGradientBrush*>(brush)->ToQBrush());
      break;
    case BrushTypePathGradient: {
      const auto* pg = static_cast<const PathGradientBrush*>(brush);
      const QRect area = world_.map(shape).boundingRect().toAlignedRect().intersected(DeviceRect());
      if (area.isEmpty()) break;
      QBrush b(pg->Render(world_, area));
      b.setTransform(QTransform::fromTranslate(area.left(), area.top()) * world_.inverted());
      painter_->fillPath(shape, b);
      break;
    }
    case BrushTypeTextureFill: {
      const auto* tb = static_cast<const TextureBrush*>(brush);
      QBrush b(tb->Tile());
      b.setTransform(tb->Transform());
      if (tb->GetWrapMode() == WrapModeClamp) {
        // The image once, nothing beside it.
        QPainterPath once;
        once.addRect(QRectF(tb->Image().rect()));
        painter_->fillPath(shape.intersected(tb->Transform().map(once)), b);
      } else {
        painter_->fillPath(shape, b);
      }
      break;
    }
  }
  return last_ = Ok;
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return last_ = InvalidParameter;
  return Fill(brush, path->ToQPainterPath());
}

Status Graphics::FillRectangle(const Brush* brush, float x, float y, float w, float h) {
  if (w < 0 || h < 0) return last_ = InvalidParameter;
  QPainterPath p;
  p.addRect(QRectF(x, y, w, h));
  return Fill(brush, p);
}

Status Graphics::FillEllipse(const Brush* brush, float x, float y, float w, float h) {
  GraphicsPath p;
  p.AddEllipse(x, y, w, h);
  return FillPath(brush, &p);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, int n) {
  GraphicsPath p;
  if (p.AddPolygon(pts, n) != Ok) return last_ = InvalidParameter;
  return FillPath(brush, &p);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!pen || !path) return last_ = InvalidParameter;
  if (!painter_->isActive() && !recording_) return last_ = WrongState;
  const QPainterPath q = path->ToQPainterPath();
  // A pen thinner than a device pixel draws one pixel wide, as GDI+ does.
  const double scale = std::sqrt(std::fabs(world_.determinant()));
  if (pen->GetWidth() * scale < 1.0) {
    Color c;
    if (recording_) {
      const HPEN p = CreatePen(PS_SOLID, 0, pen->GetColor(&c) == Ok ? RGB(c.GetR(), c.GetG(), c.GetB()) : 0);
      const HGDIOBJ old = SelectObject(recording_, p);
      // A dashed pen keeps its dashes, each its lengths in widths of the pen: a reader of the
      // metafile shows the line as the window does, not as one unbroken hairline.
      const std::vector<float> dashes = pen->EffectiveDashes();
      const double unit = pen->GetWidth() * scale;
      double period = 0;
      for (float d : dashes) period += d * unit;
      const auto line = [&](const QPolygonF& poly) {
        std::vector<POINT> pts;
        for (const QPointF& pt : poly) pts.push_back(POINT{int(std::lround(pt.x())), int(std::lround(pt.y()))});
        if (pts.size() >= 2) Polyline(recording_, pts.data(), int(pts.size()));
      };
      for (const QPolygonF& poly : world_.map(q).toSubpathPolygons()) {
        if (dashes.empty() || !(period > 0)) {
          line(poly);
          continue;
        }
        size_t dash = 0;
        double left = dashes[0] * unit;  // of the current dash or gap
        QPolygonF piece;
        for (int i = 0; i + 1 < poly.size(); ++i) {
          QPointF from = poly[i];
          const QPointF to = poly[i + 1];
          double length = QLineF(from, to).length();
          while (length > 0) {
            const double step = std::min(left, length);
            const QPointF at = from + (to - from) * (step / length);
            if (dash % 2 == 0) {
              if (piece.isEmpty()) piece << from;
              piece << at;
            }
            from = at;
            length -= step;
            left -= step;
            if (left <= 1e-9) {
              if (dash % 2 == 0) {
                line(piece);
                piece.clear();
              }
              dash = (dash + 1) % (dashes.size() % 2 ? dashes.size() * 2 : dashes.size());
              left = dashes[dash % dashes.size()] * unit;
            }
          }
        }
        if (piece.size() >= 2) line(piece);
      }
      SelectObject(recording_, old);
      DeleteObject(p);
      return last_ = Ok;
    }
    QPen thin(pen->GetColor(&c) == Ok ? c.ToQColor() : QColor(Qt::black), 0);
    painter_->strokePath(q, thin);
    return last_ = Ok;
  }
  return Fill(pen->GetBrush(), pen->Outline(q));
}

Status Graphics::DrawLine(const Pen* pen, float x1, float y1, float x2, float y2) {
  GraphicsPath p;
  p.AddLine(x1, y1, x2, y2);
  return DrawPath(pen, &p);
}

// Whether lines of the pen can go straight onto the image's pixels: a solid round-capped pen
// without dashes, smoothed, over an image of one pixel a pixel, drawn without turning or skewing
// and the same scale both ways (the caps stay circles).
bool Graphics::DrawsRoundCappedOnImage(const Pen* pen) const {
  if (!image_ || onPrinter_ || printer_ || !painter_->isActive() || painter_->device() != image_) return false;
  if (image_->devicePixelRatio() != 1.0 || !painter_->testRenderHint(QPainter::Antialiasing)) return false;
  if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver || painter_->opacity() != 1.0) return false;
  if (pen->GetStartCap() != LineCapRound || pen->GetEndCap() != LineCapRound || !pen->EffectiveDashes().empty())
    return false;
  const QTransform t = painter_->combinedTransform();
  return t.type() <= QTransform::TxScale && std::fabs(t.m11()) == std::fabs(t.m22()) && t.m11() != 0;
}

Status Graphics::DrawLineSegments(const Pen* pen, const PointF* ends, int count) {
  if (!pen || !ends || count < 0) return last_ = InvalidParameter;
  if (!painter_->isActive() && !recording_) return last_ = WrongState;
  const double scale = std::sqrt(std::fabs(world_.determinant()));
  Color c;
  if (!recording_ && pen->GetWidth() * scale >= 1.0 && pen->GetColor(&c) == Ok && DrawsRoundCappedOnImage(pen)) {
    // A chart's series of short wide segments: each laid on the pixels as DrawLine lays it, at a
    // fraction of the cost of a stroke outlined and filled for each.
    const QTransform device = painter_->combinedTransform();
    std::vector<QPointF> at;
    at.reserve(size_t(count));
    for (int i = 0; i + 1 < count; i += 2) {
      at.push_back(device.map(QPointF(ends[i].X, ends[i].Y)));
      at.push_back(device.map(QPointF(ends[i + 1].X, ends[i + 1].Y)));
    }
    std::vector<int> left;
    const double unit = std::fabs(device.m11());
    DrawRoundCappedLines(painter_, at, pen->GetWidth() * unit, unit, c.ToQColor(), &left);
    for (const int i : left) DrawLine(pen, ends[2 * i].X, ends[2 * i].Y, ends[2 * i + 1].X, ends[2 * i + 1].Y);
    return last_ = Ok;
  }
  if (recording_ || pen->GetWidth() * scale >= 1.0 || pen->GetColor(&c) != Ok) {
    for (int i = 0; i + 1 < count; i += 2) DrawLine(pen, ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    return last_;
  }
  // A chart's series of short thin segments goes as one stroke of a figure each: the same pixels
  // in the same order as line by line, without a stroke set up per segment.
  if (count < 8) {
    for (int i = 0; i + 1 < count; i += 2) DrawLine(pen, ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    return last_;
  }
  const QPen thin(c.ToQColor(), 0);
  QPainterPath lines;
  const auto stroke = [&] {
    if (lines.isEmpty()) return;
    painter_->strokePath(lines, thin);
    lines.clear();
  };
  if (!DrawsThinOnImage(thin.color())) {
    lines.reserve(count);
    for (int i = 0; i + 1 < count; i += 2) {
      lines.moveTo(ends[i].X, ends[i].Y);
      lines.lineTo(ends[i + 1].X, ends[i + 1].Y);
    }
    stroke();
    return last_ = Ok;
  }
  // Straight onto the pixels where the stroke would put them; a line the stroke clips to the
  // device goes the ordinary way, in its turn.
  const QTransform device = painter_->combinedTransform();
  const ThinLines onPixels(image_, qPremultiply(thin.color().rgba()));
  for (int i = 0; i + 1 < count; i += 2) {
    const QPointF a = device.map(QPointF(ends[i].X, ends[i].Y));
    const QPointF b = device.map(QPointF(ends[i + 1].X, ends[i + 1].Y));
    if (ThinLineInside(*image_, a, b)) {
      stroke();
      // A line of no length makes a figure of one point, which the stroke draws nothing of.
      if (!(ends[i].X == ends[i + 1].X && ends[i].Y == ends[i + 1].Y)) onPixels.Draw(a, b);
    } else {
      lines.moveTo(ends[i].X, ends[i].Y);
      lines.lineTo(ends[i + 1].X, ends[i + 1].Y);
    }
  }
  stroke();
  return last_ = Ok;
}

// Whether thin lines of the colour can go straight onto the image's pixels: an opaque colour,
// smoothed, over an image of one pixel a pixel the painter draws on alone, without a clip, an
// ordinary composition or a projection.
bool Graphics::DrawsThinOnImage(const QColor& colour) const {
  if (!image_ || onPrinter_ || printer_ || recording_ || !painter_->isActive() || painter_->device() != image_)
    return false;
  if (!TakesThinLines(*image_) || !image_->isDetached() || colour.alpha() != 255) return false;
  if (!painter_->testRenderHint(QPainter::Antialiasing) || painter_->hasClipping()) return false;
  if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver || painter_->opacity() != 1.0) return false;
  return painter_->combinedTransform().type() <= QTransform::TxShear;
}

Status Graphics::DrawRectangle(const Pen* pen, float x, float y, float w, float h) {
  GraphicsPath p;
  p.AddRectangle(RectF(x, y, w, h));
  return DrawPath(pen, &p);
}

Status Graphics::DrawEllipse(const Pen* pen, float x, float y, float w, float h) {
  GraphicsPath p;
  p.AddEllipse(x, y, w, h);
  return DrawPath(pen, &p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* pts, int n) {
  GraphicsPath p;
  if (p.AddLines(pts, n) != Ok || n < 2) return last_ = InvalidParameter;
  return DrawPath(pen, &p);
}

Status Graphics::DrawImage(const QImage& image, float x, float y, float w, float h) {
  if (image.isNull()) return last_ = InvalidParameter;
  if (recording_) {
    // As a texture filling the destination rectangle.
    TextureBrush t(image, WrapModeClamp);
    const Matrix place(QTransform::fromScale(w / image.width(), h / image.height()) *
                       QTransform::fromTranslate(x, y));
    t.SetTransform(&place);
    QPainterPath r;
    r.addRect(QRectF(x, y, w, h));
    return RecordFill(&t, r);
  }
  if (!painter_->isActive()) return last_ = WrongState;
  painter_->drawImage(QRectF(x, y, w, h), image);
  return last_ = Ok;
}

}  // namespace pwgdiplus
