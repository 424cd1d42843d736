// A chart made from the gallery in the program started as pw7 starts: cells of the data sheet
// selected, グラフ › ギャラリー, a chart type clicked and OK leave a new chart drawn on the page.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "grid/kit_cell.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/dialogs/axis_titles_dlg.h"
#include "ui/dialogs/data_selector.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChart = QStringLiteral("グラフ");

class ChartGalleryChart : public pwtest::GalleryChartLive {
 protected:
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i);
          r && r->kind != kKindFreeSlot && r->chartId > 0 && std::find(ids.begin(), ids.end(), r->chartId) == ids.end())
        ids.push_back(r->chartId);
    return ids;
  }
  // Two columns of numbers under their headers, selected.
  PWGridCtl* SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    if (!grid) return nullptr;
    for (int32_t row = 1; row <= 4; ++row) {
      grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
      grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 7 % 5 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 2, 4, FALSE);
    return grid;
  }
  // The gallery run from the menu bar: the first built-in type clicked, then OK or Cancel.
  bool RunGallery(bool ok, int32_t* chosen, int targetEntry = -1) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      // The gallery shown and the work its showing posted run.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(static_cast<CChartGallery*>(r.dialog)->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      auto* g = static_cast<CChartGallery*>(r.dialog);
      if (targetEntry >= 0) {
        // Down the target box from its first entry with the keyboard.
        auto* target = qobject_cast<QComboBox*>(g->GetDlgItem(kGalleryTargetBox));
        target->setFocus();
        while (target->currentIndex() < targetEntry) QTest::keyClick(target, Qt::Key_Down);
      }
      CChartListCtrl* list = g->List();
      if (list->count() > 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      *chosen = g->GetSelectedChartType();
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(ok ? IDOK : IDCANCEL)), Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosenOnMenu = Choose(kChart, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    Settle();
    return chosenOnMenu;
  }
};

TEST_F(ChartGalleryChart, OkMakesTheChosenChartFromTheSelectedCellsOnThePage) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(SelectData(), nullptr);
  const std::vector<int16_t> before = ChartIds();
  Wnd()->GetWidget()->repaint();
  const QImage shownBefore = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  int32_t chosen = -1;
  ASSERT_TRUE(RunGallery(true, &chosen));
  ASSERT_GT(chosen, 0);
  const std::vector<int16_t> after = ChartIds();
  ASSERT_EQ(after.size(), before.size() + 1) << "one new chart on the page";
  const int16_t made = after.back();
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), chosen);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  // Auto plot is on by default: nothing waits to be placed.
  EXPECT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), made);
  // The page shows it.
  for (int i = 0; i < 10; ++i) Settle();
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), shownBefore);
  if (const QString shot = qEnvironmentVariable("PW_GALLERY_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

TEST_F(ChartGalleryChart, CancelMakesNothingAndANewCanvasTargetAddsTheCanvasFirst) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(SelectData(), nullptr);
  const std::vector<int16_t> before = ChartIds();
  const int canvases = view_->GetCanvasCount();
  int32_t chosen = -1;
  ASSERT_TRUE(RunGallery(false, &chosen));
  EXPECT_EQ(ChartIds(), before);
  EXPECT_EQ(view_->GetCanvasCount(), canvases);
  // The target box's second entry is the new canvas.
  ASSERT_TRUE(RunGallery(true, &chosen, 1));
  ASSERT_EQ(view_->GetCanvasCount(), canvases + 1);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), canvases);
  EXPECT_EQ(ChartIds().size(), 1u) << "the chart is on the new canvas";
}

