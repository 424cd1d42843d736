#pragma once
// The canvas operation the drawing window's input needs before the canvas has it: the hover
// test.
#include <cstdint>

#include "toolbox/mactypes.h"

class CPWCanvas;

// The hover code of the point: 0 nothing, 5 a chart part whose value a hidden label holds (the
// label as the element), 1 another object near the point. The codes of text objects (2 to 4)
// wait for the canvas's own test.
int16_t CanvasHoverTest_seam(CPWCanvas* canvas, Point point, void** element);
// Tests answer the hover test themselves; nil restores the one above.
using CanvasHoverTestProc = int16_t (*)(CPWCanvas* canvas, Point point, void** element);
void SetCanvasHoverTest_seam(CanvasHoverTestProc proc);
