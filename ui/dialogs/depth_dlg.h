#pragma once
// The depth dialog: a 2D chart drawn as if extruded, its front face shifted against its back by
// a vertical and a horizontal offset in points, shown in two fields and in a box whose front face
// follows the mouse. Each Apply leaves one step in the document's history; Cancel takes them back.
#include <QPoint>
#include <QRect>

#include "ui/dialogs/cancel_dialog.h"

class PWDrawingWindow;
class QPainter;
class QWidget;

inline constexpr UINT kDepthTemplate = 4173;

class CDepthDlg : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CDepthDlg)
  static constexpr int kIdDepthOn = 684, kIdPreview = 694, kIdVertical = 686, kIdVerticalSpin = 690;
  static constexpr int kIdHorizontal = 688, kIdHorizontalSpin = 692, kIdApply = 32802, kIdHelpButton = 9;
  static constexpr int kLimit = 250, kDrawLimit = 90;
  static constexpr int kMessageBadDepth = 3515;

  CDepthDlg(CWnd* parent, PWDrawingWindow* window);
  ~CDepthDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Enables or disables Apply (disabling puts the focus on OK); whether it was enabled before.
  BOOL EnableApply(BOOL enable);
  void OnApplyNow();
  void OnDepthToggle();
  // Stores the two fields' offsets through the canvas, as one step.
  void ApplyDepth();
  // Draws the box for the fields' offsets in dialog coordinates.
  void DrawPreview(QPainter& painter);
  void DrawDepthBox(QPainter& painter, const QRect& back, const QRect& front);
  // The mouse over the preview, in dialog client coordinates.
  void OnLButtonDown(QPoint at);
  void OnMouseMove(QPoint at);
  void OnLButtonUp(QPoint at);

  // The back face in the box of rect.
  static QRect GetBaseRect(const QRect& rect);
  QRect GetFaceRect() const { return face_; }
  QWidget* GetPreviewWidget() const { return pane_; }

 private:
  void OnEditChange(int id);
  void OnEditKillFocus(int id);
  int EditValue(int id) const;
  // Sets the spin, which rewrites its field as a person's change would.
  void SetSpin(int spinId, int value);

  PWDrawingWindow* window_;
  QRect face_;
  bool dragging_ = false;
  QPoint last_;
  QRect m_rcPreview;
  int savedVertical_ = 0, savedHorizontal_ = 0;
  QWidget* pane_ = nullptr;
};
