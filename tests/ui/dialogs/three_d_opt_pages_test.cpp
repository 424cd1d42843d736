// The 3D options sheet's pages worked with real clicks, keys, typing and mouse moves while a
// sheet without a chart runs modally; its apply steps only note the page's bits and values.
#include "ui/dialogs/three_d_opt_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/user_guide.h"
#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/three_d_opt_sheet.h"

namespace {

// Runs the real sheet and pages but replaces their apply steps, so a test can see which page was
// applied, with which change bits and which values. A test sets page members first, then Run opens
// the sheet and calls the test's work from inside the modal loop, where the helpers click and type
// through sheet_. The text of the steps is compared after the sheet has closed. Setting failSteps
// makes the steps report failure, which shows what the sheet does with a change that could not be
// stored.
class RecordingSheet : public C3DOptionsSheet {
 public:
  // The null pointer stands where the page window would be given, so there is no chart to read and
  // the tests fill the page members themselves.
  explicit RecordingSheet(int32_t kind) : C3DOptionsSheet(kind, nullptr, QStringLiteral("立体 オプション"), 5, 1, 0) {}
  BOOL ApplyGeneral(C3DGeneral& p) override {
    return Note("general", p.GetDirty(), {p.m_b3D, p.m_bOutsidePlanes, p.m_bExcludeOutside, p.m_bFillWireframe,
                                          p.m_bColorByValue});
  }
  BOOL ApplyGrids(C3DGrids& p) override {
    // Writes the mode, the shown thickness and then the six planes, so a grids step carries eight
    // values.
    std::vector<int> v{p.m_nThicknessMode, p.m_nThickness};
    v.insert(v.end(), p.m_anPlaneThickness, p.m_anPlaneThickness + 6);
    return Note("grids", p.GetDirty(), v);
  }
  BOOL ApplyAppearance(C3DAppearance& p) override {
    return Note("appearance", p.GetDirty(), {p.m_nSeriesWidth, p.m_nCategoryWidth, p.m_nShape});
  }
  BOOL ApplyElements(C3DElements& p) override { return Note("elements", p.GetDirty(), {p.m_nDropLines, p.m_nSymbolPlane}); }
  BOOL ApplySize(C3DSize& p) override { return Note("size", p.GetDirty(), {p.m_nRibbonThickness, p.m_nRibbonWidth}); }
  BOOL ApplyWidth(C3DWidth& p) override { return Note("width", p.GetDirty(), {p.m_nSurfaceWidth}); }
  // Makes lines such as "width 1: 60": the page, its change bits in decimal, then the values. The
  // step is noted before the answer is given, so a refused one appears in the list as well.
  BOOL Note(const char* page, uint32_t bits, const std::vector<int>& values) {
    std::string s = std::string(page) + " " + std::to_string(bits) + ":";
    for (int v : values) s += " " + std::to_string(v);
    steps.push_back(s);
    return !failSteps;
  }
  std::vector<std::string> steps;
  bool failSteps = false;
};

class ThreeDOptPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers message boxes at once with their default button; a box left open would block the
    // test. The texts are kept for the tests that expect a refusal.
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    // Cleared here too, since the hook refers to locals of Run.
    pwui::SetModalHook(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  // Runs the sheet while work uses it; Cancel ends it unless work did.
  void Run(RecordingSheet& sheet, const std::function<void()>& work) {
    // Set before the sheet opens because Press, ClickTab, Tabs and ApplyEnabled reach the sheet
    // through it.
    sheet_ = &sheet;
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // An empty answer leaves other dialogs to their usual handling.
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      QWidget* w = sheet.GetSafeWidget();
      w->activateWindow();
      // Clicks need a window that is laid out and on screen, so work waits for it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      Press(IDCANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
    // Without this check a sheet that never opened would pass, as none of the expectations in work
    // would have run.
    EXPECT_TRUE(ran);
  }
  template <class T>
  T* Item(CDialog& page, int id) {
    // Gives null both for a missing control and for one of another widget type; callers assert on
    // it.
    return qobject_cast<T*>(page.GetDlgItem(id));
  }
  void Click(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // Clicks near the left edge because a check box or radio button reacts on its mark and label,
    // and the middle of a wide control with a short label can miss both.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void Press(int button) {
    // A missing or disabled button is passed over without a failure, so Run can press Cancel
    // whatever work has done.
    if (QPushButton* b = sheet_->GetButton(button); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(int index) {
    QTabBar* bar = sheet_->GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  // The up or down arrow of an up-down.
  void Spin(CDialog& page, int id, bool up) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The up arrow is hit one pixel below the top edge and the down arrow just above the bottom
    // edge.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  void Type(CDialog& page, int id, const char* text) {
    auto* edit = Item<QLineEdit>(page, id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Pick(CDialog& page, int id, int index) {
    auto* list = Item<QComboBox>(page, id);
    ASSERT_NE(list, nullptr) << id;
    list->setFocus();
    // Home makes the start known, so index counts from the first entry. The entries on the way are
    // selected too: picking 4 passes through 1, 2 and 3.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  }
  bool ApplyEnabled() { return sheet_->GetButton(ID_APPLY_NOW) && sheet_->GetButton(ID_APPLY_NOW)->isEnabled(); }
  QStringList Tabs() {
    QStringList out;
    for (int i = 0; i < sheet_->GetTabControl()->count(); ++i) out << sheet_->GetTabControl()->tabText(i);
    return out;
  }

  std::vector<QString> messages;
  RecordingSheet* sheet_ = nullptr;

 private:
  pwui::MessageBoxHook oldBoxHook_;
};

TEST(ThreeDOptSheet, GroupMasksOfTheKinds) {
  // Bit 0 is in every mask and a kind's own page adds one more. Kinds 6 and 7 share a bit; kind 3
  // and the unknown kinds 8 and -1 have bit 0 alone.
  const std::pair<int32_t, uint64_t> rows[] = {{0, 0x40001},  {1, 0x80001},  {2, 0x100001}, {3, 0x1},
                                               {4, 0x200001}, {5, 0x400001}, {6, 0x800001}, {7, 0x800001},
                                               {8, 0x1},      {-1, 0x1}};
  for (auto [kind, mask] : rows) EXPECT_EQ(C3DOptionsSheet::GetKindGroupMask(kind), mask) << kind;
  EXPECT_EQ(C3DOptionsSheet::GetChartGroupMask(), 0x4000u);
}

TEST_F(ThreeDOptPagesTest, EachKindShowsItsPagesAndHelpOpensTheGuideAtThePagesTopic) {
  const struct {
    int32_t kind;
    QStringList tabs;
    int topics[3];
  } rows[] = {
      {0, {"全般", "グリッド", "外観"}, {40101, 40102, 40103}}, {1, {"全般", "グリッド", "サイズ"}, {40104, 40105, 40106}},
      {2, {"全般", "グリッド", "要素"}, {40107, 40108, 40109}}, {3, {"全般", "グリッド"}, {40110, 40111, 0}},
      {4, {"全般", "グリッド", "幅"}, {40112, 40113, 40114}},   {5, {"全般", "グリッド"}, {40115, 40116, 0}},
      {6, {"全般", "グリッド", "外観"}, {40117, 40118, 40119}}, {7, {"全般", "グリッド", "外観"}, {40120, 40121, 40122}},
  };
  std::vector<int> asked;
  // Catches the topic instead of opening the guide; the old opener is put back after the rows.
  const auto oldWatcher = SetUserGuideOpener([&](int topic) { asked.push_back(topic); });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    RecordingSheet sheet(row.kind);
    asked.clear();
    Run(sheet, [&] {
      EXPECT_EQ(Tabs(), row.tabs);
      for (int i = 0; i < Tabs().size(); ++i) {
        ClickTab(i);
        // 9 is IDHELP, the command of the Help button.
        EXPECT_TRUE(sheet.OnCommand(9, 0));
      }
      EXPECT_TRUE(sheet.GetSafeWidget()->isVisible()) << "help leaves the sheet open";
      // F1 on the last page asks the same.
      QTest::keyClick(sheet.GetTabControl()->tabBar(), Qt::Key_F1);
    });
    // Takes as many topics as there are tabs, so the 0 that fills up a two-page row is never
    // expected. F1 repeats the last one: kind 0 asks for 40101, 40102, 40103 and 40103.
    std::vector<int> want(row.topics, row.topics + row.tabs.size());
    want.push_back(want.back());
    EXPECT_EQ(asked, want);
  }
  SetUserGuideOpener(oldWatcher);
  // An unknown kind has no pages, and therefore no topic.
  RecordingSheet none(9);
  EXPECT_EQ(none.GetPageCount(), 0);
  EXPECT_EQ(none.GetHelpTopic(), 0);
}

TEST_F(ThreeDOptPagesTest, WireframeGeneralShowsTheFillGroupAndItsRule) {
  RecordingSheet sheet(5);
  // Both boxes start checked, so the first click on the fill box below clears it and must disable
  // the colour box with it.
  sheet.m_general.m_bFillWireframe = 1;
  sheet.m_general.m_bColorByValue = 1;
  Run(sheet, [&] {
    C3DGeneral& g = sheet.m_general;
    EXPECT_FALSE(g.GetDlgItem(C3DGeneral::kIdExcludeOutside)->isVisible());
    for (int id : {C3DGeneral::kIdFillGroup, C3DGeneral::kIdFillWireframe, C3DGeneral::kIdColorByValue})
      EXPECT_TRUE(g.GetDlgItem(id)->isVisible()) << id;
    EXPECT_TRUE(g.IsDlgItemEnabled(C3DGeneral::kIdColorByValue));
    Click(g, C3DGeneral::kIdFillWireframe);
    EXPECT_FALSE(g.IsDlgItemEnabled(C3DGeneral::kIdColorByValue));
    EXPECT_EQ(g.GetDirty(), 0x6u) << "both wireframe bits together";
    Click(g, C3DGeneral::kIdFillWireframe);
    // Change bits compare with the loaded value: a box clicked back to its first state is no
    // change, and Apply goes off again.
    EXPECT_EQ(g.GetDirty(), 0u);
    EXPECT_FALSE(ApplyEnabled());
    Click(g, C3DGeneral::kId3D);
    Press(ID_APPLY_NOW);
  });
  // The bit is that of the 3D box alone, while the values are the whole page. The last two are 1
  // because the second click restored the fill.
  EXPECT_EQ(sheet.steps, (std::vector<std::string>{"general 1: 1 1 1 1 1"}));
  // Other kinds keep the exclusion box and hide the fill group.
  RecordingSheet column(0);
  Run(column, [&] {
    EXPECT_TRUE(column.m_general.GetDlgItem(C3DGeneral::kIdExcludeOutside)->isVisible());
    EXPECT_FALSE(column.m_general.GetDlgItem(C3DGeneral::kIdFillGroup)->isVisible());
  });
}

TEST_F(ThreeDOptPagesTest, OnePlaneModeShowsEachPlanesThicknessAndKeepsEveryChange) {
  RecordingSheet sheet(0);
  C3DGrids& g = sheet.m_grids;
  // In the page's order north is entry 1 and east entry 4. North differs from the others so that a
  // wrong entry would show.
  const int loaded[6] = {2, 3, 2, 2, 2, 2};
  std::copy(loaded, loaded + 6, g.m_anPlaneThickness);
  g.m_nThicknessMode = 1;
  g.m_nThickness = 2;
  Run(sheet, [&] {
    ClickTab(1);
    EXPECT_TRUE(g.IsDlgItemEnabled(C3DGrids::kIdPlane));
    Pick(g, C3DGrids::kIdPlane, 1);
    EXPECT_EQ(g.GetDlgItemText(C3DGrids::kIdThickness), QStringLiteral("3")) << "north's own thickness";
    Pick(g, C3DGrids::kIdPlane, 4);
    EXPECT_EQ(g.GetDlgItemText(C3DGrids::kIdThickness), QStringLiteral("2"));
    EXPECT_EQ(g.GetDirty(), 0u) << "choosing a plane changes nothing";
    EXPECT_FALSE(ApplyEnabled());
    Type(g, C3DGrids::kIdThickness, "12");
    // Typing marks the page at once, with no Apply or page change needed.
    EXPECT_EQ(g.GetDirty(), 0x4u);
    // The east plane's change stays marked after another plane is shown.
    Pick(g, C3DGrids::kIdPlane, 0);
    EXPECT_EQ(g.GetDlgItemText(C3DGrids::kIdThickness), QStringLiteral("2"));
    EXPECT_EQ(g.GetDirty(), 0x4u);
    EXPECT_TRUE(ApplyEnabled());
    Press(ID_APPLY_NOW);
    // A step that succeeds makes the current values the new starting point.
    EXPECT_EQ(g.GetDirty(), 0u);
    // All planes: the list is off.
    Click(g, C3DGrids::kIdAllPlanes);
    EXPECT_FALSE(g.IsDlgItemEnabled(C3DGrids::kIdPlane));
  });
  // Mode 1, then 2 for the plane shown at the time, then the six planes with east's 12 in fifth
  // place. Switching to all planes afterwards adds no step, because Cancel ends the sheet.
  EXPECT_EQ(sheet.steps, (std::vector<std::string>{"grids 4: 1 2 2 3 2 2 12 2"}));
}

TEST_F(ThreeDOptPagesTest, TheThicknessSpinStepsByFiveWithinItsBounds) {
  const struct {
    int from;
    bool up;
    int to;
  } rows[] = {{3, true, 8}, {2, false, 0}, {35688, true, 35690}, {35690, true, 35690}, {10, false, 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.from);
    RecordingSheet sheet(3);
    C3DGrids& g = sheet.m_grids;
    g.m_nThickness = row.from;
    // The planes start equal to the shown value, so the page opens in one consistent state.
    std::fill(g.m_anPlaneThickness, g.m_anPlaneThickness + 6, row.from);
    Run(sheet, [&] {
      ClickTab(1);
      Spin(g, C3DGrids::kIdThicknessSpin, row.up);
      EXPECT_EQ(g.GetDlgItemText(C3DGrids::kIdThickness), QString::number(row.to));
      EXPECT_EQ(g.m_nThickness, row.to);
      EXPECT_EQ(g.m_anPlaneThickness[0], row.to) << "the shown plane's entry follows";
      // At 35690 the up arrow changes nothing, so the page must stay unmarked.
      EXPECT_EQ(g.GetDirty() != 0, row.to != row.from);
    });
  }
}

TEST_F(ThreeDOptPagesTest, ThePreviewFollowsTheMouseOverThePlaneBoxes) {
  RecordingSheet sheet(3);
  C3DGrids& g = sheet.m_grids;
  Run(sheet, [&] {
    ClickTab(1);
    // Six planes and one picture more; a plane's number is also its picture's index, as the
    // comparison with picture 1 below relies on.
    EXPECT_EQ(g.m_imlPlanes.GetImageCount(), 7);
    EXPECT_EQ(g.m_nHotPlane, C3DGrids::kNoPlane);
    QWidget* page = g.GetSafeWidget();
    QWidget* north = g.GetDlgItem(C3DGrids::kIdNorth);
    QTest::mouseMove(north, QPoint(north->width() / 2, north->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(g.m_nHotPlane, 1);
    // The picture at the preview's place is north's image.
    const QPoint at = g.GetDlgItem(C3DGrids::kIdPreview)->geometry().topLeft() + QPoint(2, 2);
    const QImage shown = page->grab().toImage();
    const QImage north1 = g.m_imlPlanes.GetImage(1);
    int same = 0, differ = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        // Pixels that are not fully opaque mix with the page behind them and cannot be compared.
        if (qAlpha(north1.pixel(x, y)) < 255) continue;
        (shown.pixel(at.x() + x, at.y() + y) == north1.pixel(x, y) ? same : differ)++;
      }
    // Guards the next check: with an empty or fully transparent picture nothing would differ
    // either.
    EXPECT_GT(same, 50);
    EXPECT_EQ(differ, 0);
    QWidget* square = g.GetDlgItem(C3DGrids::kIdSquareGrid);
    // A point away from the plane boxes must clear the hot plane, not leave the last one showing.
    QTest::mouseMove(square, QPoint(square->width() - 4, square->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(g.m_nHotPlane, C3DGrids::kNoPlane);
    QWidget* top = g.GetDlgItem(C3DGrids::kIdTop);
    QTest::mouseMove(top, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(g.m_nHotPlane, 5);
  });
}

TEST_F(ThreeDOptPagesTest, TheElementSamplesFollowTheChoices) {
  RecordingSheet sheet(2);
  C3DElements& e = sheet.m_elements;
  Run(sheet, [&] {
    ClickTab(2);
    EXPECT_EQ(e.ShownDropSample(), 446u);
    EXPECT_EQ(e.ShownSymbolSample(), 2951u);
    const struct {
      int id;
      UINT drop, symbol;
    } rows[] = {{C3DElements::kIdDropNone, 2947, 2951}, {C3DElements::kIdDropYZ, 2939, 2951},
                {C3DElements::kIdDropXZ, 2943, 2951}, {C3DElements::kIdFaceXZ, 2943, 2953},
                {C3DElements::kIdFaceYZ, 2943, 2952}};
    for (const auto& row : rows) {
      Click(e, row.id);
      EXPECT_EQ(e.ShownDropSample(), row.drop) << row.id;
      EXPECT_EQ(e.ShownSymbolSample(), row.symbol) << row.id;
    }
    EXPECT_EQ(e.GetDirty(), 0x3u);
    // A picture of the page when PW_SHOT_DIR names a folder.
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
      sheet.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/three_d_elements.png");
    Press(ID_APPLY_NOW);
  });
  EXPECT_EQ(sheet.steps, (std::vector<std::string>{"elements 3: 2 1"}));
}

TEST_F(ThreeDOptPagesTest, RibbonAndAreaSpinsStopAtTheirBounds) {
  const struct {
    int32_t kind;
    int spin;
    int from;
    bool up;
    int to;
  } rows[] = {{1, C3DSize::kIdWidthSpin, 249, true, 250},   {1, C3DSize::kIdWidthSpin, 250, true, 250},
              {1, C3DSize::kIdThicknessSpin, 100, true, 100}, {1, C3DSize::kIdThicknessSpin, 0, false, 0},
              {1, C3DSize::kIdThicknessSpin, 7, true, 8},     {4, C3DWidth::kIdWidthSpin, 100, true, 100},
              {4, C3DWidth::kIdWidthSpin, 1, false, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.spin);
    RecordingSheet sheet(row.kind);
    // Points at the member that the row's arrows change, so one loop serves both pages.
    int* value = row.kind == 4 ? &sheet.m_width.m_nSurfaceWidth
                 : row.spin == C3DSize::kIdWidthSpin ? &sheet.m_size.m_nRibbonWidth
                                                     : &sheet.m_size.m_nRibbonThickness;
    *value = row.from;
    // The cast gives both branches the common type CDialog; the two page classes have no
    // conversion to each other.
    CDialog& page = row.kind == 4 ? static_cast<CDialog&>(sheet.m_width) : sheet.m_size;
    Run(sheet, [&] {
      ClickTab(2);
      Spin(page, row.spin, row.up);
      // Read while the sheet is open and nothing is applied: the arrow writes straight into the
      // member.
      EXPECT_EQ(*value, row.to);
    });
  }
}

TEST_F(ThreeDOptPagesTest, AWidthOutOfRangeIsRefusedAndKeepsTheSheetOnThePage) {
  const struct {
    const char* typed;
    bool taken;
  } rows[] = {{"0", false}, {"101", false}, {"1", true}, {"100", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    RecordingSheet sheet(0);
    sheet.m_appearance.m_nSeriesWidth = 50;
    sheet.m_appearance.m_nCategoryWidth = 50;
    messages.clear();
    Run(sheet, [&] {
      ClickTab(2);
      Type(sheet.m_appearance, C3DAppearance::kIdSeriesWidth, row.typed);
      // Leaving the page reads the field: a refused value keeps the sheet on it.
      ClickTab(0);
      // A refusal is told by its message box, and a good value must bring none.
      EXPECT_EQ(messages.empty(), row.taken);
      EXPECT_EQ(sheet.GetActivePage() == &sheet.m_appearance, !row.taken);
      Press(ID_APPLY_NOW);
      EXPECT_EQ(sheet.GetActivePage() == &sheet.m_appearance, !row.taken);
    });
    // A refused entry is never applied; the field shows the last good value again.
    const std::string typed = "appearance 1: " + std::string(row.typed) + " 50 0";
    // For 100 the step reads "appearance 1: 100 50 0". Apply is pressed on the first page then, so
    // a changed page is applied even when it is not the one shown.
    EXPECT_EQ(std::count(sheet.steps.begin(), sheet.steps.end(), typed), row.taken ? 1 : 0);
  }
}

TEST_F(ThreeDOptPagesTest, ARefusedStepKeepsThePageChangedAndApplyEnabled) {
  RecordingSheet sheet(4);
  sheet.failSteps = true;
  sheet.m_width.m_nSurfaceWidth = 40;
  Run(sheet, [&] {
    ClickTab(2);
    Type(sheet.m_width, C3DWidth::kIdWidth, "60");
    Press(ID_APPLY_NOW);
    EXPECT_EQ(sheet.m_width.GetDirty(), 0x1u);
    EXPECT_TRUE(ApplyEnabled());
    // The same change is now accepted, with no new typing in between.
    sheet.failSteps = false;
    Press(ID_APPLY_NOW);
    EXPECT_EQ(sheet.m_width.GetDirty(), 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
  // The refused attempt and the repeated one carry the same bits and value, so nothing was lost
  // between them.
  EXPECT_EQ(sheet.steps, (std::vector<std::string>{"width 1: 60", "width 1: 60"}));
}

}  // namespace
