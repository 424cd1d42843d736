// The settings record of a series element by chart type, and the overlay's type for its series.
#include "chart/element_records.h"

#include <gtest/gtest.h>

#include "chart/engine/overlay_state.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

TEST(ElementRecords, TheTableMapsTypeAndAbsoluteElement) {
  struct Case {
    int16_t type, element, record;
  };
  const Case cases[] = {{10, 40, -66},  {10, 39, -21},  {2, 38, -11},   {2, -38, -11},
                        {73, 38, -11},  {74, 38, 0},    {41, 38, -24},  {39, 38, -152},
                        {12, 39, 8},    {62, 39, -21},  {61, 39, 0},    {61, 40, -22},
                        {36, 88, -68},  {76, 88, -21},  {46, -290, -275}, {46, 291, 0},
                        {0, 38, 0},     {2, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(RecordIdForElement(c.type, c.element), c.record) << c.type << " " << c.element;
}

class ChartElementRecords : public pwfake::ChartHarnessTest {};

TEST_F(ChartElementRecords, OverlaySeriesUseTheOverlayType) {
  HarnessChart chart;
  chart.type = 2;
  chart.seriesCount = 4;
  chart.pointCount = 2;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0,
                                RecordBytes(kOverlayRecordSize).I16(4, 3).I16(6, 3)),
            kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  EXPECT_EQ(RecordIdForChartElement(chart.id, 38, 3), -24);
  EXPECT_EQ(RecordIdForChartElement(chart.id, -38, 4), -24);
  EXPECT_EQ(RecordIdForChartElement(chart.id, 38, 2), -11);
}

}  // namespace
