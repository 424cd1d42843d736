/*
 * Fits the kit's cell area, in-cell editor and selection list to the data sheet control.
 * PWGrid::WindowProc offers certain input to the control first and passes the rest to the kit
 * class; the overrides then move the current cell and grow or trim the sheet. PWCellEdit ends an
 * edit by giving up the focus: its key handler sets the flags, and OnKillFocus offers the text to
 * the control, which may refuse it. Calls into the control can change the grid information, so
 * GI() is read again after them.
 */
#include "grid/pw_grid.h"

#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "grid/grid_ctl.h"
#include "grid/kit_control.h"
#include "grid/kit_grid_info.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/win32/keys.h"

// ---- the cell area

PWGrid::PWGrid(PWGridCtl* grid) : m_gridCtl(grid) {}

LRESULT PWGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION) && m_gridCtl &&
      m_gridCtl->GetSafeHwnd()) {
    // The edit has to be open before the composition message is passed on, so that the composed
    // text has an editor to go to.
    if (!m_gridCtl->m_editInProgress) m_gridCtl->StartEdit();
    pwmessages::SendMessage(m_gridCtl->GetSafeHwnd(), message, wParam, lParam);
    return 0;
  }
  if (message == WM_KEYDOWN && m_gridCtl) {
    // The grid's accelerators come before the key's own handling.
    MSG msg{m_hWnd, message, wParam, lParam, 0, pwmessages::GetMessagePos()};
    if (m_gridCtl->PreTranslateMessage(&msg)) return 0;
  }
  if (message == WM_RBUTTONDOWN && m_gridCtl) {
    m_gridCtl->ShowCellMenu(POINT{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)});
    return 0;
  }
  if ((message == WM_MOUSEMOVE || message == WM_LBUTTONUP) && m_gridCtl && m_gridCtl->IsDragWaiting()) {
    MSG msg{m_hWnd, message, wParam, lParam, 0, pwmessages::GetMessagePos()};
    if (m_gridCtl->DragWaitInput(&msg)) return 0;
  }
  if (message == WM_LBUTTONDOWN && m_gridCtl) {
    // The control may take the click over (a click in the label row or column).
    MSG msg{m_hWnd, message, wParam, lParam, 0, pwmessages::GetMessagePos()};
    if (m_gridCtl->PreTranslateMessage(&msg)) return 0;
  }
  return CUGGrid::WindowProc(message, wParam, lParam);
}

bool PWGrid::TakesShortcutKey(UINT key, UINT flags) const {
  const std::vector<GridAccelerator>* table = m_gridCtl ? m_gridCtl->GetAccelerators() : nullptr;
  if (!table) return false;
  // Shift and Ctrl must match exactly, so an entry for Ctrl alone does not answer Ctrl+Shift.
  // Entries with Alt are passed over.
  for (const GridAccelerator& a : *table)
    if (a.key == key && a.ctrl == bool(flags & MK_CONTROL) && a.shift == bool(flags & MK_SHIFT) && !a.alt)
      return true;
  return false;
}

void PWGrid::OnLButtonDown(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (!gi) return;
  const int left = gi->m_leftCol;
  const int32_t top = gi->m_topRow;
  CUGGrid::OnLButtonDown(flags, point);
  gi = GI();
  // If the kit's handling of the press scrolled the sheet, the whole area is repainted at once
  // instead of waiting for the next paint message.
  if (gi && (gi->m_leftCol != left || gi->m_topRow != top) && m_hWnd) {
    Invalidate();
    pwmessages::UpdateWindow(m_hWnd);
  }
}

bool PWGrid::StartsDrag(POINT point) {
  if (m_dragging) return true;
  const CUGGridInfo* gi = GI();
  const bool inside = gi && point.x > 0 && point.y > 0 && point.x < gi->m_gridWidth &&
                      point.y < gi->m_gridHeight;
  // A press that has not moved never selects a range.
  return !inside || point.x != m_pressPoint.x || point.y != m_pressPoint.y;
}

