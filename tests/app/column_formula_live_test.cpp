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
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

class ColumnFormulaLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (modal_) return modal_(r);
      return IDCANCEL;
    });
  }
  void TearDown() override {
    NewDocumentDataLive::TearDown();
    pwui::SetModalHook(oldModalHook_);
  }
  bool Start() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click on the cell, then each text typed and Return, which moves down.
  void TypeDownColumn(int col, int32_t row, const std::vector<QString>& texts) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    pwtest::PumpUntil([&] { return (grid_->GetCurrentCol()) == (col) && (grid_->GetCurrentRow()) == (row); });
    ASSERT_EQ(grid_->GetCurrentCol(), col);
    ASSERT_EQ(grid_->GetCurrentRow(), row);
    for (const QString& text : texts) {
      QTest::keyClick(Cells(), text.at(0).toLatin1());
      Settle();
      pwtest::PumpUntil([&] { return (grid_->m_editInProgress); });
      ASSERT_TRUE(grid_->m_editInProgress) << text.toStdString();
      QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
      ASSERT_NE(line, nullptr);
      if (text.size() > 1) QTest::keyClicks(line, text.mid(1));
      QTest::keyClick(line, Qt::Key_Return);
      Settle();
    }
  }
  std::optional<double> Number(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return std::nullopt;
    PWWinCell* cell = grid_->GetGridCell(col, row);
    if (!cell) return std::nullopt;
    return cell->GetNumber();
  }
  // The text the grid shows at a cell: what the kit hands the cell's drawing.
  std::u16string Shown(int col, int32_t row) {
    CUGCell cell;
    EXPECT_EQ(grid_->GetCell(col, row, &cell), UG_SUCCESS);
    return cell.GetText();
  }
  // The data menu's item, clicked on the menu bar; false when it is missing or grey.
  bool ChooseData(UINT id) {
    QMenuBar* bar = app_->GetMainMenuBar();
    QMenu* menu = nullptr;
    for (QAction* top : bar ? bar->actions() : QList<QAction*>())
      if (top->menu() && top->text().startsWith(QStringLiteral("データ"))) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (top->menu()->isVisible()) menu = top->menu();
      }
    QAction* item = nullptr;
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
      if (pwmfc::CommandId(a) == id) item = a;
    if (!item || !item->isEnabled()) {
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Settle();
    return true;
  }

  pwui::ModalHook oldModalHook_;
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
    auto* dialog = r.name == QLatin1String("CFormulaDialog") ? static_cast<CFormulaDialog*>(r.dialog) : nullptr;
    if (!dialog) return IDCANCEL;
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
    Settle();
    CFormulaRichEdit* box = dialog->GetFormulaBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("B+C"));
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
    Settle();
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
