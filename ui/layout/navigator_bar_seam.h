#pragma once
// The document navigator until the layouts subsystem's own exists: a sizing bar showing an empty
// tree. The views' notices to it are taken and ignored.
#include <cstdint>

#include "platform/mfc/sizing_control_bar.h"

class QTreeWidget;
class CDocument;
class CFrameWnd;
class CView;

// Navigator item kinds.
inline constexpr int kNavItemCanvas = 7;
inline constexpr int kNavItemBackground = 15;
// The navigator record the views fill (zeroed): the 16-bit canvas index at byte 10, the 16-bit
// sheet number at byte 12.
inline constexpr int kNavRecordSize = 536;
inline constexpr int kNavRecordIndexOffset = 10;
inline constexpr int kNavRecordSheetOffset = 12;

// The navigator item id of a canvas (kind 7) or background (15) of (document, view, bag), or of
// the record's canvas and sheet for the other kinds: the same item always has the same id, ids
// start at 1. The record and flags do not name a canvas or background item.
int32_t GetNavItemId(int kind, CDocument* doc, CView* view, const void* bag, const uint8_t* record,
                     int flags);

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
