// Data label texts: each kind's composition with one, two and three values, the list separator
// of the locale's number record, percentages of series and stack totals, category and series
// names, and the 255-character bound.
#include "chart/data_label_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "core/intl.h"
#include "data/value_text.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using namespace pwbytes;

// Checks the text ComposeDataLabel builds from up to three values, a point and a series against
// expected strings. A test first builds a chart with Make, because the percentages, categories and
// series names come from that chart, and then usually composes through Label, which fills in just
// the kind byte of a zero label record. S supplies the separator expected between listed values.
// Tests that change shared locale or ordering state undo that before they end.
class DataLabelText : public pwfake::ChartHarnessTest {
 protected:
  // Both counts are read from values before the move empties it. An empty list gives no series and
  // one point.
  void Make(int16_t type, uint32_t flags, std::vector<std::vector<double>> values,
            std::vector<std::u16string> categories = {}) {
    HarnessChart chart;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = int16_t(values.size());
    chart.pointCount = int16_t(values.empty() ? 1 : values[0].size());
    chart.values = std::move(values);
    chart.categories = std::move(categories);
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  static std::u16string Label(int8_t kind, double x, double y = 0, double z = 0, int32_t point = 1,
                              int16_t series = 1) {
    uint8_t value[8] = {};
    uint8_t label[40] = {};
    label[kLabelKindAt] = uint8_t(kind);
    char16_t text[kDataLabelChars + 1];
    // The filler makes a missing terminator or an untouched buffer visible; with zeros, the kinds
    // that must give an empty text would pass without a write.
    for (char16_t& c : text) c = u'#';
    EXPECT_EQ(ComposeDataLabel(x, y, text, value, label, point, series, z, 0), kStatusOK);
    return std::u16string(text);
  }
  static std::u16string S() { return std::u16string(1, LabelListSeparator()) + u" "; }
};

TEST_F(DataLabelText, KindsWithOneValue) {
  Make(11, 0, {{1, 3}}, {u"A", u"B"});
  struct Case {
    int8_t kind;
    double value;
    std::u16string text;
  };
  // The series holds 1 and 3, a total of 4, so a value of 1 is 25% and 3 is 75%. Kinds 12, 0 and
  // -1 must still write an empty, terminated text.
  const Case cases[] = {
      {1, 2, u"2\\="},          {9, 2, u"2\\="},        {2, 1, u"25%"},
      {3, 1, u"A"},             {4, 1, u"1\\= (25%)"},  {10, 1, u"1\\= (25%)"},
      {5, 1, u"A(25%)"},        {6, 1, u"A (1\\=)"},    {11, 1, u"A (1\\=)"},
      {8, 3, u"シリーズ 1(75%)"},   {12, 1, u""},           {0, 1, u""},
      {-1, 1, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(c.kind, c.value), c.text) << int(c.kind);
}

TEST_F(DataLabelText, SeriesNameAlone) {
  Make(11, 0, {{1, 3}});
  const std::u16string name = Label(7, 1);
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(Label(8, 1), name + u"(25%)");
}

TEST_F(DataLabelText, TwoAndThreeValuesAreListedWithTheSeparator) {
  Make(10, kChartFlagTwoValues, {{1, 3}, {5, 7}});
  EXPECT_EQ(Label(1, 1, 3), u"(1\\=" + S() + u"3\\=)");
  EXPECT_EQ(Label(6, 1, 3), u"(1\\=" + S() + u"3\\=)");  // no category, no space
}

TEST_F(DataLabelText, ThreeValuesAreListedWithTheSeparator) {
  Make(10, kChartFlagThreeValues, {{1, 3}, {5, 7}});
  EXPECT_EQ(Label(1, 1, 3, 6), u"(1\\=" + S() + u"3\\=" + S() + u"6\\=)");
  // Kind 6 shows two values at most.
  EXPECT_EQ(Label(11, 1, 3, 6), u"(1\\=" + S() + u"3\\=)");
}

TEST_F(DataLabelText, TheSphereChartShowsOneValue) {
  // Both flags ask for more values and 3 and 6 are passed, yet type 39 wins: one value, without
  // parentheses.
  Make(39, kChartFlagTwoValues | kChartFlagThreeValues, {{1, 3}});
  EXPECT_EQ(Label(1, 1, 3, 6), u"1\\=");
}

TEST_F(DataLabelText, TheXYZContourChartShowsOneValue) {
  Make(24, kChartFlagTwoValues, {{1, 3}});
  EXPECT_EQ(Label(1, 1, 3, 6), u"1\\=");
}

TEST_F(DataLabelText, TheSeparatorComesFromTheNumberRecordThroughTheCodePage) {
  Make(10, kChartFlagTwoValues, {{1, 3}, {5, 7}});
  // The record is set up and disposed here if none existed; one that was already there must
  // survive the test.
  const bool own = GetIntlHandle(kIntlNumberRecord) == nullptr;
  if (own) {
    ASSERT_EQ(SetupCoreIntlStructures(), 1);
  }
  Handle intl = GetIntlHandle(kIntlNumberRecord);
  ASSERT_NE(intl, nullptr);
  // This byte is shared state, so it is kept and written back; the checks in between are EXPECTs,
  // which do not leave the test early.
  const char kept = (*intl)[2];
  (*intl)[2] = ';';
  EXPECT_EQ(Label(1, 1, 3), u"(1\\=; 3\\=)");
  (*intl)[2] = char(0xA5);  // a half-width katakana byte of code page 932
  // A plain widening of the byte would give U+00A5; code page 932 maps 0xA1 to U+FF61, so 0xA5,
  // four further, is U+FF65.
  EXPECT_EQ(Label(1, 1, 3), u"(1\\=\uFF65 3\\=)");
  (*intl)[2] = kept;
  if (own) DisposeIntlStructures();
}

TEST_F(DataLabelText, AZeroSeriesTotalCountsAsOne) {
  Make(11, 0, {{0, 0}});
  EXPECT_EQ(Label(2, 0.5), u"50%");
}

TEST_F(DataLabelText, PercentOfTheStackTotals) {
  // Several series: the share of the point's stack, positive and negative parts together.
  Make(10, kChartFlagStacked, {{1, 3}, {-3, 1}});
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  ASSERT_EQ(ComputeRoleRanges(), kStatusOK);
  ASSERT_NE(GetPartTable(), nullptr);
  uint8_t value[8] = {};
  uint8_t label[40] = {};
  label[kLabelKindAt] = 2;
  char16_t text[kDataLabelChars + 1] = {};
  // Point 1: 1 and -3, a whole of |1 + -3| = 2; point 2: 3 and 1.
  ASSERT_EQ(ComposeDataLabel(1, 0, text, value, label, 1, 1, 0, 0), kStatusOK);
  // The series' own total, 1 + 3 = 4, would give 25%, so 50% shows that the stack was used.
  EXPECT_EQ(std::u16string(text), u"50%");
  ASSERT_EQ(ComposeDataLabel(1, 0, text, value, label, 2, 2, 0, 0), kStatusOK);
  EXPECT_EQ(std::u16string(text), u"25%");
}

TEST_F(DataLabelText, TriangleChartsShareTheThreeValues) {
  Make(42, 0, {{1}});
  // The whole is the sum of the three passed values, 1 + 1 + 2 = 4; the chart's single value takes
  // no part.
  EXPECT_EQ(Label(2, 1, 1, 2), u"(25%" + S() + u"25%" + S() + u"50%)");
}

TEST_F(DataLabelText, ANumericCategoryShowsItsFormattedText) {
  Make(11, 0, {{1, 3}});
  ASSERT_EQ(harness().PutRole(0x2000, 0, 2, 1, 30), kStatusOK);
  ASSERT_EQ(harness().PutNumberCell(30, 1, 2.5), kStatusOK);
  ASSERT_EQ(harness().PutTextCell(30, 2, u"B"), kStatusOK);
  EXPECT_EQ(Label(3, 1), u"2.5");
  EXPECT_EQ(Label(3, 1, 0, 0, 2), u"B");
  EXPECT_EQ(Label(3, 1, 0, 0, 3), u"");  // beyond the categories
}

TEST_F(DataLabelText, ATextPast255CharactersIsCut) {
  Make(11, 0, {{1, 3}});
  char16_t text[kDataLabelChars + 1] = {};
  int32_t length = 0;
  const std::u16string piece(200, u'p');
  AppendLabelText(text, &length, piece.c_str());
  AppendLabelChar(text, &length, u'q');
  EXPECT_EQ(length, 201);
  AppendLabelText(text, &length, piece.c_str());
  EXPECT_EQ(length, kDataLabelChars);
  // 201 characters leave room for 54 of the next 200; the length stops at 255 instead of counting
  // what was dropped.
  EXPECT_EQ(std::u16string(text), piece + u"q" + std::u16string(54, u'p'));
  AppendLabelChar(text, &length, u'r');
  AppendFormattedValue(text, &length, 1, 0, 0);
  EXPECT_EQ(length, kDataLabelChars);
  // A value near the end keeps what fits of its text and of the markup after it.
  length = kDataLabelChars - 2;
  text[length] = 0;
  AppendFormattedValue(text, &length, 7, 0, 0);
  // The whole text would be 7, a backslash and an equals sign; two places are left, so the equals
  // sign is dropped.
  EXPECT_EQ(std::u16string(text + kDataLabelChars - 2), u"7\\");
}

TEST_F(DataLabelText, TheValueRecordsFormatWordFormatsValuesAndPercentages) {
  Make(11, 0, {{1, 3}});
  uint8_t value[8] = {};
  uint8_t label[40] = {};
  label[kLabelKindAt] = 4;
  char16_t text[kDataLabelChars + 1] = {};
  // A currency kind with two decimals: the value through the currency formatter, the
  // percentage with the two decimals.
  const uint16_t currency = 0x0102;
  ASSERT_TRUE(IsCurrencyFormatKind(currency >> 8));
  // The high byte, 1, is the kind and the low byte, 2, the number of decimals.
  PutU16LE(value + kValueFormatAt, currency);
  ASSERT_EQ(ComposeDataLabel(1, 0, text, value, label, 1, 1, 0, 0), kStatusOK);
  char16_t money[kValueTextChars + 1] = {};
  const double one = 1;
  // The expected amount comes from the formatter itself, so the test does not depend on one
  // currency symbol or layout.
  ASSERT_EQ(FormatCurrency(&one, money, 0, 2), 0);
  ASSERT_NE(money[0], 0);
  EXPECT_EQ(std::u16string(text), std::u16string(money) + u"\\= (25.00%)");
  // A fixed kind with one decimal.
  PutU16LE(value + kValueFormatAt, 0x0601);
  ASSERT_EQ(ComposeDataLabel(1, 0, text, value, label, 1, 1, 0, 0), kStatusOK);
  EXPECT_EQ(std::u16string(text), u"1.0\\= (25.0%)");
}

TEST_F(DataLabelText, SortedChartsReadTheCategoryInTheSeriesPointOrder) {
  Make(10, kChartFlagCategoryPerSeries, {{1, 3}, {4, 2}}, {u"A", u"B"});
  // Series 1 holds 1 and 3, so its order is point 2, then point 1; series 2 holds 4 and 2 and
  // keeps its order. The order is built before the labels are composed.
  ASSERT_EQ(BuildPointOrder(), kStatusOK);
  // The largest value comes first: series 1 shows B then A, series 2 A then B.
  EXPECT_EQ(Label(3, 3, 0, 0, 1, 1), u"B");
  EXPECT_EQ(Label(3, 1, 0, 0, 2, 1), u"A");
  EXPECT_EQ(Label(3, 4, 0, 0, 1, 2), u"A");
  ReleasePointOrder();
}

}  // namespace
