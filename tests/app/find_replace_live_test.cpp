// The program started as pw7 starts: with the data window active, 編集 › 検索 and 置換 seek a text
// through the cells of the data sheet, move the current cell to each match, tell when there is
// none or no more, and replace it; the dialog is worked with the keys and the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/find_dialog.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"
#include "views/drawing_wnd.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "views/pw_view.h"

namespace {

class FindReplaceLive : public pwtest::NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CFindDialog") || !work_) return IDCANCEL;
      auto* d = static_cast<CFindDialog*>(r.dialog);
      work_(d);
      ran_ = true;
      // Closing through Cancel, as a person does, keeps the texts in the profile.
      if (auto* cancel = qobject_cast<QPushButton*>(d->GetDlgItem(IDCANCEL))) QTest::mouseClick(cancel, Qt::LeftButton);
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
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Types each text into its cell as a person does: a click, the keys, Enter.
  void Type(int col, int32_t row, const QString& text) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Current() == (QPair<int, int32_t>{col, row}); })) << "the cell is current";
    // Each key as the window system delivers it, to the widget that has the focus at its turn:
    // the next key waits until the cell's edit shows the ones before it.
    QWindow* window = Cells()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (qsizetype n = 1; n <= text.size(); ++n) {
      QTest::keyClick(window, text[n - 1].toLatin1());
      ASSERT_TRUE(pwtest::PumpUntil([&] {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit && edit->text() == text.left(n);
      })) << "the edit shows " << text.left(n).toStdString();
    }
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return TextAt(col, row) == text; })) << "the cell keeps the text";
  }
  QString TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return QString();
    return QString::fromStdU16String(grid_->GetGridCell(col, row)->CUGCell::GetText());
  }
  QPair<int, int32_t> Current() { return {grid_->m_GI->m_currentCol, grid_->m_GI->m_currentRow}; }
  // Opens the command's dialog with the data window active and runs work inside it.
  void Run(UINT command, std::function<void(CFindDialog*)> work) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(6, 20));
    ASSERT_TRUE(pwtest::PumpUntil([&] {
      auto* main = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
      return main && main->IsTextTargetDataWindow();
    })) << "the data window is active";
    work_ = std::move(work);
    ran_ = false;
    ASSERT_TRUE(ChooseEdit(command)) << "the command is in the Edit menu and enabled";
    EXPECT_TRUE(pwtest::PumpUntil([&] { return ran_; })) << "the dialog came";
    work_ = nullptr;
  }
  // The command chosen from the Edit menu, as a person chooses it: the menu's own update says
  // whether it is there (a command's shared action keeps the state another run's menu left).
  bool ChooseEdit(UINT command) { return Choose(QStringLiteral("編集"), command); }
  static void Click(CFindDialog* d, int id) {
    auto* b = qobject_cast<QPushButton*>(d->GetDlgItem(id));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Enter(CFindDialog* d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  pwui::ModalHook oldModalHook_;
  std::function<void(CFindDialog*)> work_;
  bool ran_ = false;  // the work ran in the dialog
  QStringList boxes_;
};

const QString kNotFound = QStringLiteral("指定したデータが見つかりません。");
const QString kNoMore = QStringLiteral("指定したデータと同じデータは、これ以上見つかりません。");

// Find goes column by column, each from the top, moving the current cell to every match; past
// the last it says there are no more and starts again from the top; a text no cell holds is
// told at once, the sheet being the only one.
TEST_F(FindReplaceLive, FindVisitsTheMatchesColumnByColumnAndSaysWhenThereAreNoMore) {
  ASSERT_TRUE(Start());
  Type(2, 1, QStringLiteral("Apple pie"));
  Type(1, 3, QStringLiteral("green apple"));
  Type(2, 2, QStringLiteral("pear"));
  Type(3, 1, QStringLiteral("APPLE"));
  std::vector<QPair<int, int32_t>> visited;
  Run(kCmdEditFind, [&](CFindDialog* d) {
    EXPECT_EQ(d->GetDlgItem(kFindReplaceText), nullptr) << "the Find form has no replacement";
    EXPECT_FALSE(d->GetDlgItem(kFindWildcards)->isVisible());
    Enter(d, kFindText, QStringLiteral("zzz"));
    Click(d, kFindNext);
    Enter(d, kFindText, QStringLiteral("apple"));
    for (int i = 0; i < 5; ++i) {
      Click(d, kFindNext);
      visited.push_back(Current());
    }
  });
  ASSERT_EQ(boxes_.size(), 2);
  EXPECT_EQ(boxes_[0], kNotFound);
  EXPECT_EQ(boxes_[1], kNoMore);
  const std::vector<QPair<int, int32_t>> expected = {{1, 3}, {2, 1}, {3, 1}, {3, 1}, {1, 3}};
  EXPECT_EQ(visited, expected) << "the fourth search finds no more and the fifth starts again";
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("PW Find and Replace"), QStringLiteral("Find")),
            QStringLiteral("apple"));
}

