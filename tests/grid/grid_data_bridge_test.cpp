// The data bridge over the grid control itself, as the data window attaches it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/current_records.h"
#include "core/intl_data_mgr.h"
#include "grid/data_grid.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"

namespace {

// Joins a document record, a data bridge and a live grid control around one data sheet. The tests
// go in through the bridge or the sheet's data link and check the result in the grid, or the other
// way round.
class GridDataBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    saved_ = SetCurrentDocRecord(doc_);
    bridge_ = std::make_unique<PWWinDataBridge>(nullptr, doc_);
    // The sheet is first made in the document, and the id it gets is then given to the grid's
    // sheet 0. Both sides must hold the same id for the data link to reach the right cells.
    id_ = AddDataSheet(bridge_->ObjectId(), doc_, false);
    SetCurrentSheet(doc_, id_);
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    parent_ = pwmessages::CreateNativeWindow(ws);
    previousHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
    grid_ = std::make_unique<PWGridCtl>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
    ASSERT_EQ(grid_->SetSheetData(0, id_, u"データ1", FALSE), 0);
    bridge_->SetGrid(grid_->GetDataGrid());
  }
  void TearDown() override {
    // The bridge uses the grid's data object, so it goes first. The document outlives both and is
    // disposed before the earlier current document is restored.
    bridge_.reset();
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid_.reset();
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
    DisposeIntlDataMgr();
  }
  Handle Link() { return GetSheetDataLink(doc_, id_); }

  Handle doc_ = nullptr, saved_ = nullptr;
  int16_t id_ = 0;
  pwfake::FakeDataMgr mgr_;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  std::unique_ptr<PWWinDataBridge> bridge_;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(GridDataBridgeTest, PastedTextReadsBackAsCellsAndUsedRange) {
  // Tabs separate columns and line ends separate rows, so the text makes three rows of three
  // cells. The second row puts 1.5 at row 1, column 1; the third ends in a tab, which leaves row
  // 2, column 2 without a value.
  ASSERT_EQ(bridge_->PasteText(u"\tA\tB\nx\t1.5\t2\ny\t3\t\n"), kStatusOK);
  CellRecord cell;
  ASSERT_EQ(DataLinkGetCell(Link(), &cell, 1, 1), kStatusOK);
  EXPECT_EQ(cell.v.number.value, 1.5);
  ASSERT_EQ(DataLinkGetCell(Link(), &cell, 2, 1), kStatusOK);
  EXPECT_EQ(cell.v.number.value, 3);
  EXPECT_EQ(DataLinkGetCell(Link(), &cell, 0, 0), kStatusNoCellValue) << "the empty corner";
  EXPECT_EQ(DataLinkGetCell(Link(), &cell, 2, 2), kStatusNoCellValue);
  EXPECT_EQ(DataLinkGetCellLocale(Link(), 1, 1), 0x0411);

  // The rectangle is a search area on the way in and the bounds of the values on the way out, so
  // 40 by 40 shrinks to index 2 both ways.
  CellRect r{0, 0, 40, 40};
  EXPECT_EQ(DataLinkGetRange(Link(), kRangeKindAny, &r), 0);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_EQ(r.right, 2);
  const LPoint used = DataLinkGetUsedExtent(Link());
  // These are the last indexes of the sheet's 500 rows and 255 columns, not of the pasted values.
  EXPECT_EQ(used.v, 499);
  EXPECT_EQ(used.h, 254);
  const LPoint most = DataLinkGetMaxExtent(Link());
  EXPECT_EQ(most.v, 32000) << "the label row and 32,000 data rows";
  EXPECT_EQ(most.h, 254);
}

TEST_F(GridDataBridgeTest, RecordsColumnFormulasSelectionsAndClearing) {
  CellRecord text;
  text.SetText(u"q", 1);
  // The data link takes the row before the column, while GetGridCell takes the column first: 3, 2
  // here is the cell read as (2, 3) below.
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 3, 2), kStatusOK);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(2, 3)->GetText()), u"q");
  // Row 40000 lies past the last possible row, 32000, so the write is refused instead of growing
  // the sheet.
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 40000, 2), kStatusNoCellValue);

  Handle attached = pwml_NewHandle(4);
  ASSERT_EQ(DataLinkSetColumnFormula(Link(), 2, attached), kStatusOK);
  // The bridge gives back the very handle that was set, not a copy of it.
  EXPECT_EQ(bridge_->GetColumnFormula(0, 2), attached);
  EXPECT_EQ(DataLinkSetColumnFormula(Link(), 300, attached), 1);

  // Four 32-bit little-endian numbers take 16 bytes and describe one range.
  Handle list = pwml_NewHandle(16);
  const int32_t range[4] = {1, 2, 3, 4};  // top, left, bottom, right
  for (int i = 0; i < 4; ++i) pwbytes::PutU32LE(*list + 4 * i, uint32_t(range[i]));
  EXPECT_EQ(DataLinkSelectRanges(Link(), list), kStatusOK);
  // Row 4 and column 3 are the edges or inside of rows 1-4 and columns 2-4, and row 5 is just
  // below; the bottom edge counts as selected.
  EXPECT_TRUE(bridge_->IsCellSelected(4, 3));
  EXPECT_FALSE(bridge_->IsCellSelected(5, 3));
  CellRect block{};
  ASSERT_EQ(bridge_->GetFirstSelectedRange(&block), 1);
  EXPECT_EQ(block.top, 1);
  EXPECT_EQ(block.right, 4);
  EXPECT_EQ(bridge_->GetNextSelectedRange(&block), 0);
  pwml_DisposeHandle(list);

  // The arguments are first and last row, then first and last column, so this clears the single
  // cell at row 3, column 2.
  EXPECT_EQ(DataLinkClearCells(Link(), 3, 3, 2, 2, 0), 1);
  EXPECT_EQ(grid_->IsCellStored(0, 2, 3), 0);
  EXPECT_EQ(DataLinkClearCells(Link(), 3, 2, 2, 2, 0), 0) << "end before start";

  const int16_t made = bridge_->NewDataSheet();
  EXPECT_EQ(made, grid_->GetSheetId(1));
  // The new sheet becomes the current one, so code that relies on the current sheet must expect
  // the change.
  EXPECT_EQ(bridge_->GetCurrentSheetIndex(), 1);
  pwmessages::DestroyWindow(grid_->GetSafeHwnd());
  // The link itself is still there after the window is destroyed, so the write has to fail with a
  // status.
  EXPECT_EQ(DataLinkSetCellValue(Link(), &text, 3, 2), kStatusNoCellValue) << "the window is gone";
}

}  // namespace
