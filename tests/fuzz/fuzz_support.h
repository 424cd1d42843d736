#pragma once
// What every libFuzzer target of the program shares: one start of Qt and the system, and the
// books check that ends an input with no Memory Manager handle left allocated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "app/program_install.h"
#include "toolbox/pwml.h"

namespace pwfuzz {

// Starts the offscreen platform, the program's procedures and the Toolbox, once. The
// application is never destroyed: a static one is torn down after Qt's thread storage at exit.
inline void Start(int* argc, char*** argv) {
  static QGuiApplication* app = nullptr;
  if (app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app = new QGuiApplication(*argc, *argv);
  InstallProgramProcedures();
  if (pwml_Initialize(1) != 0) std::abort();
}

// Counts the handles allocated when made; a handle still allocated at its end is a finding.
class HandleBooks {
 public:
  HandleBooks() : before_(pwml_AllocatedHandleCount()) {}
  HandleBooks(const HandleBooks&) = delete;
  HandleBooks& operator=(const HandleBooks&) = delete;
  ~HandleBooks() {
    const int32_t after = pwml_AllocatedHandleCount();
    if (after != before_) {
      std::fprintf(stderr, "fuzz: %d Memory Manager handle(s) left allocated\n", int(after - before_));
      std::abort();
    }
  }

 private:
  int32_t before_;
};

}  // namespace pwfuzz
