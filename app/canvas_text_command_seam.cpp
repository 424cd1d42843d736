/*
 * Forwards a canvas's text commands through one installed table of functions; with no table, an
 * empty entry or a null canvas the answer is 0.
 */
#include "app/canvas_text_command_seam.h"

namespace {
const CanvasTextCommandSeam* gSeam = nullptr;
}

void SetCanvasTextCommandSeam(const CanvasTextCommandSeam* seam) { gSeam = seam; }

int32_t CanvasDoTextCommand(CPWCanvas* canvas, int32_t code) {
  return gSeam && gSeam->doTextCommand && canvas ? gSeam->doTextCommand(canvas, code) : 0;
}

int32_t CanvasCanDoTextCommand(CPWCanvas* canvas, int32_t code) {
  return gSeam && gSeam->canDoTextCommand && canvas ? gSeam->canDoTextCommand(canvas, code) : 0;
}
