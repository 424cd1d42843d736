// A click on a chart of a document that highlights chart data, in the program started as pw7
// starts: the chart's data range becomes the selection of the data sheet's grid; without the
// document's highlight flag the grid keeps its selection.
#include <gtest/gtest.h>

#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "app/child_frame.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "tests/app/chart_clicks_live.h"

namespace {

constexpr uint32_t kDocHighlightsChartData = 0x400;

class ChartDataHighlightLive : public pwtest::ChartClicksLive {
 protected:
  PWDataBridge* Bridge() { return doc_->GetDataBridge(); }
  void SetHighlight(bool on) {
    DocRecord* d = DocRecordOf(Bridge()->GetDocRecord());
    ASSERT_NE(d, nullptr);
    d->docFlags = on ? d->docFlags | kDocHighlightsChartData : d->docFlags & ~kDocHighlightsChartData;
  }
  // The grid's selected ranges as the data bridge reads them.
  std::vector<CellRect> Selected() {
    std::vector<CellRect> out;
    CellRect r{};
    for (int32_t more = Bridge()->GetFirstSelectedRange(&r); more; more = Bridge()->GetNextSelectedRange(&r))
      out.push_back(r);
    return out;
  }
  static bool Same(const CellRect& a, const CellRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(ChartDataHighlightLive, AClickOnTheChartSelectsItsDataInTheSheetWhenTheDocumentAsksForIt) {
  ASSERT_TRUE(StartWithSample());
  child_->ShowDataWindow(TRUE);
  Settle();
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  for (bool highlight : {false, true}) {
    SCOPED_TRACE(highlight ? "highlighting" : "not highlighting");
    SetHighlight(highlight);
    grid->ClearSelection();
    grid->SelectRange(4, 9, 4, 9, FALSE);  // one cell away from the chart's data
    Settle();
    const std::vector<CellRect> before = Selected();
    ASSERT_EQ(before.size(), 1u);
    const int16_t chartId = ClickChartOfType(2);
    ASSERT_GT(chartId, 0);
    const std::vector<CellRect> after = Selected();
    ASSERT_EQ(after.size(), 1u);
    if (!highlight) {
      EXPECT_TRUE(Same(after[0], before[0])) << "the grid keeps its selection";
      continue;
    }
    EXPECT_FALSE(Same(after[0], before[0])) << "the chart's data is selected";
    const SheetEntry* sheet = GetCurrentSheet(Bridge()->GetDocRecord());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(std::memcmp(&after[0], sheet->firstSelection, sizeof after[0]), 0)
        << "the grid shows the range the chart draws from";
    EXPECT_GT(after[0].bottom, after[0].top) << "more than one row of the sample's data";
    if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty())
      if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromUtf8(folder + "/chart-data-highlight.png"));
  }
}

}  // namespace
