/*
 * Sorts settings record ids into groups by comparing their absolute value with short fixed lists,
 * so that -142 and 142 get the same answer; a property other than the two listed gives false for
 * every id.
 */
#include "chart/record_properties.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {
bool OneOf(int32_t id, std::initializer_list<int32_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

bool RecordHasProperty(int32_t id, int32_t property) {
  const int32_t a = std::abs(id);
  if (property == kRecordProperty37) return OneOf(a, {11, 142});
  if (property == kRecordProperty31)
    return OneOf(a, {145, 225, 226, 227, 228, 240, 247, 248, 250, 251});
  return false;
}

bool IsConvertedSettingsRecord(int32_t id) { return !OneOf(std::abs(id), {233, 234, 235}); }

bool IsChartRecordOfTemplate93(int32_t id) {
  return OneOf(std::abs(id), {68, 122, 123, 128, 136, 245});
}
