#pragma once
// The started program's data window with the page's charts following its cells on their own, as
// the preference asks (the preference put back at the end): the window shown and placed, a
// person's typing into its cells, and the charts brought up to the sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "core/core_vars.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"

namespace pwtest {

class DataWindowLive : public StartedProgramMenus {
 public:
  void TearDown() override {
    if (Handle prefs = GetPrefsHandle(); prefs && prefsKept_) pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_);
    StartedProgramMenus::TearDown();
  }

  // The charts set to follow the sheet on their own; false without the preferences. What they
  // were the first time is what the end puts back.
  bool ChartsFollowTheSheet() {
    Handle prefs = GetPrefsHandle();
    if (!prefs || pwml_GetHandleSize(prefs) < 8) return false;
    if (!prefsKept_) savedPrefsFlags_ = pwbytes::GetU32LE(*prefs + 4);
    prefsKept_ = true;
    pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_ | kPrefsAutoChartUpdates);
    return true;
  }
  // The data window shown and its grid taken; false when it did not show.
  bool ShowDataWindow() {
    child_->ShowDataWindow(TRUE);
    const bool shown = WaitFor([this] { return child_->GetDataWindow() && child_->GetDataWindow()->IsWindowVisible(); });
    Settle();
    data_ = child_->GetDataWindow();
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    return shown;
  }
  // On the smallest screen the tests run on (800 x 600), which the window keeps to; the sheet
  // scrolled to its first cell.
  void PlaceDataWindow() {
    RECT r{};
    data_->GetWindowRect(&r);
    r.top = std::min<LONG>(r.top, 140);
    r = RECT{0, r.top, 780, r.top + 440};
    data_->MoveWindow(r);
    Settle();
    grid_->SetLeftCol(0);
    grid_->SetTopRow(0);
    Settle();
  }

  QWidget* Cells() const { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click on the cell, the text typed and Return.
  void Type(int col, int32_t row, const char* text) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->GetCurrentCol() == col && grid_->GetCurrentRow() == row; }));
    QTest::keyClick(Cells(), text[0]);
    ASSERT_TRUE(WaitFor([&] { return grid_->m_editInProgress != 0; })) << text;
    QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
    ASSERT_NE(line, nullptr);
    for (const char* c = text + 1; *c; ++c) QTest::keyClick(line, *c);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
  }
  // The charts brought up to the sheet, as the data window's one-second update does; nothing
  // without the data window.
  void ChartsFollow() {
    Settle();
    if (data_) WaitFor([this] { return !data_->IsChangeTimerRunning(); });
    Settle();
  }
  // The page as the window shows it once the charts have followed the sheet.
  QImage Page() {
    ChartsFollow();
    return PageAreaImage();
  }

  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;

 private:
  uint32_t savedPrefsFlags_ = 0;
  bool prefsKept_ = false;
};

}  // namespace pwtest
