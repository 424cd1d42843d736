#pragma once
// The drawing window as the host of its page's OLE items. An item keeps its host for as long as
// the document keeps the item, which may be longer than the window lives; so a host is kept per
// window handle for the whole run and only forgets its window when that goes.
#include "document/pw_cntr_item.h"
#include "toolbox/mactypes.h"

class CDrawingWnd;

class DrawingWndItemHost : public PWItemHostWindow {
 public:
  explicit DrawingWndItemHost(CDrawingWnd* window) : window_(window) {}
  HWND GetItemHostHwnd() override;
  double GetZoomFactor() override;
  void SetActiveItem(CPWCntrItem* item) override;
  void ItemMoved(CPWCntrItem* item) override;
  void Detach() { window_ = nullptr; }

 private:
  CDrawingWnd* window_;
};

// The host of the live drawing window with the handle, made at its first use; null for none.
DrawingWndItemHost* ItemHostOfDrawingWnd(CDrawingWnd* window);
void DetachItemHost(CDrawingWnd* window);
// The host of the drawing window that is the port's native window; null when it is none.
PWItemHostWindow* DrawingWndItemHostOfPort(GrafPtr port);
