// Stock and vector charts made in the program started as pw7 starts: four columns of numbers
// selected, グラフ › ギャラリー answered with the type, and the new chart on the page carries its
// glyphs or arrows, drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "chart/types/stock_charts.h"
#include "chart/types/vector_chart.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "ui/gallery/chart_gallery.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChart = QStringLiteral("グラフ");

class StockChartLive : public pwtest::StartedProgramMenus {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    StartedProgramMenus::TearDown();
  }
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Open, high, low and close of four days under their headers, selected.
  bool SelectPrices() {
    PWGridCtl* grid = child_->GetDataGrid();
    if (!grid) return false;
    const int prices[4][4] = {{4, 8, 2, 6}, {6, 9, 5, 5}, {5, 7, 1, 3}, {3, 6, 2, 5}};
    for (int32_t row = 1; row <= 4; ++row)
      for (int col = 1; col <= 4; ++col)
        grid->SetCellText(col, row,
                          reinterpret_cast<const char16_t*>(QString::number(prices[row - 1][col - 1]).utf16()), 0);
    grid->ClearSelection();
    grid->SelectRange(1, 1, 4, 4, FALSE);
    return true;
  }
  void Answer(int32_t type) {
    ChartGalleryResult given;
    given.chartType = type;
    given.keepChart = true;
    given.target = kGalleryCurrentCanvas;
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
  }
  // The objects keyed with the record id in the sub-lists of the page's charts.
  int CountKeyed(int16_t id, uint16_t kind) { return int(Keyed(id, kind).size()); }
  // Only in the sub-list of the charts that hold a whisker when whiskerCharts is set: the sample's
  // own charts use some of the same record ids.
  std::vector<const ObjectRecord*> Keyed(int16_t id, uint16_t kind, bool whiskerCharts = false) {
    std::vector<const ObjectRecord*> out;
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* chart = ObjectRecordAt(page, i);
      if (!chart || chart->kind != kKindChart) continue;
      Handle sub = pwbytes::FromSlot<char*>(chart->data);
      const ObjectListHeader* sh = ObjectListHeaderOf(sub);
      bool whisker = false;
      for (int16_t k = 0; sh && k < sh->capacity; ++k) {
        const ObjectRecord* r = ObjectRecordAt(sub, k);
        if (r && r->kind == kKindChartPolyline && r->elementId == kWhiskerLineRecordId) whisker = true;
      }
      if (whiskerCharts && !whisker) continue;
      for (int16_t k = 0; sh && k < sh->capacity; ++k) {
        const ObjectRecord* r = ObjectRecordAt(sub, k);
        if (r && r->kind == kind && r->elementId == id) out.push_back(r);
      }
    }
    return out;
  }
};

TEST_F(StockChartLive, ACandlestickChartFromFourColumnsShowsItsWhiskersAndBoxes) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectPrices());
  Wnd()->GetWidget()->repaint();
  const QImage before = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  Answer(kCandlestickChartType);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return CountKeyed(kWhiskerLineRecordId, kKindChartPolyline) == 4; });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int whiskers = CountKeyed(kWhiskerLineRecordId, kKindChartPolyline);
  const int boxes = CountKeyed(kIncreaseBoxRecordId, kKindRect) + CountKeyed(kDecreaseBoxRecordId, kKindRect);
  EXPECT_EQ(whiskers, 4);
  EXPECT_EQ(boxes, 4);
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), before);
  if (const QString shot = qEnvironmentVariable("PW_STOCK_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();  // for the screenshot a person looks at
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

TEST_F(StockChartLive, ABoxChartFromFourColumnsShowsThePercentilesOfEachColumn) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectPrices());
  Wnd()->GetWidget()->repaint();
  const QImage before = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  Answer(kBoxChartType);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return Keyed(kMeanSymbolRecordId, kKindSymbol, true).size() == 4u; });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  // One glyph a column: each row of the selection is a series, so a column is one point's sample.
  const std::vector<const ObjectRecord*> whiskers = Keyed(kWhiskerLineRecordId, kKindChartPolyline, true);
  const std::vector<const ObjectRecord*> boxes = Keyed(kIncreaseBoxRecordId, kKindRect, true);
  const std::vector<const ObjectRecord*> medians = Keyed(kMedianLineRecordId, kKindChartPolyline, true);
  const std::vector<const ObjectRecord*> means = Keyed(kMeanSymbolRecordId, kKindSymbol, true);
  ASSERT_EQ(whiskers.size(), 4u);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(medians.size(), 4u);
  ASSERT_EQ(means.size(), 4u);
  // Column 1 holds 4, 6, 5, 3: whisker 3 to 6, box 3.5 to 5.5, median and mean 4.5; the box stands
  // a sixth of the whisker in from each end, the mean in its middle. Column 2 holds 8, 9, 7, 6:
  // its whisker starts at 6, where the first one ends.
  const LRect whisker = whiskers[0]->bounds, box = boxes[0]->bounds;
  const double sixth = (whisker.bottom - whisker.top) / 6.0;
  EXPECT_GT(sixth, 0);
  EXPECT_NEAR(box.top, whisker.top + sixth, 2.0);
  EXPECT_NEAR(box.bottom, whisker.bottom - sixth, 2.0);
  EXPECT_NEAR(means[0]->origin.v, (box.top + box.bottom) / 2.0, 2.0);
  EXPECT_NEAR(whiskers[1]->bounds.bottom, whisker.top, 2.0);
  EXPECT_NEAR(whiskers[1]->bounds.bottom - whiskers[1]->bounds.top, whisker.bottom - whisker.top, 2.0);
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), before);
  if (const QString shot = qEnvironmentVariable("PW_BOX_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();  // for the screenshot a person looks at
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

TEST_F(StockChartLive, AnXYVectorChartFromFourColumnsShowsItsArrows) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectPrices());
  Answer(kXYVectorChartType);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return CountKeyed(kVectorArrowRecordId, kKindArrow) > 0; });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_GT(CountKeyed(kVectorArrowRecordId, kKindArrow), 0);
  if (const QString shot = qEnvironmentVariable("PW_VECTOR_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();  // for the screenshot a person looks at
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
