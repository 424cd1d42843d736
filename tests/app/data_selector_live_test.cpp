// The data selector in the program started as pw7 starts: the gallery asks for a chart type the
// selected cells cannot make, the selector waits beside the data window while a person drags over
// the cells, Plot comes on once the canvas finds the new selection enough and makes the chart;
// Escape or Cancel leave without a chart and clear the view's pointer to the selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "core/user_guide.h"
#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/gallery_chart_live.h"
#include "document/pw_doc.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "ui/dialogs/data_picker.h"
#include "tests/support/wait_until.h"
#include "ui/dialogs/data_selector.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
// A 3D wire frame wants two series: one cell is not enough, two columns of four rows are.
constexpr int16_t kWireFrame = 8;

class DataSelectorLive : public pwtest::GalleryChartLive {
 protected:
  void SetUp() override {
    GalleryChartLive::SetUp();
    ASSERT_TRUE(StartWithSample());
    // The data window is open beside the page, as a person picks in it.
    child_->ShowDataWindow(TRUE);
    Settle();
    grid_ = child_->GetDataGrid();
    ASSERT_NE(grid_, nullptr);
    for (int32_t row = 1; row <= 4; ++row) {
      grid_->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
      grid_->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 7 % 5 + 1).utf16()), 0);
    }
    grid_->ClearSelection();
    grid_->SelectRange(1, 1, 1, 1, FALSE);
    ChartGalleryResult r;
    r.chartType = kWireFrame;
    r.keepChart = true;
    r.target = kGalleryCurrentCanvas;
    SetChartGalleryRunner_seam([r](CPWView*, int, ChartGalleryResult* out) {
      *out = r;
      return intptr_t(IDOK);
    });
  }
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    GalleryChartLive::TearDown();
  }
  size_t ChartCount() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i);
          r && r->kind != kKindFreeSlot && r->chartId > 0 && std::find(ids.begin(), ids.end(), r->chartId) == ids.end())
        ids.push_back(r->chartId);
    return ids.size();
  }
  // The gallery from the menu; steps run inside the selector's pick, a watchdog ends a pick
  // that does not end.
  void RunSelector(const std::function<void(CDataSelector*)>& steps, const std::function<void()>& open = nullptr) {
    bool ran = false;
    QTimer dog;
    dog.setSingleShot(true);
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CDataSelector")) return IDCANCEL;
      ran = true;
      auto* selector = static_cast<CDataSelector*>(r.dialog);
      QObject::connect(&dog, &QTimer::timeout, [selector] {
        ADD_FAILURE() << "the pick did not end";
        if (pwmessages::IsWindow(selector->m_hWnd)) pwmessages::DestroyWindow(selector->m_hWnd);
      });
      dog.start(15000);
      QTimer::singleShot(0, [selector, &steps] {
        (void)QTest::qWaitForWindowExposed(selector->GetSafeWidget());  // the steps check what they need
        pwtest::PumpUntilIdle();
        steps(selector);
      });
      return std::nullopt;
    };
    if (open)
      open();
    else
      ASSERT_TRUE(Choose(kChart, ID_PW_CHART_GALLERY));
    modal_ = nullptr;
    Settle();
    pwtest::PumpUntil([&] { return (ran); });
    ASSERT_TRUE(ran);
  }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static QAbstractButton* Button(CDataSelector* s, int id) { return qobject_cast<QAbstractButton*>(s->GetDlgItem(id)); }

  PWGridCtl* grid_ = nullptr;
};

TEST_F(DataSelectorLive, PlotComesOnOnceTheDraggedCellsAreEnoughAndMakesTheChart) {
  const size_t before = ChartCount();
  bool plotAtStart = true, plotAfterMove = true, plotAfterDrag = false, pointerDuring = false;
  QStringList texts;
  QString caption;
  RunSelector([&](CDataSelector* s) {
    pointerDuring = view_->GetDataPicker() == s;
    caption = s->GetSafeWidget()->windowTitle();
    for (QLabel* label : s->GetSafeWidget()->findChildren<QLabel*>()) texts << label->text();
    plotAtStart = Button(s, kSelectorPlot)->isEnabled();
    // Over the one selected cell: still not enough.
    QTest::mouseMove(Cells(), CellPoint(1, 1) + QPoint(2, 2));
    QTest::mouseMove(Cells(), CellPoint(1, 1));
    pwtest::PumpUntilIdle();  // a negative check: what the move set going has run
    plotAfterMove = Button(s, kSelectorPlot)->isEnabled();
    // A drag over two columns of four rows.
    QTest::mousePress(Cells(), Qt::LeftButton, {}, CellPoint(1, 1));
    QTest::mouseMove(Cells(), CellPoint(2, 2));
    QTest::mouseMove(Cells(), CellPoint(2, 4));
    QTest::mouseRelease(Cells(), Qt::LeftButton, {}, CellPoint(2, 4));
    plotAfterDrag = pwtest::PumpUntil([&] { return Button(s, kSelectorPlot)->isEnabled(); });
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      s->GetSafeWidget()->grab().save(dir + QStringLiteral("/data_selector.png"));
      QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/data_selector_screen.png"));
    }
    QAbstractButton* plot = Button(s, kSelectorPlot);
    QTest::mouseClick(plot, Qt::LeftButton, {}, plot->rect().center());
  });
  EXPECT_EQ(caption, QStringLiteral("データの選択"));
  EXPECT_TRUE(texts.contains(QStringLiteral("データの範囲を選択し、[プロット]をクリックしてください。"))) << texts.join('|').toStdString();
  EXPECT_TRUE(pointerDuring);
  EXPECT_FALSE(plotAtStart);
  EXPECT_FALSE(plotAfterMove);
  EXPECT_TRUE(plotAfterDrag);
  EXPECT_EQ(view_->GetDataPicker(), nullptr);
  for (int i = 0; i < 10; ++i) Settle();
  EXPECT_EQ(ChartCount(), before + 1) << "Plot makes the chart";
  EXPECT_FALSE(DataPicker::IsPicking());
}

