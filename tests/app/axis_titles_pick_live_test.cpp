// The axis titles dialog open beside the data window of the program started as pw7 starts:
// clicks on cells of the real grid fill the row that has the focus, clicks inside the dialog
// take nothing, and OK, Escape or closing the dialog end the pick.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/child_frame.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/axis_titles_dlg.h"
#include "ui/dialogs/data_picker.h"
#include "ui/wizard/wizard_axis_titles.h"
#include "ui/wizard/chart_finish.h"
#include "model/canvas.h"
#include "views/drawing_wnd.h"

namespace {

class AxisTitlesPickLive : public pwtest::StartedProgramMenus {
 protected:
  PWGridCtl* Grid() { return child_ ? child_->GetDataGrid() : nullptr; }
  QString Text(CSetAxisTitles& d, int id) { return d.GetDlgItemText(id); }
  QString CellText(int32_t column, int32_t row) {
    PWWinValueCell value;
    if (Grid()->GetCellValue(int(column), row, &value) != 0) return QString();
    const char16_t* text = value.GetText();
    return text ? QString::fromUtf16(text) : QString();
  }
  // A press and release on the grid cell, as a person clicks it, then until the dialog's field
  // the pick fills has changed.
  void ClickCell(int32_t column, int32_t row, CSetAxisTitles& d, int field) {
    QWidget* area = Grid()->m_CUGGrid->GetWidget();
    RECT r{};
    ASSERT_EQ(Grid()->GetCellRect(int(column), row, &r), UG_SUCCESS);
    const QString before = Text(d, field);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    pwtest::WaitUntil([&] { return Text(d, field) != before; });
  }
  // The pick over the data window with work done inside it; the pick's own result.
  LRESULT Pick(CSetAxisTitles& d, const std::function<void()>& work) {
    QObject during;
    QTimer::singleShot(0, &during, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d.GetSafeWidget()));
      // Beside the data window, as the opener places it under the main window's.
      QWidget* area = Grid()->m_CUGGrid->GetWidget();
      const QRect grid(area->mapToGlobal(QPoint(0, 0)), area->size());
      d.GetSafeWidget()->move(grid.right() + 40, grid.top());
      QApplication::processEvents();
      work();
    });
    // The dialog runs its own pick here, not an answer of the hook.
    modal_ = [](const pwui::ModalRequest&) -> std::optional<int> { return std::nullopt; };
    const LRESULT started = d.StartPicking();
    modal_ = nullptr;
    return started;
  }
  // The program's window and the dialog where they stand on the screen, in one picture.
  void Shot(CSetAxisTitles& d, const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    QWidget* main = Grid()->m_CUGGrid->GetWidget()->window();
    QWidget* dialog = d.GetSafeWidget();
    const QRect all = main->frameGeometry().united(dialog->frameGeometry());
    QPixmap shot(all.size());
    shot.fill(Qt::black);
    QPainter p(&shot);
    p.drawPixmap(main->geometry().topLeft() - all.topLeft(), main->grab());
    p.drawPixmap(dialog->geometry().topLeft() - all.topLeft(), dialog->grab());
    p.end();
    shot.save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
  }
  void Focus(CSetAxisTitles& d, int id) {
    QWidget* edit = d.GetDlgItem(id);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QApplication::processEvents();
  }
};

TEST_F(AxisTitlesPickLive, AClickOnACellFillsTheFocusedRowAndOkEndsWithOne) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(Grid(), nullptr);
  CSetAxisTitles d(nullptr, 2, Grid());
  ASSERT_TRUE(d.Create(kAxisTitlesTemplate, 0));
  // B2: the second data row of column B.
  const QString b2 = CellText(1, 1);
  ASSERT_EQ(b2, QStringLiteral("30"));
  QString title, reference, afterDialogClick;
  const LRESULT started = Pick(d, [&] {
    Focus(d, kAxisTitleYEdit);
    ClickCell(1, 1, d, kAxisTitleYEdit);
    title = Text(d, kAxisTitleYEdit);
    reference = Text(d, kAxisTitleYCell);
    // A click inside the dialog takes no cell, even with the data window's current cell set.
    d.SetDlgItemText(kAxisTitleYEdit, QStringLiteral("手入力"));
    QTest::mouseClick(d.GetSafeWidget(), Qt::LeftButton, {}, QPoint(6, 6));
    pwtest::PumpUntilIdle();  // a negative check: what the click set going has run
    afterDialogClick = Text(d, kAxisTitleYEdit);
    d.SetDlgItemText(kAxisTitleYEdit, title);
    Shot(d, "axis_titles_pick");
    QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItem(kAxisTitlesOK)), Qt::LeftButton);
  });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(title, b2);
  EXPECT_EQ(reference, QStringLiteral("B:2"));
  EXPECT_EQ(afterDialogClick, QStringLiteral("手入力"));
  EXPECT_EQ(d.GetResult(), 1);
  EXPECT_EQ(d.GetLink(1).linked, 1);
  EXPECT_EQ(d.GetLink(1).column, 2);
  EXPECT_EQ(d.GetLink(1).row, 2);
  EXPECT_EQ(d.GetLink(0).linked, 0) << "only the focused row";
  EXPECT_EQ(dialogs_, std::vector<std::string>{"CSetAxisTitles"});
}

