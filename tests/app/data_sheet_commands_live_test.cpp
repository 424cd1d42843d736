// The program started as pw7 starts with the sample document, whose page charts a block of its
// sheet, and its data window shown. A person pastes texts copied in other programs (Japanese,
// quoted fields, more than the sheet holds), selects with the keys and the mouse, formats numbers,
// widens columns and gives the sheet what it cannot take: each change is one step of the history
// that undoes and redoes exactly, and each refusal is told in Japanese and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/win_cell.h"
#include "tests/app/data_sheet_live.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/format/cell_data_type.h"

namespace {

using namespace pwtest::sheet;

class DataSheetCommandsLive : public DataSheetLive {
 public:
  // The text the cell shows; empty for a cell the sheet does not store.
  QString Shown(int col, int32_t row) {
    if (!grid_->IsCellStored(Sheet(), col, row)) return QString();
    PWWinCell* cell = grid_->GetGridCell(col, row);
    const char16_t* t = cell ? cell->GetText() : nullptr;
    return t ? QString::fromUtf16(t) : QString();
  }

  // The edit made, then undone and redone from the edit menu: one step of the name given, the
  // sheet (cells, formats, widths), its picture and the page exactly as before the edit after
  // the undo and as after it after the redo. The sheet after the edit is handed back.
  SheetState OneStep(const std::function<void()>& edit, const char16_t* action, bool chartChanges) {
    CellsPicture();
    const SheetState before = State();
    const QImage cellsBefore = CellsPicture();
    const QImage pageBefore = Page();
    const Item undoBefore = EditItem(ID_EDIT_UNDO);
    edit();
    boxAnswer_.reset();
    if (::testing::Test::HasFatalFailure()) return {};
    const QImage cellsAfter = CellsPicture();
    const SheetState after = State();
    const QImage pageAfter = Page();
    EXPECT_NE(after, before) << "the edit changed nothing";
    EXPECT_EQ(pageAfter != pageBefore, chartChanges) << "the chart drawn from the cells";
    EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", action), true}));
    EXPECT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
    EXPECT_TRUE(CellsPicture() == cellsBefore) << "the cells shown as before the edit";
    EXPECT_TRUE(StateIs(before, "undone"));
    EXPECT_TRUE(PageIs(pageBefore, "undone"));
    EXPECT_EQ(EditItem(ID_EDIT_UNDO), undoBefore) << "one step";
    EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{Named("繰り返し", action), true}));
    EXPECT_TRUE(Choose(kEdit, ID_EDIT_REDO));
    EXPECT_TRUE(CellsPicture() == cellsAfter) << "the cells shown as after the edit";
    EXPECT_TRUE(StateIs(after, "redone"));
    EXPECT_TRUE(PageIs(pageAfter, "redone"));
    return after;
  }

  // What a refusal must leave: the sheet and the history as they were.
  struct Unchanged {
    SheetState sheet;
    Item undo;
  };
  Unchanged Now() {
    CellsPicture();
    return {State(), EditItem(ID_EDIT_UNDO)};
  }
  void ExpectUnchanged(const Unchanged& was) {
    CellsPicture();
    EXPECT_TRUE(StateIs(was.sheet, "after the refusal"));
    EXPECT_EQ(EditItem(ID_EDIT_UNDO), was.undo) << "no step recorded";
  }
};

// ---- Text from another program.

struct PastedText {
  const char* name;
  QString text;
  int col;
  int32_t row;
  // The cells looked at and the text each shows afterwards, from the paste's top-left cell on.
  std::vector<std::vector<QString>> shown;
  bool chartChanges;
};

void PrintTo(const PastedText& row, std::ostream* os) { *os << row.name; }

class DataSheetPastedTexts : public DataSheetCommandsLive, public ::testing::WithParamInterface<PastedText> {};

