#pragma once
// What the chart engine's text box routines and the output's scale give, through procedures:
// the corners and the 2 x 2 transform of a free-transformed text box, and the scale of points
// for output. Before the engine installs its routines (start-up) the box is the geometry rectangle (the
// text's size when a layout gave one) turned about its top-left by the record's rotation code
// (above 100: degrees + 100, clockwise on the page); the output scale is 1.
#include "core/page_point_rect.h"

struct TextTransformRecord;

using TextBoxRoutine = void (*)(TextTransformRecord* t);
struct TextBoxRoutines {
  TextBoxRoutine corners = nullptr;    // ComputeTextBoxCorners
  TextBoxRoutine transform = nullptr;  // ComputeTextBoxTransform
};
// Returns the routines replaced; nil members fall back to the plain box.
TextBoxRoutines SetTextBoxRoutines(const TextBoxRoutines& routines);

void ComputeTextBoxCorners(TextTransformRecord* t);
void ComputeTextBoxTransform(TextTransformRecord* t);

// The factor ScaleLPointForOutput multiplies by (the output sets it; 1 restores the default).
void SetOutputPointScale(double scale);
double GetOutputPointScale();
