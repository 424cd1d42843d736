#pragma once
// The drawing window: the child window of a document view that shows one canvas (one page). It
// owns the canvas (a CPWCanvasWin bound to its window), sizes itself to the page grid at its
// zoom plus the 5-pixel page shadow, paints the canvas with the selection, the page frame and
// its shadow, and answers the private messages through which the canvas asks for Windows
// services. Nearly every operation needs the canvas ("present") and most also that it is still
// valid ("valid"); without it they do nothing and answer 0.
#include <QImage>
#include <QRegion>
#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "core/page_point_rect.h"
#include "document/chart_windows.h"
#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"

class QWidget;
class CPWCanvas;
class CPWDoc;
class CPWView;
class COleClientItem;
class CPWCntrItem;
struct CanvasPasteRequest;
struct CDRS;
struct ChartOptionsRequest;
class ShowValuesWindow;

// The drawing windows' class, and the constants every window shares.
inline constexpr char kDrawingWndClass[] = "EfxCanvas";
inline constexpr int kDrawingWndShadow = 5;
inline constexpr double kDrawingWndMinZoom = 0.25;
inline constexpr double kDrawingWndMaxZoom = 4.0;
inline constexpr int kDrawingWndMaxPages = 10;
// Drop effects.
inline constexpr int32_t kDropEffectNone = 0;
inline constexpr int32_t kDropEffectCopy = 1;
inline constexpr int32_t kDropEffectMove = 2;
inline constexpr int32_t kDropEffectLink = 4;
// The tool the window sets before it applies text attributes.
inline constexpr int16_t kTextAttributeTool = 17;
// The in-place text editor's control id and its notifications.
inline constexpr UINT kTextEditorId = 9038;
// The first of the chart type names: the name of type t is string kChartTypeNameBase + t.
inline constexpr int kChartTypeNameBase = 11000;
// The text bar's colour kept in the character format's cookie field.
inline constexpr DWORD kCharFormatCookieColour = 0x400;
inline constexpr size_t kCharFormatCookieOffset = 104;
// The commands the window handles itself.
inline constexpr UINT kCmdExportCanvasImage = 33004;
inline constexpr UINT kCmdImportImage = 33002;
inline constexpr UINT kCmdSelectAll = 57642;
inline constexpr UINT kCmdChartNotes = 32947;
inline constexpr UINT kCmdPasteAsPicture = 32999;
inline constexpr UINT kCmdDuplicateItem = 32893;
inline constexpr UINT kCmdCurveFit = 32996;
inline constexpr UINT kCmdEquationEditor = 32933;

// The paragraph request of the text bar: its mask word (PFM_ALIGNMENT, 0x08, asks for the
// alignment) and the alignment 1 left, 2 right, 3 centre, 4 justified.
using DrawingWndParagraphRequest = PARAFORMAT2;

// Shared by the paint handler and the show-values window: the current drawing surface.
void PushDrawingSurface(HDC dc);  // pushes the current GDI+ surface and makes one on dc
void PopDrawingSurface();         // flushes, deletes, pops back

// The first item of the document's page items whose record has the id; null for none.
CPWCntrItem* FindItemById(CPWDoc* doc, int16_t id);

// True for the chart types drawn in three dimensions.
bool IsThreeDChartType(int32_t type);

class CDrawingWnd : public PWDrawingWindow {
 public:
  DECLARE_DYNAMIC(CDrawingWnd)
  CDrawingWnd();
  ~CDrawingWnd() override;
  CDrawingWnd(const CDrawingWnd&) = delete;
  CDrawingWnd& operator=(const CDrawingWnd&) = delete;

  // Whether the application recorded a failure in a window procedure; installed at start-up.
  using FailureQuery = BOOL (*)();
  static void SetFailureQuery(FailureQuery query);

  // A child window of parent (a window backed by a widget, normally the view's) at rect in the
  // parent's client coordinates; a rectangle of (-1, -1, -1, -1) makes an empty window there.
  // doc is the document whose paper the page takes (none: the default page). FALSE when the
  // window or its canvas cannot be made.
  virtual BOOL Create(HWND parent, DWORD style, const RECT& rect, UINT id, CPWDoc* doc);
  BOOL IsWindow() const override;
  virtual void DestroyWindow();
  QWidget* GetWidget() const override;
  CPWDoc* GetDocument() const override { return document_; }
  CPWView* GetParentView() const;   // the view whose client the window lives in, or null
  PWChartViewWindow* GetParentChartView() const override;
  HWND GetParentFrameHwnd() const;  // the frame that shows the view (33878 goes there)

