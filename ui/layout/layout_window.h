#pragma once
// The layout window: the one tool window of the program in which layouts are listed and edited.
// It is owned by no chart document: the blank layout document makes it, and every layout
// document puts its list and editing view into it. Over an inner frame that docks the layout bar
// and the editing bar it stacks the views and shows one at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/tool_bar.h"
#include "platform/mfc/wnd.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_pane_view.h"
#include "ui/layout/lyt_edit_view.h"

class QWidget;
class QShortcut;
class QStackedWidget;
class CDocument;
class CEditLayoutBar;
class CFrameWnd;
class QMainWindow;

// The bar of the layout list and the placeholder view: style-set files and layouts.
class CLayoutBar : public CToolBar {
 public:
  DECLARE_DYNAMIC(CLayoutBar)
  // The buttons of tool bar 3979 (0 a separator).
  static constexpr UINT kButtons[] = {32806, 32807, 0, 32777, 32776, 0, 32775, 32778, 32779};
};

inline constexpr UINT kLayoutBarId = 3979;
inline constexpr UINT kEditLayoutBarId = 3973;
// The window's own id, the first pane's id and the id a view switched out gets.
inline constexpr UINT kLayoutWindowId = 8193;
inline constexpr UINT kLayoutFirstPaneId = 0xE900;
inline constexpr UINT kLayoutOtherPaneId = 8378;
// The window's private messages: a bar docked (33244) or floated (33245), edit a layout drawing
// (40140, lParam its window record), a view's zoom changed (33878, new and old per cent).
inline constexpr UINT PWM_LAYOUTBARDOCKED = 33244;
inline constexpr UINT PWM_LAYOUTBARFLOATED = 33245;
inline constexpr UINT PWM_EDITLAYOUTDRAWING = 40140;
inline constexpr UINT PWM_VIEWZOOMCHANGED = 33878;

// What the frame makes its first view from.
struct CLayoutCreateContext {
  CDocument* m_pCurrentDoc = nullptr;
  CLayoutPaneView* (*m_pNewView)() = nullptr;
};

class CLayoutWindow : public CWnd {
 public:
  DECLARE_DYNAMIC(CLayoutWindow)
  CLayoutWindow();
  ~CLayoutWindow() override;
  CLayoutWindow(const CLayoutWindow&) = delete;
  CLayoutWindow& operator=(const CLayoutWindow&) = delete;

  QWidget* Widget() const { return widget_.get(); }
  // Makes the window hidden: its title is string resourceId up to its first newline, its inner
  // frame docks the two bars, its three key tables are loaded, it stands at the default place
  // and, with a context, holds the context's view as its first pane. FALSE only when the window
  // cannot be made.
  BOOL LoadFrame(UINT resourceId = 4190, const CLayoutCreateContext* context = nullptr);
  QMainWindow* InnerWindow() const;
  // The context's view as the first pane; nothing without a view maker.
  BOOL OnCreateClient(const CLayoutCreateContext* context);
  // A view made in the window with its control id; the window does not own it.
  void AddView(CLayoutPaneView* view, UINT ctrlId);
  void RemoveView(CLayoutPaneView* view);
  const std::vector<CLayoutPaneView*>& GetViews() const { return views_; }
  CLayoutPaneView* GetActiveView() const { return activeView_; }
  CDocument* GetActiveDocument() const;

  // The editing bar while the editing view is active, else the layout bar.
  CToolBar* GetLayoutBar() const;
  // The bar of mode 0 (layout bar) or 1 (editing bar); null otherwise or before LoadFrame.
  CToolBar* GetBar(int which) const;
  // 0 shows the layout bar, 1 the editing bar; other modes and the current one do nothing.
  void SetBarMode(int mode);
  int m_nBarMode = 0;
  BOOL m_bEditView = FALSE;
  UINT m_nOtherPaneId = 0;
  // The status-line part of a command's prompt: string id up to its first newline, or empty.
  static QString GetMessageString(UINT id);
  // Makes view (null: the active one) the active view: placements change with the editing
  // state, the title names the chart document and the key table follows the view. 0 when there
  // is no view at all.
  int SwitchView(CLayoutPaneView* view);
  // The placement part of a change of editing state: the rectangle goes under the old state's
  // key and the new state's is taken; the bar follows. Whether the state changed.
  BOOL SwitchEditing(BOOL edit);
  // Reads the position stored for the edit state ("left,top,right,bottom", each number starting
  // with a digit; anything else leaves the window where it is) and, with restoreVisible, shows or
  // hides the window by "Visible".
  void RestorePlacement(BOOL edit, BOOL restoreVisible);
  // The window title: the template's title, with " [" + the chart document's title + "]" when
  // one is given.
  void SetTitleFor(const QString& baseTitle, const QString& documentTitle);
  // Writes the window rectangle "%d,%d,%d,%d" (left, top, right, bottom) to section "Layout
  // Window" under "Position", "Edit Position", "Embedded Position" or "Embedded Edit Position"
  // (embedded run, edit flag), with the visibility flag "Visible" or "Embedded Visible" (0 or 1),
  // then hides the window.
  void SavePlacement(BOOL edit, BOOL saveVisibility);
  // SW_SHOW or SW_HIDE, the window with its floating bar; hiding while editing returns to the
  // list first. Whether the window was visible before.
  BOOL ShowWithBar(int command);
  // While editing, the editing bar takes the window's width.
  void FitEditBar();
  // The least size the window may be given, from its current bar.
  QSize MinimumTrackSize() const;
  void ApplyMinimumSize();

  // The active editing view; null for none.
  CLytEditView* GetActiveEditView() const;
  // The window whose frame loaded last and still lives: the program makes one layout window.
  static CLayoutWindow* Loaded();
  // A zoom change (new and previous percentage): the editing bar shows it, the active editing
  // view takes it.
  void OnSetZoom(int newPercent, int previousPercent);
  // The active view's zoom; FALSE without a view.
  BOOL OnGetZoom(double* factor) const;

  // The window's messages (its inner frame's native window is the window's own).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Commands go to the active view and its document, then to the window, then to the main window.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The key table in force: 4190 blank, 4193 list, 4189 editing; 0 before LoadFrame.
  UINT CurrentAcceleratorTable() const { return accelTable_; }

 private:
  // The main window made this window's owner; false while there is none to own it.
  bool TakeOwner();
  class InnerFrame;
  void LoadAccelerators();
  void SetAccelerators(UINT table);
  void OnSize();

  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<InnerFrame> inner_;
  QStackedWidget* stack_ = nullptr;
  std::unique_ptr<CLayoutBar> ownLayoutBar_;
  std::unique_ptr<CEditLayoutBar> ownEditBar_;
  QObject* eventFilter_ = nullptr;
  std::vector<CLayoutPaneView*> views_;
  CLayoutPaneView* activeView_ = nullptr;
  struct Accel {
    UINT table;
    QShortcut* shortcut;
  };
  std::vector<Accel> accels_;
  UINT accelTable_ = 0;
  UINT lastMessageId_ = 0;
};
