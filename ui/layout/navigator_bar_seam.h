#pragma once
// The document navigator until the layouts subsystem's own exists: a sizing bar showing an empty
// tree. The views' notices to it are taken and ignored; the items they name live in the
// navigator item registry.
#include <cstdint>

#include "platform/mfc/sizing_control_bar.h"
#include "ui/layout/navigator_items.h"

class QTreeWidget;
class CDocument;
class CFrameWnd;
class CView;
class CWnd;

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
  // The last notice taken (message 0 before the first).
  UINT GetLastNotice() const { return lastNotice_; }
  WPARAM GetLastNoticeItem() const { return lastNoticeItem_; }

 private:
  CFrameWnd* frame_;
  UINT lastNotice_ = 0;
  WPARAM lastNoticeItem_ = 0;
};
