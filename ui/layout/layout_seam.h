#pragma once
// What the shell uses of the layouts subsystem before that subsystem exists: no layout template
// is registered yet, so there is no layout document and no layout window. A layout window made by
// a caller (tests, the subsystem later) can be registered and keeps its placement in the profile.
#include <cstdint>
#include <memory>

#include <QString>

#include "platform/mfc/tool_bar.h"
#include "platform/mfc/wnd.h"
#include "ui/layout/lyt_edit_view.h"

class QWidget;
class CDocument;
class CCmdUI;
class CEditLayoutBar;
class CFrameWnd;
class QMainWindow;

// The layout document: the first document of the layout template, or a new one opened through
// it. Null: no layout template exists yet.
CDocument* GetLayoutDocument();

// The bar of the layout list and the placeholder view: style-set files and layouts.
class CLayoutBar : public CToolBar {
 public:
  DECLARE_DYNAMIC(CLayoutBar)
  // The buttons of tool bar 3979 (0 a separator).
  static constexpr UINT kButtons[] = {32806, 32807, 0, 32777, 32776, 0, 32775, 32778, 32779};
};

inline constexpr UINT kLayoutBarId = 3979;
inline constexpr UINT kEditLayoutBarId = 3973;

// The layout window and its tool bars.
class CLayoutWindow : public CWnd {
 public:
  DECLARE_DYNAMIC(CLayoutWindow)
  CLayoutWindow();
  ~CLayoutWindow() override;
  CLayoutWindow(const CLayoutWindow&) = delete;
  CLayoutWindow& operator=(const CLayoutWindow&) = delete;

  QWidget* Widget() const { return widget_.get(); }
  // Makes the inner frame that docks the layout bar and the editing bar; the window stays
  // hidden. FALSE when the frame or a bar cannot be made.
  BOOL LoadFrame();
  QMainWindow* InnerWindow() const;
  // The view shown in the window (the window does not own it); null shows none.
  void SetClientWidget(QWidget* client);
  // The bar of mode 0 (layout bar) or 1 (editing bar); null otherwise or before LoadFrame.
  CToolBar* GetBar(int which) const;
  // 0 shows the layout bar, 1 the editing bar; other modes and the current one do nothing.
  void SetBarMode(int mode);
  int m_nBarMode = 0;
  BOOL m_bEditView = FALSE;
  // The status-line part of a command's prompt: string id up to its first newline, or empty.
  static QString GetMessageString(UINT id);
  // Moves between the layout list (FALSE) and the editing view (TRUE): a change of state stores
  // the placement under the old state's key, takes the new state's one and shows that state's bar.
  // Answers whether the state changed.
  BOOL SwitchEditing(BOOL edit);
  // Reads the position stored for the edit state ("left,top,right,bottom", each number starting
  // with a digit; anything else leaves the window where it is) and, with restoreVisible, shows or
  // hides the window by "Visible".
  void RestorePlacement(BOOL edit, BOOL restoreVisible);
  // The window title: the template's title, with " [" + the chart document's title + "]" when
  // one is given.
  void SetTitleFor(const QString& baseTitle, const QString& documentTitle);
  // Non-zero while the window edits a layout (its edit-state member).
  int m_nEditState = 0;

  // Writes the window rectangle "%d,%d,%d,%d" (left, top, right, bottom) to section "Layout
  // Window" under "Position", "Edit Position", "Embedded Position" or "Embedded Edit Position"
  // (embedded run, edit flag), with the visibility flag "Visible" or "Embedded Visible" (0 or 1),
  // then hides the window.
  void SavePlacement(BOOL edit, BOOL saveVisibility);

  // The layout edit bar; null until the window makes one (tests register theirs).
  CEditLayoutBar* GetLayoutBar() const { return layoutBar_; }
  void SetLayoutBar_seam(CEditLayoutBar* bar) { layoutBar_ = bar; }
  // The active layout editing view of the window's active layout document; null for none.
  CLytEditView* GetActiveEditView() const { return editView_; }
  void SetActiveEditView_seam(CLytEditView* view) { editView_ = view; }
  // A zoom change (new and previous percentage): the layout bar shows it, the active view takes
  // it.
  void OnSetZoom(int newPercent, int previousPercent);
  // The active view's zoom; FALSE without a view.
  BOOL OnGetZoom(double* factor) const;
  // SW_SHOW or SW_HIDE, the window with its bar (which it has none of yet).
  void ShowWithBar(int command);

  // The layout document whose view the window shows (null: the first one's).
  void* GetShownLayoutDoc() const { return shownLayoutDoc_; }
  void SetShownLayoutDoc(void* layoutDoc) { shownLayoutDoc_ = layoutDoc; }

 private:
  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<CFrameWnd> inner_;
  std::unique_ptr<CLayoutBar> ownLayoutBar_;
  std::unique_ptr<CEditLayoutBar> ownEditBar_;
  QObject* closeFilter_ = nullptr;
  void* shownLayoutDoc_ = nullptr;
  CEditLayoutBar* layoutBar_ = nullptr;
  CLytEditView* editView_ = nullptr;
};

// The layout window when one exists; null until the layouts subsystem makes one.
CLayoutWindow* GetLayoutWindow();
// The layout window, made when missing: the blank layout document with its view in a new hidden
// window, placed from the profile.
CLayoutWindow* GetOrCreateLayoutWindow();
// The blank layout document's window, made when missing (the main frame's creation).
CLayoutWindow* EnsureLayoutWindow();
// The main frame's end: the window made here goes with its blank document and view.
void DestroyLayoutWindow();
BOOL IsLayoutWindowVisible();
// Tests and the layouts subsystem register the window (null forgets it); returns the previous one.
CLayoutWindow* SetLayoutWindow_seam(CLayoutWindow* window);

// The layout window (when there is one) shows the view of the layout document (null: of the first
// layout document).
void ShowLayoutDocView(void* layoutDoc);
// The layout document refreshes its views; no layout document has views yet, so the calls are
// only counted (the last document and argument kept).
void RefreshLayoutViews(void* layoutDoc, int arg);
struct LayoutRefreshRecord_seam {
  int count = 0;
  void* layoutDoc = nullptr;
  int arg = -1;
};
LayoutRefreshRecord_seam& LayoutRefreshes_seam();
