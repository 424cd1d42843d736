// A drawing window showing a letter page that holds the lines and symbols of a line chart of 4
// series of 32,000 points (128,000 symbols, 4 polylines), inside a 1,000 x 700 view as a person's
// window shows it:
// - the page's first draw, on a window that has drawn nothing yet;
// - its redraw after the page changed (the whole page invalidated, as a zoom or a data change
//   does), at 100 % and 200 %;
// - the same redraw with a marker of the program's symbol font at every point, as a chart made in
//   the program has (without the preferences the defaults give none a size);
// - a wheel notch: the page moved up 40 pixels within the view and the uncovered strip painted as
//   the view's scroll paints it, copied from the page's picture; and the same strip painted from
//   the objects, as every scroll step was before the page kept its picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QColor>
#include <QImage>

#include "bench/support/app_bench.h"
#include "bench/support/chart_bench.h"
#include "app/program_install.h"
#include "chart/current_chart.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"

namespace {

constexpr int16_t kSeries = 4;
constexpr int32_t kPoints = 32000;
constexpr int kViewWidth = 1000, kViewHeight = 700, kNotch = 40;

int16_t gSymbolFont = 0;

// The line chart's defaults, with a marker of the symbol font six points high at every point.
PWStatus DefaultsWithMarkers(ChartRecordRequest* request) {
  const PWStatus status = LineChartDefaults(request);
  if (request->buffer && request->id == kSymbolRecordId && request->length >= int32_t(sizeof(TextStyle))) {
    TextStyle t;
    std::memcpy(&t, request->buffer, sizeof t);
    t.font = gSymbolFont;
    t.size = 6;
    t.styleWord8 = 'l';
    t.styleFlags = 0;
    std::memcpy(request->buffer, &t, sizeof t);
  }
  return status;
}

// The page: a view-sized parent holding a drawing window whose object list is the chart's lines
// and symbols, placed on the page by the chart's frame (300 x 200 points at the page's corner).
class ChartPage {
 public:
  explicit ChartPage(int zoomPercent, bool markers = false) {
    pwbench::EnsureApplication<QApplication>("bench_page_paint");
    pwml_Initialize(1);
    pwcore::SetToolboxStartCount(1);
    InstallCanvasWindowProcs();
    if (markers) {
      InstallProgramProcedures();
      gSymbolFont = GetFontNumberForName(u"VexaSymbol");
    }
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    // A document's 128 colours, black first, none of them white.
    constexpr int kColours = 128;
    Handle palette = pwml_NewHandleClear(8 + kColours * 8);
    pwbytes::PutU16LE(*palette + 6, kColours - 1);
    for (int i = 1; i < kColours; ++i)
      for (int c = 0; c < 3; ++c)
        pwbytes::PutU16LE(*palette + 8 + 8 * i + 2 + 2 * c, uint16_t((i * 9001 + c * 17000) % 50000));
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette);
    palette_ = palette;
    SetCurrentDocRecord(doc_);
    pwbench::MakeLineChart(kSeries, kPoints, markers ? DefaultsWithMarkers : LineChartDefaults);
    list_ = pwbench::NewChartObjectList(false);
    if (MakeSeriesLines(0) != kStatusOK || MakeSymbols(0) != kStatusOK) std::abort();
    CurrentChart().objectList = nullptr;  // the page's from here
    pwmessages::WindowSpec spec;
    spec.width = kViewWidth;
    spec.height = kViewHeight;
    spec.proc = pwmessages::DefWindowProc;
    view_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    view_->show();
    wnd_ = std::make_unique<CDrawingWnd>();
    if (!wnd_->Create(view_->Hwnd(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, 8476, nullptr)) std::abort();
    GrafPtr port = wnd_->GetCanvas()->GetPort();
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->objectList = pwbytes::ToSlot(list_);
    w->selectionRecord = pwbytes::ToSlot(selection);
    w->docRecord = pwbytes::ToSlot(doc_);
    wnd_->SetPageSize(8500, 11000, FALSE);
    wnd_->SetZoom(zoomPercent / 100.0);
    wnd_->GetCanvas()->MakeCurrent(0);
  }
  ~ChartPage() {
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(wnd_->GetCanvas()->GetPort()))) w->objectList = 0;
    wnd_->DestroyWindow();
    wnd_.reset();
    view_.reset();
    (void)ReleasePointListPool();
    DisposeObjectList(list_, nullptr);
    SetCurrentDocRecord(nullptr);
    DocRecordOf(doc_)->paletteTable = 0;
    pwml_DisposeHandle(palette_);
    pwml_DisposeHandle(doc_);
    pwml_Terminate();
  }
  CDrawingWnd& Wnd() { return *wnd_; }
  // The page as a content change leaves it: all of it to draw again.
  void Changed() {
    pwmessages::InvalidateRect(wnd_->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd_->m_hWnd);
  }
  // Whether the chart's corner of the page shows anything but white.
  bool Drawn() {
    const QImage* image = pwmessages::WindowBackBuffer(wnd_->m_hWnd);
    if (!image) return false;
    if (const QString shot = qEnvironmentVariable("PW_BENCH_SHOT"); !shot.isEmpty()) image->save(shot);
    for (int y = 20; y < 250; y += 2)
      for (int x = 20; x < 380; x += 2)
        if (image->pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  }
  // A wheel notch down, then back up: the page moved within the view and the strip it uncovers
  // painted, as a shown area (copied) or as changed content (drawn from the objects).
  void Notch(bool copied) {
    for (const int dy : {-kNotch, kNotch}) {
      const RECT at = wnd_->GetWindowRectInParent();
      pwmessages::MoveWindow(wnd_->m_hWnd, at.left, at.top + dy, at.right - at.left, at.bottom - at.top, false);
      const int top = dy < 0 ? kViewHeight - kNotch - (at.top + dy) : -(at.top + dy);
      const RECT strip{0, top, at.right - at.left, top + kNotch};
      if (copied)
        wnd_->InvalidateShown(&strip);
      else
        pwmessages::InvalidateRect(wnd_->m_hWnd, &strip, true);
      wnd_->SetPendingUpdateRect(strip);
      pwmessages::UpdateWindow(wnd_->m_hWnd);
    }
  }

 private:
  Handle doc_ = nullptr;
  Handle palette_ = nullptr;
  Handle list_ = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> view_;
  std::unique_ptr<CDrawingWnd> wnd_;
};

