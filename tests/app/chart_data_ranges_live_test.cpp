// The program started as pw7 starts with its sample: the canvas's service of a chart's cell ranges
// answers them in the order the sheet's link selects them, so showing a chart's data selects its
// own block of the data sheet, not that block with rows and columns exchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/child_frame.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/canvas_win_services.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"

namespace {

class ChartDataRangesLive : public pwtest::StartedProgramMenus {};

TEST_F(ChartDataRangesLive, ShowingAChartsDataSelectsItsBlockTheRightWayRound) {
  ASSERT_TRUE(StartWithSample());
  child_->ShowDataWindow(TRUE);
  DataWind* data = child_->GetDataWindow();
  PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(pwtest::WaitUntil([&] { return grid->m_CUGGrid && grid->m_CUGGrid->GetWidget(); }));
  CPWCanvas* canvas = Wnd()->GetCanvas();
  // The sample's first chart, and the first rectangle of its record 1 (top, left, bottom, right).
  Handle list = GetPortObjectList(canvas->GetPort());
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  int16_t chartId = 0;
  for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity && !chartId; ++n) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (IsChartObjectKind(int16_t(r->kind)) && r->chartId > 0) chartId = r->chartId;
    i = r->next;
  }
  ASSERT_GT(chartId, 0);
  const DocRecord* d = DocRecordOf(GetCanvasDocRecord(canvas));
  ASSERT_NE(d, nullptr);
  Handle store = pwbytes::FromSlot<char*>(d->settingsStore);
  const int32_t block = store ? KeyedStoreFind(store, 0, int16_t(-chartId)) : 0;
  ASSERT_NE(block, 0);
  uint8_t record1[32] = {};
  ASSERT_EQ(KeyedStoreGet(store, block, 1, record1, sizeof record1), kStatusOK);
  const int16_t sheetId = pwbytes::GetI16LE(record1 + 10);
  const CellRect r{pwbytes::GetI32LE(record1 + 16), pwbytes::GetI32LE(record1 + 20), pwbytes::GetI32LE(record1 + 24),
                   pwbytes::GetI32LE(record1 + 28)};
  ASSERT_NE(r.bottom - r.top, r.right - r.left) << "a block that is not square shows the order";

  // The installed service: the record's rectangle as it stands.
  Handle ranges = CanvasGetChartDataRanges(store, chartId, sheetId);
  ASSERT_NE(ranges, nullptr) << "the program installs the service";
  ASSERT_GE(pwml_GetHandleSize(ranges), 16);
  EXPECT_EQ(std::vector<uint8_t>(*ranges, *ranges + 16), std::vector<uint8_t>(record1 + 16, record1 + 32));
  pwml_DisposeHandle(ranges);

  grid->ClearSelection();
  Settle();
  EXPECT_EQ(canvas->ShowChartData(chartId, 0, sheetId), 1);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return grid->IsSelected(r.right, r.bottom); }))
      << "the block's last cell (column " << r.right << ", row " << r.bottom << ") is selected";
  EXPECT_TRUE(grid->IsSelected(r.left, r.top));
  // The cells of the exchanged block that lie outside the chart's own stay unselected.
  for (int32_t row = r.left; row <= r.right; ++row)
    for (int32_t col = r.top; col <= r.bottom; ++col) {
      const bool inside = row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
      EXPECT_EQ(grid->IsSelected(col, row), inside) << "column " << col << ", row " << row;
    }
}

}  // namespace
