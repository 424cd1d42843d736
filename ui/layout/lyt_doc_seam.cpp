/*
 * Keeps a process-wide set of the layout documents that are alive, so that an untyped pointer can
 * be looked up by its address before use; constructor and destructor maintain the set, and the
 * list view is made on first request.
 */
#include "ui/layout/lyt_doc_seam.h"

#include <algorithm>
#include <set>

namespace {
std::set<const CLytDoc*>& LiveLayoutDocs() {
  static std::set<const CLytDoc*> docs;
  return docs;
}
}  // namespace

int CLytApplyView::SelectLayout(int16_t id) {
  if (std::find(listed_.begin(), listed_.end(), id) == listed_.end()) return 0;
  selected_ = id;
  return 1;
}

CLytDoc::CLytDoc(PWDocumentBridge* bridge) : docBridge(bridge) { LiveLayoutDocs().insert(this); }

CLytDoc::~CLytDoc() { LiveLayoutDocs().erase(this); }

CLytDoc* CLytDoc::FromPointer(void* layoutDoc) {
  auto* doc = static_cast<CLytDoc*>(layoutDoc);
  return LiveLayoutDocs().count(doc) ? doc : nullptr;
}

CLytApplyView* CLytDoc::MakeApplyView_seam() {
  if (!applyView_) applyView_ = std::make_unique<CLytApplyView>(this);
  return applyView_.get();
}
