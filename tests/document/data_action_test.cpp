#include "document/data_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/data_action_steps.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "platform/messages/queue.h"
#include "tests/document/doc_fixture.h"

namespace {

// A document whose data window holds a real grid of three sheets; the data actions reach it
// through the procedures the program installs.
class DataActionTest : public pwdoctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    oldFactory_ = SetActionFactory(kActionKindData, {});
    InstallDataActionFactory();
    oldProcs_ = SetDataActionGridProcs({});
    InstallDataActionGridSteps();
    d_ = std::make_unique<pwdoctest::SheetDocument>(parent_);
    ASSERT_EQ(Grid()->NewSheet(), 1);
    ASSERT_EQ(Grid()->NewSheet(), 1);
    sheet3_ = Grid()->FindSheetById(3);
    ASSERT_GE(sheet3_, 0);
    Grid()->SelectSheet(sheet3_, FALSE);
    Drain();
  }
  void TearDown() override {
    // The actions give their cells back while the grid is there.
    if (d_) d_->doc.ClearUndoHistory();
    d_.reset();
    SetDataActionGridProcs(oldProcs_);
    SetActionFactory(kActionKindData, oldFactory_);
    DocumentFixture::TearDown();
  }

  PWGridCtl* Grid() { return d_->grid.get(); }
  CPWDoc& Doc() { return d_->doc; }
  intptr_t Key() { return reinterpret_cast<intptr_t>(&d_->doc); }

  void SetText(int col, int32_t row, const char16_t* text) {
    PWWinCell* cell = Grid()->GetGridCell(col, row);
    ASSERT_NE(cell, nullptr);
    cell->SetEntryText(text);
  }
  std::u16string Text(int col, int32_t row) {
    PWWinCell* cell = nullptr;
    Grid()->GetSheetGridCell(Grid()->GetCurrentSheetIndex(), col, row, &cell);
    const char16_t* text = cell ? cell->GetText() : nullptr;
    return text ? text : u"";
  }
  // The cells as the grid saves them before an edit.
  std::vector<PWCellValue*> Save(const std::vector<std::pair<int, int32_t>>& cells) {
    std::vector<PWCellValue*> out;
    for (auto [col, row] : cells) {
      std::vector<PWWinValueCell*> one;
      Grid()->CollectCellValues(&one, RECT{col, row, col, row}, FALSE);
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
  CPWWinDataAction* Record(ActionRequest request) {
    request.kind = kActionKindData;
    if (!request.sheetId) request.sheetId = 3;
    if (!Doc().RecordUndoAction(request)) return nullptr;
    const CPWEventMgr* history = TheUndoMgr().FindTarget(Key());
    const int32_t n = history ? history->GetActionCount(kUndoStack) : 0;
    return n ? dynamic_cast<CPWWinDataAction*>(const_cast<CPWAction*>(history->ActionAt(kUndoStack, n - 1)))
             : nullptr;
  }
  void Undo() { TheUndoMgr().Undo(Key(), true); }
  void Redo() { TheUndoMgr().Redo(Key()); }
  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
      if (msg.message == PWM_SHEETCHANGED) out.push_back(msg);
    return out;
  }
  int32_t Rows() { return Grid()->GetSheetRowCount(-1); }

  std::unique_ptr<pwdoctest::SheetDocument> d_;
  int sheet3_ = -1;
  ActionFactory oldFactory_;
  DataActionGridProcs oldProcs_;
};

