// The formula dialog in the started program: a new document's data window with sheets "S1"
// (A = 1, 2, 3, column B titled "Time") and "S2"; the dialog is opened by a double click on a
// column heading and worked with real input while it runs modally.
#include "ui/dialogs/formula_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "data/cell_info.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"

namespace {

// Fixture for the dialog tests. SetUp builds the two sheets with real grid calls, OpenOnColumn
// runs a test's callback inside the modal dialog, and the small helpers click and read its
// controls. Grid columns count from 0 for the label column, so 1 is A and 2 is B; row 0 is the
// heading and data starts at row 1.
class FormulaDialogLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    // Message boxes are recorded and answered with their default button, so none waits for a user.
    // The hook is in place before the program starts, so boxes shown during the start are covered
    // too.
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    ASSERT_TRUE(StartWithNewDocument());
    ASSERT_EQ(grid_->SetSheetData(0, int16_t(grid_->GetSheetId(0)), u"S1", FALSE), 0);
    ASSERT_EQ(grid_->NewSheet(), 1);
    Settle();
    pwtest::PumpUntil([&] { return (grid_->GetSheetCount()) == (2); });
    ASSERT_EQ(grid_->GetSheetCount(), 2);
    ASSERT_EQ(grid_->SetSheetData(1, int16_t(grid_->GetSheetId(1)), u"S2", FALSE), 0);
    // StoreCellText takes no sheet argument, so S1 is brought to the front before its cells are
    // filled.
    grid_->SelectSheet(0, TRUE);
    Settle();
    // Each value equals its row number, which makes later results easy to trace: row 2 of A holds
    // 2.
    for (int row = 1; row <= 3; ++row)
      ASSERT_EQ(grid_->StoreCellText(1, row, QString::number(row).toStdU16String().c_str()), 1);
    ASSERT_EQ(grid_->StoreCellText(2, 0, u"Time"), 1);
    Settle();
  }
  void TearDown() override {
    // The calculated cells left the document modified: its Save As at the exit is cancelled.
    pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; });
    NewDocumentDataLive::TearDown();
    // Cleared only after the base TearDown, because the hook has to be there while the program
    // shuts down.
    pwui::SetModalHook(nullptr);
  }
  bool StartWithNewDocument() { return StartNewDocumentData() && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget(); }

  // Opens the dialog on column col of the shown sheet by a double click on its heading; work
  // runs while the dialog is up and answers whether it ended the dialog itself.
  intptr_t OpenOnColumn(int col, const std::function<void(CFormulaDialog&)>& work) {
    bool ran = false;
    // The callback runs inside this hook, while the double click below is still being handled.
    // Requests for other dialogs get no answer from here. Once the work is done the hook answers
    // IDCANCEL, so a test that wants to know whether the dialog closed by itself must look before
    // its callback returns.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      auto* dialog = static_cast<CFormulaDialog*>(request.dialog);
      if (request.resourceId != int(kFormulaDialogTemplate) || !dialog) return std::nullopt;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
      Settle();
      work(*dialog);
      Settle();
      return IDCANCEL;
    });
    QWidget* heading = grid_->m_CUGTopHdg->GetWidget();
    grid_->GotoCell(col, 1);  // in view
    Settle();
    RECT cell{};
    EXPECT_EQ(grid_->GetCellRect(col, 1, &cell), UG_SUCCESS);
    // The x comes from the cell in row 1 and the y from the heading widget, which relies on
    // heading and grid sharing their horizontal coordinates. A cell from 60 to 140 gives x = 100.
    const QPoint at((cell.left + cell.right) / 2, heading->height() / 2);
    QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    // The hook holds references to ran and work, so it must be gone before this function returns.
    pwui::SetModalHook(nullptr);
    // Without this check a dialog that failed to open would skip the callback, and the
    // expectations in it would pass unseen.
    EXPECT_TRUE(ran) << "the dialog did not open on column " << col;
    return result_;
  }
  static QPushButton* Button(CFormulaDialog& d, int id) {
    return qobject_cast<QPushButton*>(d.GetDlgItem(id));
  }
  // A missing control or one that is not a label reads as an empty string, so a comparison fails
  // instead of crashing.
  static QString LabelText(CFormulaDialog& d, int id) {
    auto* label = qobject_cast<QLabel*>(d.GetDlgItem(id));
    return label ? label->text() : QString();
  }
  // The characters of the box with their colour and weight.
  struct Run {
    QString text;
    QColor colour;
    bool bold;
    bool automatic;
  };
  static std::vector<Run> Runs(CFormulaRichEdit* box) {
    std::vector<Run> runs;
    // A fragment is a stretch of text in one character format, and a new block starts a new run
    // even when the format stays the same.
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat c = f.charFormat();
        // Text without a foreground property still reports black through its default brush, so the
        // automatic flag is what tells it from text set to black.
        runs.push_back({f.text(), c.foreground().color(), c.fontWeight() >= QFont::Bold,
                        !c.hasProperty(QTextFormat::ForegroundBrush)});
      }
    return runs;
  }
  void DoubleClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    // The item's rectangle is in viewport coordinates, so a row scrolled out of view would put the
    // clicks outside the list.
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
  }
  void ClickPanelButton(CFormulaDialog& d, int index) {
    // The click goes to the panel's own widget at the centre of the button's rectangle; the
    // buttons are found by index, not as child widgets.
    const RECT r = d.GetPanel()->GetButton(index)->rect;
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* w = d.GetPanel()->GetWidget();
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    Settle();
  }
  // Looks in the first sheet whichever sheet is shown.
  PWCellInfo* FormulaCell(int col) { return grid_->GetColumnFormulaCell(0, col); }

  intptr_t result_ = 0;
  std::vector<QString> messages_;
};

