// The parts of a chart dragged with the mouse on the page of the program started as pw7: an axis
// line dragged off the plot frame, and the legend's box pulled by a corner of its outline, each
// kept by the chart's settings through a save and a reopen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "chart/axis_record.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/legend.h"
#include "core/current_records.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

struct ElementKey {
  int16_t part, sub, subsub;
};
constexpr ElementKey kValueAxis{-2, 1, 0};
constexpr ElementKey kLegendBox{kLegendBoxRecordId, 0, 0};
constexpr ElementKey kFirstSwatch{-38, 1, 0};
constexpr ElementKey kFirstName{-46, 1, 0};
constexpr ElementKey kFirstBar{-11, 1, 1};

class ChartElementDragLive : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::ExitProgram(app_);
  }
  bool Opened() {
    pwtest::PumpUntil([this] {
      doc_ = pwtest::FirstProgramDocument(*app_);
      view_ = pwtest::DocumentView(doc_);
      return view_ && Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible();
    });
    if (!view_ || !Wnd() || !Wnd()->GetWidget()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    Settle();
    return true;
  }
  // The sample's column chart, with its axes and legend, opened as pw7 opens a file.
  bool OpenSample() { return pwtest::StartProgramWithColumnSample(app_, dir_.path()) && Opened(); }
  bool SaveAndReopen() {
    const QString path = dir_.filePath(QStringLiteral("dragged.pw7"));
    if (!doc_->OnSaveDocument(&path)) return false;
    if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty()) {
      const QString kept = QString::fromLocal8Bit(folder) + QLatin1Char('/') +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           QStringLiteral(".pw7");
      QFile::remove(kept);
      QFile::copy(path, kept);
    }
    pwtest::ExitProgram(app_);
    doc_ = nullptr;
    view_ = nullptr;
    return pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("again")), path) && Opened();
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  Handle Sub() { return pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data); }
  int16_t ChartId() { return ObjectRecordAt(List(), 0)->chartId; }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  std::optional<LRect> BoundsOf(ElementKey k) {
    const ObjectListHeader* h = ObjectListHeaderOf(Sub());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(Sub(), i);
          r && r->kind != kKindFreeSlot && r->elementId == k.part && r->chartId == k.sub && r->chartPart == k.subsub)
        return r->bounds;
    return std::nullopt;
  }
  bool Selected(ElementKey k) {
    const ObjectListHeader* h = ObjectListHeaderOf(Sub());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(Sub(), i);
          r && r->kind != kKindFreeSlot && r->elementId == k.part && r->chartId == k.sub && r->chartPart == k.subsub)
        return (r->flags & kObjSelected) != 0;
    return false;
  }
  // A step's end: what it set going has run, the loop idle.
  static void Settle() { pwtest::PumpUntilIdle(); }
  void Click(QPoint p) {
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, p);
    Settle();
  }
  // The chart picked, then the element at the point (a click on the picked chart picks it).
  void Pick(QPoint element) {
    const LRect chart = ObjectRecordAt(List(), 0)->bounds;
    Click(At(LPoint{chart.top + (chart.bottom - chart.top) / 3, chart.left + (chart.right - chart.left) / 2}));
    ASSERT_TRUE(pwtest::PumpUntil([this] { return ObjectRecordAt(List(), 0)->flags & kObjSelected; }));
    Click(element);
  }
  void Drag(QPoint from, QPoint to) {
    pwtest::DragWhileTracked(Wnd()->GetWidget(), from, {from + (to - from) / 2, to});
    Settle();
  }
  AxisRecord Axis(int16_t axis) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(ChartId()), kStatusOK);
    AxisRecord a{};
    EXPECT_LE(GetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a), 0);
    return a;
  }
  LegendRecord Legend() {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(ChartId()), kStatusOK);
    LegendRecord l{};
    EXPECT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &l, sizeof l), kStatusOK);
    return l;
  }
  LRect Frame() {
    LRect f{};
    EXPECT_EQ(GetChartFrame(nullptr, ChartId(), &f), kStatusOK);
    return f;
  }
  QImage Shown() { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy(); }
  void Keep(const QImage& image, const char* name) {
    if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty())
      image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
};

