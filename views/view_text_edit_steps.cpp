/*
 * Forwards both calls to the installed table, which is held by pointer and not copied, so it must
 * outlive its installation.
 */
#include "views/view_text_edit_steps.h"

namespace {
const CanvasTextEditProcs* gSeam = nullptr;
}

void SetCanvasTextEditProcs(const CanvasTextEditProcs* seam) { gSeam = seam; }
bool CanvasTextEditProcsInstalled() { return gSeam != nullptr; }

int32_t CanvasEndTextEdit(CPWCanvas* canvas) {
  if (!canvas || !gSeam || !gSeam->endTextEdit) return -1;
  return gSeam->endTextEdit(canvas);
}

void CanvasResumeTextEdit(CPWCanvas* canvas, int32_t index) {
  // A -1 from CanvasEndTextEdit can be passed straight in and does nothing.
  if (!canvas || index < 0 || !gSeam || !gSeam->resumeTextEdit) return;
  gSeam->resumeTextEdit(canvas, index);
}
