// The drawing window's chart requests in the program started as pw7 starts: the vector chart's
// magnitude axis item follows the chart's XY mode, and the requests of the chart dialogs reach the
// selected chart of the page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_object_info.h"
#include "chart/chart_settings_store.h"
#include "core/commands.h"
#include "draw/page_coords.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/chart_attribute_request.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/object_dump.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kAxes = QStringLiteral("軸");

class DrawingWndChartSlotsLive : public pwtest::GalleryChartLive {
 protected:
  // Four columns of numbers under their headers, selected: one vector per row.
  void SelectVectorData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int32_t row = 1; row <= 4; ++row)
      for (int32_t column = 1; column <= 4; ++column)
        grid->SetCellText(column, row,
                          reinterpret_cast<const char16_t*>(QString::number(row + column).utf16()), 0);
    grid->ClearSelection();
    grid->SelectRange(1, 1, 4, 4, FALSE);
  }
  // The chart made the engine's current chart, as a dialog's request makes it.
  void MakeEngineChart(int16_t chartId) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
  }
  // The objects the chart is drawn with, one line each.
  std::string ChartDump(int16_t chartId) {
    ChartObjectInfo info{};
    if (!GetChartObjectInfo(chartId, &info)) return {};
    Handle sub = pwbytes::FromSlot<char*>(info.subList);
    return sub ? pwtest::DumpObjectList(sub) : std::string();
  }
  struct AxisItem {
    UINT id;
    bool enabled;
    bool operator==(const AxisItem&) const = default;
  };
  std::vector<AxisItem> AxisItems() {
    QMenu* sub = OpenSubmenu(OpenMenu(kChart), kAxes);
    std::vector<AxisItem> items;
    if (sub)
      for (QAction* a : sub->actions()) items.push_back({pwmfc::CommandId(a), a->isEnabled()});
    CloseMenus();
    return items;
  }
};

TEST_F(DrawingWndChartSlotsLive, TheVectorChartsMagnitudeAxisItemIsOnlyOfferedInItsMagnitudeMode) {
  ASSERT_TRUE(StartWithSample());
  SelectVectorData();
  ASSERT_EQ(MakeFromGallery(44, pwtest::GalleryView::Grouped), 44);
  const int16_t vector = ClickChartOfType(44);
  ASSERT_GT(vector, 0);
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), vector);
  // XY mode 1 (start plus change), the type's default: no magnitudes, so their axis is grey.
  const std::vector<AxisItem> startAndChange = AxisItems();

  ASSERT_EQ(startAndChange.size(), 3u);
  EXPECT_TRUE(startAndChange[0].enabled);
  EXPECT_TRUE(startAndChange[1].enabled);
  EXPECT_FALSE(startAndChange[2].enabled);
  if (const QString shot = qEnvironmentVariable("PW_VECTOR_AXIS_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    QMenu* sub = OpenSubmenu(OpenMenu(kChart), kAxes);
    // Time for the screen to be drawn for a person to look at; nothing reads state after it.
    QTest::qWait(300);
    if (sub) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    CloseMenus();
  }
  // The vector options set to start, magnitude and angle: the same items, the third one live.
  MakeEngineChart(vector);
  uint8_t options[48] = {};
  ASSERT_LE(GetChartRecord(280, 0, 0, options, sizeof options), 0);
  EXPECT_EQ(pwbytes::GetI16LE(options + 2), 1);
  pwbytes::PutU16LE(options + 2, 3);
  ASSERT_LE(SetChartRecord(280, 0, 0, options, sizeof options), 0);
  const std::vector<AxisItem> magnitudes = AxisItems();
  ASSERT_EQ(magnitudes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(magnitudes[i].id, startAndChange[i].id) << i;
    EXPECT_TRUE(magnitudes[i].enabled) << i;
  }
  // Choosing it opens the axis sheet of that axis.
  dialogs_.clear();
  EXPECT_TRUE(Choose(kChart, magnitudes[2].id, kAxes));
  EXPECT_NE(std::find(dialogs_.begin(), dialogs_.end(), "CAxisDialogPropSheet"), dialogs_.end());
}

