/*
 * Forwards each progress report to one replaceable callback and returns its answer unchanged, or
 * kProgressNoWindow when none is installed.
 */
#include "draw/progress_reports.h"

namespace {
ProgressReporter gReporter = nullptr;
}  // namespace

ProgressReporter SetProgressReporter(ProgressReporter reporter) {
  const ProgressReporter previous = gReporter;
  gReporter = reporter;
  return previous;
}

bool ProgressReporterInstalled() { return gReporter != nullptr; }

int16_t ReportProgress(int16_t percent, const char16_t* text, int32_t unused) {
  return gReporter ? gReporter(percent, text, unused) : kProgressNoWindow;
}