void PWGrid::DragPass(POINT point) {
  CUGGridInfo* gi = GI();
  if (!m_gridCtl || !gi) return;
  gi->m_moveType = UG_MOVE_DRAG;
  gi->m_moveFlags = m_lastFlags;
  int col = 0;
  int32_t row = 0;
  bool edge = false;
  const bool left = point.x < 0, right = point.x > gi->m_gridWidth;
  const bool above = point.y < 0, below = point.y > gi->m_gridHeight;
  // With no cell under the point, a sideways target is the outermost column in view, on the row
  // beside the pointer. Up or down it is one row past the view, so a pass moves on by a row.
  if (m_gridCtl->GetCellFromPoint(point.x, point.y, &col, &row) != UG_SUCCESS) {
    int32_t underRow = 0;
    if ((left || right) && m_gridCtl->RowAtY(point.y, &underRow) == 0) {
      const int target = left ? gi->m_leftCol : gi->m_rightCol;
      if (gi->m_currentCol != target || gi->m_currentRow != underRow) {
        m_gridCtl->GotoRow(underRow);
        if (target > 0 && target <= gi->m_numberCols) m_gridCtl->GotoCol(target);
      }
    }
    gi = GI();
    int underCol = 0;
    if ((above || below) && m_gridCtl->ColAtX(point.x, &underCol) == 0) {
      const int32_t target = above ? gi->m_topRow - 1 : gi->m_bottomRow + 1;
      if (gi->m_currentCol != underCol || gi->m_currentRow != target) {
        m_gridCtl->GotoCol(underCol);
        gi = GI();
        if (target > 0 && target <= gi->m_numberRows) m_gridCtl->GotoRow(target);
      }
    }
  } else {
    edge = row == gi->m_bottomRow || col == gi->m_rightCol;
    if (gi->m_numLockCols > 0 || gi->m_numLockRows > 0) {
      // With 2 locked columns, m_leftCol at 5 and the drag in the scrolling part, a pointer over
      // column 1 moves one column left instead of jumping to column 1 past the columns hidden
      // behind the locks. Rows work the same way below.
      if (gi->m_dragCol >= gi->m_numLockCols && col < gi->m_numLockCols) {
        if (gi->m_leftCol > gi->m_numLockCols) m_gridCtl->MoveCurrentCol(UG_COLLEFT);
      } else if (col != gi->m_dragCol) {
        m_gridCtl->GotoCol(col);
      }
      gi = GI();
      if (gi->m_dragRow >= gi->m_numLockRows && row < gi->m_numLockRows) {
        if (gi->m_topRow > gi->m_numLockRows) m_gridCtl->MoveCurrentRow(UG_LINEUP);
      } else if (row != gi->m_dragRow) {
        m_gridCtl->GotoRow(row);
      }
    } else {
      m_gridCtl->GotoCell(col, row);
    }
  }
  gi = GI();
  if (!gi) return;
  // The ballistic steps: a point far outside the area moves further at once; a point resting on
  // the last row or column in view scrolls on with the timer.
  if (below) {
    // One row was already taken above, hence the minus one: an increment of 4 with m_dragRow at 20
    // goes on to row 23. The limits are the last row here and row 1 upward.
    const int extra = BallisticIncrement(point.y - gi->m_gridHeight) - 1;
    if (extra > 0) m_gridCtl->GotoRow(std::min(gi->m_numberRows - 1, gi->m_dragRow + extra));
  } else if (above) {
    const int extra = BallisticIncrement(-point.y) - 1;
    if (extra > 0) m_gridCtl->GotoRow(std::max<int32_t>(1, gi->m_dragRow - extra));
  }
  // Only a timer pass scrolls on from the last row or column in view; otherwise every small mouse
  // move there would add a step.
  if (m_timerPass && edge && !below && !right) {
    if (row == gi->m_bottomRow && gi->m_dragRow + 1 < gi->m_numberRows)
      m_gridCtl->GotoRow(gi->m_dragRow + 1);
    gi = GI();
    if (col == gi->m_rightCol && gi->m_dragCol + 1 < gi->m_numberCols)
      m_gridCtl->GotoCol(gi->m_dragCol + 1);
  }
  if (left || right || above || below || edge) StartDragTimer();
  else StopDragTimer();
}

