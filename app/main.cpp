// The program. Until the application shell exists it starts what is built of the system, says
// what it started and exits with the status.
#include <clocale>
#include <cstdio>

#include <QCoreApplication>

#include "core/version.h"
#include "toolbox/pwml.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // PostScript and stored numbers need a decimal point
  std::printf("Plotwell %s\n", PW_VERSION_STRING);
  const int16_t status = pwml_Initialize(1);
  std::printf("Toolbox emulation: %s (status %d)\n", status == 0 ? "started" : "failed", status);
  if (status != 0) return status;
  Handle probe = pwml_NewHandle(64);
  std::printf("Memory Manager: %s, %d KiB committed\n", probe ? "ready" : "failed",
              pwml_CurrentHeapSize() / 1024);
  pwml_DisposeHandle(probe);
  return probe ? 0 : 1;
}
