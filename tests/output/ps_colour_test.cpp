#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/object_attributes.h"
#include "objects/picto_fill.h"
#include "output/ps_colour.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "output/ps_text_operators.h"
#include "platform/bytes.h"
#include "tests/output/ps_job_fixture.h"
#include "ui/colour/swatch_libraries.h"

namespace pwtest {
namespace {

using namespace pwoutput;

constexpr int16_t kBlack = 5, kCyan = 6, kWhite = 7, kPale = 8, kGold = 95;
const std::string kPlainSpot =
    "/tint exch def findcmykcustomcolor false setoverprint tint 1 exch sub setcustomcolor";

// A page whose document has a colour table of 122 entries (all white) and a spot list.
class PSColours : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    LoadPatternTable();
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    table_ = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    spots_ = pwml_NewHandleClear(kCustomNamesSize);
    ASSERT_TRUE(doc_ && table_ && spots_);
    pwbytes::PutU16LE(*table_, uint16_t(kMinColorCount));
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    DocRecordOf(doc_)->customNames = pwbytes::ToSlot(spots_);
    Record()->docRecord = pwbytes::ToSlot(doc_);
    SetCurrentCanvasPort(port_);
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    InitPSElement(&e_);
    SetColour(kBlack, 0, 0, 0, 10000);
    SetColour(kCyan, 10000, 0, 0, 0);
    SetColour(kPale, 100, 0, 0, 0);
    SetColour(kGold, 0, 2000, 10000, 0, 0xF000);
    Name(kGold - 90, "Gold", true);
    ClearOut();
  }
  void TearDown() override {
    gPictoColorIndex = -1;
    context_.grayOutput = 0;
    Record()->docRecord = 0;
    SetCurrentCanvasPort(nullptr);
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(table_);
    pwml_DisposeHandle(spots_);
    PSJobFixture::TearDown();
  }
  void SetColour(int index, int16_t c, int16_t m, int16_t y, int16_t k, uint16_t flag = 0) {
    char* entry = *table_ + 2 + index * kDocColorEntrySize;
    const int16_t words[4] = {c, m, y, k};
    for (int i = 0; i < 4; ++i) pwbytes::PutU16LE(entry + 6 + 2 * i, uint16_t(words[i]));
    pwbytes::PutU16LE(entry + 14, flag);
  }
  void Name(int n, const char* name, bool usable) {
    NamedColorInfo info{};
    std::strcpy(info.entry.name, name);
    info.bookNumber = usable ? 1 : 0;
    info.colorNumber = 1;
    std::memcpy(*spots_ + n * sizeof info, &info, sizeof info);
  }
  ObjectAttributes& A() { return *reinterpret_cast<ObjectAttributes*>(e_.attributes); }
  // The text one code writes, and its answer.
  std::string Run(int16_t code, int16_t* result = nullptr) {
    ClearOut();
    const int16_t r = PSOperatorProc(code, &e_);
    if (result) *result = r;
    return Out();
  }
  void Fill(uint8_t pattern, uint8_t fg, uint8_t bg) {
    InitPSElement(&e_);
    A().fillPattern = pattern;
    A().fillColor = fg;
    A().fillBackColor = bg;
  }
  void Stroke(uint8_t pattern, uint8_t fg, uint8_t bg) {
    InitPSElement(&e_);
    A().linePattern = pattern;
    A().lineColor = fg;
    A().lineBackColor = bg;
  }

  Handle doc_ = nullptr, table_ = nullptr, spots_ = nullptr;
  PSElement e_;
};

TEST_F(PSColours, SolidBlackFillOverprints) {
  Fill(3, kBlack, kWhite);
  int16_t result = 0;
  EXPECT_EQ(Run(kPSFillGray, &result), "0 g\r");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Run(kPSFillColour), "0 0 0 1 cmyk\r");
  EXPECT_TRUE(e_.flags & kPSFillBlack);
  EXPECT_EQ(Run(kPSFill), "true setoverprint\rF\r");
}

