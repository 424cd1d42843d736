#pragma once
// Stands in for the drawing of styled text while it is laid out, until the drawing pass is
// built: a line that meets the visible area, and the area below the last line. Nothing is drawn.
#include "model/page_coords.h"

struct StyledTextContext;

void DrawLaidOutLine(StyledTextContext* context, const LRect& lineRect);
void FinishLaidOutDrawing(StyledTextContext* context, const LRect& rest);
