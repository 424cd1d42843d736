/*
 * Opens layout documents and the blank layout document into a shared layout window and gives
 * callers access to both. Control starts with AddLayoutDocTemplates, which fills the two template
 * globals; opening then goes through OpenDocumentFile, which reuses the window or makes it. The
 * window is found from the blank document's first view, so that document has to be open before
 * layout documents can share its frame. A static list owns the frames, and a chart document's
 * bridge reaches its layout document through the template's pending pointer.
 */
#include "ui/layout/layout_doc_template.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "core/document_bridge.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"

IMPLEMENT_DYNAMIC(CLayoutDocTemplate, CMultiDocTemplate)

namespace {

CLayoutDocTemplate* gLayoutTemplate = nullptr;
CLayoutDocTemplate* gBlankTemplate = nullptr;
// The frames the templates made: in practice the one layout window.
std::vector<std::unique_ptr<CLayoutWindow>>& Frames() {
  static std::vector<std::unique_ptr<CLayoutWindow>> frames;
  return frames;
}

constexpr LONG kErrorFileNotFound = 2;
constexpr LONG kErrorCannotDelete = 1018;

CDocument* MakeLayoutDoc() { return new CLytDoc(nullptr); }
CDocument* MakeBlankDoc() { return new CLytBlankDoc; }
CLayoutPaneView* MakeApplyView() { return new CLytApplyView; }
CLayoutPaneView* MakeBlankView() { return new CLytBlankView; }

// A frame made for a document that then failed goes with the views it holds.
void DestroyFrame(CLayoutWindow* frame) {
  auto& frames = Frames();
  auto at = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.get() == frame; });
  if (at == frames.end()) return;
  // The loop runs over a copy, so it holds even if a view's destructor takes the view out of the
  // frame's own list.
  for (CLayoutPaneView* view : std::vector<CLayoutPaneView*>(frame->GetViews())) delete view;
  frames.erase(at);
}

QString RootSection(const QString& key) { return QString::fromLatin1(pwprofile::kClassesRootSection) + u'\\' + key; }

// A key counts as existing only when it has an entry or a subkey; one with neither reads as
// missing.
bool KeyExists(const QString& key) {
  return !pwprofile::ProfileEntries(RootSection(key)).isEmpty() || !pwprofile::ClassesRootSubkeys(key).isEmpty();
}

}  // namespace

CLayoutDocTemplate::CLayoutDocTemplate(UINT resourceId, DocumentMaker maker, ViewMaker firstView)
    : CMultiDocTemplate(resourceId, maker), firstView_(firstView) {}

CLayoutDocTemplate::~CLayoutDocTemplate() {
  // The access functions test these globals for null, so a dying template must clear its own.
  if (gLayoutTemplate == this) gLayoutTemplate = nullptr;
  if (gBlankTemplate == this) gBlankTemplate = nullptr;
}

CDocument* CLayoutDocTemplate::OpenDocumentFile(const QString* path, BOOL makeVisible) {
  (void)makeVisible;
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  // With auto delete on, an MFC document goes with its last view. It is off while the frame loads,
  // because a failed LoadFrame may take its views down and doc is still used below.
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CLayoutWindow* frame = GetLayoutWindow();
  // Stays null when an existing window is reused, so that discard destroys only a frame made by
  // this call.
  CLayoutWindow* made = nullptr;
  if (!frame) {
    auto window = std::make_unique<CLayoutWindow>();
    const CLayoutCreateContext context{doc, firstView_};
    if (window->LoadFrame(m_nIDResource, &context)) {
      frame = made = window.get();
      Frames().push_back(std::move(window));
      made->RestorePlacement(FALSE, TRUE);
      QString title;
      GetDocString(title, windowTitle);
      made->SetTitleFor(title, QString());
    }
  }
  doc->m_bAutoDelete = autoDelete;
  const auto discard = [&]() -> CDocument* {
    if (made) DestroyFrame(made);
    delete doc;
    return nullptr;
  };
  const auto refuse = [&] {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return discard();
  };
  if (!frame) return refuse();
  // The blank document gives null here and needs no bridge.
  if (CLytDoc* layoutDoc = CLytDoc::FromPointer(doc)) {
    if (!pendingBridge) return refuse();
    layoutDoc->docBridge = pendingBridge;
    // The bridge is used up, so a later open cannot pick it up by accident.
    pendingBridge = nullptr;
    // A frame made here already got the list from its creation context, so only the editing view
    // is added. A reused frame gets both: the list, then the editing view.
    CreateLayoutViews(frame, doc, made ? FALSE : TRUE);
  }
  if (path) {
    CWaitCursor wait;
    // A document that fails to open or initialise is discarded without the cannot-create message,
    // unlike the refusals above.
    if (!doc->OnOpenDocument(path)) return discard();
    doc->SetPathName(*path);
  } else {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) return discard();
    ++m_nUntitledCount;
  }
  InitialUpdateFrame(frame, doc, FALSE);
  return doc;
}