// Two cells of sheet 3 swap with their saved values at each step, from whatever sheet is shown
// and with the data window hidden, and each step tells the frame the columns that changed.
TEST_F(DataActionTest, CellValuesSwapOnTheirSheetAndTheFrameHearsTheColumns) {
  SetText(2, 4, u"甲");
  SetText(5, 7, u"乙");
  ActionRequest request;
  request.textId = kDataActionCellText;
  request.savedValues = Save({{2, 4}, {5, 7}});
  SetText(2, 4, u"丙");
  SetText(5, 7, u"丁");
  CPWWinDataAction* action = Record(request);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetMenuText().toStdString(), "セルテキストの変更");

  struct Step {
    bool undo;
    const char16_t* at2;
    const char16_t* at5;
  };
  for (const Step& step : {Step{true, u"甲", u"乙"}, Step{false, u"丙", u"丁"}, Step{true, u"甲", u"乙"}}) {
    SCOPED_TRACE(step.undo ? "undo" : "redo");
    Grid()->SelectSheet(0, FALSE);
    d_->frame.shown = false;
    step.undo ? Undo() : Redo();
    EXPECT_TRUE(d_->frame.shown) << "the data window is shown";
    EXPECT_EQ(Grid()->GetCurrentSheetIndex(), sheet3_) << "on the action's sheet";
    EXPECT_EQ(Text(2, 4), step.at2);
    EXPECT_EQ(Text(5, 7), step.at5);
    const std::vector<MSG> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, parent_) << "the grid's frame";
    EXPECT_EQ(posted[0].wParam, WPARAM(0x30001));
    EXPECT_EQ(posted[0].lParam, LPARAM(0x50002));
  }
  EXPECT_EQ(action->SavedValues()[0]->GetColumn(), 2) << "the saved values keep their places";
  EXPECT_EQ(action->SavedValues()[1]->GetRow(), 7);
}

// Without saved values nothing is swapped and the frame hears nothing; so for an edit whose
// text names no step.
TEST_F(DataActionTest, AnActionWithoutSavedCellsPostsNothing) {
  SetText(3, 3, u"甲");
  for (int32_t textId : {kDataActionClearCells, kDataActionSort, kDataActionEditLink}) {
    SCOPED_TRACE(textId);
    ActionRequest request;
    request.textId = textId;
    if (textId == kDataActionEditLink) request.savedValues = Save({{3, 3}});
    ASSERT_NE(Record(request), nullptr);
    Undo();
    Redo();
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(Text(3, 3), u"甲");
  }
}

