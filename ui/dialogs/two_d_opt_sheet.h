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
class C2dOptGeneral;
class C2dOptGeneralQC;
class C2dOptControlLimits;
class C2DOptOrientation;
class C2DOptElement;
class C2DOptElementLineStep;
class C2DOptElementScatter;
class C2DOptElementPie;
class C2DOptElementStats;
class C2DOptSpacing;
class C2DOptStacking;
class C2DOptPies;
class C2DOptPieLayout;
class C2dOptPolarGeneral;
class C2DOptSpiderGeneral;
class C2DOptSpiderElements;
class C2DOptSpiderAxis;
class C2dOptSpiderCatGroups;
class C2DOptTableLayout;
class C2DOptTableElements;
class C2DOptTableCells;
class C2DOptTernaryGeneral;
class C2DOptTimeLine;
class C2DOptXYGeneral;
class C2DOptXYVector;

// The sheet edits the overlay part of a combination chart; the General page reads its own copy.
extern int gOverlayOptionsMode;
extern int gGeneralPageOverlayMode;

class C2DOptSheet : public CCancelDialogPropSheet {
 public:
  DECLARE_DYNAMIC(C2DOptSheet)
  C2DOptSheet(int32_t family, CWnd* canvasWnd, CPWCanvas* canvas, const QString& caption, int32_t chartType,
              int16_t chartId, UINT firstPage);
  ~C2DOptSheet() override;

  // Apply (and OK while Apply is enabled) records the chart's step on the canvas before the pages
  // write.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The pages' apply steps; FALSE when the chart could not be written.
  virtual BOOL ApplyBubble(C2DOptBubble& page);
  virtual BOOL ApplyContourGeneral(C2DOptContourGeneral& page);
  virtual BOOL ApplyContourAppearance(C2DOptContourAppearance& page);
  virtual BOOL ApplyGridGeneral(C2DOptGridGeneral& page);
  virtual BOOL ApplyGridVector(C2DOptGridVector& page);
  virtual BOOL ApplyGeneral(C2dOptGeneral& page);
  virtual BOOL ApplyGeneralQC(C2dOptGeneralQC& page);
  virtual BOOL ApplyControlLimits(C2dOptControlLimits& page);
  // FALSE when the chart could not be rebuilt with its axes swapped; the page value is then put
  // back to the inverse of the chart's state.
  virtual BOOL ApplyOrientation(C2DOptOrientation& page);
  virtual BOOL ApplyElement(C2DOptElement& page);
  virtual BOOL ApplyLineStep(C2DOptElementLineStep& page);
  virtual BOOL ApplyScatter(C2DOptElementScatter& page);
  virtual BOOL ApplyPie(C2DOptElementPie& page);
  virtual BOOL ApplyStats(C2DOptElementStats& page);
  virtual BOOL ApplySpacing(C2DOptSpacing& page);
  virtual BOOL ApplyStacking(C2DOptStacking& page);
  virtual BOOL ApplyPies(C2DOptPies& page);
  virtual BOOL ApplyPieLayout(C2DOptPieLayout& page);
  virtual BOOL ApplyPolarGeneral(C2dOptPolarGeneral& page);
  virtual BOOL ApplySpiderGeneral(C2DOptSpiderGeneral& page);
  virtual BOOL ApplySpiderElements(C2DOptSpiderElements& page);
  virtual BOOL ApplySpiderAxis(C2DOptSpiderAxis& page);
  virtual BOOL ApplySpiderCatGroups(C2dOptSpiderCatGroups& page);
  virtual BOOL ApplyTableLayout(C2DOptTableLayout& page);
  virtual BOOL ApplyTableElements(C2DOptTableElements& page);
  virtual BOOL ApplyTableCells(C2DOptTableCells& page);
  virtual BOOL ApplyTernaryGeneral(C2DOptTernaryGeneral& page);
  virtual BOOL ApplyTimeLine(C2DOptTimeLine& page);
  virtual BOOL ApplyXYGeneral(C2DOptXYGeneral& page);
  virtual BOOL ApplyXYVector(C2DOptXYVector& page);

  // The loaded chart's axes are swapped (its bars horizontal).
  BOOL IsHorizontal() const { return (m_dwChartFlags & 0x20) != 0; }
  // The measurement units of the drawing window that opened the sheet; inches without one.
  int GetCanvasUnits() const;

  ChartAttrRequest m_request;
  int16_t m_nOverlayType = 0;
  int32_t m_nFamily;
  CWnd* m_pCanvasWnd;
  CPWCanvas* m_pCanvas;
  int32_t m_nChartType;
  int32_t m_bPercentAtLoad = 0;
  // The chart flags word as the sheet loaded it.
  uint32_t m_dwChartFlags = 0;
};
