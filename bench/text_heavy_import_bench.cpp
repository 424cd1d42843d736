// A text-heavy file as real data sets are (10,000 rows of 14 columns: words, codes, numbers and
// dates, about 1.2 MB) read into a headless data sheet through the import entry, under its
// heading line. Target: no slower than Python's csv module reading the same file and converting
// each field (number, date or text); the same run times that and reports it as python_s, and
// the sheet's last row is checked to have arrived whole.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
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

constexpr int kRows = 10000;

const char* const kWords[] = {"north", "river", "station", "county", "valley", "harbor", "market",
                              "summit", "field",  "bridge", "lake",   "forest", "airport", "grove",
                              "central", "east",  "west",   "south",  "plain",  "ridge"};
const char* const kStates[] = {"AK", "CA", "TX", "NY", "WA", "OR", "FL", "IL", "OH", "MI"};
const char* const kStatus[] = {"active", "closed", "pending", "seasonal", "private"};

QByteArray Word(uint32_t n) { return kWords[n % std::size(kWords)]; }

QByteArray WriteTextHeavyCsv() {
  QByteArray csv(
      "id,code,site,name,city,state,country,category,description,status,elevation,opened,"
      "observed,remarks\r\n");
  uint32_t seed = 2027;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int r = 0; r < kRows; ++r) {
    const uint32_t a = next(), b = next(), c = next(), d = next();
    csv += QByteArray::number(r + 1) + ',';
    csv += "ST-" + QByteArray::number(a % 10000).rightJustified(4, '0') + ',';
    // Site codes of digits and a letter, as airport identifiers are.
    csv += QByteArray::number(b % 100).rightJustified(2, '0') + char('A' + c % 26) + ',';
    csv += Word(a).left(1).toUpper() + Word(a).mid(1) + ' ' + Word(b) + ',';
    csv += Word(c) + "ville,";
    csv += QByteArray(kStates[d % std::size(kStates)]) + ',';
    csv += "United States,";
    csv += Word(d) + ',';
    csv += '"' + Word(a) + ' ' + Word(b) + ", " + Word(c) + ' ' + Word(d) + " and " + Word(a + b) +
           "\",";
    csv += QByteArray(kStatus[c % std::size(kStatus)]) + ',';
    csv += QByteArray::number(double(a % 500000) / 100, 'f', 2) + ',';
    csv += QByteArray::number(1950 + a % 70) + '-' + QByteArray::number(1 + b % 12).rightJustified(2, '0') +
           '-' + QByteArray::number(1 + c % 28).rightJustified(2, '0') + ',';
    csv += "2010-" + QByteArray::number(1 + d % 12).rightJustified(2, '0') + '-' +
           QByteArray::number(1 + a % 28).rightJustified(2, '0') + ' ' +
           QByteArray::number(b % 24).rightJustified(2, '0') + ":00:00,";
    csv += "near " + Word(b) + ' ' + Word(c) + ' ' + Word(d) + "\r\n";
  }
  return csv;
}

// Reads the file with the csv module and converts each field as a sheet would: a number, else a
// date or date-time, else the text. Prints the seconds it took.
constexpr char kPythonReference[] = R"(
import csv, sys, time
from datetime import datetime
def convert(field):
    try:
        return float(field)
    except ValueError:
        pass
    try:
        return datetime.fromisoformat(field)
    except ValueError:
        return field
start = time.perf_counter()
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    reader = csv.reader(f)
    headings = next(reader)
    rows = [[convert(x) for x in row] for row in reader]
assert len(rows) == 10000 and len(rows[-1]) == 14
print(time.perf_counter() - start)
)";

double PythonSeconds(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonReference), path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) return -1;
  bool ok = false;
  const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? seconds : -1;
}

void ImportATextHeavyFile(benchmark::State& state) {
  const QString path = QDir::tempPath() + QStringLiteral("/pw_text_heavy_bench.csv");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(WriteTextHeavyCsv());
  }
  const std::u16string wide = path.toStdU16String();
  pwmessages::WindowSpec spec;
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  const HWND parent = pwmessages::CreateNativeWindow(spec);
  int messages = 0;
  const pwui::MessageBoxHook previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest&) {
    ++messages;
    return IDOK;
  });
  bool whole = true;
  for (auto _ : state) {
    state.PauseTiming();
    pwfake::FakeDataMgr mgr;
    auto grid = std::make_unique<PWGridCtl>(&mgr);
    if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1)) std::abort();
    Vexa5_DX_Junction junction(grid.get(), kDXModeSilent);
    state.ResumeTiming();
    if (ImportDataFile(kDXFileTypeDelimited, &junction, wide.c_str(), 0, 0) != 0) std::abort();
    state.PauseTiming();
    // The last row: its site code a text, its elevation a number, its dates dates.
    PWWinValueCell site, elevation, opened, observed, remarks;
    const int32_t last = kRows - 1;
    whole = whole && grid->GetCellValue(2, last, &site) == 0 && site.GetValueKind() == kCellKindText &&
            grid->GetCellValue(10, last, &elevation) == 0 &&
            elevation.GetValueKind() == kCellKindNumber &&
            grid->GetCellValue(11, last, &opened) == 0 && opened.GetValueKind() == kCellKindFormatted &&
            grid->GetCellValue(12, last, &observed) == 0 &&
            observed.GetValueKind() == kCellKindFormatted &&
            grid->GetCellValue(13, last, &remarks) == 0 && remarks.GetValueKind() == kCellKindText;
    for (CUGGridInfo* gi : grid->m_GIList) {
      auto* info = static_cast<CPWGridInfo*>(gi);
      if (CPWMem* mem = info->GetMem()) mem->Empty();
      info->ReleaseSheetData();
    }
    grid.reset();
    state.ResumeTiming();
  }
  if (!whole) state.SkipWithError("the file's last row did not arrive whole");
  if (messages != 0) state.SkipWithError("the import said something");
  state.counters["python_s"] = PythonSeconds(path);
  pwui::SetMessageBoxHook(previous);
  pwmessages::DestroyWindow(parent);
  QFile::remove(path);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRows * 14);
}
BENCHMARK(ImportATextHeavyFile)->Unit(benchmark::kMillisecond);

}  // namespace
