/*
 * Tests how tab-separated titles become axis title entries and how the finish step keeps the
 * titles and roles it is given. ParseAxisTitle fills one entry, BuildAxisTitleBlock fills three
 * from a title list, and PWWzdChartFinish is run with a null wizard, which suffices for its lists
 * but not for Prepare or Execute.
 */
#include "ui/wizard/chart_finish.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QString>

#include "ui/wizard/chart_wizard.h"

namespace pwtest {
namespace {

QString TextOf(const AxisTitleSpec& e) { return QString::fromUtf16(e.text); }

TEST(ChartFinishTitles, TabsSplitTheTitleIntoTextAndNumbers) {
  struct Case {
    QString title;
    QString text;
    uint32_t first, second;
    int32_t linked;
  } cases[] = {
      {"Total\t3\t7", "Total", 3, 7, 1},
      {"Total\t3", "Total", 0, 3, 0},
      {"12", "12", 0, 0, 0},
      {"Total\t\t", "Total", 0, 0, 1},
      {"A\t4x\t9y", "A", 4, 9, 1},
      {"", "", 0, 0, 0},
  };
  // With two tabs the numbers go to first and second and the entry is linked; with one tab the
  // number goes to second. An empty number is 0, and reading stops at a non-digit, so 4x gives 4.
  for (const Case& c : cases) {
    AxisTitleSpec e{};
    ParseAxisTitle(c.title, 3, &e);
    EXPECT_EQ(TextOf(e), c.text) << c.title.toStdString();
    EXPECT_EQ(e.firstNumber, c.first) << c.title.toStdString();
    EXPECT_EQ(e.secondNumber, c.second) << c.title.toStdString();
    EXPECT_EQ(e.linked, c.linked) << c.title.toStdString();
    EXPECT_EQ(e.axisCode, 3);
  }
}

TEST(ChartFinishTitles, ALongTitleIsCutTo255UnitsAndStaysTerminated) {
  AxisTitleSpec e;
  // Filling with 0xFF makes sure that the terminator at index 255 comes from the parser.
  std::memset(&e, 0xFF, sizeof e);
  e.firstNumber = e.secondNumber = 0;
  e.linked = 0;
  ParseAxisTitle(QString(300, u'x'), 1, &e);
  EXPECT_EQ(TextOf(e), QString(255, u'x'));
  EXPECT_EQ(e.text[255], 0);
}

TEST(ChartFinishTitles, HorizontalBarsSwapXAndYButKeepTheAxisCodes) {
  const std::vector<QString> titles{"Chart", "Months", "Sales", "Depth"};
  AxisTitleBlock block;
  // The chart title at index 0 is not part of the block. For type 1 the first two entries change
  // places, and each code travels with its title: Sales keeps 3, Months 1.
  BuildAxisTitleBlock(titles, 1, &block);
  EXPECT_EQ(block.zero, 0);
  EXPECT_EQ(TextOf(block.entries[0]), "Sales");
  EXPECT_EQ(block.entries[0].axisCode, 3);
  EXPECT_EQ(TextOf(block.entries[1]), "Months");
  EXPECT_EQ(block.entries[1].axisCode, 1);
  EXPECT_EQ(TextOf(block.entries[2]), "Depth");
  EXPECT_EQ(block.entries[2].axisCode, 5);

  BuildAxisTitleBlock(titles, 2, &block);
  EXPECT_EQ(TextOf(block.entries[0]), "Months");
  EXPECT_EQ(block.entries[0].axisCode, 1);
  EXPECT_EQ(TextOf(block.entries[1]), "Sales");
}

TEST(ChartFinishTitles, OnlyAChartTitleLeavesThreeEmptyEntries) {
  AxisTitleBlock block;
  // The garbage must be gone afterwards, axis codes included, for the comparison with a zero block
  // to hold.
  std::memset(&block, 0x5A, sizeof block);
  BuildAxisTitleBlock({"Chart"}, 2, &block);
  const AxisTitleBlock zero{};
  EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0);
}

TEST(ChartFinishLists, TitlesAreGivenInOrderAndRoleCountCutsThemToo) {
  PWWzdChartFinish finish(nullptr);
  // A title is accepted up to one past the last: 1 fails on an empty list and 5 fails with four
  // held, while 2 then replaces a title.
  EXPECT_EQ(finish.SetTitle(1, "X"), 0);
  EXPECT_EQ(finish.SetTitle(-1, "X"), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(finish.SetTitle(i, QString::number(i)), 1);
  EXPECT_EQ(finish.SetTitle(5, "past"), 0);
  EXPECT_EQ(finish.SetTitle(2, "Y"), 1);
  EXPECT_EQ(finish.GetTitles(), (std::vector<QString>{"0", "1", "Y", "3"}));
  for (int i = 0; i < 3; ++i) finish.SetRole(i, i + 1, 1, 9);
  finish.SetRoleCount(2);
  EXPECT_EQ(finish.GetRoleCount(), 2);
  EXPECT_EQ(finish.GetTitles(), (std::vector<QString>{"0", "1"}));
  EXPECT_EQ(finish.GetRoles(), (std::vector<PWWzdChartFinish::Role>{{0, 1, 1, 9}, {1, 2, 1, 9}}));
}

TEST(ChartFinishLists, ARoleFarOutGrowsTheListsAndPrepareWantsAChartWizard) {
  PWWzdChartFinish finish(nullptr);
  EXPECT_EQ(finish.SetRole(-1, 1, 1, 1), 0);
  // Unlike a title, a role may skip positions: index 2 on an empty list makes three roles.
  EXPECT_EQ(finish.SetRole(2, 5, 3, 4), 1);
  EXPECT_EQ(finish.GetRoleCount(), 3);
  EXPECT_EQ(finish.GetRoles()[2], (PWWzdChartFinish::Role{2, 5, 3, 4}));
  EXPECT_FALSE(finish.Prepare());
  EXPECT_FALSE(finish.Execute());
  int rows = -1, columns = -1;
  EXPECT_EQ(finish.GetRowsAndColumns(&rows, &columns), 0);
}

}  // namespace
}  // namespace pwtest