void PWGrid::OnTimer(uintptr_t id) {
  // Up only while the base handler runs, so DragPass can tell a timer pass from a mouse move.
  m_timerPass = true;
  CUGGrid::OnTimer(id);
  m_timerPass = false;
}

int PWGrid::KeyIncrement(UINT repeat) const {
  const CUGGridInfo* gi = GI();
  if (!gi || gi->m_ballisticKeyMode <= 0 || repeat <= 1) return 1;
  // Integer division makes the speed rise in steps: with a mode of 10, repeats up to 9 give 1, 10
  // to 19 give 2, and 25 gives 2 cubed plus 1, so 9.
  const int n = int(repeat) / gi->m_ballisticKeyMode;
  return n * n * n + 1;
}

void PWGrid::OnKeyDown(UINT key, UINT repeat, UINT) {
  CUGGridInfo* gi = GI();
  if (!m_gridCtl || !gi) return;
  const int increment = KeyIncrement(repeat);
  gi->m_moveType = UG_MOVE_KEY;
  gi->m_moveFlags = KeyFlags();
  BOOL processed = FALSE;
  CUGCell cell;
  if (m_gridCtl->GetCell(gi->m_currentCol, gi->m_currentRow, &cell) == UG_SUCCESS)
    if (CUGCellType* type = m_gridCtl->GetCellType(cell.GetCellType()))
      processed = type->OnKeyDown(gi->m_currentCol, gi->m_currentRow, &key);
  // The cell type sees the key first, then the control. Both get its address, so the switch below
  // acts on whatever key they leave there, and it runs whatever processed says.
  m_gridCtl->OnKeyDown(&key, processed);
  gi = GI();
  if (!gi) return;
  gi->m_moveType = UG_MOVE_KEY;
  gi->m_moveFlags = KeyFlags();
  const bool ctrl = KeyFlags() & MK_CONTROL;
  switch (key) {
    case VK_LEFT:
      // Trimming comes before the move, and only with the last column in view. It may change the
      // grid information, so m_dragCol is read afterwards.
      if (gi->m_numberCols == gi->m_rightCol + 1) m_gridCtl->TrimColumns(gi->m_numberCols, TRUE);
      m_gridCtl->GotoCol(std::max(0, GI()->m_dragCol - increment));
      break;
    case VK_RIGHT:
      // The extra column is asked for before the move, so that there is somewhere to go from the
      // last one. VK_DOWN does the same for rows, but only with the last row in view.
      m_gridCtl->GrowColumns(gi->m_numberCols, gi->m_numberCols + 1, TRUE);
      m_gridCtl->GotoCol(GI()->m_dragCol + increment);
      break;
    case VK_UP:
      if (gi->m_bottomRow >= gi->m_numberRows - 1) m_gridCtl->TrimRows(gi->m_numberRows, TRUE);
      m_gridCtl->GotoRow(std::max<int32_t>(0, GI()->m_dragRow - increment));
      break;
    case VK_DOWN:
      if (gi->m_bottomRow >= gi->m_numberRows - 1)
        m_gridCtl->GrowRows(gi->m_numberRows, gi->m_numberRows + 1, TRUE);
      m_gridCtl->GotoRow(GI()->m_dragRow + increment);
      break;
    case VK_PRIOR: m_gridCtl->MoveCurrentRow(UG_PAGEUP); break;
    case VK_NEXT: m_gridCtl->MoveCurrentRow(UG_PAGEDOWN); break;
    case VK_HOME:
      if (ctrl) {
        m_gridCtl->ClearSelections();
        m_gridCtl->MoveCurrentRow(UG_TOP);
      } else {
        m_gridCtl->MoveCurrentCol(UG_LEFT);
      }
      break;
    case VK_END:
      if (ctrl) {
        // The move comes before the growth, so the cell lands on the last row that existed and not
        // on the added one.
        m_gridCtl->MoveCurrentRow(UG_BOTTOM);
        m_gridCtl->ClearSelections();
        m_gridCtl->GrowRows(GI()->m_numberRows, GI()->m_numberRows + 1, TRUE);
      } else {
        m_gridCtl->MoveCurrentCol(UG_RIGHT);
        m_gridCtl->GrowColumns(GI()->m_numberCols, GI()->m_numberCols + 1, TRUE);
      }
      break;
    default: break;
  }
  if (CUGGridInfo* now = GI()) now->m_moveType = UG_MOVE_KEY;
}

