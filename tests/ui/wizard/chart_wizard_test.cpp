/*
 * Drives the chart wizard with real mouse clicks and key presses and compares its pages, its
 * ChartWizardResult and the profile with expected values. Open writes an options package into a
 * temporary folder, starts a wizard on it and returns once the first page can be clicked. From
 * there a test walks the pages with ClickRow and Press, or jumps with SetActivePage and calls a
 * page's handlers directly. The profile outlives a single test, so the fixtures delete the
 * sections they depend on, and tests that need stored values write them before Open.
 */
#include "ui/wizard/chart_wizard.h"

#include <gtest/gtest.h>

#include <set>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/user_guide.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/ui/wizard/chart_options_fixture.h"
#include "ui/wizard/chart_axis_panel.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/options_manager.h"

namespace pwtest {
namespace {

// Owns the wizard through slot_ and deletes it in TearDown, before the members go, so the
// temporary folder and the sink outlive it.
class ChartWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>(TempRoot() + "/cwzXXXXXX");
    // A choice remembered by an earlier test would otherwise preselect a row here and change which
    // types and places the pages show.
    for (UINT panel : {818u, 820u, 821u}) pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
    pwprofile::DeleteProfileSection(QStringLiteral("Chart Gallery"));
    // Must be in place before Open, as the pages take their texts while they are built; TearDown
    // removes it after the wizard is gone.
    pwresources::SetStringHook(pwwzdtest::ChartText);
  }
  void TearDown() override {
    delete slot_;
    pwresources::SetStringHook(nullptr);
  }
  PWChartWizard* Open(int categories) {
    const QString path = dir_->filePath("PWWzds.wzp");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a pointer.
    EXPECT_TRUE(pwwzdtest::WritePackage(path, categories));
    WzdLaunchInfo info;
    WzdLaunchInfo::SetText(info.optionsFile, path);
    WzdLaunchInfo::SetText(info.optionsStream, QStringLiteral("PWChartWizard.wzd"));
    // The fixture keeps no pointer to the action or its data source; a test that needs the action
    // asks the wizard through GetFinishAction.
    info.finish = new PWWzdChartFinish(new PWDataSource);
    info.caption = 929;
    auto* wizard = new PWChartWizard(info);
    slot_ = wizard;
    // Gives the wizard the address of slot_, so the pointer that TearDown deletes can follow the
    // wizard's life.
    wizard->SetOwnerSlot(&slot_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
    // ClickRow works with row rectangles, which mean nothing until the list has its final
    // geometry.
    EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetStylePanel()->IsLaidOut(); }));
    return wizard;
  }
  static QListWidget* List(PWWzdChartPickPanel* panel) { return panel->GetOptionList(); }
  static void ClickRow(QListWidget* list, int row) {
    // Item views take mouse events on their viewport, and visualItemRect answers in viewport
    // coordinates. The row must exist.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  static void Press(PWChartWizard* wizard, int id) {
    QPushButton* b = wizard->GetButton(id);
    // A failed ASSERT leaves this helper but not the calling test, so callers check the active
    // page themselves after a press.
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static QString Selected(QListWidget* list) {
    return list->currentItem() ? list->currentItem()->text() : QString();
  }

  std::unique_ptr<QTemporaryDir> dir_;
  PWChartWizard* slot_ = nullptr;
  pwui::RecordingSink sink_;
};

TEST_F(ChartWizardTest, TheFinishTipSumsUpTheChoicesWithTitlesAsTyped) {
  struct Case {
    int type;
    const char* title;
    const char* xTitle;
    // In the cases below target 1 is shown as page 2, so pages count from zero; -1 is the current
    // canvas and -2 a new one.
    int autoPlot, target;
    const char* tip;
  };
  // The second title carries percent signs that must reach the tip unchanged, so it may not serve
  // as a format string. The third tip keeps the blank before the missing parenthesis.
  const Case cases[] = {
      {2, "Q1", "", 0, 1,
       "グラフの形式 : 縦棒グラフ (Q1)\n軸の表題 : いいえ\n自動プロット : いいえ\nプロットするページの番号 : 2"},
      {2, "10% %s %d", "X", 1, -2,
       "グラフの形式 : 縦棒グラフ (10% %s %d)\n軸の表題 : はい\n自動プロット : はい\nプロットする場所 : 新規キャンバス"},
      // A title that is the type's name is not repeated.
      {2, "縦棒グラフ", "", 1, -1,
       "グラフの形式 : 縦棒グラフ \n軸の表題 : いいえ\n自動プロット : はい\nプロットする場所 : 現在のキャンバス"},
  };
  // One wizard serves the three cases, so each must set every field it relies on; the empty X
  // title of the third undoes the "X" of the second.
  PWChartWizard* wizard = Open(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    ChartWizardResult& r = wizard->GetResult();
    r.chartType = c.type;
    r.chartTitle = QString::fromUtf8(c.title);
    r.xTitle = QString::fromUtf8(c.xTitle);
    r.autoPlot = c.autoPlot;
    r.targetCanvas = c.target;
    EXPECT_EQ(wizard->BuildFinishTip(), QString::fromUtf8(c.tip));
  }
  // Finish is disabled on the first page: no tip.
  QString tip = QStringLiteral("x");
  // BuildFinishTip answered on this same page; this call also heeds the button. The text starts as
  // "x", so an empty result proves it was cleared and not merely left alone.
  wizard->GetFinishTipText(tip);
  EXPECT_TRUE(tip.isEmpty());
}

