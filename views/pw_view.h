#pragma once
// The document view: the one view of a chart document window. It hosts a drawing window for
// every canvas (page) of the document, of which one is shown at a time, and at most one
// background drawing window; around the shown canvas it keeps two rulers and a corner button.
// Everything that acts on the current canvas goes through GetCurrentCanvasWnd.
//
// Its window is a widget with two scroll bars of its own around a client area (a native window
// of the registry, which gets the view's messages); the canvas windows, rulers and corner button
// are children of the client area.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "document/chart_windows.h"
#include "platform/win32/types.h"
#include "toolbox/mactypes.h"
#include "ui/controls/scroll_manager.h"
#include "ui/controls/scrolled_view.h"

class QAccessibleInterface;
class QScrollBar;
class QWidget;
class CDrawingWnd;
class CPrintStrategy;
class CPrintInfo;
class CDC;
class CCmdUI;
class CPWPrintingDialog;
class CBkDrawingWnd;
class CPWRuler;
class CTabButton;
struct RulerInfo;
class CPWPreviewView;
class QPrinter;
class PWDataBridge;
class CSetAxisTitles;

// Page setup's units: thousandths of an inch to hundredths of a millimetre, and back through
// whole screen pixels at dpi.
LONG PageSetupToMetric(LONG thousandths);
LONG PageSetupFromMetric(LONG hundredthsMm, int dpi);
// The header/footer sheet's paper length: whole inches of 18432 units.
int HeaderFooterPageUnits(LONG thousandths);

// Control ids of the view's children.
inline constexpr UINT kViewCanvasWndId = 8476;
inline constexpr UINT kViewBackgroundWndId = 8477;
inline constexpr UINT kViewVertRulerId = 8478;
inline constexpr UINT kViewHorzRulerId = 8479;
inline constexpr UINT kCmdTogglePageBreaks = 33014;
inline constexpr UINT kCmdEditFind = 32875;
inline constexpr UINT kCmdEditReplace = 32876;
// The view's strings.
inline constexpr int kStrCanvasCreateError = 3509;
inline constexpr int kStrBackgroundCreateError = 3508;
inline constexpr int kStrCanvasDeleteError = 3510;
inline constexpr int kStrPositionFormat2 = 2832;
inline constexpr int kStrPositionFormat0 = 2833;
// Ruler thickness, and the client position of every canvas window at scroll position (0, 0).
inline constexpr int kViewRulerThickness = 17;
inline constexpr int kViewCanvasOrigin = 17;
// A page whose window record carries it is no background the views count.
inline constexpr uint32_t kViewBackgroundExcludeFlag = 0x200000;

class CPaletteBar;
class CPWView : public PWChartViewWindow, public CScrollTarget {
 public:
  DECLARE_DYNAMIC(CPWView)
  CPWView();
  ~CPWView() override;
  CPWView(const CPWView&) = delete;
  CPWView& operator=(const CPWView&) = delete;
  // The document template's maker.
  static CObject* CreateObject();
  // The view whose window (client area) that is; null for any other window.
  static CPWView* FromHandle(HWND hwnd);

  // --- The window ---
  // Makes the view's window as a child of parent (a window backed by a widget: the frame's
  // client) at rect; WM_CREATE reaches OnCreate. FALSE when OnCreate answers -1 or the view has a
  // window already. The document is the one the view was added to (CDocument::AddView) before.
  virtual BOOL Create(HWND parent, const RECT& rect, UINT id);
  BOOL IsWindow() const override;
  // Destroys the window (WM_DESTROY reaches OnDestroy) with its children.
  virtual void DestroyWindow();
  // The outer widget (client area and scroll bars), null without a window.
  QWidget* GetWidget() const override;
  // The client area's widget.
  QWidget* GetClientWidget() const;
  QScrollBar* GetScrollBar(int bar) const;
  // The window that gets 35798 and 35799 (the frame); the parent window unless one is set.
  void SetOwnerWindow(HWND owner) { owner_ = owner; }
  HWND GetOwnerHwnd() override;
  // The frame that shows the view.
  void SetParentFrame(PWDocFrameWindow* frame) { parentFrame_ = frame; }
  PWDocFrameWindow* GetParentFrame() override { return parentFrame_; }
  // How a frame's background-editing flag is read; without one the child frame's flag.
  static void SetFrameBackgroundQuery(BOOL (*query)(PWDocFrameWindow* frame));

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual int OnCreate();
  virtual void OnInitialUpdate();
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  virtual void OnSetFocus(HWND old);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnDestroy();

