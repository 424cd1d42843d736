// The program started as pw7 starts with the sample document, whose page charts a block of its
// sheet, and its data window shown; the sheet gets a typed text and a column formula, as a
// person gives them. Then, row by row, an edit a person makes with the mouse, the keys and the
// menus: each changes the sheet, and 編集 › 元に戻す gives back exactly the cells (values,
// formulas, formats), the cells' picture and the page's picture from before, やり直し the ones
// after, with the two items enabled and named as the history stands. The commands that keep no step leave the
// history as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "tests/app/data_sheet_live.h"

namespace {

using namespace pwtest::sheet;

class DataUndoSweepLive : public DataSheetLive {};

// A row of the sweep: what is done first (not checked), the edit, the undo item's name after
// it, and whether the page's charts draw from the cells it changes.
struct SweepRow {
  const char* name;
  std::function<void(DataUndoSweepLive&)> prepare;
  std::function<void(DataUndoSweepLive&)> edit;
  const char16_t* action;
  bool chartChanges;
  // The edit goes through the core's cell records, which keep a cell's text and value but set
  // its format afresh: the cells are compared by what they hold and how the window shows them.
  bool throughCore = false;
  // Why the file saved after the undo differs from the one saved before the edit, when the
  // history keeps too little to give it back byte for byte.
  const char* fileDiffers = nullptr;
  // Done after the picture of the cells before the edit is taken, before the sheet is: the way to
  // the place of the edit, which can grow the sheet as a person scrolls it.
  std::function<void(DataUndoSweepLive&)> reach = {};
};

void PrintTo(const SweepRow& row, std::ostream* os) { *os << row.name; }

using Sweep = DataUndoSweepLive;

const SweepRow kRows[] = {
    {"a number typed over a charted one", {}, [](Sweep& t) { t.Type(1, 1, "90"); }, u"セルテキストの変更", true},
    {"a text typed over a category", {}, [](Sweep& t) { t.Type(2, 0, "Jan"); }, u"セルテキストの変更", true},
    {"a number typed past the used area", {}, [](Sweep& t) { t.Type(9, 6, "7"); }, u"セルテキストの変更", false},
    {"a number typed into the entry field", {},
     [](Sweep& t) { t.TypeInTheEntryField(3, 2, QStringLiteral("12")); }, u"セルテキストの変更", true},
    {"a block cleared with Delete", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;  // the cells are charted
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a block with the formula's cells cleared from the edit menu", {},
     [](Sweep& t) {
       t.DragBlock(3, 1, kFormulaCol, 2);
       t.boxAnswer_ = IDYES;
       ASSERT_TRUE(t.Choose(kEdit, ID_PW_DELETE));
     },
     u"セルのクリア", true},
    {"a block cleared from the right-button menu", {},
     [](Sweep& t) {
       t.DragBlock(2, 0, 3, 1);
       t.boxAnswer_ = IDYES;
       t.ChooseFromCellMenu(3, 1, kGridCmdClear);
     },
     u"セルのクリア", true},
    {"a block cut from the edit menu", {},
     [](Sweep& t) {
       t.DragBlock(3, 2, 4, 2);
       t.boxAnswer_ = IDYES;
       ASSERT_TRUE(t.Choose(kEdit, ID_EDIT_CUT));
     },
     u"セルの切り取り", true},
    {"a block cut with Ctrl+X", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;
       t.WindowKey(Qt::Key_X, Qt::ControlModifier);
     },
     u"セルの切り取り", true},
    {"the cut cells pasted aside with Ctrl+V",
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;
       t.WindowKey(Qt::Key_X, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.ClickCell(8, 8);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", false},
    {"a copied block pasted over a block from the edit menu",
     [](Sweep& t) {
       t.DragBlock(3, 1, 4, 2);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       ASSERT_TRUE(t.Choose(kEdit, ID_EDIT_PASTE));
     },
     u"セルの貼り付け", true},
    {"a text copied in another program pasted with Ctrl+V",
     [](Sweep&) { QGuiApplication::clipboard()->setText(QStringLiteral("11\t12\n13\t14")); },
     [](Sweep& t) {
       t.ClickCell(2, 1);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"the sample block filled in with Ctrl+Shift+Space", {},
     [](Sweep& t) {
       t.ClickCell(1, 1);
       QTest::keyClick(t.Cells(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
       t.Settle();
     },
     u"セルの貼り付け", true},
    {"a row inserted from the data menu", {},
     [](Sweep& t) {
       t.SelectRows(2, 2);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_ROWS, kInsert));
     },
     u"行の挿入", true},
    {"two columns inserted from the data menu", {},
     [](Sweep& t) {
       t.SelectColumns(2, 3);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_COLUMNS, kInsert));
     },
     u"列の挿入", true, false,
     // The full sheet drops its last two columns for the new ones, and the step keeps nothing of
     // them: the undo refills the sheet with columns whose headings are made anew.
     "the refilled last columns"},
    {"a row deleted from the data menu", {},
     [](Sweep& t) {
       t.SelectRows(1, 1);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
     },
     u"行の削除", true},
    {"two columns deleted from the data menu", {},
     [](Sweep& t) {
       t.SelectColumns(2, 3);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
     },
     u"列の削除", true},
    {"the series rows sorted by Q1", {},
     [](Sweep& t) {
       t.DragBlock(0, 1, kFormulaCol, 2);
       t.SortByNextColumn();
     },
     u"データの並べ替え", true},
    {"a block underlined in the cell format dialog", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.UnderlineInTheFormatDialog();
     },
     u"セルの書式", false},
    {"two blocks selected with Ctrl cleared with Delete", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 1, 2);
       t.AddBlock(3, 1, 4, 2);
       t.boxAnswer_ = IDYES;
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a whole column cleared with Delete", {},
     [](Sweep& t) {
       t.SelectColumns(2, 2);
       t.boxAnswer_ = IDYES;
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a whole row underlined in the cell format dialog", {},
     [](Sweep& t) {
       t.SelectRows(2, 2);
       t.UnderlineInTheFormatDialog();
     },
     u"セルの書式", false},
    {"a text pasted past the sheet's last row",
     [](Sweep&) {
       QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n5\t6"));
     },
     [](Sweep& t) { t.WindowKey(Qt::Key_V, Qt::ControlModifier); }, u"セルの貼り付け", false, false,
     // Only in the current cell and the first row shown, which the file keeps: the one before the
     // edit is saved with the last row current.
     "the current cell saved",
     // The last row, Ctrl+End, which grows the sheet by one.
     [](Sweep& t) {
       QTest::keyClick(t.Cells(), Qt::Key_End, Qt::ControlModifier);
       t.Settle();
     }},
    {"one cell copied and pasted down a column",
     [](Sweep& t) {
       t.ClickCell(3, 1);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(3, 2, 3, 6);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"one cell copied and pasted across a row",
     [](Sweep& t) {
       t.ClickCell(1, 2);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(2, 2, 5, 2);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"a file imported over the charted block from the data menu", {},
     [](Sweep& t) {
       const QString csv = t.dir_.filePath(QStringLiteral("over.csv"));
       QFile f(csv);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("\xE6\x96\xB0,\xE5\x88\x97,x\n5,6,7\n8,9,10\n11,12,13\n");
       f.close();
       t.modal_ = [csv](const pwui::ModalRequest& r) -> std::optional<int> {
         if (r.name == QLatin1String("CFileDialog")) static_cast<CFileDialog*>(r.dialog)->m_fileName = csv;
         return IDOK;  // the range dialog as it opens: the whole file at A:1, its first line the headings
       };
       t.boxAnswer_ = IDYES;  // the cells are charted
       const bool chosen = t.Choose(kData, ID_PW_DATA_IMPORT);
       t.modal_ = nullptr;
       ASSERT_TRUE(chosen);
       t.Settle();
     },
     u"セルの貼り付け", true},
    {"a column formula entered in the formula dialog", {},
     [](Sweep& t) { t.EnterFormula(kNoteCol + 1, "A*2"); }, u"数式の編集", false},
    {"the rows and columns swapped", {},
     [](Sweep& t) {
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_TRANSPOSE));
     },
     u"データの入れ替え", true, true},
};

