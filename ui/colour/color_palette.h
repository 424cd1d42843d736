#pragma once
// The pop-up window in which the user picks one colour of the document's colour set: a small
// tool window with a caption and a grid of cells, tracked modally by mouse and keyboard inside
// the handler that opened it, never activated. The colours come from the main window
// (WM_GET_COLOR_SET); changes of the editable cells made from the right-button menu go back to
// it as messages. The palette keeps its own copy of the set's colours, since the main window's
// array goes with its document.
#include <QString>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "ui/format/palette_window.h"
#include "ui/format/popup_loop.h"

class QWidget;

// What the main window hands out for WM_GET_COLOR_SET.
struct ColorSetInfo {
  int count = 0;
  const COLORREF* colors = nullptr;
  int columns = 0;
  int firstRowCount = 0;
  const std::vector<UINT>* rowSeparators = nullptr;
  const std::vector<QString>* sectionTitles = nullptr;
  uintptr_t identity = 0;
};

struct ColorCell {
  int color = 0;  // index into the palette's colours
  RECT rect{0, 0, 0, 0};
};

// What the system colour dialog is opened with and answers; a modal hook may fill it.
struct ColorDialogRequest {
  COLORREF color = 0;
  COLORREF customColors[16] = {};
  DWORD flags = 0;
  HWND parent = 0;
};
inline constexpr DWORD kCcFullOpenShowHelpAnyColor = 0x10A;

inline constexpr UINT ID_COLOR_TO_SYSTEM = 2343;
inline constexpr UINT ID_COLOR_TO_NAMED = 2344;
inline constexpr int kFirstEditableCell = 90;
inline constexpr UINT kPaletteHatchBitmap = 2846;

class CColorPalette : public CWnd {
 public:
  DECLARE_DYNAMIC(CColorPalette)
  CColorPalette();
  ~CColorPalette() override;
  CColorPalette(const CColorPalette&) = delete;
  CColorPalette& operator=(const CColorPalette&) = delete;

  virtual void SetColorSet(const ColorSetInfo* set);
  // Asks the main window for the set and applies it; nothing without a main window or an answer.
  virtual void RefreshColorSet();
  // Shows the palette at the screen point, tracks it and answers the chosen cell (its colour in
  // *outColor) or -1.
  virtual int TrackPopup(CWnd* owner, const POINT* at, int initialSelection, COLORREF* outColor);
  virtual void SetTitle(const QString& title);
  // Made on first use on 8-bit screens from the main window's set; the palette keeps it.
  virtual HPALETTE GetScreenPalette();

  int FindColor(const COLORREF* color) const;
  COLORREF GetCellColor(int index) const;
  int HitTestCell(POINT client) const;
  void LoadDefaultColors();
  void Cancel();

  // The built-in colour i (0 to 79).
  static COLORREF BuiltInColor(int i);

  bool IsWindow() const { return window_.Exists(); }
  void DestroyWindow();
  QWidget* GetWidget() const { return window_.Client(); }
  pwpalette::FramedWindow& Window() { return window_; }
  // The tip for the cell under the cursor, as TTN_NEEDTEXTW answers it.
  QString TipAtCursor() const;

  // State, for owners and tests.
  BOOL IsTracking() const { return tracking_; }
  int GetCellCount() const { return cellCount_; }
  const std::vector<ColorCell>& Cells() const { return cells_; }
  const std::vector<COLORREF>& Colors() const { return colors_; }
  const RECT& GetWindowRectangle() const { return windowRect_; }
  int GetColumns() const { return columns_; }
  int GetFirstRowCount() const { return firstRowCount_; }
  const std::vector<UINT>& RowSeparators() const { return separators_; }
  const std::vector<QString>& SectionTitles() const { return titles_; }
  const QString& GetTitle() const { return title_; }
  const QString& GetLabel() const { return label_; }
  int GetSelection() const { return selection_; }
  int GetHover() const { return hover_; }
  int GetMenuCell() const { return menuCell_; }
  BOOL IsCommitOnRelease() const { return commitOnRelease_; }
  BOOL IsDragging() const { return dragging_; }
  uintptr_t GetSetIdentity() const { return setIdentity_; }
  HPALETTE PeekScreenPalette() const { return screenPalette_; }
  HFONT GetPaletteFont() const { return font_; }

  static inline const QString kClassName = QStringLiteral("PWColorPalette");

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void RunModalLoop();
  void SetSelection(int index);
  void SetHover(int index);
  void DrawCellChange(HDC dc, int oldIndex, int newIndex, int mode);
  void DrawOnClient(int oldIndex, int newIndex, int mode);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnNcPaint();
  void OnLButtonDown(POINT pt);
  void OnNcLButtonDown(LRESULT hit, POINT screen);
  void OnMouseMove(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnRButtonDown(POINT pt);
  void OnRButtonUp(POINT pt);
  void OnKeyDown(UINT key);
  void OnChangeToSystemColor();
  void OnChangeToNamedColor();
  void OnActivate();
  LRESULT OnToolTipText(NMHDR* header);
  LRESULT NcHitTest(POINT screen) const;
  void InvalidateCell(int index);
  BOOL Create(HWND parent);

 private:
  void EndLoop(int selection);
  void ReplaceScreenPalette(HPALETTE palette);

  int selection_ = -1;
  int shownSelection_ = -1;
  int hover_ = -1;
  int cellCount_ = 0;
  std::vector<ColorCell> cells_;
  std::vector<COLORREF> colors_;  // the palette's copy of the set
  uintptr_t setIdentity_ = 0;
  BOOL commitOnRelease_ = FALSE;
  BOOL tracking_ = FALSE;
  int pressedCell_ = -1;  // the cell of the last press in the palette, -1 for none
  pwpalette::PopupLoop loop_;
  BOOL menuBusy_ = FALSE;
  HBITMAP hatch_ = 0;
  HFONT font_ = 0;
  QString label_;
  int menuCell_ = -1;
  CWnd* owner_ = nullptr;
  QString title_ = QStringLiteral("Colors");
  BOOL dragging_ = FALSE;
  POINT dragPoint_{0, 0};
  int columns_ = 0;
  int firstRowCount_ = 0;
  RECT windowRect_{0, 0, 0, 0};
  std::vector<UINT> separators_;
  std::vector<QString> titles_;
  HPALETTE screenPalette_ = 0;
  int vMargin_ = 4;
  int hMargin_ = 4;
  int cellSize_ = 14;

  pwpalette::FramedWindow window_;
};

// Asks the main window for its colour set into *set; false when it gives none. The titles and
// separators live as long as the answer's arrays do.
bool AskMainWindowColorSet(ColorSetInfo* set, std::vector<UINT>* separators, std::vector<QString>* titles);
// The system colour dialog on the request: the hook's answer when one is installed, else a
// QColorDialog; IDOK with the colour and the custom colours written back.
int RunSystemColorDialog(ColorDialogRequest* request);
