#pragma once
// Ending a canvas's in-place text editing and opening it again, through the canvas's operations
// installed at start-up: the view ends editing before a zoom change and reopens it after. Without a table
// installed nothing is being edited (-1) and nothing is reopened.
#include <cstdint>

class CPWCanvas;

struct CanvasTextEditProcs {
  // Closes in-place text editing; the edited object's index, -1 when none.
  int32_t (*endTextEdit)(CPWCanvas* canvas) = nullptr;
  // Reopens in-place text editing of the object for an index of 0 or more.
  void (*resumeTextEdit)(CPWCanvas* canvas, int32_t index) = nullptr;
};

// The table stays the caller's; null puts back the one that answers none.
void SetCanvasTextEditProcs(const CanvasTextEditProcs* seam);
bool CanvasTextEditProcsInstalled();  // false before start-up installs it
int32_t CanvasEndTextEdit(CPWCanvas* canvas);
void CanvasResumeTextEdit(CPWCanvas* canvas, int32_t index);
