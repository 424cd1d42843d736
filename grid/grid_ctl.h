#pragma once
// The data sheet grid control over the kit model: one control that shows every data sheet of a
// document, one at a time. It makes its window on the platform message layer (headless unless
// the parent is a widget), gives each new sheet its settings, counts, grows and sizes the sheets,
// reaches their cells, keeps the tabs as model data, shows the current cell in the formula bar
// and tells its owner and parent what changed. Its set-up puts the data sheet's own cell area,
// headings, corner button and editor in place of the kit's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/cell_color.h"
#include "data/data_mgr.h"
#include "grid/grid_services.h"
#include "grid/kit_control.h"
#include "platform/messages/message_map.h"
#include "platform/win32/fonts.h"

class CPWMem;
class PWDataGrid;
class PWDataMgr;
class PWWinCell;
class PWGrid;
class CPWTopHdng;
class CPWSideHdng;
class CPWCBHdng;
class CPWTab;
class PWCellEdit;
class CDlgCellProps;
class PWCellInfo;
class PWCellValue;
class PWWinValueCell;
class QByteArray;
class QMimeData;
class QString;
class QMenu;
class QPoint;
class CArchive;
struct LinkAreaRequest;
class CPWDropTarget;
namespace pwclipboard {
class ClipboardDataObject;
}

// The record of an edit that the parent frame keeps as an undoable action (message 34975): the
// kind (0 to 14), the current sheet's id, the cells' values before the edit, the rectangle and the
// caller's two values. A frame that keeps it owns the values.
struct PWGridEditRecord {
  int32_t kind = 0;
  int32_t sheetId = 0;
  std::vector<PWWinValueCell*> values;
  RECT rect{0, 0, 0, 0};
  int32_t a = 0;
  int32_t b = 0;
  // Inserts and deletes: one flag for each column (row) of the rectangle, set when selected.
  std::vector<uint8_t> selected;
};

// The program-wide line colour that the borders of unmarked workbook ranges take.
COLORREF GetProgramLineColor();
void SetProgramLineColor(COLORREF color);

// A cursor resource of the grid's behind a registry id; the destroy clears the handle.
HCURSOR LoadGridCursor(int resource);
void DestroyGridCursor(HCURSOR& cursor);
// The cursor resource of a grid cursor; 0 for none.
int GridCursorResource(HCURSOR cursor);

// Set while the grid writes typed text or formats into cells; linked cells read it.
int GetGridWriteFlag();
// Answers the previous value.
int SetGridWriteFlag(int value);

// The first data column and row of every sheet; column and row 0 hold the labels.
inline constexpr int FirstDataColumn = 1;
inline constexpr int FirstDataRow = 1;

// Messages of the grid, to its owner and parent and to itself.
inline constexpr UINT kGridMsgGetCellDefaults = 34876;
inline constexpr UINT kGridMsgShowEntryText = 34969;
inline constexpr UINT kGridMsgUpdateCellPane = 34971;
inline constexpr UINT kGridMsgDataChanged = 34974;
inline constexpr UINT kGridMsgRecordAction = 34975;
inline constexpr UINT kGridMsgMoveCurrentCell = 34980;
inline constexpr UINT kGridMsgEditChanged = 34981;
inline constexpr UINT kGridMsgSheetMade = 35169;
// The same message: a sheet's label or core number changed (wParam 2 for a label).
inline constexpr UINT kGridMsgSheetListChanged = kGridMsgSheetMade;
inline constexpr UINT kGridMsgBeginDrag = 35171;
inline constexpr UINT kGridMsgPalette = 35173;
inline constexpr UINT kGridMsgQueryChartUse = 35174;
inline constexpr UINT kGridMsgDocumentColors = 33789;
inline constexpr UINT kGridMsgIsEntryBarShown = 34973;
inline constexpr UINT kGridMsgCanPasteLink = 35176;
inline constexpr UINT kGridMsgApplyRichTextFormat = 34982;
inline constexpr UINT kGridMsgLinkWorkbookRange = 34984;
inline constexpr UINT kGridMsgSetColumnTextColor = 35177;

// Commands of the grid's message map.
inline constexpr UINT kGridCmdCut = 57635;
inline constexpr UINT kGridCmdCopy = 57634;
inline constexpr UINT kGridCmdPaste = 57637;
inline constexpr UINT kGridCmdClear = 57632;
inline constexpr UINT kGridCmdEscape = 386;
// The edit control's clear message, which the Win32 headers here do not carry.
inline constexpr UINT kWmClear = 0x0303;
// The context menu's own items.
inline constexpr UINT kGridCmdInsertColumn = 3041;
inline constexpr UINT kGridCmdDeleteRow = 3042;
inline constexpr UINT kGridCmdDeleteColumn = 3043;
inline constexpr UINT kGridCmdInsertRow = 3044;
inline constexpr UINT kGridCmdDataToolbar = 3045;
inline constexpr UINT kGridCmdCellFormat = 3049;
inline constexpr UINT kGridCmdColumnLabels = 3046;
inline constexpr UINT kGridCmdRowLabels = 3047;

