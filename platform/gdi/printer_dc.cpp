/*
 * Paints the calls of a printer context on the pages of a QPrinter and runs the print job around
 * them. CreatePrinterDC ties a recorder to a PrinterDevice; the recorder turns shape calls into
 * device-pixel paths and paints them at once with the context's pen, brush and clip, while text
 * and images come in through PrintRun and PrintPixels. The job calls share the device's docOpen
 * and pageOpen flags, and drawing takes effect only while a page is open and the painter is
 * active. A job runs StartDoc, then StartPage and EndPage for each page, then EndDoc, or AbortDoc
 * to drop it.
 */
#include <QFile>
#include <cmath>
#include <QPainter>
#include <QPrinter>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/screen/screen.h"

namespace pwgdi {

struct PrinterDevice {
  // Not owned: deleting the device leaves the printer alone, and the printer has to outlive the
  // device, whose painter draws on it.
  QPrinter* printer = nullptr;
  // The page's painter: every call on the context paints it as it comes, shapes as paths, text as
  // text and pixels as images, so that the printer's file keeps what was drawn as it was drawn.
  QPainter painter;
  // Set from StartDoc until EndDoc or AbortDoc. A page can be opened only while it is set.
  bool docOpen = false;
  bool pageOpen = false;
  // Zero tells StartPage that the painter still has to begin; later pages are added to the running
  // painter.
  int pagesDone = 0;
  QString output;    // the file the job writes, removed when it is aborted
  std::vector<PrintedText> texts;  // the open page's, kept by callers that drew them as outlines
};

namespace {

// Null for an unknown handle and for a context that is not a printer's, so one test in the callers
// covers both.
PrinterDevice* DeviceOf(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->printer : nullptr;
}

// Rounds outwards to whole pixels, so a partly covered edge pixel still belongs to the rectangle.
QRect PaperPixels(const QPrinter& p) { return p.paperRect(QPrinter::DevicePixel).toAlignedRect(); }
QRect PagePixels(const QPrinter& p) { return p.pageRect(QPrinter::DevicePixel).toAlignedRect(); }

// The texts that callers drew as outlines, unseen over them: the file can be searched and its
// text copied.
void DrawPrintedTexts(QPainter& painter, const std::vector<PrintedText>& texts) {
  painter.save();
  painter.setPen(QColor(0, 0, 0, 0));
  for (const PrintedText& text : texts) {
    // The clip is in device pixels, so the transform is reset before it is set and the glyph
    // transform follows. In the other order the clip would be moved and scaled with the glyphs.
    painter.setTransform(QTransform());
    if (text.clip.isEmpty())
      painter.setClipping(false);
    else
      painter.setClipPath(text.clip);
    painter.setTransform(text.glyphs);
    painter.setFont(text.font);
    for (const auto& [at, chars] : text.clusters) painter.drawText(at, chars);
  }
  painter.restore();
}

QColor ColourOf(DC* dc, COLORREF c) {
  const COLORREF rgb = ResolveColor(dc, c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A raster operation that only marks the screen (exclusive-or feedback, inversion) draws nothing
// on paper.
bool DrawsOnPaper(DC* dc) {
  const int r = dc->st.rop2;
  return r != R2_NOT && r != R2_XORPEN && r != R2_NOTXORPEN && r != R2_NOP;
}

QImage PatternImage(DC* dc, const PatternData& pattern) {
  const PixelView& v = pattern.view;
  QImage img(v.width, v.height, QImage::Format_RGB32);
  // One-bit patterns take the context's colours as they are at this call, 0 as text colour and 1
  // as background colour. Deeper patterns go through their own format even when marked mono.
  const bool mono = pattern.mono || v.format.ReadsAsMonochrome();
  const QRgb fore = ColourOf(dc, dc->st.textColor).rgb(), back = ColourOf(dc, dc->st.bkColor).rgb();
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const uint32_t value = v.Get(x, y);
      if (mono && v.format.bpp == 1) {
        img.setPixel(x, y, value ? back : fore);
      } else {
        const RGBQUAD q = v.format.ToRgb(value);
        img.setPixel(x, y, qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
      }
    }
  return img;
}

// The brush as the painter fills with it; false for a hollow brush. A hatch's background is
// painted first when the background mode is opaque.
bool BrushFor(DC* dc, const Brush* b, QBrush* out, QBrush* back) {
  *back = QBrush();
  // No brush counts as a hollow one, so callers can pass the result of a failed lookup.
  if (!b) return false;
  switch (b->style) {
    case BS_NULL: return false;
    case BS_HATCHED: {
      static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                              Qt::CrossPattern, Qt::DiagCrossPattern};
      // The table follows the order of the HS_ values; a hatch outside 0 to 5 is drawn as
      // horizontal lines.
      const int i = b->hatch >= 0 && b->hatch < 6 ? b->hatch : 0;
      *out = QBrush(ColourOf(dc, b->color), kHatch[i]);
      // In transparent mode the background stays empty and the paper shows between the lines.
      if (dc->st.bkMode == OPAQUE) *back = QBrush(ColourOf(dc, dc->st.bkColor));
      break;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN8X8:
      if (!b->pattern || !b->pattern->view.valid()) return false;
      *out = QBrush(PatternImage(dc, *b->pattern));
      // Tiles are anchored at the brush origin in device pixels and not at the shape, so
      // neighbouring fills join without a break in the pattern.
      out->setTransform(QTransform::fromTranslate(dc->st.brushOrg.x(), dc->st.brushOrg.y()));
      break;
    default:
      *out = QBrush(ColourOf(dc, b->dcBrush ? dc->st.dcBrushColor : b->color));
      break;
  }
  return true;
}

// The selected pen; false for the null pen.
bool PenFor(DC* dc, QPen* out) {
  const Pen* p = PenOf(dc->st.pen);
  if (!p) return false;
  const DWORD style = p->style & PS_STYLE_MASK;
  if (style == PS_NULL) return false;
  const bool geometric = (p->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Only the horizontal scale counts, without its sign because a mapping may be mirrored: width 3
  // at scale -2 gives 6 pixels. A result of 1 or less becomes width 0, which Qt draws as a
  // one-pixel line under any transform.
  const double width = p->width * std::fabs(ScaleX(dc));
  QPen pen(ColourOf(dc, p->dcPen ? dc->st.dcPenColor : p->color), width > 1 ? width : 0);
  // Thin cosmetic pens ignore the cap and join styles and get flat ends and mitred corners.
  if (geometric || width > 1) {
    const DWORD cap = p->style & PS_ENDCAP_MASK, join = p->style & PS_JOIN_MASK;
    pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin);
  } else {
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
  }
  switch (style) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT:
    case PS_ALTERNATE: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_USERSTYLE:
      // Without any lengths the pen stays solid, as it was constructed.
      if (!p->userStyle.empty()) {
        QList<qreal> dashes;
        const double unit = pen.widthF() > 0 ? pen.widthF() : 1;
        // Qt measures dashes in pen widths, so the length is scaled to pixels and divided by the
        // width: at scale 3 a pen of width 2 is 6 pixels wide, and a dash of 10 becomes 30 / 6 =
        // 5. The lower limit keeps a zero length positive.
        for (DWORD d : p->userStyle) dashes << std::max(0.01, d * std::fabs(ScaleX(dc)) / unit);
        // Qt expects pairs of dash and gap, so an odd list repeats its last entry: 3, 1, 2 becomes
        // 3, 1, 2, 2.
        if (dashes.size() % 2) dashes << dashes.back();
        pen.setDashPattern(dashes);
      }
      break;
    default: break;
  }
  *out = pen;
  return true;
}

// The painter over the page in device pixels, inside the context's clip, for one call.
class OnPage {
 public:
  // Whatever is set on the painter while this object lives is undone by the destructor. It has to
  // be a named local that stays in scope until the painting is done.
  OnPage(QPainter& p, DC* dc) : p_(p) {
    p_.save();
    p_.resetTransform();
    p_.setRenderHint(QPainter::Antialiasing, false);
    QRegion clip;
    // Kept apart from the region because an empty clip hides everything, while no clip leaves the
    // whole page open. When both clips exist, only their intersection is painted.
    bool has = false;
    if (dc->st.hasClip) clip = dc->st.clip, has = true;
    if (dc->hasSystemClip) clip = has ? clip & dc->systemClip : dc->systemClip, has = true;
    if (has) p_.setClipRegion(clip);
  }
  ~OnPage() { p_.restore(); }
  OnPage(const OnPage&) = delete;
  OnPage& operator=(const OnPage&) = delete;

 private:
  QPainter& p_;
};

// The path is taken by value because its fill rule is set here from the context. The fill goes
// first so that the outline lies over its edge.
void FillAndStroke(QPainter& painter, DC* dc, QPainterPath path, bool fill, bool stroke) {
  if (!DrawsOnPaper(dc)) return;
  OnPage on(painter, dc);
  path.setFillRule(dc->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  QBrush brush, back;
  if (fill && BrushFor(dc, BrushOf(dc->st.brush), &brush, &back)) {
    if (back.style() != Qt::NoBrush) painter.fillPath(path, back);
    painter.fillPath(path, brush);
  }
  QPen pen;
  if (stroke && PenFor(dc, &pen)) painter.strokePath(path, pen);
}

QPointF Device(DC* dc, int32_t x, int32_t y) { return ToDeviceF(dc, x, y); }

// The points are logical, and each is mapped on its own by the context's current mapping. Zero
// points give an empty path, which paints nothing.
QPainterPath PointsPath(DC* dc, const void* data, int n, bool closed) {
  QPainterPath path;
  const auto* pts = static_cast<const POINT*>(data);
  for (int i = 0; i < n; ++i) {
    const QPointF p = Device(dc, pts[i].x, pts[i].y);
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  if (closed) path.closeSubpath();
  return path;
}

// Normalized because swapped corners or a mirrored mapping would otherwise give a negative width
// or height.
QRectF DeviceBox(DC* dc, const int32_t* a) { return QRectF(Device(dc, a[0], a[1]), Device(dc, a[2], a[3])).normalized(); }

// The angle in degrees of a point seen from the box's centre, counter-clockwise from three
// o'clock, as the painter's arcs take it.
double AngleOf(const QRectF& box, QPointF p) {
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  if (rx <= 0 || ry <= 0) return 0;
  // Dividing by the radii turns the ellipse into a circle first, and the sign of y is flipped
  // because device rows grow downwards. In a box of 200 by 100, the bottom right corner gives
  // atan2(-1, 1), or -45 degrees.
  return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
}

QPainterPath ArcPath(DC* dc, GdiCall call, const int32_t* a) {
  const QRectF box = DeviceBox(dc, a);
  const double start = AngleOf(box, Device(dc, a[4], a[5])), end = AngleOf(box, Device(dc, a[6], a[7]));
  double sweep = end - start;
  // The sweep gets the sign of the arc direction: from 90 to 0 degrees it is -90 clockwise and 270
  // counter-clockwise. Equal start and end angles become a full turn and not an empty arc.
  if (dc->st.arcDirection == AD_CLOCKWISE) {
    while (sweep >= 0) sweep -= 360;
  } else {
    while (sweep <= 0) sweep += 360;
  }
  QPainterPath path;
  if (call == GdiCall::Pie) {
    path.moveTo(box.center());
    path.arcTo(box, start, sweep);
    path.closeSubpath();
  } else {
    // The arc has to start at its own first point; without this move, arcTo would draw a line to
    // it from the path's origin.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    if (call == GdiCall::Chord) path.closeSubpath();
  }
  return path;
}

// The figures hold device pixels already, so they are not mapped again. Fills pass closeAll, which
// gives open figures their last edge.
QPainterPath FiguresPath(const std::vector<PathFigure>& figures, bool closeAll) {
  QPainterPath path;
  for (const PathFigure& f : figures) {
    if (f.points.isEmpty()) continue;
    path.moveTo(f.points[0]);
    for (int i = 1; i < f.points.size(); ++i) path.lineTo(f.points[i]);
    if (f.closed || closeAll) path.closeSubpath();
  }
  return path;
}

// Unlike FillAndStroke, this does not look at the binary raster operation, so rectangle and region
// fills are painted whatever rop2 is set.
void FillRegion(QPainter& painter, DC* dc, const QRegion& region, const Brush* b) {
  OnPage on(painter, dc);
  QBrush brush, back;
  if (!BrushFor(dc, b, &brush, &back)) return;
  QPainterPath path;
  path.addRegion(region);
  if (back.style() != Qt::NoBrush) painter.fillPath(path, back);
  painter.fillPath(path, brush);
}

class PrinterRecorder : public DCRecorder {
 public:
  explicit PrinterRecorder(PrinterDevice* device) : device_(device) {}
  void Record(HDC h, GdiCall call, const int32_t* a, int count, const void* data, size_t bytes) override;

 private:
  // Not owned; the device has to exist for as long as calls are recorded.
  PrinterDevice* device_;
};

void PrinterRecorder::Record(HDC h, GdiCall call, const int32_t* a, int count, const void* data, size_t bytes) {
  DC* dc = DCOf(h);
  // Both tests are needed: the painter stays active between pages, and then only pageOpen tells
  // that there is no page to paint on.
  if (!dc || !device_->pageOpen || !device_->painter.isActive()) return;
  QPainter& painter = device_->painter;
  // Inside a path the context gathers the figures; they are painted when the path is.
  const bool gathering = dc->pathOpen;
  (void)bytes;
  switch (call) {
    case GdiCall::LineTo:
      if (gathering || count < 2) return;
      {
        QPainterPath path;
        // The line starts at the context's current position, so the call has to be recorded before
        // that position moves to the end point.
        path.moveTo(Device(dc, dc->st.position.x(), dc->st.position.y()));
        path.lineTo(Device(dc, a[0], a[1]));
        FillAndStroke(painter, dc, path, false, true);
      }
      return;
    case GdiCall::Polyline:
      if (!gathering && data) FillAndStroke(painter, dc, PointsPath(dc, data, a[0], false), false, true);
      return;
    case GdiCall::PolyBezier:
    case GdiCall::PolyBezierTo: {
      if (gathering || !data) return;
      const auto* pts = static_cast<const POINT*>(data);
      const int n = a[0];
      QPainterPath path;
      int i = 0;
      // PolyBezier brings its own start point, while PolyBezierTo continues from the current
      // position and uses all its points for curves.
      if (call == GdiCall::PolyBezier) path.moveTo(Device(dc, pts[i].x, pts[i].y)), ++i;
      else path.moveTo(Device(dc, dc->st.position.x(), dc->st.position.y()));
      // Each curve takes three points and an incomplete rest is ignored: PolyBezier with 7 points
      // draws two curves, with 6 only one.
      for (; i + 2 < n; i += 3)
        path.cubicTo(Device(dc, pts[i].x, pts[i].y), Device(dc, pts[i + 1].x, pts[i + 1].y),
                     Device(dc, pts[i + 2].x, pts[i + 2].y));
      FillAndStroke(painter, dc, path, false, true);
      return;
    }
    case GdiCall::Rectangle:
      if (!gathering) {
        QPainterPath path;
        // The pen runs inside the box's right and bottom edges, as the screen's does.
        const QRectF box = DeviceBox(dc, a);
        path.addRect(box.adjusted(0, 0, -1, -1));
        FillAndStroke(painter, dc, path, true, true);
      }
      return;
    case GdiCall::RoundRect:
      if (!gathering) {
        QPainterPath path;
        const QRectF box = DeviceBox(dc, a).adjusted(0, 0, -1, -1);
        // The call gives the full width and height of the corner ellipse, while Qt takes radii: a
        // width of 20 at scale 3 becomes a radius of 30.
        path.addRoundedRect(box, std::fabs(a[4] * ScaleX(dc)) / 2, std::fabs(a[5] * ScaleY(dc)) / 2);
        FillAndStroke(painter, dc, path, true, true);
      }
      return;
    case GdiCall::Ellipse:
      if (!gathering) {
        QPainterPath path;
        path.addEllipse(DeviceBox(dc, a).adjusted(0, 0, -1, -1));
        FillAndStroke(painter, dc, path, true, true);
      }
      return;
    case GdiCall::Arc:
    case GdiCall::Pie:
    case GdiCall::Chord:
      if (!gathering) FillAndStroke(painter, dc, ArcPath(dc, call, a), call != GdiCall::Arc, true);
      return;
    case GdiCall::Polygon:
      if (!gathering && data) FillAndStroke(painter, dc, PointsPath(dc, data, a[0], true), true, true);
      return;
    case GdiCall::PolyPolygon: {
      if (gathering || !data) return;
      const int polys = a[0];
      const auto* counts = static_cast<const INT*>(data);
      // The data holds one 4-byte count per polygon and then the points of all of them in a row;
      // with two polygons the points begin at byte 8.
      const auto* pts = reinterpret_cast<const POINT*>(static_cast<const uint8_t*>(data) + size_t(polys) * 4);
      QPainterPath path;
      for (int i = 0; i < polys; ++i) {
        // All polygons go into one path, so that the fill mode decides about their overlaps.
        // Painted one by one, an inner polygon could not leave a hole in an outer one.
        path.addPath(PointsPath(dc, pts, counts[i], true));
        pts += counts[i];
      }
      FillAndStroke(painter, dc, path, true, true);
      return;
    }
    case GdiCall::FillPath:
    case GdiCall::StrokePath:
    case GdiCall::StrokeAndFillPath: {
      const bool fill = call != GdiCall::StrokePath, stroke = call != GdiCall::FillPath;
      // Reads the context's finished figures, which the path functions keep until the call has
      // been recorded.
      FillAndStroke(painter, dc, FiguresPath(dc->path, fill), fill, stroke);
      return;
    }
    case GdiCall::FillRect:
      // The brush handle follows the four box edges; a handle that finds no brush paints nothing.
      if (const Brush* b = BrushOf(HBRUSH(uint32_t(a[4])))) {
        QRegion r(DeviceBox(dc, a).toRect());
        FillRegion(painter, dc, r, b);
      }
      return;
    case GdiCall::FrameRect:
      if (const Brush* b = BrushOf(HBRUSH(uint32_t(a[4])))) {
        const QRect box = DeviceBox(dc, a).toRect();
        // The frame is one logical unit thick, rounded to pixels and never less than one: scale
        // 4.17 gives 4, scale 0.2 gives 1.
        const int w = std::max(1, int(std::lround(std::fabs(ScaleX(dc))))),
                  hh = std::max(1, int(std::lround(std::fabs(ScaleY(dc)))));
        // The box less its shrunken copy leaves the frame: 100 by 50 pixels with a thickness of 4
        // leaves out an inner 92 by 42. A box too small for an inner part is filled whole.
        FillRegion(painter, dc, QRegion(box) - QRegion(box.adjusted(w, hh, -w, -hh)), b);
      }
      return;
    case GdiCall::PatBlt: {
      // The code byte of the raster operation: 0x00F00021 gives 0xF0, the plain brush copy.
      // Besides it only all black and all white are painted; other codes leave the page as it is.
      const uint32_t code = (uint32_t(a[4]) >> 16) & 0xFF;
      // Here a[2] and a[3] are a width and a height, not the opposite corner as in the box calls.
      const QRect box = QRectF(Device(dc, a[0], a[1]), Device(dc, a[0] + a[2], a[1] + a[3])).normalized().toRect();
      if (code == 0x00 || code == 0xFF) {
        OnPage on(painter, dc);
        painter.fillRect(box, code ? Qt::white : Qt::black);
      } else if (code == 0xF0) {
        FillRegion(painter, dc, QRegion(box), BrushOf(dc->st.brush));
      }
      return;
    }
    case GdiCall::SetPixel: {
      OnPage on(painter, dc);
      const QPointF p = Device(dc, a[0], a[1]);
      // Covers exactly one device pixel whatever the scale, so at printer resolution it is a very
      // small dot.
      painter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), ColourOf(dc, COLORREF(a[2])));
      return;
    }
    case GdiCall::FillRgn:
    case GdiCall::PaintRgn:
      // Regions hold device pixels and are used without mapping. FillRgn names its brush in the
      // call, PaintRgn takes the selected one.
      if (const Region* r = RegionObj(HRGN(uint32_t(a[0]))))
        FillRegion(painter, dc, r->region,
                   call == GdiCall::FillRgn ? BrushOf(HBRUSH(uint32_t(a[1]))) : BrushOf(dc->st.brush));
      return;
    case GdiCall::FrameRgn:
      if (const Region* r = RegionObj(HRGN(uint32_t(a[0])))) {
        const int w = std::max(1, a[2]), hh = std::max(1, a[3]);
        // A pixel stays inside only if the pixels w to its left and right and hh above and below
        // also belong to the region; the rest is the frame. A 10 by 10 square with both at 1 keeps
        // 8 by 8 and frames 36 pixels.
        QRegion inner = r->region;
        inner &= r->region.translated(w, 0);
        inner &= r->region.translated(-w, 0);
        inner &= r->region.translated(0, hh);
        inner &= r->region.translated(0, -hh);
        FillRegion(painter, dc, r->region - inner, BrushOf(HBRUSH(uint32_t(a[1]))));
      }
      return;
    default:
      // State the context keeps itself; text and pixels are painted where they are drawn.
      return;
  }
}

}  // namespace

// Null between pages as well, so callers have to ask again for each drawing and not keep the
// pointer.
QPainter* PrinterPainterOfDC(HDC h) {
  PrinterDevice* d = DeviceOf(h);
  return d && d->pageOpen && d->painter.isActive() ? &d->painter : nullptr;
}

void PrintPixels(DC* dc, const QRectF& target, const QImage& image) {
  PrinterDevice* d = dc ? dc->printer : nullptr;
  if (!d || !d->pageOpen || !d->painter.isActive() || image.isNull() || !DrawsOnPaper(dc)) return;
  OnPage on(d->painter, dc);
  // Images are usually enlarged to printer resolution, so they are smoothed; the hint ends with
  // this call's OnPage.
  d->painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  d->painter.drawImage(target, image);
}

void PrintRun(DC* dc, const PrintedText& text, const QColor& colour, const QPainterPath& background,
              const QColor& backColour, const std::vector<QRectF>& lines) {
  PrinterDevice* d = dc ? dc->printer : nullptr;
  if (!d || !d->pageOpen || !d->painter.isActive()) return;
  QPainter& p = d->painter;
  OnPage on(p, dc);
  // Narrows the context's clip set by OnPage and does not replace it. This and the background fill
  // come before the glyph transform because both are in device pixels.
  if (!text.clip.isEmpty()) p.setClipPath(text.clip, Qt::IntersectClip);
  if (!background.isEmpty()) p.fillPath(background, backColour);
  p.setTransform(text.glyphs);
  p.setFont(text.font);
  p.setPen(colour);
  for (const auto& [at, chars] : text.clusters) p.drawText(at, chars);
  // Painted under the glyph transform, so these rectangles are in the same coordinates as the text
  // clusters.
  for (const QRectF& r : lines) p.fillRect(r, colour);
}

// The text is only collected here; EndPage draws it. Outside an open page it is dropped, since
// StartPage clears the list anyway.
void AddPrintedText(PrinterDevice* printer, PrintedText text) {
  if (printer && printer->pageOpen) printer->texts.push_back(std::move(text));
}

int PrinterDeviceCaps(const PrinterDevice* device, int index) {
  const QPrinter& p = *device->printer;
  const QRect paper = PaperPixels(p), page = PagePixels(p);
  const int dpiX = p.logicalDpiX(), dpiY = p.logicalDpiY();
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZRES: return page.width();
    case VERTRES: return page.height();
    // Converts pixels to whole millimetres with rounding: 4800 pixels at 600 dpi are 203.2, so
    // 203.
    case HORZSIZE: return dpiX > 0 ? int(page.width() * 25.4 / dpiX + 0.5) : 0;
    case VERTSIZE: return dpiY > 0 ? int(page.height() * 25.4 / dpiY + 0.5) : 0;
    case PHYSICALWIDTH: return paper.width();
    case PHYSICALHEIGHT: return paper.height();
    // The distance from the paper's corner to the printable corner, which is where device pixel 0,
    // 0 lies.
    case PHYSICALOFFSETX: return page.left() - paper.left();
    case PHYSICALOFFSETY: return page.top() - paper.top();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // An index not handled above gets the screen's answer.
    default: return pwscreen::ScreenDeviceCaps(index);
  }
}

void DeletePrinterDevice(PrinterDevice* device) {
  // The painter has to end while its printer still exists, so this also finishes a job that was
  // left open.
  if (device->painter.isActive()) device->painter.end();
  delete device;
}

HDC CreatePrinterDC(QPrinter* printer) {
  if (!printer) return 0;
  auto device = std::make_unique<PrinterDevice>();
  device->printer = printer;
  // The recorder keeps a plain pointer while the unique_ptr still owns the device, so a failed
  // creation frees both. After the release the context's pointer is the owning one, and
  // DeletePrinterDevice frees the device.
  const HDC h = CreateRecordingDC(std::make_unique<PrinterRecorder>(device.get()));
  if (!h) return 0;
  DCOf(h)->printer = device.release();
  return h;
}

QPrinter* PrinterOfDC(HDC h) {
  PrinterDevice* device = DeviceOf(h);
  return device ? device->printer : nullptr;
}

}  // namespace pwgdi

