#include "objects/kinds/table_record_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "toolbox/events.h"

namespace {

constexpr int16_t kMainRecordId = 80;
constexpr int16_t kCellFormatId = -233;
constexpr int16_t kRowSizeId = -304, kColumnSizeId = -305;
constexpr int16_t kOldRowSizeId = -158, kOldColumnSizeId = -159;

// The copies live in one pool outside the block heap: a handle a copy would leave ten thousand
// blocks to dispose of after every draw, and each disposal may compact the heap.
struct Entry {
  int32_t offset;  // into the pool; -1 while nothing is cached
  int32_t length;
  int16_t status;
  bool pending;  // its copy is still to be written to the store
};
constexpr Entry kEmptyEntry{-1, 0, 0, false};

struct Pending {
  int16_t id, sub, subsub;
  Entry* entry;
};

struct Cache {
  std::vector<Entry> cells;  // rows by columns
  int32_t rows = 0, columns = 0;
  std::vector<Entry> rowSizes, oldRowSizes, columnSizes, oldColumnSizes;
  Entry main = kEmptyEntry;
  std::vector<char> pool;
  std::vector<Pending> pending;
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

bool MakeEntries(std::vector<Entry>* e, int32_t count) {
  if (count <= 0) return true;
  try {
    e->assign(size_t(count), kEmptyEntry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

Entry* EntryAt(std::vector<Entry>* e, int32_t n) { return n >= 0 && size_t(n) < e->size() ? &(*e)[size_t(n)] : nullptr; }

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
      if (gCache.cells.empty() || row < 0 || a < 0 || row >= gCache.rows || a >= gCache.columns) return nullptr;
      return &gCache.cells[size_t(row * gCache.columns + a)];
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
  try {
    gCache.pool.reserve(size_t(rows) * size_t(columns) * 32 + size_t(rows + columns + 2) * 2 * 16);
  } catch (const std::bad_alloc&) {
    return kStatusChartNoBlock;
  }
  return kStatusOK;
}

PWStatus DisposeTableRecordCache(int16_t, int16_t, const TableCacheShape*, int16_t) {
  FlushTableChartRecords();
  gCache = Cache{};
  return kStatusOK;
}

PWStatus GetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  Entry* e = gCaching ? EntryOf(id, sub, subsub) : nullptr;
  if (!e) return StoreRead(id, sub, subsub, buffer, length);
  if (e->offset < 0) {
    // Read into the caller's buffer, then kept: the store's read may move blocks.
    const PWStatus s = StoreRead(id, sub, subsub, buffer, length);
    // A failed read keeps nothing, so the next read asks the store again.
    if (s > 0) return s;
    const int32_t kept = length > 0 ? length : 0;
    const size_t at = gCache.pool.size();
    try {
      gCache.pool.insert(gCache.pool.end(), static_cast<const char*>(buffer),
                         static_cast<const char*>(buffer) + kept);
    } catch (const std::bad_alloc&) {
      return kStatusChartNoBlock;
    }
    e->offset = int32_t(at);
    e->length = kept;
    e->status = s;
  }
  // A longer read than the first gets the copy and zeros, as the store's reads fill a buffer.
  const int32_t n = length < e->length ? length : e->length;
  if (n > 0) std::memcpy(buffer, gCache.pool.data() + e->offset, size_t(n));
  if (length > n) std::memset(static_cast<char*>(buffer) + (n > 0 ? n : 0), 0, size_t(length - (n > 0 ? n : 0)));
  return e->status;
}

PWStatus SetTableChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  Entry* e = gCaching ? EntryOf(id, sub, subsub) : nullptr;
  if (e && e->pending) {
    if (length == e->length) {
      std::memcpy(gCache.pool.data() + e->offset, buffer, size_t(length));
      return kStatusChartRecordAbsent;
    }
    // Written now, its pending bytes first.
    e->pending = false;
    if (const PWStatus s = StoreWrite(id, sub, subsub, gCache.pool.data() + e->offset, e->length); s > 0) return s;
  }
  const PWStatus s = StoreWrite(id, sub, subsub, buffer, length);
  if (s > 0 || !gCaching) return s;
  if (e && e->offset >= 0) {
    const int32_t n = length < e->length ? length : e->length;
    if (n > 0) std::memcpy(gCache.pool.data() + e->offset, buffer, size_t(n));
    e->status = kStatusOK;
  }
  return s;
}

PWStatus SetMissingTableChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  Entry* e = gCaching ? EntryOf(id, sub, subsub) : nullptr;
  if (!e || e->offset < 0 || e->length != length || e->status != kStatusChartRecordAbsent || e->pending)
    return SetTableChartRecord(id, sub, subsub, buffer, length);
  try {
    gCache.pending.push_back(Pending{id, sub, subsub, e});
  } catch (const std::bad_alloc&) {
    return SetTableChartRecord(id, sub, subsub, buffer, length);
  }
  std::memcpy(gCache.pool.data() + e->offset, buffer, size_t(length));
  e->status = kStatusOK;
  e->pending = true;
  return kStatusChartRecordAbsent;
}

PWStatus FlushTableChartRecords() {
  std::vector<Pending> pending;
  pending.swap(gCache.pending);
  // In key order each record lands behind the ones before it, so a write moves little of the
  // store; the store ends the same in any order.
  std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    return std::tie(a.id, a.sub, a.subsub) < std::tie(b.id, b.sub, b.subsub);
  });
  PWStatus first = kStatusOK;
  for (const Pending& p : pending) {
    if (!p.entry->pending) continue;
    p.entry->pending = false;
    const PWStatus s = StoreWrite(p.id, p.sub, p.subsub, gCache.pool.data() + p.entry->offset, p.entry->length);
    if (s > 0 && first == kStatusOK) first = s;
  }
  return first;
}