  // --- Life cycle ---
  // The modeless data picker open on the view, null when none. The view does not own it: a
  // deactivation destroys its window (the dialog deletes itself) unless the document is shown in
  // place.
  void SetDataPicker(CWnd* picker) { dataPicker_ = picker; }
  CWnd* GetDataPicker() const { return dataPicker_; }
  // The view's pointer to its data picker, which the picker clears when its pick ends.
  CWnd** DataPickerSlot() { return &dataPicker_; }
  // The item is the active OLE item of the current canvas window; without container items (none
  // exist yet) or without a window, false.
  virtual BOOL IsSelected(const CObject* item);
  // The window's own accessibility (the view adds nothing): child ids are 1-based, 0 is the view
  // itself; points and locations are on the screen. A child that does not exist answers null, an
  // empty name or FALSE; a point outside the view answers -1.
  int get_accChildCount();
  QAccessibleInterface* get_accChild(int child);
  QString get_accName(int child);
  BOOL accLocation(int* left, int* top, int* width, int* height, int child);
  int accHitTest(int x, int y);
  // The strategy of the running print job, owned; deleted with the view or when replaced.
  CPrintStrategy* GetPrintStrategy() const { return printStrategy_.get(); }
  void SetPrintStrategy(std::unique_ptr<CPrintStrategy> strategy);

  // --- Printing ---
  // Chooses the print dialog, carries the document's paper to the printer, runs the dialog and
  // makes the job's strategy; FALSE when the user cancels.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  // Flags the output job in the preferences (as it finds it again at the end) and starts the
  // strategy.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // One page through the strategy; its status stays in GetPrintStatus.
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The data strategy when the data window is the text target, else by the canvas dialog's
  // print-what choice.
  std::unique_ptr<CPrintStrategy> CreatePrintStrategy(CPrintInfo* info);
  // Tests make the job's strategy in its place: a maker answering null leaves it to the view.
  using PrintStrategyMaker = std::function<std::unique_ptr<CPrintStrategy>(CPWView* view, CPrintInfo* info)>;
  static PrintStrategyMaker SetPrintStrategyMaker_seam(PrintStrategyMaker maker);
  int16_t GetPrintStatus() const { return printStatus_; }
  // The print commands: the job with the printing window; a job with nothing to print says so.
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnUpdateFilePrint(CCmdUI* cmdUI);
  // The printing window of the running job, null outside one.
  CPWPrintingDialog* GetPrintingDialog() const { return printingDialog_.get(); }
  BOOL IsJobReady(CDC* dc, CPrintInfo* info) override;
  BOOL IsPageDone(CPrintInfo* info) override;
  void OnPrintingStarted(CDC* dc, CPrintInfo* info) override;
  void OnPrintingPage(CDC* dc, CPrintInfo* info) override;
  void OnPrintingEnded(CDC* dc, CPrintInfo* info) override;
  // --- Page setup, the print job, preview, header/footer (pw_view_page_setup.cpp) ---
  // 57605: the system's page setup on the application's printer; OK stores the paper, its
  // orientation and margins in the document and gives every canvas the printable size.
  void OnFilePageSetup();
  void OnUpdateFilePageSetup(CCmdUI* cmdUI);
  // 57607's menu text names what prints (1777 data, 1778 canvas).
  void OnUpdateFilePrintText(CCmdUI* cmdUI);
  // The class library's job with the view's additions; FALSE when nothing was printed through.
  BOOL RunPrintJob(BOOL direct);
  // The name the last job was given (its document name, cut to 31 characters).
  const QString& GetLastJobName() const { return lastJobName_; }
  // The pages the last job printed, in order.
  const std::vector<int>& GetPrintedPages() const { return printedPages_; }
  // 57609: the preview with its bar, or 3489 without a default printer.
  void OnFilePrintPreview();
  BOOL DoPrintPreview();
  // Every page of a job drawn into printer, as in a preview.
  void PaintPreview(QPrinter* printer);
  void ClosePreview();
  // 58112.
  void OnPreviewClose();
  CPWPreviewView* GetPreviewView() const { return preview_; }
  // The paper the preview shows its pages on, in inches, orientation applied; empty without one.
  QSizeF GetPreviewPageSize() const;
  // 32840 and 33014.
  void OnHeaderFooter();
  void OnUpdateHeaderFooter(CCmdUI* cmdUI);
  void OnTogglePageBreaks();
  void OnUpdateTogglePageBreaks(CCmdUI* cmdUI);
  // The main frame's bars context menu at a screen point.
  void ShowBarsContextMenu(int x, int y) override;
  // The initial scroll extent: the document's initial view size (hundredths of an inch) in
  // pixels at the screen's resolution.
  static SIZE InitialViewPixels(int width100, int height100, int dpiX, int dpiY);