void PWGrid::PostGridFocus() {
  if (!m_gridCtl) return;
  const HWND ctl = m_gridCtl->GetSafeHwnd();
  const HWND frame = ctl ? pwmessages::GetParent(ctl) : 0;
  // Posted, not sent, so the focus handler does not wait for the frame. Gain and loss post the
  // same message without arguments; it does not tell which happened.
  if (frame) pwmessages::PostMessage(frame, kGridMsgGridFocus, 0, 0);
}

void PWGrid::OnSetFocus(HWND previous) {
  CUGGrid::OnSetFocus(previous);
  if (previous != m_hWnd) PostGridFocus();
}

void PWGrid::OnKillFocus(HWND next) {
  CUGGrid::OnKillFocus(next);
  PostGridFocus();
}

BOOL PWGrid::OnMouseWheel(UINT flags, short delta, POINT point) {
  if (CUGGridInfo* gi = GI()) gi->m_moveType = UG_MOVE_WHEEL;
  const BOOL done = CUGGrid::OnMouseWheel(flags, delta, point);
  if (CUGGridInfo* gi = GI()) gi->m_moveType = UG_MOVE_KEY;
  return done;
}

// ---- the editor

PWCellEdit::PWCellEdit(PWGridCtl* grid) : m_gridCtl(grid) {}

PWCellEdit::~PWCellEdit() { m_filter.HookTo(0); }

BOOL PWCellEdit::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGEdit::CreateWnd(style, rect, parent, id)) return FALSE;
  if (QLineEdit* line = GetLineEdit()) m_filter.HookEdit(line);
  return TRUE;
}

void PWCellEdit::EndAndMove(int col, int32_t row, bool growRows) {
  // Set before EndByFocus, because OnKillFocus reads the flag when it offers the text.
  m_continueFlag = m_continueEditing ? TRUE : FALSE;
  EndByFocus();
  // A value the grid refused keeps the edit open on its own cell.
  if (m_continueEditing || !m_gridCtl || m_gridCtl->m_editInProgress) return;
  // With 100 rows, Return on row 99 asks for row 100; when that fails, one more row is asked for
  // and the move is tried again.
  if (m_gridCtl->GotoCell(col, row) == UG_ERROR && growRows) {
    CUGGridInfo* gi = m_gridCtl->m_GI;
    m_gridCtl->GrowRows(gi->m_numberRows, gi->m_numberRows + 1, TRUE);
    m_gridCtl->GotoCell(col, row);
  }
}

LRESULT PWCellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QLineEdit* line = GetLineEdit();
  switch (message) {
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), KeyFlags()); return 0;
    case WM_CUT: if (line) line->cut(); return 0;
    case WM_COPY: if (line) line->copy(); return 0;
    case WM_PASTE: if (line) line->paste(); return 0;
    case kWmClear: if (line) line->del(); return 0;
    default: return CUGEdit::WindowProc(message, wParam, lParam);
  }
}

