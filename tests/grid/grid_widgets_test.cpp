// The data sheet's cell area and editor driven as a person drives them: real mouse and key
// input (QTest, offscreen) to the widgets the grid's set-up makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_grid.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "tests/support/wait_until.h"

namespace {

// A grid that refuses to store the text "bad".
class RefusingGrid : public PWGridCtl {
 public:
  using PWGridCtl::PWGridCtl;
  // Any non-zero answer lets the edit end. A cancelled edit passes whatever its text is, so "bad"
  // answers 0 only when it is to be stored, and the grid then has to keep the editor open.
  int OnEditFinish(int, int32_t, HWND, const std::u16string& text, BOOL cancel) override {
    return cancel || text != u"bad";
  }
};

// Each test gets a fresh frame window holding one grid and one plain line edit. The tests send
// input to the cell area or the focused editor, pump until idle, then read the result from the
// grid's own fields.
class GridWidgetsTest : public ::testing::Test {
 protected:
  // The locale is set and the international data manager dropped before the grid is made, so
  // nothing built under an earlier locale is left over. The sheet tab's Japanese label in a later
  // test depends on this.
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::WindowSpec spec;
    spec.style = 0;
    spec.width = 700;
    spec.height = 460;
    // Counts the focus notices and still hands each message to the default procedure, so counting
    // changes no behaviour. The lambda holds this fixture's address, so the frame must not outlive
    // the fixture.
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kGridMsgGridFocus) ++gridFocusNotices_;
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    frame_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    // The frame is the Qt parent and deletes this line edit with itself, so the raw pointer is not
    // freed here. At y 430 it lies below the grid, which ends at 420.
    other_ = new QLineEdit(frame_.get());
    other_->setGeometry(0, 430, 100, 24);
    grid_ = std::make_unique<RefusingGrid>(&mgr_);
    // A fatal check that fails in SetUp skips the test's body, but TearDown still runs.
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 420}, frame_->Hwnd(), 1));
    frame_->show();
    frame_->activateWindow();
    // Keyboard focus needs an active window. Without the wait, focusWidget() could still be null
    // when the first key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get(), pwtest::kLiveDeadlineMs));
    ASSERT_NE(grid_->m_CUGGrid, nullptr);
    // Borrowed from the grid, so it is no longer valid once grid_ is reset.
    area_ = grid_->m_CUGGrid->GetWidget();
    ASSERT_NE(area_, nullptr);
    Pump();
  }
  void TearDown() override {
    // Each sheet's data is released while the grid still exists. The static cast relies on the
    // grid making a CPWGridInfo for every sheet, added ones included.
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i)
      static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)])->ReleaseSheetData();
    // The grid goes before the frame, because its windows are children of the frame's window.
    grid_.reset();
    frame_.reset();
    DisposeIntlDataMgr();
  }
  // A step's end: what it set going (the window messages it posted included) has run.
  static void Pump() { pwtest::PumpUntilIdle(); }
  // The point is in the cell area's own coordinates, without the headings. A cell at left 75, top
  // 20, right 150, bottom 40 gives (112, 30). A failed lookup is reported but does not stop the
  // test.
  QPoint Centre(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The position comes from the view as it is now, so the cell must be in view: the rectangle of a
  // scrolled-off cell does not lie where that cell could be clicked.
  void Click(int col, int32_t row) {
    QTest::mouseClick(area_, Qt::LeftButton, Qt::NoModifier, Centre(col, row));
    Pump();
  }
  // Keys go where the focus is: the cell area, or the editor while it is open.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The focus is asked for at each key because the key before may have opened or closed the
    // editor.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : area_;
    QTest::keyClick(target, key, mods);
    Pump();
  }
  // Sends one key click for each char, so the text has to be plain ASCII. Composed text needs an
  // input method event instead.
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      // Looked up again for each character: once the first has opened the editor and the focus is
      // there, the rest of "bad" must go to the editor and not to the cell area.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : area_;
      QTest::keyClick(target, *p);
    }
    Pump();
  }
  // The outputs are preset to -9, which is no cell, so a GetCurrentBlock that fills in nothing
  // shows up as -9 and not as a believable block.
  void Block(int* l, int32_t* t, int* r, int32_t* b) {
    *l = *r = -9;
    *t = *b = -9;
    grid_->m_GI->m_multiSelect->GetCurrentBlock(l, t, r, b);
  }
  // Answers -999 for a cell with nothing stored. GetNumber alone would give 0 for an empty cell,
  // which could not be told from a stored 0.
  double Number(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return -999;
    return grid_->GetGridCell(col, row)->GetNumber();
  }
  // Null while the grid has no editor control, so tests that open an edit check it or the edit
  // flag first.
  QLineEdit* Line() { return grid_->m_CUGEdit ? grid_->m_CUGEdit->GetLineEdit() : nullptr; }
  CUGGridInfo* GI() { return grid_->m_GI; }
  // Puts the current cell on the last row, which a move near the end may grow first.
  int32_t GoToLastRow(int col) {
    // A move to the last row may itself add rows, and then that row is no longer the last; the
    // loop tries again with the new count. Ten tries bound it, so a sheet that grew on every move
    // could not hang the test.
    for (int i = 0; i < 10 && GI()->m_currentRow != GI()->m_numberRows - 1; ++i)
      grid_->GotoCell(col, GI()->m_numberRows - 1);
    Pump();
    // Returns the row count, which is one more than the last row's index. It is therefore also the
    // index a row added below will have.
    return GI()->m_numberRows;
  }

  // Declared before grid_, which is given its address, so it is destroyed after the grid.
  pwfake::FakeDataMgr mgr_;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  QLineEdit* other_ = nullptr;
  std::unique_ptr<RefusingGrid> grid_;
  QWidget* area_ = nullptr;
  int gridFocusNotices_ = 0;
};