  // The create handler: the canvas for the window, its ruler settings and page size; -1 fails
  // the creation.
  virtual int OnCreate();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // 39260: a page edit's undo record becomes an action of the document's history.
  LRESULT OnOfferUndoRecord(GrafPtr port, Handle record);
  // 39261: the step of that record leaves the history again.
  LRESULT OnWithdrawUndoRecord(Handle record);

  CPWCanvas* GetCanvas() const override { return canvas_; }

  // --- The operations in their slot order ---
  virtual void DestroyCanvas();                                   // 1
  virtual void ApplyRulerPrefs();                                 // 2
  virtual int32_t GetMinimumDataCount(int32_t type);              // 3
  int32_t HasEnoughData(int32_t type) override;                    // 4
  virtual int32_t ReorderSelection(int32_t how);                  // 5: 0 front, 1 forward, 2 back, 3 backward
  virtual int32_t GroupSelection();                               // 6
  virtual int32_t UngroupSelection();                             // 7
  virtual int32_t AlignSelection(int32_t mask);                   // 8
  virtual int32_t FlipSelection(BOOL vertical);                   // 9
  virtual int32_t RotateSelection(int32_t angle, BOOL clockwise);  // 10
  virtual BOOL CanTransformSelection(BOOL rotate);                // 11
  virtual BOOL CanReshapeSelection();                             // 12
  virtual int32_t ReshapeSelection();                             // 13
  virtual BOOL LockSelection(int32_t lock);                       // 14
  virtual BOOL CanAddDataTable();                                 // 15
  virtual int32_t AddDataTable();                                 // 16
  virtual int32_t UpdateChartData();                              // 17
  virtual int32_t PropertiesCommand(BOOL copy);                   // 18
  virtual int32_t ShadowCommand();                                // 19
  virtual int32_t GradientCommand();                              // 20
  virtual int32_t DuplicateSelection();                           // 21
  virtual int32_t GetDefaultObjectAttributes(void* fill, void* line);        // 22
  virtual int32_t SetDefaultObjectAttributes(const void* fill, const void* line);  // 23
  virtual BOOL IsThreeDChart();                                   // 24
  virtual int32_t GetChartRecord55(void* out);                    // 25
  virtual int32_t SetChartRecord55(const void* in);               // 26
  virtual int32_t SelectCurrentChart(BOOL select);                // 27
  virtual int32_t ApplyChartPosition(void* record);               // 28
  virtual BOOL IsLineFamilyChart();                               // 29
  virtual BOOL IsSeriesChart();                                   // 30
  virtual int32_t GetChartType(int32_t flag);                     // 31
  virtual int32_t GetCurrentSeries();                             // 32
  // The series of the canvas's current chart: their number (0 without a canvas) and the name of
  // series n from 1 (1; 0 with the buffer untouched without a chart, for type 37 or a buffer of
  // fewer than 256 characters).
  int32_t GetSeriesCount() override;
  int32_t GetSeriesName(int32_t series, char16_t* buffer, int32_t length) override;
  // Lengths between 1/256 point and the window's unit.
  double ToUserUnits(double internal) const override;
  double FromUserUnits(double length) const override;
  // count 20-byte entries from series first on: font, 0, size, symbol, colour byte, the picture
  // flag (0 or 1 for a built-in or picture symbol, else -1), charset and pitch, the picture's three
  // bytes at 14, 16 and 17, the record's flags; 0 at the first series that cannot be read.
  virtual int32_t GetSeriesEntries(int32_t chart, void* entries, int32_t first, int32_t count);  // 33
  virtual int32_t GetSeriesStyle(int32_t series, void* record, int32_t size);  // 34
  virtual int32_t GetSeriesKind(int32_t series, int32_t index, void* out);     // 35
  int32_t GetChartStyle(void* record) override;                    // 36
  int32_t SetChartStyle(const void* record) override;              // 37
  virtual int32_t HiliteCurrentChart(BOOL on);                    // 38
  // Not a slot: the legend dialog's end, with the chart rebuilt (regenerate) or the tool
  // tracking cleared; the legend record is not read. 0 without a canvas.
  int32_t EndLegendEdit(const void* legend, BOOL regenerate) override;
  virtual int32_t SetAxisTitles(const QString* titles);           // 39: three titles
  // The 1588-byte axis title block for the chart about to be made, to the canvas; 0 without one.
  int32_t SetPendingAxisTitles(const void* block) override;
  virtual int32_t GetChartState(void* record);                    // 40
  virtual int32_t SetChartState(const void* record, int32_t flag);  // 41
  int32_t FillAxisMenu(int32_t a, void* menu) override;            // 42
  virtual int32_t GetAxisKind(int32_t type, int32_t part);        // 43
  virtual int32_t GetAxisStringId(int32_t kind);                  // 44
  virtual int32_t GetValueLabels(void* record);                   // 45
  virtual int32_t SetValueLabels(const void* record, int32_t flag);  // 46
  virtual int32_t AdjustChartMenu(int32_t a, void* menu);         // 47
  virtual void SetPageSize(int32_t width, int32_t height, BOOL fit);  // 48
  virtual SIZE GetExtent(BOOL inPixels);                          // 49
  DrawingWndUnitsSize GetPageSizeInUnits() override;               // 50
  virtual SIZE GetTotalSize();                                    // 51
  virtual void ClipToPage(const RECT& window, Rect& out);         // 52
  virtual SIZE GetPageGrid();                                     // 53: columns, rows
  virtual SIZE SetPageGrid(int columns, int rows);                // 54: the grid before
  virtual void SetOrigin(POINT point);                            // 55
  virtual double GetZoom() const { return zoom_; }                // 56
  virtual int SetZoom(double zoom);                               // 57
  virtual void ApplyZoom(double zoom);                            // 58
  int GetUnits() const override { return units_; }                 // 59
  virtual int SetUnits(int units, BOOL redraw);                   // 60: the previous units
  virtual BOOL SetGridSpacing(double value, BOOL redraw);         // 61
  virtual double GetGridSpacing();                                // 62: 1.0 without a canvas
  virtual BOOL SetGridShown(BOOL on, BOOL redraw);                // 63
  virtual BOOL IsGridShown();                                     // 64
  virtual BOOL SetSnapToGrid(BOOL on, BOOL redraw);               // 65
  virtual BOOL IsSnapToGrid();                                    // 66
  virtual BOOL PageToWindow(const LPoint& point, POINT* out);     // 67
  virtual int32_t QuerySelection(void* a);                        // 68
  virtual int32_t ApplyTextStyle(LPARAM selector, void* record);  // 69
  virtual int32_t ApplyCharacterStyle(const CHARFORMAT2W* format, int32_t colourIndex);  // 70
  virtual int32_t ApplyParagraphAlignment(const DrawingWndParagraphRequest* request);    // 71
  virtual int32_t InsertTextBox(const int16_t* point);            // 72
  virtual BOOL IsActiveItem(COleClientItem* item);                // 73
  virtual void UpdateInPlaceRects(CPWDoc* document);              // 74
  virtual COleClientItem* SelectItem(COleClientItem* item, BOOL keep);  // 75
  virtual int32_t OnDrop(void* data, int32_t effect, POINT point);      // 76
  virtual int32_t OnDragEnter(void* data, DWORD keys, POINT point);     // 77
  virtual int32_t OnDragOver(void* data, DWORD keys, POINT point);      // 78
  virtual void OnDragLeave();                                     // 79

