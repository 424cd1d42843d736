// The axis appearance page's numeric fields: the conversions and their rounding, the text
// written back, the commits into the sheet's requests (checked in their bytes) and the
// up-down steps.
#include "ui/axis/axis_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ui/axis/axis_sheet.h"

namespace pwaxis {
namespace {

// Copying the bytes into a vector lets one comparison cover the whole field and lets a failure
// print every byte.
std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

class AxisFieldsTest : public ::testing::Test {
 protected:
  // The four numbers keep the dirty flags apart: the crossing requests are axes 3 and 4, and the
  // tests look up their flags by those numbers. The number also sets the direction of a length,
  // vertical for 1 and horizontal for 3.
  void SetUp() override {
    sheet_.GetPrimaryRequest()->axis = 1;
    sheet_.GetSecondaryRequest()->axis = 2;
    sheet_.GetCrossingRequest()->axis = 3;
    sheet_.GetCrossingSecondaryRequest()->axis = 4;
    // The groups as read from a chart with nothing set.
    for (ChartAttrRequest* r : {sheet_.GetPrimaryRequest(), sheet_.GetSecondaryRequest(), sheet_.GetCrossingRequest(),
                                sheet_.GetCrossingSecondaryRequest()}) {
      // Later checks rely on these zeros: the crossing value's target is chosen by a flag at
      // offset 32, and an untouched tick length is expected to read 0.
      std::memset(r->axisRec, 0, sizeof r->axisRec);
      std::memset(r->recM62, 0, sizeof r->recM62);
    }
  }
  void Units(int16_t u) { *sheet_.GetUnits() = u; }