// Resource numbers of the grid's cursors and accelerators.
inline constexpr int kGridCursorCell = 259;
inline constexpr int kGridCursorColSize = 254;
inline constexpr int kGridCursorRowSize = 257;
inline constexpr int kGridCursorDragMove = 239;
inline constexpr int kGridCursorDragCopy = 265;
inline constexpr int kGridAccelerators = 2842;
inline constexpr int kGridMenuResource = 2843;
inline constexpr int kGridMenuImages = 5144;  // the 16-pixel item images of the menu

// An item of the cell menu with the string of its text (0: the menu's own) and its image (-1 none).
struct GridMenuItemImage {
  UINT command;
  int stringId;
  int image;
};
inline constexpr GridMenuItemImage kGridMenuItemImages[] = {
    {57635, 1768, 0}, {57634, 1780, 1}, {57637, 1784, 2}, {57632, 2000, 4}, {3049, 2012, 3},
    {3045, 1788, -1}, {3044, 2093, 5},  {3041, 2100, 6},  {3042, 2093, 7},  {3043, 2100, 8}};
// A separator of the kit's menu data.
inline constexpr UINT kGridMenuSeparator = 0x800;

// One key of an accelerator table: virtual key, the Ctrl, Shift and Alt it needs, the command.
struct GridAccelerator {
  UINT key;
  bool ctrl, shift, alt;
  UINT command;
};

class PWGridCtl : public CUGCtrl, public PWGridServices, public PWDataMgrGrid {
 public:
  static constexpr int kMaxSheets = 64;

  explicit PWGridCtl(PWDataMgr* dataMgr = nullptr);
  ~PWGridCtl() override;

  // ---- the window
  // The kit's CreateGrid: the window, then OnSetup and OnSheetSetup(0). 1 made, 0 not.
  virtual BOOL CreateGridWindow(DWORD style, const RECT& rect, HWND parent, UINT id);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  PWGridServices* GetGridServices() override { return this; }
  // The message map, chained to nothing: what it lacks goes to the kit's window procedure.
  static const pwmessages::MessageMap& GetMessageMap();
  // True when the message was handled (an accelerator matched, or a click was taken over).
  virtual BOOL PreTranslateMessage(MSG* msg);
  void OnSetup() override;
  // The sheets' part of the set-up: the kit's own single sheet goes and "データ 1" is made.
  void SetupSheets();

