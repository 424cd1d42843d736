/*
 * Flattens a laid-out QTextDocument into a list of drawing records and replays such a list onto a
 * GDI+ graphics or a device context. BuildRenderList walks blocks, lines and fragments and hands
 * the pieces to a ListBuilder, which remembers the font and colour last recorded and adds new
 * records only when they change. The order of the list therefore carries meaning: a text or bar
 * item takes the state set by the items before it, and both players follow that state from front
 * to back. The resolution has to be set before a list is built, because font heights derive from
 * the device behind the layout.
 */
#include "platform/richedit/rtf_render.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/gdiplus/text.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_picture.h"

namespace pwrichedit {
namespace {

// One device per resolution stands behind the layouts; documents keep a pointer to it, so the
// devices live as long as the process.
QPaintDevice* LayoutDevice(int dpi) {
  static std::map<int, std::unique_ptr<QImage>> devices;
  auto& device = devices[dpi];
  if (!device) {
    device = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    // QImage keeps its resolution in dots per metre: 96 dpi becomes 96 / 0.0254 = 3779.5, rounded
    // to 3780, which reads back as 96 dpi.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    device->setDotsPerMeterX(dotsPerMeter);
    device->setDotsPerMeterY(dotsPerMeter);
  }
  return device.get();
}

int DeviceDpi(QTextDocument* document) {
  const QPaintDevice* device = document->documentLayout()->paintDevice();
  return device ? device->logicalDpiY() : 96;
}

QFont ResolvedFont(const QTextCharFormat& format, const QTextDocument* document) {
  return format.font().resolve(document->defaultFont());
}

LOGFONTW LogFontOf(const QTextCharFormat& format, const QFont& font, int dpi) {
  // Zeroed throughout because Select compares whole structures with memcmp and CachedFont uses
  // their bytes as a key; stray bytes would make equal fonts look different.
  LOGFONTW lf{};
  // Qt reports a point size of -1 for a font sized in pixels. Those pixels are first turned into
  // points at 96 per inch, so 16 pixels give 12 points.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  // A negative height asks GDI for the character height rather than the cell height: 12 points
  // give -16 at 96 dpi and -24 at 144 dpi.
  lf.lfHeight = -LONG(std::lround(points * dpi / 72.0));
  lf.lfWeight = font.weight() >= QFont::Bold ? 700 : LONG(font.weight());
  lf.lfItalic = font.italic() ? 1 : 0;
  // The control draws its own bars: its fonts carry neither line.
  lf.lfCharSet = BYTE(format.hasProperty(kCharSetProperty) ? format.intProperty(kCharSetProperty) : 1);
  lf.lfPitchAndFamily = BYTE(format.intProperty(kPitchAndFamilyProperty));
  const QStringList families = font.families();
  pwfonts::SetFaceName(lf, families.isEmpty() ? font.family() : families.first());
  return lf;
}

COLORREF ColorOf(const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return 0;
  return RefOfColor(format.foreground().color());
}

// The right and bottom edges belong to the rectangle: left 10 and width 5 give right 14. Sizes
// below 1 count as 1, so right does not fall before left.
RECT Inclusive(int left, int top, int width, int height) {
  return RECT{left, top, left + std::max(1, width) - 1, top + std::max(1, height) - 1};
}

// Appends the records of one document and remembers the font and colour last recorded. Picture
// touches neither, so a run after a picture in the same format as the run before it needs no new
// font or colour record.
struct ListBuilder {
  QTextDocument* document;
  int dpi;
  RenderList list;
  bool haveFont = false;
  LOGFONTW font{};
  uint32_t nextIndex = 1;
  bool haveColor = false;
  COLORREF color = 0;

