#pragma once
// The 3D options sheet: General, Grids and the page of the chart's 3D kind, loaded once from the
// edited chart through the sheet's request. A page applied with changed values calls the sheet's
// step for it, which edits the request and writes it back at once; each step answers its write,
// so a refused store never looks applied, and shows the failure with its status.
#include <cstdint>

#include <QString>

#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/three_d_opt_pages.h"

class CPWCanvas;

class C3DOptionsSheet : public CCancelDialogPropSheet {
 public:
  DECLARE_DYNAMIC(C3DOptionsSheet)
  static CObject* CreateObject();
  C3DOptionsSheet();
  // kind 0..7 chooses the pages and groups; canvasWnd is the drawing window of the chart.
  C3DOptionsSheet(int32_t kind, CWnd* canvasWnd, const QString& caption, int32_t chartType, int16_t chartId,
                  UINT firstPage);
  C3DOptionsSheet(int32_t kind, CWnd* canvasWnd, UINT captionId, int32_t chartType, int16_t chartId, UINT firstPage);
  ~C3DOptionsSheet() override;

  // The kind's settings groups of the second set; any other kind has the 3D options record only.
  static uint64_t GetKindGroupMask(int32_t kind);
  // The chart record's group of the first set.
  static uint64_t GetChartGroupMask();
  // The page template of a page class; 0 for a page of another class.
  static UINT TemplateOfPage(const CPropertyPage* page);
  // The user's guide topic of the active page; 0 for none.
  int GetHelpTopic() const;

  void AddPagesForKind();
  void LoadValues();

  BOOL OnInitDialog() override;
  // OK remembers the active page; Apply (and OK while Apply is enabled) records the chart's step
  // before the pages write; Help opens the user's guide at the page's topic.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The pages' apply steps; FALSE when the chart could not be written.
  virtual BOOL ApplyGeneral(C3DGeneral& page);
  virtual BOOL ApplyGrids(C3DGrids& page);
  virtual BOOL ApplyAppearance(C3DAppearance& page);
  virtual BOOL ApplyAppearanceXYZ(C3DAppearanceXYZ& page);
  virtual BOOL ApplyElements(C3DElements& page);
  virtual BOOL ApplySize(C3DSize& page);
  virtual BOOL ApplyWidth(C3DWidth& page);

  ChartAttrRequest m_request;
  C3DAppearance m_appearance;
  C3DAppearanceXYZ m_appearanceXYZ;
  C3DElements m_elements;
  C3DGeneral m_general;
  C3DGrids m_grids;
  C3DSize m_size;
  C3DWidth m_width;
  int32_t m_nKind = 0;
  CWnd* m_pCanvasWnd = nullptr;
  CPWCanvas* m_pCanvas = nullptr;
  int16_t m_nChartId = 0;
  int32_t m_nChartType = 0;

 protected:
  // Window and application activation: the default handling, then the top-level frame shown
  // without taking the activation, and the focus to the sheet.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Construct(int32_t kind, CWnd* canvasWnd, int32_t chartType, int16_t chartId);
  void OnActivated();
  // Reads the kind's groups, lets change edit them, writes with the regenerate flag; the write's
  // answer, shown when it failed.
  BOOL Store(uint64_t mask2, const std::function<void(ChartAttrRequest&)>& change);
  int32_t SeriesCount() const;
};
