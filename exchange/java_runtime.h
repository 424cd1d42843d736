#pragma once
// Where the Java runtime of the workbook converter is: the Java home is JAVA_HOME, else Debian's
// default-java folder under the JVM root, and the runtime library is the home's
// lib/server/libjvm.so. A runtime is available when that file exists.
#include <QString>

bool IsJavaRuntimeAvailable();
// Null puts the built-in answer back.
using JavaRuntimeProbe = bool (*)();
void SetJavaRuntimeProbe(JavaRuntimeProbe probe);
bool JavaRuntimeProbeInstalled();  // false while the built-in answer stands

// The folder that holds default-java, /usr/lib/jvm unless a test points it elsewhere; an empty
// path puts the usual one back.
void SetJavaLookupRoot(const QString& root);
QString JavaHome();
QString JavaRuntimeLibraryPath();
