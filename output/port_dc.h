#pragma once
// The device context on which a port is really drawn, for code that measures or draws text with
// device calls: a window port's window context, the output context while a canvas is drawn
// straight onto one (a metafile recording or a thumbnail), else the port's own memory context.
// One on the stack per use.
#include "platform/mfc/cdc.h"
#include "toolbox/pwml.h"

class PortDC {
 public:
  explicit PortDC(GrafPtr port);
  ~PortDC();
  PortDC(const PortDC&) = delete;
  PortDC& operator=(const PortDC&) = delete;

  // The context's object (null without a context). While a canvas is drawn with a reference
  // context, that context answers the measurements until the PortDC ends.
  CDC* GetCDC();
  HDC GetHDC() const { return m_hDC; }

 private:
  bool m_MustRelease = false;
  HDC m_hDC = 0;
  bool m_AttribSwapped = false;
  HWND m_hWnd = 0;
};
