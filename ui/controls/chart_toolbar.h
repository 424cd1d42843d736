#pragma once
// The chart tool bar: a flat tool bar filled from its resource whose placeholders carry the
// canvas menu button (32897), the blank filler (32844), the zoom field (32882) and its up-down
// control (32883). The same class serves as the backgrounds bar.
#include <QLabel>
#include <QString>

#include "platform/mfc/tool_bar.h"
#include "ui/controls/zoom_edit.h"

class CMenuButton;
class PWContextMenu;
class QSpinBox;

// The blank filler over the placeholder: its mouse input belongs to the bar.
class CTBStatic : public QLabel, public CObject {
 public:
  DECLARE_DYNAMIC(CTBStatic)
  explicit CTBStatic(QWidget* parent = nullptr);
  QWidget* GetInputWindow() const { return parentWidget(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

inline constexpr UINT kChartBarData = 32858;
inline constexpr UINT kChartBarZoom = 32835;
inline constexpr UINT kChartBarCanvasList = 32897;
inline constexpr UINT kChartBarFiller = 32844;
inline constexpr UINT kChartBarZoomField = 32882;
inline constexpr UINT kChartBarZoomSpin = 32883;
inline constexpr UINT kChartBarAxesButton = 34525;
inline constexpr UINT kChartBarOptionsButton = 32841;
// The menus of the drop-down buttons.
inline constexpr UINT kChartBarZoomMenu = 184;
inline constexpr UINT kChartBarZoomMenuImages = 2957;
inline constexpr UINT kChartBarAxisMenu = 34526;
inline constexpr UINT kChartBarOptionsMenu = 34527;
inline constexpr UINT kChartBarOverlayOptionsMenu = 445;
inline constexpr UINT kCmdZoomOff = 1765;
// The bar's images with the Data button drawn on and off.
inline constexpr UINT kChartBarDataShownBitmap = 5113;
inline constexpr UINT kChartBarDataHiddenBitmap = 2875;

class CChartToolBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CChartToolBar)
  CChartToolBar();
  ~CChartToolBar() override;
  // The bar (Create makes it this way too), sending the docking notices to its owner.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  // The buttons of the resource with their prompts and tool tips from the string table.
  BOOL LoadToolBar(UINT resourceId);

  // Marks the bar as the backgrounds bar (before its window is made); the bar.
  CChartToolBar* SetBackgroundsBar(BOOL backgrounds);
  BOOL IsBackgroundsVariant() const { return backgrounds_; }

  // The Data button (32858) pressed when shown, with the images of bitmap 5113 (shown) or 2875;
  // nothing when the state is the one shown already, unless forced.
  void SetDataButtonState(BOOL shown, BOOL force);
  BOOL GetDataButtonState() const { return dataShown_; }
  // The zoom button (32835) as a check box, pressed or released.
  void SetZoomButtonPressed(BOOL pressed);
  // The zoom factor (1.0 = 100 %) as a whole percentage in the zoom field, which takes it as
  // its current percentage.
  void SetZoomPercentage(double factor);
  // When the canvas list exists: repaints it and shows the factor.
  void UpdateZoomDisplay(int canvas, double factor);
  // The percentage shown (or to be shown once the field exists).
  QString GetZoomText() const { return zoomText_; }

  // Stores the size offered and puts the embedded controls over their placeholders (making them
  // first), then lays the parent frame out. view is asked for the canvas name (0 for none).
  void LayoutEmbeddedControls(HWND view, SIZE size);
  SIZE GetAvailableSize() const { return available_; }
  // Repaints the canvas list, which asks the view for the current canvas's name.
  void RefreshCanvasList();
  void InvalidateCanvasList();

  // Once the drop-down buttons have their styles: a press on the zoom button's arrow, on the
  // whole axis or chart-options button, or a right press on the zoom button shows that button's
  // own menu instead of the kit's.
  void TakeDropDownPresses();
  // The drop-down of button id (zoom, axis or chart options) tracked under its button, commands
  // going to the owner frame; FALSE when nothing was shown.
  BOOL DropDown(UINT id);
  // The zoom menu (popup 184 with its images), with the zoom-off item and a separator first
  // when asked.
  BOOL BuildZoomMenu(PWContextMenu* menu, BOOL withZoomOff);

  CMenuButton* GetCanvasList() const { return canvasList_; }
  CTBStatic* GetFiller() const { return filler_; }
  // The widths the layout gave the canvas list's and the placeholder's separators.
  int GetCanvasListWidth() const { return listWidth_; }
  int GetPlaceholderWidth() const { return placeholderWidth_; }
  CPWZoomEdit* GetZoomField() const { return zoomField_; }
  QSpinBox* GetZoomSpinner() const { return zoomSpin_; }

  // A change of the up-down control's position by delta steps: the owner frame is asked for the
  // zoom step that far from the view's zoom; FALSE when there is no such step or no view.
  BOOL StepZoom(int delta);

  // A zoom typed in the field goes on to the owner frame.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Docked at a side instead of the top or bottom, or back: the owner lays the bar out again.
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;

 private:
  BOOL backgrounds_ = FALSE;
  BOOL dataShown_ = FALSE;
  bool dataStateShown_ = false;  // a state was shown at least once
  SIZE available_{0, 0};
  HWND view_ = 0;
  int listWidth_ = 0;
  int placeholderWidth_ = 0;
  QString zoomText_;
  int current_ = 100;
  CMenuButton* canvasList_ = nullptr;  // children of the bar's tool bar
  CTBStatic* filler_ = nullptr;
  CPWZoomEdit* zoomField_ = nullptr;
  QSpinBox* zoomSpin_ = nullptr;
  QObject* pressFilter_ = nullptr;
};
