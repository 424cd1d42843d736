// Text of the GDI+ stand-in.
#include "platform/gdiplus/text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace pwgdiplus {

namespace {
constexpr double kScreenDpi = 96.0;

QString TextOf(const WCHAR* text, int length) {
  if (!text) return QString();
  if (length < 0) {
    length = 0;
    while (text[length]) ++length;
  }
  return QString::fromUtf16(text, length);
}
// The glyphs of a short text in a font, placed from its baseline's start; kept for the last font
// and text asked.
const QList<QGlyphRun>* MarkerGlyphs(const QFont& font, const QString& text, Qt::LayoutDirection direction) {
  struct Shaped {
    bool valid = false;
    QFont font;
    QString text;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QList<QGlyphRun> runs;
  };
  thread_local Shaped shaped;
  if (shaped.valid && text == shaped.text && font == shaped.font &&
      font.styleStrategy() == shaped.font.styleStrategy() && direction == shaped.direction)
    return &shaped.runs;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  shaped.runs = layout.glyphRuns();
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  for (QGlyphRun& run : shaped.runs) {
    QList<QPointF> at = run.positions();
    for (QPointF& p : at) p.ry() -= ascent;
    run.setPositions(at);
  }
  shaped.font = font;
  shaped.text = text;
  shaped.direction = direction;
  shaped.valid = true;
  return &shaped.runs;
}
}  // namespace

QFont MakeQFont(const QString& family, double pixelSize, int style) {
  QFont f(family);
  f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  f.setBold(style & FontStyleBold);
  f.setItalic(style & FontStyleItalic);
  f.setUnderline(style & FontStyleUnderline);
  f.setStrikeOut(style & FontStyleStrikeout);
  f.setKerning(true);
  return f;
}

FontFamily::FontFamily(const WCHAR* name) {
  const QString n = TextOf(name, -1);
  resolved_ = n.isEmpty() ? QString() : pwfonts::ResolveFontFamily(n);
  if (resolved_.isEmpty()) last_ = FontFamilyNotFound;
  name_ = n;
}

Status FontFamily::GetFamilyName(WCHAR* name, WORD language) const {
  if (!name) return InvalidParameter;
  name[0] = 0;
  if (last_ != Ok) return last_;
  QString out = name_;
  if (language == 0x409) {
    const pwfonts::FontFamily* f = pwfonts::FindFontFamily(name_.startsWith(u'@') ? name_.mid(1) : name_);
    if (f && !f->englishName.isEmpty()) out = (name_.startsWith(u'@') ? QStringLiteral("@") : QString()) + f->englishName;
  }
  out.truncate(LF_FACESIZE - 1);
  std::copy(out.utf16(), out.utf16() + out.size(), name);
  name[out.size()] = 0;
  return Ok;
}

uint16_t FontFamily::GetEmHeight(int) const { return kDesignEmHeight; }
uint16_t FontFamily::GetCellAscent(int style) const {
  return uint16_t(std::lround(QFontMetricsF(MakeQFont(resolved_, kDesignEmHeight, style)).ascent()));
}
uint16_t FontFamily::GetCellDescent(int style) const {
  return uint16_t(std::lround(QFontMetricsF(MakeQFont(resolved_, kDesignEmHeight, style)).descent()));
}
uint16_t FontFamily::GetLineSpacing(int style) const {
  return uint16_t(std::lround(QFontMetricsF(MakeQFont(resolved_, kDesignEmHeight, style)).lineSpacing()));
}

