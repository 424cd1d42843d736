#include "ui/dialogs/two_d_opt_sheet.h"

#include <QPushButton>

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