using pwgdi::PrinterDevice;

int StartDoc(HDC h, const DOCINFOW* info) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || d->docOpen) return SP_ERROR;
  if (info && info->lpszOutput) d->printer->setOutputFileName(QString::fromUtf16(info->lpszOutput));
  if (info && info->lpszDocName) d->printer->setDocName(QString::fromUtf16(info->lpszDocName));
  // Read back after the name from the job information has been applied, because AbortDoc removes
  // the file named here.
  d->output = d->printer->outputFileName();
  // Nothing reaches the file before the first page, so a job aborted before it leaves none.
  d->docOpen = true;
  d->pagesDone = 0;
  return 1;
}

// The first page begins the painter, which also opens the printer's output; later pages ask the
// printer for a new sheet under the same painter. The page counts as open only after that has
// worked, so a failed start can be tried again.
int StartPage(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen || d->pageOpen) return SP_ERROR;
  if (pwgdi::PagePixels(*d->printer).isEmpty()) return SP_ERROR;
  // The painter's origin is the printable corner, in device pixels.
  const bool ok = d->pagesDone == 0 && !d->painter.isActive() ? d->painter.begin(d->printer) : d->printer->newPage();
  if (!ok) return SP_ERROR;
  d->texts.clear();
  d->pageOpen = true;
  return 1;
}

