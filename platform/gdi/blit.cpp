// Bitmaps, DIB sections and blits. Every ternary raster operation is computed bit by bit on the raw
// pixel values of pattern, source and destination. Colour crosses depths this way:
// - a monochrome source (a one-bit bitmap without a colour table, or a section whose table is
//   black then white) onto a colour destination: 0 bits take the destination's text colour, 1
//   bits its background colour;
// - a colour source onto a monochrome bitmap without a table: pixels of the source context's
//   background colour become 1, all others 0;
// - any other pair goes through the colours of the pixels (nearest table entry when indexed), so
//   one-bit sections of other colours are read through their table, and every one-bit section is
//   written with the nearest of its two colours.
// Stretching takes, for every destination pixel, the source pixel under its centre; when a blit
// shrinks, the black-on-white and white-on-black modes (the first is the default) combine all the
// source pixels that fall into one destination pixel with AND or OR of their values, and the
// halftone mode averages their colours (between colour formats).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/lowmem/lowmem.h"

using pwregistry::Kind;

namespace pwgdi {
namespace {

// A source position far outside any bitmap (a damaged stretch) still clips to its edge.
int SourceIndex(double v) {
  if (!(v == v)) return 0;
  return int(std::clamp(v, -1073741824.0, 1073741823.0));
}

bool UsesSource(uint32_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool UsesPattern(uint32_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Converts source pixel values into destination pixel values.
struct SourceMap {
  enum { Direct, Table, ToMono, Generic } mode = Direct;
  std::vector<uint32_t> table;
  uint32_t monoBack = 0;  // source value that becomes 1
  const PixelFormat* from = nullptr;
  const PixelFormat* to = nullptr;
  uint32_t operator()(uint32_t v) const {
    switch (mode) {
      case Direct: return v;
      case Table: return v < table.size() ? table[v] : 0;
      case ToMono: return v == monoBack ? 1u : 0u;
      default: {
        RGBQUAD q = from->ToRgb(v);
        return to->FromRgb(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
      }
    }
  }
};

SourceMap MakeMap(DC* dst, const PixelFormat& df, const PixelFormat& sf, bool monoViaColours,
                  COLORREF srcBack) {
  SourceMap m;
  m.from = &sf;
  m.to = &df;
  if (sf.ReadsAsMonochrome() && monoViaColours && df.bpp != 1) {
    m.mode = SourceMap::Table;
    m.table = {ColorToPixel(dst, dst->st.textColor, df), ColorToPixel(dst, dst->st.bkColor, df)};
  } else if (df.bpp == 1 && df.tableless && sf.bpp != 1 && monoViaColours) {
    m.mode = SourceMap::ToMono;
    m.monoBack = sf.FromRgb(srcBack);
  } else if (sf.SameAs(df)) {
    m.mode = SourceMap::Direct;
  } else if (sf.bpp <= 8) {
    m.mode = SourceMap::Table;
    for (uint32_t i = 0; i < (1u << sf.bpp); ++i) {
      RGBQUAD q = sf.ToRgb(i);
      m.table.push_back(df.FromRgb(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
    }
  } else {
    m.mode = SourceMap::Generic;
  }
  return m;
}

struct SrcRect {
  double x, y, w, h;  // source pixels, top-down; negative sizes mirror
};

// The core of every blit: destination rectangle in device pixels (x, y, w, h; negative sizes
// mirror against the source), optional source view and rectangle.
// Source columns (or rows) for destination index i of n: the one under the pixel's centre, or,
// when shrinking in a combining stretch mode, all whose centres fall inside the pixel.
struct Span {
  int first = 0, last = -1;
};
// Only the indices from..to - 1 are mapped (kept from 0), so that a huge destination clipped to a
// small surface costs what is visible.
std::vector<Span> AxisMap(int n, int from, int to, double s0, double extent, bool flip, int size,
                          bool combine) {
  std::vector<Span> out;
  out.resize(static_cast<size_t>(std::max(to - from, 0)));
  bool shrink = combine && extent > n;
  for (int i = from; i < to; ++i) {
    Span sp;
    double c = (i + 0.5) / n;
    if (flip) c = 1 - c;
    sp.first = sp.last = SourceIndex(std::floor(s0 + c * extent));
    if (shrink) {
      double a = double(i) / n, b = double(i + 1) / n;
      if (flip) {
        double na = 1 - b, nb = 1 - a;
        a = na;
        b = nb;
      }
      int c0 = SourceIndex(std::ceil(s0 + a * extent - 0.5)), c1 = SourceIndex(std::ceil(s0 + b * extent - 0.5)) - 1;
      if (c1 >= c0) {
        sp.first = c0;
        sp.last = c1;
      }
    }
    sp.first = std::max(sp.first, 0);
    sp.last = std::min(sp.last, size - 1);
    out[size_t(i - from)] = sp;
  }
  return out;
}

// Every source row or column of a span while it has at most kSamples of them; beyond that an
// even spread of about kSamples.
constexpr int kSamples = 16;
int SampleStep(const Span& s) { return std::max(1, (s.last - s.first + kSamples) / kSamples); }

// The core of every blit: destination corners in device pixels (the second may lie left of or
// above the first, which mirrors), and an optional source view and rectangle.
BOOL Blit(DC* dst, QPoint d0, QPoint d1, const PixelView* src, SrcRect sr, const SourceMap* map,
          DWORD rop) {
  PixelView dv;
  if (!Surface(dst, &dv)) return TRUE;
  uint32_t code = (rop >> 16) & 0xFF;
  bool flipX = (d1.x() < d0.x()) != (sr.w < 0), flipY = (d1.y() < d0.y()) != (sr.h < 0);
  int L = std::min(d0.x(), d1.x()), R = std::max(d0.x(), d1.x());
  int T = std::min(d0.y(), d1.y()), B = std::max(d0.y(), d1.y());
  if (R <= L || B <= T) return TRUE;
  double sx0 = sr.w < 0 ? sr.x + sr.w : sr.x, sy0 = sr.h < 0 ? sr.y + sr.h : sr.y;
  double sw = std::fabs(sr.w), sh = std::fabs(sr.h);
  // A copy of the source when it shares pixels with the destination.
  std::vector<uint8_t> snapshot;
  PixelView sv;
  std::vector<Span> cols, rows;
  // Black-on-white keeps dark pixels when shrinking (AND), white-on-black light ones (OR).
  int mode = dst->st.stretchMode;
  // Halftone averages the colours of the pixels that fall together.
  bool average = mode == HALFTONE && map && map->from->bpp != 1 && map->to->bpp != 1;
  bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK || average;
  if (src) {
    sv = *src;
    if (sv.bits == dv.bits) {
      snapshot.assign(sv.bits, sv.bits + size_t(sv.stride) * size_t(sv.height));
      sv.bits = snapshot.data();
    }
  }
  QRegion area = QRegion(L, T, R - L, B - T) & DrawableArea(dst, dv);
  const QRect seen = area.boundingRect();
  if (area.isEmpty()) return TRUE;
  // Map entries are kept from the visible box's corner.
  const int cx0 = seen.left(), cy0 = seen.top();
  if (src) {
    cols = AxisMap(R - L, cx0 - L, seen.right() + 1 - L, sx0, sw, flipX, sv.width, combine);
    rows = AxisMap(B - T, cy0 - T, seen.bottom() + 1 - T, sy0, sh, flipY, sv.height, combine);
  }
  Source pat;
  if (UsesPattern(code)) pat = BrushSource(dst, BrushOf(dst->st.brush), dv.format);
  uint32_t mask = dv.format.ValueMask();
  bool plainCopy = src && code == 0xCC && map->mode == SourceMap::Direct && sw == R - L &&
                   sh == B - T && !flipX && !flipY && dv.format.bpp >= 8 &&
                   sv.format.fill == dv.format.fill;
  for (const QRect& rc : area) {
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
      const Span* ry = src ? &rows[size_t(y - cy0)] : nullptr;
      if (ry && ry->first > ry->last) continue;
      if (plainCopy) {
        int x0 = rc.left(), x1 = rc.right();
        while (x0 <= x1 && cols[size_t(x0 - cx0)].first > cols[size_t(x0 - cx0)].last) ++x0;
        while (x1 >= x0 && cols[size_t(x1 - cx0)].first > cols[size_t(x1 - cx0)].last) --x1;
        if (x0 > x1) continue;
        int bytes = dv.format.bpp / 8;
        std::memcpy(dv.Row(y) + size_t(x0) * bytes,
                    sv.Row(ry->first) + size_t(cols[size_t(x0 - cx0)].first) * bytes,
                    size_t(x1 - x0 + 1) * bytes);
        continue;
      }
      for (int x = rc.left(); x <= rc.right(); ++x) {
        uint32_t s = 0, p = 0;
        if (src) {
          const Span& cx = cols[size_t(x - cx0)];
          if (cx.first > cx.last) continue;
          uint32_t v = sv.Get(cx.first, ry->first);
          // Shrinking a huge source, each pixel takes a bounded, evenly spread sample of those
          // that fall together, so the cost follows the destination.
          const int stepX = SampleStep(cx), stepY = SampleStep(*ry);
          if (average && (cx.last > cx.first || ry->last > ry->first)) {
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int yy = ry->first; yy <= ry->last; yy += stepY)
              for (int xx = cx.first; xx <= cx.last; xx += stepX, ++n) {
                RGBQUAD q = sv.format.ToRgb(sv.Get(xx, yy));
                r += q.rgbRed;
                g += q.rgbGreen;
                b += q.rgbBlue;
              }
            s = dv.format.FromRgb(RGB(BYTE((r + n / 2) / n), BYTE((g + n / 2) / n), BYTE((b + n / 2) / n)));
          } else {
            for (int yy = ry->first; yy <= ry->last; yy += stepY)
              for (int xx = cx.first; xx <= cx.last; xx += stepX) {
                if (yy == ry->first && xx == cx.first) continue;
                uint32_t w = sv.Get(xx, yy);
                v = mode == BLACKONWHITE ? (v & w) : (v | w);
              }
            s = (*map)(v);
          }
        }
        if (pat.kind != Source::None && !pat.At(x, y, &p)) p = 0;
        uint32_t d = dv.Get(x, y);
        dv.Set(x, y, code == 0xCC ? s : (Rop3(code, p, s, d) & mask));
      }
    }
  }
  return TRUE;
}

QPoint DevicePoint(DC* dc, double x, double y) {
  QPointF p = ToDeviceF(dc, x, y);
  return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

// Information header plus masks and table as one block; the pixels are laid out as it says.
struct DibLayout {
  PixelFormat format;
  int width = 0, height = 0;
  bool bottomUp = true;
  int stride = 0;
};

bool Layout(const BITMAPINFO* info, UINT usage, DC* dc, DibLayout* out) {
  const RGBQUAD* palette = nullptr;
  std::vector<RGBQUAD> pal;
  if (usage == DIB_PAL_COLORS && dc) {
    if (Palette* p = PaletteOf(dc->st.palette))
      for (auto& e : p->entries) pal.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    palette = pal.data();
  }
  if (!PixelFormat::FromInfo(info, usage, &out->format, palette, int(pal.size()))) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  out->width = h.biWidth;
  out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out->bottomUp = h.biHeight > 0;
  out->stride = DibStride(out->width, out->format.bpp);
  return true;
}

void CopyRowConverted(const PixelView& from, int fy, const PixelView& to, int ty, int width) {
  if (from.format.SameAs(to.format) && from.format.bpp != 32) {
    std::memcpy(to.Row(ty), from.Row(fy), size_t(DibStride(width, from.format.bpp)));
    return;
  }
  SourceMap m;
  m.from = &from.format;
  m.to = &to.format;
  m.mode = from.format.SameAs(to.format) ? SourceMap::Direct : SourceMap::Generic;
  for (int x = 0; x < width; ++x) to.Set(x, ty, m(from.Get(x, fy)));
}

Bitmap* CompatibleBitmap(DC* dc, int w, int h) {
  PixelFormat f = PixelFormat::Rgb32();
  if (dc && dc->type == DC::Type::Memory)
    if (Bitmap* b = BitmapOf(dc->bitmap)) {
      f = b->view.format;
      f.fill = 0;
    }
  return NewBitmap(w, h, f, false);
}

// The source's pixels in src (device pixels of the source) as an image; one-bit pixels read
// as the destination's text and background colours.
QImage ViewImage(DC* dst, const PixelView& v, QRectF src) {
  const QRect r = src.normalized().toAlignedRect().intersected(QRect(0, 0, v.width, v.height));
  if (r.isEmpty()) return QImage();
  QImage img(r.size(), QImage::Format_RGB32);
  const bool mono = v.format.bpp == 1 && v.format.ReadsAsMonochrome();
  const COLORREF fore = ResolveColor(dst, dst->st.textColor), back = ResolveColor(dst, dst->st.bkColor);
  for (int y = 0; y < r.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < r.width(); ++x) {
      const uint32_t value = v.Get(r.left() + x, r.top() + y);
      if (mono) {
        const COLORREF c = value ? back : fore;
        line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      } else {
        const RGBQUAD q = v.format.ToRgb(value);
        line[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
    }
  }
  return img;
}

// A copy onto a printer's page as an image; the operations that only mark a screen or mask
// print nothing.
void PrintBlit(DC* dst, QPointF to0, QPointF to1, const PixelView& sv, QRectF src, DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  if (code != 0xCC && code != 0xEE && code != 0x88 && code != 0x33) return;
  QImage image = ViewImage(dst, sv, src);
  if (code == 0x33) image.invertPixels();
  PrintPixels(dst, QRectF(to0, to1).normalized(), image);
}

}  // namespace
}  // namespace pwgdi

using namespace pwgdi;

BOOL PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  DC* dc = DCOf(h);
  uint32_t code = (rop >> 16) & 0xFF;
  if (!dc || UsesSource(code)) return FALSE;
  Record(dc, GdiCall::PatBlt, {x, y, w, hh, int32_t(rop)});
  return Blit(dc, DevicePoint(dc, x, y), DevicePoint(dc, double(x) + w, double(y) + hh), nullptr,
              SrcRect{}, nullptr, rop);
}

BOOL StretchBlt(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, int ws, int hs2,
                DWORD rop) {
  DC* dst = DCOf(hd);
  if (!dst) return FALSE;
  uint32_t code = (rop >> 16) & 0xFF;
  if (!UsesSource(code)) return PatBlt(hd, x, y, w, h, rop);
  DC* src = DCOf(hs);
  if (!src) return FALSE;
  Record(dst, GdiCall::StretchBlt, {x, y, w, h, int32_t(hs), xs, ys, ws, hs2, int32_t(rop)});
  PixelView sv;
  if (!Surface(src, &sv)) return dst->recorder ? TRUE : FALSE;
  if (dst->printer) {
    const QPointF s0 = ToDeviceF(src, xs, ys), s1 = ToDeviceF(src, double(xs) + ws, double(ys) + hs2);
    PrintBlit(dst, ToDeviceF(dst, x, y), ToDeviceF(dst, double(x) + w, double(y) + h), sv,
              QRectF(s0, s1), rop);
    return TRUE;
  }
  PixelView dv;
  if (!Surface(dst, &dv)) return TRUE;
  QPointF s0 = ToDeviceF(src, xs, ys), s1 = ToDeviceF(src, double(xs) + ws, double(ys) + hs2);
  SourceMap map = MakeMap(dst, dv.format, sv.format, true, ResolveColor(src, src->st.bkColor));
  return Blit(dst, DevicePoint(dst, x, y), DevicePoint(dst, double(x) + w, double(y) + h), &sv,
              SrcRect{s0.x(), s0.y(), s1.x() - s0.x(), s1.y() - s0.y()}, &map, rop);
}

BOOL BitBlt(HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, DWORD rop) {
  // The same logical size on both sides; each context maps it to its own device pixels.
  return StretchBlt(hd, x, y, w, h, hs, xs, ys, w, h, rop);
}

int StretchDIBits(HDC h, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DC* dc = DCOf(h);
  if (!dc || !bits || !info) return 0;
  DibLayout lay;
  if (!Layout(info, usage, dc, &lay)) return 0;
  if (dc->recorder && !dc->printer) {
    size_t headerBytes = InfoBytes(info->bmiHeader, lay.format.table.size(), usage);
    size_t imageBytes = size_t(lay.stride) * size_t(lay.height);
    std::vector<uint8_t> blob(headerBytes + imageBytes);
    std::memcpy(blob.data(), info, headerBytes);
    std::memcpy(blob.data() + headerBytes, bits, imageBytes);
    Record(dc, GdiCall::StretchDIBits, {xd, yd, wd, hd, xs, ys, ws, hs, int32_t(usage), int32_t(rop)},
           blob.data(), blob.size());
  }
  PixelView sv;
  sv.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
  sv.width = lay.width;
  sv.height = lay.height;
  sv.stride = lay.stride;
  sv.bottomUp = lay.bottomUp;
  sv.format = lay.format;
  if (dc->printer) {
    // Rows count from the bottom in the source rectangle of a bottom-up DIB.
    const double top = lay.bottomUp ? double(lay.height) - ys - hs : ys;
    PrintBlit(dc, ToDeviceF(dc, xd, yd), ToDeviceF(dc, double(xd) + wd, double(yd) + hd), sv,
              QRectF(xs, top, ws, hs), rop);
    return hs < 0 ? -hs : hs;
  }
  PixelView dv;
  if (!Surface(dc, &dv)) return hs < 0 ? -hs : hs;
  // The source rectangle of a bottom-up image is measured from its bottom row.
  double top = lay.bottomUp ? double(lay.height) - ys - hs : ys;
  SrcRect sr{double(xs), top, double(ws), double(hs)};
  if (lay.bottomUp && hs < 0) sr = SrcRect{double(xs), double(lay.height) - ys, double(ws), double(hs)};
  SourceMap map = MakeMap(dc, dv.format, sv.format, false, 0);
  uint32_t code = (rop >> 16) & 0xFF;
  Blit(dc, DevicePoint(dc, xd, yd), DevicePoint(dc, double(xd) + wd, double(yd) + hd),
       UsesSource(code) ? &sv : nullptr, sr, &map, rop);
  return hs < 0 ? -hs : hs;
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  if (planes != 1) return 0;
  PixelFormat f;
  switch (bpp) {
    case 1: f = PixelFormat::Mono(); break;
    case 4:
    case 8:
      f.bpp = int(bpp);
      f.table = DefaultTable(int(bpp));
      break;
    case 16:
      f.bpp = 16;
      f.masks[0] = 0x7C00;
      f.masks[1] = 0x03E0;
      f.masks[2] = 0x001F;
      break;
    case 24: f.bpp = 24; break;
    case 32: f = PixelFormat::Rgb32(); break;
    default: return 0;
  }
  Bitmap* b = NewBitmap(w, h, f, false);
  if (!b) return 0;
  if (bits) {
    // Rows of device bitmaps are padded to 16 bits.
    int src = ((w * int(bpp) + 15) / 16) * 2;
    for (int y = 0; y < h; ++y)
      std::memcpy(b->view.Row(y), static_cast<const uint8_t*>(bits) + size_t(y) * size_t(src),
                  size_t(src));
  }
  return Adopt(b, Kind::Bitmap);
}

HBITMAP CreateCompatibleBitmap(HDC h, int w, int hh) {
  DC* dc = DCOf(h);
  if (!dc) return 0;
  if (w == 0 || hh == 0) return DefaultBitmap();
  Bitmap* b = CompatibleBitmap(dc, w, hh);
  return b ? Adopt(b, Kind::Bitmap) : 0;
}

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE32, DWORD) {
  if (bits) *bits = nullptr;
  DibLayout lay;
  if (!info || !Layout(info, usage, DCOf(h), &lay)) return 0;
  if (lay.format.bpp <= 8) lay.format.table.resize(size_t(1) << lay.format.bpp, RGBQUAD{0, 0, 0, 0});
  Bitmap* b = NewBitmap(lay.width, lay.height, lay.format, lay.bottomUp);
  if (!b) return 0;
  b->dibSection = true;
  b->header = info->bmiHeader;
  b->header.biSize = 40;
  b->header.biSizeImage = DWORD(b->view.stride) * DWORD(b->view.height);
  if (bits) *bits = b->view.bits;
  return Adopt(b, Kind::Bitmap);
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  DC* dc = DCOf(h);
  if (!header) return 0;
  int w = header->biWidth, hh = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  Bitmap* b = CompatibleBitmap(dc, w, hh);
  if (!b) return 0;
  HBITMAP id = Adopt(b, Kind::Bitmap);
  if ((init & CBM_INIT) && bits && info) SetDIBits(h, id, 0, UINT(hh), bits, info, usage);
  return id;
}

int SetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  Bitmap* b = BitmapOf(hb);
  DibLayout lay;
  if (!b || !bits || !info || !Layout(info, usage, DCOf(h), &lay)) return 0;
  PixelView sv;
  sv.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
  sv.width = lay.width;
  sv.stride = lay.stride;
  sv.format = lay.format;
  if (start >= UINT(lay.height)) return 0;
  int n = int(std::min<UINT>(lines, UINT(lay.height) - start));
  int width = std::min(lay.width, b->view.width);
  // The buffer holds n scan lines numbered from `start`, in the order of the image.
  sv.height = n;
  sv.bottomUp = false;
  int copied = 0;
  for (int i = 0; i < n; ++i) {
    // Scan lines count from the bitmap's bottom row for a bottom-up image, from its top else.
    int scan = int(start) + i;
    int top = lay.bottomUp ? b->view.height - 1 - scan : scan;
    if (top < 0 || top >= b->view.height) continue;
    CopyRowConverted(sv, i, b->view, top, width);
    ++copied;
  }
  return copied;
}

int GetDIBits(HDC, HBITMAP hb, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  Bitmap* b = BitmapOf(hb);
  if (!b || !info || info->bmiHeader.biSize < 40) return 0;
  BITMAPINFOHEADER& hdr = info->bmiHeader;
  uint8_t* after = reinterpret_cast<uint8_t*>(info) + hdr.biSize;
  uint8_t* masksAt = reinterpret_cast<uint8_t*>(info) + 40;
  const PixelFormat& bf = b->view.format;
  if (!bits && hdr.biBitCount == 0) {
    // Describe the bitmap itself.
    hdr.biWidth = b->view.width;
    hdr.biHeight = b->view.height;
    hdr.biPlanes = 1;
    hdr.biBitCount = WORD(bf.bpp);
    const DWORD compression = b->header.biCompression;  // a packed field: copied, not bound
    hdr.biCompression = b->dibSection ? compression : DWORD(BI_RGB);
    hdr.biSizeImage = DWORD(DibStride(b->view.width, bf.bpp)) * DWORD(b->view.height);
    hdr.biClrUsed = 0;
    hdr.biClrImportant = 0;
    if (hdr.biCompression == BI_BITFIELDS) std::memcpy(masksAt, bf.masks, 12);
    return 1;
  }
  int bpp = hdr.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (hdr.biWidth <= 0 || hdr.biHeight == 0) {
    hdr.biWidth = b->view.width;
    hdr.biHeight = b->view.height;
  }
  // The requested format: its table is the bitmap's own for the same depth, else the default one.
  PixelFormat want;
  want.bpp = bpp;
  if (bpp <= 8) {
    want.table = (bf.bpp == bpp) ? bf.table : DefaultTable(bpp);
    want.table.resize(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
    if (usage == DIB_RGB_COLORS) std::memcpy(after, want.table.data(), want.table.size() * 4);
    hdr.biClrUsed = 0;
    hdr.biCompression = BI_RGB;
  } else if (bpp == 16 || bpp == 32) {
    if (hdr.biCompression == BI_BITFIELDS) {
      uint32_t m[3];
      std::memcpy(m, masksAt, 12);
      if (!m[0] && !m[1] && !m[2]) {
        if (bf.bpp == bpp) {
          std::memcpy(m, bf.masks, 12);
        } else if (bpp == 16) {
          m[0] = 0x7C00; m[1] = 0x03E0; m[2] = 0x001F;
        } else {
          m[0] = 0xFF0000; m[1] = 0xFF00; m[2] = 0xFF;
        }
        std::memcpy(masksAt, m, 12);
      }
      std::memcpy(want.masks, m, 12);
    } else {
      hdr.biCompression = BI_RGB;
      if (bpp == 16) {
        want.masks[0] = 0x7C00; want.masks[1] = 0x03E0; want.masks[2] = 0x001F;
      } else {
        want.masks[0] = 0xFF0000; want.masks[1] = 0xFF00; want.masks[2] = 0xFF;
      }
    }
  } else {
    hdr.biCompression = BI_RGB;
  }
  int height = hdr.biHeight < 0 ? -hdr.biHeight : hdr.biHeight;
  bool bottomUp = hdr.biHeight > 0;
  int stride = DibStride(hdr.biWidth, bpp);
  hdr.biSizeImage = DWORD(stride) * DWORD(height);
  if (!bits) return 1;
  if (start >= UINT(height)) return 0;
  int n = int(std::min<UINT>(lines, UINT(height) - start));
  PixelView out;
  out.bits = static_cast<uint8_t*>(bits);
  out.width = hdr.biWidth;
  out.height = n;
  out.stride = stride;
  out.bottomUp = false;
  out.format = want;
  int width = std::min(hdr.biWidth, b->view.width);
  int copied = 0;
  for (int i = 0; i < n; ++i) {
    int scan = int(start) + i;
    int top = bottomUp ? b->view.height - 1 - scan : scan;
    if (top < 0 || top >= b->view.height) continue;
    CopyRowConverted(b->view, top, out, i, width);
    ++copied;
  }
  return copied;
}