// Rows 3 and 5 that an insertion added (row 4 between them was there before) leave with their
// values on undo, and come back empty at their own places on redo.
TEST_F(DataActionTest, FlaggedInsertedRowsLeaveAndComeBackAtTheirPlaces) {
  const char16_t* before[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
  for (int32_t row = 1; row <= 6; ++row) SetText(1, row, before[row - 1]);
  // The edit: new rows at 3 and 5.
  ASSERT_EQ(Grid()->InsertSheetRow(3, FALSE, -1), 0);
  ASSERT_EQ(Grid()->InsertSheetRow(5, FALSE, -1), 0);
  SetText(1, 3, u"新3");
  SetText(1, 5, u"新5");
  const int32_t rows = Rows();
  ActionRequest request;
  request.textId = kDataActionInsertRows;
  request.firstRow = 3;
  request.lastRow = 5;
  request.rowFlags = new uint8_t[3]{1, 0, 1};
  ASSERT_NE(Record(request), nullptr);

  Undo();
  EXPECT_EQ(Rows(), rows - 2);
  for (int32_t row = 1; row <= 6; ++row) EXPECT_EQ(Text(1, row), before[row - 1]) << row;
  Redo();
  EXPECT_EQ(Rows(), rows);
  const std::vector<std::u16string> after = {u"一", u"二", u"", u"三", u"", u"四", u"五", u"六"};
  for (int32_t row = 1; row <= 8; ++row) EXPECT_EQ(Text(1, row), after[size_t(row - 1)]) << row;
  Undo();
  EXPECT_EQ(Rows(), rows - 2) << "the same action takes the next undo";
  EXPECT_EQ(Text(1, 3), u"三");
}

// A cell the sheet did not store is not stored after the undo of an edit that filled it, nor
// after its redo when the edit emptied it again; a stored cell comes back with the kit's
// properties of its own (its cell type) and without a format or alignment it had none of.
TEST_F(DataActionTest, CellsComeBackStoredAsTheyWere) {
  SetText(3, 2, u"甲");
  const int sheet = Grid()->GetCurrentSheetIndex();
  PWWinCell* kept = Grid()->GetGridCell(3, 2);
  ASSERT_NE(kept, nullptr);
  const uint32_t keptFlags = kept->GetPropertyFlags();
  ASSERT_FALSE(Grid()->IsCellStored(sheet, 4, 2));
  ActionRequest request;
  request.textId = kDataActionPasteCells;
  request.savedValues = Save({{3, 2}, {4, 2}});
  SetText(3, 2, u"乙");
  SetText(4, 2, u"丙");
  ASSERT_NE(Record(request), nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Undo();
    EXPECT_FALSE(Grid()->IsCellStored(sheet, 4, 2)) << "not stored before the edit";
    EXPECT_EQ(Text(3, 2), u"甲");
    EXPECT_EQ(Grid()->GetGridCell(3, 2)->GetPropertyFlags(), keptFlags);
    Redo();
    EXPECT_TRUE(Grid()->IsCellStored(sheet, 4, 2));
    EXPECT_EQ(Text(4, 2), u"丙");
  }
}

// Deleted rows without flags come back at their first row with the values they had; redo takes
// them again.
TEST_F(DataActionTest, DeletedRowsComeBackWithTheirValues) {
  const char16_t* texts[] = {u"一", u"二", u"三", u"四", u"五"};
  for (int32_t row = 1; row <= 5; ++row) SetText(2, row, texts[row - 1]);
  ActionRequest request;
  request.textId = kDataActionDeleteRows;
  request.firstRow = 2;
  request.lastRow = 3;
  request.savedValues = Save({{2, 2}, {2, 3}});
  const int32_t rows = Rows();
  // The command records its step before it deletes, as the grid's does.
  ASSERT_NE(Record(request), nullptr);
  ASSERT_EQ(Grid()->DeleteSheetRow(2, FALSE), 0);
  ASSERT_EQ(Grid()->DeleteSheetRow(2, FALSE), 0);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Undo();
    EXPECT_EQ(Rows(), rows);
    for (int32_t row = 1; row <= 5; ++row) EXPECT_EQ(Text(2, row), texts[row - 1]) << row;
    Redo();
    EXPECT_EQ(Rows(), rows - 2);
    EXPECT_EQ(Text(2, 2), u"四");
  }
}

// Rows and columns put back or taken out by undo and redo tell the frame that the sheet changed
// from the first column that moved on, as the commands do; a sheet keeps all its columns after
// each step, as the deletion command refills them.
TEST_F(DataActionTest, MovedRowsAndColumnsTellTheFrameAndTheSheetKeepsItsColumns) {
  ASSERT_EQ(Grid()->SetSheetColumnCount(Grid()->GetMaxColumns(), FALSE, -1), 0);
  SetText(1, 1, u"甲");  // the sheet's store deletes lines of a sheet that holds something
  const int32_t columns = Grid()->GetSheetColumnCount(-1);
  ASSERT_EQ(columns, Grid()->GetMaxColumns());
  const struct {
    const char* name;
    int32_t textId;
    bool columns;
  } cases[] = {{"rows inserted", kDataActionInsertRows, false},
               {"rows deleted", kDataActionDeleteRows, false},
               {"columns inserted at the sheet's width", kDataActionInsertColumns, true},
               {"columns deleted", kDataActionDeleteColumns, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The edit as its command makes it: two lines at 3 and 4, the sheet's width kept.
    const bool inserts = c.textId == kDataActionInsertRows || c.textId == kDataActionInsertColumns;
    for (int i = 0; i < 2; ++i) {
      if (c.columns && inserts) {
        ASSERT_EQ(Grid()->DeleteSheetColumn(columns - 1, FALSE), 0);
        ASSERT_EQ(Grid()->InsertSheetColumn(3, FALSE, -1), 0);
      } else if (c.columns) {
        ASSERT_EQ(Grid()->DeleteSheetColumn(3, FALSE), 0);
        ASSERT_EQ(Grid()->AppendSheetColumn(FALSE, -1), 0);
      } else if (inserts) {
        ASSERT_EQ(Grid()->InsertSheetRow(3, FALSE, -1), 0);
      } else {
        ASSERT_EQ(Grid()->DeleteSheetRow(3, FALSE), 0);
      }
    }
    ActionRequest request;
    request.textId = c.textId;
    request.firstRow = c.columns ? 0 : 3;
    request.lastRow = c.columns ? 20 : 4;
    request.firstColumn = c.columns ? 3 : 0;
    request.lastColumn = c.columns ? 4 : 10;
    ASSERT_NE(Record(request), nullptr);
    Drain();
    for (const bool undo : {true, false}) {
      SCOPED_TRACE(undo ? "undo" : "redo");
      undo ? Undo() : Redo();
      EXPECT_EQ(Grid()->GetSheetColumnCount(-1), columns);
      const std::vector<MSG> posted = Drain();
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].wParam, WPARAM(0x30001)) << "sheet 3 changed";
      EXPECT_EQ(posted[0].lParam & 0xFFFF, LPARAM(c.columns ? 3 : 0)) << "from the first line moved on";
      EXPECT_EQ(posted[0].lParam >> 16, LPARAM(columns - 1)) << "to the sheet's end";
    }
  }
}