  // --- Canvases ---
  // Unless listOnly, the background window in background editing mode; else the window of the
  // bag at the current index (null past the list).
  CDrawingWnd* GetCurrentCanvasWnd(BOOL listOnly = FALSE);
  // Null when index is not below the canvas count or the list has no bag there.
  CDrawingWnd* GetCanvasWndAt(int index);
  PWDrawingWindow* GetCurrentDrawingWindow(BOOL listOnly = FALSE) override;
  PWDrawingWindow* GetDrawingWindowAt(int index) override;
  // True in background editing mode.
  BOOL IsCurrentCanvasWndValid();
  // The document's in-place deactivation ends a background edit.
  void EndCurrentBackgroundEdit() override;
  void EndTextEditing() override;
  void FinishOpenNow() override;
  // The current page's drawing window hosts the items made or loaded while it is current.
  PWItemHostWindow* GetCurrentItemHost() override;
  // The index of the canvas that shows the page, -1 when none does.
  int FindCanvasIndex(int32_t pageId) const;
  BOOL IsBackgroundMode();
  // The backgrounds in background editing mode, else the list.
  int GetCanvasCount() override;
  int GetCurrentCanvasIndex() override;
  int GetCanvasTop(int) const { return 0; }
  // Where every canvas window stands in the client area at scroll position (0, 0).
  POINT GetCanvasOffset() const { return canvasOrigin_; }
  // Windows made so far: one above the list while AddCanvas runs or after it failed.
  int GetMadeCanvasCount() const { return canvasCount_; }
  int GetListLength() const override { return int(bags_.size()); }
  tagPWCanvasBag* GetCanvasBag(int index) const override;
  PWDrawingWindow* GetListWindow(int index) const override;
  int GetShownCanvasIndex() const { return shownCanvasIndex_; }

  // A new canvas window and bag at the end of the list; its index, or -1 (string 3509).
  virtual int AddCanvas(BOOL attaching);
  void SetCurrentCanvas(short index) override;
  // The navigator's slides tree told of the canvas at index: it names it and shows it current.
  void TellNavigatorOfCanvas(int index, tagPWCanvasBag* bag);
  // 1 when made, 0 when it existed or failed (string 3508).
  virtual BOOL CreateBackgroundWnd();
  virtual void DestroyBackgroundWnd();
  CBkDrawingWnd* GetBackgroundWnd() const override { return background_; }
  // The window of the first bag other than skip whose name equals name without its trailing
  // white space (case kept); null when none.
  CDrawingWnd* FindCanvasByName(const QString& name, const tagPWCanvasBag* skip = nullptr);
  // Sets the application's ruler-preferences flag.
  void ApplyRulerPrefs();

  // --- Rulers ---
  BOOL GetRulersShown() const { return rulersShown_; }
  SIZE GetRulerInset() const { return rulerInset_; }
  SIZE GetRulerThickness() const { return rulerThickness_; }
  CPWRuler* GetVertRuler() const { return vertRuler_.get(); }
  CPWRuler* GetHorzRuler() const { return horzRuler_.get(); }
  CTabButton* GetCornerButton() const { return cornerButton_.get(); }
  // Shows or hides the rulers and the corner button; the inset follows. The new flag.
  BOOL ToggleRulers();
  int RedrawRulers();

