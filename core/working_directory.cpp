#include "core/working_directory.h"

#include "toolbox/mactypes.h"

int16_t OpenWorkingDirectory(void*) { return unimpErr; }

// No working directory was ever opened, so there is none to close.
int16_t CloseWorkingDirectory(void*) { return paramErr; }