  // The font and colour of the format made current in the list.
  QFont Select(const QTextCharFormat& format) {
    const QFont qfont = ResolvedFont(format, document);
    const LOGFONTW lf = LogFontOf(format, qfont, dpi);
    // Only the font current now is compared, so text going from font A to B and back to A gives
    // three create records, with indexes 1, 2 and 3. No index is used twice within a list.
    if (!haveFont || std::memcmp(&lf, &font, sizeof lf) != 0) {
      RenderItem create;
      create.type = kItemCreateFont;
      create.index = nextIndex++;
      create.font = lf;
      list.push_back(create);
      RenderItem select;
      select.type = kItemSelectObject;
      select.index = create.index;
      list.push_back(select);
      font = lf;
      haveFont = true;
    }
    const COLORREF c = ColorOf(format);
    // The flag makes the first run record its colour even when that is 0, which equals the initial
    // value it would be compared with.
    if (!haveColor || c != color) {
      RenderItem item;
      item.type = kItemSetTextColor;
      item.color = c;
      list.push_back(item);
      color = c;
      haveColor = true;
    }
    return qfont;
  }

  // A bulleted paragraph's bullet, at the start indent of its first line in the font and colour
  // of its first character, as the editor shows it.
  void Bullet(const QTextBlock& block, const QPointF& origin) {
    const QTextBlockFormat f = block.blockFormat();
    const QTextLayout* lines = block.layout();
    if (f.intProperty(kNumberingProperty) != PFN_BULLET || !lines || lines->lineCount() == 0) return;
    const QTextCharFormat format = block.begin() != block.end() ? block.begin().fragment().charFormat() : block.charFormat();
    const QFont qfont = Select(format);
    LONG start = 0, offset = 0;
    IndentsOf(f, &start, &offset);
    const QTextLine line = lines->lineAt(0);
    // The first line's text stands at start + offset: the bullet an offset before it.
    const double x = origin.x() + line.x() - double(offset) / kTwipsPerPixel;
    const QString text(BulletCharOf(f));
    const QFontMetricsF metrics(qfont, LayoutDevice(dpi));
    const double baselineY = origin.y() + line.y() + line.ascent();
    RenderItem out;
    out.type = kItemTextOut;
    out.text.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    const int x0 = int(std::lround(x));
    const int width = int(std::lround(metrics.horizontalAdvance(text)));
    out.dx.assign(size_t(text.size()), width);
    out.bounds = RECT{x0, int(std::lround(baselineY - metrics.ascent())), x0 + width, int(std::lround(baselineY + metrics.descent()))};
    out.reference = POINT{x0, int(std::lround(baselineY))};
    list.push_back(out);
  }

