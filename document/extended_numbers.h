#pragma once
// The 80-bit extended numbers of stored records: in memory a 10-byte field holds a double in its
// first eight bytes, stored it holds the extended number. Records are converted in place, by
// template, by special layout, by stored kind and by layout record kind. The converters work
// only while the template index is locked; every layout is bounded by the record it is given.
#include <cstdint>

#include "toolbox/mactypes.h"

namespace pwextended {

inline constexpr int16_t kTemplateCount = 43;
inline constexpr int16_t kFirstTemplate = -101;
inline constexpr int16_t kLastTemplate = -143;
inline constexpr int16_t kTemplateEnd = -144;
inline constexpr int16_t kExtendedField = -1;
inline constexpr int16_t kMainChartRecord = -145;
inline constexpr int16_t kCountedShorts = -146;
inline constexpr int16_t kCountedEntries16 = -147;
inline constexpr int16_t kStyleRunList = -148;
inline constexpr int16_t kTextStyleBlock = -149;
inline constexpr int16_t kObjectData = -150;
inline constexpr int32_t kMainChartRecordSize = 4120;

// The template table: each template is its size word, its elements and kTemplateEnd.
extern const int16_t kExtendedTemplates[];
extern const int32_t kExtendedTemplateValues;

// The settings record ids 0 to 322 that need a template; 0 for every other id.
int16_t SettingsRecordExtendedTemplate(int32_t id);
inline constexpr int32_t kLastSettingsRecordId = 322;

// One 10-byte field; toMemory non-zero: stored to memory.
void ConvertExtended(uint8_t* field, int16_t toMemory);

bool UseExtendedTemplates(int16_t acquire);
bool LockExtendedTemplates(int16_t lock);
int32_t ExtendedTemplateSize(int32_t id);
bool SwapRecordByTemplate(void* data, int32_t length, int32_t id, int16_t toMemory);
bool SwapRecordByKind(int16_t kind, Handle handle, int16_t flag, int16_t toMemory);
Handle CopySwappedRecord(int16_t kind, Handle handle, int16_t flag, int16_t toMemory);
bool SwapLayoutRecordNumbers(int16_t kind, void* data, int32_t length, int16_t toMemory);
// The preferences record in a handle (its fields must lie inside it).
bool ConvertPreferenceNumbers(Handle preferences, int16_t toMemory);
// A chart-engine record of at least 210 bytes.
void ConvertNineExtendedFields(void* record, int16_t toMemory);

// The use counter and the index, for tests and for a freshly started program.
int16_t ExtendedTemplateUsers();
bool ExtendedTemplatesLocked();
void ResetExtendedTemplates();

}  // namespace pwextended
