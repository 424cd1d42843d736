// Message 39254: the core asks the drawing window to open the edit dialog of a chart element.
#include "core/pwmessages.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "platform/messages/queue.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/legend_dlg.h"
#include "ui/dialogs/picto_dlg.h"
#include "ui/format/obj_edit_caller.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_edit.h"
#include "views/element_dialogs.h"
#include "views/pw_view.h"

namespace {

constexpr UINT kCmdChartGallery = 32862;
constexpr int32_t kAxisKindOfRadialTypes = 21;

}  // namespace

// A request can name its chart in two ways: the record found in the object list wins, and the
// request's own chart id serves when there is no list or no record at that index. A missing canvas
// is replaced by the window's. The result is 0 when no canvas or no positive chart id is found.
int32_t CDrawingWnd::ChartTypeOfRequestObject(const CDRS& request) {
  CPWCanvas* canvas = request.canvas ? request.canvas : canvas_;
  const ObjectRecord* r = request.objectList ? ObjectRecordAt(request.objectList, request.objectIndex) : nullptr;
  const int16_t chartId = r ? r->chartId : request.chartId;
  return canvas && chartId > 0 ? canvas->GetChartTypeOfChart(chartId) : 0;
}

// The result is 1 when the dialog was confirmed or the format sheet reports success. Axis and
// gallery requests answer 0 whatever the user does, so the caller cannot tell a cancelled axis
// dialog from a confirmed one.
LRESULT CDrawingWnd::OnElementEditRequest(WPARAM kind, CDRS* request) {
  if (!request || !canvas_) return 0;
  ElementDialogCall call;
  call.view = GetParentView();
  call.chartId = request->chartId;
  call.element = request->firstValue;
  switch (kind) {
    case kDialogFormatSheet:
      return EditObjectFormat(GetParentView(), this, ElementEditStartPage(request->elementKind), request->pageFlags) ? 1 : 0;
    case kDialogSymbol:
      call.dialog = ElementDialog::kSymbols;
      call.chartType = ChartTypeOfRequestObject(*request);
      call.elementType = request->secondValue;
      return RunElementDialog(call) == IDOK ? 1 : 0;
    case kDialogLegend: {
      CLegendDlg dialog(GetParentView(), this);
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    case kDialogDataSelector:
      call.dialog = ElementDialog::kDataPicker;
      call.chartType = ChartTypeOfRequestObject(*request);
      return RunElementDialog(call) == IDOK ? 1 : 0;
    case kDialogAxis: {
      call.dialog = ElementDialog::kAxis;
      call.chartType = ChartTypeOfRequestObject(*request);
      call.axisKind = GetAxisKind(call.chartType, request->firstValue);
      if (call.axisKind != 0) {
        // The name must be taken before the kind is replaced. For chart type 54 with kind 3 the
        // string id is 3941 and the dialog then gets kind 21; looked up afterwards it would be
        // 3937, the string of kind 21.
        call.axisStringId = GetAxisStringId(call.axisKind);
        if (call.chartType == 49 || call.chartType == 54 || call.chartType == 55) call.axisKind = kAxisKindOfRadialTypes;
      }
      RunElementDialog(call);
      return 0;
    }
    case kDialogGallery:
      // Posted, not sent, so this request returns before the view handles the command.
      if (CPWView* view = GetParentView(); view && view->IsWindow())
        pwmessages::PostMessage(view->m_hWnd, WM_COMMAND, WPARAM(MAKELONG(WORD(kCmdChartGallery), 1)), 0);
      return 0;
    case kDialogPictograph: {
      int16_t flags = 0;
      PictoRequest picto = PictoRequestFromCDRS(*request, &flags);
      if (!picto.canvas) picto.canvas = canvas_;
      CPictoDialog dialog(GetParentView(), &picto);
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    case kDialogAxisTitles:
      call.dialog = ElementDialog::kAxisTitles;
      // These requests name their element in chartPart, so the value copied from firstValue above
      // is replaced.
      call.element = request->chartPart;
      return GetParentView() && RunElementDialog(call) == IDOK ? 1 : 0;
    case kDialogErrorBars:
      if (request->chartId <= 0) return 0;
      return RunErrorBarsDialog(request->chartId, int16_t(request->firstValue)) == IDOK ? 1 : 0;
    default:
      return 0;
  }
}
