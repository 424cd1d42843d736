// Charts made from the gallery in the program started as pw7 starts, then resized as the page's
// layout resizes a chart object: a table's rows and columns, a multiple pie's pies and a 3D chart's
// box follow the new bounds; and a multiple pie's frame dragged by its corner with the mouse.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "chart/chart_engine_services.h"
#include "chart/chart_frame_layout.h"
#include "chart/chart_list.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/types/multiple_pie.h"
#include "chart/types/table_chart.h"
#include "core/status.h"
#include "draw/page_coords.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/mouse_drag.h"

namespace {

using pwbytes::GetI32LE;

constexpr int16_t kTableType = 40;
constexpr int16_t kMultiplePieType = 38;
constexpr int16_t k3DColumnType = 5;

class ChartResizeLive : public pwtest::GalleryChartLive {
 protected:
  // The chart made from the gallery on the three columns put in and selected, waited for until it
  // is on the page: its index there and its id.
  int16_t Make(int16_t type, int16_t* chartId, bool threeD = false) {
    if (!threeD) return MakeOnThreeColumns(type, chartId);
    EXPECT_TRUE(PutAndSelectThreeColumns());
    const int32_t made = MakeThreeD(type);
    EXPECT_EQ(made, type) << "the gallery offers the type";
    if (made != type) return -1;
    WaitFor([&] { return ChartObjectOfType(type, chartId) >= 0; });
    return ChartObjectOfType(type, chartId);
  }
  // グラフ › ギャラリー with its 立体 choice clicked, the type clicked in its list, then OK.
  int32_t MakeThreeD(int32_t wanted) {
    int32_t chosen = -1;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      // The gallery shown and the work its showing posted run.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(static_cast<CChartGallery*>(r.dialog)->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      auto* g = static_cast<CChartGallery*>(r.dialog);
      auto* threeD = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallery3D));
      if (threeD) QTest::mouseClick(threeD, Qt::LeftButton, {}, QPoint(6, threeD->height() / 2));
      if (threeD) pwtest::WaitUntil([threeD] { return threeD->isChecked(); });
      pwtest::PumpUntilIdle();  // the list's refill
      CChartListCtrl* list = g->List();
      for (int i = 0; i < list->count() && chosen != wanted; ++i) {
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        chosen = g->GetSelectedChartType();
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(chosen == wanted ? IDOK : IDCANCEL)), Qt::LeftButton);
      return IDCANCEL;
    };
    const bool onMenu = Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    Settle();
    return onMenu ? chosen : -1;
  }
  LRect Bounds(int16_t index) { return ObjectRecordAt(List(), index)->bounds; }
  // The bounds grown by dh at the right and dv at the bottom, as the layout resizes an object.
  static LRect Grown(LRect b, int32_t dv, int32_t dh) { return LRect{b.top, b.left, b.bottom + dv, b.right + dh}; }
  // The first object of the chart's own list keyed (id, sub, subsub); its geometry.
  bool Member(int16_t index, int16_t id, int16_t sub, int16_t subsub, LRect* geometry) {
    Handle own = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), index)->data);
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t j = h ? h->head : -1; j >= 0; j = ObjectRecordAt(own, j)->next) {
      const ObjectRecord& r = *ObjectRecordAt(own, j);
      if (r.elementId == id && r.chartId == sub && r.chartPart == subsub) {
        *geometry = r.geometry;
        return true;
      }
    }
    return false;
  }
  MultiPieOptions PieOptions(int16_t chartId) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    MultiPieOptions o{};
    EXPECT_EQ(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
    return o;
  }
  // Pies of their own size, in a grid that is the chart's frame, as the options sheet leaves them
  // with its automatic boxes cleared.
  void FixPieLayout(int16_t chartId) {
    MultiPieOptions o = PieOptions(chartId);
    o.flags &= ~(kMultiPieResetSize | kMultiPieFitGrid);
    ASSERT_EQ(SetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
    ASSERT_TRUE(RegenerateChartNow(Port(), chartId, false));
    Settle();
  }
  // The size records of a table's rows (306, then -304) or columns (307, then -305), as drawn.
  std::vector<int32_t> Bands(int16_t chartId, bool columns) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    TableOptions o{};
    EXPECT_EQ(GetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o), kStatusOK);
    const bool noHeader = o.flags2 & (columns ? kTableNoHeaderColumn : kTableNoHeaderRow);
    std::vector<int32_t> sizes;
    for (int16_t n = 1; n <= (columns ? o.lastCols : o.lastRows); ++n) {
      const bool header = !noHeader && n == 1;
      BandInfo b{};
      const int16_t id = header ? (columns ? kHeaderColumnSizeId : kHeaderRowSizeId) : (columns ? kColumnSizeId : kRowSizeId);
      EXPECT_EQ(GetChartRecord(id, header ? 0 : int16_t(noHeader ? n : n - 1), 0, &b, sizeof b), kStatusOK);
      sizes.push_back(b.size);
    }
    return sizes;
  }
};