// A dynamic_cast gives null when the set-up left the kit's base class in a place where the data
// sheet's own part belongs, so each cast checks one replacement.
TEST_F(GridWidgetsTest, TheSetUpInstallsTheDataSheetsParts) {
  EXPECT_NE(dynamic_cast<PWGrid*>(grid_->m_CUGGrid), nullptr);
  EXPECT_NE(dynamic_cast<PWCellEdit*>(grid_->m_CUGEdit), nullptr);
  EXPECT_NE(dynamic_cast<CPWTopHdng*>(grid_->m_CUGTopHdg), nullptr);
  EXPECT_NE(dynamic_cast<CPWSideHdng*>(grid_->m_CUGSideHdg), nullptr);
  EXPECT_NE(dynamic_cast<CPWCBHdng*>(grid_->m_CUGCnrBtn), nullptr);
  EXPECT_NE(dynamic_cast<CPWMultiSelect*>(GI()->m_multiSelect), nullptr);
  EXPECT_EQ(grid_->m_CUGGrid->GetDlgCtrlID(), 1u);
  EXPECT_EQ(grid_->m_CUGEdit->GetDlgCtrlID(), 6u);
  HWND cells = 0;
  EXPECT_EQ(grid_->GetGridWindow(&cells), 1);
  EXPECT_EQ(cells, grid_->m_CUGGrid->GetSafeHwnd());
  // The cell area lies right of the row heading and below the column heading.
  EXPECT_EQ(area_->x(), GI()->m_sideHdgWidth);
  EXPECT_EQ(area_->y(), GI()->m_topHdgHeight);
  EXPECT_EQ(area_->width(), GI()->m_gridWidth);
  // A second sheet gets a multiple selection of its own.
  ASSERT_EQ(grid_->NewSheet(), 1);
  EXPECT_NE(dynamic_cast<CPWMultiSelect*>(grid_->m_GIList[1]->m_multiSelect), nullptr);
}

