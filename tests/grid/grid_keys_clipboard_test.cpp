// The data sheet grid's keys, points, focus frame, clipboard, context menu and texts, with real
// keys and clicks on the parts' widgets.
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "core/commands.h"
#include "grid/win_cell.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/mfc/archive.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "platform/uisink/uisink.h"
#include "grid/kit_widgets.h"
#include "tests/grid/grid_parts_fixture.h"

namespace gridparts {
namespace {

// Puts a message box hook and an emptied clipboard around each test of the grid's keys and
// commands. Keys go to the cell area widget, commands go to the grid window as WM_COMMAND, and the
// outcome is read from the cells, the clipboard, the undo records in records_ and the messages
// sent.
class GridKeysClipboardTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    // Keeps the text of each box and gives its default answer, so that no box waits for a user.
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    // The clipboard outlives a test, so each one starts from an empty clipboard.
    EmptyTheClipboard();
  }
  void TearDown() override {
    // The hook holds this fixture's pointer, so it must be replaced before the fixture is
    // destroyed.
    pwui::SetMessageBoxHook(previousHook_);
    // The tracker is static to the grid class, and the one set by the menu test refers to that
    // test's locals, so it may not stay installed.
    PWGridCtl::SetMenuTracker(nullptr);
    GridPartsTest::TearDown();
  }
  static void EmptyTheClipboard() {
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
  }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Cells(), key, mods);
    Pump();
  }
  void Put(int col, int32_t row, const char16_t* text) { ASSERT_TRUE(grid_->StoreCellText(col, row, text)); }
  // A cell that is not stored reads as empty text, so a cleared cell compares the same whether it
  // was emptied or removed.
  std::u16string TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return u"";
    return grid_->GetGridCell(col, row)->CUGCell::GetText();
  }
  // Drops the old selection once and then adds the blocks one after another. The RECT fields are
  // cell numbers with both ends included: RECT{1, 1, 3, 2} is three columns by two rows, six
  // cells.
  void Select(std::initializer_list<RECT> blocks) {
    grid_->ClearSelection();
    for (const RECT& b : blocks) grid_->SelectRange(b.left, b.top, b.right, b.bottom, TRUE);
  }
  QByteArray ClipboardBytes(UINT format) {
    EXPECT_TRUE(pwclipboard::OpenClipboard(0));
    const HANDLE32 h = pwclipboard::GetClipboardData(format);
    // The handle belongs to the clipboard, so its bytes are read before the clipboard is closed. A
    // format that is not there gives an empty array.
    QByteArray bytes = h ? pwglobalmem::GlobalBytes(h) : QByteArray();
    pwclipboard::CloseClipboard();
    return bytes;
  }
  std::u16string ClipboardText() {
    const QByteArray bytes = ClipboardBytes(CF_UNICODETEXT);
    // The length is not passed on, so the text ends at its first null character.
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.constData()));
  }
  // The header of the clip and the size of each block, its cells skipped with a scratch cell.
  std::vector<int32_t> ClipShape(const QByteArray& clip, int* cellsLeft = nullptr) {
    std::vector<int32_t> out;
    const ArchiveLoadStatus s = LoadArchiveFromBytes(clip, [&](CArchive& ar) {
      int32_t c = 0, r = 0, shape = 0;
      ar >> c >> r >> shape;
      out = {c, r, shape};
      // Counted in 64 bits, since the product of two 32-bit numbers from the clip may not fit in
      // 32. The loop runs until as many cells have been read as the header promises, across one or
      // more blocks.
      int64_t cells = int64_t(c) * r;
      while (cells > 0) {
        int32_t w = 0, h = 0;
        ar >> w >> h;
        out.push_back(w);
        out.push_back(h);
        for (int64_t i = 0; i < int64_t(w) * h; ++i, --cells) {
          // A stored cell has no fixed length, so the way past it is to read it. Each scratch cell
          // is thrown away after that.
          PWWinCell scratch(GI(), 0, -99, 0);
          scratch.Serialize(ar);
        }
      }
      BYTE extra = 0;
      // Receives the number of bytes read by trying for one more: 0 when the clip ends with its
      // last cell, 1 when something follows it.
      if (cellsLeft) *cellsLeft = int(ar.Read(&extra, 1));
    });
    EXPECT_TRUE(s.ok());
    return out;
  }
  // Counts the recorded boxes whose text equals this string resource exactly. The list is not
  // cleared within a test, so the count adds up over several commands.
  int Boxes(int id) {
    const QString text = pwresources::LoadStringResource(id).value_or(QString());
    int n = 0;
    for (const QString& b : boxes_) n += b == text;
    return n;
  }

  pwui::MessageBoxHook previousHook_;
  std::vector<QString> boxes_;
};

