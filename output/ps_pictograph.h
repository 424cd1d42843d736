#pragma once
// The pictograph fill of the PostScript operator layer, and the start-up step that gives the
// pictograph renderer of the object kinds what it needs of the chart engine and the library
// conversion.
#include "objects/kinds/ps_element.h"

namespace pwoutput {

// The pictograph fill over the current path: "% Picto", the path made the clip, the pictograph's
// copies written, the state put back.
void PictoFillPS(PSElement* element);

// Installs the renderer's procedure and services.
void InstallPictographs();

}  // namespace pwoutput