TEST_F(PSColours, TintsMixAsFillAndWriteTheirGrayAsStroke) {
  ASSERT_EQ(GetPatternTintIndex(49), 17);
  Fill(49, kCyan, kWhite);
  EXPECT_EQ(Run(kPSFillGray), "0 g\r");
  EXPECT_EQ(Run(kPSFillColour), "0.5 0 0 0 cmyk\r");
  EXPECT_FALSE(e_.flags & kPSFillBlack);
  Stroke(49, kCyan, kWhite);
  EXPECT_EQ(Run(kPSPenPattern), "0.5 G\r");
  EXPECT_EQ(Run(kPSColour), "1 0 0 0 CMYK\r") << "the stroke's tint is its gray";
}

// A tint is as dark in the export as the screen hatches it: pattern 34 nearly solid, 63 nearly none.
TEST_F(PSColours, TintsRunFromDarkToLightAsTheScreenShowsThem) {
  struct Case {
    int16_t pattern;
    const char* fill;
    const char* stroke;
  } cases[] = {
      {34, "0.969 0 0 0 cmyk\r", "0.031 G\r"},
      {40, "0.781 0 0 0 cmyk\r", "0.219 G\r"},
      {63, "0.062 0 0 0 cmyk\r", "0.938 G\r"},
  };
  for (const Case& c : cases) {
    Fill(c.pattern, kCyan, kWhite);
    EXPECT_EQ(Run(kPSFillColour), c.fill) << c.pattern;
    Stroke(c.pattern, kCyan, kWhite);
    EXPECT_EQ(Run(kPSPenPattern), c.stroke) << c.pattern;
  }
}

TEST_F(PSColours, StrokeGrayAndDash) {
  char* entry = *gPatternTable + (20 - 1) * kPatternEntrySize;
  char saved[8];
  std::memcpy(saved, entry, 8);
  const uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::memcpy(entry, bytes, 8);
  Stroke(20, kBlack, kWhite);
  EXPECT_EQ(Run(kPSPenPattern), "0.593750 <4433221188776655> MG\r");
  std::memcpy(entry, saved, 8);

  Stroke(3, kBlack, kWhite);
  EXPECT_EQ(Run(kPSPenPattern), "0 G\r");
  A().lineStyle = 0x12;
  int16_t result = 0;
  EXPECT_EQ(Run(kPSPenPattern, &result), "") << "a dash writes no gray";
  EXPECT_EQ(result, 1);
  EXPECT_EQ(e_.dashCopy, 0x12);
  EXPECT_NE(e_.dash[0], 0);
  for (uint8_t none : {0, 1}) {
    Stroke(none, kBlack, kWhite);
    EXPECT_EQ(Run(kPSPenPattern, &result), "");
    EXPECT_EQ(result, 0) << int(none);
  }
}

TEST_F(PSColours, SpotColoursOfFills) {
  const std::string gold = "0 0.2 1 0 ";
  struct Case {
    const char* name;
    uint8_t pattern, fg, bg;
    std::string text;
    bool spot;
  } cases[] = {
      {"solid", 3, kGold, kWhite, gold + "(Gold) 0\r" + kPlainSpot + "\r", true},
      {"tint over none", 49, kGold, 0, gold + "(Gold) 0.500\r" + kPlainSpot + "\r", true},
      {"tint, both set", 49, kGold, kWhite, "0 0.1 0.5 0 cmyk\r", false},
      {"white pattern", 2, 0, kGold, gold + "(Gold) 0\r" + kPlainSpot + "\r", true},
  };
  for (const Case& c : cases) {
    Fill(c.pattern, c.fg, c.bg);
    EXPECT_EQ(Run(kPSFillColour), c.text) << c.name;
    EXPECT_EQ(bool(e_.flags & kPSFillSpot), c.spot) << c.name;
  }
  Fill(3, kGold, kWhite);
  Run(kPSFillColour);
  EXPECT_EQ(Run(kPSFill), "false setoverprint\rfill\r");
}