// A press and a move event at the very same point must leave a block of one cell. The second half
// presses the same cell and really moves, so the two results differ by the movement alone.
TEST_F(GridWidgetsTest, AClickWithoutMovementNeverSelectsARangeAndADragDoes) {
  int l, r;
  int32_t t, b;
  const QPoint p = Centre(3, 4);
  QTest::mousePress(area_, Qt::LeftButton, Qt::NoModifier, p);
  Pump();
  QTest::mouseMove(area_, p);
  Pump();
  QTest::mouseRelease(area_, Qt::LeftButton, Qt::NoModifier, p);
  Pump();
  EXPECT_EQ(GI()->m_currentCol, 3);
  EXPECT_EQ(GI()->m_currentRow, 4);
  Block(&l, &t, &r, &b);
  // Blocks are compared as left column, top row, right column, bottom row.
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({3, 4, 3, 4}));
  EXPECT_GT(gridFocusNotices_, 0) << "the focus notice reaches the frame";

  QTest::mousePress(area_, Qt::LeftButton, Qt::NoModifier, p);
  Pump();
  QTest::mouseMove(area_, Centre(5, 6));
  Pump();
  QTest::mouseRelease(area_, Qt::LeftButton, Qt::NoModifier, Centre(5, 6));
  Pump();
  Block(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({3, 4, 5, 6}));
}

TEST_F(GridWidgetsTest, ADragIntoTheLabelColumnDoesNotSelectIt) {
  // The view has to start unscrolled, with the first unlocked column right beside the locked ones.
  ASSERT_EQ(GI()->m_leftCol, GI()->m_numLockCols);
  QTest::mousePress(area_, Qt::LeftButton, Qt::NoModifier, Centre(3, 4));
  Pump();
  // The pointer goes from row 4 to row 5 and into column 0 in one move. The column part must be
  // held back while the row part is taken.
  QTest::mouseMove(area_, Centre(0, 5));
  Pump();
  QTest::mouseRelease(area_, Qt::LeftButton, Qt::NoModifier, Centre(0, 5));
  Pump();
  EXPECT_FALSE(grid_->IsSelected(0, 4));
  EXPECT_FALSE(grid_->IsSelected(0, 5));
  EXPECT_TRUE(grid_->IsSelected(3, 5)) << "the row still follows the pointer";
}

TEST_F(GridWidgetsTest, ADragBelowTheAreaExtendsPastTheBottomRowAndScrollsOnTheTimer) {
  const int32_t bottom = GI()->m_bottomRow;
  // Keeps column 3's x and goes 8 pixels below the last visible pixel row, as a pointer dragged
  // out of the area would.
  const QPoint below(Centre(3, 4).x(), GI()->m_gridHeight + 8);
  QTest::mousePress(area_, Qt::LeftButton, Qt::NoModifier, Centre(3, 4));
  Pump();
  QTest::mouseMove(area_, below);
  Pump();
  // The move event alone already takes the drag one row past the view, before any timer tick.
  EXPECT_EQ(GI()->m_dragRow, bottom + 1);
  EXPECT_TRUE(grid_->IsSelected(3, bottom + 1));
  const HWND cells = grid_->m_CUGGrid->GetSafeHwnd();
  int32_t last = GI()->m_dragRow;
  for (int i = 1; i <= 3; ++i) {
    // Runs the timer's tick at once, without waiting for real time. It answers false when the
    // window has no such timer, which the check after the release uses.
    ASSERT_TRUE(pwmessages::FireTimerNow(cells, CUGGrid::kDragTimer)) << i;
    Pump();
    // Each step goes past the bottom row of the view it scrolled to.
    EXPECT_GT(GI()->m_dragRow, last);
    EXPECT_GE(GI()->m_dragRow, GI()->m_topRow);
    EXPECT_LE(GI()->m_dragRow, GI()->m_bottomRow);
    EXPECT_TRUE(grid_->IsSelected(3, GI()->m_dragRow));
    // The cell where the drag began must stay selected while the view scrolls away from it.
    EXPECT_TRUE(grid_->IsSelected(3, 4));
    last = GI()->m_dragRow;
  }
  QTest::mouseRelease(area_, Qt::LeftButton, Qt::NoModifier, below);
  Pump();
  EXPECT_FALSE(pwmessages::FireTimerNow(cells, CUGGrid::kDragTimer)) << "the timer ends on release";
  EXPECT_EQ(GI()->m_dragRow, last);
}

