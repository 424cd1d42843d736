// The start every benchmark program shares: an offscreen widget application (the Toolbox builds
// its font list from the font database, and native windows are widgets) unless a benchmark
// started the Toolbox before main, which then made its own, and C-locale numbers; then the
// benchmarks, with the program's procedures installed as its start installs them. The application
// goes before the process's exit handlers run.
#include <benchmark/benchmark.h>

#include <clocale>
#include <optional>

#include <QApplication>

#include "app/program_install.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::optional<QApplication> app;
  if (!QCoreApplication::instance()) app.emplace(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  InstallProgramProcedures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
