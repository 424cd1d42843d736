#pragma once
// Hooks in front of a window's procedure. A hook sees every message of the window it is installed
// on before the window's own procedure; several hooks on one window form a chain, newest first,
// each deciding whether the next one sees the message. The first hook of a window puts
// SubclassWndProc in place and keeps the window's procedure; the last one to go puts it back.
// A Qt control is hooked through its control window (platform/messages/control_window.h).
#include <unordered_map>

#include "platform/messages/window.h"
#include "platform/mfc/object.h"

class CSubclassWnd2 : public CObject {
 public:
  DECLARE_DYNAMIC(CSubclassWnd2)
  CSubclassWnd2() = default;
  ~CSubclassWnd2() override = default;  // never destroyed while installed
  CSubclassWnd2(const CSubclassWnd2&) = delete;
  CSubclassWnd2& operator=(const CSubclassWnd2&) = delete;

  // With a window installs the hook on it; with 0 removes it from its chain (nothing when it is
  // not installed). Always TRUE.
  BOOL HookTo(HWND hwnd);
  // A derived hook acts on what it wants and passes the rest on through this base version, which
  // hands the message to the next hook or, at the chain's end, to the window's own procedure.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Passes the message being handled (the thread's current message) on unchanged.
  LRESULT CallDefault();

  HWND HookedWindow() const { return m_hWnd; }
  bool IsHooked() const { return m_hWnd != 0; }
  CSubclassWnd2* NextHook() const { return m_pNext; }

 private:
  friend class CSubclassWnd2Map;
  friend LRESULT SubclassWndProc(HWND, UINT, WPARAM, LPARAM);
  HWND m_hWnd = 0;
  pwmessages::WindowProc m_pOldWndProc;
  CSubclassWnd2* m_pNext = nullptr;
};

// The chains of the process: each hooked window with its newest hook.
class CSubclassWnd2Map {
 public:
  CSubclassWnd2* FindFirstHook(HWND hwnd) const;
  void SetFirstHook(HWND hwnd, CSubclassWnd2* hook);
  void AddHook(HWND hwnd, CSubclassWnd2* hook);
  void RemoveHook(CSubclassWnd2* hook);
  void RemoveAllHooks(HWND hwnd);
  bool empty() const { return map_.empty(); }

 private:
  std::unordered_map<HWND, CSubclassWnd2*> map_;
};

CSubclassWnd2Map& TheHookMap();

// The procedure of every hooked window. A window that has it without a chain (its procedure was
// put back out of order by somebody else) is answered by DefWindowProc.
LRESULT SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's procedure is SubclassWndProc.
bool IsSubclassWndProc(const pwmessages::WindowProc& proc);

// Sizing hit codes.
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr UINT WM_NCHITTEST = 0x0084;

// A sizing edge hit near a corner becomes that corner: k pixels from either end of the edge.
LRESULT CornerHitTest(LRESULT hit, POINT pt, const RECT& window, int k);

// A sizing drag: the edge or corner dragged, the last accepted point and the frame to apply.
struct FrameTrack {
  int edge = 0;
  POINT anchor{0, 0};
  RECT frame{0, 0, 0, 0};
};
// Moves the dragged edges by the point's distance from the anchor; a move that would turn the
// frame inside out is refused and keeps the frame and the anchor. A frame of zero width or
// height is accepted.
void TrackTo(FrameTrack* track, POINT pt);

// The hook of a floating bar's frame: sizing hits near its corners become corner hits. The frame
// is resized by the window manager (a floating dock widget), so no drag loop of its own runs.
class CSubclassFrame : public CSubclassWnd2 {
 public:
  DECLARE_DYNAMIC(CSubclassFrame)
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