// In the first three cases the cell is already at the edge in the key's direction, so it stays and
// does not wrap to the next row or column. The last two start inside the sheet: from (2, 4) Tab
// goes to (3, 4) and Return to (2, 5).
TEST_F(GridKeysClipboardTest, TabEnterAndShiftTabStopAtTheSheetsEnds) {
  grid_->SetCellAreaFocus();
  Pump();
  const int lastCol = GI()->m_numberCols - 1;
  const int32_t lastRow = GI()->m_numberRows - 1;
  struct Case {
    int col;
    int32_t row;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int wantCol;
    int32_t wantRow;
  } const cases[] = {
      {lastCol, 3, Qt::Key_Tab, Qt::NoModifier, lastCol, 3},
      {0, 3, Qt::Key_Backtab, Qt::ShiftModifier, 0, 3},
      {2, lastRow, Qt::Key_Return, Qt::NoModifier, 2, lastRow},
      {2, 4, Qt::Key_Tab, Qt::NoModifier, 3, 4},
      {2, 4, Qt::Key_Return, Qt::NoModifier, 2, 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(grid_->GotoCell(c.col, c.row), UG_SUCCESS);
    Key(c.key, c.mods);
    EXPECT_EQ(GI()->m_currentCol, c.wantCol) << c.col << "," << c.row;
    EXPECT_EQ(GI()->m_currentRow, c.wantRow) << c.col << "," << c.row;
    // These keys move the cell and must not open an editor on the way.
    EXPECT_FALSE(grid_->m_editInProgress);
  }
}

// Runs once with Ctrl and once without. The cells are emptied in both passes, so they are filled
// again at the start of each.
TEST_F(GridKeysClipboardTest, DeleteClearsTheSelectionAndKeepsItShownOnlyWithCtrl) {
  grid_->SetCellAreaFocus();
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
    Put(2, 2, u"7");
    Put(3, 3, u"8");
    grid_->GotoCell(2, 2);
    Select({RECT{2, 2, 3, 3}});
    records_.clear();
    Key(Qt::Key_Delete, mods);
    EXPECT_EQ(TextAt(2, 2), u"");
    EXPECT_EQ(TextAt(3, 3), u"");
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0].kind, 14);
    // The block from (2, 2) to (3, 3) has four cells, and the record holds four values although
    // only two of the cells were given text.
    EXPECT_EQ(records_[0].values, 4u) << "the selection's cells before the clear";
    // One comparison covers both passes: the selection must remain exactly when Ctrl was held.
    EXPECT_EQ(grid_->IsSelected(3, 3) != FALSE, mods == Qt::ControlModifier);
  }
}

// The block covers columns 1 to 5 and rows 1 to 10, which makes the 50 values of the record. Row
// 10 holds ten times the numbers of row 1, so the first and last rows check the pattern.
TEST_F(GridKeysClipboardTest, CtrlShiftSpaceWritesTheSampleBlockAfterOneRecordAndAnnouncesIt) {
  grid_->SetCellAreaFocus();
  Pump();
  messages_.clear();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  const char16_t* row1[] = {u"2", u"4", u"6", u"1", u"3"};
  const char16_t* row10[] = {u"20", u"40", u"60", u"10", u"30"};
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(TextAt(c, 1), row1[c - 1]) << c;
    EXPECT_EQ(TextAt(c, 10), row10[c - 1]) << c;
  }
  EXPECT_FALSE(grid_->m_editInProgress) << "the space starts no edit";
  EXPECT_TRUE(grid_->IsSelected(1, 1));
  EXPECT_TRUE(grid_->IsSelected(5, 10));
  EXPECT_FALSE(grid_->IsSelected(6, 10));
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 1);
  EXPECT_EQ(records_[0].rect.left, 1);
  EXPECT_EQ(records_[0].rect.top, 1);
  EXPECT_EQ(records_[0].rect.right, 5);
  EXPECT_EQ(records_[0].rect.bottom, 10);
  EXPECT_EQ(records_[0].values, 50u);
  // Ends as the position of the last change message. If none was sent it stays 0, and the
  // comparison below cannot hold, because 0 is not greater than any unsigned index.
  size_t changed = 0;
  for (size_t i = 0; i < messages_.size(); ++i)
    if (messages_[i].message == kGridMsgDataChanged) changed = i;
  EXPECT_GT(changed, records_[0].index) << "the change is announced after the record";
}

// Escape is tried by two routes: as a key inside the cell's line edit, and as the grid's own
// command. The command has to end whatever is open, first a cell edit and then a sheet rename.
TEST_F(GridKeysClipboardTest, EscapeCancelsAnEditAndDropsARename) {
  grid_->SetCellAreaFocus();
  grid_->GotoCell(2, 2);
  Pump();
  Key(Qt::Key_A);
  ASSERT_TRUE(grid_->m_editInProgress);
  QTest::keyClick(grid_->GetEditClass()->GetLineEdit(), Qt::Key_B);
  QTest::keyClick(grid_->GetEditClass()->GetLineEdit(), Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(grid_->m_editInProgress);
  // The letters typed before Escape must not reach the cell.
  EXPECT_EQ(TextAt(2, 2), u"");
  // The grid's own Escape: an edit that is open is cancelled through its window.
  Key(Qt::Key_C);
  ASSERT_TRUE(grid_->m_editInProgress);
  pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, kGridCmdEscape, 0);
  Pump();
  EXPECT_FALSE(grid_->m_editInProgress);
  EXPECT_EQ(TextAt(2, 2), u"");
  ASSERT_EQ(Tabs()->BeginRename(), 1);
  Pump();
  ASSERT_TRUE(Tabs()->IsRenaming());
  Tabs()->GetRenameEdit()->setText(QStringLiteral("Other"));
  pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, kGridCmdEscape, 0);
  Pump();
  EXPECT_FALSE(Tabs()->IsRenaming());
  std::u16string name;
  grid_->GetSheetName(0, &name);
  // The new name was already in the edit, so the old one shows that Escape discards it and does
  // not commit it.
  EXPECT_EQ(name, u"データ 1");
}

