#pragma once
// The text commands of a canvas whose text is edited in place (wider or narrower line and
// paragraph spacing, bullets, the text box commands), until the canvas has them: without a table
// installed nothing is being edited, so nothing runs and every code answers 0.
#include <cstdint>

class CPWCanvas;

struct CanvasTextCommandSeam {
  int32_t (*doTextCommand)(CPWCanvas* canvas, int32_t code) = nullptr;
  int32_t (*canDoTextCommand)(CPWCanvas* canvas, int32_t code) = nullptr;
};
// The table stays the caller's; null puts back the one that answers none.
void SetCanvasTextCommandSeam(const CanvasTextCommandSeam* seam);
int32_t CanvasDoTextCommand(CPWCanvas* canvas, int32_t code);
int32_t CanvasCanDoTextCommand(CPWCanvas* canvas, int32_t code);
