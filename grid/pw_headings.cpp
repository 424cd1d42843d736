/*
 * Turns mouse work on the sheet's row headings, column headings and corner button into whole-row
 * and whole-column selections, edits row labels in place and paints the corner. In both heading
 * classes a press sets m_dragStart and m_dragCurrent, each move goes through HitTest() to
 * DragSelect(), a timer scrolls while the pointer is past an edge, and the release settles the
 * selection and clears the drag. The pressed look is no window state but a border stored in the
 * heading cells, at columns -1 and -2 or rows -1 and -2. Most messages go on to the kit's own
 * window procedure after the handler here, so a handler that returns early leaves the work to the
 * kit.
 */
#include "grid/pw_headings.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "grid/grid_ctl.h"
#include "grid/kit_cell.h"
#include "grid/kit_data_source.h"
#include "grid/kit_grid_info.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/cursor_resource.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

namespace {

// Last row a heading drag reached, -1 for none. It belongs to the file, not to one heading, and a
// release leaves it set, so the next drag still sees it until ForgetLastHeadingDrags() runs.
int32_t gLastDragRow = -1;
int gLastDragCol = -1;

// Both halves are read as signed 16-bit values, because a drag that leaves the window reports
// negative coordinates: a half of 0xFFFB is -5, not 65531.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), int(int16_t(HIWORD(uintptr_t(lParam))))}; }


void FillButtonFace(HDC dc, HWND hwnd) {
  RECT client{};
  if (!dc || !pwmessages::GetClientRect(hwnd, &client)) return;
  const HBRUSH brush = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

// The window's own cursor on its widget, when the resource draws one.
void ShowOwnCursor(QWidget* widget, int resource) {
  if (!widget) return;
  if (auto cursor = pwresources::LoadCursorResource(resource)) widget->setCursor(*cursor);
}

// A bitmap with the system's 3D face colour mapped in for the resource's grey.
QImage LoadMappedBitmap(int resource) {
  QImage image = pwresources::LoadBitmapResource(resource);
  if (image.isNull()) return image;
  // With 32 bits a pixel, a scan line can be read and written as an array of QRgb.
  image = image.convertToFormat(QImage::Format_ARGB32);
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  const QRgb mapped = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
  // The mask drops the alpha byte, so the grey is matched at any opacity; qRgb() writes the
  // replacement fully opaque.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xC0C0C0) line[x] = mapped;
  }
  return image;
}

// The heading cell's border written into the sheet's store; the rest of the cell stays.
void SetHeadingBorder(CUGCtrl* ctrl, int col, int32_t row, int16_t border) {
  CUGCell cell;
  cell.SetBorder(border);
  ctrl->SetCell(col, row, &cell);
}

// The result 0 stands both for a cell that cannot be read and for one that carries no border of
// its own.
int16_t HeadingBorder(CUGCtrl* ctrl, int col, int32_t row) {
  CUGCell cell;
  if (ctrl->GetCell(col, row, &cell) != UG_SUCCESS) return 0;
  return cell.IsPropertySet(UGCELL_BORDERSTYLE_SET) ? cell.GetBorder() : 0;
}

// The row-label edit field: its focus changes go to the heading.
class RowLabelEdit : public QLineEdit {
 public:
  RowLabelEdit(QWidget* parent, CPWSideHdng* owner) : QLineEdit(parent), owner_(owner) {}
  // Cuts the link to the heading. From then on focus changes send nothing, which matters because
  // hiding or deleting a focused field can still raise a focus event.
  void Detach() { owner_ = nullptr; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (owner_ && owner_->GetSafeHwnd())
      pwmessages::SendMessage(owner_->GetSafeHwnd(), WM_COMMAND,
                              WPARAM(MAKELONG(WORD(kRowLabelEditId), EN_SETFOCUS)), 0);
  }
  // SendMessage runs the heading's WM_COMMAND branch before it returns, so the label is stored by
  // the time this handler ends.
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (owner_ && owner_->GetSafeHwnd())
      pwmessages::SendMessage(owner_->GetSafeHwnd(), WM_COMMAND,
                              WPARAM(MAKELONG(WORD(kRowLabelEditId), EN_KILLFOCUS)), 0);
  }

 private:
  CPWSideHdng* owner_;
};

}  // namespace

int32_t GetLastHeadingDragRow() { return gLastDragRow; }
int GetLastHeadingDragCol() { return gLastDragCol; }
void ForgetLastHeadingDrags() {
  gLastDragRow = -1;
  gLastDragCol = -1;
}

// ---- row headings

CPWSideHdng::CPWSideHdng() { m_cursor = LoadGridCursor(kRowHeadingCursor); }