TEST_F(GridWidgetsTest, ArrowKeysAtTheEndsAndCtrlHome) {
  Click(2, 3);
  // Down on the last row adds a row and moves into it.
  const int32_t rows = GoToLastRow(2);
  // With N rows the last index is N - 1, so the added row's index is N, the value held in rows.
  Key(Qt::Key_Down);
  EXPECT_EQ(GI()->m_currentRow, rows);
  EXPECT_GT(GI()->m_numberRows, rows);
  // Right on the last column: a sheet never has more than 255 columns, so the cell stays.
  grid_->GotoCell(254, 3);
  // Index 254 is the last of 255 columns, so here the key must neither move nor add a column,
  // unlike Down on the last row.
  Key(Qt::Key_Right);
  EXPECT_EQ(GI()->m_currentCol, 254);
  EXPECT_EQ(GI()->m_numberCols, 255);
  // Shift extends; Ctrl+Home clears the selection and goes to the top row.
  grid_->GotoCell(5, 8);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // Two Shift+Down steps from row 8 reach row 10.
  EXPECT_TRUE(grid_->IsSelected(5, 10));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(GI()->m_currentRow, 0);
  EXPECT_FALSE(grid_->IsSelected(5, 10));
  // Clearing leaves one block and not zero, the block of the new current cell.
  EXPECT_EQ(GI()->m_multiSelect->GetNumberBlocks(), 1);
}

TEST_F(GridWidgetsTest, AClickOnASheetTabShowsThatSheet) {
  ASSERT_EQ(grid_->NewSheet(), 1);
  // Goes back to sheet 0 first, so that the click on the second tab has a change to make.
  grid_->SelectSheet(0, TRUE);
  Pump();
  ASSERT_NE(grid_->m_CUGTab, nullptr);
  QWidget* tabs = grid_->m_CUGTab->GetWidget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(grid_->m_CUGTab->TabAt(10), 0);
  // Position 100 is used if it lies on the second tab. Otherwise the value is -1 and the next
  // check stops the test before a click lands elsewhere.
  const int second = grid_->m_CUGTab->TabAt(100) == 1 ? 100 : -1;
  ASSERT_EQ(second, 100);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(second, tabs->height() / 2));
  Pump();
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1);
  EXPECT_EQ(grid_->GetTabStripCurrent(), 1);
  EXPECT_EQ(grid_->GetTabStripLabel(1), u"データ 2");
}

TEST_F(GridWidgetsTest, TheScrollBarsFollowAndMoveTheView) {
  ASSERT_NE(grid_->m_CUGVScroll, nullptr);
  ASSERT_NE(grid_->m_CUGHScroll, nullptr);
  QScrollBar* vertical = grid_->m_CUGVScroll->GetScrollBar();
  QScrollBar* horizontal = grid_->m_CUGHScroll->GetScrollBar();
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(vertical->minimum(), 1) << "the locked row never scrolls";
  EXPECT_EQ(vertical->maximum(), GI()->m_maxTopRow);
  // One step from the lowest position, 1, must give top row 2.
  vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Pump();
  EXPECT_EQ(GI()->m_topRow, 2);
  vertical->setSliderPosition(200);
  Pump();
  EXPECT_EQ(GI()->m_topRow, 200);
  horizontal->setSliderPosition(30);
  Pump();
  EXPECT_EQ(GI()->m_leftCol, 30);
  // A move made elsewhere shows on the bar.
  grid_->GotoCell(3, 7);
  // Row 7 and column 3 are scrolled off a view that starts at row 200 and column 30. The move has
  // to scroll back, and the bars have to follow although nothing touched them.
  Pump();
  EXPECT_EQ(vertical->value(), GI()->m_topRow);
  EXPECT_EQ(horizontal->value(), GI()->m_leftCol);
}