TEST_F(GridKeysClipboardTest, TheCornerSelectsTheUsedPartAndTheHeadingsMakeTheActiveCell) {
  QWidget* corner = Corner()->GetWidget();
  ASSERT_NE(corner, nullptr);
  const QPoint middle(corner->width() / 2, corner->height() / 2);
  grid_->GotoCell(3, 3);
  QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, middle);
  Pump();
  // A sheet whose cells hold no value counts as one cell by one (the used extent's rule), so the
  // label corner alone is selected; only a sheet without any stored cell selects nothing.
  SIZE used{};
  grid_->GetDataExtent(&used, TRUE, -1);
  // The expectation follows the used extent: no block for an extent of 0 by 0, one block
  // otherwise.
  EXPECT_EQ(grid_->GetSelectedBlockCount(), used.cx == 0 && used.cy == 0 ? 0 : 1);
  EXPECT_FALSE(grid_->IsSelected(1, 1));
  EXPECT_EQ(GI()->m_currentCol, 0);
  EXPECT_EQ(GI()->m_currentRow, 0);
  // One value at (4, 6) stretches the used part, so the second click must select from the corner
  // (0, 0) to column 4 and row 6.
  Put(4, 6, u"1");
  QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, middle);
  Pump();
  int l = -1, r = -1;
  int32_t t = -1, b = -1;
  ASSERT_EQ(grid_->GetSelectionRect(&l, &t, &r, &b), 0);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(b, 6);

  // The active cell and the freeze state: a whole row or column in a heading stands for the
  // row or column alone.
  struct Case {
    int col;
    int32_t row;
    RECT block;  // empty: no selection
    int activeCol;
    int32_t activeRow;
    int freeze;
  } const cases[] = {
      {3, 4, RECT{0, 0, -1, -1}, 3, 4, 0},
      {0, 4, RECT{0, 0, -1, -1}, 0, 4, 1},
      {3, 0, RECT{0, 0, -1, -1}, 3, 0, 1},
      {3, 4, RECT{0, 4, GI()->m_numberCols - 1, 4}, -1, 4, 0},
      {3, 4, RECT{3, 0, 3, GI()->m_numberRows - 1}, 3, -1, 0},
  };
  for (const Case& c : cases) {
    grid_->GotoCell(c.col, c.row);
    grid_->ClearSelection();
    // A right side of -1 marks a case without a selection, so the current cell alone decides the
    // result.
    if (c.block.right >= 0) grid_->SelectRange(c.block.left, c.block.top, c.block.right, c.block.bottom, TRUE);
    // -1 means no single column: a row selected over its full width gives active column -1 and row
    // 4, and a full column gives 3 and -1.
    EXPECT_EQ(grid_->GetActiveCol(), c.activeCol) << c.col << "," << c.row;
    EXPECT_EQ(grid_->GetActiveRow(), c.activeRow) << c.col << "," << c.row;
    int freeze = -1;
    grid_->GetFreezeState(&freeze);
    // The state is 0 for a current cell among the data and 1 for one in row 0 or column 0, as long
    // as nothing is locked.
    EXPECT_EQ(freeze, c.freeze) << c.col << "," << c.row;
  }
  grid_->LockColumns(2);
  int freeze = -1;
  grid_->GetFreezeState(&freeze);
  // With two columns locked the state is 8, whichever cell is current.
  EXPECT_EQ(freeze, 8);
}

TEST_F(GridKeysClipboardTest, FreezeKeepsTheColumnsAndRowsBeforeTheCurrentCellAndGoesBackOnTheSecondCommand) {
  // Sends the command as the menu does, so the same call freezes and unfreezes according to the
  // state it finds.
  const auto freeze = [&] { pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, kGridCmdFreeze, 0); };
  const auto state = [&] {
    int s = -1;
    grid_->GetFreezeState(&s);
    return s;
  };
  grid_->GotoCell(3, 4);
  freeze();
  // Columns 0 to 2 and rows 0 to 3 stand before the cell (3, 4), hence three locked columns and
  // four locked rows. The current cell itself stays scrollable.
  EXPECT_EQ(GI()->m_numLockCols, 3);
  EXPECT_EQ(GI()->m_numLockRows, 4);
  EXPECT_EQ(state(), 8);
  // Scrolling keeps the frozen part: the first scrollable column follows it.
  EXPECT_GE(GI()->m_leftCol, 3);
  freeze();
  // Unfrozen does not mean nothing locked: the label column and the label row remain, one each.
  EXPECT_EQ(GI()->m_numLockCols, 1);
  EXPECT_EQ(GI()->m_numLockRows, 1);
  EXPECT_EQ(state(), 0);
  // On the first data cell nothing more than the labels can be kept.
  grid_->GotoCell(1, 1);
  // At (1, 1) the part before the cell is one column and one row, which is already locked, so the
  // command changes nothing.
  freeze();
  EXPECT_EQ(GI()->m_numLockCols, 1);
  EXPECT_EQ(GI()->m_numLockRows, 1);
}

