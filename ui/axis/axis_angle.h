#pragma once
// The angle axis of polar charts: its "値" page (reference angle, direction of increase, start
// and end angles, major tick angle and minor tick count with their automatic switches, labels at
// both ends) and its "外観" page (major and minor grid lines). Both edit the sheet's main request
// in place; the sheet writes it back.
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisDialogPropSheet;

namespace pwaxis {

// An angle as the page shows it: "%.4f" when it has a fraction, else its whole part with no
// decimals, whatever its size.
QString FormatAngle(double v);
// A computed end put into its field: "%f" when it has a fraction, else its whole part.
QString FormatAutomaticAngle(double v);

}  // namespace pwaxis

class CAxisAngleValue : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisAngleValue)
  static constexpr UINT kTemplateId = 313;
  static constexpr int kStrDirectionFixed = 4301;
  enum : int {
    kIdReferenceSpin = 1447, kIdMajorSpin = 1399, kIdMinorSpin = 1403,
    kIdReference = 1446, kIdMinor = 1395, kIdStart = 1388, kIdEnd = 1390, kIdMajor = 1392,
    kIdLabelAtStart = 1448, kIdLabelAtEnd = 1449, kIdAutoMinor = 1459, kIdAutoStart = 1453, kIdAutoEnd = 1455,
    kIdAutoMajor = 1457, kIdClockwise = 1450, kIdCounterClockwise = 1451,
  };

  CAxisAngleValue();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void LoadValues();
  // 1 the major tick angle, 2 the minor tick count, 3 the start, 4 the end; others nothing.
  void EnableValueField(BOOL enable, int field);
  void OnChangeField();

  static void RegisterTemplate();

 private:
  void OnAutoSwitch(int box);
  void OnLabelBox(int box);
  void OnDirection(bool clockwise);
  void Commit(int field);
  void Spin(int field, int delta);

  ChartAttrRequest* m_pPrimary = nullptr;
  ChartAttrRequest* m_pSecondary = nullptr;
};

class CAxisAngleAppearance : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisAngleAppearance)
  static constexpr UINT kTemplateId = 213;
  enum : int { kIdMajorGrid = 1463, kIdMinorGrid = 1465 };

  CAxisAngleAppearance();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void LoadValues();

  static void RegisterTemplate();

 private:
  void OnGrid(int box);

  ChartAttrRequest* m_pPrimary = nullptr;
  ChartAttrRequest* m_pSecondary = nullptr;
};
