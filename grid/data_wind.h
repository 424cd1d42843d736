#pragma once
// The data window of a chart document: a floating tool window (class "EfxData") that each chart
// frame makes on first use and owns. It holds the document's data sheet grid between the data
// tool bar with its entry field and the status bar with the cell pane, answers the grid's and the
// bars' messages (cell changes become chart updates once a second, edits become undoable
// actions), carries out the Data menu's commands while it is the text target, keeps the linked
// data-sheet ranges of its document, and takes part in the main frame's text-target scheme. The
// window manager moves and sizes the window; the rectangle arithmetic of a drag stays below as
// functions.
#include <memory>
#include <vector>

#include <QString>

#include "ui/controls/edit_tool_bar.h"
#include "ui/controls/pw_status_bar.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class CCmdUI;
class CDC;
class CPrintInfo;
class CDocument;
class CFrameWnd;
class CChildFrame;
class CPWDoc;
class CPWGridCntrItem;
class PWCellValue;
class PWDocGridWindow;
class PWGridCtl;
class QMenu;
class QWidget;
struct PWGridEditRecord;

inline constexpr char kDataWindowClass[] = "EfxData";
inline constexpr UINT kDataWindowId = 1066;
inline constexpr UINT kDataGridId = 123;
// The always-open button.
inline constexpr UINT kDataWindowKeepOpen = 32879;
// Shows a window without activating it.
inline constexpr int SW_SHOWNA = 8;

// The cell pane's indicator, and the smallest widths of the window and of the pane.
inline constexpr UINT kDataCellPaneId = 32814;
inline constexpr int kDataWindowMinWidth = 150;
inline constexpr int kDataWindowMinGridHeight = 75;
inline constexpr int kDataCellPaneMinWidth = 75;
// How far above the work area's bottom the caption's top may go.
inline constexpr int kDataWindowCaptionReach = 15;
// The bar's title, and what it says without the string.
inline constexpr int kStrDataBarTitle = 4465;
// The one-second timer of changed sheets.
inline constexpr uintptr_t kDataChangeTimer = 0xBEEF;
inline constexpr UINT kDataChangeDelayMs = 1000;

// Link ids of one window's linked items, and the menus of a link.
inline constexpr int kFirstLinkId = 2;
inline constexpr int kLinkIdLimit = 10000;
inline constexpr int kLinkMenuResource = 197;
inline constexpr UINT kOpenLinkCommandBase = 26000;
inline constexpr int kStrLinkOverlap = 3630;
inline constexpr int kStrLinkNoName = 3631;

// The invalid print information message.
inline constexpr int kStrInvalidPrintInfo = 3512;
// The margins of printed data sheets, in millimetres.
inline constexpr int kDataPrintMargin = 15;

// One part of a data print job: a sheet's cell range (first column, first row, last column, last
// row, inclusive) and the numbers of its first and last page in the job.
struct DataPrintBag {
  int32_t sheet = 0;
  RECT range{};
  int32_t firstPage = 0;
  int32_t lastPage = 0;
};

// The undo name of a data action kind (0 to 14); 0 for any other kind.
int DataActionNameId(int kind);

// The geometry of a move or size drag (screen coordinates). The offset that puts point inside
// rect by the least amount.
RECT PullRectToPoint(const RECT& rect, POINT point);
// A move drag: the rectangle follows the point; last becomes point.
void MoveTrackingRect(RECT* rect, POINT* last, POINT point);
// A size drag by the border hit code (10 left to 17 bottom-right): the named edges follow the
// point; an inverted result keeps the previous rectangle and last point.
void SizeTrackingRect(RECT* rect, POINT* last, POINT point, int hitCode);
// The window kept on the desktop: no taller and no wider than it, and at its top-left corner
// when none of its corners lies on it.
RECT KeepRectOnScreen(const RECT& window, const RECT& desktop);
// The top of a moved window limited to 15 pixels above the work area's bottom.
int LimitCaptionTop(int top, int workBottom);

// Reads the stored "Cell Defaults" image into the cell value field by field, only when it has
// exactly 172 bytes; its text, label, font name and data handle slots are never taken over.
bool ReadCellDefaultsImage(const QByteArray& image, PWCellValue* value);
// The 172-byte image of a cell value's format, with zero reference slots.
QByteArray WriteCellDefaultsImage(const PWCellValue& value);
inline constexpr int kCellDefaultsImageSize = 172;

// The default cell format of new sheets as the profile section "Preferences" keeps it: the face
// of "Font Name" (the data font's, else "MS Sans Serif", with its size and character set, when
// none is kept), then the "Cell Defaults" image with that face. With display, the image's format
// also takes that text. The grid's default format (34876) and the preferences page load it so.
struct CellDefaultsLoad {
  bool imageRead = false;
  bool fontFromDefault = false;
};
CellDefaultsLoad LoadCellDefaults(PWCellValue* value, const QString* display);
// "Display String", string 4430 when the profile has none.
QString CellDefaultsDisplayString();
// "Cell Defaults" with zero text and face references and "Font Name"; the value keeps its text
// and face. False when the profile could not be written.
bool SaveCellDefaults(PWCellValue* value);

