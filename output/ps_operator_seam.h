#pragma once
// What the drivers hand to a writer that comes later: the port colour table. It does its least,
// said at its line.
#include <cstdint>

#include "toolbox/pwml.h"

namespace pwoutput {

// Set while the port colour table must not be rebuilt.
extern int16_t gSuppressColorTableBuild;
// The colour table of the port for the printer: nothing.
void BuildPortColorTable(GrafPtr port);

}  // namespace pwoutput