// The chart attribute request and the legend block go to the clicked chart and come back.
TEST_F(DrawingWndChartSlotsLive, TheChartStateAndLegendBlocksReadAndWriteTheSelectedChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  CDrawingWnd* wnd = Wnd();
  std::vector<uint8_t> state(chartreq::kRequestSize, 0);
  pwbytes::PutU16LE(state.data() + chartreq::kChartId, uint16_t(column));
  pwbytes::PutU32LE(state.data() + chartreq::kMask1Low, 0x4000);  // the chart header
  ASSERT_EQ(wnd->GetChartState(state.data()), 1);
  uint8_t header[80] = {};
  ASSERT_TRUE(wnd->GetCanvas()->GetChartMainRecord(column, header));
  EXPECT_EQ(std::memcmp(state.data() + 32, header, sizeof header), 0);
  EXPECT_EQ(pwbytes::GetI16LE(state.data() + 32), 2);
  // A flag set in the request is stored in the chart.
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  pwbytes::PutU32LE(state.data() + 36, flags ^ 0x800);
  ASSERT_EQ(wnd->SetChartState(state.data(), FALSE), 1);
  ASSERT_TRUE(wnd->GetCanvas()->GetChartMainRecord(column, header));
  EXPECT_EQ(pwbytes::GetU32LE(header + 4), flags ^ 0x800);

  // The legend block: the chart's type and flags first, the legend shown from flag 0x2000.
  ASSERT_EQ(ClickChartOfType(2), column);
  int32_t legend[17] = {};
  ASSERT_EQ(wnd->GetChartStyle(legend), 1);
  EXPECT_EQ(legend[0], 2);
  EXPECT_EQ(uint32_t(legend[1]), flags ^ 0x800);
  constexpr int kLegendShown = 12;
  const int32_t shown = legend[kLegendShown];
  EXPECT_EQ(shown, (flags & 0x2000) ? 1 : 0);
  legend[kLegendShown] = shown ? 0 : 1;
  EXPECT_EQ(wnd->SetChartStyle(legend), 0);
  ASSERT_TRUE(wnd->GetCanvas()->GetChartMainRecord(column, header));
  EXPECT_EQ((pwbytes::GetU32LE(header + 4) & 0x2000) != 0, !shown);
}

// The XY vector chart made from the gallery and clicked: its legend block offers the size legend
// only in the magnitude mode of its options, and shows it by their option bit 1, whichever way its
// arrows are anchored.
TEST_F(DrawingWndChartSlotsLive, TheXYVectorChartsLegendBlockOffersItsSizeLegendInItsMagnitudeMode) {
  ASSERT_TRUE(StartWithSample());
  SelectVectorData();
  ASSERT_EQ(MakeFromGallery(44, pwtest::GalleryView::Grouped), 44);
  const int16_t vector = ClickChartOfType(44);
  ASSERT_GT(vector, 0);
  CDrawingWnd* wnd = Wnd();
  constexpr int kOverlayFlags = 6, kOverlayAllowed = 11, kOverlayLegendShown = 14;
  struct Row {
    int16_t anchor, mode;
    uint32_t options;
    bool offered, hidden;
  };
  const Row rows[] = {{2, 1, 0x9, false, true}, {3, 1, 0x9, false, true}, {2, 3, 0x9, true, false},
                      {2, 3, 0x8, true, true},  {3, 3, 0x1, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "anchor " << row.anchor << ", mode " << row.mode);
    MakeEngineChart(vector);
    uint8_t options[48] = {};
    ASSERT_LE(GetChartRecord(280, 0, 0, options, sizeof options), 0);
    pwbytes::PutU16LE(options + 0, uint16_t(row.anchor));
    pwbytes::PutU16LE(options + 2, uint16_t(row.mode));
    pwbytes::PutU32LE(options + 4, row.options);
    ASSERT_LE(SetChartRecord(280, 0, 0, options, sizeof options), 0);
    ASSERT_EQ(ClickChartOfType(44), vector);
    int32_t legend[17] = {};
    ASSERT_EQ(wnd->GetChartStyle(legend), 1);
    EXPECT_EQ(legend[0], 44);
    EXPECT_EQ(legend[kOverlayAllowed], row.offered ? 1 : 0);
    EXPECT_EQ(legend[kOverlayLegendShown], row.hidden ? 1 : 0) << "the size legend hidden";
    if (!row.offered) continue;
    // Shown or hidden through the block: bit 1 of the options turns, nothing else of them.
    legend[kOverlayFlags] = row.hidden ? 0 : 0x2000;
    EXPECT_EQ(wnd->SetChartStyle(legend), 0);
    MakeEngineChart(vector);
    ASSERT_LE(GetChartRecord(280, 0, 0, options, sizeof options), 0);
    EXPECT_EQ(pwbytes::GetU32LE(options + 4), row.options ^ 0x1);
    EXPECT_EQ(pwbytes::GetI16LE(options + 0), row.anchor);
    EXPECT_EQ(pwbytes::GetI16LE(options + 2), row.mode);
  }
}

