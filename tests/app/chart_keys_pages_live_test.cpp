// Charts made from the gallery in the program started as pw7 starts, with a setting a person turns
// on afterwards: the stock key of the open-high-low-close and candlestick charts, the page-direction
// labels of a 3D column chart, and a schedule chart as made. Each is rebuilt, exported as the whole
// page in PNG, and must hold its parts and show ink where they lie. With PW_SHOT_DIR set, the pages
// are kept there for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/page_bench.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "core/commands.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/gallery_items.h"
#include "views/pw_view_chart_gallery.h"

namespace {

const QString kChartMenu = QStringLiteral("グラフ");
// Ink turns page units into pixels by dividing by 256 with no further scale, which holds only for
// an export at this resolution; another value here would need a matching factor there.
constexpr uint32_t kDpi = 72;

// Values copied out of an object record, so they stay readable after the list moves or the chart
// is rebuilt. Note the renaming done in Parts: sub is the record's chartId and subsub its
// chartPart.
struct Part {
  uint16_t kind;
  int16_t id, sub, subsub;
  LRect bounds;
};

class ChartKeysPages : public pwtest::StartedProgramMenus {
 protected:
  // The runner is set through a free function rather than held by the fixture, so it is removed
  // here, which also happens after a failed ASSERT; otherwise the next test in the process would
  // still get this one's answer.
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    StartedProgramMenus::TearDown();
  }
  // Stands in for the gallery dialog: the menu command runs as usual, but the runner answers at
  // once with the wanted type and IDOK. A failing ASSERT leaves only this helper, so callers check
  // Chart().chartId themselves.
  void MakeFromGallery(int32_t type) {
    ChartGalleryResult given;
    given.chartType = type;
    given.mode = true;
    given.keepChart = true;
    given.target = kGalleryNewCanvas;
    // Captured by copy, because the runner stays set after this function has returned.
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
    ASSERT_TRUE(Choose(kChartMenu, ID_PW_CHART_GALLERY));
    for (int i = 0; i < 10; ++i) Settle();
  }
  // The page's chart object (a copy), kind 0 when there is none.
  ObjectRecord Chart() {
    ObjectRecord chart{};
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    // Follows the next links from the head until a negative index; n stops the walk after capacity
    // steps should the links form a loop. Nothing breaks out at a match, so of several charts the
    // last in the chain is returned.
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (r->chartId > 0 && (r->kind == kKindChart || r->kind == kKindChart3D)) chart = *r;
      i = r->next;
    }
    return chart;
  }
  // The chart's own objects in drawing order.
  std::vector<Part> Parts() {
    std::vector<Part> out;
    const ObjectRecord chart = Chart();
    Handle sub = chart.kind ? pwbytes::FromSlot<char*>(chart.data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    for (int16_t k = h ? h->head : -1, n = 0; h && k >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(sub, k);
      out.push_back({r->kind, r->elementId, r->chartId, r->chartPart, r->bounds});
      k = r->next;
    }
    return out;
  }
  // Changes the chart's record through fn and rebuilds the chart on its page.
  template <typename Fn>
  void Change(int16_t id, int32_t size, Fn fn) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    const int16_t chartId = Chart().chartId;
    ASSERT_GT(chartId, 0);
    // GetChartRecord and SetChartRecord take no chart id, so the chart has to be made current
    // before either is called.
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    std::vector<uint8_t> record(size_t(size), 0);
    // Only a positive status fails. A result of -1, for example, lets the change go on, over the
    // zeros the buffer was filled with wherever the call wrote nothing.
    ASSERT_LE(GetChartRecord(id, 0, 0, record.data(), size), 0);
    fn(record.data());
    ASSERT_LE(SetChartRecord(id, 0, 0, record.data(), size), 0);
    // Parts collected before this describe the chart as it was, so tests collect them again after
    // a change.
    ASSERT_TRUE(RegenerateChart(canvas->GetPort(), chartId, 0));
    for (int i = 0; i < 5; ++i) Settle();
  }
  // Every step that fails gives a null image, which the tests assert against. The page is written
  // to a file and read back, so the pixels checked are those of the PNG itself.
  QImage ExportPage(const QString& name) {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    if (!canvas) return QImage();
    canvas->MakeCurrent(0);
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, canvas, kDpi);
    if (!png) return QImage();
    const QString path = dir_.filePath(name + QStringLiteral(".png"));
    if (exporter.ExportRaster(canvas, png, path, nullptr, false) != 0) return QImage();
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (const QString out = qEnvironmentVariable("PW_SHOT_DIR"); !out.isEmpty())
      image.save(QDir(out).filePath(name + QStringLiteral(".png")));
    return image;
  }
  // Dark pixels of the image within a page rectangle (page units, 72 dpi export).
  static int Ink(const QImage& image, const LRect& r) {
    // QRect built from two points includes both corners: left 2560 and right 5120 give columns 10
    // to 20, eleven in all. Clipping to the image keeps pixel() in range, and a rectangle wholly
    // outside counts 0.
    const QRect area = QRect(QPoint(r.left / 256, r.top / 256), QPoint(r.right / 256, r.bottom / 256))
                           .intersected(image.rect());
    int n = 0;
    // A grey of 199 counts and 200 does not, so pale edge smoothing is left out.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return n;
  }
  static std::vector<Part> Keyed(const std::vector<Part>& parts, int16_t id) {
    std::vector<Part> out;
    for (const Part& p : parts)
      if (p.id == id) out.push_back(p);
    return out;
  }
  // The index in drawing order, where a higher one lies further in front; -1 when no part matches.
  static int Position(const std::vector<Part>& parts, int16_t id, int16_t subsub) {
    for (size_t k = 0; k < parts.size(); ++k)
      if (parts[k].id == id && parts[k].subsub == subsub) return int(k);
    return -1;
  }
};

