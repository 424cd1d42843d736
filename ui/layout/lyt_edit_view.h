#pragma once
// The pane of the layout window in which one layout is edited: the current layout drawing shown
// as a page at a zoom factor, framed with a drop shadow on the tiled workspace, with two rulers and
// the corner button. The view owns one canvas over its own window and hangs the current layout
// drawing on the canvas port for each operation (DrawingPortGuard); the port's own record keeps
// the ruler, grid and snap flags.
#include <cstdint>
#include <memory>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QCursor>
#include <QString>

#include "core/page_point_rect.h"
#include "platform/mfc/document.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"
#include "ui/layout/layout_pane_view.h"
#include "ui/controls/scroll_manager.h"

class CLytDoc;
class CPWCanvas;
class CPWRuler;
class CTabButton;
class CEditLayoutBar;
class QWidget;

// Commands and messages of the view.
inline constexpr UINT kLytCmdEndEditing = 32786;
inline constexpr UINT kLytCmdToggleRulers = 32916;
inline constexpr UINT kLytCmdToggleGrids = 32804;
inline constexpr UINT kLytCmdToggleSnap = 32805;
inline constexpr UINT kLytCmdCommonBackground = 32791;
inline constexpr UINT kLytCmdFirstBackground = 11000;
inline constexpr UINT kLytCmdLastBackground = 11128;
inline constexpr UINT kLytCmdFirstZoom = 32935;  // 25 % ... 400 %, then 32944 the fit
inline constexpr UINT kLytCmdZoomFit = 32944;
inline constexpr int kLytRulerThickness = 17;
inline constexpr UINT kLytVertRulerId = 8478;
inline constexpr UINT kLytHorzRulerId = 8479;
inline constexpr int kLytShadow = 5;
inline constexpr UINT kLytEditViewCtrlId = 7378;
// The drawing-change code of a background chosen for a layout.
inline constexpr int32_t kDrawingLayoutBackgroundChosen = 6;

class CLytEditView : public CLayoutPaneView, public CScrollTarget {
 public:
  DECLARE_DYNAMIC(CLytEditView)
  CLytEditView();
  ~CLytEditView() override;
  CLytEditView(const CLytEditView&) = delete;
  CLytEditView& operator=(const CLytEditView&) = delete;
  static CObject* CreateObject();

  // --- The window ---
  // The view's window in parent (a window backed by a widget) at rect; WM_CREATE reaches
  // OnCreate. FALSE when OnCreate answers -1 or the window exists already. The document is the
  // one the view was added to before.
  BOOL Create(HWND parent, const RECT& rect);
  // The same inside a widget (the layout window's client): the outer scroll area is its child.
  BOOL CreateIn(QWidget* parent, const RECT& rect);
  BOOL IsWindow() const;
  void DestroyWindow();
  // The outer scroll area, and the client area whose native window gets the messages.
  QAbstractScrollArea* GetWidget() const { return area_.data(); }
  QWidget* GetClientWidget() const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  int OnCreate();
  void OnInitialUpdate() override;
  // The layout window made the view its active one (TRUE) or another (FALSE).
  void OnActivateView(BOOL activate) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDestroy();
  // The layout window the view is in, else the program's.
  CLayoutWindow* GetLayoutFrame() const;
  // The layout window's edit bar the view fills; without one set, the layout window's.
  void SetEditBar(CEditLayoutBar* bar) { bar_ = bar; }
  CEditLayoutBar* GetEditBar() const;