Font::Font(const FontFamily* family, float emSize, int style, Unit unit)
    : size_(emSize), style_(style), unit_(unit) {
  if (!family || family->GetLastStatus() != Ok || !(emSize > 0)) {
    last_ = family && family->GetLastStatus() != Ok ? family->GetLastStatus() : InvalidParameter;
    return;
  }
  double pixels = emSize;
  if (unit == UnitPoint) pixels = emSize * kScreenDpi / 72.0;
  else if (unit == UnitInch) pixels = emSize * kScreenDpi;
  // Pixel sizes, never point sizes: an image's own resolution (72 dpi) would rescale those.
  // A chart's markers make the same font at every point: the last one made serves again.
  struct Made {
    bool valid = false;
    QString family;
    double pixels = 0;
    int style = 0;
    QFont font;
  };
  thread_local Made last;
  if (!last.valid || last.pixels != pixels || last.style != style || last.family != family->Resolved()) {
    last.font = MakeQFont(family->Resolved(), pixels, style);
    last.family = family->Resolved();
    last.pixels = pixels;
    last.style = style;
    last.valid = true;
  }
  font_ = last.font;
}

const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat format(StringFormatFlagsNoClip);
  return &format;
}

void AppendQPainterPath(GraphicsPath* path, const QPainterPath& q) {
  QPointF start, last;
  bool open = false;
  for (int i = 0; i < q.elementCount(); ++i) {
    const QPainterPath::Element e = q.elementAt(i);
    if (e.isMoveTo()) {
      if (open && last == start) path->CloseFigure();
      path->StartFigure();
      start = last = QPointF(e.x, e.y);
      open = false;
    } else if (e.isLineTo()) {
      path->AddLine(float(last.x()), float(last.y()), float(e.x), float(e.y));
      last = QPointF(e.x, e.y);
      open = true;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < q.elementCount()) {
      const QPainterPath::Element c2 = q.elementAt(i + 1), end = q.elementAt(i + 2);
      path->AddBezier(PointF(float(last.x()), float(last.y())), PointF(float(e.x), float(e.y)),
                      PointF(float(c2.x), float(c2.y)), PointF(float(end.x), float(end.y)));
      last = QPointF(end.x, end.y);
      open = true;
      i += 2;
    }
  }
  if (open && last == start) path->CloseFigure();
}

Status AddTextOutline(GraphicsPath* path, const QFont& font, const QString& text, const PointF& origin) {
  if (!path) return InvalidParameter;
  QPainterPath q;
  q.addText(QPointF(origin.X, origin.Y + QFontMetricsF(font).ascent()), font, text);
  AppendQPainterPath(path, q);
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return last_ = InvalidParameter;
  textHint_ = hint;
  return last_ = Ok;
}

Status Graphics::MeasureString(const WCHAR* text, int length, const Font* font, const RectF& layout,
                               const StringFormat*, RectF* bounds) {
  if (!text || !font || !bounds || font->GetLastStatus() != Ok) return last_ = InvalidParameter;
  const QString s = TextOf(text, length);
  // A chart measures one marker of one font at every point: the last answer serves again.
  struct Measured {
    bool valid = false;
    QFont font;
    QString text;
    float width = 0, height = 0;
  };
  thread_local Measured last;
  const QFont& f = font->ToQFont();
  if (!last.valid || s != last.text || !(f == last.font)) {
    const QFontMetricsF m(f);
    last.width = float(m.horizontalAdvance(s));
    last.height = float(m.height());
    last.font = f;
    last.text = s;
    last.valid = true;
  }
  *bounds = RectF(layout.X, layout.Y, last.width, last.height);
  return last_ = Ok;
}

bool Graphics::KeepsPrintedText() const {
  const pwgdi::DC* d = printer_ && keepPrinted_ ? pwgdi::DCOf(printer_) : nullptr;
  return d && d->printer && painter_->isActive();
}

bool Graphics::SetKeepsPrintedText(bool on) {
  const bool before = keepPrinted_;
  keepPrinted_ = on;
  return before;
}

void Graphics::KeepPrintedText(const QFont& font, const std::vector<std::pair<QPointF, QString>>& pieces) {
  if (!KeepsPrintedText() || pieces.empty()) return;
  pwgdi::DC* d = pwgdi::DCOf(printer_);
  pwgdi::PrintedText printed;
  printed.glyphs = painter_->worldTransform();
  printed.font = font;
  printed.clusters = pieces;
  if (painter_->hasClipping()) printed.clip = painter_->worldTransform().map(painter_->clipPath());
  pwgdi::AddPrintedText(d->printer, std::move(printed));
}

