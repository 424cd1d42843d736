#pragma once
// The table chart built from the current chart element, linked with it both ways, whose own code
// comes with the object engine's chart utilities: until then nothing is made.
#include "core/status.h"
#include "toolbox/pwml.h"

// 0 when the table was made, else a status (until then 4004, not provided).
PWStatus MakeTableFromElementSeam(GrafPtr port);
