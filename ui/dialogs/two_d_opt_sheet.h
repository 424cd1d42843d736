#pragma once
// The 2D options sheet as its pages see it: the request of the edited chart, the family and the
// chart type, and one apply step per page class, which the page calls with itself when it is
// applied with changed values. Building the family's pages, loading them and the steps' writing
// come with the sheet's own work; until then every step stores nothing.
#include <cstdint>

#include <QString>

#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class CPWCanvas;
class C2DOptBubble;
class C2DOptContourGeneral;
class C2DOptContourAppearance;
class C2DOptGridGeneral;
class C2DOptGridVector;

class C2DOptSheet : public CCancelDialogPropSheet {
 public:
  DECLARE_DYNAMIC(C2DOptSheet)
  C2DOptSheet(int32_t family, CWnd* canvasWnd, CPWCanvas* canvas, const QString& caption, int32_t chartType,
              int16_t chartId, UINT firstPage);

  // Apply (and OK while Apply is enabled) records the chart's step on the canvas before the pages
  // write.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The pages' apply steps; FALSE when the chart could not be written.
  virtual BOOL ApplyBubble(C2DOptBubble& page);
  virtual BOOL ApplyContourGeneral(C2DOptContourGeneral& page);
  virtual BOOL ApplyContourAppearance(C2DOptContourAppearance& page);
  virtual BOOL ApplyGridGeneral(C2DOptGridGeneral& page);
  virtual BOOL ApplyGridVector(C2DOptGridVector& page);

  ChartAttrRequest m_request;
  int16_t m_nOverlayType = 0;
  int32_t m_nFamily;
  CWnd* m_pCanvasWnd;
  CPWCanvas* m_pCanvas;
  int32_t m_nChartType;
  int32_t m_bPercentAtLoad = 0;
};