TEST_F(ChartResizeLive, ATablesRowsAndColumnsScaleWithItsFrame) {
  ASSERT_TRUE(StartWithSample());
  int16_t chartId = 0;
  const int16_t index = Make(kTableType, &chartId);
  ASSERT_GE(index, 0) << "the gallery makes a table";
  const std::vector<int32_t> rows = Bands(chartId, false), columns = Bands(chartId, true);
  ASSERT_FALSE(rows.empty());
  ASSERT_FALSE(columns.empty());
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &frame), kStatusOK);
  const int32_t height = frame.bottom - frame.top, width = frame.right - frame.left;
  ASSERT_GT(height, 0);
  ASSERT_GT(width, 0);

  // Half as high again and twice as wide.
  const LRect to = Grown(Bounds(index), height / 2, width);
  ASSERT_EQ(ResizeChartObject(Port(), List(), index, &to), 1);
  Settle();
  // The plot frame moves by the bounds' edges.
  const double byHeight = double(height + height / 2) / height, byWidth = 2.0;
  const std::vector<int32_t> rowsAfter = Bands(chartId, false), columnsAfter = Bands(chartId, true);
  ASSERT_EQ(rowsAfter.size(), rows.size());
  ASSERT_EQ(columnsAfter.size(), columns.size());
  for (size_t n = 0; n < rows.size(); ++n) EXPECT_EQ(rowsAfter[n], int32_t(rows[n] * byHeight)) << "row " << n + 1;
  for (size_t n = 0; n < columns.size(); ++n)
    EXPECT_EQ(columnsAfter[n], int32_t(columns[n] * byWidth)) << "column " << n + 1;
  // The rebuilt table stands in the wider cells.
  LRect background{};
  ASSERT_TRUE(Member(index, kTableBackgroundId, 1, 0, &background));
  int32_t across = 0;
  for (int32_t w : columnsAfter) across += w;
  EXPECT_EQ(background.right - background.left, across);
}

TEST_F(ChartResizeLive, AMultiplePiesPiesScaleWithItsFrame) {
  ASSERT_TRUE(StartWithSample());
  int16_t chartId = 0;
  const int16_t index = Make(kMultiplePieType, &chartId);
  ASSERT_GE(index, 0) << "the gallery makes a multiple pie";
  FixPieLayout(chartId);
  const MultiPieOptions before = PieOptions(chartId);
  LRect pie{};
  ASSERT_TRUE(Member(index, int16_t(-kPieFrameRecordId), 1, 1, &pie));
  EXPECT_EQ(pie.right - pie.left, before.pieWidth);
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &frame), kStatusOK);
  const int32_t height = frame.bottom - frame.top, width = frame.right - frame.left;

  // Wider than high still, so that no box is stacked below it: the plot frame moves by the
  // bounds' edges.
  const LRect to = Grown(Bounds(index), height / 2, width);
  ASSERT_EQ(ResizeChartObject(Port(), List(), index, &to), 1);
  Settle();
  const MultiPieOptions o = PieOptions(chartId);
  EXPECT_EQ(o.pieWidth, int32_t(before.pieWidth * (double(2 * width) / width)));
  EXPECT_EQ(o.pieHeight, int32_t(before.pieHeight * (double(height + height / 2) / height)));
  // The pies are rebuilt at that size.
  ASSERT_TRUE(Member(index, int16_t(-kPieFrameRecordId), 1, 1, &pie));
  EXPECT_EQ(pie.right - pie.left, o.pieWidth);
  EXPECT_EQ(pie.bottom - pie.top, o.pieHeight);
}

