#pragma once
// A headless grid of one program sheet for the cell and data source tests: the stand-in grid
// control, a sheet grid information with its memory data source, and the user locale 0x0411.
#include <gtest/gtest.h>

#include <memory>

#include "core/intl_data_mgr.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/clock/clock.h"
#include "platform/locale/locale.h"

namespace pwtest {

class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    clock_.SetLocal(pwclock::LocalTime{2026, 3, 0, 15, 9, 0, 0, 0});
    pwclock::InstallClock(&clock_);
    SetGridWriteFlag(0);
    grid_ = std::make_unique<PWGridCtl>();
    info_ = new CPWGridInfo(0, &mgr_);
    delete grid_->m_GIList[0];
    grid_->m_GIList[0] = info_;
    grid_->m_GI = info_;
    info_->m_multiSelect->m_ctrl = grid_.get();
    mem_ = info_->GetMem();
    mem_->m_ctrl = grid_.get();
    grid_->SetNumberCols(10);
    grid_->SetNumberRows(50);
  }
  void TearDown() override {
    // The cells give their fonts and pens back while the grid is there.
    for (CUGColInfo& c : info_->m_colInfo) c.colDefault.reset();
    mem_->Empty();
    EXPECT_EQ(grid_->GetGridPenCount(), 0);
    for (int i = 0; i < grid_->GetFontCount(); ++i) EXPECT_EQ(grid_->GetFontUseCount(i), 0) << i;
    grid_.reset();
    mgr_.RemoveDataSource(0, mem_);
    delete mem_;
    pwclock::InstallClock(nullptr);
    SetGridWriteFlag(0);
    DisposeIntlDataMgr();
  }

  // A cell of the sheet as the data source makes it.
  PWWinCell* Cell(int col, int row) { return mem_->FindOrMakeCell(col, row); }

  // Installs a column default cell.
  PWWinCell* ColumnDefault(int col) {
    auto cell = std::make_unique<PWWinCell>(info_, col, -1, 0);
    PWWinCell* raw = cell.get();
    info_->m_colInfo[size_t(col)].colDefault = std::move(cell);
    return raw;
  }

  pwclock::ScriptedClock clock_;
  pwfake::FakeDataMgr mgr_;
  std::unique_ptr<PWGridCtl> grid_;
  CPWGridInfo* info_ = nullptr;
  CPWMem* mem_ = nullptr;
};

}  // namespace pwtest
