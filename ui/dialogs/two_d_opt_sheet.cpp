#include "ui/dialogs/two_d_opt_sheet.h"

#include <QPushButton>

#include "views/drawing_wnd.h"

int gOverlayOptionsMode = 0;
int gGeneralPageOverlayMode = 0;

IMPLEMENT_DYNAMIC(C2DOptSheet, CCancelDialogPropSheet)

C2DOptSheet::C2DOptSheet(int32_t family, CWnd* canvasWnd, CPWCanvas* canvas, const QString& caption,
                         int32_t chartType, int16_t chartId, UINT firstPage)
    : CCancelDialogPropSheet(caption, canvasWnd, firstPage),
      m_nFamily(family),
      m_pCanvasWnd(canvasWnd),
      m_pCanvas(canvas),
      m_nChartType(chartType) {
  // The sheet's axis groups are those of sub-id 0.
  m_request.axis = 0;
  m_request.chartId = chartId;
  gGeneralPageOverlayMode = gOverlayOptionsMode;
}

C2DOptSheet::~C2DOptSheet() {
  gOverlayOptionsMode = 0;
  gGeneralPageOverlayMode = 0;
}

int C2DOptSheet::GetCanvasUnits() const {
  auto* window = dynamic_cast<CDrawingWnd*>(m_pCanvasWnd);
  return window ? window->GetUnits() : kUnitsInches;
}

BOOL C2DOptSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  bool applying = id == ID_APPLY_NOW;
  if (id == IDOK)
    if (QPushButton* apply = GetButton(ID_APPLY_NOW)) applying = apply->isEnabled();
  if (applying && m_pCanvas) RecordAppliedStep(m_pCanvas, kUndoChartOptions);
  return CCancelDialogPropSheet::OnCommand(wParam, lParam);
}

BOOL C2DOptSheet::ApplyBubble(C2DOptBubble&) { return TRUE; }
BOOL C2DOptSheet::ApplyContourGeneral(C2DOptContourGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplyContourAppearance(C2DOptContourAppearance&) { return TRUE; }
BOOL C2DOptSheet::ApplyGridGeneral(C2DOptGridGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplyGridVector(C2DOptGridVector&) { return TRUE; }
BOOL C2DOptSheet::ApplyGeneral(C2dOptGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplyGeneralQC(C2dOptGeneralQC&) { return TRUE; }
BOOL C2DOptSheet::ApplyControlLimits(C2dOptControlLimits&) { return TRUE; }
BOOL C2DOptSheet::ApplyOrientation(C2DOptOrientation&) { return TRUE; }
BOOL C2DOptSheet::ApplyElement(C2DOptElement&) { return TRUE; }
BOOL C2DOptSheet::ApplyLineStep(C2DOptElementLineStep&) { return TRUE; }
BOOL C2DOptSheet::ApplyScatter(C2DOptElementScatter&) { return TRUE; }
BOOL C2DOptSheet::ApplyPie(C2DOptElementPie&) { return TRUE; }
BOOL C2DOptSheet::ApplyStats(C2DOptElementStats&) { return TRUE; }
BOOL C2DOptSheet::ApplySpacing(C2DOptSpacing&) { return TRUE; }
BOOL C2DOptSheet::ApplyStacking(C2DOptStacking&) { return TRUE; }
BOOL C2DOptSheet::ApplyPies(C2DOptPies&) { return TRUE; }
BOOL C2DOptSheet::ApplyPieLayout(C2DOptPieLayout&) { return TRUE; }
BOOL C2DOptSheet::ApplyPolarGeneral(C2dOptPolarGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplySpiderGeneral(C2DOptSpiderGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplySpiderElements(C2DOptSpiderElements&) { return TRUE; }
BOOL C2DOptSheet::ApplySpiderAxis(C2DOptSpiderAxis&) { return TRUE; }
BOOL C2DOptSheet::ApplySpiderCatGroups(C2dOptSpiderCatGroups&) { return TRUE; }
BOOL C2DOptSheet::ApplyTableLayout(C2DOptTableLayout&) { return TRUE; }
BOOL C2DOptSheet::ApplyTableElements(C2DOptTableElements&) { return TRUE; }
BOOL C2DOptSheet::ApplyTableCells(C2DOptTableCells&) { return TRUE; }
BOOL C2DOptSheet::ApplyTernaryGeneral(C2DOptTernaryGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplyTimeLine(C2DOptTimeLine&) { return TRUE; }
BOOL C2DOptSheet::ApplyXYGeneral(C2DOptXYGeneral&) { return TRUE; }
BOOL C2DOptSheet::ApplyXYVector(C2DOptXYVector&) { return TRUE; }
