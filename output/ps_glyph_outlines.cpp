#include "output/ps_glyph_outlines.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "draw/glyph_outline_font.h"
#include "objects/object_attributes.h"
#include "output/ps_driver.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/gdi/gdi.h"
#include "text/fonts/font_manager.h"
#include "toolbox/fonts.h"
#include "toolbox/pwml.h"

namespace pwoutput {

namespace {

constexpr int32_t kScreenDpi = 96;

int32_t FixedOf(const POINTFX& p, bool y) {
  const FIXED f = y ? p.y : p.x;
  return int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
}

std::string Coordinates(int32_t x, int32_t y) { return PSReal(x / 65536.0) + PSReal(y / 65536.0); }

bool DoubleByteCharset(uint8_t charset) {
  return charset == 128 || charset == 129 || charset == 130 || charset == 134 || charset == 136;
}

// A glyph's outline as read for a font and character code: its metrics and path operators.
struct KeptGlyph {
  bool read = false;
  GLYPHMETRICS metrics{};
  std::string path;
};

// While an export keeps them, the glyphs read so far (a chart's marker at every point reads one
// glyph again and again); outside one, none, for the fonts may change between exports.
int gKeepingGlyphs = 0;
std::map<std::string, KeptGlyph> gKeptGlyphs;

std::string GlyphKey(const LOGFONTW& lf, UINT code, UINT codePage) {
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  key.append(reinterpret_cast<const char*>(&code), sizeof code);
  key.append(reinterpret_cast<const char*>(&codePage), sizeof codePage);
  return key;
}

const KeptGlyph* KeptGlyphOf(const LOGFONTW& lf, UINT code, UINT codePage) {
  if (!gKeepingGlyphs) return nullptr;
  const auto at = gKeptGlyphs.find(GlyphKey(lf, code, codePage));
  return at == gKeptGlyphs.end() ? nullptr : &at->second;
}

const KeptGlyph* KeepGlyph(const LOGFONTW& lf, UINT code, UINT codePage, KeptGlyph glyph) {
  thread_local KeptGlyph last;
  if (!gKeepingGlyphs) {
    last = std::move(glyph);
    return &last;
  }
  if (gKeptGlyphs.size() >= 4096) gKeptGlyphs.clear();
  return &(gKeptGlyphs[GlyphKey(lf, code, codePage)] = std::move(glyph));
}

// The font the element's glyphs are read in: the port's font at the text style's size and script.
bool DeriveGlyphLogFont(const PSElement* e, const TextStyle& style, LOGFONTW* out) {
  const uint16_t script = uint16_t(style.styleKey);
  LOGFONTW lf{};
  const HFONT portFont = HFONT(reinterpret_cast<uintptr_t>(pwml_GetPortHFONT(e->port)));
  const bool fromPort = portFont && pwfonts::GetFontLogFont(portFont, &lf);
  // The port's font is the caller's to delete: one was left behind for every text and marker.
  if (portFont) pwfonts::DeleteFont(portFont);
  if (!fromPort) {
    if (!e->haveLogFont) return false;
    lf = e->logFont;
  }
  lf.lfCharSet = BYTE(script & 0xFF);
  lf.lfPitchAndFamily = BYTE(script >> 8);
  const auto scaled = [](LONG height) { return LONG(-std::abs(int64_t(height)) * 256 * 72 / kScreenDpi); };
  lf.lfHeight = scaled(lf.lfHeight);
  // The text style's font comes back at its size in points, not in screen pixels: scaled as
  // pixels, its outlines were three quarters of the size the window draws.
  TextStyle asked = style;
  if (GetLogFontForText(0, &asked, &lf)) lf.lfHeight = LONG(-std::abs(int64_t(lf.lfHeight)) * 256);
  *out = lf;
  return true;
}

// What the font of the last element was made from: while an export keeps the glyphs, the same
// port font, text style and element font give the same font (a marker at every point asks again).
struct GlyphFontAsked {
  GrafPtr current = nullptr;
  int16_t txFont = 0, txSize = 0;
  uint8_t txFace = 0;
  TextStyle style{};
  int16_t haveLogFont = 0;
  LOGFONTW logFont{};
  bool operator==(const GlyphFontAsked& o) const {
    return current == o.current && txFont == o.txFont && txSize == o.txSize && txFace == o.txFace &&
           std::memcmp(&style, &o.style, sizeof style) == 0 && haveLogFont == o.haveLogFont &&
           std::memcmp(&logFont, &o.logFont, sizeof logFont) == 0;
  }
};

struct KeptGlyphFont {
  bool valid = false;
  GlyphFontAsked asked;
  bool made = false;
  LOGFONTW lf{};
};
KeptGlyphFont gKeptGlyphFont;

bool GlyphLogFont(const PSElement* e, const TextStyle& style, LOGFONTW* lf) {
  if (!gKeepingGlyphs) return DeriveGlyphLogFont(e, style, lf);
  GlyphFontAsked asked;
  pwml_GetPort(&asked.current);
  if (asked.current) {
    asked.txFont = asked.current->txFont;
    asked.txSize = asked.current->txSize;
    asked.txFace = asked.current->txFace;
  }
  asked.style = style;
  asked.haveLogFont = e->haveLogFont;
  if (e->haveLogFont) asked.logFont = e->logFont;
  KeptGlyphFont& kept = gKeptGlyphFont;
  if (!kept.valid || !(kept.asked == asked)) {
    kept.asked = asked;
    kept.made = DeriveGlyphLogFont(e, style, &kept.lf);
    kept.valid = true;
  }
  if (kept.made) *lf = kept.lf;
  return kept.made;
}

}  // namespace

namespace {
uint32_t gKeepingRun = 0;
}  // namespace

GlyphOutlineKeeping::GlyphOutlineKeeping() {
  if (gKeepingGlyphs++ == 0) ++gKeepingRun;
}

uint32_t GlyphOutlineKeepingRun() { return gKeepingGlyphs ? gKeepingRun : 0; }

GlyphOutlineKeeping::~GlyphOutlineKeeping() {
  if (--gKeepingGlyphs == 0) {
    gKeptGlyphs.clear();
    gKeptGlyphFont = KeptGlyphFont{};
  }
}

std::string GlyphOutlinePath(const void* buffer, size_t size) {
  std::string out;
  const char* data = static_cast<const char*>(buffer);
  size_t at = 0;
  while (data && at + sizeof(TTPOLYGONHEADER) <= size) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, data + at, sizeof h);
    if (h.cb < sizeof h || h.cb > size - at) break;
    const size_t end = at + h.cb;
    int32_t cx = FixedOf(h.pfxStart, false), cy = FixedOf(h.pfxStart, true);
    out += Coordinates(cx, cy) + "m\n";
    size_t p = at + sizeof h;
    while (p + 4 <= end) {
      WORD type, count;
      std::memcpy(&type, data + p, 2);
      std::memcpy(&count, data + p + 2, 2);
      if (count > (end - p - 4) / sizeof(POINTFX)) break;
      std::vector<POINTFX> pts(count);
      if (count) std::memcpy(pts.data(), data + p + 4, count * sizeof(POINTFX));
      p += 4 + size_t(count) * sizeof(POINTFX);
      if (type == TT_PRIM_LINE) {
        for (const POINTFX& q : pts) {
          cx = FixedOf(q, false), cy = FixedOf(q, true);
          out += Coordinates(cx, cy) + "L\n";
        }
      } else if (type == TT_PRIM_QSPLINE && count >= 2) {
        for (int k = 0; k + 1 < count; ++k) {
          const int64_t qx = FixedOf(pts[k], false), qy = FixedOf(pts[k], true);
          int64_t ex = FixedOf(pts[k + 1], false), ey = FixedOf(pts[k + 1], true);
          if (k < count - 2) ex = (qx + ex) / 2, ey = (qy + ey) / 2;
          const int32_t c1x = int32_t(cx + 2 * (qx - cx) / 3), c1y = int32_t(cy + 2 * (qy - cy) / 3);
          const int32_t c2x = int32_t(ex + 2 * (qx - ex) / 3), c2y = int32_t(ey + 2 * (qy - ey) / 3);
          out += Coordinates(c1x, c1y) + Coordinates(c2x, c2y) + Coordinates(int32_t(ex), int32_t(ey)) + "curveto\n";
          cx = int32_t(ex), cy = int32_t(ey);
        }
      } else if (type == TT_PRIM_CSPLINE) {
        // The cubic splines of a CFF font: skipped, they would leave holes in its glyphs.
        for (size_t k = 0; k + 2 < pts.size(); k += 3) {
          out += Coordinates(FixedOf(pts[k], false), FixedOf(pts[k], true)) +
                 Coordinates(FixedOf(pts[k + 1], false), FixedOf(pts[k + 1], true)) +
                 Coordinates(FixedOf(pts[k + 2], false), FixedOf(pts[k + 2], true)) + "curveto\n";
          cx = FixedOf(pts[k + 2], false), cy = FixedOf(pts[k + 2], true);
        }
      }
    }
    at = end;
  }
  return out;
}