TEST_F(GridWidgetsTest, ComposedTextStartsAnEditAndGoesToTheEditor) {
  Click(2, 3);
  // A single click must not open an edit, or the composed text would not be what starts it.
  ASSERT_FALSE(grid_->m_editInProgress);
  QInputMethodEvent composed;
  // A commit string is finished text from an input method and comes without key presses, so this
  // edit has to start by another way than in the typing tests.
  composed.setCommitString(QStringLiteral("あい"));
  QCoreApplication::sendEvent(area_, &composed);
  Pump();
  ASSERT_TRUE(grid_->m_editInProgress);
  EXPECT_EQ(grid_->GetEditCol(), 2);
  EXPECT_EQ(Line()->text(), QStringLiteral("あい"));
  Key(Qt::Key_Return);
  // The qualified call reads the kit cell's stored text and not a GetText the derived cell may
  // define.
  EXPECT_EQ(grid_->GetGridCell(2, 3)->CUGCell::GetText(), u"あい");
}

TEST_F(GridWidgetsTest, AWheelNotchScrollsThreeRows) {
  const HWND cells = grid_->m_CUGGrid->GetSafeHwnd();
  // The cases run in order on one view, each from the top row the last one left: 1 + 3 = 4, 4 + 6
  // = 10, 10 - 3 = 7, and 7 - 15 = -8, which is held at 1, the first row below the locked one.
  struct Case {
    int notches;
    int32_t top;
  } const cases[] = {{-1, 4}, {-2, 10}, {1, 7}, {5, 1}};
  ASSERT_EQ(GI()->m_topRow, 1);
  for (const Case& c : cases) {
    // The wheel message carries its distance as a signed 16-bit value in the high word. One notch
    // down is -120, stored as 0xFF88.
    const WPARAM w = WPARAM(MAKELONG(0, WORD(int16_t(c.notches * WHEEL_DELTA))));
    pwmessages::SendMessage(cells, WM_MOUSEWHEEL, w, 0);
    // Read without pumping, so the scroll must be finished when SendMessage returns.
    EXPECT_EQ(GI()->m_topRow, c.top) << c.notches;
  }
  EXPECT_EQ(GI()->m_moveType, UG_MOVE_KEY);
}

TEST_F(GridWidgetsTest, AClickInTheLabelColumnOfAScrolledSheetKeepsTheView) {
  grid_->SetLeftCol(20);
  Pump();
  ASSERT_EQ(GI()->m_leftCol, 20);
  // Column 0 is locked and so can be clicked while the view starts at column 20. Making it current
  // must not scroll the sheet back to the left.
  Click(0, 6);
  EXPECT_EQ(GI()->m_currentCol, 0);
  EXPECT_EQ(GI()->m_currentRow, 6);
  EXPECT_EQ(GI()->m_leftCol, 20);
  // A data cell's click is the kit's own.
  Click(21, 7);
  EXPECT_EQ(GI()->m_currentCol, 21);
  EXPECT_EQ(GI()->m_leftCol, 20);
}

TEST_F(GridWidgetsTest, TypingThenRightStoresAndMovesRight) {
  Click(2, 3);
  Type("5");
  ASSERT_TRUE(grid_->m_editInProgress);
  ASSERT_NE(Line(), nullptr);
  EXPECT_EQ(Line()->text(), "5");
  // In an edit begun by typing, Right stores the value and leaves the cell. In one begun by a
  // double click the same key stays in the text, as the next test shows.
  Key(Qt::Key_Right);
  EXPECT_FALSE(grid_->m_editInProgress);
  EXPECT_EQ(Number(2, 3), 5.0);
  EXPECT_EQ(GI()->m_currentCol, 3);
  EXPECT_EQ(GI()->m_currentRow, 3);
  EXPECT_FALSE(grid_->m_CUGEdit->IsShown());
}