const PastedText kPastedTexts[] = {
    {"japanese texts and numbers in tabs and lines",
     QStringLiteral("名前\t売上\n東京\t12\n大阪\t7"), 8, 1,
     {{QStringLiteral("名前"), QStringLiteral("売上")},
      {QStringLiteral("東京"), QStringLiteral("12")},
      {QStringLiteral("大阪"), QStringLiteral("7")}},
     false},
    {"fields trimmed of the spaces around them, ideographic ones too",
     QStringLiteral("  北海道 \t 5 \n\u3000九州\u3000\t8\t"), 8, 1,
     {{QStringLiteral("北海道"), QStringLiteral("5")}, {QStringLiteral("九州"), QStringLiteral("8")}}, false},
    {"a quoted field keeps its tab, its line end and its quotes",
     QStringLiteral("\"東京\t本社\"\t3\n\"一行目\n二行目\"\t4"), 8, 1,
     {{QStringLiteral("\"東京\t本社\""), QStringLiteral("3")},
      {QStringLiteral("\"一行目\n二行目\""), QStringLiteral("4")}},
     false},
    {"lines ended by CR LF, the last one too",
     QStringLiteral("1\t2\r\n3\t4\r\n"), 8, 1,
     {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3"), QStringLiteral("4")}, {QString(), QString()}},
     false},
    {"commas with quotes, no tab, split at the list separator",
     QStringLiteral("\"京都\",9\n\"奈良\",10"), 8, 1,
     {{QStringLiteral("\"京都\""), QStringLiteral("9")}, {QStringLiteral("\"奈良\""), QStringLiteral("10")}}, false},
    {"commas without quotes, one cell a line",
     QStringLiteral("京都,9\n奈良,10"), 8, 1,
     {{QStringLiteral("京都,9"), QString()}, {QStringLiteral("奈良,10"), QString()}}, false},
    {"an empty field clears the charted cell under it",
     QStringLiteral("1\t\t3"), 1, 1, {{QStringLiteral("1"), QString(), QStringLiteral("3")}}, true},
};

TEST_P(DataSheetPastedTexts, LandFieldByFieldAsOneStep) {
  const PastedText& row = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  QGuiApplication::clipboard()->setText(row.text);
  const SheetState after = OneStep(
      [&] {
        ClickCell(row.col, row.row);
        WindowKey(Qt::Key_V, Qt::ControlModifier);
      },
      u"セルの貼り付け", row.chartChanges);
  ASSERT_FALSE(HasFatalFailure());
  Shot(QStringLiteral("data_paste_") + QString::fromLatin1(row.name).left(16).replace(u' ', u'_'));
  for (size_t r = 0; r < row.shown.size(); ++r)
    for (size_t c = 0; c < row.shown[r].size(); ++c)
      EXPECT_EQ(Shown(row.col + int(c), row.row + int32_t(r)), row.shown[r][c]) << "row " << r << " field " << c;
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

INSTANTIATE_TEST_SUITE_P(Texts, DataSheetPastedTexts, ::testing::ValuesIn(kPastedTexts),
                         [](const ::testing::TestParamInfo<PastedText>& info) { return TestName(info.param.name); });

// A line of more fields than the sheet has columns is told in Japanese and cut at the sheet's
// last column; the cells that fit are one step.
TEST_F(DataSheetCommandsLive, ATextWiderThanTheSheetIsToldAndCutAtItsLastColumn) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  QStringList fields;
  for (int i = 0; i < 300; ++i) fields << QString::number(i + 1);
  QGuiApplication::clipboard()->setText(fields.join(u'\t') + QStringLiteral("\n東\t西"));
  const int columnsBefore = grid_->GetSheetColumnCount(-1);
  lastDumpCol_ = 255;
  boxes_.clear();
  OneStep(
      [&] {
        ClickCell(1, 4);
        WindowKey(Qt::Key_V, Qt::ControlModifier);
      },
      u"セルの貼り付け", false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_.front()),
            QStringLiteral("データ数が処理できる範囲を超えています。（最大列数=255　最大行=32,000）データは切り捨てられます。"));
  EXPECT_GE(grid_->GetSheetColumnCount(-1), columnsBefore);
  EXPECT_LE(grid_->GetSheetColumnCount(-1), 256) << "the label column and 255";
  const int last = grid_->GetSheetColumnCount(-1) - 1;
  EXPECT_EQ(Shown(1, 4), QStringLiteral("1"));
  EXPECT_EQ(Shown(last, 4), QString::number(last)) << "the last column holds its field";
  EXPECT_EQ(Shown(1, 5), QStringLiteral("東"));
  EXPECT_EQ(Shown(2, 5), QStringLiteral("西"));
}