void CLayoutDocTemplate::CloseAllDocuments(BOOL endSession) {
  // The index moves only past documents that stay, because a closed one drops out and the next
  // takes its place. With A, B and C where B refuses to close: A goes, B is now at 0 and stays, i
  // becomes 1, and C goes.
  for (int i = 0; i < GetDocumentCount();) {
    CDocument* doc = GetDocument(i);
    if (!endSession && doc->IsKindOf(RUNTIME_CLASS(CLytBlankDoc))) {
      ++i;
      continue;
    }
    const int before = GetDocumentCount();
    doc->OnCloseDocument();
    // A document that stays is passed over.
    if (GetDocumentCount() == before && GetDocument(i) == doc) ++i;
  }
}

int CLayoutDocTemplate::CreateLayoutViews(CLayoutWindow* frame, CDocument* doc, BOOL withList) {
  if (!frame || !doc) return 0;
  int made = 0;
  const auto add = [&](CLayoutPaneView* view, UINT id) {
    // The view is joined to its document and its frame before OnInitialUpdate, which can then rely
    // on both.
    doc->AddView(view);
    frame->AddView(view, id);
    view->OnInitialUpdate();
    ++made;
  };
  if (withList) add(new CLytApplyView, kLytApplyViewCtrlId);
  add(new CLytEditView, kLytEditViewCtrlId);
  return made;
}

// ---- start-up ----

void AddLayoutDocTemplates(CDocManager* manager) {
  if (!manager) return;
  // This one test covers both templates, since they are made together; a second call adds nothing.
  if (!gLayoutTemplate) {
    gLayoutTemplate = new CLayoutDocTemplate(kLayoutTemplateId, &MakeLayoutDoc, &MakeApplyView);
    manager->AddDocTemplate(gLayoutTemplate);
    gBlankTemplate = new CLayoutDocTemplate(kBlankLayoutTemplateId, &MakeBlankDoc, &MakeBlankView);
    manager->AddDocTemplate(gBlankTemplate);
  }
}

QString LayoutProgramFolder() {
  // applicationDirPath needs a running application object; without one the folder is empty.
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + u'/' : QString();
}

LONG DeleteRegistryTree(const QString& parentKey, const QString& name) {
  const QString key = parentKey.isEmpty() ? name : parentKey + u'\\' + name;
  // An empty name is turned away before anything is deleted, since together with an empty parent
  // it would name no key below the root.
  if (name.isEmpty() || !KeyExists(key)) return kErrorFileNotFound;
  for (;;) {
    // The subkeys are read again on each round because the recursive call has just removed the
    // first. For a key with subkeys a and b, a goes, then b, then the key itself. A failure ends
    // the walk with its code, and what was already deleted stays deleted.
    const QStringList subkeys = pwprofile::ClassesRootSubkeys(key);
    if (subkeys.isEmpty()) break;
    if (const LONG result = DeleteRegistryTree(key, subkeys.front()); result != 0) return result;
  }
  return pwprofile::DeleteClassesRootTree(key) ? 0 : kErrorCannotDelete;
}

