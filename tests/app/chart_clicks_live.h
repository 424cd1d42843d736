#pragma once
// The program started as pw7 starts with its sample file, and a chart of the page selected with
// the clicks a person gives: what the live tests of the chart dialogs begin with.
#include <gtest/gtest.h>

#include <QTest>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"

namespace pwtest {

class ChartClicksLive : public StartedProgramMenus {
 protected:
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  Handle List() {
    GrafPtr port = Canvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Clicks the chart of the type a little below its top middle; its chart id, 0 when none.
  int16_t ClickChartOfType(int type) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || Canvas()->GetChartTypeOfChart(r.chartId) != type) continue;
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{}, empty{};
      LPtToPt(Canvas()->GetPort(), middle, &p, Point{0, 0});
      // A click on empty page first, below every chart, takes the saved selection away.
      LPtToPt(Canvas()->GetPort(), LPoint{700 * 256, 300 * 256}, &empty, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(empty.h, empty.v));
      Pump();
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Pump();
      return r.chartId;
    }
    return 0;
  }
};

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
