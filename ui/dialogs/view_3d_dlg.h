#pragma once
// The 3D view dialog: the rotations of the current 3D chart about its vertical and horizontal
// axes and its perspective (the front-to-back ratio and where the perspective centre lies), with a
// small box that turns as the values change or as the mouse drags it. The values live in the
// chart's 3D options record; each Apply leaves one step in the document's history, and Cancel
// takes them all back.
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class PWDrawingWindow;
class QPainter;
class QWidget;

inline constexpr UINT k3DViewTemplate = 220;

class C3DViewDialog : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(C3DViewDialog)
  static constexpr int kIdElevationSlider = 2028, kIdPreview = 1737, kIdAzimuthSlider = 2022;
  static constexpr int kIdElevation = 2029, kIdAzimuth = 2030, kIdRatio = 2023, kIdRatioSlider = 2024;
  static constexpr int kIdCentreVSlider = 2025, kIdCentreV = 687, kIdCentreHSlider = 2026, kIdCentreH = 2035;
  static constexpr int kIdCentreDepthSlider = 2027, kIdCentreDepth = 2036;
  static constexpr int kIdApply = 682, kIdHelpButton = 685;

  // The parent's frame owns the dialog; the drawing window's current chart is edited.
  C3DViewDialog(CWnd* parent, PWDrawingWindow* window);
  ~C3DViewDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;

  // Reads the controls, enables Apply when a value differs from the record, projects the box
  // again and redraws it.
  void UpdatePreview();
  // A slider moved or redrew: a moved one gives its value, the others follow their values.
  LRESULT OnSliderChanged();
  // Stores the six values and has the chart redrawn; the write's answer.
  int16_t OnApplyNow();
  // Draws the frame, the box and the eye in dialog coordinates.
  void OnPaint(QPainter& painter);
  // The left button on the box, in dialog client coordinates: across it turns the rotation, up and
  // down the elevation, through their sliders; Escape puts back the values the drag began with.
  void OnLButtonDown(QPoint at);
  void OnMouseMove(QPoint at);
  void OnLButtonUp(QPoint at);
  bool IsDraggingBox() const { return dragging_; }

  // The projected corners A to H and the eye, in dialog client coordinates.
  const std::array<QPoint, 9>& GetProjectedPoints() const { return points_; }
  QRect GetPreviewRect() const { return m_rcPreview; }
  QWidget* GetPreviewWidget() const;

  int m_nElevation = 0;
  int m_nCentreH = 0;
  int m_nAzimuth = 0;
  int m_nCentreDepth = 0;
  int m_nCentreV = 0;
  QString m_strElevation;
  QString m_strRatio;
  int m_nRatio = 0;
  ChartAttrRequest m_request;

 private:
  void OnEditChange(int id);
  void OnEditKillFocus(int id);
  void SetSlider(int id, int value);
  void Project();
  // The record's values, as the dialog holds them.
  int StoredInt(int at) const;
  int StoredCentre(int at) const;

  // Last seen positions of the sliders 2028, 2024, 2026, 2022, 2027 and 2025.
  int lastElevation_ = 0, lastRatio_ = 0, lastCentreH_ = 0, lastAzimuth_ = 0, lastCentreDepth_ = 0, lastCentreV_ = 0;
  PWDrawingWindow* window_;
  QRect m_rcPreview;
  QRect projectRect_;
  std::array<QPoint, 9> points_{};
  QWidget* pane_ = nullptr;
  bool dragging_ = false;
  // While a field is typed in, the preview follows its number without the controls being read:
  // a reading refuses a text on its way to a number at every key.
  bool typing_ = false;
  // The view as the dialog shows it differs from the chart's, or a field holds a text that is no
  // whole number, which Apply refuses.
  bool Differs();
  QPoint dragFrom_;
  int dragAzimuth_ = 0, dragElevation_ = 0;
  void TurnTo(int azimuth, int elevation);
  void EndDrag();
};