TEST_F(ChartWizardTest, CategoryIconsFollowTheLinesPosition) {
  // Indexed by line position. Positions 0 to 7 share icons in pairs, 10 and 11 share icon 6,
  // positions 12 and 13 take 8 and 7 in that swapped order, and from 14 on the icon falls back to
  // 0.
  const int expected[16] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 6, 8, 7, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PWWzdChartStylePanel::IconOfPosition(i), expected[i]) << i;

  // Fifteen categories give a row 14, the first position past the table's own icons.
  PWChartWizard* wizard = Open(15);
  PWWzdChartStylePanel* style = wizard->GetStylePanel();
  EXPECT_EQ(style->GetIconCount(), 9);
  QListWidget* list = List(style);
  ASSERT_EQ(list->count(), 15);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("分類 0"));
  auto key = [list](int row) { return list->item(row)->icon().cacheKey(); };
  // Two null icons would also have equal keys, so the comparisons below mean something only once
  // this holds.
  EXPECT_FALSE(list->item(0)->icon().isNull());
  EXPECT_EQ(key(0), key(1));
  EXPECT_NE(key(0), key(2));
  EXPECT_EQ(key(2), key(3));
  EXPECT_EQ(key(10), key(11));
  EXPECT_EQ(key(14), key(0));
  EXPECT_EQ(list->iconSize(), QSize(16, 18));
  // The heading and the band's caption of the chosen category.
  EXPECT_EQ(qobject_cast<QLabel*>(style->GetDlgItem(kChartPanelHeadingId))->text(), QStringLiteral("グラフの種類"));
  // The band's caption may be created and filled after the page is laid out, so both its pointer
  // and its text are awaited.
  ASSERT_TRUE(QTest::qWaitFor([style] { return style->GetCaptionStatic() && !style->GetCaptionStatic()->text().isEmpty(); }));
  EXPECT_EQ(style->GetCaptionStatic()->text(), QStringLiteral("データを棒で表します。"));
}

TEST_F(ChartWizardTest, EachCategoryRemembersItsOwnType) {
  PWChartWizard* wizard = Open(3);
  PWWzdChartStylePanel* style = wizard->GetStylePanel();
  PWWzdChartTypePanel* type = wizard->GetTypePanel();
  // The first page has no Back.
  EXPECT_FALSE(wizard->GetButton(ID_WIZBACK)->isEnabled());
  EXPECT_FALSE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  // In MFC -1 from a wizard handler keeps the page where it is, so the first page refuses Back
  // even when called past the disabled button.
  EXPECT_EQ(style->OnWizardBack(), -1);

  ClickRow(List(style), 0);
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), type);
  EXPECT_TRUE(wizard->GetButton(ID_WIZBACK)->isEnabled());
  EXPECT_FALSE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  EXPECT_EQ(List(type)->count(), 3);
  ClickRow(List(type), 2);
  EXPECT_EQ(Selected(List(type)), QStringLiteral("形式 103"));
  Press(wizard, ID_WIZNEXT);
  // The chosen row is number 2 and reads 103, yet the result is 13: the chart type comes from the
  // option's data, not from its row or text.
  EXPECT_EQ(wizard->GetResult().chartType, 13);
  ASSERT_NE(dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage()), nullptr);  // the titles come first
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetOptionsPanel());
  // Three steps back for the three Nexts: place page, titles, types, categories.
  Press(wizard, ID_WIZBACK);
  Press(wizard, ID_WIZBACK);
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(wizard->GetActivePage(), style);

  ClickRow(List(style), 1);
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), type);
  // Nothing is remembered for the second category yet, so its first type is selected; the 103
  // picked under the first category must not carry over.
  EXPECT_EQ(Selected(List(type)), QStringLiteral("形式 201"));
  EXPECT_EQ(List(type)->item(2)->text(), QStringLiteral("形式 203"));
  Press(wizard, ID_WIZBACK);

  // A double click is a choice and Next.
  QListWidget* categories = List(style);
  const QPoint at = categories->visualItemRect(categories->item(0)).center();
  // A real double click starts with an ordinary press and release, which select the row before the
  // double click event arrives.
  QTest::mousePress(categories->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(categories->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(categories->viewport(), Qt::LeftButton, {}, at);
  // Waiting lets events run, so the page change need not happen inside the double click handler.
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->GetActivePage() == type; }));
  EXPECT_EQ(Selected(List(type)), QStringLiteral("形式 103"));
  EXPECT_EQ(pwprofile::GetProfileString(OptionsManager::SectionOf(820), QStringLiteral("c00"), QString()),
            QStringLiteral("形式 103"));
}

