#pragma once
// A data sheet grid in a frame window, started as the data window starts it, with the frame's
// messages recorded and the grid's range redraws recorded; real mouse and key input (QTest,
// offscreen) goes to the parts' widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <tuple>
#include <vector>

#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/pw_grid.h"
#include "grid/pw_mem.h"
#include "grid/pw_tab.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "tests/support/wait_until.h"

namespace gridparts {

class RecordingGrid : public PWGridCtl {
 public:
  using PWGridCtl::PWGridCtl;
  void RedrawRange(int startCol, int32_t startRow, int endCol, int32_t endRow) override {
    redraws.emplace_back(startCol, startRow, endCol, endRow);
    PWGridCtl::RedrawRange(startCol, startRow, endCol, endRow);
  }
  // The rows (or columns) the recorded redraws covered over every column (row), in order.
  std::vector<std::tuple<int, int32_t, int, int32_t>> redraws;
};

struct FrameMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// An edit record as the frame saw it: its kind, rectangle, how many values, and where among the
// frame's messages it came.
struct EditRecordSeen {
  int kind;
  RECT rect;
  size_t values;
  size_t index;
  // The saved values' places and texts, as an undo would put them back.
  std::vector<std::tuple<int, int, std::u16string>> cells;
};

class GridPartsTest : public ::testing::Test {
 protected:
  // The grid's height: a few rows short of a 20-row sheet, so that the view can scroll.
  static constexpr int kGridHeight = 300;

  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::WindowSpec spec;
    spec.width = 700;
    spec.height = kGridHeight + 40;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m >= 0x8000) messages_.push_back(FrameMessage{m, w, l});
      if (m == kGridMsgRecordAction && l) {
        const auto* record = reinterpret_cast<const PWGridEditRecord*>(l);
        EditRecordSeen seen{record->kind, record->rect, record->values.size(), messages_.size() - 1, {}};
        for (const PWWinValueCell* v : record->values)
          if (v) seen.cells.emplace_back(v->GetColumn(), v->GetRow(), v->GetText() ? v->GetText() : u"");
        records_.push_back(std::move(seen));
      }
      if (m == kGridMsgQueryChartUse) return chartUse_;
      if (m == kGridMsgCanPasteLink) return canPasteLink_;
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    frame_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    other_ = new QLineEdit(frame_.get());
    other_->setGeometry(0, kGridHeight + 10, 100, 24);
    grid_ = std::make_unique<RecordingGrid>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, kGridHeight}, frame_->Hwnd(), 1));
    frame_->show();
    other_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get(), pwtest::kLiveDeadlineMs));
    Pump();
    messages_.clear();
  }
  void TearDown() override {
    DestroyGrid();
    frame_.reset();
    DisposeIntlDataMgr();
  }
  void DestroyGrid() {
    if (!grid_) return;
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i)
      static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)])->ReleaseSheetData();
    grid_.reset();
  }
  // A step's end: what it posted (its window messages included) has run. The cell property
  // pages keep the loop busy, so it never goes quiet and an idle wait would wait out its deadline.
  static void Pump() { pwtest::RunPosted(); }
  CUGGridInfo* GI() { return grid_->m_GI; }
  CPWSideHdng* Side() { return dynamic_cast<CPWSideHdng*>(grid_->m_CUGSideHdg); }
  CPWTopHdng* Top() { return dynamic_cast<CPWTopHdng*>(grid_->m_CUGTopHdg); }
  CPWCBHdng* Corner() { return dynamic_cast<CPWCBHdng*>(grid_->m_CUGCnrBtn); }
  CPWTab* Tabs() { return grid_->GetSheetTabs(); }
  // The middle of a row's heading (of the heading column given, from the right) in the heading.
  QPoint RowPoint(int32_t row, int fromRight = 0) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(0, row, &r), UG_SUCCESS);
    const int w = GI()->ColWidth(-1 - fromRight);
    int right = GI()->m_sideHdgWidth;
    for (int i = 0; i < fromRight; ++i) right -= GI()->ColWidth(-1 - i);
    return QPoint(right - w / 2, (r.top + r.bottom) / 2);
  }
  QPoint ColPoint(int col) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, 0, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, GI()->m_topHdgHeight - GI()->RowHeight(-1) / 2);
  }
  int16_t Border(int col, int32_t row) {
    CUGCell cell;
    grid_->GetCell(col, row, &cell);
    return cell.GetBorder();
  }
  int Count(UINT message) const {
    int n = 0;
    for (const auto& m : messages_) n += m.message == message;
    return n;
  }
  const FrameMessage* Last(UINT message) const {
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }

  pwfake::FakeDataMgr mgr_;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  QLineEdit* other_ = nullptr;
  std::unique_ptr<RecordingGrid> grid_;
  std::vector<FrameMessage> messages_;
  std::vector<EditRecordSeen> records_;
  // The frame's answers to a chart-use question and to whether it can paste.
  LRESULT chartUse_ = 0;
  LRESULT canPasteLink_ = 0;
};

}  // namespace gridparts