TEST_F(GridKeysClipboardTest, ARenameBegunFromTheCellsStaysOpenAsItsEditTakesTheFocus) {
  // The cells lose the focus to the name edit: that is no reason to end the rename.
  grid_->SetCellAreaFocus();
  Pump();
  ASSERT_EQ(Tabs()->BeginRename(), 1);
  Pump();
  EXPECT_TRUE(Tabs()->IsRenaming());
  // The cells really have lost the focus, so the rename above has survived that loss and not
  // merely escaped it.
  EXPECT_EQ(grid_->HasLostFocus(), 1);
}

TEST_F(GridKeysClipboardTest, PointsOnTheScreenNameTheirCellWhereverTheWindowStands) {
  // Takes the middle of a cell in the widget's coordinates and maps it to the screen, because the
  // functions under test take screen points.
  auto screenPoint = [this](int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return Cells()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  // Two window positions, so an answer that ignored where the window stands could not be right at
  // both.
  for (QPoint at : {QPoint(30, 40), QPoint(250, 170)}) {
    frame_->move(at);
    Pump();
    struct Case {
      int col;
      int32_t row;
      int data;
    } const cases[] = {{0, 3, 0}, {3, 0, 1}, {0, 0, 1}, {2, 2, 1}};
    // Of these four only (0, 3), a row's label, is expected not to be a data cell. The cells of
    // row 0 count as data, the corner (0, 0) included.
    for (const Case& c : cases) {
      const QPoint p = screenPoint(c.col, c.row);
      EXPECT_EQ(grid_->IsDataCellAtPoint(p.x(), p.y()), c.data) << c.col << "," << c.row;
      int cell[2] = {-1, -1};
      ASSERT_EQ(grid_->GetCellAtPoint(p.x(), p.y(), cell), 1);
      EXPECT_EQ(cell[0], c.col);
      EXPECT_EQ(cell[1], c.row);
    }
    const QPoint outside = Cells()->mapToGlobal(QPoint(-5, -5));
    // Outside the cells the answer is 0, and the call may leave out the array for the cell.
    EXPECT_EQ(grid_->GetCellAtPoint(outside.x(), outside.y(), nullptr), 0);
  }
}

TEST_F(GridKeysClipboardTest, TheFocusFrameIsFourOutlinesOrARaisedEdgeWithoutFocus) {
  grid_->SetCellAreaFocus();
  grid_->GotoCell(3, 4);
  grid_->ClearSelection();
  Pump();
  ASSERT_EQ(grid_->HasLostFocus(), 0);
  RECT r{};
  ASSERT_EQ(grid_->GetCellRect(3, 4, &r), UG_SUCCESS);
  // Grabs the widget afresh on each call, so the same lambda serves before and after the focus
  // changes. The mask removes the alpha byte.
  auto at = [&](int x, int y) { return Cells()->grab().toImage().pixel(x, y) & 0xFFFFFF; };
  const int y = (r.top + r.bottom) / 2, x = (r.left + r.right) / 2;
  // Read outwards to inwards across the left edge: black two pixels outside, grey one pixel
  // outside, black on the edge and white one pixel inside.
  EXPECT_EQ(at(r.left - 2, y), 0x000000u);
  EXPECT_EQ(at(r.left - 1, y), 0x5C5C5Cu);
  EXPECT_EQ(at(r.left, y), 0x000000u);
  EXPECT_EQ(at(r.left + 1, y), 0xFFFFFFu);
  // The bottom edge has its black, grey and black lines one pixel further in than the outer lines
  // on the left: the cell's last row of pixels is at bottom - 1.
  EXPECT_EQ(at(x, r.bottom - 1), 0x000000u);
  EXPECT_EQ(at(x, r.bottom), 0x5C5C5Cu);
  EXPECT_EQ(at(x, r.bottom + 1), 0x000000u);

  // A block scrolled off at the left is left open there, closed at the top.
  grid_->GotoCell(6, 4);
  Select({RECT{2, 3, 8, 6}});
  // Columns 2 to 4 of the block go out of view, so its left side is no longer on the screen, while
  // its top in row 3 still is.
  grid_->SetLeftCol(5);
  Pump();
  RECT shown{};
  ASSERT_EQ(grid_->GetCellRect(5, 4, &shown), UG_SUCCESS);
  RECT top{};
  ASSERT_EQ(grid_->GetCellRect(6, 3, &top), UG_SUCCESS);
  const QImage scrolled = Cells()->grab().toImage();
  EXPECT_NE(scrolled.pixel(shown.left, (shown.top + shown.bottom) / 2) & 0xFFFFFF, 0u) << "no left side";
  EXPECT_EQ(scrolled.pixel((top.left + top.right) / 2, top.top - 1) & 0xFFFFFF, 0x5C5C5Cu) << "the top side";

  // Without the focus: a raised edge, no grey outline.
  grid_->SetLeftCol(1);
  grid_->ClearSelection();
  grid_->GotoCell(3, 4);
  other_->setFocus();
  Pump();
  ASSERT_EQ(grid_->HasLostFocus(), 1);
  // A COLORREF keeps red in its lowest byte, whereas a Qt pixel keeps blue there. RGB(0x12, 0x34,
  // 0x56) is 0x563412 as a COLORREF and 0x123456 as a pixel, so the two cannot be compared
  // directly.
  auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFFu; };
  EXPECT_EQ(at(r.left, y), rgb(pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_NE(at(r.left - 1, y), 0x5C5C5Cu);
  const COLORREF dark = pwscreen::GetSysColor(COLOR_3DDKSHADOW);
  EXPECT_EQ(at(r.right - 1, y), rgb(dark));
}

TEST_F(GridKeysClipboardTest, CopyingABlockGivesTabbedTextAndTheCellClip) {
  const char16_t* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
  // Fills two rows of three: i = 4 goes to column 1 + 4 % 3 = 2 and row 1 + 4 / 3 = 2, which gives
  // "e".
  for (int i = 0; i < 6; ++i) Put(1 + i % 3, 1 + i / 3, texts[i]);
  grid_->SetCellAreaFocus();
  Select({RECT{1, 1, 3, 2}});
  Key(Qt::Key_C, Qt::ControlModifier);
  // Tabs stand between cells and a line feed between rows, with neither after the last cell.
  EXPECT_EQ(ClipboardText(), u"a\tb\tc\nd\te\tf");
  int extra = -1;
  // Three columns, two rows and shape 1, followed by the size of the single block, 3 by 2.
  EXPECT_EQ(ClipShape(ClipboardBytes(PWGridCtl::CellClipFormat()), &extra), (std::vector<int32_t>{3, 2, 1, 3, 2}));
  EXPECT_EQ(extra, 0) << "six cells and nothing after them";
}

TEST_F(GridKeysClipboardTest, BlockShapesStackedWholeColumnsAndDisjoint) {
  // Each text names its place, column times ten plus row: "26" is column 2, row 6. A block pasted
  // in the wrong order or place is therefore visible.
  for (int32_t r = 1; r <= 8; ++r)
    for (int c = 1; c <= 4; ++c) Put(c, r, QString::number(c * 10 + r).toStdU16String().c_str());
  // Stacked: shape 2, the heights summed; a paste puts the second block under the first.
  Select({RECT{1, 1, 2, 2}, RECT{1, 5, 2, 6}});
  grid_->CopySelection(FALSE, TRUE);
  // Two columns, 2 + 2 = 4 rows and shape 2, then the sizes of the two blocks, 2 by 2 each.
  EXPECT_EQ(ClipShape(ClipboardBytes(PWGridCtl::CellClipFormat())), (std::vector<int32_t>{2, 4, 2, 2, 2, 2, 2}));
  EXPECT_EQ(ClipboardText(), u"11\t21\n12\t22\n15\t25\n16\t26");
  grid_->GotoCell(6, 10);
  Select({RECT{6, 10, 6, 10}});
  pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, kGridCmdPaste, 0);
  EXPECT_EQ(TextAt(6, 10), u"11");
  EXPECT_EQ(TextAt(7, 11), u"22");
  // The second block starts right under the first: rows 10 and 11 take the cells from rows 1 and
  // 2, and rows 12 and 13 those from rows 5 and 6. The gap between the blocks is not kept.
  EXPECT_EQ(TextAt(6, 12), u"15");
  EXPECT_EQ(TextAt(7, 13), u"26");
  EXPECT_TRUE(grid_->IsSelected(7, 13));

  // Whole columns picked with Ctrl on their headings: shape 0, one block over every row.
  grid_->ClearSelection();
  QTest::mouseClick(Top()->GetWidget(), Qt::LeftButton, Qt::NoModifier, ColPoint(2));
  QTest::mouseClick(Top()->GetWidget(), Qt::LeftButton, Qt::ControlModifier, ColPoint(3));
  Pump();
  ASSERT_EQ(grid_->GetSelectedBlockCount(), 2);
  grid_->CopySelection(FALSE, TRUE);
  const std::vector<int32_t> whole = ClipShape(ClipboardBytes(PWGridCtl::CellClipFormat()));
  // The two selected columns are neighbours and are written as a single block two columns wide.
  EXPECT_EQ(whole, (std::vector<int32_t>{2, GI()->m_numberRows, 0, 2, GI()->m_numberRows}));

  // Blocks that share neither columns nor rows: the user is told, the clipboard keeps its text.
  const std::u16string before = ClipboardText();
  // The sequence number changes with each change of the clipboard, so an equal number afterwards
  // shows that it was not even emptied and refilled.
  const DWORD sequence = pwclipboard::GetClipboardSequenceNumber();
  Select({RECT{1, 1, 2, 2}, RECT{3, 5, 4, 6}});
  // Starts as true, so the copy has to set it to false itself.
  bool offered = true;
  EXPECT_EQ(grid_->CopySelection(FALSE, TRUE, &offered), nullptr);
  EXPECT_FALSE(offered);
  EXPECT_EQ(Boxes(2530), 1);
  EXPECT_EQ(pwclipboard::GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(ClipboardText(), before);
  // A cut that cannot copy records and clears nothing.
  records_.clear();
  pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, kGridCmdCut, 0);
  // The second box is the cut's own. The count includes the one from the copy above.
  EXPECT_EQ(Boxes(2530), 2);
  EXPECT_EQ(TextAt(1, 1), u"11");
  EXPECT_TRUE(records_.empty());
}

// The copy and the paste go through the real keys. The colour and the numeric value would be lost
// if the paste took the plain text, so they show that the cell clip was used.
TEST_F(GridKeysClipboardTest, ARoundTripKeepsValuesAndFormats) {
  Put(1, 1, u"3.5");
  Put(2, 1, u"word");
  // Set through the base class on the cell itself, so the colour belongs to this cell and has to
  // travel with it.
  grid_->GetGridCell(1, 1)->CUGCell::SetBackColor(RGB(0x12, 0x34, 0x56));
  grid_->SetCellAreaFocus();
  Select({RECT{1, 1, 2, 1}});
  Key(Qt::Key_C, Qt::ControlModifier);
  grid_->GotoCell(4, 7);
  Select({RECT{4, 7, 4, 7}});
  records_.clear();
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 1);
  PWWinCell* number = grid_->GetGridCell(4, 7);
  EXPECT_EQ(number->GetValue(), 3.5);
  EXPECT_EQ(number->CUGCell::GetBackColor(), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(TextAt(5, 7), u"word");
  // A pasted cell must take the column and row of its new place, not those it had when it was
  // copied.
  EXPECT_EQ(number->GetColumn(), 4);
  EXPECT_EQ(number->GetRow(), 7);
}

TEST_F(GridKeysClipboardTest, ACutRecordsAndClearsOnlyAfterItsCopy) {
  Put(1, 1, u"cut");
  Put(2, 1, u"me");
  grid_->SetCellAreaFocus();
  Select({RECT{1, 1, 2, 1}});
  records_.clear();
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), u"cut\tme");
  EXPECT_EQ(TextAt(1, 1), u"");
  EXPECT_EQ(TextAt(2, 1), u"");
  ASSERT_EQ(records_.size(), 1u);
  // A cut writes one record of kind 0, whereas the paste tests expect kind 1. Its two values are
  // the cells as they were before the clear.
  EXPECT_EQ(records_[0].kind, 0);
  EXPECT_EQ(records_[0].values, 2u);
}

