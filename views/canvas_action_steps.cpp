// The document view's part in bringing an undone page to the front.
#include "views/canvas_action_steps.h"

#include "document/canvas_action.h"
#include "document/pw_doc.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "views/pw_view.h"

// Null entries are passed over but still counted: for pages 7, null and 9, id 9 gives index 2. An
// unknown id gives -1.
int CPWView::FindCanvasIndex(int32_t pageId) const {
  for (size_t i = 0; i < bags_.size(); ++i)
    if (bags_[i] && bags_[i]->pageId == pageId) return int(i);
  return -1;
}

void InstallCanvasActionViewSteps() {
  CanvasActionViewProcs procs;
  procs.isCurrentCanvasWndValid = [](PWDocViewWindow* view) {
    auto* v = dynamic_cast<CPWView*>(view);
    // A view of another class has no canvas window to check, so it counts as valid.
    return !v || v->IsCurrentCanvasWndValid();
  };
  procs.findCanvasIndex = [](PWDocViewWindow* view, int16_t pageId) {
    auto* v = dynamic_cast<CPWView*>(view);
    // The 16-bit page id widens to the 32 bits that FindCanvasIndex compares.
    return v ? v->FindCanvasIndex(pageId) : -1;
  };
  procs.layoutWindowHasBar = [](CPWDoc*) { return LayoutWindowHasEditBar(); };
  procs.syncLayoutWindow = [](CPWDoc* doc, int32_t showBar) {
    if (doc) SyncLayoutWindow(doc->GetDocLayoutDoc(), showBar);
  };
  procs.editBackground = [](CPWDoc* doc, int16_t pageId) {
    auto* view = doc ? dynamic_cast<CPWView*>(doc->GetDocView()) : nullptr;
    // A missing document, view or background window makes the step do nothing.
    if (CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr) bk->EditBackground(pageId);
  };
  // The layout editing view adds its own step after these.
  SetCanvasActionViewProcs(std::move(procs));
}
