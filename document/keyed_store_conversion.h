#pragma once
// Byte-order conversion of keyed stores and chart settings records: a walker that converts a
// store's block headers and index tables and hands each record to a callback, the special
// layouts of the chart settings records, and whole chart settings stores. Every table, index and
// record is bounded by what holds it; a value from the file that reaches outside fails (0).
#include <cstdint>

#include "toolbox/mactypes.h"

namespace pwbyteorder {

// Non-zero on success. itemId is the record's key; parentId the family key of a nested level
// (the record's own key at levels 0 and 1).
using KeyedRecordProc = int16_t (*)(void* data, int32_t length, int16_t itemId, int16_t parentId,
                                    int16_t level, int16_t version);

// Level 0 keeps every record at level 0; a walk from level 1 numbers nested levels 2, 3, ...
// swapFirst: the tables are read after their conversion (else before it).
int16_t WalkKeyedStore(Handle handle, int32_t blockOffset, int16_t level, KeyedRecordProc callback,
                       int16_t swapFirst, int16_t version);

// The template of a settings record id (0 to 322); kSettingsNothing when it needs none, a positive
// value an item size. Ids outside the table answer kSettingsNoTemplate.
inline constexpr int32_t kSettingsNothing = 0;
inline constexpr int32_t kSettingsNoTemplate = -9999;
int32_t SettingsRecordTemplate(int32_t id);
inline constexpr int32_t kLastSettingsRecordId = 322;

// The layouts of the special ids -253 to -263; 0 for any other id.
int16_t ConvertSpecialSettingsRecord(void* data, int32_t length, int32_t templateId,
                                     int16_t version);
bool IsSpecialSettingsTemplate(int32_t templateId);

// Stored kind 5 with a count. The current chart store is the same before and after.
int16_t ConvertChartSettingsStore(Handle handle, int16_t version);

// The keyed-store kinds 3, 4, 5, 13, 15 and 28.
int16_t ConvertKeyedStoreKind(int16_t kind, Handle handle, int32_t count, int16_t version);

// A whole keyed store image of the other byte order in place, its records as plain bytes. The
// layout character is the stored layout's version ('$' the packed layout of version-4 files);
// direction 1 converts from the stored order. 1 on success, 0 when a table reaches outside.
int16_t SwapOffsetTableRecord(Handle handle, int16_t direction, char layout);

}  // namespace pwbyteorder
