// Text output and measurement on contexts. The characters are laid out one by one on whole
// logical advances (as the extents sum them), then drawn without antialiasing into a mask that
// becomes the device pixels painted in the text colour.
#include "platform/gdi/text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"

namespace pwgdi {
namespace {

// One character as drawn: a code point (a surrogate pair, or what a double-byte sequence
// decodes to), with the advance the caller gave for it.
struct Cluster {
  QString text;
  int dx = 0;
  int units = 1;  // WCHARs or bytes of the caller's text it came from
};

struct Run {
  std::vector<Cluster> clusters;
  bool hasDx = false;
};

Run WideRun(const WCHAR* text, int count, const INT* dx, int dxStride) {
  Run run;
  run.hasDx = dx != nullptr;
  for (int i = 0; i < count;) {
    int n = 1;
    if (QChar::isHighSurrogate(text[i]) && i + 1 < count && QChar::isLowSurrogate(text[i + 1]))
      n = 2;
    Cluster c;
    c.text = QString(reinterpret_cast<const QChar*>(text + i), n);
    c.units = n;
    if (dx)
      for (int k = i; k < i + n; ++k) c.dx += dx[size_t(k) * size_t(dxStride)];
    run.clusters.push_back(std::move(c));
    i += n;
  }
  return run;
}

Run NarrowRun(HFONT font, const char* text, int count, const INT* dx, int dxStride) {
  Run run;
  run.hasDx = dx != nullptr;
  LOGFONTW lf{};
  pwfonts::GetFontLogFont(font, &lf);
  const UINT cp = pwfonts::CodePageOfCharset(lf.lfCharSet);
  for (int i = 0; i < count;) {
    const int n = pwcodepage::IsDBCSLeadByteEx(cp, BYTE(text[i])) && i + 1 < count ? 2 : 1;
    const QString decoded = pwfonts::NarrowTextForFont(font, text + i, n);
    int advance = 0;
    if (dx)
      for (int k = i; k < i + n; ++k) advance += dx[size_t(k) * size_t(dxStride)];
    // A byte sequence may decode to more than one character; the advance goes with the first.
    for (qsizetype j = 0; j < decoded.size();) {
      const qsizetype m = decoded[j].isHighSurrogate() && j + 1 < decoded.size() ? 2 : 1;
      run.clusters.push_back(Cluster{decoded.mid(j, m), j == 0 ? advance : 0, j == 0 ? n : 0});
      j += m;
    }
    i += n;
  }
  return run;
}

struct Layout {
  std::vector<int> pen;  // where each character starts, from the start of the run
  int width = 0;
  int ascent = 0, descent = 0;
};

Layout Measure(const QFont& font, const Run& run, int extra) {
  const QFontMetrics fm(font);
  Layout l;
  l.ascent = fm.ascent();
  l.descent = fm.descent();
  for (const Cluster& c : run.clusters) {
    l.pen.push_back(l.width);
    l.width += run.hasDx ? c.dx : fm.horizontalAdvance(c.text) + extra;
  }
  return l;
}

// The font as the device draws it: its height follows the mapping of logical units.
QFont DeviceFont(const QFont& font, double sx, double sy) {
  QFont f = font;
  f.setUnderline(false);
  f.setStrikeOut(false);
  f.setKerning(false);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  if (sy != 1.0) f.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * sy))));
  if (sx != sy && sy > 0) {
    const int stretch = f.stretch() > 0 ? f.stretch() : 100;
    f.setStretch(std::clamp(int(std::lround(stretch * sx / sy)), 1, 4000));
  }
  return f;
}

// Pixels whose mask alpha is at least half, as a region in device coordinates.
QRegion MaskRegion(const QImage& mask, QPoint origin) {
  std::vector<QRect> rects;
  for (int y = 0; y < mask.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width();) {
      if (qAlpha(line[x]) < 128) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width() && qAlpha(line[x]) >= 128) ++x;
      rects.emplace_back(origin.x() + start, origin.y() + y, x - start, 1);
    }
  }
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
  return r;
}

QRegion DeviceBox(DC* dc, const RECT& rc) {
  const QPoint a = ToDevice(dc, rc.left, rc.top), b = ToDevice(dc, rc.right, rc.bottom);
  const int L = std::min(a.x(), b.x()), R = std::max(a.x(), b.x());
  const int T = std::min(a.y(), b.y()), B = std::max(a.y(), b.y());
  if (R <= L || B <= T) return QRegion();
  return QRegion(L, T, R - L, B - T);
}

