#pragma once
// Whether a Java runtime for the workbook converter is found. The converter's import is not built
// yet, so the answer is no until it is; a test may install an answer of its own.

bool IsJavaRuntimeAvailable();
// Null puts the built-in answer back.
using JavaRuntimeProbe = bool (*)();
void SetJavaRuntimeProbe(JavaRuntimeProbe probe);
bool JavaRuntimeProbeInstalled();  // false while the least form stands
