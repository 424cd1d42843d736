// The size key of a sphere chart on a page, its axis lengthened with the mouse in the running
// program: a drag from the end of the key's size axis sets the length the key's size stands for,
// and the chart is rebuilt with the longer axis.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/size_key.h"
#include "core/commands.h"
#include "core/status.h"
#include "draw/page_coords.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "tests/support/mouse_drag.h"

namespace {

constexpr int16_t kSphereType = 39;

class SizeKeyLive : public pwtest::GalleryChartLive {
 protected:
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // The sphere chart made and its key drawn with its size axis.
  bool KeyShown() {
    int16_t id = 0;
    const int16_t index = SphereChart(&id);
    LRect line{};
    return index >= 0 && KeyLine(index, &line);
  }
  // A press at from; the moves half way and to to and the release there arrive while the canvas
  // tracks the drag.
  void StartDrag(QPoint from, QPoint to) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {(from + to) / 2, to});
    pwmessages::DispatchWaiting();
  }
  // Names over three columns, x, y and the size, of four rows of positive numbers, selected.
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    const char16_t* names[] = {u"X", u"Y", u"S"};
    for (int col = 1; col <= 3; ++col) {
      grid->SetCellText(col, 1, names[col - 1], 0);
      for (int32_t row = 2; row <= 5; ++row)
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(QString::number(row * col % 7 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 5, FALSE);
  }
  // The page's sphere chart object; -1 when none.
  int16_t SphereChart(int16_t* chartId) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      if (r.kind == kKindChart && r.chartPart == kSphereType) {
        *chartId = r.chartId;
        return i;
      }
      i = r.next;
    }
    return -1;
  }
  // The geometry of the key's size axis line in the chart's own list; false when there is none.
  bool KeyLine(int16_t index, LRect* line) {
    const ObjectRecord* chart = ObjectRecordAt(List(), index);
    Handle own = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(own, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(own, i);
      if (r.kind == kKindLine && r.elementId == kAxisRecordId && r.chartId == kSizeAxis) {
        *line = r.geometry;
        return true;
      }
    }
    return false;
  }
  // The bounds of the key's first sample circle; false when there is none.
  bool FirstSample(int16_t index, LRect* bounds) {
    const ObjectRecord* chart = ObjectRecordAt(List(), index);
    Handle own = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(own, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(own, i);
      if (r.kind == kKindOval && r.elementId == kSizeKeySampleRecordId && r.chartId == 1) {
        *bounds = r.geometry;
        return true;
      }
    }
    return false;
  }
  int32_t KeySize(int16_t chartId) {
    EXPECT_EQ(SetCurrentChart(chartId), kStatusOK);
    SizeKeyRecord k{};
    EXPECT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
    return k.size;
  }
};

TEST_F(SizeKeyLive, DraggingTheEndOfTheKeysAxisLengthensIt) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(kSphereType), kSphereType) << "the gallery offers the sphere chart";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  pwtest::PumpUntil([&] { return KeyShown(); });
  int16_t chartId = 0;
  const int16_t index = SphereChart(&chartId);
  ASSERT_GE(index, 0);
  LRect before{};
  ASSERT_TRUE(KeyLine(index, &before)) << "the key shows its size axis";
  ASSERT_EQ(before.left, before.right) << "upright";
  const int32_t size = KeySize(chartId);
  EXPECT_EQ(before.bottom - before.top, size);

  // A first click in the plot selects the chart and shows its handles, the key's among them.
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &frame), kStatusOK);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2}));
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) && KeyLine(index, &before); });
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  ASSERT_TRUE(KeyLine(index, &before));

  // The axis's lower end dragged 30 pixels down, and a little sideways, which the line ignores.
  const QPoint end = At(LPoint{before.bottom, before.right});
  const QPoint to = end + QPoint(7, 30);
  StartDrag(end, to);
  // The size taken and the key rebuilt for it.
  pwtest::PumpUntil([&] {
    LRect line{};
    return KeySize(chartId) != size && KeyLine(index, &line) && line.bottom - line.top == KeySize(chartId);
  });
  LPoint let{};
  PtToLPt(Port(), Point{int16_t(to.y()), int16_t(to.x())}, &let);
  const int32_t longer = KeySize(chartId);
  EXPECT_NEAR(longer, size + (let.v - before.bottom), 256) << "the size follows the mouse, within a pixel";
  EXPECT_GT(longer, size);
  // The rebuilt key draws its axis that long, still upright.
  LRect after{};
  ASSERT_TRUE(KeyLine(index, &after));
  EXPECT_EQ(after.left, after.right);
  EXPECT_EQ(after.bottom - after.top, longer);
  if (const QString shot = qEnvironmentVariable("PW_SIZE_KEY_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();  // for the screenshot a person looks at
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

// The key shown as sample circles, the first one's handle its bottom-right corner: a drag from it
// makes the key's size the new circle's width.
TEST_F(SizeKeyLive, DraggingASampleCirclesCornerResizesTheKey) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(kSphereType), kSphereType);
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  pwtest::PumpUntil([&] { return KeyShown(); });
  int16_t chartId = 0;
  const int16_t index = SphereChart(&chartId);
  ASSERT_GE(index, 0);
  // Circles, the first sample carrying the key's handle.
  ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
  SizeKeyRecord k{};
  ASSERT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
  k.flags |= kSizeKeyCircles;
  k.unused6 = 1;
  ASSERT_EQ(SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
  ASSERT_TRUE(RegenerateChartNow(Port(), chartId, false));
  LRect sample{};
  pwtest::PumpUntil([&] { return FirstSample(index, &sample); });
  ASSERT_TRUE(FirstSample(index, &sample));
  const int32_t size = KeySize(chartId);

  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, chartId, &frame), kStatusOK);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2}));
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) && FirstSample(index, &sample); });
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  ASSERT_TRUE(FirstSample(index, &sample));
  const QPoint corner = At(LPoint{sample.bottom, sample.right});
  StartDrag(corner, corner + QPoint(20, 20));
  pwtest::PumpUntil([&] { return KeySize(chartId) != size; });
  const int32_t resized = KeySize(chartId);
  EXPECT_NE(resized, size);
  EXPECT_NEAR(resized, sample.right - sample.left + 20 * 256 * 72 / 96, 512) << "the new circle's width";
}

}  // namespace