TEST_F(FormulaDialogLiveTest, OpeningShowsTheColumnsTextAndItsNeighbours) {
  ASSERT_NE(FormulaCell(2), nullptr);
  FormulaCell(2)->SetText(u"A+1");
  const int last = grid_->GetSheetColumnCount(0) - 1;
  struct Case {
    int col;
    QString text;
    bool calculate, previous, next;
    // An empty previousText or target means that the text is not checked for this column.
    QString previousText, target;
  };
  // Expected for column 0 as well as column 1: column 0 has nothing before it, so its button shows
  // this text but is disabled.
  const QString labelPrev = QStringLiteral("&<< ラベル");
  const Case cases[] = {
      {0, QString(), false, false, true, labelPrev, QStringLiteral("現在の挿入先 : ラベル")},
      {1, QString(), false, true, true, labelPrev, QStringLiteral("現在の挿入先 : A")},
      {2, QStringLiteral("A+1"), true, true, true, QStringLiteral("<< 列 A(&<)"),
       QStringLiteral("現在の挿入先 : B")},
      {last, QString(), false, true, false, QString(), QString()},
  };
  for (const Case& c : cases) {
    OpenOnColumn(c.col, [&](CFormulaDialog& d) {
      EXPECT_EQ(d.GetTargetColumn(), c.col);
      CFormulaRichEdit* box = d.GetFormulaBox();
      EXPECT_EQ(box->toPlainText(), c.text) << c.col;
      // Only column 2 has a stored formula, so only there does Calculate start enabled.
      EXPECT_EQ(d.IsDlgItemEnabled(kIdFormulaCalculate), c.calculate) << c.col;
      // A stored formula is shown wholly in blue. For the columns without text there are no runs
      // and nothing is compared.
      for (const Run& run : Runs(box)) EXPECT_EQ(run.colour, QColor(0, 0, 255)) << run.text.toStdString();
      EXPECT_EQ(Button(d, kIdFormulaPrevious)->isEnabled(), c.previous) << c.col;
      EXPECT_EQ(Button(d, kIdFormulaNext)->isEnabled(), c.next) << c.col;
      if (!c.previousText.isEmpty()) { EXPECT_EQ(Button(d, kIdFormulaPrevious)->text(), c.previousText); }
      if (!c.target.isEmpty()) { EXPECT_EQ(LabelText(d, kIdFormulaTarget), c.target); }
      // The last column's next button keeps the template's text.
      if (!c.next) { EXPECT_EQ(Button(d, kIdFormulaNext)->text(), QStringLiteral("列C(&>) >>")); }
    });
  }
}

