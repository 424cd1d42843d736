// A drawing window's whole repaint of a letter page of 5,000 objects (filled rectangles and
// lines made through the object engine's own calls) at 100 % and 400 %: the canvas's paint, the
// selection, the frame and the shadow.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QColor>
#include <QImage>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"

namespace {


// Sets up a document record with a palette and a drawing window inside a parent widget, hangs a
// list of objects on the window's record, and times full repaints. FillPage makes the objects
// through the canvas's port, so the window has to exist first. One repaint is done and its pixels
// checked before the timed loop starts. Teardown goes from the inside out: the drawing window, its
// parent, then the document and palette it drew with.
constexpr int kObjects = 5000;

// Half rectangles, half lines, spread over the page in a grid of cells.
void FillPage(GrafPtr port, Handle list) {
  for (int n = 0; n < kObjects; ++n) {
    // Fifty columns by 100 rows, 10 by 7 points apart, with coordinates in 256ths of a point.
    // Object 51 is at column 1, row 1, so its left is 46 * 256 and its top 43 * 256. The last one
    // ends at 534 by 734 points, inside a letter page of 612 by 792.
    const int column = n % 50, row = n / 50;
    const int32_t left = (36 + column * 10) * 256, top = (36 + row * 7) * 256;
    const bool line = n % 2 == 1;
    const int16_t i = SetObjectKindAndProc(port, list, line ? kKindLine : kKindRect,
                                           ObjectProcId(line ? LineObjectProc : RectObjectProc));
    // Looked up after the call that adds the object, since a pointer kept from an earlier turn
    // would be stale if the list's block had moved.
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->geometry = LRect{top, left, top + 5 * 256, left + 8 * 256};
    r->bounds = r->geometry;
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->fillPattern = 3;
    // Cycles through palette entries 2 to 6.
    a->fillColor = uint8_t(2 + n % 5);
    a->linePattern = 3;
    a->lineColor = 0;
    a->lineWidth = 256;
    // Comes last, once the geometry and line width it may depend on are set.
    if (line) UpdateLineBounds(list, i);
  }
}

void RepaintAtZoom(benchmark::State& state) {
  pwml_Initialize(1);
  pwcore::SetToolboxStartCount(1);
  InstallCanvasWindowProcs();
  Handle doc = pwml_NewHandleClear(sizeof(DocRecord));
  // Seven colours: black, white, then five fills.
  Handle palette = pwml_NewHandleClear(8 + 7 * 8);
  // The header holds the number of entries less one, so 6 means seven.
  pwbytes::PutU16LE(*palette + 6, 6);
  // Entry 0 keeps the zeros of the cleared handle and is black. The mask wraps large components:
  // entry 6, component 2 is 54,006 + 34,000 = 88,006, stored as 22,470.
  for (int i = 1; i < 7; ++i)
    for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(*palette + 8 + 8 * i + 2 + 2 * c, uint16_t((i * 9001 + c * 17000) & 0xFFFF));
  DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(palette);
  SetCurrentDocRecord(doc);
  pwmessages::WindowSpec spec;
  spec.width = 3600;
  spec.height = 4600;
  spec.proc = pwmessages::DefWindowProc;
  auto parent = std::make_unique<pwmessages::NativeWindowWidget>(spec);
  {
    CDrawingWnd wnd;
    if (!wnd.Create(parent->Hwnd(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, 8476, nullptr)) {
      state.SkipWithError("no window");
      return;
    }
    GrafPtr port = wnd.GetCanvas()->GetPort();
    Handle list = nullptr;
    NewObjectList(&list);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->objectList = pwbytes::ToSlot(list);
    w->selectionRecord = pwbytes::ToSlot(selection);
    w->docRecord = pwbytes::ToSlot(doc);
    FillPage(port, list);
    // In thousandths of an inch: 8.5 by 11 inches.
    wnd.SetPageSize(8500, 11000, FALSE);
    wnd.SetZoom(double(state.range(0)) / 100);
    wnd.GetCanvas()->MakeCurrent(0);
    pwmessages::InvalidateRect(wnd.m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd.m_hWnd);
    if (const QImage* image = pwmessages::WindowBackBuffer(wnd.m_hWnd)) {
      // A fill in the middle of the first object: the page really is drawn.
      const int x = int(40 * 96 / 72 * state.range(0) / 100), y = int(38 * 96 / 72 * state.range(0) / 100);
      // The point is 40, 38 in page points, inside object 0, a rectangle from 36, 36 to 44, 41.
      // Integer division makes it pixel 53, 50 at 100 % and 212, 200 at 400 %.
      if (image->pixelColor(x, y) == QColor(Qt::white)) state.SkipWithError("the objects were not drawn");
    }
    for (auto _ : state) {
      // Invalidating the whole window and updating it at once makes each iteration one complete,
      // synchronous paint.
      pwmessages::InvalidateRect(wnd.m_hWnd, nullptr, true);
      pwmessages::UpdateWindow(wnd.m_hWnd);
    }
    state.counters["objects"] = kObjects;
    wnd.DestroyWindow();
  }
  parent.reset();
  SetCurrentDocRecord(nullptr);
  // Cleared before the palette is disposed, so the record never holds the slot of a freed handle.
  DocRecordOf(doc)->paletteTable = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(doc);
  pwml_Terminate();
}
BENCHMARK(RepaintAtZoom)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
