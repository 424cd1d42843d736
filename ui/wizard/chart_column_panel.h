#pragma once
// The chart wizard's data page (819): one line per data role of the chosen chart type, filled
// with the columns a person picks in the data sheet. When the first role's column holds only
// text, a labels role goes in front of the roles, unless the type takes no labels.
#include <QListWidget>
#include <QPointer>
#include <QString>

#include "ui/wizard/column_pick_panel.h"

class PWChartWizard;

inline constexpr int kChartRoleListId = 2115;
inline constexpr int kChartColumnChooserId = 1004;
inline constexpr int kChartHintStaticId = 1006;
inline constexpr int kChartRoleCaptionId = 1007;
inline constexpr int kChartRolesResetCommand = 1233;
inline constexpr UINT kLabelsRoleText = 30232;
inline constexpr UINT kRolesAssignedPicture = 199;

// The page's template; registering again changes nothing.
void RegisterChartColumnTemplate();

// The role list: its lines draw the column names at its one tab stop, and it tells which
// selection changes a person made.
class PWRoleList : public QListWidget {
 public:
  explicit PWRoleList(QWidget* parent);
  // The tab stop in dialog units.
  void SetTabStop(int dialogUnits);
  int GetTabStop() const { return tabStop_; }
  int GetTabStopPixels() const;
  bool IsUserChange() const { return userChange_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int tabStop_ = 0;
  bool userChange_ = false;
};

class PWWzdColumnPanel : public WzdBaseColumnPickPanel {
 public:
  explicit PWWzdColumnPanel(WzdBaseDataSource* dataSource);

  UINT GetPanelID() override { return GetTemplateId(); }
  QSize GetPictureSize() override { return QSize(104, 144); }
  QListWidget* GetColumnList() override { return list_.data(); }
  int GetRoleCount() override;
  void UpdateWizardButtons() override;
  void OnRolesAssigned() override { EnableWizardButtons(7); }
  void OnSlotChanged() override;
  void SetHintText(const QString& text) override;
  void SetListCaption(const QString& text) override;
  BOOL ResetColumnSlots(int count) override;
  void LayoutControls() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int GetTextColumnAnswer() const { return textColumn_; }
  int GetLabelsCheck() const { return labelsCheck_; }
  const QString& GetHintText() const { return hint_; }
  const QString& GetListCaption() const { return caption_; }
  static bool IsLabelsRole(const OptionLocus* option);

 private:
  PWChartWizard* GetChartWizard();
  void OnDoubleClick();
  void ShowFields();

  QPointer<PWRoleList> list_;
  QString hint_, caption_;
  int32_t textColumn_ = 0;
  int32_t labelsCheck_ = 0;
};
