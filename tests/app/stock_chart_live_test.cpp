// Stock and vector charts made in the program started as pw7 starts: four columns of numbers
// selected, グラフ › ギャラリー answered with the type, and the new chart on the page carries its
// glyphs or arrows, drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "chart/types/stock_charts.h"
#include "chart/types/vector_chart.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/window_record.h"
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
  int CountKeyed(int16_t id, uint16_t kind) {
    int n = 0;
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* chart = ObjectRecordAt(page, i);
      if (!chart || chart->kind != kKindChart) continue;
      Handle sub = pwbytes::FromSlot<char*>(chart->data);
      const ObjectListHeader* sh = ObjectListHeaderOf(sub);
      for (int16_t k = 0; sh && k < sh->capacity; ++k) {
        const ObjectRecord* r = ObjectRecordAt(sub, k);
        if (r && r->kind == kind && r->elementId == id) ++n;
      }
    }
    return n;
  }
};

TEST_F(StockChartLive, ACandlestickChartFromFourColumnsShowsItsWhiskersAndBoxes) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectPrices());
  Wnd()->GetWidget()->repaint();
  const QImage before = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  Answer(kCandlestickChartType);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  for (int i = 0; i < 10; ++i) Pump();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int whiskers = CountKeyed(kWhiskerLineRecordId, kKindChartPolyline);
  const int boxes = CountKeyed(kIncreaseBoxRecordId, kKindRect) + CountKeyed(kDecreaseBoxRecordId, kKindRect);
  EXPECT_EQ(whiskers, 4);
  EXPECT_EQ(boxes, 4);
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), before);
  if (const QString shot = qEnvironmentVariable("PW_STOCK_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Pump();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

TEST_F(StockChartLive, AnXYVectorChartFromFourColumnsShowsItsArrows) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(SelectPrices());
  Answer(kXYVectorChartType);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  for (int i = 0; i < 10; ++i) Pump();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_GT(CountKeyed(kVectorArrowRecordId, kKindArrow), 0);
  if (const QString shot = qEnvironmentVariable("PW_VECTOR_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Pump();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
