#pragma once
// The drawing toolbox: a tool bar of tool bar resource 51 with the sixteen drawing tools (one of
// them current for the whole program), four buttons that pop up the line colour, dash style,
// line width and fill pattern palettes, and the fore/back fill colour control over item 2103.
// The bar never touches objects: tool changes and chosen attributes go to the main window
// (35868, 35869), which applies them to the active canvas; current values come from it (35870).
// Its buttons lie in rows by the wrapped bits that SetColumns sets.
#include <memory>
#include <vector>

#include <QRect>
#include <QSize>

#include "platform/mfc/tool_bar.h"
#include "ui/colour/color_palette.h"
#include "ui/format/dash_style_palette.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/line_width_palette.h"
#include "ui/format/pattern_palette.h"

class QWidget;
class PWChartViewWindow;

inline constexpr int kPaletteToolCount = 16;
inline constexpr UINT kPaletteFillControl = 2103;  // the item the fore/back control covers
inline constexpr UINT kPaletteFillPartner = 2130;  // its zero-width partner
// The attribute items and their kinds (the wParam of 35869 and 35870).
inline constexpr UINT kPaletteLineColor = 2092;
inline constexpr UINT kPaletteDashStyle = 2097;
inline constexpr UINT kPaletteLineWidth = 2098;
inline constexpr UINT kPalettePattern = 2099;
inline constexpr WPARAM kAttributeLineColor = 1;
inline constexpr WPARAM kAttributeDashStyle = 2;
inline constexpr WPARAM kAttributeLineWidth = 3;
inline constexpr WPARAM kAttributePattern = 4;
// The kinds of use IsToolKept is asked about.
inline constexpr int kToolUseClick = 0;
inline constexpr int kToolUseDrag = 1;
inline constexpr int kToolUseDoubleClick = 2;
// Item state bits of the button style word.
inline constexpr UINT kItemPressed = 0x20000;
inline constexpr UINT kItemDisabled = 0x40000;
inline constexpr UINT kItemWrapped = 0x200000;
// The eyedropper's and fill colour tool's menu, and its command.
inline constexpr UINT kPaletteToolMenu = 311;
inline constexpr UINT kCmdChangeFillColor = 33034;
// The lines page of the object format sheet, and the pages hidden when it opens from the bar.
inline constexpr int kPaletteSheetPage = 205;
inline constexpr int kPaletteSheetHideMask = 29;

class CPaletteBar : public CToolBar {
 public:
  DECLARE_DYNAMIC(CPaletteBar)
  CPaletteBar();
  ~CPaletteBar() override;

  // The bar; then the line width, pattern and dash palettes build their items (mode 1). Docking
  // and floating move the fore/back control and post 33244 (docked) or 33245 (floating) to the
  // owner.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  BOOL DestroyWindow() override;

  // The command of tool 1 to 16 (2082, 2104, ...); 0 for any other number.
  static UINT ToolToCommand(int tool);
  // The buttons of the resource with their prompts and tool tips from the string table, the tools
  // among them made check buttons.
  BOOL LoadToolBar(UINT resourceId);

  // The current tool, 0 until the first SetCurrentTool.
  int GetCurrentTool() const { return currentTool; }
  int GetAlternateTool() const { return alternateTool; }
  // Makes the tool current and its button pressed, the previous one released, and posts 35868
  // (tool, 0) to the main window when the tool changed. The previous tool; a tool without a
  // button changes nothing.
  int SetCurrentTool(int tool);
  // Whether the current tool stays selected after a use of the kind: always while kept (35871);
  // else tools 2, 6, 11, 14-16 after a click or drag, 13 after those and a double click.
  BOOL IsToolKept(int kind) const;
  // The keep flag, as 35871 sets it and a single click on a tool clears it.
  void SetToolLock(BOOL locked) { keepTool = locked; }
  BOOL IsToolLocked() const { return keepTool; }
  // The space bar: the alternate tool becomes current and the tool before it the alternate; the
  // new current tool.
  int SwapAlternateTool();
  static BOOL AreToolsEnabled();