CPWSideHdng::~CPWSideHdng() {
  // The field would outlive this heading until its widget goes: it goes now, with no edit to end.
  m_editing = false;
  // Detached before the delete, so that a focus loss during it does not call into a heading that
  // is being destroyed.
  if (auto* edit = static_cast<RowLabelEdit*>(m_labelEdit.data())) edit->Detach();
  delete m_labelEdit.data();
  StopScroll();
  DestroyGridCursor(m_cursor);
}

BOOL CPWSideHdng::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGSideHdg::CreateWnd(style, rect, parent, id)) return FALSE;
  if (QWidget* w = GetWidget()) {
    ShowOwnCursor(w, kRowHeadingCursor);
    auto* edit = new RowLabelEdit(w, this);
    edit->setObjectName(QStringLiteral("RowLabelEdit%1").arg(kRowLabelEditId));
    edit->setMaxLength(kRowLabelLimit);
    edit->setAlignment(Qt::AlignCenter);
    edit->hide();
    // The heading keeps this pointer beside Qt's parent link, so users of m_labelEdit test it for
    // null.
    m_labelEdit = edit;
    // The focus leaving the field ends the edit also where no focus event comes (a window that
    // is not active).
    QObject::connect(qApp, &QApplication::focusChanged, edit, [this, edit](QWidget* old, QWidget*) {
      // The focus-out event may already have ended the edit; m_editing makes the second call do
      // nothing.
      if (old == edit && m_editing) EndLabelEdit();
    });
  }
  return TRUE;
}

// Null when the control is missing or is not a PWGridCtl; callers test the result before using it.
PWGridCtl* CPWSideHdng::Grid() const { return dynamic_cast<PWGridCtl*>(m_ctrl); }

bool CPWSideHdng::TwoColumns() const {
  const CUGGridInfo* gi = GI();
  return gi && gi->m_numberSideHdgCols >= 2;
}

// Returns 0 for a hit and 1 for a miss, the reverse of a bool, and leaves the outputs alone on a
// miss. The y is clamped into the grid, so a drag beyond an end still names a visible row: with a
// height of 200, y 250 is looked up as 199 and y -5 as 0.
int CPWSideHdng::HitTest(POINT point, int* col, int32_t* row) const {
  const CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || gi->m_gridHeight <= 0) return 1;
  const int y = std::clamp<int>(point.y, 0, gi->m_gridHeight - 1);
  int32_t r = -1;
  if (m_ctrl->GetCellFromPoint(0, y, nullptr, &r) != UG_SUCCESS) return 1;
  int c = -1;
  // Column -1 lies next to the cells and -2 outside it. With a heading width of 100 and column -1
  // 60 wide, x 0 to 39 is column -2 and the rest is -1.
  if (TwoColumns() && point.x < gi->m_sideHdgWidth - gi->ColWidth(-1)) c = -2;
  if (col) *col = c;
  if (row) *row = r;
  return 0;
}

LRESULT CPWSideHdng::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point = PointOf(lParam);
  switch (message) {
    case WM_SETCURSOR:
      // Over a sizing edge, and while sizing, the kit's sizing cursor.
      if (IsOverSizingEdge() || IsSizing()) return CUGSideHdg::WindowProc(message, wParam, lParam);
      ShowOwnCursor(GetWidget(), kRowHeadingCursor);
      return 1;
    case WM_ERASEBKGND:
      FillButtonFace(HDC(wParam), m_hWnd);
      return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point); break;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); break;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); break;
    // Does not go on to the kit below; OnLButtonDblClk() calls the kit itself when there is a
    // single heading column.
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point); break;
    case WM_TIMER:
      if (wParam == kScrollTimer) OnScrollTimer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kRowLabelEditId) {
        if (HIWORD(wParam) == EN_SETFOCUS) m_editHasFocus = true;
        if (HIWORD(wParam) == EN_KILLFOCUS) {
          m_editHasFocus = false;
          EndLabelEdit();
        }
        return 0;
      }
      break;
    // The field is detached and the edit dropped without storing, so that a focus change during
    // the teardown does not write to the sheet.
    case WM_DESTROY:
      StopScroll();
      if (auto* edit = static_cast<RowLabelEdit*>(m_labelEdit.data())) edit->Detach();
      m_editing = false;
      break;
    default: break;
  }
  // Every mouse handler ends with the kit's own.
  return CUGSideHdg::WindowProc(message, wParam, lParam);
}