// Match case passes over an occurrence in another case for a later exact one; whole word takes
// the first word whole and not its first letters.
TEST_F(FindReplaceLive, TheOptionsNarrowTheMatches) {
  ASSERT_TRUE(Start());
  Type(1, 1, QStringLiteral("Total total"));
  Type(1, 2, QStringLiteral("Totals here"));
  const struct {
    const char* sought;
    int option;
    bool found;
  } cases[] = {{"total", kFindMatchCase, true}, {"TOTAL", kFindMatchCase, false}, {"Total", kFindWholeWord, true},
               {"Tot", kFindWholeWord, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sought);
    boxes_.clear();
    Run(kCmdEditFind, [&](CFindDialog* d) {
      auto* box = qobject_cast<QCheckBox*>(d->GetDlgItem(c.option));
      ASSERT_NE(box, nullptr);
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
      Enter(d, kFindText, QString::fromLatin1(c.sought));
      Click(d, kFindNext);
    });
    EXPECT_EQ(boxes_.isEmpty(), c.found) << boxes_.join(QLatin1Char('|')).toStdString();
    if (c.found) {
      EXPECT_EQ(Current(), (QPair<int, int32_t>{1, 1}));
    }
  }
}

// Replace puts the replacement for every exact occurrence of the cell found; Replace All of "a"
// by "aa" makes each cell's text once and stops; each cell is one step of undo; the Replace form
// keeps both texts in the profile and the Find form leaves the replacement alone.
TEST_F(FindReplaceLive, ReplaceAllReplacesEachCellOnceAndEachCellIsOneUndoStep) {
  ASSERT_TRUE(Start());
  Type(1, 1, QStringLiteral("a"));
  Type(1, 2, QStringLiteral("ba A"));
  Type(2, 1, QStringLiteral("ca"));
  Run(kCmdEditReplace, [&](CFindDialog* d) {
    EXPECT_FALSE(d->IsDlgItemEnabled(kFindReplace));
    Enter(d, kFindText, QStringLiteral("a"));
    Enter(d, kFindReplaceText, QStringLiteral("aa"));
    Click(d, kFindNext);
    Click(d, kFindReplaceAll);
  });
  EXPECT_EQ(TextAt(1, 1), QStringLiteral("aa"));
  EXPECT_EQ(TextAt(1, 2), QStringLiteral("baa A")) << "the other case is left";
  EXPECT_EQ(TextAt(2, 1), QStringLiteral("caa"));
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0], kNoMore);
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("PW Find and Replace"), QStringLiteral("Replace")),
            QStringLiteral("aa"));

  ASSERT_TRUE(ChooseEdit(ID_EDIT_UNDO));
  pwtest::PumpUntil([&] { return TextAt(2, 1) == QStringLiteral("ca"); });
  EXPECT_EQ(TextAt(2, 1), QStringLiteral("ca")) << "the last cell replaced comes back first";
  EXPECT_EQ(TextAt(1, 2), QStringLiteral("baa A"));
  ASSERT_TRUE(ChooseEdit(ID_EDIT_UNDO));
  ASSERT_TRUE(ChooseEdit(ID_EDIT_UNDO));
  pwtest::PumpUntil([&] { return TextAt(1, 1) == QStringLiteral("a") && TextAt(1, 2) == QStringLiteral("ba A"); });
  EXPECT_EQ(TextAt(1, 1), QStringLiteral("a"));
  EXPECT_EQ(TextAt(1, 2), QStringLiteral("ba A"));

  pwprofile::WriteProfileString(QStringLiteral("PW Find and Replace"), QStringLiteral("Replace"), QStringLiteral("kept"));
  Run(kCmdEditFind, [&](CFindDialog* d) { Enter(d, kFindText, QStringLiteral("b")); });
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("PW Find and Replace"), QStringLiteral("Replace")),
            QStringLiteral("kept"));
}