TEST_F(DataSelectorLive, EscapeOrCancelLeaveWithoutAChart) {
  const size_t before = ChartCount();
  std::vector<int> topics;
  auto oldWatcher = SetUserGuideOpener([&](int topic) { topics.push_back(topic); });
  for (bool escape : {true, false}) {
    RunSelector([&](CDataSelector* s) {
      QAbstractButton* help = Button(s, kSelectorHelp);
      QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
      if (escape) {
        QTest::keyClick(s->GetSafeWidget(), Qt::Key_Escape);
      } else {
        QAbstractButton* cancel = Button(s, IDCANCEL);
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
      }
    });
    EXPECT_EQ(view_->GetDataPicker(), nullptr) << escape;
    EXPECT_EQ(ChartCount(), before) << escape;
    EXPECT_FALSE(DataPicker::IsPicking());
  }
  SetUserGuideOpener(oldWatcher);
  EXPECT_EQ(topics, (std::vector<int>{192, 192})) << "Help opens the user's guide and the pick goes on";
}

// The core's request for the data of a chart (code 4 of the canvas's dialog requests) opens the
// selector for the type of the selected chart; a pick ended with Plot is stored as the sheet's
// selection and answers 1, one ended with Cancel answers 0 and stores nothing.
TEST_F(DataSelectorLive, TheCanvasRequestForDataRunsTheSelectorAndStoresThePickedRange) {
  CPWCanvas* canvas = Wnd()->GetCanvas();
  ASSERT_EQ(canvas->SelectObjectIndex(0), 1) << "the sample's chart selected";
  const int16_t chartId = canvas->GetSelectedChartId();
  ASSERT_GT(chartId, 0);
  auto* doc = dynamic_cast<CPWDoc*>(view_->GetDocument());
  ASSERT_NE(doc, nullptr);
  Handle record = doc->GetDataBridge()->GetDocRecord();
  const auto stored = [&] {
    const SheetEntry* entry = GetCurrentSheet(record);
    return entry ? std::vector<int32_t>(entry->firstSelection, entry->firstSelection + 4) : std::vector<int32_t>();
  };
  for (bool plot : {false, true}) {
    SCOPED_TRACE(plot ? "Plot" : "Cancel");
    grid_->ClearSelection();
    grid_->SelectRange(1, 1, 1, 1, FALSE);
    const std::vector<int32_t> before = stored();
    int16_t type = 0;
    int32_t answer = -1;
    RunSelector(
        [&](CDataSelector* s) {
          type = s->GetChartType();
          QTest::mousePress(Cells(), Qt::LeftButton, {}, CellPoint(1, 1));
          QTest::mouseMove(Cells(), CellPoint(2, 2));
          QTest::mouseMove(Cells(), CellPoint(2, 4));
          QTest::mouseRelease(Cells(), Qt::LeftButton, {}, CellPoint(2, 4));
          QAbstractButton* end = Button(s, plot ? kSelectorPlot : IDCANCEL);
          ASSERT_TRUE(pwtest::PumpUntil([&] { return end->isEnabled(); }));
          QTest::mouseClick(end, Qt::LeftButton, {}, end->rect().center());
        },
        [&] { answer = canvas->OpenDataSelector(chartId, 0); });
    EXPECT_EQ(type, canvas->GetChartTypeOfChart(chartId)) << "the selector is for the chart's type";
    EXPECT_EQ(answer, plot ? 1 : 0);
    EXPECT_EQ(view_->GetDataPicker(), nullptr);
    EXPECT_TRUE(child_->IsDataShown()) << "the data window shows its data";
    if (plot) {
      CellRect first{};
      ASSERT_TRUE(doc->GetDataBridge()->GetFirstSelectedRange(&first));
      const std::vector<int32_t> picked = stored();
      ASSERT_EQ(picked.size(), 4u);
      EXPECT_EQ(std::memcmp(picked.data(), &first, sizeof first), 0) << "the dragged range is the sheet's selection";
      EXPECT_NE(picked, before);
    } else {
      EXPECT_EQ(stored(), before) << "nothing stored";
    }
  }
}

}  // namespace