TEST_F(ChartResizeLive, A3DChartsBoxFollowsItsBounds) {
  ASSERT_TRUE(StartWithSample());
  int16_t chartId = 0;
  const int16_t index = Make(k3DColumnType, &chartId, true);
  ASSERT_GE(index, 0) << "the gallery makes a 3D column chart";
  ASSERT_EQ(ObjectRecordAt(List(), index)->kind, kKindChart3D);
  uint8_t before[kChartOptionsSize] = {};
  ASSERT_EQ(GetChartOptions(chartId, before), kStatusOK);
  const LRect from = Bounds(index);
  const int32_t height = from.bottom - from.top, width = from.right - from.left;

  // Moved 36 points right and made twice as high and wide.
  LRect to{from.top, from.left + 36 * 256, from.bottom + height, from.right + 36 * 256 + width};
  ASSERT_EQ(ResizeChartObject(Port(), List(), index, &to), 1);
  Settle();
  uint8_t after[kChartOptionsSize] = {};
  ASSERT_EQ(GetChartOptions(chartId, after), kStatusOK);
  LPoint centre{GetI32LE(before + kBoxCentre), GetI32LE(before + kBoxCentre + 4)};
  MapLPt(&centre, &from, &to);
  EXPECT_EQ(GetI32LE(after + kBoxCentre), centre.v);
  EXPECT_EQ(GetI32LE(after + kBoxCentre + 4), centre.h);
  // Every axis of the box grows; none shrinks.
  for (int32_t at : {kBoxSizeAxis1, kBoxSizeAxis3, kBoxSizeAxis5})
    EXPECT_GT(GetI32LE(after + at), GetI32LE(before + at)) << "box size at " << at;
  // The rebuilt chart stands round the moved centre.
  const LRect drawn = Bounds(index);
  EXPECT_LT(drawn.left, centre.h);
  EXPECT_GT(drawn.right, centre.h);
}

TEST_F(ChartResizeLive, DraggingAMultiplePiesFrameCornerSizesThePies) {
  ASSERT_TRUE(StartWithSample());
  int16_t chartId = 0;
  const int16_t index = Make(kMultiplePieType, &chartId);
  ASSERT_GE(index, 0);
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  Settle();
  pwtest::PumpUntil([&] { return (PieOptions(chartId).flags & kMultiPieResetSize); });
  ASSERT_TRUE(PieOptions(chartId).flags & kMultiPieResetSize);
  LRect pie{};
  ASSERT_TRUE(Member(index, int16_t(-kPieFrameRecordId), 1, 1, &pie));

  // A first click in the chart selects it and shows the pie frame's handles.
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &frame), kStatusOK);
  const LRect b = Bounds(index);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}));
  Settle();
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) != 0; });
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  ASSERT_TRUE(Member(index, int16_t(-kPieFrameRecordId), 1, 1, &pie));

  const QPoint corner = At(LPoint{pie.bottom, pie.right});
  const QPoint to = corner + QPoint(30, 20);
  QWidget* widget = Wnd()->GetWidget();
  pwtest::DragWhileTracked(widget, corner, {(corner + to) / 2, to});
  pwmessages::DispatchWaiting();
  Settle();

  LPoint let{};
  PtToLPt(Port(), Point{int16_t(to.y()), int16_t(to.x())}, &let);
  const MultiPieOptions o = PieOptions(chartId);
  EXPECT_FALSE(o.flags & kMultiPieResetSize) << "the dragged size is kept at the next build";
  EXPECT_NEAR(o.pieWidth, let.h - pie.left, 256) << "the corner follows the mouse, within a pixel";
  EXPECT_NEAR(o.pieHeight, let.v - pie.top, 256);
  LRect rebuilt{};
  ASSERT_TRUE(Member(index, int16_t(-kPieFrameRecordId), 1, 1, &rebuilt));
  EXPECT_EQ(rebuilt.right - rebuilt.left, o.pieWidth);
  EXPECT_EQ(rebuilt.bottom - rebuilt.top, o.pieHeight);
}

}  // namespace
