#pragma once
// The settings cache of a table chart's build: one copy of each record the build reads of the
// per-cell data text formats (-233), the row and column sizes (-304, -305, and the old -158,
// -159) and the table options (80), with the status of its first read, so that the many reads of
// one draw are memory copies. Writes go to the store first and refresh a copy already held. A
// program-wide switch turns the cache off while the table's settings are rewritten. The store
// sits above this layer: the table chart hands its reader and writer over before it creates the
// cache; without them every access answers 2003.
#include <cstdint>

#include "core/status.h"

using TableStoreRead = PWStatus (*)(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
using TableStoreWrite = PWStatus (*)(int16_t id, int16_t sub, int16_t subsub, const void* buffer,
                                     int32_t length);
void SetTableRecordStore(TableStoreRead read, TableStoreWrite write);

// The two fields of the main record that decide the cache's orientation.
struct TableCacheShape {
  uint16_t orientation;  // bit 0x20: rows and columns exchanged
  int16_t headerCount;   // signed; positive with the creation flag clear exchanges too
};

// The switch: 1 (the start) caches, 0 sends every access to the store. Returns the old value.
int16_t GetTableRecordCaching();
int16_t SetTableRecordCaching(int16_t on);

// count1 rows by count2 columns, exchanged when exactly one of the shape's conditions holds.
// 0, or 4022 (what was made stays until the dispose call).
PWStatus CreateTableRecordCache(int16_t count1, int16_t count2, const TableCacheShape* shape, int16_t flag);
// Frees every copy and block; 0.
PWStatus DisposeTableRecordCache(int16_t count1, int16_t count2, const TableCacheShape* shape, int16_t flag);

PWStatus GetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
PWStatus SetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length);
// The first write of a record the cache read as missing: its copy takes the bytes at once and the
// store gets them at the next flush (or the dispose call), the held writes in key order. Reads
// through the cache see them meanwhile; another record, or the switch off, writes at once.
// -1 (the store's answer for a record it makes), or the status of the write made at once.
PWStatus SetMissingTableChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length);
// The held writes; the first status above 0, else 0.
PWStatus FlushTableChartRecords();
