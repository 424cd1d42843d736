#pragma once
// A headless data sheet grid under a parent window, for the junction and the entries: one sheet
// of the grid's new-sheet size, or of the size a test grid asks, and user locale 0x0411.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/intl_data_mgr.h"
#include "exchange/app_progress_window.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/fakes/grid/fake_data_mgr.h"

namespace pwtest {

// A grid whose sheets are small, so that the sheet's limits are reached in a test.
class SmallGridCtl : public PWGridCtl {
 public:
  SmallGridCtl(PWDataMgr* mgr, int maxRows, int maxColumns) : PWGridCtl(mgr) {
    m_maxRows = maxRows;
    m_maxCols = maxColumns;
    m_newSheetRows = maxRows;
    m_newSheetCols = maxColumns;
  }
};

class SheetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::WindowSpec ws;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kGridMsgQueryChartUse) {
        chartQueries_.push_back(*reinterpret_cast<const RECT*>(l));
        return chartUse_;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    parent_ = pwmessages::CreateNativeWindow(ws);
    ASSERT_NE(parent_, HWND(0));
    MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
    SetAppProgressWindow(&progress_);
  }
  void TearDown() override {
    ResetAppProgressWindow();
    DropGrid();
    pwmessages::DestroyWindow(parent_);
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    }
    DisposeIntlDataMgr();
  }

  void MakeGrid(std::unique_ptr<PWGridCtl> grid) {
    DropGrid();
    grid_ = std::move(grid);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
  }
  void DropGrid() {
    if (!grid_) return;
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i)
      static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)])->ReleaseSheetData();
    grid_.reset();
  }

  // The stored value of a data cell; kind 0xFFFF when the grid has none there.
  PWWinValueCell Value(int col, int row) {
    PWWinValueCell v;
    if (grid_->GetCellValue(col, row, &v) != 0) v.SetValueKind(0xFFFF);
    return v;
  }
  std::u16string Text(int col, int row) {
    const PWWinValueCell v = Value(col, row);
    return v.GetText() ? std::u16string(v.GetText()) : std::u16string();
  }

  pwfake::FakeDataMgr mgr_;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  CProgressWindow progress_;
  // What the parent frame answers when asked whether a chart uses a range, and what it was asked.
  LRESULT chartUse_ = 0;
  std::vector<RECT> chartQueries_;
};

}  // namespace pwtest