void CPWSideHdng::SetHeadingPressed(int32_t row, BOOL pressed) {
  PWGridCtl* grid = Grid();
  if (!grid || row < 0) return;
  const int16_t border = pressed ? kHeadingPressedBorder : kHeadingRaisedBorder;
  SetHeadingBorder(grid, -1, row, border);
  if (TwoColumns()) SetHeadingBorder(grid, -2, row, border);
  Invalidate();
  // A plain press also moves the current cell to the upper end of the drag: started at row 8, a
  // move to row 5 makes it row 5 and a move to row 11 leaves it at 8. It reads m_dragStart and
  // m_lastFlags, so callers set both first.
  if (pressed && !(m_lastFlags & (MK_SHIFT | MK_CONTROL)))
    grid->SetCurrentCellQuietly(0, std::min<int32_t>(m_dragStart < 0 ? row : m_dragStart, row));
}

void CPWSideHdng::OnLButtonDown(UINT flags, POINT point) {
  PWGridCtl* grid = Grid();
  int col = -1;
  int32_t row = -1;
  // A press on a row's bottom edge is the kit's: it sizes the row.
  if (!grid || SizingEdgeAt(point.y) >= 0 || HitTest(point, &col, &row)) return;
  // Both ends start at the pressed row. Moves and releases ignore the drag while m_dragStart is
  // below 0.
  m_dragStart = m_dragCurrent = row;
  m_lastFlags = flags;
  // In the inner label column of a two-column heading a press starts a drag but neither sinks the
  // heading nor moves the cell here; a double click there opens the label edit.
  if (!(TwoColumns() && col == -1)) {
    SetHeadingPressed(row, TRUE);
    // With Shift or Ctrl the kit's heading click extends the selection and the cell stays.
    if (!(flags & (MK_SHIFT | MK_CONTROL))) grid->GotoCell(0, row);
  }
  // The widget holds the pointer from its press on: that is the capture.
}

void CPWSideHdng::OnMouseMove(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (!(flags & MK_LBUTTON) || m_dragStart < 0 || !gi || IsSizing()) return;
  m_lastFlags = flags;
  int col = -1;
  int32_t row = -1;
  if (HitTest(point, &col, &row)) return;
  // The shortcut for an unchanged row applies just while the top row is 1. At other positions
  // DragSelect() is called and does its own test against m_dragCurrent.
  if (!(row == gLastDragRow && gi->m_topRow == 1)) {
    gLastDragRow = row;
    DragSelect(flags, point.x, point.y, row, col, TRUE, FALSE);
  }
  // Read again, since DragSelect() has called into the grid in between.
  gi = GI();
  if (!gi) return;
  int dir = 0;
  // Over a locked row the sheet scrolls up; at or below the bottom edge it scrolls down. In
  // between, a running scroll stops.
  if (row < gi->m_numLockRows) dir = -1;
  else if (point.y >= gi->m_gridHeight) dir = 1;
  if (!dir) {
    StopScroll();
    return;
  }
  RECT cell{};
  m_ctrl->GetCellRect(0, row, &cell);
  StartScroll(dir, cell.top);
}

// A call with the direction already running returns at once. Setting the timer again on each mouse
// move would restart its interval and hold back the next step.
void CPWSideHdng::StartScroll(int dir, int edge) {
  if (m_scrollDir == dir) return;
  // The edge is taken when scrolling starts from rest; a direct change of direction keeps the
  // first one. The release compares the pointer with it.
  if (m_scrollDir == 0) m_scrollHitEdge = edge;
  m_scrollDir = dir;
  const CUGGridInfo* gi = GI();
  // The interval is at least 10 ms, so a delay of 0 or 5 becomes 10; without grid information it
  // is 100.
  if (m_hWnd) pwmessages::SetTimer(m_hWnd, kScrollTimer, UINT(std::max(10, gi ? gi->m_ballisticDelay : 100)), nullptr);
}

void CPWSideHdng::StopScroll() {
  if (!m_scrollDir) return;
  m_scrollDir = 0;
  if (m_hWnd) pwmessages::KillTimer(m_hWnd, kScrollTimer);
}

void CPWSideHdng::OnScrollTimer() {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || !m_scrollDir || m_dragStart < 0) {
    StopScroll();
    return;
  }
  // One line a step; the selection catches up at the next move or at the release.
  const int32_t top = gi->m_topRow + m_scrollDir;
  // A step past either limit is left out but the timer runs on. With m_maxTopRow 40, a sheet at 40
  // stays there until the pointer comes back or the button goes up.
  if (top >= gi->m_numLockRows && top <= gi->m_maxTopRow) m_ctrl->SetTopRow(top);
}

