// The chart commands of the Chart menu that the view hands the drawing window: the options
// sheets of the base and overlay chart, error bars, curve fit and the chart reset, with the rules
// that enable them for the selected chart.
#include "model/canvas.h"
#include "platform/win32/dialogs.h"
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
  const ChartOptionsSheetChoice choice = ChartOptionsSheetFor(type);
  if (choice.sheet == ChartOptionsSheetClass::kNone) return 0;
  const QString title = ChartOptionsSheetTitle(type, overlay != 0);
  if (choice.sheet == ChartOptionsSheetClass::kTwoD) {
    C2DOptSheet sheet(choice.kind, this, title, type, chartId, 0);
    return sheet.DoModal() == IDOK ? 1 : 0;
  }
  ChartDialogCall call{ChartDialog::kChartOptions};
  call.chartType = type;
  call.chartId = chartId;
  call.overlay = overlay != 0;
  call.sheetKind = choice.kind;
  call.title = title;
  return RunChartDialog_seam(call) == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::CanOpenErrorBars() { return IsChartSelected() && TakesErrorBars(GetSelectedChartType()); }

int32_t CDrawingWnd::OpenErrorBars() {
  if (!IsChartSelected()) return 0;
  return RunErrorBarsDialog(canvas_->GetSelectedChartId(), 0) == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::UpdateCurveFitCommand() { return IsChartSelected() && TakesCurveFit(GetSelectedChartType()); }

int32_t CDrawingWnd::OpenCurveFit() {
  if (!IsChartSelected()) return 0;
  ChartDialogCall call{ChartDialog::kCurveFit};
  call.chartType = GetSelectedChartType();
  call.chartId = canvas_->GetSelectedChartId();
  return RunChartDialog_seam(call) == IDOK ? 1 : 0;
}

BOOL CDrawingWnd::UpdateResetChartCommand() { return IsChartSelected() && GetSelectedChartType() > 0; }

int32_t CDrawingWnd::ResetChart() {
  if (!IsChartSelected()) return 0;
  uint8_t unused[8] = {};
  const int16_t status = canvas_->ResetChart(unused);
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return status == 0 ? 1 : 0;
}