TEST_F(FormulaDialogLiveTest, ListsAndButtonsInsertInTheirStyles) {
  OpenOnColumn(3, [&](CFormulaDialog& d) {
    QListWidget* functions = d.GetFunctionList();
    EXPECT_EQ(functions->count(), 47);
    QListWidget* columns = d.GetColumnList();
    EXPECT_EQ(columns->item(0)->text(), QStringLiteral("\tラベル"));
    EXPECT_EQ(columns->item(2)->text(), QStringLiteral("\tB ( Time )"));
    CFormulaRichEdit* box = d.GetFormulaBox();

    const auto abs = functions->findItems(QStringLiteral("\tAbs()"), Qt::MatchExactly);
    // A failed ASSERT leaves only this callback; OpenOnColumn still cancels the dialog and removes
    // its hook.
    ASSERT_EQ(abs.size(), 1);
    DoubleClickRow(functions, functions->row(abs.front()));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Abs()"));
    EXPECT_EQ(box->textCursor().position(), 4);  // between the parentheses
    EXPECT_TRUE(d.IsDlgItemEnabled(kIdFormulaCalculate));
    // The list row matches the column number. The title "Time" is shown in the list, but only the
    // "B" is inserted, at the caret between the parentheses.
    DoubleClickRow(columns, 2);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Abs(B)"));

    // Another sheet's column carries its page.
    auto* sheets = qobject_cast<QComboBox*>(d.GetDlgItem(kIdFormulaSheets));
    QTest::mouseClick(sheets, Qt::LeftButton);
    Settle();
    QTest::keyClick(sheets->view(), Qt::Key_Down);
    QTest::keyClick(sheets->view(), Qt::Key_Return);
    Settle();
    // The column list is refilled for the new sheet, and the wait for more than two entries comes
    // before item 2 is dereferenced.
    pwtest::PumpUntil([&] { return d.GetSourceSheet() == 1 && d.GetColumnList()->count() > 2; });
    EXPECT_EQ(d.GetSourceSheet(), 1);
    EXPECT_EQ(d.GetColumnList()->item(2)->text(), QStringLiteral("\tB"));
    DoubleClickRow(d.GetColumnList(), 2);
    // The caret stayed behind the first "B", and the insertion adds no separator, so the two
    // references stand side by side.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Abs(BPage \"S2\": B)"));

    ClickPanelButton(d, 14);  // "<="
    ClickPanelButton(d, 9);   // "@'"
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Abs(BPage \"S2\": B<=@')"));

    struct Want {
      QString text;
      bool bold, automatic;
      QColor colour;
    };
    // The two column insertions share one format and merge into a single run. The closing
    // parenthesis came in with "Abs(" and keeps its bold black after the later insertions in front
    // of it.
    const Want want[] = {
        {QStringLiteral("Abs("), true, false, QColor(0, 0, 0)},
        {QStringLiteral("BPage \"S2\": B"), false, false, QColor(0, 0, 255)},
        {QStringLiteral("<=@'"), false, true, QColor()},
        {QStringLiteral(")"), true, false, QColor(0, 0, 0)},
    };
    const std::vector<Run> runs = Runs(box);
    // Stops here on a different count, since the loop indexes want by the position in runs.
    ASSERT_EQ(runs.size(), std::size(want));
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, want[i].text);
      EXPECT_EQ(runs[i].bold, want[i].bold) << i;
      EXPECT_EQ(runs[i].automatic, want[i].automatic) << i;
      if (!want[i].automatic) { EXPECT_EQ(runs[i].colour, want[i].colour) << i; }
    }
  });
}

