// The program started as pw7 starts: in the new document's data window a person selects filled
// cells, opens "セルの書式" with Ctrl+M, chooses fixed decimals on the data type tab, a size and an
// underline on the text tab, presses 適用 and sees the cells change, then closes with OK.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/app/data_dialogs_live.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/dialogs/cell_props_dlg.h"

namespace {

class CellFormatDialogLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  bool Start() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void WindowKey(QWidget* on, Qt::Key key, Qt::KeyboardModifiers mods) {
    QWindow* window = on->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, mods);
    Settle();
  }
  void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.x() < 0 ? QPoint(w->width() / 2, w->height() / 2) : at);
    Settle();
  }
  void ClickTab(CDlgCellProps* dlg, int index) {
    PWTabCtl3D* strip = dlg->Tabs().GetStrip3D();
    RECT r{};
    ASSERT_TRUE(strip->GetTabRect(index, &r));
    Click(pwmessages::WindowWidget(strip->m_hWnd), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  void Shot(const QString& name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(qEnvironmentVariable("PW_SHOT_DIR")).filePath(name + ".png"));
  }
  QString Shown(int col, int32_t row) {
    const char16_t* t = grid_->GetGridCell(col, row)->GetText();
    return t ? QString::fromUtf16(t) : QString();
  }
};

TEST_F(CellFormatDialogLiveTest, TheCellsChangeWhenThePersonApplies) {
  ASSERT_TRUE(Start());
  // The sample block, then the first column's first three cells.
  Click(Cells(), CellPoint(1, 1));
  QTest::keyClick(Cells(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  Settle();
  QTest::mousePress(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  QTest::mouseMove(Cells(), CellPoint(1, 2));
  QTest::mouseMove(Cells(), CellPoint(1, 3));
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 3));
  Settle();
  pwtest::PumpUntil([&] { return (grid_->IsSelected(1, 3)); });
  ASSERT_TRUE(grid_->IsSelected(1, 3));
  const QString before = Shown(1, 2);
  ASSERT_FALSE(before.isEmpty());
  ASSERT_FALSE(before.contains(u'.'));

  // The data window's cell format command.
  WindowKey(Cells(), Qt::Key_M, Qt::ControlModifier);
  CDlgCellProps* dlg = grid_->GetFormatDialog();
  ASSERT_NE(dlg, nullptr);
  QWidget* window = dlg->GetSafeWidget();
  ASSERT_TRUE(window && window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("セルの書式"));
  QString names[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(dlg->Tabs().GetPageInfo(i, &names[i], nullptr, nullptr, nullptr));
  EXPECT_EQ(names[0], QStringLiteral("データ型"));
  EXPECT_EQ(names[1], QStringLiteral("テキスト"));
  EXPECT_EQ(names[2], QStringLiteral("外観"));
  ASSERT_NE(dlg->GetSampleWindow(), nullptr);
  QWidget* apply = dlg->GetDlgItem(kCellPropsApplyId);
  EXPECT_FALSE(apply->isEnabled());

  // Fixed decimals, two of them.
  CCPDataType& type = dlg->DataTypePage();
  ASSERT_EQ(type.DataType(), 0) << "the sample block holds numbers";
  ASSERT_NO_FATAL_FAILURE(pwtest::TypeTwoFixedDecimals(type));
  Shot(QStringLiteral("cell-format-data-type"));
  // Underlined text.
  ClickTab(dlg, 1);
  QWidget* underline = dlg->TextPage().GetDlgItem(CCPFont::kIdUnderline);
  ASSERT_TRUE(underline && underline->isVisible());
  Click(underline, QPoint(6, underline->height() / 2));
  EXPECT_TRUE(apply->isEnabled());
  // A size typed and left: the sample shows its text that big (the panel keeps the size as a
  // negative height).
  auto* sizes = qobject_cast<QComboBox*>(dlg->TextPage().GetDlgItem(CCPFont::kIdSize));
  ASSERT_TRUE(sizes && sizes->lineEdit());
  sizes->lineEdit()->setFocus();
  sizes->lineEdit()->selectAll();
  QTest::keyClicks(sizes->lineEdit(), QStringLiteral("20"));
  QTest::keyClick(sizes->lineEdit(), Qt::Key_Tab);
  Settle();
  auto* sample = qobject_cast<QTextEdit*>(pwmessages::WindowWidget(dlg->GetSampleWindow()->m_hWnd));
  ASSERT_NE(sample, nullptr);
  pwtest::PumpUntil([&] { return !sample->toPlainText().isEmpty(); });
  QTextCursor all(sample->document());
  all.movePosition(QTextCursor::End);
  EXPECT_EQ(all.charFormat().font().pointSizeF(), 20.0);
  Shot(QStringLiteral("cell-format-before-apply"));

  Click(apply);
  EXPECT_FALSE(apply->isEnabled());
  for (int32_t row = 1; row <= 3; ++row) {
    PWWinCell* cell = grid_->GetGridCell(1, row);
    EXPECT_NE(cell->GetFontStyle() & kFontStyleUnderline, 0) << row;
    EXPECT_EQ(cell->GetDecimals(), 2) << row;
    EXPECT_TRUE(Shown(1, row).contains(u'.')) << Shown(1, row).toStdString();
  }
  EXPECT_FALSE(grid_->GetGridCell(2, 2)->GetFontStyle() & kFontStyleUnderline) << "a cell outside the selection";
  Shot(QStringLiteral("cell-format-applied"));

  // OK closes the dialog and keeps it for the next command.
  Click(dlg->GetDlgItem(IDOK));
  EXPECT_FALSE(window->isVisible());
  // Back in the sheet, the command shows the same dialog again.
  Click(Cells(), CellPoint(2, 2));
  WindowKey(Cells(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(grid_->GetFormatDialog(), dlg);
  EXPECT_TRUE(window->isVisible());
  Click(dlg->GetDlgItem(IDCANCEL));
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
