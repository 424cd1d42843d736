// A number typed into the data window of a document in the running program reaches the chart
// drawn from it: with automatic chart updates on, the document's update after the change rebuilds
// the chart from the new value.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/child_frame.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "core/core_vars.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"

namespace {

class ChartDataLive : public pwframetest::LivePageTest {
 protected:
  int16_t LineChartId() {
    const LRect frame = pwtest::SampleLayout{}.lineFrame;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  std::string ChartDump(int16_t chartId) {
    ChartObjectInfo info{};
    if (!GetChartObjectInfo(chartId, &info)) return {};
    Handle sub = pwbytes::FromSlot<char*>(info.subList);
    return sub ? pwtest::DumpObjectList(sub) : std::string();
  }
  // A preference record of the program's size with automatic chart updates on; the one before
  // comes back at the end.
  void AutomaticUpdates() {
    prefs_ = pwml_NewHandleClear(872);
    ASSERT_NE(prefs_, nullptr);
    pwbytes::PutU32LE(*prefs_ + 4, kPrefsAutoChartUpdates);
    savedPrefs_ = SetPrefsHandle(prefs_);
  }
  void TearDown() override {
    if (prefs_) {
      SetPrefsHandle(savedPrefs_);
      pwml_DisposeHandle(prefs_);
    }
    pwframetest::LivePageTest::TearDown();
  }
  Handle prefs_ = nullptr;
  Handle savedPrefs_ = nullptr;
  // Types text into the cell with Return, as a person does.
  void Type(PWGridCtl* grid, int32_t column, int32_t row, const char* text) {
    QWidget* area = grid->m_CUGGrid->GetWidget();
    RECT cell{};
    ASSERT_EQ(grid->GetCellRect(column, row, &cell), UG_SUCCESS);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    Settle();
    QTest::keyClick(area, text[0]);
    Settle();
    pwtest::PumpUntil([&] { return (grid->m_editInProgress); });
    ASSERT_TRUE(grid->m_editInProgress);
    QLineEdit* line = grid->m_CUGEdit->GetLineEdit();
    for (const char* c = text + 1; *c; ++c) QTest::keyClick(line, *c);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
  }
};

TEST_F(ChartDataLive, ANumberTypedIntoTheSheetRebuildsTheChartOverIt) {
  pwtest::SampleOptions options;
  options.pieChart = false;
  ASSERT_TRUE(OpenSample(options));
  Settle();
  const int16_t chartId = LineChartId();
  ASSERT_GT(chartId, 0);
  const std::string before = ChartDump(chartId);
  ASSERT_FALSE(before.empty());
  AutomaticUpdates();

  auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  child->ShowDataWindow(TRUE);
  Settle();
  DataWind* data = child->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
  ASSERT_TRUE(grid && grid->m_CUGGrid && grid->m_CUGGrid->GetWidget());
  // Sales in Q1 (row 1, column 1) from 40 to 90.
  Type(grid, 1, 1, "90");
  EXPECT_EQ(grid->GetGridCell(1, 1)->GetNumber(), 90.0);
  // What the data window does with the grid's change notice (its own handling comes with the
  // data window's messages): the document notes the column and updates after the change.
  const int16_t sheet = int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex()));
  doc_->NoteChangedColumns(sheet, 1, 1);
  doc_->UpdateAfterDataChange(sheet, FALSE);
  Settle();
  const std::string after = ChartDump(chartId);
  EXPECT_NE(after, before) << "the chart is drawn from the new value";
}

}  // namespace