// Recorders get the advances as laid out, so that a metafile plays the text back as drawn.
void RecordText(DC* dc, int x, int y, UINT options, const RECT* rect, const Run& run,
                const Layout& l) {
  if (!dc->recorder) return;
  QString text;
  std::vector<INT> dx;
  for (size_t i = 0; i < run.clusters.size(); ++i) {
    const Cluster& c = run.clusters[i];
    text += c.text;
    const int end = i + 1 < l.pen.size() ? l.pen[i + 1] : l.width;
    dx.push_back(end - l.pen[i]);
    for (qsizetype k = 1; k < c.text.size(); ++k) dx.push_back(0);
  }
  const int count = int(text.size());
  std::vector<uint8_t> data(size_t(count) * 6);
  // No characters (an opaque box alone) leave nothing to copy, and an empty vector no buffer.
  if (count) {
    std::memcpy(data.data(), text.utf16(), size_t(count) * 2);
    std::memcpy(data.data() + size_t(count) * 2, dx.data(), dx.size() * 4);
  }
  const RECT r = rect ? *rect : RECT{0, 0, 0, 0};
  // One advance a character is recorded, so the vertical-advance flag does not go with them.
  Record(dc, GdiCall::ExtTextOut,
         {x, y, int32_t(options & ~UINT(ETO_PDY)), r.left, r.top, r.right, r.bottom, count,
          run.hasDx ? 1 : 0},
         data.data(), data.size());
}

// A printer's page takes the run as text in its font, with its background and lines.
BOOL PrintRunAsText(DC* dc, int, int, UINT options, const RECT* rect, const Run& run, const Layout& l,
                    const LOGFONTW& lf, const QFont& qfont, QPoint ref, int uStart, int vBase, double angle) {
  const double sx = std::fabs(ScaleX(dc)), sy = std::fabs(ScaleY(dc));
  const QPointF devRef = ToDeviceF(dc, ref.x(), ref.y());
  QTransform toDevice;
  toDevice.translate(devRef.x(), devRef.y());
  toDevice.rotate(-angle);
  toDevice.scale(sx, sy);
  const bool clipped = (options & ETO_CLIPPED) && rect;
  PrintedText printed;
  if (clipped) printed.clip.addRegion(DeviceBox(dc, *rect));
  QPainterPath back;
  if ((options & ETO_OPAQUE) && rect) back.addRegion(DeviceBox(dc, *rect));
  const QRectF cell(uStart, vBase - l.ascent, l.width, l.ascent + l.descent);
  if (dc->st.bkMode == OPAQUE && l.width > 0 && !run.clusters.empty()) back.addPolygon(toDevice.map(QPolygonF(cell)));
  printed.glyphs.translate(devRef.x(), devRef.y());
  printed.glyphs.rotate(-angle);
  printed.font = DeviceFont(qfont, sx, sy);
  printed.font.setStyleStrategy(QFont::PreferDefault);
  const double base = vBase * sy;
  for (size_t i = 0; i < run.clusters.size(); ++i)
    printed.clusters.emplace_back(QPointF((uStart + l.pen[i]) * sx, base), run.clusters[i].text);
  std::vector<QRectF> lines;
  if (lf.lfUnderline || lf.lfStrikeOut) {
    const QFontMetricsF fm(printed.font);
    const double lineWidth = std::max(1.0, fm.lineWidth());
    const double left = uStart * sx, width = l.width * sx;
    // In the run's own coordinates: the painter draws them with the glyphs' transform.
    if (lf.lfUnderline) lines.emplace_back(left, base + fm.underlinePos(), width, lineWidth);
    if (lf.lfStrikeOut) lines.emplace_back(left, base - fm.strikeOutPos(), width, lineWidth);
  }
  const QColor colour(GetRValue(ResolveColor(dc, dc->st.textColor)), GetGValue(ResolveColor(dc, dc->st.textColor)),
                      GetBValue(ResolveColor(dc, dc->st.textColor)));
  const COLORREF b = ResolveColor(dc, dc->st.bkColor);
  PrintRun(dc, printed, colour, back, QColor(GetRValue(b), GetGValue(b), GetBValue(b)), lines);
  return TRUE;
}

