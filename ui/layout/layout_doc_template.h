#pragma once
// The two document templates of the layout window (the layout documents of chart documents and
// the blank layout document), their registration at start-up, and the functions through which
// the rest of the program reaches the layout window and the layout documents.
#include <cstdint>

#include <QString>

#include "platform/mfc/doc_template.h"
#include "platform/win32/types.h"

class CWinApp;
class CLayoutWindow;
class CLayoutPaneView;
class CLytDoc;
class CToolBar;
class PWDocumentBridge;

inline constexpr UINT kLayoutTemplateId = 4189;
inline constexpr UINT kBlankLayoutTemplateId = 4190;
inline constexpr UINT kLytApplyViewCtrlId = 7377;

class CLayoutDocTemplate : public CMultiDocTemplate {
 public:
  DECLARE_DYNAMIC(CLayoutDocTemplate)
  using ViewMaker = CLayoutPaneView* (*)();
  // The template's first view is made by firstView inside the layout window.
  CLayoutDocTemplate(UINT resourceId, DocumentMaker maker, ViewMaker firstView);
  ~CLayoutDocTemplate() override;

  void SetPendingBridge(PWDocumentBridge* bridge) { pendingBridge = bridge; }
  // A new document in the layout window, made first when there is none; the window is never
  // shown here. A layout document needs a pending bridge. Null, after the cannot-create message,
  // when the document or the window cannot be had.
  CDocument* OpenDocumentFile(const QString* path, BOOL makeVisible = TRUE) override;
  // Every document but the blank ones, which go only when the system shuts down.
  void CloseAllDocuments(BOOL endSession) override;
  // In the frame: with withList the layout list (7377), then the editing view (7378), each
  // initialised at once. The number of views made.
  static int CreateLayoutViews(CLayoutWindow* frame, CDocument* doc, BOOL withList);

  PWDocumentBridge* pendingBridge = nullptr;

 private:
  ViewMaker firstView_;
};

// Start-up: makes the two templates once and adds them to the document manager.
void AddLayoutDocTemplates(CDocManager* manager);
// After the shell file types are registered: style-set files offer no shell commands and show
// the icon library's first icon.
void RegisterLayoutFileType();
// Deletes a key of the classes root with all its keys: 0, or 2 when the key does not exist.
LONG DeleteRegistryTree(const QString& parentKey, const QString& name);
// The folder of the running program with its trailing separator.
QString LayoutProgramFolder();

CLayoutDocTemplate* GetLayoutDocTemplate();
CLayoutDocTemplate* GetBlankLayoutDocTemplate();
// The first document of the layout template, else the blank layout document; null before
// start-up.
CDocument* GetLayoutDocument();
// The frame of the first view of the first blank layout document, or null.
CLayoutWindow* GetLayoutWindow();
CLayoutWindow* GetOrCreateLayoutWindow();
CLayoutWindow* EnsureLayoutWindow();
BOOL IsLayoutWindowVisible();
CToolBar* GetLayoutWindowBar();
// The layout document of a chart document's bridge, its views in the layout window; null when
// it cannot be made.
CLytDoc* OpenLayoutDocForBridge(PWDocumentBridge* bridge);
// The layout window shows the active layout document's list (TRUE) or editing view (FALSE).
int ShowLayoutView(BOOL list);
// The layout window shows the list of a layout document, or with null the blank view.
int ShowLayoutDocView(void* layoutDoc);
// The document's layout list rebuilds its items; 0 without a document or a list.
int RefreshLayoutList(void* layoutDoc, int flag);
// Every view of the layout document (null: of every layout document) is told of a change.
void RefreshLayoutViews(void* layoutDoc, int arg);
int16_t CreateLayoutBackground(void* layoutDoc, int16_t id, uint32_t flags);
// The chart view's layout message: a layout document with a layout list makes and lists a layout
// of the page id and flags (AddLayout without a source); its id, 0 otherwise.
int16_t ApplyViewCommand(void* layoutDoc, int16_t id, uint32_t flags);
// The main frame's end: every layout and blank document closes and the window goes.
void DestroyLayoutWindow();

// The page-edit actions' steps: the layout window is editing (its editing bar shown); and the
// window goes to the chart document's layout list (1) or editing view (0).
bool LayoutWindowHasEditBar();
void SyncLayoutWindow(void* layoutDoc, int32_t showList);
