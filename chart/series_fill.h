#pragma once
// The default look of a series: fill pattern from the chart's pattern list (record 293), fill
// and line colour from its colour list (record 294), cycling through the lists by series
// number. A chart without the lists uses the program's starting lists.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int16_t kPatternListRecordId = 293;
inline constexpr int16_t kColourListRecordId = 294;
inline constexpr uint32_t kChartFlagAlternateColours = 0x1000000;

// Program-wide, set at start-up from the preferences: 0 the lists decide, 1 every series gets
// fill pattern 3, 2 every series gets colour 1.
void SetSeriesFillPreference(int16_t preference);
int16_t GetSeriesFillPreference();
// The preference the preference flags ask for: 2 with flag 0x40, else 1 with flag 0x1000, else 0.
int16_t SeriesFillPreferenceForFlags(uint32_t prefsFlags);
// Sets the preference from the preferences record's flags (nothing without a record).
void ApplySeriesFillPreference();

// Writes the first 12 bytes of a 32-byte attribute block for series n (0: the first entries, as
// for a chart-wide part).
void SetDefaultSeriesFill(void* attributes, int16_t series);

// The starting lists: {count, entries...}; the colour list depends on the alternate-colours
// chart flag.
int16_t StartingListEntry(int16_t recordId, uint32_t chartFlags, int32_t position);
int16_t StartingListCount(int16_t recordId, uint32_t chartFlags);
