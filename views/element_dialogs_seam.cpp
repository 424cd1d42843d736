/*
 * Tells the watcher about a chart element request, then runs the axis sheet or the symbol dialog
 * for it; the other kinds, data picker and axis titles among them, come back as IDCANCEL without a
 * dialog.
 */
#include "views/element_dialogs_seam.h"

#include <utility>

#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/symbol_dlg.h"
#include "views/pw_view.h"

namespace {
std::function<void(const ElementDialogCall&)> gWatcher;
}

int RunElementDialog(const ElementDialogCall& call) {
  // Called before the request is checked, so the watcher also sees requests that open nothing.
  if (gWatcher) gWatcher(call);
  if (call.dialog == ElementDialog::kAxis && call.view && call.axisKind != 0 && call.chartId > 0) {
    CAxisDialogPropSheet sheet(call.axisKind, int16_t(call.chartId), int16_t(call.element), UINT(call.axisStringId),
                               call.view, 0);
    return int(sheet.DoModal());
  }
  if (call.dialog == ElementDialog::kSymbols && call.view) {
    CSymbolDlg dialog(call.view, call.element, call.chartType, call.elementType, call.view->GetCurrentCanvasWnd());
    return int(dialog.DoModal());
  }
  return IDCANCEL;
}

std::function<void(const ElementDialogCall&)> SetElementDialogWatcher(std::function<void(const ElementDialogCall&)> watcher) {
  // The old watcher goes back to the caller, who can set it again when done.
  return std::exchange(gWatcher, std::move(watcher));
}
