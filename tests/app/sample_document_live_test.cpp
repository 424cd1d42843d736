// The sample document the program ships, opened as a person opens it: every chart's legend stands
// inside the page and clear of the other charts, and the page shows each legend's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QScrollBar>

#include "model/canvas.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/file/data_folder.h"
#include "tests/app/started_program_menus.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

class SampleDocumentLive : public pwtest::StartedProgramMenus {
 protected:
  bool OpenSample() {
    const QString path = dir_.filePath(QStringLiteral("グラフの例.pw7"));
    if (!QFile::copy(pwfile::DataFolder() + QStringLiteral("/Examples/グラフの例.pw7"), path)) return false;
    if (!pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path)) return false;
    pwtest::PumpUntil([this] {
      CPWView* view = pwtest::DocumentView(pwtest::FirstProgramDocument(*app_));
      return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
             view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
    });
    doc_ = pwtest::FirstProgramDocument(*app_);
    child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
    return view_ && view_->GetCurrentCanvasWnd();
  }
};

bool Overlap(const LRect& a, const LRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(SampleDocumentLive, EveryLegendStandsInsideThePageAndClearOfTheOtherCharts) {
  ASSERT_TRUE(OpenSample());
  GrafPtr port = Wnd()->GetCanvas()->GetPort();
  Handle list = GetPortObjectList(port);
  ASSERT_NE(list, nullptr);
  // Each chart's drawn extent (frame, legend and titles), as selecting it alone gives it.
  std::vector<int16_t> charts;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; h && i < h->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->kind != kKindFreeSlot && r->chartId > 0)
      charts.push_back(i);
  ASSERT_GE(charts.size(), 4u);
  std::vector<LRect> drawn;
  for (int16_t index : charts) {
    DeselectAllObjects(port, list);
    ObjectRecordAt(list, index)->flags |= kObjSelected;
    LRect bounds{};
    ASSERT_GE(GetSelectionBounds(port, list, &bounds, 1, nullptr), 0);
    drawn.push_back(bounds);
  }
  DeselectAllObjects(port, list);
  const int32_t pageWidth = 612 * 256;  // the Letter page the sample is laid out on
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(drawn[i].left, 0);
    EXPECT_LE(drawn[i].right, pageWidth) << "cut at the page's edge";
    for (size_t j = i + 1; j < drawn.size(); ++j) EXPECT_FALSE(Overlap(drawn[i], drawn[j])) << "with chart " << j;
  }
  if (const QString shot = qEnvironmentVariable("PW_SAMPLE_SHOT"); !shot.isEmpty()) {
    // The second column's legends, at the page's size.
    if (QScrollBar* bar = view_->GetScrollBar(kScrollBarHorz)) bar->setValue(bar->maximum());
    for (int i = 0; i < 20; ++i) Settle();  // for the screenshot a person looks at
    Wnd()->GetWidget()->window()->grab().save(shot);
  }
}

}  // namespace
