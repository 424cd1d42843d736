/*
 * Both routines return at once, leaving context and rectangle untouched.
 */
#include "text/styled/styled_draw_seam.h"

void DrawLaidOutLine(StyledTextContext*, const LRect&) {}
void FinishLaidOutDrawing(StyledTextContext*, const LRect&) {}
