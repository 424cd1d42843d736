#pragma once
// The 3D axis appearance page: the axis length in the 3D box, its crossing value, the ticks along
// the four edges of the box that carry them (one edge or all four, picked on a picture of the box),
// the grid lines on the planes and on the data, the tick direction and, for a category axis, how
// often a tick is drawn. It edits the sheet's primary request in place.
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/three_d_image_button.h"

class CAxisDialogPropSheet;

// Set when the page starts on a chart whose X and Y axes are exchanged.
extern bool g3DAxesSwapped;

namespace pwaxis {
bool HasFraction(double v);
// Decimals worth showing, 1 to 10, read off the value's ten-decimal text.
int CountDecimals(double v);
// The text a 3D length or crossing field is given back: whole values without decimals.
QString Format3DNumber(double v);
}  // namespace pwaxis

class CAxisAppearance3D : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisAppearance3D)
  static constexpr UINT kValueTemplateId = 355;
  static constexpr UINT kCategoryTemplateId = 349;
  enum : int {
    kIdAxisLength = 1653, kIdAxisLengthSpin = 1396, kIdUnits = 1655,
    kIdCrossing = 1658, kIdCrossingSpin = 1659,
    kIdAllPlaces = 1400, kIdOnePlace = 1402, kIdPlaceImage = 1661,
    kIdMajorPlane = 1404, kIdMajorSide = 1406, kIdMajorOutside = 1408,
    kIdMinorPlane = 1645, kIdMinorSide = 1646, kIdMinorOutside = 1647,
    kIdMajorLength = 1656, kIdMajorLengthSpin = 1657, kIdMinorLength = 1651, kIdMinorLengthSpin = 1660,
    kIdDirection = 1416,
    kIdMajorGridPlane = 1410, kIdMajorGridSide = 1412, kIdMajorGridData = 1654,
    kIdMinorGridPlane = 1648, kIdMinorGridSide = 1649, kIdMinorGridData = 1650,
    kIdAutoInterval = 1640, kIdAutoLabel = 1665, kIdInterval = 1641, kIdIntervalSpin = 1643,
    kIdIntervalUnit = 1662, kIdIntervalLabel = 1379,
    kIdFirst = 1642, kIdFirstSpin = 1644, kIdFirstLabel = 1663, kIdFirstUnit = 1664,
  };
  static constexpr UINT kMsgPlacePicked = 33793;

  CAxisAppearance3D();
  explicit CAxisAppearance3D(int valueForm);
  ~CAxisAppearance3D() override;
  int GetForm() const { return form_; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void LoadValues(ChartAttrRequest* r, int mode);
  void CheckAllPlaces(bool all);
  bool MajorPlacesEqual() const;
  bool MinorPlacesEqual() const;

  void OnAllPlaces();
  void OnOnePlace();
  LRESULT OnPlacePicked();
  void OnTickBox(int id);
  void OnGridBox(int id);
  void OnDataGrid(int id);
  void OnTickDirection();
  void OnAutoInterval();

  void OnSetFocusAxisLength() { m_bLengthFocus = true; }
  void OnChangeAxisLength();
  void OnKillFocusAxisLength();
  void OnSetFocusCrossing() { m_bCrossingFocus = true; }
  void OnChangeCrossing();
  void OnKillFocusCrossing();
  void OnKillFocusMajorLength();
  void OnKillFocusMinorLength();
  void OnKillFocusInterval();
  void OnKillFocusFirstItem();
  void OnSpinLength(int field, int delta);

  // State, for tests.
  int GetPlace() const { return m_nPlace; }
  int GetMode() const { return m_nMode; }
  C3DImageButton& PlaceButton() { return m_image; }

  static void RegisterTemplates();

 private:
  CAxisDialogPropSheet* Sheet() const;
  // The tick records the place edits: one entry, or all four for place 0 or 5.
  template <typename F>
  void ForPlaceRecords(uint8_t (*quad)[40], F f);
  void LoadDirection();
  void EnableInterval(bool enable);
  void CommitTickLength(int field, uint8_t (*quad)[40]);
  void CommitCategoryField(int field, int offset);
  // Offset of the axis length in rec55 and of the crossing slot; -1 for other axes.
  int LengthOffset() const;
  int CrossingOffset() const;
  bool LogAxis() const;
  void Redraw();
  QString LengthText(int32_t pageUnits) const;

  C3DImageButton m_image;
  ChartAttrRequest* m_pPrimary = nullptr;
  int16_t* m_pUnits = nullptr;
  bool m_bLengthFocus = true;
  bool m_bCrossingFocus = false;
  int32_t m_nPlace = 0;
  int32_t m_nMode = 3;
  int form_ = 1;
};
