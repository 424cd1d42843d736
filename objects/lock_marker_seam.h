#pragma once
// The lock sign of a locked selected object: the 12 x 12 lock image of the core runtime, drawn at
// the object. The image and its drawing are the runtime's; until they exist nothing is drawn.
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

void DrawLockMarker(GrafPtr port, const LRect* r, int16_t flag);
