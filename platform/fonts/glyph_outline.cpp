/*
 * Answers outline, metrics and kerning queries by finding the font file that draws the context's
 * current font and reading it through a shared FreeType face. Both entry points first build a
 * SizedFace, which locks the process-wide cache, opens or reuses the face and sets its size; the
 * lock lasts until they return, because the glyph slot, the face size and the kerning map are all
 * shared. An outline is loaded, leant if need be, transformed and measured, then decomposed
 * through callbacks that append records to a byte buffer. Kerning pairs are parsed once per file
 * and size, then copied from the cache.
 */
#include "platform/fonts/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

namespace {

// The faces opened so far, one per font file, kept for the process: a text asks for its glyphs
// and kerning run by run, and opening a face maps and parses its file each time.
struct FaceCache {
  std::mutex mutex;
  FT_Library library = nullptr;
  std::map<QString, FT_Face> faces;  // a file that failed to open maps to null
  // Keyed by file and em in 64ths of a pixel, since the stored amounts are already scaled and
  // rounded for that size.
  std::map<std::pair<QString, long>, std::vector<KERNINGPAIR>> kerning;
};

FaceCache& Cache() {
  static FaceCache* cache = new FaceCache;  // never freed: faces outlive every static user
  return *cache;
}

// A face at the size of a logical font, held under the cache's lock for the object's life.
class SizedFace {
 public:
  // The mutex is not recursive, so a thread must not build a second SizedFace while one lives.
  // Each early return leaves face_ null, which callers must test before use.
  explicit SizedFace(HDC dc) : lock_(Cache().mutex) {
    const HFONT font = HFONT(GetCurrentObject(dc, OBJ_FONT));
    LOGFONTW lf{};
    if (!font || !pwfonts::GetFontLogFont(font, &lf)) return;
    file_ = FileOf(lf);
    if (file_.isEmpty()) return;
    FaceCache& cache = Cache();
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) {
      cache.library = nullptr;
      return;
    }
    auto found = cache.faces.find(file_);
    if (found == cache.faces.end()) {
      FT_Face face = nullptr;
      if (FT_New_Face(cache.library, file_.toUtf8().constData(), 0, &face) != 0) face = nullptr;
      found = cache.faces.emplace(file_, face).first;
    }
    face_ = found->second;
    if (!face_) return;
    lean_ = lf.lfItalic && !(face_->style_flags & FT_STYLE_FLAG_ITALIC);
    // A negative height is the em, a positive one the cell.
    double em = std::abs(double(lf.lfHeight));
    // Height 0 falls back to an em of 16 pixels.
    if (em == 0) em = 16;
    // Scales the cell down to the em: height 20 with 2048 units per em and ascender minus
    // descender of 2400 gives 20 * 2048 / 2400, about 17.07.
    if (lf.lfHeight > 0 && face_->units_per_EM > 0 && face_->ascender - face_->descender > 0)
      em = em * face_->units_per_EM / double(face_->ascender - face_->descender);
    em_ = em;
    // Set on each construction, because the cached face keeps the size of its last user. At 72 dpi
    // a point is a pixel, so an em of 16 is passed as 1024 in 26.6 form.
    if (FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72) != 0) face_ = nullptr;
  }
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;
  FT_Face face() const { return face_; }
  double em() const { return em_; }
  const QString& file() const { return file_; }
  // An italic asked of a family without an italic face: its upright outlines are leant.
  bool lean() const { return lean_; }

 private:
  // Takes the face matching both bold and italic, otherwise the first one listed for the family,
  // so the result may be upright when italic was asked; lean_ covers that case. Empty when the
  // family has no face.
  static QString FileOf(const LOGFONTW& lf) {
    QString family = pwfonts::ResolveFontFamily(pwfonts::FaceName(lf));
    if (family.isEmpty()) family = pwfonts::QFontForLogFont(lf).family();
    const bool bold = lf.lfWeight > 500, italic = lf.lfItalic != 0;
    static const std::vector<pwfonts::InstalledFace> faces = pwfonts::FontconfigFaces();
    QString first;
    for (const pwfonts::InstalledFace& f : faces) {
      if (f.family != family) continue;
      if (first.isEmpty()) first = f.file;
      if ((f.weight > 500) == bold && f.italic == italic) return f.file;
    }
    return first;
  }
  std::unique_lock<std::mutex> lock_;
  QString file_;
  FT_Face face_ = nullptr;
  double em_ = 0;
  bool lean_ = false;
};

