// The navigator's tree base in the program started as pw7 starts: a data sheet item renames the
// sheet's tab in the document's own data window, and a chart item finds its canvas in the real
// view, through the procedures the program installs.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include "app/child_frame.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "tests/app/started_program_menus.h"
#include "ui/layout/dn_tree_base.h"
#include "views/pw_view.h"

namespace {

class PlainTree : public DNTreeBase {
 public:
  void OnCut(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnCopy(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPaste(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPasteColorSet(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnSetDefault(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnClear(DNItemDataStruct*, QTreeWidgetItem*) override {}
  BOOL CanDeleteItem(DNItemDataStruct*, QTreeWidgetItem*) override { return FALSE; }
  void DropOnWindow(DNItemDataStruct*, HWND) override {}
};

using NavigatorTreeLive = pwtest::StartedProgramMenus;

TEST_F(NavigatorTreeLive, ADataSheetItemRenamesItsTabAndAChartItemShowsItsCanvas) {
  ASSERT_TRUE(StartWithSample());
  DataWind* data = child_->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGrid() : nullptr;
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->GetSheetCount(), 1);
  const int number = grid->GetSheetId(0);
  ASSERT_NE(number, 0);
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  PlainTree tree;
  ASSERT_TRUE(tree.Create(&host, 1));
  layout->addWidget(tree.GetTree());

  const int32_t id = GetNavItemId(kNavItemDataSheet, doc_, view_, nullptr, nullptr, number);
  int32_t asked = id;
  std::u16string before;
  ASSERT_EQ(grid->GetSheetName(0, &before), 0);
  QString name;
  EXPECT_TRUE(tree.GetSheetName(GetNavItemData(&asked), &name));
  EXPECT_EQ(name, QString::fromStdU16String(before));
  doc_->SetModifiedFlag(FALSE);
  EXPECT_TRUE(tree.RenameDataSheet(id, QStringLiteral("結果"), TRUE));
  std::u16string after;
  ASSERT_EQ(grid->GetSheetName(0, &after), 0);
  EXPECT_EQ(QString::fromStdU16String(after), QStringLiteral("結果"));
  EXPECT_TRUE(doc_->IsModified());

  // The chart item of the first canvas: the view is told to show that canvas.
  tagPWCanvasBag* bag = view_->GetCanvasBag(0);
  ASSERT_NE(bag, nullptr);
  char16_t shown[256] = {};
  ASSERT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, 0, reinterpret_cast<LPARAM>(shown)), 1);
  bag->name = QString::fromUtf16(shown);
  ChartEventRecord change{};
  change.code = 1;
  change.sheetNumber = int16_t(number);
  const int32_t chart = GetNavItemId(kNavItemChart, doc_, view_, bag, reinterpret_cast<const uint8_t*>(&change), 0);
  asked = chart;
  tree.ShowChartData(GetNavItemData(&asked), TRUE);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  tree.DestroyWindow();
}

}  // namespace