void RegisterLayoutFileType() {
  QString id;
  if (!gLayoutTemplate || !gLayoutTemplate->GetDocString(id, CDocTemplate::regFileTypeId)) return;
  if (!KeyExists(id)) return;
  // A missing shell key returns 2, which is no problem here, so the result is dropped.
  DeleteRegistryTree(id, QStringLiteral("shell"));
  const QString icon = id + QStringLiteral("\\DefaultIcon");
  if (KeyExists(icon)) pwprofile::SetClassesRootString(icon, LayoutProgramFolder() + QStringLiteral("Quillon.dll,0"));
}

// ---- access ----

CLayoutDocTemplate* GetLayoutDocTemplate() { return gLayoutTemplate; }
CLayoutDocTemplate* GetBlankLayoutDocTemplate() { return gBlankTemplate; }

CDocument* GetLayoutDocument() {
  if (CDocument* doc = gLayoutTemplate ? gLayoutTemplate->GetDocument(0) : nullptr) return doc;
  // A layout document needs a chart document's bridge: without one the blank document stands in.
  return gBlankTemplate ? gBlankTemplate->GetDocument(0) : nullptr;
}

CLayoutWindow* GetLayoutWindow() {
  // Without the templates (a window made on its own) the frame that loaded is the window.
  if (!gBlankTemplate) return CLayoutWindow::Loaded();
  // With the templates in place, no blank document or no view in it means null, even if a frame
  // exists in Frames().
  CDocument* doc = gBlankTemplate->GetDocument(0);
  auto* view = doc ? dynamic_cast<CLayoutPaneView*>(doc->GetView(0)) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}

CLayoutWindow* GetOrCreateLayoutWindow() {
  if (CLayoutWindow* window = GetLayoutWindow()) return window;
  if (gBlankTemplate) gBlankTemplate->OpenDocumentFile(nullptr, FALSE);
  return GetLayoutWindow();
}

// Tests for a blank document where GetOrCreateLayoutWindow tests for a window, and gives null
// without the blank template, where the other can still return the loaded frame.
CLayoutWindow* EnsureLayoutWindow() {
  if (!gBlankTemplate) return nullptr;
  if (gBlankTemplate->GetDocumentCount() == 0) gBlankTemplate->OpenDocumentFile(nullptr, FALSE);
  return GetLayoutWindow();
}

BOOL IsLayoutWindowVisible() {
  CLayoutWindow* window = GetLayoutWindow();
  return window && window->Widget()->isVisible();
}

CToolBar* GetLayoutWindowBar() {
  CLayoutWindow* window = GetLayoutWindow();
  return window ? window->GetLayoutBar() : nullptr;
}

CLytDoc* OpenLayoutDocForBridge(PWDocumentBridge* bridge) {
  if (!gLayoutTemplate) return nullptr;
  gLayoutTemplate->SetPendingBridge(bridge);
  CLytDoc* doc = CLytDoc::FromPointer(gLayoutTemplate->OpenDocumentFile(nullptr, FALSE));
  // OpenDocumentFile takes the bridge only once it has a document and a frame. After an earlier
  // failure it would still be pending for the next document, so it is cleared here.
  gLayoutTemplate->SetPendingBridge(nullptr);
  if (doc) doc->docBridge = bridge;
  return doc;
}

namespace {

CLytEditView* EditViewOf(CDocument* doc) {
  for (int i = 0; doc && i < doc->GetViewCount(); ++i)
    if (CView* v = doc->GetView(i); v && v->IsKindOf(RUNTIME_CLASS(CLytEditView))) return static_cast<CLytEditView*>(v);
  return nullptr;
}

// The document's list or editing view made the window's active one; 0 when it is not in the window.
int SwitchToDocView(CLayoutWindow* window, CLytDoc* doc, bool list) {
  CLayoutPaneView* view = list ? static_cast<CLayoutPaneView*>(doc->GetApplyView()) : EditViewOf(doc);
  if (!view || view->GetParentFrame() != window) return 0;
  return window->SwitchView(view);
}

}  // namespace

