/*
 * Searches for the data folder afresh on each call and returns the first match, so a new override
 * takes effect at once.
 */
#include "platform/file/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pwfile {
namespace {

QString& Override() {
  static QString folder;
  return folder;
}

}  // namespace

QString DataFolder() {
  if (!Override().isEmpty()) return Override();
  const QString fromEnvironment = qEnvironmentVariable("PW7_DATA_DIR");
  if (!fromEnvironment.isEmpty()) return QDir::cleanPath(fromEnvironment);
  // The program's folder is known only once an application object exists; without one this step is
  // skipped.
  if (QCoreApplication::instance()) {
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/pw7");
    if (QFileInfo(beside).isDir()) return beside;
  }
  return QStringLiteral(PW7_SOURCE_DATA_DIR);
}

void SetDataFolder(const QString& folder) { Override() = folder; }

}  // namespace pwfile
