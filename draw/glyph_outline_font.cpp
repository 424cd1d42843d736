/*
 * Reads glyph outlines from a GDI font and turns them into GDI+ path segments or PostScript text.
 * SetFont comes first: it creates the font and the sorted kerning pairs that GetAdvance searches.
 * WalkGlyph decodes the outline buffer into pieces and hands them to a sink, one for paths and one
 * for PostScript; the text functions call it per character and move the pen by the advance.
 * PostScript goes out through one writer shared by all fonts, and is dropped while no write
 * callback is set.
 */
#include "draw/glyph_outline_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

using pwgdiplus::GraphicsPath;
using pwgdiplus::PointF;

namespace {

// The sort in SetFont and the search in GetAdvance must both use this order: first character, then
// second, so (65, 87) comes before (66, 32).
bool PairBefore(const KERNINGPAIR& a, const KERNINGPAIR& b) {
  return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
}

GlyphPSWriter gWriter;

// A FIXED lists its fraction before its whole part, so {0, 1} is 1.0.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The fraction is unsigned and counts upwards even below zero: -1.25 is stored as value -2 and
// fraction 0xC000, and -2 + 0.75 gives it back.
float FloatOf(FIXED f) { return float(f.value) + float(f.fract) / 65536.0f; }

void Emit(const std::string& text) {
  if (gWriter.write) gWriter.write(text.c_str());
}

std::string Number(float v) {
  // Must start empty, since FormatPSNumber appends. The longest finite float takes 44 characters,
  // which fits with the blank.
  char text[64] = {};
  FormatPSNumber(&v, text);
  return text;
}

FIXED Negated(FIXED f) {
  const int32_t v = -int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
  return FIXED{uint16_t(v & 0xFFFF), int16_t(v >> 16)};
}

// A screen context with the font selected for the object's life.
class FontDC {
 public:
  explicit FontDC(HFONT font) : dc_(CreateCompatibleDC(0)) {
    if (dc_) old_ = SelectObject(dc_, font);
  }
  // The font is selected out before the context goes, but not deleted: it belongs to the
  // GlyphOutlineFont.
  ~FontDC() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = 0;
};

// The number of UTF-16 units of the character at text.
int Step(const wchar_t* text) {
  const char16_t c = char16_t(*text);
  // Reading text[1] stays inside the string, because a high surrogate is not the terminator. An
  // unpaired surrogate counts as one unit.
  return (c >= 0xD800 && c < 0xDC00 && char16_t(text[1]) >= 0xDC00 && char16_t(text[1]) < 0xE000) ? 2 : 1;
}

}  // namespace

// Returns the previous writer so that the caller can put it back.
GlyphPSWriter SetGlyphPSWriter(const GlyphPSWriter& writer) {
  const GlyphPSWriter old = gWriter;
  gWriter = writer;
  return old;
}

void FormatPSNumber(const float* value, char* text) {
  if (!value || !text) return;
  char number[64];
  std::snprintf(number, sizeof number, "%.3f", double(*value));
  // The C locale may print a decimal comma, which PostScript does not read as part of a number.
  if (char* dot = std::strchr(number, ',')) *dot = '.';
  if (std::strchr(number, '.')) {
    size_t n = std::strlen(number);
    while (n > 0 && number[n - 1] == '0') number[--n] = 0;
    if (n > 0 && number[n - 1] == '.') number[--n] = 0;
  }
  if (std::strcmp(number, "-0") == 0) std::strcpy(number, "0");
  std::strcat(text, number);
  std::strcat(text, " ");
}

GlyphOutlineFont::~GlyphOutlineFont() {
  if (font_) pwfonts::DeleteFont(font_);
}

