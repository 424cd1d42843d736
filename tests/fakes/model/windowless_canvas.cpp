/*
 * Both recorders store the rectangle first and the call's name second, with a default Rect
 * standing for a null pointer.
 */
#include "tests/fakes/model/windowless_canvas.h"

namespace pwfake {

void WindowlessCanvas::SetUpdateClip(const Rect* rect) {
  clips.push_back(rect ? *rect : Rect{});
  Record("SetUpdateClip");
}

int32_t WindowlessCanvas::InvalidateCanvasRect(const Rect* rect) {
  invalidated.push_back(rect ? *rect : Rect{});
  Record("InvalidateCanvasRect");
  return 1;
}

}  // namespace pwfake