void CPWSideHdng::OnLButtonUp(UINT flags, POINT point) {
  PWGridCtl* grid = Grid();
  CUGGridInfo* gi = GI();
  // The end of a row sizing: drawing is switched on again, and the kit's handler, which runs after
  // this one, completes the release.
  if (grid && IsSizing()) {
    grid->m_enableUpdate = TRUE;
    Invalidate();
    return;
  }
  if (!grid || !gi || m_dragStart < 0) return;
  // Kept because DragSelect() below overwrites m_dragCurrent, and the row that was sunk before
  // must still be raised.
  const int32_t pressedBefore = m_dragCurrent;
  if (m_scrollDir) {
    StopScroll();
    int col = -1;
    // Starts as the last row reached, so a missed hit test leaves the selection as it is.
    int32_t final = m_dragCurrent;
    HitTest(point, &col, &final);
    // Row 0 hit while the sheet is scrolled means the first scrollable row, unless the current
    // cell is itself in row 0.
    if (final == 0 && gi->m_topRow >= 1) {
      if (gi->m_currentRow != 0) final = gi->m_topRow;
    } else if (point.y > m_scrollHitEdge && gi->m_currentRow > gi->m_topRow) {
      // Past the edge where scrolling began, the selection runs to the bottom row: with top row
      // 20, current row 25 and bottom row 45, the final row is 45.
      final = gi->m_bottomRow;
    }
    // The force flag gets past the test for a pointer left of the heading. With update off,
    // DragSelect() sinks no heading and redraws nothing itself.
    if (final != m_dragCurrent) DragSelect(flags, point.x, point.y, final, col, FALSE, TRUE);
  }
  // The row pressed last goes up with the final one, which the release pass did not press.
  if (pressedBefore >= 0 && pressedBefore != m_dragCurrent) SetHeadingPressed(pressedBefore, FALSE);
  if (m_dragCurrent >= 0) SetHeadingPressed(m_dragCurrent, FALSE);
  m_dragStart = m_dragCurrent = -1;
}

// Selects whole rows between m_dragStart and the given row and makes that row m_dragCurrent.
// Without force, an unchanged row or a pointer left of the heading (x below 0) changes nothing.
void CPWSideHdng::DragSelect(UINT flags, int x, int, int32_t row, int, BOOL update, BOOL force) {
  PWGridCtl* grid = Grid();
  CUGGridInfo* gi = GI();
  if (!grid || !gi) return;
  // 1.
  if ((row == m_dragCurrent || x < 0) && !force) return;
  const BOOL wasOn = grid->m_enableUpdate;
  // 2.
  if (update) {
    if (m_dragCurrent >= 0) SetHeadingPressed(m_dragCurrent, FALSE);
    SetHeadingPressed(row, TRUE);
    // Drawing is held back while the old selection is cleared and the new one set, so the screen
    // does not show the state in between.
    grid->m_enableUpdate = FALSE;
    if (!(flags & MK_LBUTTON)) grid->ClearSelections();
  }
  // 3.
  const int32_t first = std::min(m_dragStart, row), last = std::max(m_dragStart, row);
  int32_t redrawFrom, redrawTo;
  if (row >= m_dragStart) {
    // The redraw also takes in rows that drop out of the selection. With start 5, last row 9 and
    // new row 7, rows 5 to 7 are selected but 5 to 9 are redrawn, so 8 and 9 lose their highlight.
    redrawFrom = std::min(m_dragStart, m_dragCurrent < 0 ? m_dragStart : m_dragCurrent);
    redrawTo = std::max(row, m_dragCurrent);
  } else {
    redrawFrom = std::min(row, m_dragCurrent < 0 ? row : m_dragCurrent);
    redrawTo = m_dragStart;
  }
  // 4.
  if (!(flags & (MK_SHIFT | MK_CONTROL))) grid->ClearSelections();
  // The qualified call goes straight to the kit's version and passes by an override in the grid's
  // own class.
  grid->CUGCtrl::SelectRange(0, first, gi->m_numberCols - 1, last);
  // 5.
  if (update) {
    // Restored before the redraw, and to the saved value rather than TRUE, so a caller that had
    // switched drawing off keeps it off.
    grid->m_enableUpdate = wasOn;
    grid->RedrawRange(0, redrawFrom, gi->m_numberCols - 1, redrawTo);
  }
  // 6.
  m_dragCurrent = row;
}

void CPWSideHdng::OnRButtonDown(UINT, POINT point) {
  int col = -1;
  int32_t row = -1;
  if (IsSizing() || HitTest(point, &col, &row)) return;
  if (!(TwoColumns() && col == -1)) SetHeadingPressed(row, FALSE);
}

void CPWSideHdng::OnLButtonDblClk(UINT flags, POINT point) {
  if (!TwoColumns()) {
    // Calls the kit's procedure by name; going through this class's WindowProc() would lead back
    // to this handler without end.
    CUGSideHdg::WindowProc(WM_LBUTTONDBLCLK, WPARAM(flags), MAKELPARAM(point.x, point.y));
    return;
  }
  int col = -1;
  int32_t row = -1;
  if (HitTest(point, &col, &row) || col != -1) return;
  StartLabelEdit(row);
}

