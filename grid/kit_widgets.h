#pragma once
// The kit's windows: the cell area, the column and row headings, the corner button, the sheet
// tabs, the in-cell editor and the two scroll bars. Each is a window of the platform message
// layer, shown by a widget when its parent has one (headless otherwise, as in the model tests),
// painting its back buffer through device contexts. The control lays them out
// (AdjustComponentSizes) and they read the control's current grid information each time, so a
// sheet switch needs nothing of them.
#include <cstdint>
#include <string>

#include "grid/kit_types.h"
#include "platform/win32/types.h"

inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;

class CUGCtrl;
class CUGGridInfo;
class CUGCell;
class QWidget;
class QLineEdit;
class QScrollBar;

class CUGWnd {
 public:
  CUGWnd() = default;
  virtual ~CUGWnd();
  CUGWnd(const CUGWnd&) = delete;
  CUGWnd& operator=(const CUGWnd&) = delete;

  // The window, visible when style says so; a widget when the parent window has one. FALSE when
  // it cannot be made.
  virtual BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id);
  void DestroyWnd();
  HWND GetSafeHwnd() const { return m_hWnd; }
  QWidget* GetWidget() const;
  UINT GetDlgCtrlID() const { return m_id; }
  // Parent client coordinates.
  void MoveWindow(const RECT& rect);
  void Invalidate(const RECT* rect = nullptr);
  // Paints the area of clip into dc as WM_PAINT does (for grabs and benchmarks).
  void PaintTo(HDC dc, const RECT& clip);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether a click gives the window the keyboard focus.
  virtual bool TakesFocus() const { return false; }
  // Whether the window keeps a key with these modifiers (MK_ flags) from the program's menu
  // shortcuts, as a window whose own accelerators come first.
  virtual bool TakesShortcutKey(UINT, UINT) const { return false; }

  CUGCtrl* m_ctrl = nullptr;
  // Kept for the parts that read it as the kit's; the control's current sheet is what they draw.
  CUGGridInfo* m_GI = nullptr;

  // The Shift and Ctrl flags (MK_SHIFT, MK_CONTROL) of the key message being handled, as the
  // widget saw them; the key state when the message came from elsewhere.
  UINT KeyFlags() const;
  UINT m_keyFlags = 0;
  bool m_keyFlagsKnown = false;

 protected:
  virtual void OnPaint(HDC dc, const RECT& clip);
  CUGGridInfo* GI() const;

  HWND m_hWnd = 0;
  UINT m_id = 0;
};

// The cell area.
class CUGGrid : public CUGWnd {
 public:
  bool TakesFocus() const override { return true; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonUp(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT key, UINT repeat, UINT flags);
  virtual void OnSetFocus(HWND previous);
  virtual void OnKillFocus(HWND next);
  virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
  virtual void OnTimer(uintptr_t id);

  // One pass of a drag selection at point (cell area coordinates).
  virtual void DragPass(POINT point);
  // Whether a move with the button held begins (or goes on with) a drag selection.
  virtual bool StartsDrag(POINT point);
  // Whether a drag is running (the button went down in the area and has not come up).
  bool IsDragging() const { return m_dragging; }

  static constexpr uintptr_t kDragTimer = 1;

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
  // The kit's ballistic increment for a point the given distance outside the area.
  int BallisticIncrement(int distance) const;
  void StartDragTimer();
  void StopDragTimer();
  // Repaints the area and the headings after the current cell or the view moved.
  void RedrawAfterMove();

  bool m_buttonDown = false;
  bool m_dragging = false;
  bool m_timerRunning = false;
  POINT m_pressPoint{0, 0};
  POINT m_lastPoint{0, 0};
  UINT m_lastFlags = 0;
};

// The kit's sizing of a column (row) by dragging its right (bottom) edge in the heading: over an
// edge the heading shows the sizing cursor; a press there sizes that column, whose width follows
// the pointer through the control's OnColSizing (OnRowSizing) and is told to OnColSized
// (OnRowSized) when the button comes up.
inline constexpr int kHeadingSizingEdge = 3;
struct CUGHeadingSizing {
  bool overEdge = false;
  bool sizing = false;
  int32_t index = -1;
  int origin = 0;  // the pointer's position across the edge when the button went down
  int startSize = 0;
};

// The column heading: the top heading rows over the columns.
class CUGTopHdg : public CUGWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The column whose right edge lies within kHeadingSizingEdge pixels of x; -1 for none.
  int SizingEdgeAt(int x) const;
  bool IsOverSizingEdge() const { return m_sizing.overEdge; }
  bool IsSizing() const { return m_sizing.sizing; }
  int GetSizingCol() const { return m_sizing.sizing ? int(m_sizing.index) : -1; }

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
  CUGHeadingSizing m_sizing;
};

