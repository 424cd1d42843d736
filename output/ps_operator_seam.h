#pragma once
// What the operator procedure and the drivers hand to writers that come later: the pictograph
// fill and the port colour table. Each does its least, said at each line.
#include <cstdint>

#include "objects/kinds/ps_element.h"
#include "toolbox/pwml.h"

namespace pwoutput {

// The pictograph fill over the current path: nothing written.
void PictoFillPS(PSElement* element);

// Set while the port colour table must not be rebuilt.
extern int16_t gSuppressColorTableBuild;
// The colour table of the port for the printer: nothing.
void BuildPortColorTable(GrafPtr port);

}  // namespace pwoutput