// Commas alone do not split the first text, which stays one cell a row. In the second the quoted
// field makes the comma a separator, and the quotes stay in the cell. Tabs split the third and
// fourth. The cases end their rows with a carriage return and line feed, a line feed, or a
// carriage return alone.
TEST_F(GridKeysClipboardTest, PastedTextSplitsByTabsOrTheListSeparator) {
  struct Case {
    const char16_t* text;
    std::vector<std::vector<std::u16string>> cells;  // rows from (1, 1)
  } const cases[] = {
      {u"a,b,c\r\nd,e,f", {{u"a,b,c"}, {u"d,e,f"}}},
      {u"\"a, b\",c\n1,2", {{u"\"a, b\"", u"c"}, {u"1", u"2"}}},
      {u"x\t\ty\n", {{u"x", u"", u"y"}}},
      {u"p\tq\rr", {{u"p", u"q"}, {u"r"}}},
  };
  for (const Case& c : cases) {
    // Old text in two rows of three cells makes the extent of each paste visible. In the third
    // text the empty field between the two tabs has to replace "old" with nothing.
    for (int32_t r = 1; r <= 2; ++r)
      for (int col = 1; col <= 3; ++col) Put(col, r, u"old");
    // A single selected cell is only the starting point, and the paste runs right and down from it
    // as far as the text goes.
    Select({RECT{1, 1, 1, 1}});
    grid_->PasteText(c.text);
    for (size_t r = 0; r < c.cells.size(); ++r)
      for (size_t col = 0; col < c.cells[r].size(); ++col)
        EXPECT_EQ(TextAt(int(col) + 1, int32_t(r) + 1), c.cells[r][col]) << QString::fromStdU16String(c.text).toStdString() << " " << r << "," << col;
  }
  EXPECT_EQ(TextAt(3, 2), u"old") << "the last case reaches only two columns";
}

