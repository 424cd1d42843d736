#pragma once
// The document navigator until the layouts subsystem's own exists: a sizing bar showing an empty
// tree. The views' notices to it are taken and ignored.
#include "platform/mfc/sizing_control_bar.h"

class QTreeWidget;
class CFrameWnd;

class PWNavigatorBar : public CSizingControlBar {
 public:
  DECLARE_DYNAMIC(PWNavigatorBar)
  explicit PWNavigatorBar(CFrameWnd* frame = nullptr);
  ~PWNavigatorBar() override;

  // The sizing bar with its tree.
  BOOL Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
              DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP) override;
  QTreeWidget* GetTree() const;
  CFrameWnd* GetFrame() const { return frame_; }

  // PWM_NAVIGATORNOTIFY, PWM_NAVIGATORREMOVEITEM and the views' other notices answer 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CFrameWnd* frame_;
};