void GlyphOutlineFont::SetFont(const LOGFONTW* lf, bool yAxisDown) {
  yAxisDown_ = yAxisDown;
  pairs_.clear();
  if (font_) pwfonts::DeleteFont(font_);
  font_ = lf ? pwfonts::CreateFontIndirectW(lf) : 0;
  if (!font_) return;
  const FontDC dc(font_);
  if (!dc.dc()) return;
  const DWORD count = GetKerningPairsW(dc.dc(), 0, nullptr);
  pairs_.resize(count);
  // The first call only counts the pairs; the second resize keeps as many as were really
  // delivered.
  if (count) pairs_.resize(GetKerningPairsW(dc.dc(), count, pairs_.data()));
  // Looked up per glyph: kept in order of the pair, the first of equal pairs first as the font gave them.
  std::stable_sort(pairs_.begin(), pairs_.end(), PairBefore);
}

// Returns -1 on failure. With a cell width of 60 and a kerning amount of -5 for the pair the
// result is 55; a next of 0, as at the end of a text, is looked up like any other character.
int GlyphOutlineFont::GetAdvance(wchar_t ch, wchar_t next) {
  if (!font_) return -1;
  const FontDC dc(font_);
  if (!dc.dc()) return -1;
  GLYPHMETRICS gm{};
  if (GetGlyphOutlineW(dc.dc(), UINT(ch), GGO_METRICS, &gm, 0, nullptr, &kIdentity) == kGlyphOutlineError) return -1;
  int advance = gm.gmCellIncX + gm.gmCellIncY;
  KERNINGPAIR wanted{};
  wanted.wFirst = WORD(ch);
  wanted.wSecond = WORD(next);
  const auto p = std::lower_bound(pairs_.begin(), pairs_.end(), wanted, PairBefore);
  if (p != pairs_.end() && p->wFirst == wanted.wFirst && p->wSecond == wanted.wSecond) advance += p->iKernAmount;
  return advance;
}

// The pieces of one glyph's outline: its start points, lines and Beziers, in glyph coordinates.
struct GlyphOutlineFont::Piece {
  // Start and Line use p[0]; Bezier holds two control points and then the end point; Close uses
  // none.
  enum Kind { Start, Line, Bezier, Close } kind;
  PointF p[3];
};

