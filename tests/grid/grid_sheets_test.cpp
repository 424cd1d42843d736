/*
 * Runs a grid control on a fake data manager and checks its sheet list, its growth, its headings
 * and the messages it gives out. Messages sent to the parent are caught in the parent's window
 * procedure and kept in sent_, while posted ones wait in the queue until DrainPosted takes them,
 * so the two kinds are checked apart. Message boxes go to a hook that keeps their text and returns
 * answer_. Both answer_ and chartUse_ are read while a grid call is running, so a test sets them
 * beforehand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/intl_data_mgr.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"

namespace {

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The grid under a test parent that records what it is sent and answers the chart question.
class GridSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale is set and the international data disposed of before the grid is made, so the
    // grid does not start with what an earlier test left.
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::WindowSpec ws;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Only these two messages are recorded, and the chart query is answered with chartUse_.
      // Whatever else arrives goes to the default procedure and does not show up in sent_.
      if (m == kGridMsgSheetMade || m == kGridMsgQueryChartUse) {
        sent_.push_back({m, w, l});
        if (m == kGridMsgQueryChartUse) return chartUse_;
        return 0;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    parent_ = pwmessages::CreateNativeWindow(ws);
    ASSERT_NE(parent_, HWND(0));
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdU16String());
      return answer_;
    });
    grid_ = std::make_unique<PWGridCtl>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
    // Creating the window also makes the first sheet. What was sent or posted on the way is thrown
    // away, so that tests count from zero.
    sent_.clear();
    DrainPosted();
  }
  void TearDown() override {
    // The sheets give up their data while the grid and its list still exist. The grid then goes
    // before its parent window, and the hook stays until after that, so a box shown during
    // destruction would still be answered here.
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i)
      static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)])->ReleaseSheetData();
    grid_.reset();
    pwmessages::DestroyWindow(parent_);
    pwui::SetMessageBoxHook(previousHook_);
    DisposeIntlDataMgr();
  }
  // Empties the queue for all windows of the thread without dispatching, so a posted message is
  // returned here and does not reach the parent's procedure.
  std::vector<MSG> DrainPosted() {
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) out.push_back(msg);
    return out;
  }
  std::u16string Name(int sheet) {
    // The dash stays if GetSheetName writes nothing, which tells a failed lookup from an empty
    // name.
    std::u16string name = u"-";
    grid_->GetSheetName(sheet, &name);
    return name;
  }

  // The grid is given this object's address, so it is declared before grid_ and outlives it.
  pwfake::FakeDataMgr mgr_;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  std::vector<Sent> sent_;
  std::vector<std::u16string> boxes_;
  pwui::MessageBoxHook previousHook_;
  int answer_ = IDOK;
  LRESULT chartUse_ = 0;
};

TEST_F(GridSheetsTest, SetupMakesOneSheetOfTheNewSheetSize) {
  EXPECT_EQ(grid_->GetSheetCount(), 1);
  EXPECT_EQ(Name(0), u"データ 1");
  EXPECT_EQ(grid_->GetNumberRows(), 500);
  EXPECT_EQ(grid_->GetNumberCols(), 255);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
  EXPECT_EQ(grid_->IsReady(), 1);
  const CUGGridInfo* gi = grid_->m_GI;
  EXPECT_EQ(gi->m_defRowHeight, 18);
  EXPECT_EQ(gi->m_defColWidth, 68);
  EXPECT_EQ(gi->m_topHdgHeight, 18);
  EXPECT_EQ(gi->m_sideHdgWidth, 40);
  EXPECT_EQ(gi->m_tabWidth, 200);
  EXPECT_EQ(gi->m_numLockCols, 1);
  EXPECT_EQ(gi->m_numLockRows, 1);
  int width = 0;
  grid_->GetColWidth(200, &width);
  EXPECT_EQ(width, 68);
  POINT pos{};
  grid_->GetCurrentCell(&pos, -1);
  EXPECT_EQ(pos.x, 2);
  EXPECT_EQ(pos.y, 2);
}

TEST_F(GridSheetsTest, NamesCountOnAndTheSixtyFifthIsRefused) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grid_->NewSheet(), 1);
  EXPECT_EQ(Name(1), u"データ 2");
  EXPECT_EQ(Name(3), u"データ 4");
  ASSERT_EQ(sent_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // wParam 1 reports a sheet made; the removal test below expects 0 for one removed. lParam
    // carries the sheet's id in both cases.
    EXPECT_EQ(sent_[size_t(i)].wParam, 1u);
    EXPECT_EQ(sent_[size_t(i)].lParam, grid_->GetSheetId(i + 1));
  }
  EXPECT_NE(grid_->GetSheetId(1), grid_->GetSheetId(2));

  // This takes away the fourth sheet, whose number 4 is not given out again: the next sheet is
  // number 5.
  grid_->RemoveSheet(3);
  EXPECT_EQ(grid_->NewSheet(), 1);
  EXPECT_EQ(Name(3), u"データ 5") << "the counter never goes back";

  while (grid_->GetSheetCount() < 64) ASSERT_EQ(grid_->NewSheet(), 1);
  // The removal above has asked its own question, which must not be counted with the refusal of
  // the next sheet.
  boxes_.clear();
  sent_.clear();
  EXPECT_EQ(grid_->NewSheet(), 0);
  EXPECT_EQ(grid_->GetSheetCount(), 64);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], u"データシートの最大数に達したため、これ以上データシートを追加できません。");
  EXPECT_TRUE(sent_.empty());

  // Counts outside 1 to 64 return 1 and change nothing. Success is 0 here, whereas NewSheet
  // returns 1 for success.
  EXPECT_EQ(grid_->SetSheetCount(0), 1);
  EXPECT_EQ(grid_->SetSheetCount(65), 1);
  EXPECT_EQ(grid_->GetSheetCount(), 64);
}

TEST_F(GridSheetsTest, RemovalSelectsTheNeighbourAndAsksFirst) {
  grid_->NewSheet();
  grid_->NewSheet();
  // The ids are taken before anything is removed, because indexes shift with a removal while ids
  // stay with their sheets.
  const int id0 = grid_->GetSheetId(0);
  const int id1 = grid_->GetSheetId(1);
  const int id2 = grid_->GetSheetId(2);

  struct Case {
    int answer;
    LRESULT chartUse;
    bool removed;
  } const refusals[] = {{IDCANCEL, 0, false}, {IDOK, 1, false}};
  for (const Case& c : refusals) {
    answer_ = c.answer;
    chartUse_ = c.chartUse;
    sent_.clear();
    grid_->RemoveSheet(1);
    EXPECT_EQ(grid_->GetSheetCount(), 3) << c.answer;
    // A chart query may well have been sent, so only the sheet message has to be absent.
    for (const Sent& s : sent_) EXPECT_NE(s.message, kGridMsgSheetMade);
  }
  answer_ = IDOK;
  chartUse_ = 0;

  grid_->SelectSheet(2, FALSE);
  sent_.clear();
  grid_->RemoveSheet(2);
  EXPECT_EQ(grid_->GetSheetCount(), 2);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1);
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.back().message, kGridMsgSheetMade);
  EXPECT_EQ(sent_.back().wParam, 0u);
  EXPECT_EQ(sent_.back().lParam, id2);

  grid_->SelectSheet(0, FALSE);
  // The second sheet moves from index 1 to 0. It keeps its id and name, but the index stored in
  // its own info has to follow.
  grid_->RemoveSheet(0);
  EXPECT_EQ(grid_->GetSheetCount(), 1);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
  EXPECT_EQ(grid_->GetSheetId(0), id1) << "the former second";
  EXPECT_EQ(grid_->FindSheetById(id0), -1);
  EXPECT_EQ(Name(0), u"データ 2");
  EXPECT_EQ(static_cast<CPWGridInfo*>(grid_->m_GIList[0])->GetSheetIndex(), 0);

  grid_->RemoveSheet(0);
  EXPECT_EQ(grid_->GetSheetCount(), 1) << "the only sheet stays";
}

TEST_F(GridSheetsTest, ShrinkingPastTheCurrentSheetSelectsTheNewLast) {
  grid_->NewSheet();
  grid_->NewSheet();
  grid_->SelectSheet(2, FALSE);
  EXPECT_EQ(grid_->SetSheetCount(2), 0);
  EXPECT_EQ(grid_->GetSheetCount(), 2);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1);
  // The current-sheet pointer has to move to an entry still in the list; otherwise it would point
  // at the sheet just dropped.
  EXPECT_EQ(grid_->m_GI, grid_->m_GIList[1]);
  EXPECT_EQ(grid_->GetTabCount(), 2);
  EXPECT_EQ(mgr_.GetDataSourceCount(2), 0) << "the dropped sheet's source went with it";
}

TEST_F(GridSheetsTest, DataChangedPacksSheetFlagAndColumns) {
  grid_->NotifyDataChanged(5, 1, 2, 4);
  std::vector<MSG> posted = DrainPosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, parent_);
  EXPECT_EQ(posted[0].message, kGridMsgDataChanged);
  // Sheet 5 is in the high word and flag 1 in the low word. In lParam the last column, 4, is high
  // and the first, 2, is low.
  EXPECT_EQ(posted[0].wParam, 0x00050001u);
  EXPECT_EQ(posted[0].lParam, 0x00040002);

  CPWMem* mem = static_cast<CPWGridInfo*>(grid_->m_GIList[0])->GetMem();
  // A cell in column 6 makes the used width 7. With -1 as the first column the message covers 0 to
  // 7, and the 9 passed as the last column does not appear.
  mem->FindOrMakeCell(6, 3)->SetText(u"v");
  grid_->NotifyDataChanged(grid_->GetSheetId(0), 0, -1, 9);
  posted = DrainPosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].lParam, 0x00070000) << "column 0 to the used width";
  mem->Empty();
}

TEST_F(GridSheetsTest, CellsGrowTheSheetUpToTheLimits) {
  PWWinCell* cell = grid_->GetGridCell(1, 600);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(grid_->GetNumberRows(), 601);
  // A refused cell must leave the size alone: asking for row 600 grew the sheet to 601 rows,
  // asking for row 32001 adds none.
  EXPECT_EQ(grid_->GetGridCell(1, 32001), nullptr);
  EXPECT_EQ(grid_->GetNumberRows(), 601);
  EXPECT_EQ(grid_->GetGridCell(300, 2), nullptr);
  PWWinCell* other = nullptr;
  EXPECT_EQ(grid_->GetSheetGridCell(1, 1, 1, &other), 0) << "no second sheet";
  EXPECT_EQ(grid_->GetSheetGridCell(0x8000, 1, 1, &other), 0);
  EXPECT_EQ(grid_->GetSheetGridCell(0, 1, 600, &other), 1);
  EXPECT_EQ(other, cell);

  // Starts from 601 rows, so a count of 3 ends at 601 + 4 = 605.
  EXPECT_EQ(grid_->AppendRows(3, FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 605) << "count + 1 insertions";
  EXPECT_EQ(grid_->GetSheetRowCount(7), -1);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 255);

  grid_->GotoCell(3, 7);
  POINT pos{};
  grid_->GetCurrentCell(&pos, -1);
  // GetCurrentCell reports numbers one higher than those GotoCell was given: 3, 7 comes back as 4,
  // 8.
  EXPECT_EQ(pos.x, 4);
  EXPECT_EQ(pos.y, 8);
  static_cast<CPWGridInfo*>(grid_->m_GIList[0])->GetMem()->Empty();
}

TEST_F(GridSheetsTest, ColumnInsertionMovesCellsAndStopsAtTheLimit) {
  CPWMem* mem = static_cast<CPWGridInfo*>(grid_->m_GIList[0])->GetMem();
  grid_->GetGridCell(2, 4)->SetText(u"two");
  EXPECT_EQ(grid_->InsertSheetColumn(1, FALSE, -1), 1) << "255 columns";
  EXPECT_EQ(grid_->GetNumberCols(), 255);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(2, 4)->GetText()), u"two");

  // Cutting the sheet to 10 columns makes room, so the same insertion now succeeds and moves the
  // text from column 2 to 3.
  grid_->SetNumberCols(10, FALSE);
  EXPECT_EQ(grid_->InsertSheetColumn(1, FALSE, -1), 0);
  EXPECT_EQ(grid_->GetNumberCols(), 11);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(3, 4)->GetText()), u"two");
  // Nothing stays stored at the old place: the cell was moved, not copied.
  EXPECT_EQ(grid_->IsCellStored(0, 2, 4), 0);
  mem->Empty();
}

TEST_F(GridSheetsTest, EditVerifyPostsAllButMovingKeys) {
  const UINT silent[] = {9, 13, 27, 40, 38};
  for (UINT key : silent) {
    UINT k = key;
    EXPECT_EQ(grid_->OnEditVerify(3, 5, HWND(0), &k), 1);
    EXPECT_TRUE(DrainPosted().empty()) << key;
  }
  UINT k = 'A';
  EXPECT_EQ(grid_->OnEditVerify(3, 5, HWND(0), &k), 1);
  const std::vector<MSG> posted = DrainPosted();
  ASSERT_EQ(posted.size(), 1u);
  // This goes to the grid's own window, not to the parent as the data message does. The first
  // argument is packed into the high word and the second into the low word.
  EXPECT_EQ(posted[0].hwnd, grid_->GetSafeHwnd());
  EXPECT_EQ(posted[0].message, kGridMsgEditChanged);
  EXPECT_EQ(posted[0].lParam, 0x00030005);
}

}  // namespace

namespace {

TEST_F(GridSheetsTest, HeadingTextsGoOnlyToTheLabelRowAndColumn) {
  // An index of -1 picks the heading, and the other index counts from the first data column or
  // row. Column 2 is therefore written to grid column 3, row 4 to grid row 5.
  EXPECT_EQ(grid_->SetHeadingText(2, -1, u"Weight"), 0);
  EXPECT_EQ(grid_->SetHeadingText(-1, 4, u"May"), 0);
  CUGCell cell;
  ASSERT_EQ(grid_->GetCell(3, 0, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetText(), u"Weight");
  ASSERT_EQ(grid_->GetCell(0, 5, &cell), UG_SUCCESS);
  EXPECT_EQ(cell.GetText(), u"May");
  EXPECT_EQ(grid_->SetHeadingText(2, 3, u"x"), 1) << "a data cell";
  // Row 600 is refused and the sheet keeps its 500 rows; GetGridCell would have grown it.
  EXPECT_EQ(grid_->SetHeadingText(-1, 600, u"x"), 1) << "past the sheet";
  EXPECT_EQ(grid_->GetNumberRows(), 500);
  static_cast<CPWGridInfo*>(grid_->m_GIList[0])->GetMem()->Empty();
}

}  // namespace