// What the window asks of the document that tests watch: the charts of a sheet brought up to
// date (the document's own update unless replaced). Answers the previous procedures.
struct DataWindProcs {
  void (*updateChartsForSheet)(CPWDoc* doc, int16_t sheetId, bool repaint) = nullptr;
};
DataWindProcs SetDataWindProcs(const DataWindProcs& procs);
const DataWindProcs& CurrentDataWindProcs();

class DataWind : public CWnd {
 public:
  DECLARE_DYNAMIC(DataWind)
  DataWind();
  ~DataWind() override;
  DataWind(const DataWind&) = delete;
  DataWind& operator=(const DataWind&) = delete;

  // Registers the window class once; false when it cannot be registered.
  static bool RegisterWindowClass();
  // The window: a tool window (hidden) at rect (screen, frame included) kept above owner, made
  // in the nine steps of its creation with parent as its parent; FALSE when the class is missing
  // or the window, its status bar or its grid cannot be made.
  BOOL CreateEx(const QString& title, const RECT& rect, HWND parent, QWidget* owner = nullptr);
  BOOL IsWindow() const;
  // Destroys the window; the object (and its grid object) stays until deleted.
  BOOL DestroyWindow();

  // Records the document shown; the previous one.
  CDocument* SetDocument(CDocument* doc);
  CDocument* GetDocument() const { return document_; }
  CPWDoc* GetPWDoc() const;
  void SetTargetFrame(CFrameWnd* frame);
  CFrameWnd* GetTargetFrame() const { return target_; }
  CFrameWnd* GetOwnerFrame() const { return ownerFrame_; }
  PWGridCtl* GetGrid() const;
  PWGridCtl* GetGridCtl() const { return GetGrid(); }
  PWDocGridWindow* GetDocGridWindow() const;
  CEditToolBar& GetToolBar() { return toolBar_; }
  CPWStatusBar& GetStatusBar() { return statusBar_; }

  // The target frame shows its data, running its Data command when it does not.
  void EnsureDataShown();
  BOOL IsAlwaysOpen() const;
  void SetAlwaysOpen(BOOL on);
  // The callers' older names of the always-open state.
  BOOL IsKeptOpen() const { return IsAlwaysOpen(); }
  int SetKeepOpen(BOOL pressed);
  void LayoutGrid();
  // Refreshes the grid without re-reading it, and repaints the tool bar.
  void RefreshView();
  void RefreshGrid();
  int RefreshCount() const { return refreshes_; }
  // The smallest size of the window's frame.
  SIZE GetMinTrackSize() const;
  // The text of a status pane: for the cell pane "セル [reference]".
  QString GetMessageString(UINT id) const;
  void KeepOnScreen();

  // The text-target scheme: the window's activation (the caption's look), with the window under
  // the mouse for a deactivation.
  BOOL OnNcActivate(BOOL active, QWidget* underMouse = nullptr);
  // The close box only hides the window, through the chart frame; a close message destroys it.
  void OnCloseBox();
  void OnClose();
  void ActivateTargetParent();

  // The window's messages (the grid's, the bars', the links').
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void RefreshAfterTranspose();
  const std::vector<int>& ChangedSheets() const { return changedSheets_; }
  BOOL IsChangeTimerRunning() const { return changeTimer_ != 0; }

  // Printing the data sheets: the bags of the job from the print dialog's choice, numbered
  // consecutively from page 1 (the dialog's page range set to them); each page through the bag
  // that holds it. A dialog of another kind, or a sheet that cannot be made current, ends the
  // job with the user exception after string 3512.
  void BeginPrintData(CDC* dc, CPrintInfo* info, const RECT* area);
  void PrintDataPage(CDC* dc, CPrintInfo* info, const RECT* area);
  void EndPrintData();
  void ClearPrintBags();
  // Makes bag index of a sheet's used area (or its selection) from first; the page after its
  // last, 0 when it failed.
  int AddPrintBag(CDC* dc, CPrintInfo* info, int bagIndex, int sheet, int firstPage, BOOL selectionOnly);
  const std::vector<DataPrintBag*>& GetPrintBags() const { return printBags_; }
  const DataPrintBag* GetCurrentPrintBag() const { return currentPrintBag_; }

  // Linked data-sheet ranges.
  int NextFreeLinkId() const;
  CPWGridCntrItem* NewEmbeddedItem();
  void AddEmbeddedItem(CPWGridCntrItem* item);
  int GetEmbeddedItemCount() const { return int(LinkedItems().size()); }
  // The listed items that still exist, in creation order; an item its document deleted is gone.
  std::vector<CPWGridCntrItem*> LinkedItems() const;
  CPWGridCntrItem* FindItemById(int id) const;
  BOOL CanPasteLink();
  BOOL PasteLink();
  int AppendLinkMenus(QMenu* menu);
  int OpenLinkSource(int id);
  BOOL RemoveEmbeddedItem(int id);
  BOOL DetachItemById(int id);
  BOOL DeleteItemById(int id);
  void PostRefreshItem(CPWGridCntrItem* item);
  // Another item of the same sheet whose range meets range grown by a column and a row.
  CPWGridCntrItem* FindOverlappingItem(CPWGridCntrItem* item, const RECT& range) const;
  // The caption of a link's menu ("A1:C5 -> Book1").
  QString LinkMenuCaption(CPWGridCntrItem* item) const;

