/*
 * Reports no Java runtime until a probe is installed, and then gives the probe's answer.
 */
#include "exchange/java_runtime_seam.h"

namespace {

JavaRuntimeProbe gProbe = nullptr;

}  // namespace

bool IsJavaRuntimeAvailable() { return gProbe ? gProbe() : false; }

void SetJavaRuntimeProbe(JavaRuntimeProbe probe) { gProbe = probe; }
bool JavaRuntimeProbeInstalled() { return gProbe != nullptr; }
