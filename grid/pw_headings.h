#pragma once
// The data sheet's row headings, column headings and corner button in place of the kit's: a
// pressed look on the headings of the rows or columns being selected, whole-row and whole-column
// selection by dragging over the headings (scrolling on a timer while the pointer stays past the
// grid's far edge or over the locked label row or column), the row-label editor, the formula
// dialog on a double click of a column heading, their own cursors and the corner's picture.
#include <cstdint>

#include <QImage>
#include <QLineEdit>
#include <QPointer>

#include "grid/kit_widgets.h"

class PWGridCtl;

inline constexpr int kRowHeadingCursor = 261;
inline constexpr int kCornerButtonCursor = 263;
inline constexpr int kColumnHeadingCursor = 267;
inline constexpr int kCornerLargeBitmap = 5148;
inline constexpr int kCornerSmallBitmap = 5150;
inline constexpr UINT kRowLabelEditId = 1264;
inline constexpr int kRowLabelLimit = 64;

// The kit's heading cell borders: recessed while pressed, raised otherwise.
inline constexpr int16_t kHeadingPressedBorder = 4096;
inline constexpr int16_t kHeadingRaisedBorder = 8192;

// The process-wide last drag row of the row headings and last drag column of the column headings.
int32_t GetLastHeadingDragRow();
int GetLastHeadingDragCol();
// A program start forgets them: a drag of the run before would keep a drag to the same line
// from selecting it.
void ForgetLastHeadingDrags();

// What the row and column headings share: the drag state, the automatic scrolling timer and the
// redraw switch of the cell area.
class CPWHeadingBase {
 public:
  static constexpr uintptr_t kScrollTimer = 1;

  int32_t GetDragStart() const { return m_dragStart; }
  int32_t GetDragCurrent() const { return m_dragCurrent; }
  // The direction the timer scrolls in (-1 up or left, 1 down or right), 0 when it is not running.
  int GetScrollDirection() const { return m_scrollDir; }

 protected:
  int32_t m_dragStart = -1;
  int32_t m_dragCurrent = -1;
  // The automatic scrolling: its direction and the start (top or left edge) of the cell the
  // pointer hit when it began.
  int m_scrollDir = 0;
  int m_scrollHitEdge = 0;
  // The flags of the mouse message being handled: with Shift or Ctrl the current cell stays.
  UINT m_lastFlags = 0;
};

class CPWSideHdng : public CUGSideHdg, public CPWHeadingBase {
 public:
  CPWSideHdng();
  ~CPWSideHdng() override;
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void SetHeadingPressed(int32_t row, BOOL pressed);
  virtual void DragSelect(UINT flags, int x, int y, int32_t row, int col, BOOL update, BOOL force);

  // The row-label editor: 1 when editing began; the end writes the label (on the edit's focus
  // loss, or here).
  int StartLabelEdit(int32_t row);
  void EndLabelEdit();
  bool IsEditingLabel() const { return m_editing; }
  int32_t GetEditRow() const { return m_editRow; }
  QLineEdit* GetLabelEdit() const { return m_labelEdit.data(); }
  HCURSOR GetCursor() const { return m_cursor; }

  // The heading cell under a point of the window: the row (clamped into the cell area's height)
  // and the heading column (-1 next to the cells, -2 the row numbers); 1 for no cell.
  int HitTest(POINT point, int* col, int32_t* row) const;

 protected:
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnScrollTimer();
  void StartScroll(int dir, int edge);
  void StopScroll();
  PWGridCtl* Grid() const;
  bool TwoColumns() const;

  HCURSOR m_cursor = 0;
  QPointer<QLineEdit> m_labelEdit;  // a child of the window's widget, gone with this heading
  int32_t m_editRow = -1;
  bool m_editing = false;
  int m_savedCol = -1;
  int32_t m_savedRow = -1;
  bool m_editHasFocus = false;
};

class CPWTopHdng : public CUGTopHdg, public CPWHeadingBase {
 public:
  CPWTopHdng();
  ~CPWTopHdng() override;
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void SetHeadingPressed(int col, BOOL pressed);
  virtual void DragSelect(UINT flags, int x, int y, int col, int32_t row, BOOL update, BOOL force);
  HCURSOR GetCursor() const { return m_cursor; }
  // The column (clamped into the cell area's width) and heading row (-1 next to the cells).
  int HitTest(POINT point, int* col, int32_t* row) const;

 protected:
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnScrollTimer();
  void StartScroll(int dir, int edge);
  void StopScroll();
  PWGridCtl* Grid() const;
  bool TwoRows() const;

  HCURSOR m_cursor = 0;
};

class CPWCBHdng : public CUGCnrBtn {
 public:
  CPWCBHdng();
  ~CPWCBHdng() override;
  BOOL CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void SetPressed(BOOL pressed);
  BOOL IsPressed() const { return m_pressed; }
  HCURSOR GetCursor() const { return m_cursor; }
  const QImage& GetLargeBitmap() const { return m_large; }
  const QImage& GetSmallBitmap() const { return m_small; }

 protected:
  void OnPaint(HDC dc, const RECT& clip) override;
  PWGridCtl* Grid() const;
  int16_t CornerBorder();

  HCURSOR m_cursor = 0;
  QImage m_large;
  QImage m_small;
  BOOL m_pressed = FALSE;
};
