// The value page's number display and the 1-2-5 steps of its major interval.
#include "ui/axis/axis_value.h"

#include <gtest/gtest.h>

namespace {

// Tables of numbers are run through the page's two formatters and its step function without
// opening any window. Ends and intervals follow different rules for a single decimal: an end turns
// scientific, while an interval is padded to five places.
bool IsScientific(const QString& text) { return text.contains(QLatin1Char('E')) || text.contains(QLatin1Char('e')); }

TEST(AxisValueNumbers, EndsShowWholeOrWithTheirDecimalsAndASingleDecimalScientifically) {
  // Plain form stops at 19 characters: 1e18 just fits, while 1e19 and -1e18 need 20 and turn
  // scientific. Negative zero must lose its sign.
  const struct {
    double v;
    const char* shown;  // null: the scientific form
  } cases[] = {
      {12, "12"},         {-40, "-40"},      {0.25, "0.25"}, {2.125, "2.125"}, {-0.75, "-0.75"},
      {2.5, nullptr},     {0.5, nullptr},    {1e18, "1000000000000000000"},  {1e19, nullptr},
      {-1e18, nullptr},  // 20 characters with the sign
      {1.000000000001, "1.000000000001"}, {-0.0, "0"}, {0.0, "0"},
  };
  for (const auto& c : cases) {
    const QString text = pwaxis::FormatAxisValue(c.v);
    if (c.shown) EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.v;
    else EXPECT_TRUE(IsScientific(text)) << c.v << " " << text.toStdString();
  }
}

TEST(AxisValueNumbers, IntervalsKeepFiveDecimalsAtMost) {
  // 0.5 becomes 0.50000 but 0.25 stays short, and 1.000001 loses its sixth decimal.
  const struct {
    double v;
    const char* shown;
  } cases[] = {{5, "5"}, {0.25, "0.25"}, {0.5, "0.50000"}, {2.5, "2.50000"}, {0.0002, "0.0002"},
               {0.125, "0.125"}, {1.000001, "1.00000"}, {0.00001, "0.00001"}, {-0.0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(pwaxis::FormatAxisInterval(c.v), QString::fromLatin1(c.shown)) << c.v;
}

TEST(AxisValueNumbers, TheIntervalStepsAlongOneTwoFive) {
  // Starting values of zero or less step as if from the smallest interval, so -4 going up gives
  // 0.0002.
  const struct {
    double from;
    bool up;
    double to;
  } cases[] = {
      {3, true, 5},        {5, true, 10},        {1, true, 2},      {5, false, 2},       {1, false, 0.5},
      {7, false, 5},       {0.3, true, 0.5},     {2000, true, 5000}, {0.0002, false, 0.0001},
      {0.0001, false, 0.0001},  // never below the smallest interval
      {0, true, 0.0002},   {0, false, 0.0001},   {-4, true, 0.0002},
  };
  // The tolerance scales with the expected value, because steps such as 0.0001 have no exact
  // binary form.
  for (const auto& c : cases) EXPECT_NEAR(pwaxis::StepAxisInterval(c.from, c.up), c.to, c.to * 1e-12) << c.from << " " << c.up;
}

}  // namespace
