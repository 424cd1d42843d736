/*
 * Combines two flags kept in a function-local static, created on first use, with two of the render
 * flags.
 */
#include "model/selection_drawing.h"

#include "core/render_flags.h"

SelectionDrawingFlags& GetSelectionDrawingFlags() {
  static SelectionDrawingFlags flags;
  return flags;
}

bool SelectionMarksAllowed() {
  const SelectionDrawingFlags& f = GetSelectionDrawingFlags();
  const RenderFlags& r = GetRenderFlags();
  return !f.rendering && !f.suppressMarks && !r.canvasOutput && !r.pointUnitRender;
}