// A candlestick (type 46) takes four columns a category; a row of three columns is too little.
// One message, the program's Japanese one for data too small for the chart, and no chart.
TEST_F(ChartGalleryChart, ACandlestickFromTooFewColumnsSaysTheDataIsTooSmall) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  for (int col = 1; col <= 3; ++col)
    grid->SetCellText(col, 1, reinterpret_cast<const char16_t*>(QString::number(col + 2).utf16()), 0);
  grid->ClearSelection();
  grid->SelectRange(1, 1, 3, 1, FALSE);
  const size_t charts = ChartIds().size();
  ASSERT_EQ(MakeFromGallery(46), 46);
  EXPECT_EQ(ChartIds().size(), charts);
  EXPECT_EQ(boxes_, std::vector<std::string>{
                        "このグラフを作成するには、選択されたデータでは不足しています。データをもっと選択してください。"});
}

}  // namespace

namespace {

// The gallery's answers given straight to the view, as the gallery would leave them.
class GalleryAnswers : public ChartGalleryChart {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    ChartGalleryChart::TearDown();
  }
  void Answer(const ChartGalleryResult& given) {
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
  }
  QString Cell(PWGridCtl* grid, int col, int32_t row) {
    CUGCell cell;
    grid->GetCell(col, row, &cell);
    return QString::fromStdU16String(cell.GetText());
  }
};

TEST_F(GalleryAnswers, SampleDataFillsTheSheetAndAskForTitlesUnlessTheDesignBringsItsOwnData) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = SelectData();
  ASSERT_NE(grid, nullptr);
  ChartGalleryResult sample;
  sample.chartType = 2;
  sample.mode = true;
  sample.keepChart = true;
  sample.axisTitles = true;
  sample.target = kGalleryCurrentCanvas;
  const int titlesBefore = CSetAxisTitles::MadeCount();
  const int pickersBefore = CDataSelector::MadeCount();
  const size_t charts = ChartIds().size();
  // A library design with its own data: no sample data, no titles; the design is asked of the
  // canvas, which cannot build one from no library and says so.
  ChartGalleryResult own = sample;
  own.libraryDesign = true;
  own.ownData = true;
  Answer(own);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return (Cell(grid, 1, 1)) == (QStringLiteral("1")) && (CSetAxisTitles::MadeCount()) == (titlesBefore) && (ChartIds().size()) == (charts); });
  EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("1"));
  EXPECT_EQ(CSetAxisTitles::MadeCount(), titlesBefore);
  EXPECT_EQ(ChartIds().size(), charts);
  EXPECT_EQ(boxes_, std::vector<std::string>{"グラフ作成中のエラー : [-1]"});
  boxes_.clear();
  // A plain type with sample data: the sheet gets the type's sample, the titles dialog runs.
  Answer(sample);
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return (Cell(grid, 1, 0)) == (QStringLiteral("シリーズ1")) && (CSetAxisTitles::MadeCount()) == (titlesBefore + 1) && (CDataSelector::MadeCount()) == (pickersBefore) && (ChartIds().size()) == (charts + 1) && (boxes_.empty()) && !(IsMakingGalleryChart()); });
  EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("シリーズ1"));
  EXPECT_EQ(CSetAxisTitles::MadeCount(), titlesBefore + 1);
  EXPECT_EQ(CDataSelector::MadeCount(), pickersBefore) << "sample data needs no picking";
  EXPECT_EQ(ChartIds().size(), charts + 1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(IsMakingGalleryChart()) << "the mark ends with the gallery's work";
}

TEST_F(GalleryAnswers, DataTooSmallForTheTypeGoesToThePickerWhichCancels) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = SelectData();
  ASSERT_NE(grid, nullptr);
  // One column of one cell: not the two series a 3D wire frame (type 8) needs.
  grid->ClearSelection();
  grid->SelectRange(1, 1, 1, 1, FALSE);
  ChartGalleryResult r;
  r.chartType = 8;
  r.keepChart = true;
  r.target = kGalleryCurrentCanvas;
  Answer(r);
  const int pickers = CDataSelector::MadeCount();
  const size_t charts = ChartIds().size();
  ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
  pwtest::PumpUntil([&] { return (CDataSelector::MadeCount()) == (pickers + 1) && (ChartIds().size()) == (charts) && (boxes_.empty()); });
  EXPECT_EQ(CDataSelector::MadeCount(), pickers + 1);
  EXPECT_EQ(ChartIds().size(), charts);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
