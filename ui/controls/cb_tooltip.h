#pragma once
// The program's own tool-tip window: a small rounded, info-coloured pop-up that answers the
// common control's wide tool-tip messages for a list of tools. After the show delay it shows the
// text of the tool under the pointer above the pointer, wrapped to the width of the text's first
// 50 characters, and hides again after the auto-pop delay; once hidden that way it stays hidden
// until the pointer moves to another point. The wizard sheet owns one for its Finish button.
#include <QString>
#include <list>

#include "platform/mfc/object.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/messages.h"
#include "ui/controls/button_panel.h"

class QWidget;

inline constexpr UINT TTM_ACTIVATE = 1025;
inline constexpr UINT TTM_SETDELAYTIME = 1027;
inline constexpr UINT TTM_RELAYEVENT = 1031;
inline constexpr UINT TTM_ADDTOOLW = 1074;
inline constexpr UINT TTM_DELTOOLW = 1075;
inline constexpr UINT TTM_GETTOOLINFOW = 1077;
inline constexpr UINT TTM_SETTOOLINFOW = 1078;
inline constexpr UINT TTM_UPDATETIPTEXTW = 1081;
// The tip's own message: disables it.
inline constexpr UINT kTipDisableMessage = 1461;
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

// One tool: its owner window, resource instance, flags, id, rectangle in the owner's client
// coordinates, and text (a string, a string id in the low word, or the text callback).
class cbToolStruct : public CObject {
 public:
  DECLARE_DYNAMIC(cbToolStruct)
  HWND hwnd = 0;
  uintptr_t hinst = 0;
  UINT uFlags = 0;
  uintptr_t uId = 0;
  RECT rect{0, 0, 0, 0};
  // The text value as given; a string is kept as a copy, which the value then points to.
  const char16_t* lpszText = nullptr;
  void SetText(const char16_t* text);

 private:
  std::u16string copy_;
};

class CBToolTip : public CWnd {
 public:
  DECLARE_DYNAMIC(CBToolTip)
  static constexpr UINT kShowTimer = 1454;
  static constexpr UINT kHideTimer = 1455;
  static constexpr int kWidthSample = 50;

  // Registers the window class on the first construction ("Can't register tooltip window class"
  // when that fails); it goes with the last instance.
  CBToolTip();
  ~CBToolTip() override;
  CBToolTip(const CBToolTip&) = delete;
  CBToolTip& operator=(const CBToolTip&) = delete;

  static QString GetClassName();
  // Makes the pop-up window of the registered class, owned by owner (whose client coordinates the
  // relayed points and the tools' rectangles are in), hidden, at the default place.
  BOOL Create(HWND owner);
  void DestroyTip();
  QWidget* GetWidget() const;

  void Enable(BOOL flag);
  // TRUE pins the tip and shows it when it can be laid out; FALSE unpins and hides it, asking
  // the tool's window to repaint what the tip covered.
  void ShowTip(BOOL flag);
  void HideTip();
  // Lays out the current tool's text: the window's size and place above the pointer; FALSE when
  // there is no text to show.
  BOOL CalcTipWindow();
  // The lines the walk makes of text for a width limit (the layout's count plus one).
  int CountLines(const QString& text, int limit) const;

  UINT GetInitialDelay() const { return initial_; }
  UINT GetAutoPopDelay() const { return autoPop_; }
  UINT GetReshowDelay() const { return reshow_; }
  BOOL IsEnabled() const { return enabled_; }
  BOOL IsExpired() const { return expired_; }
  BOOL IsPinned() const { return pinned_; }
  const QString& GetTipText() const { return tipText_; }
  const cbToolStruct* GetCurrentTool() const { return current_; }
  int GetToolCount() const { return int(tools_.size()); }
  uintptr_t GetShowTimer() const { return showTimer_; }
  uintptr_t GetHideTimer() const { return hideTimer_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT id);
  void OnPaint();
  LRESULT OnAddTool(const TOOLINFOW* info);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnRelayEvent(const MSG* msg);
  LRESULT OnSetDelayTime(WPARAM which, LPARAM ms);
  cbToolStruct* FindTool(uintptr_t id) const;
  cbToolStruct* ToolAt(POINT clientPoint) const;
  void DeleteAllTools();
  void KillTimers();
  // The text of the current tool, asking its owner for a callback text; empty when there is none.
  QString ResolveText();

 private:
  UINT initial_ = 850, autoPop_ = 8000, reshow_ = 100;
  uintptr_t showTimer_ = 0, hideTimer_ = 0;
  cbToolStruct* current_ = nullptr;
  HBRUSH brush_ = 0;
  HFONT font_ = 0;
  QString tipText_;
  std::list<cbToolStruct*> tools_;
  BOOL expired_ = FALSE;
  POINT lastPoint_{-1, -1};
  BOOL enabled_ = FALSE;
  BOOL pinned_ = FALSE;
  COLORREF textColor_ = 0;
  HWND owner_ = 0;
};
