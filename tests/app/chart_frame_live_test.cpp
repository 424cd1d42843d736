// The plot frame of a chart on a page, dragged by its corner handle with the mouse in the running
// program: the frame follows, the chart is rebuilt in it.
#include <gtest/gtest.h>

#include <QTest>

#include "chart/chart_engine_services.h"
#include "core/status.h"
#include "objects/object_list.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"

namespace {

class ChartFrameLive : public pwframetest::LivePageTest {
 protected:
  // The page's chart object whose plot frame is frame; -1 when none.
  int16_t ChartWithFrame(const LRect& frame, int16_t* chartId) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left && f.bottom == frame.bottom && f.right == frame.right) {
        *chartId = r.chartId;
        return i;
      }
      i = r.next;
    }
    return -1;
  }
};

TEST_F(ChartFrameLive, DraggingTheFramesCornerHandleReshapesThePlotFrame) {
  pwtest::SampleOptions options;
  options.pieChart = false;
  ASSERT_TRUE(OpenSample(options));
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  Settle();
  const LRect frame = pwtest::SampleLayout{}.lineFrame;
  int16_t chartId = 0;
  const int16_t index = ChartWithFrame(frame, &chartId);
  ASSERT_GE(index, 0);
  // A first click in the plot selects the chart and shows the frame's handles.
  const QPoint inside = At(LPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  Settle();
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected); });
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);

  const QPoint corner = At(LPoint{frame.bottom, frame.right});
  const QPoint to = corner + QPoint(40, 30);
  StartDrag(corner, to);
  Settle();
  LRect after{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &after), kStatusOK);
  EXPECT_EQ(after.top, frame.top);
  EXPECT_EQ(after.left, frame.left);
  // The corner went where the mouse let go, within a pixel.
  LPoint end{};
  PtToLPt(Port(), Point{int16_t(to.y()), int16_t(to.x())}, &end);
  EXPECT_NEAR(after.bottom, end.v, 256);
  EXPECT_NEAR(after.right, end.h, 256);
  // The rebuilt chart object encloses the new frame.
  const LRect bounds = ObjectRecordAt(List(), index)->bounds;
  EXPECT_GE(bounds.bottom, after.bottom);
  EXPECT_GE(bounds.right, after.right);
}

}  // namespace