// Returns kGlyphDone, a kGlyph... error, or the first nonzero status from the sink, which stops
// the walk. A space and a glyph without an outline succeed without calling the sink.
template <class Sink>
int GlyphOutlineFont::WalkGlyph(wchar_t ch, MAT2 transform, Sink&& sink) {
  if (ch == 32) return kGlyphDone;
  if (!font_) return kGlyphQueryFailed;  // no font to ask
  const FontDC dc(font_);
  if (!dc.dc()) return kGlyphNoDC;
  // GDI outlines have Y pointing up. With the identity, this makes a point 10 above the baseline
  // come out at -10.
  if (yAxisDown_) transform.eM21 = Negated(transform.eM21), transform.eM22 = Negated(transform.eM22);
  GLYPHMETRICS gm{};
  const UINT format = GGO_BEZIER | GGO_UNHINTED;
  const DWORD size = GetGlyphOutlineW(dc.dc(), UINT(ch), format, &gm, 0, nullptr, &transform);
  if (size == kGlyphOutlineError) return kGlyphQueryFailed;
  if (size == 0) return kGlyphDone;
  std::vector<char> buffer(size);
  if (GetGlyphOutlineW(dc.dc(), UINT(ch), format, &gm, size, buffer.data(), &transform) == kGlyphOutlineError)
    return kGlyphQueryFailed;
  const auto point = [](const POINTFX& p) { return PointF(FloatOf(p.x), FloatOf(p.y)); };
  for (size_t at = 0; at + sizeof(TTPOLYGONHEADER) <= size;) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buffer.data() + at, sizeof h);
    if (h.dwType != TT_POLYGON_TYPE) return kGlyphBadContour;
    // The length must cover at least the header, so the outer loop moves on, and must end inside
    // the buffer.
    if (h.cb < sizeof h || h.cb > size - at) return kGlyphBadContour;
    PointF a = point(h.pfxStart);
    int status = sink(Piece{Piece::Start, {a, {}, {}}});
    for (size_t p = at + sizeof h; status == 0 && p + 4 <= at + h.cb;) {
      WORD kind, count;
      std::memcpy(&kind, buffer.data() + p, 2);
      std::memcpy(&count, buffer.data() + p + 2, 2);
      // Checked before the points are read: with 36 bytes left, 4 go to the record's head and at
      // most 4 points of 8 bytes fit.
      if (count > (at + h.cb - p - 4) / sizeof(POINTFX)) return kGlyphBadContour;
      std::vector<PointF> pts(count);
      for (int i = 0; i < count; ++i) {
        POINTFX fx;
        std::memcpy(&fx, buffer.data() + p + 4 + 8 * size_t(i), 8);
        pts[size_t(i)] = point(fx);
      }
      p += 4 + 8 * size_t(count);
      if (kind == TT_PRIM_LINE) {
        for (const PointF& q : pts) {
          if ((status = sink(Piece{Piece::Line, {q, {}, {}}})) != 0) break;
          a = q;
        }
      } else if (kind == TT_PRIM_QSPLINE) {
        // All points but the last are control points, and the curve passes through the midpoint of
        // each neighbouring pair. For (10, 0), (20, 10), (20, 20) the first piece ends at (15, 5)
        // and the second at (20, 20).
        for (int i = 0; i + 1 < count;) {
          const PointF b = pts[size_t(i)];
          PointF e;
          if (i + 1 == count - 1) {
            e = pts[size_t(i) + 1];
            i += 2;
          } else {
            e = PointF((b.X + pts[size_t(i) + 1].X) / 2, (b.Y + pts[size_t(i) + 1].Y) / 2);
            i += 1;
          }
          // The same curve as a cubic: from (0, 0) with control (30, 0) to (30, 30), the new
          // controls are (20, 0) and (30, 10).
          const PointF c1(a.X + 2.0f / 3 * (b.X - a.X), a.Y + 2.0f / 3 * (b.Y - a.Y));
          const PointF c2(b.X + 1.0f / 3 * (e.X - b.X), b.Y + 1.0f / 3 * (e.Y - b.Y));
          if ((status = sink(Piece{Piece::Bezier, {c1, c2, e}})) != 0) break;
          a = e;
        }
      } else if (kind == TT_PRIM_CSPLINE) {
        for (int i = 0; i + 2 < count; i += 3) {
          if ((status = sink(Piece{Piece::Bezier, {pts[size_t(i)], pts[size_t(i) + 1], pts[size_t(i) + 2]}})) != 0)
            break;
          a = pts[size_t(i) + 2];
        }
      }
    }
    // Sent even after a failed piece, so the figure is still closed; the earlier status wins.
    const int closed = sink(Piece{Piece::Close, {}});
    if (status == 0) status = closed;
    if (status != 0) return status;
    at += h.cb;
  }
  return kGlyphDone;
}

int GlyphOutlineFont::AddGlyphToPath(wchar_t ch, PointF origin, MAT2 transform, GraphicsPath* path) {
  if (!path) return kGlyphDone;
  // The sink gets only end points, while the path calls want both ends, so the last point is kept
  // here. The origin is added after the transform and is not scaled by it.
  PointF current;
  return WalkGlyph(ch, transform, [&](const Piece& piece) -> int {
    const auto at = [&](const PointF& p) { return PointF(p.X + origin.X, p.Y + origin.Y); };
    switch (piece.kind) {
      case Piece::Start:
        current = at(piece.p[0]);
        return 0;
      case Piece::Line: {
        const PointF to = at(piece.p[0]);
        const int s = path->AddLine(current.X, current.Y, to.X, to.Y);
        current = to;
        return s;
      }
      case Piece::Bezier: {
        const PointF to = at(piece.p[2]);
        const int s = path->AddBezier(current, at(piece.p[0]), at(piece.p[1]), to);
        current = to;
        return s;
      }
      case Piece::Close:
        return path->CloseFigure();
    }
    return 0;
  });
}

