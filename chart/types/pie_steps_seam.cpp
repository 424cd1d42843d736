#include "chart/types/pie_steps_seam.h"

PWStatus MakePieLabels(PieBuildContext*) { return kStatusOK; }
PWStatus MakePieDepth(PieBuildContext*) { return kStatusOK; }