  // ---- kit callbacks
  void OnSetFocus(int section) override;
  void OnKillFocus(int section) override;
  void OnCellChange(int oldCol, int newCol, int32_t oldRow, int32_t newRow) override;
  void OnLClicked(int col, int32_t row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnMouseMove(int col, int32_t row, POINT* point, UINT flags, BOOL processed) override;
  int OnEditStart(int col, int32_t row, HWND* edit) override;
  void OnDClicked(int col, int32_t row, RECT* rect, POINT* point, BOOL processed) override;
  void OnKeyDown(UINT* vcKey, BOOL processed) override;
  void OnCharDown(UINT* vcKey, BOOL processed) override;
  void OnTabSelected(int id) override;
  int GetTabStripCount() override;
  std::u16string GetTabStripLabel(int index) override;
  int GetTabStripCurrent() override;
  int OnEditVerify(int col, int32_t row, HWND edit, UINT* vcKey) override;
  int OnEditContinue(int oldCol, int32_t oldRow, int* newCol, int32_t* newRow) override;
  // Heading clicks: only the press acts (a whole row or column, added with Ctrl, from the active
  // one with Shift). The corner's press clears the selection.
  void OnTH_LClicked(int col, int32_t row, int updn, RECT* rect, POINT* point, BOOL processed) override;
  void OnSH_LClicked(int col, int32_t row, int updn, RECT* rect, POINT* point, BOOL processed) override;
  void OnCB_LClicked(int updn, RECT* rect, POINT* point, BOOL processed) override;
  // Moves the current cell without scrolling and without the kit's move notifications; 1 when
  // the row check, the data source or OnCanMove refuses.
  int SetCurrentCellQuietly(int col, int32_t row);
  // The window the grid tells of its changes (its parent frame).
  HWND GetOwnerWindow() const { return Owner(); }
  CPWTab* GetSheetTabs() const { return m_tab; }
  // The tab labels the sheet tabs draw; the tab id is the index.
  std::vector<std::u16string>& TabLabels() { return m_tabLabels; }
  // The tab strip's lock (the tabs ignore the mouse); the previous value.
  int LockSheetTabs(BOOL lock);

  // ---- operations of the control
  virtual void RefreshAllCells();
  // Ends every redraw suspension; with relayout the parts are laid out again first.
  virtual void RefreshGrid(BOOL relayout);
  virtual void GetDefaultFont(HFONT* font);
  // 1 and the cell area's window; 0 while the kit keeps its own.
  virtual int GetGridWindow(HWND* wnd);
  virtual int SendEditTextChanged(int col, int32_t row, HWND edit);
  int GetCellTypeIndex() override { return m_cellTypeIndex; }
  virtual PWDataMgr* GetDataMgr() { return m_dataMgr; }
  virtual HCURSOR GetDragMoveCursor() { return m_dragMoveCursor; }
  virtual HCURSOR GetDragCopyCursor() { return m_dragCopyCursor; }
  void SetGridFocus();
  // The drop target on the cell area (on), or taken off it; 1 when it is registered.
  int RegisterDropTarget(BOOL on);
  CPWDropTarget* GetDropTarget() const { return m_dropTarget.get(); }
  void UpdateFormulaBar();
  // The cell's text, or its number as the formula bar shows it, to the owner with its font.
  void ShowCellInFormulaBar(PWWinCell* cell, const char16_t* text);
  // The selection's format goes to the frame once the cell formats are built; nothing till then.
  virtual void NotifyCurrentCellFormat();
  // The palette of the document's colours (message 35173); whether one is kept.
  LRESULT OnPaletteMessage();
  // The text a number shows in the formula bar: fixed notation, trailing zeros and separator gone.
  static std::u16string FormulaBarNumberText(double value, int decimals, int32_t locale);

  // ---- sheets
  // 1 for a count out of 1..64, else 0.
  virtual int SetSheetCount(int count);
  virtual int GetSheetCount() { return m_numberSheets; }
  // 0 and the tab's label, or 1 for an index out of range.
  virtual int GetSheetName(int sheet, std::u16string* name);
  // 1 when the kit switched.
  virtual int SelectSheet(int sheet, BOOL redraw);
  int GetCurrentSheetIndex() override { return m_currentSheet; }
  // The sheet's id; 0 for an index out of range.
  int GetSheetId(int sheet) override;
  int FindSheetById(int id) override;
  // 1 when a sheet was made, 0 at the limit (the user is told).
  virtual int NewSheet();
  virtual void RemoveSheet(int sheet);
  CUGGridInfo* GetSheetInfo(int sheet) override;
  int GetSheetIndexOfInfo(const CUGGridInfo* info) override;
  // Binds a sheet to another core sheet number and renames its tab; 1 for an index out of range.
  virtual int SetSheetData(int sheet, int16_t number, const char16_t* name, BOOL notify);
  // Posts the parent the changed columns of a sheet; -1 for either column takes the used width.
  virtual void NotifyDataChanged(int sheetId, int flag, int firstCol, int lastCol);
  int GetTabCount() const { return int(m_tabLabels.size()); }
  int GetCurrentTab() const { return m_currentTab; }
  int IsReady() const { return m_ready; }

  // Whether a chart uses a cell of the current sheet's rectangle; the owner answers.
  BOOL IsRangeUsedByChart(int firstCol, int32_t firstRow, int lastCol, int32_t lastRow);
  BOOL IsRectUsedByChart(const RECT& rect);

  // ---- rows and columns; a sheet of -1 is the current one, counts of a sheet out of range -1
  int32_t GetSheetRowCount(int sheet) override;
  int GetSheetColumnCount(int sheet) override;
  int GetMaxRows() override { return m_maxRows; }
  int GetMaxColumns() override { return m_maxCols; }
  // 1 for a negative count, else 0; columns are never removed here.
  virtual int SetSheetColumnCount(int count, BOOL redraw, int sheet);
  // 1 for a negative count, else 0.
  virtual int SetSheetRowCount(int32_t count, BOOL redraw, int sheet);
  // 1 at the column limit, else the data source's result.
  virtual int InsertSheetColumn(int col, BOOL redraw, int sheet);
  // count + 1 insertions from the last column on, stopping at the first error.
  virtual int AppendColumns(int count, BOOL redraw, int sheet);
  // 1 at the row limit, else the data source's result.
  virtual int InsertSheetRow(int32_t row, BOOL redraw, int sheet);
  // count + 1 insertions from the last row on, stopping at the first error.
  virtual int AppendRows(int count, BOOL redraw, int sheet);
  // The kit's result.
  virtual int DeleteSheetRow(int32_t row, BOOL redraw);
  virtual int DeleteSheetColumn(int col, BOOL redraw);
  // One more column (row) at the end of the current sheet; the data source's result.
  virtual int AppendSheetColumn(BOOL redraw, int sheet);
  virtual int AppendSheetRow(BOOL redraw, int sheet);
  // The stored cell of the current sheet, made on demand; a cell past the end grows the sheet.
  virtual PWWinCell* GetGridCell(int col, int32_t row);
  // 1 when a cell of the sheet was stored into *cell.
  virtual int GetSheetGridCell(int sheet, int col, int32_t row, PWWinCell** cell);
  // The current cell counted from 1.
  virtual void GetCurrentCell(POINT* pos, int sheet);
  int GetColumnDefaultCell(int sheet, int col, PWWinCell** cell) override;

  // ---- used extent
  // Cell data kinds as a mask, by data type 1 to 5.
  static constexpr int kKindAll = 0x3E0;
  static int KindMaskOfType(int type);
  int ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) override;
  // ---- data files
  // The current sheet from a file the user picks: 1 when it was read without error.
  int ImportData();
  // The current sheet's used cells to a file the user names: 1 when it was written.
  int ExportData();
  // The open and save dialogs: 0 after OK, -18 after Cancel.
  int ChooseImportFile(QString* path, int* filterIndex, int* type);
  int ChooseExportFile(QString* path, int* filterIndex, int* type);
  // The type of a file by its extension through string 6001; -1 for none.
  static int ImportTypeOfFile(const QString& path);
  // The same for an extension without its dot; an unknown one becomes "???" (and -1).
  static int ExportTypeOfExtension(QString* extension);

