// The 3D area, ribbon, wireframe, scatter and line scatter charts made from a sheet by the chart
// engine on a page, exported as a PDF and rendered: each draws its data within its frame. With
// PW_3D_PAGES_OUT set, the renders are kept there for a person to look at.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "chart/chart_generation.h"
#include "chart/series_fill.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "model/doc_record.h"
#include "core/core_vars.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "core/symbol_table.h"
#include "objects/canvas_win.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "output/win_export.h"
#include "platform/clock/clock.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_manager.h"

namespace {

// Sheet frames are in 1/256 point and the page is rendered at 96 dots an inch, so 72 points, 18432
// units, come to 96 pixels. The resolution given to renderToImage must stay in step with this.
constexpr double kPxPerUnit = 96.0 / 72.0 / 256.0;

// The right and bottom edges lie just past the area, while a QRect made from two points includes
// both, hence the 1 taken off: a right edge of 18432 units gives column 95 as the last.
QRect ToPixels(const LRect& r) {
  auto px = [](int32_t u) { return int(std::lround(u * kPxPerUnit)); };
  return QRect(QPoint(px(r.left), px(r.top)), QPoint(px(r.right) - 1, px(r.bottom) - 1)).normalized();
}

// Non-white pixels within the area.
int Ink(const QImage& image, const QRect& area) {
  // Trimmed to the image, so that pixel() is never asked for a point outside it; an area wholly
  // off the page leaves the loops nothing to do and counts 0.
  const QRect r = area.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      // One channel below 245 is enough, so a pale yellow of (255, 255, 200) counts, while
      // near-white such as (250, 250, 250) does not.
      if (qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245) ++n;
    }
  return n;
}

// The font manager, as the program's start installs it.
struct ProgramFonts {
  // The operations in place are read, and the style key provider swapped out, before
  // InstallFontManager runs; afterwards there would be nothing earlier left to put back.
  ProgramFonts() : ops(GetFontManagerOps()), styleKeys(SetFontStyleKeyProvider(nullptr)) { InstallFontManager(); }
  ~ProgramFonts() {
    SetFontManagerOps(ops);
    SetFontStyleKeyProvider(styleKeys);
  }
  // A copy would put the saved state back a second time when destroyed.
  ProgramFonts(const ProgramFonts&) = delete;
  ProgramFonts& operator=(const ProgramFonts&) = delete;
  FontManagerOps ops;
  FontStyleKeyProvider styleKeys;
};

// The hook holds its own copy of the path. The name is checked before the cast, since only the
// export dialog has the fields filled here; other dialogs are just answered with OK.
pwui::ModalHook Answering(const QString& path) {
  return [path](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CExportDlg")) return IDOK;
    auto* d = static_cast<CExportDlg*>(r.dialog);
    d->path = path;
    d->filterIndex = 2;  // PDF
    d->selectionKind = 2;
    return IDOK;
  };
}

// A third row of numbers under the sample's two, and a chart of the type from rows 1 to 3 in the
// frame of the sample's line chart.
bool AddXyzChart(pwtest::SampleDocument& doc, int16_t type) {
  PWGridCtl& grid = doc.grid();
  const double third[4] = {10, 60, 20, 50};
  grid.GetGridCell(0, 3)->SetEntryText(u"Depth");
  for (int p = 0; p < 4; ++p)
    grid.GetGridCell(p + 1, 3)->SetEntryText(QString::number(third[p]).toStdU16String().c_str());
  grid.SelectRange(0, 1, 4, 3, TRUE);
  SheetEntry* sheet = GetCurrentSheet(doc.docRecord());
  if (!sheet) return false;
  // Each row is to be read as a series, as the third row of numbers was laid out.
  sheet->sheetFlags &= ~kSheetSeriesInColumns;
  // The block just selected, but with the row first: rows 1 to 3, columns 0 to 4, where
  // SelectRange takes the column first.
  const int32_t rect[4] = {1, 0, 3, 4};
  std::memcpy(sheet->firstSelection, rect, sizeof rect);
  ChartSpec spec{};
  if (InitChartSpec(type, &spec) != kStatusOK) return false;
  // Has to be set before GenerateChart, which is told to use the pending frame.
  PendingChart().frame = pwtest::SampleLayout().lineFrame;
  // Starts negative, so a call that reports success without giving an index still counts as a
  // failure.
  int16_t index = -1;
  const PWStatus s = GenerateChart(doc.docRecord(), &spec, kGenerateAtPendingFrame, &index);
  EXPECT_EQ(s, kStatusOK);
  return s == kStatusOK && index >= 0;
}

class ThreeDPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    clock_.SetStepPerRead(1);
    pwclock::InstallClock(&clock_);
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    main_ = pwmessages::CreateNativeWindow(spec);
    savedMain_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(main_);
    savedPrefs_ = SetPrefsHandle(nullptr);
    InitSymbolTable();
    Preferences::InitPrefs(1);
    savedSeriesFill_ = GetSeriesFillPreference();
    ApplySeriesFillPreference();
    out_ = qEnvironmentVariable("PW_3D_PAGES_OUT");
    if (!out_.isEmpty()) QDir().mkpath(out_);
  }
  void TearDown() override {
    SetSeriesFillPreference(savedSeriesFill_);
    // The handle the test worked with is disposed of once the earlier one is back, but not when
    // both are the same, which would leave the restored preferences freed.
    if (Handle current = SetPrefsHandle(savedPrefs_); current && current != savedPrefs_) pwml_DisposeHandle(current);
    // Put back before the window is destroyed, so that the main frame never names a dead window.
    pwmessages::SetMainFrameWindow(savedMain_);
    if (pwmessages::IsWindow(main_)) pwmessages::DestroyWindow(main_);
    pwclock::InstallClock(nullptr);
    SetStandardWindowProcs(savedProcs_);
  }

  // Declared first, so it is built before the other members and SetUp, and restores the font state
  // after TearDown and after they are gone.
  ProgramFonts fonts_;
  QTemporaryDir dir_;
  StandardWindowProcs savedProcs_{};
  pwclock::ScriptedClock clock_;
  HWND main_ = 0, savedMain_ = 0;
  Handle savedPrefs_ = nullptr;
  int16_t savedSeriesFill_ = 0;
  QString out_;
};

TEST_F(ThreeDPages, EachTypeDrawsItsDataOnTheExportedPage) {
  struct Case {
    int16_t type;
    const char* name;
    std::set<int16_t> parts;
  };
  const Case cases[] = {{6, "area", {-23, -24, -25, -26, -27, -61}},
                        {7, "ribbon", {-23, -24, -25, -26, -27, -61}},
                        {8, "wireframe", {63, -87, -68}},
                        {16, "scatter", {-21, -67}},
                        {23, "line-scatter", {-60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pwtest::SampleDocument doc;
    pwtest::SampleOptions options;
    options.firstChartType = c.type;
    options.lineChart = options.pieChart = options.titles = false;
    const bool xyz = c.type == 16 || c.type == 23;
    // The XYZ types take three rows a series: the sample's page is made with an area chart,
    // which the XYZ chart then stands in for, from rows 1 to 3.
    if (xyz) options.firstChartType = 6;
    ASSERT_TRUE(pwtest::MakeSampleDocument(doc, options));
    if (xyz) { ASSERT_TRUE(AddXyzChart(doc, c.type)); }
    const std::vector<Handle> charts = doc.chartLists();
    // The XYZ cases hold the sample's area chart and the added one; the others only the sample's
    // first chart, as the rest are switched off.
    ASSERT_EQ(charts.size(), xyz ? 2u : 1u);
    int parts = 0;
    Handle list = charts.back();
    // The objects are linked by index from the head, and a negative index ends the chain.
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      parts += c.parts.count(ObjectRecordAt(list, i)->elementId) ? 1 : 0;
    // One object with a listed element id is enough; the set need not be found in full.
    EXPECT_GT(parts, 0) << "the chart's own objects";

    CPWCanvasWin* canvas = doc.canvas(0);
    ASSERT_NE(canvas, nullptr);
    canvas->MakeCurrent(0);
    const QString pdf = dir_.filePath(QString::fromLatin1(c.name) + ".pdf");
    const pwui::ModalHook previous = pwui::SetModalHook(Answering(pdf));
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(canvas);
    // Put back before the result is asserted, since a failed assertion leaves the test at once and
    // would leave the hook installed.
    pwui::SetModalHook(previous);
    ASSERT_TRUE(done) << exporter.lastStatus();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    ASSERT_TRUE(document);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    ASSERT_TRUE(page);
    const QImage image = page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32);
    if (!out_.isEmpty()) image.save(QDir(out_).filePath(QString::fromLatin1(c.name) + ".png"));
    const QRect frame = ToPixels(xyz ? pwtest::SampleLayout().lineFrame : pwtest::SampleLayout().barFrame);
    // Axes and labels count as ink too, so this shows that the chart reached the page at its
    // place; the element ids above tell that it is of the right type.
    EXPECT_GT(Ink(image, frame), 200) << "ink within the chart's frame";
  }
}

}  // namespace
