/*
 * Reads glyph outlines back through GetGlyphOutlineW and checks their curve kinds, extents and
 * metrics, and the kerning pairs of the same font. The fixture selects one large font into a
 * memory context, and Kinds fetches an outline and walks its records, giving the tests a list of
 * curve kinds and the lowest y. The italic test stands outside the fixture because it needs a font
 * and context for each family and slant.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/gdi/gdi.h"

namespace {

// A FIXED holds its fraction first and its whole part second, so {0, 1} is 1.0. The last of the
// four entries scales y by y, and -1 there turns the glyph upside down.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
constexpr MAT2 kYDown{{0, 1}, {0, 0}, {0, 0}, {0, -1}};

// DejaVu Sans at 256 units to the em, selected into a memory context.
class GlyphOutlines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
    LOGFONTW lf{};
    // A negative height sets the em itself, not the cell, which makes one unit 1/256 of the em.
    lf.lfHeight = -256;
    lf.lfWeight = 400;
    pwfonts::SetFaceName(lf, QStringLiteral("DejaVu Sans"));
    font_ = pwfonts::CreateFontIndirectW(&lf);
    dc_ = CreateCompatibleDC(0);
    old_ = SelectObject(dc_, font_);
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, and then there is no context or font to give back.
    if (!dc_) return;
    // The old font goes back in first, so that the font is no longer selected anywhere when it is
    // deleted.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    pwfonts::DeleteFont(font_);
  }
  // The record kinds of an outline, and whether every contour header is well formed.
  std::vector<WORD> Kinds(UINT format, UINT ch, const MAT2& m, int32_t* minY = nullptr) {
    GLYPHMETRICS gm{};
    // The first call has no buffer and only asks for the size; the second must fill exactly that
    // many bytes.
    const DWORD size = GetGlyphOutlineW(dc_, ch, format, &gm, 0, nullptr, &m);
    EXPECT_NE(size, kGlyphOutlineError);
    std::vector<char> buffer(size);
    EXPECT_EQ(GetGlyphOutlineW(dc_, ch, format, &gm, size, buffer.data(), &m), size);
    std::vector<WORD> kinds;
    int32_t low = INT32_MAX;
    for (size_t at = 0; at < size;) {
      TTPOLYGONHEADER h;
      std::memcpy(&h, buffer.data() + at, sizeof h);
      EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
      // A contour of length zero would keep the walk at the same place for ever.
      if (h.cb == 0) break;
      for (size_t p = at + sizeof h; p < at + h.cb;) {
        WORD kind, count;
        std::memcpy(&kind, buffer.data() + p, 2);
        std::memcpy(&count, buffer.data() + p + 2, 2);
        kinds.push_back(kind);
        for (int i = 0; i < count; ++i) {
          POINTFX pt;
          std::memcpy(&pt, buffer.data() + p + 4 + 8 * i, 8);
          // Only the whole part of the coordinate is compared. The points come from the curve
          // records; a contour's start point, held in its header, is not looked at.
          low = std::min<int32_t>(low, pt.y.value);
        }
        // Two WORDs and then 8 bytes a point: a record of 3 points takes 4 + 24 = 28 bytes.
        p += 4 + 8 * size_t(count);
      }
      at += h.cb;
    }
    if (minY) *minY = low;
    return kinds;
  }
  HFONT font_ = 0;
  HDC dc_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(GlyphOutlines, NativeBezierAndMetrics) {
  const std::vector<WORD> native = Kinds(GGO_NATIVE, 'O', kIdentity);
  EXPECT_NE(std::find(native.begin(), native.end(), TT_PRIM_QSPLINE), native.end());
  const std::vector<WORD> bezier = Kinds(GGO_BEZIER, 'O', kIdentity);
  // In this format the quadratic curves of the font must all arrive as cubic ones.
  EXPECT_EQ(std::find(bezier.begin(), bezier.end(), TT_PRIM_QSPLINE), bezier.end());
  EXPECT_NE(std::find(bezier.begin(), bezier.end(), TT_PRIM_CSPLINE), bezier.end());

  GLYPHMETRICS gm{};
  EXPECT_EQ(GetGlyphOutlineW(dc_, ' ', GGO_METRICS, &gm, 0, nullptr, &kIdentity), 1u);
  EXPECT_GT(gm.gmCellIncX, 50) << "a space advances";
  EXPECT_EQ(GetGlyphOutlineW(dc_, ' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), 0u) << "and has no outline";
  GetGlyphOutlineW(dc_, 'H', GGO_METRICS, &gm, 0, nullptr, &kIdentity);
  // 186 of 256 units is about 0.73 of the em.
  EXPECT_NEAR(gm.gmptGlyphOrigin.y, 186, 3) << "the cap height of a 256-unit em, above the baseline";
}

TEST_F(GlyphOutlines, TheMatrixMirrorsAboutTheBaseline) {
  int32_t up = 0, down = 0;
  Kinds(GGO_NATIVE, 'H', kIdentity, &up);
  // The flip turns the top of the H, about 186 above the baseline, into its lowest point.
  Kinds(GGO_NATIVE, 'H', kYDown, &down);
  EXPECT_EQ(up, 0) << "H stands on the baseline";
  EXPECT_NEAR(down, -186, 3);
}

TEST_F(GlyphOutlines, KerningPairsFromTheKernTable) {
  // With no buffer the call returns how many pairs there are.
  const DWORD count = GetKerningPairsW(dc_, 0, nullptr);
  if (count == 0) GTEST_SKIP() << "this DejaVu Sans has no kern table";
  std::vector<KERNINGPAIR> pairs(count);
  ASSERT_EQ(GetKerningPairsW(dc_, count, pairs.data()), count);
  const auto av = std::find_if(pairs.begin(), pairs.end(), [](const KERNINGPAIR& p) {
    return p.wFirst == 'A' && p.wSecond == 'V';
  });
  // Has to be fatal, as the iterator is dereferenced next.
  ASSERT_NE(av, pairs.end());
  EXPECT_LT(av->iKernAmount, 0);
}

}  // namespace

// An italic asked of a family that has no italic face gets its upright outlines leant, as the
// system simulates it; a family with one draws its own. Either way an italic "l" leans: its box
// is wider than the upright one's, while the advance stays.
TEST(GlyphOutlineItalic, AnItalicLeansWithOrWithoutAnItalicFace) {
  struct Row {
    const char* family;
  };
  for (const Row& row : {Row{"DejaVu Sans"}, Row{"IPAPGothic"}}) {
    SCOPED_TRACE(row.family);
    // A missing family is passed over, so the other one is still tried.
    if (pwfonts::ResolveFontFamily(QString::fromUtf8(row.family)).isEmpty()) continue;
    GLYPHMETRICS shapes[2]{};
    for (int italic = 0; italic < 2; ++italic) {
      LOGFONTW lf{};
      lf.lfHeight = -256;
      lf.lfWeight = 400;
      lf.lfItalic = BYTE(italic);
      pwfonts::SetFaceName(lf, QString::fromUtf8(row.family));
      const HFONT font = pwfonts::CreateFontIndirectW(&lf);
      const HDC dc = CreateCompatibleDC(0);
      const HGDIOBJ old = SelectObject(dc, font);
      ASSERT_NE(GetGlyphOutlineW(dc, 'l', GGO_METRICS, &shapes[italic], 0, nullptr, &kIdentity), kGlyphOutlineError);
      SelectObject(dc, old);
      DeleteDC(dc);
      pwfonts::DeleteFont(font);
    }
    const GLYPHMETRICS& upright = shapes[0];
    // Half the expected lean is enough to pass: an upright box 190 units high must gain more than
    // 19 in width.
    const GLYPHMETRICS& italic = shapes[1];
    // The lean over the glyph's height is about a fifth of it.
    EXPECT_GT(int(italic.gmBlackBoxX), int(upright.gmBlackBoxX) + int(upright.gmBlackBoxY) / 10);
    EXPECT_NEAR(italic.gmCellIncX, upright.gmCellIncX, upright.gmCellIncX / 5);
  }
}
