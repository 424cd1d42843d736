#pragma once
// The rectangle tracker of the trackers, whose own drawing and snapping come later: until then it
// follows the mouse to the release and answers the normalised rectangle.
#include "model/page_coords.h"
#include "toolbox/pwml.h"

// From the page point to where the button is released; false when no rectangle was drawn (the
// mouse did not move).
bool TrackRectangle(GrafPtr port, LPoint start, LRect* out);
