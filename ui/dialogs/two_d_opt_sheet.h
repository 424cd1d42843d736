#pragma once
// The 2D options sheet: the family's pages, loaded from the edited chart through the sheet's
// request, and one apply step per page class, which the page calls with itself when it is applied
// with changed values. Each step answers its write, so a failed store never looks applied, and
// shows the failure with its status. The table pages go through the table's own request.
#include <cstdint>
#include <functional>

#include <QString>

#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class CPWCanvas;
struct TableAttrRequest;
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
  // A sheet without the family's pages, for pages that are added and loaded by their caller.
  C2DOptSheet(int32_t family, CWnd* canvasWnd, CPWCanvas* canvas, const QString& caption, int32_t chartType,
              int16_t chartId, UINT firstPage);
  // The sheet of the chart-options command: the family's pages, loaded from the window's chart.
  C2DOptSheet(int32_t family, CWnd* canvasWnd, const QString& caption, int32_t chartType, int16_t chartId,
              UINT firstPage);
  // The same with the caption as a string id; it never edits an overlay part.
  C2DOptSheet(int32_t family, CWnd* canvasWnd, UINT captionId, int32_t chartType, int16_t chartId, UINT firstPage);
  ~C2DOptSheet() override;

  BOOL OnInitDialog() override;

  // The page-set family of a chart type, or -1 when the type opens no 2D sheet.
  static int32_t FamilyOfChartType(int32_t chartType);
  // The groups the family loads (and its steps restore).
  ChartAttrGroups GetLoadMask() const;
  void LoadValues();

  // Apply (and OK while Apply is enabled) records the chart's step on the canvas before the pages
  // write.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // A failed store or swap shown with its status, as the chart code reports its errors.
  static constexpr int16_t kChartErrorMessage = 11;
  static void ShowStoreFailure(int16_t status);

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
  // Lengths between internal units and the drawing window's units.
  double ToUserUnits(double internal) const;
  double FromUserUnits(double length) const;

  ChartAttrRequest m_request;
  // The family's pages, owned by the sheet; null where the family has none.
  C2dOptGeneral* m_pGeneral = nullptr;
  C2DOptElement* m_pElement = nullptr;
  C2DOptSpacing* m_pSpacing = nullptr;
  C2DOptStacking* m_pStacking = nullptr;
  C2DOptOrientation* m_pOrientation = nullptr;
  C2DOptElementLineStep* m_pLineStep = nullptr;
  C2DOptElementPie* m_pPie = nullptr;
  C2DOptElementScatter* m_pScatter = nullptr;
  C2DOptElementStats* m_pStats = nullptr;
  C2dOptGeneralQC* m_pGeneralQC = nullptr;
  C2dOptControlLimits* m_pControlLimits = nullptr;
  C2DOptContourGeneral* m_pContourGeneral = nullptr;
  C2DOptContourAppearance* m_pContourAppearance = nullptr;
  C2DOptXYVector* m_pXYVector = nullptr;
  C2DOptXYGeneral* m_pXYGeneral = nullptr;
  C2DOptTableLayout* m_pTableLayout = nullptr;
  C2DOptTableElements* m_pTableElements = nullptr;
  C2DOptTableCells* m_pTableCells = nullptr;
  C2DOptGridVector* m_pGridVector = nullptr;
  C2DOptGridGeneral* m_pGridGeneral = nullptr;
  C2DOptPies* m_pPies = nullptr;
  C2dOptPolarGeneral* m_pPolarGeneral = nullptr;
  C2DOptPieLayout* m_pPieLayout = nullptr;
  C2DOptTimeLine* m_pTimeLine = nullptr;
  C2DOptBubble* m_pBubble = nullptr;
  C2DOptSpiderGeneral* m_pSpiderGeneral = nullptr;
  C2DOptSpiderElements* m_pSpiderElements = nullptr;
  C2DOptSpiderAxis* m_pSpiderAxis = nullptr;
  C2dOptSpiderCatGroups* m_pSpiderCatGroups = nullptr;
  C2DOptTernaryGeneral* m_pTernaryGeneral = nullptr;
  int16_t m_nOverlayType = 0;
  int32_t m_nFamily;
  CWnd* m_pCanvasWnd;
  CPWCanvas* m_pCanvas;
  int32_t m_nChartType;
  int32_t m_bPercentAtLoad = 0;
  // The chart flags word as the sheet loaded it.
  uint32_t m_dwChartFlags = 0;

 protected:
  // Window and application activation: the default handling, then the top-level frame shown
  // without taking the activation, and the focus to the sheet.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreatePages();
  void OnActivated();
  // The contour to ternary families' values, from the request just read; the table family's from
  // the table's request.
  void LoadFamilyValues();
  void LoadTableValues();
  // A cleared table request naming the chart, read; false when the table cannot be read.
  bool ReadTable(TableAttrRequest& table);
  // Reads the table, lets change edit it, stores it with the chart regenerated.
  BOOL StoreTable(const std::function<void(TableAttrRequest&)>& change);
  // The load mask read, changed and written; with swap the flags' 0x20 set to horizontal and the
  // axes swapped first, and when the swap fails nothing is written.
  BOOL StoreWithSwap(bool swap, bool horizontal, const std::function<void(ChartAttrRequest&)>& change);
  // Reads the step's groups, lets change edit them, writes; the write's answer, shown when it failed.
  int16_t Store(ChartAttrGroups edited, const std::function<void(ChartAttrRequest&)>& change);
  uint64_t FlagsGroup() const;
  bool ownsPages_ = false;
};
