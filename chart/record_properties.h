#pragma once
// Properties of chart settings record ids that the stored-record conversion asks about (both
// properties choose the item layout of a record's first item). The sign
// of an id is ignored.
#include <cstdint>

inline constexpr int32_t kRecordProperty31 = 31;
inline constexpr int32_t kRecordProperty37 = 37;

bool RecordHasProperty(int32_t id, int32_t property);
bool IsConvertedSettingsRecord(int32_t id);
bool IsChartRecordOfTemplate93(int32_t id);