// The face's format-0 horizontal kerning pairs at its size, by character.
std::vector<KERNINGPAIR> ReadKerningPairs(const SizedFace& sized) {
  FT_Face face = sized.face();
  std::vector<KERNINGPAIR> out;
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length < 4) return out;
  std::vector<unsigned char> kern(length);
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, kern.data(), &length) != 0) return out;
  // The table names glyphs but callers want characters, so the character map is inverted. A glyph
  // shared by several characters keeps the first one met, and characters above 0xFFFF are left out
  // because a pair holds 16-bit codes.
  std::map<FT_UInt, FT_ULong> charOf;
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
    if (c <= 0xFFFF) charOf.emplace(glyph, c);
  const size_t size = kern.size();
  const uint16_t tables = pwbytes::GetU16BE(kern.data() + 2);
  size_t at = 4;
  for (uint16_t t = 0; t < tables && at + 6 <= size; ++t) {
    const size_t subLength = pwbytes::GetU16BE(kern.data() + at + 2);
    const uint16_t coverage = pwbytes::GetU16BE(kern.data() + at + 4);
    // Format 0 horizontal pairs only.
    if ((coverage >> 8) == 0 && (coverage & 1) && at + 14 <= size) {
      const uint16_t n = pwbytes::GetU16BE(kern.data() + at + 6);
      for (uint32_t i = 0; i < n; ++i) {
        const size_t p = at + 14 + size_t(i) * 6;
        // The pair count comes from the file, so each 6-byte pair is checked against the end of
        // the table.
        if (p + 6 > size) break;
        const auto first = charOf.find(pwbytes::GetU16BE(kern.data() + p));
        const auto second = charOf.find(pwbytes::GetU16BE(kern.data() + p + 2));
        if (first == charOf.end() || second == charOf.end()) continue;
        const int16_t amount = int16_t(pwbytes::GetU16BE(kern.data() + p + 4));
        // Font units become pixels: -100 at an em of 16 with 2048 units per em is -0.78, stored as
        // -1.
        out.push_back({WORD(first->second), WORD(second->second),
                       int32_t(std::lround(amount * sized.em() / face->units_per_EM))});
      }
    }
    // A length below the 6-byte subtable header cannot lead to a next subtable; 0 would read the
    // same one again.
    if (subLength < 6) break;
    at += subLength;
  }
  return out;
}

// Joins the halves as unsigned bits to keep the sign: value -1 with fract 0x8000 gives 0xFFFF8000,
// which is -0.5.
FT_Fixed Fixed(FIXED f) { return FT_Fixed(int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract)); }

// For example 96 (1.5 pixels) becomes 0x18000, that is value 1 and fract 0x8000.
POINTFX ToFX(const FT_Vector& v) {
  // 26.6 to 16.16.
  const int32_t x = int32_t(uint32_t(int32_t(v.x)) << 10), y = int32_t(uint32_t(int32_t(v.y)) << 10);
  return POINTFX{{uint16_t(x & 0xFFFF), int16_t(x >> 16)}, {uint16_t(y & 0xFFFF), int16_t(y >> 16)}};
}

// Contours built record by record, laid out as the outline buffer.
struct OutlineBuilder {
  bool bezier = false;
  std::vector<char> bytes;
  // Byte offsets of the open contour header and curve record, SIZE_MAX when none is open. Offsets
  // stay valid when the vector reallocates, which pointers would not.
  size_t contour = SIZE_MAX, curve = SIZE_MAX;
  WORD curveType = 0;
  FT_Vector current{};

  void Put(const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); }
  // Writes the contour's full size, header included, over its placeholder: a header and one record
  // of two points give 16 + 4 + 2 * 8 = 36. Closing the curve too keeps the next contour's points
  // out of this record.
  void EndContour() {
    if (contour == SIZE_MAX) return;
    const DWORD cb = DWORD(bytes.size() - contour);
    std::memcpy(bytes.data() + contour, &cb, 4);
    contour = curve = SIZE_MAX;
  }
  // Appends to the open record while the type stays the same, otherwise starts one with count 0,
  // then raises the count stored in the buffer.
  void Point(WORD type, const FT_Vector& p) {
    if (curve == SIZE_MAX || curveType != type) {
      curve = bytes.size();
      curveType = type;
      const WORD head[2] = {type, 0};
      Put(head, 4);
    }
    const POINTFX fx = ToFX(p);
    Put(&fx, sizeof fx);
    WORD count;
    std::memcpy(&count, bytes.data() + curve + 2, 2);
    ++count;
    std::memcpy(bytes.data() + curve + 2, &count, 2);
  }
  void Break() { curve = SIZE_MAX; }
};

OutlineBuilder* B(void* user) { return static_cast<OutlineBuilder*>(user); }

