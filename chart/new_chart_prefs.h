#pragma once
// The chart part of a new preferences record: the axis formats of ids 3 to 6 and the placement
// of record 62, as a chart of type 2 without records reads them. Installed into the core's
// preferences at start-up.
#include <cstdint>

// Fills the 176 bytes of the record's chart part; false when a read fails or no store can be
// made. The current chart's type, store and record 1 are as before afterwards.
bool ReadNewChartPrefs(uint32_t prefsFlags, uint8_t* chartPart);
void InstallNewChartPrefs();
