// The error bar dialog in the program started as pw7 starts: opened from the Chart menu on the
// sample's column chart, its picture radios and series list as a person sees them, and an Apply
// made with clicks that the chart keeps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "chart/chart_settings_store.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/dialogs/error_bars_dlg.h"
#include "tests/support/wait_until.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdErrorBars = 32995;

class ErrorBarsProgramLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // Clicks the first chart of the type a little below its top middle; its chart id, or 0.
  int16_t ClickChartOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      const LPoint middle{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      Point p{};
      LPtToPt(canvas->GetPort(), middle, &p, Point{0, 0});
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
      Settle();
      return r.chartId;
    }
    return 0;
  }
  PWStatus ReadInfo(int16_t chartId, int16_t axis, int16_t series, uint8_t* out) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    if (GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) != 0) return 1;
    return GetChartRecord(-110, int16_t(-axis), series, out, errorbar::kInfoSize);
  }
};

TEST_F(ErrorBarsProgramLive, TheChartMenuOpensTheDialogWithItsPictureRadiosAndAnApplyStays) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  bool seen = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kErrorBarsTemplate)) return IDCANCEL;
    seen = true;
    auto& d = *static_cast<CDlgErrorBars*>(static_cast<CDialog*>(r.dialog));
    QWidget* top = d.GetSafeWidget();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(top, pwtest::kLiveDeadlineMs));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("誤差線"));
    EXPECT_FALSE(d.HasXPage());
    EXPECT_EQ(d.TabWindow()->GetPageCount(), 1);
    // The series by their names in the sheet, the first chosen.
    QListWidget* list = d.SeriesList();
    EXPECT_EQ(list->count(), 2);
    if (list->count() == 2) {
      EXPECT_EQ(list->item(0)->text(), QStringLiteral("Sales"));
      EXPECT_EQ(list->item(1)->text(), QStringLiteral("Costs"));
    }
    EXPECT_EQ(d.SelectedSeries(), std::vector<int16_t>{1});
    CDlgErrorBarDim& y = d.YPage();
    for (int i = 0; i < 4; ++i) {
      QWidget* radio = y.Radio(i).GetWidget();
      EXPECT_TRUE(radio && radio->isVisible() && radio->size() == QSize(70, 69)) << i;
    }
    // The column lists name the sheet's used columns.
    auto* columns = qobject_cast<QComboBox*>(y.GetDlgItem(kDimUpperColumn));
    EXPECT_GE(columns->count(), 3);
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); };
    click(y.GetDlgItem(kDimShown));
    click(y.Radio(2).GetWidget());
    EXPECT_EQ(y.m_nSide, kSideUpperOnly);
    if (const QString shot = qEnvironmentVariable("PW_ERROR_BARS_SHOT"); !shot.isEmpty()) {
      for (int i = 0; i < 20; ++i) QTest::qWait(10);  // only pictures for a person follow
      top->grab().save(shot);
      // Time for a picture of the whole screen.
      QTest::qWait(qEnvironmentVariableIntValue("PW_ERROR_BARS_SHOT_WAIT"));
    }
    click(d.GetDlgItem(IDOK));
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdErrorBars));
  EXPECT_TRUE(seen);
  uint8_t info[errorbar::kInfoSize] = {};
  ASSERT_EQ(ReadInfo(column, 1, 1, info), 0);
  EXPECT_EQ(pwbytes::GetI16LE(info + errorbar::kActive), 1);
  EXPECT_NE(pwbytes::GetI16LE(info + errorbar::kUpper + errorbar::kKind), 0);
  EXPECT_TRUE(doc_->CanUndo());
}

}  // namespace
