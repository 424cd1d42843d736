// The grid control's keys, the current cell's frame and the small selection queries the
// clipboard, the menu and the data window ask.
#include <QWidget>
#include <algorithm>

#include "grid/grid_ctl.h"
#include "model/data_link.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_multi_select.h"
#include "grid/kit_widgets.h"
#include "grid/pw_grid.h"
#include "grid/pw_tab.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"

namespace {

// Windows sends this virtual key in place of the real one when an input method has taken the key
// press.
constexpr UINT kProcessKey = 229;

// The key's live state, or what the key event being handled carried with it.
bool Held(const CUGWnd* cells, int vk) {
  // The high bit says the key is down now. The flags kept with the event cover a key let go before
  // the event was handled.
  if (pwinput::GetAsyncKeyState(vk) & 0x8000) return true;
  const UINT flag = vk == VK_CONTROL ? UINT(MK_CONTROL) : UINT(MK_SHIFT);
  return cells && (cells->KeyFlags() & flag);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  // LineTo leaves out its end point, so callers pass one pixel past the last one they want drawn.
  LineTo(dc, x1, y1);
}

// A closed outline but for the open sides; right and bottom are the last pixels drawn.
void Outline(HDC dc, int l, int t, int r, int b, bool openLeft, bool openTop) {
  // The bottom line stops one pixel short of the corner, and the right line runs to b + 1 to fill
  // it. With r = 10, the bottom covers pixels up to 9 and the right side draws pixel 10.
  Line(dc, l, b, r, b);
  Line(dc, r, t, r, b + 1);
  if (!openTop) Line(dc, l, t, r, t);
  if (!openLeft) Line(dc, l, t, l, b);
}

}  // namespace

// ---- keys

void PWGridCtl::OnKeyDown(UINT* vcKey, BOOL) {
  if (!vcKey || !m_GI) return;
  const UINT key = *vcKey;
  // 1.
  if (key == UINT(VK_DELETE)) {
    // The order matters twice: the edit is recorded while the cells still hold their contents, and
    // both calls come before ClearSelection below drops the selection.
    RecordEdit(14, nullptr, 0, 0);
    ClearSelectedCells();
  } else if (key == UINT(VK_F1 + 1)) {
    // 2.
    StartEdit();
    // Returning here keeps the selection, which the modifier test below would otherwise clear.
    return;
  }
  // 3.
  // A modifier's own press is a held modifier.
  const bool ctrl = key == UINT(VK_CONTROL) || Held(m_CUGGrid, VK_CONTROL);
  // Without the test on the key itself, pressing Ctrl or Shift to extend a selection could first
  // clear it.
  const bool shift = key == UINT(VK_SHIFT) || Held(m_CUGGrid, VK_SHIFT);
  if (!ctrl && !shift) ClearSelection();
  // 4. The sample block is an edit like any paste: recorded first, announced after.
  if (key == UINT(VK_SPACE) && ctrl && shift) {
    // Both corners are inclusive, so this is 5 columns by 10 rows, the same cells the loops below
    // fill.
    const RECT block{FirstDataColumn, FirstDataRow, FirstDataColumn + 4, FirstDataRow + 9};
    RecordEdit(1, &block, 0, 0);
    for (int32_t r = FirstDataRow; r < FirstDataRow + 10; ++r)
      for (int c = FirstDataColumn; c < FirstDataColumn + 5; ++c) {
        // The number depends on the cell's position alone: column 2, row 3 gives (74 % 7) * 3 =
        // 12.
        const std::u16string text = QString::number(((c * 37) % 7) * r).toStdU16String();
        StoreCellText(c, r, text.c_str());
      }
    SelectRange(block.left, block.top, block.right, block.bottom, FALSE);
    RefreshGrid(FALSE);
    NotifyDataChanged(GetSheetId(m_currentSheet), 1, block.left, block.right);
    return;
  }
  // 5.
  if (key == kProcessKey) StartEdit();
}

