// A generated two-column CSV read into a headless data sheet through the real junction: the
// sheet keeps its first 32,000 rows and the rest are read and dropped, so the time should stay
// linear in the file's rows (target: 1,000,000 rows in under 2 seconds). And a file that fills
// the sheet exactly, a heading line over 32,000 rows of ISO dates, long fractions and texts,
// which must arrive whole and without the too-large message.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <memory>
#include <string>

#include "exchange/data_exchange.h"
#include "exchange/dx_file_types.h"
#include "exchange/vexa5_dx_junction.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/grid/fake_data_mgr.h"

namespace {

// Times ImportDataFile on generated CSV files, one set of sizes for speed and one file that
// exactly fills a sheet. Each benchmark writes its file once, then gives every pass a new data
// manager, grid and junction, with making and releasing them kept off the clock. A message box
// hook counts what the import says and answers OK, so no box waits for a user. The counts and the
// last row's cells are checked after the import, and the hook, window and file are put away at the
// end.
std::u16string WriteCsv(int rows) {
  const QString path = QDir::tempPath() + QStringLiteral("/pw_text_import_bench_%1.csv").arg(rows);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  QByteArray chunk;
  for (int r = 0; r < rows; ++r) {
    chunk += QByteArray::number(r);
    chunk += ',';
    // The default format keeps six significant digits: row 5 gives 1.25, but row 400001 gives
    // 100000 for 100000.25.
    chunk += QByteArray::number(r * 0.25);
    chunk += '\n';
    // Written out in pieces of about 1 MiB, so the million-row file is never held whole in memory;
    // the write after the loop takes the remainder.
    if (chunk.size() > (1 << 20)) {
      file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  // The file object closes as the function returns, so all its rows are on disk before the caller
  // imports them.
  return path.toStdU16String();
}

void ImportCsvIntoASheet(benchmark::State& state) {
  const int rows = int(state.range(0));
  const std::u16string path = WriteCsv(rows);
  pwmessages::WindowSpec spec;
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  const HWND parent = pwmessages::CreateNativeWindow(spec);
  int messages = 0;
  // The hook holds a reference to the local count, so the previous hook must be back before this
  // function returns.
  const pwui::MessageBoxHook previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest&) {
    ++messages;
    return IDOK;
  });
  for (auto _ : state) {
    state.PauseTiming();
    pwfake::FakeDataMgr mgr;
    auto grid = std::make_unique<PWGridCtl>(&mgr);
    if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1)) std::abort();
    // Silent mode does not excuse the limit message: the check after the loop still expects it
    // from the larger files.
    Vexa5_DX_Junction junction(grid.get(), kDXModeSilent);
    state.ResumeTiming();
    if (ImportDataFile(kDXFileTypeDelimited, &junction, path.c_str(), 0, 0) != 0) std::abort();
    state.PauseTiming();
    // Each sheet's memory is emptied and its data released while the grid still exists, since the
    // sheets are reached through its list.
    for (CUGGridInfo* gi : grid->m_GIList) {
      auto* info = static_cast<CPWGridInfo*>(gi);
      if (CPWMem* mem = info->GetMem()) mem->Empty();
      info->ReleaseSheetData();
    }
    grid.reset();
    state.ResumeTiming();
  }
  // The sheet's limit is told once an import, and only when the file passes it.
  if (rows > 32000 && messages != int(state.iterations())) state.SkipWithError("no limit message");
  pwui::SetMessageBoxHook(previous);
  pwmessages::DestroyWindow(parent);
  QFile::remove(QString::fromStdU16String(path));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(ImportCsvIntoASheet)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Equal to the row limit tested above; one row more would no longer be a file that just fits.
constexpr int kSheetRows = 32000;

std::u16string WriteFullSheetCsv() {
  const QString path = QDir::tempPath() + QStringLiteral("/pw_full_sheet_bench.csv");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  QByteArray csv("date,seventh,name\r\n");
  for (int r = 0; r < kSheetRows; ++r) {
    // Days stop at 28, so every month and year gives a real date. The last row, r = 31999, is
    // 2024-08-24.
    csv += QStringLiteral("%1-%2-%3,").arg(2000 + r % 25).arg(1 + r % 12, 2, 10, QChar(u'0'))
               .arg(1 + r % 28, 2, 10, QChar(u'0')).toLatin1();
    // Seventeen significant digits are enough to bring a double back exactly, which the equality
    // test on the last row relies on.
    csv += QByteArray::number((r + 1) / 7.0, 'g', 17);
    csv += ",item-" + QByteArray::number(r) + "\r\n";
  }
  file.write(csv);
  return path.toStdU16String();
}

void ImportAFullSheet(benchmark::State& state) {
  const std::u16string path = WriteFullSheetCsv();
  pwmessages::WindowSpec spec;
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  const HWND parent = pwmessages::CreateNativeWindow(spec);
  int messages = 0;
  const pwui::MessageBoxHook previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest&) {
    ++messages;
    return IDOK;
  });
  // Once false it stays false, so one bad pass fails the whole run.
  bool whole = true;
  for (auto _ : state) {
    state.PauseTiming();
    pwfake::FakeDataMgr mgr;
    auto grid = std::make_unique<PWGridCtl>(&mgr);
    if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1)) std::abort();
    Vexa5_DX_Junction junction(grid.get(), kDXModeSilent);
    state.ResumeTiming();
    if (ImportDataFile(kDXFileTypeDelimited, &junction, path.c_str(), 0, 0) != 0) std::abort();
    state.PauseTiming();
    // The last row's date, fraction and text: the row that fills the sheet.
    PWWinValueCell date, fraction, name;
    // Rows count from 0 below the heading, so the last is 31999. Its fraction was written as
    // (31999 + 1) / 7.0, the same double as kSheetRows / 7.0, and is compared without a tolerance.
    whole = whole && grid->GetCellValue(0, kSheetRows - 1, &date) == 0 &&
            date.GetValueKind() == kCellKindFormatted &&
            grid->GetCellValue(1, kSheetRows - 1, &fraction) == 0 &&
            fraction.GetValue() == kSheetRows / 7.0 &&
            grid->GetCellValue(2, kSheetRows - 1, &name) == 0 && name.GetValueKind() == kCellKindText;
    for (CUGGridInfo* gi : grid->m_GIList) {
      auto* info = static_cast<CPWGridInfo*>(gi);
      if (CPWMem* mem = info->GetMem()) mem->Empty();
      info->ReleaseSheetData();
    }
    grid.reset();
    state.ResumeTiming();
  }
  if (!whole) state.SkipWithError("the sheet's last row did not arrive whole");
  // The heading makes 32,001 lines in the file; a message here would mean that it was counted as a
  // row.
  if (messages != 0) state.SkipWithError("a full sheet was told it is too large");
  pwui::SetMessageBoxHook(previous);
  pwmessages::DestroyWindow(parent);
  QFile::remove(QString::fromStdU16String(path));
  state.SetItemsProcessed(int64_t(state.iterations()) * kSheetRows);
}
BENCHMARK(ImportAFullSheet)->Unit(benchmark::kMillisecond);

}  // namespace
