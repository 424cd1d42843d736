/*
 * Forwards each level fill request to the one function pointer held in gLookup, which
 * SetLevelTableFillLookup replaces or, given null, removes.
 */
#include "chart/engine/level_table_fill.h"

namespace {
LevelTableFillLookup gLookup = nullptr;
}

void SetLevelTableFillLookup(LevelTableFillLookup lookup) { gLookup = lookup; }
bool LevelTableFillLookupInstalled() { return gLookup != nullptr; }

PWStatus GetLevelTableFill(void* fill, int16_t level, int16_t kind) {
  return gLookup ? gLookup(fill, level, kind) : kStatusNoLevelTableFill;
}
