#pragma once
// The data sheet's tab strip below the cells in place of the kit's: slanted tabs with the current
// one in front joined to the cells, renaming a tab in place, a right-button menu that adds,
// deletes and renames sheets, a lock that makes the tabs ignore the mouse, and sizing of the tab
// area. The labels are the grid control's tab list (PWGridCtl::TabLabels); the tab id is the
// sheet index.
#include <cstdint>
#include <functional>
#include <string>

#include <QPoint>
#include <QPointer>
#include <QScrollBar>

#include "grid/kit_widgets.h"
#include "ui/controls/tab_edit.h"

class PWGridCtl;
class QMenu;

inline constexpr int kMaxTabs = 64;
inline constexpr UINT kTabRenameEditId = 1261;
inline constexpr int kTabLabelLimit = 64;
inline constexpr int kTabMenuResource = 2844;
inline constexpr UINT kTabCmdRename = 3037;
inline constexpr UINT kTabCmdAddSheet = 3039;
inline constexpr UINT kTabCmdDeleteSheet = 3040;
inline constexpr int kDuplicateSheetNameMessage = 4500;

class CPWTab : public CUGTab {
 public:
  explicit CPWTab(PWGridCtl* grid);
  ~CPWTab() override;
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // 0 for an index outside 0..63 (label emptied), else 1.
  int GetTabLabel(int index, std::u16string* label) const;
  int SetTabLabel(int index, const std::u16string& label);
  int GetTabRect(int index, RECT* rect) const;
  int BeginRename();
  void EndRename(BOOL keep);
  BOOL IsRenaming() const { return m_renaming; }
  void RenumberTabIds();
  // The previous value.
  int SetTabsLocked(BOOL lock);
  BOOL IsLocked() const { return m_locked; }
  void CutFromRename();
  void CopyFromRename();
  void PasteIntoRename();

  // The kit's tab fields.
  int GetTabCount() const;
  int GetCurrentTab() const;
  int GetTabId(int index) const { return index >= 0 && index < kMaxTabs ? m_tabIds[index] : -1; }
  // The label's width in the tab font + 10.
  int GetTabWidth(int index) const;
  int GetScrollButtonWidth() const;
  int GetScrollOffset() const { return m_scrollOffset; }
  void SetScrollOffset(int offset);
  void SetTabTextColor(int index, COLORREF color);
  void SetTabBackColor(int index, COLORREF color);
  HFONT GetTabFont() const { return m_font; }
  CPWTabEdit* GetRenameEdit() const { return m_renameEdit.data(); }
  int GetRenameIndex() const { return m_renameIndex; }
  bool IsSizing() const { return m_sizing; }
  bool IsOverSizingEdge() const { return m_overEdge; }
  // The tab under a point of the window, -1 for none.
  int TabFromPoint(int x) const;

  // How the right-button menu is tracked: the chosen command, 0 for none. Tests put their own in.
  using MenuTracker = std::function<UINT(QMenu* menu, QPoint screen)>;
  static MenuTracker SetMenuTracker(MenuTracker tracker);

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnCommand(UINT id);
  void AddSheet();
  void AdjustScrollBars();
  void InvalidateTabs();

  PWGridCtl* m_grid;
  QPointer<CPWTabEdit> m_renameEdit;
  int m_renameIndex = -1;
  BOOL m_renaming = 0;
  BOOL m_locked = 0;

  int32_t m_tabIds[kMaxTabs];
  COLORREF m_textColors[kMaxTabs];
  COLORREF m_backColors[kMaxTabs];
  int m_scrollOffset = 0;
  HFONT m_font = 0;
  bool m_overEdge = false;
  bool m_sizing = false;
  QPointer<QScrollBar> m_scroll;  // the strip's scroll buttons, a child of the widget
};