int EndPage(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->pageOpen) return SP_ERROR;
  // From here on recorded calls are dropped; the hidden texts still go through, as they use the
  // painter directly, which stays active for the next page.
  d->pageOpen = false;
  pwgdi::DrawPrintedTexts(d->painter, d->texts);
  d->texts.clear();
  ++d->pagesDone;
  return 1;
}

int EndDoc(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen) return SP_ERROR;
  // A page left open is finished first, or its collected texts would be lost.
  if (d->pageOpen) EndPage(h);
  d->docOpen = false;
  // Ending the painter completes the output, so its failure is reported as the job's. A job
  // without pages never began the painter and succeeds.
  if (d->painter.isActive()) return d->painter.end() ? 1 : SP_ERROR;
  return 1;
}

int AbortDoc(HDC h) {
  PrinterDevice* d = pwgdi::DeviceOf(h);
  if (!d || !d->docOpen) return SP_ERROR;
  // The flag is cleared without EndPage, so the open page's texts are thrown away undrawn.
  d->pageOpen = false;
  d->texts.clear();
  d->docOpen = false;
  if (d->painter.isActive()) {
    // The printer is aborted before the painter ends, because ending it first would complete the
    // job as EndDoc does.
    d->printer->abort();
    if (d->painter.isActive()) d->painter.end();
  }
  // The name is empty when the job does not go to a named file, and then there is nothing to
  // remove.
  if (!d->output.isEmpty()) QFile::remove(d->output);
  return 1;
}
