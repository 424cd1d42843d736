/*
 * Forwards ending and resuming of text editing to a table kept by pointer, which must therefore
 * outlive its installation.
 */
#include "views/canvas_text_edit_seam.h"

namespace {
const CanvasTextEditSeam* gSeam = nullptr;
}

void SetCanvasTextEditSeam(const CanvasTextEditSeam* seam) { gSeam = seam; }
bool CanvasTextEditSeamInstalled() { return gSeam != nullptr; }

int32_t CanvasEndTextEdit(CPWCanvas* canvas) {
  if (!canvas || !gSeam || !gSeam->endTextEdit) return -1;
  return gSeam->endTextEdit(canvas);
}

void CanvasResumeTextEdit(CPWCanvas* canvas, int32_t index) {
  // The -1 of CanvasEndTextEdit can be passed straight in and reopens nothing.
  if (!canvas || index < 0 || !gSeam || !gSeam->resumeTextEdit) return;
  gSeam->resumeTextEdit(canvas, index);
}