// Opens the edit field over the label in column -1 and returns 1, or returns 0 when there is no
// second heading column or the row is out of range.
int CPWSideHdng::StartLabelEdit(int32_t row) {
  PWGridCtl* grid = Grid();
  CUGGridInfo* gi = GI();
  if (!grid || !gi || !m_labelEdit || !TwoColumns()) return 0;
  // The bottom row itself is refused: with top row 10 and bottom row 30, rows 10 to 29 can be
  // edited.
  if (row < gi->m_topRow || row >= gi->m_bottomRow) return 0;
  // EndLabelEdit() goes back to this cell.
  m_savedCol = gi->m_currentCol;
  m_savedRow = gi->m_currentRow;
  grid->RefreshGrid(TRUE);
  gi = GI();
  m_editing = true;
  grid->ClearSelections();
  if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
  m_editRow = row;
  CUGCell cell;
  grid->GetCell(-1, row, &cell);
  m_labelEdit->setText(QString::fromStdU16String(cell.GetText()));
  HFONT font = cell.IsPropertySet(UGCELL_FONT_SET) ? cell.GetFont() : 0;
  if (!font) font = gi->m_defFont;
  if (const QFont* qfont = font ? pwfonts::QFontOf(font) : nullptr) m_labelEdit->setFont(*qfont);
  RECT r{};
  // The cell in column 0 supplies just the top and bottom; the left edge and width come from the
  // heading. With a heading width of 100 and column -1 60 wide, the field covers x 40 to 100.
  grid->GetCellRect(0, row, &r);
  const int left = gi->m_sideHdgWidth - gi->ColWidth(-1);
  m_labelEdit->setGeometry(left, r.top, gi->ColWidth(-1), r.bottom - r.top);
  m_labelEdit->show();
  m_labelEdit->raise();
  m_labelEdit->setFocus(Qt::OtherFocusReason);
  m_labelEdit->selectAll();
  if (HWND owner = grid->GetOwnerWindow()) pwmessages::PostMessage(owner, kGridMsgUpdateCellPane, 0, 0);
  return 1;
}

// Stores the field's text as the row's label and closes the field. There is no cancelling way out:
// unchanged text is written and reported as a change too.
void CPWSideHdng::EndLabelEdit() {
  if (!m_editing) return;
  // Cleared first, because hiding the focused field below raises another focus change that comes
  // back here.
  m_editing = false;
  PWGridCtl* grid = Grid();
  CUGGridInfo* gi = GI();
  const int32_t row = m_editRow;
  if (!grid || !gi) return;
  const std::u16string text = m_labelEdit ? m_labelEdit->text().toStdU16String() : std::u16string();
  CUGCell cell;
  // The stored cell is read first, so its other properties survive when the text is replaced.
  if (CUGDataSource* ds = gi->ColDataSource(-1)) ds->GetCell(gi->TranslateCol(-1), row, &cell);
  cell.SetText(text);
  cell.SetDataType(UGCELLDATA_STRING);
  cell.SetLabelText(text);
  // The grid's notification gets the cell before SetCell() stores it.
  grid->OnSetCell(-1, row, &cell);
  grid->SetCell(-1, row, &cell);
  if (m_labelEdit) m_labelEdit->hide();
  m_editRow = -1;
  Invalidate();
  if (HWND owner = grid->GetOwnerWindow()) pwmessages::PostMessage(owner, kGridMsgUpdateCellPane, 0, 0);
  grid->NotifyDataChanged(grid->GetSheetId(grid->GetCurrentSheetIndex()), 1, -1, 0);
  if (m_savedCol >= 0 && m_savedRow >= 0) grid->SetCurrentCellQuietly(m_savedCol, m_savedRow);
  m_savedCol = -1;
  m_savedRow = -1;
}

// ---- column headings

CPWTopHdng::CPWTopHdng() { m_cursor = LoadGridCursor(kColumnHeadingCursor); }

CPWTopHdng::~CPWTopHdng() {
  StopScroll();
  DestroyGridCursor(m_cursor);
}

BOOL CPWTopHdng::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGTopHdg::CreateWnd(style, rect, parent, id)) return FALSE;
  ShowOwnCursor(GetWidget(), kColumnHeadingCursor);
  return TRUE;
}

PWGridCtl* CPWTopHdng::Grid() const { return dynamic_cast<PWGridCtl*>(m_ctrl); }

bool CPWTopHdng::TwoRows() const {
  const CUGGridInfo* gi = GI();
  return gi && gi->m_numberTopHdgRows >= 2;
}

