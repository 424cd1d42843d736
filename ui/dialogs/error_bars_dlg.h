#pragma once
// The error bar dialog "誤差線": for the chosen series of the selected chart, one page per
// dimension (Y, and X for charts with x values) says whether bars are drawn, which sides, and how
// each side is computed; the dialog holds the series list and the cross-bar width. Each Apply is
// one undo step, which Cancel takes back.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/controls/hot_track_radio.h"
#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class PWDrawingWindow;
class CPWCanvas;
class CWnd;
class PWDataBridge;
class PWTabWind3D;
class QListWidget;
class CDlgErrorBars;

inline constexpr UINT kErrorBarsTemplate = 381;
inline constexpr UINT kErrorBarDimTemplate = 382;

// Controls of the dialog.
inline constexpr int kErrorBarsSeriesList = 1706;
inline constexpr int kErrorBarsWidth = 1709;
inline constexpr int kErrorBarsWidthSpin = 1710;
inline constexpr int kErrorBarsUnitName = 1766;
inline constexpr int kErrorBarsTabFrame = 1294;
inline constexpr int kErrorBarsApply = 1298;
inline constexpr int kErrorBarsRevertAll = 1299;
inline constexpr int kErrorBarsHelp = 1705;

// Controls of a dimension page.
inline constexpr int kDimGroup = 2044;
inline constexpr int kDimShown = 1767;
inline constexpr int kDimEqual = 1770;
inline constexpr int kDimUnequal = 1779;
inline constexpr int kDimUpperOnly = 1782;
inline constexpr int kDimLowerOnly = 1783;
inline constexpr int kDimLabelEqual = 1790;
inline constexpr int kDimLabelUpper = 1791;
inline constexpr int kDimUpperCalc = 1786;
inline constexpr int kDimUpperColumn = 1787;
inline constexpr int kDimUpperValue = 1794;
inline constexpr int kDimUpperPercent = 1795;
inline constexpr int kDimUpperPercentSpin = 1798;
inline constexpr int kDimUpperPercentSign = 1799;
inline constexpr int kDimUpperCountLabel = 2007;
inline constexpr int kDimUpperCount = 2002;
inline constexpr int kDimUpperCountSpin = 2003;
inline constexpr int kDimLabelLower = 2011;
inline constexpr int kDimLowerCalc = 2033;
inline constexpr int kDimLowerColumn = 2034;
inline constexpr int kDimLowerValue = 2045;
inline constexpr int kDimLowerPercent = 2048;
inline constexpr int kDimLowerPercentSpin = 2049;
inline constexpr int kDimLowerPercentSign = 2050;
inline constexpr int kDimLowerCountLabel = 1295;
inline constexpr int kDimLowerCount = 2054;
inline constexpr int kDimLowerCountSpin = 2055;

// The side choice of a page.
enum ErrorBarSide : int { kSideEqual = 0, kSideUnequal = 1, kSideUpperOnly = 2, kSideLowerOnly = 3 };

// The record of one axis of one series's error bars, and of one side, by offset.
namespace errorbar {
inline constexpr int32_t kInfoSize = 328;
inline constexpr int32_t kSpecSize = 104;
inline constexpr int32_t kUpper = 0;
inline constexpr int32_t kLower = 104;
inline constexpr int32_t kBoth = 208;
inline constexpr int32_t kActive = 312;
inline constexpr int32_t kWidth = 316;
inline constexpr int32_t kUnit = 320;
// Of a side.
inline constexpr int32_t kKind = 0;
inline constexpr int32_t kFraction = 8;
inline constexpr int32_t kMultiplier = 24;
inline constexpr int32_t kValue = 40;
inline constexpr int32_t kColumn = 52;
inline constexpr int32_t kFlags = 98;
inline constexpr int32_t kUnequal = 100;
inline constexpr uint16_t kClearedFlag = 0x02;
// The chart flag of error bars shown, and of x values.
inline constexpr uint32_t kChartErrorBars = 0x40;
inline constexpr uint32_t kChartXValues = 0x10000;

// Kinds: 0 none, 1 percentage, 2 standard error, 3 standard deviation, 4 fixed value, 5 column.
int16_t KindOfPosition(int position);
int PositionOfKind(int16_t kind);
// The cross-bar width's step, bounds and default by the window's unit.
struct WidthRule {
  double step, minimum, maximum, byDefault;
};
WidthRule WidthRuleOf(int unit);
}  // namespace errorbar

