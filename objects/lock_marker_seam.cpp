/*
 * An empty body that lets callers link; the arguments are ignored.
 */
#include "objects/lock_marker_seam.h"

void DrawLockMarker(GrafPtr, const LRect*, int16_t) {}
