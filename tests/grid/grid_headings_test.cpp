// The data sheet's row and column headings and corner button driven by real mouse input.
#include <QImage>
#include <QLineEdit>

#include "grid/pw_headings.h"
#include "grid/win_cell.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/timers.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "tests/grid/grid_parts_fixture.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

using gridparts::GridPartsTest;

// Sends mouse events to the side and top heading widgets and checks the outcome in the grid
// information, the selection, the heading borders and the recorded redraws. The widgets are looked
// up once in SetUp and stay owned by the grid.
class GridHeadingsTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    // Twenty rows, 0 to 19: the column tests take row 19 as the last one.
    ASSERT_EQ(grid_->SetSheetRowCount(20, TRUE, -1), 0);
    ASSERT_NE(Side(), nullptr);
    side_ = Side()->GetWidget();
    top_ = Top()->GetWidget();
    ASSERT_NE(side_, nullptr);
    ASSERT_NE(top_, nullptr);
    // The scroll steps are fired by the tests themselves: the real timer must not step on its own
    // while a slow run pumps the events.
    GI()->m_ballisticDelay = 600000;
    Pump();
  }
  // Samples columns 0, 1, 7 and the last instead of walking the whole row, which is enough to tell
  // a whole row from a block of cells. One unselected sample makes the answer false.
  bool RowsSelected(int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r)
      for (int c : {0, 1, 7, GI()->m_numberCols - 1})
        if (!grid_->IsSelected(c, r)) return false;
    return true;
  }
  // Rows covered by recorded redraws that span every column.
  std::vector<bool> RedrawnRows() {
    // One flag for each row. A redraw counts only if it runs from column 0 to the last column, so
    // several partial redraws of a row do not add up to a whole one. Rows past the sheet's end are
    // ignored.
    std::vector<bool> rows(size_t(GI()->m_numberRows), false);
    for (const auto& [c0, r0, c1, r1] : grid_->redraws)
      if (c0 == 0 && c1 == GI()->m_numberCols - 1)
        for (int32_t r = r0; r <= r1 && r < GI()->m_numberRows; ++r) rows[size_t(r)] = true;
    return rows;
  }
  // Adds a second heading column. In RowPoint's second argument 0 is then the label column and 1
  // the row-number column. A failed assertion here leaves this helper only, and the calling test
  // goes on.
  void ShowTwoHeadingColumns() {
    grid_->SetSH_NumberCols(2);
    grid_->SetSH_Width(90);
    grid_->RefreshGrid(TRUE);
    Pump();
    ASSERT_EQ(GI()->m_numberSideHdgCols, 2);
  }

  QWidget* side_ = nullptr;
  QWidget* top_ = nullptr;
};

TEST_F(GridHeadingsTest, DraggingUpTheRowHeadingsSelectsWholeRowsAndRedrawsThem) {
  QTest::mousePress(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(10));
  Pump();
  EXPECT_EQ(Border(-1, 10), kHeadingPressedBorder) << "the row pressed";
  EXPECT_EQ(GI()->m_currentRow, 10);
  EXPECT_EQ(GI()->m_currentCol, 0);
  // Forgets the redraws of the press, so what is checked below comes from the move from row 10 to
  // row 3.
  grid_->redraws.clear();
  QTest::mouseMove(side_, RowPoint(3));
  Pump();
  EXPECT_EQ(Border(-1, 3), kHeadingPressedBorder) << "the pressed look follows the pointer";
  EXPECT_EQ(Border(-1, 10), kHeadingRaisedBorder);
  EXPECT_EQ(GI()->m_currentRow, 3) << "the cell goes quietly to the top of the rows";
  EXPECT_TRUE(RowsSelected(3, 10));
  EXPECT_FALSE(grid_->IsSelected(4, 2));
  EXPECT_FALSE(grid_->IsSelected(4, 11));
  const auto redrawn = RedrawnRows();
  for (int32_t r = 3; r <= 10; ++r) EXPECT_TRUE(redrawn[size_t(r)]) << r;
  // Rows 2 and 11 border the selected range 3 to 10, so they would show a redraw that is one row
  // too wide.
  EXPECT_FALSE(redrawn[2]);
  EXPECT_FALSE(redrawn[11]);
  QTest::mouseRelease(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(3));
  Pump();
  EXPECT_EQ(Border(-1, 3), kHeadingRaisedBorder) << "released with the button";
  // -1 stands for no drag in progress.
  EXPECT_EQ(Side()->GetDragStart(), -1);
  EXPECT_TRUE(RowsSelected(3, 10));
}

