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

  // Enters editing of that background; nothing to enter here.
  virtual void EditBackground(int16_t backgroundId);
  virtual void EndBackgroundEdit();
  // The background pages whose window record does not carry flag; none here.
  virtual int GetBackgroundCount(uint32_t flag);
  // The current page among them; -1 when it is not among them.
  virtual int GetBackgroundIndex(uint32_t flag);
  // Deletes the background at index (-1 the current one); 0 here, where there is none.
  virtual int DeleteBackground(int index) {
    (void)index;
    return 0;
  }

  // The backgrounds asked to be edited, in order.
  int16_t lastEditedBackground = -1;
};
