// The channel arithmetic of the colour editor: the scalings, the four models both ways, the HSL
// pair, the spin rule and the reading of typed channels.
#include <gtest/gtest.h>

#include <cstring>

#include "draw/pen_colour.h"
#include "tests/ui/colour/colour_fixture.h"
#include "ui/colour/color_mgr.h"
#include "ui/colour/color_models.h"

namespace {

using pwcolortest::ColourTest;

// Shows the record as it lies in memory, so a test can check field order and byte order as well as
// values.
QByteArray Bytes(const ColorRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }

class ColorModelsTest : public ColourTest {};

TEST_F(ColorModelsTest, RGBRedStoresItsWordsAndTheManagersInksAndLoadsBack) {
  InstallProfiles();
  PWWinColorMgr manager;
  ColorRecord record{};
  // A kind other than 0 beforehand, so the later check proves that the edit cleared it.
  record.kind = 0xF000;
  COLORREF display = 0;
  ApplyChannels(&record, &display, kModelRGB, {100, 0, 0, 0}, &manager);
  // 100 percent is stored as 10000, or 0x2710, low byte first; green and blue follow as zero
  // words.
  EXPECT_EQ(Bytes(record).left(6), QByteArray::fromHex("102700000000"));
  EXPECT_EQ(record.kind, 0) << "an edit makes a plain colour";
  RGBColor rgb{65535, 0, 0};
  CMYKColor cmyk{};
  // The expected inks come from the same manager, so the test holds whatever values the profile
  // tables give.
  manager.RGBToCMYK(&rgb, &cmyk);
  EXPECT_EQ(record.cyan, ComponentToHundredths(cmyk.cyan));
  EXPECT_EQ(record.magenta, ComponentToHundredths(cmyk.magenta));
  EXPECT_EQ(record.yellow, ComponentToHundredths(cmyk.yellow));
  EXPECT_EQ(record.black, ComponentToHundredths(cmyk.black));
  // The high byte 2 is the mark of a palette-relative colour, and the low byte is full red.
  EXPECT_EQ(display, 0x020000FFu);
  const ChannelValues shown = LoadChannels(record, kModelRGB);
  QStringList texts;
  for (double v : shown) texts << FormatChannel(v);
  EXPECT_EQ(texts, (QStringList{"100.00", "0.00", "0.00", "0.00"}));
}

TEST_F(ColorModelsTest, TypedFractionsAreCutToHundredths) {
  ColorRecord record{};
  COLORREF display = 0;
  // 33.337 percent is 3333.7 hundredths and is stored as 3333, not 3334. A null manager is
  // accepted.
  ApplyChannels(&record, &display, kModelRGB, {ReadChannelText(QStringLiteral("33.337")), 0, 0, 0}, nullptr);
  EXPECT_EQ(record.red, 3333);
  EXPECT_EQ(Bytes(record).left(2), QByteArray::fromHex("050d"));
}

TEST_F(ColorModelsTest, InkModelsShowWhatTheRecordHolds) {
  // In the first case black 90 is added to each ink: cyan 20 + 90 stops at 100, magenta 5 + 90 is
  // 95 and yellow 0 + 90 is 90.
  struct Case {
    const char* what;
    ColorRecord record;
    int model;
    ChannelValues shown;
  } cases[] = {
      {"CMY adds black and caps", {0, 0, 0, 2000, 500, 0, 9000, 0}, kModelCMY, {100, 95, 90, 0}},
      {"CMYK full black hides the inks", {0, 0, 0, 2000, 500, 100, 10000, 0}, kModelCMYK, {0, 0, 0, 100}},
      {"CMYK as stored", {0, 0, 0, 2000, 500, 100, 900, 0}, kModelCMYK, {20, 5, 1, 9}},
      {"HSL of pure red", {10000, 0, 0, 0, 0, 0, 0, 0}, kModelHSL, {100, 100, 50, 0}},
      {"HSL of grey", {5000, 5000, 5000, 0, 0, 0, 0, 0}, kModelHSL, {0, 0, 50, 0}},
  };
  for (const Case& c : cases) {
    const ChannelValues shown = LoadChannels(c.record, c.model);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(shown[size_t(i)], c.shown[size_t(i)], 1e-9) << c.what << " channel " << i + 1;
  }
}

TEST_F(ColorModelsTest, InkEditsRewriteTheRGBWords) {
  ColorRecord record{10000, 10000, 10000, 0, 0, 0, 0, 0xBEEF};
  COLORREF display = 0;
  ApplyChannels(&record, &display, kModelCMYK, {100, 0, 0, 0}, nullptr);
  EXPECT_EQ(record.cyan, 10000);
  EXPECT_EQ(record.red, 0) << "the RGB words follow the inks";
  EXPECT_EQ(record.kind, 0);
  EXPECT_EQ(display & 0xFF, 0u);
  // The fourth value, 50, is ignored by the CMY model; with no ink left, red returns to 10000.
  ApplyChannels(&record, &display, kModelCMY, {0, 0, 0, 50}, nullptr);
  EXPECT_EQ(record.black, 0) << "CMY has no black";
  EXPECT_EQ(record.red, 10000);
}

TEST_F(ColorModelsTest, HSLAndRGBArePairs) {
  struct Rgb {
    double r, g, b;
  } colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0.2, 0.4, 0.6}, {0.9, 0.1, 0.5}, {0.5, 0.5, 0.5}, {0, 0, 0}};
  // Fractions from 0 to 1 go out and back. The greys and black matter because they have no hue of
  // their own, yet must return unchanged.
  for (const Rgb& c : colours) {
    double h = 0, s = 0, l = 0, r = 0, g = 0, b = 0;
    RGBToHSL(c.r, c.g, c.b, &h, &s, &l);
    HSLToRGB(h, s, l, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-9) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(g, c.g, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
  }
  ColorRecord record{};
  COLORREF display = 0;
  // Pure red loads with a hue of 100, so 100 has to be accepted as the full turn and lead back to
  // red.
  ApplyChannels(&record, &display, kModelHSL, {100, 100, 50, 0}, nullptr);
  EXPECT_EQ(record.red, 10000) << "a hue of 100 percent is red again";
  EXPECT_EQ(record.green, 0);
  EXPECT_EQ(record.blue, 0);
}

TEST_F(ColorModelsTest, SpinStepsOfTwoOntoEvenValuesWithinTheRange) {
  // Going up matches adding 2 and cutting to an even number: 51 gives 53 and then 52, and 12.5
  // gives 14.5 and then 14. Results past either end stop at 0 or 100.
  struct Case {
    double from;
    int n;
    double to;
  } cases[] = {{51, 1, 52}, {51, -1, 50}, {99, 1, 100}, {0, -1, 0}, {100, 1, 100}, {50, 1, 52}, {12.5, 1, 14}};
  for (const Case& c : cases) EXPECT_EQ(SpinChannel(c.from, c.n), c.to) << c.from << " by " << c.n;
}

TEST_F(ColorModelsTest, TypedTextIsReadAsTheLibraryReadsNumbers) {
  // The leading number counts and the rest is dropped, text without a number reads as 0, and the
  // range is held to 0 to 100. Fractions stay whole here; ApplyChannels does the cutting.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"150", 100}, {"-3", 0}, {"12.5", 12.5}, {"", 0}, {"abc", 0}, {"7x", 7}, {"33.337", 33.337}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadChannelText(QString::fromLatin1(c.text)), c.value) << c.text;
}

}  // namespace
