#pragma once
// The background drawing window until the layouts subsystem's own exists: a drawing window
// that knows no backgrounds, so that its counts are 0 and its index -1.
#include <cstdint>

#include "views/drawing_wnd.h"

class CBkDrawingWnd : public CDrawingWnd {
 public:
  DECLARE_DYNAMIC(CBkDrawingWnd)
  CBkDrawingWnd() = default;
  ~CBkDrawingWnd() override = default;

  // Enters editing of that background; nothing to enter here but the editing state.
  virtual void EditBackground(int16_t backgroundId);
  virtual void EndBackgroundEdit();
  virtual BOOL IsEditing() const { return editing_ ? TRUE : FALSE; }
  // The background pages whose window record does not carry flag; none here unless a test
  // hands the window its backgrounds.
  virtual int GetBackgroundCount(uint32_t flag);
  void SetBackgroundCount_seam(int count) { backgroundCount_ = count; }
  // The current page among them; -1 when it is not among them.
  virtual int GetBackgroundIndex(uint32_t flag);
  // Deletes the background at index (-1 the current one); 0 here, where there is none.
  virtual int DeleteBackground(int index) {
    (void)index;
    return 0;
  }

  // The background asked to be edited last.
  int16_t lastEditedBackground = -1;
  int editCount = 0;

 private:
  bool editing_ = false;
  int backgroundCount_ = 0;
};

// The background applicator (CBkndApplicator) over the background window until the layouts
// subsystem brings it: it answers Cancel; the count of runs is what tests see.
int RunBackgroundApplicator_seam(CBkDrawingWnd* window);
int BackgroundApplicatorRuns_seam();
