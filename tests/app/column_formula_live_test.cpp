// The program started as pw7 starts: in the new document's data window a person types two
// columns of numbers, gives column D the formula B+C in the formula dialog, changes a number and
// recalculates through the data menu.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/data_dialogs_live.h"
#include "tests/app/formula_sheet_live.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

// The sheet's steps are the formula sheet's; the dialog is driven here by its own OK.
class ColumnFormulaLiveTest : public pwtest::FormulaSheetLive {
 protected:
  void SetUp() override {
    FormulaSheetLive::SetUp();
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    sheetModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (modal_) return modal_(r);
      return IDCANCEL;
    });
  }
  void TearDown() override {
    pwui::SetModalHook(sheetModalHook_);
    FormulaSheetLive::TearDown();
  }
  bool Start() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }
  bool ChooseData(UINT id) { return ChooseMenu(QStringLiteral("データ"), id); }

  pwui::ModalHook sheetModalHook_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> modal_;
  std::vector<std::string> boxes_;
};

TEST_F(ColumnFormulaLiveTest, AColumnFormulaFillsOnlyRowsWithInputsAndRecalculatesFromTheMenu) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 1, {"12", "18", "15"}));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(3, 1, {"7", "9", "14"}));

  // The formula dialog by a double click on column D's heading; B+C typed, then OK.
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CFormulaDialog* dialog = pwtest::ShownFormulaDialog(r);
    if (!dialog) return IDCANCEL;
    ran = true;
    pwtest::TypeFormulaAndOk(dialog, QStringLiteral("B+C"));
    return IDOK;
  };
  QWidget* heading = grid_->m_CUGTopHdg->GetWidget();
  QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, QPoint(CellPoint(4, 1).x(), heading->height() / 2));
  Settle();
  modal_ = nullptr;
  ASSERT_TRUE(ran) << "the formula dialog did not open";
  EXPECT_EQ(Number(4, 1), 19);
  EXPECT_EQ(Number(4, 2), 27);
  EXPECT_EQ(Number(4, 3), 29);
  // Rows without B and C have no result: they show nothing, not the formula.
  for (int32_t row : {0, 4, 5, 20}) EXPECT_EQ(Shown(4, row), u"") << row;
  EXPECT_EQ(Shown(4, 2), u"27");

  // B2 changed as a person types it; データ › 数式の再計算 computes column D again. The arrow key
  // first takes the current cell back to column A, which scrolls column B into view.
  for (int i = 0; i < 10 && grid_->GetCurrentCol() > 1; ++i) {
    QTest::keyClick(Cells(), Qt::Key_Left);
    Settle();
  }
  ASSERT_LE(grid_->m_GI->m_leftCol, 2) << "column B is in view";
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 2, {"40"}));
  EXPECT_EQ(Number(2, 2), 40);
  ASSERT_TRUE(ChooseData(ID_PW_DATA_RECALCULATE)) << "the recalculate item is missing or grey";
  EXPECT_EQ(Number(4, 1), 19);
  EXPECT_EQ(Number(4, 2), 49);
  EXPECT_EQ(Number(4, 3), 29);
  EXPECT_EQ(Shown(4, 2), u"49");
  EXPECT_EQ(Shown(4, 4), u"");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
