// The Chart menu in the program started as pw7 starts: a chart clicked on the page decides which
// chart commands the menu offers, the axis submenu is rebuilt for it, and the reset question's
// Cancel leaves it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "draw/page_coords.h"
#include "model/chart_request_services.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/started_program_menus.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/element_dialogs.h"
#include "views/pw_view_chart_commands.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kAxes = QStringLiteral("軸");

class ChartMenuLive : public pwtest::StartedProgramMenus {
 protected:
  // Sets or clears the chart's overlay flag in its main record, as the overlay dialog leaves it.
  void SetOverlayFlag(int16_t chartId, bool on) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    uint8_t record[80] = {};
    ASSERT_EQ(GetChartRecord(1, 0, 0, record, sizeof record), 0);
    const uint32_t flags = pwbytes::GetU32LE(record + 4);
    pwbytes::PutU32LE(record + 4, on ? flags | kChartFlagOverlay : flags & ~kChartFlagOverlay);
    ASSERT_EQ(SetChartRecord(1, 0, 0, record, sizeof record), 0);
  }
  // The Chart menu's items as it shows them: the command, or for a popup its title and items.
  std::vector<QString> ChartMenuItems() {
    QMenu* menu = OpenMenu(kChart);
    std::vector<QString> items;
    if (menu)
      for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
          QString text = sub->title() + u':';
          for (QAction* b : sub->actions()) text += QString::number(pwmfc::CommandId(b)) + u' ';
          items.push_back(text.trimmed());
        } else if (!a->isSeparator()) {
          items.push_back(QString::number(pwmfc::CommandId(a)));
        }
      }
    CloseMenus();
    return items;
  }
  QStringList tabs_;  // of the axis sheet the last command opened
  std::vector<UINT> AxisItems() {
    QMenu* sub = OpenSubmenu(OpenMenu(kChart), kAxes);
    std::vector<UINT> ids;
    if (sub)
      for (QAction* a : sub->actions()) ids.push_back(pwmfc::CommandId(a));
    CloseMenus();
    return ids;
  }
};

TEST_F(ChartMenuLive, TheSelectedChartDecidesTheChartCommandsAndTheAxisSubmenu) {
  ASSERT_TRUE(StartWithSample());
  modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CAxisDialogPropSheet"))
      if (QTabWidget* tabs = static_cast<CPropertySheet*>(r.dialog)->GetTabControl())
        for (int i = 0; i < tabs->count(); ++i) tabs_ << tabs->tabText(i);
    return IDCANCEL;
  };
  // The sample's column chart: overlay and depth; its axes are a value and a category axis.
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), column);
  EXPECT_TRUE(StateOf(kChart, 32991).enabled);
  EXPECT_TRUE(StateOf(kChart, 32994).enabled);
  EXPECT_TRUE(StateOf(kChart, 32993).enabled) << "a column chart's values can be shown";
  EXPECT_EQ(AxisItems(), (std::vector<UINT>{kCmdValueAxis, kCmdCategoryAxis}));
  // Its value axis opens at the vertical position.
  std::vector<ElementDialogCall> calls;
  auto old = SetElementDialogWatcher([&](const ElementDialogCall& c) { calls.push_back(c); });
  ASSERT_TRUE(Choose(kChart, kCmdValueAxis, kAxes));
  SetElementDialogWatcher(old);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].chartId, column);
  EXPECT_EQ(calls[0].axisKind, 1);
  EXPECT_EQ(calls[0].element, 1);
  EXPECT_EQ(calls[0].axisStringId, 3936);
  // The axis sheet opened over the chart, with the value axis's pages.
  EXPECT_NE(std::find(dialogs_.begin(), dialogs_.end(), "CAxisDialogPropSheet"), dialogs_.end());
  EXPECT_EQ(tabs_, (QStringList{QStringLiteral("値"), QStringLiteral("軸ブレーク"), QStringLiteral("表題とラベル"),
                                QStringLiteral("外観")}));
  if (const QString shot = qEnvironmentVariable("PW_AXIS_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    QMenu* sub = OpenSubmenu(OpenMenu(kChart), kAxes);
    // Time for the screen to be drawn for a person to look at; nothing reads state after it.
    QTest::qWait(300);
    if (sub) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    CloseMenus();
  }
  // The sample's pie chart: depth but no overlay, and no axis.
  const int16_t pie = ClickChartOfType(11);
  ASSERT_GT(pie, 0);
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), pie);
  EXPECT_FALSE(StateOf(kChart, 32991).enabled);
  EXPECT_TRUE(StateOf(kChart, 32994).enabled);
  EXPECT_FALSE(StateOf(kChart, 33037, kAxes).present);
}

