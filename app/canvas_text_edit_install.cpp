#include "app/canvas_text_edit_install.h"

#include "core/bridges.h"
#include "objects/canvas_win.h"
#include "text/editor/canvas_text_edit.h"
#include "text/styled/styled_edit.h"
#include "views/view_text_edit_steps.h"

namespace {

const CanvasTextEditProcs kViewTextEdit = [] {
  CanvasTextEditProcs s;
  s.endTextEdit = [](CPWCanvas* canvas) -> int32_t {
    auto* win = dynamic_cast<CPWCanvasWin*>(canvas);
    return win ? win->SuspendTextEdit() : -1;
  };
  s.resumeTextEdit = [](CPWCanvas* canvas, int32_t index) {
    if (auto* win = dynamic_cast<CPWCanvasWin*>(canvas)) win->ResumeTextEdit(index);
  };
  return s;
}();

}  // namespace

void InstallCanvasTextEditing() {
  InstallCanvasEditorServices();
  // Opening a text for editing shows its highlight, and closing it hides it: the current
  // canvas lays the editor over the text and takes it off again.
  SetTextHighlightSink([](Handle record, int16_t show) { CanvasBeginTextEdit(record, show); });
  SetCanvasTextEditProcs(&kViewTextEdit);
}
