// The start every benchmark program shares: an offscreen Qt application (the Toolbox builds its
// font list from the font database) unless a benchmark started the Toolbox before main, which
// then made its own, and C-locale numbers; then the benchmarks.
#include <benchmark/benchmark.h>

#include <clocale>
#include <optional>

#include <QGuiApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::optional<QGuiApplication> app;
  if (!QCoreApplication::instance()) app.emplace(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
