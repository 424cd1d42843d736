/*
 * Keeps one global graphics pointer and a stack of the pointers it displaced: a push saves a
 * non-null current one, a pop brings back the last saved. Nothing here deletes a graphics; the
 * pointers are borrowed.
 */
#include "model/current_graphics.h"

#include <vector>

pwgdiplus::Graphics* gCurrentGraphics = nullptr;

namespace {
std::vector<pwgdiplus::Graphics*>& GraphicsStack() {
  static std::vector<pwgdiplus::Graphics*> stack;
  return stack;
}
}  // namespace

void PushCurrentGraphics(pwgdiplus::Graphics* graphics) {
  if (gCurrentGraphics) GraphicsStack().push_back(gCurrentGraphics);
  gCurrentGraphics = graphics;
}

pwgdiplus::Graphics* PopCurrentGraphics() {
  auto& stack = GraphicsStack();
  if (stack.empty()) {
    gCurrentGraphics = nullptr;
  } else {
    gCurrentGraphics = stack.back();
    stack.pop_back();
  }
  return gCurrentGraphics;
}

void ResetCurrentGraphics() {
  GraphicsStack().clear();
  gCurrentGraphics = nullptr;
}
