#pragma once
// The hover test of the drawing window: what the canvas finds under the mouse, with the hidden
// value label of a chart part named as the element whose values the tip shows.
#include <cstdint>

#include "toolbox/mactypes.h"

class CPWCanvas;

// 0 nothing, 1 an object, 2 and 3 inside a text object, 4 a link of a text (the handle cursor),
// 5 a chart part whose value a hidden label holds (the label as the element).
int16_t CanvasHoverTest(CPWCanvas* canvas, Point point, void** element);
// A test's own answers in place of the canvas's; nil puts the canvas's back.
using CanvasHoverTestProc = int16_t (*)(CPWCanvas* canvas, Point point, void** element);
void SetCanvasHoverTestOverride(CanvasHoverTestProc proc);
