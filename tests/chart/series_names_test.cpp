// Series names from the name cells by chart type, numbers as their cells show them, the default
// name, and the buffer bound on every copy.
#include "chart/series_names.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/engine/data_params.h"
#include "core/cell_record.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;

class SeriesNames : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type, int16_t series) {
    HarnessChart chart;
    chart.type = type;
    chart.seriesCount = series;
    chart.pointCount = 2;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // The name cells along row 20, cell i in column i.
  void PutNames(int32_t count) {
    ASSERT_EQ(harness().PutRole(kRoleGroupNames, 0, count, 1, 20), kStatusOK);
  }
  static std::u16string Name(int16_t n, int32_t length = 256) {
    char16_t buffer[256];
    for (char16_t& c : buffer) c = u'#';
    EXPECT_EQ(GetSeriesName(n, buffer, length), 1);
    return std::u16string(buffer);
  }
};

TEST_F(SeriesNames, TheNameCellDependsOnTheColumnsASeriesUses) {
  struct Case {
    int16_t type, n;
    int32_t cell;
  };
  const Case cases[] = {{2, 3, 3},  {26, 1, 2},  {28, 2, 3},  {9, 2, 4},   {27, 1, 2},  {71, 3, 5},
                        {16, 2, 4}, {76, 1, 1},  {75, 2, 4},  {30, 3, 7}};
  for (const Case& c : cases) EXPECT_EQ(SeriesNameCellIndex(c.type, c.n), c.cell) << c.type;

  Make(26, 2);
  PutNames(3);
  ASSERT_EQ(harness().PutTextCell(20, 1, u"x"), kStatusOK);
  ASSERT_EQ(harness().PutTextCell(20, 2, u"Height"), kStatusOK);
  EXPECT_EQ(Name(1), u"Height");
}

TEST_F(SeriesNames, NumbersShowAsTheirCellsAndEmptyCellsTakeTheDefault) {
  Make(2, 3);
  PutNames(3);
  ASSERT_EQ(harness().PutNumberCell(20, 1, 1.5), kStatusOK);
  ASSERT_EQ(harness().PutTextCell(20, 2, u""), kStatusOK);
  EXPECT_EQ(Name(1), u"1.5");
  EXPECT_EQ(Name(2), u"シリーズ 2");
  EXPECT_EQ(Name(3), u"シリーズ 3");
  EXPECT_EQ(Name(4), u"シリーズ 4");  // beyond the name cells
}

TEST_F(SeriesNames, EveryCopyIsBoundedByTheBuffer) {
  Make(2, 3);
  EXPECT_EQ(Name(3), u"シリーズ 3");  // no name cells at all
  EXPECT_EQ(Name(3, 4), u"シリー");
  PutNames(1);
  const std::u16string longName(kCellStoredTextMax, u'n');
  ASSERT_EQ(harness().PutTextCell(20, 1, longName), kStatusOK);
  EXPECT_EQ(Name(1, 4), u"nnn");
  EXPECT_EQ(Name(1), longName);
}

}  // namespace