  // The page at the current zoom in pixels (the canvas's page pixel size).
  virtual SIZE GetPagePixelSize();
  SIZE GetPageSize() const override { return pageSize_; }
  // The window record's pages across (cx) and down (cy); 1 by 1 without a canvas.
  SIZE GetPagesAcrossDown() const override;
  // Both 1 to 10 and not the present ones: the window and its canvas take that many pages and the
  // document's views are updated. The pages in force after it.
  SIZE SetPagesAcrossDown(int across, int down) override;
  // One page in display units, rounded to 1/10000 as every shown length is.
  DrawingWndUnitsSize GetSinglePageSize() const override;
  // The page size (thousandths of an inch) times the pages across and down.
  SIZE GetDocumentSize() const;
  // The right and bottom edges of the page's objects in display units; false without objects.
  virtual bool GetObjectsExtentInUnits(double* right, double* bottom);
  // The canvas document's palette realised in a client context; the count of entries changed.
  virtual int RealizeCanvasPalette(BOOL foreground);

  // The rectangle the next paint uses in place of the update region; emptied by every paint.
  void SetPendingUpdateRect(const RECT& rect) { pendingUpdate_ = rect; }
  RECT GetPendingUpdateRect() const { return pendingUpdate_; }

  // The window's place in its parent's client area and its size.
  RECT GetWindowRectInParent() const;