namespace {
// The font of the last text drawn, its ascent and its key: a marker at every point asks again and again.
struct FontFacts {
  bool valid = false;
  QFont font;
  qreal ascent = 0;
  QString key;
};
const FontFacts& FactsOf(const QFont& f) {
  thread_local FontFacts last;
  if (!last.valid || !(f == last.font)) {
    last.font = f;
    last.ascent = QFontMetricsF(f).ascent();
    last.key = f.key();
    last.valid = true;
  }
  return last;
}

bool SmoothText(TextRenderingHint hint) {
  return hint == TextRenderingHintAntiAlias || hint == TextRenderingHintAntiAliasGridFit ||
         hint == TextRenderingHintClearTypeGridFit;
}

// The font drawn with, made again only when the font or its smoothing changes.
const QFont& DrawnFont(const QFont& f, bool smooth) {
  thread_local struct {
    bool valid = false;
    QFont font;
    bool smooth = false;
    QFont drawn;
  } last;
  if (!last.valid || last.smooth != smooth || !(last.font == f) || last.font.styleStrategy() != f.styleStrategy()) {
    last.font = f;
    last.smooth = smooth;
    last.drawn = f;
    last.drawn.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    last.valid = true;
  }
  return last.drawn;
}

bool IsMarker(const QString& s, const QFont& drawn) {
  return s.size() <= 2 && !drawn.underline() && !drawn.strikeOut() && !drawn.overline();
}

// Glyph images up to this size come from the painter's cache of them, placed by their positions
// on the device; larger ones are outlines filled in the world of each call.
constexpr int kLargestCachedGlyph = 48;
}  // namespace

// A marker's glyphs draw with their own font and the pen: only the pen and the smoothing are set,
// and set back after, without a painter state saved and restored at every point. Glyphs fill
// with the pen's colour. The graphics' own painter draws nothing else with its pen, so a pen of
// the colour stays for the next marker; a printer's page gets its pen back.
void Graphics::DrawGlyphRuns(const QPointF& baseline, const QList<QGlyphRun>& runs, const QColor& colour,
                             bool smooth) {
  const bool smoothed = painter_->testRenderHint(QPainter::TextAntialiasing);
  if (smoothed != smooth) painter_->setRenderHint(QPainter::TextAntialiasing, smooth);
  const QPen& now = painter_->pen();
  const bool kept = now.style() == Qt::SolidLine && now.isSolid() && now.color() == colour;
  std::optional<QPen> before;
  if (onPrinter_ && !kept) before = now;
  if (!kept) painter_->setPen(colour);
  for (const QGlyphRun& run : runs) painter_->drawGlyphRun(baseline, run);
  if (before) painter_->setPen(*before);
  if (smoothed != smooth) painter_->setRenderHint(QPainter::TextAntialiasing, smoothed);
}

Status Graphics::DrawString(const WCHAR* text, int length, const Font* font, const PointF& origin,
                            const StringFormat*, const Brush* brush) {
  if (!text || !font || !brush || font->GetLastStatus() != Ok) return last_ = InvalidParameter;
  if (!painter_->isActive() && !recording_) return last_ = WrongState;
  const QString s = TextOf(text, length);
  const QFont& f = font->ToQFont();
  const FontFacts& facts = FactsOf(f);
  const QPointF baseline(origin.X, origin.Y + facts.ascent);
  // On a printer's page a text is text once: a repeated pass (a shadow) goes as outlines.
  const bool outlinedOnPaper = onPrinter_ && !keepPrinted_;
  if (painter_->isActive() && brush->GetType() == BrushTypeSolidColor && !outlinedOnPaper) {
    Color c;
    static_cast<const SolidBrush*>(brush)->GetColor(&c);
    const bool smooth = SmoothText(textHint_);
    const QFont& drawn = DrawnFont(f, smooth);
    const QList<QGlyphRun>* runs = IsMarker(s, drawn) ? MarkerGlyphs(drawn, s, painter_->layoutDirection()) : nullptr;
    if (runs && !runs->isEmpty()) {
      DrawGlyphRuns(baseline, *runs, c.ToQColor(), smooth);
      return last_ = Ok;
    }
    painter_->save();
    painter_->setRenderHint(QPainter::TextAntialiasing, smooth);
    painter_->setFont(drawn);
    painter_->setPen(c.ToQColor());
    painter_->drawText(baseline, s);
    painter_->restore();
    return last_ = Ok;
  }
  // Other brushes and metafiles: the glyph outlines filled. A chart's markers are one text of one
  // font at every point: its outline is shaped once and moved to each.
  thread_local QString lastKey, lastText;
  thread_local QPainterPath lastOutline;
  const QString& key = facts.key;
  if (key != lastKey || s != lastText) {
    QPainterPath outline;
    outline.addText(QPointF(0, 0), f, s);
    lastKey = key;
    lastText = s;
    lastOutline = outline;
  }
  return Fill(brush, lastOutline.translated(baseline));
}