// The current cell keeps column 4 and row 2, whereas a press without Shift takes the cell to
// column 0 of the row pressed. Row 2 is the anchor, so a click on row 7 selects rows 2 to 7.
TEST_F(GridHeadingsTest, ShiftOnARowHeadingLeavesTheCurrentCell) {
  grid_->GotoCell(4, 2);
  Pump();
  QTest::mousePress(side_, Qt::LeftButton, Qt::ShiftModifier, RowPoint(7));
  Pump();
  QTest::mouseRelease(side_, Qt::LeftButton, Qt::ShiftModifier, RowPoint(7));
  Pump();
  EXPECT_EQ(GI()->m_currentCol, 4);
  EXPECT_EQ(GI()->m_currentRow, 2);
  EXPECT_TRUE(RowsSelected(2, 7)) << "the selection runs from the active row to the clicked one";
}

TEST_F(GridHeadingsTest, WithTwoHeadingColumnsTheLabelColumnEditsAndTheNumberColumnDoesNot) {
  ShowTwoHeadingColumns();
  grid_->GotoCell(4, 2);
  Pump();
  // A click in the label column presses nothing and moves nothing.
  QTest::mouseClick(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(6, 0));
  Pump();
  EXPECT_NE(Border(-1, 6), kHeadingPressedBorder);
  EXPECT_EQ(GI()->m_currentCol, 4);
  EXPECT_EQ(GI()->m_currentRow, 2);
  // A double click in the row-number column opens nothing.
  QTest::mouseDClick(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(6, 1));
  Pump();
  EXPECT_FALSE(Side()->IsEditingLabel());
  // One in the label column opens the label editor over that row.
  messages_.clear();
  // Row 6 is not the current row, so the editor has to take its row from the click.
  QTest::mouseDClick(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(6, 0));
  Pump();
  ASSERT_TRUE(Side()->IsEditingLabel());
  EXPECT_EQ(Side()->GetEditRow(), 6);
  QLineEdit* edit = Side()->GetLabelEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->maxLength(), kRowLabelLimit);
  EXPECT_EQ(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  // The messages were cleared just before the double click, so this one belongs to opening the
  // editor.
  EXPECT_EQ(Count(kGridMsgUpdateCellPane), 1);
}

