#pragma once
// What every libFuzzer target of the program shares: one start of Qt and the system, the books
// check that ends an input with no Memory Manager handle left allocated, and the one line every
// finding of a target's own checks ends with.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>

#include "app/program_install.h"
#include "toolbox/pwml.h"

namespace pwfuzz {

// The target's name, from the program's: fuzz_NAME is NAME.
inline std::string& TargetName() {
  static std::string name = "unknown";
  return name;
}

// The profile and data folders of the process, removed at exit: a target never writes the
// user's own, and in memory when the system has a memory file system, since the profile is
// written through to the disk at every change. A process that ended on a finding skips its exit
// handlers: the folders of processes no longer running go when the next one starts.
inline void UsePrivateFolders() {
  static std::string root;
  const char* base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
    const std::string name = entry.path().filename().string();
    int pid = 0;
    if (std::sscanf(name.c_str(), "pwfuzz-%d-", &pid) == 1 && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
      std::filesystem::remove_all(entry.path(), ignored);
  }
  std::string pattern = std::string(base) + "/pwfuzz-" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  root = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  });
  const QByteArray r = QByteArray::fromStdString(root);
  qputenv("XDG_CONFIG_HOME", r + "/config");
  qputenv("XDG_DATA_HOME", r + "/data");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(r + "/config"));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString::fromLocal8Bit(r + "/system"));
}

// Starts the offscreen platform, the program's procedures and the Toolbox, once. The
// application is never destroyed: a static one is torn down after Qt's thread storage at exit.
inline void Start(int* argc, char*** argv) {
  static QGuiApplication* app = nullptr;
  if (app) return;
  UsePrivateFolders();
  if (argc && *argc > 0 && argv && *argv && (*argv)[0]) {
    const char* program = (*argv)[0];
    if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
    if (std::strncmp(program, "fuzz_", 5) == 0) program += 5;
    TargetName() = program;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app = new QGuiApplication(*argc, *argv);
  InstallProgramProcedures();
  if (pwml_Initialize(1) != 0) std::abort();
}

// A finding of the target's own checks: one line on the error output,
//   fuzz-finding: TARGET: SIGNATURE: detail
// then the abort that makes libFuzzer keep the input. The signature is a fixed word for the
// check, never a number of the input, so that a campaign counts findings by it (the sanitizers'
// own findings are told by their SUMMARY line).
[[noreturn]] inline void Finding(const char* signature, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] inline void Finding(const char* signature, const char* format, ...) {
  char detail[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  std::fprintf(stderr, "fuzz-finding: %s: %s: %s\n", TargetName().c_str(), signature, detail);
  std::fflush(stderr);
  std::abort();
}

// Counts the handles allocated when made; a handle still allocated at its end is a finding.
class HandleBooks {
 public:
  HandleBooks() : before_(pwml_AllocatedHandleCount()) {}
  HandleBooks(const HandleBooks&) = delete;
  HandleBooks& operator=(const HandleBooks&) = delete;
  ~HandleBooks() {
    const int32_t after = pwml_AllocatedHandleCount();
    if (after != before_)
      Finding("handles-left", "%d Memory Manager handle(s) left allocated", int(after - before_));
  }

 private:
  int32_t before_;
};

}  // namespace pwfuzz

// A check of the target's own: when the condition fails, a finding under the signature that
// names the condition and where it stands.
#define PW_FUZZ_CHECK(condition, signature)                                                  \
  do {                                                                                       \
    if (!(condition))                                                                        \
      ::pwfuzz::Finding(signature, "%s does not hold (%s:%d)", #condition, __FILE_NAME__, __LINE__); \
  } while (0)
