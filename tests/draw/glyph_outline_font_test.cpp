/*
 * Checks the conversion of text to glyph outlines, both as points in a path and as PostScript
 * text. The fixture swaps in a writer that gathers the output in one global string, and puts the
 * former writer back afterwards. Tests that need real glyphs load DejaVu Sans and skip when it is
 * not installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "draw/glyph_outline_font.h"
#include "platform/fonts/fonts.h"

namespace {

using pwgdiplus::GraphicsPath;
using pwgdiplus::PointF;
using pwgdiplus::RectF;

// Global because the writer's lambdas capture nothing; SetUp empties it for each test.
std::string gWritten;

class GlyphFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetGlyphPSWriter({[](const char* t) { gWritten += t; },
                               [](const char* t) { gWritten += std::string("% ") + t + "\r"; }});
    gWritten.clear();
  }
  void TearDown() override { SetGlyphPSWriter(saved_); }
  static bool HaveDejaVu() { return !pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty(); }
  static void DejaVu(GlyphOutlineFont* f, bool yDown) {
    LOGFONTW lf{};
    // A negative height asks for an em of 100 units rather than a cell height.
    lf.lfHeight = -100;
    lf.lfWeight = 400;
    pwfonts::SetFaceName(lf, QStringLiteral("DejaVu Sans"));
    f->SetFont(&lf, yDown);
  }
  GlyphPSWriter saved_;
};

// The number is appended after the text already in the buffer, followed by one space. A value that
// rounds to zero loses its minus sign too: -0.0001 gives "0 ".
TEST_F(GlyphFonts, NumbersDropTheirTrailingZeros) {
  const struct {
    float v;
    const char* text;
  } cases[] = {{12.5f, "12.5 "}, {3.0f, "3 "}, {0.0f, "0 "}, {-1.25f, "-1.25 "}, {-0.0001f, "0 "}, {100.0f, "100 "}};
  for (const auto& c : cases) {
    char text[32] = "x ";
    FormatPSNumber(&c.v, text);
    EXPECT_EQ(std::string(text), std::string("x ") + c.text) << c.v;
  }
}

TEST_F(GlyphFonts, KerningSpacesAndCounts) {
  if (!HaveDejaVu()) GTEST_SKIP() << "no DejaVu Sans";
  GlyphOutlineFont font;
  DejaVu(&font, true);
  ASSERT_GT(font.PairCount(), 0);
  const int a = font.GetAdvance(L'A', 0), av = font.GetAdvance(L'A', L'V'), v = font.GetAdvance(L'V', 0);
  EXPECT_LT(av, a) << "A before V is kerned";
  PointF at(10, 20);
  EXPECT_EQ(font.WriteTextAsPostScript(L"AV", &at, 0), 2);
  // Each advance takes the next character into account, and the last has 0 as its next: the pen
  // moves by the kerned A and then the plain V.
  EXPECT_FLOAT_EQ(at.X, float(10 + av + v));
  // The translation holds the starting point (10, 20), although the call then moves the caller's
  // point.
  EXPECT_EQ(gWritten.rfind("% Text:  AV\rgsave 10 20 translate newpath ", 0), 0u) << gWritten.substr(0, 60);
  EXPECT_NE(gWritten.find("f\ngrestore\r"), std::string::npos);

  GraphicsPath path;
  EXPECT_EQ(font.AddTextToPath(&path, L" ", 0, 0), 1);
  EXPECT_EQ(path.GetPointCount(), 0) << "a space adds nothing";
  at = PointF(0, 0);
  gWritten.clear();
  font.WriteTextAsPostScript(L" ", &at, 0);
  EXPECT_GT(at.X, 0) << "but advances";
  EXPECT_EQ(gWritten.find(" m\n"), std::string::npos);
}

// The two paths are mirror images in y. With a baseline 90 below the top and an H 70 high, down
// spans 20 to 90 and up spans -90 to -20, so the bottom of one is the negated top of the other.
TEST_F(GlyphFonts, TheYAxisDownMirrorsAboutTheBaseline) {
  if (!HaveDejaVu()) GTEST_SKIP() << "no DejaVu Sans";
  RectF down, up;
  {
    GlyphOutlineFont font;
    DejaVu(&font, true);
    GraphicsPath path;
    ASSERT_EQ(font.AddTextToPath(&path, L"H", 0, 0), 1);
    path.GetBounds(&down);
  }
  {
    GlyphOutlineFont font;
    DejaVu(&font, false);
    GraphicsPath path;
    ASSERT_EQ(font.AddTextToPath(&path, L"H", 0, 0), 1);
    path.GetBounds(&up);
  }
  // The same height either way; down, H stands on the baseline an ascent below the top.
  EXPECT_NEAR(down.Height, up.Height, 0.5);
  EXPECT_NEAR(down.Y + down.Height, -(up.Y), 0.5) << "the baseline: the ascent from the top either way";
  EXPECT_GT(down.Y, 0);
  EXPECT_LT(up.Y + up.Height, 0.5);
}

// Failed outlines do not stop the walk through the text, but the count comes out one short: 1 for
// "HH" and 0 for "H". A failed advance is -1.
TEST_F(GlyphFonts, AFailingLastGlyphCountsOneFewer) {
  GlyphOutlineFont none;  // no font: every outline query fails
  GraphicsPath path;
  EXPECT_EQ(none.AddTextToPath(&path, L"HH", 0, 0), 1);
  PointF at;
  EXPECT_EQ(none.WriteTextAsPostScript(L"H", &at, 0), 0);
  EXPECT_EQ(none.GetAdvance(L'H', 0), -1);
}

}  // namespace
