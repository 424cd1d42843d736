#pragma once
// The explicit fills of single levels that a chart's level table may hold, looked up through the
// element overrides installed at start-up: without an installed lookup every level answers 21 (no explicit fill).
#include <cstdint>

#include "core/status.h"

// Fills the 32-byte fill of a level from its explicit fill: 0, 21 for none, or a failure.
using LevelTableFillLookup = PWStatus (*)(void* fill, int16_t level, int16_t kind);
void SetLevelTableFillLookup(LevelTableFillLookup lookup);
bool LevelTableFillLookupInstalled();  // false before start-up installs it

PWStatus GetLevelTableFill(void* fill, int16_t level, int16_t kind);
