#pragma once
// The "外観" page of the bubble size axis, the vector chart's third axis, the variation-width
// axis and the spider chart's axes: the major and minor tick styles and lengths, and for bubble
// charts how the size axis is drawn (an axis or a sample of spheres, its direction, aligned
// centres, a frame sized by itself) and which measure of a sphere follows the data. Its top box
// shows or hides the axis (for the vector chart its size legend) and with it the whole page.
#include <cstdint>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisBubbleAppearance : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisBubbleAppearance)
  static constexpr UINT kTemplateId = 314;
  enum : int {
    kIdFrame = 2180, kIdShowAxis = 1488, kIdStyleGroup = 1510, kIdAsAxis = 1491, kIdAsSample = 1492,
    kIdAlignCentres = 1494, kIdAutoFrame = 1496, kIdDirectionGroup = 1512, kIdHorizontal = 1489,
    kIdVertical = 1490, kIdMeasureLabel = 1354, kIdMeasure = 1487, kIdTickGroup = 1514, kIdMajorTitle = 1306,
    kIdMajorStyleLabel = 1515, kIdMajorStyle = 1504, kIdMajorLengthLabel = 1516, kIdMajorLength = 1397,
    kIdMajorSpin = 1401, kIdMajorUnit = 1502, kIdMinorTitle = 1486, kIdMinorStyleLabel = 1517,
    kIdMinorStyle = 1405, kIdMinorLengthLabel = 1518, kIdMinorLength = 1427, kIdMinorSpin = 1407,
    kIdMinorUnit = 1501,
  };

  CAxisBubbleAppearance();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void LoadAppearanceControls(ChartAttrRequest* r);
  void EnableAppearanceControls(BOOL enable);

  static void RegisterTemplate();

 private:
  // Kind 18 on an XY vector chart whose options give it a size legend.
  bool LegendCondition() const;
  void PlaceSeparators();
  void OnShowBubbleAxis();
  void SetFlag(uint32_t bit, bool on, bool alwaysModified);
  void OnStyle(bool major);
  void CommitLength(bool major);
  void StepLength(bool major, int delta);
  int16_t Units() const { return m_pUnits ? *m_pUnits : 0; }

  ChartAttrRequest* m_pMain = nullptr;
  int16_t* m_pUnits = nullptr;
  int32_t m_kind = 0;
  bool m_bSeparatorsPlaced = false;
};
