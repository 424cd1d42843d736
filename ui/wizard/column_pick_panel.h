#pragma once
// A wizard page on which the user gives data columns to data roles: one list line per role slot,
// filled from the data view's selection. While the page is active, a left-button release over
// the data view and outside the wizard makes the page take the view's selection. Roles flagged
// as used once are filled once; the others repeat after every role had its slot.
#include <vector>

#include <QString>

#include "ui/wizard/wizard_panel.h"

class QListWidget;
class WzdBaseDataSource;
class DataSourceVector;

class WzdBaseColumnPickPanel : public WzdBaseWizardPanel {
 public:
  DECLARE_DYNAMIC(WzdBaseColumnPickPanel)
  WzdBaseColumnPickPanel(UINT templateId, WzdBaseDataSource* dataSource);
  ~WzdBaseColumnPickPanel() override;

  // Slot order after the wizard panel's.
  virtual BOOL ResetColumnSlots(int roles);
  virtual void SetDataSource(WzdBaseDataSource* dataSource) { dataSource_ = dataSource; }
  virtual WzdBaseDataSource* GetDataSource() { return dataSource_; }
  virtual QListWidget* GetColumnList() = 0;
  virtual int GetRoleCount() = 0;
  virtual void OnRolesAssigned() = 0;
  virtual void OnSlotChanged() = 0;
  virtual void SetHintText(const QString&) {}
  virtual void SetListCaption(const QString&) {}
  virtual void AddColumnsFromSelection();
  virtual BOOL AreRolesAssigned();

  void TruncateSlots(QListWidget* list);
  int GetRepeatNumber(int slot);
  void AdvanceSlot();
  void SetSlotColumn(const QString& name, int column);

  void UpdateDescription() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnInitDialog() override;

  int GetCurrentSlot() const { return current_; }
  int GetTabStop() const { return tabStop_; }
  // The slots made so far; a slot is owned by the panel.
  const std::vector<DataSourceVector*>& GetSlots() const { return slots_; }
  // Whether the process's click watch is in place, and the page it tells.
  static bool IsClickWatchInstalled();
  static WzdBaseColumnPickPanel* GetWatchingPanel();
  // A role's line label: its text formatted with a number, then the separator.
  static QString RoleLabel(UINT textId, int number, const QString& separator);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDataClick(WPARAM wParam, LPARAM lParam);
  // The role of option index i: used once when bit 0 of its flags is set.
  bool IsUsedOnce(int role);
  OptionLocus* RoleOption(int role);
  // The line a person selected becomes the slot being filled.
  void SetCurrentSlot(int slot) { current_ = slot; }

 private:
  void DeleteSlots();

  WzdBaseDataSource* dataSource_;
  std::vector<DataSourceVector*> slots_;
  int32_t current_ = -1;
  int32_t tabStop_ = 0;
};
