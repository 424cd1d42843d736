/*
 * Reports each request to one process-wide watcher, then cancels.
 */
#include "views/chart_dialogs_seam.h"

#include <utility>

#include "platform/win32/dialogs.h"

namespace {
std::function<void(const ChartDialogCall&)> gWatcher;
}  // namespace

int RunChartDialog_seam(const ChartDialogCall& call) {
  if (gWatcher) gWatcher(call);
  return IDCANCEL;
}

// Returns the replaced watcher so callers can restore it; an empty one stops the reporting.
std::function<void(const ChartDialogCall&)> SetChartDialogWatcher_seam(std::function<void(const ChartDialogCall&)> watcher) {
  return std::exchange(gWatcher, std::move(watcher));
}