// Coordinates stay relative to the glyph; WriteTextAsPostScript places it with translate. The
// names m, L and c are not built-in operators, so the job must define them.
int GlyphOutlineFont::WriteGlyphAsPostScript(wchar_t ch, PointF, MAT2 transform) {
  return WalkGlyph(ch, transform, [&](const Piece& piece) -> int {
    switch (piece.kind) {
      case Piece::Start:
        Emit(Number(piece.p[0].X) + Number(piece.p[0].Y) + "m\n");
        break;
      case Piece::Line:
        Emit(Number(piece.p[0].X) + Number(piece.p[0].Y) + "L\n");
        break;
      case Piece::Bezier: {
        std::string line;
        for (const PointF& p : piece.p) line += Number(p.X) + Number(p.Y);
        Emit(line + "c ");
        break;
      }
      case Piece::Close:
        break;
    }
    return 0;
  });
}

int GlyphOutlineFont::AddTextToPath(GraphicsPath* path, const wchar_t* text, float x, float y,
                                    std::vector<std::pair<QPointF, QString>>* placed) {
  if (!path || !text) return 0;
  path->SetFillMode(pwgdiplus::FillModeWinding);
  {
    const FontDC dc(font_);
    TEXTMETRICW tm{};
    // Takes y as the top of the text and moves it to the baseline: with an ascent of 12, y 100
    // becomes 112 when Y points down and 88 when it points up.
    if (dc.dc() && pwfonts::GetFontTextMetrics(font_, &tm)) y = yAxisDown_ ? y + float(tm.tmAscent) : y - float(tm.tmAscent);
  }
  return AddBaselineTextToPath(path, text, x, y, placed);
}

int GlyphOutlineFont::AddBaselineTextToPath(GraphicsPath* path, const wchar_t* text, float x, float y,
                                            std::vector<std::pair<QPointF, QString>>* placed) {
  if (!path || !text) return 0;
  path->SetFillMode(pwgdiplus::FillModeWinding);
  int count = 0, last = 0;
  for (const wchar_t* c = text; *c; c += Step(c)) {
    last = AddGlyphToPath(*c, PointF(x, y), kIdentity, path);
    // Whitespace is left out of placed but still moves the pen. Entries are appended to what the
    // list holds.
    if (placed && !QChar::isSpace(char32_t(*c)))
      placed->emplace_back(QPointF(x, y), QString::fromWCharArray(c, Step(c)));
    const int advance = GetAdvance(*c, c[Step(c)]);
    if (advance > 0) x += float(advance);
    ++count;
  }
  // Only the last character's status lowers the count: five characters with a failing last one
  // give 4.
  return last != 0 && count > 0 ? count - 1 : count;
}

int GlyphOutlineFont::WriteTextAsPostScript(const wchar_t* text, PointF* position, uint16_t flags) {
  if (!text || !position) return 0;
  const QString wide = QString::fromWCharArray(text);
  const QByteArray narrow = pwcodepage::FromUnicode(pwfonts::CodePageOfCharset(0), wide).left(240);
  if (gWriter.writeComment) gWriter.writeComment(("Text:  " + narrow).constData());
  // The high byte of flags wins over the low one: 0x0101 gives "closepath fill", 0x0001 gives
  // "TTSym".
  const char* ending = (flags >> 8) ? "closepath fill\n" : (flags & 0xFF) ? "TTSym\n" : "f\n";
  int count = 0, last = 0;
  for (const wchar_t* c = text; *c; c += Step(c)) {
    // The gsave and grestore pair keeps the translations from adding up, so each glyph is placed
    // from the full position, which the caller finds moved past the text afterwards.
    Emit("gsave " + Number(position->X) + Number(position->Y) + "translate newpath ");
    last = WriteGlyphAsPostScript(*c, *position, kIdentity);
    Emit(std::string(ending) + "grestore\r");
    const int advance = GetAdvance(*c, c[Step(c)]);
    if (advance > 0) position->X += float(advance);
    ++count;
  }
  return last != 0 && count > 0 ? count - 1 : count;
}
