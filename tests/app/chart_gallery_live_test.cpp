// The chart gallery in the program started as pw7 starts: グラフ › ギャラリー opens it over the
// view, which answers its canvases; the installed starter library's charts are offered, and a
// choice made with the mouse is what the gallery reports and keeps.
#include <gtest/gtest.h>

#include <set>

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "core/bridges.h"
#include "core/commands.h"
#include "data/data_mgr.h"
#include "app/child_frame.h"
#include "chart/chart_object_info.h"
#include "core/cell_record.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "model/chart_data_use.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/library_scrap.h"
#include "tests/support/object_dump.h"
#include "tests/support/wait_until.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kChart = QStringLiteral("グラフ");

class ChartGalleryLive : public pwtest::GalleryChartLive {
 protected:
  // グラフ › ギャラリー chosen on the menu bar, with work done on the gallery while it runs.
  bool RunGallery(const std::function<void(CChartGallery*)>& work) {
    modal_ = [work](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      // The gallery shown and the work its showing posted run.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(static_cast<CChartGallery*>(r.dialog)->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      work(static_cast<CChartGallery*>(r.dialog));
      return IDCANCEL;
    };
    const bool chosen = Choose(kChart, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    return chosen;
  }
  static QString Stored(const char* key) {
    return pwprofile::GetProfileString(QString::fromLatin1(kGallerySection), QString::fromLatin1(key));
  }
  // The ids of the chart objects on the canvas's page, to find the one a design adds.
  static std::set<int16_t> ChartIds(CPWCanvas* canvas) {
    std::set<int16_t> ids;
    Handle list = GetPortObjectList(canvas->GetPort());
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && IsChartObjectKind(int16_t(r->kind))) ids.insert(r->chartId);
    return ids;
  }
  // グラフ › ギャラリー with the starter designs alone (基本グラフ off), the first design chosen
  // and OK: whether it was a library item, and the name the gallery showed for it.
  bool ChooseFirstStarterDesign(bool* library, QString* name = nullptr) {
    modal_ = [library, name](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      auto* g = static_cast<CChartGallery*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(g->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      QWidget* basic = g->GetDlgItem(kGalleryBasic);
      QTest::mouseClick(basic, Qt::LeftButton, {}, QPoint(6, basic->height() / 2));
      CChartListCtrl* list = g->List();
      if (list->count() < 1) return IDCANCEL;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      *library = g->IsLibraryItemSelected();
      if (name) *name = g->GetDlgItem(kGallerySelectedName)->property("text").toString();
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
      return IDOK;
    };
    const bool chosen = Choose(kChart, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    return chosen;
  }
};

TEST_F(ChartGalleryLive, TheMenuOpensTheGalleryWithTheViewsCanvasesAndTheStarterCharts) {
  ASSERT_TRUE(StartWithSample());
  QString caption;
  QStringList targets;
  int starters = 0;
  int32_t chosenType = -1;
  bool special = false;
  ASSERT_TRUE(RunGallery([&](CChartGallery* g) {
    caption = g->GetSafeWidget()->windowTitle();
    auto* target = qobject_cast<QComboBox*>(g->GetDlgItem(kGalleryTargetBox));
    for (int i = 0; i < target->count(); ++i) targets << target->itemText(i);
    special = qobject_cast<QCheckBox*>(g->GetDlgItem(kGallerySpecial))->isChecked();
    // Only the special library's charts: 基本グラフ off with the mouse.
    QWidget* basic = g->GetDlgItem(kGalleryBasic);
    QTest::mouseClick(basic, Qt::LeftButton, {}, QPoint(6, basic->height() / 2));
    starters = g->Views()->ShownCount();
    CChartListCtrl* list = g->List();
    if (list->count() > 1) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
      chosenType = g->GetSelectedChartType();
    }
    QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
  }));
  EXPECT_EQ(caption, QStringLiteral("グラフギャラリー"));
  ASSERT_GE(targets.size(), 3);
  EXPECT_EQ(targets[0], pwresources::LoadStringResource(4003).value_or(QString()));
  EXPECT_EQ(targets[2], QStringLiteral("キャンバス 1"));
  EXPECT_TRUE(special) << "the installed special library is offered";
  EXPECT_GE(starters, 4);
  EXPECT_GT(chosenType, 0);
  EXPECT_EQ(Stored("Chart Sources"), QStringLiteral("010"));
  EXPECT_EQ(Stored("Last Library"), QStringLiteral("1"));
  EXPECT_EQ(Stored("Last Chart Seln"), QString::number(chosenType));
}

TEST_F(ChartGalleryLive, UseAllDataStaysOnOverASheetWithValuesAndGoesOffOverAnEmptyOne) {
  ASSERT_TRUE(StartWithSample());
  const auto opened = [&] {
    pwprofile::WriteProfileString(QString::fromLatin1(kGallerySection), QStringLiteral("Misc Entries"),
                                  QStringLiteral("0001"));
    bool on = false;
    EXPECT_TRUE(RunGallery([&](CChartGallery* g) {
      on = qobject_cast<QCheckBox*>(g->GetDlgItem(kGalleryUseAllData))->isChecked();
    }));
    return on;
  };
  EXPECT_TRUE(opened()) << "the sample's sheet holds values";
  auto* grid = dynamic_cast<PWGridCtl*>(doc_->GetDataMgr()->GetGridCtl());
  ASSERT_NE(grid, nullptr);
  grid->NewSheet();
  Settle();
  pwtest::PumpUntil([&] { return !(opened()); });
  EXPECT_FALSE(opened()) << "a new sheet holds none";
}

// The drops of library items that reach the library's placement through the core's glue.
struct Drop {
  QString name;
  int16_t status = -1;
};
std::vector<Drop> gDrops;
const ChartGlueProcs* gProgramGlue = nullptr;

TEST_F(ChartGalleryLive, AStarterDesignChosenInTheGalleryBecomesAChartOnThePage) {
  ASSERT_TRUE(StartWithSample());
  gDrops.clear();
  gProgramGlue = &GetChartGlueProcs();
  ASSERT_TRUE(ChartGlueProcsInstalled() && gProgramGlue->dropLibraryItemAt);
  static ChartGlueProcs watched;
  watched = *gProgramGlue;
  watched.dropLibraryItemAt = [](LibraryDropRequest* request, LPoint at, GrafPtr port, int32_t flags) -> int16_t {
    const int16_t status = gProgramGlue->dropLibraryItemAt(request, at, port, flags);
    gDrops.push_back({request->name ? QString::fromUtf16(request->name) : QString(), status});
    return status;
  };
  SetChartGlueProcs(&watched);
  struct Restore {
    ~Restore() { SetChartGlueProcs(gProgramGlue); }
  } restore;
  CPWCanvas* canvas = Wnd()->GetCanvas();
  auto charts = [&] {
    Handle list = GetPortObjectList(canvas->GetPort());
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && IsChartObjectKind(int16_t(r->kind))) ++n;
    return n;
  };
  const int before = charts();
  const std::set<int16_t> idsBefore = ChartIds(canvas);
  bool library = false;
  QString designName;
  ASSERT_TRUE(ChooseFirstStarterDesign(&library, &designName));
  ASSERT_TRUE(library) << "a starter design was chosen";
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? std::string() : boxes_[0]);
  EXPECT_EQ(charts(), before + 1);
  // The design went down to the core's library glue and back up to the library's placement.
  std::set<int16_t> added;
  for (int16_t id : ChartIds(canvas))
    if (!idsBefore.count(id)) added.insert(id);
  EXPECT_EQ(added.size(), 1u);
  ASSERT_EQ(gDrops.size(), 1u) << "the design is dropped through the core's library glue";
  EXPECT_FALSE(designName.isEmpty());
  EXPECT_EQ(gDrops[0].name, designName) << "named after the item the library read";
  EXPECT_EQ(gDrops[0].status, 0);
  if (const QString shot = qEnvironmentVariable("PW_GALLERY_DESIGN_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    // Time for the screen to be drawn for a person to look at; nothing reads state after it.
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

// A person selects cells of the data sheet with the mouse, opens グラフ › ギャラリー and chooses a
// starter design: the design is placed and draws from those cells, four rows of two columns, as
// a chart made from a built-in type would.
TEST_F(ChartGalleryLive, AStarterDesignChosenAfterSelectingCellsDrawsThoseCells) {
  ASSERT_TRUE(StartWithSample());
  child_->ShowDataWindow(TRUE);
  DataWind* data = child_->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
  ASSERT_NE(grid, nullptr);
  auto cells = [&]() -> QWidget* { return grid->m_CUGGrid ? grid->m_CUGGrid->GetWidget() : nullptr; };
  ASSERT_TRUE(pwtest::WaitUntil([&] { return cells() && cells()->isVisible(); })) << "the data window shows";
  Settle();
  // Values of their own in columns 1 and 2, rows 1 to 4: taller than wide, so rows and columns
  // taken the wrong way round would show.
  for (int32_t row = 1; row <= 4; ++row) {
    grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row * 10).utf16()), 0);
    grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 3 + 1).utf16()), 0);
  }
  grid->ClearSelection();
  Settle();
  auto cellPoint = [&](int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  QTest::mousePress(cells(), Qt::LeftButton, Qt::NoModifier, cellPoint(1, 1));
  Settle();
  QTest::mouseMove(cells(), cellPoint(2, 3));
  Settle();
  QTest::mouseMove(cells(), cellPoint(2, 4));
  Settle();
  QTest::mouseRelease(cells(), Qt::LeftButton, Qt::NoModifier, cellPoint(2, 4));
  ASSERT_TRUE(pwtest::PumpUntil([&] {
    return grid->GetSelectedBlockCount() == 1 && grid->IsSelected(1, 1) && grid->IsSelected(2, 4) &&
           !grid->IsSelected(3, 4) && !grid->IsSelected(1, 5);
  })) << "the drag selects one block";
  const int16_t sheetId = int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex()));

  CPWCanvas* canvas = Wnd()->GetCanvas();
  const std::set<int16_t> before = ChartIds(canvas);
  bool library = false;
  ASSERT_TRUE(ChooseFirstStarterDesign(&library));
  ASSERT_TRUE(library) << "a starter design was chosen";
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? std::string() : boxes_[0]);
  std::set<int16_t> added;
  for (int16_t id : ChartIds(canvas))
    if (!before.count(id)) added.insert(id);
  ASSERT_EQ(added.size(), 1u) << "one design placed";
  const int16_t made = *added.begin();

  // The chart's data are the selected cells of the sheet: its ranges, as the sheet's link selects
  // them, lie in rows 1 to 4 of columns 1 and 2 and reach the block's last row and column.
  const DocRecord* d = DocRecordOf(GetCanvasDocRecord(canvas));
  ASSERT_NE(d, nullptr);
  Handle ranges = GetChartDataRanges(canvas->GetPort(), pwbytes::FromSlot<char*>(d->settingsStore), made, sheetId);
  ASSERT_NE(ranges, nullptr) << "the placed design reads the sheet";
  CellRect u{};
  UnionOfCellRanges(ranges, &u);
  pwml_DisposeHandle(ranges);
  EXPECT_GE(u.top, 1);
  EXPECT_GE(u.left, 1);
  EXPECT_EQ(u.bottom, 4);
  EXPECT_EQ(u.right, 2);
  // The design is rebuilt from them: a chart, no longer an empty one, whose parts are the first
  // starter's columns, one a cell: four categories of two series.
  const ObjectRecord* chart = nullptr;
  Handle page = GetPortObjectList(canvas->GetPort());
  const ObjectListHeader* h = ObjectListHeaderOf(page);
  for (int16_t i = 0; h && i < h->capacity && !chart; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(page, i); r && IsChartObjectKind(int16_t(r->kind)) && r->chartId == made)
      chart = r;
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->kind, kKindChart);
  Handle parts = pwbytes::FromSlot<char*>(chart->data);
  ASSERT_NE(parts, nullptr);
  const std::string dump = pwtest::DumpObjectList(parts);
  int columns = 0;
  for (int point = 1; point <= 4; ++point)
    for (int series = 1; series <= 2; ++series)
      if (dump.find("key=(-11," + std::to_string(point) + "," + std::to_string(series) + ")") != std::string::npos)
        ++columns;
  EXPECT_EQ(columns, 8) << dump;
  // Showing the chart's data selects the block again, and no cell beside or below it.
  grid->ClearSelection();
  Settle();
  EXPECT_EQ(canvas->ShowChartData(made, 0, sheetId), 1);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return grid->IsSelected(2, 4); })) << "the chart's cells are selected again";
  EXPECT_FALSE(grid->IsSelected(3, 4)) << "no column past the block";
  EXPECT_FALSE(grid->IsSelected(1, 5)) << "no row past the block";
  EXPECT_FALSE(grid->IsSelected(4, 2)) << "rows and columns not exchanged";
  if (const QString shot = qEnvironmentVariable("PW_GALLERY_DESIGN_DATA_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

// Ctrl+G typed fast: Qt sees the G while the view's handler of the Ctrl key reads the key states,
// which lets Qt's events run with window messages held. The gallery opened by that key must still
// get what its radios post, so 一覧 shows the grouped list and サムネール the thumbnails again.
TEST_F(ChartGalleryLive, CtrlGTypedWhileTheViewReadsTheCtrlKeyOpensAGalleryWhoseViewRadiosWork) {
  ASSERT_TRUE(StartWithSample());
  QWidget* canvas = pwmessages::WindowWidget(Wnd()->m_hWnd);
  ASSERT_NE(canvas, nullptr);
  struct Seen {
    bool tree = false, list = false, barSwitch = false;
  };
  Seen grouped, back;
  int groups = 0;
  bool opened = false, heldWhenOpened = true;
  const auto work = [&](CChartGallery* g) {
    const auto seen = [g] {
      return Seen{g->Tree()->isVisible(), g->List()->isVisible(), g->GetDlgItem(kGalleryCheckBar)->isVisible()};
    };
    // The radio clicked, then until the view it posts for is shown.
    const auto click = [](QWidget* radio, const std::function<bool()>& shown) {
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
      pwtest::WaitUntil(shown);
    };
    click(g->GetDlgItem(kGalleryViewGrouped), [g] { return g->Tree()->isVisible(); });
    grouped = seen();
    groups = g->Tree()->topLevelItemCount();
    click(g->GetDlgItem(kGalleryViewThumbnails), [g] { return g->List()->isVisible(); });
    back = seen();
  };
  // The gallery runs its own modal loop, as it does for a person.
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
    opened = true;
    heldWhenOpened = pwmessages::DispatchHeld();
    auto* g = static_cast<CChartGallery*>(r.dialog);
    QTimer::singleShot(20, g->GetSafeWidget(), [g, work] {
      work(g);
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDCANCEL)), Qt::LeftButton);
    });
    return std::nullopt;
  };
  // The G arrives while the Ctrl key's handler polls.
  bool typed = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, canvas, [&] {
    if (typed || !pwmessages::DispatchHeld()) return;
    typed = true;
    QTest::keyClick(canvas, Qt::Key_G, Qt::ControlModifier);
  });
  poll.start();
  QTest::qWait(20);
  QTest::keyPress(canvas, Qt::Key_Control);
  pwtest::WaitUntil([&] { return typed && opened && back.list; });
  QTest::keyRelease(canvas, Qt::Key_Control);
  poll.stop();
  modal_ = nullptr;
  ASSERT_TRUE(typed) << "the Ctrl key's handler reads the key states";
  ASSERT_TRUE(opened) << "Ctrl+G opens the gallery";
  EXPECT_FALSE(heldWhenOpened) << "the gallery runs once the handler has returned";
  EXPECT_TRUE(grouped.tree) << "一覧 shows the grouped list";
  EXPECT_FALSE(grouped.list);
  EXPECT_FALSE(grouped.barSwitch) << "the group switches go with the thumbnails";
  EXPECT_GT(groups, 0);
  EXPECT_FALSE(back.tree);
  EXPECT_TRUE(back.list);
  EXPECT_TRUE(back.barSwitch);
}

}  // namespace