  // The fore/back control over item 2103 (twice the first item's width less 2), item 2130 given
  // no width; FALSE when either item is missing or the control cannot be made.
  BOOL SetupForeBackCtrl();
  CForeBackCtrl* GetForeBackCtrl() const { return foreBackMade_ ? foreBackCtrl.get() : nullptr; }
  // Moves the control over the 2103 item, 6 pixels taller, and shows it without activation.
  void PositionForeBackCtrl();
  // Rows of n buttons (n below 1 taken as 1): the wrap bit of every item, then the frame laid
  // out and the control placed.
  void SetColumns(int n);
  int GetColumns() const { return columns; }
  // The item's style word with its state bits (separator, pressed, disabled, wrapped); the 2103
  // and 2130 items are separators once the control covers them.
  UINT GetItemState(int index) const;
  bool IsWrapped(int index) const { return GetItemState(index) & kItemWrapped; }
  // Where item index lies in the bar, by the rows; all zero out of range or for a hidden item.
  void GetPlacedItemRect(int index, RECT* rect) const;

  // 2092, 2097, 2098, 2099: the pop-up of that attribute; other commands do nothing.
  void ShowAttributePalette(UINT command);
  void TrackLineColorPalette();
  void TrackDashPalette();
  void TrackLineWidthPalette();
  void TrackPatternPalette();
  CColorPalette& LineColorPalette() { return lineColorPalette; }
  CLineWidthPalette& LineWidthPalette() { return lineWidthPalette; }
  CPatternPalette& PatternPalette() { return patternPalette; }
  CDashStylePalette& DashPalette() { return dashPalette; }

  // The view became active (null) or the selection's graphic attributes changed (an
  // ObjectRecord): the current tool's button pressed again, the control's owner the main window,
  // and the control's colours those of the record's fill indices.
  void SyncWithView(const void* record);
  // Flag 0 puts a floating bar behind the data window and marks it temporarily hidden (bit 4)
  // when it is shown; flag 1 brings a bar so marked back above it. Non-zero when it acted.
  BOOL SyncFloatingState(int flag);
  // The main frame's active document window's view, when it is a drawing view.
  static PWChartViewWindow* GetActiveView();

  // A click on a button of the bar (the attribute items pop up their palette here).
  void OnButton(UINT id) override;
  // The press on an item before its command: a disabled item activates the drawing window; a
  // tool's press keeps or clears the keep flag by the preference bit; an attribute item's press
  // pops up its palette. True when the press is the bar's alone.
  bool OnLButtonDown(int index);
  // A double click on an item keeps the tool after the click's command.
  void OnLButtonDblClk();
  // The menu at a screen point over item index (-1 off the items).
  void OnContextMenu(int index, POINT screen);
  // The cursor over the bar: the zoom cursor in zoom mode, else the current tool's.
  void OnSetCursor();
  // 35871 keeps the tool; the control's choice goes on to the main window; WM_DISPLAYCHANGE at 8
  // bits reloads the colours.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Lays the buttons out in the rows of the wrapped bits (the tool bar widget calls it after its
  // own layout).
  void PlaceItems();
  QSize PlacedSize() const { return placedSize_; }

 protected:
  QToolBar* NewToolBarWidget(QWidget* parent) override;
  void OnGeometryApplied() override;

 private:
  void ShowToolPressed();
  void PressAttributeItem(UINT id);
  void OpenSheetForActiveView();
  bool IsSeparatorItem(int index) const;
  int ItemAt(QWidget* widget) const;
  void WatchButtons();

  CColorPalette lineColorPalette;
  CLineWidthPalette lineWidthPalette;
  CPatternPalette patternPalette;
  CDashStylePalette dashPalette;
  int currentTool = 0;
  int currentCommand = 0;
  int alternateTool = 1;
  std::unique_ptr<CForeBackCtrl> foreBackCtrl;
  int columns = 1;
  BOOL keepTool = FALSE;

  bool foreBackMade_ = false;  // the control's window exists and covers 2103
  std::vector<bool> wrapped_;
  std::vector<QRect> placed_;
  QSize placedSize_;
  bool placing_ = false;
};