TEST_F(AxisTitlesPickLive, EscapeAndClosingTheDialogEndWithZero) {
  ASSERT_TRUE(StartWithSample());
  struct Case { bool escape; } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    CSetAxisTitles d(nullptr, 2, Grid());
    ASSERT_TRUE(d.Create(kAxisTitlesTemplate, 0));
    QString picked;
    const LRESULT started = Pick(d, [&] {
      Focus(d, kAxisTitleXEdit);
      ClickCell(0, 0, d, kAxisTitleXEdit);
      picked = Text(d, kAxisTitleXEdit);
      if (c.escape) QTest::keyClick(d.GetDlgItem(kAxisTitleXEdit), Qt::Key_Escape);
      else d.GetSafeWidget()->close();
    });
    EXPECT_EQ(started, 1) << c.escape;
    EXPECT_EQ(picked, QStringLiteral("40")) << "the pick ran: A1 reached the X row";
    EXPECT_EQ(d.GetResult(), 0) << c.escape;
  }
}

TEST_F(AxisTitlesPickLive, EnterInAFieldEndsWithOkAndKeepsTheTitles) {
  ASSERT_TRUE(StartWithSample());
  CSetAxisTitles d(nullptr, 2, Grid());
  ASSERT_TRUE(d.Create(kAxisTitlesTemplate, 0));
  const LRESULT started = Pick(d, [&] {
    Focus(d, kAxisTitleXEdit);
    QTest::keyClicks(d.GetDlgItem(kAxisTitleXEdit), QStringLiteral("Month"));
    QTest::keyClick(d.GetDlgItem(kAxisTitleXEdit), Qt::Key_Return);
  });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(d.GetResult(), 1);
  AxisTitleSpec info{};
  d.GetTitle(0, &info);
  EXPECT_EQ(QString::fromUtf16(info.text), QStringLiteral("Month"));
}

TEST_F(AxisTitlesPickLive, ASheetGrownAfterAnEarlierDialogTakesReferencesIntoItsNewRows) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = Grid();
  const int sheet = grid->GetCurrentSheetIndex();
  {
    CSetAxisTitles first(nullptr, 2, grid);
    ASSERT_TRUE(first.Create(kAxisTitlesTemplate, 0));
  }
  const int32_t rows = grid->GetSheetRowCount(sheet);
  ASSERT_EQ(grid->SetSheetRowCount(rows + 50, FALSE, sheet), 0);
  ASSERT_EQ(grid->GetSheetRowCount(sheet), rows + 50);
  CSetAxisTitles second(nullptr, 2, grid);
  ASSERT_TRUE(second.Create(kAxisTitlesTemplate, 0));
  int32_t column = 0, row = 0;
  const QString reference = QStringLiteral("A%1").arg(rows + 40);
  EXPECT_TRUE(CSetAxisTitles::ParseCellReference(reference, &column, &row)) << reference.toStdString();
  EXPECT_EQ(row, rows + 39);
}

// The core's request for axis titles (code 9 of the canvas's dialog requests) opens the dialog
// beside the data window; a title typed and ended with Return is handed to the page's window for
// the next chart and answers 1; Escape answers 0.
TEST_F(AxisTitlesPickLive, TheCanvasRequestForAxisTitlesRunsTheDialogAndHandsTheTitlesOver) {
  ASSERT_TRUE(StartWithSample());
  CPWCanvas* canvas = Wnd()->GetCanvas();
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "Return" : "Escape");
    // The last block handed over is kept for the process, past the test that handed it over: a
    // block of no window stands before each case, so what stands after is this dialog's doing.
    AxisTitleBlock known{};
    BuildAxisTitleBlock({QString(), QStringLiteral("known")}, pwtest::kSampleBarType, &known);
    SetPendingAxisTitles(nullptr, &known);
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CSetAxisTitles")) return IDCANCEL;
      ran = true;
      auto* d = static_cast<CSetAxisTitles*>(r.dialog);
      QTimer::singleShot(0, [this, d, confirm] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
        Focus(*d, kAxisTitleXEdit);
        QWidget* edit = d->GetDlgItem(kAxisTitleXEdit);
        QTest::keyClicks(edit, QStringLiteral("Month"));
        QTest::keyClick(edit, confirm ? Qt::Key_Return : Qt::Key_Escape);
      });
      return std::nullopt;
    };
    const int32_t answer = canvas->OpenAxisTitlesDialog(2, 0);
    modal_ = nullptr;
    Settle();
    ASSERT_TRUE(ran);
    EXPECT_EQ(answer, confirm ? 1 : 0);
    const PWDrawingWindow* to = nullptr;
    const AxisTitleBlock* block = GetPendingAxisTitles(&to);
    if (confirm) {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(to, Wnd()) << "for the page's window";
      EXPECT_EQ(QString::fromUtf16(block->entries[0].text), QStringLiteral("Month"));
    } else {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(to, nullptr) << "nothing handed over";
      EXPECT_EQ(QString::fromUtf16(block->entries[0].text), QStringLiteral("known")) << "nothing handed over";
    }
  }
}

}  // namespace
