#pragma once
// The program started as pw7 starts with its sample file, and a chart of the page selected with
// the clicks a person gives: what the live tests of the chart dialogs begin with.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/started_program_menus.h"

namespace pwtest {

// The chart clicks are the started program's fixture's own (ClickChartOfType); the name stays for
// the tests that begin here.
class ChartClicksLive : public StartedProgramMenus {};

// The sample's column chart selected before each test.
class ColumnChartLive : public ChartClicksLive {
 protected:
  void SetUp() override {
    ChartClicksLive::SetUp();
    ASSERT_TRUE(StartWithSample());
    chartId_ = ClickChartOfType(2);
    ASSERT_GT(chartId_, 0);
    ASSERT_EQ(Canvas()->GetCurrentChartId(), chartId_);
  }

  int16_t chartId_ = 0;
};

}  // namespace pwtest