// The value axis picked and dragged left away from the plot: the chart is rebuilt with the axis
// line that far off the frame, and the saved document opens with it there.
TEST_F(ChartElementDragLive, AnAxisLineDraggedOffThePlotStaysThereAfterASaveAndAReopen) {
  ASSERT_TRUE(OpenSample());
  const std::optional<LRect> line = BoundsOf(kValueAxis);
  ASSERT_TRUE(line);
  ASSERT_EQ(Axis(1).offsetDistance, 0);
  const LRect frame = Frame();
  const QPoint on = At(LPoint{(line->top + line->bottom) / 2, line->left});
  Pick(on);
  ASSERT_TRUE(Selected(kValueAxis));
  Keep(Shown(), "axis-before.png");

  const QPoint to = on - QPoint(24, 0);
  Drag(on, to);
  ASSERT_TRUE(pwtest::WaitUntil([&] { return Axis(1).offsetDistance != 0; }));
  LPoint from{}, let{};
  PtToLPt(Port(), Point{int16_t(on.y()), int16_t(on.x())}, &from);
  PtToLPt(Port(), Point{int16_t(to.y()), int16_t(to.x())}, &let);
  const int32_t offset = Axis(1).offsetDistance;
  EXPECT_NEAR(offset, from.h - let.h, 256) << "left of the plot's centre, further left: a longer way off";
  const std::optional<LRect> moved = BoundsOf(kValueAxis);
  ASSERT_TRUE(moved) << "the chart is rebuilt with its axis";
  EXPECT_NEAR(moved->left, line->left - offset, 256);
  EXPECT_EQ(Frame().left, frame.left) << "the plot frame stays";
  EXPECT_TRUE(Selected(kValueAxis)) << "the dragged part stays picked";
  Keep(Shown(), "axis-after.png");

  ASSERT_TRUE(SaveAndReopen());
  EXPECT_EQ(Axis(1).offsetDistance, offset);
  const std::optional<LRect> reopened = BoundsOf(kValueAxis);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->left, moved->left);
}

// The legend picked and its box's top-left corner pulled up and left by its outline: the box is
// stored with its new place and size, the swatches and names move with its corner in place (no
// rebuild: the bars stay), and the reopened document keeps the box, where its next build lays the
// legend out.
TEST_F(ChartElementDragLive, ALegendPulledByItsOutlineKeepsItsBoxAndItsEntriesMoveWithIt) {
  ASSERT_TRUE(OpenSample());
  const std::optional<LRect> box = BoundsOf(kLegendBox);
  const std::optional<LRect> swatch = BoundsOf(kFirstSwatch), name = BoundsOf(kFirstName), bar = BoundsOf(kFirstBar);
  ASSERT_TRUE(box && swatch && name && bar);
  const QPoint corner = At(LPoint{box->top, box->left});
  // Picked by a click just inside the box, beside its entries.
  Pick(At(LPoint{box->top + 256, box->left + 256}));
  ASSERT_TRUE(Selected(kLegendBox));
  Keep(Shown(), "legend-before.png");

  const QPoint to = corner - QPoint(16, 10);
  Drag(corner, to);
  ASSERT_TRUE(pwtest::WaitUntil([&] { return Legend().bounds.left != box->left; }));
  const LegendRecord stored = Legend();
  const int32_t dh = stored.bounds.left - box->left, dv = stored.bounds.top - box->top;
  EXPECT_LT(dh, 0);
  EXPECT_LT(dv, 0);
  EXPECT_EQ(stored.bounds.right, box->right) << "the far corner stays";
  EXPECT_EQ(stored.bounds.bottom, box->bottom);
  EXPECT_FALSE(stored.flags & (kLegendAutoSize | kLegendAutoPlace)) << "placed and sized by the user";
  for (const auto& [key, was] : {std::pair{kLegendBox, *box}, std::pair{kFirstSwatch, *swatch}, std::pair{kFirstName, *name}}) {
    const std::optional<LRect> now = BoundsOf(key);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->left - was.left, dh) << key.part;
    EXPECT_EQ(now->top - was.top, dv) << key.part;
  }
  const std::optional<LRect> barNow = BoundsOf(kFirstBar);
  ASSERT_TRUE(barNow);
  EXPECT_EQ(barNow->left, bar->left) << "moved in place, not rebuilt";
  Keep(Shown(), "legend-after.png");

  ASSERT_TRUE(SaveAndReopen());
  const LegendRecord reopened = Legend();
  EXPECT_EQ(reopened.bounds.left, stored.bounds.left);
  EXPECT_EQ(reopened.bounds.top, stored.bounds.top);
  EXPECT_EQ(reopened.bounds.right, stored.bounds.right);
  EXPECT_EQ(reopened.bounds.bottom, stored.bounds.bottom);
  const std::optional<LRect> shown = BoundsOf(kLegendBox);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->left, stored.bounds.left);
  EXPECT_EQ(shown->top, stored.bounds.top);
  // The next build lays the legend out in the stored box.
  ASSERT_TRUE(RegenerateChartNow(Port(), ChartId(), false));
  Settle();
  const std::optional<LRect> rebuilt = BoundsOf(kLegendBox);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->left, stored.bounds.left);
  EXPECT_EQ(rebuilt->top, stored.bounds.top);
  EXPECT_EQ(rebuilt->bottom, stored.bounds.bottom);
  // The wider box takes its two entries side by side, and a row of them may widen it further.
  EXPECT_GE(rebuilt->right, stored.bounds.right);
}

}  // namespace

