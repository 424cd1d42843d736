// The data sheet's view of a full sheet (32,000 rows, every column and the row headings holding
// numbers) in a 1920 x 1080 cell area: jumping to its far end, scrolling a page and a line, and
// repainting a screen of cells.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/fakes/grid/fake_data_mgr.h"

namespace {

constexpr int kAreaWidth = 1920, kAreaHeight = 1080;

struct FullSheet {
  FullSheet() {
    parent = pwmessages::CreateNativeWindow(pwmessages::WindowSpec{});
    grid = std::make_unique<PWGridCtl>(&mgr);
    // Room for the headings and the scroll bars around the cell area.
    const int width = kAreaWidth + 40 + pwscreen::GetSystemMetrics(SM_CXVSCROLL);
    const int height = kAreaHeight + 18 + pwscreen::GetSystemMetrics(SM_CYHSCROLL);
    grid->CreateGridWindow(WS_CHILD, RECT{0, 0, width, height}, parent, 1);
    grid->SetSheetRowCount(32000, FALSE, -1);
    mem = static_cast<CPWGridInfo*>(grid->m_GIList[0])->GetMem();
    for (int32_t r = 0; r < 32000; ++r)
      for (int c = -1; c < grid->GetNumberCols(); ++c)
        if (PWWinCell* cell = mem->FindOrMakeCell(c, r)) cell->SetValue(r * 0.5 + c);
    image = QImage(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    dc = pwgdi::CreateImageDC(&image);
  }
  ~FullSheet() {
    DeleteDC(dc);
    mem->Empty();
    for (CUGGridInfo* gi : grid->m_GIList) static_cast<CPWGridInfo*>(gi)->ReleaseSheetData();
    grid.reset();
    pwmessages::DestroyWindow(parent);
  }
  pwfake::FakeDataMgr mgr;
  HWND parent = 0;
  std::unique_ptr<PWGridCtl> grid;
  CPWMem* mem = nullptr;
  QImage image;
  HDC dc = 0;
};

FullSheet& Sheet() {
  static FullSheet sheet;  // made once: filling it takes far longer than a run
  return sheet;
}

void JumpToTheLastRowsAndColumns(benchmark::State& state) {
  FullSheet& s = Sheet();
  bool far = false;
  for (auto _ : state) {
    far = !far;
    if (far) s.grid->GotoCell(s.grid->GetNumberCols() - 1, s.grid->GetNumberRows() - 1);
    else s.grid->GotoCell(1, 1);
  }
  benchmark::DoNotOptimize(s.grid->m_GI->m_topRow);
}
BENCHMARK(JumpToTheLastRowsAndColumns)->Unit(benchmark::kMillisecond);

void ScrollAPage(benchmark::State& state) {
  FullSheet& s = Sheet();
  s.grid->GotoCell(1, 1);
  for (auto _ : state) {
    CUGGridInfo* gi = s.grid->m_GI;
    const int32_t page = std::max<int32_t>(1, gi->m_bottomRow - gi->m_topRow);
    if (gi->m_topRow + page >= gi->m_maxTopRow) s.grid->SetTopRow(1);
    else s.grid->SetTopRow(gi->m_topRow + page);
  }
}
BENCHMARK(ScrollAPage)->Unit(benchmark::kMillisecond);

void ScrollALine(benchmark::State& state) {
  FullSheet& s = Sheet();
  s.grid->GotoCell(1, 1);
  for (auto _ : state) {
    CUGGridInfo* gi = s.grid->m_GI;
    if (gi->m_topRow + 1 >= gi->m_maxTopRow) s.grid->SetTopRow(1);
    else s.grid->SetTopRow(gi->m_topRow + 1);
  }
}
BENCHMARK(ScrollALine)->Unit(benchmark::kMillisecond);

void RepaintAScreenOfCells(benchmark::State& state) {
  FullSheet& s = Sheet();
  s.grid->GotoCell(100, 16000);
  const RECT all{0, 0, kAreaWidth, kAreaHeight};
  for (auto _ : state) s.grid->m_CUGGrid->PaintTo(s.dc, all);
  benchmark::DoNotOptimize(s.image.constBits());
}
BENCHMARK(RepaintAScreenOfCells)->Unit(benchmark::kMillisecond);

}  // namespace
