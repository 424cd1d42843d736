#pragma once
// The "ラベル" page of the sphere, vector and variation-width axes: the axis (for the vector
// axis the size legend) and its labels shown or not, and the labels' position and rotation, an
// explicit angle among them.
#include <cstdint>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisBubbleLabels : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisBubbleLabels)
  static constexpr UINT kTemplateId = 317;
  enum : int {
    kIdShowAxis = 1532, kIdLabelGroup = 1519, kIdShowLabels = 1498, kIdPlaceLabel = 1349, kIdPlace = 1439,
    kIdTurnLabel = 1429, kIdTurn = 1440, kIdAngleLabel = 1430, kIdAngle = 1441, kIdAngleSpin = 1442,
  };
  // An explicit angle is stored as the angle + this, as the chart engine reads the rotation word.
  static constexpr int kExplicitAngleBase = 100;

  CAxisBubbleLabels();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;

  static void RegisterTemplate();

 private:
  // Kind 18 on chart type 44 with a size legend: the box shows the legend, not the axis.
  bool LegendForm() const;
  bool AxisBoxState() const;
  void EnableLabelControls();
  void EnableAngle(bool enable);
  void OnShowAxis();
  void OnShowLabels();
  void OnPlace();
  void OnTurn();
  void CommitAngle();

  ChartAttrRequest* m_pMain = nullptr;
};
