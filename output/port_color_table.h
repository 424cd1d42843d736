#pragma once
// What the drivers hand on before a page is written: the port colour table, through the builder
// installed at start-up.
#include <cstdint>

#include "toolbox/pwml.h"

namespace pwoutput {

// Set while the port colour table must not be rebuilt.
extern int16_t gSuppressColorTableBuild;
// Rebuilds the port's colour table and activates it in the port's palette.
void BuildPortColorTable(GrafPtr port);

}  // namespace pwoutput
