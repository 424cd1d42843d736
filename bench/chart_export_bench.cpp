// The export of a line chart of 4 series with a marker at every point on a letter page, to EPS,
// PDF and PNG (at 72 dpi), at 1,000 to 32,000 points a series. The time of each should grow with
// the points; the full sheet's EPS is written whole. The PDF's "bytes" are held to matplotlib's
// for the same chart (bench/matplotlib_line_chart.py writes it): within three times its size.
// bench/peers_line_chart.py runs these beside the same chart drawn by matplotlib and gnuplot.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program_install.h"
#include "bench/support/app_bench.h"
#include "bench/support/chart_bench.h"
#include "bench/support/page_bench.h"
#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/gathered_data.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/cell_record.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "data/cell_table.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/eps_pdf_export.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kSeries = 4;

int16_t gSymbolFont = 0;

// Absent records read as zeros but for the series: a black line a point wide, a marker of the
// program's symbol font at every point.
PWStatus SeriesDefaults(ChartRecordRequest* request) {
  if (!request->buffer) return kStatusOK;
  auto* bytes = static_cast<uint8_t*>(request->buffer);
  if (request->id == kSeriesLineRecordId && request->length >= int32_t(sizeof(ObjectAttributes))) {
    ObjectAttributes a{};
    a.linePattern = 2;  // 1 draws no line
    a.lineWidth = 256;
    std::memcpy(bytes, &a, sizeof a);
  } else if (request->id == kSymbolRecordId && request->length >= int32_t(sizeof(TextStyle))) {
    TextStyle t{};
    t.font = gSymbolFont;
    t.size = 6;
    t.styleWord8 = 'l';
    std::memcpy(bytes, &t, sizeof t);
  }
  return kStatusOK;
}

// The chart's objects in a new list: one polyline and one symbol-series object a series, on the
// frame (0, 0, 51200, 76800) of the page.
Handle MakeChartObjects(int32_t points) {
  gSymbolFont = GetFontNumberForName(u"VexaSymbol");
  pwbench::MakeLineChart(kSeries, points, SeriesDefaults);
  Handle list = pwbench::NewChartObjectList(false);
  if (MakeSeriesLines(0) || MakeSymbols(0) || GroupSeriesObjects()) std::abort();
  // The list is the page's from now on.
  (void)ReleasePointListPool();
  CurrentChart().objectList = nullptr;
  return list;
}

enum class Format { EPS, PDF, PNG };

// The program as it starts, once for the process: the Toolbox, the installed procedures, a
// document and a canvas window with a letter page.
struct Program {
  Program() {
    pwbench::EnsureApplication<QApplication>("bench_chart_export");
    if (pwml_Initialize(1) != 0) std::abort();
    pwcore::SetToolboxStartCount(1);
    InstallProgramProcedures();
    InstallCanvasWindowProcs();
    InstallPointPoolKindProcs();
    doc = pwml_NewHandleClear(sizeof(DocRecord));
    // A colour table of black entries, so that the pens and the markers have their colour.
    Handle table = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    if (!doc || !table) std::abort();
    pwbytes::PutU16LE(*table, uint16_t(kMinColorCount));
    for (int i = 0; i < kMinColorCount; ++i)  // black: the key at 10,000, the rest 0
      pwbytes::PutU16LE(*table + 2 + i * kDocColorEntrySize + 12, 10000);
    DocRecordOf(doc)->colorTable = pwbytes::ToSlot(table);
    // And the palette the screen draws with, all black.
    Handle palette = pwml_NewHandleClear(Size(8 + 8 * kMinColorCount));
    if (!palette) std::abort();
    reinterpret_cast<ColorTable*>(*palette)->ctSize = int16_t(kMinColorCount - 1);
    DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(palette);
    SetCurrentDocRecord(doc);
    window = pwbench::NewPlainWindow();
    canvas = new CPWCanvasWin(window);
    pwbench::PutLetterPage(canvas->GetPort(), doc);
  }
  Handle doc = nullptr;
  HWND window{};
  CPWCanvasWin* canvas = nullptr;  // lives as long as the process
};

Program& TheProgram() {
  static Program program;
  return program;
}

void ExportLineChart(benchmark::State& state, Format format) {
  Program& program = TheProgram();
  CPWCanvasWin& canvas = *program.canvas;
  GrafPtr port = canvas.GetPort();
  const int32_t points = int32_t(state.range(0));
  Handle list = MakeChartObjects(points);
  WindowRecordOf(GetPortWindowRecord(port))->objectList = pwbytes::ToSlot(list);
  {
    QTemporaryDir dir;
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, &canvas, 72);
    // PW_BENCH_EXPORT_DIR keeps the files for a look.
    const QString folder = qEnvironmentVariableIsEmpty("PW_BENCH_EXPORT_DIR") ? dir.path()
                                                                              : qEnvironmentVariable("PW_BENCH_EXPORT_DIR");
    const QString path = QDir(folder).filePath(format == Format::EPS   ? "chart.eps"
                                               : format == Format::PDF ? "chart.pdf"
                                                                       : "chart.png");
    const LRect page{0, 0, 792 * 256, 612 * 256};
    for (auto _ : state) {
      bool done = false;
      if (format == Format::PNG) {
        done = exporter.ExportRaster(&canvas, png, path, nullptr, false) == 0;
      } else {
        pwoutput::ExportRequest request;
        if (!pwoutput::FillExportRequest(&request, port, path, page, false, true)) break;
        done = format == Format::EPS ? pwoutput::ExportEPS(port, &request, 0, 1) == 1
                                     : pwoutput::ExportPDF(port, &request, 1) == 1;
      }
      if (!done) {
        state.SkipWithError("the export failed");
        break;
      }
    }
    state.counters["bytes"] = double(QFile(path).size());
    state.SetItemsProcessed(state.iterations() * kSeries * points);
  }
  // Read again: the exports allocate, and the record's block may have moved.
  WindowRecordOf(GetPortWindowRecord(port))->objectList = 0;
  DisposeObjectList(list, nullptr);
  DisposeGatheredData();
  DisposeHandleChecked(CurrentChart().store);
  CurrentChart().store = nullptr;
}

void EPSOfALineChart(benchmark::State& state) { ExportLineChart(state, Format::EPS); }
void PDFOfALineChart(benchmark::State& state) { ExportLineChart(state, Format::PDF); }
void PNGOfALineChart(benchmark::State& state) { ExportLineChart(state, Format::PNG); }
BENCHMARK(EPSOfALineChart)->Arg(1000)->Arg(10000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PDFOfALineChart)->Arg(1000)->Arg(10000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PNGOfALineChart)->Arg(1000)->Arg(10000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