TEST_F(GridKeysClipboardTest, UnicodeTextOfAnotherCharacterSetGivesThePastedCellsAFontOfIt) {
  Put(1, 1, u"old");
  LOGFONTW before{};
  grid_->GetGridCell(1, 1)->GetLogFont(&before);
  ASSERT_NE(before.lfFaceName[0], u'\0');
  // Chooses a character set that surely differs from the cell's: 128 if the cell has 0, otherwise
  // 0.
  const int other = before.lfCharSet == 0 ? 128 : 0;
  Select({RECT{1, 1, 2, 1}});
  grid_->PasteUnicodeText(u"a\tb", other);
  // Both cells are checked, since the font is to be given to each pasted cell and not just to the
  // first.
  for (int col : {1, 2}) {
    LOGFONTW after{};
    EXPECT_EQ(grid_->GetGridCell(col, 1)->GetLogFont(&after), 1) << "a font of its own";
    EXPECT_EQ(after.lfCharSet, other) << col;
    EXPECT_NE(after.lfFaceName[0], u'\0') << "the face the font system gives";
  }
  EXPECT_EQ(TextAt(2, 1), u"b");
  // The same character set keeps the cell's font.
  Select({RECT{3, 1, 3, 1}});
  Put(3, 1, u"x");
  LOGFONTW same{};
  grid_->GetGridCell(3, 1)->GetLogFont(&same);
  grid_->PasteUnicodeText(u"y", same.lfCharSet);
  LOGFONTW kept{};
  grid_->GetGridCell(3, 1)->GetLogFont(&kept);
  EXPECT_EQ(std::u16string(kept.lfFaceName), std::u16string(same.lfFaceName));
}