int MoveTo(const FT_Vector* to, void* user) {
  OutlineBuilder* b = B(user);
  b->EndContour();
  b->contour = b->bytes.size();
  const TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, ToFX(*to)};
  b->Put(&h, sizeof h);
  b->current = *to;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  B(user)->Point(TT_PRIM_LINE, *to);
  B(user)->current = *to;
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  OutlineBuilder* b = B(user);
  // Raises the quadratic to an equivalent cubic, each control point two thirds of the way from an
  // end to the conic's control: (0,0), (30,60), (60,0) gives (20,40) and (40,40). This needs
  // current to be the previous end point.
  if (b->bezier) {
    const FT_Vector p0 = b->current;
    const FT_Vector c1{p0.x + 2 * (control->x - p0.x) / 3, p0.y + 2 * (control->y - p0.y) / 3};
    const FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    b->Point(TT_PRIM_CSPLINE, c1);
    b->Point(TT_PRIM_CSPLINE, c2);
    b->Point(TT_PRIM_CSPLINE, *to);
  } else {
    // One record per spline: its control point and its end.
    b->Break();
    b->Point(TT_PRIM_QSPLINE, *control);
    b->Point(TT_PRIM_QSPLINE, *to);
    b->Break();
  }
  b->current = *to;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  OutlineBuilder* b = B(user);
  b->Point(TT_PRIM_CSPLINE, *c1);
  b->Point(TT_PRIM_CSPLINE, *c2);
  b->Point(TT_PRIM_CSPLINE, *to);
  b->current = *to;
  return 0;
}

}  // namespace

DWORD GetGlyphOutlineW(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
  const UINT kind = format & ~GGO_UNHINTED;
  if (kind != GGO_METRICS && kind != GGO_NATIVE && kind != GGO_BEZIER) return kGlyphOutlineError;
  const SizedFace sized(dc);
  FT_Face face = sized.face();
  if (!face) return kGlyphOutlineError;
  if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return kGlyphOutlineError;
  FT_Outline* outline = &face->glyph->outline;
  FT_Vector advance = face->glyph->advance;
  if (sized.lean()) {
    // The slant the system gives a simulated italic, about twelve degrees.
    FT_Matrix slant{0x10000, kSimulatedItalicLean, 0, 0x10000};
    FT_Outline_Transform(outline, &slant);
  }
  if (matrix) {
    // MAT2 multiplies row vectors and FreeType column vectors, so eM12 and eM21 change places: x
    // becomes eM11 * x + eM21 * y.
    FT_Matrix m{Fixed(matrix->eM11), Fixed(matrix->eM21), Fixed(matrix->eM12), Fixed(matrix->eM22)};
    FT_Outline_Transform(outline, &m);
    FT_Vector_Transform(&advance, &m);
  }
  if (metrics) {
    FT_BBox box{};
    FT_Outline_Get_CBox(outline, &box);
    // Rounds outwards to whole pixels: xMin -10 and xMax 650 in 64ths give left -1, right 11 and a
    // width of 12. The box encloses control points too, so it can exceed the curve itself. An
    // empty glyph still reports 1 by 1.
    const long left = box.xMin >> 6, top = (box.yMax + 63) >> 6;
    metrics->gmBlackBoxX = UINT(std::max<long>(((box.xMax + 63) >> 6) - left, 1));
    metrics->gmBlackBoxY = UINT(std::max<long>(top - (box.yMin >> 6), 1));
    metrics->gmptGlyphOrigin = POINT{LONG(left), LONG(top)};
    metrics->gmCellIncX = int16_t(std::lround(advance.x / 64.0));
    metrics->gmCellIncY = int16_t(std::lround(advance.y / 64.0));
  }
  if (kind == GGO_METRICS) return 1;
  OutlineBuilder b;
  b.bezier = kind == GGO_BEZIER;
  const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  if (FT_Outline_Decompose(outline, &funcs, &b) != 0) return kGlyphOutlineError;
  b.EndContour();
  const DWORD needed = DWORD(b.bytes.size());
  if (!buffer || size == 0) return needed;
  // By now the metrics have been filled in, even though no outline is copied.
  if (size < needed) return kGlyphOutlineError;
  if (needed) std::memcpy(buffer, b.bytes.data(), needed);
  return needed;
}

DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs) {
  const SizedFace sized(dc);
  FT_Face face = sized.face();
  if (!face || face->units_per_EM == 0) return 0;
  // Used directly because sized still holds the cache's lock. A font without usable pairs caches
  // an empty list, so its table is not parsed again.
  auto& kerning = Cache().kerning;
  const auto key = std::pair{sized.file(), std::lround(sized.em() * 64)};
  auto found = kerning.find(key);
  if (found == kerning.end()) found = kerning.emplace(key, ReadKerningPairs(sized)).first;
  const std::vector<KERNINGPAIR>& out = found->second;
  if (!pairs) return DWORD(out.size());
  const DWORD n = std::min<DWORD>(count, DWORD(out.size()));
  std::copy(out.begin(), out.begin() + n, pairs);
  return n;
}
