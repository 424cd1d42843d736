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
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/object_dump.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChart = QStringLiteral("グラフ");

class SpiderPolarLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
    StartedProgramMenus::TearDown();
  }
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // The chart objects on the page, by chart id.
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart) ids.push_back(r->chartId);
      i = r->next;
    }
    return ids;
  }
  std::string ChartDump(int16_t chartId) {
    ChartObjectInfo info{};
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
      grid->SetCellText(3, row, reinterpret_cast<const char16_t*>(QString::number(row * 7 % 5 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 5, FALSE);
  }
  // The gallery from the menu bar: every category clicked until the type shows, the type
  // clicked, OK.
  bool MakeChartOfType(int32_t wanted, int32_t* chosen) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      QTest::qWait(10);
      auto* g = static_cast<CChartGallery*>(r.dialog);
      // The grouped view: every group opened and its types clicked until the wanted one shows.
      QTest::mouseClick(qobject_cast<QAbstractButton*>(g->GetDlgItem(kGalleryViewGrouped)), Qt::LeftButton);
      QTest::qWait(10);
      QTreeWidget* tree = g->Tree();
      bool found = false;
      for (int t = 0; t < tree->topLevelItemCount() && !found; ++t) {
        QTreeWidgetItem* group = tree->topLevelItem(t);
        tree->expandItem(group);
        for (int c = 0; c < group->childCount() && !found; ++c) {
          tree->scrollToItem(group->child(c));
          QTest::qWait(1);
          QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group->child(c)).center());
          found = g->GetSelectedChartType() == wanted;
        }
      }
      *chosen = g->GetSelectedChartType();
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(found ? IDOK : IDCANCEL)), Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosenOnMenu = Choose(kChart, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    Pump();
    return chosenOnMenu;
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("PW_SPIDER_SHOT");
    if (dir.isEmpty()) return;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Wnd()->SetZoom(0.5);
    for (int i = 0; i < 20; ++i) Pump();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(SpiderPolarLive, TheGalleryMakesASpiderChartWithItsAxesAndSeries) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  const size_t before = ChartIds().size();
  int32_t chosen = -1;
  ASSERT_TRUE(MakeChartOfType(41, &chosen));
  ASSERT_EQ(chosen, 41);
  const std::vector<int16_t> after = ChartIds();
  ASSERT_EQ(after.size(), before + 1);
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
  int32_t chosen = -1;
  ASSERT_TRUE(MakeChartOfType(22, &chosen));
  ASSERT_EQ(chosen, 22);
  const std::vector<int16_t> after = ChartIds();
  ASSERT_FALSE(after.empty());
  const int16_t made = after.back();
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 22);
  const std::string dump = ChartDump(made);
  EXPECT_NE(dump.find("kind=3 key=(-2,3,0)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("kind=6 key=(-3,3,"), std::string::npos) << dump;
  Shot("polar.png");
}

}  // namespace
