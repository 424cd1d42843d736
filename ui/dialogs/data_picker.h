#pragma once
// Picking data cells while a dialog stays open beside the data window. Pick keeps the dialog
// alive in a nested event loop, watches the mouse over the target (the data window's grid) with
// an application event filter, and tells the dialog of every move and left-button release over
// the target outside the dialog (message 35980, wParam the mouse message, lParam the screen
// point, x low and y high). It ends with the dialog's accepting buttons 1094 and 1107 (1), its
// Cancel or Escape (0), or when the dialog or the target goes away (0). One pick may wait under
// another; a third is refused.
#include <QRect>

#include "platform/win32/types.h"

inline constexpr UINT kMsgDataPicked = 35980;
inline constexpr int kPickAcceptId = 1094;
inline constexpr int kPickAcceptOtherId = 1107;

class DataPicker {
 public:
  DataPicker();
  virtual ~DataPicker();
  DataPicker(const DataPicker&) = delete;
  DataPicker& operator=(const DataPicker&) = delete;

  // 1 when an accepting button ended the pick; 0 otherwise and for every refusal (a third
  // level, a target that is not a window, a watch already on without a saved pick).
  int Pick(HWND target, HWND dialog);
  // Puts the dialog beside the data window's frame, both centred over the active document
  // window (moves only), and remembers where the frame was.
  void ArrangeWindows(HWND dataWnd, HWND dialog);
  // The data window's frame back at the remembered place, its size kept.
  void RestorePosition(HWND dataWnd);

  const QRect& SavedRect() const { return savedRect_; }

  // The pick now running: whether one runs, one waits under it, and their targets.
  static bool IsPicking();
  static bool IsPickSaved();
  static HWND PickTarget();

 private:
  QRect savedRect_;
};