// The counterpart of the row heading's test, with x clamped instead of y and again 0 for a hit.
// With two heading rows, a heading 50 high and row -1 20 high, y below 30 is row -2.
int CPWTopHdng::HitTest(POINT point, int* col, int32_t* row) const {
  const CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || gi->m_gridWidth <= 0) return 1;
  const int x = std::clamp<int>(point.x, 0, gi->m_gridWidth - 1);
  int c = -1;
  if (m_ctrl->GetCellFromPoint(x, 0, &c, nullptr) != UG_SUCCESS) return 1;
  int32_t r = -1;
  if (TwoRows() && point.y < gi->m_topHdgHeight - gi->RowHeight(-1)) r = -2;
  if (col) *col = c;
  if (row) *row = r;
  return 0;
}

LRESULT CPWTopHdng::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point = PointOf(lParam);
  switch (message) {
    case WM_SETCURSOR:
      // The heading's own cursor over an edge too while a drag selects columns.
      if ((IsOverSizingEdge() && m_dragStart < 0) || IsSizing()) return CUGTopHdg::WindowProc(message, wParam, lParam);
      ShowOwnCursor(GetWidget(), kColumnHeadingCursor);
      return 1;
    case WM_ERASEBKGND:
      FillButtonFace(HDC(wParam), m_hWnd);
      return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point); break;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); break;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); break;
    // The kit goes first here, so its handling is complete before the formula dialog can open.
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = CUGTopHdg::WindowProc(message, wParam, lParam);
      OnLButtonDblClk(UINT(wParam), point);
      return result;
    }
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point); break;
    case WM_TIMER:
      if (wParam == kScrollTimer) OnScrollTimer();
      return 0;
    case WM_DESTROY: StopScroll(); break;
    default: break;
  }
  return CUGTopHdg::WindowProc(message, wParam, lParam);
}

void CPWTopHdng::SetHeadingPressed(int col, BOOL pressed) {
  PWGridCtl* grid = Grid();
  if (!grid || col < 0) return;
  const int16_t border = pressed ? kHeadingPressedBorder : kHeadingRaisedBorder;
  SetHeadingBorder(grid, col, -1, border);
  if (TwoRows()) SetHeadingBorder(grid, col, -2, border);
  Invalidate();
  // Moves the current cell to row 0 of the leftmost dragged column, so the drag state and
  // m_lastFlags must be set before a plain press.
  if (pressed && !(m_lastFlags & (MK_SHIFT | MK_CONTROL)))
    grid->SetCurrentCellQuietly(std::min(m_dragStart < 0 ? col : int(m_dragStart), col), 0);
}

void CPWTopHdng::OnLButtonDown(UINT flags, POINT point) {
  int col = -1;
  int32_t row = -1;
  // A press on a column's right edge is the kit's: it sizes the column.
  if (!Grid() || SizingEdgeAt(point.x) >= 0 || HitTest(point, &col, &row)) return;
  m_dragStart = m_dragCurrent = col;
  m_lastFlags = flags;
  // Unlike the row heading there is no GotoCell() call; the current cell moves inside
  // SetHeadingPressed().
  if (!(TwoRows() && row == -1)) SetHeadingPressed(col, TRUE);
}

void CPWTopHdng::OnMouseMove(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (!(flags & MK_LBUTTON) || m_dragStart < 0 || !gi || IsSizing()) return;
  m_lastFlags = flags;
  int col = -1;
  int32_t row = -1;
  if (HitTest(point, &col, &row)) return;
  if (!(col == gLastDragCol && gi->m_leftCol == 1)) {
    gLastDragCol = col;
    DragSelect(flags, point.x, point.y, col, row, TRUE, FALSE);
  }
  gi = GI();
  if (!gi) return;
  int dir = 0;
  // Locked columns scroll the sheet left, the right edge and beyond scroll it right.
  if (col < gi->m_numLockCols) dir = -1;
  else if (point.x >= gi->m_gridWidth) dir = 1;
  if (!dir) {
    StopScroll();
    return;
  }
  RECT cell{};
  m_ctrl->GetCellRect(col, 0, &cell);
  StartScroll(dir, cell.left);
}

void CPWTopHdng::StartScroll(int dir, int edge) {
  if (m_scrollDir == dir) return;
  if (m_scrollDir == 0) m_scrollHitEdge = edge;
  m_scrollDir = dir;
  const CUGGridInfo* gi = GI();
  if (m_hWnd) pwmessages::SetTimer(m_hWnd, kScrollTimer, UINT(std::max(10, gi ? gi->m_ballisticDelay : 100)), nullptr);
}

void CPWTopHdng::StopScroll() {
  if (!m_scrollDir) return;
  m_scrollDir = 0;
  if (m_hWnd) pwmessages::KillTimer(m_hWnd, kScrollTimer);
}