// The first pass types a label. The second types nothing, so the editor still holds the first
// label, and closing it must store and announce the label all the same.
TEST_F(GridHeadingsTest, ALabelEditWritesTheCellAndAnnouncesItEvenUnchanged) {
  ShowTwoHeadingColumns();
  for (const char* typed : {"温度", ""}) {
    SCOPED_TRACE(typed);
    grid_->GotoCell(5, 3);
    Pump();
    QTest::mouseDClick(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(4, 0));
    Pump();
    ASSERT_TRUE(Side()->IsEditingLabel());
    QLineEdit* edit = Side()->GetLabelEdit();
    if (*typed) {
      edit->selectAll();
      edit->insert(QString::fromUtf8(typed));
    }
    // Read back from the editor and not from the typed text, so the second pass expects the label
    // kept from the first.
    const QString expected = edit->text();
    // The edit must hold the focus here, or moving the focus away below would not end it.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    messages_.clear();
    // A click elsewhere ends the edit.
    other_->setFocus();
    Pump();
    EXPECT_FALSE(Side()->IsEditingLabel());
    EXPECT_FALSE(edit->isVisible());
    // A row's label is stored in column -1 of that row.
    PWWinCell* cell = grid_->GetGridCell(-1, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(QString::fromStdU16String(cell->GetLabelText()), expected);
    EXPECT_EQ(Count(kGridMsgUpdateCellPane), 1);
    ASSERT_EQ(Count(kGridMsgDataChanged), 1);
    // The mode is in the low word of wParam, so the high word is masked off.
    EXPECT_EQ(Last(kGridMsgDataChanged)->wParam & 0xFFFF, 1u) << "mode 1, the whole sheet";
    EXPECT_EQ(GI()->m_currentCol, 5) << "the remembered cell comes back";
    EXPECT_EQ(GI()->m_currentRow, 3);
    // Read through GetCell, the grid's own route to a cell, so the label is checked there as well
    // as in the stored cell above.
    CUGCell shown;
    grid_->GetCell(-1, 4, &shown);
    EXPECT_EQ(QString::fromStdU16String(shown.GetText()), expected) << "the label column shows it";
  }
  EXPECT_EQ(QString::fromStdU16String(grid_->GetGridCell(-1, 4)->GetLabelText()), QStringLiteral("温度"));
}

TEST_F(GridHeadingsTest, DraggingBelowTheGridScrollsARowAStepUntilTheRelease) {
  const int32_t top = GI()->m_topRow;
  const int32_t maxTop = GI()->m_maxTopRow;
  // Three steps are fired below. With less room the top row would stop at its limit and the count
  // of one row a step would fail.
  ASSERT_GE(maxTop - top, 3) << "the view has room to scroll";
  QTest::mousePress(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(5));
  Pump();
  // Six pixels under the grid's height, with x kept inside the heading, so only the vertical
  // position asks for scrolling.
  const QPoint below(RowPoint(5).x(), GI()->m_gridHeight + 6);
  QTest::mouseMove(side_, below);
  Pump();
  EXPECT_EQ(Side()->GetScrollDirection(), 1);
  const HWND hwnd = Side()->GetSafeHwnd();
  for (int i = 1; i <= 3; ++i) {
    // Fires the heading's timer by hand, once a turn, so the number of steps does not depend on
    // how fast the test runs.
    ASSERT_TRUE(pwmessages::FireTimerNow(hwnd, CPWHeadingBase::kScrollTimer)) << i;
    Pump();
    EXPECT_EQ(GI()->m_topRow, top + i) << "one row a step";
  }
  QTest::mouseRelease(side_, Qt::LeftButton, Qt::NoModifier, below);
  Pump();
  // FireTimerNow gives false when the window has no such timer, which shows that the release has
  // stopped it.
  EXPECT_FALSE(pwmessages::FireTimerNow(hwnd, CPWHeadingBase::kScrollTimer)) << "the release ends it";
  EXPECT_EQ(GI()->m_topRow, top + 3);
  // Below the row first hit with the current row under the top row: the final row is the bottom.
  EXPECT_TRUE(RowsSelected(5, GI()->m_bottomRow));
  EXPECT_FALSE(grid_->IsSelected(3, GI()->m_bottomRow + 1));
  // The last row reached by the drag must not keep its pressed look after the release.
  EXPECT_EQ(Border(-1, GI()->m_bottomRow), kHeadingRaisedBorder);
}

TEST_F(GridHeadingsTest, DraggingOverTheLabelRowScrollsBackAndEndsAtTheTopRow) {
  // Starts scrolled down, so there is a row to scroll back to: one step takes the top row from 6
  // to 5.
  grid_->SetTopRow(6);
  Pump();
  ASSERT_EQ(GI()->m_topRow, 6);
  QTest::mousePress(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(9));
  Pump();
  // Row 0 stays in view above the scrolled rows, so a pointer over it means scrolling towards the
  // start, direction -1.
  QTest::mouseMove(side_, RowPoint(0));
  Pump();
  EXPECT_EQ(Side()->GetScrollDirection(), -1);
  ASSERT_TRUE(pwmessages::FireTimerNow(Side()->GetSafeHwnd(), CPWHeadingBase::kScrollTimer));
  Pump();
  EXPECT_EQ(GI()->m_topRow, 5);
  QTest::mouseRelease(side_, Qt::LeftButton, Qt::NoModifier, RowPoint(0));
  Pump();
  // The quiet moves took the current cell to row 0, so the final row stays the label row.
  EXPECT_TRUE(RowsSelected(0, 9));
  // The release itself scrolls nothing further.
  EXPECT_EQ(GI()->m_topRow, 5);
  EXPECT_EQ(Border(-1, 0), kHeadingRaisedBorder);
  EXPECT_FALSE(pwmessages::FireTimerNow(Side()->GetSafeHwnd(), CPWHeadingBase::kScrollTimer));
}

TEST_F(GridHeadingsTest, DraggingAcrossColumnHeadingsSelectsWholeColumnsOnce) {
  QTest::mousePress(top_, Qt::LeftButton, Qt::NoModifier, ColPoint(2));
  Pump();
  EXPECT_EQ(Border(2, -1), kHeadingPressedBorder);
  QTest::mouseMove(top_, ColPoint(5));
  Pump();
  // Rows 0 and 19 are the first and last of the sheet's twenty, so a column selected at both ends
  // is taken as selected whole.
  for (int c = 2; c <= 5; ++c) EXPECT_TRUE(grid_->IsSelected(c, 0) && grid_->IsSelected(c, 19)) << c;
  EXPECT_FALSE(grid_->IsSelected(6, 3));
  EXPECT_FALSE(grid_->IsSelected(1, 3));
  QTest::mouseRelease(top_, Qt::LeftButton, Qt::NoModifier, ColPoint(5));
  Pump();
  EXPECT_EQ(Border(5, -1), kHeadingRaisedBorder);
  // Column 2 was pressed first and lost its pressed look when the pointer moved on, so both ends
  // of the drag must be raised now.
  EXPECT_EQ(Border(2, -1), kHeadingRaisedBorder);
}

TEST_F(GridHeadingsTest, ADoubleClickOnTheColumnHeadingRowOpensTheFormulaDialogForThatColumn) {
  pwui::RecordingSink sink;
  // -1 is neither a column nor a sheet, so the checks fail if the dialog never reaches the hook.
  int column = -1, sheet = -1;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (auto* dialog = static_cast<CFormulaDialog*>(request.dialog); dialog && request.name == "CFormulaDialog") {
      column = dialog->GetTargetColumn();
      sheet = dialog->GetSourceSheet();
    }
    // Answers each modal request with Cancel, so no dialog waits for a user and no formula is
    // applied.
    return IDCANCEL;
  });
  grid_->GotoCell(2, 3);
  Pump();
  QTest::mouseDClick(top_, Qt::LeftButton, Qt::NoModifier, ColPoint(4));
  Pump();
  // The hook holds references to this test's locals, so the previous one goes back before they
  // end.
  pwui::SetModalHook(previous);
  EXPECT_EQ(sheet, 0);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(GI()->m_currentCol, 4) << "the active column";
}

