/*
 * Exercises the grid control alone over a fake data manager: entering cells, moving and growing,
 * sizing, edit records, pens and selections. The parent window is the observer. An edit record is
 * sent to it and handled on the spot, while change notices are posted and wait in the thread queue
 * until a test drains them. Tests that count either one therefore empty the list or the queue just
 * before the step they measure. Most coordinates are the kit's, with labels in row 0 and column 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/intl_data_mgr.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"

namespace {

// The grid under a parent that records the edit records it is sent and keeps them or not.
class GridCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    // Messages left by an earlier test would otherwise be counted as this one's notices.
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kGridMsgRecordAction) {
        const auto* record = reinterpret_cast<const PWGridEditRecord*>(l);
        // Kind, rectangle and number of values are copied out, because the record's own values may
        // be deleted a few lines below. The first value is copied for the same reason.
        records_.push_back({int(w), record->rect, record->values.size()});
        if (!record->values.empty()) {
          lastValue_ = *record->values.front();
          lastColumn_ = record->values.back()->GetColumn();
          lastRow_ = record->values.back()->GetRow();
        }
        // The answer decides who owns the values. With 1 the parent has taken them and must delete
        // them; with 0 it leaves them untouched.
        if (keep_) {
          for (PWWinValueCell* v : record->values) delete v;
          return 1;
        }
        return 0;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    parent_ = pwmessages::CreateNativeWindow(ws);
    // Answering each message box at once keeps a test from waiting on a user.
    previousHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
    grid_ = std::make_unique<PWGridCtl>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
    Drain();
  }
  void TearDown() override {
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid_.reset();
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    DisposeIntlDataMgr();
  }
  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      // A paint message keeps coming back while the window has an invalid area, even when it is
      // removed. Validating the window is what lets this loop end.
      if (msg.message == WM_PAINT)
        pwmessages::ValidateRect(msg.hwnd, nullptr);
      else
        out.push_back(msg);
    }
    return out;
  }
  // Counting empties the whole queue, including messages of other kinds. A second call would find
  // nothing, so a test that needs more than a count calls Drain once and looks through the result.
  int Posted(UINT message) {
    int n = 0;
    for (const MSG& m : Drain()) n += m.message == message;
    return n;
  }

  struct Record {
    int kind;
    RECT rect;
    size_t values;
  };
  pwfake::FakeDataMgr mgr_;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  std::vector<Record> records_;
  PWWinValueCell lastValue_;
  // Row -1 is a real answer, that of a column's default cell, so the starting value is one that no
  // check expects.
  int lastColumn_ = -9, lastRow_ = -9;
  bool keep_ = true;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(GridCellsTest, ColumnLabels) {
  struct Case {
    int col;
    const char16_t* label;
  } const cases[] = {{1, u"A"},   {26, u"Z"},   {27, u"AA"},  {52, u"AZ"},  {53, u"BA"},
                     {255, u"IU"}, {702, u"ZZ"}, {703, u"AAA"}, {0, u""}};
  for (const Case& c : cases) EXPECT_EQ(PWGridCtl::GetColumnLabel(c.col), c.label) << c.col;
}

TEST_F(GridCellsTest, TypedTextIsStoredOnceWithOneRecordAndOneNotice) {
  CUGCell typed;
  typed.SetText(u"1.5");
  grid_->OnSetCell(3, 4, &typed);
  PWWinCell* cell = grid_->GetGridCell(3, 4);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetValueKind(), kCellKindNumber);
  EXPECT_EQ(cell->GetNumber(), 1.5);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 12);
  EXPECT_EQ(records_[0].values, 1u);
  EXPECT_EQ(lastColumn_, 3);
  EXPECT_EQ(lastRow_, 4);
  const std::vector<MSG> posted = Drain();
  int changed = 0;
  for (const MSG& m : posted)
    if (m.message == kGridMsgDataChanged) {
      ++changed;
      // Both halves hold 3, the column that was written; row 4 does not appear in the notice.
      EXPECT_EQ(m.lParam, 0x00030003);
      EXPECT_EQ(m.wParam & 0xFFFF, 1u);
    }
  EXPECT_EQ(changed, 1);

  // The same text again is no edit.
  records_.clear();
  typed.SetText(u"1.5");
  grid_->OnSetCell(3, 4, &typed);
  EXPECT_TRUE(records_.empty());
  EXPECT_EQ(Posted(kGridMsgDataChanged), 0);

  // The formula bar's text goes into the current cell.
  grid_->GotoCell(2, 2);
  // Moving to the cell may post messages of its own, so they are dropped before the formula bar's
  // edit is counted.
  Drain();
  records_.clear();
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgMoveCurrentCell,
                                    WPARAM(u"abc"), 0),
            1);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(2, 2)->GetText()), u"abc");
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 12);
  EXPECT_EQ(Posted(kGridMsgDataChanged), 1);
}

TEST_F(GridCellsTest, TextsValuesAndHeadings) {
  // The blanks around the number are ignored when the text is read, so the cell holds 42 as a
  // number.
  EXPECT_EQ(grid_->SetCellText(2, 2, u"  42  ", 1), 1);
  EXPECT_EQ(grid_->GetGridCell(2, 2)->GetNumber(), 42);
  EXPECT_EQ(grid_->StoreCellText(300, 2, u"x"), 0) << "outside the sheet";
  SIZE used{};
  grid_->GetDataExtent(&used, FALSE, -1);
  // The extent is a count that includes the label row and column: one cell at column 2, row 2
  // makes it 3 by 3.
  EXPECT_EQ(used.cx, 3);
  EXPECT_EQ(used.cy, 3);

  PWCellValue value;
  // Data coordinates leave the labels out, so data cell 1, 1 is grid cell 2, 2. Success is 0 here,
  // whereas SetCellText above answers 1 for success, so results cannot be compared across these
  // methods.
  EXPECT_EQ(grid_->GetCellValue(1, 1, &value), 0) << "data coordinates";
  EXPECT_EQ(value.GetValue(), 42);
  EXPECT_EQ(grid_->GetCellValue(5, 5, &value), 1);

  PWWinValueCell into;
  into.SetColumn(4);
  into.SetRow(6);
  into.SetValueKind(kCellKindText);
  into.SetText(u"from a value");
  EXPECT_EQ(grid_->SetCellFromValue(into, TRUE), 0);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(4, 6)->GetText()), u"from a value");
  into.SetColumn(400);
  EXPECT_EQ(grid_->SetCellFromValue(into, FALSE), 1);

  CUGCell read;
  EXPECT_EQ(grid_->GetSheetCellData(-1, 4, 6, &read), 0);
  EXPECT_EQ(read.GetText(), u"from a value");
  EXPECT_EQ(grid_->GetSheetCellData(7, 4, 6, &read), 1);
  grid_->ClearCell(4, 6);
  EXPECT_FALSE(grid_->GetGridCell(4, 6)->IsPropertySet(UGCELL_TEXT_SET));

  std::u16string text;
  EXPECT_EQ(grid_->GetRowHeadingText(-1, 0, &text), 1);
  EXPECT_EQ(text, u"2") << "data row 0 reads 2";
  EXPECT_EQ(grid_->GetRowHeadingText(-1, 600, &text), 0);
  EXPECT_EQ(grid_->GetColumnHeadingText(0, -1, &text), 1);
  EXPECT_EQ(text, u"A");
  EXPECT_EQ(grid_->GetColumnHeadingText(-1, -1, &text), 1);
  EXPECT_EQ(text, u"ラベル");
  EXPECT_EQ(grid_->GetColumnTitle(2, &text), 1);
  EXPECT_EQ(text, u"B");
  // Text in the label row takes the place of the column's letter as its title.
  grid_->GetGridCell(2, 0)->SetText(u"系列");
  EXPECT_EQ(grid_->GetColumnTitle(2, &text), 1);
  EXPECT_EQ(text, u"系列");
  EXPECT_EQ(grid_->GetColumnTitle(300, &text), 0);
  // A refused column also empties the string, so the title from the call before cannot be mistaken
  // for an answer.
  EXPECT_TRUE(text.empty());

  // What the kit shows: heading texts, centred column headings, light label cells.
  CUGCell shown;
  grid_->OnGetCell(-1, 7, &shown);
  EXPECT_EQ(shown.GetText(), u"7");
  grid_->OnGetCell(-1, 0, &shown);
  EXPECT_EQ(shown.GetText(), u"ラベル");
  grid_->OnGetCell(28, -1, &shown);
  EXPECT_EQ(shown.GetText(), u"AB");
  EXPECT_EQ(shown.GetAlignment(), 36);
  CUGCell label;
  grid_->OnGetCell(0, 5, &label);
  EXPECT_NE(label.GetBackColor() & 0xFFFFFF, 0xFFFFFFu) << "never white";
  EXPECT_EQ(label.GetCellType(), grid_->GetCellTypeIndex());
}

TEST_F(GridCellsTest, MovesAreRefusedAtTheLimitsAndGrowTheSheetNearItsEnd) {
  EXPECT_FALSE(grid_->OnCanMove(1, 1, 255, 1));
  EXPECT_FALSE(grid_->OnCanMove(1, 1, 1, 32001));
  EXPECT_TRUE(grid_->OnCanMove(1, 1, 254, 32000)) << "data row 32,000, below the label row";
  EXPECT_TRUE(grid_->OnCanViewMove(0, 0, 9, 9));

  // The order of these three moves matters, because growth depends on where the previous one left
  // the view. Row 497 is reached from far away and adds nothing; rows 498 and 499 then add one row
  // each, from 500 to 502.
  EXPECT_EQ(grid_->GotoCell(1, 497), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 500) << "the view was far from the end";
  EXPECT_EQ(grid_->GotoCell(1, 498), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 501);
  EXPECT_EQ(grid_->GotoCell(1, 499), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 502);

  // Scrolling up with the last row in view gives the added rows back one by one, down to 500.
  const auto scrollUp = [&](WPARAM code) {
    // A top row far past the end brings the last rows into view, which is the condition for giving
    // a row back.
    grid_->SetTopRow(1000);
    pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_VSCROLL, code, 0);
    return grid_->GetSheetRowCount(-1);
  };
  EXPECT_EQ(scrollUp(0), 501);
  EXPECT_EQ(scrollUp(2), 500);
  EXPECT_EQ(scrollUp(0), 500);

  // Never the current row.
  grid_->GotoCell(1, 499);
  grid_->GotoCell(1, 500);
  ASSERT_EQ(grid_->GetSheetRowCount(-1), 502);
  // Deleting the row below makes row 500 both the current and the last of 501 rows. Giving it back
  // would leave the current cell outside the sheet.
  ASSERT_EQ(grid_->DeleteSheetRow(501, FALSE), 0);
  ASSERT_EQ(grid_->GetCurrentRow(), 500);
  EXPECT_EQ(scrollUp(0), 501) << "the current row is the last one";

  // A used row past 500 is kept.
  grid_->GotoCell(1, 499);
  grid_->GetGridCell(2, 501)->SetEntryText(u"5");
  ASSERT_EQ(grid_->GetSheetRowCount(-1), 502);
  SIZE used{};
  grid_->GetDataExtent(&used, TRUE, -1);
  EXPECT_EQ(scrollUp(0), 502);
  EXPECT_EQ(scrollUp(0), 502);

  // Columns are never given back from a sheet of 255.
  grid_->SetLeftCol(300);
  pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_HSCROLL, 2, 0);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 255);
}

TEST_F(GridCellsTest, SizingLimitsAndTheRedrawLock) {
  int width = 5;
  grid_->OnColSizing(3, &width);
  EXPECT_EQ(width, 10);
  int height = 30;
  grid_->OnRowSizing(3, &height);
  EXPECT_EQ(height, 30);
  EXPECT_FALSE(grid_->OnCanSizeTopHdg());
  EXPECT_FALSE(grid_->OnCanSizeSideHdg());
  int top = 1000;
  grid_->OnTopHdgSizing(&top);
  EXPECT_LE(top, 300 - 10);
  top = 2;
  grid_->OnTopHdgSized(&top);
  EXPECT_EQ(top, 10);

  grid_->SetRowHeight(4, 10);
  // The expected heights match the given size plus a quarter, rounded up: 12 gives 15, 14 gives
  // 17.5 and so 18, 15 gives 18.75 and so 19. The sign of the size makes no difference. Every step
  // here raises the row above its earlier height.
  grid_->FitRowHeight(4, 12);
  int row = 0;
  grid_->GetRowHeight(4, &row);
  EXPECT_EQ(row, 15);
  grid_->FitRowHeight(4, -14);
  grid_->GetRowHeight(4, &row);
  EXPECT_EQ(row, 18);
  grid_->FitRowHeight(4, 15);
  grid_->GetRowHeight(4, &row);
  EXPECT_EQ(row, 19);

  // Resizing one of three whole columns resizes all three.
  grid_->ClearSelections();
  grid_->SelectRange(2, 0, 4, 499, TRUE);
  width = 90;
  grid_->SetColWidth(3, 90);
  // The handler is told about column 3 alone and must spread its width over the selected columns 2
  // to 4. Column 5 lies outside the selection and keeps its 68.
  grid_->OnColSized(3, &width);
  for (int c : {2, 3, 4}) {
    int w = 0;
    grid_->GetColWidth(c, &w);
    EXPECT_EQ(w, 90) << c;
  }
  int w5 = 0;
  grid_->GetColWidth(5, &w5);
  EXPECT_EQ(w5, 68);

  int32_t r = -1;
  int c = -1;
  // Row 0 is 18 pixels high, so 17 is its last pixel and 18 already belongs to row 1. A position
  // below the last row answers 1.
  EXPECT_EQ(grid_->RowAtY(17, &r), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(grid_->RowAtY(18, &r), 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(grid_->ColAtX(67, &c), 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(grid_->RowAtY(10000000, &r), 1);

  std::vector<WPARAM> redraw;
  pwmessages::WindowProc old = pwmessages::SetWindowProc(
      grid_->GetSafeHwnd(), [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // The wrapper notes the redraw messages and passes everything on, so the grid behaves as
        // usual while it is watched.
        if (m == 0x000B) redraw.push_back(wp);
        return grid_->WindowProc(m, wp, lp);
      });
  grid_->LockRedraw(FALSE, FALSE);
  grid_->LockRedraw(FALSE, FALSE);
  grid_->LockRedraw(TRUE, FALSE);
  // Locks nest. Each of the two locks sends a 0, but the single unlock sends nothing because one
  // lock is still held. The reset below then ends it whatever the depth.
  EXPECT_EQ(redraw, (std::vector<WPARAM>{0, 0}));
  grid_->LockRedraw(TRUE, TRUE);
  EXPECT_EQ(redraw.back(), 1u) << "a reset turns drawing on";
  EXPECT_EQ(PWGridCtl::GetRedrawLockDepth(), 0);
  // The wrapper refers to locals of this test, so the old procedure has to be back before they go
  // out of scope.
  pwmessages::SetWindowProc(grid_->GetSafeHwnd(), old);
}

TEST_F(GridCellsTest, EditRecordsCollectByKind) {
  // Nothing selected: a clearing record holds the current cell alone.
  grid_->ClearSelections();
  grid_->GotoCell(3, 3);
  // The selection is cleared again because moving the current cell may select it, and this case
  // needs nothing selected.
  grid_->ClearSelections();
  records_.clear();
  EXPECT_EQ(grid_->RecordEdit(14, nullptr, 0, 0), 1);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].values, 1u);
  EXPECT_EQ(lastColumn_, 3);
  EXPECT_EQ(lastRow_, 3);

  // A selected column of a sheet with 5 used rows: its default cell and 20 cells.
  for (int32_t row = 1; row <= 4; ++row) grid_->GetGridCell(2, row)->SetEntryText(u"1");
  SIZE used{};
  grid_->GetDataExtent(&used, TRUE, -1);
  ASSERT_EQ(used.cy, 5);
  grid_->SelectRange(2, 0, 2, 499, TRUE);
  records_.clear();
  const RECT column{2, 0, 2, 499};
  EXPECT_EQ(grid_->RecordEdit(6, &column, 0, 0), 1);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].values, 21u);
  EXPECT_EQ(lastValue_.GetRow(), -1) << "the default cell first";

  struct Case {
    int kind;
    // The block covers 2 columns by 2 rows, so kinds 12 and 1 keep its 4 cells. Kind 11 sends a
    // record without values, and kind 13 reaches past the block with 40. Kind 15 is turned down
    // before the parent hears of it.
    size_t values;
  } const cases[] = {{12, 4}, {1, 4}, {11, 0}, {13, 40}, {15, 0}};
  const RECT block{2, 1, 3, 2};
  for (const Case& c : cases) {
    records_.clear();
    const int kept = grid_->RecordEdit(c.kind, &block, 0, 0);
    if (c.kind > 14) {
      EXPECT_EQ(kept, 0);
      EXPECT_TRUE(records_.empty());
      continue;
    }
    ASSERT_EQ(records_.size(), 1u) << c.kind;
    EXPECT_EQ(records_[0].values, c.values) << c.kind;
  }

  // A frame that refuses gets nothing kept.
  keep_ = false;
  // The parent's refusal comes back as the result, so a caller can tell that this edit was not
  // kept.
  EXPECT_EQ(grid_->RecordEdit(12, &block, 0, 0), 0);
}

TEST_F(GridCellsTest, ResizingLaysThePartsOutAndGrowsASheetShownToItsEnd) {
  const int before = grid_->m_GI->m_gridWidth;
  ASSERT_TRUE(pwmessages::MoveWindow(grid_->GetSafeHwnd(), 0, 0, 600, 300, false));
  EXPECT_EQ(grid_->m_GI->m_gridWidth, before + 200);
  EXPECT_EQ(grid_->m_GI->m_multiSelectFlag, 1);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 500);
  // With the last rows in view a taller window adds two rows.
  grid_->SetTopRow(1000);
  ASSERT_TRUE(pwmessages::MoveWindow(grid_->GetSafeHwnd(), 0, 0, 600, 350, false));
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 502);
  EXPECT_EQ(grid_->OnSizeMessage(0, 0, 350), 0) << "a zero size does nothing";
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 502);
}

TEST_F(GridCellsTest, TheTwoHundredFiftySixthPenColourIsRefusedAndTheUserTold) {
  std::vector<std::u16string> boxes;
  pwui::MessageBoxHook outer = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text.toStdU16String());
    return IDOK;
  });
  // Ids are handed out from 0 upward, so here each colour equals its id. Ids 0 to 254 fill the
  // table.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(grid_->AddGridPen(0, COLORREF(i)), i);
  EXPECT_EQ(grid_->AddGridPen(0, 7), 7) << "a pen in use is shared";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(grid_->AddGridPen(0, 0x00ABCDEF), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"グリッド線の色の最大数(255色)を超えています。デフォルト設定に戻します。");
  // Colour 7 was added twice, once in the loop and once as a shared pen. Two releases therefore
  // succeed, and the third answers 1 because nothing is left to release.
  EXPECT_EQ(grid_->ReleaseGridPen(7), 0);
  EXPECT_EQ(grid_->ReleaseGridPen(7), 0);
  EXPECT_EQ(grid_->ReleaseGridPen(7), 1) << "gone with its last use";
  EXPECT_EQ(grid_->AddGridPen(0, 0x00ABCDEF), 7) << "the lowest free id";
  for (int i = 0; i < 255; ++i) grid_->ReleaseGridPen(i);
  EXPECT_EQ(grid_->GetGridPenCount(), 0);
  // The hook refers to the local list of boxes, so the fixture's hook is put back before the test
  // ends.
  pwui::SetMessageBoxHook(outer);
}

TEST_F(GridCellsTest, SavedSelectionComesBack) {
  grid_->ClearSelections();
  EXPECT_EQ(grid_->SaveSelection(), 0);
  EXPECT_EQ(grid_->RestoreSelection(), 0);
  grid_->SelectRange(1, 1, 2, 3, TRUE);
  grid_->SelectRange(5, 5, 6, 6, TRUE);
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  // The rectangle encloses both blocks, from column 1 to row 6. The result also tells the state: 0
  // here, 2 with nothing selected, and 1 once multiple selection is switched off.
  EXPECT_EQ(grid_->GetSelectionRect(&l, &t, &r, &b), 0);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(grid_->SaveSelection(), 1);
  EXPECT_EQ(grid_->GetSavedBlockCount(), 2);
  grid_->ClearSelections();
  EXPECT_EQ(grid_->GetSelectionRect(&l, &t, &r, &b), 2);
  EXPECT_EQ(grid_->RestoreSelection(), 1);
  EXPECT_TRUE(grid_->IsSelected(2, 3));
  EXPECT_TRUE(grid_->IsSelected(6, 6));
  // Cell 4, 4 lies inside the enclosing rectangle but in neither block. It stays unselected only
  // if the two blocks were restored separately.
  EXPECT_FALSE(grid_->IsSelected(4, 4));
  grid_->SetMultiSelectMode(0);
  EXPECT_EQ(grid_->GetSelectionRect(&l, &t, &r, &b), 1);
  grid_->SetMultiSelectMode(1);
}

}  // namespace
