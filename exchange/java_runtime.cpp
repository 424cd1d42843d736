/*
 * Works out the runtime's paths afresh on each call, and lets an installed probe replace the check
 * for the library file.
 */
#include "exchange/java_runtime.h"

#include <QDir>
#include <QFileInfo>

namespace {

JavaRuntimeProbe gProbe = nullptr;

QString& LookupRoot() {
  static QString root;
  return root;
}

}  // namespace

void SetJavaLookupRoot(const QString& root) { LookupRoot() = root; }

QString JavaHome() {
  // JAVA_HOME wins even over a root set by SetJavaLookupRoot; an empty value counts as unset.
  const QString fromEnvironment = qEnvironmentVariable("JAVA_HOME");
  if (!fromEnvironment.isEmpty()) return QDir::cleanPath(fromEnvironment);
  const QString root = LookupRoot().isEmpty() ? QStringLiteral("/usr/lib/jvm") : LookupRoot();
  return QDir::cleanPath(root + QStringLiteral("/default-java"));
}

// With no settings this is /usr/lib/jvm/default-java/lib/server/libjvm.so.
QString JavaRuntimeLibraryPath() { return JavaHome() + QStringLiteral("/lib/server/libjvm.so"); }

bool IsJavaRuntimeAvailable() {
  if (gProbe) return gProbe();
  return QFileInfo(JavaRuntimeLibraryPath()).isFile();
}

void SetJavaRuntimeProbe(JavaRuntimeProbe probe) { gProbe = probe; }
bool JavaRuntimeProbeInstalled() { return gProbe != nullptr; }