  virtual int GetDataExtent(SIZE* size, BOOL recount, int sheet) {
    return ComputeDataExtent(size, recount, TRUE, sheet);
  }
  // 1 and the right and bottom narrowed to the last column and row holding a kind; 0 and an
  // empty rectangle when none does.
  virtual int FindValueBounds(int sheet, int kinds, RECT* rect);
  // 1 and *col the last column at or before *col of the row whose cell holds a kind.
  virtual int FindLastValueInRow(CPWMem* source, int sheet, int32_t row, int kinds, int* col);
  // Index 0 the sheet's memory source, above it the kit's added sources; nil otherwise.
  virtual CUGDataSource* GetSheetDataSource(int sheet, int index);
  // 1 when the position lies inside the sheet and its source holds a cell object there.
  virtual int IsCellStored(int sheet, int col, int32_t row);
  // Frees the cells of a rectangle of a sheet (asking first when told and a chart uses them);
  // 1 done, 0 refused.
  virtual int ClearCellRange(int sheet, const RECT& rect, BOOL quiet, BOOL ask);
  // The redraw lock shared by every grid: lock takes one off the depth, unlock adds one, reset
  // sets it to 0; drawing comes back whenever the depth is then 0.
  void LockRedraw(BOOL unlock, BOOL reset);
  static int GetRedrawLockDepth();

  // ---- cell texts and values
  // 1 when the cell took the text; the used extent is recounted.
  virtual int StoreCellText(int col, int32_t row, const char16_t* text);
  // The text trimmed of blanks; the extent is recounted when the low byte of refresh is set.
  virtual int SetCellText(int col, int32_t row, const char16_t* text, int refresh);
  // Data coordinates: 0 and the stored cell's format, 1 without a stored cell (the value is reset
  // when the position cannot be read).
  virtual int GetCellValue(int col, int32_t row, PWCellValue* value);
  // Into the cell the value names; 1 when there is no stored cell.
  virtual int SetCellFromValue(const PWCellInfo& value, BOOL refresh);
  // 1 for a sheet or column out of range, else the data source's result.
  virtual int GetSheetCellData(int sheet, int col, int32_t row, CUGCell* cell);
  virtual void ClearCell(int col, int32_t row);
  // The formula dialog's names: the cell's contents copied into *cell (0, or 1 out of range), and
  // the screen updates switched off or on.
  int GetSheetCell(int sheet, int col, int32_t row, CUGCell* cell) {
    return GetSheetCellData(sheet, col, row, cell);
  }
  void SetUpdateEnabled(BOOL enable) { EnableUpdate(enable); }
  // The formula dialog on the current sheet and the current column, run modally.
  void ShowFormulaDialog();
  // 0, 2 when a callback refuses, 1 when the data source does.
  virtual int GotoSheetCell(int col, int32_t row, int sheet);
  // Data coordinates, one of them -1 naming the heading; 1 when refused.
  virtual int SetHeadingText(int col, int32_t row, const char16_t* text);
  virtual int GetColumnTitle(int col, std::u16string* text);
  virtual int GetColumnHeadingText(int col, int32_t row, std::u16string* text);
  virtual int GetRowHeadingText(int col, int32_t row, std::u16string* text);
  // The letters of a grid column: 1 is A, 27 AA.
  static std::u16string GetColumnLabel(int col);
  void OnGetCell(int col, int32_t row, CUGCell* cell) override;
  void OnSetCell(int col, int32_t row, CUGCell* cell) override;
  // Message 34980: the formula bar's text into the current cell.
  LRESULT OnMoveCurrentCellMessage(WPARAM wParam, LPARAM lParam);