TEST_F(GridWidgetsTest, AfterADoubleClickRightMovesTheCaret) {
  grid_->StoreCellText(2, 3, u"12");
  // A double click's first press moves the current cell there.
  Click(2, 3);
  QTest::mouseDClick(area_, Qt::LeftButton, Qt::NoModifier, Centre(2, 3));
  Pump();
  ASSERT_TRUE(grid_->m_editInProgress);
  ASSERT_NE(Line(), nullptr);
  EXPECT_EQ(Line()->text().toStdString(), "12");
  // Puts the caret at the start, so Right has a character to pass: 0 becomes 1. At the end of "12"
  // the key could not move it.
  Line()->setCursorPosition(0);
  Key(Qt::Key_Right);
  EXPECT_TRUE(grid_->m_editInProgress);
  EXPECT_EQ(Line()->cursorPosition(), 1);
  EXPECT_EQ(GI()->m_currentCol, 2);
}

TEST_F(GridWidgetsTest, EnterOnTheLastRowAddsARowAndMovesIntoIt) {
  Click(2, 3);
  const int32_t rows = GoToLastRow(2);
  Type("7");
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid_->m_editInProgress);
  // The value belongs to the row that was last when it was typed, rows - 1, while the current cell
  // is already on the added row.
  EXPECT_EQ(Number(2, rows - 1), 7.0);
  EXPECT_EQ(GI()->m_currentRow, rows);
  EXPECT_GT(GI()->m_numberRows, rows);
}

TEST_F(GridWidgetsTest, TabAndShiftTabMoveAlongTheRowAndStopAtColumnZero) {
  // Shift+Tab goes one column left and Tab one right. The first case starts in column 0, where
  // Shift+Tab must still store the value but has nowhere to go.
  struct Case {
    int startCol;
    Qt::KeyboardModifiers mods;
    int endCol;
  } const cases[] = {{0, Qt::ShiftModifier, 0}, {3, Qt::ShiftModifier, 2}, {3, Qt::NoModifier, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startCol);
    grid_->GotoCell(c.startCol, 3);
    // Gives the cell area the focus whatever the last case left focused, so that the digit starts
    // a new edit.
    area_->setFocus();
    Pump();
    Type("9");
    ASSERT_TRUE(grid_->m_editInProgress);
    Key(Qt::Key_Tab, c.mods);
    EXPECT_FALSE(grid_->m_editInProgress);
    EXPECT_EQ(GI()->m_currentCol, c.endCol);
    EXPECT_EQ(GI()->m_currentRow, 3);
  }
}

TEST_F(GridWidgetsTest, EscapeDiscardsTheText) {
  // An old value is stored first, so a discarded edit can be told from one that emptied the cell:
  // 7 must come back, not 9 and not -999.
  grid_->StoreCellText(2, 3, u"7");
  Click(2, 3);
  Type("9");
  ASSERT_TRUE(grid_->m_editInProgress);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid_->m_editInProgress);
  EXPECT_EQ(Number(2, 3), 7.0);
  EXPECT_FALSE(grid_->m_CUGEdit->IsShown());
}

TEST_F(GridWidgetsTest, ARefusedValueKeepsTheEditorOpenOnItsCell) {
  Click(2, 3);
  Type("bad");
  ASSERT_TRUE(grid_->m_editInProgress);
  // Return asks OnEditFinish, which answers 0 for "bad". The current cell, the editor, its text
  // and its focus must then all stay as they were.
  Key(Qt::Key_Return);
  EXPECT_TRUE(grid_->m_editInProgress);
  EXPECT_EQ(grid_->GetEditCol(), 2);
  EXPECT_EQ(grid_->GetEditRow(), 3);
  EXPECT_EQ(GI()->m_currentRow, 3);
  EXPECT_TRUE(grid_->m_CUGEdit->IsShown());
  EXPECT_EQ(Line()->text(), "bad");
  EXPECT_TRUE(Line()->hasFocus());
  EXPECT_TRUE(grid_->GetGridCell(2, 3)->CUGCell::GetText().empty()) << "no value was stored";
  // Another text is taken.
  Line()->setText("4");
  // The editor still has the focus after the refusal, so this key reaches it and finishes the same
  // edit.
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid_->m_editInProgress);
  EXPECT_EQ(Number(2, 3), 4.0);
}

