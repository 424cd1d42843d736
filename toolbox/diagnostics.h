#pragma once
// Library state that tests and diagnostics read. Not Toolbox calls: the program never uses them.
#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

// The context all drawing of the current port lands on; 0 when none is bound.
PWML_API HDC PWML_GetDrawingDC();

// The drawing objects the standard procedures keep for all ports: 0 the pen, 1 the brush, 2 the
// pattern bitmap, 3 the font; 0 when there is none.
PWML_API uint32_t PWML_CachedDrawingObject(int which);
