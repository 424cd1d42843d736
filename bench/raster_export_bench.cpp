// A letter page of one filled rectangle exported to PNG at 1200 dpi (10,200 x 13,200 pixels):
// the drawing, the encoding and the file write, with one image in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/support/app_bench.h"
#include "bench/support/page_bench.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "toolbox/pwml.h"

namespace {

// Answers 0 to whatever message it is given and looks at none of its arguments, so the window does
// no work of its own while the page is exported.
int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

void LetterPageToPngAt1200Dpi(benchmark::State& state) {
  // Native windows need a widget application.
  pwbench::EnsureApplication<QApplication>("bench_raster_export");
  pwml_Initialize(1);
  pwcore::SetToolboxStartCount(1);
  // The whole set is read and written back, so that only the drawing procedure is replaced and the
  // others stay as they were.
  StandardWindowProcs procs = GetStandardWindowProcs();
  procs.drawing = PageWindowProc;
  SetStandardWindowProcs(procs);
  Handle doc = pwml_NewHandleClear(sizeof(DocRecord));
  SetCurrentDocRecord(doc);
  const HWND window = pwbench::NewPlainWindow();
  {
    // The canvas lives in this inner block so that it, the exporter and the temporary folder are
    // gone before the window, the document and the Toolbox are taken down below.
    CPWCanvasWin canvas(window);
    GrafPtr port = canvas.GetPort();
    Handle list = nullptr;
    NewObjectList(&list);
    pwbench::PutLetterPage(port, doc);
    WindowRecordOf(GetPortWindowRecord(port))->objectList = pwbytes::ToSlot(list);
    const int16_t i = SetObjectKindAndProc(port, list, kKindRect, ObjectProcId(RectObjectProc));
    ObjectRecord* r = ObjectRecordAt(list, i);
    // There are 256 * 72 = 18432 units to the inch, so the rectangle runs from 1 to 10 inches down
    // and 1 to 7.5 inches across: 10,800 by 7,800 pixels at 1200 dpi.
    r->bounds = r->geometry = LRect{256 * 72, 256 * 72, 256 * 720, 256 * 540};
    reinterpret_cast<ObjectAttributes*>(r->attributes)->fillPattern = 3;

    QTemporaryDir dir;
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, &canvas, 1200);
    for (auto _ : state) {
      const int32_t status = exporter.ExportRaster(&canvas, png, dir.filePath("page.png"), nullptr, false);
      if (status != 0) state.SkipWithError("the export failed");
    }
  }
  pwmessages::DestroyWindow(window);
  SetCurrentDocRecord(nullptr);
  pwml_DisposeHandle(doc);
  pwml_Terminate();
}
// A single pass is fixed here, so the reported time is one whole export and not an average.
BENCHMARK(LetterPageToPngAt1200Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