// Replace All is there as soon as there is a text to find, and chosen before any Find it looks
// for the first match itself; emptying the find text greys it again.
TEST_F(FindReplaceLive, ReplaceAllNeedsOnlyAFindText) {
  ASSERT_TRUE(Start());
  Type(1, 1, QStringLiteral("Sales"));
  Type(2, 3, QStringLiteral("Sales 2024"));
  pwprofile::WriteProfileString(QStringLiteral("PW Find and Replace"), QStringLiteral("Find"), QString());
  bool greyAtFirst = false, enabledWithText = false, greyWhenEmptied = false;
  Run(kCmdEditReplace, [&](CFindDialog* d) {
    greyAtFirst = !d->IsDlgItemEnabled(kFindReplaceAll);
    Enter(d, kFindText, QStringLiteral("Sales"));
    enabledWithText = d->IsDlgItemEnabled(kFindReplaceAll);
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItem(kFindText));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    greyWhenEmptied = !d->IsDlgItemEnabled(kFindReplaceAll);
    Enter(d, kFindText, QStringLiteral("Sales"));
    // Japanese comes as the input method gives it: text without a key of its own.
    auto* replace = qobject_cast<QLineEdit*>(d->GetDlgItem(kFindReplaceText));
    replace->setFocus();
    replace->selectAll();
    for (const QChar ch : QStringLiteral("売上"))
      QTest::sendKeyEvent(QTest::Click, replace, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Click(d, kFindReplaceAll);
  });
  EXPECT_TRUE(greyAtFirst);
  EXPECT_TRUE(enabledWithText);
  EXPECT_TRUE(greyWhenEmptied);
  EXPECT_EQ(TextAt(1, 1), QStringLiteral("売上"));
  EXPECT_EQ(TextAt(2, 3), QStringLiteral("売上 2024"));
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0], kNoMore);
  // With the find text kept from before, the next dialog offers it at once.
  Run(kCmdEditReplace, [&](CFindDialog* d) { enabledWithText = d->IsDlgItemEnabled(kFindReplaceAll); });
  EXPECT_TRUE(enabledWithText);
}