  void SetDlgCtrlID(UINT id) { id_ = id; }
  UINT GetDlgCtrlID() const { return id_; }
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  void MoveWindow(const RECT& rect);
  void GetWindowRect(RECT* rect) const;
  // SW_HIDE, SW_SHOWNA, SW_SHOWNORMAL and the like.
  void ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void Raise(QWidget* below = nullptr);
  QWidget* GetWidget() const;

 protected:
  const CommandMap* GetCommandMap() const override;

 private:
  class Window;
  struct Grid;
  friend class Window;
  int OnCreate(HWND parent);
  bool MakeGrid();
  void ReleaseGrid();
  void OnDestroy();
  void DeleteLinkedItems();
  void Unlist(CPWGridCntrItem* item);
  void OnSize();
  void OnMoved();
  void OnShowWindow(BOOL show);
  bool ShownInOwnFrame() const;
  CChildFrame* TargetChild() const;
  bool GridIsLive() const;
  bool FeaturesDisabled() const;
  bool IsTextTarget() const;

  // Messages.
  LRESULT OnGetEntryText(WPARAM wParam);
  LRESULT OnShowEntryText(WPARAM wParam, LPARAM lParam);
  LRESULT OnUpdateCellPane();
  LRESULT OnShowCellFormat(LPARAM lParam);
  LRESULT OnIsEntryBarShown();
  LRESULT OnCellChanged(WPARAM wParam, LPARAM lParam);
  void OnChangeTimer();
  LRESULT OnRecordAction(LPARAM lParam);
  LRESULT OnMoveCurrentCell(WPARAM wParam, LPARAM lParam);
  LRESULT OnSheetListChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridFocus();
  LRESULT OnQueryChartUse(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetCellDefaults(LPARAM lParam);
  LRESULT OnSetActive(LPARAM lParam);
  LRESULT OnTextBarEnableQuery(WPARAM wParam, LPARAM lParam);
  LRESULT OnToolBarContextMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnLinkArea(WPARAM wParam, LPARAM lParam);
  LRESULT OnRemoveItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnRefreshItem(WPARAM wParam);

  // Commands.
  void OnRecalculate();
  void OnImportData();
  void OnUpdateCharts();
  void OnToggleToolBar();
  void OnFormula();
  void OnCellFormat();
  void OnAlwaysOpen();
  void OnExportData();
  void OnFreeze();
  void OnNewSheet();
  void OnInsertRows();
  void OnInsertColumns();
  void OnDeleteRows();
  void OnDeleteColumns();
  void OnDeleteSheet();
  void OnSeriesInColumns();
  void OnSeriesInRows();
  void OnTranspose();
  void OnSort();
  void OnEditCommand(UINT id);
  void OnUpdateTextTargetCommand(CCmdUI* cmdUI);
  void OnUpdateFeatureCommand(CCmdUI* cmdUI);
  void OnUpdateCellFormatMenu(CCmdUI* cmdUI);
  void OnUpdateAlwaysOpen(CCmdUI* cmdUI);
  void OnUpdateExport(CCmdUI* cmdUI);
  void OnUpdateFreeze(CCmdUI* cmdUI);
  void OnUpdateNewSheet(CCmdUI* cmdUI);
  void OnUpdateInsertRows(CCmdUI* cmdUI);
  void OnUpdateInsertColumns(CCmdUI* cmdUI);
  void OnUpdateDeleteRows(CCmdUI* cmdUI);
  void OnUpdateDeleteColumns(CCmdUI* cmdUI);
  void OnUpdateDeleteSheet(CCmdUI* cmdUI);
  void OnUpdateSeriesInColumns(CCmdUI* cmdUI);
  void OnUpdateSeriesInRows(CCmdUI* cmdUI);
  void OnUpdateSort(CCmdUI* cmdUI);
  void OnUpdatePaste(CCmdUI* cmdUI);
  void OnUpdateEditCommand(CCmdUI* cmdUI);
  // The top-level window disabled around a modal data command.
  void RunDisabled(void (*work)(DataWind*));

  // Members in the order of the window's record.
  CEditToolBar toolBar_;
  std::unique_ptr<Window> window_;  // the tool window holding the bars and the grid
  CPWStatusBar statusBar_;
  CDocument* document_ = nullptr;
  CFrameWnd* ownerFrame_ = nullptr;
  CFrameWnd* target_ = nullptr;
  std::unique_ptr<Grid> grid_;
  UINT pasteFormat_ = 0;
  std::vector<uint32_t> linkedItems_;  // the items' live ids
  uintptr_t changeTimer_ = 0;
  uint32_t changeStarted_ = 0;
  std::vector<int> changedSheets_;
  UINT id_ = 0;
  int refreshes_ = 0;
  std::vector<DataPrintBag*> printBags_;  // owned
  DataPrintBag* currentPrintBag_ = nullptr;
};