// Selecting the current chart rebuilds it from its settings; deselecting rebuilds nothing.
TEST_F(DrawingWndChartSlotsLive, SelectingTheCurrentChartRebuildsItFromItsSettings) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  CDrawingWnd* wnd = Wnd();
  ASSERT_EQ(wnd->SelectCurrentChart(TRUE), 1);
  const std::string built = ChartDump(column);
  ASSERT_NE(built.find("key=(41,0,0)"), std::string::npos) << built;
  // The legend moved in the settings alone: the drawing stays until the chart is rebuilt.
  auto MoveLegend = [&](int32_t points) {
    MakeEngineChart(column);
    uint8_t legend[64] = {};
    ASSERT_LE(GetChartRecord(96, 0, 0, legend, sizeof legend), 0);
    pwbytes::PutU32LE(legend + 56, uint32_t(pwbytes::GetI32LE(legend + 56) + points * 256));
    ASSERT_LE(SetChartRecord(96, 0, 0, legend, sizeof legend), 0);
  };
  MoveLegend(20);
  EXPECT_EQ(wnd->HiliteCurrentChart(FALSE), 1);
  EXPECT_EQ(wnd->SelectCurrentChart(FALSE), 1);
  EXPECT_EQ(ChartDump(column), built);
  EXPECT_EQ(wnd->SelectCurrentChart(TRUE), 1);
  const std::string moved = ChartDump(column);
  EXPECT_NE(moved, built);
  // Moved back, the rebuild through the other slot draws it as before.
  MoveLegend(-20);
  EXPECT_EQ(wnd->HiliteCurrentChart(TRUE), 1);
  EXPECT_EQ(ChartDump(column), built);
  EXPECT_EQ(wnd->GetCanvas()->GetSelectedChartId(), column);
}

// The symbol dialog's view of the series: each series' kind and its entry from its symbol record.
TEST_F(DrawingWndChartSlotsLive, SeriesKindsAndEntriesComeFromEachSeriesSymbolRecord) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  CDrawingWnd* wnd = Wnd();
  const struct {
    int16_t symbol;
    uint8_t flags;
    int16_t kind;
    int16_t pictureFlag;
  } rows[] = {
      {-1, 0x04, 5, 0},    // no symbol, whatever the flags say
      {7, 0x0C, 4, 1},     // a library picture
      {7, 0x04, 2, 0},     // a built-in symbol
      {0x41, 0x00, 3, -1}, // a font's character
  };
  MakeEngineChart(column);
  for (size_t i = 0; i < std::size(rows); ++i) {
    uint8_t r[40] = {};
    pwbytes::PutU16LE(r + 0, uint16_t(100 + i));  // font
    r[2] = uint8_t(9 + i);                         // size
    r[5] = uint8_t(20 + i);                        // colour
    pwbytes::PutU16LE(r + 8, uint16_t(rows[i].symbol));
    r[24] = rows[i].flags;
    r[25] = 0x80;
    r[26] = uint8_t(30 + i);
    r[27] = uint8_t(40 + i);
    r[28] = uint8_t(50 + i);
    pwbytes::PutU16LE(r + 30, uint16_t(0x1234 + i));
    ASSERT_LE(SetChartRecord(-21, int16_t(i + 1), 0, r, sizeof r), 0);
  }
  std::vector<uint8_t> entries(20 * std::size(rows), 0xEE);
  ASSERT_EQ(wnd->GetSeriesEntries(21, entries.data(), 0, int32_t(std::size(rows))), 1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    int16_t kind = 0;
    // Chart 0 stands for the symbol records.
    ASSERT_EQ(wnd->GetSeriesKind(0, int32_t(i), &kind), 1) << i;
    EXPECT_EQ(kind, rows[i].kind) << i;
    const uint8_t* e = entries.data() + 20 * i;
    EXPECT_EQ(pwbytes::GetI16LE(e + 0), int16_t(100 + i)) << i;
    EXPECT_EQ(pwbytes::GetI16LE(e + 2), 0) << i;
    EXPECT_EQ(pwbytes::GetI16LE(e + 4), int16_t(9 + i)) << i;
    EXPECT_EQ(pwbytes::GetI16LE(e + 6), rows[i].symbol) << i;
    EXPECT_EQ(e[8], 20 + i) << i;
    EXPECT_EQ(pwbytes::GetI16LE(e + 10), rows[i].pictureFlag) << i;
    EXPECT_EQ(pwbytes::GetU16LE(e + 12), 0x1234 + i) << i;
    EXPECT_EQ(e[14], 30 + i) << i;
    EXPECT_EQ(e[16], 40 + i) << i;
    EXPECT_EQ(e[17], 50 + i) << i;
    EXPECT_EQ(pwbytes::GetU16LE(e + 18), 0x8000 | rows[i].flags) << i;
  }
  // From the second series on, the same entries one place earlier.
  std::vector<uint8_t> later(20 * 2, 0);
  ASSERT_EQ(wnd->GetSeriesEntries(21, later.data(), 1, 2), 1);
  EXPECT_EQ(std::memcmp(later.data(), entries.data() + 20, later.size()), 0);
}