TEST_F(GridKeysClipboardTest, TextPastReachingPastTheLastColumnIsCut) {
  std::u16string line;
  // Field i holds the number i and belongs in column i + 1, since the paste starts in column 1.
  for (int i = 0; i < 300; ++i) line += (i ? u"\t" : u"") + QString::number(i).toStdU16String();
  Select({RECT{1, 1, 1, 1}});
  grid_->PasteText(line);
  EXPECT_EQ(Boxes(983), 1);
  EXPECT_EQ(GI()->m_numberCols, 255);
  // With 255 columns the last is 254, which takes field 253. The 46 fields from 254 to 299 have no
  // column, and the user is told once for the whole line.
  EXPECT_EQ(TextAt(254, 1), u"253");
}

TEST_F(GridKeysClipboardTest, ClearingLeavesLinkedCellsAndSaysSoOnce) {
  for (int c = 1; c <= 4; ++c) Put(c, 1, u"5");
  for (int c : {2, 3}) {
    PWWinCell* cell = grid_->GetGridCell(c, 1);
    // Adds the linked flag to those the cell already has, so its other properties stay as they
    // were.
    cell->SetPropertyFlags(cell->GetPropertyFlags() | kWinCellLinked);
  }
  Select({RECT{1, 1, 4, 1}});
  EXPECT_EQ(grid_->ClearSelectedCells(), 1);
  // Two cells are linked and one box is expected: the notice is for the whole clear, not for each
  // cell it leaves.
  EXPECT_EQ(Boxes(2539), 1);
  EXPECT_EQ(TextAt(1, 1), u"");
  EXPECT_EQ(TextAt(2, 1), u"5");
  EXPECT_EQ(TextAt(3, 1), u"5");
  EXPECT_EQ(TextAt(4, 1), u"");
  // A chart's cells: asked once a block, and No keeps them.
  Put(1, 1, u"5");
  // Makes the fixture answer the chart query as if the cells were in use by a chart.
  chartUse_ = 1;
  // Takes the place of the fixture's hook, because the answer No is needed here and not the
  // default. TearDown puts the earlier hook back.
  pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
    boxes_.push_back(r.text);
    return IDNO;
  });
  Select({RECT{1, 1, 1, 200}});
  messages_.clear();
  EXPECT_EQ(grid_->ClearSelectedCells(), 0);
  // The block has 200 rows, and a single query shows that the question is put for the block and
  // not for each cell.
  EXPECT_EQ(Count(kGridMsgQueryChartUse), 1);
  EXPECT_EQ(TextAt(1, 1), u"5");
}

TEST_F(GridKeysClipboardTest, CraftedCellClipsChangeNothing) {
  Put(1, 1, u"keep");
  Put(2, 1, u"9");
  Select({RECT{1, 1, 2, 1}});
  grid_->CopySelection(FALSE, TRUE);
  const QByteArray good = ClipboardBytes(PWGridCtl::CellClipFormat());
  // Three numbers for the header and two for the block size take 5 x 4 = 20 bytes, so good.mid(20)
  // below is the cell data alone.
  ASSERT_GT(good.size(), 20);
  // Builds the start of a clip: columns, rows and shape, then the block sizes in more. Each number
  // takes four bytes in the machine's own order.
  auto header = [](int32_t c, int32_t r, int32_t shape, std::vector<int32_t> more) {
    QByteArray b;
    for (int32_t v : std::vector<int32_t>{c, r, shape})
      b.append(reinterpret_cast<const char*>(&v), 4);
    for (int32_t v : more) b.append(reinterpret_cast<const char*>(&v), 4);
    return b;
  };
  std::vector<std::pair<std::string, QByteArray>> cases = {
      {"huge totals", header(255, 32000, 1, {255, 32000}) + good.mid(20)},
      {"columns past the limit", header(256, 1, 1, {256, 1}) + good.mid(20)},
      {"block past the bytes", header(2, 1, 1, {2, 4000}) + good.mid(20)},
      {"bad shape", header(2, 1, 7, {2, 1}) + good.mid(20)},
      {"negative block", header(2, 1, 1, {-2, 1}) + good.mid(20)},
      {"no block", header(2, 1, 1, {})},
  };
  // Adds each proper beginning of the good clip, from no bytes to all but the last, so a clip may
  // end at any point of a header or a cell.
  for (qsizetype n = 0; n < good.size(); ++n) cases.emplace_back("cut at " + std::to_string(n), good.left(n));
  const int32_t rowsBefore = GI()->m_numberRows;
  for (const auto& [name, bytes] : cases) {
    records_.clear();
    // The whole clip has to be refused before the sheet is touched: no record, no cell at (5, 5)
    // and no added rows.
    EXPECT_EQ(grid_->ReadCellClip(bytes, POINT{5, 5}), 0) << name;
    EXPECT_TRUE(records_.empty()) << name;
    EXPECT_FALSE(grid_->IsCellStored(0, 5, 5)) << name;
    EXPECT_EQ(GI()->m_numberRows, rowsBefore) << name;
  }
  // The unchanged clip is taken at the same place, so the refusals above are due to the bytes and
  // not to the target cell.
  EXPECT_EQ(grid_->ReadCellClip(good, POINT{5, 5}), 1);
  EXPECT_EQ(TextAt(5, 5), u"keep");
}

