#pragma once
// The user's formats of single contour levels and colour bands, kept in override lists because
// the levels are computed again at every build: by level value (the level formats 122, 123, 128,
// 136) or by value range (the band fills 68 and 245, and 21 on the density charts).
//
// A list is the settings record (id, 0, 0) of 72-byte entries. Entry 0, the header: the base
// format of all levels (32 bytes), flags (int16 at 36: 0x2 no base format, 0x4 has overrides),
// the entry count as a double at 56. Further entries: the format, the attribute mask (uint32 at
// 32), flags (int16 at 36: 0x1 range, 0x2 removed), the level value or lower bound (double at 40)
// and the upper bound (double at 56).
#include <cstdint>

#include "core/status.h"
#include "objects/object_list.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kOverrideEntrySize = 72;
inline constexpr int32_t kOverrideMaskAt = 32;
inline constexpr int32_t kOverrideFlagsAt = 36;
inline constexpr int32_t kOverrideLowAt = 40;
inline constexpr int32_t kOverrideHighAt = 56;  // the count, in the header
inline constexpr int16_t kOverrideHeaderNoBase = 0x2;
inline constexpr int16_t kOverrideHeaderHasEntries = 0x4;
inline constexpr int16_t kOverrideRange = 0x1;
inline constexpr int16_t kOverrideRemoved = 0x2;
inline constexpr uint32_t kOverrideBandGroups = 0x200015;
inline constexpr int16_t kLevelListRecordId = -231;
inline constexpr int16_t kLevelListSub = 5;

// 0 not an override part; -1 handled; another value a status. Scope 0 formats all levels.
int16_t RouteElementFormat(int16_t chartId, const ObjectRecord* object, uint32_t mask, int16_t scope);
int16_t AppendBandOverride(const ObjectRecord* object, int16_t recordId);
int16_t MergeLevelOverride(const ObjectRecord* object, int16_t recordId, int16_t scope, uint32_t mask);
// The bounds of band `level` (withUpper) or the value of level `level` into the entry's bounds;
// 1 when there is no such level.
int16_t GetLevelRange(uint8_t* entry, int16_t level, bool withUpper);
// 1 with the format of the override covering more than half of the band; else 0.
int16_t FindBandOverride(void* format, int16_t band, int16_t recordId);
// 1 after applying the base format and the level's override; 0 without list or level.
int16_t ApplyLevelOverride(void* format, int16_t level, int16_t recordId);
using OverrideColourRemap = void (*)(void* attributes, const void* colourMap);
void RemapOverrideColours(Handle store, int16_t recordId, const void* colourMap, OverrideColourRemap remap);
int16_t IsOverrideRecord(int16_t recordId);

// The band fill lookup of the level fills: 0 with the override's fill, 21 without one.
PWStatus BandOverrideFill(void* fill, int16_t level, int16_t kind);
// Makes the level fills consult the band overrides.
void InstallElementOverrides();

int16_t HasMouseMoved(Point mouse);
void IgnoreZoomRequest(GrafPtr port, int16_t partCode);
int16_t EndMouseTracking();
