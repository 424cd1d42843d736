// The rich edit formats on Qt's text formats: a record taken into a format and back keeps every
// field its mask names; the paragraph indents move as the control moves them.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/richedit/rich_formats.h"

namespace {

using namespace pwrichedit;

// Writes the terminator itself, so a record that held a longer name is left with no trace of it
// when read as a string.
void SetFace(CHARFORMAT2W* cf, const char16_t* face) {
  int i = 0;
  for (; face[i] && i < LF_FACESIZE - 1; ++i) cf->szFaceName[i] = face[i];
  cf->szFaceName[i] = 0;
}

std::u16string FaceOf(const CHARFORMAT2W& cf) { return std::u16string(cf.szFaceName); }

// Sets a distinct, mostly nonzero value for the fields it names, so a lost or swapped field shows.
// CFM_HIDDEN is in the mask without its effect, which states that hidden is off, and the
// superscript effect falls under CFM_SUBSCRIPT.
CHARFORMAT2W Everything() {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK |
              CFM_SUBSCRIPT | CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_WEIGHT |
              CFM_BACKCOLOR | CFM_LCID | CFM_SPACING | CFM_KERNING | CFM_STYLE | CFM_UNDERLINETYPE |
              CFM_ANIMATION | CFM_REVAUTHOR | CFM_SMALLCAPS | CFM_HIDDEN | CFM_SHADOW;
  cf.dwEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK |
                 CFE_SUPERSCRIPT | CFM_SMALLCAPS | CFM_SHADOW;
  cf.yHeight = 210;
  // A negative offset lowers the text below the baseline: 40 twips is 2 points.
  cf.yOffset = -40;
  // The whole 32-bit value is compared later, so the 0x02 in the high byte has to come back
  // together with the RGB bytes.
  cf.crTextColor = 0x02123456;  // palette-relative
  cf.bCharSet = 128;
  cf.bPitchAndFamily = 0x22;
  SetFace(&cf, u"ＭＳ Ｐゴシック");
  cf.wWeight = 700;
  cf.sSpacing = 30;
  cf.crBackColor = 0x00ABCDEF;
  cf.lcid = 0x0411;
  cf.sStyle = 3;
  cf.wKerning = 200;
  cf.bUnderlineType = CFU_UNDERLINEDOTTED;
  cf.bAnimation = 2;
  cf.bRevAuthor = 5;
  return cf;
}

// Most effects are named in the mask but left off, which is a statement of its own and not the
// same as leaving them out. Both colours are automatic, so their colour fields stay zero and are
// not compared. All capitals is on while small capitals is off, which shows whether the two are
// kept apart.
CHARFORMAT2W PlainAuto() {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_COLOR |
              CFM_BACKCOLOR | CFM_SMALLCAPS | CFM_ALLCAPS | CFM_HIDDEN;
  cf.dwEffects = CFE_SUBSCRIPT | CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR | CFM_ALLCAPS;
  return cf;
}

// The character set is named by the mask and left at 0, so a zero has to count as a value. The
// pitch and family byte travels with CFM_FACE, and 480 twips is 24 points.
CHARFORMAT2W FaceAndSize() {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
  SetFace(&cf, u"Arial");
  cf.bPitchAndFamily = 0x22;
  cf.yHeight = 480;
  return cf;
}

// A weight of 600 lies between normal and bold, so it comes back only if the weight is stored as a
// number and not reduced to a bold flag. CFM_BOLD is left out on purpose of the case, and the
// white text colour is an ordinary colour, not the automatic one.
CHARFORMAT2W SemiboldWeightOnly() {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_WEIGHT | CFM_COLOR;
  cf.wWeight = 600;
  cf.crTextColor = 0x00FFFFFF;
  return cf;
}

// The fields each mask bit names, compared.
void ExpectMaskedFieldsKept(const CHARFORMAT2W& in, const CHARFORMAT2W& out) {
  const DWORD m = in.dwMask;
  EXPECT_EQ(out.cbSize, sizeof(CHARFORMAT2W));
  // The result may name more fields than the input did, but it must name at least the input's.
  EXPECT_EQ(out.dwMask & m, m) << std::hex << out.dwMask;
  // The two automatic-colour bits are missing from this set because they are compared next to the
  // colour values they replace.
  const DWORD effectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK |
                           CFM_SUBSCRIPT | CFM_SMALLCAPS | CFM_ALLCAPS | CFM_HIDDEN | CFM_OUTLINE | CFM_SHADOW |
                           CFM_EMBOSS | CFM_IMPRINT | CFM_DISABLED | CFM_REVISED;
  EXPECT_EQ(out.dwEffects & m & effectBits, in.dwEffects & m & effectBits) << std::hex << out.dwEffects;
  if (m & CFM_SIZE) { EXPECT_EQ(out.yHeight, in.yHeight); }
  if (m & CFM_OFFSET) { EXPECT_EQ(out.yOffset, in.yOffset); }
  if (m & CFM_COLOR) {
    EXPECT_EQ(out.dwEffects & CFE_AUTOCOLOR, in.dwEffects & CFE_AUTOCOLOR);
    // Under the automatic effect the colour field has no meaning, so a difference there is not a
    // failure.
    if (!(in.dwEffects & CFE_AUTOCOLOR)) { EXPECT_EQ(out.crTextColor, in.crTextColor); }
  }
  if (m & CFM_BACKCOLOR) {
    EXPECT_EQ(out.dwEffects & CFE_AUTOBACKCOLOR, in.dwEffects & CFE_AUTOBACKCOLOR);
    if (!(in.dwEffects & CFE_AUTOBACKCOLOR)) { EXPECT_EQ(out.crBackColor, in.crBackColor); }
  }
  if (m & CFM_CHARSET) { EXPECT_EQ(out.bCharSet, in.bCharSet); }
  // Pitch and family have no mask bit of their own and are checked along with the face name.
  if (m & CFM_FACE) {
    EXPECT_TRUE(FaceOf(out) == FaceOf(in));
    EXPECT_EQ(out.bPitchAndFamily, in.bPitchAndFamily);
  }
  if (m & CFM_WEIGHT) { EXPECT_EQ(out.wWeight, in.wWeight); }
  if (m & CFM_SPACING) { EXPECT_EQ(out.sSpacing, in.sSpacing); }
  if (m & CFM_LCID) { EXPECT_EQ(out.lcid, in.lcid); }
  if (m & CFM_STYLE) { EXPECT_EQ(out.sStyle, in.sStyle); }
  if (m & CFM_KERNING) { EXPECT_EQ(out.wKerning, in.wKerning); }
  if (m & CFM_UNDERLINETYPE) { EXPECT_EQ(out.bUnderlineType, in.bUnderlineType); }
  if (m & CFM_ANIMATION) { EXPECT_EQ(out.bAnimation, in.bAnimation); }
  if (m & CFM_REVAUTHOR) { EXPECT_EQ(out.bRevAuthor, in.bRevAuthor); }
}

TEST(RichFormats, CharFormatToFormatAndBackKeepsEveryMaskedField) {
  const struct {
    const char* name;
    CHARFORMAT2W cf;
  } cases[] = {{"every field", Everything()},
               {"effects off, automatic colours, subscript", PlainAuto()},
               {"face and size only", FaceAndSize()},
               {"a semibold weight with no bold bit", SemiboldWeightOnly()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh format for each case keeps fields of an earlier record from filling in for ones this
    // record failed to set.
    QTextCharFormat format;
    ApplyCharFormat(c.cf, &format);
    ExpectMaskedFieldsKept(c.cf, CharFormatOf(format));
  }
}

// Lays a narrow record over a full one. The second record names bold, text colour and shadow: bold
// and shadow are turned off because their effects are missing, and the colour becomes automatic.
// What the first record set outside those three has to stay.
TEST(RichFormats, CharFormatChangesOnlyTheMaskedFields) {
  QTextCharFormat format;
  ApplyCharFormat(Everything(), &format);
  CHARFORMAT2W plain{};
  plain.cbSize = sizeof plain;
  plain.dwMask = CFM_BOLD | CFM_COLOR | CFM_SHADOW;
  plain.dwEffects = CFE_AUTOCOLOR;
  ApplyCharFormat(plain, &format);
  const CHARFORMAT2W out = CharFormatOf(format);
  // Equality with CFE_AUTOCOLOR alone checks three things at once: bold gone, shadow gone,
  // automatic colour on.
  EXPECT_EQ(out.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR | CFM_SHADOW), CFE_AUTOCOLOR);
  EXPECT_EQ(out.dwEffects & (CFE_ITALIC | CFM_SMALLCAPS), CFE_ITALIC | CFM_SMALLCAPS) << "kept";
  EXPECT_EQ(out.dwEffects & CFM_HIDDEN, 0u) << "kept off";
  EXPECT_EQ(out.yHeight, 210);
  EXPECT_TRUE(FaceOf(out) == u"ＭＳ Ｐゴシック");
  // 210 twips / 20 = 10.5 points.
  EXPECT_EQ(format.fontPointSize(), 10.5);
  // The first record gave a weight of 700 through CFM_WEIGHT as well as the bold effect. Clearing
  // bold has to bring the weight down to 400 even though the second record doesn't name a weight.
  EXPECT_EQ(format.fontWeight(), 400);
}

// The cell format sample hands its height as a font height, negative; a zero height is no size.
TEST(RichFormats, AHeightIsTakenByItsMagnitude) {
  // Twips become points by dividing the magnitude by 20: -400 gives 20 and -180 gives 9. The zero
  // row expects the 10.5 that is set before the record is applied.
  const struct {
    LONG height;
    double points;
  } cases[] = {{-400, 20}, {400, 20}, {-180, 9}, {0, 10.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    QTextCharFormat format;
    // Gives the zero-height case a known size to keep; with no size set, a skipped height could
    // not be told from a lost one.
    format.setFontPointSize(10.5);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = c.height;
    ApplyCharFormat(cf, &format);
    EXPECT_EQ(format.fontPointSize(), c.points);
    // Checks the resolved font too, since a negative or zero point size there would be no usable
    // size.
    EXPECT_GT(format.font().pointSizeF(), 0);
  }
}

// Runs fill after the common mask and the left alignment are in place, so a case can replace any
// value or add mask bits with |=. Fields it doesn't touch stay zero but are still named when the
// common mask covers them.
PARAFORMAT2 Para(std::function<void(PARAFORMAT2&)> fill) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
              PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
  pf.wAlignment = PFA_LEFT;
  fill(pf);
  return pf;
}

TEST(RichFormats, ParaFormatToFormatAndBackKeepsEveryMaskedField) {
  const struct {
    const char* name;
    PARAFORMAT2 pf;
  } cases[] = {
      {"every field", Para([](PARAFORMAT2& p) {
         // Adds to the mask instead of assigning it, so the bits Para has set remain.
         p.dwMask |= PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB | PFM_STYLE | PFM_SHADING |
                     PFM_BORDER | PFM_OUTLINELEVEL | 0x00010000;
         p.wNumbering = PFN_BULLET;
         p.dxStartIndent = 720;
         // The first line starts at 720 twips, the others at 360.
         p.dxOffset = -360;
         p.dxRightIndent = 144;
         p.wAlignment = PFA_CENTER;
         p.cTabCount = 3;
         p.rgxTabs[0] = 300;
         p.rgxTabs[1] = 900 | 1 << 24;
         p.rgxTabs[2] = LONG(1500u | 0x12u << 24);
         p.dySpaceBefore = 60;
         p.dySpaceAfter = 120;
         // Rule 4 means exactly this height: 300 twips is 15 points.
         p.bLineSpacingRule = 4;
         p.dyLineSpacing = 300;
         p.wNumberingStart = 3, p.wNumberingStyle = 0x200, p.wNumberingTab = 90;
         p.sStyle = 5, p.bOutlineLevel = 2, p.wShadingWeight = 50, p.wShadingStyle = 1;
         p.wBorderSpace = 20, p.wBorderWidth = 15, p.wBorders = 0x0F;
         p.wEffects = 1;
       })},
      {"at least 18 points, right aligned", Para([](PARAFORMAT2& p) {
         p.bLineSpacingRule = 3, p.dyLineSpacing = 360, p.wAlignment = PFA_RIGHT;
       })},
      {"multiple 1.25, justified, hanging the other way", Para([](PARAFORMAT2& p) {
         // 25 twentieths of a line make the 1.25 in the name.
         p.bLineSpacingRule = 5, p.dyLineSpacing = 25, p.wAlignment = PFA_JUSTIFY;
         p.dxStartIndent = 0, p.dxOffset = 480;
       })},
      {"one and a half lines, 32 tabs", Para([](PARAFORMAT2& p) {
         // Rule 1 needs no value of its own, so dyLineSpacing stays zero and has to come back as
         // zero.
         p.bLineSpacingRule = 1;
         p.cTabCount = MAX_TAB_STOPS;
         // Fills the tab array to its limit and cycles through alignments 0 to 3. The shift binds
         // before the |, so i = 5 gives position 600 with alignment 1 in the high byte.
         for (int i = 0; i < MAX_TAB_STOPS; ++i) p.rgxTabs[i] = 100 * (i + 1) | (i % 4) << 24;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTextBlockFormat format;
    ApplyParaFormat(c.pf, &format);
    const PARAFORMAT2 out = ParaFormatOf(format);
    EXPECT_EQ(out.cbSize, sizeof(PARAFORMAT2));
    EXPECT_EQ(out.dwMask & c.pf.dwMask, c.pf.dwMask);
    // From here on the fields are compared without asking the mask. Values a case left at zero
    // must read back as zero, so a default that leaks out of the Qt format fails the test.
    EXPECT_EQ(out.dxStartIndent, c.pf.dxStartIndent);
    EXPECT_EQ(out.dxOffset, c.pf.dxOffset);
    EXPECT_EQ(out.dxRightIndent, c.pf.dxRightIndent);
    EXPECT_EQ(out.wAlignment, c.pf.wAlignment);
    // A wrong count ends the test here, before the loop compares entries that one side doesn't
    // have.
    ASSERT_EQ(out.cTabCount, c.pf.cTabCount);
    for (int i = 0; i < c.pf.cTabCount; ++i) EXPECT_EQ(out.rgxTabs[i], c.pf.rgxTabs[i]) << i;
    EXPECT_EQ(out.wNumbering, c.pf.wNumbering);
    EXPECT_EQ(out.dySpaceBefore, c.pf.dySpaceBefore);
    EXPECT_EQ(out.dySpaceAfter, c.pf.dySpaceAfter);
    EXPECT_EQ(out.bLineSpacingRule, c.pf.bLineSpacingRule);
    EXPECT_EQ(out.dyLineSpacing, c.pf.dyLineSpacing);
    EXPECT_EQ(out.wNumberingStart, c.pf.wNumberingStart);
    EXPECT_EQ(out.wNumberingStyle, c.pf.wNumberingStyle);
    EXPECT_EQ(out.wNumberingTab, c.pf.wNumberingTab);
    EXPECT_EQ(out.sStyle, c.pf.sStyle);
    EXPECT_EQ(out.bOutlineLevel, c.pf.bOutlineLevel);
    EXPECT_EQ(out.wShadingWeight, c.pf.wShadingWeight);
    EXPECT_EQ(out.wShadingStyle, c.pf.wShadingStyle);
    EXPECT_EQ(out.wBorderSpace, c.pf.wBorderSpace);
    EXPECT_EQ(out.wBorderWidth, c.pf.wBorderWidth);
    EXPECT_EQ(out.wBorders, c.pf.wBorders);
    EXPECT_EQ(out.wEffects, c.pf.wEffects);
  }
}

// The control moves the first line with the start indent and keeps the other lines' offset;
// the document's margins follow (15 twips to the pixel).
TEST(RichFormats, StartIndentAndOffsetMoveAsTheControlMovesThem) {
  QTextBlockFormat format;
  ApplyParaFormat(Para([](PARAFORMAT2& p) { p.dxStartIndent = 300, p.dxOffset = 150; }), &format);
  // Qt's left margin belongs to the later lines: (300 + 150) / 15 = 30 pixels. The text indent
  // moves the first line back by 150 / 15 = 10.
  EXPECT_DOUBLE_EQ(format.leftMargin(), 30.0);
  EXPECT_DOUBLE_EQ(format.textIndent(), -10.0);
  // Each row starts from start 300 and offset 150. A new start of 600 keeps the offset, so the
  // later lines move along to 750. An offset of -90 alone leaves the start at 300.
  // PFM_OFFSETINDENT adds to the start: 300 + 60 = 360. The last row names both fields, so its
  // zeros are values to set.
  const struct {
    DWORD mask;
    LONG start, offset;
    LONG wantStart, wantOffset;
  } cases[] = {
      {PFM_STARTINDENT, 600, 0, 600, 150},
      {PFM_OFFSET, 0, -90, 300, -90},
      {PFM_OFFSETINDENT, 60, 0, 360, 150},
      {PFM_STARTINDENT | PFM_OFFSET, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    // Works on a copy, so a row never builds on the indents the row before it left behind.
    QTextBlockFormat f = format;
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = c.mask;
    pf.dxStartIndent = c.start;
    pf.dxOffset = c.offset;
    ApplyParaFormat(pf, &f);
    const PARAFORMAT2 out = ParaFormatOf(f);
    EXPECT_EQ(out.dxStartIndent, c.wantStart);
    EXPECT_EQ(out.dxOffset, c.wantOffset);
  }
}

}  // namespace