class DataUndoSweepRows : public DataUndoSweepLive, public ::testing::WithParamInterface<SweepRow> {};

TEST_P(DataUndoSweepRows, UndoGivesTheCellsAndTheChartsBackAndRedoTheEdit) {
  const SweepRow& row = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  if (row.prepare) {
    ASSERT_NO_FATAL_FAILURE(row.prepare(*this));
  }
  const bool formats = !row.throughCore;
  // A save clears the history, so the file is written before the edit and after its last undo.
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const QImage cellsBefore = CellsPicture();
  if (row.reach) {
    ASSERT_NO_FATAL_FAILURE(row.reach(*this));
  }
  const SheetState before = State(formats);
  const QByteArray savedBefore = SavedBytes("before");
  const QImage pageBefore = Page();
  ASSERT_FALSE(pageBefore.isNull());
  const Item undoBefore = EditItem(ID_EDIT_UNDO);
  const Item redoBefore = EditItem(ID_EDIT_REDO);

  ASSERT_NO_FATAL_FAILURE(row.edit(*this));
  boxAnswer_.reset();
  const QImage cellsAfter = CellsPicture();
  const SheetState after = State(formats);
  const QImage pageAfter = Page();
  ASSERT_NE(after, before) << "the edit changed nothing";
  EXPECT_EQ(pageAfter != pageBefore, row.chartChanges) << "the charts drawn from the cells";
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", row.action), true}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));

  // The swap of rows and columns is undone by swapping again, which clears the selection as the
  // command does.
  const bool keepsSelection = !row.throughCore;
  std::string selection = Selection();
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  if (keepsSelection) EXPECT_EQ(Selection(), selection) << "the undo keeps the selection";
  if (const QImage shown = CellsPicture(); shown != cellsBefore) {
    ADD_FAILURE() << "the cells shown differ from before the edit; the view starts at column "
                  << grid_->m_GI->m_leftCol;
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      shown.save(dir + QStringLiteral("/cells_undone.png"));
      cellsBefore.save(dir + QStringLiteral("/cells_before.png"));
    }
  }
  EXPECT_TRUE(StateIs(before, "undone", formats));
  EXPECT_TRUE(PageIs(pageBefore, "undone")) << "the charts drawn as before the edit";
  if (std::string(row.name) == "a block cleared with Delete") Shot(QStringLiteral("data_undo_sweep_undone"));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), undoBefore);
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{Named("繰り返し", row.action), true}));

  selection = Selection();
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
  if (keepsSelection) EXPECT_EQ(Selection(), selection) << "the redo keeps the selection";
  EXPECT_TRUE(CellsPicture() == cellsAfter) << "the cells shown as after the edit";
  EXPECT_TRUE(StateIs(after, "redone", formats));
  EXPECT_TRUE(PageIs(pageAfter, "redone")) << "the charts drawn as after the edit";
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", row.action), true}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), redoBefore);

  // The same step undoes again after its redo.
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(before, "undone again", formats));
  EXPECT_TRUE(PageIs(pageBefore, "undone_again"));
  if (!row.throughCore && !row.fileDiffers)
    EXPECT_TRUE(BytesAre(savedBefore, SavedBytes("undone"), "saved after the undo"));
}

