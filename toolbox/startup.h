#pragma once
// Start-up and shutdown of the Toolbox emulation, and letting waiting window messages run.
#include "toolbox/mactypes.h"

// Flag 2: use the media layer when it is installed; flag 4: it is required. Other bits ignored.
PWML_API int16_t pwml_Initialize(int16_t flags);
PWML_API int16_t pwml_Terminate();
PWML_API void pwml_QTMLYieldCPU();