Status Graphics::DrawStringInEach(const WCHAR* text, int length, const Font* font, const PointF& origin,
                                  const StringFormat* format, const Brush* brush, const QTransform* worlds,
                                  int count) {
  if (!worlds || count < 0) return last_ = InvalidParameter;
  if (count == 0) return last_ = Ok;
  if (!text || !font || !brush || font->GetLastStatus() != Ok) return last_ = InvalidParameter;
  // At once: on the graphics' own image, as cached glyph images placed by the worlds' moves alone.
  bool together = painter_->isActive() && !recording_ && !onPrinter_ && !printer_ && image_ &&
                  painter_->device() == image_ && image_->devicePixelRatio() == 1.0 &&
                  !painter_->viewTransformEnabled() && brush->GetType() == BrushTypeSolidColor;
  for (int i = 0; together && i < count; ++i) together = worlds[i].type() <= QTransform::TxTranslate;
  const QString s = together ? TextOf(text, length) : QString();
  const QFont& f = font->ToQFont();
  const bool smooth = SmoothText(textHint_);
  const QFont* drawn = together ? &DrawnFont(f, smooth) : nullptr;
  together = together && drawn->pixelSize() > 0 && drawn->pixelSize() <= kLargestCachedGlyph;
  const QList<QGlyphRun>* runs =
      together && IsMarker(s, *drawn) ? MarkerGlyphs(*drawn, s, painter_->layoutDirection()) : nullptr;
  if (!runs || runs->size() != 1) {
    for (int i = 0; i < count; ++i) {
      world_ = worlds[i];
      ApplyTransform();
      if (DrawString(text, length, font, origin, format, brush) != Ok) return last_;
    }
    return last_;
  }
  // Each glyph where the painter would put it drawn in its world: the run's position plus the
  // glyph's, mapped by that world, and given to the painter in device pixels.
  const QGlyphRun& run = runs->front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> places = run.positions();
  const qsizetype each = std::min(glyphs.size(), places.size());
  const QPointF baseline(origin.X, origin.Y + FactsOf(f).ascent);
  QList<quint32> allGlyphs;
  QList<QPointF> allPlaces;
  allGlyphs.reserve(each * count);
  allPlaces.reserve(each * count);
  for (int i = 0; i < count; ++i) {
    for (qsizetype j = 0; j < each; ++j) {
      allGlyphs.push_back(glyphs[j]);
      allPlaces.push_back(worlds[i].map(baseline + places[j]));
    }
  }
  QGlyphRun all = run;
  all.setGlyphIndexes(allGlyphs);
  all.setPositions(allPlaces);
  Color c;
  static_cast<const SolidBrush*>(brush)->GetColor(&c);
  painter_->setWorldTransform(QTransform());
  DrawGlyphRuns(QPointF(0, 0), QList<QGlyphRun>{all}, c.ToQColor(), smooth);
  world_ = worlds[count - 1];
  ApplyTransform();
  return last_ = Ok;
}

}  // namespace pwgdiplus
