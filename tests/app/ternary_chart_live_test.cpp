// A triangle chart made in the program started as pw7 starts: cells of the data sheet selected, グラフ › ギャラリー, the 三角グラフ entry clicked and OK leave a triangle on the page with
// a symbol for each point and its three sides drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

class TernaryChartLive : public pwtest::GalleryChartLive {
 protected:
  // The element ids of the objects of the chart's own list.
  std::vector<int16_t> ChartParts(int16_t chartId) {
    std::vector<int16_t> ids;
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle own = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* oh = ObjectListHeaderOf(own);
      for (int16_t j = oh ? oh->head : -1; j >= 0; j = ObjectRecordAt(own, j)->next)
        ids.push_back(ObjectRecordAt(own, j)->elementId);
    }
    return ids;
  }
  // Names over four columns and three rows of positive numbers under them, selected: the gallery
  // takes each row as one of the triangle's three values and each column as a point.
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int col = 1; col <= 4; ++col) {
      grid->SetCellText(col, 1, reinterpret_cast<const char16_t*>(QString(QChar(u'P' + col)).utf16()), 0);
      for (int32_t row = 2; row <= 4; ++row)
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(QString::number(row * col % 5 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 4, 4, FALSE);
  }
};

TEST_F(TernaryChartLive, TheGalleryMakesATriangleWithASymbolForEachPoint) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(30), 30) << "the gallery offers the triangle chart";
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 30);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::vector<int16_t> parts = ChartParts(made);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), int16_t(-21)), 4) << "one symbol a point";
  EXPECT_EQ(std::count(parts.begin(), parts.end(), int16_t(-2)), 3) << "three sides";
  if (const QString shot = qEnvironmentVariable("PW_TERNARY_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Pump();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
