#pragma once
// The data bridge's operations that work on cell tables, installed into the bridge at start-up
// because the bridge lies below the data layer.
#include <cstdint>

#include "core/status.h"

// The data-changed step for the current sheet of the current document: its used extent is noted
// as changed and its changed flag cleared, then the charts that meet a noted change are flagged
// and regenerated with value.
PWStatus DataChangedStep(int16_t value);

// Installs them; repeatable.
void InstallDataBridgeServices();