  // --- The current layout ---
  CPWCanvas* GetCanvas() const { return canvas_.get(); }
  GrafPtr GetCanvasPort() const;
  CLytDoc* GetLytDoc() const;
  CPWCanvas* GetSourceCanvas() const;
  Handle GetLayoutDrawing() const { return drawing_; }
  void SetLayoutDrawing(Handle drawing);
  int ShowLayout(Handle drawing);
  void RefreshLayoutThumbnail();
  int FillLayoutChoice(Handle current);
  void FillBackgroundMenu();
  void OnSelectBackground(UINT command);
  // The background drawing assigned to the current layout; null without one.
  Handle GetBackgroundDrawing() const;
  const QString& GetBackgroundTitle() const { return backgroundTitle_; }
  // The edit bar shows the title before a layout names one.
  void SetBackgroundTitle(const QString& title) { backgroundTitle_ = title; }
  void GetBackgroundTitle(char16_t* buffer, int maxLength) const;
  // Steps the layout choice box: 0 previous, 1 next; 1 when the layout changed.
  int StepLayout(int direction);
  // The commands of the edit bar that are the view's: TRUE when the command is one.
  BOOL OnCommand(UINT id);

  // --- Rulers, grids, snap: process-wide ---
  void ToggleRulers();
  void ToggleGrids();
  void ToggleSnapToGrid();
  static BOOL AreRulersShown();
  static BOOL AreGridsShown();
  static BOOL IsSnapToGrid();
  static void SetViewFlags(BOOL rulers, BOOL grids, BOOL snap);
  // 0 off, 1 zoom in, 2 zoom out.
  static int GetZoomMode();
  static void SetZoomMode(int mode);
  CPWRuler* GetRuler(int orientation) const;
  CTabButton* GetCornerButton() const { return corner_.get(); }
  SIZE GetRulerSizeInUse() const { return rulerInUse_; }

