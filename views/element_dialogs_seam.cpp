#include "views/element_dialogs_seam.h"

#include <utility>

#include "platform/win32/dialogs.h"

namespace {
std::function<void(const ElementDialogCall&)> gWatcher;
}

int RunElementDialog(const ElementDialogCall& call) {
  if (gWatcher) gWatcher(call);
  return IDCANCEL;
}

std::function<void(const ElementDialogCall&)> SetElementDialogWatcher(std::function<void(const ElementDialogCall&)> watcher) {
  return std::exchange(gWatcher, std::move(watcher));
}