std::string RowName(const ::testing::TestParamInfo<SweepRow>& info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Edits, DataUndoSweepRows, ::testing::ValuesIn(kRows), RowName);

// The commands of the data window that record no step leave the undo and redo items as they
// were; a fresh document has neither.
TEST_F(DataUndoSweepLive, CommandsThatKeepNoStepLeaveTheHistoryAlone) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 1));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  // B1 changed after the formula ran: the recalculation below changes F1.
  ASSERT_NO_FATAL_FAILURE(Type(2, 1, "60"));
  const struct {
    const char* name;
    std::function<void()> command;
  } commands[] = {
      {"a block copied", [&] {
         DragBlock(1, 1, 2, 2);
         WindowKey(Qt::Key_C, Qt::ControlModifier);
       }},
      {"charts updated", [&] { ASSERT_TRUE(Choose(kData, ID_PW_DATA_UPDATE_CHARTS)); }},
      {"formulas recalculated", [&] {
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_RECALCULATE));
         EXPECT_EQ(Number(kFormulaCol, 1), 100.0) << "the recalculation ran: 40 + 60";
       }},
      {"a sheet inserted", [&] { ASSERT_TRUE(Choose(kData, ID_PW_DATA_NEW_SHEET, kInsert)); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const Item undo = EditItem(ID_EDIT_UNDO);
    const Item redo = EditItem(ID_EDIT_REDO);
    ASSERT_NO_FATAL_FAILURE(c.command());
    ChartsFollow();
    EXPECT_EQ(EditItem(ID_EDIT_UNDO), undo);
    EXPECT_EQ(EditItem(ID_EDIT_REDO), redo);
  }
}