  // --- Page, zoom, scrolling ---
  void GetPageInches(double* width, double* height) const;
  void SetPageSize(int32_t width, int32_t height, BOOL apply);
  SIZE GetPageSize() const { return pageSize_; }
  SIZE GetCanvasPixelSize() const;
  void SyncCanvasViewSize(CPWCanvas* source);
  void ApplyScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line);
  SIZE GetTotalScrollSize() const { return total_; }
  SIZE GetPageScrollSize() const { return pageStep_; }
  SIZE GetLineScrollSize() const { return lineStep_; }
  int GetMaxVertScroll() const;
  void OnVScroll(UINT code, UINT pos);
  void OnHScroll(UINT code, UINT pos);
  BOOL OnMouseWheel(short delta);
  void ScrollViewTo(POINT position);
  // The keys' scrolls: to the top left; to the bottom, the horizontal position kept.
  void ScrollHome();
  void ScrollEnd();
  POINT GetScrollPos() const { return POINT{scrollPos_[0], scrollPos_[1]}; }
  POINT GetScrollOrigin() const { return origin_; }
  void OnSize(UINT type, int cx, int cy);
  void OnZoomPreset(UINT command);
  double GetFitZoom() const;
  int SetZoom(int newPercent, int oldPercent);
  void ApplyZoomToCanvas(double factor);
  double GetZoomFactor() const { return zoom_; }
  BOOL OnEraseBkgnd(HDC dc);
  void OnPaint();
  // The page in client pixels at the scroll position: the same rectangle for paint and erase.
  RECT GetPageRect() const;
  // The paint origin of the drawing on the port for a scroll position (internal units).
  static LPoint PaintOrigin(POINT scroll, int dpi, int zoomPercent);

  // --- Commands, keys, mouse, tools, context menu ---
  // The object commands of the table: the canvas operation inside the guard. FALSE for an id
  // that is not one of them.
  BOOL OnObjectCommand(UINT id);
  static bool IsObjectCommand(UINT id);
  // Commands and their update handlers through the class library's route.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // 32803, 32781, 32782, 32783, 32808: that placeholder tool, or none when it is the tool.
  void OnPlaceholderTool(UINT id);
  // 32985: the selected object's format request to the chart document's drawing window.
  void OnObjectFormat();
  int GetPlaceholderTool() const { return placeholderTool_; }
  // The view's update rule for a command: TRUE when it has one, with the enabling and the tick.
  BOOL GetCommandState(UINT id, BOOL* enabled, BOOL* checked);
  // Whether the clipboard offers a format of the seven paste entries.
  static BOOL ClipboardHasPasteFormat();
  BOOL OnKeyDown(UINT key);
  void OnLButtonDown(UINT flags, POINT at);
  void OnLButtonUp();
  BOOL OnSetCursor();
  LRESULT OnPointerPosition(int x, int y);
  LRESULT OnTrackedRect(const Point* topLeft, const Point* bottomRight);
  LRESULT OnTrackCursor(int kind);
  // Screen point; (-1, -1) from the keyboard.
  void OnContextMenu(int x, int y);
  void OnZoomTool();
  void OnCancelZoom();
  // 32786: the layout window shows the document's layout list again.
  void OnEndEditing();
  void SetCanvasTrackLimit();
  // The cursor for the zoom mode and the Ctrl key as it is now.
  static QCursor GetZoomCursor();
  // Canvas codes of the placeholder tools: 100 title, 101 text, 102 bullet list, 103 chart, 105
  // graphic; 0 for none.
  static int16_t PlaceholderToolCode(int tool);
  // The last pointer position text put in the status bar.
  const QString& GetPositionText() const { return positionText_; }

  // --- CScrollTarget ---
  HWND GetScrollWindow() const override { return m_hWnd; }
  int GetScrollPosition(int bar) const override;
  void SetScrollPosition(int bar, int position, BOOL redraw) override;
  int GetScrollLimit(int bar) const override;
  void ScrollClientArea(int dx, int dy, const RECT& clip, RECT* outRect) override;

 protected:
  // In the layout window: the view's window fills a pane of its own.
  std::unique_ptr<QWidget> MakeWidget(QWidget* parent) override;

 private:
  LRESULT OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  HWND ZoomFrame() const;
  void UpdateScrollBars();
  void SetRulerSizeInUse();
  bool SetDisplayBits(uint8_t bits, bool on);
  void PlaceRulers(bool shown);
  void InvalidateRulers();
  // After a scroll, when rulers are shown: the ruler redrawn at once.
  void RedrawRuler(CPWRuler* ruler);
  // While the thumb is tracked: the ruler's scale alone drawn at the scroll point.
  void DrawRulerScale(CPWRuler* ruler, POINT scroll);
  int ClientHeight() const;
  int ClientWidth() const;
  void DrawPage(HDC dc, const RECT& update);

  std::unique_ptr<CPWCanvas> canvas_;
  CScrollManager scrollManager_;
  std::unique_ptr<CPWRuler> vertRuler_;
  std::unique_ptr<CPWRuler> horzRuler_;
  std::unique_ptr<CTabButton> corner_;
  POINT origin_{0, 0};
  Handle drawing_ = nullptr;
  int32_t placeholderTool_ = 0;
  SIZE pageSize_{8500, 11000};
  SIZE total_{0, 0}, pageStep_{0, 0}, lineStep_{0, 0};
  int mapMode_ = 0;
  bool inResize_ = false;
  double zoom_ = 1.0;
  QString backgroundTitle_;
  SIZE rulerInUse_{0, 0};
  SIZE rulerThickness_{kLytRulerThickness, kLytRulerThickness};
  int scrollPos_[2] = {0, 0};
  bool settingBar_ = false;
  QPointer<QAbstractScrollArea> area_;  // deleted with the parent or by DestroyWindow
  QPointer<QWidget> client_;
  CEditLayoutBar* bar_ = nullptr;
  QString positionText_;
  int contextSelection_ = -1;  // while the context menu is open: whether anything is selected
};

void LoadLayoutViewSettings();
void SaveLayoutViewSettings();
// The layout editing view of a layout document; null before its first update.
CLytEditView* GetEditView(CLytDoc* doc);
void RegisterLayoutEditView(CLytDoc* doc, CLytEditView* view);
// The undo history's step that brings an edited layout page up in the editing view.
void InstallLayoutPageShower();
