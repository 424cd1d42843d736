#pragma once
// The drawing tool palette until the format subsystem's own exists: a tool bar of tool bar
// resource 51 whose tools 1 to 16 are check buttons, one of them pressed (the current tool),
// with the fill colour control laid over button 2103. A change of tool is posted to the main
// window (PWM_TOOLCHANGED), and so is a fill colour chosen in the control (PWM_SETDRAWATTRIBUTE);
// the other attribute pickers are the format subsystem's and open nothing.
#include <memory>
#include <vector>

#include "platform/mfc/tool_bar.h"

class QWidget;
class CForeBackCtrl;

inline constexpr int kPaletteToolCount = 16;
inline constexpr UINT kPaletteFillControl = 2103;  // placeholder of the fill colour control
inline constexpr UINT kPaletteFillPartner = 2130;  // its zero-width partner
// The kinds of use IsToolSticky is asked about.
inline constexpr int kToolUseClick = 0;
inline constexpr int kToolUseDrag = 1;
inline constexpr int kToolUseDoubleClick = 2;

class CPaletteBar : public CToolBar {
 public:
  DECLARE_DYNAMIC(CPaletteBar)
  CPaletteBar();
  ~CPaletteBar() override;
  // The bar (Create makes it this way too). When it is docked or floated the control is placed
  // and the docking notices go to its owner.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;

  // The command of tool 1 to 16 (2082, 2104, ...); 0 for any other number.
  static UINT ToolToCommand(int tool);
  // The buttons of the resource with their prompts and tool tips from the string table, the tools
  // among them made check buttons.
  BOOL LoadToolBar(UINT resourceId);

  // The current tool, 0 until the first SetCurrentTool.
  int GetCurrentTool() const { return currentTool_; }
  // Makes the tool current and its button pressed, the previous one released, and posts
  // PWM_TOOLCHANGED (tool, 0) to the main window when the tool changed. The previous tool; a
  // tool without a button changes nothing.
  int SetCurrentTool(int tool);
  // Whether the current tool stays selected after a use of the kind: while the lock is on,
  // always; else tools 2, 6, 11, 13-16 after a click or drag, 13 after a double click.
  BOOL IsToolSticky(int use) const;
  // The palette's lock (a double click on a button sets it, PWM_KEEPTOOL).
  void SetToolLock(BOOL locked) { keepTool_ = locked; }
  BOOL IsToolLocked() const { return keepTool_; }
  // The space bar: the alternate tool becomes current and the tool before it the alternate; the
  // new current tool.
  int HandleSpaceKey();

  // The fill colour control over button 2103 (twice the first button's width less 2), button
  // 2130 given no width; FALSE when either button is missing.
  BOOL SetupEmbeddedControl();
  QWidget* GetEmbeddedControl() const { return fillControl_; }
  CForeBackCtrl* GetForeBackCtrl() const { return foreBack_.get(); }
  // Moves the control over button 2103 (6 pixels taller) and shows it without activation.
  void PlaceEmbeddedControl();
  // Rows of count buttons (at least 1): the wrap point of every item, then the frame laid out
  // and the control placed.
  void SetColumns(int count);
  int GetColumns() const { return columns_; }
  // Whether a new row begins after item index.
  bool IsWrapped(int index) const;

  // The selection's attributes: the current tool's button is pressed again; the attribute
  // display is the format subsystem's.
  void RefreshToolState(const void* record);
  // Flag 0 keeps a floating bar out of the way of the data window (it is marked hidden for it);
  // flag 1 shows a floating bar so marked again when tools are enabled. Non-zero when it acted.
  BOOL SyncFloatingState(int flag);
  // The attribute picker of 2092, 2097, 2098 or 2099; the pickers are the format subsystem's,
  // so nothing opens (FALSE).
  BOOL OpenPalette(int command);

  // PWM_KEEPTOOL sets the lock; the fill colour control's choice goes on to the main window,
  // whose notifications they are.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowToolPressed();
  int currentTool_ = 0;
  UINT currentCommand_ = 0;
  int alternateTool_ = 1;
  int columns_ = 1;
  BOOL keepTool_ = FALSE;
  bool hiddenForTarget_ = false;
  std::unique_ptr<CForeBackCtrl> foreBack_;
  QWidget* fillControl_ = nullptr;  // its frame, child of the bar's tool bar
  std::vector<bool> wrapped_;
};