void CPWTopHdng::OnScrollTimer() {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi || !m_scrollDir || m_dragStart < 0) {
    StopScroll();
    return;
  }
  const int left = gi->m_leftCol + m_scrollDir;
  // The left column stays between the locked columns and m_maxLeftCol; the next move or the
  // release brings the selection up to date.
  if (left >= gi->m_numLockCols && left <= gi->m_maxLeftCol) m_ctrl->SetLeftCol(left);
}

void CPWTopHdng::OnLButtonUp(UINT flags, POINT point) {
  CUGGridInfo* gi = GI();
  if (PWGridCtl* grid = Grid(); grid && IsSizing()) {
    // A heading still sunk from a drag is raised before sizing ends, as this path returns without
    // reaching the calls below.
    if (m_dragCurrent >= 0) SetHeadingPressed(m_dragCurrent, FALSE);
    grid->m_enableUpdate = TRUE;
    Invalidate();
    return;
  }
  if (!Grid() || !gi || m_dragStart < 0) return;
  const int pressedBefore = m_dragCurrent;
  if (m_scrollDir) {
    StopScroll();
    int final = m_dragCurrent;
    int32_t row = -1;
    // The hit test writes straight into the final column, which keeps the last dragged one on a
    // miss.
    HitTest(point, &final, &row);
    if (final == 0 && gi->m_leftCol >= 1) {
      if (gi->m_currentCol != 0) final = gi->m_leftCol;
    } else if (point.x > m_scrollHitEdge && gi->m_currentCol > gi->m_leftCol) {
      final = gi->m_rightCol;
    }
    if (final != m_dragCurrent) DragSelect(flags, point.x, point.y, final, row, FALSE, TRUE);
  }
  if (pressedBefore >= 0 && pressedBefore != m_dragCurrent) SetHeadingPressed(pressedBefore, FALSE);
  if (m_dragCurrent >= 0) SetHeadingPressed(m_dragCurrent, FALSE);
  // Heading 0 is raised at the end of each drag, whichever columns it covered.
  SetHeadingPressed(0, FALSE);
  m_dragStart = m_dragCurrent = -1;
}

void CPWTopHdng::DragSelect(UINT flags, int x, int, int col, int32_t, BOOL update, BOOL force) {
  PWGridCtl* grid = Grid();
  CUGGridInfo* gi = GI();
  if (!grid || !gi) return;
  if ((col == m_dragCurrent || x < 0) && !force) return;
  const BOOL wasOn = grid->m_enableUpdate;
  if (update) {
    if (m_dragCurrent >= 0) SetHeadingPressed(int(m_dragCurrent), FALSE);
    SetHeadingPressed(col, TRUE);
    grid->m_enableUpdate = FALSE;
    if (!(flags & MK_LBUTTON)) grid->ClearSelections();
  }
  const int start = int(m_dragStart), current = int(m_dragCurrent);
  int redrawFrom, redrawTo;
  if (col >= start) {
    // Columns that leave the selection are redrawn too: start 2, last column 6 and new column 4
    // give 2 to 6.
    redrawFrom = std::min(start, current < 0 ? start : current);
    redrawTo = std::max(col, current);
  } else {
    redrawFrom = std::min(col, current < 0 ? col : current);
    redrawTo = start;
  }
  if (!(flags & (MK_SHIFT | MK_CONTROL))) grid->ClearSelections();
  // One column at a time, leaving out those already selected.
  for (int c = std::min(start, col); c <= std::max(start, col); ++c)
    if (!grid->IsSelected(c, 0)) grid->CUGCtrl::SelectRange(c, 0, c, gi->m_numberRows - 1);
  if (update) {
    grid->m_enableUpdate = wasOn;
    grid->RedrawRange(redrawFrom, 0, redrawTo, gi->m_numberRows - 1);
  }
  m_dragCurrent = col;
}

void CPWTopHdng::OnRButtonDown(UINT, POINT point) {
  int col = -1;
  int32_t row = -1;
  if (IsSizing() || HitTest(point, &col, &row)) return;
  if (!(TwoRows() && row == -1)) SetHeadingPressed(col, FALSE);
}

void CPWTopHdng::OnLButtonDblClk(UINT, POINT point) {
  PWGridCtl* grid = Grid();
  int col = -1;
  int32_t row = 0;
  // Acts on heading row -1, the one next to the cells; a double click on row -2 ends here.
  if (!grid || HitTest(point, &col, &row) || row != -1) return;
  // The dialog works on the active column.
  grid->GotoCell(col, grid->GetCurrentRow());
  grid->ShowFormulaDialog();
}

// ---- corner button

CPWCBHdng::CPWCBHdng() {
  m_cursor = LoadGridCursor(kCornerButtonCursor);
  // The face colour is mapped in once, at construction, so the pictures keep the colour that was
  // set then.
  m_large = LoadMappedBitmap(kCornerLargeBitmap);
  m_small = LoadMappedBitmap(kCornerSmallBitmap);
}