// On the page (the data window not active) the search goes through the texts: each match is
// opened in the editor with the found text selected; Replace puts the replacement there, the
// text keeps it once the editor closes, and the search goes on after it.
TEST_F(FindReplaceLive, OnThePageTheTextsAreSearchedOpenedAtTheMatchAndReplacedInTheEditor) {
  ASSERT_TRUE(Start());
  auto* view = dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  CDrawingWnd* wnd = view->GetCurrentCanvasWnd();
  auto* canvas = dynamic_cast<CPWCanvasWin*>(wnd->GetCanvas());
  ASSERT_NE(canvas, nullptr);
  wnd->SetSnapToGrid(FALSE, FALSE);
  auto editor = [] { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); };
  auto at = [&](int v, int h) {
    Point p{};
    LPtToPt(canvas->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  };
  auto clickAway = [&] {
    QTest::mouseClick(wnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, at(600, 500));
    pwtest::PumpUntil([&] { return !editor() || !editor()->isVisible(); });
  };
  std::vector<int16_t> texts;
  for (const auto& [top, typed] : {std::pair{60, "green apple"}, std::pair{160, "no fruit"}, std::pair{260, "Apple pie"}}) {
    const QPoint p = at(top, 60);
    const LPoint point{p.y(), p.x()};
    canvas->CreateTextAtPoint(&point);
    pwtest::PumpUntil([&] { return editor() && editor()->isVisible(); });
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->isVisible());
    QTest::keyClicks(editor(), typed);
    pwtest::PumpUntil([&] { return editor()->toPlainText() == QString::fromLatin1(typed); });
    texts.push_back(int16_t(canvas->GetEditObjectIndex()));
    clickAway();
    ASSERT_FALSE(editor()->isVisible());
  }
  std::vector<std::pair<int32_t, QString>> seen;
  work_ = [&](CFindDialog* d) {
    Enter(d, kFindText, QStringLiteral("apple"));
    Enter(d, kFindReplaceText, QStringLiteral("pear"));
    Click(d, kFindNext);
    seen.push_back({canvas->GetEditObjectIndex(), editor()->textCursor().selectedText()});
    Click(d, kFindReplace);
    seen.push_back({canvas->GetEditObjectIndex(), editor()->textCursor().selectedText()});
  };
  ran_ = false;
  ASSERT_TRUE(ChooseEdit(kCmdEditReplace));
  EXPECT_TRUE(pwtest::PumpUntil([&] { return ran_; })) << "the dialog came";
  work_ = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  // The front text first, as the page stacks them.
  EXPECT_EQ(seen[0], (std::pair<int32_t, QString>{texts[2], QStringLiteral("Apple")}));
  EXPECT_EQ(seen[1], (std::pair<int32_t, QString>{texts[0], QStringLiteral("apple")}))
      << "Replace goes on to the next match";
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('|')).toStdString();
  clickAway();
  // The text replaced keeps the replacement once its editor has closed.
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
  Handle listOfPage = pwbytes::FromSlot<char*>(w->objectList);
  EXPECT_EQ(CFindDialog::StoredText(pwbytes::FromSlot<char*>(ObjectRecordAt(listOfPage, texts[2])->data)).trimmed(),
            QStringLiteral("pear pie"));
  EXPECT_EQ(CFindDialog::StoredText(pwbytes::FromSlot<char*>(ObjectRecordAt(listOfPage, texts[1])->data)).trimmed(),
            QStringLiteral("no fruit"));
  clickAway();
}


// "Sales" typed into the label row and the label column, where series and category names stand:
// Find stops at each (the sheet's first column first), Replace All replaces both.
TEST_F(FindReplaceLive, TheLabelRowAndColumnAreSearchedAndReplaced) {
  ASSERT_TRUE(Start());
  Type(2, 0, QStringLiteral("Sales"));
  Type(0, 3, QStringLiteral("Sales east"));
  ASSERT_EQ(TextAt(2, 0), QStringLiteral("Sales"));
  std::vector<QPair<int, int32_t>> stops;
  Run(kCmdEditFind, [&](CFindDialog* d) {
    Enter(d, kFindText, QStringLiteral("Sales"));
    for (int i = 0; i < 2; ++i) {
      const QPair<int, int32_t> was = Current();
      Click(d, kFindNext);
      pwtest::PumpUntil([&] { return Current() != was; });
      stops.push_back(Current());
    }
  });
  EXPECT_EQ(stops, (std::vector<QPair<int, int32_t>>{{0, 3}, {2, 0}}));
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'|').toStdString();
  Run(kCmdEditReplace, [&](CFindDialog* d) {
    Enter(d, kFindText, QStringLiteral("Sales"));
    Enter(d, kFindReplaceText, QStringLiteral("Revenue"));
    Click(d, kFindReplaceAll);
  });
  EXPECT_EQ(TextAt(2, 0), QStringLiteral("Revenue"));
  EXPECT_EQ(TextAt(0, 3), QStringLiteral("Revenue east"));
}

}  // namespace
