// A document whose data sheet is full (32,000 rows, the grid's most, by 4 columns: 128,000
// cells) saved into a compound file and loaded back, the whole way a user's save and open take:
// the sheets' archive, the translation and the storage. Each must stay well under a second.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "chart/chart_objects.h"
#include "chart/document_chart_services.h"
#include "chart/new_chart_prefs.h"
#include "chart/types/element_overrides.h"
#include "chart/chart_text_object.h"
#include "objects/kinds/point_pool.h"
#include "output/shape_output.h"
#include "translate/records/element_list_records.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/styled_layout.h"
#include "text/styled/text_element.h"
#include "ui/colour/color_install.h"
#include "data/data_bridge_ops.h"
#include "data/data_mgr.h"
#include "data/document_data_services.h"
#include "core/intl_data_mgr.h"
#include "platform/locale/locale.h"
#include "platform/messages/window.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "tests/support/doc_grid_window.h"
#include "model/canvas.h"
#include "toolbox/pwml.h"

namespace {

struct ToolboxStarted {
  ToolboxStarted() {
    pwlocale::SetUserDefaultLCID(0x0411);
    // The program's procedures come from the benchmarks' main: installed here, before main, the
    // font manager would be made before the font map it frees at exit.
    if (pwml_Initialize(1) != 0) std::abort();
    DisposeIntlDataMgr();
  }
};
const ToolboxStarted gToolbox;

// The window is made on the first call and shared by all the grids after it. It is not destroyed
// here, so it outlasts every document.
HWND Parent() {
  static HWND parent = [] {
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    return pwmessages::CreateNativeWindow(ws);
  }();
  return parent;
}

// The document's data window, which does not repaint while it is measured.
class GridWindow : public pwtest::DocGridWindow {
 public:
  int Redraw() override { return 1; }
};

// Answers as a live child frame whose data window is shown, but with no active view. The calls
// that would show, hide or destroy the data window do nothing, as the window is a member and lives
// as long as the frame.
class Frame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return true; }
  bool IsDataWindowShown() override { return true; }
  bool IsDataWindowVisible() override { return true; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return &window; }
  void DestroyDataWindow() override {}
  GridWindow window;
};

struct SheetDocument {
  SheetDocument() {
    // The data manager must exist before the grid, which is constructed on it. The document and
    // the manager learn of the frame and the grid only once the grid window has been created.
    if (!doc.OnNewDocument() || !doc.CreateDataMgr()) std::abort();
    grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
    if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, Parent(), 1)) std::abort();
    frame.window.grid = grid.get();
    doc.InPlace().childFrame = &frame;
    doc.GetDataMgr()->SetGridCtl(grid.get());
  }
  ~SheetDocument() {
    // The document is declared first and so destroyed last, after the frame and the grid. Both
    // links are cleared here so that it does not keep pointers to them.
    doc.GetDataMgr()->SetGridCtl(nullptr);
    doc.InPlace().childFrame = nullptr;
    for (CUGGridInfo* gi : grid->m_GIList) {
      auto* info = static_cast<CPWGridInfo*>(gi);
      // The cells are emptied before the sheet data that holds them is released. A sheet may have
      // no memory, hence the test.
      if (CPWMem* mem = info->GetMem()) mem->Empty();
      info->ReleaseSheetData();
    }
    // Freed here, while the document and the data manager the grid was built on are still alive.
    grid.reset();
  }
  void Fill(int rows, int cols) {
    grid->SelectSheet(0, FALSE);
    // The cells are numbered from 1 and row 0 is left unfilled, so 32,000 rows of data need a row
    // count of 32,001.
    if (grid->SetNumberRows(rows + 1, FALSE) != 0) std::abort();
    CPWMem* mem = static_cast<CPWGridInfo*>(grid->m_GIList[0])->GetMem();
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        // The column comes before the row in this call. Row 3, column 2 gets 3 * 0.5 + 2 = 3.5.
        PWWinCell* cell = mem->FindOrMakeCell(c, r);
        cell->SetDataType(UGCELLDATA_NUMBER);
        cell->SetNumber(r * 0.5 + c);
      }
  }
  CPWDoc doc;
  Frame frame;
  std::unique_ptr<PWGridCtl> grid;
};

void DocumentSave(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  SheetDocument d;
  d.Fill(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    // A CFileException that left this function would end the whole run. Caught here, it marks only
    // this benchmark as failed and gives the cause.
    try {
      SaveDocumentFile(d.doc, path);
    } catch (const CFileException& e) {
      state.SkipWithError(QString("save failed: cause %1, error %2").arg(e.m_cause).arg(e.m_lOsError).toUtf8().constData());
      break;
    }
  }
  state.counters["file bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(DocumentSave)->Args({100, 4})->Args({32000, 4})->Unit(benchmark::kMillisecond);

void DocumentLoad(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  {
    // The source document lives only in this block, so it is gone before the first load is timed.
    SheetDocument from;
    from.Fill(int(state.range(0)), int(state.range(1)));
    SaveDocumentFile(from.doc, path);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto to = std::make_unique<SheetDocument>();
    state.ResumeTiming();
    LoadDocumentFile(to->doc, path);
    state.PauseTiming();
    // Reset by hand while the timer is paused. Left to the end of the pass, the destructor would
    // run after ResumeTiming and emptying the cells would count as loading.
    to.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(DocumentLoad)->Args({100, 4})->Args({32000, 4})->Unit(benchmark::kMillisecond);

}  // namespace
