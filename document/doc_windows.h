#pragma once
// What the document needs of its views, its child frame with the data window and grid, the main
// frame and the layout documents, which stand above this layer: small interfaces that the
// views and frames will implement, and a table of shell procedures that answers "none" unless one
// is installed (tests install fakes).
#include <cstdint>

#include <QString>

#include "platform/mfc/document.h"
#include "platform/win32/types.h"

class CPWDoc;
class PWDataMgrGrid;
class PWDocFrameWindow;
class PWLibraryBarSeam;

// The data sheet grid of a data window.
class PWDocGridWindow {
 public:
  virtual ~PWDocGridWindow() = default;
  virtual bool IsLiveWindow() = 0;
  // Switches screen updating and lets the grid apply it; the grid's answer.
  virtual int EnableUpdate(bool on) = 0;
  // 1 to 64 sheets; false when refused.
  virtual bool SetSheetCount(int count) = 0;
  virtual void AddSheet() = 0;
  virtual int SelectSheet(int index, bool redraw) = 0;
  virtual int Redraw() = 0;
  // What the data manager is given of the grid.
  virtual PWDataMgrGrid* DataMgrGrid() = 0;
  // The grid's sheet count, and its messages (0 when it has no window).
  virtual int GetSheetCount() { return 0; }
  virtual LRESULT SendGridMessage(UINT, WPARAM, LPARAM) { return 0; }
};

class PWItemHostWindow;
class CPWGridCntrItem;

// A view of the document (the program's chart view).
class PWDocViewWindow : public CView {
 public:
  virtual bool IsLiveWindow() = 0;
  virtual int GetCanvasCount() = 0;
  virtual int GetCurrentCanvasIndex() = 0;
  virtual LRESULT SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void Invalidate(bool erase) = 0;
  virtual PWDocFrameWindow* GetParentFrame() = 0;
  // The window that hears the view's status messages; 0 when none.
  virtual HWND GetOwnerHwnd() { return 0; }
  virtual bool RulersShown() { return false; }
  // At close: rulers off, every drawing window's canvas deleted, the canvas host destroyed.
  virtual void ReleaseCanvases() {}
  // The view's current drawing window is a live one; its background editing ends.
  virtual BOOL IsCurrentCanvasWndValid() { return FALSE; }
  virtual void EndCurrentBackgroundEdit() {}
  // A text still being edited in place on one of the view's pages ends, as a click beside it
  // ends it: what was typed is then in the page's object.
  virtual void EndTextEditing() {}
  // At the end of an open: the finish the view waits to run and the first drawing of its page,
  // done now rather than from the loop, so that the open's step holds them.
  virtual void FinishOpenNow() {}
  // The drawing window of the current page, which hosts that page's OLE items; none without one.
  virtual PWItemHostWindow* GetCurrentItemHost() { return nullptr; }
};

// A frame of the document; the child frame keeps the data window.
class PWDocFrameWindow {
 public:
  virtual ~PWDocFrameWindow() = default;
  virtual bool IsLiveWindow() = 0;
  virtual bool IsChildFrame() = 0;
  virtual PWDocViewWindow* GetActiveView() = 0;
  // The frame's data window exists and is a data window.
  virtual bool HasDataWindow() = 0;
  // The frame's own data-window-shown flag.
  virtual bool IsDataWindowShown() = 0;
  virtual bool IsDataWindowVisible() = 0;
  // The data window has been shown since the frame was made.
  virtual bool HasShownDataWindow() { return IsDataWindowShown(); }
  virtual void SetDataWindowVisible(bool visible) = 0;
  // The data window's rectangle in the main window's client coordinates; false without one.
  virtual bool GetDataWindowPlace(RECT* place) { (void)place; return false; }
  // The data window put at a rectangle of the main window's client coordinates, kept on the
  // screen's work area.
  virtual void MoveDataWindowTo(const RECT& place) { (void)place; }
  // The frame's data-window command.
  virtual void ToggleDataWindow() = 0;
  // The grid of the data window, which is made first when missing; null when none can be had.
  virtual PWDocGridWindow* GetGridWindow() = 0;
  virtual void DestroyDataWindow() = 0;
  // The data window made again (it throws when it cannot be).
  virtual BOOL CreateDataWindow() { return FALSE; }
  // The data window is a child of the application's main window (not of a container's frame).
  virtual bool IsDataWindowUnderMainWindow() { return true; }
  // The data window works for this document and takes the frame as its target.
  virtual void AttachDataWindow(CPWDoc*) {}
  virtual void PlaceDataWindow(CWnd* reference) { (void)reference; }
  // The chart tool bar's dock style, its own size and the frame's client area less its bars;
  // false when the frame has no chart tool bar.
  virtual bool GetChartToolBarLayout(DWORD* style, SIZE* barSize, SIZE* clientLessBars) {
    (void)style, (void)barSize, (void)clientLessBars;
    return false;
  }
  // The chart tool bar's controls laid out for the view within size.
  virtual void LayoutEmbeddedControls(PWDocViewWindow* view, SIZE size) { (void)view, (void)size; }
  // The frame's window, for posted notices; 0 when it has none.
  virtual HWND GetSafeHwnd() { return 0; }
  // The data window's own window, 0 when there is none; it keeps the links of its sheets.
  virtual HWND GetDataWindowHwnd() { return 0; }
  virtual void AddLinkItem(CPWGridCntrItem* item) { (void)item; }
  // The frame's window goes, with its view (the document's close takes its frames).
  virtual void DestroyFrame() {}
  // The frame made the active one, restored when minimised (its document opened again).
  virtual void BringForward() {}
};

