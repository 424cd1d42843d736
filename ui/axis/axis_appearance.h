#pragma once
// The "外観" page of the axis sheet: length, distance, position, ticks and grid lines of the
// primary axis and of its secondary axis of the same direction.
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisDialogPropSheet;

class CAxisAppearance : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisAppearance)
  static constexpr UINT kTemplateId = 211;
  enum : int {
    kIdFrame = 2037, kIdAutoLabel = 1345, kIdMoveTicks = 1556, kIdTickGroup = 1419, kIdPlaceGroup = 1411,
    kIdMinorGrid = 1375, kIdMajorGrid = 1371, kIdLengthGroup = 1409, kIdMajorStyleLabel = 1423,
    kIdShowSecondary = 1376, kIdAutoInterval = 1362,
    kIdFirstSpin = 1366, kIdIntervalSpin = 1364, kIdMinorSpin = 1407, kIdMajorSpin = 1401, kIdCrossSpin = 1386,
    kIdDistanceSpin = 1391, kIdLengthSpin = 1383,
    kIdFirst = 1365, kIdInterval = 1363, kIdMajor = 1397, kIdMinor = 1427, kIdCross = 1385, kIdDistance = 1389,
    kIdLength = 1382,
    kIdCrossAxis = 1387, kIdSelector = 1308, kIdMajorStyle = 1393, kIdMinorStyle = 1405, kIdPosition = 1384,
    kIdMinorStyleLabel = 1426, kIdMinorLabel = 1367, kIdMajorLabel = 1421, kIdMinorLengthLabel = 1425,
    kIdMajorLengthLabel = 1424, kIdLengthLabel = 1413, kIdFirstUnit = 1380, kIdIntervalUnit = 1378,
    kIdFirstLabel = 1381, kIdCategoryHeading = 1377, kIdIntervalLabel = 1379, kIdCrossLabel = 1373,
    kIdCrossAxisLabel = 1374, kIdMinorUnit = 1372, kIdDistanceUnit = 1370, kIdMajorUnit = 1369,
    kIdLengthUnit = 1368, kIdPositionLabel = 1415, kIdDistanceLabel = 1417,
  };

  CAxisAppearance();
  ~CAxisAppearance() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnSelectAxis();
  void EnableForSecondaryShown(BOOL enable);
  void ShowCategoryControls(BOOL category);
  void HideForTickSettings();
  void LoadValueAxis(ChartAttrRequest* r);
  void LoadCategoryAxis(ChartAttrRequest* r);
  void OnChangeField();

  // Placement, ticks, grid lines, the secondary axis and the category ticks.
  void OnPositionChange();
  void OnMajorTickStyle();
  void OnMinorTickStyle();
  void OnMajorGrid();
  void OnMinorGrid();
  void OnShowSecondaryAxis();
  void OnAutoInterval();
  void OnKillFocusInterval();
  void OnKillFocusFirstItem();
  void OnSpinInterval();
  void OnSpinFirstItem();
  void OnMoveTicks();

  // State, for tests.
  bool IsPrimarySelected() const { return m_bPrimarySelected; }
  bool IsCategoryMode() const { return m_bCategoryMode; }
  double CrossingHigh() const { return m_crossingHigh; }
  double CrossingLow() const { return m_crossingLow; }
  const RECT& UpperLine() const { return m_rcUpper; }
  const RECT& LowerLine() const { return m_rcLower; }

  static void RegisterTemplate();

 private:
  CAxisDialogPropSheet* Sheet() const;
  void Show(std::initializer_list<int> ids, bool show);
  void Enable(std::initializer_list<int> ids, bool enable);
  void StepField(int field, int delta);
  void PlaceLines();
  // The tick group and what lies in it moved to the top left and the page narrowed to them,
  // once: with the placement and length groups and the selector hidden, the page would be blank
  // to the left and above.
  void CloseUpForTickSettings();
  // The primary request while the primary axis is selected, else the secondary one.
  ChartAttrRequest* SelectedRequest() const;
  bool LengthFits(int id, const QString& text) const;
  void RefuseLength(int id);
  // The request of the selector's entry: the primary for the first, else the secondary.
  ChartAttrRequest* ListedRequest() const;
  void LoadPosition(const ChartAttrRequest* r);
  void LoadTickStyle(int list, const uint8_t* record);
  void LoadSecondaryShown();
  void LoadCategoryTicks(const ChartAttrRequest* r);
  void OnTickStyle(int list, uint8_t* record);
  void OnGrid(int box, uint8_t* record);
  // The automatic interval given up by a typed or stepped interval: its box, its flag and the
  // interval controls agree.
  void DropAutoInterval(ChartAttrRequest* r);
  void EnableInterval(bool enable);
  void CommitCategoryField(int field, int offset);

  ChartAttrRequest* m_pPrimary = nullptr;
  ChartAttrRequest* m_pSecondary = nullptr;
  ChartAttrRequest* m_pCrossing = nullptr;
  ChartAttrRequest* m_pCrossingSecondary = nullptr;
  int16_t* m_pUnits = nullptr;
  int32_t m_kind = 0;
  bool m_bPrimarySelected = true;
  bool m_bCategoryMode = false;
  double m_crossingHigh = 0;
  double m_crossingLow = 0;
  RECT m_rcUpper{0, 0, 0, 0};
  RECT m_rcLower{0, 0, 0, 0};
  bool m_bValuesLoaded = false;
  bool m_bClosedUp = false;
};
