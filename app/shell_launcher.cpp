/*
 * Opens a path or address through a replaceable launcher held in one function-local static,
 * falling back to Qt's desktop services when none is set.
 */
#include "app/shell_launcher.h"

#include <utility>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

int DesktopOpen(const QString& target) {
  const QUrl given(target);
  const bool address = given.isValid() && given.scheme().size() > 1;  // "C:" is no scheme
  // Only a path is tested for existence; an address goes to the desktop unchecked.
  if (!address && !QFileInfo::exists(target)) return kShellFileNotFound;
  const QUrl url = address ? given : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url) ? kShellSuccess : kShellNoAssociation;
}

ShellLauncher& Launcher() {
  static ShellLauncher launcher;
  return launcher;
}

}  // namespace

ShellLauncher SetShellLauncher(ShellLauncher launcher) { return std::exchange(Launcher(), std::move(launcher)); }

int ShellOpen(const QString& target) { return Launcher() ? Launcher()(target) : DesktopOpen(target); }