void PWGridCtl::OnCharDown(UINT* vcKey, BOOL processed) {
  if (!vcKey || processed || !m_GI) return;
  const UINT key = *vcKey;
  // GetActiveCol answers -1 when the current row lies in a block as wide as the grid. Tab and
  // Enter still need a starting column, so the current one is used then.
  const int active = GetActiveCol() >= 0 ? GetActiveCol() : m_GI->m_currentCol;
  // 1.
  if (key == 9) {
    // Tab stops at the ends and does not wrap. In the last column, or with Shift in column 0, the
    // target equals the active column and nothing happens.
    const int target = Held(m_CUGGrid, VK_SHIFT) ? std::max(0, active - 1)
                                      : (active + 1 < m_GI->m_numberCols ? active + 1 : active);
    if (target == active) return;
    // Tab walks along the row and never extends a selection.
    SetMultiSelectMode(0);
    m_GI->m_currentCol = target;
    GotoSheetCell(target, m_GI->m_currentRow, -1);
    SetMultiSelectMode(1);
    SetCellAreaFocus();
    return;
  }
  // 2.
  if (m_tab && m_tab->IsRenaming()) return;
  // 3.
  if (key == 13) {
    // Enter moves one row down and stays on the last row: with 10 rows, row 8 goes to 9 and row 9
    // stays.
    const int32_t row = GetActiveRow() >= 0 ? GetActiveRow() : m_GI->m_currentRow;
    GotoCell(active, row + 1 < m_GI->m_numberRows ? row + 1 : row);
    return;
  }
  // The sample block's space and the other Ctrl characters start no edit.
  if (key == 27 || key < 0x20 || Held(m_CUGGrid, VK_CONTROL)) return;
  // 4.
  StartEdit(int(key));
}

// A sheet tab being renamed takes Escape first. Otherwise the key is passed to the cell editor, if
// one is open.
void PWGridCtl::OnEscapeCommand() {
  if (m_tab && m_tab->IsRenaming()) {
    m_tab->EndRename(FALSE);
    return;
  }
  // The handle is checked for a live window as well as for null, because a stored handle can
  // outlive its window.
  if (m_editCtrl && pwmessages::IsWindow(m_editCtrl))
    pwmessages::SendMessage(m_editCtrl, WM_KEYDOWN, WPARAM(VK_ESCAPE), 1);
}

// ---- selection queries

int PWGridCtl::SelectAllData() {
  // The current cell goes to the top left corner and the old selection is dropped before the new
  // range is set, so an empty sheet returns 1 with nothing selected.
  GotoSheetCell(0, 0, -1);
  ClearSelection();
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  if (used.cx == 0 && used.cy == 0) return 1;
  // The extent is a count and the range wants last indexes: 6 columns by 4 rows selects 0 to 5 and
  // 0 to 3.
  SelectRange(0, 0, int(used.cx) - 1, int32_t(used.cy) - 1, FALSE);
  if (m_CUGGrid) {
    m_CUGGrid->Invalidate();
    // Paints the new selection now instead of waiting for the next paint message.
    if (m_CUGGrid->GetSafeHwnd()) pwmessages::UpdateWindow(m_CUGGrid->GetSafeHwnd());
  }
  if (m_dataMgr)
    if (PWDataBridge* bridge = m_dataMgr->GetDataBridge()) bridge->StoreSelection();
  return 0;
}

// Zero means a cell was found. One is returned at the end and also when there is no multi-select
// object, so loops that run while the answer is 0 need no separate check.
int PWGridCtl::EnumFirstSelected(int* col, int32_t* row) {
  return m_GI && m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumFirstSelected(col, row) : 1;
}

int PWGridCtl::EnumNextSelected(int* col, int32_t* row) {
  return m_GI && m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumNextSelected(col, row) : 1;
}

int PWGridCtl::EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  return m_GI && m_GI->m_multiSelect
             ? m_GI->m_multiSelect->EnumFirstBlock(startCol, startRow, endCol, endRow)
             : 1;
}

int PWGridCtl::EnumNextBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  return m_GI && m_GI->m_multiSelect
             ? m_GI->m_multiSelect->EnumNextBlock(startCol, startRow, endCol, endRow)
             : 1;
}

// Counts by walking the blocks. With nothing to enumerate the loop does not start and the answer
// is 0.
int PWGridCtl::GetSelectedBlockCount() {
  int count = 0;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  for (int rc = EnumFirstBlock(&l, &t, &r, &b); rc == 0; rc = EnumNextBlock(&l, &t, &r, &b))
    ++count;
  return count;
}

