#pragma once
// The chart wizard: a modeless wizard sheet that leads from the columns of a chart document's
// data sheet to a new chart, through the category, type, column, titles and target pages. The
// categories, types and roles are the loci of its options database. PWDataSource answers the
// pages over the frame's data sheet grid. A chart frame asks the installed maker for its wizard.
#include <QString>

#include "platform/win32/types.h"
#include "ui/wizard/wizard_sheet.h"
#include "ui/wizard/wzd_data_source.h"

class CFrameWnd;
class CView;
class PWGridCtl;
class PWWzdChartStylePanel;
class PWWzdChartTypePanel;
class PWWzdChartOptionsPanel;
class WzdBaseColumnPickPanel;
class WzdBaseWizardPanel;

// What a chart frame gives for its wizard.
struct ChartWizardParams {
  QString optionsPath;     // the data folder's "PWWzds.wzp"
  QString definitionName;  // "PWChartWizard.wzd"
  UINT captionId = 0;
  CFrameWnd* parent = nullptr;
  CFrameWnd* reportTo = nullptr;
  int firstPage = 0;
  PWGridCtl* grid = nullptr;  // the data source's grid
};

// The user's choices, filled by the pages, read by the finish action and the Finish tip.
struct ChartWizardResult {
  int32_t autoPlot = 0;
  int32_t targetCanvas = 0;  // -1 the current canvas, -2 a new one, else a canvas index
  int32_t chartType = 0;
  QString chartTitle, xTitle, yTitle, zTitle;
};

inline constexpr UINT kChartStylePanel = 818;
inline constexpr UINT kChartTypePanel = 820;
inline constexpr UINT kChartColumnPanel = 819;
inline constexpr UINT kChartAxisPanel = 822;
inline constexpr UINT kChartOptionsPanel = 821;

class PWDataSource : public WzdBaseDataSource {
 public:
  PWDataSource() = default;
  PWDataSource(PWGridCtl* grid, HWND gridWindow) : grid_(grid), gridWindow_(gridWindow) {}

  HWND GetViewHandle() override { return gridWindow_; }
  // "列", a space and the column's letters, then its heading text in parentheses; column 0 and
  // below the label alone.
  BOOL GetColumnName(int column, QString& name) override;
  CWnd* GetViewWindow() override;
  BOOL GetExtent(int* left, int* top, int* right, int* bottom) override;
  BOOL GetFirstSelection(RECT* block) override;
  BOOL GetNextSelection(RECT* block) override;
  BOOL GetRowsAndColumns(int* rows, int* columns) override;
  void FillColumnList(QComboBox* box) override;
  BOOL HitTest(int x, int y) override;
  PWGridCtl* GetGrid() const { return grid_; }

 private:
  PWGridCtl* grid_ = nullptr;
  HWND gridWindow_ = 0;
};

class PWChartWizard : public WzdBaseWizardSheet {
 public:
  DECLARE_DYNAMIC(PWChartWizard)
  explicit PWChartWizard(const WzdLaunchInfo& info);
  ~PWChartWizard() override;

  void AddPanels() override;
  BOOL OnFinish() override;
  void GetFinishTipText(QString& text) override;
  void ShowPanelHelp(CPropertyPage* page) override;

  CView* GetOwnerActiveView();
  // Whether every cell of a column of the current data sheet holds text; 0 without a view.
  int IsTextColumn(int column, BOOL limit);
  ChartWizardResult& GetResult() { return result_; }
  PWWzdChartStylePanel* GetStylePanel() const { return stylePanel_; }
  PWWzdChartTypePanel* GetTypePanel() const { return typePanel_; }
  WzdBaseColumnPickPanel* GetColumnPanel() const { return columnPanel_; }
  WzdBaseWizardPanel* GetAxisPanel() const { return axisPanel_; }
  PWWzdChartOptionsPanel* GetOptionsPanel() const { return optionsPanel_; }
  // The tip text of the result alone, whatever the Finish button shows.
  QString BuildFinishTip() const;

  // What the opening frame asks of its wizard.
  bool IsLiveWindow() const;
  void ShowNormal();
  void SetOwnerSlot(PWChartWizard** slot);
  PWChartWizard** GetOwnerSlot() const { return ownerSlot_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RestoreChoices();

 private:
  PWWzdChartStylePanel* stylePanel_ = nullptr;
  PWWzdChartTypePanel* typePanel_ = nullptr;
  WzdBaseColumnPickPanel* columnPanel_ = nullptr;
  WzdBaseWizardPanel* axisPanel_ = nullptr;
  PWWzdChartOptionsPanel* optionsPanel_ = nullptr;
  ChartWizardResult result_;
  PWChartWizard** ownerSlot_ = nullptr;
};

// The canvas index a remembered target name gives: -1 the current canvas, -2 a new one, else
// the first canvas of the view of exactly that name; -1 without a match.
int TargetOfName(HWND view, const QString& name);

using ChartWizardMaker = PWChartWizard* (*)(const ChartWizardParams& params);
// Null puts back the maker that answers none.
void SetChartWizardMaker(ChartWizardMaker maker);
bool ChartWizardMakerInstalled();
PWChartWizard* MakeChartWizard(const ChartWizardParams& params);
// The program's maker: the data source over the frame's grid, the finish action over it, the
// launch record and the wizard.
PWChartWizard* MakePWChartWizard(const ChartWizardParams& params);
