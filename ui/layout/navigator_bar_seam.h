#pragma once
// The document navigator until the layouts subsystem's own exists: a sizing bar showing an empty
// tree. The views' notices to it are taken and ignored. The item ids keep a record each, so that
// the views can read and set an item's value as the trees will.
#include <cstdint>

#include "platform/mfc/sizing_control_bar.h"

class QTreeWidget;
class CDocument;
class CFrameWnd;
class CView;
class CWnd;

// Navigator item kinds.
inline constexpr int kNavItemCanvas = 7;
inline constexpr int kNavItemDataSheet = 11;
inline constexpr int kNavItemBackground = 15;
inline constexpr int kNavItemLayout = 16;
// The navigator record the views fill (zeroed): the 16-bit canvas index at byte 10, the 16-bit
// sheet number at byte 12.
inline constexpr int kNavRecordSize = 536;
inline constexpr int kNavRecordIndexOffset = 10;
inline constexpr int kNavRecordSheetOffset = 12;

// The navigator item id of a canvas (kind 7) or background (15) of (document, view, bag), or of
// the record's canvas and sheet for the other kinds: the same item always has the same id, ids
// start at 1. The record does not name a canvas or background item.
// A data sheet (11), background (15) or layout (16) item is also keyed by its number (flags).
// A new item's record takes the kind, document, view, bag and value (flags) of its first
// registration; a later registration of the same item changes nothing.
int32_t GetNavItemId(int kind, CDocument* doc, CView* view, const void* bag, const uint8_t* record,
                     int flags);

// The record of a navigator item. No tree shows the items yet, so the record keeps no change
// record copy and no tree item.
struct DNItemDataStruct {
  uint32_t id = 0;
  uint8_t kind = 0;
  CDocument* document = nullptr;
  CWnd* owner = nullptr;
  const void* page = nullptr;
  int32_t value = 0;
};
// The record of *id, null when none has that id; for an id of 0 a new empty record (kind 0),
// whose id is stored back through the pointer.
DNItemDataStruct* GetNavItemData(int32_t* id);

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
