#pragma once
// The data sheet's own kit parts: the cell area, which grows and trims the sheet as the arrow
// keys reach its end, keeps the label row and column out of drag selections and tells the data
// window about its focus; the in-cell editor, which moves to the neighbouring cell with Tab,
// Enter and the arrows in its own way and keeps a value the grid refuses open for editing; the
// multiple selection, which lists its blocks one by one; and the heading windows and corner
// button the set-up installs.
#include <cstdint>

#include "grid/kit_multi_select.h"
#include "grid/kit_widgets.h"
#include "grid/pw_headings.h"
#include "ui/controls/mbcs_edit.h"

class PWGridCtl;

inline constexpr UINT kGridMsgGridFocus = 35172;

class PWGrid : public CUGGrid {
 public:
  explicit PWGrid(PWGridCtl* grid);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The grid's accelerators come before the program's menu keys.
  bool TakesShortcutKey(UINT key, UINT flags) const override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(HWND previous) override;
  void OnKillFocus(HWND next) override;
  BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
  void DragPass(POINT point) override;
  bool StartsDrag(POINT point) override;
  void OnTimer(uintptr_t id) override;

 private:
  // The kit's key increment for a held key's repeat count.
  int KeyIncrement(UINT repeat) const;
  void PostGridFocus();

  PWGridCtl* m_gridCtl;
  bool m_timerPass = false;
};

class PWCellEdit : public CUGEdit {
 public:
  explicit PWCellEdit(PWGridCtl* grid);
  ~PWCellEdit() override;
  // The edit field gets the names-and-labels filter that the program's other fields carry.
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  // Escape as a key message, and the edit commands the grid passes on while editing.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  MBCSFilter& GetFilter() { return m_filter; }
  BOOL OnKeyDown(UINT key, UINT flags) override;
  void OnCharAfter(UINT key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  BOOL IsEditCommandEnabled(UINT command) override;

  BYTE m_typedStart = 0;
  // Nothing in the grid sets it: with it 0 the keys move the current cell themselves.
  int32_t m_continueEditing = 0;

 private:
  // Stores the text (the control takes the focus) and, unless the edit stays open, moves to the
  // target; with growRows a move to a missing row adds one and moves again.
  void EndAndMove(int col, int32_t row, bool growRows);

  PWGridCtl* m_gridCtl;
  MBCSFilter m_filter;
};

// The multiple selection that the data sheet's block enumeration and saved selections walk.
class CPWMultiSelect : public CUGMultiSelect {
 public:
  int EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) override;
  int EnumNextBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) override;

 private:
  int m_enumBlockIndex = 0;
};