TEST_F(FormulaDialogLiveTest, MovingStoresTheTextAndSelectsTheNewColumn) {
  FormulaCell(3)->SetText(u"A-1");
  OpenOnColumn(2, [&](CFormulaDialog& d) {
    CFormulaRichEdit* box = d.GetFormulaBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("A+5"));
    EXPECT_TRUE(d.IsDlgItemEnabled(kIdFormulaCalculate));
    QTest::mouseClick(Button(d, kIdFormulaNext), Qt::LeftButton);
    Settle();
    pwtest::PumpUntil([&] { return FormulaCell(2) && QString::fromUtf16(FormulaCell(2)->GetText()) == QStringLiteral("A+5"); });
    EXPECT_EQ(QString::fromUtf16(FormulaCell(2)->GetText()), QStringLiteral("A+5"));
    EXPECT_EQ(d.GetTargetColumn(), 3);
    EXPECT_EQ(grid_->GetCurrentCol(), 3);
    int c0 = 0, c1 = 0;
    int32_t r0 = 0, r1 = 0;
    ASSERT_EQ(grid_->GetSelectionRect(&c0, &r0, &c1, &r1), 0);
    // Columns 3 to 3 from row 0 to the last row: the whole column is selected, heading included.
    EXPECT_EQ((std::array<int, 3>{c0, int(r0), c1}), (std::array<int, 3>{3, 0, 3}));
    EXPECT_EQ(r1, grid_->GetSheetRowCount(-1) - 1);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("A-1"));
    // Calculate is off after the move although "A-1" is shown, unlike opening the dialog directly
    // on a column with a stored formula.
    EXPECT_FALSE(d.IsDlgItemEnabled(kIdFormulaCalculate));
    QTest::mouseClick(Button(d, kIdFormulaPrevious), Qt::LeftButton);
    Settle();
    pwtest::PumpUntil([&] { return (box->toPlainText()) == (QStringLiteral("A+5")) && (LabelText(d, kIdFormulaTarget)) == (QStringLiteral("現在の挿入先 : B")); });
    EXPECT_EQ(box->toPlainText(), QStringLiteral("A+5"));
    EXPECT_EQ(LabelText(d, kIdFormulaTarget), QStringLiteral("現在の挿入先 : B"));
  });
}