  // The area (the whole window when nil) to show again as the page is: a scroll or a move
  // uncovered it, nothing on it changed.
  void InvalidateShown(const RECT* rect);
  // The old page's picture, scaled to the zoom, is shown while the page is drawn at it.
  bool ShowsStandIn() const { return !standIn_.isNull(); }

  // --- Context menus ---
  // WM_CONTEXTMENU at a screen point: the zoom, chart or page menu, tracked with the parent
  // frame as owner.
  void OnContextMenu(int x, int y);
  // --- end of context menus ---

  // The current OLE item's properties dialog is the system's, which Linux does not have: FALSE,
  // nothing shown.
  BOOL OpenOleItemProperties() { return FALSE; }
  // Object editing from the window.
  BOOL IsChartSelected() override;
  // A 60-byte value-label record of the current chart, read whole; false when it cannot be read.
  virtual BOOL GetChartSettingsRecord(int16_t recordId, void* out60);
  // Writes the record whole to the chart, which is regenerated; false at a failed write.
  virtual BOOL SetChartLabelRecord(int16_t chartId, int16_t recordId, const void* in60);
  double UnitsToDisplay(double value) const;
  double DisplayToUnits(double value) const;
  // 32947: the selected chart's note in the notes dialog; 1 when OK stored it.
  BOOL CanEditChartNotes();
  int32_t OnChartNotes() override;
  // The clipboard commands the view hands the window (57635 cut, 57634 copy, 57637 paste).
  BOOL CanCutOrCopy();
  BOOL CanPaste();
  int32_t CutSelection();
  int32_t CopySelection();
  int32_t PasteFromClipboard();
  // 57639: the paste-special dialog over the offered paste entries, in table order; OK pastes the
  // chosen format with nothing selected. 1 when pasted. Enabled as paste is.
  int32_t PasteSpecial();
  // 32999: the clipboard's picture into the selected object, as the canvas pastes a fill.
  int32_t PasteAsPicture();
  BOOL CanPasteAsPicture();
  // 32893: a copy of the active item 20 x 20 pixels down and right; 1 when made.
  int32_t DuplicateActiveItem();
  BOOL HasActiveItem() const { return activeItem_ != nullptr; }

  // Drops: the dragged item's extent (HIMETRIC) and the pointer's offset in it, which are left as
  // they are (1); dropped data, which is never pasted here (0); device sizes in logical units.
  int32_t GetDropItemInfo(void* data, SIZE* extent, POINT* offset);
  int32_t PasteDroppedData(void* data, BOOL link);
  SIZE DeviceSizeToLogical(SIZE size) const;
  int GetDragFeedbackDraws() const { return dragFeedbackDraws_; }
  BOOL dragStartedHere_ = FALSE;  // the active item's drag began in this window
  // 39255, 39256, 39257, 39258, 39259, 35809 and 33326: the canvas, activation, rendering, the
  // text editing's start and end, the page size, the palette and the tool; false for another
  // message.
  bool OnCanvasWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // 39259 with a size: the page takes the width and height given in page units.
  void ApplyPageSizeInPageUnits(const int32_t* size);
  // 39254: the edit dialog of a chart element, by the request's kind 1-10; 1 when confirmed.
  LRESULT OnElementEditRequest(WPARAM kind, CDRS* request);
  // 39244-39252: the core's requests about the page's OLE items (wParam the item id).
  LRESULT OnItemRequest(UINT message, WPARAM wParam, LPARAM lParam);