  // --- Scrolling ---
  void CalcScrollSizes(SIZE* total, SIZE* page, SIZE* line, BOOL single);
  void ApplyScrollSizes(int mapMode, int cx, int cy, const SIZE* page, const SIZE* line);
  SIZE GetTotalSize() const { return totalSize_; }
  SIZE GetPageScrollSize() const { return pageSize_; }
  SIZE GetLineScrollSize() const { return lineSize_; }
  // Scrolls so that point (scroll coordinates) is the top left of the visible area; 0 without a
  // current canvas window.
  int ScrollToPoint(const POINT* point);
  void CenterOnPoint(const POINT* point);
  void ScrollToCanvasTop();
  // The vertical position that shows the bottom of canvas index; 0 for an invalid index.
  int GetCanvasBottomScroll(int index);
  void ScrollToCanvasBottom();
  POINT GetScrollPos() const;
  // The current canvas window's zoom; 0 without one.
  double GetCurrentZoom();
  CScrollManager& GetScrollManager() { return scrollManager_; }
  // Zooms every canvas (the background window in background editing mode) from oldPercent to
  // newPercent, keeping the visible part of the page in place; 1.
  int ApplyZoomChange(int newPercent, int oldPercent) override;
  // The view's own scroll bars and the wheel come here as WM_VSCROLL, WM_HSCROLL and
  // WM_MOUSEWHEEL with the system's codes.
  void OnVScroll(UINT code, UINT pos, HWND bar);
  void OnHScroll(UINT code, UINT pos, HWND bar);
  BOOL OnMouseWheel(UINT flags, short delta, POINT point);
  // The backdrop around the shown canvas; the canvas window's area is excluded first. TRUE.
  BOOL OnEraseBkgnd(HDC dc);
  // Bitmap 5165 tiled over area (less the ruler inset); the result of the final copy, 0 when the
  // bitmap is missing or the area empty. The workspace colour when a memory context fails.
  int PaintBackground(HDC dc, const RECT* area);
  // Loads the process-wide backdrop bitmap (any previous one deleted); FALSE when it is missing.
  static BOOL LoadBackgroundBitmap();
  static HBITMAP GetBackgroundBitmap();
  // The view uses its own window scroll bars, never a sibling's: null.
  HWND GetScrollBarCtrl(int bar) const;
  // Drag-and-drop scrolling does not move the view: FALSE, nothing scrolled.
  BOOL OnScrollBy(SIZE size, BOOL doScroll);
  // The last view rectangle OnSize compared (screen coordinates).
  static RECT GetLastViewRect();
  static void SetLastViewRect(const RECT& rect);
  // How the state of the frame that shows the view is read (SIZE_MAXIMIZED, SIZE_MINIMIZED or
  // SIZE_RESTORED); without one the child frame's.
  static void SetFrameStateQuery(int (*query)(CPWView* view));
  int GetFrameSizeType();
  // Set while a read document is being finished: scrolling does nothing then.
  bool IsFinishingDocument() const { return finishing_; }
  void SetFinishingDocument(bool on) { finishing_ = on; }

  // CScrollTarget
  HWND GetScrollWindow() const override { return m_hWnd; }
  int GetScrollPosition(int bar) const override;
  void SetScrollPosition(int bar, int position, BOOL redraw) override;
  int GetScrollLimit(int bar) const override;
  void ScrollClientArea(int dx, int dy, const RECT& clip, RECT* outRect) override;

  // PWDocViewWindow
  bool IsLiveWindow() override { return IsWindow(); }
  LRESULT SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Invalidate(bool erase) override;
  bool RulersShown() override { return rulersShown_ != 0; }
  void ReleaseCanvases() override;

  const QString& GetPositionFormat(bool twoDecimals) const {
    return twoDecimals ? positionFormat2_ : positionFormat0_;
  }

  // --- Private messages ---
  // The messages of the view's own table that WindowProc does not answer itself: TRUE with
  // *result set when message is one of them.
  BOOL OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The current canvas window's units (inches without one).
  int GetCurrentUnits() override;
  // Sets the current canvas window's units and invalidates both rulers; the previous units.
  int SetCurrentUnits(int units, BOOL redraw);
  // The pointer over the view (view client coordinates) moves the rulers' pointer lines; the
  // button going up clears their tracking rectangles.
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  // 33809: the canvas name into a 256-character buffer (a default one is given); 0 without it.
  LRESULT OnGetCanvasName(int index, char16_t* buffer);
  // 33810: 0 when the index is out of range or the name is taken (string 3452 shown).
  LRESULT OnRenameCanvas(int index, const char16_t* name);
  // 33812: the current index, 0 for an index out of range.
  LRESULT OnSelectCanvas(int index, LPARAM endBackgroundEdit);
  // 33839: 0 previous, 1 next; 1 when moved.
  LRESULT OnStepCanvas(WPARAM next, LPARAM reserved);
  // 39253: the page of record (index at 0, page id at 4, flags at 8) attached to a canvas
  // window; the page id, or -1.
  LRESULT OnAttachPage(WPARAM makeCurrent, const void* record);
  // The window's page sized to the document record's page, as a page read from a file is.
  static void SizePageToDocument(CDrawingWnd* wnd);
  // 40255: the pointer at (x, y) of the canvas window shown to the rulers and the status bar.
  LRESULT OnPointerPosition(int x, int y);
  // 40256: the rulers' tracking rectangle from two core points (v before h).
  LRESULT OnTrackingRect(const void* start, const void* end);
  // 39258: the edited paragraph handed to both rulers (mode 0 leaves text mode).
  void OnRulerTextMode(int mode, const RulerInfo* report);
  // 35838: a command's update object (a CCmdUI) through the current canvas window.
  LRESULT OnUpdateThroughCanvas(void* cmdUI, LPARAM command);
  // 33321: a navigator record (536 bytes) from a canvas.
  LRESULT OnNavigatorRecord(const void* record);
  // The text last sent to the status bar with 40257 (pane 3).
  const QString& GetPositionText() const { return positionText_; }

