#pragma once
// The PostScript writer's image buffer handle.
#include "toolbox/pwml.h"

Handle GetPSImageBuffer();
void SetPSImageBuffer(Handle buffer);
// Frees the buffer when it is a valid handle with a block, and clears it.
void FreePSImageBuffer();