const char* GlyphPaintLine(int16_t paintMode) {
  if (paintMode >= 256) return "closepath fill\n";
  return (paintMode & 0xFF) ? "TTSym\n" : "f\n";
}

int16_t EmitGlyphOutlines(PSElement* e, const int32_t* positions, int16_t paintMode) {
  if (!e) return 0;
  const std::string comment = "Text:  " + std::string(e->text, strnlen(e->text, 240));
  PSEmitComment(comment.c_str());
  const std::string y = PSLValue(e->baseline);
  static const std::string scale = [] {
    const std::string one = FormatWithUSLocale("%.3f", 1.0);
    return one + " 256 div " + one + " 256 div scale\n";
  }();
  if (!positions) PSEmit("currentpoint translate\n");
  TextStyle style;
  std::memcpy(&style, e->textStyle, sizeof style);
  LOGFONTW lf{};
  if (!GlyphLogFont(e, style, &lf)) return 1;
  // The font is made when a glyph is not among those kept.
  HDC dc = 0;
  HFONT font = 0;
  HGDIOBJ old = 0;
  const MAT2 matrix{{0, 1}, {0, 0}, {0, 0}, {0, -1}};
  const UINT codePage = pwfonts::CodePageOfCharset(lf.lfCharSet);
  const char* text = e->text;
  const int32_t length = int32_t(strnlen(text, kPSElementTextMax));
  int32_t advance = 0, lastX = 0;
  GLYPHMETRICS metrics{}, previous{};
  int16_t status = 0;
  // Into the output buffer the glyphs' lines go at once, the bytes of their emits one by one; to
  // a printer each stays an emit of its own, for each ends a line there.
  const bool batched = gPSContext && gPSContext->toBuffer;
  std::string out;
  const auto put = [&](const std::string& line) {
    out += line;
    if (!batched) {
      PSEmit(out.c_str());
      out.clear();
    }
  };
  for (int32_t i = 0; i < length; ++i) {
    put("gsave\n");
    if (positions) {
      lastX = positions[std::min(i, kPSElementPositions - 1)];
      put(PSLValue(lastX) + " " + y + " translate\n");
    }
    put(scale);
    if (i > 0) {
      advance += previous.gmCellIncX;
      if (!positions) put(" " + std::to_string(advance) + " 0 rmoveto currentpoint translate\n");
    }
    put("newpath\n");
    UINT code = uint8_t(text[i]);
    if (DoubleByteCharset(lf.lfCharSet) && i + 1 < length && pwcodepage::IsDBCSLeadByteEx(codePage, BYTE(code)))
      code = code << 8 | uint8_t(text[++i]);
    // The outline is asked by character code: narrow codes of the font's code page, decoded.
    const KeptGlyph* kept = KeptGlyphOf(lf, code, codePage);
    KeptGlyph made;
    if (!kept) {
      if (!dc) {
        dc = CreateCompatibleDC(0);
        font = pwfonts::CreateFontIndirectW(&lf);
        old = SelectObject(dc, font);
      }
      const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
      const QString decoded = code > 0xFF ? pwcodepage::ToUnicode(codePage, QByteArray(bytes, 2))
                                          : pwcodepage::ToUnicode(codePage, QByteArray(bytes + 1, 1));
      const UINT wide = decoded.isEmpty() ? code : UINT(decoded.at(0).unicode());
      const DWORD size = GetGlyphOutlineW(dc, wide, GGO_NATIVE, &made.metrics, 0, nullptr, &matrix);
      std::vector<char> outline(size == kGlyphOutlineError ? 0 : size_t(size) + 4);
      made.read = size != kGlyphOutlineError &&
                  (!size || GetGlyphOutlineW(dc, wide, GGO_NATIVE, &made.metrics, size, outline.data(), &matrix) !=
                                kGlyphOutlineError);
      if (made.read) made.path = GlyphOutlinePath(outline.data(), size);
      kept = KeepGlyph(lf, code, codePage, std::move(made));
    }
    metrics = kept->metrics;
    if (!kept->read) {
      put("grestore\n");
      status = 1;
      break;
    }
    // A path's text ends at its first zero byte, as its emit ended it.
    put(kept->path.c_str());
    put(GlyphPaintLine(paintMode));
    put("grestore\n");
    previous = metrics;
  }
  if (!out.empty()) PSEmitBytes(out.data(), int32_t(out.size()));
  if (positions && status == 0 && length > 0)
    e->point1 = LPoint{e->baseline, int32_t(lastX + previous.gmptGlyphOrigin.x + int32_t(previous.gmBlackBoxX))};
  if (dc) {
    SelectObject(dc, old);
    pwfonts::DeleteFont(font);
    DeleteDC(dc);
  }
  return status;
}

void InstallGlyphPSWriter() {
  GlyphPSWriter writer;
  writer.write = [](const char* text) { PSEmit(text); };
  writer.writeComment = [](const char* text) { PSEmitComment(text); };
  SetGlyphPSWriter(writer);
}

}  // namespace pwoutput
