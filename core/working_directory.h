#pragma once
// The core's working-directory calls. There are no working directories on this file system: an
// open answers unimplemented, so callers fall back to what they do without one.
#include <cstdint>

int16_t OpenWorkingDirectory(void* paramBlock);
int16_t CloseWorkingDirectory(void* paramBlock);
