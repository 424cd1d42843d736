#pragma once
// The corner button where the rulers meet, until the format subsystem's own exists: a plain
// child window that counts its redraws.
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class QWidget;

class CTabButton : public CWnd {
 public:
  DECLARE_DYNAMIC(CTabButton)
  CTabButton();
  ~CTabButton() override;
  CTabButton(const CTabButton&) = delete;
  CTabButton& operator=(const CTabButton&) = delete;

  // A child window without a caption at rect (parent client coordinates); visible when the style
  // has WS_VISIBLE. FALSE when it cannot be made.
  BOOL Create(HWND parent, DWORD style, const RECT& rect, UINT id);
  BOOL IsWindow() const;
  void DestroyWindow();
  QWidget* GetWidget() const;
  void Redraw();

  int redrawCount = 0;

 private:
  QWidget* widget_ = nullptr;  // deleted with its window
};