int ShowLayoutView(BOOL list) {
  CLayoutWindow* window = GetLayoutWindow();
  if (!window) return 0;
  CLytDoc* doc = CLytDoc::FromPointer(window->GetActiveDocument());
  // When the active document is not a layout document, the blank view is shown whatever list says.
  if (!doc) return ShowLayoutDocView(nullptr);
  return SwitchToDocView(window, doc, list);
}

int ShowLayoutDocView(void* layoutDoc) {
  CLayoutWindow* window = GetLayoutWindow();
  if (!window) return 0;
  CLayoutPaneView* view = nullptr;
  if (layoutDoc) {
    // A pointer that is not a layout document ends in 0; only null selects the blank view.
    CLytDoc* doc = CLytDoc::FromPointer(layoutDoc);
    view = doc ? doc->GetApplyView() : nullptr;
  } else if (CDocument* blank = gBlankTemplate ? gBlankTemplate->GetDocument(0) : nullptr) {
    // The cast holds because the blank template's maker creates nothing but CLytBlankDoc.
    view = static_cast<CLytBlankDoc*>(blank)->FindBlankView();
  }
  if (!view || view->GetParentFrame() != window) return 0;
  return window->SwitchView(view);
}

int RefreshLayoutList(void* layoutDoc, int flag) {
  CLytDoc* doc = CLytDoc::FromPointer(layoutDoc);
  CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
  if (!list) return 0;
  // Calling the list directly leaves the document's other views alone, which UpdateAllViews would
  // not.
  list->OnUpdate(nullptr, LPARAM(flag), nullptr);
  return 1;
}

void RefreshLayoutViews(void* layoutDoc, int arg) {
  if (layoutDoc) {
    if (CLytDoc* doc = CLytDoc::FromPointer(layoutDoc)) doc->UpdateAllViews(nullptr, LPARAM(arg));
    // A non-null pointer that is no layout document updates nothing; it does not fall through to
    // the loop over all of them.
    return;
  }
  for (int i = 0; gLayoutTemplate && i < gLayoutTemplate->GetDocumentCount(); ++i)
    gLayoutTemplate->GetDocument(i)->UpdateAllViews(nullptr, LPARAM(arg));
}

int16_t CreateLayoutBackground(void* layoutDoc, int16_t id, uint32_t flags) {
  CLytDoc* doc = CLytDoc::FromPointer(layoutDoc);
  return doc ? doc->CreateBackground(id, flags) : 0;
}

int16_t ApplyViewCommand(void* layoutDoc, int16_t id, uint32_t flags) {
  CLytDoc* doc = CLytDoc::FromPointer(layoutDoc);
  CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
  return list ? list->AddLayout(nullptr, id, flags) : 0;
}

bool LayoutWindowHasEditBar() {
  CLayoutWindow* window = GetLayoutWindow();
  return window && window->m_nBarMode == 1;
}

void SyncLayoutWindow(void* layoutDoc, int32_t showList) {
  CLayoutWindow* window = GetLayoutWindow();
  CLytDoc* doc = CLytDoc::FromPointer(layoutDoc);
  // Nothing is created here: without a window or a layout document the call has no effect.
  if (window && doc) SwitchToDocView(window, doc, showList != 0);
}

void DestroyLayoutWindow() {
  // TRUE is needed because CloseAllDocuments otherwise passes over blank documents.
  if (gBlankTemplate) gBlankTemplate->CloseAllDocuments(TRUE);
  auto& frames = Frames();
  while (!frames.empty()) {
    // The frame leaves the list before it is destroyed at the end of the round, so code run by its
    // destructor cannot find it in Frames().
    std::unique_ptr<CLayoutWindow> frame = std::move(frames.back());
    frames.pop_back();
  }
}

