/*
 * Accepts the depth call, leaves the pie untouched and reports success.
 */
#include "chart/types/pie_steps_seam.h"

PWStatus MakePieDepth(PieBuildContext*) { return kStatusOK; }
