// The program started as pw7 starts: a person adds a sheet from the tab menu, renames its tab in
// place, selects rows by dragging over the row headings and opens the formula dialog with a
// double click on a column heading, in the new document's data window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/pw_headings.h"
#include "grid/pw_tab.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/controls/tab_edit.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

class DataSheetPartsLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void TearDown() override {
    CPWTab::SetMenuTracker(nullptr);
    NewDocumentDataLive::TearDown();
  }
  bool Start() {
    return StartNewDocumentData() && grid_->GetSheetTabs() && grid_->GetSheetTabs()->GetWidget() &&
           grid_->m_CUGSideHdg && grid_->m_CUGSideHdg->GetWidget();
  }
  QPoint TabPoint(int index) {
    RECT r{};
    grid_->GetSheetTabs()->GetTabRect(index, &r);
    return QPoint((r.left + r.right) / 2, grid_->GetSheetTabs()->GetWidget()->height() / 2);
  }
  QPoint RowPoint(int32_t row) {
    RECT r{};
    grid_->GetCellRect(0, row, &r);
    return QPoint(grid_->m_GI->m_sideHdgWidth / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(DataSheetPartsLiveTest, ASheetAddedFromTheTabMenuIsRenamedInPlace) {
  ASSERT_TRUE(Start());
  CPWTab* tabs = grid_->GetSheetTabs();
  QWidget* strip = tabs->GetWidget();
  EXPECT_TRUE(strip->isVisible());
  ASSERT_EQ(tabs->GetTabCount(), 1);
  CPWTab::SetMenuTracker([](QMenu* menu, QPoint) -> UINT {
    for (QAction* a : menu->actions())
      if (a->data().toUInt() == kTabCmdAddSheet && a->isEnabled()) return kTabCmdAddSheet;
    return 0;
  });
  QTest::mouseClick(strip, Qt::RightButton, Qt::NoModifier, TabPoint(0));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->GetSheetCount()) == (2); });
  ASSERT_EQ(grid_->GetSheetCount(), 2);
  std::u16string label;
  tabs->GetTabLabel(1, &label);
  EXPECT_EQ(label, u"データ 2");
  EXPECT_EQ(grid_->GetCurrentTab(), 1) << "the new sheet is current";
  QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, TabPoint(1));
  Settle();
  pwtest::PumpUntil([&] { return (tabs->IsRenaming()); });
  ASSERT_TRUE(tabs->IsRenaming());
  CPWTabEdit* edit = tabs->GetRenameEdit();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "Sales");
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  pwtest::PumpUntil([&] { return !(tabs->IsRenaming()); });
  EXPECT_FALSE(tabs->IsRenaming());
  std::u16string name;
  EXPECT_EQ(grid_->GetSheetName(1, &name), 0);
  EXPECT_EQ(name, u"Sales");
}

TEST_F(DataSheetPartsLiveTest, DraggingOverRowHeadingsSelectsRowsAndAColumnDoubleClickOpensTheFormulas) {
  ASSERT_TRUE(Start());
  QWidget* side = grid_->m_CUGSideHdg->GetWidget();
  QTest::mousePress(side, Qt::LeftButton, Qt::NoModifier, RowPoint(6));
  Settle();
  QTest::mouseMove(side, RowPoint(2));
  Settle();
  CUGCell heading;
  grid_->GetCell(-1, 2, &heading);
  EXPECT_EQ(heading.GetBorder(), kHeadingPressedBorder) << "the row under the pointer looks pressed";
  QTest::mouseRelease(side, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
  Settle();
  pwtest::PumpUntil([&] {
    for (int32_t r = 2; r <= 6; ++r)
      if (!grid_->IsSelected(3, r)) return false;
    return true;
  });
  for (int32_t r = 2; r <= 6; ++r) EXPECT_TRUE(grid_->IsSelected(3, r)) << r;
  EXPECT_FALSE(grid_->IsSelected(3, 7));

  std::optional<int> column;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.name == "CFormulaDialog") column = static_cast<CFormulaDialog*>(request.dialog)->GetTargetColumn();
    return IDCANCEL;
  });
  RECT r{};
  grid_->GetCellRect(3, 0, &r);
  QWidget* top = grid_->m_CUGTopHdg->GetWidget();
  QTest::mouseDClick(top, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, top->height() / 2));
  Settle();
  pwui::SetModalHook(previous);
  ASSERT_TRUE(column.has_value());
  EXPECT_EQ(*column, 3);
}

}  // namespace
