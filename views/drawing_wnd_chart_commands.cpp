// The chart commands of the Chart menu that the view hands the drawing window: the options
// sheets of the base and overlay chart, error bars, curve fit and the chart reset, with the rules
// that enable them for the selected chart.
#include "model/canvas.h"
#include "platform/win32/dialogs.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "model/chart_request_services.h"
#include "document/pw_doc.h"
#include "ui/dialogs/curve_fit_dlg.h"
#include "ui/dialogs/three_d_opt_sheet.h"
#include "ui/dialogs/two_d_opt_sheet.h"
#include "views/chart_dialogs_seam.h"
#include "platform/messages/window.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_edit.h"

namespace {

bool TakesCurveFit(int32_t type) {
  switch (type) {
    case 3: case 9: case 14: case 26: case 27: case 28: return true;
    default: return false;
  }
}

bool TakesErrorBars(int32_t type) {
  return (type >= 1 && type <= 3) || type == 9 || type == 14 || type == 17 || type == 18 ||
         (type >= 26 && type <= 28) || (type >= 62 && type <= 66) || (type >= 70 && type <= 73) || type == 75 ||
         type == 76;
}

// The 2D area chart of type 4 takes the 3D sheet when the window's current object is a chart
// object of either chart kind; the 3D area chart, which has no 2D sheet, takes it always.
constexpr int32_t kAreaChartType = 4;
constexpr int32_t k3DAreaKind = 4;

bool CurrentObjectIsChart(CPWCanvas* canvas) {
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle sel = w ? pwbytes::FromSlot<char*>(w->selectionRecord) : nullptr;
  if (!sel || !*sel) return false;
  const int16_t index = reinterpret_cast<const SelectionRecord*>(*sel)->singleIndex;
  const ObjectRecord* r = index >= 0 ? ObjectRecordAt(GetPortObjectList(port), index) : nullptr;
  return r && (r->kind == kKindChart || r->kind == kKindChart3D);
}

}  // namespace

int32_t CDrawingWnd::GetSelectedChartType() {
  if (!IsChartSelected()) return 0;
  return canvas_->GetChartTypeOfChart(canvas_->GetSelectedChartId());
}

BOOL CDrawingWnd::UpdateChartOptionsCommand() { return IsChartSelected(); }

int32_t CDrawingWnd::OpenChartOptions(BOOL overlay) {
  if (!IsChartSelected()) return 0;
  const int16_t chartId = canvas_->GetSelectedChartId();
  const int32_t type = overlay ? canvas_->GetCurrentOverlayType() : GetSelectedChartType();
  // The pages read which part they edit from these two.
  gOverlayOptionsMode = overlay ? 1 : 0;
  gGeneralPageOverlayMode = overlay ? 1 : 0;
  ChartOptionsSheetChoice choice = ChartOptionsSheetFor(type);
  if (type == kAreaChartType && CurrentObjectIsChart(canvas_)) choice = {ChartOptionsSheetClass::kThreeD, k3DAreaKind};
  if (choice.sheet == ChartOptionsSheetClass::kNone) return 0;
  const QString title = ChartOptionsSheetTitle(type, overlay != 0);
  if (choice.sheet == ChartOptionsSheetClass::kTwoD) {
    C2DOptSheet sheet(choice.kind, this, title, type, chartId, 0);
    return sheet.DoModal() == IDOK ? 1 : 0;
  }
  C3DOptionsSheet sheet(choice.kind, this, title, type, chartId, 0);
  return sheet.DoModal() == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::CanOpenErrorBars() { return IsChartSelected() && TakesErrorBars(GetSelectedChartType()); }

int32_t CDrawingWnd::OpenErrorBars() {
  if (!IsChartSelected()) return 0;
  return RunErrorBarsDialog(canvas_->GetSelectedChartId(), 0) == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::UpdateCurveFitCommand() { return IsChartSelected() && TakesCurveFit(GetSelectedChartType()); }

int32_t CDrawingWnd::OpenCurveFit() {
  if (!IsChartSelected()) return 0;
  const int32_t type = GetSelectedChartType();
  if (!TakesCurveFit(type)) return 0;
  // The dialog works on the canvas's current chart: the selected one.
  const int16_t chartId = canvas_->GetSelectedChartId();
  const ChartRequestServices& s = GetChartRequestServices();
  if (!s.setCurrentChartOfCanvas || s.setCurrentChartOfCanvas(GetCanvasDocRecord(canvas_), chartId) != 0) return 0;
  CDlgCurveFitting dialog(type, this, this, document_ ? document_->GetDataBridge() : nullptr);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::UpdateResetChartCommand() { return IsChartSelected() && GetSelectedChartType() > 0; }

int32_t CDrawingWnd::ResetChart() {
  if (!IsChartSelected()) return 0;
  uint8_t unused[8] = {};
  const int16_t status = canvas_->ResetChart(unused);
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return status == 0 ? 1 : 0;
}