TEST_F(PSColours, OnlyNamedUsableFlaggedSpotsInRange) {
  // Index 89 carries the flag and a name where spot -1 would be: never a spot. Index 200 lies past
  // the table: black, never a spot.
  SetColour(89, 0, 0, 0, 5000, 0xF000);
  SetColour(96, 1000, 0, 0, 0, 0xF000);
  Name(6, "Dull", false);
  SetColour(97, 2000, 0, 0, 0);
  Name(7, "Unflagged", true);
  SetColour(98, 3000, 0, 0, 0, 0xF000);
  struct Case {
    uint8_t colour;
    const char* text;
  } cases[] = {
      {89, "0 0 0 0.5 cmyk\r"}, {96, "0.1 0 0 0 cmyk\r"}, {97, "0.2 0 0 0 cmyk\r"},
      {98, "0.3 0 0 0 cmyk\r"},  // no name
      {200, "0 0 0 1 cmyk\r"},
  };
  for (const Case& c : cases) {
    Fill(3, c.colour, kWhite);
    EXPECT_EQ(Run(kPSFillColour), c.text) << int(c.colour);
    EXPECT_FALSE(e_.flags & kPSFillSpot) << int(c.colour);
    EXPECT_EQ(PSWriteSpotColor(c.colour, 3, 1, 0, nullptr, &e_, 0), 0) << int(c.colour);
  }
  EXPECT_EQ(GetColorCMYK(-1), (PSCMYK{{0, 0, 0, 1}}));
  EXPECT_EQ(PSIsSpotTextColor(kGold), 1);
  for (int16_t text : {89, 96, 200, 255}) EXPECT_EQ(PSIsSpotTextColor(text), 0) << text;
}

TEST_F(PSColours, SpotStrokesAreWrittenAtStrokeTime) {
  Stroke(3, kGold, kWhite);
  EXPECT_EQ(Run(kPSColour), "");
  EXPECT_TRUE(e_.flags & kPSStrokeSpot);
  EXPECT_EQ(Run(kPSStroke), "false setoverprint\r0 0.2 1 0 (Gold) 0\r" + kPlainSpot + "\rstroke\r");
  Stroke(49, kGold, kWhite);
  EXPECT_EQ(Run(kPSColour), "0 0.2 1 0 CMYK\r") << "a tint with both colours is process colour";
  EXPECT_FALSE(e_.flags & kPSStrokeSpot);
}

TEST_F(PSColours, PictographColourReplacesIndexOne) {
  gPictoColorIndex = kBlack;
  Fill(3, 1, kWhite);
  EXPECT_EQ(Run(kPSFillColour), "0 0 0 1 cmyk\r");
  Stroke(3, 1, kWhite);
  EXPECT_EQ(Run(kPSColour), "0 0 0 1 CMYK\r");
}

TEST_F(PSColours, GrayOutputIsBlackOrWhite) {
  context_.grayOutput = 1;
  Fill(49, kPale, kWhite);
  EXPECT_EQ(Run(kPSFillColour), "0 0 0 1 cmyk\r");
  Fill(49, kWhite, kWhite);
  EXPECT_EQ(Run(kPSFillColour), "0 0 0 0 cmyk\r");
  Stroke(3, kPale, kWhite);
  EXPECT_EQ(Run(kPSColour), "0 0 0 1 CMYK\r");
}

TEST_F(PSColours, BlendStepsWriteTheirColour) {
  Fill(3, kCyan, kBlack);
  A().fillFlags = 1;
  A().fillParam2 = 4;
  A().fillParam3 = 2;
  EXPECT_EQ(Run(kPSFillGray), "0 g\r");
  EXPECT_EQ(Run(kPSFillColour), "0.5 0 0 0.5 cmyk\r");
  A().fillParam3 = 1;
  EXPECT_EQ(Run(kPSFillColour), "1 0 0 0 cmyk\r") << "the first step is the start colour";
}