// A removed cell link: undo gives the item back to the document, redo takes it out again (the
// item still naming the document), and the cells swap with each step.
TEST_F(DataActionTest, UndoOfARemovedLinkGivesTheItemBackToTheDocument) {
  auto* item = new CPWGridCntrItem(&Doc());
  Doc().AddItem(item);
  SetText(1, 1, u"リンク");
  ActionRequest request;
  request.textId = kDataActionRemoveLink;
  request.linkItem = item;
  request.savedValues = Save({{1, 1}});
  // The edit: the link goes, and its cells with it.
  ASSERT_TRUE(Doc().DetachItem(item));
  SetText(1, 1, u"");
  CPWWinDataAction* action = Record(request);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetMenuText().toStdString(), "セルリンクの解除");

  auto holds = [&] {
    const auto& items = Doc().Items();
    return std::find(items.begin(), items.end(), item) != items.end();
  };
  Undo();
  EXPECT_TRUE(holds());
  EXPECT_EQ(item->GetDocument(), &Doc());
  EXPECT_EQ(Text(1, 1), u"リンク");
  Redo();
  EXPECT_FALSE(holds());
  EXPECT_EQ(item->GetDocument(), &Doc()) << "a detached item still names its document";
  EXPECT_EQ(Text(1, 1), u"");
}

// An action that goes deletes its link item exactly when the document no longer holds it: a
// pasted link undone, a removed link left removed.
TEST_F(DataActionTest, ADroppedActionDeletesTheLinkItemOutsideTheDocument) {
  struct Case {
    int32_t textId;
    bool undone;
    bool deleted;
  };
  for (const Case& c : {Case{kDataActionRemoveLink, false, true}, Case{kDataActionRemoveLink, true, false},
                        Case{kDataActionPasteLink, true, true}, Case{kDataActionPasteLink, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.textId << (c.undone ? " undone" : " done"));
    auto* item = new CPWGridCntrItem(&Doc());
    const uint32_t id = item->LiveId();
    // A pasted link is the document's; a removed one is not.
    if (c.textId == kDataActionPasteLink) Doc().AddItem(item);
    ActionRequest request;
    request.textId = c.textId;
    request.linkItem = item;
    ASSERT_NE(Record(request), nullptr);
    if (c.undone) Undo();
    Doc().ClearUndoHistory();
    EXPECT_EQ(FindLinkItem(id) == nullptr, c.deleted);
    if (!c.deleted) {
      const auto& items = Doc().Items();
      EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << "the document keeps it";
      Doc().RemoveItem(item);
    }
  }
}

}  // namespace