#include "chart/chart_object_kinds.h"
#include "chart/types/multiple_pie.h"
#include "grid/grid_ctl.h"
#include "tests/app/gallery_chart_live.h"

namespace {

// A multiple pie made from the gallery on the sample's data.
class PieFrameDragLive : public pwtest::GalleryChartLive {
 protected:
  int16_t MakeMultiplePie(int16_t* chartId) { return MakeOnThreeColumns(kType, chartId); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  std::optional<ObjectRecord> Frame(int16_t index) {
    Handle own = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), index)->data);
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t j = h ? h->head : -1; j >= 0; j = ObjectRecordAt(own, j)->next)
      if (const ObjectRecord& r = *ObjectRecordAt(own, j);
          r.elementId == -kPieFrameRecordId && r.chartId == 1 && r.chartPart == 1)
        return r;
    return std::nullopt;
  }
  MultiPieOptions Options(int16_t chartId) {
    SetCurrentChartId(-1);
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    MultiPieOptions o{};
    EXPECT_EQ(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
    return o;
  }
  static constexpr int16_t kType = 38;
};

// The first pie's frame picked as a part of the chart, then pulled by its outline away from the
// corner handles: the corner in that quarter follows the mouse, the pies take the new size at
// the rebuild, and the size is no longer reset by the builds after it.
TEST_F(PieFrameDragLive, APieFramePulledByItsOutlineStoresTheNewPieSize) {
  ASSERT_TRUE(StartWithSample());
  int16_t chartId = 0;
  const int16_t index = MakeMultiplePie(&chartId);
  ASSERT_GE(index, 0);
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  Settle();
  ASSERT_TRUE(Options(chartId).flags & kMultiPieResetSize);
  const LRect b = ObjectRecordAt(List(), index)->bounds;
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}));
  Settle();
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  std::optional<ObjectRecord> frame = Frame(index);
  ASSERT_TRUE(frame);
  const LRect pie = frame->bounds;
  // On the bottom edge, an eighth of the way in from the right: the pie's circle is far away.
  const QPoint edge = At(LPoint{pie.bottom, pie.right - (pie.right - pie.left) / 8});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, edge);
  Settle();
  ASSERT_TRUE(Frame(index) && (Frame(index)->flags & kObjSelected)) << "the frame is the picked part";

  const QPoint to = edge + QPoint(24, 16);
  pwtest::DragWhileTracked(Wnd()->GetWidget(), edge, {edge + QPoint(12, 8), to});
  Settle();
  ASSERT_TRUE(pwtest::WaitUntil([&] { return !(Options(chartId).flags & kMultiPieResetSize); }));
  const MultiPieOptions o = Options(chartId);
  EXPECT_NEAR(o.pieWidth, pie.right - pie.left + 24 * 192, 2 * 192) << "the bottom-right corner followed the mouse";
  EXPECT_NEAR(o.pieHeight, pie.bottom - pie.top + 16 * 192, 2 * 192);
  frame = Frame(index);
  ASSERT_TRUE(frame) << "rebuilt";
  EXPECT_EQ(frame->bounds.right - frame->bounds.left, o.pieWidth);
  EXPECT_EQ(frame->bounds.bottom - frame->bounds.top, o.pieHeight);
}

}  // namespace
