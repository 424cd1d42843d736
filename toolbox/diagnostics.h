#pragma once
// Library state that tests and diagnostics read. Not Toolbox calls: the program never uses them.
#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

// The context all drawing of the current port lands on; 0 when none is bound.
PWML_API HDC PWML_GetDrawingDC();
