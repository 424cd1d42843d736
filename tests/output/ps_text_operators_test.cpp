/*
 * Pins down the exact PostScript that single text operator codes write. One element, e_, carries
 * the text, points, positions and style, and Emits runs a code on it through a recording printer
 * escape and returns one string per write. Within a test the element keeps its state from one code
 * to the next, so the order of calls matters. The first tests compare whole programs; the later
 * ones check when characters are drawn as outlines and not shown with a font, which depends on an
 * option, the font and the bytes of the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/font_services.h"
#include "objects/object_attributes.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "output/ps_text_operators.h"
#include "tests/output/ps_job_fixture.h"

namespace pwtest {
namespace {

using namespace pwoutput;

class PSTextCodes : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    InitPSElement(&e_);
    S().size = 12;
    SetPSElementText(&e_, "Hi");
    // Vertical first: 2560 / 256 is 10 down and 5120 / 256 is 20 across, written as "20 10"
    // because PostScript takes x before y.
    e_.point1 = LPoint{2560, 5120};
  }
  void TearDown() override {
    gPSTrueTypePaths = 0;
    PSJobFixture::TearDown();
  }
  // A view onto the element's raw style bytes, so setting a field here changes what the next
  // operator reads.
  TextStyle& S() { return *reinterpret_cast<TextStyle*>(e_.textStyle); }
  // The writes of one code, one string each, through the printer's blocks.
  std::vector<std::string> Emits(int16_t code) {
    ToPrinter();
    // Cleared after the switch to the printer, so only the writes of this code are returned.
    gEscapes.clear();
    EXPECT_EQ(PSOperatorProc(code, &e_), 1);
    std::vector<std::string> out;
    // Drops the two-byte count in front and the CR LF behind: a block of 14 bytes gives 10
    // characters.
    for (const EscapeCall& c : gEscapes) out.push_back(c.block.substr(2, c.block.size() - 4));
    // Back to the buffer, so that nothing between two calls goes to the escape.
    context_.toBuffer = 1;
    SetPrinterEscapeProc(nullptr);
    return out;
  }
  using Lines = std::vector<std::string>;
  PSElement e_;
};

TEST_F(PSTextCodes, ShowsWriteTheirText) {
  struct Case {
    const char* name;
    int16_t code;
    std::function<void(PSElement&, TextStyle&)> set;
    std::vector<std::string> writes;
  } cases[] = {
      {"plain show", kPSShowText, nullptr, {"20 10  m (Hi) show\r"}},
      {"outline face", kPSShowText, [](PSElement&, TextStyle& s) { s.face = 8; }, {"20 10  m (Hi) oshow\r"}},
      {"escaped", kPSShowText, [](PSElement& e, TextStyle&) { SetPSElementText(&e, "a(b)  "); },
       {"20 10  m (a\\050b\\051) show\r"}},
      {"underline at size 12",
       kPSUnderline,
       [](PSElement& e, TextStyle&) { e.point2 = LPoint{0, 0}; },
       {"gsave n 0.5 w 0 1 m ", "(Hi) stringwidth rlineto stroke \r", "grestore \r"}},
      {"line through", kPSLineThrough,
       [](PSElement& e, TextStyle&) {
         // Both ends have the same v, so the line has no rise, and its length is 2560 / 256 = 10.
         e.point2 = LPoint{1024, 0};
         e.point1 = LPoint{1024, 2560};
       },
       {"gsave n 0.5 w 0 0 m 10 0 L stroke grestore\n"}},
      {"small text", kPSShowSmallText, nullptr,
       {"gsave 20 10 m currentpoint translate 0.801 0.801 scale (Hi) show grestore\r"}},
      {"centred symbol", kPSShowSymbol, nullptr, {"(Hi) 20 10  showsym\r"}},
      {"double-byte positioned", kPSShowPositioned,
       [](PSElement& e, TextStyle& s) {
         s.styleKey = 128;
         e.positions[0] = 512;
         // The second position, 12 points, does not appear in the output: ktx gets only the first,
         // 2, and the baseline, 5.
         e.positions[1] = 3072;
         e.baseline = 1280;
       },
       {"(Hi) 2 5  0 ktx\r"}},
      {"positioned, underlined", kPSShowPositioned,
       [](PSElement& e, TextStyle& s) {
         // Face 4 turns the number before tx into 1; the cases without it write 0.
         s.face = 4;
         e.positions[0] = 0;
         e.positions[1] = 256;
         e.baseline = 0;
       },
       {"1 0 \r", "(Hi) {show} 0 1  tx\r"}},
      {"trailing blanks have no positions", kPSShowPositioned,
       [](PSElement& e, TextStyle&) {
         SetPSElementText(&e, "Hi  ");
         // Four positions are set but only the two of "Hi" go out, as the closing blanks are cut.
         for (int i = 0; i < 4; ++i) e.positions[i] = i * 256;
         e.baseline = 0;
       },
       {"1 0 \r", "(Hi) {show} 0  0 tx\r"}},
      {"only blanks", kPSShowPositioned,
       [](PSElement& e, TextStyle&) {
         // Text made of blanks alone is not cut down to nothing: both blanks and both positions
         // are written.
         SetPSElementText(&e, "  ");
         e.positions[1] = 256;
         e.baseline = 0;
       },
       {"1 0 \r", "(  ) {show} 0  0 tx\r"}},
      {"nothing to position", kPSShowPositioned, [](PSElement& e, TextStyle&) { SetPSElementText(&e, ""); }, {}},
      {"colour without a document", kPSTextColour, nullptr, {"0 0 0 1 setcmykcolor\r"}},
      {"font not in the list", kPSTextFont, nullptr,
       {"0 0 0 1 setcmykcolor\r", "true setoverprint\r", "fnt__0 [12 0 0 12 0 0] makefont setfont\r"}},
      {"font without a colour", kPSTextFont, [](PSElement&, TextStyle& s) { s.color = 255; },
       {"false setoverprint\r", "fnt__0 [12 0 0 12 0 0] makefont setfont\r"}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because a case's setter and the operators themselves change the
    // element.
    InitPSElement(&e_);
    S().size = 12;
    SetPSElementText(&e_, "Hi");
    e_.point1 = LPoint{2560, 5120};
    if (c.set) c.set(e_, S());
    EXPECT_EQ(Emits(c.code), c.writes) << c.name;
  }
}

TEST_F(PSTextCodes, AFontRecordGivesTheStyle) {
  static_assert(sizeof(LOGFONTW) == 92);
  e_.haveLogFont = 1;
  e_.logFont = LOGFONTW{};
  // 16 pixels at 96 to the inch are 16 * 72 / 96 = 12 points, the size expected below.
  e_.logFont.lfHeight = -16;
  e_.logFont.lfWeight = 700;
  e_.logFont.lfItalic = 1;
  e_.logFont.lfCharSet = 0;
  e_.logFont.lfPitchAndFamily = 0x22;
  const std::u16string face = u"Arial";
  // The copy brings no closing zero; the record was zeroed above, which supplies it.
  std::copy(face.begin(), face.end(), e_.logFont.lfFaceName);
  // 255 stands for no colour, so no colour is written before the font.
  S().color = 255;
  const Lines out = Emits(kPSTextFont);
  EXPECT_EQ(out.back(), "fnt__0 [12 0 0 12 0 0] makefont setfont\r") << "16 pixels at 96 dpi";
  EXPECT_EQ(S().size, 12);
  // Pitch and family, 0x22, in the high byte and the character set, 0, in the low one.
  EXPECT_EQ(S().styleKey, 0x2200);
  EXPECT_EQ(S().font, GetFontNumberForName(u"Arial"));
  EXPECT_EQ(S().face & 3, 3) << "bold and italic from the font made";
}

TEST_F(PSTextCodes, PositionsGoOutLastFirstElevenToALine) {
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVW";
  SetPSElementText(&e_, text.c_str());
  for (int i = 0; i < 23; ++i) e_.positions[i] = i * 256;
  e_.baseline = 2560;
  const Lines out = Emits(kPSShowPositioned);
  ASSERT_EQ(out.size(), 4u);
  // 23 positions make lines of 11, 11 and 1. Last goes first because PostScript takes from the top
  // of its stack, which leaves the first letter's position on top.
  EXPECT_EQ(out[0], "22 21 20 19 18 17 16 15 14 13 12 \r");
  EXPECT_EQ(out[1], "11 10 9 8 7 6 5 4 3 2 1 \r");
  EXPECT_EQ(out[2], "0 \r");
  EXPECT_EQ(out[3], "(" + text + ") {show} 10  0 tx\r");
  EXPECT_EQ(e_.flags & kPSTextSpot, 0);
}

TEST_F(PSTextCodes, TrueTypePathsTakeTheOutlines) {
  S().styleKey = 0x400;  // the TrueType bit of the pitch and family
  EXPECT_EQ(PSIsOutlineText(&e_), 0) << "the option is off";
  EXPECT_EQ(Emits(kPSShowText), Lines{"20 10  m (Hi) show\r"});
  // Both conditions are needed: the option and the TrueType bit. The checks before and after this
  // turn one of them off.
  gPSTrueTypePaths = 1;
  EXPECT_EQ(PSIsOutlineText(&e_), 1);
  EXPECT_EQ(Emits(kPSTextFont), (Lines{"true setoverprint\r", "0 g\n0 0 0 1 cmyk\n"})) << "no font is made";
  EXPECT_NE(e_.flags & kPSTextBlack, 0);
  const Lines show = Emits(kPSShowText);
  ASSERT_FALSE(show.empty());
  EXPECT_EQ(show[0], "20 10  m\n");
  for (const std::string& s : show) EXPECT_EQ(s.find("show"), std::string::npos) << s;
  EXPECT_EQ(Emits(kPSTextColour), Lines{"0 g\n0 0 0 1 cmyk\n"});
  S().styleKey = 0;
  EXPECT_EQ(PSIsOutlineText(&e_), 0) << "not a TrueType font";
}

TEST_F(PSTextCodes, TheSymbolFontIsAlwaysOutlined) {
  // The face name is compared without regard to case.
  FontManagerOps ops;
  ops.fontNameForNumber = [](int16_t number, char16_t* name) {
    // Number 77 answers with a lower-case name to test the comparison; any other number gives an
    // ordinary face.
    const std::u16string face = number == 77 ? u"vexasymbol" : u"Arial";
    std::copy(face.begin(), face.end(), name);
    name[face.size()] = 0;
    return true;
  };
  const FontManagerOps previous = SetFontManagerOps(ops);
  S().font = 77;
  const int16_t outlined = PSIsOutlineText(&e_);
  const Lines out = Emits(kPSShowSymbol);
  S().font = 78;
  const int16_t other = PSIsOutlineText(&e_);
  SetFontManagerOps(previous);
  EXPECT_EQ(outlined, 1) << "whatever the option";
  EXPECT_EQ(other, 0);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "20 10  m\r");
}

TEST_F(PSTextCodes, DoubleByteCharactersOfAShiftJisFontGoAsOutlines) {
  S().font = GetFontNumberForName(u"ＭＳ Ｐゴシック");
  S().styleKey = 128;  // Shift-JIS
  e_.port = port_;
  e_.baseline = 2560;
  e_.positions[0] = 5120;
  e_.positions[1] = 5120;
  SetPSElementText(&e_, "Ab");
  EXPECT_EQ(Emits(kPSShowPositioned), Lines{"(Ab) 20 10  0 ktx\r"}) << "single bytes keep the composite font's show";
  SetPSElementText(&e_, "\x82\xA0" "A");  // the hiragana a, then an A
  // The pair uses positions 0 and 1, so the A reads position 2: 20 + 12 = 32 points, the second
  // translate expected below.
  e_.positions[2] = 5120 + 12 * 256;
  const Lines out = Emits(kPSShowPositioned);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].rfind("% Text:  ", 0), 0u) << out[0];
  int glyphs = 0;
  for (const std::string& line : out) {
    EXPECT_EQ(line.find("ktx"), std::string::npos) << line;
    EXPECT_EQ(line.find("show"), std::string::npos) << line;
    // Each glyph ends with one such line, so counting them counts the glyphs drawn.
    glyphs += line == "closepath fill\n";
  }
  EXPECT_EQ(glyphs, 2) << "one glyph for the pair, one for the A, each in the current colour";
  EXPECT_NE(std::find(out.begin(), out.end(), "20  10  translate\n"), out.end()) << "the pair at its position";
  EXPECT_NE(std::find(out.begin(), out.end(), "32  10  translate\n"), out.end()) << "the A after it";
}

// The shows without positions the same: a Shift-JIS pair read by a reader's font as two single
// bytes shows two wrong glyphs, and the glyphs after them land misplaced.
TEST_F(PSTextCodes, ShowsOfDoubleByteCharactersGoAsOutlinesToo) {
  S().font = GetFontNumberForName(u"ＭＳ Ｐゴシック");
  S().styleKey = 128;
  e_.port = port_;
  e_.point1 = LPoint{2560, 5120};
  SetPSElementText(&e_, "Ab");
  EXPECT_EQ(Emits(kPSShowText), Lines{"20 10  m (Ab) show\r"});
  // One pair is enough to send the whole text as outlines, the plain A included, which is why two
  // fills are expected.
  SetPSElementText(&e_, "\x82\xA0" "A");
  for (const int16_t code : {kPSShowText, kPSShowSmallText}) {
    const Lines out = Emits(code);
    ASSERT_FALSE(out.empty()) << code;
    int glyphs = 0;
    for (const std::string& line : out) {
      EXPECT_EQ(line.find("show"), std::string::npos) << code << " " << line;
      glyphs += line == "closepath fill\n";
    }
    EXPECT_EQ(glyphs, 2) << code;
  }
}

}  // namespace
}  // namespace pwtest