BOOL PWCellEdit::OnKeyDown(UINT key, UINT flags) {
  m_lastKey = key;
  CUGGridInfo* gi = m_gridCtl ? m_gridCtl->m_GI : nullptr;
  if (!gi) return FALSE;
  const int col = gi->m_currentCol;
  const int32_t row = gi->m_currentRow;
  const int lastCol = gi->m_numberCols - 1;
  const bool shift = flags & MK_SHIFT;
  const bool ctrl = flags & MK_CONTROL;
  auto growAtLast = [&](int target) {
    // Keeps a spare column ahead: with 10 columns, Tab from column 8 targets the last one, 9, and
    // an eleventh is asked for before the move.
    if (target == lastCol) m_gridCtl->GrowColumns(gi->m_numberCols, gi->m_numberCols + 1, TRUE);
  };
  switch (key) {
    case VK_TAB: {
      const int target = shift ? std::max(0, col - 1) : (col == lastCol ? col : col + 1);
      if (m_continueEditing) {
        m_continueFlag = TRUE;
        EndByFocus();
        return TRUE;
      }
      growAtLast(target);
      EndAndMove(target, row, false);
      return TRUE;
    }
    case VK_RETURN:
      EndAndMove(col, row + 1, true);
      return TRUE;
    case VK_ESCAPE:
      m_cancel = TRUE;
      m_continueFlag = FALSE;
      EndByFocus();
      return TRUE;
    case VK_LEFT:
    case VK_RIGHT: {
      // Arrows leave the cell only in an edit begun by typing; otherwise, or with Shift or Ctrl,
      // the field keeps them for moving the caret or selecting.
      if (shift || ctrl || !m_typedStart) return FALSE;
      const int target = key == VK_LEFT ? std::max(0, col - 1) : (col == lastCol ? col : col + 1);
      growAtLast(target);
      // With the continue switch off, continuing ends at once: the text is stored and the
      // current cell moves, as a plain end and move does.
      EndAndMove(target, row, false);
      return TRUE;
    }
    case VK_UP:
      if (m_typedStart) EndAndMove(col, std::max<int32_t>(0, row - 1), false);
      return TRUE;
    case VK_DOWN:
      if (m_typedStart) EndAndMove(col, row + 1, true);
      return TRUE;
    default:
      return FALSE;
  }
}

void PWCellEdit::OnCharAfter(UINT key) {
  CUGEdit::OnCharAfter(key);
  const std::u16string text = GetText();
  // The text equals the typed character only if the field was empty or wholly replaced: 5 typed
  // into an empty field marks a typed start, while 5 after 12 gives 125 and does not.
  if (text.size() == 1 && text[0] == char16_t(key)) m_typedStart = 1;
}

void PWCellEdit::OnSetFocus() {
  m_typedStart = 0;
  CUGEdit::OnSetFocus();
}

void PWCellEdit::OnKillFocus() {
  if (!m_gridCtl || !m_gridCtl->m_editInProgress || m_gridCtl->GetEditClass() != this) return;
  ++m_offers;
  // Read before the control finishes the edit, as the refusal path needs the cell that was edited.
  const int col = m_gridCtl->GetEditCol();
  const int32_t row = m_gridCtl->GetEditRow();
  // Losing the focus to another window still offers the text.
  if (m_gridCtl->EditCtrlFinished(GetText(), m_cancel, m_continueFlag, m_continueCol,
                                  m_continueRow))
    return;
  // Refused: the edited cell becomes current again and the field takes the focus back, so the user
  // can correct the text.
  m_gridCtl->GotoCell(col, row);
  TakeFocus();
}

BOOL PWCellEdit::IsEditCommandEnabled(UINT command) {
  if (command == kGridCmdPaste) return pwclipboard::IsClipboardFormatAvailable(CF_TEXT);
  if (command == kGridCmdCut || command == kGridCmdCopy || command == kGridCmdClear) {
    int start = 0, end = 0;
    GetSel(&start, &end);
    return start != end;
  }
  return FALSE;
}

// ---- the multiple selection

int CPWMultiSelect::EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol,
                                   int32_t* endRow) {
  // The position is a single member, so two enumerations cannot be interleaved. Both calls return
  // 0 for a block and 1 at the end, when the outputs are left untouched.
  m_enumBlockIndex = 0;
  return EnumNextBlock(startCol, startRow, endCol, endRow);
}

int CPWMultiSelect::EnumNextBlock(int* startCol, int32_t* startRow, int* endCol,
                                  int32_t* endRow) {
  if (m_enumBlockIndex < 0 || size_t(m_enumBlockIndex) >= m_blocks.size()) return 1;
  const Block& b = m_blocks[size_t(m_enumBlockIndex)];
  if (startCol) *startCol = b.Left();
  if (startRow) *startRow = b.Top();
  if (endCol) *endCol = b.Right();
  if (endRow) *endRow = b.Bottom();
  ++m_enumBlockIndex;
  return 0;
}