  // --- The chart commands the view hands the window (drawing_wnd_chart_commands.cpp) ---
  // The chart type of the selected chart, 0 without one.
  int32_t GetSelectedChartType();
  // The options sheet of the selected chart's base or overlay chart; 1 on OK.
  int32_t OpenChartOptions(BOOL overlay);
  BOOL UpdateChartOptionsCommand();
  BOOL CanOpenErrorBars();
  int32_t OpenErrorBars();
  // The error bar dialog on that chart, with series (from 1; 0 none) chosen; IDOK or IDCANCEL.
  int RunErrorBarsDialog(int16_t chartId, int16_t series);
  BOOL UpdateCurveFitCommand();
  int32_t OpenCurveFit();
  BOOL UpdateResetChartCommand();
  // The selected chart's settings back to its type's defaults; 0 when nothing was reset.
  int32_t ResetChart();

  BOOL overHandle_ = 0;               // input80 sets and reads it
  ShowValuesWindow* showValuesWnd_ = nullptr;  // input80's show-values tip, made on first need;
                                               // the window deletes it

 protected:
  virtual void OnPaint();
  virtual void OnShowWindow(BOOL show);
  virtual void OnSize();
  virtual void OnActivate(UINT state);
  virtual void OnSetFocus();
  virtual LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnPaletteChanged(HWND sender);
  virtual LRESULT OnChartOptions(ChartOptionsRequest* record);         // 33321
  virtual LRESULT OnChartTypeName(WPARAM wParam, char16_t* buffer);    // 33322
  virtual BOOL OnCommandId(UINT id);

  LRESULT CloneItem(CPWCntrItem* source);
  // 39247: the item's cached picture on the current drawing surface, at the block's rectangle.
  LRESULT DrawItem(CPWCntrItem* item, const uint32_t* block);
  int32_t ChartTypeOfRequestObject(const CDRS& request);
  void InstallDropTarget();
  void DrawDragFeedback(POINT corner);
  POINT dragLastPoint_{0, 0};
  int32_t dragEffect_ = kDropEffectNone;
  bool dragFeedbackShown_ = false;
  int dragFeedbackDraws_ = 0;
  LRESULT LoadItem(const CanvasPasteRequest* request);

  // The frame and shadow over the whole client area on dc.
  void DrawPageFrame(HDC dc);
  // The page's objects in area on dc: copied from the page's picture, after drawing into the
  // picture what of area it does not hold yet.
  void PaintPage(HDC dc, const Rect& area);
  // The picture goes, and with it what it held.
  void DropPicture();
  // The picture (or the stand-in still shown) scaled by ratio becomes the stand-in.
  void MakeStandIn(double ratio);
  void DropStandIn();
  // From the loop after a paint of the stand-in: it goes to the screen, then the page is drawn.
  void DrawAfterStandIn();

  CPWCanvas* canvas_ = nullptr;
  int units_ = kUnitsInches;
  SIZE pageSize_{8500, 11000};
  double zoom_ = 1.0;
  COleClientItem* activeItem_ = nullptr;  // never set on Linux: no item is active in place
  POINT dragOffset_{0, 0};
  SIZE dragItemSize_{0, 0};
  SIZE dragItemExtent_{0, 0};
  RECT pendingUpdate_{};
  CPWDoc* document_ = nullptr;
  QWidget* widget_ = nullptr;  // deleted with its window
  SIZE grid_{1, 1};            // the page grid while the window has no valid canvas
  // The page as its objects draw it, the window's size, at the window's zoom: a scroll or an
  // uncovered area is a copy of it. Only what the page changed in is drawn again: each
  // invalidation of the window takes its area out of what the picture holds, except the
  // invalidations of areas only shown again (InvalidateShown).
  QImage picture_;
  HDC pictureDC_ = 0;
  QRegion pictureHolds_;
  // What was ever drawn into the picture, changed since or not: enough for a stand-in.
  QRegion pictureDrawn_;
  bool showingOnly_ = false;
  // While a new zoom's page is drawn: the old picture scaled to it, shown in its place at once
  // (what it holds is white elsewhere); the drawing follows from the loop.
  QImage standIn_;
  HDC standInDC_ = 0;
  bool drawAfterStandIn_ = false;
  // The processor time of the last drawing of the whole page: a page quick to draw needs no
  // stand-in (measured on the thread, so that a loaded machine does not make one).
  double pageDrawMs_ = 0;
  static constexpr double kStandInAfterDrawMs = 150;
  static double ThreadCpuMs();
  bool duplicating_ = false;  // a duplicate's undo record is offered as a paste's
};
