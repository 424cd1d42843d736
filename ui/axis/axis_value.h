#pragma once
// The "値" page of the axis sheet: the scale of a value axis (its ends, major interval and minor
// count with their automatic switches, linear, logarithmic or date/time scale with the date units
// of the ticks, the reversed direction, the zero line, tick labels at values) and whether the
// secondary axis, or the sphere, vector or variation-width axis itself, is shown.
#include <cstdint>

#include <QString>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

namespace pwaxis {

// The page's ends: "%.0f" when whole (up to 19 characters), else the decimals up to the last
// non-zero one of twelve, and the number service's scientific form for a single decimal or a
// value of 20 characters or more.
QString FormatAxisValue(double v);
// The major interval: the same over five decimals, a single decimal printed with "%.5f".
QString FormatAxisInterval(double v);
// The 1-2-5 steps of the major interval's up-down; from 0 or less the steps start at 0.0001.
double StepAxisInterval(double value, bool up);

}  // namespace pwaxis

class CAxisValue : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisValue)
  static constexpr UINT kTemplateId = 309;
  enum : int {
    kIdSelectorLabel = 1506, kIdShowAxis = 1508, kIdSelectorFrame = 1303, kIdValueGroup = 1323,
    kIdScaleLabel = 1327, kIdLinear = 1309, kIdLogarithmic = 1310, kIdDate = 1311,
    kIdMajorUnitLabel = 1306, kIdMajorUnit = 1312, kIdMinorUnitLabel = 1307, kIdMinorUnit = 1313,
    kIdAutoScale = 1314, kIdAutoHeading = 1326,
    kIdAutoMinimum = 1305, kIdMinimumLabel = 1328, kIdMinimum = 1315,
    kIdAutoMaximum = 1304, kIdMaximumLabel = 1325, kIdMaximum = 1300,
    kIdAutoMajor = 1317, kIdMajorLabel = 1329, kIdMajor = 1301, kIdMajorSpin = 1316,
    kIdAutoMinor = 1319, kIdMinorLabel = 1330, kIdMinor = 1302, kIdMinorSpin = 1318,
    kIdTicksAtValues = 1320, kIdReversed = 1321, kIdZeroLine = 1322,
  };

  CAxisValue();
  ~CAxisValue() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The scale type shown: -1 before loading, 0 linear, 1 logarithmic, 2 date/time.
  int GetScaleType() const { return m_scaleType; }

  static void RegisterTemplate();

 protected:
  bool IsNumberEdit(int id) const override;
  BOOL OnCommitEdit(int id, const QString& text) override;
  void OnAxisSelected(int index) override;
  void OnSecondaryShown(bool shown) override;

 private:
  void LoadControls(ChartAttrRequest* r);
  void EnableValueControls(bool enable);
  void RefreshAutoMinimum();
  void RefreshAutoMaximum();
  void RefreshAutoMajor();
  void RefreshAutoMinor();
  void RefreshZeroLine();
  void CheckAllAutomatic();
  void OnAutoSwitch(int id);
  void OnAutoScale();
  void OnScaleType(int type);
  void OnMajorUnit();
  void OnMinorUnit();
  void OnShowAxis();
  void OnFlagBox(int id);
  bool ValidateEnd(bool maximum);
  bool ValidateFixedInterval();
  // Both ends, and a fixed minimum above a fixed maximum refused with 4013.
  bool ValidateEnds();
  // The scale of the request's axis again from the chart's data, with the settings store locked;
  // 0 or the engine's status. With store 1 the record is written to the chart too.
  int16_t ComputeScale(ChartAttrRequest* r, int16_t store);
  void ReportChartError(int16_t code);
  void SetEndText(bool maximum, const QString& text);
  QString DateText(double seconds, int code, int option) const;
  QString EndDateText(double seconds, int16_t unit) const;
  int16_t ChartType() const;
  bool Record280SaysLegend() const;

  ChartAttrRequest* m_pMain = nullptr;
  ChartAttrRequest* m_pTwin = nullptr;
  ChartAttrRequest* m_pMainSnapshot = nullptr;
  ChartAttrRequest* m_pTwinSnapshot = nullptr;
  int m_scaleType = -1;
  bool m_bVisibilityBox = false;
  bool m_bActive = false;
  bool m_bReversedToggle = false;
  int32_t m_kind = 0;
  // The ends' texts as the page showed them: an unchanged text is not stored again.
  QString m_shownMinimum, m_shownMaximum;
};