// A save clears the history: the edit made after it undoes to the file as it was saved, and no
// step from before the save is left; a save while a step stands undone takes its redo away.
TEST_F(DataUndoSweepLive, UndoAfterASaveGivesBackTheSavedFileAndNoEarlierStep) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  EXPECT_TRUE(EditItem(ID_EDIT_UNDO).enabled) << "the sheet's preparation made steps";
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  CellsPicture();
  const SheetState saved = State();
  const QByteArray savedFile = SavedBytes("saved");
  const QImage page = Page();
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));

  ASSERT_NO_FATAL_FAILURE(Type(1, 1, "90"));
  CellsPicture();
  const SheetState edited = State();
  ASSERT_NE(edited, saved);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(saved, "undone after the save"));
  EXPECT_TRUE(PageIs(page, "undone_after_save"));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{Named("繰り返し", u"セルテキストの変更"), true}));
  EXPECT_TRUE(BytesAre(savedFile, SavedBytes("undone"), "saved after the undo"));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  EXPECT_TRUE(StateIs(saved, "saved again"));
}

// Edits of every kind one after the other, undone one by one to the start, each undo giving the
// sheet of the step before, and redone one by one to the end.
TEST_F(DataUndoSweepLive, AChainUndoneToTheStartAndRedoneToTheEnd) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  CellsPicture();
  const QByteArray savedFile = SavedBytes("start");
  const QImage page = Page();
  const struct {
    const char* name;
    std::function<void()> edit;
  } chain[] = {
      {"typed", [&] { Type(3, 2, "77"); }},
      {"cleared", [&] {
         DragBlock(1, 1, 2, 2);
         boxAnswer_ = IDYES;
         QTest::keyClick(Cells(), Qt::Key_Delete);
         Settle();
       }},
      {"row inserted", [&] {
         SelectRows(2, 2);
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_INSERT_ROWS, kInsert));
       }},
      {"pasted", [&] {
         QGuiApplication::clipboard()->setText(QStringLiteral("5\t6\n7\t8"));
         ClickCell(1, 4);
         WindowKey(Qt::Key_V, Qt::ControlModifier);
       }},
      {"formula", [&] { EnterFormula(kNoteCol + 1, "A*2"); }},
      {"columns deleted", [&] {
         SelectColumns(2, 3);
         boxAnswer_ = IDOK;
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
       }},
      {"row deleted", [&] {
         SelectRows(1, 1);
         boxAnswer_ = IDOK;
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
       }},
  };
  std::vector<SheetState> states;
  CellsPicture();
  states.push_back(State());
  for (const auto& step : chain) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(step.edit());
    boxAnswer_.reset();
    CellsPicture();
    states.push_back(State());
    ASSERT_NE(states.back(), states[states.size() - 2]) << "the edit changed nothing";
  }
  for (size_t i = std::size(chain); i > 0; --i) {
    SCOPED_TRACE(chain[i - 1].name);
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
    CellsPicture();
    EXPECT_TRUE(StateIs(states[i - 1], "undone"));
  }
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  for (size_t i = 0; i < std::size(chain); ++i) {
    SCOPED_TRACE(chain[i].name);
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
    CellsPicture();
    EXPECT_TRUE(StateIs(states[i + 1], "redone"));
  }
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  for (size_t i = std::size(chain); i > 0; --i) ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(states.front(), "undone to the start again"));
  EXPECT_TRUE(PageIs(page, "chain_undone"));
  EXPECT_TRUE(BytesAre(savedFile, SavedBytes("undone"), "saved at the start again"));
}

}  // namespace
