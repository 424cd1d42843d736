#pragma once
// The frame's menu shown as a dockable bar: a flat tool bar holding a QMenuBar with the popups of
// the menu it was given. The bar's items are the menu's top-level popups; a right click shows the
// MDI client's bars menu, and a floating bar has no close box. Qt draws the bar without the
// erase-time flicker the system's tool bars had, so nothing is kept for it.
#include "platform/mfc/tool_bar.h"
#include "platform/win32/messages.h"

class QMenuBar;

class CPWMenuBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CPWMenuBar)
  CPWMenuBar();
  ~CPWMenuBar() override;

  // The bar on parent holding an empty menu bar (Create makes it this way too); FALSE when the
  // bar cannot be made.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  QMenuBar* GetMenuBar() const;

  // Shows the popups of menu in the bar; the MDI frame's open windows are listed at the end of
  // windowMenu (a popup of menu, 0 for none) each time it opens. The menu held before (0 none);
  // the bar neither destroys it nor the new one.
  HMENU LoadMenu(HMENU menu, HMENU windowMenu);
  HMENU GetMenu() const { return menu_; }
  HMENU GetWindowMenu() const { return windowMenu_; }

  // Keyboard access to the menu from the frame's message loop: Alt pressed and released alone,
  // or F10, highlights the first popup; Alt with a popup's mnemonic opens that popup. TRUE when
  // the message was consumed.
  BOOL TranslateFrameMessage(const MSG* msg);
  // The floating notice: a floating bar loses its close box and is redrawn.
  void HideFloatingCloseBox();

  // The bar's items are the menu's popups: their count and place (bar client coordinates).
  int GetCount() const;
  void GetItemRect(int index, RECT* rect) const;

 private:
  void ListWindows();
  HMENU menu_ = 0;
  HMENU windowMenu_ = 0;
  bool altAlone_ = false;  // Alt went down and nothing else since
};