// Cells copied in the sheet and pasted where the sheet's last column cuts them: the person is
// told as for a text, the columns that fit land and the step gives the sheet back.
TEST_F(DataSheetCommandsLive, CopiedCellsPastedPastTheLastColumnAreToldAndCut) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  ASSERT_NO_FATAL_FAILURE(DragBlock(1, 1, 3, 2));
  WindowKey(Qt::Key_C, Qt::ControlModifier);
  const int last = grid_->GetMaxColumns() - 1;
  lastDumpCol_ = last + 1;
  boxes_.clear();
  OneStep(
      [&] {
        grid_->SetLeftCol(last - 6);
        Settle();
        ClickCell(last - 1, 1);
        WindowKey(Qt::Key_V, Qt::ControlModifier);
        // Home for the sheet's first columns again, where the pictures are taken.
        QTest::keyClick(Cells(), Qt::Key_Home);
        Settle();
      },
      u"セルの貼り付け", false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_.front()),
            QStringLiteral("データ数が処理できる範囲を超えています。（最大列数=255　最大行=32,000）データは切り捨てられます。"));
  EXPECT_EQ(Shown(last - 1, 1), Shown(1, 1));
  EXPECT_EQ(Shown(last, 2), Shown(2, 2));
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), last + 1);
}

// Whole columns, blocks stacked with Ctrl and blocks side by side are copied and pasted aside:
// each lands as it was copied, its first cell where the current cell is, as one step.
TEST_F(DataSheetCommandsLive, CopiedShapesPasteAsTheyWereCopied) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const struct {
    const char* name;
    std::function<void()> select;
    // Where each copied cell lands, from the cell given.
    std::vector<std::pair<std::pair<int, int32_t>, std::pair<int, int32_t>>> lands;
  } rows[] = {
      {"two whole columns", [&] { SelectColumns(1, 2); }, {{{1, 0}, {7, 0}}, {{2, 2}, {8, 2}}, {{1, 1}, {7, 1}}}},
      {"two blocks stacked",
       [&] {
         DragBlock(1, 0, 2, 0);
         AddBlock(1, 2, 2, 2);
       },
       {{{1, 0}, {7, 4}}, {{2, 0}, {8, 4}}, {{1, 2}, {7, 5}}, {{2, 2}, {8, 5}}}},
      {"two blocks side by side",
       [&] {
         DragBlock(1, 1, 1, 2);
         AddBlock(3, 1, 3, 2);
       },
       {{{1, 1}, {7, 4}}, {{3, 1}, {8, 4}}, {{1, 2}, {7, 5}}, {{3, 2}, {8, 5}}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NO_FATAL_FAILURE(r.select());
    WindowKey(Qt::Key_C, Qt::ControlModifier);
    const int32_t at = r.lands.front().second.second;
    OneStep(
        [&] {
          ClickCell(7, at);
          WindowKey(Qt::Key_V, Qt::ControlModifier);
        },
        u"セルの貼り付け", false);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [from, to] : r.lands)
      EXPECT_EQ(Shown(to.first, to.second), Shown(from.first, from.second))
          << from.first << "," << from.second << " to " << to.first << "," << to.second;
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  }
}

// ---- Selection by keys and mouse.

