#include "views/element_dialogs_seam.h"

#include <utility>

#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace {
std::function<void(const ElementDialogCall&)> gWatcher;
}

int RunElementDialog(const ElementDialogCall& call) {
  if (gWatcher) gWatcher(call);
  if (call.dialog == ElementDialog::kAxis && call.view && call.axisKind != 0 && call.chartId > 0) {
    CAxisDialogPropSheet sheet(call.axisKind, int16_t(call.chartId), int16_t(call.element), UINT(call.axisStringId),
                               call.view, 0);
    return int(sheet.DoModal());
  }
  return IDCANCEL;
}

std::function<void(const ElementDialogCall&)> SetElementDialogWatcher(std::function<void(const ElementDialogCall&)> watcher) {
  return std::exchange(gWatcher, std::move(watcher));
}
