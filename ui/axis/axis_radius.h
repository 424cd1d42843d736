#pragma once
// The "外観" page of the polar chart's radius axis and of the ternary charts' sides. Polar form:
// the axis length (a side of the chart's frame), where the radius axis is drawn and the major
// and minor tick styles and lengths. Ternary form: the triangle's size and, for the side the
// selector names (shared with the other ternary pages), its tick styles, lengths and grids.
#include <cstdint>

#include <QString>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisRadiusAppearance : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisRadiusAppearance)
  static constexpr UINT kTemplateId = 212;
  enum : int {
    kIdTernaryFrame = 1535, kIdSelector = 1308,
    kIdLengthGroup = 1481, kIdLengthLabel = 1482, kIdLength = 1454, kIdLengthSpin = 1471, kIdLengthUnit = 1468,
    kIdPlaceGroup = 1452, kIdAtStart = 1456, kIdAtEnd = 1458, kIdAtTop = 1460, kIdAtBottom = 1462,
    kIdAtLeft = 1464, kIdAtRight = 1466,
    kIdTickGroup = 1467, kIdMajorTitle = 1483, kIdMajorStyleLabel = 1480, kIdMajorStyle = 1472,
    kIdMajorLengthLabel = 1484, kIdMajorLength = 1473, kIdMajorSpin = 1474, kIdMajorUnit = 1469,
    kIdMajorGrid = 2190, kIdMinorTitle = 1485, kIdMinorStyle = 1475, kIdMinorLength = 1476, kIdMinorSpin = 1477,
    kIdMinorUnit = 1470, kIdMinorGrid = 896,
  };

  CAxisRadiusAppearance();
  ~CAxisRadiusAppearance() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  bool IsTernaryForm() const { return m_bTernary; }
  bool IsPartialCircle() const { return m_bPartialCircle; }

  static void RegisterTemplate();

 private:
  void PlaceSeparators();
  void FillSelector();
  void LoadPolar();
  void LoadTernary(ChartAttrRequest* r);
  void LoadTicks(ChartAttrRequest* r);
  // The request the tick and grid controls edit.
  ChartAttrRequest* TickRequest() const;
  ChartAttrRequest* TernaryRequestOf(int32_t axis) const;
  void OnPlaceBox(int id);
  void OnStyle(bool major);
  void OnGrid(bool major);
  void OnSelector();
  void CommitAxisLength();
  void CommitTickLength(bool major);
  void StepLength(int editId, int delta);
  int16_t Units() const { return m_pUnits ? *m_pUnits : 0; }

  ChartAttrRequest* m_pMain = nullptr;
  ChartAttrRequest* m_pTwin = nullptr;
  ChartAttrRequest* m_pCross = nullptr;
  int16_t* m_pUnits = nullptr;
  bool m_bPartialCircle = false;
  bool m_bTernary = false;
  bool m_bSeparatorsPlaced = false;
};