// The corner drawn into an image of its own size.
QImage PaintCorner(CPWCBHdng* corner, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Magenta is not black, so parts the corner leaves unpainted cannot be taken for the picture's
  // dark frame.
  image.fill(Qt::magenta);
  const HDC dc = pwgdi::CreateImageDC(&image);
  corner->PaintTo(dc, RECT{0, 0, width, height});
  // The device context draws into the image, so it is released before the image is handed back.
  DeleteDC(dc);
  return image;
}

// Where the picture's dark frame begins: its top-left pixel, (-1, -1) when there is none.
QPoint PictureCorner(const QImage& image) {
  // Goes row by row from the top and left to right in each row, and stops at the first black
  // pixel. The mask drops the alpha byte, so opaque black counts as 0.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0) return QPoint(x, y);
  return QPoint(-1, -1);
}

// The large picture needs both sides to be at least 33 pixels. The cases 32x40 and 40x32 show that
// one short side is enough for the small one.
TEST_F(GridHeadingsTest, TheCornerShowsTheSmallPictureBelow33PixelsAndMovesItWhilePressed) {
  CPWCBHdng* corner = Corner();
  ASSERT_NE(corner, nullptr);
  ASSERT_FALSE(corner->GetLargeBitmap().isNull());
  ASSERT_FALSE(corner->GetSmallBitmap().isNull());
  struct Case {
    int width, height;
    bool large;
  } const cases[] = {{30, 20, false}, {32, 40, false}, {40, 32, false}, {33, 33, true}, {60, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    grid_->SetSH_Width(c.width);
    grid_->SetTH_Height(c.height);
    grid_->AdjustComponentSizes();
    Pump();
    const QImage& picture = c.large ? corner->GetLargeBitmap() : corner->GetSmallBitmap();
    // Centres the picture, then moves it one pixel left. A picture 20 pixels wide in a corner 60
    // wide starts at (60 - 20) / 2 - 1 = 19.
    const QPoint at((c.width - picture.width()) / 2 - 1, (c.height - picture.height()) / 2);
    // The picture's frame starts one pixel in from its top-left corner.
    const QPoint expected = at + PictureCorner(picture);
    EXPECT_EQ(PictureCorner(PaintCorner(corner, c.width, c.height)), expected);
    corner->SetPressed(TRUE);
    // Pressing shifts the picture two pixels right and down, and the raised corner is measured
    // first to give the base position.
    EXPECT_EQ(PictureCorner(PaintCorner(corner, c.width, c.height)), expected + QPoint(2, 2));
    EXPECT_EQ(Border(-1, -1), kHeadingPressedBorder);
    corner->SetPressed(FALSE);
    EXPECT_EQ(Border(-1, -1), kHeadingRaisedBorder);
  }
}

// The press takes the current cell from (3, 4) to (0, 0) at once, before the release. While the
// button is held the pressed state follows the pointer: out at (200, 200), in again at (4, 4).
TEST_F(GridHeadingsTest, TheCornerPressFollowsThePointerAndPutsTheCellAtTheOrigin) {
  QWidget* corner = Corner()->GetWidget();
  ASSERT_NE(corner, nullptr);
  grid_->GotoCell(3, 4);
  Pump();
  QTest::mousePress(corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Pump();
  EXPECT_TRUE(Corner()->IsPressed());
  EXPECT_EQ(GI()->m_currentCol, 0);
  EXPECT_EQ(GI()->m_currentRow, 0);
  QTest::mouseMove(corner, QPoint(200, 200));
  Pump();
  EXPECT_FALSE(Corner()->IsPressed()) << "outside it pops up";
  QTest::mouseMove(corner, QPoint(4, 4));
  Pump();
  EXPECT_TRUE(Corner()->IsPressed());
  QTest::mouseRelease(corner, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  Pump();
  EXPECT_FALSE(Corner()->IsPressed());
}

}  // namespace
