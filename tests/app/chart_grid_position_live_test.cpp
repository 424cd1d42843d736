// The grid's place against the bars in the program started as pw7 starts: the sample's column
// chart clicked, グラフ › オプション, 全般, グリッドの位置 棒の手前 or 棒の後ろ and OK leave the
// grid's lines drawn across the bars or hidden behind them, and the sheet shows the choice again.
#include <gtest/gtest.h>

#include <map>

#include <QPushButton>
#include <QTest>

#include "chart/chart_settings_store.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/two_d_opt_general_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr int16_t kBarRecord = -11;
constexpr int16_t kValueGridRecord = -3;

class ChartGridPositionLive : public pwtest::StartedProgramMenus {
 protected:
  // The page's column chart: its id and its object's bounds.
  int16_t ColumnChart(LRect* bounds) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    // The list is read afresh each turn: asking a chart's type may move it.
    for (int16_t i = 0; i < Capacity(List()); ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || at->kind != kKindChart || at->chartId <= 0) continue;
      const ObjectRecord r = *at;
      if (canvas->GetChartTypeOfChart(r.chartId) != 2) continue;
      *bounds = r.bounds;
      return r.chartId;
    }
    return 0;
  }
  static int16_t Capacity(Handle list) {
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    return h ? h->capacity : 0;
  }
  // The bars of the chart's object list, as they stand now.
  std::vector<LRect> Bars() {
    std::vector<LRect> bars;
    for (int16_t i = 0; i < Capacity(List()); ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || at->kind != kKindChart || !(at->flags & kObjHasSubList)) continue;
      const ObjectRecord r = *at;  // copied: asking its type may move the list
      Handle members = pwbytes::FromSlot<char*>(r.data);
      if (Wnd()->GetCanvas()->GetChartTypeOfChart(r.chartId) != 2 || !IsValidHandle(members)) continue;
      const ObjectListHeader* mh = ObjectListHeaderOf(members);
      for (int16_t j = 0; mh && j < mh->capacity; ++j)
        if (const ObjectRecord* m = ObjectRecordAt(members, j); m && m->kind != kKindFreeSlot && m->elementId == kBarRecord)
          bars.push_back(m->bounds);
    }
    return bars;
  }
  // The value axis's major grid shown with lines, as the axis sheet leaves it.
  void ShowValueGrid(int16_t chartId) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    uint8_t grid[40] = {};
    const PWStatus read = GetChartRecord(kValueGridRecord, 1, 0, grid, sizeof grid);
    ASSERT_TRUE(read == 0 || read == -1) << read;
    pwbytes::PutU32LE(grid + 32, pwbytes::GetU32LE(grid + 32) | 0x8);
    pwbytes::PutU16LE(grid + 36, 1);
    ASSERT_EQ(SetChartRecord(kValueGridRecord, 1, 0, grid, sizeof grid), 0);
  }
  // How many window pixels down the middle of each bar, its edges left out, differ from the
  // colour most of that column shows: the grid's lines where they cross the bars.
  int CrossingsOverBars() {
    Wnd()->GetWidget()->repaint();
    Settle();
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    if (!image) return -1;
    int crossings = 0;
    for (const LRect& bar : Bars()) {
      Point top{}, bottom{};
      LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{bar.top, (bar.left + bar.right) / 2}, &top, Point{0, 0});
      LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{bar.bottom, (bar.left + bar.right) / 2}, &bottom, Point{0, 0});
      std::map<QRgb, int> colours;
      for (int y = top.v + 3; y <= bottom.v - 3; ++y) ++colours[image->pixel(top.h, y) & 0xFFFFFF];
      int most = 0;
      for (const auto& [colour, count] : colours) most = std::max(most, count);
      for (const auto& [colour, count] : colours)
        if (count != most) crossings += count;
    }
    return crossings;
  }
  // グラフ › オプション on the clicked chart, with the 全般 page's grid choice clicked and OK; the
  // choice the sheet showed when it opened.
  int ChooseGridPlace(int radio) {
    int shown = -2;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QStringLiteral("C2DOptSheet")) return IDCANCEL;
      auto* sheet = static_cast<C2DOptSheet*>(static_cast<CDialog*>(r.dialog));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      shown = sheet->m_pGeneral->m_nGridPosition;
      QWidget* box = sheet->m_pGeneral->GetDlgItem(radio);
      EXPECT_NE(box, nullptr);
      if (box) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
      QPushButton* ok = sheet->GetButton(IDOK);
      EXPECT_NE(ok, nullptr);
      if (ok) QTest::mouseClick(ok, Qt::LeftButton);
      return IDOK;
    };
    EXPECT_TRUE(Choose(kChart, kCmdChartOptions));
    modal_ = nullptr;
    Settle();
    return shown;
  }
  void ClickChart(const LRect& bounds) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{bounds.top + 20 * 256, bounds.left + 20 * 256}, &p, Point{0, 0});
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
    Settle();
  }
};

TEST_F(ChartGridPositionLive, TheGridIsDrawnAcrossTheBarsInFrontAndHiddenBehindThemAgain) {
  ASSERT_TRUE(StartWithSample());
  LRect bounds{};
  const int16_t chartId = ColumnChart(&bounds);
  ASSERT_GT(chartId, 0);
  ShowValueGrid(chartId);
  ClickChart(bounds);
  struct Row {
    const char* choice;
    int radio;
    int shownAtOpen;
    bool across;
  };
  // A new chart has its grid behind the bars; each choice is what the next opening shows.
  const Row rows[] = {{"棒の手前", C2dOptGeneral::kIdInFront, 0, true},
                      {"棒の後ろ", C2dOptGeneral::kIdBehind, 1, false},
                      {"棒の手前 again", C2dOptGeneral::kIdInFront, 0, true}};
  for (const Row& row : rows) {
    EXPECT_EQ(ChooseGridPlace(row.radio), row.shownAtOpen) << row.choice;
    ASSERT_FALSE(Bars().empty()) << row.choice;
    const int crossings = CrossingsOverBars();
    ASSERT_GE(crossings, 0) << row.choice;
    EXPECT_EQ(crossings > 0, row.across) << row.choice << ": " << crossings;
  }
  EXPECT_EQ(ChooseGridPlace(C2dOptGeneral::kIdInFront), 1);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