// The row heading: the heading columns beside the rows.
class CUGSideHdg : public CUGWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The row whose bottom edge lies within kHeadingSizingEdge pixels of y; -1 for none.
  int32_t SizingEdgeAt(int y) const;
  bool IsOverSizingEdge() const { return m_sizing.overEdge; }
  bool IsSizing() const { return m_sizing.sizing; }
  int32_t GetSizingRow() const { return m_sizing.sizing ? m_sizing.index : -1; }

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
  CUGHeadingSizing m_sizing;
};

// The corner button over the row heading.
class CUGCnrBtn : public CUGWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
};

// The sheet tabs: one per sheet, labelled by the control (GetTabLabel); a click selects one.
class CUGTab : public CUGWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tab under x, -1 for none.
  int TabAt(int x) const;

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
};

// A scroll bar of the control: its moves go to the control as WM_VSCROLL or WM_HSCROLL, and a
// thumb drag sets the top row or left column.
class CUGScroll : public CUGWnd {
 public:
  explicit CUGScroll(bool vertical) : m_vertical(vertical) {}
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  // Range and position from the view.
  void Update();
  QScrollBar* GetScrollBar() const { return m_bar; }
  bool IsVertical() const { return m_vertical; }
  // An action of the bar: the scroll code (SB_LINEUP ... SB_THUMBTRACK) and the thumb position.
  void Scrolled(UINT code, int position);
  // The hint shown beside the thumb while it is dragged; empty when none shows.
  const std::u16string& GetHintText() const { return m_hint; }

 private:
  bool m_vertical;
  std::u16string m_hint;
  QScrollBar* m_bar = nullptr;  // a child of the window's widget
  bool m_updating = false;
};

// The in-cell editor: a one-line edit field over the cell being edited. Its keys, characters
// and focus changes come through the virtual handlers, which an editor of the program replaces.
class CUGEdit : public CUGWnd {
 public:
  bool TakesFocus() const override { return true; }
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;

  void SetText(const std::u16string& text);
  std::u16string GetText() const;
  // Selection as EM_GETSEL gives it.
  void GetSel(int* start, int* end) const;
  void SetSel(int start, int end);
  void ShowAt(const RECT& rect);
  void Hide();
  bool IsShown() const;
  // Gives the edit field the keyboard focus.
  void TakeFocus();
  bool HasFocus() const;
  QLineEdit* GetLineEdit() const { return m_line; }

  // TRUE when the key was handled; FALSE lets the edit field have it.
  virtual BOOL OnKeyDown(UINT key, UINT flags);
  // Before the edit field sees a character: FALSE keeps it from the field.
  virtual BOOL OnCharBefore(UINT* key);
  // After the edit field took a character.
  virtual void OnCharAfter(UINT key);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  // Whether an edit command (cut, copy, paste, clear) is available.
  virtual BOOL IsEditCommandEnabled(UINT command);
  // The focus back to the cell area, which ends the edit; ended here too when the focus change
  // is not seen (a window that is not active gets no focus events).
  void EndByFocus();

  // The kit's editor fields.
  BOOL m_cancel = FALSE;
  BOOL m_continueFlag = FALSE;
  int m_continueCol = 0;
  int32_t m_continueRow = 0;
  UINT m_lastKey = 0;
  // Set by an edit begun with a typed key: the focus keeps the caret after it.
  bool m_keyStart = false;
  // How many times the text was offered for storing.
  int m_offers = 0;

 protected:
  QLineEdit* m_line = nullptr;  // a child of the window's widget
};
