// A spider chart and a polar chart made from the gallery in the program started as pw7 starts:
// cells of the data sheet selected, グラフ › ギャラリー, the type found in its category and
// clicked, OK; the new chart on the page carries its axes, its series and its frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>

#include "chart/chart_object_info.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/object_dump.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view_chart_gallery.h"

namespace {

// Drives the chart gallery of a started program and checks the chart it puts on the page. Each
// test starts with the sample document, fills and selects a block of the data sheet, has the
// gallery make a chart of one type number, and takes the last chart in the page's object chain as
// the new one. That chart's type and a text dump of its own object list are then compared with the
// expected entries.
class SpiderPolarLive : public pwtest::GalleryChartLive {
 protected:
  // The chart objects on the page, by chart id.
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // Follows the next links from the head, so the ids come in chain order and not slot order; a
    // missing header gives -1 and an empty result.
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart) ids.push_back(r->chartId);
      i = r->next;
    }
    return ids;
  }
  std::string ChartDump(int16_t chartId) {
    ChartObjectInfo info{};
    // A chart without information or without a sub-list gives an empty string, so the searches in
    // the tests fail instead of reading a null handle.
    if (!GetChartObjectInfo(chartId, &info)) return {};
    Handle sub = pwbytes::FromSlot<char*>(info.subList);
    return sub ? pwtest::DumpObjectList(sub) : std::string();
  }
  // Three columns of numbers under their headers, selected.
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int32_t row = 1; row <= 5; ++row) {
      grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row * 2).utf16()), 0);
      grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 60).utf16()), 0);
      // The operators run left to right, so rows 1 to 5 get 3, 5, 2, 4, 1: unsorted values, unlike
      // the two rising columns.
      grid->SetCellText(3, row, reinterpret_cast<const char16_t*>(QString::number(row * 7 % 5 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 5, FALSE);
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("PW_SPIDER_SHOT");
    // Without the variable nothing happens, so ordinary runs keep their window size and zoom.
    if (dir.isEmpty()) return;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Wnd()->SetZoom(0.5);
    for (int i = 0; i < 20; ++i) Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(SpiderPolarLive, TheGalleryMakesASpiderChartWithItsAxesAndSeries) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  const size_t before = ChartIds().size();
  ASSERT_EQ(MakeFromGallery(41, pwtest::GalleryView::Grouped), 41);
  const std::vector<int16_t> after = ChartIds();
  ASSERT_EQ(after.size(), before + 1);
  // The new chart must stand last in the chain; the type check below fails if another chart does.
  const int16_t made = after.back();
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 41);
  const std::string dump = ChartDump(made);
  EXPECT_NE(dump.find("kind=25 key=(-24,1,0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("kind=3 key=(-2,3,0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("kind=17 key=(-216,1,1)"), std::string::npos) << dump;
  Shot("spider.png");
}

TEST_F(SpiderPolarLive, TheGalleryMakesAPolarChartWithItsSpokeAndCircles) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(22, pwtest::GalleryView::Grouped), 22);
  const std::vector<int16_t> after = ChartIds();
  ASSERT_FALSE(after.empty());
  const int16_t made = after.back();
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 22);
  const std::string dump = ChartDump(made);
  EXPECT_NE(dump.find("kind=3 key=(-2,3,0)"), std::string::npos) << dump;
  // The third number of the key is left open, so any value there matches.
  EXPECT_NE(dump.find("kind=6 key=(-3,3,"), std::string::npos) << dump;
  Shot("polar.png");
}

}  // namespace
