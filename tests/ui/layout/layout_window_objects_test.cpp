#include <gtest/gtest.h>

#include "objects/object_list.h"
#include "objects/object_paste.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "tests/ui/layout/lyt_doc_fixture.h"

namespace lyttest {
namespace {

constexpr uint16_t kTitlePlaceholder = 100;

class LayoutWindowObjects : public LytDocTest {
 protected:
  static Handle ListOf(GrafPtr port) { return GetPortObjectList(port); }
  static int Count(Handle list, uint16_t kind) {
    int n = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next) n += ObjectRecordAt(list, i)->kind == kind;
    return n;
  }
  static void AddSelected(GrafPtr port, uint16_t kind) {
    Handle list = ListOf(port);
    const int16_t i = SetObjectKindAndProc(port, list, kind, ObjectProcId(RectObjectProc));
    ASSERT_GE(i, 0);
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = LRect{2560, 2560, 12800, 25600};
    r->flags |= kObjSelected;
  }
};

// A placeholder is duplicated where layouts are made, and stays single on a slide, whose own kinds
// alone are copied.
TEST_F(LayoutWindowObjects, APlaceholderIsDuplicatedOnTheLayoutCanvasOnly) {
  struct Case {
    const char* name;
    TestCanvas* canvas;
    int after;
  };
  const Case cases[] = {
      {"layout template", edit_.get(), 2},
      {"slide", slide_.get(), 1},
  };
  // The editing canvas's record as its creation finishes it for a layout template window.
  SetWindowProcType(edit_->Record(), 2);
  WindowRecordOf(edit_->Record())->flags |= kWindowLayoutKind;
  for (const Case& c : cases) {
    // The edit commands act on the current canvas.
    c.canvas->canvas->MakeCurrent(0);
    const GrafPtr port = c.canvas->Port();
    AddSelected(port, kTitlePlaceholder);
    ASSERT_EQ(DuplicateSelectedObjects(port), 1) << c.name;
    EXPECT_EQ(Count(ListOf(port), kTitlePlaceholder), c.after) << c.name;
  }
}

}  // namespace
}  // namespace lyttest