TEST_F(GridWidgetsTest, FocusGivenToAnotherWindowStillStores) {
  Click(2, 5);
  Type("8");
  ASSERT_TRUE(grid_->m_editInProgress);
  // No key ends this edit; the loss of focus alone has to store the value.
  other_->setFocus();
  Pump();
  EXPECT_FALSE(grid_->m_editInProgress);
  EXPECT_EQ(Number(2, 5), 8.0);
}

TEST_F(GridWidgetsTest, CutCopyAndClearNeedSelectedText) {
  Click(2, 3);
  Type("12");
  ASSERT_TRUE(grid_->m_editInProgress);
  CUGEdit* edit = grid_->m_CUGEdit;
  for (UINT command : {kGridCmdCut, kGridCmdCopy, kGridCmdClear}) {
    SCOPED_TRACE(command);
    // Each pass ends with everything selected, so the next one must first undo that to test the
    // state without a selection.
    Line()->deselect();
    EXPECT_FALSE(edit->IsEditCommandEnabled(command));
    Line()->selectAll();
    EXPECT_TRUE(edit->IsEditCommandEnabled(command));
  }
  // Closes the edit, so that teardown does not begin with an open editor.
  Key(Qt::Key_Escape);
}

// The enumeration calls answer 0 when they give a block and 1 when there is none. On 1 the
// caller's variables must keep their values, which the presets of -5 make visible.
TEST(GridMultiSelect, EnumNextBlockPastTheLastLeavesItsOutputsAlone) {
  CPWMultiSelect ms;
  int l = -5, r = -5;
  int32_t t = -5, b = -5;
  EXPECT_EQ(ms.EnumFirstBlock(&l, &t, &r, &b), 1);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({-5, -5, -5, -5}));
  ms.StartBlock(4, 9);
  // The end lies above and left of the start, so the block must come out in order: (4, 9) to (2,
  // 3) reads as 2, 3, 4, 9. The block started at (7, 1) is not ended and counts as one cell.
  ms.EndBlock(2, 3);
  ms.StartBlock(7, 1);
  EXPECT_EQ(ms.EnumFirstBlock(&l, &t, &r, &b), 0);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({2, 3, 4, 9}));
  EXPECT_EQ(ms.EnumNextBlock(&l, &t, &r, &b), 0);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({7, 1, 7, 1}));
  // Asks twice past the end, to show that the enumeration stays there and does not start over by
  // itself.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ms.EnumNextBlock(&l, &t, &r, &b), 1);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({7, 1, 7, 1}));
  }
  EXPECT_EQ(ms.EnumFirstBlock(&l, &t, &r, &b), 0) << "the first block starts over";
  EXPECT_EQ(l, 2);
}

}  // namespace

namespace {

TEST_F(GridWidgetsTest, TheEditorCarriesTheFilterAndTypingStillStores) {
  auto* edit = dynamic_cast<PWCellEdit*>(grid_->m_CUGEdit);
  ASSERT_NE(edit, nullptr);
  // A non-zero hooked window shows that the filter is attached to the editor; the next check shows
  // that it is attached to the same line edit the user types in.
  EXPECT_NE(edit->GetFilter().HookedWindow(), 0u);
  EXPECT_EQ(edit->GetFilter().GetEdit(), Line());
  Click(2, 3);
  Type("42");
  Key(Qt::Key_Return);
  EXPECT_EQ(Number(2, 3), 42.0);
}

}  // namespace
