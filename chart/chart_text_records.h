#pragma once
// The chart settings records that format text carry a font number, local to a machine: the walk
// that collects the fonts of a document's charts into its font table when it is saved and maps
// them when it is opened, and the widening of the 16-byte attribute blocks of early stores to the
// present 32 bytes.
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

inline constexpr uint32_t kPrefResetTextFonts = 0x80;
inline constexpr int32_t kOldAttributeBlock = 16;

// The classes of records, by absolute id.
bool IsTextRecord(int16_t id);
bool IsSymbolRecord(int16_t id);
bool HasObjectAttributes(int16_t id);
bool IsLabelPartRecord(int16_t id);

// Every chart of the current document: its fonts into the font table being built.
void CollectChartFonts();
// Every chart of the current document: its fonts through the table being applied.
void RemapChartFonts();
// The walk over one store; map nil collects. Stores that fail the store check are left alone.
void WalkChartStoreFonts(Handle store, Handle map);
// Widens the attribute blocks of a store of record version 0 to 2; nothing for later versions.
PWStatus ConvertOldAttributeBlocks(Handle store, int16_t recordVersion);
// When byte 1 of the settings is 1, the series' own label format (record -105) into settings.
PWStatus GetSeriesLabelFormat(int16_t series, uint8_t* labelSettings);
// Installs the walks into the font table.
void InstallChartFontWalks();
