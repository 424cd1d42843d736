#pragma once
// Two small pages of the axis sheet. "カテゴリ": the order of the categories along a category
// axis (main or twin by the selector), whether plotting starts and ends on the axis, and whether
// the secondary category axis is shown. "ラベル" of spider charts: the orientation of the value
// axis's, the category axis's and the groups' labels.
#include <cstdint>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisCategoryPage : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisCategoryPage)
  static constexpr UINT kTemplateId = 315;
  enum : int {
    kIdSelectorFrame = 1688, kIdSelector = kIdAxisSelector, kIdSecondary = kIdShowSecondary, kIdGroup = 1445,
    kIdReverse = 1557, kIdFromAxis = 1558,
  };

  CAxisCategoryPage();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  uint32_t MainMask() const { return m_mainMask; }
  uint32_t TwinMask() const { return m_twinMask; }

  static void RegisterTemplate();

 protected:
  void OnAxisSelected(int index) override;
  void OnSecondaryShown(bool shown) override;

 private:
  void EnableCategoryGroup(bool enable);
  void OnReverse();
  void OnFromAxis();

  uint32_t m_mainMask = 0;
  uint32_t m_twinMask = 0;
};

class CAxisSpiderLabels : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisSpiderLabels)
  static constexpr UINT kTemplateId = 253;
  enum : int { kIdValueLabels = 2233, kIdCategoryLabels = 2234, kIdGroupLabels = 2141 };
  static constexpr int kStrRadial = 4437;

  CAxisSpiderLabels();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The sheet writes the three records on every Apply; the page adds nothing.
  BOOL OnApply() override { return CAxisPage::OnApply(); }

  static void RegisterTemplate();

 private:
  uint8_t* RecordOf(int listId) const;

  ChartAttrRequest* m_pMain = nullptr;
};