  // start and length count from the beginning of the block, as line positions do. A run gives, in
  // this order, the font and colour records it needs, a highlight fill, the text and its bars. The
  // fill has to come before the text or it would cover it, and the bars rely on the colour that
  // Select has just made current.
  void Run(const QTextBlock& block, const QTextLine& line, const QPointF& origin, int start, int length,
           const QTextCharFormat& format) {
    QString text = block.text().mid(start, length);
    // Line and paragraph ends are not drawn.
    while (!text.isEmpty() && (text.back() == QChar::LineSeparator || text.back() == QChar::ParagraphSeparator)) {
      text.chop(1);
      --length;
    }
    if (text.isEmpty()) return;
    const QFont qfont = Select(format);
    // Advances from the layout's own positions, rounded where each character starts, so that a
    // run starts where the one before it ended.
    RenderItem out;
    out.type = kItemTextOut;
    out.text.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    out.dx.assign(size_t(text.size()), 0);
    const auto xAt = [&](int position) { return int(std::lround(origin.x() + line.cursorToX(position))); };
    const int x0 = xAt(start);
    int previous = x0, last = 0;
    for (int k = 1; k <= text.size(); ++k) {
      // The advance of a surrogate pair goes wholly to its first unit and the second keeps 0, as
      // the pair is one character and has no cursor position inside it.
      if (k < text.size() && text.at(k).isLowSurrogate()) continue;
      const int x = xAt(start + k);
      // Differences of rounded positions do not let rounding errors add up: characters starting at
      // 10.4 and 17.8 and ending at 25.3 round to 10, 18 and 25, so the advances are 8 and 7 and
      // the width is 15.
      out.dx[size_t(last)] = x - previous;
      previous = x;
      last = k;
    }
    const int width = previous - x0;
    // A run's box is its own font's around the line's baseline, not the line's: a picture on
    // the line makes the line taller, and the players place the glyphs from the box.
    const QFontMetricsF runMetrics(qfont, LayoutDevice(dpi));
    const double baselineY = origin.y() + line.y() + line.ascent();
    const int baseline = int(std::lround(baselineY));
    const int top = int(std::lround(baselineY - runMetrics.ascent()));
    const int bottom = int(std::lround(baselineY + runMetrics.descent()));
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
      RenderItem fill;
      fill.type = kItemHighlight;
      fill.color = RefOfColor(format.background().color());
      // Right and bottom lie one past the filled pixels here, unlike in Inclusive. This suits
      // FillRect, which leaves out those edges, and the other player, which takes right minus left
      // as the width.
      fill.bounds = RECT{x0, top, x0 + width, bottom};
      list.push_back(fill);
    }
    out.bounds = RECT{x0, top, x0 + width, bottom};
    out.reference = POINT{x0, baseline};
    list.push_back(out);
    if (format.fontUnderline() || format.fontStrikeOut()) {
      const QFontMetricsF metrics(qfont, LayoutDevice(dpi));
      const int thickness = std::max(1, int(std::lround(metrics.lineWidth())));
      const auto bar = [&](int y) {
        RenderItem item;
        item.type = kItemBitBlt;
        item.bounds = Inclusive(x0, y, width, thickness);
        item.reference = POINT{x0, y};
        item.extent = SIZE{width, thickness};
        list.push_back(item);
      };
      if (format.fontUnderline()) bar(baseline + std::max(1, int(std::lround(metrics.underlinePos()))));
      if (format.fontStrikeOut()) bar(baseline - int(std::lround(metrics.strikeOutPos())));
    }
  }

  // A picture character: a block transfer of its image, standing on the line's baseline.
  void Picture(const QTextLine& line, const QPointF& origin, int position, const QTextCharFormat& format) {
    const QImage image = PictureImage(format);
    // A null image must not reach the list: the players take a block transfer without an image for
    // a bar and would fill its area with the text colour.
    if (image.isNull()) return;
    const QSizeF size = PictureSize(format, dpi);
    const int x = int(std::lround(origin.x() + line.cursorToX(position)));
    const int width = std::max(1, int(std::lround(size.width())));
    const int height = std::max(1, int(std::lround(size.height())));
    const int top = int(std::lround(origin.y() + line.y() + line.ascent())) - height;
    RenderItem item;
    item.type = kItemBitBlt;
    item.bounds = Inclusive(x, top, width, height);
    item.reference = POINT{x, top};
    item.extent = SIZE{width, height};
    item.image = image;
    list.push_back(item);
  }
};

// Glyph outlines of the fonts played, kept between plays: a text is drawn again at every paint.
struct GlyphCache {
  QRawFont font;
  QHash<quint32, QPainterPath> paths;
  // The reference points into the hash and can go stale at the next insertion, so it has to be
  // used at once, as PlayRenderList does by translating it into a new path.
  const QPainterPath& Path(quint32 glyph) {
    auto it = paths.find(glyph);
    if (it == paths.end()) it = paths.insert(glyph, font.pathForGlyph(glyph));
    return *it;
  }
};

GlyphCache* CachedFont(const LOGFONTW& lf) {
  static std::map<std::string, std::unique_ptr<GlyphCache>> fonts;
  const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  auto& entry = fonts[key];
  if (!entry) {
    if (fonts.size() > 64) {
      fonts.clear();
      return CachedFont(lf);
    }
    QFont f = pwfonts::QFontForLogFont(lf);
    // Only the magnitude of the height counts, so -16 gives outlines at 16 pixels. The floor of 1
    // is needed because Qt rejects a pixel size of 0.
    f.setPixelSize(std::max<LONG>(1, std::abs(lf.lfHeight)));
    // Outlines are filled antialiased, so the hinting program would only cost time.
    f.setHintingPreference(QFont::PreferNoHinting);
    entry = std::make_unique<GlyphCache>();
    entry->font = QRawFont::fromFont(f);
  }
  return entry.get();
}

}  // namespace