// Returns 1 for a cell outside the grid. A cell with no rectangle has nothing to repaint and still
// counts as success.
int PWGridCtl::InvalidateCellFrame(int col, int32_t row) {
  if (!m_GI || col < 0 || row < 0 || col >= m_GI->m_numberCols || row >= m_GI->m_numberRows)
    return 1;
  RECT rect{};
  if (GetCellRect(col, row, &rect) != UG_SUCCESS) return 0;
  // The focus frame reaches outside its cell, and DrawCellFocus clips it at 3 pixels. A smaller
  // margin here could leave parts of the old frame behind.
  rect = RECT{rect.left - 3, rect.top - 3, rect.right + 3, rect.bottom + 3};
  // Nothing is invalidated while updates are off, so code that turns them off repaints the cells
  // itself afterwards.
  if (m_CUGGrid && m_enableUpdate) m_CUGGrid->Invalidate(&rect);
  return 0;
}

// Gives the current column, or -1 when a selected block covers the grid's full width and includes
// the current row.
int PWGridCtl::GetActiveCol() {
  if (!m_GI) return -1;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  const int32_t row = m_GI->m_currentRow;
  const int col = m_GI->m_currentCol;
  // A whole row selected in the row heading first, then a whole column in the column heading.
  for (int rc = EnumFirstBlock(&l, &t, &r, &b); rc == 0; rc = EnumNextBlock(&l, &t, &r, &b))
    if (l == 0 && r >= m_GI->m_numberCols - 1 && row >= t && row <= b) return -1;
  return col;
}

// The mirror of GetActiveCol: with 100 rows, a block from row 0 to 99 that includes the current
// column makes the answer -1.
int32_t PWGridCtl::GetActiveRow() {
  if (!m_GI) return -1;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  const int col = m_GI->m_currentCol;
  for (int rc = EnumFirstBlock(&l, &t, &r, &b); rc == 0; rc = EnumNextBlock(&l, &t, &r, &b))
    if (t == 0 && b >= m_GI->m_numberRows - 1 && col >= l && col <= r) return -1;
  return m_GI->m_currentRow;
}

void PWGridCtl::GetFreezeState(int* flags) {
  if (!flags || !m_GI) return;
  // One locked column and one locked row do not count as frozen. More than one of either gives 8,
  // whatever the active cell is.
  if (m_GI->m_numLockCols > 1 || m_GI->m_numLockRows > 1) {
    *flags = 8;
    return;
  }
  *flags = GetActiveCol() == 0 || GetActiveRow() == 0 ? 1 : 0;
}

// Takes screen coordinates and returns 1 on a hit, with the column in cell[0] and the row in
// cell[1]. The caller may pass null to ask only whether there is a cell.
int PWGridCtl::GetCellAtPoint(int x, int y, int* cell) {
  if (!m_CUGGrid || !m_CUGGrid->GetSafeHwnd()) return 0;
  POINT p{x, y};
  if (QWidget* w = m_CUGGrid->GetWidget()) {
    const QPoint local = w->mapFromGlobal(QPoint(x, y));
    p = POINT{local.x(), local.y()};
  } else if (!pwmessages::ScreenToClient(m_CUGGrid->GetSafeHwnd(), &p)) {
    return 0;
  }
  if (!m_GI || p.x < 0 || p.y < 0 || p.x >= m_GI->m_gridWidth || p.y >= m_GI->m_gridHeight)
    return 0;
  int col = 0;
  int32_t row = 0;
  if (GetCellFromPoint(p.x, p.y, &col, &row) != UG_SUCCESS) return 0;
  if (cell) {
    cell[0] = col;
    cell[1] = int(row);
  }
  return 1;
}

// Answers 0 for a miss and for column 0 below the top row. Cell (0, 3) gives 0, while (3, 0) and
// the corner (0, 0) give 1.
int PWGridCtl::IsDataCellAtPoint(int x, int y) {
  int cell[2] = {0, 0};
  if (!GetCellAtPoint(x, y, cell)) return 0;
  return cell[0] == 0 && cell[1] > 0 ? 0 : 1;
}

// ---- the current cell's frame

void PWGridCtl::OnScreenDCSetup(HDC dc, HDC, int) {
  // A true-colour screen has no palette to realise.
  if (!m_palette || !dc || GetDeviceCaps(dc, BITSPIXEL) > 8) return;
  // The former palette is selected back once the grid's own is realised, so the DC is returned as
  // it came.
  const HPALETTE old = SelectPalette(dc, m_palette, TRUE);
  RealizePalette(dc);
  SelectPalette(dc, old, TRUE);
}

