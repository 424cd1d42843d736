#pragma once
// The layout document of a chart document until the layouts subsystem's own exists: it keeps the
// page ids of its three special drawings and a layout list of page ids. No drawing stands behind
// them, and a layout selected in the list is not opened for editing.
#include <cstdint>
#include <memory>
#include <vector>

class PWDocumentBridge;
class CLytDoc;

// The layout list of a layout document.
class CLytApplyView {
 public:
  explicit CLytApplyView(CLytDoc* doc) : doc_(doc) {}
  CLytDoc* GetDocument() const { return doc_; }

  // Selects the listed layout with that page id; 1 when it is listed, else 0 and the selection
  // stays.
  int SelectLayout(int16_t id);
  // The page id of the selected layout, -1 when none is.
  int16_t GetSelectedLayout() const { return selected_; }

  // The layouts the list shows, by page id, in list order.
  void ListLayout_seam(int16_t id) { listed_.push_back(id); }

 private:
  CLytDoc* doc_;
  std::vector<int16_t> listed_;
  int16_t selected_ = -1;
};

class CLytDoc {
 public:
  explicit CLytDoc(PWDocumentBridge* bridge);
  ~CLytDoc();
  CLytDoc(const CLytDoc&) = delete;
  CLytDoc& operator=(const CLytDoc&) = delete;

  // The pointer when it is a layout document that still lives, else null: a chart document keeps
  // its layout document untyped.
  static CLytDoc* FromPointer(void* layoutDoc);

  // The layout list among the document's views; null until one is made.
  CLytApplyView* GetApplyView() const { return applyView_.get(); }
  CLytApplyView* MakeApplyView_seam();

  PWDocumentBridge* docBridge;
  int32_t newLayoutCount = 0;
  int32_t readOptions = 0;
  int16_t commonBackgroundId = 0;
  int16_t blankBackgroundId = 0;
  int16_t blankLayoutId = 0;

 private:
  std::unique_ptr<CLytApplyView> applyView_;
};
