#pragma once
// The Qt application a benchmark needs before the Toolbox starts; no display is used.
#include <QCoreApplication>

#include <string>

namespace pwbench {

// Makes an application of the kind given once for the process, offscreen unless
// QT_QPA_PLATFORM says otherwise; nothing when there is one already.
template <class Application>
void EnsureApplication(const char* name) {
  static int argc = 1;
  static std::string stored = name;
  static char* argv[] = {stored.data(), nullptr};
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static Application app(argc, argv);
}

}  // namespace pwbench