BOOL DrawRun(HDC h, int x, int y, UINT options, const RECT* rect, const Run& run) {
  DC* dc = DCOf(h);
  const HFONT font = TextFontOfDC(h);
  const QFont* qfont = pwfonts::QFontOf(font);
  if (!dc || !qfont) return FALSE;
  LOGFONTW lf{};
  pwfonts::GetFontLogFont(font, &lf);

  const Layout l = Measure(*qfont, run, dc->st.charExtra);
  RecordText(dc, x, y, options, rect, run, l);
  const UINT align = dc->st.textAlign;
  const QPoint ref = (align & TA_UPDATECP) ? dc->st.position : QPoint(x, y);
  int uStart = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    uStart = -(l.width / 2);
  else if (align & TA_RIGHT)
    uStart = -l.width;
  int vBase = l.ascent;  // the baseline below the reference point
  if ((align & TA_BASELINE) == TA_BASELINE)
    vBase = 0;
  else if (align & TA_BOTTOM)
    vBase = -l.descent;
  const double angle = lf.lfEscapement / 10.0;
  const double rad = angle * M_PI / 180.0;

  if (align & TA_UPDATECP) {
    // The current position moves to the far end of the text along its baseline.
    int along = 0;
    if ((align & TA_CENTER) == TA_CENTER)
      along = 0;
    else if (align & TA_RIGHT)
      along = -l.width;
    else
      along = l.width;
    dc->st.position = ref + QPoint(int(std::lround(along * std::cos(rad))),
                                   int(std::lround(-along * std::sin(rad))));
  }

  if (dc->printer) return PrintRunAsText(dc, x, y, options, rect, run, l, lf, *qfont, ref, uStart, vBase, angle);
  PixelView view;
  if (!Surface(dc, &view)) return TRUE;
  const QRect limit = DrawableArea(dc, view).boundingRect();
  const double sx = std::fabs(ScaleX(dc)), sy = std::fabs(ScaleY(dc));
  const QPointF devRef = ToDeviceF(dc, ref.x(), ref.y());
  QTransform toDevice;  // local (along the baseline, down from it; logical units) to device
  toDevice.translate(devRef.x(), devRef.y());
  toDevice.rotate(-angle);
  toDevice.scale(sx, sy);

  const bool clipped = (options & ETO_CLIPPED) && rect;
  const QRegion clip = clipped ? DeviceBox(dc, *rect) : QRegion();
  if ((options & ETO_OPAQUE) && rect) PaintDevicePixels(h, DeviceBox(dc, *rect), dc->st.bkColor);
  if (run.clusters.empty()) return TRUE;

  const QRectF cell(uStart, vBase - l.ascent, l.width, l.ascent + l.descent);
  if (dc->st.bkMode == OPAQUE && l.width > 0) {
    QRegion back = PolygonRegion({toDevice.map(QPolygonF(cell))}, false, limit);
    if (clipped) back &= clip;
    PaintDevicePixels(h, back, dc->st.bkColor);
  }

  // The mask covers the cells with room for overhanging glyphs.
  const double pad = l.ascent + l.descent + 2;
  QRect box =
      toDevice.map(QPolygonF(cell.adjusted(-pad, -pad, pad, pad))).boundingRect().toAlignedRect();
  box &= limit;
  if (clipped) box &= clip.boundingRect();
  if (box.isEmpty()) return TRUE;
  QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    const QFont deviceFont = DeviceFont(*qfont, sx, sy);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QTransform glyphs;  // local in device units, to the mask
    glyphs.translate(devRef.x() - box.left(), devRef.y() - box.top());
    glyphs.rotate(-angle);
    p.setTransform(glyphs);
    p.setFont(deviceFont);
    p.setPen(Qt::black);
    const double base = vBase * sy;
    for (size_t i = 0; i < run.clusters.size(); ++i)
      p.drawText(QPointF((uStart + l.pen[i]) * sx, base), run.clusters[i].text);
    const QFontMetricsF fm(deviceFont);
    const double lineWidth = std::max(1.0, std::round(fm.lineWidth()));
    const double left = uStart * sx, width = l.width * sx;
    if (lf.lfUnderline)
      p.fillRect(QRectF(left, std::round(base + fm.underlinePos()), width, lineWidth), Qt::black);
    if (lf.lfStrikeOut)
      p.fillRect(QRectF(left, std::round(base - fm.strikeOutPos()), width, lineWidth), Qt::black);
  }
  QRegion ink = MaskRegion(mask, box.topLeft());
  if (clipped) ink &= clip;
  return PaintDevicePixels(h, ink, dc->st.textColor);
}

