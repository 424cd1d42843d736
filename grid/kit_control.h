#pragma once
// The grid kit's control, headless: its sheets (each with its grid information), the update
// switch, the font list, the cell type list, the pop-up menu as data, the edit-in-progress flag,
// cell moves and the view, rows, columns and sizes, cell reads and writes through the data
// sources, and the multiple selection. The notification callbacks are virtual operations that
// carry the kit's own answers; the program's grid overrides them. The part windows (cell area,
// headings, corner button, tabs, editor, scroll bars, grid/kit_widgets.h) paint this model and
// feed it input; the control makes the kit's own, lays them out and lets the program replace them.
//
// Moves: a move to a cell checks the cell (a row past the end asks OnHitBottom for more rows),
// takes the start cell of a join, asks the sheet's data source and then OnCanMove, and, when the
// view has to scroll, OnCanViewMove. It then makes the cell current (and the moving end of the
// selection), scrolls it into view and calls OnCellChange when the cell changed. With the
// multiple selection on, a drag move (move type UG_MOVE_DRAG) or a move with Shift in the move
// flags extends the current block, a click move with Ctrl starts another block, and any other
// move leaves one block of the new cell alone. Answers: 0 moved, 1 no such cell, 2 refused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/kit_cell.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_types.h"
#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

class CUGDataSource;
class CUGMultiSelect;
class CUGWnd;
class CUGGrid;
class CUGTopHdg;
class CUGSideHdg;
class CUGCnrBtn;
class CUGTab;
class CUGScroll;
class CUGEdit;
class CDC;
class CPrintDialog;
class PWGridServices;
class COleDataObject;
class QWidget;

// The printing options: headings repeated on every page, the four margins in millimetres, frame
// lines round the printed cells.
inline constexpr int UG_PRINT_TOPHEADING = 1;
inline constexpr int UG_PRINT_SIDEHEADING = 2;
inline constexpr int UG_PRINT_LEFTMARGIN = 3;
inline constexpr int UG_PRINT_TOPMARGIN = 4;
inline constexpr int UG_PRINT_RIGHTMARGIN = 5;
inline constexpr int UG_PRINT_BOTTOMMARGIN = 6;
inline constexpr int UG_PRINT_FRAME = 10;

// How a printed range falls into pages: the first column and row of each band of columns
// across and of rows down, in printer pixels.
struct CUGPrintLayout {
  int startCol = 0, endCol = -1;
  int32_t startRow = 0, endRow = -1;
  std::vector<int> colBands;      // first column of each band across
  std::vector<int32_t> rowBands;  // first row of each band down
  int dpiX = 0, dpiY = 0;
  // Pages go down the rows first, then across.
  int PageCount() const { return int(colBands.size() * rowBands.size()); }
};

// A font of the control's font list, shared by the cells that name its index.
struct CUGFontEntry {
  HFONT font = 0;  // 0 for a removed entry
  LOGFONTW logFont{};
  int useCount = 0;
};

// The control's pop-up menu as data: items in order, each a command id, a text and flags.
class CUGMenu {
 public:
  struct Item {
    UINT id = 0;
    std::u16string text;
    UINT flags = 0;
    // The submenu the item lies in; empty for the menu itself.
    std::u16string popup;
  };
  virtual ~CUGMenu() = default;
  int AddMenuItem(UINT id, const std::u16string& text, UINT flags = 0);
  // 0, or 1 when no item has the id.
  int RemoveMenuItem(UINT id);
  void EmptyMenu() { m_items.clear(); }
  int GetMenuItemCount() const { return int(m_items.size()); }
  const Item* FindMenuItem(UINT id) const;

  std::vector<Item> m_items;
};

class CUGCtrl {
 public:
  // Makes the kit's one sheet of its own.
  CUGCtrl();
  // Deletes the sheets' grid informations still listed, the fonts and the menu, and destroys the
  // window.
  virtual ~CUGCtrl();
  CUGCtrl(const CUGCtrl&) = delete;
  CUGCtrl& operator=(const CUGCtrl&) = delete;