  // --- Drawing tools ---
  // Makes tool current on the main frame's palette bar, the chart tool bar's zoom button and the
  // zoom tool mode kept in step; the previous tool (1 without a palette bar window).
  int SelectTool(int tool);
  // 32835 and 2104: the zoom tool on (in, or out with Ctrl down) or off again.
  void OnZoomTool();
  // 2082, 2105, 2106, 2111, 2112, 2116, 2117, 2120, 2121, 2125, 2126: the tool of the command.
  void OnToolCommand(UINT id);
  // 1765: the zoom tool cancelled.
  void OnCancelZoomTool();
  // 32890 delete: the current drawing window's selection, as the Delete key deletes it.
  void OnEditDelete();
  void OnUpdateEditDelete(CCmdUI* cmdUI);
  // 32935-32944: the zoom presets 25 % to 400 % and the fit to the window, carried out by the
  // frame as every zoom change.
  void OnZoomPreset(UINT id);
  // The zoom at which the current canvas's page fits the view's client area beside the rulers
  // and the shown scroll bars, 0.25 to 4; 1 without a canvas.
  double FitToWindowZoom();
  void OnUpdateZoomPreset(CCmdUI* cmdUI);

  // --- Tools, keys and forwarded commands (pw_view_tools.cpp) ---
  // None while canvases are read; else the main frame's.
  CPaletteBar* GetPaletteBar();
  void SyncPaletteFloatingState(int flag);
  // 2092, 2097 to 2099: the palette of the command opened.
  void OnPaletteCommand(UINT id);
  // 2129 copy and 2088 apply the selection's properties, 2090 gradient, 2091 shadow.
  void OnSelectionToolCommand(UINT id);
  // The tools' and palettes' update; the zoom tool's.
  void OnUpdateToolCommand(CCmdUI* cmdUI);
  void OnUpdateZoomTool(CCmdUI* cmdUI);
  // 32884 next and 32885 previous canvas.
  void OnNextCanvas();
  void OnPreviousCanvas();
  void OnUpdateNextCanvas(CCmdUI* cmdUI);
  void OnUpdatePreviousCanvas(CCmdUI* cmdUI);
  // 2080: the rulers shown or hidden, the frame told.
  void OnRulersCommand();
  void OnUpdateRulersCommand(CCmdUI* cmdUI);
  // 32866: on to the data window of the document's frame.
  void OnImportData();
  void OnUpdateImportData(CCmdUI* cmdUI);
  // Tool letters and navigation keys; TRUE when the key was taken.
  BOOL OnKeyDown(UINT key, UINT repeat, UINT flags);
  // --- end of tools and keys ---

  // --- Object and editing commands (pw_view_object_commands.cpp) ---
  // The selection rule of the object commands; lockMatters adds: no selected object is locked.
  BOOL SelectionRuleHolds(BOOL lockMatters);
  void OnSelectAll();
  void OnUpdateSelectAll(CCmdUI* cmdUI);
  void OnUndo();
  // 32920, 32964-32967, 32975, 32976, 32968-32974, 33029, 33030: the selection's command.
  void OnSelectionCommand(UINT id);
  void OnUpdateSelectionCommand(CCmdUI* cmdUI);
  // 32962 / 32961 rotate left / right, 33031 / 33032 flip, 32963 by an angle, 32977 reshape.
  void OnTransformCommand(UINT id);
  void OnUpdateTransformCommand(CCmdUI* cmdUI);
  void OnRotateByAngle();
  void OnUpdateRotateByAngle(CCmdUI* cmdUI);
  // 32953: a text box 60 by 40 pixels into the visible part of the page; the point it gets.
  void OnInsertText();
  POINT InsertTextPoint();
  // 33002, 33004: on to the current drawing window. The update of these and of 32953.
  void OnInsertCommand(UINT id);
  void OnUpdateInsertCommand(CCmdUI* cmdUI);
  void OnUpdateFormatObject(CCmdUI* cmdUI);
  void OnFormatText();  // 32955
  void OnUpdateLinksPlaceholder(CCmdUI* cmdUI);  // 33084
  void OnLinkItem(UINT id);  // 26000-26256 open, 27000-27256 remove
  void OnUpdateFormatText(CCmdUI* cmdUI);
  void OnFormatObject();  // 32985
  void OnDefaultObjectProperties();  // 33034
  void OnUpdateDefaultObjectProperties(CCmdUI* cmdUI);
  // 33069 / 33070: the selected object's properties copied, or the copied ones given to the
  // selection, by the current drawing window.
  void OnPropertiesCommand(UINT id);
  void OnUpdatePropertiesCommand(CCmdUI* cmdUI);
  // 32898: the colour editor over the document's colours.
  void OnColorPalette();
  void OnUpdateColorPalette(CCmdUI* cmdUI);
  void OnUpdatePasteLink(CCmdUI* cmdUI);
  void OnUpdateManageLinks(CCmdUI* cmdUI);
  // 35959 / 35960: palette file of kind 0 or 1 read or written; 0 for another kind.
  LRESULT OnLoadPaletteFile(WPARAM kind);
  LRESULT OnSavePaletteFile(WPARAM kind);
  // --- end of object and editing commands ---

