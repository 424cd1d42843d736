// The axis pages' shared values and units: lengths to and from page units, the display rounding,
// the significant decimals, the unit names, the etched rule and the length up-downs' step.
#include "ui/axis/axis_units.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(AxisUnits, PageUnitsShowInEachUnitWithTheDisplayRounding) {
  const struct {
    int16_t units;
    double pageUnits;
    double rounded;
    const char* shown;
    const char* name;
  } cases[] = {
      {1, 2560, 0.3528, "0.35", "センチ"},
      {0, 18432, 1.0, "1.00", "インチ"},
      {2, 1, 0.004, "0.00", "ポイント"},  // 0.0039 rounds away from zero
      {3, 3072 * 2.5, 2.5, "2.50", "パイカ"},
      {4, 3273.5, 1.0, "1.00", "シセロ"},
      {7, 18432, 1.0, "1.00", "インチ"},  // any other code is inches
      {-1, 9216, 0.5, "0.50", "インチ"},
      {1, -2560, -0.3528, "-0.35", "センチ"},
      {0, 0, 0.0, "0.00", "インチ"},  // never "-0.00"
  };
  for (const auto& c : cases) {
    const double v = pwaxis::PageUnitsToUnits(c.units, c.pageUnits);
    EXPECT_NEAR(v, c.rounded, 1e-12) << c.units << " " << c.pageUnits;
    EXPECT_EQ(pwaxis::TwoDecimals(v), QString::fromLatin1(c.shown)) << c.units << " " << c.pageUnits;
    EXPECT_EQ(pwaxis::UnitName(c.units), U(c.name)) << c.units;
  }
  EXPECT_DOUBLE_EQ(pwaxis::UnitsToPageUnits(1, 1.0), 7257.0);
  EXPECT_DOUBLE_EQ(pwaxis::UnitsToPageUnits(4, 2.0), 6547.0);
  EXPECT_DOUBLE_EQ(pwaxis::UnitsToPageUnits(9, 0.5), 9216.0);
}

TEST(AxisUnits, DisplayRoundingGoesAwayFromZeroButDropsAnExcessBelowAMillionthOfTheDecimal) {
  const struct {
    double x, want;
  } cases[] = {
      {0.12341, 0.1235}, {0.1234000000001, 0.1234}, {-0.12341, -0.1235}, {0.1234, 0.1234}, {2.0, 2.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(pwaxis::RoundForDisplay(c.x), c.want, 1e-12) << c.x;
}

TEST(AxisUnits, RealValuesShowOnlyTheirSignificantDecimals) {
  const struct {
    double v;
    const char* shown;
  } cases[] = {
      {12, "12"},
      {0.25, "0.25"},
      {2.125, "2.125"},
      {-0.5, "-0.5"},
      {5.00000000001, "5.0"},     // a fraction below the tenth decimal keeps one decimal
      {5e9, "5000000000"},        // whole beyond 32 bits
      {-3e12, "-3000000000000"},
      {0.000000001, "0.000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(pwaxis::FormatSignificantDecimals(c.v), QString::fromLatin1(c.shown)) << c.v;
  // A tenth decimal: the number format service's scientific form, not ten decimals.
  const QString third = pwaxis::FormatSignificantDecimals(1.0 / 3.0);
  EXPECT_NE(third, QStringLiteral("0.3333333333"));
  EXPECT_TRUE(third.contains(QLatin1Char('E')) || third.contains(QLatin1Char('e'))) << third.toStdString();
  EXPECT_TRUE(third.startsWith(QStringLiteral("3.33333"))) << third.toStdString();
}

TEST(AxisUnits, TheLengthUpDownStepsByTheArrowAndHoldsItsLimits) {
  const struct {
    const char* text;
    int delta;
    const char* want;
  } cases[] = {
      {"0.5", -1, "0.6"},     // the up arrow reports a negative change
      {"0.5", 1, "0.4"},
      {"0.5", 0, "0.4"},
      {"9.95", -1, "10"},     // held at the upper limit
      {"0.05", 1, "0.01"},    // and at the lower one
      {"abc", -1, "0.1"},     // no number reads as 0
      {" 2.5cm", -1, "2.6"},  // the leading number only
  };
  for (const auto& c : cases)
    EXPECT_EQ(pwaxis::StepLengthText(QString::fromLatin1(c.text), c.delta, 0.1, 0.01, 10.0),
              QString::fromLatin1(c.want))
        << c.text << " " << c.delta;
}

TEST(AxisUnits, TheEtchedRuleRunsFromTheTitleToTheGroupBoxInShadowThenHighlight) {
  const RECT title{10, 20, 60, 33};
  const RECT box{4, 14, 200, 120};
  const pwaxis::EtchedLine line = pwaxis::EtchedSeparatorFor(title, box, 20);
  EXPECT_EQ(line.from.x, 61);
  EXPECT_EQ(line.from.y, 26);  // top plus half the height, whole pixels
  EXPECT_EQ(line.to.x, 180);
  EXPECT_EQ(line.to.y, 26);

  QImage image(220, 60, QImage::Format_ARGB32);
  image.fill(QColor(0x12, 0x34, 0x56));
  HDC dc = pwgdi::CreateImageDC(&image);
  ASSERT_NE(dc, HDC(0));
  pwaxis::DrawEtchedSeparator(dc, line);
  DeleteDC(dc);
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  auto rgb = [](COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  EXPECT_EQ(image.pixel(100, 26) & 0xFFFFFF, rgb(shadow) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(100, 27) & 0xFFFFFF, rgb(light) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(61, 27) & 0xFFFFFF, 0x123456u) << "the highlight starts one pixel further right";
  EXPECT_EQ(image.pixel(100, 25) & 0xFFFFFF, 0x123456u);
}

TEST(AxisUnits, TheTickStyleListReadsAndWritesTheTickFlagsKeepingTheOthers) {
  const struct {
    uint32_t flags;
    int index;
  } read[] = {{0x1 | 0x4, 0}, {0x2 | 0x4, 1}, {0x1 | 0x2 | 0x4, 2}, {0x4, 3}, {0, 3}, {0x8 | 0x1, 0}, {0x2, 1}};
  for (const auto& c : read) EXPECT_EQ(pwaxis::TickStyleIndex(c.flags), c.index) << std::hex << c.flags;
  const struct {
    uint32_t flags;
    int index;
    uint32_t written;
  } write[] = {
      {0x8 | 0x2, 0, 0x8 | 0x4 | 0x1},  // outside: inside cleared, the grid kept
      {0x8 | 0x1, 1, 0x8 | 0x4 | 0x2},
      {0x8, 2, 0x8 | 0x4 | 0x2 | 0x1},
      {0x8 | 0x7, 3, 0},                // none clears every flag
      {0x8 | 0x7, -1, 0},
  };
  for (const auto& c : write) {
    const uint32_t written = pwaxis::TickFlagsForStyle(c.flags, c.index);
    EXPECT_EQ(written, c.written) << c.index;
    if (c.index >= 0 && c.index <= 2) { EXPECT_EQ(pwaxis::TickStyleIndex(written), c.index); }
  }
}

}  // namespace
