#pragma once
// Until the data manager lands: its data-changed step for the current data sheet, as far as the
// core can take it: the noted changes flag their charts and the changed charts are regenerated.
// Recording the sheet's used extent and clearing its changed flag wait for the data manager.
#include <cstdint>

#include "core/status.h"

PWStatus DataChangedStep_seam(int16_t value);
