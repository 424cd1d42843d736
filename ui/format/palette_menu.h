#pragma once
// The pop-up palette of every drop-down picker: a grid of cells in a top-level tool window that
// never takes the focus, tracked modally by mouse and keyboard inside the handler that opened
// it. The choice goes back as the result of TrackPopup and, posted, as WM_PALETTE_CHOICE to the
// palette window's owner. Subclasses fill the cells (BuildItems) and draw their content
// (DrawCell).
#include <QString>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "ui/controls/button_panel.h"
#include "ui/format/palette_window.h"
#include "ui/format/popup_loop.h"

class QWidget;

struct PaletteItem {
  RECT rect{0, 0, 0, 0};  // client coordinates of the palette window
  QString tip;            // status text, line feed, tool tip
};

struct PaletteLayout {
  int count = 0;
  int columns = 0;
  SIZE cellSize{0, 0};
  // The end of each group: low word the cells before the boundary; high word 0 leaves a gap
  // and a separator after the group, any other value (0x10000) neither.
  const std::vector<UINT>* boundaries = nullptr;
  const std::vector<UINT>* tipIds = nullptr;  // one string id a cell, 0 for none
  uintptr_t resourceInstance = 0;             // carried, not read
};

class CPaletteMenu : public CWnd {
 public:
  DECLARE_DYNAMIC(CPaletteMenu)
  CPaletteMenu();
  ~CPaletteMenu() override;
  CPaletteMenu(const CPaletteMenu&) = delete;
  CPaletteMenu& operator=(const CPaletteMenu&) = delete;

  virtual void BuildItems(int mode) = 0;
  BOOL Layout(const PaletteLayout& layout);
  void SetTitle(const QString& text) { title_ = text; }
  void SetHasCaption(BOOL hasCaption) { hasCaption_ = hasCaption; }
  // Shows the palette with its top-left corner at the screen point, *selection selected, tracks
  // it and answers the choice: the index, -1 without one, 0 once Cancel has closed it (with
  // *selection -1), and 0 without showing anything when the window cannot be made.
  virtual int TrackPopup(CWnd* owner, POINT* at, int* selection);
  BOOL IsTracking() const { return tracking_; }
  void SetItemFont(HFONT font, BOOL redraw);
  void Cancel();
  int HitTest(const POINT& client) const;
  virtual void SelectItem(int index);
  virtual void HoverItem(int index);
  virtual void DrawCell(HDC dc, int index, const RECT& inner);
  virtual void DrawItem(HDC dc, int previous, int index, int frameMode);

  // Ignores class name, window name, style and rect: the palette's own window at its window
  // rectangle, a top-level tool window owned by parent. FALSE without cells or with an empty
  // window rectangle.
  virtual BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                      HWND parent, UINT id);
  // The whole window is one tool: 1 when the cursor is over a cell, else -1.
  intptr_t OnToolHitTest(POINT point, TOOLINFOW* info) const;

  const RECT& GetPaletteRect() const { return windowRect_; }
  int GetItemCount() const { return itemCount_; }

  // The window the choice is posted to: the owner when one was set, else the parent.
  void SetOwner(HWND owner) { ownerWindow_ = owner; }
  HWND GetOwner() const;
  UINT GetDlgCtrlID() const { return id_; }
  void DestroyWindow();
  bool IsWindow() const { return window_.Exists(); }
  QWidget* GetWidget() const { return window_.Client(); }
  pwpalette::FramedWindow& Window() { return window_; }

  // State, for the subclasses and the tests.
  int GetColumns() const { return columns_; }
  const std::vector<PaletteItem>& Items() const { return items_; }
  const std::vector<UINT>& Groups() const { return groups_; }
  const QString& GetTitle() const { return title_; }
  BOOL HasCaption() const { return hasCaption_; }
  int GetSelected() const { return selected_; }
  int GetHover() const { return hover_; }
  BOOL IsArmed() const { return armed_; }
  BOOL IsChosen() const { return chosen_; }
  BOOL IsCancelled() const { return cancelled_; }
  BOOL IsDragging() const { return dragging_; }
  int GetBuildMode() const { return buildMode_; }
  HFONT GetPaletteFont() const { return paletteFont_; }
  HFONT GetItemFont() const { return itemFont_; }
  CWnd* GetOwnerButton() const { return ownerButton_; }
  // The tip that TTN_NEEDTEXTW answers for the cell under the cursor (empty for none).
  QString TipAtCursor() const;

  static inline const QString kClassName = QStringLiteral("PWPaletteMenu");

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void RunModalLoop();
  // Ends the loop without deciding the choice.
  void EndTracking();
  void OnLButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnNcLButtonDown(LRESULT hit, POINT screen);
  void OnNcPaint();
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnActivate();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnToolTipText(NMHDR* header);
  LRESULT NcHitTest(POINT screen) const;
  // Draws with a client context and a GDI+ surface pushed for it.
  void DrawOnClient(int previous, int index, int frameMode);
  void SetBuildMode(int mode) { buildMode_ = mode; }
  void SetPaletteRect(const RECT& rect) { windowRect_ = rect; }

  int selected_ = -1;
  int pendingSelection_ = -1;
  int hover_ = -1;
  BOOL chosen_ = FALSE;
  int buildMode_ = 0;

 private:
  int KeyTarget(UINT key, int current) const;

  BOOL tracking_ = FALSE;
  CWnd* ownerButton_ = nullptr;
  HWND savedCapture_ = 0;
  int itemCount_ = 0;
  int columns_ = 0;
  std::vector<PaletteItem> items_;
  std::vector<UINT> groups_;
  BOOL armed_ = FALSE;
  int pressedCell_ = -1;  // the cell of the last press in the palette, -1 for none
  QString title_;
  RECT windowRect_{0, 0, 0, 0};
  BOOL dragging_ = FALSE;
  POINT dragPoint_{0, 0};
  HFONT paletteFont_ = 0;
  BOOL hasCaption_ = TRUE;
  HFONT itemFont_ = 0;
  BOOL cancelled_ = FALSE;
  int maxItemCount_ = 256;
  int vMargin_ = 4;
  int hMargin_ = 4;

  pwpalette::FramedWindow window_;
  pwpalette::PopupLoop loop_;
  HWND ownerWindow_ = 0;
  UINT id_ = 0;
};