BOOL Extent(HDC h, const Run& run, SIZE* size) {
  DC* dc = DCOf(h);
  const QFont* qfont = pwfonts::QFontOf(TextFontOfDC(h));
  if (!dc || !qfont || !size) return FALSE;
  const Layout l = Measure(*qfont, run, dc->st.charExtra);
  *size = SIZE{l.width, l.ascent + l.descent};
  return TRUE;
}

// How many of the caller's units fit in maxExtent, and the extent up to the end of each unit's
// character.
BOOL ExtentEx(HDC h, const Run& run, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  DC* dc = DCOf(h);
  const QFont* qfont = pwfonts::QFontOf(TextFontOfDC(h));
  if (!dc || !qfont || !size) return FALSE;
  const Layout l = Measure(*qfont, run, dc->st.charExtra);
  int unit = 0, fitting = 0;
  for (size_t i = 0; i < run.clusters.size(); ++i) {
    const int end = i + 1 < l.pen.size() ? l.pen[i + 1] : l.width;
    for (int k = 0; k < run.clusters[i].units && unit < count; ++k, ++unit) {
      if (dx) dx[unit] = end;
      if (end <= maxExtent && fitting == unit) fitting = unit + 1;
    }
  }
  if (fit) *fit = fitting;
  *size = SIZE{l.width, l.ascent + l.descent};
  return TRUE;
}

}  // namespace

HFONT TextFontOfDC(HDC h) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  if (pwfonts::IsFont(dc->st.font)) return dc->st.font;
  // A stock font this layer made before the font layer could, or a font deleted while selected.
  const int index = StockFontIndex(dc->st.font);
  const HFONT stock = GetStockObject(index >= 0 ? index : SYSTEM_FONT);
  return pwfonts::IsFont(stock) ? stock : 0;
}

}  // namespace pwgdi

using namespace pwgdi;

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                 UINT count, const INT* dx) {
  if ((options & ETO_GLYPH_INDEX) || (!text && count) || count > (1u << 24)) return FALSE;
  return DrawRun(dc, x, y, options, rect, WideRun(text, int(count), dx, options & ETO_PDY ? 2 : 1));
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx) {
  if ((options & ETO_GLYPH_INDEX) || (!text && count) || count > (1u << 24)) return FALSE;
  const HFONT font = TextFontOfDC(dc);
  if (!font) return FALSE;
  return DrawRun(dc, x, y, options, rect,
                 NarrowRun(font, text, int(count), dx, options & ETO_PDY ? 2 : 1));
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  if (count < 0 || (!text && count)) return FALSE;
  return Extent(dc, WideRun(text, count, nullptr, 1), size);
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  if (count < 0 || (!text && count)) return FALSE;
  const HFONT font = TextFontOfDC(dc);
  if (!font) return FALSE;
  return Extent(dc, NarrowRun(font, text, count, nullptr, 1), size);
}

BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int count, int maxExtent, INT* fit, INT* dx,
                           SIZE* size) {
  if (count < 0 || (!text && count)) return FALSE;
  return ExtentEx(dc, WideRun(text, count, nullptr, 1), count, maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, INT* fit, INT* dx,
                           SIZE* size) {
  if (count < 0 || (!text && count)) return FALSE;
  const HFONT font = TextFontOfDC(dc);
  if (!font) return FALSE;
  return ExtentEx(dc, NarrowRun(font, text, count, nullptr, 1), count, maxExtent, fit, dx, size);
}

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  return pwfonts::GetFontCharWidthW(TextFontOfDC(dc), first, last, widths) ? TRUE : FALSE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  return pwfonts::GetFontTextMetrics(TextFontOfDC(dc), tm) ? TRUE : FALSE;
}

int GetTextFaceW(HDC dc, int capacity, WCHAR* face) {
  LOGFONTW lf;
  if (!pwfonts::GetFontLogFont(TextFontOfDC(dc), &lf)) return 0;
  const QString name = pwfonts::FaceName(lf);
  if (!face) return int(name.size()) + 1;
  if (capacity <= 0) return 0;
  const int n = std::min(int(name.size()), capacity - 1);
  std::memcpy(face, name.utf16(), size_t(n) * sizeof(WCHAR));
  face[n] = 0;
  return n + 1;
}

int SetTextCharacterExtra(HDC h, int extra) {
  DC* dc = DCOf(h);
  if (!dc) return int(0x80000000u);
  const int old = dc->st.charExtra;
  dc->st.charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC h) {
  DC* dc = DCOf(h);
  return dc ? dc->st.charExtra : int(0x80000000u);
}