TEST_F(ChartWizardTest, WithoutAViewTheTargetPageOffersTheTwoFixedPlaces) {
  // Written before Open, because the result is checked right after it with no button pressed.
  pwprofile::WriteProfileString(QStringLiteral("Chart Gallery"), QStringLiteral("Misc Entries"), QStringLiteral("011"));
  PWChartWizard* wizard = Open(1);
  EXPECT_EQ(wizard->GetResult().autoPlot, 0);
  EXPECT_EQ(wizard->GetResult().targetCanvas, 0);
  wizard->SetActivePage(wizard->GetOptionsPanel());
  PWWzdChartOptionsPanel* target = wizard->GetOptionsPanel();
  QComboBox* places = target->GetPlaceList();
  ASSERT_NE(places, nullptr);
  ASSERT_EQ(places->count(), 2);
  EXPECT_EQ(places->itemData(1).toInt(), -2);
  // Target 0 is a page number and matches neither fixed place, so the list starts without a
  // selection.
  EXPECT_EQ(places->currentIndex(), -1);
  EXPECT_FALSE(wizard->GetButton(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  EXPECT_EQ(target->OnWizardNext(), -1);
  // Saving with no place selected must leave the result as it was.
  target->SaveToSheet();
  EXPECT_EQ(wizard->GetResult().autoPlot, 0);
  QString tip;
  wizard->GetFinishTipText(tip);
  EXPECT_TRUE(tip.contains(QStringLiteral("自動プロット : いいえ\n")));
}

TEST_F(ChartWizardTest, HelpOpensTheGuideAtTheActivePagesTemplate) {
  PWChartWizard* wizard = Open(1);
  std::vector<int> topics;
  // The opener holds a reference to the local topics, so the old one is put back before the test
  // ends. The checks in between are EXPECTs, which cannot return early and skip that.
  auto old = SetUserGuideOpener([&topics](int topic) { topics.push_back(topic); });
  EXPECT_EQ(pwmessages::SendMessage(wizard->m_hWnd, 0x0053, 0, 0), 1);  // WM_HELP
  wizard->SetActivePage(wizard->GetOptionsPanel());
  EXPECT_EQ(pwmessages::SendMessage(wizard->m_hWnd, 0x0365, 0, 0), 1);  // WM_COMMANDHELP
  SetUserGuideOpener(old);
  EXPECT_EQ(topics, (std::vector<int>{818, 821}));
}

// The base SetUp leaves section 822 alone, so it is cleared again on the way out; titles left
// there would show up in the base fixture's tests too.
class ChartTitlesPageTest : public ChartWizardTest {
 protected:
  void SetUp() override {
    ChartWizardTest::SetUp();
    pwprofile::DeleteProfileSection(OptionsManager::SectionOf(822));
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(OptionsManager::SectionOf(822));
    ChartWizardTest::TearDown();
  }
  static void Store(const QString& key, const QString& value) {
    pwprofile::WriteProfileString(OptionsManager::SectionOf(822), key, value);
  }
  static QString Stored(const QString& key) {
    // The fallback text tells a missing key from one stored with an empty value.
    return pwprofile::GetProfileString(OptionsManager::SectionOf(822), key, QStringLiteral("<none>"));
  }
  PWWzdChartAxisPanel* ToTitles(PWChartWizard* wizard) {
    // The first Next leads to the types, the second accepts the type preselected there. The result
    // is null if another page came up, so callers assert on it.
    ClickRow(List(wizard->GetStylePanel()), 0);
    Press(wizard, ID_WIZNEXT);
    Press(wizard, ID_WIZNEXT);
    auto* page = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
    EXPECT_NE(page, nullptr);
    return page;
  }
  static QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
};

TEST_F(ChartTitlesPageTest, WithoutStoredTitlesTheDefaultsAreSelected) {
  PWChartWizard* wizard = Open(1);
  PWWzdChartAxisPanel* page = ToTitles(wizard);
  ASSERT_NE(page, nullptr);
  // The default chart title is the name of the chosen type, string 11000 plus its number: type 2
  // is string 11002.
  const QString typeName = pwresources::LoadStringResource(11000 + wizard->GetResult().chartType).value_or(QString());
  EXPECT_EQ(Items(page->GetBox(0)), QStringList{typeName});
  EXPECT_EQ(page->GetBox(0)->currentText(), typeName);
  EXPECT_EQ(Items(page->GetBox(1)), QStringList{QStringLiteral("X軸")});
  EXPECT_EQ(page->GetBox(1)->currentText(), QStringLiteral("X軸"));
  EXPECT_EQ(page->GetBox(2)->currentText(), QStringLiteral("Y軸"));
  EXPECT_TRUE(page->GetBox(0)->isEditable());
}

TEST_F(ChartTitlesPageTest, AStoredTitleBeginningWithTheDefaultStandsForIt) {
  Store(QStringLiteral("MRUXAxis 1"), QStringLiteral("Length"));
  Store(QStringLiteral("MRUXAxis 2"), QStringLiteral("x軸 (mm)"));
  PWWzdChartAxisPanel* page = ToTitles(Open(1));
  ASSERT_NE(page, nullptr);
  // "x軸 (mm)" begins with the default "X軸" when case is ignored, so the default is not added and
  // this entry is selected, although "Length" stands first.
  EXPECT_EQ(Items(page->GetBox(1)), (QStringList{QStringLiteral("Length"), QStringLiteral("x軸 (mm)")}));
  EXPECT_EQ(page->GetBox(1)->currentText(), QStringLiteral("x軸 (mm)"));
}

TEST_F(ChartTitlesPageTest, FinishingPutsANewTitleFirstAndDropsTheTenth) {
  // Fills all ten places. "Weight" then goes to place 1, X1 to X9 move to places 2 to 10, X10
  // falls out and no eleventh key appears.
  for (int n = 1; n <= 10; ++n) Store(QStringLiteral("MRUXAxis %1").arg(n), QStringLiteral("X%1").arg(n));
  Store(QStringLiteral("MRUYAxis 1"), QStringLiteral("Old"));
  Store(QStringLiteral("MRUYAxis 2"), QStringLiteral("Sales"));
  PWChartWizard* wizard = Open(1);
  PWWzdChartAxisPanel* page = ToTitles(wizard);
  ASSERT_NE(page, nullptr);
  QLineEdit* x = page->GetBox(1)->lineEdit();
  // Selecting the text first makes the typing replace the default instead of adding to it.
  x->selectAll();
  QTest::keyClicks(x, QStringLiteral("Weight"));
  QLineEdit* y = page->GetBox(2)->lineEdit();
  y->selectAll();
  QTest::keyClicks(y, QStringLiteral("Sales"));
  Press(wizard, ID_WIZFINISH);
  EXPECT_EQ(Stored(QStringLiteral("MRUXAxis 1")), QStringLiteral("Weight"));
  EXPECT_EQ(Stored(QStringLiteral("MRUXAxis 2")), QStringLiteral("X1"));
  EXPECT_EQ(Stored(QStringLiteral("MRUXAxis 10")), QStringLiteral("X9"));
  EXPECT_EQ(Stored(QStringLiteral("MRUXAxis 11")), QStringLiteral("<none>"));
  // A listed title keeps its place.
  EXPECT_EQ(Stored(QStringLiteral("MRUYAxis 1")), QStringLiteral("Old"));
  EXPECT_EQ(Stored(QStringLiteral("MRUYAxis 2")), QStringLiteral("Sales"));
}

TEST_F(ChartTitlesPageTest, OnlyTheTypesWithADepthAxisOfferTheZTitle) {
  PWChartWizard* wizard = Open(1);
  PWWzdChartAxisPanel* page = ToTitles(wizard);
  ASSERT_NE(page, nullptr);
  const std::set<int> withZ{5, 6, 7, 8, 16, 23, 25, 29, 34, 35};
  for (int type = 1; type <= 76; ++type) {
    wizard->GetResult().chartType = type;
    // The page reads the type when it becomes active, so after each change of the result it is
    // activated again by hand.
    page->OnSetActive();
    EXPECT_EQ(page->GetBox(3)->isEnabled(), withZ.count(type) == 1) << type;
    EXPECT_EQ(page->GetDlgItem(kChartZTitleLabelId)->isEnabled(), withZ.count(type) == 1) << type;
  }
  // A flat type hands an empty Z title.
  wizard->GetResult().chartType = 2;
  // The loop ended at type 76; this activation brings the page to type 2 before it is saved.
  page->OnSetActive();
  page->SaveToSheet();
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);
  // Titles lie in the order of the boxes: chart, X, Y, Z. The size is asserted because the next
  // lines index up to 3.
  ASSERT_EQ(finish->GetTitles().size(), 4u);
  EXPECT_EQ(finish->GetTitles()[1], QStringLiteral("X軸"));
  EXPECT_TRUE(finish->GetTitles()[3].isEmpty());
  EXPECT_TRUE(wizard->GetResult().zTitle.isEmpty());
}

}  // namespace
}  // namespace pwtest