  // --- Canvas and display commands (pw_view_commands.cpp) ---
  // The data window first while it is the main frame's text target, then the view's own route.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The main window is a window, the data window is not the text target and the lock mask's
  // byte 0 is clear.
  BOOL IsCanvasCommandAvailable();
  // 2137, 2133, 2134.
  void OnRulersAndGrid();
  void OnUpdateRulersAndGrid(CCmdUI* cmdUI);
  void OnToggleGrid();
  void OnUpdateToggleGrid(CCmdUI* cmdUI);
  void OnToggleSnapToGrid();
  void OnUpdateToggleSnapToGrid(CCmdUI* cmdUI);
  // 32870, 32921, 32957, 32958.
  void OnNewCanvas();
  void OnUpdateCanvasCommand(CCmdUI* cmdUI);
  void OnDeleteCanvas();
  void OnUpdateDeleteCanvas(CCmdUI* cmdUI);
  void OnCanvasName();
  void OnCanvasSize();
  // Deletes the canvas at index (-1 the current one); 0 when refused (the last canvas, an index
  // past the list).
  virtual BOOL DeleteCanvas(int index);
  // 32923 and the tool bar toggles 32926, 33035, 32927, 32928, 32929, 33051, 32930, 59393.
  void OnToggleNavigator();
  void OnUpdateToggleNavigator(CCmdUI* cmdUI);
  void OnToggleBar(UINT id);
  void OnUpdateToggleBar(CCmdUI* cmdUI);
  // 33060, 33059, 2341.
  void OnToggleBackground();
  void OnTogglePlaceholders();
  void OnToggleInvertedData();
  void OnUpdateDisplaySwitch(CCmdUI* cmdUI);
  // The DocRecord the current canvas's window record refers to; null without a current canvas.
  Handle GetCurrentCanvasDocRecord() override;
  // With withUpdate OnUpdate first; then the scroll bars.
  void RefreshLayout(BOOL withUpdate);
  // 35952: the object selected on its page (switched to first); 0 without a current canvas.
  LRESULT OnSelectNavigatorObject(WPARAM objectId, LPARAM pageId);
  // 35954: a navigator notification code 1-13 with its value; 0.
  LRESULT OnNavigatorNotify(WPARAM code, LPARAM value);
  // 39255: the current canvas through the pointer; 0 without a current drawing window.
  LRESULT OnGetCurrentCanvas(WPARAM canvasOut);
  // 33903: the rulers shifted by minus the scroll distance in pixels; 0.
  LRESULT OnRulersScrolled(int dx, int dy);
  // WM_DISPLAYCHANGE: 1.
  LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
  // WM_CONTEXTMENU at a screen point: the bars menu unless the lock mask's byte 0 is set.
  void OnContextMenu(int x, int y);

  // --- Edit and chart commands handed to the current drawing window (pw_view_edit_commands.cpp) ---
  // 57635 cut, 57634 copy, 57637 paste; 32947 chart notes.
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnUpdateEditCutCopy(CCmdUI* cmdUI);
  void OnUpdateEditPaste(CCmdUI* cmdUI);
  // 57639 paste special, 32999 paste as picture, 32893 duplicate the active item.
  void OnEditPasteSpecial();
  void OnUpdateEditPasteSpecial(CCmdUI* cmdUI);
  void OnPasteAsPicture();
  void OnUpdatePasteAsPicture(CCmdUI* cmdUI);
  void OnDuplicateItem();
  void OnUpdateDuplicateItem(CCmdUI* cmdUI);
  void OnChartNotes();
  void OnUpdateChartNotes(CCmdUI* cmdUI);
  // 編集 › 検索 and 置換: the cells of the data sheets while the data window is active, else the
  // texts of the canvases.
  void OnEditFind();
  void OnEditReplace();
  void OnUpdateEditReplace(CCmdUI* cmdUI);