TEST_F(ChartMenuLive, AClickedChartIsTheCanvasCurrentChartForItsDataLegendAndSymbolCommands) {
  ASSERT_TRUE(StartWithSample());
  CPWCanvas* canvas = Wnd()->GetCanvas();
  struct Row {
    int type;
    bool symbols;  // a line-family chart has symbols
    bool legend;   // a series chart has a legend
  };
  for (const Row& row : {Row{2, false, true}, Row{3, true, true}, Row{11, false, true}}) {
    SCOPED_TRACE(row.type);
    const int16_t id = ClickChartOfType(row.type);
    ASSERT_GT(id, 0);
    EXPECT_EQ(canvas->GetCurrentChartId(), id);
    EXPECT_EQ(canvas->GetCurrentChartType(false), row.type);
    EXPECT_TRUE(StateOf(kChart, 32838).enabled) << "update data";
    EXPECT_EQ(StateOf(kChart, 32992).enabled, row.legend) << "legend";
    EXPECT_EQ(StateOf(kChart, 33028).enabled, row.symbols) << "symbols";
  }
  // The update regenerates the clicked chart.
  const int16_t line = ClickChartOfType(3);
  Regeneration().lastChartId = -1;
  ASSERT_TRUE(Choose(kChart, 32838));
  pwtest::PumpUntil([&] { return (Regeneration().lastChartId) == (line); });
  EXPECT_EQ(Regeneration().lastChartId, line);
  // A click on empty page leaves no current chart and the commands greyed.
  Point empty{};
  LPtToPt(canvas->GetPort(), LPoint{700 * 256, 300 * 256}, &empty, Point{0, 0});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(empty.h, empty.v));
  Settle();
  pwtest::PumpUntil([&] { return canvas->GetCurrentChartId() == -1; });
  EXPECT_EQ(canvas->GetCurrentChartId(), -1);
  EXPECT_FALSE(StateOf(kChart, 32838).enabled);
  EXPECT_FALSE(StateOf(kChart, 32992).enabled);
  EXPECT_FALSE(StateOf(kChart, 33028).enabled);
}

TEST_F(ChartMenuLive, AChartWithAnOverlayGetsTheTwoEntryOptionsPopupAndLosesItAgain) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  const std::vector<QString> plain = ChartMenuItems();
  ASSERT_GE(plain.size(), 4u);
  EXPECT_EQ(plain[2], QStringLiteral("32841"));
  SetOverlayFlag(column, true);
  std::vector<QString> withOverlay = ChartMenuItems();
  ASSERT_EQ(withOverlay.size(), plain.size());
  EXPECT_EQ(withOverlay[2], QStringLiteral("グラフのオプション:32990 33075"));
  // Shown again, it stays the popup.
  EXPECT_EQ(ChartMenuItems(), withOverlay);
  SetOverlayFlag(column, false);
  EXPECT_EQ(ChartMenuItems(), plain);
  const QAction* options = nullptr;
  QMenu* menu = OpenMenu(kChart);
  for (QAction* a : menu->actions())
    if (pwmfc::CommandId(a) == kCmdChartOptions) options = a;
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->text(), QStringLiteral("オプション(&O)..."));
  EXPECT_TRUE(options->isEnabled());
  CloseMenus();
}

TEST_F(ChartMenuLive, OKAtTheResetQuestionGivesTheChartItsTypesDefaultsAndKeepsItsData) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  CPWCanvas* canvas = Wnd()->GetCanvas();
  uint8_t before[80] = {};
  ASSERT_TRUE(canvas->GetChartMainRecord(column, before));
  // A setting the user changed: the bars laid horizontally.
  canvas->MakeCurrent(0);
  ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), column), 0);
  uint8_t changed[80];
  std::memcpy(changed, before, sizeof changed);
  pwbytes::PutU32LE(changed + 4, pwbytes::GetU32LE(before + 4) ^ 0x20);
  ASSERT_EQ(SetChartRecord(1, 0, 0, changed, sizeof changed), 0);
  boxAnswer_ = IDOK;
  Regeneration().lastChartId = -1;
  ASSERT_TRUE(Choose(kChart, 32989));
  pwtest::PumpUntil([&] { return (Regeneration().lastChartId) == (column) && (boxes_.size()) == (1u); });
  EXPECT_EQ(Regeneration().lastChartId, column) << "rebuilt at once";
  ASSERT_EQ(boxes_.size(), 1u);
  uint8_t after[80] = {};
  ASSERT_TRUE(canvas->GetChartMainRecord(column, after));
  EXPECT_EQ(pwbytes::GetI16LE(after), 2) << "still a column chart";
  EXPECT_EQ(pwbytes::GetU32LE(after + 4) & 0x20, pwbytes::GetU32LE(before + 4) & 0x20) << "the change is gone";
  // The chart is still on the page with its data: it can be updated and is selected.
  EXPECT_EQ(canvas->GetCurrentChartId(), column);
  EXPECT_EQ(canvas->GetChartTypeOfChart(column), 2);
  EXPECT_TRUE(StateOf(kChart, 32838).enabled);
  EXPECT_EQ(ClickChartOfType(2), column) << "a click still finds it on the page";
}

TEST_F(ChartMenuLive, CancellingTheResetQuestionLeavesTheChart) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(ClickChartOfType(2), 0);
  const Handle list = List();
  const std::vector<char> before(*list, *list + pwml_GetHandleSize(list));
  boxAnswer_ = IDCANCEL;
  ASSERT_TRUE(Choose(kChart, 32989));
  pwtest::PumpUntil([&] { return (boxes_.size()) == (1u); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), pwresources::LoadStringResource(4413).value_or(QString()));
  EXPECT_EQ(std::vector<char>(*List(), *List() + pwml_GetHandleSize(List())), before);
}

}  // namespace
