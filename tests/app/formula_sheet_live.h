#pragma once
// The data sheet of a new document as a person fills it and gives its columns formulas: numbers
// and texts typed into the cells, the formula dialog opened by a double click on a column's
// heading, a formula typed into its box and computed with its Calculate button.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "data/cell_info.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/data_dialogs_live.h"
#include "tests/app/new_document_start.h"
#include "ui/dialogs/formula_dialog.h"

namespace pwtest {

class FormulaSheetLive : public NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (!inDialog_) return IDCANCEL;
      CFormulaDialog* dialog = ShownFormulaDialog(r);
      if (!dialog) return IDCANCEL;
      dialogOpened_ = true;
      dialog_ = dialog;
      inDialog_();
      dialog_ = nullptr;
      return IDCANCEL;
    });
  }
  void TearDown() override {
    NewDocumentDataLive::TearDown();
    pwui::SetModalHook(oldModalHook_);
  }
  // The data window wide enough to show columns A to F, whose headings the tests click.
  bool Start() {
    if (!StartNewDocumentData() || !Cells()) return false;
    RECT r{};
    data_->GetWindowRect(&r);
    data_->MoveWindow(RECT{r.left, r.top, r.left + 640, r.top + 400});
    Settle();
    grid_->SetLeftCol(0);
    Settle();
    return true;
  }
  QWidget* Cells() { return GridArea(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click on the cell, then each text typed and Return, which moves down.
  void TypeDownColumn(int col, int32_t row, const std::vector<QString>& texts) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    PumpUntil([&] { return grid_->GetCurrentCol() == col && grid_->GetCurrentRow() == row; });
    ASSERT_EQ(grid_->GetCurrentCol(), col);
    ASSERT_EQ(grid_->GetCurrentRow(), row);
    for (const QString& text : texts) {
      QTest::keyClick(Cells(), text.at(0).toLatin1());
      Settle();
      PumpUntil([&] { return grid_->m_editInProgress; });
      ASSERT_TRUE(grid_->m_editInProgress) << text.toStdString();
      QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
      ASSERT_NE(line, nullptr);
      if (text.size() > 1) QTest::keyClicks(line, text.mid(1));
      QTest::keyClick(line, Qt::Key_Return);
      Settle();
    }
  }
  // The number the sheet holds at a cell; none for an empty cell or a text.
  std::optional<double> Number(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return std::nullopt;
    PWWinCell* cell = grid_->GetGridCell(col, row);
    if (!cell || cell->GetValueKind() == kCellKindNone || cell->GetValueKind() == kCellKindText) return std::nullopt;
    return cell->GetNumber();
  }
  // The text the grid shows at a cell.
  std::u16string Shown(int col, int32_t row) {
    CUGCell cell;
    EXPECT_EQ(grid_->GetCell(col, row, &cell), UG_SUCCESS);
    return cell.GetText();
  }
  std::vector<std::optional<double>> Column(int col, int32_t rows) {
    std::vector<std::optional<double>> out;
    for (int32_t row = 1; row <= rows; ++row) out.push_back(Number(col, row));
    return out;
  }
  // The formula dialog by a double click on the column's heading; steps run while it is open,
  // then it is closed with Cancel (what was calculated stays).
  void WithFormulaDialog(int col, std::function<void()> steps) {
    dialogOpened_ = false;
    inDialog_ = [&] {
      steps();
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog_->GetDlgItem(IDCANCEL)), Qt::LeftButton);
      Settle();
    };
    QWidget* heading = grid_->m_CUGTopHdg->GetWidget();
    QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, QPoint(CellPoint(col, 1).x(), heading->height() / 2));
    Settle();
    inDialog_ = nullptr;
    ASSERT_TRUE(dialogOpened_) << "the formula dialog did not open";
  }
  // In the open dialog: the box emptied with Ctrl+A and Delete, the text typed, then Calculate
  // (or OK) clicked.
  void TypeFormula(const QString& text, int button = kIdFormulaCalculate) {
    CFormulaRichEdit* box = dialog_->GetFormulaBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // Japanese comes as the input method commits it; the rest as keys.
    for (qsizetype i = 0; i < text.size();) {
      qsizetype j = i;
      const bool ascii = text.at(i).unicode() < 0x80;
      while (j < text.size() && (text.at(j).unicode() < 0x80) == ascii) ++j;
      if (ascii) {
        QTest::keyClicks(box, text.mid(i, j - i));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, j - i));
        QApplication::sendEvent(box, &commit);
      }
      i = j;
    }
    Settle();
    auto* calculate = qobject_cast<QPushButton*>(dialog_->GetDlgItem(button));
    ASSERT_NE(calculate, nullptr);
    ASSERT_TRUE(calculate->isEnabled()) << text.toStdString();
    QTest::mouseClick(calculate, Qt::LeftButton);
    Settle();
  }
  // The formula typed into the column's dialog and computed with OK.
  void GiveFormula(int col, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(WithFormulaDialog(col, [&] { TypeFormula(text); }));
  }

  // The item of the menu bar's menu whose title begins with the text, clicked; false when it is
  // missing or grey.
  bool ChooseMenu(const QString& title, UINT id) {
    QMenuBar* bar = app_->GetMainMenuBar();
    QMenu* menu = nullptr;
    for (QAction* top : bar ? bar->actions() : QList<QAction*>())
      if (top->menu() && top->text().startsWith(title)) {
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
  // The formula text the dialog shows for the column.
  QString FormulaText(int col) {
    QString text;
    EXPECT_NO_FATAL_FAILURE(WithFormulaDialog(col, [&] { text = dialog_->GetFormulaBox()->toPlainText(); }));
    return text;
  }

  pwui::ModalHook oldModalHook_;
  std::function<void()> inDialog_;
  CFormulaDialog* dialog_ = nullptr;
  bool dialogOpened_ = false;
};

}  // namespace pwtest
