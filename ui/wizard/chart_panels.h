#pragma once
// The chart wizard's own pages: the chart category (818, with a small icon per line), the chart
// type of that category (820, each category remembering its last type) and the target canvas
// (821). Their options come from the wizard's options database.
#include <QPointer>
#include <QString>

#include "ui/wizard/wizard_panel.h"

class QComboBox;
class QLabel;
class QListWidget;
class PWChartWizard;

inline constexpr int kChartPanelListId = 1000;
inline constexpr int kChartPanelHeadingId = 1007;
inline constexpr int kChartPlaceLabelId = 1230;
inline constexpr int kChartPlaceListId = 1063;
inline constexpr int kChartStyleIconsBitmap = 5187;

// The templates of pages 818, 820 and 821; registering again changes nothing.
void RegisterChartWizardTemplates();

// What both list pages share: the list, the heading and the picture's size.
class PWWzdChartPickPanel : public WzdBaseOptionPickPanel {
 public:
  PWWzdChartPickPanel(UINT templateId, int headingId, const QString& fallbackHeading);

  UINT GetPanelID() override { return GetTemplateId(); }
  QSize GetPictureSize() override { return QSize(104, 144); }
  QListWidget* GetOptionList() override { return list_.data(); }
  void LayoutControls() override;
  BOOL ApplyListSelection() override;
  BOOL OnInitDialog() override;
  const QString& GetHeading() const { return heading_; }
  PWChartWizard* GetChartWizard();

 protected:
  // The option of a list row, shown and remembered; the list's own signals stay quiet.
  void ApplyRow(int row);
  void SelectRowQuietly(int row);

  QPointer<QListWidget> list_;
  QString heading_;
};

class PWWzdChartStylePanel : public PWWzdChartPickPanel {
 public:
  PWWzdChartStylePanel();
  // The image of a category line by its position.
  static int IconOfPosition(int position);

  void UpdateWizardButtons() override { EnableWizardButtons(2); }
  BOOL OnInitDialog() override;
  BOOL FillOptionList(QListWidget* list) override;
  void SelectOption(OptionLocus* option) override;
  LRESULT OnWizardBack() override { return -1; }
  LRESULT OnWizardNext() override;
  int GetIconCount() const { return int(icons_.size()); }

 private:
  std::vector<QIcon> icons_;
};

class PWWzdChartTypePanel : public PWWzdChartPickPanel {
 public:
  PWWzdChartTypePanel();
  void UpdateWizardButtons() override { EnableWizardButtons(3); }
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
};

class PWWzdChartOptionsPanel : public WzdBaseWizardPanel {
 public:
  PWWzdChartOptionsPanel();
  UINT GetPanelID() override { return GetTemplateId(); }
  void UpdateWizardButtons() override { EnableWizardButtons(5); }
  QSize GetPictureSize() override { return QSize(104, 144); }
  void LayoutControls() override;
  void SaveToSheet() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override { return -1; }
  BOOL OnWizardFinish() override;
  QComboBox* GetPlaceList() const;

 private:
  void RestorePlace();
  void RememberPlace();
  PWChartWizard* GetChartWizard();
};
