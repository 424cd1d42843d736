#pragma once
// The main frame's MDI client: it takes over the frame's MDI client window, shows the bars menu
// (menu 103) on a right click and carries the commands that show or hide the application's bars.
// It finds the bars through the frame (by their window ids), the application's tool bar slots and
// the active child frame; the frame offers it every command first (OnCmdMsg). Nothing is ever
// active in place in another program on Linux, so the items an in-place frame greys (standard
// bar, document manager) follow their bars here.
#include <memory>

#include <QPoint>
#include <QPointer>

#include "platform/messages/window.h"

#include "platform/mfc/wnd.h"

class CChildFrame;
class CControlBar;
class CFrameWnd;
class CMDIFrameWnd;
class QMdiArea;
class QMenu;

// The bars and windows of the bars menu.
inline constexpr UINT kToggleDocManager = 32826;
inline constexpr UINT kToggleMenuBar = 32836;
inline constexpr UINT kToggleStandardBar = 32839;
inline constexpr UINT kToggleDocumentBar = 32846;
inline constexpr UINT kToggleStatusBar = 32847;
inline constexpr UINT kToggleDataBar = 32850;
inline constexpr UINT kToggleDataWindow = 32851;
inline constexpr UINT kToggleTextBar = 32914;
inline constexpr UINT kToggleDrawingTools = 32915;
inline constexpr UINT kToggleChartBar = 33036;
inline constexpr UINT kToggleLayoutBar = 33052;
inline constexpr UINT kBarsMenuResource = 103;

// Window ids of the main frame's bars.
inline constexpr UINT kMenuBarId = 48815;
inline constexpr UINT kFontBarId = 42;
inline constexpr UINT kTextBoxBarId = 92;
inline constexpr UINT kPaletteBarId = 51;
inline constexpr UINT kNavigatorBarId = 193;
inline constexpr UINT kLibraryMgrBarId = 326;

// The bars' state flags (kBarTempHide among them) are the control bar's own (control_bar.h).
// Hidden: the temporary-hide flag set, or the window not shown.
BOOL IsBarHidden(const CControlBar* bar);

// The item states of the bars menu.
inline constexpr UINT kBarItemShown = 8;  // checked
inline constexpr UINT kBarItemGrey = 1;

class CPWMDIClient : public CWnd {
 public:
  DECLARE_DYNAMIC(CPWMDIClient)
  CPWMDIClient();
  ~CPWMDIClient() override;
  CPWMDIClient(const CPWMDIClient&) = delete;
  CPWMDIClient& operator=(const CPWMDIClient&) = delete;

  // Takes over the frame's MDI client window (its messages, and the right click of its area);
  // FALSE when the frame has no MDI client. Undone (the window's procedure given back) by
  // UnsubclassWindow and the destructor.
  BOOL SubclassWindow(CMDIFrameWnd* frame);
  void UnsubclassWindow();
  CMDIFrameWnd* GetFrame() const { return frame_; }
  // The client that took over the frame's MDI client window; null when none did.
  static CPWMDIClient* FromFrame(const CFrameWnd* frame);

  // The state word of an item of the bars menu: 0 shown enabled and unchecked, kBarItemGrey,
  // kBarItemShown. The standard and chart bars are made on the frame when they are missing.
  UINT BarMenuState(UINT id);
  // Menu 103's first popup at a screen point, items checked and greyed by their state; nothing
  // when the menu resource is missing.
  void ShowBarsContextMenu(QPoint screen);
  // Checks and greys the command items of a bars menu by their state.
  void ApplyBarStates(QMenu* menu);

  // The toggle of the text bar: nothing while active in place.
  void ToggleTextBar(BOOL inPlace);
  // A hidden bar loses its temporary-hide flag and is shown, a shown one that reports itself
  // visible gets the flag and is hidden (delayed, through its dock site); one that does not is
  // left alone. FALSE without a window. Whether it was shown.
  static BOOL ToggleBar(CControlBar* bar);
  // The state word of the application's floating bar index, made on frame when it has no window
  // yet: kBarItemGrey without the bar or the frame, 0 hidden, kBarItemShown shown.
  static UINT GetFloatingBarState(CFrameWnd* frame, int index);

 protected:
  const CommandMap* GetCommandMap() const override;

 private:
  void OnViewStandardBar();
  void OnViewChartBar();
  void OnViewMenuBar();
  void OnViewStatusBar();
  void OnViewTextBar();
  void OnViewDrawingTools();
  void OnViewDocManager();
  void OnViewDocumentBar();
  void OnViewDataBar();
  void OnViewDataWindow();
  void OnViewLayoutBar();
  void OnUpdateBarItem(CCmdUI* cmdUI);
  CControlBar* FrameBar(UINT id) const;
  CChildFrame* ActiveChild() const;

  CMDIFrameWnd* frame_ = nullptr;
  QPointer<QMdiArea> area_;
  pwmessages::WindowProc oldProc_;
};
