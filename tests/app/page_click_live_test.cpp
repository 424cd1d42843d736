// The page window of a document opened from a file, taking real Qt input over its column chart:
// what a click and a drawn rectangle leave on the window's pixels.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/read_procs_fixture.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"
#include "tests/support/wait_until.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace pwframetest {
namespace {


class PageClickLiveTest : public LivePageTest {
 protected:
  // The sample with a column chart only, opened from its file.
  bool Open() {
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    return OpenSample(options);
  }
  // The chart object of the page (the first record) and the bounds of one of its elements.
  const ObjectRecord* Chart() { return ObjectRecordAt(List(), 0); }
  bool ElementBounds(int16_t elementId, int16_t series, LRect* out) {
    const ObjectRecord* chart = Chart();
    if (!chart || chart->kind != 10) return false;
    Handle sub = pwbytes::FromSlot<char*>(chart->data);
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(sub, i);
      if (r && r->kind == 5 && r->elementId == elementId && r->chartId == series) {
        *out = r->bounds;
        return true;
      }
    }
    return false;
  }
};

// With the arrow tool a click on a bar selects the chart and shows its handles at once: the
// window's handles at the corners of the chart's bounds, where the page was white.
TEST_F(PageClickLiveTest, AClickOnABarSelectsTheChartAndShowsItsHandles) {
  ASSERT_TRUE(Open());
  frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
  LRect bar{};
  ASSERT_TRUE(ElementBounds(-11, 1, &bar));
  // The page drawn: the bar shows.
  pwtest::PumpUntil([&] { return Pixel(At(LPoint{(bar.top + bar.bottom) / 2, (bar.left + bar.right) / 2})) != 0xFFFFFFu; });
  const LRect bounds = Chart()->bounds;
  const QPoint corners[] = {At(LPoint{bounds.top, bounds.left}), At(LPoint{bounds.bottom, bounds.left}),
                            At(LPoint{bounds.bottom, bounds.right})};
  for (const QPoint& c : corners) EXPECT_EQ(Pixel(c), 0xFFFFFFu) << c.x() << "," << c.y();

  const QPoint click = At(LPoint{(bar.top + bar.bottom) / 2, (bar.left + bar.right) / 2});
  const auto handles = [&](QRgb shown) {
    for (const QPoint& c : corners)
      if (Pixel(c) != shown) return false;
    return true;
  };
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, click);
  pwtest::PumpUntil([&] { return (Chart()->flags & kObjSelected) && handles(0u); });
  EXPECT_TRUE(Chart()->flags & kObjSelected);
  for (const QPoint& c : corners) EXPECT_EQ(Pixel(c), 0u) << c.x() << "," << c.y();

  // A click on empty page takes the selection and its handles away again.
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(500, 500));
  pwtest::PumpUntil([&] { return !(Chart()->flags & kObjSelected) && handles(0xFFFFFFu); });
  EXPECT_FALSE(Chart()->flags & kObjSelected);
  for (const QPoint& c : corners) EXPECT_EQ(Pixel(c), 0xFFFFFFu) << c.x() << "," << c.y();
}

// A rectangle drawn right of the legend repaints only around itself: the legend's frame lies in
// that area's margin and is drawn again, but its filling may not cover the swatches outside it.
TEST_F(PageClickLiveTest, ARectangleDrawnBesideTheLegendLeavesItsSwatches) {
  ASSERT_TRUE(Open());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  LRect swatches[2]{};
  ASSERT_TRUE(ElementBounds(-38, 1, &swatches[0]));
  ASSERT_TRUE(ElementBounds(-38, 2, &swatches[1]));
  QPoint centres[2];
  // The page drawn: both swatches show.
  pwtest::PumpUntil([&] {
    for (const LRect& w : swatches)
      if (Pixel(At(LPoint{(w.top + w.bottom) / 2, (w.left + w.right) / 2})) == 0xFFFFFFu) return false;
    return true;
  });
  QRgb before[2];
  for (int i = 0; i < 2; ++i) {
    centres[i] = At(LPoint{(swatches[i].top + swatches[i].bottom) / 2, (swatches[i].left + swatches[i].right) / 2});
    before[i] = Pixel(centres[i]);
    EXPECT_NE(before[i], 0xFFFFFFu) << i;
  }

  frame->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  const QPoint from = AtPoints(100, 320), to = AtPoints(150, 380);
  StartDrag(from, to);
  // The rectangle made and drawn (its top edge shows), then any paint posted after run.
  pwtest::PumpUntil([&] {
    const ObjectRecord* r = ObjectRecordAt(List(), 1);
    if (!r || r->kind != 5) return false;
    const QPoint edge = At(LPoint{r->bounds.top, (r->bounds.left + r->bounds.right) / 2});
    return Pixel(edge) != 0xFFFFFFu;
  });
  Settle();
  const ObjectRecord* drawn = ObjectRecordAt(List(), 1);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->kind, 5);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Pixel(centres[i]), before[i]) << i;
}

}  // namespace
}  // namespace pwframetest