  // --- Chart and axis commands (pw_view_chart_commands.cpp) ---
  // 33037-33047 and the radar axes 34471-34727: the axis sheet of the current chart; one update
  // for all of them and 33079, which rebuilds the axis submenu.
  void OnValueAxis();
  void OnCategoryAxis();
  void OnXAxis();
  void OnYAxis();
  void OnZAxis();
  void OnSeriesAxis();
  void OnRadiusAxis();
  void OnAngleAxis();
  void OnSphereAxis();
  void OnVectorAxis();
  void OnRangeAxis();
  void OnRadarAxis(UINT id);
  void OnUpdateAxisMenu(CCmdUI* cmdUI);
  // The axis sheet of the command for the current chart; FALSE when none opened.
  BOOL OpenAxisSheet(UINT command);
  // 32841, 32990 and 33075: the options of the base or overlay chart.
  void OnChartOptions();
  void OnOverlayChartOptions();
  void OnUpdateChartOptions(CCmdUI* cmdUI);
  void OnOverlay();          // 32991
  void OnUpdateOverlay(CCmdUI* cmdUI);
  void OnLegend();           // 32992
  void OnUpdateLegend(CCmdUI* cmdUI);
  void OnSymbols();          // 33028
  void OnUpdateSymbols(CCmdUI* cmdUI);
  void OnShowValues();       // 32993
  // 32892: the OLE item's properties dialog, which Linux does not have: always unavailable.
  void OnOleItemProperties();
  void OnUpdateOleItemProperties(CCmdUI* cmdUI);
  void OnUpdateShowValues(CCmdUI* cmdUI);
  void OnAddDataTable();     // 32998
  void OnUpdateAddDataTable(CCmdUI* cmdUI);
  void OnErrorBars();        // 32995
  void OnUpdateErrorBars(CCmdUI* cmdUI);
  void OnCurveFit();         // 32996
  void OnUpdateCurveFit(CCmdUI* cmdUI);
  void OnDepth();            // 32994
  void OnUpdateDepth(CCmdUI* cmdUI);
  void On3DView();           // 32997
  void OnUpdate3DView(CCmdUI* cmdUI);
  void OnPictograph();       // 33057
  void OnUpdatePictograph(CCmdUI* cmdUI);
  void OnResetChart();       // 32989
  void OnUpdateResetChart(CCmdUI* cmdUI);
  void OnUpdateChartData();  // 32838
  void OnUpdateUpdateChartData(CCmdUI* cmdUI);
  void OnUpdateAllCharts();  // 32867
  void OnUpdateUpdateAllCharts(CCmdUI* cmdUI);
  // Command-lock byte 0 clear, a main window, not the data-window target, a drawing window.
  BOOL ChartRule();

  // --- Background, library and style-set commands (pw_view_backgrounds.cpp) ---
  void OnCommonBackground();                      // 33011
  void OnUpdateCommonBackground(CCmdUI* cmdUI);   // also rebuilds the background list
  void OnCanvasBackground();                      // 33012
  void OnUpdateCanvasBackground(CCmdUI* cmdUI);
  void OnNewBackground();                         // 33058
  void OnApplyBackground();                       // 33066
  void OnRelinkBackground();                      // 33067
  void OnUpdateRelinkBackground(CCmdUI* cmdUI);
  void OnEndBackgroundEdit();                     // 33068
  void OnUpdateEndBackgroundEdit(CCmdUI* cmdUI);
  void OnBackgroundItem(UINT id);                 // 34085-34341
  void OnUpdateBackgroundItem(CCmdUI* cmdUI);
  void OnApplyLibraryItem();                      // 33054 and 33055
  void OnUpdateApplyLibraryPicture(CCmdUI* cmdUI);
  void OnUpdateApplyLibraryChart(CCmdUI* cmdUI);
  void OnAddToLibrary();                          // 33056
  void OnUpdateAddToLibrary(CCmdUI* cmdUI);
  void OnOpenStyleSet();                          // 33048
  void OnSaveStyleSet();                          // 33049
  // 33058, 33066, 33048, 33049: enabled while command-lock byte 0 is clear.
  void OnUpdateBackgroundCommand(CCmdUI* cmdUI);
  // The background list's items: command id to background id, refilled by 33011's update.
  const std::map<uint16_t, int16_t>& GetBackgroundItemMap() const { return backgroundItems_; }
  // Whether the current canvas's page links to the document's common background.
  BOOL UsesCommonBackground();

