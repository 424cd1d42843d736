#pragma once
// The "値" page of ternary charts: the fixed ends of the triangle's axes shown, their major
// interval and minor count with the automatic switches, which data column lies on which side
// (one of six pictures) and the direction the values grow in.
#include <cstdint>

#include <QString>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/ternary_image_button.h"

class CAxisValueTernary : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisValueTernary)
  static constexpr UINT kTemplateId = 251;
  enum : int {
    kIdFrame = 1674, kIdAxisList = 1522, kIdValueGroup = 1540, kIdArrangementGroup = 1541,
    kIdArrangement = 1539, kIdMinimumLabel = 1542, kIdMinimum = 1523, kIdAutoHeading = 1545,
    kIdMaximumLabel = 1543, kIdMaximum = 1524, kIdMajorLabel = 1533, kIdMajor = 1525,
    kIdMajorSpin = 1526, kIdAutoMajor = 1520, kIdMinorLabel = 1534, kIdMinor = 1527,
    kIdMinorSpin = 1528, kIdAutoMinor = 1521, kIdIncreaseLabel = 1546, kIdClockwise = 1529,
    kIdCounterClockwise = 1530, kIdNote = 1544,
  };
  // The picture button's notice of a new choice.
  static constexpr UINT kMsgArrangementPicked = 0x8401;

  CAxisValueTernary();
  ~CAxisValueTernary() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CTernaryImageButton& ArrangementButton() { return m_arrangement; }

  static void RegisterTemplate();

 protected:
  bool IsNumberEdit(int id) const override;
  BOOL OnCommitEdit(int id, const QString& text) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LoadControls(ChartAttrRequest* r);
  void EnableMajor(bool enable);
  void EnableMinor(bool enable);

  ChartAttrRequest* m_pMain = nullptr;
  ChartAttrRequest* m_pTwin = nullptr;
  ChartAttrRequest* m_pCross = nullptr;
  CTernaryImageButton m_arrangement;
};