// What one chart type's key must hold: the frame once, each sample id once and the label id twice.
struct KeyCase {
  int32_t type;
  int16_t frame, label;
  std::vector<int16_t> sample;
};

class StockKeyPages : public ChartKeysPages, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StockKeyPages, TheStockKeyShowsBesideTheChartOnceTurnedOn) {
  const KeyCase& c = GetParam();
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(c.type);
  ASSERT_GT(Chart().chartId, 0) << "no chart: " << (boxes_.empty() ? "" : boxes_.back());
  // Without this check, a key present from the start would pass for the effect of the change
  // below.
  EXPECT_TRUE(Keyed(Parts(), c.frame).empty()) << "no key until it is asked for";
  // Sets one bit and keeps the others: 0x11 would become 0x15.
  Change(282, 80, [](uint8_t* o) { pwbytes::PutU32LE(o, pwbytes::GetU32LE(o) | 0x4); });
  const std::vector<Part> parts = Parts();
  ASSERT_EQ(Keyed(parts, c.frame).size(), 1u);
  for (int16_t id : c.sample) EXPECT_EQ(Keyed(parts, id).size(), 1u) << id;
  ASSERT_EQ(Keyed(parts, c.label).size(), 2u);
  EXPECT_GT(Position(parts, c.label, 1), Position(parts, c.frame, 0)) << "labels in front of the frame";
  const LRect key = Keyed(parts, c.frame)[0].bounds;
  const QImage page = ExportPage(QStringLiteral("stock-key-%1").arg(c.type));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(Ink(page, key), 20) << "the key's frame, sample and labels are drawn";
  for (const Part& l : Keyed(parts, c.label)) EXPECT_GT(Ink(page, l.bounds), 0) << "label " << l.subsub;
}

// The type number ends each test's name, so a second case of the same type would clash.
INSTANTIATE_TEST_SUITE_P(Stock, StockKeyPages,
                         ::testing::Values(KeyCase{45, -286, -292, {-288}}, KeyCase{46, -287, -291, {-289, -290}}),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return "Type" + std::to_string(i.param.type); });

TEST_F(ChartKeysPages, A3DColumnChartWithPageDirectionLabels) {
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(5);
  ASSERT_GT(Chart().chartId, 0) << "no chart: " << (boxes_.empty() ? "" : boxes_.back());
  Change(55, 200, [](uint8_t* o) { pwbytes::PutU32LE(o + 8, pwbytes::GetU32LE(o + 8) | 0x20); });
  const std::vector<Part> parts = Parts();
  int labels = 0;
  for (const Part& p : parts)
    if (p.kind == kKindChartText && p.id >= -271 && p.id <= -269) {
      ++labels;
      EXPECT_LT(p.bounds.top, p.bounds.bottom);
    }
  // At least three labels over the three ids together, not one of each.
  EXPECT_GT(labels, 2);
  const QImage page = ExportPage(QStringLiteral("threed-page-labels"));
  ASSERT_FALSE(page.isNull());
  // Ink is looked for only under id -269; the other two ids are checked by their bounds alone.
  for (const Part& p : parts)
    if (p.kind == kKindChartText && p.id == -269) { EXPECT_GT(Ink(page, p.bounds), 0) << p.subsub; }
}

TEST_F(ChartKeysPages, AScheduleChartFromTheGallery) {
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(21);
  ASSERT_GT(Chart().chartId, 0) << "no chart: " << (boxes_.empty() ? "" : boxes_.back());
  const std::vector<Part> parts = Parts();
  const std::vector<Part> labels = Keyed(parts, -130);
  // Needed before the comparison below, which would also hold with no labels and no lines.
  EXPECT_FALSE(labels.empty());
  EXPECT_EQ(Keyed(parts, -129).size(), labels.size()) << "a leader line per label";
  const QImage page = ExportPage(QStringLiteral("schedule"));
  ASSERT_FALSE(page.isNull());
  for (const Part& l : labels) EXPECT_GT(Ink(page, l.bounds), 0) << l.subsub;
}

}  // namespace
