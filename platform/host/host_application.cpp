#include "platform/host/host_application.h"

#include <clocale>
#include <cstdlib>
#include <errno.h>
#include <string>

#include <QGuiApplication>

namespace pwhost {
namespace {

QGuiApplication* gOwnApplication = nullptr;

// QCoreApplication keeps references to its argument count and vector for its whole life.
int gArgc = 0;
char* gArgv[4] = {};
std::string gProgram, gPlatform;

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Qt tries the names of the list in order; offscreen always answers, so a host never meets the
// fatal "no platform plugin could be initialized".
std::string PlatformList() {
  std::string list;
  if (const char* named = std::getenv("QT_QPA_PLATFORM"); named && *named) {
    list = named;
  } else {
    if (HasEnv("WAYLAND_DISPLAY")) list += "wayland;";
    if (HasEnv("DISPLAY")) list += "xcb;";
  }
  if (list.find("offscreen") == std::string::npos) {
    if (!list.empty() && list.back() != ';') list += ';';
    list += "offscreen";
  }
  return list;
}

}  // namespace

bool EnsureGuiApplication() {
  if (QCoreApplication::instance()) return true;
  gProgram = program_invocation_name && *program_invocation_name ? program_invocation_name : "pwml";
  gPlatform = PlatformList();
  gArgc = 3;
  gArgv[0] = gProgram.data();
  gArgv[1] = const_cast<char*>("-platform");
  gArgv[2] = gPlatform.data();
  gArgv[3] = nullptr;
  // Qt sets the whole C locale from the environment; the host's numbers stay as the host had them.
  const char* current = std::setlocale(LC_ALL, nullptr);
  const std::string saved = current ? current : "C";
  gOwnApplication = new QGuiApplication(gArgc, gArgv);
  std::setlocale(LC_ALL, saved.c_str());
  return true;
}

void ReleaseGuiApplication() {
  if (!gOwnApplication) return;
  // What was posted is delivered first, so that no queue waits on an event that never comes.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete gOwnApplication;
  gOwnApplication = nullptr;
}

bool OwnsApplication() { return gOwnApplication != nullptr; }

bool GuiAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace pwhost