  // --- Chart gallery, data picker, axis titles and chart errors (pw_view_chart_gallery.cpp) ---
  // 32862.
  void OnChartGallery();
  void OnUpdateChartGallery(CCmdUI* cmdUI);
  // The gallery with mode (sample data); on OK the chosen chart on the target canvas.
  void OpenChartGallery(int mode) override;
  // 1 when data is there for the chart; *picked the picker's pick value.
  int PickChartData(PWDataBridge* bridge, int chartType, BOOL useSheet, int* picked);
  BOOL OpenAxisTitles(int chartType) override;
  void ApplyAxisTitles(CSetAxisTitles* dialog);
  void ReportChartError(short code) override;

 protected:
  const CommandMap* GetCommandMap() const override;
  // The windows the view makes (tests give others).
  virtual CDrawingWnd* NewDrawingWnd();
  virtual CBkDrawingWnd* NewBackgroundWnd();
  // The background-editing flag of the frame that shows the view.
  virtual BOOL GetFrameBackgroundFlag();

  // Message handlers of the scrolling messages.
  LRESULT OnMoveWindows(int dx, int dy);
  // 35800: a read document is finished.
  LRESULT OnFinishDocument();
  // The current page redrawn from the loop, once however often asked before it runs.
  void PostRedraw();
  void OnPaint();
  template <class View>
  friend bool scrolledview::AnswerCommonMessage(View& view, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result);

 private:
  void CheckScrollBars();
  // Scrolls through the manager with the canvas window's redrawing suspended, and repaints what
  // became visible of it (as its pending rectangle, at once, when storePending).
  void ScrollCanvasTo(CDrawingWnd* wnd, POINT to, bool storePending);
  void UpdateScrollBars();
  void LayoutParts();
  friend class CPWViewWidget;
  void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam);

  CScrollManager scrollManager_;
  std::unique_ptr<CPWRuler> vertRuler_;
  std::unique_ptr<CPWRuler> horzRuler_;
  std::unique_ptr<CTabButton> cornerButton_;
  BOOL rulersShown_ = 1;
  SIZE rulerInset_{kViewRulerThickness, kViewRulerThickness};
  int canvasCount_ = 0;
  int shownCanvasIndex_ = 0;
  int currentCanvasIndex_ = 0;
  std::vector<tagPWCanvasBag*> bags_;  // owned
  CBkDrawingWnd* background_ = nullptr;  // owned
  SIZE totalSize_{0, 0};
  SIZE pageSize_{0, 0};
  SIZE lineSize_{0, 0};
  int mapMode_ = 0;  // none until the first scroll sizes
  QString positionFormat2_;
  QString positionFormat0_;
  SIZE rulerThickness_{kViewRulerThickness, kViewRulerThickness};
  POINT canvasOrigin_{kViewCanvasOrigin, kViewCanvasOrigin};
  int16_t printStatus_ = 0;
  QString positionText_;  // kept while the status bar reads it
  CWnd* dataPicker_ = nullptr;                     // not owned
  std::unique_ptr<CPrintStrategy> printStrategy_;
  std::unique_ptr<CPWPrintingDialog> printingDialog_;
  bool printDirect_ = false;
  bool jobBitFound_ = false;  // the preferences' output-job bit as the job found it
  QString lastJobName_;
  std::vector<int> printedPages_;
  CPWPreviewView* preview_ = nullptr;       // a window of its own, closed with the view
  std::unique_ptr<QPrinter> previewPrinter_;

  QWidget* widget_ = nullptr;        // the outer widget; deleted with the window
  QWidget* client_ = nullptr;        // its client area, the native window's widget
  QScrollBar* scrollBars_[2] = {nullptr, nullptr};
  int scrollPos_[2] = {0, 0};
  bool laying_ = false;
  bool finishing_ = false;
  // The view has posted itself the read document's finish, not yet run.
  bool finishPosted_ = false;
  // A redraw of the current page is posted and not yet done (a redraw done since serves it).
  bool redrawWaiting_ = false;
  int sizeDepth_ = 0;  // a read document is being finished: no scrolling   // the parts are being laid out
  bool settingBar_ = false;  // a bar's value is being set by the view
  HWND owner_ = 0;
  PWDocFrameWindow* parentFrame_ = nullptr;

  // The background list's items (pw_view_backgrounds.cpp).
  std::map<uint16_t, int16_t> backgroundItems_;
};
