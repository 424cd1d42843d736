#pragma once
// Picking data cells while a dialog stays open beside the data window: a local loop that tells
// the dialog where the mouse moves or is released over the grid (message 35980, wParam the mouse
// message, lParam the screen point, x low and y high) and ends with the dialog's OK (1), its
// Cancel or Escape (0), or when the dialog goes away (0).
#include <QPointer>
#include <QWidget>

#include "platform/win32/types.h"

class CDialog;

inline constexpr UINT kMsgDataPicked = 35980;

class DataPicker {
 public:
  DataPicker();
  ~DataPicker();
  DataPicker(const DataPicker&) = delete;
  DataPicker& operator=(const DataPicker&) = delete;

  // Runs until the pick ends; 0 when it cannot start (no grid window, or a pick already waiting
  // under another).
  int Pick(HWND grid, CDialog* owner);

 private:
  class Filter;
};