// Call this before BuildRenderList, which reads the resolution back from the device set here. A
// zero or negative dpi means 96.
void SetLayoutResolution(QTextDocument* document, int dpi) {
  document->documentLayout()->setPaintDevice(LayoutDevice(dpi > 0 ? dpi : 96));
}

RenderList BuildRenderList(QTextDocument* document) {
  ListBuilder b{document, DeviceDpi(document), {}};
  RenderItem align;
  align.type = kItemSetTextAlign;
  // The reference point of each text item is the start of its baseline, so a device context has to
  // be told to align that way before the first text.
  align.align = TA_BASELINE | TA_LEFT;
  b.list.push_back(align);
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* lines = block.layout();
    if (!lines) continue;
    const QPointF origin = layout->blockBoundingRect(block).topLeft();
    b.Bullet(block, origin);
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const int lineStart = line.textStart(), lineEnd = lineStart + line.textLength();
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        // Fragments and lines overlap freely, so each line draws its intersection with each
        // fragment, in block positions. A line covering 10 to 25 and a fragment covering 20 to 40
        // give 20 to 25; the next line picks up the rest from 25. An empty intersection is
        // skipped.
        const int s = std::max(lineStart, fragment.position() - block.position());
        const int e = std::min(lineEnd, fragment.position() - block.position() + fragment.length());
        if (s >= e) continue;
        const QTextCharFormat format = fragment.charFormat();
        if (IsPictureFormat(format)) {
          for (int k = s; k < e; ++k) b.Picture(line, origin, k, format);
        } else {
          b.Run(block, line, origin, s, e - s, format);
        }
      }
    }
  }
  return std::move(b.list);
}

void PlayRenderList(const RenderList& list, pwgdiplus::Graphics* graphics) {
  if (!graphics) return;
  using namespace pwgdiplus;
  std::map<uint32_t, GlyphCache*> fonts;
  GlyphCache* current = nullptr;
  Color textColor(0, 0, 0);
  for (const RenderItem& item : list) {
    switch (item.type) {
      case kItemCreateFont:
        fonts[item.index] = CachedFont(item.font);
        break;
      case kItemSelectObject:
        if (auto it = fonts.find(item.index); it != fonts.end()) current = it->second;
        break;
      case kItemSetTextColor:
        // A COLORREF keeps red in its lowest byte: 0x0000FF gives Color(255, 0, 0).
        textColor = Color(BYTE(item.color), BYTE(item.color >> 8), BYTE(item.color >> 16));
        break;
      case kItemHighlight: {
        const SolidBrush brush(Color(BYTE(item.color), BYTE(item.color >> 8), BYTE(item.color >> 16)));
        graphics->FillRectangle(&brush, float(item.bounds.left), float(item.bounds.top),
                                float(item.bounds.right - item.bounds.left), float(item.bounds.bottom - item.bounds.top));
        break;
      }
      case kItemTextOut: {
        if (!current || !current->font.isValid() || item.text.empty()) break;
        const QString text = QString::fromUtf16(item.text.data(), qsizetype(item.text.size()));
        QPainterPath outline;
        float x = float(item.reference.x);
        for (int k = 0; k < text.size(); ++k) {
          // A surrogate pair is looked up as one character of two units. Both of its advances are
          // added and k skips the second unit, which keeps k in step with the advances, stored one
          // per unit.
          const int n = text.at(k).isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
          quint32 glyphs[2] = {0, 0};
          int found = 2;
          // Glyph 0 stands for a character the font lacks. It is left undrawn, but its advance
          // still counts, so the text after it stays in place.
          if (current->font.glyphIndexesForChars(text.constData() + k, n, glyphs, &found) && found && glyphs[0])
            outline.addPath(current->Path(glyphs[0]).translated(x, float(item.reference.y)));
          for (int j = 0; j < n; ++j) x += float(item.dx[size_t(k + j)]);
          k += n - 1;
        }
        GraphicsPath path(FillModeWinding);
        AppendQPainterPath(&path, outline);
        path.SetFillMode(FillModeWinding);
        const SolidBrush brush(textColor);
        graphics->FillPath(&brush, &path);
        break;
      }
      case kItemBitBlt:
        if (!item.image.isNull()) {
          graphics->DrawImage(item.image, float(item.reference.x), float(item.reference.y), float(item.extent.cx),
                              float(item.extent.cy));
        } else {
          const SolidBrush brush(textColor);
          graphics->FillRectangle(&brush, float(item.reference.x), float(item.reference.y), float(item.extent.cx),
                                  float(item.extent.cy));
        }
        break;
      // Text alignment items end up here: the outlines are placed directly by their baseline
      // origin, so this player has nothing to set for them.
      default:
        break;
    }
  }
}