TEST_F(FormulaDialogLiveTest, CalculateFillsTheColumnAndOkCalculatesFirst) {
  // Answers -1 for a cell that is not stored, a value none of the expected results has.
  auto number = [&](int col, int row) {
    PWWinCell* cell = grid_->IsCellStored(0, col, row) ? grid_->GetGridCell(col, row) : nullptr;
    return cell ? cell->GetNumber() : -1.0;
  };
  OpenOnColumn(2, [&](CFormulaDialog& d) {
    QTest::keyClicks(d.GetFormulaBox(), QStringLiteral("A*2"));
    QTest::mouseClick(Button(d, kIdFormulaCalculate), Qt::LeftButton);
    Settle();
    pwtest::PumpUntil([&] { return !(d.IsDlgItemEnabled(kIdFormulaCalculate)) && (d.IsWindowMade()); });
    EXPECT_FALSE(d.IsDlgItemEnabled(kIdFormulaCalculate));
    EXPECT_TRUE(d.IsWindowMade());
  });
  // A holds 1, 2, 3, so A*2 gives 2, 4, 6.
  EXPECT_EQ((std::array{number(2, 1), number(2, 2), number(2, 3)}), (std::array{2.0, 4.0, 6.0}));
  EXPECT_EQ(QString::fromUtf16(FormulaCell(2)->GetText()), QStringLiteral("A*2"));

  // OK after an edit calculates, then closes.
  bool closed = false;
  OpenOnColumn(3, [&](CFormulaDialog& d) {
    QTest::keyClicks(d.GetFormulaBox(), QStringLiteral("A+10"));
    QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
    Settle();
    // Sampled inside the callback, because the hook's IDCANCEL afterwards would end a dialog that
    // OK had left open.
    closed = !d.GetSafeWidget() || !d.GetSafeWidget()->isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ((std::array{number(3, 1), number(3, 2), number(3, 3)}), (std::array{11.0, 12.0, 13.0}));

  // A formula that does not compile keeps the dialog open with its text, and stores nothing.
  messages_.clear();
  OpenOnColumn(4, [&](CFormulaDialog& d) {
    QTest::keyClicks(d.GetFormulaBox(), QStringLiteral("A*"));
    QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
    Settle();
    pwtest::PumpUntil([&] { return (d.GetSafeWidget()) != (nullptr) && (d.GetSafeWidget()->isVisible()) && (d.GetFormulaBox()->toPlainText()) == (QStringLiteral("A*")); });
    ASSERT_NE(d.GetSafeWidget(), nullptr);
    EXPECT_TRUE(d.GetSafeWidget()->isVisible());
    EXPECT_EQ(d.GetFormulaBox()->toPlainText(), QStringLiteral("A*"));
  });
  EXPECT_FALSE(messages_.empty());
  const char16_t* stored = FormulaCell(4)->GetText();
  // A null text and an empty one both count as no formula.
  EXPECT_TRUE(!stored || !*stored);
}

TEST_F(FormulaDialogLiveTest, ThePanelSitsInItsBoxAndAnswersItsTips) {
  OpenOnColumn(1, [&](CFormulaDialog& d) {
    CButtonPanel* panel = d.GetPanel();
    ASSERT_NE(panel, nullptr);
    QWidget* w = panel->GetWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The box (153, 3, 108, 66) in pixels, 16 down and 6 right, then 2 in on every side.
    const QRect box = d.GetDlgItem(kIdFormulaPanelBox)->geometry();
    // Left is 6 + 2 = 8 and top 16 + 2 = 18; the further 2 at the right and bottom make the width
    // 10 less and the height 20 less.
    EXPECT_EQ(w->geometry(), QRect(box.left() + 8, box.top() + 18, box.width() - 10, box.height() - 20));
    EXPECT_EQ(panel->GetButtonCount(), 22);
    EXPECT_EQ(panel->GetButton(0)->rect.right - panel->GetButton(0)->rect.left, 14);
    // The dialog speaks for the panel as a whole, and for nothing else.
    NMTTDISPINFOW info{};
    info.hdr.code = TTN_NEEDTEXTW;
    info.hdr.idFrom = uintptr_t(panel->m_hWnd);
    // With this flag idFrom is read as a window handle, here the panel's.
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(pwmessages::SendMessage(d.m_hWnd, WM_NOTIFY, kIdFormulaPanel, LPARAM(&info)), 1);
    EXPECT_EQ(QString::fromUtf16(info.lpszText), QStringLiteral("演算子"));
    NMTTDISPINFOW other = info;
    // The copy carries the text from the first answer, so it is cleared to show that the second
    // request leaves it alone.
    other.lpszText = nullptr;
    other.hdr.idFrom = 12345;
    EXPECT_EQ(pwmessages::SendMessage(d.m_hWnd, WM_NOTIFY, 0, LPARAM(&other)), 0);
    EXPECT_EQ(other.lpszText, nullptr);

    // The box's menu: cut and copy need a selection; the last item is there and does nothing.
    CFormulaRichEdit* edit = d.GetFormulaBox();
    QTest::keyClicks(edit, QStringLiteral("A+B"));
    auto enabled = [&] {
      // The caller owns the menu. A new one is made for each reading, so the states match the
      // selection and clipboard of that moment.
      std::unique_ptr<QMenu> menu(edit->MakeContextMenu());
      std::vector<std::pair<QString, bool>> out;
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) out.emplace_back(a->text().section(u'\t', 0, 0), a->isEnabled());
      return out;
    };
    auto items = enabled();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], (std::pair{QStringLiteral("切り取り(&T)"), false}));
    EXPECT_EQ(items[1], (std::pair{QStringLiteral("コピー(&C)"), false}));
    EXPECT_EQ(items[3].first, QStringLiteral("オブジェクトの書式(&F)..."));
    // Selects the "B" before the caret, which enables cut and copy.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    items = enabled();
    EXPECT_TRUE(items[0].second);
    EXPECT_TRUE(items[1].second);
    EXPECT_TRUE(edit->OnCommand(57635));  // cut
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("A+"));
    EXPECT_TRUE(enabled()[2].second);  // the clipboard holds "B"
    // Brings the "B" back from the clipboard at the caret, where the cut left it.
    EXPECT_TRUE(edit->OnCommand(57637));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("A+B"));
  });
}

}  // namespace
