#pragma once
// Ending a canvas's in-place text editing and opening it again, until the canvas has those
// operations: the view ends editing before a zoom change and reopens it after. Without a table
// installed nothing is being edited (-1) and nothing is reopened.
#include <cstdint>

class CPWCanvas;

struct CanvasTextEditSeam {
  // Closes in-place text editing; the edited object's index, -1 when none.
  int32_t (*endTextEdit)(CPWCanvas* canvas) = nullptr;
  // Reopens in-place text editing of the object for an index of 0 or more.
  void (*resumeTextEdit)(CPWCanvas* canvas, int32_t index) = nullptr;
};

// The table stays the caller's; null puts back the one that answers none.
void SetCanvasTextEditSeam(const CanvasTextEditSeam* seam);
bool CanvasTextEditSeamInstalled();  // false while the least form stands
int32_t CanvasEndTextEdit(CPWCanvas* canvas);
void CanvasResumeTextEdit(CPWCanvas* canvas, int32_t index);
