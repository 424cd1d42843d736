// A line chart made through the gallery on the sample document's page, beside the page's own
// column, line and pie charts, in the program started as pw7 starts: it gets a line and symbols
// for each series the selection holds, and the page shows them. The sheet as the file opens it
// has its current cell alone selected, a chart of one point: a symbol and no line.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QImage>

#include "chart/symbols.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "toolbox/memory.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/sample_document.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int16_t kLineType = pwtest::kSampleLineType;
constexpr int16_t kSeriesLineId = -22;

class GalleryLineChart : public pwtest::GalleryChartLive {
 protected:
  struct Made {
    int16_t index = -1, chartId = 0;
  };
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart) ids.push_back(r->chartId);
      i = r->next;
    }
    return ids;
  }
  // The page's chart whose id is not among those before.
  Made NewChart(const std::vector<int16_t>& before) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart && std::find(before.begin(), before.end(), r->chartId) == before.end())
        return {i, r->chartId};
      i = r->next;
    }
    return {};
  }
  // The chart's own objects tagged with the element id, by series.
  std::vector<ObjectRecord> Elements(int16_t index, int16_t id) {
    std::vector<ObjectRecord> out;
    const ObjectRecord* chart = ObjectRecordAt(List(), index);
    Handle own = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(own, i);
      if (r.elementId == id) out.push_back(r);
      i = r.next;
    }
    return out;
  }
  // The page drawn now, as the window shows it.
  QImage Shown() {
    EXPECT_TRUE(pwtest::PumpUntil(
        [&] { return !Wnd()->ShowsStandIn() && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }))
        << "the page is drawn";
    Wnd()->GetWidget()->repaint();
    return *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  }
  // The polyline's points, copied out of its point pool.
  static std::vector<LPoint> Points(const ObjectRecord& r) {
    std::vector<LPoint> out;
    Handle pool = pwbytes::FromSlot<char*>(r.link);
    const int64_t offset = int32_t(r.data2);
    if (!pool || offset < 0 || offset + kPointListHeaderSize > pwml_GetHandleSize(pool)) return out;
    const uint16_t count = pwbytes::GetU16LE(*pool + offset);
    if (offset + kPointListHeaderSize + int64_t(count) * kPointListPointSize > pwml_GetHandleSize(pool)) return out;
    for (uint16_t i = 0; i < count; ++i) {
      const char* p = *pool + offset + kPointListHeaderSize + i * kPointListPointSize;
      out.push_back(LPoint{pwbytes::GetI32LE(p), pwbytes::GetI32LE(p + 4)});
    }
    return out;
  }
  // Whether the window shows a coloured pixel (not the white, grey or black of the frame, grid and
  // axes) within a pixel of the page point.
  bool ColouredAt(const QImage& shown, LPoint at) {
    Point p{};
    LPtToPt(Port(), at, &p, Point{0, 0});
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (const QPoint q(p.h + dx, p.v + dy); shown.rect().contains(q) && shown.pixelColor(q).hsvSaturation() > 80)
          return true;
    return false;
  }
  void SelectCells(int left, int top, int right, int bottom) {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    grid->ClearSelection();
    grid->SelectRange(left, top, right, bottom, FALSE);
  }
};

// How the chart's data came: the sheet's rows the sample's charts are made from, the gallery's
// own sample data, or the sheet as the file opens it, whose selection is its current cell alone.
struct LineCase {
  const char* name;
  bool sampleData;
  bool allData;  // the gallery's use-all-data box
  int left, top, right, bottom;  // the cells selected by hand; none when right is 0
  size_t lines;  // one a series of more than one point
  size_t symbolSets;  // one a series
};

class GalleryLineChartCases : public GalleryLineChart, public ::testing::WithParamInterface<LineCase> {};

TEST_P(GalleryLineChartCases, TheNewLineChartHasItsSeriesLinesAndSymbolsAndShowsThem) {
  const LineCase& c = GetParam();
  ASSERT_TRUE(StartWithSample());
  if (c.allData) pwprofile::WriteProfileString(QString::fromLatin1(kGallerySection), QStringLiteral("Misc Entries"), QStringLiteral("0101"));
  if (c.right > 0) SelectCells(c.left, c.top, c.right, c.bottom);
  const std::vector<int16_t> before = ChartIds();
  const QImage shownBefore = Shown();
  ASSERT_EQ(MakeFromGallery(kLineType, pwtest::GalleryView::List, c.sampleData), kLineType);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const Made made = NewChart(before);
  ASSERT_GE(made.index, 0) << "a new chart on the page";
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made.chartId), kLineType);
  const std::vector<ObjectRecord> lines = Elements(made.index, kSeriesLineId);
  const std::vector<ObjectRecord> symbols = Elements(made.index, kSymbolRecordId);
  EXPECT_EQ(lines.size(), c.lines);
  EXPECT_EQ(symbols.size(), c.symbolSets);
  for (const ObjectRecord& r : lines) {
    EXPECT_EQ(r.kind, kKindChartPolyline);
    EXPECT_LT(r.bounds.left, r.bounds.right) << "the line runs across the categories";
    // Its symbols stand on it.
    const auto on = std::find_if(symbols.begin(), symbols.end(), [&](const ObjectRecord& s) { return s.chartId == r.chartId; });
    ASSERT_NE(on, symbols.end()) << "series " << r.chartId;
    EXPECT_LE(on->bounds.left, r.bounds.left);
    EXPECT_GE(on->bounds.right, r.bounds.right);
  }
  EXPECT_NE(shownBefore, Shown()) << "the page shows the new chart";
  // Each segment is drawn in its series' colour, half way between the symbols at its ends.
  const QImage shown = Shown();
  for (const ObjectRecord& r : lines) {
    const std::vector<LPoint> points = Points(r);
    ASSERT_GE(points.size(), 2u) << "series " << r.chartId;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
      EXPECT_TRUE(ColouredAt(shown, {(points[i].v + points[i + 1].v) / 2, (points[i].h + points[i + 1].h) / 2}))
          << "series " << r.chartId << ", segment " << i / 2;
  }
}

// A one-cell selection makes a chart of one point: its symbol, and no line to draw.
constexpr int kLast = pwtest::SampleData::kPoints;
INSTANTIATE_TEST_SUITE_P(Data, GalleryLineChartCases,
                         ::testing::Values(LineCase{"SheetRows", false, false, 0, 0, kLast, 2, 2, 2},
                                           LineCase{"OneSheetRow", false, false, 0, 0, kLast, 1, 1, 1},
                                           LineCase{"ValuesOnly", false, false, 1, 1, kLast, 2, 2, 2},
                                           LineCase{"AllData", false, true, 0, 0, 0, 0, 2, 2},
                                           LineCase{"GallerySample", true, false, 0, 0, 0, 0, 3, 3},
                                           LineCase{"AsOpened", false, false, 0, 0, 0, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
