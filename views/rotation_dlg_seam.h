#pragma once
// The rotation dialog until its own issue: it shows nothing and ends with Cancel, unless a test's
// modal hook answers for "CRotationDialog" (and sets the angle through the dialog).
class CPWView;

class CRotationDialog {
 public:
  CRotationDialog(CPWView* view, int angle) : view_(view), angle_(angle) {}
  // IDOK or IDCANCEL.
  int DoModal();
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  CPWView* GetView() const { return view_; }

 private:
  CPWView* view_;
  int angle_;
};
