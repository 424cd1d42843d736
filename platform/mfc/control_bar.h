#pragma once
// The class library's control bars over Qt: a bar is a command window with a Qt widget (a
// QToolBar, QStatusBar or QDockWidget) and a headless native window of the window registry, a
// child of its frame's window, that answers the bar's messages (WM_SIZEPARENT among them). A
// frame places its bars in the QMainWindow's areas by dock bar id. The tool bars, the status bar,
// the image list and the sizing bar are in tool_bar.h, status_bar.h, image_list.h and
// sizing_control_bar.h.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/mfc/wnd.h"
#include "platform/win32/messages.h"
#include "platform/win32/types.h"

class QMainWindow;
class CFrameWnd;

// Bar styles.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x800;
inline constexpr DWORD CBRS_BORDER_ANY = 0xF00;
inline constexpr DWORD CBRS_FLOATING = 0x1;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x2;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x4;
inline constexpr DWORD CBRS_HIDE_INPLACE = 0x8;
inline constexpr DWORD CBRS_TOOLTIPS = 0x10;
inline constexpr DWORD CBRS_FLYBY = 0x20;
inline constexpr DWORD CBRS_GRIPPER = 0x400000;
inline constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
// The bar-style bits of a window style word (the low word is the bar's own).
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;
// Tool bar control styles.
inline constexpr DWORD TBSTYLE_FLAT = 0x800;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// The dock bars of a frame, and the status bar's id.
inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 59419;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 59420;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 59421;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 59422;
inline constexpr UINT AFX_IDW_STATUS_BAR = 59393;
inline constexpr UINT AFX_IDW_TOOLBAR = 59392;

// Sent by a frame to its bars to lay itself out: each bar that takes space from the frame takes
// it from rect and adds it to sizeTotal; with a null hDWP the bars only measure, never move.
inline constexpr UINT WM_SIZEPARENT = 0x0361;
struct AFX_SIZEPARENTPARAMS {
  uintptr_t hDWP = 0;  // deferred-position handle; 0 measures only
  RECT rect{};         // the frame's client area that is still free
  SIZE sizeTotal{};    // the space the bars took so far
  BOOL bStretch = TRUE;
};

// The dock bar id of an alignment (CBRS_ALIGN_* bit: the first of top, bottom, left, right that
// is set), 0 for none; and the alignment of a dock bar id.
UINT DockBarIdOfAlign(DWORD align);
DWORD AlignOfDockBarId(UINT dockBarId);

// The control bar's state flag of a bar hidden for a while (with its frame, or by the bars menu),
// kept on the bar's widget; a bar without a widget has none.
inline constexpr UINT kBarTempHide = 0x4;
class CControlBar;
UINT GetBarStateFlags(const CControlBar* bar);
void SetBarStateFlags(CControlBar* bar, UINT flags);

class CControlBar : public CWnd {
 public:
  DECLARE_DYNAMIC(CControlBar)
  CControlBar();
  ~CControlBar() override;
  CControlBar(const CControlBar&) = delete;
  CControlBar& operator=(const CControlBar&) = delete;

  // The Qt widget of the bar; null before it is created and after it is destroyed.
  QWidget* GetWidget() const { return widget_; }
  // The bar's window exists (its native window is alive).
  BOOL IsWindow() const;

  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD style);
  // The sides (CBRS_ALIGN_*) the bar may dock at; 0 forbids docking.
  virtual void EnableDocking(DWORD align);
  DWORD GetDockingStyle() const { return m_dwDockStyle; }

  // The frame the bar docks in; null until it is docked or attached.
  CFrameWnd* m_pDockSite = nullptr;
  // The dock bar (AFX_IDW_DOCKBAR_*) the bar sits in; 0 when floating, or not docked.
  virtual UINT GetDockBarId() const;
  virtual BOOL IsFloating() const;
  // Shown (and its frame, when it has one, not considered).
  BOOL IsWindowVisible() const;
  virtual BOOL IsVisible() const { return IsWindowVisible(); }
  // Whether the bar lies horizontally (docked top or bottom, or floating horizontally).
  BOOL IsHorzDocked() const;

  // The caption of the bar (shown when it floats).
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  // The bar's window rectangle in screen coordinates; all zero without a window.
  void GetWindowRect(RECT* rect) const;
  // The bar's place and size in its frame's client coordinates.
  void GetClientRectInFrame(RECT* rect) const;

  // The window that receives the bar's commands and notifications; the parent frame by default.
  void SetOwner(CWnd* owner);
  CWnd* GetOwner() const;
  // The window the bar is a child of (a frame, or any window with a widget).
  CWnd* GetParent() const { return m_pParent; }
  // Moves the bar's widget and native window under parent; the previous parent.
  CWnd* SetParent(CWnd* parent);
  UINT GetDlgCtrlID() const { return m_nID; }

  virtual BOOL DestroyWindow();
  // The bar's share of the frame's layout: a visible bar that is docked (or aligned to a side of
  // the frame) takes its extent from that side of the rectangle.
  virtual void OnSizeParent(AFX_SIZEPARENTPARAMS* params);
  // The bar's messages: WM_SIZEPARENT, WM_COMMAND (to the owner), WM_NCDESTROY.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Makes the native window (a child of the parent's window when it has one) for the widget
  // already made; FALSE when it cannot be made.
  BOOL CreateBarWindow(QWidget* widget, CWnd* parent, DWORD style, UINT id, const QString& className);
  // The widget of a window that can hold bars: a frame's main window, a bar's widget, or the
  // widget of a native window.
  static QWidget* ParentWidgetOf(CWnd* parent);
  // The Qt orientation or allowed areas changed: the derived bar applies it.
  virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
  // The frame's docking in Qt terms: the bar's widget goes into the dock bar's area of the
  // QMainWindow (at the row and place of a screen rectangle when one is given), floats at a
  // screen point, or leaves the QMainWindow's areas. A bar that cannot dock does nothing.
  virtual void PlaceInFrame(QMainWindow* window, UINT dockBarId, const RECT* screenRect);
  virtual void FloatInFrame(QMainWindow* window, POINT screenPoint, DWORD align);
  virtual void RemoveFromFrame(QMainWindow* window);

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  UINT m_nID = 0;
  CWnd* m_pOwner = nullptr;
  CWnd* m_pParent = nullptr;
  QPointer<QWidget> widget_;
  UINT dockBarId_ = 0;  // set by the frame's docking, cleared by floating and detaching
  // The bar's buttons are updated at idle through its owner (registered with the command layer).
  bool updatesThroughOwner_ = false;
  void RefreshCommandTarget();

 private:
  friend class CFrameWnd;
};
