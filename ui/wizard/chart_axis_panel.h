#pragma once
// The chart wizard's titles page (822): editable boxes for the chart title and the X, Y and Z
// axis titles, each offering the ten titles used most recently and starting at a default.
#include <QString>
#include <QStringList>

#include "ui/wizard/wizard_panel.h"

class QComboBox;
class PWChartWizard;

inline constexpr int kChartTitleBoxId = 1231;
inline constexpr int kChartXTitleBoxId = 1215;
inline constexpr int kChartYTitleBoxId = 1216;
inline constexpr int kChartZTitleBoxId = 1217;
inline constexpr int kChartZTitleLabelId = 1218;

// The page's template; registering again changes nothing.
void RegisterChartAxisTemplate();
// The types with a Z axis, whose Z title the page offers.
bool ChartTypeHasZAxis(int chartType);

class PWWzdChartAxisPanel : public WzdBaseWizardPanel {
 public:
  PWWzdChartAxisPanel();
  UINT GetPanelID() override { return GetTemplateId(); }
  void UpdateWizardButtons() override { EnableWizardButtons(7); }
  QSize GetPictureSize() override { return QSize(104, 144); }
  void LayoutControls() override;
  void SaveToSheet() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  // Puts the result's new titles at the head of their lists and writes the first ten back.
  void RecordRecentTitles();

  QComboBox* GetBox(int index) const;  // 0 chart, 1 X, 2 Y, 3 Z
  const QStringList& GetRecent(int index) const { return recent_[index]; }

 private:
  PWChartWizard* GetChartWizard();
  void LoadRecentTitles();

  QStringList recent_[4];
};
