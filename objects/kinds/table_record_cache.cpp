#include "objects/kinds/table_record_cache.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "toolbox/events.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t kMainRecordId = 80;
constexpr int16_t kCellFormatId = -233;
constexpr int16_t kRowSizeId = -304, kColumnSizeId = -305;
constexpr int16_t kOldRowSizeId = -158, kOldColumnSizeId = -159;

// Copies are relocatable: ten thousand fixed blocks left across a draw would pin the heap
// apart, and the object list that grows meanwhile would find no room.
struct Entry {
  Handle copy;  // nil while nothing is cached
  int32_t length;
  int16_t status;
};

// An entry table of count entries.
struct Entries {
  Entry* at = nullptr;
  int32_t count = 0;
};

struct Cache {
  Entries cells;  // rows by columns
  int32_t rows = 0, columns = 0;
  Entries rowSizes, oldRowSizes, columnSizes, oldColumnSizes;
  Entry main{};
  bool open = false;  // between the creation and the dispose call
};

Cache gCache;
int16_t gCaching = 1;
TableStoreRead gRead = nullptr;
TableStoreWrite gWrite = nullptr;

PWStatus StoreRead(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  return gRead ? gRead(id, sub, subsub, buffer, length) : kStatusNotFound;
}
PWStatus StoreWrite(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  return gWrite ? gWrite(id, sub, subsub, buffer, length) : kStatusNotFound;
}

bool MakeEntries(Entries* e, int32_t count) {
  if (count <= 0) return true;
  e->at = static_cast<Entry*>(std::calloc(size_t(count), sizeof(Entry)));
  if (!e->at) return false;
  e->count = count;
  return true;
}

void FreeEntry(Entry* e) {
  if (e->copy) pwml_DisposeHandle(e->copy);
  *e = Entry{};
}

void FreeEntries(Entries* e) {
  if (e->at) {
    for (int32_t i = 0; i < e->count; ++i) FreeEntry(&e->at[i]);
    std::free(e->at);
  }
  *e = Entries{};
}

Entry* EntryAt(Entries* e, int32_t n) { return e->at && n >= 0 && n < e->count ? &e->at[n] : nullptr; }

// The entry of a record, nil for one that is not cached (or lies beyond the blocks).
Entry* EntryOf(int16_t id, int16_t sub, int16_t subsub) {
  const int32_t a = std::abs(int32_t(sub)) - 1;
  if (!gCache.open) return nullptr;
  switch (id) {
    case kMainRecordId:
      if (subsub != 0) pwml_Debugger();
      return sub == 0 ? &gCache.main : nullptr;
    case kCellFormatId: {
      const int32_t row = std::abs(int32_t(subsub)) - 1;
      if (!gCache.cells.at || row < 0 || a < 0 || row >= gCache.rows || a >= gCache.columns) return nullptr;
      return &gCache.cells.at[row * gCache.columns + a];
    }
    case kRowSizeId: return EntryAt(&gCache.rowSizes, a);
    case kOldRowSizeId: return EntryAt(&gCache.oldRowSizes, a);
    case kColumnSizeId: return EntryAt(&gCache.columnSizes, a);
    case kOldColumnSizeId: return EntryAt(&gCache.oldColumnSizes, a);
    default: return nullptr;
  }
}

bool Exchanged(const TableCacheShape* shape, int16_t flag) {
  if (!shape) return false;
  const bool turned = shape->orientation & 0x20;
  const bool headed = shape->headerCount > 0 && flag == 0;
  return turned != headed;
}

}  // namespace

void SetTableRecordStore(TableStoreRead read, TableStoreWrite write) {
  gRead = read;
  gWrite = write;
}

int16_t GetTableRecordCaching() { return gCaching; }
int16_t SetTableRecordCaching(int16_t on) {
  const int16_t old = gCaching;
  gCaching = on;
  return old;
}

PWStatus CreateTableRecordCache(int16_t count1, int16_t count2, const TableCacheShape* shape, int16_t flag) {
  DisposeTableRecordCache(count1, count2, shape, flag);
  int32_t rows = count1 > 0 ? count1 : 0, columns = count2 > 0 ? count2 : 0;
  if (Exchanged(shape, flag)) std::swap(rows, columns);
  gCache.rows = rows;
  gCache.columns = columns;
  gCache.open = true;
  if (!MakeEntries(&gCache.cells, rows * columns)) return kStatusChartNoBlock;
  if (!MakeEntries(&gCache.oldRowSizes, rows + 1) || !MakeEntries(&gCache.rowSizes, rows + 1) ||
      !MakeEntries(&gCache.oldColumnSizes, columns + 1) || !MakeEntries(&gCache.columnSizes, columns + 1))
    return kStatusChartNoBlock;
  return kStatusOK;
}

PWStatus DisposeTableRecordCache(int16_t, int16_t, const TableCacheShape*, int16_t) {
  FreeEntries(&gCache.cells);
  FreeEntries(&gCache.rowSizes);
  FreeEntries(&gCache.oldRowSizes);
  FreeEntries(&gCache.columnSizes);
  FreeEntries(&gCache.oldColumnSizes);
  FreeEntry(&gCache.main);
  gCache = Cache{};
  return kStatusOK;
}

PWStatus GetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  Entry* e = gCaching ? EntryOf(id, sub, subsub) : nullptr;
  if (!e) return StoreRead(id, sub, subsub, buffer, length);
  if (!e->copy) {
    Handle copy = pwml_NewHandleClear(Size(length > 0 ? length : 1));
    if (!copy) return kStatusChartNoBlock;
    // Read into the caller's buffer, then kept: the store's read may move blocks.
    const PWStatus s = StoreRead(id, sub, subsub, buffer, length);
    // A failed read keeps nothing, so the next read asks the store again.
    if (s > 0) {
      pwml_DisposeHandle(copy);
      return s;
    }
    std::memcpy(*copy, buffer, size_t(length));
    e->copy = copy;
    e->length = length;
    e->status = s;
  }
  // A longer read than the first gets the copy and zeros, as the store's reads fill a buffer.
  const int32_t n = length < e->length ? length : e->length;
  std::memcpy(buffer, *e->copy, size_t(n));
  if (length > n) std::memset(static_cast<char*>(buffer) + n, 0, size_t(length - n));
  return e->status;
}

PWStatus SetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  const PWStatus s = StoreWrite(id, sub, subsub, buffer, length);
  if (s > 0 || !gCaching) return s;
  if (Entry* e = EntryOf(id, sub, subsub); e && e->copy) {
    std::memcpy(*e->copy, buffer, size_t(length < e->length ? length : e->length));
    e->status = kStatusOK;
  }
  return s;
}
