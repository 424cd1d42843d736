// An XY scatter chart made from the gallery with its sample data in the program started as pw7
// starts: its legend is a box as wide as its one entry, beside the plot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/legend.h"
#include "core/commands.h"
#include "core/status.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

constexpr int16_t kPairedScatterType = 9;

class ScatterLegendLive : public pwtest::GalleryChartLive {
 protected:
  // The page's chart object of the type; -1 when none.
  int16_t ChartOfType(int16_t type, int16_t* chartId) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      if (r.kind == kKindChart && r.chartPart == type) {
        *chartId = r.chartId;
        return i;
      }
      i = r.next;
    }
    return -1;
  }
  // The first object of the chart's own list keyed (id, sub).
  bool Element(int16_t index, int16_t id, int16_t sub, ObjectRecord* out) {
    const ObjectRecord* chart = ObjectRecordAt(List(), index);
    Handle own = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(own, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(own, i);
      if (r.elementId == id && r.chartId == sub) {
        *out = r;
        return true;
      }
    }
    return false;
  }
};

TEST_F(ScatterLegendLive, TheLegendOfASampleScatterChartIsAsWideAsItsEntry) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_EQ(MakeFromGallery(kPairedScatterType, pwtest::GalleryView::List, true), kPairedScatterType) << "the gallery offers the XY scatter chart";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  int16_t chartId = 0;
  const int16_t index = ChartOfType(kPairedScatterType, &chartId);
  ASSERT_GE(index, 0);
  ObjectRecord box{}, symbol{}, name{};
  ASSERT_TRUE(Element(index, kLegendBoxRecordId, 0, &box)) << "the chart has a legend";
  ASSERT_TRUE(Element(index, -39, 1, &symbol)) << "its entry shows the series' symbol";
  ASSERT_TRUE(Element(index, -46, 1, &name)) << "and its name";
  const LRect legend = box.bounds, text = name.bounds, mark = symbol.bounds;
  ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
  LegendRecord stored{};
  ASSERT_EQ(GetChartRecord(kLegendRecordId, 0, 0, &stored, sizeof stored), kStatusOK);
  // The sample column holds a symbol as wide as its character at its ten points: not the width
  // of a page.
  const int32_t symbolWidth = mark.right - mark.left;
  EXPECT_GT(stored.sampleColumnWidth, 0);
  EXPECT_LE(stored.sampleColumnWidth, 2 * symbolWidth);
  // The box holds its entry, the symbol and the name, with its ten-point margins and no more.
  EXPECT_EQ(legend.right - legend.left, text.right - legend.left + 2 * kLegendEntryMargin);
  EXPECT_LE(legend.right - legend.left, 2 * symbolWidth + (text.right - text.left) + 4 * kLegendEntryMargin);
  if (const QString shot = qEnvironmentVariable("PW_SCATTER_LEGEND_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    child_->ShowWindow(SW_SHOWMAXIMIZED);
    Wnd()->SetZoom(0.75);
    for (int i = 0; i < 20; ++i) Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