void PlayRenderList(const RenderList& list, HDC dc) {
  if (!dc) return;
  std::map<uint32_t, HFONT> fonts;
  const HGDIOBJ savedFont = GetCurrentObject(dc, OBJ_FONT);
  const COLORREF savedColor = GetTextColor(dc);
  const UINT savedAlign = GetTextAlign(dc);
  // An opaque mode would paint the background colour behind the text and cover a highlight filled
  // just before it.
  const int savedMode = SetBkMode(dc, TRANSPARENT);
  COLORREF textColor = 0;
  for (const RenderItem& item : list) {
    switch (item.type) {
      case kItemCreateFont:
        if (const HFONT f = pwfonts::CreateFontIndirectW(&item.font)) {
          if (auto old = fonts.find(item.index); old != fonts.end()) pwfonts::DeleteFont(old->second);
          fonts[item.index] = f;
        }
        break;
      case kItemSelectObject:
        if (auto it = fonts.find(item.index); it != fonts.end()) SelectObject(dc, it->second);
        break;
      case kItemSetTextColor:
        textColor = item.color;
        SetTextColor(dc, item.color);
        break;
      case kItemSetTextAlign:
        SetTextAlign(dc, item.align);
        break;
      case kItemHighlight: {
        const HBRUSH brush = CreateSolidBrush(item.color);
        FillRect(dc, &item.bounds, brush);
        DeleteObject(brush);
        break;
      }
      case kItemTextOut:
        // Passing the advances makes GDI step by the widths of the layout instead of its own, so
        // neighbouring runs still meet where the list places them.
        ExtTextOutW(dc, item.reference.x, item.reference.y, 0, nullptr, item.text.data(), UINT(item.text.size()),
                    item.dx.data());
        break;
      case kItemBitBlt:
        if (!item.image.isNull()) {
          const QImage image = item.image.convertToFormat(QImage::Format_ARGB32);
          BITMAPINFO info{};
          info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
          info.bmiHeader.biWidth = image.width();
          // A negative height declares the rows as running from top to bottom, the order in which
          // QImage stores them; a positive one would turn the picture upside down.
          info.bmiHeader.biHeight = -image.height();
          info.bmiHeader.biPlanes = 1;
          info.bmiHeader.biBitCount = 32;
          info.bmiHeader.biCompression = BI_RGB;
          StretchDIBits(dc, item.reference.x, item.reference.y, item.extent.cx, item.extent.cy, 0, 0, image.width(),
                        image.height(), image.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
        } else {
          const HBRUSH brush = CreateSolidBrush(textColor);
          const HGDIOBJ old = SelectObject(dc, brush);
          PatBlt(dc, item.reference.x, item.reference.y, item.extent.cx, item.extent.cy, PATCOPY);
          SelectObject(dc, old);
          DeleteObject(brush);
        }
        break;
      default:
        break;
    }
  }
  // The saved font goes back before the loop below deletes the fonts created here, because a font
  // must not be deleted while it is selected into a context.
  SelectObject(dc, savedFont);
  SetTextColor(dc, savedColor);
  SetTextAlign(dc, savedAlign);
  SetBkMode(dc, savedMode);
  for (auto& [index, font] : fonts) pwfonts::DeleteFont(font);
}

}  // namespace pwrichedit