  // Makes the control's window (a window of the platform message layer whose messages go to
  // WindowProc; a widget when the parent has one), makes the kit's own part windows, lays the
  // parts out, then calls OnSetup and OnSheetSetup(0). 1 made, 0 not.
  BOOL CreateGrid(DWORD style, const RECT& rect, HWND parent, UINT id);
  // A widget that the control's window is to lie in when its parent window has none (a window
  // shown by a widget of its own, such as a tool window); set before CreateGrid.
  void SetHostWidget(QWidget* widget) { m_hostWidget = widget; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The data sheet's services when this control is the data sheet grid; asked for each cell
  // archived, so it is a virtual call rather than a cast.
  virtual PWGridServices* GetGridServices() { return nullptr; }
  // The window's messages; the kit lays its parts out again on WM_SIZE.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Sheets. SetNumberSheets makes plain grid informations for new sheets (OnSheetSetup for each)
  // and deletes those past the count; 1 for a count below 1. SetSheetNumber makes a sheet
  // current; 1 for an index out of range.
  int SetNumberSheets(int number);
  int GetNumberSheets() const { return m_numberSheets; }
  int SetSheetNumber(int index, BOOL redraw = TRUE);
  int GetSheetNumber() const { return m_currentSheet; }

  // The update switch: while it is off nothing is repainted. Reads back as m_enableUpdate.
  int EnableUpdate(BOOL state);

  // Rows and columns of the current sheet. The counts change directly; the row and column
  // operations ask the data source first and change the count only when it succeeds.
  int SetNumberRows(int32_t rows, BOOL redraw = TRUE);
  int32_t GetNumberRows() const { return m_GI->m_numberRows; }
  int SetNumberCols(int cols, BOOL redraw = TRUE);
  int GetNumberCols() const { return m_GI->m_numberCols; }
  int InsertRow(int32_t row);
  int DeleteRow(int32_t row);
  int DeleteCol(int col);
  int DeleteCell(int col, int32_t row);

  // Sizes of the current sheet.
  int SetColWidth(int col, int width);
  int GetColWidth(int col, int* width) const;
  int SetRowHeight(int32_t row, int height);
  int GetRowHeight(int32_t row, int* height) const;
  int SetDefColWidth(int width);
  int SetDefRowHeight(int height);
  int SetTH_Height(int height);
  int SetSH_Width(int width);
  int SetSH_NumberCols(int number);
  // The number of heading rows; a new row takes the height of the last.
  int SetTH_NumberRows(int number);
  // One heading row (-1 the one next to the cells) or column; the heading's own height or width
  // stays as it was set.
  int SetTH_RowHeight(int32_t row, int height);
  int SetSH_ColWidth(int col, int width);
  int SetTabWidth(int width);
  int LockColumns(int number);
  int LockRows(int32_t number);

  // Cells. GetCell fills cell with the heading defaults (heading positions) or the column's
  // default cell, adds what the data source holds, passes it through its format object and then
  // OnGetCell. SetCell hands the cell to the data source. 1 for a position outside the sheet.
  int GetCell(int col, int32_t row, CUGCell* cell);
  int SetCell(int col, int32_t row, CUGCell* cell);
  int GetGridDefault(CUGCell* cell);
  int SetGridDefault(CUGCell* cell);
  int GetHeadingDefault(CUGCell* cell);
  int SetHeadingDefault(CUGCell* cell);
  int SetDefFont(HFONT font);

  // The font list: AddFont makes a font of the logical font and appends it (its index, -1 when
  // it cannot be made); RemoveFont deletes one and leaves its index empty.
  int AddFont(const LOGFONTW& logFont);
  HFONT GetFont(int index) const;
  int RemoveFont(int index);
  int GetFontCount() const { return int(m_fontList.size()); }

  // The cell type list; index 0 is the kit's own type. AddCellType answers the new type's index,
  // the index it has when listed already, or -1 for none. The caller keeps ownership.
  int AddCellType(CUGCellType* type);
  CUGCellType* GetCellType(int index) const;

  // Moves and the view (see the top of this file).
  int GotoCell(int col, int32_t row);
  int GotoRow(int32_t row);
  int GotoCol(int col);
  int MoveCurrentRow(int direction);
  int MoveCurrentCol(int direction);
  int SetTopRow(int32_t row);
  int SetLeftCol(int col);
  int GetCurrentCol() const { return m_GI->m_currentCol; }
  int32_t GetCurrentRow() const { return m_GI->m_currentRow; }
  // The row check of a move: 0 when the row exists, after OnHitBottom for a row past the end.
  int VerifyRow(int32_t row);
  // A cell inside a join becomes the join's origin cell.
  void GetJoinStartCell(int* col, int32_t* row);
  // Lays the parts out from the window's client size (the cell area less the headings and the
  // scroll bars) and recomputes the view.
  void AdjustComponentSizes();
  // Recomputes the view after the current cell, the sizes or the counts changed.
  void Moved();
  // Puts the control's own part windows in place of the kit's (the control owns the new one, the
  // old one is destroyed); 1 for none.
  int SetNewGridClass(CUGGrid* grid);
  int SetNewTopHeadingClass(CUGTopHdg* heading);
  int SetNewSideHeadingClass(CUGSideHdg* heading);
  int SetNewCornerButtonClass(CUGCnrBtn* button);
  int SetNewTabClass(CUGTab* tab);
  int SetNewEditClass(CUGEdit* edit);
  // Editing: StartEdit opens the editor over the current cell (key, when given, is its first
  // character; else the cell's text, all selected); 0 opened, 1 not. EditCtrlFinished hands the
  // editor's text to OnEditFinish and OnSetCell: 1 when the text was taken (or the edit
  // cancelled) and the editor closed, 0 when the control refused it and the edit stays open.
  int StartEdit(int key = 0);
  int EditCtrlFinished(const std::u16string& string, BOOL cancelFlag, BOOL continueFlag,
                       int continueCol, int32_t continueRow);
  int GetEditCol() const { return m_editCol; }
  int32_t GetEditRow() const { return m_editRow; }
  // The editor that the current edit uses; null without an edit.
  CUGEdit* GetEditClass() const { return m_editClass; }
  // The keyboard focus to the cell area.
  void SetCellAreaFocus();
  // The tab strip's contents: one unlabelled tab per sheet unless the control keeps its own.
  virtual int GetTabStripCount();
  virtual std::u16string GetTabStripLabel(int index);
  virtual int GetTabStripCurrent();
  void RedrawAll();
  // Repaints a range of cells (nothing while the update switch is off).
  virtual void RedrawRange(int startCol, int32_t startRow, int endCol, int32_t endRow);
  void RedrawCell(int col, int32_t row) { RedrawRange(col, row, col, row); }

  // Geometry in the cell area's coordinates: the locked columns and rows first, then the view
  // from the left column and top row; a cell scrolled off lies before the locked ones. 1 for a
  // heading cell or a cell outside the sheet.
  int GetCellRect(int col, int32_t row, RECT* rect) const;
  int GetRangeRect(int startCol, int32_t startRow, int endCol, int32_t endRow, RECT* rect) const;
  // The cell under a point of the cell area; 1 when the point is outside it or past the last
  // column or row.
  int GetCellFromPoint(int x, int y, int* col, int32_t* row) const;

  // The multiple selection of the current sheet.
  int SetMultiSelectMode(int mode);
  // Installs a new multiple selection object on the current sheet (which owns it from then on,
  // the old one deleted); 1 for none.
  int SetNewMultiSelectClass(CUGMultiSelect* multiSelect);
  int ClearSelections();
  int ClearSelection() { return ClearSelections(); }
  // Adds a block; 1 with the multiple selection off.
  int SelectRange(int startCol, int32_t startRow, int endCol, int32_t endRow);
  BOOL IsSelected(int col, int32_t row, int* block = nullptr) const;

  // Find and sort through the current sheet's default data source; -1 without one.
  int FindFirst(std::u16string* text, int* col, int32_t* row, int flags);
  int FindNext(std::u16string* text, int* col, int32_t* row, int flags);
  int SortBy(int col, int flags = UG_SORT_ASCENDING);
  int SortBy(const int* cols, int num, int flags = UG_SORT_ASCENDING);

  // Settings kept for the widgets.
  int SetBallisticMode(int mode);
  int SetBallisticDelay(int delay);
  int SetDoubleBufferMode(int mode);
  int EnableMenu(BOOL state);
  int UseHints(BOOL state);
  int UseVScrollHints(BOOL state);
  int UseHScrollHints(BOOL state);
  int SetArrowCursor(HCURSOR cursor);
  int SetWEResizeCursor(HCURSOR cursor);
  int SetNSResizeCursor(HCURSOR cursor);

  // Printing of a range of the current sheet. PrintSetOption answers 0, 1 for an unknown option.
  // PrintInit lays the range out for the printer (its columns and rows scaled from the screen's
  // resolution to the printer's, into the printable area less the margins) and answers the
  // number of pages, 0 when nothing can be laid out. PrintPage draws a page of it (from 1): the
  // headings when asked, the cells through their cell types, the frame lines; 1 for a page
  // outside the layout.
  virtual int PrintSetOption(int option, long value);
  int PrintGetOption(int option, long* value) const;
  virtual int PrintInit(CDC* dc, CPrintDialog* pd, int startCol, int32_t startRow, int endCol, int32_t endRow);
  virtual int PrintPage(CDC* dc, int pageNum);
  const CUGPrintLayout& GetPrintLayout() const { return m_printLayout; }
  // The layout alone, from the printer's resolution and printable size in pixels; for PrintInit
  // and the benchmarks.
  CUGPrintLayout LayoutPrintRange(int dpiX, int dpiY, int pageWidth, int pageHeight, int startCol,
                                  int32_t startRow, int endCol, int32_t endRow) const;

  // Notifications, with the kit's own answers.
  virtual void OnSetup();
  virtual void OnSheetSetup(int sheetNumber);
  virtual int OnCanMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow);
  virtual int OnCanViewMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow);
  virtual void OnHitBottom(int32_t numRows, int32_t rowsPast, int32_t rowsFound);
  virtual void OnCellChange(int oldCol, int newCol, int32_t oldRow, int32_t newRow);
  virtual void OnColSizing(int col, int* width);
  virtual void OnColSized(int col, int* width);
  virtual void OnRowSizing(int32_t row, int* height);
  virtual void OnRowSized(int32_t row, int* height);
  virtual int OnCanSizeTopHdg();
  virtual int OnCanSizeSideHdg();
  virtual int OnTopHdgSizing(int* height);
  virtual int OnSideHdgSizing(int* width);
  virtual int OnTopHdgSized(int* height);
  virtual int OnSideHdgSized(int* width);
  virtual void OnLClicked(int col, int32_t row, int updn, RECT* rect, POINT* point, int processed);
  virtual void OnDClicked(int col, int32_t row, RECT* rect, POINT* point, BOOL processed);
  virtual void OnMouseMove(int col, int32_t row, POINT* point, UINT flags, BOOL processed);
  virtual void OnTH_LClicked(int col, int32_t row, int updn, RECT* rect, POINT* point,
                             BOOL processed);
  virtual void OnSH_LClicked(int col, int32_t row, int updn, RECT* rect, POINT* point,
                             BOOL processed);
  virtual void OnCB_LClicked(int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnKeyDown(UINT* vcKey, BOOL processed);
  virtual void OnCharDown(UINT* vcKey, BOOL processed);
  virtual void OnGetCell(int col, int32_t row, CUGCell* cell);
  virtual void OnSetCell(int col, int32_t row, CUGCell* cell);
  virtual int OnEditStart(int col, int32_t row, HWND* edit);
  virtual int OnEditVerify(int col, int32_t row, HWND edit, UINT* vcKey);
  virtual int OnEditFinish(int col, int32_t row, HWND edit, const std::u16string& string,
                           BOOL cancelFlag);
  virtual int OnEditContinue(int oldCol, int32_t oldRow, int* newCol, int32_t* newRow);
  virtual int OnMenuStart(int col, int32_t row, int section);
  virtual void OnMenuCommand(int col, int32_t row, int section, int item);
  virtual int OnHint(int col, int32_t row, int section, std::u16string* string);
  virtual int OnVScrollHint(int32_t row, std::u16string* string);
  virtual int OnHScrollHint(int col, std::u16string* string);
  // Drop effects (0 none).
  virtual int OnDragEnter(COleDataObject* dataObject);
  virtual int OnDragOver(COleDataObject* dataObject, int col, int32_t row);
  virtual int OnDragDrop(COleDataObject* dataObject, int col, int32_t row);
  virtual void OnScreenDCSetup(HDC dc, HDC dbdc, int section);
  virtual void OnTabSelected(int id);
  virtual void OnDrawFocusRect(HDC dc, RECT* rect);
  virtual void OnSetFocus(int section);
  virtual void OnKillFocus(int section);
  // The kit's sort order of two cells (either may be nil): -1, 0 or 1; flag 2 sorts descending.
  virtual int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags);

  // Sheets: the grid informations (owned), their count, the current one.
  std::vector<CUGGridInfo*> m_GIList;
  int m_numberSheets = 0;
  int m_currentSheet = -1;
  CUGGridInfo* m_GI = nullptr;

  BOOL m_enableUpdate = TRUE;
  std::vector<CUGFontEntry> m_fontList;
  std::vector<CUGCellType*> m_cellTypeList;
  CUGMenu* m_menu = nullptr;  // owned; may be replaced (delete the old one first)
  BOOL m_menuEnabled = FALSE;

  BOOL m_editInProgress = FALSE;
  // Set while a part sizes the components (the tab area).
  BOOL m_isSizing = FALSE;
  HWND m_editCtrl = 0;  // the current edit window

  // The part windows, owned; null where one could not be made.
  CUGGrid* m_CUGGrid = nullptr;
  CUGTopHdg* m_CUGTopHdg = nullptr;
  CUGSideHdg* m_CUGSideHdg = nullptr;
  CUGCnrBtn* m_CUGCnrBtn = nullptr;
  CUGTab* m_CUGTab = nullptr;
  CUGScroll* m_CUGVScroll = nullptr;
  CUGScroll* m_CUGHScroll = nullptr;
  CUGEdit* m_CUGEdit = nullptr;

  BOOL m_useHints = FALSE;
  BOOL m_useVScrollHints = FALSE;
  BOOL m_useHScrollHints = FALSE;
  HCURSOR m_arrowCursor = 0;
  HCURSOR m_WEResizeCursor = 0;
  HCURSOR m_NSResizeCursor = 0;

 protected:
  // Recomputes the locked sizes, the largest left column and top row, and the view's ends.
  void CalcView(CUGGridInfo* gi) const;
  // The first column and row to show so that a cell lies wholly in view.
  int LeftColToShow(const CUGGridInfo* gi, int col) const;
  int32_t TopRowToShow(const CUGGridInfo* gi, int32_t row) const;
  void UpdateSelectionForMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow);
  CUGGridInfo* MakeSheet();
  void CreateKitWindows();
  // The style of a part window: visible with a control that shows (a headless control that is
  // hidden keeps its parts from painting).
  DWORD PartStyle() const;
  void DestroyKitWindows();
  // Replaces one part window by another: the old one destroyed and deleted.
  template <typename Part>
  int InstallPart(Part*& slot, Part* part);

  HWND m_hWnd = 0;
  std::unique_ptr<CUGCellType> m_standardCellType;
  // The printing options (millimetres for the margins) and the range last set up.
  BOOL m_printTopHeading = FALSE;
  BOOL m_printSideHeading = FALSE;
  BOOL m_printFrame = FALSE;
  int m_printMargins[4] = {0, 0, 0, 0};  // left, top, right, bottom
  CUGPrintLayout m_printLayout;
  CUGEdit* m_editClass = nullptr;
  QWidget* m_hostWidget = nullptr;
  int m_editCol = -1;
  int32_t m_editRow = -1;
};
