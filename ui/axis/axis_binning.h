#pragma once
// The "区間" page of the axis sheet for axes whose values are grouped into bins: one bin for each
// value or bins of a width over a range, which of those are automatic, bins from zero, bins for
// the values outside the range, the side a boundary value falls to, and the bins' labels. It
// edits record 309 and the axis flags of the sheet's main request; the chart forms the bins.
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisBinningDlg : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisBinningDlg)
  static constexpr UINT kTemplateId = 331;
  enum : int {
    kIdSettingsGroup = 1601, kIdOneBinPerValue = 1578, kIdSpecifyBins = 1579,
    kIdWidthLabel = 1350, kIdWidth = 1586, kIdWidthSpin = 1588, kIdAutoLabel = 1345, kIdAutoWidth = 1580,
    kIdRangeLabel = 1595, kIdMinimumLabel = 1596, kIdMinimum = 1585, kIdMinimumSpin = 1589, kIdAutoMinimum = 1581,
    kIdMaximumLabel = 1597, kIdMaximum = 1587, kIdMaximumSpin = 1590, kIdAutoMaximum = 1582,
    kIdStartAtZero = 1583, kIdOutsideBins = 1584,
    kIdBoundaryGroup = 1625, kIdBoundaryHigh = 1591, kIdBoundaryLow = 1592,
    kIdLabelGroup = 1598, kIdPositionLabel = 1599, kIdLabelPosition = 1593, kIdContentLabel = 1600,
    kIdLabelContent = 1594,
  };
  static constexpr int kStrEdge = 4316, kStrCentre = 4317, kStrMinMax = 4318, kStrMidpoint = 4319,
                       kStrInterval = 4320;

  CAxisBinningDlg();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void LoadValues(ChartAttrRequest* r);
  void EnableBinControls(BOOL enable);
  void EnableWidth(BOOL enable);
  void EnableMinimum(BOOL enable);
  void EnableMaximum(BOOL enable);

  static void RegisterTemplate();

 private:
  void OnBox(int id);
  void OnLabelPositionChange();
  void OnKillFocusLabelPosition();
  void OnKillFocusLabelContent();
  void CommitEdit(int id);
  void SpinEdit(int id, int delta);
  uint8_t Options() const;
  void SetOptions(uint8_t options);

  ChartAttrRequest* m_pPrimary = nullptr;
};
