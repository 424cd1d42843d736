/*
 * Runs the dialog that a chart element request asks for and reduces its outcome to a dialog
 * result. RunElementDialog tells the watcher first, then tests the request against one dialog
 * after another; a request whose view, axis kind or chart id does not fit ends as IDCANCEL. The
 * axis sheet and the symbol dialog run through DoModal, while the data picker is created, made
 * known to the view, started by a message and read before it is deleted.
 */
#include "views/element_dialogs.h"

#include <QString>
#include <utility>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "model/data_link.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/data_selector.h"
#include "ui/dialogs/symbol_dlg.h"
#include "views/pw_view.h"

namespace {

constexpr int kStrCannotCreatePicker = 3447;
constexpr UINT kViewRedrawCanvas = 35801;

// Shared by the whole process and empty until SetElementDialogWatcher fills it.
std::function<void(const ElementDialogCall&)> gWatcher;

// The data picker over the main frame for the chart of the request: the data shown first, then the
// pick; a chosen range goes into the document's selection and the view redraws its canvas.
int RunDataPicker(const ElementDialogCall& call) {
  CPWView* view = call.view;
  if (!view) return IDCANCEL;
  const CPWApp* app = GetPWApp();
  auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  PWGridCtl* grid = child ? child->GetDataGrid() : nullptr;
  auto* picker = new CDataSelector(view, int16_t(call.chartType), grid, view->DataPickerSlot());
  // The view does not know the picker yet when Create fails, so deleting it here leaves no pointer
  // behind.
  if (!picker->Create(kDataSelectorTemplate, main ? main->m_hWnd : 0)) {
    delete picker;
    pwui::MessageBox(view->m_hWnd,
                     pwresources::LoadStringResource(kStrCannotCreatePicker)
                         .value_or(QStringLiteral("Cannot create Data Picker dialog")),
                     QString(), MB_OK | MB_ICONERROR);
    return IDCANCEL;
  }
  view->SetDataPicker(picker);
  if (child) {
    if (DataWind* data = child->GetDataWindow())
      data->EnsureDataShown();
    else
      child->OnToggleDataWindow();
  }
  // SendMessage returns after the picker has handled the message, so the choice is read after this
  // line and before the picker is deleted.
  pwmessages::SendMessage(picker->m_hWnd, kMsgStartDataPick, 0, 0);
  const bool chosen = picker->GetPlotChosen();
  // A different picker registered in the meantime keeps its place; only this one's pointer would
  // dangle after the delete.
  if (view->GetDataPicker() == picker) view->SetDataPicker(nullptr);
  delete picker;
  if (!chosen) return IDCANCEL;
  auto* doc = dynamic_cast<CPWDoc*>(view->GetDocument());
  if (PWDataBridge* bridge = doc ? doc->GetDataBridge() : nullptr) bridge->StoreSelection();
  // Posted rather than sent, so the redraw waits for the message loop; the view's window may have
  // gone during the pick, hence the test.
  if (view->IsWindow()) pwmessages::PostMessage(view->m_hWnd, kViewRedrawCanvas, 0, 0);
  return IDOK;
}

}  // namespace

int RunElementDialog(const ElementDialogCall& call) {
  if (gWatcher) gWatcher(call);
  if (call.dialog == ElementDialog::kAxis && call.view && call.axisKind != 0 && call.chartId > 0) {
    CAxisDialogPropSheet sheet(call.axisKind, int16_t(call.chartId), int16_t(call.element), UINT(call.axisStringId),
                               call.view, 0);
    return int(sheet.DoModal());
  }
  if (call.dialog == ElementDialog::kSymbols && call.view) {
    CSymbolDlg dialog(call.view, call.element, call.chartType, call.elementType, call.view->GetCurrentDrawingWindow());
    return int(dialog.DoModal());
  }
  if (call.dialog == ElementDialog::kDataPicker) return RunDataPicker(call);
  if (call.dialog == ElementDialog::kAxisTitles && call.view)
    return call.view->OpenAxisTitles(call.element) ? IDOK : IDCANCEL;
  return IDCANCEL;
}

std::function<void(const ElementDialogCall&)> SetElementDialogWatcher(std::function<void(const ElementDialogCall&)> watcher) {
  // The former watcher is handed back, so a caller can restore it afterwards.
  return std::exchange(gWatcher, std::move(watcher));
}
