#pragma once
// The class library's window as the command route needs it: a command target that may stand for
// a window of the window registry. The frames and views of the shell derive from it.
#include "platform/mfc/cmd_target.h"

class CWnd : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CWnd)

  // WM_COMMAND: the id in the low 16 bits of wParam, lParam the control or 0. Routes the command
  // through OnCmdMsg; TRUE when it was handled. Without a control, a command that its update
  // handler disables is dropped (TRUE).
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = 0;
};
