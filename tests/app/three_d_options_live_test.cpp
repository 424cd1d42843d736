// The 3D options sheet in the program started as pw7 starts: the sample's 3D column chart
// clicked, グラフ › オプション opens 立体縦棒グラフ オプション with its three pages, the grids
// page's preview follows the mouse over the plane boxes, and a change applied with OK reaches the
// chart's settings. With PW_SHOT_DIR set, pictures of the sheet are kept there.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/three_d_opt_sheet.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr int16_t k3DColumnType = 5;

class ThreeDOptionsLive : public pwtest::StartedProgramMenus {
 protected:
  // The program started with a sample whose first chart is a 3D column chart.
  bool StartWith3DSample(int16_t type = k3DColumnType) {
    const QString path = dir_.filePath(QStringLiteral("sample3d.pw7"));
    pwtest::SaveSampleAsAnotherRun(path, {}, type);
    // The file too, for a person to open in the program.
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) QFile::copy(path, qEnvironmentVariable("PW_SHOT_DIR") + "/sample3d.pw7");
    if (!pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path)) return false;
    Settle();
    boxes_.clear();
    dialogs_.clear();
    doc_ = pwtest::FirstProgramDocument(*app_);
    child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
    return view_ && view_->GetCurrentCanvasWnd();
  }
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  int16_t ThreeDColumnChart(LRect* bounds, int16_t type = k3DColumnType) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    // The list is read afresh each turn: asking a chart's type may move it.
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || (at->kind != kKindChart && at->kind != kKindChart3D) || at->chartId <= 0) continue;
      const ObjectRecord r = *at;
      if (canvas->GetChartTypeOfChart(r.chartId) != type) continue;
      *bounds = r.bounds;
      return r.chartId;
    }
    return 0;
  }
  void ClickChart(const LRect& bounds) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{bounds.top + 20 * 256, bounds.left + 20 * 256}, &p, Point{0, 0});
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
    Settle();
  }
  uint32_t OptionsFlags(int16_t chartId) {
    ChartAttrRequest r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.chartId = chartId;
    r.mask = 0;
    r.mask2 = 0x1;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return pwbytes::GetU32LE(r.rec55 + 8);
  }
  // With PW_SHOT_HOLD (milliseconds) the sheet also stays up that long, for a picture of the screen.
  static void Shot(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    w->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + QString::fromLatin1(name) + ".png");
    // For a person to look at the screen; nothing reads the state after it.
    if (qEnvironmentVariableIsSet("PW_SHOT_HOLD")) QTest::qWait(qEnvironmentVariableIntValue("PW_SHOT_HOLD"));
  }
};

TEST_F(ThreeDOptionsLive, TheChartOptionsCommandOpensThe3DSheetAndItsChangeReachesTheChart) {
  ASSERT_TRUE(StartWith3DSample());
  LRect bounds{};
  const int16_t chartId = ThreeDColumnChart(&bounds);
  ASSERT_GT(chartId, 0);
  ClickChart(bounds);
  const uint32_t before = OptionsFlags(chartId);
  ASSERT_NE(before & 0x60, 0x60u) << "the sample's chart is drawn in 3D";
  bool shown = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QStringLiteral("C3DOptionsSheet")) return IDCANCEL;
    shown = true;
    auto* sheet = static_cast<C3DOptionsSheet*>(static_cast<CDialog*>(r.dialog));
    QWidget* w = sheet->GetSafeWidget();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("立体縦棒グラフ オプション"));
    QTabWidget* tabs = sheet->GetTabControl();
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
    EXPECT_EQ(names, (QStringList{"全般", "グリッド", "外観"}));
    EXPECT_EQ(sheet->m_general.m_b3D, 1);
    Shot(w, "three_d_options_general");
    // The grids page, with the mouse over 北(&N).
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QWidget* north = sheet->m_grids.GetDlgItem(C3DGrids::kIdNorth);
    EXPECT_NE(north, nullptr);
    if (north) pwtest::PumpUntil([north] { return north->isVisible(); });
    // Moved as the window system moves the mouse over the sheet's window.
    if (north) QTest::mouseMove(north->window()->windowHandle(), north->mapTo(north->window(), north->rect().center()));
    pwtest::PumpUntil([sheet] { return sheet->m_grids.m_nHotPlane == 1; });
    EXPECT_EQ(sheet->m_grids.m_nHotPlane, 1);
    Shot(w, "three_d_options_grids");
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QWidget* box = sheet->m_general.GetDlgItem(C3DGeneral::kId3D);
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
  EXPECT_TRUE(shown);
  EXPECT_EQ(OptionsFlags(chartId), before | 0x60) << "3D off: both flat-display flags";
}

TEST_F(ThreeDOptionsLive, AreaChartsOpenTheSheetWithTheWidthPage) {
  // The chart chosen with a click is the window's current object, a chart object: the 2D area
  // chart takes the 3D sheet too.
  for (int16_t type : {int16_t(6), int16_t(4)}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(StartWith3DSample(type));
    LRect bounds{};
    const int16_t chartId = ThreeDColumnChart(&bounds, type);
    ASSERT_GT(chartId, 0);
    ClickChart(bounds);
    QString opened;
    int32_t kind = -1;
    QStringList names;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      opened = r.name;
      if (r.name != QStringLiteral("C3DOptionsSheet")) return IDCANCEL;
      auto* sheet = static_cast<C3DOptionsSheet*>(static_cast<CDialog*>(r.dialog));
      kind = sheet->m_nKind;
      for (int i = 0; i < sheet->GetTabControl()->count(); ++i) names << sheet->GetTabControl()->tabText(i);
      return IDCANCEL;
    };
    EXPECT_TRUE(Choose(kChart, kCmdChartOptions));
    modal_ = nullptr;
    Settle();
    EXPECT_EQ(opened, QStringLiteral("C3DOptionsSheet"));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(names, (QStringList{"全般", "グリッド", "幅"}));
    pwtest::ExitProgram(app_);
  }
}

}  // namespace