CPWCBHdng::~CPWCBHdng() { DestroyGridCursor(m_cursor); }

BOOL CPWCBHdng::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!CUGCnrBtn::CreateWnd(style, rect, parent, id)) return FALSE;
  ShowOwnCursor(GetWidget(), kCornerButtonCursor);
  return TRUE;
}

PWGridCtl* CPWCBHdng::Grid() const { return dynamic_cast<PWGridCtl*>(m_ctrl); }

int16_t CPWCBHdng::CornerBorder() { return m_ctrl ? HeadingBorder(m_ctrl, -1, -1) : 0; }

LRESULT CPWCBHdng::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point = PointOf(lParam);
  switch (message) {
    case WM_SETCURSOR:
      ShowOwnCursor(GetWidget(), kCornerButtonCursor);
      return 1;
    case WM_ERASEBKGND:
      FillButtonFace(HDC(wParam), m_hWnd);
      return 1;
    case WM_LBUTTONDOWN:
      SetPressed(TRUE);
      break;
    case WM_MOUSEMOVE: {
      if (!(wParam & MK_LBUTTON)) break;
      RECT client{};
      pwmessages::GetClientRect(m_hWnd, &client);
      const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top &&
                          point.y < client.bottom;
      // The stored border tells which state is shown, so SetPressed(), which repaints and can move
      // the current cell, need not run at each move on the same side of the edge.
      const int16_t border = CornerBorder();
      if (inside && border != kHeadingPressedBorder) SetPressed(TRUE);
      if (!inside && border != kHeadingRaisedBorder) SetPressed(FALSE);
      // The kit sizes no headings from the corner, so its handler needs no switch turned off.
      break;
    }
    case WM_LBUTTONUP:
      SetPressed(FALSE);
      break;
    default: break;
  }
  return CUGCnrBtn::WindowProc(message, wParam, lParam);
}

void CPWCBHdng::SetPressed(BOOL pressed) {
  m_pressed = pressed ? TRUE : FALSE;
  if (!m_ctrl) return;
  SetHeadingBorder(m_ctrl, -1, -1, pressed ? kHeadingPressedBorder : kHeadingRaisedBorder);
  Invalidate();
  // Paints at once instead of waiting for the invalidated area to be handled later.
  if (QWidget* w = GetWidget()) w->repaint();
  if (pressed)
    if (PWGridCtl* grid = Grid()) grid->SetCurrentCellQuietly(0, 0);
}

// Draws the corner cell like any heading cell and then lays the picture over it.
void CPWCBHdng::OnPaint(HDC dc, const RECT&) {
  CUGGridInfo* gi = GI();
  if (!m_ctrl || !gi) return;
  m_ctrl->OnScreenDCSetup(dc, 0, 4);
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  // While the window has no size yet, the heading sizes stand in for its client area.
  if (client.right <= 0 || client.bottom <= 0) client = RECT{0, 0, gi->m_sideHdgWidth, gi->m_topHdgHeight};
  SetBkColor(dc, pwscreen::GetSysColor(COLOR_BTNFACE));
  CUGCell cell;
  if (m_ctrl->GetCell(-1, -1, &cell) != UG_SUCCESS) m_ctrl->GetHeadingDefault(&cell);
  CUGCellType* type = m_ctrl->GetCellType(cell.GetCellType());
  // A cell type the control does not know falls back to type 0.
  if (!type) type = m_ctrl->GetCellType(0);
  const HGDIOBJ oldFont = gi->m_defFont ? SelectObject(dc, gi->m_defFont) : 0;
  RECT rect = client;
  if (type) type->OnDraw(dc, &rect, -1, -1, &cell, FALSE, FALSE);
  if (oldFont) SelectObject(dc, oldFont);
  const int w = client.right - client.left, h = client.bottom - client.top;
  // Both sides must exceed 32 for the large picture; a corner of 40 by 30 gets the small one.
  const QImage& picture = w > 32 && h > 32 ? m_large : m_small;
  if (picture.isNull()) return;
  // Centred and then one pixel to the left: a picture 16 wide in a corner 40 wide starts at 11, or
  // at 13 while pressed.
  int x = (w - picture.width()) / 2 - 1;
  int y = (h - picture.height()) / 2;
  if (m_pressed) {
    x += 2;
    y += 2;
  }
  const QImage bits = picture.convertToFormat(QImage::Format_RGB32);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bits.width();
  // A negative height marks the rows as running from the top down, as QImage keeps them; a
  // positive one would draw the picture upside down.
  info.bmiHeader.biHeight = -bits.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, x, y, bits.width(), bits.height(), 0, 0, bits.width(), bits.height(),
                bits.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
}