TEST_F(PSColours, ObjectBlendSteps) {
  SetColour(9, 1000, 0, 0, 0);
  SetColour(10, 2000, 0, 0, 0);
  const struct {
    int16_t steps, step;
    double cyan;
  } cases[] = {
      {5, 1, 0.1}, {5, 0, 0.1}, {5, 3, 0.15}, {5, 5, 0.2},
      {4, 2, 0.1333},  // (2000 - 1000) / 3 in whole numbers: 333
      {1, 2, 0.2}, {0, 2, 0.2},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(GetGradientStepCMYK(9, 10, c.steps, c.step).c[0], c.cyan) << c.steps << " " << c.step;
  context_.grayOutput = 1;
  EXPECT_EQ(GetGradientStepCMYK(9, kWhite, 5, 5), (PSCMYK{{0, 0, 0, 1}})) << "the from-colour decides";
  EXPECT_EQ(GetGradientStepCMYK(kWhite, 9, 5, 5), (PSCMYK{{0, 0, 0, 0}}));
}

TEST_F(PSColours, OutlineTextOfTheBlendChartTypesTakesTheObjectsBlend) {
  // The object blends from cyan to black; this is its last step, all black. Its text is pale.
  Fill(3, kCyan, kBlack);
  A().fillParam2 = 4;
  A().fillParam3 = 4;
  TextStyle& s = *reinterpret_cast<TextStyle*>(e_.textStyle);
  s.color = kPale;
  s.size = 12;
  s.styleKey = 0x400;  // a TrueType font, written as outlines
  gPSTrueTypePaths = 1;
  const int16_t saved = CurrentChart().chartType;
  const struct {
    int16_t chartType;
    const char* writes;
  } cases[] = {
      {75, "true setoverprint\r0 g\n0 0 0 1 cmyk\n"},
      {76, "true setoverprint\r0 g\n0 0 0 1 cmyk\n"},
      {3, "false setoverprint\r0 g\n0.01 0 0 0 cmyk\n"},
      {0, "false setoverprint\r0 g\n0.01 0 0 0 cmyk\n"},
  };
  for (const auto& c : cases) {
    CurrentChart().chartType = c.chartType;
    EXPECT_EQ(CurrentOutputChartType(), c.chartType);
    EXPECT_EQ(Run(kPSTextFont), c.writes) << c.chartType;
  }
  gPSTrueTypePaths = 0;
  CurrentChart().chartType = 75;
  EXPECT_EQ(Run(kPSTextFont).find("0 0 0 1 setcmykcolor"), std::string::npos) << "a font's text keeps its own colour";
  CurrentChart().chartType = saved;
}

TEST_F(PSColours, BitmapFillIsTiled) {
  // The tile is the window's hatch, each pixel two by two bits, a set bit in the fill colour: the
  // divot of pattern 4 as it stands, the dashed lines of pattern 20, whose colours the window
  // swaps, with their bits turned.
  struct Case {
    uint8_t pattern;
    const char* tile;
  } cases[] = {{4, "0000000003000300 00C000C003000300 0000000000030003 C000C00000030003"},
               {20, "3FFF3FFF3FFF3FFF 3FFF3FFF3FFF3FFF FF3FFF3FFF3FFF3F FF3FFF3FFF3FFF3F"}};
  for (const Case& c : cases) {
    Fill(c.pattern, kBlack, kWhite);
    e_.bounds = LRect{0, 0, 1280, 2560};
    int16_t result = 0;
    EXPECT_EQ(Run(kPSFillGray, &result), "") << int(c.pattern);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(A().fillMode, 0x87);
    EXPECT_EQ(Run(kPSFill), std::string("192 16 16 0 0 5 10 \r<") + c.tile + ">\r0 0 0 0  false setoverprint xpat\rN\r")
        << int(c.pattern);
  }
  // Pattern 64 has no hatch: the window paints it solid in the fill colour, and so does the file.
  Fill(64, kBlack, kWhite);
  EXPECT_EQ(Run(kPSFillGray), "0 g\r");
  EXPECT_EQ(A().fillMode, 0);
}

TEST_F(PSColours, SpecialFills) {
  // The blends' colours go as cyan, magenta and yellow alone (black as 1 1 1 0), so that the
  // blend of their inks is the blend of their RGB, as the window blends them.
  Fill(3, kBlack, kWhite);
  A().fillMode = 3;  // an old circle blend: the window's box around the centre
  e_.bounds = LRect{0, 0, 2560, 2560};
  const int32_t grow = int32_t(0.207107 * 2560);
  EXPECT_EQ(Run(kPSFill), "0 1 0 1 0 1 0 0 " + PSLValue(-grow) + PSLValue(-grow) + PSLValue(2560 + grow) +
                              PSLValue(2560 + grow) + "5 5 64  false setoverprint {drawrect} dofill\rN\r");

  // Linear blends: the type and whether the colours change places (the back colour first when not).
  struct Case {
    uint8_t kind, centre;
    const char* tail;
  } cases[] = {
      {0x81, 0x70, "1 1 1 0 1 1 0 0 0 2 "},  // left edge, middle: exchanged
      {0x81, 0x77, "1 1 0 1 1 1 0 0 0 2 "},
      {0x81, 0x07, "1 1 1 0 1 1 0 0 0 1 "},  // top edge, centre: exchanged
      {0x81, 0xEE, "1 1 0 1 1 1 0 0 0 3 "},
      {0x81, 0xE0, "1 1 0 1 1 1 0 0 0 4 "},
      {0x8C, 0xE0, "1 1 1 0 1 1 0 0 1 4 "},
  };
  SetColour(kWhite, 10000, 0, 10000, 0);  // so that the exchange shows
  for (const Case& c : cases) {
    Fill(3, kBlack, kWhite);
    A().fillMode = c.kind;
    A().fillParam1 = c.centre;
    A().fillParam2 = 8;
    e_.bounds = LRect{0, 0, 2560, 2560};
    const std::string out = Run(kPSFill);
    EXPECT_EQ(out.substr(0, std::strlen(c.tail)), c.tail) << int(c.kind) << " " << int(c.centre);
    EXPECT_NE(out.find("0 0 10 10 8  false setoverprint dolfill\rN\r"), std::string::npos) << out;
  }

  // The shaped kinds: the fill colour on an outline grown around the bounds, the back colour at
  // the centre, as the window's path gradients.
  struct Shaped {
    uint8_t kind;
    const char* bounds;
    const char* procedure;
  } shaped[] = {
      {0x82, "-2.07 -2.07 12.07 12.07 ", "{drawcircle}"}, {0x83, "-2.07 -2.07 12.07 12.07 ", "{drawcircle}"},
      {0x84, "-2.07 -2.07 12.07 12.07 ", "{drawrect}"},   {0x85, "-5 -5 15 15 ", "{drawdiamond}"},
      {0x86, "-15 -15 25 25 ", "{drawstar}"},
  };
  for (const Shaped& c : shaped) {
    Fill(3, kBlack, kWhite);
    A().fillMode = c.kind;
    A().fillParam1 = 0;  // the centre at the top-left corner
    A().fillParam2 = 8;
    e_.bounds = LRect{0, 0, 2560, 2560};
    EXPECT_EQ(Run(kPSFill), std::string("1 1 0 1 1 1 0 0 ") + c.bounds + "0 0 8  false setoverprint " + c.procedure +
                                " dofill\rN\r")
        << int(c.kind);
  }

  // Gray output keeps its black as black ink (the inked back colour is black there too).
  context_.grayOutput = 1;
  Fill(3, kBlack, kWhite);
  A().fillMode = 0x81;
  A().fillParam1 = 0x77;
  A().fillParam2 = 8;
  e_.bounds = LRect{0, 0, 2560, 2560};
  EXPECT_EQ(Run(kPSFill).substr(0, 20), "0 0 0 0 0 0 1 1 0 2 ");
  context_.grayOutput = 0;

  Fill(3, kBlack, kWhite);
  A().fillMode = 0x81;
  e_.bounds = LRect{0, 0, 0, 2560};
  EXPECT_EQ(Run(kPSFill), "N\r") << "no bounds, no fill";
  A().fillMode = 0x9F;
  e_.bounds = LRect{0, 0, 2560, 2560};
  EXPECT_EQ(Run(kPSFill), "N\rN\r") << "an unknown kind";
}

}  // namespace
}  // namespace pwtest