struct DocShellSeam {
  // The application's main window exists and is the main frame.
  bool (*hasMainFrame)() = nullptr;
  bool (*startedEmbedded)() = nullptr;
  // The main window's active child is maximised: restore it.
  void (*restoreMaximisedChild)() = nullptr;
  // The navigator item for (document, view) with the record {kind, document, name}.
  void (*registerWithNavigator)(CPWDoc* doc, PWDocViewWindow* view) = nullptr;
  // The main frame's window that takes editing commands (null: the main window), and the
  // drawing-tool commands enabled.
  void (*setEditingTarget)(PWDocFrameWindow* frame) = nullptr;
  // A new layout document bound to the document's bridge, or null.
  void* (*makeLayoutDoc)(CPWDoc* doc) = nullptr;
  // The application's main window (0 when there is none) and whether it is visible.
  HWND (*mainWindow)() = nullptr;
  // Navigator notice {code, document, name} to the main frame's navigator bar (code 2 renamed,
  // 3 closing, 4 opened); the caller has checked that the document may have one.
  void (*navigatorNotice)(CPWDoc* doc, int code, const QString& name) = nullptr;
  // The layout document of a closing document is closed with it.
  void (*closeLayoutDoc)(void* layoutDoc) = nullptr;
  // The layout window shows the first layout document.
  void (*showFirstLayoutDoc)() = nullptr;
  void (*hideSplash)() = nullptr;
  // The document's frames are told its title (a frame's title refresh).
  void (*updateFrameTitle)(CPWDoc* doc) = nullptr;
  // The application's command-lock mask (0 when none is installed).
  uint32_t (*disabledUIFeatures)() = nullptr;
  // The main frame's library manager bar, or null.
  PWLibraryBarSeam* (*mainLibraryBar)() = nullptr;
  // The main frame's text target goes (the main window is live).
  void (*clearTextTarget)() = nullptr;
  // The main frame destroys the bars it made for in-place activation, makes its standard tool
  // bars again and refreshes its bars and text target.
  void (*restoreStandardBars)() = nullptr;
  // The thread's active window, and whether the foreground window is one of the program's own
  // permanent windows.
  HWND (*activeWindow)() = nullptr;
  void (*setActiveWindow)(HWND window) = nullptr;
  bool (*foregroundIsProgramWindow)() = nullptr;
};

// The application object's flags that the document sets and reads, kept here until the
// application object exists: openingTemplate (a template is being opened; a storage that opens
// only for reading then does not make the document read-only) and closing (documents are
// releasing their view canvases).
struct DocAppFlags {
  int openingTemplate = 0;
  int closing = 0;
};
DocAppFlags& DocApp();
// Lets the document's loading ask DocApp's openingTemplate; installed at start-up.
void InstallDocAppFlags();
// The program folder: the installation data folder.
QString DocProgramFolder();

// The table stays the caller's; null puts back the one that answers none.
void SetDocShellSeam(const DocShellSeam* seam);
bool DocShellSeamInstalled();  // false while the least form stands
const DocShellSeam& DocShell();
