#pragma once
// The free rotation dialog: a whole angle of 0 to 359 degrees for the selection.
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class CPWView;

inline constexpr UINT kRotationTemplate = 4184;
inline constexpr int kRotationAngleEdit = 1183;
inline constexpr int kRotationAngleSpin = 1184;
inline constexpr int kRotationDegreeLabel = 1185;

class CRotationDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CRotationDialog)
  CRotationDialog(CPWView* view, int angle);
  // The angle chosen, once the dialog closed with OK; the starting angle otherwise.
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  CPWView* GetView() const { return view_; }

  const DialogTemplate* GetTemplate() const override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CPWView* view_;
  int editing_ = 0;
  int angle_;
  CSpinButtonCtrl spin_;
};