TEST_F(GridKeysClipboardTest, TheRightButtonMenuFollowsTheClipboardAndTheWholeRows) {
  std::map<UINT, bool> enabled;
  std::vector<QString> top;
  // Stands in for showing the menu, which would wait for a user. It notes the entries and whether
  // each is enabled; returning 0 chooses no command.
  PWGridCtl::SetMenuTracker([&](QMenu* menu, QPoint) -> UINT {
    enabled.clear();
    top.clear();
    // The commands of a submenu go into the same map as those at the top, so the checks find a
    // command by its number wherever it sits.
    for (QAction* a : menu->actions()) {
      top.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
      if (a->menu())
        for (QAction* s : a->menu()->actions()) enabled[s->data().toUInt()] = s->isEnabled();
      else if (!a->isSeparator())
        enabled[a->data().toUInt()] = a->isEnabled();
    }
    return 0;
  });
  RECT r{};
  grid_->GetCellRect(3, 5, &r);
  const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, p);
  Pump();
  // Separators are recorded as "-" and are part of this number.
  EXPECT_EQ(top.size(), 11u) << "four edit commands, the two submenus, the tool bar and the format";
  EXPECT_FALSE(enabled[kGridCmdPaste]) << "nothing to paste";
  EXPECT_FALSE(enabled[kGridCmdDeleteRow]);
  canPasteLink_ = 1;  // the data window can paste what the clipboard holds
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, p);
  Pump();
  EXPECT_TRUE(enabled[kGridCmdPaste]);
  canPasteLink_ = 0;
  // A click on the heading selects the whole of row 5, which is what turns on the row commands.
  // The column commands stay off, as no whole column is selected.
  QTest::mouseClick(Side()->GetWidget(), Qt::LeftButton, Qt::NoModifier, RowPoint(5));
  Pump();
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, p);
  Pump();
  EXPECT_TRUE(enabled[kGridCmdDeleteRow]);
  EXPECT_TRUE(enabled[kGridCmdInsertRow]);
  EXPECT_FALSE(enabled[kGridCmdDeleteColumn]);
  // A command chosen from the menu reaches the grid's commands.
  Put(1, 5, u"menu");
  // Now returns a command number, as a choice in the menu would, and the grid is expected to carry
  // it out.
  PWGridCtl::SetMenuTracker([](QMenu*, QPoint) -> UINT { return kGridCmdCopy; });
  QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, p);
  Pump();
  EXPECT_EQ(ClipboardText(), u"\tmenu") << "the whole row from its label column";
}

TEST(GridTexts, CellReferencesHintsAndColumnLetters) {
  char16_t buffer[16];
  // Filled with a mark, so that a single written character would show.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  PWGridCtl::FormatCellReference(3, 12, buffer, 9);
  EXPECT_EQ(buffer[0], u'#') << "a buffer under 10 characters is left alone";
  PWGridCtl::FormatCellReference(3, 12, buffer, 10);
  EXPECT_EQ(std::u16string(buffer), u"C:12");
  char16_t letters[4];
  struct Case {
    int col;
    const char16_t* text;
  } const cases[] = {{1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {53, u"BA"}, {255, u"IU"}, {0, u"0"}, {703, u"AAA"}};
  // The letters count without a zero: 26 is Z and 27 is AA, and 703 = (1 x 26 + 1) x 26 + 1 gives
  // AAA. Column 0 has no letter and comes out as the digit 0. AAA still fits in four characters
  // with its end mark.
  for (const Case& c : cases) {
    EXPECT_EQ(PWGridCtl::GetColumnLabel(c.col, letters, 4), 4);
    EXPECT_EQ(std::u16string(letters), c.text) << c.col;
  }
  // Three characters leave room for two letters and the terminating null.
  PWGridCtl::GetColumnLabel(703, letters, 3);
  EXPECT_EQ(std::u16string(letters), u"AA") << "cut to the buffer";
}

TEST_F(GridKeysClipboardTest, HintsNameTheCell) {
  std::u16string text;
  EXPECT_EQ(grid_->OnHint(3, 5, 0, &text), 1);
  EXPECT_EQ(text, u"列:3 行:5");
  // Row 0 is the label row, so its hint carries the word for label and no number.
  grid_->OnHint(3, 0, 0, &text);
  EXPECT_EQ(text, u"列:3 行:ラベル");
  grid_->OnHScrollHint(28, &text);
  // Column 28 is 26 + 2, so the hint shows the letters AB, while the cell hint above gives the
  // column as a number.
  EXPECT_EQ(text, u"列: AB");
  grid_->OnVScrollHint(40, &text);
  EXPECT_EQ(text, u"行: 40");
  // Dragging the vertical thumb shows the row it has reached; letting go hides it.
  QScrollBar* bar = grid_->m_CUGVScroll->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  // The slider is marked as held before it is moved, so that the move counts as dragging the
  // thumb.
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  Pump();
  // The grid scrolls while the thumb is still held, so the hint and the top row name the same row.
  EXPECT_EQ(GI()->m_topRow, 40);
  EXPECT_EQ(grid_->m_CUGVScroll->GetHintText(), u"行: 40");
  bar->setSliderDown(false);
  Pump();
  EXPECT_EQ(grid_->m_CUGVScroll->GetHintText(), u"");
  char16_t ref[16];
  PWGridCtl::FormatCellReference(0, 0, ref, 16);
  // For (0, 0) both parts are the label word, where a data cell such as (3, 12) gives C:12.
  EXPECT_EQ(std::u16string(ref), u"ラベル:ラベル");
}

}  // namespace
}  // namespace gridparts
