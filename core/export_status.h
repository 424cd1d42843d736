#pragma once
// The messages of the graphics export's statuses: Toolbox, component and operating-system codes
// and the program's own. The export's error box and the core's error report of the export's
// context both name a status by them.
#include <cstdint>

// The context in which the EPS and PDF exports report their writer's status.
inline constexpr int16_t kErrorContextGraphicsExport = 14;

// The string of the status's message; 3721 (the unknown error, formatted with the status) when
// the status has none of its own.
int16_t GraphicsExportStatusString(int32_t status);
