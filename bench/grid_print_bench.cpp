// The grid kit's pagination of a full sheet (32,000 rows by every column) for an A4 printer at
// 600 dpi with the data window's margins and headings: with every row at the default height, and
// with rows of their own heights, which the layout walks one by one.
#include <benchmark/benchmark.h>

#include <memory>

#include <QPageSize>
#include <QPrinter>

#include "grid/grid_ctl.h"
#include "grid/kit_control.h"
#include "grid/pw_mem.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/mfc/cdc.h"
#include "tests/fakes/grid/fake_data_mgr.h"

namespace {

struct FullSheetPrint {
  FullSheetPrint() {
    parent = pwmessages::CreateNativeWindow(pwmessages::WindowSpec{});
    grid = std::make_unique<PWGridCtl>(&mgr);
    grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 800, 600}, parent, 1);
    grid->SetSheetRowCount(32000, FALSE, -1);
    for (int option : {UG_PRINT_LEFTMARGIN, UG_PRINT_RIGHTMARGIN, UG_PRINT_TOPMARGIN, UG_PRINT_BOTTOMMARGIN})
      grid->PrintSetOption(option, 15);
    grid->PrintSetOption(UG_PRINT_FRAME, 1);
    grid->PrintSetOption(UG_PRINT_TOPHEADING, 1);
    grid->PrintSetOption(UG_PRINT_SIDEHEADING, 1);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(600);
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    dc.Attach(pwgdi::CreatePrinterDC(&printer));
  }
  ~FullSheetPrint() {
    const HDC h = dc.m_hDC;
    dc.Detach();
    DeleteDC(h);
    for (CUGGridInfo* gi : grid->m_GIList) static_cast<CPWGridInfo*>(gi)->ReleaseSheetData();
    grid.reset();
    pwmessages::DestroyWindow(parent);
  }
  int Paginate() {
    return grid->PrintInit(&dc, nullptr, 0, 0, grid->GetNumberCols() - 1, grid->GetNumberRows() - 1);
  }
  pwfake::FakeDataMgr mgr;
  HWND parent = 0;
  std::unique_ptr<PWGridCtl> grid;
  QPrinter printer{QPrinter::HighResolution};
  CDC dc;
};

FullSheetPrint& Sheet() {
  static FullSheetPrint sheet;
  return sheet;
}

void PaginateAFullSheet(benchmark::State& state) {
  FullSheetPrint& s = Sheet();
  int pages = 0;
  for (auto _ : state) pages = s.Paginate();
  state.counters["pages"] = pages;
}
BENCHMARK(PaginateAFullSheet)->Unit(benchmark::kMillisecond);

void PaginateAFullSheetOfOwnRowHeights(benchmark::State& state) {
  FullSheetPrint& s = Sheet();
  for (int32_t r = 1; r < s.grid->GetNumberRows(); r += 7) s.grid->SetRowHeight(r, 20 + r % 13);
  int pages = 0;
  for (auto _ : state) pages = s.Paginate();
  state.counters["pages"] = pages;
}
BENCHMARK(PaginateAFullSheetOfOwnRowHeights)->Unit(benchmark::kMillisecond);

}  // namespace
