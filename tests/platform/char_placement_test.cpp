/*
 * Checks the calls that place characters, kern them and map them to glyph indices, using a real
 * DejaVu Sans font selected into a memory DC. The fixture builds the font and the DC for each test
 * and releases them afterwards. Expected positions are computed from the same DC's kerning table
 * and character widths, so no font metrics are hard-coded. The failure cases pass a null DC and
 * need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fonts/char_placement.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

namespace {

class CharPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves dc_ at 0, which TearDown tests before it releases anything.
    if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
    LOGFONTW lf{};
    lf.lfHeight = -64;
    lf.lfWeight = 400;
    pwfonts::SetFaceName(lf, QStringLiteral("DejaVu Sans"));
    font_ = pwfonts::CreateFontIndirectW(&lf);
    dc_ = CreateCompatibleDC(0);
    old_ = SelectObject(dc_, font_);
  }
  void TearDown() override {
    if (!dc_) return;
    // The former object goes back first, so that the font is no longer selected when it is
    // deleted.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    pwfonts::DeleteFont(font_);
  }
  int Width(UINT c) {
    INT w = 0;
    GetCharWidth32W(dc_, c, c, &w);
    return w;
  }
  HFONT font_ = 0;
  HDC dc_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(CharPlacement, KerningFollowsTheKernPairs) {
  // A null buffer asks for the count alone; the second call fills a table of that size.
  const DWORD pairs = GetKerningPairsW(dc_, 0, nullptr);
  EXPECT_EQ(GetFontLanguageInfo(dc_), pairs ? GCP_USEKERNING : 0u);
  // Both stay 0 when the font has no such pair, so the sums below hold for it too.
  int av = 0, va = 0;
  if (pairs) {
    std::vector<KERNINGPAIR> table(pairs);
    GetKerningPairsW(dc_, pairs, table.data());
    for (const KERNINGPAIR& p : table)
      if (p.wFirst == 'A' && p.wSecond == 'V')
        av = p.iKernAmount;
      else if (p.wFirst == 'V' && p.wSecond == 'A')
        va = p.iKernAmount;
  }
  // None of these starting values is an expected result, so an array left unwritten fails.
  int dx[3] = {-1, -1, -1};
  UINT order[3] = {9, 9, 9};
  GCP_RESULTSA r{};
  r.lStructSize = sizeof r;
  r.lpDx = dx;
  r.lpOrder = order;
  const DWORD size = GetCharacterPlacementA(dc_, "AVA", 3, 0, &r, GCP_USEKERNING);
  EXPECT_EQ(dx[0], Width('A') + av) << "the pair's kerning goes to its first character";
  EXPECT_EQ(dx[1], Width('V') + va);
  EXPECT_EQ(dx[2], Width('A')) << "the last character has no pair";
  // The low word of the result is the total advance, kerning included.
  EXPECT_EQ(int(size & 0xFFFF), dx[0] + dx[1] + dx[2]);
  EXPECT_EQ(std::vector<UINT>(order, order + 3), (std::vector<UINT>{0, 1, 2}));
  GetCharacterPlacementA(dc_, "AVA", 3, 0, &r, 0);
  EXPECT_EQ(dx[0], Width('A')) << "without the flag no kerning";
}

TEST_F(CharPlacement, GlyphIndicesComeFromTheCharacterMapAndMarkMissingGlyphs) {
  const WCHAR text[] = {u'A', u'B', 0xE123, u'A'};
  WORD glyphs[4] = {};
  ASSERT_EQ(GetGlyphIndicesW(dc_, text, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 4u);
  EXPECT_NE(glyphs[0], 0);
  EXPECT_NE(glyphs[0], 0xFFFF);
  EXPECT_NE(glyphs[1], glyphs[0]);
  EXPECT_EQ(glyphs[2], 0xFFFF) << "a private-use character DejaVu Sans has no glyph for";
  EXPECT_EQ(glyphs[3], glyphs[0]);
  ASSERT_EQ(GetGlyphIndicesW(dc_, text + 2, 1, glyphs, 0), 1u);
  EXPECT_EQ(glyphs[0], 0) << "without the flag a missing glyph is the .notdef glyph";
  // With no characters to map, the output array may be null.
  EXPECT_EQ(GetGlyphIndicesW(dc_, text, 0, nullptr, 0), 0u);
}

TEST(CharPlacementFailures, BadContextsAndCounts) {
  EXPECT_EQ(GetFontLanguageInfo(0), GCP_ERROR);
  GCP_RESULTSA r{};
  EXPECT_EQ(GetCharacterPlacementA(0, "A", 1, 0, &r, 0), 0u);
  WORD glyph = 0;
  const WCHAR a = u'A';
  EXPECT_EQ(GetGlyphIndicesW(0, &a, 1, &glyph, 0), 0xFFFFFFFFu) << "no font: GDI_ERROR";
}

}  // namespace