void PageFirstDraw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<ChartPage>(int(state.range(0)));
    state.ResumeTiming();
    page->Changed();
    state.PauseTiming();
    if (!page->Drawn()) state.SkipWithError("the chart was not drawn");
    page.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = kSeries * kPoints;
}
BENCHMARK(PageFirstDraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

void PageRedraw(benchmark::State& state) {
  ChartPage page(int(state.range(0)));
  page.Changed();
  if (!page.Drawn()) state.SkipWithError("the chart was not drawn");
  for (auto _ : state) page.Changed();
  state.counters["points"] = kSeries * kPoints;
}
BENCHMARK(PageRedraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void PageRedrawWithMarkers(benchmark::State& state) {
  ChartPage page(int(state.range(0)), true);
  page.Changed();
  if (!page.Drawn()) state.SkipWithError("the chart was not drawn");
  for (auto _ : state) page.Changed();
  state.counters["points"] = kSeries * kPoints;
}
BENCHMARK(PageRedrawWithMarkers)->Arg(100)->Unit(benchmark::kMillisecond);

// Each iteration is two notches, down and up again.
void PageScrollStep(benchmark::State& state) {
  ChartPage page(100);
  page.Changed();
  if (!page.Drawn()) state.SkipWithError("the chart was not drawn");
  const bool copied = state.range(0) != 0;
  for (auto _ : state) page.Notch(copied);
  state.SetLabel(copied ? "copied from the picture" : "drawn from the objects");
}
BENCHMARK(PageScrollStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
