/*
 * Turns glyph outline buffers into PostScript path text and checks the result at two levels. The
 * first tests assemble contours by hand, so the curve arithmetic and the bounds checks can be
 * compared with exact strings. The later ones write whole texts through a job's buffer with a real
 * font. They compare output made while glyphs are kept with output made without keeping, and count
 * live fonts to show that none is left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/object_attributes.h"
#include "output/ps_glyph_outlines.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/registry/registry.h"
#include "toolbox/pwml.h"
#include "tests/output/ps_job_fixture.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// Whole coordinates only: in each pair the fraction comes first and is 0, the integer part second.
POINTFX Fx(int x, int y) { return POINTFX{{0, int16_t(x)}, {0, int16_t(y)}}; }

// One contour from its start point through records of (kind, points).
std::vector<char> Contour(POINTFX start, const std::vector<std::pair<WORD, std::vector<POINTFX>>>& records) {
  // Room for the header is reserved first and filled in last, because the header holds the size of
  // the whole contour, itself included.
  std::vector<char> out(sizeof(TTPOLYGONHEADER));
  for (const auto& [kind, points] : records) {
    // A record is its kind and point count, two bytes each, followed directly by the points.
    const WORD head[2] = {kind, WORD(points.size())};
    out.insert(out.end(), reinterpret_cast<const char*>(head), reinterpret_cast<const char*>(head) + 4);
    out.insert(out.end(), reinterpret_cast<const char*>(points.data()),
               reinterpret_cast<const char*>(points.data() + points.size()));
  }
  const TTPOLYGONHEADER h{DWORD(out.size()), TT_POLYGON_TYPE, start};
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

TEST(GlyphOutlinePaths, SplinesBecomeCurves) {
  // A quadratic curve becomes a cubic by moving each end two thirds of the way to the control
  // point. From 0 0 with control 3 0 to the midpoint 3 1.5, that gives 2 0 and 3 0.5. The second
  // curve runs from 3 1.5 with control 3 3 to 0 3, giving 3 2.5 and 2 3.
  const std::vector<char> c = Contour(Fx(0, 0), {{TT_PRIM_QSPLINE, {Fx(3, 0), Fx(3, 3), Fx(0, 3)}},
                                                 {TT_PRIM_LINE, {Fx(0, 1)}},
                                                 {TT_PRIM_CSPLINE, {Fx(4, 5), Fx(6, 7), Fx(8, 9), Fx(1, 1), Fx(2, 2), Fx(3, 3)}},
                                                 {TT_PRIM_LINE, {Fx(0, 0)}}});
  // The first curve ends midway between points 0 and 1; a CFF font's cubic record is one curve
  // per three points, each ending where the next begins.
  EXPECT_EQ(GlyphOutlinePath(c.data(), c.size()),
            "0 0 m\n2 0 3 0.5 3 1.5 curveto\n3 2.5 2 3 0 3 curveto\n0 1 L\n"
            "4 5 6 7 8 9 curveto\n1 1 2 2 3 3 curveto\n0 0 L\n");
  // With two points there is no midpoint to insert: the first is the control point, the second the
  // end.
  const std::vector<char> two = Contour(Fx(0, 0), {{TT_PRIM_QSPLINE, {Fx(3, 0), Fx(3, 3)}}});
  EXPECT_EQ(GlyphOutlinePath(two.data(), two.size()), "0 0 m\n2 0 3 1 3 3 curveto\n");
}

TEST(GlyphOutlinePaths, BuffersThatLieStopTheWalk) {
  std::vector<char> c = Contour(Fx(1, 2), {{TT_PRIM_LINE, {Fx(5, 5), Fx(6, 6)}}});
  // One byte short makes the contour's own size exceed the buffer, so not even its move is
  // written.
  EXPECT_EQ(GlyphOutlinePath(c.data(), c.size() - 1), "") << "a contour past the end";
  std::vector<char> counted = c;
  // Forty points would need 320 bytes, while the contour holds two points. The start point is
  // written before the record is checked, which is why the move remains.
  const WORD many = 40;
  std::memcpy(counted.data() + sizeof(TTPOLYGONHEADER) + 2, &many, 2);
  EXPECT_EQ(GlyphOutlinePath(counted.data(), counted.size()), "1 2 m\n") << "a record past its contour";
  EXPECT_EQ(GlyphOutlinePath(nullptr, 100), "");
}

TEST(GlyphOutlinePaths, PaintLines) {
  // Once 256 is set, the low bit makes no difference to the line.
  const struct {
    int16_t mode;
    const char* line;
  } cases[] = {{0, "f\n"}, {1, "TTSym\n"}, {256, "closepath fill\n"}, {257, "closepath fill\n"}};
  for (const auto& c : cases) EXPECT_STREQ(GlyphPaintLine(c.mode), c.line) << c.mode;
}

class GlyphOutlineText : public PSJobFixture {};

TEST_F(GlyphOutlineText, EachCharacterIsOneFilledPath) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  PSElement e;
  InitPSElement(&e);
  // The element brings its own font description here; the port's font test below leaves this unset
  // and gives the element a port instead.
  e.haveLogFont = 1;
  e.logFont = LOGFONTW{};
  e.logFont.lfHeight = -12;
  e.logFont.lfWeight = 400;
  pwfonts::SetFaceName(e.logFont, QStringLiteral("DejaVu Sans"));
  SetPSElementText(&e, "Hi");
  // Positions and baseline are in 256ths of a point, so 2560 is the 10 seen in the translate
  // lines.
  e.baseline = 2560;
  const int32_t positions[2] = {0, 2560};
  ASSERT_EQ(EmitGlyphOutlines(&e, positions, 0), 0);
  const std::string out = Out();
  EXPECT_EQ(out.rfind("% Text:  Hi\r", 0), 0u) << out.substr(0, 40);
  EXPECT_NE(out.find("gsave\n0  10  translate\n1.000 256 div 1.000 256 div scale\nnewpath\n"), std::string::npos);
  EXPECT_NE(out.find("gsave\n10  10  translate\n"), std::string::npos);
  size_t fills = 0;
  // Each glyph closes with its fill and a grestore, so counting that pair counts the glyphs
  // painted.
  for (size_t at = out.find("f\ngrestore\n"); at != std::string::npos; at = out.find("f\ngrestore\n", at + 1)) ++fills;
  EXPECT_EQ(fills, 2u);
  EXPECT_GT(int32_t(e.point1.h), 2560) << "after the last glyph";
}

// Kept while an export lasts, a glyph read again writes the bytes it wrote when first read; a
// character beside it is another glyph.
TEST_F(GlyphOutlineText, KeptGlyphsWriteWhatTheyWroteWhenRead) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  // Builds a fresh element for every call, so nothing but the kept glyphs can carry over from one
  // text to the next.
  auto written = [this](const char* text) {
    PSElement e;
    InitPSElement(&e);
    e.haveLogFont = 1;
    e.logFont = LOGFONTW{};
    e.logFont.lfHeight = -12;
    e.logFont.lfWeight = 400;
    pwfonts::SetFaceName(e.logFont, QStringLiteral("DejaVu Sans"));
    SetPSElementText(&e, text);
    e.baseline = 2560;
    const int32_t positions[3] = {0, 2560, 5120};
    ClearOut();
    EXPECT_EQ(EmitGlyphOutlines(&e, positions, 0), 0);
    return std::make_pair(Out(), e.point1);
  };
  // The reference output, read with nothing kept. The two must differ, or a glyph handed out for
  // the wrong character would go unnoticed.
  const auto hih = written("HiH"), hoh = written("HoH");
  ASSERT_NE(hih.first, hoh.first);
  {
    // Glyphs are kept for as long as this object lives. The first pass fills the store, the second
    // is served from it, and the H is shared by both texts.
    const GlyphOutlineKeeping keeping;
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [text, read] : {std::make_pair("HiH", hih), std::make_pair("HoH", hoh)}) {
        const auto kept = written(text);
        EXPECT_EQ(kept.first, read.first) << text << " pass " << pass;
        EXPECT_EQ(kept.second.h, read.second.h) << text << " pass " << pass;
      }
    }
  }
  EXPECT_EQ(written("HiH").first, hih.first) << "after the export";
}

// The port's font read for the glyphs is let go again: one was left alive for every text and
// every marker. While an export keeps its glyphs, the font made for the last text is reused only
// while the port's font and the text style stay: each row writes what it writes with nothing kept.
TEST_F(GlyphOutlineText, ThePortsFontIsReadAnewWhenItChangesAndNoneIsLeftAlive) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  // The first three steps change size, face and font, one at a time. Row 4 returns to row 0 and
  // row 8 to row 5 after other fonts were in use, so a stale font would show as a difference.
  const struct {
    int16_t font, size;
    int16_t face;
    int8_t styleSize;
  } rows[] = {{1, 12, 0, 0}, {1, 24, 0, 0}, {1, 24, 1, 0}, {2, 24, 1, 0}, {1, 12, 0, 0}, {1, 12, 0, 12}, {1, 12, 0, 24}, {1, 24, 0, 24}, {1, 12, 0, 12}};
  auto written = [this](const auto& row) {
    pwml_TextFont(row.font);
    pwml_TextSize(row.size);
    pwml_TextFace(row.face);
    PSElement e;
    InitPSElement(&e);
    e.port = port_;
    SetPSElementText(&e, "Hg");
    TextStyle style{};
    style.size = row.styleSize;
    std::memcpy(e.textStyle, &style, sizeof style);
    const int32_t positions[2] = {0, 2560};
    ClearOut();
    EXPECT_EQ(EmitGlyphOutlines(&e, positions, 0), 0);
    return Out();
  };
  std::vector<std::string> alone;
  // Counted before any text is written; equal counts later mean each font made on the way was
  // released.
  const uint32_t fonts = pwregistry::LiveCount(pwregistry::Kind::Font);
  for (const auto& row : rows) alone.push_back(written(row));
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Font), fonts);
  // Rows 4 to 6 have the same port font, size and face; only the style's size goes from 0 to 12 to
  // 24.
  EXPECT_NE(alone[4], alone[5]) << "the text style's size reaches the outlines";
  EXPECT_NE(alone[5], alone[6]);
  {
    // Lives in an inner block so that a font it still holds is released before the last count.
    const GlyphOutlineKeeping keeping;
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(written(rows[i]), alone[i]) << "row " << i;
  }
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Font), fonts);
}

}  // namespace
}  // namespace pwtest