// The 3D view dialog's preview block: frame, centres in percent, ratio, azimuth, elevation, then
// the nine points projected in place.
TEST_F(DrawingWndChartSlotsLive, ThePreviewBlockGetsTheBoxCornersProjectedInsideItsFrame) {
  ASSERT_TRUE(StartWithSample());
  auto Project = [&](int16_t azimuth, int16_t elevation) {
    uint8_t b[74] = {};
    const int16_t frame[4] = {10, 20, 210, 220};
    for (int i = 0; i < 4; ++i) pwbytes::PutU16LE(b + 2 * i, uint16_t(frame[i]));
    for (int i = 0; i < 3; ++i) pwbytes::PutF64LE(b + 8 + 8 * i, 50.0);
    pwbytes::PutU16LE(b + 32, 100);
    pwbytes::PutU16LE(b + 34, uint16_t(azimuth));
    pwbytes::PutU16LE(b + 36, uint16_t(elevation));
    std::memset(b + 38, 0x7F, 36);
    EXPECT_EQ(Wnd()->ApplyChartPosition(b), 1);
    std::vector<Point> points(9);
    for (int i = 0; i < 9; ++i)
      points[i] = Point{pwbytes::GetI16LE(b + 38 + 4 * i), pwbytes::GetI16LE(b + 40 + 4 * i)};
    return points;
  };
  // Seen straight from the front: B lies right of A, D above it; the eye at the box's middle.
  const std::vector<Point> front = Project(0, 0);
  const Point a = front[0], b = front[1], d = front[3], eye = front[8];
  EXPECT_EQ(b.v, a.v);
  EXPECT_GT(b.h, a.h);
  EXPECT_EQ(d.h, a.h);
  EXPECT_LT(d.v, a.v);
  EXPECT_NEAR(eye.h, (a.h + b.h) / 2, 1);
  EXPECT_NEAR(eye.v, (a.v + d.v) / 2, 1);
  for (const Point& p : front) {
    EXPECT_GE(p.h, 20);
    EXPECT_LE(p.h, 220);
    EXPECT_GE(p.v, 10);
    EXPECT_LE(p.v, 210);
  }
  // Turned and raised, the depth edge A-C shows.
  const std::vector<Point> turned = Project(30, 20);
  EXPECT_NE(turned[2].h, turned[0].h);
  EXPECT_NE(turned[2].v, turned[0].v);
}

TEST(DrawingWndChartSlots, WithoutACanvasEveryChartRequestAnswers0) {
  CDrawingWnd wnd;
  std::vector<uint8_t> block(chartreq::kRequestSize, 0);
  int16_t kind = 0;
  EXPECT_EQ(wnd.SelectCurrentChart(TRUE), 0);
  EXPECT_EQ(wnd.HiliteCurrentChart(FALSE), 0);
  EXPECT_EQ(wnd.ApplyChartPosition(block.data()), 0);
  EXPECT_EQ(wnd.GetCurrentSeries(), 0);
  EXPECT_EQ(wnd.GetSeriesEntries(21, block.data(), 0, 1), 0);
  EXPECT_EQ(wnd.GetSeriesStyle(1, block.data(), 256), 0);
  EXPECT_EQ(wnd.GetSeriesKind(0, 0, &kind), 0);
  EXPECT_EQ(wnd.GetChartStyle(block.data()), 0);
  EXPECT_EQ(wnd.SetChartStyle(block.data()), 0);
  EXPECT_EQ(wnd.GetChartState(block.data()), 0);
  EXPECT_EQ(wnd.SetChartState(block.data(), TRUE), 0);
  EXPECT_EQ(wnd.GetValueLabels(block.data()), 0);
  EXPECT_EQ(wnd.SetValueLabels(block.data(), TRUE), 0);
  EXPECT_EQ(std::count(block.begin(), block.end(), 0), int(block.size()));
}

}  // namespace