void PWGridCtl::OnDrawFocusRect(HDC dc, RECT* rect) {
  if (!dc || !rect || !m_GI) return;
  CUGGridInfo* gi = m_GI;
  const int col = gi->m_currentCol;
  const int32_t row = gi->m_currentRow;
  // 1. A label cell is always framed; a data cell only when it is not scrolled off.
  if (col != 0 && row != 0 && (col < gi->m_leftCol || row < gi->m_topRow)) return;
  // 2.
  RECT r{};
  if (GetCellRect(col, row, &r) != UG_SUCCESS) return;
  // 3.
  if (m_lostFocus) {
    const HPEN light = CreatePen(PS_SOLID, 1, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
    const HPEN dark = CreatePen(PS_SOLID, 1, pwscreen::GetSysColor(COLOR_3DDKSHADOW));
    const HPEN shadow = CreatePen(PS_SOLID, 1, pwscreen::GetSysColor(COLOR_BTNSHADOW));
    const int saved = SaveDC(dc);
    // A raised edge: light above and left, the shadows below and right.
    SelectObject(dc, light);
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
    Line(dc, r.left, r.top, r.right - 1, r.top);
    SelectObject(dc, dark);
    Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
    SelectObject(dc, shadow);
    Line(dc, r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
    Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    // The DC must let go of the pens before they are deleted, since GDI does not delete an object
    // that is still selected.
    RestoreDC(dc, saved);
    DeleteObject(light);
    DeleteObject(dark);
    DeleteObject(shadow);
    return;
  }
  DrawCellFocus(dc, r);
}

void PWGridCtl::DrawCellFocus(HDC dc, const RECT& cellRect) {
  CUGGridInfo* gi = m_GI;
  if (!dc || !gi) return;
  // 1.
  const int saved = SaveDC(dc);
  const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HPEN white = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
  const HPEN grey = CreatePen(PS_SOLID, 1, RGB(0x5C, 0x5C, 0x5C));
  // 2.
  RECT rect = cellRect;
  bool openLeft = false, openTop = false;
  // The frame surrounds the whole selection only when there is one block of more than one cell.
  // Otherwise it stays around the current cell.
  if (gi->m_multiSelectFlag && gi->m_multiSelect && gi->m_multiSelect->GetNumberBlocks() == 1) {
    int l = 0, r = 0;
    int32_t t = 0, b = 0;
    if (EnumFirstBlock(&l, &t, &r, &b) == 0 && (l != r || t != b)) {
      RECT range{};
      // The start is moved to the first visible column but kept inside the block. For columns 2 to
      // 8, a left column of 5 gives 5 and one of 12 gives 8.
      const int left = std::max(l, std::min(gi->m_leftCol, r));
      const int32_t top = std::max(t, std::min(gi->m_topRow, b));
      // Locked columns do not scroll, so a block that begins among them keeps its real start.
      const int fromCol = l < gi->m_numLockCols ? l : left;
      const int32_t fromRow = t < gi->m_numLockRows ? t : top;
      if (GetRangeRect(fromCol, fromRow, r, b, &range) == UG_SUCCESS) {
        rect = range;
        // A side is left open when the block continues beyond it, scrolled out of view, so the
        // frame does not suggest that the selection ends there.
        openLeft = l < gi->m_leftCol && l >= gi->m_numLockCols;
        openTop = t < gi->m_topRow && t >= gi->m_numLockRows;
      }
    }
  }
  // 3.
  IntersectClipRect(dc, rect.left - 3, rect.top - 3, rect.right + 3, rect.bottom + 3);
  // 4. A side at the area's edge keeps the frame inside the area.
  const bool atLeft = rect.left == 0, atTop = rect.top == 0;
  // The rectangle's right and bottom lie one past the cell, while Outline wants the last pixels
  // drawn.
  const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
  SelectObject(dc, black);
  // From the inside out, the rings are white at 1 pixel in, black on the edge, grey at 1 out and
  // black at 2 out. At the area's left or top edge the outer rings lose that side and the inner
  // ones move in by a pixel.
  Outline(dc, atLeft ? 1 : l, atTop ? 1 : t, r, b, openLeft, openTop);
  SelectObject(dc, white);
  Outline(dc, atLeft ? 2 : l + 1, atTop ? 2 : t + 1, r - 1, b - 1, openLeft, openTop);
  SelectObject(dc, black);
  Outline(dc, atLeft ? 2 : l - 2, atTop ? 2 : t - 2, r + 2, b + 2, openLeft || atLeft, openTop || atTop);
  SelectObject(dc, grey);
  Outline(dc, l - 1, t - 1, r + 1, b + 1, openLeft || atLeft, openTop || atTop);
  // 5.
  RestoreDC(dc, saved);
  DeleteObject(black);
  DeleteObject(white);
  DeleteObject(grey);
}
