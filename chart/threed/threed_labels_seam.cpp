#include "chart/threed/threed_labels_seam.h"

PWStatus Make3DTickLabels() { return kStatusOK; }
PWStatus Make3DPageTickLabels() { return kStatusOK; }