  CAxisDialogPropSheet sheet_;
};

TEST(AxisFieldConversions, LengthsShowInEachUnitAndResolution) {
  // Unit 0 has 18432 stored steps to one shown, and unit 2 has 256, so 100 / 256 = 0.390625 shows
  // as 0.3907. A resolution scales the result by 72 over itself: 18432 shows as 1.0 at 72 and as
  // 0.5 at 144. Code 9 behaves like unit 0.
  struct Case {
    int16_t units;
    double stored;
    int resolution;
    double shown;
  } cases[] = {
      {1, 7257, 0, 1.0},      {2, 100, 0, 0.3907},  {0, 18432, 144, 0.5}, {0, 18432, 72, 1.0},
      {4, 3273.5, 0, 1.0},    {9, 18432, 0, 1.0},   {0, 1, 0, 0.0001},    {0, -1, 0, -0.0001},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(InternalToDisplay(c.units, c.stored, c.resolution), c.shown) << c.units << " " << c.stored;
    // The trip back cannot be exact, because the shown value has four decimals and 0.0001 in unit
    // 0 is about 1.84 stored steps. A stored 1 comes back nearer to 2, so tiny lengths get the
    // wider tolerance.
    EXPECT_NEAR(DisplayToInternal(c.units, InternalToDisplay(c.units, c.stored, c.resolution), c.resolution),
                c.stored, c.stored < 10 && c.stored > -10 ? 2 : 1)
        << c.units << " " << c.stored;
  }
  // 2.5 * 18432 = 46080. At resolution 144 a shown 0.5 is worth twice as much, which gives 18432
  // again.
  EXPECT_DOUBLE_EQ(DisplayToInternal(0, 2.5, 0), 46080);
  EXPECT_DOUBLE_EQ(DisplayToInternal(0, 0.5, 144), 18432);
  // Remainders below a ten-thousandth move the magnitude up; exact multiples stay.
  EXPECT_DOUBLE_EQ(RoundToFourDecimals(0.12341), 0.1235);
  EXPECT_DOUBLE_EQ(RoundToFourDecimals(-0.12341), -0.1235);
  EXPECT_DOUBLE_EQ(RoundToFourDecimals(0.1234), 0.1234);
  // An equality check would not notice a negative zero, since -0.0 == 0.0, so the sign bit is
  // tested itself.
  EXPECT_FALSE(std::signbit(InternalToDisplay(0, 0, 0))) << "a zero length shows 0.00, not -0.00";
}

TEST(AxisFieldConversions, TrimmedNumbersKeepTheirSignificantDecimals) {
  // Whole numbers lose their decimal point, values past 32 bits are still written out in full, and
  // a negative zero is shown without its sign.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{2.25, "2.25"}, {3, "3"}, {0.1, "0.1"}, {-7.5, "-7.5"}, {5e9, "5000000000"}, {-5e9, "-5000000000"},
               {0.123456789, "0.123456789"}, {-0.0, "0"}, {0.0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatTrimmedNumber(c.v), QString::fromLatin1(c.text)) << c.v;
  // Ten decimals are more than the plain form carries here, so the text switches to an exponent.
  // The case of the letter and the later digits are left open by the checks.
  const QString scientific = FormatTrimmedNumber(1.0000000001);
  EXPECT_TRUE(scientific.contains(QLatin1Char('E')) || scientific.contains(QLatin1Char('e'))) << scientific.toStdString();
  EXPECT_TRUE(scientific.startsWith(QLatin1String("1.00000"))) << scientific.toStdString();
}

TEST(AxisFieldConversions, FieldTextWithoutALeadingNumberCountsAsZero) {
  struct Case {
    const char* text;
    // A leading blank and trailing text are tolerated, so " 1.25in" reads as 1.25. Text with no
    // number in front gives 0, which the commits then have to deal with.
    double v;
  } cases[] = {{"2.5", 2.5}, {" 1.25in", 1.25}, {"abc", 0}, {"", 0}, {"-0.5", -0.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseFieldNumber(QString::fromLatin1(c.text)), c.v) << c.text;
}

TEST_F(AxisFieldsTest, TheAxisLengthSetsTheFrameAndCopiesItToTheSecondary) {
  ChartAttrRequest* p = sheet_.GetPrimaryRequest();
  // The first number is the edge that bottom is measured from and the second the one for right.
  // Giving them different values shows that each direction starts from its own edge.
  p->frame = LRect{1000, 2000, 0, 0};
  EXPECT_EQ(CommitAxisLength(&sheet_, QStringLiteral("2.5")), QStringLiteral("2.5"));
  EXPECT_EQ(p->frame.bottom, 1000 + 46080);
  EXPECT_EQ(p->frame.right, 0) << "axis 1 is vertical";
  EXPECT_EQ(std::memcmp(&sheet_.GetSecondaryRequest()->frame, &p->frame, sizeof(LRect)), 0);
  // Nothing or less becomes 0.01; a horizontal axis sets the right side.
  p->axis = 3;
  // The text reads as 0, which is raised to 0.01. That is 184.32 stored steps, cut to 184, so
  // right becomes 2000 + 184.
  EXPECT_EQ(CommitAxisLength(&sheet_, QStringLiteral("x")), QStringLiteral("0.01"));
  EXPECT_EQ(p->frame.right, 2000 + 184);
  // A length past 32 bits is held at the largest.
  EXPECT_EQ(CommitAxisLength(&sheet_, QStringLiteral("1e9")), QStringLiteral("1000000000"));
  // 1e9 * 18432 is far beyond an int32_t, so the edge is held at the maximum, while the returned
  // text still shows the number as typed.
  EXPECT_EQ(p->frame.right, INT32_MAX);
}

TEST_F(AxisFieldsTest, LengthsAndTheCrossingValueLandInTheirBytes) {
  EXPECT_EQ(CommitDistance(&sheet_, QStringLiteral("1.25")), QStringLiteral("1.25"));
  // 1.25 * 18432 = 23040, or 0x5A00, stored with the low byte first.
  EXPECT_EQ(Bytes(sheet_.GetPrimaryRequest()->axisRec + 168, 4), (std::vector<uint8_t>{0x00, 0x5A, 0x00, 0x00}));
  EXPECT_EQ(CommitMajorTickLength(&sheet_, QStringLiteral("0.1")), QStringLiteral("0.1"));
  // 0.1 * 18432 = 1843.2, which is stored as 1843, or 0x0733.
  EXPECT_EQ(Bytes(sheet_.GetPrimaryRequest()->recM62, 4), (std::vector<uint8_t>{0x33, 0x07, 0x00, 0x00}));
  CommitCrossingValue(&sheet_, QStringLiteral("2.5"));
  // The crossing value is a position on the axis and not a length, so 2.5 is stored as a plain
  // double without unit scaling, and in the crossing request, not the primary.
  EXPECT_EQ(Bytes(sheet_.GetCrossingRequest()->axisRec + 88, 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x04, 0x40}));
  int32_t* dirty = nullptr;
  sheet_.GetDirtyFlags(3, &dirty);
  EXPECT_EQ(*dirty, 0) << "a primary axis' crossing value marks nothing here";

  // The secondary axis shown: its own request takes the lengths.
  sheet_.SetPrimaryAxisSelected(false);
  // In unit 2 a length of 2 is 2 * 256 = 512. The minor tick length sits four bytes after the
  // major one, and the primary's copy must still be 0.
  Units(2);
  CommitMinorTickLength(&sheet_, QStringLiteral("2"));
  int32_t minor = 0;
  std::memcpy(&minor, sheet_.GetSecondaryRequest()->recM62 + 4, 4);
  EXPECT_EQ(minor, 512);
  std::memcpy(&minor, sheet_.GetPrimaryRequest()->recM62 + 4, 4);
  EXPECT_EQ(minor, 0);
}

TEST_F(AxisFieldsTest, ASecondaryAxisCrossingValueGoesWhereTheEngineReadsIt) {
  sheet_.SetPrimaryAxisSelected(false);
  double v = 0;
  int32_t* dirty = nullptr;
  // Without 0x2000000: offset 152 of the crossing primary, its axis dirty.
  CommitCrossingValue(&sheet_, QStringLiteral("4.5"));
  std::memcpy(&v, sheet_.GetCrossingRequest()->axisRec + 152, 8);
  EXPECT_EQ(v, 4.5);
  sheet_.GetDirtyFlags(3, &dirty);
  EXPECT_EQ(*dirty, 0x1);
  // With it: the crossing secondary's.
  const uint32_t flags = 0x2000000u;
  // The flag belongs to the secondary axis being edited, yet it redirects the value to another
  // request. Both the target and the axis marked dirty move from 3 to 4.
  std::memcpy(sheet_.GetSecondaryRequest()->axisRec + 32, &flags, 4);
  CommitCrossingValue(&sheet_, QStringLiteral("-2"));
  std::memcpy(&v, sheet_.GetCrossingSecondaryRequest()->axisRec + 152, 8);
  EXPECT_EQ(v, -2);
  sheet_.GetDirtyFlags(4, &dirty);
  EXPECT_EQ(*dirty, 0x1);
}

// In unit 3 a length steps by 4, a tick by 0.1 and a distance by 1. A step that would pass a limit
// stops on it: 99.8 becomes 100, and 0.7 going down stops at 0.5.
TEST(AxisFieldSteps, UpDownsStepAndHoldTheirLimitsMaximumFirst) {
  EXPECT_DOUBLE_EQ(StepAxisLength(0, 99.8, true), 100);
  EXPECT_DOUBLE_EQ(StepAxisLength(0, 0.7, false), 0.5);
  EXPECT_DOUBLE_EQ(StepAxisLength(3, 10, true), 14);
  EXPECT_DOUBLE_EQ(StepAxisLength(1, 253, true), 253);
  EXPECT_DOUBLE_EQ(StepAxisLength(7, 100, true), 100) << "other codes step as inches";
  EXPECT_DOUBLE_EQ(StepTickLength(3, 1, true), 1.1);
  EXPECT_DOUBLE_EQ(StepTickLength(0, 0.74, true), 0.75);
  EXPECT_DOUBLE_EQ(StepTickLength(2, 0, false), 0) << "never a negative tick length";
  // A tick length stops at 0, whereas the distance in the next check may go below it.
  EXPECT_DOUBLE_EQ(StepDistance(0, 0, false), -0.05);
  EXPECT_DOUBLE_EQ(StepDistance(3, 0, true), 1);
  // The stepped value is formatted as well, so that a binary rounding error in the step cannot
  // appear as a long tail of digits.
  EXPECT_EQ(FormatTrimmedNumber(StepDistance(0, 0, false)), QStringLiteral("-0.05"));
}

TEST(AxisFieldSteps, TheCrossingValueStepsByOneWhenWholeElseByAQuarterWithinItsEnds) {
  // With the ends at 0 and 10, 2 moves by 1 and 2.5 by 0.25. From 9.9 a step up would reach 10.15
  // and is held at 10; 5e9 lies outside the range, so even a step down lands on 10.
  struct Case {
    double value;
    bool up;
    double result;
    const char* text;
  } cases[] = {{2, true, 3, "3"},         {2, false, 1, "1"},        {2.5, true, 2.75, "2.75"},
               {2.5, false, 2.25, "2.25"}, {9.9, true, 10, "10"},     {0.1, false, 0, "0"},
               {10, true, 10, "10"},      {5e9, false, 10, "10"}};
  for (const Case& c : cases) {
    const double r = StepCrossingValue(c.value, c.up, 0, 10);
    EXPECT_DOUBLE_EQ(r, c.result) << c.value << " " << c.up;
    EXPECT_EQ(CrossingStepText(c.value, r), QString::fromLatin1(c.text)) << c.value;
  }
  int32_t lower = 0, upper = 0;
  // The control's range is made of integers. The lower end -7.5 loses its fraction and becomes -7,
  // and 5e9 does not fit, so the largest value is used.
  CrossingUpDownRange(-7.5, 5e9, &lower, &upper);
  EXPECT_EQ(lower, -7);
  EXPECT_EQ(upper, INT32_MAX) << "held, not wrapped";
}

}  // namespace
}  // namespace pwaxis