  // ---- dragging cells
  // Message 35171: a press on the selection waits to tell a click from a drag. 0.
  LRESULT BeginCellDrag(const MSG* press);
  // While a press waits: takes the cell area's mouse moves and release, replaying the press as
  // a click or starting the drag. False when no press waits.
  BOOL DragWaitInput(const MSG* msg);
  BOOL IsDragWaiting() const { return m_dragWaiting; }
  // Runs the drag of the selection. 0.
  int StartCellDrag();
  // The drag itself: the effect the drop took (DROPEFFECT_*). Tests run it without a window system.
  virtual int RunCellDrag(QMimeData* data, int effect);
  int OnDragEnter(COleDataObject* dataObject) override;
  int OnDragOver(COleDataObject* dataObject, int col, int32_t row) override;
  int OnDragDrop(COleDataObject* dataObject, int col, int32_t row) override;
  BYTE InDragLoop() const { return m_inDragLoop; }
  // A move onto this grid is one step of the history: the clear's record waits for the paste's
  // and both go as one. Sends what still waits once the drop's paste is over.
  void EndDropEdit();

  // ---- growth, sizing and scrolling
  int OnCanMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow) override;
  int OnCanViewMove(int oldCol, int32_t oldRow, int newCol, int32_t newRow) override;
  void OnColSizing(int col, int* width) override;
  void OnColSized(int col, int* width) override;
  void OnRowSizing(int32_t row, int* height) override;
  void OnRowSized(int32_t row, int* height) override;
  int OnCanSizeTopHdg() override;
  int OnCanSizeSideHdg() override;
  int OnTopHdgSizing(int* height) override;
  int OnSideHdgSizing(int* width) override;
  int OnTopHdgSized(int* height) override;
  int OnSideHdgSized(int* width) override;
  virtual void GrowRows(int32_t first, int32_t last, BOOL go);
  virtual void TrimRows(int count, BOOL go);
  // Columns are never added this way.
  virtual void GrowColumns(int first, int last, BOOL go);
  virtual void TrimColumns(int count, BOOL go);
  // 0 and the row (column) under a cell-area coordinate; 1 past the last.
  int RowAtY(int y, int32_t* row);
  int ColAtX(int x, int* col);
  LRESULT OnVScroll(UINT code);
  LRESULT OnHScroll(UINT code);
  LRESULT OnSizeMessage(UINT type, int width, int height);

  // ---- selection blocks and edit records
  using CUGCtrl::SelectRange;
  // Adds a block and makes its end the drag cell; unless quiet it is redrawn. 0.
  virtual int SelectRange(int startCol, int32_t startRow, int endCol, int32_t endRow, BOOL quiet);
  // 0, 1 with the multiple selection off, 2 without a block.
  virtual int GetSelectionRect(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);
  virtual int GetCurrentBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);
  virtual int SaveSelection();
  virtual int RestoreSelection();
  // 1 when the frame kept the record.
  virtual int RecordEdit(int kind, const RECT* rect, int32_t a, int32_t b);
  // The record to the frame; 1 when the frame kept it, else its values are freed.
  int SendEditRecord(PWGridEditRecord* record);
  void CollectSelectionValues(std::vector<PWWinValueCell*>* list, RECT* rect, BOOL clip);
  virtual void CollectCellValues(std::vector<PWWinValueCell*>* list, const RECT& rect,
                                 BOOL selectedOnly);
  virtual void CollectColumnValues(std::vector<PWWinValueCell*>* list, const RECT& rect,
                                   BOOL selectedOnly);
  // 1 when the cell's own column and row already matched.
  int SetValueCellPosition(PWWinCell* cell, int col, int32_t row);

  // ---- row and column commands
  // A second heading row (column) of labels shown or taken away.
  virtual void ToggleColumnLabels();
  virtual void ToggleRowLabels();
  // A column (row) is wholly selected when its cells in the first and the last row (column) are.
  BOOL IsWholeColumnSelected(int col);
  BOOL IsWholeRowSelected(int32_t row);
  // Every column (row) of the selection's total range wholly selected.
  BOOL AllSelectedColumnsWhole();
  BOOL AllSelectedRowsWhole();
  // A new line before each selected one (its label-row or label-column cell selected).
  virtual void InsertSelectedColumns();
  virtual void InsertSelectedRows();
  // The selected lines after the user agreed; the sheet is refilled to its usual size.
  virtual void DeleteSelectedColumns();
  virtual void DeleteSelectedRows();
  // Grows the sheet so that its used part fits swapped; 1 to go on, 0 when the user declines.
  virtual int PrepareTranspose();
  int GetSavedBlockCount() const { return m_savedBlockCount; }
  // Screen points over the cell area: 1 when a cell lies under it (for the first, one that is not
  // a label of column 0 below row 0).
  virtual int IsDataCellAtPoint(int x, int y);
  virtual int GetCellAtPoint(int x, int y, int* cell);

  // ---- cell formats
  // The cell format dialog over the selection's format, made on first use; 0.
  virtual int ShowCellFormatDialog();
  // Hiding remembers whether the dialog was shown; showing brings it back only then.
  void ShowFormatDialog(BOOL show);
  // Message 34983: 1 with the selection's format in the value, 0 for none.
  LRESULT OnGetSelectionFormatMessage(WPARAM wParam);
  // The common format of the selected stored cells, attributes that differ undecided; 1.
  virtual int GetSelectionFormat(PWCellValue* value);
  // The changed attributes (the dialog's change bits, or flags when not 0) onto the selected
  // cells and the default cells of whole columns; flags 0x160000 records no edit. 1.
  virtual int ApplySelectionFormat(const PWCellValue& value, uint32_t flags);
  // 0 cut, 1 copy, 2 paste, 3 clear; other kinds do nothing.
  virtual void DoEditCommand(int kind);
  CDlgCellProps* GetFormatDialog() const { return m_formatDlg; }
  // The current sheet's rows and columns swapped in the core, after the user agreed.
  virtual void TransposeData();
  // Every used column's formula evaluated again into its cells.
  virtual void RecalculateFormulas();

  // ---- the locale's default data font becomes the default cell font
  void ApplyLocaleDataFont();

  // ---- workbook links and rich-text formats
  // Message 34984: a workbook range read into a sheet (kinds 0 new at the active cell, 1 refresh
  // into the range), measured (2) or its marks removed (3); the range in data coordinates, in
  // and out. 1 on success.
  LRESULT LinkWorkbookRange(RECT* data, LinkAreaRequest* request);
  // The link marks of a range in data coordinates set, or cleared with unmark: the mark bit, the
  // background and the outer borders.
  void MarkLinkedCells(const RECT& data, int sheet, BOOL unmark);
  // Message 34982: a paragraph format (low word of which set) or a character format onto the
  // selection. 1.
  LRESULT ApplyRichTextFormat(WPARAM which, LPARAM record);
  // Message 35177: the grid's default text colour onto the column default cells of the columns
  // from the low to the high word. 0 for a bad sheet index, else 1.
  LRESULT SetColumnTextColor(WPARAM sheet, LPARAM columns);

  // ---- shared fonts and pens
  int AddFontIndirect(const LOGFONTW& logFont) override;
  int ReleaseFont(int font) override;
  int GetFontUseCount(int font) override;
  int AddGridPen(int penStyle, COLORREF color) override;
  HPEN GetGridPen(int id) override;
  int ReleaseGridPen(int id) override;
  void FitRowHeight(int32_t row, int fontHeight) override;
  int GetGridPenCount() const { return int(m_gridPens.size()); }

  CUGCtrl* GetKitControl() override { return this; }
  BOOL IsGridWindow() override;
  BOOL HasLiveWindow() const;

  // ---- what the data manager asks of the grid
  // Binds a source to a sheet; 1, or 0 for an index out of range.
  virtual int AttachSheetDataSource(int sheet, CPWMem* source, BOOL replace);
  void GetUsedCounts(int sheet, int32_t* rows, int32_t* columns) override;
  PWCellInfo* GetColumnFormulaCell(int sheet, int col) override;
  void SetCellPosition(PWCellInfo* cell, int col, int32_t row) override;
  void AttachDataSource(int sheet, PWDataSheetSource* source, bool replace) override;
  void SetRowCount(int sheet, int32_t rows) override { SetSheetRowCount(rows, FALSE, sheet); }
  void SetColumnCount(int sheet, int columns) override {
    SetSheetColumnCount(columns, FALSE, sheet);
  }
  void SerializeCell(CArchive& ar, PWCellInfo* cell) override;
  void ReadScratchCell(CArchive& ar, int sheet) override;
  int SerializeSheet(CArchive& ar, int sheet) override;

  // The data bridge's view of this grid.
  PWDataGrid* GetDataGrid();

  // ---- state read by tests and the parts that come later
  const LOGFONTW& GetFontLog() const { return m_fontLog; }
  HFONT GetFontHandle() const { return m_font; }
  const CellColor& GetDefaultTextColor() const { return m_defaultTextColor; }
  HPALETTE GetPalette() const { return m_palette; }
  const std::vector<GridAccelerator>* GetAccelerators() const { return m_accel; }
  HCURSOR GetCellCursor() const { return m_cellCursor; }
  static const std::u16string& GetLabelText();
  BYTE HasLostFocus() const { return m_lostFocus; }

  // ---- keyboard, mouse and the current cell's frame
  void OnDrawFocusRect(HDC dc, RECT* rect) override;
  void OnScreenDCSetup(HDC dc, HDC dbdc, int section) override;
  // The grid's own frame: four outlines round the cell, or round a block of more than one cell.
  void DrawCellFocus(HDC dc, const RECT& rect);
  // 1 and nothing selected for an empty sheet, else 0 and the used part selected.
  virtual int SelectAllData();
  BOOL IsCellSelected(int col, int32_t row) { return IsSelected(col, row); }
  int EnumFirstSelected(int* col, int32_t* row);
  int EnumNextSelected(int* col, int32_t* row);
  int EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);
  int EnumNextBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);
  int GetSelectedBlockCount();
  // 1 for a cell outside the sheet, else its frame is repainted and 0.
  int InvalidateCellFrame(int col, int32_t row);
  // The current cell as the headings make it: -1 for the other coordinate of a whole row
  // (column) selected in a heading.
  int GetActiveCol();
  int32_t GetActiveRow();
  // 8 with more than one locked column or row, 1 with the active column or row a label, else 0.
  void GetFreezeState(int* flags);
  // Command 386: a tab rename is dropped, else the cell edit cancelled.
  void OnEscapeCommand();
  // WM_COMMAND of the grid window; true when it was one of the grid's.
  bool OnGridCommand(UINT id);
  // The row and column commands, the label toggles and the data tool bar; false for another id.
  bool OnRowColumnCommand(UINT id);
  void ToggleFreeze();

  // ---- clipboard
  // Both forms of the selection: to the clipboard (nil answered), or handed to the caller. Nil
  // when the text cannot be had or the cell clip cannot be written; *offered says whether the
  // clipboard took both.
  virtual QMimeData* CopySelection(BOOL move, BOOL toClipboard, bool* offered = nullptr);
  virtual RECT BuildSelectionText(std::u16string* text);
  virtual int GetCopyBlockShape(int* columns, int32_t* rows, int* shape);
  // 1 written, 0 after telling the user (2530).
  virtual int WriteCellClip(CArchive& ar);
  // The clipboard's content, cell clip first, then Unicode, then CP932 text; 1 when something
  // was pasted.
  virtual int PasteDataObject(pwclipboard::ClipboardDataObject* data);
  // The cell clip's bytes to the top-left of the selection; 1 pasted, 0 for a bad clip.
  virtual int PasteCellClip(const QByteArray& bytes);
  // The clip's bytes to the origin; a clip that does not read whole changes nothing (0).
  virtual int ReadCellClip(const QByteArray& bytes, POINT origin);
  virtual int PasteUnicodeText(const std::u16string& text, int charSet);
  virtual int PasteClipboardText(pwclipboard::ClipboardDataObject* data);
  virtual int PasteText(const std::u16string& text);
  virtual int ClearSelectedCells();
  virtual int IsCellLinked(int col, int32_t row);
  static UINT CellClipFormat();
  static int GetPasteInProgress();

  // ---- context menu, hints and cell references
  // Nothing written below 10 characters.
  static void FormatCellReference(int col, int32_t row, char16_t* buffer, int size);
  // The letters into a buffer of size characters; the size.
  static int GetColumnLabel(int col, char16_t* buffer, int size);
  int OnMenuStart(int col, int32_t row, int section) override;
  void OnMenuCommand(int col, int32_t row, int section, int item) override;
  int OnHint(int col, int32_t row, int section, std::u16string* string) override;
  int OnVScrollHint(int32_t row, std::u16string* string) override;
  int OnHScrollHint(int col, std::u16string* string) override;
  // The right button over the cell area (a point of it): the menu brought up to date and shown.
  void ShowCellMenu(POINT point);
  using MenuTracker = std::function<UINT(QMenu* menu, QPoint screen)>;
  static MenuTracker SetMenuTracker(MenuTracker tracker);
  // The cell menu as the program's menus with item images are made, from the menu resource and
  // kGridMenuImages with the items' states and texts as OnMenuStart left them in the kit's menu
  // data; installed at start-up from above (the grid's layer has no such menu). Without one, or
  // when it gives none, the menu is a plain one of the kit's items. The previous one.
  using CellMenuMaker = std::function<std::unique_ptr<QMenu>(const CUGMenu& items, QWidget* parent)>;
  static CellMenuMaker SetCellMenuMaker(CellMenuMaker maker);
  void HighlightSheetTab(int index, BOOL select);

 protected:
  HWND Owner() const;
  int SheetOrCurrent(int sheet) const { return sheet < 0 ? m_currentSheet : sheet; }
  CPWMem* SheetMem(int sheet);
  // A new column's default cell: a program cell of the sheet filled from the grid's default.
  std::unique_ptr<CUGCell> MakeColumnDefault(CUGGridInfo* gi, int col);
  void ApplyNewSheetSettings(int sheet, const std::u16string& name);
  // The logical font of the system's GUI font with the character set a window context reports.
  LOGFONTW GuiLogFont();
  void RemakeFont(const LOGFONTW& lf);
  void RedrawCurrentCellFrame(bool widen);

  LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditChangedMessage(WPARAM wParam, LPARAM lParam);

  // Fields in the order of the class.
  BYTE m_inDragLoop = 0;
  BYTE m_ready = 0;
  BYTE m_headingClickPending = 0;
  BYTE m_formatDlgWasVisible = 0;
  BYTE m_formatDlgHiddenWithSheet = 0;  // hidden by ShowFormatDialog(FALSE), not shown again since
  PWDataMgr* m_dataMgr = nullptr;
  int32_t m_arrowOverSelection = 0;
  const std::vector<GridAccelerator>* m_accel = nullptr;
  HFONT m_font = 0;
  LOGFONTW m_fontLog{};
  HCURSOR m_cellCursor = 0;
  HCURSOR m_colSizeCursor = 0;
  HCURSOR m_rowSizeCursor = 0;
  HCURSOR m_dragMoveCursor = 0;
  HCURSOR m_dragCopyCursor = 0;
  std::unique_ptr<CPWDropTarget> m_dropTarget;
  PWGrid* m_grid = nullptr;
  CPWTopHdng* m_topHdg = nullptr;
  CPWSideHdng* m_sideHdg = nullptr;
  CPWCBHdng* m_cornerBtn = nullptr;
  CPWTab* m_tab = nullptr;
  PWCellEdit* m_edit = nullptr;
  std::unique_ptr<CUGCellType> m_cellType;
  int m_cellTypeIndex = 0;
  int32_t m_replayClick = 0;
  BYTE m_dragWaiting = 0;
  BYTE m_droppedOnSelf = 0;
  // The dragged cells as they were before the move's clear, until the paste's record joins them.
  std::vector<PWWinValueCell*> m_moveValues;
  BYTE m_moveRecordOpen = 0;
  BYTE m_dragEffect = 0;
  BYTE m_applyingFormat = 0;
  MSG m_dragPress{};
  int m_sheetsMade = 0;
  struct PenEntry {
    HPEN pen = 0;
    int useCount = 0;
    int id = 0;
  };
  std::vector<PenEntry> m_gridPens;
  CDlgCellProps* m_formatDlg = nullptr;
  HPALETTE m_palette = 0;
  int m_lastSize[2] = {0, 0};
  std::vector<RECT> m_savedBlocks;
  int m_savedBlockCount = 0;
  CellColor m_defaultTextColor{};
  BYTE m_lostFocus = 0;
  int m_newSheetRows = 500;
  int m_newSheetCols = 255;
  // Grid rows, the label row among them: a sheet holds 32,000 rows of data below its headings.
  int m_maxRows = 32001;
  int m_maxCols = 255;
  int m_minCellSize = 10;

  // The sheet tabs as model data: one label per sheet, the tab id is the index.
  std::vector<std::u16string> m_tabLabels;
  int m_currentTab = -1;

 private:
  std::unique_ptr<PWDataGrid> m_dataGrid;
  bool m_windowDestroyed = false;
  // While a sheet grows to a far cell: its sources, so that a row with no row above in any of
  // them is inserted without a look at every column.
  const std::vector<CPWMem*>* m_growingSources = nullptr;
  // The read side of SerializeSheet, after it has made the sheet current.
  int ReadSheetRecord(CArchive& ar, int sheet, int former, bool other);
  void InsertSelectedLines(bool columns);
  void DeleteSelectedLines(bool columns);
  // The selected flags of the lines the next insert or delete record covers.
  std::vector<uint8_t> m_editSelectedLines;
};