class CDlgErrorBarDim : public CDialog {
 public:
  DECLARE_DYNAMIC(CDlgErrorBarDim)
  CDlgErrorBarDim(int16_t chartId, ChartAttrRequest* request, PWDrawingWindow* drawingWnd);
  ~CDlgErrorBarDim() override;

  void SetOwner(CDlgErrorBars* owner) { m_pOwner = owner; }
  void SetDataBridge(PWDataBridge* bridge) { m_pDataBridge = bridge; }
  void SetXPage(bool x) { m_bXPage = x; }
  bool IsXPage() const { return m_bXPage; }
  // Makes the page from its template inside parent and initialises it.
  BOOL CreatePage(QWidget* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Escape and Return inside the page go to the error bar dialog, which cancels and closes, or
  // takes its default button.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Loads the page from the selected series (numbers from 1).
  void LoadFromSelection(const std::vector<int16_t>& series);

  // The rules that show and enable the controls.
  void ShownRule();
  void SideChoiceRule();
  void UpperCalculationRule();
  void LowerCalculationRule();

  CHotTrackRadio& Radio(int index) { return m_radios[size_t(index)]; }

  // The edited values.
  int m_nSide = kSideEqual;
  int m_nUpperCalc = 0;
  double m_dUpperValue = 0;
  int m_nLowerCalc = 0;
  int m_bShown = 0;
  int m_nUpperPercent = 1;
  int m_nLowerPercent = 1;
  double m_dLowerValue = 0;
  double m_dLowerCount = 0;
  double m_dUpperCount = 0;
  int m_nLowerColumn = -1;
  int m_nUpperColumn = -1;

 private:
  void FillColumnLists();
  void EnableApply();
  void StepPercent(int& value, int delta);
  void StepCount(double& value, int delta);
  void Show(const std::vector<int>& ids, bool show);
  void LoadSide(const uint8_t* spec, bool upper);

  CDlgErrorBars* m_pOwner = nullptr;
  PWDataBridge* m_pDataBridge = nullptr;
  ChartAttrRequest* m_pRequest;
  PWDrawingWindow* m_pDrawingWnd;
  CPWCanvas* m_pCanvas;
  int16_t m_nChartId;
  bool m_bXPage = false;
  std::array<CHotTrackRadio, 4> m_radios;
};

class CDlgErrorBars : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CDlgErrorBars)
  // series: the series to choose at the start, 0 for none.
  CDlgErrorBars(PWDataBridge* bridge, int16_t chartId, int16_t series, PWDrawingWindow* drawingWnd);
  ~CDlgErrorBars() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Enables or disables Apply; the former state.
  BOOL EnableApply(BOOL enable);
  ChartAttrRequest& Request() { return m_request; }
  PWDrawingWindow* GetDrawingWnd() const { return m_pDrawingWnd; }

  // False when a value was refused.
  bool OnApply();
  void OnRevertAll();
  void RefreshFromSelection();
  std::vector<int16_t> SelectedSeries() const;

  CDlgErrorBarDim& YPage() { return m_yPage; }
  CDlgErrorBarDim& XPage() { return m_xPage; }
  bool HasXPage() const { return m_bHasX; }
  PWTabWind3D* TabWindow() const { return m_pTabs.get(); }
  QListWidget* SeriesList() const;
  float Width() const { return m_fWidth; }

 protected:
  void BuildWindow() override;

 private:
  void StorePage(CDlgErrorBarDim& page, int16_t series);
  void StoreSide(CDlgErrorBarDim& page, bool secondPass);
  void StepWidth(int delta);
  void DeleteSeriesBars(int16_t series);
  int16_t OtherDeleteAxis() const;

  bool m_bInitialised = false;
  bool m_bHasX = false;
  ChartAttrRequest m_request;
  PWDrawingWindow* m_pDrawingWnd;
  CPWCanvas* m_pCanvas;
  CDlgErrorBarDim m_xPage;
  CDlgErrorBarDim m_yPage;
  std::unique_ptr<PWTabWind3D> m_pTabs;
  CButton m_btnApply;
  float m_fWidth = 0;
  uint32_t m_font = 0;
  int16_t m_nChartId;
  int16_t m_nPreselect;
  PWDataBridge* m_pDataBridge;
  // The tab window's page windows, which hold the pages' widgets.
  std::vector<std::unique_ptr<CWnd>> m_holders;
  // The working side block of a store.
  uint8_t m_working[errorbar::kSpecSize] = {};
};
