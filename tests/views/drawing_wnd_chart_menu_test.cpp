// The drawing window's chart menus: the axis submenu built from the chart type's axis tables and
// the options popup of a chart with an overlay, in both kinds of menu the program shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "ui/controls/pw_context_menu.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

std::vector<std::pair<UINT, QString>> Items(QMenu* menu) {
  std::vector<std::pair<UINT, QString>> items;
  for (QAction* a : menu->actions()) items.emplace_back(ChartMenuItemCommand(a), a->text());
  return items;
}

using ItemList = std::vector<std::pair<UINT, QString>>;

TEST(DrawingWndChartMenu, AxisMenuOfEachKindOfChart) {
  const struct {
    int type;
    uint32_t flags;
    int radarAxes;
    int32_t answer;
    ItemList items;
  } rows[] = {
      // Horizontal bars: value axis first, then the category axis, with their letters.
      {1, 0, 0, 1, {{kCmdValueAxis, "値(&V) (X)"}, {kCmdCategoryAxis, "カテゴリ(&C) (Y)"}}},
      // The bars-lie-horizontally flag swaps value and category.
      {1, kChartFlagHorizontal, 0, 1, {{kCmdCategoryAxis, "カテゴリ(&C) (X)"}, {kCmdValueAxis, "値(&V) (Y)"}}},
      // A pie chart has no axis: the one "none" item, and no axis added.
      {11, 0, 0, 0, {{kCmdNoAxis, "なし"}}},
      // Ternary charts: one value item.
      {30, 0, 0, 1, {{kCmdValueAxis, "値(&V)"}}},
      {42, kChartFlagHorizontal, 0, 1, {{kCmdValueAxis, "値(&V)"}}},
      // The spider chart: one category item per axis, from 34472 on.
      {41, 0, 3, 1, {{34472, "カテゴリ(&C) 1"}, {34473, "カテゴリ(&C) 2"}, {34474, "カテゴリ(&C) 3"}}},
      // Types outside the tables: an empty menu.
      {0, 0, 0, 0, {}},
      {79, 0, 0, 0, {}},
  };
  for (const auto& r : rows) {
    QMenu menu;
    menu.addAction(QStringLiteral("old"));
    EXPECT_EQ(FillAxisMenuFor(&menu, r.type, r.flags, r.radarAxes, true), r.answer) << r.type;
    EXPECT_EQ(Items(&menu), r.items) << r.type;
  }
}

TEST(DrawingWndChartMenu, ThreeDimensionalChartsUseTheirOwnAxisKindsLabels) {
  // 3D column (type 5): kinds 24, 25, 26 are labelled and routed as value, category and series.
  QMenu menu;
  ASSERT_EQ(FillAxisMenuFor(&menu, 5, 0, 0, true), 1);
  EXPECT_EQ(Items(&menu), (ItemList{{kCmdValueAxis, "値(&V) (Z)"}, {kCmdCategoryAxis, "カテゴリ(&C) (X)"},
                                    {kCmdSeriesAxis, "シリーズ(&S) (Y)"}}));
}

TEST(DrawingWndChartMenu, ContextMenusGetItemsOfTheirOwnKind) {
  PWContextMenu menu;
  ASSERT_EQ(FillAxisMenuFor(&menu, 2, 0, 0, true), 1);
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(PWContextMenu::CommandOf(menu.actions()[0]), kCmdValueAxis);
  EXPECT_EQ(menu.actions()[0]->parent(), &menu);
  // Filling again empties the menu first.
  FillAxisMenuFor(&menu, 11, 0, 0, true);
  EXPECT_EQ(menu.actions().size(), 1);
}

TEST(DrawingWndChartMenu, TheOptionsItemBecomesTheOverlayPopup) {
  for (bool context : {false, true}) {
    std::unique_ptr<QMenu> menu(context ? new PWContextMenu : new QMenu);
    AppendChartMenuItem(menu.get(), 32862, QStringLiteral("gallery"));
    AppendChartMenuItem(menu.get(), kCmdBaseChartOptions, QStringLiteral("options"));
    AppendChartMenuItem(menu.get(), 32992, QStringLiteral("legend"));
    ASSERT_TRUE(ReplaceWithChartOptionsPopup(menu.get(), QStringLiteral(" グラフのオプション")));
    ASSERT_EQ(menu->actions().size(), 3);
    QMenu* popup = menu->actions()[1]->menu();
    ASSERT_NE(popup, nullptr) << context;
    EXPECT_EQ(popup->title(), QStringLiteral(" グラフのオプション"));
    EXPECT_EQ(Items(popup), (ItemList{{kCmdBaseChartOptions, "基本グラフ(&B)..."}, {kCmdOverlayChartOptions, "オーバーレイグラフ(&O)..."}}));
    EXPECT_EQ(context, dynamic_cast<PWContextMenu*>(popup) != nullptr);
    EXPECT_EQ(ChartMenuItemCommand(menu->actions()[2]), 32992u);
  }
  // Without the options item the first item is the one replaced.
  QMenu plain;
  AppendChartMenuItem(&plain, 32992, QStringLiteral("legend"));
  ASSERT_TRUE(ReplaceWithChartOptionsPopup(&plain, QStringLiteral("t")));
  ASSERT_EQ(plain.actions().size(), 1);
  EXPECT_NE(plain.actions()[0]->menu(), nullptr);
}

}  // namespace