// Shift with the arrows grows the block from the cell clicked, Shift+click reaches a cell, Ctrl
// with a drag adds a block, the current cell at the end reached; what Delete then clears is what was selected, as one step.
TEST_F(DataSheetCommandsLive, BlocksSelectedWithTheKeysAndTheMouseAreWhatDeleteClears) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const struct {
    const char* name;
    std::function<void()> select;
    std::string selection;
  } rows[] = {
      {"shift and the arrows",
       [&] {
         ClickCell(2, 1);
         QTest::keyClick(Cells(), Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(Cells(), Qt::Key_Down, Qt::ShiftModifier);
         Settle();
       },
       "current 3,2 block 2,1-3,2"},
      {"a click and a shift click",
       [&] {
         ClickCell(1, 1);
         QTest::qWait(NoDoubleClick());
         QTest::mouseClick(Cells(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(3, 2));
         Settle();
       },
       "current 3,2 block 1,1-3,2"},
      {"a drag and a second one with ctrl",
       [&] {
         DragBlock(1, 1, 1, 2);
         AddBlock(3, 1, 4, 1);
       },
       "current 4,1 block 1,1-1,2 block 3,1-4,1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::pair<int, int32_t>> selected;
    OneStep(
        [&] {
          r.select();
          ASSERT_FALSE(HasFatalFailure());
          EXPECT_EQ(Selection(), r.selection);
          for (int col = 0; col <= 5; ++col)
            for (int32_t row = 0; row <= 3; ++row)
              if (grid_->IsSelected(col, row)) selected.push_back({col, row});
          boxAnswer_ = IDYES;  // the cells are charted
          QTest::keyClick(Cells(), Qt::Key_Delete, Qt::ShiftModifier);
          Settle();
        },
        u"セルのクリア", true);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [col, row] : selected) EXPECT_TRUE(Shown(col, row).isEmpty()) << col << "," << row << " cleared";
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
    CellsPicture();
  }
}

// ---- Number formats and widths.

// Two fixed decimals given in the cell format dialog's data type tab: the charted numbers show
// them, the chart keeps its numbers, and the step gives the formats back exactly.
TEST_F(DataSheetCommandsLive, FixedDecimalsFromTheFormatDialogAreOneStep) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const QString before = Shown(1, 1);
  ASSERT_FALSE(before.contains(u'.'));
  OneStep(
      [&] {
        ASSERT_NO_FATAL_FAILURE(DragBlock(1, 1, 2, 2));
        ASSERT_TRUE(Choose(kData, ID_PW_DATA_CELL_FORMAT));
        CDlgCellProps* dlg = grid_->GetFormatDialog();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(WaitFor([dlg] { return dlg->GetSafeWidget() && dlg->GetSafeWidget()->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(pwtest::TypeTwoFixedDecimals(dlg->DataTypePage()));
        QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
        Settle();
        ASSERT_FALSE(dlg->GetSafeWidget()->isVisible());
      },
      u"セルの書式", false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Shown(1, 1), before + QStringLiteral(".00"));
  EXPECT_EQ(grid_->GetGridCell(2, 2)->GetDecimals(), 2);
}

// A column widened by its heading's edge keeps its width through a column inserted before it,
// one deleted and their undo and redo: the widths move with the columns and come back.
TEST_F(DataSheetCommandsLive, AWidenedColumnsWidthMovesWithInsertsAndDeletesAndComesBack) {
  ASSERT_TRUE(Start());
  QWidget* top = grid_->m_CUGTopHdg->GetWidget();
  RECT r{};
  ASSERT_EQ(grid_->GetCellRect(2, 1, &r), UG_SUCCESS);
  int width = 0;
  grid_->GetColWidth(2, &width);
  const int y = grid_->m_GI->m_topHdgHeight / 2;
  ASSERT_TRUE(pwtest::DragUntilReleased(top, QPoint(r.right - 1, y), {QPoint(r.right + 20, y), QPoint(r.right + 40, y)}));
  Settle();
  int widened = 0;
  grid_->GetColWidth(2, &widened);
  ASSERT_GT(widened, width + 30) << "the heading's edge dragged";
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  OneStep(
      [&] {
        SelectColumns(2, 2);
        ASSERT_TRUE(Choose(kData, ID_PW_DATA_INSERT_COLUMNS, kInsert));
      },
      u"列の挿入", true);
  ASSERT_FALSE(HasFatalFailure());
  int moved = 0;
  grid_->GetColWidth(3, &moved);
  EXPECT_EQ(moved, widened) << "the widened column moved right";
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  OneStep(
      [&] {
        SelectColumns(2, 2);
        boxAnswer_ = IDOK;
        ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
      },
      u"列の削除", true);
}

// A row made taller by its heading's edge, deleted and undone, comes back at its height.
TEST_F(DataSheetCommandsLive, ATallerRowDeletedAndUndoneComesBackAtItsHeight) {
  ASSERT_TRUE(Start());
  QWidget* side = grid_->m_CUGSideHdg->GetWidget();
  RECT r{};
  ASSERT_EQ(grid_->GetCellRect(1, 2, &r), UG_SUCCESS);
  int height = 0;
  grid_->GetRowHeight(2, &height);
  const int x = grid_->m_GI->m_sideHdgWidth / 2;
  ASSERT_TRUE(
      pwtest::DragUntilReleased(side, QPoint(x, r.bottom - 1), {QPoint(x, r.bottom + 10), QPoint(x, r.bottom + 20)}));
  Settle();
  int taller = 0;
  grid_->GetRowHeight(2, &taller);
  ASSERT_GT(taller, height + 10) << "the heading's edge dragged";
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  OneStep(
      [&] {
        SelectRows(2, 2);
        boxAnswer_ = IDOK;
        ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
      },
      u"行の削除", true);
}

// ---- What the sheet refuses.

// Blocks that share neither their columns nor their rows cannot be copied or cut: the person is
// told so, the clipboard keeps what it held and no cell is cleared.
TEST_F(DataSheetCommandsLive, BlocksApartAreNotCopiedOrCutAndNothingChanges) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const struct {
    const char* name;
    std::function<void()> command;
  } rows[] = {
      {"copied with Ctrl+C", [&] { WindowKey(Qt::Key_C, Qt::ControlModifier); }},
      {"cut with Ctrl+X", [&] { WindowKey(Qt::Key_X, Qt::ControlModifier); }},
      {"cut from the edit menu", [&] { ASSERT_TRUE(Choose(kEdit, ID_EDIT_CUT)); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    QGuiApplication::clipboard()->setText(QStringLiteral("前から"));
    ASSERT_NO_FATAL_FAILURE(DragBlock(1, 1, 1, 1));
    ASSERT_NO_FATAL_FAILURE(AddBlock(3, 2, 4, 2));
    const Unchanged was = Now();
    ASSERT_NO_FATAL_FAILURE(DragBlock(1, 1, 1, 1));
    ASSERT_NO_FATAL_FAILURE(AddBlock(3, 2, 4, 2));
    boxes_.clear();
    boxAnswer_ = IDYES;
    r.command();
    boxAnswer_.reset();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes_.front()), QStringLiteral("選択した部分が連続していないため、コピーできません。"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("前から"));
    ExpectUnchanged(was);
  }
}

// The data menu offers no command that the selection cannot take: a sort of one row, a delete
// of the label row or column, a row insert without whole rows selected.
TEST_F(DataSheetCommandsLive, CommandsTheSelectionCannotTakeAreGrey) {
  ASSERT_TRUE(Start());
  const struct {
    const char* name;
    std::function<void()> select;
    UINT command;
    QString sub;
  } rows[] = {
      {"sort of one row", [&] { DragBlock(1, 1, 4, 1); }, ID_PW_DATA_SORT, {}},
      {"rows deleted from the label row", [&] { ClickCell(2, 0); }, ID_PW_DATA_DELETE_ROWS, kDelete},
      {"columns deleted from the label column", [&] { ClickCell(0, 2); }, ID_PW_DATA_DELETE_COLUMNS, kDelete},
      {"rows inserted over a block", [&] { DragBlock(1, 1, 2, 2); }, ID_PW_DATA_INSERT_ROWS, kInsert},
      {"columns inserted over a block", [&] { DragBlock(1, 1, 2, 2); }, ID_PW_DATA_INSERT_COLUMNS, kInsert},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    r.select();
    ASSERT_FALSE(HasFatalFailure());
    const Unchanged was = Now();
    r.select();
    const ItemState item = StateOf(kData, r.command, r.sub);
    EXPECT_TRUE(item.present);
    EXPECT_FALSE(item.enabled) << "offered";
    ExpectUnchanged(was);
  }
}

}  // namespace
