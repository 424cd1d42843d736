#include "exchange/open_exchange.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace {

// The library's debug output, off unless asked for.
Q_LOGGING_CATEGORY(lcOex, "pw.exchange.oex", QtInfoMsg)

OpenExchangeLibrary gAbsentLibrary;
OpenExchangeLibrary* gLibrary = &gAbsentLibrary;
int32_t gEnvironment = 0;

// The library's absence: no environment and no file.
constexpr int32_t kOexNotInstalled = -1;

}  // namespace

int32_t OpenExchangeLibrary::OEX_OpenEnvironment(const void*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_CloseEnvironment(const void*, int32_t) { return 0; }
int32_t OpenExchangeLibrary::OEX_OpenInputFile(int32_t, int32_t, const char*) {
  return kOexNotInstalled;
}
int32_t OpenExchangeLibrary::OEX_CloseFiles(int32_t) { return 0; }

void SetOpenExchangeLibrary(OpenExchangeLibrary* library) {
  gLibrary = library ? library : &gAbsentLibrary;
  gEnvironment = 0;
}

OpenExchangeLibrary& OpenExchange() { return *gLibrary; }

int32_t OexEnvironment() { return gEnvironment; }

int32_t OpenOexEnvironment() {
  if (gEnvironment > 0) return gEnvironment;
  const int32_t handle = gLibrary->OEX_OpenEnvironment(nullptr);
  if (handle <= 0) {
    qCDebug(lcOex).noquote() << "\nCannot open Open Exchange Environment\n";
    gEnvironment = 0;
    return -1;
  }
  gEnvironment = handle;
  return handle;
}

void CloseOexEnvironment() {
  if (gEnvironment > 0) gLibrary->OEX_CloseEnvironment(nullptr, gEnvironment);
  gEnvironment = 0;
}

bool OexOpensFileAs(const char16_t* path, int32_t type) {
  const int32_t environment = OpenOexEnvironment();
  if (environment <= 0) return false;
  // An ANSI path is UTF-8 here.
  const QByteArray ansi = (path ? QString::fromUtf16(path) : QString()).toUtf8().left(259);
  const bool opened = gLibrary->OEX_OpenInputFile(environment, type, ansi.constData()) >= 0;
  gLibrary->OEX_CloseFiles(environment);
  CloseOexEnvironment();
  return opened;
}
